/*
 * A fixed-size dialog for editing an HTTP proxy's server, its port and whether to use it. The
 * owner fills the controls through Show. The system-settings button calls LoadSystem on options_,
 * which reads the environment, overwrites the host, port and use held there, and then shows those
 * values. OK and Cancel only accept or reject the dialog.
 */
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

namespace zel {

ProxySettingsDialog::ProxySettingsDialog(ProxyOptions& options, QWidget* parent) : QDialog(parent), options_(options) {
    setWindowTitle(QStringLiteral("Proxy Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    serverEdit = new QLineEdit(this);
    serverEdit->setMaxLength(120);
    portSpin = new QSpinBox(this);
    portSpin->setRange(kMinProxyPort, kMaxProxyPort);
    portSpin->setValue(80);
    useProxyCheck = new QCheckBox(QStringLiteral("Use Proxy Server"), this);
    loadSystemButton = new QPushButton(QStringLiteral("Load proxy settings from registry"), this);
    loadSystemButton->setToolTip(QStringLiteral("Get settings from registry."));
    loadSystemButton->setStatusTip(loadSystemButton->toolTip());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(loadSystemButton, &QPushButton::clicked, this, [this] { LoadSystemSettings(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Proxy Server"), serverEdit);
    form->addRow(QStringLiteral("Proxy Port"), portSpin);
    form->addRow(QString(), useProxyCheck);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(loadSystemButton);
    layout->addStretch();
    layout->addLayout(buttons);
    // At least 295 x 206 pixels, or larger if the layout needs it, and the user cannot resize it.
    setFixedSize(sizeHint().expandedTo(QSize(295, 206)));
}

void ProxySettingsDialog::Show(const QString& host, int32_t port, const QString& use) {
    serverEdit->setText(host);
    // A port outside the allowed range is shown as 80.
    portSpin->setValue(IsValidProxyPort(port) ? port : 80);
    // ProxyChosen turns the stored use text into the check state.
    useProxyCheck->setChecked(ProxyChosen(use.toStdString()));
}

void ProxySettingsDialog::LoadSystemSettings() {
    const ProxySettings settings = options_.LoadSystem();
    Show(QString::fromStdString(settings.host), settings.port, QString::fromStdString(settings.use));
}

}  // namespace zel
