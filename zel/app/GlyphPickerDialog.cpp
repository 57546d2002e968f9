/*
 * Shows one glyph of a font at a time for picking: a scroll bar selects the glyph index, and each
 * change calls ShowGlyph, which records the index in shown_ and redraws the group title and
 * preview image.
 */
#include "GlyphPickerDialog.h"

#include "ApplicationHelp.h"
#include "DialogButtons.h"
#include "GlyphPreview.h"
#include "Font.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

GlyphPickerDialog::GlyphPickerDialog(const Font& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Add Glyph"));
    const GlyphPreviewFrame preview = MakeGlyphPreviewFrame(this, QSize(kPreviewWidth, kPreviewHeight));
    glyphGroup = preview.group;
    glyphImage = preview.image;
    glyphScrollBar = preview.scroll;
    // With an empty font, the upper bound is held at 0, so the range is 0..0 rather than 0..-1.
    glyphScrollBar->setRange(0, std::max(font.GetGlyphCount() - 1, 0));
    connect(glyphScrollBar, &QScrollBar::valueChanged, this, [this](int v) { ShowGlyph(v); });

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    OfferApplicationHelp(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(glyphGroup);
    layout->addLayout(buttons.row);
    // The first glyph is drawn before sizing, so sizeHint already includes the preview pixmap.
    ShowGlyph(0);
    setFixedSize(sizeHint());
}

void GlyphPickerDialog::ShowGlyph(int32_t id) {
    // Clamping keeps the cast from wrapping: 70000 becomes 65535, and -1 becomes 0.
    shown_ = static_cast<uint16_t>(std::clamp(id, 0, 65535));
    glyphGroup->setTitle(QStringLiteral(" Glyph: %1 ").arg(shown_));
    glyphImage->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, shown_, QSize(kPreviewWidth, kPreviewHeight))));
}

}  // namespace zel
