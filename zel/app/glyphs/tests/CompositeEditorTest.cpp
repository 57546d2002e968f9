// Opening empty and composite glyphs from the font window: the choice for
// an empty glyph, the composite editor and its glyph picker.
#include "zel/app/windows/tests/GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/glyphs/CompositeGlyphEditor.h"
#include "zel/app/glyphs/EmptyGlyphDialog.h"
#include "zel/app/glyphs/GlyphPickerDialog.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>

#include <optional>

namespace zel {

namespace {

using Answer = UserPrompts::Answer;

// Runs action on the next modal dialog of type T once it is shown.
template <typename T>
void OnNextModalOf(std::function<void(T&)> action, int tries = 0) {
    // The first try is posted with no delay, so it runs once the dialog's own event loop spins. It
    // must be set up before the call that opens the dialog, because that call blocks. Later tries
    // come 5 ms apart. After 400 tries the action is dropped, and the test fails on its own checks
    // instead of hanging.
    QTimer::singleShot(tries == 0 ? 0 : 5, [action, tries] {
        // A modal dialog of another type fails the cast and is polled again.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && dynamic_cast<T*>(d)) {
            action(*dynamic_cast<T*>(d));
            return;
        }
        if (tries < 400) OnNextModalOf<T>(action, tries + 1);
    });
}

// Each test opens a fresh main window on the file that FontCopy returns, so every test starts from
// the same font.
class CompositeEditorTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m = MakeMain();
        path = FontCopy(QStringLiteral("DejaVuSans.ttf"));
        m->OpenFontFile(path);
        w = m->GetActiveFontWindow();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        // Queues two No answers for any questions asked while the main window is destroyed.
        prompts.answers = {Answer::No, Answer::No};
        m.reset();
        GuiTest::TearDown();
    }

    // Reads the table from the loaded font each time, so checks see what the editor wrote into it.
    GlyfTable& Glyphs() { return *Tables(*w->LoadedFont()).Glyf(); }

    GlyphNumber Named(const char* name) {
        const GlyphNumber g = GlyphNamed(*w, name);
        EXPECT_NE(g, GlyphNumber()) << name;
        return g;
    }

    void DoubleClick(GlyphNumber g) {
        const int columns = GridColumns(w->GridPicture()->width());
        // Scrolls so that the glyph's row is the top row. For example, glyph 40 with 16 columns is
        // row (40-1)/16 = 2.
        w->GlyphScrollBar()->setValue((g.Value() - 1) / columns);
        QApplication::processEvents();
        // The cell is placed using the scroll value after events were processed, so the click
        // lands on the glyph's cell.
        const CellPlace p = GridCellPlace(g.Value(), columns, w->GlyphScrollBar()->value());
        // Sends the first click, as a real double-click does. Any modal dialog runs inside these
        // calls, so DoubleClick returns only after it closes.
        w->OnGridClick(p.x + 30, p.y + 40);  // a double-click's first click
        w->OnGridDoubleClick(p.x + 30, p.y + 40);
        QApplication::processEvents();
    }

    static int InkPixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    }

    // What fontTools reads of glyph name's components: one line per
    // component, "name x y" and the 2x2 transform when there is one.
    QStringList ComponentsByFontTools(const QString& file, const QString& name) {
        // fontTools reads the saved file on its own, without this program's reader. A non-zero
        // exit code fails the test and shows what the script printed.
        QString out;
        const int rc = RunProgram(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys\n"
                 "from fontTools.ttLib import TTFont\n"
                 "f = TTFont(sys.argv[1])\n"
                 "for c in f['glyf'][sys.argv[2]].components:\n"
                 "    t = getattr(c, 'transform', None)\n"
                 "    print(c.glyphName, c.x, c.y, '' if t is None else [[float(v) for v in r] for r in t])\n"),
             file, name},
            &out);
        EXPECT_EQ(rc, 0) << out.toStdString();
        // Trims each line, since the print leaves a trailing space when there is no transform.
        QStringList lines = out.trimmed().split(QLatin1Char('\n'));
        for (QString& l : lines) l = l.trimmed();
        return lines;
    }

    std::unique_ptr<MainWindow> m;
    FontWindow* w = nullptr;
    QString path;
};

// The handler for the choice dialog sets up the handler for the editor before it presses OK. That
// way each dialog is handled as it opens inside DoubleClick.
TEST_F(CompositeEditorTest, AnEmptyGlyphBecomesACompositeOfAPickedGlyph) {
    const GlyphNumber space = Named("space");
    const GlyphNumber a = Named("A");
    ASSERT_EQ(Glyphs().GetGlyphKind(space), GlyphKind::Empty);

    bool sawEmptyEditor = false;
    OnNextModalOf<EmptyGlyphDialog>([&](EmptyGlyphDialog& d) {
        EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("simpleButton"))->isChecked())
            << "Simple glyph is the first choice";
        OnNextModalOf<CompositeGlyphEditor>([&](CompositeGlyphEditor& e) {
            sawEmptyEditor =
                e.findChild<QLabel*>(QStringLiteral("componentCountLabel"))->text() == QStringLiteral("0 glyphs") &&
                !e.findChild<QPushButton*>(QStringLiteral("deleteButton"))->isEnabled() &&
                !e.findChild<QGroupBox*>(QStringLiteral("offsetGroup"))->isEnabled() &&
                !e.findChild<QGroupBox*>(QStringLiteral("scaleGroup"))->isEnabled() &&
                !e.findChild<QGroupBox*>(QStringLiteral("rotationGroup"))->isEnabled();
            // Setting runPicker means the picker is not run as a modal dialog. It is driven here,
            // and the glyph it shows is what gets added.
            e.runPicker = [&](GlyphPickerDialog& picker) -> std::optional<GlyphId> {
                EXPECT_EQ(picker.Shown(), GlyphId(0)) << "the picker starts at glyph 0";
                // The scroll bar value is the glyph ID, and the group title follows it.
                picker.findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(a.ToId().Value());
                EXPECT_EQ(picker.findChild<QGroupBox*>(QStringLiteral("glyphGroup"))->title(),
                          QStringLiteral(" Glyph: %1 ").arg(a.ToId().Value()));
                return picker.Shown();
            };
            e.findChild<QPushButton*>(QStringLiteral("addButton"))->click();
            EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("componentCountLabel"))->text(),
                      QStringLiteral("1 of 1 glyphs"));
            EXPECT_TRUE(e.findChild<QGroupBox*>(QStringLiteral("offsetGroup"))->isEnabled());
            EXPECT_GT(InkPixels(e.findChild<QLabel*>(QStringLiteral("componentImage"))->pixmap().toImage()), 100)
                << "the component's glyph is shown";
            e.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        d.findChild<QRadioButton*>(QStringLiteral("compositeButton"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    // By the time DoubleClick returns, both dialogs have closed, so the checks below see the
    // result in the font.
    DoubleClick(space);
    EXPECT_TRUE(sawEmptyEditor);
    EXPECT_EQ(Glyphs().GetGlyphKind(space), GlyphKind::Composite);
    EXPECT_TRUE(w->GlyphHint(space.ToId().Value()).startsWith(QStringLiteral("Composite glyph:")));
    // Below the name, the cell shows what the cell of A shows.
    const QRect outline(0, 14, 63, 62);
    EXPECT_EQ(w->DrawCell(space, 16).copy(outline), w->DrawCell(a, 16).copy(outline)) << "the grid shows the composite";
}

// Cancelling the editor with no components turns the glyph back into an empty glyph.
TEST_F(CompositeEditorTest, ACompositeLeftWithoutComponentsIsEmptyAgain) {
    const GlyphNumber space = Named("space");
    OnNextModalOf<EmptyGlyphDialog>([&](EmptyGlyphDialog& d) {
        OnNextModalOf<CompositeGlyphEditor>(
            [](CompositeGlyphEditor& e) { e.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click(); });
        d.findChild<QRadioButton*>(QStringLiteral("compositeButton"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    DoubleClick(space);
    EXPECT_EQ(Glyphs().GetGlyphKind(space), GlyphKind::Empty);

    // Cancel in the choice leaves the glyph as it was.
    OnNextModalOf<EmptyGlyphDialog>(
        [](EmptyGlyphDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click(); });
    DoubleClick(space);
    EXPECT_EQ(Glyphs().GetGlyphKind(space), GlyphKind::Empty);
}

// Aacute starts with two components: the A, then the accent. The editor shifts the A, scales the
// accent, and adds a B turned a quarter. It adds a C and deletes it again, then cancels. The three
// components are then checked as saved in the file.
TEST_F(CompositeEditorTest, EditingAacuteGoesIntoTheFontAndItsFile) {
    const GlyphNumber aacute = Named("Aacute");
    const GlyphNumber b = Named("B");
    const GlyphNumber c = Named("C");
    const std::vector<GlyphComponent> before = *Glyphs().GetComponents(aacute);
    ASSERT_EQ(before.size(), 2u);
    QString label;
    OnNextModalOf<CompositeGlyphEditor>([&](CompositeGlyphEditor& e) {
        label = e.findChild<QLabel*>(QStringLiteral("componentCountLabel"))->text();
        e.findChild<QSpinBox*>(QStringLiteral("xOffsetSpin"))->setValue(before[0].dx + 100);  // the A
        e.findChild<QScrollBar*>(QStringLiteral("componentScrollBar"))->setValue(2);          // the accent
        EXPECT_EQ(e.Current(), 2);
        // Position 1500 is an x scale of 1.5, which is the [[1.5, 0.0], ...] expected in the file.
        e.findChild<QSpinBox*>(QStringLiteral("xScaleSpin"))->setValue(1500);

        GlyphId pick = aacute.ToId();  // the glyph itself first: refused
        e.runPicker = [&](GlyphPickerDialog&) -> std::optional<GlyphId> { return pick; };
        // Only messages shown after this point are compared.
        const qsizetype shown = prompts.informations.size();
        e.findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        // A refused pick adds nothing, so the next add makes three components, not four.
        EXPECT_EQ(prompts.informations.mid(shown), QStringList{QStringLiteral("You can't use the source glyph")});
        pick = b.ToId();
        e.findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("componentCountLabel"))->text(), QStringLiteral("3 of 3 glyphs"));
        e.findChild<QRadioButton*>(QStringLiteral("rotate90Button"))->click();
        EXPECT_FALSE(e.findChild<QGroupBox*>(QStringLiteral("scaleGroup"))->isEnabled());
        pick = c.ToId();
        e.findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        // After the C is deleted, the B at 3 is current again and keeps its rotation button.
        e.findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();  // the C goes again, the B is current
        EXPECT_EQ(e.Current(), 3);
        EXPECT_TRUE(e.findChild<QRadioButton*>(QStringLiteral("rotate90Button"))->isChecked());
        e.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();  // changes stay
    });
    DoubleClick(aacute);
    EXPECT_EQ(label, QStringLiteral("1 of 2 glyphs"));
    ASSERT_EQ(Glyphs().GetComponentCount(aacute), 3);

    const QString saved = dir.filePath(QStringLiteral("saved.ttf"));
    ASSERT_TRUE(w->LoadedFont()->SaveToFile(QFile::encodeName(saved).toStdString()));
    const QStringList expected = {
        QStringLiteral("A %1 %2").arg(before[0].dx + 100).arg(before[0].dy),
        QStringLiteral("acutecomb %1 %2 [[1.5, 0.0], [0.0, 1.0]]").arg(before[1].dx).arg(before[1].dy),
        QStringLiteral("B 0 0 [[0.0, -1.0], [1.0, 0.0]]"),
    };
    QStringList got = ComponentsByFontTools(saved, QStringLiteral("Aacute"));
    ASSERT_EQ(got.size(), 3) << got.join(QLatin1Char('|')).toStdString();
    // Puts a fixed word in place of the accent's name, so the check does not depend on the name
    // the font gives it.
    got[1].replace(QRegularExpression(QStringLiteral("^\\S+")), QStringLiteral("acutecomb"));
    EXPECT_EQ(got, expected);
    QString out;
    // ots-sanitize must accept the saved file and end with 0.
    EXPECT_EQ(
        RunProgram(QStringLiteral("/usr/bin/ots-sanitize"), {saved, dir.filePath(QStringLiteral("ots.ttf"))}, &out), 0)
        << out.toStdString();
}

TEST_F(CompositeEditorTest, ViewSizesAndUpDownEdits) {
    Font& font = *w->LoadedFont();
    CompositeGlyphEditor e(font, Named("Aacute"), prompts);
    e.show();
    QApplication::processEvents();
    const int normal = InkPixels(e.findChild<QLabel*>(QStringLiteral("compositeImage"))->pixmap().toImage());
    // Each step moves the view size on: normal, then small, then tiny, then back to normal.
    e.StepViewScale();
    EXPECT_TRUE(e.findChild<QAction*>(QStringLiteral("smallSizeAction"))->isChecked());
    const int small = InkPixels(e.findChild<QLabel*>(QStringLiteral("compositeImage"))->pixmap().toImage());
    e.StepViewScale();
    EXPECT_TRUE(e.findChild<QAction*>(QStringLiteral("tinySizeAction"))->isChecked());
    e.StepViewScale();
    EXPECT_TRUE(e.findChild<QAction*>(QStringLiteral("normalSizeAction"))->isChecked());
    // Half the size in each direction gives about a quarter of the ink, and 3 leaves a margin.
    EXPECT_GT(normal, 3 * small) << "half the size, a quarter of the ink";

    // Typing 2500 and leaving the edit stores the up-down's maximum.
    e.findChild<QSpinBox*>(QStringLiteral("xScaleSpin"))->findChild<QLineEdit*>()->setText(QStringLiteral("2500"));
    // interpretText does what leaving the edit box does. Text of 2500 is clamped to position 1999,
    // and 1999 / 1000 = 1.999.
    e.findChild<QSpinBox*>(QStringLiteral("xScaleSpin"))->interpretText();
    EXPECT_DOUBLE_EQ(Glyphs().GetComponents(Named("Aacute"))->at(0).xScale, 1.999);
}

TEST_F(CompositeEditorTest, TheComponentPreviewShowsTheWholeGlyph) {
    // The acute of Aacute lies left of its origin (x -653 to -272): it
    // still shows whole and in the middle of the small view.
    CompositeGlyphEditor e(*w->LoadedFont(), Named("Aacute"), prompts);
    e.show();
    e.findChild<QScrollBar*>(QStringLiteral("componentScrollBar"))->setValue(2);
    QApplication::processEvents();
    const QImage picture = e.findChild<QLabel*>(QStringLiteral("componentImage"))->pixmap().toImage();
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // Insets the picture by a twentieth on each side. The ink must lie inside this, centred within
    // 2 pixels and wider than a quarter of the picture.
    const QRect inner = picture.rect().adjusted(picture.width() / 20, picture.height() / 20, -picture.width() / 20,
                                                -picture.height() / 20);
    EXPECT_TRUE(inner.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_LE(std::abs(ink.center().x() - picture.width() / 2), 2);
    EXPECT_LE(std::abs(ink.center().y() - picture.height() / 2), 2);
    EXPECT_GT(ink.width(), picture.width() / 4) << "fitted, not a dot";
}

TEST_F(CompositeEditorTest, TheScrollBarsThumbStandsAtTheCurrentComponent) {
    // Three components: the thumb takes a third of the groove, the top
    // third for the first component and the bottom third for the last.
    CompositeGlyphEditor e(*w->LoadedFont(), Named("onequarter"), prompts);
    e.show();
    QApplication::processEvents();
    // The bar runs from component 1 to 3.
    ASSERT_EQ(e.findChild<QScrollBar*>(QStringLiteral("componentScrollBar"))->maximum(), 3);
    QScrollBar* bar = e.findChild<QScrollBar*>(QStringLiteral("componentScrollBar"));
    for (int current = 1; current <= 3; ++current) {
        bar->setValue(current);
        EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("componentCountLabel"))->text(),
                  QStringLiteral("%1 of 3 glyphs").arg(current));
        // Fills the style option the way the scroll bar fills it for itself, so the style gives
        // back the groove and thumb as drawn.
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.singleStep = bar->singleStep();
        o.pageStep = bar->pageStep();
        o.upsideDown = bar->invertedAppearance();
        o.subControls = QStyle::SC_All;
        const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
        // The thumb centre as a fraction of the groove height must lie in that component's third.
        // For example, current 2 must fall between 0.333 and 0.667.
        const double middle = double(thumb.center().y() - groove.top()) / groove.height();
        EXPECT_GE(middle, (current - 1) / 3.0) << current;
        EXPECT_LE(middle, current / 3.0) << current;
    }
}

}  // namespace

}  // namespace zel
