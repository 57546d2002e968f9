/*
 * Builds the Grid Options dialog: a Show grid check box and a four-step distance slider (0 to 3,
 * starting at 2) between "small" and "Large" labels, above the standard button row. The slider can
 * be used only while the box is checked. Both a click on the box and each showing of the dialog
 * apply that rule, so a check state set from code before exec is reflected too.
 */
#include "GridDistanceDialog.h"

#include "DialogButtons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zel {

GridDistanceDialog::GridDistanceDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Grid Options"));
    showGridCheck = new QCheckBox(QStringLiteral("Show grid"), this);
    auto* group = new QGroupBox(QStringLiteral(" Distance between grid points "), this);
    distanceSlider = new QSlider(Qt::Horizontal, group);
    distanceSlider->setRange(0, 3);
    distanceSlider->setPageStep(1);
    distanceSlider->setTickPosition(QSlider::TicksBelow);
    distanceSlider->setTickInterval(1);
    distanceSlider->setValue(2);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("small"), group));
    row->addWidget(distanceSlider);
    row->addWidget(new QLabel(QStringLiteral("Large"), group));
    const DialogButtons dialogButtons = MakeDialogButtons(this);
    okButton = dialogButtons.ok;
    cancelButton = dialogButtons.cancel;
    helpButton = dialogButtons.help;
    QHBoxLayout* const buttons = dialogButtons.row;
    // clicked is emitted for user clicks, not for setChecked from code; showEvent covers the state
    // a caller sets.
    connect(showGridCheck, &QCheckBox::clicked, this, [this] { OnShowGridToggled(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(showGridCheck);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // At least 274 x 148, and fixed so the user cannot resize it.
    setFixedSize(sizeHint().expandedTo(QSize(274, 148)));
}

void GridDistanceDialog::UpdateDistanceEnabled() { distanceSlider->setEnabled(showGridCheck->isChecked()); }

void GridDistanceDialog::OnShowGridToggled() { distanceSlider->setEnabled(showGridCheck->isChecked()); }

// Runs before the base show handling, so the slider's enabled state is right when the dialog
// appears.
void GridDistanceDialog::showEvent(QShowEvent* event) {
    UpdateDistanceEnabled();
    QDialog::showEvent(event);
}

}  // namespace zel
