/*
 * Chooses the picture for each tool button: a desktop theme icon when kThemeNames gives the
 * command a name the current theme has, otherwise a picture drawn in code. Every drawing function
 * paints on a 24 x 24 grid. DrawPicture scales the painter to the target pixel size, and
 * DrawnToolButtonIcon renders the picture at five sizes into one QIcon. Pictures holds a table
 * from command to drawing, built once on first use; commands not in it get the plain program tile.
 * The helpers change only the painter passed in, so a pen or brush one of them sets stays in
 * effect for whatever is drawn next.
 */
#include "ToolBarIcons.h"

#include "ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <map>

namespace zel {

namespace {

// The colours of the program's icon: its blue tile, the tile's dark edge,
// the white glyph and the orange points.
const QColor kBlue(0x3A, 0x6E, 0xC8);
const QColor kDark(0x12, 0x2A, 0x5E);
const QColor kOrange(0xF0, 0x80, 0x20);

// Pairs a command with an icon-theme name; ToolButtonThemeName searches the table in order, and
// the first match wins.
struct ThemeName {
    MenuCommand button;
    const char* theme;
};
// Standard icon names that desktop icon themes provide.
constexpr ThemeName kThemeNames[] = {
    {MenuCommand::NewButton, "document-new"},     {MenuCommand::OpenFontFileButton, "document-open"},
    {MenuCommand::CloseButton, "document-close"}, {MenuCommand::SaveButton, "document-save"},
    {MenuCommand::PrintButton, "document-print"}, {MenuCommand::CutButton, "edit-cut"},
    {MenuCommand::CopyButton, "edit-copy"},       {MenuCommand::PasteButton, "edit-paste"},
    {MenuCommand::UndoButton, "edit-undo"},       {MenuCommand::RedoButton, "edit-redo"},
    {MenuCommand::RepaintButton, "view-refresh"}, {MenuCommand::ZoomIn, "zoom-in"},
    {MenuCommand::ZoomOut, "zoom-out"},           {MenuCommand::CenterGlyph, "zoom-fit-best"},
};

// Pictures on a 24 x 24 design grid.
using Draw = void (*)(QPainter&);

// Sets the dark edge pen with round caps and joins. Its default width of 1.5 units becomes exactly
// 1 pixel at the 16-pixel size (1.5 × 16 / 24).
void Outline(QPainter& p, qreal width = 1.5) {
    p.setPen(QPen(kDark, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A page with a folded corner, its top left at (x, y).
void Page(QPainter& p, qreal x = 5, qreal y = 2, qreal w = 14, qreal h = 20) {
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - 5, y);
    page.lineTo(x + w, y + 5);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    Outline(p);
    p.setBrush(Qt::white);
    p.drawPath(page);
    // These two lines draw the fold's inner edges over the white fill; the corner is cut 5 units
    // across and 5 down. With the defaults, the page spans x 5 to 19 and y 2 to 22.
    p.drawLine(QPointF(x + w - 5, y), QPointF(x + w - 5, y + 5));
    p.drawLine(QPointF(x + w - 5, y + 5), QPointF(x + w, y + 5));
}

// An orange point as the editor marks one.
void Dot(QPainter& p, qreal x, qreal y, qreal r = 2.5) {
    // A square of side 2r centred on (x, y); the default r of 2.5 gives a 5-unit square.
    p.setPen(QPen(kDark, 1));
    p.setBrush(kOrange);
    p.drawRect(QRectF(x - r, y - r, 2 * r, 2 * r));
}

// The program's tile without its points and with bolder edges, in a square
// of side s at (x, y).
void ZTile(QPainter& p, qreal x, qreal y, qreal s) { DrawProgramTile(p, QRectF(x, y, s, s), 2, false); }

// Drawn on its own 20-unit grid and scaled to s. The save button's Floppy(p, 2, 2, 20) keeps a
// scale of 1, while the two disks of size 15 for Save All are scaled by 0.75. The save and restore
// keep this translation and scale from affecting later drawing.
void Floppy(QPainter& p, qreal x, qreal y, qreal s) {
    p.save();
    p.translate(x, y);
    p.scale(s / 20.0, s / 20.0);
    QPainterPath body;
    body.moveTo(1, 1);
    body.lineTo(16, 1);
    body.lineTo(19, 4);
    body.lineTo(19, 19);
    body.lineTo(1, 19);
    body.closeSubpath();
    Outline(p);
    p.setBrush(kBlue);
    p.drawPath(body);
    p.setBrush(Qt::white);
    // The white shutter at the top and the white label at the bottom, drawn inside the blue body.
    p.drawRect(QRectF(5, 1, 9, 6));
    p.drawRect(QRectF(4, 11, 12, 8));
    p.restore();
}

// An arrow along a quarter circle round (12, 13), turning left (-1) or right (+1).
void TurnArrow(QPainter& p, int direction) {
    // direction mirrors every x about 12. With +1, the arc runs from (19, 18) to (6, 9) and the
    // head sits on the left, near x 2 to 9. With -1, the arc runs from (5, 18) to (18, 9) and the
    // head sits on the right.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath arc;
    arc.moveTo(12 + 7 * direction, 18);
    arc.cubicTo(12 + 8 * direction, 10, 12 - 2 * direction, 6, 12 - 6 * direction, 9);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(12 - 10 * direction, 11);
    head.lineTo(12 - 4 * direction, 4);
    head.lineTo(12 - 3 * direction, 13);
    head.closeSubpath();
    p.setPen(QPen(kDark, 1));
    p.setBrush(kOrange);
    p.drawPath(head);
}

void Magnifier(QPainter& p, bool plus) {
    // The handle is drawn first so the white lens covers its inner end. The horizontal bar is
    // always drawn; the vertical bar only when plus is true.
    p.setPen(QPen(kDark, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    Outline(p, 2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (plus) p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

// A closed curve, the shape the editor's pictures show.
QPainterPath Curve() {
    // Starts and ends at (4, 16). The segment ends (19, 6), (12, 20) and (4, 16) are the three
    // points that CurveWithPoints marks.
    QPainterPath c;
    c.moveTo(4, 16);
    c.cubicTo(3, 6, 14, 2, 19, 6);
    c.cubicTo(23, 10, 18, 20, 12, 20);
    c.cubicTo(8, 20, 5, 19, 4, 16);
    c.closeSubpath();
    return c;
}

// A page crossed by two orange strokes.
void MarkedPage(QPainter& p, QLineF first, QLineF second) {
    // Page leaves its white brush set; the thick orange pen then draws the two strokes over the
    // page.
    Page(p);
    p.setPen(QPen(kOrange, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(first);
    p.drawLine(second);
}

// The curve as a line of the given width, with its on-curve points marked.
void CurveWithPoints(QPainter& p, qreal width) {
    Outline(p, width);
    p.setBrush(Qt::NoBrush);
    p.drawPath(Curve());
    Dot(p, 4, 16);
    Dot(p, 19, 6);
    Dot(p, 12, 20);
}

const std::map<MenuCommand, Draw>& Pictures() {
    // Built on the first call and shared after that. The captureless lambdas convert to Draw
    // function pointers. If a command appeared twice in this list, the map would keep only its
    // first entry.
    static const std::map<MenuCommand, Draw> pictures = {
        {MenuCommand::NewButton, [](QPainter& p) { MarkedPage(p, QLineF(12, 10, 12, 18), QLineF(8, 14, 16, 14)); }},
        {MenuCommand::OpenInstalledFontButton, [](QPainter& p) { ZTile(p, 1, 1, 22); }},
        {MenuCommand::OpenFontFileButton,
         [](QPainter& p) {
             Outline(p);
             p.setBrush(kBlue);
             QPainterPath back;
             back.moveTo(2, 20);
             back.lineTo(2, 5);
             back.lineTo(8, 5);
             back.lineTo(10, 7);
             back.lineTo(19, 7);
             back.lineTo(19, 20);
             back.closeSubpath();
             p.drawPath(back);
             p.setBrush(Qt::white);
             // The blue back with its tab comes first, then the white front is drawn slanting
             // across it, reaching x 23, beyond the back's right edge at 19.
             QPainterPath front;
             front.moveTo(2, 20);
             front.lineTo(6, 11);
             front.lineTo(23, 11);
             front.lineTo(19, 20);
             front.closeSubpath();
             p.drawPath(front);
         }},
        {MenuCommand::CloseButton, [](QPainter& p) { MarkedPage(p, QLineF(9, 10, 15, 17), QLineF(15, 10, 9, 17)); }},
        {MenuCommand::SaveButton, [](QPainter& p) { Floppy(p, 2, 2, 20); }},
        {MenuCommand::SaveAllButton,
         [](QPainter& p) {
             // The second disk, drawn last, covers the lower right of the first.
             Floppy(p, 1, 1, 15);
             Floppy(p, 8, 8, 15);
         }},
        {MenuCommand::PrintButton,
         [](QPainter& p) {
             Outline(p);
             p.setBrush(Qt::white);
             // The paper first, then the blue body over its lower edge, then the lower sheet over
             // the body, so each part covers the one drawn before it.
             p.drawRect(QRectF(6, 2, 12, 8));
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6, 14, 12, 8));
             Dot(p, 18.5, 12, 1.2);
         }},
        {MenuCommand::CutButton,
         [](QPainter& p) {
             // The blades come first, then the white-filled handles are drawn over their lower
             // ends.
             p.setPen(QPen(kDark, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 2), QPointF(15, 16));
             p.drawLine(QPointF(17, 2), QPointF(9, 16));
             p.setPen(QPen(kBlue, 2.5));
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(7, 18), 3.5, 3.5);
             p.drawEllipse(QPointF(17, 18), 3.5, 3.5);
         }},
        {MenuCommand::CopyButton,
         [](QPainter& p) {
             // The second page, offset by (6, 5), is drawn over the first.
             Page(p, 3, 2, 12, 15);
             Page(p, 9, 7, 12, 15);
         }},
        {MenuCommand::PasteButton,
         [](QPainter& p) {
             Outline(p);
             p.setBrush(kBlue);
             // The board first, then the orange clip across its top edge, then a page covering its
             // lower right.
             p.drawRoundedRect(QRectF(3, 4, 16, 18), 2, 2);
             p.setBrush(kOrange);
             p.drawRect(QRectF(7, 2, 8, 4));
             Page(p, 10, 9, 11, 13);
         }},
        {MenuCommand::UndoButton, [](QPainter& p) { TurnArrow(p, 1); }},
        {MenuCommand::RedoButton, [](QPainter& p) { TurnArrow(p, -1); }},
        {MenuCommand::RepeatButton,
         [](QPainter& p) {
             // The same arrow as redo, with two points beneath it.
             TurnArrow(p, -1);
             Dot(p, 5, 19, 2);
             Dot(p, 11, 19, 2);
         }},
        {MenuCommand::TestFontButton,
         [](QPainter& p) {
             // A smaller tile with an orange tick reaching past its lower right. NoBrush keeps the
             // open tick path from being filled with whatever brush ZTile left set.
             ZTile(p, 1, 1, 17);
             p.setPen(QPen(kOrange, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             QPainterPath tick;
             tick.moveTo(12, 17);
             tick.lineTo(16, 21);
             tick.lineTo(23, 11);
             p.drawPath(tick);
         }},
        {MenuCommand::InstallFontButton,
         [](QPainter& p) {
             // The tile at the upper left, a white tray across the bottom, and three orange
             // strokes forming an arrow that points down at x 18.
             ZTile(p, 1, 1, 15);
             Outline(p);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3, 17, 18, 5));
             p.setPen(QPen(kOrange, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(18, 3), QPointF(18, 14));
             p.drawLine(QPointF(14, 10), QPointF(18, 14));
             p.drawLine(QPointF(22, 10), QPointF(18, 14));
         }},
        {MenuCommand::RepaintButton,
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
             // drawArc takes angles in sixteenths of a degree. The two 150-degree arcs, starting
             // at 30 and at 210 degrees, leave gaps from 0 to 30 and from 180 to 210 degrees.
             p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
             p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
             Dot(p, 19, 5, 2.5);
             Dot(p, 5, 19, 2.5);
         }},
        {MenuCommand::ZoomIn, [](QPainter& p) { Magnifier(p, true); }},
        {MenuCommand::ZoomOut, [](QPainter& p) { Magnifier(p, false); }},
        {MenuCommand::CenterGlyph,
         [](QPainter& p) {
             Outline(p);
             p.setBrush(Qt::NoBrush);
             for (const QLineF& corner :
                  {QLineF(2, 7, 2, 2), QLineF(2, 2, 7, 2), QLineF(17, 2, 22, 2), QLineF(22, 2, 22, 7),
                   QLineF(2, 17, 2, 22), QLineF(2, 22, 7, 22), QLineF(17, 22, 22, 22), QLineF(22, 22, 22, 17)})
                 p.drawLine(corner);
             // The eight lines form corner brackets at 2 and 22; the 12-unit tile at (6, 6) sits
             // centred between them.
             ZTile(p, 6, 6, 12);
         }},
        {MenuCommand::ShowGrid,
         [](QPainter& p) {
             p.setPen(QPen(kBlue, 1.5));
             // Four lines each way, at 3, 9, 15 and 21.
             for (int i = 0; i < 4; ++i) {
                 p.drawLine(QPointF(3 + 6 * i, 2), QPointF(3 + 6 * i, 22));
                 p.drawLine(QPointF(2, 3 + 6 * i), QPointF(22, 3 + 6 * i));
             }
             Dot(p, 15, 9, 2);
         }},
        {MenuCommand::ContourMode,
         [](QPainter& p) {
             Outline(p, 2);
             p.setBrush(kBlue);
             p.drawPath(Curve());
             // The filled curve inside a dashed 20-unit box.
             p.setPen(QPen(kDark, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(2, 2, 20, 20));
         }},
        {MenuCommand::PointMode, [](QPainter& p) { CurveWithPoints(p, 1.5); }},
        {MenuCommand::ShowAllPoints,
         [](QPainter& p) {
             CurveWithPoints(p, 1);
             p.setPen(QPen(kDark, 1));
             p.setBrush(Qt::white);
             // Three white circles added beside the curve's orange squares.
             for (const QPointF& off : {QPointF(3, 6), QPointF(14, 2), QPointF(22, 11)}) p.drawEllipse(off, 2.5, 2.5);
         }},
        {MenuCommand::ShowOnCurvePoints, [](QPainter& p) { CurveWithPoints(p, 1); }},
    };
    return pictures;
}

// The picture used for any command that has no entry in Pictures.
void PlainTile(QPainter& p) { ZTile(p, 1, 1, 22); }

QPixmap DrawPicture(Draw draw, int size) {
    QPixmap pixmap(size, size);
    // The transparent fill leaves only the drawn parts visible. The scale maps the 24-unit grid
    // onto size pixels: at 16 pixels, one unit is 2/3 of a pixel.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    draw(p);
    return pixmap;
}

}  // namespace

QString ToolButtonThemeName(MenuCommand button) {
    // A linear search of the table; a command not listed gives an empty name.
    for (const ThemeName& t : kThemeNames)
        if (button == t.button) return QString::fromLatin1(t.theme);
    return {};
}

QIcon DrawnToolButtonIcon(MenuCommand button) {
    const auto& pictures = Pictures();
    const auto it = pictures.find(button);
    // Falls back to the plain tile, so the icon is never null.
    const Draw draw = it != pictures.end() ? it->second : PlainTile;
    QIcon icon;
    // With five pixmaps, QIcon can pick one of exactly the needed size instead of scaling a single
    // picture.
    for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(DrawPicture(draw, size));
    return icon;
}

QIcon ToolButtonIcon(MenuCommand button) {
    const QString theme = ToolButtonThemeName(button);
    // QIcon::fromTheme gives a null icon when the theme lacks the name, hence the hasThemeIcon
    // check before it.
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) return QIcon::fromTheme(theme);
    return DrawnToolButtonIcon(button);
}

}  // namespace zel
