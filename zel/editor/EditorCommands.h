// The glyph editor's keys and the enabling of its two pop-up menus, as
// plain rules the window looks up.
#pragma once

#include <cstdint>
#include <string_view>

namespace zel {

// The commands a key or a pop-up menu item can give.
enum class EditorAction {
    None,
    DeleteContours,   // "Delete contours"
    ChangeDirection,  // "Change direction"
    AddPoints,        // "Add points"
    DeletePoints,     // "Delete points"
    OnCurve,          // "On curve"
    OffCurve,         // "Off curve"
    NewContour,       // "New contour"
};

// The keys the editor knows; every other key is Other.
enum class EditorKey { Other, Delete, Insert, C, N, F };

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The command of a key: only when no Shift, Control or Alt is held.
// Contour mode: Delete deletes the selected contours, C changes their
// direction. Point mode: Insert adds points, Delete deletes the selected
// points, N puts them on the curve, F off it.
EditorAction CommandForKey(EditorKey key, KeyModifiers modifiers, bool contourMode);

// The two pop-up menus of the drawing surface.
enum class PopupMenuKind { Points, Contours };

struct PopupMenuItem {
    std::string_view name;     // the item's object name
    std::string_view caption;  // with its accelerator
    EditorAction command;      // None: not available yet
};

inline constexpr PopupMenuItem kPointsMenuItems[] = {
    {"Add1", "&Add Points", EditorAction::AddPoints}, {"Delete1", "&Delete Points", EditorAction::DeletePoints},
    {"OnCurve1", "&On Curve", EditorAction::OnCurve}, {"OffCurve1", "O&ff Curve", EditorAction::OffCurve},
    {"Join1", "&Join", EditorAction::None},           {"Split1", "&Split", EditorAction::None},
};

inline constexpr PopupMenuItem kContoursMenuItems[] = {
    {"NewContour1", "&New Contour", EditorAction::NewContour},
    {"Direction2", "&Direction", EditorAction::ChangeDirection},
};

// The hint of the items that do nothing yet.
inline constexpr std::string_view kNotAvailableHint = "Not avaible yet!";

// Whether a pop-up item or a key with this command is enabled. The point
// commands need point mode and a selected point; Direction and Delete
// Contours need contour mode and a selected contour; New Contour is always
// enabled; items without a command never are.
bool PopupItemEnabled(EditorAction command, bool contourMode, int selectedContours, int selectedPoints);

}  // namespace zel
