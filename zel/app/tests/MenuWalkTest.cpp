// Every menu item and tool button of the main window, with a font and a
// glyph editor open: none is held off except by the menu rules, and each
// opens its window or does its work.
#include "GuiTestSupport.h"

#include "Font.h"
#include "GlyfTable.h"
#include "GlyphEditWindow.h"
#include "GlyphGrid.h"
#include "HelpWindow.h"
#include "MenuState.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QScrollBar>

#include <map>
#include <set>

namespace {

using Answer = UserPrompts::Answer;

class MenuWalkTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        GlyphEditWindow::Install();
        m = MakeMain();
        m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
        w = m->GetActiveFontWindow();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        prompts.answers = {Answer::No, Answer::No, Answer::No, Answer::No};
        m.reset();
        GuiTest::TearDown();
    }

    // The main window's named commands: every menu item and tool button.
    std::map<std::string, QAction*> Commands() const {
        std::map<std::string, QAction*> out;
        for (QAction* a : m->findChildren<QAction*>()) {
            const std::string name = a->objectName().toStdString();
            if (!name.empty() && m->Action(name) == a) out[name] = a;
        }
        return out;
    }

    // Each command is on unless the menu rules put it off for the window
    // that is active.
    void ExpectOnAsTheRulesSay(const char* state) {
        m->UpdateMenuItems();
        const MenuState rules = ComputeMenuItems(m->CurrentMenuSnapshot());
        // Cut and Copy follow the active window's selection, not the rules.
        static const std::set<std::string> kSelectionCommands = {"CutItem", "CopyItem", "TBButtonCut", "TBButtonCopy"};
        for (const auto& [name, action] : Commands()) {
            if (!action->isVisible() || kSelectionCommands.contains(name)) continue;
            const auto rule = rules.items.find(name);
            const bool expected = rule == rules.items.end() ? true : rule->second.enabled;
            EXPECT_EQ(action->isEnabled(), expected) << name << " with " << state;
        }
    }

    // Triggers the command and gives the title of the modal window it
    // showed (closed again at once), or an empty text.
    QString ModalOf(const char* name) {
        QString title;
        OnNextModal([&](QWidget* d) {
            title = d->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(d))
                dialog->reject();
            else
                d->close();
        });
        m->Action(name)->trigger();
        QApplication::processEvents();
        return title;
    }

    std::unique_ptr<MainWindow> m;
    FontWindow* w = nullptr;
};

TEST_F(MenuWalkTest, EveryCommandIsOnAndDoesItsWork) {
    ExpectOnAsTheRulesSay("the font window active");

    // The commands that open a window.
    const std::pair<const char*, QString> dialogs[] = {
        {"FileInstalledFontItem", QStringLiteral("Installed Fonts")},
        {"TBButtonOpenInstalledFont", QStringLiteral("Installed Fonts")},
        {"FilePrintItem", QStringLiteral("Print Options Dialog")},
        {"TBButtonPrint", QStringLiteral("Print Options Dialog")},
        {"GlyphInsertItem", QStringLiteral("Insert")},
        {"GridItem", QStringLiteral("Grid Options")},
        {"FontTestItem", QStringLiteral("View current font")},
        {"TBButtonTestInstallFont", QStringLiteral("View current font")},
        {"AdvancedCmapItem", QStringLiteral("Mapping dialog")},
        {"AdvancedPlatformItem", QStringLiteral("Platform Dialog")},
        {"AdvancedNameItem", QStringLiteral("Naming Dialog")},
        {"AdvancedPostItem", QStringLiteral("Post Dialog")},
        {"NewVersion1", QStringLiteral("New Version")},
        {"About1", QStringLiteral("About Glyphora")},
    };
    for (const auto& [name, title] : dialogs) EXPECT_EQ(ModalOf(name), title) << name;

    // New is not offered by this program and says so.
    for (const char* name : {"FileNewItem", "TBButtonNew"}) {
        prompts.informations.clear();
        m->Action(name)->trigger();
        EXPECT_EQ(prompts.informations, QStringList{QStringLiteral("Sorry, not implemented yet")}) << name;
    }

    // Help and the samples window.
    for (const char* name : {"Contents1", "SearchforHelpOn1"}) {
        for (HelpWindow* h : m->findChildren<HelpWindow*>()) h->hide();
        m->Action(name)->trigger();
        bool shown = false;
        for (HelpWindow* h : m->findChildren<HelpWindow*>()) shown |= h->isVisible();
        EXPECT_TRUE(shown) << name;
    }
    for (const char* name : {"SamplesItem", "Samples1"}) {
        const bool before = m->Action("SamplesItem")->isChecked();
        m->Action(name)->trigger();
        EXPECT_NE(m->Action("SamplesItem")->isChecked(), before) << name;
        EXPECT_EQ(m->Action("Samples1")->isChecked(), m->Action("SamplesItem")->isChecked()) << name;
    }

    // Glyph commands on a selection, undone and redone.
    GlyfTable& glyphs = *w->FontObject->glyf;
    const int count = w->FontObject->GetGlyphCount();
    uint16_t g = 100;  // a simple glyph no composite uses
    while (glyphs.GetGlyphKind(g) != kGlyphSimple || glyphs.IsUsedAsComponent(g)) ++g;
    glyphs.SetSelection({g});
    w->ToggleGlyphSelection(g);  // as a click does: the main window learns of it
    w->ToggleGlyphSelection(g);
    EXPECT_TRUE(m->Action("CopyItem")->isEnabled());
    m->Action("CopyItem")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
    m->Action("GlyphDeleteItem")->trigger();
    EXPECT_EQ(w->FontObject->GetGlyphCount(), count - 1);
    m->Action("UndoItem")->trigger();
    EXPECT_EQ(w->FontObject->GetGlyphCount(), count);
    m->Action("RedoItem")->trigger();
    EXPECT_EQ(w->FontObject->GetGlyphCount(), count - 1);
    m->Action("UndoItem")->trigger();
    glyphs.SetSelection({g});
    m->UpdateMenuItems();
    m->Action("GlyphClearItem")->trigger();
    EXPECT_EQ(glyphs.GetGlyphKind(g), kGlyphEmpty);
    m->Action("RepeatItem")->trigger();  // clears the selection again: nothing changes
    m->Action("UndoItem")->trigger();
    m->Action("UndoItem")->trigger();
    EXPECT_EQ(glyphs.GetGlyphKind(g), kGlyphSimple);

    // Saving.
    const QString path = w->FontFileName;
    const QDateTime before = QFileInfo(path).lastModified();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(before.addSecs(-60), QFileDevice::FileModificationTime);
    }
    m->Action("FileSaveItem")->trigger();
    EXPECT_GT(QFileInfo(path).lastModified(), before.addSecs(-60)) << "saved";

    // A glyph editor: its commands are on as the rules say, and they act on it.
    const uint16_t a = 37;  // "A"
    DoubleClickGlyphCell(*w, a);
    auto* editor = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(editor, nullptr);
    ExpectOnAsTheRulesSay("a glyph editor active");
    const int contours = glyphs.GetSimpleGlyph(a) ? int(glyphs.GetSimpleGlyph(a)->endPts.size()) : 0;
    m->Action("ContoursNewItem")->trigger();
    EXPECT_EQ(int(glyphs.GetSimpleGlyph(a)->endPts.size()), contours + 1) << "the default contour added";
    ExpectOnAsTheRulesSay("a new contour selected");
    m->Action("ContoursChangeDirectionItem")->trigger();
    m->Action("ContoursDeleteItem")->trigger();
    EXPECT_EQ(int(glyphs.GetSimpleGlyph(a)->endPts.size()), contours);
    const QString zoom = m->ZoomEdit()->text();
    m->Action("TBZoomOut")->trigger();
    EXPECT_NE(m->ZoomEdit()->text(), zoom);
    for (const char* name : {"TBCenter", "TBShowGrid", "TBPoint", "TBShowOnPoints", "TBShowAllPoints", "TBContour"})
        m->Action(name)->trigger();

    // The window commands arrange the children.
    for (const char* name : {"WindowCascadeItem", "WindowTileItem", "WindowArrangeItem"}) m->Action(name)->trigger();
    m->Action("WindowMinimizeItem")->trigger();
    for (QMdiSubWindow* sub : m->MdiArea()->subWindowList()) EXPECT_TRUE(sub->isMinimized());

    // Closing everything.
    prompts.answers = {Answer::No, Answer::No};
    m->Action("FileCloseAllItem")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(m->Children().empty());
}

}  // namespace
