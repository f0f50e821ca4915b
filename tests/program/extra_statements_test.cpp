// The extra-statement phase in-process on the example's tables: its
// scratch files, the statements it passes over, the statements its
// handlers receive, a model that does not allow extra statements, the
// table limits and the end of the phase; and a run of pulsar, which leaves
// no scratch file of the phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "command/statement_store.h"
#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "platform/files.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "program/tables_phase.h"
#include "services/basic_settings.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "tests/common/child_run.h"
#include "tests/common/pulsar_run.h"
#include "tests/headerarray/ha_files.h"
#include "tests/program/model_run_fixture.h"

namespace {

using namespace program;

class ExtraStatements : public testing_support::ModelRunTest {
protected:
    // The example's start with MORE after start.cmf's statements, up to
    // the extra statements; the Command file is NAME.
    void prepare(const std::string& more, const std::string& name = "start.cmf") {
        if (name == "start.cmf") {
            ASSERT_EQ(startExample(more), "");
        } else {
            testing_support::copyExample(scratch.path());
            const std::string text = testing_support::ScratchDir::readFile((scratch.path() / "start.cmf").string());
            ASSERT_EQ(start(std::filesystem::path(testing_support::pulsarProgram()).replace_extension().string(),
                            text + more, name),
                      "");
        }
        ASSERT_NO_FATAL_FAILURE(readTablesUpToExtras());
        actions_ = tables::rvinc5.NUMIG;
        cap.clear();
    }
    // The number of the stored statement that begins with WORD.
    static int statementOf(const std::string& word) {
        const command::StatementStore& s = command::qvcm;
        for (int n = 1; n <= s.ncm; ++n) {
            const int first = s.cmst(n) < 0 ? -s.cmst(n) : s.cmst(n);
            std::string text;
            for (int i = first; i <= s.cmen(n); ++i) text += s.cmch(i).view();
            if (text.starts_with(word)) return n;
        }
        return 0;
    }
    // The records of the EXS file NAME as the phase left it.
    std::vector<std::string> exsRecords(const std::string& name = "start.exs") const {
        platform::flushAllUnits();
        return ha_testing::recordsOf((scratch.path() / name).string());
    }
    // The number of set NAME.
    static int setNumber(const std::string& name) {
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMST; ++i)
            if (r.stnm(i).trimmed() == name) return i;
        return 0;
    }
    int actions_ = 0;
};

// Statements that are not extra statements for the driver: a keyword in
// upper case, a keyword with more letters (the stored statements changed
// after the Command-file reader, which keeps only lower-case keywords),
// and an extra statement already taken by another reader (negative cmst).
// The phase opens the EXS file (open, flag true, empty) and deletes the
// INF file.
TEST_F(ExtraStatements, StatementsPassedOver) {
    prepare("xfile (new) out ;\nxset s = (a) ;\nxset t = (b) ;\n");
    command::StatementStore& s = command::qvcm;
    const int upper = statementOf("xfile");
    const int longer = statementOf("xset s");
    const int taken = statementOf("xset t");
    ASSERT_GT(upper * longer * taken, 0);
    for (int i = 0; i < 5; ++i) {
        const services::CharField c = s.cmch(s.cmst(upper) + i);
        c.assign(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c.view()[0])))));
    }
    s.cmch(s.cmst(longer) + 4).assign("s");
    s.cmst(taken) = -s.cmst(taken);
    ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    EXPECT_EQ(tables::rvinc5.NUMIG, actions_);
    EXPECT_FALSE(zgmain.switches.EXSACTS);
    EXPECT_TRUE(command::runFileFlag(command::flag::kExsOpen));
    EXPECT_TRUE(exists("start.exs"));
    EXPECT_EQ(std::filesystem::file_size(scratch.path() / "start.exs"), 0u);
    EXPECT_FALSE(exists("start.inx"));
    EXPECT_TRUE(extra::pflgl.ALLOK);
    EXPECT_EQ(extra::zmsdc2.BracketPostsim, 'n');
}

// Each keyword reaches its handler, which enters the statement: the
// action code, the Postsim letter, the coefficient references, the count
// of the statement's table, and the EXS file's records (none for a file).
// A statement's file or set is declared by the statement before it.
TEST_F(ExtraStatements, EachKeywordIsEnteredByItsHandler) {
    struct Case {
        std::string before, statement, code;
        int references;
        bool written;
    };
    const std::string file = R"(xfile (new) XOUT "x.har" ;)";
    const Case cases[] = {
        {"", file, "fl", 0, false},
        {"", "xset s (a, b) ;", "st", 0, true},
        {"xset s (D3) ;", "xsubset s is subset of DAGG_COMM ;", "ss", 0, true},
        {file, R"(xwrite TMSK_HAT to file XOUT header "THAT" ;)", "wr", 1, true},
        {"", "xdisplay TMSK_L ;", "ds", 1, true},
        {file, R"(xtransfer "V003" from file PDATA to file XOUT ;)", "tr", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        TearDown();
        SetUp();
        prepare(c.before + "\n" + c.statement + "\n");
        tables::RunTables& r = tables::rvinc5;
        const AuxiliaryHead before = auxiliaryHead;
        const int sets = r.NUMST, subsets = r.NUMSS, writes = r.NUMWR, transfers = r.NUMTR;
        ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
        int own = 0;
        for (int a = actions_ + 1; a <= r.NUMIG; ++a)
            if (r.igtp(a).view() == c.code) own = a;
        ASSERT_GT(own, actions_);
        EXPECT_EQ(r.NUMIG, own);
        EXPECT_EQ(r.igpostsim(own).view(), "n");
        EXPECT_EQ(r.ncsrig(own), c.references);
        EXPECT_EQ(auxiliaryHead.NUMRIG, before.NUMRIG + (c.references > 0 ? 1 : 0));
        const bool fileBefore = c.before == file;
        EXPECT_EQ(auxiliaryHead.NUMFL, before.NUMFL + (c.code == "fl" || fileBefore ? 1 : 0));
        EXPECT_EQ(r.NUMST, sets + (c.code == "st" || (!c.before.empty() && !fileBefore) ? 1 : 0));
        EXPECT_EQ(r.NUMSS, subsets + (c.code == "ss" ? 1 : 0));
        EXPECT_EQ(r.NUMWR, writes + (c.code == "wr" ? 1 : 0));
        EXPECT_EQ(auxiliaryHead.Count9, before.Count9 + (c.code == "ds" ? 1 : 0));
        EXPECT_EQ(r.NUMTR, transfers + (c.code == "tr" ? 1 : 0));
        EXPECT_EQ(zgmain.switches.EXSACTS, c.written);
        EXPECT_FALSE(exists("start.inx"));
        EXPECT_TRUE(exists("start.exs"));
        EXPECT_EQ(std::filesystem::file_size(scratch.path() / "start.exs") > 0, c.written);
    }
}

// An "xpostsim" bracket opened before a set statement gives the set, its
// action and its SET record the Postsim letter "y"; after the bracket is
// closed, a set gets "n". xpostsim writes no record.
TEST_F(ExtraStatements, ThePostsimBracket) {
    prepare("xpostsim (begin) ;\nxset s (D1, D2) ;\nxpostsim (end) ;\nxset t (D3) ;\n");
    ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    const tables::RunTables& r = tables::rvinc5;
    const int s = setNumber("s"), t = setNumber("t");
    ASSERT_GT(s * t, 0);
    EXPECT_EQ(r.stpostsim(s).view(), "y");
    EXPECT_EQ(r.stpostsim(t).view(), "n");
    EXPECT_EQ(r.NUMIG, actions_ + 4);
    EXPECT_EQ(r.igtp(actions_ + 2).view(), "st");
    EXPECT_EQ(r.igpostsim(actions_ + 2).view(), "y");
    EXPECT_EQ(r.igpostsim(actions_ + 4).view(), "n");
    const std::vector<std::string> records = exsRecords();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], "    st");
    // Field 19 of a SET record, its last, is its Postsim letter.
    EXPECT_EQ(records[1].back(), 'y');
    EXPECT_EQ(records[2], "    st");
    EXPECT_EQ(records[3].back(), 'n');
    EXPECT_EQ(records[4], "    dn");
    EXPECT_EQ(extra::zmsdc2.BracketPostsim, 'n');
}

// Two wrong statements are both reported, with a right one between them
// entered; the phase then stops the run, with no "dn" record.
TEST_F(ExtraStatements, EveryWrongStatementIsReported) {
    prepare("xset 1s (D1) ;\nxset s (D1) ;\nxsubset NOSUCH is subset of RGN ;\n");
    EXPECT_EQ(run(takeExtraStatements), Next::ErrorReturned);
    EXPECT_EQ(qvmain1.trimmed(), R"(E-Errors found in "extra" statements on Command file)");
    int reports = 0;
    for (const std::string& line : testing_support::lines(cap.out()))
        if (line.starts_with("       character number ")) ++reports;
    EXPECT_EQ(reports, 2) << cap.out();
    EXPECT_TRUE(printed(R"(  %% Stopping because errors have been found in)")) << cap.out();
    EXPECT_EQ(tables::rvinc5.NUMIG, actions_ + 3);
    EXPECT_GT(setNumber("s"), 0);
    const std::vector<std::string> records = exsRecords();
    EXPECT_TRUE(std::find(records.begin(), records.end(), "    dn") == records.end());
    EXPECT_FALSE(exists("start.inx"));
}

// A size coefficient with only some values assigned is a warning: the
// phase goes on to the next statement and ends with its "dn" record, the
// run with the "W-" text.
TEST_F(ExtraStatements, AWarningDoesNotStopThePhase) {
    prepare("xset s size V03 ;\nxset t (D1) ;\n");
    tables::ModelTables& m = tables::rvinc1;
    int c = 0;
    for (int i = 1; i <= m.NUMCS; ++i)
        if (m.csnam(i).trimmed() == "V03") c = i;
    ASSERT_GT(c, 0);
    m.cstp(c).assign("i");
    m.csnind(c) = 0;
    m.csdif(c) = 0;
    m.csas(c).assign("s");
    ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    EXPECT_EQ(qvmain1.trimmed(), R"(W-Only some values assigned to coefficient in "extra" set statement)");
    EXPECT_GT(setNumber("s") * setNumber("t"), 0);
    const std::vector<std::string> records = exsRecords();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[4], "    dn");
    EXPECT_FALSE(exists("start.inx"));
}

// Scratch files left by an earlier run of the same Command file are
// replaced: the phase goes on, the INF file is deleted and the EXS file
// holds this run's records only.
TEST_F(ExtraStatements, StaleScratchFilesAreReplaced) {
    scratch.writeFile("run.exs", "left by an earlier run");
    scratch.writeFile("run.inx", "left by an earlier run");
    prepare("xset s (D1) ;\n", "run.cmf");
    ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    EXPECT_FALSE(exists("run.inx"));
    const std::vector<std::string> records = exsRecords("run.exs");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "    st");
    EXPECT_EQ(records[2], "    dn");
}

// What the Command-file reader does to the text of an extra statement: an
// information text between "#" characters is taken as words, so two blanks
// become one; a double-quoted word keeps its blanks.
TEST_F(ExtraStatements, BlanksInsideInformationAndQuotes) {
    prepare("xset s #Two  blanks# (D1) ;\nxfile (new) XOUT \"a  b.har\" ;\n");
    ASSERT_EQ(run(takeExtraStatements), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(r.stlb(setNumber("s")).trimmed(), "Two blanks");
    EXPECT_EQ(r.flanam(auxiliaryHead.NUMFL).trimmed(), "a  b.har");
}

// A model translated without extra statements: the first one stops the
// phase with the message; the INF file is deleted.
TEST_F(ExtraStatements, NotAllowedByTheModel) {
    prepare("xset s = (a) ;\n");
    auxiliaryHead.flag(headFlag::kExtraStatements) = false;
    EXPECT_EQ(run(takeExtraStatements), Next::ErrorReturned);
    EXPECT_EQ(qvmain1.trimmed(), "E-Extra statements not allowed");
    EXPECT_TRUE(printed(R"(  Cannot have "extra" statements here.)")) << cap.out();
    EXPECT_TRUE(printed("  (These can only be allowed if you rerun ZEMLO")) << cap.out();
    EXPECT_TRUE(printed("   without selecting option NXS at the Code stage.)")) << cap.out();
    EXPECT_EQ(tables::rvinc5.NUMIG, actions_);
    EXPECT_FALSE(exists("start.inx"));
}

// The limits of the tables: the action list, and the tables of the kind.
TEST_F(ExtraStatements, TableLimits) {
    struct Case {
        std::string statement, name;
    };
    for (const Case& c : {Case{"xset s = (a) ;", "MMNIG"}, Case{"xset s = (a) ;", "MMNST"},
                          Case{"xsubset s is subset of t ;", "MMNSS"}, Case{"xfile (new) out ;", "MMNFL"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        prepare(c.statement + "\n");
        tables::RunTables& r = tables::rvinc5;
        if (c.name == "MMNIG") r.MMNIG = r.NUMIG;
        if (c.name == "MMNST") r.MMNST = r.NUMST;
        if (c.name == "MMNSS") r.MMNSS = r.NUMSS;
        if (c.name == "MMNFL") r.MMNFL = auxiliaryHead.NUMFL;
        EXPECT_EQ(run(takeExtraStatements), Next::ErrorReturned);
        EXPECT_EQ(qvmain1.trimmed(), "E-Parameter value problem");
        EXPECT_TRUE(printed("  (Parameter problem with '" + c.name + "'.)")) << cap.out();
        EXPECT_FALSE(exists("start.inx"));
    }
}

// The scratch files' names: from a Command file ending ".CMF", and
// temporary names for a name of four characters.
TEST_F(ExtraStatements, ScratchFileNames) {
    struct Case {
        std::string cmf, exs, inf;
    };
    for (const Case& c : {Case{"ab.CMF", "ab.exs", "ab.inx"}, Case{"a.cm", "qvxx1.exs", "qvxx1.inx"}}) {
        SCOPED_TRACE(c.cmf);
        services::qvbas1.CmfName.assign(c.cmf);
        int exs = 0, inf = 0;
        bool exsOpen = false, infOpen = false;
        services::qvunit("new", inf, err);
        extra::zgpebg(exs, exsOpen, inf, infOpen, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(exsOpen && infOpen);
        EXPECT_TRUE(exists(c.exs));
        EXPECT_TRUE(exists(c.inf));
        EXPECT_TRUE(extra::pflgl.ALLOK && extra::pflgl.SEMCHK);
        extra::zgpend(exs, false, inf, infOpen, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_FALSE(infOpen);
        EXPECT_FALSE(exists(c.inf));
        platform::closeUnit(exs);
        std::filesystem::remove(scratch.path() / c.exs);
    }
}

// The end of the phase: with actions written, the "dn" record and the file
// rewound; after a statement error, the stop message and no "dn".
TEST_F(ExtraStatements, TheEndOfThePhase) {
    services::qvbas1.CmfName.assign("end.cmf");
    for (const bool allOk : {true, false}) {
        SCOPED_TRACE(allOk);
        std::filesystem::remove(scratch.path() / "end.exs");
        int exs = 0, inf = 0;
        bool exsOpen = false, infOpen = false;
        services::qvunit("new", inf, err);
        err.clear();
        extra::zgpebg(exs, exsOpen, inf, infOpen, err);
        ASSERT_EQ(err.trimmed(), "");
        extra::pflgl.ALLOK = allOk;
        cap.clear();
        extra::zgpend(exs, true, inf, infOpen, err);
        std::array<char, 6> record{};
        const int status = platform::readRecord(exs, record);
        if (allOk) {
            EXPECT_EQ(err.trimmed(), "");
            ASSERT_EQ(status, 0);
            EXPECT_EQ(std::string(record.data(), 6), "    dn");
        } else {
            EXPECT_EQ(err.trimmed(), R"(E-Errors found in "extra" statements on Command file)");
            EXPECT_TRUE(printed(R"(  %% Stopping because errors have been found in)")) << cap.out();
            EXPECT_TRUE(printed(R"(   the "extra" ZEMLO-like statements on the Command file.)")) << cap.out();
            EXPECT_NE(status, 0);
        }
        platform::closeUnit(exs);
    }
}

// A run of pulsar on the example passes through the phase and leaves
// neither scratch file.
TEST_F(ExtraStatements, ARunLeavesNoScratchFile) {
    testing_support::copyExample(scratch.path());
    const testing_support::Outcome r =
        testing_support::runChild(testing_support::pulsarProgram(), {"-cmf", "start.cmf"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(exists("start.exs"));
    EXPECT_FALSE(exists("start.inx"));
}

}  // namespace
