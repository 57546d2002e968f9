#include "UndoHistory.h"

#include <algorithm>
#include <utility>

namespace zel {

namespace {

using Entry = UndoHistory::UndoEntry;

bool StepBefore(const Entry& entry, int32_t step) { return entry.step < step; }
bool StepAfter(int32_t step, const Entry& entry) { return step < entry.step; }

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

void UndoHistory::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    UpdateMenuItems();
}

UndoHistory::UndoEntry UndoHistory::MakeEntry(UndoAction&& action, int32_t step) {
    if (!action) throw std::invalid_argument("Undo entry without an action");
    return UndoEntry{std::move(action), step};
}

void UndoHistory::Run(const UndoEntry& entry) { entry.action(); }

const UndoHistory::UndoStepName& UndoHistory::StepName(int32_t step) const {
    static const UndoStepName none;
    if (step < 1 || static_cast<std::size_t>(step) > stepNames_.size()) return none;
    return stepNames_[static_cast<std::size_t>(step) - 1];
}

void UndoHistory::SetStepName(int32_t step, const UndoStepName& name) {
    // Slots above the new step belong to steps that no longer exist.
    stepNames_.resize(static_cast<std::size_t>(step));
    stepNames_[static_cast<std::size_t>(step) - 1] = name;
    // Whatever the step holds now is new.
    stepIds_.resize(static_cast<std::size_t>(step));
    stepIds_[static_cast<std::size_t>(step) - 1] = ++lastStepId_;
    nameSlots_ = step;
}

uint64_t UndoHistory::CurrentStepId() const {
    if (currentStep_ < 1 || static_cast<std::size_t>(currentStep_) > stepIds_.size()) return 0;
    return stepIds_[static_cast<std::size_t>(currentStep_) - 1];
}

void UndoHistory::SetCleanState() { cleanStepId_ = CurrentStepId(); }

bool UndoHistory::AtCleanState() const { return !updating_ && cleanStepId_ == CurrentStepId(); }

bool UndoHistory::BeginUpdate(std::string_view stepName) {
    if (!active_) return false;
    const UndoStepName name(stepName.substr(0, MaxStepNameLength));
    if (updating_) {
        DebugMessage("Already updating the undo option!");
        return false;
    }
    if (mode_ != Mode::Idle) {
        DebugMessage("Already in some other undo mode!");
        return false;
    }
    repeatEntries_.clear();

    // A new update makes the undone steps unreachable.
    if (currentStep_ != lastStep_) {
        auto from = std::upper_bound(undoEntries_.begin(), undoEntries_.end(), currentStep_, StepAfter);
        undoEntries_.erase(from, undoEntries_.end());
    }

    const bool continueStep =
        currentStep_ >= 1 && allowGroupUndo_ && StepName(currentStep_) == name && closedByEndUpdate_;
    if (!continueStep) ++currentStep_;
    SetStepName(currentStep_, name);
    lastStep_ = currentStep_;
    updating_ = true;
    added_ = false;
    UpdateMenuItems();
    return true;
}

void UndoHistory::EndUpdate() {
    // An open update is closed even when the component was made inactive
    // meanwhile, so it can never stay open.
    if (!updating_) {
        if (active_) DebugMessage("Not updating the undo option!");
        return;
    }
    if (undoEntries_.empty()) {
        currentStep_ = 0;
        lastStep_ = 0;
        repeatEntries_.clear();
    } else if (undoEntries_.back().step > currentStep_) {
        lastStep_ = currentStep_;
        repeatEntries_.clear();
    } else {
        // A step that received no entry is discarded.
        currentStep_ = lastStep_ = undoEntries_.back().step;
    }
    updating_ = false;
    closedByEndUpdate_ = true;
    UpdateMenuItems();
}

UndoHistory::UpdateScope UndoHistory::Update(std::string_view name) {
    return UpdateScope(BeginUpdate(name) ? this : nullptr);
}

UndoHistory::UpdateScope::~UpdateScope() {
    if (!owner_) return;
    try {
        owner_->EndUpdate();
    } catch (...) {
        // Only onChange can throw here, after the step is closed.
    }
}

void UndoHistory::UpdateScope::End() {
    UndoHistory* owner = owner_;
    owner_ = nullptr;
    if (owner) owner->EndUpdate();
}

void UndoHistory::AddUndo(UndoAction action) {
    if (!active_) return;
    switch (mode_) {
        case Mode::Undoing:
            pendingEntries_.push_back(MakeEntry(std::move(action), currentStep_));
            break;
        case Mode::Redoing:
        case Mode::Repeating:
            pendingEntries_.push_back(MakeEntry(std::move(action), currentStep_ + 1));
            break;
        case Mode::RollingBack:
            // The entries being rolled back are still in place.
            return;
        case Mode::Idle:
            if (!updating_) return;
            undoEntries_.push_back(MakeEntry(std::move(action), currentStep_));
            added_ = true;
            break;
    }
    UpdateMenuItems();
}

void UndoHistory::AddUndoToPreviousStep(UndoAction action) {
    if (!active_ || !updating_ || added_) return;
    const int32_t previous = currentStep_ - 1;
    // Without a previous step the entry would never be played back.
    if (previous < 1) return;
    // Kept in step order also when this update continues a step that already
    // holds entries.
    auto at = std::upper_bound(undoEntries_.begin(), undoEntries_.end(), previous, StepAfter);
    undoEntries_.insert(at, MakeEntry(std::move(action), previous));
}

void UndoHistory::AddRepeat(UndoAction action) {
    if (!active_ || !updating_) return;
    repeatEntries_.push_back(MakeEntry(std::move(action), currentStep_));
    UpdateMenuItems();
}

void UndoHistory::ClearRepeat() {
    if (repeatEntries_.empty()) return;
    repeatEntries_.clear();
    UpdateMenuItems();
}

bool UndoHistory::RollBack() noexcept {
    // The pending entries invert what the playback changed so far: run them
    // from the last recorded to the first, as Undo runs a step.
    mode_ = Mode::RollingBack;
    bool restored = true;
    try {
        for (auto it = pendingEntries_.rbegin(); it != pendingEntries_.rend(); ++it) Run(*it);
    } catch (...) {
        // The document is in a state no step describes: nothing recorded
        // can be played back safely any more.
        DropHistory();
        restored = false;
    }
    pendingEntries_.clear();
    mode_ = Mode::Idle;
    return restored;
}

void UndoHistory::DropHistory() noexcept {
    undoEntries_.clear();
    repeatEntries_.clear();
    stepNames_.clear();
    stepIds_.clear();
    // The document is no longer the one any step leads to.
    cleanStepId_ = kNoCleanState;
    nameSlots_ = 0;
    currentStep_ = 0;
    lastStep_ = 0;
    closedByEndUpdate_ = false;
}

bool UndoHistory::Undo() {
    if (!active_) return false;
    closedByEndUpdate_ = false;
    if (updating_) {
        DebugMessage("Can't Undo, in updating mode!");
        UpdateMenuItems();
        return false;
    }
    if (mode_ != Mode::Idle) {
        DebugMessage("Already in some other undo mode!");
        return false;
    }
    if (!CanUndo()) {
        UpdateMenuItems();
        return false;
    }

    mode_ = Mode::Undoing;
    std::vector<UndoEntry> savedRepeat = std::move(repeatEntries_);
    repeatEntries_.clear();
    pendingEntries_.clear();
    auto first = std::lower_bound(undoEntries_.begin(), undoEntries_.end(), currentStep_, StepBefore);
    auto last = std::upper_bound(first, undoEntries_.end(), currentStep_, StepAfter);
    try {
        for (auto it = last; it != first;) Run(*--it);
    } catch (...) {
        if (RollBack()) repeatEntries_ = std::move(savedRepeat);
        throw;
    }

    // The inverse replaces the entries just run; stored in reverse order of
    // recording, because Redo runs a step from the first entry to the last.
    auto at = undoEntries_.erase(first, last);
    undoEntries_.insert(at, std::make_move_iterator(pendingEntries_.rbegin()),
                        std::make_move_iterator(pendingEntries_.rend()));
    pendingEntries_.clear();
    --currentStep_;
    mode_ = Mode::Idle;
    UpdateMenuItems();
    return true;
}

bool UndoHistory::Redo() {
    if (!active_) return false;
    closedByEndUpdate_ = false;
    if (updating_) {
        DebugMessage("Can't Redo, in updating mode!");
        UpdateMenuItems();
        return false;
    }
    if (mode_ != Mode::Idle) {
        DebugMessage("Already in some other undo mode!");
        return false;
    }
    if (!CanRedo()) {
        UpdateMenuItems();
        return false;
    }

    mode_ = Mode::Redoing;
    std::vector<UndoEntry> savedRepeat = std::move(repeatEntries_);
    repeatEntries_.clear();
    pendingEntries_.clear();
    const int32_t step = currentStep_ + 1;
    auto first = std::lower_bound(undoEntries_.begin(), undoEntries_.end(), step, StepBefore);
    auto last = std::upper_bound(first, undoEntries_.end(), step, StepAfter);
    try {
        for (auto it = first; it != last; ++it) Run(*it);
    } catch (...) {
        if (RollBack()) repeatEntries_ = std::move(savedRepeat);
        throw;
    }

    // Undo runs the inverse from the last entry to the first: keep the
    // recording order.
    auto at = undoEntries_.erase(first, last);
    undoEntries_.insert(at, std::make_move_iterator(pendingEntries_.begin()),
                        std::make_move_iterator(pendingEntries_.end()));
    pendingEntries_.clear();
    currentStep_ = step;
    mode_ = Mode::Idle;
    UpdateMenuItems();
    return true;
}

bool UndoHistory::Repeat() {
    if (!active_) return false;
    if (updating_) {
        DebugMessage("Can't Repeat, in updating mode!");
        return false;
    }
    if (mode_ != Mode::Idle) {
        DebugMessage("Already in some other undo mode!");
        return false;
    }
    if (repeatEntries_.empty()) {
        UpdateMenuItems();
        return false;
    }

    pendingEntries_.clear();
    mode_ = Mode::Repeating;
    // Played from a copy: an action may clear the repeat list meanwhile.
    const std::vector<UndoEntry> entries = repeatEntries_;
    try {
        for (const auto& entry : entries) Run(entry);
    } catch (...) {
        RollBack();
        throw;
    }
    mode_ = Mode::Idle;

    if (!pendingEntries_.empty()) {
        const int32_t step = currentStep_ + 1;
        // The new step carries the name of the operation being repeated.
        const UndoStepName name = StepName(nameSlots_);
        auto from = std::upper_bound(undoEntries_.begin(), undoEntries_.end(), currentStep_, StepAfter);
        undoEntries_.erase(from, undoEntries_.end());
        // Stored in recording order, as an update stores them.
        for (auto& entry : pendingEntries_) {
            entry.step = step;
            undoEntries_.push_back(std::move(entry));
        }
        pendingEntries_.clear();
        SetStepName(step, name);
        currentStep_ = lastStep_ = step;
    }
    UpdateMenuItems();
    return true;
}

bool UndoHistory::CanUndo() const { return active_ && !updating_ && currentStep_ != 0; }

bool UndoHistory::CanRedo() const { return active_ && !updating_ && lastStep_ != currentStep_; }

bool UndoHistory::CanRepeat() const { return active_ && !updating_ && !repeatEntries_.empty(); }

UndoHistory::UndoStepName UndoHistory::GetUndoName() const {
    return CanUndo() ? StepName(currentStep_) : UndoStepName();
}

UndoHistory::UndoStepName UndoHistory::GetRedoName() const {
    return CanRedo() ? StepName(currentStep_ + 1) : UndoStepName();
}

UndoHistory::UndoStepName UndoHistory::GetRepeatName() const {
    return CanRepeat() ? StepName(nameSlots_) : UndoStepName();
}

void UndoHistory::UpdateMenuItems() {
    if (onChange) onChange();
}

void UndoHistory::DebugMessage(const std::string& text) {
    if (debugging_ && onDebugMessage) onDebugMessage(text);
}

}  // namespace zel
