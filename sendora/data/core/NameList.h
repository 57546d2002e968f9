// A list of names kept sorted alphabetically without regard to case, with
// at most one selected name: the model behind the sorted lists and
// drop-down lists of the directory and group windows. The windows mirror
// it row for row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::data {

// Alphabetical order without regard to case (ASCII letters fold; other
// bytes compare as they are).
bool LessIgnoringCase(std::string_view a, std::string_view b);

// True for a name (UTF-8) of blanks only (spaces and no-break spaces), which
// would show as nothing in a list; false for the empty name.
bool IsBlanksOnly(std::string_view name);

class NameList {
public:
    // Inserts name after every name that does not sort after it; gives its row.
    size_t Insert(const std::string& name);
    // The list of names as inserting them one by one in their order would
    // leave it (at the cost of one sort, for lists of many thousands), with
    // nothing selected; with onlyOnce, a name equal to an earlier one is
    // left out.
    void Assign(std::vector<std::string> names, bool onlyOnce = false);
    // Removes the row; the selection goes when it was that row, else
    // follows its name.
    void RemoveAt(size_t row);
    void Clear();

    // The row of the first name equal to name exactly, or nothing.
    std::optional<size_t> Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name).has_value(); }

    void Select(std::optional<size_t> row);
    std::optional<size_t> Selected() const { return selected_; }
    // The selected name, or an empty text.
    std::string SelectedName() const;

    const std::vector<std::string>& Names() const { return names_; }
    size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }

private:
    std::vector<std::string> names_;
    std::optional<size_t> selected_;
};

}  // namespace sendora::data
