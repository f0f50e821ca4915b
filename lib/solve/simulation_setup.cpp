// The set-up of a simulation and the top of the Solution file.
#include "solve/simulation_setup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "closure/argument_references.h"
#include "closure/command_file_choices.h"
#include "closure/component_lists.h"
#include "closure/set_headers.h"
#include "closure/solution_arrays.h"
#include "components/argument_lists.h"
#include "components/component_names.h"
#include "closure/terminal_menu.h"
#include "closure/variable_headers.h"
#include "command/run_files.h"
#include "command/statement_store.h"
#include "command/verbal_description.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "run_records/shared_records.h"
#include "services/close_files.h"
#include "services/basic_settings.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "solve/complementarity_runs.h"
#include "solve/shock_check.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

// Passed as the trace name to the error helpers throughout, so a failure in a helper below is
// reported under the same name as one in zgssim.
constexpr std::string_view kSetupTrace = "ZGSSIM";
// This text and the next serve two purposes in chooseComponents: they are the key handed to the
// Command file choice and the description handed to the terminal chooser. Changing the wording
// therefore changes the statement key too, not just a prompt.
constexpr std::string_view kCumulativeDesc = "cumulatively-retained endogenous";
constexpr std::string_view kXacDesc = "XAC-retained";
constexpr std::string_view kChooserLetters = "amn1fsLw";
// Four blanks, matching the form of the real block that the shock work file uses for its values.
constexpr std::string_view kSetupBlockBlanks = "    ";
// The number of multi-step solutions with which XAC-retained components
// are chosen.
constexpr int kXacSolutions = 3;

// The top of the Solution file has been written in this run.
bool solutionTopWritten = false;

// A list of retained (or exogenous, endogenous, shocked) components.
using RetainedList = closure::ComponentList;

// The backsolved-variable list with its closure.
struct BacksolvedVariables {
    // Numbers are 1-based. The lists below have one entry per element of this one, in the same
    // order, except names and setNumbers, which hold several characters or numbers per variable.
    std::vector<std::int32_t> variables;  // numbers among all variables
    // One flat run of characters: nameView steps through it 15 at a time, so every name appended
    // must be exactly that wide, blanks included.
    std::vector<char> names;              // 15 characters each
    // setNumbers joins the argument sets of all listed variables end to end. There is no pointer
    // array: the part of a variable is found by adding up nind of the variables before it.
    std::vector<std::int32_t> ncomp, nind, setNumbers;
    RetainedList exo, endo, shocked;
    // Declared length of every component list, at least 1. It is the total number of components of
    // the listed variables once buildBacksolvedList has run.
    int mmlist = 1;
    int nvar() const { return static_cast<int>(variables.size()); }
    // The view points into names, so take it only after the last name has been appended; growing
    // the vector may move the characters.
    services::CharArrayView nameView() const { return {names.data(), 15, variables.size()}; }
};

// Appends entries FIRST..FIRST+COUNT-1 of SOURCE (1-based first) to LIST
// when the count lies between 0 and NCOMP (exclusive).
bool appendEntries(RetainedList& l, std::int32_t count, std::int32_t ncomp, const tables::NumberArray<std::int32_t>& source,
                   std::int64_t& next, CharField errtxt) {
    // The count is recorded even when no entries follow. A count of 0 means none and a count of
    // NCOMP means all, so neither needs a list; only a choice in part is spelled out. With 10
    // components, a count of 3 appends 3 numbers, while 0 or 10 appends nothing.
    l.counts.push_back(count);
    if (count <= 0 || count >= ncomp) return true;
    // NEXT is a 0-based position in SOURCE, so NEXT + COUNT may equal the size but not exceed it.
    // The test comes before the copying loop to keep that loop inside the array.
    if (next + count > static_cast<std::int64_t>(source.size()))
        return closure::failInternal("E-Closure list shorter than its counts", kSetupTrace, errtxt);
    for (std::int32_t i = 0; i < count; ++i) l.list.push_back(source[static_cast<std::size_t>(next + i)]);
    // NEXT is kept by the caller from one variable to the next. It moves only for variables chosen
    // in part, because only those have entries in SOURCE.
    next += count;
    l.length += count;
    return true;
}

// Builds the backsolved-variable list and its closure counts and lists.
bool buildBacksolvedList(BacksolvedVariables& b, CharField errtxt) {
    const tables::ModelTables& t = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    // One cursor for each of the exogenous, endogenous and shocked lists of the run, since the
    // three advance by different amounts per variable.
    std::int64_t nextEx = 0, nextEnd = 0, nextSh = 0;
    int condensed = 0;
    // The list's own set-number array holds the sets of every variable.
    const std::size_t dbvcsn = static_cast<std::size_t>(std::max(t.NVCSTN, 0));
    for (int v = 1; v <= t.NUMVC; ++v) {
        const char status = t.vcstat(v).view()[0];
        // Only condensed and backsolved variables enter the list; any other status letter is
        // passed over and gets no place in the parallel arrays.
        if (status != 'c' && status != 'b') continue;
        const std::int32_t nc = t.ncp(v);
        const std::int32_t na = t.vcnind(v);
        b.variables.push_back(v);
        const std::string_view name = t.vcnam(v).view();
        b.names.insert(b.names.end(), name.begin(), name.end());
        b.ncomp.push_back(nc);
        b.nind.push_back(na);
        // Tested before the numbers are appended. The listed variables are a selection of all
        // variables, so their set numbers should fit in the number held for all of them.
        if (b.setNumbers.size() + static_cast<std::size_t>(std::max(na, 0)) > dbvcsn)
            return closure::failInternal("E-DBVCSN error", kSetupTrace, errtxt);
        for (std::int32_t a = 0; a < na; ++a) b.setNumbers.push_back(t.vcstn(t.vcstnp(v) + a));
        if (status == 'c') {
            // The closure tables are indexed by position among the condensed variables, not by V.
            // For statuses c, b, c the third variable is the second condensed one and uses index
            // 1.
            ++condensed;
            if (condensed > t.CondensedCount)
                return closure::failInternal("E-Condensed variable not in the closure tables", kSetupTrace, errtxt);
            const std::size_t k = static_cast<std::size_t>(condensed - 1);
            // Each of the three calls must be made for every condensed variable in table order,
            // because the cursors find the entries of a variable only by having passed those of
            // the variables before it.
            if (!appendEntries(b.exo, t.excmp[k], nc, r.exlst, nextEx, errtxt) ||
                !appendEntries(b.endo, t.endcmp[k], nc, r.endlst, nextEnd, errtxt) ||
                !appendEntries(b.shocked, t.shcomp[k], nc, r.shlst, nextSh, errtxt))
                return false;
        } else {
            // A backsolved variable is endogenous in all its components, so its endogenous count
            // is the full NC, which by the counting rule needs no list entries, and no cursor
            // moves.
            b.exo.counts.push_back(0);
            b.endo.counts.push_back(nc);
            b.shocked.counts.push_back(0);
        }
        b.endo.total += b.endo.counts.back();
    }
    std::int64_t all = 0;
    for (std::int32_t n : b.ncomp) all += n;
    // Summed in 64 bits and then limited, so that the cast to int cannot overflow. Components 3
    // and 4 give 7; an empty list gives 1, which keeps the arrays from having zero length.
    b.mmlist = static_cast<int>(std::clamp<std::int64_t>(all, 1, services::kLargest4ByteInteger));
    // Pads the lists with zeros to the declared length. The field length still tells how many
    // leading entries are real, so code reading a list must go by it and not by the vector's size.
    for (RetainedList* l : {&b.exo, &b.endo, &b.shocked}) l->list.resize(static_cast<std::size_t>(b.mmlist), 0);
    return true;
}

// The argument tables of the run for the variables of the list.
closure::ArgumentReferenceTables referenceTables(const BacksolvedVariables& b) {
    const tables::RunTables& r = tables::rvinc5;
    closure::ArgumentReferenceTables a;
    a.nv = b.nvar();
    a.names = b.nameView();
    a.nind = b.nind;
    // The set numbers must be the ones gathered together with nind. The model's own array also
    // covers variables that are not in this list, so its entries would not line up with these
    // counts.
    a.stn = b.setNumbers;
    a.sets = closure::runSetTables();
    a.declarations = {r.MMNSS, r.NUMSS, r.ssltsn.values(), r.ssbgsn.values()};
    a.subsets = closure::runSubsetTables();
    return a;
}

// Chooses the components described by DESC from the endogenous ones of the
// list: from the Command file (every endogenous component without a
// statement), or at the terminal.
bool chooseComponents(const BacksolvedVariables& b, std::string_view desc, bool fromCommandFile, RetainedList& out,
                      CharField errtxt) {
    // Counts and list are reset on each call, so a repeated terminal choice does not start from
    // the entries of the rejected one.
    out.counts.assign(static_cast<std::size_t>(std::max(b.nvar(), 1)), 0);
    out.list.assign(static_cast<std::size_t>(b.mmlist), 0);
    if (fromCommandFile) {
        closure::StatementChoice in;
        in.avadj = "endogenous";
        in.key = desc;
        // The default choice goes with the dfcnt, dflen and dflist fields, which are set to the
        // same endogenous list as the available components.
        in.deflt = 'a';
        in.tables = referenceTables(b);
        in.ncomp = b.ncomp;
        in.mmlist = b.mmlist;
        in.listName = "MMLIST";
        // Availability is limited to the endogenous components, in the same counts-and-list form
        // that buildBacksolvedList produces.
        in.avcnt = b.endo.counts;
        in.avlen = b.endo.length;
        in.avlist = b.endo.list;
        in.dfcnt = b.endo.counts;
        in.dflen = b.endo.length;
        in.dflist = b.endo.list;
        in.setInfo = true;
        in.subsetInfo = true;
        closure::cmchss(in, out.counts, out.length, out.list, out.total, errtxt);
        return !failedWithTrace(errtxt, kSetupTrace);
    }
    // The availability and choice arrays: a letter per component of the
    // list's variables.
    std::string avstat(static_cast<std::size_t>(b.mmlist), ' ');
    std::string stat(avstat.size(), ' ');
    closure::TerminalChooser chooser;
    chooser.avadj = "endogenous";
    chooser.desc = desc;
    chooser.nv = b.nvar();
    chooser.names = b.nameView();
    chooser.ncomp = b.ncomp;
    chooser.mmlist = b.mmlist;
    chooser.listName = "MMLIST";
    chooser.avcnt = b.endo.counts;
    chooser.avlen = b.endo.length;
    chooser.avlist = b.endo.list;
    // Both letter arrays are local strings of mmlist characters and are wanted only while chss
    // runs.
    chooser.avstat = CharField(avstat);
    chooser.stat = CharField(stat);
    chooser.setInfo = true;
    chooser.subsetInfo = true;
    chooser.tables = referenceTables(b);
    closure::ChosenComponents chosen{out.counts, 0, out.list, 0};
    closure::chss(chooser, kChooserLetters, chosen, errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return false;
    // The length and total of the choice come back in the structure and have to be copied to OUT;
    // the counts and the list were handed over as OUT's own arrays.
    out.length = chosen.len;
    out.total = chosen.total;
    return true;
}

// The cumulatively-retained endogenous components: at the terminal the menu
// is offered again until at least one is chosen.
bool chooseCumulative(const BacksolvedVariables& b, bool fromCommandFile, bool recovery, RetainedList& out,
                      CharField errtxt) {
    // With a Command file the choice is made once, after a heading. The minimum of one component
    // is enforced only in the terminal loop, so an empty result is accepted here.
    if (fromCommandFile) {
        services::qvto1(R"(\n CUMULATIVELY-RETAINED ENDOGENOUS\n%s\n)", " --------------------------------", 0, errtxt);
        if (failedWithTrace(errtxt, kSetupTrace)) return false;
        return chooseComponents(b, kCumulativeDesc, true, out, errtxt);
    }
    for (;;) {
        if (!chooseComponents(b, kCumulativeDesc, false, out, errtxt)) return false;
        if (out.total > 0) return true;
        services::qvto1(R"(\n At least one component must be %s)", "cumulatively-retained endogenous.", 0, errtxt);
        if (failedWithTrace(errtxt, kSetupTrace)) return false;
        // Asking again makes sense only in recovery mode. Otherwise an empty choice is reported
        // and ends the set-up with an error, instead of taking further input as a new answer.
        if (!recovery) {
            services::failHere(errtxt, "E-Unexpected input in non-recovery mode", kSetupTrace, false);
            return false;
        }
        services::qvto(" Please respond again.", errtxt);
        if (failedWithTrace(errtxt, kSetupTrace)) return false;
    }
}

// The XAC-retained components of a run with three multi-step solutions.
bool chooseXac(const BacksolvedVariables& b, bool fromCommandFile, RetainedList& out, CharField errtxt) {
    // The components are chosen explicitly when a Command file is in use or the selection option
    // is on. In the remaining case every endogenous component is retained without a question.
    if (fromCommandFile || program::zgpf1.SelectXacVariables)
        return chooseComponents(b, kXacDesc, fromCommandFile, out, errtxt);
    out = b.endo;
    // The total is limited to the largest 4-byte integer because the message prints it with an
    // integer format.
    out.total = static_cast<int>(std::min<std::int64_t>(b.endo.total, services::kLargest4ByteInteger));
    services::qvto2(R"(\n  Total number (of components) chosen to)", R"(\n   be XAC-retained is %i.\n)", "", "",
                    out.total, 0, errtxt);
    return !failedWithTrace(errtxt, kSetupTrace);
}

// The verbal description, from the Command file or the terminal.
bool takeVerbalDescription(bool fromCommandFile, bool autoacc, CharField errtxt) {
    const std::string_view method = methodWordOf(program::cpch1.view());
    // The step count is limited to the size of the Steps array so that the span on the next line
    // cannot run past it. A negative count becomes 0 and gives an empty span.
    const int nsteps = std::clamp<int>(program::cpin1.Count, 0, static_cast<int>(program::cpin1.Steps.size()));
    const std::span<const int> steps(program::cpin1.Steps.data(), static_cast<std::size_t>(nsteps));
    if (fromCommandFile)
        command::pkvdcf(command::qvcm, method, nsteps, steps, program::zgpf1.Subintervals, autoacc, errtxt);
    else
        command::vbdsc(method, nsteps, steps, program::zgpf1.Subintervals, autoacc, errtxt);
    return !failedWithTrace(errtxt, kSetupTrace);
}

// The variable headers of every variable.
bool writeVariableHeaders(closure::SolutionArrays& out) {
    const tables::ModelTables& t = tables::rvinc1;
    // Works on a copy, because the letters are changed for the file while the shared table must
    // keep its own.
    std::string status(t.vcstat.view().data, static_cast<std::size_t>(std::max(t.NUMVC, 0)));
    // The header knows only the letter s for substituted-out variables, so B is written as s:
    // statuses "cBbo" are written as "csbo".
    std::replace(status.begin(), status.end(), 'B', 's');
    if (status.empty()) status = " ";
    // The view refers to the local string above, so that string must not change between here and
    // the write of VCS0. With no variables the count is 0 although the string holds one blank.
    const services::CharArrayView statusView{status.data(), 1, static_cast<std::size_t>(std::max(t.NUMVC, 0))};
    // The chain fixes the order of the headers and stops at the first one that fails, so nothing
    // is written after a failed write.
    return out.texts("VCNM", "VCNM", t.vcnam.view(), t.NUMVC, 15, "VCNAM(NUMVC) - names of all the variables") &&
           out.integers("VCNI", "VCNI", t.vcnind.values(), t.NUMVC,
                        "VCNIND(NUMVC) - how many arguments each variable has") &&
           out.integers("VCSP", "VCSP", t.vcstnp.values(), t.NUMVC,
                        "VCSTNP(NUMVC) - pointers into VCSTN array for each variable") &&
           out.integers("VCSN", "VCSN", t.vcstn.values(), t.NVCSTN,
                        "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc") &&
           out.texts("VCS0", "VCS0", statusView, t.NUMVC, 1,
                     "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out") &&
           out.texts("VCT0", "VCT0", t.vctp.view(), t.NUMVC, 1, "VCTP(NUMVC) p=%-change, c=change") &&
           out.texts("VCL0", "VCL0", t.vclb.view(), t.NUMVC, 80, "VCLB(NUMVC) - Labelling information for variables");
}

// The model header, the verbal description and the variables part.
bool writeModelAndDescription(int unit, std::string_view style, closure::SolutionArrays& out,
                              const command::ModelIdentification& model, const BacksolvedVariables& b,
                              CharField errtxt) {
    closure::wmodel(unit, style, model.Name.view(), model.Version, model.Identifier.view(), errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return false;
    const command::VerbalDescription& d = command::verbal_description;
    // The lines come from the shared verbal description, which zgssim has taken from the user
    // before it starts writing. A negative line count is written as zero lines.
    if (!out.texts("VDSC", "VDSC", d.lines.view(), std::max(d.NUMDES, 0),
                   static_cast<int>(command::kVerbalLineLength), "Verbal description of this simulation"))
        return false;
    closure::wrvars(unit, style, 'b', b.nvar(), b.nvar(), b.nameView(), b.ncomp, errtxt);
    return !failedWithTrace(errtxt, kSetupTrace);
}

bool writeList(int unit, std::string_view header, std::string_view style, std::string_view longName,
               const BacksolvedVariables& b, const RetainedList& l, CharField errtxt) {
    // Two sizes are passed: l.length, the entries in use, and the size of the vector, which
    // includes the zero padding.
    closure::wrptr(unit, header, style, longName, b.nvar(), b.nvar(), l.counts, l.length,
                   static_cast<int>(l.list.size()), l.list, errtxt);
    return !failedWithTrace(errtxt, kSetupTrace);
}

// The closure lists and the Brindle U parameter.
bool writeClosure(int unit, std::string_view style, closure::SolutionArrays& out, const BacksolvedVariables& b,
                  CharField errtxt) {
    // The order is exogenous, endogenous, the U value, then shocked. Keep it: in the sequential
    // form a reader meets the records in the order they were written.
    if (!writeList(unit, "OREX", style, "Exogenous components (condensed+backsolved)", b, b.exo, errtxt) ||
        !writeList(unit, "ORND", style, "Endogenous components (condensed+backsolved)", b, b.endo, errtxt))
        return false;
    const std::array<float, 1> u{program::zgpf1.BrindleU};
    // In header array style the value goes out as a 1 by 1 real matrix. In the other style it is a
    // header name record followed by a record holding the raw bytes of the one float.
    if (out.ha()) {
        headerarray::putrv(unit, "UVAL", u, 1, 1, 1, 1, "Value of Brindle U parameter", errtxt);
        if (failedWithTrace(errtxt, kSetupTrace)) return false;
    } else if (!out.headerName("UVAL") ||
               !out.dataRecord(std::span<const char>(reinterpret_cast<const char*>(u.data()), sizeof(float)))) {
        return false;
    }
    return writeList(unit, "SHCK", style, "Shocked components (condensed+backsolved)", b, b.shocked, errtxt);
}

// The shock values of the shock work file, copied to the Solution file.
bool writeShockValues(int unit, closure::SolutionArrays& out, std::string_view shockHeader,
                      const BacksolvedVariables& b, CharField errtxt) {
    tables::RunTables& r = tables::rvinc5;
    const int swk = command::runFileUnit(11);
    // Rewinds first, so the search for the header does not depend on where an earlier reader left
    // the unit.
    services::qvrew(swk, errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return false;
    std::int32_t nread = 0;
    // The values are read into the shared shock array of the run and replace what it held. NREAD,
    // not MMSHK, is the number of values to write.
    if (!readShockWorkValues(swk, shockHeader, r.MMSHK, nread, r.shock.values(), kSetupTrace, errtxt)) return false;
    // In this style the values follow as a real block whose record limit is looked up at run time.
    // The start positions below are written only in header array style.
    if (!out.ha()) {
        int limit = 0;
        services::qvbnf1("mmrlr", limit, errtxt);
        if (failedWithTrace(errtxt, kSetupTrace)) return false;
        headerarray::wr1r1b(unit, r.MMSHK, r.shock.values(), 1, nread, limit, kSetupBlockBlanks, errtxt);
        return !failedWithTrace(errtxt, kSetupTrace);
    }
    std::vector<int> positions(static_cast<std::size_t>(std::max(b.nvar(), 1)), 0);
    int next = 1;
    for (int v = 0; v < b.nvar(); ++v) {
        const std::int32_t count = b.shocked.counts[static_cast<std::size_t>(v)];
        if (count <= 0) continue;
        // Positions are 1-based and 0 marks a variable without shocks. Shocked counts 2, 0, 3 give
        // positions 1, 0, 3, because the values are stored without gaps in variable order.
        positions[static_cast<std::size_t>(v)] = next;
        next += count;
    }
    if (!out.integers("PSHK", "", positions, b.nvar(),
                      "Start pos of shocks for vars [header VARS] in shocks [header SHOC]"))
        return false;
    headerarray::putrv(unit, "SHOC", r.shock.values(), std::max(r.MMSHK, 1), 1, nread, 1,
                       "Shock values (nonzero ones only)", errtxt);
    return !failedWithTrace(errtxt, kSetupTrace);
}

// The cumulative-answer switches and the cumulatively-retained list.
bool writeAnswers(int unit, std::string_view style, closure::SolutionArrays& out, char sup,
                  const BacksolvedVariables& b, const RetainedList& cumulative, CharField errtxt) {
    // The first letter is b when subtotals are present, either because SUP is not 'n' or because
    // zgsubt1 is nonzero, and y otherwise. The second letter is n in both cases. SUP 'n' with
    // zgsubt1 equal to 0 gives "yn".
    std::string cina = (sup != 'n' || program::zgsubt1 != 0) ? "bn" : "yn";
    if (out.ha()) {
        if (!out.texts("CINA", "", services::CharArrayView{cina.data(), 2, 1}, 1, 2,
                       "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer"))
            return false;
    } else if (!out.headerName("CINA") || !out.dataRecord(cina)) {
        return false;
    }
    return writeList(unit, "CMND", style, "Cumulatively-retained endogenous components (condensed+backsolved)", b,
                     cumulative, errtxt);
}

// The sets and subsets, with the echo of reads off.
bool writeSets(int unit, std::string_view style, closure::SolutionArrays& out, CharField errtxt) {
    const tables::RunTables& r = tables::rvinc5;
    services::FixedString echo(5);
    // The current echo setting is saved here so that it can be put back at the end, whatever it
    // was.
    services::qveha(echo.field(), errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return false;
    services::qvseha("off", errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return false;
    const int dimps = static_cast<int>(r.stpostsim.size());
    // Becomes true only after the last of the writes has succeeded. From here on a failure must
    // not return directly, or the echo would stay off; it falls through to the restoring step
    // instead.
    bool done = false;
    closure::wrsts(unit, style, r.MMNST, r.NUMST, r.stnm.view(), r.ssz.values(), r.stlb.view(), false, false, dimps,
                   r.stpostsim.view(), errtxt);
    if (!failedWithTrace(errtxt, kSetupTrace) &&
        out.integers("SIST", "SIST", r.stist.values(), r.NUMST, "STIST - intertemporal set start positions") &&
        out.texts("STIM", "STIM", r.stistm.view(), r.NUMST, 6, "STISTM - intertemporal set element stems")) {
        closure::wrstel(unit, style, r.MMNST, r.NUMST, r.ssz.values(), r.stelst.view(), tables::rvinc3.stel.view(),
                        false, false, dimps, r.stpostsim.view(), true, r.elad.values(), errtxt);
        if (!failedWithTrace(errtxt, kSetupTrace)) {
            closure::wrssmp(unit, style, r.NUMSS, r.ssltsn.values(), r.ssbgsn.values(), r.ssios.values(),
                            r.ssmpst.values(), program::zgtpsi.NSSMP, tables::rvinc6.ssmp.values(), r.MMNST,
                            r.NUMST, r.sttp.view(), r.ssz.values(), false, false, dimps, r.stpostsim.view(),
                            r.sspostsim.view(), errtxt);
            done = !failedWithTrace(errtxt, kSetupTrace);
        }
    }
    services::FixedString unused = services::newErrorText();
    // After a failure the restoring call gets its own error text, so that it cannot overwrite the
    // message already in ERRTXT. After success its own failure is reported to the caller.
    services::qvseha(echo.trimmed(), done ? errtxt : unused.field());
    return done && !failedWithTrace(errtxt, kSetupTrace);
}

// The CND work file: the cumulatively-retained list and, with three
// solutions, the XAC-retained list. Once created it is marked to be
// deleted at the end of the run.
bool writeCndFile(const BacksolvedVariables& b, const RetainedList& cumulative, const RetainedList* xac,
                  CharField errtxt) {
    tables::MemoryWorkFiles& m = tables::zgmemwf;
    int unit = 0;
    services::FixedString description(6, "CNDWKU");
    // Reserves a unit number. Each way out after this point has to release it again with the "end"
    // call.
    services::qvuni2("new", unit, description.field(), errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return false;
    bool opened = false;
    services::FixedString local = services::newErrorText();
    services::opflpn(unit, m.CdkName.trimmed(), "new", "unformatted", opened, local.field());
    if (!opened) {
        // The open failed, so the unit is released before the error is set. LOCAL keeps messages
        // of the open and the release apart from the one reported to the caller.
        services::qvunit("end", unit, local.field());
        services::failHere(errtxt, "E-Unable to open CND Work file", kSetupTrace, false);
        return false;
    }
    // Set as soon as the file is open and before anything is written, so a file left incomplete by
    // a failed write is marked as well.
    m.CdkExists = true;
    // The lists are written in header array style here, whatever style the Solution file uses.
    bool written =
        writeList(unit, "CMND", "ha", "Cumulatively-retained endogenous components (condensed+backsolved)", b,
                  cumulative, errtxt);
    // Without three multi-step solutions the caller passes a null pointer and the file holds the
    // CMND list only.
    if (written && xac != nullptr)
        written = writeList(unit, "SLXR", "ha", "XAC-retained endogenous components (condensed+backsolved)", b, *xac,
                            errtxt);
    services::FixedString closing = services::newErrorText();
    // The file is closed after a failed write too, but then with a separate error text so that the
    // first message survives. The status "keep" leaves the file in place after closing.
    services::clfile(unit, "keep", written ? errtxt : closing.field());
    services::qvunit("end", unit, closing.field());
    return written && !failedWithTrace(errtxt, kSetupTrace);
}

}  // namespace

// Must be called before another run in the same process; otherwise zgssim would take the new
// Solution file for one whose top is already written.
void setSimulationSetupStartValues() { solutionTopWritten = false; }

// Does all the asking first and the writing afterwards: it builds the variable list, takes the
// retained components and the verbal description, then writes the headers in a fixed order and
// finally the CND work file. Each step returns at the first failure with the message in ERRTXT.
// ACTION selects the sets part: "all" includes it, "notstss" leaves it out and "juststss" writes
// nothing else.
void zgssim(std::string_view action, bool shockValues, char sup, int, bool autoacc,
            const command::ModelIdentification& model, CharField errtxt) {
    const bool setsOnly = action == "juststss";
    // An unknown ACTION is refused before a unit is looked up or anything is written.
    if (!setsOnly && action != "all" && action != "notstss") {
        closure::failInternal("E-Unexpected ACTION:" + std::string(action), kSetupTrace, errtxt);
        return;
    }
    const int unit = command::runFileUnit(12);
    const std::string_view style = services::qvbas1.SolutionWriteStyle.trimmed();
    closure::SolutionArrays out(unit, style, kSetupTrace, errtxt);
    // This path asks nothing and neither tests nor sets solutionTopWritten, so the sets can be
    // written in a separate call from the rest of the top.
    if (setsOnly) {
        if (out.start()) writeSets(unit, style, out, errtxt);
        return;
    }

    const std::string_view shockHeader = program::cplog1.AccurateRun ? "SHCI" : "SHOC";
    // In the accurate run the top is not written: no choices are made and the CND file is not
    // created. A "juststss" call has already been served above.
    if (program::cplog1.AccurateRun) return;
    if (program::cplog1.ApproximateRun && program::cplog2.Member1) {
        closure::failInternal("E-Expect CPRDOS false here", kSetupTrace, errtxt);
        return;
    }
    bool recovery = false;
    bool fromCommandFile = false;
    services::qvrec(recovery, errtxt);
    if (!failedWithTrace(errtxt, kSetupTrace)) services::qvcmdf(fromCommandFile, errtxt);
    // One test covers both calls above, because the second is made only when the first succeeded.
    if (failedWithTrace(errtxt, kSetupTrace)) return;
    if (tables::rvinc1.SCSHM != 0) {
        closure::failInternal("E-Expect SCSHM false", kSetupTrace, errtxt);
        return;
    }
    BacksolvedVariables b;
    if (!buildBacksolvedList(b, errtxt)) return;

    // The choices and the description come before out.start(), so an invalid answer ends the
    // set-up before this call has written any headers.
    RetainedList cumulative;
    if (!chooseCumulative(b, fromCommandFile, recovery, cumulative, errtxt)) return;
    if (!takeVerbalDescription(fromCommandFile, autoacc, errtxt)) return;
    // The same flag decides both whether the list is chosen here and whether it is written to the
    // CND file at the end.
    const bool xacWanted = program::cpin1.Count == kXacSolutions;
    RetainedList xac;
    if (xacWanted && !chooseXac(b, fromCommandFile, xac, errtxt)) return;

    if (solutionTopWritten) {
        closure::failInternal("E-Top of Solution file written twice", kSetupTrace, errtxt);
        return;
    }
    // Set before the first write, so even a top that fails halfway counts as written and a second
    // attempt in the same run is refused.
    solutionTopWritten = true;

    // The variable list must be complete by now, since the names, component counts and closure
    // lists written here all come from it and must agree in order.
    if (!out.start() || !writeVariableHeaders(out) ||
        !writeModelAndDescription(unit, style, out, model, b, errtxt) || !writeClosure(unit, style, out, b, errtxt))
        return;
    // Follows the closure part because the values are stored in the order of the shocked
    // components listed under SHCK.
    if (shockValues && !writeShockValues(unit, out, shockHeader, b, errtxt)) return;
    if (!writeAnswers(unit, style, out, sup, b, cumulative, errtxt)) return;
    // With "notstss" the sets are passed over here; a "juststss" call writes them through the same
    // function.
    if (action == "all" && !writeSets(unit, style, out, errtxt)) return;
    closure::zgwcva('b', unit, style, tables::rvinc1.NUMVC, tables::rvinc1.vcstat.view(), tables::rvinc1.vcnind.values(),
                    tables::rvinc1.vcstn.values(), tables::rvinc1.vclb.view(), false, tables::rvinc5.NUMST,
                    tables::rvinc5.stpostsim.view(), errtxt);
    if (failedWithTrace(errtxt, kSetupTrace)) return;
    // Comes last, so the work file is created only after every part of the Solution file's top
    // written by this call has succeeded.
    writeCndFile(b, cumulative, xacWanted ? &xac : nullptr, errtxt);
}

}  // namespace solve
