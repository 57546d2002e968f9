// The program's settings: strings, string lists and window positions under
// the program's key (an INI-format settings file in the user's config
// directory), and the HTTP proxy settings kept in zel.ini beside them.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "zel/app/program/core/ProxyAddress.h"
#include "zel/app/program/core/WindowPosition.h"

class QWidget;

namespace zel {

// "<config>/Quenby/ZEL.conf": the key "Software\Quenby\ZEL\".
QString SettingsFileName();

// The value, or nothing when the key holds no value of that name.
std::optional<QString> ReadSettingsString(const QString& subKey, const QString& valueName);
bool WriteSettingsString(const QString& subKey, const QString& valueName, const QString& value);
// Appends the values whose names start with prefix, ordered by the number
// The values whose names start with prefix, ordered by the number
// that follows the prefix (names without one last, by name); nothing when
// the settings file cannot be read.
std::optional<QStringList> ReadSettingsStringList(const QString& subKey, const QString& prefix);
// Deletes every value of the key, then writes prefix + i for each item.
bool WriteSettingsStringList(const QString& subKey, const QString& prefix, const QStringList& list);

// A window's position and state as the text FormatWindowPosition makes,
// stored under subKey\valueName (false when it could not be written), and
// read back from there.
bool StoreWindowPosition(QWidget* form, const QString& subKey, const QString& valueName, bool honourMaximized);
void RestoreWindowPosition(QWidget* form, const QString& subKey, const QString& valueName, bool honourMaximized);

// The HTTP proxy settings the product-news window fetches through. The
// program loads them at its start and writes them to zel.ini at its end.
struct ProxyOptions {
    QString host;
    int32_t port = 80;
    QString use = QStringLiteral("No");
    // zel.ini in the config directory; empty until Load.
    QString iniFileName;

    // The system's proxy for HTTP (the http_proxy environment variable on
    // this platform); also takes its three values.
    ProxySettings LoadSystem();
    // The system values, overridden by zel.ini.
    void Load();
    // Writes the three values to zel.ini (nothing before Load); false when
    // they could not be written.
    bool Save() const;
};

}  // namespace zel
