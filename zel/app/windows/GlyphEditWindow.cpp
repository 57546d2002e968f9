/*
 * Edits the outline of one simple glyph of a font. An OutlineEditor holds the glyph, its
 * selections and its undo steps, and the view, painter and mouse state draw it onto a surface and
 * two rulers. Keys (through the event filter), scroll bars, pop-up menus, drops and the main
 * window's menu commands all lead into editor calls. Done shows any refusal, and MenusChanged or
 * OutlineEdited tells the main window and the font window what changed. RepaintGlyph redraws
 * everything and writes the glyph's box back when the outline's bounds moved. glyphGone_ is the
 * shared stop flag: once the glyph is renumbered away, replaced or finished, every command returns
 * early and CloseLater closes the window on a later event-loop pass.
 */
#include "GlyphEditWindow.h"

#include "FontWindow.h"
#include "zel/app/platform/QtEditorSurface.h"
#include "zel/app/program/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace zel {

namespace {

// Thickness in pixels of both scroll bars, and the side of the square filler where they meet.
constexpr int kScrollBarSize = 16;

// Packs a colour as 0x00BBGGRR, with red in the low byte, then green, then blue, and alpha
// dropped; for example (255, 128, 0) gives 0x000080FF.
uint32_t ColorRef(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// The MIME type under which contour blocks go to and come from the clipboard and drops.
QString ContoursType() { return QString::fromLatin1(GlyphContoursMimeType); }

// Copies the block's bytes into a new QByteArray.
QByteArray Bytes(const std::vector<uint8_t>& block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

// A view of the array's bytes, not a copy: it is only valid while data lives unchanged, which is
// why callers keep their own QByteArray copy first.
std::span<const uint8_t> Bytes(const QByteArray& data) {
    return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

// Maps the Qt keys that the editor's key commands use onto EditorKey; every other key becomes
// Other.
EditorKey KeyOf(int key) {
    switch (key) {
        case Qt::Key_Delete:
            return EditorKey::Delete;
        case Qt::Key_Insert:
            return EditorKey::Insert;
        case Qt::Key_C:
            return EditorKey::C;
        case Qt::Key_N:
            return EditorKey::N;
        case Qt::Key_F:
            return EditorKey::F;
        default:
            return EditorKey::Other;
    }
}

}  // namespace

// ---- the window ----------------------------------------------------------------

GlyphEditWindow::GlyphEditWindow(Font& font, GlyphNumber glyph, GlyphEditorSettings& settings, UserPrompts& prompts)
    : editor_(font, glyph), settings_(settings), mouse_(editor_, view_, painter_, settings.guides), prompts_(prompts) {
    setObjectName(QStringLiteral("GlyphEditForm"));
    setWindowTitle(QStringLiteral("Simple Glyph"));
    setFocusPolicy(Qt::StrongFocus);

    auto* corner = new EditorImageWidget(this, *this, EditorImageWidget::Role::Corner);
    horizontalRuler_ = new EditorImageWidget(this, *this, EditorImageWidget::Role::HorizontalRuler);
    verticalRuler_ = new EditorImageWidget(this, *this, EditorImageWidget::Role::VerticalRuler);
    surface_ = new EditorImageWidget(this, *this, EditorImageWidget::Role::Surface);
    // Each canvas draws straight into its widget's picture; RepaintGlyph hands all three to the
    // painter.
    surfaceCanvas_ = std::make_unique<QtEditorSurface>(surface_->Picture());
    horizontalCanvas_ = std::make_unique<QtEditorSurface>(horizontalRuler_->Picture());
    verticalCanvas_ = std::make_unique<QtEditorSurface>(verticalRuler_->Picture());
    horizontalBar_ = new QScrollBar(Qt::Horizontal, this);
    verticalBar_ = new QScrollBar(Qt::Vertical, this);
    // Both bars start empty and disabled until CopyScrollRanges gives them the view's ranges
    // during the first repaint.
    for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
        bar->setSingleStep(EditorView::kSmallChange);
        bar->setPageStep(EditorView::kLargeChange);
        bar->setRange(0, 0);
        bar->setEnabled(false);
        // A scroll bar never keeps the keyboard: keys go to the editor.
        bar->setFocusPolicy(Qt::NoFocus);
        // Every value change reaches ScrollBarChanged, including those caused by setRange and
        // setValue; busy_ is what makes it ignore the latter.
        connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollBarChanged(); });
    }
    horizontalBar_->setFixedHeight(kScrollBarSize);
    verticalBar_->setFixedWidth(kScrollBarSize);
    // Fills the cell where the two bars meet, so that the grid's last column and row keep the
    // bars' thickness.
    auto* barCorner = new QWidget(this);
    barCorner->setFixedSize(kScrollBarSize, kScrollBarSize);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    positionPanel_ = new QLabel(status);
    positionPanel_->setFixedWidth(150);
    statusPanel_ = new QLabel(status);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    // The status text takes the rest of the bar, and at least the room of
    // the longest text a drag usually writes.
    statusPanel_->setMinimumWidth(
        statusPanel_->fontMetrics().horizontalAdvance(QStringLiteral("rotating: -180.0 degrees")) + 8);
    status->addWidget(positionPanel_);
    status->addWidget(statusPanel_, 1);

    // Row 0 holds the corner and the horizontal ruler, row 1 the vertical ruler and the surface,
    // column 2 the vertical bar across rows 0 and 1, row 2 the horizontal bar, and row 3 the
    // status bar; only row 1 and column 1 stretch, so the rulers keep their thickness.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(horizontalRuler_, 0, 1);
    grid->addWidget(verticalRuler_, 1, 0);
    grid->addWidget(surface_, 1, 1);
    grid->addWidget(verticalBar_, 0, 2, 2, 1);
    grid->addWidget(horizontalBar_, 2, 0, 1, 2);
    grid->addWidget(barCorner, 2, 2);
    grid->addWidget(status, 3, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // Drops on the surface are accepted here, but DropContours takes only data carrying the
    // contour type.
    surface_->setAcceptDrops(true);
    // Copy and cut publish through this member pointer, which is set here to the clipboard writer.
    publishContours = &GlyphEditWindow::PutContoursOnClipboard;
    // Key preview: the window sees the keys of its children first (not
    // those of its pop-up menus, made afterwards).
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    // PreparePopupMenu enables these actions by position, so each menu's actions must keep the
    // order of its item table.
    pointsMenu_ = MakePopupMenu(kPointsMenuItems);
    contoursMenu_ = MakePopupMenu(kContoursMenuItems);

    // Each outline change repaints the glyph, which also rewrites the glyph's box when the bounds
    // moved.
    editor_.onOutlineChanged = [this] {
        RepaintGlyph();
        // The font window's cell of the glyph (under its number of the
        // moment) shows the edit too.
        Q_EMIT OutlineEdited(Glyph());
    };
    // Debug text from the history is shown over whichever window is active, not necessarily this
    // one.
    editor_.History().onDebugMessage = [this](const std::string& text) {
        prompts_.Information(QApplication::activeWindow(), QString::fromStdString(text));
    };
    // Changes to the undo history refresh the menus only while this editor is the active child.
    editor_.History().onChange = [this] {
        if (IsActiveChild()) Q_EMIT MenusChanged();
    };

    // Every new editor starts the guide lines afresh.
    settings_.guides.Clear();
}

GlyphEditWindow::~GlyphEditWindow() = default;

// The view keeps zoom in tenths, shown with two decimals; for example 25 becomes "2.50".
QString GlyphEditWindow::ZoomText() const { return QString::number(view_.Zoom() * 0.1, 'f', 2); }

// Gives the main window's menus this editor's mode, selection sizes, point display and zoom text.
void GlyphEditWindow::FillMenuSnapshot(MenuSnapshot& s) const {
    s.contourMode = contourMode_;
    s.selectedContours = static_cast<int>(editor_.SelectedContours().size());
    s.selectedPoints = static_cast<int>(editor_.SelectedPoints().size());
    s.showAllPoints = showAllPoints_;
    s.zoomText = ZoomText().toStdString();
}

// Cut and copy are offered only in contour mode with at least one contour selected; a point
// selection never enables them.
void GlyphEditWindow::UpdateCutCopyItems() {
    Q_EMIT SelectionChanged(contourMode_ && !editor_.SelectedContours().empty());
}

// ---- view ------------------------------------------------------------------------

void GlyphEditWindow::SetMouseState(uint8_t state) {
    // Setting the same state again does nothing; otherwise the cursor follows the state, and
    // ZoomChanged is emitted for every state except the two zoom states.
    if (state == mouse_.State()) return;
    mouse_.SetState(state);
    surface_->ShowCursor(mouse_.Cursor());
    if (state != EditorMouse::kZoomArmed && state != EditorMouse::kZoomBand) Q_EMIT ZoomChanged();
}

// The view gets the current surface size before zooming; busy_ makes ScrollBarChanged ignore bar
// changes meanwhile. A zoom the view rejects leaves the mouse state and the picture as they were.
void GlyphEditWindow::SetZoom(double value) {
    if (glyphGone_) return;
    view_.SetSize(surface_->width(), surface_->height());
    busy_ = true;
    const bool changed = view_.SetZoom(value);
    busy_ = false;
    if (!changed) return;
    SetMouseState(0);
    RepaintGlyph();
}

// The glyph's stored header box is centred only for a simple glyph; otherwise the view centres a
// default FontBox.
void GlyphEditWindow::CenterGlyph() {
    if (glyphGone_) return;
    SetMouseState(0);
    FontBox box;
    if (const GlyfTable* list = editor_.GetFont().Glyf(); list && list->GetGlyphKind(Glyph()) == GlyphKind::Simple) {
        GlyphHeader header;
        list->GetGlyphHeader(Glyph(), header);
        box = FontBox{header.xMin, header.yMin, header.xMax, header.yMax};
    }
    view_.SetSize(surface_->width(), surface_->height());
    view_.CenterGlyph(box);
    RepaintGlyph();
}

// Switching modes clears both selections, so no selection is carried from one mode into the other.
void GlyphEditWindow::SetContourMode(bool value) {
    if (value == contourMode_) return;
    contourMode_ = value;
    mouse_.SetContourMode(value);
    editor_.ClearContourSelection();
    editor_.ClearPointSelection();
    RepaintGlyph();
}

void GlyphEditWindow::SetShowAllPoints(bool value) {
    if (value == showAllPoints_) return;
    showAllPoints_ = value;
    mouse_.SetShowAllPoints(value);
    RepaintGlyph();
}

// setRange and setValue emit valueChanged; without busy_, ScrollBarChanged would feed those values
// back into the view and repaint again from inside RepaintGlyph.
void GlyphEditWindow::CopyScrollRanges() {
    busy_ = true;
    const ScrollRange h = view_.HorizontalRange();
    const ScrollRange v = view_.VerticalRange();
    horizontalBar_->setRange(h.min, h.max);
    verticalBar_->setRange(v.min, v.max);
    horizontalBar_->setValue(view_.HPos());
    verticalBar_->setValue(view_.VPos());
    horizontalBar_->setEnabled(h.Enabled());
    verticalBar_->setEnabled(v.Enabled());
    busy_ = false;
}

// A user scroll moves the view and repaints; the repaint's own bar updates are then ignored
// through busy_.
void GlyphEditWindow::ScrollBarChanged() {
    if (busy_) return;
    view_.SetScrollPositions(horizontalBar_->value(), verticalBar_->value());
    RepaintGlyph();
}

// The first resize while visible fits and centres the glyph; later resizes repaint only when a
// picture's size differs from its widget's.
void GlyphEditWindow::SurfaceResized() {
    if (!centred_ && isVisible()) {
        // The first layout: the glyph opens fitted and centred.
        centred_ = true;
        CenterGlyph();
        return;
    }
    // Once per layout: only when a picture no longer has its widget's size.
    if (centred_ && (surface_->Picture().size() != surface_->size() ||
                     horizontalRuler_->Picture().size() != horizontalRuler_->size() ||
                     verticalRuler_->Picture().size() != verticalRuler_->size()))
        RepaintGlyph();
}

// Draws nothing when the editor is finished or the glyph is not simple. The order matters: the
// view takes the surface size and clamps its scroll ranges before the bars copy them, and the
// pictures are sized before the painter draws.
void GlyphEditWindow::RepaintGlyph() {
    if (glyphGone_) return;
    const Font& font = editor_.GetFont();
    if (!font.Glyf() || font.Glyf()->GetGlyphKind(Glyph()) != GlyphKind::Simple) return;
    const int w = surface_->width();
    const int h = surface_->height();
    view_.SetSize(w, h);
    view_.ApplyScrollRanges();
    CopyScrollRanges();

    // Makes a new image only when the size or format differs, and never smaller than 1×1, so that
    // a widget of zero width or height still has a valid picture.
    auto fresh = [](QImage& image, QSize size) {
        if (image.size() != size || image.format() != QImage::Format_RGB32)
            image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    };
    fresh(surface_->Picture(), QSize(w, h));
    fresh(horizontalRuler_->Picture(), horizontalRuler_->size());
    fresh(verticalRuler_->Picture(), verticalRuler_->size());
    QtEditorSurface& surface = *surfaceCanvas_;
    QtEditorSurface& top = *horizontalCanvas_;
    QtEditorSurface& left = *verticalCanvas_;

    EditorPaintState state;
    state.contourMode = contourMode_;
    state.showAllPoints = showAllPoints_;
    state.handleMode = mouse_.HandleMode();
    state.gridSetting = settings_.gridSetting;
    state.guides = &settings_.guides;
    state.selectedContours = &editor_.SelectedContours();
    state.selectedPoints = &editor_.SelectedPoints();
    state.colors = RulerColours();
    // The painter draws the surface and both rulers, and returns the outline's bounds, which feed
    // the header check below.
    const Rect bounds = painter_.Repaint(font, Glyph(), view_, state, surface, &top, &left);

    // The box follows the outline; written only when it changed, so that a
    // glyph merely looked at stays as it was loaded.
    GlyphHeader header;
    font.Glyf()->GetGlyphHeader(Glyph(), header);
    // The rectangle's top maps to yMin and its bottom to yMax.
    if (header.xMin != bounds.left || header.yMin != bounds.top || header.xMax != bounds.right ||
        header.yMax != bounds.bottom) {
        header.xMin = bounds.left;
        header.yMin = bounds.top;
        header.xMax = bounds.right;
        header.yMax = bounds.bottom;
        editor_.GetFont().SetGlyphHeader(Glyph(), header);
    }

    surface_->update();
    horizontalRuler_->update();
    verticalRuler_->update();
    // The menus are refreshed after a repaint only while this editor is the active child.
    if (IsActiveChild()) Q_EMIT MenusChanged();
}

const QImage& GlyphEditWindow::SurfaceImage() const { return surface_->Picture(); }
const QImage& GlyphEditWindow::HorizontalRulerImage() const { return horizontalRuler_->Picture(); }
const QImage& GlyphEditWindow::VerticalRulerImage() const { return verticalRuler_->Picture(); }
QString GlyphEditWindow::PositionText() const { return positionPanel_->text(); }
QString GlyphEditWindow::StatusText() const { return statusPanel_->text(); }

// Ruler faces take the button colour and ruler markers the disabled text colour, both in
// ColorRef's packing.
RulerColors GlyphEditWindow::RulerColours() const {
    RulerColors colors;
    colors.face = ColorRef(palette().color(QPalette::Button));
    colors.marker = ColorRef(palette().color(QPalette::Disabled, QPalette::Text));
    return colors;
}

// ---- commands --------------------------------------------------------------------

void GlyphEditWindow::ShowRefusal(const std::string& text) { prompts_.Information(this, QString::fromStdString(text)); }

// A refusal is shown and counts as false; a success counts as the value it carries, so a success
// carrying false is also false.
bool GlyphEditWindow::Done(const Result<bool>& outcome) {
    if (!outcome) ShowRefusal(outcome.error());
    return outcome && *outcome;
}

// Undo, redo and repeat are called through the member pointer; MenusChanged is emitted even after
// a refusal.
void GlyphEditWindow::PlayBack(Result<bool> (OutlineEditor::*play)()) {
    if (glyphGone_) return;
    Done((editor_.*play)());
    Q_EMIT MenusChanged();
}

void GlyphEditWindow::UndoCommand() { PlayBack(&OutlineEditor::Undo); }
void GlyphEditWindow::RedoCommand() { PlayBack(&OutlineEditor::Redo); }
void GlyphEditWindow::RepeatCommand() { PlayBack(&OutlineEditor::Repeat); }

// Deleting needs contour mode and a contour selection, as cut and copy do.
void GlyphEditWindow::DeleteCommand() {
    if (glyphGone_ || !contourMode_ || editor_.SelectedContours().empty()) return;
    Done(editor_.DeleteContoursCommand());
    UpdateCutCopyItems();
    Q_EMIT MenusChanged();
}

// The common tail of every command: the cut and copy state first, then the menus.
void GlyphEditWindow::AfterCommand() {
    UpdateCutCopyItems();
    Q_EMIT MenusChanged();
}

// Reports success only if the clipboard, read back, holds exactly this block under the contour
// type.
bool GlyphEditWindow::PutContoursOnClipboard(const std::vector<uint8_t>& block) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* mime = new QMimeData;
    mime->setData(ContoursType(), Bytes(block));
    PutOnProgramClipboard(mime);
    // Another program may hold the clipboard: only what arrived counts.
    const QMimeData* now = clipboard->mimeData();
    return now && now->hasFormat(ContoursType()) && now->data(ContoursType()) == Bytes(block);
}

// A block that cannot be written is shown as a refusal and ends the command early; a failed
// publish is reported, but AfterCommand still runs.
void GlyphEditWindow::CopyCommand() {
    if (glyphGone_ || !contourMode_ || editor_.SelectedContours().empty()) return;
    const Result<std::vector<uint8_t>> block = editor_.WriteContoursBlock();
    if (!block) {
        ShowRefusal(block.error());
        return;
    }
    if (!publishContours(*block)) ShowRefusal("The contours could not be put on the clipboard.");
    AfterCommand();
}

// The editor calls the lambda to publish the block during the cut, and published records that
// call's result. published starts true, so a cut the editor refuses before publishing does not
// report a clipboard failure.
void GlyphEditWindow::CutCommand() {
    if (glyphGone_ || !contourMode_ || editor_.SelectedContours().empty()) return;
    mouse_.SetHandleMode(kStretchHandles);
    bool published = true;
    Done(editor_.CutSelectedContours(
        [&](const std::vector<uint8_t>& block) { return published = publishContours(block); }));
    if (!published) ShowRefusal("The contours could not be put on the clipboard; nothing was cut.");
    AfterCommand();
}

// A clipboard without contour data is ignored silently, and the glyph is repainted only when the
// paste succeeds with true.
void GlyphEditWindow::PasteCommand() {
    if (glyphGone_) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ContoursType())) return;
    // A copy: the clipboard may change while the block is read.
    const QByteArray block = mime->data(ContoursType());
    mouse_.SetHandleMode(kStretchHandles);
    if (Done(editor_.PasteContours(Bytes(block)))) RepaintGlyph();
    AfterCommand();
}

// Accepts only non-null data carrying the contour type.
bool GlyphEditWindow::CanDrop(const QMimeData* data) { return data && data->hasFormat(ContoursType()); }

// The drop is pasted under the "Drag Sample" label; on success this window takes the focus, and
// its MDI frame becomes the active subwindow.
bool GlyphEditWindow::DropContours(const QMimeData* mime) {
    if (glyphGone_ || !CanDrop(mime)) return false;
    const QByteArray block = mime->data(ContoursType());
    if (!Done(editor_.PasteContours(Bytes(block), "Drag Sample"))) return false;
    mouse_.SetHandleMode(kStretchHandles);
    RepaintGlyph();
    setFocus();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    AfterCommand();
    return true;
}

// Every action except None ends in AfterCommand; only NewContour repaints and switches to stretch
// handles here.
void GlyphEditWindow::RunAction(EditorAction action) {
    if (glyphGone_) return;
    switch (action) {
        case EditorAction::DeleteContours:
            Done(editor_.DeleteContoursCommand());
            break;
        case EditorAction::ChangeDirection:
            Done(editor_.ReverseSelectedContours());
            break;
        case EditorAction::AddPoints:
            Done(editor_.InsertPointsAfterSelected());
            break;
        case EditorAction::DeletePoints:
            Done(editor_.DeleteSelectedPoints());
            break;
        case EditorAction::OnCurve:
            Done(editor_.SetSelectedPointsOnCurve(true));
            break;
        case EditorAction::OffCurve:
            Done(editor_.SetSelectedPointsOnCurve(false));
            break;
        case EditorAction::NewContour:
            if (Done(editor_.NewContour())) {
                mouse_.SetHandleMode(kStretchHandles);
                RepaintGlyph();
            }
            break;
        case EditorAction::None:
            return;
    }
    AfterCommand();
}

// Returns true for every key that maps to a command, even when that command is disabled and not
// run; false leaves the key to others.
bool GlyphEditWindow::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    const KeyModifiers held{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                            modifiers.testFlag(Qt::AltModifier)};
    const EditorAction action = CommandForKey(KeyOf(key), held, contourMode_);
    if (action == EditorAction::None) return false;
    // With nothing selected for it the key does nothing, as its disabled
    // menu item would.
    if (PopupItemEnabled(action, contourMode_, int(editor_.SelectedContours().size()),
                         int(editor_.SelectedPoints().size())))
        RunAction(action);
    return true;
}

// The base filter's answer is returned, so this window never swallows the key.
bool GlyphEditWindow::eventFilter(QObject* watched, QEvent* event) {
    // A key goes first to the focus widget and then up its parents; it is
    // taken once, where it arrives first, and still passed on.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        HandleKey(key->key(), key->modifiers());
    }
    return ChildWindow::eventFilter(watched, event);
}

// Keys that arrive here while a child holds the focus have already been handled by the event
// filter, so only the window's own focus runs them.
void GlyphEditWindow::keyPressEvent(QKeyEvent* event) {
    // Keys the window gets itself (no child had the focus).
    if (QApplication::focusWidget() == this) HandleKey(event->key(), event->modifiers());
    ChildWindow::keyPressEvent(event);
}

// Items whose command is None are disabled and carry the not-available hint; each action captures
// its command by value and runs it through RunAction.
QMenu* GlyphEditWindow::MakePopupMenu(std::span<const PopupMenuItem> items) {
    auto* menu = new QMenu(this);
    for (const PopupMenuItem& item : items) {
        QAction* a = menu->addAction(QString::fromUtf8(item.caption.data(), qsizetype(item.caption.size())));
        a->setObjectName(QString::fromUtf8(item.name.data(), qsizetype(item.name.size())));
        if (item.command == EditorAction::None) {
            const QString hint = QString::fromUtf8(kNotAvailableHint.data(), qsizetype(kNotAvailableHint.size()));
            a->setStatusTip(hint);
            a->setToolTip(hint);
            a->setEnabled(false);
        }
        const EditorAction command = item.command;
        connect(a, &QAction::triggered, this, [this, command] { RunAction(command); });
    }
    return menu;
}

QMenu* GlyphEditWindow::PopupMenu(PopupMenuKind kind) const {
    return kind == PopupMenuKind::Points ? pointsMenu_ : contoursMenu_;
}

// Pairs the items with the actions by position, stopping at the shorter of the two lists.
void GlyphEditWindow::PreparePopupMenu(PopupMenuKind kind) {
    const auto items = kind == PopupMenuKind::Points ? std::span<const PopupMenuItem>(kPointsMenuItems)
                                                     : std::span<const PopupMenuItem>(kContoursMenuItems);
    const QList<QAction*> actions = PopupMenu(kind)->actions();
    for (size_t i = 0; i < items.size() && i < size_t(actions.size()); ++i)
        actions[qsizetype(i)]->setEnabled(PopupItemEnabled(items[i].command, contourMode_,
                                                           int(editor_.SelectedContours().size()),
                                                           int(editor_.SelectedPoints().size())));
}

// The menu is enabled afresh before it pops up, so its items match the current mode and
// selections.
void GlyphEditWindow::ShowPopupMenu(PopupMenuKind kind, QPoint globalPos) {
    if (glyphGone_) return;
    PreparePopupMenu(kind);
    PopupMenu(kind)->popup(globalPos);
}

// ZoomIn with a non-zero value arms the mouse state instead of zooming; with zero it doubles the
// zoom (40 becomes 80), and ZoomOut halves it. Commands tied to a mode run only in that mode, and
// every command ends by refreshing cut and copy.
void GlyphEditWindow::EditorCommand(MenuCommand command, double value) {
    if (glyphGone_) return;
    switch (command) {
        case MenuCommand::ZoomIn:
            if (value != 0)
                SetMouseState(1);
            else
                SetZoom(view_.Zoom() * 2);
            break;
        case MenuCommand::ZoomOut:
            SetZoom(view_.Zoom() * 0.5);
            break;
        case MenuCommand::ZoomFactor:
            SetZoom(value);
            break;
        case MenuCommand::CenterGlyph:
            CenterGlyph();
            break;
        case MenuCommand::ContourMode:
        case MenuCommand::PointMode:
            SetContourMode(command == MenuCommand::ContourMode);
            break;
        case MenuCommand::ShowAllPoints:
        case MenuCommand::ShowOnCurvePoints:
            SetShowAllPoints(command == MenuCommand::ShowAllPoints);
            break;
        case MenuCommand::NewContour:
            if (contourMode_) RunAction(EditorAction::NewContour);
            break;
        case MenuCommand::ChangeDirection:
            if (contourMode_) RunAction(EditorAction::ChangeDirection);
            break;
        case MenuCommand::AddPoints:
            if (!contourMode_) RunAction(EditorAction::AddPoints);
            break;
        case MenuCommand::DeletePoints:
            if (!contourMode_) RunAction(EditorAction::DeletePoints);
            break;
        case MenuCommand::PointsOnCurve:
            if (!contourMode_) RunAction(EditorAction::OnCurve);
            break;
        case MenuCommand::PointsOffCurve:
            if (!contourMode_) RunAction(EditorAction::OffCurve);
            break;
        default:
            break;
    }
    UpdateCutCopyItems();
}

// ---- the glyph's fate --------------------------------------------------------------

void GlyphEditWindow::CloseLater() {
    glyphGone_ = true;
    QTimer::singleShot(0, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

// The editor follows its glyph to its new number, and closes when the glyph no longer has one.
void GlyphEditWindow::GlyphNumbersMoved(const Font::GlyphNumbersMoved& moved) {
    if (glyphGone_) return;
    if (const std::optional<GlyphNumber> followed = moved.Follow(Glyph()))
        editor_.SetGlyph(*followed);
    else
        CloseLater();
}

// Keeps only the selected indices not above the new counts; for example, with 3 contours a
// selection of {1, 4} becomes {1}.
void GlyphEditWindow::OutlineEditedElsewhere() {
    const GlyfTable* list = editor_.GetFont().Glyf();
    if (glyphGone_ || !list || list->GetGlyphKind(Glyph()) != GlyphKind::Simple) return;
    const auto kept = [](std::vector<uint16_t> selected, int32_t count) {
        std::erase_if(selected, [count](uint16_t n) { return n > count; });
        return selected;
    };
    editor_.SetContourSelection(kept(editor_.SelectedContours(), editor_.ContourCount()));
    editor_.SetPointSelection(kept(editor_.SelectedPoints(), editor_.PointCount()));
    RepaintGlyph();
}

// Only a replacement of this editor's own glyph closes the editor.
void GlyphEditWindow::GlyphReplaced(GlyphNumber glyph) {
    if (!glyphGone_ && glyph == Glyph()) CloseLater();
}

// True when closing now would leave a simple glyph with no contours, which FinishEditing then
// turns into an empty glyph.
bool GlyphEditWindow::ChangesFontWhenClosed() const {
    if (glyphGone_) return false;
    const GlyfTable* list = editor_.GetFont().Glyf();
    return list && list->GetGlyphKind(Glyph()) == GlyphKind::Simple && editor_.ContourCount() == 0;
}

// The order matters: emptied and glyph are read before glyphGone_ is set, because
// ChangesFontWhenClosed answers false once the editor is finished.
void GlyphEditWindow::FinishEditing() {
    Font& font = editor_.GetFont();
    // The editor's steps go with it: the font keeps the note that they
    // changed it.
    if (!editor_.History().AtCleanState()) font.MarkChanged();
    // A glyph left without contours becomes an empty glyph, a change of the
    // font like any other.
    const bool emptied = ChangesFontWhenClosed();
    const GlyphNumber glyph = Glyph();
    if (emptied) {
        font.EmptyGlyph(glyph);
        // A glyph given a kind is selected in the grid.
        if (FontWindow* grid = OpenedFrom()) grid->Selection().Set(glyph, true);
    }
    // The editor edits nothing more.
    glyphGone_ = true;
    // The font window's cell shows the empty glyph.
    if (emptied) Q_EMIT OutlineEdited(glyph);
    // Drops both selections once the editor is finished.
    editor_.ClearContourSelection();
    editor_.ClearPointSelection();
}

// Closing is never refused; the font is finished first, then the menus are told.
void GlyphEditWindow::closeEvent(QCloseEvent* event) {
    FinishEditing();
    event->accept();
    // The font window's caption tells the change.
    Q_EMIT MenusChanged();
}

// Gaining the focus resets the mouse state and refreshes the cut and copy items and the zoom
// display.
void GlyphEditWindow::focusInEvent(QFocusEvent* event) {
    ChildWindow::focusInEvent(event);
    mouse_.ResetState();
    UpdateCutCopyItems();
    Q_EMIT ZoomChanged();
}

}  // namespace zel
