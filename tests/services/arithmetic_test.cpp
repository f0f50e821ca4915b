// Arithmetic problems: the problem text of the flags raised, the reports in
// error and warning mode, and the library's own conversions, which must
// leave no flag behind.
#include "services/arithmetic.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "services/basic_settings.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;
using Lines = std::vector<std::string>;

namespace {

// Raises the flags of FLAGS by arithmetic on volatile operands, so that
// the compiler cannot fold it away.
void raise(int flags) {
    volatile float big = 3.0e38f;
    volatile float one = 1.0f;
    volatile float zero = 0.0f;
    volatile float tiny = 1.0e-30f;
    volatile float result = 0.0f;
    if (flags & kFlagOverflow) result = big * big;
    if (flags & kFlagDivideByZero) result = one / zero;
    if (flags & kFlagInvalid) result = zero / zero;
    if (flags & kFlagUnderflow) result = tiny * tiny;
    (void)result;
}

class Arithmetic : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        qvbas1 = BasicSettings{};
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }
    platform::console::Capture cap;
};

TEST_F(Arithmetic, TheProblemTextNamesTheProblemsInAFixedOrder) {
    struct Case {
        int flags;
        bool found;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, false, ""},
        {kFlagOverflow, true, " arithmetic overflow"},
        {kFlagDivideByZero | kFlagInvalid, true, " division by zero, invalid operation"},
        {kFlagOverflow | kFlagInvalid, true, " arithmetic overflow, invalid operation"},
        {kFlagInvalid | kFlagDivideByZero | kFlagOverflow, true,
         " arithmetic overflow, division by zero, invalid operation"},
        {kFlagUnderflow, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        raise(c.flags);
        bool found = !c.found;
        FixedString text(78, "junk");
        qvaprb(1, found, text);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(text.view(), FixedString(78, c.text).view());
        // Read and cleared: nothing is left for the next report.
        EXPECT_EQ(readExceptionFlags(1), 0);
    }
    // The text is cut to its field.
    raise(kFlagOverflow | kFlagDivideByZero);
    bool found = false;
    FixedString shortText(12);
    qvaprb(1, found, shortText);
    EXPECT_TRUE(found);
    EXPECT_EQ(shortText.view(), " arithmetic ");
}

TEST_F(Arithmetic, AnotherActionReadsWithoutClearing) {
    raise(kFlagDivideByZero);
    EXPECT_EQ(readExceptionFlags(0), kFlagDivideByZero);
    EXPECT_EQ(readExceptionFlags(1), kFlagDivideByZero);
    EXPECT_EQ(readExceptionFlags(1), 0);
}

TEST_F(Arithmetic, InErrorModeAProblemIsExplainedAndEndsTheRoutine) {
    raise(kFlagOverflow);
    FixedString err = newErrorText();
    bool found = false;
    qvapw2(" while calculating formula for coefficient \"C1\"", "in pass 1", true, found, err);
    EXPECT_TRUE(found);
    // Two blanks follow the dash: the second is the problem text's own.
    EXPECT_EQ(err.trimmed(), "E-Arithmetic problem -  arithmetic overflow");
    EXPECT_EQ(qvbas1.ArithmeticProblemCount, 1);
    EXPECT_EQ(lines(cap.out()),
              (Lines{"  ", "  %% Have encountered the following arithmetic problem(s)",
                     "     arithmetic overflow",
                     "  This problem occurred   while calculating formula for coefficient \"C1\"",
                     "  in pass 1", "   [See section 15.3 of QVD-3 about arithmetic problems.]",
                     "  ", "   (ERROR RETURN FROM ROUTINE: QVAPW2)",
                     "   (E-Arithmetic problem -  arithmetic overflow)"}));
}

TEST_F(Arithmetic, NoProblemNoReport) {
    raise(kFlagUnderflow);
    FixedString err = newErrorText();
    bool found = true;
    qvapw2(" before calculating formula for coefficient \"C1\"", " ", true, found, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(qvbas1.ArithmeticProblemCount, 0);
    EXPECT_EQ(cap.out(), "");
}

// In warning mode the first 20 problems are explained; every one counts,
// as a problem and as a warning, and passes a "W-" text on.
TEST_F(Arithmetic, InWarningModeOnlyTheFirstTwentyAreExplained) {
    int warnings = 0;
    qvwrn("st", warnings);
    FixedString err = newErrorText();
    for (int n = 1; n <= 21; ++n) {
        cap.clear();
        raise(kFlagDivideByZero);
        bool found = true;
        qvapw2(" while calculating formula for coefficient \"C2\"", " ", false, found, err);
        EXPECT_FALSE(found);
        EXPECT_EQ(err.trimmed(), "W-Arithmetic problem -  division by zero");
        if (n <= 20) {
            // A blank WHERE writes no line of its own.
            EXPECT_EQ(lines(cap.out()),
                      (Lines{"  ", "  %%WARNING. Have encountered the following arithmetic problem(s)",
                             "     division by zero",
                             "  This problem occurred   while calculating formula for coefficient \"C2\"",
                             "   [See section 15.3 of QVD-3 about arithmetic problems.]"}));
        } else {
            EXPECT_EQ(cap.out(), "");
        }
    }
    EXPECT_EQ(qvbas1.ArithmeticProblemCount, 21);
    qvwrn("hm", warnings);
    EXPECT_EQ(warnings, 21);
}

// qvaprw takes the mode of the run.
TEST_F(Arithmetic, TheRunsModeDecides) {
    qvbas1.ArithmeticProblemsFatal = false;
    raise(kFlagInvalid);
    FixedString err = newErrorText();
    qvaprw(" after computing averages", " ", err);
    EXPECT_EQ(err.trimmed(), "W-Arithmetic problem -  invalid operation");

    qvbas1.ArithmeticProblemsFatal = true;
    raise(kFlagInvalid);
    qvaprw(" after computing averages", " ", err);
    EXPECT_EQ(err.trimmed(), "E-Arithmetic problem -  invalid operation");
    EXPECT_EQ(lines(cap.out()).back(), "   (ERROR RETURN FROM ROUTINE: QVAPRW)");
    EXPECT_EQ(qvbas1.ArithmeticProblemCount, 2);
}

// Formatting and converting numbers, however large, small or odd, must not
// leave a flag that a later report would blame on the model.
TEST_F(Arithmetic, LibraryConversionsLeaveNoFlagBehind) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.0e-45f,
                            1.0e-38f,
                            0.1f,
                            99999999.0f,
                            3.4e38f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float v : values) {
        formatReal(v);
        FixedString err = newErrorText();
        qvtog('t', 0, "%r %r", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, v, v, err);
    }
    for (const char* text : {"1e50", "-1e50", "1e-50", "3.5E38", "1D-46", "nan", "0.0", "123456789012"}) {
        bool valid = false;
        float value = 0.0f;
        int ivalue = 0;
        FixedString err = newErrorText();
        qvchtr(text, valid, value, err);
        qvctip(text, valid, ivalue, err);
    }
    EXPECT_EQ(readExceptionFlags(1), 0);
}

}  // namespace
