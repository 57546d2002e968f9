// The telephone directory window "SMS Telephone Directory" and its entry
// editor "Directory Item".
#pragma once

#include "DataWindowHost.h"
#include "sendora/data/core/DirectoryBook.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace sendora::ui {

// Edits one entry. Result() is the entry to store: what Save accepted, an
// empty name after Cancel, and the entry as it came in when the dialog was
// closed otherwise.
class DirectoryItemDialog : public QDialog {
public:
    DirectoryItemDialog(const sending::DirectoryEntry& entry, const std::vector<sending::ProviderRecord>& providers,
                        const std::vector<sending::DirectoryEntry>& directory, UserDialogs& dialogs, QWidget* parent);

    const sending::DirectoryEntry& Result() const { return result_; }

    void Save();
    void Cancel();

private:
    const std::vector<sending::DirectoryEntry>& directory_;
    UserDialogs& dialogs_;
    std::string ownName_;
    sending::DirectoryEntry result_;
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* countryCombo_ = nullptr;
    QLineEdit* countryCodeEdit_ = nullptr;
    QLineEdit* areaCodeEdit_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QCheckBox* useCentreCheck_ = nullptr;
    QComboBox* centreCombo_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

class DirectoryWindow : public QDialog {
public:
    DirectoryWindow(DataWindowHost& host, QWidget* parent);

    // Reads phones.dat again and lists the names.
    void Load();

    void New();
    void Edit();
    void Remove();
    void Use();
    // Writes the file and closes; stays open when the file cannot be written.
    void Close();

    const sendora::data::DirectoryBook& Book() const { return book_; }

protected:
    void reject() override;

private:
    void ShowNames();
    void OpenEditor(const sending::DirectoryEntry& entry);
    bool WriteFile();
    void Refuse(const sendora::data::EntryRefusal& refusal);

    DataWindowHost& host_;
    sendora::data::DirectoryBook book_;
    bool closing_ = false;
    QComboBox* nameCombo_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* useEntryButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace sendora::ui
