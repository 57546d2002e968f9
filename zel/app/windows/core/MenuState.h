// Which menu items and tool buttons of the main window are enabled, and the
// captions and hints of Undo, Redo and Repeat, as a function of a small
// snapshot of the active window. The window copies the result onto its
// actions; the rules can so be checked without widgets.
#pragma once

#include "zel/app/core/MenuCommands.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace zel {

enum class ActiveChildKind { None, FontWindow, GlyphEditor, Other };

// What an undo history answers.
struct UndoSnapshot {
    bool canUndo = false, canRedo = false, canRepeat = false;
    std::string undoName, redoName, repeatName;
};

struct MenuSnapshot {
    int childCount = 0;
    ActiveChildKind active = ActiveChildKind::None;
    bool fontLoaded = false;             // font window: its font is loaded
    bool clipboardHasSelection = false;  // "ZEL Glyph Selection"
    bool clipboardHasContours = false;   // "ZEL Glyph Contours"
    UndoSnapshot undo;                   // of the active window's component
    // Glyph editor state.
    bool contourMode = true;
    int selectedContours = 0;
    int selectedPoints = 0;
    bool showAllPoints = true;
    std::string zoomText;
};

struct ItemState {
    bool enabled = false;
    std::optional<bool> checked;  // empty: leave the check alone
    std::string caption;          // empty: leave the caption alone
    std::string hint;             // empty: leave the hint alone
    bool operator==(const ItemState&) const = default;
};

struct ZoomEditState {
    bool enabled = false;
    std::string text;
    bool changeText = false;  // false: the edit keeps its text
};

struct MenuState {
    // Items and buttons by command. An item missing from the map is left
    // as it is (Cut and Copy belong to the active window).
    std::map<MenuCommand, ItemState> items;
    ZoomEditState zoom;
    const ItemState& at(MenuCommand command) const { return items.at(command); }
};

// The rules of UpdateMenuItems: each item by its row in kMenuCommands.
MenuState ComputeMenuItems(const MenuSnapshot& s);

}  // namespace zel
