#include "InstalledFontsDialog.h"

#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

InstalledFontsDialog::InstalledFontsDialog(std::vector<InstalledFont> fonts, QWidget* parent)
    : QDialog(parent), fonts_(std::move(fonts)) {
    setWindowTitle(QStringLiteral("Installed Fonts"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumSize(385, 160);
    for (const InstalledFont& f : fonts_) ListBox1->addItem(QString::fromStdString(f.label));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(320);
    Label1->setTextFormat(Qt::PlainText);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        chosen_ =
            row >= 0 && size_t(row) < fonts_.size() ? QString::fromStdString(fonts_[size_t(row)].path) : QString();
        Label1->setText(Label1->fontMetrics().elidedText(chosen_, Qt::ElideMiddle, Label1->width()));
        Label1->setToolTip(chosen_);
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    const DialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpBtn = buttons.Help;
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Filename:"), this));
    file->addWidget(Label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(file);
    layout->addLayout(buttons.Row);
    resize(403, 232);
    ListBox1->setFocus();
}
