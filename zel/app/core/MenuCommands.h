// The main window's menu items and tool buttons, the commands they give,
// and one table that says for each its caption, hint, shortcut and when it
// is enabled. The window builds its menus and tool bar from the table; the
// enabling rules (MenuState.h) read it too.
#pragma once

#include <iosfwd>
#include <string_view>

namespace zel {

enum class MenuCommand {
    // File
    FileNew,
    FileOpen,  // the Open submenu
    OpenInstalledFont,
    OpenFontFile,
    Reopen,  // the Reopen submenu
    Save,
    SaveAs,
    SaveAll,
    Close,
    CloseAll,
    Print,
    Exit,
    // Edit
    Undo,
    Redo,
    Repeat,
    Cut,
    Copy,
    Paste,
    PasteSpecial,
    Options,
    // Font
    TestFont,
    InstallFont,
    // General
    GeneralSettings,
    Metrics,
    PlatformTable,
    PostTable,
    CmapTable,
    NameTable,
    Kerning,
    // Glyph
    InsertGlyphs,
    DeleteGlyphs,
    ClearGlyphs,
    MakeSimple,
    // Contours
    DeleteContours,
    NewContour,
    ChangeDirection,
    // Points
    AddPoints,
    DeletePoints,
    PointsOnCurve,
    PointsOffCurve,
    // View
    Samples,
    GridOptions,
    UpdateWindows,
    // Window
    Cascade,
    Tile,
    ArrangeIcons,
    MinimizeAll,
    // Help
    HelpContents,
    SearchForHelp,
    NewVersion,
    About,
    // Tool bar
    NewButton,
    OpenInstalledFontButton,
    OpenFontFileButton,
    CloseButton,
    SaveButton,
    SaveAllButton,
    PrintButton,
    CutButton,
    CopyButton,
    PasteButton,
    UndoButton,
    RedoButton,
    RepeatButton,
    TestFontButton,
    InstallFontButton,
    RepaintButton,
    ZoomIn,
    ZoomOut,
    ZoomFactor,  // the zoom edit: Enter gives its number
    CenterGlyph,
    ShowGrid,
    ContourMode,
    PointMode,
    ShowAllPoints,
    ShowOnCurvePoints,
    // The tool bar's pop-up menu
    SamplesPopup,
    GridOptionsPopup,
};

// When an item is enabled; ComputeMenuItems applies the rule.
enum class Enabling {
    Own,               // the window sets it itself; the rules leave it alone
    AnyChild,          // while any child window is open
    GlyphCommand,      // a child open and no glyph editor active
    DeleteContours,    // a glyph editor in contour mode with a selected contour (any other child: on)
    NewContour,        // a glyph editor in contour mode
    ContourSelection,  // a glyph editor in contour mode with a selected contour
    PointSelection,    // a glyph editor in point mode with a selected point
    EditorTool,        // a glyph editor active
    Selection,         // the active window's selection (off with nothing open)
    Paste,             // the clipboard holds what the active window takes
    History,           // the active window's undo history
    FollowsItem,       // a tool button: as its menu item
};

struct MenuCommandInfo {
    MenuCommand command;
    std::string_view objectName;  // the action's object name
    std::string_view caption;     // with its accelerator
    std::string_view hint;        // status text and tool tip
    std::string_view shortcut;
    Enabling enabling = Enabling::Own;
    MenuCommand follows = MenuCommand::FileNew;  // FollowsItem: the item followed
    bool offered = true;                         // false: hidden
};

inline constexpr MenuCommandInfo kMenuCommands[] = {
    {MenuCommand::FileNew, "FileNewItem", "&New...", "Create a new file...", ""},
    {MenuCommand::FileOpen, "FileOpenItem", "&Open", "Open an existing font", ""},
    {MenuCommand::OpenInstalledFont, "FileInstalledFontItem", "&Installed Font...", "Open an installed font", ""},
    {MenuCommand::OpenFontFile, "FileFontFileItem", "&Font File...", "Open an existing font file", ""},
    {MenuCommand::Reopen, "RecentClosedFilesMenuItem", "&Reopen", "", ""},
    {MenuCommand::Save, "FileSaveItem", "&Save", "Save current file", "", Enabling::AnyChild},
    {MenuCommand::SaveAs, "FileSaveAsItem", "Save &As...", "Save current file as...", "", Enabling::AnyChild},
    {MenuCommand::SaveAll, "FileSaveAllItem", "Sa&ve All", "Save all files", "", Enabling::AnyChild},
    {MenuCommand::Close, "FileCloseItem", "&Close", "Close current font file", "", Enabling::AnyChild},
    {MenuCommand::CloseAll, "FileCloseAllItem", "C&lose All", "Close all files", "", Enabling::AnyChild},
    {MenuCommand::Print, "FilePrintItem", "&Print...", "Print glyphs...", "", Enabling::AnyChild},
    {MenuCommand::Exit, "FileExitItem", "E&xit", "Exit the application", ""},

    {MenuCommand::Undo, "UndoItem", "&Undo", "", "Ctrl+Z", Enabling::History},
    {MenuCommand::Redo, "RedoItem", "&Redo", "", "Ctrl+Y", Enabling::History},
    {MenuCommand::Repeat, "RepeatItem", "Re&peat", "", "Ctrl+R", Enabling::History},
    {MenuCommand::Cut, "CutItem", "Cu&t", "Cut to clipboard", "Ctrl+X", Enabling::Selection},
    {MenuCommand::Copy, "CopyItem", "&Copy", "Copy to clipboard", "Ctrl+C", Enabling::Selection},
    {MenuCommand::Paste, "PasteItem", "&Paste", "Paste from clipboard", "Ctrl+V", Enabling::Paste},
    {MenuCommand::PasteSpecial, "PasteSpecialItem", "Paste &Special...", "Paste special from clipboard", "",
     Enabling::Own, MenuCommand::FileNew, false},
    {MenuCommand::Options, "OptionsItem", "&Options...", "", "", Enabling::Own, MenuCommand::FileNew, false},

    {MenuCommand::TestFont, "FontTestItem", "&Test...", "Test current font", "", Enabling::AnyChild},
    {MenuCommand::InstallFont, "FontInstallItem", "&Install", "Install current font", "", Enabling::AnyChild},

    {MenuCommand::GeneralSettings, "GeneralSettingsItem", "&Settings..", "", "", Enabling::Own, MenuCommand::FileNew,
     false},
    {MenuCommand::Metrics, "MetricsItem", "&Metrics...", "", "", Enabling::Own, MenuCommand::FileNew, false},
    {MenuCommand::PlatformTable, "PlatformTableItem", "&Platform...", "Platform options", "", Enabling::AnyChild},
    {MenuCommand::PostTable, "PostTableItem", "P&ost...", "Postscript glyph names", "", Enabling::AnyChild},
    {MenuCommand::CmapTable, "CmapTableItem", "&Cmap...", "Mapping characters to glyphs", "", Enabling::AnyChild},
    {MenuCommand::NameTable, "NameTableItem", "&Name...", "Font name and other info", "", Enabling::AnyChild},
    {MenuCommand::Kerning, "KerningItem", "&Kerning...", "", "", Enabling::Own, MenuCommand::FileNew, false},

    {MenuCommand::InsertGlyphs, "GlyphInsertItem", "&Insert...", "Insert glyphs", "", Enabling::GlyphCommand},
    {MenuCommand::DeleteGlyphs, "GlyphDeleteItem", "&Delete", "Delete selected glyphs", "", Enabling::GlyphCommand},
    {MenuCommand::ClearGlyphs, "GlyphClearItem", "&Clear", "Clear selected glyphs", "Backspace",
     Enabling::GlyphCommand},
    {MenuCommand::MakeSimple, "GlyphMakeSimpleItem", "&Make Simple", "Change composite glyphs to simple glyphs", "",
     Enabling::GlyphCommand, MenuCommand::FileNew, false},

    {MenuCommand::DeleteContours, "ContoursDeleteItem", "&Delete", "Delete selected Contour(s)", "",
     Enabling::DeleteContours},
    {MenuCommand::NewContour, "ContoursNewItem", "&New", "", "", Enabling::NewContour},
    {MenuCommand::ChangeDirection, "ContoursChangeDirectionItem", "Change Direc&tion",
     "Change Direction, if you try it you what this means!", "", Enabling::ContourSelection},

    {MenuCommand::AddPoints, "PointsAddItem", "&Add", "Add Points between selected Points", "",
     Enabling::PointSelection},
    {MenuCommand::DeletePoints, "PointsDeleteItem", "&Delete", "Delete selected Points", "", Enabling::PointSelection},
    {MenuCommand::PointsOnCurve, "PointsOnCurveItem", "&On Curve", "Set selected Points On Curve", "",
     Enabling::PointSelection},
    {MenuCommand::PointsOffCurve, "PointsOffCurveItem", "O&ff Curve", "Set selected Points Off Curve", "",
     Enabling::PointSelection},

    {MenuCommand::Samples, "SamplesItem", "&Samples", "", ""},
    {MenuCommand::GridOptions, "GridItem", "Grid Options...", "Change grid options", ""},
    {MenuCommand::UpdateWindows, "ViewUpdateWindowsItem", "&Update Windows", "Repaint all windows", "F5",
     Enabling::AnyChild},

    {MenuCommand::Cascade, "WindowCascadeItem", "&Cascade", "Arrange windows to overlap", "", Enabling::AnyChild},
    {MenuCommand::Tile, "WindowTileItem", "&Tile", "Arrange windows without overlap", "", Enabling::AnyChild},
    {MenuCommand::ArrangeIcons, "WindowArrangeItem", "&Arrange Icons", "Arrange window icons at bottom of main window",
     "", Enabling::AnyChild},
    {MenuCommand::MinimizeAll, "WindowMinimizeItem", "&Minimize All", "Minimize all windows", "", Enabling::AnyChild},

    {MenuCommand::HelpContents, "HelpContentsItem", "&Contents", "Show helpfile", ""},
    {MenuCommand::SearchForHelp, "SearchForHelpItem", "&Search for Help On", "Search in helpfile", ""},
    {MenuCommand::NewVersion, "NewVersionItem", "&New Version...", "", ""},
    {MenuCommand::About, "AboutItem", "&About...", "Show about box", ""},

    {MenuCommand::NewButton, "NewButton", "New", "Create a new file...", ""},
    {MenuCommand::OpenInstalledFontButton, "OpenInstalledFontButton", "Installed", "Open an installed font...", ""},
    {MenuCommand::OpenFontFileButton, "OpenFontFileButton", "Open", "Open an existing font file...", ""},
    {MenuCommand::CloseButton, "CloseButton", "Close", "Close current font file", "", Enabling::FollowsItem,
     MenuCommand::Close},
    {MenuCommand::SaveButton, "SaveButton", "Save", "Save current font file", "", Enabling::FollowsItem,
     MenuCommand::Save},
    {MenuCommand::SaveAllButton, "SaveAllButton", "Save All", "Save all font files", "", Enabling::FollowsItem,
     MenuCommand::SaveAll},
    {MenuCommand::PrintButton, "PrintButton", "Print", "Print glyphs...", "", Enabling::FollowsItem,
     MenuCommand::Print},
    {MenuCommand::CutButton, "CutButton", "Cut", "Cut to clipboard", "", Enabling::FollowsItem, MenuCommand::Cut},
    {MenuCommand::CopyButton, "CopyButton", "Copy", "Copy to clipboard", "", Enabling::FollowsItem, MenuCommand::Copy},
    {MenuCommand::PasteButton, "PasteButton", "Paste", "Paste from clipboard", "", Enabling::FollowsItem,
     MenuCommand::Paste},
    {MenuCommand::UndoButton, "UndoButton", "Undo", "Can't Undo", "", Enabling::FollowsItem, MenuCommand::Undo},
    {MenuCommand::RedoButton, "RedoButton", "Redo", "Can't Redo", "", Enabling::FollowsItem, MenuCommand::Redo},
    {MenuCommand::RepeatButton, "RepeatButton", "Repeat", "Can't Repeat", "", Enabling::FollowsItem,
     MenuCommand::Repeat},
    {MenuCommand::TestFontButton, "TestFontButton", "Test", "Test current font", "", Enabling::FollowsItem,
     MenuCommand::TestFont},
    {MenuCommand::InstallFontButton, "InstallFontButton", "Install", "Install current font", "", Enabling::FollowsItem,
     MenuCommand::InstallFont},
    {MenuCommand::RepaintButton, "RepaintButton", "Repaint", "Repaint all windows", "", Enabling::FollowsItem,
     MenuCommand::UpdateWindows},
    {MenuCommand::ZoomIn, "ZoomInButton", "Zoom +", "Zoom in", "", Enabling::EditorTool},
    {MenuCommand::ZoomOut, "ZoomOutButton", "Zoom -", "Zoom out", "", Enabling::EditorTool},
    {MenuCommand::ZoomFactor, "ZoomFactorEdit", "", "Current zooming factor in percentage", ""},
    {MenuCommand::CenterGlyph, "CenterGlyphButton", "Center", "Center Glyph", "", Enabling::EditorTool},
    {MenuCommand::ShowGrid, "ShowGridButton", "Grid", "Show Grid", "", Enabling::EditorTool},
    {MenuCommand::ContourMode, "ContourModeButton", "Contours", "Contour Mode", "", Enabling::EditorTool},
    {MenuCommand::PointMode, "PointModeButton", "Points", "Point Mode", "", Enabling::EditorTool},
    {MenuCommand::ShowAllPoints, "ShowAllPointsButton", "All", "Show All Points", "", Enabling::EditorTool},
    {MenuCommand::ShowOnCurvePoints, "ShowOnCurvePointsButton", "On", "Show on curve Points", "", Enabling::EditorTool},

    {MenuCommand::SamplesPopup, "SamplesPopupItem", "&Samples", "", ""},
    {MenuCommand::GridOptionsPopup, "GridOptionsPopupItem", "Grid Options", "", ""},
};

// The table's row of a command.
const MenuCommandInfo& CommandInfo(MenuCommand command);
// Writes the command's object name (for messages).
std::ostream& operator<<(std::ostream& out, MenuCommand command);

}  // namespace zel
