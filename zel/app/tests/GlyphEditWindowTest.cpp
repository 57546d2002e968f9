// The glyph editor window on a real font: opened by a double-click, what its
// surface shows, guide lines dragged out of the rulers, and the editor
// following its glyph when the font window renumbers, clears or deletes it.
#include "GuiTestSupport.h"

#include "GlyphEditWindow.h"
#include "GlyphGrid.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using Answer = UserPrompts::Answer;

namespace {

// The glyph number of the glyph named name in the font window's font.
uint16_t GlyphNamed(const FontWindow& w, const char* name) {
    for (int g = 1; g <= w.FontObject->GetGlyphCount(); ++g)
        if (w.GlyphName(static_cast<uint16_t>(g)) == QLatin1String(name)) return static_cast<uint16_t>(g);
    return 0;
}

std::vector<GlyphEditWindow*> Editors(const MainWindow& m) {
    std::vector<GlyphEditWindow*> editors;
    for (ChildWindow* c : m.Children())
        if (auto* e = dynamic_cast<GlyphEditWindow*>(c)) editors.push_back(e);
    return editors;
}

// A mouse event on widget at pos (its own pixels) with the left button held
// as buttons says.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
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
        GlyphEditWindow::Install();
        m = MakeMain();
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
    GlyphEditWindow* Open(uint16_t g) {
        fontWindow->ScrollBar1->setValue(0);
        const int columns = GridColumns(fontWindow->ImagePresentation->width());
        fontWindow->ScrollBar1->setValue((g - 1) / columns);
        QApplication::processEvents();
        const CellPlace p = GridCellPlace(g, columns, fontWindow->ScrollBar1->value());
        fontWindow->ImagePresentationDblClick(p.x + 30, p.y + 40);
        QApplication::processEvents();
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
    const uint16_t g = GlyphNamed(*fontWindow, "I");
    ASSERT_GT(g, 0);
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Glyph(), g);
    EXPECT_EQ(e->Tag, fontWindow->Tag + 1);
    EXPECT_EQ(e->windowTitle(), fontWindow->FontFileName + QStringLiteral(" I"));
    EXPECT_EQ(fontWindow->EditorCount, 1);

    // Centred again at the window's size: the bar of the I fills the middle
    // of the view; its box is 95 % of the view's height.
    m->RouteEditorCommand("TBCenter");
    const QImage& image = e->SurfaceImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::black));
    GlyphHeader header;
    fontWindow->FontObject->glyf->GetGlyphHeader(g, header);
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

TEST_F(GlyphEditWindowTest, ZoomCommandsAndTheZoomEdit) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "O"));
    ASSERT_NE(e, nullptr);
    e->SetZoom(100);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("10.00"));
    m->RouteEditorCommand("TBZoomOut");
    EXPECT_DOUBLE_EQ(e->Zoom(), 50);
    m->ZoomEdit()->setText(QStringLiteral("12.5"));
    m->ZoomEditCheck(true);
    EXPECT_DOUBLE_EQ(e->Zoom(), 125);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("12.50"));
    m->ZoomEdit()->setText(QStringLiteral("zero"));
    m->ZoomEditCheck(true);
    EXPECT_DOUBLE_EQ(e->Zoom(), 125);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("12.50"));
    m->RouteEditorCommand("TBEditZoomFactor", 0);
    EXPECT_DOUBLE_EQ(e->Zoom(), 1);
    m->RouteEditorCommand("TBEditZoomFactor", 1e9);
    EXPECT_DOUBLE_EQ(e->Zoom(), 128000);

    // Modes from the tool bar.
    m->Action("TBPoint")->trigger();
    EXPECT_FALSE(e->ContourMode());
    m->Action("TBContour")->trigger();
    EXPECT_TRUE(e->ContourMode());
    m->Action("TBShowOnPoints")->trigger();
    EXPECT_FALSE(e->ShowAllPoints());
}

TEST_F(GlyphEditWindowTest, PointModeShowsMetricLinesAndHidesOffCurvePointsOnRequest) {
    const uint16_t g = GlyphNamed(*fontWindow, "O");
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    e->SetContourMode(false);
    const GlyphArrays& arrays = fontWindow->FontObject->glyf->GetGlyphArrays(g);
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
                return std::abs(p.X - x) <= 4 && std::abs(p.Y - y) <= 4;
            });
            ASSERT_TRUE(near) << "pixel " << x << "," << y << " changed far from every off-curve point";
        }
    EXPECT_GT(differing, 0);

    // The metric lines at the left side bearing and at the advance run down
    // the whole surface.
    const HorMetric& metric = fontWindow->FontObject->hmtx->metrics[g - 1];
    const Point left = e->View().FontToPixelRounded(PointF{double(metric.leftSideBearing), 0});
    const int bottom = e->SurfaceImage().height() - 1;
    ASSERT_GT(left.X, 0);
    ASSERT_LT(left.X, e->SurfaceImage().width());
    e->SetContourMode(true);
    const QColor before = e->SurfaceImage().pixelColor(left.X, bottom);
    e->SetContourMode(false);
    EXPECT_NE(e->SurfaceImage().pixelColor(left.X, bottom), before);
}

TEST_F(GlyphEditWindowTest, GuidesAreDraggedOutOfTheRulers) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "H"));
    ASSERT_NE(e, nullptr);
    QWidget* ruler = e->HorizontalRulerWidget();
    QWidget* surface = e->SurfaceWidget();
    // Press on the horizontal ruler, drag into the surface and let go there:
    // a horizontal guide at a whole font unit.
    const QPoint inside = Between(surface, ruler, QPoint(100, 120));
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(100, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ProgramGuides().Count(GuideKind::Horizontal), 1);
    EXPECT_EQ(ProgramGuides().Guides(GuideKind::Horizontal)[0], e->View().PixelToFontRounded(Point{100, 120}).Y);
    EXPECT_EQ(ProgramGuides().Count(GuideKind::Vertical), 0);

    // Let go outside the surface: nothing is added.
    const QPoint outside = Between(surface, ruler, QPoint(100, surface->height() + 40));
    SendMouse(ruler, QEvent::MouseButtonPress, QPoint(100, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    SendMouse(ruler, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ProgramGuides().Count(GuideKind::Horizontal), 1);

    // From the vertical ruler: a vertical guide; a second editor shows both,
    // a third clears them everywhere.
    QWidget* left = e->VerticalRulerWidget();
    const QPoint across = Between(surface, left, QPoint(150, 60));
    SendMouse(left, QEvent::MouseButtonPress, QPoint(5, 60), Qt::LeftButton, Qt::LeftButton);
    SendMouse(left, QEvent::MouseMove, across, Qt::NoButton, Qt::LeftButton);
    SendMouse(left, QEvent::MouseButtonRelease, across, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ProgramGuides().Count(GuideKind::Vertical), 1);

    // Dragged out of the surface, the guide goes.
    const int x = e->View().FontToPixelRounded(PointF{double(ProgramGuides().Guides(GuideKind::Vertical)[0]), 0}).X;
    SendMouse(surface, QEvent::MouseButtonPress, QPoint(x, 50), Qt::LeftButton, Qt::LeftButton);
    SendMouse(surface, QEvent::MouseMove, QPoint(x - 30, 50), Qt::NoButton, Qt::LeftButton);
    SendMouse(surface, QEvent::MouseMove, QPoint(-20, 50), Qt::NoButton, Qt::LeftButton);
    SendMouse(surface, QEvent::MouseButtonRelease, QPoint(-20, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ProgramGuides().Count(GuideKind::Vertical), 0);
    EXPECT_EQ(ProgramGuides().Count(GuideKind::Horizontal), 1);

    ASSERT_NE(Open(GlyphNamed(*fontWindow, "E")), nullptr);
    EXPECT_EQ(ProgramGuides().Count(GuideKind::Horizontal), 0);
    EXPECT_EQ(Editors(*m).size(), 2u);
}

TEST_F(GlyphEditWindowTest, EditorsFollowTheirGlyphsThroughTheFontWindow) {
    // Simple glyphs that no composite uses, so that the font window may
    // delete them.
    auto& list = *fontWindow->FontObject->glyf;
    std::vector<uint16_t> free;
    for (int g = 20; g <= list.GetCount() && free.size() < 3; ++g)
        if (list.GetGlyphKind(uint16_t(g)) == kGlyphSimple && !list.IsUsedAsComponent(uint16_t(g)))
            free.push_back(uint16_t(g));
    ASSERT_EQ(free.size(), 3u);
    const uint16_t a = free[0], b = free[1], c = free[2];
    const QString nameB = fontWindow->GlyphName(b);
    GlyphEditWindow* onB = Open(b);
    GlyphEditWindow* onC = Open(c);
    ASSERT_TRUE(onB && onC);

    // Deleting a glyph before them moves both down by one.
    list.SetSelection({a});
    fontWindow->DeleteCommand();
    Settle();
    ASSERT_EQ(Editors(*m).size(), 2u);
    EXPECT_EQ(onB->Glyph(), b - 1);
    EXPECT_EQ(onC->Glyph(), c - 1);
    EXPECT_EQ(fontWindow->GlyphName(onB->Glyph()), nameB);

    // Clearing B closes its editor without touching the font again.
    list.SetSelection({uint16_t(b - 1)});
    fontWindow->ClearCommand();
    Settle();
    ASSERT_EQ(Editors(*m).size(), 1u);
    EXPECT_EQ(Editors(*m)[0], onC);
    EXPECT_EQ(list.GetGlyphKind(uint16_t(b - 1)), kGlyphEmpty);

    // Deleting C itself closes its editor.
    list.SetSelection({uint16_t(c - 1)});
    fontWindow->DeleteCommand();
    Settle();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(fontWindow->EditorCount, 0);

    // Undo in the font window brings the glyph back; no editor reopens.
    fontWindow->UndoCommand();
    Settle();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(list.GetGlyphKind(uint16_t(c - 1)), kGlyphSimple);
}

TEST_F(GlyphEditWindowTest, AGlyphLeftWithoutContoursBecomesEmptyOnClose) {
    const uint16_t g = GlyphNamed(*fontWindow, "period");
    GlyphEditWindow* e = Open(g);
    ASSERT_NE(e, nullptr);
    OutlineEditor& editor = e->Editor();
    for (int c = 1; c <= editor.ContourCount(); ++c) editor.SelectContour(c);
    m->RouteEditorCommand("TBContour");
    ASSERT_TRUE(editor.DeleteContoursCommand());
    EXPECT_EQ(editor.ContourCount(), 0);
    EXPECT_EQ(fontWindow->FontObject->glyf->GetGlyphKind(g), kGlyphSimple);
    e->parentWidget()->close();
    Settle();
    EXPECT_TRUE(Editors(*m).empty());
    EXPECT_EQ(fontWindow->FontObject->glyf->GetGlyphKind(g), kGlyphEmpty);
    EXPECT_EQ(fontWindow->GetGlyphKind(g), 0);
}

TEST_F(GlyphEditWindowTest, UndoCaptionsComeFromTheActiveEditor) {
    GlyphEditWindow* e = Open(GlyphNamed(*fontWindow, "L"));
    ASSERT_NE(e, nullptr);
    e->Editor().SelectContour(1);
    ASSERT_TRUE(e->Editor().MoveSelectedContours(10, 0));
    m->UpdateMenuItems();
    EXPECT_TRUE(m->Action("UndoItem")->isEnabled());
    EXPECT_TRUE(m->Action("UndoItem")->text().startsWith(QStringLiteral("&Undo ")));
    m->UndoItemClick();
    EXPECT_FALSE(e->Editor().History().CanUndo());
    EXPECT_TRUE(m->Action("RedoItem")->isEnabled());
    // The font window's own history is another one.
    m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(fontWindow->parentWidget()));
    QApplication::processEvents();
    EXPECT_FALSE(m->Action("RedoItem")->isEnabled());
}
