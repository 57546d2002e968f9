/*
 * Keeps NameList's names in the order LessIgnoringCase gives and moves the selected row with every
 * insertion and removal, so SelectedName reads only a row that exists.
 */
#include "NameList.h"

#include <algorithm>
#include <unordered_set>

namespace sendora::data {

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsBlanksOnly(std::string_view name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ') continue;
        // U+00A0 in UTF-8.
        if (name.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compared as unsigned bytes, so bytes from 0x80 up sort after all ASCII; "apple" and
        // "Apple" rank equal, neither being less than the other.
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    });
}

size_t NameList::Insert(const std::string& name) {
    // upper_bound puts the name after those that rank equal: inserting "b" into ["a", "B"] gives
    // row 2. A selection at or after that row moves down one to stay on its name.
    const auto at = std::upper_bound(names_.begin(), names_.end(), name,
                                     [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
    const size_t row = static_cast<size_t>(at - names_.begin());
    names_.insert(at, name);
    if (selected_ && *selected_ >= row) ++*selected_;
    return row;
}

void NameList::Assign(std::vector<std::string> names, bool onlyOnce) {
    if (onlyOnce) {
        std::unordered_set<std::string> seen;
        // Duplicates must match exactly, case and all, and the first one is kept. The stable sort
        // then keeps names that rank equal in their given order, as Insert would.
        std::erase_if(names, [&](const std::string& n) { return !seen.insert(n).second; });
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
    names_ = std::move(names);
    selected_.reset();
}

void NameList::RemoveAt(size_t row) {
    if (row >= names_.size()) return;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(row));
    if (!selected_) return;
    if (*selected_ == row)
        selected_.reset();
    else if (*selected_ > row)
        --*selected_;
}

void NameList::Clear() {
    names_.clear();
    selected_.reset();
}

std::optional<size_t> NameList::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return i;
    return std::nullopt;
}

void NameList::Select(std::optional<size_t> row) {
    if (row && *row >= names_.size()) row.reset();
    selected_ = row;
}

std::string NameList::SelectedName() const { return selected_ ? names_[*selected_] : std::string(); }

}  // namespace sendora::data
