// The print options dialog: the size the glyphs print at, or the rows or
// columns a page should hold (from which it finds the size), all glyphs or
// only the selected ones, the printer's setup, and how many pages result.
#pragma once

#include "zel/app/printing/core/PrintLayout.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QToolButton;

namespace zel {

class Font;
class GlyphSelection;

class PrintOptionsDialog : public QDialog {
public:
    // The font and the printer must outlive the dialog; Setup changes the
    // printer. The selection tells how many glyphs are selected.
    PrintOptionsDialog(const Font& font, const GlyphSelection& selection, QPrinter& printer, QWidget* parent = nullptr);

    // After OK: what to print and at which size (always one at which a page
    // holds at least one glyph).
    bool PrintSelection() const;
    double Size() const { return size_; }
    int32_t MaxRows() const { return maxRows_; }
    int32_t MaxColumns() const { return maxColumns_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PrintDevice Device() const;
    void SetRowColumnLimits();
    void UpdatePrintLayout();
    void SizeEdited();
    void LeaveSize();
    void StepSizeBy(int32_t delta);
    void Setup();
    // A count field was left or stepped: the count within its limits, then the size for it.
    void CountChosen(bool rows, int32_t count);
    void LeaveCount(bool rows);
    void SizeSolved(double size);
    void ShowSize(const QString& text);

    const Font& font_;
    QPrinter& printer_;
    double size_ = DefaultPrintSize;
    int32_t selected_ = 0;
    int32_t maxRows_ = 1;
    int32_t maxColumns_ = 1;
    QString shownSize_;  // the size field's text as the dialog last set it
    QCheckBox* printSelectionCheck_;
    QLineEdit* sizeEdit_;
    QToolButton* sizeUpButton_;
    QToolButton* sizeDownButton_;
    QLineEdit* rowsEdit_;
    QToolButton* rowsUpButton_;
    QToolButton* rowsDownButton_;
    QLineEdit* columnsEdit_;
    QToolButton* columnsUpButton_;
    QToolButton* columnsDownButton_;
    QLabel* pagesLabel_;
    QLabel* lastPageLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* setupButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
