/*
 * Tests the window-level rules in WindowRules. These cover the recent-file list, the fixed-size
 * hand-over frame that passes a path, comma-separated integer parsing and the saved window
 * position built on it, and proxy addresses. They also cover the insert-glyphs count, grid dialog
 * values, kilobyte text, launchable and scheme-less web addresses, free-area and cascade placement
 * of new windows, and the summing-up of long messages. Each test calls the functions with literal
 * input and compares literal results, so the expected values here fix the rules.
 */
#include "zel/app/core/WindowRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zel {

// The list keeps at most ten entries, newest first, and moves a re-added path to the front instead
// of keeping it twice. Adding /f0 to /f11 leaves /f11 down to /f2; /f0 and /f1 fall off.
TEST(WindowRules, RecentFiles) {
    RecentFiles r;
    for (int i = 0; i < 12; ++i) r.Add("/f" + std::to_string(i));
    ASSERT_EQ(r.Entries().size(), 10u);
    EXPECT_EQ(r.Entries().front(), "/f11");
    EXPECT_EQ(r.Entries().back(), "/f2");
    r.Add("/f5");
    EXPECT_EQ(r.Entries().front(), "/f5");
    EXPECT_EQ(r.Entries().size(), 10u);
    r.Add("/F5");  // other letter case is another file
    EXPECT_EQ(r.Entries()[0], "/F5");
    EXPECT_EQ(r.Entries()[1], "/f5");
    r.Remove("/f5");
    EXPECT_EQ(std::count(r.Entries().begin(), r.Entries().end(), "/f5"), 0);
    // Assign also holds to ten entries, even when all fifteen are the same string.
    r.Assign(std::vector<std::string>(15, "x"));
    EXPECT_EQ(r.Entries().size(), 10u);
}

TEST(WindowRules, HandOverFrameRoundTrip) {
    // An empty path, one with a space, and one of 255 bytes, the longest the frame carries.
    for (const std::string& path : {std::string(), std::string("/tmp/a b/f.ttf"), std::string(255, 'p')}) {
        const auto frame = EncodeHandOverFrame(path);
        ASSERT_TRUE(frame) << path.size();
        // Every accepted frame has the same length, whatever the path's length.
        ASSERT_EQ(frame->size(), HandOverFrameSize);
        const HandOver h = DecodeHandOverFrame(frame->data(), frame->size());
        EXPECT_EQ(h.result, HandOverResult::Path);
        EXPECT_EQ(h.path, path);
    }
    EXPECT_FALSE(EncodeHandOverFrame(std::string(256, 'p')));  // refused, not cut
    // A path holding a NUL byte is refused as well, just as the decoder rejects a NUL inside the
    // path.
    EXPECT_FALSE(EncodeHandOverFrame(std::string("a\0b", 3)));
}

TEST(WindowRules, HandOverRejectsBadFrames) {
    const std::vector<uint8_t> good = *EncodeHandOverFrame("/x/f.ttf");
    // Copies the good frame with one byte replaced, so each case differs from a valid frame in a
    // single place.
    auto with = [&](std::size_t at, uint8_t v) {
        auto f = good;
        f[at] = v;
        return f;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"long",
         [&] {
             auto f = good;
             f.push_back(0);
             return f;
         }()},
        {"other dwData", with(0, 0x22)},
        {"cbData not 256", with(5, 0)},
        {"NUL in the path", with(10, 0)},
        {"empty", {}},
    };
    // Any length other than HandOverFrameSize, zero included, and each single changed byte must
    // reject the whole frame rather than give a partial path.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHandOverFrame(c.frame.data(), c.frame.size()).result, HandOverResult::Rejected) << c.what;
}

// Each call takes one integer and its comma off the front. On text that doesn't start with an
// integer it returns nothing and leaves the text untouched. So "1,-20,x,4" yields 1, then -20,
// then stops at x with "x,4" left. After "7" the text is empty, so the next call can't return 7
// again.
TEST(WindowRules, NextCommaIntegerTakesEachNumberOnce) {
    std::string text = "1,-20,x,4";
    EXPECT_EQ(NextCommaInteger(text), 1);
    EXPECT_EQ(NextCommaInteger(text), -20);
    EXPECT_EQ(NextCommaInteger(text), std::nullopt);
    EXPECT_EQ(text, "x,4");
    text = "7";
    EXPECT_EQ(NextCommaInteger(text), 7);
    EXPECT_EQ(NextCommaInteger(text), std::nullopt);  // not the last number again
    text = ",5";
    EXPECT_EQ(NextCommaInteger(text), std::nullopt);
    EXPECT_EQ(text, ",5");
}

TEST(WindowRules, WindowPositions) {
    // The flags come first, visible then maximized, then the restored rectangle. A maximized
    // window written with the last argument true is just "1,1". With that argument false, the
    // maximized flag goes out as 0 and the rectangle is written.
    EXPECT_EQ(FormatWindowPosition(true, true, 1, 2, 3, 4, true), "1,1");
    EXPECT_EQ(FormatWindowPosition(false, true, 10, 20, 300, 200, false), "0,0,10,20,300,200");
    EXPECT_EQ(FormatWindowPosition(true, false, -5, 20, 300, 200, true), "1,0,-5,20,300,200");

    auto p = ParseWindowPosition("0,0,10,20,300,200", true);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->visible);
    EXPECT_FALSE(p->maximized);
    EXPECT_EQ(p->left, 10);
    EXPECT_EQ(p->top, 20);
    EXPECT_EQ(p->width, 300);
    EXPECT_EQ(p->height, 200);

    p = ParseWindowPosition("1,1", true);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->maximized);

    // Not honoured: nothing after the flag, so no size is invented.
    p = ParseWindowPosition("1,1", false);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->maximized);
    EXPECT_FALSE(p->left);

    // A width and height of 1 are raised to MinRestoredWidth and MinRestoredHeight.
    p = ParseWindowPosition("1,0,5,6,1,1", true);  // clamped to a usable size
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, MinRestoredWidth);
    EXPECT_EQ(p->height, MinRestoredHeight);

    // Parsing stops at the first field that is not a number. Left is kept, top and everything
    // after stay unset, and a result is still returned.
    p = ParseWindowPosition("1,0,5,oops,300,200", true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 5);
    EXPECT_FALSE(p->top);
    EXPECT_FALSE(p->width);

    // Only text with no leading number gives no result at all.
    EXPECT_FALSE(ParseWindowPosition("", true));
    EXPECT_FALSE(ParseWindowPosition("garbage", true));
}

TEST(WindowRules, ProxyAddress) {
    struct Case {
        const char* address;
        const char* host;
        int port;
        const char* use;
    } cases[] = {
        {"http://hostB:8080/", "hostB", 8080, "Yes"},
        {"hostB", "hostB", 80, "Yes"},
        {"http://user:pw@hostC:3128", "hostC", 3128, "Yes"},
        {"hostB:abc", "hostB", 80, "Yes"},
        {"", "", 80, "No"},
    };
    // A missing port, or one that is not a number, gives 80. A scheme, a user name with password
    // and a trailing slash are dropped. An empty address turns the proxy off, with use set to
    // "No".
    for (const Case& c : cases) {
        const ProxySettings s = ParseProxyAddress(c.address);
        EXPECT_EQ(s.host, c.host) << c.address;
        EXPECT_EQ(s.port, c.port) << c.address;
        EXPECT_EQ(s.use, c.use) << c.address;
    }
}

TEST(WindowRules, InsertCount) {
    const struct {
        const char* text;
        int32_t count;
    } good[] = {{"1", 1}, {"10000", 10000}, {" 25 ", 25}};
    // Accepted counts run from 1 to 10000, and surrounding spaces are allowed.
    for (const auto& c : good) {
        const Result<int32_t> parsed = ParseInsertCount(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.count) << c.text;
    }
    // Zero, out-of-range, negative, non-numeric, empty, beyond 32 bits and fractional text all
    // give the same error message.
    for (const char* bad : {"0", "10001", "-3", "abc", "", "99999999999", "1.5"}) {
        const Result<int32_t> parsed = ParseInsertCount(bad);
        EXPECT_FALSE(parsed) << bad;
        EXPECT_EQ(parsed.error(), "Please enter a number of glyphs from 1 to 10000.") << bad;
    }
    // Leaving the edit box: a number is brought into 1..10000, anything else
    // (also a number beyond the up-down's 16-bit range) gives back the count
    // remembered on entering.
    const struct {
        const char* text;
        int32_t shown;
    } leaving[] = {{"0", 1},      {"-5", 1},  {"20000", 10000}, {"32767", 10000}, {"32768", 7},
                   {"-32769", 7}, {"abc", 7}, {"", 7},          {" 25 ", 25},     {"10000", 10000}};
    // Example: with 7 remembered, "20000" is clamped to 10000, but "32768" is past the 16-bit
    // range and gives back 7.
    for (const auto& c : leaving) EXPECT_EQ(LeaveInsertCountField(c.text, 7), c.shown) << c.text;
    // 65000 existing glyphs plus 535 reach 65535 exactly and pass; 536 more would make 65536.
    EXPECT_TRUE(CheckInsertTotal(65000, 535, 1));
    EXPECT_EQ(CheckInsertTotal(65000, 536, 1).error(),
              "Inserting 536 glyphs would give the font more than 65535 glyphs.");
    // At each of seven places.
    EXPECT_EQ(CheckInsertTotal(100, 10000, 7).error(),
              "Inserting 70000 glyphs would give the font more than 65535 glyphs.");
}

TEST(WindowRules, GridDialogValues) {
    struct Case {
        int distance, slider;
    } cases[] = {{1, 0}, {2, 1}, {5, 2}, {10, 3}, {7, 3}};
    // Distances 1, 2, 5 and 10 map to slider steps 0 to 3; 7, between 5 and 10, gets step 3.
    for (const Case& c : cases) EXPECT_EQ(GridSliderForDistance(c.distance), c.slider) << c.distance;
    // A hidden grid comes back as the negated distance, here -10 for step 3; a shown grid comes
    // back as the plain distance.
    EXPECT_EQ(GridSettingFromDialog(3, false), -10);
    EXPECT_EQ(GridSettingFromDialog(0, true), 1);
    EXPECT_EQ(GridSettingFromDialog(2, true), 5);
}

TEST(WindowRules, KilobytesAndAddresses) {
    // Bytes are divided by 1024 and rounded down, then grouped by threes with the given separator.
    // So 67108864 bytes is 65,536 KB and 1023 bytes is 0 KB.
    EXPECT_EQ(FormatKilobytes(67108864, ','), "65,536 KB");
    EXPECT_EQ(FormatKilobytes(1023, ','), "0 KB");
    EXPECT_EQ(FormatKilobytes(uint64_t{16} << 30, '.'), "16.777.216 KB");
    // The scheme test ignores letter case; file addresses and plain paths are not launchable.
    EXPECT_TRUE(IsLaunchableAddress("https://example.org"));
    EXPECT_TRUE(IsLaunchableAddress("MAILTO:a@b"));
    EXPECT_FALSE(IsLaunchableAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsLaunchableAddress("/usr/bin/xterm"));
}

TEST(WindowRules, LargestFreeRectAroundTheWindows) {
    struct Case {
        const char* what;
        std::vector<AreaRect> taken;
        AreaRect expected;
    };
    // The area is 1000 x 640, and taken rectangles are clipped to it. Among equal candidates the
    // first found wins: a 400 x 240 window at 300,200 leaves 1000 x 200 strips above and below,
    // and the one above is chosen. An empty AreaRect means there is no room.
    const Case cases[] = {
        {"nothing taken", {}, {0, 0, 1000, 640}},
        {"a font window at the top left", {{0, 0, 540, 420}}, {540, 0, 460, 640}},
        {"a wide one leaves the strip below", {{0, 0, 900, 300}}, {0, 300, 1000, 340}},
        {"one in the middle: the first of two equal strips", {{300, 200, 400, 240}}, {0, 0, 1000, 200}},
        {"two side by side", {{0, 0, 400, 600}, {600, 0, 400, 300}}, {400, 300, 600, 340}},
        {"reaching past the area counts inside it", {{-50, -50, 650, 2000}}, {600, 0, 400, 640}},
        {"everything taken", {{0, 0, 1000, 640}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(LargestFreeRect(1000, 640, c.taken), c.expected) << c.what;
    // A zero-width area has no free rectangle.
    EXPECT_EQ(LargestFreeRect(0, 640, {}), AreaRect{});
}

TEST(WindowRules, NewEditorsUseTheFreePartOfTheArea) {
    // A font window of 8 x 5 cells at the top left of a 1000 x 640 area; an
    // editor's usual frame is 506 x 308.
    const std::vector<AreaRect> font = {{0, 0, 540, 420}};
    struct Case {
        const char* what;
        int32_t n;
        std::vector<AreaRect> fontWindows;
        AreaRect expected;
    };
    // The arguments are the editor's index, the cascade step, the usual editor size, the area and
    // the font windows. The first editor takes the 460 x 640 free part beside the font window. The
    // next moves in by one step and shrinks by it, to 440 x 620. Six steps of 20 make 120, more
    // than a quarter of the 460 width, so it starts over. A free part that can't hold the usual
    // 506 x 308 gives a cascade at that size from the top left.
    const Case cases[] = {
        {"the first fills the free part, narrower but larger than usual", 0, font, {540, 0, 460, 640}},
        {"the second a step in", 1, font, {560, 20, 440, 620}},
        {"a quarter of the part used up: it starts again", 6, font, {540, 0, 460, 640}},
        {"a free part smaller than usual: cascaded at the usual size", 1, {{0, 0, 800, 500}}, {20, 20, 506, 308}},
        {"a free strip too low: the same", 0, {{0, 0, 1000, 500}}, {0, 0, 506, 308}},
        {"no font window: the whole area", 0, {}, {0, 0, 1000, 640}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewEditorRect(c.n, 20, 506, 308, 1000, 640, c.fontWindows), c.expected) << c.what;
}

namespace {
// Lines are counted as newlines plus one, so text without a newline is one line.
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}
}  // namespace

// A report of one line per damaged glyph is summed up; its whole text goes
// to the details. Short messages are shown as they are.
TEST(WindowRules, LongMessagesAreSummedUp) {
    const std::string shortText = "Some parts were damaged:\nglyph 1\n\nNot kept:\nThe 'GPOS' table";
    // A message within the limit is shown unchanged, with no details.
    EXPECT_EQ(SplitLongMessage(shortText, 25).shown, shortText);
    EXPECT_EQ(SplitLongMessage(shortText, 25).details, "");

    std::string report = "Some parts of a.ttf were damaged and have been repaired or left out:";
    for (int g = 1; g <= 1759; ++g) report += "\nGlyph " + std::to_string(g) + " is damaged and was emptied.";
    report += "\n\nThese parts of a.ttf are not kept when the font is saved:\nThe 'GPOS' table\nThe 'GSUB' table";
    // A 1759-line paragraph. The shown text keeps the heading and the first glyph lines, counts
    // the rest with " more.", keeps the short paragraph after it whole, stays within 30 lines and
    // offers Show Details.... The details carry the whole report.
    const MessageParts parts = SplitLongMessage(report, 25);
    EXPECT_EQ(parts.details, report);
    EXPECT_LE(LineCount(parts.shown), 30u) << parts.shown;
    EXPECT_TRUE(
        parts.shown.starts_with("Some parts of a.ttf were damaged and have been repaired or left out:\nGlyph 1 "))
        << parts.shown;
    EXPECT_NE(parts.shown.find(" more."), std::string::npos) << parts.shown;
    // The short paragraph after the long one is shown whole.
    EXPECT_NE(parts.shown.find("not kept when the font is saved:\nThe 'GPOS' table\nThe 'GSUB' table"),
              std::string::npos)
        << parts.shown;
    EXPECT_NE(parts.shown.find("Show Details..."), std::string::npos);

    // Many paragraphs: only as many as fit are shown, the rest counted.
    std::string many;
    for (int i = 0; i < 100; ++i) many += (i ? "\n\n" : "") + std::string("paragraph ") + std::to_string(i);
    // With one hundred one-line paragraphs, the excess is counted as paragraphs rather than as
    // lines.
    const MessageParts counted = SplitLongMessage(many, 25);
    EXPECT_LE(LineCount(counted.shown), 30u) << counted.shown;
    EXPECT_NE(counted.shown.find("more paragraphs."), std::string::npos) << counted.shown;

    // One endless line is cut, between two characters.
    std::string endless = "x";
    // Each repeated escape pair is one two-byte character, so a cut after its first byte would
    // split it. The last check makes sure the ellipsis never follows a lone lead byte.
    for (int i = 0; i < 3000; ++i) endless += "\xC3\xA9";
    const MessageParts cut = SplitLongMessage(endless, 25);
    EXPECT_EQ(cut.details, endless);
    EXPECT_LT(cut.shown.size(), 300u);
    EXPECT_NE(cut.shown.find("x\xC3\xA9"), std::string::npos);
    EXPECT_EQ(cut.shown.find("\xC3..."), std::string::npos);
}

TEST(WindowRules, WebAddressesWithoutASchemeAreHttp) {
    const struct {
        const char* address;
        const char* opened;
    } cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"www.example.org/news?a=b", "http://www.example.org/news?a=b"},
        {"localhost:8080", "http://localhost:8080"},
        {"example.org:80/x", "http://example.org:80/x"},
        {"https://www.example.org", "https://www.example.org"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"/usr/bin/xterm", "/usr/bin/xterm"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WithWebScheme(c.address), c.opened) << c.address;
}

TEST(WindowRules, CascadeKeepsNewWindowsInTheArea) {
    struct Case {
        int32_t n, step, width, height, areaWidth, areaHeight;
        int32_t x;  // == y
    };
    const Case cases[] = {
        {0, 20, 500, 400, 800, 600, 0},    {3, 20, 500, 400, 800, 600, 60},
        {10, 20, 500, 400, 800, 600, 200},  // 11 places down: (600 - 400) / 20 + 1
        {11, 20, 500, 400, 800, 600, 0},    // starts again at the top left
        {4, 20, 500, 400, 540, 600, 20},    // 3 places across
        {0, 20, 900, 400, 800, 600, 0},     // wider than the area
        {5, 20, 900, 700, 800, 600, 0},    {2, 0, 500, 400, 800, 600, 0},
        {-1, 20, 500, 400, 800, 600, 0},
    };
    // Worked case: an 800 x 600 area, a 500 x 400 window and a step of 20 give (600 - 400) / 20 +
    // 1 = 11 places down, fewer than across. So window 10 sits at 200 and window 11 wraps to 0. A
    // window larger than the area, a step of 0 and a negative index all give 0.
    for (const Case& c : cases) {
        const WindowOrigin o = CascadeOrigin(c.n, c.step, c.width, c.height, c.areaWidth, c.areaHeight);
        EXPECT_EQ(o.x, c.x) << "window " << c.n << " in " << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(o.y, o.x);
        // Whenever the window fits in the area at all, it must lie wholly inside it.
        if (c.width <= c.areaWidth && c.height <= c.areaHeight) {
            EXPECT_LE(o.x + c.width, c.areaWidth);
            EXPECT_LE(o.y + c.height, c.areaHeight);
        }
    }
}

}  // namespace zel
