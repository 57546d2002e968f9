// The glyph editor window on a real font: opened by a double-click, what its
// surface shows, guide lines dragged out of the rulers, and the editor
// following its glyph when the font window renumbers, clears or deletes it.
#include "GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/windows/GlyphEditWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zel {

using Answer = UserPrompts::Answer;

namespace {

std::vector<GlyphEditWindow*> Editors(const MainWindow& m) {
    std::vector<GlyphEditWindow*> editors;
    for (ChildWindow* c : m.Children())
        if (auto* e = dynamic_cast<GlyphEditWindow*>(c)) editors.push_back(e);
    return editors;
}

// A mouse event on widget at pos (its own pixels) with the left button held
// as buttons says.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A left-button drag on widget from a to b in a few moves.
void Drag(QWidget* widget, QPoint a, QPoint b, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int i = 1; i <= 4; ++i)
        SendMouse(widget, QEvent::MouseMove, a + (b - a) * i / 4, Qt::NoButton, Qt::LeftButton, modifiers);
    SendMouse(widget, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Runs what is queued, windows closed meanwhile freed too.
void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Pixel p of widget from in the pixels of widget to.
QPoint Between(const QWidget* from, const QWidget* to, QPoint p) { return to->mapFromGlobal(from->mapToGlobal(p)); }

class GlyphEditWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m = MakeMain();
        m->UseGlyphEditWindows();
        m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
        fontWindow = m->GetActiveFontWindow();
        ASSERT_NE(fontWindow, nullptr);
    }
    void TearDown() override {
        prompts.answers = {Answer::No, Answer::No, Answer::No};
        m.reset();
        GuiTest::TearDown();
    }

    // Opens an editor on glyph g by a double-click on its cell.
    GlyphEditWindow* Open(GlyphNumber g) {
        fontWindow->GlyphScrollBar()->setValue(0);
        DoubleClickGlyphCell(*fontWindow, g);
        auto* e = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
        if (e) {
            e->parentWidget()->resize(620, 460);
            QApplication::processEvents();
        }
        return e;
    }

    std::unique_ptr<MainWindow> m;
    FontWindow* fontWindow = nullptr;
};

}  // namespace

TEST_F(GlyphEditWindowTest, DoubleClickOpensTheGlyphFittedAndCentred) {
    const GlyphNumber g = GlyphNamed(*fontWindow, "I");
    ASSERT_GT(g, GlyphNumber());
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Glyph(), g);
    EXPECT_EQ(e->OpenedFrom(), fontWindow);
    // The caption numbers the glyph by its glyph ID, as the font tools do:
    // "I" is glyph 44 of DejaVuSans.
    EXPECT_EQ(e->windowTitle(), fontWindow->FileName() + QStringLiteral(" Glyph 44 I"));
    EXPECT_EQ(fontWindow->EditorCount(), 1);

    // Centred again at the window's size: the bar of the I fills the middle
    // of the view; its box is 95 % of the view's height.
    m->RouteEditorCommand(MenuCommand::CenterGlyph);
    const QImage& image = e->SurfaceImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::black));
    GlyphHeader header;
    fontWindow->LoadedFont()->Glyf()->GetGlyphHeader(g, header);
    EXPECT_NEAR(e->Zoom(), image.height() * 1000.0 * 0.95 / (header.yMax - header.yMin), 1e-9);
    EXPECT_EQ(m->ZoomEdit()->text(), e->ZoomText());

    // The status panel shows the centre of the box under the centre pixel.
    QWidget* surface = e->SurfaceWidget();
    SendMouse(surface, QEvent::MouseMove, QPoint(surface->width() / 2, surface->height() / 2), Qt::NoButton,
              Qt::NoButton);
    const int cx = int(std::nearbyint((header.xMin + header.xMax) / 2));
    const int cy = int(std::nearbyint((header.yMin + header.yMax) / 2));
    const QStringList xy = e->PositionText().split(QLatin1Char(','));
    ASSERT_EQ(xy.size(), 2) << e->PositionText().toStdString();
    EXPECT_NEAR(xy[0].toInt(), cx, 1000.0 / e->Zoom() + 1);
    EXPECT_NEAR(xy[1].toInt(), cy, 1000.0 / e->Zoom() + 1);
}

// While the windows are maximised a new editor opens maximised too, and its
// glyph is fitted to the view it is shown in, not to the size it would
// have in a normal window.
TEST_F(GlyphEditWindowTest, AnEditorOpenedMaximisedFitsTheGlyphToTheMaximisedView) {
    fontWindow->parentWidget()->showMaximized();
    Settle();
    const GlyphNumber g = GlyphNamed(*fontWindow, "I");
    DoubleClickGlyphCell(*fontWindow, g);
    Settle();
    auto* e = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->parentWidget()->isMaximized());
    GlyphHeader header;
    fontWindow->LoadedFont()->Glyf()->GetGlyphHeader(g, header);
    const QSize view = e->SurfaceWidget()->size();
    const double fit = std::min(view.width() * 950.0 / (header.xMax - header.xMin),
                                view.height() * 950.0 / (header.yMax - header.yMin));
    EXPECT_NEAR(e->Zoom(), fit, 1e-9) << "view " << view.width() << " x " << view.height();
    EXPECT_EQ(m->ZoomEdit()->text(), e->ZoomText());
}

// In a font without glyph names the Window menu still tells the font window
// and each of its editors apart: an editor's caption gives its glyph's number.
TEST_F(GlyphEditWindowTest, WindowMenuTellsEditorsOfUnnamedGlyphsApart) {
    Tables(*fontWindow->LoadedFont()).Post()->version = PostTable::Version3;
    const QString file = fontWindow->FileName();
    for (GlyphNumber g : {GlyphNumber(5), GlyphNumber(6)}) {
        fontWindow->OpenGlyphEditor(g);
        Settle();
    }
    QMenu* windowMenu = nullptr;
    for (QAction* a : m->menuBar()->actions())
        if (a->text() == QStringLiteral("&Window")) windowMenu = a->menu();
    ASSERT_NE(windowMenu, nullptr);
    Q_EMIT windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* a : windowMenu->actions())
        if (a->isCheckable()) listed << a->text();
    const QStringList expected = {QStringLiteral("&1 ") + file, QStringLiteral("&2 ") + file + " Glyph 4",
                                  QStringLiteral("&3 ") + file + " Glyph 5"};
    EXPECT_EQ(listed.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
}

TEST_F(GlyphEditWindowTest, ANewEditorTakesThePartTheFontWindowLeavesFree) {
    DoubleClickGlyphCell(*fontWindow, GlyphNamed(*fontWindow, "B"));
    auto* e = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(e, nullptr);
    const QRect editor = e->parentWidget()->geometry();
    const QRect font = fontWindow->parentWidget()->geometry();
    EXPECT_FALSE(editor.intersects(font)) << "the font window stays in view";
    EXPECT_TRUE(m->MdiArea()->viewport()->rect().contains(editor));
    EXPECT_GT(e->width() * e->height(), e->sizeHint().width() * e->sizeHint().height()) << "larger than usual";
}

TEST_F(GlyphEditWindowTest, ZoomCommandsAndTheZoomEdit) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    e->SetZoom(100);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("10.00"));
    m->RouteEditorCommand(MenuCommand::ZoomOut);
    EXPECT_DOUBLE_EQ(e->Zoom(), 50);
    m->ZoomEdit()->setText(QStringLiteral("12.5"));
    m->ZoomEditCheck(true);
    EXPECT_DOUBLE_EQ(e->Zoom(), 125);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("12.50"));
    m->ZoomEdit()->setText(QStringLiteral("zero"));
    m->ZoomEditCheck(true);
    EXPECT_DOUBLE_EQ(e->Zoom(), 125);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("12.50"));
    m->RouteEditorCommand(MenuCommand::ZoomFactor, 0);
    EXPECT_DOUBLE_EQ(e->Zoom(), 1);
    m->RouteEditorCommand(MenuCommand::ZoomFactor, 1e9);
    EXPECT_DOUBLE_EQ(e->Zoom(), 128000);

    // Modes from the tool bar.
    m->Action(MenuCommand::PointMode)->trigger();
    EXPECT_FALSE(e->ContourMode());
    m->Action(MenuCommand::ContourMode)->trigger();
    EXPECT_TRUE(e->ContourMode());
    m->Action(MenuCommand::ShowOnCurvePoints)->trigger();
    EXPECT_FALSE(e->ShowAllPoints());
}

// Typed into the zoom edit: letters and Enter bring back what the edit
// showed when the focus came in, also the first time; a number and Enter zoom.
TEST_F(GlyphEditWindowTest, ZoomEditTypedLettersBringBackItsText) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    e->SetZoom(100);
    QLineEdit* edit = m->ZoomEdit();
    ASSERT_EQ(edit->text(), QStringLiteral("10.00"));
    auto type = [&](const char* text) {
        m->activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(text));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    type("abc");
    EXPECT_EQ(edit->text(), QStringLiteral("10.00"));
    EXPECT_DOUBLE_EQ(e->Zoom(), 100);
    type("50");
    EXPECT_DOUBLE_EQ(e->Zoom(), 500);
    EXPECT_EQ(edit->text(), QStringLiteral("50.00"));
    // The editor changes the zoom while the edit has no focus.
    e->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    m->RouteEditorCommand(MenuCommand::ZoomOut);
    ASSERT_EQ(edit->text(), QStringLiteral("25.00"));
    type("x");
    EXPECT_EQ(edit->text(), QStringLiteral("25.00"));
    EXPECT_DOUBLE_EQ(e->Zoom(), 250);
}

// Tab in the zoom edit goes to the glyph editor the edit serves: the editor
// stays the active window, and letters typed go back to its zoom, as Enter
// brings them back.
TEST_F(GlyphEditWindowTest, TabInTheZoomEditStaysInTheEditor) {
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    fontWindow = m->FontWindows()[0];
    m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(fontWindow->parentWidget()));
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    e->SetZoom(100);
    QLineEdit* edit = m->ZoomEdit();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key);
        m->activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, key);
        Settle();
        EXPECT_EQ(m->ActiveChild(), e);
        EXPECT_TRUE(e->hasFocus());
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(edit->text(), QStringLiteral("10.00"));
        EXPECT_DOUBLE_EQ(e->Zoom(), 100);
    }
}

// Two editors of one glyph: an edit in either shows in the other at once,
// as Update Windows would draw it, and the other's selection keeps only
// what the glyph still has.
TEST_F(GlyphEditWindowTest, EditorsOfOneGlyphShowItAsItIs) {
    const GlyphNumber o = GlyphNamed(*fontWindow, "O");
    GlyphEditWindow* a = Open(o);
    GlyphEditWindow* b = Open(o);
    ASSERT_TRUE(a && b && a != b);
    ASSERT_EQ(b->Editor().ContourCount(), 2);
    b->Editor().SelectContour(2);
    b->RefreshFromModel();
    Settle();
    const QImage before = b->SurfaceImage().copy();

    // A contour moved in one editor.
    a->Editor().SelectContour(1);
    ASSERT_TRUE(a->Editor().MoveSelectedContours(40, 30).value());
    Settle();
    const QImage shown = b->SurfaceImage().copy();
    EXPECT_NE(shown, before);
    b->RefreshFromModel();
    EXPECT_EQ(b->SurfaceImage(), shown);
    EXPECT_EQ(b->Editor().SelectedContours(), std::vector<uint16_t>{2});

    // Undone there: the other shows the glyph as it was.
    m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    m->OnUndo();
    Settle();
    EXPECT_EQ(b->SurfaceImage(), before);

    // The contour the other had selected deleted: its selection lets it go.
    a->Editor().ClearContourSelection();
    a->Editor().SelectContour(2);
    ASSERT_TRUE(a->Editor().DeleteContoursCommand().value());
    Settle();
    EXPECT_TRUE(b->Editor().SelectedContours().empty());
    const QImage afterDelete = b->SurfaceImage().copy();
    b->RefreshFromModel();
    EXPECT_EQ(b->SurfaceImage(), afterDelete);
}

// The zoom edit shows the largest zoom whole, in fonts of any size.
TEST_F(GlyphEditWindowTest, ZoomEditShowsTheLargestZoomWhole) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    QLineEdit* edit = m->ZoomEdit();
    const QFont original = QApplication::font();
    for (const int points : {0, 7, 11, 16, 24}) {
        SCOPED_TRACE(points);
        if (points > 0) {
            QFont f = original;
            f.setPointSize(points);
            QApplication::setFont(f);
        }
        Settle();
        // Where the text starts, from the cursor after it: the same for the
        // shortest zoom and the largest one when no part scrolls out of view.
        const auto textStart = [&](double zoom) {
            e->SetZoom(zoom);
            m->UpdateMenuItems();
            edit->setCursorPosition(int(edit->text().size()));
            edit->repaint();
            const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return cursor.center().x() - edit->fontMetrics().horizontalAdvance(edit->text());
        };
        const int shortest = textStart(1);
        ASSERT_EQ(edit->text(), QStringLiteral("0.10"));
        EXPECT_EQ(textStart(128000), shortest);
        ASSERT_EQ(edit->text(), QStringLiteral("12800.00"));
    }
    QApplication::setFont(original);
}

TEST_F(GlyphEditWindowTest, PointModeShowsMetricLinesAndHidesOffCurvePointsOnRequest) {
    const GlyphNumber g = GlyphNamed(*fontWindow, "O");
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    e->SetContourMode(false);
    const GlyphArrays& arrays = fontWindow->LoadedFont()->Glyf()->GetGlyphArrays(g);
    const auto off =
        std::find_if(arrays.points.begin(), arrays.points.end(), [](const GlyphPoint& p) { return !p.onCurve; });
    ASSERT_NE(off, arrays.points.end());
    // Off-curve points are circles around their place: the picture with
    // them differs from the one without, and only near off-curve points.
    e->SetShowAllPoints(true);
    const QImage shown = e->SurfaceImage().copy();
    e->SetShowAllPoints(false);
    const QImage hidden = e->SurfaceImage().copy();
    std::vector<Point> offCurve;
    for (const GlyphPoint& p : arrays.points)
        if (!p.onCurve) offCurve.push_back(e->View().FontToPixelRounded(PointF{p.x, p.y}));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == hidden.pixel(x, y)) continue;
            ++differing;
            const bool near = std::any_of(offCurve.begin(), offCurve.end(), [&](const Point& p) {
                return std::abs(p.x - x) <= 4 && std::abs(p.y - y) <= 4;
            });
            ASSERT_TRUE(near) << "pixel " << x << "," << y << " changed far from every off-curve point";
        }
    EXPECT_GT(differing, 0);

    // The metric lines at the origin and at the advance run down the whole
    // surface; the side bearing has none.
    m->RouteEditorCommand(MenuCommand::ZoomOut);
    const HorMetric& metric = fontWindow->LoadedFont()->Hmtx()->metrics[g.ToId().Value()];
    ASSERT_NE(metric.leftSideBearing, 0);
    const int bottom = e->SurfaceImage().height() - 1;
    auto column = [&](double x) {
        const Point p = e->View().FontToPixelRounded(PointF{x, 0});
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, e->SurfaceImage().width());
        return p.x;
    };
    const int origin = column(0), advance = column(metric.advanceWidth), bearing = column(metric.leftSideBearing);
    e->SetContourMode(true);
    const QImage contours = e->SurfaceImage().copy();
    e->SetContourMode(false);
    const QImage points = e->SurfaceImage();
    EXPECT_NE(points.pixelColor(origin, bottom), contours.pixelColor(origin, bottom));
    EXPECT_NE(points.pixelColor(advance, bottom), contours.pixelColor(advance, bottom));
    EXPECT_EQ(points.pixelColor(bearing, bottom), contours.pixelColor(bearing, bottom));
}

TEST_F(GlyphEditWindowTest, GuidesAreDraggedOutOfTheRulers) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "H"));
    ASSERT_NE(e, nullptr);
    const QImage withoutGuides = e->SurfaceImage().copy();
    QWidget* ruler = e->HorizontalRulerWidget();
    QWidget* surface = e->SurfaceWidget();
    // Press on the horizontal ruler, drag into the surface and let go there:
    // a horizontal guide at a whole font unit.
    const QPoint inside = Between(surface, ruler, QPoint(100, 120));
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(100, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(m->Guides().Count(GuideKind::Horizontal), 1);
    // At the whole font unit under row 120 of the surface, whatever zoom and
    // scroll the surface's size gave the editor; it is drawn on that row.
    const int guide = m->Guides().Guides(GuideKind::Horizontal)[0];
    EXPECT_NEAR(guide, e->View().PixelToFont(PointF{100, 120}).y, 0.5);
    EXPECT_EQ(e->View().FontToPixelRounded(PointF{0, double(guide)}).y, 120);
    EXPECT_EQ(m->Guides().Count(GuideKind::Vertical), 0);

    // Let go outside the surface: nothing is added.
    const QPoint outside = Between(surface, ruler, QPoint(100, surface->height() + 40));
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(100, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->Guides().Count(GuideKind::Horizontal), 1);

    // From the vertical ruler: a vertical guide; a second editor shows both,
    // a third clears them everywhere.
    QWidget* left = e->VerticalRulerWidget();
    const QPoint across = Between(surface, left, QPoint(150, 60));
    SendMouse(left, QEvent::MouseButtonPress, QPoint(5, 60), Qt::LeftButton, Qt::LeftButton);
    SendMouse(left, QEvent::MouseMove, across, Qt::NoButton, Qt::LeftButton);
    SendMouse(left, QEvent::MouseButtonRelease, across, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->Guides().Count(GuideKind::Vertical), 1);

    // Dragged out of the surface, the guide goes.
    const int x = e->View().FontToPixelRounded(PointF{double(m->Guides().Guides(GuideKind::Vertical)[0]), 0}).x;
    SendMouse(surface, QEvent::MouseButtonPress, QPoint(x, 50), Qt::LeftButton, Qt::LeftButton);
    SendMouse(surface, QEvent::MouseMove, QPoint(x - 30, 50), Qt::NoButton, Qt::LeftButton);
    SendMouse(surface, QEvent::MouseMove, QPoint(-20, 50), Qt::NoButton, Qt::LeftButton);
    SendMouse(surface, QEvent::MouseButtonRelease, QPoint(-20, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->Guides().Count(GuideKind::Vertical), 0);
    EXPECT_EQ(m->Guides().Count(GuideKind::Horizontal), 1);

    EXPECT_NE(e->SurfaceImage(), withoutGuides);

    // A new editor starts the guides afresh, and the open one shows that.
    ASSERT_NE(Open(GlyphNamed(*fontWindow, "E")), nullptr);
    EXPECT_EQ(m->Guides().Count(GuideKind::Horizontal), 0);
    EXPECT_EQ(Editors(*m).size(), 2u);
    EXPECT_EQ(e->SurfaceImage(), withoutGuides);
}

TEST_F(GlyphEditWindowTest, EditorsFollowTheirGlyphsThroughTheFontWindow) {
    // Simple glyphs that no composite uses, so that the font window may
    // delete them.
    const auto& list = *fontWindow->LoadedFont()->Glyf();
    std::vector<GlyphNumber> free;
    for (int n = 20; n <= list.GetCount() && free.size() < 3; ++n)
        if (const GlyphNumber g(n); list.GetGlyphKind(g) == GlyphKind::Simple && !list.IsUsedAsComponent(g))
            free.push_back(g);
    ASSERT_EQ(free.size(), 3u);
    const GlyphNumber a = free[0], b = free[1], c = free[2];
    // Where B and C are once a glyph before them has gone.
    const GlyphNumber bMoved(b.Value() - 1), cMoved(c.Value() - 1);
    const QString nameB = fontWindow->GlyphName(b);
    GlyphEditWindow* onB = Open(b);
    GlyphEditWindow* onC = Open(c);
    ASSERT_TRUE(onB && onC);

    // Deleting a glyph before them moves both down by one.
    fontWindow->Selection().Assign({a});
    fontWindow->DeleteCommand();
    Settle();
    ASSERT_EQ(Editors(*m).size(), 2u);
    EXPECT_EQ(onB->Glyph(), bMoved);
    EXPECT_EQ(onC->Glyph(), cMoved);
    EXPECT_EQ(fontWindow->GlyphName(onB->Glyph()), nameB);

    // Clearing B closes its editor without touching the font again.
    fontWindow->Selection().Assign({bMoved});
    fontWindow->ClearCommand();
    Settle();
    ASSERT_EQ(Editors(*m).size(), 1u);
    EXPECT_EQ(Editors(*m)[0], onC);
    EXPECT_EQ(list.GetGlyphKind(bMoved), GlyphKind::Empty);

    // Deleting C itself closes its editor.
    fontWindow->Selection().Assign({cMoved});
    fontWindow->DeleteCommand();
    Settle();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(fontWindow->EditorCount(), 0);

    // Undo in the font window brings the glyph back; no editor reopens.
    fontWindow->UndoCommand();
    Settle();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(list.GetGlyphKind(cMoved), GlyphKind::Simple);
}

TEST_F(GlyphEditWindowTest, AGlyphLeftWithoutContoursBecomesEmptyOnClose) {
    const GlyphNumber g = GlyphNamed(*fontWindow, "period");
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    OutlineEditor& editor = e->Editor();
    for (int c = 1; c <= editor.ContourCount(); ++c) editor.SelectContour(c);
    m->RouteEditorCommand(MenuCommand::ContourMode);
    ASSERT_TRUE(editor.DeleteContoursCommand().value());
    EXPECT_EQ(editor.ContourCount(), 0);
    EXPECT_EQ(fontWindow->LoadedFont()->Glyf()->GetGlyphKind(g), GlyphKind::Simple);
    e->parentWidget()->close();
    Settle();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(fontWindow->LoadedFont()->Glyf()->GetGlyphKind(g), GlyphKind::Empty);
    EXPECT_EQ(fontWindow->GetGlyphType(g), GlyphType::Empty);
}

// The bytes glyph name takes in the file's 'glyf' table (0 for an empty
// glyph), as fontTools reads 'loca'.
int GlyphBytesInFile(const QString& path, const char* name) {
    QString out;
    const int rc = RunProgram(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys\n"
                                              "from fontTools.ttLib import TTFont\n"
                                              "f = TTFont(sys.argv[1])\n"
                                              "i = f.getGlyphID(sys.argv[2])\n"
                                              "print(f['loca'][i + 1] - f['loca'][i])\n"),
                               path, QString::fromLatin1(name)},
                              &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out.trimmed().toInt();
}

// Making a glyph empty as its editor closes is a change of the font like
// any other: the caption shows it, closing the font asks about it, and the
// save writes the glyph empty, also when the font closes (Close All, Exit)
// with the editor still open.
TEST_F(GlyphEditWindowTest, AGlyphEmptiedOnCloseIsAChangeThatReachesTheFile) {
    const QString file = fontWindow->FileName();
    const auto empty = [&](GlyphEditWindow* e, bool byCut) {
        OutlineEditor& editor = e->Editor();
        for (int c = 1; c <= editor.ContourCount(); ++c) editor.SelectContour(c);
        if (byCut)
            e->CutCommand();
        else
            EXPECT_TRUE(editor.DeleteContoursCommand().value());
        EXPECT_EQ(editor.ContourCount(), 0);
    };
    const auto kind = [&](const char* name) {
        return fontWindow->LoadedFont()->Glyf()->GetGlyphKind(GlyphNamed(*fontWindow, name));
    };

    // "equal" emptied and saved: the file holds it without contours, but
    // not empty yet. Closing the editor makes it empty: a change.
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "equal"));
    ASSERT_NE(e, nullptr);
    empty(e, false);
    prompts.answers = {Answer::Yes};  // to the parts a save drops
    m->OnFileSave();
    EXPECT_EQ(fontWindow->parentWidget()->windowTitle(), file);
    EXPECT_GT(GlyphBytesInFile(file, "equal"), 0);
    e->parentWidget()->close();
    Settle();
    EXPECT_EQ(kind("equal"), GlyphKind::Empty);
    EXPECT_TRUE(fontWindow->FontChanged());
    EXPECT_EQ(fontWindow->parentWidget()->windowTitle(), file + QStringLiteral("*"));

    // "zero" emptied by Cut, its editor open: Close All asks; Cancel keeps
    // the editor and the glyph as they are, Yes saves the emptied glyph.
    e = Open(GlyphNamed(*fontWindow, "zero"));
    ASSERT_NE(e, nullptr);
    empty(e, true);
    prompts.questions.clear();
    prompts.answers = {Answer::Cancel};
    m->OnFileCloseAll();
    Settle();
    EXPECT_EQ(prompts.questions.size(), 1);
    ASSERT_EQ(Editors(*m).size(), 1u);
    EXPECT_EQ(kind("zero"), GlyphKind::Simple);
    prompts.answers = {Answer::Yes};
    m->OnFileCloseAll();
    Settle();
    EXPECT_TRUE(m->Children().empty());
    EXPECT_EQ(GlyphBytesInFile(file, "equal"), 0);
    EXPECT_EQ(GlyphBytesInFile(file, "zero"), 0);

    // "two" emptied and saved (the file keeps every part a save keeps now:
    // no question), then Exit with its editor open: asked, and saved empty.
    m->OpenFontFile(file);
    fontWindow = m->GetActiveFontWindow();
    ASSERT_NE(fontWindow, nullptr);
    e = Open(GlyphNamed(*fontWindow, "two"));
    ASSERT_NE(e, nullptr);
    empty(e, false);
    prompts.questions.clear();
    m->OnFileSave();
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    EXPECT_GT(GlyphBytesInFile(file, "two"), 0);
    prompts.answers = {Answer::Yes, Answer::Yes};  // and the contours cut stay on the clipboard
    EXPECT_TRUE(m->close());
    ASSERT_FALSE(prompts.questions.isEmpty());
    EXPECT_EQ(prompts.questions[0], QStringLiteral("Save changes to %1?").arg(file));
    EXPECT_EQ(GlyphBytesInFile(file, "two"), 0);
}

// Real mouse events on the drawing surface.
TEST_F(GlyphEditWindowTest, TheMouseSelectsAndDragsWithOneStepPerDrag) {
    const GlyphNumber g = GlyphNamed(*fontWindow, "I");
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    QWidget* surface = e->SurfaceWidget();
    OutlineEditor& editor = e->Editor();
    const GlyphArrays before = editor.Arrays();
    const QPoint centre(surface->width() / 2, surface->height() / 2);
    ASSERT_EQ(e->SurfaceImage().pixelColor(centre), QColor(Qt::black));

    // A click that moves less than 5 pixels selects the contour under it
    // and changes neither the outline nor the history.
    Drag(surface, centre, centre + QPoint(3, 2));
    EXPECT_EQ(editor.SelectedContours(), (std::vector<uint16_t>{1}));
    EXPECT_FALSE(editor.History().CanUndo());
    EXPECT_EQ(editor.Arrays().points.size(), before.points.size());
    for (size_t i = 0; i < before.points.size(); ++i) EXPECT_EQ(editor.Arrays().points[i].x, before.points[i].x) << i;

    // A drag moves the contour right by one step named "Move contours".
    Drag(surface, centre, centre + QPoint(40, 0));
    ASSERT_TRUE(editor.History().CanUndo());
    m->UpdateMenuItems();
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Move contours"));
    for (size_t i = 0; i < before.points.size(); ++i) {
        EXPECT_GT(editor.Arrays().points[i].x, before.points[i].x) << i;
        EXPECT_EQ(editor.Arrays().points[i].y, before.points[i].y) << i;
    }
    ASSERT_TRUE(editor.Undo().value());
    EXPECT_FALSE(editor.History().CanUndo());
    for (size_t i = 0; i < before.points.size(); ++i)
        EXPECT_NEAR(editor.Arrays().points[i].x, before.points[i].x, 1e-9) << i;
}

TEST_F(GlyphEditWindowTest, APointDragAtZoom100MovesByTenUnitsAPixel) {
    const GlyphNumber g = GlyphNamed(*fontWindow, "I");
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    e->SetContourMode(false);
    e->SetZoom(100);
    OutlineEditor& editor = e->Editor();
    // The first point of the glyph, wherever the view shows it.
    const GlyphPoint p = editor.Arrays().points[0];
    const Point at = e->View().FontToPixelRounded(PointF{p.x, p.y});
    ASSERT_TRUE(at.x > 5 && at.y > 5 && at.x < e->SurfaceImage().width() - 20 && at.y < e->SurfaceImage().height() - 20)
        << at.x << "," << at.y;
    Drag(e->SurfaceWidget(), QPoint(at.x, at.y), QPoint(at.x + 10, at.y + 5));
    EXPECT_EQ(editor.Arrays().points[0].x, p.x + 100);
    EXPECT_EQ(editor.Arrays().points[0].y, p.y - 50);
    EXPECT_EQ(editor.History().GetUndoName(), "Move points");
    ASSERT_TRUE(editor.Undo().value());
    EXPECT_FALSE(editor.History().CanUndo());
}

TEST_F(GlyphEditWindowTest, ShiftClickAddsAndRemovesAContour) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    QWidget* surface = e->SurfaceWidget();
    OutlineEditor& editor = e->Editor();
    ASSERT_EQ(editor.ContourCount(), 2);
    // The ring (black) belongs to the outer contour; the counter's middle to
    // the inner one, which wins there.
    const QPoint middle(surface->width() / 2, surface->height() / 2);
    ASSERT_EQ(e->SurfaceImage().pixelColor(middle), QColor(Qt::white));
    int ring = middle.x();
    while (ring > 0 && e->SurfaceImage().pixelColor(ring, middle.y()) != QColor(Qt::black)) --ring;
    ASSERT_GT(ring, 0);
    const QPoint onRing(ring - 2, middle.y());
    Drag(surface, onRing, onRing);
    ASSERT_EQ(editor.SelectedContours().size(), 1u);
    const uint16_t outer = editor.SelectedContours()[0];
    Drag(surface, middle, middle, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelectedContours().size(), 2u);
    Drag(surface, middle, middle, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelectedContours(), (std::vector<uint16_t>{outer}));
    EXPECT_FALSE(editor.History().CanUndo());
}

// The handles around a selected contour, dragged with real mouse events:
// each drag is one step whose undo gives the outline back.
TEST_F(GlyphEditWindowTest, HandlesStretchRotateAndSkewInOneStepEach) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "I"));
    ASSERT_NE(e, nullptr);
    QWidget* surface = e->SurfaceWidget();
    OutlineEditor& editor = e->Editor();
    const GlyphArrays original = editor.Arrays();
    const QPoint centre(surface->width() / 2, surface->height() / 2);
    Drag(surface, centre, centre);  // selects the contour: stretch handles
    ASSERT_EQ(editor.SelectedContours(), (std::vector<uint16_t>{1}));
    auto undoneExactly = [&](const char* what) {
        ASSERT_TRUE(editor.Undo().value()) << what;
        ASSERT_EQ(editor.Arrays().points.size(), original.points.size()) << what;
        for (size_t i = 0; i < original.points.size(); ++i) {
            EXPECT_NEAR(editor.Arrays().points[i].x, original.points[i].x, 1e-9) << what << " " << i;
            EXPECT_NEAR(editor.Arrays().points[i].y, original.points[i].y, 1e-9) << what << " " << i;
        }
        EXPECT_FALSE(editor.History().CanUndo()) << what;
    };
    auto frame = [&] { return e->Frame().frame; };

    // The bottom-right stretch handle, 30 pixels further out. Every release
    // clears the drag's text at once, before the mouse moves again.
    const QPoint bottomRight(frame().right + 5, frame().bottom + 5);
    Drag(surface, bottomRight, bottomRight + QPoint(30, 30));
    EXPECT_EQ(editor.History().GetUndoName(), "Stretch contours");
    EXPECT_EQ(e->StatusText(), QString());
    undoneExactly("stretch");

    // A click on the selected contour switches to the rotate and skew marks;
    // a corner turned a quarter round the frame's centre reads 90 degrees.
    Drag(surface, centre, centre);
    const Point c = e->Frame().centre;
    const QPoint corner(frame().right + 5, frame().top - 5);
    const QPoint v = corner - QPoint(c.x, c.y);
    const QPoint turned = QPoint(c.x, c.y) + QPoint(-v.y(), v.x());
    SendMouse(surface, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i) {
        const double a = std::numbers::pi / 2 * i / 8;
        const QPoint at(c.x + int(std::lround(v.x() * std::cos(a) - v.y() * std::sin(a))),
                        c.y + int(std::lround(v.x() * std::sin(a) + v.y() * std::cos(a))));
        SendMouse(surface, QEvent::MouseMove, i == 8 ? turned : at, Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_TRUE(e->StatusText().contains(QStringLiteral("90.0"))) << e->StatusText().toStdString();
    // The status panel shows its text whole, also a longer angle.
    auto* panel = e->findChild<QLabel*>(QStringLiteral("StatusPanel"));
    ASSERT_NE(panel, nullptr);
    for (const QString& text : {e->StatusText(), QStringLiteral("rotating: -127.6 degrees")})
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    SendMouse(surface, QEvent::MouseButtonRelease, turned, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor.History().GetUndoName(), "Rotate contours");
    EXPECT_EQ(e->StatusText(), QString());
    undoneExactly("rotate");

    // The top side's mark skews, and says so while it is dragged.
    const QPoint top(e->Frame().centre.x, frame().top - 5);
    SendMouse(surface, QEvent::MouseButtonPress, top, Qt::LeftButton, Qt::LeftButton);
    for (int dx : {10, 25}) SendMouse(surface, QEvent::MouseMove, top + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(e->StatusText(), QStringLiteral("skewing: 25.0"));
    SendMouse(surface, QEvent::MouseButtonRelease, top + QPoint(25, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor.History().GetUndoName(), "Skew contours");
    EXPECT_EQ(e->StatusText(), QString());
    undoneExactly("skew");
}

TEST_F(GlyphEditWindowTest, TheZoomToolZoomsInAtAClick) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "I"));
    ASSERT_NE(e, nullptr);
    e->SetZoom(100);
    QAction* zoomIn = m->Action(MenuCommand::ZoomIn);
    zoomIn->setChecked(true);
    m->RouteEditorCommand(MenuCommand::ZoomIn);
    EXPECT_EQ(e->MouseState(), EditorMouse::kZoomArmed);
    const QPoint at(e->SurfaceWidget()->width() / 2, e->SurfaceWidget()->height() / 2);
    Drag(e->SurfaceWidget(), at, at);
    EXPECT_DOUBLE_EQ(e->Zoom(), 200);
    EXPECT_EQ(e->MouseState(), EditorMouse::kIdle);
    EXPECT_FALSE(zoomIn->isChecked());
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("20.00"));
    EXPECT_FALSE(e->Editor().History().CanUndo());
}

TEST_F(GlyphEditWindowTest, UndoCaptionsComeFromTheActiveEditor) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "L"));
    ASSERT_NE(e, nullptr);
    e->Editor().SelectContour(1);
    ASSERT_TRUE(e->Editor().MoveSelectedContours(10, 0).value());
    m->UpdateMenuItems();
    EXPECT_TRUE(m->Action(MenuCommand::Undo)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::Undo)->text().startsWith(QStringLiteral("&Undo ")));
    m->OnUndo();
    EXPECT_FALSE(e->Editor().History().CanUndo());
    EXPECT_TRUE(m->Action(MenuCommand::Redo)->isEnabled());
    // The font window's own history is another one.
    m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(fontWindow->parentWidget()));
    QApplication::processEvents();
    EXPECT_FALSE(m->Action(MenuCommand::Redo)->isEnabled());
}

namespace {

QByteArray BlockBytes(const std::vector<uint8_t>& block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

QByteArray ClipboardContours() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->data(QString::fromLatin1(GlyphContoursMimeType)) : QByteArray();
}

// The contour count of glyph name in a saved font, read by fontTools.
int ContoursByFontTools(const QString& path, const QString& name) {
    QString out;
    const int rc = RunProgram(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys\n"
                                              "from fontTools.ttLib import TTFont\n"
                                              "f = TTFont(sys.argv[1])\n"
                                              "g = f['glyf'][sys.argv[2]]\n"
                                              "g.expand(f['glyf'])\n"
                                              "print(g.numberOfContours)\n"),
                               path, name},
                              &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out.trimmed().toInt();
}

class GlyphEditCommandsTest : public GlyphEditWindowTest {
protected:
    void Activate(QWidget* child) {
        m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        QApplication::processEvents();
    }
};

}  // namespace

// Contours copied from a 2048-unit font land scaled in a 1000-unit font;
// undo takes them out, redo puts them back; both saved fonts are sound.
TEST_F(GlyphEditCommandsTest, CopyAndPasteBetweenFontsOfOtherUnitsPerEm) {
    FontWindow* first = fontWindow;
    const GlyphNumber o = GlyphNamed(*first, "O");
    GlyphEditWindow* from = Open(o);
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(from->Editor().ContourCount(), 2);
    from->Editor().SetContourSelection({1, 2});
    m->UpdateMenuItems();
    EXPECT_TRUE(m->Action(MenuCommand::Copy)->isEnabled());
    m->OnCopy();
    const std::vector<uint8_t> block = *from->Editor().WriteContoursBlock();
    EXPECT_EQ(ClipboardContours(), BlockBytes(block));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
    EXPECT_FALSE(from->Editor().History().CanUndo());
    const GlyphArrays source = from->Editor().Arrays();

    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuMathTeXGyre.ttf")));
    FontWindow* second = m->GetActiveFontWindow();
    ASSERT_NE(second, first);
    ASSERT_EQ(second->LoadedFont()->Head()->unitsPerEm, 1000);
    fontWindow = second;
    const GlyphNumber h = GlyphNamed(*second, "H");
    GlyphEditWindow* to = Open(h);
    ASSERT_NE(to, nullptr);
    const int contours = to->Editor().ContourCount();
    const int points = to->Editor().PointCount();
    m->UpdateMenuItems();
    EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());
    m->OnPaste();
    ASSERT_EQ(to->Editor().ContourCount(), contours + 2);
    EXPECT_EQ(to->Editor().SelectedContours(), (std::vector<uint16_t>{uint16_t(contours + 1), uint16_t(contours + 2)}));
    for (size_t i = 0; i < source.points.size(); ++i) {
        const GlyphPoint& p = to->Editor().Arrays().points[size_t(points) + i];
        EXPECT_EQ(p.x, source.points[i].x * (1000.0 / 2048.0)) << i;
        EXPECT_EQ(p.y, source.points[i].y * (1000.0 / 2048.0)) << i;
    }
    EXPECT_EQ(to->Editor().Arrays().endPts.back(), points + int(source.points.size()) - 1);
    EXPECT_EQ(to->Editor().History().GetUndoName(), "Paste contours");
    m->UpdateMenuItems();
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Paste contours"));
    m->OnUndo();
    EXPECT_EQ(to->Editor().ContourCount(), contours);
    m->OnRedo();
    EXPECT_EQ(to->Editor().ContourCount(), contours + 2);

    // The first font gets a new contour from the contour menu.
    Activate(from);
    from->PreparePopupMenu(PopupMenuKind::Contours);
    QAction* newContour = from->PopupMenu(PopupMenuKind::Contours)->findChild<QAction*>(QStringLiteral("NewContour1"));
    ASSERT_NE(newContour, nullptr);
    ASSERT_TRUE(newContour->isEnabled());
    newContour->trigger();
    EXPECT_EQ(from->Editor().ContourCount(), 3);
    EXPECT_EQ(from->Editor().History().GetUndoName(), "New contour");

    const QString firstName = first->GlyphName(o);
    const QString secondName = second->GlyphName(h);
    for (FontWindow* w : {first, second}) {
        Activate(w);
        prompts.answers = {Answer::Yes};  // to the parts a save drops
        m->OnFileSave();
    }
    for (const QString& path : {first->FileName(), second->FileName()}) {
        QString out;
        EXPECT_EQ(
            RunProgram(QStringLiteral("/usr/bin/ots-sanitize"), {path, dir.filePath(QStringLiteral("ots.ttf"))}, &out),
            0)
            << path.toStdString() << ": " << out.toStdString();
    }
    EXPECT_EQ(ContoursByFontTools(first->FileName(), firstName), 3);
    EXPECT_EQ(ContoursByFontTools(second->FileName(), secondName), contours + 2);
}

// Cut reaches the clipboard before anything is deleted; a clipboard that
// does not take the block leaves the glyph and the history alone.
TEST_F(GlyphEditCommandsTest, CutPublishesFirstAndFailsCleanly) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    e->Editor().SetContourSelection({2});
    const std::vector<uint8_t> block = *e->Editor().WriteContoursBlock();

    const qsizetype told = prompts.informations.size();
    e->publishContours = [](const std::vector<uint8_t>&) { return false; };
    m->OnCut();
    EXPECT_EQ(e->Editor().ContourCount(), 2);
    EXPECT_FALSE(e->Editor().History().CanUndo());
    EXPECT_EQ(prompts.informations.size(), told + 1);
    EXPECT_TRUE(ClipboardContours().isEmpty());

    int contoursWhenPublished = 0;
    e->publishContours = [&](const std::vector<uint8_t>& b) {
        contoursWhenPublished = e->Editor().ContourCount();
        return GlyphEditWindow::PutContoursOnClipboard(b);
    };
    m->OnCut();
    EXPECT_EQ(contoursWhenPublished, 2);
    EXPECT_EQ(e->Editor().ContourCount(), 1);
    EXPECT_EQ(ClipboardContours(), BlockBytes(block));
    EXPECT_EQ(e->Editor().History().GetUndoName(), "Cut contours");
    m->UpdateMenuItems();
    EXPECT_FALSE(m->Action(MenuCommand::Cut)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());
    m->OnUndo();
    EXPECT_EQ(e->Editor().ContourCount(), 2);
}

// Paste follows the clipboard: enabled while it holds contours, and a
// block the editor cannot read changes nothing and leaves no step.
TEST_F(GlyphEditCommandsTest, PasteFollowsTheClipboard) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "L"));
    ASSERT_NE(e, nullptr);
    m->UpdateMenuItems();
    EXPECT_FALSE(m->Action(MenuCommand::Paste)->isEnabled());
    struct Row {
        const char* name;
        QByteArray data;
        bool pasted;
    };
    e->Editor().SetContourSelection({1});
    const QByteArray good = BlockBytes(*e->Editor().WriteContoursBlock());
    QByteArray wrongTag = good;
    wrongTag[0] = 99;
    const qsizetype told = prompts.informations.size();
    const std::vector<Row> rows = {
        {"another block type", wrongTag, false}, {"cut short", good.left(20), false}, {"a whole block", good, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(GlyphContoursMimeType), row.data);
        QGuiApplication::clipboard()->setMimeData(mime);
        QApplication::processEvents();
        // The clipboard's change alone enables Paste.
        EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());
        const int step = e->Editor().History().CurrentStep();
        m->OnPaste();
        EXPECT_EQ(e->Editor().ContourCount(), row.pasted ? 2 : 1);
        EXPECT_EQ(e->Editor().History().CurrentStep(), row.pasted ? step + 1 : step);
    }
    EXPECT_EQ(prompts.informations.size(), told + 2);
    QGuiApplication::clipboard()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(m->Action(MenuCommand::Paste)->isEnabled());
}

// A contour block dropped on the surface is appended as "Drag Sample";
// other data are not accepted.
TEST_F(GlyphEditCommandsTest, DropRecordsDragSample) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "L"));
    ASSERT_NE(e, nullptr);
    e->Editor().SetContourSelection({1});
    const std::vector<uint8_t> block = *e->Editor().WriteContoursBlock();
    QWidget* surface = e->SurfaceWidget();
    const QPointF at(20, 20);

    QMimeData text;
    text.setText(QStringLiteral("O"));
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData mime;
    mime.setData(QString::fromLatin1(GlyphContoursMimeType), BlockBytes(block));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(e->Editor().ContourCount(), 2);
    EXPECT_EQ(e->Editor().SelectedContours(), (std::vector<uint16_t>{2}));
    EXPECT_EQ(e->Editor().History().GetUndoName(), "Drag Sample");
    m->UpdateMenuItems();
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Drag Sample"));
    m->OnUndo();
    EXPECT_EQ(e->Editor().ContourCount(), 1);
}

// The editor's keys, also while a child of the window has the focus; a key
// with Shift, Ctrl or Alt gives no command, nor does a key with nothing
// selected for it (quietly, as its menu item is disabled).
TEST_F(GlyphEditCommandsTest, KeysWithoutModifiers) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    QWidget* surface = e->SurfaceWidget();
    surface->setFocusPolicy(Qt::StrongFocus);
    m->activateWindow();
    surface->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), surface);
    struct Row {
        const char* name;
        bool contourMode;
        std::vector<uint16_t> selected;  // contours or points
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* step;  // empty: no step
    };
    const std::vector<Row> rows = {
        {"Delete deletes contours", true, {1}, Qt::Key_Delete, Qt::NoModifier, "Delete contours"},
        {"Ctrl+Delete", true, {1}, Qt::Key_Delete, Qt::ControlModifier, ""},
        {"Shift+Delete", true, {1}, Qt::Key_Delete, Qt::ShiftModifier, ""},
        {"Alt+Delete", true, {1}, Qt::Key_Delete, Qt::AltModifier, ""},
        {"C changes the direction", true, {1}, Qt::Key_C, Qt::NoModifier, "Change direction"},
        {"Insert in contour mode", true, {1}, Qt::Key_Insert, Qt::NoModifier, ""},
        {"Insert adds points", false, {1}, Qt::Key_Insert, Qt::NoModifier, "Add points"},
        {"Delete deletes points", false, {1}, Qt::Key_Delete, Qt::NoModifier, "Delete points"},
        {"Delete without points", false, {}, Qt::Key_Delete, Qt::NoModifier, ""},
        {"Delete without contours", true, {}, Qt::Key_Delete, Qt::NoModifier, ""},
        {"C without contours", true, {}, Qt::Key_C, Qt::NoModifier, ""},
        {"Insert without points", false, {}, Qt::Key_Insert, Qt::NoModifier, ""},
        {"N without points", false, {}, Qt::Key_N, Qt::NoModifier, ""},
        {"F without points", false, {}, Qt::Key_F, Qt::NoModifier, ""},
        {"N puts on the curve", false, {1}, Qt::Key_N, Qt::NoModifier, "On curve"},
        {"F puts off the curve", false, {1}, Qt::Key_F, Qt::NoModifier, "Off curve"},
        {"Ctrl+F", false, {1}, Qt::Key_F, Qt::ControlModifier, ""},
        {"C in point mode", false, {1}, Qt::Key_C, Qt::NoModifier, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        e->SetContourMode(row.contourMode);
        if (row.contourMode) {
            e->Editor().SetContourSelection(row.selected);
        } else {
            e->Editor().SetPointSelection(row.selected);
        }
        const int step = e->Editor().History().CurrentStep();
        prompts.informations.clear();
        QTest::keyClick(surface, row.key, row.modifiers);
        EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
        if (*row.step) {
            EXPECT_EQ(e->Editor().History().CurrentStep(), step + 1);
            EXPECT_EQ(e->Editor().History().GetUndoName(), row.step);
            ASSERT_TRUE(e->Editor().Undo().value());
        }
        EXPECT_EQ(e->Editor().History().CurrentStep(), step);
        EXPECT_EQ(e->Editor().ContourCount(), 2);
    }
}

// The point menu and the contour menu, enabled from the editor's state.
TEST_F(GlyphEditCommandsTest, PopupMenus) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    auto captions = [e](PopupMenuKind kind) {
        QStringList list;
        for (QAction* a : e->PopupMenu(kind)->actions()) list << a->text();
        return list;
    };
    EXPECT_EQ(captions(PopupMenuKind::Points),
              (QStringList{QStringLiteral("&Add Points"), QStringLiteral("&Delete Points"), QStringLiteral("&On Curve"),
                           QStringLiteral("O&ff Curve"), QStringLiteral("&Join"), QStringLiteral("&Split")}));
    EXPECT_EQ(captions(PopupMenuKind::Contours),
              (QStringList{QStringLiteral("&New Contour"), QStringLiteral("&Direction")}));
    auto enabled = [e](PopupMenuKind kind) {
        e->PreparePopupMenu(kind);
        std::vector<bool> list;
        for (QAction* a : e->PopupMenu(kind)->actions()) list.push_back(a->isEnabled());
        return list;
    };
    struct Row {
        const char* name;
        bool contourMode;
        std::vector<uint16_t> contours, points;
        std::vector<bool> pointsMenu, contoursMenu;
    };
    const std::vector<Row> rows = {
        {"points selected", false, {}, {2}, {true, true, true, true, false, false}, {true, false}},
        {"no point selected", false, {1}, {}, {false, false, false, false, false, false}, {true, false}},
        {"contour selected", true, {1}, {2}, {false, false, false, false, false, false}, {true, true}},
        {"no contour selected", true, {}, {}, {false, false, false, false, false, false}, {true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        e->SetContourMode(row.contourMode);
        e->Editor().SetContourSelection(row.contours);
        e->Editor().SetPointSelection(row.points);
        EXPECT_EQ(enabled(PopupMenuKind::Points), row.pointsMenu);
        EXPECT_EQ(enabled(PopupMenuKind::Contours), row.contoursMenu);
    }
    const QAction* join = e->PopupMenu(PopupMenuKind::Points)->findChild<QAction*>(QStringLiteral("Join1"));
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->statusTip(), QStringLiteral("Not avaible yet!"));

    // An item runs its command as one step.
    e->SetContourMode(false);
    e->Editor().SetPointSelection({1});
    e->PreparePopupMenu(PopupMenuKind::Points);
    e->PopupMenu(PopupMenuKind::Points)->findChild<QAction*>(QStringLiteral("OffCurve1"))->trigger();
    EXPECT_EQ(e->Editor().History().GetUndoName(), "Off curve");
}

// The main window's contour and point items act on the active editor and
// are enabled from its state.
TEST_F(GlyphEditCommandsTest, MainMenuItemsActOnTheEditor) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    struct Row {
        MenuCommand item;
        bool contourMode;
        std::vector<uint16_t> selected;
        const char* step;  // empty: the item is disabled
    };
    const std::vector<Row> rows = {
        {MenuCommand::NewContour, true, {}, "New contour"},
        {MenuCommand::ChangeDirection, true, {1}, "Change direction"},
        {MenuCommand::ChangeDirection, true, {}, ""},
        {MenuCommand::DeleteContours, true, {2}, "Delete contours"},
        {MenuCommand::AddPoints, false, {3}, "Add points"},
        {MenuCommand::DeletePoints, false, {3}, "Delete points"},
        {MenuCommand::PointsOnCurve, false, {3}, "On curve"},
        {MenuCommand::PointsOffCurve, false, {3}, "Off curve"},
        {MenuCommand::PointsOffCurve, false, {}, ""},
        {MenuCommand::AddPoints, true, {3}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(CommandInfo(row.item).objectName) + (*row.step ? " " : " disabled"));
        e->SetContourMode(row.contourMode);
        if (row.contourMode) {
            e->Editor().SetContourSelection(row.selected);
        } else {
            e->Editor().SetPointSelection(row.selected);
        }
        m->UpdateMenuItems();
        QAction* a = m->Action(row.item);
        EXPECT_EQ(a->isEnabled(), *row.step != 0);
        if (!*row.step) continue;
        a->trigger();
        EXPECT_EQ(e->Editor().History().GetUndoName(), row.step);
        EXPECT_TRUE(m->Action(MenuCommand::Undo)->isEnabled());
        ASSERT_TRUE(e->Editor().Undo().value());
    }
}

// The editor's steps are changes of the font: the font window's caption
// shows them, undoing them takes the mark away, and they stay changes once
// the editor is gone; a save makes the font and the editor clean.
TEST_F(GlyphEditWindowTest, EditorStepsAreChangesOfTheFont) {
    const QString clean = fontWindow->FileName();
    const QString marked = clean + QStringLiteral("*");
    QWidget* frame = fontWindow->parentWidget();
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "period"));
    ASSERT_NE(e, nullptr);
    OutlineEditor& editor = e->Editor();
    editor.SelectContour(1);
    ASSERT_TRUE(editor.DeleteContoursCommand().value());
    m->UpdateMenuItems();
    EXPECT_EQ(frame->windowTitle(), marked);
    m->OnUndo();
    EXPECT_EQ(frame->windowTitle(), clean);
    m->OnRedo();
    EXPECT_EQ(frame->windowTitle(), marked);
    prompts.answers = {Answer::Yes};  // to the parts a save drops
    m->OnFileSave();
    EXPECT_EQ(frame->windowTitle(), clean);
    EXPECT_TRUE(editor.History().AtCleanState());

    m->OnUndo();
    EXPECT_EQ(frame->windowTitle(), marked);
    e->parentWidget()->close();
    Settle();
    m->UpdateMenuItems();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(frame->windowTitle(), marked);
    prompts.questions.clear();
    prompts.answers = {Answer::Cancel};
    frame->close();
    EXPECT_EQ(prompts.questions.size(), 1);
}

TEST_F(GlyphEditWindowTest, ViewsFollowSaveAsTilingInsertsAndClosing) {
    const GlyphNumber b = GlyphNamed(*fontWindow, "B");
    GlyphEditWindow* e = Open(b);
    ASSERT_NE(e, nullptr);

    // Save As: the editor's caption names the new file.
    const QString renamed = dir.filePath(QStringLiteral("renamed.ttf"));
    prompts.saveNames = {renamed};
    prompts.answers = {Answer::Yes};  // to the parts a save drops
    m->OnFileSaveAs();
    EXPECT_EQ(fontWindow->FileName(), renamed);
    const QString bCaption = QStringLiteral(" Glyph %1 B").arg(b.ToId().Value());
    EXPECT_EQ(e->windowTitle(), renamed + bCaption);
    EXPECT_EQ(e->parentWidget()->windowTitle(), renamed + bCaption);

    // Tile: the rulers are drawn over the editor's new size.
    m->MdiArea()->tileSubWindows();
    Settle();
    EXPECT_EQ(e->HorizontalRulerImage().size(), e->HorizontalRulerWidget()->size());
    EXPECT_EQ(e->VerticalRulerImage().size(), e->VerticalRulerWidget()->size());
    EXPECT_EQ(e->SurfaceImage().size(), e->SurfaceWidget()->size());

    // An insert at the top moves B; an edit of B then shows in B's cell.
    fontWindow->InsertCommand(Font::InsertAt::Top, 1);
    Settle();
    const GlyphNumber bMoved(b.Value() + 1);
    ASSERT_EQ(e->Glyph(), bMoved);
    EXPECT_EQ(e->parentWidget()->windowTitle(), renamed + QStringLiteral(" Glyph %1 B").arg(bMoved.ToId().Value()));
    const int columns = GridColumns(fontWindow->GridPicture()->width());
    fontWindow->GlyphScrollBar()->setValue(bMoved.ToId().Value() / columns);
    Settle();
    const CellPlace place = GridCellPlace(bMoved.Value(), columns, fontWindow->GlyphScrollBar()->value());
    const QRect cell(place.x, place.y, 64, 77);
    ASSERT_TRUE(fontWindow->GridPicture()->Picture().rect().contains(cell));
    const QImage shownBefore = fontWindow->GridPicture()->Picture().copy(cell);
    e->Editor().SelectContour(1);
    ASSERT_TRUE(e->Editor().DeleteContoursCommand().value());
    const QImage shown = fontWindow->GridPicture()->Picture().copy(cell);
    EXPECT_NE(shown, shownBefore);
    QImage fresh = fontWindow->DrawCell(bMoved, 28);
    if (fontWindow->Selection().Contains(bMoved)) fresh.invertPixels();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), fresh.convertToFormat(QImage::Format_RGB32));

    // Closing the active editor activates its own font window, not the
    // first one.
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* second = m->GetActiveFontWindow();
    ASSERT_NE(second, fontWindow);
    second->OpenGlyphEditor(GlyphNamed(*second, "A"));
    Settle();
    auto* onSecond = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(onSecond, nullptr);
    ASSERT_EQ(onSecond->OpenedFrom(), second);
    onSecond->parentWidget()->close();
    Settle();
    EXPECT_EQ(m->ActiveChild(), second);
    prompts.answers = {Answer::No, Answer::No, Answer::No};
}

}  // namespace zel
