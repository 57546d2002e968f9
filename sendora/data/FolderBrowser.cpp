/*
 * Shows the message folders of the mail directory in a combo box, the message files of the chosen
 * folder in a list, and the chosen file's text in a read-only box. Data flows one way: ListFolders
 * fills the combo with its signals blocked, ChooseFolder picks a row, and the combo's index change
 * runs OnFolderChosen, then ListMessages, then SelectFirstMessage, then OnMessageChosen. Each
 * command that changes the disk (new folder, delete, move) reruns ListFolders and then
 * ChooseFolder with the folder to stay on, so currentFolder_ and the combo stay in step.
 * MoveDialog is a separate modal dialog that lists the folders unsorted, moves one file, and
 * records in moved_ where the file went.
 */
#include "FolderBrowser.h"

#include "DataWindowHost.h"
#include "sendora/data/core/MessageFolders.h"
#include "sendora/data/core/NameList.h"
#include "sendora/platform/DesktopTrash.h"
#include "sendora/sending/Cp1252.h"
#include "sendora/sending/Settings.h"
#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/ModalRun.h"
#include "sendora/widgets/QtString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace sendora::sending;

namespace fs = std::filesystem;

namespace sendora::ui {

namespace {

// QString::fromStdString reads the path's narrow string as UTF-8.
QString PathText(const fs::path& p) { return QString::fromStdString(p.string()); }

// The message folders of every opening: the settings are read again (and
// repaired when empty), the two standard folders made when missing.
fs::path LoadMailDir(DataWindowHost& host) {
    // Only the mailDir setting of the folders read here is used below.
    const MailFolders folders = ReadMailFolders(host.Document().UserSettings());
    const Result<void> made = CreateMessageFolders(host.Document().Paths());
    // A failure to make the folders is only reported to the host's status box; the directory is
    // still returned and browsed.
    if (!made.ok()) host.SetStatus(made.error());
    return sendora::data::MailDirectory(host.Document().Paths().root, folders.mailDir);
}

// Folders sorted by their shown names without regard to case.
std::vector<sendora::data::MessageFolder> SortedFolders(std::vector<sendora::data::MessageFolder> folders) {
    // A stable sort keeps the disk order among names that are equal when case is ignored, for
    // example "Work" and "work".
    std::stable_sort(folders.begin(), folders.end(),
                     [](const auto& a, const auto& b) { return sendora::data::LessIgnoringCase(a.shown, b.shown); });
    return folders;
}

}  // namespace

FolderBrowser::FolderBrowser(DataWindowHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("folderBrowser");
    setWindowTitle("Sent SMS Messages");

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("&File");
    QMenu* folder = file->addMenu("Folder");
    newFolderAction_ = folder->addAction("Create");
    newFolderAction_->setObjectName("newFolderAction");
    deleteFolderAction_ = folder->addAction("Delete");
    deleteFolderAction_->setObjectName("deleteFolderAction");
    file->addSeparator();
    exitAction_ = file->addAction("E&xit");
    exitAction_->setObjectName("exitAction");
    // This menu is not in the bar; it pops up over the message list for a right-click or
    // Shift+F10.
    messageMenu_ = new QMenu("PopUp", this);
    messageMenu_->setObjectName("messageMenu");
    moveMessageAction_ = messageMenu_->addAction("Mo&ve");
    moveMessageAction_->setObjectName("moveMessageAction");
    deleteMessageAction_ = messageMenu_->addAction("Dele&te");
    deleteMessageAction_->setObjectName("deleteMessageAction");
    connect(newFolderAction_, &QAction::triggered, this, [this] { OnNewFolder(); });
    connect(deleteFolderAction_, &QAction::triggered, this, [this] { OnDeleteFolder(); });
    // Exit closes the dialog as accepted; nothing here is left unsaved.
    connect(exitAction_, &QAction::triggered, this, &QDialog::accept);
    connect(moveMessageAction_, &QAction::triggered, this, [this] { OnMoveMessage(); });
    connect(deleteMessageAction_, &QAction::triggered, this, [this] { OnDeleteMessage(); });

    folderCombo_ = new QComboBox;
    folderCombo_->setObjectName("folderCombo");
    folderCombo_->setEditable(false);
    messageList_ = new QListWidget;
    messageList_->setObjectName("messageList");
    // With single selection, the current item is the one that Move and Delete act on.
    messageList_->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList_->setContextMenuPolicy(Qt::CustomContextMenu);
    messageBox_ = new QPlainTextEdit;
    messageBox_->setObjectName("messageBox");
    messageBox_->setReadOnly(true);
    messageBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // ListFolders blocks this signal, so it fires only for the user's choice or for ChooseFolder's
    // setCurrentIndex.
    connect(folderCombo_, &QComboBox::currentIndexChanged, this, [this] { OnFolderChosen(); });
    connect(messageList_, &QListWidget::currentRowChanged, this, [this] { OnMessageChosen(); });
    connect(messageList_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { messageMenu_->popup(messageList_->viewport()->mapToGlobal(p)); });
    OpenPopUpWithShiftF10(messageList_);
    // The Delete key deletes the selected message, as the pop-up's Delete does.
    messageList_->installEventFilter(this);

    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel("Folders:");
    folderLabel->setBuddy(folderCombo_);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(folderCombo_, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(folderRow);
    left->addWidget(messageList_, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(messageBox_, 3);
    auto* all = new QVBoxLayout(this);
    all->setMenuBar(bar);
    all->addLayout(body);
    resize(620, 380);

    // Loading.
    mailDir_ = LoadMailDir(host_);
    // Must run after mailDir_ is set, because the folders are listed from it.
    ListFolders();
    // An empty name makes ChooseFolder start on the Outbox, or on the first folder when the Outbox
    // is not listed.
    ChooseFolder({});
}

// Signals are blocked so that clearing and refilling do not run OnFolderChosen on a half-built
// list; each item shows the shown name and keeps the disk name as its data.
void FolderBrowser::ListFolders() {
    const QSignalBlocker block(folderCombo_);
    folderCombo_->clear();
    for (const auto& f : SortedFolders(sendora::data::ListMessageFolders(mailDir_)))
        folderCombo_->addItem(Q(f.shown), Q(f.name));
    // Leaving no row current makes the next setCurrentIndex a real change, so its signal fires and
    // the messages are relisted.
    folderCombo_->setCurrentIndex(-1);
}

void FolderBrowser::ChooseFolder(const std::string& name) {
    // For example, with the combo holding Archive, Outbox and Sent, the name "Sent" gives row 2,
    // while a trashed "Old" gives -1, and the loop then finds the Outbox at row 1.
    int row = name.empty() ? -1 : folderCombo_->findData(Q(name));
    for (int i = 0; row < 0 && i < folderCombo_->count(); ++i)
        if (sendora::data::SameFolder(mailDir_ / S(folderCombo_->itemData(i).toString()),
                                      host_.Document().Paths().Outbox()))
            row = i;
    // A row of 0 also goes here; ChooseFirstFolder picks row 0 too and handles the empty combo.
    if (row <= 0) return ChooseFirstFolder();
    // setCurrentIndex emits nothing when the row is already current, so the handler is called
    // directly to relist the messages.
    if (folderCombo_->currentIndex() == row)
        OnFolderChosen();
    else
        folderCombo_->setCurrentIndex(row);
}

// With no folders, currentFolder_ is cleared, which makes the delete and move handlers return
// early, and the message actions are disabled.
void FolderBrowser::ChooseFirstFolder() {
    if (folderCombo_->count() == 0) {
        currentFolder_.clear();
        messageList_->clear();
        messageBox_->clear();
        deleteMessageAction_->setEnabled(false);
        moveMessageAction_->setEnabled(false);
        return;
    }
    if (folderCombo_->currentIndex() == 0)
        OnFolderChosen();
    else
        folderCombo_->setCurrentIndex(0);
}

// Signals are blocked so that clearing the list does not run OnMessageChosen against the old
// folder.
void FolderBrowser::ListMessages(const std::string& folder) {
    const QSignalBlocker block(messageList_);
    messageList_->clear();
    // Set before the empty check, so an empty name records that no folder is listed.
    currentFolder_ = folder;
    if (folder.empty()) return;
    std::vector<std::string> files = sendora::data::ListMessageFiles(mailDir_ / folder);
    std::stable_sort(files.begin(), files.end(),
                     [](const std::string& a, const std::string& b) { return sendora::data::LessIgnoringCase(a, b); });
    for (const std::string& file : files) {
        // The item shows ShownMessageName, but keeps the real file name as its data, because the
        // path is built from that data.
        auto* item = new QListWidgetItem(Q(sendora::data::ShownMessageName(file)), messageList_);
        item->setData(Qt::UserRole, Q(file));
    }
}

void FolderBrowser::OnFolderChosen() {
    messageBox_->clear();
    // With no row current, currentData is empty, so an empty message list is shown.
    ListMessages(S(folderCombo_->currentData().toString()));
    SelectFirstMessage();
}

void FolderBrowser::SelectFirstMessage() {
    const bool any = messageList_->count() > 0;
    if (any) {
        // Same pattern as ChooseFolder: a row that is already current emits no currentRowChanged,
        // so the handler is called directly.
        if (messageList_->currentRow() == 0)
            OnMessageChosen();
        else
            messageList_->setCurrentRow(0);
    } else {
        messageBox_->clear();
    }
    // Move and Delete are enabled only while the folder has messages.
    deleteMessageAction_->setEnabled(any);
    moveMessageAction_->setEnabled(any);
}

void FolderBrowser::OnMessageChosen() {
    QListWidgetItem* item = messageList_->currentItem();
    if (!item) {
        messageBox_->clear();
        return;
    }
    // The path is built from the file name stored in the item, not from its shown text.
    QFile f(PathText(mailDir_ / currentFolder_ / S(item->data(Qt::UserRole).toString())));
    if (!f.open(QIODevice::ReadOnly)) return;  // the text box keeps what it showed
    // At most 1 << 20 = 1,048,576 bytes are read; the bytes are taken as CP1252 and converted to
    // UTF-8 for the text box.
    const QByteArray bytes = f.read(1 << 20);
    messageBox_->setPlainText(Q(Cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))));
}

bool FolderBrowser::MoveToTrash(const fs::path& path, const QString& what) {
    // Success is silent; only a failure shows a message and returns false.
    const Result<fs::path> moved = sendora::platform::MoveToTrash(path);
    if (moved.ok()) return true;
    host_.Dialogs().Message(this, "Sendora", "Could not move " + what + " to the trash. Nothing has been deleted.",
                            BoxIcon::Critical);
    return false;
}

bool FolderBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == messageList_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Keypad Delete also counts, because only the keypad modifier is masked off; Shift+Delete
        // and the like go to the list.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (deleteMessageAction_->isEnabled()) OnDeleteMessage();
            // The key is consumed even while the action is disabled, so the list never handles a
            // bare Delete itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FolderBrowser::OnDeleteMessage() {
    QListWidgetItem* item = messageList_->currentItem();
    // Returns silently, unlike Move, which tells the user to select a message.
    if (!item || !item->isSelected() || currentFolder_.empty()) return;
    const fs::path path = mailDir_ / currentFolder_ / S(item->data(Qt::UserRole).toString());
    const QString what = "the message \"" + item->text() + "\"";
    if (!host_.Dialogs().YesNo(this, "Sendora", "Do you want to move " + what + " to the trash?", BoxIcon::None))
        return;
    // The lists are rebuilt whether or not the move to the trash worked.
    MoveToTrash(path, what);
    // A copy is taken, because choosing a folder relists the messages and rewrites currentFolder_.
    const std::string stay = currentFolder_;
    ListFolders();
    ChooseFolder(stay);
}

void FolderBrowser::OnDeleteFolder() {
    // The folder deleted is the combo's current one, read from its data.
    if (folderCombo_->currentIndex() < 0) return;
    const std::string name = S(folderCombo_->currentData().toString());
    const fs::path path = mailDir_ / name;
    // The Outbox is refused before any question is asked.
    if (sendora::data::SameFolder(path, host_.Document().Paths().Outbox())) {
        host_.Dialogs().Message(this, "Sendora", "You can not delete the Outbox", BoxIcon::Critical);
        return;
    }
    // Named as it is on disk: two folders may be shown alike.
    const QString what = "the folder \"" + Q(name) + "\" and its messages";
    if (!host_.Dialogs().YesNo(this, "Sendora", "Do you want to move " + what + " to the trash?", BoxIcon::None))
        return;
    // A folder that is gone leaves the browser on the Outbox.
    const std::string stay = MoveToTrash(path, what) ? std::string() : currentFolder_;
    ListFolders();
    ChooseFolder(stay);
}

void FolderBrowser::OnNewFolder() {
    const std::optional<QString> typed = host_.Dialogs().AskText(this, "Create New Folder", "Folder Name:", {});
    // No optional means the user cancelled the dialog.
    if (!typed) return;
    if (const Result<void> made = sendora::data::CreateMessageFolder(mailDir_, S(*typed)); !made.ok()) {
        // The error text comes from CreateMessageFolder; the browser stays as it was.
        host_.Dialogs().Message(this, "Sendora", Q(made.error()), BoxIcon::Information);
        return;
    }
    // The new folder is listed but not chosen; the browser stays on the current folder.
    const std::string stay = currentFolder_;
    ListFolders();
    ChooseFolder(stay);
}

void FolderBrowser::OnMoveMessage() {
    QListWidgetItem* item = messageList_->currentItem();
    if (!item || !item->isSelected() || currentFolder_.empty()) {
        host_.Dialogs().Message(this, "Sendora", "Please select a file to move", BoxIcon::Information);
        return;
    }
    // The dialog is given the full path of the file on disk.
    MoveDialog move(host_, mailDir_ / currentFolder_ / S(item->data(Qt::UserRole).toString()), this);
    RunModal(move);
    // An empty path means the dialog was cancelled or never moved the file, so nothing is
    // relisted.
    if (move.Moved().empty()) return;
    const std::string stay = currentFolder_;
    ListFolders();
    ChooseFolder(stay);
}

MoveDialog::MoveDialog(DataWindowHost& host, fs::path source, QWidget* parent)
    : QDialog(parent), host_(host), source_(std::move(source)) {
    setObjectName("moveDialog");
    setWindowTitle("Move");
    folderList_ = new QListWidget;
    folderList_->setObjectName("folderList");
    okButton_ = new QPushButton("OK");
    okButton_->setObjectName("okButton");
    // Enter in the dialog presses OK; Cancel is kept from becoming the default.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton("Cancel");
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click runs the same checks as OK.
    connect(folderList_, &QListWidget::itemDoubleClicked, this, [this] { OnOk(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(folderList_, 1);
    body->addLayout(buttons);
    auto* all = new QVBoxLayout(this);
    all->addWidget(new QLabel("Move the item to the selected folder:"));
    all->addLayout(body);
    resize(340, 240);

    // Loading: the settings again, the folders in the file system's order.
    mailDir_ = LoadMailDir(host_);
    for (const auto& f : sendora::data::ListMessageFolders(mailDir_)) {
        auto* item = new QListWidgetItem(Q(f.shown), folderList_);
        item->setData(Qt::UserRole, Q(f.name));
    }
    // The first folder is preselected, so OK has an item unless there are no folders.
    if (folderList_->count() > 0) folderList_->setCurrentRow(0);
}

void MoveDialog::OnOk() {
    QListWidgetItem* item = folderList_->currentItem();
    if (!item) return;
    const fs::path dest = mailDir_ / S(item->data(Qt::UserRole).toString());
    // A source in the chosen folder is refused, because moving a file into its own folder is not
    // allowed.
    if (sendora::data::SameFolder(dest, source_.parent_path())) {
        host_.Dialogs().Message(this, "Sendora", "Sorry, the source and destination folders can not be the same",
                                BoxIcon::Critical);
        return;
    }
    const Result<fs::path> r = sendora::data::MoveMessageFile(source_, dest);
    if (!r.ok()) {
        // The dialog stays open after an error, so another folder can be tried.
        host_.Dialogs().Message(this, "Sendora", Q(r.error()), BoxIcon::Critical);
        return;
    }
    // moved_ is set before accept, so the caller reads it once RunModal returns.
    moved_ = *r;
    accept();
}

}  // namespace sendora::ui
