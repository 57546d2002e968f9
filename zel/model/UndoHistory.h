// Undo, redo and repeat of named steps.
//
// An operation does not save the document's state: it records an action
// that holds a typed value describing how to invert the change. The actions
// an update records make up one step (UndoStep), which the history keeps on
// its stack as Qt's undo stack keeps its commands: the step can be undone
// and redone, carries its name and a merge key, and a later update with the
// same merge key continues it. Undoing a step runs its actions from the last
// to the first; whatever they record while they run becomes the step's
// inverse, so the step can be redone, and so on back and forth. A separate
// list of repeat entries lets the last operation be applied once more as a
// new step (which Qt's commands lack).
//
// Typical use by an operation:
//
//     auto step = undo.Update("Stretch contours");         // or BeginUpdate/EndUpdate
//     undo.AddRepeat([this, scale] { Stretch(scale); });    // optional
//     undo.AddUndo([this, inverse] { Stretch(inverse); });
//     ... make the change ...
//
// An action, when played back, performs its change and records its own
// inverse with AddUndo exactly as the operation did the first time. An
// action that finds the document changed so that its step no longer fits
// refuses (returns a failure) before it changes anything: the playback is
// then rolled back and refused with its text.
#pragma once

#include "common/result/Result.h"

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

class UndoAction;

// What an UndoAction is made from: a callable that returns nothing (it
// cannot refuse) or Result<void>.
template <class F>
concept UndoCallable = !std::is_same_v<std::remove_cvref_t<F>, UndoAction> && std::is_invocable_v<const F&>;

// An undo, redo or repeat action: a closure that holds the typed value of
// its step (a small struct of the operation) and applies it.
class UndoAction {
public:
    UndoAction() = default;
    template <UndoCallable F>
    UndoAction(F action) : run_(Runner(std::move(action))) {}

    explicit operator bool() const { return static_cast<bool>(run_); }
    Result<void> operator()() const { return run_(); }

private:
    template <class F>
    static std::function<Result<void>()> Runner(F action) {
        if constexpr (std::is_void_v<std::invoke_result_t<const F&>>)
            return [action = std::move(action)]() -> Result<void> {
                action();
                return {};
            };
        else
            return action;
    }

    std::function<Result<void>()> run_;
};

// One step of the history: its name (the Undo and Redo captions), its merge
// key and the actions that play it back in the direction it can go next.
class UndoStep {
public:
    // The merge key of a step that no later update continues.
    static constexpr int kNoMerge = -1;

    UndoStep(std::string name, int mergeKey, uint64_t id) : name_(std::move(name)), mergeKey_(mergeKey), id_(id) {}

    const std::string& Name() const { return name_; }
    int MergeKey() const { return mergeKey_; }
    // Whether an update opened with mergeKey continues this step.
    bool MergesWith(int mergeKey) const { return mergeKey != kNoMerge && mergeKey == mergeKey_; }
    std::size_t ActionCount() const { return actions_.size(); }

    // Play the step back: Undo runs its actions from the last recorded to
    // the first, Redo from the first to the last; both stop at the first
    // action that refuses and return its failure.
    Result<void> Undo() const;
    Result<void> Redo() const;

private:
    friend class UndoHistory;

    std::string name_;
    int mergeKey_;
    // Given anew whenever the step's content is begun (the clean state
    // compares it).
    uint64_t id_;
    std::vector<UndoAction> actions_;
};

class UndoHistory {
public:
    // Step names are cut to this many characters.
    static constexpr std::size_t MaxStepNameLength = 25;

    // One recorded action and the 1-based number of the step it belongs to
    // (UndoEntries, RepeatEntries).
    struct UndoEntry {
        UndoAction action;
        int32_t step = 0;
    };

    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Called whenever what CanUndo/CanRedo/CanRepeat or the names answer may
    // have changed (the window rebuilds its Undo, Redo and Repeat items).
    std::function<void()> onChange;

    // Receives the misuse texts (begin while updating, undo while updating,
    // ...; the window shows them); when unset they are dropped.
    std::function<void(const std::string& text)> onDebugMessage;

    // Opens a step named stepName (cut to 25 characters), or continues the
    // current one when it was closed by the last EndUpdate and has the same
    // merge key (not kNoMerge). Returns false when refused (already
    // updating, or during a playback).
    bool BeginUpdate(std::string_view stepName, int mergeKey = UndoStep::kNoMerge);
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
    [[nodiscard]] UpdateScope Update(std::string_view name, int mergeKey = UndoStep::kNoMerge);

    // Records an undo entry: into the step being built during an update, into
    // the step's inverse during a playback; ignored otherwise.
    void AddUndo(UndoAction action);
    // Records an undo entry that belongs to the step before the one being
    // built; only during an update and before its first AddUndo. It is for
    // what the user changed between the two steps without a step of its own
    // (the glyph selection): undoing the earlier step then starts from it,
    // and redoing that step comes back to it, as a merge in Qt's undo stack
    // adds to an earlier command.
    void AddUndoToPreviousStep(UndoAction action);
    // Records a repeat entry; only during an update.
    void AddRepeat(UndoAction action);
    // The same for an action that plays owner's operation back with the
    // typed value of its step (or with none); the operation returns nothing
    // or Result<void>.
    template <class Owner, class Step, class R>
    void AddUndo(Owner* owner, R (Owner::*operation)(const Step&), std::type_identity_t<Step> step) {
        AddUndo(StepAction(owner, operation, std::move(step)));
    }
    template <class Owner, class R>
    void AddUndo(Owner* owner, R (Owner::*operation)()) {
        AddUndo(UndoAction([owner, operation] { return (owner->*operation)(); }));
    }
    template <class Owner, class Step, class R>
    void AddRepeat(Owner* owner, R (Owner::*operation)(const Step&), std::type_identity_t<Step> step) {
        AddRepeat(StepAction(owner, operation, std::move(step)));
    }
    void ClearRepeat();

    // What a playback must leave true, checked once its actions ran; a
    // refusal is rolled back as an action's is.
    using PlaybackCheck = std::function<Result<void>()>;

    // Play back; true when something was played back. If an action or the
    // check refuses, or an action throws, the changes made so far are rolled
    // back and the history stays as it was: the refusal is returned, the
    // exception propagates.
    Result<bool> Undo(const PlaybackCheck& check = {});
    Result<bool> Redo(const PlaybackCheck& check = {});
    Result<bool> Repeat(const PlaybackCheck& check = {});

    bool CanUndo() const;
    bool CanRedo() const;
    bool CanRepeat() const;
    // Empty when the matching Can query is false.
    std::string GetUndoName() const;
    std::string GetRedoName() const;
    std::string GetRepeatName() const;

    // The clean state: the document as it was last loaded or saved. Marking
    // it remembers the current step; the history is at it again only when
    // undo and redo lead back to that very step. A step that is begun anew
    // (also one that continues the current step), a repeat, or a lost
    // history leaves it, until it is marked again. A new history is at its
    // clean state.
    void SetCleanState();
    bool AtCleanState() const;

    // State, for the windows and for tests.
    // The steps done (the 1-based number of the step Undo would undo) and
    // all steps kept, the undone ones included.
    int32_t CurrentStep() const { return static_cast<int32_t>(current_); }
    int32_t LastStep() const { return static_cast<int32_t>(steps_.size()); }
    const std::vector<UndoStep>& Steps() const { return steps_; }
    bool Updating() const { return updating_; }
    bool PlayingBack() const { return mode_ != Mode::Idle; }
    // Every step's actions in step order, each with its step's number.
    std::vector<UndoEntry> UndoEntries() const;
    const std::vector<UndoEntry>& RepeatEntries() const { return repeatEntries_; }

private:
    template <class Owner, class Step, class R>
    static UndoAction StepAction(Owner* owner, R (Owner::*operation)(const Step&), Step step) {
        return [owner, operation, step = std::move(step)] { return (owner->*operation)(step); };
    }

    enum class Mode { Idle, Undoing, Redoing, Repeating, RollingBack };

    static UndoAction Checked(UndoAction&& action);
    void NotifyChange();
    void DebugMessage(const std::string& text);
    // Refuses a playback while updating or playing back (with its message).
    bool PlaybackAllowed(const char* whileUpdating);
    bool RollBack() noexcept;
    // Runs play. When an action refuses or throws, rolls back what it
    // changed (and, when that works, puts savedRepeat back as the repeat
    // list) and returns the refusal or passes the exception on.
    Result<void> PlayOrRollBack(const std::function<Result<void>()>& play, const PlaybackCheck& check,
                                std::vector<UndoEntry>* savedRepeat = nullptr);
    void DropHistory() noexcept;
    uint64_t CurrentStepId() const;

    std::vector<UndoStep> steps_;  // steps_[0, current_) are done, the rest undone
    std::size_t current_ = 0;
    std::vector<UndoEntry> repeatEntries_;
    // The name and merge key of the operation the repeat entries apply.
    std::string repeatName_;
    int repeatMergeKey_ = UndoStep::kNoMerge;
    // What a playback records: the inverse of what it has changed so far.
    std::vector<UndoAction> pending_;
    uint64_t lastStepId_ = 0;
    static constexpr uint64_t kNoCleanState = ~uint64_t{0};
    uint64_t cleanStepId_ = 0;  // 0 stands for the state before every step

    Mode mode_ = Mode::Idle;
    bool added_ = false;
    bool updating_ = false;
    bool closedByEndUpdate_ = false;
};

}  // namespace zel
