// Sendora's own icon, drawn in code: a speech bubble with a line of text.
#pragma once

#include <QIcon>

namespace sendora::ui {

// The icon at the usual sizes (16 to 256 pixels).
QIcon ProgramIcon();

}  // namespace sendora::ui
