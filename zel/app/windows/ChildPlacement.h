// Where the child windows go in the main window's MDI area: the frame a
// child gets around its content, the place and size of a new child (a glyph
// editor beside the font windows, any other cascaded) and the row of
// minimised children along the bottom edge (Window > Arrange Icons).
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

namespace zel {

// The frame and title bar a child window gets around its content.
QMargins ChildFrameMargins(QMdiArea& area);
// The geometry of sub, a new child of area whose content is contentSize.
QRect NewChildGeometry(QMdiArea& area, QMdiSubWindow* sub, QSize contentSize);
// Minimised children in a row along the bottom edge.
void ArrangeMinimisedChildren(QMdiArea& area);

}  // namespace zel
