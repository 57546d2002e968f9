// The 'OS/2' table: versions 0 to 5, each kept with all its fields and
// written back at its own length.
#pragma once

#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

class Os2Table {
public:
    // The highest version this program knows.
    static constexpr uint16_t kLastVersion = 5;
    uint16_t version = 0;
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0;
    uint16_t usWidthClass = 0;
    int16_t fsType = 0;
    int16_t ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
    int16_t ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
    int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0, sFamilyClass = 0;
    uint8_t panose[10] = {};  // held in reverse order (bFamilyType last)
    uint32_t ulUnicodeRange1 = 0, ulUnicodeRange2 = 0, ulUnicodeRange3 = 0, ulUnicodeRange4 = 0;
    std::string achVendID;  // the four bytes of the field, in file order
    uint16_t fsSelection = 0, usFirstCharIndex = 0, usLastCharIndex = 0;
    uint16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
    uint16_t usWinAscent = 0, usWinDescent = 0;
    // Version 1 and later.
    uint32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
    // Version 2 and later.
    int16_t sxHeight = 0, sCapHeight = 0;
    uint16_t usDefaultChar = 0, usBreakChar = 0, usMaxContext = 0;
    // Version 5.
    uint16_t usLowerOpticalPointSize = 0, usUpperOpticalPointSize = 0;

    // The table's length for a version: 78, 86, 96 or 100 bytes.
    static size_t LengthForVersion(uint16_t version);

    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer) const;
};

}  // namespace zel
