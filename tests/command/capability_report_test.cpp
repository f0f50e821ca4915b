// The capability report: a line for each thing the run can do, the stop
// when there is nothing to do, the condensed system and the inconsistent
// Equations-file switch.
#include "command/capability_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

using namespace command;
using testing_support::lines;
using testing_support::traceLine;
using Lines = std::vector<std::string>;

namespace {

using testing_support::kBlankLine;

// The arguments of zmcdpd after the unit.
struct Inputs {
    // Everything defaults to zero or false, so a case names only what it switches on. Designated
    // initializers must follow the order of declaration, so moving a member can break the cases
    // below.
    int neq = 0, neqcnd = 0, neqmod = 0, ndisp = 0, nwrite = 0, nassrt = 0, ntrans = 0;
    bool eqfile = false, sim = false, stopifnone = false;
};

class CapabilityReport : public testing_support::CapturedRunTest {
protected:
    // Runs one report and returns the trimmed error. Output goes to the capture when unit is 0,
    // and both buffers are emptied first so that calls in a loop do not add up.
    std::string report(const Inputs& r, int unit = 0) {
        cap.clear();
        err.clear();
        zmcdpd(unit, r.neq, r.neqcnd, r.neqmod, r.ndisp, r.nwrite, r.nassrt, r.ntrans, r.eqfile, r.sim, r.stopifnone,
               err);
        return std::string(err.trimmed());
    }
};

struct Case {
    std::string what;
    Inputs inputs;
    Lines shown;
    std::string error;
};

TEST_F(CapabilityReport, OneLineForEachThingTheRunCanDo) {
    // The remark about the condensed system depends on neqcnd differing from neqmod: 8 against 10
    // adds it, 10 against 10 does not. An empty run is an error only with stopifnone set.
    const Case cases[] = {
        {"a data-only model with two displays and one write", {.ndisp = 2, .nwrite = 1, .stopifnone = true},
         {"      o can produce 2 DISPLAYs", "      o can carry out 1 WRITEs"}, ""},
        {"everything",
         {.neq = 10, .neqcnd = 10, .neqmod = 10, .ndisp = 1, .nwrite = 2, .nassrt = 3, .ntrans = 4, .eqfile = true,
          .sim = true},
         {"      o can create the Equations file", "      o can produce 1 DISPLAYs", "      o can carry out 2 WRITEs",
          "      o can check 3 ASSERTIONs", "      o can carry out 4 TRANSFERs",
          "      o can carry out multi-step simulations"},
         ""},
        {"the condensed system", {.neq = 8, .neqcnd = 8, .neqmod = 10, .eqfile = true},
         {"      o can create the Equations file (for the condensed system)"}, ""},
        {"an Equations-file switch without equations", {.eqfile = true}, {"      o can carry out no actions (as yet)"},
         ""},
        {"nothing to do, something could still add work", {}, {"      o can carry out no actions (as yet)"}, ""},
        {"nothing to do and nothing could add work", {.stopifnone = true},
         {"      o can carry out no actions (as yet)", kBlankLine, "  %% Stopping because are no actions to carry out.",
          kBlankLine, traceLine("ZMCDPD"), "   (E-No actions to carry out)"},
         "E-No actions to carry out"},
        {"a simulation only", {.sim = true, .stopifnone = true}, {"      o can carry out multi-step simulations"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This has to come first, as the call fills the capture that the next line reads.
        EXPECT_EQ(report(c.inputs), c.error);
        EXPECT_EQ(lines(cap.out()), c.shown);
    }
}

// Equations to put on a file while the model says it has none.
TEST_F(CapabilityReport, EquationsWithoutTheEquationsFileSwitch) {
    // eqfile keeps its default of false here, which contradicts the three equations.
    EXPECT_EQ(report({.neq = 3, .neqcnd = 3, .neqmod = 3}), "E-SKPSMD problem");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("ZMCDPD")));
}

// The report goes to the unit when it is not 0.
TEST_F(CapabilityReport, ReportOnAUnit) {
    testing_support::ScratchDir scratch;
    int unit = 0;
    // Obtains a unit number from the pool; the call with \"end\" below hands it back.
    services::qvunit("new", unit, err);
    bool opened = false;
    services::opflpn(unit, "report.txt", "new", "formatted", opened, err);
    ASSERT_TRUE(opened) << err.trimmed();
    EXPECT_EQ(report({.ndisp = 12, .stopifnone = true}, unit), "");
    EXPECT_EQ(cap.out(), "");
    // The unit is closed before the file is read, so that the whole report has been written out.
    platform::closeUnit(unit);
    services::qvunit("end", unit, err);
    // The line starts with five blanks on a unit, against six on the terminal.
    EXPECT_EQ(lines(testing_support::ScratchDir::readFile("report.txt")), Lines{"     o can produce 12 DISPLAYs"});
}

}  // namespace
