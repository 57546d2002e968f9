/*
 * Shows the "No Response" question as a dialog with a question icon, a first line the caller sets,
 * a fixed "Do you want to wait?" line and Yes and No buttons, and reports the choice through
 * onAnswer. Open fills the first line and shows the dialog without running a local event loop.
 * Yes, No and reject each hide it and report Yes, No or Closed. Close hides it with
 * closingQuietly_ set, so any reject that runs meanwhile reports nothing.
 */
#include "NoResponseWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sendora::ui {

using sending::NoResponseAnswer;

NoResponseWindow::NoResponseWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("No Response"));
    // Application modal blocks input to the program's other windows while it is shown, but show()
    // returns at once, so the caller keeps running.
    setWindowModality(Qt::ApplicationModal);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    label1_ = new QLabel(this);
    auto* label2 = new QLabel(QStringLiteral("Do you want to wait?"), this);
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    yes->setObjectName(QStringLiteral("yesButton"));
    no->setObjectName(QStringLiteral("noButton"));
    // As the default button, Yes is what Enter answers.
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { answer(NoResponseAnswer::Yes); });
    connect(no, &QPushButton::clicked, this, [this] { answer(NoResponseAnswer::No); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(label1_);
    texts->addWidget(label2);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
}

void NoResponseWindow::Open(const std::string& label) {
    label1_->setText(QString::fromStdString(label));
    show();
    // The platforms of a run without a display keep no order of windows
    // and say so for every try to raise one.
    const QString platform = QGuiApplication::platformName();
    if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal")) {
        raise();
        activateWindow();
    }
}

void NoResponseWindow::Close() {
    // While the flag is set, reject() reports nothing, so a close the engine asks for is not
    // passed back to it as a Closed answer.
    closingQuietly_ = true;
    hide();
    closingQuietly_ = false;
}

void NoResponseWindow::reject() {
    // Escape or the title bar's close button: no answer of its own.
    if (!closingQuietly_) {
        hide();
        if (onAnswer) onAnswer(NoResponseAnswer::Closed);
    }
}

void NoResponseWindow::answer(NoResponseAnswer value) {
    // Hides before reporting, so the dialog is already hidden when onAnswer runs.
    hide();
    if (onAnswer) onAnswer(value);
}

}  // namespace sendora::ui
