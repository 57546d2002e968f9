// The main window's menu bar: File, View, Settings, Stop and Help. Each item
// calls its command of the window; the items the window enables, ticks or
// triggers itself are handed back.
#pragma once

class QAction;

namespace sendora::ui {

class SendoraMainWindow;

inline constexpr char kSupportPage[] = "https://www.sendora.example/support";
inline constexpr char kSupportMail[] = "mailto:support@sendora.example";

struct MainMenuItems {
    QAction* queue = nullptr;
    QAction* send = nullptr;
    QAction* insertTextFile = nullptr;
    QAction* directory = nullptr;
    QAction* outbox = nullptr;
    QAction* viewQueue = nullptr;
    QAction* stop = nullptr;
};

// Builds the menu bar of window.
MainMenuItems BuildMainMenus(SendoraMainWindow& window);

}  // namespace sendora::ui
