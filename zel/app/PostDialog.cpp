/*
 * Shows one glyph at a time with its name from the 'post' table, and lets the user pick a standard
 * Macintosh name or type one of their own. The name box is stored through cbGlyphNameExit: when it
 * loses focus, before the scroll bar moves to another glyph, and on OK. A refused name is reported
 * once until the user edits or picks again. OK then keeps the dialog open so the user can correct
 * the name.
 */
#include "PostDialog.h"

#include "DataTypes.h"
#include "ApplicationHelp.h"
#include "DialogButtons.h"
#include "Font.h"
#include "GlyphPreview.h"
#include "UserPrompts.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

std::string GlyphNameBytes(const QString& text) {
    // Text whose characters all fit in one byte is stored as Latin-1, one byte per character. For
    // example, "é" becomes the single byte 0xE9, while any character above 0xFF makes the whole
    // name UTF-8.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1 ? text.toLatin1().toStdString() : text.toUtf8().toStdString();
}

PostDialog::PostDialog(Font& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Post Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const GlyphPreviewFrame preview = MakeGlyphPreviewFrame(this, QSize(GlyphPreviewWidth, GlyphPreviewHeight));
    GroupBox2 = preview.group;
    Image1 = preview.image;
    glyphScrollBar = preview.scroll;
    // The scroll bar never takes focus, so the name box keeps it; OnGlyphScrolled therefore stores
    // the name itself.
    glyphScrollBar->setFocusPolicy(Qt::NoFocus);

    cbGlyphName = new QComboBox(this);
    cbGlyphName->setObjectName(QStringLiteral("cbGlyphName"));
    cbGlyphName->setEditable(true);
    // Typed names are never added to the list, so item index i stays the standard name i used as
    // the index stored in the table.
    cbGlyphName->setInsertPolicy(QComboBox::NoInsert);
    cbGlyphName->setMaxVisibleItems(20);
    for (const char* name : MacGlyphNames) cbGlyphName->addItem(QString::fromLatin1(name));
    cbGlyphName->installEventFilter(this);
    // Any new edit or pick clears refusalTold_, so a refusal of the new text is reported again.
    connect(cbGlyphName->lineEdit(), &QLineEdit::textEdited, this, [this] { refusalTold_ = false; });
    connect(cbGlyphName, &QComboBox::activated, this, [this] { refusalTold_ = false; });

    const DialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpBtn = buttons.Help;
    OfferApplicationHelp(HelpBtn, QStringLiteral("tables.html"));

    auto* side = new QVBoxLayout;
    side->addWidget(cbGlyphName);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox2);
    top->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons.Row);
    setFixedSize(sizeHint().expandedTo(QSize(270, 190)));

    connect(glyphScrollBar, &QScrollBar::valueChanged, this, [this] { OnGlyphScrolled(); });
}

void PostDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void PostDialog::FormShow() {
    const int count = font_.GetGlyphCount();
    glyphScrollBar->setEnabled(count > 0);
    if (count == 0) {
        cbGlyphName->setEnabled(false);
        // With no glyphs, the name box is emptied and disabled, and nothing else is shown.
        cbGlyphName->setCurrentIndex(-1);
        return;
    }
    // The glyph kept from an earlier show is clamped to the current glyph count.
    Glyph = static_cast<uint16_t>(std::min<int>(Glyph, count - 1));
    {
        // Blocks valueChanged so that setting the range does not run OnGlyphScrolled, which would
        // store the name box before the glyph is shown.
        const QSignalBlocker block(glyphScrollBar);
        glyphScrollBar->setRange(0, count - 1);
        glyphScrollBar->setValue(Glyph);
    }
    ShowPostGlyph();
    if (cbGlyphName->isEnabled()) cbGlyphName->setFocus();
}

void PostDialog::ShowPostGlyph() {
    GroupBox2->setTitle(QStringLiteral(" Glyph: %1 ").arg(Glyph));
    Image1->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, Glyph, Image1->size())));
    refusalTold_ = false;
    // Glyph + 1 is passed here, as StorePostGlyphName is passed it in cbGlyphNameExit.
    const auto held = HeldGlyphName(font_.post.get(), static_cast<uint16_t>(Glyph + 1));
    // A table without names for the glyph (no 'post', or a version other
    // than 2.0) offers nothing to change.
    cbGlyphName->setEnabled(held.has_value());
    if (!held) {
        cbGlyphName->setCurrentIndex(-1);
        cbGlyphName->setEditText(QString());
    } else if (held->Index >= PostTable::FirstOwnIndex) {
        cbGlyphName->setCurrentIndex(-1);
        cbGlyphName->setEditText(QString::fromLatin1(held->Name.data(), static_cast<qsizetype>(held->Name.size())));
    } else {
        cbGlyphName->setCurrentIndex(held->Index);
    }
}

GlyphNameResult PostDialog::cbGlyphNameExit() {
    // closing_ stops the focus loss that comes with closing from storing the name again.
    if (closing_ || !cbGlyphName->isEnabled()) return GlyphNameResult::Unchanged;
    const QString text = cbGlyphName->currentText();
    const int index = cbGlyphName->currentIndex();
    std::optional<uint16_t> picked;
    // A list entry counts as picked only while its text is unchanged; once the user edits it, the
    // text is sent as a typed name.
    if (index >= 0 && cbGlyphName->itemText(index) == text) picked = static_cast<uint16_t>(index);
    const GlyphNameResult result =
        StorePostGlyphName(font_.post.get(), static_cast<uint16_t>(Glyph + 1), GlyphNameBytes(text), picked);
    const QString message = QString::fromLatin1(GlyphNameMessage(result));
    // A refusal is reported once per edit, so repeated focus losses do not repeat the message.
    if (!message.isEmpty() && !refusalTold_) {
        refusalTold_ = true;
        Prompts().Information(this, message);
    }
    return result;
}

void PostDialog::OnGlyphScrolled() {
    // The scroll bar takes no focus, so the name box is not left: what was
    // typed for the glyph shown is stored before another glyph is shown.
    cbGlyphNameExit();
    Glyph = static_cast<uint16_t>(glyphScrollBar->value());
    ShowPostGlyph();
}

void PostDialog::done(int result) {
    if (result == QDialog::Accepted) {
        const GlyphNameResult stored = cbGlyphNameExit();
        // A non-empty message means the name was refused, so the dialog stays open.
        if (*GlyphNameMessage(stored)) return;  // refused and told: the user may correct it
    }
    closing_ = true;
    QDialog::done(result);
    closing_ = false;
}

bool PostDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbGlyphName && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus moving to another window or to a popup does not count as leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) cbGlyphNameExit();
    }
    return QDialog::eventFilter(watched, event);
}
