// Work strings lent to routines that need a large text buffer, and a sort
// of 4-byte reals that carries a permutation along, with a ranking routine
// built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "services/fixed_text.h"

namespace services {

// The length of one work string.
inline constexpr std::size_t kWorkStringLength = 1024;

// The work strings (module qvcwk). CWORK holds COUNT strings of
// kWorkStringLength characters one after another, and is empty (not
// allocated) until qvacw; COUNT is the number of strings of the last
// allocation that succeeded.
struct WorkStrings {
    std::optional<std::vector<char>> cwork;
    int count = 0;

    bool allocated() const { return cwork.has_value(); }
    // Work string K (1-based, 1 to COUNT) as a writable field.
    CharField string(int k);
};
inline WorkStrings qvcwk;

// Allocates cwork with N strings (none when N < 1), blank, and records N.
// Allocating when cwork is already allocated, or without memory enough,
// fails with "E-Insufficient memory".
void qvacw(int n, CharField errtxt);
// Frees cwork. Freeing when it is not allocated fails with
// "E-Deallocation error".
void qvdcw(CharField errtxt);

// Sorts the first N elements of A into ascending order (descending when
// DESC) and sets IDX(k) to the 1-based position that A(k) had before the
// sort. The sort is not stable: equal keys may change their order, and with
// DESC they come out in the reverse of their ascending order. A key that is
// not a number is exchanged with every key it meets in a section of six or
// fewer. N below 1 sorts nothing; N is taken as at most the sizes of A and
// IDX. Never fails.
void qvqsort(int n, bool desc, std::span<float> a, std::span<std::int32_t> idx);
// SORTED = KEYS, then qvqsort(N, DESC, SORTED, IDX); KEYS is left as it was.
void qvrank(int n, bool desc, std::span<const float> keys, std::span<float> sorted,
            std::span<std::int32_t> idx);

}  // namespace services
