/*
 * Checks message fields and turns them into queued messages, each kept in pending_ with a shown
 * line at the same index in lines_, so every add and removal touches both. Typed messages arrive
 * through QueueCurrentMessage or SendAll, and messages for a directory name through QueueMessage
 * or QueueForGroupMember. TakePendingForSending then moves everything pending into sendQueue_,
 * grouped by centre. When attended, refusals leave notes for the window; when unattended, they
 * only set the status. Messages that never reach the queue get their outcome recorded here.
 */
#include "MessageQueue.h"

#include "Cp1252.h"
#include "sendora/platform/AsciiCase.h"

#include <algorithm>
#include <iterator>

namespace sendora::sending {

namespace {

using sendora::LowerAscii;

std::string CountText(size_t n) {
    if (n == 1) return "1 Message in Queue";
    return std::to_string(n) + " Messages in Queue";
}

}  // namespace

// Input from SubstituteCharacters is a Windows-1252 byte from 0 to 255, and every result is from 0
// to 127.
int16_t SubstituteCharacter(int16_t c) {
    switch (c) {
        case 91:
        case 123:
            return 40;  // [ {  ->  (
        case 92:
        case 124:
            return 47;  // \ |  ->  /
        case 93:
        case 125:
            return 41;  // ] }  ->  )
        case 94:
        case 96:
            return 39;  // ^ `  ->  '
        case 95:
        case 127:
            return 45;  // _ DEL -> -
        // This is checked before the top bit is stripped: 163 would otherwise become 35, a '#'.
        case 163:
            return 1;  // pound sign in the GSM default alphabet
        case 165:
            return 3;  // yen sign
        default:
            break;
    }
    if (c >= 0 && c <= 31) return 32;
    // Other codes lose their top bit; what that leaves goes through the
    // table again, so an accented capital such as 219 cannot come out as a
    // bracket and 255 cannot come out as DEL.
    const int16_t low = static_cast<int16_t>(c & 127);
    // 219 leaves 91 and goes round once more to 40; 255 leaves 127 and becomes 45.
    return low == c ? c : SubstituteCharacter(low);
}

// CR LF counts as one break, and a lone CR or LF as one each: "a\r\n\nb" becomes "a  b" with two
// blanks.
void LineBreaksToBlanks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += ' ';
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            // The line and paragraph separators of Unicode.
            i += 2;
            out += ' ';
        } else {
            out += c;
        }
    }
    text = std::move(out);
}

void SubstituteCharacters(std::string& text) {
    std::string out;
    // Each code point becomes one byte of at most 127, so the text stays ASCII with one byte per
    // character. A character outside Windows-1252 arrives here as '?' and stays '?'.
    for (char32_t cp : DecodeUtf8(text)) out.push_back(static_cast<char>(SubstituteCharacter(UnicodeToCp1252(cp))));
    text = std::move(out);
}

bool IsDialText(std::string_view text) {
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '+') return false;
    return true;
}

std::string NotQueuedOutcome(std::string_view reason) { return "Aborted - " + std::string(reason); }

// The name passes through LowerAscii before the prefix test. QueueFields and Edit use the answer
// to leave the text of these centres unsubstituted.
bool IsOperatorCentreName(std::string_view name) {
    const std::string lower = LowerAscii(name);
    return lower.starts_with("orange") || lower.starts_with("vodafone");
}

// Tries the entry's own centre first, then defaultName. It fails only when neither is found: with
// "Please Set Up Your SMSC" when no provider has a name (an empty list included), and otherwise
// with a text naming the missing centres.
Result<int32_t> ChooseMessageCentre(const std::vector<ProviderRecord>& providers, const DirectoryEntry& entry,
                                    std::string_view defaultName) {
    if (const int32_t own = FindServiceCentre(providers, entry.service); own >= 0) return own;
    if (const int32_t byDefault = FindServiceCentre(providers, defaultName); byDefault >= 0) return byDefault;
    // No other centre stands in: the user chose none of them for this entry.
    const bool anyNamed =
        std::any_of(providers.begin(), providers.end(), [](const ProviderRecord& p) { return !p.name.empty(); });
    if (!anyNamed) return Fail("Please Set Up Your SMSC");
    std::string why = entry.service.empty()
                          ? "No Service Centre for " + entry.name + ": it has none of its own"
                          : "No Service Centre for " + entry.name + ": its own, " + entry.service + ", does not exist";
    why += defaultName.empty() ? " and no default Service Centre is set"
                               : ", nor does the default, " + std::string(defaultName);
    return Fail(why +
                " (choose one for the entry in the Telephone Directory, or make one the default with Settings, "
                "Service Centres, Edit)");
}

// editedInFields_ is cleared only when the message is queued, so a refused edit stays marked as
// edited.
MessageQueueModel::QueueResult MessageQueueModel::QueueCurrentMessage(MessageFields& f) {
    notes_.clear();
    const QueueResult result = QueueFields(f);
    if (result == QueueResult::Queued) editedInFields_ = false;
    return result;
}

MessageQueueModel::QueueResult MessageQueueModel::QueueFields(MessageFields& f) {
    struct Check {
        const std::string& value;
        const char* text;
        MessageField focus;
    };
    const Check checks[] = {
        {f.message, "Please Enter Some Text For Your Message", MessageField::Message},
        {f.centre, "Please Set Up Your SMSC", MessageField::Message},
        {f.countryCode, "Please Enter A Country Code", MessageField::CountryCode},
        {f.areaCode, "Please Enter An Area Code", MessageField::AreaCode},
        {f.number, "Please Enter A Telephone Number", MessageField::Number},
    };
    // Only the first empty field, in this order, is reported; an empty centre puts the focus on
    // the message box. From index 2 on come the three dial fields, which must also be dial text.
    for (const Check& c : checks)
        if (c.value.empty()) return Refuse(c.text, c.focus);
    // The boxes take digits and "+" only, however the text came in; what
    // got past them (an old directory entry, another program) goes no further.
    for (size_t i = 2; i < std::size(checks); ++i)
        if (!IsDialText(checks[i].value)) return Refuse(checks[i].text, checks[i].focus);

    QueuedMessage m;
    m.countryCode = f.countryCode;
    m.areaCode = f.areaCode;
    m.number = f.number;
    m.text = f.message;
    // The stored text has its line breaks made blanks and, except for operator centres, its
    // characters substituted. The shown line below keeps f.message as typed, and Edit relies on
    // that.
    LineBreaksToBlanks(m.text);
    if (!IsOperatorCentreName(f.centre)) SubstituteCharacters(m.text);
    m.centreName = f.centre;

    const int32_t centre = FindServiceCentre(providers_, m.centreName);
    // An unknown centre is recorded as an outcome at once and never queued; refusal_ is set, but
    // no notes are left.
    if (centre < 0) {
        Status("SMSC Details not Found  ");
        m.centreIndex = -1;
        RecordOutcome(outcome::CentreNotFound, m);
        refusal_ = outcome::CentreNotFound;
        return QueueResult::CentreNotFound;
    }
    // The message box stops at the centre's length; a longer text would go
    // out as one block all the same.
    const std::optional<int32_t> maxChars =
        ParseWholeNumber(providers_[static_cast<size_t>(centre)].maxChars, 0, 32767);
    // When ParseWholeNumber gives no value, there is no limit. The count is of characters as
    // typed, so "héllo" counts 5 against a limit of 5.
    if (maxChars && Utf8Length(f.message) > static_cast<size_t>(*maxChars))
        return Refuse(kTooManyCharacters, MessageField::Message);

    lines_.push_back(m.centreName + " " + m.countryCode + " " + m.areaCode + " " + m.number + " " + f.message);
    Status(CountText(pending_.size() + 1));
    m.messageNumber = ++counter_;
    pending_.push_back(std::move(m));
    // Only a queued message empties the message box; every refusal leaves the fields as they were.
    f.message.clear();
    return QueueResult::Queued;
}

// refusal_ keeps the text for QueueUnattended's outcome. When unattended, only the status shows
// it; otherwise the window gets an information note and then the field to focus, in that order.
MessageQueueModel::QueueResult MessageQueueModel::Refuse(const std::string& text, MessageField focus) {
    refusal_ = text;
    if (unattended_) {
        Status(text);
    } else {
        notes_.push_back({QueueNote::Kind::Information, text});
        notes_.push_back({QueueNote::Kind::Focus, {}, focus});
    }
    return QueueResult::Refused;
}

void MessageQueueModel::SelectCentre(std::string_view name, MessageFields& f) const {
    // An empty name selects nothing: a nameless centre is no centre to send through.
    if (name.empty()) return;
    // f.centre changes only when some provider bears the name; otherwise it keeps what it held.
    for (const ProviderRecord& p : providers_)
        if (p.name == name) f.centre = p.name;
}

bool MessageQueueModel::SelectEntryCentre(const DirectoryEntry& entry, MessageFields& f) {
    const Result<int32_t> centre = ChooseMessageCentre(providers_, entry, ReadDefaultCentreName(settings_));
    if (centre) {
        f.centre = providers_[static_cast<size_t>(*centre)].name;
        return true;
    }
    Refuse(centre.error(), MessageField::Message);
    return false;
}

// entry must be a valid index into directory_, since no bound is checked.
void MessageQueueModel::FillRecipient(int32_t entry, MessageFields& f) const {
    const DirectoryEntry& e = directory_[static_cast<size_t>(entry)];
    f.countryCode = e.countryCode;
    f.areaCode = e.areaCode;
    f.number = e.number;
}

void MessageQueueModel::RecordOutcome(std::string_view status, const QueuedMessage& message) {
    // A failed save shows its reason on the status line, replacing the status set just before.
    lastOutcome_ = outbox_.SaveToOutbox(status, message, providers_);
    if (!lastOutcome_.ok()) Status(lastOutcome_.error());
}

void MessageQueueModel::NameNotFound(std::string_view name, const MessageFields& f) {
    QueuedMessage m;
    m.text = f.message;
    m.centreIndex = -1;
    Status("Name Not in Telephone Directory  ");
    RecordOutcome(outcome::NameNotInDirectory(name), m);
}

std::optional<std::string> MessageQueueModel::QueueMessage(std::string_view name, MessageFields& f) {
    const std::optional<std::string> failed = QueueUnattended(name, f);
    if (!failed) {
        // QueueUnattended cleared the notes first and left none on success, so the window receives
        // ArmSending alone.
        notes_.push_back({QueueNote::Kind::ArmSending, {}});
        Status("Waiting to Send  ");
    }
    return failed;
}

// unattended_ is set only around the centre choice and the queueing, so Refuse writes to the
// status rather than to notes in those steps.
std::optional<std::string> MessageQueueModel::QueueUnattended(std::string_view name, MessageFields& f) {
    notes_.clear();
    const int32_t i = FindDirectoryName(directory_, name);
    if (i < 0) {
        NameNotFound(name, f);
        return outcome::NameNotInDirectory(name);
    }
    const DirectoryEntry& e = directory_[static_cast<size_t>(i)];
    FillRecipient(i, f);
    unattended_ = true;
    // Only the entry's own centre or the default one, whatever the window
    // shows at the moment the words arrive.
    const bool centre = SelectEntryCentre(e, f);
    const QueueResult result = centre ? QueueFields(f) : QueueResult::Refused;
    unattended_ = false;
    if (result == QueueResult::Queued) return std::nullopt;
    // Example: an entry with no centre and no default set gives "Aborted - No Service Centre for
    // ..." both as the recorded outcome and as the returned text.
    if (result == QueueResult::Refused) {
        // Not queued, so no send cycle will record it: its outcome is written here.
        QueuedMessage m;
        m.text = f.message;
        m.countryCode = f.countryCode;
        m.areaCode = f.areaCode;
        m.number = f.number;
        if (centre) m.centreName = f.centre;
        m.centreIndex = FindServiceCentre(providers_, m.centreName);
        RecordOutcome(NotQueuedOutcome(refusal_), m);
        return NotQueuedOutcome(refusal_);
    }
    // QueueFields already recorded CentreNotFound, so only its text is returned here.
    return std::string(outcome::CentreNotFound);
}

// Unlike QueueMessage, this arms no sending and sets no "Waiting to Send" status.
std::optional<std::string> MessageQueueModel::QueueForGroupMember(std::string_view name, MessageFields& f) {
    // One box for the whole group tells which members were left out.
    return QueueUnattended(name, f);
}

void MessageQueueModel::ShowCount() { Status(lines_.empty() ? std::string() : CountText(lines_.size())); }

void MessageQueueModel::CentreRenamed(std::string_view from, const std::string& to) {
    // Example: renaming "Orange" to "Orange UK" turns the line "Orange 44 ..." into "Orange UK 44
    // ...". A line that does not start with the old name and a blank keeps its text.
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].centreName != from) continue;
        pending_[i].centreName = to;
        // The shown line begins with the centre's name.
        if (i < lines_.size() && lines_[i].starts_with(std::string(from) + " "))
            lines_[i] = to + lines_[i].substr(from.size());
    }
    for (QueuedMessage& m : sendQueue_)
        if (m.centreName == from) m.centreName = to;
}

// line must be below both sizes; erasing the same index in both keeps pending_ and lines_
// parallel.
void MessageQueueModel::RemoveLine(size_t line) {
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(line));
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
}

bool MessageQueueModel::Edit(std::optional<size_t> line, MessageFields& f) {
    notes_.clear();
    if (!line || *line >= lines_.size()) return false;
    const QueuedMessage& m = pending_[*line];
    const std::string& text = lines_[*line];
    // The line begins with the centre name, so this tests that centre. For operator centres,
    // m.text was never substituted and is the text as typed.
    if (IsOperatorCentreName(text)) {
        f.message = m.text;
    } else {
        // The line ends with the text as typed; substitution keeps the
        // count of characters, so the record's length finds its start.
        const std::u32string chars = DecodeUtf8(text);
        // Example: the line "Centre 44 20 123 héllo" and the stored "hillo" (é, 233, loses its top
        // bit to 105, 'i') give n = 5, so the last five characters, "héllo", come back.
        const size_t n = std::min(chars.size(), Utf8Length(m.text));
        f.message = EncodeUtf8(std::u32string_view(chars).substr(chars.size() - n));
    }
    f.countryCode = m.countryCode;
    f.areaCode = m.areaCode;
    f.number = m.number;
    if (!providers_.empty()) SelectCentre(m.centreName, f);
    RemoveLine(*line);
    ShowCount();
    // This makes SendAll queue the fields again before it arms sending.
    editedInFields_ = true;
    return true;
}

bool MessageQueueModel::Remove(std::optional<size_t> line) {
    notes_.clear();
    if (!line || *line >= lines_.size()) return false;
    RemoveLine(*line);
    ShowCount();
    return true;
}

// Messages already in sendQueue_ are kept.
void MessageQueueModel::Clear() {
    notes_.clear();
    pending_.clear();
    lines_.clear();
    Status("");
}

void MessageQueueModel::SendAll(MessageFields& f) {
    notes_.clear();
    // When the fields hold an edited message, or nothing is pending, the fields are queued first.
    // A refused edited message stops here before sending is armed; with nothing pending, a refusal
    // just leaves nothing to send.
    const bool edited = editedInFields_ && !f.message.empty();
    if (pending_.empty() || edited) {
        if (QueueFields(f) == QueueResult::Queued)
            editedInFields_ = false;
        else if (edited)
            return;
    }
    if (!pending_.empty()) {
        notes_.push_back({QueueNote::Kind::ArmSending, {}});
        Status("Waiting to Send  ");
    }
}

std::optional<std::string> MessageQueueModel::CloseQuestion() const {
    // Messages already taken for sending count too: closing loses them as well.
    if (pending_.empty() && sendQueue_.empty()) return std::nullopt;
    return std::string(kCloseQuestion);
}

MessageQueueModel::ContextMenuState MessageQueueModel::ContextMenu(bool lineSelected) const {
    ContextMenuState s;
    if (!lines_.empty()) {
        // Edit, Remove and the separator need a selected line; Clear needs only a non-empty queue.
        s.edit = s.remove = s.separator = lineSelected;
        s.clear = true;
    }
    return s;
}

bool MessageQueueModel::TakePendingForSending() {
    notes_.clear();
    std::vector<QueuedMessage> taken = std::move(pending_);
    // The moved-from vector is valid but unspecified; clear makes it empty.
    pending_.clear();
    lines_.clear();
    for (QueuedMessage& m : taken) {
        m.centreIndex = FindServiceCentre(providers_, m.centreName);
        // A message whose centre is no longer found is recorded as such and dropped.
        if (m.centreIndex < 0) {
            Status("Unknown SMSC  ");
            RecordOutcome(outcome::CentreNotFound, m);
            continue;
        }
        sendQueue_.push_back(std::move(m));
    }
    // Appends to whatever sendQueue_ already holds. The stable sort groups messages by centre and
    // keeps the queue order within each centre, so messages for one centre follow each other.
    std::stable_sort(sendQueue_.begin(), sendQueue_.end(),
                     [](const QueuedMessage& a, const QueuedMessage& b) { return a.centreIndex < b.centreIndex; });
    return !sendQueue_.empty();
}

bool MessageQueueModel::ToggleQueueView(bool shownNow, SettingsStore& settings) {
    WriteQueueView(settings, !shownNow);
    return !shownNow;
}

}  // namespace sendora::sending
