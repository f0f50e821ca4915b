// Finding and listing the header records of a Header Array file.
//
// A header record holds exactly the 4 characters of a header; every other
// record begins with blanks. The searches read only the first characters of
// each record. They start at the current position and, when the header is
// not met before the end of the file, rewind and search the file again from
// its start; a header that is still not found leaves the file rewound.
// Found, the file stands just after the header record. The searches for a
// header of four characters (ps4bfs, psfils) keep an index of the file's
// header records as they pass them (headerarray/header_index.h): they go
// straight to a header the index knows, and read no stretch of the file
// twice while the file stays as it was; their second pass ends where the
// first began.
#pragma once

#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Looks for the header record HEADER (4 characters), letter case ignored.
void ps4bfs(int unit, std::string_view header, bool& found, services::CharField errtxt);

// As ps4bfs, then steps back so that the next read returns the header record.
void ps4bfsbs(int unit, std::string_view header, bool& found, services::CharField errtxt);

// Looks for a record that begins exactly (letter case included) with
// HEADER; BUFFER is a work field of HEADER's length.
void psfils(int unit, std::string_view header, services::CharField buffer, bool& found,
            services::CharField errtxt);

// Looks for a record that begins with HEADER, letter case ignored when UPPER;
// FOUNDHEADER gets the characters as stored on the file. With REPORT a
// missing header is an error.
void psfil2(int unit, std::string_view header, services::CharField buffer, bool upper,
            bool report, bool& found, services::CharField foundHeader,
            services::CharField errtxt);

// Counts the header records of the whole file and, unless COUNTONLY, stores
// them in file order in elements 1, 2, ... of HEADERS (4-character elements,
// HEADERS holds at least CAPACITY of them; CAPACITYNAME names CAPACITY in
// messages). Leaves the file rewound.
void lsthd2(int unit, bool countOnly, int capacity, std::string_view capacityName,
            CharArrayRef headers, int& count, services::CharField errtxt);

}  // namespace headerarray
