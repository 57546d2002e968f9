// The few window-system services the player drivers need.
//
// The DLL implements this over the real Win32 calls; the tests use an
// in-memory window tree.  The interface is kept to exactly what the drivers
// rely on so that the fake can honour the same rules as Win32:
//   - class names and titles are compared without regard to case;
//   - FindChild sees the direct children of a parent (the top-level windows
//     when the parent is 0), in Z order;
//   - EnumChildren walks every descendant depth-first (only the top-level
//     windows when the parent is 0);
//   - ReadText follows WM_GETTEXT: it copies at most size - 1 characters,
//     always terminates the buffer and returns the number copied.
#pragma once

#include <cstdint>

namespace twdisc {

// A window handle as the drivers see it; 0 is "no window".
using WindowHandle = std::uintptr_t;

// The handle that addresses every top-level window at once.
inline constexpr WindowHandle kBroadcastHandle = 0xFFFF;

class WindowSystem {
public:
    // Child enumeration callback: return false to stop the enumeration.
    using EnumProc = bool (*)(WindowHandle window, std::intptr_t param);

    // FindWindowA: the first top-level window in Z order whose class and
    // title match; a null class or title matches any.
    virtual WindowHandle FindTopLevel(const char* className, const char* title) = 0;

    // FindWindowExA: the next direct child of parent (0: the next top-level
    // window) after `after` (0: from the top of the Z order) that matches.
    virtual WindowHandle FindChild(WindowHandle parent, WindowHandle after, const char* className,
                                   const char* title) = 0;

    // EnumChildWindows.  Its result is left out on purpose: Win32 gives it
    // no defined meaning, so a callback that needs to report back carries
    // its own flag through param.
    virtual void EnumChildren(WindowHandle parent, EnumProc proc, std::intptr_t param) = 0;

    // GetClassNameA: copies at most size - 1 characters and terminates the
    // buffer; returns the number copied, 0 for no window.
    virtual int ReadClassName(WindowHandle window, char* buffer, int size) = 0;

    // SendMessageA(WM_GETTEXT): see the rules above.
    virtual int ReadText(WindowHandle window, char* buffer, int size) = 0;

    virtual WindowHandle GetParent(WindowHandle window) = 0;
    virtual bool IsWindow(WindowHandle window) = 0;

    // SendMessageA; its result is of no interest to the drivers.
    virtual void Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

    // SendMessageA to kBroadcastHandle.
    virtual void Broadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

    // RegisterWindowMessageA: the message number, 0 on failure.
    virtual std::uint32_t RegisterMessage(const char* name) = 0;

    // OutputDebugStringA.
    virtual void DebugOutput(const char* text) = 0;

protected:
    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = default;
    WindowSystem& operator=(const WindowSystem&) = default;
    ~WindowSystem() = default;
};

}  // namespace twdisc
