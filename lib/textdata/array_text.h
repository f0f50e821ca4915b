// Arrays as text: real arrays of up to seven dimensions and integer arrays
// of up to two, written to and read from text data files and the terminal
// in row, column or spreadsheet order, with their labels; lists of strings
// written to text data files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "textdata/small_writers.h"

namespace textdata {

// The labelling of an array written as text: its name, the set number of
// each argument (0: no set), the set tables and the record length of the
// file (0: the file has none).
struct ArrayLabels {
    std::string_view name;
    std::array<int, 7> argSets{};
    SetTables sets;
    int recordLength = 0;
};

// Reads (ACTION "r") or writes ("w") the real array section (START, SIZES)
// of ARRAY (NDIM dimensions, declared DECL) on UNIT (0 or less: the
// terminal) through the work vector WORK (WORKLENGTH values, named
// WORKLENGTHNAME in messages) from WORKSTART. MODE "a" copies between the
// section and the work vector, "v" takes the values in the work vector.
// SIZEKNOWN tells for a read whether SIZES are in; otherwise they are found
// on the file. ORDER "row", "col", "sso" or "sse" (a read returns the order
// found); SEPARATOR separates spreadsheet values. ACCEPTED tells whether
// the values were transferred. HEADERLINE, HEADER and LONGNAME go on the
// "how much data" line.
void rwr7tx(std::string_view action, int unit, char mode, bool sizeKnown, bool keepAll, int ndim,
            std::span<const int, 7> decl, std::span<float> array, std::span<const int, 7> start, int workLength,
            std::string_view workLengthName, std::span<float> work, int workStart, std::span<int, 7> sizes,
            services::CharField order, char separator, bool solutionLayout, bool noLabels, bool elementNames,
            const ArrayLabels& labels, bool echo, bool& accepted, bool headerLine, std::string_view header,
            std::string_view longName, services::CharField errtxt);

// Reads the values after the "how much data" line: NCOMPRESSED sizes
// COMPRESSED in ORDER into WORK (WORKLENGTH values) from WORKSTART.
void r7rvtx(int unit, std::string_view order, std::span<const int, 7> compressed, int ncompressed,
            std::span<float> work, int workLength, int workStart, bool& accepted, services::CharField errtxt);

// Writes COUNT values of WORK (WORKLENGTH values) from FIRST in steps of
// STRIDE as lines to PLACE ("t" terminal, "f" file on UNIT, "b" both, "u"
// UNIT, 0 being the terminal): one row or column of a matrix, labelled
// when LABELLING. FIXEDINDEX and VARYINGINDEX are the numbers of the fixed
// and varying index as texts (blank for a one-dimensional array); FIXEDSET
// (0: none) with the element FIXEDVALUE, VARYINGSET (0: none).
void qvoare(char place, int unit, std::span<const float> work, int workLength, std::int64_t first, int count,
            std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix, std::string_view fixedIndex,
            std::string_view varyingIndex, int fixedSet, int fixedValue, int varyingSet, const SetTables& sets,
            services::CharField errtxt);
// The integer twin of qvoare.
void qvoaie(char place, int unit, std::span<const int> work, int workLength, std::int64_t first, int count,
            std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix, std::string_view fixedIndex,
            std::string_view varyingIndex, int fixedSet, int fixedValue, int varyingSet, const SetTables& sets,
            services::CharField errtxt);

// ORDER := the order of an array of NSIZES sizes typed at the terminal:
// "col" for fewer than 2 sizes, else asked ("row" or "col").
void txortr(int nsizes, services::CharField order, services::CharField errtxt);

// Writes (when WRITEHEADING) to UNIT the heading of one matrix of the array
// NAME of NDIM arguments: POSITIONS holds -1 for the matrix's row and
// column arguments and the element number of every other argument; ROWS
// and COLS are the matrix's sizes. With ELEMENTNAMES it names the sets of
// ARGSETS, with SEPARATOR between arguments, and gives in LABEL (LABELLEN
// characters) the array's name with the row and column arguments as their
// set names.
void txsmhd(bool writeHeading, int unit, int ndim, bool elementNames, std::string_view name, char separator,
            std::span<const int, 7> argSets, std::span<const int, 7> positions, int rows, int cols,
            const SetTables& sets, services::CharField label, int& labelLen, services::CharField errtxt);

// Reads ("r") or writes ("w") the integer array section (START, SIZES) of
// ARRAY (NDIM dimensions, declared DECL) on UNIT (0: the terminal) in
// ORDER (a read returns the order found or chosen), with the labelling
// LABELS (argument sets 1 and 2; rows and columns are labelled from the
// start positions). UNUSED and FIXED (the fixed elements) are taken and
// not used. ACCEPTED tells whether the values were transferred.
void rwi2tx(std::string_view action, int unit, services::CharField order, int ndim, std::span<int> array,
            char separator, int unused, std::span<const int, 2> decl, std::span<const int, 2> start,
            std::span<const int, 2> sizes, bool noLabels, bool elementNames, const ArrayLabels& labels,
            std::span<const int, 2> fixed, bool echo, bool& accepted, bool headerLine, std::string_view header,
            std::string_view longName, services::CharField errtxt);

// Reads the integer values after the "how much data" line (NFOUND sizes
// FOUND) into the section (START, SIZES) of ARRAY (declared DECL) in ORDER.
void r2iatx(int unit, std::span<const int, 2> decl, std::span<int> array, std::span<const int, 2> start,
            std::span<const int, 2> sizes, int nfound, std::span<const int, 7> found, std::string_view order,
            bool& accepted, services::CharField errtxt);

// Writes COUNT integers of ARRAY from FIRST in steps of STRIDE to UNIT as
// one spreadsheet row, each followed by SEPARATOR, in records of
// RECORDLENGTH characters (0: one record). ACCEPTED false when a write
// failed.
void txwiss(int unit, std::span<const int> array, std::int64_t first, std::int64_t count, std::int64_t stride,
            int recordLength, char separator, bool& accepted, services::CharField errtxt);

// Writes N strings of length L of STRINGS (DIM of them) from FIRST to UNIT
// under their "how much data" line, with HEADER and LONGNAME when
// HEADERLINE.
void txwcar(int unit, services::CharArrayView strings, int dim, int first, int n, int l, bool headerLine,
            std::string_view header, std::string_view longName, services::CharField errtxt);

}  // namespace textdata

namespace textdata::detail {

// Writes LINE to UNIT (0 or less: the terminal) as it stands; false on a
// failure (ERRTXT set, trace TRACE).
bool putLine(int unit, std::string_view line, std::string_view trace, services::CharField errtxt);
// Writes RECORD to the file on UNIT with the file layer's line write, which
// takes a line of any length; a failure is reported with the file's name
// and the run time's text. False on a failure (ERRTXT set, trace TRACE).
bool putRecord(int unit, std::string_view record, std::string_view trace, services::CharField errtxt);
// The N-th element name of SET as stored (12 characters); its place in
// the element-name table is checked first.
bool elementName(const SetTables& sets, int set, std::int64_t n, std::string_view& name, std::string_view trace,
                 services::CharField errtxt);
// The product of the N first of SIZES in 64 bits, held at 2^62.
std::int64_t valueCount(std::span<const int, 7> sizes, int n);
// Writes VECTORS vectors of COUNT values as qvoare writes each: the first
// from FIRST, the first of its matrix, and every next one VECTORSTEP
// further on, their fixed elements FIXEDVALUE, FIXEDVALUE + 1, ... The
// vectors' label lines are built once.
void writeRealVectors(char place, int unit, std::span<const float> work, int workLength, std::int64_t first,
                      std::int64_t vectors, std::int64_t vectorStep, int count, std::int64_t stride, bool labelling,
                      bool elementNames, std::string_view fixedIndex, std::string_view varyingIndex, int fixedSet,
                      std::int64_t fixedValue, int varyingSet, const SetTables& sets, services::CharField errtxt);

}  // namespace textdata::detail
