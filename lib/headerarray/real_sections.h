// Sections of real arrays of up to seven dimensions, shared by the writers
// and readers of such arrays: element counts, the walk over a section, the
// blocks of values that lie in one piece of memory, the room texts and the
// test that makes an element count as non-zero. For use inside this
// library only.
//
// An array in memory is a base array of 4-byte reals with seven declared
// sizes d1..d7, first index fastest. A section is a 1-based start index
// and a count per dimension.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace headerarray::detail {

using Seven = std::array<int, 7>;

// True when V counts as a non-zero value: it compares less than or greater
// than zero. Zero, minus zero and NaN do not count, and the comparison is a
// quiet one: it raises no floating-point flag, not even for NaN.
inline bool countsAsNonZero(float v) { return std::islessgreater(v, 0.0f); }

// The most dimensions an array has.
inline constexpr int kMaxDimensions = 7;

// The largest element count the products below report; larger ones are
// held at it.
inline constexpr std::int64_t kHugeCount = std::int64_t{1} << 62;

// The product of the seven sizes N in 64 bits, held at kHugeCount; -1 when
// a size is negative.
std::int64_t elementCount(std::span<const int, 7> n);

// The 0-based storage index, in an array of declared sizes D, of the
// element whose 1-based indices are I.
std::int64_t storageIndex(std::span<const int, 7> d, std::span<const int, 7> i);

// Calls RUN(first, length) for each run of the section (S, C) of an array
// of declared sizes D along dimension 1, in position order (dimension 7
// outermost): FIRST is the 0-based storage index of the run's first
// element, LENGTH is C1. The section must lie within D. Nothing is called
// for a section with a count of 0.
template <class Run>
void forEachRun(std::span<const int, 7> d, std::span<const int, 7> s, std::span<const int, 7> c,
                Run&& run) {
    for (int k = 0; k < 7; ++k)
        if (c[static_cast<std::size_t>(k)] <= 0) return;
    // Strides of dimensions 2..7 in the base array.
    std::array<std::int64_t, 7> stride{};
    stride[0] = 1;
    for (std::size_t k = 1; k < 7; ++k) stride[k] = stride[k - 1] * d[k - 1];
    const std::int64_t length = c[0];
    for (int i7 = 0; i7 < c[6]; ++i7)
        for (int i6 = 0; i6 < c[5]; ++i6)
            for (int i5 = 0; i5 < c[4]; ++i5)
                for (int i4 = 0; i4 < c[3]; ++i4)
                    for (int i3 = 0; i3 < c[2]; ++i3)
                        for (int i2 = 0; i2 < c[1]; ++i2) {
                            const std::int64_t first =
                                (s[0] - 1) + (s[1] - 1 + i2) * stride[1] +
                                (s[2] - 1 + i3) * stride[2] + (s[3] - 1 + i4) * stride[3] +
                                (s[4] - 1 + i5) * stride[4] + (s[5] - 1 + i6) * stride[5] +
                                (s[6] - 1 + i7) * stride[6];
                            run(first, length);
                        }
}

// A block of an array: for each dimension the 1-based first and last index
// of a range within the array of declared sizes D (LAST = FIRST - 1 for an
// empty range). CONTIGUOUS tells whether the block's elements, first index
// fastest, lie one after another in the base array; they then begin at
// storage index START. VALUES is the number of elements of the block.
struct BlockPlace {
    bool contiguous = false;
    std::int64_t start = 0;
    std::int64_t values = 0;
};
BlockPlace placeBlock(std::span<const int, 7> d, std::span<const int, 7> first,
                      std::span<const int, 7> last);

// Calls RUN(first, length) for each run along dimension 1 of the block
// (FIRST..LAST) of an array of declared sizes D, in the block's own order
// (first index fastest, dimension 7 outermost).
template <class Run>
void forEachBlockRun(std::span<const int, 7> d, std::span<const int, 7> first,
                     std::span<const int, 7> last, Run&& run) {
    Seven s{}, c{};
    for (std::size_t k = 0; k < 7; ++k) {
        s[k] = first[k];
        c[k] = last[k] - first[k] + 1;
    }
    forEachRun(d, s, c, run);
}

// The seven numbers N written as integers in fields of 7 characters.
std::string sevenFields(std::span<const int, 7> n);

// Checks, as internal consistency checks, that the section (S, C) lies
// within the declared sizes D and that the base array holds ARRAYSIZE >=
// d1 x ... x d7 elements. A failure sets the error text from its check
// label (E 1 101 to E 1 104) and writes the trace of NAME; false then.
bool sectionWithinArray(std::span<const int, 7> d, std::span<const int, 7> s,
                        std::span<const int, 7> c, std::size_t arraySize, std::string_view name,
                        services::CharField errtxt);

// Checks that the declared sizes D are not negative and that a base array
// of ARRAYSIZE elements holds them, and that each start index is at least
// 1 (check labels E 1 101 and E 1 104); as sectionWithinArray.
bool startsWithinArray(std::span<const int, 7> d, std::span<const int, 7> s,
                       std::size_t arraySize, std::string_view name, services::CharField errtxt);

// Reads the first data record of FULL data on a sequential file: BLANKS,
// NREC, the number of dimensions NDIM and min(max(NDIM, 0), 7) dimensions
// into DIMS (the others stay 1). NDIM is checked to lie in 1..7 ("E-DIM out
// of range", after the internal-error advice). A failed read or other
// leading characters than BLANKS set the error text with the trace of NAME;
// false then.
bool readFullFirstRecord(int unit, std::string_view blanks, int& nrec, int& ndim, Seven& dims,
                         std::string_view name, services::CharField errtxt);

// Reads the blocks of FULL data that follow the first data record (whose
// records-left counter is NREC) on a sequential file: pairs of a range
// record (blanks, counter, first and last index of each dimension) and a
// values record (blanks, counter, the block's values, first index fastest).
// Every record must begin with BLANKS and carry a counter one less than the
// record before; reading stops after a record whose counter is 1 or less.
// DIMS are the dimensions of the array on the file; element (i1, ..., i7)
// of it goes to element (s1 + i1 - 1, ..., s7 + i7 - 1) of TARGET, whose
// declared sizes are D (the caller has made sure that DIMS fit there).
// Each block's ranges are checked against DIMS before any of its values is
// stored. The values stored must in the end be as many as the array on the
// file has elements (check label E 4 460): a first record that announces
// too few records, or blocks with empty ranges, would otherwise leave
// elements as they were. Failures set the error text with the trace of
// NAME; false then.
//
// After a block read record by record, the blocks that the writers would
// put next are guessed and their records read together in one system call,
// the values straight into TARGET, and taken as far as their blanks,
// counters, ranges and lengths are exactly as guessed; at the first record
// that is not, the reading goes on record by record (and guesses no more
// after a batch of which nothing was taken). Values of a guessed block not
// taken may thus have been placed in the section: they lie within it and
// are replaced when the block really there is read.
bool readFullBlocks(int unit, std::string_view blanks, int nrec, std::span<const int, 7> dims,
                    std::span<const int, 7> d, std::span<const int, 7> s, std::span<float> target,
                    std::string_view name, services::CharField errtxt);

// Writes the report of data found outside the array on the file and fails
// with "E-Data outside array on file" and the trace of NAME.
void reportDataOutside(std::string_view name, services::CharField errtxt);

// Takes the index ranges of a block of FULL data (first and last index of
// each dimension, relative to the array on the file, whose dimensions are
// DIMS) as the block FIRST..LAST of the target section that starts at S.
// A range that is not within DIMS is data outside the array (see
// reportDataOutside); false then.
bool placeFileBlock(std::span<const int, 14> ranges, std::span<const int, 7> dims,
                    std::span<const int, 7> s, Seven& first, Seven& last, std::string_view name,
                    services::CharField errtxt);

// Checks, before anything is read, that the data of dimensions C fit into
// the array of declared sizes D from the start indices S. When they do
// not, writes "Not enough room in array to read data." with S, C and D,
// and fails with "E-Not enough room in array" and the trace of NAME.
bool sectionFitsArray(std::span<const int, 7> d, std::span<const int, 7> s,
                      std::span<const int, 7> c, std::string_view name,
                      services::CharField errtxt);

}  // namespace headerarray::detail
