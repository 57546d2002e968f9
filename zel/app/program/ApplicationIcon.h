// The program's own icon, drawn in code: a glyph outline with its points on
// a blue tile. Set on the application, so every window shows it.
#pragma once

#include <QIcon>

namespace zel {

// The icon at the usual sizes (16 to 256 pixels).
QIcon ApplicationIcon();

}  // namespace zel
