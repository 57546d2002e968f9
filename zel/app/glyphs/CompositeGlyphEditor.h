// The composite glyph editor: the components of one composite glyph, their
// offsets, scales and quarter-turn rotation. Every change goes into the
// font at once; there is no undo, and Cancel only closes.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace zel {

class Font;
class GlyphPickerDialog;
class UserPrompts;

class CompositeGlyphEditor : public QDialog {
public:
    // glyph: the composite.
    CompositeGlyphEditor(Font& font, GlyphNumber glyph, UserPrompts& prompts, QWidget* parent = nullptr);

    int32_t Current() const { return current_; }
    double ViewScale() const { return viewScale_; }

    void OnAddComponent();
    void OnDeleteComponent();
    void SetViewScale(double scale);
    // A double-click on the large view: Normal, Small, Tiny, Normal...
    void StepViewScale();

    // Shows the glyph picker; tests replace it. Gives the chosen glyph, or
    // none when the picker was cancelled.
    std::function<std::optional<GlyphId>(GlyphPickerDialog&)> runPicker;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowComponent();
    void DrawCompositeViews();
    void OffsetsChanged();
    void ScalesChanged();
    void RotationClicked(int rotation);
    // Copies the working copy into the font and redraws.
    void WriteBack();
    const GlyphComponent* Live() const;

    Font& font_;
    GlyphNumber glyph_;
    UserPrompts& prompts_;
    int32_t current_ = 0;
    double viewScale_ = 1.0;
    GlyphComponent working_;
    bool showing_ = false;    // true while the controls are being filled
    QLabel* compositeImage_;  // the whole composite
    QLabel* componentImage_;  // the current component's glyph
    QScrollBar* componentScrollBar_;
    QLabel* componentCountLabel_;
    QPushButton* addButton_;     // Add...
    QPushButton* deleteButton_;  // Delete
    QGroupBox* offsetGroup_;
    QSpinBox* xOffsetSpin_;
    QSpinBox* yOffsetSpin_;
    QGroupBox* scaleGroup_;
    QSpinBox* xScaleSpin_;
    QSpinBox* yScaleSpin_;
    QGroupBox* rotationGroup_;
    QRadioButton* noRotationButton_;
    QRadioButton* rotate90Button_;
    QRadioButton* rotate270Button_;
    QAction* normalSizeAction_;
    QAction* smallSizeAction_;
    QAction* tinySizeAction_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace zel
