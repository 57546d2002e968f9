/*
 * Builds the button row every dialog shares, with OK as the default button that accepts the
 * dialog, Cancel that rejects it, and Help disabled. The buttons belong to the dialog, while the
 * row layout has no parent until the dialog puts it into its own layout; a stretch in front pushes
 * the three to the right.
 */
#include "DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace zel {

DialogButtons::DialogButtons(QDialog* dialog)
    : ok_(new QPushButton(QStringLiteral("OK"), dialog)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), dialog)),
      help_(new QPushButton(QStringLiteral("&Help"), dialog)),
      row_(new QHBoxLayout) {
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    help_->setObjectName(QStringLiteral("helpButton"));
    help_->setEnabled(false);
    QObject::connect(ok_, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel_, &QPushButton::clicked, dialog, &QDialog::reject);
    row_->addStretch();
    row_->addWidget(ok_);
    row_->addWidget(cancel_);
    row_->addWidget(help_);
}

}  // namespace zel
