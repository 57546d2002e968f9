/*
 * Asks how many empty glyphs to insert and where, and checks the answer before anything is
 * inserted. The count lives as text in an edit box. Entering the box remembers its count, leaving
 * the box rewrites the text into range, and the arrow buttons step it. OK refuses any text that is
 * not a count from 1 to 10000. AskWhatToInsert runs the dialog, weighs the count by the selection
 * for the two selection places, and rejects totals the font cannot hold.
 */
#include "InsertDialog.h"

#include "zel/app/widgets/DialogButtons.h"

#include "zel/app/glyphs/core/InsertCount.h"
#include "zel/app/program/UserPrompts.h"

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

InsertDialog::InsertDialog(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Insert"));
    auto* group = new QGroupBox(QStringLiteral(" Glyph insert options "), this);
    countEdit_ = new QLineEdit(QStringLiteral("1"), group);
    countEdit_->setObjectName(QStringLiteral("countEdit"));
    countEdit_->setMaximumWidth(60);
    // Lets eventFilter see the box gain and lose focus, which drives RememberCount and
    // CorrectCount.
    countEdit_->installEventFilter(this);
    upButton_ = new QToolButton(group);
    upButton_->setObjectName(QStringLiteral("upButton"));
    upButton_->setArrowType(Qt::UpArrow);
    downButton_ = new QToolButton(group);
    downButton_->setArrowType(Qt::DownArrow);
    connect(upButton_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(downButton_, &QToolButton::clicked, this, [this] { Step(-1); });
    atTopButton_ = new QRadioButton(QStringLiteral("At top"), group);
    afterLastButton_ = new QRadioButton(QStringLiteral("After last glyph"), group);
    beforeSelectedButton_ = new QRadioButton(QStringLiteral("Before all selected glyphs"), group);
    beforeSelectedButton_->setObjectName(QStringLiteral("beforeSelectedButton"));
    afterSelectedButton_ = new QRadioButton(QStringLiteral("After all selected glyphs"), group);
    afterLastButton_->setChecked(true);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Insert"), group));
    countRow->addWidget(countEdit_);
    countRow->addWidget(upButton_);
    countRow->addWidget(downButton_);
    countRow->addWidget(new QLabel(QStringLiteral("Glyph(s)"), group));
    countRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(countRow);
    auto* places = new QGridLayout;
    places->addWidget(atTopButton_, 0, 0);
    places->addWidget(afterLastButton_, 1, 0);
    places->addWidget(beforeSelectedButton_, 0, 1);
    places->addWidget(afterSelectedButton_, 1, 1);
    groupLayout->addLayout(places);

    const DialogButtons dialogButtons(this);
    okButton_ = dialogButtons.Ok();
    cancelButton_ = dialogButtons.Cancel();
    helpButton_ = dialogButtons.Help();
    QHBoxLayout* const buttons = dialogButtons.Row();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(272, 129)));
    // Focus starts on OK, so the count box's first FocusIn, and with it RememberCount, comes only
    // when the user enters the box.
    okButton_->setFocus();
}

// AskWhatToInsert casts this number straight to Font::InsertAt. After last glyph is checked by
// default, so an untouched dialog gives 2.
int InsertDialog::Place() const {
    if (atTopButton_->isChecked()) return 1;
    if (beforeSelectedButton_->isChecked()) return 3;
    if (afterSelectedButton_->isChecked()) return 4;
    return 2;
}

void InsertDialog::RememberCount() {
    // Text that is not a valid count leaves the remembered count as it was.
    if (const auto v = ParseInsertCount(countEdit_->text().toStdString())) rememberedCount = *v;
}

void InsertDialog::CorrectCount() {
    const QString shown = QString::number(LeaveInsertCountField(countEdit_->text().toStdString(), rememberedCount));
    // The text is set only when it differs, so an already correct box is left untouched.
    if (countEdit_->text() != shown) countEdit_->setText(shown);
}

void InsertDialog::Step(int delta) {
    const auto v = ParseInsertCount(countEdit_->text().toStdString());
    // Unreadable text steps from the remembered count. For example, with "abc" in the box and 5
    // remembered, the up arrow shows 6. The result always stays within 1..10000.
    const int next = std::clamp((v ? *v : rememberedCount) + delta, 1, MaxInsertCount);
    countEdit_->setText(QString::number(next));
}

void InsertDialog::accept() {
    const auto v = ParseInsertCount(countEdit_->text().toStdString());
    // A bad count keeps the dialog open with the box focused and its text selected for retyping,
    // so count_ only ever holds a parsed count.
    if (!v) {
        prompts_.Error(this, QString::fromStdString(v.error()));
        countEdit_->setFocus();
        countEdit_->selectAll();
        return;
    }
    count_ = *v;
    QDialog::accept();
}

bool InsertDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == countEdit_) {
        if (event->type() == QEvent::FocusIn)
            RememberCount();
        else if (event->type() == QEvent::FocusOut)
            CorrectCount();
    }
    return QDialog::eventFilter(watched, event);
}

void InsertDialog::OfferSelectionPlaces(bool offered) {
    beforeSelectedButton_->setEnabled(offered);
    afterSelectedButton_->setEnabled(offered);
}

std::optional<InsertRequest> AskWhatToInsert(UserPrompts& prompts, QWidget* parent, int32_t glyphCount, int selected) {
    InsertDialog dialog(prompts, parent);
    dialog.OfferSelectionPlaces(selected > 0);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const int place = dialog.Place();
    // Places 3 and 4 are checked as the count times the number selected; the others count once.
    // For example, 500 glyphs, 3 selected and a count of 10 give a total of 530.
    const int places = place >= 3 ? selected : 1;
    if (const Result<void> total = CheckInsertTotal(glyphCount, dialog.Count(), places); !total) {
        prompts.Error(parent, QString::fromStdString(total.error()));
        return std::nullopt;
    }
    return InsertRequest{static_cast<Font::InsertAt>(place), dialog.Count()};
}

}  // namespace zel
