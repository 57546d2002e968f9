/*
 * A small window-modal dialog that shows two progress texts and turns every way of dismissing it
 * into a flag. Cancel, Escape and the window's close all set aborted_ while the window stays up;
 * the printing job polls Aborted and removes the window itself.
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
    glyphValueLabel_ = new QLabel(this);
    pageValueLabel_ = new QLabel(this);
    pageValueLabel_->setObjectName(QStringLiteral("pageValueLabel"));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    // As the default button, Cancel is also pressed by Enter.
    cancelButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintProgressWindow::reject);

    auto* values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("Printing glyph:"), this), 0, 0);
    values->addWidget(glyphValueLabel_, 0, 1);
    values->addWidget(new QLabel(QStringLiteral("Page number:"), this), 1, 0);
    values->addWidget(pageValueLabel_, 1, 1);
    values->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addStretch();
    layout->addLayout(buttons);
    // Room for "52008 of 52008" beside each caption.
    setFixedSize(sizeHint().expandedTo(QSize(258, 104)));
}

void PrintProgressWindow::ShowProgress(const QString& glyph, const QString& page) {
    glyphValueLabel_->setText(glyph);
    pageValueLabel_->setText(page);
}

// QDialog::reject would hide the window. Here it only records the request, so the window keeps
// showing progress until the job stops.
void PrintProgressWindow::reject() { aborted_ = true; }

void PrintProgressWindow::closeEvent(QCloseEvent* event) {
    // The printing closes the window itself; the user's close is a Cancel.
    aborted_ = true;
    // Ignored so that the window stays open until the job removes it.
    event->ignore();
}

}  // namespace zel
