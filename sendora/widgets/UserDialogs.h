// What the main window asks of the desktop: message boxes, the open-file
// dialog and links. The program shows real dialogs, or, without a display,
// writes what they say to the error output; tests answer them.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace sendora::ui {

enum class BoxIcon { None, Information, Critical };

// Room a title bar takes besides its text: the window's icon and buttons.
inline constexpr int kTitleBarFurniture = 120;
// The least width of a window whose title bar shows title whole.
int TitleBarWidth(const QString& title);
// Makes window at least that wide for its own title.
void FitTitle(QWidget& window);

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A box with an OK button.
    virtual void Message(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool YesNo(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) = 0;
    // A box with Yes and No whose Yes keeps things as they are (the safe
    // answer): dismissing it (Escape, its close button) answers Yes.
    virtual bool AskToStay(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) {
        return YesNo(parent, title, text, icon);
    }
    // An input box with OK and Cancel; nothing when cancelled.
    virtual std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& prompt,
                                           const QString& initial) = 0;
    // The open-file dialog for a text file; an empty path when cancelled.
    virtual QString OpenTextFile(QWidget* parent, const QString& title, const QString& directory) = 0;
    // Opens an http, https or mailto link outside the program.
    virtual void OpenLink(const QString& url) = 0;
};

class DesktopDialogs final : public UserDialogs {
public:
    void Message(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
    bool YesNo(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
    bool AskToStay(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
    std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& prompt,
                                   const QString& initial) override;
    QString OpenTextFile(QWidget* parent, const QString& title, const QString& directory) override;
    void OpenLink(const QString& url) override;
};

// The boxes of a run without a display: nobody can answer them. What a box
// would say goes to the error output; a question gets the answer that
// changes nothing (No; Yes where Yes keeps things as they are).
class HeadlessDialogs final : public UserDialogs {
public:
    void Message(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
    bool YesNo(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
    bool AskToStay(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
    std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& prompt,
                                   const QString& initial) override;
    QString OpenTextFile(QWidget* parent, const QString& title, const QString& directory) override;
    void OpenLink(const QString& url) override;
};

}  // namespace sendora::ui
