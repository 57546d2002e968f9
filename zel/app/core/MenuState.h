// Which menu items and tool buttons of the main window are enabled, and the
// captions and hints of Undo, Redo and Repeat, as a function of a small
// snapshot of the active window. The window copies the result onto its
// actions; the rules can so be checked without widgets.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

enum class TActiveChildKind { None, FontWindow, GlyphEditor, Other };

// What an undo component answers.
struct TUndoSnapshot {
    bool canUndo = false, canRedo = false, canRepeat = false;
    std::string undoName, redoName, repeatName;
};

struct TMenuSnapshot {
    int childCount = 0;
    TActiveChildKind active = TActiveChildKind::None;
    bool fontLoaded = false;             // font window: its font is loaded
    bool clipboardHasSelection = false;  // "ZEL Glyph Selection"
    bool clipboardHasContours = false;   // "ZEL Glyph Contours"
    TUndoSnapshot undo;                  // of the active window's component
    // Glyph editor state.
    bool contourMode = true;
    int selectedContours = 0;
    int selectedPoints = 0;
    bool showAllPoints = true;
    std::string zoomText;
};

struct TItemState {
    bool enabled = false;
    std::optional<bool> checked;  // empty: leave the check alone
    std::string caption;  // empty: leave the caption alone
    std::string hint;     // empty: leave the hint alone
    bool operator==(const TItemState&) const = default;
};

struct TZoomEditState {
    bool enabled = false;
    std::string text;
    bool changeText = false;  // false: the edit keeps its text
};

struct TMenuState {
    // Items and buttons by component name. An item missing from the map is
    // left as it is (Cut and Copy belong to the active window).
    std::map<std::string, TItemState> items;
    TZoomEditState zoom;
    const TItemState& at(const std::string& name) const { return items.at(name); }
};

// The rules of UpdateMenuItems. Items named in pending (commands whose
// windows this build does not have) are always disabled.
TMenuState ComputeMenuItems(const TMenuSnapshot& s, const std::set<std::string>& pending = {});
