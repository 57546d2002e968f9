#include "GroupWindow.h"

#include "FieldFilters.h"
#include "TextFileInsert.h"
#include "core/KeyFilters.h"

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

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A drop carries one name; anything longer than a record can hold is not ours.
constexpr qsizetype kMaxDroppedBytes = 0xFFFF;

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

void GroupNameBox::showPopup() {
    if (onOpening) onOpening();
    QComboBox::showPopup();
}

DirectoryNameList::DirectoryNameList() {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void DirectoryNameList::startDrag(Qt::DropActions) {
    QListWidgetItem* item = currentItem();
    if (!dragAllowed || !item) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(GroupWindow::NameData(item->text()));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

MemberList::MemberList() {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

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

void MemberList::dropEvent(QDropEvent* e) {
    if (onDrop && onDrop(*e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// ---- the window -----------------------------------------------------------------

GroupWindow::GroupWindow(DataWindowHost& host, QWidget* parent)
    : QDialog(parent), host_(host), book_(host.Paths(), *this) {
    setObjectName("frmGroup");
    setWindowTitle("SMS Group Lists");
    setModal(true);
    BuildControls();
    Refresh();
}

void GroupWindow::Load() {
    book_.Load(host_.PhoneDirectory(), host_.MaxMessageChars());
    ShowNames(*lstNames, book_.DirectoryNames());
    Refresh();
}

GroupWindow::~GroupWindow() = default;

void GroupWindow::BuildControls() {
    auto button = [this](const char* name, const char* caption, const char* tip, auto slot) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    cmbGroupName = new GroupNameBox;
    cmbGroupName->setObjectName("cmbGroupName");
    cmbGroupName->setToolTip("Groups already set up and available");
    cmbGroupName->setPlaceholderText("Groups Available");
    cmbGroupName->setMinimumWidth(200);
    DiscardTyping(cmbGroupName);
    cmbGroupName->onOpening = [this] { cmbGroupName_DropDown(); };
    connect(cmbGroupName, &QComboBox::activated, this, [this](int row) { cmbGroupName_Click(row); });

    cmdAdd = button("cmdAdd", "Add Group", "Create A New Group", [this] { cmdAdd_Click(); });
    cmdRemove = button("cmdRemove", "Remove Group", "Remove the selected Group", [this] { cmdRemove_Click(); });
    cmdUse = button("cmdUse", "Use", "Queue selected message with selected Group ", [this] { cmdUse_Click(); });
    cmdEdit = button("cmdEdit", "Show Directory", "Switch between Telephone Directory and Message Text Windows",
                     [this] { cmdEdit_Click(); });
    cmdClose = button("cmdClose", "Exit", "Exit", [this] { close(); });
    cmdUpdate =
        button("cmdUpdate", "Update This Group List", "Updates the current Group List", [this] { cmdUpdate_Click(); });

    // The left panel: the directory or the message, in the same place.
    Frame2 = new QGroupBox("Telephone Directory");
    Frame2->setObjectName("Frame2");
    lstNames = new DirectoryNameList;
    lstNames->setObjectName("lstNames");
    lstNames->setToolTip("Telephone Directory Listing");
    connect(lstNames, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { lstNames_DblClick(i); });
    auto* dirLayout = new QVBoxLayout(Frame2);
    dirLayout->addWidget(lstNames);

    const MessagePanel panel = MakeMessagePanel("txtGroupMessage", "Message Text To Send To The Group", this);
    fraLogo = panel.frame;
    txtGroupMessage = panel.text;
    lblTextCounter = panel.counter;
    lblTotal = panel.total;
    connect(txtGroupMessage, &QPlainTextEdit::textChanged, this, [this] { txtGroupMessage_Change(); });

    Frame1 = new QGroupBox("Names In This Group:");
    Frame1->setObjectName("Frame1");
    lstGroup = new MemberList;
    lstGroup->setObjectName("lstGroup");
    lstGroup->setToolTip("Names in this Group List");
    lstGroup->onDrop = [this](const QMimeData& data) { return DropNames(data); };
    lstGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstGroup, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { lstGroup_MouseDown(p); });
    connect(lstGroup, &QListWidget::currentRowChanged, this, [this](int row) {
        book_.SelectMember(row >= 0 ? std::optional<size_t>(static_cast<size_t>(row)) : std::nullopt);
    });
    auto* memberLayout = new QVBoxLayout(Frame1);
    memberLayout->addWidget(lstGroup);
    memberLayout->addWidget(cmdUpdate);

    auto* menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu("File");
    mnuInsert = mnuFile->addAction("Insert Text File");
    mnuInsert->setObjectName("mnuInsert");
    connect(mnuInsert, &QAction::triggered, this, [this] { mnuInsert_Click(); });
    mnuPopUp = new QMenu("PopUp", this);
    mnuDelete = mnuPopUp->addAction("Remove");
    mnuDelete->setObjectName("mnuDelete");
    mnuDelete->setEnabled(false);
    connect(mnuDelete, &QAction::triggered, this, [this] { mnuDelete_Click(); });

    timFormUnload = new QTimer(this);
    timFormUnload->setInterval(1000);
    connect(timFormUnload, &QTimer::timeout, this, [this] { timFormUnload_Timer(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Group:"));
    top->addWidget(cmbGroupName, 1);
    top->addWidget(cmdAdd);
    top->addWidget(cmdRemove);

    auto* panels = new QGridLayout;
    panels->addWidget(Frame2, 0, 0);
    panels->addWidget(fraLogo, 0, 0);
    panels->addWidget(Frame1, 0, 1);
    panels->setColumnStretch(0, 3);
    panels->setColumnStretch(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdEdit);
    bottom->addStretch();
    bottom->addWidget(cmdUse);
    bottom->addWidget(cmdClose);

    auto* all = new QVBoxLayout(this);
    all->setMenuBar(menuBar);
    all->addLayout(top);
    all->addLayout(panels, 1);
    all->addLayout(bottom);
    resize(560, 340);
}

void GroupWindow::Refresh() {
    {
        const QSignalBlocker block(cmbGroupName);
        const sendora::data::NameList& groups = book_.Groups();
        bool same = cmbGroupName->count() == static_cast<int>(groups.size());
        for (int i = 0; same && i < cmbGroupName->count(); ++i)
            same = S(cmbGroupName->itemText(i)) == groups.Names()[static_cast<size_t>(i)];
        if (!same) {
            cmbGroupName->clear();
            for (const std::string& n : groups.Names()) cmbGroupName->addItem(Q(n));
        }
        cmbGroupName->setCurrentIndex(groups.Selected() ? static_cast<int>(*groups.Selected()) : -1);
    }
    ShowNames(*lstGroup, book_.Members());
    cmdRemove->setEnabled(book_.RemoveGroupEnabled());
    cmdUpdate->setEnabled(book_.UpdateEnabled());
    cmdUse->setEnabled(book_.UseEnabled());
    lstNames->dragAllowed = book_.DragAllowed();
    lstGroup->acceptsNames = book_.DragAllowed();
    Frame2->setVisible(book_.ShowsDirectory());
    fraLogo->setVisible(!book_.ShowsDirectory());
    cmdEdit->setText(book_.ShowsDirectory() ? "Hide Directory" : "Show Directory");
    mnuFile->setEnabled(book_.FileMenuEnabled());
    lblTotal->setText(Q(book_.TotalText()));
    mnuInsert->setEnabled(InsertTextEnabled(lblTextCounter->text().toLong(), S(lblTotal->text())));
}

// ---- commands --------------------------------------------------------------------

void GroupWindow::cmbGroupName_Click(int row) {
    if (row >= 0) book_.ChooseGroup(static_cast<size_t>(row));
    Refresh();
}

void GroupWindow::cmbGroupName_DropDown() {
    book_.GroupListOpening();
    Refresh();
}

void GroupWindow::cmdAdd_Click() {
    book_.AddGroup();
    Refresh();
}

void GroupWindow::cmdRemove_Click() {
    book_.RemoveGroup();
    Refresh();
}

void GroupWindow::cmdUse_Click() {
    const bool queued = book_.Use();
    Refresh();
    if (!queued) return;
    timFormUnload->start();
    close();
}

void GroupWindow::cmdEdit_Click() {
    book_.SwitchPanel();
    Refresh();
}

void GroupWindow::cmdUpdate_Click() {
    book_.SaveMembers();
    Refresh();
}

void GroupWindow::lstNames_DblClick(QListWidgetItem* item) {
    if (item) book_.AddMember(S(item->text()));
    Refresh();
}

QMimeData* GroupWindow::NameData(const QString& name) {
    auto* data = new QMimeData;
    data->setData(kNameMimeType, name.toUtf8());
    return data;
}

bool GroupWindow::DropNames(const QMimeData& data) {
    if (!data.hasFormat(kNameMimeType)) return false;
    const QByteArray bytes = data.data(kNameMimeType);
    if (bytes.size() > kMaxDroppedBytes) return false;
    // The book takes only names of the directory list.
    book_.AddMember(S(QString::fromUtf8(bytes)));
    Refresh();
    return true;
}

void GroupWindow::lstGroup_MouseDown(const QPoint& pos) {
    mnuDelete->setEnabled(book_.MemberMenuOpening());
    mnuPopUp->popup(lstGroup->viewport()->mapToGlobal(pos));
}

void GroupWindow::mnuDelete_Click() {
    book_.RemoveSelectedMember();
    Refresh();
}

void GroupWindow::mnuInsert_Click() {
    InsertTextFile(this, host_.Dialogs(), *txtGroupMessage, lblTotal->text(), Q(host_.Paths().root.string()));
}

void GroupWindow::timFormUnload_Timer() {
    if (book_.CloseTimerTick()) {
        timFormUnload->stop();
        close();
    }
}

void GroupWindow::txtGroupMessage_Change() {
    if (const std::optional<std::string> capped = book_.SetMessage(S(txtGroupMessage->toPlainText()))) {
        txtGroupMessage->setPlainText(Q(*capped));  // comes back here within the limit
        txtGroupMessage->moveCursor(QTextCursor::End);
        return;
    }
    lblTextCounter->setText(QString::number(txtGroupMessage->toPlainText().toUcs4().size()));
    Refresh();
}

bool GroupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtGroupMessage && event->type() == QEvent::KeyPress) {
        const int key = TypedKey(static_cast<QKeyEvent*>(event));
        if (key != 0) return MessageKeyPress(key, lblTextCounter->text().toLong(), book_.MaxMessageChars()) == 0;
    }
    return QDialog::eventFilter(watched, event);
}

void GroupWindow::reject() {
    if (!book_.MayClose()) return;
    book_.Closed();
    timFormUnload->stop();
    QDialog::reject();
}

// ---- GroupBookUser ------------------------------------------------------------------

void GroupWindow::Message(const std::string& text, Icon icon) {
    host_.Dialogs().Message(this, "Sendora", Q(text), ToBoxIcon(icon));
}

bool GroupWindow::AskYesNo(const std::string& text, Icon icon) {
    return host_.Dialogs().YesNo(this, "Sendora", Q(text), ToBoxIcon(icon));
}

std::optional<std::string> GroupWindow::AskText(const std::string& title, const std::string& prompt) {
    const std::optional<QString> answer = host_.Dialogs().AskText(this, Q(title), Q(prompt), QString());
    if (!answer) return std::nullopt;
    return S(*answer);
}

void GroupWindow::Focus(Field field) {
    if (field == Field::GroupList)
        cmbGroupName->setFocus();
    else
        txtGroupMessage->setFocus();
}

void GroupWindow::SetStatus(const std::string& text) { host_.SetStatus(text); }

void GroupWindow::QueueGroupMessage(const std::string& text, const std::string& member) {
    host_.QueueGroupMessage(text, member);
}

}  // namespace sendora::ui
