/*
 * Turns a MenuSnapshot into a MenuState in two passes over kMenuCommands. First each row's
 * enabling rule gives an item state or nothing; then each button that follows an item copies that
 * item's enabled flag and hint. A command given nothing stays out of the map and so keeps its
 * current look. The zoom edit is set last, from the kind of the active child.
 */
#include "MenuState.h"

#include <optional>
#include <ostream>

namespace zel {

namespace {

// Undo, Redo or Repeat as the undo history says.
ItemState HistoryState(MenuCommand command, const UndoSnapshot& u) {
    ItemState item;
    switch (command) {
        case MenuCommand::Undo:
            item.enabled = u.canUndo;
            // Captions carry the & mnemonic and hints do not: an undoName of "Move" gives "&Undo
            // Move" and "Undo Move".
            item.caption = u.canUndo ? "&Undo " + u.undoName : "&Undo";
            item.hint = u.canUndo ? "Undo " + u.undoName : "Can't Undo";
            break;
        case MenuCommand::Redo:
            item.enabled = u.canRedo;
            item.caption = u.canRedo ? "&Redo " + u.redoName : "&Redo";
            item.hint = u.canRedo ? "Redo " + u.redoName : "Can't Redo";
            break;
        default:
            item.enabled = u.canRepeat;
            item.caption = u.canRepeat ? "Re&peat <" + u.repeatName + ">" : "Re&peat";
            item.hint = u.canRepeat ? "Repeat " + u.repeatName : "Can't Repeat";
            break;
    }
    return item;
}

// Whether a checkable editor tool is checked in a glyph editor; empty for
// the tools that are not checked by the editor's state.
std::optional<bool> EditorToolChecked(MenuCommand command, const MenuSnapshot& s) {
    switch (command) {
        // Each mode pair mirrors one flag, so exactly one of the two is checked.
        case MenuCommand::ContourMode:
            return s.contourMode;
        case MenuCommand::PointMode:
            return !s.contourMode;
        case MenuCommand::ShowAllPoints:
            return s.showAllPoints;
        case MenuCommand::ShowOnCurvePoints:
            return !s.showAllPoints;
        default:
            return std::nullopt;
    }
}

ItemState Enabled(bool enabled) {
    ItemState item;
    item.enabled = enabled;
    return item;
}

// The state an item's rule gives; empty: the item is left as it is.
std::optional<ItemState> RuleState(const MenuCommandInfo& info, const MenuSnapshot& s) {
    // With no children, the active kind is ignored: fontWindow and editor are both false, whatever
    // s.active says.
    const bool any = s.childCount > 0;
    const bool fontWindow = any && s.active == ActiveChildKind::FontWindow;
    const bool editor = any && s.active == ActiveChildKind::GlyphEditor;
    // Selected contours count only in contour mode and selected points only in point mode; in
    // point mode with 3 contours selected, contours is false.
    const bool contours = s.contourMode && s.selectedContours > 0;
    const bool points = !s.contourMode && s.selectedPoints > 0;
    switch (info.enabling) {
        case Enabling::Own:
        case Enabling::FollowsItem:
            return std::nullopt;
        case Enabling::AnyChild:
            return Enabled(any);
        case Enabling::GlyphCommand:
            return Enabled(any && !editor);
        case Enabling::DeleteContours:
            // Outside an editor, deleting is enabled for any active child that is not a font
            // window.
            return Enabled(editor ? contours : any && !fontWindow);
        case Enabling::NewContour:
            return Enabled(editor && s.contourMode);
        case Enabling::ContourSelection:
        case Enabling::PointSelection:
            if (editor) return Enabled(info.enabling == Enabling::ContourSelection ? contours : points);
            // For any other kind of active child, these items are left as they are.
            if (!any || fontWindow) return Enabled(false);
            return std::nullopt;
        case Enabling::EditorTool:
            if (editor) {
                ItemState item = Enabled(true);
                item.checked = EditorToolChecked(info.command, s);
                return item;
            }
            // ItemState{} is disabled with no caption, hint or check, so the check mark is left
            // alone.
            if (!any || fontWindow) return ItemState{};
            return std::nullopt;
        case Enabling::Selection:
            if (!any) return Enabled(false);
            return std::nullopt;
        case Enabling::Paste:
            if (!any) return Enabled(false);
            if (fontWindow) return Enabled(s.clipboardHasSelection);
            if (editor) return Enabled(s.clipboardHasContours);
            return std::nullopt;
        case Enabling::History:
            if (!any) {
                // With nothing open the captions stay as they are; only the hints change.
                ItemState item = HistoryState(info.command, {});
                item.caption.clear();
                return item;
            }
            // A font window whose font is not loaded, or any other kind of child, leaves the
            // history items as they are.
            if (editor || (fontWindow && s.fontLoaded)) return HistoryState(info.command, s.undo);
            return std::nullopt;
    }
    // Reached only for an enabling value that the switch does not name.
    return std::nullopt;
}

}  // namespace

const MenuCommandInfo& CommandInfo(MenuCommand command) {
    for (const MenuCommandInfo& info : kMenuCommands)
        if (info.command == command) return info;
    // An unknown command falls back to the first row, so the stream operator always has a name to
    // print.
    return kMenuCommands[0];
}

std::ostream& operator<<(std::ostream& out, MenuCommand command) { return out << CommandInfo(command).objectName; }

MenuState ComputeMenuItems(const MenuSnapshot& s) {
    MenuState m;
    for (const MenuCommandInfo& info : kMenuCommands)
        if (auto item = RuleState(info, s)) m.items[info.command] = std::move(*item);
    // Buttons that follow their items.
    for (const MenuCommandInfo& info : kMenuCommands) {
        if (info.enabling != Enabling::FollowsItem) continue;
        // A button is set only when the item it follows was set in the first pass; otherwise it
        // too is left as it is.
        if (auto it = m.items.find(info.follows); it != m.items.end()) {
            ItemState b;
            b.enabled = it->second.enabled;
            b.hint = it->second.hint;
            // The button takes no caption or check, so those stay as they are.
            m.items[info.command] = b;
        }
    }
    // With no child or a font window, the zoom edit is disabled and its text cleared; for any
    // other kind it keeps its default: disabled, with its text kept.
    if (s.childCount <= 0 || s.active == ActiveChildKind::FontWindow)
        m.zoom = {false, "", true};
    else if (s.active == ActiveChildKind::GlyphEditor)
        m.zoom = {true, s.zoomText, true};
    return m;
}

}  // namespace zel
