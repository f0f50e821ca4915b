// Dates, times, the run clock and the compiler code.
#include "services/dates.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace services {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Days of the year before the first of each month, in a year of 365 days.
constexpr std::array<int, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The name of the compiler that built this program; it decides the record
// layout of unformatted files and is shown in the run's reports.
constexpr std::string_view kCompilerName = "LF95  ";

// Compiler names (blank-padded to six) and their two-letter codes.
struct Compiler {
    std::string_view name;
    std::string_view code;
};
constexpr std::array<Compiler, 4> kCompilers = {{
    {"LF90  ", "L9"},
    {"LF95  ", "L5"},
    {"F77L3 ", "L7"},
    {"IFL8  ", "IF"},
}};

// N in decimal with at least WIDTH digits (leading zeros).
std::string zeroPadded(int n, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    return buf;
}

// Writes PIECE into FIELD at 0-based position POS, cut to the room left;
// answers the position after it.
std::size_t putPiece(CharField field, std::size_t pos, std::string_view piece) {
    for (std::size_t i = 0; i < piece.size() && pos < field.size(); ++i) field[pos++] = piece[i];
    return pos;
}

// The date text of the clock reading NOW (none when null) into DATE, as
// qvdate gives it.
void dateOf(const platform::ClockReading* now, CharField date, CharField err) {
    const bool lenient = isError(err) || runIsStopping();
    date.assign("\?\?-\?\?\?-\?\?\?\?");  // ??-???-????
    if (now == nullptr) return;

    // A local error text that already reports a failure makes qvmnth answer
    // "???" quietly.
    FixedString quiet(kErrorTextLength, "E-Date while stopping");
    CharField monthErr = lenient ? quiet.field() : err;
    FixedString mon(3);
    qvmnth(zeroPadded(now->month, 2), mon, monthErr);
    if (!lenient && failedWithTrace(err, "QVDATE")) return;
    FixedString caseErr(kErrorTextLength);
    zmtrcs(mon, "UPPER", lenient ? caseErr.field() : err);
    if (!lenient && failedWithTrace(err, "QVDATE")) return;

    std::string year = zeroPadded(now->year, 4);
    if (year.size() > 4) year = "****";
    std::size_t pos = putPiece(date, 0, zeroPadded(now->day, 2));
    pos = putPiece(date, pos, "-");
    pos = putPiece(date, pos, mon.view());
    pos = putPiece(date, pos, "-");
    putPiece(date, pos, year);
    for (std::size_t i : {std::size_t{0}, std::size_t{7}})
        if (i < date.size() && date[i] == ' ') date[i] = '0';
}

// The time text of the clock reading NOW (none when null) into TIME.
void timeOf(const platform::ClockReading* now, CharField time) {
    time.assign("??:??:??");
    if (now == nullptr) return;
    std::size_t pos = putPiece(time, 0, zeroPadded(now->hour, 2));
    pos = putPiece(time, pos, ":");
    pos = putPiece(time, pos, zeroPadded(now->minute, 2));
    pos = putPiece(time, pos, ":");
    putPiece(time, pos, zeroPadded(now->second, 2));
}

}  // namespace

// Today's date as DD-MON-YYYY. While the run is stopping, or when ERR
// already reports a failure, failures of the month name are passed over and
// the date is built from what was obtained.
void qvdate(CharField date, CharField err) {
    platform::ClockReading now;
    dateOf(platform::readClock(now) ? &now : nullptr, date, err);
}

// The time of day as HH:MM:SS.
void qvtime(CharField time) {
    platform::ClockReading now;
    timeOf(platform::readClock(now) ? &now : nullptr, time);
}

// "at HH:MM:SS on DD-MON-YYYY" in a field of at least 40 characters. Date
// and time come from one clock reading, so that a call just before midnight
// cannot pair the old day's date with the new day's time.
void qvtdc(CharField tmdate, CharField err) {
    if (tmdate.size() <= 25) {
        failHere(err, "E-TMDATE too short", "QVTDC", true);
        return;
    }
    if (tmdate.size() < 40) {
        failHere(err, "E-LEN(TMDATE) problem", "QVTDC", true);
        return;
    }
    const bool failedBefore = isError(err);
    platform::ClockReading now;
    const platform::ClockReading* reading = platform::readClock(now) ? &now : nullptr;
    FixedString date(11), time(8);
    dateOf(reading, date, err);
    if (!failedBefore && failedWithTrace(err, "QVTDC")) return;
    timeOf(reading, time);
    std::string text = "at ";
    text.append(time.view());
    text.append(" on ");
    text.append(date.view());
    tmdate.assign(text);
}

// Month digits "01" to "12" to the month name.
void qvmnth(std::string_view mm, CharField mon, CharField err) {
    if (mm.size() >= 2 && mm[0] >= '0' && mm[0] <= '1' && mm[1] >= '0' && mm[1] <= '9') {
        const int month = (mm[0] - '0') * 10 + (mm[1] - '0');
        if (month >= 1 && month <= 12) {
            mon.assign(kMonthNames[zeroBased(month)]);
            return;
        }
    }
    mon.assign("???");
    if (isError(err)) return;
    failHere(err, "E-Unexpected MM", "QVMNTH", true);
}

// Month name to number; the name must be in capitals.
void qvcmn(std::string_view mon, int& num, bool& ok) {
    ok = true;
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (equalPadded(mon, kMonthNames[i])) {
            num = static_cast<int>(oneBased(i));
            return;
        }
    }
    ok = false;
}

// Day number within the year; every year divisible by 4 is a leap year.
int qvdno(int month, int day, int year) {
    if (month < 1 || month > 12) return 0;
    int n = kDaysBefore[zeroBased(month)] + day;
    if (year % 4 == 0 && month > 2) ++n;
    return n;
}

int qvyno(int yy) { return yy < 90 ? 2000 + yy : 1900 + yy; }

// The run clock: hundredths of the day plus whole days since the start day,
// across midnight and one turn of the year.
void qvcpu(float& seconds, CharField err) {
    // The date as MM/DD/YY and the time of day from one reading; an unread
    // clock leaves question marks, which the conversions refuse.
    std::string mdy = "\?\?/\?\?/\?\?";  // ??/??/??
    std::int64_t hundredths = 0;
    platform::ClockReading now;
    if (platform::readClock(now)) {
        mdy = zeroPadded(now.month, 2) + "/" + zeroPadded(now.day, 2) + "/" +
              zeroPadded(now.year % 100, 2);
        hundredths = ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 100 +
                     now.hundredths;
    }
    const std::string_view text = mdy;
    int mm = 0, dd = 0, yy = 0;
    qvchti(text.substr(0, 2), mm, err);
    if (failedWithTrace(err, "QVCPU")) return;
    qvchti(text.substr(3, 2), dd, err);
    if (failedWithTrace(err, "QVCPU")) return;
    qvchti(text.substr(6, 2), yy, err);
    if (failedWithTrace(err, "QVCPU")) return;

    std::int64_t days = static_cast<std::int64_t>(qvdno(mm, dd, yy)) - runInt(49);
    const std::int64_t startYear = runInt(50);
    const int year = qvyno(yy);
    if (year != startYear) {
        if (year != startYear + 1) {
            failHere(err, "E-Gap too long", "QVCPU", true);
            return;
        }
        days += 365;
        if (startYear % 4 == 0) days += 1;
    }
    seconds = 0.01f * static_cast<float>(hundredths) + 86400.0f * static_cast<float>(days);
    qvbas1.ClockRead = true;
}

// Stores the code of the compiler named in kCompilerName.
void qvscmp(CharField) {
    std::string_view code = "??";
    for (const Compiler& c : kCompilers)
        if (kCompilerName == c.name) code = c.code;
    runLetter(27) = code[0];
    runLetter(28) = code[1];
}

// The compiler name for the code in the run-control record.
void qvccmp(CharField name, CharField) {
    const char code[2] = {runLetter(27), runLetter(28)};
    const std::string_view stored(code, 2);
    std::string_view found = "??";
    for (const Compiler& c : kCompilers)
        if (stored == c.code) found = trimRight(c.name);
    name.assign(found);
}

}  // namespace services
