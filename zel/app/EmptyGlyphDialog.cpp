#include "EmptyGlyphDialog.h"

#include "DialogButtons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

EmptyGlyphDialog::EmptyGlyphDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Empty glyph options"));
    auto* group = new QGroupBox(QStringLiteral(" Change empty glyph into "), this);
    SimpleButton = new QRadioButton(QStringLiteral("Simple glyph"), group);
    CompositeButton = new QRadioButton(QStringLiteral("Composite Glyph"), group);
    SimpleButton->setChecked(true);
    auto* choices = new QHBoxLayout(group);
    choices->addWidget(SimpleButton);
    choices->addWidget(CompositeButton);

    const DialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    helpButton = buttons.Help;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.Row);
    setFixedSize(sizeHint());
}

bool EmptyGlyphDialog::CompositeChosen() const { return CompositeButton->isChecked(); }
