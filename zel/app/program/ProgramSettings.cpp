/*
 * Keeps the program's settings in an INI-format file in the user's config directory. Every
 * function opens its own QSettings on SettingsFileName, enters the group built from subKey, and
 * reads or writes there, so nothing is held between calls. The writers sync before they check the
 * status, which is how a failed write comes back as false. Window positions pass through the text
 * of FormatWindowPosition and ParseWindowPosition, stored by the string functions. ProxyOptions
 * keeps its three values in a separate zel.ini, and Save writes nothing until Load has named that
 * file.
 */
#include "ProgramSettings.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace zel {

namespace {

// Falls back to ~/.config when Qt reports no writable config location, so the file names built
// from this one keep a directory part.
QString ConfigDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    return dir;
}

// The key path below the program's key, with '/' between its parts.
QString GroupOf(const QString& subKey) {
    QString g = subKey;
    // QSettings separates groups with '/', so a backslash key such as "A\B" becomes the group path
    // "A/B".
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

}  // namespace

QString SettingsFileName() { return ConfigDirectory() + QStringLiteral("/Quenby/ZEL.conf"); }

std::optional<QString> ReadSettingsString(const QString& subKey, const QString& valueName) {
    QSettings s(SettingsFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(subKey));
    // contains tells a missing value apart from one stored as an empty string; the name is looked
    // up inside the group that beginGroup entered.
    if (!s.contains(valueName)) return std::nullopt;
    return s.value(valueName).toString();
}

bool WriteSettingsString(const QString& subKey, const QString& valueName, const QString& value) {
    QSettings s(SettingsFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(subKey));
    s.setValue(valueName, value);
    s.endGroup();
    // Flushing now makes status report this write's errors.
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<QStringList> ReadSettingsStringList(const QString& subKey, const QString& prefix) {
    QSettings s(SettingsFileName(), QSettings::IniFormat);
    // An unreadable or malformed file gives nothing at all, rather than an empty list.
    if (s.status() != QSettings::NoError) return std::nullopt;
    s.beginGroup(GroupOf(subKey));
    QStringList names;
    for (const QString& name : s.childKeys())
        if (name.startsWith(prefix, Qt::CaseSensitive)) names << name;
    // The number after the prefix, or -1 when the rest is not a non-negative integer: with prefix
    // "Item", "Item12" gives 12, while "Itemx" and "Item" give -1.
    auto number = [&](const QString& name) {
        bool ok = false;
        const int n = name.mid(prefix.size()).toInt(&ok);
        return ok && n >= 0 ? n : -1;
    };
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int na = number(a), nb = number(b);
        // Numbered names come before unnumbered ones. Otherwise the names sort by number, and ties
        // and unnumbered names sort by name, so "Item2" precedes "Item10" and both precede
        // "ItemX".
        if ((na < 0) != (nb < 0)) return nb < 0;
        return na != nb ? na < nb : a < b;
    });
    QStringList list;
    for (const QString& name : names) list << s.value(name).toString();
    return list;
}

bool WriteSettingsStringList(const QString& subKey, const QString& prefix, const QStringList& list) {
    QSettings s(SettingsFileName(), QSettings::IniFormat);
    s.beginGroup(GroupOf(subKey));
    // Removes every value in the group, not only the prefixed ones, so a shorter list leaves no
    // stale entries behind.
    for (const QString& name : s.childKeys()) s.remove(name);
    // Numbering starts at 0: three items with prefix "File" are written as File0, File1 and File2.
    for (int i = 0; i < list.size(); ++i) s.setValue(prefix + QString::number(i), list[i]);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool StoreWindowPosition(QWidget* form, const QString& subKey, const QString& valueName, bool honourMaximized) {
    const QRect g = form->geometry();
    // The visible and maximized flags travel with the geometry; how honourMaximized changes the
    // text is up to FormatWindowPosition.
    const std::string text = FormatWindowPosition(form->isVisible(), form->isMaximized(), g.left(), g.top(), g.width(),
                                                  g.height(), honourMaximized);
    return WriteSettingsString(subKey, valueName, QString::fromStdString(text));
}

void RestoreWindowPosition(QWidget* form, const QString& subKey, const QString& valueName, bool honourMaximized) {
    const std::optional<QString> text = ReadSettingsString(subKey, valueName);
    // With nothing stored, the window is shown at its current geometry.
    if (!text) {
        form->setVisible(true);
        QApplication::processEvents();
        return;
    }
    const auto p = ParseWindowPosition(text->toStdString(), honourMaximized);
    // A text that does not parse leaves the window's geometry and visibility as they are.
    if (p) {
        // Maximizing keeps the current normal geometry. Otherwise, each field present in the text
        // replaces that part of the geometry, and each absent field keeps its current value.
        if (p->maximized) {
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        } else {
            QRect g = form->geometry();
            if (p->left) g.moveLeft(*p->left);
            if (p->top) g.moveTop(*p->top);
            if (p->width) g.setWidth(*p->width);
            if (p->height) g.setHeight(*p->height);
            form->setGeometry(g);
        }
        form->setVisible(p->visible);
    }
    QApplication::processEvents();
}

// Resets to "No" on port 80, then reads http_proxy, or HTTP_PROXY when the lower-case variable is
// unset or empty. The members and the returned struct end up with the same values.
ProxySettings ProxyOptions::LoadSystem() {
    host.clear();
    port = 80;
    use = QStringLiteral("No");
    const char* env = std::getenv("http_proxy");
    if (env == nullptr || *env == '\0') env = std::getenv("HTTP_PROXY");
    if (env != nullptr && *env != '\0') {
        const ProxySettings found = ParseProxyAddress(env);
        host = QString::fromStdString(found.host);
        port = found.port;
        use = QString::fromStdString(found.use);
    }
    ProxySettings settings;
    settings.host = host.toStdString();
    settings.port = port;
    settings.use = use.toStdString();
    return settings;
}

void ProxyOptions::Load() {
    // The file name is set first so that a later Save writes to the same file. Each value stored
    // in SectionData overrides the one from the environment, and any value not stored keeps the
    // environment's.
    iniFileName = ConfigDirectory() + QStringLiteral("/zel.ini");
    LoadSystem();
    QSettings ini(iniFileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SectionData"));
    host = ini.value(QStringLiteral("ProxyHost"), host).toString();
    bool ok = false;
    const int stored = ini.value(QStringLiteral("ProxyPort"), port).toInt(&ok);
    // A stored port that is not a number keeps the system port.
    if (ok) port = stored;
    use = ini.value(QStringLiteral("ProxyUse"), use).toString();
}

bool ProxyOptions::Save() const {
    // Before Load there is no file to write to, and this counts as success.
    if (iniFileName.isEmpty()) return true;
    QSettings ini(iniFileName, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SectionData"));
    ini.setValue(QStringLiteral("ProxyHost"), host);
    ini.setValue(QStringLiteral("ProxyPort"), port);
    ini.setValue(QStringLiteral("ProxyUse"), use);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

}  // namespace zel
