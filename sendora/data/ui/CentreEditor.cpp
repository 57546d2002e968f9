#include "CentreEditor.h"

#include "CountryCodes.h"
#include "DataWindowHost.h"
#include "FieldFilters.h"
#include "Settings.h"
#include "TapiNames.h"
#include "TelephonyLine.h"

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

QString Q(const std::string& s) { return QString::fromStdString(s); }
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
    txtProviderName = box("txtProviderName");
    txtPassword = box("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    cmbLineDevices = new QComboBox;
    cmbLineDevices->setObjectName("cmbLineDevices");
    cmdLineConfigDialog = new QPushButton("Properties");
    cmdLineConfigDialog->setObjectName("cmdLineConfigDialog");
    cmdLineConfigDialog->setAutoDefault(false);
    cboCountry = new QComboBox;
    cboCountry->setObjectName("cboCountry");
    for (const std::string& name : CountryNamesSorted()) cboCountry->addItem(Q(name));
    cboCountry->setCurrentIndex(-1);
    cboCountry->setPlaceholderText("Country Codes");
    txtCountryCode = box("txtCountryCode");
    txtPrefixCode = box("txtPrefixCode");
    txtPagerNumber = box("txtPagerNumber");
    txtProviderMaxChars = box("txtProviderMaxChars");
    chkProviderAutoSplit = new QCheckBox("Split Messages");
    chkProviderAutoSplit->setObjectName("chkProviderAutoSplit");
    chkProviderMultiMessage = new QCheckBox("Multiple Messages Allowed");
    chkProviderMultiMessage->setObjectName("chkProviderMultiMessage");
    Label5 = new QLabel("Maximum No of Messages");
    Label5->setObjectName("Label5");
    txtMaxMessages = box("txtMaxMessages");
    chkDefaultSMSC = new QCheckBox("Default Service Provider");
    chkDefaultSMSC->setObjectName("chkDefaultSMSC");
    cmdProviderItemOk = new QPushButton("Save");
    cmdProviderItemOk->setObjectName("cmdProviderItemOk");
    cmdProviderItemOk->setDefault(true);
    cmdProviderItemCancel = new QPushButton("Cancel");
    cmdProviderItemCancel->setObjectName("cmdProviderItemCancel");
    cmdProviderItemCancel->setAutoDefault(false);

    DiscardTyping(cboCountry);
    for (QLineEdit* e : {txtCountryCode, txtPrefixCode, txtPagerNumber, txtProviderMaxChars, txtMaxMessages})
        AcceptNumbersOnly(e);
    for (QLineEdit* e : {txtProviderName, txtPassword, txtCountryCode, txtPrefixCode, txtPagerNumber,
                         txtProviderMaxChars, txtMaxMessages})
        SelectAllOnFocus(e);
    for (QLineEdit* e : {txtCountryCode, txtPrefixCode, txtPagerNumber}) e->setMaxLength(30);
    for (QLineEdit* e : {txtProviderMaxChars, txtMaxMessages}) e->setMaxLength(6);

    connect(cmbLineDevices, &QComboBox::currentIndexChanged, this, [this] { cmbLineDevices_Click(); });
    connect(cmdLineConfigDialog, &QPushButton::clicked, this, [this] { cmdLineConfigDialog_Click(); });
    connect(cboCountry, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) txtCountryCode->setText(Q(CountryDialCode(S(cboCountry->itemText(i)))));
    });
    connect(chkProviderMultiMessage, &QCheckBox::toggled, this, [this] { chkProviderMultiMessage_Click(); });
    connect(cmdProviderItemOk, &QPushButton::clicked, this, [this] { cmdProviderItemOk_Click(); });
    connect(cmdProviderItemCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    int row = 0;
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
    addRow("Service Centre Name:", txtProviderName);
    addRow("Logon Password", txtPassword);
    addRow("Modem:", cmbLineDevices, cmdLineConfigDialog);
    addRow("Country", cboCountry);
    addRow("Country Code", txtCountryCode);
    addRow("Area Code", txtPrefixCode);
    addRow("Telephone Number", txtPagerNumber);
    addRow("Maximum Message Length", txtProviderMaxChars);
    grid->addWidget(chkProviderAutoSplit, row++, 0, 1, 3);
    grid->addWidget(chkProviderMultiMessage, row++, 0, 1, 3);
    grid->addWidget(Label5, row, 0);
    grid->addWidget(txtMaxMessages, row++, 1, 1, 2);
    grid->addWidget(chkDefaultSMSC, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 200);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdProviderItemOk);
    buttons->addWidget(cmdProviderItemCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addSpacing(6);
    all->addLayout(buttons);

    FormLoad();
    chkProviderMultiMessage_Click();
}

void CentreEditor::FormLoad() {
    // The list positions are the line device numbers.
    ComboDeviceList list(*cmbLineDevices);
    {
        const QSignalBlocker block(cmbLineDevices);
        host_.Telephony().ListLineDevices(list);
        cmbLineDevices->setCurrentIndex(-1);
    }
}

void CentreEditor::ProviderAdd(int32_t providerId) {
    providerIndex_ = providerId;
    std::string country, city;
    const sp::LineError error = host_.Telephony().service().tapiGetLocationInfo(country, city);
    if (error == sp::LineError::None)
        host_.Telephony().AddToTapiLog("RequestID 0 - TapiGetLocationInfo");
    else
        host_.Telephony().AddToTapiLog(sp::LineErrorText(error) + " - TapiGetLocationInfo");
    txtCountryCode->setText(Q(sp::NullsToSpaces(country)).trimmed());
    txtPrefixCode->setText(Q(sp::NullsToSpaces(city)).trimmed());
}

void CentreEditor::ProviderEdit(int32_t providerId) {
    providerIndex_ = providerId;
    LoadProviderFields();
}

void CentreEditor::LoadProviderFields() {
    const std::vector<ProviderRecord>& providers = host_.Providers();
    if (providerIndex_ < 0 || providerIndex_ >= static_cast<int32_t>(providers.size())) return;
    const ProviderRecord& p = providers[static_cast<size_t>(providerIndex_)];
    txtProviderName->setText(Q(p.Name));
    txtPassword->setText(Q(p.Password));
    editDevConfig_ = p.DevConfig;
    const std::optional<int32_t> device = ParseWholeNumber(p.LineDevice, 0, INT32_MAX);
    loadingProvider_ = true;
    cmbLineDevices->setCurrentIndex(device && *device < cmbLineDevices->count() ? *device : -1);
    loadingProvider_ = false;
    txtCountryCode->setText(Q(p.CountryCode));
    txtPrefixCode->setText(Q(p.AreaCode));
    txtPagerNumber->setText(Q(p.Number));
    txtProviderMaxChars->setText(Q(p.MaxChars));
    chkProviderMultiMessage->setChecked(p.MultiMessage != 0);
    chkProviderAutoSplit->setChecked(p.AutoSplit != 0);
    txtMaxMessages->setText(Q(p.MaxMessages));
    chkProviderMultiMessage_Click();
}

std::optional<uint32_t> CentreEditor::SelectedModem() const {
    const int i = cmbLineDevices->currentIndex();
    if (i < 0 || cmbLineDevices->currentText().isEmpty()) return std::nullopt;
    return static_cast<uint32_t>(i);
}

void CentreEditor::cmbLineDevices_Click() {
    if (loadingProvider_) return;
    if (const std::optional<uint32_t> device = SelectedModem()) ReadLineDevConfig(*device);
}

void CentreEditor::ReadLineDevConfig(uint32_t device) {
    sp::VarString reply;
    const sp::LineError error = host_.Telephony().service().lineGetDevConfig(device, reply, sp::kDataModemClass);
    if (error != sp::LineError::None) {
        host_.Telephony().AddToTapiLog(sp::LineErrorText(error) + " - lineGetDevConfig");
        return;
    }
    host_.Telephony().AddToTapiLog("Success! - lineGetDevConfig");
    editDevConfig_ = reply.bytes;
}

void CentreEditor::cmdLineConfigDialog_Click() {
    const std::optional<uint32_t> device = SelectedModem();
    if (!device) return;
    sp::VarString reply;
    const sp::LineError error = host_.Telephony().service().lineConfigDialogEdit(
        *device, static_cast<sp::OwnerWindow>(winId()), sp::kDataModemClass, editDevConfig_, reply);
    if (error != sp::LineError::None) {
        host_.Telephony().AddToTapiLog(sp::LineErrorText(error) + " - lineGetDevConfigEdit");
        return;
    }
    host_.Telephony().AddToTapiLog("Success! - lineGetDevConfigEdit");
    editDevConfig_ = reply.bytes;
}

void CentreEditor::chkProviderMultiMessage_Click() {
    const bool on = chkProviderMultiMessage->isChecked();
    txtMaxMessages->setEnabled(on);
    Label5->setEnabled(on);
}

CentreFields CentreEditor::Fields() const {
    CentreFields f;
    f.name = S(txtProviderName->text());
    f.password = S(txtPassword->text());
    if (const std::optional<uint32_t> device = SelectedModem()) f.modem = static_cast<int32_t>(*device);
    f.modemText = S(cmbLineDevices->currentText());
    f.countryCode = S(txtCountryCode->text());
    f.areaCode = S(txtPrefixCode->text());
    f.number = S(txtPagerNumber->text());
    f.maxChars = S(txtProviderMaxChars->text());
    f.autoSplit = chkProviderAutoSplit->isChecked();
    f.multiMessage = chkProviderMultiMessage->isChecked();
    f.maxMessages = S(txtMaxMessages->text());
    return f;
}

QWidget* CentreEditor::FieldWidget(CentreField field) const {
    switch (field) {
        case CentreField::Modem:
            return cmbLineDevices;
        case CentreField::Name:
            return txtProviderName;
        case CentreField::Password:
            return txtPassword;
        case CentreField::CountryCode:
            return txtCountryCode;
        case CentreField::AreaCode:
            return txtPrefixCode;
        case CentreField::Number:
            return txtPagerNumber;
        case CentreField::MaxChars:
            return txtProviderMaxChars;
        case CentreField::MaxMessages:
            return txtMaxMessages;
    }
    return txtProviderName;
}

void CentreEditor::Refuse(const CentreProblem& problem) {
    host_.Dialogs().Message(this, "Sendora", Q(problem.text),
                            problem.icon == ProblemIcon::Critical ? BoxIcon::Critical : BoxIcon::Information);
    FieldWidget(problem.field)->setFocus();
}

void CentreEditor::cmdProviderItemOk_Click() {
    const CentreFields f = Fields();
    if (const std::optional<CentreProblem> problem =
            sendora::data::CheckCentreFields(f, host_.Providers(), providerIndex_)) {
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
            txtProviderName->setFocus();
            return;
        }
    }
    const std::vector<ProviderRecord>& before = host_.Providers();
    const std::string oldName = providerIndex_ >= 0 && providerIndex_ < static_cast<int32_t>(before.size())
                                    ? before[static_cast<size_t>(providerIndex_)].Name
                                    : std::string();
    sendora::data::StoreCentre(host_.Providers(), providerIndex_, f, editDevConfig_);
    if (!oldName.empty() && oldName != f.name) host_.CentreRenamed(oldName, f.name);
    host_.CentresChanged(f.name);
    if (chkDefaultSMSC->isChecked()) WriteSetting(host_.UserSettings(), setting::DefaultCentre, f.name);
    accept();
}

}  // namespace sendora::ui
