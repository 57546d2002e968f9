/*
 * Places the child windows of the MDI area. ChildFrameMargins measures the frame by briefly adding
 * a throwaway sub-window. NewChildGeometry grows the content size by that frame. For a glyph
 * editor it passes the visible font windows and the count of other editors to NewEditorRect; any
 * other child gets the cascade position given by the number of visible others.
 * ArrangeMinimisedChildren lines the minimised ones up along the bottom edge.
 */
#include "ChildPlacement.h"

#include "ChildWindow.h"
#include "zel/app/windows/core/ChildWindowPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

namespace zel {

QMargins ChildFrameMargins(QMdiArea& area) {
    // The probe lives on the stack and is removed from the area before returning, so the area
    // keeps no pointer to it.
    QMdiSubWindow probe;
    probe.setWidget(new QWidget);
    area.addSubWindow(&probe);
    // The probe is polished first, so the style has set the frame before its margins are read.
    probe.ensurePolished();
    const QMargins margins = probe.contentsMargins();
    area.removeSubWindow(&probe);
    return margins;
}

QRect NewChildGeometry(QMdiArea& area, QMdiSubWindow* sub, QSize contentSize) {
    const QMargins frame = ChildFrameMargins(area);
    const QSize size = contentSize.grownBy(frame);
    const QSize room = area.viewport()->size();
    // The cascade step follows the title bar's height, but is never less than 8 pixels.
    const int step = std::max(frame.top(), 8);
    if (auto* child = dynamic_cast<ChildWindow*>(sub->widget());
        child && child->Kind() == ActiveChildKind::GlyphEditor) {
        // A glyph editor takes the part of the area the font windows leave
        // free, so that the glyph is drawn large; the size given is the least.
        std::vector<AreaRect> fontWindows;
        int editors = 0;
        for (QMdiSubWindow* other : area.subWindowList()) {
            auto* c = dynamic_cast<ChildWindow*>(other->widget());
            // The new window itself, hidden windows and widgets that are not ChildWindows play no
            // part in the placement.
            if (other == sub || other->isHidden() || !c) continue;
            if (c->Kind() == ActiveChildKind::GlyphEditor) ++editors;
            // A minimised font window takes up no room, so the editor may cover where it was.
            if (c->Kind() == ActiveChildKind::FontWindow && !other->isMinimized()) {
                const QRect g = other->geometry();
                fontWindows.push_back({g.x(), g.y(), g.width(), g.height()});
            }
        }
        const AreaRect r =
            NewEditorRect(editors, step, size.width(), size.height(), room.width(), room.height(), fontWindows);
        return QRect(r.x, r.y, r.width, r.height);
    }
    int open = 0;
    for (QMdiSubWindow* other : area.subWindowList())
        if (other != sub && !other->isHidden()) ++open;
    // The cascade index is the number of other visible children of any kind.
    const WindowOrigin origin = CascadeOrigin(open, step, size.width(), size.height(), room.width(), room.height());
    return QRect(QPoint(origin.x, origin.y), size);
}

void ArrangeMinimisedChildren(QMdiArea& area) {
    int x = 0;
    // Creation order keeps the icons in a stable left-to-right order. Each icon is placed
    // bottom-aligned with the viewport and just right of the one before it.
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        sub->move(x, area.viewport()->height() - size.height());
        x += size.width();
    }
}

}  // namespace zel
