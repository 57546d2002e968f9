// The font window's grid: the picture control that shows the cells of a
// font's glyphs and keeps their picture, the drawing of those cells (on the
// drawing crew's threads), and the grid's scroll bar.
#pragma once

#include "PictureWidget.h"
#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/core/GlyphNaming.h"
#include "zel/model/Font.h"

#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zel {

// Per-byte average of two colour values (a cell's name on its marker).
uint32_t AverageColor(uint32_t a, uint32_t b);

// A 32-bit picture whose lines start on cache-line boundaries, as do the
// cells in them: cells drawn side by side on different threads then share
// no cache line.
QImage AlignedPicture(QSize size);

// The grid's scroll bar. A wheel step over the grid moves its slider
// without repainting it at once: the repaint follows a moment later, once
// for all the steps of that moment, so a step costs only the grid's rows.
class LazyScrollBar : public QScrollBar {
public:
    explicit LazyScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
        repaint_.setSingleShot(true);
        repaint_.setInterval(40);
        connect(&repaint_, &QTimer::timeout, this, [this] { update(); });
    }
    // Sets the value as a wheel step does.
    void SetValueLater(int value) {
        later_ = true;
        setValue(value);
        later_ = false;
    }

protected:
    void sliderChange(SliderChange change) override {
        if (!later_ || change != SliderValueChange) {
            QScrollBar::sliderChange(change);
            return;
        }
        if (!repaint_.isActive()) repaint_.start();
    }

private:
    QTimer repaint_;
    bool later_ = false;
};

// What the grid draws, read from the window that holds the font: the font,
// the selection (drawn inverted) and the kind of each cell. The grid reads
// nothing else of the window.
class GlyphGridSource {
public:
    // The font shown; asked only while the window holds one.
    virtual const Font& GridFont() const = 0;
    virtual const GlyphSelection& GridSelection() const = 0;
    // Which glyphs (by glyph number) some composite uses, for CellType.
    virtual const std::vector<bool>& ComponentGlyphs() const = 0;
    virtual GlyphType CellType(GlyphNumber g, const std::vector<bool>& components) const = 0;
    // The glyph's name as its cell shows it, empty for none.
    virtual QString GlyphName(GlyphNumber g) const = 0;

protected:
    ~GlyphGridSource() = default;
};

// The picture control of the font window: it owns the picture of the rows
// in view and tells its window of the mouse through its signals; the window
// owns the commands.
class GlyphGridWidget : public PictureWidget {
    Q_OBJECT

public:
    GlyphGridWidget(QWidget* parent, const GlyphGridSource& source);

    // A cell with its name; complete is false when the glyph could not be
    // drawn (the cell then shows what could be).
    struct DrawnCell {
        QImage image;
        bool complete = true;
    };
    DrawnCell DrawCell(GlyphNumber g, double pointSize, GlyphType type) const;
    // Draws grid rows row .. row + rows - 1 from height y of target; the
    // cells drawn in place on the drawing crew, while meanwhile runs on this
    // thread. False when a glyph could not be drawn.
    bool DrawGridRows(QImage& target, int y, int32_t row, int32_t rows, int32_t columns,
                      const std::vector<bool>& components, double pointSize,
                      const std::function<void()>& meanwhile = {});

    // Draws the picture afresh with grid row top at its top: every cell in view.
    void Redraw(int32_t top);
    // Brings the picture to grid row top: the rows still in view move, only
    // the rows that come into view are drawn. False (and nothing done) when
    // the picture is to be drawn afresh instead.
    bool ScrollTo(int32_t top);
    // Draws the cells of these glyphs again where they are in view.
    void RedrawCells(const std::vector<GlyphNumber>& glyphs);
    // The glyph numbers of the cells in view, first and last; nothing
    // before the picture is first drawn.
    std::optional<std::pair<int64_t, int64_t>> ShownGlyphs() const;

Q_SIGNALS:
    // The mouse at pixel of the picture: moved, clicked (a left click that
    // is not the end of a double-click), double-clicked, or asking for the
    // cell menu at globalPos.
    void MouseMoved(QPoint pixel);
    void Clicked(QPoint pixel);
    void DoubleClicked(QPoint pixel);
    void MenuAsked(QPoint pixel, QPoint globalPos);
    // The wheel turned by rows (upwards positive).
    void WheelTurned(int rows);
    // The control's size changed; the mouse left it.
    void Resized();
    void MouseLeft();

protected:
    QColor Background() const override { return Qt::white; }
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Draws glyph g's cell without its name into the 32-bit pixels at bits
    // (stride bytes from line to line): false when the glyph could not be
    // drawn. Touches nothing but those pixels: the drawing crew's threads
    // draw cells side by side.
    bool DrawCellInto(uchar* bits, qsizetype stride, GlyphNumber g, double pointSize, GlyphType type) const;
    // A cell drawn in place in a grid row: its pixels, glyph and type.
    struct PlacedCell {
        uchar* bits;
        GlyphNumber glyph;
        GlyphType type;
    };
    // The glyphs of grid row `row`, and how many of its cells lie wholly in
    // a 32-bit target at height y, to be drawn in place.
    int32_t RowGlyphCount(int32_t row, int32_t columns) const;
    int32_t InPlaceColumns(const QImage& target, int y, int32_t row, int32_t columns) const;
    // The two halves of drawing grid row `row` at height y of target over
    // its whole width. The first makes it white where no cell is drawn in
    // place and adds the cells drawn in place to cells; the second, once
    // those are drawn, draws the others, the names and the selection;
    // false when a glyph could not be drawn.
    void BeginGridRow(QImage& target, int y, int32_t row, int32_t columns, const std::vector<bool>& components,
                      std::vector<PlacedCell>& cells);
    bool EndGridRow(QImage& target, int y, int32_t row, int32_t columns, const std::vector<bool>& components,
                    double pointSize);
    // Draws the picture's rows rowSlots (0 for the top one) afresh, in full (a
    // partly visible row too) in the store.
    void DrawPictureRows(const RowSpan& rowSlots, const std::vector<bool>& components,
                         const std::function<void()>& meanwhile = {});
    // Points the picture at the store's rows from storeBase_ on.
    void ShowStoreRows();
    // The picture's rectangle of glyph g's cell, empty when not in view.
    QRect PictureCell(GlyphNumber g) const;
    // Draws a cell in view (a partly visible one in full in the store).
    void PutPictureCell(GlyphNumber g, const QImage& cell);

    const GlyphGridSource& source_;
    bool skipRelease_ = false;
    // What the picture shows: the grid row at its top (-1 when it is to be
    // drawn afresh), the columns and the glyph count it was drawn with.
    int32_t pictureTop_ = -1;
    int32_t pictureColumns_ = 0;
    int32_t pictureGlyphs_ = 0;
    // The rows the picture shows, each in full (a partly visible one too,
    // so that a scroll brings all of it into view), lie in store_ from row
    // storeBase_ on; the picture is a view of those lines, not a copy. The
    // store holds twice the rows shown: a scroll moves the view over the
    // store and draws only the rows that come into view; the rows that stay
    // are moved back to the store's far end only when the view reaches its
    // end, once every so many rows.
    QImage store_;
    int32_t storeBase_ = 0;
};

}  // namespace zel
