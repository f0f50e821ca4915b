// Dates and times as text, month names, day numbers, the run clock, and the
// code and name of the compiler that built the program.
//
// Date text: DD-MON-YYYY ("05-JAN-2008"), "??-???-????" until filled.
// Time text: HH:MM:SS, "??:??:??" until filled. The run clock counts seconds
// from midnight of the day the run started (qvruni elements 49 and 50 hold
// that day's number within its year and the year).
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Puts today's date, DD-MON-YYYY, into DATE (cut to its length).
void qvdate(CharField date, CharField err);
// Puts the time of day, HH:MM:SS, into TIME (cut to its length).
void qvtime(CharField time);
// Puts "at HH:MM:SS on DD-MON-YYYY" into TMDATE, which needs 40 characters.
void qvtdc(CharField tmdate, CharField err);
// Gives the month name ("JAN") of the month digits MM ("01" to "12").
void qvmnth(std::string_view mm, CharField mon, CharField err);
// Gives the number 1 to 12 of the month name MON (capitals); OK false and
// NUM untouched when MON names no month.
void qvcmn(std::string_view mon, int& num, bool& ok);
// Day number within the year of DAY in MONTH of YEAR (four or two digits);
// 0 for a month outside 1 to 12.
int qvdno(int month, int day, int year);
// Four-digit year of the two-digit year YY (below 90 in the 2000s).
int qvyno(int yy);
// Reads the run clock: seconds since midnight of the start day.
void qvcpu(float& seconds, CharField err);
// Stores the code of the compiler that built the program in the run-control
// record (positions 27 and 28).
void qvscmp(CharField err);
// Gives the name of the compiler whose code the run-control record holds.
void qvccmp(CharField name, CharField err);

}  // namespace services
