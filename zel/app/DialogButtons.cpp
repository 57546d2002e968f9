#include "DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace zel {

DialogButtons MakeDialogButtons(QDialog* dialog) {
    DialogButtons b;
    b.OK = new QPushButton(QStringLiteral("OK"), dialog);
    b.OK->setDefault(true);
    b.Cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    b.Help = new QPushButton(QStringLiteral("&Help"), dialog);
    b.Help->setEnabled(false);
    QObject::connect(b.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    b.Row = new QHBoxLayout;
    b.Row->addStretch();
    b.Row->addWidget(b.OK);
    b.Row->addWidget(b.Cancel);
    b.Row->addWidget(b.Help);
    return b;
}

}  // namespace zel
