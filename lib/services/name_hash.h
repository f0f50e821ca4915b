// The duplicate-name hash table: finds names that occur twice in a list (the
// elements of a set, the names of a Command-file statement) in time
// proportional to the list's length, by entering the names one by one into
// an open-addressing table of list indices with linear probing.
//
// qvcda can stop at the first duplicate ("first"), or report the duplicates
// one after another over several calls ("allfirst", then "allcontinue"
// after each call that found one), the table being kept in between.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace services {

// Length of the names of DupTestStrings.
inline constexpr std::size_t kDupNameLength = 12;

// qvdup1: the table and a list of names kept between calls.
struct DuplicateNameTables {
    // One slot per entry: -1 when empty, else the 1-based index in the
    // caller's list of the name stored there.
    std::vector<std::int32_t> HashTable;
    bool hashTableAllocated = false;
    // The number of slots of HashTable.
    std::int32_t tableSize = 0;
    // A list of names kept by alldup1, and its length.
    std::vector<std::array<char, kDupNameLength>> DupTestStrings;
    bool dupTestStringsAllocated = false;
    std::int32_t listLength = 0;
    // Work copy used while DupTestStrings is allocated again.
    std::vector<std::array<char, kDupNameLength>> DupTestStrings2;

    // What qvcda keeps between calls: its previous action (blank at the
    // start of the run, matching no action), and after an "allfirst" or
    // "allcontinue" call that found a duplicate, that call's probe count
    // and the later index of the duplicate (both 0 otherwise).
    FixedString previousAction{20};
    std::int64_t keptSkips = 0;
    std::int32_t keptSecond = 0;
};

inline DuplicateNameTables qvdup1;

// Looks for a name that occurs twice among NAMES(1..N) (fields of the
// view's length), in upper case when UPPER. ACTION "first" stops at the
// first duplicate; "allfirst" does the same and keeps the table when the
// duplicate is not the last name, so that "allcontinue" goes on after it.
// On a duplicate FOUND is true and NAMES(IFIRST) = NAMES(ISECOND) with
// IFIRST < ISECOND. With debug flag 185 set, writes the probe count.
// Its probes start from the name hash of the key (services/strings.h),
// not from qvelfhsh's slot, which crowds names longer than seven
// characters into few slots; the answers are the same from any start.
void qvcda(std::string_view action, int n, CharArrayView names, bool upper, bool& found, int& ifirst,
           int& isecond, CharField errtxt);

// Allocates HashTable with max(NSLOT, 1) slots, all -1. ACTION "p"
// allocates, "d" frees and allocates again; a table still allocated is
// freed first in either case. A large table is filled a few MB from one
// loop check point to the next; a signal acted on there leaves none.
void allhst(std::string_view action, int nslot, CharField errtxt);
// Frees HashTable if it is allocated.
void dallhst(CharField errtxt);

// The slot number 1 to NSLOT of NAME: the ELF hash of its characters up to
// the last non-blank one, taken from the last to the first, modulo NSLOT.
void qvelfhsh(std::string_view name, int nslot, int& hash, CharField errtxt);

// Probes TABLE (NSLOT slots) for NAME, cut or padded to LEN characters and
// in upper case when UPPER: FOUND true and POS the list index of the equal
// name of NAMES already in the table, or FOUND false and POS the empty slot
// where NAME belongs. The probe starts at qvelfhsh's slot of the key. Adds
// one to SKIPS for each occupied slot passed over. N is not used.
void qvhashpr(std::string_view name, CharArrayView names, int n, int len, bool upper,
              std::span<const std::int32_t> table, int nslot, int& pos, bool& found, std::int64_t& skips,
              CharField errtxt);

// Allocates DupTestStrings with N blank names and sets the list length to N.
// ACTION "p" only allocates (a list still allocated is freed first); "d"
// keeps the current names in the first places, and N must not be below the
// list length (check "E 1 110").
void alldup1(std::string_view action, int n, CharField errtxt);
// Frees DupTestStrings if it is allocated.
void dalldup1(CharField errtxt);
// Frees both the table and the list.
void qvedp1(CharField errtxt);

}  // namespace services
