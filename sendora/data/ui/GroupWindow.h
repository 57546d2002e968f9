// The group window "SMS Group Lists": keeps the groups, fills a group with
// telephone-directory names by dragging or double-clicking them, and
// queues one message for every member of a group.
#pragma once

#include "DataWindowHost.h"
#include "GroupBook.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sendora::ui {

// The group list: tells before its drop-down opens.
class GroupNameBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onOpening;
    void showPopup() override;
};

// The directory list: a drag carries the pressed name, while allowed.
class DirectoryNameList final : public QListWidget {
public:
    DirectoryNameList();
    bool dragAllowed = false;

protected:
    void startDrag(Qt::DropActions supported) override;
};

// The member list: takes the names dragged from a directory list.
class MemberList final : public QListWidget {
public:
    MemberList();
    // While no group is chosen, no drag is taken.
    bool acceptsNames = false;
    std::function<bool(const QMimeData&)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class GroupWindow final : public QDialog, private sendora::data::GroupBookUser {
public:
    GroupWindow(DataWindowHost& host, QWidget* parent);
    ~GroupWindow() override;

    // Reads the directory and the group names again and lists them; the
    // host's status box hears of any damage.
    void Load();

    // What a drag from the directory list carries: one directory name.
    static constexpr const char* kNameMimeType = "application/x-sendora-directory-name";
    static QMimeData* NameData(const QString& name);
    // A drop on the member list; false when the data is not a name of ours.
    bool DropNames(const QMimeData& mime);

    // Commands, by their controls.
    void OnGroupChosen(int row);
    void OnGroupListOpening();
    void OnAddGroup();
    void OnRemoveGroup();
    void OnUseGroup();
    void OnSwitchPanel();
    void OnUpdateGroup();
    void OnDirectoryNameDoubleClicked(QListWidgetItem* item);
    void OnMemberContextMenu(const QPoint& pos);
    void OnRemoveMember();
    void OnInsertTextFile();
    void OnCloseTimer();

    const sendora::data::GroupBook& book() const { return book_; }

    // Controls, by their names.
    GroupNameBox* groupCombo = nullptr;
    QPushButton *addGroupButton = nullptr, *removeGroupButton = nullptr, *useGroupButton = nullptr,
                *showDirectoryButton = nullptr;
    QPushButton *exitButton = nullptr, *updateGroupButton = nullptr;
    QGroupBox *directoryFrame = nullptr, *messageFrame = nullptr, *memberFrame = nullptr;
    DirectoryNameList* directoryList = nullptr;
    QPlainTextEdit* messageBox = nullptr;
    QLabel *charCountLabel = nullptr, *charLimitLabel = nullptr;
    MemberList* memberList = nullptr;
    QMenu *fileMenu = nullptr, *memberMenu = nullptr;
    QAction *insertTextFileAction = nullptr, *removeMemberAction = nullptr;
    QTimer* closeTimer = nullptr;

protected:
    // Every way of closing comes here (Exit, title bar, Escape, Use, timer).
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // GroupBookUser.
    void Message(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text, Icon icon) override;
    bool AskToStay(const std::string& text, Icon icon) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt) override;
    void Focus(Field field) override;
    void QueueGroupMessage(const std::string& text, const std::string& member) override;

    void BuildControls();
    void OnMessageChanged();
    // Shows the book's state.
    void Refresh();

    DataWindowHost& host_;
    sendora::data::GroupBook book_;
};

}  // namespace sendora::ui
