// The Options dialog: a page control of program options, created once at
// start-up. Its two save options are kept but read by nothing yet.
#pragma once

#include <QDialog>

class QCheckBox;
class QTabWidget;

namespace zel {

class OptionsDialog : public QDialog {
public:
    explicit OptionsDialog(QWidget* parent = nullptr);

private:
    QTabWidget* pagesTab_;
    QCheckBox* backupCheck_;
    QCheckBox* autobackupCheck_;
};

}  // namespace zel
