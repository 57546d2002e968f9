/*
 * Implements the player drivers over an abstract WindowSystem. Each driver looks for one player's
 * window by class, title or text, maps an action code from 1 to 6 through its own six-entry table,
 * and sends the result as a message. CDDVDButton walks kPlayerDrivers in order and stops at the
 * first driver that finds its window. Two globals keep state between calls: HotkeyMessage keeps
 * the "GWHOTKEY" number once a registration succeeds, and MenuButtonParent holds the result of the
 * latest Entertainment Center search, which FindMenuButtonProc writes during the enumeration. Case
 * folding covers only the ASCII letters A to Z.
 */
#include "twdisc/include/twdisc/PlayerButtons.h"

#include <cstddef>
#include <cstring>

namespace twdisc {

// Stays 0 while RegisterMessage fails, so AudioStationButton tries to register again on each call
// until it gets a number.
std::uint32_t HotkeyMessage = 0;
// EntertainmentCenterButton resets this to 0 before each search, so a parent from an earlier
// search never answers a later one.
WindowHandle MenuButtonParent = 0;

namespace {

// Command tables, one entry per action code 1 to 6.  kNone: that code sends
// nothing to this player.  kHighWord1 puts 1 into the high word of wParam.
constexpr std::uint32_t kNone = 0;
// In WM_COMMAND the high word is the notification code; 1 there makes, for example, 0x10000 + 1006
// read as command 1006 from an accelerator.
constexpr std::uint32_t kHighWord1 = 0x10000;
using CommandTable = std::uint32_t[6];

// WM_COMMAND wParam values.
constexpr CommandTable kMmFrameCommands = {104, 104, 110, 109, 105, 106};
// Because kNone is 0, no table can carry 0 as a real command: a 0 entry always means "send
// nothing".
constexpr CommandTable kSjeCdPlayerCommands = {1000, 1001, 1006, 1003, 1002, 1007};
// Code 6 sends nothing, but CdPlayerButton still returns 1 when the window exists, so CDDVDButton
// stops here.
constexpr CommandTable kCdPlayerCommands = {1009, 1011, kHighWord1 + 1006, kHighWord1 + 1005, kHighWord1 + 1008, kNone};
constexpr CommandTable kEntertainmentCenterCommands = {2300, 2303, 2355, 2354, 2301, 2314};
constexpr CommandTable kDvdPlayerCommands = {1000, 1003, 1006, 1009, 1001, 1094};
constexpr CommandTable kUntitledDialogCommands = {1014, 1020, 1022, 1028, 1029, kNone};
constexpr CommandTable kAfxDvdFrameCommands = {2102, 2103, 2371, 2372, 2104, 2109};

// wParam of the broadcast "GWHOTKEY" message.
constexpr CommandTable kAudioStationHotkeys = {2, 1, 4, 5, 6, kNone};

// wParam of message 0x21E6.
constexpr CommandTable kCreativeDvdCommands = {144, 146, 147, 145, 142, 140};

// Offsets from WM_USER of the message itself.
constexpr CommandTable kCyberLinkMessages = {1033, 1035, 1036, 1034, 1031, 1027};

// Code 3 picks table[2]; 0, 7 or any larger code gives kNone, so callers send nothing for it.
constexpr std::uint32_t Lookup(const CommandTable& table, std::uint32_t code) {
    return code >= 1 && code <= 6 ? table[code - 1] : kNone;
}

// Sends the table's WM_COMMAND for code, if it has one.
void SendCommand(WindowSystem& ws, WindowHandle target, const CommandTable& table, std::uint32_t code) {
    // The lParam is always kCommandLParam, whichever table is used.
    const std::uint32_t command = Lookup(table, code);
    if (command != kNone) ws.Send(target, kWmCommand, command, kCommandLParam);
}

// Only 'A' to 'Z' are folded; other bytes, including those above 127, must match exactly.
constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads exactly count characters from both strings, so both must hold at least that many; the
// terminator is not checked.
bool EqualNoCase(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// Whole strings, without regard to case.
bool EqualNoCase(const char* a, const char* b) {
    const std::size_t length = std::strlen(a);
    // Comparing lengths first keeps the counted compare inside the shorter string: "Menu" against
    // "Menus" fails at length 4 versus 5.
    return length == std::strlen(b) && EqualNoCase(a, b, length);
}

// The class name Win32 gives standard dialog boxes; FindMenuButtonProc, DvdPlayerButton and
// UntitledDialogButton all look for it.
constexpr char kDialogClass[] = "#32770";

}  // namespace

int ContainsTextNoCase(const char* text, const char* part) {
    // Null text or part counts as no match, as the header states.
    if (text == nullptr || part == nullptr) return 0;

    // The work copy never takes more than the buffer holds.
    char work[kContainsTextLimit + 1];
    // Text longer than kContainsTextLimit is cut at 511 characters, so a part that begins after
    // that point is never found.
    std::size_t textLength = 0;
    while (textLength < kContainsTextLimit && text[textLength] != '\0') {
        work[textLength] = text[textLength];
        ++textLength;
    }
    work[textLength] = '\0';

    const std::size_t partLength = std::strlen(part);
    // An empty part gives partLength 0, so pos 0 matches at once and any non-empty text returns 1;
    // a part longer than the text returns 0 before the scan.
    if (textLength == 0 || textLength < partLength) return 0;
    // Slides the part over every start position: text "DVD Player" with part "player" fails at
    // positions 0 to 3 and matches at 4.
    for (std::size_t pos = 0; pos + partLength <= textLength; ++pos)
        if (EqualNoCase(work + pos, part, partLength)) return 1;
    return 0;
}

int FindWindowWithText(WindowSystem& ws, WindowHandle parent, const char* className, const char* part) {
    // Each found window becomes `after` for the next FindChild call, so the loop visits every
    // direct child of that class in Z order and ends at the first 0.
    WindowHandle window = 0;
    while ((window = ws.FindChild(parent, window, className, nullptr)) != 0) {
        // Zeroed and sized so that ReadText keeps at most 255 characters; a window with no text
        // leaves the buffer empty and never matches.
        char text[256] = {};
        ws.ReadText(window, text, sizeof text);
        if (ContainsTextNoCase(text, part)) return 1;
    }
    return 0;
}

bool FindMenuButtonProc(WindowHandle window, std::intptr_t param) {
    auto* search = reinterpret_cast<MenuButtonSearch*>(param);
    WindowSystem& ws = *search->ws;
    // A window that no longer exists is skipped without stopping the enumeration.
    if (!ws.IsWindow(window)) return true;

    char className[128] = {};
    ws.ReadClassName(window, className, sizeof className);
    if (EqualNoCase(className, kDialogClass)) {
        // A nested dialog: search its own children; whether to go on is
        // decided by the flag, not by the enumeration's result.
        ws.EnumChildren(window, FindMenuButtonProc, param);
        // Returning false once the nested search sets found also stops the outer enumeration, so
        // the first hit is kept.
        return !search->found;
    }

    char text[128] = {};
    ws.ReadText(window, text, sizeof text);
    // The class must equal "button" and the text must equal "Menu" as whole strings, ignoring
    // case; a text such as "Main Menu" does not match.
    if (EqualNoCase(className, "button") && EqualNoCase(text, "Menu")) {
        // The command goes to the button's parent, not to the button itself.
        MenuButtonParent = ws.GetParent(window);
        search->found = true;
        return false;
    }
    return true;
}

int MmFrameButton(WindowSystem& ws, std::uint32_t code) {
    const WindowHandle window = ws.FindTopLevel("MMFRAME_MAIN", nullptr);
    if (window == 0) return 0;
    SendCommand(ws, window, kMmFrameCommands, code);
    return 1;
}

int SjeCdPlayerButton(WindowSystem& ws, std::uint32_t code) {
    WindowHandle window = ws.FindTopLevel("SJE_CdPlayerClass", "CD Player");
    // Prefers the window titled "CD Player" and falls back to any window of the class.
    if (window == 0) window = ws.FindTopLevel("SJE_CdPlayerClass", nullptr);
    if (window == 0) return 0;
    SendCommand(ws, window, kSjeCdPlayerCommands, code);
    return 1;
}

int AudioStationButton(WindowSystem& ws, std::uint32_t code) {
    // Registration comes before the window check, so the number can be kept even on calls where
    // the player is absent.
    if (HotkeyMessage == 0) HotkeyMessage = ws.RegisterMessage("GWHOTKEY");
    if (ws.FindTopLevel(nullptr, "AudioStation 32") == 0) return 0;
    // The player counts as absent while no message number exists, because there would be nothing
    // to broadcast.
    if (HotkeyMessage == 0) return 0;
    const std::uint32_t hotkey = Lookup(kAudioStationHotkeys, code);
    // Sent to every top-level window with lParam 0, not to the player's window.
    if (hotkey != kNone) ws.Broadcast(HotkeyMessage, hotkey, 0);
    return 1;
}

int CdPlayerButton(WindowSystem& ws, std::uint32_t code) {
    // Both the class and the title must be "CD Player".
    const WindowHandle window = ws.FindTopLevel("CD Player", "CD Player");
    if (window == 0) return 0;
    SendCommand(ws, window, kCdPlayerCommands, code);
    return 1;
}

int EntertainmentCenterButton(WindowSystem& ws, std::uint32_t code) {
    MenuButtonParent = 0;
    // Without the dialog the enumeration gets no parent and so runs over the
    // top-level windows.
    const WindowHandle dialog = ws.FindTopLevel(kDialogClass, "Entertainment Center");
    // Lives on this stack frame; FindMenuButtonProc reaches it only through the param during the
    // EnumChildren call below.
    MenuButtonSearch search{&ws, false};
    ws.EnumChildren(dialog, FindMenuButtonProc, reinterpret_cast<std::intptr_t>(&search));
    // Found is decided by MenuButtonParent, which FindMenuButtonProc sets together with the flag.
    if (MenuButtonParent == 0) return 0;
    SendCommand(ws, MenuButtonParent, kEntertainmentCenterCommands, code);
    return 1;
}

int DvdPlayerButton(WindowSystem& ws, std::uint32_t code) {
    const WindowHandle dialog = ws.FindTopLevel(kDialogClass, "DVD Player");
    if (dialog == 0) return 0;
    // The "DVD Player" dialog counts only if one of its direct Button children has text containing
    // "ChapterBox"; that check keeps other dialogs with the same title from matching.
    if (!FindWindowWithText(ws, dialog, "Button", "ChapterBox")) return 0;
    SendCommand(ws, dialog, kDvdPlayerCommands, code);
    return 1;
}

int UntitledDialogButton(WindowSystem& ws, std::uint32_t code) {
    WindowHandle dialog = 0;
    // Walks the top-level dialogs in Z order and takes the first whose text is empty, judged by
    // ReadText copying 0 characters.
    while ((dialog = ws.FindChild(0, dialog, kDialogClass, nullptr)) != 0) {
        char text[256] = {};
        if (ws.ReadText(dialog, text, sizeof text) == 0) {
            SendCommand(ws, dialog, kUntitledDialogCommands, code);
            return 1;
        }
    }
    return 0;
}

int CreativeDvdButton(WindowSystem& ws, std::uint32_t code) {
    const WindowHandle window = ws.FindTopLevel("Creative PC-DVD Encore", nullptr);
    if (window == 0) return 0;
    const std::uint32_t command = Lookup(kCreativeDvdCommands, code);
    // A private message number with lParam 0, not WM_COMMAND.
    if (command != kNone) ws.Send(window, kCreativeCommandMessage, command, 0);
    return 1;
}

int CyberLinkButton(WindowSystem& ws, std::uint32_t code) {
    const WindowHandle window = ws.FindTopLevel("Class of CyberLink Universal Player", nullptr);
    if (window == 0) return 0;
    const std::uint32_t offset = Lookup(kCyberLinkMessages, code);
    // The table value becomes the message number itself, kWmUser + offset, with wParam 0; code 1
    // sends WM_USER + 1033.
    if (offset != kNone) ws.Send(window, kWmUser + offset, 0, kCommandLParam);
    return 1;
}

int AfxDvdFrameButton(WindowSystem& ws, std::uint32_t code) {
    constexpr char kFrameClass[] = "AfxFrameOrView42";
    // The first top-level window of the class in Z order; FindChild with parent 0 searches the
    // top-level windows.
    const WindowHandle window = ws.FindChild(0, 0, kFrameClass, nullptr);
    if (window == 0) return 0;
    // Any frame of the class may carry the "DVD" text; the command still goes
    // to the first one.
    if (!FindWindowWithText(ws, 0, kFrameClass, "DVD")) return 0;
    SendCommand(ws, window, kAfxDvdFrameCommands, code);
    return 1;
}

// The order is what CDDVDButton tries, so an earlier driver whose window exists always wins over a
// later one.
const PlayerDriver kPlayerDrivers[kDriverCount] = {
    MmFrameButton,   SjeCdPlayerButton,    AudioStationButton, CdPlayerButton,  EntertainmentCenterButton,
    DvdPlayerButton, UntitledDialogButton, CreativeDvdButton,  CyberLinkButton, AfxDvdFrameButton,
};

// A driver returns 1 when its window exists even if the code sends nothing, so an unknown code
// still stops the search at the first player found.
int CDDVDButton(WindowSystem& ws, std::uint32_t code) {
    for (PlayerDriver driver : kPlayerDrivers)
        if (driver(ws, code) != 0) return 1;
    return 0;
}

int LibraryEntry(WindowSystem& ws, std::uint32_t reason) {
    // Other reason codes do nothing; the result is 1 in every case.
    if (reason == kProcessAttach) ws.DebugOutput("Instance Created\r\n");
    return 1;
}

}  // namespace twdisc
