#include "GridDistanceDialog.h"

#include "zel/app/widgets/DialogButtons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zel {

// Edits the grid settings: a check box for showing the grid and a four-notch slider for its
// distance. The slider is enabled only while the box is checked. The caller fills the dialog with
// SetGrid, runs it, and reads Slider and GridShown afterwards.
GridDistanceDialog::GridDistanceDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Grid Options"));
    showGridCheck_ = new QCheckBox(QStringLiteral("Show grid"), this);
    showGridCheck_->setObjectName(QStringLiteral("showGridCheck"));
    auto* group = new QGroupBox(QStringLiteral(" Distance between grid points "), this);
    distanceSlider_ = new QSlider(Qt::Horizontal, group);
    distanceSlider_->setObjectName(QStringLiteral("distanceSlider"));
    // The slider has four notches, 0 (small) to 3 (large). Page steps move one notch, and 2 is the
    // position until SetGrid sets another.
    distanceSlider_->setRange(0, 3);
    distanceSlider_->setPageStep(1);
    distanceSlider_->setTickPosition(QSlider::TicksBelow);
    distanceSlider_->setTickInterval(1);
    distanceSlider_->setValue(2);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("small"), group));
    row->addWidget(distanceSlider_);
    row->addWidget(new QLabel(QStringLiteral("Large"), group));
    const DialogButtons dialogButtons(this);
    okButton_ = dialogButtons.Ok();
    cancelButton_ = dialogButtons.Cancel();
    helpButton_ = dialogButtons.Help();
    QHBoxLayout* const buttons = dialogButtons.Row();
    // clicked fires only on user clicks, not on setChecked, so a SetGrid before showing does not
    // reach the slider's enabled state this way.
    connect(showGridCheck_, &QCheckBox::clicked, this, [this] { OnShowGridToggled(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(showGridCheck_);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(274, 148)));
}

void GridDistanceDialog::UpdateDistanceEnabled() { distanceSlider_->setEnabled(showGridCheck_->isChecked()); }

void GridDistanceDialog::OnShowGridToggled() { distanceSlider_->setEnabled(showGridCheck_->isChecked()); }

// Enables the slider from the check box as it stands at showing, which covers a state set earlier
// by SetGrid.
void GridDistanceDialog::showEvent(QShowEvent* event) {
    UpdateDistanceEnabled();
    QDialog::showEvent(event);
}

void GridDistanceDialog::SetGrid(int slider, bool shown) {
    distanceSlider_->setValue(slider);
    showGridCheck_->setChecked(shown);
}

int GridDistanceDialog::Slider() const { return distanceSlider_->value(); }

bool GridDistanceDialog::GridShown() const { return showGridCheck_->isChecked(); }

}  // namespace zel
