// Notes a table reader leaves when it repairs or drops damaged parts of a
// table. The font collects them per file and shows them once after loading.
//
// A table reader returns Result<void>: it fails, with the bounded reader's
// reason, only when the table cannot be read at all (the font then leaves it
// out); everything it repairs on the way is a note. It catches only
// ByteDataError, so that running out of memory is never taken for a damaged
// table.
#pragma once

#include "common/bytes/ByteIO.h"

#include <string>
#include <vector>

namespace zel {

struct TableNotes {
    std::vector<std::string> items;
    // What a table has to tell the user on its own, before the notes (an
    // unsupported 'post' version read as 3.0).
    std::vector<std::string> messages;
    void Add(std::string text) { items.push_back(std::move(text)); }
};

inline void AddNote(TableNotes* notes, std::string text) {
    if (notes) notes->Add(std::move(text));
}

inline void AddMessage(TableNotes* notes, std::string text) {
    if (notes) notes->messages.push_back(std::move(text));
}

}  // namespace zel
