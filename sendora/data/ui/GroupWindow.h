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
    bool DropNames(const QMimeData& data);

    // Commands, by their controls.
    void cmbGroupName_Click(int row);
    void cmbGroupName_DropDown();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUse_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void lstNames_DblClick(QListWidgetItem* item);
    void lstGroup_MouseDown(const QPoint& pos);
    void mnuDelete_Click();
    void mnuInsert_Click();
    void timFormUnload_Timer();

    const sendora::data::GroupBook& book() const { return book_; }

    // Controls, by their names.
    GroupNameBox* cmbGroupName = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdUse = nullptr, *cmdEdit = nullptr;
    QPushButton *cmdClose = nullptr, *cmdUpdate = nullptr;
    QGroupBox *Frame2 = nullptr, *fraLogo = nullptr, *Frame1 = nullptr;
    DirectoryNameList* lstNames = nullptr;
    QPlainTextEdit* txtGroupMessage = nullptr;
    QLabel *lblTextCounter = nullptr, *lblTotal = nullptr;
    MemberList* lstGroup = nullptr;
    QMenu *mnuFile = nullptr, *mnuPopUp = nullptr;
    QAction *mnuInsert = nullptr, *mnuDelete = nullptr;
    QTimer* timFormUnload = nullptr;

protected:
    // Every way of closing comes here (Exit, title bar, Escape, Use, timer).
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // GroupBookUser.
    void Message(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text, Icon icon) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt) override;
    void Focus(Field field) override;
    void SetStatus(const std::string& text) override;
    void QueueGroupMessage(const std::string& text, const std::string& member) override;

    void BuildControls();
    void txtGroupMessage_Change();
    // Shows the book's state.
    void Refresh();

    DataWindowHost& host_;
    sendora::data::GroupBook book_;
};

}  // namespace sendora::ui
