// The program's settings: strings, string lists and window positions under
// the program's key (an INI-format settings file in the user's config
// directory), and the HTTP proxy settings kept in zel.ini beside them.
#pragma once

#include <QString>
#include <QStringList>

#include "WindowRules.h"

class QWidget;

// "<config>/Quenby/ZEL.conf": the key "Software\Quenby\ZEL\".
QString RegistryFileName();

bool ReadRegistryString(const QString& SubKey, const QString& ValueName, QString& Value);
bool WriteRegistryString(const QString& SubKey, const QString& ValueName, const QString& Value);
// Appends the values whose names start with Prefix, ordered by the number
// that follows the prefix (names without one last, by name).
bool ReadRegistryStringList(const QString& SubKey, const QString& Prefix, QStringList& List);
// Deletes every value of the key, then writes Prefix + i for each item.
bool WriteRegistryStringList(const QString& SubKey, const QString& Prefix, const QStringList& List);

void SaveFormPosition(QWidget* Form, const QString& SubKey, const QString& ValueName, bool HonourMaximized);
void RestoreFormPosition(QWidget* Form, const QString& SubKey, const QString& ValueName, bool HonourMaximized);

// Proxy settings, program-wide.
extern QString ProxyHost;
extern int32_t ProxyPort;
extern QString ProxyUse;
extern QString IniFileName;

// The system's proxy for HTTP (the http_proxy environment variable on this
// platform); also sets the three variables.
void GetSystemProxySettings(ProxySettings& Settings);
// Start of the program: the system values, overridden by zel.ini.
void LoadProxySettings();
// End of the program: writes the three values to zel.ini.
void SaveProxySettings();
