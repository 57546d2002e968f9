// The program's parts put together: settings stores, the main window, the
// call engine on the window's line layer, and the No Response question.
#pragma once

#include "CallEngine.h"
#include "MainWindow.h"
#include "NoResponseWindow.h"
#include "PlatformCallLine.h"
#include "SendController.h"

#include <memory>

namespace sendora::ui {

// The window as the engine shows its work.
class WindowEngineView final : public CallEngineView {
public:
    explicit WindowEngineView(MainWindow& w) : w_(w) {}
    void ShowStatus(const std::string& text) override;
    void ShowMonitors(const std::string& received, const std::string& sent) override;
    void ShowMessage(const QueuedMessage& message) override;
    void ClearMessageFields() override;
    void SetSendingControls(bool sending) override;
    void QueueChanged() override;
    void ReportOutcomeFailure(const std::string& text) override;

private:
    MainWindow& w_;
};

class EngineSendController final : public SendController {
public:
    explicit EngineSendController(CallEngine& engine) : engine_(engine) {}
    void Arm() override { engine_.StartSendTimer(); }
    void Stop() override { engine_.Stop(); }
    bool CallInProgress() const override { return engine_.Sending() || engine_.OnLine(); }
    void SetLimits(int16_t maxDialAttempts, int16_t responseTimeout) override {
        engine_.SetMaxDialAttempts(maxDialAttempts);
        engine_.SetResponseTimeout(responseTimeout);
    }
    void Shutdown() override {
        if (CallInProgress()) engine_.Stop();
    }

private:
    CallEngine& engine_;
};

// Everything the program runs on. env gives the stores and devices; the
// engine's timings can be shortened by tests.
class Program {
public:
    explicit Program(MainWindowEnv env, CallTimings timings = {});
    ~Program();
    MainWindow& window() { return *window_; }
    CallEngine& engine() { return *engine_; }
    ::NoResponseWindow& noResponse() { return *noResponse_; }

private:
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<PlatformCallLine> line_;
    std::unique_ptr<WindowEngineView> view_;
    ::NoResponseWindow* noResponse_ = nullptr;  // owned by the window
    std::unique_ptr<CallEngine> engine_;
    std::unique_ptr<EngineSendController> controller_;
};

// The real stores and devices of a desktop run.
class DesktopEnvironment {
public:
    DesktopEnvironment();
    ~DesktopEnvironment();
    MainWindowEnv env();

private:
    std::unique_ptr<QSettings> qsettings_;
    std::unique_ptr<QtSettingsStore> settings_;
    std::unique_ptr<QtLineSettings> lineSettings_;
    DesktopDialogs dialogs_;
    sendora::platform::PosixSerialDeviceFactory devices_;
    std::unique_ptr<PasswordProtector> protector_;
    SystemClock clock_;
    StrftimeDateTimeFormat format_;
};

}  // namespace sendora::ui
