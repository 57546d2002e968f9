// The table dialogs on real fonts: character mappings, platforms, names and
// PostScript glyph names edited through the dialogs, saved, and judged by
// fontTools and ots-sanitize; fonts that lack a table; what OK, Cancel and
// Escape keep of a pending edit.
#include "zel/app/windows/tests/GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/tables/GlyphPropertiesDialog.h"
#include "zel/app/tables/MappingDialog.h"
#include "zel/app/tables/NamingDialog.h"
#include "zel/app/tables/PlatformDialog.h"
#include "zel/app/tables/PostDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

namespace zel {

using Answer = UserPrompts::Answer;

namespace {

// What a fontTools script prints about the font at path (sys.argv[1] is the path).
QString FontTools(const QString& path, const QString& script) {
    // Runs python3 with a preamble that opens the font as f, then the script, passing the path as
    // sys.argv[1]. A nonzero exit fails the test and shows the output; trimming drops the newline
    // print adds.
    QString out;
    const int rc = RunProgram(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                              "f = TTFont(sys.argv[1])\n") +
                                   script,
                               path},
                              &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out.trimmed();
}

// The texts of a list's items, top to bottom.
QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// -1 when no item has this text, so a test can assert that a line is absent.
int RowOf(const QListWidget* list, const QString& text) { return static_cast<int>(Lines(list).indexOf(text)); }

void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key, Qt::NoModifier); }

// The dialog as the active window, so that focus moves send their events.
void Activate(QWidget* dialog) {
    // ASSERT here ends only this helper; the caller keeps running, so a failed activation also
    // shows up as later failures.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
}

// Replaces an edit box's text as a user types it.
void TypeInto(QLineEdit* edit, const QString& text) {
    // Focus comes first so the edit gets the key events and later loses focus when the user moves
    // on; selectAll makes the typed text replace the old one.
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class TableDialogsTest : public GuiTest {
protected:
    // Each test starts with a freshly opened font window.
    void SetUp() override {
        GuiTest::SetUp();
        OpenFont();
    }
    // A main window with a fresh copy of DejaVuSans open.
    void OpenFont() {
        // The old main window is destroyed before the new one is made, so a test can call OpenFont
        // again to start over on a fresh copy.
        m.reset();
        m = MakeMain();
        m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
        w = m->GetActiveFontWindow();
        ASSERT_NE(w, nullptr);
        // Messages from opening the font are cleared so tests count only their own.
        prompts.informations.clear();
    }
    void TearDown() override {
        // Any question the main window asks while it is destroyed is answered No.
        prompts.answers = {Answer::No};
        m.reset();
        GuiTest::TearDown();
    }

    // Runs the menu command; action gets its dialog, of type D, once shown.
    template <typename D>
    void WithDialog(MenuCommand command, std::function<void(D*)> action) {
        // OnNextModal's callback runs while the dialog is modal; the action works inside it, and a
        // dialog still visible afterwards is rejected so that trigger returns.
        bool ran = false;
        OnNextModal([&](QWidget* d) {
            auto* dialog = dynamic_cast<D*>(d);
            ran = true;
            // A different dialog is closed so that the test does not hang on it.
            if (!dialog) {
                ADD_FAILURE() << "another dialog came up";
                d->close();
                return;
            }
            action(dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        m->Action(command)->trigger();
        // Fails when no modal dialog appeared at all.
        EXPECT_TRUE(ran) << command;
    }

    // Saves the font (agreeing to drop what a save does not keep, when
    // asked); ots-sanitize must accept the file.
    QString SaveJudged() {
        // A Yes goes in front for a question the save may ask; if none was asked, it is taken back
        // so that answers the test queued stay in order.
        const qsizetype asked = prompts.questions.size();
        prompts.answers.push_front(Answer::Yes);
        m->OnFileSave();
        if (prompts.questions.size() == asked) prompts.answers.pop_front();
        QString out;
        // ots-sanitize reads the saved font and writes its output to ots.ttf; exit code 0 means it
        // accepted the font.
        EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/ots-sanitize"),
                             {w->FileName(), dir.filePath(QStringLiteral("ots.ttf"))}, &out),
                  0)
            << out.toStdString();
        return w->FileName();
    }

    std::u16string NameText(uint16_t p, uint16_t e, uint16_t l, uint16_t n) const {
        for (uint32_t i = 1; i <= w->LoadedFont()->Name()->GetRecordCount(); ++i) {
            const NameEntry r = w->LoadedFont()->Name()->GetRecord(i);
            if (r.platformID == p && r.encodingID == e && r.languageID == l && r.nameID == n) return r.text;
        }
        return u"<none>";
    }

    // m owns the main window; w is its active font window, set again each time a font is opened.
    std::unique_ptr<MainWindow> m;
    FontWindow* w = nullptr;
};

}  // namespace

// U+E000 mapped to glyph 36 ('A') through the dialog is what fontTools finds.
TEST_F(TableDialogsTest, CmapDialogMapsACodeAndTheSavedFontHasIt) {
    WithDialog<MappingDialog>(MenuCommand::CmapTable, [&](MappingDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Mapping dialog"));
        // The dialog opens on glyph 0; the group title shows the number with a space on each side.
        EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("glyphGroup"))->title(), QStringLiteral(" Glyph: 0 "));
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("glyphImage"))->pixmap().size(), QSize(137, 129));
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("tableList"))),
                  (QStringList{QStringLiteral("Apple Unicode 3"), QStringLiteral("Microsoft Unicode")}));
        // The table list's delete button starts off.
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("deleteTableButton"))->isEnabled());
        // The (3, 1) subtable is chosen by its text rather than by a fixed row.
        d->findChild<QListWidget*>(QStringLiteral("tableList"))
            ->setCurrentRow(
                RowOf(d->findChild<QListWidget*>(QStringLiteral("tableList")), QStringLiteral("Microsoft Unicode")));
        // Scrolling to 36 shows glyph 'A', whose only code in this subtable is 65.
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(36);
        EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("glyphGroup"))->title(), QStringLiteral(" Glyph: 36 "));
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("mappingList"))),
                  (QStringList{QStringLiteral("65")}));
        const QImage glyph = d->findChild<QLabel*>(QStringLiteral("glyphImage"))->pixmap().toImage();
        // Pixels with lightness under 128 count as ink; more than 200 of them show the glyph was
        // painted and the image is not blank.
        int dark = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) dark += glyph.pixelColor(x, y).lightness() < 128;
        EXPECT_GT(dark, 200) << "no 'A' drawn";

        // 0xE000 is listed in decimal as 57344, after 65 in code order.
        d->findChild<QSpinBox*>(QStringLiteral("codeSpinBox"))->setValue(0xE000);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addMappingButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("mappingList"))),
                  (QStringList{QStringLiteral("65"), QStringLiteral("57344")}));

        // Again: told, nothing changes.
        Key(d->findChild<QListWidget*>(QStringLiteral("mappingList")), Qt::Key_Insert);
        // Insert on the mapping list acts as Add; the code is already mapped to this glyph, so
        // there is one message and no change.
        EXPECT_EQ(prompts.informations, (QStringList{QStringLiteral("Is already mapped to this glyph.")}));
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("mappingList"))->count(), 2);

        // 'B' (66) is glyph 37's: No leaves it there, Yes moves it.
        d->findChild<QSpinBox*>(QStringLiteral("codeSpinBox"))->setValue(66);
        // Code 66 belongs to another glyph, so a question comes first; No leaves both glyphs as
        // they were.
        prompts.answers = {Answer::No};
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addMappingButton")), Qt::LeftButton);
        EXPECT_EQ(prompts.questions.last(), QStringLiteral("Already exists, remove old one ?"));
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("mappingList"))->count(), 2);
        // Yes moves 66 to glyph 36, where it is listed between 65 and 57344.
        prompts.answers = {Answer::Yes};
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addMappingButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("mappingList"))),
                  (QStringList{QStringLiteral("65"), QStringLiteral("66"), QStringLiteral("57344")}));

        // Delete puts the code into the spin box; Add maps it back.
        d->findChild<QListWidget*>(QStringLiteral("mappingList"))->setCurrentRow(1);
        // Deleting row 1 (66) puts its code in the spin box, and the selection stays on row 1, now
        // 57344.
        Key(d->findChild<QListWidget*>(QStringLiteral("mappingList")), Qt::Key_Delete);
        EXPECT_EQ(d->findChild<QSpinBox*>(QStringLiteral("codeSpinBox"))->value(), 66);
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("mappingList"))->currentRow(), 1);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("mappingList"))),
                  (QStringList{QStringLiteral("65"), QStringLiteral("57344")}));
        // Glyph 37 lost 66 when it moved, so Add with the code left in the spin box maps it back
        // there.
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(37);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addMappingButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("mappingList"))),
                  (QStringList{QStringLiteral("66")}));

        // The table list: Delete does nothing; a second Unicode subtable is
        // not added, and the user is told why (its line is chosen).
        Key(d->findChild<QListWidget*>(QStringLiteral("tableList")), Qt::Key_Delete);
        // Delete on the table list above changed nothing; row 0 is chosen so the refusal can be
        // seen to move the selection.
        d->findChild<QListWidget*>(QStringLiteral("tableList"))->setCurrentRow(0);
        const qsizetype asked = prompts.questions.size();
        // The same check runs by the Insert key and by the button; a Yes is queued so that a
        // question, if one were asked, would not block.
        for (QWidget* add : {static_cast<QWidget*>(d->findChild<QListWidget*>(QStringLiteral("tableList"))),
                             static_cast<QWidget*>(d->findChild<QPushButton*>(QStringLiteral("addTableButton")))}) {
            prompts.informations.clear();
            prompts.answers = {Answer::Yes};
            if (add == d->findChild<QPushButton*>(QStringLiteral("addTableButton")))
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addTableButton")), Qt::LeftButton);
            else
                Key(d->findChild<QListWidget*>(QStringLiteral("tableList")), Qt::Key_Insert);
            EXPECT_EQ(prompts.informations,
                      QStringList{QStringLiteral(
                          "The font has a Microsoft Unicode mapping table already; a font holds only one.")});
            // The question count is unchanged: both routes only inform.
            EXPECT_EQ(prompts.questions.size(), asked);
            EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("tableList"))),
                      (QStringList{QStringLiteral("Apple Unicode 3"), QStringLiteral("Microsoft Unicode")}));
            // The selection moves from row 0 to the existing Microsoft Unicode line.
            EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("tableList"))->currentRow(), 1);
        }
        // Cancel only closes: the changes stay.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    const QString path = SaveJudged();
    // getBestCmap picks the Unicode mapping; 0xE000 and 65 name glyph 'A', and 66 names glyph 'B'.
    EXPECT_EQ(FontTools(path, QStringLiteral("c = f.getBestCmap()\nprint(c[0xE000], c[65], c[66])")),
              QStringLiteral("A A B"));
}

// A code past 65535 typed into the code box is refused with a word on Add,
// never cut to fewer digits; 65535 itself is mapped, and the arrows stop
// there.
TEST_F(TableDialogsTest, CmapDialogRefusesACodePastTheTablesRange) {
    WithDialog<MappingDialog>(MenuCommand::CmapTable, [&](MappingDialog* d) {
        // The dialog is made active so the typed text reaches the spin box as it would from a
        // keyboard.
        Activate(d);
        auto* tables = d->findChild<QListWidget*>(QStringLiteral("tableList"));
        tables->setCurrentRow(RowOf(tables, QStringLiteral("Microsoft Unicode")));
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(36);
        auto* code = d->findChild<QSpinBox*>(QStringLiteral("codeSpinBox"));
        auto* mappings = d->findChild<QListWidget*>(QStringLiteral("mappingList"));
        const QStringList before = Lines(mappings);
        // Each typed value is over 65535; the message repeats it digit for digit, so nothing is
        // cut before it is checked.
        for (const char* typed : {"70000", "65536", "123456789"}) {
            SCOPED_TRACE(typed);
            prompts.informations.clear();
            code->setFocus(Qt::MouseFocusReason);
            code->selectAll();
            QTest::keyClicks(code, QString::fromLatin1(typed));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addMappingButton")), Qt::LeftButton);
            EXPECT_EQ(prompts.informations,
                      QStringList{QStringLiteral("The code %1 cannot be mapped: a mapping table holds the codes 0 to "
                                                 "65535.")
                                      .arg(QString::fromLatin1(typed))});
            // The list stays as before, so no shortened code was mapped.
            EXPECT_EQ(Lines(mappings), before);
        }
        prompts.informations.clear();
        // From 65534, two steps up stop at 65535; one step down gives 65534, which is then added
        // without a message.
        code->setValue(65534);
        code->stepUp();
        code->stepUp();
        EXPECT_EQ(code->value(), 65535);
        code->stepDown();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addMappingButton")), Qt::LeftButton);
        EXPECT_TRUE(prompts.informations.isEmpty());
        EXPECT_EQ(Lines(mappings), before + QStringList{QStringLiteral("65534")});
    });
    const QString path = SaveJudged();
    // 7000 and 6553 are the typed 70000 and 65536 cut by one digit; neither may appear in the
    // saved font, while 65534 maps to 'A'.
    EXPECT_EQ(FontTools(path, QStringLiteral("c = f['cmap'].getcmap(3, 1).cmap\n"
                                             "print(c.get(65534), c.get(7000), c.get(6553))")),
              QStringLiteral("A None None"));
}

// Insert in the table list adds the Unicode subtable a font lacks; it is
// saved as a format-4 subtable.
TEST_F(TableDialogsTest, CmapDialogAddsAUnicodeSubtable) {
    // Tables gives write access to the font's tables; the (3, 1) subtable is deleted before the
    // dialog opens, using the table number FindTable returns.
    CmapTable& cmap = *Tables(*w->LoadedFont()).Cmap();
    ASSERT_TRUE(cmap.DeleteTable(cmap.FindTable(CmapSubtableId{3, 1})));
    WithDialog<MappingDialog>(MenuCommand::CmapTable, [&](MappingDialog* d) {
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("tableList"))),
                  (QStringList{QStringLiteral("Apple Unicode 3")}));
        // Insert answered No asks and adds nothing; the button answered Yes asks again and adds,
        // so two identical questions are recorded.
        prompts.answers = {Answer::No};
        Key(d->findChild<QListWidget*>(QStringLiteral("tableList")), Qt::Key_Insert);
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("tableList"))->count(), 1);
        prompts.answers = {Answer::Yes};
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addTableButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("tableList"))),
                  (QStringList{QStringLiteral("Apple Unicode 3"), QStringLiteral("Microsoft Unicode")}));
        EXPECT_EQ(prompts.questions, (QStringList(2, QStringLiteral("Add a mapping table ?"))));
        d->findChild<QListWidget*>(QStringLiteral("tableList"))->setCurrentRow(1);
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(36);
        // The new subtable is empty: glyph 36 has no codes, and the mapping delete button is off.
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("mappingList"))->count(), 0);
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("deleteMappingButton"))->isEnabled());
        d->findChild<QSpinBox*>(QStringLiteral("codeSpinBox"))->setValue(65);
        // Insert on the mapping list adds the code 65 from the spin box.
        Key(d->findChild<QListWidget*>(QStringLiteral("mappingList")), Qt::Key_Insert);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("mappingList"))),
                  (QStringList{QStringLiteral("65")}));
    });
    const QString path = SaveJudged();
    // fontTools reads a format 4 (3, 1) subtable holding only 65 on 'A'.
    EXPECT_EQ(FontTools(path, QStringLiteral("t = f['cmap'].getcmap(3, 1)\nprint(t.format, t.cmap)")),
              QStringLiteral("4 {65: 'A'}"));
}

// A font without 'cmap', or with an empty one: the dialog opens with its
// groups off, and its keys change nothing and make no table.
TEST_F(TableDialogsTest, CmapDialogOnAFontWithoutMappings) {
    // The first pass removes the 'cmap' table; the second puts an empty one in its place.
    for (bool keepTable : {false, true}) {
        if (keepTable) {
            Tables(*w->LoadedFont()).Set(std::make_unique<CmapTable>());
        } else {
            Tables(*w->LoadedFont()).Set(std::unique_ptr<CmapTable>());
        }
        WithDialog<MappingDialog>(MenuCommand::CmapTable, [&](MappingDialog* d) {
            // All three groups are off.
            for (QGroupBox* g : {d->findChild<QGroupBox*>(QStringLiteral("tablesGroup")),
                                 d->findChild<QGroupBox*>(QStringLiteral("glyphGroup")),
                                 d->findChild<QGroupBox*>(QStringLiteral("mappingsGroup"))})
                EXPECT_FALSE(g->isEnabled());
            // The handlers, called directly with a Yes queued, still ask nothing and change
            // nothing.
            prompts.answers = {Answer::Yes};
            d->AddMappingTable();
            d->AddMapping();
            d->DeleteMapping();
            EXPECT_TRUE(prompts.questions.isEmpty());
        });
        // No table is created when there was none, and an empty one stays empty.
        EXPECT_EQ(w->LoadedFont()->Cmap() != nullptr, keepTable);
        if (keepTable) {
            EXPECT_EQ(w->LoadedFont()->Cmap()->GetTableCount(), 0);
        }
    }
}

// Deleting the Macintosh platform takes its name records and its subtable.
TEST_F(TableDialogsTest, PlatformDialogDeletesMacintosh) {
    // A (1, 0) subtable to be deleted with the platform (the loaded one is
    // of a format this program drops).
    CmapTable& cmap = *Tables(*w->LoadedFont()).Cmap();
    ASSERT_TRUE(cmap.AddTable({1, 0, 0, 0}));
    ASSERT_TRUE(cmap.AddMapping(CmapSubtableId{1, 0}, CmapMapping{65, GlyphId(36)}));
    WithDialog<PlatformDialog>(MenuCommand::PlatformTable, [&](PlatformDialog* d) {
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("platformList"))),
                  (QStringList{QStringLiteral("Macintosh"), QStringLiteral("Microsoft Unicode")}));
        // The dialog opens on row 0, Macintosh.
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("platformList"))->currentRow(), 0);
        prompts.answers = {Answer::No};
        // With No, the question is asked and both platforms remain.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
        EXPECT_EQ(prompts.questions, (QStringList{QStringLiteral("Delete Platform-specific coding?")}));
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("platformList"))->count(), 2);
        prompts.answers = {Answer::Yes};
        // Yes deletes; only Microsoft Unicode is left.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("platformList"))),
                  (QStringList{QStringLiteral("Microsoft Unicode")}));
        // OK closes the dialog; the list had already changed at Yes.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // FindTable gives 0: the (1, 0) subtable added above is gone.
    EXPECT_EQ(cmap.FindTable(CmapSubtableId{1, 0}), 0);
    const QString path = SaveJudged();
    // No name records with platform 1, no (1, 0) subtable, and a 'name' table that still has
    // records.
    EXPECT_EQ(FontTools(path, QStringLiteral("print(sum(1 for n in f['name'].names if n.platformID == 1),"
                                             " f['cmap'].getcmap(1, 0) is None, len(f['name'].names) > 0)")),
              QStringLiteral("0 True True"));
}

// A glyph deletion undone after the Symbol subtable was added: the
// glyph's codes go back to the subtables they came from.
TEST_F(TableDialogsTest, UndoAfterAddingAPlatformRestoresCodesWhereTheyWere) {
    const GlyphNumber numbersign(7);  // code 35, used by no composite
    // The glyph is selected and deleted as an undoable step; the deletion must report true.
    w->Selection().Set(numbersign, true);
    ASSERT_TRUE(w->LoadedFont()->DeleteSelectedGlyphs(w->Selection()).value());
    WithDialog<PlatformDialog>(MenuCommand::PlatformTable, [&](PlatformDialog* d) {
        prompts.answers = {Answer::Yes};
        // The Symbol platform is added after the deletion.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addButton")), Qt::LeftButton);
        EXPECT_NE(RowOf(d->findChild<QListWidget*>(QStringLiteral("platformList")), QStringLiteral("Microsoft Symbol")),
                  -1);
    });
    // Undo brings the deleted glyph back.
    m->OnUndo();
    const CmapTable& cmap = *w->LoadedFont()->Cmap();
    // FindTable and FindMapping give the positions GetMapping takes; code 35 in (3, 1) points at
    // numbersign again.
    EXPECT_EQ(
        cmap.GetMapping(cmap.FindTable(CmapSubtableId{3, 1}), uint32_t(cmap.FindMapping(CmapSubtableId{3, 1}, 35)))
            .glyph,
        numbersign.ToId());
    // The (3, 0) subtable is still there but got none of the glyph's codes.
    EXPECT_EQ(cmap.GetMappingCount(CmapSubtableId{3, 0}), 0u);
    const QString path = SaveJudged();
    // The saved font agrees: code 35 is numbersign, and the (3, 0) subtable has no entries.
    EXPECT_EQ(
        FontTools(path, QStringLiteral("print(f['cmap'].getcmap(3, 1).cmap[35], len(f['cmap'].getcmap(3, 0).cmap))")),
        QStringLiteral("numbersign 0"));
}

// The Delete key does not ask; Insert adds the Symbol pair, which keeps an
// existing text; without a 'name' table nothing is offered.
TEST_F(TableDialogsTest, PlatformDialogKeysAndAbsentTables) {
    // A (3, 0) record makes a third platform, Microsoft Symbol, appear in the list.
    ASSERT_TRUE(Tables(*w->LoadedFont()).Name()->SetRecord({3, 0, 1033, 3, u"Symbol ID"}));
    WithDialog<PlatformDialog>(MenuCommand::PlatformTable, [&](PlatformDialog* d) {
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("platformList"))->count(), 3);
        d->findChild<QListWidget*>(QStringLiteral("platformList"))
            ->setCurrentRow(
                RowOf(d->findChild<QListWidget*>(QStringLiteral("platformList")), QStringLiteral("Microsoft Symbol")));
        // Delete removes it without any question.
        Key(d->findChild<QListWidget*>(QStringLiteral("platformList")), Qt::Key_Delete);
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("platformList"))),
                  (QStringList{QStringLiteral("Macintosh"), QStringLiteral("Microsoft Unicode")}));
        // The record is set again so that the add below finds an existing text to keep.
        ASSERT_TRUE(Tables(*w->LoadedFont()).Name()->SetRecord({3, 0, 1033, 3, u"Symbol ID"}));
        prompts.answers = {Answer::Yes};
        // Insert asks once and adds the Symbol platform back at row 1.
        Key(d->findChild<QListWidget*>(QStringLiteral("platformList")), Qt::Key_Insert);
        EXPECT_EQ(prompts.questions, (QStringList{QStringLiteral("Add a mapping table ?")}));
        EXPECT_EQ(RowOf(d->findChild<QListWidget*>(QStringLiteral("platformList")), QStringLiteral("Microsoft Symbol")),
                  1);
    });
    EXPECT_EQ(NameText(3, 0, 1033, 3), u"Symbol ID");
    EXPECT_NE(w->LoadedFont()->Cmap()->FindTable(CmapSubtableId{3, 0}), 0);
    // Only ots-sanitize's verdict on this save is checked.
    SaveJudged();

    // Without a 'name' table the list is empty, both buttons are off, and the keys do nothing; no
    // table is made.
    Tables(*w->LoadedFont()).Set(std::unique_ptr<NameTable>());
    WithDialog<PlatformDialog>(MenuCommand::PlatformTable, [&](PlatformDialog* d) {
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("platformList"))->count(), 0);
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("addButton"))->isEnabled());
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("deleteButton"))->isEnabled());
        Key(d->findChild<QListWidget*>(QStringLiteral("platformList")), Qt::Key_Insert);
        Key(d->findChild<QListWidget*>(QStringLiteral("platformList")), Qt::Key_Delete);
    });
    EXPECT_EQ(w->LoadedFont()->Name(), nullptr);
}

// The family name changed on (3, 1, 1033) and kept by OK (Enter, without
// leaving the box) is what fontTools reads back.
TEST_F(TableDialogsTest, NamingDialogChangesTheFamilyName) {
    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        Activate(d);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("platformList"))),
                  (QStringList{QStringLiteral("Macintosh"), QStringLiteral("Microsoft Unicode")}));
        // Row 1 is Microsoft Unicode, whose only language is 1033.
        d->findChild<QListWidget*>(QStringLiteral("platformList"))->setCurrentRow(1);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("languageList"))),
                  (QStringList{QStringLiteral("1033")}));
        // The language delete button is off here with a single language;
        // NamingDialogBoxesAndLanguages finds it on after a second is added.
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("deleteLanguageButton"))->isEnabled());
        // Edits and checks are numbered one above the name ID: nameEdit2 is ID 1 (family),
        // nameCheck3 is ID 2, and nameEdit8 is ID 7.
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("nameEdit2"))->text(), QStringLiteral("DejaVu Sans"));
        // The subfamily box is ticked and cannot be unticked.
        EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("nameCheck3"))->isChecked());
        EXPECT_FALSE(d->findChild<QCheckBox*>(QStringLiteral("nameCheck3"))->isEnabled());
        // There is no ID 7 record, so the trademark edit shows the placeholder and is off.
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("nameEdit8"))->text(), QStringLiteral("not included."));
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("nameEdit8"))->isEnabled());
        TypeInto(d->findChild<QLineEdit*>(QStringLiteral("nameEdit2")), QStringLiteral("Glyphora Test"));
        EXPECT_EQ(NameText(3, 1, 1033, 1), u"DejaVu Sans") << "typing alone stores nothing";
        // Return in the box triggers OK, which stores the text and closes.
        Key(d->findChild<QLineEdit*>(QStringLiteral("nameEdit2")), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(NameText(3, 1, 1033, 1), u"Glyphora Test");
    const QString path = SaveJudged();
    // getName takes the name ID, platform, encoding and language; 0x409 is 1033.
    EXPECT_EQ(FontTools(path, QStringLiteral("print(f['name'].getName(1, 3, 1, 0x409).toUnicode())")),
              QStringLiteral("Glyphora Test"));
}

// A Macintosh name is stored in Mac Roman: "\u00f6" and "\u03a9" are read back
// by fontTools as typed; a character Mac Roman lacks is refused with its
// name, the dialog stays open and the name keeps its text.
TEST_F(TableDialogsTest, NamingDialogMacintoshNamesAreMacRoman) {
    // Typed as the input method gives text (keyClicks types ASCII only),
    // then Enter (OK).
    const auto typeFamily = [](NamingDialog* d, const char* utf8) {
        // Focus and a full selection first, so the committed text replaces the old name and Return
        // reaches the dialog from inside the box.
        QLineEdit* family = d->findChild<QLineEdit*>(QStringLiteral("nameEdit2"));
        family->setFocus(Qt::MouseFocusReason);
        family->selectAll();
        QInputMethodEvent input;
        input.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(family, &input);
        Key(family, Qt::Key_Return);
    };
    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        Activate(d);
        // The dialog opens on Macintosh.
        ASSERT_EQ(d->findChild<QListWidget*>(QStringLiteral("platformList"))->currentItem()->text(),
                  QStringLiteral("Macintosh"));
        // Every character here is accepted for Mac Roman, so OK stores the name and closes.
        typeFamily(d, "F\u00f6nt \u03a9mega");
        EXPECT_FALSE(d->isVisible());
    });
    // Nothing is told on success.
    EXPECT_TRUE(prompts.informations.isEmpty());
    EXPECT_EQ(NameText(1, 0, 0, 1), u"F\u00f6nt \u03a9mega");

    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        Activate(d);
        // The added characters are not in Mac Roman; the message names the first of them with its
        // code point, and the dialog stays open.
        typeFamily(d, "F\u00f6nt \u03a9mega \u65e5\u672c\u8a9e");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(prompts.informations,
                  QStringList{QString::fromUtf8(
                      "The character \"\u65e5\" (U+65E5) cannot be stored in a name of the platform Macintosh, "
                      "whose names are written in Mac Roman.\n\nThe texts of this language were not stored; "
                      "change the text of \"Include font family name:\".")});
        // Escape closes without storing the refused text.
        Key(d->findChild<QLineEdit*>(QStringLiteral("nameEdit2")), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(NameText(1, 0, 0, 1), u"F\u00f6nt \u03a9mega");
    const QString path = SaveJudged();
    // getName(1, 1, 0, 0) is family name ID 1 on platform 1, encoding 0, language 0.
    EXPECT_EQ(FontTools(path, QStringLiteral("print(f['name'].getName(1, 1, 0, 0).toUnicode())")),
              QString::fromUtf8("F\u00f6nt \u03a9mega"));
}

// A refused text left by a click elsewhere is told once, and the dialog
// stays on its language with the text as typed: the click on another
// platform, on a box's check or on OK goes nowhere. A click on Cancel drops
// the text without a word.
TEST_F(TableDialogsTest, NamingDialogStaysOnALanguageWhoseTextWasRefused) {
    // The Macintosh family text before the dialog, which must survive.
    const std::u16string stored = NameText(1, 0, 0, 1);
    const QString typed = QString::fromUtf8("F\u00f6nt \u65e5");
    // Clicks at the centre unless a point is given, then lets the focus and message events run.
    const auto click = [](QWidget* target, QPoint at = QPoint()) {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at.isNull() ? target->rect().center() : at);
        QApplication::processEvents();
    };
    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        Activate(d);
        auto* platforms = d->findChild<QListWidget*>(QStringLiteral("platformList"));
        ASSERT_EQ(platforms->currentItem()->text(), QStringLiteral("Macintosh"));
        ASSERT_GE(platforms->count(), 2);
        QLineEdit* family = d->findChild<QLineEdit*>(QStringLiteral("nameEdit2"));
        family->setFocus(Qt::MouseFocusReason);
        family->selectAll();
        QInputMethodEvent input;
        input.setCommitString(typed);
        QApplication::sendEvent(family, &input);
        QCheckBox* trademark = d->findChild<QCheckBox*>(QStringLiteral("nameCheck8"));
        const bool trademarkChecked = trademark->isChecked();

        // Waits until the box has focus, so that the click elsewhere takes focus away and starts
        // the check.
        QTRY_VERIFY(family->hasFocus());
        // The click on row 1 gives one message; the list stays on Macintosh, and the typed text
        // and focus are kept.
        click(platforms->viewport(), platforms->visualItemRect(platforms->item(1)).center());
        EXPECT_EQ(prompts.informations.size(), 1);
        EXPECT_EQ(platforms->currentRow(), 0);
        EXPECT_EQ(family->text(), typed);
        EXPECT_TRUE(family->hasFocus());
        // The check box click is swallowed, so its state does not change.
        click(trademark);
        EXPECT_EQ(trademark->isChecked(), trademarkChecked);
        // OK does not close; each of the three clicks gave one message.
        click(d->findChild<QPushButton*>(QStringLiteral("okButton")));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(prompts.informations.size(), 3);  // one a click
        EXPECT_EQ(family->text(), typed);

        prompts.informations.clear();
        // Cancel closes without any message.
        click(d->findChild<QPushButton*>(QStringLiteral("cancelButton")));
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
    });
    // The refused text never reached the record.
    EXPECT_EQ(NameText(1, 0, 0, 1), stored);
}

// A box takes at most 255 characters: typing or pasting past them is told
// (once while the box stays full), and what the box holds is stored.
TEST_F(TableDialogsTest, NamingDialogTellsWhenATextIsLongerThanABoxTakes) {
    const QString told = QStringLiteral("A name holds at most 255 characters; the text past them was not taken.");
    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        Activate(d);
        d->findChild<QListWidget*>(QStringLiteral("platformList"))->setCurrentRow(1);
        // Ticking ID 7's box enables its edit.
        d->findChild<QCheckBox*>(QStringLiteral("nameCheck8"))->click();
        auto* trademark = d->findChild<QLineEdit*>(QStringLiteral("nameEdit8"));
        ASSERT_TRUE(trademark->isEnabled());
        prompts.informations.clear();
        // 300 keystrokes: the box stops at 255 and tells once, not once for each of the other 45.
        TypeInto(trademark, QString(300, QLatin1Char('T')));
        EXPECT_EQ(prompts.informations, QStringList{told});
        EXPECT_EQ(trademark->text(), QString(255, QLatin1Char('T')));

        // Pasted into another box: told again.
        prompts.informations.clear();
        // A 300-character clipboard text pasted with Ctrl+V into nameEdit6 (ID 5) is also cut to
        // 255, with the same message.
        QGuiApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
        auto* version = d->findChild<QLineEdit*>(QStringLiteral("nameEdit6"));
        version->selectAll();
        QTest::keyClick(version, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(prompts.informations, QStringList{told});
        EXPECT_EQ(version->text(), QString(255, QLatin1Char('x')));

        // A text that fits is not told about.
        prompts.informations.clear();
        // Exactly 255 characters gives no message.
        TypeInto(d->findChild<QLineEdit*>(QStringLiteral("nameEdit5")), QString(255, QLatin1Char('M')));
        EXPECT_TRUE(prompts.informations.isEmpty());
        // Return in the trademark box is OK, which stores all three boxes.
        Key(trademark, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    // IDs 7, 5 and 4 come from nameEdit8, nameEdit6 and nameEdit5.
    EXPECT_EQ(NameText(3, 1, 1033, 7), std::u16string(255, u'T'));
    EXPECT_EQ(NameText(3, 1, 1033, 5), std::u16string(255, u'x'));
    EXPECT_EQ(NameText(3, 1, 1033, 4), std::u16string(255, u'M'));
}

// What a typed, not yet stored text becomes, by the way the dialog ends or
// the box is left.
TEST_F(TableDialogsTest, NamingDialogPendingTextByHowItEnds) {
    struct Row {
        const char* name;
        std::function<void(NamingDialog*)> finish;
        bool stored;
    };
    // Each row ends the dialog in its own way after typing into nameEdit5 (name ID 4) and says
    // whether the typed text was stored.
    const std::vector<Row> rows = {
        {"Enter (OK) in the box",
         [](NamingDialog* d) { Key(d->findChild<QLineEdit*>(QStringLiteral("nameEdit5")), Qt::Key_Return); }, true},
        {"OK clicked",
         [](NamingDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
         },
         true},
        {"Tab, then Cancel",
         [](NamingDialog* d) {
             // Tab leaves the box, which stores the text before Cancel closes.
             Key(d->findChild<QLineEdit*>(QStringLiteral("nameEdit5")), Qt::Key_Tab);
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
         },
         true},
        {"Cancel clicked",
         [](NamingDialog* d) {
             // Clicking Cancel also takes focus from the box, so the text is stored before the
             // dialog closes.
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
         },
         true},
        {"Escape", [](NamingDialog* d) { Key(d->findChild<QLineEdit*>(QStringLiteral("nameEdit5")), Qt::Key_Escape); },
         false},
    };
    for (const Row& r : rows) {
        // Each row starts from the same record, since earlier rows changed it.
        ASSERT_TRUE(Tables(*w->LoadedFont()).Name()->SetRecord({3, 1, 1033, 4, u"DejaVu Sans"}));
        WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
            Activate(d);
            d->findChild<QListWidget*>(QStringLiteral("platformList"))->setCurrentRow(1);
            TypeInto(d->findChild<QLineEdit*>(QStringLiteral("nameEdit5")), QStringLiteral("Typed Full Name"));
            r.finish(d);
            EXPECT_FALSE(d->isVisible()) << r.name;
        });
        // Only Escape keeps the old text.
        EXPECT_EQ(NameText(3, 1, 1033, 4), r.stored ? u"Typed Full Name" : u"DejaVu Sans") << r.name;
    }
}

// Boxes store at once; languages are added and deleted; a language past
// 65535 is refused with a message.
TEST_F(TableDialogsTest, NamingDialogBoxesAndLanguages) {
    // A Macintosh record at language 65500, where adding a language would pass 65535.
    ASSERT_TRUE(Tables(*w->LoadedFont()).Name()->SetRecord({1, 0, 65500, 1, u"Far"}));
    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        d->findChild<QListWidget*>(QStringLiteral("platformList"))->setCurrentRow(1);
        // Ticking the trademark box stores what it shows.
        d->findChild<QCheckBox*>(QStringLiteral("nameCheck8"))->click();
        EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("nameEdit8"))->isEnabled());
        EXPECT_EQ(NameText(3, 1, 1033, 7), u"not included.");
        // Unticking ID 0's box disables its edit and removes the record.
        d->findChild<QCheckBox*>(QStringLiteral("nameCheck1"))->click();
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("nameEdit1"))->isEnabled());
        EXPECT_EQ(NameText(3, 1, 1033, 0), u"<none>");

        // Add makes language 1033 + 100 = 1133 with empty records; with two languages the delete
        // button is on.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addLanguageButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("languageList"))),
                  (QStringList{QStringLiteral("1033"), QStringLiteral("1133")}));
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("deleteLanguageButton"))->isEnabled());
        EXPECT_EQ(NameText(3, 1, 1133, 5), u"");
        // The new language shows its (empty) subfamily name, not "not included.".
        d->findChild<QListWidget*>(QStringLiteral("languageList"))->setCurrentRow(1);
        // Selecting row 1 makes 1133 the dialog's language.
        EXPECT_EQ(d->Language(), 1133);
        // Delete removes only 1133's records; 1033 keeps its family name.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("deleteLanguageButton")), Qt::LeftButton);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("languageList"))),
                  (QStringList{QStringLiteral("1033")}));
        EXPECT_EQ(NameText(3, 1, 1133, 5), u"<none>");
        EXPECT_EQ(NameText(3, 1, 1033, 1), u"DejaVu Sans");
        // Added again, its empty records are saved.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addLanguageButton")), Qt::LeftButton);

        // Macintosh lists languages 0 and 65500.
        d->findChild<QListWidget*>(QStringLiteral("platformList"))->setCurrentRow(0);
        EXPECT_EQ(Lines(d->findChild<QListWidget*>(QStringLiteral("languageList"))),
                  (QStringList{QStringLiteral("0"), QStringLiteral("65500")}));
        d->findChild<QListWidget*>(QStringLiteral("languageList"))->setCurrentRow(1);
        // 65500 has no ID 2 record, so the always-ticked subfamily box shows empty text.
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("nameEdit3"))->text(), QString())
            << "a forced subfamily box shows no text";
        // 65500 + 100 passes 65535: one message, no record added, and the list still has two
        // languages.
        const uint16_t before = w->LoadedFont()->Name()->GetRecordCount();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("addLanguageButton")), Qt::LeftButton);
        EXPECT_EQ(prompts.informations.size(), 1);
        EXPECT_EQ(w->LoadedFont()->Name()->GetRecordCount(), before);
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("languageList"))->count(), 2);
    });
    const QString path = SaveJudged();
    // The saved font has 1133's ID 5 as an empty string, 1033's trademark placeholder, and no ID 0
    // record for 1033.
    EXPECT_EQ(FontTools(path, QStringLiteral("n = f['name']\n"
                                             "print(repr(n.getName(5, 3, 1, 1133).toUnicode()),"
                                             " n.getName(7, 3, 1, 1033).toUnicode(), n.getName(0, 3, 1, 1033))")),
              QStringLiteral("'' not included. None"));
}

TEST_F(TableDialogsTest, NamingDialogWithoutNameTable) {
    // The groups are off; AddLanguage, DeleteLanguage and StoreNameTexts called directly change
    // nothing, and OK closes without creating a 'name' table.
    Tables(*w->LoadedFont()).Set(std::unique_ptr<NameTable>());
    WithDialog<NamingDialog>(MenuCommand::NameTable, [&](NamingDialog* d) {
        for (QGroupBox* g : {d->findChild<QGroupBox*>(QStringLiteral("platformsGroup")),
                             d->findChild<QGroupBox*>(QStringLiteral("languageGroup")),
                             d->findChild<QGroupBox*>(QStringLiteral("namingGroup"))})
            EXPECT_FALSE(g->isEnabled());
        d->AddLanguage();
        d->DeleteLanguage();
        d->StoreNameTexts();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    EXPECT_EQ(w->LoadedFont()->Name(), nullptr);
}

// A name typed for one glyph is kept when the scroll bar moves on, another
// by OK; fontTools finds both in the glyph order.
TEST_F(TableDialogsTest, PostDialogRenamesGlyphs) {
    // The cell of glyph 37 as the grid shows it.
    auto cell = [&] {
        // Copies glyph number 37's cell out of the grid picture, using the grid's current column
        // count and scroll position.
        const CellPlace p = GridCellPlace(37, GridColumns(w->GridPicture()->width()), w->GlyphScrollBar()->value());
        return w->GridPicture()->Picture().copy(p.x, p.y, GridCellWidth, GridCellHeight);
    };
    const QImage before = cell();
    ASSERT_FALSE(before.isNull());
    WithDialog<PostDialog>(MenuCommand::PostTable, [&](PostDialog* d) {
        Activate(d);
        EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("glyphGroup"))->title(), QStringLiteral(" Glyph: 0 "));
        // The combo has 258 entries and opens on glyph 0's name.
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->count(), 258);
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->currentText(), QStringLiteral("notdef"));
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(36);
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->currentText(), QStringLiteral("A"));
        // The combo index equals the name's index: 'A', on glyph 36, is entry 36.
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->currentIndex(), 36);
        // Typing replaces 'A' with 'Aglyph'; scrolling to 37 stores it for glyph 36, which
        // GlyphName reaches as number 37.
        d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->setFocus();
        d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit()->selectAll();
        QTest::keyClicks(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(),
                         QStringLiteral("Aglyph"));
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(37);
        EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("glyphGroup"))->title(), QStringLiteral(" Glyph: 37 "));
        EXPECT_EQ(w->GlyphName(GlyphNumber(37)), QStringLiteral("Aglyph"));
        // Refused names are told, and not stored.
        d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit()->selectAll();
        QTest::keyClicks(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(),
                         QStringLiteral("B glyph"));
        // The next name is refused: the scroll to 38 is undone, glyph 37 keeps 'B', and the typed
        // text stays in the box.
        d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(38);
        EXPECT_EQ(prompts.informations.size(), 1);
        EXPECT_EQ(w->GlyphName(GlyphNumber(38)), QStringLiteral("B"));
        // The dialog stays on the glyph whose name was refused.
        EXPECT_EQ(d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->value(), 37);
        EXPECT_EQ(d->Glyph(), GlyphId(37));
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->currentText(), QStringLiteral("B glyph"));
        d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit()->selectAll();
        QTest::keyClicks(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(),
                         QStringLiteral("Bglyph"));
        // A valid name followed by Return (OK) is stored.
        Key(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(w->GlyphName(GlyphNumber(38)), QStringLiteral("Bglyph"));
    // The grid was drawn again with the new names.
    EXPECT_EQ(cell(), w->DrawCell(GlyphNumber(37), 28));
    // The cell now equals a fresh DrawCell of glyph 37 and differs from the image taken before.
    EXPECT_NE(cell(), before);
    const QString path = SaveJudged();
    // Glyph IDs 36, 37 and 38 in the saved glyph order.
    EXPECT_EQ(FontTools(path, QStringLiteral("o = f.getGlyphOrder()\nprint(o[36], o[37], o[38])")),
              QStringLiteral("Aglyph Bglyph C"));
}

// A name another glyph has, typed on Arimo's first glyph, and the scroll
// bar's down arrow held: the dialog stays on that glyph, and the refusal is
// told once, when the arrow is let go (a box under a held button would
// take its release, and the bar would scroll on behind it). Every other
// glyph's name, left as it is, is stored without a word.
TEST_F(TableDialogsTest, PostDialogStaysOnAGlyphWhoseNameWasRefused) {
    // The font is copied from the system font folder so that the test can write to the copy.
    const QString arimo = dir.filePath(QStringLiteral("Arimo.ttf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf"), arimo));
    m->OpenFontFile(arimo);
    w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    prompts.informations.clear();
    // The message for a name that another glyph already has.
    const QString refused = QStringLiteral("Another glyph already has this name; each glyph needs a name of its own.");
    WithDialog<PostDialog>(MenuCommand::PostTable, [&](PostDialog* d) {
        Activate(d);
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"));
        auto* bar = d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"));
        combo->setFocus();
        combo->lineEdit()->selectAll();
        // 'space' is typed on glyph 0; the name belongs to another glyph, so leaving glyph 0 must
        // fail.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("space"));
        // The down arrow at the bar's end, held; the bar repeats its step.
        const QPoint arrow(bar->width() / 2, bar->height() - bar->width() / 2);
        // The point targets the bottom square of the vertical bar, as tall as the bar is wide.
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            // Press, then the steps a held arrow repeats; while the button is down the bar stays
            // at 0 and nothing new is told.
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, arrow);
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QApplication::processEvents();
            EXPECT_EQ(bar->value(), 0);
            EXPECT_EQ(d->Glyph(), GlyphId(0));
            EXPECT_EQ(prompts.informations.size(), click - 1);
            // On release the refusal is told once for this click.
            QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, arrow);
            QApplication::processEvents();
            // One message a click, the dialog on the glyph, the name typed.
            EXPECT_EQ(prompts.informations, QStringList(click, refused));
            EXPECT_EQ(bar->value(), 0);
            EXPECT_EQ(combo->currentText(), QStringLiteral("space"));
        }
        // Glyph number 1 (ID 0) keeps 'notdef'.
        EXPECT_EQ(w->GlyphName(GlyphNumber(1)), QStringLiteral("notdef"));
        // Cancel drops the refused name without a word.
        combo->lineEdit()->selectAll();
        // The refused name is typed again before Cancel.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("space"));
        prompts.informations.clear();
        // Cancel after a refused name: no message and no change.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
        EXPECT_EQ(w->GlyphName(GlyphNumber(1)), QStringLiteral("notdef"));
    });
    // Every glyph in turn, each name left as it is: nothing to tell.
    WithDialog<PostDialog>(MenuCommand::PostTable, [&](PostDialog* d) {
        Activate(d);
        auto* bar = d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"));

        prompts.informations.clear();
        // Moves onto every glyph from 1 to the bar's maximum; each unchanged name passes without a
        // message.
        for (int g = 1; g <= bar->maximum(); ++g) {
            bar->setValue(g);
            ASSERT_EQ(d->Glyph(), GlyphId(g));
        }
        EXPECT_TRUE(prompts.informations.isEmpty()) << prompts.informations.join('|').toStdString();
    });
}

// Picking a standard name gives its index; a typed name is stored when the
// box is left, also by a click on Cancel; Escape drops it.
TEST_F(TableDialogsTest, PostDialogPickAndCancel) {
    PostTable& post = *Tables(*w->LoadedFont()).Post();
    // The index a newly typed name gets; every typed row expects it again after the reset.
    const uint16_t next = post.NextFreeNameIndex();
    struct Row {
        const char* name;
        std::function<void(PostDialog*)> act;
        PostGlyphName after;
    };
    const std::vector<Row> rows = {
        {"picked from the list",
         [](PostDialog* d) {
             // A standard name no other glyph of the font has.
             d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->setCurrentIndex(210);
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
         },
         {210, "applelogo"}},
        {"typed, Cancel clicked",
         [](PostDialog* d) {
             QTest::keyClicks(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(),
                              QStringLiteral("zz"));
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
         },
         {next, "Azz"}},
        {"typed, Escape",
         [](PostDialog* d) {
             QTest::keyClicks(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(),
                              QStringLiteral("zz"));
             Key(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(), Qt::Key_Escape);
         },
         {36, "A"}},
        {"typed, OK clicked",
         [](PostDialog* d) {
             QTest::keyClicks(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit(),
                              QStringLiteral("zz"));
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
         },
         {next, "Azz"}},
    };
    for (const Row& r : rows) {
        // Each row resets glyph number 37 to the standard 'A' at index 36.
        ASSERT_TRUE(post.SetGlyphName(GlyphNumber(37), {36, "A"}));
        WithDialog<PostDialog>(MenuCommand::PostTable, [&](PostDialog* d) {
            Activate(d);
            d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->setValue(36);
            d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->setFocus();
            // The cursor goes to the end, so the typed "zz" gives "Azz".
            d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->lineEdit()->end(false);
            r.act(d);
            EXPECT_FALSE(d->isVisible()) << r.name;
        });
        const std::optional<PostGlyphName> name = post.GetGlyphName(GlyphNumber(37));
        ASSERT_TRUE(name);
        // Picking gives the list's index, a typed name gets next, and Escape keeps 'A' at 36.
        EXPECT_EQ(name->index, r.after.index) << r.name;
        EXPECT_EQ(name->name, r.after.name) << r.name;
    }
}

// Without 'post', with a table that holds no names, or with no glyphs, the
// dialog offers nothing to store.
TEST_F(TableDialogsTest, PostDialogWithoutNames) {
    struct Row {
        const char* name;
        std::function<void(Font&)> prepare;
        bool scroll;
    };
    const std::vector<Row> rows = {
        {"no post table", [](Font& f) { Tables(f).Set(std::unique_ptr<PostTable>()); }, true},
        {"version 3.0", [](Font& f) { Tables(f).Post()->version = PostTable::Version3; }, true},
        {"no glyphs", [](Font& f) { Tables(f).Set(std::unique_ptr<MaxpTable>()); }, false},
    };
    // Each row opens a fresh copy before changing it, so the rows do not affect each other.
    for (const Row& r : rows) {
        OpenFont();
        r.prepare(*w->LoadedFont());
        WithDialog<PostDialog>(MenuCommand::PostTable, [&](PostDialog* d) {
            // The name box is off in every row; the scroll bar is off only when 'maxp' is gone.
            EXPECT_FALSE(d->findChild<QComboBox*>(QStringLiteral("glyphNameCombo"))->isEnabled()) << r.name;
            EXPECT_EQ(d->findChild<QScrollBar*>(QStringLiteral("glyphScrollBar"))->isEnabled(), r.scroll) << r.name;
            // Storing the typed name gives Unchanged, and OK closes with no message.
            EXPECT_EQ(d->StoreTypedGlyphName(), GlyphNameResult::Unchanged) << r.name;
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            EXPECT_FALSE(d->isVisible()) << r.name;
        });
        EXPECT_TRUE(prompts.informations.isEmpty()) << r.name;
    }
}

// The cell menu's Properties: the caption, the name box and the glyph type.
TEST_F(TableDialogsTest, GlyphPropertiesByGlyph) {
    const PostTable& post = *w->LoadedFont()->Post();
    // The glyph ID of the first glyph with this PostScript name; the test fails and gets 0 when no
    // glyph has it.
    auto named = [&](const std::string& n) {
        for (GlyphNumber g : GlyphNumbers(post.GetNumberOfGlyphs())) {
            if (const std::optional<PostGlyphName> name = post.GetGlyphName(g); name && name->name == n)
                return int32_t{g.ToId().Value()};
        }
        ADD_FAILURE() << n;
        return int32_t(0);
    };
    // A simple glyph with a name of the font's own that no composite uses.
    std::string own;
    // The first simple glyph whose name index is FirstOwnIndex or above.
    for (GlyphNumber g : GlyphNumbers(post.GetNumberOfGlyphs())) {
        const std::optional<PostGlyphName> name = post.GetGlyphName(g);
        if (name && name->index >= PostTable::FirstOwnIndex && w->GetGlyphType(g) == GlyphType::Simple) {
            own = name->name;
            break;
        }
    }
    struct Row {
        std::string glyph;
        bool editable;
        const char* type;
    };
    // Only the row for own expects the name box enabled.
    for (const Row& r : {Row{"space", false, "Empty glyph"}, Row{"A", false, "Simple glyph with dependancy"},
                         Row{"Agrave", false, "Composite glyph"}, Row{own, true, "Simple glyph"}}) {
        // The hovered glyph is the one the cell menu acts on; the popup updates its Properties
        // item.
        w->SetHoveredGlyph(named(r.glyph));
        w->OnGlyphMenuPopup();
        EXPECT_TRUE(w->findChild<QAction*>(QStringLiteral("CellPropertiesItem"))->isEnabled());
        bool shown = false;
        OnNextModal([&](QWidget* widget) {
            auto* d = dynamic_cast<GlyphPropertiesDialog*>(widget);
            ASSERT_NE(d, nullptr);
            shown = true;
            // The caption carries the glyph's name in brackets.
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Properties [%1]").arg(QString::fromStdString(r.glyph)));
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("glyphNameEdit"))->isEnabled(), r.editable) << r.glyph;
            EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("glyphTypeLabel"))->text(), QString::fromLatin1(r.type))
                << r.glyph;
            // Rejected so that trigger returns.
            d->reject();
        });
        w->findChild<QAction*>(QStringLiteral("CellPropertiesItem"))->trigger();
        EXPECT_TRUE(shown) << r.glyph;
    }
}

// A name of the font's own is changed by OK; a refused one is told and the
// dialog stays; fontTools finds the new name.
TEST_F(TableDialogsTest, GlyphPropertiesRenamesOwnName) {
    PostTable& post = *Tables(*w->LoadedFont()).Post();
    // Glyph number 40 gets a name of the font's own at the next free index; the grid is redrawn so
    // it shows the name.
    ASSERT_TRUE(post.SetGlyphName(GlyphNumber(40), {post.NextFreeNameIndex(), "Down"}));  // glyph ID 39
    w->RedrawGlyphGrid();
    // Hovers ID 39, the same glyph.
    w->SetHoveredGlyph(39);
    OnNextModal([&](QWidget* widget) {
        auto* d = dynamic_cast<GlyphPropertiesDialog*>(widget);
        ASSERT_NE(d, nullptr);
        // An empty name is refused with a message, and the dialog stays.
        d->findChild<QLineEdit*>(QStringLiteral("glyphNameEdit"))->setText(QString());
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(prompts.informations, (QStringList{QStringLiteral("A glyph name cannot be empty.")}));
        // A name another glyph has, or no PostScript name: refused with a message.
        for (const char* refused : {"B", "A/02(x)"}) {
            prompts.informations.clear();
            d->findChild<QLineEdit*>(QStringLiteral("glyphNameEdit"))->setText(QString::fromLatin1(refused));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            EXPECT_TRUE(d->isVisible()) << refused;
            EXPECT_EQ(prompts.informations.size(), 1) << refused;
        }
        // After the refusals the name is still 'Down'.
        EXPECT_EQ(w->GlyphName(GlyphNumber(40)), QStringLiteral("Down"));
        d->findChild<QLineEdit*>(QStringLiteral("glyphNameEdit"))->setText(QStringLiteral("Drenamed"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    // The window caption before the change, for comparison.
    const QString clean = w->parentWidget()->windowTitle();
    // Opens the dialog that the OnNextModal callback above handles.
    w->OnGlyphProperties();
    EXPECT_EQ(w->GlyphName(GlyphNumber(40)), QStringLiteral("Drenamed"));
    // The rename is a change of the font, though no undo step records it.
    EXPECT_TRUE(w->FontChanged());
    // The caption gains a '*' mark.
    EXPECT_EQ(w->parentWidget()->windowTitle(), clean + QStringLiteral("*"));
    // The grid shows the new name.
    const CellPlace p = GridCellPlace(40, GridColumns(w->GridPicture()->width()), w->GlyphScrollBar()->value());
    // The grid cell for glyph 40 equals a fresh DrawCell.
    EXPECT_EQ(w->GridPicture()->Picture().copy(p.x, p.y, GridCellWidth, GridCellHeight),
              w->DrawCell(GlyphNumber(40), 28));
    const QString path = SaveJudged();
    // ID 39 carries the new name in the saved glyph order.
    EXPECT_EQ(FontTools(path, QStringLiteral("print(f.getGlyphOrder()[39])")), QStringLiteral("Drenamed"));
}

}  // namespace zel
