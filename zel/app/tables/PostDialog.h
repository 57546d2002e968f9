// The PostScript name dialog: every glyph in turn with its picture and its
// name, one of the 258 standard names or a name of the font's own. A name
// is stored whenever the name box is left (also by a click on Cancel), when
// another glyph is chosen and on OK; OK and Cancel only close. Escape closes
// without leaving the box, so what was typed since is not stored. Nothing
// is recorded for undo.
#pragma once

#include "zel/app/core/GlyphNaming.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace zel {

class Font;
class UserPrompts;

class PostDialog : public QDialog {
public:
    // The glyph shown starts at glyph ID 0.
    PostDialog(Font& font, UserPrompts& prompts, QWidget* parent = nullptr);

    // The glyph shown.
    GlyphId Glyph() const { return glyph_; }

    void ShowFontValues();
    void OnGlyphScrolled();
    // Stores the name box's text for the glyph shown; a refused name is
    // reported (once the scroll bar is let go, when it is held).
    // tell false: nothing is told (the focus went to Cancel, which drops a
    // name that cannot be stored).
    GlyphNameResult StoreTypedGlyphName(bool tell = true);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPostGlyph();
    // Tells a refused name once; while the scroll bar is held down, when it
    // is let go, so that no message box comes up under a held button (whose
    // release the box would take, leaving the bar scrolling on behind it).
    void TellRefusal(const QString& message);

    Font& font_;
    UserPrompts& prompts_;
    GlyphId glyph_;
    bool closing_ = false;
    // The refusal last reported, so that one refusal is told once.
    bool refusalTold_ = false;
    // The scroll bar is held down with the mouse; the refusal to tell when
    // it is let go.
    bool scrollHeld_ = false;
    QString pendingRefusal_;
    QGroupBox* glyphGroup_;  // " Glyph: N "
    QLabel* glyphImage_;
    QScrollBar* glyphScrollBar_;
    QComboBox* glyphNameCombo_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

// A name box's text as the bytes a 'post' name holds (Latin-1); text with
// other characters gives bytes that no glyph name accepts.
std::string GlyphNameBytes(const QString& text);

}  // namespace zel
