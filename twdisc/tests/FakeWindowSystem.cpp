/*
 * Implements the in-memory window tree behind FakeWindowSystem. Windows sit in one flat list: a
 * window's children are the entries that name it as parent, and their order in the list is their Z
 * order. Each lookup walks that list afresh, so answers always reflect the latest Add, Close or
 * BringToTop. Send, Broadcast, RegisterMessage and DebugOutput only append to the public fields
 * the tests inspect, and RegisterMessage answers with registerResult.
 */
#include "FakeWindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace twdisc::testing {

namespace {

// An exact match that ignores case: the lengths must agree, so "Oth" does not match "Other". The
// unsigned char cast keeps tolower defined for bytes above 127.
bool EqualNoCase(const std::string& a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A null pattern matches anything, as in FindWindow.
bool Matches(const std::string& value, const char* pattern) {
    return pattern == nullptr || EqualNoCase(value, pattern);
}

// Copies like GetClassName and WM_GETTEXT: at most size - 1 characters,
// always terminated; returns the number copied.
int CopyOut(const std::string& value, char* buffer, int size) {
    // A size of 0 or less writes nothing. With "Other" and size 4, count is min(5, 3) = 3: "Oth"
    // is copied, then the terminator, and 3 is returned.
    if (size <= 0) return 0;
    const std::size_t count = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

}  // namespace

// std::dec restores decimal output so that later writes to the same stream are not left in hex.
std::ostream& operator<<(std::ostream& out, const SentMessage& sent) {
    return out << "{target 0x" << std::hex << sent.target << ", message 0x" << sent.message << ", wParam 0x"
               << sent.wParam << ", lParam 0x" << sent.lParam << std::dec << "}";
}

void FakeWindowSystem::Add(WindowHandle handle, WindowHandle parent, std::string className, std::string title) {
    // 0 and the broadcast handle are reserved, and a duplicate handle would make Find and
    // ChildrenOf ambiguous.
    if (handle == 0 || handle == kBroadcastHandle || Find(handle) != nullptr)
        throw std::logic_error("FakeWindowSystem::Add: bad or reused handle");
    if (parent != 0 && Find(parent) == nullptr) throw std::logic_error("FakeWindowSystem::Add: unknown parent");
    // Appending after all existing windows places the new one below its earlier siblings in Z
    // order.
    windows_.push_back(Window{handle, parent, std::move(className), std::move(title)});
}

void FakeWindowSystem::Close(WindowHandle handle) {
    // Children go first, recursively, so that no entry is left pointing at a removed parent.
    // ChildrenOf returns a copy, so the erasing inside the recursion does not disturb this loop.
    for (WindowHandle child : ChildrenOf(handle)) Close(child);
    std::erase_if(windows_, [handle](const Window& w) { return w.handle == handle; });
}

void FakeWindowSystem::BringToTop(WindowHandle handle) {
    const auto it =
        std::find_if(windows_.begin(), windows_.end(), [handle](const Window& w) { return w.handle == handle; });
    if (it == windows_.end()) throw std::logic_error("FakeWindowSystem::BringToTop: unknown window");
    // rotate moves the window to the front of the whole list and keeps the others in their order,
    // which puts it above its siblings and leaves their relative order alone.
    std::rotate(windows_.begin(), it, it + 1);
}

const FakeWindowSystem::Window* FakeWindowSystem::Find(WindowHandle handle) const {
    for (const Window& w : windows_)
        if (w.handle == handle) return &w;
    return nullptr;
}

std::vector<WindowHandle> FakeWindowSystem::ChildrenOf(WindowHandle parent) const {
    std::vector<WindowHandle> children;
    for (const Window& w : windows_)
        if (w.parent == parent) children.push_back(w.handle);
    return children;
}

WindowHandle FakeWindowSystem::FindTopLevel(const char* className, const char* title) {
    return FindChild(0, 0, className, title);
}

WindowHandle FakeWindowSystem::FindChild(WindowHandle parent, WindowHandle after, const char* className,
                                         const char* title) {
    // A copy of the handles in Z order. A search starts at the top or just after after.
    const std::vector<WindowHandle> siblings = ChildrenOf(parent);
    auto it = siblings.begin();
    if (after != 0) {
        it = std::find(siblings.begin(), siblings.end(), after);
        if (it == siblings.end()) return 0;  // `after` must be a child of `parent`
        ++it;
    }
    for (; it != siblings.end(); ++it) {
        // Never null, because every handle in siblings came from windows_.
        const Window& w = *Find(*it);
        if (Matches(w.className, className) && Matches(w.title, title)) return w.handle;
    }
    return 0;
}

void FakeWindowSystem::EnumChildren(WindowHandle parent, EnumProc proc, std::intptr_t param) {
    if (parent == 0) {
        // No parent: the top-level windows only, as EnumWindows.
        for (WindowHandle top : ChildrenOf(0))
            if (!proc(top, param)) return;
        return;
    }
    // An unknown parent gives no callbacks, not an error.
    if (Find(parent) != nullptr) EnumDescendants(parent, proc, param);
}

// Depth first: each child is visited, then all of its descendants, before the next sibling. A
// false from proc ends the whole walk, and the false is passed up through every level.
bool FakeWindowSystem::EnumDescendants(WindowHandle parent, EnumProc proc, std::intptr_t param) {
    for (WindowHandle child : ChildrenOf(parent)) {
        if (!proc(child, param)) return false;
        if (!EnumDescendants(child, proc, param)) return false;
    }
    return true;
}

int FakeWindowSystem::ReadClassName(WindowHandle window, char* buffer, int size) {
    const Window* w = Find(window);
    // An unknown window reads as an empty string of length 0. The buffer is still terminated when
    // it has room.
    if (w == nullptr) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyOut(w->className, buffer, size);
}

int FakeWindowSystem::ReadText(WindowHandle window, char* buffer, int size) {
    const Window* w = Find(window);
    if (w == nullptr) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyOut(w->title, buffer, size);
}

WindowHandle FakeWindowSystem::GetParent(WindowHandle window) {
    const Window* w = Find(window);
    // 0 both for an unknown window and for a top-level one.
    return w == nullptr ? 0 : w->parent;
}

bool FakeWindowSystem::IsWindow(WindowHandle window) { return Find(window) != nullptr; }

void FakeWindowSystem::Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    sent.push_back(SentMessage{window, message, wParam, lParam});
}

void FakeWindowSystem::Broadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    sent.push_back(SentMessage{kBroadcastHandle, message, wParam, lParam});
}

std::uint32_t FakeWindowSystem::RegisterMessage(const char* name) {
    // The name is recorded even when registerResult is 0, so a failed registration still shows up
    // in registeredNames.
    registeredNames.emplace_back(name);
    return registerResult;
}

void FakeWindowSystem::DebugOutput(const char* text) { debugOutput += text; }

}  // namespace twdisc::testing
