// The picture controls of the windows: a control that shows a picture its
// window draws, and the background where the picture does not reach.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <utility>

namespace zel {

// Shows its picture from the top left corner; the rest of the control in
// Background(). Tracks the mouse and paints opaquely.
class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget* parent);
    // What the control shows.
    const QImage& Picture() const { return picture_; }

protected:
    // Replaces the picture without repainting.
    void SetPicture(QImage picture) { picture_ = std::move(picture); }
    // The colour where the picture does not reach: the window colour.
    virtual QColor Background() const;
    // Paints only the region asked for.
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace zel
