// Size texts of arrays: the dimensions joined by "x".
#include "services/size_text.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;
using testing_support::traceLine;

namespace {

using Dims = std::array<int, 7>;

// Runs the two routines that join array dimensions into a 20-character text field, over tables of
// counts and dimensions. Two helpers give each call a new field and error text and return the
// trimmed results with the length, so no case sees what another left behind. The success tests
// compare text, length and error. The failure tests also read the captured console output, where
// an error raised in an inner routine is followed by a trace line from each caller it passes
// through.
class SizeText : public testing_support::CapturedRunTest {};

struct SizeResult {
    std::string text;  // trimmed
    // No successful text has this length, so a failed call that still shows -1 has reported none.
    int len = -1;
    std::string error;
    int k = 0;  // qvcxsz2's count afterwards
};

SizeResult callQvcxsz(int n, const Dims& d) {
    // Filled with a character the routines don't write, so an untouched field can be told from a
    // blanked one.
    FixedString text(20, "####################");
    FixedString err = newErrorText();
    SizeResult r;
    services::qvcxsz(n, d[0], d[1], d[2], d[3], d[4], d[5], d[6], text, r.len, err);
    r.text = std::string(text.trimmed());
    r.error = std::string(err.trimmed());
    return r;
}

SizeResult callQvcxsz2(int k, const Dims& d) {
    FixedString text(20, "####################");
    FixedString err = newErrorText();
    SizeResult r;
    // The count goes in and comes back through the same variable: -1 with dimensions 3, 1, 5 and
    // then ones comes back as 3.
    r.k = k;
    services::qvcxsz2(r.k, d[0], d[1], d[2], d[3], d[4], d[5], d[6], text, r.len, err);
    r.text = std::string(text.trimmed());
    r.error = std::string(err.trimmed());
    return r;
}

TEST_F(SizeText, QvcxszJoinsTheFirstNDimensions) {
    struct Case {
        int n;
        Dims dims;
        std::string text;
        int len;
    } cases[] = {
        {0, {3, 4, 5, 1, 1, 1, 1}, "1", 1},
        {3, {3, 4, 5, 1, 1, 1, 1}, "3x4x5", 5},
        {1, {12, 4, 5, 1, 1, 1, 1}, "12", 2},
        {2, {3, 1, 5, 1, 1, 1, 1}, "3x1", 3},
        {7, {1, 2, 3, 4, 5, 6, 7}, "1x2x3x4x5x6x7", 13},
        {3, {0, 10, 0, 1, 1, 1, 1}, "0x10x0", 6},
    };
    for (const Case& c : cases) {
        const SizeResult r = callQvcxsz(c.n, c.dims);
        EXPECT_EQ(r.text, c.text) << c.n;
        EXPECT_EQ(r.len, c.len) << c.n;
        EXPECT_EQ(r.error, "") << c.n;
    }
    // The rest of the field is blank.
    FixedString text(20, "####################");
    FixedString err = newErrorText();
    int len = 0;
    // The untrimmed view is compared here: "3x4" takes 3 characters and the other 17 must be
    // blanks, with no fill left.
    services::qvcxsz(2, 3, 4, 1, 1, 1, 1, 1, text, len, err);
    EXPECT_EQ(text.view(), "3x4                 ");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(SizeText, QvcxszRefusesCountsOutsideZeroToSeven) {
    for (int n : {8, -1, INT_MIN}) {
        // Without this, output of the previous count could satisfy the trace checks below.
        cap.clear();
        const SizeResult r = callQvcxsz(n, {1, 2, 3, 4, 5, 6, 7});
        EXPECT_EQ(r.error, "E-ACDIM is out of range") << n;
        EXPECT_EQ(r.text, "####################") << n;
        EXPECT_TRUE(adviceWritten()) << n;
        EXPECT_EQ(lines(cap.out()).back(), "   (E-ACDIM is out of range)") << n;
        EXPECT_TRUE(printed(traceLine("QVCXSZ"))) << n;
    }
}

// A negative count asks for the position of the last dimension that is neither 1 nor negative, and
// at least 1. A count of 0 becomes 1 and gives "1", whatever the dimensions.
TEST_F(SizeText, Qvcxsz2FindsTheCountFromTheDimensions) {
    struct Case {
        int k;
        Dims dims;
        int kAfter;
        std::string text;
    } cases[] = {
        {-1, {3, 1, 5, 1, 1, 1, 1}, 3, "3x1x5"},   // the inner 1 is written
        {-1, {1, 1, 1, 1, 1, 1, 1}, 1, "1"},
        {-5, {3, 0, 1, 1, 1, 1, 1}, 2, "3x0"},     // a 0 dimension counts
        {-1, {1, 1, 1, 1, 1, 1, 0}, 7, "1x1x1x1x1x1x0"},
        {-1, {3, -2, 1, 1, 1, 1, 1}, 1, "3"},      // a negative one is passed over
        {0, {3, 4, 5, 1, 1, 1, 1}, 1, "1"},
        {2, {3, 4, 5, 1, 1, 1, 1}, 2, "3x4"},
        {2, {1234567890, 123456789, 1, 1, 1, 1, 1}, 2, "1234567890x123456789"},  // exactly 20
    };
    for (const Case& c : cases) {
        const SizeResult r = callQvcxsz2(c.k, c.dims);
        EXPECT_EQ(r.k, c.kAfter) << c.text;
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.len, static_cast<int>(c.text.size())) << c.text;
        EXPECT_EQ(r.error, "") << c.text;
    }
    EXPECT_EQ(cap.out(), "");
}

// Two ten-digit dimensions need 10 + 1 + 10 = 21 characters. In the three-dimension case the first
// two fill all 20, so the third has no room.
TEST_F(SizeText, Qvcxsz2Failures) {
    struct Case {
        int k;
        Dims dims;
        std::string error;
        std::string innerTrace;
    } cases[] = {
        {2, {3, -4, 1, 1, 1, 1, 1}, "E-Negative integer not allowed here", "QVPITC"},
        {1, {INT_MIN, 1, 1, 1, 1, 1, 1}, "E-Negative integer not allowed here", "QVPITC"},
        // 21 characters do not fit the 20-character field.
        {2, {2147483647, 2147483647, 1, 1, 1, 1, 1}, "E-CHAR not long enough", "QVPITC"},
        {3, {1234567890, 123456789, 5, 1, 1, 1, 1}, "E-CHAR not long enough", "QVPITC"},
        // Only seven dimensions exist.
        {8, {1, 1, 1, 1, 1, 1, 1}, "E-ACDIM is out of range", "QVCXSZ2"},
    };
    for (const Case& c : cases) {
        cap.clear();
        const SizeResult r = callQvcxsz2(c.k, c.dims);
        EXPECT_EQ(r.error, c.error) << c.k;
        EXPECT_EQ(r.len, -1) << c.k;
        const std::vector<std::string> out = lines(cap.out());
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(printed(traceLine(c.innerTrace))) << cap.out();
        // An error from QVPITC ends with the trace line of its caller, while the range error,
        // raised in QVCXSZ2 itself, ends with the message in parentheses.
        const std::string last =
            c.innerTrace == "QVCXSZ2" ? "   (" + c.error + ")" : traceLine("QVCXSZ2");
        EXPECT_EQ(out.back(), last);
    }
    // Through qvcxsz the trace goes on one level up.
    cap.clear();
    const SizeResult r = callQvcxsz(2, {5, -1, 1, 1, 1, 1, 1});
    EXPECT_EQ(r.error, "E-Negative integer not allowed here");
    EXPECT_EQ(lines(cap.out()).back(), traceLine("QVCXSZ"));
    EXPECT_TRUE(printed(traceLine("QVCXSZ2")));
}

}  // namespace
