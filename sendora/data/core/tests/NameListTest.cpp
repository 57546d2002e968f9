#include "sendora/data/core/NameList.h"

#include <gtest/gtest.h>

using sendora::data::LessIgnoringCase;
using sendora::data::NameList;

namespace {

TEST(NameList, KeepsNamesInOrderWithoutRegardToCase) {
    NameList list;
    for (const char* n : {"bob", "Alice", "carol", "alice", "Bob", "ALICE", "a", ""}) list.Insert(n);
    // Names equal but for case keep the order they came in.
    const std::vector<std::string> want{"", "a", "Alice", "alice", "ALICE", "bob", "Bob", "carol"};
    EXPECT_EQ(list.Names(), want);
    EXPECT_EQ(list.Find("alice"), 3u) << "found exactly";
    EXPECT_FALSE(list.Find("ALICE ").has_value());
}

TEST(NameList, AssignGivesTheOrderOfInsertingOneByOne) {
    const std::vector<std::string> names{"bob", "Alice", "carol", "alice", "Bob", "ALICE", "a", "", "bob"};
    NameList inserted;
    for (const std::string& n : names) inserted.Insert(n);
    NameList assigned;
    assigned.Insert("old");
    assigned.Select(0);
    assigned.Assign(names);
    EXPECT_EQ(assigned.Names(), inserted.Names());
    EXPECT_FALSE(assigned.Selected().has_value());
    // Once each: the second "bob" goes, names equal but for case stay.
    assigned.Assign(names, true);
    const std::vector<std::string> once{"", "a", "Alice", "alice", "ALICE", "bob", "Bob", "carol"};
    EXPECT_EQ(assigned.Names(), once);
}

TEST(NameList, CompareFoldsAsciiLettersOnly) {
    struct Case {
        const char *a, *b;
        bool less;
    } cases[] = {
        {"a", "B", true},         {"B", "a", false},  {"Zed", "zebra", false},
        {"ab", "abc", true},      {"_x", "ax", true},  // '_' sorts before letters once they are folded to lower case
        {"\xC3\xA9", "z", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LessIgnoringCase(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(NameList, SelectionFollowsItsNameAndGoesWithIt) {
    NameList list;
    list.Insert("m");
    list.Select(0);
    list.Insert("a");  // before the selection
    EXPECT_EQ(list.SelectedName(), "m");
    list.Insert("z");  // after it
    EXPECT_EQ(list.SelectedName(), "m");
    list.RemoveAt(0);
    EXPECT_EQ(list.SelectedName(), "m");
    list.RemoveAt(*list.Selected());
    EXPECT_FALSE(list.Selected().has_value());
    EXPECT_EQ(list.SelectedName(), "");
    list.Select(5);  // past the end selects nothing
    EXPECT_FALSE(list.Selected().has_value());
}

}  // namespace
