#include "SendoraMainWindow.h"

#include "AboutBox.h"
#include "CentreEditor.h"
#include "FolderBrowser.h"
#include "LimitDialogs.h"
#include "ModalRun.h"
#include "CountryCodes.h"
#include "DirectoryBook.h"
#include "DirectoryWindow.h"
#include "FieldFilters.h"
#include "FileIO.h"
#include "Cp1252.h"
#include "GroupWindow.h"
#include "HelpResources.h"
#include "HelpWindow.h"
#include "LineDialogs.h"
#include "ProgramIcon.h"
#include "TapiNames.h"
#include "TextFileInsert.h"
#include "core/KeyFilters.h"
#include "QtString.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <cstdio>
#include <utility>

using common::HelpTopics;
using common::HelpWindow;
using namespace sendora::sending;

namespace sendora::ui {

namespace {

long CharCount(const QString& s) { return static_cast<long>(s.toUcs4().size()); }

const char* kSupportPage = "https://www.sendora.example/support";
const char* kSupportMail = "mailto:support@sendora.example";

// The log box over the main window's log text box.
class PlainTextLogBox final : public sendora::platform::LogTextBox {
public:
    explicit PlainTextLogBox(QPlainTextEdit& box) : box_(box) {}
    std::string text() const override { return S(box_.toPlainText()); }
    void setText(const std::string& t) override { box_.setPlainText(Q(t)); }
    void append(const std::string& t) override {
        QTextCursor c(box_.document());
        c.movePosition(QTextCursor::End);
        c.insertText(Q(t));
        box_.moveCursor(QTextCursor::End);  // the newest line in view
    }
    void moveCaretToEnd() override { box_.moveCursor(QTextCursor::End); }

private:
    QPlainTextEdit& box_;
};

// The window's stored position is in twips, 15 to a pixel at the designed
// 96 dots per inch.
constexpr int kStoredUnitsPerPixel = 15;

QPoint PixelsFromStoredPosition(float left, float top) {
    return QPoint(static_cast<int>(left) / kStoredUnitsPerPixel, static_cast<int>(top) / kStoredUnitsPerPixel);
}

float StoredPositionFromPixels(int pixels) { return static_cast<float>(pixels * kStoredUnitsPerPixel); }

}  // namespace

SendoraMainWindow::SendoraMainWindow(sendora::data::SendoraDocument& document, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), doc_(document), dialogs_(dialogs) {
    setObjectName("mainWindow");
    setWindowTitle("Sendora");
    setWindowIcon(ProgramIcon());
    BuildControls();
    BuildMenus();
    SetWhatsThis();

    logBox_ = std::make_unique<PlainTextLogBox>(*telephonyLog_);
    // What an unattended run could not record goes to the error output, so
    // that whoever started it can still read it.
    doc_.outbox().onSaved = [this](std::string_view status, const QueuedMessage& m, const std::string& text,
                                   const Result<std::filesystem::path>& written) {
        const std::string said =
            exit_.Outcome(m.messageNumber, status, text, written.ok(), written.ok() ? std::string() : written.error());
        if (!said.empty()) {
            std::fputs(said.c_str(), stderr);
            std::fflush(stderr);
        }
        // Whether the outcome is final is known once the step that wrote it
        // has taken its message out of the queue, or left it there.
        QTimer::singleShot(0, this, [this] { SettleOutcomes(); });
    };

    commandLineExitTimer_.setInterval(500);
    connect(&commandLineExitTimer_, &QTimer::timeout, this, &SendoraMainWindow::CheckCommandLineExit);
}

SendoraMainWindow::~SendoraMainWindow() = default;

void SendoraMainWindow::BuildControls() {
    auto* central = new QWidget(this);
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);

    centreCombo_ = new QComboBox;
    centreCombo_->setObjectName("centreCombo");
    centreCombo_->setToolTip("Service Provider");
    centreCombo_->setFixedSize(170, 22);
    centreCombo_->installEventFilter(this);
    connect(centreCombo_, &QComboBox::currentIndexChanged, this, [this] { OnCentreChosen(); });
    toolbar_ = new ToolbarWidget(centreCombo_, central);
    toolbar_->onClick = [this](ToolbarCommand c) { OnToolbarCommand(c); };
    toolbar_->button(ToolbarCommand::Stop)->setEnabled(false);

    // Message To Send.
    QGroupBox* messageFrame = MakeMessagePanel("messageBox", "SMS Message Text", this, dialogs_, messageBox_,
                                               charCountLabel_, charLimitLabel_);
    connect(messageBox_, &QPlainTextEdit::textChanged, this, [this] { OnMessageChanged(); });

    // Mobile To Send To.
    auto* recipientFrame = new QGroupBox("Mobile To Send To:");
    recipientFrame->setObjectName("recipientFrame");
    auto numberBox = [this](const char* name, const char* tip, int width) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setToolTip(tip);
        e->setFixedWidth(width);
        e->installEventFilter(this);
        // Typed keys are filtered in eventFilter; a paste or a drop here.
        KeepNumbersOnly(e, dialogs_);
        return e;
    };
    countryCodeEdit_ = numberBox("countryCodeEdit", "Country Code", 50);
    countryCodeEdit_->setText("44");
    areaCodeEdit_ = numberBox("areaCodeEdit", "Area Code", 70);
    numberEdit_ = numberBox("numberEdit", "Telephone Number", 120);
    countryCombo_ = new QComboBox;
    countryCombo_->setObjectName("countryCombo");
    countryCombo_->setToolTip("International Dialling Codes");
    countryCombo_->setPlaceholderText("Country Codes");
    for (const std::string& name : CountryNamesSorted()) countryCombo_->addItem(Q(name));
    countryCombo_->setCurrentIndex(-1);
    // A country is chosen from the list; typing there changes nothing.
    DiscardTyping(countryCombo_);
    connect(countryCombo_, &QComboBox::activated, this, [this](int) {
        const std::string code = CountryDialCode(S(countryCombo_->currentText()));
        if (!code.empty()) countryCodeEdit_->setText(Q(code));
    });
    auto* mobileLayout = new QGridLayout(recipientFrame);
    mobileLayout->addWidget(new QLabel("Country"), 0, 0);
    mobileLayout->addWidget(new QLabel("Area"), 0, 1);
    mobileLayout->addWidget(new QLabel("Number"), 0, 2);
    mobileLayout->addWidget(countryCodeEdit_, 1, 0);
    mobileLayout->addWidget(areaCodeEdit_, 1, 1);
    mobileLayout->addWidget(numberEdit_, 1, 2);
    mobileLayout->addWidget(countryCombo_, 1, 3);
    mobileLayout->setColumnStretch(3, 1);

    statusEdit_ = new QLineEdit;
    statusEdit_->setObjectName("statusEdit");
    statusEdit_->setToolTip("Status Messages");
    statusEdit_->installEventFilter(this);

    // The line monitors and the telephony log.
    auto monitor = [](const char* name, const char* tip) {
        auto* m = new QPlainTextEdit;
        m->setObjectName(name);
        m->setToolTip(tip);
        m->setReadOnly(true);
        m->setMaximumBlockCount(200);
        m->setFixedHeight(60);
        QFont f("Monospace");
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSize(8);
        m->setFont(f);
        return m;
    };
    receivedMonitor_ = monitor("receivedMonitor", "Received From Message Centre");
    sentMonitor_ = monitor("sentMonitor", "Sent To Message Centre");
    telephonyLog_ = monitor("telephonyLog", "Telephony Log");
    auto* monitors = new QGridLayout;
    monitors->addWidget(new QLabel("Received:"), 0, 0);
    monitors->addWidget(new QLabel("Sent:"), 0, 1);
    monitors->addWidget(receivedMonitor_, 1, 0);
    monitors->addWidget(sentMonitor_, 1, 1);
    monitors->addWidget(new QLabel("Telephony Log:"), 2, 0, 1, 2);
    monitors->addWidget(telephonyLog_, 3, 0, 1, 2);

    queueFrame_ = new QGroupBox("Message Queue:");
    queueFrame_->setObjectName("queueFrame");
    queueList_ = new QListWidget;
    queueList_->setObjectName("queueList");
    queueList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(queueList_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { OnQueueContextMenu(p); });
    connect(queueList_, &QListWidget::itemDoubleClicked, this, [this] { OnEditQueued(); });
    auto* queueLayout = new QVBoxLayout(queueFrame_);
    queueLayout->setContentsMargins(4, 2, 4, 4);
    queueLayout->addWidget(queueList_);
    // Room for whole rows: the queue's lines are long, so the scroll bar
    // under them is always there and never covers part of a row.
    queueList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    queueList_->ensurePolished();
    queueList_->addItem(QStringLiteral("X"));
    const int rowHeight = queueList_->sizeHintForRow(0);
    queueList_->clear();
    queueList_->setFixedHeight(kQueueRows * rowHeight + queueList_->horizontalScrollBar()->sizeHint().height() +
                               2 * queueList_->frameWidth());
    queueFrame_->setFixedHeight(queueFrame_->sizeHint().height());

    auto* all = new QVBoxLayout(central);
    all->setContentsMargins(0, 0, 0, 4);
    all->addWidget(toolbar_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->addWidget(messageFrame, 1);
    body->addWidget(recipientFrame);
    body->addWidget(statusEdit_);
    body->addLayout(monitors);
    body->addWidget(queueFrame_);
    all->addLayout(body, 1);
    resize(520, 520);
}

void SendoraMainWindow::BuildMenus() {
    auto act = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
        auto* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu("&File");
    queueAction_ = act(file, "queueAction", "Queue Current Message", [this] { OnQueue(); });
    file->addSeparator();
    sendAction_ = act(file, "sendAction", "Send All Messages", [this] { OnSend(); });
    file->addSeparator();
    insertTextFileAction_ = act(file, "insertTextFileAction", "Insert Text File", [this] { OnInsertTextFile(); });
    file->addSeparator();
    exitAction_ = act(file, "exitAction", "E&xit", [this] { OnExit(); });

    QMenu* view = menuBar()->addMenu("View");
    QMenu* dirs = view->addMenu("Directories");
    directoryAction_ = act(dirs, "directoryAction", "Telephone Directory", [this] { OnDirectory(); });
    groupDirectoryAction_ = act(dirs, "groupDirectoryAction", "Group Directory", [this] { OnGroupDirectory(); });
    view->addSeparator();
    outboxAction_ = act(view, "outboxAction", "Outbox", [this] { OnOutbox(); });
    view->addSeparator();
    viewQueueAction_ = act(view, "viewQueueAction", "Message Queue", [this] { OnViewQueue(); });
    viewQueueAction_->setCheckable(true);

    QMenu* settings = menuBar()->addMenu("Settings");
    QMenu* centres = settings->addMenu("Service Centres");
    newCentreAction_ = act(centres, "newCentreAction", "New", [this] { OnNewCentre(); });
    editCentreAction_ = act(centres, "editCentreAction", "Edit", [this] { OnEditCentre(); });
    deleteCentreAction_ = act(centres, "deleteCentreAction", "Delete", [this] { OnDeleteCentre(); });
    settings->addSeparator();
    QMenu* props = settings->addMenu("Properties");
    modemPropertiesAction_ = act(props, "modemPropertiesAction", "Modems", [this] {
        tel_->ShowModemProperties(static_cast<sendora::platform::OwnerWindow>(winId()));
    });
    diallingPropertiesAction_ = act(props, "diallingPropertiesAction", "Dialling", [this] {
        tel_->ShowDialingProperties(static_cast<sendora::platform::OwnerWindow>(winId()));
    });
    settings->addSeparator();
    dialAttemptsAction_ = act(settings, "dialAttemptsAction", "Dial Attempts", [this] { OnDialAttempts(); });
    responseTimeoutAction_ = act(settings, "responseTimeoutAction", "Server Timeout", [this] { OnResponseTimeout(); });

    stopAction_ = menuBar()->addAction("Stop");
    stopAction_->setObjectName("stopAction");
    stopAction_->setEnabled(false);
    connect(stopAction_, &QAction::triggered, this, [this] { OnStop(); });

    QMenu* help = menuBar()->addMenu("Help");
    helpContentsAction_ = act(help, "helpContentsAction", "Contents", [this] { OnHelpContents(); });
    helpContentsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    helpSearchAction_ = act(help, "helpSearchAction", "Search For Help On...", [this] { OnHelpSearch(); });
    whatsThisAction_ = act(help, "whatsThisAction", "What's This", [this] { OnWhatsThis(); });
    whatsThisAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    help->addSeparator();
    supportPageAction_ =
        act(help, "supportPageAction", "Support On The Internet", [this] { dialogs_.OpenLink(kSupportPage); });
    supportMailAction_ =
        act(help, "supportMailAction", "Support By E-Mail", [this] { dialogs_.OpenLink(kSupportMail); });
    help->addSeparator();
    readmeAction_ = act(help, "readmeAction", "Readme", [this] { OnReadme(); });
    help->addSeparator();
    aboutAction_ = act(help, "aboutAction", "About", [this] { OnAbout(); });

    queueMenu_ = new QMenu("PopUp", this);
    queueMenu_->setObjectName("queueMenu");
    editQueuedAction_ = act(queueMenu_, "editQueuedAction", "Edit", [this] { OnEditQueued(); });
    queueMenuSeparator_ = queueMenu_->addSeparator();
    queueMenuSeparator_->setObjectName("queueMenuSeparator");
    removeQueuedAction_ = act(queueMenu_, "removeQueuedAction", "Delete", [this] { OnRemoveQueued(); });
    clearQueueAction_ = act(queueMenu_, "clearQueueAction", "Clear", [this] { OnClearQueue(); });
    editQueuedAction_->setEnabled(false);
    removeQueuedAction_->setEnabled(false);
}

void SendoraMainWindow::SetWhatsThis() {
    auto topic = [](const char* title, const char* text) { return QString("<b>%1</b><br>%2").arg(title, text); };
    messageBox_->setWhatsThis(topic("Message To Send",
                                    "The text of the message. Line breaks are not sent; the counter below shows how "
                                    "many characters the selected service centre still takes."));
    countryCodeEdit_->setWhatsThis(topic("Country Code", "The recipient's international dialling code, digits only."));
    areaCodeEdit_->setWhatsThis(topic("Area Code", "The recipient's area or network code, digits only."));
    numberEdit_->setWhatsThis(topic("Telephone Number", "The recipient's number, digits only."));
    countryCombo_->setWhatsThis(topic("International Dialling Codes", "Choose a country to fill in its code."));
    centreCombo_->setWhatsThis(topic("Service Provider", "The message centre that delivers the message."));
    statusEdit_->setWhatsThis(topic("Status Messages", "What Sendora is doing now: queueing, dialling, sending."));
    queueList_->setWhatsThis(topic("Message Queue",
                                   "Messages waiting to be sent. Double-click one to take it back for editing; "
                                   "right-click for Edit, Delete and Clear."));
    receivedMonitor_->setWhatsThis(topic("Received", "What the message centre sent during the call."));
    sentMonitor_->setWhatsThis(topic("Sent", "What Sendora sent to the message centre (passwords are never shown)."));
    telephonyLog_->setWhatsThis(topic("Telephony Log", "Each step of the modem line, numbered."));
    toolbar_->setWhatsThis(topic("Tool Bar", "Send, Stop, Telephone Directory, Outbox, Help, What's This and Exit."));
}

// ---- loading and closing ----------------------------------------------------

void SendoraMainWindow::Load(const QString& commandLine) {
    // 3: the tool bar is laid out by its widget.
    // 5: telephony.
    tel_->TapiInitialize();
    // 6-8, 11, 15, 16, 18: the document reads the service centres, the
    // telephone directory, the limits and the message folders; both queues
    // start empty (the model is new).
    const std::string problem = doc_.Load();
    // 9: the own country code.
    if (const std::optional<LocationCodes> here = CurrentLocation()) countryCodeEdit_->setText(Q(here->countryCode));
    // 10: the centre list.
    ProvidersChanged();
    // 12, 13: selecting the default centre sets the maximum length.
    SelectDefaultCentre();
    // 14: position in twips: the place of the window's inside, stored and
    // restored alike. The frame around it is the window manager's, and a
    // frame's place stored but restored as the inside's would move the
    // window by the frame at every start.
    loadedLeft_ = ReadMainLeft(doc_.UserSettings());
    loadedTop_ = ReadMainTop(doc_.UserSettings());
    loadedPos_ = PixelsFromStoredPosition(loadedLeft_, loadedTop_);
    setGeometry(QRect(loadedPos_, size()));
    // 17: the queue panel.
    const bool shown = ReadQueueView(doc_.UserSettings());
    ShowQueuePanel(shown, false);
    if (shown) resize(width(), height() + queueFrame_->maximumHeight());
    loaded_ = true;
    if (send_) send_->SetLimits(doc_.MaxDialAttempts(), doc_.ResponseTimeout());
    if (!problem.empty()) SetStatus(problem);
    // 19.
    GetCommandLine(commandLine);
}

bool SendoraMainWindow::ConfirmClose() {
    const std::optional<std::string> question = doc_.Queue().CloseQuestion();
    return !question || dialogs_.YesNo(this, "Sendora", Q(*question), BoxIcon::Critical);
}

void SendoraMainWindow::DropQueuedMessages() { ShowNotes(doc_.DropQueuedMessages()); }

void SendoraMainWindow::ShowNotes(const sendora::data::SendoraDocument::Notes& notes) {
    for (const std::string& status : notes.statuses) SetStatus(status);
    if (!notes.information.empty()) dialogs_.Message(this, "Sendora", Q(notes.information), BoxIcon::Information);
}

void SendoraMainWindow::SaveAndShutDown() {
    if (!isMinimized()) {
        // A window that did not move keeps its stored position exactly.
        const QPoint at = geometry().topLeft();
        if (at == loadedPos_)
            WriteMainPosition(doc_.UserSettings(), loadedLeft_, loadedTop_);
        else
            WriteMainPosition(doc_.UserSettings(), StoredPositionFromPixels(at.x()), StoredPositionFromPixels(at.y()));
    }
    comm_->CloseCommPort();
    tel_->TapiShutdown();
    if (help_) help_->close();
}

void SendoraMainWindow::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    if (!ConfirmClose()) {
        e->ignore();
        return;
    }
    CloseProgram();
    e->accept();
}

void SendoraMainWindow::CloseProgram() {
    closing_ = true;
    commandLineExitTimer_.stop();
    // A call in progress is dropped before the messages it carried are recorded.
    if (send_) send_->Shutdown();
    DropQueuedMessages();
    SettleOutcomes();
    SaveAndShutDown();
    QApplication::quit();
}

void SendoraMainWindow::CloseWithoutAsking() {
    if (closing_) return;
    CloseProgram();
    close();
}

void SendoraMainWindow::OnExit() { close(); }

// ---- command line -----------------------------------------------------------

void SendoraMainWindow::GetCommandLine(const QString& commandLine, int maxArgs) {
    const std::optional<CommandLineMessage> m = ParseCommandLine(S(commandLine), maxArgs);
    if (!m) return;
    if (isMinimized() || isMaximized()) showNormal();
    messageBox_->setPlainText(Q(m->text));
    // The program ends once every queued message has its outcome; words
    // that could not be queued end it at once, and the run fails.
    exit_.Arm();
    if (const std::optional<std::string> failed = QueueMessage(m->name)) {
        const std::string said = exit_.NotQueued(*failed);
        std::fputs(said.c_str(), stderr);
        std::fflush(stderr);
    } else {
        exit_.Follow(doc_.Queue().Counter());
    }
    commandLineExitTimer_.start();
}

HandOverTaken SendoraMainWindow::HandOver(const QString& commandLine) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (!commandLine.trimmed().isEmpty()) {
        // The words of a later start are queued and sent here. A copy the
        // user started stays open as the user left it; a command-line copy
        // sends them too before it ends.
        const std::optional<CommandLineMessage> m = ParseCommandLine(S(commandLine));
        if (!m) return {};
        const MessageFields kept = Fields();
        messageBox_->setPlainText(Q(m->text));
        const std::optional<std::string> failed = QueueMessage(m->name);
        // What the user was writing comes back, whatever became of the words.
        SetFields(kept);
        if (failed) return {Q(*failed), 0};
        // The later start waits for its message's final outcome.
        const int32_t number = doc_.Queue().Counter();
        exit_.Follow(number);
        return {std::nullopt, number};
    }
    // The Enter press comes once the later start has its answer: what it
    // sets off (a dialog) would keep that answer waiting.
    QTimer::singleShot(0, this, [this] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    });
    return {};
}

void SendoraMainWindow::SettleOutcomes() {
    for (const CommandLineExit::Final& f : exit_.Settle(doc_.Queue().Pending(), doc_.Queue().SendQueue())) {
        // A command-line run names every message of it that was not sent.
        if (exit_.Armed() && !f.notSent.empty()) {
            std::fputs(f.notSent.c_str(), stderr);
            std::fflush(stderr);
        }
        if (f.followed && onFinalOutcome) onFinalOutcome(f.messageNumber, f.exitStatus, f.unwritten + f.notSent);
    }
}

void SendoraMainWindow::CheckCommandLineExit() {
    SettleOutcomes();
    const bool call = send_ && send_->CallInProgress();
    if (exit_.ShouldExit(doc_.Queue().Pending(), doc_.Queue().SendQueue(), call)) {
        commandLineExitTimer_.stop();
        OnExit();
    }
}

// ---- queue ------------------------------------------------------------------

MessageFields SendoraMainWindow::Fields() const {
    MessageFields f;
    f.message = S(messageBox_->toPlainText());
    f.centre = S(centreCombo_->currentText());
    f.countryCode = S(countryCodeEdit_->text());
    f.areaCode = S(areaCodeEdit_->text());
    f.number = S(numberEdit_->text());
    return f;
}

void SendoraMainWindow::SetFields(const MessageFields& f) {
    if (S(messageBox_->toPlainText()) != f.message) messageBox_->setPlainText(Q(f.message));
    if (S(centreCombo_->currentText()) != f.centre) SelectCentreByName(f.centre);
    countryCodeEdit_->setText(Q(f.countryCode));
    areaCodeEdit_->setText(Q(f.areaCode));
    numberEdit_->setText(Q(f.number));
}

void SendoraMainWindow::SelectCentreByName(const std::string& name) {
    // An empty name selects nothing, as in the queue.
    if (name.empty()) return;
    int found = -1;
    for (int i = 0; i < centreCombo_->count(); ++i)
        if (S(centreCombo_->itemText(i)) == name) found = i;
    if (found >= 0) centreCombo_->setCurrentIndex(found);
}

void SendoraMainWindow::SelectDefaultCentre() {
    if (centreCombo_->count() == 0) return;
    const std::string name = ReadDefaultCentreName(doc_.UserSettings());
    int found = -1;
    for (int i = 0; i < centreCombo_->count(); ++i)
        if (S(centreCombo_->itemText(i)) == name) found = i;
    const int index = found >= 0 ? found : 0;
    if (centreCombo_->currentIndex() == index)
        OnCentreChosen();
    else
        centreCombo_->setCurrentIndex(index);
}

void SendoraMainWindow::RefreshQueueList() {
    const int row = queueList_->currentRow();
    queueList_->clear();
    for (const std::string& line : doc_.Queue().Lines()) queueList_->addItem(Q(line));
    if (row >= 0 && row < queueList_->count()) queueList_->setCurrentRow(row);
}

void SendoraMainWindow::OnQueue() {
    MessageFields f = Fields();
    doc_.Queue().QueueCurrentMessage(f);
    ShowQueueNotes();
    SetFields(f);
    RefreshQueueList();
}

std::optional<std::string> SendoraMainWindow::QueueMessage(const std::string& name) {
    MessageFields f = Fields();
    std::optional<std::string> failed = doc_.Queue().QueueMessage(name, f);
    ShowQueueNotes();
    SetFields(f);
    RefreshQueueList();
    return failed;
}

void SendoraMainWindow::QueueForGroupMember(const std::string& name) {
    MessageFields f = Fields();
    doc_.Queue().QueueForGroupMember(name, f);
    ShowQueueNotes();
    SetFields(f);
    RefreshQueueList();
}

void SendoraMainWindow::QueueGroupMessage(const std::string& text, const std::string& member) {
    // The group's text goes through the message box; a message the user
    // was writing or editing there comes back afterwards, not lost.
    const MessageFields kept = Fields();
    messageBox_->setPlainText(Q(text));
    QueueForGroupMember(member);
    if (!kept.message.empty()) SetFields(kept);
}

std::optional<LocationCodes> SendoraMainWindow::CurrentLocation() {
    std::string country, city;
    if (tel_->service().GetLocationInfo(country, city) != sendora::platform::LineError::None) return std::nullopt;
    return LocationCodes{S(Q(sendora::platform::NullsToSpaces(country)).trimmed()),
                         S(Q(sendora::platform::NullsToSpaces(city)).trimmed())};
}

void SendoraMainWindow::SetRecipient(const std::string& countryCode, const std::string& areaCode,
                                     const std::string& number) {
    countryCodeEdit_->setText(Q(countryCode));
    numberEdit_->setText(Q(number));
    areaCodeEdit_->setText(Q(areaCode));
}

void SendoraMainWindow::OnDirectory() {
    DirectoryWindow window(*this, this);
    window.Load();
    window.exec();
}

void SendoraMainWindow::OnGroupDirectory() {
    GroupWindow window(*this, this);
    window.Load();
    window.exec();
}

void SendoraMainWindow::OnSend() {
    MessageFields f = Fields();
    doc_.Queue().SendAll(f);
    ShowQueueNotes();
    SetFields(f);
    RefreshQueueList();
}

void SendoraMainWindow::OnEditQueued() {
    const int row = queueList_->currentRow();
    if (row < 0 || !queueList_->currentItem() || !queueList_->currentItem()->isSelected()) return;
    MessageFields f = Fields();
    if (doc_.Queue().Edit(static_cast<size_t>(row), f)) {
        ShowQueueNotes();
        SetFields(f);
        RefreshQueueList();
    }
}

void SendoraMainWindow::OnRemoveQueued() {
    const int row = queueList_->currentRow();
    if (row < 0 || !queueList_->currentItem() || !queueList_->currentItem()->isSelected()) return;
    if (doc_.Queue().Remove(static_cast<size_t>(row))) {
        ShowQueueNotes();
        RefreshQueueList();
    }
}

void SendoraMainWindow::OnClearQueue() {
    doc_.Queue().Clear();
    ShowQueueNotes();
    RefreshQueueList();
}

void SendoraMainWindow::OnQueueContextMenu(const QPoint& pos) {
    const bool selected = queueList_->currentItem() && queueList_->currentItem()->isSelected();
    const MessageQueueModel::ContextMenuState s = doc_.Queue().ContextMenu(selected);
    editQueuedAction_->setEnabled(s.edit);
    removeQueuedAction_->setEnabled(s.remove);
    queueMenuSeparator_->setEnabled(s.separator);
    clearQueueAction_->setEnabled(s.clear);
    queueMenu_->popup(queueList_->viewport()->mapToGlobal(pos));
}

void SendoraMainWindow::OnViewQueue() {
    // The item ticks itself when triggered: the panel tells what was shown.
    const bool shown = MessageQueueModel::ToggleQueueView(!queueFrame_->isHidden(), doc_.UserSettings());
    ShowQueuePanel(shown, true);
}

void SendoraMainWindow::ShowQueuePanel(bool shown, bool resizeWindow) {
    const int delta = queueFrame_->maximumHeight();
    viewQueueAction_->setChecked(shown);
    if (resizeWindow && shown == queueFrame_->isHidden()) {
        queueFrame_->setVisible(shown);
        resize(width(), height() + (shown ? delta : -delta));
    } else {
        queueFrame_->setVisible(shown);
    }
}

// ---- what the queue has for the user -------------------------------------------

void SendoraMainWindow::ShowQueueNotes() {
    for (const QueueNote& note : doc_.Queue().Notes()) {
        switch (note.kind) {
            case QueueNote::Kind::Information:
                dialogs_.Message(this, "Sendora", Q(note.text), BoxIcon::Information);
                break;
            case QueueNote::Kind::Focus:
                Focus(note.field);
                break;
            case QueueNote::Kind::Status:
                SetStatus(note.text);
                break;
            case QueueNote::Kind::ArmSending:
                if (send_) send_->Arm();
                break;
        }
    }
}

void SendoraMainWindow::Focus(MessageField field) {
    switch (field) {
        case MessageField::Message:
            messageBox_->setFocus();
            break;
        case MessageField::CountryCode:
            countryCodeEdit_->setFocus();
            break;
        case MessageField::AreaCode:
            areaCodeEdit_->setFocus();
            break;
        case MessageField::Number:
            numberEdit_->setFocus();
            break;
    }
}

void SendoraMainWindow::SetStatus(const std::string& text) { statusEdit_->setText(Q(text)); }

void SendoraMainWindow::SetCallControls(bool call) {
    stopAction_->setEnabled(call);
    sendAction_->setEnabled(!call);
    queueAction_->setEnabled(!call);
    toolbar_->button(ToolbarCommand::Send)->setEnabled(!call);
    toolbar_->button(ToolbarCommand::Stop)->setEnabled(call);
}

void SendoraMainWindow::ShowMonitors(const std::string& received, const std::string& sent) {
    // The monitors hold the line's single bytes, which are Windows-1252.
    receivedMonitor_->setPlainText(Q(Cp1252ToUtf8(received)));
    receivedMonitor_->moveCursor(QTextCursor::End);
    sentMonitor_->setPlainText(Q(Cp1252ToUtf8(sent)));
    sentMonitor_->moveCursor(QTextCursor::End);
}

void SendoraMainWindow::ShowMessage(const QueuedMessage& m) {
    // A text the user was writing (a later start's words were queued in the
    // meantime) is kept for after the call.
    if (!showingCall_ && !messageBox_->toPlainText().isEmpty()) draft_ = Fields();
    showingCall_ = true;
    countryCodeEdit_->setText(Q(m.countryCode));
    areaCodeEdit_->setText(Q(m.areaCode));
    numberEdit_->setText(Q(m.number));
    messageBox_->setPlainText(Q(m.text));
    if (m.centreIndex >= 0 && m.centreIndex < centreCombo_->count()) centreCombo_->setCurrentIndex(m.centreIndex);
}

void SendoraMainWindow::ClearMessageFields() {
    showingCall_ = false;
    if (draft_) {
        // What the user was writing comes back.
        SetFields(*std::exchange(draft_, std::nullopt));
        return;
    }
    messageBox_->clear();
    areaCodeEdit_->clear();
    numberEdit_->clear();
    SelectDefaultCentre();
}

void SendoraMainWindow::OnStop() {
    if (send_) send_->Stop();
}

// ---- service centres ----------------------------------------------------------

void SendoraMainWindow::ProvidersChanged() {
    const QSignalBlocker block(centreCombo_);
    centreCombo_->clear();
    for (const ProviderRecord& p : doc_.Providers()) centreCombo_->addItem(Q(p.name));
    centreCombo_->setCurrentIndex(-1);
}

void SendoraMainWindow::OnCentreChosen() {
    const int i = centreCombo_->currentIndex();
    if (i < 0 || i >= static_cast<int>(doc_.Providers().size())) return;
    const std::optional<int32_t> max = ParseWholeNumber(doc_.Providers()[static_cast<size_t>(i)].maxChars, 0, 32767);
    if (max) maxMessageChars_ = static_cast<int16_t>(*max);
    charLimitLabel_->setText("/" + QString::number(maxMessageChars_));
    OnMessageChanged();
}

void SendoraMainWindow::OnDeleteCentre() {
    const int k = centreCombo_->currentIndex();
    if (k < 0 || k >= static_cast<int>(doc_.Providers().size())) return;
    if (send_ && send_->CallInProgress()) {
        dialogs_.Message(this, "Sendora", "A call is in progress. Please delete the service provider when it has ended",
                         BoxIcon::Information);
        return;
    }
    if (centreCombo_->count() == 1) {
        dialogs_.Message(this, "Sendora", "You must leave at least one service provider", BoxIcon::Critical);
        return;
    }
    if (dialogs_.YesNo(this, "Sendora", "Are you certain you wish to delete " + centreCombo_->currentText(),
                       BoxIcon::None)) {
        const sendora::data::SendoraDocument::Notes notes = doc_.DeleteCentre(static_cast<size_t>(k));
        {
            const QSignalBlocker block(centreCombo_);
            centreCombo_->removeItem(k);
            centreCombo_->setCurrentIndex(-1);
        }
        centreCombo_->setCurrentIndex(0);
        if (notes.dropped > 0 && send_) send_->CountNotSent(notes.dropped);
        ShowNotes(notes);
    }
    SaveCentresFile();
}

void SendoraMainWindow::CentreRenamed(const std::string& from, const std::string& to) {
    ShowNotes(doc_.RenameCentre(from, to));
    RefreshQueueList();
}

// ---- message box, number boxes, status box --------------------------------------

void SendoraMainWindow::OnMessageChanged() {
    const long n = CharCount(messageBox_->toPlainText());
    charCountLabel_->setText(QString::number(n));
    insertTextFileAction_->setEnabled(InsertTextEnabled(n, S(charLimitLabel_->text())));
}

bool SendoraMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int key = TypedKey(k);
        if (watched == messageBox_ && key != 0)
            return MessageKeyPress(key, charCountLabel_->text().toLong(), maxMessageChars_) == 0;
        if ((watched == countryCodeEdit_ || watched == areaCodeEdit_ || watched == numberEdit_) && key != 0)
            return NumberKeyPress(key) == 0;
        if (watched == statusEdit_ && key != 0) return InfoKeyPress(key) == 0;
        if (watched == centreCombo_ && key != 0) return true;  // the list's text changes only by choosing
    }
    if (event->type() == QEvent::FocusIn &&
        (watched == countryCodeEdit_ || watched == areaCodeEdit_ || watched == numberEdit_)) {
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    if (event->type() == QEvent::MouseMove && watched == centralWidget()) {
        toolbar_->backgroundMouseMove(ToolbarHoverState::kBackground);
    }
    return QMainWindow::eventFilter(watched, event);
}

void SendoraMainWindow::resizeEvent(QResizeEvent* e) { QMainWindow::resizeEvent(e); }

void SendoraMainWindow::OnInsertTextFile() {
    InsertTextFile(this, dialogs_, *messageBox_, charLimitLabel_->text(), Q(doc_.Paths().root.string()));
}

// ---- tool bar and help ---------------------------------------------------------

void SendoraMainWindow::OnToolbarCommand(ToolbarCommand command) {
    switch (command) {
        case ToolbarCommand::Send:
            OnSend();
            break;
        case ToolbarCommand::Stop:
            OnStop();
            break;
        case ToolbarCommand::Directory:
            directoryAction_->trigger();
            break;
        case ToolbarCommand::Outbox:
            outboxAction_->trigger();
            break;
        case ToolbarCommand::Help:
            OnHelpContents();
            break;
        case ToolbarCommand::WhatsThis:
            OnWhatsThis();
            break;
        case ToolbarCommand::Exit:
            OnExit();
            break;
    }
}

void SendoraMainWindow::ShowHelp(bool search) {
    if (HelpTopics(HelpRoot()).isEmpty()) {
        dialogs_.Message(this, windowTitle(),
                         "Unable to display Help Contents. There is no Help associated with this project.",
                         BoxIcon::Information);
        return;
    }
    if (!help_) help_ = new HelpWindow(QStringLiteral("Sendora Help"), HelpRoot(), this);
    if (search)
        help_->showSearch();
    else
        help_->showContents();
}

void SendoraMainWindow::OnHelpContents() { ShowHelp(false); }
void SendoraMainWindow::OnHelpSearch() { ShowHelp(true); }
void SendoraMainWindow::OnWhatsThis() { QWhatsThis::enterWhatsThisMode(); }

void SendoraMainWindow::OnReadme() {
    dialogs_.Message(
        this, "Disclaimer",
        "This software is provided as-is and no warranty of any kind (including, but not limited to, warranty for a "
        "particular purpose) is expressed or implied\r\n\r\n"
        "The author will not be liable for any damage, data loss etc. caused by this program\r\n\r\n"
        "This software controls external calling devices such as modems.  No liability is admitted for any failure "
        "to set up or clear such calls\r\n\r\n"
        "Automatic repeat call attempts are made by this software.  The user is liable for all call costs generated "
        "through the use of this software\r\n\r\n"
        "Please remember that calls to access many cellular network paging and SMS services are charged at higher "
        "rates than standard telephone calls",
        BoxIcon::Information);
}

void SendoraMainWindow::OnAbout() {
    AboutBox about(dialogs_, kSupportMail, kSupportPage, ProgramIcon(), this);
    RunModal(about);
}

// ---- the service-centre editor, the message folders, time-out and dial attempts ----

void SendoraMainWindow::SaveCentresFile() {
    const Result<void> saved = doc_.SaveCentres();
    if (!saved.ok()) SetStatus(saved.error());
}

void SendoraMainWindow::OnNewCentre() {
    CentreEditor editor(*this, this);
    editor.ProviderAdd(centreCombo_->count());
    RunModal(editor);
    // Written after Cancel too: the file always matches the list.
    SaveCentresFile();
}

void SendoraMainWindow::OnEditCentre() {
    const int k = centreCombo_->currentIndex();
    if (k < 0 || k >= static_cast<int>(doc_.Providers().size())) return;
    CentreEditor editor(*this, this);
    if (S(centreCombo_->currentText()) == ReadDefaultCentreName(doc_.UserSettings())) editor.MarkAsDefault();
    editor.ProviderEdit(k);
    RunModal(editor);
    SaveCentresFile();
}

void SendoraMainWindow::ModemsMoved(const std::vector<int>& newPositions) { ShowNotes(doc_.ModemsMoved(newPositions)); }

void SendoraMainWindow::CentresChanged(const std::string& name) {
    ProvidersChanged();
    SelectCentreByName(name);
}

void SendoraMainWindow::OnOutbox() {
    FolderBrowser browser(*this, this);
    RunModal(browser);
}

void SendoraMainWindow::OnDialAttempts() {
    LimitDialog dialog(LimitDialog::Kind::DialAttempts, *this, this);
    RunModal(dialog);
}

void SendoraMainWindow::OnResponseTimeout() {
    LimitDialog dialog(LimitDialog::Kind::ResponseTimeout, *this, this);
    RunModal(dialog);
}

void SendoraMainWindow::SetResponseTimeout(int16_t seconds) {
    doc_.SetResponseTimeout(seconds);
    if (send_) send_->SetLimits(doc_.MaxDialAttempts(), doc_.ResponseTimeout());
}

void SendoraMainWindow::SetMaxDialAttempts(int16_t attempts) {
    doc_.SetMaxDialAttempts(attempts);
    if (send_) send_->SetLimits(doc_.MaxDialAttempts(), doc_.ResponseTimeout());
}

}  // namespace sendora::ui
