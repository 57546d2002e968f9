// The samples window: a small tool window of the main window that shows the
// glyphs of a samples font as a grid of 64 x 64 pixel cells. Dragging a
// sample onto a glyph editor's drawing surface appends its contours to the
// edited glyph ("Drag Sample"). The window snaps to whole cells, stays
// reachable on the screen and never takes the keyboard focus, so the main
// window's keys keep working while the user picks a sample.
//
// The samples font is "Samples.smp" in the installed data directory; when
// it is missing or does not load, the font the program carries is used.
#pragma once

#include "PictureWidget.h"
#include "zel/app/windows/core/SamplesGrid.h"
#include "zel/model/Font.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QMimeData;
class QScrollBar;

namespace zel {

class SamplesWindow;
class UserPrompts;

// The picture of the samples window: it shows the samples in view, drawn by
// the window, and hands its mouse to the window.
class SamplesImageWidget : public PictureWidget {
public:
    explicit SamplesImageWidget(SamplesWindow* owner);
    // Shows picture in place of the one shown.
    void ShowPicture(QImage picture);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SamplesWindow* owner_;
};

class SamplesWindow : public QWidget {
    Q_OBJECT

public:
    // A tool window of parent; looks for "Samples.smp" in dataDirectory and
    // tells through prompts when that file, or the built-in font, cannot serve.
    SamplesWindow(UserPrompts& prompts, QWidget* parent, const QString& dataDirectory = InstalledDataDirectory());
    ~SamplesWindow() override;

    // Where the program's read-only files are installed: share/zel beside
    // the directory that holds the program.
    static QString InstalledDataDirectory();
    static constexpr int PanelWidth = 16;

    SamplesImageWidget* SamplesPicture() const { return samplesPicture_; }
    QScrollBar* ScrollBar() const { return sampleScrollBar_; }

    bool Loaded() const { return loaded_; }
    // True when the font the program carries is shown.
    bool BuiltInFontShown() const { return builtIn_; }
    Font& SamplesFont() const { return *font_; }
    // The sample being picked (shown inverted).
    const GlyphSelection& Selection() const { return selection_; }
    // The 0-based sample under the mouse at its last move, -1 for none.
    int32_t HoveredSample() const { return hoveredSample_; }

    // Draws the cells in view into bitmap; false when a glyph could not be
    // drawn or nothing is loaded.
    bool DrawSamples(QImage& bitmap, double size);
    // The picture drawn afresh at the scroll bar's row.
    void RedrawSamples();
    void UpdateSampleScroll();
    // What the status bar shows for sample k (0-based).
    QString SampleStatus(int32_t k) const;
    // The data a drag of sample k carries: its contour block under the
    // contour type; nullptr when the sample has no contours to give.
    QMimeData* SampleDragData(int32_t k) const;

    // The picture's mouse (pixels of the picture).
    void ImageMouseMove(QPoint pixel, Qt::MouseButtons buttons);
    void ImageMousePress(QPoint pixel, Qt::MouseButton button);
    void ImageMouseRelease();
    void ImageMouseLeave();

Q_SIGNALS:
    // The text the status bar is to show (empty for none).
    void HintChanged(const QString& hint);
    // The program showed or hid the window (not the window system).
    void ShownChanged(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SamplesImageWidget* samplesPicture_;
    QScrollBar* sampleScrollBar_;
    void LoadSamplesFont(UserPrompts& prompts, const QString& dataDirectory);
    // A sample's cell; complete is false when the glyph could not be drawn
    // (the cell then shows what could be).
    struct DrawnCell {
        QImage image;
        bool complete = true;
    };
    DrawnCell DrawCell(GlyphNumber glyph, double size) const;
    void StartDrag(int32_t k);
    void KeepReachable();

    std::unique_ptr<Font> font_;
    GlyphSelection selection_;
    bool loaded_ = false;
    bool builtIn_ = false;
    int32_t hoveredSample_ = -1;
    int32_t pressedSample_ = -1;
    QPoint pressPixel_;
    // The picture size last asked of the window manager, so that a size it
    // refuses is not asked for again and again.
    SampleSize snapRequest_;
};

}  // namespace zel
