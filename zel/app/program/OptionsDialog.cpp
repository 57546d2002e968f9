/*
 * Builds the Options dialog: a tab control with General, View and Edit pages that hold nothing,
 * then a Save page with a grouped pair of check boxes. OK accepts, Cancel rejects and Help opens
 * the help window. The dialog is fixed to its size hint, widened to at least 298×207.
 */
#include "OptionsDialog.h"

#include "ApplicationHelp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Options"));
    pagesTab_ = new QTabWidget(this);
    // Tabs appear in insertion order, so Save is the fourth, at index 3.
    for (const char* name : {"General", "View", "Edit"})
        pagesTab_->addTab(new QWidget(pagesTab_), QString::fromLatin1(name));
    auto* savePage = new QWidget(pagesTab_);
    auto* group = new QGroupBox(QStringLiteral(" Save Options "), savePage);
    backupCheck_ = new QCheckBox(QStringLiteral("Always create backup copy"), group);
    autobackupCheck_ = new QCheckBox(QStringLiteral("Autobackup original file"), group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(backupCheck_);
    groupLayout->addWidget(autobackupCheck_);
    auto* pageLayout = new QVBoxLayout(savePage);
    pageLayout->addWidget(group);
    pageLayout->addStretch();
    pagesTab_->addTab(savePage, QStringLiteral("Save"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    // No topic is passed, so Help shows the contents page.
    OfferApplicationHelp(help);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagesTab_);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(298, 207)));
    // Opens on General whichever tab was added last.
    pagesTab_->setCurrentIndex(0);
}

}  // namespace zel
