// The file clause of the READ, WRITE and SUBSET statements, taken one
// token at a time:
//
//   [ UPDATED VALUE ] FROM|TO FILE logical-name [ HEADER "hhhh"
//                                 [ LONGNAME "long name" ] ]
//   FROM|TO TERMINAL
//
// The substates: 1 before FROM or TO, 2 after it, 3 after FILE, 4 after
// the file's name, 5 after HEADER, 6 after the header, 7 after LONGNAME;
// 11 and 12 before UPDATED and VALUE.
#include <string>
#include <string_view>

#include "extra/error_reports.h"
#include "extra/explained_errors.h"
#include "extra/file_statements.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "services/error_return.h"
#include "services/strings.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kFileClauseTrace = "ZMSLOC";
// What a substate that needs a token expects, for the message when the
// token does not fit.
constexpr std::string_view kClauseExpectedFile = "'FILE' or 'TERMINAL'";
constexpr std::string_view kClauseExpectedName = "a logical file name";
constexpr std::string_view kClauseExpectedHeader = "a header";
constexpr std::string_view kClauseExpectedLongName = "a long name";

// One token of a clause.
class FileClauseStep {
public:
    // Type 'S' (SUBSET) is checked as a write, so type_ becomes 'w'. given_ keeps the original
    // letter because substate 4 must still tell the two apart: a SUBSET clause ends after the
    // file's name.
    FileClauseStep(char type, std::string_view text, char kind, const StatementContext& c, bool headerArray,
                   FileClause& clause, const tables::RunTables& run, int NUMFL, CharField errtxt)
        : given_(type), type_(type == 'S' ? 'w' : type), text_(text), kind_(kind), c_(c), headerArray_(headerArray),
          f_(clause), run_(run), NUMFL_(NUMFL), err_(errtxt) {}

    // Starts from the view that the token does not fit: expecting is true until a substate accepts
    // the token and clears it. A substate that breaks with expecting still set and a text in
    // expected gets the syntax error after the switch, and the substate stays as it was. The early
    // returns are for failures, which have already been traced.
    void take() {
        f_.complete = false;
        f_.expecting = true;
        f_.consumed = true;
        std::string_view expected;
        switch (f_.substate) {
            case 1:
                // Clears what an earlier clause left in the same FileClause, so that a header or
                // file number from it cannot pass into this one.
                f_.header.clear();
                f_.longName.clear();
                f_.fileNumber = 0;
                // Both 'w' and 'W' need TO. After a wrong word the substate stays 1; expected is
                // left empty because keyword has dealt with the mismatch, so no second message
                // follows.
                if (!keyword(type_ == 'r' ? "FROM" : "TO", 2)) return;
                break;
            case 2:
                expected = kClauseExpectedFile;
                if (isName("FILE")) {
                    f_.substate = 3;
                    f_.expecting = false;
                } else if (isName("TERMINAL")) {
                    // -1 stands for the terminal, apart from 0 for an unknown file and the
                    // positive positions in the logical file table. Nothing may follow TERMINAL,
                    // so the clause is complete at once.
                    f_.fileNumber = -1;
                    f_.complete = true;
                    if (!headerArray_) {
                        f_.expecting = false;
                    } else if (!semantic(R"( Header Array file required here.)")) {
                        return;
                    }
                }
                break;
            case 3:
                expected = kClauseExpectedName;
                if (kind_ == 'n') {
                    // An unknown or unsuitable file is reported but still returns true, so the
                    // clause moves on to substate 4 and the rest of it is read.
                    if (!logicalFile()) return;
                    f_.substate = 4;
                    f_.expecting = false;
                }
                break;
            case 4:
                // HEADER is optional in the grammar, so no token is wrong here; one that is not
                // HEADER is handed back as unconsumed.
                f_.expecting = false;
                if (given_ == 'S') {
                    f_.consumed = false;
                    break;
                }
                // Runs before the substate changes, so that a missing header is also noticed when
                // the token belongs to whatever follows the clause.
                if (!headerPresence(isName("HEADER"))) return;
                if (isName("HEADER")) f_.substate = 5;
                else f_.consumed = false;
                break;
            case 5:
                expected = kClauseExpectedHeader;
                if (kind_ == 'q') {
                    if (!header()) return;
                    f_.expecting = false;
                    // A read ends with its header. A write goes on to substate 6, where LONGNAME
                    // may follow.
                    if (type_ == 'r') f_.complete = true;
                    else f_.substate = 6;
                }
                break;
            case 6:
                f_.expecting = false;
                if (!isName("LONGNAME")) {
                    f_.consumed = false;
                    break;
                }
                f_.substate = 7;
                // The number is tested first because 0, an unknown file, is no valid entry of
                // flfm.
                if (f_.fileNumber > 0 && run_.flfm(f_.fileNumber)[0] != 'h' &&
                    !semantic(R"( Longname specified but file is not Header Array file.)"))
                    return;
                break;
            case 7:
                expected = kClauseExpectedLongName;
                if (kind_ == 'q') {
                    if (!longName()) return;
                    f_.expecting = false;
                    f_.complete = true;
                }
                break;
            case 11:
                // UPDATED leads to 12 and VALUE to 1, so the longer form joins the plain one
                // before FROM or TO.
                if (!keyword("UPDATED", 12)) return;
                break;
            case 12:
                if (!keyword("VALUE", 1)) return;
                break;
            default:
                failInternally(err_, "E-Unexpected substate", kFileClauseTrace);
                return;
        }
        // For example, a name in substate 5, where a quoted text is needed, leaves expecting set
        // and gives "Expecting a header."
        if (f_.expecting && !expected.empty() &&
            !explainedSyntaxError(c_, R"( Expecting %t.)", expected, 0, kFileClauseTrace, err_))
            return;
        // An unconsumed token lies beyond the clause, so the clause is complete and the caller has
        // to handle that same token itself.
        if (!f_.consumed) f_.complete = true;
    }

private:
    // Whether the token is the name WORD, in any case.
    bool isName(std::string_view word) const { return kind_ == 'n' && services::equalIgnoringCase(text_, word); }

    // The token must be the keyword WORD; then substate NEXT. False after
    // a failure (a mismatch has been reported and leaves expecting set).
    bool keyword(std::string_view word, int next) {
        bool mismatch = true;
        zmsxw(text_, kind_, c_, word, units1.INFUN, mismatch, err_);
        if (failedWithTrace(err_, kFileClauseTrace)) return false;
        if (!mismatch) {
            f_.substate = next;
            f_.expecting = false;
        }
        return true;
    }

    // True once the error is reported, so a check written as "wrong && !semantic(...)" stops only
    // on a failure and lets the later checks run.
    bool semantic(std::string_view fmt) {
        return explainedSemanticError(c_, fmt, " ", 0, kFileClauseTrace, err_);
    }

    // The logical file named by the token, checked against what the
    // clause does with it.
    bool logicalFile() {
        bool found = false;
        int position = 0;
        services::gicfd(text_, run_.MMNFL, run_.fllnam.view(), 1, NUMFL_, found, position, err_);
        if (failedWithTrace(err_, kFileClauseTrace)) return false;
        if (!found) {
            f_.fileNumber = 0;
            return semantic(R"( Unknown logical file.)");
        }
        f_.fileNumber = position;
        // A read needs origin "old", updated values "old" or "wuv", and a plain write "new". The
        // checks add up: writing to an "old" text file where a Header Array file is required
        // reports both errors.
        const std::string_view origin = run_.fltyp(position).view();
        if (type_ == 'r' && origin != "old" && !semantic(R"( Wrong file type to read from.)")) return false;
        if (type_ == 'W' && origin != "old" && origin != "wuv" &&
            !semantic(R"( Wrong file type to write updated values to.)"))
            return false;
        if (type_ == 'w' && origin != "new" && !semantic(R"( Wrong file type to write to.)")) return false;
        if (headerArray_ && run_.flfm(position)[0] != 'h' && !semantic(R"( Header Array file expected.)"))
            return false;
        return true;
    }

    // A header given or not to a known file of form "h" or not.
    bool headerPresence(bool given) {
        // For an unknown file the form cannot be judged, and its name has already been reported.
        if (f_.fileNumber <= 0) return true;
        const bool headerArrayFile = run_.flfm(f_.fileNumber)[0] == 'h';
        if (given && !headerArrayFile) return semantic(R"( Header specified but file is not Header Array file.)");
        if (!given && headerArrayFile) return semantic(R"( Header not specified but file is Header Array file.)");
        return true;
    }

    // The quoted header, checked and stored.
    bool header() {
        // At most one error is reported, the first that applies: length, then blank, then the XX
        // prefix, so "xxAB" is refused as reserved. The header is stored in every case.
        bool ok = true;
        if (text_.size() > kClauseHeaderLength) {
            ok = semantic(R"( Headers must not have more than 4 characters.)");
        } else if (services::trimRight(text_).empty()) {
            ok = semantic(R"( Headers must contain an nonblank character.)");
        } else if (text_.size() >= 2 && services::equalIgnoringCase(text_.substr(0, 2), "XX")) {
            ok = semantic(R"( Headers beginning with XX are reserved for system use.)");
        }
        f_.header.assign(text_);
        return ok;
    }

    // The quoted long name, checked and stored.
    bool longName() {
        if (text_.size() > kClauseLongNameLength &&
            !semantic(R"( Long names must not have more than 70 characters.)"))
            return false;
        // A blank long name of a plain write is replaced by a marker text; with 'W' it is stored
        // as given. A name that is too long is reported and then stored too.
        if (services::trimRight(text_).empty() && type_ == 'w') f_.longName.assign(" % Blank long name %");
        else f_.longName.assign(text_);
        return true;
    }

    const char given_;
    const char type_;
    const std::string_view text_;
    const char kind_;
    const StatementContext& c_;
    const bool headerArray_;
    // The progress between tokens is kept here and not in the step, which lives for one token
    // only.
    FileClause& f_;
    const tables::RunTables& run_;
    const int NUMFL_;
    CharField err_;
};

}  // namespace

// Called once for each token with the same clause, whose substate the caller must first set to 1,
// or to 11 when UPDATED VALUE is to come. A read runs FROM (1 to 2), FILE (2 to 3), the name (3 to
// 4), HEADER (4 to 5) and the quoted header, which sets complete.
void zmsloc(std::string_view type, std::string_view tokenText, char tokenKind, const StatementContext& statement,
            bool headerArrayRequired, FileClause& clause, const tables::RunTables& run, int NUMFL, CharField errtxt) {
    // The size is tested first, so type[0] is not read from an empty text. Case matters: 'w'
    // writes, 'W' writes updated values.
    if (type.size() != 1 || std::string_view("rwWS").find(type[0]) == std::string_view::npos) {
        failInternally(errtxt, "E-Unexpected type", kFileClauseTrace);
        return;
    }
    FileClauseStep(type[0], tokenText, tokenKind, statement, headerArrayRequired, clause, run, NUMFL, errtxt).take();
}

}  // namespace extra
