/*
 * Implements the prompts with Qt message boxes and file dialogs, and keeps one installable pointer
 * that Prompts() consults before falling back to a function-local static Qt instance. Information
 * and Error both go through ShowMessage, which uses SplitLongMessage so that an overlong text
 * shows a summary with its whole text in the box's details. ShowModelMessage and ShowLoadMessages
 * reach the user only through Prompts(), so prompts a test installed receive model messages too.
 */
#include "UserPrompts.h"

#include "WindowRules.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace zel {

namespace {

// The title of every box these prompts show.
const QString kTitle = QStringLiteral("Glyphora");

// A message with more lines than this is summed up, its whole text in the
// box's scrollable details, so that the box and its OK fit the screen.
constexpr std::size_t MaxMessageLines = 25;

// Modal; returns once the user closes the box.
void ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& text) {
    const MessageParts parts = SplitLongMessage(text.toStdString(), MaxMessageLines);
    QMessageBox box(icon, kTitle, QString::fromStdString(parts.shown), QMessageBox::Ok, parent);
    // When the split left details, the box's details hold the whole original text, not only the
    // part cut from the summary.
    if (!parts.details.empty()) box.setDetailedText(text);
    box.exec();
}

class QtPrompts : public UserPrompts {
public:
    void Information(QWidget* parent, const QString& text) override {
        ShowMessage(QMessageBox::Information, parent, text);
    }
    void Error(QWidget* parent, const QString& text) override { ShowMessage(QMessageBox::Critical, parent, text); }
    // The message box itself shows the buttons; any result other than Yes or No counts as Cancel
    // when Cancel was offered, and as No otherwise.
    Answer Confirm(QWidget* parent, const QString& text, bool withCancel) override {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel) buttons |= QMessageBox::Cancel;
        const auto r = QMessageBox::question(parent, kTitle, text, buttons);
        if (r == QMessageBox::Yes) return Answer::Yes;
        if (r == QMessageBox::No) return Answer::No;
        return withCancel ? Answer::Cancel : Answer::No;
    }
    QString OpenFontFileName(QWidget* parent) override {
        return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("Font files (*.ttf);;All files (*)"));
    }
    // The dialog does not ask about overwriting, because the caller asks.
    QString SaveFontFileName(QWidget* parent, const QString& initial) override {
        return QFileDialog::getSaveFileName(parent, QString(), initial, QStringLiteral("Font files (*.ttf)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
};

// Built on first use and kept for the program's life.
QtPrompts& DefaultPrompts() {
    static QtPrompts prompts;
    return prompts;
}

// Null means the Qt prompts are in use.
UserPrompts* current = nullptr;

}  // namespace

UserPrompts& Prompts() { return current ? *current : DefaultPrompts(); }

// The prompts are not owned or deleted here; the caller keeps them alive while installed and can
// restore the returned previous ones.
UserPrompts* SetPrompts(UserPrompts* prompts) {
    UserPrompts* previous = current;
    current = prompts;
    return previous;
}

void ShowModelMessage(const std::string& text) {
    Prompts().Information(QApplication::activeWindow(), QString::fromStdString(text));
}

void ShowLoadMessages(const Result<std::vector<std::string>>& loaded) {
    // A failure shows only its error text; a success shows one box per message, in order, and
    // nothing for an empty list.
    if (!loaded) return ShowModelMessage(loaded.error());
    for (const std::string& message : *loaded) ShowModelMessage(message);
}

}  // namespace zel
