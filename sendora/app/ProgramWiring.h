// The program's parts put together: settings stores, the main window, the
// line layer with the telephony and the serial port, the call engine on
// them, and the No Response question.
#pragma once

#include "LineDialogs.h"
#include "LocaleDateTimeFormat.h"
#include "NoResponseWindow.h"
#include "QtScheduler.h"
#include "SendController.h"
#include "SendoraMainWindow.h"
#include "sendora/platform/CommPort.h"
#include "sendora/platform/LineService.h"
#include "sendora/platform/TelephonyLog.h"
#include "sendora/platform/TelephonyLine.h"
#include "sendora/sending/CallEngine.h"
#include "sendora/sending/PlatformCallLine.h"

#include <memory>

namespace sendora::ui {

// The window as the engine shows its work.
class WindowEngineView final : public sending::CallEngineView {
public:
    explicit WindowEngineView(SendoraMainWindow& w) : w_(w) {}
    void ShowStatus(const std::string& text) override;
    void ShowMonitors(const std::string& received, const std::string& sent) override;
    void ShowMessage(const sending::QueuedMessage& message) override;
    void ClearMessageFields() override;
    void SetSendingControls(bool sending) override;
    void QueueChanged() override;
    void ReportOutcomeFailure(const std::string& text) override;

private:
    SendoraMainWindow& w_;
};

class EngineSendController final : public SendController {
public:
    explicit EngineSendController(sending::CallEngine& engine) : engine_(engine) {}
    void Arm() override { engine_.StartSendTimer(); }
    void Stop() override { engine_.Stop(); }
    bool CallInProgress() const override { return engine_.Sending() || engine_.OnLine(); }
    void SetLimits(int16_t maxDialAttempts, int16_t responseTimeout) override {
        engine_.SetMaxDialAttempts(maxDialAttempts);
        engine_.SetResponseTimeout(responseTimeout);
    }
    void Shutdown() override {
        if (CallInProgress()) engine_.EndCall();
    }
    void CountNotSent(int32_t messages) override { engine_.CountNotSent(messages); }

private:
    sending::CallEngine& engine_;
};

// The line layer the window and the engine share: the modem line service
// with its dialogs, the telephony line writing its log to logBox, and the
// serial port, all on one scheduler of the Qt event loop.
class LineLayer {
public:
    LineLayer(QtLineSettings& settings, sendora::platform::SerialDeviceFactory& devices, UserDialogs& dialogs,
              QWidget* dialogParent, sendora::platform::LogTextBox& logBox);
    LineLayer(const LineLayer&) = delete;
    LineLayer& operator=(const LineLayer&) = delete;

    sendora::platform::Scheduler& scheduler() { return scheduler_; }
    sendora::platform::TelephonyLine& telephony() { return telephony_; }
    sendora::platform::CommPortLibrary& port() { return port_; }
    QtLineDialogHost& dialogHost() { return dialogHost_; }

private:
    // Declared in the order they are built; the port goes first, before
    // the line service it reads from.
    QtScheduler scheduler_;
    sendora::platform::TelephonyLog telephonyLog_;
    QtLineDialogHost dialogHost_;
    sendora::platform::LineService service_;
    sendora::platform::TelephonyLine telephony_;
    sendora::platform::CommPortLibrary port_;
};

// What the program works with; a desktop run passes the real ones, tests their own.
struct ProgramEnv {
    sending::DataPaths paths;
    sending::SettingsStore& settings;
    UserDialogs& dialogs;
    sending::PasswordProtector& protector;
    sending::Clock& clock;
    const sending::DateTimeFormat& dateFormat;
};

// The modem settings and serial devices the program's line layer runs on.
struct LineEnv {
    QtLineSettings& settings;
    sendora::platform::SerialDeviceFactory& devices;
};

// Everything the program runs on. env gives the document's stores and the
// window's dialogs, line the modems; the engine's timings can be shortened
// by tests. The program owns the document, which the window and the engine
// borrow, and the line layer, whose telephony and port it hands to both.
class Program {
public:
    Program(ProgramEnv env, LineEnv line, sending::CallTimings timings = {});
    ~Program();
    sendora::data::SendoraDocument& document() { return *document_; }
    SendoraMainWindow& window() { return *window_; }
    sending::CallEngine& engine() { return *engine_; }
    NoResponseWindow& noResponse() { return *noResponse_; }

private:
    std::unique_ptr<sendora::data::SendoraDocument> document_;
    std::unique_ptr<SendoraMainWindow> window_;
    std::unique_ptr<LineLayer> lineLayer_;
    std::unique_ptr<sending::PlatformCallLine> line_;
    std::unique_ptr<WindowEngineView> view_;
    NoResponseWindow* noResponse_ = nullptr;  // owned by the window
    std::unique_ptr<sending::CallEngine> engine_;
    std::unique_ptr<EngineSendController> controller_;
};

// The real stores and devices of a desktop run; headless: without a
// display, with boxes nobody sees.
class DesktopEnvironment {
public:
    explicit DesktopEnvironment(bool headless = false);
    ~DesktopEnvironment();
    ProgramEnv env();
    LineEnv line();

private:
    std::unique_ptr<QSettings> qsettings_;
    std::unique_ptr<QtSettingsStore> settings_;
    std::unique_ptr<QtLineSettings> lineSettings_;
    DesktopDialogs desktopDialogs_;
    HeadlessDialogs headlessDialogs_;
    UserDialogs& dialogs_;
    sendora::platform::PosixSerialDeviceFactory devices_;
    std::unique_ptr<sending::PasswordProtector> protector_;
    sending::SystemClock clock_;
    LocaleDateTimeFormat format_;
};

}  // namespace sendora::ui
