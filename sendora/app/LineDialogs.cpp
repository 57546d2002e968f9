/*
 * Provides the dialogs the line layer opens through QtLineDialogHost: a modem list editor and a
 * dialling-location form whose fields take only digits. The host builds each dialog from
 * QtLineSettings, runs it modally and writes back only on Accepted. After a modem change it also
 * reports through onModemsChanged where each original modem went. The modem dialog edits one entry
 * at a time. showSelected copies the selected entry into the three fields and storeSelected copies
 * them back, and shown_ records which entry the fields hold, so a selection change stores into the
 * right one.
 */
#include "LineDialogs.h"

#include "sendora/data/DeviceConfigDialog.h"

#include "sendora/platform/LineTypes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace sendora::ui {

using sendora::platform::ModemEntry;

namespace {

QString Str(const std::string& s) { return QString::fromStdString(s); }

// The validator is parented to the edit and is deleted with it. It refuses keystrokes that would
// break the pattern: with "[0-9]{1,4}", a fifth digit or a letter does not go in.
QLineEdit* DigitsEdit(const char* pattern, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

}  // namespace

ModemPropertiesDialog::ModemPropertiesDialog(std::vector<ModemEntry> modems, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), modems_(std::move(modems)), dialogs_(dialogs) {
    // opened_ starts as 0..n-1, because every entry is where it was. openedCount_ fixes the length
    // of newPositions' result.
    openedCount_ = modems_.size();
    for (size_t i = 0; i < modems_.size(); ++i) opened_.push_back(static_cast<int>(i));
    setWindowTitle("Modems");
    list_ = new QListWidget(this);
    list_->setObjectName("modemList");
    name_ = new QLineEdit(this);
    name_->setObjectName("name");
    device_ = new QLineEdit(this);
    device_->setObjectName("device");
    device_->setPlaceholderText("/dev/ttyUSB0");
    init_ = new QLineEdit(this);
    init_->setObjectName("init");
    init_->setPlaceholderText("ATE0V1");
    auto* add = new QPushButton("Add", this);
    auto* remove = new QPushButton("Remove", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    form->addRow("Name:", name_);
    form->addRow("Serial device:", device_);
    form->addRow("Init string:", init_);
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_);
    top->addLayout(side);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(form);
    all->addWidget(buttons);

    // Items are added in the same order as modems_, so row i and modems_[i] are the same entry.
    // addModem and removeModem keep it that way.
    for (const ModemEntry& m : modems_) list_->addItem(Str(m.name));
    // Stores the fields into the entry shown_ still names, the previous row, before loading the
    // new row. The other order would write the new row's text over the old entry and lose the
    // edits.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        storeSelected();
        showSelected();
    });
    // Keeps the list item in step with the name as it is typed. The entry itself changes only in
    // storeSelected.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (auto* item = list_->item(shown_)) item->setText(t);
    });
    connect(add, &QPushButton::clicked, this, &ModemPropertiesDialog::addModem);
    connect(remove, &QPushButton::clicked, this, &ModemPropertiesDialog::removeModem);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModemPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ModemPropertiesDialog::reject);
    if (!modems_.empty()) list_->setCurrentRow(0);
    // Also covers an empty list, where no row change fires: the fields are cleared and disabled.
    showSelected();
}

void ModemPropertiesDialog::showSelected() {
    shown_ = list_->currentRow();
    const bool any = shown_ >= 0 && shown_ < static_cast<int>(modems_.size());
    for (QLineEdit* e : {name_, device_, init_}) e->setEnabled(any);
    // With no valid row, the fields show a default-constructed entry.
    const ModemEntry m = any ? modems_[static_cast<size_t>(shown_)] : ModemEntry{};
    name_->setText(Str(m.name));
    device_->setText(Str(m.device));
    init_->setText(Str(m.initString));
}

// Text is trimmed here, so a field of only spaces is empty to accept's check.
void ModemPropertiesDialog::storeSelected() {
    if (shown_ < 0 || shown_ >= static_cast<int>(modems_.size())) return;
    ModemEntry& m = modems_[static_cast<size_t>(shown_)];
    m.name = name_->text().trimmed().toStdString();
    m.device = device_->text().trimmed().toStdString();
    m.initString = init_->text().trimmed().toStdString();
}

void ModemPropertiesDialog::addModem() {
    storeSelected();
    ModemEntry m;
    // The number is the count after adding: with two modems the new one is "Modem 3". Names can
    // repeat after removals.
    m.name = "Modem " + std::to_string(modems_.size() + 1);
    modems_.push_back(m);
    opened_.push_back(-1);
    // The current entry was stored above. With -1, the row change that setCurrentRow fires does
    // not store again.
    shown_ = -1;
    list_->addItem(Str(m.name));
    list_->setCurrentRow(list_->count() - 1);
    name_->setFocus();
}

void ModemPropertiesDialog::removeModem() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(modems_.size())) return;
    // After the erase shown_ would name the next entry, and storing the old fields would overwrite
    // it. With -1, the row change from takeItem skips the store, and edits to the removed entry
    // are dropped.
    shown_ = -1;
    modems_.erase(modems_.begin() + row);
    opened_.erase(opened_.begin() + row);
    delete list_->takeItem(row);
    showSelected();
}

// Inverts opened_. Opened with A, B, C (opened_ 0,1,2), then B removed and D added, opened_ is
// {0,2,-1} and the result is {0,-1,1}.
std::vector<int> ModemPropertiesDialog::newPositions() const {
    std::vector<int> out(openedCount_, -1);
    for (size_t i = 0; i < opened_.size(); ++i)
        if (opened_[i] >= 0) out[static_cast<size_t>(opened_[i])] = static_cast<int>(i);
    return out;
}

void ModemPropertiesDialog::accept() {
    // Stores first, so the text now in the fields is what gets checked.
    storeSelected();
    for (size_t i = 0; i < modems_.size(); ++i) {
        if (modems_[i].name.empty() || modems_[i].device.empty()) {
            dialogs_.Message(this, "Sendora", "Please give every modem a name and a serial device",
                             BoxIcon::Information);
            list_->setCurrentRow(static_cast<int>(i));
            (modems_[i].name.empty() ? name_ : device_)->setFocus();
            return;
        }
    }
    QDialog::accept();
}

DiallingPropertiesDialog::DiallingPropertiesDialog(const sendora::platform::DiallingLocation& d, UserDialogs& dialogs,
                                                   QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle("Dialling");
    // Only the country code must have digits. The other fields may stay empty, and the
    // outside-line prefix also takes *, # and commas.
    country_ = DigitsEdit("[0-9]{1,4}", this);
    area_ = DigitsEdit("[0-9]{0,8}", this);
    outside_ = DigitsEdit("[0-9*#,]{0,8}", this);
    longDistance_ = DigitsEdit("[0-9]{0,4}", this);
    international_ = DigitsEdit("[0-9]{0,5}", this);
    pulse_ = new QCheckBox("Pulse dialling", this);
    country_->setText(Str(d.countryCode));
    area_->setText(Str(d.areaCode));
    outside_->setText(Str(d.outsideLinePrefix));
    longDistance_->setText(Str(d.longDistancePrefix));
    international_->setText(Str(d.internationalPrefix));
    pulse_->setChecked(d.pulse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow("Own country code:", country_);
    form->addRow("Own area code:", area_);
    form->addRow("Prefix for an outside line:", outside_);
    form->addRow("Long-distance prefix:", longDistance_);
    form->addRow("International prefix:", international_);
    form->addRow(pulse_);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DiallingPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DiallingPropertiesDialog::reject);
}

sendora::platform::DiallingLocation DiallingPropertiesDialog::location() const {
    sendora::platform::DiallingLocation d;
    d.countryCode = country_->text().toStdString();
    d.areaCode = area_->text().toStdString();
    d.outsideLinePrefix = outside_->text().toStdString();
    d.longDistancePrefix = longDistance_->text().toStdString();
    d.internationalPrefix = international_->text().toStdString();
    d.pulse = pulse_->isChecked();
    return d;
}

// The validator still lets the country field be emptied, so the check is made here.
void DiallingPropertiesDialog::accept() {
    if (country_->text().isEmpty()) {
        dialogs_.Message(this, "Sendora", "Please Enter A Country Code", BoxIcon::Information);
        country_->setFocus();
        return;
    }
    QDialog::accept();
}

sendora::platform::LineError QtLineDialogHost::showDialingProperties(sendora::platform::OwnerWindow,
                                                                     const std::string&) {
    // The form starts from the stored location and edits nothing until OK.
    DiallingPropertiesDialog dialog(settings_.location(), dialogs_, parent_);
    // Cancel is no error: nothing changes.
    if (dialog.exec() == QDialog::Accepted) settings_.setLocation(dialog.location());
    return sendora::platform::LineError::None;
}

sendora::platform::LineError QtLineDialogHost::showModemProperties(sendora::platform::OwnerWindow) {
    ModemPropertiesDialog dialog(settings_.modems(), dialogs_, parent_);
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog worked on a copy, so settings change only here. The callback then gets the
        // new position of each old modem.
        settings_.setModems(dialog.modems());
        if (onModemsChanged) onModemsChanged(dialog.newPositions());
    }
    return sendora::platform::LineError::None;
}

sendora::platform::LineError QtLineDialogHost::editDeviceConfig(sendora::platform::OwnerWindow owner,
                                                                std::uint32_t device,
                                                                sendora::platform::DeviceConfig& config) {
    // Over the window that asked (the service-centre editor).
    QWidget* over = QWidget::find(static_cast<WId>(owner));
    const std::vector<sendora::platform::ModemEntry> modems = settings_.modems();
    // device is an index into the modem list. An index past its end gives an empty name rather
    // than an error.
    const QString name = device < modems.size() ? QString::fromStdString(modems[device].name) : QString();
    // When the owner id matches no widget, the dialog opens over parent_.
    return EditDeviceConfig(over ? over : parent_, name, config);
}

}  // namespace sendora::ui
