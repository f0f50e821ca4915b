// The handlers of the extra statements: each has its statement parsed,
// completes the parser's entries in the run's tables and writes the
// statement's action records to the EXS file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "extra/action_writers.h"
#include "extra/error_reports.h"
#include "extra/extra_statements.h"
#include "extra/file_statements.h"
#include "extra/parser_state.h"
#include "extra/set_statement.h"
#include "extra/subset_statement.h"
#include "extra/token_stream.h"
#include "extra/transfer_statements.h"
#include "extra/write_statements.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;
using services::isError;

namespace {

// The code of a set ranked by the values of a coefficient or variable, in
// the SET record's ISCN and IECN.
constexpr std::int32_t kRankedSetCode = -210;

// The frame's step after the parser: its failure, the end of the text met
// where a token was needed (EOFTEXT), or a statement refused (ACCEPTED
// false). True when the handler goes on with its own work.
bool parsedForHandler(bool endOfText, bool accepted, std::string_view eofText, std::string_view trace,
                      CharField errtxt) {
    if (failedWithTrace(errtxt.trimmed(), trace)) return false;
    if (endOfText) {
        failInternally(errtxt, eofText, trace);
        return false;
    }
    return accepted;
}

// The Postsim letter of the xpostsim bracket.
char bracketLetter() { return zmsdc2.BracketPostsim; }

// Gives every action from FIRST to NUMIG the Postsim letter LETTER.
void setActionPostsim(tables::RunTables& r, int first, char letter) {
    for (int a = first; a <= r.NUMIG; ++a) r.igpostsim(a).assign(std::string_view(&letter, 1));
}

// Where the map of the declaration after NUMSS starts: after the map of
// declaration NUMSS, which has as many entries as its small set's size
// bound. The sum is held within the 4-byte range.
void nextMapStart(tables::RunTables& r) {
    const std::int64_t start = static_cast<std::int64_t>(r.ssmpst(r.NUMSS)) + r.szub(r.ssltsn(r.NUMSS));
    r.ssmpst(r.NUMSS + 1) = services::clampToInt(start);
}

// The intertemporal or set-expression numbers of the small set of
// declaration K.
ComplementNumbers smallSetNumbers(const tables::RunTables& r, int k) {
    const int small = r.ssltsn(k);
    return {r.stiscn(small), r.stiecn(small), r.stisin(small), r.stiein(small)};
}

// Appends COEFFICIENT to the coefficient references of action ACTION,
// after checking that the table has room.
bool appendReference(ExtraTables& t, int action, std::int32_t coefficient, std::string_view trace,
                     CharField errtxt) {
    tables::RunTables& r = t.run;
    services::incpar(t.NUMCSRIG + 1, r.DCSRIG, "DCSRIG", errtxt);
    if (failedWithTrace(errtxt.trimmed(), trace)) return false;
    r.csrig(++t.NUMCSRIG) = coefficient;
    ++r.ncsrig(action);
    return true;
}

// ---- xset -----------------------------------------------------------------

constexpr std::string_view kSetHandlerTrace = "ZGPEST";

// Step 1 for coefficient C, which defines set SET: a coefficient without
// values refuses the statement, one with only some values gives a warning.
bool coefficientAssigned(const ExtraTables& t, int c, int set, CharField errtxt) {
    const char letter = t.model.csas(c)[0];
    if (letter == 'a') return true;
    if (letter != 'n' && letter != 's') {
        failInternally(errtxt, "E-Unexpected CSAS", kSetHandlerTrace);
        return false;
    }
    const int inf = units1.INFUN;
    services::qvtog('b', inf, R"(\n Coefficient '%t' used in "extra" statement)", " to define set '%t'.", R"(\x)",
                    t.model.csnam(c).trimmed(), t.run.stnm(set).trimmed(), " ", 0, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt.trimmed(), kSetHandlerTrace)) return false;
    if (letter == 'n') {
        services::qvtog('b', inf, R"(\%\% Semantic problem. No values have been %s)", R"(\x)", R"(\x)",
                        "assigned to this coefficient.", " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt.trimmed(), kSetHandlerTrace)) return false;
        zmsdl.STMTOK = false;
        pflgl.ALLOK = false;
        return true;
    }
    services::qvtog('b', inf, R"(\%\%WARNING Only some values have been %s)", R"(\x)", R"(\x)",
                    "assigned to this coefficient.", " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt.trimmed(), kSetHandlerTrace)) return false;
    int one = 1;
    services::qvwrn("in", one);
    errtxt.assign(R"(W-Only some values assigned to coefficient in "extra" set statement)");
    return true;
}

// The ranking coefficient of a set ranked by a coefficient's values; 0
// when there is none (ranked by a variable, or not ranked).
std::int32_t rankingCoefficient(const SetActionValues& v) {
    return v.ISCN == kRankedSetCode && v.IEIN > 0 ? v.IEIN : 0;
}

// Step 4: the coefficient references of the statement's action OWN.
bool setReferences(ExtraTables& t, int own, int set, const SetActionValues& v, CharField errtxt) {
    tables::RunTables& r = t.run;
    for (int a = own; a <= r.NUMIG; ++a) r.ncsrig(a) = 0;
    const char type = r.sttp(set)[0];
    if (type == 'n') {
        if (v.SZCN > 0 && !appendReference(t, own, v.SZCN, kSetHandlerTrace, errtxt)) return false;
    } else if (type == 'i') {
        if (v.ISCN >= 1 && !appendReference(t, own, v.ISCN, kSetHandlerTrace, errtxt)) return false;
        if (v.IECN >= 1 && !appendReference(t, own, v.IECN, kSetHandlerTrace, errtxt)) return false;
    } else {
        failInternally(errtxt, "E-Unexpected STTP", kSetHandlerTrace);
        return false;
    }
    // The ranking values are read on the preliminary pass, before the set
    // is ranked, only when the action names their coefficient.
    const std::int32_t ranking = rankingCoefficient(v);
    return ranking == 0 || appendReference(t, own, ranking, kSetHandlerTrace, errtxt);
}

// Step 7: the subset records of the declarations the set expression
// implied, from FIRST to NUMSS, with the kind letter KIND, the file number
// FILENUMBER and the header HEADER.
void impliedSubsetRecords(int exsUnit, tables::RunTables& r, int first, char kind, int fileNumber,
                          std::string_view header, CharField errtxt) {
    if (first > r.NUMSS) return;
    nextMapStart(r);
    for (int k = first; k <= r.NUMSS; ++k) {
        zmcdss(exsUnit, k, bracketLetter(), r, kind, fileNumber, header, smallSetNumbers(r, k), true, errtxt);
        if (failedWithTrace(errtxt.trimmed(), kSetHandlerTrace)) return;
    }
}

// ---- xwrite, xdisplay -----------------------------------------------------

constexpr std::string_view kWriteHandlerTrace = "ZGPE3T";

// Step 7: the SET and subset records of the run-time sets and declarations
// that the parse added after the statement's action OWN; SETSBEFORE and
// SUBSETSBEFORE are the counts before the parse. SUBSETSWRITTEN counts the
// declarations written.
bool runTimeSetRecords(int exsUnit, tables::RunTables& r, int own, int setsBefore, int subsetsBefore, char postsim,
                       int& subsetsWritten, CharField errtxt) {
    int set = setsBefore, subset = subsetsBefore;
    for (int a = own + 1; a <= r.NUMIG; ++a) {
        r.ncsrig(a) = 0;
        const std::string_view code = r.igtp(a).view();
        if (code == "st") {
            ++set;
            SetActionValues v;
            v.SZST = 'f';
            v.SZCN = 0;
            v.fileNumber = r.stelfn(set);
            v.header.assign(r.stelhd(set).view());
            v.ISCN = r.stiscn(set);
            v.IECN = r.stiecn(set);
            v.start = r.stisin(set);
            v.IEIN = r.stiein(set);
            v.ISTEM.assign(r.stistm(set).view());
            zmcdst(exsUnit, set, postsim, r, v, errtxt);
        } else if (code == "ss") {
            ++subset;
            zmcdss(exsUnit, subset, postsim, r, 'e', r.ssenfn(subset), r.ssenhd(subset).view(),
                   smallSetNumbers(r, subset), true, errtxt);
        } else {
            failInternally(errtxt, "E - Unexpected IGTP", kWriteHandlerTrace);
            return false;
        }
        if (failedWithTrace(errtxt.trimmed(), kWriteHandlerTrace)) return false;
    }
    subsetsWritten = subset;
    return true;
}

}  // namespace

void zgpefl(const StatementContext& statement, ExtraTables& tables, CharField errtxt) {
    bool endOfText = false;
    int file = 0;
    services::FixedString information(kFileInformationLength);
    zmsfl(endOfText, tables, file, information.field(), statement, errtxt);
    if (!parsedForHandler(endOfText, zmsdl.STMTOK, "E-EOF error", "ZGPEFL", errtxt)) return;
    tables::RunTables& r = tables.run;
    r.flsm(tables.NUMFL) = true;
    r.fludst(tables.NUMFL).assign("n");
}

void zgpest(int exsUnit, bool& exsActs, const StatementContext& statement, ExtraTables& tables, CharField errtxt) {
    tables::RunTables& r = tables.run;
    const int own = r.NUMIG;
    const int subsetsBefore = r.NUMSS;
    bool endOfText = false;
    int set = 0;
    SetActionValues v;
    ImpliedSubsetValues implied;
    zmsst(endOfText, tables, set, v, implied, statement, errtxt);
    if (!parsedForHandler(endOfText, zmsdl.STMTOK, "E-EOF error", kSetHandlerTrace, errtxt)) return;

    const std::array<std::int32_t, 4> coefficients{v.SZCN, v.ISCN, v.IECN, rankingCoefficient(v)};
    for (const std::int32_t c : coefficients)
        if (c > 0 && !coefficientAssigned(tables, c, set, errtxt)) return;
    if (!zmsdl.STMTOK) return;

    r.stiscn(set) = v.ISCN;
    r.stiecn(set) = v.IECN;
    r.stisin(set) = v.start;
    r.stiein(set) = v.IEIN;
    r.stistm(set).assign(v.ISTEM.view());
    r.stelhd(set).assign(v.header.view());
    r.stelfn(set) = v.fileNumber;
    if (!setReferences(tables, own, set, v, errtxt)) return;
    setActionPostsim(r, own, bracketLetter());

    zmcdst(exsUnit, set, bracketLetter(), r, v, errtxt);
    if (failedWithTrace(errtxt.trimmed(), kSetHandlerTrace)) return;
    exsActs = true;
    switch (v.SETCND) {
        case 'c':
            impliedSubsetRecords(exsUnit, r, r.NUMSS, implied.kind, implied.fileNumber, implied.header.view(),
                                 errtxt);
            break;
        case 'u':
        case 'i':
            impliedSubsetRecords(exsUnit, r, r.NUMSS - 1, implied.kind, implied.fileNumber, implied.header.view(),
                                 errtxt);
            break;
        case '=':
        case 'r':
            // A copy (of a set of the same type) and a ranked set imply two
            // declarations, or none; their maps are formed by elements.
            impliedSubsetRecords(exsUnit, r, subsetsBefore + 1, 'e', 0, " ", errtxt);
            break;
        default:
            break;
    }
}

void zgpess(int exsUnit, bool& exsActs, const StatementContext& statement, ExtraTables& tables, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGPESS";
    bool endOfText = false;
    int subset = 0, file = 0;
    char kind = ' ';
    services::FixedString header(kClauseHeaderLength);
    zmsss(endOfText, tables, subset, kind, file, header.field(), statement, errtxt);
    if (!parsedForHandler(endOfText, zmsdl.STMTOK, "E-EOF error", kTrace, errtxt)) return;
    tables::RunTables& r = tables.run;
    nextMapStart(r);
    r.ssenfn(r.NUMSS) = file;
    r.ssenhd(r.NUMSS).assign(header.view());
    zmcdss(exsUnit, r.NUMSS, bracketLetter(), r, kind, file, header.view(), smallSetNumbers(r, r.NUMSS), true,
           errtxt);
    if (failedWithTrace(errtxt.trimmed(), kTrace)) return;
    exsActs = true;
}

void zgpe3t(std::string_view caller, std::string_view igtp, int exsUnit, bool& exsActs,
            const StatementContext& statement, ExtraTables& tables, CharField errtxt) {
    if (caller != "zg" && caller != "rv") {
        failInternally(errtxt, "E-unexpected caller", kWriteHandlerTrace);
        return;
    }
    if (igtp != "wr" && igtp != "ds") {
        failInternally(errtxt, "E-Unexpected IGTYPE", kWriteHandlerTrace);
        return;
    }
    if (!statement.extras) {
        failInternally(errtxt, "E-Expect EXTRAS true", kWriteHandlerTrace);
        return;
    }
    const bool write = igtp == "wr";
    tables::RunTables& r = tables.run;
    if (write) {
        services::incpar(r.NUMWR + 1, r.MMNWR, "MMNWR", errtxt);
        if (failedWithTrace(errtxt.trimmed(), kWriteHandlerTrace)) return;
    }
    const int own = r.NUMIG;
    const int setsBefore = r.NUMST;
    const int subsetsBefore = r.NUMSS;
    bool endOfText = false;
    WriteDisplayResults results;
    zmsrwd(igtp, endOfText, tables, tables.displayCount, tables.tokens, results, statement, errtxt);
    if (!parsedForHandler(endOfText, pflgl.ALLOK, "E-EOF encountered", kWriteHandlerTrace, errtxt)) return;

    if (write) {
        r.wrfln(r.NUMWR) = results.fileNumber;
        r.wrhd(r.NUMWR).assign(results.header.view());
        r.wrvltp(r.NUMWR).assign(std::string_view(&results.objectKind, 1));
    }
    // The reference's place is taken now; the entry is stored once the
    // run-time sets' records are written.
    services::incpar(tables.NUMCSRIG + 1, r.DCSRIG, "DCSRIG", errtxt);
    if (failedWithTrace(errtxt.trimmed(), kWriteHandlerTrace)) return;
    const int reference = ++tables.NUMCSRIG;
    r.ncsrig(own) = 1;

    const char postsim = results.postsim == 'y' ? 'y' : bracketLetter();
    setActionPostsim(r, own, postsim);
    int subsetsWritten = subsetsBefore;
    if (!runTimeSetRecords(exsUnit, r, own, setsBefore, subsetsBefore, postsim, subsetsWritten, errtxt)) return;
    r.csrig(reference) = results.object;

    nssbfi = r.NUMSS;
    if (r.NUMIG > own && subsetsWritten != r.NUMSS) {
        failInternally(errtxt, "E-expect NUMSS=KSS here", kWriteHandlerTrace);
        return;
    }
    ReadWriteResults written;
    written.firstToken = results.firstToken;
    written.text = results.information.view();
    written.readLetter = 'y';
    written.readNumber = 0;
    written.postsim = postsim;
    written.formLetter = results.formLetter;
    ReadWriteSwitches switches;
    switches.EXTRAS = statement.extras;
    zmcd3t(own, exsUnit, igtp, written, tables.model, r, tables.tokens, switches, errtxt);
    if (failedWithTrace(errtxt.trimmed(), kWriteHandlerTrace)) return;
    exsActs = true;
}

void zgpetr(int exsUnit, bool& exsActs, const StatementContext& statement, ExtraTables& tables, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGPETR";
    tables::RunTables& r = tables.run;
    bool endOfText = false;
    int transfer = 0;
    // The parser refuses a statement past the room of the transfer table
    // (sized with the count of transfer statements) before it writes to it.
    zmstr(endOfText, tables, transfer, statement, errtxt);
    if (!parsedForHandler(endOfText, zmsdl.STMTOK, "E-EOF error", kTrace, errtxt)) return;
    r.ncsrig(r.NUMIG) = 0;
    const int source = r.trfln1(r.NUMTR);
    if (r.trfln2(r.NUMTR) == -source && r.fludst(source).view() != "y") {
        services::qvtog('b', units1.INFUN, R"(\%\% Semantic problem. Nothing on file '%t' is being)",
                        R"(\n   updated, so updated version of this file is %s.)",
                        R"(\n  Hence transferring to updated version is not allowed.)", r.fllnam(source).trimmed(),
                        " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt.trimmed(), kTrace)) return;
        zmsdl.STMTOK = false;
        pflgl.ALLOK = false;
        return;
    }
    zmcdtr(exsUnit, r.NUMTR, r, errtxt);
    if (failedWithTrace(errtxt.trimmed(), kTrace)) return;
    exsActs = true;
}

}  // namespace extra
