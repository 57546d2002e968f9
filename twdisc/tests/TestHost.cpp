// Test host for TWDISC.dll on a real Windows window system (Wine in the
// test suite).  It loads the library from its own folder, creates the
// windows of each player in turn from the table in PlayerCases.h, presses
// every action code through the exported CDDVDButton and checks which of
// its windows received which message.  One line per check; exit code 0 when
// every check passed.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "PlayerCases.h"

namespace {

using twdisc::testing::ExpectedMessage;
using twdisc::testing::PlayerCase;
using twdisc::testing::PlayerWindow;

using ButtonFunction = int(WINAPI*)(DWORD code);

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const Received&) const = default;
    bool operator<(const Received& other) const {
        return std::tie(window, message, wParam, lParam) <
               std::tie(other.window, other.message, other.wParam, other.lParam);
    }
};

// Every window the host made, with the procedure it had before the host's
// recording procedure took over and a name for the report.
struct HostWindow {
    WNDPROC original;
    std::string name;
};
std::map<HWND, HostWindow> hostWindows;
std::vector<Received> received;

// Only what a driver can send is recorded: WM_COMMAND and everything from
// WM_USER up (application and registered messages).  The drivers' own
// WM_GETTEXT and the window manager's traffic are not of interest.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto it = hostWindows.find(window);
    if (it == hostWindows.end()) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_COMMAND || message >= WM_USER) received.push_back(Received{window, message, wParam, lParam});
    return CallWindowProcA(it->second.original, window, message, wParam, lParam);
}

// System classes (#32770, Button, Static) are used as they are; the players'
// own classes are registered once.
bool EnsureClass(const char* className) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(nullptr, className, &info) || GetClassInfoExA(instance, className, &info)) return true;
    info = WNDCLASSEXA{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = DefWindowProcA;
    info.hInstance = instance;
    info.lpszClassName = className;
    return RegisterClassExA(&info) != 0;
}

HWND CreateHostWindow(const char* className, const char* title, HWND parent, int id, const std::string& name) {
    if (!EnsureClass(className)) return nullptr;
    const DWORD style = parent == nullptr ? WS_OVERLAPPEDWINDOW : WS_CHILD;
    const HWND window = CreateWindowExA(0, className, title, style, 0, 0, 200, 100, parent,
                                        parent == nullptr ? nullptr : reinterpret_cast<HMENU>(std::intptr_t{id}),
                                        GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    const auto original =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    hostWindows[window] = HostWindow{original, name};
    return window;
}

void DestroyHostWindow(HWND window) {
    DestroyWindow(window);
    for (auto it = hostWindows.begin(); it != hostWindows.end();)
        it = IsWindow(it->first) ? std::next(it) : hostWindows.erase(it);
}

std::string Describe(const Received& r) {
    const auto it = hostWindows.find(r.window);
    char text[160];
    std::snprintf(text, sizeof text, "message 0x%X wParam 0x%llX lParam 0x%llX to %s", r.message,
                  static_cast<unsigned long long>(r.wParam), static_cast<unsigned long long>(r.lParam),
                  it == hostWindows.end() ? "an unknown window" : it->second.name.c_str());
    return text;
}

std::string Describe(const std::vector<Received>& list) {
    if (list.empty()) return "nothing";
    std::string text;
    for (const Received& r : list) text += (text.empty() ? "" : "; ") + Describe(r);
    return text;
}

class Checker {
public:
    void Check(bool passed, const std::string& what, const std::string& detail = {}) {
        ++checks_;
        if (!passed) ++failures_;
        const bool showDetail = !passed && !detail.empty();
        std::printf("%s %s%s%s\n", passed ? "ok  " : "FAIL", what.c_str(), showDetail ? ": " : "",
                    showDetail ? detail.c_str() : "");
        std::fflush(stdout);
    }

    // Presses code and compares the result and everything received with
    // what is expected (in any order: a broadcast reaches windows in Z order).
    void Press(ButtonFunction button, DWORD code, int expectedResult, std::vector<Received> expected,
               const std::string& what) {
        received.clear();
        const int result = button(code);
        std::vector<Received> got = received;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        const bool passed = result == expectedResult && got == expected;
        Check(passed, what,
              passed ? std::string{}
                     : "returned " + std::to_string(result) + " (expected " + std::to_string(expectedResult) +
                           "), received " + Describe(got) + " (expected " + Describe(expected) + ")");
    }

    int failures() const { return failures_; }
    int checks() const { return checks_; }

private:
    int checks_ = 0;
    int failures_ = 0;
};

std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    const std::size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string{} : folder.substr(0, slash + 1);
}

// Creates the player's windows, presses every code, destroys them again.
void RunPlayer(Checker& checker, ButtonFunction button, const PlayerCase& player, HWND receiver, UINT hotkey) {
    std::map<int, HWND> byId;
    std::vector<HWND> topLevel = {receiver};
    bool created = true;
    for (const PlayerWindow& w : player.windows) {
        if (w.id == 0) continue;
        const HWND parent = w.parent == 0 ? nullptr : byId[w.parent];
        const std::string name = std::string(player.name) + " window " + std::to_string(w.id) + " (" + w.className +
                                 ", \"" + w.title + "\")";
        const HWND window = CreateHostWindow(w.className, w.title, parent, w.id, name);
        created = created && window != nullptr;
        byId[w.id] = window;
        if (w.parent == 0) topLevel.push_back(window);
    }
    checker.Check(created, std::string(player.name) + ": windows created");

    if (created) {
        for (DWORD code = 1; code <= 6; ++code) {
            const ExpectedMessage& e = player.byCode[code - 1];
            std::vector<Received> expected;
            if (e.sent) {
                const UINT message = e.message == twdisc::testing::kHotkeyMessage ? hotkey : e.message;
                // A broadcast reaches every top-level window of the host.
                const std::vector<HWND> targets = player.target == twdisc::testing::kBroadcastTarget
                                                      ? topLevel
                                                      : std::vector<HWND>{byId[player.target]};
                for (HWND target : targets)
                    expected.push_back(
                        Received{target, message, static_cast<WPARAM>(e.wParam), static_cast<LPARAM>(e.lParam)});
            }
            checker.Press(button, code, 1, expected, std::string(player.name) + " code " + std::to_string(code));
        }
        for (DWORD code : {DWORD{0}, DWORD{7}})
            checker.Press(button, code, 1, {}, std::string(player.name) + " code " + std::to_string(code));
    }

    for (HWND window : topLevel)
        if (window != receiver && window != nullptr) DestroyHostWindow(window);
}

}  // namespace

int main() {
    Checker checker;

    const std::string dllPath = ModuleFolder() + "TWDISC.dll";
    const HMODULE library = LoadLibraryA(dllPath.c_str());
    checker.Check(library != nullptr, "load " + dllPath, "error " + std::to_string(GetLastError()));
    if (library == nullptr) return 1;

    const FARPROC byName = GetProcAddress(library, "CDDVDButton");
    const FARPROC byOrdinal = GetProcAddress(library, MAKEINTRESOURCEA(2));
    checker.Check(byName != nullptr, "CDDVDButton exported by name");
    checker.Check(byOrdinal != nullptr && byOrdinal == byName, "ordinal 2 is CDDVDButton");
    checker.Check(GetProcAddress(library, MAKEINTRESOURCEA(1)) == nullptr, "nothing at ordinal 1");
    if (byName == nullptr) return 1;
    const auto button = reinterpret_cast<ButtonFunction>(reinterpret_cast<void*>(byName));

    // The library registers the same name; Windows hands out one number.
    const UINT hotkey = RegisterWindowMessageA("GWHOTKEY");
    checker.Check(hotkey >= 0xC000, "GWHOTKEY registered");

    // A top-level window of the host's own that stays for the whole run and
    // must receive the AudioStation broadcast.
    const HWND receiver = CreateHostWindow("TwdiscTestHostReceiver", "TWDISC test host", nullptr, 0, "the host window");
    checker.Check(receiver != nullptr, "host window created");
    if (receiver == nullptr) return 1;

    for (DWORD code = 1; code <= 6; ++code)
        checker.Press(button, code, 0, {}, "no player, code " + std::to_string(code));

    for (const PlayerCase& player : twdisc::testing::kPlayerCases) RunPlayer(checker, button, player, receiver, hotkey);

    // Everything closed again: no player is found any more.
    checker.Press(button, 1, 0, {}, "players closed, code 1");

    DestroyHostWindow(receiver);
    FreeLibrary(library);
    std::printf("%d checks, %d failed\n", checker.checks(), checker.failures());
    return checker.failures() == 0 ? 0 : 1;
}
