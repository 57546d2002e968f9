// A clock for the outcomes' Date and Time lines that says what the test
// decides, and a local time built from its parts.
#pragma once

#include "sendora/sending/Outbox.h"

#include <ctime>

// A clock that stands still until told to move.
class FrozenClock : public sendora::sending::Clock {
public:
    explicit FrozenClock(std::tm t) : now(t) {}
    std::tm LocalNow() override { return now; }
    std::tm now;
};

inline std::tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = 0;
    std::tm copy = t;
    std::mktime(&copy);  // fills in the weekday
    t.tm_wday = copy.tm_wday;
    t.tm_yday = copy.tm_yday;
    return t;
}
