// What a save derives from the outlines, judged from outside: fontTools
// recomputes the boxes and the 'hhea' sums, FreeType says where a glyph is
// drawn, ots-sanitize says whether the file is valid. The fonts are built by
// a fontTools script: a few glyphs, one component (A) shared by two
// composites (C, D), a composite of a composite (E), and a second font of
// another em size to paste from.
#include "common/tests/RunCommand.h"
#include "common/tests/TempDir.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/OutlineRasterizer.h"
#include "zel/model/PolygonCanvas.h"
#include "zel/testsupport/FontTestTables.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using common::ByteView;

namespace zel {

namespace fs = std::filesystem;

namespace {

const char* const kPython = "/usr/bin/python3";

bool HaveFontTools() { return RunCommand(std::string(kPython) + " -c 'import fontTools' 2>&1").empty(); }
bool HaveOts() { return RunCommand("command -v ots-sanitize >/dev/null 2>&1 && echo yes") == "yes\n"; }

std::string Quote(const fs::path& p) {
    std::string quoted = p.string();
    quoted.insert(quoted.begin(), '\'');
    quoted.push_back('\'');
    return quoted;
}

// Builds the fonts: fixture.ttf (1000 units per em) and other.ttf (2048),
// and hostile.ttf, whose one composite places a 30000-point glyph 4000
// times.
const char* const kBuildScript = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

def rect(x0, y0, x1, y1, pen):
    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()

def build(path, upem, simple, composites, cmap, box=None):
    # box: the composites' boxes, given when fontTools would take too long
    # to work them out.
    fb = FontBuilder(upem, isTTF=True)
    order = ['.notdef'] + [n for n, _ in simple] + [n for n, _ in composites]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    glyphs = {}
    for name, draw in [('.notdef', lambda p: rect(50, 0, 450, 700, p))] + simple:
        pen = TTGlyphPen(None)
        draw(pen)
        glyphs[name] = pen.glyph()
    for name, parts in composites:
        pen = TTGlyphPen(glyphs)
        for base, transform in parts:
            pen.addComponent(base, transform)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs, calcGlyphBounds=not box)
    glyf = fb.font['glyf']
    metrics = {}
    for name in order:
        g = glyf[name]
        if box and g.isComposite():
            g.xMin, g.yMin, g.xMax, g.yMax = box
        else:
            g.recalcBounds(glyf)
        metrics[name] = (upem * 3 // 4, getattr(g, 'xMin', 0))
    fb.font.recalcBBoxes = not box
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=upem * 4 // 5, descent=-upem // 5)
    fb.setupNameTable({'familyName': 'Judged', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=upem * 4 // 5, usWinAscent=upem * 4 // 5, usWinDescent=upem // 5)
    fb.setupPost()
    fb.save(path)

out = sys.argv[1]
build(out + '/fixture.ttf', 1000,
      [('A', lambda p: rect(90, 0, 500, 700, p)),
       ('B', lambda p: rect(40, -200, 300, 300, p)),
       ('M', lambda p: rect(90, 0, 400, 600, p))],
      [('C', [('A', (1, 0, 0, 1, 100, 0)), ('B', (1, 0, 0, 1, 600, 0))]),
       ('D', [('A', (0.8, 0.6, -0.6, 0.8, 50, 20))]),
       ('E', [('C', (1, 0, 0, 1, 0, 100))])],
      {0x41: 'A', 0x42: 'B', 0x4D: 'M', 0x43: 'C', 0x44: 'D', 0x45: 'E'})
build(out + '/other.ttf', 2048, [('P', lambda p: rect(377, 0, 1229, 1434, p))], [], {0x50: 'P'})

def big(pen):
    # One contour of 30000 points on a circle.
    import math
    n = 30000
    pts = [(round(500 + 400 * math.cos(2 * math.pi * i / n)), round(400 + 400 * math.sin(2 * math.pi * i / n)))
           for i in range(n)]
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()
build(out + '/hostile.ttf', 1000, [('big', big)], [('hostile', [('big', (1, 0, 0, 1, 0, 0))] * 4000)],
      {0x41: 'big', 0x42: 'hostile'}, box=(100, 0, 900, 800))
)PY";

// Says what is wrong with a saved font, one line each, and prints the true
// xMin of the glyph IDs asked about ("xMin ID VALUE"). fontTools
// recomputes each glyph's box from its outline.
const char* const kJudgeScript = R"PY(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
ids = [int(a) for a in sys.argv[2:]]
glyf, hmtx, head, hhea = font['glyf'], font['hmtx'], font['head'], font['hhea']
order = font.getGlyphOrder()
stored = {}
for name in order:
    g = glyf[name]
    if g.numberOfContours:
        stored[name] = (g.xMin, g.yMin, g.xMax, g.yMax)
true = {}
for name in order:
    g = glyf[name]
    if g.numberOfContours:
        g.recalcBounds(glyf)
        true[name] = (g.xMin, g.yMin, g.xMax, g.yMax)
for gid in ids:
    name = order[gid]
    print('xMin', gid, true[name][0])
    if stored[name] != true[name]:
        print('glyph %d: stored box %s, its outline %s' % (gid, stored[name], true[name]))
    if hmtx[name][1] != true[name][0]:
        print('glyph %d: left side bearing %d, xMin %d' % (gid, hmtx[name][1], true[name][0]))
union = (min(b[0] for b in true.values()), min(b[1] for b in true.values()),
         max(b[2] for b in true.values()), max(b[3] for b in true.values()))
if (head.xMin, head.yMin, head.xMax, head.yMax) != union:
    print("'head' box %s, union of the glyphs %s" % ((head.xMin, head.yMin, head.xMax, head.yMax), union))
fields = ('advanceWidthMax', 'minLeftSideBearing', 'minRightSideBearing', 'xMaxExtent')
saved = [getattr(hhea, f) for f in fields]
hhea.recalc(font)
if saved != [getattr(hhea, f) for f in fields]:
    print("'hhea' %s, recomputed %s" % (saved, [getattr(hhea, f) for f in fields]))
maxp = font['maxp']
fields = ('maxPoints', 'maxContours', 'maxCompositePoints', 'maxCompositeContours', 'maxComponentElements',
          'maxComponentDepth')
saved = [getattr(maxp, f) for f in fields]
maxp.recalc(font)
if saved != [getattr(maxp, f) for f in fields]:
    print("'maxp' %s, recomputed %s" % (saved, [getattr(maxp, f) for f in fields]))
)PY";

// Replaces the bytes of some tables with seeded random bytes: all of them,
// or the first N of a table named TAG:N.
const char* const kDamageScript = R"PY(
import random, struct, sys
src, dst, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
tags = dict((t.split(':') + [None])[:2] for t in sys.argv[4].split(','))
data = bytearray(open(src, 'rb').read())
random.seed(seed)
for i in range(struct.unpack('>H', data[4:6])[0]):
    at = 12 + 16 * i
    offset, length = struct.unpack('>II', data[at + 8:at + 16])
    tag = data[at:at + 4].decode('latin1')
    if tag in tags:
        length = int(tags[tag]) if tags[tag] else length
        data[offset:offset + length] = bytes(random.getrandbits(8) | 0x80 for _ in range(length))
open(dst, 'wb').write(data)
)PY";

// The fonts of kBuildScript, built once for all tests.
class JudgedFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveFontTools()) return;
        dir_ = new TempDir();
        std::ofstream(dir_->path() / "build.py") << kBuildScript;
        std::ofstream(dir_->path() / "judge.py") << kJudgeScript;
        std::ofstream(dir_->path() / "damage.py") << kDamageScript;
        built_ = RunCommand(std::string(kPython) + " " + Quote(dir_->path() / "build.py") + " " + Quote(dir_->path()) +
                            " 2>&1");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!HaveFontTools()) GTEST_SKIP() << "fontTools is not installed";
        ASSERT_EQ(built_, "") << "the fonts could not be built";
    }

    static fs::path Dir() { return dir_->path(); }

    static void Load(Font& font, const std::string& name) {
        ShownMessages shown;
        ASSERT_TRUE(shown.Shown(font.LoadFromFile((Dir() / name).string())));
        ASSERT_TRUE(shown.messages.empty()) << shown.messages.front();
    }

    // Glyph number of the glyph a character maps to (Windows Unicode).
    static GlyphNumber GlyphOf(const Font& font, char c) {
        const CmapSubtableId ids{3, 1};
        const int32_t at = font.Cmap()->FindMapping(ids, uint8_t(c));
        return font.Cmap()->GetMapping(font.Cmap()->FindTable(ids), uint32_t(at)).glyph.ToNumber();
    }

    // What ots-sanitize says against a file; empty when it accepts it.
    static std::string OtsRefusal(const fs::path& file) {
        const std::string said = RunCommand("ots-sanitize " + Quote(file) + " /dev/null 2>&1");
        return said.find("File sanitized successfully!") != std::string::npos &&
                       said.find("exit status") == std::string::npos
                   ? std::string()
                   : said;
    }

    static TempDir* dir_;
    static std::string built_;
};

TempDir* JudgedFonts::dir_ = nullptr;
std::string JudgedFonts::built_;

struct FreeType {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit FreeType(const fs::path& file) {
        if (FT_Init_FreeType(&lib) == 0) FT_New_Face(lib, file.c_str(), 0, &face);
    }
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    // The left edge of the glyph as FreeType draws it, in font units from
    // the glyph's origin; FreeType places an outline by its left side
    // bearing.
    std::optional<long> LeftEdge(unsigned glyphId) const {
        if (!face || FT_Load_Glyph(face, glyphId, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        return box.xMin;
    }
};

void MoveRight(Font& font, GlyphNumber glyph, double by) {
    for (GlyphPoint& p : Tables(font).Glyf()->GetGlyphArrays(glyph).points) p.x += by;
}

// One change a user makes to the fixture.
enum class Edit { Move, PasteFromOtherEmSize, NewComposite, EditedComponent };

class SavedDerivedValues : public JudgedFonts, public ::testing::WithParamInterface<Edit> {
protected:
    // Makes the change and returns the glyph numbers whose outlines it
    // changes, the composites that show them included.
    std::vector<GlyphNumber> MakeEdit(Font& font) {
        const GlyphNumber a = GlyphOf(font, 'A'), b = GlyphOf(font, 'B'), m = GlyphOf(font, 'M');
        switch (GetParam()) {
            case Edit::Move:
                MoveRight(font, m, 150);
                return {m};
            case Edit::PasteFromOtherEmSize: {
                Font other;
                Load(other, "other.ttf");
                const std::vector<uint8_t> block = other.CopyGlyphsToBuffer(GlyphSelection{GlyphOf(other, 'P')});
                GlyphSelection into{m};
                const Result<size_t> pasted = font.PasteGlyphsFromBuffer(block.data(), block.size(), into);
                EXPECT_TRUE(pasted.ok() && *pasted > 0);
                return {m};
            }
            case Edit::NewComposite: {
                GlyphSelection selection;
                EXPECT_TRUE(font.InsertGlyphs(Font::InsertAt::AfterLast, 1, selection).ok());
                const GlyphNumber n(font.GlyphCount());
                Tables(font).Glyf()->SetGlyphKind(n, GlyphKind::Composite);
                Tables(font).Glyf()->AddComponent(n, a.ToId());
                Tables(font).Glyf()->AddComponent(n, b.ToId());
                std::vector<GlyphComponent>& parts = *Tables(font).Glyf()->GetComponents(n);
                parts[0].dx = -300;
                parts[0].dy = 44;
                parts[1].twoByTwo = true;  // turned by about 30 degrees
                parts[1].xScale = parts[1].yScale = 0.866;
                parts[1].scale01 = 0.5;
                parts[1].scale10 = -0.5;
                parts[1].dx = 1500;
                parts[1].dy = -300;
                return {n};
            }
            case Edit::EditedComponent: {
                // A's left edge moves out, its top in.
                std::vector<GlyphPoint>& points = Tables(font).Glyf()->GetGlyphArrays(a).points;
                for (GlyphPoint& p : points) {
                    if (p.x < 100) p.x -= 70;
                    if (p.y > 600) p.y -= 123;
                }
                return {a, GlyphOf(font, 'C'), GlyphOf(font, 'D'), GlyphOf(font, 'E')};
            }
        }
        return {};
    }
};

// After the change, every changed glyph and every composite that shows one
// is saved with the box of its outline and a left side bearing equal to its
// xMin, so FreeType draws it where its points are; 'head' holds the union
// of all boxes, 'hhea' sums up the metrics as they are and the 'maxp'
// counts are those of the glyphs, whatever the table held before.
TEST_P(SavedDerivedValues, FollowTheOutlines) {
    if (!HaveOts()) GTEST_SKIP() << "ots-sanitize is not installed";
    Font font;
    Load(font, "fixture.ttf");
    const std::vector<GlyphNumber> changed = MakeEdit(font);
    if (HasFailure()) return;
    for (uint16_t* stale : {&Tables(font).Maxp()->maxPoints, &Tables(font).Maxp()->maxContours,
                            &Tables(font).Maxp()->maxCompositePoints, &Tables(font).Maxp()->maxCompositeContours,
                            &Tables(font).Maxp()->maxComponentElements, &Tables(font).Maxp()->maxComponentDepth})
        *stale = 0;
    const fs::path saved = Dir() / "saved.ttf";
    ShownMessages shown;
    ASSERT_TRUE(shown.Shown(font.SaveToFile(saved.string()))) << shown.messages.front();

    EXPECT_EQ(OtsRefusal(saved), "");
    std::string ids;
    for (GlyphNumber g : changed) ids.append(" ").append(std::to_string(g.ToId().Value()));
    std::istringstream judged(
        RunCommand(std::string(kPython) + " " + Quote(Dir() / "judge.py") + " " + Quote(saved) + ids + " 2>&1"));
    std::map<unsigned, long> trueXMin;
    std::string faults;
    for (std::string line; std::getline(judged, line);) {
        unsigned id;
        long x;
        if (std::sscanf(line.c_str(), "xMin %u %ld", &id, &x) == 2)
            trueXMin[id] = x;
        else
            faults += line + "\n";
    }
    EXPECT_EQ(faults, "");
    ASSERT_EQ(trueXMin.size(), changed.size());

    const FreeType freetype(saved);
    for (const auto& [id, x] : trueXMin) EXPECT_EQ(freetype.LeftEdge(id), x) << "FreeType draws glyph ID " << id;
}

std::string EditName(const ::testing::TestParamInfo<Edit>& info) {
    static const char* const names[] = {"Move", "PasteFromOtherEmSize", "NewComposite", "EditedComponent"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Edits, SavedDerivedValues,
                         ::testing::Values(Edit::Move, Edit::PasteFromOtherEmSize, Edit::NewComposite,
                                           Edit::EditedComponent),
                         EditName);

// Glyphs nobody touched keep their bearings and boxes, even where they
// differ from the outline.
TEST_F(JudgedFonts, UntouchedGlyphsKeepTheirBearings) {
    Font font;
    Load(font, "fixture.ttf");
    const GlyphNumber a = GlyphOf(font, 'A'), m = GlyphOf(font, 'M');
    Tables(font).Hmtx()->metrics[a.ToId().Value()].leftSideBearing = 7;
    MoveRight(font, m, 10);
    std::vector<uint8_t> image;
    ASSERT_TRUE(font.BuildFontFile(image).ok());
    Font again;
    ASSERT_TRUE(again.LoadFromMemory(ByteView(image)).ok());
    EXPECT_EQ(again.Hmtx()->metrics[a.ToId().Value()].leftSideBearing, 7);
    EXPECT_EQ(again.Hmtx()->metrics[m.ToId().Value()].leftSideBearing, 100);
}

// Every way a glyph is left without an outline saves it with a left side
// bearing of 0, as fontTools writes an empty glyph, whatever it bore before.
TEST_F(JudgedFonts, GlyphsLeftWithoutAnOutlineBearNothing) {
    struct Case {
        const char* name;
        char glyph;
        std::function<void(Font&, GlyphNumber)> empty;
    };
    // Pastes glyph c of a second copy of the fixture (another font) into g.
    auto pasteFromOther = [](char c) {
        return [c](Font& font, GlyphNumber g) {
            Font other;
            Load(other, "fixture.ttf");
            const std::vector<uint8_t> block = other.CopyGlyphsToBuffer(GlyphSelection{GlyphOf(other, c)});
            GlyphSelection into{g};
            const Result<size_t> pasted = font.PasteGlyphsFromBuffer(block.data(), block.size(), into);
            EXPECT_TRUE(pasted.ok() && *pasted > 0) << (pasted.ok() ? "" : pasted.error());
        };
    };
    const std::vector<Case> cases = {
        {"cleared", 'M',
         [](Font& font, GlyphNumber g) {
             GlyphSelection selection{g};
             EXPECT_TRUE(font.ClearSelectedGlyphs(selection).ok());
         }},
        {"every contour deleted in its editor", 'M',
         [](Font& font, GlyphNumber g) {
             font.SetGlyphOutline(g, GlyphArrays{});
             font.SetGlyphHeader(g, GlyphHeader{});
         }},
        {"its editor closed on no contours", 'M', [](Font& font, GlyphNumber g) { font.EmptyGlyph(g); }},
        {"an empty glyph pasted over it", 'M',
         [](Font& font, GlyphNumber g) {
             GlyphSelection selection;
             ASSERT_TRUE(font.InsertGlyphs(Font::InsertAt::AfterLast, 1, selection).ok());
             const std::vector<uint8_t> block = font.CopyGlyphsToBuffer(selection);
             GlyphSelection into{g};
             const Result<size_t> pasted = font.PasteGlyphsFromBuffer(block.data(), block.size(), into);
             EXPECT_TRUE(pasted.ok() && *pasted > 0);
         }},
        {"a composite of another font pasted over it", 'M', pasteFromOther('C')},
        {"a composite whose one component is deleted", 'D',
         [](Font& font, GlyphNumber g) { EXPECT_TRUE(font.DeleteComponent(g, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font;
        Load(font, "fixture.ttf");
        const GlyphNumber glyph = GlyphOf(font, c.glyph);
        ASSERT_NE(font.Hmtx()->metrics[glyph.ToId().Value()].leftSideBearing, 0);
        c.empty(font, glyph);
        if (HasFatalFailure()) return;
        const fs::path saved = Dir() / "emptied.ttf";
        ShownMessages shown;
        ASSERT_TRUE(shown.Shown(font.SaveToFile(saved.string()))) << shown.messages.front();
        EXPECT_EQ(RunCommand(std::string(kPython) +
                             " -c \"import sys\nfrom fontTools.ttLib import TTFont\n"
                             "font = TTFont(sys.argv[1])\nname = font.getGlyphOrder()[int(sys.argv[2])]\n"
                             "print(font['glyf'][name].numberOfContours, font['hmtx'][name][1])\" " +
                             Quote(saved) + " " + std::to_string(glyph.ToId().Value()) + " 2>&1"),
                  "0 0\n");
    }
}

// Inserted glyphs get names of their own, which fontTools reads as they are.
TEST_F(JudgedFonts, InsertedGlyphsHaveNamesOfTheirOwn) {
    Font font;
    Load(font, "fixture.ttf");
    GlyphSelection selection{GlyphNumber(2)};
    ASSERT_TRUE(font.InsertGlyphs(Font::InsertAt::BeforeSelected, 3, selection).ok());
    ASSERT_TRUE(font.InsertGlyphs(Font::InsertAt::AfterLast, 2, selection).ok());
    const fs::path saved = Dir() / "inserted.ttf";
    ASSERT_TRUE(font.SaveToFile(saved.string()).ok());
    // fontTools gives a repeated name a "#n" suffix.
    EXPECT_EQ(RunCommand(std::string(kPython) +
                         " -c \"import sys\nfrom fontTools.ttLib import TTFont\n"
                         "order = TTFont(sys.argv[1]).getGlyphOrder()\n"
                         "print(len(order), len(set(order)), [n for n in order if '#' in n])\" " +
                         Quote(saved) + " 2>&1"),
              std::to_string(font.GlyphCount()) + " " + std::to_string(font.GlyphCount()) + " []\n");
}

// Fonts whose tables are random bytes load with their repairs and save to
// files ots-sanitize accepts.
TEST_F(JudgedFonts, RepairedTablesAreSavedValid) {
    if (!HaveOts()) GTEST_SKIP() << "ots-sanitize is not installed";
    const char* damaged[] = {"cmap", "cmap:2", "name", "post",   "hmtx",
                             "hhea", "hhea:4", "OS/2", "OS/2:2", "cmap,name,post,hmtx"};
    for (const char* tags : damaged) {
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(tags) + " seed " + std::to_string(seed));
            const fs::path file = Dir() / "damaged.ttf";
            ASSERT_EQ(RunCommand(std::string(kPython) + " " + Quote(Dir() / "damage.py") + " " +
                                 Quote(Dir() / "fixture.ttf") + " " + Quote(file) + " " + std::to_string(seed) + " '" +
                                 tags + "' 2>&1"),
                      "");
            Font font;
            ShownMessages shown;
            ASSERT_TRUE(shown.Shown(font.LoadFromFile(file.string())));
            const fs::path saved = Dir() / "repaired.ttf";
            ASSERT_TRUE(shown.Shown(font.SaveToFile(saved.string()))) << shown.messages.back();
            EXPECT_EQ(OtsRefusal(saved), "");
        }
    }
}

// Remembers whether anything was filled.
class FillCounter : public PolygonCanvas {
public:
    bool FillPolygons(std::span<const Point>, std::span<const int32_t> counts) override {
        ++fills;
        return !counts.empty();
    }
    uint32_t PenColor() const override { return 0; }
    void SetPenColor(uint32_t) override {}
    uint32_t BrushColor() const override { return 0; }
    void SetBrushColor(uint32_t) override {}
    int32_t DpiX() const override { return 96; }
    int32_t DpiY() const override { return 96; }
    int32_t Width() const override { return 200; }
    int32_t Height() const override { return 200; }
    int fills = 0;
};

// A composite that places a 30000-point glyph 4000 times: the load says
// once that it is not drawn, drawing it leaves it out, and the font saves
// (its 'maxp' counts as far as the fields hold them).
TEST_F(JudgedFonts, HostileCompositeIsNotDrawnAndIsNamedOnce) {
    Font font;
    ShownMessages shown;
    ASSERT_TRUE(shown.Shown(font.LoadFromFile((Dir() / "hostile.ttf").string())));
    const GlyphNumber big = GlyphOf(font, 'A'), hostile = GlyphOf(font, 'B');
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_NE(shown.messages[0].find("Glyph " + std::to_string(hostile.ToId().Value()) +
                                     " (hostile) brings more than 2000000 outline points"),
              std::string::npos)
        << shown.messages[0];

    FillCounter canvas;
    EXPECT_TRUE(font.DrawGlyphToBitmap(big, canvas, 0, 0, 20.0));
    EXPECT_EQ(canvas.fills, 1);
    EXPECT_TRUE(font.DrawGlyphToBitmap(hostile, canvas, 0, 0, 20.0));
    EXPECT_TRUE(font.DrawGlyph(hostile, canvas, Rect{0, 0, 200, 200}, 0, 0, 20.0));
    EXPECT_EQ(canvas.fills, 1);

    const fs::path saved = Dir() / "hostile-saved.ttf";
    ASSERT_TRUE(shown.Shown(font.SaveToFile(saved.string()))) << shown.messages.back();
    EXPECT_EQ(font.Maxp()->maxCompositePoints, 65535);
    Font again;
    ASSERT_TRUE(shown.Shown(again.LoadFromFile(saved.string())));
    EXPECT_EQ(again.Maxp()->maxComponentElements, 4000);
    EXPECT_EQ(again.Maxp()->maxComponentDepth, 1);
    // (ots-sanitize refuses this font, as it refuses the original: it
    // allows no composite more than 65535 points.)
}

// A file too large to be a font is refused before it is read, and said to
// be too large: sparse files of 2 GB and 3 GB cost no memory. A file one
// byte short of 2 GB is read as a font (zeros: not one).
TEST(FontFileSize, TooLargeFileIsRefusedUnread) {
    TempDir dir;
    const fs::path file = dir.path() / "large.ttf";
    const std::string tooLarge = "Font file too large: \n" + file.string() + "\nIt has ";
    const std::string limit = " bytes; a TrueType font file has fewer than 2147483648 (2 GB).";
    const struct {
        uintmax_t size;
        std::string message;
    } cases[] = {
        {uintmax_t{3} << 30, tooLarge + "3221225472" + limit},
        {uintmax_t{2} << 30, tooLarge + "2147483648" + limit},
        {(uintmax_t{2} << 30) - 1, "Corrupted TrueType Font File: \n" + file.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::ofstream(file).put('\0');
        std::error_code ec;
        fs::resize_file(file, c.size, ec);
        if (ec) GTEST_SKIP() << "no room for a sparse file of " << c.size << " bytes: " << ec.message();
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        Font font;
        const Result<std::vector<std::string>> loaded = font.LoadFromFile(file.string());
        getrusage(RUSAGE_SELF, &after);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error(), c.message);
        // ru_maxrss is in kilobytes: the peak grew by less than 256 MB.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024);
    }
}

}  // namespace

}  // namespace zel
