// Unsaved changes: which fonts are asked about when they close, what the
// question says, the caption's mark, Close All and Exit stopping at Cancel,
// the clipboard question at the end, and the start with a stored maximised
// frame.
#include "GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/core/GlyphNaming.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/windows/SamplesWindow.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMdiArea>
#include <QMimeData>
#include <QShowEvent>

#include <functional>

namespace zel {

using Answer = UserPrompts::Answer;

namespace {

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return {f.readAll(), QFileInfo(path).lastModified()};
}

// Gives the file a modification time long past, so that any rewrite shows.
FileState Aged(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_TRUE(
        f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC), QFileDevice::FileModificationTime));
    f.close();
    return StateOf(path);
}

// Selects the first simple glyph no composite uses, and gives it.
GlyphNumber SelectFreeGlyph(FontWindow& w) {
    GlyfTable& list = *Tables(*w.LoadedFont()).Glyf();
    for (GlyphNumber g : GlyphNumbers(w.LoadedFont()->GlyphCount()))
        if (list.GetGlyphKind(g) == GlyphKind::Simple && !list.IsUsedAsComponent(g)) {
            w.Selection().Assign({g});
            return g;
        }
    return {};
}

}  // namespace

using UnsavedChangesTest = GuiTest;

TEST_F(UnsavedChangesTest, OnlyAChangedFontIsAskedAboutAndAnUntouchedFileStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(MainWindow&, FontWindow&)> act;
        bool changed;
        bool saved = false;
        // Whether the file on disk still has parts a save drops.
        bool fileHasDroppedParts = true;
    };
    const std::vector<Case> cases = {
        {"nothing done", [](MainWindow&, FontWindow&) {}, false},
        {"a glyph deleted",
         [](MainWindow&, FontWindow& w) {
             SelectFreeGlyph(w);
             w.DeleteCommand();
         },
         true},
        {"a glyph deleted, then undone",
         [](MainWindow& m, FontWindow& w) {
             SelectFreeGlyph(w);
             w.DeleteCommand();
             m.OnUndo();
         },
         false},
        {"glyphs inserted, undone and redone",
         [](MainWindow& m, FontWindow& w) {
             w.InsertCommand(Font::InsertAt::Top, 2);
             m.OnUndo();
             m.OnRedo();
         },
         true},
        {"a table dialog that renamed a glyph",
         [](MainWindow&, FontWindow& w) {
             w.RunTableDialog([&] {
                 for (GlyphNumber g : GlyphNumbers(w.LoadedFont()->GlyphCount()))
                     if (HeldGlyphName(w.LoadedFont()->Post(), g)->index >= PostTable::FirstOwnIndex) {
                         ASSERT_EQ(StoreOwnGlyphName(Tables(*w.LoadedFont()).Post(), g, "zzrenamed"),
                                   GlyphNameResult::Stored);
                         return;
                     }
                 FAIL() << "no glyph with a name of its own";
             });
         },
         true},
        {"a table dialog that changed nothing", [](MainWindow&, FontWindow& w) { w.RunTableDialog([] {}); }, false},
        {"a change, then saved",
         [this](MainWindow& m, FontWindow& w) {
             SelectFreeGlyph(w);
             w.DeleteCommand();
             prompts.answers = {Answer::Yes};  // to the parts a save drops
             m.OnFileSave();
         },
         false, true},
        {"saved, then changed again: the file has nothing left that a save drops",
         [this](MainWindow& m, FontWindow& w) {
             SelectFreeGlyph(w);
             w.DeleteCommand();
             prompts.answers = {Answer::Yes};  // to the parts a save drops
             m.OnFileSave();
             SelectFreeGlyph(w);
             w.DeleteCommand();
         },
         true, true, false},
    };
    auto m = MakeMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString f = FontCopy(QStringLiteral("DejaVuSans.ttf"), QStringLiteral("case.ttf"));
        const FileState before = Aged(f);
        m->OpenFontFile(f);
        FontWindow* w = m->GetActiveFontWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->windowTitle(), f);
        c.act(*m, *w);
        m->UpdateMenuItems();
        EXPECT_EQ(w->FontChanged(), c.changed);
        EXPECT_EQ(w->parentWidget()->windowTitle(), c.changed ? f + QStringLiteral("*") : f);

        prompts.questions.clear();
        prompts.answers = {Answer::No};
        m->OnFileClose();
        QApplication::processEvents();
        EXPECT_TRUE(m->Children().empty());
        if (c.changed) {
            ASSERT_EQ(prompts.questions.size(), 1);
            // The question names what a save drops.
            const QStringList lines = prompts.questions[0].split(QLatin1Char('\n'));
            EXPECT_EQ(lines[0], QStringLiteral("Save changes to %1?").arg(f));
            if (c.fileHasDroppedParts) {
                EXPECT_TRUE(lines.contains(QStringLiteral("A save does not keep these parts of the font:")));
                EXPECT_TRUE(lines.contains(QStringLiteral("The 'GPOS' table")));
            } else {
                EXPECT_EQ(lines.size(), 1) << prompts.questions[0].toStdString();
            }
        } else {
            EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
        }
        // Answered No, or not asked: the file is as it was, byte for byte and time.
        if (!c.saved) {
            EXPECT_TRUE(StateOf(f) == before);
        }
    }
}

// Save All writes only the fonts with changes: an untouched font's file
// stays as it was, with every part this program does not keep. Save asks
// before a save that drops parts of the file, naming them; No saves
// nothing, and once the file holds only what a save keeps nothing is asked.
TEST_F(UnsavedChangesTest, SaveAllSavesOnlyChangedFontsAndSaveAsksBeforeDroppingParts) {
    auto m = MakeMain();
    const QString untouched = dir.filePath(QStringLiteral("FreeSerif.ttf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSerif.ttf"), untouched));
    QFile::setPermissions(untouched, QFile::ReadOwner | QFile::WriteOwner);
    const QString edited = FontCopy(QStringLiteral("DejaVuSans.ttf"));
    const FileState untouchedBefore = Aged(untouched);
    FileState editedBefore = Aged(edited);
    m->OpenFontFile(untouched);
    FontWindow* u = m->GetActiveFontWindow();
    m->OpenFontFile(edited);
    FontWindow* e = m->GetActiveFontWindow();
    ASSERT_TRUE(u && e && u != e);
    SelectFreeGlyph(*e);
    e->DeleteCommand();
    m->UpdateMenuItems();

    // The question names the file and what goes; No saves nothing.
    prompts.questions.clear();
    prompts.answers = {Answer::No};
    m->OnFileSaveAll();
    ASSERT_EQ(prompts.questions.size(), 1);
    const QStringList lines = prompts.questions[0].split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("Save %1?").arg(edited));
    EXPECT_EQ(prompts.questions[0], QStringLiteral("Save %1?").arg(edited) + e->DroppedPartsText());
    EXPECT_TRUE(lines.contains(QStringLiteral("A save does not keep these parts of the font:")));
    EXPECT_TRUE(lines.contains(QStringLiteral("The 'GPOS' table")));
    EXPECT_TRUE(StateOf(edited) == editedBefore);
    EXPECT_TRUE(e->FontChanged());

    // Yes: the changed font is saved, the untouched one is not.
    prompts.questions.clear();
    prompts.answers = {Answer::Yes};
    m->OnFileSaveAll();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_FALSE(StateOf(edited) == editedBefore);
    EXPECT_FALSE(e->FontChanged());
    EXPECT_EQ(e->parentWidget()->windowTitle(), edited);
    EXPECT_TRUE(StateOf(untouched) == untouchedBefore);

    // Changed again: the file has nothing left to drop, so nothing is asked.
    editedBefore = Aged(edited);
    SelectFreeGlyph(*e);
    e->DeleteCommand();
    prompts.questions.clear();
    m->OnFileSaveAll();
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    EXPECT_FALSE(StateOf(edited) == editedBefore);
    EXPECT_TRUE(StateOf(untouched) == untouchedBefore);

    // Save on the untouched font asks too; No leaves its file alone.
    m->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(u->parentWidget()));
    prompts.answers = {Answer::No};
    m->OnFileSave();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0], QStringLiteral("Save %1?").arg(untouched) + u->DroppedPartsText());
    EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("\nThe 'GSUB' table")));
    EXPECT_TRUE(StateOf(untouched) == untouchedBefore);
}

// Save As writes a new file without the parts a save drops: it asks first,
// as Save does, naming the new file and the parts; No writes nothing and
// keeps the window's name. The question comes once for a font.
TEST_F(UnsavedChangesTest, SaveAsAsksBeforeDroppingPartsOnceForAFont) {
    auto m = MakeMain();
    const QString f = dir.filePath(QStringLiteral("NotoSansMono.ttf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf"), f));
    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    const FileState before = Aged(f);
    m->OpenFontFile(f);
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    w->InsertCommand(Font::InsertAt::Top, 1);

    // No: nothing written, the window keeps its file.
    const QString copy = dir.filePath(QStringLiteral("copy.ttf"));
    prompts.saveNames = {copy};
    prompts.answers = {Answer::No};
    m->OnFileSaveAs();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0], QStringLiteral("Save %1?").arg(copy) + w->DroppedPartsText());
    for (const char* part : {"The 'GPOS' table", "The 'GSUB' table", "A save does not keep these parts of the font:"})
        EXPECT_TRUE(prompts.questions[0].split(QLatin1Char('\n')).contains(QString::fromLatin1(part))) << part;
    EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("(hinting)")));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(w->FileName(), f);
    EXPECT_TRUE(w->FontChanged());

    // Yes: written and renamed.
    prompts.questions.clear();
    prompts.saveNames = {copy};
    prompts.answers = {Answer::Yes};
    m->OnFileSaveAs();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(w->FileName(), copy);
    EXPECT_FALSE(w->FontChanged());
    EXPECT_TRUE(StateOf(f) == before);

    // Agreed once: neither Save As nor Save asks again for this font.
    prompts.questions.clear();
    const QString second = dir.filePath(QStringLiteral("second.ttf"));
    prompts.saveNames = {second};
    m->OnFileSaveAs();
    m->OnFileSave();
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(second));

    // A font agreed to by Save is not asked about by Save As either.
    m->OpenFontFile(f);
    w = m->GetActiveFontWindow();
    prompts.questions.clear();
    prompts.answers = {Answer::Yes};
    m->OnFileSave();  // agreed
    prompts.saveNames = {dir.filePath(QStringLiteral("third.ttf"))};
    m->OnFileSaveAs();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(QStringLiteral("Save %1?\n").arg(f)));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("third.ttf"))));
}

TEST_F(UnsavedChangesTest, CancelEndsCloseAllAndExitAndClosesNothingMore) {
    auto m = MakeMain();
    InstallStubEditors(*m);
    std::vector<QString> files;
    std::vector<FileState> states;
    for (const char* name : {"a.ttf", "b.ttf", "c.ttf"}) {
        files.push_back(FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QString::fromLatin1(name)));
        states.push_back(Aged(files.back()));
        m->OpenFontFile(files.back());
        FontWindow* w = m->GetActiveFontWindow();
        w->OpenGlyphEditor(GlyphNumber(SelectFreeGlyph(*w).Value() + 1));
        SelectFreeGlyph(*w);
        w->DeleteCommand();
    }
    const std::vector<FontWindow*> w = m->FontWindows();
    ASSERT_EQ(w.size(), 3u);
    const std::vector<std::pair<const FontWindow*, std::string>> names{{w[0], "a"}, {w[1], "b"}, {w[2], "c"}};
    const std::vector<std::string> all{"a", "a+", "b", "b+", "c", "c+"};
    ASSERT_EQ(WindowLayout(*m, names), all);

    // Cancel at the first question (the last font): nothing closes, not
    // even an editor, and no file is touched.
    prompts.answers = {Answer::Cancel};
    m->OnFileCloseAll();
    QApplication::processEvents();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(QStringLiteral("Save changes to %1?").arg(files[2])));
    EXPECT_EQ(WindowLayout(*m, names), all);
    for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(StateOf(files[i]) == states[i]) << i;

    // Exit the same: the main window stays, with every window.
    prompts.questions.clear();
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(m->close());
    QApplication::processEvents();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(WindowLayout(*m, names), all);

    // No for the last font, Cancel for the one before: the first is never asked.
    prompts.questions.clear();
    prompts.answers = {Answer::No, Answer::Cancel};
    m->OnFileCloseAll();
    QApplication::processEvents();
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(WindowLayout(*m, names), (std::vector<std::string>{"a", "a+", "b", "b+"}));
    for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(StateOf(files[i]) == states[i]) << i;

    prompts.answers = {Answer::No, Answer::No};
    EXPECT_TRUE(m->close());
}

TEST_F(UnsavedChangesTest, ClipboardQuestionOnlyForDataThisProgramPutThere) {
    // Another program (another copy of this one, say) put glyphs there.
    auto m = MakeMain();
    auto* foreign = new QMimeData;
    foreign->setData(QString::fromLatin1(GlyphSelectionMimeType), QByteArray(12, '\0'));
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_TRUE(m->close());
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    const QMimeData* kept = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(kept && kept->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));

    // Copied here, then replaced by another program: no question either.
    m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    SelectFreeGlyph(*m->GetActiveFontWindow());
    m->OnCopy();
    auto* other = new QMimeData;
    other->setData(QString::fromLatin1(GlyphSelectionMimeType), QByteArray(12, '\0'));
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_TRUE(m->close());
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
}

TEST_F(UnsavedChangesTest, StartWithAStoredMaximisedFrameOpensAWholeFontWindow) {
    // As the last run left it: maximised (and hidden when it was stored),
    // the samples window shown.
    WriteSettingsString(QStringLiteral("1.0\\Main Window"), QStringLiteral("Position"), QStringLiteral("0,1"));
    WriteSettingsString(QStringLiteral("1.0\\Tool Windows"), QStringLiteral("Samples"),
                        QStringLiteral("1,0,224,156,144,320"));
    struct ShowWatch : QObject {
        QWidget* frame = nullptr;
        int shown = 0, shownBeforeFrame = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show) {
                ++shown;
                if (!frame || !frame->isVisible()) ++shownBeforeFrame;
            }
            return false;
        }
    } watch;
    auto m = std::make_unique<MainWindow>(proxyOptions, prompts);
    watch.frame = m.get();
    m->Samples()->installEventFilter(&watch);
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->Start(f);
    EXPECT_TRUE(m->Ready());
    EXPECT_TRUE(m->isMaximized());
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    // A window of whole cells, many of them, as File > Open gives.
    EXPECT_GE(w->GridPicture()->width(), 4 * 64);
    EXPECT_GE(w->GridPicture()->height(), 3 * 77);
    EXPECT_EQ(w->GridPicture()->width() % 64, 0);
    // The samples window is shown, after the frame, and its item is checked.
    QApplication::processEvents();
    EXPECT_TRUE(m->Samples()->isVisible());
    EXPECT_TRUE(m->Action(MenuCommand::Samples)->isChecked());
    EXPECT_GE(watch.shown, 1);
    EXPECT_EQ(watch.shownBeforeFrame, 0);
    m->Samples()->removeEventFilter(&watch);
}

}  // namespace zel
