/*
 * Builds the main window's menu bar and tool bar from the command table and keeps each command's
 * action in actions_, keyed by command. Triggered actions reach the host through RunMenuCommand or
 * a few dedicated host calls. Editor commands instead pass through RouteEditorCommand, which
 * reaches only an active glyph editor. Menu state flows in two steps: Snapshot gathers what the
 * host and the active child report, and Apply writes a computed MenuState back onto the actions
 * and the zoom edit. AddStoredStateItems needs every table command already made, because it looks
 * each one up with at(). ShowRecentFiles fills only the reopen slots that AddStoredStateItems
 * created.
 */
#include "MainMenus.h"

#include "ChildWindow.h"
#include "zel/app/program/ToolBarIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>

#include <algorithm>

namespace zel {

namespace {

// Passes pointer and length explicitly, so the view need not end in a null character; every
// caption, hint, name and shortcut from the command table goes through here.
QString QStringFromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// False both when the clipboard offers no data at all (null mime data) and when the data lacks
// this format.
bool ClipboardHas(const char* type) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QString::fromLatin1(type));
}

}  // namespace

// Both builders register actions in actions_; later at() lookups need every command made here, or
// they throw.
MainMenus::MainMenus(QMainWindow& frame, MenuHost& host) : frame_(frame), host_(host) {
    BuildMenus();
    BuildToolBar();
}

// The action belongs to the frame window, not to a menu. A second call for the same command
// overwrites its actions_ entry, so only the latest action is found by Action and Apply.
QAction* MainMenus::MakeAction(MenuCommand command) {
    const MenuCommandInfo& info = CommandInfo(command);
    const QString caption = QStringFromUtf8(info.caption);
    const QString hint = QStringFromUtf8(info.hint);
    auto* a = new QAction(caption, &frame_);
    a->setObjectName(QStringFromUtf8(info.objectName));
    a->setStatusTip(hint);
    // Without a hint the tool tip falls back to the caption minus its mnemonic markers, e.g.
    // "&Save" shows as "Save".
    a->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
    // An empty shortcut in the table leaves the action with none.
    if (!info.shortcut.empty()) a->setShortcut(QKeySequence(QStringFromUtf8(info.shortcut)));
    actions_[command] = a;
    return a;
}

void MainMenus::BuildMenus() {
    QMenuBar* bar = frame_.menuBar();
    // Each menu title's status tip shows its hint; tool tips inside the menus are hidden even
    // though every action carries one.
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
    // The submenu's own menu action is stored under the command, so Action and Apply can enable or
    // retitle it like an item; nothing connects its triggered signal.
    auto submenu = [&](QMenu* m, MenuCommand command) {
        const MenuCommandInfo& info = CommandInfo(command);
        QMenu* sub = m->addMenu(QStringFromUtf8(info.caption));
        if (!info.hint.empty()) sub->menuAction()->setStatusTip(QStringFromUtf8(info.hint));
        actions_[command] = sub->menuAction();
        return sub;
    };
    // Uses at(), so each on call must come after the add or submenu that made its command.
    auto on = [&](MenuCommand command) {
        connect(actions_.at(command), &QAction::triggered, this, [this, command] { host_.RunMenuCommand(command); });
    };
    using C = MenuCommand;

    QMenu* file = menu(QStringLiteral("&File"), QStringLiteral("File related commands such as Open and Save"));
    add(file, C::FileNew);
    QMenu* open = submenu(file, C::FileOpen);
    add(open, C::OpenInstalledFont);
    add(open, C::OpenFontFile);
    // Kept so that AddStoredStateItems can append the reopen slots and ShowRecentFiles can enable
    // or disable the whole submenu.
    recentMenu_ = submenu(file, C::Reopen);
    file->addSeparator();
    // Save, Save As, Cut, Copy and Paste start disabled until Apply or SetCutCopyEnabled turns
    // them on.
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
    // Samples is checkable, and its triggered handler hands the new check state to OnSamples
    // rather than running a command.
    QAction* samplesItem = add(view, C::Samples);
    samplesItem->setCheckable(true);
    connect(samplesItem, &QAction::triggered, this, [this](bool checked) { host_.OnSamples(checked); });
    add(view, C::GridOptions);
    add(view, C::UpdateWindows);

    QMenu* window = menu(QStringLiteral("&Window"), QStringLiteral("Window related commands such as Tile and Cascade"));
    for (C command : {C::Cascade, C::Tile, C::ArrangeIcons, C::MinimizeAll}) add(window, command);
    // Marks where the list of child windows starts; everything after it is rebuilt each time the
    // menu opens.
    QAction* windowListSeparator = window->addSeparator();
    // The Window menu also lists the open children.
    connect(window, &QMenu::aboutToShow, this, [this, window, windowListSeparator] {
        // Works on a copy of the action list, walking from the end back to just past the
        // separator, so the fixed items stay. deleteLater defers freeing to the event loop.
        const auto all = window->actions();
        const qsizetype from = all.indexOf(windowListSeparator);
        for (qsizetype i = all.size() - 1; i > from; --i) {
            window->removeAction(all[i]);
            all[i]->deleteLater();
        }
        int n = 1;
        for (QMdiSubWindow* sub : host_.MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            // Numbered from 1 in creation order with a mnemonic, e.g. the second child shows as
            // "&2 " followed by its title; only the current sub-window is checked.
            QAction* a = window->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
            a->setCheckable(true);
            a->setChecked(sub == host_.MdiArea()->currentSubWindow());
            // Captures the sub-window pointer, so a click activates exactly that child.
            connect(a, &QAction::triggered, this, [this, sub] { host_.MdiArea()->setActiveSubWindow(sub); });
        }
    });

    QMenu* help = menu(QStringLiteral("&Help"), QStringLiteral("Help commands"));
    for (C command : {C::HelpContents, C::SearchForHelp, C::NewVersion, C::About}) add(help, command);

    on(C::FileNew);
    on(C::OpenFontFile);
    on(C::Save);
    on(C::SaveAs);
    on(C::SaveAll);
    on(C::Close);
    on(C::CloseAll);
    on(C::Exit);
    on(C::Print);
    on(C::Undo);
    on(C::Redo);
    on(C::Repeat);
    on(C::Cut);
    on(C::Copy);
    on(C::Paste);
    // These go through RunMenuCommand like the rest; whether they are shown is decided later by
    // the offered flag in AddStoredStateItems.
    for (C hidden : {C::PasteSpecial, C::GeneralSettings, C::Metrics, C::Kerning, C::MakeSimple}) on(hidden);
    connect(actions_.at(C::Options), &QAction::triggered, this, [this] { host_.ShowOptions(); });
    on(C::InsertGlyphs);
    on(C::DeleteGlyphs);
    on(C::ClearGlyphs);
    on(C::DeleteContours);
    on(C::GridOptions);
    on(C::PlatformTable);
    on(C::PostTable);
    on(C::CmapTable);
    on(C::NameTable);
    on(C::UpdateWindows);
    // Cascade and Tile go straight to the MDI area's slots and bypass the host; the checked
    // argument of triggered is dropped.
    connect(actions_.at(C::Cascade), &QAction::triggered, host_.MdiArea(), &QMdiArea::cascadeSubWindows);
    connect(actions_.at(C::Tile), &QAction::triggered, host_.MdiArea(), &QMdiArea::tileSubWindows);
    on(C::ArrangeIcons);
    on(C::MinimizeAll);
    on(C::About);
    on(C::HelpContents);
    on(C::SearchForHelp);
    on(C::NewVersion);
    on(C::OpenInstalledFont);
    on(C::TestFont);
    on(C::InstallFont);
    // Contour and point commands only reach an active glyph editor, through RouteEditorCommand.
    for (C command :
         {C::NewContour, C::ChangeDirection, C::AddPoints, C::DeletePoints, C::PointsOnCurve, C::PointsOffCurve})
        connect(actions_.at(command), &QAction::triggered, this, [this, command] { RouteEditorCommand(command); });
}

void MainMenus::BuildToolBar() {
    // The title is what the main window's context menu lists the bar as.
    toolBar_ = frame_.addToolBar(QStringLiteral("ToolBar1"));
    // The object name, unlike the title, is what QMainWindow's saveState and restoreState use to
    // identify the bar.
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    // Pictures only; each button's hint is its tool tip and status text.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    using C = MenuCommand;
    // Each button is its own action under its own command, separate from the menu item. Its tool
    // tip is the bare hint, which replaces MakeAction's caption fallback even when the hint is
    // empty. Buttons not marked runs are connected further down to RouteEditorCommand.
    auto button = [&](MenuCommand command, bool runs = false) {
        QAction* a = MakeAction(command);
        a->setIcon(ToolButtonIcon(command));
        a->setToolTip(QStringFromUtf8(CommandInfo(command).hint));
        toolBar_->addAction(a);
        if (runs) connect(a, &QAction::triggered, this, [this, command] { host_.RunMenuCommand(command); });
        return a;
    };
    button(C::NewButton, true);
    button(C::OpenInstalledFontButton, true);
    button(C::OpenFontFileButton, true);
    button(C::CloseButton, true);
    button(C::SaveButton, true);
    button(C::SaveAllButton, true);
    toolBar_->addSeparator();
    button(C::PrintButton, true);
    toolBar_->addSeparator();
    button(C::CutButton, true);
    button(C::CopyButton, true);
    button(C::PasteButton, true);
    toolBar_->addSeparator();
    button(C::UndoButton, true);
    button(C::RedoButton, true);
    button(C::RepeatButton, true);
    toolBar_->addSeparator();
    button(C::TestFontButton, true);
    button(C::InstallFontButton, true);
    button(C::RepaintButton, true);
    toolBar_->addSeparator();
    // The check state of ZoomIn tells the editor whether the zoom tool is armed (1 or 0 in
    // RouteEditorCommand).
    button(C::ZoomIn)->setCheckable(true);
    button(C::ZoomOut);

    const MenuCommandInfo& zoom = CommandInfo(C::ZoomFactor);
    zoomEdit_ = new QLineEdit(QStringLiteral("20.00"), toolBar_);
    zoomEdit_->setObjectName(QStringFromUtf8(zoom.objectName));
    FitZoomEdit();
    zoomEdit_->setToolTip(QStringFromUtf8(zoom.hint));
    // Twenty characters matches the left(20) applied whenever lastZoomText_ is stored.
    zoomEdit_->setMaxLength(20);
    toolBar_->addWidget(zoomEdit_);
    // The filter handles focus-in, font and style changes, and Tab for this edit.
    zoomEdit_->installEventFilter(this);
    // Enter applies the number to the active editor; leaving the edit only checks it.
    connect(zoomEdit_, &QLineEdit::returnPressed, this, [this] { ZoomEditCheck(true); });
    connect(zoomEdit_, &QLineEdit::editingFinished, this, [this] { ZoomEditCheck(false); });
    button(C::CenterGlyph);
    button(C::ShowGrid, true)->setCheckable(true);
    // Action groups are exclusive by default, so one mode and one point display stay checked;
    // RouteEditorCommand reads which one.
    auto* modes = new QActionGroup(&frame_);
    modes->addAction(button(C::ContourMode));
    modes->addAction(button(C::PointMode));
    auto* shown = new QActionGroup(&frame_);
    shown->addAction(button(C::ShowAllPoints));
    shown->addAction(button(C::ShowOnCurvePoints));
    for (C command : {C::ContourMode, C::PointMode, C::ShowAllPoints, C::ShowOnCurvePoints})
        actions_.at(command)->setCheckable(true);
    for (C command :
         {C::ZoomIn, C::ZoomOut, C::CenterGlyph, C::ContourMode, C::PointMode, C::ShowAllPoints, C::ShowOnCurvePoints})
        connect(actions_.at(command), &QAction::triggered, this, [this, command] { RouteEditorCommand(command); });
    // Sets the starting pair: contour mode with all points shown.
    actions_.at(C::ContourMode)->setChecked(true);
    actions_.at(C::ShowAllPoints)->setChecked(true);

    // Right-clicking the bar opens this popup, with Samples (its state passed to OnSamples) and
    // Grid Options, which runs the menu's GridOptions command rather than its own popup command.
    toolBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* pm = new QMenu(&frame_);
    QAction* samples = MakeAction(MenuCommand::SamplesPopup);
    samples->setCheckable(true);
    pm->addAction(samples);
    connect(samples, &QAction::triggered, this, [this](bool checked) { host_.OnSamples(checked); });
    QAction* gridOptions = MakeAction(MenuCommand::GridOptionsPopup);
    pm->addAction(gridOptions);
    connect(gridOptions, &QAction::triggered, this, [this] { host_.RunMenuCommand(MenuCommand::GridOptions); });
    connect(toolBar_, &QWidget::customContextMenuRequested, this,
            [this, pm](const QPoint& pos) { pm->exec(toolBar_->mapToGlobal(pos)); });
}

// Returns null for a command never made, where at() would throw.
QAction* MainMenus::Action(MenuCommand command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainMenus::AddStoredStateItems() {
    // Every table entry must already have an action, since at() throws otherwise; entries not
    // offered stay made but hidden.
    for (const MenuCommandInfo& info : kMenuCommands)
        if (!info.offered) actions_.at(info.command)->setVisible(false);
    // Each slot starts as a hidden, empty item; a click reopens the path that is the item's text
    // at the time of the click.
    for (std::size_t i = 0; i < reopenItems_.size(); ++i) {
        QAction* item = recentMenu_->addAction(QString());
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, item] { host_.ReopenFile(item->text()); });
        reopenItems_[i] = item;
    }
}

void MainMenus::ShowRecentFiles(const RecentFiles& files) {
    const auto& entries = files.Entries();
    // With 3 entries and 4 slots, slots 0 to 2 show paths and slot 3 is hidden with empty text;
    // entries beyond the slot count are not shown. Slots still null before AddStoredStateItems are
    // skipped.
    for (std::size_t i = 0; i < reopenItems_.size(); ++i) {
        QAction* item = reopenItems_[i];
        if (!item) continue;
        item->setVisible(i < entries.size());
        item->setText(i < entries.size() ? QString::fromStdString(entries[i]) : QString());
    }
    // The Reopen submenu is disabled when there are no recent files.
    recentMenu_->menuAction()->setEnabled(!entries.empty());
}

MenuSnapshot MainMenus::Snapshot() const {
    MenuSnapshot s;
    s.childCount = static_cast<int>(host_.Children().size());
    s.clipboardHasSelection = ClipboardHas(GlyphSelectionMimeType);
    s.clipboardHasContours = ClipboardHas(GlyphContoursMimeType);
    // Undo fields are filled only when the active child has a history. When children exist but
    // none is active, the kind is Other; with no children, the default kind stays.
    if (ChildWindow* active = host_.ActiveChild()) {
        s.active = active->Kind();
        active->FillMenuSnapshot(s);
        if (const UndoHistory* undo = active->UndoRedoHistory()) {
            s.undo.canUndo = undo->CanUndo();
            s.undo.canRedo = undo->CanRedo();
            s.undo.canRepeat = undo->CanRepeat();
            s.undo.undoName = undo->GetUndoName();
            s.undo.redoName = undo->GetRedoName();
            s.undo.repeatName = undo->GetRepeatName();
        }
    } else if (s.childCount > 0) {
        s.active = ActiveChildKind::Other;
    }
    return s;
}

void MainMenus::Apply(const MenuState& state) {
    // Commands without an action are skipped. A check state is applied only to checkable actions
    // and only when the state gives one, and an empty caption or hint leaves the current text.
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
    // The zoom text is replaced only on request, but the edit's enabled state is always set.
    if (state.zoom.changeText) zoomEdit_->setText(QString::fromStdString(state.zoom.text));
    zoomEdit_->setEnabled(state.zoom.enabled);
}

// The menu items and the tool bar buttons are switched together.
void MainMenus::SetCutCopyEnabled(bool enabled) {
    for (MenuCommand command : {MenuCommand::Cut, MenuCommand::Copy, MenuCommand::CutButton, MenuCommand::CopyButton})
        actions_.at(command)->setEnabled(enabled);
}

void MainMenus::SetSamplesChecked(bool shown) {
    for (MenuCommand command : {MenuCommand::Samples, MenuCommand::SamplesPopup})
        actions_.at(command)->setChecked(shown);
}

void MainMenus::RouteEditorCommand(MenuCommand command, double value) {
    // The tool bar's buttons tell the editor which way a mode goes and
    // whether the zoom tool is armed.
    const auto checked = [this](MenuCommand button) { return actions_.at(button)->isChecked(); };
    using C = MenuCommand;
    // The ZoomIn value is replaced by the button's check state, whatever the caller passed.
    if (command == C::ZoomIn) value = checked(C::ZoomIn) ? 1 : 0;
    // Either mode command becomes whichever of the pair is checked now; after a click the
    // exclusive group has already checked the clicked one, so a click on Point Mode sends
    // PointMode.
    if (command == C::ContourMode || command == C::PointMode)
        command = checked(C::ContourMode) ? C::ContourMode : C::PointMode;
    if (command == C::ShowAllPoints || command == C::ShowOnCurvePoints)
        command = checked(C::ShowAllPoints) ? C::ShowAllPoints : C::ShowOnCurvePoints;
    // Only a glyph editor gets the command, but the menus are refreshed in every case.
    if (ChildWindow* c = host_.ActiveChild(); c && c->Kind() == ActiveChildKind::GlyphEditor)
        c->EditorCommand(command, value);
    host_.UpdateMenuItems();
}

void MainMenus::ZoomEditCheck(bool apply) {
    bool ok = false;
    const double value = zoomEdit_->text().toDouble(&ok);
    // Text that is not a number is replaced by the last accepted text and is never applied.
    if (!ok) zoomEdit_->setText(lastZoomText_);
    // The editor shows its new zoom in the edit before the edit's text is
    // remembered.
    if (ok && apply) RouteEditorCommand(MenuCommand::ZoomFactor, value * 10);
    lastZoomText_ = zoomEdit_->text().left(20);
}

void MainMenus::FitZoomEdit() {
    // The widest zoom it shows: five digits, the point and two decimals
    // ("12800.00"), each digit as wide as the font's widest, and room for the
    // cursor after them.
    const QFontMetrics metrics(zoomEdit_->font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    const int text =
        7 * digit + metrics.horizontalAdvance(QLatin1Char('.')) + metrics.horizontalAdvance(QLatin1Char(' '));
    // The edit around it, as the style draws a line edit.
    const QMargins margins = zoomEdit_->textMargins();
    QStyleOptionFrame option;
    option.initFrom(zoomEdit_);
    option.rect = zoomEdit_->rect();
    // The frame width comes from the style only when the edit has a frame, as QLineEdit does when
    // sizing itself.
    option.lineWidth =
        zoomEdit_->hasFrame() ? zoomEdit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, zoomEdit_) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // QLineEdit keeps a margin of two pixels on either side of its text.
    const QSize contents(text + margins.left() + margins.right() + 2 * 2, zoomEdit_->sizeHint().height());
    // The style adds the frame around the text width; the width is fixed, so the bar never
    // stretches or shrinks the edit.
    zoomEdit_->setFixedWidth(
        zoomEdit_->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, zoomEdit_).width());
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    // Only the zoom edit's events are handled; every event except a consumed Tab still goes on to
    // the base class and then to the edit.
    if (watched == zoomEdit_) {
        // The zoom edit falls back on what it showed when the focus came in.
        if (event->type() == QEvent::FocusIn) lastZoomText_ = zoomEdit_->text().left(20);
        // A font of another size: the widest zoom still fits.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitZoomEdit();
        // Tab leaves the edit for the glyph editor it serves, not for the
        // next window of the frame (which would become the active one).
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Tab with Ctrl or Alt is left alone; Shift+Tab or Backtab moves the focus backwards.
            const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            ChildWindow* active = host_.ActiveChild();
            if (tab && active && active->Kind() == ActiveChildKind::GlyphEditor) {
                active->setFocus(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)
                                     ? Qt::BacktabFocusReason
                                     : Qt::TabFocusReason);
                // Returning true consumes the key, so the edit does not move the focus itself.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zel
