/*
 * Draws one glyph of a font black on white for the dialogs, and builds the frame that shows such a
 * picture. GlyphPreviewImage places the glyph by the fixed formula of PlacePreview.
 * FittedGlyphPreviewImage first measures the glyph's outline with a rasteriser pass (OutlineBox),
 * then lets FitPreview scale and centre that box at 96 dpi. Both draw through a QtPolygonCanvas
 * over the image and return the plain white image when there is nothing to draw. GlyphPreviewFrame
 * lays a fixed-size label and a scroll bar side by side in a group box.
 */
#include "GlyphPreview.h"

#include "zel/app/widgets/core/PreviewGeometry.h"
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/HeadTable.h"
#include "zel/model/OutlineRasterizer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace zel {

QImage GlyphPreviewImage(const Font& font, GlyphId glyph, QSize size, double viewScale) {
    // Growing the size to at least 1 x 1 keeps a zero or negative size from making a null image,
    // so callers always get a picture back.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // A glyph number at or past the glyph count returns the white image without touching the font.
    if (glyph.Value() >= font.GlyphCount()) return image;
    const PreviewPlacement p = PlacePreview(size.width(), size.height(), viewScale);
    QtPolygonCanvas canvas(image);
    canvas.SetPenColor(kColorBlack);
    font.DrawGlyphToBitmap(glyph.ToNumber(), canvas, p.offsetX, p.offsetY, p.pointSize);
    return image;
}

namespace {

constexpr int kPreviewDpi = 96;

// The pixel box of the glyph's outline (composites included) at one pixel
// per font unit, y growing downwards; nothing for a glyph without one.
std::optional<Rect> OutlineBox(const Font& font, GlyphId glyph) {
    if (!font.Glyf()) return std::nullopt;
    GlyphRasterizer coordinates;
    // Far beyond any outline: offsets and scales keep within 4 * 32768 units.
    constexpr int32_t kFar = 1 << 20;
    // The clip box is made wide enough that no point is clipped, because the points are only
    // measured here and not drawn.
    coordinates.clipRect = Rect{-kFar, -kFar, kFar, kFar};
    font.Glyf()->AddGlyphToCoordinates(glyph.ToNumber(), coordinates, GlyphComponent{});
    // No polygons, as for an empty glyph, means there is no box to fit.
    if (coordinates.BuildPolygons() == 0) return std::nullopt;
    // The box starts inverted (left and top at +kFar, right and bottom at -kFar), so the first
    // point sets all four sides.
    Rect box{kFar, kFar, -kFar, -kFar};
    for (const Point& p : coordinates.Points()) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

QImage FittedGlyphPreviewImage(const Font& font, GlyphId glyph, QSize size) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (glyph.Value() >= font.GlyphCount() || !font.Head()) return image;
    const std::optional<Rect> box = OutlineBox(font, glyph);
    if (!box) return image;
    // Pixel y grows downwards: the font's yMin is the box's bottom.
    const FittedPreview p = FitPreview(size.width(), size.height(), box->left, -box->bottom, box->right, -box->top,
                                       font.Head()->unitsPerEm, kPreviewDpi);
    // The canvas uses the same dpi as FitPreview, so the point size it returned gives exactly the
    // pixel scale the offsets were worked out for.
    QtPolygonCanvas canvas(image, kPreviewDpi, kPreviewDpi);
    canvas.SetPenColor(kColorBlack);
    font.DrawGlyphToBitmap(glyph.ToNumber(), canvas, p.offsetX, p.offsetY, p.pointSize);
    return image;
}

QString GlyphGroupTitle(GlyphId glyph) { return QStringLiteral(" Glyph: %1 ").arg(glyph.Value()); }

GlyphPreviewFrame::GlyphPreviewFrame(QWidget* parent, QSize size)
    : group_(new QGroupBox(GlyphGroupTitle(GlyphId(0)), parent)),
      image_(new QLabel(group_)),
      scroll_(new QScrollBar(Qt::Vertical, group_)) {
    group_->setObjectName(QStringLiteral("glyphGroup"));
    image_->setObjectName(QStringLiteral("glyphImage"));
    image_->setFixedSize(size);
    scroll_->setObjectName(QStringLiteral("glyphScrollBar"));
    // The range stays 0..0 until the owning dialog sets it; the bar is as tall as the picture so
    // the two line up.
    scroll_->setPageStep(10);
    scroll_->setRange(0, 0);
    scroll_->setFixedHeight(size.height());
    auto* row = new QHBoxLayout(group_);
    row->addWidget(image_);
    row->addWidget(scroll_);
}

}  // namespace zel
