/*
 * Assembles the desktop program around the call engine. NoResponseWindow asks whether to keep
 * waiting and reports the answer through onAnswer. WindowEngineView passes the engine's display
 * calls on to the MainWindow. Program builds the window, call line, view, dialog, engine and
 * controller in dependency order, and sends dialog answers and call-state changes into the engine.
 * DesktopEnvironment owns the settings stores and password protector that env() hands out.
 */
#include "ProgramWiring.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sendora::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

NoResponseWindow::NoResponseWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNoResponse");
    setWindowTitle("No Response");
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Label1 = new QLabel;
    Label1->setObjectName("Label1");
    auto* Label2 = new QLabel("Do you want to wait?");
    auto* cmdYes = new QPushButton("Yes");
    cmdYes->setObjectName("cmdYes");
    auto* cmdNo = new QPushButton("No");
    cmdNo->setObjectName("cmdNo");
    auto* text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // Yes reports 1 and No reports 0. A user close of the window reports -1 through closeEvent.
    connect(cmdYes, &QPushButton::clicked, this, [this] { answer(1); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { answer(0); });
}

void NoResponseWindow::Open(const std::string& label) {
    Label1->setText(Q(label));
    // Modal for the user; the engine's timers keep running meanwhile.
    setModal(true);
    show();
    raise();
}

// An engine-initiated close hides the dialog without reporting any answer.
void NoResponseWindow::Close() {
    closingByEngine_ = true;
    hide();
    closingByEngine_ = false;
}

// The dialog is hidden before the answer is reported, so the callback finds it already out of
// view.
void NoResponseWindow::answer(int value) {
    closingByEngine_ = true;
    hide();
    closingByEngine_ = false;
    if (onAnswer) onAnswer(value);
}

void NoResponseWindow::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    // A close that does not come from the engine reports -1, as long as a callback is set.
    if (!closingByEngine_ && onAnswer) onAnswer(-1);
}

void WindowEngineView::ShowStatus(const std::string& text) { w_.SetStatus(text); }

// Each monitor's whole text is replaced, then the cursor moves to the end so the latest traffic is
// in view.
void WindowEngineView::ShowMonitors(const std::string& received, const std::string& sent) {
    w_.FromAcm->setPlainText(Q(received));
    w_.FromAcm->moveCursor(QTextCursor::End);
    w_.ToAcm->setPlainText(Q(sent));
    w_.ToAcm->moveCursor(QTextCursor::End);
}

void WindowEngineView::ShowMessage(const QueuedMessage& m) {
    w_.txtCountryCode->setText(Q(m.CountryCode));
    w_.txtPrefixCode->setText(Q(m.AreaCode));
    w_.txtPagerNumber->setText(Q(m.Number));
    w_.txtMessage->setPlainText(Q(m.Text));
    // An index below zero or past the list leaves the current centre selection unchanged.
    if (m.CentreIndex >= 0 && m.CentreIndex < w_.Services->count()) w_.Services->setCurrentIndex(m.CentreIndex);
}

// The country code is kept. The message, area code and number are cleared, and the default centre
// is selected again.
void WindowEngineView::ClearMessageFields() {
    w_.txtMessage->clear();
    w_.txtPrefixCode->clear();
    w_.txtPagerNumber->clear();
    w_.SelectDefaultCentre();
}

void WindowEngineView::SetSendingControls(bool sending) { w_.SetCallControls(sending); }

void WindowEngineView::QueueChanged() { w_.RefreshQueueList(); }

// A failure goes both to the telephony log and to the status line.
void WindowEngineView::ReportOutcomeFailure(const std::string& text) {
    w_.Telephony().AddToTapiLog(text);
    w_.SetStatus(text);
}

// The window comes first because the line, view, dialog and engine all take references to its
// parts. noResponse_ is parented to the window, so Qt deletes it along with the window. The engine
// exists before the callbacks that call into it are installed.
Program::Program(MainWindowEnv env, CallTimings timings) {
    window_ = std::make_unique<MainWindow>(std::move(env));
    line_ = std::make_unique<PlatformCallLine>(window_->Telephony(), window_->CommPort());
    view_ = std::make_unique<WindowEngineView>(*window_);
    noResponse_ = new NoResponseWindow(window_.get());
    engine_ = std::make_unique<CallEngine>(window_->scheduler(), *line_, *view_, *noResponse_, window_->Queue(),
                                           window_->Providers(), window_->outbox(), timings);
    noResponse_->onAnswer = [this](int answer) { engine_->NoResponseAnswered(answer); };
    window_->Telephony().onCallStateChange = [this](sendora::platform::CallState state) {
        engine_->OnCallStateChange(state);
    };
    controller_ = std::make_unique<EngineSendController>(*engine_);
    window_->setSendController(controller_.get());
}

// The send controller and the call-state callback are detached first, so nothing reaches the
// engine after it is reset. The rest is released in reverse order of construction, with the window
// last because the others refer to it.
Program::~Program() {
    window_->setSendController(nullptr);
    window_->Telephony().onCallStateChange = nullptr;
    controller_.reset();
    engine_.reset();
    view_.reset();
    line_.reset();
    window_.reset();
}

// The settings store and the line settings both wrap the single QSettings object opened here.
DesktopEnvironment::DesktopEnvironment()
    : qsettings_(OpenSendoraSettings()),
      settings_(std::make_unique<QtSettingsStore>(*qsettings_)),
      lineSettings_(std::make_unique<QtLineSettings>(*qsettings_)),
      protector_(std::make_unique<PasswordProtector>(PasswordProtector::DefaultKeyFile())) {}

DesktopEnvironment::~DesktopEnvironment() = default;

// The returned env holds references to this object's members, so it must not outlive this
// DesktopEnvironment. The data root is worked out afresh on each call.
MainWindowEnv DesktopEnvironment::env() {
    return MainWindowEnv{DataPaths::Default(), *settings_, *lineSettings_, dialogs_, devices_,
                         *protector_,          clock_,     format_};
}

}  // namespace sendora::ui
