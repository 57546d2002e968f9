// The font window's grid as drawn: marker colours per kind, the inverted
// selected cell, hit tests, scrolling and very narrow windows; the picture
// kept between repaints against the view drawn afresh and against the screen.
#include "GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/platform/QtPolygonCanvas.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <optional>

namespace zel {

using Answer = UserPrompts::Answer;

namespace {

// The picture control of the font window sized to hold columns x rows cells.
void SizeGrid(FontWindow& w, int width, int height) {
    QWidget* sub = w.parentWidget();
    const QSize extra = sub->size() - w.GridPicture()->size();
    sub->resize(QSize(width, height) + extra);
    QApplication::processEvents();
}

QColor MarkerAt(const FontWindow& w, GlyphNumber g) {
    const CellPlace p = GridCellPlace(g.Value(), GridColumns(w.GridPicture()->width()), w.GlyphScrollBar()->value());
    return w.GridPicture()->Picture().pixelColor(p.x + 5, p.y + 6);
}

QColor Kind(uint32_t c) { return QtPolygonCanvas::ToQColor(c); }

// First glyph of the given type, glyph 0 when none.
GlyphNumber FirstOfType(const FontWindow& w, GlyphType type) {
    for (GlyphNumber g : GlyphNumbers(w.LoadedFont()->GlyphCount()))
        if (w.GetGlyphType(g) == type) return g;
    return {};
}

}  // namespace

using GlyphGridWidgetTest = GuiTest;

TEST(AverageColor, PerByte) {
    EXPECT_EQ(AverageColor(0x00FF00FF, 0x00010001), 0x00800080u);
    EXPECT_EQ(AverageColor(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
}

TEST_F(GlyphGridWidgetTest, MarkersAndSelectionAsDrawn) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    SizeGrid(*w, 6 * 64 + 10, 4 * 77 + 5);
    ASSERT_EQ(GridColumns(w->GridPicture()->width()), 6);

    struct Row {
        GlyphType type;
        uint32_t colour;
        const char* text;
    };
    for (const Row& r :
         {Row{GlyphType::Empty, 0x40D0D0, "Empty glyph: "}, Row{GlyphType::Simple, 0x40C040, "Simple glyph: "},
          Row{GlyphType::SimpleUsedAsComponent, 0x0000FF, "Simple glyph with dependancy: "},
          Row{GlyphType::Composite, 0xFF0000, "Composite glyph: "}}) {
        const GlyphNumber g = FirstOfType(*w, r.type);
        ASSERT_GT(g, GlyphNumber()) << r.text;
        // Bring its row to the top.
        w->GlyphScrollBar()->setValue(std::min((g.Value() - 1) / 6, w->GlyphScrollBar()->maximum()));
        EXPECT_EQ(MarkerAt(*w, g), Kind(r.colour)) << r.text << g;
        // The hint names the type and the glyph.
        const QString hint = w->GlyphHint(g.ToId().Value());
        EXPECT_TRUE(hint.startsWith(QString::fromLatin1(r.text))) << hint.toStdString();
        EXPECT_EQ(hint.mid(static_cast<qsizetype>(std::strlen(r.text))), w->GlyphName(g));
    }

    // The title strip is silver, the frame black; a selected cell is the same cell inverted.
    w->GlyphScrollBar()->setValue(0);
    const QImage before = w->GridPicture()->Picture().copy(64 * 2, 0, 64, 77);
    EXPECT_EQ(before.pixelColor(1, 1), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(before.pixelColor(63, 40), QColor(Qt::black));
    EXPECT_EQ(before.pixelColor(30, 76), QColor(Qt::black));
    w->OnGridClick(64 * 2 + 30, 40);
    EXPECT_TRUE(w->Selection().Contains(GlyphNumber(3)));
    QImage inverted = before;
    inverted.invertPixels();
    EXPECT_EQ(w->GridPicture()->Picture().copy(64 * 2, 0, 64, 77), inverted);
    // Redrawn from the model, the selected cell stays inverted.
    w->RedrawGlyphGrid();
    EXPECT_EQ(w->GridPicture()->Picture().copy(64 * 2, 0, 64, 77), inverted);
    prompts.answers = {Answer::No};
}

TEST_F(GlyphGridWidgetTest, ClickHitTestsItsOwnWindow) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->OpenFontFile(f);
    m->OpenFontFile(f);
    FontWindow* a = m->FontWindows()[0];
    FontWindow* b = m->FontWindows()[1];
    SizeGrid(*a, 400, 320);
    SizeGrid(*b, 400, 320);
    // Hovering in the other window leaves its index behind.
    a->OnGridMouseMove(0, 0);
    a->OnGridMouseMove(64 * 5 + 3, 3);
    EXPECT_EQ(a->HoveredGlyph(), 5);
    EXPECT_EQ(m->statusBar()->currentMessage(), a->GlyphHint(5));
    EXPECT_FALSE(m->statusBar()->currentMessage().isEmpty());
    // Over the strip right of the last column there is no glyph and no hint.
    a->OnGridMouseMove(6 * 64 + 5, 3);
    EXPECT_EQ(a->HoveredGlyph(), -1);
    EXPECT_TRUE(m->statusBar()->currentMessage().isEmpty());
    a->OnGridMouseMove(64 * 5 + 3, 3);
    b->OnGridClick(64 + 3, 77 + 3);  // column 1, row 1
    EXPECT_TRUE(b->Selection().Contains(GlyphNumber(8)));
    EXPECT_FALSE(b->Selection().Contains(GlyphNumber(6)));
    EXPECT_EQ(a->Selection().Count(), 0u);
    // The strip right of the last column belongs to no cell.
    b->OnGridClick(6 * 64 + 5, 3);
    EXPECT_EQ(b->Selection().Count(), 1u);
    prompts.answers = {Answer::No, Answer::No};
}

TEST_F(GlyphGridWidgetTest, NarrowAndMinimisedWindowsKeepWorking) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    SizeGrid(*w, 30, 100);
    w->RedrawGlyphGrid();
    EXPECT_EQ(w->GlyphScrollBar()->maximum(),
              w->LoadedFont()->GlyphCount() - 1 - (w->GridPicture()->height() / 77) + 1);
    w->parentWidget()->showMinimized();
    QApplication::processEvents();
    w->RedrawGlyphGrid();
    w->OnGridMouseMove(5, 5);
    w->parentWidget()->showNormal();
    QApplication::processEvents();
    prompts.answers = {Answer::No};
}

TEST_F(GlyphGridWidgetTest, DoubleClickOpensAtMostFiveEditors) {
    auto m = MakeMain();
    InstallStubEditors(*m);
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    SizeGrid(*w, 400, 320);
    int simple = 0;
    for (int g = 1; g <= 60 && simple < 6; ++g) {
        if (w->LoadedFont()->Glyf()->GetGlyphKind(GlyphNumber(g)) != GlyphKind::Simple) continue;
        const CellPlace p = GridCellPlace(g, 6, 0);
        if (p.y + 40 > w->GridPicture()->height()) break;
        w->OnGridDoubleClick(p.x + 30, p.y + 40);
        QApplication::processEvents();
        ++simple;
    }
    ASSERT_EQ(simple, 6);
    EXPECT_EQ(w->EditorCount(), 5);
    EXPECT_EQ(m->Children().size(), 6u);
    prompts.answers = {Answer::No};
    m->OnFileCloseAll();
    QApplication::processEvents();
    EXPECT_TRUE(m->Children().empty());
}

TEST_F(GlyphGridWidgetTest, EveryDejaVuFontShowsItsWholeGrid) {
    auto m = MakeMain();
    QDirIterator it(QStringLiteral("/usr/share/fonts/truetype/dejavu"), {QStringLiteral("*.ttf")});
    int fonts = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        m->OpenFontFile(path);
        FontWindow* w = m->GetActiveFontWindow();
        ASSERT_NE(w, nullptr) << path.toStdString();
        SizeGrid(*w, 16 * 64, 10 * 77);
        const int count = w->LoadedFont()->GlyphCount();
        const int columns = 16, rows = 10;
        const int lastRow = (count - 1) / columns;
        EXPECT_EQ(w->GlyphScrollBar()->maximum(), std::max(0, lastRow - rows + 1)) << path.toStdString();
        // The first and the last page draw without a failure, the last one to its last glyph.
        for (int top : {0, w->GlyphScrollBar()->maximum()}) {
            w->GlyphScrollBar()->setValue(top);
            QImage page(w->GridPicture()->size(), QImage::Format_RGB32);
            page.fill(Qt::white);
            EXPECT_TRUE(w->DrawGlyphGrid(page, 28)) << path.toStdString() << " row " << top;
        }
        w->GlyphScrollBar()->setValue(w->GlyphScrollBar()->maximum());
        const CellPlace last = GridCellPlace(count, columns, w->GlyphScrollBar()->value());
        EXPECT_EQ(w->GridPicture()->Picture().pixelColor(last.x + 1, last.y + 1), QColor(0xC0, 0xC0, 0xC0))
            << path.toStdString();
        prompts.answers = {Answer::No};
        m->OnFileClose();
        QApplication::processEvents();
        ++fonts;
    }
    EXPECT_GE(fonts, 3);
}

namespace {

// The picture control fills the window beside its scroll bar, the window
// fills its frame and the drawn picture covers the control.
void ExpectGridFillsWindow(const FontWindow& w, const char* when) {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(w.GridPicture()->size(), QSize(w.width() - w.GlyphScrollBar()->width(), w.height())) << when;
    EXPECT_EQ(w.GridPicture()->Picture().size(), w.GridPicture()->size()) << when;
    if (sub->isMaximized()) {
        EXPECT_EQ(sub->geometry(), sub->mdiArea()->viewport()->rect()) << when;
        EXPECT_GE(w.width() * w.height(), sub->width() * (sub->height() - 40)) << when;
    }
}

}  // namespace

TEST_F(GlyphGridWidgetTest, GridFollowsMaximisingAndRestoring) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->OpenFontFile(f);
    FontWindow* first = m->GetActiveFontWindow();
    first->parentWidget()->showMaximized();
    QApplication::processEvents();
    ExpectGridFillsWindow(*first, "first maximised");

    // A font opened while the active window is maximised opens maximised.
    m->OpenFontFile(f);
    QApplication::processEvents();
    FontWindow* second = m->GetActiveFontWindow();
    ASSERT_NE(second, first);
    auto* sub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
    EXPECT_TRUE(sub->isMaximized());
    ExpectGridFillsWindow(*second, "second opened maximised");

    sub->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_LT(sub->width(), m->MdiArea()->viewport()->width());
    EXPECT_TRUE(m->MdiArea()->viewport()->rect().contains(sub->geometry()));
    ExpectGridFillsWindow(*second, "restored");
    sub->showMaximized();
    QApplication::processEvents();
    ExpectGridFillsWindow(*second, "maximised again");
    m->resize(m->size() + QSize(64, 77));
    QApplication::processEvents();
    ExpectGridFillsWindow(*second, "main window enlarged");
    prompts.answers = {Answer::No, Answer::No};
}

TEST_F(GlyphGridWidgetTest, FirstHoverNamesTheGlyphUnderThePointer) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    for (int i = 0; i < 2; ++i) {
        m->OpenFontFile(f);
        FontWindow* w = m->GetActiveFontWindow();
        SizeGrid(*w, 400, 320);
        // The pointer enters over glyph 8 (column 1, row 1), then moves to glyph 2.
        w->OnGridMouseMove(64 + 3, 77 + 3);
        EXPECT_EQ(w->HoveredGlyph(), 7) << "window " << i;
        EXPECT_EQ(m->statusBar()->currentMessage(), w->GlyphHint(7)) << "window " << i;
        w->OnGridMouseMove(64 * 2 + 3, 3);
        EXPECT_EQ(m->statusBar()->currentMessage(), w->GlyphHint(2)) << "window " << i;
    }
    prompts.answers = {Answer::No, Answer::No};
}

namespace {

// Where the picture kept between repaints differs from the view drawn
// afresh: empty when they are the same.
std::string PictureDifference(FontWindow& w) {
    const QImage& picture = w.GridPicture()->Picture();
    QImage fresh(w.GridPicture()->size(), QImage::Format_RGB32);
    fresh.fill(Qt::white);
    w.DrawGlyphGrid(fresh, 28);
    if (picture.size() != fresh.size()) return "size differs";
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (picture.pixel(x, y) != fresh.pixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

// The first composite glyph of the font with a component, and that component.
std::pair<GlyphNumber, GlyphNumber> CompositeAndComponent(const FontWindow& w) {
    const GlyfTable& list = *w.LoadedFont()->Glyf();
    for (GlyphNumber g : list.Glyphs())
        if (const auto* components = list.GetComponents(g); components && !components->empty())
            return {g, components->front().glyphIndex.ToNumber()};
    return {};
}

}  // namespace

// The picture is kept between repaints and only what changed is drawn: after
// every scroll, selection change and edit it must equal the view drawn
// afresh, with and without a partly visible row below the whole ones.
TEST_F(GlyphGridWidgetTest, KeptPictureEqualsFreshDrawing) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    const std::pair<GlyphNumber, GlyphNumber> pair = CompositeAndComponent(*w);
    const GlyphNumber composite = pair.first, component = pair.second;
    ASSERT_GT(composite, GlyphNumber());
    const auto selectAt = [w](int x, int y) { w->OnGridClick(x, y); };
    const auto scrollBy = [w](int rows) { w->GlyphScrollBar()->setValue(w->GlyphScrollBar()->value() + rows); };
    for (const int height : {4 * 77 + 30, 4 * 77}) {
        SizeGrid(*w, 6 * 64 + 10, height);
        ASSERT_EQ(w->GridPicture()->height(), height);
        const int partlyVisibleY = 4 * 77 + 5;  // within the fifth row: in the picture only when height allows
        struct Step {
            const char* what;
            std::function<void()> act;
        } steps[] = {
            {"one row down", [&] { scrollBy(1); }},
            {"select in the top row", [&] { selectAt(3, 3); }},
            {"select in the last row shown", [&] { selectAt(64 * 2 + 3, std::min(partlyVisibleY, height - 3)); }},
            {"one row down again", [&] { scrollBy(1); }},
            {"one row up", [&] { scrollBy(-1); }},
            {"one row up again", [&] { scrollBy(-1); }},
            {"select in the last row shown again", [&] { selectAt(64 * 4 + 3, height - 3); }},
            {"two rows up", [&] { scrollBy(-2); }},
            {"a page down", [&] { w->GlyphScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
            {"a page up", [&] { w->GlyphScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }},
            {"three rows down", [&] { scrollBy(3); }},
            // The rows kept in view move back to the other end of the
            // picture's store now and then: every step must show the same.
            {"eight single rows down",
             [&] {
                 for (int i = 0; i < 8; ++i) {
                     scrollBy(1);
                     EXPECT_EQ(PictureDifference(*w), "") << "row " << i << ", height " << height;
                 }
             }},
            {"eight single rows up",
             [&] {
                 for (int i = 0; i < 8; ++i) {
                     scrollBy(-1);
                     EXPECT_EQ(PictureDifference(*w), "") << "row " << i << ", height " << height;
                 }
             }},
            {"two rows down twice", [&] { scrollBy(2), scrollBy(2); }},
            {"far down", [&] { scrollBy(40); }},
            {"back to the composite",
             [&] {
                 w->GlyphScrollBar()->setValue(std::min((composite.Value() - 1) / 6, w->GlyphScrollBar()->maximum()));
             }},
            {"clear glyphs, one in the last row shown",
             [&] {
                 const GlyfTable& list = *w->LoadedFont()->Glyf();
                 for (GlyphNumber g : std::vector<GlyphNumber>(w->Selection().Glyphs()))
                     w->ToggleGlyphSelection(g.ToId().Value());
                 const int lastShown = (w->GlyphScrollBar()->value() + (height + 76) / 77) * 6;
                 for (int g = std::min<int>(lastShown, list.GetCount()), chosen = 0; g > 0 && chosen < 2; --g) {
                     const GlyphNumber glyph(g);
                     if (list.GetGlyphKind(glyph) != GlyphKind::Simple || list.IsUsedAsComponent(glyph)) continue;
                     w->ToggleGlyphSelection(glyph.ToId().Value());
                     g -= 7;
                     ++chosen;
                 }
                 ASSERT_EQ(w->Selection().Count(), 2u);
                 w->ClearCommand();
                 EXPECT_EQ(w->Selection().Count(), 0u) << "not cleared";
             }},
            {"edit a component of a composite in view",
             [&] {
                 Tables(*w->LoadedFont()).Glyf()->ClearGlyph(component);
                 w->GlyphEdited(component);
             }},
            {"one row down after the edits", [&] { scrollBy(1); }},
            {"one row up after the edits", [&] { scrollBy(-1); }},
        };
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(PictureDifference(*w), "") << step.what << ", height " << height;
        }
        m->OnUndo();
        QApplication::processEvents();
        w->Selection().Clear();
        w->RedrawGlyphGrid();
    }
    prompts.answers = {Answer::No};
}

namespace {

// Where the grid in bitmap (drawn with the scroll bar at top) differs from
// its cells drawn one by one, each inverted when selected; empty when not.
std::string CellsDifference(FontWindow& w, const QImage& bitmap) {
    const int columns = GridColumns(bitmap.width());
    const int top = w.GlyphScrollBar()->value();
    const int count = w.LoadedFont()->GlyphCount();
    const QImage picture = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int n = top * columns + 1; n <= count; ++n) {
        const GlyphNumber g(n);
        const CellPlace p = GridCellPlace(n, columns, top);
        if (p.y >= bitmap.height()) break;
        QImage cell = w.DrawCell(g, 28);
        if (w.Selection().Contains(g)) cell.invertPixels();
        const QRect shown = QRect(p.x, p.y, GridCellWidth, GridCellHeight) & picture.rect();
        if (picture.copy(shown) != cell.copy(shown.translated(-p.x, -p.y)))
            return "glyph " + std::to_string(n) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }
    return {};
}

}  // namespace

// The grid draws its cells in place where they fit its picture, and through
// a cell of their own where not (a narrow or partly shown one, a picture of
// another format): either way each shows what its own drawing shows, with
// its name, its kind's marker and its selection, cell after cell, wherever
// the names, kinds and selection differ from those of the cell before.
TEST_F(GlyphGridWidgetTest, GridCellsEqualTheirOwnDrawing) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    const GlyphNumber composite = CompositeAndComponent(*w).first;
    ASSERT_GT(composite, GlyphNumber());
    const GlyfTable& list = *w->LoadedFont()->Glyf();
    for (int g = 1; g <= list.GetCount(); g += 3) w->Selection().Set(GlyphNumber(g), true);
    const struct {
        const char* what;
        QSize size;
        QImage::Format format;
    } bitmaps[] = {
        {"in place, a partly shown row", {6 * 64 + 10, 4 * 77 + 30}, QImage::Format_RGB32},
        {"narrower than a cell", {40, 2 * 77}, QImage::Format_RGB32},
        {"another format", {5 * 64, 3 * 77 + 20}, QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto& b : bitmaps) {
        const int columns = GridColumns(b.size.width());
        for (const int top : {0, (composite.Value() - 1) / columns, (list.GetCount() - 1) / columns}) {
            w->GlyphScrollBar()->setMaximum(std::max(w->GlyphScrollBar()->maximum(), top));
            w->GlyphScrollBar()->setValue(top);
            QImage bitmap(b.size, b.format);
            bitmap.fill(Qt::white);
            ASSERT_TRUE(w->DrawGlyphGrid(bitmap, 28)) << b.what;
            EXPECT_EQ(CellsDifference(*w, bitmap), "") << b.what << ", top row " << top;
        }
    }
    prompts.answers = {Answer::No};
}

namespace {

// Pixels where the screen's image of the picture control differs from its picture.
int ScreenDifferences(const FontWindow& w) {
    const QImage screen = w.screen()->grabWindow(w.window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect control(w.GridPicture()->mapTo(w.window(), QPoint(0, 0)), w.GridPicture()->size());
    const QImage shown = screen.copy(control);
    const QImage& picture = w.GridPicture()->Picture();
    if (shown.size() != picture.size()) return -1;
    int differences = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) differences += shown.pixel(x, y) != picture.pixel(x, y);
    return differences;
}

}  // namespace

// A scroll moves what the screen shows and repaints only the rows that came
// into view: the screen must show the picture afterwards, also when a cell
// changed just before and was not repainted yet.
TEST_F(GlyphGridWidgetTest, ScreenShowsThePictureAfterScrolling) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    SizeGrid(*w, 6 * 64, 4 * 77 + 30);
    const auto scrollBy = [w](int rows) { w->GlyphScrollBar()->setValue(w->GlyphScrollBar()->value() + rows); };
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"one row down", [&] { scrollBy(1); }},
        {"select, then one row down before a repaint",
         [&] {
             w->OnGridClick(64 + 3, 77 + 3);
             scrollBy(1);
         }},
        {"select in the partly visible row, then one row up before a repaint",
         [&] {
             w->OnGridClick(3, 4 * 77 + 3);
             scrollBy(-1);
         }},
        {"a page down", [&] { w->GlyphScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"two rows up", [&] { scrollBy(-2); }},
    };
    for (const Step& step : steps) {
        step.act();
        QApplication::processEvents();
        EXPECT_EQ(PictureDifference(*w), "") << step.what;
        EXPECT_EQ(ScreenDifferences(*w), 0) << step.what;
    }
    prompts.answers = {Answer::No};
}

// The grid's kinds (marker colours and hints) follow every change of the
// component references: the list of glyphs used as components is kept
// while the grid scrolls, never past an edit.
TEST_F(GlyphGridWidgetTest, KindsFollowComponentChanges) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    SizeGrid(*w, 6 * 64, 4 * 77);
    GlyfTable& list = *Tables(*w->LoadedFont()).Glyf();
    // A simple glyph that just one composite uses, once: without it that
    // composite, the glyph is plainly simple.
    std::vector<int> users(static_cast<size_t>(list.GetCount()) + 1, 0);
    for (GlyphNumber g : list.Glyphs())
        if (const auto* components = list.GetComponents(g))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex.Value() + 1u < users.size()) ++users[c.glyphIndex.Value() + 1u];
    GlyphNumber composite, component;
    for (GlyphNumber g : list.Glyphs()) {
        if (composite != GlyphNumber()) break;
        if (const auto* components = list.GetComponents(g))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex.Value() + 1u < users.size() && users[c.glyphIndex.Value() + 1u] == 1 &&
                    list.GetGlyphKind(c.glyphIndex.ToNumber()) == GlyphKind::Simple) {
                    composite = g;
                    component = c.glyphIndex.ToNumber();
                    break;
                }
    }
    ASSERT_GT(composite, GlyphNumber());
    uint16_t shift = 0;  // glyphs inserted before both
    const auto expectKinds = [&](const char* when) {
        for (const GlyphNumber g : {GlyphNumber(composite.Value() + shift), GlyphNumber(component.Value() + shift)}) {
            const GlyphKind kind = list.GetGlyphKind(g);
            const GlyphType expected = kind == GlyphKind::Empty       ? GlyphType::Empty
                                       : kind == GlyphKind::Composite ? GlyphType::Composite
                                       : list.IsUsedAsComponent(g)    ? GlyphType::SimpleUsedAsComponent
                                                                      : GlyphType::Simple;
            EXPECT_EQ(w->GetGlyphType(g), expected) << when << ", " << g;
        }
    };
    expectKinds("opened");
    ASSERT_EQ(w->GetGlyphType(component), GlyphType::SimpleUsedAsComponent);
    const std::vector<GlyphComponent> components = *list.GetComponents(composite);
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"components deleted in the composite editor",
         [&] {
             while (list.GetComponentCount(composite) > 0) list.DeleteComponent(composite, 1);
         }},
        {"components added in the composite editor",
         [&] {
             for (const GlyphComponent& c : components) list.AddComponent(composite, c.glyphIndex);
         }},
        {"a component changed in place", [&] { (*list.GetComponents(composite))[0].glyphIndex = composite.ToId(); }},
        {"that change taken back", [&] { *list.GetComponents(composite) = components; }},
        {"a glyph inserted before them",
         [&] {
             ASSERT_TRUE(w->LoadedFont()->InsertGlyphs(Font::InsertAt::Top, 1, w->Selection()).value());
             shift = 1;
         }},
        {"the insertion undone",
         [&] {
             m->OnUndo();
             shift = 0;
         }},
        {"the composite cleared",
         [&] {
             w->Selection().Assign({composite});
             ASSERT_TRUE(w->LoadedFont()->ClearSelectedGlyphs(w->Selection()).value());
         }},
        {"the clearing undone", [&] { m->OnUndo(); }},
    };
    for (const Step& step : steps) {
        step.act();
        expectKinds(step.what);
    }
    ASSERT_EQ(w->GetGlyphType(component), GlyphType::SimpleUsedAsComponent);
    // The grid draws the kinds it names: the component's marker, after its
    // composite lost it, is that of a simple glyph.
    while (list.GetComponentCount(composite) > 0) list.DeleteComponent(composite, 1);
    w->GlyphScrollBar()->setValue(std::min((component.Value() - 1) / 6, w->GlyphScrollBar()->maximum()));
    w->RedrawGlyphGrid();
    EXPECT_EQ(w->GetGlyphType(component), GlyphType::Simple);
    EXPECT_EQ(MarkerAt(*w, component), Kind(0x40C040));
    prompts.answers = {Answer::No};
}

namespace {

// Counts the paint events of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

// A wheel step over the grid shows the rows that came in at once; the
// scroll bar's slider is repainted a moment later, out of the step.
TEST_F(GlyphGridWidgetTest, WheelStepRepaintsTheScrollBarAfterTheGrid) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    SizeGrid(*w, 6 * 64, 4 * 77);
    QApplication::processEvents();
    PaintCount bar;
    w->GlyphScrollBar()->installEventFilter(&bar);
    QElapsedTimer clock;
    clock.start();
    const QPointF at(10, 10);
    QWheelEvent wheel(at, w->GridPicture()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->GridPicture(), &wheel);
    QApplication::processEvents();
    const bool quick = clock.elapsed() < 25;  // well before the slider's repaint is due
    EXPECT_EQ(w->GlyphScrollBar()->value(), 1);
    EXPECT_EQ(PictureDifference(*w), "");
    EXPECT_EQ(ScreenDifferences(*w), 0);
    if (quick) {
        EXPECT_EQ(bar.paints, 0) << "the slider was repainted within the step";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.paints > 0; }, 10000));
    w->GlyphScrollBar()->removeEventFilter(&bar);
    prompts.answers = {Answer::No};
}

// The cell menu's Cut and Copy act on their own window and the main
// window's items follow: Cut and Copy with the selection, Paste with the
// clipboard, Undo with the cut.
TEST_F(GlyphGridWidgetTest, CellMenuCutAndCopyActOnTheirWindow) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    const GlyphNumber g = FirstOfType(*w, GlyphType::Simple);
    ASSERT_GT(g, GlyphNumber());
    const int count = w->LoadedFont()->GlyphCount();
    EXPECT_FALSE(m->Action(MenuCommand::Cut)->isEnabled());

    w->ToggleGlyphSelection(g.ToId().Value());
    EXPECT_TRUE(m->Action(MenuCommand::Cut)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::Copy)->isEnabled());
    w->findChild<QAction*>(QStringLiteral("CellCopyItem"))->trigger();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count);
    EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());

    w->findChild<QAction*>(QStringLiteral("CellCutItem"))->trigger();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count - 1);
    EXPECT_FALSE(m->Action(MenuCommand::Cut)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::Undo)->isEnabled());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("*")));
}

// A composite pasted within its own font keeps its components; pasted
// into another font it arrives without them, and the user is told. After
// glyphs were inserted the copied numbers no longer name the same glyphs,
// so the paste is one from another font. Such a paste over a glyph that
// composites use is refused, and the window shows why.
TEST_F(GlyphGridWidgetTest, PastedCompositesKeepTheirComponentsOnlyInTheirFont) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* first = m->GetActiveFontWindow();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf"), QStringLiteral("other.ttf")));
    FontWindow* second = m->GetActiveFontWindow();
    ASSERT_TRUE(first && second && first != second);
    const GlyphNumber aacute = GlyphNamed(*first, "Aacute");
    // No composite uses it: it may be left without an outline.
    const GlyphNumber b = GlyphNamed(*first, "quotedbl");
    ASSERT_GT(aacute, GlyphNumber());
    ASSERT_GT(b, GlyphNumber());
    ASSERT_FALSE(first->LoadedFont()->Glyf()->IsUsedAsComponent(b));
    // The glyph IDs of the components, or none for a glyph that is no composite.
    auto componentsOf = [](FontWindow& w, GlyphNumber g) -> std::optional<std::vector<uint16_t>> {
        const auto* components = std::as_const(*w.LoadedFont()->Glyf()).GetComponents(g);
        if (!components) return std::nullopt;
        std::vector<uint16_t> ids;
        for (const GlyphComponent& c : *components) ids.push_back(c.glyphIndex.Value());
        return ids;
    };
    const auto components = componentsOf(*first, aacute);
    ASSERT_TRUE(components && !components->empty());

    auto pasteInto = [&](FontWindow& w) {
        w.Selection().Assign({b});
        w.PasteCommand();
        return componentsOf(w, b);
    };
    prompts.informations.clear();  // what the fonts' loading told
    first->Selection().Assign({aacute});
    first->CopyCommand();

    auto pasted = pasteInto(*first);
    EXPECT_EQ(pasted, components);
    EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join(QStringLiteral("|")).toStdString();

    const QString note = QStringLiteral(
        "The composite glyph arrived without its components: components come along only when glyphs are pasted into "
        "the font they were copied from, before glyphs are inserted into it or deleted from it.");
    pasted = pasteInto(*second);
    EXPECT_EQ(pasted, std::vector<uint16_t>());
    EXPECT_EQ(prompts.informations.join(QStringLiteral("|")), note);

    prompts.informations.clear();
    ASSERT_TRUE(first->LoadedFont()->InsertGlyphs(Font::InsertAt::AfterLast, 1, first->Selection()).ok());
    pasted = pasteInto(*first);
    EXPECT_EQ(pasted, std::vector<uint16_t>());
    EXPECT_EQ(prompts.informations.join(QStringLiteral("|")), note);

    // "A" is a component of "Aacute": the paste is refused, A keeps its
    // outline, nothing arrives, and the refusal alone is told.
    const GlyphNumber a = GlyphNamed(*second, "A");
    ASSERT_EQ(second->LoadedFont()->Glyf()->GetGlyphKind(a), GlyphKind::Simple);
    const int steps = second->LoadedFont()->History().CurrentStep();
    prompts.informations.clear();
    second->Selection().Assign({a});
    second->PasteCommand();
    EXPECT_EQ(second->LoadedFont()->Glyf()->GetGlyphKind(a), GlyphKind::Simple);
    EXPECT_GT(second->LoadedFont()->Glyf()->GetSimpleGlyph(a)->numberOfContours(), 0);
    EXPECT_EQ(second->LoadedFont()->History().CurrentStep(), steps);
    ASSERT_EQ(prompts.informations.size(), 1);
    EXPECT_TRUE(prompts.informations[0].startsWith(
        QStringLiteral("Glyph %1 (A) is used in composite glyph ").arg(a.ToId().Value())))
        << prompts.informations[0].toStdString();
    EXPECT_TRUE(prompts.informations[0].endsWith(QStringLiteral(" and cannot be left empty by a paste.")))
        << prompts.informations[0].toStdString();
}

}  // namespace zel
