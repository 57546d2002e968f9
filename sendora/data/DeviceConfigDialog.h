// The modem configuration of one service centre: speed, framing, flow
// control, init string and tone or pulse dialling. The line layer shows it
// for the centre editor's Properties button.
#pragma once

#include "sendora/platform/DevConfig.h"
#include "sendora/platform/LineTypes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace sendora::ui {

class DeviceConfigDialog : public QDialog {
    Q_OBJECT
public:
    DeviceConfigDialog(const QString& modemName, const sendora::platform::DeviceConfig& config,
                       QWidget* parent = nullptr);

    // The configuration as the fields show it.
    sendora::platform::DeviceConfig config() const;

private:
    sendora::platform::DeviceConfig start_;
    QComboBox* speed_ = nullptr;
    QComboBox* dataBits_ = nullptr;
    QComboBox* parity_ = nullptr;
    QComboBox* stopBits_ = nullptr;
    QComboBox* flow_ = nullptr;
    QLineEdit* initString_ = nullptr;
    QComboBox* dialMode_ = nullptr;
};

// Shows the dialog (through RunModal) over owner, starting from config;
// None with config changed when the user confirmed, else OperationFailed.
sendora::platform::LineError EditDeviceConfig(QWidget* owner, const QString& modemName,
                                              sendora::platform::DeviceConfig& config);

}  // namespace sendora::ui
