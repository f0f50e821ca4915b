// The statement templates, the reading of the Command file against them,
// and the count of extra statements.
#include "command/statement_templates.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "command/command_reader.h"
#include "command/statement_accessors.h"
#include "command/statement_store.h"
#include "platform/interrupts.h"
#include "services/assertions.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;
using services::zeroBased;

namespace {

// The templates, in their fixed order.
constexpr std::array<std::string_view, kTemplateCount> kTemplates = {
    "equations file = * ;",
    "solution file = * ;",
    "exogenous ... ;",
    "endogenous ... ;",
    "rest exogenous|endogenous ;",
    "use environment|lu|equations|bcv file * ;",
    "take closure from environment|lu|solution file * ;",
    "modify closure from environment|lu|solution file * ;",
    "swap ... ;",
    "cumulatively-retained endogenous ... ;",
    "shock ... ;",
    "Brindle parameter = * ;",
    "save environment|LU file * ;",
    "verbal description = ... ;",
    "method = johansen|euler|midpoint|GRAGG|newton ;",
    "steps = ... ;",
    "SSL = NONE|all|last ;",
    "SUP = NONE|all|last ;",
    "display file|width|length|decimals = * ;",
    "extrapolation accuracy file = yes|NO ;",
    "file * = * ;",
    "updated file|terminal|formula ... ;",
    "intermediate file|extra * = * ;",
    "model = * ;",
    "version = * ;",
    "identifier = ... ;",
    "XAC-retained ... ;",
    "log file|only = * ;",
    "simulation = YES|no ;",
    "CPU = yes|NO ;",
    "EAA = yes|NO ;",
    "NRP = yes|NO ;",
    "NEQ = yes|NO ;",
    "NDS = yes|NO ;",
    "NWR = yes|NO ;",
    "NUD = yes|NO ;",
    "NIR = yes|NO ;",
    "IZ1 = yes|NO ;",
    "KZ2 = yes|NO ;",
    "DWS = yes|NO ;",
    "RQF = * ;",
    "TWC = yes|NO ;",
    "NWE = yes|NO ;",
    "subintervals = * ;",
    "Auxiliary files = * ;",
    "BCV file = * ;",
    "NSC = yes|NO ;",
    "DPN = yes|NO ;",
    "D1C = yes|NO ;",
    "DOI = yes|NO ;",
    "NEL = yes|NO ;",
    "NSE = yes|NO ;",
    "M28 = yes|NO ;",
    "xwrite ... ;",
    "xdisplay ... ;",
    "xfile ... ;",
    "xset ... ;",
    "xsubset ... ;",
    "NAS = yes|NO ;",
    "NWT = yes|NO ;",
    "SUI = yes|NO ;",
    "automatic accuracy = yes|NO ;",
    "accuracy figures|percent|criterion = * ;",
    "minimum subinterval length|fails = * ;",
    "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
    "scale equations = yes|NO ;",
    "statements to shock variable with none exogenous are ok = yes|NO ;",
    "debug options = ... ;",
    "levels results = YES|no ;",
    "closure information file = * ;",
    "SVI file = * ;",
    "start with * = * ;",
    "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
    "ashock ... ;",
    "assertions = YES|no|warn ;",
    "subtotal ... ;",
    "slc file|system_coefficients = YES|no ;",
    "xtransfer * from file * to updated|file * ;",
    "tshock ... ;",
    "duplicate headers = DELETE|keep|warn|ignore ;",
    "randomize = YES|no ;",
    "set elements read style = ZEMLO|flexible ;",
    "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|"
    "state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance"
    " = ... ;",
    "auto_shocks = YES|no ;",
    "CVL file|system_coefficients = * ;",
    "UDC file = * ;",
    "AVC file = * ;",
    "final_level|change|percent_change ... ;",
    "structurally singular solve modified equations = yes|NO ;",
    "initialise|initialize coefficients = * ;",
    "share_memory ... ;",
    "Markowitz pivots in BR48 = yes|NO ;",
    "br48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
    "Newton shock|steps-per-euler|extra-steps-at-end = * ;",
    "report Newton errors|min_error = * ;",
    "xpostsim ... ;",
    "arithmetic problems = fatal|warn ;",
    "LU decompose transpose = yes|NO ;",
    "postsim = YES|no ;",
    "WHS = YES|no ;",
    "ESH = yes|NO ;",
};

// The method template when debug flag 130 is set, and its place.
constexpr std::string_view kPathMethodTemplate = "method = johansen|euler|midpoint|GRAGG|newton|path ;";
constexpr int kMethodTemplate = 15;
constexpr int kPathMethodFlag = 130;
constexpr int kCountsFlag = 81;

// The first word of an extra statement is taken in this many characters,
// its later words in this many.
constexpr std::size_t kFirstWordLength = 128;
constexpr std::size_t kWordLength = 512;

// True when debug flag N of DEBUG (NDEBUG flags) is set.
bool flagSet(int n, int ndebug, std::span<const std::int32_t> debug) {
    return n <= ndebug && debug[zeroBased(n)] != 0;
}

// True when WORD begins with PREFIX, letter case ignored.
bool beginsIgnoringCase(std::string_view word, std::string_view prefix) {
    return word.size() >= prefix.size() && services::equalIgnoringCase(word.substr(0, prefix.size()), prefix);
}

// The subsets an "xset" statement implies: 1 for a difference ("-" in a
// word), 2 for a union or an intersection, 0 for a list of elements; the
// first such word decides. A list may hold any number of elements: each
// word is read from where the one before it ended, with a loop check point.
int impliedSubsets(int nstat, int mmcmch, std::span<const char> cmch, int mmcm, std::span<const std::int32_t> cmst,
                   std::span<const std::int32_t> cmen, int k, CharField errtxt) {
    FixedString word(kWordLength);
    for (std::int64_t words = 1;; ++words) {
        platform::interrupts::checkEvery(words);
        int kafter = 0;
        cmgnwc(word, nstat, k, kafter, 0, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
        if (services::isError(errtxt)) return 0;
        const std::string_view w = word.trimmed();
        if (w.find('-') != std::string_view::npos) return 1;
        if (beginsIgnoringCase(w, "union") || beginsIgnoringCase(w, "intersect")) return 2;
        if (w == ";") return 0;
        k = kafter;
    }
}

}  // namespace

void fillStatementTemplates(std::span<char> table, bool pathMethod) {
    std::fill(table.begin(), table.end(), ' ');
    for (int t = 1; t <= kTemplateCount; ++t) {
        const std::string_view text =
            pathMethod && t == kMethodTemplate ? kPathMethodTemplate : kTemplates[zeroBased(t)];
        CharField(table.data() + zeroBased(t) * kTemplateLength, kTemplateLength).assign(text);
    }
}

void zgrcmf(int unit, int mmcmch, std::string_view mmcmchName, std::span<char> cmch, int mmcm,
            std::string_view mmcmName, std::span<std::int32_t> cmst, std::span<std::int32_t> cmen, int& ncm,
            bool countOnly, int ndebug, std::span<const std::int32_t> debug, CharField errtxt) {
    const std::string_view name = "ZGRCMF";
    services::tstleiWide(ndebug, static_cast<std::int64_t>(debug.size()), "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    std::vector<char> table(kTemplateCount * kTemplateLength);
    fillStatementTemplates(table, flagSet(kPathMethodFlag, ndebug, debug));
    bool allCorrect = true;
    cmrdf(unit, kTemplateCount, {table.data(), kTemplateLength, kTemplateCount}, countOnly, mmcmch, mmcmchName,
          cmch, mmcm, mmcmName, cmst, cmen, ncm, allCorrect, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (countOnly || allCorrect) return;

    services::qvto(R"(\n There is at least one error in your Command file.)", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    char mode = 'n';
    int logUnit = 0;
    services::qvlog(mode, logUnit, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (mode != 'n') {
        services::qviefn(0, logUnit, "To see the error(s), look at the LOG file", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::qvto(R"((Search for \%\% in this LOG file.))", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    services::failHere(errtxt, "E-Error in command file input", name, false);
}

void zgcexs(bool cmfin, int mmcmch, std::span<const char> cmch, int mmcm, std::span<const std::int32_t> cmst,
            std::span<const std::int32_t> cmen, int ncm, int& nexfl, int& nexst, int& nexss, int& nexwr,
            int& nexds, int& nexig, int& nextr, int ndebug, std::span<const std::int32_t> debug,
            CharField errtxt) {
    const std::string_view name = "ZGCEXS";
    nexfl = nexst = nexss = nexwr = nexds = nexig = nextr = 0;
    if (!cmfin) return;
    services::tstleiWide(ndebug, static_cast<std::int64_t>(debug.size()), "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The statements to look at must all lie in the tables.
    services::tstlei(ncm, mmcm, "E 1 120", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstleiWide(mmcm, static_cast<std::int64_t>(cmst.size()), "E 1 130", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    FixedString first(kFirstWordLength);
    for (int n = 1; n <= ncm; ++n) {
        if (cmst[zeroBased(n)] <= 0) continue;  // used already
        int kafter = 0;
        cmgnwc(first, n, 1, kafter, 0, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        const std::string_view keyword = first.trimmed();
        if (keyword == "xfile") {
            ++nexfl;
        } else if (keyword == "xset") {
            ++nexst;
            nexss += impliedSubsets(n, mmcmch, cmch, mmcm, cmst, cmen, kafter, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        } else if (keyword == "xsubset") {
            ++nexss;
        } else if (keyword == "xwrite") {
            ++nexwr;
        } else if (keyword == "xdisplay") {
            ++nexds;
        } else if (keyword == "xtransfer") {
            ++nextr;
        }
    }
    nexig = nexfl + nexst + nexss + nexwr + nexds + nextr;

    if (flagSet(kCountsFlag, ndebug, debug)) {
        const struct {
            std::string_view line;
            int a, b;
        } lines[] = {
            {" NEXFL=%i, NEXIG=%i", nexfl, nexig},
            {" NEXST=%i, NEXSS=%i", nexst, nexss},
            {" NEXWR=%i, NEXDS=%i", nexwr, nexds},
            {" NEXTR=%i", nextr, 0},
        };
        for (const auto& l : lines) {
            services::qvto2(l.line, R"(\x)", " ", " ", l.a, l.b, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
    }
}

void loadCommandFile(int unit, CharField errtxt) {
    qvalcm("p", 1, 1, errtxt);
    if (services::isError(errtxt)) return;
    zgrcmf(unit, qvcm.MMCMCH, "MMCMCH", qvcm.cmch, qvcm.MMCM, "MMCM", qvcm.cmst, qvcm.cmen, qvcm.ncm, true,
           services::kDebugFlagCount, services::zgdebg, errtxt);
    if (services::isError(errtxt)) return;
    // The counted sizes, copied before the store they lie in is replaced.
    const int statements = qvcm.ncm;
    const int characters = qvcm.cmst[0];
    qvalcm("d", statements, characters, errtxt);
    if (services::isError(errtxt)) return;
    zgrcmf(unit, qvcm.MMCMCH, "MMCMCH", qvcm.cmch, qvcm.MMCM, "MMCM", qvcm.cmst, qvcm.cmen, qvcm.ncm, false,
           services::kDebugFlagCount, services::zgdebg, errtxt);
}

namespace {

// The words of the stored statement TEXT (separated by blanks, a quoted
// word whole), split as the statement accessors split a stored statement.
std::vector<std::string_view> storedWords(std::string_view text) {
    std::vector<std::string_view> words;
    FixedString own = services::newErrorText();
    for (int pos = 1;;) {
        bool found = false;
        int start = 0, end = 0;
        services::qvgnw3(text, pos, false, " ", true, found, start, end, own);
        if (!found || services::isError(own)) return words;
        words.push_back(text.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1)));
        pos = end + 1;
    }
}

}  // namespace

std::vector<FileStatement> fileStatementsOf(std::string_view name) {
    std::vector<char> table(kTemplateCount * kTemplateLength);
    fillStatementTemplates(table, flagSet(kPathMethodFlag, services::kDebugFlagCount, services::zgdebg));
    std::int32_t unfinishedEnd = 0;
    const StatementStore store =
        readCommandFileQuietly(name, kTemplateCount, {table.data(), kTemplateLength, kTemplateCount}, unfinishedEnd);
    std::vector<FileStatement> found;
    for (std::int32_t n = 1; n <= store.ncm; ++n) {
        // A statement ended by its ";", or the last one when the end of the
        // file (or a line the reader refuses) cut it off: a LOG named on the
        // command line is opened before the run reads the file, so its file
        // counts. A statement in error has no end.
        const std::int32_t first = store.cmst(n);
        const std::int32_t last = store.cmen(n) > 0 ? store.cmen(n) : n == store.ncm ? unfinishedEnd : 0;
        if (first < 1 || last < first) continue;
        const std::string_view text(store.cmch.data() + zeroBased(first), static_cast<std::size_t>(last - first + 1));
        const std::vector<std::string_view> words = storedWords(text);
        // The store holds each keyword in its template's spelling.
        if (words.empty()) continue;
        if (words[0] == "file") {
            // "file", the logical name, "=", the file's name and ";".
            if (words.size() >= 4 && words[2] == "=" && words[3] != ";")
                found.push_back({std::string(words[1]), std::string(words[3]), false, {}});
        } else if (words[0] == "xfile") {
            // Its text after the keyword and the blank that follows it.
            const std::size_t after = std::min(words[0].size() + 1, text.size());
            found.push_back({{}, {}, true, std::string(text.substr(after))});
        }
    }
    return found;
}

}  // namespace command
