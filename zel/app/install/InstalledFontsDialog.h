// "Installed Fonts": the TrueType fonts installed for the desktop, to open one.
#pragma once

#include "zel/app/install/core/FontInstall.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace zel {

class InstalledFontsDialog : public QDialog {
public:
    // fonts: what fontconfig lists, sorted.
    InstalledFontsDialog(std::vector<InstalledFont> fonts, QWidget* parent = nullptr);

    // The file of the font picked; empty until one is.
    QString ChosenFile() const { return chosen_; }

private:
    std::vector<InstalledFont> fonts_;
    QString chosen_;
    QListWidget* fontList_;
    QLabel* fileLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
