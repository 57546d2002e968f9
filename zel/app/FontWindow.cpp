#include "FontWindow.h"

#include "TrueTypeValues.h"
#include "MacGlyphNames.h"
#include "GlyphGrid.h"
#include "CompositeGlyphEditor.h"
#include "EmptyGlyphDialog.h"
#include "FontChanges.h"
#include "GlyphNaming.h"
#include "GlyphPropertiesDialog.h"
#include "GlyphPrintJob.h"
#include "PrintLayout.h"
#include "QtPolygonCanvas.h"
#include "UserPrompts.h"
#include "WorkerCrew.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace zel {

namespace {

// Shows what the font has to tell, as the font's messages are shown.
void ShowFontText(const std::string& text) {
    Prompts().Information(QApplication::activeWindow(), QString::fromStdString(text));
}

// The value a glyph command of the font gives back; when the font refuses
// the command, shows the refusal and gives the empty value (false, 0).
template <class T>
T ValueOrShowRefusal(Result<T> outcome) {
    if (outcome) return std::move(outcome).value();
    ShowFontText(outcome.error());
    return T{};
}

constexpr int kScreenDpi = 96;
constexpr double kGridPointSize = 28;
constexpr uint32_t kSilver = 0xC0C0C0;
// Marker colours (0x00BBGGRR) by glyph type.
constexpr uint32_t kTypeColours[kGlyphTypeCount] = {0x40D0D0, 0x40C040, 0x0000FF, 0xFF0000};

QColor Colour(uint32_t c) { return QtPolygonCanvas::ToQColor(c); }

// Whether a composite shows glyph through its components, at any depth.
bool ShowsGlyph(const GlyfTable& list, GlyphNumber composite, GlyphNumber glyph) {
    constexpr int kMaxVisits = 4096;
    std::vector<std::pair<GlyphNumber, int>> pending{{composite, 0}};
    int visits = 0;
    while (!pending.empty()) {
        const auto [g, depth] = pending.back();
        pending.pop_back();
        const std::vector<GlyphComponent>* components = list.GetComponents(g);
        if (!components || depth >= GlyfTable::kMaxComponentDepth) continue;
        for (const GlyphComponent& c : *components) {
            if (++visits > kMaxVisits) return true;  // a tree this large is drawn again anyway
            if (c.glyphIndex == glyph.ToId()) return true;
            if (c.glyphIndex.Value() < list.GetCount()) pending.emplace_back(c.glyphIndex.ToNumber(), depth + 1);
        }
    }
    return false;
}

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

// ---- picture control ------------------------------------------------------

GlyphGridWidget::GlyphGridWidget(FontWindow* owner) : QWidget(owner), owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void GlyphGridWidget::paintEvent(QPaintEvent* event) {
    // Only the region asked for: after a scroll, the rows that came into view.
    {
        QPainter p(this);
        for (const QRect& r : event->region() - picture_.rect()) p.fillRect(r, Qt::white);
        for (const QRect& r : event->region() & picture_.rect()) p.drawImage(r.topLeft(), picture_, r);
    }
    if (!picture_.isNull()) NoteFirstGridPaint();
}

void GlyphGridWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    owner_->OnGridMouseMove(pos.x(), pos.y());
}

void GlyphGridWidget::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }

void GlyphGridWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (skipRelease_) {  // the release that ends a double-click is no click
        skipRelease_ = false;
        return;
    }
    if (rect().contains(event->position().toPoint())) {
        const QPoint pos = event->position().toPoint();
        owner_->OnGridClick(pos.x(), pos.y());
    }
}

void GlyphGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    skipRelease_ = true;
    const QPoint pos = event->position().toPoint();
    owner_->OnGridDoubleClick(pos.x(), pos.y());
}

void GlyphGridWidget::wheelEvent(QWheelEvent* event) {
    const int rows = event->angleDelta().y() / 120;
    if (rows != 0 && owner_->glyphScrollBar_->isEnabled())
        static_cast<LazyScrollBar*>(owner_->glyphScrollBar_)->SetValueLater(owner_->glyphScrollBar_->value() - rows);
    event->accept();
}

void GlyphGridWidget::contextMenuEvent(QContextMenuEvent* event) {
    owner_->OnGridMouseMove(event->pos().x(), event->pos().y());
    owner_->OnGlyphMenuPopup();
    owner_->glyphMenu_->exec(event->globalPos());
}

void GlyphGridWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // FormResize: the range, then the grid.
    owner_->UpdateGlyphScrollRange();
    owner_->RedrawGlyphGrid();
}

void GlyphGridWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Q_EMIT owner_->HintChanged(QString());
}

// ---- font window --------------------------------------------------------

FontWindow::FontWindow() {
    gridPicture_ = new GlyphGridWidget(this);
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
    connect(glyphScrollBar_, &QScrollBar::valueChanged, this, [this] { ScrollGlyphGrid(); });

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
    connect(editGlyphAction_, &QAction::triggered, this, [this] {
        if (HasFont() && hoveredGlyph_ >= 0 && hoveredGlyph_ < font_->GetGlyphCount()) {
            const CellPlace p =
                GridCellPlace(hoveredGlyph_ + 1, GridColumns(gridPicture_->width()), glyphScrollBar_->value());
            OnGridDoubleClick(p.x + 1, p.y + 1);
        }
    });
    // The cell menu's clipboard items act on this window; the menus follow.
    const std::pair<QAction*, void (FontWindow::*)()> clipboardItems[] = {{cutAction_, &FontWindow::CutCommand},
                                                                          {copyAction_, &FontWindow::CopyCommand},
                                                                          {pasteAction_, &FontWindow::PasteCommand}};
    for (const auto& item : clipboardItems)
        connect(item.first, &QAction::triggered, this, [this, command = item.second] {
            (this->*command)();
            MenusNeedUpdate();
        });
    connect(propertiesAction_, &QAction::triggered, this, [this] { OnGlyphProperties(); });

    setFocusPolicy(Qt::StrongFocus);
}

FontWindow::~FontWindow() = default;

void FontWindow::SetFont(std::unique_ptr<Font> font, const QString& fileName) {
    font_ = std::move(font);
    static uint64_t lastFontSerial = 0;
    fontSerial_ = ++lastFontSerial;
    fileName_ = fileName;
    fileHasDroppedParts_ = true;
    droppingAgreed_ = false;
    if (font_) {
        font_->onGlyphNumbersMoved = [this](const Font::GlyphNumbersMoved& moved) {
            Q_EMIT FontGlyphNumbersMoved(moved);
        };
        font_->onGlyphReplaced = [this](GlyphNumber glyph) { Q_EMIT FontGlyphReplaced(glyph); };
        font_->undo.onDebugMessage = ShowFontText;
    }
    lastGlyphCount_ = -1;
}

bool FontWindow::FontChanged() const {
    if (!HasFont()) return false;
    if (font_->Changed()) return true;
    const std::vector<UndoHistory*> histories = EditorHistories();
    return std::any_of(histories.begin(), histories.end(), [](const UndoHistory* h) { return !h->AtCleanState(); });
}

std::vector<ChildWindow*> FontWindow::Editors() const {
    std::vector<ChildWindow*> editors;
    const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea())
        for (ChildWindow* child : ShownChildWindows(*frame->mdiArea()))
            if (child->OpenedFrom() == this) editors.push_back(child);
    return editors;
}

std::vector<UndoHistory*> FontWindow::EditorHistories() const {
    std::vector<UndoHistory*> histories;
    for (ChildWindow* editor : Editors())
        if (UndoHistory* history = editor->UndoRedoHistory()) histories.push_back(history);
    return histories;
}

void FontWindow::UpdateCaption() {
    const QString caption = FontChanged() ? fileName_ + QStringLiteral("*") : fileName_;
    if (windowTitle() != caption) setWindowTitle(caption);
    if (QWidget* frame = parentWidget(); frame && frame->windowTitle() != caption) frame->setWindowTitle(caption);
}

bool FontWindow::SaveFont(const QString& path) {
    if (!HasFont()) return false;
    const Result<void> saved = font_->SaveToFile(QFile::encodeName(path).toStdString());
    for (const std::string& text : font_->TakeTableMessages()) ShowModelMessage(text);
    if (!saved) {
        ShowModelMessage(saved.error());
        return false;
    }
    font_->MarkUnchanged();
    // The file now holds only what this program keeps: a later save drops
    // nothing from it.
    fileHasDroppedParts_ = false;
    for (UndoHistory* history : EditorHistories()) history->SetCleanState();
    UpdateCaption();
    return true;
}

bool FontWindow::Save() {
    if (!HasFont()) return false;
    // A save that drops parts of the file is asked about once for the font.
    if (!droppingAgreed_ && !DroppedPartsText().isEmpty()) {
        if (Prompts().Confirm(window(), QStringLiteral("Save %1?").arg(fileName_) + DroppedPartsText(), false) !=
            UserPrompts::Answer::Yes)
            return false;
        droppingAgreed_ = true;
    }
    return SaveFont(fileName_);
}

bool FontWindow::SaveAs() {
    if (!HasFont()) return false;
    QWidget* frame = window();
    QString name = Prompts().SaveFontFileName(frame, fileName_);
    if (name.isEmpty()) return false;
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".ttf");
    // Asked here, after the extension is known, so no file is replaced unasked.
    if (QFileInfo::exists(name) &&
        Prompts().Confirm(frame, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name), false) !=
            UserPrompts::Answer::Yes)
        return false;
    if (!SaveFont(name)) return false;
    fileName_ = name;
    UpdateCaption();
    Q_EMIT FileNameChanged();
    return true;
}

void FontWindow::RunTableDialog(const std::function<void()>& dialog) {
    if (!HasFont()) return;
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
    const std::vector<std::string> dropped =
        HasFont() && fileHasDroppedParts_ ? font_->NotKeptParts() : std::vector<std::string>();
    if (!dropped.empty()) {
        text += QStringLiteral("\n\nA save does not keep these parts of the font:");
        for (const std::string& part : dropped) text += QStringLiteral("\n") + QString::fromStdString(part);
    }
    return text;
}

const std::vector<bool>& FontWindow::ComponentGlyphs() const {
    std::vector<bool>& used = componentGlyphs_;
    if (!HasFont() || !font_->glyf) {
        used.clear();
        componentGlyphsRevision_ = 0;
        return used;
    }
    const GlyfTable& list = *font_->glyf;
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
    if (!HasFont() || !font_->glyf) return GlyphType::Empty;
    return TypeOfGlyph(font_->glyf->GetGlyphKind(g),
                       [&] { return g.Value() < components.size() && components[g.Value()]; });
}

GlyphType FontWindow::GetGlyphType(GlyphNumber glyph) const { return CellType(glyph, ComponentGlyphs()); }

QString FontWindow::GlyphName(GlyphNumber glyph) const {
    PostGlyphName name;
    if (!HasFont() || !font_->post || !font_->post->GetGlyphName(glyph, name)) return QString();
    return QString::fromLatin1(name.name.data(), static_cast<qsizetype>(name.name.size()));
}

QString FontWindow::EditorCaption(GlyphNumber g) const {
    QString caption = fileName_ + QStringLiteral(" Glyph %1").arg(g.Value());
    if (const QString name = GlyphName(g); !name.isEmpty()) caption += QStringLiteral(" ") + name;
    return caption;
}

QString FontWindow::GlyphHint(int32_t index) const {
    if (!HasFont() || index < 0 || index >= font_->GetGlyphCount()) return QString();
    const GlyphNumber g = GlyphId(index).ToNumber();
    return QString::fromLatin1(GlyphTypeText(GetGlyphType(g))) + QStringLiteral(": ") + GlyphName(g);
}

QImage FontWindow::DrawCell(GlyphNumber g, double pointSize) const {
    return DrawCell(g, pointSize, GetGlyphType(g)).image;
}

uint32_t AverageColor(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= (sum >> 1) << shift;
    }
    return result;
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

// The threads that draw the grid's cells with the window's own.
WorkerCrew& DrawingCrew() {
    static WorkerCrew crew(WorkerCrew::DefaultWorkers());
    return crew;
}

}  // namespace

bool FontWindow::DrawCellInto(uchar* bits, qsizetype stride, GlyphNumber g, double pointSize, GlyphType type) const {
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
    const bool drawn = font_->DrawGlyphToBitmap(g, *c.canvas, offsetX, offsetY, pointSize);
    c.view = QImage();
    const CellDecor& decor = Decor(type);
    for (const CellDecor::Run& run : decor.runs)
        std::memcpy(bits + run.y * stride + run.x * qsizetype{sizeof(QRgb)},
                    reinterpret_cast<const QRgb*>(decor.picture.constScanLine(run.y)) + run.x,
                    static_cast<size_t>(run.length) * sizeof(QRgb));
    return drawn;
}

FontWindow::DrawnCell FontWindow::DrawCell(GlyphNumber g, double pointSize, GlyphType type) const {
    DrawnCell cell{QImage(GridCellWidth, GridCellHeight, QImage::Format_RGB32)};
    cell.complete = DrawCellInto(cell.image.bits(), cell.image.bytesPerLine(), g, pointSize, type);
    if (const QString name = GlyphName(g); !name.isEmpty()) {
        QPainter p(&cell.image);
        DrawCellName(p, 0, 0, name);
    }
    return cell;
}

int32_t FontWindow::InPlaceColumns(const QImage& target, int y, int32_t row, int32_t columns) const {
    // Cells that lie wholly in a 32-bit target are drawn in place; the
    // others (a narrow or partly shown row) through a cell of their own.
    const bool inPlace = target.format() == QImage::Format_RGB32 && y >= 0 && y + GridCellHeight <= target.height();
    return inPlace ? std::min(RowGlyphCount(row, columns), target.width() / GridCellWidth) : 0;
}

int32_t FontWindow::RowGlyphCount(int32_t row, int32_t columns) const {
    const int64_t first = int64_t{row} * columns + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{font_->GetGlyphCount()} - first + 1, 0, columns));
}

void FontWindow::BeginGridRow(QImage& target, int y, int32_t row, int32_t columns, const std::vector<bool>& components,
                              std::vector<PlacedCell>& cells) {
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
        cells.push_back({line + column * GridCellWidth * static_cast<int>(sizeof(QRgb)), g, CellType(g, components)});
    }
}

bool FontWindow::EndGridRow(QImage& target, int y, int32_t row, int32_t columns, const std::vector<bool>& components,
                            double pointSize) {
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
        DrawnCell cell = DrawCell(g, pointSize, CellType(g, components));
        allDrawn = allDrawn && cell.complete;
        if (font_->glyf && font_->glyf->GetSelected(g)) cell.image.invertPixels();
        targetPainter().drawImage(column * GridCellWidth, y, cell.image);
    }
    // The names and the inversion of the cells drawn in place, over the whole cell.
    for (int32_t column = 0; column < inPlaceColumns; ++column) {
        const GlyphNumber g(first + column);
        if (const QString name = GlyphName(g); !name.isEmpty())
            DrawCellName(targetPainter(), column * GridCellWidth, y, name);
    }
    painter.reset();
    if (font_->glyf)
        for (int32_t column = 0; column < inPlaceColumns; ++column)
            if (font_->glyf->GetSelected(GlyphNumber(first + column))) InvertCell(target, column * GridCellWidth, y);
    return allDrawn;
}

bool FontWindow::DrawGridRows(QImage& target, int y, int32_t row, int32_t rows, int32_t columns,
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

bool FontWindow::DrawGlyphGrid(QImage& bitmap, double pointSize) {
    if (!HasFont()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool allDrawn = DrawGridRows(bitmap, 0, glyphScrollBar_->value(), GridShownRows(bitmap.height()),
                                       GridColumns(bitmap.width()), ComponentGlyphs(), pointSize);
    QApplication::restoreOverrideCursor();
    return allDrawn;
}

void FontWindow::DrawPictureRows(const RowSpan& rowSlots, const std::vector<bool>& components,
                                 const std::function<void()>& meanwhile) {
    DrawGridRows(store_, (storeBase_ + rowSlots.first) * GridCellHeight, pictureTop_ + rowSlots.first, rowSlots.count,
                 pictureColumns_, components, kGridPointSize, meanwhile);
}

void FontWindow::ShowStoreRows() {
    const int height = gridPicture_->size().expandedTo(QSize(1, 1)).height();
    gridPicture_->picture_ = QImage(store_.scanLine(storeBase_ * GridCellHeight), store_.width(), height,
                                    store_.bytesPerLine(), QImage::Format_RGB32);
}

void FontWindow::RedrawGlyphGrid() {
    if (HasFont()) {
        // The range follows every change of the glyph count.
        if (font_->GetGlyphCount() != lastGlyphCount_) UpdateGlyphScrollRange();
        const QSize size = gridPicture_->size().expandedTo(QSize(1, 1));
        const int32_t shown = GridShownRows(size.height());
        const QSize storeSize(size.width(), 2 * shown * GridCellHeight);
        if (store_.size() != storeSize) store_ = AlignedPicture(storeSize);
        storeBase_ = shown / 2;  // room to move either way
        ShowStoreRows();
        pictureTop_ = glyphScrollBar_->value();
        pictureColumns_ = GridColumns(size.width());
        pictureGlyphs_ = font_->GetGlyphCount();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DrawPictureRows(RowSpan{0, shown}, ComponentGlyphs());
        QApplication::restoreOverrideCursor();
        gridPicture_->update();
    }
    UpdateCutCopyItems();
}

void FontWindow::ScrollGlyphGrid() {
    if (!HasFont()) {
        UpdateCutCopyItems();
        return;
    }
    QImage& picture = gridPicture_->picture_;
    const int32_t top = glyphScrollBar_->value();
    const int32_t shown = GridShownRows(picture.height());
    if (pictureTop_ < 0 || picture.size() != gridPicture_->size().expandedTo(QSize(1, 1)) ||
        store_.height() != 2 * shown * GridCellHeight || pictureColumns_ != GridColumns(picture.width()) ||
        pictureGlyphs_ != font_->GetGlyphCount() || std::abs(int64_t{top} - pictureTop_) >= shown) {
        RedrawGlyphGrid();
        return;
    }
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
        DrawPictureRows(drawn, ComponentGlyphs(), [&] { gridPicture_->scroll(0, -delta * GridCellHeight); });
        gridPicture_->update(QRect(0, drawn.first * GridCellHeight, picture.width(), drawn.count * GridCellHeight));
    }
    // A scroll leaves the selection as it was: Cut and Copy stay as they are.
}

QRect FontWindow::PictureCell(GlyphNumber g) const {
    if (!HasFont() || pictureTop_ < 0 || g == GlyphNumber() || g.Value() > pictureGlyphs_) return {};
    const CellPlace place = GridCellPlace(g.Value(), pictureColumns_, pictureTop_);
    if (place.y < 0 || place.y >= gridPicture_->picture_.height()) return {};
    return QRect(place.x, place.y, GridCellWidth, GridCellHeight);
}

void FontWindow::PutPictureCell(GlyphNumber g, const QImage& cell) {
    const QRect place = PictureCell(g);
    if (place.isEmpty()) return;
    QPainter(&store_).drawImage(place.translated(0, storeBase_ * GridCellHeight).topLeft(), cell);
    gridPicture_->update(place.intersected(gridPicture_->picture_.rect()));
}

void FontWindow::RedrawGlyphCells(const std::vector<GlyphNumber>& glyphs) {
    std::vector<bool> components;
    bool known = false;
    for (GlyphNumber g : glyphs) {
        if (PictureCell(g).isEmpty()) continue;
        if (!known) {
            components = ComponentGlyphs();
            known = true;
        }
        QImage cell = DrawCell(g, kGridPointSize, CellType(g, components)).image;
        if (font_->glyf && font_->glyf->GetSelected(g)) cell.invertPixels();
        PutPictureCell(g, cell);
    }
}

void FontWindow::GlyphEdited(GlyphNumber g) {
    if (!HasFont() || pictureTop_ < 0) return;
    std::vector<GlyphNumber> cells{g};
    if (font_->glyf) {
        const int64_t first = int64_t{pictureTop_} * pictureColumns_ + 1;
        const int64_t last = std::min<int64_t>(
            pictureGlyphs_, first - 1 + int64_t{GridShownRows(gridPicture_->picture_.height())} * pictureColumns_);
        for (int64_t h = first; h <= last; ++h)
            if (const GlyphNumber shown(h); shown != g && ShowsGlyph(*font_->glyf, shown, g)) cells.push_back(shown);
    }
    RedrawGlyphCells(cells);
}

void FontWindow::UpdateGlyphScrollRange() {
    if (!HasFont()) return;
    lastGlyphCount_ = font_->GetGlyphCount();
    const GridScrollBar r =
        GridScrollRange(lastGlyphCount_, gridPicture_->width(), gridPicture_->height(), glyphScrollBar_->maximum(),
                        glyphScrollBar_->value(), glyphScrollBar_->pageStep());
    const QSignalBlocker block(glyphScrollBar_);
    glyphScrollBar_->setPageStep(r.pageStep);
    glyphScrollBar_->setMaximum(r.maximum);
    glyphScrollBar_->setValue(r.position);
    glyphScrollBar_->setEnabled(r.enabled);
}

void FontWindow::ToggleGlyphSelection(int32_t index) {
    if (HasFont() && font_->glyf && index >= 0 && index < font_->GetGlyphCount()) {
        const GlyphNumber g = GlyphId(index).ToNumber();
        font_->glyf->SetSelected(g, !font_->glyf->GetSelected(g));
        RedrawGlyphCells({g});
    }
    UpdateCutCopyItems();
}

void FontWindow::UpdateCutCopyItems() {
    // Only the active window speaks for Cut and Copy: a window in the
    // background is also redrawn (when the windows are arranged, say).
    if (HasFont() && font_->glyf) Q_EMIT SelectionChanged(font_->glyf->GetSelectedCount() > 0);
}

void FontWindow::OnGridMouseMove(int x, int y) {
    // Every move, the first one after the pointer came in too, names the glyph under the pointer.
    hoveredGlyph_ =
        HasFont() ? GridHitTest(x, y, gridPicture_->width(), glyphScrollBar_->value(), font_->GetGlyphCount()) : -1;
    Q_EMIT HintChanged(GlyphHint(hoveredGlyph_));
}

void FontWindow::OnGridClick(int x, int y) {
    if (!HasFont()) return;
    setFocus();
    const int32_t index = GridHitTest(x, y, gridPicture_->width(), glyphScrollBar_->value(), font_->GetGlyphCount());
    hoveredGlyph_ = index;
    ToggleGlyphSelection(index);
}

void FontWindow::OnGridDoubleClick(int x, int y) {
    if (!HasFont() || editorCount_ >= MaxEditors) return;
    const int32_t index = GridHitTest(x, y, gridPicture_->width(), glyphScrollBar_->value(), font_->GetGlyphCount());
    if (index < 0 || !font_->glyf) return;
    const GlyphNumber g = GlyphId(index).ToNumber();
    GlyfTable& glyphs = *font_->glyf;
    // The choice of kind and the composite editor record no undo steps: the
    // glyph as it was tells whether they changed the font.
    const std::string before = CompositeGlyphState(*font_, g);
    const auto noteChange = [&] {
        if (CompositeGlyphState(*font_, g) != before) font_->MarkChanged();
        UpdateCaption();
    };
    if (glyphs.GetGlyphKind(g) == kGlyphEmpty) {
        ToggleGlyphSelection(index);  // takes back the toggle of the double-click's first click
        EmptyGlyphDialog choice(this);
        if (choice.exec() == QDialog::Accepted)
            glyphs.SetGlyphKind(g, choice.CompositeChosen() ? kGlyphComposite : kGlyphSimple);
    }
    if (glyphs.GetGlyphKind(g) == kGlyphComposite) {
        {
            CompositeGlyphEditor editor(*font_, g, this);
            editor.setWindowTitle(fileName_ + QStringLiteral(" ") + GlyphName(g));
            editor.exec();
        }
        // A composite left without components is an empty glyph again.
        if (glyphs.GetComponentCount(g) == 0) glyphs.SetGlyphKind(g, kGlyphEmpty);
        noteChange();
        RedrawGlyphGrid();
        MenusNeedUpdate();
        return;
    }
    // Simple glyphs open in a glyph editor once this event is done.
    if (glyphs.GetGlyphKind(g) == kGlyphSimple && editorFactory_) {
        QTimer::singleShot(0, this, [this, g] { OpenGlyphEditor(g); });
        return;
    }
    noteChange();
}

void FontWindow::OpenGlyphEditor(GlyphNumber g) {
    if (!HasFont() || !editorFactory_ || editorCount_ >= MaxEditors || g == GlyphNumber() ||
        g.Value() > font_->GetGlyphCount())
        return;
    ChildWindow* editor = editorFactory_(*this, g);
    if (editor == nullptr) return;
    ++editorCount_;
    editor->SetOpenedFrom(this);
    connect(editor, &QObject::destroyed, this, [this] {
        --editorCount_;
        RedrawGlyphGrid();
    });
    Q_EMIT GlyphEditorOpened(editor, EditorCaption(g), editor->sizeHint());
}

void FontWindow::OnGlyphMenuPopup() {
    const bool hovered = HasFont() && hoveredGlyph_ >= 0 && hoveredGlyph_ < font_->GetGlyphCount();
    editGlyphAction_->setEnabled(hovered);
    propertiesAction_->setEnabled(hovered);
    const bool selected = HasFont() && font_->glyf && font_->glyf->GetSelectedCount() > 0;
    copyAction_->setEnabled(selected);
    cutAction_->setEnabled(selected);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    pasteAction_->setEnabled(mime && mime->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
}

void FontWindow::OnGlyphProperties() {
    if (!HasFont() || hoveredGlyph_ < 0 || hoveredGlyph_ >= font_->GetGlyphCount()) return;
    bool accepted = false;
    RunTableDialog([&] {
        GlyphPropertiesDialog dialog(*font_, GlyphId(hoveredGlyph_), this);
        accepted = dialog.exec() == QDialog::Accepted;
    });
    if (accepted) RedrawGlyphGrid();
}

void FontWindow::PlayBack(Result<bool> (Font::*play)()) {
    if (!HasFont()) return;
    try {
        if (const Result<bool> played = ((*font_).*play)(); !played)
            Prompts().Error(this, QString::fromStdString(played.error()));
    } catch (const std::exception& e) {
        // A fault of the program itself, not a refusal: still told, the
        // window stays usable.
        Prompts().Error(this, QString::fromStdString(e.what()));
    }
    RedrawGlyphGrid();
}

void FontWindow::UndoCommand() { PlayBack(&Font::Undo); }

void FontWindow::RedoCommand() { PlayBack(&Font::Redo); }

void FontWindow::RepeatCommand() { PlayBack(&Font::Repeat); }

void FontWindow::CopyCommand() {
    if (!HasFont()) return;
    const std::vector<uint8_t> block = font_->CopyGlyphsToBuffer();
    if (!block.empty()) PutOnClipboard(block, GlyphSource());
}

QByteArray FontWindow::GlyphSource() const {
    if (!HasFont()) return {};
    return QByteArray::number(QCoreApplication::applicationPid()) + ' ' + QByteArray::number(fontSerial_) + ' ' +
           QByteArray::number(font_->GlyphNumbering());
}

void FontWindow::PutOnClipboard(const std::vector<uint8_t>& block, const QByteArray& source) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(GlyphSelectionMimeType),
                  QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    mime->setData(QString::fromLatin1(GlyphSourceMimeType), source);
    PutOnProgramClipboard(mime);
}

void FontWindow::CutCommand() {
    if (!HasFont() || !font_->glyf || font_->glyf->GetSelectedCount() == 0) return;
    // The glyphs go to the clipboard only when the font lets them go: a
    // refused cut leaves the clipboard as it was.
    const std::vector<uint8_t> block = font_->CopyGlyphsToBuffer();
    // Taken before the glyphs go: the block names them by their numbers
    // before the cut.
    const QByteArray source = GlyphSource();
    if (block.empty() || !ValueOrShowRefusal(font_->DeleteSelectedGlyphs())) return;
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
    const size_t used = ValueOrShowRefusal(font_->PasteGlyphsFromBuffer(
        bytes, length, thisFont ? Font::PasteSource::ThisFont : Font::PasteSource::OtherFont));
    RedrawGlyphGrid();
    if (used > 0 && !thisFont)
        if (const std::string note = Font::ForeignPasteNote(bytes, length); !note.empty()) ShowFontText(note);
}

void FontWindow::DeleteCommand() {
    if (HasFont() && ValueOrShowRefusal(font_->DeleteSelectedGlyphs())) {
        RedrawGlyphGrid();
        MenusNeedUpdate();
    }
}

void FontWindow::ClearCommand() {
    if (!HasFont() || !font_->glyf) return;
    // Clearing empties the selected glyphs, none of them used by a
    // composite, and deselects them: only their cells change.
    const std::vector<GlyphNumber> cleared = font_->glyf->GetSelection();
    if (ValueOrShowRefusal(font_->ClearSelectedGlyphs())) {
        RedrawGlyphCells(cleared);
        UpdateCutCopyItems();
    }
}

void FontWindow::InsertCommand(Font::InsertAt where, int32_t count) {
    if (HasFont() && ValueOrShowRefusal(font_->InsertGlyphs(where, count))) RedrawGlyphGrid();
}

bool FontWindow::PrintGlyphs(QPrinter& printer, bool selected, double size) {
    if (!HasFont() || !font_->glyf) return false;
    std::vector<GlyphNumber> glyphs;
    if (selected) {
        glyphs = font_->glyf->GetSelection();
    } else {
        for (GlyphNumber g : GlyphNumbers(font_->GetGlyphCount())) glyphs.push_back(g);
    }
    GlyphPrintJob job(*font_, fileName_, std::move(glyphs), size, QString::fromStdString(PrintJobTitle(selected)),
                      window());
    return job.Run(printer) == GlyphPrintJob::Outcome::Printed && job.AllGlyphsDrawn();
}

void FontWindow::keyPressEvent(QKeyEvent* event) {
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
    if (FontChanged() ||
        std::any_of(editors.begin(), editors.end(), [](const ChildWindow* e) { return e->ChangesFontWhenClosed(); })) {
        const auto answer = Prompts().Confirm(this, SaveQuestion(), true);
        if (answer == UserPrompts::Answer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == UserPrompts::Answer::Yes) {
            // The editors go first, so that what their closing does to the
            // font is saved with it.
            for (ChildWindow* editor : editors) editor->FinishEditing();
            Q_EMIT Closing();
            if (!SaveFont(fileName_)) {
                UpdateCaption();
                event->ignore();
                return;
            }
        }
    }
    // This window's own editors go before the font they edit.
    Q_EMIT Closing();
    font_.reset();
    Q_EMIT Closed(fileName_);
    event->accept();
}

}  // namespace zel
