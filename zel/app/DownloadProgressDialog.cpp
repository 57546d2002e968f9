/*
 * A modal dialog that starts an HttpTransfer shortly after it is shown, reports the byte count as
 * data arrives, and closes with the transfer's result. The caller sets address, destination, proxy
 * and maxBytes before showing it. showEvent arms a 100 ms single-shot timer, and TimerFired then
 * hooks the transfer's callbacks and starts it. Either onFinished or reject ends the dialog.
 */
#include "DownloadProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

DownloadProgressDialog::DownloadProgressDialog(HttpTransfer* transfer, QWidget* parent)
    : QDialog(parent), transfer_(transfer) {
    setWindowTitle(QStringLiteral("Downloading..."));
    // Customizing the window hints keeps only the title bar, so the frame offers no close button;
    // the Abort button or Escape end the dialog through reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    messageLabel = new QLabel(QStringLiteral("Please wait while downloading..."), this);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setMinimumWidth(265);
    cancelButton = new QPushButton(QStringLiteral("Abort"), this);
    cancelButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancelButton);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageLabel);
    layout->addLayout(row);
    setFixedSize(sizeHint().expandedTo(QSize(294, 91)));
    // Aborted stands until a result arrives, so a dialog rejected before the transfer starts
    // reports Aborted.
    result_.outcome = TransferResult::Outcome::Aborted;
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { TimerFired(); });
}

void DownloadProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Starts the transfer only once: not while it runs, not after a result has come in, and not a
    // second time while the timer is still waiting.
    if (!transfer_->Running() && result_.outcome == TransferResult::Outcome::Aborted && !timer_->isActive())
        timer_->start();
}

void DownloadProgressDialog::TimerFired() {
    timer_->stop();
    transfer_->onReceived = [this](qint64 received) {
        const QString text = QStringLiteral("Loading... received %1 bytes.").arg(received);
        messageLabel->setText(text);
        if (onProgress) onProgress(text);
    };
    transfer_->onFinished = [this](const TransferResult& r) {
        result_ = r;
        // The callbacks are dropped before done, so nothing more reaches this dialog after it
        // closes.
        transfer_->onReceived = nullptr;
        transfer_->onFinished = nullptr;
        done(r.outcome == TransferResult::Outcome::Done ? QDialog::Accepted : QDialog::Rejected);
    };
    transfer_->Start(address, destination, proxy, maxBytes);
}

void DownloadProgressDialog::reject() {
    // Stopping a pending timer means a dialog rejected within the first 100 ms never starts the
    // transfer.
    timer_->stop();
    if (transfer_->onFinished) {  // still running: stop it before anything more is written
        transfer_->onReceived = nullptr;
        transfer_->onFinished = nullptr;
        transfer_->Abort();
        result_ = TransferResult{};
        result_.outcome = TransferResult::Outcome::Aborted;
    }
    QDialog::done(QDialog::Rejected);
}

}  // namespace zel
