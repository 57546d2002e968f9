// Which handler of the main window each command of its menus and tool bar
// runs, and the handlers that pass a command on to the active child.
#include "MainWindow.h"
#include "zel/app/program/OptionsDialog.h"

namespace zel {

// Menu items and their tool-bar buttons arrive as separate commands, so each pair shares a case
// and both run the same handler. Several commands, such as SaveAs, CloseAll and Exit, have no
// button case. DeleteGlyphs and DeleteContours both reach OnGlyphDelete, and the active child
// decides what it deletes. Every handler returns void, so each case returns its call directly. Any
// command not named here falls to NotImplemented.
void MainWindow::RunMenuCommand(MenuCommand command) {
    using C = MenuCommand;
    switch (command) {
        case C::FileNew:
        case C::NewButton:
            return OnFileNew();
        case C::OpenFontFile:
        case C::OpenFontFileButton:
            return OnFileFontFile();
        case C::OpenInstalledFont:
        case C::OpenInstalledFontButton:
            return OnFileInstalledFont();
        case C::Save:
        case C::SaveButton:
            return OnFileSave();
        case C::SaveAs:
            return OnFileSaveAs();
        case C::SaveAll:
        case C::SaveAllButton:
            return OnFileSaveAll();
        case C::Close:
        case C::CloseButton:
            return OnFileClose();
        case C::CloseAll:
            return OnFileCloseAll();
        case C::Exit:
            return OnFileExit();
        case C::Print:
        case C::PrintButton:
            return OnFilePrint();
        case C::Undo:
        case C::UndoButton:
            return OnUndo();
        case C::Redo:
        case C::RedoButton:
            return OnRedo();
        case C::Repeat:
        case C::RepeatButton:
            return OnRepeat();
        case C::Cut:
        case C::CutButton:
            return OnCut();
        case C::Copy:
        case C::CopyButton:
            return OnCopy();
        case C::Paste:
        case C::PasteButton:
            return OnPaste();
        case C::InsertGlyphs:
            return OnGlyphInsert();
        case C::DeleteGlyphs:
        case C::DeleteContours:
            return OnGlyphDelete();
        case C::ClearGlyphs:
            return OnGlyphClear();
        case C::GridOptions:
            return OnGrid();
        case C::PlatformTable:
            return EditPlatformTable();
        case C::PostTable:
            return EditGlyphNames();
        case C::CmapTable:
            return EditCharacterMapping();
        case C::NameTable:
            return EditFontNames();
        case C::ShowGrid:
            return ToggleShowGrid();
        case C::UpdateWindows:
        case C::RepaintButton:
            return OnViewUpdateWindows();
        case C::ArrangeIcons:
            return OnWindowArrange();
        case C::MinimizeAll:
            return OnWindowMinimize();
        case C::About:
            return OnAbout();
        case C::HelpContents:
            return OnHelpContents();
        case C::SearchForHelp:
            return OnSearchForHelp();
        case C::NewVersion:
            return OnNewVersion();
        case C::TestFont:
        case C::TestFontButton:
            return OnFontTest();
        case C::InstallFont:
        case C::InstallFontButton:
            return OnFontInstall();
        default:
            // The items the menus offer without a command behind them.
            return NotImplemented();
    }
}

// The dialog is modal, so exec returns only once it is closed. optionsForm_ has to exist before
// any menu can call this.
void MainWindow::ShowOptions() { optionsForm_->exec(); }

// The commands the active child carries out itself.

void MainWindow::OnUndo() {
    // With no active child the command does nothing, but the menu items are refreshed either way.
    // That way Undo, Redo and the rest show the state the command left. The forwarding handlers
    // below follow the same pattern.
    if (ChildWindow* c = ActiveChild()) c->UndoCommand();
    UpdateMenuItems();
}

void MainWindow::OnRedo() {
    if (ChildWindow* c = ActiveChild()) c->RedoCommand();
    UpdateMenuItems();
}

void MainWindow::OnRepeat() {
    if (ChildWindow* c = ActiveChild()) c->RepeatCommand();
    UpdateMenuItems();
}

// Refreshing after Cut and Copy lets items such as Paste follow whatever the child's command
// changed.
void MainWindow::OnCut() {
    if (ChildWindow* c = ActiveChild()) c->CutCommand();
    UpdateMenuItems();
}

void MainWindow::OnCopy() {
    if (ChildWindow* c = ActiveChild()) c->CopyCommand();
    UpdateMenuItems();
}

void MainWindow::OnPaste() {
    if (ChildWindow* c = ActiveChild()) c->PasteCommand();
    UpdateMenuItems();
}

// Unlike the other forwarding handlers, this one does not call UpdateMenuItems afterward. With no
// active child it does nothing.
void MainWindow::OnGlyphDelete() {
    if (ChildWindow* c = ActiveChild()) c->DeleteCommand();
}

}  // namespace zel
