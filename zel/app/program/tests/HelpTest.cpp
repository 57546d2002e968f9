// The bundled help: its pages, the Help menu and the Help buttons that show it.
#include "zel/app/windows/tests/GuiTestSupport.h"

#include "common/help/HelpWindow.h"
#include "zel/app/glyphs/GlyphPickerDialog.h"
#include "zel/app/program/ApplicationHelp.h"
#include "zel/app/program/OptionsDialog.h"
#include "zel/app/tables/MappingDialog.h"
#include "zel/app/tables/PostDialog.h"
#include "zel/model/Font.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QWindow>

using common::HelpPage;
using common::HelpTopic;
using common::HelpTopics;
using common::HelpWindow;

namespace zel {

using HelpTest = GuiTest;

namespace {

// Searches every widget under the main window, not only top-level ones, and returns the first
// visible help window, or null when none is shown, so callers can tell whether an action brought
// one up.
HelpWindow* ShownHelp(MainWindow& m) {
    for (QWidget* w : m.findChildren<QWidget*>())
        if (auto* h = dynamic_cast<HelpWindow*>(w); h && h->isVisible()) return h;
    return nullptr;
}

// Each topic's page is fetched through HelpPage, and the target of every href in it must be the
// file of one of the listed topics; at least eight topics must exist, and a title equal to its
// file name counts as a page with no title.
TEST_F(HelpTest, EveryPageIsThereAndEveryLinkLeadsToOne) {
    const QString root = ApplicationHelpRoot();
    const QList<HelpTopic> topics = HelpTopics(root);
    ASSERT_GE(topics.size(), 8);
    QStringList files;
    for (const HelpTopic& t : topics) files << t.file;
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (const HelpTopic& t : topics) {
        EXPECT_NE(t.title, t.file) << "a page has its title: " << t.file.toStdString();
        auto it = link.globalMatch(HelpPage(root, t.file));
        while (it.hasNext()) EXPECT_TRUE(files.contains(it.next().captured(1))) << t.file.toStdString();
    }
}

TEST_F(HelpTest, HelpMenuShowsContentsAndSearch) {
    auto m = MakeMain();
    EXPECT_TRUE(m->Action(MenuCommand::HelpContents)->isEnabled());
    EXPECT_TRUE(m->Action(MenuCommand::SearchForHelp)->isEnabled());
    // Contents must show the index page; the search then has to list exactly one topic for the
    // phrase.
    m->Action(MenuCommand::HelpContents)->trigger();
    HelpWindow* help = ShownHelp(*m);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ShownSource(), QStringLiteral("qrc:/zelhelp/index.html"));
    m->Action(MenuCommand::SearchForHelp)->trigger();
    help->Search(QStringLiteral("quarter turn"));
    EXPECT_EQ(help->ListedTopics(), QStringList{QStringLiteral("Composite glyphs")});
}

TEST_F(HelpTest, DialogsWhoseHelpButtonShowsTheHelp) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    Font& font = *m->GetActiveFontWindow()->LoadedFont();
    GlyphPickerDialog picker(font, m.get());
    MappingDialog mapping(font, prompts, m.get());
    PostDialog post(font, prompts, m.get());
    for (QPushButton* help : {picker.findChild<QPushButton*>(QStringLiteral("helpButton")),
                              mapping.findChild<QPushButton*>(QStringLiteral("helpButton")),
                              post.findChild<QPushButton*>(QStringLiteral("helpButton"))}) {
        // Hides whatever the previous button showed, so that a visible help window after the click
        // proves this button showed it.
        if (HelpWindow* shown = ShownHelp(*m)) shown->hide();
        ASSERT_TRUE(help->isEnabled());
        help->click();
        EXPECT_NE(ShownHelp(*m), nullptr);
    }
    // Leaves No as the answer to any question the prompts are asked after the checks.
    prompts.answers = {UserPrompts::Answer::No};
}

// The character map's Help, pressed while the modal dialog is up, shows the
// character-map topic in a help window that the dialog does not block; a
// click on another topic shows that one.
TEST_F(HelpTest, CmapDialogHelpShowsItsTopicUsableWhileTheDialogIsUp) {
    auto m = MakeMain();
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
    bool ran = false;
    // The checks run in the callback for the next modal window, since the character map dialog is
    // modal and the menu command that opens it returns only once the dialog closes.
    OnNextModal([&](QWidget* d) {
        ran = true;
        // The dialog closes however the checks end.
        const std::unique_ptr<QWidget, void (*)(QWidget*)> closing(d, [](QWidget* w) { w->close(); });
        auto* dialog = dynamic_cast<MappingDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
        HelpWindow* help = nullptr;
        // Top-level widgets are searched here because the help window is a window of its own; if
        // more than one is visible, the last one found is kept.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = dynamic_cast<HelpWindow*>(top); h && h->isVisible()) help = h;
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->ShownSource(), QStringLiteral("qrc:/zelhelp/tables.html#cmap"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        // A modal window blocks every window but itself and those it is a
        // (transient) parent of.
        ASSERT_NE(help->windowHandle(), nullptr);
        EXPECT_TRUE(dialog->windowHandle()->isAncestorOf(help->windowHandle(), QWindow::IncludeTransients));
        auto* topics = help->findChild<QListWidget*>();
        ASSERT_NE(topics, nullptr);
        ASSERT_GT(topics->count(), 1);
        EXPECT_EQ(topics->currentItem()->text(), QStringLiteral("Character map, names and glyph names"));
        // Picks a row other than the current one: current row 1 gives row 2, any other gives row
        // 1, so the click always changes the topic.
        const int other = topics->currentRow() == 1 ? 2 : 1;
        // Relies on the list rows following the order of HelpTopics, so that the row's file gives
        // the expected source.
        const QString otherPage = HelpTopics(ApplicationHelpRoot()).at(other).file;
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, topics->visualItemRect(topics->item(other)).center());
        EXPECT_EQ(help->ShownSource(), QStringLiteral("qrc:/zelhelp/") + otherPage);
    });
    m->Action(MenuCommand::CmapTable)->trigger();
    // Confirms the modal callback ran at all; without this, a dialog that never opened would pass
    // silently.
    EXPECT_TRUE(ran);
    prompts.answers = {UserPrompts::Answer::No};
}

}  // namespace

}  // namespace zel
