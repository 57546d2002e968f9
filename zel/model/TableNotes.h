// Notes a table reader leaves when it repairs or drops damaged parts of a
// table. The font collects them per file and shows them once after loading.
#pragma once

#include "ByteIO.h"

#include <string>
#include <vector>

namespace zel {

struct TableNotes {
    std::vector<std::string> items;
    void Add(std::string text) { items.push_back(std::move(text)); }
};

inline void AddNote(TableNotes* notes, std::string text) {
    if (notes) notes->Add(std::move(text));
}

}  // namespace zel
