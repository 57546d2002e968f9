#include "LocaleDateTimeFormat.h"

#include <QDate>
#include <QTime>

namespace sendora::ui {

std::string LocaleDateTimeFormat::LongDate(const std::tm& t) const {
    return locale_.toString(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QLocale::LongFormat).toStdString();
}

std::string LocaleDateTimeFormat::LongTime(const std::tm& t) const {
    // A leap second shows as the last second of its minute.
    return locale_.toString(QTime(t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec), QLocale::LongFormat)
        .trimmed()
        .toStdString();
}

}  // namespace sendora::ui
