// Trace lines, the internal-error advice and the guard of routines that
// must not run here.
#include "services/error_return.h"

#include <gtest/gtest.h>

#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;

namespace {

// Compares the console text of the error routines with the exact lines expected. An error travels
// outwards: the innermost routine shows its reason with peretm, and its callers add one trace line
// each with peret. The advice of qvpger and the refusal of qvncal are checked in the same way,
// through the capture that the fixture holds. Run control is started before each test body.
class ErrorReturn : public ::testing::Test {
protected:
    void SetUp() override { testing_support::startRunControl(); }
    platform::console::Capture cap;
};

TEST_F(ErrorReturn, TraceLineKeepsTheSixColumnNameField) {
    peret("QVTO");
    // Six columns are a minimum: "QVTO" gains two blanks, while the eight letters of "QVFLATUN"
    // are written whole.
    peret("QVFLATUN");
    EXPECT_EQ(cap.out(),
              "   (ERROR RETURN FROM ROUTINE: QVTO  )\n"
              "   (ERROR RETURN FROM ROUTINE: QVFLATUN)\n");
}

TEST_F(ErrorReturn, NestedErrorReturnShowsInnermostFirst) {
    FixedString err(70, "E-Read error");
    peretm("QVRERR", err);
    peret("QVTO");
    peret("ZGPROG");
    EXPECT_EQ(lines(cap.out()),
              (std::vector<std::string>{"  ", "   (ERROR RETURN FROM ROUTINE: QVRERR)",
                                        "   (E-Read error)", "   (ERROR RETURN FROM ROUTINE: QVTO  )",
                                        "   (ERROR RETURN FROM ROUTINE: ZGPROG)"}));
    // The text must survive the trace, since callers further out still test it.
    EXPECT_EQ(err.trimmed(), "E-Read error");
}

TEST_F(ErrorReturn, PeretmWithBlankErrorTextShowsOneBlank) {
    FixedString err(70);
    peretm("QVTO", err);
    // The text trims to nothing, yet one blank stays between the parentheses.
    EXPECT_EQ(lines(cap.out()).back(), "   ( )");
}

TEST_F(ErrorReturn, TooLongForTheWorkLine) {
    struct Case {
        std::string name;
        std::string err;
        // An empty string marks the row that fits; the loop then checks just the last line.
        std::string expected;
    } cases[] = {
        {"QVTO", std::string(80, 'E'), "  \n   (ERROR RETURN FROM ROUTINE: QVTO  )\n  **ERROR during internal write in PERETM.\n"},
        {"QVTO", std::string(75, 'E'), ""},
        {std::string(49, 'N'), "E-x", "  **ERROR during internal write in PERETM.\n"},
    };
    // The line holds 80 columns. A reason takes 5 more than its text, so 75 letters fill it and 80
    // need 85. By then the blank line and the trace line are already out, whereas a name that is
    // too long fails before either is written.
    for (const Case& c : cases) {
        cap.clear();
        peretm(c.name, c.err);
        if (c.expected.empty())
            EXPECT_EQ(lines(cap.out()).back(), "   (" + c.err + ")");
        else
            EXPECT_EQ(cap.out(), c.expected) << c.name;
    }
    cap.clear();
    peret(std::string(49, 'N'));
    EXPECT_EQ(cap.out(), "  **ERROR during internal write in PERET.\n");
    cap.clear();
    // The fixed part of a trace line is 32 columns, so 48 letters make exactly 80 and 49 make 81.
    peret(std::string(48, 'N'));
    EXPECT_EQ(cap.out(), "   (ERROR RETURN FROM ROUTINE: " + std::string(48, 'N') + ")\n");
}

TEST_F(ErrorReturn, AdviceIsFramedByRulesAndBlankLines) {
    qvpger(0);
    auto l = lines(cap.out());
    // This stops the test before l[13] could be read past the end.
    ASSERT_EQ(l.size(), 14u);
    const std::string rule = "   " + std::string(56, '%');
    EXPECT_EQ(l[0], "  ");
    EXPECT_EQ(l[1], rule);
    EXPECT_EQ(l[2], "   A fatal error has occurred while running this program.");
    EXPECT_EQ(l[3], "  This is probably the result of an internal program error.");
    EXPECT_EQ(l[6], "  To do this, please send email to either address");
    EXPECT_EQ(l[9], "  Please keep a copy of all relevant files EXACTLY as they");
    EXPECT_EQ(l[10], "   are now in case they are needed to reproduce the error.");
    EXPECT_EQ(l[11], "   (Ideally ZIP them into a single ZIP file now.)");
    EXPECT_EQ(l[12], rule);
    EXPECT_EQ(l[13], "  ");
}

TEST_F(ErrorReturn, QvncalRefusesTheCall) {
    FixedString err(70);
    qvncal("RVSHOK", err);
    auto l = lines(cap.out());
    // The 19 lines are the two opening ones, the 14 of the advice, and a blank line, trace and
    // reason at the end.
    ASSERT_GE(l.size(), 19u);
    EXPECT_EQ(l[0], "  ");
    EXPECT_EQ(l[1], "  Subroutine 'RVSHOK' should not be called in this setting.");
    EXPECT_EQ(l[3], "   " + std::string(56, '%'));
    EXPECT_EQ(l[l.size() - 2], "   (ERROR RETURN FROM ROUTINE: QVNCAL)");
    EXPECT_EQ(l.back(), "   (E-Routine should not be called)");
    EXPECT_EQ(err.trimmed(), "E-Routine should not be called");
}

TEST_F(ErrorReturn, FailedWithTraceOnlyOnE) {
    // A "W-" text is a warning: the caller carries on, and no trace is written.
    FixedString warn(70, "W-Have been arithmetic problems");
    EXPECT_FALSE(failedWithTrace(warn, "QVTO"));
    EXPECT_EQ(cap.out(), "");
    FixedString err(70, "E-x");
    EXPECT_TRUE(failedWithTrace(err, "QVTO"));
    EXPECT_EQ(cap.out(), "   (ERROR RETURN FROM ROUTINE: QVTO  )\n");
}

}  // namespace
