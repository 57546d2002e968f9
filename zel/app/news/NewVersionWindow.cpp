/*
 * Builds the news window and drives its buttons with one HttpTransfer that every fetch reuses. Get
 * Info and Download both go through DownloadWithProgress. It checks the proxy settings, creates
 * the target folder, runs a DownloadProgressDialog modally and turns its TransferResult into
 * message boxes and status text. A fetched or stored news file is parsed by ReadNewsFile into
 * header_, from which UpdateVersionButtons enables Website and Download. The static accessors
 * return references to function-local statics, so an assignment made through them lasts for the
 * rest of the process.
 */
#include "NewVersionWindow.h"

#include "DownloadProgressDialog.h"
#include "NewsTextDocument.h"
#include "ProxySettingsDialog.h"
#include "zel/app/program/AddressOpener.h"
#include "zel/app/program/ApplicationInfo.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/program/UserPrompts.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// Shown until a news file with text has been loaded.
const QString kIntroText = QStringLiteral(
    "Press Get Info to fetch the latest information about Glyphora from our web server.\n\n"
    "When a new version is announced, Download saves it on this computer, and Website opens our web page.");

// The same hint serves as tooltip and status tip; every button is fixed at 80 x 24.
QToolButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(80, 24);
    return b;
}

}  // namespace

// Starts from the ZEL_NEWS_ADDRESS build macro; any assignment through the returned reference is
// used by every later Get Info.
QString& NewVersionWindow::NewsAddress() {
    static QString address = QStringLiteral(ZEL_NEWS_ADDRESS);
    return address;
}

QString NewVersionWindow::DataDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Used only when Qt names no writable data location.
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/Glyphora");
}

std::function<double()>& NewVersionWindow::Clock() {
    // Builds a NewsDateTime from the local date and time, down to milliseconds; replacing the
    // function changes what every later load treats as now.
    static std::function<double()> clock = [] {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        return NewsDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
    };
    return clock;
}

qint64& NewVersionWindow::MaxDownloadBytes() {
    // 2^30 bytes, that is 1073741824 bytes.
    static qint64 limit = qint64{1} << 30;
    return limit;
}

NewVersionWindow::NewVersionWindow(ProxyOptions& proxy, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), proxy_(proxy), prompts_(prompts) {
    setWindowTitle(QStringLiteral("New Version"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(543, 394);
    getInfoButton_ =
        MakeButton(this, QStringLiteral("Get Info"), QStringLiteral("Get latest information about Glyphora."));
    getInfoButton_->setObjectName(QStringLiteral("getInfoButton"));
    gotoSiteButton_ = MakeButton(this, QStringLiteral("Website"), QStringLiteral("Jump to our website."));
    gotoSiteButton_->setObjectName(QStringLiteral("gotoSiteButton"));
    downloadButton_ = MakeButton(this, QStringLiteral("Download"), QStringLiteral("Download latest version"));
    downloadButton_->setObjectName(QStringLiteral("downloadButton"));
    settingsButton_ = MakeButton(this, QStringLiteral("Settings"), QStringLiteral("Edit Settings..."));
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    gotoSiteButton_->setEnabled(false);
    downloadButton_->setEnabled(false);
    newsText_ = new QTextEdit(this);
    newsText_->setObjectName(QStringLiteral("newsText"));
    newsText_->setReadOnly(true);
    newsText_->setFocusPolicy(Qt::NoFocus);  // the text never keeps the focus
    newsText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    newsText_->setTabStopDistance(48);  // half an inch, as the news is written for
    newsText_->setPlainText(kIntroText);

    auto* panel = new QWidget(this);
    panel->setFixedHeight(31);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 3, 4, 4);
    row->setSpacing(2);
    for (QToolButton* b : {getInfoButton_, gotoSiteButton_, downloadButton_, settingsButton_}) row->addWidget(b);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(newsText_);

    connect(getInfoButton_, &QToolButton::clicked, this, [this] { OnGetInfo(); });
    connect(gotoSiteButton_, &QToolButton::clicked, this, [this] { OnGotoSite(); });
    connect(downloadButton_, &QToolButton::clicked, this, [this] { OnDownload(); });
    connect(settingsButton_, &QToolButton::clicked, this, [this] { OnSettings(); });

    // Parented to the window, so one transfer object serves every progress dialog. The user agent
    // ends with the program's file version.
    transfer_ = new HttpTransfer(QStringLiteral("Glyphora news check Vers:") + ApplicationInfo().fileVersion,
                                 QStringLiteral("news-check@glyphora.example"), this);
    proxyDialog_ = new ProxySettingsDialog(proxy_, this);

    newsFileName_ = DataDirectory() + QLatin1Char('/') + QString::fromLatin1(kNewsFileName);
    // With no header yet, this leaves Website and Download in the state NewsButtonsFor gives for
    // an empty header.
    UpdateVersionButtons();
}

void NewVersionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show; ReadStoredNews returns at once after the first time.
    ReadStoredNews();
}

void NewVersionWindow::ReadStoredNews() {
    // The stored news is read when the window is first shown, not while the
    // program starts: a large file must not hold up the start.
    if (storedNewsRead_) return;
    storedNewsRead_ = true;
    // A missing file leaves the intro text and the buttons as they are.
    if (QFileInfo::exists(newsFileName_)) LoadVersionInfoFile(newsFileName_);
}

void NewVersionWindow::Status(const QString& text) {
    if (showStatus) showStatus(text);
}

void NewVersionWindow::LoadVersionInfoFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        // A stored news file is never larger than an answer that is taken.
        bytes = file.read(kMaxNewsBytes + 1);
        if (bytes.size() > kMaxNewsBytes) bytes.clear();
        file.close();
    }
    const NewsFile news = ReadNewsFile(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()), Clock()());
    // Replaced on every load, even when the file yields no header, which disables the buttons
    // again.
    header_ = news.header;
    // An expired file is deleted from disk here.
    if (news.expired) QFile::remove(path);
    // Without text, the previous contents of the view are kept.
    if (news.text) FillNewsDocument(newsText_->document(), QByteArray::fromStdString(*news.text));
    UpdateVersionButtons();
}

void NewVersionWindow::UpdateVersionButtons() {
    const NewsButtons b = NewsButtonsFor(header_);
    gotoSiteButton_->setEnabled(b.website);
    downloadButton_->setEnabled(b.download);
    const QString hint = QString::fromStdString(b.downloadHint);
    downloadButton_->setToolTip(hint);
    downloadButton_->setStatusTip(hint);
}

std::optional<QNetworkProxy> NewVersionWindow::CurrentProxy() {
    // A proxy that is not chosen becomes an explicit NoProxy, which HttpTransfer sets on its
    // manager, so no environment proxy is used.
    if (!ProxyChosen(proxy_.use.toStdString())) return QNetworkProxy(QNetworkProxy::NoProxy);
    if (!IsValidProxyPort(proxy_.port)) {
        prompts_.Error(this, QStringLiteral("The proxy port %1 is not a port from 1 to 65535. Please correct it "
                                            "under Settings.")
                                 .arg(proxy_.port));
        // Returning nothing makes DownloadWithProgress stop before any dialog opens; the user has
        // already been told why.
        return std::nullopt;
    }
    if (proxy_.host.trimmed().isEmpty()) {
        prompts_.Error(this, QStringLiteral("No proxy server is set. Please enter one under Settings."));
        return std::nullopt;
    }
    // The cast comes only after the port check; the host is trimmed in the same way as in the
    // emptiness check.
    return QNetworkProxy(QNetworkProxy::HttpProxy, proxy_.host.trimmed(), static_cast<quint16>(proxy_.port));
}

bool NewVersionWindow::DownloadWithProgress(const QString& address, const QString& destination, qint64 maxBytes) {
    const std::optional<QNetworkProxy> proxy = CurrentProxy();
    if (!proxy) return false;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
        prompts_.Error(this,
                       QStringLiteral("Could not create the folder %1").arg(QFileInfo(destination).absolutePath()));
        return false;
    }
    DownloadProgressDialog dialog(transfer_, {address, destination, *proxy, maxBytes}, this);
    dialog.onProgress = [this](const QString& text) { Status(text); };
    Status(QStringLiteral("Loading..."));
    // The dialog runs its own event loop; Accepted comes only from a successful onFinished.
    const bool ok = dialog.exec() == QDialog::Accepted;
    const TransferResult& r = dialog.Result();
    if (r) {
        Status(QStringLiteral("Done."));
        return ok;
    }
    const TransferFailure& failure = r.failure();
    switch (failure.kind) {
        case TransferFailure::Kind::HttpError:
            // For example, status 404 with reason "Not found" shows "Failed : 404 Not found", and
            // the status panel shows the reason.
            prompts_.Error(this, QStringLiteral("Failed : %1 %2").arg(QString::number(failure.status), failure.reason));
            Status(failure.reason);
            break;
        case TransferFailure::Kind::Failed:
            prompts_.Error(this, QString::fromStdString(failure.text));
            Status(QString::fromStdString(failure.text));
            break;
        // An abort shows no message box, only the status text.
        case TransferFailure::Kind::Aborted:
            Status(QStringLiteral("Aborted."));
            break;
    }
    return false;
}

void NewVersionWindow::OnGetInfo() {
    if (DownloadWithProgress(NewsAddress(), newsFileName_, kMaxNewsBytes)) {
        // Marks the stored news as read, so the first show does not load the file a second time.
        storedNewsRead_ = true;
        LoadVersionInfoFile(newsFileName_);
    }
}

void NewVersionWindow::OnGotoSite() {
    // An address the desktop cannot open is told.
    if (!header_ || header_->webAddress.empty()) return;
    if (const Result<void> opened = OpenAddress(QString::fromStdString(header_->webAddress)); !opened)
        prompts_.Error(this, QString::fromStdString(opened.error()));
}

void NewVersionWindow::OnDownload() {
    if (!header_ || header_->downloadAddress.empty()) return;
    // The announced name is used only through DownloadSaveName; when it yields nothing, the
    // download is refused with a message.
    const std::optional<std::string> name = DownloadSaveName(header_->downloadFileName);
    if (!name) {
        prompts_.Error(this, QStringLiteral("The announced file name \"%1\" cannot be used for a download.")
                                 .arg(QString::fromStdString(header_->downloadFileName)));
        return;
    }
    // Saved in the same folder as the news file.
    const QString destination = DataDirectory() + QLatin1Char('/') + QString::fromStdString(*name);
    // Only an explicit Yes overwrites an existing file; Confirm is asked with false, and any other
    // answer stops here.
    if (QFileInfo::exists(destination) &&
        prompts_.Confirm(this, QStringLiteral("Overwrite %1").arg(destination), false) != UserPrompts::Answer::Yes)
        return;
    // Downloads are capped by MaxDownloadBytes, not by the news limit.
    if (DownloadWithProgress(QString::fromStdString(header_->downloadAddress), destination, MaxDownloadBytes()))
        prompts_.Information(this, QStringLiteral("Download completed. To install the latest version, you have to "
                                                  "close this application and run %1.")
                                       .arg(destination));
}

void NewVersionWindow::OnSettings() {
    // The dialog is filled from the current settings. They change only on Accept, and use is
    // written back as "Yes" or "No", the form that ProxyChosen reads.
    proxyDialog_->Show(proxy_.host, proxy_.port, proxy_.use);
    if (proxyDialog_->exec() != QDialog::Accepted) return;
    proxy_.host = proxyDialog_->Server();
    proxy_.port = proxyDialog_->Port();
    proxy_.use = proxyDialog_->UseProxy() ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace zel
