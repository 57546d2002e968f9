/*
 * Shows the program's message boxes, yes/no questions, text prompts and file pickers through Qt's
 * standard modal dialogs, each returning once the user closes it, and hands links to the desktop.
 */
#include "UserDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace sendora::ui {

namespace {

QMessageBox::Icon ToIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Critical:
            return QMessageBox::Critical;
        case BoxIcon::None:
            break;
    }
    // BoxIcon::None, and any value outside the enum, gets no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

void DesktopDialogs::Message(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
    QMessageBox box(ToIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool DesktopDialogs::YesNo(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
    QMessageBox box(ToIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> DesktopDialogs::AskText(QWidget* parent, const QString& title, const QString& prompt,
                                               const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    // Cancel yields nothing, so a confirmed empty entry stays distinct from a cancelled prompt.
    if (!ok) return std::nullopt;
    return text;
}

QString DesktopDialogs::OpenTextFile(QWidget* parent, const QString& title, const QString& directory) {
    return QFileDialog::getOpenFileName(parent, title, directory, "Text Files (*.txt)");
}

void DesktopDialogs::OpenLink(const QString& url) {
    const QUrl u(url);
    // Only http, https and mailto links are opened; any other scheme, or an unparsable URL, is
    // ignored without a message.
    if (u.scheme() == "http" || u.scheme() == "https" || u.scheme() == "mailto") QDesktopServices::openUrl(u);
}

}  // namespace sendora::ui
