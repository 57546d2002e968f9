// Media-player buttons: presses a button of the first running CD or DVD
// player program found among the ten this library knows.
//
// Everything here is a plain function over a WindowSystem; nothing allocates,
// throws or starts a thread.  The exported DLL function only forwards to
// CDDVDButton with the Win32 window system.
#pragma once

#include <cstdint>

#include "WindowSystem.h"

namespace twdisc {

// Window messages the drivers send.
inline constexpr std::uint32_t kWmCommand = 0x0111;
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kCreativeCommandMessage = 0x21E6;

// lParam that goes with WM_COMMAND (and with the CyberLink messages).
inline constexpr std::intptr_t kCommandLParam = 0x10000;

// Reason code of the library entry point when a process loads the library.
inline constexpr std::uint32_t kProcessAttach = 1;

// Message number Windows gave for "GWHOTKEY"; 0 until a registration
// succeeds, then kept for as long as the library is loaded.
extern std::uint32_t HotkeyMessage;

// Parent of the "Menu" button found by the last Entertainment Center search;
// 0 when that search found nothing.
extern WindowHandle MenuButtonParent;

// A player driver: 0 when its player's window is not there, 1 when it is
// (the command was sent, or nothing was sent for a code outside its table).
using PlayerDriver = int (*)(WindowSystem& ws, std::uint32_t code);

int MmFrameButton(WindowSystem& ws, std::uint32_t code);
int SjeCdPlayerButton(WindowSystem& ws, std::uint32_t code);
int AudioStationButton(WindowSystem& ws, std::uint32_t code);
int CdPlayerButton(WindowSystem& ws, std::uint32_t code);
int EntertainmentCenterButton(WindowSystem& ws, std::uint32_t code);
int DvdPlayerButton(WindowSystem& ws, std::uint32_t code);
int UntitledDialogButton(WindowSystem& ws, std::uint32_t code);
int CreativeDvdButton(WindowSystem& ws, std::uint32_t code);
int CyberLinkButton(WindowSystem& ws, std::uint32_t code);
int AfxDvdFrameButton(WindowSystem& ws, std::uint32_t code);

// The drivers in the order CDDVDButton tries them.
inline constexpr int kDriverCount = 10;
extern const PlayerDriver kPlayerDrivers[kDriverCount];

// Tries the drivers in order and stops at the first that finds its player.
// Returns 1 when one did, else 0.
int CDDVDButton(WindowSystem& ws, std::uint32_t code);

// What the library entry point does: writes "Instance Created" and a line
// break to the debug output when a process attaches.  Always returns 1.
int LibraryEntry(WindowSystem& ws, std::uint32_t reason);

// Carried through the child enumeration of FindMenuButtonProc.
struct MenuButtonSearch {
    WindowSystem* ws;
    bool found;
};

// Child enumeration callback looking for a button titled "Menu"; param is a
// MenuButtonSearch*.  On a hit it sets MenuButtonParent and the found flag
// and stops; nested dialogs are searched with the same callback.
bool FindMenuButtonProc(WindowHandle window, std::intptr_t param);

// 1 when a window of the class directly under parent (0: the top-level
// windows) has a text containing part without regard to case, else 0.
int FindWindowWithText(WindowSystem& ws, WindowHandle parent, const char* className, const char* part);

// 1 when part occurs in text without regard to case, else 0.  0 when either
// is missing or the text is empty; an empty part matches any other text.
// Only the first kContainsTextLimit characters of the text are searched.
inline constexpr int kContainsTextLimit = 511;
int ContainsTextNoCase(const char* text, const char* part);

}  // namespace twdisc
