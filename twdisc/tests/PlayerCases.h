// The ten players as the tests see them: the windows that make each player
// present, the window its commands must reach, and what each action code
// sends it.  The driver tests over the in-memory window tree and the test
// host that runs TWDISC.dll against real windows under Wine read the same
// table.  Plain data only: the host is built by the mingw compiler.
#pragma once

#include <cstdint>

namespace twdisc::testing {

// A window of a player.  Ids count from 1 within one player's set; parent 0
// makes a top-level window, else it names an earlier window of the set.
struct PlayerWindow {
    int id;
    int parent;
    const char* className;
    const char* title;
};

// What one action code sends.  sent false: nothing at all.
struct ExpectedMessage {
    bool sent;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Stands for the number the window system gave for "GWHOTKEY".
inline constexpr std::uint32_t kHotkeyMessage = 0;
// Target of a broadcast: every top-level window.
inline constexpr int kBroadcastTarget = -1;

inline constexpr int kMaxPlayerWindows = 4;

struct PlayerCase {
    const char* name;
    // Parents come before their children; unused entries have id 0.
    PlayerWindow windows[kMaxPlayerWindows];
    // Id of the window that receives the commands, or kBroadcastTarget.
    int target;
    // Action codes 1 to 6.
    ExpectedMessage byCode[6];
};

constexpr ExpectedMessage Command(std::uintptr_t wParam) { return {true, 0x0111, wParam, 0x10000}; }
constexpr ExpectedMessage Hotkey(std::uintptr_t wParam) { return {true, kHotkeyMessage, wParam, 0}; }
constexpr ExpectedMessage CreativeCommand(std::uintptr_t wParam) { return {true, 0x21E6, wParam, 0}; }
constexpr ExpectedMessage UserMessage(std::uint32_t offset) { return {true, 0x0400 + offset, 0, 0x10000}; }
inline constexpr ExpectedMessage kNothing = {false, 0, 0, 0};

// One case per driver, in the order CDDVDButton tries them.  Where a set
// has a second window that the driver must pass over, the right choice does
// not depend on the Z order (the fake and Win32 stack new windows
// differently).
inline constexpr PlayerCase kPlayerCases[] = {
    {"MmFrame",
     {{1, 0, "MMFRAME_MAIN", "Media Frame"}},
     1,
     {Command(104), Command(104), Command(110), Command(109), Command(105), Command(106)}},
    {"SjeCdPlayer",
     {{1, 0, "SJE_CdPlayerClass", "Disc 1"}, {2, 0, "SJE_CdPlayerClass", "CD Player"}},
     2,
     {Command(1000), Command(1001), Command(1006), Command(1003), Command(1002), Command(1007)}},
    {"AudioStation",
     {{1, 0, "AS32Main", "AudioStation 32"}},
     kBroadcastTarget,
     {Hotkey(2), Hotkey(1), Hotkey(4), Hotkey(5), Hotkey(6), kNothing}},
    {"CdPlayer",
     {{1, 0, "CD Player", "Deluxe"}, {2, 0, "CD Player", "CD Player"}},
     2,
     {Command(1009), Command(1011), Command(0x10000 + 1006), Command(0x10000 + 1005), Command(0x10000 + 1008),
      kNothing}},
    {"EntertainmentCenter",
     {{1, 0, "#32770", "Entertainment Center"},
      {2, 1, "Static", "Menu"},
      {3, 1, "#32770", ""},
      {4, 3, "Button", "Menu"}},
     3,
     {Command(2300), Command(2303), Command(2355), Command(2354), Command(2301), Command(2314)}},
    {"DvdPlayer",
     {{1, 0, "#32770", "DVD Player"}, {2, 1, "Button", "the chapterbox"}},
     1,
     {Command(1000), Command(1003), Command(1006), Command(1009), Command(1001), Command(1094)}},
    {"UntitledDialog",
     {{1, 0, "#32770", "Options"}, {2, 0, "#32770", ""}},
     2,
     {Command(1014), Command(1020), Command(1022), Command(1028), Command(1029), kNothing}},
    {"CreativeDvd",
     {{1, 0, "Creative PC-DVD Encore", "Encore"}},
     1,
     {CreativeCommand(144), CreativeCommand(146), CreativeCommand(147), CreativeCommand(145), CreativeCommand(142),
      CreativeCommand(140)}},
    {"CyberLink",
     {{1, 0, "Class of CyberLink Universal Player", "Player"}},
     1,
     {UserMessage(1033), UserMessage(1035), UserMessage(1036), UserMessage(1034), UserMessage(1031),
      UserMessage(1027)}},
    {"AfxDvdFrame",
     {{1, 0, "AfxFrameOrView42", "DVD"}},
     1,
     {Command(2102), Command(2103), Command(2371), Command(2372), Command(2104), Command(2109)}},
};

}  // namespace twdisc::testing
