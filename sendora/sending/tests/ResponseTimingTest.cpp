// The response timer and the No Response question, on virtual time.
#include "CallEngineFixture.h"

#include <optional>

using namespace sendora::sending;

namespace {

class ResponseTiming : public CallEngineTest {
protected:
    // A TAP call whose block awaits its answer; the count starts at the block.
    void BlockSent() {
        Queue("Cellnet UK");
        Send();
        Connect();
        Receive("ID=");
        Receive(centre::kLogonOk);
        // The engine now waits for the centre's one-byte reply to the block, and the response
        // count starts from this point.
        ASSERT_EQ(engine->ExpectedPrompt(), "\x06");
    }
};

TEST_F(ResponseTiming, QuestionOpensWhenTheCountReachesTheTimeout) {
    BlockSent();
    // 29000 ms is one second short of the 30-second timeout, so no question opens yet; the status
    // gains one dot per second, giving 29 dots after the two spaces.
    scheduler.advance(29000);
    EXPECT_EQ(dialog.opened, 0);
    EXPECT_EQ(engine->Status(), "Waiting for acknowledgement  " + std::string(29, '.'));
    scheduler.advance(1000);
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_EQ(dialog.label, "The remote server has not responded for 30 seconds");
}

TEST_F(ResponseTiming, YesKeepsWaitingAndAsksAgainAfterAnotherTimeout) {
    BlockSent();
    scheduler.advance(30000);
    ASSERT_TRUE(dialog.open);
    engine->NoResponseAnswered(NoResponseAnswer::Yes);
    // The fake dialog does not close itself when answered, so the test marks it closed before
    // waiting for the next question.
    dialog.open = false;
    // Yes resets the count to zero, so the status loses its dots and the next question opens a
    // full 30000 ms later, not at 29999.
    EXPECT_EQ(engine->Status(), "Waiting for acknowledgement  ");
    EXPECT_TRUE(engine->OnLine());
    scheduler.advance(29999);
    EXPECT_EQ(dialog.opened, 1);
    scheduler.advance(1);
    EXPECT_EQ(dialog.opened, 2);
}

TEST_F(ResponseTiming, NoClosingTheQuestionOrSixtyOneSecondsWithoutAnswerEndTheCall) {
    // Nothing: no answer comes.
    const std::optional<NoResponseAnswer> answers[] = {NoResponseAnswer::No, NoResponseAnswer::Closed, std::nullopt};
    for (const std::optional<NoResponseAnswer> answer : answers) {
        // Each pass is labelled by the answer's integer value, or by -1 for the pass where no
        // answer comes.
        SCOPED_TRACE(answer ? static_cast<int>(*answer) : -1);
        // A fresh engine and queue for each pass keep the DropCall count and the outcomes from
        // adding up across passes.
        TearDownEngine();
        BlockSent();
        scheduler.advance(30000);
        ASSERT_TRUE(dialog.open);
        if (answer) {
            engine->NoResponseAnswered(*answer);
        } else {
            // With no answer, the question stays open for 60000 ms after it opens and closes at
            // 61000, which ends the call just as No does.
            scheduler.advance(60000);
            EXPECT_TRUE(dialog.open);
            scheduler.advance(1000);
            EXPECT_FALSE(dialog.open);
        }
        EXPECT_FALSE(engine->OnLine());
        EXPECT_EQ(line.count("DropCall"), 1);
        // The block went out unanswered: it may have been delivered.
        EXPECT_TRUE(SendQueueNumbers().empty());
        EXPECT_EQ(Outcomes(), std::vector<std::string>{"Unconfirmed - Message May Have Been Delivered:hello"});
    }
}

TEST_F(ResponseTiming, DataThatMovesTheEngineOnClosesTheQuestion) {
    BlockSent();
    scheduler.advance(30000);
    ASSERT_TRUE(dialog.open);
    Receive(centre::kAck);  // status "Message Sent Successfully  "
    EXPECT_TRUE(dialog.open);
    // The acknowledgement moves the engine on, but the question closes only after a further 500
    // ms; the count is then zero.
    scheduler.advance(500);
    EXPECT_FALSE(dialog.open);
    EXPECT_FALSE(engine->NoResponseOpen());
    EXPECT_EQ(engine->ResponseSeconds(), 0);
    scheduler.advance(1500);
    EXPECT_EQ(line.sent.substr(line.sent.size() - 2), "\x04\r");
    EXPECT_TRUE(engine->OnLine());
}

TEST_F(ResponseTiming, HangUpClosesTheQuestionAndALateAnswerLeavesTheNextCallAlone) {
    BlockSent();
    Queue("Cellnet UK", "next");
    scheduler.advance(30000);
    ASSERT_TRUE(dialog.open);
    engine->OnCallStateChange(CallState::Disconnected);
    EXPECT_FALSE(dialog.open);
    EXPECT_FALSE(engine->NoResponseOpen());
    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);
    Connect();
    ASSERT_TRUE(engine->OnLine());
    // The stale No arrives while the next call is on line and is ignored, so the one DropCall
    // stays the only one.
    engine->NoResponseAnswered(NoResponseAnswer::No);  // the answer to the old question
    EXPECT_TRUE(engine->OnLine());
    EXPECT_EQ(line.count("DropCall"), 1);
}

TEST_F(ResponseTiming, CountRestartsWithEachCall) {
    // A dialogue centre: the first chunk starts the count, and nothing is sent
    // until its prompt comes.
    Queue("Vodafone UK");
    Send();
    Connect();
    Receive("Telenote paging service\r\n");
    // The first call counts 20000 ms and then hangs up; the redialled call counts from its own
    // first chunk, so its question opens 30000 ms later, not 10000.
    scheduler.advance(20000);
    engine->OnCallStateChange(CallState::Disconnected);
    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);
    Connect();
    Receive("Telenote paging service\r\n");
    scheduler.advance(29000);
    EXPECT_EQ(dialog.opened, 0);
    scheduler.advance(1000);
    EXPECT_EQ(dialog.opened, 1);
}

TEST_F(ResponseTiming, NoChunkNoCount) {
    Queue("Cellnet UK");
    Send();
    Connect();
    // No chunk ever arrives, so the count never starts and even 100000 ms opens no question.
    scheduler.advance(100000);
    EXPECT_EQ(dialog.opened, 0);
}

}  // namespace
