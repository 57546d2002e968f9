// The tables of a font, to be set up one by one: for tests and fuzzers that
// build a font table by table, or give a table a state no operation of Font
// makes (a damaged or missing table). The program changes a font's tables
// only through Font's operations.
#pragma once

#include "zel/model/Font.h"

#include <memory>

namespace zel {

struct FontTestTables {
    explicit FontTestTables(Font& font)
        : os2(font.os2),
          cmap(font.cmap),
          glyf(font.glyf),
          head(font.head),
          hhea(font.hhea),
          hmtx(font.hmtx),
          maxp(font.maxp),
          name(font.name),
          post(font.post),
          sfntVersion(font.sfntVersion_) {}

    std::unique_ptr<Os2Table>& os2;
    std::unique_ptr<CmapTable>& cmap;
    std::unique_ptr<GlyfTable>& glyf;
    std::unique_ptr<HeadTable>& head;
    std::unique_ptr<HheaTable>& hhea;
    std::unique_ptr<HmtxTable>& hmtx;
    std::unique_ptr<MaxpTable>& maxp;
    std::unique_ptr<NameTable>& name;
    std::unique_ptr<PostTable>& post;
    // The version the file's header gives (0x00010000 for TrueType outlines).
    uint32_t& sfntVersion;
};

// The tables of font, to be set up.
inline FontTestTables Tables(Font& font) { return FontTestTables(font); }

}  // namespace zel
