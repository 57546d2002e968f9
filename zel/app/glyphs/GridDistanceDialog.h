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

    // The slider's position (0..3, small to large) and whether the grid shows.
    void SetGrid(int slider, bool shown);
    int Slider() const;
    bool GridShown() const;

    void UpdateDistanceEnabled();
    void OnShowGridToggled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* showGridCheck_;
    QSlider* distanceSlider_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
