/*
 * Drives MessageQueueModel the way the message window does and checks both its queue and what it
 * tells the user. ShownQueue wraps each operation so that, once the model returns, the notes that
 * call produced go to FakeUser, which records boxes, focus, status text and starts of the sending
 * timer. The fixture builds a real Outbox in a temporary folder with a frozen clock, so outcome
 * files for refused or failed messages can be read back. Free tests cover the character
 * substitution for TAP centres, the choice of service centre for a directory entry and the stored
 * queue-view toggle.
 */
#include "TestSupport.h"
#include "sendora/sending/MessageQueue.h"
#include "sendora/testsupport/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

using namespace sendora::sending;

namespace fs = std::filesystem;

namespace {

// Answers the window's question and records what the queue's notes showed.
class FakeUser {
public:
    // Notes are applied in the order given; a later Status overwrites an earlier one, so status
    // holds the last one shown, as a status bar would.
    void Show(const std::vector<QueueNote>& notes) {
        for (const QueueNote& n : notes) {
            switch (n.kind) {
                case QueueNote::Kind::Information:
                    events.push_back("box: " + n.text);
                    break;
                case QueueNote::Kind::Focus:
                    focus = n.field;
                    break;
                case QueueNote::Kind::Status:
                    status = n.text;
                    break;
                case QueueNote::Kind::ArmSending:
                    ++timerStarts;
                    break;
            }
        }
    }
    // The question is recorded before answering, so a test can check both that it was asked and
    // its exact text; the reply is whatever answer holds, No unless a test sets it.
    bool AskYesNo(const std::string& text) {
        events.push_back("ask: " + text);
        return answer;
    }

    std::vector<std::string> events;
    std::optional<MessageField> focus;
    // The sentinel shows that no Status note arrived at all, which the refusal tests check.
    std::string status = "(unset)";
    int timerStarts = 0;
    bool answer = false;
};

// The queue as the window drives it: after each operation the user is shown its notes.
class ShownQueue : public MessageQueueModel {
public:
    // Each wrapper below forwards to the base and then shows Notes(), so FakeUser sees exactly
    // what one operation produced.
    ShownQueue(const std::vector<ProviderRecord>& providers, const std::vector<DirectoryEntry>& directory,
               const SettingsStore& settings, Outbox& outbox, FakeUser& user)
        : MessageQueueModel(providers, directory, settings, outbox), user_(user) {}

    QueueResult QueueCurrentMessage(MessageFields& f) { return Shown(MessageQueueModel::QueueCurrentMessage(f)); }
    std::optional<std::string> QueueMessage(std::string_view name, MessageFields& f) {
        return Shown(MessageQueueModel::QueueMessage(name, f));
    }
    std::optional<std::string> QueueForGroupMember(std::string_view name, MessageFields& f) {
        return Shown(MessageQueueModel::QueueForGroupMember(name, f));
    }
    bool Edit(std::optional<size_t> line, MessageFields& f) { return Shown(MessageQueueModel::Edit(line, f)); }
    bool Remove(std::optional<size_t> line) { return Shown(MessageQueueModel::Remove(line)); }
    void Clear() {
        MessageQueueModel::Clear();
        user_.Show(Notes());
    }
    void SendAll(MessageFields& f) {
        MessageQueueModel::SendAll(f);
        user_.Show(Notes());
    }
    bool TakePendingForSending() { return Shown(MessageQueueModel::TakePendingForSending()); }
    // The window closes unless the user answers No to the queue's question.
    bool MayClose() {
        // Only a question from CloseQuestion prompts the user; with none the window closes at
        // once.
        const std::optional<std::string> question = CloseQuestion();
        return !question || user_.AskYesNo(*question);
    }

private:
    // Shows the notes left by the call that produced result and passes result back unchanged, so
    // wrapped methods keep their return values.
    template <class T>
    T Shown(T result) {
        user_.Show(Notes());
        return result;
    }
    FakeUser& user_;
};

// Only the name is set; maxChars and the other fields keep ProviderRecord's defaults unless a test
// sets them.
ProviderRecord Named(const char* name) {
    ProviderRecord p;
    p.name = name;
    return p;
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins time formatting to the C locale so dates written into outbox files do not depend on
        // the machine running the tests.
        std::setlocale(LC_TIME, "C");
        // Outcome files need the message folders; ASSERT stops the test here if they cannot be
        // made.
        ASSERT_TRUE(CreateMessageFolders(paths).ok());
    }

    // Fields are message, centre, country code, area code and number, the order every
    // MessageFields literal below uses; the default centre is the first record in centres.
    MessageFields Filled(std::string text, std::string centre = "Cellnet UK") {
        return {std::move(text), std::move(centre), "44", "0161", "496000"};
    }

    std::vector<std::string> OutboxFiles() { return FileNames(paths.Outbox()); }
    std::string OnlyOutboxFile() {
        const auto files = OutboxFiles();
        EXPECT_EQ(files.size(), 1u);
        // Returns "" when the count is wrong, so the EXPECT above reports the failure without
        // indexing an empty list.
        return files.empty() ? "" : AsString(ReadBytes(paths.Outbox() / files[0]));
    }

    // Members initialise in declaration order: paths needs dir, outbox needs paths, clock and
    // format, and queue comes last because it is built from the members above it. Tests that edit
    // centres or directory later expect the queue to see the change.
    TempDir dir;
    DataPaths paths{dir.path()};
    FrozenClock clock{MakeTime(2026, 3, 4, 10, 20, 30)};
    StrftimeDateTimeFormat format;
    Outbox outbox{paths, clock, format};
    std::vector<ProviderRecord> centres = {Named("Cellnet UK"), Named("Orange UK"), Named("Vodafone UK"),
                                           Named("Big Orange")};
    std::vector<DirectoryEntry> directory = {{"Office", "44", "020", "7946000", "Vodafone UK"},
                                             {"Home", "49", "030", "555", ""}};
    MemorySettingsStore settings;
    FakeUser user;
    ShownQueue queue{centres, directory, settings, outbox, user};
};

}  // namespace

TEST(SubstituteCharacter, EveryByteValue) {
    // The ten characters TAP centres cannot take, in table order, and what they become.
    const std::string replaced = "[{\\|]}^`_\x7F";
    const std::string replacement = "((//))''--";
    // Control codes and codes 128 to 160 become a blank, and 127 becomes '-'. Codes from 160 up
    // follow the lower half: 233 - 128 = 105 stays 105, and 219 - 128 = 91 ('[') becomes 40 ('(').
    const std::map<int, int> spot = {
        {0, 32},   {9, 32},   {10, 32},  {13, 32},  {31, 32},  {32, 32},   {65, 65},   {126, 126},
        {127, 45}, {128, 32}, {159, 32}, {160, 32}, {163, 1},  {165, 3},   {233, 105}, {201, 73},
        {219, 40}, {220, 47}, {223, 45}, {224, 39}, {251, 40}, {254, 126}, {255, 45},
    };
    // Every byte value is checked against the general rule, then against any spot value, then
    // against the first branch below that applies.
    for (int c = 0; c < 256; ++c) {
        const int got = SubstituteCharacter(static_cast<int16_t>(c));
        SCOPED_TRACE("code " + std::to_string(c));
        // Every result is printable 7-bit and never one of the replaced characters,
        // or the GSM codes of the pound and yen signs.
        EXPECT_TRUE(got == 1 || got == 3 || (got >= 32 && got <= 126));
        EXPECT_EQ(replaced.find(static_cast<char>(got)), std::string::npos);
        if (auto it = spot.find(c); it != spot.end()) {
            EXPECT_EQ(got, it->second);
        }
        // The first branch that matches wins: a replaced ASCII character takes the replacement at
        // the same position, any other printable ASCII character stays, and a code from 160 up,
        // except 163 and 165, gets the result for the code 128 lower.
        if (const size_t k = replaced.find(static_cast<char>(c)); c < 128 && k != std::string::npos) {
            EXPECT_EQ(got, replacement[k]);
        } else if (c >= 32 && c <= 126) {
            EXPECT_EQ(got, c);  // other printable characters stay
        } else if (c >= 160 && c != 163 && c != 165) {
            EXPECT_EQ(got, SubstituteCharacter(static_cast<int16_t>(c - 128)));
        }
    }
}

// The result has one character per character typed, not per byte: the two-byte e acute becomes the
// single 'i', and the line break becomes a blank.
TEST(SubstituteCharacter, WholeTextKeepsItsLength) {
    std::string text = "[{\\|]}^`_\x7F";
    SubstituteCharacters(text);
    EXPECT_EQ(text, "((//))''--");

    text =
        "\xC2\xA3"
        "5 caf\xC3\xA9\nok \xE2\x82\xAC \xE4\xB8\xAD";  // pound, e acute, line break, euro, CJK
    SubstituteCharacters(text);
    EXPECT_EQ(text, std::string("\x01") + "5 cafi ok   ?");
}

TEST_F(MessageQueueTest, ChecksRunInOrderAndStopAtTheFirstEmptyField) {
    const struct {
        MessageFields fields;
        const char* box;
        MessageField focus;
    } cases[] = {
        {{"", "", "", "", ""}, "Please Enter Some Text For Your Message", MessageField::Message},
        {{"", "Cellnet UK", "44", "0161", "1"}, "Please Enter Some Text For Your Message", MessageField::Message},
        {{"hi", "", "", "", ""}, "Please Set Up Your SMSC", MessageField::Message},
        {{"hi", "Cellnet UK", "", "", ""}, "Please Enter A Country Code", MessageField::CountryCode},
        {{"hi", "Cellnet UK", "44", "", ""}, "Please Enter An Area Code", MessageField::AreaCode},
        {{"hi", "Cellnet UK", "44", "0161", ""}, "Please Enter A Telephone Number", MessageField::Number},
    };
    // Each case builds its own FakeUser and queue, so events hold only that refusal, and a status
    // still at "(unset)" shows a refusal sends no Status note. A missing centre puts the focus on
    // the message field, and the typed text stays. Text is checked first: an empty text is
    // reported even when every other field is filled.
    for (const auto& c : cases) {
        FakeUser u;
        ShownQueue q{centres, directory, settings, outbox, u};
        MessageFields f = c.fields;
        EXPECT_EQ(q.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Refused);
        EXPECT_EQ(u.events, std::vector<std::string>{std::string("box: ") + c.box});
        EXPECT_EQ(u.focus, c.focus) << c.box;
        EXPECT_EQ(u.status, "(unset)");
        EXPECT_EQ(f.message, c.fields.message);
        EXPECT_TRUE(q.Pending().empty());
        EXPECT_EQ(q.Counter(), 0);
    }
    EXPECT_TRUE(OutboxFiles().empty());
}

TEST_F(MessageQueueTest, QueuingSubstitutesForTapCentresAndCounts) {
    MessageFields f = Filled(
        "[Meet] at 5 \xC2\xA3"
        "5");
    // Cellnet UK gets the substitution, so the brackets become parentheses and the pound sign
    // becomes \x01, while Lines() still show the text as typed. Queuing clears the message field
    // and gives the next number, starting at 1.
    ASSERT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued);
    EXPECT_EQ(user.status, "1 Message in Queue");
    EXPECT_EQ(f.message, "");
    ASSERT_EQ(queue.Pending().size(), 1u);
    const QueuedMessage& m = queue.Pending()[0];
    EXPECT_EQ(m.text, std::string("(Meet) at 5 \x01") + "5");
    EXPECT_EQ(m.messageNumber, 1);
    EXPECT_EQ(m.centreIndex, 0);
    EXPECT_EQ(m.centreName, "Cellnet UK");
    EXPECT_EQ((std::vector<std::string>{m.countryCode, m.areaCode, m.number}),
              (std::vector<std::string>{"44", "0161", "496000"}));
    EXPECT_EQ(queue.Lines(), std::vector<std::string>{"Cellnet UK 44 0161 496000 [Meet] at 5 \xC2\xA3"
                                                      "5"});

    f = Filled(" ");  // a blank is text
    ASSERT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued);
    EXPECT_EQ(user.status, "2 Messages in Queue");
    EXPECT_EQ(queue.Pending()[1].messageNumber, 2);
    EXPECT_EQ(queue.Pending()[1].text, " ");
    // Queuing alone writes nothing to the outbox; files appear only for outcomes.
    EXPECT_TRUE(OutboxFiles().empty());
}

// Orange UK and Vodafone UK keep the brackets and the pound sign, with only the line break turned
// into a blank. Big Orange, though its name holds "Orange", is substituted like Cellnet UK, so the
// whole centre name decides the treatment.
TEST_F(MessageQueueTest, OperatorCentresGetTheTextAsTyped) {
    const struct {
        const char* centre;
        const char* text;
    } cases[] = {{"Orange UK", "[x] \xC2\xA3"}, {"Vodafone UK", "[x] \xC2\xA3"}, {"Big Orange", "(x) \x01"}};
    for (const auto& c : cases) {
        MessageFields f = Filled("[x]\n\xC2\xA3", c.centre);
        ASSERT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued) << c.centre;
        EXPECT_EQ(queue.Pending().back().text, c.text) << c.centre;
    }
}

// A line break keeps the words on either side apart, whatever the centre.
TEST_F(MessageQueueTest, EachLineBreakBecomesOneBlank) {
    const struct {
        const char* typed;
        const char* queued;
    } cases[] = {
        {"rate\nLine two", "rate Line two"},
        {"rate\r\nLine two", "rate Line two"},
        {"rate\rLine two", "rate Line two"},
        {"a\n\nb", "a  b"},
        {"a\xE2\x80\xA9"
         "b\xE2\x80\xA8"
         "c",
         "a b c"},
        {"end\n", "end "},
    };
    // "\r\n" counts as one break and gives one blank, while two "\n" give two; the two three-byte
    // sequences in the fifth case count as breaks too. Both a substituting and a non-substituting
    // centre are run.
    for (const char* centre : {"Orange UK", "Cellnet UK"}) {
        for (const auto& c : cases) {
            MessageFields f = Filled(c.typed, centre);
            ASSERT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued) << centre;
            EXPECT_EQ(queue.Pending().back().text, c.queued) << centre << ": " << c.typed;
        }
    }
}

TEST_F(MessageQueueTest, UnknownCentreIsRecordedAndNotQueued) {
    MessageFields f = Filled("hello", "Gone Centre");
    // A centre missing from centres gives CentreNotFound, not Refused: no box, the text stays, the
    // counter stays 0, and an outcome file is written with CRLF lines and a tab after each label.
    // The status text keeps two trailing blanks.
    EXPECT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::CentreNotFound);
    EXPECT_EQ(user.status, "SMSC Details not Found  ");
    EXPECT_EQ(f.message, "hello");
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_EQ(queue.Counter(), 0);
    const std::string file = OnlyOutboxFile();
    EXPECT_NE(file.find("Status: \tSMSC Details not Found\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Using: \tUnknown SMSC\r\n"), std::string::npos) << file;
}

TEST_F(MessageQueueTest, FreshInstallationWithOneUnnamedCentreAsksForACentre) {
    // One default-constructed record stands for a new setup; with no centre typed, the queue asks
    // for one instead of using the nameless record.
    const std::vector<ProviderRecord> fresh(1);
    ShownQueue q{fresh, directory, settings, outbox, user};
    MessageFields f = Filled("hello", "");
    EXPECT_EQ(q.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Refused);
    EXPECT_EQ(user.events, std::vector<std::string>{"box: Please Set Up Your SMSC"});
    EXPECT_TRUE(q.Pending().empty());
}

// What got past the boxes (an old directory entry, a command line) is
// checked again: digits and "+" in the numbers, the centre's length.
TEST_F(MessageQueueTest, QueueingChecksTheNumbersAndTheLengthAgain) {
    // Only Cellnet UK gets a limit of 10. The limit counts characters: 10 two-byte e acutes pass,
    // while 11 e acutes are refused, as is "hello there" with 11 characters.
    centres[0].maxChars = "10";
    centres[2].maxChars = "not a number";  // no length to check against
    const struct {
        MessageFields fields;
        const char* box;
        MessageField focus;
    } refused[] = {
        {{"hello", "Cellnet UK", "4a4", "0161", "496000"}, "Please Enter A Country Code", MessageField::CountryCode},
        {{"hello", "Cellnet UK", "44", "ab+12 c", "496000"}, "Please Enter An Area Code", MessageField::AreaCode},
        {{"hello", "Cellnet UK", "44", "0161", "496 000"}, "Please Enter A Telephone Number", MessageField::Number},
        {{"hello there", "Cellnet UK", "44", "0161", "496000"}, kTooManyCharacters, MessageField::Message},
        {{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "Cellnet UK",
          "44", "0161", "496000"},
         kTooManyCharacters,
         MessageField::Message},
    };
    // user.events is cleared each pass because the fixture's user is shared across cases; each
    // refusal leaves the text in the fields.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.box);
        user.events.clear();
        MessageFields f = c.fields;
        EXPECT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Refused);
        EXPECT_EQ(user.events, std::vector<std::string>{std::string("box: ") + c.box});
        EXPECT_EQ(user.focus, c.focus);
        EXPECT_EQ(f.message, c.fields.message);
    }
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_TRUE(OutboxFiles().empty());

    // Exactly the length, "+" anywhere, a centre without a length of its own.
    for (MessageFields f :
         {MessageFields{"0123456789", "Cellnet UK", "+44", "0161", "49+6"},
          MessageFields{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                        "Cellnet UK", "44", "0161", "1"},
          MessageFields{std::string(400, 'x'), "Vodafone UK", "44", "0161", "1"}})
        EXPECT_EQ(queue.QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued) << f.message;
}

// A message goes through the entry's own centre, else the default one;
// never through another centre, nor the nameless record of a new setup.
TEST(ChooseMessageCentre, OwnCentreElseTheDefaultElseNone) {
    // Index 0 is the nameless record; the result is an index into this vector, so Pagenet is 1 and
    // Vodafone UK is 2.
    const std::vector<ProviderRecord> centres = {ProviderRecord{}, Named("Pagenet"), Named("Vodafone UK")};
    const std::string why =
        " (choose one for the entry in the Telephone Directory, or make one the default with "
        "Settings, Service Centres, Edit)";
    const struct {
        const char* service;
        const char* defaultName;
        int32_t centre;       // -1: none
        std::string refusal;  // when none
    } cases[] = {
        {"Vodafone UK", "Pagenet", 2, ""},
        {"", "Pagenet", 1, ""},
        {"Gone", "Pagenet", 1, ""},  // its own centre was deleted: the default
        {"", "", -1, "No Service Centre for Zeta: it has none of its own and no default Service Centre is set" + why},
        {"", "Cellnet UK", -1,
         "No Service Centre for Zeta: it has none of its own, nor does the default, Cellnet UK" + why},
        {"Gone", "", -1,
         "No Service Centre for Zeta: its own, Gone, does not exist and no default Service Centre is set" + why},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.service) + "/" + c.defaultName);
        // The entry is name, country, area, number and service; only the service and the default
        // name vary. A refusal names the entry, says whether its own centre or the default is
        // missing, and ends with the same advice.
        const common::Result<int32_t> got =
            ChooseMessageCentre(centres, {"Zeta", "44", "1", "2", c.service}, c.defaultName);
        if (c.centre >= 0) {
            ASSERT_TRUE(got.ok()) << got.error();
            EXPECT_EQ(*got, c.centre);
        } else {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error(), c.refusal);
        }
    }
    // Only the nameless record: nothing is set up.
    EXPECT_EQ(ChooseMessageCentre({ProviderRecord{}}, {"Zeta", "44", "1", "2", ""}, "").error(),
              "Please Set Up Your SMSC");
}

// Every way a message to an entry is queued takes the same centre: a command
// line or a later start refuses and records it, a group member is refused
// with a box; nothing is queued through the centre the window shows.
TEST_F(MessageQueueTest, EntryWithoutAUsableCentreIsRefusedNotSentElsewhere) {
    // The nameless record at the front shifts every other centre up by one. Storing an empty
    // default differs from storing none, which falls back to Cellnet UK; here no default is
    // usable.
    centres.insert(centres.begin(), ProviderRecord{});
    WriteSetting(settings, setting::DefaultCentre, "");
    MessageFields f = Filled("Hello", "Orange UK");
    const std::string reason =
        "No Service Centre for Home: it has none of its own and no default Service Centre is set (choose one for the "
        "entry in the Telephone Directory, or make one the default with Settings, Service Centres, Edit)";
    // The centre shown in the window, Orange UK, is not used: QueueMessage returns the outcome
    // text, shows no box and arms nothing.
    EXPECT_EQ(queue.QueueMessage("Home", f), "Aborted - " + reason);
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_EQ(user.timerStarts, 0);
    EXPECT_TRUE(user.events.empty()) << "nobody watches a command line";
    const std::string file = OnlyOutboxFile();
    EXPECT_NE(file.find("Status: \tAborted - " + reason + "\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Using: \tUnknown SMSC\r\n"), std::string::npos) << file;
    // The number is written as "+", the country code, the area code without its leading zero and
    // then the number: 49, 030 and 555 give +4930555.
    EXPECT_NE(file.find("Sent To: \t+4930555\r\n"), std::string::npos) << file;

    // A group member is refused the same way; the group window names it.
    f = Filled("group", "Orange UK");
    EXPECT_EQ(queue.QueueForGroupMember("Home", f), "Aborted - " + reason);
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_TRUE(user.events.empty());
}

TEST_F(MessageQueueTest, QueueMessageThatCannotBeQueuedShowsNoBoxAndWritesItsOutcome) {
    // With no records at all, QueueMessage fails with the set-up message and puts it in the
    // status, but shows no box; the outcome file still records the number and the text.
    centres.clear();  // no centre set up: the entry without one has none to use
    MessageFields f = Filled("Hello", "");
    EXPECT_EQ(queue.QueueMessage("Home", f), std::optional<std::string>("Aborted - Please Set Up Your SMSC"));
    EXPECT_TRUE(user.events.empty()) << "nobody watches a command line";
    EXPECT_EQ(user.status, "Please Set Up Your SMSC");
    EXPECT_EQ(user.timerStarts, 0);
    EXPECT_TRUE(queue.Pending().empty());
    const std::string file = OnlyOutboxFile();
    EXPECT_NE(file.find("Status: \tAborted - Please Set Up Your SMSC\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Sent To: \t+4930555\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nHello\r\n"), std::string::npos) << file;
    // The same check typed by the user still shows its box.
    f = Filled("Hello", "");
    queue.QueueCurrentMessage(f);
    EXPECT_EQ(user.events, std::vector<std::string>{"box: Please Set Up Your SMSC"});
}

// The group window tells of every member left out in one box: a member
// that cannot be queued shows none of its own, and its outcome says why.
TEST_F(MessageQueueTest, GroupMemberThatCannotBeQueuedShowsNoBoxAndWritesItsOutcome) {
    const struct {
        DirectoryEntry entry;
        const char* outcome;
    } cases[] = {
        {{"Letters", "44", "0161", "12AB", ""}, "Aborted - Please Enter A Telephone Number"},
        {{"No Number", "44", "0161", "", ""}, "Aborted - Please Enter A Telephone Number"},
        {{"No Area", "44", "", "496000", ""}, "Aborted - Please Enter An Area Code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.name);
        // The outbox is emptied before each case so OnlyOutboxFile finds just this member's
        // outcome; each case's entry is appended to the directory the queue reads.
        fs::remove_all(paths.Outbox());
        fs::create_directory(paths.Outbox());
        directory.push_back(c.entry);
        MessageFields f = Filled("group text");
        EXPECT_EQ(queue.QueueForGroupMember(c.entry.name, f), std::optional<std::string>(c.outcome));
        EXPECT_TRUE(user.events.empty()) << user.events.front();
        EXPECT_TRUE(queue.Pending().empty());
        const std::string file = OnlyOutboxFile();
        EXPECT_NE(file.find(std::string("Status: \t") + c.outcome + "\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("\r\ngroup text\r\n"), std::string::npos) << file;
    }
    MessageFields f = Filled("group text");
    // Home is valid: with no stored default it is queued through Cellnet UK, and nullopt means
    // there is no outcome to report.
    EXPECT_EQ(queue.QueueForGroupMember("Home", f), std::nullopt);
    EXPECT_EQ(queue.Pending().size(), 1u);
}

TEST_F(MessageQueueTest, FailedOutcomeWriteIsShown) {
    // Removing the outbox folder makes the outcome write fail. LastOutcome keeps the error, and
    // the status shows it with the system's message for the missing path.
    fs::remove_all(paths.Outbox());
    MessageFields f = Filled("hello", "Gone Centre");
    queue.QueueCurrentMessage(f);
    EXPECT_FALSE(queue.LastOutcome().ok());
    EXPECT_EQ(user.status, "2 Saving to Outbox No such file or directory");
}

TEST_F(MessageQueueTest, QueueMessageFillsTheFieldsFromTheDirectoryAndArmsSending) {
    MessageFields f = Filled("Meeting moved", "Cellnet UK");
    // Office names Vodafone UK, which overrides the window's Cellnet UK, and the fields are
    // updated to match; QueueMessage arms sending once.
    queue.QueueMessage("Office", f);
    ASSERT_EQ(queue.Pending().size(), 1u);
    EXPECT_EQ(queue.Pending()[0].centreName, "Vodafone UK");
    EXPECT_EQ(queue.Pending()[0].number, "7946000");
    EXPECT_EQ(f.centre, "Vodafone UK");
    EXPECT_EQ(user.timerStarts, 1);
    EXPECT_EQ(user.status, "Waiting to Send  ");

    // An entry without a centre goes through the default centre, whatever
    // the window has selected when the words arrive.
    const struct {
        const char* storedDefault;
        const char* expected;
    } cases[] = {
        {nullptr, "Cellnet UK"},       // nothing stored: "Cellnet UK"
        {"Big Orange", "Big Orange"},  // the stored default
    };
    // The cases must run in this order: the first relies on no default being stored, and the
    // setting written in the second stays. The text is refilled each pass because queuing cleared
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.storedDefault) WriteSetting(settings, setting::DefaultCentre, c.storedDefault);
        f.message = "second";
        f.centre = "Orange UK";
        EXPECT_EQ(queue.QueueMessage("Home", f), std::nullopt);
        EXPECT_EQ(queue.Pending().back().centreName, c.expected);
        EXPECT_EQ(queue.Pending().back().countryCode, "49");
    }
}

TEST_F(MessageQueueTest, UnknownNameWritesExactlyOneOutcomeAndArmsNothing) {
    MessageFields f = Filled("Are you there?");
    // Both ways must act alike for an unknown name: one outcome file, no arming, and the text
    // kept. The outbox is recreated for each way so each check sees one file. "Sent To" is just
    // "+" because no entry supplies a number.
    const std::function<void(std::string_view, MessageFields&)> ways[] = {
        [&](std::string_view n, MessageFields& m) { queue.QueueMessage(n, m); },
        [&](std::string_view n, MessageFields& m) { queue.QueueForGroupMember(n, m); },
    };
    for (const auto& que : ways) {
        fs::remove_all(paths.Outbox());
        fs::create_directory(paths.Outbox());
        que("Bob", f);
        EXPECT_EQ(user.status, "Name Not in Telephone Directory  ");
        EXPECT_EQ(user.timerStarts, 0);
        EXPECT_TRUE(queue.Pending().empty());
        EXPECT_EQ(f.message, "Are you there?");
        const std::string file = OnlyOutboxFile();
        EXPECT_NE(file.find("Status: \tAborted - Bob is Not in Telephone Directory\r\n"), std::string::npos);
        EXPECT_NE(file.find("Using: \tUnknown SMSC\r\n"), std::string::npos);
        EXPECT_NE(file.find("Sent To: \t+\r\n"), std::string::npos);
        EXPECT_NE(file.find("\r\nAre you there?\r\n"), std::string::npos);
    }
}

TEST_F(MessageQueueTest, GroupMessageUsesTheDefaultCentreForAnEntryWithoutOne) {
    MessageFields f = Filled("group text", "Orange UK");
    queue.QueueForGroupMember("Home", f);  // no stored default: "Cellnet UK"
    EXPECT_EQ(queue.Pending().back().centreName, "Cellnet UK");
    // Unlike QueueMessage, queuing a group member arms nothing.
    EXPECT_EQ(user.timerStarts, 0);

    WriteSetting(settings, setting::DefaultCentre, "Big Orange");
    // The text is refilled before each call because a queued message clears it.
    f.message = "group text";
    queue.QueueForGroupMember("Home", f);
    EXPECT_EQ(queue.Pending().back().centreName, "Big Orange");

    // A default that names no centre is no centre: the member is refused.
    WriteSetting(settings, setting::DefaultCentre, "Nobody");
    f.message = "group text";
    f.centre = "Orange UK";
    const size_t before = queue.Pending().size();
    queue.QueueForGroupMember("Home", f);
    EXPECT_EQ(queue.Pending().size(), before);

    f.message = "group text";
    // Office's own centre wins, even while the stored default names no centre.
    queue.QueueForGroupMember("Office", f);
    EXPECT_EQ(queue.Pending().back().centreName, "Vodafone UK");
}

TEST_F(MessageQueueTest, EditGivesBackTheTextAsTyped) {
    MessageFields f = Filled(
        "a[b]|\xC2\xA3"
        "5 caf\xC3\xA9");
    // Three messages are queued through two kinds of centre; Edit must give each back as typed,
    // not substituted.
    queue.QueueCurrentMessage(f);
    f = Filled("as typed [x]", "Orange UK");
    queue.QueueCurrentMessage(f);
    f = Filled("third");
    queue.QueueCurrentMessage(f);

    MessageFields edit{"", "Vodafone UK", "", "", ""};
    ASSERT_TRUE(queue.Edit(0, edit));
    EXPECT_EQ(edit.message,
              "a[b]|\xC2\xA3"
              "5 caf\xC3\xA9");
    EXPECT_EQ(edit.centre, "Cellnet UK");
    EXPECT_EQ(edit.areaCode, "0161");
    EXPECT_EQ(user.status, "2 Messages in Queue");
    ASSERT_EQ(queue.Lines().size(), 2u);

    ASSERT_TRUE(queue.Edit(0, edit));
    EXPECT_EQ(edit.message, "as typed [x]");
    EXPECT_EQ(edit.centre, "Orange UK");
    EXPECT_EQ(user.status, "1 Message in Queue");
    EXPECT_EQ(queue.Pending()[0].messageNumber, 3);

    // Queued again, it gets a new number.
    queue.QueueCurrentMessage(edit);
    // The counter never goes back: after three numbers have been given, the requeued message gets
    // 4.
    EXPECT_EQ(queue.Pending().back().messageNumber, 4);
}

TEST_F(MessageQueueTest, EditAndDeleteNeedASelectedLine) {
    MessageFields f = Filled("one");
    queue.QueueCurrentMessage(f);
    f = Filled("two");
    queue.QueueCurrentMessage(f);
    // A marker: operations refused for lack of a valid line must leave it, which shows they send
    // no Status note.
    user.status = "(unchanged)";

    MessageFields edit;
    EXPECT_FALSE(queue.Edit(std::nullopt, edit));
    EXPECT_FALSE(queue.Remove(std::nullopt));
    // With two lines, index 2 is past the end and is refused like no selection.
    EXPECT_FALSE(queue.Remove(2));
    EXPECT_EQ(queue.Pending().size(), 2u);
    EXPECT_EQ(user.status, "(unchanged)");

    ASSERT_TRUE(queue.Remove(0));
    EXPECT_EQ(queue.Pending()[0].text, "two");
    EXPECT_EQ(queue.Lines(), std::vector<std::string>{"Cellnet UK 44 0161 496000 two"});
    EXPECT_EQ(user.status, "1 Message in Queue");
    ASSERT_TRUE(queue.Remove(0));
    // An empty queue shows an empty status rather than a count of zero.
    EXPECT_EQ(user.status, "");
}

TEST_F(MessageQueueTest, ClearKeepsTheCounter) {
    for (const char* t : {"a", "b"}) {
        MessageFields f = Filled(t);
        queue.QueueCurrentMessage(f);
    }
    // Clear empties the queue and the status but keeps the counter: after 1 and 2, the next
    // message is 3.
    queue.Clear();
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_TRUE(queue.Lines().empty());
    EXPECT_EQ(user.status, "");
    MessageFields f = Filled("c");
    queue.QueueCurrentMessage(f);
    EXPECT_EQ(queue.Pending()[0].messageNumber, 3);
}

TEST_F(MessageQueueTest, SendAll) {
    MessageFields empty{"", "Cellnet UK", "44", "0161", "1"};
    // With nothing pending, Send All first queues the current text, so an empty text gets the
    // usual box and sending is not armed.
    queue.SendAll(empty);
    EXPECT_EQ(user.events, std::vector<std::string>{"box: Please Enter Some Text For Your Message"});
    EXPECT_EQ(user.timerStarts, 0);

    MessageFields f = Filled("go");
    queue.SendAll(f);  // queues the current message first
    EXPECT_EQ(queue.Pending().size(), 1u);
    EXPECT_EQ(user.timerStarts, 1);
    EXPECT_EQ(user.status, "Waiting to Send  ");

    f = Filled("not queued by send");
    // Once something is pending, Send All leaves the current text in the fields unqueued and only
    // arms sending again.
    queue.SendAll(f);
    EXPECT_EQ(queue.Pending().size(), 1u);
    EXPECT_EQ(f.message, "not queued by send");
    EXPECT_EQ(user.timerStarts, 2);
}

// The send cycle shows each message it sends in the fields: a message taken
// back by Edit is queued again by Send All, never left there to be lost.
TEST_F(MessageQueueTest, SendAllQueuesAnEditedMessageAgainOrKeepsItAndWaits) {
    for (const char* t : {"first", "second"}) {
        MessageFields f = Filled(t);
        queue.QueueCurrentMessage(f);
    }
    MessageFields f;
    // Edit leaves one message pending and the edited one in the fields. Send All queues the edited
    // one again at the back with a new number before arming.
    ASSERT_TRUE(queue.Edit(0, f));
    f.message += " (edited)";
    queue.SendAll(f);
    EXPECT_EQ(user.timerStarts, 1);
    EXPECT_EQ(user.status, "Waiting to Send  ");
    EXPECT_TRUE(user.events.empty());
    ASSERT_EQ(queue.Pending().size(), 2u);
    EXPECT_EQ(queue.Pending()[0].text, "second");
    EXPECT_EQ(queue.Pending()[1].text, "first (edited)");
    EXPECT_EQ(queue.Pending()[1].messageNumber, 3);
    EXPECT_EQ(f.message, "");

    // Queued again, it is an ordinary message: a text typed next is not queued by Send All.
    f = Filled("typed after");
    queue.SendAll(f);
    EXPECT_EQ(queue.Pending().size(), 2u);
    EXPECT_EQ(f.message, "typed after");
    EXPECT_EQ(user.timerStarts, 2);

    // An edited message that cannot be queued stays in the fields, the user
    // hears why, and nothing is sent until it is dealt with.
    ASSERT_TRUE(queue.Edit(1, f));
    f.number.clear();
    // A failed requeue shows the usual box and focus, keeps the text and arms nothing. Once the
    // number is set, the next Send All queues it and arms.
    queue.SendAll(f);
    EXPECT_EQ(user.events, std::vector<std::string>{"box: Please Enter A Telephone Number"});
    EXPECT_EQ(user.focus, MessageField::Number);
    EXPECT_EQ(user.timerStarts, 2);
    EXPECT_EQ(f.message, "first (edited)");
    EXPECT_EQ(queue.Pending().size(), 1u);
    f.number = "496001";
    queue.SendAll(f);
    EXPECT_EQ(user.timerStarts, 3);
    ASSERT_EQ(queue.Pending().size(), 2u);
    EXPECT_EQ(queue.Pending()[1].number, "496001");

    // An edited message the user emptied is not queued: the others are sent.
    ASSERT_TRUE(queue.Edit(0, f));
    f.message.clear();
    queue.SendAll(f);
    // The emptied text is dropped, and sending is armed for the one message left.
    EXPECT_EQ(queue.Pending().size(), 1u);
    EXPECT_EQ(user.timerStarts, 4);
}

TEST_F(MessageQueueTest, ClosingAsksOnlyWithPendingMessages) {
    EXPECT_TRUE(queue.MayClose());
    EXPECT_TRUE(user.events.empty());
    for (const char* t : {"a", "b", "c"}) {
        MessageFields f = Filled(t);
        queue.QueueCurrentMessage(f);
    }
    user.answer = false;
    // Answering No keeps the window open and leaves the three messages pending.
    EXPECT_FALSE(queue.MayClose());
    EXPECT_EQ(queue.Pending().size(), 3u);
    EXPECT_EQ(user.events.back(),
              "ask: There are still SMS Messages waiting in the Queue.\r\n\r\n"
              "If you exit now your messages will be lost.\r\n\r\nDo you still wish to exit?");
    user.answer = true;
    EXPECT_TRUE(queue.MayClose());
}

TEST_F(MessageQueueTest, ContextMenuState) {
    using S = MessageQueueModel::ContextMenuState;
    const auto same = [](S a, S b) {
        return a.edit == b.edit && a.remove == b.remove && a.separator == b.separator && a.clear == b.clear;
    };
    // With no messages every entry is off. With messages but no selected line only Clear is on; a
    // selected line also turns on Edit, Remove and the separator.
    EXPECT_TRUE(same(queue.ContextMenu(false), S{}));
    MessageFields f = Filled("a");
    queue.QueueCurrentMessage(f);
    EXPECT_TRUE(same(queue.ContextMenu(false), S{false, false, false, true}));
    EXPECT_TRUE(same(queue.ContextMenu(true), S{true, true, true, true}));
}

TEST_F(MessageQueueTest, TakingPendingMessagesGoesOnPastAnUnknownCentre) {
    // Each message's text is its centre name, so its outcome file can be matched. Numbers 1 to 4
    // go to Vodafone UK (2), Big Orange (3), Cellnet UK (0) and Vodafone UK (2).
    for (const char* centre : {"Vodafone UK", "Big Orange", "Cellnet UK", "Vodafone UK"}) {
        MessageFields f = Filled(centre, centre);
        queue.QueueCurrentMessage(f);
    }
    // Big Orange is removed after queuing, so its message's centre is no longer found when sending
    // starts.
    centres.erase(centres.begin() + 3);  // "Big Orange" deleted after queuing

    ASSERT_TRUE(queue.TakePendingForSending());
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_TRUE(queue.Lines().empty());
    std::vector<std::pair<int32_t, int32_t>> order;  // centre, message number
    for (const QueuedMessage& m : queue.SendQueue()) order.emplace_back(m.centreIndex, m.messageNumber);
    // The send queue groups messages by ascending centre index and keeps queue order within a
    // centre. Message 2 is absent because it went to the outbox instead of stopping the run.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {2, 1}, {2, 4}}));

    const std::string file = OnlyOutboxFile();
    EXPECT_NE(file.find("Status: \tSMSC Details not Found\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nBig Orange\r\n"), std::string::npos);
}

TEST(QueueView, ToggleStoresTheChoice) {
    MemorySettingsStore settings;
    // ToggleQueueView takes the current state, returns the flipped one and stores it under Queue,
    // View as "1" or "0".
    EXPECT_TRUE(MessageQueueModel::ToggleQueueView(false, settings));
    EXPECT_EQ(settings.Get("Queue", "View"), "1");
    EXPECT_FALSE(MessageQueueModel::ToggleQueueView(true, settings));
    EXPECT_EQ(settings.Get("Queue", "View"), "0");
}

TEST_F(MessageQueueTest, NotesComeInTheOrderTheUserSeesThem) {
    using K = QueueNote::Kind;
    MessageFields f = Filled("");
    queue.QueueCurrentMessage(f);
    // A refusal gives the box, then the focus.
    EXPECT_EQ(queue.Notes(), (std::vector<QueueNote>{{K::Information, "Please Enter Some Text For Your Message"},
                                                     {K::Focus, "", MessageField::Message}}));
    f = Filled("hello");
    f.centre.clear();
    directory[1].service = "Cellnet UK";
    // Home now has its own centre, so the emptied centre field does not matter. A successful
    // QueueMessage gives the count, then the timer, then the waiting status, which is the status
    // left showing.
    queue.QueueMessage("Home", f);
    EXPECT_EQ(queue.Notes(),
              (std::vector<QueueNote>{
                  {K::Status, "1 Message in Queue"}, {K::ArmSending, ""}, {K::Status, "Waiting to Send  "}}));
    // Each operation starts with none.
    EXPECT_FALSE(queue.Remove(5));
    // A refused Remove leaves no notes, so the notes from the QueueMessage call above are gone.
    EXPECT_TRUE(queue.Notes().empty());
}
