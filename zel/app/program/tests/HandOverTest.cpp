// The hand-over between two copies: frames read without blocking, bad
// frames dropped, the sender's results, and two real processes.
#include "zel/app/windows/tests/GuiTestSupport.h"
#include "common/tests/OtherUser.h"

#include "zel/app/news/core/ProductNews.h"
#include "zel/app/program/core/HandOverFrame.h"
#include "zel/app/news/NewVersionWindow.h"
#include "zel/app/program/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include <linux/sockios.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zel {

// Names in failure messages.
void PrintTo(HandOverSend s, std::ostream* os) {
    switch (s) {
        case HandOverSend::NoInstance:
            *os << "NoInstance";
            return;
        case HandOverSend::Sent:
            *os << "Sent";
            return;
        case HandOverSend::NoAnswer:
            *os << "NoAnswer";
            return;
        case HandOverSend::PathTooLong:
            *os << "PathTooLong";
            return;
    }
}

namespace {

// True once the receiving end has read every byte written to socket (the
// send queue of a local socket drains only as the peer reads), or has hung up.
bool PeerHasRead(const QLocalSocket& socket) {
    if (socket.state() != QLocalSocket::ConnectedState) return true;
    int queued = 0;
    return ::ioctl(static_cast<int>(socket.socketDescriptor()), SIOCOUTQ, &queued) == 0 && queued == 0;
}

// Sends raw bytes in two parts, the receiver reading the first before the
// second is written.
void SendRaw(const QString& name, const QByteArray& bytes, qsizetype split) {
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(1000));
    for (const QByteArray& part : {bytes.left(split), bytes.mid(split)}) {
        socket.write(part);
        ASSERT_TRUE(socket.waitForBytesWritten(1000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return PeerHasRead(socket); }, 10000));
    }
}

QByteArray Frame(const std::string& path) {
    const auto f = EncodeHandOverFrame(path);
    return QByteArray(reinterpret_cast<const char*>(f->data()), static_cast<qsizetype>(f->size()));
}

// Runs the sender on a thread of its own, since it blocks until it is
// answered, while this thread's event loop serves the receiving end.
HandOverSend SendWhileServing(const QString& path, const QString& name, int answerTimeoutMs) {
    std::atomic<bool> done = false;
    HandOverSend result = HandOverSend::NoInstance;
    std::thread sender([&] {
        result = SendPathToRunningInstance(path, name, answerTimeoutMs);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
    sender.join();
    return result;
}

// A stand-in for another copy that takes connections and reads what comes,
// but never answers; with hangUp it ends each connection once a whole frame
// is in.
class SilentCopy {
public:
    explicit SilentCopy(bool hangUp = false) {
        QObject::connect(&server, &QLocalServer::newConnection, [this, hangUp] {
            while (QLocalSocket* s = server.nextPendingConnection()) {
                ++connections;
                QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, hangUp] {
                    QByteArray& bytes = received[s];
                    bytes += s->readAll();
                    if (hangUp && static_cast<std::size_t>(bytes.size()) >= HandOverFrameSize)
                        s->disconnectFromServer();
                });
            }
        });
    }
    // The first whole frame that came in, if any.
    std::optional<QByteArray> Frame() const {
        for (const auto& [socket, bytes] : received)
            if (static_cast<std::size_t>(bytes.size()) >= HandOverFrameSize) return bytes;
        return std::nullopt;
    }
    QLocalServer server;
    int connections = 0;
    std::map<QLocalSocket*, QByteArray> received;
};

// Tells whether somebody has read the file through (opened it for reading
// and closed it again) since the watch began.
class ReadWatch {
public:
    explicit ReadWatch(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE), 0);
    }
    ~ReadWatch() { ::close(fd_); }
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;
    bool Read() {
        alignas(inotify_event) char events[4096];
        while (::read(fd_, events, sizeof events) > 0) read_ = true;
        return read_;
    }

private:
    int fd_;
    bool read_ = false;
};

class HandOverTest : public GuiTest {
protected:
    QProcess* StartZel(const QStringList& args, QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
        auto* p = new QProcess;
        processes.emplace_back(p);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->start(QStringLiteral(PROJECT_BINARY_DIR "/bin/zel"), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // Waits until the copy has read its font itself; it is still running then.
    static void ExpectOpensItsOwnFont(QProcess& zel, ReadWatch& font) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return font.Read() || zel.state() == QProcess::NotRunning; }, 60000));
        EXPECT_TRUE(font.Read()) << "the copy did not open the font";
        EXPECT_EQ(zel.state(), QProcess::Running);
    }

    // Stops the copy, which must not have ended by itself.
    static void ExpectRunsUntilStopped(QProcess& zel) {
        zel.kill();
        zel.waitForFinished(10000);
        EXPECT_EQ(zel.exitStatus(), QProcess::CrashExit) << "it ended by itself: " << zel.exitCode();
    }

    void TearDown() override {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(10000);
        }
        GuiTest::TearDown();
    }

    std::vector<std::unique_ptr<QProcess>> processes;
};

// A socket file as a copy that died leaves it: bound, then closed.
void LeaveDeadSocket(const QString& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

ino_t Inode(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_ino;
}

// True when a copy listens on the socket.
bool Accepts(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(100);
}

}  // namespace

TEST_F(HandOverTest, ReceiverTakesOnlyCompleteGoodFrames) {
    SingleInstanceServer server;
    const QString name = dir.filePath(QStringLiteral("run/test.sock"));
    ASSERT_TRUE(server.Listen(name));
    QStringList received;
    server.onHandOver = [&](const QString& path) { received << path; };

    SendRaw(name, Frame("/fonts/a.ttf"), 100);  // arrives in two parts
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QStringLiteral("/fonts/a.ttf"));

    QByteArray wrongMagic = Frame("/fonts/b.ttf");
    wrongMagic[0] = 0x20;
    QByteArray nul = Frame("/fonts/c.ttf");
    nul[11] = 0;
    QByteArray wrongSize = Frame("/fonts/d.ttf");
    wrongSize[4] = 0x10;
    for (const QByteArray& bad : {wrongMagic, nul, wrongSize, Frame("/x").left(100)}) SendRaw(name, bad, 10);
    EXPECT_EQ(received.size(), 1);

    SendRaw(name, Frame(""), 5);
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[1].isEmpty());
}

// A copy that listens keeps its socket: a later copy leaves it alone and the
// hand-overs still reach the first. Only a dead copy's socket is taken over.
TEST_F(HandOverTest, ListenTakesOnlyADeadCopysSocket) {
    const QString name = dir.filePath(QStringLiteral("run/test.sock"));
    SingleInstanceServer first, later;
    QStringList toFirst, toLater;
    first.onHandOver = [&](const QString& path) { toFirst << path; };
    later.onHandOver = [&](const QString& path) { toLater << path; };
    ASSERT_TRUE(first.Listen(name));
    EXPECT_FALSE(later.Listen(name));
    EXPECT_EQ(SendWhileServing(QStringLiteral("/a.ttf"), name, 10000), HandOverSend::Sent);
    EXPECT_EQ(toFirst, QStringList{QStringLiteral("/a.ttf")});

    const QString dead = dir.filePath(QStringLiteral("run/dead.sock"));
    LeaveDeadSocket(dead);
    ASSERT_FALSE(Accepts(dead));
    ASSERT_TRUE(later.Listen(dead));
    EXPECT_EQ(SendWhileServing(QStringLiteral("/b.ttf"), dead, 10000), HandOverSend::Sent);
    EXPECT_EQ(toLater, QStringList{QStringLiteral("/b.ttf")});
    EXPECT_EQ(toFirst.size(), 1);
}

// The sender reports Sent only when the running copy confirmed the frame.
TEST_F(HandOverTest, SenderResultFollowsTheAnswer) {
    enum class Other { None, Receiver, Silent, HangsUp };
    struct Case {
        const char* name;
        Other other;
        QString path;
        HandOverSend expected;
        int answerTimeoutMs;
    };
    const Case cases[] = {
        {"acknowledged", Other::Receiver, QStringLiteral("sub/f.ttf"), HandOverSend::Sent, 10000},
        {"nobody listens", Other::None, QStringLiteral("/f.ttf"), HandOverSend::NoInstance, 10000},
        {"never answers", Other::Silent, QStringLiteral("/f.ttf"), HandOverSend::NoAnswer, 300},
        {"hangs up without a word", Other::HangsUp, QStringLiteral("/f.ttf"), HandOverSend::NoAnswer, 10000},
        {"path too long", Other::Receiver, QStringLiteral("/") + QString(300, QLatin1Char('p')),
         HandOverSend::PathTooLong, 10000},
    };
    struct WorkingDirectory {
        const QString previous = QDir::currentPath();
        explicit WorkingDirectory(const QString& path) { QDir::setCurrent(path); }
        ~WorkingDirectory() { QDir::setCurrent(previous); }
    } workIn(dir.path());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = dir.filePath(QStringLiteral("run/test%1.sock").arg(++n));
        SingleInstanceServer receiver;
        QStringList received;
        receiver.onHandOver = [&](const QString& path) { received << path; };
        SilentCopy silent(c.other == Other::HangsUp);
        if (c.other == Other::Receiver) {
            ASSERT_TRUE(receiver.Listen(name));
        } else if (c.other != Other::None) {
            ASSERT_TRUE(silent.server.listen(name));
        }

        EXPECT_EQ(SendWhileServing(c.path, name, c.answerTimeoutMs), c.expected);
        if (c.expected == HandOverSend::Sent) {
            EXPECT_EQ(received, QStringList{dir.filePath(QStringLiteral("sub/f.ttf"))});  // made absolute
        } else {
            EXPECT_TRUE(received.isEmpty());
        }
    }
}

TEST_F(HandOverTest, SecondStartHandsOverAndEnds) {
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(PROJECT_BINARY_DIR "/bin/zel")));
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("f.ttf"));
    const QString handed = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("sub/f.ttf"));
    const QString own = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("own.ttf"));
    {
        // The first copy's own font must open without a message box: while
        // one is up during the start, the copy is not ready to take a
        // hand-over. As the model saves it, the font loses nothing more.
        Font font;
        ASSERT_TRUE(font.LoadFromFile(QFile::encodeName(f).toStdString()));
        ASSERT_TRUE(font.SaveToFile(QFile::encodeName(f).toStdString()));
    }

    QProcess* first = StartZel({f});
    const QString socket = SingleInstanceServerName().value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Accepts(socket); }, 30000)) << socket.toStdString();

    // The second start hands its file to the first, which opens it.
    ReadWatch handedRead(handed);
    QProcess* second = StartZel({QStringLiteral("sub/f.ttf")});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedRead.Read(); }, 30000)) << "the first copy did not open it";
    EXPECT_EQ(first->state(), QProcess::Running);

    // "NoSingle" as the second of exactly two arguments starts a copy of its
    // own, which leaves the first copy's socket where it is.
    const ino_t firstSocket = Inode(socket);
    ReadWatch ownRead(own);
    QProcess* third = StartZel({own, QStringLiteral("NoSingle")});
    ExpectOpensItsOwnFont(*third, ownRead);
    EXPECT_EQ(Inode(socket), firstSocket);
    ExpectRunsUntilStopped(*third);
    EXPECT_EQ(first->state(), QProcess::Running);
}

// A stored news file of 4 MB made of many small formatting runs (as anyone
// on the plain-http path can send one): the program starts, listens and
// takes a hand-over as without it. The bound is far above a normal start;
// a start that lays the news out run by run takes minutes.
TEST_F(HandOverTest, StoredNewsDoesNotHoldUpTheStart) {
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(PROJECT_BINARY_DIR "/bin/zel")));
    const QByteArray run = "{\\b a}{\\i b}";
    QByteArray text = "{\\rtf1 ";
    const qsizetype room = kMaxNewsBytes - static_cast<qsizetype>(kNewsHeaderSize + kNewsBlockHeaderSize) - 1;
    while (text.size() + run.size() < room) text += run;
    text += "}";
    QByteArray news(kNewsHeaderSize + kNewsBlockHeaderSize, '\0');
    const double expiry = 50000.0;  // in 2036
    std::memcpy(news.data() + 92, &expiry, sizeof expiry);
    news[kNewsHeaderSize + 4] = static_cast<char>(kNewsRichTextBlock);
    const auto size = static_cast<uint32_t>(text.size());
    const auto offset = static_cast<uint32_t>(kNewsBlockHeaderSize);
    for (int i = 0; i < 4; ++i) {
        news[kNewsHeaderSize + 8 + i] = static_cast<char>(size >> (8 * i));
        news[kNewsHeaderSize + 12 + i] = static_cast<char>(offset >> (8 * i));
    }
    news += text;
    ASSERT_LE(news.size(), kMaxNewsBytes);
    QDir().mkpath(NewVersionWindow::DataDirectory());
    QFile stored(NewVersionWindow::DataDirectory() + QStringLiteral("/zelnewversion.dat"));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    ASSERT_EQ(stored.write(news), news.size());
    stored.close();

    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("f.ttf"));
    const QString handed = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("g.ttf"));
    {
        Font font;  // saved as the model saves it, it opens without a message
        ASSERT_TRUE(font.LoadFromFile(QFile::encodeName(f).toStdString()));
        ASSERT_TRUE(font.SaveToFile(QFile::encodeName(f).toStdString()));
    }
    QProcess* first = StartZel({f});
    const QString socket = SingleInstanceServerName().value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Accepts(socket); }, 20000)) << "not listening after 20 s";
    ReadWatch handedRead(handed);
    QProcess* second = StartZel({QStringLiteral("g.ttf")});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedRead.Read(); }, 20000)) << "the hand-over was not taken";
    EXPECT_EQ(first->state(), QProcess::Running);
}

// A copy that holds the socket but never answers (it hangs, or is ending)
// must not swallow the file: the new copy opens it itself.
TEST_F(HandOverTest, StartsOnItsOwnWhenTheRunningCopyDoesNotAnswer) {
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(PROJECT_BINARY_DIR "/bin/zel")));
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("f.ttf"));
    SilentCopy running;
    ASSERT_TRUE(running.server.listen(SingleInstanceServerName().value()));

    ReadWatch fontRead(f);
    QProcess* zel = StartZel({QStringLiteral("f.ttf")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.Frame().has_value(); }, 30000)) << "no hand-over came";
    EXPECT_EQ(*running.Frame(), Frame(QFile::encodeName(f).toStdString()));
    ExpectOpensItsOwnFont(*zel, fontRead);
    // The socket still leads to the copy that holds it.
    const int connections = running.connections;
    ASSERT_TRUE(Accepts(SingleInstanceServerName().value()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.connections > connections; }, 10000));
    ExpectRunsUntilStopped(*zel);
}

// A running copy takes paths only from its own user: another user who can
// reach the socket gets no answer, and nothing opens.
TEST_F(HandOverTest, PathsFromAnotherUserAreNeverTaken) {
    if (!CanActAsOtherUser()) GTEST_SKIP() << "cannot connect as another user: not run as root";
    // A folder the other user can enter, so that only the peer check stands
    // in the way.
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    SingleInstanceServer server;
    const QString name = open + QStringLiteral("/test.sock");
    ASSERT_TRUE(server.Listen(name));
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0777), 0);
    QStringList received;
    server.onHandOver = [&](const QString& path) { received << path; };

    const QByteArray frame = Frame("/fonts/a.ttf");
    OtherUserClient other(name.toStdString(), frame.toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.Done(); }, 10000));
    EXPECT_EQ(other.Result(), "") << "no answer for another user";
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
}

// Without a runtime folder the socket lives in the temporary folder, where
// another local user may have made ZEL's folder first and listen in it. The
// start then hands nothing over there: it runs as a copy of its own, says
// why, and opens its font itself.
TEST_F(HandOverTest, AFolderAnotherUserMadeFirstGetsNoPath) {
    if (!CanActAsOtherUser()) GTEST_SKIP() << "only root can make a folder as another user; not run as root";
    // The user's own runtime folder comes before the temporary folder.
    if (QFileInfo(QStringLiteral("/run/user/%1").arg(::geteuid())).isDir())
        GTEST_SKIP() << "this user has a runtime folder: the temporary folder is not used";
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(PROJECT_BINARY_DIR "/bin/zel")));
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("f.ttf"));
    const QString folder = dir.filePath(QStringLiteral("zel-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    QLocalServer other;
    ASSERT_TRUE(other.listen(folder + QStringLiteral("/zel-%1.sock").arg(::geteuid())));
    int connections = 0;
    QObject::connect(&other, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* s = other.nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    ReadWatch fontRead(f);
    QProcess* zel = StartZel({f}, env);
    ExpectOpensItsOwnFont(*zel, fontRead);
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(zel->readAllStandardError().contains(
        QStringLiteral("zel: runs as a copy of its own: no private folder for the hand-over socket: %1 belongs to "
                       "user 65534, not to this user\n")
            .arg(folder)
            .toUtf8()));
    ExpectRunsUntilStopped(*zel);
}

}  // namespace zel
