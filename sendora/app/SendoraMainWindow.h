// Sendora's main window: the tool bar, the message with its recipient and
// service centre (MessagePanel), the status box, the line monitors
// (LineMonitors), the queue (QueuePanel) and the menus (SendoraMenus), and
// the commands that join them. The data it shows is the document's
// (SendoraDocument), which it borrows.
#pragma once

#include "LineMonitors.h"
#include "MessagePanel.h"
#include "QueuePanel.h"
#include "RunningCopyHandOver.h"
#include "SendController.h"
#include "SendoraMenus.h"
#include "ToolbarWidget.h"
#include "sendora/app/core/CommandLine.h"
#include "sendora/data/core/SendoraDocument.h"
#include "sendora/data/DataWindowHost.h"
#include "sendora/platform/CommPort.h"
#include "sendora/platform/LineService.h"
#include "sendora/platform/TelephonyLog.h"
#include "sendora/platform/TelephonyLine.h"
#include "sendora/widgets/UserDialogs.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace common {
class HelpWindow;
}
class QLineEdit;

namespace sendora::ui {

class LineDialogHostRef;

class SendoraMainWindow : public QMainWindow, public DataWindowHost {
public:
    SendoraMainWindow(sendora::data::SendoraDocument& document, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~SendoraMainWindow() override;

    // Loads the data and settings and looks at the command line.
    void Load(const QString& commandLine);
    // A later copy of the program was started. Gives why its words could
    // not be queued, or the number of the message they were queued as
    // (whose final outcome onFinalOutcome tells); neither when it gave none.
    HandOverTaken HandOver(const QString& commandLine);
    // False once the window has begun to close: a later start's words would be lost.
    bool TakesHandOvers() const { return !closing_; }
    // A message handed over (or the command line's own) has its final
    // outcome: the exit status and error output of a run of its own.
    std::function<void(int32_t message, int exitStatus, const std::string& said)> onFinalOutcome;
    // Ends the program as closing the window does, without asking: every
    // message still queued gets its outcome ("program closed"). For a
    // request to end from outside (a signal); does nothing once closing.
    void CloseWithoutAsking();

    // The public procedures of the window.
    // Nothing when the message was queued, else why not.
    std::optional<std::string> QueueMessage(const std::string& name);
    std::optional<std::string> QueueForGroupMember(const std::string& name);
    // The command line keeps the arguments apart (JoinArguments).
    void GetCommandLine(const QString& commandLine);

    // The status box.
    void SetStatus(const std::string& text) override;
    // Shows what the queue's last operation has for the user, in order.
    void ShowQueueNotes();

    // DataWindowHost (with SetStatus, MaxMessageChars).
    QWidget* HostWindow() override { return this; }
    sendora::data::SendoraDocument& Document() override { return doc_; }
    UserDialogs& Dialogs() override { return dialogs_; }
    std::optional<LocationCodes> CurrentLocation() override;
    void SetRecipient(const std::string& countryCode, const std::string& areaCode, const std::string& number) override;
    void SelectCentre(const std::string& name) override { SelectCentreByName(name); }
    std::optional<std::string> QueueGroupMessage(const std::string& text, const std::string& member) override;

    // Menu commands.
    void OnQueue();
    void OnSend();
    void OnInsertTextFile();
    void OnDirectory();
    void OnGroupDirectory();
    void OnExit();
    void OnStop();
    void OnViewQueue();
    void OnDeleteCentre();
    void OnEditQueued();
    void OnRemoveQueued();
    void OnClearQueue();
    void OnHelpContents();
    void OnHelpSearch();
    void OnWhatsThis();
    void OnReadme();
    void OnAbout();
    void OnToolbarCommand(ToolbarCommand command);

    // The send cycle the window drives; the program sets it after loading.
    void setSendController(SendController* c) { send_ = c; }
    SendController* sendController() const { return send_; }

    sendora::platform::TelephonyLine& Telephony() override { return *tel_; }
    // The box the telephony log is shown in.
    sendora::platform::LogTextBox& TelephonyLogBox() { return monitors_->LogBox(); }
    // The program's telephony line and serial port, which the window opens,
    // shuts and shows; set once, before FormLoad, and kept until the window goes.
    void AttachLine(sendora::platform::TelephonyLine& telephony, sendora::platform::CommPortLibrary& port) {
        tel_ = &telephony;
        comm_ = &port;
    }
    int16_t MaxMessageChars() const override;
    const CommandLineExit& commandLineExit() const { return exit_; }

    // The fields as the queue sees them, and back.
    sending::MessageFields Fields() const;
    void SetFields(const sending::MessageFields& f);
    void SelectCentreByName(const std::string& name);
    // Selects the default centre as loading does: the last entry named
    // exactly like the default, else the first entry with a name, else the first.
    void SelectDefaultCentre();
    void RefreshQueueList();
    // Enables Send/Queue and the Send button, or Stop and the Stop button.
    void SetCallControls(bool callInProgress);
    // What the send cycle shows: the line monitors, the message it sends
    // (the centre chosen by its index), and the emptied fields after it.
    void ShowMonitors(const std::string& received, const std::string& sent);
    void ShowMessage(const sending::QueuedMessage& message);
    void ClearMessageFields();

    // ---- the service-centre editor, the message folders, the time-out,
    // dial-attempt and about windows (shown through RunModal) ----
    void CentresChanged(const std::string& name) override;
    // The modem list changed: newPositions gives, for each modem that was in
    // it, its new position (-1 when removed). The centres follow their
    // modems; those whose modem was removed have none, and the user is told.
    void ModemsMoved(const std::vector<int>& newPositions);
    void CentreRenamed(const std::string& from, const std::string& to) override;
    void SetResponseTimeout(int16_t seconds) override;
    void SetMaxDialAttempts(int16_t attempts) override;
    void OnNewCentre();
    void OnEditCentre();
    void OnOutbox();
    void OnDialAttempts();
    void OnResponseTimeout();

    // The queue panel shows this many whole rows.
    static constexpr int kQueueRows = QueuePanel::kRows;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void SetWhatsThis();
    bool ConfirmClose();
    void DropQueuedMessages();
    void SaveAndShutDown();
    // The closing itself, once it is decided.
    void CloseProgram();
    // Reports the messages whose outcome became final (see CommandLineExit::Settle).
    void SettleOutcomes();
    void ShowQueuePanel(bool shown, bool resizeWindow);
    void ShowHelp(bool search);
    void CheckCommandLineExit();
    bool IsDirectoryName(std::string_view name);
    void SaveCentresFile();
    // Moves the window where it is wholly visible when most of it is off
    // every screen (PlaceOnScreens).
    void KeepOnScreens();
    // Once the window has its frame (looked for a few times), KeepOnScreens.
    void PlaceWithFrame(int looks);
    // Shows the statuses and the information box of a document operation.
    void ShowNotes(const sendora::data::SendoraDocument::Notes& notes);

    // The controls; tests find them by these names as object names.
    MessagePanel* messagePanel_ = nullptr;
    QLineEdit* statusEdit_ = nullptr;
    QueuePanel* queuePanel_ = nullptr;
    std::unique_ptr<LineMonitors> monitors_;
    ToolbarWidget* toolbar_ = nullptr;
    // The menu items the window enables, ticks or triggers itself.
    MainMenuItems menus_;

    sendora::data::SendoraDocument& doc_;
    UserDialogs& dialogs_;
    sendora::platform::TelephonyLine* tel_ = nullptr;
    sendora::platform::CommPortLibrary* comm_ = nullptr;
    SendController* send_ = nullptr;
    common::HelpWindow* help_ = nullptr;

    bool loaded_ = false;
    float loadedLeft_ = 1000, loadedTop_ = 1000;
    QPoint loadedPos_;
    // The place is looked at again once the window is shown with its frame.
    bool placeCheckedShown_ = false;
    // The stored place was off the screens and the window was moved.
    bool placeMoved_ = false;
    bool closing_ = false;
    // What loading could not read (whole), for a run with words to tell.
    std::optional<std::string> loadProblem_;

    CommandLineExit exit_;
    QTimer commandLineExitTimer_;
};

}  // namespace sendora::ui
