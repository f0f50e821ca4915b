// The run's work files and the final checks of the run set-up (zgondf):
// the SWK, PWK, RDT, assert-fail, DWK, IWK, EWK, E2K, PN0, EN0 and AAL
// files, the memory-sharing work files and the CSS file, and the checks of
// existing files against an SVI file, of the accurate complementarity run
// and of memory sharing.
#include "command/work_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stores/memory_work_files.h"
#include "tests/command/run_files_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace flag = command::flag;
namespace unit = command::unit;
namespace slot = tables::slot;
using command::runFileFlag;
using command::runFileUnit;
using Lines = std::vector<std::string>;

// Each test runs a small Command file through the set-up and then looks at the records, the
// connected units and the scratch folder. The names expected below mostly start with "s", the stem
// of the Command file "s.cmf".
class WorkFiles : public testing_support::RunFilesTest {
protected:
    // A simulating run on the Command file "s.cmf" holding TEXT, from
    // fresh records changed by SETUP.
    std::string simulate(const std::string& text, const std::function<void()>& setup = [] {}) {
        // The order is needed: fresh() would wipe out what the other two have set, and SETUP comes
        // after simulating() so that it can change the settings made there.
        fresh();
        simulating(false, false);
        setup();
        // The added statement follows TEXT directly, so TEXT has to end with a complete statement
        // and a line end.
        return runCommandFile(text + "slc file = no ;\n", "s.cmf");
    }
    // Both halves are needed: the unit must be connected, and to the file of this name, compared
    // by its full path.
    static bool opened(int poolUnit, const std::string& name) {
        return platform::unitConnected(poolUnit) && platform::unitFileName(poolUnit) == full(name);
    }
    // True when the terminal does not name the file NAME, on one line or
    // continued on the next ones.
    bool notEchoed(const std::string& name) const {
        // Leading blanks are taken off each line and the lines are joined with nothing between
        // them, so a path broken over two lines becomes whole again.
        std::string joined;
        for (const std::string& line : testing_support::lines(cap.out()))
            joined += line.substr(std::min(line.find_first_not_of(' '), line.size()));
        return joined.find(full(name)) == std::string::npos;
    }
};

// ---- The files of a simulation

TEST_F(WorkFiles, SimulationWorkFilesFromTheSolutionStemOpenedWithoutEcho) {
    // Two step counts over two subintervals bring in the IWK file, which a plain one-step run does
    // not open. The echo is switched on beforehand, so its absence for the work files is the doing
    // of the set-up.
    ASSERT_EQ(simulate("steps = 2 4 ;\nsubintervals = 2 ;\n", [] { services::qvsefo(true); }), "");
    // Descriptions are six characters long, so the five-letter ones end in a blank that the
    // comparison needs.
    const struct {
        int unit;
        int flag;
        std::string name;
        std::string description;
    } files[] = {
        {unit::kSwk, flag::kSwkOpen, "s.swk", "SWKUN "},
        {unit::kPwk, flag::kPwkOpen, "s.pwk", "PWKUN "},
        {unit::kDwk, flag::kDwkOpen, "s.dwk", "DWKUN "},
        {unit::kIwk, flag::kIwkOpen, "s.iwk", "IWKUN "},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(runFileFlag(f.flag));
        EXPECT_TRUE(opened(runFileUnit(f.unit), f.name));
        EXPECT_EQ(descriptionOf(runFileUnit(f.unit)), f.description);
        EXPECT_TRUE(notEchoed(f.name)) << cap.out();
    }
    EXPECT_EQ(run.names.Swk.trimmed(), "s.swk");
    EXPECT_EQ(run.names.Dwk.trimmed(), "s.dwk");
    // The RDT file keeps its unit in a record of its own and not among the run-file units, so it
    // is checked apart from the table.
    EXPECT_TRUE(command::rdti.InUse);
    EXPECT_TRUE(opened(command::rdti.Unit, "s.rdt"));
    EXPECT_TRUE(notEchoed("s.rdt"));
    // The Solution file opened before them is echoed; the echo is on after.
    EXPECT_TRUE(echoed("Solution file is", runFileUnit(unit::kSolution)));
    EXPECT_FALSE(notEchoed("s.sl4"));
    // Starting from false makes sure that a true value below really comes from qvefo.
    bool echo = false;
    services::qvefo(echo, err);
    EXPECT_TRUE(echo);
    // The DWK file's records hold 200 four-byte numbers.
    const int dwk = runFileUnit(unit::kDwk);
    EXPECT_EQ(platform::writeDirect(dwk, 2, std::vector<char>(800, 'x')), 0);
    EXPECT_NE(platform::writeDirect(dwk, 1, std::vector<char>(801, 'x')), 0);
    // The size on disk is only reliable once the units are flushed. Record 2 is the last one
    // written, so the file reaches to the end of it: 2 x 800 = 1600 bytes, although record 1 was
    // refused.
    platform::flushAllUnits();
    EXPECT_EQ(fs::file_size("s.dwk"), 1600u);
    // No file of the conditions not met.
    for (const std::string name : {"s.pn0", "s.en0", "s.aal", "s.css", "s.fak", "s.smk", "s.ewk"})
        EXPECT_FALSE(fs::exists(name)) << name;
    // The CDK name is set even in a run that does not share memory.
    EXPECT_EQ(tables::zgmemwf.CdkName.trimmed(), "s.cdk");
}

TEST_F(WorkFiles, TheDwkFileOnlyForGraggAndMidpoint) {
    const struct {
        std::string method;
        bool dwk;
    } cases[] = {{"gragg", true}, {"midpoint", true}, {"euler", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_EQ(simulate("method = " + c.method + " ;\nsteps = 3 ;\n"), "");
        EXPECT_EQ(runFileFlag(flag::kDwkOpen), c.dwk);
        EXPECT_EQ(fs::exists("s.dwk"), c.dwk);
        // The file stays on disk after the run. Without its removal, the euler case would find the
        // one from midpoint and fail.
        if (c.dwk) fs::remove("s.dwk");
    }
}

TEST_F(WorkFiles, TheRdtAndAssertFailFilesOfARunWithoutSimulation) {
    // Two names are taken in advance, so the run has to go on to the first free number, 3.
    closeOwn(openOwn("qvxx1.rdt"));
    closeOwn(openOwn("qvxx2.rdt"));
    // Without a simulation the stem does not come from "m.cmf": the RDT and assert-fail files
    // share the temporary stem "qvxx3".
    run.switches.DoingAssertions = true;
    ASSERT_EQ(runCommandFile("! none\n", "m.cmf"), "");
    EXPECT_TRUE(opened(command::rdti.Unit, "qvxx3.rdt"));
    EXPECT_TRUE(command::zgbas1.Open);
    EXPECT_EQ(command::zgbas1.Name.trimmed(), "qvxx3-assert-fail.har");
    EXPECT_TRUE(opened(command::zgbas1.Unit, "qvxx3-assert-fail.har"));
    EXPECT_EQ(descriptionOf(command::zgbas1.Unit), "ASFLUN");
    // No other work file, and no IWK file without Newton reports.
    EXPECT_FALSE(runFileFlag(flag::kIwkOpen));
    // The count of subintervals is set to 1 even though the Command file gives none.
    EXPECT_EQ(program::zgpf1.Subintervals, 1);
}

TEST_F(WorkFiles, TheAssertFailNameFromAStemOf500Characters) {
    // Nested folders inside the scratch folder: a name may have at most 255
    // bytes per component.
    std::string stem;
    // Four folders of 99 letters and a "/" make 400 characters, and 100 letters z complete the
    // 500. create_directory makes only one level at a time, so each folder is made before the next
    // is added to the name.
    for (int i = 0; i < 4; ++i) {
        stem += std::string(99, static_cast<char>('a' + i)) + "/";
        fs::create_directory(stem);
    }
    stem += std::string(500 - stem.size(), 'z');
    ASSERT_EQ(stem.size(), 500u);
    ASSERT_EQ(simulate("steps = 1 ;\nsolution file =\n" + stem + "\n;\n",
                       [this] { run.switches.DoingAssertions = true; }),
              "");
    // The RDT name needs only 4 characters more and keeps the whole stem, 504 in all.
    EXPECT_TRUE(opened(command::rdti.Unit, stem + ".rdt"));
    // The ending "-assert-fail.har" has 12 + 4 = 16 characters, so the stem gives up its last 4
    // and the name comes to 512. Only letters z are lost, which keeps the file in the same folder.
    const std::string expected = stem.substr(0, 496) + "-assert-fail.har";
    EXPECT_EQ(command::zgbas1.Name.trimmed(), expected);
    EXPECT_EQ(command::zgbas1.Name.trimmed().size(), 496u + 12 + 4);
    EXPECT_TRUE(opened(command::zgbas1.Unit, expected));
}

TEST_F(WorkFiles, IwkEwkE2kPn0AndEn0UnderTheirConditions) {
    // Each case changes one condition and lists the files it must bring and those it must not.
    // Debug flag 74, for example, holds back the EWK file that automatic accuracy with an
    // Equations file otherwise brings, but leaves the IWK file. For the E2K cases the first entry
    // of files has to be the E2K name, since it is used below to check the unit.
    const struct {
        std::string label;
        std::string statements;
        std::function<void(command::RunFileArguments&)> setup;
        std::string cmf;
        Lines files;
        Lines absent;
    } cases[] = {
        {"newton reports", "steps = 1 ;\n",
         [](command::RunFileArguments&) { command::newtrptlog.AfterSimulation = true; }, "s.cmf", {"s.iwk"},
         {"s.ewk", "s.e2k", "s.pn0", "s.en0"}},
        {"aux ewk", "steps = 1 ;\nequations file = e ;\n",
         [](command::RunFileArguments& r) { r.switches.AuxiliaryEwk = true; }, "s.cmf", {"s.ewk"}, {"s.iwk"}},
        {"automatic ewk", "automatic accuracy = yes ;\nequations file = e ;\n", [](command::RunFileArguments&) {},
         "s.cmf", {"s.ewk", "s.iwk", "s.aal"}, {}},
        {"debug 74", "automatic accuracy = yes ;\nequations file = e ;\n",
         [](command::RunFileArguments&) { services::debugFlag(74) = 1; }, "s.cmf", {"s.iwk"}, {"s.ewk"}},
        {"e2k from the stem", "steps = 1 ;\nequations file = e ;\n",
         [](command::RunFileArguments&) { command::e2wk.Needed = true; }, "s.cmf", {"s.e2k"}, {}},
        {"e2k temporary", "steps = 1 ;\nequations file = e ;\nsolution file = s ;\n",
         [](command::RunFileArguments&) { command::e2wk.Needed = true; }, "s.txt", {"qvxx1.e2k"}, {"s.e2k"}},
        {"subtotals", "steps = 1 ;\n", [](command::RunFileArguments& r) { r.switches.Subtotals = 2; }, "s.cmf",
         {"s.en0"}, {"s.pn0"}},
        {"subtotals over subintervals", "steps = 2 4 ;\nsubintervals = 2 ;\n",
         [](command::RunFileArguments& r) { r.switches.Subtotals = 1; }, "s.cmf", {"s.en0", "s.pn0", "s.iwk"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        // The first argument is true in this test because several cases save an Equations file.
        simulating(true, false);
        c.setup(run);
        ASSERT_EQ(runCommandFile(c.statements, c.cmf), "");
        for (const std::string& f : c.files) EXPECT_TRUE(fs::exists(f)) << f;
        for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(f)) << f;
        EXPECT_EQ(command::e2wk.Open, command::e2wk.Needed);
        if (command::e2wk.Open) {
            EXPECT_TRUE(opened(command::e2wk.Unit, c.files[0]));
        }
        // Each flag must agree with the disk, so a file opened without its flag fails as well as a
        // flag set without its file.
        EXPECT_EQ(runFileFlag(flag::kEwkOpen), fs::exists("s.ewk"));
        EXPECT_EQ(runFileFlag(flag::kPn0Open), fs::exists("s.pn0"));
        EXPECT_EQ(runFileFlag(flag::kEn0Open), fs::exists("s.en0"));
        fresh();
        // A file left behind would spoil later cases: "s.iwk" from the first case has to be absent
        // in the second.
        for (const std::string& f : c.files) fs::remove(f);
    }
}

TEST_F(WorkFiles, TheAalFileIsLeftEmpty) {
    ASSERT_EQ(simulate("automatic accuracy = yes ;\n"), "");
    EXPECT_TRUE(command::zgaal2);
    EXPECT_EQ(command::zgaal1.trimmed(), "s.aal");
    // The file is created and closed again at once: it exists with no bytes in it, and no unit is
    // connected to it.
    ASSERT_TRUE(fs::exists("s.aal"));
    EXPECT_EQ(fs::file_size("s.aal"), 0u);
    EXPECT_FALSE(platform::connectedUnit("s.aal").has_value());
    // Without automatic accuracy there is none.
    ASSERT_EQ(simulate("steps = 1 ;\n"), "");
    EXPECT_FALSE(command::zgaal2);
    EXPECT_EQ(command::zgaal1.trimmed(), "");
}

TEST_F(WorkFiles, MemorySharingSlotsAndTheCssFile) {
    // Automatic accuracy together with shared memory brings all five slots into use, and the
    // complementarities bring the CSS file.
    ASSERT_EQ(simulate("automatic accuracy = yes ;\n",
                       [this] {
                           tables::zgmemwf.SharingMemory = true;
                           run.switches.Complementarities = true;
                       }),
              "");
    const struct {
        int slot;
        std::string name;
        std::string description;
    } slots[] = {
        {slot::kFga, "s.fak", "FGAWUN"}, {slot::kMv, "s.mvk", "MVWKUN"},   {slot::kSol1, "s.s1k", "SL1WKU"},
        {slot::kMstsol, "s.msk", "MSTSLK"}, {slot::kSimWork, "s.smk", "SIMWK "},
    };
    // Use says that the run wants the file and Open that it has been opened; a slot in order has
    // both, and its unit is connected to the file named in it.
    for (const auto& s : slots) {
        SCOPED_TRACE(s.name);
        const tables::MemoryWorkFile& f = tables::zgmemwf.workFile(s.slot);
        EXPECT_TRUE(f.Use);
        EXPECT_TRUE(f.Open);
        EXPECT_EQ(f.Name.trimmed(), s.name);
        EXPECT_EQ(descriptionOf(f.Unit), s.description);
        EXPECT_TRUE(opened(f.Unit, s.name));
    }
    EXPECT_TRUE(tables::zgmemwf.FurtherSwitch1);
    EXPECT_TRUE(tables::zgmemwf.FurtherSwitch2);
    EXPECT_EQ(tables::zgmemwf.CdkName.trimmed(), "s.cdk");
    // For the CDK file only the name is fixed at this point; nothing is created under it.
    EXPECT_FALSE(fs::exists("s.cdk"));
    EXPECT_TRUE(run.units.CssOpen);
    EXPECT_EQ(descriptionOf(run.units.Css), "CSTSUN");
    EXPECT_TRUE(opened(run.units.Css, "s.css"));

    // One subinterval without automatic accuracy: no FGA or MV file.
    ASSERT_EQ(simulate("steps = 3 ;\n", [] { tables::zgmemwf.SharingMemory = true; }), "");
    EXPECT_FALSE(tables::zgmemwf.workFile(slot::kFga).Use);
    EXPECT_FALSE(tables::zgmemwf.workFile(slot::kMv).Use);
    EXPECT_TRUE(tables::zgmemwf.workFile(slot::kSol1).Open);
    // The first run left "s.mvk" on disk, so its existence alone proves nothing; what counts is
    // that no unit is connected to it now.
    EXPECT_FALSE(fs::exists("s.mvk") && platform::connectedUnit("s.mvk").has_value());
    // fresh() inside simulate() has dropped the complementarities switch of the first run, so no
    // CSS file is wanted here.
    EXPECT_FALSE(run.units.CssOpen);
}

TEST_F(WorkFiles, MemorySharingNotRelevantWithoutSimulationOrEquationsFile) {
    // Both switches are set to see that both are turned off. The run is not refused: it reports
    // this in a note, ends without an error and leaves every slot unused.
    tables::zgmemwf.SharingMemory = true;
    tables::zgmemwf.CoefficientsShareMemory = true;
    ASSERT_EQ(runCommandFile("! none\n", "m.cmf"), "");
    EXPECT_TRUE(shows({"  ", "  [Memory sharing not relevant since not doing", " simulation or saving Equations file.]"}))
        << cap.out();
    EXPECT_FALSE(tables::zgmemwf.SharingMemory);
    EXPECT_FALSE(tables::zgmemwf.CoefficientsShareMemory);
    for (const tables::MemoryWorkFile& f : tables::zgmemwf.slots) EXPECT_FALSE(f.Use || f.Open);
    EXPECT_EQ(tables::zgmemwf.CdkName.trimmed(), "");
}

// ---- The final checks

TEST_F(WorkFiles, TheNewEquationsFileCountsAsCompleteOnlyFromExistingFiles) {
    // The flag is set beforehand so that a value left from before would be noticed. A new
    // Equations file that is still to be written must not count as complete.
    runFileFlag(flag::kNewEquationsComplete) = true;
    ASSERT_EQ(simulate("steps = 1 ;\nequations file = e ;\n", [this] { run.switches.Equations = true; }), "");
    EXPECT_FALSE(runFileFlag(flag::kNewEquationsComplete));
    fresh();
    // Both the Equations file and its BCV file are put in place before the run, which then takes
    // them as they are.
    existingFiles("e1.eq4", {"e1.bcv"});
    simulating(true, false);
    ASSERT_EQ(runCommandFile("steps = 1 ;\nuse equations file e1 ;\n", "s.cmf"), "");
    EXPECT_TRUE(runFileFlag(flag::kNewEquationsComplete));
}

TEST_F(WorkFiles, ChecksOfTheWholeSetOfSettings) {
    // Each case joins settings that are valid alone but may clash together. The two cases with
    // cplog7 differ only in the step counts: "3" is one Euler solution and passes, while "3 5"
    // makes two and is refused.
    const struct {
        std::string label;
        std::string statements;
        std::function<void(command::RunFileArguments&)> setup;
        std::string error;
        Lines lines;
    } cases[] = {
        {"svi with existing files", "use equations file e1 ;\nsteps = 1 ;\n",
         [](command::RunFileArguments& r) { r.switches.WriteSvi = true; }, "E-WRSVI,USOEBC incompatible",
         {"  ", "  %% Writing SVI file is not allowed when using existing Equations/BCV files."}},
        {"no accurate run, one euler solution", "method = euler ;\nsteps = 3 ;\n",
         [](command::RunFileArguments&) { program::cplog7 = true; }, "", {}},
        {"no accurate run, two solutions", "method = euler ;\nsteps = 3 5 ;\n",
         [](command::RunFileArguments&) { program::cplog7 = true; }, "E-Problem setting up not to do accurate run",
         {"  ", "  \"complementarity do_acc_run = no ;\" is only allowed",
          "   if are doing single multi-step Euler solve over one", "  ",
          "   subinterval without automatic accuracy. Since this", "   not the case here, will not continue.", "  ",
          "  [See section 16.5.6 of QVD-3.]", "  "}},
        {"sharing memory with a new Equations file", "equations file = e ;\nsteps = 1 ;\n",
         [](command::RunFileArguments&) { tables::zgmemwf.SharingMemory = true; },
         "E-Sharing memory. Do sim or save Eq file (not both)",
         {"  ", "  %% When sharing memory, cannot save an Equations file", "  ",
          "   and do a simulation on the same run.", "  Please choose one or the other."}},
        {"sharing memory with existing files", "use equations file e1 ;\nsteps = 1 ;\n",
         [](command::RunFileArguments&) { tables::zgmemwf.CoefficientsShareMemory = true; },
         "E-Sharing memory not compatible with old EQ,BCV files",
         {"  ", "  %% Cannot share memory when use existing Eq and BCV files."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        // The files are laid down for each case, including those that do not use them, so only the
        // statements and the setup make the difference.
        existingFiles("e1.eq4", {"e1.bcv"});
        simulating(true, false);
        c.setup(run);
        EXPECT_EQ(runCommandFile(c.statements, "s.cmf"), c.error);
        EXPECT_TRUE(shows(c.lines)) << cap.out();
        // The trace line belongs to a failure, so the case that passes is not asked for it.
        if (!c.error.empty()) {
            EXPECT_TRUE(printed(testing_support::traceLine("ZGONDF")));
        }
    }
}

// ---- Work files that do not open

TEST_F(WorkFiles, WorkFilesThatDoNotOpen) {
    // A folder under the work file's name makes the opening fail. A run ends at its blocked file,
    // so with the rows in the order of opening, no earlier case has left a plain file where a
    // later one has to make its folder. New rows should keep to that order.
    const struct {
        std::string directory;
        std::string statements;
        std::function<void(command::RunFileArguments&)> setup;
        std::string error;
    } cases[] = {
        {"s.swk", "steps = 1 ;\n", {}, "E-Unable to open SWK file"},
        {"s.pwk", "steps = 1 ;\n", {}, "E-Unable to open PWK file"},
        {"s.rdt", "steps = 1 ;\n", {}, "E-Unable to open RDT file"},
        {"s-assert-fail.har", "steps = 1 ;\n",
         [](command::RunFileArguments& r) { r.switches.DoingAssertions = true; }, "E-Unable to open Assert Fail file"},
        {"s.dwk", "steps = 1 ;\n", {}, "E-Unable to open DWK file"},
        {"s.iwk", "steps = 2 4 ;\nsubintervals = 2 ;\n", {}, "E-Unable to open IWK file"},
        {"s.ewk", "steps = 1 ;\nequations file = e ;\n",
         [](command::RunFileArguments& r) { r.switches.AuxiliaryEwk = true; }, "E-EWK file not opened"},
        {"s.e2k", "steps = 1 ;\nequations file = e ;\n", [](command::RunFileArguments&) { command::e2wk.Needed = true; },
         "E-E2K file not opened"},
        {"s.pn0", "steps = 2 4 ;\nsubintervals = 2 ;\n",
         [](command::RunFileArguments& r) { r.switches.Subtotals = 1; }, "E-Unable to open PN work file"},
        {"s.en0", "steps = 1 ;\n", [](command::RunFileArguments& r) { r.switches.Subtotals = 1; },
         "E-Unable to open EN work file"},
        {"s.aal", "automatic accuracy = yes ;\n", {}, "E-Could not open AAL file"},
        {"s.fak", "automatic accuracy = yes ;\n", [](command::RunFileArguments&) { tables::zgmemwf.SharingMemory = true; },
         "E-Unable to open FGA work file"},
        {"s.mvk", "automatic accuracy = yes ;\n", [](command::RunFileArguments&) { tables::zgmemwf.SharingMemory = true; },
         "E-Unable to open MV work file"},
        {"s.s1k", "steps = 1 ;\n", [](command::RunFileArguments&) { tables::zgmemwf.SharingMemory = true; },
         "E-Unable to open SOL1 work file"},
        {"s.msk", "steps = 1 ;\n", [](command::RunFileArguments&) { tables::zgmemwf.SharingMemory = true; },
         "E-Unable to open MSTSOL work file"},
        {"s.smk", "steps = 1 ;\n", [](command::RunFileArguments&) { tables::zgmemwf.SharingMemory = true; },
         "E-Unable to open Simulation work file"},
        {"s.css", "steps = 1 ;\n", [](command::RunFileArguments& r) { r.switches.Complementarities = true; },
         "E-Unable to open Current Step Subtotals work file"},
        // A name inside a folder that does not exist.
        {"", "steps = 1 ;\nsolution file = nofolder/s ;\n", {}, "E-Unable to open Solution file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        fresh();
        // The last case blocks nothing with a folder; its Solution file fails because "nofolder"
        // does not exist.
        if (!c.directory.empty()) fs::create_directory(c.directory);
        // The first argument of simulating() has to agree with the statements, so it is read from
        // them and not kept as one more column.
        const bool equations = c.statements.find("equations file") != std::string::npos;
        simulating(equations, false);
        // Rows with {} hold an empty function, and calling that would throw.
        if (c.setup) c.setup(run);
        EXPECT_EQ(runCommandFile(c.statements + "slc file = no ;\n", "s.cmf"), c.error);
        EXPECT_TRUE(printed(testing_support::traceLine("ZGONDF"))) << cap.out();
        // Only the EWK and E2K failures are followed by the written advice; for the others its
        // absence is checked.
        const bool internal = c.error == "E-EWK file not opened" || c.error == "E-E2K file not opened";
        EXPECT_EQ(adviceWritten(), internal);
        fresh();
        // The folder must go before the next case, because files such as "s.swk" are needed in
        // every simulation and would be blocked again. remove() takes a folder only when it is
        // empty.
        if (!c.directory.empty()) fs::remove(c.directory);
    }
}

}  // namespace
