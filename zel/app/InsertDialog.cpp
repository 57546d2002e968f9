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

namespace {
// The count remembered when the edit box was entered, shared by every
// instance of the dialog.
int rememberedCount = 1;
}  // namespace

InsertDialog::InsertDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Insert"));
    auto* group = new QGroupBox(QStringLiteral(" Glyph insert options "), this);
    Edit1 = new QLineEdit(QStringLiteral("1"), group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(60);
    Edit1->installEventFilter(this);
    UpButton = new QToolButton(group);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(group);
    DownButton->setArrowType(Qt::DownArrow);
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
    RadioButton1 = new QRadioButton(QStringLiteral("At top"), group);
    RadioButton2 = new QRadioButton(QStringLiteral("After last glyph"), group);
    RadioButton3 = new QRadioButton(QStringLiteral("Before all selected glyphs"), group);
    RadioButton4 = new QRadioButton(QStringLiteral("After all selected glyphs"), group);
    RadioButton2->setChecked(true);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Insert"), group));
    countRow->addWidget(Edit1);
    countRow->addWidget(UpButton);
    countRow->addWidget(DownButton);
    countRow->addWidget(new QLabel(QStringLiteral("Glyph(s)"), group));
    countRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(countRow);
    auto* places = new QGridLayout;
    places->addWidget(RadioButton1, 0, 0);
    places->addWidget(RadioButton2, 1, 0);
    places->addWidget(RadioButton3, 0, 1);
    places->addWidget(RadioButton4, 1, 1);
    groupLayout->addLayout(places);

    const DialogButtons dialogButtons = MakeDialogButtons(this);
    OKButton = dialogButtons.OK;
    CancelButton = dialogButtons.Cancel;
    HelpBtn = dialogButtons.Help;
    QHBoxLayout* const buttons = dialogButtons.Row;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(272, 129)));
    OKButton->setFocus();
}

int InsertDialog::Place() const {
    if (RadioButton1->isChecked()) return 1;
    if (RadioButton3->isChecked()) return 3;
    if (RadioButton4->isChecked()) return 4;
    return 2;
}

void InsertDialog::Edit1Enter() {
    if (const auto v = ParseInsertCount(Edit1->text().toStdString(), nullptr)) rememberedCount = *v;
}

void InsertDialog::Edit1Exit() {
    const QString shown = QString::number(LeaveInsertCountField(Edit1->text().toStdString(), rememberedCount));
    if (Edit1->text() != shown) Edit1->setText(shown);
}

void InsertDialog::Step(int delta) {
    const auto v = ParseInsertCount(Edit1->text().toStdString(), nullptr);
    const int next = std::clamp((v ? *v : rememberedCount) + delta, 1, MaxInsertCount);
    Edit1->setText(QString::number(next));
}

void InsertDialog::accept() {
    std::string error;
    const auto v = ParseInsertCount(Edit1->text().toStdString(), &error);
    if (!v) {
        Prompts().Error(this, QString::fromStdString(error));
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    count_ = *v;
    QDialog::accept();
}

bool InsertDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1) {
        if (event->type() == QEvent::FocusIn)
            Edit1Enter();
        else if (event->type() == QEvent::FocusOut)
            Edit1Exit();
    }
    return QDialog::eventFilter(watched, event);
}
