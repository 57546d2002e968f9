// The main window with real fonts: the child windows, the recent-files list,
// saving, closing and exiting, the clipboard question and the menu state.
#include "GuiTestSupport.h"
#include "common/tests/OtherUser.h"
#include "common/tests/PermissionBits.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/glyphs/GridDistanceDialog.h"
#include "zel/app/glyphs/InsertDialog.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/program/ToolBarIcons.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <set>

#include <sys/stat.h>

namespace zel {

using Answer = UserPrompts::Answer;

namespace {

void Activate(MainWindow& m, ChildWindow* child) {
    // The child's parent widget is the QMdiSubWindow that wraps it, so activating that sub-window
    // makes the child the active one; processing events lets the activation reach the menus before
    // the caller checks them.
    m.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    QApplication::processEvents();
}

// Selects glyph g of the window, the first simple glyph no composite uses when g is glyph 0.
GlyphNumber SelectSimpleGlyph(FontWindow& w, GlyphNumber g = GlyphNumber()) {
    // The tables are read through the loaded font, so the choice follows the font as it is now,
    // after earlier deletions or pastes.
    GlyfTable& glyf = *Tables(*w.LoadedFont()).Glyf();
    // Only the default glyph number starts the search. If the font has no simple glyph that no
    // composite uses, g stays the default and that number is what gets selected.
    if (g == GlyphNumber())
        for (GlyphNumber i : GlyphNumbers(w.LoadedFont()->GlyphCount()))
            if (glyf.GetGlyphKind(i) == GlyphKind::Simple && !glyf.IsUsedAsComponent(i)) {
                g = i;
                break;
            }
    // Set adds g to the selection and leaves any glyph already selected as it was.
    w.Selection().Set(g, true);
    // Without this call, Cut and Copy would keep the enabled state they had before the selection
    // changed, and the tests read those actions right after.
    w.UpdateCutCopyItems();
    return g;
}

}  // namespace

using MainWindowTest = GuiTest;

// The same file opened three times gives three separate font windows, each with its own font. The
// names a, b, c and d let WindowLayout show, in creation order, which font window each editor
// belongs to.
TEST_F(MainWindowTest, EditorsBelongToTheFontWindowTheyWereOpenedFrom) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    for (int i = 0; i < 3; ++i) m->OpenFontFile(f);
    std::vector<FontWindow*> w = m->FontWindows();
    ASSERT_EQ(w.size(), 3u);
    std::vector<std::pair<const FontWindow*, std::string>> names{{w[0], "a"}, {w[1], "b"}, {w[2], "c"}};
    EXPECT_EQ(WindowLayout(*m, names), (std::vector<std::string>{"a", "b", "c"}));
    // Any question the close raises is answered No, so the second window goes without saving. With
    // an empty queue the answer would be Cancel wherever Cancel is offered.
    prompts.answers = {Answer::No};
    w[1]->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(WindowLayout(*m, names), (std::vector<std::string>{"a", "c"}));
    m->OpenFontFile(f);
    FontWindow* d = m->GetActiveFontWindow();
    names.emplace_back(d, "d");
    // The new window goes to the end of the list, after the two that are left.
    EXPECT_EQ(m->FontWindows(), (std::vector<FontWindow*>{w[0], w[2], d}));

    InstallStubEditors(*m);
    // With the stub factory installed, opening an editor creates a StubEditor and makes it the
    // active child. FontWindowOf and GetActiveFontWindow then lead from that editor back to c.
    w[2]->OpenGlyphEditor(GlyphNumber(5));
    EXPECT_EQ(MainWindow::FontWindowOf(m->ActiveChild()), w[2]);
    EXPECT_EQ(m->ActiveChild()->OpenedFrom(), w[2]);
    EXPECT_EQ(m->GetActiveFontWindow(), w[2]);
    EXPECT_EQ(w[2]->EditorCount(), 1);
    d->OpenGlyphEditor(GlyphNumber(6));
    // Editors are listed after every font window because they were created later. The "+" marks
    // each editor, named after the window it was opened from.
    EXPECT_EQ(WindowLayout(*m, names), (std::vector<std::string>{"a", "c", "d", "c+", "d+"}));
    // Children()[3] is the editor opened from c, the fourth child in the layout just checked.
    EXPECT_EQ(m->EditorsOf(w[2]), (std::vector<ChildWindow*>{m->Children()[3]}));
    EXPECT_TRUE(m->EditorsOf(w[0]).empty());
    // One No for each font window, queued for any question asked while the main window and its
    // children are torn down.
    prompts.answers = {Answer::No, Answer::No, Answer::No};
}

TEST_F(MainWindowTest, RecentFilesListAndReopen) {
    // Two copies under different names give two entries in the recent-files list.
    const QString a = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("a.ttf"));
    const QString b = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("b.ttf"));
    {
        auto m = MakeMain();
        m->OpenFontFile(a);
        m->OpenFontFile(b);
        // One answer for each of the two windows that Close All closes.
        prompts.answers = {Answer::No, Answer::No};
        m->OnFileCloseAll();
        QApplication::processEvents();
        EXPECT_TRUE(m->Children().empty());
        // Closed last to first: b first, then a on top.
        ASSERT_EQ(m->RecentFileList().Entries().size(), 2u);
        EXPECT_EQ(m->RecentFileList().Entries()[0], a.toStdString());
        const auto items = m->RecentClosedFilesMenu()->actions();
        // The menu has more slots than the list has entries. Slots with an entry are shown, and
        // the third slot is hidden while only two files are listed.
        EXPECT_TRUE(items[0]->isVisible());
        EXPECT_EQ(items[0]->text(), a);
        EXPECT_FALSE(items[2]->isVisible());
        EXPECT_TRUE(m->Action(MenuCommand::Reopen)->isEnabled());
        // Opening a file takes it off the list.
        m->OpenFontFile(b);
        EXPECT_EQ(m->RecentFileList().Entries().size(), 1u);
        prompts.answers = {Answer::No};
        // Exiting closes b, so b goes back on top of the list. The stored list is then [b, a],
        // which the second block reads after the restart.
        m->close();
    }
    {
        // The list survives a restart; a vanished file is reported and stays listed.
        auto m = MakeMain();
        ASSERT_EQ(m->RecentFileList().Entries().size(), 2u);
        EXPECT_EQ(m->RecentFileList().Entries()[0], b.toStdString());
        QFile::remove(a);
        // Slot 1 is a, which was just deleted. Opening it reports the missing file, and the entry
        // stays, so the count is still two.
        m->RecentClosedFilesMenu()->actions()[1]->trigger();
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0], QStringLiteral("File not found: ") + a);
        EXPECT_EQ(m->RecentFileList().Entries().size(), 2u);
        // Slot 0 is b, which still exists, so one window opens.
        m->RecentClosedFilesMenu()->actions()[0]->trigger();
        EXPECT_EQ(m->Children().size(), 1u);
        prompts.answers = {Answer::No};
    }
}

// A font file that cannot be opened is not called corrupted: the message
// names the file and gives the system's reason; no window opens and
// nothing waits for a pipe's writer.
TEST_F(MainWindowTest, OpenFailuresSayWhy) {
    auto m = MakeMain();
    const QString locked = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("locked.ttf"));
    // Clearing every permission bit makes opening the file fail for a non-root user with
    // "Permission denied".
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    const QString folder = dir.filePath(QStringLiteral("folder.ttf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.ttf"));
    // Opening a FIFO for reading would block until some writer appears. The expected text "not a
    // regular file" shows the file is refused before any read is tried.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString damaged = dir.filePath(QStringLiteral("damaged.ttf"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists and opens, but holds no font, so it takes the one path that reports a
        // corrupted font.
        f.write("not a font at all, only text");
    }
    // Run as root, the file's permission bits would not keep it out.
    PermissionBitsCount bitsCount;
    if (!bitsCount.problem().empty()) GTEST_SKIP() << bitsCount.problem();
    const struct {
        QString file;
        QString shown;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.ttf")),
         QStringLiteral("Could not open file: %1\nNo such file or directory")},
        {folder, QStringLiteral("Could not open file: %1\nIs a directory")},
        {locked, QStringLiteral("Could not open file: %1\nPermission denied")},
        {pipe, QStringLiteral("Could not open file: %1\nnot a regular file")},
        {damaged, QStringLiteral("Corrupted TrueType Font File: \n%1")},
    };
    // The errors are cleared before each case, so every check sees only the messages of that one
    // open.
    for (const auto& c : cases) {
        prompts.errors.clear();
        m->OpenFontFile(c.file);
        // A failure, in an error box.
        EXPECT_EQ(prompts.errors.join(QLatin1Char('|')).toStdString(), c.shown.arg(c.file).toStdString());
        // An information box here would mean the open was treated as a load that went through.
        EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
        EXPECT_TRUE(m->Children().empty()) << c.file.toStdString();
    }
}

// A font opened by a relative path is kept by its whole path: the caption
// shows it, and File > Reopen finds the file from any current folder.
TEST_F(MainWindowTest, RelativePathIsKeptWhole) {
    FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("work/mono.ttf"));
    const QString startFolder = QDir::currentPath();
    // The relative path "work/mono.ttf" only resolves from the test's temporary directory.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The whole path is computed after the change of folder, so it is the exact text the window is
    // expected to show and store.
    const QString f = QDir::current().absoluteFilePath(QStringLiteral("work/mono.ttf"));
    auto m = MakeMain();
    m->OpenFontFile(QStringLiteral("work/mono.ttf"));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), f);
    EXPECT_EQ(w->FileName(), f);
    m->OnFileClose();
    QApplication::processEvents();
    ASSERT_TRUE(m->Children().empty());
    EXPECT_EQ(m->RecentClosedFilesMenu()->actions()[0]->text(), f);

    // From the config folder, "work/mono.ttf" no longer resolves. The reopen therefore succeeds
    // only if the list stored the whole path.
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("config"))));
    m->RecentClosedFilesMenu()->actions()[0]->trigger();
    // The start folder is restored before the checks below, so a failing ASSERT cannot leave the
    // process in the temporary directory, which is removed after the test.
    QDir::setCurrent(startFolder);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    ASSERT_EQ(m->Children().size(), 1u);
    EXPECT_EQ(m->GetActiveFontWindow()->FileName(), f);
}

// Opening a font says, in one message box, what a save will not keep; the
// font as saved loses nothing more and opens without a message.
TEST_F(MainWindowTest, OpeningAFontListsWhatASaveDoesNotKeep) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    // The message comes over the font's window, whose grid is on screen by then.
    bool gridOnScreen = false;
    // The callback runs while the information box is being raised, so it sees the screen as it was
    // at that moment.
    prompts.onInformation = [&](const QString&) {
        const FontWindow* w = m->GetActiveFontWindow();
        // If there is no font window yet, or its grid has not been drawn, gridOnScreen stays false
        // and the check at the end fails.
        if (!w || w->GridPicture()->Picture().isNull()) return;
        const QImage screen =
            w->screen()->grabWindow(w->window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QRect control(w->GridPicture()->mapTo(w->window(), QPoint(0, 0)), w->GridPicture()->size());
        // The grid is cut out of the window grab at the grid control's position inside the window,
        // at the control's size.
        gridOnScreen = screen.copy(control) == w->GridPicture()->Picture().convertToFormat(QImage::Format_RGB32);
    };
    m->OpenFontFile(f);
    // The callback captures m and gridOnScreen by reference, so it is cleared before any later
    // information could run it.
    prompts.onInformation = nullptr;
    EXPECT_TRUE(gridOnScreen);
    ASSERT_EQ(prompts.informations.size(), 1);
    const QStringList lines = prompts.informations[0].split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0],
              QStringLiteral("These parts of ") + f + QStringLiteral(" are not kept when the font is saved:"));
    EXPECT_TRUE(lines.contains(QStringLiteral("The 'GSUB' table")));
    EXPECT_TRUE(lines.contains(QStringLiteral("The 'fpgm' table")));
    EXPECT_EQ(lines.filter(QStringLiteral("The instructions (hinting) of ")).size(), 1);
    EXPECT_EQ(lines
                  .filter(QStringLiteral("The character map ('cmap' subtable) for platform 3, encoding 10 (format "
                                         "12, "))
                  .size(),
              1);
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    // The message has one heading line followed by one line for each part not kept, so the number
    // of parts is the line count minus one.
    EXPECT_EQ(w->LoadedFont()->NotKeptParts().size(), size_t(lines.size() - 1));

    prompts.informations.clear();
    prompts.answers = {Answer::Yes};  // to the parts a save drops
    m->OnFileSave();
    // A save that goes through says nothing by itself.
    EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
    prompts.answers = {Answer::No};
    w->parentWidget()->close();
    QApplication::processEvents();
    // The file now holds only what a save keeps, so reopening it lists nothing.
    m->OpenFontFile(f);
    EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
    prompts.answers = {Answer::No};
}

// A font opened through a symbolic link of the user's own is saved into
// the file the link leads to; the link stays. Another user's link is not
// followed: the save is refused with the reason, and the font keeps its
// mark of unsaved changes. The question about the parts a save drops comes
// once for a font.
TEST_F(MainWindowTest, SaveThroughALinkWritesTheFileItLeadsTo) {
    auto m = MakeMain();
    QDir(dir.path()).mkpath(QStringLiteral("sl"));
    const QString real = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("real/real.ttf"));
    const QString link = dir.filePath(QStringLiteral("sl/link.ttf"));
    // The link target is relative to the sl folder, so it reaches real.ttf only through "..".
    ASSERT_TRUE(QFile::link(QStringLiteral("../real/real.ttf"), link));
    const QByteArray before = [&] {
        QFile f(real);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // bytesOf reads a whole file and is used after each save, to see whether the real file
    // changed.
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };

    m->OpenFontFile(link);
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    const int32_t glyphs = w->LoadedFont()->GlyphCount();
    // Inserting one glyph at the top gives the font a change to save, and the window title gains
    // "*".
    w->InsertCommand(Font::InsertAt::Top, 1);
    ASSERT_EQ(w->LoadedFont()->GlyphCount(), glyphs + 1);
    m->UpdateMenuItems();
    EXPECT_EQ(w->parentWidget()->windowTitle(), link + QStringLiteral("*"));
    prompts.answers = {Answer::Yes};  // to the parts a save drops
    m->OnFileSave();
    EXPECT_EQ(w->parentWidget()->windowTitle(), link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // After the save the link still exists and still leads to the same real file, so the save
    // wrote through the link rather than replacing it.
    EXPECT_EQ(QFile::symLinkTarget(link), QFileInfo(real).canonicalFilePath());
    EXPECT_NE(bytesOf(real), before);
    // Hidden and system entries are listed too, so a temporary or backup file left beside either
    // file would show up here.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sl"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("link.ttf")});
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("real.ttf")});
    // What the file now holds is the font with the glyph inserted.
    prompts.answers = {Answer::No};
    w->parentWidget()->close();
    QApplication::processEvents();
    m->OpenFontFile(real);
    ASSERT_NE(m->GetActiveFontWindow(), nullptr);
    EXPECT_EQ(m->GetActiveFontWindow()->LoadedFont()->GlyphCount(), glyphs + 1);
    m->GetActiveFontWindow()->parentWidget()->close();
    QApplication::processEvents();

    // Only a process that can act as another user can hand a link to that user. Without it the
    // rest of the test is skipped.
    if (!CanActAsOtherUser()) GTEST_SKIP() << "only root can give a link to another user";
    const QString planted = dir.filePath(QStringLiteral("sl/planted.ttf"));
    ASSERT_TRUE(QFile::link(real, planted));
    // lchown changes the owner of the link itself, not of the file it leads to.
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), kOtherUser, kOtherUser), 0);
    // These bytes are what the earlier save wrote, and every refused save below must leave them as
    // they are.
    const QByteArray saved = bytesOf(real);
    m->OpenFontFile(planted);
    w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    // The file holds only what a save keeps, so the question does not come;
    // a font from the original file asks once.
    SelectSimpleGlyph(*w);
    // Deleting one glyph gives the font unsaved changes, so each save below has something to
    // write.
    w->DeleteCommand();
    // Trying twice shows that the refusal repeats, and that a refused save neither asks a question
    // nor drops the unsaved mark.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        prompts.questions.clear();
        prompts.errors.clear();
        m->OnFileSave();
        EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0], QStringLiteral("Could not save file: ") + planted +
                                         QStringLiteral("\nit is a symbolic link owned by another user, "
                                                        "which a save does not follow"));
        // The "*" stays in the title after the refused save, which is the unsaved mark the test
        // expects to keep.
        EXPECT_EQ(w->parentWidget()->windowTitle(), planted + QStringLiteral("*"));
        EXPECT_EQ(bytesOf(real), saved);
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
    }
    prompts.answers = {Answer::No};
    w->parentWidget()->close();
    QApplication::processEvents();

    // A question agreed to is not asked again for the font, also when the
    // save then fails.
    const QString original = FontCopy(QStringLiteral("DejaVuSans.ttf"), QStringLiteral("real/original.ttf"));
    const QString planted2 = dir.filePath(QStringLiteral("sl/planted2.ttf"));
    ASSERT_TRUE(QFile::link(original, planted2));
    ASSERT_EQ(::lchown(QFile::encodeName(planted2).constData(), kOtherUser, kOtherUser), 0);
    m->OpenFontFile(planted2);
    w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    prompts.questions.clear();
    prompts.errors.clear();
    // A single Yes: the first save asks and is answered Yes, then fails on the link. The second
    // save asks nothing and fails again, which gives 1 question and 2 errors.
    prompts.answers = {Answer::Yes};
    m->OnFileSave();
    m->OnFileSave();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.errors.size(), 2);
}

TEST_F(MainWindowTest, SaveAsAddsTheExtensionBeforeAskingAboutOverwriting) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("orig.ttf"));
    m->OpenFontFile(f);
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);

    // A name without extension: written with ".ttf", the window renamed.
    // The question about the parts a save drops names that file.
    const QString plain = dir.filePath(QStringLiteral("copy"));
    // SaveFontFileName hands out queued names one per call and returns an empty name once the
    // queue is empty.
    prompts.saveNames = {plain};
    prompts.answers = {Answer::Yes};
    m->OnFileSaveAs();
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral(".ttf")));
    EXPECT_FALSE(QFileInfo::exists(plain));
    ASSERT_EQ(prompts.questions.size(), 1);
    // The question is asked after ".ttf" has been added, so it names copy.ttf rather than copy.
    EXPECT_TRUE(prompts.questions[0].startsWith(QStringLiteral("Save %1.ttf?\n").arg(plain)));
    EXPECT_EQ(w->FileName(), plain + QStringLiteral(".ttf"));
    prompts.questions.clear();

    // The same name again: the file with the extension exists, so the user is asked; No keeps it.
    const QString other = FontCopy(QStringLiteral("DejaVuSans.ttf"), QStringLiteral("other.ttf"));
    const qint64 before = QFileInfo(other).size();
    // "other" becomes other.ttf, which exists, so the overwrite question comes and the queued No
    // refuses it.
    prompts.saveNames = {dir.filePath(QStringLiteral("other"))};
    prompts.answers = {Answer::No};
    m->OnFileSaveAs();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(other));
    // The size is unchanged, so the refused overwrite did not write the file.
    EXPECT_EQ(QFileInfo(other).size(), before);
    // The window keeps the name of its last successful save.
    EXPECT_EQ(w->FileName(), plain + QStringLiteral(".ttf"));

    // Another extension is kept as it is; Yes replaces.
    const QString otf = dir.filePath(QStringLiteral("font.otf"));
    // A name with an extension other than .ttf is used as given, with nothing appended.
    prompts.saveNames = {otf};
    m->OnFileSaveAs();
    EXPECT_TRUE(QFileInfo::exists(otf));
    EXPECT_EQ(w->FileName(), otf);

    // A save that fails says so, as a failure, and leaves the window's name alone.
    prompts.informations.clear();
    // The folders in this path do not exist, so the write fails.
    const QString missing = dir.filePath(QStringLiteral("missing/dir/x.ttf"));
    prompts.saveNames = {missing};
    m->OnFileSaveAs();
    EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(QStringLiteral("Could not save file: ") + missing + "\n"))
        << prompts.errors[0].toStdString();
    // A failed Save As changes neither the file name nor the title.
    EXPECT_EQ(w->FileName(), otf);
    EXPECT_EQ(w->parentWidget()->windowTitle(), otf);
    prompts.answers = {Answer::No};
}

TEST_F(MainWindowTest, ExitWithCancelLeavesTheOtherWindowsConsistent) {
    auto m = MakeMain();
    InstallStubEditors(*m);
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->OpenFontFile(f);
    m->OpenFontFile(f);
    FontWindow* first = m->FontWindows()[0];
    FontWindow* second = m->FontWindows()[1];
    const std::vector<std::pair<const FontWindow*, std::string>> names{{first, "a"}, {second, "b"}};
    // Both fonts get unsaved changes, so Exit has a question for each of them.
    for (FontWindow* w : {first, second}) {
        SelectSimpleGlyph(*w);
        w->DeleteCommand();
    }
    // One editor for the first font and two for the second. In creation order the children are a,
    // b, a+, b+, b+.
    first->OpenGlyphEditor(GlyphNumber(10));
    second->OpenGlyphEditor(GlyphNumber(20));
    second->OpenGlyphEditor(GlyphNumber(21));
    // The first font's editor is active when Exit comes.
    Activate(*m, m->Children()[2]);
    ASSERT_EQ(m->ActiveChild()->OpenedFrom(), first);

    // Asked last window first: Cancel for the second font ends the Exit;
    // the first font is not asked and nothing closes.
    prompts.answers = {Answer::Cancel, Answer::No};
    EXPECT_FALSE(m->close());
    QApplication::processEvents();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(WindowLayout(*m, names), (std::vector<std::string>{"a", "b", "a+", "b+", "b+"}));
    EXPECT_EQ(second->EditorCount(), 2);
    EXPECT_TRUE(second->HasFont());
    EXPECT_TRUE(first->HasFont());
    // The editors still reach their font.
    m->OnViewUpdateWindows();
    for (ChildWindow* c : m->Children()) {
        if (auto* e = dynamic_cast<StubEditor*>(c)) {
            EXPECT_EQ(e->refreshes, 1);
        }
    }
    EXPECT_TRUE(m->isVisible());

    // Closing a font window while another window is active removes only its own editors.
    Activate(*m, second);
    prompts.answers = {Answer::No};
    first->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(WindowLayout(*m, names), (std::vector<std::string>{"b", "b+", "b+"}));
    prompts.answers = {Answer::No};
    // Only the second font is left. It is answered No, and Exit goes through.
    EXPECT_TRUE(m->close());
}

TEST_F(MainWindowTest, ClipboardQuestionComesOnceAtExit) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    SelectSimpleGlyph(*w);
    // The copy puts a block under the glyph-selection type on the clipboard. This is what Exit
    // then asks about.
    m->OnCopy();
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
    // No answers the clipboard question. At exit the test then expects no glyph block to remain on
    // the clipboard.
    prompts.answers = {Answer::No};
    EXPECT_TRUE(m->close());
    // The font is unchanged: only the clipboard is asked about.
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0], QStringLiteral("Leave data on Clipboard for other applications?"));
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    // The clipboard may hold nothing at all once the block is taken off, so the check allows a
    // null mime data.
    EXPECT_FALSE(left && left->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
}

TEST_F(MainWindowTest, CutThenUndoKeyRestoresTheGlyph) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    const int count = w->LoadedFont()->GlyphCount();
    // Before anything is selected or changed, neither Undo nor Cut is available.
    EXPECT_FALSE(m->Action(MenuCommand::Undo)->isEnabled());
    EXPECT_FALSE(m->Action(MenuCommand::Cut)->isEnabled());
    SelectSimpleGlyph(*w);
    EXPECT_TRUE(m->Action(MenuCommand::Cut)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::CopyButton)->isEnabled());

    // Cut deletes the one selected glyph, so the count drops by exactly one, and Undo is named
    // after the delete.
    m->Action(MenuCommand::Cut)->trigger();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count - 1);
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Delete Glyphs"));
    EXPECT_EQ(m->Action(MenuCommand::Undo)->statusTip(), QStringLiteral("Undo Delete Glyphs"));
    EXPECT_FALSE(m->Action(MenuCommand::Repeat)->isEnabled());
    EXPECT_EQ(m->Action(MenuCommand::Repeat)->text(), QStringLiteral("Re&peat"));
    EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::PasteButton)->isEnabled());

    // The main window is activated and the font window focused, so the Ctrl+Z key press reaches
    // the window's shortcut.
    m->activateWindow();
    w->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    // The undo puts the cut glyph back and moves the step over to Redo, which leaves Undo with
    // nothing.
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count);
    EXPECT_TRUE(m->Action(MenuCommand::Redo)->isEnabled());
    EXPECT_EQ(m->Action(MenuCommand::Redo)->text(), QStringLiteral("&Redo Delete Glyphs"));
    EXPECT_FALSE(m->Action(MenuCommand::Undo)->isEnabled());
    EXPECT_EQ(m->Action(MenuCommand::Undo)->statusTip(), QStringLiteral("Can't Undo"));

    // Paste goes back into a selection of the same size.
    m->OnPaste();
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Paste Glyphs"));
    // Queued for the questions that may come as the window is torn down.
    prompts.answers = {Answer::No, Answer::Yes};
}

TEST_F(MainWindowTest, MenuStateWithNothingOpenAndAfterClosing) {
    auto m = MakeMain();
    // With no font open, every command that needs a font window is off, and the zoom edit is off
    // and empty.
    for (MenuCommand name : {MenuCommand::Save, MenuCommand::Close, MenuCommand::SaveButton, MenuCommand::Undo,
                             MenuCommand::Paste, MenuCommand::InsertGlyphs, MenuCommand::Print})
        EXPECT_FALSE(m->Action(name)->isEnabled()) << name;
    EXPECT_FALSE(m->ZoomEdit()->isEnabled());
    EXPECT_TRUE(m->ZoomEdit()->text().isEmpty());
    EXPECT_EQ(m->Action(MenuCommand::Undo)->statusTip(), QStringLiteral("Can't Undo"));
    // These commands are hidden, not only disabled.
    for (MenuCommand hidden : {MenuCommand::PasteSpecial, MenuCommand::MakeSimple, MenuCommand::Options})
        EXPECT_FALSE(m->Action(hidden)->isVisible()) << hidden;

    // Opening a font window turns on the commands that act on it.
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    for (MenuCommand name :
         {MenuCommand::Save, MenuCommand::Close, MenuCommand::InsertGlyphs, MenuCommand::DeleteGlyphs,
          MenuCommand::Tile, MenuCommand::CmapTable, MenuCommand::NameTable, MenuCommand::Print})
        EXPECT_TRUE(m->Action(name)->isEnabled()) << name;
    prompts.answers = {Answer::No};
    m->OnFileClose();
    QApplication::processEvents();
    // Closing the last window turns Save off again.
    EXPECT_FALSE(m->Action(MenuCommand::Save)->isEnabled());
}

TEST_F(MainWindowTest, InsertDialogChecksItsCount) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    const int count = w->LoadedFont()->GlyphCount();
    const int oldMax = w->GlyphScrollBar()->maximum();

    // A bad number gets a message and the dialog stays; then 50 at the end.
    OnNextModal([this](QWidget* d) {
        auto* dialog = static_cast<InsertDialog*>(d);
        // Nothing is selected yet, so inserting before the selection is not offered.
        EXPECT_FALSE(dialog->findChild<QRadioButton*>(QStringLiteral("beforeSelectedButton"))->isEnabled());
        // A count of 0 is refused with an error box, and the dialog stays open for a new entry.
        dialog->findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("0"));
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompts.errors.size(), 1);
        dialog->findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("50"));
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnGlyphInsert();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count + 50);
    // The scroll range follows the new count.
    EXPECT_GT(w->GlyphScrollBar()->maximum(), oldMax);
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Insert Glyphs"));
    // Repeat now names the command it would repeat.
    EXPECT_EQ(m->Action(MenuCommand::Repeat)->text(), QStringLiteral("Re&peat <Insert Glyphs>"));

    // 10000 glyphs before each of seven selected glyphs would pass 65535: refused with a message.
    w->Selection().Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4), GlyphNumber(5),
                           GlyphNumber(6), GlyphNumber(7)});
    OnNextModal([](QWidget* d) {
        auto* dialog = static_cast<InsertDialog*>(d);
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("beforeSelectedButton"))->isEnabled());
        dialog->findChild<QRadioButton*>(QStringLiteral("beforeSelectedButton"))->setChecked(true);
        // 10000 before each of the seven selected glyphs is 7 × 10000 = 70000 glyphs, which is
        // refused, and the font keeps its count + 50.
        dialog->findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("10000"));
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnGlyphInsert();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count + 50);
    ASSERT_EQ(prompts.errors.size(), 2);
    EXPECT_EQ(prompts.errors[1], QStringLiteral("Inserting 70000 glyphs would give the font more than 65535 glyphs."));
    prompts.answers = {Answer::No};
}

TEST_F(MainWindowTest, InsertCountEditRestoresWhatItShowedOnEntering) {
    InsertDialog dialog(prompts);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("12"));
    // RememberCount stores "12", which is the text that CorrectCount puts back when the text is
    // not a number.
    dialog.RememberCount();
    dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("abc"));
    dialog.CorrectCount();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->text(), QStringLiteral("12"));
    // A number outside 1..10000 is brought to the nearer end, as the up-down
    // limits it, not replaced by the remembered count.
    for (auto [typed, shown] : {std::pair{"0", "1"}, std::pair{"20000", "10000"}}) {
        dialog.RememberCount();
        dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QString::fromLatin1(typed));
        dialog.CorrectCount();
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->text(), QString::fromLatin1(shown))
            << typed;
    }
    dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("12"));
    // The up button adds one, from 12 to 13. At 10000 it stays at the upper limit.
    dialog.findChild<QToolButton*>(QStringLiteral("upButton"))->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->text(), QStringLiteral("13"));
    dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->setText(QStringLiteral("10000"));
    dialog.findChild<QToolButton*>(QStringLiteral("upButton"))->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("countEdit"))->text(), QStringLiteral("10000"));
}

TEST_F(MainWindowTest, GridOptionsDialog) {
    auto m = MakeMain();
    // The dialog opens with the grid hidden and the slider off. Ticking Show grid turns the slider
    // on, and position 3 then gives a grid setting of 10.
    OnNextModal([](QWidget* d) {
        auto* dialog = static_cast<GridDistanceDialog*>(d);
        // gridSetting -2: distance 2 hidden.
        EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("showGridCheck"))->isChecked());
        EXPECT_FALSE(dialog->findChild<QSlider*>(QStringLiteral("distanceSlider"))->isEnabled());
        EXPECT_EQ(dialog->findChild<QSlider*>(QStringLiteral("distanceSlider"))->value(), 1);
        dialog->findChild<QCheckBox*>(QStringLiteral("showGridCheck"))->click();
        EXPECT_TRUE(dialog->findChild<QSlider*>(QStringLiteral("distanceSlider"))->isEnabled());
        dialog->findChild<QSlider*>(QStringLiteral("distanceSlider"))->setValue(3);
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnGrid();
    // The setting is positive while the grid is shown, and the ShowGrid action follows it.
    EXPECT_EQ(m->GridSetting(), 10);
    EXPECT_TRUE(m->Action(MenuCommand::ShowGrid)->isChecked());

    OnNextModal([](QWidget* d) {
        auto* dialog = static_cast<GridDistanceDialog*>(d);
        dialog->findChild<QCheckBox*>(QStringLiteral("showGridCheck"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m->OnGrid();
    // Unticking keeps the distance and makes the setting negative.
    EXPECT_EQ(m->GridSetting(), -10);
    EXPECT_FALSE(m->Action(MenuCommand::ShowGrid)->isChecked());
    m->Action(MenuCommand::ShowGrid)->setChecked(true);
    // ToggleShowGrid reads the action's checked state and turns the setting positive again, with
    // the same distance.
    m->ToggleShowGrid();
    EXPECT_EQ(m->GridSetting(), 10);
}

TEST_F(MainWindowTest, HandOverBeforeReadyOpensOnceReady) {
    // SetReady has not been called yet, so the window is still starting up.
    auto m = std::make_unique<MainWindow>(proxyOptions, prompts);
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    const QString g = FontCopy(QStringLiteral("DejaVuSans.ttf"));
    // The handed-over file is kept until SetReady opens it, which gives one child.
    m->ReceiveHandOver(f);  // while start-up still runs: kept, not lost
    EXPECT_TRUE(m->Children().empty());
    m->SetReady();
    ASSERT_EQ(m->Children().size(), 1u);
    // An empty path opens nothing.
    m->ReceiveHandOver(QString());
    EXPECT_EQ(m->Children().size(), 1u);
    // Once the window is ready, a handed-over file opens at once.
    m->ReceiveHandOver(g);
    EXPECT_EQ(m->Children().size(), 2u);
    prompts.answers = {Answer::No, Answer::No};
}

TEST_F(MainWindowTest, MainWindowPositionIsRestored) {
    // The setting goes into the fresh config folder that SetUp made for this test. The last four
    // fields come back as x, y, width and height.
    WriteSettingsString(QStringLiteral("1.0\\Main Window"), QStringLiteral("Position"),
                        QStringLiteral("1,0,10,20,300,200"));
    auto m = std::make_unique<MainWindow>(proxyOptions, prompts);
    EXPECT_EQ(m->geometry(), QRect(10, 20, 300, 200));
    // The constructor shows the window itself, without a call to show.
    EXPECT_TRUE(m->isVisible());
    m->setGeometry(30, 40, 500, 400);
    // Destroying the window stores its current geometry under the same key.
    m.reset();
    EXPECT_EQ(ReadSettingsString(QStringLiteral("1.0\\Main Window"), QStringLiteral("Position")),
              QStringLiteral("1,0,30,40,500,400"));
}

TEST_F(MainWindowTest, EditorCommandsReachTheActiveEditorOnly) {
    // The editor records each command it is given and reports contour mode and the zoom text
    // "20.00" for the menus.
    struct RecordingEditor : StubEditor {
        using StubEditor::StubEditor;
        void EditorCommand(MenuCommand command, double value) override { commands.emplace_back(command, value); }
        void FillMenuSnapshot(MenuSnapshot& s) const override {
            s.contourMode = true;
            s.zoomText = "20.00";
        }
        std::vector<std::pair<MenuCommand, double>> commands;
    };
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    // With the font window active the editor commands are off and go nowhere.
    EXPECT_FALSE(m->Action(MenuCommand::NewContour)->isEnabled());
    // The editor is added directly, without the factory, and SetOpenedFrom ties it to the font
    // window.
    auto* editor = new RecordingEditor(w->LoadedFont(), GlyphNumber(3));
    editor->SetOpenedFrom(w);
    m->AddChildWindow(editor, QStringLiteral("editor"));
    // The menus are recomputed from the newly active editor's snapshot.
    m->UpdateMenuItems();
    EXPECT_TRUE(m->Action(MenuCommand::NewContour)->isEnabled());
    EXPECT_TRUE(m->ZoomEdit()->isEnabled());
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("20.00"));
    EXPECT_FALSE(m->Action(MenuCommand::InsertGlyphs)->isEnabled());
    m->Action(MenuCommand::NewContour)->trigger();
    m->Action(MenuCommand::CenterGlyph)->trigger();

    // The zoom edit: a number and Enter reach the editor, and the edit then
    // shows the zoom the editor reports; letters bring that text back.
    m->ZoomEdit()->setText(QStringLiteral("50"));
    // The typed 50 and Enter reach the editor as ZoomFactor with the value 500. The edit then
    // shows the editor's "20.00" again.
    m->ZoomEditCheck(true);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("20.00"));
    m->ZoomEdit()->setText(QStringLiteral("abc"));
    // Letters send no command and bring back the editor's text, so the editor has exactly three
    // commands.
    m->ZoomEditCheck(false);
    EXPECT_EQ(m->ZoomEdit()->text(), QStringLiteral("20.00"));
    ASSERT_EQ(editor->commands.size(), 3u);
    EXPECT_EQ(editor->commands[0].first, MenuCommand::NewContour);
    EXPECT_EQ(editor->commands[1].first, MenuCommand::CenterGlyph);
    EXPECT_EQ(editor->commands[2], (std::pair<MenuCommand, double>{MenuCommand::ZoomFactor, 500}));
    prompts.answers = {Answer::No};
}

TEST_F(MainWindowTest, PasteChecksTheClipboardBlockAndWorksAcrossWindows) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->OpenFontFile(f);
    m->OpenFontFile(f);
    FontWindow* a = m->FontWindows()[0];
    FontWindow* b = m->FontWindows()[1];
    const int count = b->LoadedFont()->GlyphCount();
    // The informations from the two loads are cleared, so the count below sees only the paste.
    prompts.informations.clear();  // what the loads said a save will not keep

    // A damaged block under our type: reported, nothing changes, no step to undo.
    auto* mime = new QMimeData;
    // A block under the glyph-selection type that does not hold a valid selection.
    mime->setData(QString::fromLatin1(GlyphSelectionMimeType), QByteArray("\x64\0\0\0garbage", 11));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());
    m->OnPaste();
    // The paste reports it in one information box, changes no glyph and leaves no step to undo.
    EXPECT_EQ(prompts.informations.size(), 1);
    EXPECT_EQ(b->LoadedFont()->GlyphCount(), count);
    EXPECT_FALSE(m->Action(MenuCommand::Undo)->isEnabled());

    // Foreign clipboard content turns Paste off.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
    EXPECT_FALSE(m->Action(MenuCommand::Paste)->isEnabled());

    // Glyphs copied in one window paste into the selection of another.
    const GlyphNumber g = SelectSimpleGlyph(*a);
    Activate(*m, a);
    m->OnCopy();
    // Glyph 1 is the only glyph selected in b, so it is the one the pasted glyph replaces.
    b->Selection().Assign({GlyphNumber(1)});
    Activate(*m, b);
    EXPECT_TRUE(m->Action(MenuCommand::Paste)->isEnabled());
    m->OnPaste();
    EXPECT_EQ(b->LoadedFont()->Glyf()->GetGlyphKind(GlyphNumber(1)), GlyphKind::Simple);
    // Glyph 1 now has as many points as g in a, which shows g's outline came across.
    EXPECT_EQ(b->LoadedFont()->Glyf()->GetSimpleGlyph(GlyphNumber(1))->points.size(),
              a->LoadedFont()->Glyf()->GetSimpleGlyph(g)->points.size());
    EXPECT_EQ(m->Action(MenuCommand::Undo)->text(), QStringLiteral("&Undo Paste Glyphs"));
    prompts.answers = {Answer::No, Answer::No, Answer::No};
}

TEST_F(MainWindowTest, RefusedCutLeavesTheClipboardAsItWas) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    // DejaVuSans is searched for a simple glyph that some composite uses. Deleting such a glyph is
    // refused.
    GlyfTable& glyf = *Tables(*w->LoadedFont()).Glyf();
    const GlyphNumber simple = SelectSimpleGlyph(*w);
    m->OnCopy();
    const QString type = QString::fromLatin1(GlyphSelectionMimeType);
    // These are the bytes of the first copy, which the refused cut must leave on the clipboard.
    const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(type);
    ASSERT_FALSE(copied.isEmpty());
    // The first glyph is deselected, so the cut below sees only the component glyph.
    w->Selection().Set(simple, false);

    GlyphNumber component;
    for (GlyphNumber g : GlyphNumbers(w->LoadedFont()->GlyphCount()))
        if (glyf.GetGlyphKind(g) == GlyphKind::Simple && glyf.IsUsedAsComponent(g)) {
            component = g;
            break;
        }
    ASSERT_NE(component, GlyphNumber());
    SelectSimpleGlyph(*w, component);
    const int count = w->LoadedFont()->GlyphCount();
    prompts.informations.clear();
    // The font refuses the delete, so the glyph count and the clipboard both stay as they were.
    m->OnCut();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count);
    // The font's refusal is shown by the window, in the font's words.
    ASSERT_EQ(prompts.informations.size(), 1);
    const QString told = prompts.informations[0];
    // It names the glyph by glyph ID and name.
    EXPECT_TRUE(told.startsWith(QStringLiteral("Glyph %1 (%2) is used in composite glyph ")
                                    .arg(component.ToId().Value())
                                    .arg(w->GlyphName(component))))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(" and cannot be deleted."))) << told.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(type), copied);

    // A cut that happens does take the clipboard.
    w->Selection().Set(component, false);
    GlyphNumber other;
    for (GlyphNumber g : GlyphNumbers(w->LoadedFont()->GlyphCount()))
        if (g > simple && glyf.GetGlyphKind(g) == GlyphKind::Simple && !glyf.IsUsedAsComponent(g)) {
            other = g;
            break;
        }
    ASSERT_NE(other, GlyphNumber());
    SelectSimpleGlyph(*w, other);
    m->OnCut();
    EXPECT_LT(w->LoadedFont()->GlyphCount(), count);
    // The cut that did happen replaced the clipboard block.
    EXPECT_NE(QGuiApplication::clipboard()->mimeData()->data(type), copied);
    prompts.answers = {Answer::No, Answer::No};
}

TEST_F(MainWindowTest, CutAndCopyFollowTheActiveWindowAfterArranging) {
    auto m = MakeMain();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->OpenFontFile(f);
    m->OpenFontFile(f);
    FontWindow* selected = m->FontWindows()[0];
    FontWindow* empty = m->FontWindows()[1];
    Activate(*m, selected);
    SelectSimpleGlyph(*selected);
    // Tile and Cascade are each tried with each window made active in turn. Arranging must keep
    // that window active, and Cut and Copy must follow its selection.
    for (MenuCommand arrange : {MenuCommand::Tile, MenuCommand::Cascade}) {
        for (FontWindow* active : {selected, empty, selected}) {
            Activate(*m, active);
            m->Action(arrange)->trigger();
            QApplication::processEvents();
            ASSERT_EQ(m->ActiveChild(), active);
            // Only the first window has a selection, so the four actions are on exactly when it is
            // the active one.
            const bool expected = active == selected;
            for (MenuCommand name :
                 {MenuCommand::Cut, MenuCommand::Copy, MenuCommand::CutButton, MenuCommand::CopyButton})
                EXPECT_EQ(m->Action(name)->isEnabled(), expected)
                    << arrange << " " << name << (expected ? " with" : " without") << " a selection";
        }
    }
    prompts.answers = {Answer::No, Answer::No};
}

TEST_F(MainWindowTest, FreshStartShowsWholeWindowsInView) {
    // The test's fresh config folder holds no stored position, so the window takes its first-start
    // size.
    auto m = std::make_unique<MainWindow>(proxyOptions, prompts);
    m->SetReady();
    m->show();
    QApplication::processEvents();
    // Without a stored position the main window fits the screen and has room for a font window.
    const QRect screen = m->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(m->frameGeometry()))
        << m->frameGeometry().width() << "x" << m->frameGeometry().height();
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"));
    m->OpenFontFile(f);
    const QSize firstSize = m->GetActiveFontWindow()->parentWidget()->size();
    // The first font window's grid shows 8 × 5 whole cells.
    EXPECT_EQ(m->GetActiveFontWindow()->GridPicture()->size(), QSize(8 * 64, 5 * 77));
    m.reset();

    // In a larger main window four fonts open in view, each with 8 x 5 whole cells.
    m = MakeMain();
    for (int i = 0; i < 4; ++i) m->OpenFontFile(f);
    const QRect area = m->MdiArea()->viewport()->rect();
    std::set<std::pair<int, int>> corners;
    for (ChildWindow* c : m->Children()) {
        auto* w = dynamic_cast<FontWindow*>(c);
        const QRect g = w->parentWidget()->geometry();
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_EQ(g.size(), firstSize);
        EXPECT_EQ(w->GridPicture()->size(), QSize(8 * 64, 5 * 77));
        corners.insert({g.x(), g.y()});
    }
    // Four different corners mean the windows are placed apart rather than on top of each other.
    EXPECT_EQ(corners.size(), 4u);  // cascaded, not stacked on each other

    // A main window too small for 8 x 5 cells still opens whole cells in view.
    m->resize(420, 380);
    QApplication::processEvents();
    m->OpenFontFile(f);
    FontWindow* small = m->GetActiveFontWindow();
    EXPECT_TRUE(m->MdiArea()->viewport()->rect().contains(small->parentWidget()->geometry()));
    EXPECT_EQ(small->GridPicture()->width() % 64, 0);
    EXPECT_EQ(small->GridPicture()->height() % 77, 0);
    EXPECT_GT(small->GridPicture()->width(), 0);
    prompts.answers = {Answer::No, Answer::No, Answer::No, Answer::No, Answer::No};
}

// The main window reopens where it was closed, and is stored as shown:
// five starts and exits leave it where it was.
TEST_F(MainWindowTest, MainWindowReopensWhereItWasClosed) {
    const QString key = QStringLiteral("1.0\\Main Window");
    const QString stored = QStringLiteral("1,0,120,90,700,500");
    ASSERT_TRUE(WriteSettingsString(key, QStringLiteral("Position"), stored));
    // The five starts check that each close stores exactly what was shown. If the stored geometry
    // drifted with each exit, a later start would open at a different place.
    for (int start = 1; start <= 5; ++start) {
        auto m = std::make_unique<MainWindow>(proxyOptions, prompts);
        m->SetReady();
        m->show();
        // Waiting for the window to be exposed lets the window system apply the geometry before it
        // is read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        EXPECT_EQ(m->geometry(), QRect(120, 90, 700, 500))
            << "start " << start << ": " << m->x() << "," << m->y() << " " << m->width() << "x" << m->height();
        // The close stores the position, and that stored text is read back after the window is
        // gone.
        EXPECT_TRUE(m->close());
        m.reset();
        const std::optional<QString> text = ReadSettingsString(key, QStringLiteral("Position"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toStdString(), stored.toStdString()) << "start " << start;
    }
}

// Every tool button shows a picture, with its hint as tool tip and status
// text, and all of them fit a main window 1000 pixels wide.
TEST_F(MainWindowTest, ToolButtonsShowPicturesAndFitANormalWindow) {
    auto m = MakeMain();
    m->resize(1000, 760);
    QApplication::processEvents();
    // The tool bar is found by its object name "ToolBar".
    auto* bar = m->findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    int buttons = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        const std::string name = a->objectName().toStdString();
        QWidget* shown = bar->widgetForAction(a);
        ASSERT_NE(shown, nullptr) << name;
        // A button that does not fit would be moved into the tool bar's extension and not be
        // visible.
        EXPECT_TRUE(shown->isVisible()) << name << " is behind the tool bar's extension";
        // The zoom edit is a widget action, not a button, so it is not counted and has no picture.
        if (qobject_cast<QWidgetAction*>(a)) continue;  // the zoom edit
        ++buttons;
        EXPECT_FALSE(a->icon().isNull()) << name;
        EXPECT_FALSE(a->toolTip().isEmpty()) << name;
        EXPECT_FALSE(a->statusTip().isEmpty()) << name;
    }
    EXPECT_EQ(buttons, 24);
    // qt_toolbar_ext_button is the object name Qt gives the extension button, which stays hidden
    // while every action fits.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        EXPECT_FALSE(more->isVisible());
    }
}

// The icon theme gives the pictures it has under the standard names; every
// other button, and every button without a theme, gets its own picture.
TEST_F(MainWindowTest, ToolButtonPicturesFromTheThemeOrOurOwn) {
    // The theme search paths and theme name are saved, so the test can put back the process's
    // theme before it makes the main window.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QTemporaryDir themes;
    ASSERT_TRUE(QDir(themes.path()).mkpath(QStringLiteral("test/24x24/actions")));
    QFile index(themes.filePath(QStringLiteral("test/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // A minimal theme with one fixed 24-pixel folder of actions.
    index.write("[Icon Theme]\nName=test\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
    index.close();
    QImage open(24, 24, QImage::Format_ARGB32);
    open.fill(Qt::red);
    // Only document-open is given, filled red, so any other standard name falls through to the
    // program's own picture.
    ASSERT_TRUE(open.save(themes.filePath(QStringLiteral("test/24x24/actions/document-open.png"))));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("test"));
    EXPECT_EQ(ToolButtonIcon(MenuCommand::OpenFontFileButton).name(), QStringLiteral("document-open"));
    // The theme's red icon, not a drawn one, is what the Open button shows.
    EXPECT_EQ(ToolButtonIcon(MenuCommand::OpenFontFileButton).pixmap(24).toImage().pixelColor(12, 12), QColor(Qt::red));
    for (MenuCommand own : {MenuCommand::SaveButton, MenuCommand::ShowGrid}) {  // not in this theme; no standard name
        const QIcon icon = ToolButtonIcon(own);
        EXPECT_FALSE(icon.isNull()) << own;
        // A picture of the program's own has an empty theme name.
        EXPECT_TRUE(icon.name().isEmpty()) << own;
    }
    // The original theme is put back before the main window is made, and for the tests that
    // follow.
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);

    // Our own pictures differ from button to button.
    std::set<QByteArray> pictures;
    auto m = MakeMain();
    auto* bar = m->findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (const MenuCommandInfo& info : kMenuCommands) {
        QAction* a = m->Action(info.command);
        if (!a || !bar->actions().contains(a) || qobject_cast<QWidgetAction*>(a)) continue;
        ++buttons;
        // Each drawn picture is compared by its raw bytes at 24 pixels. One set entry per button
        // means no two pictures are the same.
        const QImage picture = DrawnToolButtonIcon(info.command).pixmap(24).toImage();
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_EQ(buttons, 24);
    EXPECT_EQ(pictures.size(), size_t(buttons));
}

}  // namespace zel
