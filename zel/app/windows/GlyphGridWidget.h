// The font window's grid: the picture control that shows the cells of a
// font's glyphs, the drawing of those cells (on the drawing crew's threads),
// and the grid's scroll bar.
#pragma once

#include "zel/app/core/GlyphGrid.h"
#include "zel/app/core/GlyphNaming.h"

#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace zel {

class FontWindow;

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

// The picture control of the font window.
class GlyphGridWidget : public QWidget {
public:
    explicit GlyphGridWidget(FontWindow* owner);
    // What the control shows: the grid's cells in view.
    const QImage& Picture() const { return picture_; }

protected:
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
    friend class FontWindow;
    // A cell with its name; complete is false when the glyph could not be
    // drawn (the cell then shows what could be).
    struct DrawnCell {
        QImage image;
        bool complete = true;
    };
    DrawnCell DrawCell(GlyphNumber g, double pointSize, GlyphType type) const;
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
    // Draws grid rows row .. row + rows - 1 from height y of target; the
    // cells drawn in place on the drawing crew, while meanwhile runs on this
    // thread. False when a glyph could not be drawn.
    bool DrawGridRows(QImage& target, int y, int32_t row, int32_t rows, int32_t columns,
                      const std::vector<bool>& components, double pointSize,
                      const std::function<void()>& meanwhile = {});
    QImage picture_;
    FontWindow* owner_;
    bool skipRelease_ = false;
};

}  // namespace zel
