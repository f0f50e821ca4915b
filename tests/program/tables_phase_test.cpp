// The tables phase of the main program, block by block in-process: the
// sizes of the tables with their margins, the Table file and the EL2
// scratch file, the stamps, the model's switches, the refused counts and
// sizes, the updated-data letters of added logical files, the
// complementarity tolerances and the extra statements.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "command/run_files.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "program/tables_phase.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/program/model_run_fixture.h"
#include "tools/auxwrite/records.h"

namespace {

using namespace program;
using testing_support::ModelRunTest;

class TablesPhase : public ModelRunTest {
protected:
    // The echo setting of Header Array reads.
    static std::string echo() {
        services::FixedString word(5);
        services::FixedString e = services::newErrorText();
        services::qveha(word.field(), e);
        return std::string(word.trimmed());
    }
};

// Positions of the head's records in the test models' Statement files.
constexpr std::size_t kFirstBenfRecord = 3;
constexpr std::size_t kCountsRecord = 9;

// The example without extra statements: every table has the head's count
// and the fixed margins; the simulation's tables one entry each; the EL2
// file lives from the Table file's reading to the element table; the
// echo of Header Array reads is off while the Table file is read.
TEST_F(TablesPhase, TheExampleWithoutExtraStatements) {
    ASSERT_EQ(startExample(), "");
    ASSERT_EQ(run(readStatementHead), Next::NormalEnd);
    ASSERT_EQ(run(allocateTables), Next::NormalEnd);
    const tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& t = tables::rvinc1;
    EXPECT_EQ(r.NUMST, 14);
    EXPECT_EQ(r.MMNST, 14 + 50);
    EXPECT_EQ(r.MMNSS, 14 + 50);
    EXPECT_EQ(r.NUMIG, 88);
    EXPECT_EQ(r.MMNIG, 88 + 100);
    EXPECT_EQ(auxiliaryHead.NUMFL, 2);
    EXPECT_EQ(r.MMNFL, 2 + 3);
    EXPECT_EQ(t.MMNCS, t.NUMCS);
    EXPECT_EQ(cspos.extent(), t.NUMCS);
    for (const std::int32_t size : {t.MMNVC, t.MMVSTN, t.EqSize, t.EqstnSize, t.CvcSize, t.BvcSize, t.CvcstnSize,
                                    t.BvcstnSize})
        EXPECT_EQ(size, 1);
    EXPECT_FALSE(zgmain.switches.TABLESDONE);

    ASSERT_EQ(run(startTablesPhase), Next::NormalEnd);
    EXPECT_TRUE(zgmain.switches.TABLESDONE);
    EXPECT_EQ(r.afs(1, 1).view(), "n");
    EXPECT_EQ(r.afs(r.MMNFL, 9).view(), "n");
    EXPECT_FALSE(exists("start.el2"));
    ASSERT_EQ(run(readTableFile), Next::NormalEnd) << qvmain1.trimmed();
    EXPECT_EQ(echo(), "on");
    EXPECT_TRUE(exists("start.el2"));
    // The variable tables were not read: the model has no simulation part.
    EXPECT_EQ(t.NUMVC, 0);
    EXPECT_EQ(t.vcnam(1).view(), std::string(15, ' '));
    ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd);
    ASSERT_EQ(run(completeTables), Next::NormalEnd) << qvmain1.trimmed();
    EXPECT_FALSE(exists("start.el2"));
    EXPECT_EQ(tables::rvinc3.stel(r.elad(1)).trimmed().empty(), false);
    EXPECT_FALSE(zgmain.switches.SIMPOSS || zgmain.switches.SIMWANT);
    EXPECT_TRUE(zgmain.switches.DISPTODO && zgmain.switches.WRITETODO);
    EXPECT_EQ(qvmain1.trimmed(), "");
}

// The echo of Header Array reads is turned off before the Table file is
// read: a Table file that fails leaves it off.
TEST_F(TablesPhase, TheEchoIsOffWhileTheTableFileIsRead) {
    test_models::AuxiliaryModel model = test_models::smallDataModel();
    auxwrite::dropArray(model.tables, "TPCR");
    ASSERT_EQ(startModel(model, "! nothing\n"), "");
    ASSERT_EQ(run(modelTables), Next::ErrorReturned);
    EXPECT_EQ(echo(), "off");
}

// The creation stamps are compared unless debug flag 26 is set.
TEST_F(TablesPhase, TheStampsUnlessDebugFlag26) {
    for (const bool flag26 : {false, true}) {
        SCOPED_TRACE(flag26);
        TearDown();
        SetUp();
        test_models::AuxiliaryModel model = test_models::smallDataModel();
        auxwrite::dropArray(model.tables, "DTXT");
        model.tables.insert(model.tables.begin(),
                            auxwrite::strings("DTXT", "stamp", 40, {"11:11:11 02-APR-2008"}));
        ASSERT_EQ(startModel(model, "! nothing\n"), "");
        services::debugFlag(26) = flag26 ? 1 : 0;
        EXPECT_EQ(run(modelTables), flag26 ? Next::NormalEnd : Next::ErrorReturned);
        EXPECT_EQ(qvmain1.trimmed(), flag26 ? "" : "E-AX date problem");
        services::debugFlag(26) = 0;
    }
}

// A negative count that sizes a table is refused after the head is read,
// each with its own check label, as the main program's own error.
TEST_F(TablesPhase, ANegativeCountIsRefused) {
    struct Case {
        std::size_t record;
        std::size_t field;
        std::string position;
    };
    // Field 0 of a record is its 4 blanks.
    for (const Case& c : {Case{kFirstBenfRecord, 1, "110"}, Case{kFirstBenfRecord + 1, 3, "116"},
                          Case{kCountsRecord, 5, "121"}, Case{kCountsRecord, 15, "129"}}) {
        SCOPED_TRACE(c.position);
        TearDown();
        SetUp();
        test_models::AuxiliaryModel model = test_models::smallDataModel();
        model.statements[c.record][c.field].value = -1;
        ASSERT_EQ(startModel(model, "! nothing\n"), "");
        EXPECT_EQ(run(readStatementHead), Next::OwnError);
        EXPECT_EQ(qvmain1.trimmed(), "E-Unexpected contents of model.axs");
        runUntilStop(Next::OwnError);
        EXPECT_TRUE(printed("   (E--TYPE: 2  POSITION: " + c.position + ")"));
        EXPECT_TRUE(printed("   are not as expected (the head of the file)."));
        EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: ZGPROG)"));
        EXPECT_FALSE(adviceWritten());
    }
}

// The counts of the Statement file's head of the DISPLAYs, WRITEs and
// ASSERTIONs the program can carry out must be those of the Table file's
// actions: a count higher than the actions is refused as well as a lower
// one. An assertion is a formula whose first reference is -100, not any
// formula: the small data model with a DISPLAY, a formula and an
// assertion after its own actions (which reference coefficients), each
// counted once in the head.
TEST_F(TablesPhase, TheHeadsActionCountsAreThoseOfTheTableFile) {
    constexpr std::string_view kActionsAdded =
        "displays 1\n"
        "assertions 1\n"
        "action IGTP=ds CSRI=2\n"
        "action IGTP=fm CSRI=2,1\n"
        "action IGTP=fm CSRI=-100,2\n";
    struct Case {
        std::string what;    // the count changed ("" for none)
        std::int32_t count;  // its value in the head
    };
    const std::vector<Case> cases = {
        {"", 1}, {"DISPLAY", 2}, {"DISPLAY", 0}, {"WRITE", 2}, {"WRITE", 0}, {"ASSERTION", 2}, {"ASSERTION", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.empty() ? "all agree" : c.what + " " + std::to_string(c.count));
        TearDown();
        SetUp();
        auxwrite::Description d = test_models::modelDescription("small_data.model", kActionsAdded);
        // The head's DISPLAY and ASSERTION flags; its capability counts
        // 2 (DISPLAYs) and 3 (WRITEs), and count 13 (ASSERTIONs).
        d.head.flags[headFlag::kDisplays - 1] = true;
        d.head.flags[headFlag::kAssertions - 1] = true;
        d.head.capabilities[1] = 1;
        ASSERT_EQ(d.head.capabilities[2], 1);
        ASSERT_EQ(d.head.counts[12], 1);
        if (c.what == "DISPLAY") d.head.capabilities[1] = c.count;
        if (c.what == "WRITE") d.head.capabilities[2] = c.count;
        if (c.what == "ASSERTION") d.head.counts[12] = c.count;
        ASSERT_EQ(startModel(test_models::modelOf(d), "! nothing\n"), "");
        ASSERT_EQ(run(readStatementHead), Next::NormalEnd);
        ASSERT_EQ(run(allocateTables), Next::NormalEnd);
        ASSERT_EQ(run(startTablesPhase), Next::NormalEnd);
        if (c.what.empty()) {
            EXPECT_EQ(run(readTableFile), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
            continue;
        }
        EXPECT_EQ(run(readTableFile), Next::OwnError);
        EXPECT_EQ(qvmain1.trimmed(), "E-model.axs and model.axt disagree");
        EXPECT_TRUE(printed("   " + std::to_string(c.count) + " " + c.what + "s; the Table file lists 1 " + c.what +
                            " actions."))
            << cap.out();
    }
}

// A size beyond 2147483647 (the head's count and the extra statements',
// added in 64 bits) is a failed allocation.
TEST_F(TablesPhase, ASizeBeyondTheFourByteRangeIsAFailedAllocation) {
    ASSERT_EQ(startExample(), "");
    ASSERT_EQ(run(readStatementHead), Next::NormalEnd);
    zgmain.extra.NEXIG = std::numeric_limits<std::int32_t>::max() - 120;
    EXPECT_EQ(tableSizes()[1], std::int64_t{std::numeric_limits<std::int32_t>::max()} - 120 + 88 + 100);
    EXPECT_EQ(run(allocateTables), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-Insufficient memory");
    EXPECT_FALSE(zgmain.switches.TABLESDONE);
}

// The model's switches: the low-memory switch with the coefficient-store
// scheme is the main program's own error; the other inconsistencies are
// internal errors.
TEST_F(TablesPhase, TheModelsSwitches) {
    struct Case {
        int flag;        // set (positive) or cleared (negative) after the head
        bool scheme;     // the coefficient-store scheme
        Next entry;
        std::string error;
    };
    const std::vector<Case> cases = {
        {7, true, Next::OwnError, "E-LOWMEM and RUNTSS incompatible"},
        {7, false, Next::InternalError, "E-Program flag inconsistency"},
        {9, true, Next::InternalError, "E-Program flag inconsistency"},
        {13, true, Next::InternalError, "E-Program flag inconsistency"},
        {-4, true, Next::InternalError, "E-Program flag inconsistency"},
        {-14, true, Next::InternalError, "E-Program flag inconsistency"},
        {0, true, Next::NormalEnd, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        TearDown();
        SetUp();
        ASSERT_EQ(startModel(test_models::simulationModel(), "! nothing\n"), "");
        ASSERT_EQ(run(readStatementHead), Next::NormalEnd);
        ASSERT_EQ(run(allocateTables), Next::NormalEnd);
        if (c.flag != 0) auxiliaryHead.flag(std::abs(c.flag)) = c.flag > 0;
        zgtpri.Scheme = c.scheme;
        EXPECT_EQ(run(startTablesPhase), c.entry);
        EXPECT_EQ(qvmain1.trimmed(), c.error);
        if (c.entry == Next::NormalEnd) continue;
        runUntilStop(c.entry);
        EXPECT_EQ(adviceWritten(), c.entry == Next::InternalError);
        // The tables are done: the error end closed the data files.
        EXPECT_TRUE(zgmain.switches.TABLESDONE);
    }
}

// Extra statements that add two logical files to a model with five: the
// letter of entry 6 goes to entry 8, and entries 6 and 7 become "n".
TEST_F(TablesPhase, TheUpdatedDataLetterOfAddedFiles) {
    tables::RunTables& r = tables::rvinc5;
    services::FixedString e = services::newErrorText();
    tables::allfl(10, e);
    ASSERT_EQ(e.trimmed(), "");
    for (int i = 1; i <= 10; ++i) r.fludst(i).assign("x");
    r.fludst(6).assign("y");
    auxiliaryHead.NUMFLCopy = 5;
    auxiliaryHead.NUMFL = 7;
    ASSERT_EQ(run(moveUpdatedDataLetter), Next::NormalEnd);
    EXPECT_EQ(r.fludst(5).view(), "x");
    EXPECT_EQ(r.fludst(6).view(), "n");
    EXPECT_EQ(r.fludst(7).view(), "n");
    EXPECT_EQ(r.fludst(8).view(), "y");
    EXPECT_EQ(r.fludst(9).view(), "x");

    // No file added: nothing moves.
    auxiliaryHead.NUMFL = 5;
    r.fludst(6).assign("y");
    ASSERT_EQ(run(moveUpdatedDataLetter), Next::NormalEnd);
    EXPECT_EQ(r.fludst(6).view(), "y");

    // Files added up to the tables' last row leave no room for the letter:
    // refused instead of written beyond the table.
    auxiliaryHead.NUMFL = r.MMNFL;
    EXPECT_EQ(run(moveUpdatedDataLetter), Next::InternalError);
    EXPECT_EQ(r.fludst(6).view(), "y");
}

// A model with complementarities takes the Command file's tolerance
// statements; its variable tables are read.
TEST_F(TablesPhase, AModelWithComplementarities) {
    ASSERT_EQ(startModel(simulationModelWithUpdates(), "complementarity tolerance = 0.5 ;\n"), "");
    ASSERT_EQ(run(modelTables), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    ASSERT_GT(tables::rvcomp.NUMCP, 0);
    EXPECT_EQ(tables::rvcomp.cpeactol(1), 0.5f);
    EXPECT_EQ(tables::rvcomp.cpbactol(1), 0.5f);
    EXPECT_GT(tables::rvinc1.NUMVC, 0);
    EXPECT_FALSE(tables::rvinc1.vcnam(1).trimmed().empty());
    EXPECT_TRUE(zgmain.switches.SIMPOSS && zgmain.switches.SIMWANT);
}

// The extra statements in the tables phase: an accepted statement enters
// its action and leaves the EXS file open with its records and the "dn"
// record; a wrong one stops the run after the phase; a Command file
// without one passes through, leaving the empty EXS file open and no
// action written. The INF file never outlives the phase.
TEST_F(TablesPhase, ExtraStatementsGoThroughThePhase) {
    struct Case {
        std::string statement;
        bool accepted;
        bool written;
    };
    for (const Case& c : {Case{"xset s (a, b) ;\n", true, true}, Case{"! no extra statement\n", true, false},
                          Case{"xtransfer all from file A to file B ;\n", false, false}}) {
        SCOPED_TRACE(c.statement);
        TearDown();
        SetUp();
        ASSERT_EQ(startExample(c.statement), "");
        ASSERT_NO_FATAL_FAILURE(readTablesUpToExtras());
        const int actions = tables::rvinc5.NUMIG;
        EXPECT_EQ(run(takeExtraStatements), c.accepted ? Next::NormalEnd : Next::ErrorReturned) << cap.out();
        EXPECT_EQ(qvmain1.trimmed(), c.accepted ? "" : R"(E-Errors found in "extra" statements on Command file)");
        EXPECT_FALSE(adviceWritten());
        EXPECT_EQ(zgmain.switches.EXSACTS, c.written);
        EXPECT_EQ(tables::rvinc5.NUMIG, actions + (c.statement.starts_with("x") ? 1 : 0));
        EXPECT_TRUE(command::runFileFlag(command::flag::kExsOpen));
        EXPECT_FALSE(exists("start.inx"));
        if (!c.accepted) {
            EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: ZGPEND)")) << cap.out();
            EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: ZGPEAC)"));
        }
    }
}

}  // namespace
