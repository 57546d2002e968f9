// The product-news window against HTTP servers of the test's own on
// 127.0.0.1: fetching and showing the news, the download, the checks on
// what the server chooses, Abort, and the proxy.
#include "zel/app/windows/tests/GuiTestSupport.h"

#include "zel/app/news/core/ProductNews.h"
#include "zel/app/news/DownloadProgressDialog.h"
#include "zel/app/news/NewVersionWindow.h"
#include "zel/app/news/ProxySettingsDialog.h"
#include "zel/app/program/AddressOpener.h"
#include "zel/app/program/ProgramSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include <cstring>
#include <map>

namespace zel {

namespace {

// An answer of the stub server: its head and body, and whether the
// connection then stays open (the rest of the body never comes).
struct Answer {
    // Status line and headers, ending in the blank line. The server sends this and the body in a
    // single write.
    QByteArray head;
    QByteArray body;
    // When true the socket goes into StubServer::held instead of being closed. With a
    // Content-Length larger than the body, the client then keeps waiting for bytes that never
    // come.
    bool hold = false;
};

// Builds a 200 answer whose Content-Length is the body's byte count, so a 15-byte payload gives
// "Content-Length: 15". Connection: close makes the client open a new connection for each request.
Answer Ok(const QByteArray& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n",
            body};
}

// Builds an answer with any status line. The default body means error answers still carry bytes.
// The tests expect the window's message to begin with "Failed : " and then this status line.
Answer Status(const QByteArray& statusLine, const QByteArray& body = "error page") {
    return {"HTTP/1.1 " + statusLine + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n\r\n",
            body};
}

// Builds a 302 answer with an empty body. The tests use it both to switch scheme and to build
// chains of redirects.
Answer Redirect(const QByteArray& location) {
    return {"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", {}};
}

// An HTTP server on 127.0.0.1 that records each request's head and sends
// the answer its script gives for the request line.
class StubServer {
public:
    // Chooses the answer from the request line alone. When unset, every request gets a 404.
    std::function<Answer(const QByteArray& requestLine)> script;
    // One entry per answered request, in the order they arrived. The tests compare these lists to
    // prove whether a request reached this server at all.
    QList<QByteArray> requestLines;
    QList<QByteArray> requestHeads;
    // QPointer entries become null once a socket is deleted after it disconnects, so a test can
    // tell a socket that is gone from one still open.
    QList<QPointer<QTcpSocket>> held;

    // Every connection is answered once, as soon as its whole request head has arrived; any body
    // or later bytes are ignored.
    StubServer() {
        TestApplication();  // the server needs the event loop's dispatcher
        // Port 0 lets the system pick a free port, which Port() reads back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Loops until the queue is empty, since one newConnection signal may stand for several
            // pending connections.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // Per-connection buffer, shared by the lambda's copies so it lives as long as the
                // connection. It collects bytes until the blank line that ends the head.
                auto buffer = std::make_shared<QByteArray>();
                // The socket is the context object, so this handler goes away together with the
                // socket.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    // Returns while the head is incomplete. The "answered" property stops a second
                    // answer when more bytes arrive on a connection already served.
                    if (end < 0 || s->property("answered").toBool()) return;
                    s->setProperty("answered", true);
                    const QByteArray head = buffer->left(end);
                    // The request line is everything before the first CRLF, for example "GET /r0
                    // HTTP/1.1".
                    const QByteArray line = head.left(head.indexOf("\r\n"));
                    requestLines << line;
                    requestHeads << head;
                    // A script that is not set answers 404, so a request a test did not expect
                    // still gets an answer instead of hanging.
                    const Answer a = script ? script(line) : Status("404 Not Found");
                    s->write(a.head + a.body);
                    if (a.hold)
                        held << s;
                    else
                        s->disconnectFromHost();
                });
                // deleteLater runs only once the peer has gone. Held sockets therefore stay alive
                // until the client hangs up.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path); }

private:
    QTcpServer server_;
};

// The news address SetUp installs. GetInfoStoresAndShowsTheNews expects exactly this path in the
// request line.
const QString kNewsPath = QStringLiteral("/cgi-bin/productinfo.cgi?glyphora");

// What a news file announces.
struct Announcement {
    QByteArray text = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b Glyphora 2.5}\\par caf\\'e9 \\u8364?}";
    QByteArray webAddress;
    // Empty unless a test sets it. An empty name and address are written as zero-length strings.
    QByteArray downloadFileName;
    QByteArray downloadAddress;
    double expiry = 50000.0;  // in 2036
    // StoredFileAtStartUp sets this to 1: the header is still read, but the text is not shown.
    uint8_t kind = kNewsRichTextBlock;
    // Written at offset 0. Zero by default; 100000 keeps the header but stops the text from being
    // shown.
    int32_t fileSize = 0;
    std::size_t cut = 0;  // when not 0, the file is cut to this many bytes
};

// Default announcement with only the text replaced.
Announcement WithText(const QByteArray& text) {
    Announcement a;
    a.text = text;
    return a;
}

// Builds the file as a zero-filled header and block header, then the text. Every field this
// function does not write stays zero.
QByteArray NewsFixture(const Announcement& a) {
    QByteArray b(kNewsHeaderSize + kNewsBlockHeaderSize, '\0');
    // Writes v little-endian whatever the host order. For example, 300 becomes the bytes 2C 01 00
    // 00.
    auto int32 = [&](std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // Writes one length byte followed by the string's bytes.
    auto string = [&](std::size_t at, const QByteArray& s) {
        b[at] = static_cast<char>(s.size());
        std::memcpy(b.data() + at + 1, s.constData(), s.size());
    };
    int32(0, a.fileSize);
    // Together with the "beta" string below, these values give the "version 2.5beta" that the
    // first test expects in the download button's tooltip.
    int32(52, 2);
    int32(56, 5);
    string(60, "beta");
    // The double is copied as its raw 8 bytes in host byte order, unlike the int32 helper.
    std::memcpy(b.data() + 92, &a.expiry, 8);
    string(383, a.webAddress);
    string(464, a.downloadFileName);
    string(545, a.downloadAddress);
    b[kNewsHeaderSize + 4] = static_cast<char>(a.kind);
    // The block header records the text's length in bytes.
    int32(kNewsHeaderSize + 8, static_cast<int32_t>(a.text.size()));
    int32(kNewsHeaderSize + 12, static_cast<int32_t>(kNewsBlockHeaderSize));
    b += a.text;
    // The cut is applied after the text is appended. A cut below kNewsHeaderSize therefore also
    // removes part of the header.
    if (a.cut) b.truncate(static_cast<qsizetype>(a.cut));
    return b;
}

// "<missing>" makes a comparison with expected bytes fail visibly when the file is absent, instead
// of matching an empty file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the folder first, since the data directory may not exist yet. Truncate removes leftover
// bytes when the new content is shorter.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs action once condition holds, polling from the event loop (a modal
// dialog's loop too); gives up after about ten seconds.
void WhenTrue(std::function<bool()> condition, std::function<void()> action, int tries = 0) {
    // The first try runs at once and each later one after 5 ms. Every try schedules a fresh timer,
    // so the check runs in whatever event loop is spinning, including a modal dialog's.
    QTimer::singleShot(tries == 0 ? 0 : 5, [condition, action, tries] {
        if (condition()) {
            action();
            return;
        }
        // 2000 tries at 5 ms each gives the ten seconds. After that the action is silently never
        // run.
        if (tries < 2000) WhenTrue(condition, action, tries + 1);
    });
}

class NewVersionTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Nothing from the environment may route these transfers.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY",
                              "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        // Starts each test with proxy use off, so a proxy left from another test cannot route its
        // transfers.
        proxyOptions.host.clear();
        proxyOptions.port = 80;
        proxyOptions.use = QStringLiteral("No");
        // Points the news fetch at this test's origin server, on its chosen port.
        NewVersionWindow::NewsAddress() = origin.Url(kNewsPath);
        // A fixed clock of 45000 puts the default expiry of 50000 in the future.
        // StoredFileAtStartUp's 44999.5 is then in the past.
        NewVersionWindow::Clock() = [] { return 45000.0; };  // in 2023
        // The download limit is 1 << 20, that is 1048576 bytes.
        NewVersionWindow::MaxDownloadBytes() = 1 << 20;
        // The real opener is saved for TearDown. The replacement only records the URL and reports
        // success, so nothing on the desktop opens.
        savedOpener = UrlOpener();
        UrlOpener() = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
    }
    void TearDown() override {
        UrlOpener() = savedOpener;
        // Several tests set http_proxy. The other proxy variables are cleared by the next SetUp.
        qunsetenv("http_proxy");
        GuiTest::TearDown();
    }

    // The window as the user sees it: shown, so it has read the stored news.
    std::unique_ptr<NewVersionWindow> MakeWindow() {
        auto w = std::make_unique<NewVersionWindow>(proxyOptions, prompts);
        // Collects every status text in order, so a test can check the first, the last and any in
        // between.
        w->showStatus = [this](const QString& text) { statuses << text; };
        // Called directly, as showing the window would do (see again.show() below).
        w->ReadStoredNews();
        return w;
    }
    QString NewsFile() const { return NewVersionWindow::DataDirectory() + QStringLiteral("/zelnewversion.dat"); }
    // The files of the data folder, temporary ones included.
    QStringList DataFiles() const {
        // Hidden and System are included so that a hidden temporary file left by a transfer is
        // counted too.
        return QDir(NewVersionWindow::DataDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Points the options at a stub proxy with use set to "Yes".
    void UseProxy(const StubServer& proxy) {
        proxyOptions.host = QStringLiteral("127.0.0.1");
        proxyOptions.port = proxy.Port();
        proxyOptions.use = QStringLiteral("Yes");
    }

    // Each test gets its own origin server, built before SetUp runs, so NewsAddress can use its
    // port.
    StubServer origin;
    QStringList statuses, opened;
    std::function<bool(const QUrl&)> savedOpener;
};

TEST_F(NewVersionTest, GetInfoStoresAndShowsTheNews) {
    Announcement a;
    a.webAddress = "http://www.glyphora.example/";
    a.downloadFileName = "glyphora-2.5.tar.gz";
    a.downloadAddress = origin.Url(QStringLiteral("/get/glyphora-2.5.tar.gz")).toLatin1();
    const QByteArray fixture = NewsFixture(a);
    // Every request gets the same file, captured by reference.
    origin.script = [&](const QByteArray&) { return Ok(fixture); };

    auto w = MakeWindow();
    // Before any news is fetched, both buttons are disabled and the text is an intro that mentions
    // Get Info.
    EXPECT_FALSE(w->findChild<QToolButton*>(QStringLiteral("gotoSiteButton"))->isEnabled());
    EXPECT_FALSE(w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->isEnabled());
    EXPECT_TRUE(
        w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText().contains(QStringLiteral("Get Info")));
    // Requests are checked right after the click, so the whole transfer finishes within it.
    w->findChild<QToolButton*>(QStringLiteral("getInfoButton"))->click();

    // Exactly one request, made to the configured path.
    ASSERT_EQ(origin.requestLines, QList<QByteArray>{"GET " + kNewsPath.toLatin1() + " HTTP/1.1"});
    const QByteArray head = origin.requestHeads[0];
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Glyphora news check Vers:1.0.0.1")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nReferer: Glyphora news check Vers:1.0.0.1")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nFrom: ")) << head.toStdString();
    // The stored file must match the served bytes exactly. The next checks show it is the data
    // folder's only file, with no temporary one left.
    EXPECT_EQ(ReadAll(w->NewsFileName()), fixture);
    EXPECT_EQ(w->NewsFileName(), NewsFile());
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("zelnewversion.dat")});
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();

    // The paragraph break becomes a newline and the font table leaves no text.
    EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(),
              QStringLiteral("Glyphora 2.5\ncaf\u00e9 \u20ac"));
    const QTextBlock first = w->findChild<QTextEdit*>(QStringLiteral("newsText"))->document()->firstBlock();
    EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(w->findChild<QToolButton*>(QStringLiteral("gotoSiteButton"))->isEnabled());
    EXPECT_TRUE(w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->isEnabled());
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->toolTip(),
              QStringLiteral("Download Glyphora version 2.5beta."));
    EXPECT_EQ(statuses.first(), QStringLiteral("Loading..."));
    // The received-bytes status gives the full size of the fixture.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Loading... received %1 bytes.").arg(fixture.size())));
    EXPECT_EQ(statuses.last(), QStringLiteral("Done."));

    // Website opens the announced page through the desktop.
    w->findChild<QToolButton*>(QStringLiteral("gotoSiteButton"))->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.glyphora.example/")});
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // A page the desktop cannot open is told.
    UrlOpener() = [](const QUrl&) { return false; };
    w->findChild<QToolButton*>(QStringLiteral("gotoSiteButton"))->click();
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("No program could open http://www.glyphora.example/")});
    prompts.errors.clear();

    // Created again (a new start), the window reads the stored file when
    // it is shown, not before.
    NewVersionWindow again(proxyOptions, prompts);
    EXPECT_TRUE(
        again.findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText().contains(QStringLiteral("Get Info")));
    EXPECT_FALSE(again.findChild<QToolButton*>(QStringLiteral("downloadButton"))->isEnabled());
    again.show();
    EXPECT_EQ(again.findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(),
              QStringLiteral("Glyphora 2.5\ncaf\u00e9 \u20ac"));
    EXPECT_TRUE(again.findChild<QToolButton*>(QStringLiteral("downloadButton"))->isEnabled());
}

// Every failed transfer leaves the stored news file as it was and no
// temporary file behind.
TEST_F(NewVersionTest, FailedTransfersKeepTheStoredFile) {
    // One byte over the news limit, so the limit is crossed both when a Content-Length is sent and
    // when bytes are only counted as they arrive.
    QByteArray big(kMaxNewsBytes + 1, 'x');
    // Shared start of the message for every refused redirect case.
    const QString kRefused = QStringLiteral("The server sent the transfer on to ");
    const struct {
        const char* what;
        std::function<Answer(const QByteArray&)> script;
        QString error;  // the start of the message
    } cases[] = {
        {"404", [](const QByteArray&) { return Status("404 Not Found"); }, QStringLiteral("Failed : 404 Not Found")},
        {"500", [](const QByteArray&) { return Status("500 Internal Server Error"); },
         QStringLiteral("Failed : 500 Internal Server Error")},
        {"lower-case reason", [](const QByteArray&) { return Status("404 not found"); },
         QStringLiteral("Failed : 404 Not found")},
        {"body shorter than its length",
         [](const QByteArray&) {
             // Announces 5000 bytes, sends 700 and closes. The test expects a "Could not fetch"
             // error for this cut-short answer.
             return Answer{"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n",
                           QByteArray(700, 'n')};
         },
         QStringLiteral("Could not fetch ")},
        {"oversize body with its length", [&](const QByteArray&) { return Ok(big); },
         QStringLiteral("The answer from ")},
        {"oversize body without a length",
         [&](const QByteArray&) {
             // With no Content-Length, only counting the received bytes can find that the body is
             // too large.
             return Answer{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", big};
         },
         QStringLiteral("The answer from ")},
        {"redirect to file:", [](const QByteArray&) { return Redirect("file:///etc/passwd"); }, kRefused},
        {"redirect to ftp:", [](const QByteArray&) { return Redirect("ftp://127.0.0.1/x"); }, kRefused},
        {"six redirects",
         [this](const QByteArray& line) {
             // Reads the single digit after "/r": "GET /r3 HTTP/1.1" gives 3 and a redirect to
             // /r4. The chain from /r0 never ends, so the window must stop.
             const int n = line.mid(line.indexOf("/r") + 2, 1).toInt();
             return Redirect(origin.Url(QStringLiteral("/r%1").arg(n + 1)).toLatin1());
         },
         kRefused},
    };
    // A known stored file that every failing case must leave untouched.
    const QByteArray old = NewsFixture(Announcement{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten before each case, so one case cannot leave its result for the next.
        WriteAll(NewsFile(), old);
        prompts.errors.clear();
        origin.requestLines.clear();
        origin.script = c.script;
        // Starts at /r0 so the redirect scripts can read a number from the path.
        NewVersionWindow::NewsAddress() = origin.Url(QStringLiteral("/r0"));
        auto w = MakeWindow();
        const QString before = w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText();
        w->OnGetInfo();
        // Exactly one error per failure, with no second message added.
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].startsWith(c.error)) << prompts.errors[0].toStdString();
        EXPECT_EQ(ReadAll(NewsFile()), old);
        EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("zelnewversion.dat")});
        // The text stays as it was before the failed fetch.
        EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(), before);
    }
    // Five redirects are followed.
    origin.script = [this](const QByteArray& line) {
        const int n = line.mid(line.indexOf("/r") + 2, 1).toInt();
        if (n == 5) return Ok(NewsFixture(WithText("{\\rtf1 five}")));
        return Redirect(origin.Url(QStringLiteral("/r%1").arg(n + 1)).toLatin1());
    };
    prompts.errors.clear();
    origin.requestLines.clear();
    auto w = MakeWindow();
    w->OnGetInfo();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // Six requests: the first one and five redirects.
    EXPECT_EQ(origin.requestLines.size(), 6);
    EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(), QStringLiteral("five"));
}

TEST_F(NewVersionTest, AbortWritesNothing) {
    const QByteArray old = NewsFixture(Announcement{});
    WriteAll(NewsFile(), old);
    // Promises 100000 bytes, sends 10 and keeps the connection open. The transfer stays in
    // progress until Cancel.
    origin.script = [](const QByteArray&) {
        return Answer{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n", QByteArray(10, 'd'),
                      true};
    };
    auto w = MakeWindow();
    bool aborted = false;
    // Must be scheduled before DownloadWithProgress, because that call runs the dialog's modal
    // loop and returns only when the transfer ends. The cancel is clicked once the dialog reports
    // the 10 bytes.
    WhenTrue(
        [] {
            // dynamic_cast because the active modal widget may be another window or none at all.
            auto* d = dynamic_cast<DownloadProgressDialog*>(QApplication::activeModalWidget());
            return d && d->findChild<QLabel*>(QStringLiteral("messageLabel"))->text() ==
                            QStringLiteral("Loading... received 10 bytes.");
        },
        [&] {
            // The condition has just confirmed this is the progress dialog.
            static_cast<DownloadProgressDialog*>(QApplication::activeModalWidget())
                ->findChild<QPushButton*>(QStringLiteral("cancelButton"))
                ->click();
            aborted = true;
        });
    // An aborted transfer returns false and writes no error.
    EXPECT_FALSE(w->DownloadWithProgress(NewVersionWindow::NewsAddress(), NewsFile(), kMaxNewsBytes));
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_EQ(ReadAll(NewsFile()), old);
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("zelnewversion.dat")});

    // The transfer has hung up: whatever the server sends now, nothing
    // takes it.
    ASSERT_EQ(origin.held.size(), 1);
    QPointer<QTcpSocket> s = origin.held[0];
    // Waits until the client side has hung up, either closing the socket or letting it be deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.isNull() || s->state() == QAbstractSocket::UnconnectedState; }));
    // Sends the rest of the promised body after the abort. None of it may reach the news file.
    if (s) s->write(QByteArray(100000 - 10, 'd'));
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadAll(NewsFile()), old);
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("zelnewversion.dat")});
}

TEST_F(NewVersionTest, StoredFileAtStartUp) {
    // The text shown when no news file is stored yet, used below to tell whether news text was
    // shown.
    const QString intro = MakeWindow()->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText();
    const struct {
        const char* what;
        std::function<void(Announcement&)> change;
        bool header;  // the buttons follow the header
        bool text;    // the text is shown
        bool kept;    // the file is still there
    } cases[] = {
        {"whole", [](Announcement&) {}, true, true, true},
        {"shorter than the header", [](Announcement& a) { a.cut = kNewsHeaderSize - 1; }, false, false, true},
        {"file size above the size", [](Announcement& a) { a.fileSize = 100000; }, true, false, true},
        {"expired", [](Announcement& a) { a.expiry = 44999.5; }, true, false, false},
        {"wrong kind", [](Announcement& a) { a.kind = 1; }, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Announcement a;
        // An address is always set, so the download button's state follows only the header.
        a.downloadAddress = "http://d.example/x";
        c.change(a);
        WriteAll(NewsFile(), NewsFixture(a));
        auto w = MakeWindow();
        EXPECT_EQ(w->Header().has_value(), c.header);
        EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->isEnabled(), c.header);
        EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText() != intro, c.text);
        // Only the expired file is deleted. Files that are broken in other ways stay on disk.
        EXPECT_EQ(QFileInfo::exists(NewsFile()), c.kept);
    }
}

// The largest news file taken, made of small formatting runs, opens in
// seconds: the text is laid out once, not again after every run (which took
// minutes).
TEST_F(NewVersionTest, TheLargestStoredNewsOfSmallRunsOpensInSeconds) {
    // Each run is 12 bytes and two formatting groups that produce "ab", so the text alternates
    // bold and italic runs.
    const QByteArray run = "{\\b a}{\\i b}";
    // Bytes left for the text after both headers in a file of kMaxNewsBytes.
    const qsizetype room = kMaxNewsBytes - qsizetype(kNewsHeaderSize + kNewsBlockHeaderSize);
    QByteArray text = "{\\rtf1 ";
    qsizetype runs = 0;
    // The +1 keeps room for the closing brace. Starting from the 7-byte prefix, runs ends as
    // floor((room - 8) / 12).
    for (; text.size() + run.size() + 1 <= room; ++runs) text += run;
    text += "}";
    WriteAll(NewsFile(), NewsFixture(WithText(text)));
    // Confirms that the fixture really is within the size the window takes.
    ASSERT_LE(QFileInfo(NewsFile()).size(), kMaxNewsBytes);
    QElapsedTimer clock;
    clock.start();
    const auto w = MakeWindow();
    // Generous for a loaded machine and a sanitizer build.
    EXPECT_LT(clock.elapsed(), 60000);
    // Every run's text must survive, with none dropped.
    EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(),
              QString(QStringLiteral("ab")).repeated(runs));
}

TEST_F(NewVersionTest, DownloadSavesTheAnnouncedFile) {
    const QByteArray payload = "the new version";
    origin.script = [&](const QByteArray& line) {
        // Only download paths are served; the news path gets 404.
        if (line.startsWith("GET /get/")) return Ok(payload);
        return Status("404 Not Found");
    };
    Announcement a;
    // A name with parent folders. The test expects only its last part to be used, inside the data
    // directory (target below).
    a.downloadFileName = "../../bin/glyphora-2.5.run";
    a.downloadAddress = origin.Url(QStringLiteral("/get/g")).toLatin1();
    WriteAll(NewsFile(), NewsFixture(a));
    auto w = MakeWindow();
    const QString target = NewVersionWindow::DataDirectory() + QStringLiteral("/glyphora-2.5.run");
    w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->click();
    // Saved under the bare name, and the user is told where the file is.
    EXPECT_EQ(ReadAll(target), payload);
    EXPECT_EQ(prompts.informations,
              QStringList{QStringLiteral("Download completed. To install the latest version, you have to close this "
                                         "application and run %1.")
                              .arg(target)});
    // The saved file must not be marked executable.
    EXPECT_FALSE(QFileInfo(target).isExecutable());

    // An existing file: replaced only after Yes, and never made a program.
    WriteAll(target, "old");
    // The existing file is made executable, to show that replacing it still leaves a file that is
    // not.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Answering No must keep the old file and send no request.
    prompts.answers = {UserPrompts::Answer::No};
    w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->click();
    EXPECT_EQ(prompts.questions.last(), QStringLiteral("Overwrite %1").arg(target));
    EXPECT_EQ(ReadAll(target), "old");
    prompts.answers = {UserPrompts::Answer::Yes};
    w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->click();
    EXPECT_EQ(ReadAll(target), payload);
    EXPECT_FALSE(QFileInfo(target).isExecutable());
    // Two requests: the first download and the one after Yes. The No answer made none.
    EXPECT_EQ(origin.requestLines.size(), 2);

    // A 404 keeps the old file byte for byte.
    WriteAll(target, "old");
    // A failing server while an old file exists, and the user agrees to overwrite.
    origin.script = [](const QByteArray&) { return Status("404 Not Found"); };
    prompts.answers = {UserPrompts::Answer::Yes};
    w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->click();
    EXPECT_EQ(prompts.errors.last(), QStringLiteral("Failed : 404 Not Found"));
    // The old content survives the failed download.
    EXPECT_EQ(ReadAll(target), "old");
}

// Each case is refused before any request, with exactly one error and nothing written.
TEST_F(NewVersionTest, DownloadRefusesWhatTheServerMayNotChoose) {
    const struct {
        const char* what;
        QByteArray name, address;
    } cases[] = {
        {"the news file's name", "zelnewversion.dat", ""},
        {"a folder", "dir/", ""},
        {"parent", "..", ""},
        {"file address", "x.tgz", "file:///etc/passwd"},
        {"ftp address", "x.tgz", "ftp://127.0.0.1/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.errors.clear();
        Announcement a;
        a.downloadFileName = c.name;
        // An empty address in a case means a valid local one, so only the name is at fault.
        a.downloadAddress = c.address.isEmpty() ? origin.Url(QStringLiteral("/get/x")).toLatin1() : c.address;
        const QByteArray stored = NewsFixture(a);
        WriteAll(NewsFile(), stored);
        auto w = MakeWindow();
        w->OnDownload();
        EXPECT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.informations.isEmpty());
        EXPECT_TRUE(origin.requestLines.isEmpty());
        // Refusing a name must not touch the stored news file.
        EXPECT_EQ(ReadAll(NewsFile()), stored);
        EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("zelnewversion.dat")});
    }
}

// "Load proxy settings from registry" shows the system's proxy and takes it
// at once: Cancel afterwards keeps it.
TEST_F(NewVersionTest, LoadingTheSystemProxyTakesItAtOnce) {
    // Gives the environment a proxy for the "load from the system" button to find.
    qputenv("http_proxy", "http://proxy.example:3128/");
    auto w = MakeWindow();
    // Handles the next modal dialog: loads the system proxy, checks the fields, then clicks
    // Cancel.
    OnNextModal([&](QWidget* modal) {
        auto* d = dynamic_cast<ProxySettingsDialog*>(modal);
        ASSERT_NE(d, nullptr);
        d->findChild<QPushButton*>(QStringLiteral("loadSystemButton"))->click();
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("serverEdit"))->text(), QStringLiteral("proxy.example"));
        EXPECT_EQ(d->findChild<QSpinBox*>(QStringLiteral("portSpin"))->value(), 3128);
        EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("useProxyCheck"))->isChecked());
        d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    w->findChild<QToolButton*>(QStringLiteral("settingsButton"))->click();
    // Even though the dialog was cancelled, the options hold the loaded proxy.
    EXPECT_EQ(proxyOptions.host, QStringLiteral("proxy.example"));
    EXPECT_EQ(proxyOptions.port, 3128);
    EXPECT_EQ(proxyOptions.use, QStringLiteral("Yes"));
}

TEST_F(NewVersionTest, UseProxySendsEverythingThroughIt) {
    StubServer proxy;
    const QByteArray fixture = NewsFixture(WithText("{\\rtf1 via proxy}"));
    // Whatever URL is asked for, the proxy answers with the file itself.
    proxy.script = [&](const QByteArray&) { return Ok(fixture); };
    auto w = MakeWindow();
    // The user sets the proxy in the Settings dialog.
    OnNextModal([&](QWidget* modal) {
        auto* d = dynamic_cast<ProxySettingsDialog*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Proxy Settings"));
        EXPECT_FALSE(d->findChild<QCheckBox*>(QStringLiteral("useProxyCheck"))->isChecked());
        d->findChild<QLineEdit*>(QStringLiteral("serverEdit"))->setText(QStringLiteral("127.0.0.1"));
        d->findChild<QSpinBox*>(QStringLiteral("portSpin"))->setValue(proxy.Port());
        d->findChild<QCheckBox*>(QStringLiteral("useProxyCheck"))->setChecked(true);
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    w->findChild<QToolButton*>(QStringLiteral("settingsButton"))->click();
    EXPECT_EQ(proxyOptions.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(proxyOptions.port, proxy.Port());
    EXPECT_EQ(proxyOptions.use, QStringLiteral("Yes"));

    w->findChild<QToolButton*>(QStringLiteral("getInfoButton"))->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // The proxy gets the origin's full URL in the request line, which is the form a request to an
    // HTTP proxy takes. The origin gets nothing.
    EXPECT_EQ(proxy.requestLines, QList<QByteArray>{"GET " + origin.Url(kNewsPath).toLatin1() + " HTTP/1.1"});
    EXPECT_TRUE(origin.requestLines.isEmpty());
    EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(), QStringLiteral("via proxy"));
}

TEST_F(NewVersionTest, NoProxyGoesStraightToTheServerWhateverTheEnvironmentSays) {
    StubServer proxy;
    // A proxy that answers 502, so any request that goes through it ends in an error.
    proxy.script = [](const QByteArray&) { return Status("502 Bad Gateway"); };
    qputenv("http_proxy", proxy.Url(QStringLiteral("/")).toLatin1());
    qputenv("HTTP_PROXY", proxy.Url(QStringLiteral("/")).toLatin1());
    proxyOptions.host = QStringLiteral("127.0.0.1");
    proxyOptions.port = proxy.Port();
    // A host and port are set but use is "No", so the proxy fields must be ignored.
    proxyOptions.use = QStringLiteral("No");
    // Nor does a proxy the process has set for everything else.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.Port()));
    origin.script = [](const QByteArray&) { return Ok(NewsFixture(WithText("{\\rtf1 direct}"))); };
    auto w = MakeWindow();
    w->OnGetInfo();
    // Reset right after the transfer and before any check, so the application proxy never stays
    // set for later tests.
    QNetworkProxy::setApplicationProxy(QNetworkProxy());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // One direct request to the origin, and none to the proxy.
    EXPECT_EQ(origin.requestLines.size(), 1);
    EXPECT_TRUE(proxy.requestLines.isEmpty());
    EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("newsText"))->toPlainText(), QStringLiteral("direct"));
}

TEST_F(NewVersionTest, DownloadAfterARestartUsesTheStoredProxy) {
    StubServer proxy;
    proxy.script = [](const QByteArray&) { return Ok("through the proxy"); };
    // The last run chose the proxy and stored the news; this run starts
    // from the settings file.
    UseProxy(proxy);
    proxyOptions.Load();  // sets proxyOptions.iniFileName for this test's folders
    UseProxy(proxy);
    proxyOptions.Save();
    // Clears the options as at a new start. The Load below must bring the proxy back from the
    // file.
    proxyOptions.host.clear();
    proxyOptions.port = 80;
    proxyOptions.use = QStringLiteral("No");
    proxyOptions.Load();
    ASSERT_EQ(proxyOptions.use, QStringLiteral("Yes"));
    Announcement a;
    a.downloadFileName = "g.tgz";
    a.downloadAddress = origin.Url(QStringLiteral("/get/g.tgz")).toLatin1();
    WriteAll(NewsFile(), NewsFixture(a));
    auto w = MakeWindow();
    w->findChild<QToolButton*>(QStringLiteral("downloadButton"))->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // The download request also travels through the proxy, with the full URL in its request line.
    EXPECT_EQ(proxy.requestLines, QList<QByteArray>{"GET " + a.downloadAddress + " HTTP/1.1"});
    EXPECT_TRUE(origin.requestLines.isEmpty());
    // The file is saved with the proxy's answer.
    EXPECT_EQ(ReadAll(NewVersionWindow::DataDirectory() + QStringLiteral("/g.tgz")), "through the proxy");
}

TEST_F(NewVersionTest, ProxyPortOutOfRangeIsReportedAndNotUsed) {
    StubServer proxy;
    // Ports outside 1..65535, both below and above the range.
    for (const int32_t port : {0, -1, 65536, 99999}) {
        SCOPED_TRACE(port);
        prompts.errors.clear();
        proxyOptions.host = QStringLiteral("127.0.0.1");
        proxyOptions.port = port;
        // Upper-case "YES" still counts as use here, since the test expects the port to be checked
        // and reported.
        proxyOptions.use = QStringLiteral("YES");
        auto w = MakeWindow();
        w->OnGetInfo();
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].contains(QString::number(port))) << prompts.errors[0].toStdString();
        EXPECT_TRUE(origin.requestLines.isEmpty());
        EXPECT_TRUE(proxy.requestLines.isEmpty());
        // No news file is written when the proxy is refused.
        EXPECT_FALSE(QFileInfo::exists(NewsFile()));
        // The dialog offers ports from 1 to 65535 only.
        w->ProxyDialog()->Show(proxyOptions.host, port, proxyOptions.use);
        EXPECT_EQ(w->ProxyDialog()->findChild<QSpinBox*>(QStringLiteral("portSpin"))->value(), 80);
        EXPECT_EQ(w->ProxyDialog()->findChild<QSpinBox*>(QStringLiteral("portSpin"))->minimum(), 1);
        EXPECT_EQ(w->ProxyDialog()->findChild<QSpinBox*>(QStringLiteral("portSpin"))->maximum(), 65535);
    }
}

TEST_F(NewVersionTest, LoadSettingsFromTheSystemTakesTheEnvironment) {
    qputenv("http_proxy", "http://proxy.example:3128/");
    auto w = MakeWindow();
    // The dialog's button works without the dialog being run as a modal.
    w->ProxyDialog()->findChild<QPushButton*>(QStringLiteral("loadSystemButton"))->click();
    EXPECT_EQ(w->ProxyDialog()->findChild<QLineEdit*>(QStringLiteral("serverEdit"))->text(),
              QStringLiteral("proxy.example"));
    EXPECT_EQ(w->ProxyDialog()->findChild<QSpinBox*>(QStringLiteral("portSpin"))->value(), 3128);
    EXPECT_TRUE(w->ProxyDialog()->findChild<QCheckBox*>(QStringLiteral("useProxyCheck"))->isChecked());
    // The loaded host is taken into the options at once, without OK.
    EXPECT_EQ(proxyOptions.host, QStringLiteral("proxy.example"));
}

TEST_F(NewVersionTest, HelpNewVersionOpensTheWindow) {
    auto main = MakeMain();
    // The menu's New Version command must exist and be enabled after an update.
    QAction* item = main->Action(MenuCommand::NewVersion);
    ASSERT_NE(item, nullptr);
    main->UpdateMenuItems();
    EXPECT_TRUE(item->isEnabled());
    QString title;
    // The modal dialog must be the main window's own new-version form. It is closed at once.
    OnNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        EXPECT_EQ(modal, main->NewVersionForm());
        modal->close();
    });
    item->trigger();
    EXPECT_EQ(title, QStringLiteral("New Version"));

    // Its transfers write into the main window's status bar.
    origin.script = [](const QByteArray&) { return Status("404 Not Found"); };
    // The form's transfer errors reach the same prompts the main window uses.
    main->NewVersionForm()->OnGetInfo();
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("Failed : 404 Not Found")});
}

}  // namespace

}  // namespace zel
