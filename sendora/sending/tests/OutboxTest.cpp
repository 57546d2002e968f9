/*
 * Checks how a send outcome becomes a text file in the outbox folder, both the file's name and its
 * bytes. The fixture builds a temporary data root, a clock frozen at the last second of a year and
 * a list of two centres. Every SaveToOutbox or Contents call reads these members. Contents builds
 * the text alone, so the tests of line format touch no disk. SaveToOutbox also picks the file name
 * from the clock, never reuses a name already in the folder, and reports a failed write as text
 * that starts with the errno value.
 */
#include "TestSupport.h"
#include "common/tests/FileSizeLimit.h"
#include "sendora/sending/Outbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

using common::Result;
using namespace sendora::sending;

namespace fs = std::filesystem;

namespace {

class OutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The C locale for LC_TIME makes strftime give English day and month names, so the golden
        // date line does not depend on the machine's locale.
        std::setlocale(LC_TIME, "C");
        // SaveToOutbox writes into this folder. The failure tests delete it again.
        fs::create_directories(paths.Outbox());
        // Two centres: index 1 is the second one, while -1 and 7 fall outside the list and give an
        // unknown centre.
        centres.resize(2);
        centres[0].name = "Orange UK";
        centres[1].name = "Cellnet UK";
        centres[0].password = "orange-secret";
        centres[1].password = "cellnet-secret";  // the byte-exact files below show it is never written
    }

    static QueuedMessage Message(std::string text, int32_t centre) {
        QueuedMessage m;
        m.countryCode = "44";
        m.areaCode = "0385";
        m.number = "123456";
        m.text = std::move(text);
        m.centreIndex = centre;
        return m;
    }

    std::string Saved(const fs::path& file) { return AsString(ReadBytes(file)); }

    TempDir dir;
    DataPaths paths{dir.path()};
    // Frozen at the last second of a year, so moving now forward one second crosses into the next
    // year. Tests assign clock.now directly.
    FrozenClock clock{MakeTime(2026, 12, 31, 23, 59, 59)};
    StrftimeDateTimeFormat format;
    // Members are initialised in declaration order, so paths, clock and format exist before the
    // Outbox that is built from them.
    Outbox outbox{paths, clock, format};
    std::vector<ProviderRecord> centres;
};

}  // namespace

TEST_F(OutboxTest, GoldenFileOnTheLastSecondOfTheYear) {
    const Result<fs::path> r = outbox.SaveToOutbox(outcome::Sent, Message("Meeting moved to 3pm", 1), centres);
    ASSERT_TRUE(r.ok()) << r.error();
    // The name is the time as yyMMdd HHmmss, with a space between date and time.
    EXPECT_EQ(*r, paths.Outbox() / "261231 235959.msg");
    EXPECT_EQ(Saved(*r),
              "Date: \tThursday, 31 December 2026\r\n"
              "Time: \t23:59:59\r\n"
              "Status: \tMessage Sent Successfully\r\n"
              "Sent To: \t+44385123456\r\n"
              "Using: \tCellnet UK SMSC\r\n"
              "\r\n"
              "Message: \r\n"
              "\r\n"
              "Meeting moved to 3pm\r\n");
}

// The recipient is a plus sign, the country code, the area code with one leading zero dropped,
// then the number: 0385 gives 385, 00 gives 0, and 0 gives nothing. A centre index outside the
// list gives the Unknown line.
TEST_F(OutboxTest, RecipientAndCentreLines) {
    const struct {
        const char* area;
        int32_t centre;
        const char* sentTo;
        const char* usingLine;
    } cases[] = {
        {"0385", 1, "Sent To: \t+44385123456\r\n", "Using: \tCellnet UK SMSC\r\n"},
        {"385", 0, "Sent To: \t+44385123456\r\n", "Using: \tOrange UK SMSC\r\n"},
        {"00", -1, "Sent To: \t+440123456\r\n", "Using: \tUnknown SMSC\r\n"},
        {"", -1, "Sent To: \t+44123456\r\n", "Using: \tUnknown SMSC\r\n"},
        {"0", 7, "Sent To: \t+44123456\r\n", "Using: \tUnknown SMSC\r\n"},  // centre gone since
    };
    for (const auto& c : cases) {
        QueuedMessage m = Message("x", c.centre);
        m.areaCode = c.area;
        // The static Contents takes the frozen time directly, so nothing is written.
        const std::string text = Outbox::Contents("s", m, centres, clock.now, format);
        EXPECT_NE(text.find(c.sentTo), std::string::npos) << text;
        EXPECT_NE(text.find(c.usingLine), std::string::npos) << text;
    }
}

TEST_F(OutboxTest, TextIsWindows1252WithCrLfLineEnds) {
    // The input is UTF-8, and its two-byte character comes out as the single byte A3. LF, CRLF and
    // a lone CR each become CRLF, and a CRLF follows the last line.
    const std::string text = Outbox::Contents("Aborted - Bob is Not in Telephone Directory",
                                              Message("\xC2\xA3"
                                                      "5 please\nsecond line\r\nthird\rend",
                                                      -1),
                                              centres, clock.now, format);
    EXPECT_NE(text.find("Status: \tAborted - Bob is Not in Telephone Directory\r\n"), std::string::npos);
    EXPECT_NE(text.find("\xA3"
                        "5 please\r\nsecond line\r\nthird\r\nend\r\n"),
              std::string::npos)
        << text;
    // Every LF in the whole text must follow a CR. The text starts with the D of Date, so i is
    // never 0 at an LF.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << "at " << i;
        }
}

// Saves within one second get the suffixes _002 and _003, while the first keeps the bare name.
TEST_F(OutboxTest, OutcomesInTheSameSecondGetFilesThatListInOrder) {
    std::vector<fs::path> files;
    for (const char* status : {outcome::Sent, outcome::Rejected, outcome::TimedOut}) {
        const Result<fs::path> r = outbox.SaveToOutbox(status, Message(status, 1), centres);
        ASSERT_TRUE(r.ok()) << r.error();
        files.push_back(*r);
    }
    clock.now = MakeTime(2027, 1, 1, 0, 0, 0);
    files.push_back(outbox.SaveToOutbox(outcome::Sent, Message("new year", 1), centres).value());

    const std::vector<std::string> expected = {"261231 235959.msg", "261231 235959_002.msg", "261231 235959_003.msg",
                                               "270101 000000.msg"};
    EXPECT_EQ(FileNames(paths.Outbox()), expected);  // nothing else is left in the folder
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].filename(), expected[i]);
    EXPECT_NE(Saved(files[0]).find("Message Sent Successfully"), std::string::npos);
    EXPECT_NE(Saved(files[1]).find("Message Rejected By SMSC"), std::string::npos);

    // The browser lists the names without ".msg", sorted: each follows the first.
    std::vector<std::string> listed;
    // Drops the 4 bytes of .msg. A bare name is a prefix of its _002 sibling, so it sorts first,
    // and 261231 sorts before 270101.
    for (const std::string& n : expected) listed.push_back(n.substr(0, n.size() - 4));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
}

TEST_F(OutboxTest, ExistingFileIsNeverReplaced) {
    // A file already holds the bare name, so the save takes _002 rather than overwrite it.
    WriteBytes(paths.Outbox() / "261231 235959.msg", {'o', 'l', 'd'});
    const Result<fs::path> r = outbox.SaveToOutbox(outcome::Sent, Message("x", 1), centres);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->filename(), "261231 235959_002.msg");
    EXPECT_EQ(AsString(ReadBytes(paths.Outbox() / "261231 235959.msg")), "old");
}

TEST_F(OutboxTest, FailedWriteIsReportedToTheCaller) {
    // With the outbox folder gone, the write fails with errno 2, and the error text starts with
    // that number.
    fs::remove_all(paths.Outbox());
    const Result<fs::path> r = outbox.SaveToOutbox(outcome::Sent, Message("x", 1), centres);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "2 Saving to Outbox No such file or directory");
}

TEST_F(OutboxTest, WriteThatFailsHalfwayLeavesNoMessageFile) {
    std::optional<Result<fs::path>> r;
    {
        // While this object lives, a file may not grow past 64 bytes, so the 4000-byte message
        // fails partway with errno 27. active() is asserted first because without the limit the
        // save would succeed and prove nothing.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        r = outbox.SaveToOutbox(outcome::Sent, Message(std::string(4000, 'x'), 1), centres);
    }
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), "27 Saving to Outbox File too large");
    EXPECT_TRUE(fs::is_empty(paths.Outbox()));  // neither half a message nor a temporary file
}

TEST(OutboxTexts, NameNotInDirectory) {
    // The status for an unknown recipient puts the given name between fixed words.
    EXPECT_EQ(outcome::NameNotInDirectory("Bob"), "Aborted - Bob is Not in Telephone Directory");
}
