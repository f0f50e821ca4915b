// Copies of arrays of up to seven dimensions: sections, whole arrays, the
// bound checks with their labels, and bounds that would wrap in 4 bytes.
#include "services/array_copies.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;
using testing_support::traceLine;

namespace {

using Seven = std::array<int, 7>;

// numbered() yields values from 1 up, so -1 can never be mistaken for a copied element. It also
// converts exactly to the integer type.
constexpr float kUntouched = -1.0f;

// The number of elements of the declared sizes D.
std::size_t elements(const Seven& d) {
    // One size of 0 makes the product 0. Sizes must not be negative here, since the cast would
    // turn them into huge counts.
    std::size_t n = 1;
    for (int v : d) n *= static_cast<std::size_t>(v);
    return n;
}

// An array of the declared sizes D whose element at 0-based storage index
// k holds k + 1.
template <class T>
std::vector<T> numbered(const Seven& d) {
    std::vector<T> v(elements(d));
    // The values are distinct, so an element copied to the wrong place is noticed. Arrays in these
    // tests are small enough for a float to hold each value exactly.
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<T>(k + 1);
    return v;
}

// What B must hold after the section (LO, N) of A = numbered(D) is copied
// into B filled with kUntouched: each element's value from its indices,
// worked out from the position formula i1 + D1*((i2 - 1) + D2*(...)).
template <class T>
std::vector<T> expectedCopy(const Seven& d, const Seven& lo, const Seven& n) {
    std::vector<T> out(elements(d), static_cast<T>(kUntouched));
    Seven i{1, 1, 1, 1, 1, 1, 1};
    for (std::size_t done = 0; done < out.size(); ++done) {
        long long position = 0;
        // Works from dimension 7 down to 1, so dimension 1 varies fastest in storage. In a 3 x 4
        // array, indices (2, 3) give (3 - 1) * 3 + (2 - 1) = 7, which holds the value 8.
        for (int k = 6; k >= 0; --k) position = position * d[k] + (i[k] - 1);
        bool inside = true;
        // An element is copied only if it is inside in all seven dimensions. A count of 0 puts the
        // upper end at lo - 1, so nothing is inside.
        for (std::size_t k = 0; k < 7; ++k)
            inside = inside && lo[k] <= i[k] && i[k] <= lo[k] + n[k] - 1;
        if (inside) out[static_cast<std::size_t>(position)] = static_cast<T>(position + 1);
        // Steps the indices like an odometer: a dimension that passes its size goes back to 1 and
        // carries into the next, and the loop ends at the first one that does not. With size 3,
        // index 3 becomes 1 and dimension 2 moves on.
        for (std::size_t k = 0; k < 7 && ++i[k] > d[k]; ++k) i[k] = 1;
    }
    return out;
}

class ArrayCopies : public testing_support::CapturedRunTest {};

// --- Sections ------------------------------------------------------------

TEST_F(ArrayCopies, RowsOfATwoDimensionalArray) {
    // A 3 x 4 array: rows 2 and 3 of all four columns; row 1 keeps its values.
    const Seven d{3, 4, 1, 1, 1, 1, 1};
    const std::vector<float> a = numbered<float>(d);
    std::vector<float> b(12, kUntouched);
    qveqar(d, a, b, Seven{2, 1, 1, 1, 1, 1, 1}, Seven{2, 4, 1, 1, 1, 1, 1}, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(b, (std::vector<float>{-1, 2, 3, -1, 5, 6, -1, 8, 9, -1, 11, 12}));
    EXPECT_EQ(cap.out(), "");
}

TEST_F(ArrayCopies, SevenDimensionSections) {
    // lo is the 1-based start and n the count in each dimension. The last row starts at 3 in a
    // dimension of size 2, which is allowed because with count 0 the end is 3 + 0 - 1 = 2.
    // FailedChecksCopyNothing has the opposite case: a start of 4 ends at 3 and is refused.
    struct Case {
        const char* what;
        Seven d, lo, n;
    } cases[] = {
        {"inner section", {3, 4, 2, 3, 2, 3, 2}, {2, 2, 1, 2, 2, 1, 2}, {2, 2, 2, 2, 1, 3, 1}},
        {"one element", {3, 4, 2, 3, 2, 3, 2}, {3, 4, 2, 3, 2, 3, 2}, {1, 1, 1, 1, 1, 1, 1}},
        {"whole array as a section", {2, 3, 2, 2, 3, 2, 2}, {1, 1, 1, 1, 1, 1, 1},
         {2, 3, 2, 2, 3, 2, 2}},
        {"first dimension whole", {4, 2, 3, 1, 2, 1, 3}, {1, 2, 2, 1, 1, 1, 2},
         {4, 1, 2, 1, 2, 1, 2}},
        {"single run along dimension 7", {1, 1, 1, 1, 1, 1, 9}, {1, 1, 1, 1, 1, 1, 3},
         {1, 1, 1, 1, 1, 1, 5}},
        {"count 0 in dimension 3", {3, 4, 2, 3, 2, 3, 2}, {1, 1, 1, 1, 1, 1, 1},
         {3, 4, 0, 3, 2, 3, 2}},
        {"count 0 in dimension 7 at the upper end", {3, 4, 2, 3, 2, 3, 2}, {1, 1, 1, 1, 1, 1, 3},
         {3, 4, 2, 3, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> a = numbered<float>(c.d);
        std::vector<float> b(a.size(), kUntouched);
        qveqar(c.d, a, b, c.lo, c.n, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(b, expectedCopy<float>(c.d, c.lo, c.n));

        const std::vector<std::int32_t> ai = numbered<std::int32_t>(c.d);
        std::vector<std::int32_t> bi(ai.size(), static_cast<std::int32_t>(kUntouched));
        qveqai(c.d, ai, bi, c.lo, c.n, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(bi, expectedCopy<std::int32_t>(c.d, c.lo, c.n));
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(ArrayCopies, WholeArrays) {
    const Seven d{2, 3, 1, 2, 1, 2, 2};
    const std::vector<float> a = numbered<float>(d);
    std::vector<float> b(a.size(), kUntouched);
    qveqr7(d, a, b, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(b, a);

    const std::vector<std::int32_t> ai = numbered<std::int32_t>(d);
    std::vector<std::int32_t> bi(ai.size(), 0);
    qveqi7(d, ai, bi, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(bi, ai);

    // A size of 0 copies nothing and is no error.
    for (const Seven& empty : {Seven{0, 1, 1, 1, 1, 1, 1}, Seven{3, 2, 1, 1, 1, 1, 0}}) {
        // One empty vector serves as both source and target, which is enough because a shape with
        // a size of 0 needs no elements.
        std::vector<float> none;
        qveqr7(empty, none, none, err);
        EXPECT_EQ(err.trimmed(), "");
        std::vector<std::int32_t> nonei;
        qveqi7(empty, nonei, nonei, err);
        EXPECT_EQ(err.trimmed(), "");
    }
    EXPECT_EQ(cap.out(), "");
}

// --- Checks ----------------------------------------------------------------

TEST_F(ArrayCopies, FailedChecksCopyNothing) {
    const Seven d{3, 4, 2, 2, 2, 2, 2};
    const Seven lo{1, 1, 1, 1, 1, 1, 1};
    const Seven n{3, 4, 2, 2, 2, 2, 2};
    struct Case {
        const char* what;
        int dimension;  // 1-based; 0 for none
        int loValue, nValue;
        // In these labels the hundreds digit gives the kind of check, 1 for the start, 2 for the
        // count and 3 for the upper end, and the tens digit gives the dimension. "E 1 320" is the
        // upper end in dimension 2.
        const char* label;
        // A start is reported as 1 against LO, a count as 0 against N, and an upper end as LO + N
        // - 1 against D, so 3 + 3 - 1 = 5 against 4. An end of 2147483648 is shown as the largest
        // int.
        int shown, limit;  // the values the failed check reports
    } cases[] = {
        {"LO1 = 0", 1, 0, 3, "E 1 110", 1, 0},
        {"LO4 = -5", 4, -5, 2, "E 1 140", 1, -5},
        {"LO7 = 0", 7, 0, 2, "E 1 170", 1, 0},
        {"N1 = -1", 1, 1, -1, "E 1 210", 0, -1},
        {"N7 = -2", 7, 1, -2, "E 1 270", 0, -2},
        {"LO2 = 3, N2 = 3 with D2 = 4", 2, 3, 3, "E 1 320", 5, 4},
        {"LO1 = 1, N1 = 4 with D1 = 3", 1, 1, 4, "E 1 310", 4, 3},
        {"LO7 = 4, N7 = 0 with D7 = 2", 7, 4, 0, "E 1 370", 3, 2},
        {"LO5 = 2, N5 = 2 with D5 = 2", 5, 2, 2, "E 1 350", 3, 2},
        // A start of 2 with the largest count reaches 2147483648: as a sum
        // in 4 bytes it would wrap below D1 and pass.
        {"LO1 = 2, N1 = 2147483647", 1, 2, INT_MAX, "E 1 310", INT_MAX, 3},
        {"LO3 = 2147483647, N3 = 2", 3, INT_MAX, 2, "E 1 330", INT_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seven l = lo, m = n;
        // Only this dimension departs from the valid whole-array section, so the expected label
        // has a single cause. The row's dimension must be 1 to 7 to be a valid index here.
        l[c.dimension - 1] = c.loValue;
        m[c.dimension - 1] = c.nValue;
        const std::vector<float> a = numbered<float>(d);
        std::vector<float> b(a.size(), kUntouched);
        cap.clear();
        err.clear();
        qveqar(d, a, b, l, m, err);
        EXPECT_EQ(err.trimmed(), decoded(c.label));
        EXPECT_EQ(b, std::vector<float>(a.size(), kUntouched));
        const auto out = lines(cap.out());
        ASSERT_FALSE(out.empty());
        // The trace runs from the inside out: the comparison routine that found the fault comes
        // first, the copy routine that called it last.
        EXPECT_EQ(out.front(), traceLine("TSTLEI"));
        EXPECT_EQ(out.back(), traceLine("QVEQAR"));
        EXPECT_TRUE(printed("  One integer with value " + std::to_string(c.shown) +
                            "  should not have been greater than " + std::to_string(c.limit) + "."))
            << cap.out();

        const std::vector<std::int32_t> ai = numbered<std::int32_t>(d);
        std::vector<std::int32_t> bi(ai.size(), 0);
        cap.clear();
        err.clear();
        qveqai(d, ai, bi, l, m, err);
        EXPECT_EQ(err.trimmed(), decoded(c.label));
        EXPECT_EQ(bi, std::vector<std::int32_t>(ai.size(), 0));
        EXPECT_EQ(lines(cap.out()).back(), traceLine("QVEQAI"));
    }
}

TEST_F(ArrayCopies, ChecksGoInTheirOrder) {
    // Every check fails at once: the lower bounds come first, then the
    // counts, then the upper ends, each from dimension 1 up.
    const Seven d{2, 2, 2, 2, 2, 2, 2};
    const std::vector<float> a = numbered<float>(d);
    std::vector<float> b(a.size(), kUntouched);
    // The first row has bad starts in dimensions 3 and 6 as well as a bad count and a bad end, and
    // only dimension 3's start is reported. The second has an end too far in dimension 1, but the
    // count of -1 in dimension 3 goes first.
    struct Case {
        Seven lo, n;
        const char* label;
    } cases[] = {
        {{1, 1, 0, 1, 1, 0, 1}, {-1, 1, 1, 1, 1, 1, 9}, "E 1 130"},
        {{1, 1, 1, 1, 1, 1, 1}, {3, 1, -1, 1, 1, -1, 9}, "E 1 230"},
        {{1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, -1, 2}, "E 1 260"},
        {{1, 2, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 9}, "E 1 320"},
    };
    for (const Case& c : cases) {
        err.clear();
        qveqar(d, a, b, c.lo, c.n, err);
        EXPECT_EQ(err.trimmed(), decoded(c.label)) << c.label;
    }
    EXPECT_EQ(b, std::vector<float>(a.size(), kUntouched));
}

TEST_F(ArrayCopies, WholeArrayFailuresAddTheirTrace) {
    // A negative size turns into a negative count.
    const Seven d{2, -1, 1, 1, 1, 1, 1};
    std::vector<float> none;
    qveqr7(d, none, none, err);
    // The label is that of the count check in dimension 2, the one with size -1, since the
    // whole-array copy passes its sizes on as counts.
    EXPECT_EQ(err.trimmed(), decoded("E 1 220"));
    auto out = lines(cap.out());
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2], traceLine("QVEQAR"));
    EXPECT_EQ(out.back(), traceLine("QVEQR7"));

    cap.clear();
    err.clear();
    std::vector<std::int32_t> nonei;
    qveqi7(d, nonei, nonei, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 220"));
    out = lines(cap.out());
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2], traceLine("QVEQAI"));
    EXPECT_EQ(out.back(), traceLine("QVEQI7"));
}

TEST_F(ArrayCopies, BaseArraysMustHoldTheDeclaredShape) {
    const Seven d{3, 4, 1, 1, 1, 1, 1};
    const Seven lo{1, 1, 1, 1, 1, 1, 1};
    // Only the first element is asked for, and the short arrays do hold it. The refusal must
    // therefore come from comparing their 11 elements with the 12 declared, not from the section.
    const Seven n{1, 1, 1, 1, 1, 1, 1};
    const std::vector<float> a = numbered<float>(d);
    std::vector<float> shortA(a.begin(), a.end() - 1);
    std::vector<float> b(a.size(), kUntouched);
    std::vector<float> shortB(a.size() - 1, kUntouched);

    qveqar(d, shortA, b, lo, n, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 410"));
    EXPECT_EQ(b, std::vector<float>(a.size(), kUntouched));

    err.clear();
    qveqar(d, a, shortB, lo, n, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 420"));
    EXPECT_EQ(shortB, std::vector<float>(a.size() - 1, kUntouched));

    // Declared sizes whose product passes 4 bytes are measured in 64 bits.
    err.clear();
    // 65536 * 65536 is 2 to the power 32, which would wrap to 0 in 4 bytes and let the 12-element
    // arrays pass. Both are too small, and the source is reported first.
    qveqr7(Seven{65536, 65536, 1, 1, 1, 1, 1}, a, b, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 410"));
    EXPECT_EQ(b, std::vector<float>(a.size(), kUntouched));
}

}  // namespace
