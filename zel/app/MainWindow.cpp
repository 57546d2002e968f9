/*
 * The application's main window: an MDI area of font windows and the glyph editors opened from
 * them, menus and a tool bar built from the MenuCommand table, and a samples tool window. Commands
 * act on the active child. UpdateMenuItems then turns a MenuSnapshot of children, clipboard and
 * undo history into a MenuState through ComputeMenuItems and applies it to the actions. Start
 * shows the window, opens a given file and calls SetReady; paths handed over through the
 * single-instance server are queued until then. Window places and the recently closed files are
 * written to the registry once, at close or at destruction.
 */
#include "MainWindow.h"

#include "GridDistanceDialog.h"
#include "ProgramSettings.h"
#include "SingleInstance.h"
#include "UserPrompts.h"
#include "InsertDialog.h"
#include "OptionsDialog.h"
#include "PrintOptionsDialog.h"
#include "AboutDialog.h"
#include "MappingDialog.h"
#include "NamingDialog.h"
#include "PlatformDialog.h"
#include "PostDialog.h"
#include "ApplicationIcon.h"
#include "ApplicationHelp.h"
#include "FontInstaller.h"
#include "HelpWindow.h"
#include "FontTestView.h"
#include "FontWindow.h"
#include "GlyphEditWindow.h"
#include "InstalledFontsDialog.h"
#include "NewVersionWindow.h"
#include "GlyphGrid.h"
#include "SamplesWindow.h"
#include "ToolBarIcons.h"

#include <utility>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QElapsedTimer>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QCheckBox>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

using common::HelpWindow;

namespace zel {

namespace {

// Registry sections for the main window's place, the recently closed font files, and the tool
// windows' places.
const QString kMainWindowKey = QStringLiteral("1.0\\Main Window");
const QString kClosedFilesKey = QStringLiteral("1.0\\Closed Font Files");
const QString kToolWindowsKey = QStringLiteral("1.0\\Tool Windows");

// False when the clipboard holds no data at all, as well as when its data lacks the format.
bool ClipboardHas(const char* type) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QString::fromLatin1(type));
}

}  // namespace

MainWindow::MainWindow(ProxyOptions& proxy, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Glyphora"));
    // The application icon is set only when none is set yet, so an icon set earlier is kept.
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(ApplicationIcon());
    setWindowIcon(ApplicationIcon());
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    // Help requests from elsewhere in the program reach this window through the shared
    // ApplicationHelp callback, which the destructor clears.
    ApplicationHelp() = [this](bool search) { ShowHelp(search); };
    // Room for a font window of 8 x 5 cells and a few cascaded after it,
    // within the screen; a stored position replaces this in RestoreStoredState.
    QRect screenArea(0, 0, 1024, 768);
    // Without a screen the area is taken as 1024 x 768.
    if (QScreen* s = screen()) screenArea = s->availableGeometry();
    // An available area of 1024 x 768 gives 922 x 691 (90 per cent, rounded by QSize's division);
    // a large screen gives the full 1000 x 760.
    const QSize size = QSize(1000, 760).boundedTo(screenArea.size() * 9 / 10);
    // Moved so its centre meets the centre of the available area.
    setGeometry(QRect(QPoint(0, 0), size).translated(screenArea.center() - QRect(QPoint(0, 0), size).center()));
    BuildMenus();
    BuildToolBar();
    statusBar()->showMessage(QString());
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuItems(); });
    // The clipboard viewer: Paste follows what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateMenuItems(); });
    // Both forms are made once and reused, so their state lasts between showings.
    optionsForm_ = new OptionsDialog(this);
    newVersionForm_ = new NewVersionWindow(proxy, this);
    newVersionForm_->showStatus = [this](const QString& text) { ShowHint(text); };
    // Glyph editors are GlyphEditWindows until SetGlyphEditorFactory is given another factory.
    UseGlyphEditWindows();
    // Last, because it uses the actions, the Reopen submenu and the area built above.
    RestoreStoredState();
}

MainWindow::~MainWindow() {
    ApplicationHelp() = nullptr;
    // The test view last held the focus: it goes while this window still
    // is one, as focus changes reach it.
    delete testView_;
    testView_ = nullptr;
    // StoreState writes the places and the recent files, and sets destroyed_, which stops
    // UpdateMenuItems and the event filter while children are deleted. The loop then runs twice:
    // first every child that is not a FontWindow, then the font windows.
    StoreState();
    // Editors go before the font windows whose fonts they use.
    for (bool editors : {true, false})
        for (QMdiSubWindow* sub : AllSubWindows())
            if (auto* child = dynamic_cast<ChildWindow*>(sub->widget());
                child && (dynamic_cast<FontWindow*>(child) == nullptr) == editors)
                delete sub;
}

// The frame's title is what the area and the Window menu list, so it is set as well as the child's
// own.
void MainWindow::SetChildCaption(ChildWindow* child, const QString& caption) {
    child->setWindowTitle(caption);
    if (QWidget* frame = child->parentWidget()) frame->setWindowTitle(caption);
}

namespace {

QString QStringFromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

// Records the action in actions_, replacing any action stored earlier for the same command.
QAction* MainWindow::MakeAction(MenuCommand command) {
    const MenuCommandInfo& info = CommandInfo(command);
    const QString caption = QStringFromUtf8(info.caption);
    const QString hint = QStringFromUtf8(info.hint);
    auto* a = new QAction(caption, this);
    a->setObjectName(QStringFromUtf8(info.objectName));
    a->setStatusTip(hint);
    // Without a hint the tool tip is the caption minus its & marks, so "&Save" gives "Save".
    a->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
    if (!info.shortcut.empty()) a->setShortcut(QKeySequence(QStringFromUtf8(info.shortcut)));
    actions_[command] = a;
    return a;
}

// nullptr for a command that has no action, which ApplyMenuState skips.
QAction* MainWindow::Action(MenuCommand command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// menu, add, submenu and on are local helpers. on must come after the command's action is made,
// because actions_.at throws for a command not yet added.
void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const QString& caption, const QString& hint) {
        QMenu* m = bar->addMenu(caption);
        m->menuAction()->setStatusTip(hint);
        m->setToolTipsVisible(false);
        return m;
    };
    auto add = [&](QMenu* m, MenuCommand command) {
        QAction* a = MakeAction(command);
        m->addAction(a);
        return a;
    };
    auto submenu = [&](QMenu* m, MenuCommand command) {
        const MenuCommandInfo& info = CommandInfo(command);
        QMenu* sub = m->addMenu(QStringFromUtf8(info.caption));
        if (!info.hint.empty()) sub->menuAction()->setStatusTip(QStringFromUtf8(info.hint));
        // The submenu's own action stands for the command, so disabling it greys out the whole
        // submenu.
        actions_[command] = sub->menuAction();
        return sub;
    };
    auto on = [&](MenuCommand command, void (MainWindow::*handler)()) {
        connect(actions_.at(command), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    using C = MenuCommand;

    QMenu* file = menu(QStringLiteral("&File"), QStringLiteral("File related commands such as Open and Save"));
    add(file, C::FileNew);
    QMenu* open = submenu(file, C::FileOpen);
    add(open, C::OpenInstalledFont);
    add(open, C::OpenFontFile);
    // Its entries are added and filled by RestoreStoredState and UpdateReopenMenu.
    recentMenu_ = submenu(file, C::Reopen);
    file->addSeparator();
    // Save, Save As, Cut, Copy and Paste start disabled until UpdateMenuItems decides.
    add(file, C::Save)->setEnabled(false);
    add(file, C::SaveAs)->setEnabled(false);
    add(file, C::SaveAll);
    add(file, C::Close);
    add(file, C::CloseAll);
    file->addSeparator();
    add(file, C::Print);
    file->addSeparator();
    add(file, C::Exit);

    QMenu* edit = menu(QStringLiteral("&Edit"), QStringLiteral("Edit related commands"));
    add(edit, C::Undo);
    add(edit, C::Redo);
    add(edit, C::Repeat);
    edit->addSeparator();
    add(edit, C::Cut)->setEnabled(false);
    add(edit, C::Copy)->setEnabled(false);
    add(edit, C::Paste)->setEnabled(false);
    add(edit, C::PasteSpecial);
    add(edit, C::Options);

    QMenu* font = menu(QStringLiteral("Fon&t"), QStringLiteral("Font related commands"));
    add(font, C::TestFont);
    add(font, C::InstallFont);

    QMenu* general = menu(QStringLiteral("Ge&neral"), QStringLiteral("Advanced commands"));
    for (C command :
         {C::GeneralSettings, C::Metrics, C::PlatformTable, C::PostTable, C::CmapTable, C::NameTable, C::Kerning})
        add(general, command);

    QMenu* glyph = menu(QStringLiteral("&Glyph"), QStringLiteral("Glyph related commands"));
    for (C command : {C::InsertGlyphs, C::DeleteGlyphs, C::ClearGlyphs, C::MakeSimple}) add(glyph, command);

    QMenu* contours = menu(QStringLiteral("&Contours"), QStringLiteral("Contour related commands"));
    for (C command : {C::DeleteContours, C::NewContour, C::ChangeDirection}) add(contours, command);

    QMenu* points = menu(QStringLiteral("&Points"), QStringLiteral("Point related commands"));
    for (C command : {C::AddPoints, C::DeletePoints, C::PointsOnCurve, C::PointsOffCurve}) add(points, command);

    QMenu* view = menu(QStringLiteral("&View"), QStringLiteral("View related commands"));
    QAction* samplesItem = add(view, C::Samples);
    samplesItem->setCheckable(true);
    connect(samplesItem, &QAction::triggered, this, [this](bool checked) { OnSamples(checked); });
    add(view, C::GridOptions);
    add(view, C::UpdateWindows);

    QMenu* window = menu(QStringLiteral("&Window"), QStringLiteral("Window related commands such as Tile and Cascade"));
    for (C command : {C::Cascade, C::Tile, C::ArrangeIcons, C::MinimizeAll}) add(window, command);
    QAction* windowListSeparator = window->addSeparator();
    // The Window menu also lists the open children.
    connect(window, &QMenu::aboutToShow, this, [this, window, windowListSeparator] {
        // On each opening, the actions after the separator are removed and rebuilt, so the list
        // follows windows opened, closed or renamed since. They are freed with deleteLater while
        // the menu's signal is still being handled.
        const auto all = window->actions();
        const qsizetype from = all.indexOf(windowListSeparator);
        for (qsizetype i = all.size() - 1; i > from; --i) {
            window->removeAction(all[i]);
            all[i]->deleteLater();
        }
        int n = 1;
        for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
            // Numbered from 1 in creation order with an accelerator ("&1 title", "&2 title", ...);
            // the current subwindow's entry is checked.
            QAction* a = window->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
            a->setCheckable(true);
            a->setChecked(sub == mdiArea_->currentSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] { mdiArea_->setActiveSubWindow(sub); });
        }
    });

    QMenu* help = menu(QStringLiteral("&Help"), QStringLiteral("Help commands"));
    for (C command : {C::HelpContents, C::SearchForHelp, C::NewVersion, C::About}) add(help, command);

    on(C::FileNew, &MainWindow::OnFileNew);
    on(C::OpenFontFile, &MainWindow::OnFileFontFile);
    on(C::Save, &MainWindow::OnFileSave);
    on(C::SaveAs, &MainWindow::OnFileSaveAs);
    on(C::SaveAll, &MainWindow::OnFileSaveAll);
    on(C::Close, &MainWindow::OnFileClose);
    on(C::CloseAll, &MainWindow::OnFileCloseAll);
    on(C::Exit, &MainWindow::OnFileExit);
    on(C::Print, &MainWindow::OnFilePrint);
    on(C::Undo, &MainWindow::OnUndo);
    on(C::Redo, &MainWindow::OnRedo);
    on(C::Repeat, &MainWindow::OnRepeat);
    on(C::Cut, &MainWindow::OnCut);
    on(C::Copy, &MainWindow::OnCopy);
    on(C::Paste, &MainWindow::OnPaste);
    // These commands have actions, but each one only reports that it is not implemented.
    for (C hidden : {C::PasteSpecial, C::GeneralSettings, C::Metrics, C::Kerning, C::MakeSimple})
        on(hidden, &MainWindow::NotImplemented);
    // Runs the Options dialog made in the constructor, so its state lasts between runs.
    connect(actions_.at(C::Options), &QAction::triggered, this, [this] { optionsForm_->exec(); });
    on(C::InsertGlyphs, &MainWindow::OnGlyphInsert);
    on(C::DeleteGlyphs, &MainWindow::OnGlyphDelete);
    on(C::ClearGlyphs, &MainWindow::OnGlyphClear);
    // Delete Contours shares the glyph delete handler, which passes the command to the active
    // child's DeleteCommand.
    on(C::DeleteContours, &MainWindow::OnGlyphDelete);
    on(C::GridOptions, &MainWindow::OnGrid);
    on(C::PlatformTable, &MainWindow::EditPlatformTable);
    on(C::PostTable, &MainWindow::EditGlyphNames);
    on(C::CmapTable, &MainWindow::EditCharacterMapping);
    on(C::NameTable, &MainWindow::EditFontNames);
    on(C::UpdateWindows, &MainWindow::OnViewUpdateWindows);
    connect(actions_.at(C::Cascade), &QAction::triggered, mdiArea_, &QMdiArea::cascadeSubWindows);
    connect(actions_.at(C::Tile), &QAction::triggered, mdiArea_, &QMdiArea::tileSubWindows);
    on(C::ArrangeIcons, &MainWindow::OnWindowArrange);
    on(C::MinimizeAll, &MainWindow::OnWindowMinimize);
    on(C::About, &MainWindow::OnAbout);
    on(C::HelpContents, &MainWindow::OnHelpContents);
    on(C::SearchForHelp, &MainWindow::OnSearchForHelp);
    on(C::NewVersion, &MainWindow::OnNewVersion);
    on(C::OpenInstalledFont, &MainWindow::OnFileInstalledFont);
    on(C::TestFont, &MainWindow::OnFontTest);
    on(C::InstallFont, &MainWindow::OnFontInstall);
    // These go through RouteEditorCommand, which passes them on only when a glyph editor is
    // active.
    for (C command :
         {C::NewContour, C::ChangeDirection, C::AddPoints, C::DeletePoints, C::PointsOnCurve, C::PointsOffCurve})
        connect(actions_.at(command), &QAction::triggered, this, [this, command] { RouteEditorCommand(command); });
}

void MainWindow::RouteEditorCommand(MenuCommand command, double value) {
    // The tool bar's buttons tell the editor which way a mode goes and
    // whether the zoom tool is armed.
    const auto checked = [this](MenuCommand button) { return actions_.at(button)->isChecked(); };
    using C = MenuCommand;
    // ZoomIn carries its armed state as 1 or 0 instead of the value passed.
    if (command == C::ZoomIn) value = checked(C::ZoomIn) ? 1 : 0;
    // Each pair of buttons sits in an exclusive group, so whichever of the pair was clicked, the
    // command sent is the one now checked.
    if (command == C::ContourMode || command == C::PointMode)
        command = checked(C::ContourMode) ? C::ContourMode : C::PointMode;
    if (command == C::ShowAllPoints || command == C::ShowOnCurvePoints)
        command = checked(C::ShowAllPoints) ? C::ShowAllPoints : C::ShowOnCurvePoints;
    // Another active child ignores the command, but the menus are still updated.
    if (ChildWindow* c = ActiveChild(); c && c->Kind() == ActiveChildKind::GlyphEditor)
        c->EditorCommand(command, value);
    UpdateMenuItems();
}

void MainWindow::BuildToolBar() {
    // The title is what the main window's context menu lists the bar as.
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    // Pictures only; each button's hint is its tool tip and status text.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    using C = MenuCommand;
    // The hint alone becomes the tool tip. The handler is optional: buttons routed to the editor
    // are connected further down.
    auto button = [&](MenuCommand command, void (MainWindow::*handler)() = nullptr) {
        QAction* a = MakeAction(command);
        a->setIcon(ToolButtonIcon(command));
        a->setToolTip(QStringFromUtf8(CommandInfo(command).hint));
        toolBar_->addAction(a);
        if (handler) connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    button(C::NewButton, &MainWindow::OnFileNew);
    button(C::OpenInstalledFontButton, &MainWindow::OnFileInstalledFont);
    button(C::OpenFontFileButton, &MainWindow::OnFileFontFile);
    button(C::CloseButton, &MainWindow::OnFileClose);
    button(C::SaveButton, &MainWindow::OnFileSave);
    button(C::SaveAllButton, &MainWindow::OnFileSaveAll);
    toolBar_->addSeparator();
    button(C::PrintButton, &MainWindow::OnFilePrint);
    toolBar_->addSeparator();
    button(C::CutButton, &MainWindow::OnCut);
    button(C::CopyButton, &MainWindow::OnCopy);
    button(C::PasteButton, &MainWindow::OnPaste);
    toolBar_->addSeparator();
    button(C::UndoButton, &MainWindow::OnUndo);
    button(C::RedoButton, &MainWindow::OnRedo);
    button(C::RepeatButton, &MainWindow::OnRepeat);
    toolBar_->addSeparator();
    button(C::TestFontButton, &MainWindow::OnFontTest);
    button(C::InstallFontButton, &MainWindow::OnFontInstall);
    button(C::RepaintButton, &MainWindow::OnViewUpdateWindows);
    toolBar_->addSeparator();
    // Zoom In toggles between armed and not armed; Zoom Out is a plain button.
    button(C::ZoomIn)->setCheckable(true);
    button(C::ZoomOut);

    const MenuCommandInfo& zoom = CommandInfo(C::ZoomFactor);
    // Starts at "20.00". On Enter, ZoomEditCheck sends its number times 10, so 20.00 is sent as
    // 200.
    zoomEdit_ = new QLineEdit(QStringLiteral("20.00"), toolBar_);
    zoomEdit_->setObjectName(QStringFromUtf8(zoom.objectName));
    zoomEdit_->setFixedWidth(51);
    zoomEdit_->setToolTip(QStringFromUtf8(zoom.hint));
    zoomEdit_->setMaxLength(20);
    toolBar_->addWidget(zoomEdit_);
    // The filter records the text on focus-in; see eventFilter.
    zoomEdit_->installEventFilter(this);
    // Enter applies the number to the active editor; leaving the edit only checks it.
    connect(zoomEdit_, &QLineEdit::returnPressed, this, [this] { ZoomEditCheck(true); });
    // Enter also emits editingFinished, so after an apply the text is checked a second time.
    connect(zoomEdit_, &QLineEdit::editingFinished, this, [this] { ZoomEditCheck(false); });
    button(C::CenterGlyph);
    button(C::ShowGrid, &MainWindow::ToggleShowGrid)->setCheckable(true);
    // Each group is exclusive: checking one of its buttons unchecks the other.
    auto* modes = new QActionGroup(this);
    modes->addAction(button(C::ContourMode));
    modes->addAction(button(C::PointMode));
    auto* shown = new QActionGroup(this);
    shown->addAction(button(C::ShowAllPoints));
    shown->addAction(button(C::ShowOnCurvePoints));
    // Made checkable here, because button does not do it.
    for (C command : {C::ContourMode, C::PointMode, C::ShowAllPoints, C::ShowOnCurvePoints})
        actions_.at(command)->setCheckable(true);
    for (C command :
         {C::ZoomIn, C::ZoomOut, C::CenterGlyph, C::ContourMode, C::PointMode, C::ShowAllPoints, C::ShowOnCurvePoints})
        connect(actions_.at(command), &QAction::triggered, this, [this, command] { RouteEditorCommand(command); });
    // Starting state: contour mode, with all points shown.
    actions_.at(C::ContourMode)->setChecked(true);
    actions_.at(C::ShowAllPoints)->setChecked(true);

    // A right click on the bar opens a menu with Samples and Grid Options. These are made from
    // their own Popup commands; SamplesShown keeps their check marks in step with the View menu's.
    toolBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* pm = new QMenu(this);
    QAction* samples = MakeAction(MenuCommand::SamplesPopup);
    samples->setCheckable(true);
    pm->addAction(samples);
    connect(samples, &QAction::triggered, this, [this](bool checked) { OnSamples(checked); });
    QAction* gridOptions = MakeAction(MenuCommand::GridOptionsPopup);
    pm->addAction(gridOptions);
    connect(gridOptions, &QAction::triggered, this, [this] { OnGrid(); });
    connect(toolBar_, &QWidget::customContextMenuRequested, this,
            [this, pm](const QPoint& pos) { pm->exec(toolBar_->mapToGlobal(pos)); });
}

void MainWindow::RestoreStoredState() {
    // ready_ stays false until SetReady, so hand-overs that arrive meanwhile are queued.
    ready_ = false;
    // Commands the table does not offer keep their actions but are hidden.
    for (const MenuCommandInfo& info : kMenuCommands)
        if (!info.offered) actions_.at(info.command)->setVisible(false);
    QApplication::setApplicationDisplayName(QString());
    // Any focus move refreshes the menus, but not once shutdown has set destroyed_.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!destroyed_) UpdateMenuItems();
    });
    // The sign says whether the grid shows and the magnitude is the distance (see OnGrid and
    // ToggleShowGrid), so the grid starts hidden.
    editorSettings_.gridSetting = -2;
    // A fixed number of hidden reopen items is made here; UpdateReopenMenu fills and shows them.
    // Each item reopens the path that is its own text.
    for (std::size_t i = 0; i < reopenItems_.size(); ++i) {
        QAction* item = recentMenu_->addAction(QString());
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, item] { ReopenFile(item->text()); });
        reopenItems_[i] = item;
    }
    QString stored;
    // With no stored main place, PlaceSamplesFirst may also move the main window.
    const bool mainStored = ReadRegistryString(kMainWindowKey, QStringLiteral("Position"), stored);
    RestoreWindowPosition(this, kMainWindowKey, QStringLiteral("Position"), true);
    samplesWindow_ = new SamplesWindow(this);
    connect(samplesWindow_, &SamplesWindow::HintChanged, this, &MainWindow::ShowHint);
    connect(samplesWindow_, &SamplesWindow::ShownChanged, this, &MainWindow::SamplesShown);
    const bool samplesStored = ReadRegistryString(kToolWindowsKey, QStringLiteral("Samples"), stored);
    // A first run without a stored samples place puts the samples window next to the main window.
    if (!samplesStored) PlaceSamplesFirst(!mainStored);
    RestoreWindowPosition(samplesWindow_, kToolWindowsKey, QStringLiteral("Samples"), false);
    samplesNeedPlace_ = !samplesStored;
    // The main window is not yet shown here, so a samples window restored as visible is hidden and
    // held; ShowHeldToolWindows shows it once the main window is visible.
    if (!isVisible() && samplesWindow_->isVisible()) {
        samplesWindow_->hide();
        samplesHeld_ = true;
    } else if (samplesNeedPlace_ && samplesWindow_->isVisible()) {
        // Once shown, its frame is known: the place again, frame and all.
        samplesNeedPlace_ = false;
        PlaceSamplesFirst(false);
    }
    QStringList list;
    // The list is read from the values under the File_ prefix and assigned to recentFiles_ in the
    // order read.
    ReadRegistryStringList(kClosedFilesKey, QStringLiteral("File_"), list);
    std::vector<std::string> entries;
    for (const QString& s : list) entries.push_back(s.toStdString());
    recentFiles_.Assign(std::move(entries));
    UpdateReopenMenu();
    UpdateMenuItems();
}

void MainWindow::PlaceSamplesFirst(bool mainMovable) {
    // Without a screen nothing is moved.
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    // The samples window's frame: its own size in the main window's frame.
    const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                           frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    // The margins are the main window's frame thickness on each side: frame left 100 with geometry
    // left 108 gives 8.
    const QSize samples = samplesWindow_->size().grownBy(margins);
    // workTop is the distance from the top of the main window's frame to the MDI area: the area's
    // place in the client area plus the top frame.
    const int workTop = mdiArea_->mapTo(this, QPoint(0, 0)).y() + margins.top();
    const FirstWindowPlaces p =
        FirstSamplesPlaces({frame.left(), frame.top(), frame.width(), frame.height()}, workTop, samples.width(),
                           samples.height(), {area.left(), area.top(), area.width(), area.height()}, mainMovable);
    // The main window moves only when FirstSamplesPlaces changed its place.
    if (p.main != WindowPlace{frame.left(), frame.top()}) move(p.main.left, p.main.top);
    samplesWindow_->move(p.samples.left, p.samples.top);
}

// Runs once: destroyed_ marks the shutdown and also turns away a second call.
void MainWindow::StoreState() {
    if (destroyed_) return;
    destroyed_ = true;
    QStringList list;
    for (const std::string& s : recentFiles_.Entries()) list << QString::fromStdString(s);
    WriteRegistryStringList(kClosedFilesKey, QStringLiteral("File_"), list);
    SaveSamplesPlace();
    SaveMainPlace();
}

// The server is made on the first call and kept; later calls only listen again. Paths it receives
// go through ReceiveHandOver, which queues them until SetReady. The result is that of Listen.
bool MainWindow::ListenForHandOver(const QString& socket) {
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

// Links one font window to the main window: its selection, hints and menu changes, its glyph
// renumbering and replacements, its editors and its closing.
void MainWindow::ConnectFontWindow(FontWindow* window) {
    // Only the active window speaks for Cut and Copy: a window in the
    // background is also redrawn (when the windows are arranged, say).
    connect(window, &FontWindow::SelectionChanged, this, [this, window](bool anySelected) {
        if (ActiveChild() == window) SetCutCopyEnabled(anySelected);
    });
    // Hints go to the status bar, and menu changes refresh every item.
    connect(window, &FontWindow::HintChanged, this, &MainWindow::ShowHint);
    connect(window, &FontWindow::MenusChanged, this, &MainWindow::UpdateMenuItems);
    // Glyph renumbering and glyph replacement are passed on to the font's open editors.
    connect(window, &FontWindow::FontGlyphNumbersMoved, this,
            [this, window](const Font::GlyphNumbersMoved& moved) { GlyphNumbersMoved(window, moved); });
    connect(window, &FontWindow::FontGlyphReplaced, this,
            [this, window](GlyphNumber glyph) { GlyphReplaced(window, glyph); });
    // The font window makes the editor; the main window gives it a subwindow.
    connect(window, &FontWindow::GlyphEditorOpened, this,
            [this](ChildWindow* editor, const QString& caption, QSize contentSize) {
                AddChildWindow(editor, caption, contentSize);
            });
    // The editors of the font are captioned with its file name too.
    connect(window, &FontWindow::FileNameChanged, this, [this, window] {
        for (ChildWindow* editor : EditorsOf(window))
            if (editor->EditedGlyph() != GlyphNumber())
                SetChildCaption(editor, window->EditorCaption(editor->EditedGlyph()));
    });
    // Closing comes before the font is gone, so the editors are deleted while their font still
    // exists. Closed then adds the path to the recently closed files.
    connect(window, &FontWindow::Closing, this, [this, window] { DeleteGlyphEditors(window); });
    connect(window, &FontWindow::Closed, this, &MainWindow::AddFileToMostRecentClosedFiles);
}

// Kept for font windows made later, and passed to every font window already open.
void MainWindow::SetGlyphEditorFactory(FontWindow::EditorFactory factory) {
    editorFactory_ = std::move(factory);
    for (ChildWindow* child : Children())
        if (auto* window = dynamic_cast<FontWindow*>(child)) window->SetGlyphEditorFactory(editorFactory_);
}

void MainWindow::UseGlyphEditWindows() {
    SetGlyphEditorFactory(
        [this](FontWindow& fontWindow, GlyphNumber glyph) { return MakeGlyphEditWindow(fontWindow, glyph); });
}

ChildWindow* MainWindow::MakeGlyphEditWindow(FontWindow& fontWindow, GlyphNumber glyph) {
    // With no loaded font there is no editor, and nullptr goes back to the font window.
    if (!fontWindow.LoadedFont()) return nullptr;
    auto* editor = new GlyphEditWindow(*fontWindow.LoadedFont(), glyph, editorSettings_);
    // The font window's cell of the glyph shows the edits.
    connect(editor, &GlyphEditWindow::OutlineEdited, &fontWindow, &FontWindow::GlyphEdited);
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
    // A hidden subwindow, such as one that is closed but not yet freed, counts as no active child.
    if (!sub || sub->isHidden()) return nullptr;
    return dynamic_cast<ChildWindow*>(sub->widget());
}

// A font window is its own font window. An editor gives the window it was opened from, which may
// have closed. nullptr gives nullptr.
FontWindow* MainWindow::FontWindowOf(ChildWindow* child) {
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
    // So the result is nullptr when there is no active child, or when the active editor's font
    // window is not among the shown children.
    return std::find(open.begin(), open.end(), window) != open.end() ? window : nullptr;
}

QMdiSubWindow* MainWindow::AddChildWindow(ChildWindow* child, const QString& caption, QSize contentSize) {
    QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
    // Closing the frame frees it, and with it the child it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The filter watches Close and Hide, so that an active editor's font window becomes active
    // when the editor closes.
    sub->installEventFilter(this);
    sub->setWindowIcon(ApplicationIcon());
    sub->setWindowTitle(caption);
    child->setWindowTitle(caption);
    // Sized and placed before it is shown: a window that opens maximised
    // (as the active one is) keeps this as its restored geometry.
    if (contentSize.isValid()) sub->setGeometry(NewChildGeometry(sub, contentSize));
    sub->show();
    // Made active at once; OpenedInArea runs only after the frame is shown and active.
    mdiArea_->setActiveSubWindow(sub);
    child->OpenedInArea();
    return sub;
}

FontWindow* MainWindow::NewFontWindow(const QString& path) {
    auto* window = new FontWindow();
    window->SetFileName(path);
    window->SetGlyphEditorFactory(editorFactory_);
    ConnectFontWindow(window);
    // Whole cells, 8 x 5 where the area has room, without a strip beside them.
    const QMargins frame = FrameMargins();
    const int scrollBar = window->GlyphScrollBar()->width();
    // The room for cells is the viewport less the frame and less the scroll bar's width.
    const QSize room = mdiArea_->viewport()->size().shrunkBy(frame) - QSize(scrollBar, 0);
    const GridCells cells = NewWindowGridCells(room.width(), room.height());
    // The content is a whole number of cells wide plus the scroll bar, and a whole number of rows
    // high; NewChildGeometry adds the frame.
    AddChildWindow(window, path, QSize(cells.columns * GridCellWidth + scrollBar, cells.rows * GridCellHeight));
    return window;
}

QMargins MainWindow::FrameMargins() const {
    // The frame and title bar a child window gets around its content.
    QMdiSubWindow probe;
    // A probe subwindow on the stack is added, polished so that its style's margins are known, and
    // removed again; the probe owns the inner QWidget.
    probe.setWidget(new QWidget);
    mdiArea_->addSubWindow(&probe);
    probe.ensurePolished();
    const QMargins margins = probe.contentsMargins();
    mdiArea_->removeSubWindow(&probe);
    return margins;
}

QRect MainWindow::NewChildGeometry(QMdiSubWindow* sub, QSize contentSize) const {
    const QMargins frame = FrameMargins();
    const QSize size = contentSize.grownBy(frame);
    const QSize area = mdiArea_->viewport()->size();
    // The cascade step is the top frame margin, title bar included, and at least 8 pixels.
    const int step = std::max(frame.top(), 8);
    if (auto* child = dynamic_cast<ChildWindow*>(sub->widget());
        child && child->Kind() == ActiveChildKind::GlyphEditor) {
        // A glyph editor takes the part of the area the font windows leave
        // free, so that the glyph is drawn large; the size given is the least.
        std::vector<AreaRect> fontWindows;
        int editors = 0;
        // Counts the other visible editors, and collects the rectangles of the visible font
        // windows that are not minimised.
        for (QMdiSubWindow* other : mdiArea_->subWindowList()) {
            auto* c = dynamic_cast<ChildWindow*>(other->widget());
            if (other == sub || other->isHidden() || !c) continue;
            if (c->Kind() == ActiveChildKind::GlyphEditor) ++editors;
            if (c->Kind() == ActiveChildKind::FontWindow && !other->isMinimized()) {
                const QRect g = other->geometry();
                fontWindows.push_back({g.x(), g.y(), g.width(), g.height()});
            }
        }
        // NewEditorRect picks the editor's rectangle from the editor count, the step, the least
        // size, the area and those font windows.
        const AreaRect r =
            NewEditorRect(editors, step, size.width(), size.height(), area.width(), area.height(), fontWindows);
        return QRect(r.x, r.y, r.width, r.height);
    }
    // Any other child is placed by CascadeOrigin, from the count of other visible subwindows and
    // the step.
    int open = 0;
    for (QMdiSubWindow* other : mdiArea_->subWindowList())
        if (other != sub && !other->isHidden()) ++open;
    const WindowOrigin origin = CascadeOrigin(open, step, size.width(), size.height(), area.width(), area.height());
    return QRect(QPoint(origin.x, origin.y), size);
}

void MainWindow::DeleteGlyphEditors(const FontWindow* window) {
    // Also the editors that were closed but are not freed yet: they too
    // must go before the font.
    for (QMdiSubWindow* sub : AllSubWindows())
        if (auto* child = dynamic_cast<ChildWindow*>(sub->widget()); child && child->OpenedFrom() == window) delete sub;
}

void MainWindow::GlyphNumbersMoved(const FontWindow* window, const Font::GlyphNumbersMoved& moved) {
    for (ChildWindow* editor : EditorsOf(window)) {
        // Each editor first takes its new glyph number, so the caption below uses it.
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
    // An empty path is not resolved. Removing the path from the recently closed list may throw;
    // that is only reported, and the load goes on.
    try {
        RemoveFileFromMostRecentClosedFiles(path);
    } catch (const std::exception&) {
        Prompts().Information(this, QStringLiteral("RemoveFileFromMostRecentClosedFiles") + path);
    }
    // What the loading has to say (what a save will not keep, what was
    // repaired) is said over the font's window, once its grid is on screen.
    auto font = std::make_unique<Font>();
    // The path is converted to the file system's encoding for the model's loader.
    const Result<std::vector<std::string>> loaded = font->LoadFromFile(QFile::encodeName(path).toStdString());
    // A failed load shows its messages and opens no window.
    if (!loaded) return ShowLoadMessages(loaded);
    FontWindow* window = nullptr;
    try {
        // If the window cannot be made, the loaded font is dropped once this function returns.
        window = NewFontWindow(path);
    } catch (const std::exception&) {
        ShowLoadMessages(loaded);
        Prompts().Information(this, QStringLiteral("CreateMDIChild(") + path);
        return;
    }
    // The font moves into the window only after the window exists. Then the menus, the scroll
    // range and the grid are brought up to date.
    window->SetFont(std::move(font), path);
    UpdateMenuItems();
    window->UpdateGlyphScrollRange();
    window->RedrawGlyphGrid();
    // repaint rather than update, so the grid is painted before the load messages appear.
    window->GridPicture()->repaint();
    ShowLoadMessages(loaded);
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

// Item i shows entry i, and items beyond the list are hidden. Entries beyond the number of items
// are not shown. The Reopen submenu is disabled when the list is empty.
void MainWindow::UpdateReopenMenu() {
    const auto& entries = recentFiles_.Entries();
    for (std::size_t i = 0; i < reopenItems_.size(); ++i) {
        QAction* item = reopenItems_[i];
        if (!item) continue;
        item->setVisible(i < entries.size());
        item->setText(i < entries.size() ? QString::fromStdString(entries[i]) : QString());
    }
    recentMenu_->menuAction()->setEnabled(!entries.empty());
}

// A path that no longer exists gives an error and stays in the list.
void MainWindow::ReopenFile(const QString& path) {
    if (QFileInfo::exists(path))
        OpenFontFile(path);
    else
        Prompts().Error(this, QStringLiteral("File not found: %1").arg(path));
}

// ---- hand-over ------------------------------------------------------------

void MainWindow::Start(const QString& path) {
    // starting_ keeps showEvent from showing the held samples window; Start shows it itself
    // further down.
    starting_ = true;
    show();
    QElapsedTimer waited;
    waited.start();
    // Waits until the window system exposes the window, for at most 3000 ms, handling events in
    // slices of up to 50 ms; then one more pass handles what is left.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    starting_ = false;
    ShowHeldToolWindows();
    // A file given at start opens only once the window is on screen; queued hand-overs follow in
    // SetReady.
    if (!path.isEmpty()) OpenFontFile(path);
    SetReady();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Deferred by a zero timer, so the samples window appears after the main window's show has
    // finished.
    if (samplesHeld_ && !starting_) QTimer::singleShot(0, this, [this] { ShowHeldToolWindows(); });
}

// Shows a held samples window once the main window is visible. Without a stored place, it is
// placed next to the main window again.
void MainWindow::ShowHeldToolWindows() {
    if (!samplesHeld_ || !samplesWindow_ || !isVisible()) return;
    samplesHeld_ = false;
    samplesWindow_->show();
    if (samplesNeedPlace_) {
        // Once shown, its frame is known: the place again, frame and all.
        samplesNeedPlace_ = false;
        PlaceSamplesFirst(false);
    }
}

// ready_ is set first, so each path taken out of the queue is opened rather than queued again.
void MainWindow::SetReady() {
    ready_ = true;
    const QStringList waiting = std::exchange(pendingHandOvers_, {});
    for (const QString& path : waiting) ReceiveHandOver(path);
}

// Before SetReady the path waits in the queue. After that the file is opened (an empty path only
// brings the window forward), and the window is restored if minimised, raised and activated.
void MainWindow::ReceiveHandOver(const QString& path) {
    if (!ready_) {
        pendingHandOvers_.append(path);
        return;
    }
    try {
        if (!path.isEmpty()) OpenFontFile(path);
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    } catch (const std::exception&) {
        Prompts().Information(this, QStringLiteral("Nasty bug, ") + path);
    }
}

// ---- menu state -----------------------------------------------------------

MenuSnapshot MainWindow::CurrentMenuSnapshot() const {
    // Gathers what ComputeMenuItems needs: the number of children, which glyph data formats the
    // clipboard holds, the active child's kind and its own entries, and its undo history's state
    // and names.
    MenuSnapshot s;
    s.childCount = static_cast<int>(Children().size());
    s.clipboardHasSelection = ClipboardHas(GlyphSelectionMimeType);
    s.clipboardHasContours = ClipboardHas(GlyphContoursMimeType);
    if (ChildWindow* active = ActiveChild()) {
        s.active = active->Kind();
        active->FillMenuSnapshot(s);
        if (UndoHistory* undo = active->UndoRedoHistory()) {
            s.undo.canUndo = undo->CanUndo();
            s.undo.canRedo = undo->CanRedo();
            s.undo.canRepeat = undo->CanRepeat();
            s.undo.undoName = undo->GetUndoName();
            s.undo.redoName = undo->GetRedoName();
            s.undo.repeatName = undo->GetRepeatName();
        }
    } else if (s.childCount > 0) {
        // There are children but none is active, for example while the main window is not the
        // active window.
        s.active = ActiveChildKind::Other;
    }
    return s;
}

// An empty caption or hint leaves the action's text as it was. A check state is applied only to
// checkable actions, and only when the state sets one.
void MainWindow::ApplyMenuState(const MenuState& state) {
    for (const auto& [command, item] : state.items) {
        QAction* a = Action(command);
        if (!a) continue;
        a->setEnabled(item.enabled);
        if (a->isCheckable() && item.checked) a->setChecked(*item.checked);
        if (!item.caption.empty()) a->setText(QString::fromStdString(item.caption));
        if (!item.hint.empty()) {
            a->setStatusTip(QString::fromStdString(item.hint));
            a->setToolTip(QString::fromStdString(item.hint));
        }
    }
    // The text is replaced only when the state asks, so an update without changeText keeps what
    // was typed.
    if (state.zoom.changeText) zoomEdit_->setText(QString::fromStdString(state.zoom.text));
    zoomEdit_->setEnabled(state.zoom.enabled);
}

void MainWindow::UpdateMenuItems() {
    // Skipped once StoreState has run.
    if (destroyed_) return;
    ApplyMenuState(ComputeMenuItems(CurrentMenuSnapshot()));
    // Every command ends here: the captions tell which fonts have unsaved changes.
    for (ChildWindow* child : Children())
        if (auto* w = dynamic_cast<FontWindow*>(child)) w->UpdateCaption();
    // Cut and Copy follow the active window's selection.
    if (ChildWindow* c = ActiveChild()) c->UpdateCutCopyItems();
    update();
}

// A zoom change in the editor disarms the Zoom In button before the menus are updated.
void MainWindow::UpdateZoomControls() {
    actions_.at(MenuCommand::ZoomIn)->setChecked(false);
    UpdateMenuItems();
}

// Sets the menu items and the tool buttons together.
void MainWindow::SetCutCopyEnabled(bool enabled) {
    for (MenuCommand command : {MenuCommand::Cut, MenuCommand::Copy, MenuCommand::CutButton, MenuCommand::CopyButton})
        actions_.at(command)->setEnabled(enabled);
}

void MainWindow::ShowHint(const QString& hint) { statusBar()->showMessage(hint); }

void MainWindow::RefreshActiveFontWindow() {
    if (FontWindow* w = GetActiveFontWindow()) w->RedrawGlyphGrid();
}

// ---- commands -------------------------------------------------------------

void MainWindow::NotImplemented() { Prompts().Information(this, QStringLiteral("Sorry, not implemented yet")); }

void MainWindow::OnFileNew() { NotImplemented(); }

// The help window is made on first use and kept.
void MainWindow::ShowHelp(bool search) {
    if (!help_) help_ = new HelpWindow(ApplicationHelpTitle(), ApplicationHelpRoot(), this);
    if (search)
        help_->showSearch();
    else
        help_->showContents();
}

void MainWindow::OnHelpContents() { ShowHelp(false); }

void MainWindow::OnSearchForHelp() { ShowHelp(true); }

// If fontconfig cannot list the fonts, an error is shown. Otherwise the parsed list is offered,
// and a non-empty chosen path is opened.
void MainWindow::OnFileInstalledFont() {
    const Result<QString> list = ListFontconfigFonts();
    if (!list) {
        Prompts().Error(
            this, QStringLiteral("The installed fonts cannot be listed: ") + QString::fromStdString(list.error()));
        return;
    }
    InstalledFontsDialog dialog(ParseInstalledFonts(list->toStdString()), this);
    if (dialog.exec() == QDialog::Accepted && !dialog.ChosenFile().isEmpty()) OpenFontFile(dialog.ChosenFile());
}

void MainWindow::OnFontTest() {
    if (FontWindow* w = GetActiveFontWindow(); w && w->HasFont()) {
        // One view for the whole run: it keeps the user's text and size.
        if (!testView_) testView_ = new FontTestView(QString(), this);
        // testNames_ is passed along with the view and a function that runs the view modally.
        TestFont(this, *w->LoadedFont(), testNames_, *testView_, [](FontTestView& view) { view.exec(); });
    }
}

void MainWindow::OnFontInstall() {
    if (FontWindow* w = GetActiveFontWindow(); w && w->HasFont()) InstallFont(this, *w->LoadedFont(), w->FileName());
}

void MainWindow::OnFileFontFile() {
    const QString path = Prompts().OpenFontFileName(this);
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
    // Last to first in the children's order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* w = dynamic_cast<FontWindow*>(*it); w && w->FontChanged()) w->Save();
    UpdateMenuItems();
}

// Closes the active child's frame; for a font window, its Closing signal then deletes its editors.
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
    // QPointer, because closing one frame can free others (a font window takes its editors along);
    // a freed frame reads as null and is skipped.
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
    // The zoom edit falls back on what it showed when the focus came in.
    if (watched == zoomEdit_ && event->type() == QEvent::FocusIn) lastZoomText_ = zoomEdit_->text().left(20);
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    // Subwindow events are ignored once destroyed_ is set.
    if (sub && !destroyed_) {
        auto* child = dynamic_cast<ChildWindow*>(sub->widget());
        const bool editor = child && !dynamic_cast<FontWindow*>(child);
        if (event->type() == QEvent::Close) {
            // On Close, the frame is remembered only if it is an editor and the current subwindow;
            // any other close clears it.
            closingActiveEditor_ = editor && sub == mdiArea_->currentSubWindow() ? sub : nullptr;
        } else if (event->type() == QEvent::Hide && sub == closingActiveEditor_ && sub->isHidden()) {
            // The area has activated some other window meanwhile.
            closingActiveEditor_ = nullptr;
            // Its font window, if still shown, becomes active instead of the window the area
            // chose.
            if (FontWindow* w = child->OpenedFrom())
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()); frame && !frame->isHidden())
                    mdiArea_->setActiveSubWindow(frame);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Font windows may ask about unsaved changes; a cancel or a failed save keeps the main window
    // open.
    const bool closed = CloseFontWindows();
    // Deferred deletions run now, so closed frames are really gone when the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!closed || !Children().empty()) {
        event->ignore();
        UpdateMenuItems();
        return;
    }
    // For each glyph data format this program put on the clipboard, the user is asked. Only the
    // answer No clears the clipboard.
    for (const char* type : {GlyphSelectionMimeType, GlyphContoursMimeType})
        if (ProgramClipboardHas(type) &&
            Prompts().Confirm(this, QStringLiteral("Leave data on Clipboard for other applications?"), false) ==
                UserPrompts::Answer::No)
            QGuiApplication::clipboard()->clear();
    // Stored now: once the main window is closed it is hidden, and the
    // samples window with it, and both would be stored so.
    SaveSamplesPlace();
    SaveMainPlace();
    // Places are stored just above, while both windows are still visible.
    event->accept();
}

// This and the edit commands below pass the command to the active child, if any, and then refresh
// the menus.
void MainWindow::OnUndo() {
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

// Made on first use at high resolution and kept, so its settings last for the run.
QPrinter& MainWindow::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// Needs an active font window with a loaded font. The dialog works on the shared printer, and the
// font window prints with the chosen selection and size.
void MainWindow::OnFilePrint() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    PrintOptionsDialog dialog(*w->LoadedFont(), Printer(), this);
    if (dialog.exec() == QDialog::Accepted) w->PrintGlyphs(Printer(), dialog.PrintSelection(), dialog.Size());
}

void MainWindow::OnGlyphInsert() {
    auto* w = dynamic_cast<FontWindow*>(ActiveChild());
    // Only an active font window, not an editor, whose font has a glyf table.
    if (!w || !w->HasFont() || !w->LoadedFont()->glyf) return;
    InsertDialog dialog(this);
    const int selected = w->LoadedFont()->glyf->GetSelectedCount();
    // The places before and after the selected glyphs are offered only when glyphs are selected.
    dialog.OfferSelectionPlaces(selected > 0);
    if (dialog.exec() != QDialog::Accepted) return;
    const int place = dialog.Place();
    // places is the number of insertion points: the selected count for places 3 and 4, otherwise
    // 1. CheckInsertTotal weighs the count against it and the font's glyph count.
    const int places = place >= 3 ? selected : 1;
    if (const Result<void> total = CheckInsertTotal(w->LoadedFont()->GetGlyphCount(), dialog.Count(), places); !total) {
        Prompts().Error(this, QString::fromStdString(total.error()));
        return;
    }
    // The place number from Place() is cast to Font::InsertAt.
    w->InsertCommand(static_cast<Font::InsertAt>(place), dialog.Count());
    UpdateMenuItems();
}

// Shared by Delete Glyphs and Delete Contours.
void MainWindow::OnGlyphDelete() {
    if (ChildWindow* c = ActiveChild()) c->DeleteCommand();
}

void MainWindow::OnGlyphClear() {
    if (auto* w = dynamic_cast<FontWindow*>(ActiveChild())) w->ClearCommand();
    UpdateMenuItems();
}

// The table dialogs act on the font of the active child, whatever kind of
// child it is.
void MainWindow::EditPlatformTable() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    // The dialog is built and run inside the function handed to RunTableDialog.
    w->RunTableDialog([&] {
        PlatformDialog dialog(*w->LoadedFont(), this);
        dialog.exec();
    });
}

void MainWindow::EditGlyphNames() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    w->RunTableDialog([&] {
        PostDialog dialog(*w->LoadedFont(), this);
        dialog.exec();
    });
    // The grid shows the names.
    w->RedrawGlyphGrid();
}

void MainWindow::EditCharacterMapping() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    w->RunTableDialog([&] {
        MappingDialog dialog(*w->LoadedFont(), this);
        dialog.exec();
    });
}

void MainWindow::EditFontNames() {
    FontWindow* w = GetActiveFontWindow();
    if (!w || !w->HasFont()) return;
    w->RunTableDialog([&] {
        NamingDialog dialog(*w->LoadedFont(), this);
        dialog.exec();
    });
}

void MainWindow::OnGrid() {
    GridDistanceDialog dialog(this);
    // The magnitude picks the slider position through GridSliderForDistance, and the sign whether
    // the grid shows: -2 opens with the box unchecked.
    dialog.SetGrid(GridSliderForDistance(std::abs(GridSetting())), GridSetting() > 0);
    if (dialog.exec() == QDialog::Accepted) {
        editorSettings_.gridSetting = GridSettingFromDialog(dialog.Slider(), dialog.GridShown());
        // The tool bar's Show Grid button follows the dialog.
        actions_.at(MenuCommand::ShowGrid)->setChecked(dialog.GridShown());
    }
    // The active editor redraws even when the dialog was cancelled.
    if (ChildWindow* c = ActiveChild(); c && c->Kind() == ActiveChildKind::GlyphEditor) c->RefreshFromModel();
}

void MainWindow::ToggleShowGrid() {
    // Keeps the distance and takes the sign from the button: setting 3 with the button unchecked
    // becomes -3, and -3 checked becomes 3.
    editorSettings_.gridSetting = std::abs(GridSetting()) * (actions_.at(MenuCommand::ShowGrid)->isChecked() ? 1 : -1);
    if (ChildWindow* c = ActiveChild(); c && c->Kind() == ActiveChildKind::GlyphEditor) c->RefreshFromModel();
}

// Children other than font windows are refreshed first, then the font windows, each last to first.
void MainWindow::OnViewUpdateWindows() {
    const auto children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!dynamic_cast<FontWindow*>(*it)) (*it)->RefreshFromModel();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<FontWindow*>(*it)) (*it)->RefreshFromModel();
}

void MainWindow::OnWindowArrange() {
    // Minimised children in a row along the bottom edge.
    int x = 0;
    for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        // Minimised frames 160 pixels wide go to x 0, 160 and 320, each with its bottom on the
        // viewport's bottom edge.
        sub->move(x, mdiArea_->viewport()->height() - size.height());
        x += size.width();
    }
}

void MainWindow::OnWindowMinimize() {
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) sub->showMinimized();
}

// Writes at most once per run; samplesPlaceSaved_ is set even when there is no samples window.
void MainWindow::SaveSamplesPlace() {
    if (samplesWindow_ && !samplesPlaceSaved_) {
        if (samplesHeld_) {
            // Never shown in this run: it is still to be shown at the next.
            const QRect g = samplesWindow_->geometry();
            WriteRegistryString(kToolWindowsKey, QStringLiteral("Samples"),
                                QString::fromStdString(FormatWindowPosition(true, false, g.left(), g.top(), g.width(),
                                                                            g.height(), false)));
        } else {
            StoreWindowPosition(samplesWindow_, kToolWindowsKey, QStringLiteral("Samples"), false);
        }
    }
    samplesPlaceSaved_ = true;
}

// At most once per run, whether from closeEvent or from StoreState.
void MainWindow::SaveMainPlace() {
    if (!mainPlaceSaved_) StoreWindowPosition(this, kMainWindowKey, QStringLiteral("Position"), true);
    mainPlaceSaved_ = true;
}

// Shows or hides the samples window, and sets the check marks of both Samples items.
void MainWindow::OnSamples(bool checked) {
    if (samplesWindow_) samplesWindow_->setVisible(checked);
    SamplesShown(checked);
}

void MainWindow::SamplesShown(bool shown) {
    for (MenuCommand command : {MenuCommand::Samples, MenuCommand::SamplesPopup})
        actions_.at(command)->setChecked(shown);
}

void MainWindow::OnAbout() {
    AboutDialog box(this);
    box.exec();
}

void MainWindow::OnNewVersion() { newVersionForm_->exec(); }

// Text that is not a number goes back to the text from focus-in or from the last check, and
// nothing is sent. "15" on Enter sends 150 to the active editor.
void MainWindow::ZoomEditCheck(bool apply) {
    bool ok = false;
    const double value = zoomEdit_->text().toDouble(&ok);
    if (!ok) zoomEdit_->setText(lastZoomText_);
    // The editor shows its new zoom in the edit before the edit's text is
    // remembered.
    if (ok && apply) RouteEditorCommand(MenuCommand::ZoomFactor, value * 10);
    // At most 20 characters are kept, the edit's maximum length.
    lastZoomText_ = zoomEdit_->text().left(20);
}

}  // namespace zel
