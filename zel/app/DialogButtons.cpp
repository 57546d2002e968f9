/*
 * Creates a dialog's OK, Cancel and Help buttons, wired to accept and reject, with a right-aligned
 * row that the caller adds to its own layout.
 */
#include "DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace zel {

DialogButtons MakeDialogButtons(QDialog* dialog) {
    DialogButtons b;
    b.ok = new QPushButton(QStringLiteral("OK"), dialog);
    b.ok->setObjectName(QStringLiteral("okButton"));
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    b.cancel->setObjectName(QStringLiteral("cancelButton"));
    b.help = new QPushButton(QStringLiteral("&Help"), dialog);
    b.help->setObjectName(QStringLiteral("helpButton"));
    b.help->setEnabled(false);
    // Clicks go straight to the dialog's virtual accept and reject slots, so a subclass that
    // overrides either one gets the call.
    QObject::connect(b.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    b.row->addWidget(b.help);
    return b;
}

}  // namespace zel
