/*
 * Lists the font's platform/encoding pairs from the 'name' table and lets the user delete one or
 * add the Symbol pair. groups_ is rebuilt on every show and after every change, so a list row
 * always indexes into it. Deleting and adding act on both the 'name' and 'cmap' tables. Add needs
 * both tables to exist, and Change is never offered.
 */
#include "PlatformDialog.h"

#include "DialogButtons.h"
#include "Font.h"
#include "UserPrompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

PlatformDialog::PlatformDialog(Font& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Platform Dialog"));
    // Drops the title-bar help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    platformsGroup = new QGroupBox(QStringLiteral(" Platforms "), this);
    platformList = new QListWidget(platformsGroup);
    platformList->setObjectName(QStringLiteral("platformList"));
    addButton = new QPushButton(QStringLiteral("Add"), platformsGroup);
    changeButton = new QPushButton(QStringLiteral("Change"), platformsGroup);
    changeButton->setEnabled(false);  // nothing to change on a pair
    deleteButton = new QPushButton(QStringLiteral("Delete"), platformsGroup);
    auto* side = new QVBoxLayout;
    side->addWidget(addButton);
    side->addWidget(changeButton);
    side->addWidget(deleteButton);
    side->addStretch();
    auto* group = new QHBoxLayout(platformsGroup);
    group->addWidget(platformList, 1);
    group->addLayout(side);

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(platformsGroup);
    layout->addLayout(buttons.row);
    setFixedSize(sizeHint().expandedTo(QSize(314, 226)));

    connect(addButton, &QPushButton::clicked, this, [this] { AddPlatform(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteClicked(); });
    // Lets the list's Insert and Delete keys reach eventFilter.
    platformList->installEventFilter(this);
}

void PlatformDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FillPlatformList();
}

void PlatformDialog::FillPlatformList() {
    // groups_ and the list rows are built from the same data, so row i is groups_[i].
    groups_ = PlatformGroups(font_.name.get());
    platformList->clear();
    for (const std::string& line : PlatformLines(groups_)) platformList->addItem(QString::fromStdString(line));
    if (platformList->count() > 0) platformList->setCurrentRow(0);
    platformList->setFocus();
    // Delete is offered only when there is a pair to delete.
    deleteButton->setEnabled(platformList->count() > 0);
    // The Symbol pair needs both tables; none is made here.
    addButton->setEnabled(font_.name && font_.cmap);
}

void PlatformDialog::OnDeleteClicked() {
    if (platformList->currentRow() < 0) return;
    // Only a Yes goes on to delete; DeletePlatform checks the row again.
    if (Prompts().Confirm(this, QStringLiteral("Delete Platform-specific coding?"), false) == UserPrompts::Answer::Yes)
        DeletePlatform();
}

void PlatformDialog::DeletePlatform() {
    const int row = platformList->currentRow();
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    // The selected pair is removed from both the name and cmap tables, then the list is rebuilt.
    zel::DeletePlatform(font_.name.get(), font_.cmap.get(), groups_[static_cast<size_t>(row)]);
    FillPlatformList();
}

void PlatformDialog::AddPlatform() {
    // Checked again here because the Insert key reaches this method even when the button is
    // disabled.
    if (!font_.name || !font_.cmap) return;
    if (Prompts().Confirm(this, QStringLiteral("Add a mapping table ?"), false) != UserPrompts::Answer::Yes) return;
    AddSymbolPlatform(font_.name.get(), font_.cmap.get());
    FillPlatformList();
}

bool PlatformDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == platformList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            // The Delete key calls DeletePlatform directly, without the confirmation that the
            // button asks for.
            DeletePlatform();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Insert) {
            AddPlatform();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
