// The Date and Time lines of an outcome follow the locale's long formats.
#include "sendora/app/LocaleDateTimeFormat.h"
#include "sendora/testsupport/FixedClock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

using namespace sendora::ui;

namespace {

TEST(LocaleDateTimeFormat, UsesTheLocalesLongDateAndTime) {
    // The time 23:59:58 is chosen so that 12-hour and 24-hour locales give different digits, as
    // the checks on 472 and 473 rely on.
    const std::tm t = MakeTime(2024, 3, 1, 23, 59, 58);
    for (const char* name : {"de_DE", "en_US", "fr_FR", "ja_JP"}) {
        SCOPED_TRACE(name);
        const QLocale locale(name);
        const LocaleDateTimeFormat format(locale);
        EXPECT_EQ(format.LongDate(t), locale.toString(QDate(2024, 3, 1), QLocale::LongFormat).toStdString());
        // Qt's long time is trimmed before the comparison, so LongTime must return the locale's
        // long time with no surrounding whitespace.
        EXPECT_EQ(format.LongTime(t), locale.toString(QTime(23, 59, 58), QLocale::LongFormat).trimmed().toStdString());
    }
    // Not one fixed pattern for everybody.
    EXPECT_EQ(LocaleDateTimeFormat(QLocale("de_DE")).LongDate(t), "Freitag, 1. M\xC3\xA4rz 2024");
    // The same time gives different long dates in two locales, so the format comes from the locale
    // and not from a built-in pattern.
    EXPECT_NE(LocaleDateTimeFormat(QLocale("de_DE")).LongDate(t), LocaleDateTimeFormat(QLocale("en_US")).LongDate(t));
    EXPECT_NE(LocaleDateTimeFormat(QLocale("en_US")).LongTime(t).find("11:59:58"), std::string::npos);
    EXPECT_NE(LocaleDateTimeFormat(QLocale("de_DE")).LongTime(t).find("23:59:58"), std::string::npos);
}

}  // namespace
