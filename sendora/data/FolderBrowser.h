// The message folders ("Sent SMS Messages"): the folders of the mail
// directory, the messages of the chosen one and the chosen message's text.
// Folders are created here and, like messages, deleted to the desktop's
// trash after the user confirms; a message is moved with the Move dialog.
#pragma once

#include <QDialog>

#include <filesystem>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace sendora::ui {

class DataWindowHost;

class FolderBrowser : public QDialog {
    Q_OBJECT
public:
    explicit FolderBrowser(DataWindowHost& host, QWidget* parent = nullptr);

    const std::filesystem::path& MailDir() const { return mailDir_; }
    // The folder whose messages are listed (its name on disk).
    const std::string& CurrentFolder() const { return currentFolder_; }

    void OnNewFolder();
    void OnDeleteFolder();
    void OnMoveMessage();
    void OnDeleteMessage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListFolders();
    void ListMessages(const std::string& folder);
    void ChooseFirstFolder();
    // Chooses the folder named name on disk; when it is not listed (or name
    // is empty), the Outbox; when that is not there either, the first.
    void ChooseFolder(const std::string& name);
    void OnFolderChosen();
    void OnMessageChosen();
    void SelectFirstMessage();
    bool MoveToTrash(const std::filesystem::path& path, const QString& what);

    DataWindowHost& host_;
    std::filesystem::path mailDir_;
    std::string currentFolder_;
    QComboBox* folderCombo_ = nullptr;
    QListWidget* messageList_ = nullptr;
    QPlainTextEdit* messageBox_ = nullptr;
    QAction* newFolderAction_ = nullptr;
    QAction* deleteFolderAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QMenu* messageMenu_ = nullptr;
    QAction* moveMessageAction_ = nullptr;
    QAction* deleteMessageAction_ = nullptr;
};

// "Move": picks the folder a message goes to and moves it there; a file of
// the same name in that folder is kept, and the moved one gets a free name.
class MoveDialog : public QDialog {
    Q_OBJECT
public:
    MoveDialog(DataWindowHost& host, std::filesystem::path source, QWidget* parent = nullptr);

    // OK (also a double-click on a folder).
    void OnOk();
    // Where the message went, once moved.
    const std::filesystem::path& Moved() const { return moved_; }

private:
    DataWindowHost& host_;
    std::filesystem::path mailDir_;
    std::filesystem::path source_;
    std::filesystem::path moved_;
    QListWidget* folderList_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace sendora::ui
