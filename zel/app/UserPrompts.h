// Message boxes and file dialogs of the editor, behind one interface so that
// tests can answer them. The program installs the Qt implementation; the
// model's messages reach the user through the same boxes.
#pragma once

#include "Result.h"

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

// The prompts in use (the Qt ones unless a test installed its own).
UserPrompts& Prompts();
// Installs prompts (nullptr restores the Qt ones); returns the previous.
UserPrompts* SetPrompts(UserPrompts* prompts);

// Shows a message the font model returned as its messages are shown: an
// information box over the active window.
void ShowModelMessage(const std::string& text);
// Shows what a font load returned: its failure's text, or its messages in
// order.
void ShowLoadMessages(const Result<std::vector<std::string>>& loaded);

}  // namespace zel
