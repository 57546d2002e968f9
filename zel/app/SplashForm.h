// The start-up picture: a borderless black window of 350 x 260 pixels with
// the version, given its outline by a region component; it frees itself
// 2.5 seconds after it was created.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class TqbcRegionInline;

class TSplashForm : public QWidget {
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QTimer* Timer1;
    TqbcRegionInline* qbcRegionInline1;

    void FormCreate();
    void Timer1Timer();

    // The splash window's outline as stored region data.
    static QByteArray StoredRegion();
};
