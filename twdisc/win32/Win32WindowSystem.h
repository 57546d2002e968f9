// The window system of the running Windows session.
#pragma once

#include "twdisc/include/twdisc/WindowSystem.h"

namespace twdisc {

// Holds no state, so the DLL entry points can build one on the stack for each call; each override
// forwards straight to the session's Win32 calls.
class Win32WindowSystem final : public WindowSystem {
public:
    WindowHandle FindTopLevel(const char* className, const char* title) override;
    WindowHandle FindChild(WindowHandle parent, WindowHandle after, const char* className, const char* title) override;
    void EnumChildren(WindowHandle parent, EnumProc proc, std::intptr_t param) override;
    int ReadClassName(WindowHandle window, char* buffer, int size) override;
    // Returns the count the window reports copying; with a positive size the buffer always ends
    // terminated.
    int ReadText(WindowHandle window, char* buffer, int size) override;
    WindowHandle GetParent(WindowHandle window) override;
    bool IsWindow(WindowHandle window) override;
    void Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Broadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::uint32_t RegisterMessage(const char* name) override;
    void DebugOutput(const char* text) override;
};

}  // namespace twdisc
