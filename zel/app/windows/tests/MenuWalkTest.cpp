// Every menu item and tool button of the main window, with a font and a
// glyph editor open: none is held off except by the menu rules, and each
// opens its window or does its work.
#include "GuiTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include "common/help/HelpWindow.h"
#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/windows/core/MenuState.h"
#include "zel/app/windows/GlyphEditWindow.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QScrollBar>

#include <map>
#include <set>

using common::HelpWindow;

namespace zel {

namespace {

using Answer = UserPrompts::Answer;

class MenuWalkTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        m = MakeMain();
        m->UseGlyphEditWindows();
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
    std::map<MenuCommand, QAction*> Commands() const {
        std::map<MenuCommand, QAction*> out;
        for (QAction* a : m->findChildren<QAction*>())
            for (const MenuCommandInfo& info : kMenuCommands)
                if (!a->objectName().isEmpty() && m->Action(info.command) == a) out[info.command] = a;
        return out;
    }

    // Each command is on unless the menu rules put it off for the window
    // that is active.
    void ExpectOnAsTheRulesSay(const char* state) {
        m->UpdateMenuItems();
        const MenuState rules = ComputeMenuItems(m->CurrentMenuSnapshot());
        // Cut and Copy follow the active window's selection, not the rules.
        static const std::set<MenuCommand> kSelectionCommands = {MenuCommand::Cut, MenuCommand::Copy,
                                                                 MenuCommand::CutButton, MenuCommand::CopyButton};
        for (const auto& [name, action] : Commands()) {
            if (!action->isVisible() || kSelectionCommands.contains(name)) continue;
            const auto rule = rules.items.find(name);
            const bool expected = rule == rules.items.end() ? true : rule->second.enabled;
            EXPECT_EQ(action->isEnabled(), expected) << name << " with " << state;
        }
    }

    // Triggers the command and gives the title of the modal window it
    // showed (closed again at once), or an empty text.
    QString ModalOf(MenuCommand name) {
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
    const std::pair<MenuCommand, QString> dialogs[] = {
        {MenuCommand::OpenInstalledFont, QStringLiteral("Installed Fonts")},
        {MenuCommand::OpenInstalledFontButton, QStringLiteral("Installed Fonts")},
        {MenuCommand::Print, QStringLiteral("Print Options Dialog")},
        {MenuCommand::PrintButton, QStringLiteral("Print Options Dialog")},
        {MenuCommand::InsertGlyphs, QStringLiteral("Insert")},
        {MenuCommand::GridOptions, QStringLiteral("Grid Options")},
        {MenuCommand::TestFont, QStringLiteral("View current font")},
        {MenuCommand::TestFontButton, QStringLiteral("View current font")},
        {MenuCommand::CmapTable, QStringLiteral("Mapping dialog")},
        {MenuCommand::PlatformTable, QStringLiteral("Platform Dialog")},
        {MenuCommand::NameTable, QStringLiteral("Naming Dialog")},
        {MenuCommand::PostTable, QStringLiteral("Post Dialog")},
        {MenuCommand::NewVersion, QStringLiteral("New Version")},
        {MenuCommand::About, QStringLiteral("About Glyphora")},
    };
    for (const auto& [name, title] : dialogs) EXPECT_EQ(ModalOf(name), title) << name;

    // New is not offered by this program and says so.
    for (MenuCommand name : {MenuCommand::FileNew, MenuCommand::NewButton}) {
        prompts.informations.clear();
        m->Action(name)->trigger();
        EXPECT_EQ(prompts.informations, QStringList{QStringLiteral("Sorry, not implemented yet")}) << name;
    }

    // Help and the samples window.
    for (MenuCommand name : {MenuCommand::HelpContents, MenuCommand::SearchForHelp}) {
        for (HelpWindow* h : m->findChildren<HelpWindow*>()) h->hide();
        m->Action(name)->trigger();
        bool shown = false;
        for (HelpWindow* h : m->findChildren<HelpWindow*>()) shown |= h->isVisible();
        EXPECT_TRUE(shown) << name;
    }
    for (MenuCommand name : {MenuCommand::Samples, MenuCommand::SamplesPopup}) {
        const bool before = m->Action(MenuCommand::Samples)->isChecked();
        m->Action(name)->trigger();
        EXPECT_NE(m->Action(MenuCommand::Samples)->isChecked(), before) << name;
        EXPECT_EQ(m->Action(MenuCommand::SamplesPopup)->isChecked(), m->Action(MenuCommand::Samples)->isChecked())
            << name;
    }

    // Glyph commands on a selection, undone and redone.
    GlyfTable& glyphs = *Tables(*w->LoadedFont()).Glyf();
    const int count = w->LoadedFont()->GlyphCount();
    GlyphNumber g(100);  // a simple glyph no composite uses
    while (glyphs.GetGlyphKind(g) != GlyphKind::Simple || glyphs.IsUsedAsComponent(g)) g = GlyphNumber(g.Value() + 1);
    w->Selection().Assign({g});
    w->ToggleGlyphSelection(g.ToId().Value());  // as a click does: the main window learns of it
    w->ToggleGlyphSelection(g.ToId().Value());
    EXPECT_TRUE(m->Action(MenuCommand::Copy)->isEnabled());
    m->Action(MenuCommand::Copy)->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(GlyphSelectionMimeType)));
    m->Action(MenuCommand::DeleteGlyphs)->trigger();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count - 1);
    m->Action(MenuCommand::Undo)->trigger();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count);
    m->Action(MenuCommand::Redo)->trigger();
    EXPECT_EQ(w->LoadedFont()->GlyphCount(), count - 1);
    m->Action(MenuCommand::Undo)->trigger();
    w->Selection().Assign({g});
    m->UpdateMenuItems();
    m->Action(MenuCommand::ClearGlyphs)->trigger();
    EXPECT_EQ(glyphs.GetGlyphKind(g), GlyphKind::Empty);
    m->Action(MenuCommand::Repeat)->trigger();  // clears the selection again: nothing changes
    m->Action(MenuCommand::Undo)->trigger();
    m->Action(MenuCommand::Undo)->trigger();
    EXPECT_EQ(glyphs.GetGlyphKind(g), GlyphKind::Simple);

    // Saving.
    const QString path = w->FileName();
    const QDateTime before = QFileInfo(path).lastModified();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(before.addSecs(-60), QFileDevice::FileModificationTime);
    }
    prompts.answers = {Answer::Yes};  // to the parts a save drops
    m->Action(MenuCommand::Save)->trigger();
    EXPECT_GT(QFileInfo(path).lastModified(), before.addSecs(-60)) << "saved";

    // A glyph editor: its commands are on as the rules say, and they act on it.
    const GlyphNumber a(37);  // "A"
    DoubleClickGlyphCell(*w, a);
    auto* editor = dynamic_cast<GlyphEditWindow*>(m->ActiveChild());
    ASSERT_NE(editor, nullptr);
    ExpectOnAsTheRulesSay("a glyph editor active");
    const int contours = glyphs.GetSimpleGlyph(a) ? int(glyphs.GetSimpleGlyph(a)->endPts.size()) : 0;
    m->Action(MenuCommand::NewContour)->trigger();
    EXPECT_EQ(int(glyphs.GetSimpleGlyph(a)->endPts.size()), contours + 1) << "the default contour added";
    ExpectOnAsTheRulesSay("a new contour selected");
    m->Action(MenuCommand::ChangeDirection)->trigger();
    m->Action(MenuCommand::DeleteContours)->trigger();
    EXPECT_EQ(int(glyphs.GetSimpleGlyph(a)->endPts.size()), contours);
    const QString zoom = m->ZoomEdit()->text();
    m->Action(MenuCommand::ZoomOut)->trigger();
    EXPECT_NE(m->ZoomEdit()->text(), zoom);
    for (MenuCommand name : {MenuCommand::CenterGlyph, MenuCommand::ShowGrid, MenuCommand::PointMode,
                             MenuCommand::ShowOnCurvePoints, MenuCommand::ShowAllPoints, MenuCommand::ContourMode})
        m->Action(name)->trigger();

    // The window commands arrange the children.
    for (MenuCommand name : {MenuCommand::Cascade, MenuCommand::Tile, MenuCommand::ArrangeIcons})
        m->Action(name)->trigger();
    m->Action(MenuCommand::MinimizeAll)->trigger();
    for (QMdiSubWindow* sub : m->MdiArea()->subWindowList()) EXPECT_TRUE(sub->isMinimized());

    // Closing everything.
    prompts.answers = {Answer::No, Answer::No};
    m->Action(MenuCommand::CloseAll)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(m->Children().empty());
}

}  // namespace

}  // namespace zel
