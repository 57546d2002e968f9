// The tables of a font, to be set up one by one: for tests and fuzzers that
// build a font table by table, or give a table a state no operation of Font
// makes (a damaged or missing table). The program changes a font's tables
// only through Font's operations.
#pragma once

#include "zel/model/Font.h"
#include "zel/model/FontFile.h"

namespace zel {

// The tables of font, to be set up: the font's file container, whose
// Set(std::make_unique<HeadTable>()), Head(), ... give and change them.
inline FontFile& Tables(Font& font) { return font.FileForBuilding(); }

}  // namespace zel
