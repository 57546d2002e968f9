/*
 * A dialog listing the given installed fonts by label, in the order they were passed. Picking a
 * row stores that font's path in chosen_ and shows it, elided, beside "Filename:". A double-click
 * accepts.
 */
#include "InstalledFontsDialog.h"

#include "zel/app/widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

InstalledFontsDialog::InstalledFontsDialog(std::vector<InstalledFont> fonts, QWidget* parent)
    : QDialog(parent), fonts_(std::move(fonts)) {
    setWindowTitle(QStringLiteral("Installed Fonts"));
    fontList_ = new QListWidget(this);
    fontList_->setObjectName(QStringLiteral("fontList"));
    fontList_->setMinimumSize(385, 160);
    // Rows are added in the order of fonts_, so a row number indexes fonts_ directly.
    for (const InstalledFont& f : fonts_) fontList_->addItem(QString::fromStdString(f.label));
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("fileLabel"));
    fileLabel_->setFixedWidth(320);
    fileLabel_->setTextFormat(Qt::PlainText);
    connect(fontList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means no current item. It and any row past the end leave chosen_ empty.
        chosen_ =
            row >= 0 && size_t(row) < fonts_.size() ? QString::fromStdString(fonts_[size_t(row)].path) : QString();
        // The label has a fixed 320-pixel width, so long paths lose their middle. The tooltip
        // keeps the whole path.
        fileLabel_->setText(fileLabel_->fontMetrics().elidedText(chosen_, Qt::ElideMiddle, fileLabel_->width()));
        fileLabel_->setToolTip(chosen_);
    });
    connect(fontList_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Filename:"), this));
    file->addWidget(fileLabel_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontList_, 1);
    layout->addLayout(file);
    layout->addLayout(buttons.Row());
    resize(403, 232);
    fontList_->setFocus();
}

}  // namespace zel
