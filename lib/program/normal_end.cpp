// The normal end of a run.
#include "program/normal_end.h"

#include <array>
#include <string>

#include "command/data_file_closing.h"
#include "command/run_closing.h"
#include "command/run_files.h"
#include "platform/interrupts.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/dates.h"
#include "services/debug_options.h"
#include "services/formatter.h"
#include "services/memory_probe.h"
#include "services/strings.h"
#include "solve/convergence_report.h"
#include "run_reports/run_reports.h"
#include "tables/memory_movers.h"
#include "tables/memory_reports.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/sparse_matrix.h"
#include "stores/value_stores.h"

namespace program {

namespace {

bool moverSlotInUse() { return tables::zgmemwf.workFile(tables::slot::kMv).Use; }

}  // namespace

// Reads the clock into CpuEnd even when ReportCpu is off, because noteInterpreterTime later
// subtracts CpuStart from the same field. Only the message depends on the setting, so this has to
// run before that note.
void reportCpuTotal() {
    services::qvcpu(m().switches.CpuEnd, errorText());
    checkCall();
    if (zgpf1.ReportCpu) {
        say(" [Total CPU is %r seconds.]", kNoPiece, kNoPiece, kNoText, kNoText, kNoText, 0, 0,
            m().switches.CpuEnd - m().switches.CpuStart);
    }
}

// Shared by the normal end and errorEnd, so it leaves a failure in the error text and does not
// call checkCall. errorEnd runs outside the try blocks of runBlock and runBranch, where a throw
// from here would not be caught. normalEnd makes the check itself after the call.
void closeDataFiles() {
    const tables::RunTables& files = tables::rvinc5;
    command::ExtrapolationUnits units19{};
    // The four extrapolation units are looked up by consecutive codes, kExtrapolation1 + 0 to
    // kExtrapolation1 + 3, so those codes must stay adjacent and in order.
    for (int k = 0; k < 4; ++k) units19[static_cast<std::size_t>(k)] = command::runFileUnit(command::unit::kExtrapolation1 + k);
    command::zgcdfe(files.MMNFL, auxiliaryHead.NUMFL, files, m().dataUnits, auxiliaryHead.flag(11),
                    m().run.settings.Extrapolate, units19, errorText());
}

// Silent unless the clock was read and compressions took more than 150 seconds; exactly 150 still
// gives no message.
void reportCompressions() {
    const services::BasicSettings& b = services::qvbas1;
    if (!b.ClockRead || b.CompressionCpu <= 150.0f) return;
    say(R"(\n Total CPU time for compressions %t %r seconds.)",
        R"(\n  You might like to consider not allowing compressions\n%t)",
        R"(\n  [See the section in QVD-5 about compressions in BR48.])", "in BR48A was about",
        "   {though larger values of MMNZ may then be needed).", kNoText, 0, 0, b.CompressionCpu);
}

void adviseSparseSizes() {
    if (!m().switches.SIMWANT) return;
    const services::BasicSettings& b = services::qvbas1;
    // Without BR48 the third size shown is a copy of the second: with MMNZ1 at 5000 the line ends
    // in MMNZ2=5000. The copy overwrites the shared record, not just the text.
    if (!m().settings.UseBR48) pknz2.MMNZ2 = pknz2.MMNZ1;
    services::FixedString mmnz2(80);
    int length = 0;
    // The message call carries only two integers, so the third size is turned into text and goes
    // in through %t. Only the first length characters are passed on, which keeps the field's
    // padding out of the line.
    services::qvpitc(pknz2.MMNZ2, mmnz2, length, errorText());
    checkCall();
    say(R"(\n (Minimum values for successful completion seem to be:)", R"(\n   MMNZ=%i, MMNZ1=%i, MMNZ2=%t.))",
        kNoPiece, mmnz2.view().substr(0, static_cast<std::size_t>(length)), kNoText, kNoText, pknz2.MMNZ,
        pknz2.MMNZ1, 0.0f);
    if (!b.CompressBR48.view().starts_with("no ")) {
        say1(R"(  (But if you reset these parameters,\n %t)", "   ideally set them a few percent higher.)");
    }
    if (tables::zgmnz.IncreaseCount < 1) return;
    say2(R"(\n \%\% ADVICE. During this run MMNZ,MMNZ1 were)", R"(\n      reallocated %i times. This may have\n %t.)",
         "   slowed down this run considerably", kNoText, tables::zgmnz.IncreaseCount);
    // Normally the time is shown only when the clock was read and it exceeds 200 seconds. Debug
    // flag 178 lowers the limit to anything above zero and drops the clock condition.
    if ((b.ClockRead && b.ReallocationCpu > 200.0f) ||
        (services::debugFlag(178) != 0 && b.ReallocationCpu > 0.0f)) {
        say("  These reallocations added about %r seconds to", R"(\n   the total CPU time for this run.)", kNoPiece,
            kNoText, kNoText, kNoText, 0, 0, b.ReallocationCpu);
    }
    say2("  We strongly suggest that you include an appropriate", R"(\n    statement of the form %t\n    %t.)",
         R"("start with mmnz = <value> ;")", " (see section 13.3 of QVD-3) in your Command file");
    say("  [Be guided by the minimum values shown just above.]");
}

// Applies to a run that simulates or that forms equations without simulating; any other run gets
// no memory report. The request carries two sets of sizes, which differ only when memory is
// shared.
void reportMemory() {
    if (!m().switches.SIMWANT && !m().settings.EquationsWithoutSimulation) return;
    tables::TotalMemoryRequest request;
    request.AutomaticAccuracy = zgrcw1.AutomaticAccuracy != 0;
    request.Subintervals = zgpf1.Subintervals;
    request.Simulation = m().switches.SIMWANT;
    request.EquationsWithoutSimulation = m().settings.EquationsWithoutSimulation;
    const tables::SparseMatrixStore& store = tables::zgmnz;
    request.First = {store.MMNZ, store.MMNZ1, store.MMNZ2};
    // With shared memory the sizes of the shared arrays are reported.
    request.Second = tables::zgmemwf.SharingMemory ? std::array<std::int64_t, 3>{zgnzbg.MMNZ, zgnzbg.MMNZ1, zgnzbg.MMNZ2}
                                                   : request.First;
    request.BR48 = m().settings.UseBR48;
    request.LHSNZBIG = zgnzbg.LHSNZBIG;
    tables::zgtmem(request, services::zgdebg, errorText());
    checkCall();
}

// Uses the CpuEnd set by reportCpuTotal. With CpuStart at 10, a CpuEnd of 610 gives exactly 600
// and no note; anything later gives one.
void noteInterpreterTime() {
    if (!m().switches.RVRUN || m().switches.CpuEnd - m().switches.CpuStart <= 600.0f) return;
    say(R"(\n \%\% Information. If you had a source-code version of %s)",
        R"(\n   were using a ZEMLO-generated program instead of RUNVEK,)",
        R"(\n  the total CPU time would have been considerably less\n%s)", "QOLVENT and",
        "  (probably 50 to 80 per cent less).", kNoText, 0, 0, 0.0f);
}

// A run with one subinterval and no automatic accuracy has no report; two subintervals, or
// automatic accuracy alone, are enough for one. When the kMv work file is in use, the report on
// the mv arrays must stay between the zgarmv and zgwdmv calls.
void reportConvergence() {
    if (zgpf1.Subintervals <= 1 && zgrcw1.AutomaticAccuracy == 0) return;
    if (moverSlotInUse()) {
        tables::zgarmv(true, errorText());
        checkCall();
    }
    const tables::ModelTables& t = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    // A "W-" text reports problems listed; the run goes on.
    solve::zgwmve(t.NUMBVC, t.bvcnam, t.bvcncp, r.DIMMV, r.MvValuesInUse, r.mvmaxp, r.mvmaxc, r.mvmeap, r.mvmeac,
                  r.mvsint, r.mvxtpc, errorText());
    checkCall();
    if (moverSlotInUse()) {
        tables::zgwdmv(errorText());
        checkCall();
    }
}

void reportWarningTotals() {
    solve::zgerwa(errorText());
    checkCall();
    if (zglowacc == 0) return;
    // The accuracy summaries of the solutions come with the loops.
    solve::zgface("veryend", "b", zgpf1.StepCounts, zgrcw1.AutomaticAccuracy != 0, zgpf1.Subinterval,
                  zgpf1.Subintervals, 0, {}, {}, errorText());
    checkCall();
}

// Turns a run that got through its solutions into an error end. It comes after the reports, so
// they are still written, and before closeMainFiles, which errorEnd then calls instead.
void stopWhenSingular() {
    if (!orsng.Singular) return;
    say(R"(\n \%\% LHS Matrix was structurally singular and have\n%t.)", R"(\n  [See section 15.2 of QVD-3.]\n%t)",
        R"(\n  Keep this in mind when looking at the simulation\n%t\n)",
        "   modified one or more equations in order to solve the model", "  Check the LOG file to see the details.",
        "   results and updated data.", 0, 0, 0.0f);
    ownError("E-LHS Structurally Singular");
}

// Called by errorEnd too, so, as with closeDataFiles, the error text is left for the caller to
// test.
void closeMainFiles() {
    command::RunEnd end;
    end.Updates = m().switches.Updates;
    end.LevelsResults = m().settings.LevelsResults;
    end.Complementarities = tables::rvcomp.NUMCP;
    command::zgcmf(m().run, end, errorText());
}

void reportEquationAccuracy() {
    if (!m().switches.SIMWANT || !zgpf1.WarnSolveAccuracy) return;
    solve::pkrens(pkwens, errorText());
    checkCall();
}

void probeMemoryAtEnd() {
    if (services::debugFlag(95) == 0) return;
    services::qvhmem("at the end", m().switches.MemoryProbe, errorText());
    checkCall();
}

// Does nothing when no problem was recorded. Otherwise it writes the stored lines that are not
// blank, then the error size, and leaves through internalError, so normalEnd does not return to
// runBlock. The total is added only above one: three problems give "a total of 3", a single one
// gives no count.
void reportShockCheck() {
    if (shsolcheck1.Problem == 0) return;
    say(" ");
    for (const services::FixedString& line : shsolcheck2) {
        if (!line.trimmed().empty()) say1("%t", line.view());
    }
    say(" [Size of error is %r.]", kNoPiece, kNoPiece, kNoText, kNoText, kNoText, 0, 0, shsolcheck1.ErrorSize);
    if (shsolcheck1.Problems > 1) {
        say2("There were a total of %i such errors during the run.",
             "The information above relates to the first of these.", kNoText, kNoText, shsolcheck1.Problems);
    }
    say1("%t above probably indicates a bug in this program.", "Sorry, the");
    internalError("E-Shock/Solution check problem");
}

// The steps run in a fixed order, and a failed check in one of them skips the rest by leaving for
// the error end. The CPU total comes first because a later note needs its reading, and data files
// are closed only if the model's tables were allocated.
void normalEnd() {
    reportCpuTotal();
    if (m().switches.TABLESDONE) {
        closeDataFiles();
        checkCall();
    }
    reportCompressions();
    adviseSparseSizes();
    reportMemory();
    noteInterpreterTime();
    reportConvergence();
    reportWarningTotals();
    stopWhenSingular();
    // The run's files are closed whole, and a signal from then on lets the
    // run end as it would: acted on once the closing has begun, it would
    // turn the run into an error end that no longer knows the files the
    // closing had closed and kept (the Display file), and cannot name them.
    const platform::interrupts::Deferred closing;
    closeMainFiles();
    checkCall();
    reportEquationAccuracy();
    probeMemoryAtEnd();
    reportShockCheck();
}

}  // namespace program
