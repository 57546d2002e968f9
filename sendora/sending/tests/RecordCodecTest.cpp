/*
 * Pins the byte layout that the record writer and reader use for directory entries and provider
 * records, and how they refuse impossible input. A text is a 16-bit little-endian length followed
 * by Windows-1252 bytes, and a number is 32-bit little-endian. A byte array is a 16-bit dimension
 * count, then a count and a lower bound for each dimension, then the data. Txt, Num and Cat build
 * the expected images, and Split removes the sealed password, whose bytes differ on every run. The
 * last test cuts buffers at each offset to show that parsing keeps only complete records and flags
 * a partial one.
 */
#include "TestSupport.h"
#include "common/bytes/ByteIO.h"
#include "sendora/sending/RecordCodec.h"
#include "sendora/sending/RecordFiles.h"

#include <gtest/gtest.h>

using common::ByteDataError;
using common::ByteView;
using namespace sendora::sending;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Two-byte little-endian length, then the raw bytes: "44" gives 2, 0, '4', '4'. The length is cut
// to 16 bits, so the image is only true for strings of up to 65535 bytes.
Bytes Txt(const std::string& s) {
    Bytes b;
    b.reserve(2 + s.size());
    b.push_back(static_cast<uint8_t>(s.size()));
    b.push_back(static_cast<uint8_t>(s.size() >> 8));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

// Four bytes, low byte first: 20 gives 20, 0, 0, 0.
Bytes Num(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// The provider record bytes with the sealed password cut out: the seal
// carries a random nonce, so it is checked on its own.
struct SplitProvider {
    Bytes withoutPassword;
    Bytes password;
};

// The name's length sits at offset 0, so the name ends at 2 plus that length, and the password's
// length follows there. Example: a name of one letter gives nameEnd 3, the password length in
// bytes 3 and 4, and the sealed bytes from byte 5 on. withoutPassword leaves out both the
// password's length and its bytes.
SplitProvider Split(const Bytes& record) {
    const ByteView fields(record);
    const size_t nameEnd = 2 + size_t{fields.U16LE(0)};
    const size_t pwLen = fields.U16LE(nameEnd);
    SplitProvider s;
    s.withoutPassword.assign(record.begin(), record.begin() + static_cast<long>(nameEnd));
    s.withoutPassword.insert(s.withoutPassword.end(), record.begin() + static_cast<long>(nameEnd + 2 + pwLen),
                             record.end());
    s.password.assign(record.begin() + static_cast<long>(nameEnd + 2),
                      record.begin() + static_cast<long>(nameEnd + 2 + pwLen));
    return s;
}

}  // namespace

TEST(RecordCodec, DirectoryEntryImages) {
    {
        RecordWriter w;
        WriteDirectoryEntry(w, DirectoryEntry{});
        // An empty entry is five empty texts, each a two-byte zero length.
        EXPECT_EQ(w.Bytes(), Bytes(10, 0));
    }
    RecordWriter w;
    // The name is four UTF-8 bytes but three file bytes, because its two-byte character becomes
    // one.
    WriteDirectoryEntry(w, {"Zo\xC3\xAB", "44", "0161", "496000", "Cellnet UK"});
    const Bytes golden = {3,  0, 'Z', 'o', 0xEB,                 // name, e with diaeresis in Windows-1252
                          2,  0, '4', '4',                       //
                          4,  0, '0', '1', '6',  '1',            //
                          6,  0, '4', '9', '6',  '0', '0', '0',  //
                          10, 0, 'C', 'e', 'l',  'l', 'n', 'e', 't', ' ', 'U', 'K'};
    EXPECT_EQ(w.Bytes(), golden);
    RecordReader r(golden);
    // Reading converts back, which gives the UTF-8 name again.
    EXPECT_EQ(ReadDirectoryEntry(r), (DirectoryEntry{"Zo\xC3\xAB", "44", "0161", "496000", "Cellnet UK"}));
    EXPECT_TRUE(r.AtEnd());
}

TEST(RecordCodec, EmptyProviderTakes28BytesBesideItsSealedPassword) {
    auto protector = TestProtector();
    RecordWriter w;
    WriteProvider(w, ProviderRecord{}, protector);
    const SplitProvider s = Split(w.Bytes());
    // Seven texts, two numbers, two empty arrays.
    EXPECT_EQ(s.withoutPassword.size() + 2, 28u);
    EXPECT_EQ(s.withoutPassword, Bytes(26, 0));
    // Even an empty password is sealed into a non-empty value, and that value unseals to the empty
    // string.
    EXPECT_FALSE(s.password.empty());
    EXPECT_EQ(protector.Unprotect(s.password), "");
}

TEST(RecordCodec, ProviderImage) {
    auto protector = TestProtector();
    ProviderRecord p;
    p.name = "Cellnet UK";
    p.password = "s3cret-pw";
    p.lineDevice = "0";
    p.countryCode = "44";
    p.areaCode = "0385";
    p.number = "100100";
    p.maxChars = "160";
    p.autoSplit = 1;
    p.multiMessage = 1;
    for (uint8_t i = 0; i < 20; ++i) p.devConfig.push_back(static_cast<uint8_t>(0xA0 + i));
    p.maxMessages = "5";

    RecordWriter w;
    WriteProvider(w, p, protector);
    const SplitProvider s = Split(w.Bytes());
    // Field order: name, then the sealed password, line device, country, area, number and max
    // chars, then two numbers. A reserved empty array follows, then the device configuration as
    // one dimension with count 20 and lower bound 0, and last the max messages.
    const Bytes golden = Cat({Txt("Cellnet UK"),
                              Txt("0"),
                              Txt("44"),
                              Txt("0385"),
                              Txt("100100"),
                              Txt("160"),
                              Num(1),
                              Num(1),
                              {0, 0},  // reserved: always empty
                              {1, 0},
                              Num(20),
                              Num(0),
                              p.devConfig,  // 2 + 4 + 4 + 20 bytes
                              Txt("5")});
    EXPECT_EQ(s.withoutPassword, golden);
    // The sealed bytes never contain the clear password.
    EXPECT_EQ(AsString(s.password).find("s3cret-pw"), std::string::npos);

    RecordReader r(w.Bytes());
    // Reading unseals the password, so the whole record comes back equal.
    EXPECT_EQ(ReadProvider(r, protector), p);
    EXPECT_TRUE(r.AtEnd());
}

TEST(RecordCodec, TextLongerThan65535BytesIsRefusedBeforeAnythingIsWritten) {
    RecordWriter ok;
    ok.Text(std::string(65535, 'a'), "text");
    // 65535 bytes plus the length FF FF make 65537.
    EXPECT_EQ(ok.Bytes().size(), 65537u);
    EXPECT_EQ(ok.Bytes()[0], 0xFF);
    EXPECT_EQ(ok.Bytes()[1], 0xFF);

    RecordWriter w;
    EXPECT_THROW(w.Text(std::string(65536, 'a'), "The message"), RecordEncodeError);
    // The length is checked before any byte is appended, so the writer stays empty.
    EXPECT_TRUE(w.Bytes().empty());
    // The limit is in bytes of the file: a two-byte UTF-8 character is one byte there.
    std::string accented;
    // 131070 UTF-8 bytes become 65535 file bytes, exactly at the limit.
    for (int i = 0; i < 65535; ++i) accented += "\xC3\xA9";
    EXPECT_NO_THROW(w.Text(accented, "text"));
}

TEST(RecordCodec, ImpossibleFieldsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each image holds less than it claims or has a shape ByteArray refuses. The cases are two
    // dimensions, a count of 0xFFFFFFF0 with 3 data bytes, a count cut to 2 of its 4 bytes, and a
    // dimension count of one byte.
    const Case cases[] = {
        {"two-dimensional array", Cat({{2, 0}, Num(1), Num(0), Num(1), Num(0), {9}})},
        {"count beyond the end", Cat({{1, 0}, Num(0xFFFFFFF0), Num(0), {1, 2, 3}})},
        {"header cut short", {1, 0, 5, 0}},
        {"dimension count cut short", {1}},
    };
    for (const Case& c : cases) {
        RecordReader r(c.bytes);
        EXPECT_THROW(r.ByteArray(), ByteDataError) << c.what;
    }
    // The reserved slot must have zero dimensions, so a one-element array there is refused.
    const Bytes reserved = Cat({{1, 0}, Num(1), Num(0), {7}});
    RecordReader r(reserved);
    EXPECT_THROW(r.EmptyArray(), ByteDataError);
}

TEST(RecordCodec, ArrayWithAnotherLowerBoundKeepsItsBytes) {
    // A lower bound of -5 is read, but only the count decides how many bytes follow.
    const Bytes b = Cat({{1, 0}, Num(3), Num(static_cast<uint32_t>(-5)), {4, 5, 6}});
    RecordReader r(b);
    EXPECT_EQ(r.ByteArray(), (Bytes{4, 5, 6}));
    EXPECT_TRUE(r.AtEnd());
}

TEST(RecordCodec, CutAnywhereKeepsOnlyCompleteRecords) {
    auto protector = TestProtector();
    RecordWriter w;
    WriteDirectoryEntry(w, {"Ann", "44", "0161", "1", ""});
    const size_t first = w.Bytes().size();
    WriteDirectoryEntry(w, {"Bob", "49", "030", "2", "D2"});
    const Bytes all = w.Bytes();
    // cut runs over every prefix, from the empty one to the whole buffer.
    for (size_t cut = 0; cut <= all.size(); ++cut) {
        const auto parsed = ParseDirectory(std::span(all).first(cut));
        // Example: a cut equal to first keeps one record with no problem, while first + 1 keeps
        // one, flags a problem and leaves goodBytes at first.
        const size_t complete = cut == all.size() ? 2 : cut >= first ? 1 : 0;
        ASSERT_EQ(parsed.records.size(), complete) << "cut at " << cut;
        EXPECT_EQ(parsed.goodBytes, complete == 2 ? all.size() : complete == 1 ? first : 0u);
        const bool damaged = cut != 0 && cut != first && cut != all.size();
        EXPECT_EQ(parsed.problem.has_value(), damaged) << "cut at " << cut;
    }
    // Three bytes into the second entry, the first entry is still returned whole.
    EXPECT_EQ(ParseDirectory(std::span(all).first(first + 3)).records.at(0).name, "Ann");

    RecordWriter pw;
    ProviderRecord p;
    p.name = "A";
    p.password = "pw";
    p.devConfig = {1, 2, 3};
    WriteProvider(pw, p, protector);
    const Bytes one = pw.Bytes();
    // Any cut strictly inside the single provider record gives no record and a problem. Cuts at 0
    // and at the full length are not tried.
    for (size_t cut = 1; cut < one.size(); ++cut) {
        const auto parsed = ParseProviders(std::span(one).first(cut), protector);
        EXPECT_TRUE(parsed.records.empty()) << "cut at " << cut;
        EXPECT_TRUE(parsed.problem);
    }
}
