#include "GridDistanceDialog.h"

#include "DialogButtons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

GridDistanceDialog::GridDistanceDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Grid Options"));
    CheckBoxShowGrid = new QCheckBox(QStringLiteral("Show grid"), this);
    auto* group = new QGroupBox(QStringLiteral(" Distance between grid points "), this);
    TrackBarDistance = new QSlider(Qt::Horizontal, group);
    TrackBarDistance->setRange(0, 3);
    TrackBarDistance->setPageStep(1);
    TrackBarDistance->setTickPosition(QSlider::TicksBelow);
    TrackBarDistance->setTickInterval(1);
    TrackBarDistance->setValue(2);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("small"), group));
    row->addWidget(TrackBarDistance);
    row->addWidget(new QLabel(QStringLiteral("Large"), group));
    const DialogButtons dialogButtons = MakeDialogButtons(this);
    okButton = dialogButtons.OK;
    cancelButton = dialogButtons.Cancel;
    helpButton = dialogButtons.Help;
    QHBoxLayout* const buttons = dialogButtons.Row;
    connect(CheckBoxShowGrid, &QCheckBox::clicked, this, [this] { OnShowGridToggled(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckBoxShowGrid);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(274, 148)));
}

void GridDistanceDialog::UpdateDistanceEnabled() { TrackBarDistance->setEnabled(CheckBoxShowGrid->isChecked()); }

void GridDistanceDialog::OnShowGridToggled() { TrackBarDistance->setEnabled(CheckBoxShowGrid->isChecked()); }

void GridDistanceDialog::showEvent(QShowEvent* event) {
    UpdateDistanceEnabled();
    QDialog::showEvent(event);
}
