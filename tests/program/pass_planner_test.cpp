// The pass planner on small action lists set by the test: its rules in
// tables of cases, its checks of damaged tables, the echo it restores, and
// the two finders of the last set, subset or write action.
#include "program/pass_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "program/main_records.h"
#include "run_records/shared_records.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/common/capture.h"
#include "tests/models/table_setup.h"

namespace {

using namespace program;

// One action: its code, its references and its post-simulation letter.
struct Action {
    std::string code;
    std::vector<int> refs;
    char post = 'n';
};

// Which pass the plan is made for.
enum class Pass { Preliminary, First, Later, Post1, Post2, Post3 };

class PassPlanner : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        resetRecords();
        q.WRITETODO = q.DISPTODO = q.ASSERTTODO = true;
        q.MODELDISP = q.MODELWRITE = q.MODELASSERT = true;
    }
    void TearDown() override {
        test_models::freeModelTables();
        resetRecords();
    }
    static void resetRecords() {
        zgpf1 = {};
        zgpostsim1 = {};
        zgprei = {};
        zgprei.SchemeInForce = true;
        zgrcw2 = {};
        zgrcw2.InitialValues = 'n';
        dolevl = false;
        cplog1 = {};
        cplog1a = false;
        command::zgbas1.Assertions = 'y';
        services::zgdebg.fill(0);
    }

    // The action list ACTIONS over NUMCS coefficients; write k writes the
    // kind WRITES[k-1] ("c" by default). The model's own actions are all of
    // them unless NMODELACT says otherwise.
    // The variable tables have VARIABLES rows and csmvc LINKS entries.
    void load(const std::vector<Action>& actions, int numcs, const std::string& writes = "", int variables = 1,
              int links = 1) {
        test_models::freeModelTables();
        err.clear();
        tables::RunTables& r = tables::rvinc5;
        tables::ModelTables& t = tables::rvinc1;
        const int n = static_cast<int>(actions.size());
        int refs = 0;
        int numwr = 0;
        for (const Action& a : actions) {
            refs += static_cast<int>(a.refs.size());
            if (a.code == "wr") ++numwr;
        }
        tables::allig(std::max(n, 1), err);
        tables::allrig(std::max(refs, 1), err);
        tables::allcs(std::max(numcs, 1), err);
        tables::allwr(std::max(numwr, 1), err);
        tables::allvc(variables, err);
        tables::allcmv(links, err);
        ASSERT_EQ(err.trimmed(), "");
        r.NUMIG = n;
        r.NUMWR = numwr;
        t.NUMCS = numcs;
        int p = 0;
        for (int i = 1; i <= n; ++i) {
            const Action& a = actions[static_cast<std::size_t>(i - 1)];
            r.igtp(i).assign(a.code);
            r.ncsrig(i) = static_cast<int>(a.refs.size());
            r.igpostsim(i).assign(std::string(1, a.post));
            for (int ref : a.refs) r.csrig(++p) = ref;
        }
        for (int k = 1; k <= numwr; ++k)
            r.wrvltp(k).assign(k <= static_cast<int>(writes.size()) ? writes.substr(k - 1, 1) : "c");
        for (int c = 1; c <= numcs; ++c) {
            t.cspostsim(c).assign("n");
            t.csnud(c).assign("n");
        }
        q.NMODELACT = n;
        q.MainPartCount = numcs;
        q.ReferencesInUse = refs;
    }
    static void onPass(Pass pass) {
        zgpf1.Pass = pass == Pass::Preliminary ? 0 : pass == Pass::Later ? 2 : 1;
        zgpf1.Solution = 1;
        zgpf1.Subinterval = 1;
        zgpostsim1 = {};
        zgpostsim1.Phase = pass == Pass::Post1 || pass == Pass::Post2 || pass == Pass::Post3;
        zgpostsim1.Pass1 = pass == Pass::Post1;
        zgpostsim1.Pass2 = pass == Pass::Post2;
        zgpostsim1.Pass3 = pass == Pass::Post3;
        if (zgpostsim1.Phase) zgpf1.Pass = pass == Pass::Post1 ? 1 : pass == Pass::Post2 ? 2 : 3;
    }
    // The plan for PASS; answers the error text.
    std::string plan(Pass pass = Pass::First) {
        onPass(pass);
        err.clear();
        zgrftd(q, err);
        return std::string(err.trimmed());
    }
    static std::string doig() {
        const tables::RunTables& r = tables::rvinc5;
        return std::string(r.doig.chars().data(), static_cast<std::size_t>(r.NUMIG));
    }
    static std::string cscalc() {
        const tables::ModelTables& t = tables::rvinc1;
        return std::string(t.cscalc.chars().data(), static_cast<std::size_t>(t.NUMCS));
    }

    PlanRequest q;
};

// ---- The rules -----------------------------------------------------------------

struct RuleCase {
    const char* name;
    std::vector<Action> actions;
    int numcs;
    Pass pass;
    const char* doig;
    const char* cscalc;
    // A coefficient that holds a set mapping (0 none).
    int mapping = 0;
};

const std::vector<RuleCase> kRules{
    {"nothing", {}, 2, Pass::First, "", "nn"},
    // A formula of coefficient 2 from coefficient 1, and the read of 1:
    // nobody needs 2, so neither runs.
    {"an unneeded formula", {{"rd", {1}}, {"fm", {2, 1}}}, 2, Pass::First, "nn", "nn"},
    // Once 2 is displayed, the formula and the read that feeds it run.
    {"a display pulls its formula and reads",
     {{"rd", {1}}, {"rd", {3}}, {"fm", {2, 1}}, {"ds", {2}}},
     3,
     Pass::First,
     "ynyy",
     "yyn"},
    // The display waits for pass 1 (FIRST) unless DWS; the formula and
    // read then stay "n".
    {"a display on a later pass", {{"rd", {1}}, {"fm", {2, 1}}, {"ds", {2}}}, 2, Pass::Later, "nnn", "nn"},
    // A formula of a formula.
    {"a chain of formulas",
     {{"rd", {1}}, {"fm", {2, 1}}, {"fm", {3, 2}}, {"wr", {3}}},
     3,
     Pass::First,
     "yyyy",
     "yyy"},
    // Reads for the preliminary pass: two references with -1 as the
    // second; another second reference is not.
    {"preliminary-pass reads", {{"rd", {1, -1}}, {"rd", {2, 5}}, {"rd", {3}}}, 3, Pass::Preliminary, "ynn",
     "ynn"},
    // Formulas needed before the sets (-1) run on pass 0 and on no other.
    {"a formula for the sets on pass 0", {{"rd", {1}}, {"fm", {-1, 1}}}, 1, Pass::Preliminary, "yy", "y"},
    {"a formula for the sets on pass 1", {{"rd", {1}}, {"fm", {-1, 1}}}, 1, Pass::First, "nn", "n"},
    // A set uses its coefficients on pass 0 only.
    {"a set on pass 0", {{"rd", {1}}, {"st", {1}}}, 1, Pass::Preliminary, "yn", "y"},
    {"a set on pass 1", {{"rd", {1}}, {"st", {1}}}, 1, Pass::First, "nn", "n"},
    // The zero-divide default needs its coefficient.
    {"a zero-divide default", {{"rd", {1}}, {"zd", {1}}, {"zd", {}}}, 1, Pass::First, "ynn", "y"},
    // Read groups: a planned two-reference read plans the earlier reads of
    // its key on pass 1 (not the later ones, not another key).
    {"the read-group sweep on pass 1",
     {{"rd", {1, 7}}, {"rd", {2, 8}}, {"rd", {3, 7}}, {"ds", {3}}, {"rd", {4, 7}}},
     4,
     Pass::First,
     "ynyyn",
     "nny"
     "n"},
    // On pass 0 every read of the key, before it or after it.
    {"the read-group sweep on pass 0",
     {{"rd", {1, 7}}, {"rd", {2, 7}}, {"st", {2}}, {"rd", {3, 7}}, {"rd", {4, 9}}},
     4,
     Pass::Preliminary,
     "yynyn",
     "nynn"},
    // Set mappings are read on pass 0 and pass 1 whoever needs them.
    {"a mapping read", {{"rd", {1}}, {"fm", {2, 1}}}, 2, Pass::Preliminary, "yn", "yn", 1},
    // Assertions: planned on pass 1 with their coefficients; on pass 0 the
    // forward sweep plans them only when every coefficient is calculated.
    {"an assertion on pass 1", {{"rd", {1}}, {"fm", {-100, 1}}}, 1, Pass::First, "yy", "y"},
    {"an assertion on pass 0 with its coefficient",
     {{"rd", {1, -1}}, {"fm", {-100, 1}}},
     1,
     Pass::Preliminary,
     "yy",
     "y"},
    {"an assertion on pass 0 without it", {{"rd", {1}}, {"fm", {-100, 1}}}, 1, Pass::Preliminary, "nn", "n"},
    // On pass 0 a write is planned only when its coefficient is calculated
    // on that pass.
    {"a write on pass 0 of a pass-0 coefficient",
     {{"rd", {1, -1}}, {"wr", {1}}, {"rd", {2}}, {"wr", {2}}},
     2,
     Pass::Preliminary,
     "yynn",
     "yn"},
    // Post-simulation passes: pass 1 reads and calculates the main part;
    // pass 2 only the post-simulation sets; pass 3 every post-simulation
    // action.
    {"post-simulation pass 1",
     {{"rd", {1}}, {"fm", {2, 1}}, {"rd", {3}, 'y'}, {"fm", {3, 3}, 'y'}},
     3,
     Pass::Post1,
     "yynn",
     "yyn"},
    {"post-simulation pass 2",
     {{"rd", {1}}, {"rd", {2}, 'y'}, {"st", {2}, 'y'}, {"fm", {3, 2}, 'y'}},
     3,
     Pass::Post2,
     "nynn",
     "nyn"},
    {"post-simulation pass 3",
     {{"rd", {1}}, {"rd", {2}, 'y'}, {"fm", {3, 2, 0}, 'y'}, {"ds", {3}, 'y'}},
     3,
     Pass::Post3,
     "nyyy",
     "nyy"},
};

class PlannerRules : public PassPlanner, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PlannerRules, Plan) {
    const RuleCase& c = GetParam();
    load(c.actions, c.numcs);
    if (c.mapping > 0) {
        tables::rvinc1.csmpdm(c.mapping) = 1;
        tables::rvinc1.csmpcd(c.mapping) = 2;
    }
    EXPECT_EQ(plan(c.pass), "");
    EXPECT_EQ(doig(), c.doig);
    EXPECT_EQ(cscalc(), c.cscalc);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlannerRules, ::testing::ValuesIn(kRules), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// A write of a variable marks no coefficient; a display of it does.
TEST_F(PassPlanner, AWriteOfAVariableMarksNoCoefficient) {
    load({{"rd", {1}}, {"wr", {1}}}, 1, "v");
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(doig(), "ny");
    EXPECT_EQ(cscalc(), "n");
}

// Displays and writes of the model need the head's switch and the run's;
// extra actions only the run's. DWS plans them on later passes too.
TEST_F(PassPlanner, TheSwitchesOfDisplaysAndWrites) {
    const std::vector<Action> actions{{"ds", {1}}, {"wr", {1}}, {"ds", {1}}, {"wr", {1}}};
    struct Case {
        bool model, run, dws;
        Pass pass;
        const char* doig;
    };
    const Case cases[] = {
        {true, true, false, Pass::First, "yyyy"},   {false, true, false, Pass::First, "nnyy"},
        {true, false, false, Pass::First, "nnnn"},  {true, true, false, Pass::Later, "nnnn"},
        {true, true, true, Pass::Later, "yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.doig) + (c.dws ? " dws" : ""));
        load(actions, 1);
        q.NMODELACT = 2;
        q.MODELDISP = q.MODELWRITE = c.model;
        q.DISPTODO = q.WRITETODO = c.run;
        q.DWSDISP = q.DWSWRITE = c.dws;
        EXPECT_EQ(plan(c.pass), "");
        EXPECT_EQ(doig(), c.doig);
    }
}

// The accurate complementarity run plans the displays before its reads and
// formulas have run once.
TEST_F(PassPlanner, TheAccurateRunShowsItsDisplaysOnce) {
    load({{"rd", {1}}, {"ds", {1}}}, 1);
    cplog1.AccurateRun = true;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(doig(), "yy");
    cplog1a = true;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(doig(), "nn");
}

// Debug flag 14 plans every read and formula, except on pass 0, which it
// refuses.
TEST_F(PassPlanner, DebugFlag14) {
    load({{"rd", {1}}, {"fm", {2, 1}}}, 2);
    q.DOALLI = true;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(doig(), "yy");
    EXPECT_EQ(cscalc(), "yy");
    cap.clear();
    EXPECT_EQ(plan(Pass::Preliminary), "E-PRELIM/DOALLI problem");
    EXPECT_TRUE(adviceWritten());
}

// The forward sweep: the assertion setting "n" leaves assertions out; a
// further reference that is not calculated on pass 0 too.
TEST_F(PassPlanner, TheAssertionSetting) {
    load({{"rd", {1, -1}}, {"fm", {-100, 1}}}, 1);
    command::zgbas1.Assertions = 'n';
    EXPECT_EQ(plan(Pass::Preliminary), "");
    EXPECT_EQ(doig(), "yn");
    command::zgbas1.Assertions = 'w';
    EXPECT_EQ(plan(Pass::Preliminary), "");
    EXPECT_EQ(doig(), "yy");
}

// The initial marks: the range-tested coefficients of "CSRC" are read only
// on the first pass (here the file is not open: the read fails); the value
// files mark the main part (not the post-simulation coefficients nor those
// held on a work file); the extra pass marks them all; the updates; the
// coefficients of the variables whose coefficients are needed; the levels.
TEST_F(PassPlanner, TheInitialMarks) {
    load({}, 4, "", 2, 3);
    tables::ModelTables& t = tables::rvinc1;
    t.cspostsim(3).assign("y");
    t.csow(4) = true;
    q.ValueFiles = true;
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(cscalc(), "yynn");
    q.ValueFiles = false;
    q.ExtraPass = true;
    q.MainPartCount = 2;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(cscalc(), "yynn");
    q.AllCoefficients = true;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(cscalc(), "yyyn");
    // A main-part count beyond the coefficients stops at the last one.
    q.AllCoefficients = false;
    q.MainPartCount = 40;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(cscalc(), "yyyn");
    q.ExtraPass = false;

    // The updates: with a simulation wanted, on a full pass only.
    t.csnud(2).assign("y");
    q.SIMWANT = true;
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(cscalc(), "nynn");
    EXPECT_EQ(plan(Pass::Preliminary), "");
    EXPECT_EQ(cscalc(), "nnnn");
    // Without it, on the first pass of a model that simulates, unless the
    // first pass marks no updates.
    q.SIMWANT = false;
    q.ModelSimulation = q.SIMPOSS = true;
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(cscalc(), "nynn");
    q.FirstPassNoUpdates = true;
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(cscalc(), "nnnn");
    q.FirstPassNoUpdates = false;
    q.ExistingFiles = true;
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(cscalc(), "nnnn");
    q.ExistingFiles = false;
    t.csnud(2).assign("n");

    // The variables' coefficients: variable 1 owns 1 and 3, variable 2
    // owns 4; only variable 2's are needed.
    t.NUMVC = 2;
    t.ncsmvc(1) = 2;
    t.ncsmvc(2) = 1;
    t.csmvc(1) = 1;
    t.csmvc(2) = 3;
    t.csmvc(3) = 4;
    t.smnd(1).assign("n");
    t.smnd(2).assign("y");
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(cscalc(), "nnny");
    q.SIMPOSS = false;

    // The levels: a variable with levels values marks, on the first pass,
    // the coefficient its levels name gives (letter case ignored); the
    // name of a variable without levels values marks nothing.
    const char* names[] = {"A", "B", "X_L", "D"};
    for (int c = 1; c <= 4; ++c) t.csnam(c).assign(names[c - 1]);
    t.vclev(1) = false;
    t.vclevc(1).assign("B");
    t.vclev(2) = true;
    t.vclevc(2).assign("x_l");
    dolevl = true;
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(cscalc(), "nnyn");
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_EQ(cscalc(), "nnnn");

    // The range-tested coefficients, read on the first pass from a Table
    // file that is not there.
    dolevl = false;
    zgrcw2.InitialValues = 'y';
    EXPECT_EQ(plan(Pass::Later), "");
    EXPECT_NE(plan(), "");
}

// The internal errors of the planner, each after the internal-error
// advice, and the check of a display's or write's references, without it.
TEST_F(PassPlanner, InternalErrors) {
    struct Case {
        std::vector<Action> actions;
        const char* writes;
        Pass pass;
        std::string error;
        bool advice;
    };
    const Case cases[] = {
        {{{"wr", {1}}}, "x", Pass::First, "E-Expect WRVLTP to be c or v", true},
        {{{"zd", {1, 1}}}, "", Pass::First, "E-NCSIV/zd problem", true},
        {{{"fm", {0, 1}}}, "", Pass::First, "E-Unexpected CSNO here", true},
        {{{"fm", {-5}}}, "", Pass::First, "E-Unexpected CSNO here", true},
        {{{"fm", {1, 0}}, {"ds", {1}}}, "", Pass::First, "E-Expect CSRIG positive except on PostSimPass3 or 2", true},
        {{{"ds", {1, 1}}}, "", Pass::First, decoded("E 1 110"), false},
        {{{"wr", {}}}, "", Pass::First, decoded("E 1 110"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        load(c.actions, 1, c.writes);
        cap.clear();
        EXPECT_EQ(plan(c.pass), c.error);
        EXPECT_EQ(adviceWritten(), c.advice);
        EXPECT_NE(cap.out().find("ZGRFTD"), std::string::npos) << cap.out();
    }
    // A variable with levels values whose levels name is blank or names no
    // coefficient (none at all in a model without coefficients).
    const struct {
        std::string levelsName;
        int numcs;
    } levels[] = {{"", 1}, {"NOSUCH", 1}, {"A", 0}};
    for (const auto& c : levels) {
        SCOPED_TRACE(c.levelsName + " of " + std::to_string(c.numcs));
        load({}, 1);
        tables::ModelTables& t = tables::rvinc1;
        t.csnam(1).assign("A");
        t.NUMCS = c.numcs;
        t.NUMVC = 1;
        t.vclev(1) = true;
        t.vclevc(1).assign(c.levelsName);
        dolevl = true;
        cap.clear();
        const std::string text = "E-Unknown levels coefficient " + c.levelsName;
        EXPECT_EQ(plan(), std::string(services::trimRight(text)));
        EXPECT_TRUE(adviceWritten());
        EXPECT_NE(cap.out().find("ZGRFTD"), std::string::npos) << cap.out();
        dolevl = false;
    }

    // On post-simulation passes 2 and 3 a further reference of 0 or below
    // is passed over.
    load({{"fm", {1, 0}, 'y'}, {"ds", {1}, 'y'}}, 1);
    EXPECT_EQ(plan(Pass::Post3), "");
    EXPECT_EQ(doig(), "yy");
}

// A damaged Table file: every index the planner takes from the tables is
// checked before it indexes one, each with its own label.
TEST_F(PassPlanner, IndexChecks) {
    struct Case {
        const char* label;
        std::vector<Action> actions;
        // Changes made after loading.
        void (*damage)(PlanRequest&);
        Pass pass = Pass::First;
    };
    const Case cases[] = {
        {"E 2 160", {{"rd", {1}}, {"rd", {1}}}, [](PlanRequest&) { tables::rvinc5.ncsrig(2) = -1; }},
        {"E 2 110", {{"rd", {1}}, {"rd", {1}}}, [](PlanRequest& q) { q.ReferencesInUse = 1; }},
        {"E 2 110", {{"rd", {1}}, {"rd", {1}}}, [](PlanRequest&) { tables::rvinc5.ncsrig(2) = 2; }},
        {"E 2 170", {{"rd", {0}}}, [](PlanRequest&) {}},
        {"E 2 170", {{"rd", {}}}, [](PlanRequest&) {}},
        {"E 2 120", {{"rd", {2}}}, [](PlanRequest&) {}},
        {"E 2 120", {{"ds", {2}}}, [](PlanRequest&) {}},
        {"E 2 120", {{"fm", {1, 3}}, {"ds", {1}}}, [](PlanRequest&) {}},
        {"E 2 120", {{"zd", {-3}}}, [](PlanRequest&) {}},
        {"E 2 120", {{"st", {5}}}, [](PlanRequest&) {}, Pass::Preliminary},
        {"E 2 150", {{"wr", {1}}}, [](PlanRequest&) { tables::rvinc5.NUMWR = 0; }},
        {"E 2 140",
         {},
         [](PlanRequest& q) {
             tables::rvinc1.NUMVC = 1;
             tables::rvinc1.ncsmvc(1) = 1;
             tables::rvinc1.csmvc(1) = 7;
             q.SIMPOSS = true;
         }},
        {"E 2 140",
         {},
         [](PlanRequest& q) {
             tables::rvinc1.NUMVC = 1;
             tables::rvinc1.ncsmvc(1) = 2;
             tables::rvinc1.csmvc(1) = 1;
             q.SIMPOSS = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        load(c.actions, 1);
        c.damage(q);
        cap.clear();
        EXPECT_EQ(plan(c.pass), decoded(c.label));
        EXPECT_FALSE(adviceWritten());
        EXPECT_NE(cap.out().find("ZGRFTD"), std::string::npos) << cap.out();
        dolevl = false;
    }
}

// The last action without references, with the references in use ending
// at the action before it: its object is taken as 0, not read past them.
TEST_F(PassPlanner, ALastActionWithoutReferences) {
    load({{"rd", {1}}, {"fm", {2, 1}}, {"ds", {2}}, {"zd", {}}}, 2);
    // Room for one more reference, holding a coefficient number that must
    // not be taken.
    tables::RunTables& r = tables::rvinc5;
    r.csrig = {};
    tables::allrig(5, err);
    const int refs[] = {1, 2, 1, 2, 1};
    for (int i = 1; i <= 5; ++i) r.csrig(i) = refs[i - 1];
    r.igtp(4).assign("fm");
    q.ReferencesInUse = 4;
    EXPECT_EQ(plan(), "E-Unexpected CSNO here");
    r.igtp(4).assign("zd");
    EXPECT_EQ(plan(), "");
    EXPECT_EQ(doig(), "yyyn");
    EXPECT_EQ(cscalc(), "yy");
}

// The echo of Header Array reads is restored, after a success and after a
// failure.
TEST_F(PassPlanner, TheEchoIsRestored) {
    for (const char* echo : {"on", "off"}) {
        SCOPED_TRACE(echo);
        services::qvseha(echo, err);
        load({{"rd", {1}}}, 1);
        EXPECT_EQ(plan(), "");
        services::FixedString now(5);
        services::qveha(now.field(), err);
        EXPECT_EQ(now.trimmed(), echo);
        q.DOALLI = true;
        EXPECT_NE(plan(Pass::Preliminary), "");
        services::qveha(now.field(), err);
        EXPECT_EQ(now.trimmed(), echo);
        q.DOALLI = false;
    }
}

// Debug flag 176 lists the plan.
TEST_F(PassPlanner, DebugFlag176ListsThePlan) {
    load({{"rd", {1}}, {"ds", {1}}, {"rd", {2}}}, 2);
    services::debugFlag(176) = 1;
    cap.clear();
    EXPECT_EQ(plan(), "");
    const std::vector<std::string> all = testing_support::lines(cap.out());
    EXPECT_TRUE(testing_support::containsRun(all, {" DOIG values at end of TGRFTD:", " y", " y", " n"})) << cap.out();
}

// ---- The finders ---------------------------------------------------------------

TEST_F(PassPlanner, TheFinders) {
    struct Case {
        std::vector<Action> actions;
        int nmodelact;
        bool third;
        const char* lssCode;
        int lssNumber;
        int lssFlag;
        const char* lsswCode;
        int lsswNumber;
        int lsswFlag;
    };
    // Files: 1 a new text file, 2 an old one. Writes in order to: the
    // terminal, file 2, file 1.
    const Case cases[] = {
        {{}, 0, false, "1", 0, 1, "1", 0, 1},
        {{{"st", {}}, {"ss", {}}, {"st", {}}, {"rd", {1}}}, 4, false, "st", 2, 1, "st", 2, 1},
        {{{"st", {}}, {"ss", {}}, {"rd", {1}}}, 3, false, "ss", 1, 1, "ss", 1, 1},
        // A write to the terminal after the sets.
        {{{"st", {}}, {"wr", {1}}, {"rd", {1}}}, 3, false, "st", 1, 1, "wr", 2, 1},
        // A write to an old file is passed over; a write to a new text file
        // among the extra actions gives the flag 0 and its position.
        {{{"st", {}}, {"wr", {1}}, {"wr", {1}}, {"wr", {1}}}, 2, false, "st", 1, 1, "wr", 4, 0},
        {{{"st", {}}, {"wr", {1}}, {"rd", {1}}}, 1, false, "st", 1, 0, "wr", 2, 0},
        {{{"st", {}}, {"rd", {1}}}, 1, true, "st", 1, 0, "dn", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions.size());
        load(c.actions, 1);
        tables::RunTables& r = tables::rvinc5;
        tables::allfl(2, err);
        r.fltyp(1).assign("new");
        r.flfm(1).assign("t");
        r.fltyp(2).assign("old");
        r.flfm(2).assign("t");
        const int files[] = {-1, 2, 1};
        for (int k = 1; k <= r.NUMWR; ++k) r.wrfln(k) = files[k - 1];
        const LastAction lss = zglss(c.nmodelact);
        EXPECT_EQ(lss.Code.view(), std::string(c.lssCode).append(2 - std::string(c.lssCode).size(), ' '));
        EXPECT_EQ(lss.Number, c.lssNumber);
        EXPECT_EQ(lss.Flag, c.lssFlag);
        const LastAction lssw = zglssw(c.nmodelact, c.third);
        EXPECT_EQ(lssw.Code.trimmed(), c.lsswCode);
        EXPECT_EQ(lssw.Number, c.lsswNumber);
        EXPECT_EQ(lssw.Flag, c.lsswFlag);
    }
}

}  // namespace
