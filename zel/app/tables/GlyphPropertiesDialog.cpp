/*
 * Shows one glyph's name, taken from the font's 'post' table, together with the glyph's type, and
 * on OK writes an edited name back to the font. The constructor builds a single "General" tab and
 * fills it through ShowFontValues. done() then checks the glyph against the font, stores the name
 * in a copy of the 'post' table and hands that copy to Font::SetPostNames. If StoreOwnGlyphName's
 * result carries a message, the dialog stays open.
 */
#include "GlyphPropertiesDialog.h"

#include "PostDialog.h"
#include "zel/app/core/GlyphNaming.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/model/Font.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// A glyph ID belongs to the font only when it is below GlyphCount: with 10 glyphs, IDs 0 to 9 pass
// and 10 fails.
bool InFont(const Font& font, GlyphId glyph) { return glyph.Value() < font.GlyphCount(); }

}  // namespace

GlyphPropertiesDialog::GlyphPropertiesDialog(Font& font, GlyphId glyph, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), glyph_(glyph), font_(font), prompts_(prompts) {
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMinimizeButtonHint);
    pagesTab_ = new QTabWidget(this);
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral(" General glyph properties "), page);
    glyphNameEdit_ = new QLineEdit(group);
    glyphNameEdit_->setObjectName(QStringLiteral("glyphNameEdit"));
    glyphTypeLabel_ = new QLabel(QStringLiteral("Glyph Type"), group);
    glyphTypeLabel_->setObjectName(QStringLiteral("glyphTypeLabel"));
    // Room for the longest type text.
    glyphTypeLabel_->setMinimumWidth(glyphTypeLabel_->fontMetrics().horizontalAdvance(
        QString::fromLatin1(GlyphTypeText(GlyphType::SimpleUsedAsComponent))));
    auto* fields = new QGridLayout(group);
    fields->addWidget(new QLabel(QStringLiteral("Name"), group), 0, 0);
    fields->addWidget(glyphNameEdit_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Type"), group), 1, 0);
    fields->addWidget(glyphTypeLabel_, 1, 1);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(2, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pagesTab_->addTab(page, QStringLiteral("General"));

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagesTab_);
    layout->addLayout(buttons.Row());
    ShowFontValues();
    // The size is fixed at 278x307, or larger where the layout's size hint needs more, so the
    // dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(278, 307)));
    okButton_->setFocus();
}

void GlyphPropertiesDialog::ShowFontValues() {
    // An ID past the font falls back to a default GlyphNumber, which gives no held name and,
    // below, an empty glyph type.
    const GlyphNumber g = InFont(font_, glyph_) ? glyph_.ToNumber() : GlyphNumber();
    const auto held = HeldGlyphName(font_.Post(), g);
    // With no held name, both the box and the title brackets are empty and the box stays disabled.
    const QString name =
        held ? QString::fromLatin1(held->name.data(), static_cast<qsizetype>(held->name.size())) : QString();
    glyphNameEdit_->setText(name);
    // Only a name of the font's own can be changed here.
    glyphNameEdit_->setEnabled(held && held->index >= PostTable::FirstOwnIndex &&
                               held->index <= PostTable::LastOwnIndex);
    setWindowTitle(QStringLiteral("Properties [%1]").arg(name));
    glyphTypeLabel_->setText(
        QString::fromLatin1(GlyphTypeText(g != GlyphNumber() ? TypeOfGlyph(font_.Glyf(), g) : GlyphType::Empty)));
}

void GlyphPropertiesDialog::done(int result) {
    // Cancel, or a glyph past the font, simply closes the dialog.
    if (result == QDialog::Accepted && InFont(font_, glyph_)) {
        // When the font has no 'post' table, the copy is empty and StoreOwnGlyphName gets a null
        // table.
        std::optional<PostTable> names = CopyOf(font_.Post());
        const GlyphNameResult stored =
            StoreOwnGlyphName(names ? &*names : nullptr, glyph_.ToNumber(), GlyphNameBytes(glyphNameEdit_->text()));
        // The copy goes back to the font whatever StoreOwnGlyphName reported; a failure in
        // SetPostNames is shown to the user.
        if (names) ShowModelFailure(prompts_, font_.SetPostNames(std::move(*names)));
        // Any non-empty message keeps the dialog open with the focus in the name box, so the name
        // can be corrected before OK is pressed again.
        if (const char* message = GlyphNameMessage(stored); *message) {
            prompts_.Information(this, QString::fromLatin1(message));
            glyphNameEdit_->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

}  // namespace zel
