/*
 * Runs the group window's logic: the list of group names, one member file per group in the data
 * folder, the directory names that members are chosen from, and a message sent to every member.
 * GroupBookUser is the window side, and every question, message, focus change and queued message
 * goes through it. Load must run first. ChooseGroup loads a group's members and is guarded by
 * changed_, which member edits set and a successful SaveMembers clears, so unsaved edits are
 * dropped only after the user agrees. Edits to the group list write the file before the in-memory
 * list changes. Failures are collected in statuses_ rather than shown as they happen.
 */
#include "GroupBook.h"

#include "DirectoryBook.h"
#include "sendora/platform/AsciiCase.h"
#include "sendora/platform/DesktopTrash.h"
#include "sendora/sending/Cp1252.h"
#include "sendora/sending/FileIO.h"

#include <stdexcept>
#include <system_error>

using namespace sendora::sending;

namespace fs = std::filesystem;

namespace sendora::data {

namespace {

using Icon = GroupBookUser::Icon;

// Counts as control: the C0 characters, DEL, and the C1 range 0x80 to 0x9F.
bool IsControl(char32_t c) { return c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F); }

// A name as it may be shown in the status box: control characters as "?".
std::string Shown(std::string_view name) {
    // The replacement works on decoded characters, so a multi-byte character becomes one "?"
    // rather than several.
    std::u32string text = DecodeUtf8(name);
    for (char32_t& c : text)
        if (IsControl(c)) c = U'?';
    return EncodeUtf8(text);
}

// Both the ordinary space and the no-break space U+00A0 count as blanks.
bool IsBlank(char32_t c) { return c == U' ' || c == 0xA0; }

// True when name begins (front) or ends with a blank.
bool IsBlankAt(std::string_view name, bool front) {
    const std::u32string text = DecodeUtf8(name);
    // An empty name has no blank at either end.
    return !text.empty() && IsBlank(front ? text.front() : text.back());
}

// What Use tells: the messages were queued, and which members were left
// out, each with the outcome recorded for it.
std::string GroupQueuedText(size_t members, const std::vector<std::string>& leftOut) {
    // With 5 members and 2 left out, the text reads "...but 2 members were left out and get no
    // message (the Outbox holds the same reasons):". The two reasons follow on their own lines.
    // Only the first kLeftOutNamed reasons are listed, and any beyond that are counted as "and N
    // more".
    if (leftOut.empty()) return "Group messages have been queued ready to send";
    const bool one = leftOut.size() == 1;
    std::string text;
    if (leftOut.size() == members)
        text = one ? "No group message could be queued: the only member was left out"
                   : "No group message could be queued: every member was left out";
    else
        text = "Group messages have been queued ready to send, but " + std::to_string(leftOut.size()) +
               (one ? " member was left out and gets no message" : " members were left out and get no message");
    text += one ? " (the Outbox holds the same reason):\r\n" : " (the Outbox holds the same reasons):\r\n";
    for (size_t i = 0; i < leftOut.size() && i < kLeftOutNamed; ++i) text += "\r\n" + leftOut[i];
    if (leftOut.size() > kLeftOutNamed) text += "\r\nand " + std::to_string(leftOut.size() - kLeftOutNamed) + " more";
    return text;
}

// Non-empty parts are joined with "; ", and an empty part is ignored.
void Join(std::string& status, const std::string& more) {
    if (more.empty()) return;
    if (!status.empty()) status += "; ";
    status += more;
}

}  // namespace

// The checks run in order: empty, control characters, slashes, "." or "..", length in characters
// (not bytes), code page, then "group" in any ASCII case. GroupMemberFile joins the name to the
// data folder with ".dat", so these keep the member file a plain file inside that folder.
Result<void> CheckGroupName(std::string_view name) {
    if (name.empty()) return Fail("A group name cannot be empty");
    const std::u32string text = DecodeUtf8(name);
    for (char32_t c : text)
        if (IsControl(c)) return Fail("A group name cannot hold control characters such as line breaks");
    for (char32_t c : text)
        if (c == U'/' || c == U'\\') return Fail("A group name cannot hold \"/\" or \"\\\"");
    if (name == "." || name == "..") return Fail("A group name cannot be \".\" or \"..\"");
    if (text.size() > kMaxGroupNameChars)
        return Fail("A group name can have at most " + std::to_string(kMaxGroupNameChars) + " characters");
    if (Cp1252ToUtf8(Utf8ToCp1252(name)) != name)
        return Fail("A group name can only hold letters, digits and signs of the Western European character set");
    // Its member file would be the list of groups itself.
    if (LowerAscii(name) == "group") return Fail("\"group\" cannot be a group name: the list of groups has that name");
    return {};
}

// Only new names have these extra rules about blanks. Names read back from the file go through
// CheckGroupName alone, so a stored name with a leading blank still loads.
Result<void> CheckNewGroupName(std::string_view name) {
    if (IsBlanksOnly(name)) return Fail("A group name cannot be empty");
    if (!name.empty() && (IsBlankAt(name, true) || IsBlankAt(name, false)))
        return Fail("A group name cannot begin or end with a blank");
    return CheckGroupName(name);
}

fs::path GroupMemberFile(const DataPaths& paths, const std::string& group) {
    // This refuses, by throwing, to build a path from a name that fails the checks. The message
    // uses Shown so control characters appear as "?". Names in groups_ have all passed
    // CheckGroupName, either in AddGroup or in LoadGroupNames.
    if (!CheckGroupName(group).ok()) throw std::invalid_argument("not a group name: " + Shown(group));
    return paths.DataFolder() / (group + ".dat");
}

GroupBook::GroupBook(DataPaths paths, GroupBookUser& user, TrashFunction trash)
    : paths_(std::move(paths)), user_(user), trash_(std::move(trash)) {
    // Without a given trash function, member files go to the platform trash.
    if (!trash_) trash_ = [](const fs::path& p) { return sendora::platform::MoveToTrash(p); };
}

// ---- loading ------------------------------------------------------------------

void GroupBook::Load(std::vector<DirectoryEntry>& directory, int16_t maxMessageChars) {
    // The data folder is created before anything in it is read.
    CreatePrivateFolders(paths_.DataFolder());

    std::string status = ReloadPhoneDirectory(paths_, directory, " Loading Telephone Directory Names ");
    std::vector<std::string> names;
    names.reserve(directory.size());
    for (const DirectoryEntry& e : directory) names.push_back(e.name);
    directoryNames_.Assign(std::move(names));
    if (!directoryNames_.empty()) directoryNames_.Select(0);

    // A damaged directory still gives its whole entries: the groups load
    // all the same, so that adding a group cannot rewrite group.dat
    // without the groups it holds.
    LoadGroupNames(status);
    // All per-group and per-window state is reset, so a reloaded window starts with no group
    // chosen and nothing changed.
    members_.Clear();
    changed_ = false;
    updateEnabled_ = false;
    memberRemoveEnabled_ = false;
    showsDirectory_ = false;
    maxMessageChars_ = maxMessageChars;
    // The status is added only when something went wrong while loading.
    if (!status.empty()) statuses_.push_back(status);
}

void GroupBook::LoadGroupNames(std::string& status) {
    groups_.Clear();
    LoadedRecords<std::string> loaded = LoadNameFile(paths_.GroupNames(), "group file", paths_.limits);
    // The group file may be written later only if it was read without a problem, or LoadNameFile
    // reported a damaged copy. Otherwise SaveGroupNames refuses.
    groupFileWritable_ = !loaded.problem || !loaded.damagedCopy.empty();
    std::string problems = loaded.problem.value_or(std::string());
    for (const std::string& name : loaded.records) {
        // A name that fails the checks is skipped, and a repeated name is listed once. Both are
        // reported in one combined status.
        if (const Result<void> checked = CheckGroupName(name); !checked.ok()) {
            Join(problems, "the group name \"" + Shown(name) + "\" was skipped: " + checked.error());
        } else if (groups_.Contains(name)) {
            Join(problems, "the group name \"" + name + "\" was there twice; it is listed once");
        } else {
            groups_.Insert(name);
        }
    }
    if (!problems.empty()) Join(status, FailureStatus(" Loading Group Names ", problems));
}

// ---- groups -------------------------------------------------------------------

bool GroupBook::ChooseGroup(size_t row) {
    // A row outside the list is refused without changing anything.
    if (row >= groups_.size()) return false;
    if (changed_) {
        // The same group again keeps the changes; another one would drop them.
        if (groups_.Selected() == row) return true;
        // MayLeaveChanges clears changed_ when the user agrees to leave. If they choose to stay,
        // the old group remains selected.
        if (!MayLeaveChanges("Do you want to stay with this group so that you can make the changes permanent?"))
            return false;
    }
    groups_.Select(row);
    members_.Clear();
    changed_ = false;
    updateEnabled_ = false;
    const std::string group = CurrentGroup();
    LoadedRecords<std::string> loaded = LoadNameFile(GroupMemberFile(paths_, group), "member file", paths_.limits);
    members_.Assign(std::move(loaded.records), true);
    // The names that could be read are still shown, and the problem is added as a status.
    if (loaded.problem)
        statuses_.push_back(FailureStatus(" Loading " + group + " Group Member Names ", *loaded.problem));
    return true;
}

void GroupBook::GroupListOpening() {
    // A warning only: the changes stay until they are saved or the user
    // answers the question that leaving them asks.
    if (!changed_ || listWarned_) return;
    // listWarned_ makes this warning appear once per round of edits; AddMember and
    // RemoveSelectedMember reset it.
    user_.Message("You have made changes to the " + CurrentGroup() + " Group list but have not saved the changes yet",
                  Icon::Information);
    listWarned_ = true;
}

bool GroupBook::MayLeaveChanges(const std::string& stayQuestion) {
    if (!changed_) return true;
    // AskToStay returning true means the user chose to stay, so leaving is refused and changed_
    // stays set.
    if (user_.AskToStay(
            "You have not updated the changes you made to the " + CurrentGroup() + " Group List\r\n\r\n" + stayQuestion,
            Icon::Information))
        return false;
    changed_ = false;
    return true;
}

Result<void> GroupBook::SaveGroupNames(const std::vector<std::string>& names) {
    if (!groupFileWritable_)
        return Fail("The group file " + paths_.GroupNames().string() +
                    " could not be read when the window opened; it is left as it is");
    // The folder is created again in case it went missing since Load.
    CreatePrivateFolders(paths_.DataFolder());
    return SaveNameFile(paths_.GroupNames(), names, paths_.limits);
}

void GroupBook::AddGroup() {
    const std::optional<std::string> answer = user_.AskText("Add A New Group Name", "Enter the new Group Name");
    // Cancelling or entering nothing ends silently, without a message.
    if (!answer || answer->empty()) return;
    const std::string& name = *answer;
    if (const Result<void> checked = CheckNewGroupName(name); !checked.ok()) {
        user_.Message(checked.error() + ". Please choose another name.", Icon::Information);
        return;
    }
    if (groups_.Contains(name)) {
        user_.Message("There is already a Group named " + name + ". Please choose another name.", Icon::Information);
        return;
    }
    // The file first: a group that could not be stored is not listed.
    NameList after = groups_;
    // A copy of the list is changed and saved, and groups_ changes only after the save succeeded.
    after.Insert(name);
    if (const Result<void> saved = SaveGroupNames(after.Names()); !saved.ok()) {
        statuses_.push_back(FailureStatus(" Adding Group Name ", saved.error()));
        return;
    }
    // Insert returns the new row, and ChooseGroup loads that group's members. If the current group
    // has unsaved edits and the user chooses to stay, the new group is listed but not selected.
    ChooseGroup(groups_.Insert(name));
}

void GroupBook::RemoveGroup() {
    // One group is the least allowed. This is checked before the selection, so removing the last
    // group is refused even with nothing selected.
    if (groups_.size() == 1) {
        user_.Message("You must leave at least one Group Name in the directory", Icon::Critical);
        return;
    }
    // With no group chosen there is nothing to ask about.
    if (!groups_.Selected()) return;
    if (!user_.AskYesNo("Are you sure you want to remove " + CurrentGroup() + " group?", Icon::Critical)) return;
    // The row and name are taken before the list changes, because CurrentGroup would then refer to
    // another group.
    const size_t row = *groups_.Selected();
    const std::string group = CurrentGroup();
    NameList after = groups_;
    after.RemoveAt(row);
    if (const Result<void> saved = SaveGroupNames(after.Names()); !saved.ok()) {
        statuses_.push_back(FailureStatus(" Deleting Group Name ", saved.error()));
        return;
    }
    groups_.RemoveAt(row);
    // The member file goes to the desktop's trash, as messages and folders
    // do, so that a group removed by mistake can be put back. One that
    // cannot go there stays where it is.
    const fs::path members = GroupMemberFile(paths_, group);
    std::error_code ec;
    // A member file that does not exist, as for a group never saved, is simply skipped.
    // symlink_status does not follow a link, so a link itself is trashed.
    if (fs::symlink_status(members, ec).type() != fs::file_type::not_found) {
        if (const Result<fs::path> trashed = trash_(members); !trashed.ok())
            statuses_.push_back(FailureStatus(" Deleting Group Name ", trashed.error()));
    }
    // The removed group's unsaved changes go with it.
    changed_ = false;
    if (!groups_.empty()) {
        // changed_ was cleared just above, so choosing the first group asks no question and loads
        // its members directly.
        ChooseGroup(0);
    } else {
        members_.Clear();
        updateEnabled_ = false;
    }
}

// ---- members ------------------------------------------------------------------

void GroupBook::AddMember(const std::string& name) {
    // Without a chosen group there is no member list to add to.
    if (!groups_.Selected()) return;
    if (members_.Contains(name)) {
        user_.Message("This name is already in the Group list and can not be added again", Icon::Information);
        return;
    }
    // A name missing from the directory names is ignored without a message.
    if (!directoryNames_.Contains(name)) return;
    members_.Insert(name);
    // The edit marks the list changed, re-arms the one-time warning and enables Update.
    changed_ = true;
    listWarned_ = false;
    updateEnabled_ = true;
}

bool GroupBook::MemberMenuOpening() {
    // An empty list disables Remove and a selection enables it. With members but no selection, the
    // previous state is kept.
    if (members_.empty())
        memberRemoveEnabled_ = false;
    else if (members_.Selected())
        memberRemoveEnabled_ = true;
    return memberRemoveEnabled_;
}

void GroupBook::RemoveSelectedMember() {
    if (!members_.Selected()) return;
    members_.RemoveAt(*members_.Selected());
    // Also for the last member: an empty list is saved like any other.
    changed_ = true;
    listWarned_ = false;
    updateEnabled_ = true;
}

void GroupBook::SaveMembers() {
    if (!groups_.Selected()) return;
    const std::string group = CurrentGroup();
    // If the save fails, changed_ stays set, so leaving the group or closing the window still asks
    // first.
    if (const Result<void> saved = SaveNameFile(GroupMemberFile(paths_, group), members_.Names(), paths_.limits);
        !saved.ok()) {
        statuses_.push_back(FailureStatus(" Saving " + group + " Group List ", saved.error()));
        return;
    }
    changed_ = false;
    updateEnabled_ = false;
}

// ---- message and Use ------------------------------------------------------------

std::optional<std::string> GroupBook::SetMessage(const std::string& text) {
    message_ = text;
    // A limit of zero or less means the text is kept whole.
    if (maxMessageChars_ <= 0) return std::nullopt;
    std::u32string chars = DecodeUtf8(text);
    // Length is counted in characters, not bytes. For example, with a limit of 160, a
    // 165-character text is cut to its first 160 characters and returned, so the window can show
    // the trimmed text.
    if (chars.size() <= static_cast<size_t>(maxMessageChars_)) return std::nullopt;
    chars.resize(static_cast<size_t>(maxMessageChars_));
    message_ = EncodeUtf8(chars);
    return message_;
}

std::string GroupBook::TotalText() const {
    // For example, a limit of 160 gives "/160".
    std::string text = "/";
    text += std::to_string(maxMessageChars_);
    return text;
}

// These are the same three conditions Use checks before it sends anything.
bool GroupBook::UseEnabled() const { return groups_.Selected() && !message_.empty() && !members_.empty(); }

bool GroupBook::Use() {
    if (!groups_.Selected()) {
        user_.Message("Please select a Group to send your message to", Icon::Information);
        user_.Focus(GroupBookUser::Field::GroupList);
        return false;
    }
    if (message_.empty()) {
        user_.Message("Please enter some text for your group message", Icon::Information);
        user_.Focus(GroupBookUser::Field::Message);
        return false;
    }
    if (members_.empty()) {
        user_.Message("There are no names in this Group List", Icon::Information);
        return false;
    }
    std::vector<std::string> leftOut;
    // Members are queued in list order. A member left out is recorded with the reason
    // QueueGroupMessage gives.
    for (const std::string& member : members_.Names())
        if (const std::optional<std::string> failed = user_.QueueGroupMessage(message_, member))
            leftOut.push_back(member + ": " + *failed);
    // The close timer starts even when every member was left out.
    StartCloseTimer();
    user_.Message(GroupQueuedText(members_.size(), leftOut), Icon::Information);
    return true;
}

// ---- closing --------------------------------------------------------------------

bool GroupBook::MayClose() {
    return MayLeaveChanges("Do you want to keep this window open so that you can make the changes permanent?");
}

void GroupBook::StartCloseTimer() {
    timerRunning_ = true;
    // Restarting the timer resets the count, so a second Use waits the full time again.
    ticks_ = 0;
}

bool GroupBook::CloseTimerTick() {
    if (!timerRunning_) return false;
    // The timer gives true once, on tick kCloseTimerTicks plus one, and then stops until
    // StartCloseTimer runs again.
    if (++ticks_ <= kCloseTimerTicks) return false;
    timerRunning_ = false;
    return true;
}

}  // namespace sendora::data
