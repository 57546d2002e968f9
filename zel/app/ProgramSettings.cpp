/*
 * Keeps the program's strings, string lists and window positions in an INI-format file under the
 * user's config directory, and the HTTP proxy settings in a separate zel.ini. Each read or write
 * opens its own QSettings on the file, so the functions share only the file. ProxyOptions keeps
 * host, port and use in members, and Load must run before Save does anything.
 */
#include "ProgramSettings.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

QString ConfigDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Falls back to ~/.config when Qt reports no writable config location.
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    return dir;
}

// The key path below the program's key, with '/' between its parts.
QString GroupOf(const QString& SubKey) {
    QString g = SubKey;
    // For example "A\B\C" becomes the group path "A/B/C", so each part is a nested group.
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

}  // namespace

QString RegistryFileName() { return ConfigDirectory() + QStringLiteral("/Quenby/ZEL.conf"); }

bool ReadRegistryString(const QString& SubKey, const QString& ValueName, QString& Value) {
    QSettings s(RegistryFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(SubKey));
    // A missing value returns false and leaves Value as it was.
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
    // Names are ordered by the integer after the prefix. A suffix that is not a non-negative
    // integer counts as -1 and sorts after every numbered name, and equal numbers fall back to
    // name order. With prefix "Item", the names Item10, ItemX, Item2 and Item02 come out as
    // Item02, Item2, Item10, ItemX.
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
    // Values are appended, and List is not cleared first.
    for (const QString& name : names) List << s.value(name).toString();
    return true;
}

bool WriteRegistryStringList(const QString& SubKey, const QString& Prefix, const QStringList& List) {
    QSettings s(RegistryFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(SubKey));
    // Every value in the group goes, whatever its prefix, so a shorter list leaves no old entries
    // behind.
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
    // With nothing stored, the form is just shown at its current geometry.
    if (!ReadRegistryString(SubKey, ValueName, text)) {
        Form->setVisible(true);
        QApplication::processEvents();
        return;
    }
    const auto p = ParseFormPosition(text.toStdString(), HonourMaximized);
    // Text that does not parse leaves both geometry and visibility untouched.
    if (p) {
        // A maximized form keeps its normal geometry, and only the state flag is added.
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
    // Lets pending show, state and geometry events be handled before the caller continues.
    QApplication::processEvents();
}

ProxySettings ProxyOptions::LoadSystem() {
    host.clear();
    port = 80;
    use = QStringLiteral("No");
    const char* env = std::getenv("http_proxy");
    // The lower-case variable wins, and the upper-case one is read only when that is unset or
    // empty.
    if (env == nullptr || *env == '\0') env = std::getenv("HTTP_PROXY");
    if (env != nullptr && *env != '\0') {
        const ProxySettings found = ParseProxyAddress(env);
        host = QString::fromStdString(found.host);
        port = found.port;
        use = QString::fromStdString(found.use);
    }
    // Mirrors the members just set, which hold the defaults (no host, port 80, use "No") when
    // neither variable is found.
    ProxySettings settings;
    settings.host = host.toStdString();
    settings.port = port;
    settings.use = use.toStdString();
    return settings;
}

void ProxyOptions::Load() {
    iniFileName = ConfigDirectory() + QStringLiteral("/zel.ini");
    // Values in zel.ini override the system ones. Absent keys keep the system values, and a stored
    // port that is not an integer keeps the system port.
    LoadSystem();
    QSettings ini(iniFileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SectionData"));
    host = ini.value(QStringLiteral("ProxyHost"), host).toString();
    bool ok = false;
    const int stored = ini.value(QStringLiteral("ProxyPort"), port).toInt(&ok);
    if (ok) port = stored;
    use = ini.value(QStringLiteral("ProxyUse"), use).toString();
}

void ProxyOptions::Save() const {
    // Empty until Load has run, so Save before Load writes nothing.
    if (iniFileName.isEmpty()) return;
    QSettings ini(iniFileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SectionData"));
    ini.setValue(QStringLiteral("ProxyHost"), host);
    ini.setValue(QStringLiteral("ProxyPort"), port);
    ini.setValue(QStringLiteral("ProxyUse"), use);
    ini.endGroup();
    ini.sync();
}
