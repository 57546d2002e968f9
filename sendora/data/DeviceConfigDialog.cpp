/*
 * Shows one modem configuration as a form of combo boxes and a line edit, and hands back an edited
 * copy. The constructor fills each box with fixed choices and then selects the incoming value,
 * adding it to the box when the fixed list lacks it, so an unusual stored value survives an
 * unchanged OK. config() starts from the configuration the dialog was built on and overwrites only
 * the seven shown fields, so any other members come back as they went in. EditDeviceConfig runs
 * the dialog modally and writes into the caller's configuration only on OK.
 */
#include "DeviceConfigDialog.h"

#include "sendora/platform/LineTypes.h"
#include "sendora/widgets/ModalRun.h"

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
    // findData gives -1 when no entry carries value; the value is then appended with its number as
    // the caption and selected. For example, a stored speed of 14400 becomes a last entry "14400"
    // in the speed box.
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
    // An empty modem name gives the plain title rather than one starting with a space.
    setWindowTitle(modemName.isEmpty() ? QString("Modem Properties") : modemName + " Properties");

    speed_ = new QComboBox;
    speed_->setObjectName("speed");
    // Only the speeds sp::IsSupportedSpeed accepts are offered; a configured speed outside them is
    // still shown, because SelectData adds it below.
    for (int s : {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800})
        if (sp::IsSupportedSpeed(static_cast<std::uint32_t>(s))) speed_->addItem(QString::number(s), s);
    SelectData(speed_, static_cast<int>(config.speed));

    dataBits_ = new QComboBox;
    dataBits_->setObjectName("dataBits");
    for (int b : {5, 6, 7, 8}) dataBits_->addItem(QString::number(b), b);
    SelectData(dataBits_, config.dataBits);

    parity_ = new QComboBox;
    parity_->setObjectName("parity");
    parity_->addItem("None", static_cast<int>(sp::Parity::None));
    parity_->addItem("Odd", static_cast<int>(sp::Parity::Odd));
    parity_->addItem("Even", static_cast<int>(sp::Parity::Even));
    SelectData(parity_, static_cast<int>(config.parity));

    stopBits_ = new QComboBox;
    stopBits_->setObjectName("stopBits");
    stopBits_->addItem("1", 1);
    stopBits_->addItem("2", 2);
    SelectData(stopBits_, config.stopBits);

    flow_ = new QComboBox;
    flow_->setObjectName("flow");
    flow_->addItem("None", static_cast<int>(sp::FlowControl::None));
    flow_->addItem("Hardware (RTS/CTS)", static_cast<int>(sp::FlowControl::RtsCts));
    flow_->addItem("Software (XON/XOFF)", static_cast<int>(sp::FlowControl::XonXoff));
    SelectData(flow_, static_cast<int>(config.flow));

    initString_ = new QLineEdit(QString::fromStdString(config.initString));
    initString_->setObjectName("initString");
    initString_->setPlaceholderText("the modem's own");
    // Setting the cap after the text truncates a longer stored init string to 200 characters, and
    // config() then returns the truncated text.
    initString_->setMaxLength(200);
    // One modem command line: printable ASCII, no line breaks.
    initString_->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7e]*"), initString_));

    dialMode_ = new QComboBox;
    dialMode_->setObjectName("dialMode");
    dialMode_->addItem("Tone", static_cast<int>(sp::DialMode::Tone));
    dialMode_->addItem("Pulse", static_cast<int>(sp::DialMode::Pulse));
    SelectData(dialMode_, static_cast<int>(config.dialMode));

    auto* form = new QFormLayout;
    form->addRow("Speed (bits per second):", speed_);
    form->addRow("Data bits:", dataBits_);
    form->addRow("Parity:", parity_);
    form->addRow("Stop bits:", stopBits_);
    form->addRow("Flow control:", flow_);
    form->addRow("Init string:", initString_);
    form->addRow("Dialling:", dialMode_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(buttons);
}

// Each box's item data is read back as the integer or enum it was stored as, so a value that
// SelectData added round-trips unchanged.
sp::DeviceConfig DeviceConfigDialog::config() const {
    sp::DeviceConfig c = start_;
    c.speed = static_cast<std::uint32_t>(speed_->currentData().toInt());
    c.dataBits = static_cast<std::uint8_t>(dataBits_->currentData().toInt());
    c.parity = static_cast<sp::Parity>(parity_->currentData().toInt());
    c.stopBits = static_cast<std::uint8_t>(stopBits_->currentData().toInt());
    c.flow = static_cast<sp::FlowControl>(flow_->currentData().toInt());
    c.initString = initString_->text().toStdString();
    c.dialMode = static_cast<sp::DialMode>(dialMode_->currentData().toInt());
    return c;
}

sp::LineError EditDeviceConfig(QWidget* owner, const QString& modemName, sp::DeviceConfig& config) {
    DeviceConfigDialog dialog(modemName, config, owner);
    // Any close other than OK leaves config exactly as passed in and reports OperationFailed.
    if (RunModal(dialog) != QDialog::Accepted) return sp::LineError::OperationFailed;
    config = dialog.config();
    return sp::LineError::None;
}

}  // namespace sendora::ui
