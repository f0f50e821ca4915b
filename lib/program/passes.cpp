// The solution and pass loops, the pass body and the end of a pass.
#include "program/passes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "command/data_file_closing.h"
#include "command/option_records.h"
#include "command/run_files.h"
#include "program/extra_action_loop.h"
#include "program/main_records.h"
#include "program/pass_planner.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/dates.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "solve/complementarity_runs.h"
#include "solve/lu_flags.h"
#include "solve/newton_subtotals.h"
#include "solve/shock_check.h"
#include "solve/simulation_setup.h"
#include "statements/averages_file.h"
#include "statements/coefficient_writers.h"
#include "statements/model_interface.h"
#include "tables/bcv_set_tables.h"
#include "tables/object_sizes.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace program {

namespace {

// All the state of the pass loops sits in this one shared record, so the functions below pass
// values to each other through it and their order matters: SHOWNPASS must be stepped before the
// pass switches are computed, and FSTPAS set before the plan is made.
PassState& p() { return zgmain.passes; }

// The single-precision value 1 - 2**-21, held as a double: a SUBEND at
// least this close to 1 ends the automatic-accuracy subintervals.
constexpr double kNearlyOne = 0.9999995231628418;
// The largest size an element table can take.
constexpr std::int64_t kLargestElementTable = 2147483646;
void sayCpu(std::string_view fmt, std::string_view text, int n, float seconds) {
    say(fmt, kNoPiece, kNoPiece, text, kNoText, kNoText, n, 0, seconds);
}

// A reading has meaning only as a difference: beginSolution and runFirstGroups store one, and
// testLoops and endPass subtract it from a later one.
float readCpu() {
    float seconds = 0.0f;
    services::qvcpu(seconds, errorText());
    checkCall();
    return seconds;
}

// Pass 0 occurs only when beginSolution chose FIRSTPASS 0; it then stores -1 in Pass and makePass
// steps that to 0 before the pass body runs.
bool preliminaryPass() { return zgpf1.Pass == 0; }
bool fromExistingFiles() { return zgpf1.FromEquationsAndBcv; }
bool postSimulation() { return zgpostsim1.Phase; }
const command::RunSwitches& requests() { return m().run.switches; }

// ---- The pass body

// The set and subset tables with the element names, written on the pass
// after the first full pass when debug flag 141 is set.
void dumpSets() {
    const tables::RunTables& r = tables::rvinc5;
    say2(" NUMST=%i, NUMSS=%i", kNoPiece, kNoText, kNoText, r.NUMST, r.NUMSS);
    say2(" TPSTEL=%i, NSSMP=%i", kNoPiece, kNoText, kNoText, zgtpei.TPSTEL, zgtpsi.NSSMP);
    for (int i = 1; i <= r.NUMST; ++i) {
        // Only sets whose stelst letter is "k" have their elements listed; the others are passed
        // over before elad is used.
        if (r.stelst(i).view() != "k") continue;
        say2("I=%i, STNM(I)=\"%t\"", ", ELAD(I)=%i", r.stnm(i).trimmed(), kNoText, i, r.elad(i));
        // The elements of a set lie side by side in stel from position elad. With elad 11 and size
        // 3 the loop reads positions 11, 12 and 13.
        for (int j = 1; j <= r.ssz(i); ++j)
            say1("J=%i, STEL(TMPI1)=\"%t\"", tables::rvinc3.stel(r.elad(i) - 1 + j).trimmed(), j);
    }
    for (int i = 1; i <= r.NUMSS; ++i) {
        say2("Subset mapping from %t to %t", kNoPiece, r.stnm(r.ssltsn(i)).trimmed(), r.stnm(r.ssbgsn(i)).trimmed());
        say2("This is subset mapping %i. SSMPST=%i", kNoPiece, kNoText, kNoText, i, r.ssmpst(i));
        // A start position of zero or less would index ssmp before its first entry, so such a
        // mapping gets its heading lines only.
        if (r.ssmpst(i) <= 0) continue;
        // A mapping has one entry for each element of the smaller set, so the size comes from
        // ssltsn and not from ssbgsn.
        for (int j = 1; j <= r.ssz(r.ssltsn(i)); ++j)
            say2("J=%i, SSMP(TMPI1)=%i", kNoPiece, kNoText, kNoText, j, tables::rvinc6.ssmp(r.ssmpst(i) - 1 + j));
    }
}

// The post-simulation set-up (never in this program).
void setUpPostSimulationPass() {
    if (!postSimulation()) return;
    // The end solution is carried into simres first, because the ssvfts call that follows takes
    // simres as its input.
    if (zgpostsim1.Pass2 && m().switches.SIMWANT) {
        tables::zgetsp(std::span<const float>(tables::rvinc5.endsol.data(), tables::rvinc5.endsol.size()),
                       std::span<float>(tables::simres0.simres.data(), tables::simres0.simres.size()), errorText());
        checkCall();
        if (m().switches.ZGRUN) {
            statements::ssvfts("F", tables::rvinc1.NUMVC, services::CharArrayView{}, tables::simres0.DSMRES,
                               std::span<float>(tables::simres0.simres.data(), tables::simres0.simres.size()),
                               errorText());
            checkCall();
        }
    }
    if (zgpostsim1.Pass3) {
        solve::zgssim("juststss", rvotl3, m().settings.SSL, p().SHOWNPASSES, zgrcw1.AutomaticAccuracy != 0, m().run.model,
                      errorText());
        checkCall();
    }
}

// The value stores started with one element each.
void startValueStores() {
    // The allocators share one signature, which lets a single loop start them all and check the
    // error text after each one. The pass body calls this on the preliminary pass only.
    for (auto allocate : {tables::allrcm, tables::allicm, tables::allrcmps, tables::allicmps, tables::allucm,
                          tables::allcow, tables::allssm}) {
        allocate("p", 1, errorText());
        checkCall();
    }
}

// The pass messages.
void writePassMessages() {
    const PassState& s = p();
    // The preliminary pass is tested first. An extrapolation falls through both branches and gets
    // its own message in passBody, as does a Solution number above StepCounts, which is left
    // without a message here.
    if (preliminaryPass()) {
        say1(R"(\n --->  Beginning the preliminary %s)", "pass (aimed at sets and subsets).");
    } else if (zgpf1.Solution <= zgpf1.StepCounts && !s.EXTRAPSOL) {
        if (!m().switches.SIMWANT) {
            say(R"(\n --->  Beginning the reads, formulas (etc).)");
        } else if (zgpf1.Subintervals == 1) {
            say2(R"(\n --->  Beginning pass number %i)", " of %i-pass calculation.", kNoText, kNoText, s.SHOWNPASS,
                 s.SHOWNPASSES);
            if (m().settings.Newton) say1(" [This is actual Euler step number %i.]", kNoText, zgpf1.Pass);
        } else {
            const std::string number = services::digitsOf(zgpf1.Subinterval, errorText());
            checkCall();
            say2(R"(\n --->  Beginning pass number %i)", " of %i-pass calculation, %s %t.", "subinterval", number,
                 s.SHOWNPASS, s.SHOWNPASSES);
        }
    }
    // The mark of the previous pass moves to Member2 before Member1 is cleared for this pass; in
    // the other order it would be lost. On pass 1 there is no earlier pass, so Member2 keeps what
    // it had.
    if (s.SHOWNPASS > 1) cplog9.Member2 = cplog9.Member1;
    cplog9.Member1 = false;
}

// The second message of a post-simulation pass.
void writePostSimulationMessage() {
    if (!postSimulation()) return;
    if (zgpostsim1.Pass1) {
        say2(R"(\n [On this pass, do all reads and formulas, starting %t.)",
             R"(\n  This finds the post-simulation values of all %t.]\n)", "from the updated data", "Coefficients");
    } else if (zgpostsim1.Pass2) {
        say2(R"(\n [On this pass, do all sets, subsets and mappings)",
             R"(\n  defined in the PostSim part of the ZEM file.]\n)", kNoText, kNoText);
    } else if (zgpostsim1.Pass3) {
        say2(R"(\n [On this pass, carry out all actions %t)", R"(\n  in the PostSim part of the ZEM file.]\n)",
             "(reads, formulas, writes etc)", kNoText);
    }
}

// The progress of the fraction-driven pass loop.
void writeApproximateProgress() {
    if (!cplog2.Member2 || p().SHOWNPASS < 2 || postSimulation()) return;
    services::qvtog('t', 0, R"(\n Have completed %r of the approximate run so far.)",
                    R"(\n If do not redo this next step, will have done)", R"(\n  %r by the end of this next step.)",
                    kNoText, kNoText, kNoText, 0, 0, static_cast<float>(cpdbl2.Completed),
                    static_cast<float>(cpdbl2.AfterNextStep), errorText());
    checkCall();
}

// The Newton report marks.
void markNewtonVariable() {
    const PassState& s = p();
    tables::ModelTables& t = tables::rvinc1;
    if (delnewtl.Member1) {
        // The error terms start from zero on each full pass; the preliminary pass leaves them as
        // they are.
        if (!preliminaryPass()) {
            tables::RunTables& r = tables::rvinc5;
            for (int i = 1; i <= r.NewtErrSize; ++i) r.NewtErr(i) = 0.0f;
        }
        const command::NewtonReports& n = command::newtrptlog;
        // The first shown pass of solution 1 is meant, in whichever subinterval; the two terms
        // that use it then separate subinterval 1 from the later ones.
        const bool first = zgpf1.Solution == 1 && s.SHOWNPASS == 1;
        delnewtl.Member2 = (n.AtStart && zgpf1.Subinterval == 1 && first) ||
                           (n.AfterEachSubinterval && zgpf1.Subinterval > 1 && first) ||
                           (n.AfterSimulation && n.MainProgramMark) || n.AtAllStages;
    }
    // An index below 1 means that there is no such variable, and smnd must not be indexed with it.
    if (delnewti < 1) return;
    // The pass planner reads this letter: "y" makes it calculate the coefficients listed for the
    // variable. When neither branch applies, the letter keeps its earlier value.
    if (delnewtl.Member2 || m().settings.Newton) {
        t.smnd(delnewti).assign("y");
    } else if (delnewtl.Member1) {
        t.smnd(delnewti).assign("n");
    }
}

// This needs SHOWNPASS already stepped for the pass. It is false on the preliminary pass, where
// SHOWNPASS is 0, and true once per run of the loops: pass 1 of solution 1 in subinterval 1.
void computeFirstFullPass() {
    PassState& s = p();
    s.FSTPAS = s.SHOWNPASS == 1 && zgpf1.Solution == 1 && zgpf1.Subinterval == 1;
}

// The pass switches, the zero-coefficient switch and the
// echo.
void setPassSwitches() {
    PassState& s = p();
    const RunSwitches& w = m().switches;
    s.LATERPASS = zgpf1.Subinterval > 1 || s.SHOWNPASS > 1;
    computeFirstFullPass();
    // On the preliminary pass SHOWNPASS is 0, neither branch applies and rvkzc keeps its value.
    if (s.SHOWNPASS == 1) {
        rvkzc = m().settings.KeepZerosStep1;
    } else if (s.SHOWNPASS >= 2) {
        rvkzc = m().settings.KeepZerosLaterSteps;
    }
    // The preliminary and post-simulation passes echo whatever the options say. A simulation
    // echoes its first pass of solution 1 only, since its later passes would repeat the output,
    // unless EchoAll is set; a run without a simulation follows EchoAll alone.
    if (preliminaryPass() || postSimulation()) {
        s.ECHORD = true;
    } else if (w.SIMWANT) {
        s.ECHORD = (s.ATTEMPT == 1 && s.SHOWNPASS == 1 && zgpf1.Solution == 1) || w.EchoAll;
    } else {
        s.ECHORD = w.EchoAll;
    }
    rvcuri12 = false;
    // The switch is off in three cases: subinterval 1 of a run from existing files, the first full
    // pass when equations are formed without a simulation, and at any time under debug flag 12.
    rvotl3 = !((zgpf1.Subinterval == 1 && fromExistingFiles()) ||
               (s.SHOWNPASS == 1 && m().settings.EquationsWithoutSimulation && zgpf1.Solution == 1 &&
                zgpf1.Subinterval == 1) ||
               services::debugOn(12));
}

// Subtotals cannot be combined with existing files or Newton's
// method.
void refuseSubtotalCombinations() {
    if (tables::rvinc5.SubtotalCount <= 0) return;
    if (fromExistingFiles()) ownError("E-Subtotals and reusing old Eq file not compatible");
    if (m().settings.Newton) ownError("E-Subtotals and Newton's method not compatible");
}

// The complementarity variables' marks.
void markComplementarityVariables() {
    const PassState& s = p();
    if (!m().switches.CPAPPROX) return;
    // The marks are made only at pass 1 of solution 1. The first full pass of the run is left out,
    // except in an accurate run with cplog7 off.
    if (!((!s.FSTPAS || (!cplog7 && cplog1.AccurateRun)) && s.SHOWNPASS == 1 && zgpf1.Solution == 1)) return;
    tables::ModelTables& t = tables::rvinc1;
    // The tables endcmp and shcomp have one entry per variable of status "c", not per variable, so
    // k counts those alone. If variables 3 and 7 are the only ones with "c", they use entries 1
    // and 2.
    int k = 0;
    for (int i = 1; i <= t.NUMVC; ++i) {
        bool marked = false;
        if (t.vcstat(i).view() == "c") {
            ++k;
            marked = t.endcmp(k) > 0 || t.shcomp(k) > 0;
        }
        // Every variable is rewritten here, so marks from an earlier pass do not survive.
        t.smnd(i).assign(marked ? "y" : "n");
    }
    // The plan depends on the marks just changed. Clearing this switch makes planPass plan again
    // on the next pass that is not the first full one, instead of reusing the old plan.
    m().switches.LaterPassPlanned = false;
}

// The subtotal columns of the finished solutions.
void copySubtotalColumns() {
    const PassState& s = p();
    // Normally the columns are copied when the solutions are complete: at solution 2 of a run with
    // one step count, or at the extrapolation.
    bool columns = (zgpf1.StepCounts == 1 && zgpf1.Solution == 2) || s.EXTRAPSOL;
    // When the subtotals belong to the approximate run, the usual test is replaced: the columns
    // are copied on the passes of that run and on no others. The counts must then agree, or the
    // run stops with an internal error.
    if (m().switches.CPAPPROX && cplog8 && zgsubt1 >= 1) {
        columns = cplog1.ApproximateRun;
        if (cplog1.ApproximateRun && tables::rvinc5.SubtotalCount != zgsubt1)
            internalError("E-Expect NSUBTO=NSUBTOAC here");
    }
    if (!columns || !m().switches.SubtotalUnit2Open) return;
    const tables::RunTables& r = tables::rvinc5;
    // ENSUN is the EN0 scratch file (its open flag copied in
    // SubtotalUnit2Open), PNSUN the PN0 one.
    solve::zgceps(r.MBNCOL, r.pndsol.values(), command::runFileUnit(command::unit::kEn0),
                  command::runFileUnit(command::unit::kPn0), m().switches.SubtotalUnit2Open,
                  m().switches.SubtotalUnit1Open, r.SolutionValuesInUse, r.SubtotalCount, cplog4, false,
                  zgpf1.Subinterval, errorText());
    checkCall();
}

// The columns of the actual-file-name table read and
// written on this pass.
void chooseFileColumns() {
    PassState& s = p();
    RunSwitches& w = m().switches;
    if (postSimulation() && zgpostsim1.Pass1) {
        s.RDFSNO = 3;
    } else if (postSimulation()) {
        s.RDFSNO = 1;
    } else if (s.SHOWNPASS == 1 || preliminaryPass()) {
        // Subinterval 1 reads the original names in column 1. Later subintervals alternate between
        // two columns: subinterval 2 uses 8, subinterval 3 uses 9 and subinterval 4 uses 8 again.
        s.RDFSNO = zgpf1.Subinterval == 1 ? 1 : 8 + zgpf1.Subinterval % 2;
    } else {
        // From pass 2 on, two columns take turns: pass 2 reads through column 3, pass 3 through
        // column 4, pass 4 through column 3 again.
        s.RDFSNO = s.SHOWNPASS % 2 == 0 ? 3 : 4;
    }
    if (postSimulation() && zgpostsim1.Pass1) {
        // The reads of post-simulation pass 1 take the updated data.
        tables::RunTables& r = tables::rvinc5;
        const int numfl = auxiliaryHead.NUMFL;
        // This is the column that a subinterval after the last one would read, by the same
        // alternation as above. With one subinterval it is 8 + 0 = 8, the column of subinterval 2;
        // with two it is 8 + 1 = 9, the column of subinterval 3.
        const int column = 8 + (zgpf1.Subintervals - 1) % 2;
        for (int i = 1; i <= numfl; ++i) {
            // Only files of type "old" or "wuv" with the flsm switch set are redirected; the other
            // rows keep their names in this column.
            if (!((r.fltyp(i).view() == "old" || r.fltyp(i).view() == "wuv") && r.flsm(i))) continue;
            // A file of form "h" has its own updated file, named in column 2, when fludst is "y",
            // and otherwise keeps its original name from column 1. Files of other forms all take
            // the one shared name held in the row after the last file.
            if (r.flfm(i).view() == "h") {
                r.afn(i, s.RDFSNO).assign(r.afn(i, r.fludst(i).view() == "y" ? 2 : 1).view());
            } else {
                r.afn(i, s.RDFSNO).assign(r.afn(numfl + 1, column).view());
            }
            r.afs(i, s.RDFSNO).assign("k");
        }
        // The shared row lies one past the files in use, so it is written only when the table has
        // that many rows.
        if (numfl + 1 <= r.MMNFL) {
            r.afn(numfl + 1, s.RDFSNO).assign(r.afn(numfl + 1, column).view());
            r.afs(numfl + 1, s.RDFSNO).assign("k");
        }
    }
    if (postSimulation()) {
        s.WRFSNO = zgpostsim1.Pass1 ? 0 : 1;
        // Pass 1 switches writes and displays off, pass 2 leaves displays as pass 1 set them, and
        // pass 3 brings both back from the copies kept for the passes. The copies are needed
        // because the working switches are overwritten here.
        if (zgpostsim1.Pass1) {
            w.WRITETODO = false;
            w.DISPTODO = false;
        } else if (zgpostsim1.Pass2) {
            w.WRITETODO = false;
        } else {
            w.WRITETODO = w.WriteToDoForPasses;
            w.DISPTODO = w.DispToDoForPasses;
        }
    } else {
        // Column 1, the real output names, is used only on pass 1 of solution 1 in a run that did
        // not start from existing files.
        s.WRFSNO = s.SHOWNPASS == 1 && zgpf1.Solution == 1 && !fromExistingFiles() ? 1 : 0;
    }
    // The closing routine called in endPass is given dataUnits and not the pass state, so both
    // column numbers are copied there.
    m().dataUnits.RDFSNO = s.RDFSNO;
    m().dataUnits.WRFSNO = s.WRFSNO;
}

void echoHeaderArrayReads() {
    services::qvseha(p().ECHORD ? "on" : "off", errorText());
    checkCall();
}

// The first COUNT elements of FROM copied into TO.
template <class T>
void keepRows(const tables::NumberArray<T>& from, const tables::NumberArray<T>& to, std::size_t count) {
    // The count is cut to the shorter of the two arrays, so a column with fewer entries than the
    // table has rows is neither read nor written past its end.
    const std::size_t n = std::min({count, from.size(), to.size()});
    std::copy_n(from.data(), n, to.data());
}
template <std::size_t Length>
void keepRows(const tables::TextArray<Length>& from, const tables::TextArray<Length>& to, std::size_t count) {
    // Text elements lie in one run of characters, so the element count is multiplied by the
    // element length: 10 names of 12 characters are 120 characters.
    const std::size_t n = std::min({count, from.size(), to.size()}) * Length;
    std::copy_n(from.chars().data(), n, to.chars().data());
}

// The tuple holds references, not copies. growKeeping applies the same function to the old and the
// new tables, so columns match by position. A set column added to the tables must be added here
// too, or its rows are lost when the tables grow.
auto setColumns(tables::RunTables& t) {
    return std::tie(t.ssz, t.szub, t.stist, t.elad, t.stiscn, t.stiecn, t.stisin, t.stiein, t.sttp, t.stelst, t.stnm,
                    t.stlb, t.stistm, t.stelhd, t.stelfn, t.stpostsim);
}
// The same rule holds for the subset columns: one left out here would not survive growKeeping.
auto subsetColumns(tables::RunTables& t) {
    return std::tie(t.ssios, t.ssltsn, t.ssbgsn, t.ssmpst, t.ssenfn, t.ssenhd, t.sspostsim);
}

// The set (or subset) tables grown to N rows by ALLOCATE, keeping every
// column of the ROWS rows they held; the new rows take the allocator's
// start values.
template <class Columns>
void growKeeping(Columns (*columns)(tables::RunTables&), int rows,
                 void (*allocate)(std::string_view, int, services::CharField), int n) {
    tables::RunTables& r = tables::rvinc5;
    // A whole RunTables serves as a holder for the moved columns. It is made on the heap, which
    // keeps a large record off the stack, and is released on each way out of the function.
    auto kept = std::make_unique<tables::RunTables>();
    auto from = columns(*kept);
    auto to = columns(r);
    constexpr std::size_t kCount = std::tuple_size_v<decltype(to)>;
    // The columns are moved out before the allocator runs, because it replaces the arrays in r.
    // The move hands over the storage, so nothing is copied at this step.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(from) = std::move(std::get<I>(to))), ...);
    }(std::make_index_sequence<kCount>{});
    allocate("p", n, errorText());
    checkCall();
    // The old rows are copied back over the allocator's start values. With 50 rows held and 80
    // asked for, rows 1 to 50 get their old contents and rows 51 to 80 keep the start values.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (keepRows(std::get<I>(from), std::get<I>(to), static_cast<std::size_t>(rows)), ...);
    }(std::make_index_sequence<kCount>{});
}

// The set and subset tables from the BCV file. The tables grow only when
// the file holds more sets (subsets) than they have rows, and then keep
// every column of the rows they hold: the file does not carry them all.
void takeSetsFromBcvFile() {
    tables::RunTables& r = tables::rvinc5;
    const int unit = command::runFileUnit(command::unit::kBcv);
    if (!zgprei.StartPositionsGiven) {
        int numstf = 0;
        int numssf = 0;
        int nssmpf = 0;
        // The counts are read first, so that the tables can be grown before zgrtb1 fills them.
        tables::zgntb1(unit, r.NUMST, r.NUMSS, numstf, numssf, nssmpf, errorText());
        checkCall();
        if (numstf > r.MMNST) {
            // MMNST is passed by value, so growKeeping still knows the old number of rows after
            // the allocator has run.
            growKeeping(setColumns, r.MMNST, tables::allst, numstf);
        }
        services::incpar(numstf, r.MMNST, "MMNST", errorText());
        checkCall();
        if (numssf > r.MMNSS) {
            growKeeping(subsetColumns, r.MMNSS, tables::allss, numssf);
        }
        // The number of subsets is raised to that of the file but never lowered, so subsets
        // already known beyond it stay counted.
        r.NUMSS = std::max(r.NUMSS, numssf);
        services::incpar(numssf, r.MMNSS, "MMNSS", errorText());
        checkCall();
        zgtpsi.NSSMP = nssmpf;
        if (zgtpsi.NSSMP > tables::rvinc6.DSSMP) {
            tables::allssm("d", zgtpsi.NSSMP, errorText());
            checkCall();
        }
        services::incpar(zgtpsi.NSSMP, tables::rvinc6.DSSMP, "DSSMP", errorText());
        checkCall();
        // zgrtb1 answers in this variable how many element places are needed. It is 64 bits wide,
        // so a total too large for an int can be noticed before the element table is grown.
        std::int64_t known = 0;
        tables::zgrtb1(unit, r.MMNST, numstf, r, r.MMNSS, r.NUMSS, tables::rvinc6.DSSMP, zgtpsi.NSSMP,
                       tables::rvinc6.ssmp, p().ECHORD, known, errorText());
        checkCall();
        tables::zgszub("e", r.MMNST, r.NUMST, numstf, r, errorText());
        checkCall();
        if (known > zgtpei.TPSTEL) {
            // No element table can hold more than the largest int less one.
            if (known > kLargestElementTable) allocationError(platform::kStatusAllocFailed);
            // The limit tested above leaves room for the added one: 2147483646 + 1 = 2147483647
            // still fits in an int.
            tables::allel("d", static_cast<int>(known) + 1, errorText());
            checkCall();
        }
        // The element names are read last: they need the element table at its final size and the
        // set tables that the calls above have filled.
        tables::zgrtb2(unit, r.MMNST, r.NUMST, r, tables::rvinc3.MMEL, tables::rvinc3.stel, p().ECHORD,
                       errorText());
        checkCall();
    }
}

}  // namespace

// The context is a copy of the shared records at the moment of the call. What a statement group
// changes in it reaches the run only through the fields that runGroup takes back; a change to
// another field is dropped with the copy.
statements::GroupContext groupContext() {
    const PassState& s = p();
    const command::DataFileUnits& u = m().dataUnits;
    statements::GroupContext c;
    c.RDUN = u.RDUN;
    c.LFNORD = u.LFNORD;
    c.WRUN = u.WRUN;
    c.LFNOWR = u.LFNOWR;
    // The executors work with a single character; an empty field is given to them as a blank,
    // since its first character could not be read.
    c.LFFOWR = u.LFFOWR.view().empty() ? ' ' : u.LFFOWR.view()[0];
    c.RDFSNO = s.RDFSNO;
    c.WRFSNO = s.WRFSNO;
    c.Subinterval = zgpf1.Subinterval;
    c.Subintervals = zgpf1.Subintervals;
    c.ATTEMPT = s.ATTEMPT;
    c.Solution = zgpf1.Solution;
    c.SHOWNPASS = s.SHOWNPASS;
    c.SHOWNPASSES = s.SHOWNPASSES;
    c.FIRSTOFSOL1 = s.FIRSTOFSOL1;
    c.FSTPAS = s.FSTPAS;
    c.LATERPASS = s.LATERPASS;
    c.ECHORD = s.ECHORD;
    c.AllValuesInRange = m().switches.AllValuesInRange;
    c.AXSUN = command::runFileUnit(command::unit::kAuxStatement);
    c.Files = auxiliaryHead.NUMFL;
    c.DisplayUnit = command::runFileUnit(command::unit::kDisplay);
    c.PageWidth = zgdspi.PageWidth;
    c.PageLength = zgdspi.PageLength;
    c.Decimals = zgdspi.Decimals;
    c.NewPagePerCoefficient = zgdspl.NewPagePerCoefficient;
    c.SuppressIdenticalRows = zgdspl.SuppressIdenticalRows;
    c.OneDimensionAsRow = zgdspl.OneDimensionAsRow;
    c.DisplayMember4 = zgdspi.Member4;
    c.DisplayMember5 = zgdspi.Member5;
    c.SERTAB = m().settings.ZemloElementStyle;
    c.InitialRangeTests = zgrcw2.InitialValues;
    c.UpdatedRangeTests = zgrcw2.UpdatedValues;
    c.SubintervalLength = s.SUBLEN;
    return c;
}

namespace {

// A statement group with the run context of the pass; what the executors
// changed of the context is taken back: the files open on the data-file
// units, the Display file's page number and the lines used on that page
// (kept for the whole run), the range verdict.
void runGroup(void (*group)(statements::GroupContext&, services::CharField)) {
    statements::GroupContext c = groupContext();
    {
        // Taken back also when a signal ends the group.
        const platform::interrupts::TakeBack takeBack([&c] {
            // The context is captured by reference, so these assignments see the values as the
            // group left them and not those at the start.
            command::DataFileUnits& u = m().dataUnits;
            u.LFNORD = c.LFNORD;
            u.LFNOWR = c.LFNOWR;
            u.LFFOWR.assign(std::string_view(&c.LFFOWR, 1));
            zgdspi.Member4 = c.DisplayMember4;
            zgdspi.Member5 = c.DisplayMember5;
            m().switches.AllValuesInRange = c.AllValuesInRange;
        });
        group(c, errorText());
    }
    // The error text is checked after the inner block has closed, so the units, page position and
    // range verdict are back in the shared records even when the group failed.
    checkCall();
}

// The pass plan.
void planPass() {
    PassState& s = p();
    RunSwitches& w = m().switches;
    const bool udc = requests().UdcWanted;
    // An extrapolation carries out no statements, so it needs no plan.
    if (s.EXTRAPSOL) return;
    // When none of these cases holds, the function returns and the letters of the last plan stay
    // in force. Planned anew are the preliminary pass, the first full pass unless the run started
    // from existing files, a later pass without a standing plan, post-simulation passes, and the
    // extra pass that writes the UDC file.
    if (!((s.FSTPAS && !fromExistingFiles()) || preliminaryPass() || (!s.FSTPAS && !w.LaterPassPlanned) ||
          postSimulation() || (s.EXTRAPASS && udc)))
        return;
    const AuxiliaryHead& h = auxiliaryHead;
    PlanRequest q;
    q.DOALLI = services::debugOn(14);
    q.AuxTableUnit = command::runFileUnit(command::unit::kAuxTable);
    q.WRITETODO = w.WRITETODO;
    q.DISPTODO = w.DISPTODO;
    q.ASSERTTODO = w.ASSERTTODO;
    q.DWSDISP = m().settings.DisplayWriteAllSteps;
    q.DWSWRITE = m().settings.DisplayWriteAllSteps2;
    q.SIMWANT = w.SIMWANT;
    q.SIMPOSS = w.SIMPOSS;
    q.ModelSimulation = w.SimWantInHead;
    q.FirstPassNoUpdates = m().settings.EquationsWithoutSimulation;
    q.ExistingFiles = fromExistingFiles();
    q.NMODELACT = h.NUMIGCopy;
    q.MODELDISP = h.Flag1Copy;
    q.MODELWRITE = h.Flag8Copy;
    q.MODELASSERT = h.Flag16Copy;
    // The planner must mark the coefficients that the value files will hold, or writeValueFiles
    // would find them without values at the end of the first full pass.
    q.ValueFiles = (requests().CvlWanted || command::zgslc1.Open || w.ClosureThird) && s.FSTPAS;
    q.ExtraPass = s.EXTRAPASS && udc;
    // With the system-initiated coefficients written to the SLC or CVL
    // file, every coefficient is marked, not only the main part.
    q.AllCoefficients = m().run.switches.WriteSystemCoefficients;
    q.MainPartCount = m().NUCS;
    q.ReferencesInUse = h.NUMRIG;
    zgrftd(q, errorText());
    checkCall();
    // One plan serves the later passes. In a plain three-pass run, plans are made on passes 1 and
    // 2, and pass 3 reuses that of pass 2. With Newton's method or reports after the simulation
    // the switch stays off, unless CPAPPROX is set, and each later pass is planned again.
    if (!preliminaryPass() && !s.FSTPAS) {
        if (w.CPAPPROX || (!m().settings.Newton && !command::newtrptlog.AfterSimulation)) w.LaterPassPlanned = true;
    }
}

// The statements' start and the first two groups.
void runFirstGroups() {
    PassState& s = p();
    RunSwitches& w = m().switches;
    services::FixedString work(4);
    {
        // A Statement file without the mark of its statements' records (a
        // damaged or cut file) is named.
        const int unit = command::runFileUnit(command::unit::kAuxStatement);
        services::FileBeingRead blame(unit, "the mark 'BCBC' of its statements' records", errorText());
        services::posfil(unit, "BCBC", work, errorText());
    }
    checkCall();
    // The clock is read after the file has been positioned; endPass subtracts this reading to get
    // the time of the statements.
    s.CpuStatements = readCpu();
    // The zero-divide settings return to their start values on each pass, so what the statements
    // set on one pass does not carry over to the next.
    rvzdi = ZeroDivideSettings{1, 0, 0.0f, 0.0f};
    if ((w.ClosurePresent || w.SIMPOSS) && s.FSTPAS) {
        s.LastSetAction = zglss(auxiliaryHead.NUMIGCopy);
        s.LastSetOrWriteAction = zglssw(auxiliaryHead.NUMIGCopy, w.ClosureThird);
    }
    tables::zgsmvl.U = 0;
    if (preliminaryPass() && w.ZGRUN) {
        tables::all_smvlst(tables::rvinc1.NUMCS, errorText());
        checkCall();
    }
    // The order of the groups is fixed: these two, then the extra action loop, then m00003, which
    // passBody runs.
    runGroup(statements::m00001);
    runGroup(statements::m00002);
}

// ---- The end of a pass

// What zgwacv is told for the description headers WORD and the file KIND.
statements::ValueFileRequest valueFileRequest(std::string_view word, std::string_view kind) {
    const PassState& s = p();
    const command::RunFileArguments& run = m().run;
    statements::ValueFileRequest q;
    q.caller = m().Caller.trimmed();
    q.word = word;
    q.kind = kind;
    q.udcUnit = run.units.Udc;
    q.udcName = run.names.Udc.trimmed();
    q.avcUnit = run.units.Avc;
    q.solution = zgpf1.Solution;
    // This is the same count that planPass gives the planner as the main part, so the coefficients
    // planned and those written agree.
    q.last = m().NUCS;
    q.report = s.ECHORD;
    q.firstOfSolution1 = s.FIRSTOFSOL1;
    q.complementarities = tables::rvcomp.NUMCP;
    q.cvlWanted = run.switches.CvlWanted;
    q.everyCoefficient = run.switches.WriteSystemCoefficients;
    return q;
}

// The coefficient value files of the first full pass and of
// post-simulation passes 1 and 3.
void writeValueFiles() {
    const PassState& s = p();
    const command::RunSwitches& q = requests();
    if (!(q.SlcWanted || q.CvlWanted || q.UdcWanted)) return;
    const bool pass1 = postSimulation() && zgpostsim1.Pass1;
    const bool pass3 = postSimulation() && zgpostsim1.Pass3;
    // Without a post-simulation phase the files are written once, on the first full pass.
    // Post-simulation pass 2 is left out: it only makes sets, subsets and mappings.
    if (!((s.ATTEMPT == 1 && s.FSTPAS) || pass1 || pass3)) return;
    const bool inPostSimulation = pass1 || pass3;
    std::string kind = !inPostSimulation || q.SlcWanted ? "slc" : "udc";
    // The word chosen says which coefficients go to the file. For kind "slc" without
    // post-simulation work it is "all"; with such work the first full pass writes "notstss" and
    // pass 3 writes "juststss".
    const auto wordFor = [&](const std::string& k) -> std::string {
        if (k == "slc") {
            if (!psimmod1.PostSimulationWork) return "all";
            if (pass1) return psimmod1.Switch5 ? "none" : "juststss";
            if (pass3) return "juststss";
            return "notstss";
        }
        if (pass1) return psimmod1.Switch4 ? "notstss" : "all";
        return "juststss";
    };
    // Outside the post-simulation phase one round is made. Within it, when both the SLC and UDC
    // files are wanted, the kinds run "slc", "udc" and, if the AVC file is wanted too, "avc";
    // after that the last branch ends the loop.
    for (;;) {
        const std::string word = wordFor(kind);
        statements::zgwacv(valueFileRequest(word, kind), errorText());
        checkCall();
        if (!inPostSimulation || !(q.SlcWanted && q.UdcWanted)) break;
        if (kind == "slc") {
            kind = "udc";
        } else if (kind == "udc" && q.AvcWanted) {
            kind = "avc";
        } else {
            break;
        }
    }
    if (q.AvcWanted && ((pass1 && !psimmod1.Switch5) || pass3)) {
        const command::RunFileArguments& run = m().run;
        statements::zgwavc(run.names.Udc.trimmed(), run.units.Avc, run.names.Slc.trimmed(), m().NUCS, errorText());
        checkCall();
    }
}

// The end of the pass; answers where the run goes on.
Next endPass() {
    PassState& s = p();
    const tables::RunTables& r = tables::rvinc5;
    command::PhaseSettings phase;
    phase.Flag11 = auxiliaryHead.flag(11);
    phase.Flag13 = auxiliaryHead.flag(13);
    phase.AutomaticAccuracy = zgrcw1.AutomaticAccuracy;
    phase.Subinterval = zgpf1.Subinterval;
    phase.Subintervals = zgpf1.Subintervals;
    // The data files are closed before the value files are written and before the choice of the
    // next step, so this happens on each way out of the pass.
    command::zgcdf("c", r.MMNFL, auxiliaryHead.NUMFL, r, m().dataUnits, phase, services::zgdebg, errorText());
    checkCall();
    // Until this is set, the planner lets an accurate run carry out displays and writes that its
    // other tests would refuse. Setting it at the end of the first such pass keeps later passes
    // from repeating that output.
    if (cplog1.AccurateRun && !cplog1a) cplog1a = true;
    s.CpuAfterStatements = readCpu();
    if (zgpf1.ReportCpu)
        sayCpu("[CPU for %t is %r seconds.]", "reads, formulas etc", 0, s.CpuAfterStatements - s.CpuStatements);
    writeValueFiles();
    // Pass 1 with the main-program mark set matches none of the returns in this block and goes on
    // to the range test and the loop tests below.
    if (postSimulation()) {
        if (zgpostsim1.Pass1 && !command::newtrptlog.MainProgramMark)
            return psimmod1.Switch4 ? Next::LoopTests : Next::NormalEnd;
        if (zgpostsim1.Pass2) return Next::Preparation;
        if (zgpostsim1.Pass3) return Next::NormalEnd;
    }
    // The extra pass writes its updated coefficients as kind "udctmp". With reports after the
    // simulation it does not return here, so the range verdict is tested as well.
    if (s.EXTRAPASS && requests().UdcWanted) {
        statements::zgwacv(valueFileRequest("all", "udctmp"), errorText());
        checkCall();
        if (!command::newtrptlog.AfterSimulation) return Next::LoopTests;
    }
    // The verdict is tested after all groups have run, so the messages about the separate
    // coefficients are already out when the run stops.
    if (!m().switches.AllValuesInRange) {
        say2(R"(\n Values of at least one coefficient are not in the %s.)", R"(\n (See the earlier message.))",
             "required range", kNoText);
        ownError("E-Coeff out of range");
    }
    return preliminaryPass() ? Next::Preparation : Next::LoopTests;
}

// The pass body; answers where the run goes on.
Next passBody() {
    PassState& s = p();
    RunSwitches& w = m().switches;
    setUpPostSimulationPass();
    // FSTPAS still holds the value of the previous pass here, since setPassSwitches computes it
    // further down. The dump therefore comes at the start of the pass after the first full one,
    // when the sets have been read.
    if (services::debugOn(141) && ((postSimulation() && zgpostsim1.Pass3) || s.FSTPAS)) dumpSets();
    nwnz4 = false;
    solve::zgsin1 = 0;
    zgprei.PreliminaryPass = preliminaryPass();
    // From here on SHOWNPASS equals the pass number.
    ++s.SHOWNPASS;
    if (preliminaryPass() && !fromExistingFiles()) {
        tables::zgbpre(errorText());
        checkCall();
    }
    if (preliminaryPass()) startValueStores();
    // Combining the switch with its own old value means that once a later pass has turned it off,
    // it stays off until setUpSolutions sets it again. The preliminary pass leaves it alone, so
    // pass 1 can still rewind.
    if (!preliminaryPass()) s.EWKREWIND = s.EWKREWIND && s.SHOWNPASS == 1 && zgpf1.Solution == 1;
    if (s.EWKREWIND) {
        services::qvrew(command::runFileUnit(command::unit::kEwk), errorText());
        checkCall();
    }
    writePassMessages();
    if (w.SIMPOSS) {
        newtonAnswerRoutine(s.EXTRAPSOL, w.SIMPOSS, s.NewtonAsk, m().settings.Newton, s.NewtonAnswer,
                            s.NewtonCorrections, s.SHOWNPASS, s.SHOWNPASSES, m().run.settings.Method.view(),
                            zgpf1.Solution, zgpf1.StepCounts, zgpf1.Subinterval, zgpf1.Subintervals,
                            zgprei.PreliminaryPass, w.SIMWANT, errorText());
        checkCall();
    }
    writePostSimulationMessage();
    writeApproximateProgress();
    markNewtonVariable();
    // The steps after this one depend on it: markComplementarityVariables reads FSTPAS, and the
    // echo calls read ECHORD.
    setPassSwitches();
    refuseSubtotalCombinations();
    markComplementarityVariables();
    services::qvsefo(s.ECHORD);
    copySubtotalColumns();
    if (s.EXTRAPSOL) {
        say(R"(\n ---> Beginning the extrapolation.)");
        return Next::LoopTests;
    }
    // With one step count, solution 2 is there only for the subtotal columns copied above, so no
    // statements are run.
    if (zgpf1.StepCounts == 1 && zgpf1.Solution == 2) return Next::LoopTests;
    s.FIRSTOFSOL1 = s.SHOWNPASS == 1 && zgpf1.Solution == 1;
    chooseFileColumns();
    echoHeaderArrayReads();
    // Pass 1 of a later solution runs no statements: it goes on to the loop tests and leaves the
    // values and the plan as they stand.
    if (s.SHOWNPASS == 1 && zgpf1.Solution > 1) return Next::LoopTests;
    // With existing files the sets come from the BCV file, and planPass and the first two groups
    // are skipped. The preliminary pass ends here; otherwise the extra actions and m00003 still
    // run before the pass is closed.
    if (fromExistingFiles() && ((s.SHOWNPASS == 1 && zgpf1.Subinterval == 1) || preliminaryPass())) {
        takeSetsFromBcvFile();
        if (preliminaryPass()) return Next::Preparation;
        extraActionLoop();
        runGroup(statements::m00003);
        return endPass();
    }
    echoHeaderArrayReads();
    computeFirstFullPass();
    // The plan must stand before the first group runs, because its letters say which reads,
    // formulas and writes the pass carries out.
    planPass();
    runFirstGroups();
    if (w.EXSACTS) {
        services::qvrew(command::runFileUnit(command::unit::kExs), errorText());
        checkCall();
    }
    extraActionLoop();
    runGroup(statements::m00003);
    return endPass();
}

}  // namespace

// ---- The loops

void setUpSolutions() {
    PassState& s = p();
    RunSwitches& w = m().switches;
    const bool automatic = zgrcw1.AutomaticAccuracy == 1;
    zgpf1.Subinterval = 0;
    s.ATTEMPT = 0;
    zgpf1.Subinterval = 1;
    if ((zgpf1.Subintervals > 1 || automatic) && !cplog1.ApproximateRun && !postSimulation())
        say1(R"(\n +++>  Beginning subinterval number %i.)", kNoText, zgpf1.Subinterval);
    // Without automatic accuracy the subintervals are equal parts of the range 0 to 1. With four,
    // subinterval 1 starts at 0, has length 0.25 and ends at 0.25. The last end is set to 1.0
    // directly, so rounding cannot leave it short.
    if (!automatic) {
        const double n = zgpf1.Subintervals;
        s.SUBSTART = (zgpf1.Subinterval - 1) / n;
        s.SUBLEN = 1.0 / n;
        s.SUBEND = zgpf1.Subinterval < zgpf1.Subintervals ? zgpf1.Subinterval / n : 1.0;
    }
    s.EWKREWIND = !services::debugOn(74) && automatic &&
                  !(zgpf1.Subinterval == 1 && m().settings.EquationsWithoutSimulation);
    s.ATTEMPT = 1;
    if (automatic) {
        // With automatic accuracy the number of subintervals is not known beforehand. While the
        // end lies short of 1, one more is assumed: an end of 0.4 in subinterval 1 gives 2. An end
        // within rounding of 1 makes this the last one and is set to exactly 1.
        if (s.SUBEND >= kNearlyOne) {
            zgpf1.Subintervals = zgpf1.Subinterval;
            s.SUBEND = 1.0;
        } else {
            zgpf1.Subintervals = zgpf1.Subinterval + 1;
        }
    }
    if (w.CPAPPROX && !postSimulation() && !cplog1.ApproximateRun) {
        if (s.ATTEMPT >= 2) {
            const tables::ModelTables& t = tables::rvinc1;
            tables::RunTables& r = tables::rvinc5;
            solve::zgcpep(0, r.cpxnap, r.cpshap, 0, t.CondensedCount, t.cvcncp.values(), r.MMLIST, t.excmp.values(),
                          t.endcmp.values(), r.TEXLST, r.exlst.values(), r.TENDLST, r.endlst.values(),
                          t.shcomp.values(), r.TSHLST, r.shlst.values(), 0, 0, errorText());
            checkCall();
        }
        command::SolutionSettings& settings = m().run.settings;
        // zgcppr changes its arguments, so the number of solutions and the extrapolation switch go
        // in as integer copies and are taken back after the error check.
        std::int32_t nsol = w.NSOL;
        // The approximate run is one solution without extrapolation; the
        // further count and the two flags that the switch also covers have
        // no counterpart in this program.
        std::int32_t extrapolate = w.EXTRAP ? 1 : 0;
        std::int32_t further = 0;
        bool flag1 = false;
        bool flag2 = false;
        solve::zgcppr("approx", m().settings.ApproxRunEulerSteps, cplog7, settings.Method.field(), zgpf1.Subintervals,
                      zgpf1.StepCounts, tables::rvinc5.SubtotalCount, settings.StepCounts, nsol, extrapolate,
                      zgrcw1.AutomaticAccuracy, further, false, false, flag1, flag2, dolevl,
                      zgpf1.FromEquationsAndBcv, s.ATTEMPT, errorText());
        checkCall();
        w.NSOL = nsol;
        w.EXTRAP = extrapolate != 0;
        // The run kind is switched only after zgcppr has succeeded. The subtotal choice further
        // down reads both flags, so they must be set before it.
        cplog1.ApproximateRun = true;
        cplog1.AccurateRun = false;
        cplog2.Member2 = !services::debugOn(182);
        if (cplog2.Member2) {
            cpdbl2.Completed = 0.0;
            cpdbl2.AfterNextStep = 0.0;
        }
    }
    if (!postSimulation()) {
        tables::RunTables& r = tables::rvinc5;
        // Subtotals are made in one of the two runs: the approximate one when cplog8 is set, the
        // accurate one when it is not. The other run gets a count of zero and both scratch files
        // marked closed; a run that is neither keeps its settings.
        if ((cplog8 && cplog1.ApproximateRun) || (!cplog8 && cplog1.AccurateRun)) {
            r.SubtotalCount = zgsubt1;
            if (r.SubtotalCount > 0) {
                command::runFileFlag(command::flag::kPn0Open) = w.SubtotalUnit1Open;
                command::runFileFlag(command::flag::kEn0Open) = w.SubtotalUnit2Open;
            }
        } else if (cplog1.ApproximateRun || cplog1.AccurateRun) {
            r.SubtotalCount = 0;
            command::runFileFlag(command::flag::kPn0Open) = false;
            command::runFileFlag(command::flag::kEn0Open) = false;
        }
    }
    if (tables::zgmemwf.FurtherSwitch1) {
        if (w.RVRUN && tables::rvinc7.ucmem.allocated()) {
            tables::allucm("d", 1, errorText());
            checkCall();
        } else if (w.ZGRUN) {
            statements::ssdauc(errorText());
            checkCall();
        }
    }
    if (postSimulation()) zgpf1.StepCounts = 1;
    zgpf1.Solution = 1;
}

Next beginSolution() {
    PassState& s = p();
    const RunSwitches& w = m().switches;
    // This is how the solution loop ends: testLoops steps Solution past NSOL without a test of its
    // own, and the check is made here.
    if (zgpf1.Solution > w.NSOL) return Next::NormalEnd;
    s.CpuSolution = readCpu();
    s.EXTRAPSOL = false;
    s.ExtraPassMade = false;
    if (!w.SIMPOSS || !w.SIMWANT) {
        // Without a simulation there is nothing to step through, so a single pass does the reads
        // and formulas.
        zgpf1.Passes = 1;
    } else if (zgpf1.Solution == w.NSOL && w.EXTRAP) {
        zgpf1.Passes = 1;
        s.EXTRAPSOL = true;
    } else if (zgpf1.StepCounts == 1 && zgpf1.Solution == 2) {
        zgpf1.Passes = 1;
    } else {
        // Solutions count from 1 and the array from 0, hence the subtraction.
        zgpf1.Steps = m().run.settings.StepCounts[static_cast<std::size_t>(zgpf1.Solution - 1)];
        // Gragg's method takes one pass more than it has steps: 4 steps make 5 passes.
        zgpf1.Passes = zgpf1.Steps + (methodIs("gragg ") ? 1 : 0);
    }
    s.SHOWNPASSES = zgpf1.Passes;
    // The run begins with pass 0 only at the first attempt of solution 1, when the preliminary
    // scheme is in force and this is not an accurate run.
    s.FIRSTPASS = zgpf1.Solution == 1 && s.ATTEMPT == 1 && zgprei.SchemeInForce && !cplog1.AccurateRun ? 0 : 1;
    // Both counters start one below the first pass, because makePass steps Pass and passBody steps
    // SHOWNPASS before using them.
    s.SHOWNPASS = s.FIRSTPASS - 1;
    if (cplog2.Member2) {
        // The first step is the even share of the whole: with 4 steps it is 0.25. The product with
        // Steps being an integer is no concern, as 1.0 makes the division a floating one.
        cpdbl2.StepFraction = 1.0 / zgpf1.Steps;
        cpdbl3 = cpdbl2.StepFraction;
    }
    zgpf1.Pass = s.FIRSTPASS - 1;
    return Next::PassLoop;
}

void beginPassLoop() {
    PassState& s = p();
    s.EXTRAPASS = false;
    // For a simulation the count from beginSolution stands; a post-simulation phase replaces it
    // below with 3 passes or 1.
    if (!postSimulation()) return;
    if (psimmod1.Switch5) {
        zgpf1.Passes = 3;
    } else if (psimmod1.PostSimulationWork) {
        zgpf1.Passes = 1;
    } else {
        internalError("E-Unexpected DoPostsim values");
    }
    s.SHOWNPASSES = zgpf1.Passes;
}

Next makePass() {
    ++zgpf1.Pass;
    // The three marks are cleared on each pass, so at most one is set, and none outside the
    // post-simulation phase.
    zgpostsim1.Pass1 = false;
    zgpostsim1.Pass2 = false;
    zgpostsim1.Pass3 = false;
    if (postSimulation()) {
        zgpostsim1.Pass1 = zgpf1.Pass == 1;
        zgpostsim1.Pass2 = zgpf1.Pass == 2;
        zgpostsim1.Pass3 = zgpf1.Pass == 3;
        // The mark serves pass 1 only; clearing it here keeps the later passes from being taken
        // for Newton report work in endPass.
        if (zgpf1.Pass >= 2) command::newtrptlog.MainProgramMark = false;
    }
    return passBody();
}

Next testLoops() {
    PassState& s = p();
    const RunSwitches& w = m().switches;
    bool again = false;
    if (cplog2.Member2) {
        // The number of passes is open while the loop is driven by the completed fraction, so the
        // shown total is kept at least one ahead: after pass 5 of a shown 5 it becomes 6. The loop
        // goes on until the fraction reaches 1.
        s.SHOWNPASSES = std::max(zgpf1.Pass + 1, s.SHOWNPASSES);
        again = cpdbl2.Completed < 1.0;
    } else {
        again = zgpf1.Pass < zgpf1.Passes;
    }
    if (again) return Next::PassLoop;
    // ExtraPassMade limits this to one extra pass per solution; beginSolution clears it. Without
    // that mark the test would ask for the pass again each time the loop ended.
    if (services::debugOn(161) && !s.EXTRAPSOL && !s.EXTRAPASS && !s.ExtraPassMade &&
        (!cplog1.ApproximateRun || cplog7)) {
        say1(R"(\n [Doing extra pass to get updated coefficient values\n%s)", "   from this solution.]");
        s.EXTRAPASS = true;
        s.ExtraPassMade = true;
        return Next::ExtraPass;
    }
    // The shock check is made once the passes of a solution are finished, including an extra pass,
    // and before Solution is stepped, since it is given the number of the solution just ended.
    if (w.SIMWANT && !s.EXTRAPSOL && !postSimulation()) {
        shockCheckRoutine("endmstsl", command::runFileUnit(command::unit::kSwk), zgpf1.Solution, zgpf1.Subinterval,
                          w.CpApproxAtStart, s.SUBSTART, s.SUBLEN, errorText());
        checkCall();
    }
    const float end = readCpu();
    if (!s.EXTRAPSOL && zgpf1.ReportCpu && w.SIMWANT)
        sayCpu("[CPU for all of this %i-step calculation is %r seconds.]", kNoText, zgpf1.Steps, end - s.CpuSolution);
    // The number is stepped after the shock check and the CPU report; beginSolution then decides
    // whether such a solution exists or the run ends.
    ++zgpf1.Solution;
    return Next::Solution;
}

}  // namespace program
