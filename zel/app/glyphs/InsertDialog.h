// The Insert dialog: how many empty glyphs to insert, and where.
#pragma once

#include "zel/model/Font.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QLineEdit;
class QRadioButton;
class QPushButton;
class QToolButton;

namespace zel {

class UserPrompts;

class InsertDialog : public QDialog {
public:
    explicit InsertDialog(UserPrompts& prompts, QWidget* parent = nullptr);

    // After OK: the count (1..10000) and the place (1..4).
    int Count() const { return count_; }
    int Place() const;
    // Before and after the selected glyphs are offered only with a selection.
    void OfferSelectionPlaces(bool offered);

    // The count box was entered: its count (when it holds one) is what the
    // box falls back on.
    void RememberCount();
    // The count box was left: it shows its count limited to 1..10000, or
    // the remembered one for any other text.
    void CorrectCount();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);
    UserPrompts& prompts_;
    int count_ = 1;
    QLineEdit* countEdit_;
    QToolButton* upButton_;
    QToolButton* downButton_;
    QRadioButton* atTopButton_;           // At top
    QRadioButton* afterLastButton_;       // After last glyph
    QRadioButton* beforeSelectedButton_;  // Before all selected glyphs
    QRadioButton* afterSelectedButton_;   // After all selected glyphs
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

// What the user asked Insert for: how many empty glyphs, and where.
struct InsertRequest {
    Font::InsertAt place;
    int count;
};

// Runs the Insert dialog for a font of glyphCount glyphs of which selected
// are selected. Nothing when the user cancelled, or when the glyphs asked
// for would not fit in the font (the user is told why).
std::optional<InsertRequest> AskWhatToInsert(UserPrompts& prompts, QWidget* parent, int32_t glyphCount, int selected);

}  // namespace zel
