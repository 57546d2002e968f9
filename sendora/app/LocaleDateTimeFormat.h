// The user's long date and long time formats, from the locale the program
// runs in (LC_TIME, LC_ALL or LANG), for the Date and Time lines of an outcome.
#pragma once

#include "sendora/sending/Outbox.h"

#include <QLocale>

namespace sendora::ui {

class LocaleDateTimeFormat final : public sending::DateTimeFormat {
public:
    explicit LocaleDateTimeFormat(QLocale locale = QLocale::system()) : locale_(std::move(locale)) {}
    std::string LongDate(const std::tm& t) const override;
    std::string LongTime(const std::tm& t) const override;

private:
    QLocale locale_;
};

}  // namespace sendora::ui
