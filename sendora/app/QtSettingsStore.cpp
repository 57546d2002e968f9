/*
 * Adapts QSettings to the program's setting stores, with all values kept in one INI file.
 * QtSettingsStore reads and writes string values under "section/key". QtLineSettings keeps the
 * modem list in the Modems group as Count plus numbered Name_, Device_, Init_ and Config_ keys,
 * with the configuration bytes as hex text. It keeps the dialling location in the Dialling group.
 * Every write is followed by sync().
 */
#include "QtSettingsStore.h"

#include <QStandardPaths>

namespace sendora::ui {

namespace {

// QSettings reads the slash as a group; section "Options" with key "Width" becomes
// "Options/Width".
QString Key(std::string_view section, std::string_view key) {
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + '/' +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString Str(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::unique_ptr<QSettings> OpenSendoraSettings() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The file is Sendora/Sendora.ini under the user's generic config folder.
    auto s = std::make_unique<QSettings>(dir + "/Sendora/Sendora.ini", QSettings::IniFormat);
    return s;
}

std::optional<std::string> QtSettingsStore::Get(std::string_view section, std::string_view key) const {
    const QVariant v = settings_.value(Key(section, key));
    // An absent key gives nullopt, which keeps it apart from a stored empty string.
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
}

void QtSettingsStore::Set(std::string_view section, std::string_view key, std::string_view value) {
    settings_.setValue(Key(section, key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    // Syncing after each write puts the value on disk at once.
    settings_.sync();
}

std::vector<sendora::platform::ModemEntry> QtLineSettings::modems() const {
    std::vector<sendora::platform::ModemEntry> out;
    bool ok = false;
    // A missing count reads as 0; a value that is not a number makes ok false, and the list comes
    // back empty.
    const int count = settings_.value("Modems/Count", 0).toInt(&ok);
    if (!ok) return out;
    // No more than 64 entries are read, whatever Count says.
    for (int i = 0; i < count && i < 64; ++i) {
        const QString n = QString::number(i);
        sendora::platform::ModemEntry m;
        m.name = settings_.value("Modems/Name_" + n).toString().toStdString();
        m.device = settings_.value("Modems/Device_" + n).toString().toStdString();
        m.initString = settings_.value("Modems/Init_" + n).toString().toStdString();
        // The hex text turns back into bytes, so "0a1f" gives 0x0A and 0x1F; a missing value gives
        // an empty blob.
        const QByteArray blob = QByteArray::fromHex(settings_.value("Modems/Config_" + n).toString().toLatin1());
        m.devConfig.assign(blob.begin(), blob.end());
        out.push_back(std::move(m));
    }
    return out;
}

void QtLineSettings::setModemDevConfig(std::size_t index, const std::vector<std::uint8_t>& blob) {
    // Reads the whole list just to count it; an index past the end changes nothing.
    if (index >= modems().size()) return;
    const QByteArray bytes(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
    settings_.setValue("Modems/Config_" + QString::number(index), QString::fromLatin1(bytes.toHex()));
    settings_.sync();
}

void QtLineSettings::setModems(const std::vector<sendora::platform::ModemEntry>& modems) {
    // Clearing the group first drops the keys of a longer earlier list: going from 3 modems to 2
    // removes Name_2 and the other keys numbered 2.
    settings_.remove("Modems");
    settings_.setValue("Modems/Count", static_cast<int>(modems.size()));
    for (size_t i = 0; i < modems.size(); ++i) {
        const QString n = QString::number(i);
        const auto& m = modems[i];
        settings_.setValue("Modems/Name_" + n, Str(m.name));
        settings_.setValue("Modems/Device_" + n, Str(m.device));
        settings_.setValue("Modems/Init_" + n, Str(m.initString));
        const QByteArray bytes(reinterpret_cast<const char*>(m.devConfig.data()),
                               static_cast<qsizetype>(m.devConfig.size()));
        settings_.setValue("Modems/Config_" + n, QString::fromLatin1(bytes.toHex()));
    }
    settings_.sync();
}

sendora::platform::DiallingLocation QtLineSettings::location() const {
    sendora::platform::DiallingLocation d;
    auto get = [&](const char* key, std::string& field) {
        const QVariant v = settings_.value(QString("Dialling/") + key);
        // A key that is absent leaves the field at its DiallingLocation default instead of
        // overwriting it with an empty string.
        if (v.isValid()) field = v.toString().toStdString();
    };
    get("CountryCode", d.countryCode);
    get("AreaCode", d.areaCode);
    get("OutsideLine", d.outsideLinePrefix);
    get("LongDistance", d.longDistancePrefix);
    get("International", d.internationalPrefix);
    // Pulse dialling is off when the key is absent.
    d.pulse = settings_.value("Dialling/Pulse", false).toBool();
    return d;
}

void QtLineSettings::setLocation(const sendora::platform::DiallingLocation& d) {
    settings_.setValue("Dialling/CountryCode", Str(d.countryCode));
    settings_.setValue("Dialling/AreaCode", Str(d.areaCode));
    settings_.setValue("Dialling/OutsideLine", Str(d.outsideLinePrefix));
    settings_.setValue("Dialling/LongDistance", Str(d.longDistancePrefix));
    settings_.setValue("Dialling/International", Str(d.internationalPrefix));
    settings_.setValue("Dialling/Pulse", d.pulse);
    settings_.sync();
}

}  // namespace sendora::ui
