/*
 * A one-page tabbed dialog that shows a glyph's name, taken from the font's post table, and its
 * type, taken from the glyf table. The name can be edited only when the font holds it as one of
 * its own. The constructor builds the page and calls ShowFontValues to fill it. done stores the
 * edited name on OK, and keeps the dialog open with a message when the store is refused.
 */
#include "GlyphPropertiesDialog.h"

#include "DialogButtons.h"
#include "Font.h"
#include "GlyphNaming.h"
#include "PostDialog.h"
#include "UserPrompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// A 0-based ID is in the font from 0 up to the glyph count minus one, so -1 and the count itself
// are not.
bool InFont(const Font& font, int32_t glyph) { return glyph >= 0 && glyph < font.GetGlyphCount(); }

}  // namespace

GlyphPropertiesDialog::GlyphPropertiesDialog(Font& font, int32_t glyphId, QWidget* parent)
    : QDialog(parent), glyph(glyphId), font_(font) {
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMinimizeButtonHint);
    pagesTab = new QTabWidget(this);
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral(" General glyph properties "), page);
    glyphNameEdit = new QLineEdit(group);
    glyphNameEdit->setObjectName(QStringLiteral("glyphNameEdit"));
    glyphTypeLabel = new QLabel(QStringLiteral("Glyph Type"), group);
    glyphTypeLabel->setObjectName(QStringLiteral("glyphTypeLabel"));
    // Room for the longest type text.
    glyphTypeLabel->setMinimumWidth(
        glyphTypeLabel->fontMetrics().horizontalAdvance(QString::fromLatin1(GlyphTypeText(2))));
    auto* fields = new QGridLayout(group);
    fields->addWidget(new QLabel(QStringLiteral("Name"), group), 0, 0);
    fields->addWidget(glyphNameEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Type"), group), 1, 0);
    fields->addWidget(glyphTypeLabel, 1, 1);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(2, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pagesTab->addTab(page, QStringLiteral("General"));

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagesTab);
    layout->addLayout(buttons.row);
    ShowFontValues();
    // Never smaller than 278 x 307, larger only when the layout asks for more, and fixed so the
    // user cannot resize it.
    setFixedSize(sizeHint().expandedTo(QSize(278, 307)));
    okButton->setFocus();
}

void GlyphPropertiesDialog::ShowFontValues() {
    // The model numbers glyphs from 1, with 0 for none. ID 4 becomes 5, and an ID outside the font
    // becomes 0, which gives the type text for 0 without asking the glyf table.
    const uint16_t g = static_cast<uint16_t>(InFont(font_, glyph) ? glyph + 1 : 0);
    const auto held = HeldGlyphName(font_.post.get(), g);
    // With no held name the edit stays empty, is disabled, and the title reads "Properties []".
    const QString name =
        held ? QString::fromLatin1(held->name.data(), static_cast<qsizetype>(held->name.size())) : QString();
    glyphNameEdit->setText(name);
    // Only a name of the font's own can be changed here.
    glyphNameEdit->setEnabled(held && held->index >= PostTable::FirstOwnIndex &&
                              held->index <= PostTable::LastOwnIndex);
    setWindowTitle(QStringLiteral("Properties [%1]").arg(name));
    glyphTypeLabel->setText(QString::fromLatin1(GlyphTypeText(g ? GlyphType(font_.glyf.get(), g) : 0)));
}

void GlyphPropertiesDialog::done(int result) {
    if (result == QDialog::Accepted && InFont(font_, glyph)) {
        const GlyphNameResult stored = StoreOwnGlyphName(font_.post.get(), static_cast<uint16_t>(glyph + 1),
                                                         GlyphNameBytes(glyphNameEdit->text()));
        // An empty message means the name was stored. Any other text is shown, and the dialog
        // stays open with the focus on the name so it can be corrected.
        if (const char* message = GlyphNameMessage(stored); *message) {
            Prompts().Information(this, QString::fromLatin1(message));
            glyphNameEdit->setFocus();
            return;
        }
    }
    // Cancel, and OK for a glyph outside the font, close without storing anything.
    QDialog::done(result);
}

}  // namespace zel
