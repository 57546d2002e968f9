// The font window: every glyph of one open font as a cell of a scrolling
// grid, with the glyph drawn small, its PostScript name and a marker for
// its kind. The window owns its font from opening to closing.
#pragma once

#include "ChildWindow.h"
#include "GlyphGridWidget.h"
#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/core/GlyphNaming.h"
#include "zel/model/Font.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMenu;
class QAction;
class QScrollBar;
class QPrinter;

namespace zel {

class UserPrompts;

// The window tells the main window what changed through its signals; it
// never reaches into the main window.
class FontWindow : public ChildWindow, private GlyphGridSource {
    Q_OBJECT

public:
    // Asks and tells through prompts, as do the dialogs it opens.
    explicit FontWindow(UserPrompts& prompts);
    ~FontWindow() override;

    // The grid's picture control and its scroll bar. The cell menu's items
    // are found by their object names: "CellEditItem", "CellCutItem",
    // "CellCopyItem", "CellPasteItem" and "CellPropertiesItem".
    GlyphGridWidget* GridPicture() const { return gridPicture_; }
    QScrollBar* GlyphScrollBar() const { return glyphScrollBar_; }
    // How many glyph editors of this font are open (at most MaxEditors).
    int EditorCount() const { return editorCount_; }

    // Whether the window holds its font (from loading until closing).
    bool HasFont() const { return font_ != nullptr; }
    // The window's font, nullptr when it holds none.
    Font* LoadedFont() const { return font_.get(); }
    // The glyphs selected in the grid (the font's glyph-list commands act
    // on them); none when a font is set.
    GlyphSelection& Selection() { return selection_; }
    const GlyphSelection& Selection() const { return selection_; }
    // The file the font was read from or last saved to.
    const QString& FileName() const { return fileName_; }
    // Names the file before the font is read from it.
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    static constexpr int MaxEditors = 5;

    // The 0-based glyph under the mouse at its last move or click, -1 for
    // none. Used for the hint and the cell menu.
    int32_t HoveredGlyph() const { return hoveredGlyph_; }
    void SetHoveredGlyph(int32_t index) { hoveredGlyph_ = index; }

    // The glyph's type as the grid marks it.
    GlyphType GetGlyphType(GlyphNumber glyph) const;
    // Draws the rows in view at the scroll bar's row into bitmap, the cells
    // on white (the rows that reach into it, the partly visible one too);
    // false when the font is not loaded or a glyph could not be drawn.
    bool DrawGlyphGrid(QImage& bitmap, double pointSize);
    // Draws the picture afresh: every cell in view. After an edit that may
    // change any glyph (undo, paste, glyph numbers moving).
    void RedrawGlyphGrid();
    // Brings the picture to the scroll bar's row: the rows still in view
    // move, only the rows that come into view are drawn.
    void ScrollGlyphGrid();
    // Draws the cells of these glyphs again where they are in view.
    void RedrawGlyphCells(const std::vector<GlyphNumber>& glyphs);
    // The outline of glyph g was edited, no glyph number moved
    // and no component reference changed: draws its cell and those of the
    // composites in view that show it.
    void GlyphEdited(GlyphNumber g);
    void UpdateGlyphScrollRange();
    void ToggleGlyphSelection(int32_t index);
    void UpdateCutCopyItems() override;
    // The hint text of a glyph (0-based), empty for none.
    QString GlyphHint(int32_t index) const;
    QString GlyphName(GlyphNumber glyph) const override;
    // The caption of an editor of glyph g: the file, "Glyph" and
    // the glyph's number as the table dialogs count (from 0), then its name
    // where it has one, so that every editor is told apart from the font
    // window and from the others, also in a font without glyph names.
    QString EditorCaption(GlyphNumber g) const;

    // Hands the window its loaded font.
    void SetFont(std::unique_ptr<Font> font, const QString& fileName);

    // Whether the font has changes its file does not hold: its own undo
    // steps, the steps of its open editors, and changes noted without steps.
    bool FontChanged() const;
    // The caption: the file name, with a "*" after it while the font has
    // unsaved changes.
    void UpdateCaption();
    // Writes the font to path; on success the font is what that file holds.
    bool SaveFont(const QString& path);
    // Writes the font to its own file. When that drops parts the file
    // holds, asks first (once for the font: not again once agreed).
    bool Save();
    // Asks for a file name and writes the font there (".ttf" added when the
    // name has no extension, a file there replaced only when confirmed, and
    // parts dropped only when agreed, as Save asks); on success the window
    // and its editors are named after that file.
    bool SaveAs();
    // Runs a dialog that changes the font without undo steps (the table
    // dialogs); the font counts as changed when what they change differs.
    void RunTableDialog(const std::function<void()>& dialog);
    // The question asked before the window closes on a changed font: it
    // names the parts of the font a save drops.
    QString SaveQuestion() const;
    // The lines of the questions that name the parts of the file a save
    // drops (after an empty line); empty when it drops none.
    QString DroppedPartsText() const;
    // The glyph editors open on this font.
    std::vector<ChildWindow*> Editors() const;

    // Opens the editor of glyph g once the current event is done.
    void OpenGlyphEditor(GlyphNumber g);
    // Makes the editor of glyph of the window's font; nullptr for none.
    using EditorFactory = std::function<ChildWindow*(FontWindow& fontWindow, GlyphNumber glyph)>;
    // How this window makes its glyph editors, given by whoever made the
    // window; without one, a simple glyph opens no editor.
    void SetGlyphEditorFactory(EditorFactory factory) { editorFactory_ = std::move(factory); }

    // Mouse handlers of the picture control.
    void OnGridMouseMove(int x, int y);
    void OnGridClick(int x, int y);
    void OnGridDoubleClick(int x, int y);
    void OnGlyphMenuPopup();
    // The cell menu's Properties: the hovered glyph's name and type.
    void OnGlyphProperties();

    // Child window interface.
    ActiveChildKind Kind() const override { return ActiveChildKind::FontWindow; }
    const UndoHistory* UndoRedoHistory() const override { return HasFont() ? &font_->History() : nullptr; }
    void FillMenuSnapshot(MenuSnapshot& s) const override { s.fontLoaded = HasFont(); }
    void UndoCommand() override;
    void RedoCommand() override;
    void RepeatCommand() override;
    void CutCommand() override;
    void CopyCommand() override;
    void PasteCommand() override;
    void DeleteCommand() override;
    void ClearCommand();
    void InsertCommand(Font::InsertAt where, int32_t count);
    // Prints the selected glyphs (selected) or all of them at size points on
    // printer, with a progress window that can cancel the job; a PDF goes
    // to its file only when it is complete. False when nothing was printed
    // or some glyph could not be drawn. The printing is a GlyphPrintJob.
    bool PrintGlyphs(QPrinter& printer, bool selected, double size);
    void RefreshFromModel() override { RedrawGlyphGrid(); }

    // The cell of glyph g as the grid draws it, before inversion.
    QImage DrawCell(GlyphNumber g, double pointSize) const;

Q_SIGNALS:
    // The glyph selection changed: whether there is something to cut or copy.
    void SelectionChanged(bool anySelected);
    // The text the status bar is to show (empty for none).
    void HintChanged(const QString& hint);
    // Something the menus' enabling depends on changed.
    void MenusChanged();
    // Glyphs were inserted into or removed from the font.
    void FontGlyphNumbersMoved(const Font::GlyphNumbersMoved& moved);
    // The outline of glyph was replaced as a whole.
    void FontGlyphReplaced(GlyphNumber glyph);
    // A glyph editor of this font was made: it is to be shown with this
    // caption and content size.
    void GlyphEditorOpened(ChildWindow* editor, const QString& caption, QSize contentSize);
    // The font was saved under another file name.
    void FileNameChanged();
    // The window is closing: the font's editors go before the font does.
    void Closing();
    // The window closed on the font from fileName.
    void Closed(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    UserPrompts& prompts_;
    GlyphGridWidget* gridPicture_;
    LazyScrollBar* glyphScrollBar_;
    QMenu* glyphMenu_;
    QAction* editGlyphAction_;
    QAction* cutAction_;
    QAction* copyAction_;
    QAction* pasteAction_;
    QAction* propertiesAction_;
    int16_t editorCount_ = 0;
    std::unique_ptr<Font> font_;
    GlyphSelection selection_;
    // Tells this window's font from every other font of the program.
    uint64_t fontSerial_ = 0;
    QString fileName_;
    // Whether the file named fileName_ may hold parts a save drops: true
    // for the file the font was read from, false once this window saved it.
    bool fileHasDroppedParts_ = true;
    // Whether the user agreed to a save that drops those parts.
    bool droppingAgreed_ = false;
    // Whether a save to path may drop the parts of the file a save does not
    // keep: asks (naming path and the parts) unless agreed before for this
    // font or nothing is dropped.
    bool AgreeToDropping(const QString& path);
    EditorFactory editorFactory_;
    // The undo histories of this font's open glyph editors.
    // Emits MenusChanged.
    void MenusNeedUpdate() { Q_EMIT MenusChanged(); }
    // Shows what the font has to tell, as the font's messages are shown.
    void ShowFontText(const std::string& text);
    // The value a glyph command of the font gives back; when the font
    // refuses the command, shows the refusal once and gives nothing.
    template <class T>
    std::optional<T> ShowIfRefused(Result<T> outcome);
    // Runs an undo, redo or repeat and reports a refusal to the user.
    void PlayBack(Result<bool> (Font::*play)(GlyphSelection&));
    // The block with where it was copied from (GlyphSource at the copy).
    void PutOnClipboard(const std::vector<uint8_t>& block, const QByteArray& source);
    // What GlyphSourceMimeType holds for a block copied from this font now.
    QByteArray GlyphSource() const;
    // Which glyphs (indexed by glyph number) some composite uses. Built in one
    // pass over the list and kept until the list's component references
    // change (its ComponentsRevision), so scrolling and hovering never walk
    // the list; CellType with it answers without a pass per glyph.
    const std::vector<bool>& ComponentGlyphs() const override;
    GlyphType CellType(GlyphNumber g, const std::vector<bool>& components) const override;
    // What the grid draws (GlyphGridSource), while the window holds a font.
    const Font& GridFont() const override { return *font_; }
    const GlyphSelection& GridSelection() const override { return selection_; }
    int32_t lastGlyphCount_ = -1;
    int32_t hoveredGlyph_ = 0;
    // The component use of ComponentGlyphs and the list revision it was
    // built from.
    mutable std::vector<bool> componentGlyphs_;
    mutable uint64_t componentGlyphsRevision_ = 0;
};

}  // namespace zel
