// Undo, redo and repeat of named steps.
//
// An operation does not save the document's state: it records an action
// that holds a typed value describing how to invert the change. Undo runs
// the actions of the current step from the last to the first; whatever the
// actions record while they run becomes the step's inverse, so the step can
// be redone, and so on back and forth. A separate list of repeat entries lets the last operation be
// applied once more as a new step.
//
// Typical use by an operation:
//
//     auto step = undo.Update("Stretch contours");         // or BeginUpdate/EndUpdate
//     undo.AddRepeat([this, scale] { Stretch(scale); });    // optional
//     undo.AddUndo([this, inverse] { Stretch(inverse); });
//     ... make the change ...
//
// An action, when played back, performs its change and records its own
// inverse with AddUndo exactly as the operation did the first time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel {

// An undo, redo or repeat action: a closure that holds the typed value of
// its step (a small struct of the operation) and applies it.
using UndoAction = std::function<void()>;

class UndoHistory {
public:
    // Step names are cut to this many characters.
    static constexpr std::size_t MaxStepNameLength = 25;
    using UndoStepName = std::string;

    // One recorded entry: the action and the step it belongs to.
    struct UndoEntry {
        UndoAction action;
        int32_t step = 0;
    };

    // Active, Debugging and AllowGroupUndo all start True.
    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // When False, every operation does nothing and every query answers False
    // or empty. Changing it calls onChange.
    bool Active() const { return active_; }
    void SetActive(bool value);

    // When True, misuse (begin while updating, undo while updating, ...) is
    // reported through DebugMessage.
    bool Debugging() const { return debugging_; }
    void SetDebugging(bool value) { debugging_ = value; }

    // Lets consecutive updates with the same name share one step.
    bool AllowGroupUndo() const { return allowGroupUndo_; }
    void SetAllowGroupUndo(bool value) { allowGroupUndo_ = value; }

    // Called whenever what CanUndo/CanRedo/CanRepeat or the names answer may
    // have changed (the window rebuilds its Undo, Redo and Repeat items).
    std::function<void()> onChange;

    // Receives the misuse texts when Debugging is True (the window shows
    // them); when unset they are dropped.
    std::function<void(const std::string& text)> onDebugMessage;

    // Opens a step named stepName (cut to 25 characters), or continues the
    // current one when grouping applies. Returns false when refused (inactive,
    // already updating, or during a playback).
    bool BeginUpdate(std::string_view stepName);
    // Closes the step; a step that received no undo entry is discarded.
    void EndUpdate();

    // Closes the update it opened when it goes out of scope, also when an
    // exception leaves the operation half done.
    class UpdateScope {
    public:
        UpdateScope(UpdateScope&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;
        UpdateScope& operator=(UpdateScope&&) = delete;
        ~UpdateScope();
        // True when BeginUpdate accepted the step.
        bool Opened() const { return owner_ != nullptr; }
        // Closes the step now.
        void End();

    private:
        friend class UndoHistory;
        explicit UpdateScope(UndoHistory* owner) : owner_(owner) {}
        UndoHistory* owner_;
    };
    [[nodiscard]] UpdateScope Update(std::string_view name);

    // Records an undo entry: into the step being built during an update, into
    // the step's inverse during a playback; ignored otherwise.
    void AddUndo(UndoAction action);
    // Records an undo entry that belongs to the step before the one being
    // built; only during an update and before its first AddUndo.
    void AddUndoToPreviousStep(UndoAction action);
    // Records a repeat entry; only during an update.
    void AddRepeat(UndoAction action);
    // The same for an action that plays owner's operation back with the
    // typed value of its step (or with none).
    template <class Owner, class Step>
    void AddUndo(Owner* owner, void (Owner::*operation)(const Step&), std::type_identity_t<Step> step) {
        AddUndo(StepAction(owner, operation, std::move(step)));
    }
    template <class Owner>
    void AddUndo(Owner* owner, void (Owner::*operation)()) {
        AddUndo(UndoAction([owner, operation] { (owner->*operation)(); }));
    }
    template <class Owner, class Step>
    void AddRepeat(Owner* owner, void (Owner::*operation)(const Step&), std::type_identity_t<Step> step) {
        AddRepeat(StepAction(owner, operation, std::move(step)));
    }
    void ClearRepeat();

    // Play back; true when something was played back. If an action throws,
    // the changes made so far are rolled back, the history stays as it was
    // and the exception propagates.
    bool Undo();
    bool Redo();
    bool Repeat();

    bool CanUndo() const;
    bool CanRedo() const;
    bool CanRepeat() const;
    // Empty when the matching Can query is false.
    UndoStepName GetUndoName() const;
    UndoStepName GetRedoName() const;
    UndoStepName GetRepeatName() const;

    // Calls onChange.
    void UpdateMenuItems();
    // Reports text when Debugging is True.
    void DebugMessage(const std::string& text);

    // The clean state: the document as it was last loaded or saved. Marking
    // it remembers the current step; the history is at it again only when
    // undo and redo lead back to that very step. A step that is begun anew
    // (also one that continues the current step), a repeat, or a lost
    // history leaves it, until it is marked again. A new history is at its
    // clean state.
    void SetCleanState();
    bool AtCleanState() const;

    // State, for the windows and for tests.
    int32_t CurrentStep() const { return currentStep_; }
    int32_t LastStep() const { return lastStep_; }
    bool Updating() const { return updating_; }
    bool PlayingBack() const { return mode_ != Mode::Idle; }
    const std::vector<UndoEntry>& UndoEntries() const { return undoEntries_; }
    const std::vector<UndoEntry>& RepeatEntries() const { return repeatEntries_; }

private:
    template <class Owner, class Step>
    static UndoAction StepAction(Owner* owner, void (Owner::*operation)(const Step&), Step step) {
        return [owner, operation, step = std::move(step)] { (owner->*operation)(step); };
    }

    enum class Mode { Idle, Undoing, Redoing, Repeating, RollingBack };

    static UndoEntry MakeEntry(UndoAction&& action, int32_t step);
    static void Run(const UndoEntry& entry);
    const UndoStepName& StepName(int32_t step) const;
    void SetStepName(int32_t step, const UndoStepName& name);
    bool RollBack() noexcept;
    void DropHistory() noexcept;

    std::vector<UndoEntry> repeatEntries_;
    std::vector<UndoStepName> stepNames_;  // slot n-1 holds the name of step n
    // Slot n-1 holds an identity of step n, given anew whenever the step's
    // content is begun; 0 stands for the state before every step.
    std::vector<uint64_t> stepIds_;
    uint64_t lastStepId_ = 0;
    static constexpr uint64_t kNoCleanState = ~uint64_t{0};
    uint64_t cleanStepId_ = 0;
    uint64_t CurrentStepId() const;
    int32_t nameSlots_ = 0;  // the most recently begun step
    std::vector<UndoEntry> pendingEntries_;
    int32_t currentStep_ = 0;
    int32_t lastStep_ = 0;
    std::vector<UndoEntry> undoEntries_;

    bool active_ = true;
    bool debugging_ = true;
    bool allowGroupUndo_ = true;
    Mode mode_ = Mode::Idle;
    bool added_ = false;
    bool updating_ = false;
    bool closedByEndUpdate_ = false;
};

}  // namespace zel
