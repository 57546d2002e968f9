// Message boxes and file dialogs of the editor, behind one interface so that
// tests can answer them. The program makes the Qt ones (QtPrompts) once and
// gives them to its main window, which hands them on to every window and
// dialog it opens; the model's messages reach the user through the same boxes.
#pragma once

#include "common/result/Result.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace zel {

class UserPrompts {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~UserPrompts() = default;

    virtual void Information(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // A confirmation with Yes, No and (when withCancel) Cancel.
    virtual Answer Confirm(QWidget* parent, const QString& text, bool withCancel) = 0;
    // Empty when the user cancelled.
    virtual QString OpenFontFileName(QWidget* parent) = 0;
    // The name the user typed or chose, before any extension is added; the
    // caller asks about overwriting. Empty when the user cancelled.
    virtual QString SaveFontFileName(QWidget* parent, const QString& initial) = 0;
};

// The program's own: Qt message boxes and file dialogs.
class QtPrompts final : public UserPrompts {
public:
    void Information(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    Answer Confirm(QWidget* parent, const QString& text, bool withCancel) override;
    QString OpenFontFileName(QWidget* parent) override;
    QString SaveFontFileName(QWidget* parent, const QString& initial) override;
};

// Shows, through prompts, a message the font model returned as its messages
// are shown: an information box over the active window.
void ShowModelMessage(UserPrompts& prompts, const std::string& text);
// Shows, through prompts, a failure the font model returned (a file that
// could not be read or written): an error box over the active window.
void ShowModelFailure(UserPrompts& prompts, const std::string& text);
// The same for what a change to the font returned; nothing when it was made.
void ShowModelFailure(UserPrompts& prompts, const Result<void>& changed);
// Shows, through prompts, what a font load returned: its failure's text (as
// a failure), or its messages in order.
void ShowLoadMessages(UserPrompts& prompts, const Result<std::vector<std::string>>& loaded);

}  // namespace zel
