// The glyph editor: a child window of the main window that edits the outline
// of one simple glyph of an open font. Rulers above and to the left of the
// drawing surface, scroll bars right and below, two status panels.
//
// The outline and its undo history live in the OutlineEditor; the view
// (zoom, scroll positions) in the EditorView; the picture is drawn by the
// EditorPainter into an image that the surface only copies to the screen.
// Overlays (points, the selection frame, feedback) are drawn into the same
// image in an inverting mode, so drawing them twice removes them.
#pragma once

#include "ChildWindow.h"
#include "EditorImageWidget.h"
#include "zel/editor/EditorCommands.h"
#include "zel/editor/OutlineEditor.h"
#include "zel/editorview/EditorMouse.h"
#include "zel/editorview/EditorPainter.h"
#include "zel/editorview/EditorView.h"
#include "zel/editorview/GuideLines.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QMimeData;
class QScrollBar;

namespace zel {

class QtEditorSurface;
class UserPrompts;

// What the glyph editors of one main window share, owned by it: one set of
// guide lines for all of them and the grid they draw.
struct GlyphEditorSettings {
    GuideStore guides;
    // Grid distance 1, 2, 5 or 10; negative while the grid is hidden.
    int32_t gridSetting = -2;
};

// The window tells the main window what changed through its signals; it
// never reaches into the main window.
class GlyphEditWindow : public ChildWindow, public EditorImageInput {
    Q_OBJECT

public:
    // Edits glyph of font with the guide lines and grid of
    // settings (both outlive the window); the font window that owns the
    // font closes its editors before the font goes. A new editor starts the
    // guide lines afresh. Tells through prompts.
    GlyphEditWindow(Font& font, GlyphNumber glyph, GlyphEditorSettings& settings, UserPrompts& prompts);
    ~GlyphEditWindow() override;

    // The content size a new editor window opens with.
    QSize sizeHint() const override { return QSize(490, 270); }

    // ChildWindow
    ActiveChildKind Kind() const override { return ActiveChildKind::GlyphEditor; }
    const UndoHistory* UndoRedoHistory() const override { return &editor_.History(); }
    void MarkHistorySaved() override { editor_.History().SetCleanState(); }
    void FillMenuSnapshot(MenuSnapshot& s) const override;
    void UndoCommand() override;
    void RedoCommand() override;
    void RepeatCommand() override;
    void DeleteCommand() override;
    // Copy: the selected contours onto the clipboard. Cut: the same, and
    // only once the clipboard holds them they are deleted ("Cut contours").
    // Paste: the clipboard's contour block appended ("Paste contours").
    void CutCommand() override;
    void CopyCommand() override;
    void PasteCommand() override;
    void EditorCommand(MenuCommand command, double value = 0) override;
    void RefreshFromModel() override { RepaintGlyph(); }
    // Another editor changed this editor's glyph: the selections keep only
    // the contours and points the glyph still has, and the glyph is drawn
    // as it is now.
    void OutlineEditedElsewhere();
    void GlyphNumbersMoved(const Font::GlyphNumbersMoved& moved) override;
    void GlyphReplaced(GlyphNumber glyph) override;
    void UpdateCutCopyItems() override;
    // Fits the glyph to the view as it is shown, maximised or not.
    void OpenedInArea() override { CenterGlyph(); }
    // A glyph left without contours becomes empty when the editor closes.
    bool ChangesFontWhenClosed() const override;
    void FinishEditing() override;

    GlyphNumber Glyph() const { return editor_.Glyph(); }
    GlyphNumber EditedGlyph() const override { return glyphGone_ ? GlyphNumber() : Glyph(); }
    OutlineEditor& Editor() { return editor_; }
    const EditorView& View() const { return view_; }
    double Zoom() const { return view_.Zoom(); }
    bool ContourMode() const { return contourMode_; }
    bool ShowAllPoints() const { return showAllPoints_; }
    uint8_t MouseState() const { return mouse_.State(); }
    // Zoom * 0.1 with two decimals, as the main window's zoom edit shows it.
    QString ZoomText() const;
    // False once the glyph was deleted or replaced outside the editor: the
    // window closes without writing to the font.
    bool GlyphPresent() const { return !glyphGone_; }

    // The view commands.
    void SetZoom(double value);
    void CenterGlyph();
    void SetContourMode(bool value);
    void SetShowAllPoints(bool value);
    void SetMouseState(uint8_t state);
    // Draws the whole picture from the font and writes the outline's bounds
    // into the glyph's box. Synchronous; never called from a paint event.
    void RepaintGlyph();

    // What the surface and the rulers show (for tests and pictures).
    const QImage& SurfaceImage() const;
    const QImage& HorizontalRulerImage() const;
    const QImage& VerticalRulerImage() const;
    QString PositionText() const;
    QString StatusText() const;
    QWidget* SurfaceWidget() const { return surface_; }
    // The frame around the selected contours as last drawn.
    const SelectionFrame& Frame() const { return painter_.Frame(); }
    QWidget* HorizontalRulerWidget() const { return horizontalRuler_; }
    QWidget* VerticalRulerWidget() const { return verticalRuler_; }

    // Mouse of the surface and the rulers (pixels of the drawing surface).
    void SurfacePress(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    void SurfaceMove(QPoint pixel, Qt::MouseButtons buttons) override;
    void SurfaceRelease(QPoint pixel, Qt::MouseButton button) override;
    void RulerPress(EditorImageWidget::Role ruler, QPoint pixel, Qt::MouseButton button) override;
    void RulerMove(EditorImageWidget::Role ruler, QPoint pixel) override;
    void RulerRelease(EditorImageWidget::Role ruler, QPoint pixel, Qt::MouseButton button) override;
    // The surface's size changed (also when it is first laid out).
    void SurfaceResized() override;

    // One command of a key or of a pop-up menu: its step, then the menus.
    void RunAction(EditorAction action);
    // A key the window sees (also while a child has the focus); true when
    // it gave a command.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    // Whether data dropped on the surface carry a contour block, and the
    // drop itself ("Drag Sample").
    static bool CanDrop(const QMimeData* data);
    bool AcceptsDrop(const QMimeData* mime) const override { return CanDrop(mime); }
    bool DropContours(const QMimeData* mime) override;

    // The pop-up menus of the surface: the point menu and the contour menu.
    QMenu* PopupMenu(PopupMenuKind kind) const;
    // Enables the items from the editor's state, as before showing.
    void PreparePopupMenu(PopupMenuKind kind);
    // Shows a pop-up menu at pos (screen pixels).
    void ShowPopupMenu(PopupMenuKind kind, QPoint globalPos);

    // Puts a contour block on the clipboard; true when the clipboard holds
    // it afterwards. Tests replace it to see a clipboard refuse.
    std::function<bool(const std::vector<uint8_t>& block)> publishContours;
    static bool PutContoursOnClipboard(const std::vector<uint8_t>& block);

Q_SIGNALS:
    // The outline of glyph (its number of the moment) was edited.
    void OutlineEdited(GlyphNumber glyph);
    // Something the menus' enabling depends on changed.
    void MenusChanged();
    // Whether Cut and Copy have something to act on: contours selected in
    // contour mode.
    void SelectionChanged(bool anySelected);
    // The zoom or the mouse's tool changed: the tool bar's zoom button is up
    // and the zoom edit is to show the zoom.
    void ZoomChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Key preview: the keys of every child pass here first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMousePosition(QPoint pixel);
    // Shows the cursor the mouse asks for and does what its outcome asks.
    void ApplyMouseOutcome(const MouseOutcome& outcome, QPoint pixel);
    void MarkRulers(QPoint pixel);
    // The rulers' colours from the window's palette.
    RulerColors RulerColours() const;
    static Point ToPoint(QPoint p) { return Point{p.x(), p.y()}; }
    void DrawGuideFeedback(const GuideFeedback& feedback, EditorPainter::GuideLineStyle style);
    void CopyScrollRanges();
    void ScrollBarChanged();
    void PlayBack(Result<bool> (OutlineEditor::*play)());
    void CloseLater();
    void ShowRefusal(const std::string& text);
    bool Done(const Result<bool>& outcome);  // shows a refusal; true when done
    void AfterCommand();
    QMenu* MakePopupMenu(std::span<const PopupMenuItem> items);

    OutlineEditor editor_;
    EditorView view_;
    EditorPainter painter_;
    // The guide lines and the grid, shared with the other editors.
    GlyphEditorSettings& settings_;
    EditorMouse mouse_;
    UserPrompts& prompts_;

    EditorImageWidget* surface_;
    EditorImageWidget* horizontalRuler_;
    EditorImageWidget* verticalRuler_;
    // All drawing on the three pictures goes through these, which keep a
    // record of what they drew: a repaint then draws only what changed.
    std::unique_ptr<QtEditorSurface> surfaceCanvas_, horizontalCanvas_, verticalCanvas_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    QLabel* positionPanel_;
    QLabel* statusPanel_;
    QMenu* pointsMenu_;
    QMenu* contoursMenu_;

    bool busy_ = false;
    bool centred_ = false;
    bool glyphGone_ = false;
    bool contourMode_ = true;
    bool showAllPoints_ = true;
    QString statusText_;
};

}  // namespace zel
