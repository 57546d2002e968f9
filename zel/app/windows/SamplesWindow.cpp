/*
 * Shows the glyphs of a samples font as a grid of cells beside a vertical scroll bar, and lets the
 * user drag a glyph's contours out as MIME data. The font comes from Samples.smp in the data
 * directory, or else from the built-in font. The picture widget passes its mouse and wheel events
 * to the window, which hit-tests them, emits hints, inverts the pressed sample and starts the
 * drag. On a resize the window asks once for whole cells, then updates the scroll range and
 * redraws the whole picture.
 */
#include "SamplesWindow.h"

#include "ChildWindow.h"
#include "zel/app/windows/core/BuiltInSamplesFont.h"
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/model/TrueTypeValues.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace zel {

namespace {

// The resolution the canvas draws at, the same on both axes.
constexpr int kScreenDpi = 96;
constexpr uint32_t kNavy = 0x800000;  // 0x00BBGGRR

}  // namespace

// ---- the picture ------------------------------------------------------------

SamplesImageWidget::SamplesImageWidget(SamplesWindow* owner) : PictureWidget(owner), owner_(owner) {}

// SetPicture does not repaint, so update() schedules the repaint.
void SamplesImageWidget::ShowPicture(QImage picture) {
    SetPicture(std::move(picture));
    update();
}

void SamplesImageWidget::mouseMoveEvent(QMouseEvent* event) {
    owner_->ImageMouseMove(event->position().toPoint(), event->buttons());
}

void SamplesImageWidget::mousePressEvent(QMouseEvent* event) {
    owner_->ImageMousePress(event->position().toPoint(), event->button());
}

void SamplesImageWidget::mouseReleaseEvent(QMouseEvent*) { owner_->ImageMouseRelease(); }

// One wheel notch is 120 units, so a notch up gives rows 1 and moves the bar one step back. Deltas
// under 120, as from fine-grained wheels, truncate to 0 and are dropped. setValue clamps to the
// range and redraws through valueChanged.
void SamplesImageWidget::wheelEvent(QWheelEvent* event) {
    const int rows = event->angleDelta().y() / 120;
    if (rows != 0 && owner_->ScrollBar()->isEnabled()) {
        owner_->ScrollBar()->setValue(owner_->ScrollBar()->value() - rows);
        // Another sample is under the mouse now.
        owner_->ImageMouseMove(event->position().toPoint(), event->buttons());
    }
    // The event is accepted even when nothing scrolled, so it does not pass on to the parent.
    event->accept();
}

void SamplesImageWidget::leaveEvent(QEvent*) { owner_->ImageMouseLeave(); }

// ---- the window ---------------------------------------------------------------

SamplesWindow::SamplesWindow(UserPrompts& prompts, QWidget* parent, const QString& dataDirectory)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("SamplesWindow"));
    setWindowTitle(QStringLiteral("Samples"));
    // Shown beside the editors without taking the focus from them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    samplesPicture_ = new SamplesImageWidget(this);
    sampleScrollBar_ = new QScrollBar(Qt::Vertical, this);
    sampleScrollBar_->setFocusPolicy(Qt::NoFocus);  // the scroll bar never keeps the focus
    // The bar stays empty and disabled until a resize sets its real range through
    // UpdateSampleScroll.
    sampleScrollBar_->setRange(0, 0);
    sampleScrollBar_->setEnabled(false);
    // Every change of the scroll position redraws the picture. UpdateSampleScroll blocks this
    // while it sets the range.
    connect(sampleScrollBar_, &QScrollBar::valueChanged, this, [this] { RedrawSamples(); });
    // The window manager offers whole cells while the user drags the border.
    setMinimumSize(SampleCellSize + PanelWidth, SampleCellSize);
    // With this base size and increment, the widths offered are PanelWidth plus a whole number of
    // cells.
    setBaseSize(PanelWidth, 0);
    setSizeIncrement(SampleCellSize, SampleCellSize);

    // RedrawSamples and UpdateSampleScroll do nothing while loaded_ is false, so the font is
    // loaded before the window gets its size.
    LoadSamplesFont(prompts, dataDirectory);
    // Three columns and four rows of cells beside the scroll bar: room for
    // the caption in the title bar, and for the whole built-in font. The
    // main window gives the window its first place.
    setGeometry(224, 156, 3 * SampleCellSize + PanelWidth, 4 * SampleCellSize);
}

SamplesWindow::~SamplesWindow() = default;

QString SamplesWindow::InstalledDataDirectory() {
    // The share/zel directory beside the program's directory. cleanPath resolves the "..", so
    // /opt/zel/bin gives /opt/zel/share/zel.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zel"));
}

void SamplesWindow::LoadSamplesFont(UserPrompts& prompts, const QString& dataDirectory) {
    // Starts from an empty font and no selection, so nothing from an earlier font stays picked.
    font_ = std::make_unique<Font>();
    selection_.Clear();
    const QString path = QDir(dataDirectory).filePath(QStringLiteral("Samples.smp"));
    // Without glyph list, header or glyph count there is nothing to draw or
    // to drag.
    auto usable = [this](bool loaded) { return loaded && font_->Glyf() && font_->Head() && font_->Maxp(); };
    // An empty directory or a missing file falls back to the built-in font without any message.
    // Messages appear only for a file that exists but cannot serve.
    if (!dataDirectory.isEmpty() && QFileInfo::exists(path)) {
        // The samples font is never saved: what a save would drop or what
        // was repaired is no news. Only a file that cannot serve is told.
        const Result<std::vector<std::string>> read = font_->LoadFromFile(QFile::encodeName(path).toStdString());
        loaded_ = usable(read.ok());
        if (!loaded_) ShowLoadMessages(prompts, read);
    }
    if (!loaded_) {
        // A fresh font, so nothing of a file that failed to load remains.
        font_ = std::make_unique<Font>();
        const Result<std::vector<std::string>> read = font_->LoadFromMemory(BuiltInSamplesFont());
        // The built-in font's messages are shown whether or not it loaded. builtIn_ is true only
        // when the built-in font serves.
        ShowLoadMessages(prompts, read);
        loaded_ = usable(read.ok());
        builtIn_ = loaded_;
    }
}

SamplesWindow::DrawnCell SamplesWindow::DrawCell(GlyphNumber glyph, double size) const {
    QImage cell(SampleCellSize, SampleCellSize, QImage::Format_RGB32);
    cell.fill(palette().color(QPalette::Midlight));
    // Centres a box of 1.5 × size pixels in the cell. For example, size 20 gives a 30-pixel box
    // with (SampleCellSize − 30) / 2 on each side. RoundHalfEven sends ties to even, so size 3
    // gives 4.5, which rounds to 4.
    const int offset = (SampleCellSize - static_cast<int>(RoundHalfEven(1.5 * size))) / 2;
    bool drawn = false;
    {
        QtPolygonCanvas canvas(cell, kScreenDpi, kScreenDpi);
        canvas.SetPenColor(kNavy);
        // A glyph that could not be drawn in full is reported back as an incomplete cell.
        drawn = font_->DrawGlyphToBitmap(glyph, canvas, offset, offset, size);
    }
    QPainter p(&cell);
    // Antialiasing is off so the border lines stay one pixel wide and sharp. They run along the
    // cell's bottom and right edges at fixed coordinates, with a short stroke at the top right.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.drawLine(0, 63, 63, 63);
    p.drawLine(63, 63, 63, 0);
    p.drawLine(63, 0, 62, 0);
    p.end();
    return {cell, drawn};
}

bool SamplesWindow::DrawSamples(QImage& bitmap, double size) {
    // Returns false with nothing drawn when no font is loaded. Otherwise it returns whether every
    // visible cell drew completely.
    if (!loaded_) return false;
    const int32_t columns = SampleColumns(bitmap.width());
    const int32_t position = sampleScrollBar_->value();
    // Only the cells in view at the current scroll position are drawn.
    const SampleRange range = VisibleSamples(font_->GlyphCount(), columns, SampleRows(bitmap.height()), position);
    QPainter painter(&bitmap);
    bool allDrawn = true;
    for (int32_t k = range.first; k < range.end; ++k) {
        // k is a glyph's index in the font.
        const GlyphNumber glyph = GlyphId(k).ToNumber();
        DrawnCell cell = DrawCell(glyph, size);
        allDrawn = allDrawn && cell.complete;
        // The selected glyph's cell is inverted before it goes into the picture.
        if (selection_.Contains(glyph)) cell.image.invertPixels();
        const SampleCellPlace place = SampleCellAt(k, columns, position);
        painter.drawImage(place.x, place.y, cell.image);
    }
    return allDrawn;
}

void SamplesWindow::RedrawSamples() {
    if (!loaded_) return;
    // expandedTo keeps the image at least 1×1 when the window is no wider than the panel and the
    // picture width is 0.
    QImage bitmap(samplesPicture_->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bitmap.fill(palette().color(QPalette::Window));
    DrawSamples(bitmap, SamplePointSize);
    samplesPicture_->ShowPicture(std::move(bitmap));
}

void SamplesWindow::UpdateSampleScroll() {
    if (!loaded_) return;
    const SampleScrollBar bar = SamplesScrollRange(font_->GlyphCount(), SampleColumns(samplesPicture_->width()),
                                                   SampleRows(samplesPicture_->height()), sampleScrollBar_->value());
    // The caller draws the picture once the range is set.
    const QSignalBlocker quiet(sampleScrollBar_);
    // The range is set before the value, so the new position is checked against the new maximum.
    sampleScrollBar_->setPageStep(bar.pageStep);
    sampleScrollBar_->setRange(0, bar.maximum);
    sampleScrollBar_->setValue(bar.position);
    sampleScrollBar_->setEnabled(bar.enabled);
}

QString SamplesWindow::SampleStatus(int32_t k) const {
    // An index outside the font, or no loaded font, gives an empty hint.
    if (!loaded_ || k < 0 || k >= font_->GlyphCount()) return QString();
    const GlyphNumber glyph = GlyphId(k).ToNumber();
    // A font without a Post table has no glyph names, and an empty name is passed on.
    const std::optional<PostGlyphName> name = font_->Post() ? font_->Post()->GetGlyphName(glyph) : std::nullopt;
    return QString::fromLatin1(SampleStatusText(font_->Glyf()->GetGlyphKind(glyph), name ? name->name : std::string()));
}

// Returns nullptr when there is no font or the glyph has no contours to carry. Otherwise the
// caller receives a new QMimeData that it must hand on or free.
QMimeData* SamplesWindow::SampleDragData(int32_t k) const {
    if (!loaded_) return nullptr;
    const std::vector<uint8_t> block = SampleContoursBlock(*font_, k);
    if (block.empty()) return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(GlyphContoursMimeType),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    return mime;
}

void SamplesWindow::ImageMouseMove(QPoint pixel, Qt::MouseButtons buttons) {
    // While the left button holds a pressed sample, the mouse only checks whether a drag should
    // start; hints are left alone. std::exchange clears pressedSample_ first, so the same press
    // cannot start a second drag.
    if ((buttons & Qt::LeftButton) && pressedSample_ >= 0) {
        // The drag begins once the mouse has moved a little.
        if ((pixel - pressPixel_).manhattanLength() >= QApplication::startDragDistance())
            StartDrag(std::exchange(pressedSample_, -1));
        return;
    }
    // The hint is cleared first and set again only over a sample, so empty space or an unloaded
    // font shows no hint.
    Q_EMIT HintChanged(QString());
    hoveredSample_ = -1;
    if (!loaded_) return;
    hoveredSample_ = SampleHitTest(pixel.x(), pixel.y(), samplesPicture_->width(), samplesPicture_->height(),
                                   sampleScrollBar_->value(), font_->GlyphCount());
    if (hoveredSample_ >= 0) Q_EMIT HintChanged(SampleStatus(hoveredSample_));
}

void SamplesWindow::ImageMousePress(QPoint pixel, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !loaded_) return;
    // Calling with no button takes the hover branch, which refreshes hoveredSample_ at the exact
    // press point.
    ImageMouseMove(pixel, Qt::NoButton);
    pressedSample_ = hoveredSample_;
    pressPixel_ = pixel;
    // The sample being picked is shown inverted.
    GlyphSelection selection;
    // A press on no sample leaves the selection empty, which removes the inversion.
    if (pressedSample_ >= 0) selection.Set(GlyphId(pressedSample_).ToNumber(), true);
    // The picture is redrawn only when the selection actually changed.
    if (selection_ != selection) {
        selection_ = std::move(selection);
        RedrawSamples();
    }
}

// Releasing ends a pending drag. The inverted sample stays selected.
void SamplesWindow::ImageMouseRelease() { pressedSample_ = -1; }

void SamplesWindow::ImageMouseLeave() {
    hoveredSample_ = -1;
    // While a press is pending, the hint for the pressed sample stays.
    if (pressedSample_ < 0) Q_EMIT HintChanged(QString());
}

// exec blocks until the drag ends and offers only a copy. The drag pixmap is drawn fresh, so it is
// not inverted.
void SamplesWindow::StartDrag(int32_t k) {
    QMimeData* mime = SampleDragData(k);
    if (!mime) return;  // nothing to carry
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(DrawCell(GlyphId(k).ToNumber(), SamplePointSize).image));
    const SampleCellPlace place = SampleCellAt(k, SampleColumns(samplesPicture_->width()), sampleScrollBar_->value());
    // The hot spot is the press point relative to the cell's top left, so the image sits under the
    // cursor where it was grabbed.
    drag->setHotSpot(pressPixel_ - QPoint(place.x, place.y));
    drag->exec(Qt::CopyAction);
}

void SamplesWindow::resizeEvent(QResizeEvent*) {
    // The picture takes the width left of the panel, clamped at 0, and the scroll bar sits to its
    // right.
    const SampleSize picture{width() - PanelWidth, height()};
    samplesPicture_->setGeometry(0, 0, std::max(0, picture.width), picture.height);
    sampleScrollBar_->setGeometry(std::max(0, picture.width), 0, PanelWidth, picture.height);
    // One request for whole cells; its own resize finds the size snapped.
    const SampleSize snapped = SnapSamplesPicture(picture);
    // An off-grid size asks once for the snapped size and returns, and the resize that follows
    // does the drawing. If the window manager refuses, the next event with the same request draws
    // at the size it got, not asking again.
    if (snapped != picture && snapped != snapRequest_) {
        snapRequest_ = snapped;
        resize(snapped.width + PanelWidth, snapped.height);
        return;
    }
    // Once the size is on the grid, the request is forgotten, so a later mismatch may ask again.
    if (snapped == picture) snapRequest_ = {};
    UpdateSampleScroll();
    RedrawSamples();
    // showEvent does this for a hidden window when it is shown.
    if (isVisible()) KeepReachable();
}

void SamplesWindow::KeepReachable() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    const WindowPlace place = KeepWindowReachable({frame.left(), frame.top()}, frame.width(),
                                                  {area.left(), area.top(), area.width(), area.height()});
    // The window moves only when the reachable place differs from where its frame is.
    if (place != WindowPlace{frame.left(), frame.top()}) move(place.left, place.top);
}

void SamplesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    KeepReachable();
    // Spontaneous show and hide events come from the window system rather than show() or hide().
    // Only the program's own ones reach MainWindow::SamplesShown, which sets the check of the
    // Samples items.
    if (!event->spontaneous()) Q_EMIT ShownChanged(true);
}

void SamplesWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden window forgets its hover and any pending press, so no drag starts after it is shown
    // again.
    hoveredSample_ = pressedSample_ = -1;
    if (!event->spontaneous()) Q_EMIT ShownChanged(false);
}

}  // namespace zel
