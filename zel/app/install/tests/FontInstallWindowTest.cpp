// The font test view, installing a font for the desktop and opening an
// installed one, with the test's own data and cache folders.
#include "zel/app/windows/tests/GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/install/FontInstaller.h"
#include "zel/app/install/FontTestView.h"
#include "zel/app/install/InstalledFontsDialog.h"
#include "zel/app/windows/GlyphEditWindow.h"
#include "zel/model/Font.h"
#include "zel/model/HmtxTable.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <stdexcept>

namespace zel {

namespace {

using Answer = UserPrompts::Answer;

class FontInstallWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        m = MakeMain();
    }
    void TearDown() override {
        prompts.answers = {Answer::No, Answer::No, Answer::No};
        m.reset();
        GuiTest::TearDown();
    }

    FontWindow* Open(const QString& as = QString()) {
        m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf"), as));
        return m->GetActiveFontWindow();
    }
    QString FontsFolder() const { return dir.filePath(QStringLiteral("data/fonts")); }

    // Whether two font files hold the same tables (dates and checksums aside).
    bool SameTables(const QString& a, const QString& b) {
        QString out;
        const int rc =
            RunProgram(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\n"
                                       "sys.path.insert(0, sys.argv[1])\n"
                                       "import fontjudge\n"
                                       "print(fontjudge.tables(sys.argv[2]) == fontjudge.tables(sys.argv[3]))\n"),
                        QStringLiteral(PROJECT_SOURCE_DIR "/tools/zelfont/tests"), a, b},
                       &out);
        EXPECT_EQ(rc, 0) << out.toStdString();
        return out.trimmed() == QStringLiteral("True");
    }

    bool Listed(const QString& path) {
        const Result<QString> list = ListFontconfigFonts();
        EXPECT_TRUE(list.ok()) << list.error();
        return FontListHasFile(list.ok() ? list->toStdString() : std::string(), QFile::encodeName(path).toStdString());
    }

    std::unique_ptr<MainWindow> m;
};

// What the test view shows of "A", measured on its own font: the advance
// at one pixel per font unit, and the height of the ink of "A" drawn at 200
// pixels.
struct ShownA {
    double advance = 0;
    int inkHeight = 0;
    int size = 0;  // the size the view's text is shown at
};

ShownA MeasureShownA(QWidget* view, double unitsPerEm) {
    const QFont shown = view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font();
    ShownA a;
    a.size = shown.pointSize() > 0 ? shown.pointSize() : shown.pixelSize();
    QFont probe = shown;
    probe.setHintingPreference(QFont::PreferNoHinting);
    probe.setPixelSize(static_cast<int>(unitsPerEm));
    a.advance = QFontMetricsF(probe).horizontalAdvance(QStringLiteral("A"));
    probe.setPixelSize(200);
    QImage picture(600, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setFont(probe);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(100, 400), QStringLiteral("A"));
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    a.inkHeight = top < 0 ? 0 : bottom - top + 1;
    return a;
}

// What the font holds of "A": its advance and the height of its outline
// (from its lowest to its highest point), in font units.
struct HeldA {
    double advance = 0;
    double height = 0;
};

HeldA HeldAOf(FontWindow& w) {
    Font& font = *w.LoadedFont();
    const GlyphNumber g = GlyphNamed(w, "A");
    HeldA a;
    a.advance = font.Hmtx()->metrics.at(static_cast<size_t>(g.Value() - 1)).advanceWidth;
    const GlyphArrays& arrays = font.Glyf()->GetGlyphArrays(g);
    const auto [low, high] = std::minmax_element(arrays.points.begin(), arrays.points.end(),
                                                 [](const GlyphPoint& p, const GlyphPoint& q) { return p.y < q.y; });
    if (low != arrays.points.end()) a.height = high->y - low->y;
    return a;
}

// Every use of Test shows the font of the window it was chosen from as it
// is at that moment: three fonts in turn, then one of them again after an
// unsaved edit of "A", also at another size. The view is measured by
// drawing in its own font.
TEST_F(FontInstallWindowTest, EveryTestShowsItsOwnFontAsItIsNow) {
    // The test copies go to a temporary folder of this test's own.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    qputenv("TMPDIR", QFile::encodeName(temp));
    struct RestoreTemp {
        QByteArray old;
        ~RestoreTemp() {
            if (old.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", old);
        }
    } restoreTemp{oldTemp};
    m->UseGlyphEditWindows();
    const QString fonts[] = {QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSerif.ttf"),
                             QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                             QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")};
    std::vector<FontWindow*> windows;
    for (const QString& path : fonts) {
        const QString copy = dir.filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(QFile::copy(path, copy)) << path.toStdString();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        m->OpenFontFile(copy);
        windows.push_back(m->GetActiveFontWindow());
        ASSERT_NE(windows.back(), nullptr);
    }
    const auto testIn = [&](FontWindow* w, int size = 0) {
        m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        ShownA shown;
        OnNextModal([&](QWidget* view) {
            if (size > 0) view->findChild<QSpinBox*>(QStringLiteral("sizeSpinBox"))->setValue(size);
            shown = MeasureShownA(view, w->LoadedFont()->Head()->unitsPerEm);
            view->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        m->OnFontTest();
        return shown;
    };
    const auto expectShows = [](const ShownA& shown, FontWindow* w) {
        const HeldA held = HeldAOf(*w);
        const double em = w->LoadedFont()->Head()->unitsPerEm;
        EXPECT_NEAR(shown.advance, held.advance, 1.0);
        EXPECT_NEAR(shown.inkHeight, held.height * 200 / em, 3.0);
    };
    for (int round = 0; round < 2; ++round)
        for (FontWindow* w : windows) {
            SCOPED_TRACE(w->FileName().toStdString() + " round " + std::to_string(round));
            expectShows(testIn(w), w);
        }

    // "A" of the second font, its highest point moved up in its editor.
    FontWindow* edited = windows[1];
    m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(edited->parentWidget()));
    const GlyphNumber a = GlyphNamed(*edited, "A");
    const HeldA before = HeldAOf(*edited);
    edited->OpenGlyphEditor(a);
    QApplication::processEvents();
    auto* editor = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(editor, nullptr);
    editor->SetContourMode(false);
    const std::vector<GlyphPoint>& points = editor->Editor().Arrays().points;
    const auto highest = std::max_element(points.begin(), points.end(),
                                          [](const GlyphPoint& p, const GlyphPoint& q) { return p.y < q.y; });
    editor->Editor().SelectPoint(static_cast<int32_t>(highest - points.begin()) + 1);
    ASSERT_TRUE(editor->Editor().MoveSelectedPoints(0, -400).value());
    m->UpdateMenuItems();
    EXPECT_TRUE(edited->parentWidget()->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_NEAR(HeldAOf(*edited).height, before.height + 400, 0.5);
    for (int size : {0, 71}) {
        SCOPED_TRACE(size);
        const ShownA shown = testIn(edited, size);
        expectShows(shown, edited);
        if (size > 0) {
            EXPECT_EQ(shown.size, size);
        }
    }
    // The others are shown as they are too.
    expectShows(testIn(windows[0]), windows[0]);
    // Every test took its copy away with it.
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(temp).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FontInstallWindowTest, TestViewShowsTheFontAsEditedUnderAFreshName) {
    FontWindow* w = Open();
    Font& font = *w->LoadedFont();
    const std::vector<NameRecord> names = font.Name()->Records();
    // An unsaved edit: glyph 'A' (ID 36) twice as wide.
    HorMetric& a = Tables(font).Hmtx()->metrics.at(36);
    const int wide = a.advanceWidth * 2;
    a.advanceWidth = static_cast<uint16_t>(wide);
    const double em = font.Head()->unitsPerEm;

    QString family;
    double advance = 0;
    bool sizeFollows = false;
    OnNextModal([&](QWidget* d) {
        auto* view = static_cast<FontTestView*>(d);
        family = QFontInfo(view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font()).family();
        QFont probe = view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font();
        probe.setPixelSize(1000);
        advance = QFontMetricsF(probe).horizontalAdvance(QStringLiteral("A"));
        view->findChild<QSpinBox*>(QStringLiteral("sizeSpinBox"))->setValue(100);
        sizeFollows = view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font().pointSize() == 100;
        view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))
            ->setPlainText(QStringLiteral("Sphinx of black quartz"));
        view->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnFontTest();
    EXPECT_TRUE(family.startsWith(QStringLiteral("ZEL test view"))) << family.toStdString();
    EXPECT_NEAR(advance, wide * 1000 / em, 1.0) << "the edit shows before it is saved";
    EXPECT_TRUE(sizeFollows);
    EXPECT_FALSE(QFontDatabase::families().contains(family)) << "gone after the view closed";
    EXPECT_EQ(font.Name()->Records().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(font.Name()->Records()[i].data, names[i].data) << i;

    // A second test gets another name, and keeps the user's text and size.
    QString second, text;
    int size = 0, fontSize = 0;
    OnNextModal([&](QWidget* d) {
        auto* view = static_cast<FontTestView*>(d);
        second = QFontInfo(view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font()).family();
        text = view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->toPlainText();
        size = view->findChild<QSpinBox*>(QStringLiteral("sizeSpinBox"))->value();
        fontSize = view->findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font().pointSize();
        view->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnFontTest();
    EXPECT_TRUE(second.startsWith(QStringLiteral("ZEL test view")));
    EXPECT_NE(second, family);
    EXPECT_EQ(text, QStringLiteral("Sphinx of black quartz"));
    EXPECT_EQ(size, 100);
    EXPECT_EQ(fontSize, 100);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(QLatin1Char('\n')).toStdString();
}

// A view that fails is told in an error box ("Errr"); the test font is
// taken away all the same.
TEST_F(FontInstallWindowTest, TestViewThatFailsIsToldAndLeavesNothing) {
    FontWindow* w = Open();
    TestFamilyNames names(7);
    FontTestView view(QString(), m.get());
    QString family;
    prompts.informations.clear();  // what the opening said
    TestFont(prompts, m.get(), *w->LoadedFont(), names, view, [&](FontTestView& shown) {
        family = QFontInfo(shown.findChild<QPlainTextEdit*>(QStringLiteral("sampleTextEdit"))->font()).family();
        throw std::runtime_error("the view failed");
    });
    EXPECT_TRUE(family.startsWith(QStringLiteral("ZEL test view"))) << family.toStdString();
    EXPECT_EQ(prompts.errors.join(QLatin1Char('|')).toStdString(), "Errr");
    EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFontDatabase::families().contains(family)) << "gone after the view failed";
}

TEST_F(FontInstallWindowTest, InstallWritesTheFontAndFontconfigListsIt) {
    // A name a shell would read otherwise is kept as it is.
    FontWindow* w = Open(QStringLiteral("My \"odd\" $(x) font.ttf"));
    const QString target = FontsFolder() + QStringLiteral("/My \"odd\" $(x) font.ttf");
    m->OnFontInstall();
    ASSERT_TRUE(QFileInfo::exists(target)) << prompts.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompts.informations.value(prompts.informations.size() - 1),
              QStringLiteral("Font succesfully installed."));
    EXPECT_TRUE(Listed(target));
    const QString saved = dir.filePath(QStringLiteral("saved.ttf"));
    ASSERT_TRUE(w->LoadedFont()->SaveToFile(QFile::encodeName(saved).toStdString()));
    EXPECT_TRUE(SameTables(target, saved));

    // Installing again asks; No changes nothing.
    const QDateTime written = QFileInfo(target).lastModified();
    const qsizetype informations = prompts.informations.size();
    prompts.answers = {Answer::No};
    m->OnFontInstall();
    EXPECT_EQ(prompts.questions.last(), QStringLiteral("Do you want to overwrite %1?").arg(target));
    EXPECT_EQ(QFileInfo(target).lastModified(), written);
    EXPECT_EQ(prompts.informations.size(), informations);

    // The installed font is offered under its family and style and opens.
    OnNextModal([&](QWidget* d) {
        auto* dialog = static_cast<InstalledFontsDialog*>(d);
        const auto found = dialog->findChild<QListWidget*>(QStringLiteral("fontList"))
                               ->findItems(QStringLiteral("DejaVu Sans Book (TrueType)"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        for (QListWidgetItem* item : found) {
            dialog->findChild<QListWidget*>(QStringLiteral("fontList"))->setCurrentItem(item);
            if (dialog->ChosenFile() == target) break;
        }
        EXPECT_EQ(dialog->ChosenFile(), target);
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnFileInstalledFont();
    EXPECT_EQ(m->GetActiveFontWindow()->FileName(), target);
}

// Each of fontconfig's steps that fails is told in an information box, and
// no success is claimed: fc-cache missing or failing, fc-list failing, and
// fc-list not listing the file that fc-cache has just taken in. The programs are scripts in a folder of
// their own, which is the whole PATH.
TEST_F(FontInstallWindowTest, AFailedFontconfigStepIsToldAndNoSuccessClaimed) {
    const struct {
        const char* name;
        const char* fcCache;  // script body, or none: no such program
        const char* fcList;
        const char* error;  // how the message starts
    } cases[] = {
        {"no fc-cache", nullptr, nullptr, "Install Error [wri]: fc-cache could not be started: "},
        {"fc-cache fails", "echo refused >&2; exit 3", nullptr, "Install Error [wri]: fc-cache failed: refused"},
        {"fc-list fails", "exit 0", "echo broken >&2; exit 1", "Install Error [Wrong Key]: fc-list failed: broken"},
        {"file not listed", "exit 0", "printf 'Other\\tBook\\t/usr/share/fonts/other.ttf\\n'; exit 0",
         "Install Error [add]: fontconfig does not list "},
    };
    Open();
    const QByteArray path = qgetenv("PATH");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir programs(dir.filePath(QStringLiteral("programs/%1").arg(&c - cases)));
        ASSERT_TRUE(programs.mkpath(QStringLiteral(".")));
        for (auto [program, body] : {std::pair{"fc-cache", c.fcCache}, std::pair{"fc-list", c.fcList}}) {
            if (!body) continue;
            QFile script(programs.filePath(QString::fromLatin1(program)));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\n") + body + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        prompts.errors.clear();
        prompts.informations.clear();
        prompts.answers = {Answer::Yes};  // overwrite what an earlier case wrote
        qputenv("PATH", programs.path().toLocal8Bit());
        m->OnFontInstall();
        qputenv("PATH", path);
        // Told in an error box, and no success claimed.
        EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].startsWith(QString::fromLatin1(c.error))) << prompts.errors[0].toStdString();
    }
}

}  // namespace

}  // namespace zel
