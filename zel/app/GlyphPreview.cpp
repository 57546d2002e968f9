/*
 * Draws one glyph of a Font black on a white RGB32 image through a QtPolygonCanvas, placed and
 * sized by PlacePreview. It also builds the group box in which the dialogs show such a picture: a
 * fixed-size label beside a vertical scroll bar whose range starts empty for its owner to set.
 */
#include "GlyphPreview.h"

#include "Font.h"
#include "PreviewGeometry.h"
#include "QtPolygonCanvas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

QImage GlyphPreviewImage(const Font& font, int32_t glyph, QSize size, double viewScale) {
    // expandedTo keeps the image at least 1 x 1, so a zero or negative size still gives a valid
    // white picture.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (glyph < 0 || glyph >= font.GetGlyphCount()) return image;
    const PreviewPlacement p = PlacePreview(size.width(), size.height(), viewScale);
    QtPolygonCanvas canvas(image);
    canvas.SetPenColor(kColorBlack);
    // The font is handed the 1-based number: glyph ID 0 is drawn as number 1.
    font.DrawGlyphToBitmap(static_cast<uint16_t>(glyph + 1), canvas, p.offsetX, p.offsetY, p.pointSize);
    return image;
}

GlyphPreviewFrame MakeGlyphPreviewFrame(QWidget* parent, QSize size) {
    GlyphPreviewFrame f;
    f.group = new QGroupBox(QStringLiteral(" Glyph: 0 "), parent);
    f.image = new QLabel(f.group);
    f.image->setObjectName(QStringLiteral("Image1"));
    f.image->setFixedSize(size);
    f.scroll = new QScrollBar(Qt::Vertical, f.group);
    f.scroll->setObjectName(QStringLiteral("ScrollBar1"));
    f.scroll->setPageStep(10);
    f.scroll->setRange(0, 0);
    f.scroll->setFixedHeight(size.height());
    auto* row = new QHBoxLayout(f.group);
    row->addWidget(f.image);
    row->addWidget(f.scroll);
    return f;
}
