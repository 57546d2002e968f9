// Random edits, undos, redos and repeats on a small document whose
// operations register their own inverses with the undo history, compared
// after every action with a history of snapshots kept beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zel/model/UndoHistory.h"

namespace zel {

namespace {

using Items = std::vector<int32_t>;

// A type of its own, so the catch blocks below swallow only the failures the test injects; any
// other exception reaches Run and fails the test.
struct InjectedFailure : std::runtime_error {
    InjectedFailure() : std::runtime_error("injected failure") {}
};

// A list of numbers edited by five operations. Each operation takes the
// typed value of its step and is also its own undo action: it records its
// inverse (and, for insert, add-to-all and rotate, itself as a repeat
// entry), then changes the list.
struct InsertStep {
    uint32_t position = 0;
    Items values;
};
struct DeleteStep {
    uint32_t position = 0;
    uint32_t count = 0;
};
struct SetStep {
    uint32_t index = 0;
    int32_t value = 0;
};
struct AddToAllStep {
    int32_t delta = 0;
};
// first, middle, last of std::rotate.
struct RotateStep {
    uint32_t first = 0, middle = 0, last = 0;
};

struct ToyDocument {
    Items items;
    UndoHistory undo;
    // Counts calls down: with 2, the first two calls pass and the third throws, after which the
    // value is -1, so each countdown throws at most once.
    int failCountdown = -1;  // the action call that throws; -1 for none

    // Called before anything is recorded or changed, so a throwing call leaves both the list and
    // the history untouched.
    void MaybeFail() {
        if (failCountdown >= 0 && failCountdown-- == 0) throw InjectedFailure();
    }
    // Positions past the end become the list size, so an insert there appends.
    uint32_t Clamp(uint32_t value) const { return std::min<uint32_t>(value, static_cast<uint32_t>(items.size())); }

    template <class Step>
    UndoAction Action(void (ToyDocument::*operation)(const Step&), Step step) {
        // The step is captured by value, so the action replays the same arguments whenever the
        // history calls it.
        return [this, operation, step] { (this->*operation)(step); };
    }

    void Insert(const InsertStep& step) {
        MaybeFail();
        const uint32_t at = Clamp(step.position);
        // The repeat entry keeps the unclamped step, while the undo entry deletes exactly the
        // values inserted at the clamped position.
        undo.AddRepeat(Action(&ToyDocument::Insert, step));
        const uint32_t count = static_cast<uint32_t>(step.values.size());
        undo.AddUndo(Action(&ToyDocument::Delete, DeleteStep{at, count}));
        items.insert(items.begin() + at, step.values.begin(), step.values.end());
    }

    void Delete(const DeleteStep& step) {
        MaybeFail();
        const uint32_t at = Clamp(step.position);
        // at is at most the size after Clamp, so the subtraction cannot wrap.
        const uint32_t n = std::min<uint32_t>(step.count, static_cast<uint32_t>(items.size()) - at);
        const Items removed(items.begin() + at, items.begin() + at + n);
        undo.AddUndo(Action(&ToyDocument::Insert, InsertStep{at, removed}));
        items.erase(items.begin() + at, items.begin() + at + n);
    }

    // Records nothing on an empty list.
    void Set(const SetStep& step) {
        MaybeFail();
        if (items.empty()) return;
        // An index past the end sets the last item; the undo entry restores the old value at that
        // same index.
        const uint32_t i = std::min<uint32_t>(step.index, static_cast<uint32_t>(items.size()) - 1);
        undo.AddUndo(Action(&ToyDocument::Set, SetStep{i, items[i]}));
        items[i] = step.value;
    }

    void AddToAll(const AddToAllStep& step) {
        MaybeFail();
        undo.AddRepeat(Action(&ToyDocument::AddToAll, step));
        undo.AddUndo(Action(&ToyDocument::AddToAll, AddToAllStep{-step.delta}));
        for (int32_t& item : items) item += step.delta;
    }

    // The bounds are clamped in order so that f ≤ m ≤ l holds, as std::rotate requires.
    void Rotate(const RotateStep& step) {
        MaybeFail();
        const uint32_t l = Clamp(step.last);
        const uint32_t m = std::min(step.middle, l);
        const uint32_t f = std::min(step.first, m);
        undo.AddRepeat(Action(&ToyDocument::Rotate, step));
        // Rotating [f, l) back needs the old first element, now at f + (l - m), as the middle:
        // with f=0, m=2, l=5, abcde becomes cdeab, and back=3 turns cdeab into abcde.
        const uint32_t back = f + (l - m);
        undo.AddUndo(Action(&ToyDocument::Rotate, RotateStep{f, back, l}));
        std::rotate(items.begin() + f, items.begin() + m, items.begin() + l);
    }
};

// One operation with its arguments, applied either through the document
// (which records undo data) or straight to a snapshot.
struct Op {
    // a, b and c are position and count for Delete, index for Set (with number as the value) and
    // first, middle, last for Rotate; AddToAll uses only number.
    enum Kind { Insert, Delete, Set, AddToAll, Rotate } kind;
    uint32_t a = 0, b = 0, c = 0;
    Items values;
    int32_t number = 0;

    // The kinds that call AddRepeat in the document.
    bool Repeatable() const { return kind == Insert || kind == AddToAll || kind == Rotate; }
    // Mirrors Set's early return: only a Set on an empty list records no undo data.
    bool Records(const Items& before) const { return kind != Set || !before.empty(); }

    void ApplyTo(ToyDocument& doc) const {
        switch (kind) {
            case Insert:
                doc.Insert({a, values});
                break;
            case Delete:
                doc.Delete({a, b});
                break;
            case Set:
                doc.Set({a, number});
                break;
            case AddToAll:
                doc.AddToAll({number});
                break;
            case Rotate:
                doc.Rotate({a, b, c});
                break;
        }
    }

    // Clamps exactly as the document does but records nothing, so the model can predict the list
    // without the history.
    void ApplyTo(Items& items) const {
        const uint32_t size = static_cast<uint32_t>(items.size());
        switch (kind) {
            case Insert: {
                const uint32_t at = std::min(a, size);
                items.insert(items.begin() + at, values.begin(), values.end());
                break;
            }
            case Delete: {
                const uint32_t at = std::min(a, size);
                const uint32_t n = std::min(b, size - at);
                items.erase(items.begin() + at, items.begin() + at + n);
                break;
            }
            case Set:
                if (size > 0) items[std::min(a, size - 1)] = number;
                break;
            case AddToAll:
                for (int32_t& item : items) item += number;
                break;
            case Rotate: {
                const uint32_t l = std::min(c, size), m = std::min(b, l), f = std::min(a, m);
                std::rotate(items.begin() + f, items.begin() + m, items.begin() + l);
                break;
            }
        }
    }
};

// Names picked so that grouping meets equal and unequal keys: the two spellings of moving points
// differ only in case and so never merge.
const char* const kNames[] = {
    "Insert",
    "Edit",
    "Move points",
    "Move Points",
    "A name that is longer than twenty-five characters",  // shares its first 25 characters
    "A name that is longer than twenty-five chars",
    "Rotate",
};

// The history stores names cut to this length, so the model compares against the cut form.
std::string Cut(const std::string& name) { return name.substr(0, UndoHistory::MaxStepNameLength); }

// With grouping, updates merge when their names agree in the characters
// kept: the merge key is made from those.
int MergeKeyOf(const std::string& name) { return static_cast<int>(std::hash<std::string>{}(Cut(name)) & 0x7FFFFFFF); }

// What the component should answer, kept independently of it.
struct Expected {
    // states[0] is the empty list before any step; current indexes the snapshot the document
    // should show.
    std::vector<Items> states{Items{}};  // states[k]: the list after step k
    std::vector<std::string> names{""};  // names[k]: the name of step k
    int32_t current = 0;
    // True only when the last action was an update, the one case in which a following update with
    // the same name may merge into it.
    bool closedByEndUpdate = false;
    // The repeatable operations of the last update; undo and redo clear them, leaving nothing to
    // repeat.
    std::vector<Op> repeatOps;
    std::string repeatName;

    int32_t Last() const { return static_cast<int32_t>(states.size()) - 1; }
    // A new step discards every step after the current one.
    void DropRedo() {
        states.resize(static_cast<std::size_t>(current) + 1);
        names.resize(static_cast<std::size_t>(current) + 1);
    }
};

class UndoRedoRepeatModelTest : public ::testing::TestWithParam<bool> {
protected:
    void Run(uint32_t seed, int actions);

    // Returns an empty string when the history agrees with the model on the document, step counts,
    // modes, Can queries and names, and no debug message was sent.
    std::string Compare() const {
        std::ostringstream out;
        const UndoHistory& u = doc->undo;
        const int32_t cur = model.current;
        if (doc->items != model.states[static_cast<std::size_t>(cur)])
            out << "document differs from the snapshot of step " << cur << "; ";
        if (u.CurrentStep() != cur || u.LastStep() != model.Last())
            out << "steps " << u.CurrentStep() << "/" << u.LastStep() << " instead of " << cur << "/" << model.Last()
                << "; ";
        if (u.Updating() || u.PlayingBack()) out << "left in a mode; ";
        if (u.CanUndo() != (cur > 0) || u.CanRedo() != (cur < model.Last()) ||
            u.CanRepeat() != !model.repeatOps.empty())
            out << "Can queries differ; ";
        // The undo name is that of the current step and the redo name that of the next one.
        const std::string undoName = cur > 0 ? model.names[static_cast<std::size_t>(cur)] : "";
        const std::string redoName = cur < model.Last() ? model.names[static_cast<std::size_t>(cur) + 1] : "";
        const std::string repeatName = model.repeatOps.empty() ? "" : model.repeatName;
        if (u.GetUndoName() != undoName || u.GetRedoName() != redoName || u.GetRepeatName() != repeatName)
            out << "names differ: '" << u.GetUndoName() << "' '" << u.GetRedoName() << "' '" << u.GetRepeatName()
                << "'; ";
        if (!messages.empty()) out << "unexpected message '" << messages.front() << "'; ";
        return out.str();
    }

    Op RandomOp() {
        // doc is null only before FreshDocument runs.
        const uint32_t size = static_cast<uint32_t>(doc ? doc->items.size() : 0);
        Op op{};
        // Kinds 0–3 insert, 4–5 set, 6 adds to all, 7–8 rotate and 9 deletes.
        int kind = Pick(0, 9);
        if (size > 40 && kind < 4) kind = 9;  // keep the list short: delete instead of insert
        // Positions reach two past the end so that the clamping is exercised.
        const auto position = [&] { return static_cast<uint32_t>(Pick(0, static_cast<int>(size) + 2)); };
        if (kind < 4) {
            op.kind = Op::Insert;
            op.a = position();
            for (int n = Pick(0, 3); n > 0; --n) op.values.push_back(Pick(-99, 99));
        } else if (kind < 6) {
            op.kind = Op::Set;
            op.a = position();
            op.number = Pick(-99, 99);
        } else if (kind < 7) {
            op.kind = Op::AddToAll;
            op.number = Pick(-3, 3);
        } else if (kind < 9) {
            op.kind = Op::Rotate;
            op.a = position();
            op.b = position();
            op.c = position();
        } else {
            op.kind = Op::Delete;
            op.a = position();
            op.b = static_cast<uint32_t>(Pick(0, 5));
        }
        return op;
    }

    // Both bounds are included.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    void FreshDocument() {
        doc = std::make_unique<ToyDocument>();
        // Collects debug messages so that Compare reports any the test did not provoke on purpose.
        doc->undo.onDebugMessage = [this](const std::string& text) { messages.push_back(text); };
        model = Expected{};
    }

    void DoUpdate(std::string& what);
    void DoPlayback(int kind, std::string& what);

    std::mt19937 rng;
    std::unique_ptr<ToyDocument> doc;
    Expected model;
    std::vector<std::string> messages;
};

void UndoRedoRepeatModelTest::DoUpdate(std::string& what) {
    const std::string name = kNames[Pick(0, static_cast<int>(std::size(kNames)) - 1)];
    // One update in ten has no operations and so records no step.
    const int count = Pick(0, 9) == 0 ? 0 : Pick(1, 3);
    // failAfter equal to count throws after every operation, before the step is closed.
    const int failAfter = Pick(0, 29) == 0 ? Pick(0, count) : -1;  // an operation that throws midway
    what = "update '" + name + "' of " + std::to_string(count) + " operations" +
           (failAfter >= 0 ? ", failing after " + std::to_string(failAfter) : "");

    // Decided before DropRedo, from the step that is current when the update starts.
    const bool grouped = GetParam() && model.current >= 1 &&
                         model.names[static_cast<std::size_t>(model.current)] == Cut(name) && model.closedByEndUpdate;
    model.DropRedo();
    Items next = model.states[static_cast<std::size_t>(model.current)];
    bool recorded = false;
    std::vector<Op> repeatOps;
    try {
        // step is local to the try block, so the update is closed both on normal exit and while an
        // injected failure unwinds; the model therefore keeps the operations applied before the
        // throw.
        auto step = doc->undo.Update(name, GetParam() ? MergeKeyOf(name) : UndoStep::kNoMerge);
        for (int i = 0; i < count; ++i) {
            if (i == failAfter) throw InjectedFailure();
            if (Pick(0, 49) == 0) {
                // Playback and a second update are refused inside an update.
                const int misuse = Pick(0, 3);
                // Each misuse must be refused with a false answer and exactly one debug message,
                // which is then cleared so Compare does not report it.
                const bool accepted = misuse == 0   ? doc->undo.Undo().value()
                                      : misuse == 1 ? doc->undo.Redo().value()
                                      : misuse == 2 ? doc->undo.Repeat().value()
                                                    : doc->undo.BeginUpdate("Nested");
                if (accepted || messages.size() != 1) throw std::logic_error("misuse inside an update was not refused");
                messages.clear();
            }
            const Op op = RandomOp();
            // Checked before the operation changes next, since Records looks at the list it starts
            // from.
            recorded = recorded || op.Records(next);
            op.ApplyTo(*doc);
            op.ApplyTo(next);
            if (op.Repeatable()) repeatOps.push_back(op);
        }
        if (failAfter == count) throw InjectedFailure();
    } catch (const InjectedFailure&) {
    }

    // The repeat operations and name are replaced even when the update recorded no step.
    model.repeatOps = repeatOps;
    model.repeatName = Cut(name);
    if (recorded) {
        // A merged update replaces the snapshot of the current step instead of adding one.
        if (grouped) {
            model.states[static_cast<std::size_t>(model.current)] = next;
        } else {
            model.states.push_back(next);
            model.names.push_back(Cut(name));
            ++model.current;
        }
    }
    model.closedByEndUpdate = true;
}

void UndoRedoRepeatModelTest::DoPlayback(int kind, std::string& what) {
    // Now and then a callback of the playback fails; the playback is then
    // rolled back and nothing changes.
    doc->failCountdown = Pick(0, 9) == 0 ? Pick(0, 3) : -1;
    what = std::string(kind == 0   ? "undo"
                       : kind == 1 ? "redo"
                                   : "repeat") +
           (doc->failCountdown >= 0 ? ", failing at callback " + std::to_string(doc->failCountdown) : "");
    bool result = false;
    bool failed = false;
    try {
        result = (kind == 0 ? doc->undo.Undo() : kind == 1 ? doc->undo.Redo() : doc->undo.Repeat()).value();
    } catch (const InjectedFailure&) {
        failed = true;
    }
    // Cleared so that the operations of later updates do not throw.
    doc->failCountdown = -1;

    bool expected = false;
    if (kind == 0) {
        // Undo and redo end any grouping even when there is nothing to undo or redo; repeat leaves
        // it as it is.
        model.closedByEndUpdate = false;
        expected = model.current > 0;
        if (expected && !failed) {
            --model.current;
            model.repeatOps.clear();
        }
    } else if (kind == 1) {
        model.closedByEndUpdate = false;
        expected = model.current < model.Last();
        if (expected && !failed) {
            ++model.current;
            model.repeatOps.clear();
        }
    } else {
        expected = !model.repeatOps.empty();
        if (expected && !failed) {
            // A repeat replays the stored operations on the current snapshot as a new step under
            // the repeat name, dropping any redo steps, and keeps them for the next repeat.
            Items next = model.states[static_cast<std::size_t>(model.current)];
            for (const Op& op : model.repeatOps) op.ApplyTo(next);
            model.DropRedo();
            model.states.push_back(next);
            model.names.push_back(model.repeatName);
            ++model.current;
        }
    }
    // The answer is checked only when no callback threw, since a throw leaves result unset.
    if (!failed && result != expected) throw std::logic_error("playback answered " + std::to_string(result));
}

void UndoRedoRepeatModelTest::Run(uint32_t seed, int actions) {
    rng.seed(seed);
    FreshDocument();
    for (int i = 0; i < actions; ++i) {
        std::string what;
        try {
            // Of 100 draws, 40 update, 25 undo, 20 redo, 12 repeat, 2 end an update that was never
            // begun, and 1 starts a fresh document one time in twenty.
            const int action = Pick(0, 99);
            if (action < 40) {
                DoUpdate(what);
            } else if (action < 65) {
                DoPlayback(0, what);
            } else if (action < 85) {
                DoPlayback(1, what);
            } else if (action < 97) {
                DoPlayback(2, what);
            } else if (action < 99) {
                what = "end update without an update";
                doc->undo.EndUpdate();
                if (messages.size() != 1) throw std::logic_error("no message");
                messages.clear();
            } else if (Pick(0, 19) == 0) {
                what = "fresh document";
                FreshDocument();
            }
        } catch (const std::exception& e) {
            // The seed and action index are enough to replay the run up to the failing action.
            FAIL() << "seed " << seed << ", action " << i << " (" << what << "): " << e.what();
        }
        const std::string problem = Compare();
        // Compared after every action, so a failure is reported at the first action that broke the
        // agreement.
        if (!problem.empty()) FAIL() << "seed " << seed << ", action " << i << " (" << what << "): " << problem;
    }
}

TEST_P(UndoRedoRepeatModelTest, RandomHistoryMatchesSnapshots) {
    for (uint32_t seed : {20240611u, 77u}) {
        Run(seed, 30000);
        // Stops at the first seed that fails, since FAIL() only leaves Run and not this loop.
        if (HasFatalFailure()) return;
    }
}

// true gives each update a merge key made from its cut name, false gives none, so no two updates
// merge.
INSTANTIATE_TEST_SUITE_P(Grouping, UndoRedoRepeatModelTest, ::testing::Bool(),
                         [](const auto& paramInfo) { return paramInfo.param ? "GroupUndo" : "NoGroupUndo"; });

}  // namespace

}  // namespace zel
