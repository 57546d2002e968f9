// The samples font the program carries: what the build compiled in is the
// committed file, outside judges accept it, and the script that made it
// makes it again.
#include "common/tests/RunCommand.h"
#include "common/tests/TempDir.h"
#include "zel/app/windows/core/BuiltInSamplesFont.h"

#include "zel/model/Font.h"
#include "zel/model/ResourceData.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using common::ByteView;

namespace zel {

namespace fs = std::filesystem;

namespace {

const fs::path kSource = PROJECT_SOURCE_DIR;
const fs::path kCommitted = kSource / "zel/app/windows/core/resources/BuiltInSamples.ttf";

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(BuiltInSamplesFont, IsTheCommittedFile) {
    const ByteView embedded = BuiltInSamplesFont();
    const std::vector<uint8_t> committed = ReadFile(kCommitted);
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(std::vector<uint8_t>(embedded.data(), embedded.data() + embedded.size()), committed);
}

// Compiled in as resource data: the writer's banner, then the file.
TEST(BuiltInSamplesFont, IsStoredAsResourceData) {
    const ByteView stored = BuiltInSamplesFontData();
    EXPECT_EQ(std::vector<uint8_t>(stored.data(), stored.data() + stored.size()),
              WriteResourceData(ReadFile(kCommitted)));
}

TEST(BuiltInSamplesFont, LoadsAsTenSimpleShapes) {
    ShownMessages messages;
    Font font;
    ASSERT_TRUE(messages.Shown(font.LoadFromMemory(BuiltInSamplesFont())));
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_TRUE(font.Head() && font.Glyf() && font.Post());
    EXPECT_EQ(font.Head()->unitsPerEm, 1204);
    ASSERT_EQ(font.GlyphCount(), 10);
    for (GlyphNumber g : font.Glyf()->Glyphs()) {
        EXPECT_EQ(font.Glyf()->GetGlyphKind(g), GlyphKind::Simple) << g;
        const std::optional<PostGlyphName> name = font.Post()->GetGlyphName(g);
        EXPECT_TRUE(name) << g;
        EXPECT_FALSE(name.value_or(PostGlyphName{}).name.empty()) << g;
    }
}

TEST(BuiltInSamplesFont, PassesOtsSanitize) {
    if (RunCommand("command -v ots-sanitize >/dev/null 2>&1") != "") GTEST_SKIP() << "ots-sanitize is not installed";
    TempDir dir;
    const fs::path file = dir.path() / "samples.ttf";
    {
        const ByteView bytes = BuiltInSamplesFont();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string result =
        RunCommand("ots-sanitize '" + file.string() + "' '" + (dir.path() / "out.ttf").string() + "' 2>&1");
    EXPECT_EQ(result, "File sanitized successfully!\n");
}

TEST(BuiltInSamplesFont, ScriptMakesTheSameBytes) {
    if (RunCommand("/usr/bin/python3 -c 'import fontTools' 2>&1") != "")
        GTEST_SKIP() << "fontTools is not installed for /usr/bin/python3";
    TempDir dir;
    const fs::path file = dir.path() / "again.ttf";
    const std::string result =
        RunCommand("/usr/bin/python3 '" + (kSource / "tools/samples/make_samples_font.py").string() + "' '" +
                   file.string() + "' 2>&1");
    ASSERT_EQ(result, "");
    EXPECT_EQ(ReadFile(file), ReadFile(kCommitted));
}

}  // namespace zel
