// Sendora's document: the data every window works on. It holds the service
// centres, the telephone directory, the message queue with its outbox, the
// user's settings and the call limits read from them; the windows borrow it
// and show what its operations give back. The groups stay in their files
// (GroupBook reads them when its window opens).
#pragma once

#include "sendora/sending/MessageQueue.h"
#include "sendora/sending/Outbox.h"
#include "sendora/sending/PasswordProtector.h"
#include "sendora/sending/RecordFiles.h"
#include "sendora/sending/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sendora::data {

// What the user is told when the default centre was deleted.
inline constexpr const char* kNoDefaultCentre =
    "There is no default Service Centre now: messages to directory entries without a Service Centre of their own "
    "are not sent until you choose one. To choose one, select it in the list of Service Centres, then Settings, "
    "Service Centres, Edit, tick Default Service Provider and Save.";

// What the document works with; the program passes the real ones, tests their own.
struct DocumentEnv {
    sending::DataPaths paths;
    sending::SettingsStore& settings;
    sending::PasswordProtector& protector;
    sending::Clock& clock;
    const sending::DateTimeFormat& dateFormat;
};

class SendoraDocument {
public:
    explicit SendoraDocument(DocumentEnv env);
    SendoraDocument(const SendoraDocument&) = delete;
    SendoraDocument& operator=(const SendoraDocument&) = delete;

    // Reads the centres, the directory, the call limits and the message
    // folders, creating the data and message folders. Gives what was not
    // read (whole) of the centres and the directory, else the first other
    // problem, for the status box; none when everything was read.
    std::optional<std::string> Load();

    const sending::DataPaths& Paths() const { return env_.paths; }
    sending::SettingsStore& UserSettings() { return env_.settings; }
    sending::PasswordProtector& Protector() { return env_.protector; }

    // The program-wide lists.
    std::vector<sending::ProviderRecord>& Providers() { return providers_; }
    std::vector<sending::DirectoryEntry>& PhoneDirectory() { return directory_; }
    sending::MessageQueueModel& Queue() { return queue_; }
    sending::Outbox& outbox() { return outbox_; }

    int16_t MaxDialAttempts() const { return maxDialAttempts_; }
    int16_t ResponseTimeout() const { return responseTimeout_; }
    void SetMaxDialAttempts(int16_t attempts) { maxDialAttempts_ = attempts; }
    void SetResponseTimeout(int16_t seconds) { responseTimeout_ = seconds; }
    const sending::MailFolders& mailFolders() const { return mailFolders_; }

    // Writes the centres file from Providers().
    Result<void> SaveCentres();

    // What a change of the document has for the user: status lines in the
    // order they are shown, then the text of one information box (empty
    // when there is nothing to tell).
    struct Notes {
        std::vector<std::string> statuses;
        // The text of the information box the user is shown; empty when
        // there is nothing to tell.
        std::string information;
        // Messages taken for sending that were dropped: the send cycle
        // counts them as not sent.
        int32_t dropped = 0;
    };

    // Deletes the centre at index (a valid one). Messages taken for sending
    // find their centres again; those whose centre is gone are recorded and
    // dropped. The deleted centre is no longer any directory entry's own
    // centre nor the default (no centre is the default then, until the user
    // chooses one), and the user hears which were. The caller saves the
    // centres file.
    Notes DeleteCentre(size_t index);
    // The centre named from is now named to: the directory entries whose own
    // centre it was, the default centre setting and the queued messages follow.
    Notes RenameCentre(const std::string& from, const std::string& to);
    // The modem list changed: newPositions gives, for each modem that was in
    // it, its new position (-1 when removed). The centres follow their
    // modems; those whose modem was removed have none, and the user is told.
    Notes ModemsMoved(const std::vector<int>& newPositions);
    // The program closes: every message left in the queues is recorded as
    // dropped, and the queues are emptied.
    Notes DropQueuedMessages();

private:
    void ForgetCentre(const std::string& deleted, Notes& notes);

    DocumentEnv env_;
    std::vector<sending::ProviderRecord> providers_;
    std::vector<sending::DirectoryEntry> directory_;
    sending::Outbox outbox_;
    sending::MessageQueueModel queue_;
    int16_t maxDialAttempts_ = 0;
    int16_t responseTimeout_ = 0;
    sending::MailFolders mailFolders_;
};

}  // namespace sendora::data
