#include "GlyphGridWidget.h"

#include "zel/app/windows/core/WorkerCrew.h"
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/model/TrueTypeValues.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace zel {

namespace {

constexpr int kScreenDpi = 96;
// The size the grid draws its glyphs at.
constexpr double kGridPointSize = 28;
constexpr uint32_t kSilver = 0xC0C0C0;
// Marker colours (0x00BBGGRR) by glyph type.
constexpr uint32_t kTypeColours[kGlyphTypeCount] = {0x40D0D0, 0x40C040, 0x0000FF, 0xFF0000};

QColor Colour(uint32_t c) { return QtPolygonCanvas::ToQColor(c); }

void NoteFirstGridPaint() {
    // For timing the start from outside (bench/startup): the monotonic
    // clock in seconds when a grid was painted first, into the file that
    // ZEL_FIRST_GRID_PAINT_LOG names.
    static bool noted = false;
    if (noted) return;
    noted = true;
    const QByteArray path = qgetenv("ZEL_FIRST_GRID_PAINT_LOG");
    if (path.isEmpty()) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (std::FILE* log = std::fopen(path.constData(), "w")) {
        std::fprintf(log, "%.6f\n", seconds);
        std::fclose(log);
    }
}

}  // namespace

GlyphGridWidget::GlyphGridWidget(QWidget* parent, const GlyphGridSource& source)
    : PictureWidget(parent), source_(source) {
    setMinimumSize(1, 1);
}

void GlyphGridWidget::paintEvent(QPaintEvent* event) {
    // Only the region asked for: after a scroll, the rows that came into view.
    PictureWidget::paintEvent(event);
    if (!Picture().isNull()) NoteFirstGridPaint();
}

void GlyphGridWidget::mouseMoveEvent(QMouseEvent* event) { Q_EMIT MouseMoved(event->position().toPoint()); }

void GlyphGridWidget::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }

void GlyphGridWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (skipRelease_) {  // the release that ends a double-click is no click
        skipRelease_ = false;
        return;
    }
    if (rect().contains(event->position().toPoint())) Q_EMIT Clicked(event->position().toPoint());
}

void GlyphGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    skipRelease_ = true;
    Q_EMIT DoubleClicked(event->position().toPoint());
}

void GlyphGridWidget::wheelEvent(QWheelEvent* event) {
    const int rows = event->angleDelta().y() / 120;
    if (rows != 0) Q_EMIT WheelTurned(rows);
    event->accept();
}

void GlyphGridWidget::contextMenuEvent(QContextMenuEvent* event) { Q_EMIT MenuAsked(event->pos(), event->globalPos()); }

void GlyphGridWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Q_EMIT Resized();
}

void GlyphGridWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Q_EMIT MouseLeft();
}

uint32_t AverageColor(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= (sum >> 1) << shift;
    }
    return result;
}

// A 32-bit picture whose lines start on cache-line boundaries, as do the
// cells in them: cells drawn side by side on different threads then share
// no cache line.
QImage AlignedPicture(QSize size) {
    constexpr qsizetype kLine = 64;
    const qsizetype stride = (qsizetype{size.width()} * qsizetype{sizeof(QRgb)} + kLine - 1) / kLine * kLine;
    void* data = std::aligned_alloc(kLine, static_cast<size_t>(stride * size.height()));
    if (!data) return QImage(size, QImage::Format_RGB32);
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), stride, QImage::Format_RGB32, std::free,
                  data);
}

namespace {

// The parts of a cell that are the same for every glyph of a type: the
// silver title strip with the type's marker and the black frame on the
// right and at the bottom, drawn over whatever the glyph left there.
// Kept as runs of pixels per line, taken from a drawing on white and one
// on black: a pixel the two agree on is one the strip or frame sets.
struct CellDecor {
    struct Run {
        int x, y, length;
    };
    std::vector<Run> runs;
    QImage picture;
};

void DrawDecor(QImage& cell, size_t type) {
    QPainter p(&cell);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, 63, 13), Colour(kSilver));
    const uint32_t colour = kTypeColours[type];
    p.setPen(Colour(AverageColor(colour, kSilver)));
    p.setBrush(Colour(colour));
    p.drawEllipse(QRect(3, 4, 4, 4));
    p.setPen(Qt::black);
    p.drawLine(0, 76, 63, 76);
    p.drawLine(63, 76, 63, 0);
    p.drawLine(63, 0, 62, 0);
}

const CellDecor& Decor(GlyphType type) {
    static const std::array<CellDecor, kGlyphTypeCount> decors = [] {
        std::array<CellDecor, kGlyphTypeCount> all;
        for (size_t k = 0; k < kGlyphTypeCount; ++k) {
            QImage onWhite(GridCellWidth, GridCellHeight, QImage::Format_RGB32);
            onWhite.fill(Qt::white);
            QImage onBlack(onWhite.size(), QImage::Format_RGB32);
            onBlack.fill(Qt::black);
            DrawDecor(onWhite, k);
            DrawDecor(onBlack, k);
            CellDecor& decor = all[k];
            decor.picture = onWhite;
            for (int y = 0; y < GridCellHeight; ++y) {
                const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
                const auto* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
                for (int x = 0; x < GridCellWidth;) {
                    if (white[x] != black[x]) {
                        ++x;
                        continue;
                    }
                    const int start = x;
                    while (x < GridCellWidth && white[x] == black[x]) ++x;
                    decor.runs.push_back({start, y, x - start});
                }
            }
        }
        return all;
    }();
    return decors[static_cast<size_t>(type)];
}

// The glyph's name in the title strip of the cell at (x, y) of painter's device.
void DrawCellName(QPainter& p, int x, int y, const QString& name) {
    QFont small = p.font();
    small.setPixelSize(10);
    p.setFont(small);
    const int width = p.fontMetrics().horizontalAdvance(name);
    p.setPen(Qt::black);
    p.setClipRect(QRect(x + 10, y, 53, 13));
    p.drawText(QRect(x + 10 + std::max(0, (54 - width) / 2), y, 54, 13), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setClipping(false);
}

// Inverts the colours of a cell, as a selected one is shown.
void InvertCell(QImage& image, int x, int y) {
    for (int line = y; line < y + GridCellHeight; ++line) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(line)) + x;
        for (int i = 0; i < GridCellWidth; ++i) pixel[i] ^= 0x00FFFFFF;
    }
}

}  // namespace

namespace {

// The canvas a drawing thread draws its cells with: over a view of the cell
// being drawn, kept with its buffers from cell to cell.
struct CellCanvas {
    QImage view;
    std::unique_ptr<QtPolygonCanvas> canvas;
};

thread_local CellCanvas cellCanvas;

// The threads that draw the grid's cells with the window's own.
WorkerCrew& DrawingCrew() {
    static WorkerCrew crew(WorkerCrew::DefaultWorkers());
    return crew;
}

}  // namespace

bool GlyphGridWidget::DrawCellInto(uchar* bits, qsizetype stride, GlyphNumber g, double pointSize,
                                   GlyphType type) const {
    for (int y = 0; y < GridCellHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line, line + GridCellWidth, QRgb{0xFFFFFFFF});
    }
    const int r = static_cast<int>(RoundHalfEven(pointSize * 1.5));
    const int offsetX = (GridCellWidth - r) / 2;
    const int offsetY = (GridCellWidth - r) / 2 + 13;
    CellCanvas& c = cellCanvas;
    if (!c.canvas) c.canvas = std::make_unique<QtPolygonCanvas>(c.view, kScreenDpi, kScreenDpi);
    c.view = QImage(bits, GridCellWidth, GridCellHeight, stride, QImage::Format_RGB32);
    c.canvas->SetPenColor(kColorBlack);
    const bool drawn = source_.GridFont().DrawGlyphToBitmap(g, *c.canvas, offsetX, offsetY, pointSize);
    c.view = QImage();
    const CellDecor& decor = Decor(type);
    for (const CellDecor::Run& run : decor.runs)
        std::memcpy(bits + run.y * stride + run.x * qsizetype{sizeof(QRgb)},
                    reinterpret_cast<const QRgb*>(decor.picture.constScanLine(run.y)) + run.x,
                    static_cast<size_t>(run.length) * sizeof(QRgb));
    return drawn;
}

GlyphGridWidget::DrawnCell GlyphGridWidget::DrawCell(GlyphNumber g, double pointSize, GlyphType type) const {
    DrawnCell cell{QImage(GridCellWidth, GridCellHeight, QImage::Format_RGB32)};
    cell.complete = DrawCellInto(cell.image.bits(), cell.image.bytesPerLine(), g, pointSize, type);
    if (const QString name = source_.GlyphName(g); !name.isEmpty()) {
        QPainter p(&cell.image);
        DrawCellName(p, 0, 0, name);
    }
    return cell;
}

int32_t GlyphGridWidget::InPlaceColumns(const QImage& target, int y, int32_t row, int32_t columns) const {
    // Cells that lie wholly in a 32-bit target are drawn in place; the
    // others (a narrow or partly shown row) through a cell of their own.
    const bool inPlace = target.format() == QImage::Format_RGB32 && y >= 0 && y + GridCellHeight <= target.height();
    return inPlace ? std::min(RowGlyphCount(row, columns), target.width() / GridCellWidth) : 0;
}

int32_t GlyphGridWidget::RowGlyphCount(int32_t row, int32_t columns) const {
    const int64_t first = int64_t{row} * columns + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{source_.GridFont().GlyphCount()} - first + 1, 0, columns));
}

void GlyphGridWidget::BeginGridRow(QImage& target, int y, int32_t row, int32_t columns,
                                   const std::vector<bool>& components, std::vector<PlacedCell>& cells) {
    const int32_t inPlaceColumns = InPlaceColumns(target, y, row, columns);
    // White where no cell is drawn in place.
    const int whiteFrom = inPlaceColumns * GridCellWidth;
    for (int line = std::max(0, y); line < std::min(target.height(), y + GridCellHeight); ++line) {
        if (whiteFrom >= target.width()) break;
        if (target.format() == QImage::Format_RGB32) {
            auto* pixel = reinterpret_cast<QRgb*>(target.scanLine(line));
            std::fill(pixel + whiteFrom, pixel + target.width(), QRgb{0xFFFFFFFF});
        } else {
            QPainter(&target).fillRect(QRect(whiteFrom, y, target.width() - whiteFrom, GridCellHeight), Qt::white);
            break;
        }
    }
    if (inPlaceColumns == 0) return;
    uchar* const line = target.scanLine(y);
    const int64_t first = int64_t{row} * columns + 1;
    for (int32_t column = 0; column < inPlaceColumns; ++column) {
        const GlyphNumber g(first + column);
        cells.push_back(
            {line + column * GridCellWidth * static_cast<int>(sizeof(QRgb)), g, source_.CellType(g, components)});
    }
}

bool GlyphGridWidget::EndGridRow(QImage& target, int y, int32_t row, int32_t columns,
                                 const std::vector<bool>& components, double pointSize) {
    const int64_t first = int64_t{row} * columns + 1;
    const int32_t drawnColumns = RowGlyphCount(row, columns);
    const int32_t inPlaceColumns = InPlaceColumns(target, y, row, columns);
    bool allDrawn = true;
    std::optional<QPainter> painter;
    const auto targetPainter = [&]() -> QPainter& {
        if (!painter) painter.emplace(&target);
        return *painter;
    };
    for (int32_t column = inPlaceColumns; column < drawnColumns; ++column) {
        const GlyphNumber g(first + column);
        DrawnCell cell = DrawCell(g, pointSize, source_.CellType(g, components));
        allDrawn = allDrawn && cell.complete;
        if (source_.GridSelection().Contains(g)) cell.image.invertPixels();
        targetPainter().drawImage(column * GridCellWidth, y, cell.image);
    }
    // The names and the inversion of the cells drawn in place, over the whole cell.
    for (int32_t column = 0; column < inPlaceColumns; ++column) {
        const GlyphNumber g(first + column);
        if (const QString name = source_.GlyphName(g); !name.isEmpty())
            DrawCellName(targetPainter(), column * GridCellWidth, y, name);
    }
    painter.reset();
    for (int32_t column = 0; column < inPlaceColumns; ++column)
        if (source_.GridSelection().Contains(GlyphNumber(first + column)))
            InvertCell(target, column * GridCellWidth, y);
    return allDrawn;
}

bool GlyphGridWidget::DrawGridRows(QImage& target, int y, int32_t row, int32_t rows, int32_t columns,
                                   const std::vector<bool>& components, double pointSize,
                                   const std::function<void()>& meanwhile) {
    std::vector<PlacedCell> cells;
    for (int32_t i = 0; i < rows; ++i)
        BeginGridRow(target, y + i * GridCellHeight, row + i, columns, components, cells);
    // The cells drawn in place, each into its own pixels, on the drawing
    // crew's threads and this one.
    std::vector<uint8_t> drawn(cells.size(), 1);
    const qsizetype stride = target.bytesPerLine();
    DrawingCrew().Run(
        cells.size(),
        [&](size_t i) { drawn[i] = DrawCellInto(cells[i].bits, stride, cells[i].glyph, pointSize, cells[i].type); },
        meanwhile);
    bool allDrawn = std::all_of(drawn.begin(), drawn.end(), [](uint8_t d) { return d != 0; });
    for (int32_t i = 0; i < rows; ++i)
        allDrawn = EndGridRow(target, y + i * GridCellHeight, row + i, columns, components, pointSize) && allDrawn;
    return allDrawn;
}

void GlyphGridWidget::DrawPictureRows(const RowSpan& rowSlots, const std::vector<bool>& components,
                                      const std::function<void()>& meanwhile) {
    DrawGridRows(store_, (storeBase_ + rowSlots.first) * GridCellHeight, pictureTop_ + rowSlots.first, rowSlots.count,
                 pictureColumns_, components, kGridPointSize, meanwhile);
}

void GlyphGridWidget::ShowStoreRows() {
    const int height = size().expandedTo(QSize(1, 1)).height();
    SetPicture(QImage(store_.scanLine(storeBase_ * GridCellHeight), store_.width(), height, store_.bytesPerLine(),
                      QImage::Format_RGB32));
}

void GlyphGridWidget::Redraw(int32_t top) {
    const QSize size = this->size().expandedTo(QSize(1, 1));
    const int32_t shown = GridShownRows(size.height());
    const QSize storeSize(size.width(), 2 * shown * GridCellHeight);
    if (store_.size() != storeSize) store_ = AlignedPicture(storeSize);
    storeBase_ = shown / 2;  // room to move either way
    ShowStoreRows();
    pictureTop_ = top;
    pictureColumns_ = GridColumns(size.width());
    pictureGlyphs_ = source_.GridFont().GlyphCount();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrawPictureRows(RowSpan{0, shown}, source_.ComponentGlyphs());
    QApplication::restoreOverrideCursor();
    update();
}

bool GlyphGridWidget::ScrollTo(int32_t top) {
    const QImage& picture = Picture();
    const int32_t shown = GridShownRows(picture.height());
    if (pictureTop_ < 0 || picture.size() != size().expandedTo(QSize(1, 1)) ||
        store_.height() != 2 * shown * GridCellHeight || pictureColumns_ != GridColumns(picture.width()) ||
        pictureGlyphs_ != source_.GridFont().GlyphCount() || std::abs(int64_t{top} - pictureTop_) >= shown)
        return false;
    const int32_t delta = top - pictureTop_;
    if (delta != 0) {
        // The view moves over the store; the rows that stay in view are
        // moved only when the view would leave the store, to its far end.
        const int32_t storeRows = store_.height() / GridCellHeight;
        int32_t base = storeBase_ + delta;
        if (base < 0 || base + shown > storeRows) {
            const int32_t kept = shown - std::abs(delta);
            const int32_t from = delta > 0 ? storeBase_ + delta : storeBase_;
            base = delta > 0 ? 0 : storeRows - shown;
            const int32_t to = delta > 0 ? base : base - delta;
            const qsizetype band = qsizetype{GridCellHeight} * store_.bytesPerLine();
            uchar* bits = store_.bits();
            std::memmove(bits + to * band, bits + from * band, static_cast<size_t>(kept * band));
        }
        storeBase_ = base;
        pictureTop_ = top;
        ShowStoreRows();
        // The rows that stay in view are moved on the screen while the
        // rows that come into view are drawn.
        const RowSpan drawn = GridRowsToDraw(shown, delta);
        DrawPictureRows(drawn, source_.ComponentGlyphs(), [&] { scroll(0, -delta * GridCellHeight); });
        update(QRect(0, drawn.first * GridCellHeight, Picture().width(), drawn.count * GridCellHeight));
    }
    return true;
}

QRect GlyphGridWidget::PictureCell(GlyphNumber g) const {
    if (pictureTop_ < 0 || g == GlyphNumber() || g.Value() > pictureGlyphs_) return {};
    const CellPlace place = GridCellPlace(g.Value(), pictureColumns_, pictureTop_);
    if (place.y < 0 || place.y >= Picture().height()) return {};
    return QRect(place.x, place.y, GridCellWidth, GridCellHeight);
}

void GlyphGridWidget::PutPictureCell(GlyphNumber g, const QImage& cell) {
    const QRect place = PictureCell(g);
    if (place.isEmpty()) return;
    QPainter(&store_).drawImage(place.translated(0, storeBase_ * GridCellHeight).topLeft(), cell);
    update(place.intersected(Picture().rect()));
}

void GlyphGridWidget::RedrawCells(const std::vector<GlyphNumber>& glyphs) {
    std::vector<bool> components;
    bool known = false;
    for (GlyphNumber g : glyphs) {
        if (PictureCell(g).isEmpty()) continue;
        if (!known) {
            components = source_.ComponentGlyphs();
            known = true;
        }
        QImage cell = DrawCell(g, kGridPointSize, source_.CellType(g, components)).image;
        if (source_.GridSelection().Contains(g)) cell.invertPixels();
        PutPictureCell(g, cell);
    }
}

std::optional<std::pair<int64_t, int64_t>> GlyphGridWidget::ShownGlyphs() const {
    if (pictureTop_ < 0) return std::nullopt;
    const int64_t first = int64_t{pictureTop_} * pictureColumns_ + 1;
    const int64_t last =
        std::min<int64_t>(pictureGlyphs_, first - 1 + int64_t{GridShownRows(Picture().height())} * pictureColumns_);
    return std::pair{first, last};
}

}  // namespace zel
