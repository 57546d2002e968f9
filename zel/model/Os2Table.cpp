/*
 * Reads and writes the 'OS/2' table. LoadFromTable parses into a temporary: it lowers an unknown
 * version to kLastVersion, pads short data with zeros to the version's length, then reads fields
 * at fixed offsets, each group gated by version. Only a full parse replaces *this; a ByteDataError
 * becomes a failed Result and leaves the table as it was. SaveToTable writes the same fields in
 * the same order, so the bytes it writes match what LoadFromTable reads back. The panose bytes are
 * reversed in both directions.
 */
#include "Os2Table.h"

#include "TrueTypeValues.h"

#include <algorithm>
#include <cstring>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

// Each version adds fields to the one before: 78 bytes for version 0, 8 more for the code page
// ranges (86), 10 more for the version 2 fields (96, also used for versions 3 and 4), and 4 more
// for the optical sizes (100).
size_t Os2Table::LengthForVersion(uint16_t v) {
    if (v == 0) return 78;
    if (v == 1) return 86;
    if (v <= 4) return 96;
    return 100;
}

Result<void> Os2Table::LoadFromTable(ByteView data, TableNotes* notes) {
    try {
        // A temporary, so that a throw partway through leaves this table unchanged.
        Os2Table t;
        t.version = data.U16(0);
        if (t.version > kLastVersion) {
            // Read and written with the fields of the last version there is.
            AddNote(notes, "The 'OS/2' table has the unknown version " + std::to_string(t.version) +
                               "; it was read and will be saved as version " + std::to_string(kLastVersion) + ".");
            t.version = kLastVersion;
        }
        const size_t needed = LengthForVersion(t.version);
        // A table shorter than its version requires is read as far as it
        // goes; the missing fields stay zero. Bytes past the fields are not
        // read.
        std::vector<uint8_t> padded(data.data(), data.data() + std::min(data.size(), needed));
        if (padded.size() < needed) {
            AddNote(notes, "The 'OS/2' table is shorter than its version " + std::to_string(t.version) +
                               " requires; the missing fields were set to zero.");
            padded.resize(needed, 0);
        }
        const ByteView d(padded);
        t.xAvgCharWidth = d.S16(2);
        t.usWeightClass = d.U16(4);
        t.usWidthClass = d.U16(6);
        t.fsType = d.S16(8);
        int16_t* const signedFields[] = {&t.ySubscriptXSize,     &t.ySubscriptYSize,     &t.ySubscriptXOffset,
                                         &t.ySubscriptYOffset,   &t.ySuperscriptXSize,   &t.ySuperscriptYSize,
                                         &t.ySuperscriptXOffset, &t.ySuperscriptYOffset, &t.yStrikeoutSize,
                                         &t.yStrikeoutPosition,  &t.sFamilyClass};
        // These eleven fields lie back to back at offsets 10 to 30, in the order of the array.
        for (size_t i = 0; i < 11; ++i) *signedFields[i] = d.S16(10 + 2 * i);
        // The file's ten panose bytes at offset 32 are stored reversed, as the header's field
        // comment describes.
        ReversePanose(d.Sub(32, 10).data(), t.panose);
        t.ulUnicodeRange1 = d.U32(42);
        t.ulUnicodeRange2 = d.U32(46);
        t.ulUnicodeRange3 = d.U32(50);
        t.ulUnicodeRange4 = d.U32(54);
        t.achVendID.assign(reinterpret_cast<const char*>(d.Sub(58, 4).data()), 4);
        uint16_t* const tail[] = {&t.fsSelection,    &t.usFirstCharIndex, &t.usLastCharIndex, &t.sTypoAscender,
                                  &t.sTypoDescender, &t.sTypoLineGap,     &t.usWinAscent,     &t.usWinDescent};
        // The tail fields lie at offsets 62 to 76, which ends the 78 bytes of version 0.
        for (size_t i = 0; i < 8; ++i) *tail[i] = d.U16(62 + 2 * i);
        if (t.version >= 1) {
            t.ulCodePageRange1 = d.U32(78);
            t.ulCodePageRange2 = d.U32(82);
        }
        if (t.version >= 2) {
            t.sxHeight = d.S16(86);
            t.sCapHeight = d.S16(88);
            t.usDefaultChar = d.U16(90);
            t.usBreakChar = d.U16(92);
            t.usMaxContext = d.U16(94);
        }
        if (t.version >= 5) {
            t.usLowerOpticalPointSize = d.U16(96);
            t.usUpperOpticalPointSize = d.U16(98);
        }
        *this = std::move(t);
        return {};
    } catch (const ByteDataError& e) {
        return Fail(e.what());
    }
}

Result<uint32_t> Os2Table::SaveToTable(std::vector<uint8_t>& buffer) const {
    buffer.clear();
    buffer.reserve(LengthForVersion(version));
    ByteWriter w(buffer);
    w.U16(version);
    w.S16(xAvgCharWidth);
    w.U16(usWeightClass);
    w.U16(usWidthClass);
    w.S16(fsType);
    for (int16_t v :
         {ySubscriptXSize, ySubscriptYSize, ySubscriptXOffset, ySubscriptYOffset, ySuperscriptXSize, ySuperscriptYSize,
          ySuperscriptXOffset, ySuperscriptYOffset, yStrikeoutSize, yStrikeoutPosition, sFamilyClass})
        w.S16(v);
    uint8_t filePanose[10];
    ReversePanose(panose, filePanose);
    w.Bytes(filePanose, 10);
    for (uint32_t v : {ulUnicodeRange1, ulUnicodeRange2, ulUnicodeRange3, ulUnicodeRange4}) w.U32(v);
    // A vendor ID shorter than four bytes is padded with spaces. Anything past four bytes is
    // dropped.
    char vendor[4] = {' ', ' ', ' ', ' '};
    std::memcpy(vendor, achVendID.data(), std::min<size_t>(4, achVendID.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(vendor), 4);
    for (uint16_t v : {fsSelection, usFirstCharIndex, usLastCharIndex, sTypoAscender, sTypoDescender, sTypoLineGap,
                       usWinAscent, usWinDescent})
        w.U16(v);
    if (version >= 1) {
        w.U32(ulCodePageRange1);
        w.U32(ulCodePageRange2);
    }
    if (version >= 2) {
        w.S16(sxHeight);
        w.S16(sCapHeight);
        w.U16(usDefaultChar);
        w.U16(usBreakChar);
        w.U16(usMaxContext);
    }
    if (version >= 5) {
        w.U16(usLowerOpticalPointSize);
        w.U16(usUpperOpticalPointSize);
    }
    // Each version writes exactly LengthForVersion(version) bytes, the same layout LoadFromTable
    // reads.
    return static_cast<uint32_t>(buffer.size());
}

}  // namespace zel
