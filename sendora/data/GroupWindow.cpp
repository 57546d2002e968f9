/*
 * A Qt view over a GroupBook: every command is forwarded to book_, then Refresh pulls the book's
 * state back into the group combo, the member list, the enabled controls, the panel shown and the
 * character limit. The window also serves as the book's GroupBookUser, so the book's messages,
 * questions, focus requests and queued messages go through the host's dialogs. For drag and drop,
 * DirectoryNameList builds NameData on a drag, while MemberList takes only kNameMimeType while
 * SetAcceptsNames is on and passes the drop to DropNames. Every close ends in reject, where the
 * book may refuse; after Use, a one-second timer keeps asking the book until it lets the window
 * close.
 */
#include "GroupWindow.h"

#include "sendora/widgets/core/KeyFilters.h"
#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/QtString.h"
#include "sendora/widgets/TextFileInsert.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace sendora::ui {

namespace {

// A drop carries one name; anything longer than a record can hold is not ours.
constexpr qsizetype kMaxDroppedBytes = 0xFFFF;

// Every icon the switch does not name falls through to BoxIcon::None.
BoxIcon ToBoxIcon(sendora::data::GroupBookUser::Icon icon) {
    switch (icon) {
        case sendora::data::GroupBookUser::Icon::Information:
            return BoxIcon::Information;
        case sendora::data::GroupBookUser::Icon::Critical:
            return BoxIcon::Critical;
        case sendora::data::GroupBookUser::Icon::None:
            break;
    }
    return BoxIcon::None;
}

// Shows names in list, keeping it when it already shows them.
void ShowNames(QListWidget& list, const sendora::data::NameList& names) {
    // Signals are blocked so that rebuilding the list and setting its row do not report a
    // selection back to the book.
    const QSignalBlocker block(&list);
    // Compares item by item; the list is cleared and refilled only when a name or the count
    // differs.
    bool same = list.count() == static_cast<int>(names.size());
    for (int i = 0; same && i < list.count(); ++i)
        same = S(list.item(i)->text()) == names.Names()[static_cast<size_t>(i)];
    if (!same) {
        QStringList all;
        all.reserve(static_cast<qsizetype>(names.size()));
        for (const std::string& n : names.Names()) all.push_back(Q(n));
        list.clear();
        list.addItems(all);
    }
    // The selection is reapplied every time, even when the items are kept; no selection gives row
    // -1.
    list.setCurrentRow(names.Selected() ? static_cast<int>(*names.Selected()) : -1);
}

}  // namespace

void GroupNameBox::showPopup() {
    // Runs before the popup opens, so the book can renew the group names and Refresh can put them
    // in the combo.
    if (onOpening_) onOpening_();
    QComboBox::showPopup();
}

DirectoryNameList::DirectoryNameList() {
    setDragEnabled(true);
    // DragOnly: names can be dragged out, but nothing can be dropped onto this list.
    setDragDropMode(QAbstractItemView::DragOnly);
}

// The actions the view offers are ignored; the drag only ever copies.
void DirectoryNameList::startDrag(Qt::DropActions) {
    QListWidgetItem* item = currentItem();
    if (!dragAllowed_ || !item) return;
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the mime data; exec blocks until the drop ends.
    drag->setMimeData(GroupWindow::NameData(item->text()));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

MemberList::MemberList(std::function<bool(const QMimeData&)> onDrop) : onDrop_(std::move(onDrop)) {
    setAcceptDrops(true);
    // Drops on an item view arrive at its viewport, so the viewport must accept them too.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void MemberList::dragEnterEvent(QDragEnterEvent* e) {
    // Checked on entering and on each move, so the cursor shows a no-drop sign while no group is
    // chosen or the data is foreign.
    if (acceptsNames_ && e->mimeData()->hasFormat(GroupWindow::kNameMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

void MemberList::dragMoveEvent(QDragMoveEvent* e) {
    if (acceptsNames_ && e->mimeData()->hasFormat(GroupWindow::kNameMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

void MemberList::dropEvent(QDropEvent* e) {
    // The callback alone decides whether a drop is taken.
    if (onDrop_ && onDrop_(*e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// ---- the window -----------------------------------------------------------------

GroupWindow::GroupWindow(DataWindowHost& host, QWidget* parent)
    : QDialog(parent), host_(host), book_(host.Document().Paths(), *this) {
    // book_ was built with this window as its GroupBookUser.
    setObjectName("groupWindow");
    setWindowTitle("SMS Group Lists");
    setModal(true);
    // The controls must exist before Refresh, which touches all of them.
    BuildControls();
    // The directory is not read yet; Load does that.
    Refresh();
}

void GroupWindow::Load() {
    // The phone directory and the message limit are read again on each load.
    book_.Load(host_.Document().PhoneDirectory(), host_.MaxMessageChars());
    // Only Load fills the directory list; Refresh never touches it.
    ShowNames(*directoryList_, book_.DirectoryNames());
    Refresh();
}

GroupWindow::~GroupWindow() = default;

void GroupWindow::BuildControls() {
    auto button = [this](const char* name, const char* caption, const char* tip, auto slot) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setToolTip(tip);
        // Without autoDefault, Enter in the message box or the lists presses no button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    groupCombo_ = new GroupNameBox([this] { OnGroupListOpening(); });
    groupCombo_->setObjectName("groupCombo");
    groupCombo_->setToolTip("Groups already set up and available");
    groupCombo_->setPlaceholderText("Groups Available");
    groupCombo_->setMinimumWidth(200);
    DiscardTyping(groupCombo_);
    // activated fires only on the user's choice, not on Refresh's setCurrentIndex, so the book is
    // not told of its own selection.
    connect(groupCombo_, &QComboBox::activated, this, [this](int row) { OnGroupChosen(row); });

    addGroupButton_ = button("addGroupButton", "Add Group", "Create A New Group", [this] { OnAddGroup(); });
    removeGroupButton_ =
        button("removeGroupButton", "Remove Group", "Remove the selected Group", [this] { OnRemoveGroup(); });
    useGroupButton_ =
        button("useGroupButton", "Use", "Queue selected message with selected Group ", [this] { OnUseGroup(); });
    showDirectoryButton_ =
        button("showDirectoryButton", "Show Directory", "Switch between Telephone Directory and Message Text Windows",
               [this] { OnSwitchPanel(); });
    // close ends in reject, where the book may keep the window open.
    exitButton_ = button("exitButton", "Exit", "Exit", [this] { close(); });
    updateGroupButton_ = button("updateGroupButton", "Update This Group List", "Updates the current Group List",
                                [this] { OnUpdateGroup(); });

    // The left panel: the directory or the message, in the same place.
    directoryFrame_ = new QGroupBox("Telephone Directory");
    directoryFrame_->setObjectName("directoryFrame");
    directoryList_ = new DirectoryNameList;
    directoryList_->setObjectName("directoryList");
    directoryList_->setToolTip("Telephone Directory Listing");
    connect(directoryList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { OnDirectoryNameDoubleClicked(i); });
    // Return or Enter adds the selected name, as a double-click does.
    directoryList_->installEventFilter(this);
    auto* dirLayout = new QVBoxLayout(directoryFrame_);
    dirLayout->addWidget(directoryList_);

    messageFrame_ = MakeMessagePanel("messageBox", "Message Text To Send To The Group", this, host_.Dialogs(),
                                     messageBox_, charCountLabel_, charLimitLabel_);
    // Each edit goes through OnMessageChanged, which may cut the text back to the book's limit.
    connect(messageBox_, &QPlainTextEdit::textChanged, this, [this] { OnMessageChanged(); });

    memberFrame_ = new QGroupBox("Names In This Group:");
    memberFrame_->setObjectName("memberFrame");
    memberList_ = new MemberList([this](const QMimeData& mime) { return DropNames(mime); });
    memberList_->setObjectName("memberList");
    memberList_->setToolTip("Names in this Group List");
    memberList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memberList_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { OnMemberContextMenu(p); });
    OpenPopUpWithShiftF10(memberList_);
    connect(memberList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, when no member is selected, is passed on as no selection.
        book_.SelectMember(row >= 0 ? std::optional<size_t>(static_cast<size_t>(row)) : std::nullopt);
    });
    auto* memberLayout = new QVBoxLayout(memberFrame_);
    memberLayout->addWidget(memberList_);
    memberLayout->addWidget(updateGroupButton_);

    auto* menuBar = new QMenuBar(this);
    fileMenu_ = menuBar->addMenu("File");
    fileMenu_->setObjectName("fileMenu");
    insertTextFileAction_ = fileMenu_->addAction("Insert Text File");
    insertTextFileAction_->setObjectName("insertTextFileAction");
    connect(insertTextFileAction_, &QAction::triggered, this, [this] { OnInsertTextFile(); });
    memberMenu_ = new QMenu("PopUp", this);
    memberMenu_->setObjectName("memberMenu");
    removeMemberAction_ = memberMenu_->addAction("Remove");
    removeMemberAction_->setObjectName("removeMemberAction");
    // Stays disabled until the pop-up opens and the book says whether a member can be removed.
    removeMemberAction_->setEnabled(false);
    connect(removeMemberAction_, &QAction::triggered, this, [this] { OnRemoveMember(); });

    closeTimer_ = new QTimer(this);
    closeTimer_->setObjectName("closeTimer");
    closeTimer_->setInterval(1000);
    connect(closeTimer_, &QTimer::timeout, this, [this] { OnCloseTimer(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Group:"));
    top->addWidget(groupCombo_, 1);
    top->addWidget(addGroupButton_);
    top->addWidget(removeGroupButton_);

    auto* panels = new QGridLayout;
    panels->addWidget(directoryFrame_, 0, 0);
    // Both frames share cell 0,0, and Refresh keeps exactly one of them visible.
    panels->addWidget(messageFrame_, 0, 0);
    panels->addWidget(memberFrame_, 0, 1);
    // The left panel gets three parts of the width, the member panel two.
    panels->setColumnStretch(0, 3);
    panels->setColumnStretch(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(showDirectoryButton_);
    bottom->addStretch();
    bottom->addWidget(useGroupButton_);
    bottom->addWidget(exitButton_);

    auto* all = new QVBoxLayout(this);
    all->setMenuBar(menuBar);
    all->addLayout(top);
    all->addLayout(panels, 1);
    all->addLayout(bottom);
    resize(560, 340);
}

void GroupWindow::Refresh() {
    // Statuses the book gathered are handed to the host's status box once each, then dropped by
    // the book.
    for (const std::string& status : book_.TakeStatuses()) host_.SetStatus(status);
    {
        const QSignalBlocker block(groupCombo_);
        const sendora::data::NameList& groups = book_.Groups();
        // The combo is rebuilt only when its names differ from the book's, for the same reason as
        // ShowNames.
        bool same = groupCombo_->count() == static_cast<int>(groups.size());
        for (int i = 0; same && i < groupCombo_->count(); ++i)
            same = S(groupCombo_->itemText(i)) == groups.Names()[static_cast<size_t>(i)];
        if (!same) {
            groupCombo_->clear();
            for (const std::string& n : groups.Names()) groupCombo_->addItem(Q(n));
        }
        // Index -1 leaves the "Groups Available" placeholder showing.
        groupCombo_->setCurrentIndex(groups.Selected() ? static_cast<int>(*groups.Selected()) : -1);
    }
    ShowNames(*memberList_, book_.Members());
    removeGroupButton_->setEnabled(book_.RemoveGroupEnabled());
    updateGroupButton_->setEnabled(book_.UpdateEnabled());
    useGroupButton_->setEnabled(book_.UseEnabled());
    directoryList_->SetDragAllowed(book_.DragAllowed());
    memberList_->SetAcceptsNames(book_.DragAllowed());
    directoryFrame_->setVisible(book_.ShowsDirectory());
    messageFrame_->setVisible(!book_.ShowsDirectory());
    showDirectoryButton_->setText(book_.ShowsDirectory() ? "Hide Directory" : "Show Directory");
    fileMenu_->setEnabled(book_.FileMenuEnabled());
    // The limit label must be set before the next line reads it back.
    charLimitLabel_->setText(Q(book_.TotalText()));
    insertTextFileAction_->setEnabled(InsertTextEnabled(charCountLabel_->text().toLong(), S(charLimitLabel_->text())));
}

// ---- commands --------------------------------------------------------------------

void GroupWindow::OnGroupChosen(int row) {
    // A row below 0 is ignored, but the view is still refreshed.
    if (row >= 0) book_.ChooseGroup(static_cast<size_t>(row));
    Refresh();
}

void GroupWindow::OnGroupListOpening() {
    book_.GroupListOpening();
    Refresh();
}

void GroupWindow::OnAddGroup() {
    book_.AddGroup();
    Refresh();
}

void GroupWindow::OnRemoveGroup() {
    book_.RemoveGroup();
    Refresh();
}

void GroupWindow::OnUseGroup() {
    const bool queued = book_.Use();
    Refresh();
    // If nothing was queued, the window stays open.
    if (!queued) return;
    // Started before close, so that if the book refuses to close now, OnCloseTimer asks again
    // every second.
    closeTimer_->start();
    close();
}

void GroupWindow::OnSwitchPanel() {
    book_.SwitchPanel();
    Refresh();
}

void GroupWindow::OnUpdateGroup() {
    book_.SaveMembers();
    Refresh();
}

void GroupWindow::OnDirectoryNameDoubleClicked(QListWidgetItem* item) {
    // A null item only refreshes the view.
    if (item) book_.AddMember(S(item->text()));
    Refresh();
}

QMimeData* GroupWindow::NameData(const QString& name) {
    // The caller owns the result; startDrag hands it to the QDrag.
    auto* data = new QMimeData;
    data->setData(kNameMimeType, name.toUtf8());
    return data;
}

bool GroupWindow::DropNames(const QMimeData& mime) {
    if (!mime.hasFormat(kNameMimeType)) return false;
    const QByteArray bytes = mime.data(kNameMimeType);
    // Over kMaxDroppedBytes, that is more than 65,535 bytes, the drop is refused before any
    // decoding.
    if (bytes.size() > kMaxDroppedBytes) return false;
    // The book takes only names of the directory list.
    book_.AddMember(S(QString::fromUtf8(bytes)));
    Refresh();
    return true;
}

void GroupWindow::OnMemberContextMenu(const QPoint& pos) {
    // Asked again on each opening, so the action follows the current selection.
    removeMemberAction_->setEnabled(book_.MemberMenuOpening());
    memberMenu_->popup(memberList_->viewport()->mapToGlobal(pos));
}

void GroupWindow::OnRemoveMember() {
    book_.RemoveSelectedMember();
    Refresh();
}

void GroupWindow::OnInsertTextFile() {
    // The file dialog starts in the data root; the limit label's text bounds how much is inserted.
    InsertTextFile(this, host_.Dialogs(), *messageBox_, charLimitLabel_->text(),
                   Q(host_.Document().Paths().root.string()));
}

void GroupWindow::OnCloseTimer() {
    // The timer keeps ticking until the book says the window may close.
    if (book_.CloseTimerTick()) {
        closeTimer_->stop();
        close();
    }
}

void GroupWindow::OnMessageChanged() {
    // A capped result means the text was over the limit; setting it fires textChanged again, and
    // that second call does the counting.
    if (const std::optional<std::string> capped = book_.SetMessage(S(messageBox_->toPlainText()))) {
        messageBox_->setPlainText(Q(*capped));  // comes back here within the limit
        messageBox_->moveCursor(QTextCursor::End);
        return;
    }
    // Counted in code points: "hé😀" is 3, although its QString length is 4.
    charCountLabel_->setText(QString::number(messageBox_->toPlainText().toUcs4().size()));
    Refresh();
}

bool GroupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == directoryList_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Space stays the list's own: typing a name to find it may hold blanks.
        const bool adds = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (adds && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QListWidgetItem* item = directoryList_->currentItem();
            // With nothing selected, the key is still consumed, and nothing is added.
            if (item && item->isSelected()) OnDirectoryNameDoubleClicked(item);
            return true;
        }
    }
    if (watched == messageBox_ && event->type() == QEvent::KeyPress) {
        const int key = TypedKey(static_cast<QKeyEvent*>(event));
        // TypedKey gives 0 for a key that types nothing; a 0 from MessageKeyPress consumes the
        // key, and any other value lets the box take it.
        if (key != 0) return MessageKeyPress(key, charCountLabel_->text().toLong(), book_.MaxMessageChars()) == 0;
    }
    return QDialog::eventFilter(watched, event);
}

void GroupWindow::reject() {
    // The book may refuse; the window then stays open, and any running close timer keeps ticking.
    if (!book_.MayClose()) return;
    book_.Closed();
    // The timer is stopped, so no tick calls close on a window that is already closing.
    closeTimer_->stop();
    QDialog::reject();
}

// ---- GroupBookUser ------------------------------------------------------------------

void GroupWindow::Message(const std::string& text, Icon icon) {
    // The remaining GroupBookUser methods follow this form: they use the host's dialogs with this
    // window as parent, the title "Sendora", and the icon mapped by ToBoxIcon.
    host_.Dialogs().Message(this, "Sendora", Q(text), ToBoxIcon(icon));
}

bool GroupWindow::AskYesNo(const std::string& text, Icon icon) {
    return host_.Dialogs().YesNo(this, "Sendora", Q(text), ToBoxIcon(icon));
}

bool GroupWindow::AskToStay(const std::string& text, Icon icon) {
    return host_.Dialogs().AskToStay(this, "Sendora", Q(text), ToBoxIcon(icon));
}

std::optional<std::string> GroupWindow::AskText(const std::string& title, const std::string& prompt) {
    // The prompt starts empty; a cancelled dialog becomes std::nullopt for the book.
    const std::optional<QString> answer = host_.Dialogs().AskText(this, Q(title), Q(prompt), QString());
    if (!answer) return std::nullopt;
    return S(*answer);
}

void GroupWindow::Focus(Field field) {
    // Any field other than the group list focuses the message box.
    if (field == Field::GroupList)
        groupCombo_->setFocus();
    else
        messageBox_->setFocus();
}

std::optional<std::string> GroupWindow::QueueGroupMessage(const std::string& text, const std::string& member) {
    // The host does the queuing and returns its result to the book unchanged.
    return host_.QueueGroupMessage(text, member);
}

}  // namespace sendora::ui
