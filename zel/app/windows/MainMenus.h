// The main window's menus and tool bar: the menu bar, the tool bar with its
// zoom edit and pop-up menu, one action per command (made from its row of
// kMenuCommands), the reopen items and the Window menu's list of children.
// The commands go to the main window; the enabling it works out comes back
// here as a MenuState.
#pragma once

#include "zel/app/core/MenuState.h"
#include "zel/app/core/WindowRules.h"

#include <QObject>
#include <QString>

#include <array>
#include <map>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;

namespace zel {

class MainWindow;

class MainMenus : public QObject {
public:
    // Builds the menu bar and the tool bar of window and connects each item
    // to its command.
    explicit MainMenus(MainWindow& window);

    QAction* Action(MenuCommand command) const;
    QMenu* RecentClosedFilesMenu() const { return recentMenu_; }
    QLineEdit* ZoomEdit() const { return zoomEdit_; }

    // Hides the items not offered and makes the (hidden) reopen items.
    void AddStoredStateItems();
    // The reopen items show entries; the Reopen menu is enabled when there are any.
    void ShowRecentFiles(const RecentFiles& files);
    // What the menus' rules need to know: the children, the active one,
    // its undo history and what the clipboard holds.
    MenuSnapshot Snapshot() const;
    void Apply(const MenuState& state);
    void SetCutCopyEnabled(bool enabled);
    // Both "&Samples" items.
    void SetSamplesChecked(bool shown);
    // Hands a glyph-editor command to the active editor; the tool bar's
    // buttons tell which way a mode goes and whether the zoom tool is armed.
    void RouteEditorCommand(MenuCommand command, double value = 0);
    // The zoom edit was left (apply false) or Enter was pressed in it (apply true).
    void ZoomEditCheck(bool apply);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action of a command, made from its row of kMenuCommands.
    QAction* MakeAction(MenuCommand command);
    void BuildMenus();
    void BuildToolBar();
    // Gives the zoom edit the width of the widest zoom it shows, in its font.
    void FitZoomEdit();

    MainWindow& window_;
    std::map<MenuCommand, QAction*> actions_;
    QMenu* recentMenu_ = nullptr;
    std::array<QAction*, RecentFiles::MaxEntries> reopenItems_{};
    QToolBar* toolBar_ = nullptr;
    QLineEdit* zoomEdit_ = nullptr;
    // What the zoom edit showed when the focus came into it.
    QString lastZoomText_;
};

}  // namespace zel
