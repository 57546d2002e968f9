/*
 * Checks the player drivers and CDDVDButton against the in-memory FakeWindowSystem. Each test adds
 * windows, calls a driver with an action code, and compares the return value and the recorded
 * messages with what is expected. A hand-written scenario table covers the cases that tell players
 * apart. The shared kPlayerCases table is replayed for every code of every driver, and its own
 * shape is checked too. The remaining fixture tests cover the order in which CDDVDButton tries
 * drivers, the kept hotkey registration, the remembered menu-button parent, Z order and the
 * library entry point.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FakeWindowSystem.h"
#include "PlayerCases.h"
#include "twdisc/include/twdisc/PlayerButtons.h"

namespace twdisc {

namespace testing {
// Names the player in test messages (found by argument-dependent lookup).
void PrintTo(const PlayerCase& p, std::ostream* out) { *out << p.name; }
}  // namespace testing

namespace {

using testing::FakeWindowSystem;
using testing::SentMessage;

// One window to give the fake. Parent 0 makes it top level; any other parent must already have
// been added, or Add throws std::logic_error.
struct WindowEntry {
    WindowHandle handle;
    WindowHandle parent;
    const char* className;
    const char* title;
};

// Adds in vector order, so a parent must come before its children. Each new sibling goes below the
// earlier ones, so the first entry under a parent is the top of its Z order.
void AddAll(FakeWindowSystem& ws, const std::vector<WindowEntry>& windows) {
    for (const WindowEntry& w : windows) ws.Add(w.handle, w.parent, w.className, w.title);
}

// Equals the default registerResult of FakeWindowSystem, so it is the number a successful
// registration returns. ExpectedSent swaps the table's placeholder kHotkeyMessage for it.
constexpr std::uint32_t kHotkey = 0xC0F3;  // what the fake registers "GWHOTKEY" as
constexpr std::uint32_t kWmCommand = 0x0111;

// The command shape most drivers send, with the same lParam 0x10000 as the Command helper in
// PlayerCases.h, so the scenario rows and the shared table compare alike.
SentMessage Command(WindowHandle target, std::uintptr_t wParam) {
    return SentMessage{target, kWmCommand, wParam, 0x10000};
}

// Handles of the players' windows.
constexpr WindowHandle kMmFrame = 0x110;
// Each player gets its own 0x10 block, and the low digit marks its extra windows. Handles must be
// nonzero and distinct, since Add rejects 0 and reused handles.
constexpr WindowHandle kSje = 0x120;
constexpr WindowHandle kSjeTitled = 0x121;
constexpr WindowHandle kAudioStation = 0x130;
constexpr WindowHandle kCdPlayer = 0x140;
constexpr WindowHandle kEntertainment = 0x150;
constexpr WindowHandle kEntertainmentNested = 0x151;
constexpr WindowHandle kEntertainmentMenu = 0x152;
constexpr WindowHandle kEntertainmentEmpty = 0x153;
constexpr WindowHandle kEntertainmentLabel = 0x154;
constexpr WindowHandle kDvdPlayer = 0x160;
constexpr WindowHandle kDvdChapterBox = 0x161;
constexpr WindowHandle kDvdInner = 0x162;
constexpr WindowHandle kUntitled = 0x170;
constexpr WindowHandle kUntitled2 = 0x171;
constexpr WindowHandle kCreative = 0x180;
constexpr WindowHandle kCyberLink = 0x190;
constexpr WindowHandle kAfx = 0x1A0;
constexpr WindowHandle kAfx2 = 0x1A1;
// Windows of no particular player. Some rows still make them match a generic driver, such as a
// top-level dialog holding a Menu button.
constexpr WindowHandle kOther = 0x200;
constexpr WindowHandle kOtherChild = 0x201;

// Windows that on their own make their player present; the scenario rows and the order test reuse
// them.
const WindowEntry kMmFrameWindow{kMmFrame, 0, "MMFRAME_MAIN", "Media Frame"};
const WindowEntry kAudioStationWindow{kAudioStation, 0, "AS32Main", "AudioStation 32"};
const WindowEntry kCdPlayerWindow{kCdPlayer, 0, "CD Player", "CD Player"};
const WindowEntry kCreativeWindow{kCreative, 0, "Creative PC-DVD Encore", "Encore"};
const WindowEntry kCyberLinkWindow{kCyberLink, 0, "Class of CyberLink Universal Player", "Player"};

class DriverTest : public ::testing::Test {
protected:
    // HotkeyMessage and MenuButtonParent are globals that keep their values between calls. Once a
    // registration has succeeded, HotkeyMessage is not registered again. Without this reset, one
    // test's state would change what the next test sees.
    void SetUp() override {
        HotkeyMessage = 0;
        MenuButtonParent = 0;
    }

    // gtest builds a new fixture for each test, so windows, sent messages and registered names
    // never carry over between tests.
    FakeWindowSystem ws;
};

// ---------------------------------------------------------------------------
// Situations the drivers must tell apart: each row is a set of windows, one
// action code, the result and every message that must go out.

struct Scenario {
    // Becomes the test name through the INSTANTIATE_TEST_SUITE_P lambda, so it must be unique and
    // made only of letters, digits and underscores.
    const char* name;
    std::vector<WindowEntry> windows;
    // The action code passed to CDDVDButton. Codes 1 to 6 act; other codes only look for a player.
    std::uint32_t code;
    // 1 when some driver found its player, 0 when none did, whatever the code.
    int result;
    // Every message the call must send, in order. Empty means nothing may go out, even when a
    // player was found.
    std::vector<SentMessage> sent;
};

// In FirstPlayerFoundTakesTheCommand the windows are added in reverse of the driver order, yet
// MmFrame still gets the command, so the driver order decides and not the window order. The rows
// expect whole-title matches that ignore case ("Menu Bar" and "AudioStation 32 Pro" fail). A
// chapter box must be a direct Button child whose title contains the word in any case. Text
// containing "dvd" on any Afx frame sends the command to the first frame of that class.
const Scenario kScenarios[] = {
    {"NoPlayerRunning", {{kOther, 0, "Notepad", "Untitled - Notepad"}, {kOtherChild, kOther, "Edit", ""}}, 1, 0, {}},
    {"NoWindowsAtAll", {}, 3, 0, {}},
    {"UnknownCodeWithMmFrameSendsNothing", {kMmFrameWindow, kCdPlayerWindow}, 7, 1, {}},
    {"FirstPlayerFoundTakesTheCommand",
     {kCyberLinkWindow, kCdPlayerWindow, kMmFrameWindow},
     3,
     1,
     {Command(kMmFrame, 110)}},
    {"MmFrameCode1", {kMmFrameWindow}, 1, 1, {Command(kMmFrame, 104)}},
    {"MmFrameCode2", {kMmFrameWindow}, 2, 1, {Command(kMmFrame, 104)}},
    {"SjeTitledWindowWinsOverHigherOne",
     {{kSje, 0, "SJE_CdPlayerClass", "Disc 1"}, {kSjeTitled, 0, "sje_cdplayerclass", "cd player"}},
     1,
     1,
     {Command(kSjeTitled, 1000)}},
    {"SjeWithoutTitleTakesFirstOfClass",
     {{kSje, 0, "SJE_CdPlayerClass", "Track 1"}, {kSjeTitled, 0, "SJE_CdPlayerClass", "Track 2"}},
     5,
     1,
     {Command(kSje, 1002)}},
    {"AudioStationCode6BroadcastsNothing", {kAudioStationWindow}, 6, 1, {}},
    {"AudioStationIsFoundByTitleAlone",
     {{kAudioStation, 0, "AnyClass", "audiostation 32"}},
     1,
     1,
     {{kBroadcastHandle, kHotkey, 2, 0}}},
    {"AudioStationNeedsWholeTitle", {{kAudioStation, 0, "AS32Main", "AudioStation 32 Pro"}}, 1, 0, {}},
    {"CdPlayerNeedsItsTitle", {{kCdPlayer, 0, "CD Player", "Deluxe"}}, 1, 0, {}},
    {"EntertainmentCenterNestedMenuButton",
     {{kEntertainment, 0, "#32770", "Entertainment Center"},
      {kEntertainmentLabel, kEntertainment, "Static", "Menu"},
      {kEntertainmentNested, kEntertainment, "#32770", ""},
      {kEntertainmentMenu, kEntertainmentNested, "Button", "Menu"}},
     1,
     1,
     {Command(kEntertainmentNested, 2300)}},
    {"EntertainmentCenterEmptyNestedDialogBeforeMenu",
     {{kEntertainment, 0, "#32770", "Entertainment Center"},
      {kEntertainmentEmpty, kEntertainment, "#32770", ""},
      {kEntertainmentNested, kEntertainment, "#32770", ""},
      {kEntertainmentMenu, kEntertainmentNested, "Button", "Menu"}},
     6,
     1,
     {Command(kEntertainmentNested, 2314)}},
    {"EntertainmentCenterMenuButtonInTheDialogItself",
     {{kEntertainment, 0, "#32770", "Entertainment Center"}, {kEntertainmentMenu, kEntertainment, "BUTTON", "MENU"}},
     3,
     1,
     {Command(kEntertainment, 2355)}},
    {"EntertainmentCenterMenuTextMustBeWhole",
     {{kEntertainment, 0, "#32770", "Entertainment Center"},
      {kEntertainmentMenu, kEntertainment, "Button", "Menu Bar"}},
     1,
     0,
     {}},
    {"WithoutEntertainmentCenterAnyTopLevelDialogIsSearched",
     {{kOther, 0, "#32770", "Options"}, {kOtherChild, kOther, "Button", "Menu"}},
     2,
     1,
     {Command(kOther, 2303)}},
    {"TopLevelMenuButtonHasNoParentToCommand", {{kOther, 0, "Button", "Menu"}}, 1, 0, {}},
    {"DvdPlayerWithChapterBox",
     {{kDvdPlayer, 0, "#32770", "DVD Player"}, {kDvdChapterBox, kDvdPlayer, "Button", "the chapterbox"}},
     4,
     1,
     {Command(kDvdPlayer, 1009)}},
    {"DvdPlayerWithoutChapterBoxIsNotTaken",
     {{kDvdPlayer, 0, "#32770", "DVD Player"}, {kDvdChapterBox, kDvdPlayer, "Button", "Play"}},
     1,
     0,
     {}},
    {"DvdPlayerChapterBoxMustBeAButton",
     {{kDvdPlayer, 0, "#32770", "DVD Player"}, {kDvdChapterBox, kDvdPlayer, "Static", "ChapterBox"}},
     1,
     0,
     {}},
    {"DvdPlayerChapterBoxMustBeADirectChild",
     {{kDvdPlayer, 0, "#32770", "DVD Player"},
      {kDvdInner, kDvdPlayer, "#32770", "Inner"},
      {kDvdChapterBox, kDvdInner, "Button", "ChapterBox"}},
     1,
     0,
     {}},
    {"DvdPlayerWithoutChapterBoxLeavesItToTheUntitledDialog",
     {{kDvdPlayer, 0, "#32770", "DVD Player"}, {kUntitled, 0, "#32770", ""}},
     2,
     1,
     {Command(kUntitled, 1020)}},
    {"UntitledDialogFirstInZOrder",
     {{kOther, 0, "#32770", "Titled"}, {kUntitled, 0, "#32770", ""}, {kUntitled2, 0, "#32770", ""}},
     5,
     1,
     {Command(kUntitled, 1029)}},
    {"UntitledDialogMustBeADialog", {{kUntitled, 0, "Static", ""}}, 1, 0, {}},
    {"CreativeDvd", {kCreativeWindow}, 5, 1, {{kCreative, 0x21E6, 142, 0}}},
    {"CyberLink", {kCyberLinkWindow}, 2, 1, {{kCyberLink, 0x0400 + 1035, 0, 0x10000}}},
    {"AfxDvdTextOnLaterFrameCommandsFirstFrame",
     {{kAfx, 0, "AfxFrameOrView42", "Document"}, {kAfx2, 0, "AfxFrameOrView42", "My dvd Player"}},
     1,
     1,
     {Command(kAfx, 2102)}},
    {"AfxFrameWithoutDvdText",
     {{kAfx, 0, "AfxFrameOrView42", "Document"}, {kAfx2, 0, "AfxFrameOrView42", "DV"}},
     1,
     0,
     {}},
};

// Prints a failing parameter by its name instead of its bytes. gtest finds it by
// argument-dependent lookup because Scenario lives in this namespace.
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

class ScenarioTest : public DriverTest, public ::testing::WithParamInterface<Scenario> {};

// One call per test, so ws.sent holds only that call's messages. Comparing the vectors checks the
// count and the order as well as the contents.
TEST_P(ScenarioTest, ResultAndMessages) {
    const Scenario& s = GetParam();
    AddAll(ws, s.windows);
    EXPECT_EQ(CDDVDButton(ws, s.code), s.result);
    EXPECT_EQ(ws.sent, s.sent);
}

// Names each instance after its row, which is why the names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Players, ScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

// ---------------------------------------------------------------------------
// Every driver with every code, from the table the Wine test host reads too:
// each row is one player alone and the message each of the codes 1 to 6
// sends it.  Codes outside 1 to 6 find the player and send nothing.

using testing::PlayerCase;

// Fake handles for the ids of a player's windows.
WindowHandle PlayerHandle(int id) { return 0x1000 + static_cast<WindowHandle>(id); }

// Table ids become handles offset by 0x1000, away from 0 and from the scenario handles. Slots with
// id 0 are unused and skipped, and parent 0 stays 0 so the window is top level. Parents must be
// added first, which OneCasePerDriverWithItsOwnTarget checks.
void AddPlayer(FakeWindowSystem& ws, const PlayerCase& player) {
    for (const testing::PlayerWindow& w : player.windows)
        if (w.id != 0) ws.Add(PlayerHandle(w.id), w.parent == 0 ? 0 : PlayerHandle(w.parent), w.className, w.title);
}

// Expects code 1 to 6, which indexes byCode[code - 1]. For AudioStation, code 1 reads Hotkey(2):
// the target becomes kBroadcastHandle and the placeholder message becomes kHotkey, giving
// {kBroadcastHandle, 0xC0F3, 2, 0}.
std::vector<SentMessage> ExpectedSent(const PlayerCase& player, std::uint32_t code) {
    const testing::ExpectedMessage& e = player.byCode[code - 1];
    // A kNothing entry: the driver finds its player but must send nothing, so the expected list is
    // empty.
    if (!e.sent) return {};
    const WindowHandle target =
        player.target == testing::kBroadcastTarget ? kBroadcastHandle : PlayerHandle(player.target);
    return {SentMessage{target, e.message == testing::kHotkeyMessage ? kHotkey : e.message, e.wParam, e.lParam}};
}

class CommandTableTest : public DriverTest, public ::testing::WithParamInterface<PlayerCase> {};

// All six codes run against one fixture, so state kept between calls, such as the registered
// hotkey message, carries over from code to code. sent is cleared each round so that only the
// current code's message is compared.
TEST_P(CommandTableTest, EachCodeSendsItsCommand) {
    const PlayerCase& player = GetParam();
    AddPlayer(ws, player);
    for (std::uint32_t code = 1; code <= 6; ++code) {
        SCOPED_TRACE(::testing::Message() << "code " << code);
        ws.sent.clear();
        EXPECT_EQ(CDDVDButton(ws, code), 1);
        EXPECT_EQ(ws.sent, ExpectedSent(player, code));
    }
}

// 0, 7 and the largest uint32 lie on both sides of 1 to 6. The player is present, so the result is
// still 1, but nothing may be sent. sent is never cleared, which works because it must stay empty
// throughout.
TEST_P(CommandTableTest, CodesOutsideTheTableSendNothing) {
    AddPlayer(ws, GetParam());
    for (std::uint32_t code : {0u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(::testing::Message() << "code " << code);
        EXPECT_EQ(CDDVDButton(ws, code), 1);
        EXPECT_TRUE(ws.sent.empty());
    }
}

// ASSERT rather than EXPECT: with the wrong number of rows the per-driver instantiation above
// would be off, so the test stops there.
TEST(PlayerCasesTest, OneCasePerDriverWithItsOwnTarget) {
    // The table drives the Wine test as well: it must name a window of its
    // own set (or the broadcast) for every player, parents first.
    ASSERT_EQ(std::size(testing::kPlayerCases), static_cast<std::size_t>(kDriverCount));
    for (const PlayerCase& player : testing::kPlayerCases) {
        SCOPED_TRACE(player.name);
        bool targetFound = player.target == testing::kBroadcastTarget;
        for (int i = 0; i < testing::kMaxPlayerWindows; ++i) {
            const testing::PlayerWindow& w = player.windows[i];
            if (w.id == 0) continue;
            // An id must equal its slot plus one, so slot 0 holds id 1 and ids stay unique within
            // a set.
            EXPECT_EQ(w.id, i + 1);
            // parent < id means the parent comes earlier and AddPlayer can add it first. Parent 0,
            // a top-level window, passes for any id from 1 up.
            EXPECT_LT(w.parent, w.id);
            targetFound = targetFound || w.id == player.target;
        }
        EXPECT_TRUE(targetFound);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, CommandTableTest, ::testing::ValuesIn(testing::kPlayerCases),
                         [](const ::testing::TestParamInfo<PlayerCase>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

// ---------------------------------------------------------------------------

TEST_F(DriverTest, DriversAreTriedInTheirOrder) {
    // All ten players at once; closing the one that answered hands the next
    // call to the next driver.
    const std::vector<WindowEntry> players = {
        {kAfx, 0, "AfxFrameOrView42", "DVD"},
        kCyberLinkWindow,
        kCreativeWindow,
        {kUntitled, 0, "#32770", ""},
        {kDvdPlayer, 0, "#32770", "DVD Player"},
        {kDvdChapterBox, kDvdPlayer, "Button", "ChapterBox"},
        {kEntertainment, 0, "#32770", "Entertainment Center"},
        {kEntertainmentMenu, kEntertainment, "Button", "Menu"},
        kCdPlayerWindow,
        kAudioStationWindow,
        {kSjeTitled, 0, "SJE_CdPlayerClass", "CD Player"},
        kMmFrameWindow,
    };
    // All ten players are present at once, with the ChapterBox and Menu children that their
    // drivers need.
    AddAll(ws, players);

    // Listed in the order CDDVDButton tries the drivers. Each message is byCode[0] of the player's
    // kPlayerCases row: kDvdPlayer gets 1000, for example, and kUntitled 1014.
    const std::vector<std::pair<WindowHandle, SentMessage>> expected = {
        {kMmFrame, Command(kMmFrame, 104)},
        {kSjeTitled, Command(kSjeTitled, 1000)},
        {kAudioStation, {kBroadcastHandle, kHotkey, 2, 0}},
        {kCdPlayer, Command(kCdPlayer, 1009)},
        {kEntertainment, Command(kEntertainment, 2300)},
        {kDvdPlayer, Command(kDvdPlayer, 1000)},
        {kUntitled, Command(kUntitled, 1014)},
        {kCreative, {kCreative, 0x21E6, 144, 0}},
        {kCyberLink, {kCyberLink, 0x0400 + 1033, 0, 0x10000}},
        {kAfx, Command(kAfx, 2102)},
    };
    for (const auto& [player, message] : expected) {
        SCOPED_TRACE(::testing::Message() << "player window 0x" << std::hex << player);
        ws.sent.clear();
        EXPECT_EQ(CDDVDButton(ws, 1), 1);
        EXPECT_EQ(ws.sent, std::vector<SentMessage>{message});
        // Close also removes the window's children, so this driver no longer finds its player and
        // the next call falls through to the next driver.
        ws.Close(player);
    }
    ws.sent.clear();
    // With every player closed, no driver matches, so the result is 0 and nothing is sent.
    EXPECT_EQ(CDDVDButton(ws, 1), 0);
    EXPECT_TRUE(ws.sent.empty());
}

TEST_F(DriverTest, DriversAfterTheFoundPlayerAreNotCalled) {
    // The AudioStation driver registers its message whenever it runs, so a
    // registration shows that it ran.
    AddAll(ws, {kMmFrameWindow, kAudioStationWindow});
    // Code 7 is outside 1 to 6, yet MmFrame, tried first, is present, so the result is 1 with no
    // message.
    EXPECT_EQ(CDDVDButton(ws, 7), 1);
    // No registration shows that the hotkey-broadcasting driver, tried after MmFrame, never ran.
    EXPECT_TRUE(ws.registeredNames.empty());
    EXPECT_TRUE(ws.sent.empty());
}

TEST_F(DriverTest, HotkeyMessageIsRegisteredUntilARegistrationSucceeds) {
    AddAll(ws, {kAudioStationWindow, kCdPlayerWindow});

    // A failed registration counts as no AudioStation: the next player gets
    // the command.
    ws.registerResult = 0;
    // registerResult 0 makes the registration fail, so the broadcasting driver gives up and the CD
    // Player window, tried next, gets code 1's command 1009.
    EXPECT_EQ(CDDVDButton(ws, 1), 1);
    EXPECT_EQ(ws.sent, std::vector<SentMessage>{Command(kCdPlayer, 1009)});
    // The failed attempt is still recorded, as RegisterMessage logs every name.
    EXPECT_EQ(ws.registeredNames, std::vector<std::string>{"GWHOTKEY"});

    ws.sent.clear();
    ws.registerResult = kHotkey;
    // Nothing was kept after the failure, so this call registers again, and this time it succeeds.
    // Code 2 broadcasts wParam 1.
    EXPECT_EQ(CDDVDButton(ws, 2), 1);
    EXPECT_EQ(ws.sent, (std::vector<SentMessage>{{kBroadcastHandle, kHotkey, 1, 0}}));
    EXPECT_EQ(ws.registeredNames.size(), 2u);

    // Kept from then on.
    ws.sent.clear();
    // A third registration would return 0x1234 and show up in the message. The broadcast still
    // carries kHotkey, and the count stays 2.
    ws.registerResult = 0x1234;
    EXPECT_EQ(CDDVDButton(ws, 3), 1);
    EXPECT_EQ(ws.sent, (std::vector<SentMessage>{{kBroadcastHandle, kHotkey, 4, 0}}));
    EXPECT_EQ(ws.registeredNames.size(), 2u);
    // The global keeps the number from the first successful registration.
    EXPECT_EQ(HotkeyMessage, kHotkey);
}

TEST_F(DriverTest, HotkeyMessageIsRegisteredEvenWithoutAudioStation) {
    // No windows at all, so the driver returns 0. It still registers first and sends nothing.
    EXPECT_EQ(AudioStationButton(ws, 1), 0);
    EXPECT_EQ(HotkeyMessage, kHotkey);
    EXPECT_TRUE(ws.sent.empty());
}

TEST_F(DriverTest, ClosedEntertainmentCenterIsNotFoundAgain) {
    AddAll(ws, {{kEntertainment, 0, "#32770", "Entertainment Center"},
                {kEntertainmentNested, kEntertainment, "#32770", ""},
                {kEntertainmentMenu, kEntertainmentNested, "Button", "Menu"},
                kCreativeWindow});
    // Code 4 gives 2354, which goes to the nested dialog that holds the Menu button;
    // MenuButtonParent remembers that dialog.
    EXPECT_EQ(CDDVDButton(ws, 4), 1);
    EXPECT_EQ(ws.sent, std::vector<SentMessage>{Command(kEntertainmentNested, 2354)});
    EXPECT_EQ(MenuButtonParent, kEntertainmentNested);

    // Closing the outer dialog removes the nested dialog and the button with it.
    ws.Close(kEntertainment);
    ws.sent.clear();
    // The remembered parent is not reused once its window is gone: the driver finds nothing,
    // returns 0 and clears MenuButtonParent.
    EXPECT_EQ(EntertainmentCenterButton(ws, 4), 0);
    EXPECT_EQ(MenuButtonParent, 0u);
    // The Creative window is tried later in the order, so it takes code 4, which is 0x21E6 with
    // wParam 145.
    EXPECT_EQ(CDDVDButton(ws, 4), 1);
    EXPECT_EQ(ws.sent, (std::vector<SentMessage>{{kCreative, 0x21E6, 145, 0}}));
}

TEST_F(DriverTest, UntitledDialogFollowsZOrder) {
    AddAll(ws, {{kUntitled, 0, "#32770", ""}, {kUntitled2, 0, "#32770", ""}});
    // The driver takes the first untitled dialog in Z order, so moving kUntitled2 to the top makes
    // it the target of command 1014.
    ws.BringToTop(kUntitled2);
    EXPECT_EQ(UntitledDialogButton(ws, 1), 1);
    EXPECT_EQ(ws.sent, std::vector<SentMessage>{Command(kUntitled2, 1014)});
}

TEST(LibraryEntryTest, ProcessAttachWritesTheDebugLine) {
    // Reasons other than kProcessAttach still return 1 but must write nothing. Each reason gets a
    // fresh fake so that output cannot carry over.
    for (std::uint32_t reason : {0u, 2u, 3u}) {
        FakeWindowSystem ws;
        EXPECT_EQ(LibraryEntry(ws, reason), 1);
        EXPECT_EQ(ws.debugOutput, "") << "reason " << reason;
    }
    FakeWindowSystem ws;
    EXPECT_EQ(LibraryEntry(ws, kProcessAttach), 1);
    EXPECT_EQ(ws.debugOutput, "Instance Created\r\n");
}

}  // namespace
}  // namespace twdisc
