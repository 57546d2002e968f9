/*
 * A dialog that shows sample text in a given font family, with a spin box that sets the point size
 * and an OK button that closes it.
 */
#include "FontTestView.h"

#include "FontInstall.h"
#include "PasteSafeTextEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

FontTestView::FontTestView(const QString& family, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("View current font"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    sampleTextEdit = new PasteSafeTextEdit(this);
    sampleTextEdit->setObjectName(QStringLiteral("sampleTextEdit"));
    sampleTextEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    sampleTextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sampleTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sampleTextEdit->setPlainText(QStringLiteral("Glyphora !\n\nabcdefg ABCDEFG\n0123456789 !@#$%^&*()"));
    QFont font(family);
    font.setPixelSize(43);
    sampleTextEdit->setFont(font);

    sizeSpinBox = new QSpinBox(this);
    sizeSpinBox->setObjectName(QStringLiteral("sizeSpinBox"));
    sizeSpinBox->setRange(kTestViewMinSize, kTestViewMaxSize);
    // The value is set before the connect below, so the sample keeps its 43-pixel size until the
    // user changes the spin box.
    sizeSpinBox->setValue(32);
    // Limits what can be typed into the spin box's own line edit to four characters.
    sizeSpinBox->findChild<QLineEdit*>()->setMaxLength(4);
    connect(sizeSpinBox, &QSpinBox::valueChanged, this, [this](int size) {
        if (size < kTestViewMinSize || size > kTestViewMaxSize) return;
        QFont f = sampleTextEdit->font();
        // A point size replaces the pixel size set in the constructor.
        f.setPointSize(size);
        sampleTextEdit->setFont(f);
    });
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sizeSpinBox);
    bottom->addStretch();
    bottom->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sampleTextEdit, 1);
    layout->addLayout(bottom);
    resize(577, 344);
}

void FontTestView::SetFamily(const QString& family) {
    QFont f = sampleTextEdit->font();
    // Keeps the current size and replaces only the family list, leaving it with this one family.
    f.setFamilies({family});
    sampleTextEdit->setFont(f);
}

void FontTestView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every time the dialog is shown, the keyboard focus goes to the sample text.
    sampleTextEdit->setFocus();
}

}  // namespace zel
