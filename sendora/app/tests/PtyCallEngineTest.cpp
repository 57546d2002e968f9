// The call engine with the real line layer and serial port against
// centre-sim on a pseudo-terminal, in real time. The engine's pauses are
// shortened; every wait is bounded by a few seconds.
#include "QtTestApp.h"
#include "sendora/platform/CommPort.h"
#include "sendora/sending/CallEngine.h"
#include "sendora/sending/MessageQueue.h"
#include "sendora/sending/Outbox.h"
#include "sendora/sending/PlatformCallLine.h"
#include "sendora/sending/Settings.h"
#include "sendora/testsupport/EngineStandIns.h"
#include "sendora/testsupport/EventLoopWait.h"
#include "sendora/testsupport/MemorySettingsStore.h"
#include "sendora/testsupport/SimulatedModemLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace sendora::sending;

using namespace sendora::platform;

namespace {

// Runs the sending call engine end to end against the centre simulator on a pseudo-terminal,
// through the real line layer, serial port, queue and outbox. Start launches the simulated modem
// line with a transcript, then StartEngine builds the port, call line, outbox, queue and engine
// over it and routes telephony call-state changes into the engine. Each test queues messages and
// calls SendAll, which starts the send timer and waits until the cycle is idle. It then checks the
// Status line of each outbox file, the simulator's events and the bytes the program wrote after
// each dial. TearDown destroys the engine first and stops the simulator last.
bool RunUntil(const std::function<bool()>& done, int ms = 8000) { return RunEventsUntil(done, ms); }

// Records every status, every outcome failure and the latest monitor texts so that tests can
// search them afterwards; the other view calls do nothing.
class QuietView : public CallEngineView {
public:
    void ShowStatus(const std::string& t) override { statuses.push_back(t); }
    // Only the latest pair is kept, so NoPasswordAnywhere checks just the last sent monitor text.
    void ShowMonitors(const std::string& r, const std::string& s) override {
        received = r;
        sent = s;
    }
    void ShowMessage(const QueuedMessage&) override {}
    void ClearMessageFields() override {}
    void SetSendingControls(bool) override {}
    void QueueChanged() override {}
    void ReportOutcomeFailure(const std::string& t) override { failures.push_back(t); }
    std::vector<std::string> statuses, failures;
    std::string received, sent;
};

// Hex transcript of centre-sim: the bytes of one direction, in order.
std::string TranscriptBytes(const QString& path, char direction) {
    QFile f(path);
    // A transcript that cannot be opened yields no bytes, so CallerData then returns an empty
    // string.
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::string out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Each transcript line starts with a direction character and a separator; lines for the
        // other direction, and lines too short to carry one, are skipped.
        if (line.size() < 2 || line[0] != direction) continue;
        const QByteArray hex = line.mid(2, line.indexOf('|') - 2);
        for (const QByteArray& b : hex.split(' ')) {
            // Pieces are parsed as base-16 byte values; empty pieces left by repeated spaces are
            // dropped.
            if (!b.isEmpty()) out += static_cast<char>(b.toInt(nullptr, 16));
        }
    }
    return out;
}

// Inherits the simulated line's members (service, tel, sim, box, scheduler and the others used
// below but not declared here).
class PtyCallEngineTest : public ::testing::Test, protected SimulatedModemLine {
protected:
    static void SetUpTestSuite() { EnsureQtApp(); }

    // The engine is reset before the port and telephony it works through, and the simulator is
    // stopped only after everything that talks to it is gone.
    void TearDown() override {
        engine.reset();
        port.reset();
        tel.reset();
        service.reset();
        sim.Stop();
    }

    // The 100 prompt delay and the transcript path are passed ahead of the test's own simulator
    // arguments.
    void Start(const QStringList& args, ProviderRecord centre) {
        ASSERT_TRUE(dir.isValid());
        transcript = dir.filePath("transcript.txt");
        ASSERT_TRUE(
            StartLine(dir.filePath("modem"), QStringList{"--prompt-delay", "100", "--transcript", transcript} + args));
        StartEngine(std::move(centre));
    }

    // The port, the queue and the engine over the line built already.
    void StartEngine(ProviderRecord centre) {
        // Built over whatever service the test set up, either by StartLine or directly, as the
        // silent-port test does.
        port = std::make_unique<CommPortLibrary>(*service, scheduler);
        callLine = std::make_unique<PlatformCallLine>(*tel, *port);

        providers = {std::move(centre)};
        // The outbox directory must exist before the Outbox is constructed over these paths.
        paths.root = std::filesystem::path(dir.path().toStdString()) / "data";
        std::filesystem::create_directories(paths.Outbox());
        outbox = std::make_unique<Outbox>(paths, clock, format);
        queue = std::make_unique<MessageQueueModel>(providers, directory, store, *outbox);
        // Shortened pauses keep a busy retry or a prompt wait well inside the 8000 bound that
        // RunUntil uses by default.
        CallTimings timings;
        timings.sendTimer = 200;
        timings.busyWait = 800;
        timings.crPrompt = 300;
        timings.second = 100;
        engine = std::make_unique<CallEngine>(scheduler, *callLine, view, dialog, *queue, providers, *outbox, timings);
        // The handler is set before StartTelephony, so no state change from the line can arrive
        // before the engine is listening.
        tel->onCallStateChange = [this](sendora::platform::CallState state,
                                        const std::optional<sendora::platform::LineFault>& fault) {
            engine->OnCallStateChange(state, fault);
        };
        tel->StartTelephony();
    }

    // Every centre uses line device "0" and the same number; only the name, password,
    // multi-message flag and per-call maximum differ between tests.
    static ProviderRecord Centre(const char* name, const char* password, int multi, const char* maxMessages) {
        ProviderRecord p;
        p.name = name;
        p.password = password;
        p.lineDevice = "0";
        p.number = "0800555";
        p.multiMessage = multi;
        p.maxMessages = maxMessages;
        return p;
    }

    // Country 44, area 07700 and number 900123 reach the line as kPagerId, 447700900123, without
    // the area code's leading zero; the test stops if queueing is refused.
    void Queue(const std::string& text) {
        MessageFields f;
        f.message = text;
        f.centre = providers[0].name;
        f.countryCode = "44";
        f.areaCode = "07700";
        f.number = "900123";
        ASSERT_EQ(queue->QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued);
    }

    // Sends everything queued and waits until the cycle is idle again, with
    // the status of the end of the run.
    void SendAll(std::size_t outcomes, const std::string& endStatus = "All queued messages have been sent  ") {
        engine->StartSendTimer();
        // Idle means all expected outcome files are written, the queue is empty, the engine is not
        // sending and the line handle is back to 0.
        ASSERT_TRUE(RunUntil([&] {
            return Outcomes().size() >= outcomes && queue->SendQueue().empty() && !engine->Sending() &&
                   tel->LineHandle() == 0;
        })) << box.str();
        // The final status is awaited separately, since it can still change after the line has
        // closed.
        ASSERT_TRUE(RunUntil([&] { return engine->Status() == endStatus; })) << engine->Status();
        // Pulls the simulator's pending events so that the sim.events checks that follow see the
        // whole run.
        sim.ReadEvents();
    }

    // Collects the value after "Status: \t" (9 characters) up to the CRLF in each .msg file;
    // directory order is not fixed, so tests compare only vectors whose entries are all equal.
    std::vector<std::string> Outcomes() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(paths.Outbox())) {
            if (e.path().extension() != ".msg") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const size_t s = body.find("Status: \t");
            out.push_back(body.substr(s + 9, body.find("\r\n", s) - s - 9));
        }
        return out;
    }

    // What the program sent after the modem connected (dial commands cut off).
    std::string CallerData() const {
        // With a transcript "ATE0V1\rATDx\rA" + "ATE0V1\rATDy\rB", the first pass only skips past
        // the first dial's CR. The second pass appends "A", cut at the next ATE0V1. The last pass
        // finds no further ATD and appends "B" up to the end. With no ATD at all the result is
        // empty.
        const std::string all = TranscriptBytes(transcript, '>');
        std::string data;
        size_t at = 0;
        for (;;) {
            const size_t dial = all.find("ATD", at);
            // Each call's data runs from after its dial command to the next call's commands.
            const size_t end = std::min(dial, all.find("ATE0V1\r", at));
            if (at > 0) data += all.substr(at, std::min(end, all.size()) - at);
            if (dial == std::string::npos) break;
            // at becomes the byte after the dial command's CR, which is where that call's data
            // starts.
            at = all.find('\r', dial) + 1;
        }
        return data;
    }

    // Searches the log box, the last sent monitor, every status shown and every file under the
    // data root, including the outbox files.
    bool NoPasswordAnywhere(const std::string& password) const {
        if (box.str().find(password) != std::string::npos) return false;
        if (view.sent.find(password) != std::string::npos) return false;
        for (const auto& s : view.statuses) {
            if (s.find(password) != std::string::npos) return false;
        }
        for (const auto& e : std::filesystem::recursive_directory_iterator(paths.root)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (body.find(password) != std::string::npos) return false;
        }
        return true;
    }

    // Holds the modem link, the transcript and the data root; all of them go away with the
    // fixture.
    QTemporaryDir dir;
    QString transcript;
    std::unique_ptr<CommPortLibrary> port;
    std::unique_ptr<PlatformCallLine> callLine;

    std::vector<ProviderRecord> providers;
    std::vector<DirectoryEntry> directory;
    MemorySettingsStore store;
    DataPaths paths;
    SystemClock clock;
    StrftimeDateTimeFormat format;
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<MessageQueueModel> queue;
    QuietView view;
    FakeDialog dialog;
    std::unique_ptr<CallEngine> engine;
};

const std::string kPagerId = "447700900123";

// ESC, "PG1", the password and a CR; the password may be empty, as most centres here have none.
std::string Logon(const std::string& password) { return "\x1bPG1" + password + "\r"; }
// STX, pager id, CR, text, CR, ETX, the given checksum, CR. The checksums are
// worked out by hand: STX 2 + pager id 613 + CR 13 + CR 13 + ETX 3 = 644, plus
// the bytes of the text; the low twelve bits as three "0"-based digits.
std::string Block(const std::string& text, const std::string& checksum) {
    return "\x02" + kPagerId + "\r" + text + "\r\x03" + checksum + "\r";
}

// The CRs of the prompting, then exactly the given bytes.
void ExpectPromptsThen(const std::string& data, const std::string& rest) {
    ASSERT_GE(data.size(), rest.size()) << testing::PrintToString(data);
    EXPECT_EQ(data.substr(data.size() - rest.size()), rest) << testing::PrintToString(data);
    EXPECT_EQ(data.substr(0, data.size() - rest.size()).find_first_not_of('\r'), std::string::npos)
        << testing::PrintToString(data);
}

// Each message outcome must be a success, the simulator must have taken the text for kPagerId, and
// the password must appear only masked, one star per character.
TEST_F(PtyCallEngineTest, OneMessage) {
    Start({"--password", "Pw9x!z"}, Centre("Cellnet UK", "Pw9x!z", 0, "1"));
    Queue("hello there");
    SendAll(1);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Message Sent Successfully"});
    EXPECT_TRUE(sim.events.contains("MESSAGE " + QString::fromStdString(kPagerId) + " hello there"))
        << sim.events.join("/").toStdString();
    // 644 + 1100 = 1744 = 0x6D0.
    ExpectPromptsThen(CallerData(), Logon("Pw9x!z") + Block("hello there", "6=0") + "\x04\r");
    EXPECT_TRUE(NoPasswordAnywhere("Pw9x!z"));
    EXPECT_NE(view.sent.find("\x1bPG1******\r"), std::string::npos);
}

// The centre compares the password with the bytes on the line, in
// Windows-1252 as the texts are.
TEST_F(PtyCallEngineTest, AccentedPasswordLogsOn) {
    // The password is given as UTF-8 both to the simulator and to the centre record, while the
    // logon on the line must carry its single-byte form.
    Start({"--password",
           "Cl\xC3\xA9"
           "1"},
          Centre("Cellnet UK",
                 "Cl\xC3\xA9"
                 "1",
                 0, "1"));
    Queue("hello there");
    SendAll(1);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Message Sent Successfully"});
    EXPECT_EQ(sim.events.filter("DIAL ").size(), 1) << sim.events.join("/").toStdString();
    ExpectPromptsThen(CallerData(), Logon("Cl\xE9"
                                          "1") +
                                        Block("hello there", "6=0") + "\x04\r");
    // Four stars for a password of four characters, although the configured string is five bytes
    // long.
    EXPECT_NE(view.sent.find("\x1bPG1****\r"), std::string::npos);
}

// A centre that refuses the password by name is called once, however many
// dial attempts are left, and the outcome names the refusal.
TEST_F(PtyCallEngineTest, RefusedPasswordIsOneCallAndItsOutcomeSaysSo) {
    // The simulator expects a different password from the one the centre record holds, so it
    // refuses the logon with the given text.
    Start({"--password", "right", "--refuse-logon", "BAD PASSWORD"}, Centre("Cellnet UK", "wrong", 0, "1"));
    // Three attempts are allowed, yet only one DIAL may appear, because a refusal ends the message
    // without redialling.
    engine->SetMaxDialAttempts(3);
    Queue("hello there");
    SendAll(1, "1 queued message was not sent - see the Outbox  ");
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Password Refused By SMSC"});
    EXPECT_EQ(sim.events.filter("DIAL ").size(), 1) << sim.events.join("/").toStdString();
    ExpectPromptsThen(CallerData(), Logon("wrong"));
    // The refusal is also shown as a status, not only written as the outcome.
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Unrecognised Password  "), view.statuses.end());
}

TEST_F(PtyCallEngineTest, BusyCentreWithTwoDialAttemptsEndsSayingOneMessageWasNotSent) {
    // Every dial is answered BUSY, so both allowed attempts are used: two DIAL events and no
    // logon.
    Start({"--dial", "BUSY"}, Centre("Cellnet UK", "", 0, "1"));
    engine->SetMaxDialAttempts(2);
    Queue("hello there");
    SendAll(1, "1 queued message was not sent - see the Outbox  ");
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Maximum Dial Attempts Exceeded"});
    EXPECT_EQ(sim.events.filter("DIAL ").size(), 2) << sim.events.join("/").toStdString();
    // The all-sent status must never have been shown at any point during the run.
    EXPECT_EQ(std::find(view.statuses.begin(), view.statuses.end(), "All queued messages have been sent  "),
              view.statuses.end());
}

// A serial port with nothing attached takes what is written and never
// answers: every attempt ends at the initialisation's time-out, and the
// outcome says that the modem did not respond.
TEST_F(PtyCallEngineTest, PortThatNeverAnswersEndsSayingTheModemDidNotRespond) {
    ASSERT_TRUE(dir.isValid());
    // Opens the master side of a pseudo-terminal; the slave is reached through a symlink in the
    // temp directory and is given to the line service as the modem's port.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string link = dir.filePath("silent").toStdString();
    ASSERT_EQ(::symlink(::ptsname(master), link.c_str()), 0);
    settings.setModems({{"Silent port", link, "ATE0V1", {}}});
    // The service and telephony are built here instead of through Start, because no simulator runs
    // for this test.
    service = std::make_unique<LineService>(settings, devices, scheduler, LineTimings{1000, 1500, 200, 100, 10});
    tel = std::make_unique<TelephonyLine>(*service, log, box);
    StartEngine(Centre("Cellnet UK", "", 0, "1"));
    engine->SetMaxDialAttempts(2);
    Queue("hello there");
    SendAll(1, "1 queued message was not sent - see the Outbox  ");
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Aborted - Modem Not Responding"});
    EXPECT_NE(box.str().find("Modem Not Responding - " + link + ": no answer to \"ATE0V1\" within 1 second"),
              std::string::npos)
        << box.str();
    std::string heard;
    char buf[256];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) heard.append(buf, static_cast<size_t>(n));
    // One initialisation command per attempt and nothing after it, because no attempt got far
    // enough to dial.
    EXPECT_EQ(heard, "ATE0V1\rATE0V1\r") << "two attempts, no dial command";
    ::close(master);
}

// Several messages over several calls: each call's data, after the CRs of its
// prompting, in call order. When the centre's ACK and the modem's NO CARRIER
// arrive in one write, the ACK still counts, so nothing is sent twice.
struct CallsCase {
    const char* name;
    QStringList simArgs;
    int multiMessage;
    const char* maxMessages;
    std::vector<std::string> texts;
    std::vector<std::string> calls;  // what the program sent in each call
};

// 644 + 322 = 966 = 0x3C6; 644 + 346 = 990 = 0x3DE; 644 + 536 = 1180 = 0x49C.
const CallsCase kCallsCases[] = {
    {"ThreeMessagesToACentreThatTakesTwoPerCall",
     {"--max-per-call", "2"},
     1,
     "2",
     {"one", "two", "three"},
     {Logon("") + Block("one", "3<6") + Block("two", "3=>") + "\x04\r", Logon("") + Block("three", "49<") + "\x04\r"}},
    {"AckInTheSameWriteAsNoCarrierCountsOnMultiMessageCalls",
     {"--drop-with-ack", "2"},
     1,
     "5",
     {"one", "two", "three"},
     {Logon("") + Block("one", "3<6") + Block("two", "3=>"), Logon("") + Block("three", "49<") + "\x04\r"}},
    {"AckInTheSameWriteAsNoCarrierCountsWithOnePagePerCall",
     {"--drop-with-ack", "1"},
     0,
     "1",
     {"one", "two"},
     {Logon("") + Block("one", "3<6"), Logon("") + Block("two", "3=>")}},
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const CallsCase& c, std::ostream* os) { *os << c.name; }

class PtyCallEngineCalls : public PtyCallEngineTest, public ::testing::WithParamInterface<CallsCase> {};

// Walks the caller data call by call: skips a run of CRs, requires the next call's bytes exactly,
// and finally requires that nothing is left over.
TEST_P(PtyCallEngineCalls, EachCallSendsItsShareOnce) {
    const CallsCase& c = GetParam();
    Start(c.simArgs, Centre("Cellnet UK", "", c.multiMessage, c.maxMessages));
    for (const auto& text : c.texts) Queue(text);
    SendAll(c.texts.size());
    EXPECT_EQ(Outcomes(), std::vector<std::string>(c.texts.size(), "Message Sent Successfully"));
    EXPECT_EQ(sim.events.filter("DIAL ").size(), static_cast<qsizetype>(c.calls.size()))
        << sim.events.join("/").toStdString();
    EXPECT_EQ(sim.events.filter("MESSAGE ").size(), static_cast<qsizetype>(c.texts.size()))
        << sim.events.join("/").toStdString();
    const std::string data = CallerData();
    std::size_t at = 0;
    for (const auto& call : c.calls) {
        // find_first_not_of returns npos when only CRs remain; the min keeps at within the data.
        at = std::min(data.find_first_not_of('\r', at), data.size());
        ASSERT_EQ(data.compare(at, call.size(), call), 0) << testing::PrintToString(data);
        at += call.size();
    }
    EXPECT_EQ(at, data.size()) << testing::PrintToString(data);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Runs, PtyCallEngineCalls, ::testing::ValuesIn(kCallsCases),
                         [](const ::testing::TestParamInfo<CallsCase>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

// The first dial is held for 600 and the second connects; the message is queued only after the
// simulator reports HELD.
TEST_F(PtyCallEngineTest, BusyThenConnect) {
    Start({"--dial", "HELD,CONNECT", "--hold-ms", "600"}, Centre("Cellnet UK", "", 0, "1"));
    ASSERT_TRUE(sim.WaitEvent("HELD"));
    Queue("after the wait");
    SendAll(1);
    // The held line is reported as in use and not as a failed dial, and the single message still
    // goes through.
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Line In Use  "), view.statuses.end());
    EXPECT_EQ(std::find(view.statuses.begin(), view.statuses.end(), "Failed - Dialling Again  2"), view.statuses.end());
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"Message Sent Successfully"});
    // 644 + 1352 = 1996 = 0x7CC.
    ExpectPromptsThen(CallerData(), Logon("") + Block("after the wait", "7<<") + "\x04\r");
}

// The other centres' dialogues: after the modem connects, exactly these
// bytes, and the centre takes each text as it went on the line (in
// Windows-1252).
struct DialogueCase {
    // callerData must match the caller's bytes exactly, so these dialogues allow no prompting CRs
    // before the data.
    const char* name;
    QStringList simArgs;
    const char* centre;
    int multiMessage;
    const char* maxMessages;
    std::vector<std::string> texts;
    std::string callerData;
    std::vector<std::string> textsOnTheLine;
};

// The second case's text is UTF-8 and must reach the line as single bytes; the third has the
// simulator split its writes into pieces of 5 with gaps of 20, and sends two messages in one call,
// each led by kPagerId.
const DialogueCase kDialogueCases[] = {
    {"Orange",
     {"--centre", "orange"},
     "Orange UK",
     0,
     "1",
     {"hi from the test"},
     "s" + kPagerId + "\r" + "hi from the test\r" + "\r",
     {"hi from the test"}},
    {"OrangeCarriesWindows1252BytesThroughThePort",
     {"--centre", "orange"},
     "Orange UK",
     0,
     "1",
     {"\xC2\xA3"
      "5 caf\xC3\xA9 \xC3\xBF\xE2\x82\xAC"},
     "s" + kPagerId + "\r" +
         "\xA3"
         "5 caf\xE9 \xFF\x80\r" +
         "\r",
     {"\xA3"
      "5 caf\xE9 \xFF\x80"}},
    {"VodafoneSplitIntoSmallWrites",
     {"--centre", "vodafone", "--split", "5", "--split-gap", "20"},
     "Vodafone UK",
     1,
     "2",
     {"first", "second"},
     kPagerId + "\r" + "first\r" + kPagerId + "\r" + "second\r" + "\r",
     {"first", "second"}},
};

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

class PtyCallEngineDialogues : public PtyCallEngineTest, public ::testing::WithParamInterface<DialogueCase> {};

// Checks outcomes and exact caller bytes, then looks for each text among the simulator's MESSAGE
// events.
TEST_P(PtyCallEngineDialogues, SendsTheCentresBytes) {
    const DialogueCase& c = GetParam();
    Start(c.simArgs, Centre(c.centre, "", c.multiMessage, c.maxMessages));
    for (const auto& text : c.texts) Queue(text);
    SendAll(c.texts.size());
    EXPECT_EQ(Outcomes(), std::vector<std::string>(c.texts.size(), "Message Sent Successfully"));
    EXPECT_EQ(CallerData(), c.callerData);
    // centre-sim reports the bytes it took as if they were UTF-8.
    for (const auto& text : c.textsOnTheLine)
        EXPECT_TRUE(sim.events.contains(QString::fromUtf8("MESSAGE " + kPagerId + " " + text)))
            << sim.events.join("/").toStdString();
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Runs, PtyCallEngineDialogues, ::testing::ValuesIn(kDialogueCases),
                         [](const ::testing::TestParamInfo<DialogueCase>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

}  // namespace
