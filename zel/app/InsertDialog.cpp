/*
 * The Insert dialog: a count edit with up and down arrow buttons, and four radio buttons for where
 * the new glyphs go. The edit is watched through an event filter. Entering it records its count in
 * a fallback shared by every instance, and leaving it rewrites the text as a valid count through
 * LeaveInsertCountField. The arrows step from the parsed count, or from the fallback, within
 * 1..MaxInsertCount. accept keeps the dialog open until the text parses, then stores the count
 * that Count() returns.
 */
#include "InsertDialog.h"

#include "DialogButtons.h"

#include "UserPrompts.h"
#include "WindowRules.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {
// The count remembered when the edit box was entered, shared by every
// instance of the dialog.
int rememberedCount = 1;
}  // namespace

InsertDialog::InsertDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Insert"));
    auto* group = new QGroupBox(QStringLiteral(" Glyph insert options "), this);
    countEdit = new QLineEdit(QStringLiteral("1"), group);
    countEdit->setObjectName(QStringLiteral("countEdit"));
    countEdit->setMaximumWidth(60);
    // Without this filter, RememberCount and CorrectCount would never run on focus changes.
    countEdit->installEventFilter(this);
    upButton = new QToolButton(group);
    upButton->setArrowType(Qt::UpArrow);
    downButton = new QToolButton(group);
    downButton->setArrowType(Qt::DownArrow);
    connect(upButton, &QToolButton::clicked, this, [this] { Step(1); });
    connect(downButton, &QToolButton::clicked, this, [this] { Step(-1); });
    atTopButton = new QRadioButton(QStringLiteral("At top"), group);
    afterLastButton = new QRadioButton(QStringLiteral("After last glyph"), group);
    beforeSelectedButton = new QRadioButton(QStringLiteral("Before all selected glyphs"), group);
    afterSelectedButton = new QRadioButton(QStringLiteral("After all selected glyphs"), group);
    // After last glyph is preselected, which Place() reports as 2.
    afterLastButton->setChecked(true);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Insert"), group));
    countRow->addWidget(countEdit);
    countRow->addWidget(upButton);
    countRow->addWidget(downButton);
    countRow->addWidget(new QLabel(QStringLiteral("Glyph(s)"), group));
    countRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(countRow);
    auto* places = new QGridLayout;
    places->addWidget(atTopButton, 0, 0);
    places->addWidget(afterLastButton, 1, 0);
    places->addWidget(beforeSelectedButton, 0, 1);
    places->addWidget(afterSelectedButton, 1, 1);
    groupLayout->addLayout(places);

    const DialogButtons dialogButtons = MakeDialogButtons(this);
    okButton = dialogButtons.ok;
    cancelButton = dialogButtons.cancel;
    helpButton = dialogButtons.help;
    QHBoxLayout* const buttons = dialogButtons.row;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(272, 129)));
    okButton->setFocus();
}

// At top gives 1, Before selected 3, After selected 4, and After last glyph (or no checked button)
// 2. The caller casts this number to Font::InsertAt.
int InsertDialog::Place() const {
    if (atTopButton->isChecked()) return 1;
    if (beforeSelectedButton->isChecked()) return 3;
    if (afterSelectedButton->isChecked()) return 4;
    return 2;
}

void InsertDialog::RememberCount() {
    // Text that does not parse leaves the previous fallback as it was.
    if (const auto v = ParseInsertCount(countEdit->text().toStdString())) rememberedCount = *v;
}

void InsertDialog::CorrectCount() {
    const QString shown = QString::number(LeaveInsertCountField(countEdit->text().toStdString(), rememberedCount));
    // With 7 remembered, text that is not a count becomes "7"; the edit is rewritten only when the
    // corrected text differs from what it shows.
    if (countEdit->text() != shown) countEdit->setText(shown);
}

void InsertDialog::Step(int delta) {
    const auto v = ParseInsertCount(countEdit->text().toStdString());
    // Text "5" with Step(1) gives 6. Unparseable text with 3 remembered and Step(-1) gives 2. A
    // down step at 1 stays at 1, and an up step at MaxInsertCount stays there.
    const int next = std::clamp((v ? *v : rememberedCount) + delta, 1, MaxInsertCount);
    countEdit->setText(QString::number(next));
}

void InsertDialog::accept() {
    const auto v = ParseInsertCount(countEdit->text().toStdString());
    // The parse error's own text is shown, the whole entry is selected for retyping, and the
    // dialog stays open.
    if (!v) {
        Prompts().Error(this, QString::fromStdString(v.error()));
        countEdit->setFocus();
        countEdit->selectAll();
        return;
    }
    // Count() stays 1 unless accept gets this far.
    count_ = *v;
    QDialog::accept();
}

bool InsertDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only focus events on the count edit are acted on; every event still goes to the base class
    // filter.
    if (watched == countEdit) {
        if (event->type() == QEvent::FocusIn)
            RememberCount();
        else if (event->type() == QEvent::FocusOut)
            CorrectCount();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
