// The main window's menus and tool bar: the menu bar, the tool bar with its
// zoom edit and pop-up menu, one action per command (made from its row of
// kMenuCommands), the reopen items and the Window menu's list of children.
// The commands go to the window that carries the menus, through MenuHost;
// the enabling it works out comes back here as a MenuState.
#pragma once

#include "zel/app/windows/core/MenuState.h"
#include "zel/app/windows/core/RecentFiles.h"

#include <QObject>
#include <QString>

#include <array>
#include <map>
#include <vector>

class QAction;
class QLineEdit;
class QMainWindow;
class QMdiArea;
class QMenu;
class QToolBar;

namespace zel {

class ChildWindow;

// What the menus need of the window that carries out their commands: its
// children (for the menus' rules and the Window menu) and the commands.
class MenuHost {
public:
    virtual QMdiArea* MdiArea() const = 0;
    // Child windows in the order they were created, and the active one.
    virtual std::vector<ChildWindow*> Children() const = 0;
    virtual ChildWindow* ActiveChild() const = 0;
    // Carries out the command of a menu item or tool button.
    virtual void RunMenuCommand(MenuCommand command) = 0;
    virtual void OnSamples(bool checked) = 0;
    virtual void ReopenFile(const QString& path) = 0;
    virtual void ShowOptions() = 0;
    // Works out the menus' state and hands it to them (Apply).
    virtual void UpdateMenuItems() = 0;

protected:
    ~MenuHost() = default;
};

class MainMenus : public QObject {
public:
    // Builds the menu bar and the tool bar of frame and connects each item
    // to its command at host.
    MainMenus(QMainWindow& frame, MenuHost& host);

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

    QMainWindow& frame_;
    MenuHost& host_;
    std::map<MenuCommand, QAction*> actions_;
    QMenu* recentMenu_ = nullptr;
    std::array<QAction*, RecentFiles::MaxEntries> reopenItems_{};
    QToolBar* toolBar_ = nullptr;
    QLineEdit* zoomEdit_ = nullptr;
    // What the zoom edit showed when the focus came into it.
    QString lastZoomText_;
};

}  // namespace zel
