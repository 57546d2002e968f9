#include "FontTestView.h"

#include "FontInstall.h"
#include "PasteSafeTextEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

FontTestView::FontTestView(const QString& family, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("View current font"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    Memo1 = new PasteSafeTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QStringLiteral("Glyphora !\n\nabcdefg ABCDEFG\n0123456789 !@#$%^&*()"));
    QFont font(family);
    font.setPixelSize(43);
    Memo1->setFont(font);

    sizeSpinBox = new QSpinBox(this);
    sizeSpinBox->setObjectName(QStringLiteral("sizeSpinBox"));
    sizeSpinBox->setRange(kTestViewMinSize, kTestViewMaxSize);
    sizeSpinBox->setValue(32);
    sizeSpinBox->findChild<QLineEdit*>()->setMaxLength(4);
    connect(sizeSpinBox, &QSpinBox::valueChanged, this, [this](int size) {
        if (size < kTestViewMinSize || size > kTestViewMaxSize) return;
        QFont f = Memo1->font();
        f.setPointSize(size);
        Memo1->setFont(f);
    });
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sizeSpinBox);
    bottom->addStretch();
    bottom->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(bottom);
    resize(577, 344);
}

void FontTestView::SetFamily(const QString& family) {
    QFont f = Memo1->font();
    f.setFamilies({family});
    Memo1->setFont(f);
}

void FontTestView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Memo1->setFocus();
}
