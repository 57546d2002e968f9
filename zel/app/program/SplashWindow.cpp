/*
 * Builds a frameless, always-on-top splash widget: a label with the drawn picture fills it, a
 * version label sits over the picture, and a single-shot timer closes it after 2500 ms. Because of
 * WA_DeleteOnClose, that close also frees the widget. The window's mask comes from Outline and is
 * rebuilt on every resize, so the rounded corners follow the size.
 */
#include "SplashWindow.h"

#include "ApplicationInfo.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Paints the fixed 350 x 260 picture: a diagonal gradient from blue to black, with the title and
// the subtitle each centred in its own horizontal band.
QPixmap SplashPicture() {
    QPixmap picture(350, 260);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 350, 260);
    band.setColorAt(0, QColor(20, 40, 90));
    band.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(picture.rect(), band);
    QFont big = p.font();
    big.setPixelSize(54);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(230, 200, 90));
    p.drawText(QRect(0, 40, 350, 90), Qt::AlignCenter, QStringLiteral("Glyphora"));
    QFont small = p.font();
    small.setPixelSize(14);
    small.setBold(false);
    p.setFont(small);
    p.setPen(QColor(200, 200, 200));
    p.drawText(QRect(0, 130, 350, 30), Qt::AlignCenter, QStringLiteral("TrueType font editor"));
    return picture;
}

}  // namespace

QRegion SplashWindow::Outline(QSize size) {
    // A rectangle with rounded corners of radius 24, one strip per row in the corners.
    QRegion region;
    const int w = size.width(), h = size.height();
    // The radius is capped at half of each side so the top and bottom corner strips cannot
    // overlap; at 350 x 260 it stays 24.
    const int r = std::min({24, w / 2, h / 2});
    for (int y = 0; y < r; ++y) {
        const double dy = r - y - 0.5;
        // Each row is inset by the gap between the circle and the side at the row's centre. For r
        // = 24, row 0 has dy = 23.5 and sqrt(576 - 552.25) ≈ 4.87, so the inset is lround(19.13) =
        // 19; row 23 has dy = 0.5 and an inset of 0.
        const int inset = static_cast<int>(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        region += QRect(inset, y, w - 2 * inset, 1);
    }
    // A full-width band covers rows r to h - r - 1, between the two corner strips.
    region += QRect(0, r, w, h - 2 * r);
    for (int y = h - r; y < h; ++y) {
        // The mirror image of the top rows: dy grows from 0.5 toward the bottom edge.
        const double dy = y - (h - r) + 0.5;
        const int inset = static_cast<int>(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        region += QRect(inset, y, w - 2 * inset, 1);
    }
    return region;
}

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // The timer's close frees this widget, so no pointer to it may be used once 2.5 seconds have
    // passed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(350, 260);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    picture_ = new QLabel(this);
    picture_->setGeometry(0, 0, 350, 260);
    picture_->setPixmap(SplashPicture());
    // This text is replaced at the end of the constructor by ApplicationInfo's product version.
    version_ = new QLabel(QStringLiteral("Version 1.x.y"), this);
    version_->setObjectName(QStringLiteral("versionLabel"));
    version_->setGeometry(130, 196, 98, 13);
    version_->setAlignment(Qt::AlignCenter);
    version_->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    QFont f = version_->font();
    f.setPixelSize(11);
    version_->setFont(f);
    closeTimer_ = new QTimer(this);
    closeTimer_->setInterval(2500);
    closeTimer_->setSingleShot(true);
    connect(closeTimer_, &QTimer::timeout, this, [this] { OnCloseTimer(); });
    // The countdown starts at construction, not when the window is first shown.
    closeTimer_->start();
    setMask(Outline(size()));
    // Centres the window on the primary screen's full geometry; the window stays where it is when
    // there is no primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    version_->setText(QStringLiteral("Version ") + ApplicationInfo().productVersion);
}

void SplashWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setMask(Outline(size()));
}

void SplashWindow::OnCloseTimer() {
    close();  // deletes the window
}

}  // namespace zel
