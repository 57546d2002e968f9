/*
 * Draws into a caller's 32-bit QImage: fills, single pixels, one-pixel lines with dash patterns,
 * rectangles, ellipses, marks and ruler text, mostly by writing pixels directly and handing wide
 * pens and arcs to QPainter. Each drawing method opens a Drawing guard first; the guard's
 * destructor hands the touched rectangle to NoteDrawn, which keeps a short list of merged
 * rectangles that TakeDrawn returns and clears. The image's cache key is stored after each
 * drawing, so a change made by other code in between marks the list unknown. Begin must succeed
 * before the pixel loops run, since it fetches the pixel pointer, stride and size they use.
 * dashes_ and phase_ are shared by successive PlainLine calls, so a pattern runs on across the
 * segments of one polyline or rectangle outline.
 */
#include "QtEditorSurface.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>

namespace zel {

namespace {

// 0x00BBGGRR to an opaque 0xAARRGGBB pixel.
constexpr uint32_t Rgb(uint32_t color) {
    // Red and blue bytes swap places and alpha is forced opaque: 0x00123456 becomes 0xFF563412.
    return 0xFF000000u | (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

// Values outside the enum fall through the switch to a solid line.
Qt::PenStyle ToQtStyle(PenStyle style) {
    switch (style) {
        case PenStyle::Solid:
            return Qt::SolidLine;
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
            return Qt::DotLine;
        case PenStyle::DashDot:
            return Qt::DashDotLine;
        case PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

// Copy blends source over destination, which for the opaque colours from Rgb replaces the pixel;
// the xor modes use raster operations on the colour bits.
QPainter::CompositionMode ToComposition(PenMode mode) {
    switch (mode) {
        case PenMode::Copy:
            return QPainter::CompositionMode_SourceOver;
        case PenMode::NotXor:
            return QPainter::RasterOp_NotSourceXorDestination;
        case PenMode::Xor:
            return QPainter::RasterOp_SourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

// Swaps the coordinates so left <= right and top <= bottom, for example {10, 5, 2, 8} becomes {2,
// 5, 10, 8}.
Rect Ordered(const Rect& r) {
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The pixels around points, margin pixels wider on every side.
Rect Around(std::span<const Point> points, int32_t margin) {
    // An empty span gives an empty rectangle, which NoteDrawn drops because left >= right.
    if (points.empty()) return Rect{0, 0, 0, 0};
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    const int64_t m = margin;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    // Right and bottom are exclusive, hence the +1; clamping to half the int32 range keeps later
    // differences such as Area's from overflowing. Points (3,4) and (7,2) with margin 1 give {2,
    // 1, 9, 6}.
    return Rect{clamp(r.left - m), clamp(r.top - m), clamp(int64_t{r.right} + 1 + m), clamp(int64_t{r.bottom} + 1 + m)};
}

// The corners are taken as points, so the result also gains one pixel right and below beyond the
// already exclusive edge: {0, 0, 10, 10} with margin 1 gives {-1, -1, 12, 12}.
Rect Widened(const Rect& rect, int32_t margin) {
    const Rect r = Ordered(rect);
    const Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    return Around(corners, margin);
}

// Expects an ordered rectangle; the product is taken in 64 bits so large rectangles cannot
// overflow.
int64_t Area(const Rect& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

// The bounding box of both, which also covers any gap between them.
Rect Union(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The pixels of one period of a Qt pen style's dash pattern for a one-pixel
// pen: 1 where the pen draws.
std::vector<uint8_t> DashPixels(PenStyle style) {
    std::vector<uint8_t> pixels;
    // A single on pixel, so every step of a solid line is drawn.
    if (style == PenStyle::Solid) return {1};
    // The pattern alternates on and off lengths starting with on; each is rounded and made at
    // least one pixel, so lengths of 4 and 2 give 1,1,1,1,0,0.
    const QList<qreal> pattern = QPen(ToQtStyle(style)).dashPattern();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const int length = std::max(1, static_cast<int>(std::lround(pattern[i])));
        pixels.insert(pixels.end(), static_cast<size_t>(length), i % 2 == 0 ? 1 : 0);
    }
    // Keeps the vector non-empty, because NextDash indexes it by phase_.
    if (pixels.empty()) pixels.push_back(1);
    return pixels;
}

// The ruler font and its characters, made once per resolution: each
// character as the pixels it sets when drawn without antialiasing.
struct RulerGlyphs {
    // advance moves the pen to the next character; pixels are offsets of the set pixels.
    struct Character {
        int advance = 0;
        std::vector<Point> pixels;  // relative to the pen position at the text's top
    };
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    // Filled lazily by Get, one entry per code point asked for.
    std::map<char32_t, Character> characters;

    explicit RulerGlyphs(int dpi) {
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                          QStringLiteral("Tinos"), QStringLiteral("serif")});
        // Seven points at the given resolution, rounded: dpi 96 gives (672 + 36) / 72 = 9 pixels.
        // Very low resolutions still get one pixel.
        font.setPixelSize(std::max(1, (7 * dpi + 36) / 72));
        // Without antialiasing each glyph pixel is on or off, which lets Get keep it as a set of
        // points.
        font.setStyleStrategy(QFont::NoAntialias);
        metrics = std::make_unique<QFontMetrics>(font);
    }

    // Renders the character once into an image padded by one line height on every side, so parts
    // drawn outside the advance or height are still caught, and keeps each pixel with alpha of at
    // least 128 as an offset from the pen.
    const Character& Get(char32_t c) {
        auto it = characters.find(c);
        if (it != characters.end()) return it->second;
        Character ch;
        const QString text = QString::fromUcs4(&c, 1);
        ch.advance = metrics->horizontalAdvance(text);
        const int pad = metrics->height();
        QImage image(ch.advance + 2 * pad, metrics->height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The baseline goes at pad plus the ascent, so y offsets come out relative to the top
            // of the text line.
            painter.drawText(QPoint(pad, pad + metrics->ascent()), text);
        }
        // The painter's scope has ended here, so the image holds the finished glyph before it is
        // scanned.
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) >= 128) ch.pixels.push_back(Point{x - pad, y - pad});
        }
        // Map nodes never move, so the returned reference stays valid while later characters are
        // added.
        return characters.emplace(c, std::move(ch)).first->second;
    }
};

// One glyph set per resolution, living until ForgetGlyphs clears them.
std::map<int, std::unique_ptr<RulerGlyphs>>& AllGlyphs() {
    static std::map<int, std::unique_ptr<RulerGlyphs>> all;
    return all;
}

// The fonts go with the application object that made them.
void ForgetGlyphs() { AllGlyphs().clear(); }

RulerGlyphs& GlyphsFor(int dpi) {
    auto& all = AllGlyphs();
    // The routine is registered whenever the map is empty, that is on first use and again after a
    // clear; Qt runs post routines when the application object is destroyed.
    if (all.empty()) qAddPostRoutine(ForgetGlyphs);
    // operator[] makes an empty slot for a new resolution, filled on the next line.
    auto& glyphs = all[dpi];
    if (!glyphs) glyphs = std::make_unique<RulerGlyphs>(dpi);
    return *glyphs;
}

}  // namespace

// Returns a copy of the font, creating the glyph set for dpi if needed.
QFont QtEditorSurface::RulerFont(int dpi) { return GlyphsFor(dpi).font; }

// Only a reference to the image is kept, so it must outlive the surface; dashes_ starts as the
// solid pattern until SetPen picks another style.
QtEditorSurface::QtEditorSurface(QImage& image, int dpi) : image_(image), dpi_(dpi), dashes_{1} {}

QtEditorSurface::~QtEditorSurface() = default;

// --- Record of what was drawn -------------------------------------------------

QtEditorSurface::Drawing::Drawing(QtEditorSurface& surface, const Rect& rect) : surface_(surface), rect_(rect) {
    // A cache key other than the one stored after this surface's last drawing means the image
    // changed elsewhere, so the record can no longer list every change.
    if (surface_.image_.cacheKey() != surface_.imageKey_) surface_.drawnUnknown_ = true;
}

// Runs when the drawing method returns, early returns included, so the rectangle is recorded even
// when nothing was drawn.
QtEditorSurface::Drawing::~Drawing() { surface_.NoteDrawn(rect_); }

void QtEditorSurface::NoteDrawn(const Rect& rect) {
    // Fetching the pixels for writing changes the cache key: what it is now
    // is this surface's own doing.
    imageKey_ = image_.cacheKey();
    // Once unknown, no rectangles are kept until TakeDrawn starts a new record.
    if (drawnUnknown_) return;
    Rect r = Ordered(rect);
    // Clipped to the image, so a rectangle entirely outside is dropped on the next line.
    r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image_.width()),
             std::min(r.bottom, image_.height())};
    if (r.left >= r.right || r.top >= r.bottom) return;
    // A rectangle already covered by a recorded one adds nothing.
    for (const Rect& d : drawn_)
        if (d.left <= r.left && d.top <= r.top && r.right <= d.right && r.bottom <= d.bottom) return;
    // Rectangles that lie close together become one, so that the record
    // stays short and a pixel is rarely listed twice.
    constexpr int64_t kSlack = 4096;
    // Repeats after each merge, since the grown rectangle may now lie close to others. {0,0,10,10}
    // and {12,0,20,10} merge: the union's area 200 is within 100 + 80 + 4096.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < drawn_.size(); ++i) {
            const Rect u = Union(drawn_[i], r);
            if (Area(u) <= Area(drawn_[i]) + Area(r) + kSlack) {
                r = u;
                drawn_.erase(drawn_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    drawn_.push_back(r);
    constexpr size_t kMostRects = 64;
    // Past 64 rectangles the record becomes their single bounding box.
    if (drawn_.size() > kMostRects) {
        Rect all = drawn_[0];
        for (const Rect& d : drawn_) all = Union(all, d);
        drawn_.assign(1, all);
    }
}

// Hands the recorded rectangles to the caller and starts a new record; returns false when they may
// miss changes, either because the record was marked unknown or because the image changed after
// the last drawing.
bool QtEditorSurface::TakeDrawn(std::vector<Rect>& drawn) {
    const bool known = !drawnUnknown_ && image_.cacheKey() == imageKey_;
    // The moved-from vector is cleared because its contents after a move are unspecified.
    drawn = std::move(drawn_);
    drawn_.clear();
    drawnUnknown_ = false;
    imageKey_ = image_.cacheKey();
    return known;
}

// Only the 32-bit formats whose pixels the loops here write as whole uint32_t words.
bool QtEditorSurface::Drawable() const {
    return image_.format() == QImage::Format_RGB32 || image_.format() == QImage::Format_ARGB32 ||
           image_.format() == QImage::Format_ARGB32_Premultiplied;
}

void QtEditorSurface::SetPen(const Pen& pen) {
    // The dash pixels are recomputed only when the style changes; phase_ is left for the drawing
    // methods to reset.
    if (pen.style != pen_.style) dashes_ = DashPixels(pen.style);
    pen_ = pen;
}

// --- Pixels -----------------------------------------------------------------

bool QtEditorSurface::Begin() {
    if (!Drawable()) return false;
    // bits() returns writable pixels, detaching the image if it is shared.
    bits_ = image_.bits();
    stride_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
    // A null pointer, for instance from a null image, makes every drawing method stop.
    return bits_ != nullptr;
}

void QtEditorSurface::FillRect(const Rect& rect, uint32_t color) {
    // The guard comes before Begin, so the rectangle is noted even when Begin fails.
    const Drawing drawing(*this, rect);
    if (!Begin()) return;
    const Rect r = Ordered(rect);
    // Clipped to the image; right and bottom stay exclusive.
    const int32_t left = std::max(r.left, 0), right = std::min(r.right, Width());
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, Height());
    if (left >= right || top >= bottom) return;
    const uint32_t rgb = Rgb(color);
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* line = Row(y);
        std::fill(line + left, line + right, rgb);
    }
}

void QtEditorSurface::SetPixel(int32_t x, int32_t y, uint32_t color) {
    const Drawing drawing(*this, Rect{x, y, x + 1, y + 1});
    if (Begin()) Plot(x, y, Rgb(color), PenMode::Copy);
}

void QtEditorSurface::SetPixels(std::span<const Point> points, uint32_t color) {
    // Margin 0 still adds one pixel right and below, so each point's own pixel is covered.
    const Drawing drawing(*this, Around(points, 0));
    if (!Begin()) return;
    const uint32_t rgb = Rgb(color);
    for (const Point p : points) Plot(p.x, p.y, rgb, PenMode::Copy);
}

void QtEditorSurface::FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                                   uint32_t outline) {
    // The margin of one covers the outline pixels around the points.
    const Drawing drawing(*this, Around(points, 1));
    // The inside exactly as the font window fills it.
    QtPolygonCanvas canvas(image_);
    canvas.SetBrushColor(fill);
    canvas.SetPenColor(outline);
    // The polygon canvas paints the fill first; Begin then fetches the pixels for the outline
    // pass.
    if (!canvas.FillPolygons(points, counts) || !Begin()) return;
    // Then each polygon's outline with a solid one-pixel pen.
    const uint32_t rgb = Rgb(outline);
    // The outline must be solid whatever the current pen style, so the pattern is set aside and
    // restored afterwards; phase_ is left at whatever the outlines leave it.
    std::vector<uint8_t> pattern = std::move(dashes_);
    dashes_ = {1};
    phase_ = 0;
    size_t first = 0;
    for (const int32_t count : counts) {
        // Stops at the first count that is not positive or runs past the points.
        if (count <= 0 || first + static_cast<size_t>(count) > points.size()) break;
        for (int32_t i = 0; i < count; ++i)
            PlainLine(points[first + i], points[first + (i + 1) % count], rgb, PenMode::Copy);
        first += static_cast<size_t>(count);
    }
    dashes_ = std::move(pattern);
}

// --- Lines ------------------------------------------------------------------

bool QtEditorSurface::NextDash() {
    // Returns whether the current pattern pixel is on and advances the phase, wrapping at the
    // pattern's end.
    const bool on = dashes_[phase_] != 0;
    if (++phase_ == dashes_.size()) phase_ = 0;
    return on;
}

void QtEditorSurface::PlainLine(Point a, Point b, uint32_t rgb, PenMode mode) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    // One step per pixel along the longer axis; the steps are 0..n-1, so point b itself is never
    // drawn.
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // A zero-length line draws nothing and leaves the phase as it was.
    if (n == 0) return;
    // The steps 0..n-1 that can lie inside the image (a step moves at most
    // one pixel along each axis), so that long lines far outside cost
    // nothing; the dash pattern is stepped over the rest.
    const int64_t w = width_, h = height_;
    int64_t from = 0, to = n - 1;
    auto limit = [&](int64_t start, int64_t delta, int64_t size) {
        // Steps i where start + i * delta / n may lie in -1..size.
        if (delta == 0) {
            // A constant coordinate outside the image makes the range empty.
            if (start < 0 || start >= size) to = -1;
            return;
        }
        // Solves start + i * delta / n = -1 and = size + 1 for i, then widens by one step on each
        // side to allow for rounding.
        const double lo = (-1.0 - start) * n / delta, hi = (size + 1.0 - start) * n / delta;
        from = std::max<int64_t>(from, static_cast<int64_t>(std::floor(std::min(lo, hi))) - 1);
        to = std::min<int64_t>(to, static_cast<int64_t>(std::ceil(std::max(lo, hi))) + 1);
    };
    limit(a.x, dx, w);
    limit(a.y, dy, h);
    const size_t period = dashes_.size();
    if (to < from) {
        // The whole line is outside, but the phase still moves on by n steps so a pattern
        // continues correctly into the next segment.
        phase_ = (phase_ + static_cast<size_t>(n % static_cast<int64_t>(period))) % period;
        return;
    }
    // Advances the phase over the skipped steps before from.
    phase_ = (phase_ + static_cast<size_t>(from % static_cast<int64_t>(period))) % period;
    // Each step's position, rounded to the nearest pixel (halves away from
    // the start): a + sign * ((2 i |d| + n) div 2n) along each axis, with
    // quotient and remainder carried from step to step (|d| <= n, so the
    // quotient grows by at most one).
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy), twoN = 2 * n;
    const int64_t sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    // For a = (0,0), b = (3,1): n = 3, twoN = 6, and y = (2i + 3) / 6 gives 0, 0, 1 for steps 0,
    // 1, 2, so the pixels are (0,0), (1,0), (2,1).
    int64_t qx = (2 * from * adx + n) / twoN, rx = (2 * from * adx + n) % twoN;
    int64_t qy = (2 * from * ady + n) / twoN, ry = (2 * from * ady + n) % twoN;
    // A solid pattern skips NextDash; its phase stays 0 anyway.
    const bool solid = period == 1 && dashes_[0] != 0;  // the phase stays 0
    for (int64_t i = from; i <= to; ++i) {
        const int64_t x = a.x + sx * qx, y = a.y + sy * qy;
        const bool on = solid || NextDash();
        if (on && x >= 0 && y >= 0 && x < w && y < h) Apply(Row(static_cast<int32_t>(y))[x], rgb, mode);
        // Carrying the remainder keeps the rounding exact without a division per step.
        if ((rx += 2 * adx) >= twoN) rx -= twoN, ++qx;
        if ((ry += 2 * ady) >= twoN) ry -= twoN, ++qy;
    }
    // Advances over the steps after to, so the phase always ends n steps on from where it began.
    phase_ = (phase_ + static_cast<size_t>((n - 1 - to) % static_cast<int64_t>(period))) % period;
}

// Pens of width 0 or 1 become cosmetic one-pixel pens; wider pens get their width in pixels.
void QtEditorSurface::PreparePainter(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QtPolygonCanvas::ToQColor(pen_.color));
    pen.setWidth(std::max(pen_.width, 1));
    pen.setCosmetic(pen_.width <= 1);
    pen.setStyle(ToQtStyle(pen_.style));
    // Like the system's lines, a line leaves out its last pixel.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Maps the pen's mode, so QPainter lines honour the xor modes like the direct pixel paths.
    painter.setCompositionMode(ToComposition(pen_.mode));
}

void QtEditorSurface::Line(Point a, Point b) {
    const Point ends[2] = {a, b};
    // The margin allows for the pen's width around both ends.
    const Drawing drawing(*this, Around(ends, std::max(pen_.width, 1) + 1));
    if (!Begin()) return;
    if (pen_.width <= 1) {
        // The pattern restarts at a for each separate line.
        phase_ = 0;
        PlainLine(a, b, Rgb(pen_.color), pen_.mode);
        return;
    }
    QPainter painter;
    // The painter ends in its destructor when the method returns.
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    painter.drawLine(QPoint(a.x, a.y), QPoint(b.x, b.y));
}

void QtEditorSurface::Polyline(std::span<const Point> points) {
    const Drawing drawing(*this, Around(points, std::max(pen_.width, 1) + 1));
    // Fewer than two points draw nothing, though the guard still notes their area.
    if (points.size() < 2 || !Begin()) return;
    if (pen_.width <= 1) {
        // The phase is reset once, so the pattern runs on across all segments.
        phase_ = 0;
        const uint32_t rgb = Rgb(pen_.color);
        for (size_t i = 0; i + 1 < points.size(); ++i) PlainLine(points[i], points[i + 1], rgb, pen_.mode);
        return;
    }
    QPolygon polygon(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) polygon[static_cast<int>(i)] = QPoint(points[i].x, points[i].y);
    QPainter painter;
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    painter.drawPolyline(polygon);
}

// --- Shapes -----------------------------------------------------------------

void QtEditorSurface::Rectangle(const Rect& rect) {
    // Widened by one to cover the outline at both edges.
    const Drawing drawing(*this, Widened(rect, 1));
    if (!Begin()) return;
    const Rect r = Ordered(rect);
    // An empty rectangle draws nothing.
    if (r.right <= r.left || r.bottom <= r.top) return;
    const uint32_t penRgb = Rgb(pen_.color), brushRgb = Rgb(brush_.color);
    const int32_t w = std::max(pen_.width, 1);
    // The inside (and a solid outline of any width) row by row.
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, Height());
    const int32_t left = std::max(r.left, 0), right = std::min(r.right, Width());
    // Pens wider than one pixel are drawn solid even when their style is patterned.
    const bool solid = pen_.style == PenStyle::Solid || w > 1;
    if (solid || brush_.solid) {
        for (int32_t y = top; y < bottom; ++y) {
            uint32_t* line = Row(y);
            // The outline is a band w pixels wide inside the rectangle: for {0,0,10,6} with w = 2,
            // rows 0, 1, 4, 5 and columns 0, 1, 8, 9 are outline.
            const bool edgeRow = y < r.top + w || y >= r.bottom - w;
            for (int32_t x = left; x < right; ++x) {
                const bool edge = edgeRow || x < r.left + w || x >= r.right - w;
                if (edge && solid)
                    Apply(line[x], penRgb, pen_.mode);
                else if (!edge && brush_.solid)
                    Apply(line[x], brushRgb, pen_.mode);
            }
        }
        // A patterned one-pixel pen falls through to trace its outline after the brush fill.
        if (solid) return;
    }
    // A patterned one-pixel outline, clockwise from the top left corner,
    // each corner once.
    const int32_t l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    phase_ = 0;
    // A rectangle one pixel wide or tall gets one line from its top left corner instead of four
    // that would retrace the same pixels.
    if (rr == l || b == t) {
        PlainLine(Point{l, t}, Point{rr + 1, b + (rr == l ? 1 : 0)}, penRgb, pen_.mode);
        return;
    }
    // Each edge stops short of the next corner, which the following edge draws; the phase carries
    // on around the rectangle.
    PlainLine(Point{l, t}, Point{rr, t}, penRgb, pen_.mode);
    PlainLine(Point{rr, t}, Point{rr, b}, penRgb, pen_.mode);
    PlainLine(Point{rr, b}, Point{l, b}, penRgb, pen_.mode);
    PlainLine(Point{l, b}, Point{l, t}, penRgb, pen_.mode);
}

void QtEditorSurface::Ellipse(const Rect& rect) {
    const Drawing drawing(*this, Widened(rect, 1));
    if (!Begin()) return;
    const Rect r = Ordered(rect);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // A pixel belongs to the ellipse when its centre does; it is outline
    // when it lies outside the ellipse made smaller by the pen's width. The
    // test depends only on the pixel's place in the rectangle, so the
    // ellipse of one size is worked out once and kept (the point markers
    // are many ellipses of one size).
    const int32_t ew = r.right - r.left, eh = r.bottom - r.top, pw = std::max(pen_.width, 1);
    // The cells depend only on size and pen width, so moving an ellipse of the same size reuses
    // them. A cell holds 0 outside, 1 for outline and 2 for inside.
    if (ellipseWidth_ != ew || ellipseHeight_ != eh || ellipsePen_ != pw) {
        ellipseWidth_ = ew;
        ellipseHeight_ = eh;
        ellipsePen_ = pw;
        const double cx = ew * 0.5, cy = eh * 0.5;
        const double rx = ew * 0.5, ry = eh * 0.5;
        const double w = pw;
        const double ox = 1.0 / (rx * rx), oy = 1.0 / (ry * ry);
        // When either radius is no larger than the pen width there is no inside, and every covered
        // pixel is outline.
        const bool innerExists = rx > w && ry > w;
        const double ix = innerExists ? 1.0 / ((rx - w) * (rx - w)) : 0.0;
        const double iy = innerExists ? 1.0 / ((ry - w) * (ry - w)) : 0.0;
        // Only ellipses of at most 4096 pixels are kept; for larger ones the cells stay empty and
        // the loop below works each pixel out instead.
        const bool small = int64_t{ew} * eh <= 4096;
        ellipseCells_.assign(small ? static_cast<size_t>(ew) * static_cast<size_t>(eh) : 0, 0);
        for (int32_t y = 0; small && y < eh; ++y) {
            const double dy = y + 0.5 - cy;
            for (int32_t x = 0; x < ew; ++x) {
                const double dx = x + 0.5 - cx;
                // For a 4 by 4 ellipse with pen 1 (radius 2, inner radius 1): pixel (0,0) at
                // offset -1.5,-1.5 gives 1.125 and is outside; (0,1) gives 0.625 inside but 2.5 on
                // the inner test, so outline; (1,1) gives 0.5 on the inner test, so inside.
                if (dx * dx * ox + dy * dy * oy > 1.0) continue;
                const bool inner = innerExists && dx * dx * ix + dy * dy * iy <= 1.0;
                ellipseCells_[static_cast<size_t>(y) * static_cast<size_t>(ew) + static_cast<size_t>(x)] =
                    inner ? 2 : 1;
            }
        }
    }
    const uint32_t penRgb = Rgb(pen_.color), brushRgb = Rgb(brush_.color);
    // Only a solid pen draws the outline; a patterned pen leaves outline pixels untouched, and the
    // brush colour also uses the pen's mode.
    const bool drawPen = pen_.style == PenStyle::Solid;
    auto put = [&](uint32_t& pixel, bool inner) {
        if (!inner) {
            if (drawPen) Apply(pixel, penRgb, pen_.mode);
        } else if (brush_.solid) {
            Apply(pixel, brushRgb, pen_.mode);
        }
    };
    if (!ellipseCells_.empty()) {
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, Height()); ++y) {
            uint32_t* line = Row(y);
            // Cells are indexed from the rectangle's corner, not the image's.
            const uint8_t* cells = ellipseCells_.data() + static_cast<size_t>(y - r.top) * static_cast<size_t>(ew);
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, Width()); ++x)
                if (const uint8_t cell = cells[x - r.left]) put(line[x], cell == 2);
        }
        return;
    }
    // A large ellipse: each pixel worked out where it lies.
    const double cx = (r.left + r.right) * 0.5, cy = (r.top + r.bottom) * 0.5;
    const double rx = (r.right - r.left) * 0.5, ry = (r.bottom - r.top) * 0.5;
    const double w = pw;
    const double ox = 1.0 / (rx * rx), oy = 1.0 / (ry * ry);
    const bool innerExists = rx > w && ry > w;
    const double ix = innerExists ? 1.0 / ((rx - w) * (rx - w)) : 0.0;
    const double iy = innerExists ? 1.0 / ((ry - w) * (ry - w)) : 0.0;
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, Height()); ++y) {
        uint32_t* line = Row(y);
        const double dy = y + 0.5 - cy;
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, Width()); ++x) {
            const double dx = x + 0.5 - cx;
            if (dx * dx * ox + dy * dy * oy > 1.0) continue;
            put(line[x], innerExists && dx * dx * ix + dy * dy * iy <= 1.0);
        }
    }
}

void QtEditorSurface::Arc(const Rect& box, Point start, Point end) {
    const Drawing drawing(*this, Widened(box, std::max(pen_.width, 1) + 1));
    // QPainter does the drawing, so only the format is checked, not Begin.
    if (!Drawable()) return;
    const Rect r = Ordered(box);
    const double cx = (r.left + r.right) * 0.5, cy = (r.top + r.bottom) * 0.5;
    // Angles counter-clockwise from three o'clock, y upwards.
    const double a0 = std::atan2(cy - start.y, start.x - cx) * 180.0 / std::numbers::pi;
    const double a1 = std::atan2(cy - end.y, end.x - cx) * 180.0 / std::numbers::pi;
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    QPainter painter;
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    // QPainter takes angles in sixteenths of a degree; the width and height passed are one less
    // than the box's.
    painter.drawArc(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1),
                    static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
}

// --- Marks ------------------------------------------------------------------

const QtEditorSurface::MarkSprite& QtEditorSurface::SpriteFor(MarkDrawer drawer) {
    // A sprite records how a mark drawer changes pixels, so marks can be applied by xor and or
    // instead of calling the drawer for each mark.
    for (const MarkSprite& sprite : sprites_)
        if (sprite.drawer == drawer) return sprite;
    MarkSprite sprite;
    sprite.drawer = drawer;
    // The mark drawn at the middle of two transparent pictures, one black,
    // one white. An exclusive-or changes both alike; a not-xor also makes
    // the pixel opaque; anything else (a copy) leaves them unlike.
    constexpr int32_t kReach = 16, kSize = 2 * kReach + 1;
    constexpr uint32_t kBlack = 0x00000000u, kWhite = 0x00FFFFFFu;
    QImage black(kSize, kSize, QImage::Format_ARGB32), white(kSize, kSize, QImage::Format_ARGB32);
    black.fill(kBlack);
    white.fill(kWhite);
    for (QImage* image : {&black, &white}) {
        // A scratch surface of its own draws the mark into each picture.
        QtEditorSurface scratch(*image, dpi_);
        drawer(scratch, Point{kReach, kReach});
    }
    int32_t left = kSize, top = kSize, right = -1, bottom = -1;
    bool plain = true;
    for (int32_t y = 0; y < kSize; ++y) {
        const uint32_t* b = reinterpret_cast<const uint32_t*>(black.constScanLine(y));
        const uint32_t* w = reinterpret_cast<const uint32_t*>(white.constScanLine(y));
        for (int32_t x = 0; x < kSize; ++x) {
            const uint32_t alpha = b[x] & 0xFF000000u;
            // Since black starts at zero, b holds what the mark applied; a pure xor or not-xor
            // leaves white equal to white xor those bits with the same alpha. An xor with 0x123456
            // gives 0xEDCBA9 on white, which passes; a copy gives the same colour on both and
            // fails.
            if ((alpha != 0 && alpha != 0xFF000000u) || w[x] != ((kWhite ^ (b[x] & 0x00FFFFFFu)) | alpha))
                plain = false;
            // Untouched pixels do not widen the mark's bounds.
            if (b[x] == kBlack) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // A mark that meets the picture's edge may reach beyond it.
    const bool inside = right < 0 || (left > 0 && top > 0 && right < kSize - 1 && bottom < kSize - 1);
    sprite.usable = plain && inside;
    if (sprite.usable && right >= 0) {
        sprite.left = left - kReach;
        sprite.top = top - kReach;
        sprite.width = right - left + 1;
        sprite.height = bottom - top + 1;
        for (int32_t y = top; y <= bottom; ++y) {
            const uint32_t* b = reinterpret_cast<const uint32_t*>(black.constScanLine(y));
            for (int32_t x = left; x <= right; ++x) {
                // Applying pixel = (pixel ^ xor) | or reproduces the mark: xor holds the colour
                // bits it flips, or the alpha a not-xor makes opaque.
                sprite.xorBits.push_back(b[x] & 0x00FFFFFFu);
                sprite.orBits.push_back(b[x] & 0xFF000000u);
            }
        }
    }
    sprites_.push_back(std::move(sprite));
    return sprites_.back();
}

void QtEditorSurface::DrawMarks(std::span<const Mark> marks, std::span<const MarkDrawer> kinds) {
    // With no marks neither sprites nor the record are touched.
    if (marks.empty()) return;
    for (const MarkDrawer drawer : kinds)
        if (!SpriteFor(drawer).usable) {
            EditorSurface::DrawMarks(marks, kinds);
            return;
        }
    kindSprites_.clear();
    // Every kind was looked up above, so these calls find cached sprites and add nothing to
    // sprites_ after the pointers are taken.
    for (const MarkDrawer drawer : kinds) kindSprites_.push_back(&SpriteFor(drawer));
    // The pixels of all marks, for the record of what was drawn.
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const Mark& mark : marks) {
        // Marks whose kind has no drawer are skipped here and below.
        if (mark.kind >= kinds.size()) continue;
        const MarkSprite& sprite = *kindSprites_[mark.kind];
        if (sprite.width == 0) continue;
        left = std::min(left, int64_t{mark.place.x} + sprite.left);
        top = std::min(top, int64_t{mark.place.y} + sprite.top);
        right = std::max(right, int64_t{mark.place.x} + sprite.left + sprite.width);
        bottom = std::max(bottom, int64_t{mark.place.y} + sprite.top + sprite.height);
    }
    // When no mark sets any pixel nothing is drawn or noted.
    if (left >= right) return;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    const Drawing drawing(*this, Rect{clamp(left), clamp(top), clamp(right), clamp(bottom)});
    if (!Begin()) return;
    for (const Mark& mark : marks) {
        if (mark.kind >= kinds.size()) continue;
        const MarkSprite& sprite = *kindSprites_[mark.kind];
        const int64_t markLeft = int64_t{mark.place.x} + sprite.left, markTop = int64_t{mark.place.y} + sprite.top;
        // Clipped to the image, in 64 bits because place plus offset may pass the int32 range.
        const int64_t x0 = std::max<int64_t>(markLeft, 0), x1 = std::min<int64_t>(markLeft + sprite.width, width_);
        const int64_t y0 = std::max<int64_t>(markTop, 0), y1 = std::min<int64_t>(markTop + sprite.height, height_);
        for (int64_t y = y0; y < y1; ++y) {
            uint32_t* line = Row(static_cast<int32_t>(y));
            const size_t first = static_cast<size_t>((y - markTop) * sprite.width + (x0 - markLeft));
            const uint32_t* xors = sprite.xorBits.data() + first;
            const uint32_t* ors = sprite.orBits.data() + first;
            uint32_t* pixels = line + x0;
            // Because the sprite passed the plain test, this gives the same result the drawer
            // would on any background.
            for (int64_t i = 0; i < x1 - x0; ++i) pixels[i] = (pixels[i] ^ xors[i]) | ors[i];
        }
    }
}

// --- Text -------------------------------------------------------------------

void QtEditorSurface::Text(int32_t x, int32_t y, std::string_view text, uint32_t color) {
    // The characters may reach beyond their advance and height: the whole
    // image is taken as drawn.
    const Drawing drawing(*this, Rect{0, 0, image_.width(), image_.height()});
    // Glyphs come from the shared cache for this surface's resolution, rendered on first use.
    if (!Begin()) return;
    RulerGlyphs& glyphs = GlyphsFor(dpi_);
    const uint32_t rgb = Rgb(color);
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    int32_t pen = x;
    // The UTF-8 text is decoded to code points; y is the top of the text line and each glyph's
    // pixels are plotted from the pen, which then moves by the advance.
    for (const char32_t c : string.toUcs4()) {
        const RulerGlyphs::Character& ch = glyphs.Get(c);
        for (const Point p : ch.pixels) Plot(pen + p.x, y + p.y, rgb, PenMode::Copy);
        pen += ch.advance;
    }
}

// The sum of the advances that Text moves the pen by; it may add glyphs to the shared cache.
int32_t QtEditorSurface::TextWidth(std::string_view text) const {
    RulerGlyphs& glyphs = GlyphsFor(dpi_);
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    int32_t width = 0;
    for (const char32_t c : string.toUcs4()) width += glyphs.Get(c).advance;
    return width;
}

// The font's line height, whatever the text.
int32_t QtEditorSurface::TextHeight(std::string_view) const { return GlyphsFor(dpi_).metrics->height(); }

}  // namespace zel
