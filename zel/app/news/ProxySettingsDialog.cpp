/*
 * A fixed-size dialog that edits a proxy host, port and use flag. Show fills the three widgets,
 * the Load button fills them from options_.LoadSystem(), and the caller reads Server, Port and
 * UseProxy back after the dialog closes. The dialog writes none of these values anywhere itself;
 * OK and Cancel only close it with accept or reject.
 */
#include "ProxySettingsDialog.h"

#include "zel/app/news/core/ProductNews.h"
#include "zel/app/program/ProgramSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

ProxySettingsDialog::ProxySettingsDialog(ProxyOptions& options, QWidget* parent) : QDialog(parent), options_(options) {
    setWindowTitle(QStringLiteral("Proxy Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    serverEdit_ = new QLineEdit(this);
    serverEdit_->setObjectName(QStringLiteral("serverEdit"));
    serverEdit_->setMaxLength(120);
    portSpin_ = new QSpinBox(this);
    portSpin_->setObjectName(QStringLiteral("portSpin"));
    // The spin box accepts only ports that IsValidProxyPort accepts, so Port() always returns a
    // value in 1..65535.
    portSpin_->setRange(kMinProxyPort, kMaxProxyPort);
    // 80 is what the dialog shows until Show or the Load button supplies a port.
    portSpin_->setValue(80);
    useProxyCheck_ = new QCheckBox(QStringLiteral("Use Proxy Server"), this);
    useProxyCheck_->setObjectName(QStringLiteral("useProxyCheck"));
    loadSystemButton_ = new QPushButton(QStringLiteral("Load proxy settings from registry"), this);
    loadSystemButton_->setObjectName(QStringLiteral("loadSystemButton"));
    loadSystemButton_->setToolTip(QStringLiteral("Get settings from registry."));
    loadSystemButton_->setStatusTip(loadSystemButton_->toolTip());
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda drops the clicked signal's checked argument, which LoadSystemSettings does not
    // take.
    connect(loadSystemButton_, &QPushButton::clicked, this, [this] { LoadSystemSettings(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Proxy Server"), serverEdit_);
    form->addRow(QStringLiteral("Proxy Port"), portSpin_);
    form->addRow(QString(), useProxyCheck_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(loadSystemButton_);
    layout->addStretch();
    layout->addLayout(buttons);
    // The size is fixed at the layout's preferred size, but never smaller than 295 by 206 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(295, 206)));
}

void ProxySettingsDialog::Show(const QString& host, int32_t port, const QString& use) {
    serverEdit_->setText(host);
    // QSpinBox::setValue would clamp an out-of-range port to the nearest end, so 0 would show as 1
    // and 70000 as 65535. Checking first shows 80 for both instead.
    portSpin_->setValue(IsValidProxyPort(port) ? port : 80);
    // The flag is matched without regard to case, so "yes" and "YES" both tick the box; anything
    // else, including an empty string, clears it.
    useProxyCheck_->setChecked(ProxyChosen(use.toStdString()));
}

void ProxySettingsDialog::LoadSystemSettings() {
    const ProxySettings settings = options_.LoadSystem();
    Show(QString::fromStdString(settings.host), settings.port, QString::fromStdString(settings.use));
}

QString ProxySettingsDialog::Server() const { return serverEdit_->text(); }

int ProxySettingsDialog::Port() const { return portSpin_->value(); }

bool ProxySettingsDialog::UseProxy() const { return useProxyCheck_->isChecked(); }

}  // namespace zel
