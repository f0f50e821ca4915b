// Closing the run files at the end of a run.
#include "command/run_closing.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "command/run_files.h"
#include "headerarray/duplicate_headers.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "stores/memory_work_files.h"

namespace command {

using program::zgpf1;
using services::CharField;
using services::FixedString;

namespace {

constexpr std::string_view kClosingTrace = "ZGCMF";

// One call of zgcmf: the error text, whether the run is at an error end,
// and whether an error has been seen.
struct Closing {
    CharField err;
    const bool errorEnd = services::isError(err);
    bool errorSeen = errorEnd;

    // A failure of a step that reports on its own error text LOCAL: it
    // becomes the run's error text unless one is there already.
    void takeOver(const FixedString& local) {
        if (!services::isError(local.view())) return;
        if (!services::isError(err)) err.assign(local.view());
        errorSeen = true;
    }
    // Closes UNIT with STATUS by CLOSER and gives the unit back; clears
    // OPEN. At a normal end an output kept is closed by closeKept, which
    // names it when its close fails.
    void close(int unit, std::string_view status, bool& open,
               services::FileCloser closer = services::withoutPolicy<services::clfile>) {
        if (!errorEnd && status == "keep") {
            services::closeKept(unit, closer, err);
        } else {
            closer(unit, status, err);
        }
        closed(unit, open);
    }
    // After UNIT was closed: a failure noted, OPEN cleared, the unit back.
    void closed(int unit, bool& open) {
        if (services::isError(err)) errorSeen = true;
        open = false;
        giveBack(unit);
    }
    // Closes the file on zgun1 member UNIT when zglg1 member FLAG is set.
    void closeFlagged(int flag, int unit, std::string_view status) {
        if (runFileFlag(flag)) close(runFileUnit(unit), status, runFileFlag(flag));
    }
    static void giveBack(int unit) {
        FixedString own = services::newErrorText();
        int u = unit;
        services::qvunit("end", u, own);
    }
    // Echoes "(TEXT 'full name'.)" for the file on UNIT. At an error end
    // the echo is part of handling the run's error: it goes out whole, the
    // name included, also when the LOG can no longer take it.
    void echo(int unit, std::string_view text) {
        FixedString local = services::newErrorText();
        if (errorEnd) local.assign(err.view());
        services::qviefn(0, unit, text, local);
        takeOver(local);
    }
    // Names the file on UNIT, kept at an error end, as possibly incomplete.
    void retained(int unit) const {
        if (platform::unitConnected(unit)) services::nameRetained(platform::unitFileName(unit), err);
    }
    // The report line LABEL = the full name of the file on UNIT.
    void report(std::string_view label, int unit) { services::qvfnrp(label, unit, err); }
    // A writer left a new file incomplete at a normal end.
    void internal(std::string_view text) {
        services::failHere(err, text, kClosingTrace, true);
        errorSeen = true;
    }
    static void say(std::string_view line) { services::qvtowe('t', 0, 'x', line); }
};

void equationsAndBcv(Closing& c, const RunFileArguments& run) {
    const bool existing = zgpf1.FromEquationsAndBcv;
    if (runFileFlag(flag::kEquationsOpen)) {
        const int unit = runFileUnit(unit::kEquations);
        bool& open = runFileFlag(flag::kEquationsOpen);
        if (existing) {
            c.close(unit, "keep", open);
        } else if (runFileFlag(flag::kNewEquationsComplete)) {
            const bool remove = services::debugFlag(9) != 0;
            c.echo(unit, remove ? "Deleted new Equations file" : "New Equations file is");
            c.close(unit, remove ? "delete" : "keep", open);
        } else {
            if (!c.errorSeen) c.internal("E-EQS should be kept");
            c.close(unit, "delete", open);
            Closing::say("(Incomplete new Equations file has been deleted.)");
        }
    }
    if (runFileFlag(flag::kBcvOpen)) {
        const int unit = runFileUnit(unit::kBcv);
        bool& open = runFileFlag(flag::kBcvOpen);
        if (existing) {
            c.close(unit, "keep", open);
        } else if (runFileFlag(flag::kNewBcvComplete)) {
            const bool temporary = run.switches.TemporaryBcvFile;
            c.echo(unit, temporary ? "Deleted new Base Coefficient Values file" : "New Base Coefficient Values file is");
            c.close(unit, temporary ? "delete" : "keep", open);
        } else {
            c.close(unit, "delete", open);
            Closing::say("(Incomplete new BCV file has been deleted.)");
        }
    }
}

// The Solution file's summary in the report file.
void solutionReport(const RunFileArguments& run, const RunEnd& end) {
    bool on = false;
    int unit = 0;
    FixedString local = services::newErrorText();
    services::qvrpt(on, unit, local);
    if (!on || services::isError(local.view())) return;
    const auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    std::vector<std::string> lines{
        "Cumulative solutions = yes",
        "Individual solutions = no",
        "Subtotal solutions = " + yesNo(run.switches.Subtotals > 0),
        "Levels solutions = " + yesNo(end.LevelsResults && program::dolevl),
        "Levels STLV = yes",
        "Number multistep solutions = " + std::to_string(zgpf1.StepCounts),
    };
    for (int k = 1; k <= zgpf1.StepCounts && k <= kMostStepCounts; ++k)
        lines.push_back("Solution steps " + std::to_string(k) + " = " +
                        std::to_string(run.settings.StepCounts[static_cast<std::size_t>(k - 1)]));
    lines.push_back("Number subintervals = " + std::to_string(zgpf1.Subintervals));
    lines.push_back("Solution method = " + std::string(run.settings.Method.trimmed()));
    lines.push_back("Automatic accuracy = " + yesNo(program::zgrcw1.AutomaticAccuracy != 0));
    lines.push_back("Number complementarities = " + std::to_string(end.Complementarities));
    for (const std::string& line : lines) services::qvtowe('u', unit, 'a', line);
}

void closeSolutionFile(Closing& c, const RunFileArguments& run, const RunEnd& end) {
    if (!runFileFlag(flag::kSolutionOpen) || !(run.switches.Simulation || end.Updates)) return;
    const int unit = runFileUnit(unit::kSolution);
    bool& open = runFileFlag(flag::kSolutionOpen);
    if (zgpf1.DeleteSolutionFile) {
        c.close(unit, "delete", open);
    } else if (runFileFlag(flag::kNewSolutionComplete)) {
        c.echo(unit, "Solution file is");
        c.report("Solution file", unit);
        solutionReport(run, end);
        const bool headerArray = services::qvbas1.SolutionWriteStyle.trimmed() == "ha";
        c.close(unit, "keep", open, headerArray ? headerarray::clnwhf : services::withoutPolicy<services::clseq>);
    } else if (c.errorSeen) {
        c.close(unit, "delete", open);
    } else {
        // The file stays open.
        c.internal("E-SLN should be kept");
    }
}

// A CVL file that the run set-up opened and the run never wrote (it ended
// before the end of its first full pass) is deleted rather than left
// holding its preamble only. Without an SLC or CVL file the unit word
// keeps its start value, which may name a unit that is always connected:
// only a unit of the pool is closed.
void unwrittenCvlFile(Closing& c, const RunFileArguments& run) {
    const int unit = zgslc1.Unit;
    if (!run.switches.CvlWanted || zgslc1.Open || zgslc1.Written) return;
    if (unit < services::kFirstPoolUnit || unit > services::kLastPoolUnit || !platform::unitConnected(unit)) return;
    bool open = true;
    c.close(unit, "delete", open);
}

void resultFiles(Closing& c, const RunFileArguments& run) {
    if (runFileFlag(flag::kXacOpen)) {
        const int unit = runFileUnit(unit::kXac);
        if (runFileFlag(flag::kNewXacComplete)) {
            c.echo(unit, "Extrapolation Accuracy file is");
            c.report("XAC file", unit);
            c.close(unit, "keep", runFileFlag(flag::kXacOpen));
        } else {
            if (!zgpf1.DeleteSolutionFile && !c.errorSeen) c.internal("E-SLX should be kept");
            c.close(unit, "delete", runFileFlag(flag::kXacOpen));
        }
    }
    if (zgslc1.Open) {
        if (zgslc1.Written) {
            c.echo(zgslc1.Unit, "SLC file is");
            c.report("SLC file", zgslc1.Unit);
        }
        c.close(zgslc1.Unit, zgslc1.Written ? "keep" : "delete", zgslc1.Open);
    }
    unwrittenCvlFile(c, run);
    if (runFileFlag(flag::kDisplayOpen)) {
        // At an error end the displays may not all have been written.
        const int display = runFileUnit(unit::kDisplay);
        if (c.errorEnd) {
            c.retained(display);
        } else {
            c.echo(display, "Display file is");
        }
        c.closeFlagged(flag::kDisplayOpen, unit::kDisplay, "keep");
    }
}

void memoryWorkFiles(Closing& c, std::string_view action, std::initializer_list<int> slots) {
    for (const int s : slots) {
        tables::MemoryWorkFile& file = tables::zgmemwf.workFile(s);
        if (file.Use && file.Open) c.close(file.Unit, action, file.Open);
    }
}

// The CDK (CND) work file, left by the simulation set-up, is deleted at
// the end of the run, an error end included: it is only work space.
void cdkFile(Closing& c, std::string_view action) {
    tables::MemoryWorkFiles& m = tables::zgmemwf;
    if (!m.CdkExists || action != "delete") return;
    FixedString local = services::newErrorText();
    int unit = 0;
    FixedString description(6, "CNDWKU");
    services::qvuni2("new", unit, description, local);
    bool opened = false;
    if (!services::isError(local.view()))
        services::opflpn(unit, m.CdkName.trimmed(), "old", "unformatted", opened, local);
    c.takeOver(local);
    if (opened) {
        bool open = true;
        c.close(unit, "delete", open);
        m.CdkExists = false;
    } else if (unit != 0) {
        Closing::giveBack(unit);
    }
}

void commandFileLines(Closing& c) {
    bool cmfin = false;
    FixedString local = services::newErrorText();
    services::qvcmdf(cmfin, local);
    if (!cmfin) return;
    // A normal end whose closing failed goes on to the error end, which
    // closes what is left and shows these lines.
    if (c.errorSeen && !c.errorEnd) return;
    const std::string_view name = services::qvbas1.CmfName.trimmed();
    if (!c.errorSeen) {
        services::qvto1(R"(\n (Inputs have been taken from the Command file\b '%t'))", name, 0, local);
        c.takeOver(local);
        return;
    }
    Closing::say("");
    Closing::say("Inputs have been taken from the Command file");
    Closing::say(name);
}

}  // namespace

void zgcmf(const RunFileArguments& run, const RunEnd& end, CharField errtxt) {
    Closing c{errtxt};
    const std::string_view action = services::debugFlag(124) != 0 ? "keep" : "delete";

    c.closeFlagged(flag::kAxsOpen, unit::kAuxStatement, "keep");
    c.closeFlagged(flag::kAxtOpen, unit::kAuxTable, "keep");
    c.closeFlagged(flag::kCwkOpen, unit::kCwk, "delete");
    if (rdti.InUse) c.close(rdti.Unit, "delete", rdti.InUse);
    if (zgbas1.Open) c.close(zgbas1.Unit, zgbas1.ArraysWritten > 0 ? "keep" : "delete", zgbas1.Open);
    c.closeFlagged(flag::kDwkOpen, unit::kDwk, "delete");
    equationsAndBcv(c, run);
    closeSolutionFile(c, run, end);
    c.closeFlagged(flag::kSwkOpen, unit::kSwk, "delete");
    c.closeFlagged(flag::kPwkOpen, unit::kPwk, "delete");
    c.closeFlagged(flag::kExsOpen, unit::kExs, "delete");
    if (infi.Open) c.close(infi.Unit, "delete", infi.Open);
    resultFiles(c, run);

    c.closeFlagged(flag::kIwkOpen, unit::kIwk, "delete");
    c.closeFlagged(flag::kEwkOpen, unit::kEwk, "delete");
    c.closeFlagged(flag::kUnit16Open, unit::kUw, action);
    if (e2wk.Open) c.close(e2wk.Unit, "delete", e2wk.Open);
    c.closeFlagged(flag::kUnit27Open, unit::kSbt, "delete");
    c.closeFlagged(flag::kPn0Open, unit::kPn0, "delete");
    c.closeFlagged(flag::kEn0Open, unit::kEn0, "delete");
    c.closeFlagged(flag::kUnit14Open, unit::kEnv, "keep");
    if (runFileFlag(flag::kLuOpen)) {
        if (c.errorSeen) {
            c.closeFlagged(flag::kLuOpen, unit::kLu, "delete");
            Closing::say("(Incomplete new LU file has been deleted.)");
        } else {
            // Its writer should have closed it: it stays open.
            c.internal("E-SAVELU should be false");
        }
    }

    namespace slot = tables::slot;
    memoryWorkFiles(c, action, {slot::kFga, slot::kMv, slot::kSol1, slot::kMstsol});
    cdkFile(c, action);
    memoryWorkFiles(c, action, {slot::kSimWork});
    commandFileLines(c);
}

}  // namespace command
