// Step bookkeeping, playback order, misuse and failures of the undo/redo/
// repeat component, observed through actions that write a trace.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "zel/model/UndoHistory.h"

namespace zel {

namespace {

// Splits a comma-separated list into its parts. An empty list gives no parts, so a Traced action
// with no inverses records nothing. "a,,b" gives "a", "", "b", and "a," gives just "a", because
// the loop stops once start reaches the size.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Each test gets a fresh UndoHistory wired to this fixture, so debug messages and change
// notifications can be checked per test.
class UndoRedoRepeatTest : public ::testing::Test {
protected:
    UndoRedoRepeatTest() {
        // Collects every debug message text. An empty messages vector is how tests check that no
        // misuse was reported.
        undo.onDebugMessage = [this](const std::string& text) { messages.push_back(text); };
        // Counts onChange calls; ChangeCallbackFollowsSteps resets this before the call it checks.
        undo.onChange = [this] { ++changes; };
    }

    // An entry's action: writes label to the trace when it runs; inverses
    // lists (comma-separated) the labels of the entries it records as its
    // inverse; each of those records this label in turn.
    UndoAction Traced(std::string label, std::string inverses = "") {
        // The label is pushed before the failure checks, so a failing entry still shows in the
        // trace. The throw check comes before the refuse check. The inverses are recorded only
        // after success, so a failed entry records nothing.
        return [this, label, inverses]() -> Result<void> {
            trace.push_back(label);
            if (throwOn.count(label)) throw std::runtime_error("action failed: " + label);
            if (refuseOn.count(label)) return Fail("refused: " + label);
            // Each inverse is a Traced action whose own inverse is this label, so the pair swaps
            // back and forth: "a" records "a'", and running "a'" records "a" again. This only
            // records while the component is playing back or updating; elsewhere AddUndo is
            // ignored.
            for (const std::string& inverse : Split(inverses)) undo.AddUndo(Traced(inverse, label));
            return {};
        };
    }

    void AddUndo(std::string_view label, std::string_view inverses) {
        undo.AddUndo(Traced(std::string(label), std::string(inverses)));
    }

    // One closed step holding an entry per label; each records its label + "'".
    void Step(std::string_view name, std::vector<std::string> labels, int mergeKey = UndoStep::kNoMerge) {
        // With the default kNoMerge the step never continues an earlier one. Only a real key can
        // make consecutive updates share a step.
        undo.BeginUpdate(name, mergeKey);
        // Label "a" records an entry that, when undone, runs "a" and records "a'" for redo.
        for (const std::string& label : labels) AddUndo(label, label + "'");
        undo.EndUpdate();
    }

    // Returns the trace and leaves it empty, so each check sees only what ran since the previous
    // take.
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

    UndoHistory undo;
    std::vector<std::string> trace;
    std::vector<std::string> messages;
    std::set<std::string> throwOn;   // labels whose action fails
    std::set<std::string> refuseOn;  // labels whose action refuses, changing nothing
    // Counts onChange calls from undo.
    int changes = 0;
};

// On an empty component, Undo, Redo and Repeat give a value of false rather than an error, and log
// no message.
TEST_F(UndoRedoRepeatTest, StartsEmptyWithDefaults) {
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_FALSE(undo.CanRepeat());
    EXPECT_EQ(undo.GetUndoName(), "");
    EXPECT_FALSE(undo.Undo().value());
    EXPECT_FALSE(undo.Redo().value());
    EXPECT_FALSE(undo.Repeat().value());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UndoRedoRepeatTest, OneStepCanBeUndoneAndRedone) {
    // The first closed step is numbered 1. Redo then runs "a'", which Undo's run of "a" recorded,
    // and the next Undo runs "a" again, which "a'" recorded.
    Step("Stretch contours", {"a"});
    EXPECT_EQ(undo.CurrentStep(), 1);
    EXPECT_EQ(undo.GetUndoName(), "Stretch contours");
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.GetRedoName(), "");

    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"a"});
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undo.GetRedoName(), "Stretch contours");

    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"a'"});
    EXPECT_EQ(undo.GetUndoName(), "Stretch contours");
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"a"});
}

TEST_F(UndoRedoRepeatTest, AnEntryKeepsItsOwnValue) {
    struct Values {
        std::vector<uint8_t> bytes;
        uint16_t glyph = 0;
    };
    Values seen;
    // recorded is captured by value when the lambda is made. Reassigning its bytes afterwards does
    // not reach the entry, which still sets {1,2,3} and 0x1234.
    Values recorded{{1, 2, 3}, 0x1234};
    undo.BeginUpdate("Edit");
    // A lambda returning nothing is accepted as an UndoAction, like the Result<void> ones Traced
    // makes.
    undo.AddUndo([&seen, recorded] { seen = recorded; });
    undo.EndUpdate();
    recorded.bytes.assign({9, 9, 9});  // the caller's value may change afterwards

    ASSERT_TRUE(undo.Undo().value());
    EXPECT_EQ(seen.bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(seen.glyph, 0x1234);
}

TEST_F(UndoRedoRepeatTest, UpdateWithoutEntryIsDiscarded) {
    // On an empty component: stays at 0 and the repeat entry is dropped.
    undo.BeginUpdate("Nothing");
    // With no step before it, the repeat entry is dropped together with the update.
    // RepeatedStepIsNamedAfterTheRepeatedOperation shows the same update kept as a repeat once a
    // step exists.
    undo.AddRepeat(Traced("r"));
    undo.EndUpdate();
    EXPECT_EQ(undo.CurrentStep(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRepeat());

    // On a component with steps: the previous step is current again.
    Step("First", {"a"});
    Step("Second", {"b"});
    // An empty update after two steps makes no step 3 and leaves no redo behind.
    undo.BeginUpdate("Nothing");
    undo.EndUpdate();
    EXPECT_EQ(undo.CurrentStep(), 2);
    EXPECT_EQ(undo.LastStep(), 2);
    EXPECT_EQ(undo.GetUndoName(), "Second");
    EXPECT_FALSE(undo.CanRedo());
}

// expectedSteps is checked against both LastStep and CurrentStep after the second update, since no
// undo happens in between.
struct GroupingCase {
    const char* label;
    const char* firstName;
    int firstKey;
    const char* secondName;
    int secondKey;
    bool undoAndRedoBetween;
    int expectedSteps;
};

// Gives gtest the case label to print in failure output instead of raw bytes.
void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.label; }

class UndoGroupingTest : public UndoRedoRepeatTest, public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(UndoGroupingTest, ConsecutiveUpdatesWithTheSameMergeKey) {
    const GroupingCase& c = GetParam();
    Step(c.firstName, {"a"}, c.firstKey);
    // An Undo and Redo between the two updates keeps them apart even with equal keys, so
    // UndoRedoBetween expects 2 steps.
    if (c.undoAndRedoBetween) {
        EXPECT_TRUE(undo.Undo().value());
        EXPECT_TRUE(undo.Redo().value());
    }
    Step(c.secondName, {"b"}, c.secondKey);
    EXPECT_EQ(undo.LastStep(), c.expectedSteps);
    EXPECT_EQ(undo.CurrentStep(), c.expectedSteps);

    // Undoing the last step undoes the second update, and with it the first
    // when they share the step (the later entry runs first).
    TakeTrace();
    EXPECT_TRUE(undo.Undo().value());
    // When merged, step 1 holds a then b, and undo runs the later entry first: b, a.
    if (c.expectedSteps == 1)
        EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"b", "a"}));
    else
        EXPECT_EQ(TakeTrace(), std::vector<std::string>{"b"});
}

// KeyNotName shows grouping follows the merge key only: "Move contours" with key 7 joins the "Move
// points" step. The name lambda turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, UndoGroupingTest,
                         ::testing::Values(GroupingCase{"SameKeyMerges", "Move points", 7, "Move points", 7, false, 1},
                                           GroupingCase{"NoKey", "Move points", UndoStep::kNoMerge, "Move points",
                                                        UndoStep::kNoMerge, false, 2},
                                           GroupingCase{"UndoRedoBetween", "Move points", 7, "Move points", 7, true, 2},
                                           GroupingCase{"OtherKey", "Move points", 7, "Move points", 8, false, 2},
                                           GroupingCase{"KeyNotName", "Move points", 7, "Move contours", 7, false, 1}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

// The steps are kept as objects with their name and merge key; a repeat
// makes a step of the repeated operation's key, which a later update with
// that key continues.
TEST_F(UndoRedoRepeatTest, StepsKeepTheirNamesAndMergeKeys) {
    Step("First", {"a"});
    // This update becomes step 2 with key 7. Its repeat entry r records "r'" when run.
    undo.BeginUpdate("Move points", 7);
    undo.AddRepeat(Traced("r", "r'"));
    AddUndo("b", "b'");
    undo.EndUpdate();
    // The repeat adds step 3, also keyed 7, holding the one entry r recorded ("r'").
    ASSERT_TRUE(undo.Repeat().value());
    ASSERT_EQ(undo.Steps().size(), 3u);
    EXPECT_EQ(undo.Steps()[0].Name(), "First");
    EXPECT_EQ(undo.Steps()[0].MergeKey(), UndoStep::kNoMerge);
    EXPECT_EQ(undo.Steps()[2].Name(), "Move points");
    EXPECT_EQ(undo.Steps()[2].MergeKey(), 7);
    EXPECT_EQ(undo.Steps()[2].ActionCount(), 1u);

    // This update directly follows the repeat and has the same key, so it continues step 3 instead
    // of making step 4: ActionCount goes from 1 to 2.
    Step("Move points", {"c"}, 7);
    EXPECT_EQ(undo.LastStep(), 3);
    EXPECT_EQ(undo.Steps()[2].ActionCount(), 2u);
    TakeTrace();
    EXPECT_TRUE(undo.Undo().value());
    // Step 3 holds r' then c, so undo runs c first.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"c", "r'"}));
}

TEST_F(UndoRedoRepeatTest, NamesAreCutTo25Characters) {
    // Thirty characters go in and the first 25 come back: "abcdefghijklmnopqrstuvwxy".
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    Step(thirty, {"a"});
    EXPECT_EQ(undo.GetUndoName(), thirty.substr(0, 25));
}

TEST_F(UndoRedoRepeatTest, NewUpdateAfterUndoDropsTheUndoneSteps) {
    Step("First", {"a"});
    Step("Second", {"b"});
    Step("Third", {"c"});
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(undo.GetRedoName(), "Second");
    // Current is 1 after two undos. The new step replaces steps 2 and 3, so it is numbered 2 and
    // only a's and d's entries remain.
    Step("Other", {"d"});
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.CurrentStep(), 2);
    EXPECT_EQ(undo.UndoEntries().size(), 2u);
    TakeTrace();
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"d", "a"}));
}

TEST_F(UndoRedoRepeatTest, PlaybackOrderKeepsStepsInvertible) {
    // A step of two entries: undo runs them last to first, redo runs their
    // inverses first to last, and the next undo runs the step as before.
    Step("Two", {"a", "b"});
    // Undo runs b (recording b') and then a (recording a'). Redo runs the last recorded first, so
    // it runs a' then b', and the step's order survives the round trip.
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a'", "b'"}));
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(UndoRedoRepeatTest, RedoRunsTwoInversesOfOneEntryInReverseRecordingOrder) {
    undo.BeginUpdate("Split");
    // x records p and then q. Redo runs q before p: playback always starts with the newest entry
    // of the step.
    AddUndo("x", "p,q");
    undo.EndUpdate();
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"x", "q", "p"}));
}

struct MisuseCase {
    const char* label;
    // A captureless lambda, converted to a plain function pointer so the case stays a simple
    // aggregate.
    Result<bool> (*action)(UndoHistory&);
    const char* message;
};

void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.label; }

class UndoMisuseWhileUpdatingTest : public UndoRedoRepeatTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(UndoMisuseWhileUpdatingTest, IsRefusedWithItsMessage) {
    Step("Earlier", {"a"});
    // The update is left open with a pending repeat entry and undo entry, so each misuse meets
    // real state it must not disturb.
    undo.BeginUpdate("Open");
    undo.AddRepeat(Traced("r"));
    AddUndo("b", "b'");
    TakeTrace();

    // The refused call returns false, logs exactly one message, runs no entry, and leaves the
    // update open. Closing it afterwards still gives step 2.
    EXPECT_FALSE(GetParam().action(undo).value());
    EXPECT_EQ(messages, std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(undo.Updating());

    undo.EndUpdate();
    EXPECT_EQ(undo.CurrentStep(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoMisuseWhileUpdatingTest,
    ::testing::Values(MisuseCase{"Undo", [](UndoHistory& u) { return u.Undo(); }, "Can't Undo, in updating mode!"},
                      MisuseCase{"Redo", [](UndoHistory& u) { return u.Redo(); }, "Can't Redo, in updating mode!"},
                      MisuseCase{"Repeat", [](UndoHistory& u) { return u.Repeat(); },
                                 "Can't Repeat, in updating mode!"},
                      MisuseCase{"BeginUpdate", [](UndoHistory& u) -> Result<bool> { return u.BeginUpdate("Again"); },
                                 "Already updating the undo option!"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

// With an update open, the earlier step is not offered: CanUndo is false and the undo name is
// empty.
TEST_F(UndoRedoRepeatTest, QueriesAreFalseWhileUpdating) {
    Step("Earlier", {"a"});
    undo.BeginUpdate("Open");
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRepeat());
    EXPECT_EQ(undo.GetUndoName(), "");
    undo.EndUpdate();
}

TEST_F(UndoRedoRepeatTest, RepeatIsOnlyPossibleRightAfterAnUpdateOrARepeat) {
    // Both passes use the same component. The second pass starts from the history the first one
    // left after its undo, and the new update replaces the undone step.
    for (bool redoToo : {false, true}) {
        SCOPED_TRACE(redoToo ? "after Undo and Redo" : "after Undo");
        undo.BeginUpdate("Insert Glyphs");
        undo.AddRepeat(Traced("r", "r'"));
        AddUndo("a", "a'");
        undo.EndUpdate();
        EXPECT_TRUE(undo.CanRepeat());
        EXPECT_EQ(undo.GetRepeatName(), "Insert Glyphs");
        EXPECT_TRUE(undo.Undo().value());
        if (redoToo) {
            EXPECT_TRUE(undo.Redo().value());
        }
        // Undo alone, or Undo followed by Redo, withdraws the repeat. It comes back only after a
        // fresh update or a repeat.
        EXPECT_FALSE(undo.CanRepeat());
        EXPECT_EQ(undo.GetRepeatName(), "");
        EXPECT_FALSE(undo.Repeat().value());
    }
}

TEST_F(UndoRedoRepeatTest, RepeatMakesANewStepEachTime) {
    undo.BeginUpdate("Insert Glyphs");
    undo.AddRepeat(Traced("r", "r'"));
    AddUndo("a", "a'");
    undo.EndUpdate();
    TakeTrace();

    // Each repeat runs r once and adds a step: steps 2 and 3, both named after the repeated
    // update. The repeat stays available after each one.
    EXPECT_TRUE(undo.Repeat().value());
    EXPECT_TRUE(undo.Repeat().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"r", "r"}));
    EXPECT_EQ(undo.CurrentStep(), 3);
    EXPECT_EQ(undo.GetUndoName(), "Insert Glyphs");
    EXPECT_TRUE(undo.CanRepeat());
    EXPECT_TRUE(undo.Undo().value());
    // Step 3 holds only the r' that its run of r recorded; undoing it brings current back to 2.
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"r'"});
    EXPECT_EQ(undo.CurrentStep(), 2);
}

TEST_F(UndoRedoRepeatTest, RecordingsOutsideAnUpdateOrPlaybackAreIgnored) {
    Step("Earlier", {"a"});
    // All three recordings come after EndUpdate and outside any playback, so each is ignored and
    // step 1 keeps its single entry.
    AddUndo("b", "b'");
    undo.AddRepeat(Traced("r"));
    undo.AddUndoToPreviousStep(Traced("p"));
    EXPECT_EQ(undo.UndoEntries().size(), 1u);
    EXPECT_FALSE(undo.CanRepeat());
    EXPECT_EQ(undo.CurrentStep(), 1);
}

TEST_F(UndoRedoRepeatTest, ChangeCallbackFollowsSteps) {
    Step("Edit", {"a"});
    // Reset so that only notifications caused by Undo are counted; the test asks for at least one.
    changes = 0;
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_GT(changes, 0);
}

TEST_F(UndoRedoRepeatTest, PreviousStepEntryRunsWithThePreviousStep) {
    Step("First", {"a"});
    undo.BeginUpdate("Clear Glyphs");
    // Recorded before the update's first AddUndo, so "sel" is filed under step 1. The later call
    // is ignored, which leaves three entries: a, sel and b.
    undo.AddUndoToPreviousStep(Traced("sel", "sel'"));
    AddUndo("b", "b'");
    undo.AddUndoToPreviousStep(Traced("late"));  // after the first AddUndo: ignored
    undo.EndUpdate();
    EXPECT_EQ(undo.UndoEntries().size(), 3u);

    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"b"});
    EXPECT_TRUE(undo.Undo().value());
    // Step 1 now holds a then sel, so undo runs sel first. Redo then runs a' before sel', the
    // reverse of how they were recorded.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"sel", "a"}));
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a'", "sel'"}));
}

// ---- Faults that the component guards against -------------------------

TEST_F(UndoRedoRepeatTest, PreviousStepEntryWithoutPreviousStepIsNotKept) {
    // In the very first step there is no step to file the entry under.
    undo.BeginUpdate("Clear Glyphs");
    // There is no step 1 yet to file this under, so it is dropped and only b's entry, in step 1,
    // remains.
    undo.AddUndoToPreviousStep(Traced("sel"));
    AddUndo("b", "b'");
    undo.EndUpdate();
    ASSERT_EQ(undo.UndoEntries().size(), 1u);
    EXPECT_EQ(undo.UndoEntries()[0].step, 1);

    // Also when nothing else is recorded: the component is empty again.
    EXPECT_TRUE(undo.Undo().value());
    // Current is 0 after the undo. This update replaces the undone step, so b' goes too. "sel" is
    // dropped again, leaving no entries and no step.
    undo.BeginUpdate("Clear Glyphs");
    undo.AddUndoToPreviousStep(Traced("sel"));
    undo.EndUpdate();
    EXPECT_TRUE(undo.UndoEntries().empty());
    EXPECT_EQ(undo.CurrentStep(), 0);
}

TEST_F(UndoRedoRepeatTest, PreviousStepEntryKeepsStepOrderWhenStepsAreGrouped) {
    Step("First", {"a"});
    Step("Group", {"b"}, 7);
    undo.BeginUpdate("Group", 7);  // continues step 2, which already holds "b"
    // Continuing step 2 does not make step 2 the previous step: "sel" goes to step 1. Step 2 runs
    // c and b, and step 1 runs sel and a.
    undo.AddUndoToPreviousStep(Traced("sel"));
    AddUndo("c", "c'");
    undo.EndUpdate();
    ASSERT_EQ(undo.CurrentStep(), 2);

    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"c", "b"}));
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"sel", "a"}));
}

TEST_F(UndoRedoRepeatTest, RepeatStoresItsInverseInRecordingOrder) {
    undo.BeginUpdate("Two");
    undo.AddRepeat(Traced("r1", "u1"));
    undo.AddRepeat(Traced("r2", "u2"));
    AddUndo("u1", "r1");
    AddUndo("u2", "r2");
    undo.EndUpdate();
    // Repeat entries run in recording order, r1 then r2, unlike undo and redo, which run the
    // newest first.
    ASSERT_TRUE(undo.Repeat().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"r1", "r2"}));

    // The repeated step is undone like the original: last change first.
    EXPECT_TRUE(undo.Undo().value());
    // r1 recorded u1 and r2 recorded u2, so undo runs u2 then u1. Those record r2 and then r1, and
    // redo runs r1 first.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(UndoRedoRepeatTest, RepeatedStepIsNamedAfterTheRepeatedOperation) {
    Step("Earlier", {"a"});
    // An update that records a repeat entry but no undo entry is discarded;
    // its repeat entry stays and is offered under its own name.
    undo.BeginUpdate("Insert Glyphs");
    // The update has a repeat entry but no undo entry, so it makes no step. Because step 1 exists,
    // its repeat entry is kept under the update's name.
    undo.AddRepeat(Traced("r", "r'"));
    undo.EndUpdate();
    ASSERT_EQ(undo.GetRepeatName(), "Insert Glyphs");
    ASSERT_TRUE(undo.Repeat().value());
    EXPECT_EQ(undo.GetUndoName(), "Insert Glyphs");
    EXPECT_EQ(undo.CurrentStep(), 2);
}

TEST_F(UndoRedoRepeatTest, PlaybackThatRecordsNothingLeavesNoEntriesBehind) {
    // "x" records no inverse: after Undo nothing of the step remains that a
    // later Redo could run.
    undo.BeginUpdate("Lossy");
    // The empty list gives no inverse, so undoing x records nothing.
    AddUndo("x", "");
    undo.EndUpdate();
    ASSERT_TRUE(undo.Undo().value());
    EXPECT_TRUE(undo.UndoEntries().empty());
    TakeTrace();
    // Redo still reports true and moves current back to 1, though the step has no entry to run.
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(undo.CurrentStep(), 1);

    // A partial inverse replaces the whole step.
    Step("Next", {"a", "b"});
    undo.BeginUpdate("Partial");
    // Undo runs z (recording z') and y (recording nothing). The step is left with z' alone, so
    // redo runs only z'.
    AddUndo("y", "");
    AddUndo("z", "z'");
    undo.EndUpdate();
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"z", "y", "z'"}));
}

TEST_F(UndoRedoRepeatTest, ExceptionInsideAnUpdateClosesTheStep) {
    Step("Earlier", {"a"});
    try {
        // The scope's destructor closes the update while the exception unwinds. b, recorded before
        // the throw, becomes the step "Failing".
        auto scope = undo.Update("Failing");
        ASSERT_TRUE(scope.Opened());
        AddUndo("b", "b'");
        throw std::runtime_error("operation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(undo.Updating());
    // What was recorded before the failure is a step of its own.
    EXPECT_EQ(undo.GetUndoName(), "Failing");
    TakeTrace();
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"b"});
    // BeginUpdate succeeds with no message, so the failed update did not leave the component
    // updating.
    EXPECT_TRUE(undo.BeginUpdate("Next"));
    undo.EndUpdate();
    EXPECT_TRUE(messages.empty());
}

TEST_F(UndoRedoRepeatTest, UpdateScopeClosesOnlyWhatItOpened) {
    undo.BeginUpdate("Outer");
    {
        // An update is already open, so this scope opens nothing, and its destruction must not
        // close the outer update.
        auto inner = undo.Update("Inner");
        EXPECT_FALSE(inner.Opened());
    }
    EXPECT_TRUE(undo.Updating());
    undo.EndUpdate();

    auto scope = undo.Update("Explicit");
    AddUndo("a", "a'");
    // End closes the update before the scope goes out of scope.
    scope.End();
    EXPECT_FALSE(undo.Updating());
    EXPECT_EQ(undo.GetUndoName(), "Explicit");
}

struct PlaybackFailureCase {
    const char* label;
    Result<bool> (*action)(UndoHistory&);
    // How many Undo calls come first. Redo needs 1 so that a step exists to redo.
    int undosBefore;
    // The label of the second entry the action runs, which is made to fail.
    const char* failing;
};

void PrintTo(const PlaybackFailureCase& c, std::ostream* os) { *os << c.label; }

// The case, and whether the failing entry refuses (else it throws).
class UndoPlaybackFailureTest : public UndoRedoRepeatTest,
                                public ::testing::WithParamInterface<std::tuple<PlaybackFailureCase, bool>> {};

TEST_P(UndoPlaybackFailureTest, IsRolledBackAndLeavesTheHistoryAsItWas) {
    const auto& [c, refuses] = GetParam();
    // Step "Three" holds a, b, c; its repeat entries are ra, rb, rc. The
    // middle entry of whatever the action plays back fails.
    undo.BeginUpdate("Three");
    for (std::string label : {"a", "b", "c"}) {
        undo.AddRepeat(Traced("r" + label, label));
        AddUndo(label, label + "'");
    }
    undo.EndUpdate();
    for (int i = 0; i < c.undosBefore; ++i) EXPECT_TRUE(undo.Undo().value());
    const int32_t step = undo.CurrentStep();
    const bool couldRepeat = undo.CanRepeat();
    const std::string middle = c.failing;
    (refuses ? refuseOn : throwOn) = {middle};
    TakeTrace();

    // A refusal comes back as the action's error, carrying the refusing entry's text. A thrown
    // exception leaves Undo, Redo or Repeat unchanged.
    if (refuses)
        EXPECT_EQ(c.action(undo).error(), "refused: " + middle);
    else
        EXPECT_THROW((void)c.action(undo), std::runtime_error);
    EXPECT_FALSE(undo.PlayingBack());
    EXPECT_EQ(undo.CurrentStep(), step);
    EXPECT_EQ(undo.CanRepeat(), couldRepeat);
    // The first entry ran, the middle one failed, and the inverse of the
    // first put its change back.
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1], middle);

    // Once the fault is gone the same playback works.
    throwOn.clear();
    refuseOn.clear();
    TakeTrace();
    // With no failure set, the whole playback runs all three entries and reports true.
    EXPECT_TRUE(c.action(undo).value());
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoPlaybackFailureTest,
    ::testing::Combine(::testing::Values(PlaybackFailureCase{"Undo", [](UndoHistory& u) { return u.Undo(); }, 0, "b"},
                                         PlaybackFailureCase{"Redo", [](UndoHistory& u) { return u.Redo(); }, 1, "b'"},
                                         PlaybackFailureCase{"Repeat", [](UndoHistory& u) { return u.Repeat(); }, 0,
                                                             "rb"}),
                       ::testing::Bool()),
    [](const auto& paramInfo) {
        // Names such as "UndoRefused" or "RepeatThrown".
        return std::string(std::get<0>(paramInfo.param).label) + (std::get<1>(paramInfo.param) ? "Refused" : "Thrown");
    });

TEST_F(UndoRedoRepeatTest, FailedRollBackDropsTheHistoryInsteadOfStickingInAMode) {
    Step("First", {"a"});
    undo.BeginUpdate("Second");
    undo.AddRepeat(Traced("r"));
    AddUndo("b", "b'");
    AddUndo("c", "c'");
    undo.EndUpdate();
    // Undo runs c (recording c'), b fails, and putting c back fails too: the
    // document matches no step any more.
    throwOn = {"b", "c'"};
    EXPECT_THROW((void)undo.Undo(), std::runtime_error);
    EXPECT_FALSE(undo.PlayingBack());
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_FALSE(undo.CanRepeat());
    // The pending repeat entry r goes with the history: CanRepeat is false as well.
    EXPECT_TRUE(undo.UndoEntries().empty());

    throwOn.clear();
    // After the history is dropped, numbering starts again at 1.
    Step("Fresh", {"d"});
    EXPECT_EQ(undo.CurrentStep(), 1);
    EXPECT_EQ(undo.GetUndoName(), "Fresh");
}

TEST_F(UndoRedoRepeatTest, RefusedRollBackDropsTheHistoryToo) {
    Step("First", {"a"});
    undo.BeginUpdate("Second");
    AddUndo("b", "b'");
    AddUndo("c", "c'");
    undo.EndUpdate();
    // The clean mark is set at step 2.
    undo.SetCleanState();
    refuseOn = {"b", "c'"};
    // Only the first refusal's text is returned. The refused roll-back of c' is not reported as
    // the error, but the history is dropped just as when it throws.
    EXPECT_EQ(undo.Undo().error(), "refused: b");
    EXPECT_EQ(trace, (std::vector<std::string>{"c", "b", "c'"}));
    EXPECT_FALSE(undo.PlayingBack());
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(undo.UndoEntries().empty());
    // The marked step is gone, so the clean state cannot be reached again.
    EXPECT_FALSE(undo.AtCleanState());
}

TEST_F(UndoRedoRepeatTest, NestedPlaybackFromACallbackIsRefused) {
    struct Case {
        const char* label;
        Result<bool> (*action)(UndoHistory&);
    };
    const Case cases[] = {
        {"Undo", [](UndoHistory& u) { return u.Undo(); }},
        {"Redo", [](UndoHistory& u) { return u.Redo(); }},
        {"Repeat", [](UndoHistory& u) { return u.Repeat(); }},
        {"BeginUpdate", [](UndoHistory& u) -> Result<bool> { return u.BeginUpdate("Inner"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A local history, so each case starts from the same two steps without the fixture's
        // callbacks.
        UndoHistory u;
        std::vector<std::string> got;
        u.onDebugMessage = [&](const std::string& text) { got.push_back(text); };
        bool nestedResult = true;
        // Captures u, c and nestedResult by reference. The entry tries the case's call while u is
        // playing back.
        UndoAction nested = [&] { nestedResult = c.action(u).value(); };
        u.BeginUpdate("One");
        u.AddUndo(nested);
        u.EndUpdate();
        // A second step, so that a nested Undo would still find step "One" to act on; its refusal
        // then comes from the running playback.
        u.BeginUpdate("Two");
        u.AddUndo(nested);
        u.EndUpdate();
        // The outer Undo still succeeds and reaches step 1. The nested call logs one message and
        // returns false.
        ASSERT_TRUE(u.Undo().value());
        EXPECT_FALSE(nestedResult);
        EXPECT_EQ(got, std::vector<std::string>{"Already in some other undo mode!"});
        EXPECT_EQ(u.CurrentStep(), 1);
        EXPECT_FALSE(u.Updating());
    }
}

TEST_F(UndoRedoRepeatTest, EndUpdateWithoutAnOpenUpdateChangesNothing) {
    Step("First", {"a"});
    Step("Second", {"b"});
    EXPECT_TRUE(undo.Undo().value());
    // A stray EndUpdate only logs. The undone step 2 stays redoable, and redo runs b'.
    undo.EndUpdate();
    EXPECT_EQ(messages, std::vector<std::string>{"Not updating the undo option!"});
    EXPECT_EQ(undo.CurrentStep(), 1);
    EXPECT_TRUE(undo.CanRedo());
    TakeTrace();
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"b'"});
}

TEST_F(UndoRedoRepeatTest, ClearingRepeatEntriesDuringARepeatIsSafe) {
    // Each entry empties the repeat list while the repeat is running, then records an undo entry,
    // so the new step is not empty.
    auto clearing = [this](std::string label) -> UndoAction {
        return [this, label] {
            undo.ClearRepeat();
            trace.push_back(label);
            undo.AddUndo(Traced("u"));
        };
    };
    undo.BeginUpdate("Clearing");
    undo.AddRepeat(clearing("first"));
    undo.AddRepeat(clearing("second"));
    // Gives the update an undo entry so that it becomes a step and its repeat entries are kept.
    AddUndo("u", "");
    undo.EndUpdate();
    TakeTrace();
    ASSERT_TRUE(undo.Repeat().value());
    // Both entries still run, in order, though the first one cleared the list. Afterwards there is
    // nothing to repeat.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(undo.CanRepeat());
    EXPECT_EQ(undo.CurrentStep(), 2);
}

TEST_F(UndoRedoRepeatTest, EntryWithoutActionIsRejected) {
    undo.BeginUpdate("Edit");
    // An empty UndoAction is refused by throwing, and nothing is recorded. The update then closes
    // without a step.
    EXPECT_THROW(undo.AddUndo(UndoAction{}), std::invalid_argument);
    undo.EndUpdate();
    EXPECT_TRUE(undo.UndoEntries().empty());
}

}  // namespace

// The clean state (the document as loaded or saved) is reached again only by
// undoing or redoing back to the very step it was marked at.
namespace {

// An action that records itself as its own inverse.
UndoAction SelfInverse(UndoHistory& undo) {
    // Each run records a new copy of itself, so every undo or redo leaves an entry for the next
    // one. It holds undo by reference, so the history must outlive its entries.
    return [&undo] { undo.AddUndo(SelfInverse(undo)); };
}

// One step whose entry can be played back and forth any number of times.
void CleanStep(UndoHistory& undo, const char* name, int mergeKey = UndoStep::kNoMerge) {
    undo.BeginUpdate(name, mergeKey);
    undo.AddUndo(SelfInverse(undo));
    undo.EndUpdate();
}

}  // namespace

TEST(UndoCleanState, IsReachedOnlyThroughTheStepItWasMarkedAt) {
    struct Case {
        const char* name;
        std::function<void(UndoHistory&)> act;
        bool clean;
    };
    // A fresh history counts as clean, and so do states that return to step 0 by undoing. An open
    // update counts as not clean even before any step closes.
    const std::vector<Case> cases = {
        {"nothing done", [](UndoHistory&) {}, true},
        {"one step", [](UndoHistory& u) { CleanStep(u, "Move points"); }, false},
        {"one step undone",
         [](UndoHistory& u) {
             CleanStep(u, "Move points");
             EXPECT_TRUE(u.Undo().value());
         },
         true},
        {"an update that recorded nothing",
         [](UndoHistory& u) {
             u.BeginUpdate("Nothing");
             u.EndUpdate();
         },
         true},
        {"undone and redone",
         [](UndoHistory& u) {
             CleanStep(u, "Move points");
             EXPECT_TRUE(u.Undo().value());
             EXPECT_TRUE(u.Redo().value());
         },
         false},
        {"undone, another step, that undone too",
         [](UndoHistory& u) {
             CleanStep(u, "Move points");
             EXPECT_TRUE(u.Undo().value());
             CleanStep(u, "Move points");
             EXPECT_TRUE(u.Undo().value());
         },
         true},
        {"while an update is open",
         [](UndoHistory& u) {
             u.BeginUpdate("Open");
             u.AddUndo(SelfInverse(u));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoHistory undo;
        c.act(undo);
        EXPECT_EQ(undo.AtCleanState(), c.clean);
        // Closes the update the last case leaves open before its history is destroyed.
        if (undo.Updating()) undo.EndUpdate();
    }

    // Marked after a step (a save): undoing leaves it, redoing comes back;
    // a step that replaces the undone one never leads back to it.
    UndoHistory undo;
    CleanStep(undo, "First");
    CleanStep(undo, "Second");
    // Marked at step 2, as after a save.
    undo.SetCleanState();
    EXPECT_TRUE(undo.AtCleanState());
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_FALSE(undo.AtCleanState());
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_TRUE(undo.AtCleanState());
    EXPECT_TRUE(undo.Undo().value());
    // This replaces the marked step 2 with a new step 2. The number matches, but neither this step
    // nor an undo and redo of it counts as clean.
    CleanStep(undo, "Second");
    EXPECT_EQ(undo.CurrentStep(), 2);
    EXPECT_FALSE(undo.AtCleanState());
    EXPECT_TRUE(undo.Undo().value());
    EXPECT_FALSE(undo.AtCleanState());
    EXPECT_TRUE(undo.Redo().value());
    EXPECT_FALSE(undo.AtCleanState());

    // A step continued under grouping changes the document too.
    UndoHistory grouped;
    CleanStep(grouped, "Move points", 7);
    grouped.SetCleanState();
    // Same key, so this continues step 1. CurrentStep stays 1, yet the continued step is no longer
    // the clean state.
    CleanStep(grouped, "Move points", 7);
    EXPECT_EQ(grouped.CurrentStep(), 1);
    EXPECT_FALSE(grouped.AtCleanState());

    // So does a repeat; undoing it comes back.
    UndoHistory repeated;
    repeated.BeginUpdate("Insert Glyphs");
    repeated.AddRepeat(SelfInverse(repeated));
    repeated.AddUndo(SelfInverse(repeated));
    repeated.EndUpdate();
    repeated.SetCleanState();
    // The repeat adds step 2. Undoing it returns to the marked step 1, which is clean again.
    EXPECT_TRUE(repeated.Repeat().value());
    EXPECT_FALSE(repeated.AtCleanState());
    EXPECT_TRUE(repeated.Undo().value());
    EXPECT_TRUE(repeated.AtCleanState());
}

// A history lost to a failed roll-back leads back to no saved state.
TEST_F(UndoRedoRepeatTest, LostHistoryIsNeverClean) {
    undo.BeginUpdate("Second");
    AddUndo("b", "b'");
    AddUndo("c", "c'");
    undo.EndUpdate();
    undo.SetCleanState();
    // Undo runs c, b throws, and the roll-back c' throws too, so the history is dropped.
    throwOn = {"b", "c'"};
    EXPECT_THROW((void)undo.Undo(), std::runtime_error);
    EXPECT_EQ(undo.CurrentStep(), 0);
    // Current is back at 0, where a fresh history counts as clean, but after the loss it does not.
    EXPECT_FALSE(undo.AtCleanState());
}

}  // namespace zel
