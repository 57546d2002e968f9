// The main window: an MDI frame holding one font window per open font and
// the editors opened from them, the commands of its menus, the recently
// closed files and the hand-over from a second start of the program. The
// menu bar and tool bar are MainMenus, the samples window's keeping is
// SamplesToolWindow, where a new child goes is ChildPlacement.
#pragma once

#include "FontWindow.h"
#include "GlyphEditWindow.h"
#include "MainMenus.h"
#include "zel/app/install/core/FontInstall.h"
#include "zel/app/windows/core/MenuState.h"
#include "zel/app/windows/core/RecentFiles.h"
#include "zel/app/program/SingleInstance.h"
#include "zel/model/Font.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
namespace common {
class HelpWindow;
}
class QPrinter;

namespace zel {

struct ProxyOptions;
class SingleInstanceServer;
class ChildWindow;
class MainMenus;
class OptionsDialog;
class FontTestView;
class SamplesWindow;
class SamplesToolWindow;
class NewVersionWindow;
class UserPrompts;

class MainWindow : public QMainWindow, public MenuHost {
public:
    // proxy: the program's proxy settings, for the product-news window;
    // prompts: the message boxes and file dialogs the main window and every
    // window and dialog it opens ask through.
    MainWindow(ProxyOptions& proxy, UserPrompts& prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Set at the end of start-up. A hand-over that comes earlier (while the
    // first font opens, or while its message box is up) waits until then.
    bool Ready() const { return ready_; }
    void SetReady();
    // The program's start: shows the frame and waits (a short while at
    // most) until the window system shows it at its size, maximised too;
    // then the tool windows stored as shown, the font named on the command
    // line (path, may be empty) in a window sized for that frame, and the
    // hand-overs (SetReady).
    void Start(const QString& path);
    // Shows the tool windows that were to be shown once the frame is.
    void ShowHeldToolWindows();
    // Glyph-editor grid: distance 1, 2, 5 or 10; negative when hidden.
    int32_t GridSetting() const { return editorSettings_.gridSetting; }

    QMdiArea* MdiArea() const override { return mdiArea_; }
    // The guide lines of the glyph editors, one set for all of them.
    GuideStore& Guides() { return editorSettings_.guides; }
    QAction* Action(MenuCommand command) const;
    QMenu* RecentClosedFilesMenu() const;
    QLineEdit* ZoomEdit() const;
    OptionsDialog* OptionsForm() const { return optionsForm_; }
    SamplesWindow* Samples() const;
    // The printer the glyphs print on, kept with its setup while the program runs.
    QPrinter& Printer();
    NewVersionWindow* NewVersionForm() const { return newVersionForm_; }

    // ---- fonts, files and windows ----
    void OpenFontFile(const QString& path);
    // How the font windows make their glyph editors: this applies to the
    // open font windows and to those opened later. An empty factory opens
    // none; the program's own are GlyphEditWindows (UseGlyphEditWindows),
    // which a new main window starts with.
    void SetGlyphEditorFactory(FontWindow::EditorFactory factory);
    void UseGlyphEditWindows();
    // A font window for the font of path, still without its font, shown in
    // the frame at its opening size and connected to the main window.
    FontWindow* NewFontWindow(const QString& path);
    // Puts a child window into the frame with its caption and activates it.
    // A valid contentSize gives the window that size inside its frame and a
    // place in view, each new one cascaded from the top left.
    QMdiSubWindow* AddChildWindow(ChildWindow* child, const QString& caption, QSize contentSize = QSize());
    // Child windows in the order they were created.
    std::vector<ChildWindow*> Children() const override;
    // Every child window, also those closed but not yet freed.
    QList<QMdiSubWindow*> AllSubWindows() const;
    ChildWindow* ActiveChild() const override;
    FontWindow* GetActiveFontWindow() const;
    // The font windows in the order they were opened.
    std::vector<FontWindow*> FontWindows() const;
    // The font window a child window belongs to: itself for a font window,
    // the one it was opened from for an editor.
    static FontWindow* FontWindowOf(ChildWindow* child);
    // The editors opened from window that are shown.
    std::vector<ChildWindow*> EditorsOf(const FontWindow* window) const;
    // Gives a child window (and its frame) a caption.
    static void SetChildCaption(ChildWindow* child, const QString& caption);
    // Closes the font windows, last first, each with its editors and each
    // asking about its own changes. The first that stays open (its question
    // cancelled, its save failed) ends the round: false then.
    bool CloseFontWindows();
    // Frees every editor opened from window.
    void DeleteGlyphEditors(const FontWindow* window);
    void GlyphNumbersMoved(const FontWindow* window, const Font::GlyphNumbersMoved& moved);
    // The outline of glyph in window's font was replaced as a whole: an
    // editor open on it closes.
    void GlyphReplaced(const FontWindow* window, GlyphNumber glyph);

    void RemoveFileFromMostRecentClosedFiles(const QString& path);
    void AddFileToMostRecentClosedFiles(const QString& path);
    void UpdateReopenMenu();
    void ReopenFile(const QString& path) override;
    const RecentFiles& RecentFileList() const { return recentFiles_; }

    // The running copy received a path from a second start: the font opens
    // (an empty path only brings the window to the front).
    void ReceiveHandOver(const QString& path);
    // Listens on socket (this user's own; none when it is empty).
    bool ListenForHandOver(const QString& socket);

    // ---- menu state ----
    void UpdateMenuItems() override;
    MenuSnapshot CurrentMenuSnapshot() const;
    void SetCutCopyEnabled(bool enabled);
    // Releases the zoom-in button and shows the active editor's zoom and
    // point display.
    void UpdateZoomControls();
    void ShowHint(const QString& hint);
    void RefreshActiveFontWindow();

    // ---- commands ----
    void OnFileNew();
    void OnFileFontFile();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveAll();
    void OnFileClose();
    void OnFileCloseAll();
    void OnFileExit();
    void OnFilePrint();
    void OnUndo();
    void OnRedo();
    void OnRepeat();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnGlyphInsert();
    void OnGlyphDelete();
    void OnGlyphClear();
    void OnGrid();
    // The General menu's table dialogs, on the active window's font: the
    // platform settings, the PostScript glyph names, the mapping of
    // characters to glyphs and the font's names.
    void EditPlatformTable();
    void EditGlyphNames();
    void EditCharacterMapping();
    void EditFontNames();
    void ToggleShowGrid();
    void OnViewUpdateWindows();
    void OnWindowArrange();
    void OnWindowMinimize();
    void OnAbout();
    void OnHelpContents();
    void OnSearchForHelp();
    void OnNewVersion();
    void OnFileInstalledFont();
    void OnFontTest();
    void OnFontInstall();
    // View > Samples and the tool bar menu's Samples: shows or hides the
    // samples window as the item's check says.
    void OnSamples(bool checked) override;
    // The samples window was shown or hidden: both "&Samples" items follow.
    void SamplesShown(bool shown);
    void NotImplemented();
    // The handler of a command of the menus and the tool bar.
    void RunMenuCommand(MenuCommand command) override;
    // Tools > Options.
    void ShowOptions() override;
    // The zoom edit was left (apply false) or Enter was pressed in it (apply true).
    void ZoomEditCheck(bool apply);
    // Hands a glyph-editor command to the active editor.
    void RouteEditorCommand(MenuCommand command, double value = 0);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Sees the child windows' frames close: an editor that closes while it
    // is active hands the activation to its own font window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UserPrompts& prompts_;
    bool ready_ = false;
    QStringList pendingHandOvers_;
    // Hides the items not offered, makes the reopen items and the samples
    // window, and restores positions and the closed files from the settings.
    void RestoreStoredState();
    void StoreState();
    // Stores the closed files and the places of the main and the samples
    // window, once; tells the user when they could not be written.
    void StoreSettings();
    // Stores the main window's position once, while it is still shown;
    // false when it could not be written.
    bool SaveMainPlace();
    // Lets the main window follow what a new font window tells.
    void ConnectFontWindow(FontWindow* window);
    // The program's glyph editor of glyph of fontWindow's font.
    ChildWindow* MakeGlyphEditWindow(FontWindow& fontWindow, GlyphNumber glyph);

    QMdiArea* mdiArea_;
    // The menu bar and the tool bar.
    std::unique_ptr<MainMenus> menus_;
    FontWindow::EditorFactory editorFactory_;
    // The guide lines and the grid of the glyph editors.
    GlyphEditorSettings editorSettings_;
    RecentFiles recentFiles_;
    SingleInstanceServer* handOver_ = nullptr;
    OptionsDialog* optionsForm_ = nullptr;
    NewVersionWindow* newVersionForm_ = nullptr;
    TestFamilyNames testNames_{std::random_device{}()};
    FontTestView* testView_ = nullptr;
    common::HelpWindow* help_ = nullptr;
    void ShowHelp(bool search);
    // Runs a table dialog on the active window's font.
    template <typename Dialog>
    void RunTableDialog();
    std::unique_ptr<SamplesToolWindow> samples_;
    bool mainPlaceSaved_ = false;
    bool settingsStored_ = false;
    bool starting_ = false;
    std::unique_ptr<QPrinter> printer_;
    bool destroyed_ = false;
    QMdiSubWindow* closingActiveEditor_ = nullptr;
};

}  // namespace zel
