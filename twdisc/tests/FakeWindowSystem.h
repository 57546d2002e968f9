// An in-memory window tree that answers like Win32 where the player drivers
// depend on it, and records every message sent.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "twdisc/include/twdisc/WindowSystem.h"

namespace twdisc::testing {

struct SentMessage {
    WindowHandle target;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;

    bool operator==(const SentMessage&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SentMessage& sent);

class FakeWindowSystem final : public WindowSystem {
public:
    // Adds a window below its existing siblings in Z order; parent 0 makes it
    // a top-level window.  Throws std::logic_error on a reused handle, on 0 or
    // the broadcast handle, and on an unknown parent.
    void Add(WindowHandle handle, WindowHandle parent, std::string className, std::string title);

    // Destroys the window and everything inside it.
    void Close(WindowHandle handle);

    // Moves the window above its siblings.
    void BringToTop(WindowHandle handle);

    // Every SendMessage, in order; a broadcast is recorded with the
    // broadcast handle as its target.
    std::vector<SentMessage> sent;
    // Everything written to the debug output.
    std::string debugOutput;
    // Names passed to RegisterMessage, in order.
    std::vector<std::string> registeredNames;
    // What RegisterMessage answers; 0 makes the registration fail.
    std::uint32_t registerResult = 0xC0F3;

    WindowHandle FindTopLevel(const char* className, const char* title) override;
    WindowHandle FindChild(WindowHandle parent, WindowHandle after, const char* className, const char* title) override;
    void EnumChildren(WindowHandle parent, EnumProc proc, std::intptr_t param) override;
    int ReadClassName(WindowHandle window, char* buffer, int size) override;
    int ReadText(WindowHandle window, char* buffer, int size) override;
    WindowHandle GetParent(WindowHandle window) override;
    bool IsWindow(WindowHandle window) override;
    void Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Broadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::uint32_t RegisterMessage(const char* name) override;
    void DebugOutput(const char* text) override;

private:
    struct Window {
        WindowHandle handle;
        WindowHandle parent;
        std::string className;
        std::string title;
    };

    const Window* Find(WindowHandle handle) const;
    // Direct children of parent (0: top-level windows) in Z order.
    std::vector<WindowHandle> ChildrenOf(WindowHandle parent) const;
    // Returns false when proc stopped the walk.
    bool EnumDescendants(WindowHandle parent, EnumProc proc, std::intptr_t param);

    // Siblings keep their Z order as their order in this list.
    std::vector<Window> windows_;
};

}  // namespace twdisc::testing
