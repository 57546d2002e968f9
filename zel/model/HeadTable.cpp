/*
 * Reads and writes the 54-byte 'head' table, keeping its dates as days since 1899-12-30.
 * LoadFromTable parses into a copy and replaces the object only when every field was read.
 * SaveToTable stamps 'modified' through the replaceable clock Now before writing. SetBounds stores
 * a bounding box only after checking that all four values fit in 16 bits.
 */
#include "HeadTable.h"

#include "TrueTypeValues.h"

#include <ctime>
#include <stdexcept>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

// Adds the local zone's offset from UTC (tm_gmtoff) to the Unix time, so the day count shows local
// wall-clock time; 25569 is 1970-01-01 counted in days from 1899-12-30. Example: at Unix time 0 in
// a zone one hour ahead, 3600 / 86400 + 25569 gives about 25569.0417.
double LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds since the Unix epoch in local time, then days since 1899-12-30.
    const double localSeconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
    return localSeconds / 86400.0 + 25569.0;
}

// Fails for anything outside the int16 range, naming the field and the value: 40000 for xMax
// fails, while -32768 passes.
Result<int16_t> CheckedInt16(int32_t v, const char* field) {
    if (v < -32768 || v > 32767)
        return Fail(std::string("The font's ") + field + " (" + std::to_string(v) + ") does not fit in 16 bits.");
    return static_cast<int16_t>(v);
}

}  // namespace

std::function<double()> HeadTable::Now = LocalNow;

// Every field is read into the copy t first. A read past the end of a short table throws
// ByteDataError, the catch turns it into a failure, and *this is left as it was.
Result<void> HeadTable::LoadFromTable(ByteView data, TableNotes* notes) {
    try {
        HeadTable t;
        t.version = data.U32(0);
        t.fontRevision = data.U32(4);
        t.checkSumAdjustment = data.U32(8);
        t.magicNumber = data.U32(12);
        t.flags = data.U16(16);
        t.unitsPerEm = data.U16(18);
        t.created = LongDateTimeToDateTime(data.Sub(20, 8).data());
        t.modified = LongDateTimeToDateTime(data.Sub(28, 8).data());
        t.xMin = data.S16(36);
        t.yMin = data.S16(38);
        t.xMax = data.S16(40);
        t.yMax = data.S16(42);
        t.macStyle = data.U16(44);
        t.lowestRecPPEM = data.U16(46);
        t.fontDirectionHint = data.S16(48);
        t.indexToLocFormat = data.S16(50);
        t.glyphDataFormat = data.S16(52);
        // A date is held in days: a creation date far outside the years of
        // fonts (before 1904, or past what a day count keeps to the second)
        // is saved as the nearest one it can hold.
        uint8_t saved[8];
        DateTimeToLongDateTime(saved, t.created);
        // Only 'created' is checked by a round trip, because every save replaces 'modified' with
        // Now(), so its read value is never written back.
        if (ByteView(saved, 8).U64(0) != data.U64(20))
            AddNote(notes, "The 'head' table gives the creation date " + std::to_string(int64_t(data.U64(20))) +
                               " (seconds from 1904), which cannot be kept; it will be saved as " +
                               std::to_string(int64_t(ByteView(saved, 8).U64(0))) + ".");
        *this = t;
        return {};
    } catch (const ByteDataError& e) {
        return Fail(e.what());
    }
}

Result<uint32_t> HeadTable::SaveToTable(std::vector<uint8_t>& buffer) {
    modified = Now();
    buffer.clear();
    ByteWriter w(buffer);
    w.U32(version);
    w.U32(fontRevision);
    w.U32(checkSumAdjustment);
    w.U32(magicNumber);
    w.U16(flags);
    w.U16(unitsPerEm);
    uint8_t date[8];
    DateTimeToLongDateTime(date, created);
    w.Bytes(date, 8);
    DateTimeToLongDateTime(date, modified);
    w.Bytes(date, 8);
    w.S16(xMin);
    w.S16(yMin);
    w.S16(xMax);
    w.S16(yMax);
    w.U16(macStyle);
    w.U16(lowestRecPPEM);
    w.S16(fontDirectionHint);
    w.S16(indexToLocFormat);
    w.S16(glyphDataFormat);
    return static_cast<uint32_t>(buffer.size());
}

Result<void> HeadTable::SetBounds(const Rect& box) {
    if (box.left == 123456 && box.top == 123456 && box.right == -123456 && box.bottom == -123456) {
        xMin = yMin = xMax = yMax = 0;
        return {};
    }
    // All four values are checked before any is stored, so a failure changes nothing. The first
    // failing value, in the order left, top, right, bottom, gives the message.
    const Result<int16_t> left = CheckedInt16(box.left, "xMin");
    const Result<int16_t> top = CheckedInt16(box.top, "yMin");
    const Result<int16_t> right = CheckedInt16(box.right, "xMax");
    const Result<int16_t> bottom = CheckedInt16(box.bottom, "yMax");
    for (const Result<int16_t>* value : {&left, &top, &right, &bottom})
        if (!*value) return Fail(value->error());
    xMin = *left;
    yMin = *top;
    xMax = *right;
    yMax = *bottom;
    return {};
}

}  // namespace zel
