/*
 * Lists installed fonts, one row per entry of the vector it is given, with a label below showing
 * the file path of the current row. The dialog keeps its own copy of the entries, so a row number
 * indexes both the list widget and fonts_. The path of the current row is held in chosen_ for the
 * caller to open after OK or a double click.
 */
#include "InstalledFontsDialog.h"

#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

InstalledFontsDialog::InstalledFontsDialog(std::vector<InstalledFont> fonts, QWidget* parent)
    : QDialog(parent), fonts_(std::move(fonts)) {
    setWindowTitle(QStringLiteral("Installed Fonts"));
    fontList = new QListWidget(this);
    fontList->setObjectName(QStringLiteral("fontList"));
    fontList->setMinimumSize(385, 160);
    for (const InstalledFont& f : fonts_) fontList->addItem(QString::fromStdString(f.label));
    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    fileLabel->setFixedWidth(320);
    fileLabel->setTextFormat(Qt::PlainText);
    connect(fontList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 (no current item) or a row past the end leaves chosen_ empty.
        chosen_ =
            row >= 0 && size_t(row) < fonts_.size() ? QString::fromStdString(fonts_[size_t(row)].path) : QString();
        // A long path is shortened in the middle to fit the label's fixed 320 pixels; the tool tip
        // keeps the full path.
        fileLabel->setText(fileLabel->fontMetrics().elidedText(chosen_, Qt::ElideMiddle, fileLabel->width()));
        fileLabel->setToolTip(chosen_);
    });
    // A double click accepts with the path of the current row.
    connect(fontList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Filename:"), this));
    file->addWidget(fileLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontList, 1);
    layout->addLayout(file);
    layout->addLayout(buttons.row);
    resize(403, 232);
    fontList->setFocus();
}

}  // namespace zel
