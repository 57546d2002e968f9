/*
 * Builds the platform dialog and keeps its list in step with the font's 'name' table. Each show,
 * and each add or delete that gets past its checks, refills the list from PlatformGroups, so row k
 * of the list always stands for groups_[k]. A delete or add works on copies of the 'name' and
 * 'cmap' tables, changes them through the PlatformNaming functions and writes each back with the
 * font's setters. The Delete and Insert keys on the list reach the same work through the event
 * filter.
 */
#include "PlatformDialog.h"

#include "zel/app/program/UserPrompts.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/model/Font.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

PlatformDialog::PlatformDialog(Font& font, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), font_(font), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Platform Dialog"));
    // Clears the title bar's context-help button; the Help button in the button row is the
    // dialog's only help.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    platformsGroup_ = new QGroupBox(QStringLiteral(" Platforms "), this);
    platformsGroup_->setObjectName(QStringLiteral("platformsGroup"));
    platformList_ = new QListWidget(platformsGroup_);
    platformList_->setObjectName(QStringLiteral("platformList"));
    addButton_ = new QPushButton(QStringLiteral("Add"), platformsGroup_);
    addButton_->setObjectName(QStringLiteral("addButton"));
    changeButton_ = new QPushButton(QStringLiteral("Change"), platformsGroup_);
    changeButton_->setEnabled(false);  // nothing to change on a pair
    deleteButton_ = new QPushButton(QStringLiteral("Delete"), platformsGroup_);
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    auto* side = new QVBoxLayout;
    side->addWidget(addButton_);
    side->addWidget(changeButton_);
    side->addWidget(deleteButton_);
    side->addStretch();
    auto* group = new QHBoxLayout(platformsGroup_);
    group->addWidget(platformList_, 1);
    group->addLayout(side);

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(platformsGroup_);
    layout->addLayout(buttons.Row());
    // Each dimension is the larger of the layout's wish and the minimum, for example a 290 by 240
    // hint gives 314 by 240, and the size is then fixed.
    setFixedSize(sizeHint().expandedTo(QSize(314, 226)));

    connect(addButton_, &QPushButton::clicked, this, [this] { AddPlatform(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { OnDeleteClicked(); });
    // The filter sees the list's key presses before the list does, so Delete and Insert act on the
    // platforms and are not taken as list navigation.
    platformList_->installEventFilter(this);
}

void PlatformDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FillPlatformList();
}

void PlatformDialog::FillPlatformList() {
    // groups_ is rebuilt before the rows so the row to group index match holds; with no 'name'
    // table both are empty.
    groups_ = PlatformGroups(font_.Name());
    platformList_->clear();
    for (const std::string& line : PlatformLines(groups_)) platformList_->addItem(QString::fromStdString(line));
    // Row 0 is selected so the Delete key has a target; an empty list keeps current row -1, which
    // both delete paths reject.
    if (platformList_->count() > 0) platformList_->setCurrentRow(0);
    platformList_->setFocus();
    deleteButton_->setEnabled(platformList_->count() > 0);
    // The Symbol pair needs both tables; none is made here.
    addButton_->setEnabled(font_.Name() && font_.Cmap());
}

void PlatformDialog::OnDeleteClicked() {
    // With no row selected nothing is asked.
    if (platformList_->currentRow() < 0) return;
    if (prompts_.Confirm(this, QStringLiteral("Delete Platform-specific coding?"), false) == UserPrompts::Answer::Yes)
        DeletePlatform();
}

void PlatformDialog::DeletePlatform() {
    const int row = platformList_->currentRow();
    // Also rejects a row past groups_, so the index below stays in range.
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    // A table the font lacks becomes a null pointer, which zel::DeletePlatform skips, and is then
    // not written back.
    std::optional<NameTable> names = CopyOf(font_.Name());
    std::optional<CmapTable> mappings = CopyOf(font_.Cmap());
    zel::DeletePlatform(names ? &*names : nullptr, mappings ? &*mappings : nullptr, groups_[static_cast<size_t>(row)]);
    if (names) ShowModelFailure(prompts_, font_.SetNames(std::move(*names)));
    if (mappings) ShowModelFailure(prompts_, font_.SetMappings(std::move(*mappings)));
    // Refilling drops the deleted pair's row and selects row 0 again.
    FillPlatformList();
}

void PlatformDialog::AddPlatform() {
    // The Insert key reaches this even when the Add button is disabled, so the button's rule is
    // checked again here.
    if (!font_.Name() || !font_.Cmap()) return;
    if (prompts_.Confirm(this, QStringLiteral("Add a mapping table ?"), false) != UserPrompts::Answer::Yes) return;
    // The copies are changed only after a Yes, so any other answer leaves the font as it was.
    NameTable names = *font_.Name();
    CmapTable mappings = *font_.Cmap();
    AddSymbolPlatform(&names, &mappings);
    ShowModelFailure(prompts_, font_.SetNames(std::move(names)));
    ShowModelFailure(prompts_, font_.SetMappings(std::move(mappings)));
    FillPlatformList();
}

bool PlatformDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == platformList_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only an unmodified Delete is taken, so Shift+Delete or Ctrl+Delete reaches the list as
        // usual.
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            DeletePlatform();
            // Returning true keeps the key from the list; every other event goes on to QDialog
            // below.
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
