#include "ProgramSettings.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

QString ProxyHost;
int32_t ProxyPort = 80;
QString ProxyUse = QStringLiteral("No");
QString IniFileName;

namespace {

QString ConfigDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    return dir;
}

// The key path below the program's key, with '/' between its parts.
QString GroupOf(const QString& SubKey) {
    QString g = SubKey;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

}  // namespace

QString RegistryFileName() { return ConfigDirectory() + QStringLiteral("/Quenby/ZEL.conf"); }

bool ReadRegistryString(const QString& SubKey, const QString& ValueName, QString& Value) {
    QSettings s(RegistryFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(SubKey));
    if (!s.contains(ValueName)) return false;
    Value = s.value(ValueName).toString();
    return true;
}

bool WriteRegistryString(const QString& SubKey, const QString& ValueName, const QString& Value) {
    QSettings s(RegistryFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(SubKey));
    s.setValue(ValueName, Value);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ReadRegistryStringList(const QString& SubKey, const QString& Prefix, QStringList& List) {
    QSettings s(RegistryFileName(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return false;
    s.beginGroup(GroupOf(SubKey));
    QStringList names;
    for (const QString& name : s.childKeys())
        if (name.startsWith(Prefix, Qt::CaseSensitive)) names << name;
    auto number = [&](const QString& name) {
        bool ok = false;
        const int n = name.mid(Prefix.size()).toInt(&ok);
        return ok && n >= 0 ? n : -1;
    };
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int na = number(a), nb = number(b);
        if ((na < 0) != (nb < 0)) return nb < 0;
        return na != nb ? na < nb : a < b;
    });
    for (const QString& name : names) List << s.value(name).toString();
    return true;
}

bool WriteRegistryStringList(const QString& SubKey, const QString& Prefix, const QStringList& List) {
    QSettings s(RegistryFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(SubKey));
    for (const QString& name : s.childKeys()) s.remove(name);
    for (int i = 0; i < List.size(); ++i) s.setValue(Prefix + QString::number(i), List[i]);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

void SaveFormPosition(QWidget* Form, const QString& SubKey, const QString& ValueName, bool HonourMaximized) {
    const QRect g = Form->geometry();
    const std::string text = FormatFormPosition(Form->isVisible(), Form->isMaximized(), g.left(), g.top(), g.width(),
                                                g.height(), HonourMaximized);
    WriteRegistryString(SubKey, ValueName, QString::fromStdString(text));
}

void RestoreFormPosition(QWidget* Form, const QString& SubKey, const QString& ValueName, bool HonourMaximized) {
    QString text;
    if (!ReadRegistryString(SubKey, ValueName, text)) {
        Form->setVisible(true);
        QApplication::processEvents();
        return;
    }
    const auto p = ParseFormPosition(text.toStdString(), HonourMaximized);
    if (p) {
        if (p->maximized) {
            Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
        } else {
            QRect g = Form->geometry();
            if (p->left) g.moveLeft(*p->left);
            if (p->top) g.moveTop(*p->top);
            if (p->width) g.setWidth(*p->width);
            if (p->height) g.setHeight(*p->height);
            Form->setGeometry(g);
        }
        Form->setVisible(p->visible);
    }
    QApplication::processEvents();
}

void GetSystemProxySettings(ProxySettings& Settings) {
    ProxyHost.clear();
    ProxyPort = 80;
    ProxyUse = QStringLiteral("No");
    const char* env = std::getenv("http_proxy");
    if (env == nullptr || *env == '\0') env = std::getenv("HTTP_PROXY");
    if (env != nullptr && *env != '\0') {
        const ProxySettings found = ParseProxyAddress(env);
        ProxyHost = QString::fromStdString(found.host);
        ProxyPort = found.port;
        ProxyUse = QString::fromStdString(found.use);
    }
    Settings.host = ProxyHost.toStdString();
    Settings.port = ProxyPort;
    Settings.use = ProxyUse.toStdString();
}

void LoadProxySettings() {
    IniFileName = ConfigDirectory() + QStringLiteral("/zel.ini");
    ProxySettings system;
    GetSystemProxySettings(system);
    QSettings ini(IniFileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SectionData"));
    ProxyHost = ini.value(QStringLiteral("ProxyHost"), ProxyHost).toString();
    bool ok = false;
    const int port = ini.value(QStringLiteral("ProxyPort"), ProxyPort).toInt(&ok);
    if (ok) ProxyPort = port;
    ProxyUse = ini.value(QStringLiteral("ProxyUse"), ProxyUse).toString();
}

void SaveProxySettings() {
    if (IniFileName.isEmpty()) return;
    QSettings ini(IniFileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SectionData"));
    ini.setValue(QStringLiteral("ProxyHost"), ProxyHost);
    ini.setValue(QStringLiteral("ProxyPort"), ProxyPort);
    ini.setValue(QStringLiteral("ProxyUse"), ProxyUse);
    ini.endGroup();
    ini.sync();
}
