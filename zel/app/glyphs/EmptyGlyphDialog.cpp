/*
 * Asks whether an empty glyph should become a simple or a composite glyph, using two radio buttons
 * in one group box. The caller runs the dialog and then reads CompositeChosen.
 */
#include "EmptyGlyphDialog.h"

#include "zel/app/widgets/DialogButtons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

EmptyGlyphDialog::EmptyGlyphDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Empty glyph options"));
    auto* group = new QGroupBox(QStringLiteral(" Change empty glyph into "), this);
    simpleButton_ = new QRadioButton(QStringLiteral("Simple glyph"), group);
    simpleButton_->setObjectName(QStringLiteral("simpleButton"));
    compositeButton_ = new QRadioButton(QStringLiteral("Composite Glyph"), group);
    compositeButton_->setObjectName(QStringLiteral("compositeButton"));
    // Simple glyph starts checked, so CompositeChosen gives false unless the user picks the other
    // button. Both buttons have the group box as parent, so checking one unchecks the other.
    simpleButton_->setChecked(true);
    auto* choices = new QHBoxLayout(group);
    choices->addWidget(simpleButton_);
    choices->addWidget(compositeButton_);

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.Row());
    setFixedSize(sizeHint());
}

bool EmptyGlyphDialog::CompositeChosen() const { return compositeButton_->isChecked(); }

}  // namespace zel
