/*
 * Implements the adapters and the assembly of the program. WindowEngineView forwards the engine's
 * display calls to the main window. LineLayer builds the line service, telephony line and serial
 * port on one Qt scheduler. Program builds the document, window, line layer, call line, view, No
 * Response window, engine and send controller, each after what it borrows, and links their
 * callbacks. Its destructor unhooks those callbacks before tearing the parts down.
 * DesktopEnvironment supplies the real settings, dialogs, devices, clock and password protector.
 */
#include "ProgramWiring.h"

using namespace sendora::sending;

namespace sendora::ui {

void WindowEngineView::ShowStatus(const std::string& text) { w_.SetStatus(text); }

void WindowEngineView::ShowMonitors(const std::string& received, const std::string& sent) {
    w_.ShowMonitors(received, sent);
}

void WindowEngineView::ShowMessage(const QueuedMessage& m) { w_.ShowMessage(m); }

void WindowEngineView::ClearMessageFields() { w_.ClearMessageFields(); }

void WindowEngineView::SetSendingControls(bool sending) { w_.SetCallControls(sending); }

// A queue change updates both the queue notes and the queue list.
void WindowEngineView::QueueChanged() {
    w_.ShowQueueNotes();
    w_.RefreshQueueList();
}

// A failed outcome goes both to the telephony log and to the status line.
void WindowEngineView::ReportOutcomeFailure(const std::string& text) {
    w_.Telephony().AddToLog(text);
    w_.SetStatus(text);
}

LineLayer::LineLayer(QtLineSettings& settings, sendora::platform::SerialDeviceFactory& devices, UserDialogs& dialogs,
                     QWidget* dialogParent, sendora::platform::LogTextBox& logBox)
    : dialogHost_(settings, dialogs, dialogParent),
      service_(settings, devices, scheduler_),
      telephony_(service_, telephonyLog_, logBox),
      port_(service_, scheduler_) {
    // The dialog host is handed to the service only after both members are constructed.
    service_.setDialogHost(&dialogHost_);
}

Program::Program(ProgramEnv env, LineEnv line, CallTimings timings) {
    document_ = std::make_unique<sendora::data::SendoraDocument>(
        sendora::data::DocumentEnv{std::move(env.paths), env.settings, env.protector, env.clock, env.dateFormat});
    // The window comes before the line layer because the layer writes into the window's telephony
    // log box and uses the window as its dialogs' parent.
    window_ = std::make_unique<SendoraMainWindow>(*document_, env.dialogs);
    lineLayer_ = std::make_unique<LineLayer>(line.settings, line.devices, env.dialogs, window_.get(),
                                             window_->TelephonyLogBox());
    sendora::platform::TelephonyLine& telephony = lineLayer_->telephony();
    window_->AttachLine(telephony, lineLayer_->port());
    lineLayer_->dialogHost().onModemsChanged = [this](const std::vector<int>& moved) { window_->ModemsMoved(moved); };
    line_ = std::make_unique<PlatformCallLine>(telephony, lineLayer_->port());
    view_ = std::make_unique<WindowEngineView>(*window_);
    // Not held by a smart pointer: as the window's Qt child, it is deleted with the window.
    noResponse_ = new NoResponseWindow(window_.get());
    engine_ = std::make_unique<CallEngine>(lineLayer_->scheduler(), *line_, *view_, *noResponse_, document_->Queue(),
                                           document_->Providers(), document_->outbox(), timings);
    // These lambdas capture this; the destructor clears them before the engine goes, so a late
    // answer or state change cannot reach a destroyed engine.
    noResponse_->onAnswer = [this](NoResponseAnswer answer) { engine_->NoResponseAnswered(answer); };
    telephony.onCallStateChange = [this](sendora::platform::CallState state,
                                         const std::optional<sendora::platform::LineFault>& fault) {
        engine_->OnCallStateChange(state, fault);
    };
    controller_ = std::make_unique<EngineSendController>(*engine_);
    window_->setSendController(controller_.get());
}

Program::~Program() {
    // Unhooks the window and the callbacks first, then destroys the controller before the engine
    // it refers to, and the engine before the view and line it uses.
    window_->setSendController(nullptr);
    lineLayer_->dialogHost().onModemsChanged = nullptr;
    lineLayer_->telephony().onCallStateChange = nullptr;
    controller_.reset();
    engine_.reset();
    view_.reset();
    line_.reset();
    // The line layer writes its log to the window's box: it goes first.
    lineLayer_.reset();
    // The window goes after the line layer and takes the No Response window with it; the document,
    // declared first, is destroyed last.
    window_.reset();
}

DesktopEnvironment::DesktopEnvironment(bool headless)
    : qsettings_(OpenSendoraSettings()),
      settings_(std::make_unique<QtSettingsStore>(*qsettings_)),
      lineSettings_(std::make_unique<QtLineSettings>(*qsettings_)),
      dialogs_(headless ? static_cast<UserDialogs&>(headlessDialogs_) : desktopDialogs_),
      protector_(std::make_unique<PasswordProtector>(PasswordProtector::DefaultKeyFile())) {}

DesktopEnvironment::~DesktopEnvironment() = default;

ProgramEnv DesktopEnvironment::env() {
    // The returned ProgramEnv holds references into this environment, so the environment must
    // outlive any Program built from it.
    return ProgramEnv{DataPaths::Default(), *settings_, dialogs_, *protector_, clock_, format_};
}

LineEnv DesktopEnvironment::line() { return LineEnv{*lineSettings_, devices_}; }

}  // namespace sendora::ui
