/*
 * A window-modal dialog, kept above other windows, that shows which glyph and which page a print
 * job has reached and records whether the user asked to stop. The printing code passes ready-made
 * texts to ShowProgress and reads aborted_. Cancel, Escape and a close request only set that flag,
 * so the window stays until the code that opened it closes it.
 */
#include "PrintProgressWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

PrintProgressWindow::PrintProgressWindow(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("PrintProgressWindow"));
    setWindowTitle(QStringLiteral("Printing"));
    setWindowModality(Qt::WindowModal);
    glyphValueLabel = new QLabel(this);
    pageValueLabel = new QLabel(this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &PrintProgressWindow::reject);

    auto* values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("Printing glyph:"), this), 0, 0);
    values->addWidget(glyphValueLabel, 0, 1);
    values->addWidget(new QLabel(QStringLiteral("Page number:"), this), 1, 0);
    values->addWidget(pageValueLabel, 1, 1);
    values->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addStretch();
    layout->addLayout(buttons);
    // Room for "52008 of 52008" beside each caption.
    setFixedSize(sizeHint().expandedTo(QSize(258, 104)));
}

void PrintProgressWindow::ShowProgress(const QString& glyph, const QString& page) {
    glyphValueLabel->setText(glyph);
    pageValueLabel->setText(page);
}

// Overrides QDialog::reject without calling it, so the dialog does not close and only the flag
// changes.
void PrintProgressWindow::reject() { aborted_ = true; }

void PrintProgressWindow::closeEvent(QCloseEvent* event) {
    // The printing closes the window itself; the user's close is a Cancel.
    aborted_ = true;
    event->ignore();
}

}  // namespace zel
