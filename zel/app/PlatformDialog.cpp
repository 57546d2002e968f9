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

PlatformDialog::PlatformDialog(Font& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Platform Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    GroupBox1 = new QGroupBox(QStringLiteral(" Platforms "), this);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("Add"), GroupBox1);
    BitBtn3 = new QPushButton(QStringLiteral("Change"), GroupBox1);
    BitBtn3->setEnabled(false);  // nothing to change on a pair
    BitBtn2 = new QPushButton(QStringLiteral("Delete"), GroupBox1);
    auto* side = new QVBoxLayout;
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn3);
    side->addWidget(BitBtn2);
    side->addStretch();
    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(ListBox1, 1);
    group->addLayout(side);

    const DialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpBtn = buttons.Help;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons.Row);
    setFixedSize(sizeHint().expandedTo(QSize(314, 226)));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { AddPlatform(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    ListBox1->installEventFilter(this);
}

void PlatformDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FillPlatformList();
}

void PlatformDialog::FillPlatformList() {
    groups_ = PlatformGroups(font_.name.get());
    ListBox1->clear();
    for (const std::string& line : PlatformLines(groups_)) ListBox1->addItem(QString::fromStdString(line));
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    ListBox1->setFocus();
    BitBtn2->setEnabled(ListBox1->count() > 0);
    // The Symbol pair needs both tables; none is made here.
    BitBtn1->setEnabled(font_.name && font_.cmap);
}

void PlatformDialog::BitBtn2Click() {
    if (ListBox1->currentRow() < 0) return;
    if (Prompts().Confirm(this, QStringLiteral("Delete Platform-specific coding?"), false) == UserPrompts::Answer::Yes)
        DeletePlatform();
}

void PlatformDialog::DeletePlatform() {
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    ::DeletePlatform(font_.name.get(), font_.cmap.get(), groups_[static_cast<size_t>(row)]);
    FillPlatformList();
}

void PlatformDialog::AddPlatform() {
    if (!font_.name || !font_.cmap) return;
    if (Prompts().Confirm(this, QStringLiteral("Add a mapping table ?"), false) != UserPrompts::Answer::Yes) return;
    AddSymbolPlatform(font_.name.get(), font_.cmap.get());
    FillPlatformList();
}

bool PlatformDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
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
