/*
 * Asks whether an empty glyph should become a simple or a composite glyph; the caller runs the
 * dialog with exec and reads CompositeChosen after an accept.
 */
#include "EmptyGlyphDialog.h"

#include "DialogButtons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

EmptyGlyphDialog::EmptyGlyphDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Empty glyph options"));
    auto* group = new QGroupBox(QStringLiteral(" Change empty glyph into "), this);
    // Both radio buttons share the group box as parent, so checking one unchecks the other; Simple
    // glyph starts checked.
    simpleButton = new QRadioButton(QStringLiteral("Simple glyph"), group);
    compositeButton = new QRadioButton(QStringLiteral("Composite Glyph"), group);
    simpleButton->setChecked(true);
    auto* choices = new QHBoxLayout(group);
    choices->addWidget(simpleButton);
    choices->addWidget(compositeButton);

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
    setFixedSize(sizeHint());
}

bool EmptyGlyphDialog::CompositeChosen() const { return compositeButton->isChecked(); }

}  // namespace zel
