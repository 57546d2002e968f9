/*
 * Shows one glyph of the font at a time in a preview frame, moved by a scroll bar whose value is
 * the glyph ID. Shown gives whichever ID is displayed, so a caller reading it after OK gets the
 * glyph the user stopped on.
 */
#include "GlyphPickerDialog.h"

#include "zel/app/program/ApplicationHelp.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/app/widgets/GlyphPreview.h"
#include "zel/model/Font.h"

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
    const GlyphPreviewFrame preview(this, QSize(kPreviewWidth, kPreviewHeight));
    glyphGroup_ = preview.Group();
    glyphImage_ = preview.Image();
    glyphScrollBar_ = preview.Scroll();
    // An empty font still gets the valid range 0..0 rather than 0..-1.
    glyphScrollBar_->setRange(0, std::max(font.GlyphCount() - 1, 0));
    connect(glyphScrollBar_, &QScrollBar::valueChanged, this, [this](int v) { ShowGlyph(v); });

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    OfferApplicationHelp(helpButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(glyphGroup_);
    layout->addLayout(buttons.Row());
    ShowGlyph(0);
    setFixedSize(sizeHint());
}

void GlyphPickerDialog::ShowGlyph(int32_t id) {
    // The ID is clamped into 0..65535 so any scroll value forms a GlyphId. The group title and the
    // preview image both follow shown_.
    shown_ = GlyphId(std::clamp(id, 0, 65535));
    glyphGroup_->setTitle(GlyphGroupTitle(shown_));
    glyphImage_->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, shown_, QSize(kPreviewWidth, kPreviewHeight))));
}

}  // namespace zel
