// The modem-properties dialog (the modem list: name, serial device, init
// string) and the dialling-properties dialog (the dialling location), shown
// for the line layer.
#pragma once

#include "QtSettingsStore.h"
#include "sendora/platform/LineService.h"
#include "sendora/widgets/UserDialogs.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QCheckBox;

namespace sendora::ui {

class ModemPropertiesDialog : public QDialog {
public:
    ModemPropertiesDialog(std::vector<sendora::platform::ModemEntry> modems, UserDialogs& dialogs,
                          QWidget* parent = nullptr);
    const std::vector<sendora::platform::ModemEntry>& modems() const { return modems_; }
    // For each modem the dialog was opened with, its position in modems(),
    // or -1 when it was removed.
    std::vector<int> newPositions() const;

    // The fields of the selected modem, named for tests: "name", "device", "init".
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* deviceEdit() const { return device_; }
    QLineEdit* initEdit() const { return init_; }
    QListWidget* list() const { return list_; }
    void addModem();
    void removeModem();
    void accept() override;

private:
    void showSelected();
    void storeSelected();

    std::vector<sendora::platform::ModemEntry> modems_;
    // Where each entry of modems_ was when the dialog opened; -1 for an added one.
    std::vector<int> opened_;
    size_t openedCount_ = 0;
    UserDialogs& dialogs_;
    QListWidget* list_;
    QLineEdit* name_;
    QLineEdit* device_;
    QLineEdit* init_;
    int shown_ = -1;
};

class DiallingPropertiesDialog : public QDialog {
public:
    DiallingPropertiesDialog(const sendora::platform::DiallingLocation& location, UserDialogs& dialogs,
                             QWidget* parent = nullptr);
    sendora::platform::DiallingLocation location() const;
    void accept() override;

private:
    QLineEdit* country_;
    QLineEdit* area_;
    QLineEdit* outside_;
    QLineEdit* longDistance_;
    QLineEdit* international_;
    QCheckBox* pulse_;
    UserDialogs& dialogs_;
};

// Shows the two dialogs for the line layer and stores what the user confirms.
class QtLineDialogHost final : public sendora::platform::LineDialogHost {
public:
    QtLineDialogHost(QtLineSettings& settings, UserDialogs& dialogs, QWidget* parent)
        : settings_(settings), dialogs_(dialogs), parent_(parent) {}
    sendora::platform::LineError showDialingProperties(sendora::platform::OwnerWindow owner,
                                                       const std::string& address) override;
    sendora::platform::LineError showModemProperties(sendora::platform::OwnerWindow owner) override;
    // Runs after the modem list was changed, with the new position of each
    // modem that was in it (-1 for one removed): the centres store positions.
    std::function<void(const std::vector<int>& newPositions)> onModemsChanged;
    sendora::platform::LineError editDeviceConfig(sendora::platform::OwnerWindow owner, std::uint32_t device,
                                                  sendora::platform::DeviceConfig& config) override;

private:
    QtLineSettings& settings_;
    UserDialogs& dialogs_;
    QWidget* parent_;
};

}  // namespace sendora::ui
