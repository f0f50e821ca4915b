// Printable names of one component of a variable or coefficient for
// messages: the name followed by its arguments, each given by its element's
// name when the argument set's elements are known and by its position
// otherwise; or, for the whole object, the names of its argument sets.
//
// Components are numbered from 1 with the first argument fastest: for
// argument sizes D1, ..., Dn the component at positions P1, ..., Pn is
// P1 + D1 (P2 - 1) + D1 D2 (P3 - 1) + ... . Sets, positions and objects are
// numbered from 1. Every routine takes the error text last.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// The most arguments a variable or coefficient has.
inline constexpr int kMostArguments = 7;

// The set tables that component names and the text writers read, sets
// numbered from 1, one entry per set: its size, its name, its element-list
// code ("k" when its element names are known) and the position of its first
// element name in the element-name table; and the element-name table itself
// (entries of at least 12 characters).
struct SetTables {
    std::span<const std::int32_t> sizes;
    services::CharArrayView names;
    services::CharArrayView codes;
    std::span<const std::int32_t> firstElements;
    services::CharArrayView elementNames;
};

// The set tables of the run: ssz, stelst, elad and stnm of the run tables,
// stel of the element-name store.
SetTables runSetTables();

// The product of SIZES computed in 64 bits, held within plus and minus 2^32
// (beyond every component number) so that it cannot overflow.
std::int64_t sizeProduct(std::span<const std::int32_t> sizes);

// The printable name of one component or of a whole object: NAME without
// its trailing blanks followed by ARGUMENTS, in brackets when BRACKETS;
// each piece cut to fit TEXT (blank after it). Answers the length.
int joinComponentName(std::string_view name, std::string_view arguments, bool brackets, services::CharField text);

// qvcnta: the positions (POSITIONS(1..NARG)) of component CMPNO of an
// object whose NARG arguments have the sizes SIZES(1..NARG). At most 7
// arguments ("E-NARG too big"); an empty set before an argument is "E-Cannot
// divide by DIV here"; a number beyond the object prints the CMPNO line and
// is "E-CMPNO too big"; a position outside its set (component 0) is
// "E-Argument out of range". Every failure is internal.
void qvcnta(std::int32_t cmpno, int narg, std::span<const std::int32_t> sizes, std::span<std::int32_t> positions,
            services::CharField errtxt);

// qvatc2: the argument text of the component at POSITIONS(1..NARG) whose
// arguments range over ARGSETS(1..NARG) (NARG at most MMARG, check label
// "E 1 110"): per argument its element's name, in double quotes with QUOTE,
// when the set's elements are known, else its position; SEPARATOR between
// them; in brackets only for 2 or more arguments; "1" without arguments.
// TEXT receives it (blank after it), LENGTH its length; "E-CHAR too short"
// when it does not fit. The element names must be at least 12 characters
// long ("E 1 120").
void qvatc2(int narg, int mmarg, std::span<const std::int32_t> positions, std::span<const std::int32_t> argsets,
            const SetTables& sets, std::string_view separator, bool quote, services::CharField text, int& length,
            services::CharField errtxt);

// qvagst: the names of the argument sets ARGSETS(START..START+NARG-1) in
// brackets, each followed by the first character of SEPARATOR, the last by
// ")": "(A,B)". Nothing for NARG 0 or less. A name that does not fit with
// the character after it is check label "E 3 110".
void qvagst(int narg, std::span<const std::int32_t> argsets, int start, services::CharArrayView setNames,
            std::string_view separator, services::CharField text, int& length, services::CharField errtxt);

// qvcta2: the printable name of component CMPNO of variable VCNO among the
// NVAR variables with NAMES (15 characters), argument counts NIND and
// argument sets STN (one variable's after another): the name alone, or
// followed by the argument text (qvatc2) in brackets. "E-VCNO out of range"
// for a variable number outside 1 to NVAR.
void qvcta2(int vcno, std::int32_t cmpno, int nvar, services::CharArrayView names,
            std::span<const std::int32_t> nind, std::span<const std::int32_t> stn, const SetTables& sets,
            std::string_view separator, bool quote, services::CharField text, int& length,
            services::CharField errtxt);

}  // namespace closure
