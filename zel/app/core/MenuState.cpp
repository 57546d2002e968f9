/*
 * Turns a snapshot of the main window into states for menu items and tool buttons, keyed by object
 * name in m.items; only the names set here get entries. Child-dependent items are set first, then
 * one of three branches: nothing open, a font window active, or a glyph editor active; any other
 * active kind keeps only the common part. Last, each tool button copies the enabled flag and hint
 * of the item it follows, provided that item received a state.
 */
#include "MenuState.h"

namespace {

// Enabled exactly while at least one child is open; the branches below may override single
// entries.
const char* const kAnyChildItems[] = {
    "FileCloseItem",     "FileCloseAllItem",      "FileSaveItem",         "FileSaveAsItem",        "FileSaveAllItem",
    "FilePrintItem",     "FontTestItem",          "FontInstallItem",      "GlyphDeleteItem",       "GlyphClearItem",
    "GlyphInsertItem",   "mmGlyphMakeSimpleItem", "ContoursDeleteItem",   "ViewUpdateWindowsItem", "AdvancedPostItem",
    "AdvancedCmapItem",  "AdvancedNameItem",      "AdvancedPlatformItem", "WindowCascadeItem",     "WindowTileItem",
    "WindowArrangeItem", "WindowMinimizeItem",
};

// Contour and point editing items, off everywhere but in a glyph editor.
const char* const kContourPointItems[] = {
    "ContoursDeleteItem", "ContoursChangeDirectionItem", "PointsAddItem",
    "PointsDeleteItem",   "PointsOnCurveItem",           "PointsOffCurveItem",
};

// Editor buttons; outside a glyph editor they are reset to a default-constructed state.
const char* const kEditorButtons[] = {
    "TBZoomIn", "TBZoomOut", "TBCenter", "TBShowGrid", "TBContour", "TBPoint", "TBShowAllPoints", "TBShowOnPoints",
};

const char* const kGlyphItems[] = {"GlyphDeleteItem", "GlyphClearItem", "GlyphInsertItem", "mmGlyphMakeSimpleItem"};

// An available operation's name extends caption and hint: an undoName of "Move Points" gives
// "&Undo Move Points" and "Undo Move Points", and a repeatName of "Move Points" gives "&Repeat
// <Move Points>".
void SetUndoItems(MenuState& m, const UndoSnapshot& u) {
    auto& undo = m.items["UndoItem"];
    undo.enabled = u.canUndo;
    undo.caption = u.canUndo ? "&Undo " + u.undoName : "&Undo";
    undo.hint = u.canUndo ? "Undo " + u.undoName : "Can't Undo";
    auto& redo = m.items["RedoItem"];
    redo.enabled = u.canRedo;
    redo.caption = u.canRedo ? "&Redo " + u.redoName : "&Redo";
    redo.hint = u.canRedo ? "Redo " + u.redoName : "Can't Redo";
    auto& repeat = m.items["RepeatItem"];
    repeat.enabled = u.canRepeat;
    repeat.caption = u.canRepeat ? "&Repeat <" + u.repeatName + ">" : "&Repeat";
    repeat.hint = u.canRepeat ? "Repeat " + u.repeatName : "Can't Repeat";
}

}  // namespace

MenuState ComputeMenuItems(const MenuSnapshot& s) {
    MenuState m;
    const bool any = s.childCount > 0;
    for (const char* name : kAnyChildItems) m.items[name].enabled = any;
    // Only the glyph editor branch turns this on again.
    m.items["ContoursNewItem"].enabled = false;

    if (!any) {
        for (const char* name : {"CutItem", "CopyItem", "PasteItem"}) m.items[name].enabled = false;
        // An empty snapshot disables all three and gives the "Can't" hints.
        SetUndoItems(m, {});
        // With nothing open the captions stay as they are; only the hints change.
        for (const char* name : {"UndoItem", "RedoItem", "RepeatItem"}) m.items[name].caption.clear();
        for (const char* name : kContourPointItems) m.items[name].enabled = false;
        for (const char* name : kEditorButtons) m.items[name] = {};
        m.zoom = {false, "", true};
    } else if (s.active == ActiveChildKind::FontWindow) {
        m.items["PasteItem"].enabled = s.clipboardHasSelection;
        // Without a loaded font this branch leaves the undo items without entries.
        if (s.fontLoaded) SetUndoItems(m, s.undo);
        for (const char* name : kGlyphItems) m.items[name].enabled = true;
        for (const char* name : kContourPointItems) m.items[name].enabled = false;
        for (const char* name : kEditorButtons) m.items[name] = {};
        m.zoom = {false, "", true};
    } else if (s.active == ActiveChildKind::GlyphEditor) {
        m.items["PasteItem"].enabled = s.clipboardHasContours;
        for (const char* name : kGlyphItems) m.items[name].enabled = false;
        for (const char* name : kEditorButtons) m.items[name].enabled = true;
        const bool c = s.contourMode;
        // Delete and Change Direction need contour mode and at least one selected contour; the
        // point items below need point mode and at least one selected point.
        m.items["ContoursDeleteItem"].enabled = c && s.selectedContours > 0;
        m.items["ContoursNewItem"].enabled = c;
        m.items["ContoursChangeDirectionItem"].enabled = c && s.selectedContours > 0;
        for (const char* name : {"PointsAddItem", "PointsDeleteItem", "PointsOnCurveItem", "PointsOffCurveItem"})
            m.items[name].enabled = !c && s.selectedPoints > 0;
        m.zoom = {true, s.zoomText, true};
        // Contour and Point are checked as a mutually exclusive pair, as are All and On.
        m.items["TBContour"].checked = c;
        m.items["TBPoint"].checked = !c;
        m.items["TBShowAllPoints"].checked = s.showAllPoints;
        m.items["TBShowOnPoints"].checked = !s.showAllPoints;
        SetUndoItems(m, s.undo);
    }

    // Buttons that follow their items.
    auto follow = [&](const char* button, const char* item) {
        // find is used rather than operator[] so that an item without a state yields no button
        // entry: with a font window active CutItem gets no state, so TBButtonCut gets none either.
        if (auto it = m.items.find(item); it != m.items.end()) {
            // A fresh state, so the button takes only enabled and hint; its caption and checked
            // keep their defaults.
            ItemState b;
            b.enabled = it->second.enabled;
            b.hint = it->second.hint;
            m.items[button] = b;
        }
    };
    follow("TBButtonCut", "CutItem");
    follow("TBButtonCopy", "CopyItem");
    follow("TBButtonPaste", "PasteItem");
    follow("TBButtonUndo", "UndoItem");
    follow("TBButtonRedo", "RedoItem");
    follow("TBButtonRepeat", "RepeatItem");
    follow("TBButtonClose", "FileCloseItem");
    follow("TBButtonSave", "FileSaveItem");
    follow("TBButtonSaveAll", "FileSaveAllItem");
    follow("TBButtonPrint", "FilePrintItem");
    follow("TBButtonTestInstallFont", "FontTestItem");
    follow("TBButtonPermanentInstallFont", "FontInstallItem");
    follow("TBRedrawOverviews", "ViewUpdateWindowsItem");

    return m;
}
