// The TRANSFER statement:
//
//   xtransfer ( "hhhh" | UNREAD | UNWRITTEN ) FROM FILE logical-name
//             TO ( FILE logical-name | UPDATED FILE ) ;
//
// The states: 1 before the header, 2 and 3 before FROM and FILE, 4 before
// the source file, 5 before TO, 6 before FILE or UPDATED, 7 before the
// destination file, 11 before FILE after UPDATED, 20 before the ";".
#include <algorithm>
#include <string>

#include "extra/error_reports.h"
#include "extra/explained_errors.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "extra/transfer_statements.h"
#include "services/error_return.h"
#include "services/strings.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kTransferTrace = "ZMSTR";
constexpr std::string_view kHeaderConflictTrace = "ZMSWTR";
constexpr std::size_t kTransferHeaderLength = 4;

// One TRANSFER statement being parsed into transfer NUMTR+1.
class TransferStatementParse {
public:
    // run_ refers to the same tables as t_.run, so a count raised through either name is seen
    // through both.
    TransferStatementParse(bool& endOfText, ExtraTables& t, int& transferNumber, const StatementContext& c,
                           CharField errtxt)
        : endOfText_(endOfText), t_(t), run_(t.run), transferNumber_(transferNumber), c_(c), err_(errtxt) {}

    void parse() {
        // The new entry must have room before anything is written to it.
        services::incpar(run_.NUMTR + 1, run_.MMNTR, "MMNTR", err_);
        if (failedWithTrace(err_, kTransferTrace)) return;
        n_ = run_.NUMTR + 1;
        // Entry NUMTR+1 may still hold the fields of an earlier refused statement, which are
        // written but not counted, so all three are cleared before the first token is read.
        run_.trhd(n_).assign("");
        run_.trfln1(n_) = 0;
        run_.trfln2(n_) = 0;
        // The lambda drops the walker's READNEXT, so no state hands its token on: each step gets a
        // fresh token.
        walkStatementStates(c_, endOfText_, kTransferTrace, err_,
                            [this](int state, const Token& token, bool&) { return step(state, token); });
    }

private:
    static constexpr int kEnded = 0;

    // Answers the next state, or kEnded to stop the walk. The walker looks at the error text after
    // reading a token, not after a step, so a step that fails must itself answer kEnded.
    int step(int state, const Token& token) {
        const char kind = token.kind;
        const std::string_view word = token.word();
        switch (state) {
            case 1:
                if (kind == 'n' && services::equalIgnoringCase(word, "UNREAD")) {
                    // The keyword is stored as a marker header in the same field as a quoted
                    // header, and the collision check later tells the two apart by comparing with
                    // the markers.
                    run_.trhd(n_).assign(kTransferUnread);
                } else if (kind == 'n' && services::equalIgnoringCase(word, "UNWRITTEN")) {
                    run_.trhd(n_).assign(kTransferUnwritten);
                } else if (kind == 'q') {
                    if (!quotedHeader(token)) return kEnded;
                } else {
                    return wrong(kind, R"( Expecting header or "UNREAD" or "UNWRITTEN".)");
                }
                return 2;
            case 2:
                return keyword(token, "FROM", 3);
            case 3:
                return keyword(token, "FILE", 4);
            case 4:
                if (kind != 'n') return wrong(kind, R"( Expecting logical name of file original data is on.)");
                // The slot is passed by reference, so the file number is already in the entry when
                // the checks on the file's form and origin run.
                return logicalFile(token, run_.trfln1(n_), "old", "Old") ? 5 : kEnded;
            case 5:
                return keyword(token, "TO", 6);
            case 6:
                if (kind == 'n' && services::equalIgnoringCase(word, "FILE")) return 7;
                if (kind == 'n' && services::equalIgnoringCase(word, "UPDATED")) {
                    // The updated version of a file is stored as minus its number: source file 3
                    // gives trfln2 = -3. No second logical name follows, so state 11 goes straight
                    // to 20 and skips state 7.
                    run_.trfln2(n_) = -run_.trfln1(n_);
                    // When the report answers true the walk still goes on to state 11, so the rest
                    // of the statement is parsed and its errors are found too.
                    if (run_.trhd(n_).view() == kTransferUnwritten &&
                        !semantic(R"msg( "Transfer Unwritten from File xx to Updated File" %s.\n  Use "Transfer Unread (etc)" instead.)msg",
                                  "is not allowed"))
                        return kEnded;
                    return 11;
                }
                if (kind == 'e') return kEnded;
                // The inserted text carries the inner quotes itself: put into '%s' it reads 'FILE'
                // or 'UPDATED'.
                return wrong(kind, R"( Expecting '%s'.)", "FILE' or 'UPDATED");
            case 11:
                return keyword(token, "FILE", 20);
            case 7:
                if (kind != 'n') return wrong(kind, R"( Expecting logical name of file data is to be %s.)", "transferred to");
                return logicalFile(token, run_.trfln2(n_), "new", "New") ? 20 : kEnded;
            case 20:
                if (kind == 'o' && word == ";") {
                    end();
                    return kEnded;
                }
                return wrong(kind, R"( Expecting '%s'.)", ";");
            default:
                // No state above answers a number without a case of its own, so arriving here
                // means that the state table and the returns no longer agree.
                failInternally(err_, "E-Unexpected state", kTransferTrace);
                return kEnded;
        }
    }

    // Answers kEnded in every case, so that a state can report and stop in one return.
    int wrong(char kind, std::string_view fmt, std::string_view text = " ") {
        refusedToken(kind, c_, fmt, text, kTransferTrace, err_);
        return kEnded;
    }
    // False means that the statement must stop at once; true means that the error has been dealt
    // with and the parse may go on. Callers therefore test for false and do not take true as a
    // sign that nothing was wrong.
    bool semantic(std::string_view fmt, std::string_view text = " ") {
        return explainedSemanticError(c_, fmt, text, 0, kTransferTrace, err_);
    }
    // The token must be the keyword WORD; then state NEXT. An error token
    // ends the statement without a further message.
    int keyword(const Token& token, std::string_view word, int next) {
        return keywordToken(token, word, c_, kTransferTrace, err_) ? next : kEnded;
    }

    // The quoted header: at most 4 characters, not blank.
    bool quotedHeader(const Token& token) {
        const std::string_view text = token.word();
        // A text of 5 characters such as ABCDE is reported and, if the parse goes on, stored as
        // ABCD.
        if (text.size() > kTransferHeaderLength && !semantic(R"( Headers are limited to 4 characters.)")) return false;
        run_.trhd(n_).assign(text.substr(0, std::min(text.size(), kTransferHeaderLength)));
        // The test looks at the stored header, after the cut, so a longer text whose first 4
        // characters are blank is reported here as well.
        if (run_.trhd(n_).trimmed().empty() && !semantic(R"( Headers must contain an nonblank character.)"))
            return false;
        return true;
    }

    // The logical file named by TOKEN into SLOT (0 when unknown), which
    // must be a Header Array file of origin ORIGIN (named NAMED).
    bool logicalFile(const Token& token, std::int32_t& slot, std::string_view origin, std::string_view named) {
        bool found = false;
        int position = 0;
        // The name is looked up among the first NUMFL logical files, and the position found serves
        // as the file number.
        services::gicfd(token.word(), run_.MMNFL, run_.fllnam.view(), 1, t_.NUMFL, found, position, err_);
        if (failedWithTrace(err_, kTransferTrace)) return false;
        if (!found) {
            // An unknown file leaves 0 in the slot, and the checks below are skipped because there
            // is no table entry to look at.
            slot = 0;
            return semantic(R"( Unknown logical file.)");
        }
        slot = position;
        // The form and the origin are checked one after the other, so a file that fails both can
        // get two messages.
        if (run_.flfm(position)[0] != 'h' &&
            !semantic(R"( Transfer statements only apply to Header Array files.\n  Logical file "%t" is not a Header Array file.)",
                      run_.fllnam(position).view()))
            return false;
        if (run_.fltyp(position).view() != origin && !semantic(R"( %s file required here.)", named)) return false;
        return true;
    }

    // At the ";": the collisions, then the entry.
    void end() {
        // The collision check treats a file number below 1 or a blank header as an internal error.
        // Such values can be left by a statement with errors, so the check is made for a statement
        // still in order.
        if (zmsdl.STMTOK) {
            // With source 3, trfln2 = -3 means the updated file, and file 3 is checked with kind
            // "u"; trfln2 = 5 means a new file, and file 5 is checked with kind "w". The check
            // wants the positive number in both cases.
            const bool updated = run_.trfln2(n_) == -run_.trfln1(n_);
            int conflict = 0;
            zmswtr(updated ? run_.trfln1(n_) : run_.trfln2(n_), run_.trhd(n_).view(), updated ? 'u' : 'w', run_,
                   t_.model, c_, conflict, err_);
            if (failedWithTrace(err_, kTransferTrace)) return;
        }
        // STMTOK is tested again because the collision check may have reported an error. NUMTR
        // must not rise before that check, which reads the new transfer's source from entry
        // NUMTR+1.
        if (zmsdl.STMTOK) transferNumber_ = ++run_.NUMTR;
    }

    bool& endOfText_;
    ExtraTables& t_;
    tables::RunTables& run_;
    int& transferNumber_;
    const StatementContext& c_;
    CharField err_;
    // The number of the entry being filled, fixed at the start of the parse; it equals NUMTR+1
    // until the statement is counted.
    int n_ = 0;
};

// The collision check of one header.
class HeaderConflicts {
public:
    // The header is kept as a view, not copied, so the caller's text must outlive this object,
    // which lives for one call of zmswtr.
    HeaderConflicts(int file, std::string_view header, char kind, const tables::RunTables& run,
                    const tables::ModelTables& model, const StatementContext& c, int& conflict, CharField errtxt)
        : file_(file), header_(header), kind_(kind), run_(run), model_(model), c_(c), conflict_(conflict),
          err_(errtxt) {}

    void check() {
        // Cleared before the argument checks, so an internal error leaves 0 here and shows itself
        // in the error text alone.
        conflict_ = 0;
        if (file_ < 1 || services::trimRight(header_).empty()) {
            failInternally(err_, "E-Unexpected WRFLNO/WRHEAD", kHeaderConflictTrace);
            return;
        }
        if (kind_ != 'w' && kind_ != 'u') {
            failInternally(err_, "E-Unexpected WRFLTP", kHeaderConflictTrace);
            return;
        }
        // Markers are recognised by exact comparison, blanks and case included, while ordinary
        // headers are compared without regard to case or trailing blanks.
        const bool marker = header_ == kTransferUnread || header_ == kTransferUnwritten;
        if (marker) {
            if (kind_ == 'u') updatedMarker();
            else newFileMarker();
        } else if (kind_ == 'w') {
            newFileHeader();
        } else {
            updatedFileHeader();
        }
    }

private:
    std::string_view fileName(int file) const { return run_.fllnam(file).view(); }
    bool sameHeader(std::string_view other) const {
        return services::equalIgnoringCase(services::trimRight(other), services::trimRight(header_));
    }
    bool report(std::string_view fmt, std::string_view text1, std::string_view text2 = " ",
                std::string_view text3 = " ") {
        // Set before the message goes out, so the caller learns of the collision even when the
        // reporting fails.
        conflict_ = 1;
        return explainedSemanticError(c_, fmt, R"(\x)", text1, text2, text3, 0, kHeaderConflictTrace, err_);
    }

    void updatedMarker() {
        // The parser reports UNWRITTEN to an updated file as not allowed, so there is no collision
        // to look for with that marker.
        if (header_ != kTransferUnread) return;
        for (int k = 1; k <= run_.NUMTR; ++k) {
            if (run_.trhd(k).view() == kTransferUnread && run_.trfln1(k) == file_ && run_.trfln2(k) == -file_) {
                report(R"( A previous TRANSFER statement already does this.)", " ");
                return;
            }
        }
    }

    void newFileMarker() {
        // The source of the new transfer is not among the arguments; it is read from the uncounted
        // entry just after the last counted one.
        const int source = run_.trfln1(run_.NUMTR + 1);
        for (int k = 1; k <= run_.NUMTR; ++k) {
            const std::string_view earlier = run_.trhd(k).view();
            // A clash needs an earlier marker transfer with both the same source and the same new
            // file; any other entry is passed over.
            if ((earlier != kTransferUnread && earlier != kTransferUnwritten) || run_.trfln1(k) != source ||
                run_.trfln2(k) != file_)
                continue;
            if (earlier == header_) {
                report(R"( A previous TRANSFER statement already does this.)", " ");
            } else if (header_ == kTransferUnread) {
                // The two groups overlap: a header that the run neither reads nor writes belongs
                // to both, and would be copied twice to the new file. The order of the two
                // statements changes the wording of the message, not the clash.
                report(R"( This transfers all unread from file "%t" to file "%t".\n A previous TRANSFER statement transfers all unwritten\n  between the same files. \n Together these will %s.)",
                       fileName(source), fileName(file_), "produce duplicate headers on the new file");
            } else {
                report(R"( This transfers all unwritten from file "%t" to file "%t".\n A previous TRANSFER statement transfers all unread\n  between the same files. \n Together these will %s.)",
                       fileName(source), fileName(file_), "produce duplicate headers on the new file");
            }
            return;
        }
    }

    void newFileHeader() {
        for (int k = 1; k <= run_.NUMWR; ++k) {
            if (run_.wrfln(k) != file_ || !sameHeader(run_.wrhd(k).view())) continue;
            if (!report(R"( A previous WRITE statement writes to the\n  same header "%s" on this file '%t'.)", header_,
                        fileName(file_)))
                return;
            // One message for earlier writes is enough, but the transfers below are still
            // searched, so one header can be reported once for each kind.
            break;
        }
        for (int k = 1; k <= run_.NUMTR; ++k) {
            // A negative trfln2 means an updated file, which is a different destination from the
            // new file looked for here.
            if (run_.trfln2(k) <= 0 || run_.trfln2(k) != file_ || !sameHeader(run_.trhd(k).view())) continue;
            report(R"( A previous TRANSFER statement writes to the\n  same header "%s" on this file '%t'.)", header_,
                   fileName(file_));
            return;
        }
    }

    void updatedFileHeader() {
        // Reading a header from the old file counts as writing it to the updated version, so the
        // reads are searched by the file's positive number, whereas the transfers below are
        // matched on minus that number.
        for (int k = 1; k <= model_.NUMRD; ++k) {
            if (model_.rdfln(k) != file_ || !sameHeader(model_.rdhd(k).view())) continue;
            if (!report(R"( A previous READ statement means is a write to the\n  same header "%s" on updated file '%t'.)",
                        header_, fileName(file_)))
                return;
            break;
        }
        for (int k = 1; k <= run_.NUMTR; ++k) {
            if (run_.trfln2(k) != -file_ || !sameHeader(run_.trhd(k).view())) continue;
            report(R"( A previous TRANSFER statement writes to the\n  same header "%s" on updated file '%t'.)", header_,
                   fileName(file_));
            return;
        }
    }

    const int file_;
    const std::string_view header_;
    const char kind_;
    const tables::RunTables& run_;
    const tables::ModelTables& model_;
    const StatementContext& c_;
    int& conflict_;
    CharField err_;
};

}  // namespace

void zmstr(bool& endOfText, ExtraTables& tables, int& transferNumber, const StatementContext& statement,
           CharField errtxt) {
    // The walk can set this flag but does not clear it, so it has to start as false.
    endOfText = false;
    TransferStatementParse(endOfText, tables, transferNumber, statement, errtxt).parse();
}

void zmswtr(int fileNumber, std::string_view header, char kind, const tables::RunTables& run,
            const tables::ModelTables& model, const StatementContext& statement, int& conflict, CharField errtxt) {
    // The WRITE parser calls this with kind "w" as well, so a change to the checks for new files
    // affects both statements.
    HeaderConflicts(fileNumber, header, kind, run, model, statement, conflict, errtxt).check();
}

}  // namespace extra
