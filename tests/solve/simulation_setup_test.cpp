// The set-up of a simulation: the retained components chosen from the
// Command file or at the terminal, the top of the Solution file in both
// write types read back, and the CND work file. A small model's tables are
// set by the test.
#include "solve/simulation_setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command/run_closing.h"
#include "command/run_files.h"
#include "command/statement_store.h"
#include "command/statement_templates.h"
#include "command/verbal_description.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/closure/solution_files.h"
#include "tests/common/naming_tables.h"

namespace {

namespace fs = std::filesystem;

// The model: sets REG (north, south) and SEC (4 elements); variables
//   1 p(REG)   condensed: exogenous, p("north") shocked
//   2 b(REG)   backsolved (wholly endogenous)
//   3 o(SEC)   status "B": not in the list, written "s" in VCS0
//   4 q(SEC)   condensed: 2 and 4 exogenous, 2 shocked, 1 and 3 endogenous
// The shock work file holds the shock values 10 and 3.
class SimulationSetup : public solution_testing::SolutionFileTest {
protected:
    // The order matters. The base class comes first because it supplies the scratch folder and the
    // unit helpers used below, and the sets come before the variables because setVariables reads
    // each set's size. The shared tables are globals, so whatever a test may change is put back
    // here rather than trusted to be as the last test left it.
    void SetUp() override {
        SolutionFileTest::SetUp();
        testing_support::clearNamingTables();
        testing_support::setSets(
            {{"REG", 2, {"north", "south"}}, {"SEC", 4, {"farming", "mining", "services", "trade"}}});
        setVariables();
        program::cplog1 = {};
        program::cplog2 = {};
        // One solution is the usual case here. ThreeSolutionsChooseXacRetainedComponents puts 3 in
        // its place, and only then are XAC-retained components chosen.
        program::cpin1 = {1, {2, 0, 0}};
        program::cpch1.assign("eule");
        program::zgpf1 = {};
        program::zgsubt1 = 0;
        command::qvcm = command::StatementStore{};
        command::verbal_description = command::VerbalDescription{};
        solve::setSimulationSetupStartValues();
        // Recovery mode is on, so a refused answer is asked again instead of ending the run. With
        // the Command file switched off, the choices are read from the terminal input that run()
        // supplies; commandFile() switches it on.
        services::qvsrec(true);
        services::qvscmf(false);
        tables::zgmemwf.CdkName.assign("run.cdk");
        tables::zgmemwf.CdkExists = false;
        model.Name.assign("TESTMOD");
        model.Version = 3;
        model.Identifier.assign("a model for the set-up");
        writeShockFile();
    }
    void TearDown() override {
        command::qvcm = command::StatementStore{};
        testing_support::clearNamingTables();
        tables::zgmemwf.CdkExists = false;
        SolutionFileTest::TearDown();
    }
    // An ASSERT in here returns from this function only, so SetUp still goes on to its next steps;
    // GoogleTest then skips the test body because a fatal failure was recorded.
    static void setVariables() {
        tables::ModelTables& m = tables::rvinc1;
        struct Variable {
            const char* name;
            std::int32_t set;
            char status;
            char type;
        };
        const std::vector<Variable> vars{{"p", 1, 'c', 'p'}, {"b", 1, 'b', 'c'}, {"o", 2, 'B', 'c'},
                                         {"q", 2, 'c', 'c'}};
        const std::int64_t n = 4;
        for (auto* a : {&m.vcnind, &m.vcstnp, &m.ncp, &m.vcstn}) ASSERT_EQ(a->allocate({n}), 0);
        ASSERT_EQ(m.vcnam.allocate({n}), 0);
        ASSERT_EQ(m.vcstat.allocate({n}), 0);
        ASSERT_EQ(m.vctp.allocate({n}), 0);
        ASSERT_EQ(m.vclb.allocate({n}), 0);
        for (auto* a : {&m.cvcncp, &m.excmp, &m.endcmp, &m.shcomp}) ASSERT_EQ(a->allocate({2}), 0);
        m.NUMVC = 4;
        m.NVCSTN = 4;
        for (std::int64_t v = 1; v <= n; ++v) {
            const Variable& x = vars[static_cast<std::size_t>(v - 1)];
            m.vcnam(v).assign(x.name);
            // Each variable has exactly one index, so its entry in the list of set numbers vcstn
            // is at its own position v, and that list has 4 entries in all, which is the value of
            // NVCSTN. A variable with two indices would shift the pointers of those after it.
            m.vcnind(v) = 1;
            m.vcstnp(v) = static_cast<std::int32_t>(v);
            m.vcstn(v) = x.set;
            // The component count is the size of the variable's one set, giving 2, 2, 4 and 4 for
            // p, b, o and q.
            m.ncp(v) = tables::rvinc5.ssz(x.set);
            m.vcstat(v)[0] = x.status;
            m.vctp(v)[0] = x.type;
            m.vclb(v).assign(std::string("label of ") + x.name);
        }
        m.CondensedCount = 2;
        // These are component counts, not variable numbers: the first condensed variable, p, has 2
        // components and the second, q, has 4. For each of them the exogenous and endogenous
        // counts set below must add up to this: 2 + 0 for p and 2 + 2 for q.
        m.cvcncp(1) = 2;
        m.cvcncp(2) = 4;
        m.excmp(1) = 2, m.endcmp(1) = 0, m.shcomp(1) = 1;
        m.excmp(2) = 2, m.endcmp(2) = 2, m.shcomp(2) = 1;
        tables::RunTables& r = tables::rvinc5;
        r.MMLIST = 8;
        r.MMSHK = 8;
        for (auto* a : {&r.exlst, &r.endlst, &r.shlst}) ASSERT_EQ(a->allocate({r.MMLIST}), 0);
        ASSERT_EQ(r.shock.allocate({r.MMSHK}), 0);
        // The component lists of the condensed variables run on one after another. A variable that
        // is wholly exogenous takes no entries, so exlst holds only q's 2 and 4 and nothing for p,
        // and endlst holds q's 1 and 3. In shlst the 1 is p's shocked component and the 2 is q's,
        // matching one shock count for each.
        const std::int32_t ex[] = {2, 4}, end[] = {1, 3}, sh[] = {1, 2};
        for (int k = 1; k <= 2; ++k) {
            r.exlst(k) = ex[k - 1];
            r.endlst(k) = end[k - 1];
            r.shlst(k) = sh[k - 1];
        }
    }
    // The shock work file: the header record "SHOC" and its values.
    void writeShockFile() {
        // The unit is left open on purpose of its use: zgssim finds it through run file unit 11
        // and reads the values when it is called with shock values wanted.
        const int unit = openUnit("run.swk");
        const std::vector<float> values{10.0f, 3.0f};
        ASSERT_EQ(platform::writeRecord(unit, std::span<const char>("SHOC", 4)), 0);
        headerarray::wr1r1b(unit, 2, values, 1, 2, 8000, "    ", err);
        ASSERT_EQ(err.trimmed(), "");
        command::runFileUnit(11) = unit;
    }
    // The Solution file NAME in write type STYLE.
    void solutionFile(const std::string& style, const std::string& name = "run.sl4") {
        // The write style is set together with the new file, since the two have to agree: the
        // set-up writes in the style named here to the unit kept as run file unit 12. A test that
        // reads the file back calls closeSolution first.
        err.clear();
        services::qvbas1.SolutionWriteStyle.assign(style);
        command::runFileUnit(12) = newFile(name, style);
    }
    // The Command file TEXT loaded into the statement store; input from it.
    void commandFile(const std::string& text) {
        // The store is replaced, not added to, so a statement from an earlier call in the same
        // test cannot affect this one. Once the text is loaded, the unit is closed and given back
        // to the pool, and the Command file switch is turned on so that the next run takes its
        // choices from the statements.
        command::qvcm = command::StatementStore{};
        err.clear();
        scratch.writeFile("run.cmf", text);
        int unit = 0;
        services::qvunit("new", unit, err);
        bool opened = false;
        services::opflpn(unit, "run.cmf", "old", "formatted", opened, err);
        ASSERT_TRUE(opened);
        command::loadCommandFile(unit, err);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        platform::closeUnit(unit);
        services::qvunit("end", unit, err);
        services::qvscmf(true);
    }
    // zgssim with ACTION, answers INPUT at the terminal.
    std::string run(std::string_view action, const std::string& input = "", bool shockValues = true,
                    char sup = 'n') {
        // The captured output and the error text are cleared before the call, so cap.out() and the
        // returned text belong to this run alone. An empty return means success. The flag that the
        // top has been written is not cleared here; a test that runs the set-up twice has to set
        // the start values again itself.
        cap.setInput(input);
        cap.clear();
        err.clear();
        solve::zgssim(action, shockValues, sup, 0, false, model, err);
        return std::string(err.trimmed());
    }
    void closeSolution() { closeFile(command::runFileUnit(12)); }
    // The list at HEADER of the Header Array file NAME: counts and entries.
    static std::vector<std::int32_t> integersOf(const std::string& name, const std::string& header) {
        return harArray(name, header).integers;
    }

    command::ModelIdentification model;
};

const std::vector<std::string> kVariableHeaders{"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "MODL", "VDSC",
                                                "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL", "UVAL", "SHCK", "SHCL"};

// The terminal answers are taken in order: "a" retains every endogenous component, and the lines
// after it are the verbal description, up to "**end".
TEST_F(SimulationSetup, AllInHeaderArrayStyleWritesTheTopInOrder) {
    solutionFile("ha");
    ASSERT_EQ(run("all", "a\nA test of the set-up\n**end\n"), "") << cap.out();
    closeSolution();
    const std::vector<std::string> h = harHeaders("run.sl4");
    std::vector<std::string> expected{"XXWT"};
    expected.insert(expected.end(), kVariableHeaders.begin(), kVariableHeaders.end());
    for (const char* x : {"PSHK", "SHOC", "CINA", "CMND", "CMNL"}) expected.emplace_back(x);
    // This has to stop the test when headers are missing, because the iterators below would
    // otherwise run past the end of h.
    ASSERT_GE(h.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + static_cast<long>(expected.size())), expected);
    const std::vector<std::string> rest(h.begin() + static_cast<long>(expected.size()), h.end());
    const std::vector<std::string> sets{"SIST", "STIM", "ELAD", "VCNA", "VCAR", "VCLB", "VCST"};
    std::size_t at = 0;
    // Each header is searched for from the place of the one before, so the loop checks their order
    // while letting other headers stand between them.
    for (const std::string& s : sets) {
        auto found = std::find(rest.begin() + static_cast<long>(at), rest.end(), s);
        ASSERT_NE(found, rest.end()) << s;
        at = static_cast<std::size_t>(found - rest.begin());
    }
    EXPECT_EQ(harArray("run.sl4", "VCS0").strings, (std::vector<std::string>{"c", "b", "s", "c"}));
    EXPECT_EQ(harArray("run.sl4", "VCNM").longName, "VCNAM(NUMVC) - names of all the variables");
    EXPECT_EQ(harArray("run.sl4", "VDSC").longName, "Verbal description of this simulation");
    EXPECT_EQ(harArray("run.sl4", "VDSC").strings.at(0), "A test of the set-up");
    // PSHK gives, for each variable in the list, the position of its first shock value. The list
    // is p, b, q, as o is left out: p's value is the first (10), b has none and so 0, and q's is
    // the second (3).
    EXPECT_EQ(integersOf("run.sl4", "PSHK"), (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ(harArray("run.sl4", "SHOC").reals, (std::vector<float>{10.0f, 3.0f}));
    EXPECT_EQ(harArray("run.sl4", "UVAL").reals, (std::vector<float>{0.0f}));
    EXPECT_EQ(harArray("run.sl4", "CINA").strings, (std::vector<std::string>{"yn"}));
    // The counts are again for p, b and q. The list under OREL holds components only for a
    // variable that is partly exogenous, so p, with both of its 2 exogenous, adds nothing and just
    // q's 2 and 4 appear.
    EXPECT_EQ(integersOf("run.sl4", "OREX"), (std::vector<std::int32_t>{2, 0, 2}));
    EXPECT_EQ(integersOf("run.sl4", "OREL"), (std::vector<std::int32_t>{2, 4}));
    // The same rule holds for the endogenous side: b is wholly endogenous and is counted as 2
    // without being listed, while q lists 1 and 3. The choice "a" gives the same counts under
    // CMND.
    EXPECT_EQ(integersOf("run.sl4", "ORND"), (std::vector<std::int32_t>{0, 2, 2}));
    EXPECT_EQ(integersOf("run.sl4", "ORNL"), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(integersOf("run.sl4", "CMND"), (std::vector<std::int32_t>{0, 2, 2}));
    // ELAD holds where each set's elements begin: REG's 2 elements start at 1, so SEC's start at 1
    // + 2 = 3.
    EXPECT_EQ(integersOf("run.sl4", "ELAD"), (std::vector<std::int32_t>{1, 3}));
    // The CND work file holds the cumulatively-retained list, and is to be
    // deleted at the end of the run.
    EXPECT_TRUE(tables::zgmemwf.CdkExists);
    EXPECT_EQ(harHeaders("run.cdk"), (std::vector<std::string>{"CMND", "CMNL"}));
    EXPECT_EQ(integersOf("run.cdk", "CMNL"), (std::vector<std::int32_t>{1, 3}));
}

TEST_F(SimulationSetup, AllInBlockedStyleWritesTheSameRecords) {
    solutionFile("4b");
    ASSERT_EQ(run("all", "a\nA test\n**end\n"), "") << cap.out();
    closeSolution();
    const std::vector<std::string> r = records("run.sl4");
    std::vector<std::string> expected{"XXWT", "VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "MODL", "VDSC",
                                      "VARS", "OREX", "ORND", "UVAL", "SHCK", "CINA", "CMND"};
    const std::vector<std::string> h = heads("run.sl4");
    std::vector<std::string> named;
    // Only the expected names are kept, in file order, so headers not named in the test are
    // ignored. The comparison still fails if one of the expected names is missing, out of order or
    // written twice.
    for (const std::string& x : h)
        if (std::find(expected.begin(), expected.end(), x) != expected.end()) named.push_back(x);
    EXPECT_EQ(named, expected);
    EXPECT_EQ(std::count(h.begin(), h.end(), "PSHK"), 0);
    std::size_t at = after(r, "VDSC");
    EXPECT_EQ(blockAt(r, at, 79).texts.at(0), "A test");
    at = after(r, "UVAL");
    ASSERT_EQ(r.at(at).size(), 4u);
    // The value starts at 1 so that the zero tested below can only have come from the record.
    float u = 1.0f;
    std::memcpy(&u, r.at(at).data(), 4);
    EXPECT_EQ(u, 0.0f);
    // The shock values follow SHCK's two blocks as a bare block.
    at = after(r, "SHCK");
    // blockAt moves the position on past the block it reads, so the calls have to stay in the
    // order of the file. First come the shock counts for p, b and q, then the shocked components:
    // 1 for p and 2 for q. In this style the components follow under SHCK itself rather than under
    // a header of their own.
    EXPECT_EQ(blockAt(r, at).integers, (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(blockAt(r, at).integers, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r.at(at).substr(0, 4), "    ");
    ++at;
    EXPECT_EQ(r.at(at), "CINA");
    EXPECT_EQ(r.at(at + 1), "yn");
}

// The two actions divide the work of "all": without the sets, the last header is still VCST, so
// the variables' own names and labels are written by "notstss".
TEST_F(SimulationSetup, NotstssLeavesOutTheSetsAndJuststssWritesOnlyThem) {
    solutionFile("ha", "a.sl4");
    ASSERT_EQ(run("notstss", "a\nd\n**end\n"), "") << cap.out();
    closeSolution();
    const std::vector<std::string> h = harHeaders("a.sl4");
    EXPECT_EQ(std::count(h.begin(), h.end(), "SIST"), 0);
    EXPECT_EQ(std::count(h.begin(), h.end(), "STNM"), 0);
    EXPECT_EQ(h.back(), "VCST");

    // "juststss" asks nothing and writes the sets only; it may follow.
    solutionFile("ha", "b.sl4");
    // The start values are not set again between the two runs, so this also shows that "juststss"
    // is not refused as a second writing of the top.
    ASSERT_EQ(run("juststss"), "") << cap.out();
    EXPECT_EQ(cap.out(), "");
    closeSolution();
    const std::vector<std::string> s = harHeaders("b.sl4");
    EXPECT_EQ(std::count(s.begin(), s.end(), "VCNM"), 0);
    EXPECT_EQ(std::count(s.begin(), s.end(), "SIST"), 1);
    EXPECT_EQ(std::count(s.begin(), s.end(), "ELAD"), 1);
}

TEST_F(SimulationSetup, TheTopIsWrittenOnceARun) {
    solutionFile("ha");
    ASSERT_EQ(run("all", "a\nd\n**end\n"), "");
    // The second call is refused although its action differs from the first. This counts as an
    // internal error, so the user is given advice and the routine is traced.
    EXPECT_EQ(run("notstss", "a\nd\n**end\n"), "E-Top of Solution file written twice");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGSSIM"));
    // The start values of a run clear the flag.
    solve::setSimulationSetupStartValues();
    solutionFile("ha", "c.sl4");
    EXPECT_EQ(run("all", "a\nd\n**end\n"), "");
}

// With one solution at least one endogenous component must be retained, so "n" is refused. In
// recovery mode the next line of input, "a", is taken as the new answer and the run goes on as
// usual.
TEST_F(SimulationSetup, AnEmptyChoiceAtTheTerminalIsAskedAgainOrEndsABatchRun) {
    solutionFile("ha");
    ASSERT_EQ(run("all", "n\na\nd\n**end\n"), "") << cap.out();
    EXPECT_TRUE(hasLine("  At least one component must be cumulatively-retained endogenous."));
    EXPECT_TRUE(hasLine("  Please respond again.")) << cap.out();
    closeSolution();
    EXPECT_EQ(integersOf("run.sl4", "CMND"), (std::vector<std::int32_t>{0, 2, 2}));

    solve::setSimulationSetupStartValues();
    // Without recovery the same answer ends the run: the reason is still shown, but there is no
    // second question. No advice is given, unlike for the internal errors.
    services::qvsrec(false);
    solutionFile("ha", "d.sl4");
    EXPECT_EQ(run("all", "n\n"), "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(hasLine("  At least one component must be cumulatively-retained endogenous."));
    EXPECT_FALSE(hasLine("  Please respond again."));
    EXPECT_FALSE(advised());
}

TEST_F(SimulationSetup, TheMenuOffersEveryWayOfChoosingWithNone) {
    solutionFile("ha");
    ASSERT_EQ(run("all", "a\nd\n**end\n"), "");
    // The letters of the menu, "n" among them.
    EXPECT_TRUE(outContains("cumulatively-retained endogenous")) << cap.out();
    // The letter is offered here even though this choice refuses it; only the XAC-retained choice
    // accepts an empty answer.
    EXPECT_TRUE(hasLine("   n     NO endogenous")) << cap.out();
}

TEST_F(SimulationSetup, TheCommandFileChoosesOrEveryEndogenousComponentIsChosen) {
    commandFile("verbal description = from the file ;\ncumulatively-retained endogenous q 3 ;\n");
    solutionFile("ha");
    // No terminal input is supplied, as both the description and the choice come from statements.
    ASSERT_EQ(run("all"), "") << cap.out();
    // The heading's lines as the template breaks them, each after the
    // terminal's blank.
    EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()),
                                             {"  CUMULATIVELY-RETAINED ENDOGENOUS",
                                              "  --------------------------------"}))
        << cap.out();
    closeSolution();
    // The 3 in the statement is q's component number, not a place among its endogenous components:
    // q has 1 and 3 endogenous, and 3 is what is listed. The description keeps the blank that
    // follows the equals sign.
    EXPECT_EQ(integersOf("run.sl4", "CMND"), (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(integersOf("run.sl4", "CMNL"), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(harArray("run.sl4", "VDSC").strings.at(0), " from the file");

    // Without the statement every endogenous component is chosen.
    solve::setSimulationSetupStartValues();
    commandFile("verbal description = again ;\n");
    solutionFile("ha", "e.sl4");
    ASSERT_EQ(run("all"), "") << cap.out();
    closeSolution();
    EXPECT_EQ(integersOf("e.sl4", "CMND"), (std::vector<std::int32_t>{0, 2, 2}));
}

TEST_F(SimulationSetup, ThreeSolutionsChooseXacRetainedComponents) {
    program::cpin1 = {3, {2, 4, 6}};
    // By default every endogenous component, the total counting the
    // components chosen (q's 2 endogenous ones and b whole), not the list.
    solutionFile("ha");
    ASSERT_EQ(run("all", "a\nd\n**end\n"), "") << cap.out();
    EXPECT_TRUE(testing_support::containsRun(
        testing_support::lines(cap.out()),
        {"   Total number (of components) chosen to", "    be XAC-retained is 4."}))
        << cap.out();
    closeSolution();
    // With three solutions the CND work file gains a second pair of headers for the XAC-retained
    // choice, laid out like CMND and CMNL.
    EXPECT_EQ(harHeaders("run.cdk"), (std::vector<std::string>{"CMND", "CMNL", "SLXR", "SLXL"}));
    EXPECT_EQ(integersOf("run.cdk", "SLXR"), (std::vector<std::int32_t>{0, 2, 2}));

    // From the Command file.
    solve::setSimulationSetupStartValues();
    // The old work file is removed so that the counts read below can only come from the next run.
    // Naming b without components retains it whole, giving 2 for b and 0 for p and q.
    std::filesystem::remove("run.cdk");
    commandFile("verbal description = x ;\nXAC-retained b ;\n");
    solutionFile("ha", "f.sl4");
    ASSERT_EQ(run("all"), "") << cap.out();
    EXPECT_EQ(integersOf("run.cdk", "SLXR"), (std::vector<std::int32_t>{0, 2, 0}));

    // At the terminal when the option asks for it; an empty choice is taken.
    solve::setSimulationSetupStartValues();
    std::filesystem::remove("run.cdk");
    services::qvscmf(false);
    program::zgpf1.SelectXacVariables = true;
    solutionFile("ha", "g.sl4");
    // The XAC question comes last, after the description, so its answer "n" follows "**end". The
    // statement loaded earlier still names b, but with the Command file switched off it is not
    // used, and all three counts are 0.
    ASSERT_EQ(run("all", "a\nd\n**end\nn\n"), "") << cap.out();
    EXPECT_EQ(integersOf("run.cdk", "SLXR"), (std::vector<std::int32_t>{0, 0, 0}));
}

// The first letter of CINA is "y" only when SUP is 'n' and there are no subtotals; either
// subtotals or SUP 'y' turns it to "b". Leaving out the shock values drops PSHK and SHOC but not
// the retained list.
TEST_F(SimulationSetup, CumulativeAnswerAndShockValuesSwitches) {
    const struct {
        char sup;
        std::int32_t subtotals;
        const char* cina;
    } cases[] = {{'n', 0, "yn"}, {'n', 2, "bn"}, {'y', 0, "bn"}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cina);
        // Needed on each pass, or the second would end with the error for writing the top twice.
        solve::setSimulationSetupStartValues();
        program::zgsubt1 = c.subtotals;
        const std::string name = "s" + std::to_string(++k) + ".sl4";
        solutionFile("ha", name);
        ASSERT_EQ(run("notstss", "a\nd\n**end\n", false, c.sup), "") << cap.out();
        closeSolution();
        const std::vector<std::string> h = harHeaders(name);
        EXPECT_EQ(std::count(h.begin(), h.end(), "PSHK"), 0);
        EXPECT_EQ(std::count(h.begin(), h.end(), "SHOC"), 0);
        EXPECT_EQ(std::count(h.begin(), h.end(), "CMND"), 1);
        EXPECT_EQ(harArray(name, "CINA").strings, (std::vector<std::string>{c.cina}));
    }
}

// These checks come before anything is written: after all the refused runs the Solution file still
// holds just XXWT, and the last run is not told that the top was written twice. SCSHM and NVCSTN
// are put back after use so that the next check is the one reached.
TEST_F(SimulationSetup, InternalErrorsAndTheAccurateRun) {
    solutionFile("ha");
    EXPECT_EQ(run("some"), "E-Unexpected ACTION:some");
    EXPECT_TRUE(advised());
    program::cplog1.ApproximateRun = true;
    program::cplog2.Member1 = true;
    EXPECT_EQ(run("all"), "E-Expect CPRDOS false here");
    program::cplog1 = {};
    tables::rvinc1.SCSHM = 1;
    EXPECT_EQ(run("all"), "E-Expect SCSHM false");
    tables::rvinc1.SCSHM = 0;
    // The four variables with one index each need 4 set entries, so a total of 2 does not agree
    // with them and is reported.
    tables::rvinc1.NVCSTN = 2;
    EXPECT_EQ(run("all"), "E-DBVCSN error");
    EXPECT_TRUE(traced("ZGSSIM"));
    tables::rvinc1.NVCSTN = 4;
    // The accurate complementarity run returns at once.
    program::cplog1.AccurateRun = true;
    EXPECT_EQ(run("all"), "");
    EXPECT_EQ(cap.out(), "");
    closeSolution();
    EXPECT_EQ(harHeaders("run.sl4"), (std::vector<std::string>{"XXWT"}));
    EXPECT_FALSE(tables::zgmemwf.CdkExists);
}

// The CND work file is deleted by the end of the run, a normal end or an
// error end.
TEST_F(SimulationSetup, TheEndOfTheRunDeletesTheCndFile) {
    // The length of the error text makes the two file names differ: run0.sl4 for the normal end
    // and run14.sl4 for the error end.
    for (const std::string error : {"", "E-Failed later"}) {
        SCOPED_TRACE(error);
        solve::setSimulationSetupStartValues();
        solutionFile("ha", "run" + std::to_string(error.size()) + ".sl4");
        ASSERT_EQ(run("all", "a\nd\n**end\n"), "") << cap.out();
        ASSERT_TRUE(fs::exists("run.cdk"));
        closeSolution();
        // The error text is set before the call because it is what tells zgcmf how the run ended.
        // The text has to come back unchanged, so deleting the work file must not hide the first
        // error.
        err.assign(error);
        command::zgcmf(command::RunFileArguments{}, command::RunEnd{}, err);
        EXPECT_EQ(err.trimmed(), error) << cap.out();
        EXPECT_FALSE(fs::exists("run.cdk"));
        EXPECT_FALSE(tables::zgmemwf.CdkExists);
    }
}

TEST_F(SimulationSetup, ACndFileThatCannotBeOpenedEndsTheRun) {
    // A folder with the work file's name makes opening it fail. CdkExists must then stay false, as
    // there is no work file for the end of the run to delete.
    fs::create_directory("run.cdk");
    solutionFile("ha");
    EXPECT_EQ(run("all", "a\nd\n**end\n"), "E-Unable to open CND Work file");
    EXPECT_FALSE(tables::zgmemwf.CdkExists);
    EXPECT_TRUE(traced("ZGSSIM"));
}

}  // namespace
