// The groups: named lists of telephone-directory names, kept in
// Data/group.dat (the group names) and one member file per group
// (Data/<group name>.dat), and the rules of the window that edits them and
// queues one text for every member of a group.
#pragma once

#include "NameList.h"
#include "sendora/sending/RecordFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sendora::data {

inline constexpr size_t kMaxGroupNameChars = 64;
// The close timer closes the window once it has ticked more than this often.
inline constexpr int kCloseTimerTicks = 20;
// Use names at most this many members that were left out, then how many more.
inline constexpr size_t kLeftOutNamed = 20;

// Whether name can be a group name; refused with the reason as a sentence
// for the user. A group name becomes the name of its member
// file, so it must be one plain file-name component (no "/" or "\", not
// "." or "..", no control characters, at most 64 characters), must not be
// the name of the group file itself, and must survive the group file's
// character set unchanged.
Result<void> CheckGroupName(std::string_view name);

// As CheckGroupName, for a name the user gives a new group: also a name
// of blanks only, or one that begins or ends with a blank, is refused (a
// stored group keeps the name it has).
Result<void> CheckNewGroupName(std::string_view name);

// The member file of a group whose name CheckGroupName accepts; throws
// std::invalid_argument for any other name, so no other name becomes a path.
std::filesystem::path GroupMemberFile(const sending::DataPaths& paths, const std::string& group);

// What the group rules ask of their window.
class GroupBookUser {
public:
    enum class Icon { None, Information, Critical };
    enum class Field { GroupList, Message };

    virtual ~GroupBookUser() = default;
    // Message boxes titled "Sendora".
    virtual void Message(const std::string& text, Icon icon) = 0;
    virtual bool AskYesNo(const std::string& text, Icon icon) = 0;
    // A Yes/No question whose Yes keeps things as they are: dismissing it answers Yes.
    virtual bool AskToStay(const std::string& text, Icon icon) { return AskYesNo(text, icon); }
    // The input box; nothing when cancelled.
    virtual std::optional<std::string> AskText(const std::string& title, const std::string& prompt) = 0;
    virtual void Focus(Field field) = 0;
    // Queues text for the directory entry member as the main window queues
    // a message, leaving the main window's fields as they were. Nothing when
    // it was queued, else the outcome recorded for it (why it was not).
    virtual std::optional<std::string> QueueGroupMessage(const std::string& text, const std::string& member) = 0;
};

// The group window's state and commands. The window shows Groups(),
// Members() and DirectoryNames() row for row, enables its controls as the
// queries below say, and after each command puts TakeStatuses() into the
// main window's status box.
class GroupBook {
public:
    // Moves a file to the desktop's trash; gives where it went, or why it could not.
    using TrashFunction = std::function<Result<std::filesystem::path>(const std::filesystem::path&)>;

    // trash takes a removed group's member file (the user's trash when none is given).
    GroupBook(sending::DataPaths paths, GroupBookUser& user, TrashFunction trash = {});

    // Opening the window: reads phones.dat again into directory and lists
    // its names, reads the group names; no group is chosen. Damage and
    // names that cannot be used are reported as a status line.
    void Load(std::vector<sending::DirectoryEntry>& directory, int16_t maxMessageChars);

    // Choosing the group of row in Groups(): its members are read from its
    // member file. With unsaved member changes the user is asked first, as
    // on closing; false when the current group stays chosen.
    bool ChooseGroup(size_t row);
    // The group list's drop-down is opening: warns (once) about unsaved
    // member changes; they stay.
    void GroupListOpening();
    // Add Group and Remove Group; both rewrite group.dat. A removed group's
    // member file goes to the trash.
    void AddGroup();
    void RemoveGroup();

    // A directory name dropped on the member list or double-clicked. Only
    // names of the directory list are taken, each once.
    void AddMember(const std::string& name);
    void SelectMember(std::optional<size_t> row) { members_.Select(row); }
    // The member list's pop-up menu is about to show; gives whether its
    // Remove is enabled.
    bool MemberMenuOpening();
    void RemoveSelectedMember();
    // Update This Group List: writes the member file, also when empty.
    void SaveMembers();

    // Show Directory / Hide Directory.
    void SwitchPanel() { showsDirectory_ = !showsDirectory_; }

    // The message box changed. Gives the text the box must show instead
    // when it went past the limit (pasted text), else nothing.
    std::optional<std::string> SetMessage(const std::string& text);

    // Use: checks, then queues the message for every member in list order
    // and starts the close timer. One box tells that the messages were
    // queued and names every member left out, with why. True when the
    // window is to close.
    bool Use();

    // The window is asked to close (Exit, title bar, Use, close timer):
    // false when it is to stay open. Asks about unsaved member changes.
    bool MayClose();
    // The window has closed: the close timer stops.
    void Closed() { timerRunning_ = false; }
    void StartCloseTimer();
    // One tick of the close timer; true when the window is to close now.
    bool CloseTimerTick();

    // The status lines the commands gave since the last call, in order
    // (damage found while reading, files that could not be written).
    std::vector<std::string> TakeStatuses() { return std::exchange(statuses_, {}); }

    const NameList& Groups() const { return groups_; }
    const NameList& Members() const { return members_; }
    const NameList& DirectoryNames() const { return directoryNames_; }
    // The chosen group's name, or an empty text.
    std::string CurrentGroup() const { return groups_.SelectedName(); }
    // Unsaved member changes.
    bool Changed() const { return changed_; }

    bool RemoveGroupEnabled() const { return groups_.size() >= 2 && groups_.Selected().has_value(); }
    bool UpdateEnabled() const { return updateEnabled_; }
    bool UseEnabled() const;
    // A drag from the directory list starts only while a group is chosen.
    bool DragAllowed() const { return groups_.Selected().has_value(); }
    bool ShowsDirectory() const { return showsDirectory_; }
    bool FileMenuEnabled() const { return !showsDirectory_; }
    int16_t MaxMessageChars() const { return maxMessageChars_; }
    // The length label: "/" and the limit.
    std::string TotalText() const;
    bool CloseTimerRunning() const { return timerRunning_; }
    int CloseTicks() const { return ticks_; }

private:
    void LoadGroupNames(std::string& status);
    // Asks about unsaved member changes before they are left; true (and
    // the changes dropped) unless the user answers Yes to stay.
    bool MayLeaveChanges(const std::string& stayQuestion);
    Result<void> SaveGroupNames(const std::vector<std::string>& names);

    sending::DataPaths paths_;
    GroupBookUser& user_;
    TrashFunction trash_;
    std::vector<std::string> statuses_;
    NameList groups_;
    NameList members_;
    NameList directoryNames_;
    std::string message_;
    int16_t maxMessageChars_ = 160;
    bool changed_ = false;
    // The drop-down's warning was given for the current changes.
    bool listWarned_ = false;
    bool updateEnabled_ = false;
    bool memberRemoveEnabled_ = false;
    bool showsDirectory_ = false;
    // False when group.dat could not be read and no copy of it was kept:
    // rewriting it would lose the groups it holds.
    bool groupFileWritable_ = true;
    bool timerRunning_ = false;
    int ticks_ = 0;
};

}  // namespace sendora::data
