/*
 * Lets the user choose the print size directly or through a row or column count, and keeps the
 * three fields, the page summary and the OK button in step. size_ is the size that counts:
 * UpdatePrintLayout derives the shown rows and columns from it and from the printer, and
 * DescribePages gives the page texts and whether OK is enabled. A count the user enters is clamped
 * to the limits found at MinPrintSize and turned back into a size by SolveSizeFromRows or
 * SolveSizeFromColumns. Edits take effect when the focus leaves a field, which eventFilter sees,
 * or when accept finishes them first.
 */
#include "PrintOptionsDialog.h"

#include "GlyphPagePainter.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Kept from one use of the dialog to the next: the last size accepted and
// the counts the two count fields held when the focus entered them.
double lastSize = DefaultPrintSize;
// The count a field held as the focus entered it. Leaving the field with text that is no count
// puts this back, and the arrows step from it when the text does not parse.
int32_t savedRows = 24;
int32_t savedColumns = 24;

// The arrows take no focus, so a click never moves the focus out of a field and never triggers its
// leave handling; each click reads the field's text directly.
QToolButton* Arrow(Qt::ArrowType type, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

PrintOptionsDialog::PrintOptionsDialog(const Font& font, const GlyphSelection& selection, QPrinter& printer,
                                       QWidget* parent)
    : QDialog(parent), font_(font), printer_(printer) {
    setWindowTitle(QStringLiteral("Print Options Dialog"));
    auto* group = new QGroupBox(QStringLiteral(" Glyph printing options "), this);
    printSelectionCheck_ = new QCheckBox(QStringLiteral("Print selected glyphs"), group);
    printSelectionCheck_->setObjectName(QStringLiteral("printSelectionCheck"));
    sizeEdit_ = new QLineEdit(QStringLiteral("24"), group);
    sizeEdit_->setObjectName(QStringLiteral("sizeEdit"));
    sizeUpButton_ = Arrow(Qt::UpArrow, group);
    sizeUpButton_->setObjectName(QStringLiteral("sizeUpButton"));
    sizeDownButton_ = Arrow(Qt::DownArrow, group);
    sizeDownButton_->setObjectName(QStringLiteral("sizeDownButton"));
    rowsEdit_ = new QLineEdit(QStringLiteral("24"), group);
    rowsEdit_->setObjectName(QStringLiteral("rowsEdit"));
    rowsUpButton_ = Arrow(Qt::UpArrow, group);
    rowsDownButton_ = Arrow(Qt::DownArrow, group);
    columnsEdit_ = new QLineEdit(QStringLiteral("24"), group);
    columnsEdit_->setObjectName(QStringLiteral("columnsEdit"));
    columnsUpButton_ = Arrow(Qt::UpArrow, group);
    columnsDownButton_ = Arrow(Qt::DownArrow, group);
    columnsDownButton_->setObjectName(QStringLiteral("columnsDownButton"));
    // The filter lets eventFilter see the focus entering and leaving each of the three fields.
    for (QLineEdit* e : {sizeEdit_, rowsEdit_, columnsEdit_}) {
        e->setFixedWidth(80);
        e->installEventFilter(this);
    }

    auto* fields = new QGridLayout;
    int row = 0;
    for (auto [caption, edit, up, down] :
         {std::tuple{QStringLiteral("pointsize:"), sizeEdit_, sizeUpButton_, sizeDownButton_},
          std::tuple{QStringLiteral("Rows per page:"), rowsEdit_, rowsUpButton_, rowsDownButton_},
          std::tuple{QStringLiteral("Columns per page:"), columnsEdit_, columnsUpButton_, columnsDownButton_}}) {
        auto* label = new QLabel(caption, group);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        fields->addWidget(up, row, 2);
        fields->addWidget(down, row, 3);
        ++row;
    }
    fields->setColumnStretch(4, 1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(printSelectionCheck_);
    groupLayout->addLayout(fields);

    pagesLabel_ = new QLabel(this);
    pagesLabel_->setObjectName(QStringLiteral("pagesLabel"));
    lastPageLabel_ = new QLabel(this);
    lastPageLabel_->setObjectName(QStringLiteral("lastPageLabel"));
    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    setupButton_ = new QPushButton(QStringLiteral("Setup..."), this);
    setupButton_->setObjectName(QStringLiteral("setupButton"));
    setupButton_->setAutoDefault(false);
    // Setup goes just before Help in the shared button row.
    buttons.Row()->insertWidget(buttons.Row()->indexOf(helpButton_), setupButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(pagesLabel_);
    layout->addWidget(lastPageLabel_);
    layout->addLayout(buttons.Row());

    connect(sizeEdit_, &QLineEdit::textEdited, this, [this] { SizeEdited(); });
    connect(sizeUpButton_, &QToolButton::clicked, this, [this] { StepSizeBy(1); });
    connect(sizeDownButton_, &QToolButton::clicked, this, [this] { StepSizeBy(-1); });
    // Steps from the field's count, or from the saved count when the text is no count. For
    // example, rows text "abc" with savedRows 24 and the up arrow gives 25, which CountChosen
    // still clamps to maxRows_.
    auto stepCount = [this](bool rows, int32_t delta) {
        const int32_t now = ParseCountText((rows ? rowsEdit_ : columnsEdit_)->text().toStdString())
                                .value_or(rows ? savedRows : savedColumns);
        CountChosen(rows, now + delta);
    };
    connect(rowsUpButton_, &QToolButton::clicked, this, [stepCount] { stepCount(true, 1); });
    connect(rowsDownButton_, &QToolButton::clicked, this, [stepCount] { stepCount(true, -1); });
    connect(columnsUpButton_, &QToolButton::clicked, this, [stepCount] { stepCount(false, 1); });
    connect(columnsDownButton_, &QToolButton::clicked, this, [stepCount] { stepCount(false, -1); });
    connect(printSelectionCheck_, &QCheckBox::toggled, this, [this] { UpdatePrintLayout(); });
    connect(setupButton_, &QPushButton::clicked, this, [this] { Setup(); });

    // As the dialog opens: the limits of the counts, the size it starts
    // with, and the selection (ticked when there is one, else not offered).
    SetRowColumnLimits();
    size_ = ParseSizeNumber(sizeEdit_->text().toStdString()).value_or(DefaultPrintSize);
    shownSize_ = sizeEdit_->text();
    // lastSize starts at the size the field opens with, which is the fallback for a later size
    // text that does not parse.
    lastSize = size_;
    // When font_.Glyf() is false, no selection is counted, so the check box stays off and
    // disabled.
    selected_ = font_.Glyf() ? static_cast<int32_t>(selection.Count()) : 0;
    {
        // Blocked so the toggle does not run UpdatePrintLayout here; it runs once below.
        const QSignalBlocker block(printSelectionCheck_);
        printSelectionCheck_->setChecked(selected_ > 0);
        printSelectionCheck_->setEnabled(selected_ > 0);
    }
    UpdatePrintLayout();
    // At least 300 wide, and fixed so the dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    okButton_->setFocus();
}

bool PrintOptionsDialog::PrintSelection() const { return printSelectionCheck_->isChecked(); }

PrintDevice PrintOptionsDialog::Device() const { return GlyphPagePainter::DeviceOf(printer_); }

// The smallest allowed size gives the most cells a page can hold, so these become the upper limits
// for the count fields, never below 1.
void PrintOptionsDialog::SetRowColumnLimits() {
    const PrintGeometry smallest = ComputePrintGeometry(Device(), MinPrintSize);
    maxRows_ = std::max(smallest.down, 1);
    maxColumns_ = std::max(smallest.across, 1);
}

void PrintOptionsDialog::UpdatePrintLayout() {
    // Written as a negation so that a NaN size also stops here.
    if (!(size_ > 0)) return;
    const int64_t glyphs = PrintSelection() ? selected_ : font_.GlyphCount();
    const PrintGeometry g = ComputePrintGeometry(Device(), size_);
    // A size at which no full row fits still shows 1, which keeps the fields within their limits.
    const QString rows = QString::number(std::clamp(g.down, 1, maxRows_));
    const QString columns = QString::number(std::clamp(g.across, 1, maxColumns_));
    // Set only on change: setText clears the field's modified flag, which is how LeaveCount tells
    // a count the dialog wrote from one the user typed.
    if (rowsEdit_->text() != rows) rowsEdit_->setText(rows);
    if (columnsEdit_->text() != columns) columnsEdit_->setText(columns);
    const PageInformation info = DescribePages(glyphs, g);
    // OK is enabled only when DescribePages reports something printable at a size where a cell
    // fits.
    okButton_->setEnabled(info.canPrint);
    pagesLabel_->setText(QString::fromStdString(info.first));
    lastPageLabel_->setText(QString::fromStdString(info.second));
}

// shownSize_ remembers the exact text, so accept can tell whether the user has changed it since.
void PrintOptionsDialog::ShowSize(const QString& text) {
    sizeEdit_->setText(text);
    shownSize_ = text;
}

void PrintOptionsDialog::SizeEdited() {
    // Only a size the dialog accepts takes effect while typing: the size
    // handed to the printing is never one at which nothing can print.
    double typed = 0;
    // A number outside the limits is left alone silently until the field is left, while text that
    // is no number beeps at once.
    switch (ClassifySizeText(sizeEdit_->text().toStdString(), &typed)) {
        case SizeEntry::Accepted:
            size_ = typed;
            UpdatePrintLayout();
            break;
        case SizeEntry::OutOfRange:
            break;
        case SizeEntry::NotANumber:
            QApplication::beep();
            break;
    }
}

// Unparseable text keeps lastSize and the text as typed. A number is clamped into the limits and
// shown with four decimals, so 14 shows as 14.0000.
void PrintOptionsDialog::LeaveSize() {
    const SizeFieldExit exit = LeaveSizeField(sizeEdit_->text().toStdString(), lastSize);
    size_ = exit.size;
    if (exit.text) ShowSize(QString::fromStdString(*exit.text));
    UpdatePrintLayout();
    lastSize = size_;
}

// The arrows give whole sizes: "24.6" stepped up becomes 26, and then size_ and the text both take
// it.
void PrintOptionsDialog::StepSizeBy(int32_t delta) {
    const int32_t v = StepSize(sizeEdit_->text().toStdString(), lastSize, delta);
    size_ = v;
    UpdatePrintLayout();
    ShowSize(QString::number(v));
    lastSize = size_;
}

// The printer's page and resolution can change in its dialog, so the limits and the layout are
// worked out again whatever the dialog returns.
void PrintOptionsDialog::Setup() {
    QPrintDialog dialog(&printer_, this);
    dialog.exec();
    SetRowColumnLimits();
    UpdatePrintLayout();
}

// Clamped first, so a typed 0 becomes 1 and a count over the limit becomes the limit, and the
// field shows the count actually used.
void PrintOptionsDialog::CountChosen(bool rows, int32_t count) {
    const int32_t m = std::clamp(count, 1, rows ? maxRows_ : maxColumns_);
    (rows ? rowsEdit_ : columnsEdit_)->setText(QString::number(m));
    SizeSolved(rows ? SolveSizeFromRows(Device(), m) : SolveSizeFromColumns(Device(), m));
}

void PrintOptionsDialog::LeaveCount(bool rows) {
    QLineEdit* edit = rows ? rowsEdit_ : columnsEdit_;
    // A count the dialog worked out itself is only passed through: solving
    // the size from it would replace the size the user chose.
    if (!edit->isModified()) return;
    // Text that is no count goes back to what the field held as the focus entered.
    if (const std::optional<int32_t> count = ParseCountText(edit->text().toStdString()))
        CountChosen(rows, *count);
    else
        edit->setText(QString::number(rows ? savedRows : savedColumns));
}

// The size is shown through SolvedSizeText and recorded in shownSize_. accept then finds the text
// unchanged and keeps size_ with all its decimals instead of re-reading the rounded text.
void PrintOptionsDialog::SizeSolved(double size) {
    size_ = size;
    UpdatePrintLayout();
    ShowSize(QString::fromStdString(SolvedSizeText(size_)));
    lastSize = size_;
}

void PrintOptionsDialog::accept() {
    // Enter confirms without leaving a count field: a count typed there
    // solves the size as leaving would; text that is no count is put back,
    // and the dialog stays open to show it.
    for (QLineEdit* edit : {rowsEdit_, columnsEdit_}) {
        if (!edit->isModified()) continue;
        // Checked before LeaveCount, because LeaveCount replaces text that is no count.
        const bool isCount = ParseCountText(edit->text().toStdString()).has_value();
        LeaveCount(edit == rowsEdit_);
        if (!isCount) {
            QApplication::beep();
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // Nor the size field: a size typed but not accepted is corrected first,
    // and the dialog stays open to show it. A size the dialog showed itself
    // (one solved from a count) keeps all its decimals.
    const QString text = sizeEdit_->text();
    double typed = 0;
    if (text == shownSize_) {
        // as shown: nothing to take over
    } else if (ClassifySizeText(text.toStdString(), &typed) == SizeEntry::Accepted) {
        size_ = typed;
        UpdatePrintLayout();
    } else {
        LeaveSize();
        // When LeaveSize left the text as typed because it was no number, the last size is shown
        // instead, with four decimals.
        if (sizeEdit_->text() != shownSize_) ShowSize(QString::fromStdString(FixedSizeText(size_)));
        QApplication::beep();
        sizeEdit_->setFocus();
        sizeEdit_->selectAll();
        return;
    }
    // The dialog stays open at a size where no cell fits, or when there is nothing to print.
    if (!ComputePrintGeometry(Device(), size_).Fits() || !okButton_->isEnabled()) return;
    lastSize = size_;
    QDialog::accept();
}

bool PrintOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    // Only the focus moving inside the dialog enters or leaves a field, not
    // another window coming to the front.
    const bool withinDialog = (in || out) &&
                              static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                              static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (withinDialog) {
        // An unmodified size field holds text the dialog set itself, so leaving it changes
        // nothing.
        if (watched == sizeEdit_ && out) {
            // Likewise a size the dialog solved from a count keeps all its decimals.
            if (sizeEdit_->isModified()) LeaveSize();
        } else if (watched == rowsEdit_ || watched == columnsEdit_) {
            const bool rows = watched == rowsEdit_;
            if (in) {
                // Recorded on entry as the value to restore if the field is left with text that is
                // no count.
                if (const auto v = ParseCountText(static_cast<QLineEdit*>(watched)->text().toStdString()))
                    (rows ? savedRows : savedColumns) = *v;
            } else {
                LeaveCount(rows);
            }
        }
    }
    // The events are only watched here and are never consumed.
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
