/*
 * Checks ComputeMenuItems, which turns a MenuSnapshot (the open children, the active one,
 * selection counts, clipboard contents and undo state) into a setting per MenuCommand and a state
 * for the zoom box. A setting holds enabled, caption, hint and an optional check. A command absent
 * from items is one the computation leaves alone. The helpers build a loaded font window and a
 * glyph editor with a chosen mode and chosen selection counts.
 */
#include "zel/app/windows/core/MenuState.h"

#include <gtest/gtest.h>

namespace zel {

namespace {

// One child, the active font window, with its font loaded; the undo and clipboard fields keep the
// snapshot's defaults.
MenuSnapshot FontWindow() {
    MenuSnapshot s;
    s.childCount = 1;
    s.active = ActiveChildKind::FontWindow;
    s.fontLoaded = true;
    return s;
}

// Two children with the glyph editor active; the zoom text set here is what the editor test
// expects back in the zoom box.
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
    // A default snapshot stands for no open window: the file, edit, undo, zoom and insert commands
    // and their tool buttons are all disabled.
    const MenuState m = ComputeMenuItems({});
    for (MenuCommand name :
         {MenuCommand::Save, MenuCommand::Close, MenuCommand::Print, MenuCommand::SaveButton, MenuCommand::CloseButton,
          MenuCommand::PrintButton, MenuCommand::Cut, MenuCommand::Copy, MenuCommand::Paste, MenuCommand::PasteButton,
          MenuCommand::Undo, MenuCommand::Redo, MenuCommand::Repeat, MenuCommand::ZoomIn, MenuCommand::AddPoints,
          MenuCommand::InsertGlyphs})
        EXPECT_FALSE(m.at(name).enabled) << name;
    EXPECT_EQ(m.at(MenuCommand::Undo).hint, "Can't Undo");
    EXPECT_EQ(m.at(MenuCommand::Redo).hint, "Can't Redo");
    EXPECT_EQ(m.at(MenuCommand::Repeat).hint, "Can't Repeat");
    EXPECT_EQ(m.at(MenuCommand::Undo).caption, "");  // left as it was
    EXPECT_EQ(m.at(MenuCommand::UndoButton).hint, "Can't Undo");
    EXPECT_FALSE(m.at(MenuCommand::ShowGrid).checked.has_value());  // the grid button keeps its state
    // The zoom box is disabled and told to change its text, with empty text, so it is cleared.
    EXPECT_FALSE(m.zoom.enabled);
    EXPECT_TRUE(m.zoom.changeText);
    EXPECT_EQ(m.zoom.text, "");
}

TEST(MenuState, UndoCaptionsFromTheComponent) {
    // Each UndoSnapshot gives the undo, redo and repeat flags, then their three names. A caption
    // is the & mnemonic label followed by the name, with Repeat's name wrapped in angle brackets.
    // A hint drops the & or reads Can't when its command is off.
    struct Case {
        const char* what;
        UndoSnapshot undo;
        MenuCommand item;
        bool enabled;
        const char* caption;
        const char* hint;
    } cases[] = {
        {"after a deletion",
         {true, false, false, "Delete Glyphs", "", ""},
         MenuCommand::Undo,
         true,
         "&Undo Delete Glyphs",
         "Undo Delete Glyphs"},
        {"after a deletion",
         {true, false, false, "Delete Glyphs", "", ""},
         MenuCommand::Repeat,
         false,
         "Re&peat",
         "Can't Repeat"},
        {"after an undo",
         {false, true, false, "", "Delete Glyphs", ""},
         MenuCommand::Redo,
         true,
         "&Redo Delete Glyphs",
         "Redo Delete Glyphs"},
        {"after an undo",
         {false, true, false, "", "Delete Glyphs", ""},
         MenuCommand::Undo,
         false,
         "&Undo",
         "Can't Undo"},
        {"after an insertion",
         {true, false, true, "Insert Glyphs", "", "Insert Glyphs"},
         MenuCommand::Repeat,
         true,
         "Re&peat <Insert Glyphs>",
         "Repeat Insert Glyphs"},
    };
    // Each case starts from the loaded font window, so only the undo state varies.
    for (const Case& c : cases) {
        MenuSnapshot s = FontWindow();
        s.undo = c.undo;
        const MenuState m = ComputeMenuItems(s);
        EXPECT_EQ(m.at(c.item).enabled, c.enabled) << c.what << " " << c.item;
        EXPECT_EQ(m.at(c.item).caption, c.caption) << c.what << " " << c.item;
        EXPECT_EQ(m.at(c.item).hint, c.hint) << c.what << " " << c.item;
    }
}

TEST(MenuState, FontWindowItems) {
    // With a glyph selection on the clipboard, Paste is on in a font window. The glyph, file and
    // Tile commands are on, while the contour, point, zoom and centring commands are off.
    MenuSnapshot s = FontWindow();
    s.clipboardHasSelection = true;
    MenuState m = ComputeMenuItems(s);
    for (MenuCommand name :
         {MenuCommand::DeleteGlyphs, MenuCommand::ClearGlyphs, MenuCommand::InsertGlyphs, MenuCommand::Paste,
          MenuCommand::PasteButton, MenuCommand::Save, MenuCommand::SaveButton, MenuCommand::Tile})
        EXPECT_TRUE(m.at(name).enabled) << name;
    for (MenuCommand name : {MenuCommand::NewContour, MenuCommand::ChangeDirection, MenuCommand::AddPoints,
                             MenuCommand::ZoomIn, MenuCommand::CenterGlyph})
        EXPECT_FALSE(m.at(name).enabled) << name;
    // Cut and Copy follow the font window's own selection.
    EXPECT_FALSE(m.items.contains(MenuCommand::Cut));
    EXPECT_FALSE(m.items.contains(MenuCommand::Copy));

    // Contours alone on the clipboard cannot be pasted into a font window, whereas an editor in
    // contour mode accepts them at the end of the editor test.
    s.clipboardHasSelection = false;
    s.clipboardHasContours = true;
    EXPECT_FALSE(ComputeMenuItems(s).at(MenuCommand::Paste).enabled);

    // A font window whose font is not loaded leaves the undo items alone.
    s.fontLoaded = false;
    EXPECT_FALSE(ComputeMenuItems(s).items.contains(MenuCommand::Undo));
}

TEST(MenuState, GlyphEditorItems) {
    // The contour items need contour mode: New Contour is then always on, and Delete Contours and
    // Change Direction only with a contour selected. The point items need point mode and at least
    // one selected point; selected contours in point mode do not count.
    struct Case {
        const char* what;
        MenuSnapshot s;
        bool contourDelete, contourNew, changeDirection, pointItems;
    } cases[] = {
        {"point mode, two points", Editor(false, 0, 2), false, false, false, true},
        {"point mode, nothing", Editor(false, 3, 0), false, false, false, false},
        {"contour mode, nothing", Editor(true, 0, 0), false, true, false, false},
        {"contour mode, one contour", Editor(true, 1, 4), true, true, true, false},
    };
    for (const Case& c : cases) {
        const MenuState m = ComputeMenuItems(c.s);
        EXPECT_EQ(m.at(MenuCommand::DeleteContours).enabled, c.contourDelete) << c.what;
        EXPECT_EQ(m.at(MenuCommand::NewContour).enabled, c.contourNew) << c.what;
        EXPECT_EQ(m.at(MenuCommand::ChangeDirection).enabled, c.changeDirection) << c.what;
        for (MenuCommand name : {MenuCommand::AddPoints, MenuCommand::DeletePoints, MenuCommand::PointsOnCurve,
                                 MenuCommand::PointsOffCurve})
            EXPECT_EQ(m.at(name).enabled, c.pointItems) << c.what << " " << name;
        // In every editor case Insert Glyphs is off, zoom is on with the editor's text, and the
        // two mode items are checked opposite each other.
        EXPECT_FALSE(m.at(MenuCommand::InsertGlyphs).enabled) << c.what;
        EXPECT_TRUE(m.at(MenuCommand::ZoomIn).enabled) << c.what;
        EXPECT_EQ(m.at(MenuCommand::ContourMode).checked, c.s.contourMode) << c.what;
        EXPECT_EQ(m.at(MenuCommand::PointMode).checked, !c.s.contourMode) << c.what;
        EXPECT_TRUE(m.zoom.enabled);
        EXPECT_EQ(m.zoom.text, "20.00");
    }
    MenuSnapshot s = Editor(true, 0, 0);
    s.clipboardHasContours = true;
    EXPECT_TRUE(ComputeMenuItems(s).at(MenuCommand::Paste).enabled);
}

TEST(MenuState, OtherChildChangesOnlyTheCommonItems) {
    // A child that is neither a font window nor an editor turns Close on, and leaves Paste and
    // Undo out of items altogether.
    MenuSnapshot s;
    s.childCount = 1;
    s.active = ActiveChildKind::Other;
    const MenuState m = ComputeMenuItems(s);
    EXPECT_TRUE(m.at(MenuCommand::Close).enabled);
    EXPECT_FALSE(m.items.contains(MenuCommand::Paste));
    EXPECT_FALSE(m.items.contains(MenuCommand::Undo));
}

}  // namespace zel
