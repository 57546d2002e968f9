/*
 * Two implementations of UserDialogs: DesktopDialogs shows real Qt message, input and file boxes,
 * while HeadlessDialogs prints what a box would say to stderr and returns a fixed answer.
 * TitleBarWidth and FitTitle widen a window so its title fits, and AskText uses them before
 * showing its box.
 */
#include "UserDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace sendora::ui {

namespace {

// BoxIcon::None, like any value the switch does not list, ends up as QMessageBox::NoIcon.
QMessageBox::Icon ToIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Critical:
            return QMessageBox::Critical;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int TitleBarWidth(const QString& title) {
    // The title bar's font is the window manager's: room for a bold one,
    // the window's icon and its three buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Worked: a bold title 200 pixels wide needs 200 * 5 / 4 + 120 = 370 pixels.
    return QFontMetrics(bold).horizontalAdvance(title) * 5 / 4 + kTitleBarFurniture;
}

void FitTitle(QWidget& window) {
    // A layout that sets the window's least size would undo the width.
    if (QLayout* layout = window.layout()) layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    // Only ever raises the minimum width: a window whose minimum is already wider keeps it.
    window.setMinimumWidth(std::max(window.minimumWidth(), TitleBarWidth(window.windowTitle())));
}

void DesktopDialogs::Message(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
    QMessageBox box(ToIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool DesktopDialogs::YesNo(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
    QMessageBox box(ToIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

bool DesktopDialogs::AskToStay(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
    QMessageBox box(ToIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Without this, Escape and the close button would answer No.
    box.setEscapeButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> DesktopDialogs::AskText(QWidget* parent, const QString& title, const QString& prompt,
                                               const QString& initial) {
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    (void)box.minimumSizeHint();  // lays the box out, so that its width can be set
    FitTitle(box);
    // Cancel, Escape or the close button give nothing; an accepted empty text gives an empty
    // string, not nothing.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

QString DesktopDialogs::OpenTextFile(QWidget* parent, const QString& title, const QString& directory) {
    // Only *.txt files are offered; a cancelled dialog returns an empty string, which
    // InsertTextFile takes as no file.
    return QFileDialog::getOpenFileName(parent, title, directory, "Text Files (*.txt)");
}

void DesktopDialogs::OpenLink(const QString& url) {
    const QUrl u(url);
    // Any other scheme, such as file or a bare path, is dropped without a word to the user.
    if (u.scheme() == "http" || u.scheme() == "https" || u.scheme() == "mailto") QDesktopServices::openUrl(u);
}

namespace {

void Say(const QString& title, const QString& text) {
    // CR LF pairs become blanks so each box is one line of output; the flush makes it appear at
    // once.
    std::fprintf(stderr, "sendora: %s: %s\n", qPrintable(title), qPrintable(QString(text).replace("\r\n", " ")));
    std::fflush(stderr);
}

}  // namespace

void HeadlessDialogs::Message(QWidget*, const QString& title, const QString& text, BoxIcon) { Say(title, text); }

bool HeadlessDialogs::YesNo(QWidget*, const QString& title, const QString& text, BoxIcon) {
    // The fixed answer is appended to the printed text, so the output shows what the program went
    // on with.
    Say(title, text + " - No");
    return false;
}

bool HeadlessDialogs::AskToStay(QWidget*, const QString& title, const QString& text, BoxIcon) {
    Say(title, text + " - Yes");
    return true;
}

std::optional<QString> HeadlessDialogs::AskText(QWidget*, const QString& title, const QString& prompt, const QString&) {
    Say(title, prompt + " - Cancel");
    return std::nullopt;
}

// An empty path, as a cancelled dialog gives, so Insert Text File reads no file without a display.
QString HeadlessDialogs::OpenTextFile(QWidget*, const QString&, const QString&) { return {}; }

void HeadlessDialogs::OpenLink(const QString&) {}

}  // namespace sendora::ui
