// Argument lists of the objects of WRITE and DISPLAY statements.
#include "extra/argument_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "extra/element_arguments.h"
#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/parser_stubs.h"
#include "extra/subset_relation.h"
#include "extra/tokeniser.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kArgumentListTrace = "ZMSGA";

// Kind and word must both match, so a name or quoted element that happens to have the same text is
// not taken for an operator.
bool isOperatorToken(const Token& t, std::string_view word) { return t.kind == 'o' && t.word() == word; }

// One argument as the list gives it.
struct ListArgument {
    // Either 'i' for an index or 'e' for an element; it decides which tokens append() stores.
    char type = ' ';
    // The index number, or the element's position in SET.
    int number = 0;
    // Stays 0 while the set is unknown, for instance for an index that is not active; the later
    // checks skip such an argument.
    int set = 0;
    // Signed: "-2" is held as -2, and 0 means no offset.
    int offset = 0;
};

// The parse of one argument list.
class ArgumentParsing {
public:
    // Keeps references to the tables, tokens and result, so the parsing object must not outlive
    // them; zmsga uses it as a temporary within one statement.
    ArgumentParsing(int object, char objectKind, const ActiveIndices& active, const tables::ModelTables& model,
                    tables::RunTables& run, TokenStore& tokens, const StatementContext& statement,
                    ArgumentList& result, CharField errtxt)
        : object_(object),
          objectKind_(objectKind),
          active_(active),
          model_(model),
          run_(run),
          tokens_(tokens),
          statement_(statement),
          result_(result),
          err_(errtxt) {}

    // The whole list; false after a failure (traced).
    bool parse() {
        result_ = ArgumentList{};
        Token t;
        // The first token is only looked at and the position restored. If it is no "(", the object
        // has no list and the token remains for whoever reads next.
        zmssrp();
        if (!read(t)) return false;
        zmsrrp(err_);
        if (failedWithTrace(err_, kArgumentListTrace)) return false;
        const bool listGiven = isOperatorToken(t, "(");
        if (t.kind == 'e') result_.error = true;
        if (listGiven) {
            if (!read(t)) return false;
            // Reads again the token seen above, so anything but "(" here means that the reading
            // position was not restored properly, an internal failure.
            if (!isOperatorToken(t, "(")) return fail("E-Expected (");
            bool ended = false;
            // Two outcomes must be kept apart. False means a failure held in the error text; true
            // with result_.error set means that the statement is wrong and already reported, and
            // the closing checks are then skipped.
            while (!ended) {
                if (!argument(ended)) return false;
                if (result_.error) return true;
            }
        }
        return end(listGiven);
    }

private:
    bool read(Token& t) {
        zmsnt2(statement_, t, err_);
        return !failedWithTrace(err_, kArgumentListTrace);
    }
    // Reads the next token and puts the reading position back.
    bool peek(Token& t) {
        // Position is saved, one token read and the position restored, so the next read() returns
        // the same token.
        zmssrp();
        if (!read(t)) return false;
        zmsrrp(err_);
        return !failedWithTrace(err_, kArgumentListTrace);
    }
    bool fail(std::string_view text) {
        failInternally(err_, text, kArgumentListTrace);
        return false;
    }
    // A semantic error at the reading position, explained by FMT1 and FMT2
    // with the texts and integers.
    bool semantic(std::string_view fmt1, std::string_view fmt2 = R"(\x)", std::string_view text1 = " ",
                  std::string_view text2 = " ", int n1 = 0, int n2 = 0) {
        // Marks the error in the statement first and then writes the explanation. The result tells
        // whether the reporting worked, not whether the statement is right: after true the callers
        // carry on, so that one pass can report several errors.
        zmsme2(statement_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kArgumentListTrace)) return false;
        services::qvtog('b', units1.INFUN, fmt1, fmt2, R"(\x)", text1, text2, " ", n1, n2, 0.0f, 0.0f, err_);
        return !failedWithTrace(err_, kArgumentListTrace);
    }
    // A token T that ends the list with a syntax error and MESSAGE.
    bool wrongToken(const Token& t, std::string_view message) {
        // Kind 'f' is the end of the text, which the caller is told of separately besides the
        // error.
        if (t.kind == 'f') result_.endOfText = true;
        result_.error = true;
        // The tokeniser has reported an error token itself.
        if (t.kind != 'e') {
            // Uses the token's own position, since the reading position has already moved past it.
            zmsse2(statement_, t.position, err_);
            if (failedWithTrace(err_, kArgumentListTrace)) return false;
        }
        explainToBoth(message, R"(\x)", " ", 0, err_);
        return !failedWithTrace(err_, kArgumentListTrace);
    }

    // The declared set of argument N of the object; 0 when there is none.
    int declaredSet(int n) const {
        // The 0 returned here and below means "nothing to check against", and callers then leave
        // out the range and element checks.
        if (object_ <= 0) return 0;
        if (objectKind_ == 'c') {
            if (n > model_.csnind(object_)) return 0;
            // Argument numbers start at 1 and the pointer gives the place of argument 1, hence the
            // - 1: with a pointer of 5, argument 3 is at 7.
            return model_.csstn(model_.csstnp(object_) + n - 1);
        }
        // The kind can only be 'v' here, because zmsga refuses letters other than 'c' and 'v'.
        if (n > model_.vcnind(object_)) return 0;
        return model_.vcstn(model_.vcstnp(object_) + n - 1);
    }

    // Whether SET1 lies in SET2 through the subset declarations so far.
    bool liesIn(int set1, int set2, bool& found) {
        // Searches the declarations up to NUMSS, the run's present count. FOUND carries the
        // answer, while the return value is false only for a failure of the search.
        setLiesIn(set1, set2, zmsdc2.CurrentPostsim == 'n', subsetDeclarationsOf(run_, run_.NUMSS), kArgumentPathName,
                  found, err_);
        return !failedWithTrace(err_, kArgumentListTrace);
    }

    // One argument and the separator after it; ENDED at ")".
    bool argument(bool& ended) {
        Token t;
        if (!read(t)) return false;
        if (t.kind != 'n' && t.kind != 'q')
            return wrongToken(t, R"( Expecting a set mapping, index or element name.)");
        // Counting goes on beyond the limit, so that end() can name the true number. The message
        // about the limit comes once, at the first argument too many; that one and later ones are
        // only read past.
        const int n = ++result_.count;
        const bool examined = n <= kArgumentLimit;
        if (n == kArgumentLimit + 1 && !semantic(R"( Number of arguments must not exceed %i.)", R"(\x)", " ", " ",
                                                 kArgumentLimit))
            return false;
        ListArgument arg;
        if (t.kind == 'n') {
            arg.type = 'i';
            if (!indexArgument(t, examined, arg)) return false;
            if (result_.error) return true;
        } else {
            arg.type = 'e';
            if (examined && !elementArgument(t, n, arg)) return false;
            // An element picks out a single member of the argument's set, so the list no longer
            // covers the whole object.
            whole_ = false;
        }
        Token separator;
        if (!read(separator)) return false;
        if (!isOperatorToken(separator, ",") && !isOperatorToken(separator, ")"))
            return wrongToken(separator, R"( Expecting ',' or ')' to end an argument.)");
        ended = isOperatorToken(separator, ")");
        // Arguments beyond the limit are neither kept nor stored as tokens, which bounds
        // arguments_ by the limit.
        if (!examined) return true;
        arguments_.push_back(arg);
        // Tokens are added only while ALLOK holds. Once it is off, parsing continues for the sake
        // of further messages but the token store stays as it is.
        return !pflgl.ALLOK || append(arg);
    }

    // An index argument NAME (examined only within the limit).
    bool indexArgument(const Token& name, bool examined, ListArgument& arg) {
        // For an argument past the limit the declared set is taken as 0.
        const int declared = examined ? declaredSet(result_.count) : 0;
        if (examined) {
            // Index names match without regard to case. When none matches, number and set stay 0,
            // which also switches off the repetition and range checks for this argument.
            const auto entry = std::find_if(active_.entries.begin(), active_.entries.end(), [&](const ActiveIndex& a) {
                return services::equalIgnoringCase(name.word(), a.name.trimmed());
            });
            if (entry != active_.entries.end()) {
                arg.number = entry->number;
                arg.set = entry->set;
            } else if (!semantic(R"( Index is not active.)")) {
                return false;
            }
            // The present argument joins arguments_ only after this check, so it cannot match
            // itself.
            const auto sameIndex = [&arg](const ListArgument& a) { return a.type == 'i' && a.number == arg.number; };
            const bool repeated = arg.number > 0 && std::any_of(arguments_.begin(), arguments_.end(), sameIndex);
            if (repeated && !semantic(R"( Repeated indices not allowed here.)")) return false;
        }
        // Only peeked at, because the token may be the "," or ")" that argument() must read
        // itself.
        Token sign;
        if (!peek(sign)) return false;
        const bool offset = isOperatorToken(sign, "+") || isOperatorToken(sign, "-");
        // The range is checked before the offset is read, and for indices with and without an
        // offset alike.
        if (examined && arg.set > 0 && declared > 0 && !rangeOf(arg.set, declared)) return false;
        if (!offset) return true;
        return examined ? indexOffset(arg, declared) : passOffset();
    }

    // The index's set must be the declared set or lie inside it; the
    // arguments cover the object only while it is the declared set.
    bool rangeOf(int set, int declared) {
        bool inside = false;
        if (!liesIn(set, declared, inside)) return false;
        if (!inside)
            return semantic(R"( Expected index to range over (a subset of) '%t'.)", R"(\x)", run_.stnm(declared).view());
        // The second search matters only while the list could still count as covering the whole
        // object.
        if (!zmsdl.STMTOK || !whole_) return true;
        bool same = false;
        // Asks the reverse question. If each set lies in the other, the index runs over all of the
        // declared set; an index over a proper subset passes the check above but makes the form
        // 's'.
        if (!liesIn(declared, set, same)) return false;
        if (!same) whole_ = false;
        return true;
    }

    // The "+" or "-" and the integer of an offset; with them the argument
    // is refused.
    bool indexOffset(ListArgument& arg, int declared) {
        Token sign;
        // Takes the sign that the caller has only peeked at; another token here is an internal
        // failure.
        if (!read(sign)) return false;
        if (!isOperatorToken(sign, "+") && !isOperatorToken(sign, "-")) return fail("E-Expect + or -");
        // The offset is reported as an error whatever its value, yet its integer is still read, so
        // that parsing can go on at the separator.
        if (!semantic(R"( Index offsets [that is, index+integer or index-integer] %s)",
                      R"(\n  in a READ, WRITE, DISPLAY, nor on the %s.)", "are not allowed",
                      "LHS of a FORMULA(INITIAL)"))
            return false;
        Token number;
        if (!read(number)) return false;
        if (number.kind == 'e') {
            result_.error = true;
            return true;
        }
        bool valid = false;
        int value = 0;
        // Only a token of kind 'd' is converted. For another kind VALID stays false and the
        // message below is given.
        if (number.kind == 'd') {
            services::qvctip(number.word(), valid, value, err_);
            if (failedWithTrace(err_, kArgumentListTrace)) return false;
        }
        if (!valid) {
            if (!semantic(R"( Expecting an integer as part of intertemporal index.)")) return false;
            // At the end of the text there is no separator left to look for, so both flags stop
            // the list. Otherwise parsing goes on after the bad token.
            if (number.kind == 'f') result_.endOfText = result_.error = true;
            return true;
        }
        arg.offset = sign.word() == "-" ? -value : value;
        // A zero offset, or an index whose set is unknown, needs no check of the set's type.
        if (arg.offset == 0 || arg.set <= 0) return true;
        if (run_.sttp(arg.set)[0] == 'n')
            return semantic(R"( Index offsets only allowed for indices ranging over)", R"( an intertemporal set.)");
        if (run_.sttp(arg.set)[0] == 'i' && declared > 0 && run_.sttp(declared)[0] == 'i') {
            zmsaor(err_);
            failedWithTrace(err_, kArgumentListTrace);
            return false;
        }
        return true;
    }

    // The offset of an argument beyond the limit, passed over.
    bool passOffset() {
        Token sign, number;
        // Takes two tokens, sign and integer, without checking the integer's form; only an error
        // token or the end of the text stops the list.
        if (!read(sign) || !read(number)) return false;
        if (number.kind == 'e' || number.kind == 'f') result_.error = true;
        if (number.kind == 'f') result_.endOfText = true;
        return true;
    }

    // An element argument: its set and position.
    bool elementArgument(const Token& element, int n, ListArgument& arg) {
        const int declared = declaredSet(n);
        // Without an object or a declared set the name cannot be looked up. The argument still
        // counts, with set and position 0.
        if (object_ <= 0 || declared <= 0) return true;
        // Looks the name up against the declared set and receives the element's set and position
        // directly in ARG.
        zmscen(element.word(), declared, zmsdc2.CurrentPostsim, statement_, run_, arg.set, arg.number, err_);
        return !failedWithTrace(err_, kArgumentListTrace);
    }

    // The argument's tokens.
    bool append(const ListArgument& arg) {
        // Each token goes in at last + 1, and LAST moves on by the number of records reported only
        // after success, so a failed call leaves LAST at the end of the complete tokens.
        int records = 0;
        if (arg.type == 'i') {
            zmtio(tokens_.records, kTokenStoreSizeName, tokens_.last + 1, arg.number, arg.offset, records, err_);
            if (failedWithTrace(err_, kArgumentListTrace)) return false;
            tokens_.last += records;
            return true;
        }
        // An element needs two entries, first "el" with its position and then "st" with its set;
        // the position means nothing without the set.
        for (const auto& [kind, value] : {std::pair<std::string_view, int>{"el", arg.number}, {"st", arg.set}}) {
            zmttk1(tokens_.records, kTokenStoreSizeName, tokens_.last + 1, kind, value, " ", 1, records, err_);
            if (failedWithTrace(err_, kArgumentListTrace)) return false;
            tokens_.last += records;
        }
        return true;
    }

    // The checks at the end of the list (or where there is none).
    bool end(bool listGiven) {
        // An object written without a list is not held to its number of arguments.
        if (object_ > 0 && listGiven) {
            const int expected = objectKind_ == 'c' ? model_.csnind(object_) : model_.vcnind(object_);
            if (result_.count != expected &&
                !semantic(R"( Expected %i argument(s), but found %i.)", R"(\x)", " ", " ", expected, result_.count))
                return false;
        }
        // The form is 'a' when the arguments cover the whole object and STMTOK holds, otherwise
        // 's'. An object without a list never clears whole_, so it can get 'a'.
        result_.form = zmsdl.STMTOK && whole_ ? 'a' : 's';
        // Arguments past the limit were not kept, so an ALL index used in one of them would
        // wrongly be reported as missing.
        if (result_.count > kArgumentLimit) return true;
        // Each active index must occur in some argument. With no list given, arguments_ is empty
        // and every active index is reported.
        for (const ActiveIndex& a : active_.entries) {
            const bool used = std::any_of(arguments_.begin(), arguments_.end(), [&a](const ListArgument& arg) {
                return arg.type == 'i' && arg.number == a.number;
            });
            if (!used && !semantic(R"( ALL index '%s' expected in one argument.)", R"(\x)", a.name.view()))
                return false;
        }
        return true;
    }

    int object_;
    char objectKind_;
    const ActiveIndices& active_;
    const tables::ModelTables& model_;
    tables::RunTables& run_;
    TokenStore& tokens_;
    const StatementContext& statement_;
    ArgumentList& result_;
    CharField err_;
    // The arguments cover the whole object so far.
    bool whole_ = true;
    // The examined arguments in list order, kept for finding repeated indices and for the closing
    // check on ALL indices.
    std::vector<ListArgument> arguments_;
};

}  // namespace

void zmsga(std::string_view kind, int object, char objectKind, const ActiveIndices& active,
           const tables::ModelTables& model, tables::RunTables& run, TokenStore& tokens,
           const StatementContext& statement, ArgumentList& result, CharField errtxt) {
    // Kind and object letter are checked before parsing starts, so on these failures RESULT is
    // left untouched rather than reset.
    if (kind != "wr" && kind != "ds") {
        failInternally(errtxt, "E-Unexpected IGTYPE", kArgumentListTrace);
        return;
    }
    if (objectKind != 'c' && objectKind != 'v') {
        failInternally(errtxt, "E-Unexpected WHICH", kArgumentListTrace);
        return;
    }
    // The returned bool is not needed: a failure is in ERRTXT, and a faulty statement is marked in
    // RESULT, so callers have to look at both.
    ArgumentParsing(object, objectKind, active, model, run, tokens, statement, result, errtxt).parse();
}

}  // namespace extra
