// The start-up picture: a borderless black window of 350 x 260 pixels with
// the version, given its outline by a region component; it frees itself
// 2.5 seconds after it was created.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace zel {

class RegionInline;

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QLabel* pictureLabel;
    QLabel* versionLabel;
    QTimer* closeTimer;
    RegionInline* regionInline;

    void OnCloseTimer();

    // The splash window's outline as stored region data.
    static QByteArray StoredRegion();
};

}  // namespace zel
