/*
 * Puts the WindowSystem interface over the Win32 API of the running session, so the library's
 * logic can work on opaque WindowHandle values. Each method casts the handle to an HWND and
 * forwards to one Win32 call. Child enumeration carries the caller's callback through
 * EnumChildWindows in a struct on the stack that lives only for that call. When the given size is
 * positive, text and class reads leave a terminated, possibly empty string in the buffer.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "Win32WindowSystem.h"

namespace twdisc {

// The handle conversions below are plain reinterpret_casts, which keep every value only because
// both types have the same width.
static_assert(sizeof(WindowHandle) == sizeof(HWND));

namespace {

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

WindowHandle ToHandle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// EnumChildWindows hands one LPARAM to its callback: this carries the
// caller's callback and parameter through it.
struct EnumForward {
    WindowSystem::EnumProc proc;
    std::intptr_t param;
};

// A false result from the caller's callback becomes FALSE, which ends the enumeration early.
BOOL CALLBACK ForwardEnumCallback(HWND window, LPARAM lParam) {
    const auto* forward = reinterpret_cast<const EnumForward*>(lParam);
    return forward->proc(ToHandle(window), forward->param) ? TRUE : FALSE;
}

}  // namespace

WindowHandle Win32WindowSystem::FindTopLevel(const char* className, const char* title) {
    return ToHandle(::FindWindowA(className, title));
}

WindowHandle Win32WindowSystem::FindChild(WindowHandle parent, WindowHandle after, const char* className,
                                          const char* title) {
    return ToHandle(::FindWindowExA(ToHwnd(parent), ToHwnd(after), className, title));
}

// EnumChildWindows returns only after its last callback, so forward, held on this stack, outlives
// every use of its address. The enumeration reaches descendants as well as direct children.
void Win32WindowSystem::EnumChildren(WindowHandle parent, EnumProc proc, std::intptr_t param) {
    EnumForward forward{proc, param};
    ::EnumChildWindows(ToHwnd(parent), ForwardEnumCallback, reinterpret_cast<LPARAM>(&forward));
}

int Win32WindowSystem::ReadClassName(WindowHandle window, char* buffer, int size) {
    if (size <= 0) return 0;
    buffer[0] = '\0';
    return ::GetClassNameA(ToHwnd(window), buffer, size);
}

// Without a positive size nothing is written, since the buffer may have no room even for the
// terminator.
int Win32WindowSystem::ReadText(WindowHandle window, char* buffer, int size) {
    if (size <= 0) return 0;
    buffer[0] = '\0';
    const LRESULT copied =
        ::SendMessageA(ToHwnd(window), WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
    // Clearing the last byte terminates the text even when the window procedure filled the whole
    // buffer without one; the returned count is the one the window reported.
    buffer[size - 1] = '\0';
    return static_cast<int>(copied);
}

WindowHandle Win32WindowSystem::GetParent(WindowHandle window) { return ToHandle(::GetParent(ToHwnd(window))); }

bool Win32WindowSystem::IsWindow(WindowHandle window) { return ::IsWindow(ToHwnd(window)) != FALSE; }

void Win32WindowSystem::Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    ::SendMessageA(ToHwnd(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

// SendMessage to HWND_BROADCAST reaches every top-level window and waits for each to return.
void Win32WindowSystem::Broadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    ::SendMessageA(HWND_BROADCAST, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

// Every process gets the same number for the same name, in the range 0xC000 to 0xFFFF, or 0 on
// failure.
std::uint32_t Win32WindowSystem::RegisterMessage(const char* name) { return ::RegisterWindowMessageA(name); }

void Win32WindowSystem::DebugOutput(const char* text) { ::OutputDebugStringA(text); }

}  // namespace twdisc
