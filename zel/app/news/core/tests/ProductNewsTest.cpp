/*
 * Unit tests for the news-file reader, the button rules, the date conversion, the save-name and
 * address checks and the proxy rules. NewsBytes builds a news file in memory: a zeroed header and
 * block header, with setters that write little-endian fields at the offsets ReadNewsFile reads.
 * Block appends data right after the block header. Most tests run tables of cases, each with a
 * label that is printed when it fails.
 */
#include "zel/app/news/core/ProductNews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zel {

namespace {

// A news file: the header, then one block header and its data.
struct NewsBytes {
    // The buffer starts at 656 bytes, so the header and a complete block header exist before any
    // data is appended.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kNewsHeaderSize + kNewsBlockHeaderSize, 0);

    NewsBytes() {
        Int32(0, 0);
        // The expiry date lies after the default now of 45000.0 used by Read, so built files are
        // not expired unless a test changes one of the two.
        Double(92, 50000.0);  // 2036
    }
    NewsBytes& Int32(std::size_t at, int32_t v) {
        // The low byte is written first, matching the S32LE reads. Casting to uint32_t first keeps
        // the shifts defined for negative values.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        return *this;
    }
    NewsBytes& Double(std::size_t at, double d) {
        std::memcpy(&bytes[at], &d, 8);  // the machines this runs on are little-endian
        return *this;
    }
    NewsBytes& String(std::size_t at, const std::string& s, int lengthByte = -1) {
        // lengthByte lets a test write a length byte that disagrees with the text, to check that
        // FieldString cuts it to the field.
        bytes[at] = static_cast<uint8_t>(lengthByte < 0 ? s.size() : lengthByte);
        std::memcpy(&bytes[at + 1], s.data(), s.size());
        return *this;
    }
    // A rich-text block whose data follows its header.
    NewsBytes& Block(const std::string& data, uint8_t kind = kNewsRichTextBlock) {
        // Kind, length and offset go at bytes 4, 8 and 12 of the block header, the places
        // ReadNewsFile checks.
        bytes[kNewsHeaderSize + 4] = kind;
        Int32(kNewsHeaderSize + 8, static_cast<int32_t>(data.size()));
        // An offset of 24 puts the data right after the 24-byte block header, which is where the
        // bytes appended below land.
        Int32(kNewsHeaderSize + 12, static_cast<int32_t>(kNewsBlockHeaderSize));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    NewsFile Read(double now = 45000.0) const { return ReadNewsFile(bytes.data(), bytes.size(), now); }
};

TEST(ProductNews, ReadsTheHeaderAndTheFirstBlock) {
    NewsBytes b;
    b.Int32(52, 2).Int32(56, 5).String(60, "beta");
    b.String(383, "http://www.glyphora.example/").String(464, "glyphora-2.5.tar.gz");
    b.String(545, "http://www.glyphora.example/get/glyphora-2.5.tar.gz");
    b.Block("{\\rtf1 news}");
    // The declared size is written last so that it equals the finished file's length and passes
    // the size check.
    b.Int32(0, static_cast<int32_t>(b.bytes.size()));
    const NewsFile f = b.Read();
    ASSERT_TRUE(f.header);
    EXPECT_EQ(f.header->majorVersion, 2);
    EXPECT_EQ(f.header->minorVersion, 5);
    EXPECT_EQ(f.header->versionSuffix, "beta");
    EXPECT_EQ(f.header->webAddress, "http://www.glyphora.example/");
    EXPECT_EQ(f.header->downloadFileName, "glyphora-2.5.tar.gz");
    EXPECT_EQ(f.header->downloadAddress, "http://www.glyphora.example/get/glyphora-2.5.tar.gz");
    EXPECT_FALSE(f.expired);
    EXPECT_EQ(f.text, "{\\rtf1 news}");
}

// What the block header and the file's own size let through.
TEST(ProductNews, TextOnlyWhenTheBlockLiesInsideTheFile) {
    // 661 bytes: 632 of header, 24 of block header and 5 of data.
    const std::size_t size = kNewsHeaderSize + kNewsBlockHeaderSize + 5;  // data "hello"
    // In "offset 0", the text is the block header itself: bytes 0..3 are zero and byte 4 is kind
    // 2, hence the 5 expected bytes. "data at the very end" uses offset 28, which is the fifth
    // data byte, 'o'. The INT32_MAX cases check the 64-bit sum.
    const struct {
        const char* what;
        int32_t fileSize;
        uint8_t kind;
        int32_t length;
        int32_t offset;
        std::optional<std::string> text;
    } cases[] = {
        {"the whole block", 0, 2, 5, 24, "hello"},
        {"file size equal to the size", static_cast<int32_t>(size), 2, 5, 24, "hello"},
        {"file size above the size", static_cast<int32_t>(size) + 1, 2, 5, 24, std::nullopt},
        {"negative file size", -7, 2, 5, 24, "hello"},
        {"wrong kind", 0, 1, 5, 24, std::nullopt},
        {"kind 0", 0, 0, 5, 24, std::nullopt},
        {"empty data", 0, 2, 0, 24, ""},
        {"offset -1", 0, 2, 5, -1, std::nullopt},
        {"length -1", 0, 2, -1, 24, std::nullopt},
        {"one byte past the end", 0, 2, 6, 24, std::nullopt},
        {"offset past the end", 0, 2, 0, 30, std::nullopt},
        {"data at the very end", 0, 2, 1, 28, "o"},
        {"length 2^31-1", 0, 2, INT32_MAX, 24, std::nullopt},
        {"offset 2^31-1", 0, 2, 5, INT32_MAX, std::nullopt},
        {"sum past 2^31", 0, 2, INT32_MAX, INT32_MAX, std::nullopt},
        {"sum past 2^32", 0, 2, INT32_MAX - 200, INT32_MAX - 300, std::nullopt},
        {"offset 0: the block header itself", 0, 2, 5, 0, std::string("\0\0\0\0\2", 5)},
        {"most negative offset", 0, 2, 5, INT32_MIN, std::nullopt},
    };
    for (const auto& c : cases) {
        NewsBytes b;
        b.Block("hello", c.kind);
        // The fields are overwritten after Block, so each case sets its own file size, length and
        // offset.
        b.Int32(0, c.fileSize).Int32(kNewsHeaderSize + 8, c.length).Int32(kNewsHeaderSize + 12, c.offset);
        // Overwriting fields must not change the length, so every case reads the same 661 bytes.
        ASSERT_EQ(b.bytes.size(), size);
        const NewsFile f = b.Read();
        // Every case keeps the header; the checks that fail drop only the text.
        EXPECT_TRUE(f.header) << c.what;
        EXPECT_EQ(f.text, c.text) << c.what;
    }
}

TEST(ProductNews, ShortFilesHaveNoHeader) {
    // 0, 1 and 631 bytes all fall short of the 632-byte header.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kNewsHeaderSize - 1}) {
        NewsBytes b;
        b.bytes.resize(size);
        const NewsFile f = b.Read();
        EXPECT_FALSE(f.header) << size;
        EXPECT_FALSE(f.text) << size;
        EXPECT_FALSE(f.expired) << size;
    }
    EXPECT_FALSE(ReadNewsFile(nullptr, 0, 0).header);
    // A header without a block header: the header, no text.
    NewsBytes b;
    // One byte short of the block header: the kind byte is present and says rich text, yet no text
    // is read because the block header is incomplete.
    b.bytes.resize(kNewsHeaderSize + kNewsBlockHeaderSize - 1);
    b.bytes[kNewsHeaderSize + 4] = kNewsRichTextBlock;
    const NewsFile f = b.Read();
    EXPECT_TRUE(f.header);
    EXPECT_FALSE(f.text);
}

TEST(ProductNews, ExpiresAfterItsDate) {
    // One millisecond is about 1.16e-8 days, far above the spacing of doubles near 46,000 days
    // (about 7e-12). The cases a millisecond on either side of the expiry therefore stay distinct.
    const double expiry = NewsDateTime(2026, 12, 14, 12, 0, 0, 0);
    const struct {
        double now;
        bool expired;
    } cases[] = {
        {NewsDateTime(2026, 12, 14, 11, 59, 59, 999), false},
        {expiry, false},  // later than the date, not at it
        {NewsDateTime(2026, 12, 14, 12, 0, 0, 1), true},
        {NewsDateTime(2027, 1, 1, 0, 0, 0, 0), true},
    };
    for (const auto& c : cases) {
        NewsBytes b;
        b.Double(92, expiry).Block("text");
        const NewsFile f = b.Read(c.now);
        EXPECT_EQ(f.expired, c.expired) << c.now;
        // An expired file gets no text, so text is present exactly when the file is not expired.
        EXPECT_EQ(f.text.has_value(), !c.expired) << c.now;
        EXPECT_TRUE(f.header);  // the buttons still follow the header
    }
    // The day count the dates are stored in.
    EXPECT_EQ(NewsDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
    // 18 hours is exactly 0.75 days, which a double holds without rounding, so exact equality is
    // sound here.
    EXPECT_EQ(NewsDateTime(1900, 1, 1, 18, 0, 0, 0), 2.75);
    EXPECT_EQ(NewsDateTime(2000, 1, 1, 0, 0, 0, 0), 36526.0);
    // Dates before 1899-12-30 count as negative days.
    EXPECT_EQ(NewsDateTime(1899, 12, 29, 0, 0, 0, 0), -1.0);
}

TEST(ProductNews, StringsStayInsideTheirFields) {
    NewsBytes b;
    // Length bytes of 255 over fields of 32, 81, 81 and 87 bytes.
    b.String(60, std::string(31, 's'), 255);
    b.String(383, std::string(80, 'w'), 255);
    b.String(464, std::string(80, 'n'), 255);
    b.String(545, std::string(86, 'a'), 255);
    // Byte 92 is the first byte after the 32-byte suffix field at 60, so finding no 'X' in the
    // suffix shows the cut holds. The same byte is the expiry date's low byte, and the now of -1e9
    // keeps whatever date it makes from counting as expired.
    b.bytes[92] = 'X';  // the byte after the suffix's field
    const NewsFile f = b.Read(-1e9);
    ASSERT_TRUE(f.header);
    EXPECT_EQ(f.header->versionSuffix, std::string(31, 's'));
    EXPECT_EQ(f.header->webAddress, std::string(80, 'w'));
    EXPECT_EQ(f.header->downloadFileName, std::string(80, 'n'));
    EXPECT_EQ(f.header->downloadAddress, std::string(86, 'a'));
    // Windows-1252 text becomes UTF-8.
    NewsBytes c;
    // The two bytes are Windows-1252, and the expected result is their UTF-8 form: two bytes for
    // the first and three for the second.
    c.String(60, "\xe9\x80");
    EXPECT_EQ(c.Read().header->versionSuffix, "\xc3\xa9\xe2\x82\xac");
}

TEST(ProductNews, ButtonsAndTheDownloadHint) {
    // NewsHeader is built in member order: size, major, minor, suffix, expiry, web address,
    // download file name, download address. A download address always gives the version hint, and
    // negative numbers print with their sign, as in "-3.-1".
    const struct {
        const char* what;
        std::optional<NewsHeader> header;
        bool website, download;
        std::string hint;
    } cases[] = {
        {"no header", std::nullopt, false, false, "Get latest information about The Glyphora"},
        {"no announcement", NewsHeader{0, 3, 1, "", 0, "http://w.example/", "", ""}, true, false,
         "Get latest information about The Glyphora"},
        {"negative size", NewsHeader{-1, 3, 1, "", 0, "", "", ""}, false, false,
         "Get latest information about The Glyphora"},
        {"latest", NewsHeader{700, 3, 1, "", 0, "", "", ""}, false, false, "This is the latest version."},
        {"download", NewsHeader{700, 3, 1, "b2", 0, "", "g.tgz", "http://d.example/g.tgz"}, false, true,
         "Download Glyphora version 3.1b2."},
        {"negative numbers", NewsHeader{0, -3, -1, "", 0, "x", "", "y"}, true, true,
         "Download Glyphora version -3.-1."},
    };
    for (const auto& c : cases) {
        const NewsButtons b = NewsButtonsFor(c.header);
        EXPECT_EQ(b.website, c.website) << c.what;
        EXPECT_EQ(b.download, c.download) << c.what;
        EXPECT_EQ(b.downloadHint, c.hint) << c.what;
    }
}

TEST(ProductNews, SaveNameIsTheBareLastComponent) {
    // Traversal and absolute paths keep only their last component. A blank is allowed, since only
    // control bytes are refused, and the news file's own name is refused even behind a directory.
    const struct {
        std::string server;
        std::optional<std::string> name;
    } cases[] = {
        {"glyphora-2.5.tar.gz", "glyphora-2.5.tar.gz"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Windows\\setup.exe", "setup.exe"},
        {"a/b\\c", "c"},
        {"with blank.zip", "with blank.zip"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"dir/..", std::nullopt},
        {"dir/", std::nullopt},
        {"dir\\", std::nullopt},
        {"zelnewversion.dat", std::nullopt},
        {"x/zelnewversion.dat", std::nullopt},
        {"line\nbreak", std::nullopt},
        {std::string("nul\0x", 5), std::nullopt},
        {"del\x7f", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DownloadSaveName(c.server), c.name) << c.server;
}

TEST(ProductNews, OnlyWebAddressesAreFetched) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"http://www.glyphora.example/cgi-bin/productinfo.cgi?glyphora", true},
        {"https://www.glyphora.example/g.tgz", true},
        {"HTTP://HOST/", true},
        {"http://127.0.0.1:8080", true},
        {"http://user@host/x", true},
        {"http://[::1]:80/", true},
        {"file:///etc/passwd", false},
        {"ftp://host/x", false},
        {"data:text/plain,x", false},
        {"javascript:alert(1)", false},
        {"http:/host", false},
        {"http://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://[]/", false},
        {"http://host/a b", false},
        {"http://host/\x01", false},
        {" http://host/", false},
        {"//host/x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTransferAddress(c.address), c.ok) << c.address;

    // Redirects 1 through kMaxRedirects pass, while 0 and kMaxRedirects + 1 fail, and a non-web
    // target fails even on the first redirect.
    for (int n = 1; n <= kMaxRedirects; ++n) EXPECT_TRUE(MayFollowRedirect(n, "http://host/next")) << n;
    EXPECT_FALSE(MayFollowRedirect(kMaxRedirects + 1, "http://host/next"));
    EXPECT_FALSE(MayFollowRedirect(0, "http://host/next"));
    EXPECT_FALSE(MayFollowRedirect(1, "file:///etc/passwd"));
}

TEST(ProductNews, ProxyPortAndUse) {
    for (const int64_t port : {int64_t{1}, int64_t{80}, int64_t{65535}}) EXPECT_TRUE(IsValidProxyPort(port)) << port;
    // 4294967376 is 2^32 + 80, which would wrap to 80 if cut to 32 bits; because IsValidProxyPort
    // takes int64_t, it refuses it.
    for (const int64_t port : {int64_t{0}, int64_t{-1}, int64_t{65536}, int64_t{99999}, int64_t{4294967376}})
        EXPECT_FALSE(IsValidProxyPort(port)) << port;
    for (const char* use : {"Yes", "YES", "yes", "yEs"}) EXPECT_TRUE(ProxyChosen(use)) << use;
    // Only the exact word "yes" in any case counts, so a trailing blank, "Y", "true" and "1" are
    // all refused.
    for (const char* use : {"No", "", "Y", "true", "1", "Yes "}) EXPECT_FALSE(ProxyChosen(use)) << use;
}

}  // namespace

}  // namespace zel
