#include "ProxySettingsDialog.h"

#include "ProductNews.h"
#include "ProgramSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

ProxySettingsDialog::ProxySettingsDialog(ProxyOptions& options, QWidget* parent) : QDialog(parent), options_(options) {
    setWindowTitle(QStringLiteral("Proxy Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ProxyServer = new QLineEdit(this);
    ProxyServer->setMaxLength(120);
    ProxyPort = new QSpinBox(this);
    ProxyPort->setRange(kMinProxyPort, kMaxProxyPort);
    ProxyPort->setValue(80);
    ProxyUse = new QCheckBox(QStringLiteral("Use Proxy Server"), this);
    LoadSystemButton = new QPushButton(QStringLiteral("Load proxy settings from registry"), this);
    LoadSystemButton->setToolTip(QStringLiteral("Get settings from registry."));
    LoadSystemButton->setStatusTip(LoadSystemButton->toolTip());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LoadSystemButton, &QPushButton::clicked, this, [this] { LoadSystemSettings(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Proxy Server"), ProxyServer);
    form->addRow(QStringLiteral("Proxy Port"), ProxyPort);
    form->addRow(QString(), ProxyUse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LoadSystemButton);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(295, 206)));
}

void ProxySettingsDialog::Show(const QString& host, int32_t port, const QString& use) {
    ProxyServer->setText(host);
    ProxyPort->setValue(IsValidProxyPort(port) ? port : 80);
    ProxyUse->setChecked(ProxyChosen(use.toStdString()));
}

void ProxySettingsDialog::LoadSystemSettings() {
    const ProxySettings settings = options_.LoadSystem();
    Show(QString::fromStdString(settings.host), settings.port, QString::fromStdString(settings.use));
}
