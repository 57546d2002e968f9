// What the main window needs of each of its child windows: the font window
// an editor was opened from, the window's undo history and the commands
// the menus route to it.
#pragma once

#include "zel/app/windows/core/MenuState.h"
#include "zel/model/Font.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;

namespace zel {

class UndoHistory;

// The private clipboard types; the bytes are the model's blocks.
inline constexpr char GlyphSelectionMimeType[] = "application/x-zel-glyph-selection";
inline constexpr char GlyphContoursMimeType[] = "application/x-zel-glyph-contours";
// Beside a glyph selection: which font of which running copy it was copied
// from, and that font's glyph numbering then.
inline constexpr char GlyphSourceMimeType[] = "application/x-zel-glyph-source";

// Puts data on the clipboard as this program's own.
void PutOnProgramClipboard(QMimeData* data);
// Whether the clipboard holds data of this type that this program put there
// (and that no other program has replaced since).
bool ProgramClipboardHas(const char* mimeType);

class ChildWindow;
class FontWindow;

// The child windows the area shows, in the order they were created (not
// those closed but not yet freed).
inline std::vector<ChildWindow*> ShownChildWindows(const QMdiArea& area);

class ChildWindow : public QWidget {
public:
    virtual ActiveChildKind Kind() const = 0;
    // The font window this editor was opened from: null for a font window,
    // and once that window has gone.
    FontWindow* OpenedFrom() const;
    void SetOpenedFrom(FontWindow* fontWindow);
    // The undo history whose steps Undo, Redo and Repeat play back.
    virtual const UndoHistory* UndoRedoHistory() const { return nullptr; }
    // The present state of that history is the one saved to the file.
    virtual void MarkHistorySaved() {}
    // Fills in what UpdateMenuItems needs beyond the undo history.
    virtual void FillMenuSnapshot(MenuSnapshot&) const {}

    // Commands routed by the main window.
    virtual void UndoCommand() {}
    virtual void RedoCommand() {}
    virtual void RepeatCommand() {}
    virtual void CutCommand() {}
    virtual void CopyCommand() {}
    virtual void PasteCommand() {}
    virtual void DeleteCommand() {}
    // Commands of the glyph editors (NewContour, AddPoints, ZoomIn,
    // CenterGlyph, ...). value carries the zoom edit's number for ZoomFactor;
    // for ZoomIn it is 1 while the tool bar's zoom button is down (the zoom
    // tool is armed), 0 otherwise. The mode commands come as the tool bar's
    // buttons stand: ContourMode or PointMode, ShowAllPoints or ShowOnCurvePoints.
    virtual void EditorCommand(MenuCommand /*command*/, double /*value*/ = 0) {}
    // "Update Windows": redraw from the model.
    virtual void RefreshFromModel() { update(); }
    // Glyphs were inserted into or removed from the font this window edits.
    virtual void GlyphNumbersMoved(const Font::GlyphNumbersMoved&) {}
    // The outline of a glyph of that font was replaced as a whole.
    virtual void GlyphReplaced(GlyphNumber /*glyph*/) {}
    // The glyph the window edits; glyph 0 for none.
    virtual GlyphNumber EditedGlyph() const { return {}; }
    // Tells the main window whether Cut and Copy have something to act on.
    virtual void UpdateCutCopyItems() {}
    // The window has just been shown in the area and made the active one,
    // at the size it opens with (maximised when the other windows are).
    virtual void OpenedInArea() {}
    // Whether closing the window changes the font (beyond its undo steps).
    virtual bool ChangesFontWhenClosed() const { return false; }
    // Does to the font what closing the window does, before the window goes
    // with its font; the window edits nothing more afterwards.
    virtual void FinishEditing() {}

    // Whether this is the active window of its area, the one the menus follow.
    bool IsActiveChild() const {
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        return frame && !frame->isHidden() && frame->mdiArea() && frame->mdiArea()->currentSubWindow() == frame;
    }

private:
    QPointer<FontWindow> openedFrom_;
};

inline std::vector<ChildWindow*> ShownChildWindows(const QMdiArea& area) {
    std::vector<ChildWindow*> out;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder))
        if (auto* child = dynamic_cast<ChildWindow*>(sub->widget()); child && !sub->isHidden()) out.push_back(child);
    return out;
}

}  // namespace zel
