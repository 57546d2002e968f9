#include "common/bytes/ByteIO.h"
#include "common/LargeBlockAllocator.h"
#include "common/tests/FileSizeLimit.h"
#include "common/tests/PermissionBits.h"
#include "common/WholeFileReader.h"
#include "zel/model/Font.h"
#include "zel/model/FontFile.h"
#include "zel/model/FontSource.h"
#include "zel/model/NameTable.h"
#include "zel/testsupport/FontTestTables.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using common::ByteView;
using common::ByteWriter;
using common::FileResult;
using common::kLargeBlockSize;
using common::ReadWholeFile;

namespace zel {

namespace fs = std::filesystem;

namespace {

// Builds a font file from tables given in directory order.
std::vector<uint8_t> MakeFont(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tables,
                              uint32_t version = 0x00010000) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32(version);
    w.U16(uint16_t(tables.size()));
    w.Zeros(6);
    w.Zeros(16 * tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const size_t offset = out.size();
        w.Bytes(tables[i].second.data(), tables[i].second.size());
        w.Zeros((4 - tables[i].second.size() % 4) % 4);
        std::memcpy(out.data() + 12 + 16 * i, tables[i].first.data(), 4);
        w.PatchU32(12 + 16 * i + 8, uint32_t(offset));
        w.PatchU32(12 + 16 * i + 12, uint32_t(tables[i].second.size()));
    }
    return out;
}

std::vector<uint8_t> Head(int16_t indexToLocFormat = 1) {
    std::vector<uint8_t> b(54, 0);
    b[1] = 1;      // version 1.0
    b[12] = 0x5F;  // magic number
    b[13] = 0x0F;
    b[14] = 0x3C;
    b[15] = 0xF5;
    b[18] = 0x03;  // unitsPerEm 1000
    b[19] = 0xE8;
    b[51] = uint8_t(indexToLocFormat);
    return b;
}

std::vector<uint8_t> Maxp(uint16_t numGlyphs) {
    std::vector<uint8_t> b(32, 0);
    b[1] = 1;
    b[4] = uint8_t(numGlyphs >> 8);
    b[5] = uint8_t(numGlyphs);
    b[15] = 2;  // maxZones
    return b;
}

std::vector<uint8_t> Hhea(uint16_t numberOfHMetrics) {
    std::vector<uint8_t> b(36, 0);
    b[1] = 1;
    b[34] = uint8_t(numberOfHMetrics >> 8);
    b[35] = uint8_t(numberOfHMetrics);
    return b;
}

// A square contour as a simple glyph description.
std::vector<uint8_t> SquareGlyph() {
    std::vector<uint8_t> g;
    ByteWriter w(g);
    w.S16(1);
    for (int16_t v : {0, 0, 100, 100}) w.S16(v);
    w.U16(3);                                // end point of the contour
    w.U16(0);                                // no instructions
    for (int i = 0; i < 4; ++i) w.U8(0x01);  // on curve, word deltas
    for (int16_t dx : {0, 100, 0, -100}) w.S16(dx);
    for (int16_t dy : {0, 0, 100, 0}) w.S16(dy);
    return g;
}

// A small complete font: glyph 0 empty, glyph 1 a square.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SmallFontTables() {
    std::vector<uint8_t> glyf = SquareGlyph();
    std::vector<uint8_t> loca;
    ByteWriter l(loca);
    for (uint32_t v : {0u, 0u, uint32_t(glyf.size())}) l.U32(v);
    std::vector<uint8_t> hmtx = {0x01, 0xF4, 0, 0, 0x01, 0xF4, 0, 0};
    return {{"glyf", glyf}, {"head", Head()}, {"hhea", Hhea(2)}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", Maxp(2)}};
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zelfont-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static std::vector<uint8_t> Read(const std::string& path) {
        std::vector<uint8_t> bytes;
        const FileResult read = ReadWholeFile(path, bytes);
        EXPECT_TRUE(read.ok()) << read.error();
        return bytes;
    }
    fs::path dir_;
};

class FontFiles : public TempDir {
protected:
    // Saves font over old.ttf, which holds 1, 2, 3, while writes past limit
    // bytes fail as on a full disk: the save fails with one message and the
    // old file stays as it was.
    void ExpectFullDiskSaveKeepsTheOldFile(Font& font, ShownMessages& diagnostics, rlim_t limit) {
        bool saved = true;
        {
            FileSizeLimit fileLimit(limit);
            ASSERT_TRUE(fileLimit.active());
            saved = diagnostics.Shown(font.SaveToFile(Path("old.ttf")));
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(diagnostics.messages.size(), 1u);
        EXPECT_EQ(diagnostics.messages[0], "Could not save file: " + Path("old.ttf") + "\n" + std::strerror(EFBIG));
        EXPECT_EQ(Read(Path("old.ttf")), (std::vector<uint8_t>{1, 2, 3}));
    }
};

const std::string kCorrupt = "Corrupted TrueType Font File: \n";

TEST(FontChecksum, PadsAndWraps) {
    const uint8_t six[6] = {0, 0, 0, 1, 0x80, 0};
    EXPECT_EQ(FontFile::CalcTableChecksum(six, 6), 1u + 0x80000000u);
    const uint8_t wrap[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2};
    EXPECT_EQ(FontFile::CalcTableChecksum(wrap, 8), 1u);
}

TEST(FontLoad, HostileFilesAreRefusedWithTheMessage) {
    const std::vector<uint8_t> good = MakeFont(SmallFontTables());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"shorter than the offset table", std::vector<uint8_t>(good.begin(), good.begin() + 11)});
    cases.push_back({"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12 + 16 * 3)});
    {
        std::vector<uint8_t> b = good;
        b[4] = 0xFF;  // numTables 0xFF06
        cases.push_back({"huge table count", b});
    }
    {
        std::vector<uint8_t> b = good;
        ByteWriter(b).PatchU32(12 + 8, 0xFFFFFFF0);  // glyf offset wraps with its length
        cases.push_back({"wrapping offset", b});
    }
    {
        std::vector<uint8_t> b = good;
        ByteWriter(b).PatchU32(12 + 12, uint32_t(b.size()));  // glyf runs past the end
        cases.push_back({"table past the end", b});
    }
    cases.push_back({"no font at all", std::vector<uint8_t>(64, 0)});
    for (const Case& c : cases) {
        ShownMessages diagnostics;
        Font font;
        EXPECT_FALSE(diagnostics.Shown(font.LoadFromMemory(ByteView(c.bytes), "bad.ttf"))) << c.what;
        ASSERT_EQ(diagnostics.messages.size(), 1u) << c.what;
        EXPECT_EQ(diagnostics.messages[0], kCorrupt + "bad.ttf") << c.what;
        EXPECT_TRUE(font.LoadedTables().empty()) << c.what;
        EXPECT_EQ(font.GlyphCount(), 0);
    }
}

// A 'name' table with one record.
std::vector<uint8_t> NameWith(uint16_t platformID, uint16_t encodingID, uint16_t languageID, uint16_t nameID,
                              const std::u16string& text) {
    NameTable name;
    EXPECT_TRUE(name.SetRecord({platformID, encodingID, languageID, nameID, text}));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(name.SaveToTable(bytes).ok());
    return bytes;
}

// A font collection of the given fonts (each made by MakeFont) and of
// members whose offset table lies past the end of the file.
std::vector<uint8_t> MakeCollection(const std::vector<std::vector<uint8_t>>& fonts, size_t lost = 0) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32(0x74746366);  // 'ttcf'
    w.U32(0x00010000);
    w.U32(uint32_t(fonts.size() + lost));
    w.Zeros(4 * (fonts.size() + lost));
    for (size_t i = 0; i < fonts.size(); ++i) {
        const uint32_t base = uint32_t(out.size());
        w.PatchU32(12 + 4 * i, base);
        w.Bytes(fonts[i].data(), fonts[i].size());
        // A member's table offsets count from the start of the collection.
        for (size_t t = 0; t < ByteView(fonts[i]).U16(4); ++t) {
            const size_t at = base + 12 + 16 * t + 8;
            w.PatchU32(at, ByteView(out).U32(at) + base);
        }
    }
    for (size_t i = 0; i < lost; ++i) w.PatchU32(12 + 4 * (fonts.size() + i), 0x7FFFFFF0);
    return out;
}

// Fonts of other kinds are not called corrupted: the message says what the
// file is, and a collection names the fonts it holds.
TEST(FontLoad, FontsOfOtherKindsAreNamed) {
    const std::string tail = " ZEL edits single TrueType fonts, whose outlines are in a 'glyf' table.";
    const std::string head = "Not a single TrueType font: \nother.ttf\n";
    std::vector<uint8_t> woff(44, 0), woff2(48, 0);
    ByteWriter(woff).PatchU32(0, 0x774F4646);
    ByteWriter(woff2).PatchU32(0, 0x774F4632);
    auto alpha = SmallFontTables(), beta = SmallFontTables();
    alpha.push_back({"name", NameWith(3, 1, 1033, 4, u"Alpha Regular")});
    beta.push_back({"name", NameWith(1, 0, 0, 4, u"Beta \u00d6 Bold")});
    auto gamma = SmallFontTables();
    gamma.push_back({"name", NameWith(3, 1, 1033, 4, u"Gamma\x07\x1b[2J\x85 Bold")});
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cff = {
        {"CFF ", std::vector<uint8_t>(40, 1)}, {"head", Head()}, {"maxp", Maxp(2)}};
    std::string many = "It is a font collection of 31 fonts: Alpha Regular";
    for (int i = 2; i <= 20; ++i) many += ", font " + std::to_string(i) + " without a readable name";
    many += " and 11 more.";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"OpenType with CFF outlines", MakeFont(SmallFontTables(), 0x4F54544F),
         "It is an OpenType font with PostScript (CFF) outlines."},
        {"CFF outlines under the TrueType version", MakeFont(cff),
         "It is an OpenType font with PostScript (CFF) outlines."},
        {"WOFF", woff, "It is a WOFF web font."},
        {"WOFF2", woff2, "It is a WOFF2 web font."},
        {"collection", MakeCollection({MakeFont(alpha), MakeFont(beta), MakeFont(SmallFontTables())}, 1),
         "It is a font collection of 4 fonts: Alpha Regular, Beta \xC3\x96 Bold, font 3 without a readable name, "
         "font 4 without a readable name."},
        {"collection of many", MakeCollection({MakeFont(alpha)}, 30), many},
        {"collection of names with control characters", MakeCollection({MakeFont(gamma)}),
         "It is a font collection of 1 font: Gamma\\x07\\x1B[2J\\x85 Bold."},
    };
    for (const auto& c : cases) {
        ShownMessages diagnostics;
        Font font;
        EXPECT_FALSE(diagnostics.Shown(font.LoadFromMemory(ByteView(c.bytes), "other.ttf"))) << c.what;
        ASSERT_EQ(diagnostics.messages.size(), 1u) << c.what;
        EXPECT_EQ(diagnostics.messages[0], head + c.message + tail) << c.what;
        EXPECT_TRUE(font.LoadedTables().empty()) << c.what;
    }
}

// A source of the bytes of a font followed by zeros up to its size, which
// counts what a load asks of it.
class CountingSource : public FontSource {
public:
    CountingSource(std::vector<uint8_t> font, uint64_t size) : font_(std::move(font)), size_(size) {}
    uint64_t Size() const override { return size_; }
    Result<SourceBytes> Read(uint64_t offset, size_t length) override {
        EXPECT_LE(offset + length, size_);
        bytesRead += length;
        reads.emplace_back(offset, length);
        // Zero pages that are never touched: a read of it all costs no memory.
        void* memory = ::mmap(nullptr, std::max<size_t>(length, 1), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED) return Fail("no memory");
        std::shared_ptr<uint8_t> bytes(static_cast<uint8_t*>(memory),
                                       [length](uint8_t* p) { ::munmap(p, std::max<size_t>(length, 1)); });
        for (size_t i = 0; i < length && offset + i < font_.size(); ++i) bytes.get()[i] = font_[offset + i];
        return SourceBytes{ByteView(bytes.get(), length), bytes};
    }
    uint64_t bytesRead = 0;
    std::vector<std::pair<uint64_t, size_t>> reads;  // offset and length, in the order asked

    // Whether some byte was read twice.
    bool ReadAByteTwice() const {
        std::vector<std::pair<uint64_t, size_t>> sorted = reads;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i)
            if (sorted[i].first < sorted[i - 1].first + sorted[i - 1].second) return true;
        return false;
    }
    // Whether any byte of [offset, offset + length) was read.
    bool Touched(uint64_t offset, uint64_t length) const {
        return std::any_of(reads.begin(), reads.end(),
                           [&](const auto& r) { return r.first < offset + length && offset < r.first + r.second; });
    }

private:
    std::vector<uint8_t> font_;
    uint64_t size_;
};

// A load reads the header, the directory and the tables it keeps, not the
// file: a small font followed by 2000 MB of zeros, or naming a large table
// that is not kept, costs what the font's tables cost, and a file whose
// first bytes are no font is refused after reading its offset table.
TEST(FontLoad, ReadsOnlyTheTablesItKeeps) {
    constexpr uint64_t k2000MB = uint64_t{2000} << 20;
    const std::vector<uint8_t> small = MakeFont(SmallFontTables());
    auto withLarge = SmallFontTables();
    withLarge.push_back({"zzzz", {1, 2, 3, 4}});
    std::vector<uint8_t> large = MakeFont(withLarge);
    ByteWriter(large).PatchU32(12 + 16 * 6 + 8, 1u << 30);     // at 1 GB
    ByteWriter(large).PatchU32(12 + 16 * 6 + 12, 900u << 20);  // 900 MB long
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        uint64_t mostRead;
    } cases[] = {
        {"font followed by zeros", small, true, small.size()},
        {"large table that is not kept", large, true, large.size()},
        {"zeros", {}, false, 12},
    };
    for (const auto& c : cases) {
        CountingSource source(c.bytes, k2000MB + c.bytes.size());
        Font font;
        const Result<std::vector<std::string>> loaded = font.LoadFromSource(source, "big.ttf");
        EXPECT_EQ(loaded.ok(), c.loads) << c.what << ": " << loaded.error();
        if (c.loads) {
            EXPECT_EQ(font.GlyphCount(), 2) << c.what;
        } else {
            EXPECT_EQ(loaded.error(), kCorrupt + "big.ttf") << c.what;
        }
        EXPECT_LE(source.bytesRead, c.mostRead) << c.what;
    }
}

// A load reads each byte of the file at most once, however the directory
// lays the tables over one another, and reads no table that it leaves out:
// every kept table running over the same 100 MB costs one read of them, and
// a large 'glyf' without its 'loca', or an 'hmtx' without a readable 'hhea',
// is not read at all.
TEST(FontLoad, ReadsEachByteOnceAndNoTableItLeavesOut) {
    constexpr uint64_t kTail = uint64_t{100} << 20;
    using Tables = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    // The small font, its tables in this order of tags (the last one laid
    // out last), every table whose tag is in longTags running from its own
    // start to the end of a file of the font's size plus kTail.
    struct Layout {
        std::vector<uint8_t> bytes;
        uint64_t size = 0;
        std::map<std::string, std::pair<uint64_t, uint64_t>> ranges;  // offset, length by tag
    };
    auto layout = [&](const std::vector<std::string>& order, const std::function<void(Tables&)>& change,
                      const std::vector<std::string>& longTags) {
        Tables small = SmallFontTables(), tables;
        change(small);
        for (const std::string& tag : order)
            for (const auto& t : small)
                if (t.first == tag) tables.push_back(t);
        Layout l;
        l.bytes = MakeFont(tables);
        l.size = l.bytes.size() + kTail;
        const ByteView v(l.bytes);
        for (size_t i = 0; i < tables.size(); ++i) {
            const size_t at = 12 + 16 * i;
            uint64_t offset = v.U32(at + 8), length = v.U32(at + 12);
            if (std::find(longTags.begin(), longTags.end(), tables[i].first) != longTags.end()) {
                length = l.size - offset;
                ByteWriter(l.bytes).PatchU32(at + 12, uint32_t(length));
            }
            l.ranges[tables[i].first] = {offset, length};
        }
        return l;
    };
    const std::vector<std::string> all = {"glyf", "head", "hhea", "hmtx", "loca", "maxp"};
    const std::vector<std::string> glyfLast = {"head", "hhea", "hmtx", "loca", "maxp", "glyf"};
    const std::vector<std::string> hmtxLast = {"glyf", "head", "hhea", "loca", "maxp", "hmtx"};
    auto same = [](Tables&) {};
    auto without = [](const char* tag) {
        return [tag](Tables& t) { std::erase_if(t, [tag](const auto& e) { return e.first == tag; }); };
    };
    auto cut = [](const char* tag) {
        return [tag](Tables& t) {
            for (auto& e : t)
                if (e.first == tag) e.second.resize(10);
        };
    };
    const struct {
        const char* what;
        Layout file;
        bool glyfLoaded;
        std::vector<std::string> notRead;  // tags of tables none of whose bytes are read
    } cases[] = {
        {"every table running to the end", layout(all, same, all), true, {}},
        {"the outlines running over the other tables", layout(all, same, {"glyf"}), true, {}},
        {"the outlines running to the end", layout(glyfLast, same, {"glyf"}), true, {}},
        {"glyf without loca", layout(glyfLast, without("loca"), {"glyf"}), false, {"glyf"}},
        {"glyf without head", layout(glyfLast, without("head"), {"glyf"}), false, {"glyf"}},
        {"glyf with a head that cannot be read", layout(glyfLast, cut("head"), {"glyf"}), false, {"glyf"}},
        {"hmtx with an hhea that cannot be read", layout(hmtxLast, cut("hhea"), {"hmtx"}), true, {"hmtx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingSource source(c.file.bytes, c.file.size);
        Font font;
        const Result<std::vector<std::string>> loaded = font.LoadFromSource(source, "overlap.ttf");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(bool(font.Glyf()), c.glyfLoaded);
        if (c.glyfLoaded) {
            EXPECT_EQ(font.Glyf()->GetCount(), 2);
        }
        EXPECT_FALSE(source.ReadAByteTwice());
        EXPECT_LE(source.bytesRead, c.file.size);
        for (const std::string& tag : c.notRead) {
            const auto [offset, length] = c.file.ranges.at(tag);
            EXPECT_FALSE(source.Touched(offset, length)) << tag;
        }
    }
}

TEST(FontLoad, DamagedTablesAreLeftOutWithOneMessage) {
    struct Case {
        const char* what;
        std::string tag;
        std::vector<uint8_t> bytes;
        bool glyfLoaded;
    };
    const std::vector<Case> cases = {
        {"short head", "head", std::vector<uint8_t>(20, 0), false},
        {"short maxp header", "maxp", std::vector<uint8_t>(4, 0), false},
        {"loca too short", "loca", std::vector<uint8_t>(4, 0), false},
        {"bad indexToLocFormat", "head", Head(7), false},
        {"short hhea", "hhea", std::vector<uint8_t>(10, 0), true},
    };
    for (const Case& c : cases) {
        auto tables = SmallFontTables();
        for (auto& t : tables)
            if (t.first == c.tag) t.second = c.bytes;
        const std::vector<uint8_t> bytes = MakeFont(tables);
        ShownMessages diagnostics;
        Font font;
        EXPECT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes), "x.ttf"))) << c.what;
        EXPECT_EQ(bool(font.Glyf()), c.glyfLoaded) << c.what;
        EXPECT_FALSE(font.LoadNotes().empty()) << c.what;
        EXPECT_EQ(diagnostics.messages.size(), 1u) << c.what;
    }
}

TEST(FontLoad, DirectoryWithoutSupportedTablesLoadsNothing) {
    const std::vector<uint8_t> bytes = MakeFont({{"kern", {0, 0, 0, 0}}, {"cvt ", {0, 1}}});
    ShownMessages diagnostics;
    Font font;
    EXPECT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    EXPECT_EQ(font.TableCount(), 0);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0],
              "These parts of (built-in font) are not kept when the font is saved:\n"
              "The 'kern' table\n"
              "The 'cvt ' table");
    EXPECT_EQ(font.DroppedTables(), (std::vector<std::string>{"kern", "cvt "}));
}

// A tag's control bytes reach no screen or terminal: they are shown as codes.
TEST(FontLoad, DroppedTagsWithControlBytesAreShownAsCodes) {
    const std::vector<uint8_t> bytes = MakeFont({{std::string("\x07\x1b[2", 4), {0, 0}}, {"kern", {0, 0}}});
    ShownMessages diagnostics;
    Font font;
    EXPECT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    EXPECT_EQ(font.DroppedTables(), (std::vector<std::string>{"\\x07\\x1B[2", "kern"}));
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_NE(diagnostics.messages[0].find("The '\\x07\\x1B[2' table\n"), std::string::npos) << diagnostics.messages[0];
}

// A 'cmap' table with the given subtables, each under its platform and encoding IDs.
std::vector<uint8_t> Cmap(const std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>>& subtables) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U16(0);
    w.U16(uint16_t(subtables.size()));
    uint32_t at = uint32_t(4 + 8 * subtables.size());
    for (const auto& [platformID, encodingID, bytes] : subtables) {
        w.U16(platformID);
        w.U16(encodingID);
        w.U32(at);
        at += uint32_t(bytes.size());
    }
    for (const auto& t : subtables) w.Bytes(std::get<2>(t).data(), std::get<2>(t).size());
    return out;
}

// Format 4 mapping 'A' to glyph 1.
std::vector<uint8_t> Format4ForA() {
    return {0,    4,    0, 32, 0, 0,    0,    4,    0,    4,    0, 1, 0, 0, 0, 0x41,
            0xFF, 0xFF, 0, 0,  0, 0x41, 0xFF, 0xFF, 0xFF, 0xC0, 0, 1, 0, 0, 0, 0};
}

// Format 12 mapping U+1F600..U+1F602 to glyph 1 (three mappings).
std::vector<uint8_t> Format12ForEmoji() {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U16(12);
    w.U16(0);
    w.U32(28);
    w.U32(0);
    w.U32(1);
    for (uint32_t v : {0x1F600u, 0x1F602u, 1u}) w.U32(v);
    return out;
}

// Every value a load corrects is told, in the notes and in the message after
// loading: a count of metrics larger than the glyphs, the length of a byte
// 'cmap' subtable, an odd segment count, a name cut short, a creation date
// that cannot be kept, a table listed twice.
TEST(FontLoad, EveryRepairIsTold) {
    using Tables = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    auto replace = [](Tables& t, const char* tag, std::vector<uint8_t> bytes) {
        for (auto& e : t)
            if (e.first == tag) e.second = bytes;
    };
    std::vector<uint8_t> byteTable(262, 0);
    ByteWriter(byteTable).PatchU16(2, 100);  // length 100 of 262
    byteTable[6 + 0x41] = 1;
    std::vector<uint8_t> oddSegments = Format4ForA();
    oddSegments[7] = 5;  // segCountX2 5
    // One record (3, 1, 1033, 4) of a string of five bytes.
    const std::vector<uint8_t> oddName = {0, 0, 0, 1, 0, 18, 0, 3, 0, 1, 4, 9, 0, 4, 0, 5, 0, 0, 0, 'A', 0, 'B', 0};
    std::vector<uint8_t> oldHead = Head();
    ByteWriter(oldHead).PatchU32(20, 0xFFFFFFFF);  // created: -1 second from 1904
    ByteWriter(oldHead).PatchU32(24, 0xFFFFFFFF);
    const struct {
        const char* what;
        std::function<void(Tables&)> change;
        std::string note;
    } cases[] = {
        {"more metrics than glyphs", [&](Tables& t) { replace(t, "hhea", Hhea(60000)); },
         "The 'hhea' table counts 60000 horizontal metrics but the font has 2 glyphs; the metrics of its glyphs were "
         "read and the count will be saved as they need."},
        {"byte table of a wrong length",
         [&](Tables& t) {
             t.push_back({"cmap", Cmap({{1, 0, byteTable}})});
         },
         "has the length 100 where a byte table has 262; the glyphs of its first 94 codes were read."},
        {"odd segment count",
         [&](Tables& t) {
             t.push_back({"cmap", Cmap({{3, 1, oddSegments}})});
         },
         "gives the odd segment count 5 (twice the segments); 2 segments were read."},
        {"name of an odd length",
         [&](Tables& t) {
             t.push_back({"name", oddName});
         },
         "'name' record 1 (3, 1, 1033, 4) has a string of an odd number of bytes; its last byte was dropped."},
        {"creation date before 1904", [&](Tables& t) { replace(t, "head", oldHead); },
         "The 'head' table gives the creation date -1 (seconds from 1904), which cannot be kept; it will be saved as "
         "0."},
        {"table listed twice",
         [&](Tables& t) {
             t.push_back({"maxp", Maxp(7)});
         },
         "The table directory lists the 'maxp' table 2 times; the first was read and the others were left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tables tables = SmallFontTables();
        c.change(tables);
        const std::vector<uint8_t> bytes = MakeFont(tables);
        ShownMessages diagnostics;
        Font font;
        EXPECT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
        EXPECT_EQ(font.GlyphCount(), 2);
        const std::vector<std::string>& notes = font.LoadNotes();
        EXPECT_EQ(notes.size(), 1u) << (notes.empty() ? "" : notes[0]);
        if (notes.size() != 1 || diagnostics.messages.size() != 1) continue;
        EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
        EXPECT_EQ(diagnostics.messages[0],
                  "Some parts of (built-in font) were damaged and have been repaired or left out:\n" + notes[0]);
    }
}

// What a save will not keep is listed after loading, in the message that
// also lists repairs; a font that loses nothing shows no message.
TEST(FontLoad, ListsWhatASaveDoesNotKeep) {
    const std::string heading = "These parts of (built-in font) are not kept when the font is saved:";
    struct Case {
        const char* what;
        std::function<void(std::vector<std::pair<std::string, std::vector<uint8_t>>>&)> change;
        std::vector<std::string> lines;  // of the one message; none: no message
    };
    const std::vector<Case> cases = {
        {"nothing lost", [](auto&) {}, {}},
        {"extra tables",
         [](auto& t) {
             t.insert(t.begin(), {"GSUB", {0, 1, 0, 0}});
             t.push_back({"prep", {0xB0, 0}});
         },
         {heading, "The 'GSUB' table", "The 'prep' table"}},
        {"a table listed many times, said once",
         [](auto& t) {
             t.push_back({"kern", {0, 0}});
             t.insert(t.end(), 1000, {"zzzz", {1, 2, 3, 4}});
         },
         {heading, "The 'kern' table", "The 'zzzz' table, listed 1000 times"}},
        {"instructions",
         [](auto& t) {
             std::vector<uint8_t>& glyf = t[0].second;  // glyf head hhea hmtx loca maxp
             glyf[12 + 1] = 2;                          // two instruction bytes
             glyf.insert(glyf.begin() + 14, {0xB0, 0x00});
             std::vector<uint8_t> loca;
             ByteWriter l(loca);
             for (uint32_t v : {0u, 0u, uint32_t(glyf.size())}) l.U32(v);
             t[4].second = loca;
         },
         {heading, "The instructions (hinting) of 1 glyph"}},
        {"format 12 subtable",
         [](auto& t) {
             t.push_back({"cmap", Cmap({{3, 1, Format4ForA()}, {3, 10, Format12ForEmoji()}})});
         },
         {heading, "The character map ('cmap' subtable) for platform 3, encoding 10 (format 12, 3 mappings)"}},
        {"repairs and losses in one message",
         [](auto& t) {
             t[2].second.resize(10);  // 'hhea' cut short
             t.push_back({"kern", {0, 0}});
         },
         {"Some parts of (built-in font) were damaged and have been repaired or left out:",
          "The 'hhea' table could not be read and was left out.",
          "The 'hmtx' table was left out because the font has no usable 'hhea' or 'maxp' table.", "", heading,
          "The 'kern' table"}},
    };
    for (const Case& c : cases) {
        auto tables = SmallFontTables();
        c.change(tables);
        if (std::none_of(tables.begin(), tables.end(), [](const auto& t) { return t.first == "cmap"; }))
            tables.push_back({"cmap", Cmap({{3, 1, Format4ForA()}})});
        std::sort(tables.begin(), tables.end());
        const std::vector<uint8_t> bytes = MakeFont(tables);
        ShownMessages diagnostics;
        Font font;
        ASSERT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes)))) << c.what;
        ASSERT_TRUE(font.Cmap()) << c.what;
        EXPECT_EQ(font.Cmap()->FindMapping(CmapSubtableId{3, 1}, 0x41), 1) << c.what;
        std::string expected;
        for (size_t i = 0; i < c.lines.size(); ++i) expected += (i ? "\n" : "") + c.lines[i];
        EXPECT_EQ(diagnostics.messages,
                  c.lines.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
            << c.what;
        if (c.lines.empty()) {
            EXPECT_TRUE(font.NotKeptParts().empty());
        }
    }
}

TEST(FontLoad, WithoutHeadNoGlyphTableIsLoadedAndSaveFails) {
    auto tables = SmallFontTables();
    tables.erase(tables.begin() + 1);  // head
    const std::vector<uint8_t> bytes = MakeFont(tables);
    ShownMessages diagnostics;
    Font font;
    EXPECT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    EXPECT_FALSE(font.Glyf());
    std::vector<uint8_t> image;
    const Result<void> built = font.BuildFontFile(image);
    EXPECT_FALSE(built);
    EXPECT_NE(built.error().find("'glyf'"), std::string::npos);
}

// The small font with a 'post' table of these bytes.
std::vector<uint8_t> SmallFontWithPost(const std::vector<uint8_t>& post) {
    auto tables = SmallFontTables();
    tables.push_back({"post", post});
    return MakeFont(tables);
}

TEST(FontLoad, GlyphNamesAreFittedToTheGlyphCount) {
    // A version 2.0 'post' table naming one glyph of a font of two.
    std::vector<uint8_t> post(32, 0);
    post[1] = 2;
    ByteWriter w(post);
    w.U16(1);
    w.U16(3);  // "space"
    const std::vector<uint8_t> bytes = SmallFontWithPost(post);
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    ASSERT_TRUE(font.Post());
    EXPECT_EQ(font.Post()->GetNumberOfGlyphs(), 2);
    EXPECT_EQ(diagnostics.messages.size(), 1u);
    std::vector<uint8_t> image;
    EXPECT_EQ(font.BuildFontFile(image).error(), "");
}

// The 'post' table's own messages reach the user when they arise: while
// loading, before what the load has to say as a whole, and while saving.
TEST(FontLoad, PostTableMessagesAreShownWhenTheyArise) {
    std::vector<uint8_t> post(32, 0);
    post[1] = 2;
    post[2] = 0x50;  // version 2.5
    const std::vector<uint8_t> bytes = SmallFontWithPost(post);
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    ASSERT_FALSE(diagnostics.messages.empty());
    EXPECT_EQ(diagnostics.messages.front(), "postscript format not supported (yet), use format 3.0");
    ASSERT_TRUE(font.Post());
    EXPECT_EQ(font.Post()->version, PostTable::Version3);
    EXPECT_TRUE(font.TakeTableMessages().empty());

    Tables(font).Post()->version = 12345;
    std::vector<uint8_t> image;
    EXPECT_EQ(font.BuildFontFile(image).error(), "");
    EXPECT_EQ(font.TakeTableMessages(), std::vector<std::string>{"Strange error in post table"});
}

// Every glyph-indexed table must hold one entry per glyph; a font whose
// tables disagree is not written at all.
TEST(FontSave, TablesThatDisagreeOnTheGlyphCountAreRefused) {
    std::vector<uint8_t> post(32, 0);
    post[1] = 2;
    ByteWriter w(post);
    w.U16(2);
    w.U16(0);
    w.U16(3);
    auto tables = SmallFontTables();
    tables.push_back({"post", post});
    const std::vector<uint8_t> bytes = MakeFont(tables);
    struct Case {
        const char* name;
        void (*edit)(Font&);
    };
    const Case cases[] = {
        {"a glyph name too many", [](Font& f) { Tables(f).Post()->entries.push_back({}); }},
        {"a glyph name too few", [](Font& f) { Tables(f).Post()->entries.pop_back(); }},
        {"a metric too many", [](Font& f) { Tables(f).Hmtx()->InsertEntries(GlyphNumber(1), 1); }},
        {"a glyph too few", [](Font& f) { Tables(f).Glyf()->DeleteGlyph(GlyphNumber(2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownMessages diagnostics;
        Font font;
        ASSERT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
        std::vector<uint8_t> image;
        ASSERT_EQ(font.BuildFontFile(image).error(), "");
        c.edit(font);
        image = {1, 2, 3};
        EXPECT_EQ(font.BuildFontFile(image).error(), "The font's tables disagree on the number of glyphs.");
        EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_TRUE(diagnostics.messages.empty());
    }
}

// A glyph given longer instructions (pasted, say) than the font declares
// raises the declared maximum in the saved 'maxp' table.
TEST(FontSave, InstructionMaximumFollowsTheGlyphs) {
    const std::vector<uint8_t> bytes = MakeFont(SmallFontTables());
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    ASSERT_EQ(font.Maxp()->maxSizeOfInstructions, 0);
    Tables(font).Glyf()->GetGlyphArrays(GlyphNumber(2)).instructions.assign(7, 0xB0);
    std::vector<uint8_t> image;
    ASSERT_EQ(font.BuildFontFile(image).error(), "");
    Font saved;
    EXPECT_TRUE(diagnostics.messages.empty());
    ASSERT_TRUE(diagnostics.Shown(saved.LoadFromMemory(ByteView(image))));
    EXPECT_EQ(saved.Maxp()->maxSizeOfInstructions, 7);
    EXPECT_EQ(saved.DroppedInstructionGlyphs(), 1);
    EXPECT_EQ(diagnostics.messages.size(), 1u);
}

TEST(FontLoad, WrongDirectoryChecksumsDoNotMatter) {
    std::vector<uint8_t> bytes = MakeFont(SmallFontTables());
    for (size_t i = 0; i < 6; ++i) ByteWriter(bytes).PatchU32(12 + 16 * i + 4, 0xDEADBEEF);
    ShownMessages diagnostics;
    Font font;
    EXPECT_TRUE(diagnostics.Shown(font.LoadFromMemory(ByteView(bytes))));
    EXPECT_TRUE(diagnostics.messages.empty());
    EXPECT_EQ(font.GlyphCount(), 2);
}

TEST_F(FontFiles, FileShorterThanItsTablesGivesTheCorruptedMessage) {
    const std::string real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(real)) GTEST_SKIP() << real << " is not installed";
    // Large enough to be read into large pages of its own.
    std::vector<uint8_t> bytes = Read(real);
    ASSERT_GT(bytes.size(), kLargeBlockSize + 4096);
    bytes.resize(kLargeBlockSize + 4096);
    Write(Path("cut.ttf"), bytes);
    ShownMessages diagnostics;
    Font font;
    EXPECT_FALSE(diagnostics.Shown(font.LoadFromFile(Path("cut.ttf"))));
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0], kCorrupt + Path("cut.ttf"));
    EXPECT_TRUE(font.LoadedTables().empty());
}

// The same from files: a small font followed by 2000 MB of zeros (a sparse
// file) loads, 2000 MB of zeros are refused, and neither is read whole.
TEST_F(FontFiles, FileIsReadByItsTablesNotWhole) {
    constexpr uintmax_t k2000MB = uintmax_t{2000} << 20;
    const std::vector<uint8_t> small = MakeFont(SmallFontTables());
    Write(Path("padded.ttf"), small);
    Write(Path("zeros.ttf"), {});
    std::error_code ec;
    fs::resize_file(Path("padded.ttf"), small.size() + k2000MB, ec);
    if (!ec) fs::resize_file(Path("zeros.ttf"), k2000MB, ec);
    if (ec) GTEST_SKIP() << "no room for sparse files of 2000 MB: " << ec.message();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    Font padded, zeros;
    const Result<std::vector<std::string>> loaded = padded.LoadFromFile(Path("padded.ttf"));
    const Result<std::vector<std::string>> refused = zeros.LoadFromFile(Path("zeros.ttf"));
    getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE(loaded->empty());
    EXPECT_EQ(padded.GlyphCount(), 2);
    EXPECT_EQ(refused.error(), kCorrupt + Path("zeros.ttf"));
    // ru_maxrss is in kilobytes: the peak grew by less than 100 MB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100L * 1024);
}

// Should a load wait for a pipe's writer, this one comes after a few seconds
// and opens the pipe once, so that the test fails instead of hanging.
class PipeWriterWatchdog {
public:
    explicit PipeWriterWatchdog(std::string pipe) : pipe_(std::move(pipe)), thread_([this] { Watch(); }) {}
    ~PipeWriterWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // The loader waited for a writer (and got this one).
    bool Came() const { return came_; }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
        // Succeeds only when someone has the pipe open for reading.
        const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        came_ = true;
        ::close(fd);
    }

    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> came_ = false;
    std::thread thread_;
};

// A file that cannot be opened or read is not called corrupted: the message
// gives the system's reason, and nothing waits for a pipe's writer.
TEST_F(FontFiles, FileThatCannotBeReadSaysWhy) {
    const std::vector<uint8_t> fontBytes = MakeFont(SmallFontTables());
    fs::create_directory(Path("folder.ttf"));
    Write(Path("locked.ttf"), fontBytes);
    ASSERT_EQ(::chmod(Path("locked.ttf").c_str(), 0), 0);
    ASSERT_EQ(::mkfifo(Path("pipe.ttf").c_str(), 0600), 0);
    PermissionBitsCount bitsCount;
    if (!bitsCount.problem().empty()) GTEST_SKIP() << bitsCount.problem();
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {{Path("none.ttf"), std::strerror(ENOENT)},
                 {Path("folder.ttf"), std::strerror(EISDIR)},
                 {Path("locked.ttf"), std::strerror(EACCES)},
                 {Path("pipe.ttf"), "not a regular file"},
                 {"/dev/zero", "not a regular file"}};
    for (const auto& c : cases) {
        ShownMessages diagnostics;
        Font font;
        const PipeWriterWatchdog watchdog(c.file);
        EXPECT_FALSE(diagnostics.Shown(font.LoadFromFile(c.file))) << c.file;
        EXPECT_FALSE(watchdog.Came()) << c.file << ": the load waited for the pipe's writer";
        EXPECT_EQ(diagnostics.messages, std::vector<std::string>{"Could not open file: " + c.file + "\n" + c.reason});
        EXPECT_TRUE(font.LoadedTables().empty()) << c.file;
    }
}

TEST_F(FontFiles, SaveWritesAValidFileWithExtraTablesDropped) {
    auto tables = SmallFontTables();
    tables.insert(tables.begin(), {"cvt ", {0, 1, 0, 2}});
    tables.push_back({"kern", {0, 0, 0, 0}});
    Write(Path("in.ttf"), MakeFont(tables));
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(Path("in.ttf"))));
    EXPECT_EQ(diagnostics.messages, (std::vector<std::string>{"These parts of " + Path("in.ttf") +
                                                              " are not kept when the font is saved:\n"
                                                              "The 'cvt ' table\nThe 'kern' table"}));
    diagnostics.messages.clear();
    ASSERT_TRUE(diagnostics.Shown(font.SaveToFile(Path("out.ttf"))));
    EXPECT_TRUE(diagnostics.messages.empty());

    const std::vector<uint8_t> out = Read(Path("out.ttf"));
    const ByteView v(out);
    ASSERT_EQ(v.U16(4), 6);  // glyf head hhea hmtx loca maxp
    EXPECT_EQ(v.U16(6), 64);
    EXPECT_EQ(v.U16(8), 2);
    EXPECT_EQ(v.U16(10), 32);
    const char* order[] = {"glyf", "head", "hhea", "hmtx", "loca", "maxp"};
    uint32_t previousEnd = 12 + 16 * 6;
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 12 + 16 * i), 4), order[i]);
        const uint32_t offset = v.U32(12 + 16 * i + 8), length = v.U32(12 + 16 * i + 12);
        EXPECT_EQ(offset % 4, 0u);
        EXPECT_EQ(offset, previousEnd);
        for (uint32_t p = offset + length; p < ((offset + length + 3) & ~3u); ++p)
            EXPECT_EQ(out[p], 0) << "padding of " << order[i];
        previousEnd = (offset + length + 3) & ~3u;
    }
    EXPECT_EQ(previousEnd, out.size());
    // The whole file sums to the magic value.
    EXPECT_EQ(FontFile::CalcTableChecksum(out.data(), out.size()), 0xB1B0AFBAu);
    // 'head' says long 'loca', which has numGlyphs + 1 long offsets.
    EXPECT_EQ(v.S16(v.U32(12 + 16 * 1 + 8) + 50), 1);
    EXPECT_EQ(v.U32(12 + 16 * 4 + 12), 4u * 3);
}

// The table count after a load is the number of tables the font keeps, the
// number a save writes: the file's own count less the tables left out.
TEST_F(FontFiles, TableCountIsTheKeptTablesAfterALoadAndASave) {
    auto tables = SmallFontTables();
    tables.insert(tables.begin(), {"cvt ", {0, 1, 0, 2}});
    tables.push_back({"kern", {0, 0, 0, 0}});
    Write(Path("small.ttf"), MakeFont(tables));
    struct Case {
        std::string file;
        uint16_t tablesInFile;  // the file's numTables (fontTools agrees)
        uint16_t kept;
    };
    const Case cases[] = {
        {Path("small.ttf"), 8, 6},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, 10},
        {"/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf", 18, 10},
    };
    for (const Case& c : cases) {
        if (!fs::exists(c.file)) continue;
        ShownMessages diagnostics;
        Font font;
        ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(c.file))) << c.file;
        EXPECT_EQ(ByteView(Read(c.file)).U16(4), c.tablesInFile) << c.file;
        EXPECT_EQ(font.TableCount(), c.kept) << c.file;
        EXPECT_EQ(font.TableCount() + font.DroppedTables().size(), c.tablesInFile) << c.file;
        std::vector<uint8_t> image;
        ASSERT_TRUE(diagnostics.Shown(font.BuildFontFile(image))) << c.file;
        EXPECT_EQ(ByteView(image).U16(4), c.kept) << c.file;
        EXPECT_EQ(font.TableCount(), c.kept) << c.file;
    }
}

TEST_F(FontFiles, FailedSaveLeavesTheOldFile) {
    Write(Path("in.ttf"), MakeFont(SmallFontTables()));
    Write(Path("old.ttf"), {1, 2, 3});
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(Path("in.ttf"))));
    Tables(font).Set(std::unique_ptr<MaxpTable>());  // a required table is gone
    EXPECT_FALSE(diagnostics.Shown(font.SaveToFile(Path("old.ttf"))));
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0].rfind("Could not save file: " + Path("old.ttf") + "\n", 0), 0u);
    EXPECT_EQ(Read(Path("old.ttf")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2);  // no temporary left
}

TEST_F(FontFiles, WriteThatFailsAfterTheFontIsBuiltLeavesTheOldFile) {
    const std::string real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(real)) GTEST_SKIP() << real << " is not installed";
    Write(Path("old.ttf"), {1, 2, 3});
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(real)));
    diagnostics.messages.clear();
    // The font is ten times the limit: the disk is full halfway.
    ASSERT_NO_FATAL_FAILURE(ExpectFullDiskSaveKeepsTheOldFile(font, diagnostics, 64 * 1024));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);  // no temporary left

    // The same font saves whole once the disk has room again.
    ASSERT_TRUE(diagnostics.Shown(font.SaveToFile(Path("old.ttf"))));
    EXPECT_GT(Read(Path("old.ttf")).size(), 64u * 1024);
}

// A font of several megabytes goes to the file in pieces as it is built:
// the file holds exactly the bytes built in memory, and a write that fails
// after some pieces have gone leaves the old file and no temporary file.
TEST_F(FontFiles, LargeFontIsWrittenAsItIsBuilt) {
    // Tables larger than a piece of the file ('loca' and 'hmtx' of HanaMinA
    // among them) are handed to the file straight from the table.
    for (const std::string real :
         {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf"}) {
        SCOPED_TRACE(real);
        if (!fs::exists(real)) {
            std::printf("%s is not installed; skipped\n", real.c_str());
            continue;
        }
        ShownMessages diagnostics;
        Font font;
        ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(real)));
        diagnostics.messages.clear();
        ASSERT_TRUE(diagnostics.Shown(font.SaveToFile(Path("out.ttf"))));
        std::vector<uint8_t> built;
        ASSERT_EQ(font.BuildFontFile(built).error(), "");
        std::vector<uint8_t> written = Read(Path("out.ttf"));
        ASSERT_GT(written.size(), 1u << 20);  // more than one piece
        ASSERT_EQ(written.size(), built.size());
        EXPECT_EQ(FontFile::CalcTableChecksum(written.data(), written.size()), 0xB1B0AFBAu);
        // The two may be a second apart: the modified date, the head table's
        // checksum and the checksum adjustment that cover it aside, they are
        // the same.
        const ByteView v(built);
        size_t head = 0, headEntry = 0;
        for (size_t i = 0; i < v.U16(4); ++i)
            if (std::memcmp(built.data() + 12 + 16 * i, "head", 4) == 0) {
                headEntry = 12 + 16 * i;
                head = v.U32(headEntry + 8);
            }
        ASSERT_GT(head, 0u);
        for (std::vector<uint8_t>* bytes : {&built, &written}) {
            std::fill_n(bytes->begin() + ptrdiff_t(headEntry + 4), 4, 0);  // the head table's checksum
            std::fill_n(bytes->begin() + ptrdiff_t(head + 8), 4, 0);       // checkSumAdjustment
            std::fill_n(bytes->begin() + ptrdiff_t(head + 28), 8, 0);      // modified
        }
        EXPECT_TRUE(written == built);

        Write(Path("old.ttf"), {1, 2, 3});
        // The limit lies past the first piece, short of the whole font.
        ASSERT_NO_FATAL_FAILURE(ExpectFullDiskSaveKeepsTheOldFile(font, diagnostics, 1200 * 1024));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2);  // no temporary left
        fs::remove(Path("out.ttf"));
        fs::remove(Path("old.ttf"));
    }
}

TEST_F(FontFiles, SaveIntoAMissingFolderReportsTheSystemText) {
    Write(Path("in.ttf"), MakeFont(SmallFontTables()));
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(Path("in.ttf"))));
    EXPECT_FALSE(diagnostics.Shown(font.SaveToFile(Path("missing/out.ttf"))));
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_NE(diagnostics.messages[0].find("No such file or directory"), std::string::npos);
}

}  // namespace

}  // namespace zel
