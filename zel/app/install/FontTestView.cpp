/*
 * A dialog showing editable sample text in one font family, with a size box and an OK button that
 * accepts. The size handler and SetFamily each take a copy of the text box's current font, change
 * one property and set it back, so a new family keeps the chosen size and a new size keeps the
 * family.
 */
#include "FontTestView.h"

#include "common/textbox/PasteSafeTextEdit.h"
#include "zel/app/install/core/FontInstall.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using common::PasteSafeTextEdit;

namespace zel {

FontTestView::FontTestView(const QString& family, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("View current font"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    sampleTextEdit_ = new PasteSafeTextEdit(this);
    sampleTextEdit_->setObjectName(QStringLiteral("sampleTextEdit"));
    sampleTextEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    sampleTextEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sampleTextEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sampleTextEdit_->setPlainText(QStringLiteral("Glyphora !\n\nabcdefg ABCDEFG\n0123456789 !@#$%^&*()"));
    QFont font(family);
    // The text starts at 43 pixels. The box's value of 32 is set before the connection below, so
    // it changes nothing until the user changes the box.
    font.setPixelSize(43);
    sampleTextEdit_->setFont(font);

    sizeSpinBox_ = new QSpinBox(this);
    sizeSpinBox_->setObjectName(QStringLiteral("sizeSpinBox"));
    sizeSpinBox_->setRange(kTestViewMinSize, kTestViewMaxSize);
    sizeSpinBox_->setValue(32);
    // Reaches the spin box's own line edit to cap typed input at four characters.
    sizeSpinBox_->findChild<QLineEdit*>()->setMaxLength(4);
    connect(sizeSpinBox_, &QSpinBox::valueChanged, this, [this](int size) {
        // Sizes outside the box's range leave the font as it is.
        if (size < kTestViewMinSize || size > kTestViewMaxSize) return;
        QFont f = sampleTextEdit_->font();
        // Setting a point size replaces the pixel size set at construction, so from here on the
        // size is in points.
        f.setPointSize(size);
        sampleTextEdit_->setFont(f);
    });
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sizeSpinBox_);
    bottom->addStretch();
    bottom->addWidget(okButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sampleTextEdit_, 1);
    layout->addLayout(bottom);
    resize(577, 344);
}

void FontTestView::SetFamily(const QString& family) {
    QFont f = sampleTextEdit_->font();
    // The list holds only the new family, so earlier families are dropped while size and style
    // stay.
    f.setFamilies({family});
    sampleTextEdit_->setFont(f);
}

void FontTestView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base show, each time the dialog is shown, so typing goes into the
    // sample text.
    sampleTextEdit_->setFocus();
}

}  // namespace zel
