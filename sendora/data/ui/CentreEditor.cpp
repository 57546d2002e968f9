/*
 * Edits one service-centre record of the host document: name, password, modem line device,
 * dialling codes and message limits. ProviderAdd or ProviderEdit sets providerIndex_, the record
 * that Save writes to, and ProviderEdit also fills the controls from the stored record. Choosing a
 * modem reads its device configuration into editDevConfig_, and the Properties button edits those
 * bytes through the telephony service. Save gathers the controls into CentreFields and runs the
 * data-layer checks and reserved-name questions. It then stores the record and tells the host
 * about renames, changed centres and the default choice.
 */
#include "CentreEditor.h"

#include "CountryCodes.h"
#include "DataWindowHost.h"
#include "FieldFilters.h"
#include "Settings.h"
#include "TapiNames.h"
#include "TelephonyLine.h"
#include "QtString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sendora::ui {

namespace sp = sendora::platform;
using sendora::data::CentreField;
using sendora::data::CentreFields;
using sendora::data::CentreProblem;
using sendora::data::ProblemIcon;

namespace {

// Converts through toStdString, which yields UTF-8.
std::string S(const QString& s) { return s.toStdString(); }

// The modem list as the line layer fills it.
class ComboDeviceList final : public sp::DeviceListControl {
public:
    explicit ComboDeviceList(QComboBox& box) : box_(box) {}
    void Clear() override { box_.clear(); }
    void AddItem(const std::string& item) override { box_.addItem(Q(item)); }

private:
    QComboBox& box_;
};

}  // namespace

CentreEditor::CentreEditor(DataWindowHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("frmSMSCEdit");
    setWindowTitle("Service Centre Settings");

    auto box = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        return e;
    };
    nameEdit = box("nameEdit");
    passwordEdit = box("passwordEdit");
    passwordEdit->setEchoMode(QLineEdit::Password);
    modemCombo = new QComboBox;
    modemCombo->setObjectName("modemCombo");
    modemPropertiesButton = new QPushButton("Properties");
    modemPropertiesButton->setObjectName("modemPropertiesButton");
    modemPropertiesButton->setAutoDefault(false);
    countryCombo = new QComboBox;
    countryCombo->setObjectName("countryCombo");
    for (const std::string& name : CountryNamesSorted()) countryCombo->addItem(Q(name));
    // Starts with no country chosen, so the placeholder shows and the country code is left alone
    // until the user picks one.
    countryCombo->setCurrentIndex(-1);
    countryCombo->setPlaceholderText("Country Codes");
    countryCodeEdit = box("countryCodeEdit");
    areaCodeEdit = box("areaCodeEdit");
    numberEdit = box("numberEdit");
    maxCharsEdit = box("maxCharsEdit");
    splitMessagesCheck = new QCheckBox("Split Messages");
    splitMessagesCheck->setObjectName("splitMessagesCheck");
    multiMessageCheck = new QCheckBox("Multiple Messages Allowed");
    multiMessageCheck->setObjectName("multiMessageCheck");
    maxMessagesLabel = new QLabel("Maximum No of Messages");
    maxMessagesLabel->setObjectName("maxMessagesLabel");
    maxMessagesEdit = box("maxMessagesEdit");
    defaultCentreCheck = new QCheckBox("Default Service Provider");
    defaultCentreCheck->setObjectName("defaultCentreCheck");
    saveButton = new QPushButton("Save");
    saveButton->setObjectName("saveButton");
    saveButton->setDefault(true);
    cancelButton = new QPushButton("Cancel");
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAutoDefault(false);

    DiscardTyping(countryCombo);
    for (QLineEdit* e : {countryCodeEdit, areaCodeEdit, numberEdit, maxCharsEdit, maxMessagesEdit})
        AcceptNumbersOnly(e);
    for (QLineEdit* e :
         {nameEdit, passwordEdit, countryCodeEdit, areaCodeEdit, numberEdit, maxCharsEdit, maxMessagesEdit})
        SelectAllOnFocus(e);
    // Dialling parts take up to 30 characters and the two counts up to 6 digits, so at most
    // 999999.
    for (QLineEdit* e : {countryCodeEdit, areaCodeEdit, numberEdit}) e->setMaxLength(30);
    for (QLineEdit* e : {maxCharsEdit, maxMessagesEdit}) e->setMaxLength(6);

    connect(modemCombo, &QComboBox::currentIndexChanged, this, [this] { OnModemChosen(); });
    connect(modemPropertiesButton, &QPushButton::clicked, this, [this] { OnModemProperties(); });
    // Only a real choice fills the code; index -1 from clearing or unsetting leaves the typed code
    // alone. The dial code is looked up by the shown country name.
    connect(countryCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) countryCodeEdit->setText(Q(CountryDialCode(S(countryCombo->itemText(i)))));
    });
    connect(multiMessageCheck, &QCheckBox::toggled, this, [this] { OnMultiMessageToggled(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call puts a caption in column 0 and the field in column 1, with the field also spanning
    // column 2 unless an extra widget such as Properties takes it; row advances once per call.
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
    addRow("Service Centre Name:", nameEdit);
    addRow("Logon Password", passwordEdit);
    addRow("Modem:", modemCombo, modemPropertiesButton);
    addRow("Country", countryCombo);
    addRow("Country Code", countryCodeEdit);
    addRow("Area Code", areaCodeEdit);
    addRow("Telephone Number", numberEdit);
    addRow("Maximum Message Length", maxCharsEdit);
    grid->addWidget(splitMessagesCheck, row++, 0, 1, 3);
    grid->addWidget(multiMessageCheck, row++, 0, 1, 3);
    grid->addWidget(maxMessagesLabel, row, 0);
    grid->addWidget(maxMessagesEdit, row++, 1, 1, 2);
    grid->addWidget(defaultCentreCheck, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 200);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addSpacing(6);
    all->addLayout(buttons);

    // Modems are listed first because LoadProviderFields maps the stored line device to a combo
    // index; the toggle call sets the starting enabled state of the maximum-messages controls.
    ListModems();
    OnMultiMessageToggled();
}

void CentreEditor::ListModems() {
    // The list positions are the line device numbers.
    ComboDeviceList list(*modemCombo);
    {
        // Signals are blocked so filling the list does not run OnModemChosen and overwrite
        // editDevConfig_; the index is reset to -1 so no modem is chosen until a provider is
        // loaded or the user picks one.
        const QSignalBlocker block(modemCombo);
        host_.Telephony().ListLineDevices(list);
        modemCombo->setCurrentIndex(-1);
    }
}

// For a new record, prefills the country and area code from the telephony location info and logs
// success or the error text. The fields are set from the returned strings even on failure.
// Embedded nulls become spaces and the ends are trimmed.
void CentreEditor::ProviderAdd(int32_t providerId) {
    providerIndex_ = providerId;
    std::string country, city;
    const sp::LineError error = host_.Telephony().service().GetLocationInfo(country, city);
    if (error == sp::LineError::None)
        host_.Telephony().AddToTapiLog("RequestID 0 - TapiGetLocationInfo");
    else
        host_.Telephony().AddToTapiLog(sp::LineErrorText(error) + " - TapiGetLocationInfo");
    countryCodeEdit->setText(Q(sp::NullsToSpaces(country)).trimmed());
    areaCodeEdit->setText(Q(sp::NullsToSpaces(city)).trimmed());
}

void CentreEditor::ProviderEdit(int32_t providerId) {
    providerIndex_ = providerId;
    LoadProviderFields();
}

void CentreEditor::LoadProviderFields() {
    const std::vector<ProviderRecord>& providers = host_.Document().Providers();
    // An index outside the provider list, such as -1 for a new record, leaves the controls as they
    // are.
    if (providerIndex_ < 0 || providerIndex_ >= static_cast<int32_t>(providers.size())) return;
    const ProviderRecord& p = providers[static_cast<size_t>(providerIndex_)];
    nameEdit->setText(Q(p.name));
    passwordEdit->setText(Q(p.password));
    // The stored configuration is taken first; the guarded index change below keeps OnModemChosen
    // from replacing it with the device's current one.
    editDevConfig_ = p.devConfig;
    const std::optional<int32_t> device = ParseWholeNumber(p.lineDevice, 0, INT32_MAX);
    loadingProvider_ = true;
    // A line device that parses and is below the modem count becomes the combo index. "2" with
    // three modems selects the third, while with two modems nothing is selected. Text that is not
    // a whole number also gives -1.
    modemCombo->setCurrentIndex(device && *device < modemCombo->count() ? *device : -1);
    loadingProvider_ = false;
    countryCodeEdit->setText(Q(p.countryCode));
    areaCodeEdit->setText(Q(p.areaCode));
    numberEdit->setText(Q(p.number));
    maxCharsEdit->setText(Q(p.maxChars));
    multiMessageCheck->setChecked(p.multiMessage != 0);
    splitMessagesCheck->setChecked(p.autoSplit != 0);
    maxMessagesEdit->setText(Q(p.maxMessages));
    // Called explicitly because setChecked emits toggled only when the state actually changes.
    OnMultiMessageToggled();
}

// A modem counts as chosen only when an entry is current and its text is non-empty; the index is
// the line device number.
std::optional<uint32_t> CentreEditor::SelectedModem() const {
    const int i = modemCombo->currentIndex();
    if (i < 0 || modemCombo->currentText().isEmpty()) return std::nullopt;
    return static_cast<uint32_t>(i);
}

void CentreEditor::OnModemChosen() {
    // Skipped while a provider is being loaded, so its saved configuration survives.
    if (loadingProvider_) return;
    if (const std::optional<uint32_t> device = SelectedModem()) ReadLineDevConfig(*device);
}

// On error only the log is written and editDevConfig_ keeps its previous bytes; on success the
// reply bytes replace it.
void CentreEditor::ReadLineDevConfig(uint32_t device) {
    sp::VarString reply;
    const sp::LineError error = host_.Telephony().service().GetDevConfig(device, reply, sp::kDataModemClass);
    if (error != sp::LineError::None) {
        host_.Telephony().AddToTapiLog(sp::LineErrorText(error) + " - lineGetDevConfig");
        return;
    }
    host_.Telephony().AddToTapiLog("Success! - lineGetDevConfig");
    editDevConfig_ = reply.bytes;
}

// Does nothing without a chosen modem. Otherwise it hands the current editDevConfig_ to the
// configuration dialog, owned by this window's native handle. Only a successful edit replaces the
// bytes; an error is only logged.
void CentreEditor::OnModemProperties() {
    const std::optional<uint32_t> device = SelectedModem();
    if (!device) return;
    sp::VarString reply;
    const sp::LineError error = host_.Telephony().service().ConfigDialogEdit(
        *device, static_cast<sp::OwnerWindow>(winId()), sp::kDataModemClass, editDevConfig_, reply);
    if (error != sp::LineError::None) {
        host_.Telephony().AddToTapiLog(sp::LineErrorText(error) + " - lineGetDevConfigEdit");
        return;
    }
    host_.Telephony().AddToTapiLog("Success! - lineGetDevConfigEdit");
    editDevConfig_ = reply.bytes;
}

void CentreEditor::OnMultiMessageToggled() {
    const bool on = multiMessageCheck->isChecked();
    maxMessagesEdit->setEnabled(on);
    maxMessagesLabel->setEnabled(on);
}

CentreFields CentreEditor::Fields() const {
    CentreFields f;
    f.name = S(nameEdit->text());
    f.password = S(passwordEdit->text());
    // modem keeps its CentreFields default when no modem is chosen, while modemText is copied
    // either way.
    if (const std::optional<uint32_t> device = SelectedModem()) f.modem = static_cast<int32_t>(*device);
    f.modemText = S(modemCombo->currentText());
    f.countryCode = S(countryCodeEdit->text());
    f.areaCode = S(areaCodeEdit->text());
    f.number = S(numberEdit->text());
    f.maxChars = S(maxCharsEdit->text());
    f.autoSplit = splitMessagesCheck->isChecked();
    f.multiMessage = multiMessageCheck->isChecked();
    f.maxMessages = S(maxMessagesEdit->text());
    return f;
}

// Maps the field named by a check problem to the control that should get focus; a value outside
// the listed cases falls back to the name box.
QWidget* CentreEditor::FieldWidget(CentreField field) const {
    switch (field) {
        case CentreField::Modem:
            return modemCombo;
        case CentreField::Name:
            return nameEdit;
        case CentreField::Password:
            return passwordEdit;
        case CentreField::CountryCode:
            return countryCodeEdit;
        case CentreField::AreaCode:
            return areaCodeEdit;
        case CentreField::Number:
            return numberEdit;
        case CentreField::MaxChars:
            return maxCharsEdit;
        case CentreField::MaxMessages:
            return maxMessagesEdit;
    }
    return nameEdit;
}

// Shows the problem text with a Critical or Information icon, as the problem says, then focuses
// the offending control so the user can correct it.
void CentreEditor::Refuse(const CentreProblem& problem) {
    host_.Dialogs().Message(this, "Sendora", Q(problem.text),
                            problem.icon == ProblemIcon::Critical ? BoxIcon::Critical : BoxIcon::Information);
    FieldWidget(problem.field)->setFocus();
}

// Steps run in order: field checks against the other providers, a hard refusal for reserved names,
// then one yes/no question per reserved-name warning. Any refusal or No leaves the dialog open
// with nothing stored.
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
            nameEdit->setFocus();
            return;
        }
    }
    // The old name is read before StoreCentre changes the record. It is empty for a new record, so
    // no rename is reported then.
    const std::vector<ProviderRecord>& before = host_.Document().Providers();
    const std::string oldName = providerIndex_ >= 0 && providerIndex_ < static_cast<int32_t>(before.size())
                                    ? before[static_cast<size_t>(providerIndex_)].name
                                    : std::string();
    sendora::data::StoreCentre(host_.Document().Providers(), providerIndex_, f, editDevConfig_);
    if (!oldName.empty() && oldName != f.name) host_.CentreRenamed(oldName, f.name);
    host_.CentresChanged(f.name);
    // The default-centre setting is written only when the box is checked; an unchecked box leaves
    // any earlier default as it was.
    if (defaultCentreCheck->isChecked()) WriteSetting(host_.Document().UserSettings(), setting::DefaultCentre, f.name);
    accept();
}

}  // namespace sendora::ui
