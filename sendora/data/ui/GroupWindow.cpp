/*
 * Hosts the group-list window over book_, which holds the groups, members, message text and the
 * rules for enabling controls. Each command calls one book_ method and then Refresh, which copies
 * the book's state back into the controls and passes its pending status lines to the host. A name
 * joins a group when the user double-clicks a directory entry or drags it onto the member list as
 * kNameMimeType data. The window also acts as the book's user, turning its messages, questions and
 * focus requests into host dialogs and widget focus.
 */
#include "GroupWindow.h"

#include "FieldFilters.h"
#include "TextFileInsert.h"
#include "core/KeyFilters.h"
#include "QtString.h"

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

// Converts through toStdString, which yields UTF-8.
std::string S(const QString& s) { return s.toStdString(); }

// A drop carries one name; anything longer than a record can hold is not ours.
constexpr qsizetype kMaxDroppedBytes = 0xFFFF;

// None and any value outside the listed cases map to BoxIcon::None.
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
    // Signals are blocked so rebuilding and reselecting do not report a row change back to the
    // book. Comparing item by item keeps the list, and its scroll position, when the names are
    // unchanged; a list of another length or order is rebuilt in full.
    const QSignalBlocker block(&list);
    bool same = list.count() == static_cast<int>(names.size());
    for (int i = 0; same && i < list.count(); ++i)
        same = S(list.item(i)->text()) == names.Names()[static_cast<size_t>(i)];
    if (!same) {
        list.clear();
        for (const std::string& n : names.Names()) list.addItem(Q(n));
    }
    list.setCurrentRow(names.Selected() ? static_cast<int>(*names.Selected()) : -1);
}

}  // namespace

// onOpening runs before the popup shows, so OnGroupListOpening can update the combo before the
// list appears.
void GroupNameBox::showPopup() {
    if (onOpening) onOpening();
    QComboBox::showPopup();
}

DirectoryNameList::DirectoryNameList() {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

// Replaces the default drag so that only the current item's name travels, as kNameMimeType data
// and as a copy only. No drag starts while dragAllowed is false or when no item is current.
void DirectoryNameList::startDrag(Qt::DropActions) {
    QListWidgetItem* item = currentItem();
    if (!dragAllowed || !item) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(GroupWindow::NameData(item->text()));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

MemberList::MemberList() {
    setAcceptDrops(true);
    // Item views receive drops on their viewport, so both it and the widget must accept them.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

// Enter and move share one test: accept only while acceptsNames is set and the data carries the
// name type; anything else is refused.
void MemberList::dragEnterEvent(QDragEnterEvent* e) {
    if (acceptsNames && e->mimeData()->hasFormat(GroupWindow::kNameMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

void MemberList::dragMoveEvent(QDragMoveEvent* e) {
    if (acceptsNames && e->mimeData()->hasFormat(GroupWindow::kNameMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The drop is accepted only when onDrop is set and returns true; DropNames returns false for data
// of another type or too large.
void MemberList::dropEvent(QDropEvent* e) {
    if (onDrop && onDrop(*e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// ---- the window -----------------------------------------------------------------

GroupWindow::GroupWindow(DataWindowHost& host, QWidget* parent)
    : QDialog(parent), host_(host), book_(host.Document().Paths(), *this) {
    setObjectName("frmGroup");
    setWindowTitle("SMS Group Lists");
    setModal(true);
    // book_ was built from the document paths with this window as its user. Controls are built
    // before Refresh reads them, and the directory itself is filled later by Load.
    BuildControls();
    Refresh();
}

// Loads the directory and message limit into the book, then shows the directory names before
// refreshing everything else.
void GroupWindow::Load() {
    book_.Load(host_.Document().PhoneDirectory(), host_.MaxMessageChars());
    ShowNames(*directoryList, book_.DirectoryNames());
    Refresh();
}

GroupWindow::~GroupWindow() = default;

void GroupWindow::BuildControls() {
    // Every button is non-default, so Enter never presses one by focus; each click goes straight
    // to its command.
    auto button = [this](const char* name, const char* caption, const char* tip, auto slot) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    groupCombo = new GroupNameBox;
    groupCombo->setObjectName("groupCombo");
    groupCombo->setToolTip("Groups already set up and available");
    groupCombo->setPlaceholderText("Groups Available");
    groupCombo->setMinimumWidth(200);
    DiscardTyping(groupCombo);
    groupCombo->onOpening = [this] { OnGroupListOpening(); };
    // activated fires only for user choices, so the programmatic reselection in Refresh never
    // calls OnGroupChosen.
    connect(groupCombo, &QComboBox::activated, this, [this](int row) { OnGroupChosen(row); });

    addGroupButton = button("addGroupButton", "Add Group", "Create A New Group", [this] { OnAddGroup(); });
    removeGroupButton =
        button("removeGroupButton", "Remove Group", "Remove the selected Group", [this] { OnRemoveGroup(); });
    useGroupButton =
        button("useGroupButton", "Use", "Queue selected message with selected Group ", [this] { OnUseGroup(); });
    showDirectoryButton =
        button("showDirectoryButton", "Show Directory", "Switch between Telephone Directory and Message Text Windows",
               [this] { OnSwitchPanel(); });
    exitButton = button("exitButton", "Exit", "Exit", [this] { close(); });
    updateGroupButton = button("updateGroupButton", "Update This Group List", "Updates the current Group List",
                               [this] { OnUpdateGroup(); });

    // The left panel: the directory or the message, in the same place.
    directoryFrame = new QGroupBox("Telephone Directory");
    directoryFrame->setObjectName("directoryFrame");
    directoryList = new DirectoryNameList;
    directoryList->setObjectName("directoryList");
    directoryList->setToolTip("Telephone Directory Listing");
    connect(directoryList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { OnDirectoryNameDoubleClicked(i); });
    auto* dirLayout = new QVBoxLayout(directoryFrame);
    dirLayout->addWidget(directoryList);

    const MessagePanel panel = MakeMessagePanel("messageBox", "Message Text To Send To The Group", this);
    messageFrame = panel.frame;
    messageBox = panel.text;
    charCountLabel = panel.counter;
    charLimitLabel = panel.total;
    connect(messageBox, &QPlainTextEdit::textChanged, this, [this] { OnMessageChanged(); });

    memberFrame = new QGroupBox("Names In This Group:");
    memberFrame->setObjectName("memberFrame");
    memberList = new MemberList;
    memberList->setObjectName("memberList");
    memberList->setToolTip("Names in this Group List");
    memberList->onDrop = [this](const QMimeData& mime) { return DropNames(mime); };
    memberList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memberList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { OnMemberContextMenu(p); });
    // Row -1, when the list empties or loses its current item, clears the book's member selection.
    connect(memberList, &QListWidget::currentRowChanged, this, [this](int row) {
        book_.SelectMember(row >= 0 ? std::optional<size_t>(static_cast<size_t>(row)) : std::nullopt);
    });
    auto* memberLayout = new QVBoxLayout(memberFrame);
    memberLayout->addWidget(memberList);
    memberLayout->addWidget(updateGroupButton);

    auto* menuBar = new QMenuBar(this);
    fileMenu = menuBar->addMenu("File");
    insertTextFileAction = fileMenu->addAction("Insert Text File");
    insertTextFileAction->setObjectName("insertTextFileAction");
    connect(insertTextFileAction, &QAction::triggered, this, [this] { OnInsertTextFile(); });
    memberMenu = new QMenu("PopUp", this);
    removeMemberAction = memberMenu->addAction("Remove");
    removeMemberAction->setObjectName("removeMemberAction");
    removeMemberAction->setEnabled(false);
    connect(removeMemberAction, &QAction::triggered, this, [this] { OnRemoveMember(); });

    // Polls the book once a second after Use, until CloseTimerTick allows the window to close.
    closeTimer = new QTimer(this);
    closeTimer->setInterval(1000);
    connect(closeTimer, &QTimer::timeout, this, [this] { OnCloseTimer(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Group:"));
    top->addWidget(groupCombo, 1);
    top->addWidget(addGroupButton);
    top->addWidget(removeGroupButton);

    // The directory and message frames share cell (0,0), and Refresh shows exactly one of them.
    auto* panels = new QGridLayout;
    panels->addWidget(directoryFrame, 0, 0);
    panels->addWidget(messageFrame, 0, 0);
    panels->addWidget(memberFrame, 0, 1);
    panels->setColumnStretch(0, 3);
    panels->setColumnStretch(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(showDirectoryButton);
    bottom->addStretch();
    bottom->addWidget(useGroupButton);
    bottom->addWidget(exitButton);

    auto* all = new QVBoxLayout(this);
    all->setMenuBar(menuBar);
    all->addLayout(top);
    all->addLayout(panels, 1);
    all->addLayout(bottom);
    resize(560, 340);
}

void GroupWindow::Refresh() {
    // TakeStatuses drains the book's pending status lines, so each is shown on the host once.
    for (const std::string& status : book_.TakeStatuses()) host_.SetStatus(status);
    {
        const QSignalBlocker block(groupCombo);
        const sendora::data::NameList& groups = book_.Groups();
        bool same = groupCombo->count() == static_cast<int>(groups.size());
        for (int i = 0; same && i < groupCombo->count(); ++i)
            same = S(groupCombo->itemText(i)) == groups.Names()[static_cast<size_t>(i)];
        if (!same) {
            groupCombo->clear();
            for (const std::string& n : groups.Names()) groupCombo->addItem(Q(n));
        }
        // Set after the possible rebuild, with signals still blocked; no selected group gives
        // index -1 and the placeholder.
        groupCombo->setCurrentIndex(groups.Selected() ? static_cast<int>(*groups.Selected()) : -1);
    }
    ShowNames(*memberList, book_.Members());
    removeGroupButton->setEnabled(book_.RemoveGroupEnabled());
    updateGroupButton->setEnabled(book_.UpdateEnabled());
    useGroupButton->setEnabled(book_.UseEnabled());
    directoryList->dragAllowed = book_.DragAllowed();
    memberList->acceptsNames = book_.DragAllowed();
    directoryFrame->setVisible(book_.ShowsDirectory());
    messageFrame->setVisible(!book_.ShowsDirectory());
    showDirectoryButton->setText(book_.ShowsDirectory() ? "Hide Directory" : "Show Directory");
    fileMenu->setEnabled(book_.FileMenuEnabled());
    charLimitLabel->setText(Q(book_.TotalText()));
    // Insert Text File is enabled from the shown character count and limit text, so it follows the
    // latest count from OnMessageChanged.
    insertTextFileAction->setEnabled(InsertTextEnabled(charCountLabel->text().toLong(), S(charLimitLabel->text())));
}

// ---- commands --------------------------------------------------------------------

void GroupWindow::OnGroupChosen(int row) {
    // A negative row chooses nothing but still refreshes.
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
    if (!queued) return;
    // Only a queued message starts the one-second timer. close() goes through reject(), which
    // stays open while the book's MayClose is false, and the timer then retries.
    closeTimer->start();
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
    if (item) book_.AddMember(S(item->text()));
    Refresh();
}

QMimeData* GroupWindow::NameData(const QString& name) {
    auto* data = new QMimeData;
    data->setData(kNameMimeType, name.toUtf8());
    return data;
}

bool GroupWindow::DropNames(const QMimeData& mime) {
    if (!mime.hasFormat(kNameMimeType)) return false;
    const QByteArray bytes = mime.data(kNameMimeType);
    // Data longer than kMaxDroppedBytes is refused before it is decoded.
    if (bytes.size() > kMaxDroppedBytes) return false;
    // The book takes only names of the directory list.
    book_.AddMember(S(QString::fromUtf8(bytes)));
    Refresh();
    return true;
}

void GroupWindow::OnMemberContextMenu(const QPoint& pos) {
    // The book decides whether Remove applies before the menu opens; the position arrives in
    // viewport coordinates and is mapped to the screen for popup.
    removeMemberAction->setEnabled(book_.MemberMenuOpening());
    memberMenu->popup(memberList->viewport()->mapToGlobal(pos));
}

void GroupWindow::OnRemoveMember() {
    book_.RemoveSelectedMember();
    Refresh();
}

void GroupWindow::OnInsertTextFile() {
    InsertTextFile(this, host_.Dialogs(), *messageBox, charLimitLabel->text(),
                   Q(host_.Document().Paths().root.string()));
}

// Each tick asks the book; once it allows closing, the timer stops first so that it does not fire
// again.
void GroupWindow::OnCloseTimer() {
    if (book_.CloseTimerTick()) {
        closeTimer->stop();
        close();
    }
}

void GroupWindow::OnMessageChanged() {
    // When the book caps the text, setPlainText emits textChanged again. This method then
    // re-enters with the shorter text, which is counted and refreshed, and the outer call returns
    // at once.
    if (const std::optional<std::string> capped = book_.SetMessage(S(messageBox->toPlainText()))) {
        messageBox->setPlainText(Q(*capped));  // comes back here within the limit
        messageBox->moveCursor(QTextCursor::End);
        return;
    }
    // Counts Unicode code points: an emoji stored as two UTF-16 units counts as one.
    charCountLabel->setText(QString::number(messageBox->toPlainText().toUcs4().size()));
    Refresh();
}

bool GroupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == messageBox && event->type() == QEvent::KeyPress) {
        const int key = TypedKey(static_cast<QKeyEvent*>(event));
        // Only keys that TypedKey recognises are checked; returning true swallows the key, which
        // happens when MessageKeyPress yields 0 for the current count and limit.
        if (key != 0) return MessageKeyPress(key, charCountLabel->text().toLong(), book_.MaxMessageChars()) == 0;
    }
    return QDialog::eventFilter(watched, event);
}

// Escape, the close box and close() all end here. A false MayClose keeps the window open;
// otherwise the book is told and the timer stopped before closing.
void GroupWindow::reject() {
    if (!book_.MayClose()) return;
    book_.Closed();
    closeTimer->stop();
    QDialog::reject();
}

// ---- GroupBookUser ------------------------------------------------------------------

void GroupWindow::Message(const std::string& text, Icon icon) {
    host_.Dialogs().Message(this, "Sendora", Q(text), ToBoxIcon(icon));
}

bool GroupWindow::AskYesNo(const std::string& text, Icon icon) {
    return host_.Dialogs().YesNo(this, "Sendora", Q(text), ToBoxIcon(icon));
}

// Forwards to the host's stay-or-leave prompt and returns its answer to the book unchanged.
bool GroupWindow::AskToStay(const std::string& text, Icon icon) {
    return host_.Dialogs().AskToStay(this, "Sendora", Q(text), ToBoxIcon(icon));
}

// A cancelled prompt gives nullopt; an accepted one gives its text, even when that text is empty.
std::optional<std::string> GroupWindow::AskText(const std::string& title, const std::string& prompt) {
    const std::optional<QString> answer = host_.Dialogs().AskText(this, Q(title), Q(prompt), QString());
    if (!answer) return std::nullopt;
    return S(*answer);
}

// Any field other than GroupList moves focus to the message box.
void GroupWindow::Focus(Field field) {
    if (field == Field::GroupList)
        groupCombo->setFocus();
    else
        messageBox->setFocus();
}

// Passes each message and member name from the book straight to the host's queue.
void GroupWindow::QueueGroupMessage(const std::string& text, const std::string& member) {
    host_.QueueGroupMessage(text, member);
}

}  // namespace sendora::ui
