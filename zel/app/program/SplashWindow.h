// The start-up picture: a borderless black window of 350 x 260 pixels with
// rounded corners and the version; it frees itself 2.5 seconds after it was
// created.
#pragma once

#include <QRegion>
#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

namespace zel {

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    void OnCloseTimer();

    // The window's outline at its size: a rectangle with rounded corners.
    static QRegion Outline(QSize size = QSize(350, 260));

protected:
    // The outline follows every change of the window's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* picture_;
    QLabel* version_;  // "versionLabel"
    QTimer* closeTimer_;
};

}  // namespace zel
