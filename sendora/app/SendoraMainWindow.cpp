#include "SendoraMainWindow.h"

#include "AboutBox.h"
#include "HelpResources.h"
#include "LineDialogs.h"
#include "ProgramIcon.h"
#include "sendora/app/core/WindowPlacement.h"
#include "common/help/HelpWindow.h"
#include "sendora/data/CentreEditor.h"
#include "sendora/data/DirectoryWindow.h"
#include "sendora/data/FolderBrowser.h"
#include "sendora/data/GroupWindow.h"
#include "sendora/data/LimitDialogs.h"
#include "sendora/platform/LineNames.h"
#include "sendora/widgets/core/KeyFilters.h"
#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/ModalRun.h"
#include "sendora/widgets/QtString.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <cstdio>
#include <utility>
#include <vector>

using common::HelpTopics;
using common::HelpWindow;
using namespace sendora::sending;

namespace sendora::ui {

namespace {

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
    menus_ = BuildMainMenus(*this);
    SetWhatsThis();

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

    messagePanel_ = new MessagePanel(doc_, dialogs_, this);
    messagePanel_->onCountChanged = [this](bool insertAllowed) { menus_.insertTextFile->setEnabled(insertAllowed); };
    toolbar_ = new ToolbarWidget(messagePanel_->CentreCombo(), central);
    toolbar_->onClick = [this](ToolbarCommand c) { OnToolbarCommand(c); };
    toolbar_->button(ToolbarCommand::Stop)->setEnabled(false);

    statusEdit_ = new QLineEdit;
    statusEdit_->setObjectName("statusEdit");
    statusEdit_->setToolTip("Status Messages");
    statusEdit_->installEventFilter(this);

    monitors_ = std::make_unique<LineMonitors>();

    queuePanel_ = new QueuePanel(doc_.Queue());
    queuePanel_->onEdit = [this] { OnEditQueued(); };
    queuePanel_->onRemove = [this] { OnRemoveQueued(); };
    queuePanel_->onClear = [this] { OnClearQueue(); };

    auto* all = new QVBoxLayout(central);
    all->setContentsMargins(0, 0, 0, 4);
    all->addWidget(toolbar_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->addWidget(messagePanel_->MessageFrame(), 1);
    body->addWidget(messagePanel_->RecipientFrame());
    body->addWidget(statusEdit_);
    body->addLayout(monitors_->Layout());
    body->addWidget(queuePanel_);
    all->addLayout(body, 1);
    resize(520, 520);
}

void SendoraMainWindow::SetWhatsThis() {
    auto topic = [](const char* title, const char* text) { return QString("<b>%1</b><br>%2").arg(title, text); };
    statusEdit_->setWhatsThis(topic("Status Messages", "What Sendora is doing now: queueing, dialling, sending."));
    toolbar_->setWhatsThis(topic("Tool Bar", "Send, Stop, Telephone Directory, Outbox, Help, What's This and Exit."));
}

// ---- loading and closing ----------------------------------------------------

void SendoraMainWindow::Load(const QString& commandLine) {
    // 3: the tool bar is laid out by its widget.
    // 5: telephony.
    tel_->StartTelephony();
    // 6-8, 11, 15, 16, 18: the document reads the service centres, the
    // telephone directory, the limits and the message folders; both queues
    // start empty (the model is new).
    const std::optional<std::string> problem = doc_.Load();
    // 9: the own country code.
    if (const std::optional<LocationCodes> here = CurrentLocation()) messagePanel_->SetCountryCode(here->countryCode);
    // 10: the centre list.
    messagePanel_->ShowCentres();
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
    if (shown) resize(width(), height() + queuePanel_->maximumHeight());
    // A place stored on a larger screen, or on one that is gone.
    KeepOnScreens();
    loaded_ = true;
    if (send_) send_->SetLimits(doc_.MaxDialAttempts(), doc_.ResponseTimeout());
    if (problem) SetStatus(*problem);
    loadProblem_ = problem;
    // 19.
    GetCommandLine(commandLine);
}

namespace {

std::vector<ScreenRect> UsableScreenAreas() {
    std::vector<ScreenRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect a = s->availableGeometry();
        screens.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    return screens;
}

}  // namespace

void SendoraMainWindow::KeepOnScreens() {
    // The frame, once the window manager has put one around the window;
    // before, the inside alone.
    const QRect frame = frameGeometry();
    const ScreenRect window{frame.x(), frame.y(), frame.width(), frame.height()};
    const std::vector<ScreenRect> screens = UsableScreenAreas();
    // A window that was moved on is put wholly on the screen once its frame is known.
    const PlacePoint p = placeMoved_ ? WhollyOnScreens(window, screens) : PlaceOnScreens(window, screens);
    if (p == PlacePoint{frame.x(), frame.y()}) return;
    placeMoved_ = true;
    move(p.left, p.top);  // the frame's corner
}

void SendoraMainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (placeCheckedShown_) return;
    placeCheckedShown_ = true;
    // A window that was moved on the screen is put wholly on it once the
    // window manager has given it its frame (title bar and borders).
    if (placeMoved_) QTimer::singleShot(0, this, [this] { PlaceWithFrame(0); });
}

void SendoraMainWindow::PlaceWithFrame(int looks) {
    constexpr int kFrameLooks = 20, kFrameLookMs = 50;
    if (frameGeometry() == geometry() && looks < kFrameLooks) {
        QTimer::singleShot(kFrameLookMs, this, [this, looks] { PlaceWithFrame(looks + 1); });
        return;
    }
    KeepOnScreens();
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
    tel_->StopTelephony();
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

namespace {

// False on the platforms of a run without a display, which keep no order
// of windows to bring one to the front of.
bool HasWindowStack() {
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

}  // namespace

bool SendoraMainWindow::IsDirectoryName(std::string_view name) {
    return FindDirectoryName(doc_.PhoneDirectory(), name) >= 0;
}

void SendoraMainWindow::GetCommandLine(const QString& commandLine) {
    const std::optional<CommandLineMessage> m =
        ParseCommandLine(S(commandLine), [this](std::string_view n) { return IsDirectoryName(n); });
    if (!m) return;
    if (isMinimized() || isMaximized()) showNormal();
    // Nobody sees the status box of a run with words: a data file that was
    // not read (whole), and where its copy is, goes to the error output.
    if (loadProblem_) {
        std::fputs(("sendora: " + *loadProblem_ + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
    messagePanel_->SetMessageText(m->text);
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
    // A platform without windows (a run without a display) has nothing to
    // bring to the front, and says so for every try.
    if (HasWindowStack()) {
        raise();
        activateWindow();
    }
    if (!commandLine.trimmed().isEmpty()) {
        // The words of a later start are queued and sent here. A copy the
        // user started stays open as the user left it; a command-line copy
        // sends them too before it ends.
        const std::optional<CommandLineMessage> m =
            ParseCommandLine(S(commandLine), [this](std::string_view n) { return IsDirectoryName(n); });
        if (!m) return {};
        const MessageFields kept = Fields();
        messagePanel_->SetMessageText(m->text);
        const std::optional<std::string> failed = QueueMessage(m->name);
        // What the user was writing comes back, whatever became of the words.
        SetFields(kept);
        if (failed) {
            // The later start's user learns why the name was not found.
            if (loadProblem_ && !IsDirectoryName(m->name)) return {Q(*failed + ". " + *loadProblem_), 0};
            return {Q(*failed), 0};
        }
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

MessageFields SendoraMainWindow::Fields() const { return messagePanel_->Fields(); }

void SendoraMainWindow::SetFields(const MessageFields& f) { messagePanel_->SetFields(f); }

void SendoraMainWindow::SelectCentreByName(const std::string& name) { messagePanel_->SelectCentreByName(name); }

void SendoraMainWindow::SelectDefaultCentre() { messagePanel_->SelectDefaultCentre(); }

void SendoraMainWindow::RefreshQueueList() { queuePanel_->Refresh(); }

int16_t SendoraMainWindow::MaxMessageChars() const { return messagePanel_->MaxMessageChars(); }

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

std::optional<std::string> SendoraMainWindow::QueueForGroupMember(const std::string& name) {
    MessageFields f = Fields();
    std::optional<std::string> failed = doc_.Queue().QueueForGroupMember(name, f);
    ShowQueueNotes();
    SetFields(f);
    RefreshQueueList();
    return failed;
}

std::optional<std::string> SendoraMainWindow::QueueGroupMessage(const std::string& text, const std::string& member) {
    // The group's text goes through the message box; the fields come back
    // as they were, whatever became of it: what the user was writing is
    // not lost, and a member's text or number that could not be queued is
    // not left there to be queued again by mistake.
    const MessageFields kept = Fields();
    const int keptCentre = messagePanel_->CentreCombo()->currentIndex();
    const QString status = statusEdit_->text();
    messagePanel_->SetMessageText(text);
    std::optional<std::string> failed = QueueForGroupMember(member);
    SetFields(kept);
    messagePanel_->CentreCombo()->setCurrentIndex(keptCentre);
    // The group window tells why a member was left out; the status box goes
    // on showing the queue, not a request to fill in a field of this window.
    if (failed && doc_.Queue().LastOutcome().ok()) statusEdit_->setText(status);
    return failed;
}

std::optional<LocationCodes> SendoraMainWindow::CurrentLocation() {
    std::string country, city;
    if (tel_->service().GetLocationInfo(country, city) != sendora::platform::LineError::None) return std::nullopt;
    return LocationCodes{S(Q(sendora::platform::NullsToSpaces(country)).trimmed()),
                         S(Q(sendora::platform::NullsToSpaces(city)).trimmed())};
}

void SendoraMainWindow::SetRecipient(const std::string& countryCode, const std::string& areaCode,
                                     const std::string& number) {
    messagePanel_->SetRecipient(countryCode, areaCode, number);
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
    const std::optional<size_t> row = queuePanel_->SelectedRow();
    if (!row) return;
    MessageFields f = Fields();
    if (doc_.Queue().Edit(*row, f)) {
        ShowQueueNotes();
        SetFields(f);
        RefreshQueueList();
    }
}

void SendoraMainWindow::OnRemoveQueued() {
    const std::optional<size_t> row = queuePanel_->SelectedRow();
    if (!row) return;
    if (doc_.Queue().Remove(*row)) {
        ShowQueueNotes();
        RefreshQueueList();
    }
}

void SendoraMainWindow::OnClearQueue() {
    doc_.Queue().Clear();
    ShowQueueNotes();
    RefreshQueueList();
}

void SendoraMainWindow::OnViewQueue() {
    // The item ticks itself when triggered: the panel tells what was shown.
    const bool shown = MessageQueueModel::ToggleQueueView(!queuePanel_->isHidden(), doc_.UserSettings());
    ShowQueuePanel(shown, true);
}

void SendoraMainWindow::ShowQueuePanel(bool shown, bool resizeWindow) {
    const int delta = queuePanel_->maximumHeight();
    menus_.viewQueue->setChecked(shown);
    if (resizeWindow && shown == queuePanel_->isHidden()) {
        queuePanel_->setVisible(shown);
        resize(width(), height() + (shown ? delta : -delta));
    } else {
        queuePanel_->setVisible(shown);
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
                messagePanel_->Focus(note.field);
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

void SendoraMainWindow::SetStatus(const std::string& text) { statusEdit_->setText(Q(text)); }

void SendoraMainWindow::SetCallControls(bool call) {
    menus_.stop->setEnabled(call);
    menus_.send->setEnabled(!call);
    menus_.queue->setEnabled(!call);
    toolbar_->button(ToolbarCommand::Send)->setEnabled(!call);
    toolbar_->button(ToolbarCommand::Stop)->setEnabled(call);
}

void SendoraMainWindow::ShowMonitors(const std::string& received, const std::string& sent) {
    monitors_->Show(received, sent);
}

void SendoraMainWindow::ShowMessage(const QueuedMessage& m) { messagePanel_->ShowMessage(m); }

void SendoraMainWindow::ClearMessageFields() { messagePanel_->ClearMessageFields(); }

void SendoraMainWindow::OnStop() {
    if (send_) send_->Stop();
}

// ---- service centres ----------------------------------------------------------

void SendoraMainWindow::OnDeleteCentre() {
    QComboBox* centres = messagePanel_->CentreCombo();
    const int k = centres->currentIndex();
    if (k < 0 || k >= static_cast<int>(doc_.Providers().size())) return;
    if (send_ && send_->CallInProgress()) {
        dialogs_.Message(this, "Sendora", "A call is in progress. Please delete the service provider when it has ended",
                         BoxIcon::Information);
        return;
    }
    if (centres->count() == 1) {
        dialogs_.Message(this, "Sendora", "You must leave at least one service provider", BoxIcon::Critical);
        return;
    }
    if (dialogs_.YesNo(this, "Sendora", "Are you certain you wish to delete " + centres->currentText(),
                       BoxIcon::None)) {
        const sendora::data::SendoraDocument::Notes notes = doc_.DeleteCentre(static_cast<size_t>(k));
        {
            const QSignalBlocker block(centres);
            centres->removeItem(k);
            centres->setCurrentIndex(-1);
        }
        // The default centre, else the first one with a name: never the
        // nameless record of an empty centres file while a named one is there.
        SelectDefaultCentre();
        if (notes.dropped > 0 && send_) send_->CountNotSent(notes.dropped);
        ShowNotes(notes);
    }
    SaveCentresFile();
}

void SendoraMainWindow::CentreRenamed(const std::string& from, const std::string& to) {
    ShowNotes(doc_.RenameCentre(from, to));
    RefreshQueueList();
}

// ---- status box, tool bar -----------------------------------------------------------

bool SendoraMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = TypedKey(static_cast<QKeyEvent*>(event));
        if (watched == statusEdit_ && key != 0) return InfoKeyPress(key) == 0;
    }
    if (event->type() == QEvent::MouseMove && watched == centralWidget()) {
        toolbar_->backgroundMouseMove(ToolbarHoverState::kBackground);
    }
    return QMainWindow::eventFilter(watched, event);
}

void SendoraMainWindow::resizeEvent(QResizeEvent* e) { QMainWindow::resizeEvent(e); }

void SendoraMainWindow::OnInsertTextFile() { messagePanel_->InsertTextFile(Q(doc_.Paths().root.string())); }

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
            menus_.directory->trigger();
            break;
        case ToolbarCommand::Outbox:
            menus_.outbox->trigger();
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
    QComboBox* centres = messagePanel_->CentreCombo();
    CentreEditor editor(*this, this);
    editor.ProviderAdd(centres->count());
    RunModal(editor);
    // Written after Cancel too: the file always matches the list.
    SaveCentresFile();
}

void SendoraMainWindow::OnEditCentre() {
    QComboBox* centres = messagePanel_->CentreCombo();
    const int k = centres->currentIndex();
    if (k < 0 || k >= static_cast<int>(doc_.Providers().size())) return;
    CentreEditor editor(*this, this);
    // A nameless centre is never the default, also while no centre is.
    const std::string name = S(centres->currentText());
    if (!name.empty() && name == ReadDefaultCentreName(doc_.UserSettings())) editor.MarkAsDefault();
    editor.ProviderEdit(k);
    RunModal(editor);
    SaveCentresFile();
}

void SendoraMainWindow::ModemsMoved(const std::vector<int>& newPositions) { ShowNotes(doc_.ModemsMoved(newPositions)); }

void SendoraMainWindow::CentresChanged(const std::string& name) {
    messagePanel_->ShowCentres();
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
