// The service-centre editor ("Service Centre Settings"): a new centre or a
// stored one, with its modem and that modem's configuration. Save checks
// the fields, stores the centre in the program's list, refreshes the main
// window's centre list and closes; writing the file is left to the command
// that opened it.
#pragma once

#include "sendora/data/core/CentreRules.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sendora::ui {

class DataWindowHost;

class CentreEditor : public QDialog {
    Q_OBJECT
public:
    explicit CentreEditor(DataWindowHost& host, QWidget* parent = nullptr);

    // A new centre to be stored at index providerId; country and area code
    // come from the dialling location.
    void ProviderAdd(int32_t providerId);
    // The centre at index providerId.
    void ProviderEdit(int32_t providerId);

    // Takes the configuration of the modem at that list position; on any
    // failure the configuration stays as it was.
    void ReadLineDevConfig(uint32_t device);
    // Properties: the modem's configuration dialog on this centre's configuration.
    void OnModemProperties();
    // Save.
    void OnSave();

    int32_t ProviderIndex() const { return providerIndex_; }
    const std::vector<uint8_t>& EditDevConfig() const { return editDevConfig_; }
    // Ticks "Default Service Provider": the main window does so when the
    // centre it opens the editor on is the default one.
    void MarkAsDefault();

private:
    void ListModems();
    void LoadProviderFields();
    void OnModemChosen();
    void OnMultiMessageToggled();
    sendora::data::CentreFields Fields() const;
    void Refuse(const sendora::data::CentreProblem& problem);
    QWidget* FieldWidget(sendora::data::CentreField field) const;
    std::optional<uint32_t> SelectedModem() const;

    DataWindowHost& host_;
    int32_t providerIndex_ = 0;
    std::vector<uint8_t> editDevConfig_;
    bool loadingProvider_ = false;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QComboBox* modemCombo_ = nullptr;
    QPushButton* modemPropertiesButton_ = nullptr;
    QComboBox* countryCombo_ = nullptr;
    QLineEdit* countryCodeEdit_ = nullptr;
    QLineEdit* areaCodeEdit_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QLineEdit* maxCharsEdit_ = nullptr;
    QCheckBox* splitMessagesCheck_ = nullptr;
    QCheckBox* multiMessageCheck_ = nullptr;
    QLabel* maxMessagesLabel_ = nullptr;
    QLineEdit* maxMessagesEdit_ = nullptr;
    QCheckBox* defaultCentreCheck_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace sendora::ui
