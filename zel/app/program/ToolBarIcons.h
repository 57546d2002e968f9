// The pictures of the main window's tool buttons: the desktop's icon theme
// gives the ones it has a fitting icon for (open, save, cut, undo, zoom
// in...); every other button, and every button where no theme is
// installed, gets a small picture of our own in the colours of the
// program's icon.
#pragma once

#include "zel/app/core/MenuCommands.h"

#include <QIcon>
#include <QString>

namespace zel {

// The theme icon that fits a tool button, or an empty name where no
// standard one fits.
QString ToolButtonThemeName(MenuCommand button);
// The button's own picture; never null (a command without one gets a plain tile).
QIcon DrawnToolButtonIcon(MenuCommand button);
// The theme's icon where the theme has it, else the drawn one.
QIcon ToolButtonIcon(MenuCommand button);

}  // namespace zel
