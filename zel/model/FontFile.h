// The file container of a TrueType font: the tables this program keeps, one
// object per kind of table, and the facts of the file they were read from
// or written to (its header, its size, the tables it held that are not
// kept). It knows which tag names which table, tells a TrueType font from
// files of other kinds, reads the table directory and the tables
// (FontFile.cpp), and writes them back as a file with its checksums
// (FontFileWriter.cpp); the kinds of table are in FontTableKinds.h. What
// the tables mean to one another (the glyph count, the derived values, the
// edits) is the font's part (Font.h).
#pragma once

#include "CmapTable.h"
#include "GlyfTable.h"
#include "HeadTable.h"
#include "HheaTable.h"
#include "HmtxTable.h"
#include "MaxpTable.h"
#include "NameTable.h"
#include "Os2Table.h"
#include "PostTable.h"
#include "TableNotes.h"
#include "common/result/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace common {
class AtomicFileWriter;
}

namespace zel {

class FontSource;

class FontFile {
public:
    FontFile();
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // The tables; none when the file has no such table (nothing read yet,
    // or a file without it or whose copy was left out).
    template <typename Table>
    const Table* Get() const {
        return std::get<std::unique_ptr<Table>>(tables_).get();
    }
    template <typename Table>
    Table* Get() {
        return std::get<std::unique_ptr<Table>>(tables_).get();
    }
    // Puts table in its slot (none: the file has no such table).
    template <typename Table>
    void Set(std::unique_ptr<Table> table) {
        std::get<std::unique_ptr<Table>>(tables_) = std::move(table);
    }

    const Os2Table* Os2() const { return Get<Os2Table>(); }
    Os2Table* Os2() { return Get<Os2Table>(); }
    const CmapTable* Cmap() const { return Get<CmapTable>(); }
    CmapTable* Cmap() { return Get<CmapTable>(); }
    const GlyfTable* Glyf() const { return Get<GlyfTable>(); }  // with 'loca'
    GlyfTable* Glyf() { return Get<GlyfTable>(); }
    const HeadTable* Head() const { return Get<HeadTable>(); }
    HeadTable* Head() { return Get<HeadTable>(); }
    const HheaTable* Hhea() const { return Get<HheaTable>(); }
    HheaTable* Hhea() { return Get<HheaTable>(); }
    const HmtxTable* Hmtx() const { return Get<HmtxTable>(); }
    HmtxTable* Hmtx() { return Get<HmtxTable>(); }
    const MaxpTable* Maxp() const { return Get<MaxpTable>(); }
    MaxpTable* Maxp() { return Get<MaxpTable>(); }
    const NameTable* Name() const { return Get<NameTable>(); }
    NameTable* Name() { return Get<NameTable>(); }
    const PostTable* Post() const { return Get<PostTable>(); }
    PostTable* Post() { return Get<PostTable>(); }

    // Drops every table; the file then holds none.
    void FreeTables();

    // Reads the tables of a font from a source: the header and the table
    // directory first, then only the tables this program keeps. A source
    // whose first bytes are no font is refused at once; a font of another
    // kind (PostScript outlines, a collection, a web font) is named. Its
    // value: what was repaired or left out while the tables were read. On
    // failure no table is kept and the failure's text says why.
    Result<TableNotes> Read(FontSource& source, const std::string& displayName);
    // Fails, saying why, when the tables cannot be written as a font.
    Result<void> CheckTables() const;
    // Builds the file image of tables that CheckTables accepts in image or,
    // with file, writes it to file as it is built, with image as the buffer
    // of what is not yet written.
    Result<void> Write(std::vector<uint8_t>& image, common::AtomicFileWriter* file);

    // Why a file could not be opened or read: a missing or locked file is
    // not a damaged one.
    static std::string OpenFailedMessage(const std::string& fileName, const std::string& reason);

    // The checksum of a table: the sum modulo 2^32 of its big-endian 32-bit
    // words over its length padded with zeros to a multiple of 4.
    static uint32_t CalcTableChecksum(const uint8_t* data, size_t length);

    // How many tables the file last read or written holds.
    uint16_t TableCount() const { return tableCount_; }
    // The version the file's header gives (0x00010000 for TrueType outlines).
    uint32_t SfntVersion() const { return sfntVersion_; }
    void SetSfntVersion(uint32_t version) { sfntVersion_ = version; }
    // Tags of the tables of the last file read that this program does not
    // keep, one per directory entry.
    const std::vector<std::string>& DroppedTables() const { return droppedTables_; }
    // The same, each tag once (in the order it first appears) with the
    // number of its entries.
    std::vector<std::pair<std::string, size_t>> DroppedTableCounts() const;
    // Tags of the tables held, in file-writing order ('glyf' and 'loca' are held together).
    std::vector<std::string> LoadedTables() const;

private:
    // The tables; a table is held when its object exists.
    std::tuple<std::unique_ptr<Os2Table>, std::unique_ptr<CmapTable>, std::unique_ptr<GlyfTable>,
               std::unique_ptr<HeadTable>, std::unique_ptr<HheaTable>, std::unique_ptr<HmtxTable>,
               std::unique_ptr<MaxpTable>, std::unique_ptr<NameTable>, std::unique_ptr<PostTable>>
        tables_;
    // The file's header, as last read or written.
    int32_t fileSize_ = 0;
    uint32_t sfntVersion_ = 0;
    uint16_t tableCount_ = 0;
    std::vector<std::string> droppedTables_;
};

}  // namespace zel
