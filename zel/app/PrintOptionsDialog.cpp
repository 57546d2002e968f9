#include "PrintOptionsDialog.h"

#include "DialogButtons.h"
#include "Font.h"
#include "GlyfTable.h"
#include "GlyphPagePainter.h"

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
int32_t savedRows = 24;
int32_t savedColumns = 24;

QToolButton* Arrow(Qt::ArrowType type, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

PrintOptionsDialog::PrintOptionsDialog(const Font& font, QPrinter& printer, QWidget* parent)
    : QDialog(parent), font_(font), printer_(printer) {
    setWindowTitle(QStringLiteral("Print Options Dialog"));
    auto* group = new QGroupBox(QStringLiteral(" Glyph printing options "), this);
    printSelectionCheck = new QCheckBox(QStringLiteral("Print selected glyphs"), group);
    sizeEdit = new QLineEdit(QStringLiteral("24"), group);
    sizeUpButton = Arrow(Qt::UpArrow, group);
    sizeDownButton = Arrow(Qt::DownArrow, group);
    rowsEdit = new QLineEdit(QStringLiteral("24"), group);
    rowsUpButton = Arrow(Qt::UpArrow, group);
    rowsDownButton = Arrow(Qt::DownArrow, group);
    columnsEdit = new QLineEdit(QStringLiteral("24"), group);
    columnsUpButton = Arrow(Qt::UpArrow, group);
    columnsDownButton = Arrow(Qt::DownArrow, group);
    for (QLineEdit* e : {sizeEdit, rowsEdit, columnsEdit}) {
        e->setFixedWidth(80);
        e->installEventFilter(this);
    }

    auto* fields = new QGridLayout;
    int row = 0;
    for (auto [caption, edit, up, down] :
         {std::tuple{QStringLiteral("pointsize:"), sizeEdit, sizeUpButton, sizeDownButton},
          std::tuple{QStringLiteral("Rows per page:"), rowsEdit, rowsUpButton, rowsDownButton},
          std::tuple{QStringLiteral("Columns per page:"), columnsEdit, columnsUpButton, columnsDownButton}}) {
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
    groupLayout->addWidget(printSelectionCheck);
    groupLayout->addLayout(fields);

    pagesLabel = new QLabel(this);
    lastPageLabel = new QLabel(this);
    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    setupButton = new QPushButton(QStringLiteral("Setup..."), this);
    setupButton->setAutoDefault(false);
    buttons.row->insertWidget(buttons.row->indexOf(helpButton), setupButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(pagesLabel);
    layout->addWidget(lastPageLabel);
    layout->addLayout(buttons.row);

    connect(sizeEdit, &QLineEdit::textEdited, this, [this] { SizeEdited(); });
    connect(sizeUpButton, &QToolButton::clicked, this, [this] { StepSizeBy(1); });
    connect(sizeDownButton, &QToolButton::clicked, this, [this] { StepSizeBy(-1); });
    auto stepCount = [this](bool rows, int32_t delta) {
        const int32_t now = ParseCountText((rows ? rowsEdit : columnsEdit)->text().toStdString())
                                .value_or(rows ? savedRows : savedColumns);
        CountChosen(rows, now + delta);
    };
    connect(rowsUpButton, &QToolButton::clicked, this, [stepCount] { stepCount(true, 1); });
    connect(rowsDownButton, &QToolButton::clicked, this, [stepCount] { stepCount(true, -1); });
    connect(columnsUpButton, &QToolButton::clicked, this, [stepCount] { stepCount(false, 1); });
    connect(columnsDownButton, &QToolButton::clicked, this, [stepCount] { stepCount(false, -1); });
    connect(printSelectionCheck, &QCheckBox::toggled, this, [this] { UpdatePrintLayout(); });
    connect(setupButton, &QPushButton::clicked, this, [this] { Setup(); });

    // As the dialog opens: the limits of the counts, the size it starts
    // with, and the selection (ticked when there is one, else not offered).
    SetRowColumnLimits();
    size_ = ParseSizeNumber(sizeEdit->text().toStdString()).value_or(DefaultPrintSize);
    shownSize_ = sizeEdit->text();
    lastSize = size_;
    selected_ = font_.glyf ? font_.glyf->GetSelectedCount() : 0;
    {
        const QSignalBlocker block(printSelectionCheck);
        printSelectionCheck->setChecked(selected_ > 0);
        printSelectionCheck->setEnabled(selected_ > 0);
    }
    UpdatePrintLayout();
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    okButton->setFocus();
}

bool PrintOptionsDialog::PrintSelection() const { return printSelectionCheck->isChecked(); }

PrintDevice PrintOptionsDialog::Device() const { return GlyphPagePainter::DeviceOf(printer_); }

void PrintOptionsDialog::SetRowColumnLimits() {
    const PrintGeometry smallest = ComputePrintGeometry(Device(), MinPrintSize);
    maxRows_ = std::max(smallest.down, 1);
    maxColumns_ = std::max(smallest.across, 1);
}

void PrintOptionsDialog::UpdatePrintLayout() {
    if (!(size_ > 0)) return;
    const int64_t glyphs = PrintSelection() ? selected_ : font_.GetGlyphCount();
    const PrintGeometry g = ComputePrintGeometry(Device(), size_);
    const QString rows = QString::number(std::clamp(g.down, 1, maxRows_));
    const QString columns = QString::number(std::clamp(g.across, 1, maxColumns_));
    if (rowsEdit->text() != rows) rowsEdit->setText(rows);
    if (columnsEdit->text() != columns) columnsEdit->setText(columns);
    const PageInformation info = DescribePages(glyphs, g);
    okButton->setEnabled(info.canPrint);
    pagesLabel->setText(QString::fromStdString(info.first));
    lastPageLabel->setText(QString::fromStdString(info.second));
}

void PrintOptionsDialog::ShowSize(const QString& text) {
    sizeEdit->setText(text);
    shownSize_ = text;
}

void PrintOptionsDialog::SizeEdited() {
    // Only a size the dialog accepts takes effect while typing: the size
    // handed to the printing is never one at which nothing can print.
    double typed = 0;
    switch (ClassifySizeText(sizeEdit->text().toStdString(), &typed)) {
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

void PrintOptionsDialog::LeaveSize() {
    const SizeFieldExit exit = LeaveSizeField(sizeEdit->text().toStdString(), lastSize);
    size_ = exit.size;
    if (exit.text) ShowSize(QString::fromStdString(*exit.text));
    UpdatePrintLayout();
    lastSize = size_;
}

void PrintOptionsDialog::StepSizeBy(int32_t delta) {
    const int32_t v = StepSize(sizeEdit->text().toStdString(), lastSize, delta);
    size_ = v;
    UpdatePrintLayout();
    ShowSize(QString::number(v));
    lastSize = size_;
}

void PrintOptionsDialog::Setup() {
    QPrintDialog dialog(&printer_, this);
    dialog.exec();
    SetRowColumnLimits();
    UpdatePrintLayout();
}

void PrintOptionsDialog::CountChosen(bool rows, int32_t count) {
    const int32_t m = std::clamp(count, 1, rows ? maxRows_ : maxColumns_);
    (rows ? rowsEdit : columnsEdit)->setText(QString::number(m));
    SizeSolved(rows ? SolveSizeFromRows(Device(), m) : SolveSizeFromColumns(Device(), m));
}

void PrintOptionsDialog::LeaveCount(bool rows) {
    QLineEdit* edit = rows ? rowsEdit : columnsEdit;
    // A count the dialog worked out itself is only passed through: solving
    // the size from it would replace the size the user chose.
    if (!edit->isModified()) return;
    if (const std::optional<int32_t> count = ParseCountText(edit->text().toStdString()))
        CountChosen(rows, *count);
    else
        edit->setText(QString::number(rows ? savedRows : savedColumns));
}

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
    for (QLineEdit* edit : {rowsEdit, columnsEdit}) {
        if (!edit->isModified()) continue;
        const bool isCount = ParseCountText(edit->text().toStdString()).has_value();
        LeaveCount(edit == rowsEdit);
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
    const QString text = sizeEdit->text();
    double typed = 0;
    if (text == shownSize_) {
        // as shown: nothing to take over
    } else if (ClassifySizeText(text.toStdString(), &typed) == SizeEntry::Accepted) {
        size_ = typed;
        UpdatePrintLayout();
    } else {
        LeaveSize();
        if (sizeEdit->text() != shownSize_) ShowSize(QString::fromStdString(FixedSizeText(size_)));
        QApplication::beep();
        sizeEdit->setFocus();
        sizeEdit->selectAll();
        return;
    }
    if (!ComputePrintGeometry(Device(), size_).Fits() || !okButton->isEnabled()) return;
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
        if (watched == sizeEdit && out) {
            // Likewise a size the dialog solved from a count keeps all its decimals.
            if (sizeEdit->isModified()) LeaveSize();
        } else if (watched == rowsEdit || watched == columnsEdit) {
            const bool rows = watched == rowsEdit;
            if (in) {
                if (const auto v = ParseCountText(static_cast<QLineEdit*>(watched)->text().toStdString()))
                    (rows ? savedRows : savedColumns) = *v;
            } else {
                LeaveCount(rows);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
