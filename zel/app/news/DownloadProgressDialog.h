// "Downloading...": the modal dialog a transfer runs under. It starts the
// transfer once it is shown, shows the bytes received, and ends with OK
// when the transfer succeeded; Abort stops the transfer at once.
#pragma once

#include "HttpTransfer.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace zel {

// What the transfer is given when it starts.
struct DownloadRequest {
    QString address, destination;
    QNetworkProxy proxy;
    qint64 maxBytes = 0;
};

class DownloadProgressDialog : public QDialog {
public:
    DownloadProgressDialog(HttpTransfer* transfer, DownloadRequest request, QWidget* parent = nullptr);

    const TransferResult& Result() const { return result_; }
    // Called with each progress text ("Loading... received 10 bytes.").
    std::function<void(const QString&)> onProgress;

    // Closing the dialog in any way aborts the transfer.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TimerFired();

    HttpTransfer* transfer_ = nullptr;
    DownloadRequest request_;
    QTimer* timer_ = nullptr;
    TransferResult result_ = TransferFailure{};
    QLabel* messageLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace zel
