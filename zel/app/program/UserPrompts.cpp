#include "UserPrompts.h"

#include "zel/app/program/core/LongMessage.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace zel {

namespace {

const QString kTitle = QStringLiteral("Glyphora");

// A message box that sums up a message too long for its screen, with the
// whole text in its scrollable details, so that the box and its OK fit the
// screen also with the details open. The summary gets as many lines as the
// box, laid out in its own font, has room for; never more than this many,
// which are enough to tell what the message is about.
constexpr std::size_t kMostMessageLines = 25;
constexpr std::size_t kFewestMessageLines = 2;

class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, QWidget* parent, const QString& text)
        : QMessageBox(icon, kTitle, QString(), QMessageBox::Ok, parent), text_(text) {
        Summarise(kMostMessageLines);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // lays the box out for its screen
        if (!summed_) return;
        for (std::size_t lines = kMostMessageLines; lines > kFewestMessageLines && !Fits(); --lines)
            Summarise(lines - 1);
    }

private:
    void Summarise(std::size_t lines) {
        const MessageParts parts = SplitLongMessage(text_.toStdString(), lines);
        summed_ = !parts.details.empty();
        setText(QString::fromStdString(parts.shown));
        if (summed_ && detailedText().isEmpty()) setDetailedText(text_);
    }

    // Whether the box, with its details opened and a window frame, fits the
    // available height of its screen.
    bool Fits() const {
        const QScreen* shownOn = screen();
        if (!shownOn) return true;
        const int line = fontMetrics().lineSpacing();
        int height = this->height();  // as laid out for the screen, long lines wrapped
        if (const auto* details = findChild<QTextEdit*>(); details && !details->isVisible())
            height += std::max(details->minimumHeight(), details->minimumSizeHint().height()) + line;
        const int frame = std::max(frameGeometry().height() - geometry().height(), 2 * line);
        return height + frame <= shownOn->availableGeometry().height();
    }

    QString text_;
    bool summed_ = false;
};

void ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& text) {
    MessageBox box(icon, parent, text);
    box.exec();
}

}  // namespace

void QtPrompts::Information(QWidget* parent, const QString& text) {
    ShowMessage(QMessageBox::Information, parent, text);
}

void QtPrompts::Error(QWidget* parent, const QString& text) { ShowMessage(QMessageBox::Critical, parent, text); }

UserPrompts::Answer QtPrompts::Confirm(QWidget* parent, const QString& text, bool withCancel) {
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    const auto r = QMessageBox::question(parent, kTitle, text, buttons);
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    return withCancel ? Answer::Cancel : Answer::No;
}

QString QtPrompts::OpenFontFileName(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Font files (*.ttf);;All files (*)"));
}

QString QtPrompts::SaveFontFileName(QWidget* parent, const QString& initial) {
    return QFileDialog::getSaveFileName(parent, QString(), initial, QStringLiteral("Font files (*.ttf)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void ShowModelMessage(UserPrompts& prompts, const std::string& text) {
    prompts.Information(QApplication::activeWindow(), QString::fromStdString(text));
}

void ShowModelFailure(UserPrompts& prompts, const std::string& text) {
    prompts.Error(QApplication::activeWindow(), QString::fromStdString(text));
}

void ShowModelFailure(UserPrompts& prompts, const Result<void>& changed) {
    if (!changed) ShowModelFailure(prompts, changed.error());
}

void ShowLoadMessages(UserPrompts& prompts, const Result<std::vector<std::string>>& loaded) {
    if (!loaded) return ShowModelFailure(prompts, loaded.error());
    for (const std::string& message : *loaded) ShowModelMessage(prompts, message);
}

}  // namespace zel
