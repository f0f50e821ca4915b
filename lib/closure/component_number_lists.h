// Component-number lists: numbers and ranges "M - N" of components of a
// variable, separated by commas or blanks, as a user writes them in a
// closure statement or a dialogue answer; their parser, the two storing
// steps, and the printers that write such lists back compactly.
//
// Numbers are components within their variable, from 1 (0 is accepted
// here; whether a number names a component is for the caller). The list
// array is the caller's; one list is appended after its first NSOFAR
// entries. Every routine that can fail takes the error text last.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// clcmp2: parses one line of a component-number list. ACTION "s" starts a
// list of several lines, "w" the whole list is in LINE, "c" continues it,
// "e" is its last line; the list's state carries over between the lines.
// The numbers go to LIST after its NSOFAR entries (MAX at most, PNAME the
// capacity's name); COUNT of them so far, INCR while they increase. The list
// ends after NTOT numbers, or at a non-number (ENDNI; ENDPOS its position),
// or at ";" (ENDSCO; ENDPOS after it): exactly one rule. ALLOWDUP stores
// duplicates without complaint. A line in error is shown with a marker and a
// message and gives OK false; DONE when the list has ended. On overflow with
// CHECK, the needed count is compared with the NCOMP components of variable
// VNAME ("E-Too many components specified").
void clcmp2(std::string_view action, std::string_view line, bool check, std::string_view vname, int ncomp, int max,
            std::string_view pname, std::span<std::int32_t> list, int nsofar, int ntot, int& count, bool& ok,
            bool& incr, bool& done, int& endpos, bool endni, bool endsco, bool allowdup, services::CharField errtxt);

// clcmp: clcmp2 for a list typed at the terminal (no variable to check).
void clcmp(std::string_view action, std::string_view line, int max, std::string_view pname,
           std::span<std::int32_t> list, int nsofar, int ntot, int& count, bool& ok, bool& incr, bool& done,
           int& endpos, bool endni, bool endsco, bool allowdup, services::CharField errtxt);

// rdcmp: reads lines of at most LINELENGTH characters (200 at most) from
// the terminal or the Stored-input file until NTOT numbers have been read
// into LIST after NSOFAR entries; ANSWER "ok", or "no" for a line in error.
void rdcmp(int max, std::string_view pname, std::span<std::int32_t> list, int ntot, int nsofar, int lineLength,
           services::CharField answer, services::CharField errtxt);

// What a store into a list found: stored, a duplicate (VALUE the number), a
// reversed range, or the list full (VALUE the capacity that would be needed).
enum ListStoreStatus : int { kListNumberStored = 0, kListNumberDuplicated = 1, kListRangeReversed = 2, kListFull = 3 };

// pone: appends X to the list (COUNT numbers after NSOFAR, capacity MAX);
// a duplicate stays stored. INCR becomes false once a number is not greater
// than the one before it.
void pone(int max, std::string_view pname, std::span<std::int32_t> list, int nsofar, std::int32_t x, int& count,
          bool& incr, int& status, std::int64_t& value);

// prange: appends M, M+1, ..., N (nothing when N < M: status 2).
void prange(int max, std::string_view pname, std::span<std::int32_t> list, int nsofar, std::int32_t m, std::int32_t n,
            int& count, bool& incr, int& status, std::int64_t& value);

// qvlstc: prints increasing numbers as runs "FIRST-LAST" separated by ", "
// on lines of at most WIDTH characters (the length of LINE at most), a cut
// line ending with ",". Called with ADD for each NUMBER, then once without
// to flush; IN-RUN, LAST, FIRST and POSITION are the caller's, kept between
// calls. UNIT 0 is the terminal.
void qvlstc(int unit, int width, services::CharField line, bool add, std::int32_t number, bool& inRun,
            std::int32_t& last, std::int32_t& first, int& position, services::CharField errtxt);

// qvlspr: writes the run FIRST..LAST into LINE at POSITION, printing the
// line first when the run does not fit in WIDTH; with FINAL it prints the
// line and starts a new one.
void qvlspr(int unit, services::CharField line, int width, int& position, std::int32_t first, std::int32_t last,
            bool final, services::CharField errtxt);

// prcmpc: writes into LINE as many of LIST(OFFSET+1 .. OFFSET+COUNT) (TOTAL
// entries in LIST) as fit in WIDTH characters, runs of three or more as
// "M - N", one position always left free; USED the characters written,
// NPRINTED the numbers shown.
void prcmpc(int total, std::span<const std::int32_t> list, int count, int offset, int width, services::CharField line,
            int& used, int& nprinted, services::CharField errtxt);

// prseqc: writes the run LIST(FIRST..LAST) of consecutive numbers into LINE
// with ROOM positions left of WIDTH; NPRINTED grows by the numbers shown,
// FITS false when not all of them fit.
void prseqc(std::span<const std::int32_t> list, int first, int last, services::CharField line, int width, int& room,
            int& nprinted, bool& fits, services::CharField errtxt);

// prdshc: writes the range "M - N" into LINE when it fits.
void prdshc(std::int32_t m, std::int32_t n, services::CharField line, int width, int& room, bool& fits,
            services::CharField errtxt);

// prnumc: writes NUMBER into LINE (after ", " when the line holds
// something) when it fits.
void prnumc(std::int32_t number, services::CharField line, int width, int& room, bool& fits);

}  // namespace closure
