// The glyph editor's Qt surface: overlays drawn twice leave the picture as it
// was, the fill sets the font window's pixels, and the pen modes and shapes
// touch the pixels they should.
#include "zel/app/platform/QtEditorSurface.h"
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/editorview/EditorPainter.h"
#include "zel/model/Font.h"
#include "zel/testsupport/FontTestTables.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace zel {

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "zel_editor_surface_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// A picture with something on it: white, a glyph-like black block, silver
// and grey stripes, so that raster operations meet several colours.
QImage Background(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x > w / 3 && x < w / 2 && y > h / 4 && y < 3 * h / 4) image.setPixel(x, y, qRgb(0, 0, 0));
            if (y % 17 == 0) image.setPixel(x, y, qRgb(0xC0, 0xC0, 0xC0));
            if (x % 23 == 0) image.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
        }
    return image;
}

bool SameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.width()) * 4) != 0) return false;
    return true;
}

// A font whose glyph 1 is the simple glyph arrays with the metric.
std::unique_ptr<Font> OneGlyphFont(GlyphArrays arrays, HorMetric metric) {
    auto font = std::make_unique<Font>();
    Tables(*font).Set(std::make_unique<GlyfTable>());
    Tables(*font).Set(std::make_unique<HmtxTable>());
    Tables(*font).Glyf()->InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
    Tables(*font).Glyf()->SetGlyphArrays(GlyphNumber(1), std::move(arrays));
    Tables(*font).Hmtx()->metrics.push_back(metric);
    return font;
}

std::unique_ptr<Font> SquareFont() {
    GlyphArrays arrays;
    arrays.points = {{1, 0, 0},   {1, 200, 0},   {0, 260, 100}, {1, 200, 200},
                     {1, 0, 200}, {1, -50, 300}, {0, -40, 380}, {1, -60, 390}};
    arrays.endPts = {4, 7};
    return OneGlyphFont(std::move(arrays), {500, -20});
}

TEST(QtEditorSurface, OverlaysDrawnTwiceLeaveThePictureUnchanged) {
    App();
    const auto font = SquareFont();
    EditorView view;
    view.SetSize(300, 240);
    view.SetZoom(500);
    view.ScrollTo(20, -40);
    EditorPainter painter;
    {
        QImage scratch(300, 240, QImage::Format_RGB32);
        QtEditorSurface surface(scratch);
        painter.FillGlyph(*font, GlyphNumber(1), view, surface);
    }
    const std::vector<uint16_t> contours = {1, 2};
    const std::vector<uint16_t> points = {2, 3, 7};
    const SelectionFrame frame = EditorPainter::ComputeSelectionFrame(painter.Outline(), view, contours);
    ASSERT_TRUE(frame.visible);
    using Draw = std::function<void(EditorSurface&)>;
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"stretch frame", [&](EditorSurface& s) { EditorPainter::DrawSelectionFrame(frame, kStretchHandles, s); }},
        {"rotate handles", [&](EditorSurface& s) { EditorPainter::DrawSelectionFrame(frame, kRotateHandles, s); }},
        {"points",
         [&](EditorSurface& s) { EditorPainter::DrawPointOverlay(*font, GlyphNumber(1), view, points, true, s); }},
        {"shifted points",
         [&](EditorSurface& s) {
             EditorPainter::DrawShiftedSelectedPoints(*font, GlyphNumber(1), view, points, 7, -5, s);
         }},
        {"rubber band",
         [&](EditorSurface& s) {
             EditorPainter::DrawRubberBand(Point{250, 10}, Point{20, 200}, s);
         }},
        {"stretch feedback",
         [&](EditorSurface& s) {
             EditorPainter::DrawStretchFrame(Rect{-50, 30, 900, 60}, s);
         }},
        {"skew feedback",
         [&](EditorSurface& s) {
             EditorPainter::DrawSkewFeedback(2, Rect{40, 50, 200, 180}, 33.0, 0.0, s);
         }},
        {"rotate feedback",
         [&](EditorSurface& s) {
             EditorPainter::DrawRotateFeedback(Rect{40, 50, 200, 180}, Point{120, 115}, 0.4, s);
         }},
        {"guide move",
         [&](EditorSurface& s) {
             EditorPainter::DrawGuideLine(GuideLine{GuideKind::Horizontal, 77},
                                          EditorPainter::GuideLineStyle::MoveFeedback, s);
         }},
        {"guide from ruler",
         [&](EditorSurface& s) {
             EditorPainter::DrawGuideLine(GuideLine{GuideKind::Vertical, 131},
                                          EditorPainter::GuideLineStyle::RulerFeedback, s);
         }},
    };
    for (const Case& c : cases) {
        QImage image = Background(300, 240);
        const QImage before = image.copy();
        QtEditorSurface surface(image);
        c.draw(surface);
        EXPECT_FALSE(SameBytes(image, before)) << c.name << " drew nothing";
        c.draw(surface);
        EXPECT_TRUE(SameBytes(image, before)) << c.name;
    }
}

TEST(QtEditorSurface, RulerMarkersComeAndGo) {
    App();
    EditorView view;
    view.SetSize(300, 240);
    EditorPainter painter;
    QImage h(300, kRulerThickness, QImage::Format_RGB32), v(kRulerThickness, 240, QImage::Format_RGB32);
    QtEditorSurface hs(h), vs(v);
    painter.DrawRulers(view, &hs, &vs, RulerColors{});
    const QImage hBefore = h.copy(), vBefore = v.copy();
    painter.MarkRulers(Point{100, 50}, view, &hs, &vs, RulerColors{});
    EXPECT_FALSE(SameBytes(h, hBefore));
    EXPECT_FALSE(SameBytes(v, vBefore));
    painter.MarkRulers(Point{-5, -5}, view, &hs, &vs, RulerColors{});  // off the view: only the erase
    EXPECT_TRUE(SameBytes(h, hBefore));
    EXPECT_TRUE(SameBytes(v, vBefore));
}

TEST(QtEditorSurface, FillSetsTheFontWindowsPixelsInsideItsOutline) {
    App();
    const auto font = SquareFont();
    EditorView view;
    view.SetSize(300, 240);
    view.SetZoom(500);
    EditorPainter painter;
    QImage image(300, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtEditorSurface surface(image);
    painter.FillGlyph(*font, GlyphNumber(1), view, surface);
    // The same polygons filled by the font window's canvas alone.
    QImage reference(300, 240, QImage::Format_RGB32);
    reference.fill(Qt::white);
    QtPolygonCanvas canvas(reference);
    canvas.SetBrushColor(0x000000);
    canvas.FillPolygons(painter.Outline().Points(), painter.Outline().Counts());
    int differing = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb ref = reference.pixel(x, y), got = image.pixel(x, y);
            if (ref == got) continue;
            ++differing;
            // Only the silver outline may differ from the plain fill.
            EXPECT_EQ(got, qRgb(0xC0, 0xC0, 0xC0)) << x << "," << y;
        }
    EXPECT_GT(differing, 0);  // the outline is there
    const Point inside = view.FontToPixelRounded(PointF{100, 100});
    EXPECT_EQ(image.pixel(inside.x, inside.y), qRgb(0, 0, 0));
}

TEST(QtEditorSurface, PenModesAndShapes) {
    App();
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(qRgb(0x12, 0x34, 0x56));
    QtEditorSurface surface(image);
    surface.SetPen(Pen{kEditorBlack, 1, PenStyle::Solid, PenMode::NotXor});
    surface.SetBrush(SolidBrush(kEditorWhite));
    surface.Rectangle(Rect{2, 2, 9, 9});
    EXPECT_EQ(image.pixel(2, 2), qRgb(0xED, 0xCB, 0xA9));  // the outline inverts
    EXPECT_EQ(image.pixel(8, 5), qRgb(0xED, 0xCB, 0xA9));  // last column Right - 1
    EXPECT_EQ(image.pixel(9, 5), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0x12, 0x34, 0x56));  // white inside changes nothing
    surface.SetPen(Pen{0x0000FF, 1, PenStyle::Solid, PenMode::Copy});
    surface.Line(Point{0, 15}, Point{5, 15});
    EXPECT_EQ(image.pixel(0, 15), qRgb(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(4, 15), qRgb(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(5, 15), qRgb(0x12, 0x34, 0x56));  // the end point is left out
    surface.FillRect(Rect{-5, -5, 3, 1}, kEditorSilver);
    EXPECT_EQ(image.pixel(2, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(0x12, 0x34, 0x56));
    surface.SetPixel(25, 3, kEditorBlack);  // outside: ignored
    EXPECT_GT(surface.TextWidth("1000"), surface.TextWidth("1"));
    EXPECT_GT(surface.TextHeight("1000"), 5);
}

// A one-pixel line sets, for each step i from 0 to n - 1 (n the longer of
// its extents), the pixel a + i (b - a) / n rounded to the nearest, halves
// away from a; lines of every slope and direction, also partly outside.
TEST(QtEditorSurface, LinesStepToTheNearestPixel) {
    App();
    constexpr int kSize = 64;
    for (int k = 0; k < 96; ++k) {
        const Point a{20 + k % 7, 30 - k % 5};
        const Point b{a.x + static_cast<int32_t>(std::lround(50 * std::cos(k * 0.0655))) + k % 3,
                      a.y + static_cast<int32_t>(std::lround(50 * std::sin(k * 0.0655)))};
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QtEditorSurface surface(image);
        surface.SetPen(Pen{kEditorBlack, 1, PenStyle::Solid, PenMode::Copy});
        surface.Line(a, b);
        QImage expected(kSize, kSize, QImage::Format_RGB32);
        expected.fill(Qt::white);
        const int64_t dx = b.x - a.x, dy = b.y - a.y, n = std::max(std::llabs(dx), std::llabs(dy));
        auto along = [n](int64_t i, int64_t d) {
            const int64_t q = (2 * i * std::llabs(d) + n) / (2 * n);
            return d < 0 ? -q : q;
        };
        for (int64_t i = 0; i < n; ++i) {
            const int64_t x = a.x + along(i, dx), y = a.y + along(i, dy);
            if (x >= 0 && y >= 0 && x < kSize && y < kSize) expected.setPixel(int(x), int(y), qRgb(0, 0, 0));
        }
        EXPECT_TRUE(SameBytes(image, expected)) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

// Every call handed to a QtEditorSurface, except the marks: those are drawn
// one by one through the shape calls, as any surface draws them.
class OneByOneSurface : public EditorSurface {
public:
    explicit OneByOneSurface(QImage& image) : inner_(image) {}
    int32_t Width() const override { return inner_.Width(); }
    int32_t Height() const override { return inner_.Height(); }
    void FillRect(const Rect& rect, uint32_t color) override { inner_.FillRect(rect, color); }
    void SetPixel(int32_t x, int32_t y, uint32_t color) override { inner_.SetPixel(x, y, color); }
    void FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                      uint32_t outline) override {
        inner_.FillPolygons(points, counts, fill, outline);
    }
    void SetPen(const Pen& pen) override { inner_.SetPen(pen); }
    void SetBrush(const Brush& brush) override { inner_.SetBrush(brush); }
    void Line(Point a, Point b) override { inner_.Line(a, b); }
    void Rectangle(const Rect& rect) override { inner_.Rectangle(rect); }
    void Ellipse(const Rect& rect) override { inner_.Ellipse(rect); }
    void Arc(const Rect& box, Point start, Point end) override { inner_.Arc(box, start, end); }
    void Polyline(std::span<const Point> points) override { inner_.Polyline(points); }
    void Text(int32_t x, int32_t y, std::string_view text, uint32_t color) override { inner_.Text(x, y, text, color); }
    int32_t TextWidth(std::string_view text) const override { return inner_.TextWidth(text); }
    int32_t TextHeight(std::string_view text) const override { return inner_.TextHeight(text); }

private:
    QtEditorSurface inner_;
};

// A glyph of many points close together, so that markers overlap, over and
// beyond a 120 x 90 view at Zoom 1000 (one pixel per unit): on-curve and
// off-curve points mixed, several contours.
std::unique_ptr<Font> CrowdedFont() {
    GlyphArrays arrays;
    for (int row = 0; row < 26; ++row)
        for (int column = 0; column < 30; ++column) {
            const int i = row * 30 + column;
            const uint8_t onCurve = (i * 7 + row) % 3 != 0 ? 1 : 0;
            arrays.points.push_back({onCurve, double(-72 + 5 * column + row % 4), double(-58 + 4 * row + column % 3)});
            if (i % 37 == 36) arrays.endPts.push_back(static_cast<uint16_t>(i));
        }
    arrays.endPts.push_back(static_cast<uint16_t>(arrays.points.size() - 1));
    return OneGlyphFont(std::move(arrays), {40, 0});
}

// A picture whose pixels differ in colour and, in the formats with alpha,
// in opacity.
QImage Mottled(int w, int h, QImage::Format format) {
    QImage image = Background(w, h).convertToFormat(format);
    for (int y = 0; y < h; ++y) {
        uint32_t* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] ^= static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 8;
            if (format != QImage::Format_RGB32)
                line[x] = (line[x] & 0x00FFFFFFu) | uint32_t((x * 7 + y * 3) & 0xFF) << 24;
        }
    }
    return image;
}

// Marks of kinds that draw otherwise than a plain not-xor: an exclusive-or
// pen, a copy pen, a mark reaching far from its place.
void XorMark(EditorSurface& s, Point p) {
    s.SetPen(Pen{0x3366CC, 1, PenStyle::Solid, PenMode::Xor});
    s.SetBrush(SolidBrush(0x0F0F0F));
    s.Rectangle(Rect{p.x - 2, p.y - 4, p.x + 5, p.y + 2});
}
void CopyMark(EditorSurface& s, Point p) {
    s.SetPen(Pen{0x2040FF, 1, PenStyle::Solid, PenMode::Copy});
    s.Line(Point{p.x - 3, p.y}, Point{p.x + 4, p.y + 2});
}
void FarMark(EditorSurface& s, Point p) {
    s.SetPen(Pen{kEditorBlack, 1, PenStyle::Solid, PenMode::NotXor});
    s.Line(Point{p.x, p.y}, Point{p.x + 30, p.y + 1});
}

TEST(QtEditorSurface, MarksDrawnOnceEqualTheirDrawingOneByOne) {
    App();
    const auto font = CrowdedFont();
    EditorView view;
    view.SetSize(120, 90);
    view.SetZoom(1000);
    std::vector<uint16_t> selected;
    for (uint16_t p = 1; p <= 780; ++p)
        if (p % 3 == 0 || (p > 400 && p < 430)) selected.push_back(p);
    const std::vector<uint16_t> none;
    std::vector<EditorSurface::Mark> marks;
    for (int i = 0; i < 200; ++i) marks.push_back({Point{(i * 53) % 140 - 10, (i * 31) % 110 - 10}, uint32_t(i % 4)});
    std::vector<EditorSurface::Mark> inside;  // away from the picture's edges
    for (int i = 0; i < 20; ++i) inside.push_back({Point{(i * 53) % 60 + 30, (i * 31) % 40 + 25}, uint32_t(i % 4)});
    const EditorSurface::MarkDrawer xorKinds[] = {XorMark, XorMark, XorMark, XorMark};
    const EditorSurface::MarkDrawer copyKinds[] = {XorMark, CopyMark, XorMark, XorMark};
    const EditorSurface::MarkDrawer farKinds[] = {FarMark, XorMark, XorMark, XorMark};
    using Draw = std::function<void(EditorSurface&)>;
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"points, some selected",
         [&](EditorSurface& s) { EditorPainter::DrawPointOverlay(*font, GlyphNumber(1), view, selected, true, s); }},
        {"points, none selected",
         [&](EditorSurface& s) { EditorPainter::DrawPointOverlay(*font, GlyphNumber(1), view, none, true, s); }},
        {"on-curve points only",
         [&](EditorSurface& s) { EditorPainter::DrawPointOverlay(*font, GlyphNumber(1), view, selected, false, s); }},
        {"shifted points",
         [&](EditorSurface& s) {
             EditorPainter::DrawShiftedSelectedPoints(*font, GlyphNumber(1), view, selected, 9, -4, s);
         }},
        {"exclusive-or marks", [&](EditorSurface& s) { s.DrawMarks(marks, xorKinds); }},
        {"exclusive-or marks inside", [&](EditorSurface& s) { s.DrawMarks(inside, xorKinds); }},
        {"a copying kind", [&](EditorSurface& s) { s.DrawMarks(marks, copyKinds); }},
        {"a far-reaching kind", [&](EditorSurface& s) { s.DrawMarks(marks, farKinds); }},
    };
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const Case& c : cases) {
            const QImage before = Mottled(120, 90, format);
            QImage once = before.copy(), oneByOne = before.copy();
            QtEditorSurface onceSurface(once);
            OneByOneSurface oneByOneSurface(oneByOne);
            std::vector<Rect> drawn;
            onceSurface.TakeDrawn(drawn);
            c.draw(onceSurface);
            c.draw(oneByOneSurface);
            EXPECT_FALSE(SameBytes(once, before)) << c.name << " drew nothing";
            EXPECT_TRUE(SameBytes(once, oneByOne)) << c.name << ", format " << format;
            // The record of what was drawn covers every changed pixel.
            ASSERT_TRUE(onceSurface.TakeDrawn(drawn)) << c.name;
            for (const Rect& r : drawn)
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(once.scanLine(y) + r.left * 4, before.constScanLine(y) + r.left * 4,
                                static_cast<size_t>(r.right - r.left) * 4);
            EXPECT_TRUE(SameBytes(once, before)) << c.name << ": changed outside what it reports as drawn";
        }
    }
}

}  // namespace

// A repaint draws only what may have changed since the last one on the same
// pictures: after every kind of change the pictures must be those a painter
// that never painted before makes on pictures of any content.
TEST(QtEditorSurface, RepaintOfWhatChangedEqualsRepaintFromScratch) {
    App();
    const auto font = SquareFont();
    constexpr int kW = 320, kH = 260;
    EditorView view;
    view.SetSize(kW, kH);
    view.SetZoom(400);
    view.ScrollTo(10, -20);
    GuideStore guides;
    std::vector<uint16_t> contours, points;
    EditorPaintState state;
    state.contourMode = false;
    state.gridSetting = 2;
    state.guides = &guides;
    state.selectedContours = &contours;
    state.selectedPoints = &points;

    EditorPainter kept;
    QImage picture(kW, kH, QImage::Format_RGB32), top(kW, kRulerThickness, QImage::Format_RGB32),
        left(kRulerThickness, kH, QImage::Format_RGB32);
    QtEditorSurface surface(picture), topSurface(top), leftSurface(left);
    const auto repaintKept = [&] {
        view.ApplyScrollRanges();
        return kept.Repaint(*font, GlyphNumber(1), view, state, surface, &topSurface, &leftSurface);
    };
    // What a painter that never painted makes, on pictures of another colour.
    const auto expectFresh = [&](const char* what) {
        EditorPainter fresh;
        QImage p(kW, kH, QImage::Format_RGB32), t(kW, kRulerThickness, QImage::Format_RGB32),
            l(kRulerThickness, kH, QImage::Format_RGB32);
        for (QImage* image : {&p, &t, &l}) image->fill(qRgb(0x12, 0x80, 0x34));
        QtEditorSurface ps(p), ts(t), ls(l);
        fresh.Repaint(*font, GlyphNumber(1), view, state, ps, &ts, &ls);
        EXPECT_TRUE(SameBytes(picture, p)) << what;
        EXPECT_TRUE(SameBytes(top, t)) << what << " (horizontal ruler)";
        EXPECT_TRUE(SameBytes(left, l)) << what << " (vertical ruler)";
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first repaint", [] {}},
        {"nothing changed", [] {}},
        {"points selected",
         [&] {
             points = {1, 3, 6};
         }},
        {"contour mode with a contour selected",
         [&] {
             state.contourMode = true;
             contours = {2};
         }},
        {"rotate handles", [&] { state.handleMode = kRotateHandles; }},
        {"a rubber band left on the picture",
         [&] {
             EditorPainter::DrawRubberBand(Point{5, 7}, Point{kW - 20, kH - 9}, surface);
         }},
        {"an outline edit",
         [&] {
             GlyphArrays& arrays = Tables(*font).Glyf()->GetGlyphArrays(GlyphNumber(1));
             for (GlyphPoint& p : arrays.points) p.x += 90, p.y -= 40;
         }},
        {"back to point mode", [&] { state.contourMode = false; }},
        {"ruler markers",
         [&] {
             kept.MarkRulers(Point{40, 50}, view, &topSurface, &leftSurface, state.colors);
         }},
        {"a guide added", [&] { guides.Add(GuideKind::Horizontal, 120); }},
        {"the guide removed", [&] { guides.Remove(GuideKind::Horizontal, 0); }},
        {"scrolled", [&] { view.ScrollTo(view.HPos() + 37, view.VPos() - 11); }},
        {"zoomed", [&] { view.SetZoom(900); }},
        {"the grid at another size", [&] { state.gridSetting = 5; }},
        {"the grid hidden", [&] { state.gridSetting = -5; }},
        {"other ruler colours", [&] { state.colors.face = 0xD4D0C8; }},
        {"the picture painted over by someone else",
         [&] {
             QPainter painter(&picture);
             painter.fillRect(QRect(0, 0, kW / 2, kH / 3), Qt::red);
         }},
        {"a ruler painted over by someone else", [&] { top.fill(Qt::blue); }},
        {"a new picture in place of the old one",
         [&] {
             picture = QImage(kW, kH, QImage::Format_RGB32);
             picture.fill(Qt::green);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        repaintKept();
        expectFresh(step.what);
    }
}

}  // namespace zel
