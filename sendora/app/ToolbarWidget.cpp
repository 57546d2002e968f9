/*
 * Draws the tool bar and handles its buttons. When the bar is built, each button gets three 20 by
 * 20 pictures (normal, hovered and pressed), drawn once and kept in pictures_. Each ToolbarButton
 * passes its mouse events to the bar together with which button is really under the cursor. The
 * bar updates hover_ from these and repaints every button, and each button asks the bar for the
 * picture of its current state. LayOutToolbar gives the button positions, the place of the
 * optional right-hand control and the dividing lines the bar paints.
 */
#include "ToolbarWidget.h"

#include <QApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sendora::ui {

namespace {

// The button's drawing, in a 20 by 20 square.
void DrawGlyph(QPainter& p, ToolbarCommand command) {
    // Antialiasing is on for the drawing only. Rectangles and lines sit on .5 coordinates so that
    // 1-pixel strokes land on pixel centres and stay sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    // Worked out before the switch because Help and WhatsThis share one case and differ only by
    // this flag.
    const bool help = command == ToolbarCommand::Help;
    switch (command) {
        case ToolbarCommand::Send: {  // an envelope with an arrow
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.setBrush(QColor(250, 240, 200));
            p.drawRect(QRectF(2.5, 5.5, 12, 9));
            p.drawLine(QPointF(2.5, 5.5), QPointF(8.5, 10.5));
            p.drawLine(QPointF(14.5, 5.5), QPointF(8.5, 10.5));
            p.setBrush(QColor(30, 140, 40));
            p.setPen(Qt::NoPen);
            QPainterPath arrow;
            arrow.moveTo(13, 11);
            arrow.lineTo(19, 14.5);
            arrow.lineTo(13, 18);
            arrow.closeSubpath();
            p.drawPath(arrow);
            break;
        }
        case ToolbarCommand::Stop:  // a red octagon
            p.setPen(QPen(QColor(120, 0, 0), 1));
            p.setBrush(QColor(210, 30, 30));
            p.drawPolygon(QPolygonF({{7, 3}, {13, 3}, {17, 7}, {17, 13}, {13, 17}, {7, 17}, {3, 13}, {3, 7}}));
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            break;
        case ToolbarCommand::Directory:  // a book
            p.setPen(QPen(QColor(30, 30, 80), 1));
            p.setBrush(QColor(60, 90, 180));
            p.drawRect(QRectF(4.5, 2.5, 11, 15));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(6.5, 5.5, 7, 3));
            break;
        case ToolbarCommand::Outbox:  // a tray with a letter
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(5.5, 3.5, 9, 8));
            p.setBrush(QColor(170, 120, 60));
            p.drawPolygon(QPolygonF({{2.5, 10.5},
                                     {6.5, 10.5},
                                     {7.5, 13.5},
                                     {12.5, 13.5},
                                     {13.5, 10.5},
                                     {17.5, 10.5},
                                     {17.5, 17.5},
                                     {2.5, 17.5}}));
            break;
        case ToolbarCommand::Help:         // a question mark in a circle
        case ToolbarCommand::WhatsThis: {  // an arrow and a question mark
            p.setPen(QPen(QColor(20, 60, 160), 1));
            p.setBrush(QColor(220, 230, 255));
            // Help gets a circle with the question mark centred in the 16 by 16 square. WhatsThis
            // has no circle; its mark sits in the right part (x 9 to 20) to leave room for the
            // arrow.
            if (help) p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
            QFont f = p.font();
            f.setPixelSize(13);
            f.setBold(true);
            p.setFont(f);
            p.setPen(QColor(20, 60, 160));
            p.drawText(help ? QRectF(2, 2, 16, 16) : QRectF(9, 5, 11, 14), Qt::AlignCenter, "?");
            if (!help) {
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::white);
                // The pointer arrow is drawn after the question mark so it lies on top of it.
                p.drawPolygon(QPolygonF({{2, 2}, {2, 14}, {5, 11}, {8, 16}, {10, 15}, {7, 10}, {11, 10}}));
            }
            break;
        }
        case ToolbarCommand::Exit: {  // a door with an arrow
            p.setPen(QPen(QColor(60, 40, 20), 1));
            p.setBrush(QColor(150, 100, 50));
            p.drawRect(QRectF(3.5, 2.5, 9, 15));
            p.setPen(QPen(QColor(200, 30, 30), 2));
            p.drawLine(QPointF(9, 10), QPointF(18, 10));
            p.drawLine(QPointF(15, 7), QPointF(18, 10));
            p.drawLine(QPointF(15, 13), QPointF(18, 10));
            break;
        }
    }
}

// Starts from a transparent 20 by 20 pixmap so only the glyph and the frame are drawn.
QPixmap MakePicture(ToolbarCommand command, ToolbarPicture kind) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The frame colours come from the application palette at the time the picture is made. Since
    // pictures are made only in the bar's constructor, a later palette change does not reach them.
    const QColor dark = QApplication::palette().color(QPalette::Dark);
    const QColor light = QApplication::palette().color(QPalette::Light);
    // A pressed button's glyph is moved one pixel right and down.
    if (kind == ToolbarPicture::Pressed) p.translate(1, 1);
    DrawGlyph(p, command);
    // The shift is undone so the frame stays at the pixmap's edges. Antialiasing is turned off so
    // the 1-pixel frame lines come out sharp.
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (kind != ToolbarPicture::Normal) {
        // Hovered gets light top and left edges with dark bottom and right edges, so it looks
        // raised. Pressed swaps the two and looks sunken. Normal has no frame.
        const bool raised = kind == ToolbarPicture::Hovered;
        p.setPen(raised ? light : dark);
        p.drawLine(0, 0, 19, 0);
        p.drawLine(0, 0, 0, 19);
        p.setPen(raised ? dark : light);
        p.drawLine(19, 0, 19, 19);
        p.drawLine(0, 19, 19, 19);
    }
    return pm;
}

}  // namespace

// index is the button's position in kMainToolbar, which gives its tooltip and its command. Mouse
// tracking makes move events arrive with no button held, so hovering can be followed.
ToolbarButton::ToolbarButton(ToolbarWidget& bar, int index) : QWidget(&bar), bar_(bar), index_(index) {
    setObjectName(QString("toolbarButton_%1").arg(index));
    setFixedSize(20, 20);
    setMouseTracking(true);
    setToolTip(QString::fromUtf8(kMainToolbar[static_cast<size_t>(index)].tooltip));
}

void ToolbarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPixmap pm = bar_.picture(index_);
    // A disabled button is not given a picture of its own; the current picture is greyed through
    // QIcon's Disabled mode.
    if (!isEnabled()) pm = QIcon(pm).pixmap(pm.size(), QIcon::Disabled);
    p.drawPixmap(0, 0, pm);
}

void ToolbarButton::mouseMoveEvent(QMouseEvent* e) {
    // While the left button is held, Qt keeps sending moves to the pressed button even outside it.
    // The bar is therefore told both which button reports the move and which button, if any, is
    // really under the cursor.
    bar_.buttonMouseMove(index_, bar_.windowAt(e->globalPosition().toPoint()));
}

void ToolbarButton::enterEvent(QEnterEvent* e) {
    bar_.buttonMouseMove(index_, bar_.windowAt(e->globalPosition().toPoint()));
}

void ToolbarButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) bar_.buttonDown();
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int under = bar_.windowAt(e->globalPosition().toPoint());
    bar_.buttonUp(under);
    // A click fires only when the release happens over the same button that got the press, so
    // dragging off a button cancels it. onClick is called only when it has been set.
    if (under == index_ && bar_.onClick) bar_.onClick(command());
}

// The right-hand control is reparented into the bar; relayout below gives it its place.
ToolbarWidget::ToolbarWidget(QWidget* rightControl, QWidget* parent) : QWidget(parent), right_(rightControl) {
    setObjectName("Toolbar");
    setMouseTracking(true);
    for (size_t i = 0; i < kMainToolbarButtons; ++i) {
        // pictures_ is indexed by the ToolbarPicture value, so each button's three pictures are
        // stored in the order Normal, Hovered, Pressed.
        for (ToolbarPicture k : {ToolbarPicture::Normal, ToolbarPicture::Hovered, ToolbarPicture::Pressed})
            pictures_[i][static_cast<size_t>(k)] = MakePicture(kMainToolbar[i].command, k);
        buttons_[i] = new ToolbarButton(*this, static_cast<int>(i));
    }
    if (right_) right_->setParent(this);
    relayout();
}

QPixmap ToolbarWidget::picture(int index) const {
    // Looks up the picture for the state hover_ reports for this button. at() throws
    // std::out_of_range for an index outside the table.
    return pictures_.at(static_cast<size_t>(index)).at(static_cast<size_t>(hover_.Picture(index)));
}

// The width is only a suggestion; the height comes from the layout's band, one past its bottom
// line.
QSize ToolbarWidget::sizeHint() const { return {400, layout_.bandBottom + 1}; }

// Checks each visible button in turn. Hidden buttons are skipped, and a point over none of them,
// even one outside the bar, gives kBackground.
int ToolbarWidget::windowAt(const QPoint& globalPos) const {
    for (const ToolbarButton* b : buttons_)
        if (b->isVisible() && b->rect().contains(b->mapFromGlobal(globalPos))) return b->index();
    return ToolbarHoverState::kBackground;
}

void ToolbarWidget::refreshPictures() {
    for (ToolbarButton* b : buttons_) b->update();
}

void ToolbarWidget::buttonMouseMove(int index, int under) {
    hover_.MouseMove(index, under);
    refreshPictures();
}

void ToolbarWidget::buttonDown() {
    hover_.ButtonDown();
    refreshPictures();
}

// A release and a move over the bare bar both pass false with the position under the cursor.
void ToolbarWidget::buttonUp(int under) {
    hover_.Hover(false, under);
    refreshPictures();
}

void ToolbarWidget::backgroundMouseMove(int under) {
    hover_.Hover(false, under);
    refreshPictures();
}

void ToolbarWidget::mouseMoveEvent(QMouseEvent* e) { backgroundMouseMove(windowAt(e->globalPosition().toPoint())); }

// Leaving the bar reports kNoWindow rather than kBackground.
void ToolbarWidget::leaveEvent(QEvent*) { backgroundMouseMove(ToolbarHoverState::kNoWindow); }

void ToolbarWidget::resizeEvent(QResizeEvent*) {
    // Repositions the buttons and then repaints, because the dividing lines depend on the width.
    relayout();
    update();
}

void ToolbarWidget::relayout() {
    // The right control's width is passed so the layout can keep room for it; with no control it
    // gets nullopt.
    layout_ = LayOutToolbar(width(), MainToolbarButtons(), right_ ? std::optional<int>(right_->width()) : std::nullopt);
    // layout_.buttons is indexed in step with buttons_.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->move(layout_.buttons[i].x, layout_.buttons[i].y);
    // The right control is moved only when the layout gives it a place.
    if (right_ && layout_.rightControl) right_->move(layout_.rightControl->x, layout_.rightControl->y);
    // The bar cannot be made shorter than its band.
    setMinimumHeight(layout_.bandBottom + 1);
}

// Only the layout's dividing lines are painted here; the buttons paint themselves. These colours
// come from the bar's own palette.
void ToolbarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    for (const ToolbarLine& l : layout_.lines) {
        p.setPen(l.dark ? dark : light);
        p.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    }
}

}  // namespace sendora::ui
