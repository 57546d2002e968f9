// The kinds of table a font file keeps (FontFile.h): which tag names which
// table of the file container, whether every TrueType font has it, and how
// it is read and written. The reading of the file (FontFile.cpp) and its
// writing (FontFileWriter.cpp) share them.
#pragma once

#include "FontFile.h"
#include "common/result/Result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

// A file of 2 GB or more: a font's offsets cannot reach that far.
inline constexpr int32_t kMaxFontFileSize = 0x7FFFFFFF;

// What a load works on (FontFile.cpp).
struct TableReading;

// One table built for writing.
struct BuiltTable {
    std::vector<uint8_t> bytes;
    Result<void> written;  // fails when the table could not be written
};

// How a table is read.
enum class TableRead {
    Alone,        // by itself
    AfterOthers,  // after the tables read alone, whose values it needs
    WithGlyf,     // 'loca', read with 'glyf'
};

// How a table is written.
enum class TableWrite {
    First,          // built before the others ('hmtx' sets 'hhea''s metric count)
    Ahead,          // built before the file is started, so that its size is known
    Outlines,       // 'glyf', written straight into the file as it is built
    WithOutlines,   // 'loca', which the outlines give
    AfterOutlines,  // 'head', built after the outlines (its location format)
};

struct FontTableKind {
    const char* tag;
    bool required;  // every TrueType font has it
    TableRead read;
    TableWrite write;
    bool (*present)(const FontFile& file);
    void (*reset)(FontFile& file);
    // Reads the table (none for 'loca').
    void (*load)(FontFile& file, TableReading& reading, const char* tag);
    // Builds the table (none for 'glyf' and 'loca').
    BuiltTable (*build)(FontFile& file, const char* tag);
};

// The ten tables, in the order of the file (by tag).
inline constexpr size_t kFontTableCount = 10;
extern const FontTableKind kFontTables[kFontTableCount];

// The order the tables are built in: 'hmtx' first, the others in file order.
std::vector<const FontTableKind*> BuildOrder();

}  // namespace zel
