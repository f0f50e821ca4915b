// What the readers of sets, subsets and set mappings share (for use inside
// this library and by the set executor of statements/): the records of the Statement and EXS files read field by
// field, the pass decision of the subset records, and a case-insensitive
// index of element names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace tables::detail {

// One record of an unformatted sequential file, read whole up to the
// length its fields take, then taken apart in order after its 4 leading
// characters.
class RecordFields {
public:
    // Reads the next record of UNIT, which must hold at least LENGTH bytes
    // (the 4 leading characters included); the rest of a longer record is
    // passed over. On end of file or a read error the report is written,
    // the error text set and the trace of TRACE written; false then.
    bool read(int unit, std::size_t length, std::string_view trace, services::CharField errtxt);

    std::int32_t integer();
    bool logical();
    std::string_view text(std::size_t length);

private:
    std::vector<char> bytes_;
    std::size_t at_ = 0;
};

// VALUE within LOW to HIGH, checked with the two labels; the trace of
// TRACE after a failure.
bool within(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
            std::string_view highLabel, std::string_view trace, services::CharField errtxt);

// Reads the tag record before a group of the Statement file and requires
// CODE ("st" or "ss"): otherwise MISSING ("E-Expected ST") after the
// internal-error advice.
bool readTag(int unit, std::string_view code, std::string_view missing, std::string_view trace,
             services::CharField errtxt);

// The pass decision of a subset record with the post-simulation LETTER:
// "n" records are processed on the first pass without the preliminary-pass
// scheme, or on the preliminary pass with it; "y" records on
// post-simulation pass 2. Another letter is an internal error ("E-Unexpected
// STPOSTSIM: " and the letter). False after a failure.
bool decidePass(char letter, bool fstpas, bool& processed, std::string_view trace, services::CharField errtxt);

// Prints "'SUBSET' as a subset of 'SUPERSET'".
bool reportSubset(std::string_view subset, std::string_view superset, std::string_view trace,
                  services::CharField errtxt);

// Element names of a part of the element table, looked up by name with
// letter case and trailing blanks ignored; the first position of each name
// is kept, so a lookup finds what a search in order finds first.
class NameIndex {
public:
    // Indexes elements FIRST to FIRST+COUNT-1 of LIST, whose first DIM
    // elements may be used: FIRST at least 1 ("E 1 110") and the last
    // within DIM ("E 1 120"), checked before anything is indexed.
    bool build(services::CharArrayView list, int dim, int first, int count, std::string_view trace,
               services::CharField errtxt);
    // The position in the list of the first element equal to NAME; 0 when
    // there is none (a blank NAME is never found).
    int find(std::string_view name) const;

private:
    // The slot of KEY (an upper-case name without trailing blanks) in
    // slots_: the one that holds it, or the empty one where it would go.
    std::size_t slotOf(std::string_view key, std::uint64_t hash) const;

    // One indexed name: where its key begins in keys_, its length, and its
    // position in the list.
    struct Entry {
        std::size_t at;
        std::size_t length;
        int position;
    };
    // The keys, one after another, and the names they stand for.
    std::string keys_;
    std::vector<Entry> entries_;
    // An open-addressing table (a power of two in size, at most half full)
    // of indices into entries_, -1 where empty: the names are looked up
    // without an allocation for each.
    std::vector<std::int32_t> slots_;
};

// The number (from 1) of the first of the COUNT names of LIST (the first
// COUNT of its elements) that equals an earlier one, letter case and
// trailing blanks ignored; 0 when all differ. The names are looked up in a
// table of their numbers, one block of memory whatever their count; a
// failed allocation is reported with the trace of TRACE (false then).
bool firstRepeat(services::CharArrayView list, std::int64_t count, std::int64_t& repeat, std::string_view trace,
                 services::CharField errtxt);

// NAME without trailing blanks, letters in upper case.
std::string upperKey(std::string_view name);

// FIRST to FIRST+COUNT-1 within 1 to DIM, COUNT at least 1 (a part of an
// array to be read or written): FIRST at least 1 (LOWLABEL) and the last
// within DIM (HIGHLABEL), in 64 bits. Nothing is checked for COUNT below 1.
bool partWithin(std::int64_t first, std::int64_t count, std::int64_t dim, std::string_view lowLabel,
                std::string_view highLabel, std::string_view trace, services::CharField errtxt);

}  // namespace tables::detail
