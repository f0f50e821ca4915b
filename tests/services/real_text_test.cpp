// A real into a fixed width: the fixed and exponent forms, the choice
// between them, rounding, the marker position, the text for a value that
// fits neither form, and the refused decimal counts.
#include "services/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;

namespace {

class RealText : public testing_support::CapturedRunTest {};

TEST_F(RealText, WritesTheFixedOrTheExponentForm) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r;
        int ndec;
        std::string text;  // the whole field afterwards; its length is L
    } cases[] = {
        // Fixed form, right-justified in L-1, the marker blank.
        {1234.5f, 1, "  1234.5 "},
        {-1234.5f, 1, " -1234.5 "},
        {3.14159f, 2, "    3.14 "},
        {0.5f, 1, "     0.5 "},
        {-0.5f, 1, "    -0.5 "},
        // Rounded to nearest, halves away from zero (0.25 and 1234.5 are
        // exact halves).
        {0.25f, 1, "     0.3 "},
        {-0.25f, 1, "    -0.3 "},
        {1234.5f, 0, "   1235. "},
        {0.04f, 1, "     0.0 "},   // not zero, so no marker
        {-0.04f, 1, "    -0.0 "},
        // The "0" before the point goes when the field is one short for it.
        {-0.5f, 1, "-.5 "},
        {-0.5f, 1, "-0.5 "},
        // Zero: "0.", the decimals, and "*" in the marker position.
        {0.0f, 1, "     0.0*"},
        {-0.0f, 1, "     0.0*"},
        {0.0f, 0, "0.*"},
        {0.0f, 3, "0.000*"},
        // The limit of the fixed form: 0.95 x 10^(W-NDEC-1), one place less
        // for a negative value.
        {949999.9f, 1, "949999.9 "},
        {950000.0f, 1, " 0.1E+07 "},  // 0.95 rounded to one digit carries
        {-94999.9f, 1, "-94999.9 "},
        {-95000.0f, 1, "-0.1E+06 "},
        // Exponent form with a mantissa below 1.
        {2.0e6f, 1, " 0.2E+07 "},
        {-2.0e6f, 1, "-0.2E+07 "},
        {2.0e6f, 1, "0.2E+07 "},
        {-2.0e6f, 1, "-.2E+07 "},
        {2.0e6f, 1, ".2E+07 "},
        {1234567.0f, 3, " 0.123E+07 "},
        {1235000.0f, 2, " 0.12E+07 "},  // 1235000 is exact: the half goes away from zero
        {3.0e38f, 2, "   0.30E+39 "},
        // Too little room for either form: the sign, then asterisks.
        {-2.0e6f, 1, "-***** "},
        {2.0e6f, 1, "+**** "},
        {2.0e8f, 0, "+******* "},  // an exponent form without decimals has no digit
        {inf, 1, "+******* "},
        {-inf, 1, "-******* "},
        {std::numeric_limits<float>::quiet_NaN(), 1, "+******* "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text(c.text.size(), '#');
        FixedString e = newErrorText();
        rtoch(c.r, c.ndec, CharField(text), e);
        EXPECT_EQ(text, c.text) << c.r;
        EXPECT_EQ(e.trimmed(), "");
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(RealText, ManyDecimalsShowTheExactValue) {
    std::string text(20, '#');
    FixedString e = newErrorText();
    rtoch(0.1f, 10, CharField(text), e);
    EXPECT_EQ(text, "       0.1000000015 ");
    // More decimals than the exact value has: zeros.
    std::string wide(200, '#');
    rtoch(1.0f, 170, CharField(wide), e);
    EXPECT_EQ(wide, std::string(27, ' ') + "1." + std::string(170, '0') + " ");
    rtoch(1.0e-45f, 170, CharField(wide), e);  // the smallest real above 0
    // 2^-149: 44 zeros after the point, then its 105 further digits, the
    // last a 5, then zeros.
    EXPECT_EQ(wide.substr(26, 47), " 0." + std::string(44, '0'));
    EXPECT_EQ(wide.substr(73, 10), "1401298464");
    EXPECT_EQ(wide.substr(177, 22), "5" + std::string(21, '0'));
    EXPECT_EQ(e.trimmed(), "");
}

TEST_F(RealText, RefusesDecimalsThatDoNotFit) {
    struct Case {
        std::size_t length;
        int ndec;
        std::string error;
    } cases[] = {
        {9, 7, "E-NDEC too large"},
        {9, 6, ""},  // L = NDEC + 3: two places for "0." and the decimals
        {2, 0, "E-NDEC too large"},
        {0, 0, "E-NDEC too large"},
        {9, -1, "E-NDEC too small"},
        {0, -3, "E-NDEC too small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length * 100 + c.ndec);
        std::string text(c.length, '#');
        FixedString e = newErrorText();
        rtoch(1.5f, c.ndec, CharField(text), e);
        EXPECT_EQ(e.trimmed(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(text, "1.500000 ");
        } else {
            EXPECT_EQ(text, std::string(c.length, ' '));  // blanked first
        }
    }
    EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: RTOCH )"));
    EXPECT_TRUE(printed("   (E-NDEC too large)"));
    EXPECT_TRUE(printed("   (E-NDEC too small)"));
}

}  // namespace
