// Display tables: one two-dimensional matrix written as labelled tables
// with row and column totals, page breaks and rows identical with the row
// above replaced by a message; its row labels and value lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"
#include "services/line_writer.h"
#include "textdata/display_records.h"
#include "textdata/small_writers.h"

namespace textdata {

// Length of the row label at the start of every row line.
inline constexpr std::size_t kRowLabelLength = 17;

// A matrix in a store: the data type "r" or "i", the real and the integer
// store each declared DIM1 by DIM2 (first index fastest), the numbers of
// rows and columns and the first row and column in the store.
struct MatrixSlice {
    char dataType = 'r';
    std::span<const float> reals;
    int realDim1 = 1, realDim2 = 1;
    std::span<const std::int32_t> ints;
    int intDim1 = 1, intDim2 = 1;
    int rows = 0, cols = 0;
    int firstRow = 1, firstCol = 1;
};

// The labels of a table: the labels switch, the row and column sets (0:
// none) and fixed elements (0: the whole set), the set tables.
struct TableLabels {
    bool labels = false;
    int rowSet = 0, colSet = 0;
    int rowFixed = 0, colFixed = 0;
    SetTables sets;
};

// The texts of the tables of a matrix that its values do not change: the
// row labels and the names lines of the tables, each made the first time
// it is needed. Matrices of the same labels (set tables included) share
// them: a writer of many such matrices keeps one for all of them. They are
// made afresh when the number shown for the first row (FIRSTSHOWN), the
// number of ROWS, the field WIDTH or whether the rows are named differ.
struct TableTexts {
    int firstShown = 0;
    int rows = 0;
    int width = 0;
    bool rowsNamed = false;
    std::vector<char> labels;  // kRowLabelLength characters a row
    std::vector<char> made;    // whether a row has its label
    // The names line of the table of columns FIRST to LAST.
    struct NamesLine {
        int first = 0;
        int last = 0;
        std::string line;
    };
    std::vector<NamesLine> names;
};

// Writes the matrix as tables on the display's unit: corrects the settings
// records, lays out the columns, totals and pages, and returns the page
// number and lines used in the page settings. A refused page length is also
// put into the display's second error text.
void wr2dmt(const MatrixSlice& matrix, const TableLabels& labels, Display& display, services::CharField errtxt);
// wr2dmt taking the row labels and names lines from TEXTS, and keeping
// there those it makes, for the next matrix of the same labels.
void wr2dmt(const MatrixSlice& matrix, const TableLabels& labels, Display& display, TableTexts& texts,
            services::CharField errtxt);

// Builds the 17-character row LABEL of the row numbered ROW: its number
// and, when the row set is named, its element name.
void wr2drs(services::CharField label, int row, int rowSet, int rowFixed, bool labels, const SetTables& sets,
            services::CharField errtxt);

// Writes to UNIT (0: the terminal) one line: the row LABEL, then COUNT
// values of type DATATYPE from REALS or INTS, each in W characters and a
// blank, reals with DECML figures after the point.
void wr2d1r(char dataType, int unit, int decml, int w, std::string_view label, std::span<const float> reals,
            std::span<const std::int32_t> ints, int count, services::CharField errtxt);

// Writes the text of the real V as a value of a value line into the W
// characters at OUT, with D figures after the point: fixed form while it
// fits, else exponent form with a mantissa below 1 and D figures; W
// asterisks when neither fits.
void putDisplayReal(char* out, float v, int d, int w);

// Writes LINE to UNIT (0: the terminal) without its trailing blanks.
void writeDisplayLine(int unit, std::string_view line, services::CharField errtxt);
// Writes LINE as writeDisplayLine does, to a file through LINES, the lines
// of UNIT, for writers of many lines.
inline void writeDisplayLineWith(const services::FileLines& lines, int unit, std::string_view line,
                                 services::CharField errtxt) {
    if (unit != 0)
        lines.write(line, errtxt);
    else
        writeDisplayLine(0, line, errtxt);
}

}  // namespace textdata
