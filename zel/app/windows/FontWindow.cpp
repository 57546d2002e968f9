/*
 * Shows a font's glyphs as a scrollable grid of cells and runs the glyph commands for it. The
 * window owns the Font, a selection and the index of the hovered cell. Signals from the grid
 * widget for moves, clicks, double-clicks, the menu, the wheel and resizes go through hit tests
 * that use the scroll bar's value, then lead to selection toggles, editors or dialogs. Most
 * changes end in RedrawGlyphGrid, which also keeps the scroll range in step with the glyph count.
 * Clipboard blocks carry a source tag so a paste can tell whether it came from this same font.
 * Save, close and caption logic combines the font's own changed flag with the undo state of the
 * editors opened from this window.
 */
#include "FontWindow.h"

#include "zel/app/windows/core/FontChanges.h"
#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/core/GlyphNaming.h"
#include "zel/app/printing/core/PrintLayout.h"
#include "zel/app/glyphs/CompositeGlyphEditor.h"
#include "zel/app/glyphs/EmptyGlyphDialog.h"
#include "zel/app/printing/GlyphPrintJob.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/tables/GlyphPropertiesDialog.h"
#include "zel/model/MacGlyphNames.h"
#include "zel/model/TrueTypeValues.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace zel {

namespace {

// Whether a composite shows glyph through its components, at any depth.
bool ShowsGlyph(const GlyfTable& list, GlyphNumber composite, GlyphNumber glyph) {
    // The walk is depth-first with an explicit stack, and each entry carries its depth. Once more
    // than 4096 components have been looked at, the answer is true, so a cell with a very large
    // tree is redrawn rather than searched to the end.
    constexpr int kMaxVisits = 4096;
    std::vector<std::pair<GlyphNumber, int>> pending{{composite, 0}};
    int visits = 0;
    while (!pending.empty()) {
        const auto [g, depth] = pending.back();
        pending.pop_back();
        const std::vector<GlyphComponent>* components = list.GetComponents(g);
        // Glyphs with no component list are skipped. So are glyphs at the depth limit: their
        // components are not followed any further.
        if (!components || depth >= GlyfTable::kMaxComponentDepth) continue;
        for (const GlyphComponent& c : *components) {
            if (++visits > kMaxVisits) return true;  // a tree this large is drawn again anyway
            // Components store glyph ids, so the target is turned into an id before the compare.
            if (c.glyphIndex == glyph.ToId()) return true;
            // A component id at or past the glyph count is not followed.
            if (c.glyphIndex.Value() < list.GetCount()) pending.emplace_back(c.glyphIndex.ToNumber(), depth + 1);
        }
    }
    return false;
}

}  // namespace
// The grid picture and a 16-pixel scroll bar share one horizontal layout with no margins. The
// scroll bar starts disabled with an empty range until a font is set and the range is computed.
FontWindow::FontWindow(UserPrompts& prompts) : prompts_(prompts) {
    gridPicture_ = new GlyphGridWidget(this, *this);
    glyphScrollBar_ = new LazyScrollBar(this);
    glyphScrollBar_->setFixedWidth(16);
    glyphScrollBar_->setFocusPolicy(Qt::NoFocus);  // the scroll bar never keeps the focus
    glyphScrollBar_->setRange(0, 0);
    glyphScrollBar_->setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gridPicture_, 1);
    layout->addWidget(glyphScrollBar_);
    // Every change of the scroll value redraws the grid through ScrollGlyphGrid.
    connect(glyphScrollBar_, &QScrollBar::valueChanged, this, [this] { ScrollGlyphGrid(); });
    connect(gridPicture_, &GlyphGridWidget::MouseMoved, this, [this](QPoint p) { OnGridMouseMove(p.x(), p.y()); });
    connect(gridPicture_, &GlyphGridWidget::Clicked, this, [this](QPoint p) { OnGridClick(p.x(), p.y()); });
    connect(gridPicture_, &GlyphGridWidget::DoubleClicked, this, [this](QPoint p) { OnGridDoubleClick(p.x(), p.y()); });
    // The hovered cell is first set from the menu's own point, so Edit and Properties act on the
    // cell under the pointer. The item states are then updated before the menu runs.
    connect(gridPicture_, &GlyphGridWidget::MenuAsked, this, [this](QPoint p, QPoint globalPos) {
        OnGridMouseMove(p.x(), p.y());
        OnGlyphMenuPopup();
        glyphMenu_->exec(globalPos);
    });
    connect(gridPicture_, &GlyphGridWidget::WheelTurned, this, [this](int rows) {
        // The value goes down by the number of rows, so a positive turn scrolls toward the first
        // row. A disabled bar, meaning no font or nothing to scroll, ignores the wheel.
        if (glyphScrollBar_->isEnabled()) glyphScrollBar_->SetValueLater(glyphScrollBar_->value() - rows);
    });
    connect(gridPicture_, &GlyphGridWidget::Resized, this, [this] {
        // FormResize: the range, then the grid.
        UpdateGlyphScrollRange();
        // The range comes first because the redraw reads the scroll value, and the range update
        // may clamp that value.
        RedrawGlyphGrid();
    });
    connect(gridPicture_, &GlyphGridWidget::MouseLeft, this, [this] { Q_EMIT HintChanged(QString()); });

    glyphMenu_ = new QMenu(this);
    editGlyphAction_ = glyphMenu_->addAction(QStringLiteral("&Edit"));
    editGlyphAction_->setObjectName(QStringLiteral("CellEditItem"));
    glyphMenu_->addSeparator();
    cutAction_ = glyphMenu_->addAction(QStringLiteral("Cu&t"));
    cutAction_->setObjectName(QStringLiteral("CellCutItem"));
    cutAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    copyAction_ = glyphMenu_->addAction(QStringLiteral("&Copy"));
    copyAction_->setObjectName(QStringLiteral("CellCopyItem"));
    copyAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    pasteAction_ = glyphMenu_->addAction(QStringLiteral("&Paste"));
    pasteAction_->setObjectName(QStringLiteral("CellPasteItem"));
    pasteAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    glyphMenu_->addSeparator();
    propertiesAction_ = glyphMenu_->addAction(QStringLiteral("&Properties"));
    propertiesAction_->setObjectName(QStringLiteral("CellPropertiesItem"));
    for (QAction* a : {cutAction_, copyAction_, pasteAction_})
        a->setShortcutContext(Qt::WidgetShortcut);  // shown only; the main menu owns the keys
    // Edit finds the hovered cell's place in the current grid and replays a double-click one pixel
    // inside it, so the editor opens through the same path as a real double-click.
    connect(editGlyphAction_, &QAction::triggered, this, [this] {
        if (HasFont() && hoveredGlyph_ >= 0 && hoveredGlyph_ < font_->GlyphCount()) {
            const CellPlace p =
                GridCellPlace(hoveredGlyph_ + 1, GridColumns(gridPicture_->width()), glyphScrollBar_->value());
            OnGridDoubleClick(p.x + 1, p.y + 1);
        }
    });
    // The cell menu's clipboard items act on this window; the menus follow.
    const std::pair<QAction*, void (FontWindow::*)()> clipboardItems[] = {{cutAction_, &FontWindow::CutCommand},
                                                                          {copyAction_, &FontWindow::CopyCommand},
                                                                          {pasteAction_, &FontWindow::PasteCommand}};
    // After each cell-menu clipboard command, MenusNeedUpdate is called so the menus match the new
    // selection and clipboard state.
    for (const auto& item : clipboardItems)
        connect(item.first, &QAction::triggered, this, [this, command = item.second] {
            (this->*command)();
            MenusNeedUpdate();
        });
    connect(propertiesAction_, &QAction::triggered, this, [this] { OnGlyphProperties(); });

    setFocusPolicy(Qt::StrongFocus);
}

FontWindow::~FontWindow() = default;

void FontWindow::ShowFontText(const std::string& text) { ShowModelMessage(prompts_, text); }

// Unwraps a Result. On success it returns the value; on failure it shows the error text and
// returns nullopt, which callers treat as a refusal.
template <class T>
std::optional<T> FontWindow::ShowIfRefused(Result<T> outcome) {
    if (outcome) return std::move(outcome).value();
    ShowFontText(outcome.error());
    return std::nullopt;
}

void FontWindow::SetFont(std::unique_ptr<Font> font, const QString& fileName) {
    font_ = std::move(font);
    selection_.Clear();
    // The counter is shared by all windows, so each font set gets a new serial, even one reloaded
    // from the same file. GlyphSource uses it to tell copies from different fonts apart.
    static uint64_t lastFontSerial = 0;
    fontSerial_ = ++lastFontSerial;
    fileName_ = fileName;
    // A newly set file may hold parts this program does not keep, so the warning and the one-time
    // question apply again. Setting lastGlyphCount_ to -1 below forces a range update on the next
    // redraw.
    fileHasDroppedParts_ = true;
    droppingAgreed_ = false;
    if (font_) {
        // The handlers capture this window. They are set on the font only while a font exists.
        font_->SetGlyphNumbersMovedHandler(
            [this](const Font::GlyphNumbersMoved& moved) { Q_EMIT FontGlyphNumbersMoved(moved); });
        font_->SetGlyphReplacedHandler([this](GlyphNumber glyph) { Q_EMIT FontGlyphReplaced(glyph); });
        font_->SetUndoDebugMessages([this](const std::string& text) { ShowFontText(text); });
    }
    lastGlyphCount_ = -1;
}

bool FontWindow::FontChanged() const {
    if (!HasFont()) return false;
    if (font_->Changed()) return true;
    const std::vector<ChildWindow*> editors = Editors();
    // Any editor opened from this window whose undo history has left its clean state also counts
    // as an unsaved change.
    return std::any_of(editors.begin(), editors.end(), [](const ChildWindow* editor) {
        const UndoHistory* history = editor->UndoRedoHistory();
        return history && !history->AtCleanState();
    });
}

std::vector<ChildWindow*> FontWindow::Editors() const {
    std::vector<ChildWindow*> editors;
    // Editors are found only through the MDI area of this window's frame. Outside an MDI subwindow
    // the list is empty.
    const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea())
        for (ChildWindow* child : ShownChildWindows(*frame->mdiArea()))
            if (child->OpenedFrom() == this) editors.push_back(child);
    return editors;
}

void FontWindow::UpdateCaption() {
    // A trailing asterisk marks unsaved changes. Titles are set only when they differ, on this
    // widget and on its frame.
    const QString caption = FontChanged() ? fileName_ + QStringLiteral("*") : fileName_;
    if (windowTitle() != caption) setWindowTitle(caption);
    if (QWidget* frame = parentWidget(); frame && frame->windowTitle() != caption) frame->setWindowTitle(caption);
}

bool FontWindow::SaveFont(const QString& path) {
    if (!HasFont()) return false;
    const Result<void> saved = font_->SaveToFile(QFile::encodeName(path).toStdString());
    // Table messages are shown whether or not the save worked.
    for (const std::string& text : font_->TakeTableMessages()) ShowFontText(text);
    if (!saved) {
        ShowModelFailure(prompts_, saved.error());
        return false;
    }
    font_->MarkUnchanged();
    // The file now holds only what this program keeps: a later save drops
    // nothing from it.
    fileHasDroppedParts_ = false;
    // Marking each editor's history as saved makes FontChanged false until the next edit.
    for (ChildWindow* editor : Editors()) editor->MarkHistorySaved();
    UpdateCaption();
    return true;
}

bool FontWindow::AgreeToDropping(const QString& path) {
    // Asked once for the font, whichever command saves it.
    if (droppingAgreed_ || DroppedPartsText().isEmpty()) return true;
    if (prompts_.Confirm(window(), QStringLiteral("Save %1?").arg(path) + DroppedPartsText(), false) !=
        UserPrompts::Answer::Yes)
        return false;
    droppingAgreed_ = true;
    return true;
}

bool FontWindow::Save() {
    if (!HasFont() || !AgreeToDropping(fileName_)) return false;
    return SaveFont(fileName_);
}

bool FontWindow::SaveAs() {
    if (!HasFont()) return false;
    QWidget* frame = window();
    QString name = prompts_.SaveFontFileName(frame, fileName_);
    if (name.isEmpty()) return false;
    // A name with no extension gets .ttf, so "MyFont" becomes "MyFont.ttf", while "a.otf" stays as
    // it is.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".ttf");
    // Asked here, after the extension is known, so no file is replaced unasked.
    if (QFileInfo::exists(name) &&
        prompts_.Confirm(frame, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name), false) !=
            UserPrompts::Answer::Yes)
        return false;
    if (!AgreeToDropping(name) || !SaveFont(name)) return false;
    // The window takes the new name only after the save has worked.
    fileName_ = name;
    UpdateCaption();
    Q_EMIT FileNameChanged();
    return true;
}

void FontWindow::RunTableDialog(const std::function<void()>& dialog) {
    if (!HasFont()) return;
    // The font's table state is compared as a string before and after the dialog. Any difference
    // marks the font changed, since the dialog itself does not.
    const std::string before = TableDialogState(*font_);
    dialog();
    if (HasFont() && TableDialogState(*font_) != before) font_->MarkChanged();
    UpdateCaption();
}

QString FontWindow::SaveQuestion() const {
    return QStringLiteral("Save changes to %1?").arg(fileName_) + DroppedPartsText();
}

QString FontWindow::DroppedPartsText() const {
    QString text;
    // The list is built only while the file may still hold dropped parts, which is until the first
    // successful save. An empty result means nothing to warn about.
    const std::vector<std::string> dropped =
        HasFont() && fileHasDroppedParts_ ? font_->NotKeptParts() : std::vector<std::string>();
    if (!dropped.empty()) {
        text += QStringLiteral("\n\nA save does not keep these parts of the font:");
        for (const std::string& part : dropped) text += QStringLiteral("\n") + QString::fromStdString(part);
    }
    return text;
}

const std::vector<bool>& FontWindow::ComponentGlyphs() const {
    // Cached result indexed by glyph number, with glyph count plus one entries. It is rebuilt only
    // when the glyph table's components revision changes.
    std::vector<bool>& used = componentGlyphs_;
    if (!HasFont() || !font_->Glyf()) {
        used.clear();
        // With no glyph table the cache is emptied and its revision reset, so the next font forces
        // a rebuild.
        componentGlyphsRevision_ = 0;
        return used;
    }
    const GlyfTable& list = *font_->Glyf();
    if (componentGlyphsRevision_ == list.ComponentsRevision()) return used;
    const int32_t count = list.GetCount();
    used.assign(static_cast<size_t>(count) + 1, false);
    for (GlyphNumber g : list.Glyphs())
        if (const std::vector<GlyphComponent>* components = list.GetComponents(g))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex.Value() < count) used[c.glyphIndex.ToNumber().Value()] = true;
    componentGlyphsRevision_ = list.ComponentsRevision();
    return used;
}

GlyphType FontWindow::CellType(GlyphNumber g, const std::vector<bool>& components) const {
    if (!HasFont() || !font_->Glyf()) return GlyphType::Empty;
    // The lambda that checks whether a glyph is used as a component is bounds-checked. A glyph
    // past the cache counts as unused.
    return TypeOfGlyph(font_->Glyf()->GetGlyphKind(g),
                       [&] { return g.Value() < components.size() && components[g.Value()]; });
}

GlyphType FontWindow::GetGlyphType(GlyphNumber glyph) const { return CellType(glyph, ComponentGlyphs()); }

QString FontWindow::GlyphName(GlyphNumber glyph) const {
    const std::optional<PostGlyphName> name =
        HasFont() && font_->Post() ? font_->Post()->GetGlyphName(glyph) : std::nullopt;
    if (!name) return QString();
    // Post names are taken as Latin-1 bytes with an explicit length.
    return QString::fromLatin1(name->name.data(), static_cast<qsizetype>(name->name.size()));
}

QString FontWindow::EditorCaption(GlyphNumber g) const {
    QString caption = fileName_ + QStringLiteral(" Glyph %1").arg(g.ToId().Value());
    if (const QString name = GlyphName(g); !name.isEmpty()) caption += QStringLiteral(" ") + name;
    return caption;
}

QString FontWindow::GlyphHint(int32_t index) const {
    // The index is the zero-based cell index. For -1, when the pointer is over no cell, or past
    // the end, the hint is empty.
    if (!HasFont() || index < 0 || index >= font_->GlyphCount()) return QString();
    const GlyphNumber g = GlyphId(index).ToNumber();
    return QString::fromLatin1(GlyphTypeText(GetGlyphType(g))) + QStringLiteral(": ") + GlyphName(g);
}

QImage FontWindow::DrawCell(GlyphNumber g, double pointSize) const {
    return gridPicture_->DrawCell(g, pointSize, GetGlyphType(g)).image;
}

bool FontWindow::DrawGlyphGrid(QImage& bitmap, double pointSize) {
    if (!HasFont()) return false;
    // The grid is drawn into a caller's bitmap starting at the current scroll row, with rows and
    // columns fitted to the bitmap's size. The result tells whether every cell was drawn.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool allDrawn =
        gridPicture_->DrawGridRows(bitmap, 0, glyphScrollBar_->value(), GridShownRows(bitmap.height()),
                                   GridColumns(bitmap.width()), ComponentGlyphs(), pointSize);
    QApplication::restoreOverrideCursor();
    return allDrawn;
}

void FontWindow::RedrawGlyphGrid() {
    if (HasFont()) {
        // The range follows every change of the glyph count.
        if (font_->GlyphCount() != lastGlyphCount_) UpdateGlyphScrollRange();
        gridPicture_->Redraw(glyphScrollBar_->value());
    }
    UpdateCutCopyItems();
}

// When ScrollTo cannot reuse what is already drawn, it returns false and the whole grid is drawn
// again.
void FontWindow::ScrollGlyphGrid() {
    if (!HasFont()) {
        UpdateCutCopyItems();
        return;
    }
    // A scroll leaves the selection as it was: Cut and Copy stay as they are.
    if (!gridPicture_->ScrollTo(glyphScrollBar_->value())) RedrawGlyphGrid();
}

void FontWindow::RedrawGlyphCells(const std::vector<GlyphNumber>& glyphs) {
    if (HasFont()) gridPicture_->RedrawCells(glyphs);
}

// Besides g itself, every shown cell whose composite tree reaches g is redrawn. For example, with
// cells 10 to 40 shown and composite 25 using g, the redraw list is {g, 25}.
void FontWindow::GlyphEdited(GlyphNumber g) {
    if (!HasFont()) return;
    const auto shownGlyphs = gridPicture_->ShownGlyphs();
    if (!shownGlyphs) return;
    std::vector<GlyphNumber> cells{g};
    if (font_->Glyf()) {
        const auto [first, last] = *shownGlyphs;
        for (int64_t h = first; h <= last; ++h)
            if (const GlyphNumber shown(h); shown != g && ShowsGlyph(*font_->Glyf(), shown, g)) cells.push_back(shown);
    }
    RedrawGlyphCells(cells);
}

void FontWindow::UpdateGlyphScrollRange() {
    if (!HasFont()) return;
    lastGlyphCount_ = font_->GlyphCount();
    // The new range is worked out from the glyph count, the grid's size and the bar's current
    // maximum, value and page step.
    const GridScrollBar r =
        GridScrollRange(lastGlyphCount_, gridPicture_->width(), gridPicture_->height(), glyphScrollBar_->maximum(),
                        glyphScrollBar_->value(), glyphScrollBar_->pageStep());
    // Signals are blocked so that setting the value does not call ScrollGlyphGrid partway through
    // the update. Callers redraw afterward.
    const QSignalBlocker block(glyphScrollBar_);
    glyphScrollBar_->setPageStep(r.pageStep);
    glyphScrollBar_->setMaximum(r.maximum);
    glyphScrollBar_->setValue(r.position);
    glyphScrollBar_->setEnabled(r.enabled);
}

// An index outside the glyphs changes nothing, but the Cut and Copy state is still announced.
void FontWindow::ToggleGlyphSelection(int32_t index) {
    if (HasFont() && font_->Glyf() && index >= 0 && index < font_->GlyphCount()) {
        const GlyphNumber g = GlyphId(index).ToNumber();
        selection_.Toggle(g);
        RedrawGlyphCells({g});
    }
    UpdateCutCopyItems();
}

void FontWindow::UpdateCutCopyItems() {
    // Only the active window speaks for Cut and Copy: a window in the
    // background is also redrawn (when the windows are arranged, say).
    if (HasFont() && font_->Glyf()) Q_EMIT SelectionChanged(!selection_.Empty());
}

void FontWindow::OnGridMouseMove(int x, int y) {
    // Every move, the first one after the pointer came in too, names the glyph under the pointer.
    hoveredGlyph_ =
        HasFont() ? GridHitTest(x, y, gridPicture_->width(), glyphScrollBar_->value(), font_->GlyphCount()) : -1;
    Q_EMIT HintChanged(GlyphHint(hoveredGlyph_));
}

void FontWindow::OnGridClick(int x, int y) {
    if (!HasFont()) return;
    // Focus moves here so that keys such as Delete act on this grid.
    setFocus();
    const int32_t index = GridHitTest(x, y, gridPicture_->width(), glyphScrollBar_->value(), font_->GlyphCount());
    hoveredGlyph_ = index;
    ToggleGlyphSelection(index);
}

void FontWindow::OnGridDoubleClick(int x, int y) {
    // The editor limit also applies to the modal composite editor and to the empty-glyph dialog.
    if (!HasFont() || editorCount_ >= MaxEditors) return;
    const int32_t index = GridHitTest(x, y, gridPicture_->width(), glyphScrollBar_->value(), font_->GlyphCount());
    if (index < 0 || !font_->Glyf()) return;
    const GlyphNumber g = GlyphId(index).ToNumber();
    const GlyfTable& glyphs = *font_->Glyf();
    // The choice of kind and the composite editor record no undo steps: the
    // glyph as it was tells whether they changed the font.
    const std::string before = CompositeGlyphState(*font_, g);
    const auto noteChange = [&] {
        if (CompositeGlyphState(*font_, g) != before) font_->MarkChanged();
        UpdateCaption();
    };
    if (glyphs.GetGlyphKind(g) == GlyphKind::Empty) {
        ToggleGlyphSelection(index);  // takes back the toggle of the double-click's first click
        EmptyGlyphDialog choice(this);
        if (choice.exec() == QDialog::Accepted) {
            font_->SetGlyphKind(g, choice.CompositeChosen() ? GlyphKind::Composite : GlyphKind::Simple);
            selection_.Set(g, true);  // a glyph given a kind is selected
        }
    }
    // This is checked after the empty branch, so a glyph just given the composite kind goes
    // straight into the composite editor.
    if (glyphs.GetGlyphKind(g) == GlyphKind::Composite) {
        {
            // The inner scope destroys the editor before its component count is read.
            CompositeGlyphEditor editor(*font_, g, prompts_, this);
            editor.setWindowTitle(fileName_ + QStringLiteral(" ") + GlyphName(g));
            editor.exec();
        }
        // A composite left without components is an empty glyph again.
        if (glyphs.GetComponentCount(g) == 0) {
            font_->SetGlyphKind(g, GlyphKind::Empty);
            selection_.Set(g, true);
        }
        noteChange();
        RedrawGlyphGrid();
        MenusNeedUpdate();
        return;
    }
    // Simple glyphs open in a glyph editor once this event is done.
    if (glyphs.GetGlyphKind(g) == GlyphKind::Simple && editorFactory_) {
        // A zero timer opens the editor after the double-click event has returned. g is captured
        // by value.
        QTimer::singleShot(0, this, [this, g] { OpenGlyphEditor(g); });
        return;
    }
    // This is reached for a glyph still empty after the dialog, or a simple glyph with no editor
    // factory. A kind chosen in the dialog is still recorded as a change here.
    noteChange();
}

void FontWindow::OpenGlyphEditor(GlyphNumber g) {
    // The checks are repeated because the call may run later, from the timer. The default glyph
    // number and any number above the glyph count are rejected.
    if (!HasFont() || !editorFactory_ || editorCount_ >= MaxEditors || g == GlyphNumber() ||
        g.Value() > font_->GlyphCount())
        return;
    ChildWindow* editor = editorFactory_(*this, g);
    if (editor == nullptr) return;
    ++editorCount_;
    editor->SetOpenedFrom(this);
    // The editor count is decremented when the editor is destroyed, and the grid is redrawn so its
    // cell shows the result.
    connect(editor, &QObject::destroyed, this, [this] {
        --editorCount_;
        RedrawGlyphGrid();
    });
    Q_EMIT GlyphEditorOpened(editor, EditorCaption(g), editor->sizeHint());
}

void FontWindow::OnGlyphMenuPopup() {
    const bool hovered = HasFont() && hoveredGlyph_ >= 0 && hoveredGlyph_ < font_->GlyphCount();
    editGlyphAction_->setEnabled(hovered);
    propertiesAction_->setEnabled(hovered);
    const bool selected = HasFont() && font_->Glyf() && !selection_.Empty();
    copyAction_->setEnabled(selected);
    cutAction_->setEnabled(selected);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // Paste is enabled whenever the clipboard holds the glyph selection format, whichever program
    // or font it came from.
    pasteAction_->setEnabled(mime && mime->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
}

void FontWindow::OnGlyphProperties() {
    // This does nothing unless the hovered index names an existing glyph. The grid is redrawn only
    // when the dialog was accepted.
    if (!HasFont() || hoveredGlyph_ < 0 || hoveredGlyph_ >= font_->GlyphCount()) return;
    bool accepted = false;
    RunTableDialog([&] {
        GlyphPropertiesDialog dialog(*font_, GlyphId(hoveredGlyph_), prompts_, this);
        accepted = dialog.exec() == QDialog::Accepted;
    });
    if (accepted) RedrawGlyphGrid();
}

// Runs Undo, Redo or Repeat on the font through a member pointer, with the selection. A refusal
// and a thrown exception are both shown as errors, and the grid is redrawn in every case.
void FontWindow::PlayBack(Result<bool> (Font::*play)(GlyphSelection&)) {
    if (!HasFont()) return;
    try {
        if (const Result<bool> played = ((*font_).*play)(selection_); !played)
            prompts_.Error(this, QString::fromStdString(played.error()));
    } catch (const std::exception& e) {
        // A fault of the program itself, not a refusal: still told, the
        // window stays usable.
        prompts_.Error(this, QString::fromStdString(e.what()));
    }
    RedrawGlyphGrid();
}

void FontWindow::UndoCommand() { PlayBack(&Font::Undo); }

void FontWindow::RedoCommand() { PlayBack(&Font::Redo); }

void FontWindow::RepeatCommand() { PlayBack(&Font::Repeat); }

void FontWindow::CopyCommand() {
    if (!HasFont()) return;
    const std::vector<uint8_t> block = font_->CopyGlyphsToBuffer(selection_);
    if (!block.empty()) PutOnClipboard(block, GlyphSource());
}

QByteArray FontWindow::GlyphSource() const {
    if (!HasFont()) return {};
    // The tag is the process id, the font serial and the glyph list revision, separated by spaces,
    // for example "4120 3 57". Any difference makes a paste treat the block as coming from another
    // font.
    return QByteArray::number(QCoreApplication::applicationPid()) + ' ' + QByteArray::number(fontSerial_) + ' ' +
           QByteArray::number(font_->GlyphListRevision());
}

void FontWindow::PutOnClipboard(const std::vector<uint8_t>& block, const QByteArray& source) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(GlyphSelectionMimeType),
                  QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    mime->setData(QString::fromLatin1(GlyphSourceMimeType), source);
    PutOnProgramClipboard(mime);
}

void FontWindow::CutCommand() {
    if (!HasFont() || !font_->Glyf() || selection_.Empty()) return;
    // The glyphs go to the clipboard only when the font lets them go: a
    // refused cut leaves the clipboard as it was.
    const std::vector<uint8_t> block = font_->CopyGlyphsToBuffer(selection_);
    // Taken before the glyphs go: the block names them by their numbers
    // before the cut.
    const QByteArray source = GlyphSource();
    // An empty block means nothing could be copied, so nothing is deleted.
    if (block.empty()) return;
    const std::optional<bool> deleted = ShowIfRefused(font_->DeleteSelectedGlyphs(selection_));
    // The clipboard is filled only after the delete has worked.
    if (!deleted || !*deleted) return;
    PutOnClipboard(block, source);
    RedrawGlyphGrid();
}

void FontWindow::PasteCommand() {
    if (!HasFont()) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QString::fromLatin1(GlyphSelectionMimeType))) return;
    const QByteArray block = mime->data(QString::fromLatin1(GlyphSelectionMimeType));
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData());
    const auto length = static_cast<size_t>(block.size());
    // Composites keep their components only within this font, while its
    // glyph numbers are those of the copy.
    const bool thisFont = mime->data(QString::fromLatin1(GlyphSourceMimeType)) == GlyphSource();
    const std::optional<size_t> used = ShowIfRefused(font_->PasteGlyphsFromBuffer(
        bytes, length, selection_, thisFont ? Font::PasteSource::ThisFont : Font::PasteSource::OtherFont));
    RedrawGlyphGrid();
    // The note is shown only when glyphs were pasted from another font.
    if (used && *used > 0 && !thisFont)
        if (const std::string note = Font::ForeignPasteNote(bytes, length); !note.empty()) ShowFontText(note);
}

void FontWindow::DeleteCommand() {
    if (!HasFont()) return;
    const std::optional<bool> deleted = ShowIfRefused(font_->DeleteSelectedGlyphs(selection_));
    if (deleted && *deleted) {
        RedrawGlyphGrid();
        MenusNeedUpdate();
    }
}

void FontWindow::ClearCommand() {
    if (!HasFont() || !font_->Glyf()) return;
    // Clearing empties the selected glyphs, none of them used by a
    // composite, and deselects them: only their cells change.
    const std::vector<GlyphNumber> cleared = selection_.Glyphs();
    const std::optional<bool> emptied = ShowIfRefused(font_->ClearSelectedGlyphs(selection_));
    if (emptied && *emptied) {
        RedrawGlyphCells(cleared);
        UpdateCutCopyItems();
    }
}

void FontWindow::InsertCommand(Font::InsertAt where, int32_t count) {
    if (!HasFont()) return;
    const std::optional<bool> inserted = ShowIfRefused(font_->InsertGlyphs(where, count, selection_));
    // The grid is redrawn only when glyphs were actually inserted.
    if (inserted && *inserted) RedrawGlyphGrid();
}

bool FontWindow::PrintGlyphs(QPrinter& printer, bool selected, double size) {
    if (!HasFont() || !font_->Glyf()) return false;
    std::vector<GlyphNumber> glyphs;
    if (selected) {
        glyphs = selection_.Glyphs();
    } else {
        // Without a selection, every glyph of the font is printed in number order.
        for (GlyphNumber g : GlyphNumbers(font_->GlyphCount())) glyphs.push_back(g);
    }
    GlyphPrintJob job(*font_, fileName_, std::move(glyphs), size, QString::fromStdString(PrintJobTitle(selected)),
                      prompts_, window());
    // The result is true only when the job printed and drew every glyph.
    return job.Run(printer) == GlyphPrintJob::Outcome::Printed && job.AllGlyphsDrawn();
}

void FontWindow::keyPressEvent(QKeyEvent* event) {
    // Only an unmodified Delete deletes. Any other key, and Delete with modifiers, goes to the
    // base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        DeleteCommand();
        return;
    }
    ChildWindow::keyPressEvent(event);
}

void FontWindow::resizeEvent(QResizeEvent* event) { ChildWindow::resizeEvent(event); }

void FontWindow::closeEvent(QCloseEvent* event) {
    if (!HasFont()) {
        event->accept();
        return;
    }
    // Only a font with changes is asked about: closing an untouched font
    // leaves its file alone (a save would also drop what this program does
    // not keep). An editor that changes the font as it closes (a glyph left
    // without contours becomes empty) counts as a change.
    const std::vector<ChildWindow*> editors = Editors();
    // The question is asked when the font has changes, or when closing an editor would change the
    // font.
    if (FontChanged() ||
        std::any_of(editors.begin(), editors.end(), [](const ChildWindow* e) { return e->ChangesFontWhenClosed(); })) {
        const auto answer = prompts_.Confirm(this, SaveQuestion(), true);
        // Cancel keeps the window open. No leaves the font unsaved but still closes it.
        if (answer == UserPrompts::Answer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == UserPrompts::Answer::Yes) {
            // The editors go first, so that what their closing does to the
            // font is saved with it.
            for (ChildWindow* editor : editors) editor->FinishEditing();
            Q_EMIT Closing();
            // A failed save keeps the window open, with its caption brought up to date.
            if (!SaveFont(fileName_)) {
                UpdateCaption();
                event->ignore();
                return;
            }
        }
    }
    // This window's own editors go before the font they edit.
    Q_EMIT Closing();
    // The font is released only after Closing has been emitted, so listeners still see it.
    font_.reset();
    selection_.Clear();
    Q_EMIT Closed(fileName_);
    event->accept();
}

}  // namespace zel
