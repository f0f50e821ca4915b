// The Newton answer of a solution (the cases without a question, the
// Newton method's need of the Euler method, the terminal and the Command
// file's answers) and the subtotal columns kept between subintervals on
// the ENSUN and PNSUN scratch files.
#include "solve/newton_subtotals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "services/formatter.h"
#include "tests/services/input_fixture.h"

namespace {

using testing_support::Lines;

// ---- zgnewt

class NewtonAnswer : public testing_support::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        command::newtl = {};
        command::newtc = 'c';
        command::newti = {2, 4};
    }
    // One call for solution SOLUTION of SOLUTIONS.
    void answer(bool newton, std::string_view method = "euler ", int solution = 1, int solutions = 1,
                bool suppress = false, bool allowed = true, bool preliminary = false, bool simulation = true) {
        ask = -1;
        reply = '?';
        corrections = -1;
        solve::zgnewt(suppress, allowed, ask, newton, reply, corrections, target, count, method, solution, solutions, 0,
                      0, preliminary, simulation, err.field());
    }
    std::int32_t ask = 0;
    char reply = ' ';
    std::int32_t corrections = 0;
    std::int32_t target = 1;
    std::int32_t count = 5;
    services::FixedString err = services::newErrorText();
};

// Without a question: the usual shocks when Newton's method is off, on the
// preliminary pass or without a simulation; no Newton step when
// corrections are suppressed, not allowed, or the solution is beyond the
// solutions.
TEST_F(NewtonAnswer, AnswersWithoutAQuestion) {
    struct Case {
        const char* what;
        bool newton, suppress, allowed, preliminary, simulation;
        int solution;
        std::int32_t ask;
        char reply;
    } cases[] = {
        {"method off", false, false, true, false, true, 1, 1, 'u'},
        {"preliminary pass", true, false, true, true, true, 1, 1, 'u'},
        {"no simulation", true, false, true, false, false, 1, 1, 'u'},
        {"suppressed", true, true, true, false, true, 1, 0, 'n'},
        {"not allowed", true, false, false, false, true, 1, 0, 'n'},
        {"beyond the solutions", true, false, true, false, true, 3, 0, 'n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.newton, "gragg ", c.solution, 2, c.suppress, c.allowed, c.preliminary, c.simulation);
        if (c.newton && c.simulation) {
            // Newton's method with a simulation must use Euler's method.
            EXPECT_EQ(err.trimmed(), "E - Newton solution needs Euler method");
            err.clear();
            answer(c.newton, "euler ", c.solution, 2, c.suppress, c.allowed, c.preliminary, c.simulation);
        }
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(ask, c.ask);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(corrections, 0);
        EXPECT_EQ(count, 5);
    }
    EXPECT_TRUE(cap.out().find("Do you want") == std::string::npos);
}

TEST_F(NewtonAnswer, NewtonNeedsTheEulerMethod) {
    answer(true, "gragg ");
    EXPECT_EQ(err.trimmed(), "E - Newton solution needs Euler method");
    EXPECT_TRUE(testing_support::containsRun(
        out(), {"  For Newton solution, you must select Newton's  method or Euler's method.",
                "    See QVD-3 section 7.5 for details."}))
        << cap.out();
    EXPECT_FALSE(adviceWritten());
    EXPECT_EQ(count, 5);
}

// The Command file's answers: the steps per Euler step, and the extra
// steps at the end when the step target is the running count; the
// corrections are added to the running count.
TEST_F(NewtonAnswer, CommandFileAnswers) {
    target = 1;
    answer(true);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(ask, 1);
    EXPECT_EQ(reply, 'c');
    EXPECT_EQ(corrections, 2);
    EXPECT_EQ(count, 7);
    command::newtc = 'u';
    target = 7;
    answer(true);
    EXPECT_EQ(reply, 'u');
    EXPECT_EQ(corrections, 6);
    EXPECT_EQ(count, 13);
    EXPECT_EQ(cap.out(), "");
}

// At the terminal: the question, a letter of "uc" and a number of
// corrections, a negative one taken as 0.
TEST_F(NewtonAnswer, TerminalAnswers) {
    command::newtl.CorrectionAdded = true;
    cap.setInput("c\n-3\nU\n2\n");
    answer(true);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(reply, 'c');
    EXPECT_EQ(corrections, 0);
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(testing_support::containsRun(
        out(), {"  Do you want to", "     give the usual shocks                        [u] or",
                "     add a Newton correction to the usual shocks  [c], or"}))
        << cap.out();
    EXPECT_TRUE(testing_support::containsRun(out(), {"  How many (if any) subsequent Newton corrections do you want?"}))
        << cap.out();
    answer(true);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(reply, 'u');
    EXPECT_EQ(corrections, 2);
    EXPECT_EQ(count, 7);
}

// ---- zgceps

constexpr std::string_view kColumnBlanks = "    ";

// One column of a subtotal file as read back: its tag and values.
struct Column {
    std::int32_t subtotal = 0;
    std::int32_t subinterval = 0;
    std::vector<float> values;
    bool operator==(const Column&) const = default;
};

class SubtotalColumns : public testing_support::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ensun = openScratch("ensun.tmp");
        pnsun = openScratch("pnsun.tmp");
        work.assign(kMbncol, -1.0f);
    }
    int openScratch(const std::string& name) {
        const int unit = takeUnit();
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Replace), 0);
        return unit;
    }
    // Writes COLUMNS to UNIT as the scratch files hold them.
    static void writeColumns(int unit, const std::vector<Column>& columns) {
        ASSERT_EQ(platform::rewindUnit(unit), 0);
        services::FixedString e = services::newErrorText();
        for (const Column& c : columns) {
            ASSERT_EQ(
                platform::writeRecordParts(unit, {std::span<const char>(kColumnBlanks.data(), 4),
                                                  platform::itemBytes(c.subtotal), platform::itemBytes(c.subinterval)}),
                0);
            headerarray::wr1r1b(unit, static_cast<int>(c.values.size()), c.values, 1, static_cast<int>(c.values.size()),
                                8000, kColumnBlanks, e);
            ASSERT_EQ(e.trimmed(), "");
        }
        ASSERT_EQ(platform::endFileUnit(unit), 0);
    }
    // The COUNT columns of UNIT, each of TBCOL values.
    static std::vector<Column> readColumns(int unit, int count) {
        std::vector<Column> out;
        EXPECT_EQ(platform::rewindUnit(unit), 0);
        services::FixedString e = services::newErrorText();
        services::FixedString buffer(4);
        for (int j = 0; j < count; ++j) {
            Column c;
            std::array<char, 4> blanks{};
            EXPECT_EQ(platform::readRecordParts(unit, {std::span<char>(blanks), platform::itemBytes(c.subtotal),
                                                       platform::itemBytes(c.subinterval)}),
                      0);
            std::vector<float> values(kMbncol);
            int nread = 0;
            headerarray::r1r1bd(unit, kMbncol, "MBNCOL", values, 1, nread, kColumnBlanks, buffer.field(), e);
            EXPECT_EQ(e.trimmed(), "");
            values.resize(static_cast<std::size_t>(nread));
            c.values = values;
            out.push_back(c);
        }
        // Nothing after the columns.
        EXPECT_EQ(platform::skipRecord(unit), platform::kStatusEndOfFile);
        return out;
    }
    void copy(int nsubt, int subinterval, bool autoAcc = false, bool force = false, int tbcol = kTbcol) {
        solve::zgceps(kMbncol, work, ensun, pnsun, true, true, tbcol, nsubt, autoAcc, force, subinterval, err.field());
    }
    static constexpr int kMbncol = 5;
    static constexpr int kTbcol = 3;
    int ensun = 0;
    int pnsun = 0;
    std::vector<float> work;
    services::FixedString err = services::newErrorText();
};

// The first subinterval starts PNSUN at zero columns (tags j, then 0 for
// the final column, all of subinterval 0) whatever ENSUN holds.
TEST_F(SubtotalColumns, FirstSubintervalZeroColumns) {
    writeColumns(ensun, {{7, 7, {1, 2, 3}}});
    copy(2, 1);
    EXPECT_EQ(err.trimmed(), "");
    const std::vector<float> zeros(kTbcol, 0.0f);
    EXPECT_EQ(readColumns(pnsun, 3), (std::vector<Column>{{1, 0, zeros}, {2, 0, zeros}, {0, 0, zeros}}));
    EXPECT_EQ(work, (std::vector<float>{0, 0, 0, -1, -1}));
    // Without subtotals only the final column.
    copy(0, 1);
    EXPECT_EQ(readColumns(pnsun, 1), (std::vector<Column>{{0, 0, zeros}}));
}

// Later subintervals copy ENSUN's columns, tagged with the previous
// subinterval (the current one with automatic accuracy and the force
// flag); automatic accuracy without the force flag leaves PNSUN alone.
TEST_F(SubtotalColumns, LaterSubintervalsCopyTheColumns) {
    const std::vector<Column> ends{{1, 9, {1, 2, 3}}, {0, 9, {4, 5, 6}}};
    writeColumns(ensun, ends);
    copy(1, 3);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(readColumns(pnsun, 2), (std::vector<Column>{{1, 2, {1, 2, 3}}, {0, 2, {4, 5, 6}}}));
    writeColumns(pnsun, {});
    copy(1, 3, true);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(readColumns(pnsun, 0), std::vector<Column>{});
    copy(1, 3, true, true);
    EXPECT_EQ(readColumns(pnsun, 2), (std::vector<Column>{{1, 3, {1, 2, 3}}, {0, 3, {4, 5, 6}}}));
    // The force flag also copies in the first subinterval.
    copy(1, 1, false, true);
    EXPECT_EQ(readColumns(pnsun, 2), (std::vector<Column>{{1, 0, {1, 2, 3}}, {0, 0, {4, 5, 6}}}));
}

TEST_F(SubtotalColumns, DamagedOrMissingFiles) {
    struct Case {
        const char* what;
        std::vector<Column> ends;
        std::string text;
        bool advice;
    } cases[] = {
        {"a tag out of order", {{2, 1, {1, 2, 3}}, {0, 1, {4, 5, 6}}}, "E-Unexepcted SubtNoRead (ENSUN)", true},
        {"a short column", {{1, 1, {1, 2}}, {0, 1, {4, 5, 6}}}, "E-Expect TBCOL values on ENSUN", true},
        {"the final column missing", {{1, 1, {1, 2, 3}}}, "E--END OF FILE DURING READ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeColumns(ensun, c.ends);
        err.clear();
        cap.clear();
        copy(1, 2);
        EXPECT_EQ(err.trimmed().substr(0, c.text.size()), c.text);
        EXPECT_EQ(adviceWritten(), c.advice);
        EXPECT_NE(cap.out().find("ZGCEPS"), std::string::npos);
    }
    err.clear();
    solve::zgceps(kMbncol, work, ensun, pnsun, true, false, kTbcol, 1, false, false, 2, err.field());
    EXPECT_EQ(err.trimmed(), "E - ENSUN,PNSUN not open");
}

}  // namespace
