/*
 * Shows a modem's serial and dialling settings in combo boxes and an init-string field, and hands
 * back an edited copy of the DeviceConfig it was given. Each combo keeps its value as item data,
 * so config() reads currentData rather than the shown text. EditDeviceConfig runs the dialog
 * modally and writes the result into the caller's config only on OK, reporting the outcome as a
 * LineError.
 */
#include "DeviceConfigDialog.h"

#include "ModalRun.h"
#include "TapiTypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace sendora::ui {

namespace sp = sendora::platform;

namespace {

// Selects the entry whose data is value, adding it when the list lacks it.
void SelectData(QComboBox* box, int value) {
    // A value missing from the list, such as a stored speed of 14400, is added with its number as
    // text and selected. config() then hands it back unchanged instead of another entry taking its
    // place.
    int i = box->findData(value);
    if (i < 0) {
        box->addItem(QString::number(value), value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

}  // namespace

DeviceConfigDialog::DeviceConfigDialog(const QString& modemName, const sp::DeviceConfig& config, QWidget* parent)
    : QDialog(parent), start_(config) {
    setObjectName("deviceConfigDialog");
    setWindowTitle(modemName.isEmpty() ? QString("Modem Properties") : modemName + " Properties");

    speed = new QComboBox;
    speed->setObjectName("speed");
    for (int s : {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800})
        if (sp::IsSupportedSpeed(static_cast<std::uint32_t>(s))) speed->addItem(QString::number(s), s);
    SelectData(speed, static_cast<int>(config.speed));

    dataBits = new QComboBox;
    dataBits->setObjectName("dataBits");
    for (int b : {5, 6, 7, 8}) dataBits->addItem(QString::number(b), b);
    SelectData(dataBits, config.dataBits);

    parity = new QComboBox;
    parity->setObjectName("parity");
    parity->addItem("None", static_cast<int>(sp::Parity::None));
    parity->addItem("Odd", static_cast<int>(sp::Parity::Odd));
    parity->addItem("Even", static_cast<int>(sp::Parity::Even));
    // Parity, flow control and dial mode are stored as their enum's integer value, and config()
    // casts them back.
    SelectData(parity, static_cast<int>(config.parity));

    stopBits = new QComboBox;
    stopBits->setObjectName("stopBits");
    stopBits->addItem("1", 1);
    stopBits->addItem("2", 2);
    SelectData(stopBits, config.stopBits);

    flow = new QComboBox;
    flow->setObjectName("flow");
    flow->addItem("None", static_cast<int>(sp::FlowControl::None));
    flow->addItem("Hardware (RTS/CTS)", static_cast<int>(sp::FlowControl::RtsCts));
    flow->addItem("Software (XON/XOFF)", static_cast<int>(sp::FlowControl::XonXoff));
    SelectData(flow, static_cast<int>(config.flow));

    initString = new QLineEdit(QString::fromStdString(config.initString));
    initString->setObjectName("initString");
    initString->setPlaceholderText("the modem's own");
    // Empty text is allowed; the placeholder tells the user that the modem's own init string then
    // applies.
    initString->setMaxLength(200);
    // One modem command line: printable ASCII, no line breaks.
    initString->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7e]*"), initString));

    dialMode = new QComboBox;
    dialMode->setObjectName("dialMode");
    dialMode->addItem("Tone", static_cast<int>(sp::DialMode::Tone));
    dialMode->addItem("Pulse", static_cast<int>(sp::DialMode::Pulse));
    SelectData(dialMode, static_cast<int>(config.dialMode));

    auto* form = new QFormLayout;
    form->addRow("Speed (bits per second):", speed);
    form->addRow("Data bits:", dataBits);
    form->addRow("Parity:", parity);
    form->addRow("Stop bits:", stopBits);
    form->addRow("Flow control:", flow);
    form->addRow("Init string:", initString);
    form->addRow("Dialling:", dialMode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(buttons);
}

sp::DeviceConfig DeviceConfigDialog::config() const {
    // Starts from the configuration given to the constructor, so any DeviceConfig members this
    // dialog does not show pass through untouched.
    sp::DeviceConfig c = start_;
    c.speed = static_cast<std::uint32_t>(speed->currentData().toInt());
    c.dataBits = static_cast<std::uint8_t>(dataBits->currentData().toInt());
    c.parity = static_cast<sp::Parity>(parity->currentData().toInt());
    c.stopBits = static_cast<std::uint8_t>(stopBits->currentData().toInt());
    c.flow = static_cast<sp::FlowControl>(flow->currentData().toInt());
    c.initString = initString->text().toStdString();
    c.dialMode = static_cast<sp::DialMode>(dialMode->currentData().toInt());
    return c;
}

sp::LineError EditDeviceConfig(QWidget* owner, const QString& modemName, sp::DeviceConfig& config) {
    DeviceConfigDialog dialog(modemName, config, owner);
    // Cancel or closing the dialog returns OperationFailed and leaves config as it was.
    if (RunModal(dialog) != QDialog::Accepted) return sp::LineError::OperationFailed;
    config = dialog.config();
    return sp::LineError::None;
}

}  // namespace sendora::ui
