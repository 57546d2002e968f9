// The samples window as the main window keeps it: made once the main
// window's own place is restored, placed beside it at a first start (the
// main window moves over when it may and that makes room), held back while
// the main window is not shown yet (a tool window shown before its frame
// ends up behind it), and its place stored under "1.0\Tool Windows", once.
#pragma once

namespace zel {

class MainWindow;
class SamplesWindow;
class UserPrompts;

class SamplesToolWindow {
public:
    // Makes the samples window of main at its stored place, or at its first
    // place; mainStored tells that main had a stored place (it stays there).
    // The window tells through prompts when its font cannot serve.
    SamplesToolWindow(MainWindow& main, UserPrompts& prompts, bool mainStored);

    SamplesWindow* Window() const { return window_; }
    // Stored as shown, but waiting for the main window to be shown.
    bool Held() const { return held_; }
    // Shows the window held back, once the main window is shown.
    void ShowHeld();
    // Stores the place, once; false when it could not be written.
    bool SavePlace();

private:
    // The first place, beside the main window (which moves over when
    // mainMovable and that makes room).
    void PlaceFirst(bool mainMovable);

    MainWindow& main_;
    SamplesWindow* window_ = nullptr;
    bool placeSaved_ = false;
    bool held_ = false;
    // No stored place: the first place is taken again once the window is shown.
    bool needPlace_ = false;
};

}  // namespace zel
