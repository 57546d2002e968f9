/*
 * Fetches one URL at a time into a QSaveFile. Start checks the address and resets the per-transfer
 * state, then Request issues a GET; the reply's metaDataChanged, readyRead and finished signals
 * drive MetaData, ReadBody and Finished. Every outcome passes through End or EndFailed, which drop
 * the reply and any unsaved file before calling onFinished. Abort increments generation_ and sets
 * failed_, so queued reports and later reply signals are ignored. A redirect discards what was
 * counted and written, then calls Request again while keeping the redirect count.
 */
#include "HttpTransfer.h"

#include "zel/app/news/core/ProductNews.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <utility>

namespace zel {

namespace {

// At most 64 KiB is read per call, so the size limit is checked between pieces rather than after a
// whole buffered body.
constexpr qint64 kChunk = 64 * 1024;

// Upper-cases only the first character; an empty string is returned unchanged.
QString FirstUpper(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

HttpTransfer::HttpTransfer(QString userAgent, QString from, QObject* parent)
    : QObject(parent), userAgent_(std::move(userAgent)), from_(std::move(from)) {}

// Destroying the object aborts any transfer, which disconnects the reply and discards the
// temporary file.
HttpTransfer::~HttpTransfer() { Abort(); }

void HttpTransfer::Start(const QString& address, const QString& destination, const QNetworkProxy& proxy,
                         qint64 maxBytes) {
    // Drops any earlier reply and partial file, and increments generation_ so a queued failure
    // from an earlier Start is ignored.
    Abort();
    // Abort has just set failed_; it is cleared so the new reply's signals are handled.
    failed_ = false;
    destination_ = destination;
    address_ = address;
    maxBytes_ = maxBytes;
    received_ = 0;
    redirects_ = 0;
    status_ = 0;
    const QUrl url(address, QUrl::StrictMode);
    // The URL must pass IsTransferAddress, parse in strict mode and name a host; otherwise no
    // request is made.
    if (!IsTransferAddress(address.toStdString()) || !url.isValid() || url.host().isEmpty()) {
        // Reported once the caller is back in the event loop, as any outcome.
        failed_ = true;
        // The zero-delay single shot lets onFinished arrive after Start has returned, as it does
        // for network outcomes. The captured generation drops the report if Start or Abort runs
        // again first.
        QTimer::singleShot(0, this, [this, address, generation = generation_] {
            if (generation != generation_) return;  // a new transfer or an Abort came first
            const QString text =
                QStringLiteral("The address \"%1\" cannot be fetched: only http and https addresses are used.")
                    .arg(address);
            if (onFinished)
                onFinished(TransferFailure{TransferFailure::Kind::Failed, 0, QString(), text.toStdString()});
        });
        return;
    }
    // The proxy of this transfer, set every time: no proxy means none, not
    // whatever the environment names.
    manager_.setProxy(proxy);
    Request(url);
}

void HttpTransfer::Request(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    // The Referer header carries the user agent text, not an address.
    request.setRawHeader("Referer", userAgent_.toUtf8());
    request.setRawHeader("From", from_.toUtf8());
    // Redirects are followed here, where each target is checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    reply_ = manager_.get(request);
    // All three connections are removed in DropReply, so a dropped reply can no longer call back
    // into this object.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { MetaData(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { ReadBody(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { Finished(); });
}

void HttpTransfer::Abort() {
    // Incrementing generation_ cancels any queued invalid-address report. failed_ makes MetaData,
    // ReadBody and Finished return at once.
    ++generation_;
    failed_ = true;
    DropReply();
    if (file_) file_->cancelWriting();
    file_.reset();  // removes the temporary file
}

void HttpTransfer::DropReply() {
    if (!reply_) return;
    // reply_ is cleared before abort(), so any signal emitted during the abort finds no current
    // reply. deleteLater is used because this may run inside one of that reply's own slots.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void HttpTransfer::MetaData() {
    if (!reply_ || failed_) return;
    // The status is taken as soon as the headers arrive, so ReadBody knows whether to keep the
    // body.
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // Refuses early only for a 200 answer that declares its length: with maxBytes_ 1000, a
    // Content-Length of 1001 fails before any body is read. Other answers are still limited in
    // ReadBody.
    if (status_ == 200 && length.isValid() && length.toLongLong() > maxBytes_)
        EndFailed(QStringLiteral("The answer from %1 is larger than %2 bytes and was not taken.")
                      .arg(address_)
                      .arg(maxBytes_));
}

void HttpTransfer::ReadBody() {
    // All three conditions are checked again on each pass because EndFailed or onReceived may have
    // aborted the transfer.
    while (reply_ && !failed_ && reply_->bytesAvailable() > 0) {
        const QByteArray chunk = reply_->read(kChunk);
        received_ += chunk.size();
        // Bytes count before the status check, so error pages count against the limit too. Exactly
        // maxBytes_ is allowed: with a limit of 100, chunks of 64 and 40 reach 104 and fail on the
        // second chunk.
        if (received_ > maxBytes_) {
            EndFailed(QStringLiteral("The answer from %1 is larger than %2 bytes and was not taken.")
                          .arg(address_)
                          .arg(maxBytes_));
            return;
        }
        if (status_ != 200) continue;  // an error page is counted, not kept
        // The save file is created on the first kept chunk, so a refused or redirected answer
        // never touches the destination.
        if (!file_) {
            file_ = std::make_unique<QSaveFile>(destination_);
            if (!file_->open(QIODevice::WriteOnly)) {
                EndFailed(QStringLiteral("Could not save %1: %2").arg(destination_, file_->errorString()));
                return;
            }
        }
        // A short write counts as a failure, just like an error.
        if (file_->write(chunk) != chunk.size()) {
            EndFailed(QStringLiteral("Could not save %1: %2").arg(destination_, file_->errorString()));
            return;
        }
        if (onReceived) onReceived(received_);
    }
}

bool HttpTransfer::Redirected(const QUrl& target) {
    // redirects_ counts hops across the whole Start, because Redirected keeps it while resetting
    // received_ and status_.
    ++redirects_;
    const QString to = target.toString(QUrl::FullyEncoded);
    if (!MayFollowRedirect(redirects_, to.toStdString())) {
        EndFailed(QStringLiteral("The server sent the transfer on to \"%1\", which is not followed.").arg(to));
        return false;
    }
    // What came so far belonged to the redirect.
    DropReply();
    received_ = 0;
    status_ = 0;
    if (file_) file_->cancelWriting();
    file_.reset();
    Request(target);
    return true;
}

void HttpTransfer::Finished() {
    if (!reply_ || failed_) return;
    // Drains the bytes still buffered before the final checks; this may itself end the transfer.
    ReadBody();
    if (!reply_ || failed_) return;
    status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means no HTTP answer came at all, for example a connection failure, so the
    // reply's error text is reported.
    if (status_ == 0) {
        EndFailed(QStringLiteral("Could not fetch %1: %2").arg(address_, reply_->errorString()));
        return;
    }
    const QVariant location = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (status_ >= 300 && status_ < 400 && location.isValid()) {
        Redirected(reply_->url().resolved(location.toUrl()));
        return;
    }
    if (status_ != 200) {
        const QString reason = FirstUpper(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        // An HTTP error carries the status and the reason but no text; the caller words the
        // message.
        End(TransferFailure{TransferFailure::Kind::HttpError, status_, reason, std::string()});
        return;
    }
    // A 200 answer can still end with a network error, for example when the connection breaks
    // mid-body.
    if (reply_->error() != QNetworkReply::NoError) {
        EndFailed(QStringLiteral("Could not fetch %1: %2").arg(address_, reply_->errorString()));
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // Compares the declared length with the bytes counted: a Content-Length of 500 with 300 bytes
    // read fails with "300 of 500".
    if (length.isValid() && length.toLongLong() != received_) {
        EndFailed(QStringLiteral("The transfer from %1 ended early: %2 of %3 bytes arrived.")
                      .arg(address_)
                      .arg(received_)
                      .arg(length.toLongLong()));
        return;
    }
    // An empty 200 body never reached ReadBody's file creation, so the file is created here and
    // commit leaves an empty destination.
    if (!file_) {  // an empty answer
        file_ = std::make_unique<QSaveFile>(destination_);
        if (!file_->open(QIODevice::WriteOnly)) {
            EndFailed(QStringLiteral("Could not save %1: %2").arg(destination_, file_->errorString()));
            return;
        }
    }
    // Data from the server is never made a program.
    file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
    // The destination is replaced only here; any earlier failure discards the temporary file
    // instead.
    if (!file_->commit()) {
        EndFailed(QStringLiteral("Could not save %1: %2").arg(destination_, file_->errorString()));
        return;
    }
    file_.reset();
    End(TransferResult());
}

void HttpTransfer::EndFailed(const QString& text) {
    // Abort runs before onFinished, so the callback may start a new transfer. status_ is not reset
    // by Abort, so the failure keeps the last HTTP status.
    Abort();
    if (onFinished) onFinished(TransferFailure{TransferFailure::Kind::Failed, status_, QString(), text.toStdString()});
}

// Does not touch generation_ or failed_; it only releases the reply and any unsaved file before
// reporting.
void HttpTransfer::End(const TransferResult& result) {
    DropReply();
    file_.reset();
    if (onFinished) onFinished(result);
}

}  // namespace zel
