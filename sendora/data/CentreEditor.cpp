/*
 * A dialog that edits one service-centre record of the host's document. ProviderAdd or
 * ProviderEdit sets which record it works on and fills the fields. Choosing a modem or pressing
 * Properties reads or edits that line device's configuration bytes through the host's telephony
 * service and keeps them in editDevConfig_. On Save the fields are checked, reserved names are
 * refused or confirmed, and the record is stored. The host is then told of a rename and of the
 * change, the default-centre setting is written if asked, and the dialog closes.
 */
#include "CentreEditor.h"

#include "DataWindowHost.h"
#include "sendora/platform/LineNames.h"
#include "sendora/platform/TelephonyLine.h"
#include "sendora/sending/CountryCodes.h"
#include "sendora/sending/Settings.h"
#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/QtString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sendora::sending;

namespace sendora::ui {

namespace sp = sendora::platform;
using sendora::data::CentreField;
using sendora::data::CentreFields;
using sendora::data::CentreProblem;
using sendora::data::ProblemIcon;

namespace {

// The modem list as the line layer fills it.
class ComboDeviceList final : public sp::DeviceListControl {
public:
    // Lets the telephony layer fill the combo box through DeviceListControl, one item per line
    // device.
    explicit ComboDeviceList(QComboBox& box) : box_(box) {}
    void Clear() override { box_.clear(); }
    void AddItem(const std::string& item) override { box_.addItem(Q(item)); }

private:
    QComboBox& box_;
};

}  // namespace

CentreEditor::CentreEditor(DataWindowHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("centreEditor");
    setWindowTitle("Service Centre Settings");

    // Makes an unparented line edit with its object name; the layouts below place it in the
    // dialog.
    auto box = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        return e;
    };
    nameEdit_ = box("nameEdit");
    passwordEdit_ = box("passwordEdit");
    passwordEdit_->setEchoMode(QLineEdit::Password);
    // Typed characters show as "*", whatever the style's own mask character.
    passwordEdit_->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
    modemCombo_ = new QComboBox;
    modemCombo_->setObjectName("modemCombo");
    modemPropertiesButton_ = new QPushButton("Properties");
    modemPropertiesButton_->setObjectName("modemPropertiesButton");
    // Neither Properties nor Cancel becomes the default button, so Enter in a field presses Save.
    modemPropertiesButton_->setAutoDefault(false);
    countryCombo_ = new QComboBox;
    countryCombo_->setObjectName("countryCombo");
    for (const std::string& name : CountryNamesSorted()) countryCombo_->addItem(Q(name));
    // No country is chosen at first, so the placeholder shows and no code is filled in until one
    // is picked.
    countryCombo_->setCurrentIndex(-1);
    countryCombo_->setPlaceholderText("Country Codes");
    countryCodeEdit_ = box("countryCodeEdit");
    areaCodeEdit_ = box("areaCodeEdit");
    numberEdit_ = box("numberEdit");
    maxCharsEdit_ = box("maxCharsEdit");
    splitMessagesCheck_ = new QCheckBox("Split Messages");
    splitMessagesCheck_->setObjectName("splitMessagesCheck");
    multiMessageCheck_ = new QCheckBox("Multiple Messages Allowed");
    multiMessageCheck_->setObjectName("multiMessageCheck");
    maxMessagesLabel_ = new QLabel("Maximum No of Messages");
    maxMessagesLabel_->setObjectName("maxMessagesLabel");
    maxMessagesEdit_ = box("maxMessagesEdit");
    defaultCentreCheck_ = new QCheckBox("Default Service Provider");
    defaultCentreCheck_->setObjectName("defaultCentreCheck");
    saveButton_ = new QPushButton("Save");
    saveButton_->setObjectName("saveButton");
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton("Cancel");
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setAutoDefault(false);

    DiscardTyping(countryCombo_);
    for (QLineEdit* e : {countryCodeEdit_, areaCodeEdit_, numberEdit_}) AcceptNumbersOnly(e, host_.Dialogs());
    for (QLineEdit* e : {maxCharsEdit_, maxMessagesEdit_}) AcceptNumbersOnly(e, host_.Dialogs(), NumberKind::Count);
    for (QLineEdit* e :
         {nameEdit_, passwordEdit_, countryCodeEdit_, areaCodeEdit_, numberEdit_, maxCharsEdit_, maxMessagesEdit_})
        SelectAllOnFocus(e);
    for (QLineEdit* e : {countryCodeEdit_, areaCodeEdit_, numberEdit_}) e->setMaxLength(30);
    for (QLineEdit* e : {maxCharsEdit_, maxMessagesEdit_}) e->setMaxLength(6);

    connect(modemCombo_, &QComboBox::currentIndexChanged, this, [this] { OnModemChosen(); });
    connect(modemPropertiesButton_, &QPushButton::clicked, this, [this] { OnModemProperties(); });
    // Picking a country writes its dial code; an index of -1, as from an empty selection, is
    // ignored.
    connect(countryCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) countryCodeEdit_->setText(Q(CountryDialCode(S(countryCombo_->itemText(i)))));
    });
    connect(multiMessageCheck_, &QCheckBox::toggled, this, [this] { OnMultiMessageToggled(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a label with its buddy in column 0; the field spans columns 1 and 2 unless an extra
    // widget takes column 2.
    auto addRow = [&](const char* caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        if (extra) {
            grid->addWidget(field, row, 1);
            grid->addWidget(extra, row, 2);
        } else {
            grid->addWidget(field, row, 1, 1, 2);
        }
        ++row;
    };
    addRow("Service Centre Name:", nameEdit_);
    addRow("Logon Password", passwordEdit_);
    addRow("Modem:", modemCombo_, modemPropertiesButton_);
    addRow("Country", countryCombo_);
    addRow("Country Code", countryCodeEdit_);
    addRow("Area Code", areaCodeEdit_);
    addRow("Telephone Number", numberEdit_);
    addRow("Maximum Message Length", maxCharsEdit_);
    grid->addWidget(splitMessagesCheck_, row++, 0, 1, 3);
    grid->addWidget(multiMessageCheck_, row++, 0, 1, 3);
    grid->addWidget(maxMessagesLabel_, row, 0);
    grid->addWidget(maxMessagesEdit_, row++, 1, 1, 2);
    grid->addWidget(defaultCentreCheck_, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 200);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addSpacing(6);
    all->addLayout(buttons);

    // The modem list is filled before any record is loaded, since LoadProviderFields indexes into
    // it; the toggle call sets the message-count field's enabled state for the unchecked box.
    ListModems();
    OnMultiMessageToggled();
}

void CentreEditor::ListModems() {
    // The list positions are the line device numbers.
    ComboDeviceList list(*modemCombo_);
    {
        // Signals are blocked so filling and resetting the list do not reach OnModemChosen and
        // start a configuration read.
        const QSignalBlocker block(modemCombo_);
        host_.Telephony().ListLineDevices(list);
        modemCombo_->setCurrentIndex(-1);
    }
}

// For a new record: fills country and area code from the service's location, logging the call's
// outcome, and selects the modem when exactly one real one is listed.
void CentreEditor::ProviderAdd(int32_t providerId) {
    providerIndex_ = providerId;
    std::string country, city;
    const sp::LineError error = host_.Telephony().service().GetLocationInfo(country, city);
    if (error == sp::LineError::None)
        host_.Telephony().AddToLog("RequestID 0 - TapiGetLocationInfo");
    else
        host_.Telephony().AddToLog(sp::LineErrorText(error) + " - TapiGetLocationInfo");
    // Nulls in the location texts become spaces, which trimming then removes from the ends.
    countryCodeEdit_->setText(Q(sp::NullsToSpaces(country)).trimmed());
    areaCodeEdit_->setText(Q(sp::NullsToSpaces(city)).trimmed());
    // The only modem there is needs no choosing; choosing it reads its configuration.
    if (modemCombo_->count() == 1 && modemCombo_->itemText(0) != "Not Available") modemCombo_->setCurrentIndex(0);
}

void CentreEditor::ProviderEdit(int32_t providerId) {
    providerIndex_ = providerId;
    LoadProviderFields();
}

void CentreEditor::LoadProviderFields() {
    const std::vector<ProviderRecord>& providers = host_.Document().Providers();
    // An index outside the document's records leaves every field as it is.
    if (providerIndex_ < 0 || providerIndex_ >= static_cast<int32_t>(providers.size())) return;
    const ProviderRecord& p = providers[static_cast<size_t>(providerIndex_)];
    nameEdit_->setText(Q(p.name));
    passwordEdit_->setText(Q(p.password));
    editDevConfig_ = p.devConfig;
    // lineDevice is text; if it does not parse as a number from 0 up, or lies past the end of the
    // list, no modem is selected.
    const std::optional<int32_t> device = ParseWholeNumber(p.lineDevice, 0, INT32_MAX);
    // The flag keeps OnModemChosen from reading the device's configuration over the bytes just
    // taken from the record.
    loadingProvider_ = true;
    modemCombo_->setCurrentIndex(device && *device < modemCombo_->count() ? *device : -1);
    loadingProvider_ = false;
    countryCodeEdit_->setText(Q(p.countryCode));
    areaCodeEdit_->setText(Q(p.areaCode));
    numberEdit_->setText(Q(p.number));
    maxCharsEdit_->setText(Q(p.maxChars));
    multiMessageCheck_->setChecked(p.multiMessage != 0);
    splitMessagesCheck_->setChecked(p.autoSplit != 0);
    maxMessagesEdit_->setText(Q(p.maxMessages));
    // setChecked emits toggled only on a change, so the enabled state is set directly here.
    OnMultiMessageToggled();
}

std::optional<uint32_t> CentreEditor::SelectedModem() const {
    const int i = modemCombo_->currentIndex();
    // A negative index or an empty item text counts as no modem.
    if (i < 0 || modemCombo_->currentText().isEmpty()) return std::nullopt;
    return static_cast<uint32_t>(i);
}

void CentreEditor::OnModemChosen() {
    if (loadingProvider_) return;
    if (const std::optional<uint32_t> device = SelectedModem()) ReadLineDevConfig(*device);
}

// On failure only the log entry is written and editDevConfig_ keeps its bytes.
void CentreEditor::ReadLineDevConfig(uint32_t device) {
    sp::VarString reply;
    const sp::LineError error = host_.Telephony().service().GetDevConfig(device, reply, sp::kDataModemClass);
    if (error != sp::LineError::None) {
        host_.Telephony().AddToLog(sp::LineErrorText(error) + " - lineGetDevConfig");
        return;
    }
    host_.Telephony().AddToLog("Success! - lineGetDevConfig");
    editDevConfig_ = reply.bytes;
}

void CentreEditor::MarkAsDefault() { defaultCentreCheck_->setChecked(true); }

// Opens the line's configuration dialog over this window with the current bytes; the edited bytes
// replace them only when the call succeeds.
void CentreEditor::OnModemProperties() {
    const std::optional<uint32_t> device = SelectedModem();
    if (!device) return;
    sp::VarString reply;
    const sp::LineError error = host_.Telephony().service().ConfigDialogEdit(
        *device, static_cast<sp::OwnerWindow>(winId()), sp::kDataModemClass, editDevConfig_, reply);
    if (error != sp::LineError::None) {
        host_.Telephony().AddToLog(sp::LineErrorText(error) + " - lineGetDevConfigEdit");
        return;
    }
    host_.Telephony().AddToLog("Success! - lineGetDevConfigEdit");
    editDevConfig_ = reply.bytes;
}

void CentreEditor::OnMultiMessageToggled() {
    const bool on = multiMessageCheck_->isChecked();
    maxMessagesEdit_->setEnabled(on);
    maxMessagesLabel_->setEnabled(on);
}

// Collects the dialog's values as text for the check and store code; modem stays unset when none
// is chosen, while modemText always carries the combo's text.
CentreFields CentreEditor::Fields() const {
    CentreFields f;
    f.name = S(nameEdit_->text());
    f.password = S(passwordEdit_->text());
    if (const std::optional<uint32_t> device = SelectedModem()) f.modem = static_cast<int32_t>(*device);
    f.modemText = S(modemCombo_->currentText());
    f.countryCode = S(countryCodeEdit_->text());
    f.areaCode = S(areaCodeEdit_->text());
    f.number = S(numberEdit_->text());
    f.maxChars = S(maxCharsEdit_->text());
    f.autoSplit = splitMessagesCheck_->isChecked();
    f.multiMessage = multiMessageCheck_->isChecked();
    f.maxMessages = S(maxMessagesEdit_->text());
    return f;
}

// Maps the field a problem names to the widget that gets focus; a value outside the listed cases
// falls back to the name edit.
QWidget* CentreEditor::FieldWidget(CentreField field) const {
    switch (field) {
        case CentreField::Modem:
            return modemCombo_;
        case CentreField::Name:
            return nameEdit_;
        case CentreField::Password:
            return passwordEdit_;
        case CentreField::CountryCode:
            return countryCodeEdit_;
        case CentreField::AreaCode:
            return areaCodeEdit_;
        case CentreField::Number:
            return numberEdit_;
        case CentreField::MaxChars:
            return maxCharsEdit_;
        case CentreField::MaxMessages:
            return maxMessagesEdit_;
    }
    return nameEdit_;
}

// Shows the problem as a critical or information box, then focuses the field it names.
void CentreEditor::Refuse(const CentreProblem& problem) {
    host_.Dialogs().Message(this, "Sendora", Q(problem.text),
                            problem.icon == ProblemIcon::Critical ? BoxIcon::Critical : BoxIcon::Information);
    FieldWidget(problem.field)->setFocus();
}

// Field checks come first, then a reserved-name refusal, then one Yes/No per reserved-name
// question; a No stops the save and returns to the name field.
void CentreEditor::OnSave() {
    const CentreFields f = Fields();
    if (const std::optional<CentreProblem> problem =
            sendora::data::CheckCentreFields(f, host_.Document().Providers(), providerIndex_)) {
        Refuse(*problem);
        return;
    }
    const sendora::data::ReservedNameCheck reserved = sendora::data::CheckReservedNames(f.name);
    if (reserved.refusal) {
        Refuse(*reserved.refusal);
        return;
    }
    for (const std::string& question : reserved.questions) {
        if (!host_.Dialogs().YesNo(this, "Sendora", Q(question), BoxIcon::Critical)) {
            nameEdit_->setFocus();
            return;
        }
    }
    // The old name is taken before StoreCentre changes the records, so a rename can be reported; a
    // new record has no old name and reports none.
    const std::vector<ProviderRecord>& before = host_.Document().Providers();
    const std::string oldName = providerIndex_ >= 0 && providerIndex_ < static_cast<int32_t>(before.size())
                                    ? before[static_cast<size_t>(providerIndex_)].name
                                    : std::string();
    sendora::data::StoreCentre(host_.Document().Providers(), providerIndex_, f, editDevConfig_);
    if (!oldName.empty() && oldName != f.name) host_.CentreRenamed(oldName, f.name);
    host_.CentresChanged(f.name);
    // Only a checked box writes; an unchecked one leaves the stored default as it is.
    if (defaultCentreCheck_->isChecked()) WriteSetting(host_.Document().UserSettings(), setting::DefaultCentre, f.name);
    accept();
}

}  // namespace sendora::ui
