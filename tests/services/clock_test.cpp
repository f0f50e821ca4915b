// Dates and times as text, month names, day numbers, the run clock across
// midnight and the turn of a year, and the compiler code.
#include "services/dates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "services/basic_settings.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/strings.h"
#include "tests/common/capture.h"

using namespace services;
using platform::ClockReading;
using testing_support::lines;

namespace {

using testing_support::kRuleLine;

ClockReading at(int year, int month, int day, int hour, int minute, int second, int hundredths) {
    return {year, month, day, hour, minute, second, hundredths};
}

class Dates : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        FixedString e(70);
        startRunDefaults(e);
    }
    bool adviceWritten() const {
        auto l = lines(cap.out());
        return std::find(l.begin(), l.end(), kRuleLine) != l.end();
    }
    // Records the start day and year from today's date as the start of a
    // run does: the date text's day, month name and year turned into numbers.
    void recordStartDate() {
        FixedString date(11), e(70);
        qvdate(date, e);
        ASSERT_EQ(e.trimmed(), "");
        bool ok = false;
        int day = 0, month = 0, year = 0;
        qvctip(date.view().substr(0, 2), ok, day, e);
        ASSERT_TRUE(ok);
        qvcmn(date.view().substr(3, 3), month, ok);
        ASSERT_TRUE(ok);
        qvctip(date.view().substr(7, 4), ok, year, e);
        ASSERT_TRUE(ok);
        runInt(49) = qvdno(month, day, year);
        runInt(50) = year;
    }
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(Dates, DateAndTimeTexts) {
    platform::ClockOverride clock(at(2008, 1, 5, 9, 5, 7, 42));
    struct Case {
        std::size_t length;
        const char* date;
        const char* time;
    } cases[] = {
        {11, "05-JAN-2008", "09:05:07   "},
        {14, "05-JAN-2008   ", "09:05:07      "},
        {6, "05-JAN", "09:05:"},
        {2, "05", "09"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        FixedString date(c.length), time(c.length);
        qvdate(date, err);
        qvtime(time);
        EXPECT_EQ(date.view(), c.date) << c.length;
        EXPECT_EQ(time.view(), c.time) << c.length;
    }
    clock.set(at(2007, 12, 31, 23, 59, 59, 99));
    FixedString date(11), time(8), tmdate(40);
    qvdate(date, err);
    qvtime(time);
    qvtdc(tmdate, err);
    EXPECT_EQ(date.view(), "31-DEC-2007");
    EXPECT_EQ(time.view(), "23:59:59");
    EXPECT_EQ(tmdate.trimmed(), "at 23:59:59 on 31-DEC-2007");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
}

// The time and the date come from one reading: a call that straddles
// midnight never pairs the old day's date with the new day's time.
TEST_F(Dates, TimeAndDateFromOneReading) {
    platform::ClockOverride clock({at(2007, 12, 31, 23, 59, 59, 99), at(2008, 1, 1, 0, 0, 0, 0)});
    FixedString tmdate(40);
    qvtdc(tmdate, err);
    EXPECT_EQ(tmdate.trimmed(), "at 23:59:59 on 31-DEC-2007");
    qvtdc(tmdate, err);
    EXPECT_EQ(tmdate.trimmed(), "at 00:00:00 on 01-JAN-2008");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(Dates, TimeAndDateNeedsFortyCharacters) {
    platform::ClockOverride clock(at(2008, 4, 1, 12, 0, 0, 0));
    struct Case {
        std::size_t length;
        const char* error;
    } cases[] = {
        {25, "E-TMDATE too short"},
        {26, "E-LEN(TMDATE) problem"},
        {30, "E-LEN(TMDATE) problem"},
        {39, "E-LEN(TMDATE) problem"},
        {40, ""},
        {70, ""},
    };
    for (const Case& c : cases) {
        cap.clear();
        err.clear();
        FixedString tmdate(c.length);
        qvtdc(tmdate, err);
        EXPECT_EQ(err.trimmed(), c.error) << c.length;
        EXPECT_EQ(adviceWritten(), *c.error != '\0') << c.length;
        if (*c.error == '\0') {
            EXPECT_EQ(tmdate.trimmed(), "at 12:00:00 on 01-APR-2008") << c.length;
        } else {
            EXPECT_EQ(lines(cap.out()).back(), "   (" + std::string(c.error) + ")") << c.length;
        }
    }
}

TEST_F(Dates, MonthNamesBothWays) {
    const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (int m = 1; m <= 12; ++m) {
        char digits[3] = {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), 0};
        FixedString mon(3);
        qvmnth(digits, mon, err);
        EXPECT_EQ(mon.view(), names[m - 1]);
        int num = 0;
        bool ok = false;
        qvcmn(names[m - 1], num, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(num, m);
    }
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    for (const char* bad : {"13", "00", " 1", "1 ", "ab"}) {
        cap.clear();
        err.clear();
        FixedString mon(3);
        qvmnth(bad, mon, err);
        EXPECT_EQ(mon.view(), "???") << bad;
        EXPECT_EQ(err.trimmed(), "E-Unexpected MM") << bad;
        EXPECT_TRUE(adviceWritten()) << bad;
    }
    // After an earlier failure it only gives "???".
    cap.clear();
    err.assign("E-earlier");
    FixedString mon(3);
    qvmnth("13", mon, err);
    EXPECT_EQ(mon.view(), "???");
    EXPECT_EQ(err.trimmed(), "E-earlier");
    EXPECT_EQ(cap.out(), "");

    for (const char* bad : {"jan", "Jan", "JANUARY", "XYZ"}) {
        int num = 99;
        bool ok = true;
        qvcmn(bad, num, ok);
        EXPECT_FALSE(ok) << bad;
        EXPECT_EQ(num, 99) << bad;
    }
}

// A month the clock cannot give (set through the override) shows how the
// date behaves when its month conversion fails.
TEST_F(Dates, DateWithAFailedMonthConversion) {
    platform::ClockOverride clock(at(2008, 13, 5, 0, 0, 0, 0));
    FixedString date(11);
    qvdate(date, err);
    EXPECT_EQ(date.view(), "\?\?-\?\?\?-\?\?\?\?");  // ??-???-????
    EXPECT_EQ(err.trimmed(), "E-Unexpected MM");
    auto l = lines(cap.out());
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "   (E-Unexpected MM)");
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: QVDATE)");

    // After an earlier failure, or while the run is stopping, the date is
    // built from what was obtained and the error text is left alone.
    for (bool stopping : {false, true}) {
        cap.clear();
        qvsstp(stopping);
        err.assign(stopping ? "" : "E-earlier");
        FixedString tmdate(40);
        qvdate(date, err);
        qvtdc(tmdate, err);
        EXPECT_EQ(date.view(), "05-\?\?\?-2008");
        EXPECT_EQ(tmdate.trimmed(), "at 00:00:00 on 05-\?\?\?-2008");
        EXPECT_EQ(err.trimmed(), stopping ? "" : "E-earlier");
        EXPECT_EQ(cap.out(), "");
    }
}

TEST_F(Dates, DayNumbersAndYears) {
    struct Case {
        int month, day, year, expected;
    } cases[] = {
        {3, 1, 2007, 60},  {3, 1, 2008, 61},    {3, 1, 8, 61},     {2, 29, 2008, 60},
        {1, 1, 2007, 1},   {12, 31, 2007, 365}, {12, 31, 2008, 366}, {12, 31, 1900, 366},
        {2, 28, 2008, 59}, {13, 1, 2008, 0},    {0, 1, 2008, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qvdno(c.month, c.day, c.year), c.expected) << c.month << "/" << c.day << "/" << c.year;

    const std::pair<int, int> years[] = {{89, 2089}, {90, 1990}, {0, 2000}, {99, 1999}, {8, 2008}};
    for (auto [yy, year] : years) EXPECT_EQ(qvyno(yy), year) << yy;
}

// The clock counts from midnight of the start day, across midnight and one
// turn of the year, including one from a leap year.
TEST_F(Dates, RunClockAcrossTheYearEnd) {
    struct Case {
        ClockReading start, later;
        float startSeconds, laterSeconds;
    } cases[] = {
        {at(2007, 12, 31, 23, 59, 59, 50), at(2008, 1, 1, 0, 0, 0, 50), 86399.5f, 86400.5f},
        {at(2008, 12, 31, 23, 59, 59, 50), at(2009, 1, 1, 0, 0, 0, 50), 86399.5f, 86400.5f},
        {at(2008, 2, 28, 12, 0, 0, 0), at(2008, 3, 1, 6, 0, 0, 25), 43200.0f, 2 * 86400.0f + 21600.25f},
        {at(2008, 7, 1, 0, 0, 0, 0), at(2008, 7, 1, 0, 0, 1, 0), 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        platform::ClockOverride clock(c.start);
        recordStartDate();
        qvbas1.ClockRead = false;
        float first = -1, second = -1;
        qvcpu(first, err);
        EXPECT_TRUE(qvbas1.ClockRead);
        clock.set(c.later);
        qvcpu(second, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FLOAT_EQ(first, c.startSeconds) << c.start.year;
        EXPECT_FLOAT_EQ(second, c.laterSeconds) << c.start.year;
    }
    // 31 Dec 2007 to 1 Jan 2008: day numbers 365 and 1, one second apart.
    platform::ClockOverride clock(at(2007, 12, 31, 23, 59, 59, 50));
    recordStartDate();
    EXPECT_EQ(runInt(49), 365);
    EXPECT_EQ(runInt(50), 2007);
    float before = 0, after = 0;
    qvcpu(before, err);
    clock.set(at(2008, 1, 1, 0, 0, 0, 50));
    qvcpu(after, err);
    EXPECT_EQ(after, 86400.5f);
    EXPECT_EQ(after - before, 1.0f);
    EXPECT_EQ(cap.out(), "");
}

TEST_F(Dates, RunClockRefusesAGapOfMoreThanOneYearEnd) {
    platform::ClockOverride clock(at(2007, 6, 1, 8, 0, 0, 0));
    recordStartDate();
    for (const ClockReading& later : {at(2009, 1, 1, 0, 0, 0, 0), at(2006, 12, 31, 0, 0, 0, 0)}) {
        clock.set(later);
        cap.clear();
        err.clear();
        qvbas1.ClockRead = false;
        float seconds = -1;
        qvcpu(seconds, err);
        EXPECT_EQ(err.trimmed(), "E-Gap too long");
        EXPECT_EQ(seconds, -1);
        EXPECT_FALSE(qvbas1.ClockRead);
        EXPECT_TRUE(adviceWritten());
        EXPECT_EQ(lines(cap.out()).back(), "   (E-Gap too long)");
    }
}

TEST_F(Dates, CompilerCodeAndName) {
    runLetter(27) = '?';
    runLetter(28) = '?';
    qvscmp(err);
    EXPECT_EQ(runLetter(27), 'L');
    EXPECT_EQ(runLetter(28), '5');
    const std::pair<const char*, const char*> names[] = {
        {"L5", "LF95"}, {"L9", "LF90"}, {"L7", "F77L3"}, {"IF", "IFL8"}, {"??", "??"}, {"XY", "??"}};
    for (auto [code, name] : names) {
        runLetter(27) = code[0];
        runLetter(28) = code[1];
        FixedString text(6, "******");
        qvccmp(text, err);
        EXPECT_EQ(text.trimmed(), name) << code;
    }
    EXPECT_EQ(err.trimmed(), "");
}

// Without an override the clock gives one consistent reading of today.
TEST(SystemClock, ReadingIsInRange) {
    ClockReading r;
    ASSERT_TRUE(platform::readClock(r));
    EXPECT_GE(r.year, 2000);
    EXPECT_TRUE(r.month >= 1 && r.month <= 12);
    EXPECT_TRUE(r.day >= 1 && r.day <= 31);
    EXPECT_TRUE(r.hour >= 0 && r.hour <= 23);
    EXPECT_TRUE(r.minute >= 0 && r.minute <= 59);
    EXPECT_TRUE(r.second >= 0 && r.second <= 60);
    EXPECT_TRUE(r.hundredths >= 0 && r.hundredths <= 99);
}

}  // namespace
