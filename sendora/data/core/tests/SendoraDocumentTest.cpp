/*
 * Tests SendoraDocument, which loads the centres, the phone directory and the queue through
 * DataPaths and returns Notes describing what an edit did to other data. The fixture saves three
 * centres on modems 0, 1 and 2, and two directory entries: Ann uses Orange UK and Bob uses none.
 * It then loads the document once, so each test starts from that state. Notes hold text to show
 * the user and a list of status lines.
 */
#include "sendora/data/core/SendoraDocument.h"
#include "sendora/sending/tests/TestSupport.h"
#include "sendora/testsupport/FixedClock.h"
#include "sendora/testsupport/MemorySettingsStore.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

using namespace sendora::data;

namespace {

// Only the name and the modem are set; every other field keeps ProviderRecord's default.
ProviderRecord Centre(std::string name, std::string modem = "") {
    ProviderRecord p;
    p.name = std::move(name);
    p.lineDevice = std::move(modem);
    return p;
}

class SendoraDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            SaveProviders(paths, {Centre("Cellnet UK", "0"), Centre("Orange UK", "1"), Centre("Spare", "2")}, protector)
                .ok());
        ASSERT_TRUE(
            SavePhoneDirectory(paths, {{"Ann", "44", "020", "1", "Orange UK"}, {"Bob", "44", "020", "2", ""}}).ok());
        // Load returns a problem text on failure and nothing on success, so the streamed message
        // is read only when there is one.
        const std::optional<std::string> problem = doc.Load();
        ASSERT_FALSE(problem) << *problem;
    }

    TempDir dir;
    DataPaths paths{dir.path()};
    MemorySettingsStore settings;
    PasswordProtector protector = PasswordProtector::WithKey({});
    // A fixed time makes anything stamped by the clock the same on every run.
    FrozenClock clock{MakeTime(2026, 3, 4, 10, 20, 30)};
    StrftimeDateTimeFormat format;
    SendoraDocument doc{DocumentEnv{paths, settings, protector, clock, format}};
};

TEST_F(SendoraDocumentTest, LoadsTheListsTheWindowsShare) {
    ASSERT_EQ(doc.Providers().size(), 3u);
    EXPECT_EQ(doc.PhoneDirectory().size(), 2u);
    EXPECT_TRUE(doc.Queue().Pending().empty());
}

// Deleting index 1, Orange UK, clears Ann's centre and the default setting, and one information
// text names both. No status line results.
TEST_F(SendoraDocumentTest, DeletingACentreTellsWhoLostIt) {
    WriteSetting(settings, setting::DefaultCentre, "Orange UK");
    const SendoraDocument::Notes notes = doc.DeleteCentre(1);
    EXPECT_EQ(doc.Providers().size(), 2u);
    EXPECT_TRUE(notes.statuses.empty());
    EXPECT_EQ(notes.information,
              "These directory entries used Orange UK as their own Service Centre and no longer have one: Ann"
              "\r\n\r\nOrange UK was the default Service Centre. " +
                  std::string(kNoDefaultCentre));
    EXPECT_EQ(doc.PhoneDirectory()[0].service, "");
    EXPECT_EQ(ReadDefaultCentreName(settings), "") << "no centre is made the default that the user did not choose";
}

// The nameless record an empty centres file gives is never made the default,
// and the user is never told of a default with no name.
TEST_F(SendoraDocumentTest, DeletingTheDefaultCentreLeavesNoneAndSaysHowToChooseOne) {
    // The nameless first record is what an empty centres file gives, and reloading makes the
    // document see this new list.
    ASSERT_TRUE(SaveProviders(paths, {Centre(""), Centre("Pagenet", "0"), Centre("Vodafone UK", "1")}, protector).ok());
    ASSERT_FALSE(doc.Load());
    WriteSetting(settings, setting::DefaultCentre, "Pagenet");
    // Index 1 is now Pagenet, the default. No directory entry used it, so the information holds
    // only the default part.
    const SendoraDocument::Notes notes = doc.DeleteCentre(1);
    EXPECT_EQ(notes.information, "Pagenet was the default Service Centre. " + std::string(kNoDefaultCentre));
    EXPECT_NE(notes.information.find("Settings, Service Centres, Edit, tick Default Service Provider"),
              std::string::npos);
    EXPECT_EQ(ReadDefaultCentreName(settings), "");
    EXPECT_TRUE(settings.Get("SMSC", "Default").has_value()) << "an absent default would name \"Cellnet UK\"";

    // Deleting a centre that is not the default (nor anyone's) tells nothing.
    EXPECT_EQ(doc.DeleteCentre(1).information, "");
}

TEST_F(SendoraDocumentTest, CentresFollowTheirModems) {
    // Modem 0 stays, modem 1 is removed, modem 2 moves up to 1.
    const SendoraDocument::Notes notes = doc.ModemsMoved({0, -1, 1});
    // ModemsMoved takes, for each old modem index, its new index or -1 if the modem was removed,
    // and rewrites each centre's lineDevice through that map. Orange UK on modem 1 is left with
    // none and is named in the text.
    EXPECT_EQ(doc.Providers()[0].lineDevice, "0");
    EXPECT_EQ(doc.Providers()[1].lineDevice, "");
    EXPECT_EQ(doc.Providers()[2].lineDevice, "1");
    EXPECT_EQ(notes.information,
              "These service centres used a modem that was removed and no longer have one: Orange UK"
              "\r\n\r\nChoose a modem for each with Settings, Service Centres, Edit.");
    // The identity map over two modems changes no centre, so there is nothing to report.
    EXPECT_TRUE(doc.ModemsMoved({0, 1}).information.empty()) << "nothing moved, nothing to tell";
}

// Closing drops the pending queue, writes each dropped message to the Outbox as a file, and
// returns one status per message.
TEST_F(SendoraDocumentTest, ClosingRecordsEveryQueuedMessageAndClearsTheStatus) {
    MessageFields f{"hello", "Cellnet UK", "44", "020", "1"};
    doc.Queue().QueueCurrentMessage(f);
    const SendoraDocument::Notes notes = doc.DropQueuedMessages();
    EXPECT_TRUE(doc.Queue().Pending().empty());
    // The single status is empty, which clears the status shown for the one dropped message.
    EXPECT_EQ(notes.statuses, std::vector<std::string>{""});
    EXPECT_EQ(FileNames(paths.Outbox()).size(), 1u);
}

}  // namespace
