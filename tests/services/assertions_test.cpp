// Assertions and the decoding of check labels.
#include "services/assertions.h"

#include <gtest/gtest.h>

#include "services/run_control.h"
#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;

namespace {

// Checks that the assertion routines stay silent when a check holds and, when it fails, put the
// decoded label in the error text and a report on the terminal. The fixture starts run control
// before each test, then captures the output and keeps one 70-character error text that successive
// calls share. Tests therefore clear the text or the capture wherever an earlier result could pass
// for a later one.
class Assertions : public ::testing::Test {
protected:
    void SetUp() override { testing_support::startRunControl(); }
    // The count builds up over a test: a second badly written label makes it 2, not 1.
    int warnings() {
        int n = 0;
        qvwrn("hm", n);
        return n;
    }
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(Assertions, DecodedLabels) {
    struct Case {
        std::string label;
        std::string text;
    } cases[] = {
        {"E 1 110", "E--TYPE: 1  POSITION: 110"},
        {"E 1", "E- TYPE: 1"},
        {"E", "E"},
        {"E 4 260", "E--TYPE: 4  POSITION: 260"},
    };
    // The same err is reused, so the shorter "E" after "E- TYPE: 1" also shows that no earlier
    // text is left behind.
    for (const Case& c : cases) {
        dcdev(c.label, err);
        EXPECT_EQ(err.trimmed(), c.text);
    }
    // Ten characters hold just "E--TYPE: 1"; the position is cut off without an error.
    FixedString shortErr(10);
    dcdev("E 1 110", shortErr);
    EXPECT_EQ(shortErr.view(), "E--TYPE: 1");
    err.assign("unchanged");
    dcdev("", err);
    EXPECT_EQ(err.trimmed(), "unchanged");
}

TEST_F(Assertions, UnequalIntegers) {
    tsteqi(3, 3, "E 1 110", err);
    EXPECT_EQ(cap.out(), "");
    tsteqi(3, 4, "E 1 110", err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_EQ(lines(cap.out()),
              (std::vector<std::string>{"   (ERROR RETURN FROM ROUTINE: TSTEQI)",
                                        "  Two unequal integers should have been equal.",
                                        "   Their values are 3 and 4.", "  "}));
}

TEST_F(Assertions, GreaterInteger) {
    // Equal values pass; only a first value above the second fails, as 6 against 5 does.
    tstlei(5, 5, "E 2 230", err);
    EXPECT_EQ(err.trimmed(), "");
    tstlei(6, 5, "E 2 230", err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 2  POSITION: 230");
    auto l = lines(cap.out());
    EXPECT_EQ(l[0], "   (ERROR RETURN FROM ROUTINE: TSTLEI)");
    EXPECT_EQ(l[2], "  One integer with value 6  should not have been greater than 5.");
}

TEST_F(Assertions, LabelWrittenWrongly) {
    // The values are equal, so the error comes from the label alone, which must start with 'E'.
    tsteqi(1, 1, "X 1 110", err);
    EXPECT_EQ(err[0], 'E');
    EXPECT_EQ(warnings(), 1);
    auto l = lines(cap.out());
    EXPECT_EQ(l[0], "  %%WARNING in subroutine 'TSTEQI'");
    EXPECT_EQ(l[1], "   ERRVAL is 'X 1 110'.");

    err.clear();
    tstlei(1, 2, "X", err);
    EXPECT_EQ(err[0], 'E');
    EXPECT_EQ(warnings(), 2);
}

TEST_F(Assertions, Strings) {
    // A difference in length alone, 2 against 4 with trailing blanks, gives a warning text
    // starting with 'W'.
    tsteqc("AB", "AB  ", "E 1 110", err);
    EXPECT_EQ(err.trimmed(), "W-Warning in TSTEQC");
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(lines(cap.out())[1], "   Unequal lengths 2 and 4.");

    err.clear();
    // Without this, l[0] below would still be a line of the earlier length warning.
    cap.clear();
    tsteqc("AB", "AC", "E 1 120", err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 120");
    auto l = lines(cap.out());
    EXPECT_EQ(l[0], "   (ERROR RETURN FROM ROUTINE: TSTEQC)");
    EXPECT_EQ(l[1], "  Unequal character variables should have been equal.");
    EXPECT_EQ(l[2], "   Their values are 'AB' and 'AC'.");

    err.clear();
    tsteqc("same", "same", "bad", err);
    EXPECT_EQ(err[0], 'E');
}

TEST_F(Assertions, SizeParameter) {
    incpar(100, 100, "MMLEN", err);
    EXPECT_EQ(err.trimmed(), "");
    // The first number is the minimum needed and the second the current value, so 80 fails against
    // 100.
    incpar(100, 80, "MMLEN", err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    auto l = lines(cap.out());
    EXPECT_EQ(l[1], "  (Parameter problem with 'MMLEN'.)");
    EXPECT_EQ(l[2], "  (Current value is 80 but should be at least 100.)");
    EXPECT_NE(cap.out().find("A fatal error"), std::string::npos);
    EXPECT_EQ(l.back(), "   (E-Parameter value problem)");
}

}  // namespace
