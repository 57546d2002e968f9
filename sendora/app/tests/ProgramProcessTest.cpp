// The real program in its own processes: the single-copy rule, and command-
// line sending against the simulated modem and message centre.
// Real time: each case waits for the program's own timers (a few seconds).
#include "common/tests/OtherUser.h"
#include "sendora/sending/PasswordProtector.h"
#include "sendora/sending/RecordFiles.h"
#include "sendora/testsupport/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

const QString kBin = QStringLiteral(PROJECT_BINARY_DIR "/bin/");

// True when a copy listens on the socket (a file left by a dead copy refuses).
bool Accepts(const QString& socket) {
    QLocalSocket probe;
    probe.connectToServer(socket);
    return probe.waitForConnected(100);
}

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "sendora-program-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString p = dir.filePath(v);
            QDir().mkpath(p);
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(v, p);
        }
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The program's own leak report is not what these cases judge.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    }

    void TearDown() override {
        for (QProcess* p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
            delete p;
        }
    }

    QProcess* Start(const QString& program, const QStringList& args) {
        auto* p = new QProcess;
        processes.push_back(p);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(kBin + program, args);
        EXPECT_TRUE(p->waitForStarted(5000)) << program.toStdString();
        return p;
    }

    QString DataRoot() const {
        if (env.contains("XDG_DATA_HOME")) return env.value("XDG_DATA_HOME") + "/Sendora";
        return env.value("HOME") + "/.local/share/Sendora";
    }

    QStringList Outbox() const {
        QStringList out;
        QDir d(DataRoot() + "/SMS/Outbox");
        for (const QString& f : d.entryList({"*.msg"}, QDir::Files, QDir::Name)) {
            QFile file(d.filePath(f));
            if (file.open(QIODevice::ReadOnly)) out << QString::fromLatin1(file.readAll());
        }
        return out;
    }

    // Starts centre-sim on a pseudo-terminal and writes the demo data for it.
    // seedArgs go to sendora-demo-data (e.g. --entry NAME).
    void StartCentre(const QStringList& simArgs, const QStringList& seedArgs = {}) {
        sim = Start("centre-sim", QStringList{"--link", dir.filePath("modem"), "--dial-delay", "50", "--password",
                                              "s3cret-pw", "--transcript", dir.filePath("transcript.txt")} +
                                      simArgs);
        ASSERT_TRUE(RunEventsUntil([&] { return QFile::exists(dir.filePath("modem")); }, 5000));
        SeedData(dir.filePath("modem"), seedArgs);
    }

    // The demo modem, centre and directory entry ("Demo" unless seedArgs
    // name another), the modem at device.
    void SeedData(const QString& device, const QStringList& seedArgs = {}) {
        QProcess* seed = Start("sendora-demo-data", QStringList{device, "--password", "s3cret-pw"} + seedArgs);
        ASSERT_TRUE(seed->waitForFinished(10000));
        ASSERT_EQ(seed->exitCode(), 0) << seed->readAll().toStdString();
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    std::vector<QProcess*> processes;
    QProcess* sim = nullptr;
};

// The bytes the program sent, from centre-sim's transcript ("> hex |text|").
QByteArray SentBytes(const QString& transcript) {
    QFile f(transcript);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith("> ")) continue;
        const int bar = line.indexOf('|');
        out += QByteArray::fromHex(line.mid(2, bar - 2).replace(' ', ""));
    }
    return out;
}

// Every TAP block in the bytes: STX ... ETX and three checksum characters, CR.
std::vector<QByteArray> Blocks(const QByteArray& sent) {
    std::vector<QByteArray> blocks;
    for (qsizetype at = sent.indexOf('\x02'); at >= 0; at = sent.indexOf('\x02', at + 1)) {
        const qsizetype etx = sent.indexOf('\x03', at);
        if (etx < 0 || etx + 4 >= sent.size()) break;
        blocks.push_back(sent.mid(at, etx - at + 5));
    }
    return blocks;
}

bool ChecksumValid(const QByteArray& block) {
    unsigned sum = 0;
    const qsizetype etx = block.indexOf('\x03');
    for (qsizetype i = 0; i <= etx; ++i) sum += static_cast<unsigned char>(block[i]);
    sum &= 0xFFF;
    const char expected[] = {static_cast<char>(0x30 + ((sum >> 8) & 0xF)), static_cast<char>(0x30 + ((sum >> 4) & 0xF)),
                             static_cast<char>(0x30 + (sum & 0xF)), '\r'};
    return block.mid(etx + 1, 4) == QByteArray(expected, 4);
}

void ExpectNoPasswordInFiles(const QString& root, const QByteArray& password) {
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password)) << f.fileName().toStdString();
    }
}

TEST_F(ProgramTest, SecondStartHandsOverToTheFirstAndEnds) {
    QProcess* first = Start("sendora", {});
    const QString socket = dir.filePath("XDG_RUNTIME_DIR/sendora.sock");
    ASSERT_TRUE(RunEventsUntil([&] { return Accepts(socket); }, 15000)) << first->readAll().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the socket is the user's alone";

    QProcess* plain = Start("sendora", {});
    ASSERT_TRUE(plain->waitForFinished(10000));
    EXPECT_EQ(plain->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // Words given to a later start reach the running copy, which queues them
    // or, as here, records why it could not and tells the later start.
    QProcess* words = Start("sendora", {"Nobody", "hello"});
    ASSERT_TRUE(words->waitForFinished(10000));
    EXPECT_EQ(words->exitCode(), 1);
    EXPECT_TRUE(words->readAll().contains(
        "the running copy could not queue the message: Aborted - Nobody is Not in Telephone Directory"));
    ASSERT_TRUE(RunEventsUntil([&] { return !Outbox().isEmpty(); }, 10000));
    EXPECT_TRUE(Outbox()[0].contains("Aborted - Nobody is Not in Telephone Directory")) << Outbox()[0].toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);

    // A copy that ended without closing its socket does not stop the next
    // one: that one takes the socket over and is the copy later starts hand to.
    first->kill();
    first->waitForFinished(5000);
    ASSERT_FALSE(Accepts(socket));
    QProcess* next = Start("sendora", {});
    ASSERT_TRUE(RunEventsUntil([&] { return Accepts(socket); }, 15000)) << next->readAll().toStdString();
    QProcess* later = Start("sendora", {});
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
}

struct SendCase {
    const char* name;
    QStringList simArgs;
    QStringList words;
    bool exits;
    const char* status;
    int dials;
};

class CommandLineSendTest : public ProgramTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(CommandLineSendTest, SendsAndEndsWhenItsOutcomeIsWritten) {
    const SendCase& c = GetParam();
    StartCentre(c.simArgs);
    QProcess* app = Start("sendora", c.words);
    if (c.exits) {
        ASSERT_TRUE(app->waitForFinished(60000)) << "the program ends by itself";
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app->exitCode(), 0) << app->readAll().toStdString();
    } else {
        // Once its outcome is written the program stays open: it still takes
        // the hand-over of a later start.
        ASSERT_TRUE(RunEventsUntil([&] { return !Outbox().isEmpty(); }, 60000));
        QProcess* later = Start("sendora", {});
        ASSERT_TRUE(later->waitForFinished(10000));
        EXPECT_EQ(later->exitCode(), 0) << later->readAll().toStdString();
        EXPECT_EQ(app->state(), QProcess::Running);
    }
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains(QString("Status: \t") + c.status)) << files[0].toStdString();

    sim->terminate();
    sim->waitForFinished(3000);
    const QString events = QString::fromUtf8(sim->readAll());
    EXPECT_EQ(events.count("DIAL "), c.dials) << events.toStdString();
    const QByteArray sent = SentBytes(dir.filePath("transcript.txt"));
    if (c.exits) {
        EXPECT_TRUE(sent.contains("\x1bPG1s3cret-pw\r")) << "logon";
        const auto blocks = Blocks(sent);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_TRUE(ChecksumValid(blocks[0])) << blocks[0].toHex(' ').toStdString();
        EXPECT_TRUE(blocks[0].contains("447700900123\r" + c.words.mid(1).join(' ').toLatin1() + "\r"));
        EXPECT_TRUE(sent.endsWith("\x04\r")) << "logoff";
    }
    ExpectNoPasswordInFiles(DataRoot(), "s3cret-pw");
    ExpectNoPasswordInFiles(dir.filePath("XDG_CONFIG_HOME"), "s3cret-pw");
}

// Without a runtime folder the socket lives in the temporary folder, where
// another local user may have made the program's folder first and listen
// in it. The start then hands nothing over there: it runs as a copy of its
// own, says why, and keeps its words.
TEST_F(ProgramTest, AFolderAnotherUserMadeFirstGetsNoWords) {
    if (!CanActAsOtherUser()) GTEST_SKIP() << "only root can make a folder as another user; not run as root";
    // The user's own runtime folder comes before the temporary folder.
    if (QFileInfo(QStringLiteral("/run/user/%1").arg(::geteuid())).isDir())
        GTEST_SKIP() << "this user has a runtime folder: the temporary folder is not used";
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", dir.path());
    const QString folder = dir.filePath(QStringLiteral("sendora-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    QLocalServer other;
    ASSERT_TRUE(other.listen(folder + "/sendora.sock"));
    int connections = 0;
    QObject::connect(&other, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* s = other.nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });

    QProcess* words = Start("sendora", {"Nobody", "hello"});
    ASSERT_TRUE(RunEventsUntil([&] { return words->state() == QProcess::NotRunning; }, 15000))
        << words->readAll().toStdString();
    ASSERT_FALSE(Outbox().isEmpty());
    EXPECT_TRUE(Outbox()[0].contains("Aborted - Nobody is Not in Telephone Directory")) << Outbox()[0].toStdString();
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(words->exitCode(), 1) << "its own words could not be queued";
    EXPECT_TRUE(words->readAll().contains(
        QStringLiteral("sendora: runs as a copy of its own: no private folder for the hand-over socket: %1 "
                       "belongs to user 65534, not to this user\n")
            .arg(folder)
            .toUtf8()));
}

TEST_F(ProgramTest, CommandLineCopySendsWhatLaterStartsHandOverAndEndsWithoutAsking) {
    // Two messages per call: the three need two calls, with a pause between.
    StartCentre({"--max-per-call", "2"});
    QProcess* first = Start("sendora", {"Demo", "first"});
    const QString socket = dir.filePath("XDG_RUNTIME_DIR/sendora.sock");
    ASSERT_TRUE(RunEventsUntil([&] { return Accepts(socket) || first->state() == QProcess::NotRunning; }, 15000));
    ASSERT_EQ(first->state(), QProcess::Running) << first->readAll().toStdString();
    // Each later start waits for its message's outcome in the first copy.
    std::vector<QProcess*> later;
    for (const char* words : {"second", "third"}) later.push_back(Start("sendora", {"Demo", words}));
    for (QProcess* p : later) {
        ASSERT_TRUE(p->waitForFinished(90000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // A question nobody answers would keep it open past the limit.
    ASSERT_TRUE(first->waitForFinished(90000))
        << "the first copy ends by itself; outbox: " << Outbox().join("\n---\n").toStdString();
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0) << first->readAll().toStdString();

    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 3) << files.join("\n---\n").toStdString();
    for (const QString& f : files) EXPECT_TRUE(f.contains("Status: \tMessage Sent Successfully")) << f.toStdString();
    for (const char* words : {"first", "second", "third"})
        EXPECT_EQ(files.filter(QString("\r\n%1\r\n").arg(words)).size(), 1) << words;

    sim->terminate();
    sim->waitForFinished(3000);
    const QString events = QString::fromUtf8(sim->readAll());
    EXPECT_EQ(events.count("DIAL "), 2) << events.toStdString();
}

// A centre that answers the logon with its forced disconnect (ESC EOT)
// refuses it: one call, and an outcome that says so.
TEST_F(ProgramTest, CommandLineRunRefusedAtLogonCallsOnceAndFails) {
    StartCentre({"--password", "another-pw", "--logon-attempts", "1"});
    QProcess* app = Start("sendora", {"Demo", "refused"});
    ASSERT_TRUE(app->waitForFinished(60000)) << "the program ends by itself";
    const QString output = QString::fromUtf8(app->readAll());
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("sendora: message #1 was not sent: Aborted - Logon Refused By SMSC\n"))
        << output.toStdString();
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains("Status: \tAborted - Logon Refused By SMSC\r\n")) << files[0].toStdString();

    sim->terminate();
    sim->waitForFinished(3000);
    const QString events = QString::fromUtf8(sim->readAll());
    EXPECT_EQ(events.count("DIAL "), 1) << events.toStdString();
    EXPECT_EQ(SentBytes(dir.filePath("transcript.txt")).count("\x1bPG1"), 1) << "one logon";
}

// A modem device that is not there, or is no serial device: the run ends by
// itself, at once, with an outcome naming the device and the reason.
TEST_F(ProgramTest, CommandLineRunWithoutItsModemDeviceEndsAndFails) {
    const QString plainFile = dir.filePath("plain-file");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        QString device;
        QString reason;
    } cases[] = {
        {dir.filePath("no-such-modem"), "No such file or directory"},
        {plainFile, "not a serial device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        QDir(DataRoot()).removeRecursively();
        SeedData(c.device);
        QProcess* app = Start("sendora", {"Demo", "no", "modem"});
        ASSERT_TRUE(app->waitForFinished(30000)) << "the program ends by itself";
        const QString output = QString::fromUtf8(app->readAll());
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app->exitCode(), 1) << output.toStdString();
        const QString outcome = "Aborted - Modem Not Available - " + c.device + ": " + c.reason;
        EXPECT_TRUE(output.contains("sendora: message #1 was not sent: " + outcome + "\n")) << output.toStdString();
        const QStringList files = Outbox();
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].contains("Status: \t" + outcome + "\r\n")) << files[0].toStdString();
    }
}

// Every file the program writes fails as on a full disk: the outcome of the
// sent message cannot be written, so the run fails and the outcome, text and
// all, goes to the error output.
TEST_F(ProgramTest, CommandLineRunThatCannotWriteItsOutcomeFailsAndPrintsIt) {
    StartCentre({});
    auto* app = new QProcess;
    processes.push_back(app);
    app->setProcessEnvironment(env);
    app->setProcessChannelMode(QProcess::MergedChannels);
    app->setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    });
    app->start(kBin + "sendora", {"Demo", "kept", "text"});
    ASSERT_TRUE(app->waitForStarted(5000));
    ASSERT_TRUE(app->waitForFinished(60000)) << "the program ends by itself";
    const QString output = QString::fromUtf8(app->readAll());
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 1) << output.toStdString();
    const QString error =
        QString("%1 Saving to Outbox %2").arg(EFBIG).arg(QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(
        output.contains("sendora: the outcome of message #1 could not be written to the Outbox (" + error + "):\n"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("Status: \tMessage Sent Successfully\nSent To: \t+447700900123\n"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("Message: \n\nkept text\n")) << output.toStdString();
    EXPECT_TRUE(Outbox().isEmpty());
    EXPECT_EQ(Blocks(SentBytes(dir.filePath("transcript.txt"))).size(), 1u) << "the message itself went";
}

// Words whose message cannot be queued: the run writes the outcome, says why
// on its error output and ends with status 1 at once, without a call.
struct RefusedCase {
    const char* name;
    QStringList words;
    // Changes the seeded data: the directory, the centres file.
    std::function<void(const sendora::sending::DataPaths&)> damage;
    const char* reason;
};

class RefusedWordsTest : public ProgramTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWordsTest, EndsAtOnceWithStatus1AndSaysWhy) {
    const RefusedCase& c = GetParam();
    SeedData(dir.filePath("no-modem-needed"));
    if (c.damage) c.damage(sendora::sending::DataPaths{DataRoot().toStdString()});
    QElapsedTimer t;
    t.start();
    QProcess* app = Start("sendora", c.words);
    ASSERT_TRUE(app->waitForFinished(15000)) << "the run ends by itself";
    EXPECT_LT(t.elapsed(), 10000);
    const QString output = QString::fromUtf8(app->readAll());
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QString("sendora: the message could not be queued: ") + c.reason + "\n"))
        << output.toStdString();
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains(QString("Status: \t") + c.reason + "\r\n")) << files[0].toStdString();

    // A later start finds no copy left to hand its words to.
    EXPECT_FALSE(Accepts(dir.filePath("XDG_RUNTIME_DIR/sendora.sock")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWordsTest,
    ::testing::Values(
        RefusedCase{"OverTheCentresLimit",
                    {"Demo", QString(165, 'x')},
                    nullptr,
                    "Aborted - Too many characters for the selected SMSC"},
        RefusedCase{"NoWords", {"Demo"}, nullptr, "Aborted - Please Enter Some Text For Your Message"},
        RefusedCase{"OnlyBlanks", {"Demo", "  ", "\t "}, nullptr, "Aborted - Please Enter Some Text For Your Message"},
        RefusedCase{"UnknownName", {"Nobody", "hello"}, nullptr, "Aborted - Nobody is Not in Telephone Directory"},
        RefusedCase{"BlankInTheNumber",
                    {"Spaced", "hello"},
                    [](const sendora::sending::DataPaths& paths) {
                        ASSERT_TRUE(sendora::sending::SavePhoneDirectory(
                                        paths, {{"Spaced", "44", "07700", "900 123", "Cellnet UK"}})
                                        .ok());
                    },
                    "Aborted - Please Enter A Telephone Number"},
        RefusedCase{
            "EmptyCentresFile",
            {"Demo", "hello"},
            [](const sendora::sending::DataPaths& paths) { std::filesystem::resize_file(paths.Providers(), 0); },
            "Aborted - Please Set Up Your SMSC"},
        RefusedCase{"DamagedCentresFile",
                    {"Demo", "hello"},
                    [](const sendora::sending::DataPaths& paths) {
                        std::ofstream(paths.Providers(), std::ios::binary | std::ios::trunc) << "\xff\xff\x01garbage";
                    },
                    "Aborted - Please Set Up Your SMSC"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A run that hands its words to a running copy ends as a run of its own
// would: here the centre rejects the message, so with status 1 and the
// reason, once the running copy has the outcome.
TEST_F(ProgramTest, HandedOverMessageThatTheCentreRejectsFailsTheLaterStart) {
    StartCentre({"--reject", "447700900123"});
    QProcess* first = Start("sendora", {});
    const QString socket = dir.filePath("XDG_RUNTIME_DIR/sendora.sock");
    ASSERT_TRUE(RunEventsUntil([&] { return Accepts(socket); }, 15000)) << first->readAll().toStdString();
    QProcess* later = Start("sendora", {"Demo", "rejected", "words"});
    ASSERT_TRUE(later->waitForFinished(60000));
    const QString output = QString::fromUtf8(later->readAll());
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 1) << output.toStdString();
    EXPECT_EQ(output, "sendora: message #1 was not sent: Message Rejected By SMSC\n");
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains("Status: \tMessage Rejected By SMSC\r\n")) << files[0].toStdString();
    EXPECT_EQ(first->state(), QProcess::Running) << "the copy the user started stays open";
}

// From cron or over ssh there is no display: a run with words sends all the
// same, and --help prints its text; only a window needs a display.
TEST_F(ProgramTest, WithoutADisplayARunWithWordsSends) {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);

    QProcess* help = Start("sendora", {"--help"});
    ASSERT_TRUE(help->waitForFinished(10000));
    const QString helpText = QString::fromUtf8(help->readAll());
    EXPECT_EQ(help->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help->exitCode(), 0) << helpText.toStdString();
    EXPECT_TRUE(helpText.contains("Usage: sendora [NAME WORDS...]")) << helpText.toStdString();
    EXPECT_TRUE(helpText.contains("Exit status:")) << helpText.toStdString();

    QProcess* window = Start("sendora", {});
    ASSERT_TRUE(window->waitForFinished(10000));
    EXPECT_EQ(window->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window->exitCode(), 2);
    EXPECT_TRUE(window->readAll().contains("sendora: no display to show the window on"));

    StartCentre({});
    QProcess* app = Start("sendora", {"Demo", "from", "cron"});
    ASSERT_TRUE(app->waitForFinished(60000)) << "the program ends by itself";
    const QString output = QString::fromUtf8(app->readAll());
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0) << output.toStdString();
    // What a cron job mails its user is about the message, not the screen.
    EXPECT_FALSE(output.contains("propagateSizeHints")) << output.toStdString();
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains("Status: \tMessage Sent Successfully\r\n")) << files[0].toStdString();
    EXPECT_EQ(Blocks(SentBytes(dir.filePath("transcript.txt"))).size(), 1u);

    // A display that is named but cannot be reached (a closed ssh tunnel) is
    // no display either.
    env.insert("DISPLAY", ":9999");
    QProcess* unreachable = Start("sendora", {});
    ASSERT_TRUE(unreachable->waitForFinished(10000));
    EXPECT_EQ(unreachable->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(unreachable->exitCode(), 2);
    QProcess* refused = Start("sendora", {"Nobody", "from", "cron"});
    ASSERT_TRUE(refused->waitForFinished(10000));
    const QString refusal = QString::fromUtf8(refused->readAll());
    EXPECT_EQ(refused->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(refused->exitCode(), 1) << refusal.toStdString();
    EXPECT_TRUE(
        refusal.contains("sendora: the message could not be queued: Aborted - Nobody is Not in Telephone Directory\n"))
        << refusal.toStdString();
}

// SIGTERM, SIGINT and SIGHUP close the program as closing its window does:
// the queued message gets its outcome, and the run says it was not sent.
TEST_F(ProgramTest, EndSignalsRecordEveryQueuedMessage) {
    const struct {
        int signal;
        bool duringCall;
    } cases[] = {{SIGTERM, true}, {SIGINT, false}, {SIGHUP, false}};
    StartCentre({"--centre", "none"});
    QString events;
    for (const auto& c : cases) {
        SCOPED_TRACE(::strsignal(c.signal));
        QDir(DataRoot() + "/SMS/Outbox").removeRecursively();
        QProcess* app = Start("sendora", {"Demo", "never", "delivered"});
        const QString socket = dir.filePath("XDG_RUNTIME_DIR/sendora.sock");
        if (c.duringCall) {
            ASSERT_TRUE(RunEventsUntil(
                [&] {
                    events += QString::fromUtf8(sim->readAll());
                    return events.contains("CONNECT");
                },
                20000))
                << events.toStdString();
        } else {
            ASSERT_TRUE(RunEventsUntil([&] { return Accepts(socket); }, 15000)) << app->readAll().toStdString();
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(app->processId()), c.signal), 0);
        ASSERT_TRUE(app->waitForFinished(10000));
        const QString output = QString::fromUtf8(app->readAll());
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(app->exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains("sendora: message #1 was not sent: Aborted - Program Closed\n"))
            << output.toStdString();
        const QStringList files = Outbox();
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].contains("Status: \tAborted - Program Closed\r\n")) << files[0].toStdString();
        EXPECT_TRUE(files[0].contains("\r\nnever delivered")) << files[0].toStdString();
    }
}

// As cron and scripts run it: only HOME and PATH (and TMPDIR, so that the
// hand-over folder is the test's own and no other run on this machine is
// found), no display, no session's runtime folder.
class CronRunTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Home()));
        ASSERT_TRUE(QDir().mkpath(Tmp()));
        env = QProcessEnvironment();
        env.insert("HOME", Home());
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("TMPDIR", Tmp());
        // The program's own leak report is not what these cases judge.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    }

    QString Home() const { return dir.filePath("home"); }
    QString Tmp() const { return dir.filePath("tmp"); }
    sendora::sending::DataPaths Paths() const { return {Home().toStdString() + "/.local/share/Sendora"}; }
    QString Outcome() const {
        QDir d(QString::fromStdString(Paths().Outbox().string()));
        const QStringList files = d.entryList({"*.msg"}, QDir::Files, QDir::Name);
        if (files.size() != 1) return QString("%1 outcome files").arg(files.size());
        QFile f(d.filePath(files[0]));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // The seeded centre, changed by change.
    void ChangeCentre(const std::function<void(sendora::sending::ProviderRecord&)>& change) {
        sendora::sending::PasswordProtector protector(Home().toStdString() + "/.config/Sendora/password.key");
        auto loaded = sendora::sending::LoadProviders(Paths(), protector);
        ASSERT_FALSE(loaded.problem.has_value()) << *loaded.problem;
        ASSERT_EQ(loaded.records.size(), 1u);
        change(loaded.records[0]);
        ASSERT_TRUE(sendora::sending::SaveProviders(Paths(), loaded.records, protector).ok());
    }

    // Runs sendora with words to its end: its exit status and all it printed.
    std::pair<int, QString> Run(const QStringList& words) {
        QProcess* app = Start("sendora", words);
        EXPECT_TRUE(app->waitForFinished(90000)) << "the program ends by itself";
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
        return {app->exitCode(), QString::fromUtf8(app->readAll())};
    }

    // centre-sim's events once it has ended.
    QString SimEvents() {
        sim->terminate();
        sim->waitForFinished(3000);
        return QString::fromUtf8(sim->readAll());
    }
};

// A text longer than 171 characters goes whole to a centre that takes it,
// a line break as a blank; the run prints nothing, and Qt makes no runtime
// folder of its own.
TEST_F(CronRunTest, LongTextArrivesWholeAndTheRunPrintsNothing) {
    StartCentre({});
    ChangeCentre([](sendora::sending::ProviderRecord& c) { c.maxChars = "400"; });
    QString text = "line one\nline two";
    for (int i = 0; text.size() < 300; ++i) text += QString(" word%1").arg(i);
    text.truncate(300);
    const auto [status, output] = Run({"Demo", text});
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_EQ(output.toStdString(), "") << "a run that sends prints nothing";
    EXPECT_TRUE(Outcome().contains("Status: \tMessage Sent Successfully\r\n")) << Outcome().toStdString();
    EXPECT_TRUE(QDir(Tmp()).entryList({"runtime-*"}, QDir::Dirs).isEmpty()) << "no runtime folder of Qt's own";
    const auto blocks = Blocks(SentBytes(dir.filePath("transcript.txt")));
    ASSERT_EQ(blocks.size(), 1u);
    const QByteArray sent = text.replace('\n', ' ').toLatin1();
    EXPECT_TRUE(blocks[0].contains("447700900123\r" + sent + "\r")) << blocks[0].toStdString();

    // Longer than the centre takes: refused, never cut.
    const auto [tooLong, said] = Run({"Demo", QString(401, 'y')});
    EXPECT_EQ(tooLong, 1);
    EXPECT_EQ(said.toStdString(),
              "sendora: the message could not be queued: Aborted - Too many characters for the selected SMSC\n");
    EXPECT_EQ(SimEvents().count("DIAL "), 1) << "no call for the refused text";
}

// A name with a blank, given as one argument, names its entry.
TEST_F(CronRunTest, NameWithABlankNamesItsEntry) {
    StartCentre({}, {"--entry", "Zeta last"});
    const auto [status, output] = Run({"Zeta last", "words"});
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_EQ(output.toStdString(), "");
    const auto blocks = Blocks(SentBytes(dir.filePath("transcript.txt")));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].contains("447700900123\rwords\r")) << blocks[0].toStdString();

    // Not the name: its first word is, and the outcome reads properly.
    const auto [unknown, said] = Run({"Zeta lost", "words"});
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(said.toStdString(),
              "sendora: the message could not be queued: Aborted - Zeta is Not in Telephone Directory\n");
}

// An entry without a centre of its own, and a default that names no
// centre: no other centre stands in; no call, status 1 and why.
TEST_F(CronRunTest, EntryWithoutACentreAndNoDefaultMakesNoCall) {
    StartCentre({});
    ASSERT_TRUE(sendora::sending::SavePhoneDirectory(Paths(), {{"Demo", "44", "07700", "900123", ""}}).ok());
    {
        QSettings settings(Home() + "/.config/Sendora/Sendora.ini", QSettings::IniFormat);
        settings.setValue("SMSC/Default", "Deleted Centre");
    }
    const auto [status, output] = Run({"Demo", "hello"});
    EXPECT_EQ(status, 1);
    const QString reason =
        "Aborted - No Service Centre for Demo: it has none of its own, nor does the default, Deleted Centre (choose "
        "one for the entry in the Telephone Directory, or make one the default with Settings, Service Centres, Edit)";
    EXPECT_EQ(output.toStdString(), ("sendora: the message could not be queued: " + reason + "\n").toStdString());
    EXPECT_TRUE(Outcome().contains("Status: \t" + reason + "\r\n")) << Outcome().toStdString();
    EXPECT_EQ(SimEvents().count("DIAL "), 0);
}

// A directory too long to read, or cut at the record limit: the run says
// so and where the file's copy is, not only that the name is unknown.
TEST_F(CronRunTest, DirectoryThatWasNotReadIsTold) {
    SeedData(dir.filePath("no-modem-needed"));
    const std::filesystem::path phones = Paths().Directory();
    std::filesystem::resize_file(phones, sendora::sending::kMaxRecordFileBytes + 1);
    const auto [status, output] = Run({"Demo", "hello"});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(output.startsWith(
        QString::fromStdString("sendora: The telephone directory " + phones.string() + " is " +
                               std::to_string(sendora::sending::kMaxRecordFileBytes + 1) + " bytes long")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromStdString(
        "it was not read. It is not lost: before it is next saved, it is kept as " + phones.string() + ".unread.\n")))
        << output.toStdString();
    EXPECT_TRUE(output.endsWith("Aborted - Demo is Not in Telephone Directory\n")) << output.toStdString();
}

// A running copy takes a name with a blank from a later start whole.
TEST_F(ProgramTest, NameWithABlankSurvivesTheHandOver) {
    StartCentre({}, {"--entry", "Zeta last"});
    QProcess* first = Start("sendora", {});
    const QString socket = dir.filePath("XDG_RUNTIME_DIR/sendora.sock");
    ASSERT_TRUE(RunEventsUntil([&] { return Accepts(socket); }, 15000)) << first->readAll().toStdString();
    QProcess* later = Start("sendora", {"Zeta last", "handed", "over"});
    ASSERT_TRUE(later->waitForFinished(60000));
    EXPECT_EQ(later->exitCode(), 0) << later->readAll().toStdString();
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains("Status: \tMessage Sent Successfully\r\n")) << files[0].toStdString();
    EXPECT_TRUE(files[0].contains("\r\nhanded over\r\n")) << files[0].toStdString();
    // The copy without a display raised no window and said nothing of it.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_FALSE(first->readAll().contains("raise()"));
}

// An operator centre that takes the number and the text and then says
// nothing until the line drops: the text arrives once, the run ends with 3
// and says the message may have been delivered, and nothing dials again.
TEST_F(CronRunTest, OperatorCentreSilentAfterTheTextGetsItOnceAndTheRunEndsWith3) {
    StartCentre({"--centre", "vodafone", "--silent-after-text", "--drop-after", "15000"});
    // The demo centre becomes an operator centre, and the entry's centre with it.
    ChangeCentre([](sendora::sending::ProviderRecord& c) { c.name = "Vodafone UK"; });
    auto entries = sendora::sending::LoadPhoneDirectory(Paths());
    ASSERT_EQ(entries.records.size(), 1u);
    entries.records[0].service = "Vodafone UK";
    ASSERT_TRUE(sendora::sending::SavePhoneDirectory(Paths(), entries.records).ok());

    const auto [status, output] = Run({"Demo", "said", "once"});
    EXPECT_EQ(status, 3) << output.toStdString();
    EXPECT_TRUE(
        output.contains("sendora: message #1 may have been delivered: the centre took its text but did not "
                        "confirm it, so it was not sent again (see the Outbox)\n"))
        << output.toStdString();
    EXPECT_FALSE(output.contains("not sent:")) << output.toStdString();
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains("Status: \tUnconfirmed - Message May Have Been Delivered\r\n"))
        << files[0].toStdString();

    const QString events = SimEvents();
    EXPECT_EQ(events.count("DIAL "), 1) << events.toStdString();
    EXPECT_EQ(events.count("MESSAGE 447700900123 said once"), 1) << events.toStdString();
}

// A TAP centre that answers the first block with NAK gets it again and
// takes it: the run ends with 0 and says nothing.
TEST_F(CronRunTest, BlockAnsweredOnceWithNakIsSentAgainAndDelivered) {
    StartCentre({"--nak-first", "1"});
    const auto [status, output] = Run({"Demo", "nak", "once"});
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_FALSE(output.contains("sendora:")) << output.toStdString();
    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains("Status: \tMessage Sent Successfully\r\n")) << files[0].toStdString();
    const auto blocks = Blocks(SentBytes(dir.filePath("transcript.txt")));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], blocks[1]) << "the same block again";

    const QString events = SimEvents();
    EXPECT_EQ(events.count("DIAL "), 1) << events.toStdString();
    EXPECT_EQ(events.count("MESSAGE "), 1) << events.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSendTest,
    ::testing::Values(SendCase{"Sent", {}, {"Demo", "a", "short", "text"}, true, "Message Sent Successfully", 1},
                      SendCase{"BusyTwice",
                               {"--dial", "BUSY,BUSY,CONNECT"},
                               {"Demo", "after", "busy"},
                               true,
                               "Message Sent Successfully",
                               3}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
