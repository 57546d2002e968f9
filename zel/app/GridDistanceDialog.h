// The Grid Options dialog: whether the glyph editors show their grid and
// at which of four distances.
#pragma once

#include <QDialog>

class QCheckBox;
class QSlider;
class QPushButton;

namespace zel {

class GridDistanceDialog : public QDialog {
public:
    explicit GridDistanceDialog(QWidget* parent = nullptr);

    QCheckBox* showGridCheck;
    QSlider* distanceSlider;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    void UpdateDistanceEnabled();
    void OnShowGridToggled();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace zel
