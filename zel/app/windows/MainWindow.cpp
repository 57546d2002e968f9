/*
 * Serves as the program's main frame: an MDI area holding font windows and the glyph editors
 * opened from them, the commands behind the menus, the stored settings and the file paths handed
 * over by other starts of the program. The constructor builds the area and sizes the frame, makes
 * MainMenus with this window as its MenuHost, then restores the stored state. Start shows the
 * frame, opens the given file and only then lets queued hand-overs through (SetReady). Every
 * command ends in UpdateMenuItems, which asks the menus for a snapshot, computes the enabling from
 * it and applies it. The destroyed_ flag silences menu updates and repeated stores once teardown
 * has begun.
 */
#include "MainWindow.h"

#include "ChildPlacement.h"
#include "MainMenus.h"
#include "SamplesToolWindow.h"
#include "SamplesWindow.h"
#include "common/help/HelpWindow.h"
#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/windows/core/GridSlider.h"
#include "zel/app/glyphs/GridDistanceDialog.h"
#include "zel/app/glyphs/InsertDialog.h"
#include "zel/app/install/FontInstaller.h"
#include "zel/app/install/FontTestView.h"
#include "zel/app/install/InstalledFontsDialog.h"
#include "zel/app/news/NewVersionWindow.h"
#include "zel/app/printing/PrintOptionsDialog.h"
#include "zel/app/program/AboutDialog.h"
#include "zel/app/program/ApplicationHelp.h"
#include "zel/app/program/ApplicationIcon.h"
#include "zel/app/program/OptionsDialog.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/tables/MappingDialog.h"
#include "zel/app/tables/NamingDialog.h"
#include "zel/app/tables/PlatformDialog.h"
#include "zel/app/tables/PostDialog.h"

#include <utility>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QElapsedTimer>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <type_traits>

using common::HelpWindow;

namespace zel {

namespace {

// Settings groups for the frame's place and for the list of recently closed font files, whose
// entries are written under keys starting with File_.
const QString kMainWindowKey = QStringLiteral("1.0\\Main Window");
const QString kClosedFilesKey = QStringLiteral("1.0\\Closed Font Files");

}  // namespace

MainWindow::MainWindow(ProxyOptions& proxy, UserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Glyphora"));
    // The application icon is set only when none is set yet, so an icon set before this window was
    // made is kept.
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(ApplicationIcon());
    setWindowIcon(ApplicationIcon());
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    // Room for a font window of 8 x 5 cells and a few cascaded after it,
    // within the screen; a stored position replaces this in RestoreStoredState.
    QRect screenArea(0, 0, 1024, 768);
    if (QScreen* s = screen()) screenArea = s->availableGeometry();
    // On a 1920 x 1080 area nine tenths is 1728 x 972, so 1000 x 760 wins; on a 1024 x 768 area
    // nine tenths (about 922 x 691) is the smaller size and is used.
    const QSize size = QSize(1000, 760).boundedTo(screenArea.size() * 9 / 10);
    // Moves the rectangle so that its centre lies on the centre of the screen area.
    setGeometry(QRect(QPoint(0, 0), size).translated(screenArea.center() - QRect(QPoint(0, 0), size).center()));
    // Made once the area exists and before RestoreStoredState, which adds the reopen items through
    // menus_ and shows the recent files in them.
    menus_ = std::make_unique<MainMenus>(*this, *this);
    // statusBar() creates the bar on its first call, so it takes its room before the first hint
    // arrives.
    statusBar()->showMessage(QString());
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuItems(); });
    // The clipboard viewer: Paste follows what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateMenuItems(); });
    optionsForm_ = new OptionsDialog(this);
    newVersionForm_ = new NewVersionWindow(proxy, prompts_, this);
    // The new-version window reports its progress in this window's status line.
    newVersionForm_->showStatus = [this](const QString& text) { ShowHint(text); };
    UseGlyphEditWindows();
    RestoreStoredState();
}

// Frames are deleted directly rather than closed, so no font asks about unsaved changes at this
// point; StoreState sets destroyed_ first, which stops the menu updates that the deletions would
// otherwise trigger.
MainWindow::~MainWindow() {
    // The test view last held the focus: it goes while this window still
    // is one, as focus changes reach it.
    delete testView_;
    testView_ = nullptr;
    StoreState();
    // Editors go before the font windows whose fonts they use.
    for (bool editors : {true, false})
        for (QMdiSubWindow* sub : AllSubWindows())
            if (auto* child = dynamic_cast<ChildWindow*>(sub->widget());
                child && (dynamic_cast<FontWindow*>(child) == nullptr) == editors)
                delete sub;
}

// The frame (the QMdiSubWindow around the child) shows the title, so both get the caption.
void MainWindow::SetChildCaption(ChildWindow* child, const QString& caption) {
    child->setWindowTitle(caption);
    if (QWidget* frame = child->parentWidget()) frame->setWindowTitle(caption);
}

QAction* MainWindow::Action(MenuCommand command) const { return menus_->Action(command); }

QMenu* MainWindow::RecentClosedFilesMenu() const { return menus_->RecentClosedFilesMenu(); }

QLineEdit* MainWindow::ZoomEdit() const { return menus_->ZoomEdit(); }

void MainWindow::RouteEditorCommand(MenuCommand command, double value) { menus_->RouteEditorCommand(command, value); }

void MainWindow::RestoreStoredState() {
    // Hand-overs that arrive from now until SetReady are queued rather than opened.
    ready_ = false;
    QApplication::setApplicationDisplayName(QString());
    // Focus changes keep arriving while the window is being torn down, hence the destroyed_ check.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!destroyed_) UpdateMenuItems();
    });
    // A negative setting hides the grid and its magnitude is the distance (see ToggleShowGrid and
    // OnGrid), so the grid starts hidden with distance 2.
    editorSettings_.gridSetting = -2;
    menus_->AddStoredStateItems();
    // Read before RestoreWindowPosition so the samples tool window learns whether a stored place
    // for the main window existed at all.
    const bool mainStored = ReadSettingsString(kMainWindowKey, QStringLiteral("Position")).has_value();
    RestoreWindowPosition(this, kMainWindowKey, QStringLiteral("Position"), true);
    samples_ = std::make_unique<SamplesToolWindow>(*this, prompts_, mainStored);
    std::vector<std::string> entries;
    if (const auto list = ReadSettingsStringList(kClosedFilesKey, QStringLiteral("File_")))
        for (const QString& s : *list) entries.push_back(s.toStdString());
    // The stored order is kept; UpdateReopenMenu then fills the reopen items and enables the
    // Reopen menu when there are entries.
    recentFiles_.Assign(std::move(entries));
    UpdateReopenMenu();
    UpdateMenuItems();
}

void MainWindow::StoreState() {
    // Runs once; destroyed_ is set before StoreSettings, so a failure message is shown without
    // this window as its parent.
    if (destroyed_) return;
    destroyed_ = true;
    StoreSettings();
}

void MainWindow::StoreSettings() {
    // closeEvent and the destructor both call this; the flag makes the second call do nothing. All
    // three writes are attempted even when one fails, and a single message covers any failure.
    if (settingsStored_) return;
    settingsStored_ = true;
    QStringList list;
    for (const std::string& s : recentFiles_.Entries()) list << QString::fromStdString(s);
    bool written = WriteSettingsStringList(kClosedFilesKey, QStringLiteral("File_"), list);
    if (samples_ && !samples_->SavePlace()) written = false;
    if (!SaveMainPlace()) written = false;
    if (!written)
        prompts_.Error(destroyed_ ? nullptr : this,
                       QStringLiteral("The settings could not be written to %1: the places of the windows and the "
                                      "list of recently closed files are not kept for the next start.")
                           .arg(SettingsFileName()));
}

bool MainWindow::ListenForHandOver(const QString& socket) {
    // The server is made on the first call only; later calls listen again on the same server. The
    // result is whatever Listen reports.
    if (!handOver_) {
        handOver_ = new SingleInstanceServer(this);
        handOver_->onHandOver = [this](const QString& path) { ReceiveHandOver(path); };
    }
    return handOver_->Listen(socket);
}

// ---- children -------------------------------------------------------------

QList<QMdiSubWindow*> MainWindow::AllSubWindows() const {
    // Closed windows leave the area's list at once but live until their
    // deferred deletion; these are found here too.
    return mdiArea_->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly);
}

std::vector<ChildWindow*> MainWindow::Children() const { return ShownChildWindows(*mdiArea_); }

// Wires a font window's signals to the frame: hints, menu updates, glyph renumbering and
// replacement passed on to its editors, new editors added to the area, and its closing handled
// (editors first, then the path onto the recent list).
void MainWindow::ConnectFontWindow(FontWindow* window) {
    // Only the active window speaks for Cut and Copy: a window in the
    // background is also redrawn (when the windows are arranged, say).
    connect(window, &FontWindow::SelectionChanged, this, [this, window](bool anySelected) {
        if (ActiveChild() == window) SetCutCopyEnabled(anySelected);
    });
    connect(window, &FontWindow::HintChanged, this, &MainWindow::ShowHint);
    connect(window, &FontWindow::MenusChanged, this, &MainWindow::UpdateMenuItems);
    connect(window, &FontWindow::FontGlyphNumbersMoved, this,
            [this, window](const Font::GlyphNumbersMoved& moved) { GlyphNumbersMoved(window, moved); });
    connect(window, &FontWindow::FontGlyphReplaced, this,
            [this, window](GlyphNumber glyph) { GlyphReplaced(window, glyph); });
    connect(window, &FontWindow::GlyphEditorOpened, this,
            [this](ChildWindow* editor, const QString& caption, QSize contentSize) {
                AddChildWindow(editor, caption, contentSize);
            });
    // The editors of the font are captioned with its file name too.
    connect(window, &FontWindow::FileNameChanged, this, [this, window] {
        // Editors showing no glyph (a default GlyphNumber) keep their caption.
        for (ChildWindow* editor : EditorsOf(window))
            if (editor->EditedGlyph() != GlyphNumber())
                SetChildCaption(editor, window->EditorCaption(editor->EditedGlyph()));
    });
    // Closing arrives while the font still exists, so its editors are deleted before it; Closed
    // then puts the file's path on the recently closed list.
    connect(window, &FontWindow::Closing, this, [this, window] { DeleteGlyphEditors(window); });
    connect(window, &FontWindow::Closed, this, &MainWindow::AddFileToMostRecentClosedFiles);
}

void MainWindow::SetGlyphEditorFactory(FontWindow::EditorFactory factory) {
    // Kept for font windows made later (NewFontWindow) and passed to every open one.
    editorFactory_ = std::move(factory);
    for (ChildWindow* child : Children())
        if (auto* window = dynamic_cast<FontWindow*>(child)) window->SetGlyphEditorFactory(editorFactory_);
}

void MainWindow::UseGlyphEditWindows() {
    SetGlyphEditorFactory(
        [this](FontWindow& fontWindow, GlyphNumber glyph) { return MakeGlyphEditWindow(fontWindow, glyph); });
}

ChildWindow* MainWindow::MakeGlyphEditWindow(FontWindow& fontWindow, GlyphNumber glyph) {
    // Without a loaded font no editor is made, and the null result is handed back to the font
    // window.
    if (!fontWindow.LoadedFont()) return nullptr;
    auto* editor = new GlyphEditWindow(*fontWindow.LoadedFont(), glyph, editorSettings_, prompts_);
    // The font window's cell of the glyph shows the edits, and so do the
    // other editors of the same glyph.
    connect(editor, &GlyphEditWindow::OutlineEdited, &fontWindow, &FontWindow::GlyphEdited);
    // Every other editor of the same font that shows the same glyph is told; the sender itself is
    // skipped, since it already shows its own edit.
    connect(editor, &GlyphEditWindow::OutlineEdited, this, [this, window = &fontWindow, editor](GlyphNumber g) {
        for (ChildWindow* other : EditorsOf(window))
            if (auto* e = dynamic_cast<GlyphEditWindow*>(other); e && e != editor && e->EditedGlyph() == g)
                e->OutlineEditedElsewhere();
    });
    connect(editor, &GlyphEditWindow::MenusChanged, this, &MainWindow::UpdateMenuItems);
    connect(editor, &GlyphEditWindow::SelectionChanged, this, &MainWindow::SetCutCopyEnabled);
    connect(editor, &GlyphEditWindow::ZoomChanged, this, &MainWindow::UpdateZoomControls);
    // The new editor started the guide lines afresh: the open editors show that.
    for (ChildWindow* child : Children())
        if (child->Kind() == ActiveChildKind::GlyphEditor) child->RefreshFromModel();
    return editor;
}

ChildWindow* MainWindow::ActiveChild() const {
    // While the main window is not the active window the area names the
    // child that was active last, even while that one is being destroyed
    // (it is no longer a subwindow then).
    QWidget* current = mdiArea_->currentSubWindow();
    auto* sub = qobject_cast<QMdiSubWindow*>(current);
    // A closed frame is hidden while it waits for deletion, so it counts as no active child.
    if (!sub || sub->isHidden()) return nullptr;
    return dynamic_cast<ChildWindow*>(sub->widget());
}

FontWindow* MainWindow::FontWindowOf(ChildWindow* child) {
    // An editor answers with the font window it was opened from; a null child gives null.
    if (auto* window = dynamic_cast<FontWindow*>(child)) return window;
    return child ? child->OpenedFrom() : nullptr;
}

std::vector<FontWindow*> MainWindow::FontWindows() const {
    std::vector<FontWindow*> windows;
    for (ChildWindow* child : Children())
        if (auto* window = dynamic_cast<FontWindow*>(child)) windows.push_back(window);
    return windows;
}

std::vector<ChildWindow*> MainWindow::EditorsOf(const FontWindow* window) const {
    std::vector<ChildWindow*> editors;
    for (ChildWindow* child : Children())
        if (child->OpenedFrom() == window) editors.push_back(child);
    return editors;
}

FontWindow* MainWindow::GetActiveFontWindow() const {
    // The font of an editor whose font window has closed is no longer open.
    FontWindow* window = FontWindowOf(ActiveChild());
    const std::vector<FontWindow*> open = FontWindows();
    return std::find(open.begin(), open.end(), window) != open.end() ? window : nullptr;
}

QMdiSubWindow* MainWindow::AddChildWindow(ChildWindow* child, const QString& caption, QSize contentSize) {
    QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
    // Closing the frame frees it together with the child; the event filter lets eventFilter see
    // the frame's Close and Hide events.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    sub->setWindowIcon(ApplicationIcon());
    sub->setWindowTitle(caption);
    child->setWindowTitle(caption);
    // Sized and placed before it is shown: a window that opens maximised
    // (as the active one is) keeps this as its restored geometry.
    if (contentSize.isValid()) sub->setGeometry(NewChildGeometry(*mdiArea_, sub, contentSize));
    sub->show();
    // OpenedInArea is called only after the frame is shown and active.
    mdiArea_->setActiveSubWindow(sub);
    child->OpenedInArea();
    return sub;
}

FontWindow* MainWindow::NewFontWindow(const QString& path) {
    auto* window = new FontWindow(prompts_);
    window->SetFileName(path);
    window->SetGlyphEditorFactory(editorFactory_);
    ConnectFontWindow(window);
    // Whole cells, 8 x 5 where the area has room, without a strip beside them.
    const QMargins frame = ChildFrameMargins(*mdiArea_);
    const int scrollBar = window->GlyphScrollBar()->width();
    const QSize room = mdiArea_->viewport()->size().shrunkBy(frame) - QSize(scrollBar, 0);
    const GridCells cells = NewWindowGridCells(room.width(), room.height());
    // The content width is columns x GridCellWidth plus the scroll bar, and the height is rows x
    // GridCellHeight; with 8 columns and 5 rows that is 8 cells plus the bar across and 5 cells
    // down.
    AddChildWindow(window, path, QSize(cells.columns * GridCellWidth + scrollBar, cells.rows * GridCellHeight));
    return window;
}

void MainWindow::DeleteGlyphEditors(const FontWindow* window) {
    // Also the editors that were closed but are not freed yet: they too
    // must go before the font.
    for (QMdiSubWindow* sub : AllSubWindows())
        if (auto* child = dynamic_cast<ChildWindow*>(sub->widget()); child && child->OpenedFrom() == window) delete sub;
}

void MainWindow::GlyphNumbersMoved(const FontWindow* window, const Font::GlyphNumbersMoved& moved) {
    // Each editor adjusts to the new numbers and then takes a new caption, since the caption names
    // the glyph by its number.
    for (ChildWindow* editor : EditorsOf(window)) {
        editor->GlyphNumbersMoved(moved);
        // The caption names the glyph by its number too.
        if (editor->EditedGlyph() != GlyphNumber())
            SetChildCaption(editor, window->EditorCaption(editor->EditedGlyph()));
    }
}

void MainWindow::GlyphReplaced(const FontWindow* window, GlyphNumber glyph) {
    for (ChildWindow* editor : EditorsOf(window)) editor->GlyphReplaced(glyph);
}

void MainWindow::OpenFontFile(const QString& given) {
    // The window, its saves and the recent-file list keep the whole path: a
    // relative one would name another file once the program runs elsewhere.
    const QString path = given.isEmpty() ? given : QFileInfo(given).absoluteFilePath();
    try {
        // The file leaves the recent list before loading, so it is gone from the list even when
        // loading then fails.
        RemoveFileFromMostRecentClosedFiles(path);
    } catch (const std::exception&) {
        prompts_.Error(this, QStringLiteral("RemoveFileFromMostRecentClosedFiles") + path);
    }
    // What the loading has to say (what a save will not keep, what was
    // repaired) is said over the font's window, once its grid is on screen.
    auto font = std::make_unique<Font>();
    const Result<std::vector<std::string>> loaded = font->LoadFromFile(QFile::encodeName(path).toStdString());
    // On failure the messages explain why and no window is made.
    if (!loaded) return ShowLoadMessages(prompts_, loaded);
    FontWindow* window = nullptr;
    try {
        // If the window cannot be made, the load messages are still shown, followed by the error.
        window = NewFontWindow(path);
    } catch (const std::exception&) {
        ShowLoadMessages(prompts_, loaded);
        prompts_.Error(this, QStringLiteral("CreateMDIChild(") + path);
        return;
    }
    window->SetFont(std::move(font), path);
    UpdateMenuItems();
    window->UpdateGlyphScrollRange();
    window->RedrawGlyphGrid();
    // repaint paints at once, so the grid is on screen before the messages below appear over it.
    window->GridPicture()->repaint();
    ShowLoadMessages(prompts_, loaded);
}

// ---- recent files ---------------------------------------------------------

void MainWindow::RemoveFileFromMostRecentClosedFiles(const QString& path) {
    recentFiles_.Remove(path.toStdString());
    UpdateReopenMenu();
}

void MainWindow::AddFileToMostRecentClosedFiles(const QString& path) {
    recentFiles_.Add(path.toStdString());
    UpdateReopenMenu();
}

void MainWindow::UpdateReopenMenu() { menus_->ShowRecentFiles(recentFiles_); }

void MainWindow::ReopenFile(const QString& path) {
    // A missing file gets a message rather than a failed load.
    if (QFileInfo::exists(path))
        OpenFontFile(path);
    else
        prompts_.Error(this, QStringLiteral("File not found: %1").arg(path));
}

// ---- hand-over ------------------------------------------------------------

void MainWindow::Start(const QString& path) {
    // While starting_ is set, showEvent leaves the held tool windows to this method.
    starting_ = true;
    show();
    QElapsedTimer waited;
    waited.start();
    // Waits at most 3 seconds for the window to be exposed, handling events for up to 50 ms on
    // each pass.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // One more pass handles what exposure queued.
    QApplication::processEvents();
    starting_ = false;
    ShowHeldToolWindows();
    // The file given at start opens before SetReady, so queued hand-overs open after it.
    if (!path.isEmpty()) OpenFontFile(path);
    SetReady();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Each later show (after minimising, say) brings the held samples window back once this event
    // is done.
    if (samples_ && samples_->Held() && !starting_) QTimer::singleShot(0, this, [this] { ShowHeldToolWindows(); });
}

void MainWindow::ShowHeldToolWindows() {
    if (samples_) samples_->ShowHeld();
}

void MainWindow::SetReady() {
    ready_ = true;
    // The queue is taken and emptied first; with ready_ now true, each path is opened rather than
    // queued again.
    const QStringList waiting = std::exchange(pendingHandOvers_, {});
    for (const QString& path : waiting) ReceiveHandOver(path);
}

void MainWindow::ReceiveHandOver(const QString& path) {
    // Before Start has finished, paths wait in the queue and SetReady handles them in order of
    // arrival.
    if (!ready_) {
        pendingHandOvers_.append(path);
        return;
    }
    try {
        // An empty path only brings the window forward.
        if (!path.isEmpty()) OpenFontFile(path);
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    } catch (const std::exception&) {
        prompts_.Error(this, QStringLiteral("Nasty bug, ") + path);
    }
}

// ---- menu state -----------------------------------------------------------

MenuSnapshot MainWindow::CurrentMenuSnapshot() const { return menus_->Snapshot(); }

void MainWindow::UpdateMenuItems() {
    // Stops once teardown has begun, when the children may be half gone.
    if (destroyed_) return;
    menus_->Apply(ComputeMenuItems(CurrentMenuSnapshot()));
    // Every command ends here: the captions tell which fonts have unsaved changes.
    for (ChildWindow* child : Children())
        if (auto* w = dynamic_cast<FontWindow*>(child)) w->UpdateCaption();
    // Cut and Copy follow the active window's selection.
    if (ChildWindow* c = ActiveChild()) c->UpdateCutCopyItems();
    update();
}

void MainWindow::UpdateZoomControls() {
    // A zoom change disarms the zoom tool button before the menus are worked out again.
    Action(MenuCommand::ZoomIn)->setChecked(false);
    UpdateMenuItems();
}

void MainWindow::SetCutCopyEnabled(bool enabled) { menus_->SetCutCopyEnabled(enabled); }

void MainWindow::ShowHint(const QString& hint) { statusBar()->showMessage(hint); }

void MainWindow::RefreshActiveFontWindow() {
    if (FontWindow* w = GetActiveFontWindow()) w->RedrawGlyphGrid();
}

// ---- commands -------------------------------------------------------------

void MainWindow::NotImplemented() { prompts_.Information(this, QStringLiteral("Sorry, not implemented yet")); }

void MainWindow::OnFileNew() { NotImplemented(); }

void MainWindow::ShowHelp(bool search) {
    // Made on first use and kept for the rest of the run.
    if (!help_) help_ = new HelpWindow(ApplicationHelpTitle(), ApplicationHelpRoot(), this);
    if (search)
        help_->showSearch();
    else
        help_->showContents();
}

void MainWindow::OnHelpContents() { ShowHelp(false); }

void MainWindow::OnSearchForHelp() { ShowHelp(true); }

void MainWindow::OnFileInstalledFont() {
    // The list comes from fontconfig; on failure its error text is shown and nothing opens.
    const Result<QString> list = ListFontconfigFonts();
    if (!list) {
        prompts_.Error(this,
                       QStringLiteral("The installed fonts cannot be listed: ") + QString::fromStdString(list.error()));
        return;
    }
    InstalledFontsDialog dialog(ParseInstalledFonts(list->toStdString()), this);
    // A file opens only when the dialog is accepted with a file chosen.
    if (dialog.exec() == QDialog::Accepted && !dialog.ChosenFile().isEmpty()) OpenFontFile(dialog.ChosenFile());
}

void MainWindow::OnFontTest() {
    if (FontWindow* w = GetActiveFontWindow(); w && w->HasFont()) {
        // One view for the whole run: it keeps the user's text and size.
        if (!testView_) testView_ = new FontTestView(QString(), this);
        // The test runs modally through exec, against the active font and the names kept in
        // testNames_.
        TestFont(prompts_, this, *w->LoadedFont(), testNames_, *testView_, [](FontTestView& view) { view.exec(); });
    }
}

void MainWindow::OnFontInstall() {
    if (FontWindow* w = GetActiveFontWindow(); w && w->HasFont())
        InstallFont(prompts_, this, *w->LoadedFont(), w->FileName());
}

void MainWindow::OnFileFontFile() {
    const QString path = prompts_.OpenFontFileName(this);
    if (!path.isEmpty()) OpenFontFile(path);
}

void MainWindow::OnFileSave() {
    if (FontWindow* w = GetActiveFontWindow()) w->Save();
}

void MainWindow::OnFileSaveAs() {
    if (FontWindow* w = GetActiveFontWindow()) w->SaveAs();
}

void MainWindow::OnFileSaveAll() {
    // Only the fonts with changes: an untouched font's file stays as it is.
    const auto children = Children();
    // Last to first through the children.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* w = dynamic_cast<FontWindow*>(*it); w && w->FontChanged()) w->Save();
    UpdateMenuItems();
}

void MainWindow::OnFileClose() {
    ChildWindow* active = ActiveChild();
    if (!active) return;
    // A font window closes its own editors when it really closes.
    active->parentWidget()->close();
    UpdateMenuItems();
}

bool MainWindow::CloseFontWindows() {
    // Last to first, each font with its editors, so that the editors of a
    // font that stays open stay open too. A font window that does not close
    // (its question was cancelled, or its save failed) ends the whole round.
    std::vector<QPointer<QWidget>> frames;
    for (ChildWindow* child : Children())
        if (dynamic_cast<FontWindow*>(child)) frames.emplace_back(child->parentWidget());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        QWidget* frame = *it;
        if (!frame || frame->isHidden()) continue;
        if (!frame->close()) {
            UpdateMenuItems();
            return false;
        }
    }
    UpdateMenuItems();
    return true;
}

void MainWindow::OnFileCloseAll() { CloseFontWindows(); }

void MainWindow::OnFileExit() { close(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (sub && !destroyed_) {
        auto* child = dynamic_cast<ChildWindow*>(sub->widget());
        const bool editor = child && !dynamic_cast<FontWindow*>(child);
        if (event->type() == QEvent::Close) {
            // Remembers the frame only when an editor is closing while it is the current one;
            // closing any other frame clears the mark.
            closingActiveEditor_ = editor && sub == mdiArea_->currentSubWindow() ? sub : nullptr;
        } else if (event->type() == QEvent::Hide && sub == closingActiveEditor_ && sub->isHidden()) {
            // The area has activated some other window meanwhile.
            closingActiveEditor_ = nullptr;
            // Focus goes back to the font window the editor came from, if its frame is still
            // shown, instead of to whatever window the area picked.
            if (FontWindow* w = child->OpenedFrom())
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()); frame && !frame->isHidden())
                    mdiArea_->setActiveSubWindow(frame);
        }
    }
    // No event is swallowed here.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const bool closed = CloseFontWindows();
    // Frees the frames closed just now, so that Children() below sees only what really remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A font that refused, or any child still present, keeps the program running.
    if (!closed || !Children().empty()) {
        event->ignore();
        UpdateMenuItems();
        return;
    }
    // Asked once per program clipboard type found; answering No clears the clipboard.
    for (const char* type : {GlyphSelectionMimeType, GlyphContoursMimeType})
        if (ProgramClipboardHas(type) &&
            prompts_.Confirm(this, QStringLiteral("Leave data on Clipboard for other applications?"), false) ==
                UserPrompts::Answer::No)
            QGuiApplication::clipboard()->clear();
    // Stored now: once the main window is closed it is hidden, and the
    // samples window with it, and both would be stored so.
    StoreSettings();
    event->accept();
}

QPrinter& MainWindow::Printer() {
    // Made on first use and kept, so the choices made in the print dialog carry over to the next
    // print.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void MainWindow::OnFilePrint() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    PrintOptionsDialog dialog(*w->LoadedFont(), w->Selection(), Printer(), this);
    // The same printer object is used by the dialog and for printing.
    if (dialog.exec() == QDialog::Accepted) w->PrintGlyphs(Printer(), dialog.PrintSelection(), dialog.Size());
}

void MainWindow::OnGlyphInsert() {
    auto* w = dynamic_cast<FontWindow*>(ActiveChild());
    // Inserting needs a font with a glyf table; a glyph editor as active child does nothing here.
    if (!w || !w->HasFont() || !w->LoadedFont()->Glyf()) return;
    const int selected = static_cast<int>(w->Selection().Count());
    // AskWhatToInsert gets the glyph count and selection size and returns nothing when the user
    // cancels.
    if (const auto asked = AskWhatToInsert(prompts_, this, w->LoadedFont()->GlyphCount(), selected)) {
        w->InsertCommand(asked->place, asked->count);
        UpdateMenuItems();
    }
}

void MainWindow::OnGlyphClear() {
    if (auto* w = dynamic_cast<FontWindow*>(ActiveChild())) w->ClearCommand();
    UpdateMenuItems();
}

// The table dialogs act on the font of the active child, whatever kind of
// child it is.
template <typename Dialog>
void MainWindow::RunTableDialog() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    // The dialog runs inside the font window's RunTableDialog wrapper; the lambda captures w and
    // this by reference and runs before the call returns.
    w->RunTableDialog([&] {
        Dialog dialog(*w->LoadedFont(), prompts_, this);
        dialog.exec();
    });
    // The grid shows the names.
    if constexpr (std::is_same_v<Dialog, PostDialog>) w->RedrawGlyphGrid();
}

void MainWindow::EditPlatformTable() { RunTableDialog<PlatformDialog>(); }

void MainWindow::EditGlyphNames() { RunTableDialog<PostDialog>(); }

void MainWindow::EditCharacterMapping() { RunTableDialog<MappingDialog>(); }

void MainWindow::EditFontNames() { RunTableDialog<NamingDialog>(); }

void MainWindow::OnGrid() {
    GridDistanceDialog dialog(this);
    // Sign of the setting means shown, magnitude is the distance; e.g. -2 opens the dialog with
    // distance 2 and the grid off.
    dialog.SetGrid(GridSliderForDistance(std::abs(GridSetting())), GridSetting() > 0);
    if (dialog.exec() == QDialog::Accepted) {
        editorSettings_.gridSetting = GridSettingFromDialog(dialog.Slider(), dialog.GridShown());
        Action(MenuCommand::ShowGrid)->setChecked(dialog.GridShown());
    }
    // The active editor is refreshed even when the dialog was cancelled.
    if (ChildWindow* c = ActiveChild(); c && c->Kind() == ActiveChildKind::GlyphEditor) c->RefreshFromModel();
}

void MainWindow::ToggleShowGrid() {
    // E.g. a setting of -2 with Show Grid checked becomes 2; unchecking it gives -2 again, so the
    // distance survives the toggle.
    editorSettings_.gridSetting = std::abs(GridSetting()) * (Action(MenuCommand::ShowGrid)->isChecked() ? 1 : -1);
    if (ChildWindow* c = ActiveChild(); c && c->Kind() == ActiveChildKind::GlyphEditor) c->RefreshFromModel();
}

void MainWindow::OnViewUpdateWindows() {
    const auto children = Children();
    // Editors are refreshed first, then font windows, each pass from last to first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!dynamic_cast<FontWindow*>(*it)) (*it)->RefreshFromModel();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<FontWindow*>(*it)) (*it)->RefreshFromModel();
}

void MainWindow::OnWindowArrange() { ArrangeMinimisedChildren(*mdiArea_); }

void MainWindow::OnWindowMinimize() {
    // subWindowList leaves out frames that have closed but are not yet deleted.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) sub->showMinimized();
}

bool MainWindow::SaveMainPlace() {
    // Stored once; later calls report success without writing again.
    if (mainPlaceSaved_) return true;
    mainPlaceSaved_ = true;
    return StoreWindowPosition(this, kMainWindowKey, QStringLiteral("Position"), true);
}

SamplesWindow* MainWindow::Samples() const { return samples_ ? samples_->Window() : nullptr; }

void MainWindow::OnSamples(bool checked) {
    // Shows or hides the samples window, then sets both Samples items to match.
    if (samples_) samples_->Window()->setVisible(checked);
    SamplesShown(checked);
}

void MainWindow::SamplesShown(bool shown) { menus_->SetSamplesChecked(shown); }

void MainWindow::OnAbout() {
    AboutDialog box(prompts_, this);
    box.exec();
}

void MainWindow::OnNewVersion() { newVersionForm_->exec(); }

// Handed on to the menus, which own the zoom edit and its remembered text.
void MainWindow::ZoomEditCheck(bool apply) { menus_->ZoomEditCheck(apply); }

}  // namespace zel
