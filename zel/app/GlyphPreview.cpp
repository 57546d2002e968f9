#include "GlyphPreview.h"

#include "Font.h"
#include "PreviewGeometry.h"
#include "QtPolygonCanvas.h"

#include <algorithm>

QImage GlyphPreviewImage(const Font& font, int32_t glyph, QSize size, double viewScale) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (glyph < 0 || glyph >= font.GetGlyphCount()) return image;
    const PreviewPlacement p = PlacePreview(size.width(), size.height(), viewScale);
    QtPolygonCanvas canvas(image);
    canvas.SetPenColor(kColorBlack);
    font.DrawGlyphToBitmap(static_cast<uint16_t>(glyph + 1), canvas, p.offsetX, p.offsetY, p.pointSize);
    return image;
}
