/*
 * Checks ComputeMenuItems, which turns a MenuSnapshot of the window's state into a MenuState of
 * per-item enabled flags, captions, hints and check marks, plus the zoom box. Two helpers build
 * the usual snapshots: a font window with a loaded font, and a glyph editor among two children.
 * Each test changes a few fields and reads items by name. An item missing from the map, an empty
 * caption and an unset checked value all mean the item is left as it was.
 */
#include "MenuState.h"

#include <gtest/gtest.h>

namespace {

// One child, the font window active and its font loaded; every other field keeps its default.
MenuSnapshot FontWindow() {
    MenuSnapshot s;
    s.childCount = 1;
    s.active = ActiveChildKind::FontWindow;
    s.fontLoaded = true;
    return s;
}

// Two children with a glyph editor active; the zoom text set here is what the zoom box is expected
// to show.
MenuSnapshot Editor(bool contourMode, int contours, int points) {
    MenuSnapshot s;
    s.childCount = 2;
    s.active = ActiveChildKind::GlyphEditor;
    s.contourMode = contourMode;
    s.selectedContours = contours;
    s.selectedPoints = points;
    s.zoomText = "20.00";
    return s;
}

}  // namespace

TEST(MenuState, NothingOpen) {
    // A default snapshot, with no child at all, disables every listed item and gives undo, redo
    // and repeat their Can't hints.
    const MenuState m = ComputeMenuItems({});
    for (const char* name : {"FileSaveItem", "FileCloseItem", "FilePrintItem", "TBButtonSave", "TBButtonClose",
                             "TBButtonPrint", "CutItem", "CopyItem", "PasteItem", "TBButtonPaste", "UndoItem",
                             "RedoItem", "RepeatItem", "TBZoomIn", "PointsAddItem", "GlyphInsertItem"})
        EXPECT_FALSE(m.at(name).enabled) << name;
    EXPECT_EQ(m.at("UndoItem").hint, "Can't Undo");
    EXPECT_EQ(m.at("RedoItem").hint, "Can't Redo");
    EXPECT_EQ(m.at("RepeatItem").hint, "Can't Repeat");
    EXPECT_EQ(m.at("UndoItem").caption, "");  // left as it was
    EXPECT_EQ(m.at("TBButtonUndo").hint, "Can't Undo");
    EXPECT_FALSE(m.at("TBShowGrid").checked.has_value());  // the grid button keeps its state
    EXPECT_FALSE(m.zoom.enabled);
    // The zoom box text is still written, emptied, even though the box is disabled.
    EXPECT_TRUE(m.zoom.changeText);
    EXPECT_EQ(m.zoom.text, "");
}

TEST(MenuState, UndoCaptionsFromTheComponent) {
    // The UndoSnapshot's three flags and three names go in undo, redo, repeat order, as the
    // expected captions show. A caption names the action only when its flag is set. Repeat puts
    // the name in angle brackets in the caption but not in the hint.
    struct Case {
        const char* what;
        UndoSnapshot undo;
        const char* item;
        bool enabled;
        const char* caption;
        const char* hint;
    } cases[] = {
        {"after a deletion",
         {true, false, false, "Delete Glyphs", "", ""},
         "UndoItem",
         true,
         "&Undo Delete Glyphs",
         "Undo Delete Glyphs"},
        {"after a deletion",
         {true, false, false, "Delete Glyphs", "", ""},
         "RepeatItem",
         false,
         "&Repeat",
         "Can't Repeat"},
        {"after an undo",
         {false, true, false, "", "Delete Glyphs", ""},
         "RedoItem",
         true,
         "&Redo Delete Glyphs",
         "Redo Delete Glyphs"},
        {"after an undo", {false, true, false, "", "Delete Glyphs", ""}, "UndoItem", false, "&Undo", "Can't Undo"},
        {"after an insertion",
         {true, false, true, "Insert Glyphs", "", "Insert Glyphs"},
         "RepeatItem",
         true,
         "&Repeat <Insert Glyphs>",
         "Repeat Insert Glyphs"},
    };
    for (const Case& c : cases) {
        // Undo captions need a font window with its font loaded, which the FontWindow helper
        // gives.
        MenuSnapshot s = FontWindow();
        s.undo = c.undo;
        const MenuState m = ComputeMenuItems(s);
        EXPECT_EQ(m.at(c.item).enabled, c.enabled) << c.what << " " << c.item;
        EXPECT_EQ(m.at(c.item).caption, c.caption) << c.what << " " << c.item;
        EXPECT_EQ(m.at(c.item).hint, c.hint) << c.what << " " << c.item;
    }
}

TEST(MenuState, FontWindowItems) {
    MenuSnapshot s = FontWindow();
    s.clipboardHasSelection = true;
    MenuState m = ComputeMenuItems(s);
    // Only clipboardHasSelection is set, yet Paste is on: in a font window Paste follows that
    // flag.
    for (const char* name : {"GlyphDeleteItem", "GlyphClearItem", "GlyphInsertItem", "PasteItem", "TBButtonPaste",
                             "FileSaveItem", "TBButtonSave", "WindowTileItem"})
        EXPECT_TRUE(m.at(name).enabled) << name;
    for (const char* name : {"ContoursNewItem", "ContoursChangeDirectionItem", "PointsAddItem", "TBZoomIn", "TBCenter"})
        EXPECT_FALSE(m.at(name).enabled) << name;
    // Cut and Copy follow the font window's own selection.
    EXPECT_FALSE(m.items.contains("CutItem"));
    EXPECT_FALSE(m.items.contains("CopyItem"));

    s.clipboardHasSelection = false;
    s.clipboardHasContours = true;
    // Contours on the clipboard don't enable Paste in a font window; the glyph editor test shows
    // that they do there.
    EXPECT_FALSE(ComputeMenuItems(s).at("PasteItem").enabled);

    // A font window whose font is not loaded leaves the undo items alone.
    s.fontLoaded = false;
    EXPECT_FALSE(ComputeMenuItems(s).items.contains("UndoItem"));
}

TEST(MenuState, GlyphEditorItems) {
    struct Case {
        const char* what;
        MenuSnapshot s;
        // Expected enable states. Contour delete and change direction need contour mode and a
        // selected contour. New contour needs only contour mode. The point items need point mode
        // and a selected point. So the second case, with three contours selected but in point
        // mode, gets none of them.
        bool contourDelete, contourNew, changeDirection, pointItems;
    } cases[] = {
        {"point mode, two points", Editor(false, 0, 2), false, false, false, true},
        {"point mode, nothing", Editor(false, 3, 0), false, false, false, false},
        {"contour mode, nothing", Editor(true, 0, 0), false, true, false, false},
        {"contour mode, one contour", Editor(true, 1, 4), true, true, true, false},
    };
    for (const Case& c : cases) {
        const MenuState m = ComputeMenuItems(c.s);
        EXPECT_EQ(m.at("ContoursDeleteItem").enabled, c.contourDelete) << c.what;
        EXPECT_EQ(m.at("ContoursNewItem").enabled, c.contourNew) << c.what;
        EXPECT_EQ(m.at("ContoursChangeDirectionItem").enabled, c.changeDirection) << c.what;
        for (const char* name : {"PointsAddItem", "PointsDeleteItem", "PointsOnCurveItem", "PointsOffCurveItem"})
            EXPECT_EQ(m.at(name).enabled, c.pointItems) << c.what << " " << name;
        // Glyph insertion stays off whenever an editor is active, whatever its mode.
        EXPECT_FALSE(m.at("GlyphInsertItem").enabled) << c.what;
        EXPECT_TRUE(m.at("TBZoomIn").enabled) << c.what;
        // In an editor the two mode buttons always carry a check state, each the opposite of the
        // other.
        EXPECT_EQ(m.at("TBContour").checked, c.s.contourMode) << c.what;
        EXPECT_EQ(m.at("TBPoint").checked, !c.s.contourMode) << c.what;
        EXPECT_TRUE(m.zoom.enabled);
        EXPECT_EQ(m.zoom.text, "20.00");
    }
    MenuSnapshot s = Editor(true, 0, 0);
    s.clipboardHasContours = true;
    EXPECT_TRUE(ComputeMenuItems(s).at("PasteItem").enabled);
}

TEST(MenuState, OtherChildChangesOnlyTheCommonItems) {
    MenuSnapshot s;
    s.childCount = 1;
    // An active child that is neither a font window nor an editor: only the items common to every
    // child are set.
    s.active = ActiveChildKind::Other;
    const MenuState m = ComputeMenuItems(s);
    EXPECT_TRUE(m.at("FileCloseItem").enabled);
    EXPECT_FALSE(m.items.contains("PasteItem"));
    EXPECT_FALSE(m.items.contains("UndoItem"));
}
