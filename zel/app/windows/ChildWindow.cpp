/*
 * Holds the opening font window in a QPointer, which turns null once that window is destroyed.
 */
#include "ChildWindow.h"

#include "FontWindow.h"

namespace zel {

FontWindow* ChildWindow::OpenedFrom() const { return openedFrom_.data(); }

void ChildWindow::SetOpenedFrom(FontWindow* fontWindow) { openedFrom_ = fontWindow; }

}  // namespace zel
