/*
 * Shows one glyph at a time with its preview and its 'post' name, and stores the name box's text
 * when the box loses focus, when the scroll bar moves to another glyph and on OK. Each store
 * copies the 'post' table, lets StorePostGlyphName change the copy and writes it back with
 * SetPostNames. A refusal keeps the dialog on its glyph and is told once through TellRefusal;
 * while the scroll bar is held down the message waits in pendingRefusal_ until the event filter
 * sees the release.
 */
#include "PostDialog.h"

#include "zel/app/program/ApplicationHelp.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/app/widgets/GlyphPreview.h"
#include "zel/model/Font.h"
#include "zel/model/MacGlyphNames.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zel {

// Every character at most U+00FF gives one byte each, so "é" gives the single byte 0xE9; any other
// character switches the whole text to UTF-8, as "Ω" gives two bytes. An empty text gives an empty
// string.
std::string GlyphNameBytes(const QString& text) {
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1 ? text.toLatin1().toStdString() : text.toUtf8().toStdString();
}

PostDialog::PostDialog(Font& font, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), font_(font), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Post Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const GlyphPreviewFrame preview(this, QSize(GlyphPreviewWidth, GlyphPreviewHeight));
    glyphGroup_ = preview.Group();
    glyphImage_ = preview.Image();
    glyphScrollBar_ = preview.Scroll();
    // Without focus the bar never takes it from the name box, so moving the bar raises no
    // focus-out; OnGlyphScrolled does the store instead.
    glyphScrollBar_->setFocusPolicy(Qt::NoFocus);

    glyphNameCombo_ = new QComboBox(this);
    glyphNameCombo_->setObjectName(QStringLiteral("glyphNameCombo"));
    glyphNameCombo_->setEditable(true);
    // Typed text is never added as a row, so the rows stay the standard names in MacGlyphNames
    // order and row k is standard name index k, which ShowPostGlyph and StoreTypedGlyphName rely
    // on.
    glyphNameCombo_->setInsertPolicy(QComboBox::NoInsert);
    glyphNameCombo_->setMaxVisibleItems(20);
    for (const char* name : MacGlyphNames) glyphNameCombo_->addItem(QString::fromLatin1(name));
    glyphNameCombo_->installEventFilter(this);
    // Editing or picking is a new attempt, so a later refusal of it is told again.
    connect(glyphNameCombo_->lineEdit(), &QLineEdit::textEdited, this, [this] { refusalTold_ = false; });
    connect(glyphNameCombo_, &QComboBox::activated, this, [this] { refusalTold_ = false; });

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    OfferApplicationHelp(helpButton_, QStringLiteral("tables.html"));

    auto* side = new QVBoxLayout;
    side->addWidget(glyphNameCombo_);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(glyphGroup_);
    top->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons.Row());
    setFixedSize(sizeHint().expandedTo(QSize(270, 190)));

    connect(glyphScrollBar_, &QScrollBar::valueChanged, this, [this] { OnGlyphScrolled(); });
    glyphScrollBar_->installEventFilter(this);
}

void PostDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowFontValues();
}

void PostDialog::ShowFontValues() {
    const int count = font_.GlyphCount();
    glyphScrollBar_->setEnabled(count > 0);
    if (count == 0) {
        glyphNameCombo_->setEnabled(false);
        glyphNameCombo_->setCurrentIndex(-1);
        return;
    }
    // Keeps the glyph shown inside a font that lost glyphs: glyph 40 in a 30-glyph font becomes
    // glyph 29.
    glyph_ = std::min(glyph_, GlyphId(count - 1));
    {
        // Without the blocker setRange or setValue could emit valueChanged and OnGlyphScrolled
        // would store and move glyphs during the reset.
        const QSignalBlocker block(glyphScrollBar_);
        glyphScrollBar_->setRange(0, count - 1);
        glyphScrollBar_->setValue(glyph_.Value());
    }
    ShowPostGlyph();
    // ShowPostGlyph may have disabled the box, which must not take focus then.
    if (glyphNameCombo_->isEnabled()) glyphNameCombo_->setFocus();
}

void PostDialog::ShowPostGlyph() {
    glyphGroup_->setTitle(GlyphGroupTitle(glyph_));
    glyphImage_->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, glyph_, glyphImage_->size())));
    // A new glyph starts with nothing told, so its first refusal is shown.
    refusalTold_ = false;
    const auto held = HeldGlyphName(font_.Post(), glyph_.ToNumber());
    // A table without names for the glyph (no 'post', or a version other
    // than 2.0) offers nothing to change.
    glyphNameCombo_->setEnabled(held.has_value());
    if (!held) {
        glyphNameCombo_->setCurrentIndex(-1);
        glyphNameCombo_->setEditText(QString());
    } else if (held->index >= PostTable::FirstOwnIndex) {
        glyphNameCombo_->setCurrentIndex(-1);
        glyphNameCombo_->setEditText(QString::fromLatin1(held->name.data(), static_cast<qsizetype>(held->name.size())));
    } else {
        glyphNameCombo_->setCurrentIndex(held->index);
    }
}

GlyphNameResult PostDialog::StoreTypedGlyphName(bool tell) {
    // closing_ is set while QDialog::done runs, so the focus-out raised as the dialog hides stores
    // nothing; this is why Escape drops what was typed. A disabled box means no glyph or no names
    // to change.
    if (closing_ || !glyphNameCombo_->isEnabled()) return GlyphNameResult::Unchanged;
    const QString text = glyphNameCombo_->currentText();
    const int index = glyphNameCombo_->currentIndex();
    std::optional<uint16_t> picked;
    // A row counts as picked only when the text still equals it; choosing row 5 and then editing
    // the text sends the text alone.
    if (index >= 0 && glyphNameCombo_->itemText(index) == text) picked = static_cast<uint16_t>(index);
    // Without a 'post' table a null pointer goes in and nothing is written back.
    std::optional<PostTable> names = CopyOf(font_.Post());
    const GlyphNameResult result =
        StorePostGlyphName(names ? &*names : nullptr, glyph_.ToNumber(), GlyphNameBytes(text), picked);
    if (names) ShowModelFailure(prompts_, font_.SetPostNames(std::move(*names)));
    // An empty message means the name was taken; tell false keeps a refusal silent.
    if (const QString message = QString::fromLatin1(GlyphNameMessage(result)); !message.isEmpty() && tell)
        TellRefusal(message);
    return result;
}

void PostDialog::TellRefusal(const QString& message) {
    // Once told, a refusal stays silent until an edit, a pick, a new glyph, a scroll bar press or
    // a wheel turn clears the flag.
    if (refusalTold_) return;
    refusalTold_ = true;
    // The flag is already set here, so the release handler clears it before telling the parked
    // message.
    if (scrollHeld_) {
        pendingRefusal_ = message;
        return;
    }
    prompts_.Information(this, message);
    // The name is corrected where it was typed.
    QTimer::singleShot(0, glyphNameCombo_, [combo = glyphNameCombo_] {
        if (combo->isEnabled()) combo->setFocus(Qt::OtherFocusReason);
    });
}

void PostDialog::OnGlyphScrolled() {
    // The scroll bar takes no focus, so the name box is not left: what was
    // typed for the glyph shown is stored before another glyph is shown. A
    // refused name keeps the dialog on its glyph.
    if (*GlyphNameMessage(StoreTypedGlyphName())) {
        const QSignalBlocker block(glyphScrollBar_);
        glyphScrollBar_->setValue(glyph_.Value());
        return;
    }
    glyph_ = GlyphId(glyphScrollBar_->value());
    ShowPostGlyph();
}

void PostDialog::done(int result) {
    if (result == QDialog::Accepted) {
        // OK stores first; Cancel stores nothing here, though a click on it has already stored
        // silently through the focus-out.
        const GlyphNameResult stored = StoreTypedGlyphName();
        if (*GlyphNameMessage(stored)) return;  // refused and told: the user may correct it
    }
    closing_ = true;
    // closing_ is cleared after the base call so the same dialog stores again when shown later.
    QDialog::done(result);
    closing_ = false;
}

bool PostDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == glyphScrollBar_) {
        // Each click or turn of the wheel is a new attempt to leave the glyph.
        if (event->type() == QEvent::MouseButtonPress) {
            // While held, refusals are parked rather than shown under the pressed button.
            scrollHeld_ = true;
            refusalTold_ = false;
        } else if (event->type() == QEvent::Wheel) {
            refusalTold_ = false;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            scrollHeld_ = false;
            // Told once the bar has taken its release.
            if (!pendingRefusal_.isEmpty())
                QTimer::singleShot(0, this, [this] {
                    // Taking the message empties it, so a second queued call finds nothing and
                    // returns.
                    const QString message = std::exchange(pendingRefusal_, QString());
                    if (message.isEmpty()) return;
                    refusalTold_ = false;
                    TellRefusal(message);
                });
        }
    }
    if (watched == glyphNameCombo_ && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to the box's own drop-down list is not a leave of the
        // box, so nothing is stored then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            StoreTypedGlyphName(QApplication::focusWidget() != cancelButton_);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
