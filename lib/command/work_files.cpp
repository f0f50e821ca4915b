// The run's work files and the final checks of the run set-up.
#include "command/work_files.h"

#include <algorithm>

#include "command/option_records.h"
#include "command/run_files.h"
#include "run_records/shared_records.h"
#include "services/close_files.h"
#include "services/debug_options.h"
#include "services/file_names.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "stores/memory_work_files.h"

namespace command {

using program::zgpf1;
using services::FixedString;

namespace {

// The RDT name keeps at most this many characters before "-assert-fail"
// and ".har", so that the assert-fail name fits a name's 512 characters.
constexpr std::size_t kAssertFailStem = 496;

// STEM followed by SUFFIX, cut to a name's length.
std::string named(std::string_view stem, std::string_view suffix) {
    std::string name(stem);
    name += suffix;
    if (name.size() > kRunFileNameLength) name.resize(kRunFileNameLength);
    return name;
}

bool takeUnit(StatementSteps& r, std::int32_t& unit, std::string_view description) {
    // The unit routine works on an int, while the units are kept as 32-bit members, so a local
    // carries the number across.
    int u = 0;
    // The description is a field of exactly six characters, which is why a caller with a shorter
    // one, such as "AA1UN ", pads it with a blank.
    FixedString d(6, description);
    services::qvuni2("new", u, d, r.err);
    unit = u;
    return r.traced();
}

// Opens NAME new on UNIT as a file of TYPE; not opened fails with FAILURE
// (after the internal-error advice when ADVICE).
bool openNew(StatementSteps& r, int unit, std::string_view name, std::string_view type, std::string_view failure,
             bool advice = false) {
    bool opened = false;
    services::opflpn(unit, services::trimRight(name), "new", type, opened, r.err);
    if (!r.traced()) return false;
    // There are two ways to fail: an error raised by the opening routine is traced above, while a
    // file that merely did not open gets FAILURE here.
    return opened || r.fail(failure, advice);
}

// Opens the work file NAME new, unformatted, on zgun1 member UNIT and sets
// zglg1 member FLAG.
bool openFlagged(StatementSteps& r, int unit, int flag, std::string_view name, std::string_view failure,
                 bool advice = false) {
    if (!openNew(r, runFileUnit(unit), name, "unformatted", failure, advice)) return false;
    // Set after the opening has succeeded, so a file that failed to open is not marked open.
    runFileFlag(flag) = true;
    return true;
}

// A temporary name with SUFFIX.
bool temporaryName(StatementSteps& r, std::string_view suffix, std::string& name) {
    FixedString t(kRunFileNameLength);
    services::qvtmpn(suffix, t, r.err);
    // The name is taken before the status is looked at; callers must use it only when the answer
    // is true.
    name = t.trimmed();
    return r.traced();
}

bool simulating(const WorkFileRun& w) { return w.run.switches.Simulation; }
bool automatic() { return program::zgrcw1.AutomaticAccuracy != 0; }

// ---- The files whose opening is not echoed

bool rdtAndAssertFail(WorkFileRun& w, std::string& rdt) {
    // A simulation names the RDT file after its solution; other runs get a temporary name. The
    // assert-fail name is then derived from whichever was chosen, so the RDT name must be settled
    // first.
    StatementSteps& r = w.steps;
    if (simulating(w)) {
        rdt = named(w.solutionStem, ".rdt");
    } else if (!temporaryName(r, ".rdt", rdt)) {
        return false;
    }
    // No unit is taken here, unlike for the assert-fail file below: rdti.Unit must already hold
    // one.
    if (!openNew(r, rdti.Unit, rdt, "header", "E-Unable to open RDT file")) return false;
    rdti.InUse = true;
    if (!w.run.switches.DoingAssertions) return true;

    if (!takeUnit(r, zgbas1.Unit, "ASFLUN")) return false;
    FixedString stem(kRunFileNameLength, rdt);
    services::qvomsf(stem, ".rdt", r.err);
    if (!r.traced()) return false;
    const std::string_view kept = stem.trimmed();
    // "-assert-fail.har" has 16 characters, and 496 + 16 = 512 just fills a name. From "run.rdt"
    // the file becomes "run-assert-fail.har".
    zgbas1.Name.assign(std::string(kept.substr(0, std::min(kept.size(), kAssertFailStem))) + "-assert-fail.har");
    if (!openNew(r, zgbas1.Unit, zgbas1.Name.view(), "header", "E-Unable to open Assert Fail file")) return false;
    zgbas1.Open = true;
    return true;
}

bool equationsWorkFiles(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    const RunSwitches& sw = w.run.switches;
    // The auxiliary switch opens the EWK file whatever else is set. Automatic accuracy opens it
    // too, unless debug flag 74 is on.
    if (sw.AuxiliaryEwk || (automatic() && services::debugFlag(74) == 0)) {
        if (!openFlagged(r, unit::kEwk, flag::kEwkOpen, w.run.names.Ewk.view(), "E-EWK file not opened", true))
            return false;
    }
    if (!e2wk.Needed) return true;
    std::string name;
    // The stem is used when there is one to build on; otherwise the file gets a temporary name, so
    // both kinds of run can go on.
    if (r.stemUsable) {
        name = named(r.stem.trimmed(), ".e2k");
    } else if (!temporaryName(r, ".e2k", name)) {
        return false;
    }
    if (!openNew(r, e2wk.Unit, name, "unformatted", "E-E2K file not opened", true)) return false;
    e2wk.Open = true;
    return true;
}

bool quietWorkFiles(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    // Turns off the echo of file openings for the files below; it is turned on again at the end,
    // before the later steps open theirs.
    services::qvsefo(false);
    std::string rdt;
    if (!rdtAndAssertFail(w, rdt)) return false;
    const std::string_view method = w.run.settings.Method.trimmed();
    if (method == "gragg" || method == "midpt") {
        RunFileNames& names = w.run.names;
        names.Dwk.assign(named(w.solutionStem, w.dwk));
        bool opened = false;
        // This file needs a record size, which openNew does not pass on. It is therefore opened
        // directly, and its checks and flag are written out here.
        services::opdpfn(runFileUnit(unit::kDwk), names.Dwk.trimmed(), "new", "unformatted", 0, 0,
                         w.run.settings.DwkRecordSize, opened, r.err);
        if (!r.traced()) return false;
        if (!opened) return r.fail("E-Unable to open DWK file");
        runFileFlag(flag::kDwkOpen) = true;
    }
    // This looks at Subintervals before finalChecks may set it to 1. Moving that step ahead of
    // this one could change which runs get an IWK file.
    if (zgpf1.Subintervals >= 2 || automatic() || newtrptlog.AfterSimulation) {
        if (!openNew(r, runFileUnit(unit::kIwk), named(w.solutionStem, w.iwk), "header", "E-Unable to open IWK file"))
            return false;
        runFileFlag(flag::kIwkOpen) = true;
    }
    if (w.run.switches.Equations && !equationsWorkFiles(w)) return false;
    services::qvsefo(true);
    return true;
}

// ---- The checks of the settings and the later work files

bool finalChecks(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    const SolutionSettings& s = w.run.settings;
    runFileFlag(flag::kNewEquationsComplete) = zgpf1.FromEquationsAndBcv;
    // Without extrapolation, and for methods other than "path", the number of subintervals is
    // forced to 1. The steps after this one read the new value: 4 subintervals asked for with such
    // a method count as 1 when they choose their files.
    if (!s.Extrapolate && s.Method.trimmed() != "path") zgpf1.Subintervals = 1;
    if (zgpf1.FromEquationsAndBcv && w.run.switches.WriteSvi) {
        // The message and the failure are chained: the failure is set after the message has been
        // written, and if the writing fails, that error is the one kept.
        return r.say(R"(\n \%\% Writing SVI file is not allowed when %s.)", "using existing Equations/BCV files") &&
               r.fail("E-WRSVI,USOEBC incompatible");
    }
    return true;
}

bool subtotalAndAccuracyFiles(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    if (w.run.switches.Subtotals > 0) {
        // The PN file is for runs with automatic accuracy or at least two subintervals, while the
        // EN file below is opened whenever there are subtotals.
        if ((automatic() || zgpf1.Subintervals >= 2) &&
            !openFlagged(r, unit::kPn0, flag::kPn0Open, named(w.solutionStem, ".pn0"), "E-Unable to open PN work file"))
            return false;
        if (!openFlagged(r, unit::kEn0, flag::kEn0Open, named(w.solutionStem, ".en0"), "E-Unable to open EN work file"))
            return false;
    }
    // Cleared before the early return, so that a run without the AAL file does not keep a name or
    // mark from before.
    zgaal2 = false;
    zgaal1.clear();
    if (!automatic() || !simulating(w)) return true;
    // The accuracy routines write the AAL file later; it is made empty here.
    zgaal2 = true;
    zgaal1.assign(named(w.solutionStem, ".aal"));
    // The unit is needed just long enough to create the file. It is local, the file is closed with
    // its contents kept, and the unit is then given up.
    std::int32_t unit = 0;
    if (!takeUnit(r, unit, "AA1UN ") || !openNew(r, unit, zgaal1.view(), "formatted", "E-Could not open AAL file"))
        return false;
    services::clseq(unit, "keep", r.err);
    if (!r.traced()) return false;
    int u = unit;
    services::qvunit("end", u, r.err);
    return r.traced();
}

bool accurateComplementarityRun(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    if (!program::cplog7) return true;
    // All four conditions must hold for the run to go on: euler, one step count, one subinterval
    // and no automatic accuracy. Euler with three step counts is refused, for example.
    // Subintervals has been through finalChecks by now.
    if (w.run.settings.Method.trimmed() == "euler" && zgpf1.StepCounts == 1 && zgpf1.Subintervals == 1 &&
        !automatic())
        return true;
    return r.say(R"(\n "complementarity do_acc_run = no ;" is only allowed\n%t)",
                 "  if are doing single multi-step Euler solve over one") &&
           r.say(R"(\n  subinterval without automatic accuracy. Since this\n%t)",
                 "  not the case here, will not continue.") &&
           r.say(R"(\n [See section 16.5.6 of QVD-3.]\n)") && r.fail("E-Problem setting up not to do accurate run");
}

// The order matters: switches that do not apply are dropped first, then conflicting ones are
// refused, and the slots are set up last from what remains.
bool memorySharing(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    tables::MemoryWorkFiles& m = tables::zgmemwf;
    const bool simulation = simulating(w);
    // A run that neither simulates nor saves equations gets a note and goes on. Clearing both
    // switches keeps the checks below from refusing it.
    if (!w.newEquations && !simulation && (m.SharingMemory || m.CoefficientsShareMemory)) {
        if (!r.say(R"(\n [Memory sharing not relevant since not doing %t.])", "simulation or saving Equations file"))
            return false;
        m.SharingMemory = false;
        m.CoefficientsShareMemory = false;
    }
    // Sharing memory is allowed with a simulation or with saving an Equations file, but not with
    // both in one run.
    if (m.SharingMemory && simulation && w.newEquations) {
        return r.say(R"(\n \%\% When sharing memory, cannot save an %t)", "Equations file") &&
               r.say(R"(\n  and do a simulation on the same run. \n %t.)", "Please choose one or the other") &&
               r.fail("E-Sharing memory. Do sim or save Eq file (not both)");
    }
    // Either switch is enough to refuse here, whereas the check above looks at SharingMemory
    // alone.
    if ((m.SharingMemory || m.CoefficientsShareMemory) && zgpf1.FromEquationsAndBcv) {
        return r.say(R"(\n \%\% Cannot share memory when use %t.)", "existing Eq and BCV files") &&
               r.fail("E-Sharing memory not compatible with old EQ,BCV files");
    }

    namespace slot = tables::slot;
    const bool share = m.SharingMemory;
    // The slots are used only in a simulation.
    for (tables::MemoryWorkFile& file : m.slots) file.Use = share && simulation;
    m.FurtherSwitch1 = share;
    m.FurtherSwitch2 = services::trimRight(w.caller) == "zg" && share;
    // Must follow the loop that sets Use for the slots, which would otherwise turn these two on
    // again.
    if (!automatic() && zgpf1.Subintervals < 2) {
        m.workFile(slot::kFga).Use = false;
        m.workFile(slot::kMv).Use = false;
    }
    const struct {
        int slot;
        std::string_view description;
        std::string_view suffix;
        std::string_view failure;
    } files[] = {
        {slot::kFga, "FGAWUN", ".fak", "E-Unable to open FGA work file"},
        {slot::kMv, "MVWKUN", ".mvk", "E-Unable to open MV work file"},
        {slot::kSol1, "SL1WKU", ".s1k", "E-Unable to open SOL1 work file"},
        {slot::kMstsol, "MSTSLK", ".msk", "E-Unable to open MSTSOL work file"},
        {slot::kSimWork, "SIMWK ", ".smk", "E-Unable to open Simulation work file"},
    };
    for (const auto& f : files) {
        // The CDK file is only named here, in the order of the slots.
        if (f.slot == slot::kSimWork) m.CdkName.assign(simulation ? named(w.solutionStem, ".cdk") : std::string());
        // Open is reset before Use is looked at, so a slot that is not used is left marked as not
        // open.
        tables::MemoryWorkFile& file = m.workFile(f.slot);
        file.Open = false;
        if (!file.Use) continue;
        file.Name.assign(named(w.solutionStem, f.suffix));
        // The unit must be taken first, since the opening uses it; the "||" keeps that order and
        // skips the opening when no unit was obtained.
        if (!takeUnit(r, file.Unit, f.description) ||
            !openNew(r, file.Unit, file.Name.view(), "unformatted", f.failure))
            return false;
        file.Open = true;
    }
    return true;
}

bool currentStepSubtotals(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    RunFileUnits& u = w.run.units;
    // Reset first, so that a run without complementarities or without a simulation leaves the file
    // marked not open, with unit 0.
    u.CssOpen = false;
    u.Css = 0;
    if (!w.run.switches.Complementarities || !simulating(w)) return true;
    if (!takeUnit(r, u.Css, "CSTSUN") ||
        !openNew(r, u.Css, named(w.solutionStem, ".css"), "unformatted",
                 "E-Unable to open Current Step Subtotals work file"))
        return false;
    u.CssOpen = true;
    return true;
}

}  // namespace

bool openSimulationWorkFiles(WorkFileRun& w) {
    StatementSteps& r = w.steps;
    RunFileNames& names = w.run.names;
    services::qvsefo(false);
    // The name is kept with the run's file names, while the PWK name below serves just for its
    // opening.
    names.Swk.assign(named(w.solutionStem, w.swk));
    if (!openFlagged(r, unit::kSwk, flag::kSwkOpen, names.Swk.view(), "E-Unable to open SWK file")) return false;
    services::qvsefo(false);
    if (!openFlagged(r, unit::kPwk, flag::kPwkOpen, named(w.solutionStem, w.pwk), "E-Unable to open PWK file"))
        return false;
    services::qvsefo(true);
    return true;
}

bool openRemainingWorkFiles(WorkFileRun& w) {
    // The first step that fails stops the rest, its error left in place. finalChecks has to
    // precede the three steps after it, which read the number of subintervals it may change.
    return quietWorkFiles(w) && finalChecks(w) && subtotalAndAccuracyFiles(w) && accurateComplementarityRun(w) &&
           memorySharing(w) && currentStepSubtotals(w);
}

}  // namespace command
