// The contour the glyph editor's New contour command appends, carried inside
// the program as resource data: resources/NewContour.contours, a "ZEL Glyph
// Contours" block of one square of four on-curve points (288,32 to
// 1248,1248 in a 2048-unit em), compiled in at build time.
#pragma once

#include "common/bytes/ByteIO.h"

namespace zel {

// The stored data as compiled in: length byte, banner, the contour block.
common::ByteView NewContourShapeData();

}  // namespace zel
