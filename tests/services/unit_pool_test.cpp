// The unit pool: taking and freeing units, widths, descriptions, the
// temporary-copy letters, the run's files a unit is taken for and the
// refused actions.
#include "services/unit_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/start.h"
#include "tests/common/capture.h"
#include "tests/common/units.h"

using namespace services;
using testing_support::lines;

namespace {

using testing_support::kRuleLine;

class UnitPool : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        FixedString e(70);
        startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
    }
    // Takes a unit with qvunit "new"; answers it.
    int take() {
        int unit = 0;
        qvunit("new", unit, err);
        EXPECT_FALSE(err.startsWith('E')) << err.trimmed();
        return unit;
    }
    void act(std::string_view action, int unit) {
        qvunit(action, unit, err);
        EXPECT_FALSE(err.startsWith('E')) << action << ": " << err.trimmed();
    }
    int widthOf(int unit) {
        qvunit("width", unit, err);
        return unit;
    }
    bool adviceWritten() const {
        auto l = lines(cap.out());
        return std::find(l.begin(), l.end(), kRuleLine) != l.end();
    }
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(UnitPool, TakesTheLowestFreeUnit) {
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(take(), 52);
    EXPECT_EQ(take(), 53);
    act("end", 51);
    act("end     ", 53);  // trailing blanks do not count
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(take(), 53);
    EXPECT_EQ(take(), 54);
    // "begin" frees every unit.
    int unused = 0;
    qvunit("begin", unused, err);
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(cap.out(), "");
}

// The test takes every unit of the pool; they go back when it ends, also
// when an assertion ends it early, so that the tests after it find units.
TEST_F(UnitPool, ExhaustionOnThe241stNew) {
    testing_support::PooledUnits all;
    for (int expected = 51; expected <= 290; ++expected) ASSERT_EQ(all.take(), expected);
    int unit = -7;
    qvunit("new", unit, err);
    EXPECT_EQ(err.trimmed(), "E - No unit numbers left");
    EXPECT_EQ(unit, -7);
    EXPECT_EQ(lines(cap.out()),
              (std::vector<std::string>{"  ", "   (ERROR RETURN FROM ROUTINE: QVUNI2)",
                                        "   (E - No unit numbers left)",
                                        "   (ERROR RETURN FROM ROUTINE: QVUNIT)"}));
    // The failed call changed nothing: freeing one unit makes exactly it free.
    err.clear();
    act("end", 170);
    EXPECT_EQ(take(), 170);
}

TEST_F(UnitPool, RecordWidths) {
    const int unit = take();
    EXPECT_EQ(widthOf(unit), 80);
    act("w512", unit);
    EXPECT_EQ(widthOf(unit), 512);
    act("w1500", unit);
    EXPECT_EQ(widthOf(unit), 999);
    act("w999", unit);
    EXPECT_EQ(widthOf(unit), 999);
    // A unit taken again starts at 80.
    act("w132", unit);
    act("end", unit);
    EXPECT_EQ(take(), unit);
    EXPECT_EQ(widthOf(unit), 80);

    // Bad digits fail in the conversion and leave the width alone.
    act("w200", unit);
    int u = unit;
    qvunit("wide", u, err);
    EXPECT_EQ(err.trimmed(), "E-Character is not a digit");
    auto l = lines(cap.out());
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "   (ERROR RETURN FROM ROUTINE: QVUNI2)");
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: QVUNIT)");
    err.clear();
    EXPECT_EQ(widthOf(unit), 200);
}

// The width the line writers read straight from the pool is the one the
// action "width" gives, for every pool unit, taken or not; a unit outside
// the pool has none, and nothing is reported.
TEST_F(UnitPool, PoolWidthAsTheWidthAction) {
    const int unit = take();
    act("w132", unit);
    act("w2", 290);
    for (const int u : {unit, 52, 290}) {
        int width = -1;
        EXPECT_TRUE(poolWidth(u, width)) << u;
        EXPECT_EQ(width, widthOf(u)) << u;
    }
    for (const int u : {0, 50, 291, -51}) {
        int width = -1;
        EXPECT_FALSE(poolWidth(u, width)) << u;
        EXPECT_EQ(width, -1) << u;
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(UnitPool, WidthQueryMarkIsAnInternalError) {
    int unit = take();
    cap.clear();
    qvunit("w?", unit, err);
    EXPECT_EQ(err.trimmed(), "E - bad QVUNIT action (w?)");
    auto l = lines(cap.out());
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], "  QVUNI2 called with invalid action = (w?)");
    EXPECT_EQ(l[2], kRuleLine);  // the advice follows the line
    EXPECT_EQ(l[l.size() - 2], "   (E - bad QVUNIT action (w?))");
}

TEST_F(UnitPool, RefusedActionsAndUnits) {
    take();  // 51
    struct Case {
        const char* action;
        int unit;
        const char* error;
        bool advice;
    } cases[] = {
        {"endw", 51, "E - Unexpected Action - endw", false},
        {"NEW", 51, "E - Unexpected Action - NEW", false},
        {"", 51, "E - Unexpected Action -", false},
        {"end", 50, "E - LUNIT does not exist", false},
        {"end", 291, "E - LUNIT does not exist", false},
        {"width", 0, "E - LUNIT does not exist", false},
        {"w80", -51, "E - LUNIT does not exist", false},
        {"desc", 51, "E-Unexpected ACTION:desc", true},
        {"tempcopy", 51, "E-Unexpected ACTION:tempcopy", true},
        {"nottempc", 51, "E-Unexpected ACTION:nottempc", true},
        {"tempc?", 51, "E-Unexpected ACTION:tempc?", true},
        {"description", 51, "E-Unexpected ACTION:description", true},
    };
    for (const Case& c : cases) {
        cap.clear();
        err.clear();
        int unit = c.unit;
        qvunit(c.action, unit, err);
        EXPECT_EQ(err.trimmed(), c.error) << c.action;
        EXPECT_EQ(adviceWritten(), c.advice) << c.action;
        // qvunit refuses the description actions itself; the others fail
        // in qvuni2 and qvunit adds its trace.
        const std::string last = c.advice ? "   (" + std::string(c.error) + ")"
                                          : "   (ERROR RETURN FROM ROUTINE: QVUNIT)";
        EXPECT_EQ(lines(cap.out()).back(), last) << c.action;
    }
    // The error text is cut at its own length.
    FixedString shortErr(12);
    int unit = 51;
    qvunit("endwhile", unit, shortErr);
    EXPECT_EQ(shortErr.view(), "E - Unexpect");
    // "end" on a free unit in range succeeds and leaves it free.
    err.clear();
    act("end", 200);
    act("end", 200);
    EXPECT_EQ(take(), 52);
}

TEST_F(UnitPool, DescriptionsAndTemporaryCopyLetters) {
    FixedString desc(6, "BCVUN");
    int bcv = 0;
    qvuni2("new", bcv, desc, err);
    ASSERT_EQ(bcv, 51);
    const int plain = take();

    auto ask = [&](std::string_view action, int unit) {
        FixedString out(6, "xxxxxx");
        qvuni2(action, unit, out, err);
        return std::string(out.view());
    };
    EXPECT_EQ(ask("desc", bcv), "BCVUN ");
    EXPECT_EQ(ask("desc", plain), "      ");
    EXPECT_EQ(ask("tempc?", bcv), "n     ");
    qvuni2("tempcopy", bcv, desc, err);
    EXPECT_EQ(ask("tempc?", bcv), "y     ");
    qvuni2("nottempc", bcv, desc, err);
    EXPECT_EQ(ask("tempc?", bcv), "n     ");
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    // A freed unit has neither a letter nor a description.
    qvuni2("tempcopy", bcv, desc, err);
    act("end", bcv);
    EXPECT_EQ(ask("desc", bcv), "      ");
    EXPECT_EQ(ask("tempc?", bcv), "z     ");
    EXPECT_EQ(err.trimmed(), R"(E-Unexpected value "?" in IsTempCopyOpen array)");
    auto l = lines(cap.out());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], " QVUNI2. ACTION=tempc?. UNIT=    51. UNDESC=");
    EXPECT_EQ(l[2], kRuleLine);
    EXPECT_EQ(l[l.size() - 2], "   (ERROR RETURN FROM ROUTINE: QVUNI2)");
}

// The run's file a unit was taken for goes with the unit: a unit given
// back and taken again, or the pool begun again, is taken for no file, so
// that another file on that number is never taken for the LOG or the
// report file. Only a taken unit of the pool can be marked.
TEST_F(UnitPool, TheRunFileGoesWithItsUnit) {
    struct Case {
        const char* after;  // what is done to the marked unit
        RunFile what;
    };
    const Case cases[] = {
        {"end", RunFile::Report},
        {"end", RunFile::StartLog},
        {"begin", RunFile::StatementLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        act("begin", 0);
        const int plain = take();
        const int unit = take();
        markRunFile(unit, c.what, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(runFileOf(unit), c.what);
        EXPECT_EQ(runFileOf(plain), RunFile::None);
        // A width or a query leaves the mark.
        act("w612", unit);
        EXPECT_EQ(runFileOf(unit), c.what);
        act(c.after, unit);
        EXPECT_EQ(runFileOf(unit), RunFile::None);
        if (std::string_view(c.after) == "end") {
            EXPECT_EQ(take(), unit);
        }
        EXPECT_EQ(runFileOf(unit), RunFile::None);
    }

    act("begin", 0);
    for (const int unit : {52, 50, 291}) {
        SCOPED_TRACE(unit);
        cap.clear();
        err.clear();
        markRunFile(unit, RunFile::Report, err);
        EXPECT_EQ(err.trimmed(), "E - Unit not taken from the pool");
        EXPECT_TRUE(adviceWritten());
        EXPECT_EQ(runFileOf(unit), RunFile::None);
    }
}

}  // namespace
