// The writers of Display tables and of arrays as text allocate nothing per
// line or per value: a matrix of many rows takes as many heap allocations
// as one of a few, once what is made only once has been made. The
// allocations of this test program are counted by its own operator new
// while a count is under way.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/textdata/array_text_fixture.h"
#include "tests/textdata/display_fixture.h"
#include "textdata/display_tables.h"

namespace {

bool counting = false;
std::size_t allocations = 0;

// Fills the buffer of the text file on UNIT with lines until it has grown
// to its largest, so that its growth does not count.
void growBuffer(int unit) {
    const std::string line(79, '-');
    for (int k = 0; k < 5000; ++k) ASSERT_EQ(platform::writeLine(unit, line), 0);
}

// The heap allocations F makes.
template <class F>
std::size_t allocationsOf(F&& f) {
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations;
}

}  // namespace

// The replacements take their memory from malloc and give it back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n > 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

class DisplayAllocations : public display_testing::DisplayTest {};

TEST_F(DisplayAllocations, ManyRowsTakeNoMoreThanAFew) {
    int files = 0;
    auto displayed = [&](int rows) {
        // Eight columns of distinct values (no identical rows), totals, one
        // long page.
        std::vector<float> values;
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= rows; ++r) values.push_back(static_cast<float>(r) * 1.25f + static_cast<float>(c));
        textdata::MatrixSlice m;
        m.reals = values;
        m.realDim1 = m.rows = rows;
        m.realDim2 = m.cols = 8;
        textdata::Display d;
        display_testing::plainDisplay(d, openDisplay("t" + std::to_string(++files) + ".dis"));
        d.dsppag.PAGLEN = 100000;
        growBuffer(d.unit);
        const std::size_t n = allocationsOf([&] { textdata::wr2dmt(m, {}, d, err); });
        EXPECT_EQ(err.trimmed(), "");
        return n;
    };
    displayed(20);  // what is made once, on a first display, made
    const std::size_t few = displayed(20);
    EXPECT_EQ(displayed(400), few);
}

class TextAllocations : public text_testing::ArrayTextTest {};

TEST_F(TextAllocations, ManyRowsTakeNoMoreThanAFew) {
    int files = 0;
    auto written = [&](int rows) {
        // Rows of seven values, so that each row takes two lines, with the
        // labels of their columns.
        Shape s;
        s.sizes = {rows, 7};
        s.sets = {3, 6};
        std::vector<float> values;
        for (int k = 0; k < rows * 7; ++k) values.push_back(static_cast<float>(k) / 8.0f);
        const int unit = openText("t" + std::to_string(++files) + ".txt");
        growBuffer(unit);
        const std::size_t n = allocationsOf([&] { call("w", unit, s, values); });
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_TRUE(accepted);
        return n;
    };
    written(20);  // what is made once, on a first array, made
    const std::size_t few = written(20);
    EXPECT_EQ(written(400), few);
}

}  // namespace
