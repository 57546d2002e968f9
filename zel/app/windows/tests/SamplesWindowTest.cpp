// The samples window: which samples font it shows, its cells, snapping and
// scroll bar, the two "&Samples" items, its stored place, and a sample
// dragged onto a glyph editor.
#include "GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/windows/GlyphEditWindow.h"
#include "zel/app/windows/SamplesWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace zel {

using Answer = UserPrompts::Answer;

namespace {

class SamplesWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m = MakeMain();
        samples = m->Samples();
        ASSERT_NE(samples, nullptr);
    }
    void TearDown() override {
        prompts.answers = {Answer::No, Answer::No, Answer::No};
        m.reset();
        GuiTest::TearDown();
    }
    // Gives the samples window a picture of width x height pixels.
    void ResizePicture(int width, int height) {
        samples->resize(width + SamplesWindow::PanelWidth, height);
        QApplication::processEvents();
    }

    std::unique_ptr<MainWindow> m;
    SamplesWindow* samples = nullptr;
};

}  // namespace

// The samples font: an installed "Samples.smp" when it loads, else the one
// the program carries; only a file that does not load says anything, once
// (not what a save of a loaded one would drop: it is never saved).
TEST_F(SamplesWindowTest, SamplesFontFromTheDataDirectoryOrBuiltIn) {
    struct Row {
        const char* name;
        QByteArray file;  // empty: no file
        bool builtIn;
        const char* message;   // the start of the one message; none when empty
        bool failure = false;  // the message tells a failure (an error box)
    };
    QFile dejaVu(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(dejaVu.open(QIODevice::ReadOnly));
    const QByteArray real = dejaVu.readAll();
    // The same font whose 'glyf' table goes by another name: it loads, with
    // no outlines.
    QByteArray noOutlines = real;
    const qsizetype glyfAt = noOutlines.indexOf("glyf");
    ASSERT_GT(glyfAt, 0);
    ASSERT_LT(glyfAt, 12 + 16 * 30);
    noOutlines[glyfAt] = 'x';
    const Row rows[] = {
        {"no file", QByteArray(), true, ""},
        {"damaged file", QByteArray("not a font at all, only text"), true, "Corrupted TrueType Font File", true},
        {"a real font", real, false, ""},
        {"a font without outlines", noOutlines, true, "Some parts of"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir data;
        if (!row.file.isEmpty()) {
            QFile f(data.filePath(QStringLiteral("Samples.smp")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.file);
        }
        prompts.informations.clear();
        prompts.errors.clear();
        SamplesWindow w(prompts, m.get(), data.path());
        EXPECT_TRUE(w.Loaded());
        EXPECT_EQ(w.BuiltInFontShown(), row.builtIn);
        const QString message = QString::fromLatin1(row.message);
        const QStringList& told = row.failure ? prompts.errors : prompts.informations;
        EXPECT_EQ(prompts.errors.size() + prompts.informations.size(), told.size());
        ASSERT_EQ(told.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            EXPECT_TRUE(told[0].startsWith(message)) << told[0].toStdString();
        }
        if (row.builtIn) {
            EXPECT_EQ(w.SamplesFont().GlyphCount(), 10);
            EXPECT_EQ(w.SamplesFont().Head()->unitsPerEm, 1204);
        } else {
            EXPECT_GT(w.SamplesFont().GlyphCount(), 1000);
        }
    }
}

// The window snaps to whole cells once, and its scroll bar follows the
// rows that do not fit.
TEST_F(SamplesWindowTest, SnapsToCellsAndScrolls) {
    struct Row {
        int width, height;
        int snappedWidth, snappedHeight;
        bool scrolls;
        int maximum;
    } rows[] = {
        {200, 150, 192, 128, true, 2}, {130, 129, 128, 128, true, 3},  {40, 30, 64, 64, true, 9},
        {0, 1, 64, 64, true, 9},       {256, 192, 256, 192, false, 0},
    };
    // The window's own snapping, not the window system's minimum size.
    samples->setMinimumSize(0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        ResizePicture(row.width, row.height);
        EXPECT_EQ(samples->SamplesPicture()->size(), QSize(row.snappedWidth, row.snappedHeight));
        EXPECT_EQ(samples->size(), QSize(row.snappedWidth + SamplesWindow::PanelWidth, row.snappedHeight));
        EXPECT_EQ(samples->ScrollBar()->isEnabled(), row.scrolls);
        EXPECT_EQ(samples->ScrollBar()->maximum(), row.maximum);
    }
    // 3 x 2 cells scrolled to the end show glyph IDs 6 to 9; the first cell
    // is the glyph with ID 6, the cells after the last glyph stay empty.
    ResizePicture(192, 128);
    samples->ScrollBar()->setValue(2);
    QApplication::processEvents();
    EXPECT_EQ(samples->ScrollBar()->pageStep(), 1);
    const QImage& picture = samples->SamplesPicture()->Picture();
    EXPECT_EQ(picture.pixel(2, 2), samples->palette().color(QPalette::Midlight).rgb());
    EXPECT_EQ(picture.pixel(66, 66), samples->palette().color(QPalette::Window).rgb());
    samples->ImageMouseMove(QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(samples->HoveredSample(), 6);
    samples->ImageMouseMove(QPoint(70, 70), Qt::NoButton);
    EXPECT_EQ(samples->HoveredSample(), -1);  // below the last glyph

    // Moved off the screen, the next resize brings a strip of it back.
    const QRect screen = samples->screen()->availableGeometry();
    samples->move(screen.right() + 500, screen.bottom() + 500);
    ResizePicture(128, 128);
    EXPECT_EQ(samples->frameGeometry().topLeft(),
              QPoint(screen.left() + screen.width() - 24, screen.top() + screen.height() - 24));
}

// The status bar names the sample under the mouse; right of the last whole
// column or below the last glyph it is empty and a drag carries nothing.
TEST_F(SamplesWindowTest, HoverTextAndSelection) {
    ResizePicture(200, 150);
    samples->ScrollBar()->setValue(0);
    samples->ImageMouseMove(QPoint(70, 10), Qt::NoButton);
    EXPECT_EQ(m->statusBar()->currentMessage(), QStringLiteral("Simple glyph: circle"));
    samples->ImageMouseMove(QPoint(195, 10), Qt::NoButton);
    EXPECT_EQ(m->statusBar()->currentMessage(), QString());
    EXPECT_EQ(samples->HoveredSample(), -1);

    // Pressing a sample shows it inverted.
    const QImage before = samples->SamplesPicture()->Picture().copy(64, 0, 64, 64);
    samples->ImageMousePress(QPoint(70, 10), Qt::LeftButton);
    samples->ImageMouseRelease();
    EXPECT_EQ(samples->Selection().Glyphs(), (std::vector<GlyphNumber>{GlyphNumber(2)}));
    QImage inverted = before;
    inverted.invertPixels();
    EXPECT_EQ(samples->SamplesPicture()->Picture().copy(64, 0, 64, 64), inverted);
    // Navy shape on the cell's colour, a black line along the bottom.
    EXPECT_EQ(before.pixel(32, 34), qRgb(0, 0, 128));
    EXPECT_EQ(before.pixel(10, 63), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(2, 2), samples->palette().color(QPalette::Midlight).rgb());
}

// View > Samples and the tool bar menu's item show and hide the window, and
// both keep the check of the other; closing the window clears both.
TEST_F(SamplesWindowTest, BothSamplesItemsFollowTheWindow) {
    QAction* view = m->Action(MenuCommand::Samples);
    QAction* toolBarItem = m->Action(MenuCommand::SamplesPopup);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(toolBarItem->isEnabled());
    // Nothing stored: the window is shown at the first start.
    EXPECT_TRUE(samples->isVisible());
    EXPECT_TRUE(view->isChecked());
    EXPECT_TRUE(toolBarItem->isChecked());
    view->trigger();
    EXPECT_FALSE(samples->isVisible());
    EXPECT_FALSE(toolBarItem->isChecked());
    toolBarItem->trigger();
    EXPECT_TRUE(samples->isVisible());
    EXPECT_TRUE(view->isChecked());
    samples->close();
    EXPECT_FALSE(view->isChecked());
    EXPECT_FALSE(toolBarItem->isChecked());
    // The window never takes the focus from the main window.
    EXPECT_TRUE(samples->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(samples->testAttribute(Qt::WA_ShowWithoutActivating));
}

// At a first start the window stands beside the main window or, where the
// screen has no room for that, at the screen's right edge below the main
// window's menu and tool bar; three cells wide, so its caption has room.
TEST_F(SamplesWindowTest, FirstPlaceLeavesTheMenuAndToolBarFree) {
    m = std::make_unique<MainWindow>(proxyOptions, prompts);
    samples = m->Samples();
    QApplication::processEvents();
    ASSERT_TRUE(samples->isVisible());
    const QRect frame = samples->frameGeometry();
    const QRect main = m->frameGeometry();
    const QRect screen = samples->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frame));
    const bool beside = frame.left() > main.right() || frame.right() < main.left();
    const bool atTheEdge = frame.right() == screen.right() && frame.top() >= m->MdiArea()->mapToGlobal(QPoint()).y();
    EXPECT_TRUE(beside || atTheEdge) << frame.x() << "," << frame.y();
    auto* bar = m->findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(frame.intersects(QRect(bar->mapToGlobal(QPoint()), bar->size())));
    EXPECT_FALSE(frame.intersects(QRect(m->menuBar()->mapToGlobal(QPoint()), m->menuBar()->size())));
    EXPECT_EQ(samples->SamplesPicture()->width(), 3 * 64);
}

// The place is stored under "1.0\Tool Windows", shown or hidden as the
// window was when the program ended, and restored at the next start.
TEST_F(SamplesWindowTest, PlaceIsStored) {
    samples->setGeometry(300, 200, 3 * 64 + SamplesWindow::PanelWidth, 2 * 64);
    QApplication::processEvents();
    m->Action(MenuCommand::Samples)->trigger();
    m.reset();
    EXPECT_EQ(ReadSettingsString(QStringLiteral("1.0\\Tool Windows"), QStringLiteral("Samples")),
              QStringLiteral("0,0,300,200,208,128"));
    m = MakeMain();
    samples = m->Samples();
    EXPECT_FALSE(samples->isVisible());
    EXPECT_FALSE(m->Action(MenuCommand::Samples)->isChecked());
    EXPECT_EQ(samples->geometry(), QRect(300, 200, 208, 128));

    // Shown when the program ends by closing its main window: stored shown.
    m->Action(MenuCommand::SamplesPopup)->trigger();
    ASSERT_TRUE(samples->isVisible());
    m->close();
    QApplication::processEvents();
    m.reset();
    EXPECT_EQ(ReadSettingsString(QStringLiteral("1.0\\Tool Windows"), QStringLiteral("Samples")),
              QStringLiteral("1,0,300,200,208,128"));
}

// A sample dragged onto a glyph editor: its contours scaled from 1204 to
// the font's 2048 units per em, one "Drag Sample" step, undone as a whole.
TEST_F(SamplesWindowTest, DragOntoAGlyphEditor) {
    m->UseGlyphEditWindows();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* fontWindow = m->GetActiveFontWindow();
    ASSERT_NE(fontWindow, nullptr);
    DoubleClickGlyphCell(*fontWindow, GlyphNamed(*fontWindow, "L"));
    auto* e = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(e, nullptr);
    const std::vector<GlyphPoint> original = e->Editor().Arrays().points;
    ASSERT_EQ(e->Editor().ContourCount(), 1);

    // The ring: sample ID 5, two contours.
    ResizePicture(192, 128);
    samples->ScrollBar()->setValue(0);
    samples->ImageMousePress(QPoint(64 * 2 + 10, 64 + 10), Qt::LeftButton);
    ASSERT_EQ(samples->HoveredSample(), 5);
    std::unique_ptr<QMimeData> mime(samples->SampleDragData(samples->HoveredSample()));
    samples->ImageMouseRelease();
    ASSERT_NE(mime, nullptr);

    QWidget* surface = e->SurfaceWidget();
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    EXPECT_TRUE(drop.isAccepted());

    ASSERT_EQ(e->Editor().ContourCount(), 3);
    EXPECT_EQ(e->Editor().SelectedContours(), (std::vector<uint16_t>{2, 3}));
    const std::vector<GlyphPoint>& ring = samples->SamplesFont().Glyf()->GetGlyphArrays(GlyphNumber(6)).points;
    const std::vector<GlyphPoint>& now = e->Editor().Arrays().points;
    ASSERT_EQ(now.size(), original.size() + ring.size());
    const double factor = 2048.0 / 1204.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_DOUBLE_EQ(now[original.size() + i].x, ring[i].x * factor) << i;
        EXPECT_DOUBLE_EQ(now[original.size() + i].y, ring[i].y * factor) << i;
        EXPECT_EQ(now[original.size() + i].onCurve, ring[i].onCurve) << i;
    }
    EXPECT_EQ(e->Editor().History().GetUndoName(), "Drag Sample");
    m->UpdateMenuItems();
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Drag Sample"));
    m->OnUndo();
    EXPECT_EQ(e->Editor().ContourCount(), 1);
    ASSERT_EQ(e->Editor().Arrays().points.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(e->Editor().Arrays().points[i].x, original[i].x) << i;
        EXPECT_EQ(e->Editor().Arrays().points[i].y, original[i].y) << i;
    }
    EXPECT_FALSE(e->Editor().History().CanUndo());
}

// A sample without an outline of its own gives a drag nothing to carry.
TEST_F(SamplesWindowTest, CompositeOrEmptySampleCarriesNothing) {
    Font& font = samples->SamplesFont();
    Tables(font).Glyf()->SetGlyphKind(GlyphNumber(9), GlyphKind::Empty);
    Tables(font).Glyf()->SetGlyphKind(GlyphNumber(10), GlyphKind::Composite);
    Tables(font).Glyf()->AddComponent(GlyphNumber(10), GlyphId(0));
    EXPECT_EQ(samples->SampleDragData(8), nullptr);
    EXPECT_EQ(samples->SampleDragData(9), nullptr);
    EXPECT_EQ(samples->SampleDragData(-1), nullptr);
    std::unique_ptr<QMimeData> simple(samples->SampleDragData(0));
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(simple->hasFormat(QString::fromLatin1(GlyphContoursMimeType)));
    EXPECT_EQ(samples->SampleStatus(9), QStringLiteral("Composite glyph: frame"));
}

}  // namespace zel
