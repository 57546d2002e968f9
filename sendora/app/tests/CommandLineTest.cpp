#include "sendora/app/core/CommandLine.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

using namespace sendora::ui;

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(CommandLine, SplitsAtBlanksTabsAndLineBreaks) {
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"Office Meeting moved to 3pm", {"Office", "Meeting", "moved", "to", "3pm"}},
        {"  Office\t\tMeeting   moved ", {"Office", "Meeting", "moved"}},
        {"Sales Team", {"Sales", "Team"}},
        {"\"Sales Team\" hi", {"\"Sales", "Team\"", "hi"}},
        {"Office", {"Office"}},
        // A line break parts words as a blank does (LF, CR LF, CR, the
        // Unicode line separator); other control characters are dropped, as
        // typing drops them.
        {"bk line one\nline two", {"bk", "line", "one", "line", "two"}},
        {"bk a\r\nb\rc\xe2\x80\xa8"
         "d",
         {"bk", "a", "b", "c", "d"}},
        {"Office a\x01"
         "b",
         {"Office", "ab"}},
        {"Office caf\xc3\xa9", {"Office", "caf\xc3\xa9"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(CommandLine, EveryCharacterAndWordIsTaken) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += 'w';
        text += std::to_string(i);
        text += ' ';
    }
    text.pop_back();
    ASSERT_GT(text.size(), 171u);
    const auto m = ParseCommandLine(JoinArguments({"bk", text}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, text);
}

TEST(CommandLine, MessageIsTheWordsAfterTheName) {
    EXPECT_FALSE(ParseCommandLine(" ").has_value());
    EXPECT_FALSE(ParseCommandLine(JoinArguments({"", " ", "\n"})).has_value());
    const auto only = ParseCommandLine("Office");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->name, "Office");
    EXPECT_EQ(only->text, "");
    const auto m = ParseCommandLine("Office  Meeting\tmoved   to 3pm");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "Meeting moved to 3pm");
    const auto broken = ParseCommandLine(JoinArguments({"bk", "line one\nline two"}));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->text, "line one line two");
}

TEST(CommandLine, ArgumentsStayApart) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"Office"}, {"Zeta last", "a b", ""}, {"", "x"}, {"caf\xc3\xa9", "\"q\""}};
    for (const auto& args : cases)
        EXPECT_EQ(SplitArguments(JoinArguments(args)), args.empty() ? std::vector<std::string>{""} : args);
    // A line from elsewhere, without partings, is one argument.
    EXPECT_EQ(SplitArguments("Office hello there"), std::vector<std::string>{"Office hello there"});
}

// A first argument that is exactly an entry's name names that entry, blanks
// and all; otherwise the first word names it, as before.
TEST(CommandLine, FirstArgumentThatIsAnEntrysNameNamesIt) {
    const auto isName = [](std::string_view n) { return n == "Zeta last" || n == "Zeta"; };
    struct Case {
        std::vector<std::string> args;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {{"Zeta last", "words", "here"}, "Zeta last", "words here"},
        {{"Zeta last", " two\tblanks  "}, "Zeta last", "two blanks"},
        {{"Zeta last"}, "Zeta last", ""},
        {{"Zeta", "last", "words"}, "Zeta", "last words"},
        {{"Zeta last words"}, "Zeta", "last words"},      // one argument that is no name
        {{"Zeta  last", "words"}, "Zeta", "last words"},  // not exactly the name
        {{"Nobody here", "hi"}, "Nobody", "here hi"},
    };
    for (const Case& c : cases) {
        const auto m = ParseCommandLine(JoinArguments(c.args), isName);
        ASSERT_TRUE(m) << c.args.front();
        EXPECT_EQ(m->name, c.name) << c.args.front();
        EXPECT_EQ(m->text, c.text) << c.args.front();
    }
}

struct ExitCase {
    const char* what;
    std::vector<QueuedMessage> pending, sendQueue;
    bool call, exits;
};

TEST(CommandLineExit, EndsOnlyOnceEveryQueuedMessageHasItsOutcomeAndNoCallRuns) {
    QueuedMessage own;
    own.messageNumber = 7;
    QueuedMessage handed;
    handed.messageNumber = 8;
    const ExitCase cases[] = {
        {"own message waiting to be taken", {own}, {}, false, false},
        {"own message taken, not sent yet", {}, {own}, false, false},
        {"all sent, the call still runs", {}, {}, true, false},
        {"own done, a handed-over one waits between calls", {}, {handed}, false, false},
        {"own done, a handed-over one arrived during the call", {handed}, {}, true, false},
        {"own done, a handed-over one arrived as the call ended", {handed}, {}, false, false},
        {"every outcome written, call over", {}, {}, false, true},
    };
    CommandLineExit e;
    EXPECT_FALSE(e.ShouldExit({}, {}, false)) << "nothing queued from the command line: never";
    e.Arm();
    for (const ExitCase& c : cases) EXPECT_EQ(e.ShouldExit(c.pending, c.sendQueue, c.call), c.exits) << c.what;
}

// A command-line run fails (exit status 1) when a message was not sent or an
// outcome could not be written; the error output names what was not sent and
// carries every outcome that was not written, whole. A message that may have
// been delivered unconfirmed ends it with 3, and the error output says so.
TEST(CommandLineExit, ExitStatusAndErrorOutputFollowTheOutcomes) {
    const std::string text = "Date: \tx\r\nStatus: \tMessage Sent Successfully\r\n\r\nMessage: \r\n\r\nhi\r\n";
    const std::string unwritten =
        "sendora: the outcome of message #3 could not be written to the Outbox (28 Saving to Outbox No space left "
        "on device):\nDate: \tx\nStatus: \tMessage Sent Successfully\n\nMessage: \n\nhi\n";
    struct Case {
        const char* what;
        bool armed;
        const char* status;
        bool written;
        std::string saidAtOnce;
        std::string notSent;
        int finalStatus;  // what a run of its own would end with
        int exitStatus;
    };
    const std::string mayHave =
        "sendora: message #3 may have been delivered: the centre took its text but did not confirm it, so it was "
        "not sent again (see the Outbox)\n";
    const Case cases[] = {
        {"sent and written", true, "Message Sent Successfully", true, "", "", 0, 0},
        {"not sent", true, "Message Rejected By SMSC", true, "",
         "sendora: message #3 was not sent: Message Rejected By SMSC\n", 1, 1},
        {"sent, not written", true, "Message Sent Successfully", false, unwritten, "", 1, 1},
        {"not written in a run without a command line", false, "Message Sent Successfully", false, unwritten, "", 1, 0},
        {"not sent in a run without a command line", false, "Message Rejected By SMSC", true, "",
         "sendora: message #3 was not sent: Message Rejected By SMSC\n", 1, 0},
        {"unconfirmed", true, "Unconfirmed - Message May Have Been Delivered", true, "", mayHave, 3, 3},
        {"unconfirmed in a run without a command line", false, "Unconfirmed - Message May Have Been Delivered", true,
         "", mayHave, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLineExit e;
        if (c.armed) e.Arm();
        EXPECT_EQ(
            e.Outcome(3, c.status, text, c.written, c.written ? "" : "28 Saving to Outbox No space left on device"),
            c.saidAtOnce);
        const auto finals = e.Settle({}, {});
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].messageNumber, 3);
        EXPECT_EQ(finals[0].notSent, c.notSent);
        EXPECT_EQ(finals[0].unwritten, c.saidAtOnce);
        EXPECT_EQ(finals[0].exitStatus, c.finalStatus);
        EXPECT_EQ(e.ExitStatus(), c.exitStatus);
        EXPECT_TRUE(e.Settle({}, {}).empty()) << "each message is settled once";
    }
    // A failure before the command line's own message was queued still counts.
    CommandLineExit e;
    e.Outcome(1, "Message Rejected By SMSC", text, true, "");
    e.Settle({}, {});
    e.Arm();
    e.Outcome(2, "Message Sent Successfully", text, true, "");
    e.Settle({}, {});
    EXPECT_EQ(e.ExitStatus(), 1);

    // A message that may have been delivered outweighs one that failed: a
    // script that runs the command again could deliver it twice.
    for (const bool unconfirmedFirst : {true, false}) {
        CommandLineExit both;
        both.Arm();
        const char* first =
            unconfirmedFirst ? "Unconfirmed - Message May Have Been Delivered" : "Message Rejected By SMSC";
        const char* second =
            unconfirmedFirst ? "Message Rejected By SMSC" : "Unconfirmed - Message May Have Been Delivered";
        both.Outcome(1, first, text, true, "");
        both.Settle({}, {});
        both.Outcome(2, second, text, true, "");
        both.Settle({}, {});
        EXPECT_EQ(both.ExitStatus(), 3);
    }
}

// An outcome written while its message stays queued (the safety timer ended
// a silent call and the message is dialled again) is not final: only the
// outcome with which the message leaves the queue counts.
TEST(CommandLineExit, OnlyTheOutcomeWithWhichAMessageLeavesTheQueueCounts) {
    QueuedMessage m;
    m.messageNumber = 1;
    const struct {
        const char* what;
        const char* last;
        int exitStatus;
        std::string notSent;
    } cases[] = {
        {"delivered on the next call", "Message Sent Successfully", 0, ""},
        {"given up after the next call", "Aborted - Maximum Dial Attempts Exceeded", 1,
         "sendora: message #1 was not sent: Aborted - Maximum Dial Attempts Exceeded\n"},
        {"its text unconfirmed in the next call", "Unconfirmed - Message May Have Been Delivered", 3,
         "sendora: message #1 may have been delivered: the centre took its text but did not confirm it, so it was "
         "not sent again (see the Outbox)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLineExit e;
        e.Arm();
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(e.Outcome(1, "Message Sending Timed Out", "text", true, ""), "");
            EXPECT_TRUE(e.Settle({}, {m}).empty()) << "still queued: not final";
        }
        EXPECT_EQ(e.ExitStatus(), 0);
        e.Outcome(1, c.last, "text", true, "");
        const auto finals = e.Settle({}, {});
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].notSent, c.notSent);
        EXPECT_EQ(finals[0].exitStatus, c.exitStatus);
        EXPECT_EQ(e.ExitStatus(), c.exitStatus);
    }
}

// A message someone waits for is reported whatever takes it out of the
// queue; words that could not be queued fail the run at once.
TEST(CommandLineExit, FollowedMessagesAndRefusedWords) {
    QueuedMessage m;
    m.messageNumber = 4;
    CommandLineExit e;
    e.Follow(4);
    EXPECT_TRUE(e.Settle({m}, {}).empty());
    const auto finals = e.Settle({}, {});  // deleted from the queue by the user
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_TRUE(finals[0].followed);
    EXPECT_EQ(finals[0].exitStatus, 1);
    EXPECT_EQ(finals[0].notSent, "sendora: message #4 was taken out of the queue before it was sent\n");
    EXPECT_EQ(e.ExitStatus(), 0) << "not a command-line run";

    // Outcomes of words that were never queued are told by whoever queued them.
    CommandLineExit own;
    own.Arm();
    own.Outcome(0, "Aborted - Nobody is Not in Telephone Directory", "text", true, "");
    EXPECT_TRUE(own.Settle({}, {}).empty());
    EXPECT_EQ(own.ExitStatus(), 0);
    EXPECT_EQ(own.NotQueued("Aborted - Nobody is Not in Telephone Directory"),
              "sendora: the message could not be queued: Aborted - Nobody is Not in Telephone Directory\n");
    EXPECT_EQ(own.ExitStatus(), 1);
}
