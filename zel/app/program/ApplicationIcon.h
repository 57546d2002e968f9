// The program's own icon, drawn in code: a glyph outline with its points on
// a blue tile. Set on the application, so every window shows it.
#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace zel {

// The icon's picture, a white letter Z on a blue tile, drawn into square
// (in p's units); with its on-curve points marked when withPoints. Its edges
// are edgeWeight times as thick as the icon's (small tool-bar pictures ask
// for 2). The tool bar's pictures show it too.
void DrawProgramTile(QPainter& p, const QRectF& square, qreal edgeWeight, bool withPoints);

// The icon at the usual sizes (16 to 256 pixels).
QIcon ApplicationIcon();

}  // namespace zel
