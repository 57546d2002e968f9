// The group window "SMS Group Lists": keeps the groups, fills a group with
// telephone-directory names by dragging or double-clicking them, and
// queues one message for every member of a group.
#pragma once

#include "DataWindowHost.h"
#include "sendora/data/core/GroupBook.h"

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
    explicit GroupNameBox(std::function<void()> onOpening) : onOpening_(std::move(onOpening)) {}
    void showPopup() override;

private:
    std::function<void()> onOpening_;
};

// The directory list: a drag carries the pressed name, while allowed.
class DirectoryNameList final : public QListWidget {
public:
    DirectoryNameList();
    void SetDragAllowed(bool allowed) { dragAllowed_ = allowed; }

protected:
    void startDrag(Qt::DropActions supported) override;

private:
    bool dragAllowed_ = false;
};

// The member list: takes the names dragged from a directory list.
class MemberList final : public QListWidget {
public:
    // onDrop takes what is dropped; false when it is not a name of ours.
    explicit MemberList(std::function<bool(const QMimeData&)> onDrop);
    // While no group is chosen, no drag is taken.
    void SetAcceptsNames(bool accepts) { acceptsNames_ = accepts; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool acceptsNames_ = false;
    std::function<bool(const QMimeData&)> onDrop_;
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
    std::optional<std::string> QueueGroupMessage(const std::string& text, const std::string& member) override;

    void BuildControls();
    void OnMessageChanged();
    // Shows the book's state.
    void Refresh();

    DataWindowHost& host_;
    sendora::data::GroupBook book_;

    // Controls; their object names are these names without the underscore.
    GroupNameBox* groupCombo_ = nullptr;
    QPushButton *addGroupButton_ = nullptr, *removeGroupButton_ = nullptr, *useGroupButton_ = nullptr,
                *showDirectoryButton_ = nullptr;
    QPushButton *exitButton_ = nullptr, *updateGroupButton_ = nullptr;
    QGroupBox *directoryFrame_ = nullptr, *messageFrame_ = nullptr, *memberFrame_ = nullptr;
    DirectoryNameList* directoryList_ = nullptr;
    QPlainTextEdit* messageBox_ = nullptr;
    QLabel *charCountLabel_ = nullptr, *charLimitLabel_ = nullptr;
    MemberList* memberList_ = nullptr;
    QMenu *fileMenu_ = nullptr, *memberMenu_ = nullptr;
    QAction *insertTextFileAction_ = nullptr, *removeMemberAction_ = nullptr;
    QTimer* closeTimer_ = nullptr;
};

}  // namespace sendora::ui
