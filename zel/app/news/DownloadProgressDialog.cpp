/*
 * Runs one HttpTransfer under a small modal dialog. The transfer is not started by the
 * constructor: showEvent arms a 100 ms single-shot timer, and TimerFired installs the transfer's
 * callbacks and calls Start. onFinished stores the result in result_ and closes the dialog with
 * Accepted or Rejected. reject, reached by Abort or Escape, detaches the callbacks and aborts a
 * transfer that has not yet reported, so no callback reaches the dialog after it closes.
 */
#include "DownloadProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace zel {

DownloadProgressDialog::DownloadProgressDialog(HttpTransfer* transfer, DownloadRequest request, QWidget* parent)
    : QDialog(parent), transfer_(transfer), request_(std::move(request)) {
    setWindowTitle(QStringLiteral("Downloading..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    messageLabel_ = new QLabel(QStringLiteral("Please wait while downloading..."), this);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setMinimumWidth(265);
    cancelButton_ = new QPushButton(QStringLiteral("Abort"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setDefault(true);
    // Routed through reject so that Abort runs the same teardown as Escape or closing the window.
    connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancelButton_);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageLabel_);
    layout->addLayout(row);
    // Keeps at least 294 x 91 pixels, or the layout's own size hint if that is larger, and forbids
    // resizing.
    setFixedSize(sizeHint().expandedTo(QSize(294, 91)));
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { TimerFired(); });
}

void DownloadProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Starts the timer only while nothing has run yet: no transfer is running and result_ still
    // holds its initial Aborted failure. A second show, or a show after a result arrived, does not
    // start another transfer.
    if (!transfer_->Running() && !result_ && result_.failure().kind == TransferFailure::Kind::Aborted &&
        !timer_->isActive())
        timer_->start();
}

void DownloadProgressDialog::TimerFired() {
    timer_->stop();
    // Each call gets the running total of bytes kept so far. The same text goes to the label and
    // to onProgress.
    transfer_->onReceived = [this](qint64 received) {
        const QString text = QStringLiteral("Loading... received %1 bytes.").arg(received);
        messageLabel_->setText(text);
        if (onProgress) onProgress(text);
    };
    transfer_->onFinished = [this](const TransferResult& r) {
        result_ = r;
        // Clearing both callbacks also tells reject that the transfer has already reported, so a
        // later reject does not abort it again or overwrite result_.
        transfer_->onReceived = nullptr;
        transfer_->onFinished = nullptr;
        done(r ? QDialog::Accepted : QDialog::Rejected);
    };
    // Start reports every outcome through onFinished, including an address it refuses, so the
    // dialog always closes through done().
    transfer_->Start(request_.address, request_.destination, request_.proxy, request_.maxBytes);
}

void DownloadProgressDialog::reject() {
    timer_->stop();
    // Before the timer fires, onFinished is still unset, so closing early only stops the timer and
    // leaves result_ as its initial Aborted failure.
    if (transfer_->onFinished) {  // still running: stop it before anything more is written
        transfer_->onReceived = nullptr;
        transfer_->onFinished = nullptr;
        transfer_->Abort();
        result_ = TransferFailure{};
    }
    QDialog::done(QDialog::Rejected);
}

}  // namespace zel
