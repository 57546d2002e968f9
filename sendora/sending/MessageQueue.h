// The message queue: messages the user has queued and not yet handed to a
// send cycle, the list of them the main window shows, and the send queue
// that a send cycle consumes.
//
// The window mirrors its fields in MessageFields, shows Lines() in its
// queue list, and after each operation shows Notes() in their order.
#pragma once

#include "Outbox.h"
#include "QueuedMessage.h"
#include "RecordFiles.h"
#include "Settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

// The main window's message fields.
struct MessageFields {
    std::string message;  // message text as typed
    std::string centre;   // the selected service centre's name
    std::string countryCode;
    std::string areaCode;
    std::string number;
};

enum class MessageField { Message, CountryCode, AreaCode, Number };

// What an operation of the queue has for the user, in the order the user is
// to see it; the window shows them.
struct QueueNote {
    enum class Kind {
        // A message box titled "Sendora" with the information icon and OK.
        Information,
        // The control that gets the focus.
        Focus,
        // The status box.
        Status,
        // The send timer is armed; the send cycle starts at its first tick.
        ArmSending,
    };
    Kind kind = Kind::Status;
    std::string text;
    MessageField field = MessageField::Message;

    bool operator==(const QueueNote&) const = default;
};

// The code sent in place of a Windows-1252 character code: TAP centres take
// printable 7-bit characters, plus 1 and 3 for the pound and yen signs.
int16_t SubstituteCharacter(int16_t asciiCode);
// Replaces every character of text (UTF-8) by its substitute; a character
// outside Windows-1252 counts as '?'. The text keeps its count of characters.
void SubstituteCharacters(std::string& text);

// Every line break of text (UTF-8: CR LF, CR, LF, or a Unicode line or
// paragraph separator) becomes one blank, for every kind of centre.
void LineBreaksToBlanks(std::string& text);

// Country code, area code and number hold digits and "+" only.
bool IsDialText(std::string_view text);

// The outcome of a message that could not be queued: "Aborted - " and why.
std::string NotQueuedOutcome(std::string_view reason);

// Asked before the main window closes with messages in the queue.
inline constexpr const char* kCloseQuestion =
    "There are still SMS Messages waiting in the Queue.\r\n\r\n"
    "If you exit now your messages will be lost.\r\n\r\n"
    "Do you still wish to exit?";

// The refusal of a text longer than the selected centre takes.
inline constexpr const char* kTooManyCharacters = "Too many characters for the selected SMSC";

// True when the centre's name begins with "orange" or "vodafone" in any case:
// such centres get the text as typed.
bool IsOperatorCentreName(std::string_view name);

// The centre a message to a directory entry goes through: the entry's own
// centre when one of that name exists, else the default centre (named by
// defaultName) when one of that name exists. A nameless centre is never
// one. Otherwise no message goes to the entry, and the failure says why.
Result<int32_t> ChooseMessageCentre(const std::vector<ProviderRecord>& providers, const DirectoryEntry& entry,
                                    std::string_view defaultName);

class MessageQueueModel {
public:
    MessageQueueModel(const std::vector<ProviderRecord>& providers, const std::vector<DirectoryEntry>& directory,
                      const SettingsStore& settings, Outbox& outbox)
        : providers_(providers), directory_(directory), settings_(settings), outbox_(outbox) {}

    enum class QueueResult { Queued, Refused, CentreNotFound };

    // Queue Current Message: checks the fields in order (text, centre,
    // country code, area code, number), stopping at the first empty one with
    // its message and focus; then queues the message and empties the text.
    QueueResult QueueCurrentMessage(MessageFields& fields);

    // Queues the current text for the directory entry name and arms sending;
    // the centre is the entry's own, else the default (ChooseMessageCentre).
    // Nobody watches this (a command line, a later start): a message that
    // cannot be queued shows no box; its reason goes to the status box and
    // into an outcome file, and comes back here. Nothing when it was queued.
    std::optional<std::string> QueueMessage(std::string_view name, MessageFields& fields);
    // Queues the current text for the directory entry name (a group member),
    // through the centre ChooseMessageCentre gives. Does not arm sending.
    // As for QueueMessage, a member that cannot be queued shows no box (the
    // group window tells of all of them at once): its reason goes to the
    // status box and into an outcome file, and comes back here.
    std::optional<std::string> QueueForGroupMember(std::string_view name, MessageFields& fields);

    // Takes line back into the fields and out of the queue. Nothing happens
    // without a selected line.
    bool Edit(std::optional<size_t> line, MessageFields& fields);
    bool Remove(std::optional<size_t> line);
    // Empties the queue; the message counter keeps counting.
    void Clear();
    // Send All Messages: arms sending, first queuing the current message
    // when nothing is pending, or when the fields hold a message taken back
    // by Edit (the send cycle shows each message it sends in the fields, so
    // one left there would be lost). When that message cannot be queued,
    // the user is told why, it stays in the fields and sending is not armed.
    void SendAll(MessageFields& fields);
    // What the main window asks before it closes while messages are
    // pending (Yes closes); nothing when none is.
    std::optional<std::string> CloseQuestion() const;

    struct ContextMenuState {
        bool edit = false, remove = false, separator = false, clear = false;
    };
    ContextMenuState ContextMenu(bool lineSelected) const;

    // Moves every pending message into the send queue, looking each centre up
    // by name. A message whose centre is no longer known is recorded as
    // "SMSC Details not Found" and the others go on. The send queue is then
    // ordered by centre, keeping queue order within a centre. True when the
    // send queue holds a message.
    bool TakePendingForSending();

    // The centre named from is now named to: the queued messages for it
    // (pending or taken for sending) keep it under its new name.
    void CentreRenamed(std::string_view from, const std::string& to);

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<QueuedMessage>& Pending() const { return pending_; }
    std::vector<QueuedMessage>& SendQueue() { return sendQueue_; }
    int32_t Counter() const { return counter_; }

    // What the last operation has for the user, in order; each operation
    // starts with none.
    const std::vector<QueueNote>& Notes() const { return notes_; }

    // The last outcome file write, for the caller to inspect.
    const Result<std::filesystem::path>& LastOutcome() const { return lastOutcome_; }

    // View, Message Queue: flips the panel and stores the choice.
    // Gives whether the queue is now shown.
    static bool ToggleQueueView(bool shownNow, SettingsStore& settings);
    static constexpr int kQueuePanelTwips = 1160;

private:
    QueueResult QueueFields(MessageFields& fields);
    // Queues the current text for the directory entry name, through the
    // centre ChooseMessageCentre gives, without a box; a message that cannot
    // be queued has its outcome written. Nothing when queued, else the outcome.
    std::optional<std::string> QueueUnattended(std::string_view name, MessageFields& fields);
    void SelectCentre(std::string_view name, MessageFields& fields) const;
    // The entry's centre into the fields, or the refusal when it has none.
    bool SelectEntryCentre(const DirectoryEntry& entry, MessageFields& fields);
    // Shows why the fields cannot be queued (a box, or the status box while
    // nobody watches) and remembers it.
    QueueResult Refuse(const std::string& text, MessageField focus);
    void FillRecipient(int32_t entry, MessageFields& fields) const;
    void NameNotFound(std::string_view name, const MessageFields& fields);
    void RecordOutcome(std::string_view status, const QueuedMessage& message);
    void RemoveLine(size_t line);
    void ShowCount();
    void Status(std::string text) { notes_.push_back({QueueNote::Kind::Status, std::move(text)}); }

    const std::vector<ProviderRecord>& providers_;
    const std::vector<DirectoryEntry>& directory_;
    const SettingsStore& settings_;
    Outbox& outbox_;

    std::vector<QueuedMessage> pending_;
    std::vector<std::string> lines_;
    std::vector<QueuedMessage> sendQueue_;
    int32_t counter_ = 0;
    bool unattended_ = false;
    // The message box holds a message taken back by Edit that has not been
    // queued again.
    bool editedInFields_ = false;
    std::string refusal_;
    std::vector<QueueNote> notes_;
    Result<std::filesystem::path> lastOutcome_{std::filesystem::path()};
};

}  // namespace sendora::sending
