// The send cycle on a fake line with virtual time: the send timer, dial
// attempts against each kind of failure, the busy-line wait, Stop in each
// state and the safety time-out.
#include "CallEngineFixture.h"
#include "sendora/platform/CommPort.h"
#include "sendora/platform/LineService.h"
#include "sendora/platform/TelephonyLog.h"
#include "sendora/platform/TelephonyLine.h"
#include "sendora/platform/tests/FakeSerial.h"
#include "sendora/sending/PlatformCallLine.h"
#include "sendora/testsupport/StringLogTextBox.h"

#include <cerrno>
#include <cstring>

namespace {

TEST_F(CallEngineTest, SendWithNothingQueuedReportsAllSent) {
    engine->StartSendTimer();
    scheduler.advance(3999);
    EXPECT_TRUE(view.statuses.empty());
    scheduler.advance(1);
    EXPECT_EQ(view.statuses, std::vector<std::string>{"All queued messages have been sent  "});
    EXPECT_TRUE(line.calls.empty());
}

TEST_F(CallEngineTest, QueueIsOrderedByCentreKeepingQueueOrderWithinACentre) {
    Queue("Single", "s1");
    Queue("Single", "s2");
    Queue("Single", "s3");
    Queue("Cellnet UK", "c1");
    Send();
    EXPECT_EQ(SendQueueNumbers(), (std::vector<int32_t>{4, 1, 2, 3}));
    EXPECT_EQ(view.shown.front(), 4);
    EXPECT_EQ(view.queueChanges, 1);
    EXPECT_TRUE(queue->Pending().empty());
}

TEST_F(CallEngineTest, DiallerBuildsTheCanonicalNumberOrTheNumberAlone) {
    providers[0].areaCode = "";
    providers[3].countryCode = "";
    Queue("Cellnet UK");
    Send();
    EXPECT_EQ(line.count("Translate +44 () 7785016005"), 1);
    engine->Stop();
    Queue("Single");
    scheduler.advance(4000);
    EXPECT_EQ(line.count("Translate 7785016005"), 1);
}

// Each kind of failed attempt, with MaxDialAttempts 3 and 0.
struct FailureKind {
    const char* name;
    std::function<void(CallEngineTest&)> setUp;
    std::function<void(CallEngineTest&)> afterDial;  // ends the attempt
    const char* attemptCall;                         // counted once per attempt
};

class DialAttempts : public CallEngineTest {
protected:
    void Run(const FailureKind& kind, int16_t maxDial) {
        SCOPED_TRACE(kind.name);
        engine->SetMaxDialAttempts(maxDial);
        kind.setUp(*this);
        Queue("Cellnet UK");
        Queue("Cellnet UK", "next");
        Send();
        for (int pass = 0; pass < 6 && SendQueueNumbers().size() == 2; ++pass) {
            if (kind.afterDial) kind.afterDial(*this);
            scheduler.advance(4000);
        }
        EXPECT_EQ(line.count(kind.attemptCall), maxDial) << ::testing::PrintToString(line.calls);
        EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Maximum Dial Attempts Exceeded:hello"});
        EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{2});
        EXPECT_TRUE(SawStatus("Message #1 Aborted - Maximum Dial Attempts Exceeded  "));
        if (maxDial == 3) {
            EXPECT_TRUE(SawStatus("Dialling  "));
            EXPECT_TRUE(SawStatus("Failed - Dialling Again  2"));
            EXPECT_TRUE(SawStatus("Failed - Dialling Again  3"));
            EXPECT_FALSE(SawStatus("Failed - Dialling Again  4"));
        } else {
            EXPECT_FALSE(SawStatus("Dialling  "));
        }
        // The cycle goes on with the next message, and no line was left open.
        scheduler.advance(4000);
        EXPECT_EQ(view.shown.back(), 2);
        EXPECT_TRUE(LinesClosedBetweenCalls()) << ::testing::PrintToString(line.calls);
    }
};

TEST_F(DialAttempts, EachFailureKindCountsAnAttempt) {
    const FailureKind kinds[] = {
        {"error making call", [](CallEngineTest& t) { t.line.makeResults = {DialResult::Failed}; }, nullptr,
         "MakeCall"},
        {"device configuration refused",
         [](CallEngineTest& t) {
             t.providers[0].devConfig = {1, 2, 3};
             t.line.devConfigResult = LineError::BadDeviceId;
         },
         nullptr, "SetDevConfig"},
        {"address translation refused", [](CallEngineTest& t) { t.line.translateResult = LineError::InvalidAddress; },
         nullptr, "Translate"},
        {"no carrier", nullptr,
         [](CallEngineTest& t) {
             t.engine->OnCallStateChange(CallState::Disconnected);
             t.engine->OnCallStateChange(CallState::Idle);
         },
         "MakeCall"},
    };
    for (int16_t maxDial : {int16_t{3}, int16_t{0}}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(maxDial);
            // A fresh engine and queue for each run.
            TearDownEngine();
            FailureKind k = kind;
            if (!k.setUp) k.setUp = [](CallEngineTest&) {};
            Run(k, maxDial);
        }
    }
}

// A modem whose device is missing, is not a serial device or takes no data:
// the message is aborted at once with the device and the reason, and no
// further attempt is spent on it.
TEST_F(CallEngineTest, FailedModemDeviceAbortsTheMessageNamingTheDevice) {
    struct Case {
        const char* name;
        const char* problem;
        std::function<void(CallEngineTest&)> fail;  // after the dial
    };
    const Case cases[] = {
        {"missing", "/dev/ttyUSB9: No such file or directory",
         [](CallEngineTest& t) { t.line.makeResults = {DialResult::NoDevice}; }},
        {"not a serial device", "/dev/null: not a serial device",
         [](CallEngineTest& t) { t.line.makeResults = {DialResult::NoDevice}; }},
        {"takes no data", "/dev/ttyS0: the device took no data for 10 seconds", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDownEngine();
        if (c.fail) c.fail(*this);
        Queue("Cellnet UK");
        Queue("Single", "next");
        line.deviceProblem = c.problem;
        Send();
        if (!c.fail) {
            Connect();
            engine->OnCallStateChange(CallState::Disconnected, LineFault{LineFault::Kind::Device, c.problem});
            engine->OnCallStateChange(CallState::Idle);
        }
        EXPECT_EQ(Outcomes(),
                  std::vector<std::string>{"Aborted - Modem Not Available - " + std::string(c.problem) + ":hello"});
        EXPECT_TRUE(SawStatus("Modem Not Available - " + std::string(c.problem) + "  "));
        EXPECT_EQ(line.count("MakeCall"), 1);
        EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{2});
        EXPECT_FALSE(SawStatus("Failed - Dialling Again  2"));
    }
}

// A modem that never answers a command (a port with nothing attached) is
// tried as often as any failed call; the outcome then says that the modem did
// not respond. Only the last attempt decides: a modem that answered on it
// failed for another reason.
TEST_F(CallEngineTest, ModemThatNeverAnsweredIsTheOutcomeOnceTheAttemptsRunOut) {
    const std::string silence = "/dev/ttyS0: no answer to \"ATE0V1\" within 5 seconds";
    struct Case {
        const char* name;
        std::vector<bool> silent;  // per attempt
        const char* outcome;
    };
    const Case cases[] = {
        {"never answered", {true, true, true}, "Aborted - Modem Not Responding"},
        {"answered on the last attempt", {true, true, false}, "Aborted - Maximum Dial Attempts Exceeded"},
        {"silent on the last attempt only", {false, false, true}, "Aborted - Modem Not Responding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDownEngine();
        engine->SetMaxDialAttempts(3);
        Queue("Cellnet UK");
        Queue("Cellnet UK", "next");
        engine->StartSendTimer();
        for (const bool silent : c.silent) {
            scheduler.advance(4000);
            engine->OnCallStateChange(
                CallState::Disconnected,
                silent ? std::optional(LineFault{LineFault::Kind::Silence, silence}) : std::nullopt);
            engine->OnCallStateChange(CallState::Idle);
        }
        scheduler.advance(4000);
        EXPECT_EQ(line.count("MakeCall"), 3);
        EXPECT_EQ(Outcomes(), std::vector<std::string>{std::string(c.outcome) + ":hello"});
        EXPECT_TRUE(SawStatus("Message #1 " + std::string(c.outcome) + "  "));
        EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{2});
        EXPECT_NE(line.log.find("Modem Not Responding - " + silence + "\n"), std::string::npos) << line.log;
        // The next message starts afresh: its attempts end as failed calls.
        for (int attempt = 0; attempt < 3; ++attempt) {
            scheduler.advance(4000);
            engine->OnCallStateChange(CallState::Disconnected);
            engine->OnCallStateChange(CallState::Idle);
        }
        scheduler.advance(4000);
        EXPECT_EQ(Outcomes().back(), "Aborted - Maximum Dial Attempts Exceeded:next");
    }

    // Stop after a silent attempt still reads as Stop.
    TearDownEngine();
    Queue("Cellnet UK");
    Send();
    engine->OnCallStateChange(CallState::Disconnected, LineFault{LineFault::Kind::Silence, silence});
    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);
    engine->Stop();
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - User Pressed Stop:hello"});
}

// The same over the real line layer on the virtual clock: a modem device
// that takes the initialisation and never answers (a serial port with
// nothing attached) ends the message at the same time as before, 31 seconds
// after Send with three attempts, and the outcome says why.
TEST_F(CallEngineTest, PortWithNothingAttachedEndsSayingTheModemDidNotRespond) {
    namespace sp = sendora::platform;
    engine.reset();
    sp::InMemoryLineSettings lineSettings({{"Test Modem", "/dev/fake0", "ATE0V1", {}}}, {});
    sp::test::FakeSerialFactory devices(scheduler);
    sp::LineService service(lineSettings, devices, scheduler);
    sp::TelephonyLog log;
    sp::StringLogTextBox box;
    sp::TelephonyLine tel(service, log, box);
    sp::CommPortLibrary port(service, scheduler);
    sendora::sending::PlatformCallLine realLine(tel, port);
    engine =
        std::make_unique<sendora::sending::CallEngine>(scheduler, realLine, view, dialog, *queue, providers, *outbox);
    tel.onCallStateChange = [this](CallState state, const std::optional<LineFault>& fault) {
        engine->OnCallStateChange(state, fault);
    };
    tel.StartTelephony();
    engine->SetMaxDialAttempts(3);
    Queue("Cellnet UK");

    engine->StartSendTimer();
    int64_t waited = 0;
    while (Outcomes().empty() && waited < 120000) {
        scheduler.advance(100);
        waited += 100;
    }
    EXPECT_EQ(waited, 31000);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Modem Not Responding:hello"});
    EXPECT_TRUE(SawStatus("Message #1 Aborted - Modem Not Responding  "));
    EXPECT_EQ(devices.state->written, "ATE0V1\rATE0V1\rATE0V1\r") << "no dial command";
    EXPECT_NE(box.str().find("Modem Not Responding - /dev/fake0: no answer to \"ATE0V1\" within 5 seconds"),
              std::string::npos)
        << box.str();
    scheduler.advance(4000);
    EXPECT_EQ(view.statuses.back(), "1 queued message was not sent - see the Outbox  ");
    EXPECT_FALSE(devices.state->open);
    engine.reset();
}

TEST_F(CallEngineTest, CentreWithoutAModemDialsNoOtherModem) {
    providers[0].lineDevice.clear();  // as after its modem was removed from the list
    Queue("Cellnet UK");
    Queue("Single", "next");
    Send();
    EXPECT_EQ(Outcomes(),
              std::vector<std::string>{"Aborted - Modem Not Available - Cellnet UK has no modem selected:hello"});
    EXPECT_TRUE(SawStatus("Modem Not Available - Cellnet UK has no modem selected  "));
    EXPECT_EQ(line.count("OpenLine"), 0);
    EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{2});
}

TEST_F(CallEngineTest, NoDeviceWithoutADescriptionNamesTheLineError) {
    line.makeResults = {DialResult::NoDevice};
    Queue("Cellnet UK");
    Send();
    const std::string expected =
        "Aborted - Modem Not Available - ERR" + std::to_string(static_cast<int32_t>(LineError::NoDevice)) + ":hello";
    EXPECT_EQ(Outcomes(), std::vector<std::string>{expected});
}

// The Outbox cannot be written (a full disk): the error stays in view at the
// end of the run, which claims nothing, and the text of each outcome is kept
// in the log.
TEST_F(CallEngineTest, OutcomeThatCannotBeWrittenIsNotLostNorReportedAsSuccess) {
    struct Case {
        const char* name;
        std::string answer;
        const char* status;
    };
    const Case cases[] = {
        {"accepted", "211 Page sent\r\x06\r", "Message Sent Successfully"},
        {"rejected", centre::kRefused, "Message Rejected By SMSC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDownEngine();
        Queue("Cellnet UK", "meet at 3");
        // A file where the folder should be: every write fails as on a full disk.
        std::filesystem::remove_all(paths.Outbox());
        WriteBytes(paths.Outbox(), {});
        Send();
        Connect();
        Receive("ID=");
        Receive(centre::kLogonOk);
        Receive(c.answer);
        scheduler.advance(2000);
        Receive(centre::kBye);
        scheduler.advance(4000);
        const std::string error = std::to_string(ENOTDIR) + " Saving to Outbox " + std::strerror(ENOTDIR);
        EXPECT_TRUE(SawStatus(error));
        EXPECT_EQ(view.statuses.back(), error + " - 1 outcome was not written - see the Telephony Log  ");
        EXPECT_FALSE(SawStatus("All queued messages have been sent  "));
        ASSERT_EQ(view.failures.size(), 1u);
        EXPECT_EQ(view.failures[0], "Message #1 (" + std::string(c.status) + ") could not be written to the Outbox: " +
                                        error + " - To +447700900123 via Cellnet UK SMSC: meet at 3");
        // The next run starts afresh.
        engine->StartSendTimer();
        scheduler.advance(4000);
        EXPECT_EQ(view.statuses.back(), "All queued messages have been sent  ");
    }
}

TEST_F(CallEngineTest, LineThatCannotBeOpenedAbortsTheMessageAndRestartsTelephony) {
    line.openLineOk = false;
    Queue("Cellnet UK");
    Send();
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Unable to Open Line, Re-Starting Tapi:hello"});
    EXPECT_TRUE(SawStatus("Unable to Open Line - Retrying  "));
    EXPECT_EQ(line.count("StopTelephony"), 1);
    EXPECT_EQ(line.count("StartTelephony"), 1);
    EXPECT_TRUE(SendQueueNumbers().empty());
}

TEST_F(CallEngineTest, BusyLineRedialsEveryTenSecondsWithoutCountingAttempts) {
    engine->SetMaxDialAttempts(1);
    line.makeResults = {DialResult::LineBusy, DialResult::LineBusy, DialResult::Placed};
    Queue("Cellnet UK");
    Send();
    EXPECT_TRUE(engine->LineInUse());
    EXPECT_TRUE(SawStatus("Line In Use  "));
    scheduler.advance(9999);
    EXPECT_EQ(line.count("MakeCall"), 1);
    scheduler.advance(1);
    EXPECT_EQ(line.count("MakeCall"), 2);
    scheduler.advance(10000);
    EXPECT_EQ(line.count("MakeCall"), 3);
    EXPECT_FALSE(engine->LineInUse());
    EXPECT_EQ(line.count("OpenLine"), 1);
    EXPECT_FALSE(SawStatus("Failed - Dialling Again  2"));
    Connect();
    EXPECT_EQ(line.count("OpenPort"), 1);
    EXPECT_TRUE(engine->OnLine());
}

TEST_F(CallEngineTest, StopWhileDiallingDropsTheCallAndAbortsItsMessage) {
    Queue("Cellnet UK", "first");
    Queue("Cellnet UK", "second");
    Send();
    engine->Stop();
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - User Pressed Stop:first"});
    EXPECT_TRUE(SawStatus("Message #1 Aborted - User Pressed Stop  "));
    EXPECT_EQ(line.count("DropCall"), 1);
    Connect();  // the modem connected before the drop took effect
    EXPECT_EQ(line.count("OpenPort"), 0);
    EXPECT_FALSE(engine->OnLine());
    engine->OnCallStateChange(CallState::Idle);
    EXPECT_EQ(line.count("CloseLine"), 1);
    scheduler.advance(4000);
    EXPECT_EQ(line.count("MakeCall"), 2);
    EXPECT_EQ(view.shown.back(), 2);
    EXPECT_EQ(view.statuses.back(), "Dialling  ");
}

TEST_F(CallEngineTest, StopWhileConnectedEndsTheCall) {
    Queue("Cellnet UK");
    Send();
    Connect();
    Receive("ID=");
    engine->Stop();
    EXPECT_FALSE(line.portOpen);
    EXPECT_EQ(line.count("DropCall"), 1);
    EXPECT_TRUE(engine->ExpectedPrompt().empty());
    EXPECT_FALSE(view.sendingControls);
    scheduler.advance(2000);  // no prompting CR after the port closed
    EXPECT_EQ(line.sent, "\x1bPG1s3cretPw\r");
    scheduler.advance(2000);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - User Pressed Stop:hello"});
}

TEST_F(CallEngineTest, StopDuringTheBusyWaitEndsTheWait) {
    line.makeResults = {DialResult::LineBusy};
    Queue("Cellnet UK");
    Send();
    ASSERT_TRUE(engine->LineInUse());
    engine->Stop();
    EXPECT_FALSE(engine->LineInUse());
    EXPECT_EQ(line.count("CloseLine"), 1);
    EXPECT_GT(view.cleared, 0);
    scheduler.advance(4000);
    EXPECT_EQ(line.count("MakeCall"), 1);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - User Pressed Stop:hello"});
    scheduler.advance(20000);
    EXPECT_EQ(line.count("MakeCall"), 1);
}

TEST_F(CallEngineTest, StopAbortsTheStoppedMessageWhateverComesFirstNext) {
    Queue("Single", "later");
    Send();
    engine->Stop();
    engine->OnCallStateChange(CallState::Idle);
    Queue("Cellnet UK", "sooner");  // sorts before the stopped message
    scheduler.advance(4000);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - User Pressed Stop:later"});
    EXPECT_EQ(view.shown.back(), 2);
    EXPECT_EQ(line.count("MakeCall"), 2);
}

// Stop in the middle of a call that carries several messages aborts the one
// being sent when it is pressed; those before it keep their outcome and those
// after it go in the next call.
TEST_F(CallEngineTest, StopAbortsTheMessageBeingSentNotTheOneTheCallWasDialledFor) {
    const std::string prompt = "Send a message (s)? ";
    const std::string accepted = "\r\nMessage accepted\r\n" + prompt;
    // Answers the dialogue of one message up to its number.
    const auto upToTheNumber = [&] {
        Receive("s\r\nPager number: ");
        scheduler.advance(2000);  // the number goes out
    };
    Queue("Orange UK", "Mid A");
    Queue("Orange UK", "Mid B");
    Queue("Orange UK", "Mid C");
    Send();
    Connect();
    Receive(prompt);
    scheduler.advance(3000);
    upToTheNumber();
    Receive("\r\nType the message to send: ");
    scheduler.advance(2000);
    Receive(accepted);
    scheduler.advance(3000);
    upToTheNumber();  // B's number has gone out
    engine->Stop();
    EXPECT_FALSE(engine->OnLine());
    EXPECT_EQ(Outcomes(),
              (std::vector<std::string>{"Message Sent Successfully:Mid A", "Aborted - User Pressed Stop:Mid B"}));
    EXPECT_TRUE(SawStatus("Message #2 Aborted - User Pressed Stop  "));
    EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{3});

    // C goes in the next call, as always.
    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);
    Connect();
    Receive(prompt);
    scheduler.advance(3000);
    upToTheNumber();
    Receive("\r\nType the message to send: ");
    scheduler.advance(2000);
    Receive("\r\nMessage accepted\r\n");
    EXPECT_EQ(Outcomes().back(), "Message Sent Successfully:Mid C");
    EXPECT_EQ(line.count("MakeCall"), 2);
    EXPECT_TRUE(SendQueueNumbers().empty());
}

// Stop between two messages of a call (the first accepted, the next not yet
// begun) aborts none: the rest go in the next call. Stop after the whole text
// went leaves the message unconfirmed: it may have been delivered.
TEST_F(CallEngineTest, StopOutsideAMessageAbortsNoneAndAfterItsTextLeavesItUnconfirmed) {
    Queue("Cellnet UK", "one");
    Queue("Cellnet UK", "two");
    Send();
    Connect();
    Receive("ID=");
    Receive(centre::kLogonOk);
    Receive(centre::kAck);  // one delivered; two follows after a pause
    engine->Stop();
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Message Sent Successfully:one"});
    EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{2});

    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);
    Connect();
    Receive("ID=");
    Receive(centre::kLogonOk);  // two's block goes out
    engine->Stop();
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{"Message Sent Successfully:one",
                                                    "Unconfirmed - Message May Have Been Delivered:two"}));
    EXPECT_TRUE(SendQueueNumbers().empty());
}

// Closing the program ends the call without aborting its message: the
// program records what is left itself.
TEST_F(CallEngineTest, EndCallLeavesTheMessageInProgressQueued) {
    Queue("Cellnet UK", "hello");
    Send();
    Connect();
    Receive("ID=");
    engine->EndCall();
    EXPECT_FALSE(engine->OnLine());
    EXPECT_TRUE(Outcomes().empty());
    EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{1});
}

TEST_F(CallEngineTest, DisconnectedStateWithoutAnOpenPortStillDropsTheCall) {
    line.openPortOk = false;
    Queue("Cellnet UK");
    Send();
    Connect();
    EXPECT_FALSE(engine->OnLine());
    EXPECT_NE(line.log.find("Failed to Open Comm Port"), std::string::npos);
    engine->OnCallStateChange(CallState::Disconnected);
    EXPECT_EQ(line.count("DropCall"), 1);
    engine->OnCallStateChange(CallState::Disconnected);  // a repeated state drops nothing more
    EXPECT_EQ(line.count("DropCall"), 1);
}

TEST_F(CallEngineTest, SafetyTimerEndsACallThatHangsAfterThreeMinutes) {
    Queue("Cellnet UK");
    Send();
    Connect();
    scheduler.advance(179999);
    EXPECT_TRUE(engine->OnLine());
    scheduler.advance(1);
    EXPECT_FALSE(engine->OnLine());
    EXPECT_TRUE(SawStatus("Timed Out  "));
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Message Sending Timed Out:hello"});
    EXPECT_EQ(SendQueueNumbers(), std::vector<int32_t>{1});
    EXPECT_EQ(line.count("DropCall"), 1);
}

// A call that hangs after the block went out: the message may have been
// delivered, so it is recorded once as unconfirmed and not dialled again.
TEST_F(CallEngineTest, SafetyTimerAfterTheBlockLeavesTheMessageUnconfirmed) {
    Queue("Cellnet UK");
    Send();
    Connect();
    Receive("ID=");
    Receive(centre::kLogonOk);
    engine->SetResponseTimeout(1000);  // no question before the safety timer
    scheduler.advance(180000);
    EXPECT_FALSE(engine->OnLine());
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Unconfirmed - Message May Have Been Delivered:hello"});
    EXPECT_TRUE(SendQueueNumbers().empty());
    scheduler.advance(10000);
    EXPECT_EQ(line.count("MakeCall"), 1);
}

TEST_F(CallEngineTest, SafetyTimerCountsEachCallFromItsStart) {
    Queue("Cellnet UK");
    Send();
    Connect();
    scheduler.advance(150000);  // two minutes counted in this call
    engine->OnCallStateChange(CallState::Disconnected);
    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);
    Connect();
    scheduler.advance(179999);
    EXPECT_FALSE(SawStatus("Timed Out  "));
    scheduler.advance(1);
    EXPECT_TRUE(SawStatus("Timed Out  "));
}

// The status at the end of a run says "all sent" only when every message
// went; otherwise how many did not. Each run counts afresh.
TEST_F(CallEngineTest, TheEndOfARunSaysHowManyMessagesWereNotSent) {
    // One call to the one-message centre, answered with ack or a refusal.
    const auto call = [this](const std::string& answer) {
        Connect();
        Receive("ID=");
        Receive(centre::kLogonOk);
        Receive(answer);
        scheduler.advance(2000);
        if (engine->OnLine()) Receive(centre::kBye);  // a refusal ended the call already
        scheduler.advance(4000);
    };
    const struct {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> ends;  // the end-of-run statuses, in order
    } cases[] = {
        {"every message sent",
         [&] {
             Queue("Single", "a");
             Send();
             call(centre::kAck);
             scheduler.advance(4000);
         },
         {"All queued messages have been sent  "}},
        {"two of three rejected",
         [&] {
             Queue("Single", "a");
             Queue("Single", "b");
             Queue("Single", "c");
             Send();
             call(centre::kAck);
             call(centre::kRefused);
             call(centre::kRefused);
             scheduler.advance(4000);
         },
         {"2 queued messages were not sent - see the Outbox  "}},
        {"one refused, two unconfirmed",
         [&] {
             Queue("Single", "a");
             Queue("Single", "b");
             Queue("Single", "c");
             Send();
             call(centre::kRefused);
             for (int i = 0; i < 2; ++i) {
                 // The line drops before the centre answers the block.
                 Connect();
                 Receive("ID=");
                 Receive(centre::kLogonOk);
                 engine->OnCallStateChange(CallState::Disconnected);
                 engine->OnCallStateChange(CallState::Idle);
                 scheduler.advance(4000);
             }
             scheduler.advance(4000);
         },
         {"1 queued message was not sent and 2 may have been delivered: the SMSC did not confirm them - see the "
          "Outbox  "}},
        {"dial attempts used up, then a run where all went",
         [&] {
             engine->SetMaxDialAttempts(2);
             line.makeResults = {DialResult::Failed, DialResult::Failed, DialResult::Placed};
             Queue("Single", "a");
             Send();
             for (int i = 0; i < 3; ++i) scheduler.advance(4000);
             Queue("Single", "b");
             Send();
             call(centre::kAck);
             scheduler.advance(4000);
         },
         {"1 queued message was not sent - see the Outbox  ", "All queued messages have been sent  "}},
        {"the message's centre deleted before Send",
         [&] {
             Queue("Single", "a");
             providers.pop_back();
             Send();
             scheduler.advance(4000);
         },
         {"1 queued message was not sent - see the Outbox  "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDownEngine();
        c.run();
        std::vector<std::string> ends;
        for (const std::string& status : view.statuses) {
            if (status.starts_with("All queued") || status.find("not sent") != std::string::npos ||
                status.find("may have been delivered") != std::string::npos)
                ends.push_back(status);
        }
        EXPECT_EQ(ends, c.ends);
        EXPECT_TRUE(SendQueueNumbers().empty());
    }
}

TEST_F(CallEngineTest, UnknownCentreAtDialTimeIsRecordedAndTheCycleGoesOn) {
    Queue("Single", "orphan");
    Queue("Cellnet UK", "fine");
    Send();  // Cellnet first
    engine->OnCallStateChange(CallState::Disconnected);
    engine->OnCallStateChange(CallState::Idle);
    providers[3].name = "Renamed";
    scheduler.advance(4000);  // Cellnet again (no answer counted), stop it
    engine->Stop();
    engine->OnCallStateChange(CallState::Idle);
    scheduler.advance(4000);  // "fine" aborted as stopped
    scheduler.advance(4000);  // the orphan's centre is gone
    EXPECT_EQ(Outcomes(),
              (std::vector<std::string>{"Aborted - User Pressed Stop:fine", "SMSC Details not Found:orphan"}));
    EXPECT_TRUE(SawStatus("Unknown SMSC  "));
    EXPECT_TRUE(SendQueueNumbers().empty());
}

}  // namespace
