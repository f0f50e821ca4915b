// The sparse-matrix store: the "start with" statements for each caller and
// solver; the allocation with its probing tries, failing tries and the
// failed reallocation after a try that worked; growth keeping the values
// through the work file at each rate, compression instead of growth, and
// the failures; growth by given increases and the shrinking of eqcol.
#include "tables/sparse_matrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "platform/memory.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "stores/memory_work_files.h"
#include "stores/sparse_matrix.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tests/common/units.h"

namespace {

using tables::zgmnz;
using testing_support::containsRun;
using testing_support::lines;

// Fixture for the sparse-matrix routines. They work on program-wide state (zgmnz, zgmemwf, zg48or,
// the debug flags and two settings), so that state is put back both before and after a test; a
// test that ends early through an ASSERT then leaves nothing for the next. A typical test calls
// filled, then the routine under test, then expectStore, and for the growing routines also
// expectWorkFileGone.
class SparseMatrix : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        reset();
    }
    void TearDown() override { reset(); }
    // The settings the tests take for granted: compression off ("no ", with the blank filling
    // three characters), rate "fast" and every debug flag 0. Tests that change the rate or the
    // flags 134 and 138 rely on this to undo it. Assigning a new store also drops the arrays and
    // the counts of increases and failed tries.
    void reset() {
        zgmnz = tables::SparseMatrixStore{};
        tables::zgmemwf = tables::MemoryWorkFiles{};
        command::zg48or = false;
        services::zgdebg.fill(0);
        services::qvbas1.CompressBR48.assign("no ");
        services::qvbas1.IncreaseMMNZRateBR48.assign("fast");
    }
    // The terminal lines (each with the terminal's leading blank).
    std::vector<std::string> out() const { return lines(cap.out()); }
    bool printedAll(const std::vector<std::string>& wanted) const { return containsRun(out(), wanted); }
    std::string ok() const { return std::string(err.trimmed()); }

    // ---- zgsnz
    struct Starts {
        // The sizes begin at 0 because zgsnz answers -1 for a size without a statement; a size it
        // left untouched would show as 0 and fail the comparison.
        std::int64_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
        bool operator==(const Starts&) const = default;
    };
    // Runs zgsnz on STATEMENTS as if they came from a Command file and returns the error text, ""
    // on success. Output and error are cleared just before the call, so after it cap holds only
    // what this call wrote, and a test may go on looking at it after a loop over cases.
    std::string starts(const std::vector<std::string>& statements, std::string_view caller, bool br48, Starts& s) {
        command::StatementStore store = testing_support::storeOf(statements);
        services::qvscmf(true);
        cap.clear();
        err.clear();
        tables::zgsnz(caller, br48, s.mmnz, s.mmnz1, s.mmnz2, store, err);
        return ok();
    }

    // ---- The store: allocated with N values in each array, value k at
    // position k (k + 0.5 for eqcoef).
    void filled(std::int64_t n) { filled(n, n, n); }
    // Gives the three arrays separate sizes. Arrays left from an earlier case are released and
    // MMNZ is set to its initial value, so allmnz2 with "p" finds the store as new. IncreaseCount
    // and FailedTries are not reset here: a test that depends on them sets them itself after this
    // call. The ASSERT leaves only this function, not the test that called it.
    void filled(std::int64_t row, std::int64_t coef, std::int64_t col) {
        const tables::SparseMatrixStore fresh;
        zgmnz.eqrow.release();
        zgmnz.eqcoef.release();
        zgmnz.eqcol.release();
        zgmnz.MMNZ = fresh.MMNZ;
        err.clear();
        tables::allmnz2("p", row, coef, col, err);
        ASSERT_EQ(ok(), "");
        // The values differ between the arrays, so that contents restored into the wrong array are
        // noticed: eqrow holds 1, 2, 3, eqcoef 1.5, 2.5, 3.5 and eqcol -1, -2, -3. The subscripts
        // in brackets count from 0, those in parentheses in expectStore from 1, hence 1.5 here and
        // 0.5 there.
        for (std::size_t k = 0; k < zgmnz.eqrow.size(); ++k) zgmnz.eqrow[k] = static_cast<int>(k + 1);
        for (std::size_t k = 0; k < zgmnz.eqcoef.size(); ++k) zgmnz.eqcoef[k] = static_cast<float>(k) + 1.5F;
        for (std::size_t k = 0; k < zgmnz.eqcol.size(); ++k) zgmnz.eqcol[k] = -static_cast<int>(k + 1);
        cap.clear();
    }
    // The store has extents ROW, COEF, COL and keeps the values of its
    // first KEPT entries (per array), zeros after them.
    void expectStore(std::int64_t row, std::int64_t coef, std::int64_t col, std::int64_t keptRow,
                     std::int64_t keptCoef, std::int64_t keptCol) {
        EXPECT_EQ(zgmnz.MMNZ, row);
        EXPECT_EQ(zgmnz.MMNZ1, coef);
        EXPECT_EQ(zgmnz.MMNZ2, col);
        // The extents are asserted, not just expected, since the loops below index up to ROW, COEF
        // and COL and would run past the end of a shorter array.
        ASSERT_EQ(zgmnz.eqrow.extent(), row);
        ASSERT_EQ(zgmnz.eqcoef.extent(), coef);
        ASSERT_EQ(zgmnz.eqcol.extent(), col);
        for (std::int64_t k = 1; k <= row; ++k) EXPECT_EQ(zgmnz.eqrow(k), k <= keptRow ? k : 0) << k;
        for (std::int64_t k = 1; k <= coef; ++k)
            EXPECT_EQ(zgmnz.eqcoef(k), k <= keptCoef ? static_cast<float>(k) + 0.5F : 0.0F) << k;
        for (std::int64_t k = 1; k <= col; ++k) EXPECT_EQ(zgmnz.eqcol(k), k <= keptCol ? -k : 0) << k;
    }
    // Calls zgsvramnz with clean output and error and returns the error text. COMPRESSION is the
    // caller's own variable, so a test can give it the opposite of the expected answer beforehand
    // and see that the call set it.
    std::string grow(std::string_view routine, std::string_view which, bool probe, std::int64_t needed,
                     bool& compression) {
        cap.clear();
        err.clear();
        tables::zgsvramnz(routine, which, probe, needed, compression, err);
        return ok();
    }
    // The work file is gone and its unit given back.
    void expectWorkFileGone(int unitBefore) {
        EXPECT_FALSE(std::filesystem::exists("qvxxx.w5k"));
        // A unit still held by the routine would no longer be the next free one, so an equal
        // number before and after shows that it was given back.
        EXPECT_EQ(testing_support::nextFreeUnit(), unitBefore);
    }

    // Constructed with the fixture, before SetUp, and destroyed after TearDown. The tests name the
    // work file without a folder.
    testing_support::ScratchDir scratch;
};

// ---- zgsnz

TEST_F(SparseMatrix, StartSizes) {
    // The flag original goes to zg48or and sharing to SharingMemory; starts holds the expected
    // MMNZ, MMNZ1 and MMNZ2 in that order. Empty lines mean that nothing at all may be printed.
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        const char* caller;
        bool br48, original, sharing;
        Starts starts;
        std::vector<std::string> lines;
    };
    // With BR48, MMNZ and MMNZ1 end up equal: 300 and 700 give 700 for both, while MMNZ2 takes its
    // own statement or else the value given for MMNZ. Without BR48 it is MMNZ1 and MMNZ2 that are
    // equal: MMNZ2=9000 gives 9000 for both and MMNZ stays 300. The original BR48 routines ignore
    // MMNZ2, so 4000 and 3000 give 4000 three times. The order of the statements and the case of
    // the keyword make no difference.
    const Case cases[] = {
        {"no statement", {"steps = 4 ;"}, "zg", true, false, false, {-1, -1, -1}, {}},
        {"MMNZ alone, BR48",
         {"start with MMNZ = 5000 ;"},
         "zg",
         true,
         false,
         false,
         {5000, 5000, 5000},
         {"  (Starting with MMNZ=5000, MMNZ1=5000, MMNZ2=5000.)"}},
        {"MMNZ alone, BR28",
         {"start with MMNZ = 5000 ;"},
         "zg",
         false,
         false,
         false,
         {5000, 5000, 5000},
         {"  (Starting with MMNZ=5000, MMNZ1=5000, MMNZ2=5000.)"}},
        {"BR48: MMNZ and MMNZ1 alike, MMNZ2 apart",
         {"start with mmnz1 = 700 ;", "start with MMNZ2 = 9000 ;", "start with MMNZ = 300 ;"},
         "rv",
         true,
         false,
         false,
         {700, 700, 9000},
         {"  (Starting with MMNZ=700, MMNZ1=700, MMNZ2=9000.)"}},
        {"BR28: MMNZ1 and MMNZ2 alike, MMNZ apart",
         {"start with MMNZ2 = 9000 ;", "start with MMNZ = 300 ;"},
         "zg",
         false,
         false,
         false,
         {300, 9000, 9000},
         {"  (Starting with MMNZ=300, MMNZ1=9000, MMNZ2=9000.)"}},
        {"memory sharing",
         {"start with MMNZ = 5000 ;"},
         "zg",
         true,
         false,
         true,
         {5000, 5000, 5000},
         {"  (Will start with MMNZ=5000, MMNZ1=5000, MMNZ2=5000.)"}},
        {"MMNZ2 with the original BR48 routines",
         {"start with MMNZ2 = 9000 ;", "start with MMNZ1 = 4000 ;", "start with MMNZ = 3000 ;"},
         "zg",
         true,
         true,
         false,
         {4000, 4000, 4000},
         {"  ", R"( (Ignoring "start with mmnz2" statement since are using original BR48 routines.))", "  ",
          "  (Starting with MMNZ=4000, MMNZ1=4000, MMNZ2=4000.)"}},
        {"caller pk",
         {"start with MMNZ = 5000 ;"},
         "pk",
         true,
         false,
         false,
         {5000, 5000, 5000},
         {"  (Starting with MMNZ=5000, MMNZ1=5000.)"}},
        // MMNZ2 follows MMNZ, which is not given: shown as it is.
        {"BR48 with MMNZ1 alone",
         {"start with MMNZ1 = 3000 ;"},
         "zg",
         true,
         false,
         false,
         {3000, 3000, -1},
         {"  (Starting with MMNZ=3000, MMNZ1=3000, MMNZ2=-1.)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command::zg48or = c.original;
        tables::zgmemwf.SharingMemory = c.sharing;
        Starts s;
        ASSERT_EQ(starts(c.statements, c.caller, c.br48, s), "");
        EXPECT_EQ(s, c.starts);
        if (c.lines.empty()) {
            // Searching for wanted lines would not notice unwanted ones, so silence is checked by
            // comparing the whole output.
            EXPECT_EQ(cap.out(), "");
        } else {
            EXPECT_TRUE(printedAll(c.lines)) << cap.out();
        }
    }
    // Input not from a Command file: nothing read.
    command::StatementStore store = testing_support::storeOf({"start with MMNZ = 5000 ;"});
    services::qvscmf(false);
    // A new Starts, so the -1 values below must come from this call and not from the last case of
    // the loop.
    Starts s;
    tables::zgsnz("zg", true, s.mmnz, s.mmnz1, s.mmnz2, store, err);
    EXPECT_EQ(s, (Starts{-1, -1, -1}));
}

// Once the statements that apply to the caller have been taken, a "start with" statement still in
// the store is an error. It is the user's mistake, so the statement is shown and no advice is
// written; an unknown caller is a mistake in the program and does bring the advice.
TEST_F(SparseMatrix, UnexpectedStartStatements) {
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        const char* caller;
        const char* excerpt;
    };
    const Case cases[] = {
        {"a misspelt size", {"start with MMNX = 100 ;"}, "zg", "start with MMNX = 100 ;"},
        // Caller "pk" does not read MMNZ2: the statement is left over.
        {"MMNZ2 for pk", {"start with MMNZ = 50 ;", "start with MMNZ2 = 80 ;"}, "pk", "start with MMNZ2 = 80 ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Starts s;
        EXPECT_EQ(starts(c.statements, c.caller, true, s), R"(E-Unexpected "start with" statement)");
        EXPECT_NE(cap.out().find(c.excerpt), std::string::npos) << cap.out();
        EXPECT_TRUE(printed("  Unexpected statement."));
        EXPECT_FALSE(adviceWritten());
    }
    // The output is still that of the last case, caller "pk": its sizes are reported even though
    // the call ends with an error.
    EXPECT_TRUE(printed("  (Starting with MMNZ=50, MMNZ1=50.)"));

    Starts s;
    EXPECT_EQ(starts({}, "xx", true, s), "E-Unexpected CALLER: xx");
    EXPECT_TRUE(adviceWritten());
}

// ---- allmnz2 and allmnz

TEST_F(SparseMatrix, AllocationTries) {
    // "p": one try with the sizes asked.
    tables::allmnz2("p", 100, 200, 300, err);
    ASSERT_EQ(ok(), "");
    // The whole output is compared, so an allocation with "p" must not make a larger try first nor
    // print a "Reallocated" line.
    EXPECT_EQ(out(), (std::vector<std::string>{R"( (ALLMNZ2 - ACTION="p", N1=100, N2=200, N3=300, MNZNOX is FALSE))",
                                               " ALLMNZ2. Trying MMNZ=100, MMNZ1=200, MMNZ2=300"}));
    expectStore(100, 200, 300, 0, 0, 0);

    // The first limit is the largest request in bytes that is granted, with nullopt for no such
    // limit; the second is the number of the one request to refuse, counted from 1, with 0 for
    // none.
    struct Case {
        const char* what;
        platform::AllocationLimits limits;
        std::vector<std::string> lines;
        std::int64_t n;  // the sizes reached, per thousand asked
    };
    // Action "e" tries for more than asked: 20, 10 and then 5 percent extra. After try 1 or 2
    // works, the arrays are allocated again with half the extra, so 1200 leads to 1100 and 1100 to
    // 1050. In the last case 12000 bytes hold exactly the 3000 four-byte entries asked for eqcol;
    // the tries need 3600, 3300 and 3150 entries there and are refused.
    const Case cases[] = {
        {"ample memory",
         {},
         {R"( (ALLMNZ2 - ACTION="e", N1=1000, N2=2000, N3=3000, MNZNOX is FALSE))",
          " ALLMNZ2. Trying MMNZ=1200, MMNZ1=2400, MMNZ2=3600",
          " ALLMNZ2. Trying (to be used) MMNZ=1100, MMNZ1=2200, MMNZ2=3300",
          " (Reallocated MMNZ=1100, MMNZ1=2200, MMNZ2=3300)"},
         1100},
        // The first request of try 1 (eqrow) refused.
        {"try 1 failing",
         {std::nullopt, 1},
         {" ALLMNZ2. Trying MMNZ=1200, MMNZ1=2400, MMNZ2=3600", " (ALLMNZ2 - TRY 1 did not work)",
          " ALLMNZ2. Trying MMNZ=1100, MMNZ1=2200, MMNZ2=3300",
          " ALLMNZ2. Trying (to be used) MMNZ=1050, MMNZ1=2100, MMNZ2=3150",
          " (Reallocated MMNZ=1050, MMNZ1=2100, MMNZ2=3150)"},
         1050},
        // Tries of more than the sizes asked cannot be had.
        {"only the sizes asked",
         {12000, 0},
         {" (ALLMNZ2 - TRY 3 did not work)", " ALLMNZ2. Trying MMNZ=1000, MMNZ1=2000, MMNZ2=3000",
          " (Reallocated MMNZ=1000, MMNZ1=2000, MMNZ2=3000)"},
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filled(10);
        {
            // The block confines the limits to the one call. The call to filled stays outside it,
            // as its own requests would otherwise be counted or refused.
            platform::AllocationOverride refuse(c.limits);
            tables::allmnz2("e", 1000, 2000, 3000, err);
        }
        ASSERT_EQ(ok(), "") << cap.out();
        EXPECT_TRUE(printedAll(c.lines)) << cap.out();
        // The values from filled are expected to be gone: allmnz2 leaves zeros and does not carry
        // contents over, unlike zgsvramnz.
        expectStore(c.n, 2 * c.n, 3 * c.n, 0, 0, 0);
        EXPECT_FALSE(tables::pknznx);
    }

    // allmnz: eqcol as large as eqcoef.
    filled(10);
    // Action "d" settles on exactly 40 and 50; an extra of 10 percent as with "e" would have shown
    // as 44 and 55.
    tables::allmnz("d", 40, 50, err);
    ASSERT_EQ(ok(), "");
    expectStore(40, 50, 50, 0, 0, 0);
    EXPECT_TRUE(printed(" (Reallocated MMNZ=40, MMNZ1=50, MMNZ2=50)"));
}

// Whatever makes allmnz2 fail, none of the three arrays may be left allocated, including those a
// partly successful try had already obtained. Only wrong arguments bring the advice; lack of
// memory does not.
TEST_F(SparseMatrix, AllocationFailures) {
    struct Case {
        const char* what;
        const char* action;
        std::int64_t n1, n2;
        platform::AllocationLimits limits;
        const char* error;
        const char* line;
        bool advice;
    };
    // A limit of 100 bytes refuses even the smallest try, as 1000 entries need 4000. In the
    // reallocation case try 1 makes three requests, one per array, so request 4 is the first of
    // the smaller allocation. N1 may not exceed N2, and 2001 against 2000 is one too many.
    const Case cases[] = {
        {"every try failing", "e", 1000, 2000, {100, 0}, "E-Insufficient memory", " (ALLMNZ2 - TRY 3 did not work)",
         false},
        // Try 1 works, the smaller allocation after it does not.
        {"reallocation", "e", 1000, 2000, {std::nullopt, 4}, "E-Insufficient memory", "  ** Reallocation failed.",
         false},
        {"N1 above N2", "p", 2001, 2000, {}, "E-MMNZ/MMNZ1 problem", nullptr, true},
        {"action", "x", 10, 20, {}, "E-Unexpected ACTION", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zgmnz = tables::SparseMatrixStore{};
        // Action "e" replaces arrays that exist, so it is given some; the other actions here start
        // from an empty store.
        if (std::string_view(c.action) == "e") filled(10);
        cap.clear();
        err.clear();
        {
            platform::AllocationOverride refuse(c.limits);
            tables::allmnz2(c.action, c.n1, c.n2, c.n2, err);
        }
        EXPECT_EQ(ok(), c.error);
        if (c.line != nullptr) {
            EXPECT_TRUE(printed(c.line)) << cap.out();
        }
        EXPECT_EQ(adviceWritten(), c.advice);
        EXPECT_FALSE(zgmnz.eqrow.allocated() || zgmnz.eqcoef.allocated() || zgmnz.eqcol.allocated());
        EXPECT_NE(cap.out().find("ALLMNZ2"), std::string::npos);
    }
    // Only the last case is looked at: an unknown action is refused before the heading line with
    // the arguments is printed, though the routine's name still appears in the output.
    EXPECT_EQ(cap.out().find("(ALLMNZ2 - ACTION"), std::string::npos);
}

// ---- zgsvramnz

TEST_F(SparseMatrix, GrowthKeepsTheValues) {
    // The extent reached is the same for every array that grows. The lines are compared only for
    // "3", since the texts for "fr" leave out MMNZ2. With probing, "medium" tries 240 and settles
    // on 220, "fast" tries 260 and settles on 250; without probing the rate has no effect and
    // exactly the 200 needed are requested.
    struct Case {
        const char* rate;
        bool probe;
        std::int64_t reached;
        std::vector<std::string> lines;
    };
    // 100 in each array, 200 needed.
    const Case cases[] = {
        {"slow", true, 200, {"   [ZGSVRAMNZ. Trying MMNZ=200, MMNZ1=200, MMNZ2=200.]"}},
        {"medium",
         true,
         220,
         {"   [ZGSVRAMNZ. Trying MMNZ=240, MMNZ1=240, MMNZ2=240.]",
          "   [ZGSVRAMNZ. Trying (to be used) MMNZ=220, MMNZ1=220, MMNZ2=220.]"}},
        {"fast",
         true,
         250,
         {"   [ZGSVRAMNZ. Trying MMNZ=260, MMNZ1=260, MMNZ2=260.]",
          "   [ZGSVRAMNZ. Trying (to be used) MMNZ=250, MMNZ1=250, MMNZ2=250.]"}},
        {"veryfast",
         true,
         300,
         {"   [ZGSVRAMNZ. Trying MMNZ=300, MMNZ1=300, MMNZ2=300.]",
          "   [ZGSVRAMNZ. Trying (to be used) MMNZ=300, MMNZ1=300, MMNZ2=300.]"}},
        {"fast", false, 200, {"   [ZGSVRAMNZ. Trying MMNZ=200, MMNZ1=200, MMNZ2=200.]"}},
    };
    // "3" grows the three arrays, "fr" only eqrow and eqcoef, so eqcol must then keep its extent
    // of 100.
    for (const char* which : {"3", "fr"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << which << " " << c.rate << " " << c.probe);
            services::qvbas1.IncreaseMMNZRateBR48.assign(c.rate);
            filled(100);
            const int unit = testing_support::nextFreeUnit();
            const int increases = zgmnz.IncreaseCount;
            // Starts as true so that the false expected below can only have been set by the call.
            bool compression = true;
            ASSERT_EQ(grow("br48ag", which, c.probe, 200, compression), "") << cap.out();
            EXPECT_FALSE(compression);
            const bool all3 = std::string_view(which) == "3";
            const std::int64_t col = all3 ? c.reached : 100;
            expectStore(c.reached, c.reached, col, 100, 100, 100);
            EXPECT_EQ(zgmnz.IncreaseCount, increases + 1);
            const std::string n = std::to_string(c.reached);
            if (all3) {
                EXPECT_TRUE(printedAll(c.lines)) << cap.out();
                EXPECT_TRUE(printed("   [ZGSVRAMNZ. Reallocated MMNZ=" + n + ", MMNZ1=" + n + ", MMNZ2=" + n + ".]"));
            } else {
                EXPECT_TRUE(printed("   [ZGSVRAMNZ. Reallocated MMNZ=" + n + ", MMNZ1=" + n + ".]")) << cap.out();
            }
            expectWorkFileGone(unit);
            // Without this the count would build up over the cases, and for "br48ag" a store that
            // has grown a few times turns to compression instead of growing.
            zgmnz.IncreaseCount = 0;
        }
    }
}

// A failed try is counted; an array that holds more than a later try's
// size keeps its extent, so that its values fit when read back.
TEST_F(SparseMatrix, TriesNeverBelowTheValuesHeld) {
    services::qvbas1.IncreaseMMNZRateBR48.assign("medium");
    filled(100, 230, 100);
    bool compression = false;
    {
        // Requests up to 920 bytes are granted, that is 230 entries of 4 bytes. Try 1 wants 240
        // entries and is refused. Try 2 wants 220, but eqcoef already holds 230 values and stays
        // at 230, which just fits; the final sizes are 210 for eqrow and again 230 for eqcoef.
        platform::AllocationOverride refuse({230 * 4, 0});
        ASSERT_EQ(grow("other", "fr", true, 200, compression), "") << cap.out();
    }
    EXPECT_TRUE(printedAll({"   [ZGSVRAMNZ. Trying MMNZ=240, MMNZ1=240.]", " (ZGSVRAMNZ - TRY 1 did not work)",
                            "   [ZGSVRAMNZ. Trying MMNZ=220, MMNZ1=230.]",
                            "   [ZGSVRAMNZ. Trying (to be used) MMNZ=210, MMNZ1=230.]"}))
        << cap.out();
    expectStore(210, 230, 100, 100, 230, 100);
    EXPECT_EQ(zgmnz.FailedTries, (std::array<std::int32_t, 3>{1, 0, 0}));
}

// For "br48ag", either enough earlier increases or enough failed tries make zgsvramnz give up
// growing: it reports compression, sets the setting to "yes" and leaves extents and values alone.
// That is a success, so the error text stays empty.
TEST_F(SparseMatrix, CompressionInsteadOfGrowth) {
    struct Case {
        const char* what;
        int increases;
        std::array<std::int32_t, 3> failed;
        const char* reason;
    };
    const Case cases[] = {
        {"a few growths", 4, {0, 0, 0}, "  %%INFORMATION. Have increased MMNZ etc a few times before. So,"},
        {"tries failing", 0, {2, 1, 0}, "  %%INFORMATION. Looks like cannot increase MMNZ etc much more. So,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filled(100);
        zgmnz.IncreaseCount = c.increases;
        zgmnz.FailedTries = c.failed;
        // The previous case left "yes" here. Compression must be off again, or the switch to "yes"
        // would prove nothing.
        services::qvbas1.CompressBR48.assign("no ");
        bool compression = false;
        ASSERT_EQ(grow("br48ag", "3", true, 200, compression), "");
        EXPECT_TRUE(compression);
        EXPECT_EQ(services::qvbas1.CompressBR48.view(), "yes");
        EXPECT_TRUE(printedAll({"  ", c.reason, "      instead of increasing MMNZ etc,",
                                "     are turning on compression within BR48AG and",
                                "      continuing with the same MMNZ etc values."}))
            << cap.out();
        expectStore(100, 100, 100, 100, 100, 100);
    }
    // Debug flag 138 grows the store all the same; so does another routine.
    for (const bool flag : {true, false}) {
        filled(100);
        zgmnz.IncreaseCount = 4;
        // The call has to leave the setting as it finds it when it grows the store, and "few"
        // would show a change to "yes".
        services::qvbas1.CompressBR48.assign("few");
        services::debugFlag(138) = flag ? 1 : 0;
        bool compression = true;
        ASSERT_EQ(grow(flag ? "br48ag" : "other", "3", false, 200, compression), "");
        EXPECT_FALSE(compression);
        EXPECT_EQ(services::qvbas1.CompressBR48.view(), "few");
        expectStore(200, 200, 200, 100, 100, 100);
    }
}

TEST_F(SparseMatrix, FailedLastTry) {
    // Compression turned on: the arrays again at their old extents, with
    // their values.
    filled(100);
    const int unit = testing_support::nextFreeUnit();
    bool compression = false;
    {
        // Without probing there is a single try, and its first request is the one refused. Later
        // requests are granted, which lets the routine get the old extents back and reload the
        // values from the work file.
        platform::AllocationOverride refuse({std::nullopt, 1});
        ASSERT_EQ(grow("br48ag", "3", false, 200, compression), "") << cap.out();
    }
    EXPECT_TRUE(compression);
    EXPECT_EQ(services::qvbas1.CompressBR48.view(), "yes");
    EXPECT_TRUE(printedAll({"  ", "  %%INFORMATION. Could not increase MMNZ etc because",
                            "      of insufficient memory.", "  ", "   Instead turning on compression within BR48AG and",
                            "      continuing with the same MMNZ etc values."}))
        << cap.out();
    expectStore(100, 100, 100, 100, 100, 100);
    // A growth that did not come about is not counted as an increase.
    EXPECT_EQ(zgmnz.IncreaseCount, 0);
    expectWorkFileGone(unit);

    // Debug flag 134, compression already on, or another routine: the
    // allocation error.
    struct Case {
        const char* what;
        const char* routine;
        int flag;
        const char* compress;
    };
    // Falling back on compression needs three things together: routine "br48ag", flag 134 off and
    // compression not yet on. Each case takes away one of them and so ends in the allocation
    // error.
    const Case cases[] = {{"flag 134", "br48ag", 1, "no "}, {"compressing", "br48ag", 0, "yes"},
                          {"another routine", "other", 0, "no "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filled(100);
        services::debugFlag(134) = c.flag;
        services::qvbas1.CompressBR48.assign(c.compress);
        {
            platform::AllocationOverride refuse({std::nullopt, 1});
            EXPECT_EQ(grow(c.routine, "3", false, 200, compression), "E-Insufficient memory");
        }
        EXPECT_FALSE(compression);
        EXPECT_NE(cap.out().find("ZGSVRAMNZ"), std::string::npos);
        // The work file must be removed and its unit given back on the error path too.
        expectWorkFileGone(unit);
    }
}

TEST_F(SparseMatrix, GrowthFailures) {
    bool compression = false;
    struct Case {
        const char* what;
        const char* which;
        const char* rate;
        platform::AllocationLimits limits;
        const char* error;
        const char* line;
        bool advice;
    };
    // A wrong array choice or rate is an error in the calling code or settings and brings the
    // advice; a refused allocation only prints its line.
    const Case cases[] = {
        {"dowhich", "x", "fast", {}, "E-Unexpected DOWHICH: x", nullptr, true},
        {"rate", "3", "quick", {}, "E-Unexpected value of IncreaseMMNZRateBR48: quick", nullptr, true},
        // Try 1 of three arrays works; the first of the smaller ones after
        // it fails.
        {"reallocation", "3", "medium", {std::nullopt, 4}, "E-Insufficient memory", "  ** Reallocation failed.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filled(100);
        const int unit = testing_support::nextFreeUnit();
        services::qvbas1.IncreaseMMNZRateBR48.assign(c.rate);
        {
            platform::AllocationOverride refuse(c.limits);
            EXPECT_EQ(grow("other", c.which, true, 200, compression), c.error);
        }
        if (c.line != nullptr) {
            EXPECT_TRUE(printed(c.line)) << cap.out();
        }
        EXPECT_EQ(adviceWritten(), c.advice);
        expectWorkFileGone(unit);
    }

    // The work file cannot be made: a folder of its name.
    filled(100);
    std::filesystem::create_directory("qvxxx.w5k");
    const int unit = testing_support::nextFreeUnit();
    EXPECT_EQ(grow("other", "3", true, 200, compression), "E-Unable to open work file");
    EXPECT_EQ(testing_support::nextFreeUnit(), unit);
    // The store is intact because the work file is opened before the arrays are given up; the
    // reverse order would lose the values when the file cannot be made.
    expectStore(100, 100, 100, 100, 100, 100);
    std::filesystem::remove("qvxxx.w5k");
}

// ---- zgsvramnzxx and zgsvraeqcol

TEST_F(SparseMatrix, GrowByAndShrink) {
    filled(100);
    const int unit = testing_support::nextFreeUnit();
    // The increases are given in the order MMNZ1, MMNZ, MMNZ2, unlike the sizes elsewhere, which
    // begin with MMNZ. So 10 goes to eqcoef and 20 to eqrow, which may then be the longer of the
    // two: 120 against 110.
    tables::zgsvramnzxx(10, 20, 0, err);
    ASSERT_EQ(ok(), "");
    EXPECT_TRUE(printedAll({"   [ZGSVRAMNZ. Increasing MMNZ1 by 10.]", "   [ZGSVRAMNZ. Increasing MMNZ1 from 100 to 110.]",
                            "   [ZGSVRAMNZ. Increasing MMNZ by 20.]", "   [ZGSVRAMNZ. Increasing MMNZ from 100 to 120.]"}))
        << cap.out();
    expectStore(120, 110, 100, 100, 100, 100);
    expectWorkFileGone(unit);

    cap.clear();
    tables::zgsvraeqcol(40, err);
    ASSERT_EQ(ok(), "");
    EXPECT_TRUE(printed("   [ZGSVRAEQCOL. Reallocating MMNZ2 from 100 down to 40.]")) << cap.out();
    expectStore(120, 110, 40, 100, 100, 40);
    expectWorkFileGone(unit);

    // The comma makes the call first and then reads its error text. A size above the present 40 is
    // refused, as zgsvraeqcol only shrinks, and the store is left as it was.
    EXPECT_EQ((tables::zgsvraeqcol(41, err), ok()), "E-NewValue,DimOrig problem");
    EXPECT_TRUE(adviceWritten());
    expectStore(120, 110, 40, 100, 100, 40);
    err.clear();
    // Shrinking to 0 is allowed and leaves eqcol with extent 0.
    tables::zgsvraeqcol(0, err);
    ASSERT_EQ(ok(), "");
    expectStore(120, 110, 0, 100, 100, 0);
    expectWorkFileGone(unit);

    err.clear();
    std::filesystem::create_directory("qvxxx.w5k");
    tables::zgsvramnzxx(0, 0, 5, err);
    EXPECT_EQ(ok(), "E-Unable to open work file");
    // The recorded size must stay at 0 and not become 5 when the growth fails.
    EXPECT_EQ(zgmnz.MMNZ2, 0);
}

}  // namespace
