// The settings file and the two line dialogs.
#include "UiTestSupport.h"

#include "common/help/HelpWindow.h"
#include "sendora/app/HelpResources.h"
#include "sendora/app/LineDialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using common::HelpPage;
using common::HelpTopic;
using common::HelpTopics;
using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;
using sendora::platform::DiallingLocation;
using sendora::platform::ModemEntry;

namespace {

// Writes through one store inside its own scope, then opens a second QSettings on the same ini
// path, so each value is checked as read back from the file and not from the writer.
TEST_F(WindowTest, SettingsFileKeepsSectionsKeysAndTexts) {
    {
        QtSettingsStore store(*qsettings);
        // A key never written reads as nullopt, while ReadMaxDialAttempts falls back to 3 for it.
        EXPECT_EQ(store.Get("Settings", "MaxDial"), std::nullopt);
        EXPECT_EQ(ReadMaxDialAttempts(store), 3);
        WriteSetting(store, setting::MaxDial, "7");
        WriteMainPosition(store, 1234.56f, 0.1f);
        WriteQueueView(store, true);
        // A section and key outside the typed helpers, with escaped high bytes in the text;
        // ReadDefaultCentreName must give the same bytes back.
        store.Set("SMSC", "Default", "Orange UK \xc2\xa3");
    }
    QSettings reread(dir.filePath("Sendora.ini"), QSettings::IniFormat);
    QtSettingsStore store(reread);
    EXPECT_EQ(ReadMaxDialAttempts(store), 7);
    EXPECT_EQ(ReadMainLeft(store), 1234.56f);
    EXPECT_EQ(ReadMainTop(store), 0.1f);
    EXPECT_TRUE(ReadQueueView(store));
    EXPECT_EQ(ReadDefaultCentreName(store), "Orange UK \xc2\xa3");
    // The queue flag is stored as the text 1 under Queue/View.
    EXPECT_EQ(reread.value("Queue/View").toString(), "1");
}

// Writes go through the fixture's lineSettings on Sendora.ini; a separate QtLineSettings over a
// fresh QSettings on that path must see the same modems, their order and the location.
TEST_F(WindowTest, LineSettingsKeepModemsInOrderAndTheLocation) {
    // The second modem's configuration ends in 0xff, so a high byte must survive the file.
    const std::vector<ModemEntry> modems = {{"First", "/dev/ttyUSB0", "ATZ", {}},
                                            {"Second", "/dev/ttyS1", "", {1, 2, 0xff}}};
    lineSettings->setModems(modems);
    DiallingLocation here;
    here.countryCode = "61";
    here.areaCode = "2";
    here.outsideLinePrefix = "9,";
    here.pulse = true;
    lineSettings->setLocation(here);
    // Replaces only the first modem's configuration; the second keeps its own bytes.
    lineSettings->setModemDevConfig(0, {7, 8});
    lineSettings->setModemDevConfig(5, {9});  // no such modem: nothing changes

    QSettings reread(dir.filePath("Sendora.ini"), QSettings::IniFormat);
    QtLineSettings again(reread);
    const auto got = again.modems();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "First");
    EXPECT_EQ(got[0].devConfig, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(got[1].device, "/dev/ttyS1");
    EXPECT_EQ(got[1].devConfig, (std::vector<uint8_t>{1, 2, 0xff}));
    const DiallingLocation loc = again.location();
    EXPECT_EQ(loc.countryCode, "61");
    EXPECT_EQ(loc.outsideLinePrefix, "9,");
    // Never set on here, the long-distance prefix still reads back as 0.
    EXPECT_EQ(loc.longDistancePrefix, "0");
    EXPECT_TRUE(loc.pulse);

    // A fewer-modems list leaves no stale entries behind.
    lineSettings->setModems({modems[1]});
    EXPECT_EQ(lineSettings->modems().size(), 1u);
    EXPECT_EQ(lineSettings->modems()[0].name, "Second");
}

TEST_F(WindowTest, ModemDialogEditsAddsAndRemovesModems) {
    // Row 0 starts as the current row, so the device edit below changes that modem.
    ModemPropertiesDialog d({{"One", "/dev/ttyS0", "ATZ", {1}}}, dialogs);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.deviceEdit()->setText("/dev/ttyUSB3");
    // Appends a second modem and makes it current, which is why the name typed next lands on row
    // 1.
    d.addModem();
    EXPECT_EQ(d.list()->count(), 2);
    d.nameEdit()->setText("Two");
    d.deviceEdit()->setText("");
    d.accept();  // the new modem has no device: refused, the dialog stays
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please give every modem a name and a serial device");
    // The refusal selects the row with the missing device and puts focus in its device field.
    EXPECT_EQ(d.list()->currentRow(), 1);
    EXPECT_TRUE(d.deviceEdit()->hasFocus());
    d.deviceEdit()->setText("/tmp/modem");
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(d.modems().size(), 2u);
    EXPECT_EQ(d.modems()[0].device, "/dev/ttyUSB3");
    EXPECT_EQ(d.modems()[0].devConfig, std::vector<uint8_t>{1}) << "the configuration stays with its modem";
    EXPECT_EQ(d.modems()[1].name, "Two");
    EXPECT_EQ(d.modems()[1].device, "/tmp/modem");

    // Removing row 0 leaves Two as the only and current row, and its fields are shown in the
    // edits.
    d.list()->setCurrentRow(0);
    d.removeModem();
    ASSERT_EQ(d.modems().size(), 1u);
    EXPECT_EQ(d.modems()[0].name, "Two");
    EXPECT_EQ(d.nameEdit()->text(), "Two");
}

TEST_F(WindowTest, DiallingDialogGivesBackTheLocation) {
    DiallingLocation here;
    here.countryCode = "44";
    here.areaCode = "161";
    // internationalPrefix is never set on here, yet the dialog gives it back as 00.
    DiallingPropertiesDialog d(here, dialogs);
    EXPECT_EQ(d.location().areaCode, "161");
    EXPECT_EQ(d.location().internationalPrefix, "00");
}

}  // namespace

namespace {

// Each help topic must name a page with content, and the titles must include one page per listed
// window.
TEST_F(WindowTest, HelpAndLinks) {
    const QList<HelpTopic> topics = HelpTopics(HelpRoot());
    ASSERT_GE(topics.size(), 5);
    EXPECT_EQ(topics[0].title, "Sendora Help");
    for (const HelpTopic& t : topics) EXPECT_FALSE(HelpPage(HelpRoot(), t.file).isEmpty()) << t.file.toStdString();
    // Every window of the program has its page.
    QStringList titles;
    for (const HelpTopic& t : topics) titles << t.title;
    for (const char* title :
         {"The telephone directory", "Groups", "The service-centre editor", "The Outbox and message folders"})
        EXPECT_TRUE(titles.contains(title)) << title << " in " << titles.join(", ").toStdString();

    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    Controls(w).helpContentsAction->trigger();
    EXPECT_TRUE(dialogs.shown.empty()) << "help is bundled";
    Controls(w).supportPageAction->trigger();
    Controls(w).supportMailAction->trigger();
    // The support page and the support mail actions each hand one link to OpenLink, the page
    // first.
    ASSERT_EQ(dialogs.links.size(), 2);
    EXPECT_TRUE(dialogs.links[0].startsWith("https://"));
    EXPECT_TRUE(dialogs.links[1].startsWith("mailto:"));
    Controls(w).readmeAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Disclaimer");
    // The disclaimer text uses CRLF line ends and has exactly four blank-line breaks.
    EXPECT_EQ(dialogs.shown[0].text.count("\r\n\r\n"), 4);
}

}  // namespace
