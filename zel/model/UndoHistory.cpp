#include "UndoHistory.h"

#include <algorithm>
#include <utility>

namespace zel {

Result<void> UndoStep::Undo() const {
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
        if (Result<void> done = (*it)(); !done) return done;
    return {};
}

Result<void> UndoStep::Redo() const {
    for (const UndoAction& action : actions_)
        if (Result<void> done = action(); !done) return done;
    return {};
}

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

UndoAction UndoHistory::Checked(UndoAction&& action) {
    if (!action) throw std::invalid_argument("Undo entry without an action");
    return std::move(action);
}

uint64_t UndoHistory::CurrentStepId() const { return current_ == 0 ? 0 : steps_[current_ - 1].id_; }

void UndoHistory::SetCleanState() { cleanStepId_ = CurrentStepId(); }

bool UndoHistory::AtCleanState() const { return !updating_ && cleanStepId_ == CurrentStepId(); }

bool UndoHistory::BeginUpdate(std::string_view stepName, int mergeKey) {
    std::string name(stepName.substr(0, MaxStepNameLength));
    if (updating_) {
        DebugMessage("Already updating the undo option!");
        return false;
    }
    if (mode_ != Mode::Idle) {
        DebugMessage("Already in some other undo mode!");
        return false;
    }
    repeatEntries_.clear();
    repeatName_ = name;
    repeatMergeKey_ = mergeKey;

    // A new update makes the undone steps unreachable.
    steps_.erase(steps_.begin() + std::ptrdiff_t(current_), steps_.end());

    if (current_ >= 1 && closedByEndUpdate_ && steps_.back().MergesWith(mergeKey)) {
        // The step continues; whatever it holds now is new.
        steps_.back().name_ = std::move(name);
        steps_.back().id_ = ++lastStepId_;
    } else {
        steps_.emplace_back(std::move(name), mergeKey, ++lastStepId_);
        current_ = steps_.size();
    }
    updating_ = true;
    added_ = false;
    NotifyChange();
    return true;
}

void UndoHistory::EndUpdate() {
    if (!updating_) {
        DebugMessage("Not updating the undo option!");
        return;
    }
    // A step that received no entry is discarded (and so are the empty
    // steps it followed).
    while (!steps_.empty() && steps_.back().actions_.empty()) steps_.pop_back();
    current_ = steps_.size();
    if (steps_.empty()) repeatEntries_.clear();
    updating_ = false;
    closedByEndUpdate_ = true;
    NotifyChange();
}

UndoHistory::UpdateScope UndoHistory::Update(std::string_view name, int mergeKey) {
    return UpdateScope(BeginUpdate(name, mergeKey) ? this : nullptr);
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
    switch (mode_) {
        case Mode::Undoing:
        case Mode::Redoing:
        case Mode::Repeating:
            pending_.push_back(Checked(std::move(action)));
            break;
        case Mode::RollingBack:
            // The actions being rolled back are still in place.
            return;
        case Mode::Idle:
            if (!updating_) return;
            steps_.back().actions_.push_back(Checked(std::move(action)));
            added_ = true;
            break;
    }
    NotifyChange();
}

void UndoHistory::AddUndoToPreviousStep(UndoAction action) {
    if (!updating_ || added_) return;
    // Without a previous step the entry would never be played back. (When
    // this update continues a step, the previous one is the step before it.)
    if (current_ < 2) return;
    steps_[current_ - 2].actions_.push_back(Checked(std::move(action)));
}

void UndoHistory::AddRepeat(UndoAction action) {
    if (!updating_) return;
    repeatEntries_.push_back(UndoEntry{Checked(std::move(action)), static_cast<int32_t>(current_)});
    NotifyChange();
}

void UndoHistory::ClearRepeat() {
    if (repeatEntries_.empty()) return;
    repeatEntries_.clear();
    NotifyChange();
}

bool UndoHistory::RollBack() noexcept {
    // The pending actions invert what the playback changed so far: run them
    // from the last recorded to the first, as Undo runs a step.
    mode_ = Mode::RollingBack;
    bool restored = true;
    try {
        for (auto it = pending_.rbegin(); it != pending_.rend() && restored; ++it) restored = (*it)().ok();
    } catch (...) {
        restored = false;
    }
    // An inverse that refused or threw leaves the document in a state no
    // step describes: nothing recorded can be played back safely any more.
    if (!restored) DropHistory();
    pending_.clear();
    mode_ = Mode::Idle;
    return restored;
}

Result<void> UndoHistory::PlayOrRollBack(const std::function<Result<void>()>& play, const PlaybackCheck& check,
                                         std::vector<UndoEntry>* savedRepeat) {
    Result<void> played;
    try {
        played = play();
        if (played && check) played = check();
    } catch (...) {
        if (RollBack() && savedRepeat) repeatEntries_ = std::move(*savedRepeat);
        throw;
    }
    if (!played && RollBack() && savedRepeat) repeatEntries_ = std::move(*savedRepeat);
    return played;
}

void UndoHistory::DropHistory() noexcept {
    steps_.clear();
    current_ = 0;
    repeatEntries_.clear();
    repeatName_.clear();
    // The document is no longer the one any step leads to.
    cleanStepId_ = kNoCleanState;
    closedByEndUpdate_ = false;
}

bool UndoHistory::PlaybackAllowed(const char* whileUpdating) {
    if (updating_) {
        DebugMessage(whileUpdating);
        return false;
    }
    if (mode_ != Mode::Idle) {
        DebugMessage("Already in some other undo mode!");
        return false;
    }
    return true;
}

Result<bool> UndoHistory::Undo(const PlaybackCheck& check) {
    closedByEndUpdate_ = false;
    if (!PlaybackAllowed("Can't Undo, in updating mode!")) {
        if (updating_) NotifyChange();
        return false;
    }
    if (!CanUndo()) {
        NotifyChange();
        return false;
    }

    mode_ = Mode::Undoing;
    std::vector<UndoEntry> savedRepeat = std::move(repeatEntries_);
    repeatEntries_.clear();
    pending_.clear();
    UndoStep& step = steps_[current_ - 1];
    if (Result<void> played = PlayOrRollBack([&] { return step.Undo(); }, check, &savedRepeat); !played)
        return played.failure();

    // The inverse replaces the actions just run; stored in reverse order of
    // recording, because Redo runs a step from the first action to the last.
    step.actions_.assign(std::make_move_iterator(pending_.rbegin()), std::make_move_iterator(pending_.rend()));
    pending_.clear();
    --current_;
    mode_ = Mode::Idle;
    NotifyChange();
    return true;
}

Result<bool> UndoHistory::Redo(const PlaybackCheck& check) {
    closedByEndUpdate_ = false;
    if (!PlaybackAllowed("Can't Redo, in updating mode!")) {
        if (updating_) NotifyChange();
        return false;
    }
    if (!CanRedo()) {
        NotifyChange();
        return false;
    }

    mode_ = Mode::Redoing;
    std::vector<UndoEntry> savedRepeat = std::move(repeatEntries_);
    repeatEntries_.clear();
    pending_.clear();
    UndoStep& step = steps_[current_];
    if (Result<void> played = PlayOrRollBack([&] { return step.Redo(); }, check, &savedRepeat); !played)
        return played.failure();

    // Undo runs the inverse from the last action to the first: keep the
    // recording order.
    step.actions_ = std::move(pending_);
    pending_.clear();
    ++current_;
    mode_ = Mode::Idle;
    NotifyChange();
    return true;
}

Result<bool> UndoHistory::Repeat(const PlaybackCheck& check) {
    if (!PlaybackAllowed("Can't Repeat, in updating mode!")) return false;
    if (repeatEntries_.empty()) {
        NotifyChange();
        return false;
    }

    pending_.clear();
    mode_ = Mode::Repeating;
    // Played from a copy: an action may clear the repeat list meanwhile.
    const std::vector<UndoEntry> entries = repeatEntries_;
    const auto playAll = [&entries]() -> Result<void> {
        for (const UndoEntry& entry : entries)
            if (Result<void> played = entry.action(); !played) return played;
        return {};
    };
    if (Result<void> played = PlayOrRollBack(playAll, check); !played) return played.failure();
    mode_ = Mode::Idle;

    if (!pending_.empty()) {
        // A new step, named after the operation being repeated, in place of
        // the undone ones; stored in recording order, as an update stores
        // its actions.
        steps_.erase(steps_.begin() + std::ptrdiff_t(current_), steps_.end());
        UndoStep& step = steps_.emplace_back(repeatName_, repeatMergeKey_, ++lastStepId_);
        step.actions_ = std::move(pending_);
        pending_.clear();
        current_ = steps_.size();
    }
    NotifyChange();
    return true;
}

bool UndoHistory::CanUndo() const { return !updating_ && current_ != 0; }

bool UndoHistory::CanRedo() const { return !updating_ && current_ != steps_.size(); }

bool UndoHistory::CanRepeat() const { return !updating_ && !repeatEntries_.empty(); }

std::string UndoHistory::GetUndoName() const { return CanUndo() ? steps_[current_ - 1].Name() : std::string(); }

std::string UndoHistory::GetRedoName() const { return CanRedo() ? steps_[current_].Name() : std::string(); }

std::string UndoHistory::GetRepeatName() const { return CanRepeat() ? repeatName_ : std::string(); }

std::vector<UndoHistory::UndoEntry> UndoHistory::UndoEntries() const {
    std::vector<UndoEntry> entries;
    for (std::size_t i = 0; i < steps_.size(); ++i)
        for (const UndoAction& action : steps_[i].actions_)
            entries.push_back(UndoEntry{action, static_cast<int32_t>(i + 1)});
    return entries;
}

void UndoHistory::NotifyChange() {
    if (onChange) onChange();
}

void UndoHistory::DebugMessage(const std::string& text) {
    if (onDebugMessage) onDebugMessage(text);
}

}  // namespace zel
