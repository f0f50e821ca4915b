// Creation Information of files: which program made a file, under which
// release of the library, and when; the program and release numbers of a
// Header Array file (XXPR); and time-and-date stamps stored at a header.
//
// The three texts (program, release line, "at HH:MM:SS on DD-MON-YYYY")
// are 70 characters each. Their layout by file kind:
//  - "header" (a Header Array file): XXCR, a character array of the program
//    and release texts, then XXCD, one string of the time and date; both
//    with the long name "CREATION INFORMATION";
//  - "unformatted": a record "CREI", then a record of 4 blanks and the
//    three texts (a record of only the first three items is also read);
//  - "formatted": the lines "CREI", the program text and the release text,
//    written whole (70 characters);
//  - "print": comment lines written through the formatter.
// File kinds are compared without regard to letter case, on their exact
// length.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// The length of each Creation Information text.
inline constexpr std::size_t kCreationTextLength = 70;
// The length of a time-and-date stamp.
inline constexpr std::size_t kStampLength = 40;

// Writes the Creation Information of a new file of KIND on UNIT, naming the
// program PROGRAM (70 characters).
void wrcref(int unit, std::string_view program, std::string_view kind, services::CharField errtxt);

// Reads the Creation Information of the existing file of KIND ("header",
// "formatted", "unformatted") on IUNIT and, with REPORT, echoes it to DEST
// (0 the terminal, else a unit). A file with Creation Information in
// records or lines is left positioned after them; any other is rewound.
void rcrepw(int iunit, std::string_view kind, bool report, int dest, services::CharField errstr);

// Writes the 40-character TMDATE at HEADER: on a Header Array file (KIND
// "unformatted") as one string with LONGNAME, on a text file ("formatted")
// as the header line and the text line.
void wrtmdt(int unit, std::string_view kind, std::string_view tmdate, std::string_view header,
            std::string_view longName, services::CharField errtxt);

// Writes header XXPR: the program version integer and the library's
// release integer, as an integer matrix of 2 rows and 1 column.
void qvwpri(int unit, services::CharField errtxt);

// Reads the stamp at HEADER written by wrtmdt: FOUND, TMDATE (40
// characters, "??" when not found) and LONGNAME ("?" when not found).
void rdtmdt(int unit, std::string_view kind, std::string_view header, bool& found,
            services::CharField tmdate, services::CharField longName, services::CharField errtxt);

}  // namespace headerarray
