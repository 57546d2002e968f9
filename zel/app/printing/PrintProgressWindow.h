// The small window shown while glyphs print: which glyph and which page
// the job has reached, and Cancel. It is modal to the main window, so that
// nothing (closing the font being printed, say) can happen meanwhile.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zel {

class PrintProgressWindow : public QDialog {
public:
    explicit PrintProgressWindow(QWidget* mainWindow);

    void ShowProgress(const QString& glyph, const QString& page);
    // Set by Cancel (the button, Escape or closing the window).
    bool Aborted() const { return aborted_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool aborted_ = false;
    QLabel* glyphValueLabel_;
    QLabel* pageValueLabel_;
    QPushButton* cancelButton_;
};

}  // namespace zel
