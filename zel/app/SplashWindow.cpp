/*
 * A borderless, always-on-top splash window of 350 x 260 pixels with rounded corners, centred on
 * the primary screen, that deletes itself 2.5 seconds after construction. The constructor paints a
 * picture into a label and puts the version text over it. It then gives the window its outline by
 * feeding StoredRegion's bytes to a RegionInline and activating it.
 */
#include "SplashWindow.h"

#include "ApplicationInfo.h"
#include "ResourceInline.h"
#include "ResourceData.h"
#include "UserPrompts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace zel {

namespace {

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

QByteArray SplashWindow::StoredRegion() {
    // A rectangle with rounded corners of radius 24, one strip per row in the corners.
    std::vector<RegionRect> rects;
    // Each corner row is inset by the gap between a circle of radius r and its bounding square,
    // measured at the row's centre. For y = 0, dy = 23.5 and sqrt(576 - 552.25) is about 4.87, so
    // the inset is 19 and the strip runs from 19 to 331. At y = 23 the inset is 0. Top and bottom
    // give 24 strips each, plus one rectangle for the 212 rows between.
    const int w = 350, h = 260, r = 24;
    for (int y = 0; y < r; ++y) {
        const double dy = r - y - 0.5;
        const int inset = static_cast<int>(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        rects.push_back({inset, y, w - inset, y + 1});
    }
    rects.push_back({0, r, w, h - r});
    for (int y = h - r; y < h; ++y) {
        const double dy = y - (h - r) + 0.5;
        const int inset = static_cast<int>(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        rects.push_back({inset, y, w - inset, y + 1});
    }
    // Wrapped in the form that RegionInline::ReadData unwraps.
    const std::vector<uint8_t> stored = WriteResourceData(WriteRegionData(rects));
    return QByteArray(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
}

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // close() then deletes the window, which is how the timer frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(350, 260);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // Created before versionLabel, so the version is drawn on top of the picture.
    pictureLabel = new QLabel(this);
    pictureLabel->setGeometry(0, 0, 350, 260);
    pictureLabel->setPixmap(SplashPicture());
    versionLabel = new QLabel(QStringLiteral("Version 1.x.y"), this);
    versionLabel->setGeometry(130, 196, 98, 13);
    versionLabel->setAlignment(Qt::AlignCenter);
    versionLabel->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    QFont f = versionLabel->font();
    f.setPixelSize(11);
    versionLabel->setFont(f);
    closeTimer = new QTimer(this);
    closeTimer->setInterval(2500);
    closeTimer->setSingleShot(true);
    connect(closeTimer, &QTimer::timeout, this, [this] { OnCloseTimer(); });
    closeTimer->start();
    regionInline = new RegionInline(this);
    // An unreadable region is reported to the user, and construction continues without an outline.
    if (const Result<void> read = regionInline->ReadData(StoredRegion()); !read)
        Prompts().Information(this, QString::fromStdString(read.error()));
    // The region is the program's own data, which is never empty.
    const Result<void> shaped = regionInline->SetActive(true);
    (void)shaped;
    // Moves the window so its centre lands on the primary screen's centre.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    versionLabel->setText(QStringLiteral("Version ") + ApplicationInfo().productVersion);
}

void SplashWindow::OnCloseTimer() {
    close();  // deletes the window
}

}  // namespace zel
