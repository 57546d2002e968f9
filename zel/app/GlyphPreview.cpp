#include "GlyphPreview.h"

#include "Font.h"
#include "PreviewGeometry.h"
#include "QtPolygonCanvas.h"

QImage GlyphPreviewImage(const Font& font, uint16_t glyph, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (glyph >= font.GetGlyphCount()) return image;
    const PreviewPlacement p = GlyphPreviewPlacement(size.width(), size.height());
    QtPolygonCanvas canvas(image);
    canvas.SetPenColor(kColorBlack);
    font.DrawGlyphToBitmap(static_cast<uint16_t>(glyph + 1), canvas, p.offsetX, p.offsetY, p.pointSize);
    return image;
}
