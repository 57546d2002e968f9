// The About box: product name, version, legal text, the system and its memory.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zel {

class UserPrompts;

class AboutDialog : public QDialog {
public:
    // Tells through prompts when the maker's address cannot be opened.
    explicit AboutDialog(UserPrompts& prompts, QWidget* parent = nullptr);

    static const char* const MakerAddress;

    void OnProgramIconClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The product, version, system and memory texts and the caption.
    void ShowProgramTexts();
    UserPrompts& prompts_;
    QLabel* programIcon_;
    QLabel* productNameLabel_;
    QLabel* productNameShadow_;
    QLabel* versionLabel_;
    QLabel* legalLabel_;
    QLabel* systemLabel_;
    QLabel* memoryCaptionLabel_;
    QLabel* memoryLabel_;
    QPushButton* okButton_;
};

// Total physical memory in bytes as the kernel reports it (0 when unknown).
uint64_t PhysicalMemoryBytes();
// The running kernel's name for people ("Linux", "Windows", ...).
QString KernelName();

}  // namespace zel
