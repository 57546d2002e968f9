// One HTTP GET into a file, for the product news and its download. The
// answer streams into a temporary file beside the destination, which
// replaces the destination only when the server answered 200, the whole
// body arrived within the size limit and the transfer was not aborted.
// Redirects are followed up to five times, to http and https only.
#pragma once

#include "common/result/Result.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class QSaveFile;

namespace zel {

// How a transfer ended that did not put the file in place.
struct TransferFailure {
    enum class Kind { HttpError, Failed, Aborted };
    Kind kind = Kind::Aborted;
    int status = 0;    // the HTTP status of the last answer, 0 when none came
    QString reason;    // its reason phrase, first letter in upper case (HttpError)
    std::string text;  // for the user (Failed)
};
// The file is in place, or how the transfer ended without it.
using TransferResult = Result<void, TransferFailure>;

class HttpTransfer : public QObject {
public:
    // userAgent and from are sent with every request.
    HttpTransfer(QString userAgent, QString from, QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Starts a GET of address into destination through proxy (NoProxy for
    // a direct connection). onFinished comes once, after Start returned,
    // unless Abort comes first.
    void Start(const QString& address, const QString& destination, const QNetworkProxy& proxy, qint64 maxBytes);
    // Stops the transfer; nothing is written from then on, the temporary
    // file is gone and onFinished does not come.
    void Abort();
    bool Running() const { return reply_ != nullptr; }

    std::function<void(qint64 receivedBytes)> onReceived;
    std::function<void(const TransferResult&)> onFinished;

private:
    void MetaData();
    void ReadBody();
    void Request(const QUrl& url);
    // Follows a redirect to target when it may be followed; else fails.
    bool Redirected(const QUrl& target);
    void Finished();
    // Stops the transfer and reports it failed, saying why.
    void EndFailed(const QString& text);
    void End(const TransferResult& result);
    void DropReply();

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    QString destination_;
    QString address_;
    qint64 maxBytes_ = 0;
    qint64 received_ = 0;
    int redirects_ = 0;
    int status_ = 0;
    bool failed_ = false;
    unsigned generation_ = 0;
    QString userAgent_;
    QString from_;
};

}  // namespace zel
