// Pages of a display: the page check made before every row line of a
// table (new pages, closed pages, titles and column headings), the writer
// of template lines with page numbers and placed texts, and the pause
// between pages on the terminal.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "services/fixed_text.h"
#include "textdata/display_records.h"

namespace textdata {

// The page state of one matrix, kept by the table writer and passed to
// every page check: the display, the usable page length PL, MINROW, the
// page number, the form-feed character, the lines used L, the new-page
// request (0 none, 1 start a new page, 2 close the page) and whether a page
// of this display is open (or the caller's page is continued).
struct PageState {
    Display& display;
    int PL = 0;
    int MINROW = 2;
    int pageNo = 0;
    char formFeed = '\f';
    int L = 0;
    int request = 0;
    bool pageOpen = false;
};

// The column-heading forms of a matrix: the centring blanks A and B of a
// column number in its field, the columns of a full table NC and the
// remainder REM.
struct HeadingForms {
    int A = 0;
    int B = 0;
    int NC = 1;
    int REM = 0;
};

// The table state of one page check: the current row, the first and last
// row, the table mode, whether the table holds the row-totals column or
// is the totals-only table, the numbering offsets, the table's first and
// last column, the heading forms and the names line (blank: none).
struct TableState {
    int row = 1;
    int firstRow = 1;
    int lastRow = 1;
    int mode = 1;
    bool holdsTotals = false;
    bool totalsOnly = false;
    int rowOffset = 0;
    int colOffset = 0;
    int firstCol = 1;
    int lastCol = 1;
    HeadingForms forms;
    std::string_view names;
};

// Whether the page check before a row line decides on nothing: no new
// page asked for, a row that is not the first of its table, and room on
// the page for it that leaves no page of too few rows after it.
inline bool pageGoesOn(const PageState& page, const TableState& table) {
    if (page.request != 0 || table.row == table.firstRow) return false;
    const int left = table.lastRow - table.row;
    const int room = page.PL - page.L;
    if (room > left) return true;  // the rest of the table fits
    if (page.L >= page.PL - page.MINROW && left - room < page.MINROW) return false;
    return page.L < page.PL;
}

// The page check before a row line: decides on a new page, closes the
// old page and starts the new one, and writes the title lines and the
// column heading when a table or a page begins.
void chknpg(PageState& page, const TableState& table, services::CharField errtxt);

// Writes template lines FIRST to LAST of LINES to UNIT (0: the terminal),
// each with "%n " replaced by the first LENGTHS(n) characters of
// substitution string n and the "%L(..%L)", "%C(..%C)", "%R(..%R)"
// brackets placed left, centred or right on a line of PAGEWIDTH, cut to
// PAGEWIDTH - 1. MAXLINES is not used.
void wrparl(int unit, int maxLines, const LineGroup& lines, int first, int last,
            std::span<const std::string> strings, int nStrings, std::span<const int> lengths, int pageWidth,
            services::CharField errtxt);

// Reads one answer line at a pause between pages; ANSWER gets its first
// character.
void qvpaus(char& answer, services::CharField errtxt);

}  // namespace textdata
