// "Proxy Settings": the HTTP proxy the product-news window fetches through.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zel {

struct ProxyOptions;

class ProxySettingsDialog : public QDialog {
public:
    // options: the program's proxy settings, which Load System replaces.
    explicit ProxySettingsDialog(ProxyOptions& options, QWidget* parent = nullptr);

    // Shows host, port and use flag; a port outside 1..65535 shows as 80.
    void Show(const QString& host, int32_t port, const QString& use);
    // Fetches the system's proxy settings (which become the program's) and
    // shows them.
    void LoadSystemSettings();

    // What the dialog shows.
    QString Server() const;
    int Port() const;
    bool UseProxy() const;

private:
    ProxyOptions& options_;
    QLineEdit* serverEdit_ = nullptr;
    QSpinBox* portSpin_ = nullptr;
    QCheckBox* useProxyCheck_ = nullptr;
    QPushButton* loadSystemButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace zel
