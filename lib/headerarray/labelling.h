// Set and element labelling of real arrays of data type "RE" on Header
// Array files.
//
// Between the amount-of-data record and the data records of an "RE" array
// stands one labelling record, then one element-name block per labelled set.
// The labelling record: 4 blanks; NSETK, the number of element-name blocks
// that follow; the argument-count check (logical); ACDIM, the number of
// arguments (0 to 7); the coefficient name; element labels present
// (logical); ACDIM set names; ACDIM one-character labelling codes ("k" the
// argument ranges over a set whose names are in a block, "e" it is one
// single element, "u" no names); ACDIM set sizes; NELT, the number of "e"
// arguments; and the NELT single element names. Logicals are 4-byte 1 and
// 0. Each block is a character array's data records (see char_arrays.h):
// the names of one set, written once for the first "k" argument over it
// (set names compared without regard to case).
//
// The reader returns the labelling into the caller's tables of DDSET (at
// least 7) entries, and the element names into an element table; TPSTEL is
// the number of table positions the labelling takes (the names of each
// first "k" argument of a set, and one for each "e" argument). Positions in
// the tables are 1-based.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Reads or passes over the labelling at the current position. MODE "T"
// reads the labelling record; "t" reads only NSETK and passes over the rest
// of the record; "B" reads the element-name blocks into the element table
// (TABLE, TABLEENTRIES entries, named LIMITNAME in messages), using the
// tables that mode "T" gave; "b" passes over NSETK blocks. DIMS are the
// seven dimensions of the array from its amount-of-data record.
void rdhse(int unit, std::span<const int, 7> dims, std::string_view mode, bool& argCountCheck,
           int& acdim, services::CharField coefName, int& nsetk, int& nelt, CharArrayRef singles,
           bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
           CharArrayRef codes, std::span<int> setSizes, std::span<int> elad, int& blocksRead,
           std::span<int> namesPerBlock, int tableEntries, std::string_view limitName,
           CharArrayRef table, int& tpstel, services::CharField errtxt);

// Reads the labelling record (READ true) or only its NSETK (READ false).
void rdhset(int unit, std::span<const int, 7> dims, bool read, bool& argCountCheck, int& acdim,
            services::CharField coefName, int& nsetk, int& nelt, CharArrayRef singles,
            bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
            CharArrayRef codes, std::span<int> setSizes, int& tpstel, services::CharField errtxt);

// Reads the element-name blocks into the element table (READ true), or
// passes over NSETK blocks (READ false), after rdhset.
void rdhseb(int unit, std::span<const int, 7> dims, bool read, int& acdim, int& nsetk, int& nelt,
            CharArrayRef singles, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int& blocksRead, std::span<int> namesPerBlock, int tableEntries,
            std::string_view limitName, CharArrayRef table, int& tpstel,
            services::CharField errtxt);

// Reads the whole labelling (READ true) or passes over it (READ false):
// rdhset, then rdhseb.
void rdhase(int unit, std::span<const int, 7> dims, bool read, bool& argCountCheck, int& acdim,
            services::CharField coefName, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int& blocksRead, std::span<int> namesPerBlock, int tableEntries,
            std::string_view limitName, CharArrayRef table, int& tpstel,
            services::CharField errtxt);

// Makes a 4-byte logical read from a file 1 when its first (lowest-
// addressed) byte is not zero, else 0.
void qvclog(std::int32_t& logical);

namespace detail {

// Writes the labelling record and the element-name blocks of an array
// whose section counts are C (the writing steps of put7re; failures carry
// the trace of NAME). SETNAMES, CODES, SETSIZES and ELAD hold ACDIM
// entries; TABLE holds TABLEENTRIES element names. False on failure.
bool writeLabelling(int unit, std::span<const int, 7> c, bool argCountCheck, int acdim,
                    std::string_view coefName, bool labelsPresent,
                    services::CharArrayView setNames, services::CharArrayView codes,
                    std::span<const int> setSizes, std::span<const int> elad, int tableEntries,
                    services::CharArrayView table, std::string_view name,
                    services::CharField errtxt);

// The labelling outputs of a real-array read whose caller does not want
// the labelling: seven arguments and an element table of one entry.
struct UnusedLabelling {
    static constexpr int kEntries = 7;
    static constexpr std::size_t kNameLength = 12;
    bool argCountCheck = false;
    int acdim = 0;
    bool labelsPresent = false;
    services::FixedString coefName{kNameLength};
    std::array<char, kEntries * kNameLength> setNames{};
    std::array<char, kEntries> codes{};
    std::array<char, kNameLength> table{};
    std::array<int, kEntries> firstSameSet{}, setSizes{}, elad{};
    CharArrayRef setNameRef() { return {setNames.data(), kNameLength, kEntries}; }
    CharArrayRef codeRef() { return {codes.data(), 1, kEntries}; }
    CharArrayRef tableRef() { return {table.data(), kNameLength, 1}; }
};

}  // namespace detail

}  // namespace headerarray
