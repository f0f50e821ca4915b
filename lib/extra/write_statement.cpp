// The WRITE and DISPLAY statements:
//
//   xwrite [ ( qualifier { , qualifier } ) ] { quantifier } object
//          [ argument-list ] file-clause [ #information# ] ;
//   xwrite ( ALLSETS { , qualifier } ) file-clause [ #information# ] ;
//   xdisplay [ ( POSTSIM ) ] { quantifier } coefficient [ argument-list ]
//            [ #information# ] ;
//
// with the write qualifiers SET, ALLSETS, BY_ELEMENTS and POSTSIM. The
// states: 1 before the object (quantifiers first), 30 and 31 inside the
// write qualifiers, 41 and 42 inside the display qualifier, 2 in the file
// clause, 7 before the information or the ";".
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "extra/argument_lists.h"
#include "extra/error_reports.h"
#include "extra/explained_errors.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "extra/quantifiers.h"
#include "extra/tokeniser.h"
#include "extra/transfer_statements.h"
#include "extra/write_statements.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kWriteTrace = "ZMSRWD";
// The verbs of the message on objects of too many arguments, 11
// characters each.
constexpr std::string_view kWriteVerb = " write     ";
constexpr std::string_view kDisplayVerb = " display   ";

// One WRITE or DISPLAY statement being parsed.
class WriteStatementParse {
public:
    // run_ and model_ are references into t, so the counts and tables seen here are the live ones;
    // run_ is writable because the end of a WRITE raises NUMWR.
    WriteStatementParse(bool write, bool& endOfText, ExtraTables& t, std::int32_t& displayCount, TokenStore& tokens,
                        WriteDisplayResults& results, const StatementContext& c, CharField errtxt)
        : write_(write), endOfText_(endOfText), t_(t), run_(t.run), model_(t.model), displayCount_(displayCount),
          tokens_(tokens), r_(results), c_(c), err_(errtxt) {}

    void parse() {
        tokens_.clear();
        // Both flags start from the value of the surrounding bracket. Setting CurrentPostsim
        // afresh keeps a POSTSIM qualifier of an earlier WRITE from reaching this statement.
        statementPostsim_ = zmsdc2.BracketPostsim;
        zmsdc2.CurrentPostsim = zmsdc2.BracketPostsim;
        if (!append("op", 0, write_ ? "BWRIT" : "BDISP")) return;
        // Taken right after the opening token is appended, so it is the store's last position at
        // that moment.
        r_.firstToken = tokens_.last;
        Token token;
        int state = 1;
        bool readNext = true;
        // The loop differs from walkStatementStates in that the quantifiers must be taken off the
        // text before state 1 reads its token, and in that the error text is tested after each
        // step as well.
        while (state != kEnded) {
            // State 1 is entered at the start and again after the closing bracket of the
            // qualifiers, so quantifiers are looked for in both places.
            if (state == 1 && readNext && !quantifiers()) return;
            if (readNext) {
                zmsnt2(c_, token, err_);
                if (failedWithTrace(err_, kWriteTrace)) return;
                if (token.kind == 'f') endOfText_ = true;
            }
            readNext = true;
            state = step(state, token, readNext);
            if (isError(err_)) return;
        }
    }

private:
    static constexpr int kEnded = 0;
    static bool isError(std::string_view e) { return services::isError(e); }

    // The quantifiers before the object; false when the statement ended or
    // failed.
    bool quantifiers() {
        // Each round looks ahead for a quantifier, goes back to where it began, and then either
        // reads that quantifier in full or leaves the text for the object. There may be none, in
        // which case the first round answers true.
        for (;;) {
            bool errorToken = false, found = false;
            // There is a single saved position, so nothing between this save and the return below
            // may save another.
            zmssrp();
            zmsiq(3, c_, errorToken, found, err_);
            if (failedWithTrace(err_, kWriteTrace)) return false;
            // The look-ahead has moved RDCPOS. Without going back, zmsgq would miss the start of
            // the quantifier, or state 1 the name of the object.
            zmsrrp(err_);
            if (failedWithTrace(err_, kWriteTrace)) return false;
            if (errorToken) {
                refusedToken('e', c_, kObjectMessage, " ", kWriteTrace, err_);
                return false;
            }
            if (!found) return true;
            Quantifier q;
            zmsgq(write_ ? "wr" : "ds", c_, tokens_, active_, phaseIndexNames, run_, q, err_);
            if (failedWithTrace(err_, kWriteTrace)) return false;
            if (q.endOfStatement) endOfText_ = true;
            // A quantifier that does not fit ends the statement here; it is not counted.
            if (q.endOfStatement || q.mismatch) return false;
            // Must stay equal to the number of entries in active_; the object code checks this
            // after the argument list.
            ++quantifierCount_;
        }
    }

    int step(int state, const Token& token, bool& readNext) {
        const char kind = token.kind;
        const std::string_view word = token.word();
        // The tokeniser has dealt with the message for an error token, so the statement just ends.
        // State 2 is left out because the file clause makes the same test itself.
        if (kind == 'e' && state != 2) return kEnded;
        switch (state) {
            case 1:
                // One bracket of qualifiers is accepted; a second "(" falls through to the message
                // below.
                if (kind == 'o' && word == "(" && !qualifiersRead_) {
                    qualifiersRead_ = true;
                    return write_ ? 30 : 41;
                }
                // A WRITE needs a file clause after its object, whereas a DISPLAY has none and
                // goes straight to the information or the ";".
                if (kind == 'n') return object(token) ? (write_ ? 2 : 7) : kEnded;
                return wrong(kind, kObjectMessage);
            case 30:
                if (kind != 'n')
                    return wrong(kind, R"( Expecting a WRITE qualifier %t.)", "SET/ALLSETS/BY_ELEMENTS/POSTSIM");
                return writeQualifier(word) ? 31 : kEnded;
            case 31:
                if (kind == 'o' && word == ",") return 30;
                if (kind == 'o' && word == ")") {
                    // ALLSETS names no object, so the statement skips state 1 and goes on to the
                    // file clause with an "ar" token of -1 in place of a reference. The other
                    // qualifiers return to state 1 for the object.
                    if (objectKind_ != 'S') return 1;
                    r_.object = 0;
                    r_.formLetter = 'a';
                    clause_.substate = 1;
                    if (!append("ar", -1)) return kEnded;
                    return 2;
                }
                return wrong(kind, R"( Expecting ')' to end WRITE qualifier SET.)");
            case 41:
                if (kind == 'n' && services::equalIgnoringCase(word, "POSTSIM")) {
                    statementPostsim_ = 'y';
                    return 42;
                }
                return wrong(kind, R"( Expecting the DISPLAY qualifier POSTSIM.)");
            case 42:
                if (kind == 'o' && word == ")") return 1;
                return wrong(kind, R"( Expecting '%s' to end a DISPLAY qualifier.)", ")");
            case 2:
                return fileClause(token, readNext);
            case 7:
                if (kind == 'i') {
                    // The first information text is kept. A later one is reported and dropped, and
                    // the state stays 7, so the ";" can still end the statement.
                    if (!informationGiven_) {
                        informationGiven_ = true;
                        r_.information.assign(word);
                        return 7;
                    }
                    return explainedSyntaxError(
                               c_, R"( More than one lot of information given.  All but the first are ignored.)", " ",
                               0, kWriteTrace, err_)
                               ? 7
                               : kEnded;
                }
                if (kind == 'o' && word == ";") {
                    end();
                    return kEnded;
                }
                // The message depends on what could still have come: a DISPLAY takes no long name,
                // and ALLSETS takes neither a header nor a long name.
                if (!write_) return wrong(kind, R"( Expected information or '%s'.)", ";");
                if (objectKind_ == 'S')
                    return wrong(kind,
                                 R"( Expected labelling information or '%s'.\n (Neither header nor long name allowed here.))",
                                 ";");
                return wrong(kind, R"( Expected information, '%s' or 'LONGNAME'.)", ";");
            default:
                failInternally(err_, "E-Unexpected message state", kWriteTrace);
                return kEnded;
        }
    }

    static constexpr std::string_view kObjectMessage = R"( Looking for a quantifier or a coefficient name.)";

    // A token that does not fit: the syntax error (unless the tokeniser
    // reported it) and FMT; the end of the text gets its own message.
    int wrong(char kind, std::string_view fmt, std::string_view text = " ") {
        refusedToken(kind, c_, fmt, text, kWriteTrace, err_);
        return kEnded;
    }
    // Answers true when the parse may go on after the report and false when it must stop, so a
    // checking method can return this answer as its own.
    bool semantic(std::string_view fmt, std::string_view text1 = " ", std::string_view text2 = " ",
                  std::string_view text3 = " ") {
        return explainedSemanticError(c_, fmt, R"(\x)", text1, text2, text3, 0, kWriteTrace, err_);
    }

    bool writeQualifier(std::string_view word) {
        // The case of the letter matters: "s" is SET and "S" is ALLSETS. A blank means that the
        // word is none of the three types.
        char type = ' ';
        if (services::equalIgnoringCase(word, "SET")) type = 's';
        else if (services::equalIgnoringCase(word, "ALLSETS")) type = 'S';
        else if (services::equalIgnoringCase(word, "BY_ELEMENTS")) type = 'c';
        if (type != ' ') {
            // A second type is reported and not stored, so the first one stays in force if the
            // parse goes on.
            if (writeTypeGiven_)
                return semantic(R"( WRITE type [SET or ALLSETS or BY_ELEMENTS] has %s.)", "already been specified");
            writeTypeGiven_ = true;
            // BY_ELEMENTS changes the form of the values, not the kind of object: the statement
            // still names a coefficient, so objectKind_ keeps its "c".
            if (type == 'c') mapForm_ = 'c';
            else objectKind_ = type;
            return true;
        }
        if (services::equalIgnoringCase(word, "POSTSIM")) {
            if (postsimGiven_) return semantic(R"(Qualifier "PostSim" has already been specified.)");
            postsimGiven_ = true;
            statementPostsim_ = 'y';
            // This has to be set before the object is read, because the checks on Postsim sets and
            // coefficients look at CurrentPostsim.
            zmsdc2.CurrentPostsim = 'y';
            return true;
        }
        refusedToken('n', c_, R"( Expecting a WRITE qualifier %t.)", "SET/ALLSETS/BY_ELEMENTS/POSTSIM", kWriteTrace,
                     err_);
        return false;
    }

    // ---- The object -------------------------------------------------------

    // The object named by TOKEN, its tokens and its argument list.
    bool object(const Token& token) {
        // The order of the tokens is fixed here: the type and form for a WRITE, then the
        // reference, the arguments, and one closing token for each quantifier. The object must be
        // looked up first, because variable_ and r_.object decide what is appended.
        if (objectKind_ == 's') {
            if (!setObject(token)) return false;
        } else if (!coefficientOrVariable(token)) {
            return false;
        }
        if (write_) {
            // A coefficient written BY_ELEMENTS, for example, gives the tokens "rv" and "el", and
            // a plain set gives "st" and "in".
            const std::string_view type = objectKind_ == 's' ? "st" : variable_ ? "vv" : "rv";
            if (!append("op", 0, type) || !append("op", 0, mapForm_ == 'c' ? "el" : "in")) return false;
        }
        // Noted before the append, so it is the first record of the reference, which may take more
        // than one; referenceEnd below is its last.
        const int referenceAt = tokens_.last + 1;
        // Undoes the sign of a displayed variable: variable 12 is held as -12 in r_.object, and
        // the lookups below need 12.
        const int referenceNumber = variable_ && r_.object < 0 ? -r_.object : r_.object;
        // With quantifiers the reference is to single values, so it carries "vv" or "rv" at once.
        // Without them it goes in as a whole object, "ar", and is corrected later if arguments
        // turn out to follow.
        if (quantifierCount_ > 0 && objectKind_ != 's') {
            if (!append(variable_ ? "vv" : "rv", referenceNumber)) return false;
        } else if (!append("ar", r_.object)) {
            return false;
        }
        const int referenceEnd = tokens_.last;
        // A set takes no argument list, so the work ends before zmsga could read the file clause
        // as one.
        if (objectKind_ == 's') {
            r_.formLetter = 'a';
            return true;
        }
        ArgumentList args;
        // An object refused earlier has the number 0 and its arguments are still read, so that the
        // parse can carry on behind them.
        zmsga(write_ ? "wr" : "ds", referenceNumber > 0 ? referenceNumber : 0, variable_ ? 'v' : 'c', active_, model_,
              run_, tokens_, c_, args, err_);
        if (failedWithTrace(err_, kWriteTrace)) return false;
        if (args.endOfText) endOfText_ = true;
        if (args.error) return false;
        // The letter "a" stands for the whole object, with neither quantifiers nor arguments;
        // otherwise the argument list decides the form.
        r_.formLetter = quantifierCount_ == 0 && args.count == 0 ? 'a' : args.form;
        // The arguments show that the "ar" already in the store was the wrong reference. With
        // ALLOK off nothing is being appended, so there is no token to rewrite.
        if (quantifierCount_ == 0 && args.count > 0 && pflgl.ALLOK &&
            !referenceRewritten(referenceAt, referenceEnd, referenceNumber))
            return false;
        if (!argumentChecks(args, referenceNumber)) return false;
        // One "EALL" for each quantifier, appended after the arguments because these lie within
        // the quantifiers' reach.
        for (int q = 0; q < quantifierCount_; ++q)
            if (!append("op", 0, "EALL")) return false;
        if (static_cast<int>(active_.entries.size()) != quantifierCount_) {
            failInternally(err_, "E-Unexpected value of TPINSK", kWriteTrace);
            return false;
        }
        return true;
    }

    // The "ar" token at AT (to END) rewritten as the reference of an object
    // with an argument list. A displayed variable's "ar" carries minus its
    // number, which can take one record more than the number itself (-100
    // against 100): the argument tokens after it then move up by the
    // difference. A reference longer than the token it replaces cannot
    // arise and stays an internal error.
    bool referenceRewritten(int at, int end, int number) {
        // The new token is first built apart from the store, so its length is known before any
        // stored record is overwritten.
        std::array<TokenRecord, 2> reference{};
        int records = 0;
        zmttk1(reference, kTokenStoreSizeName, 1, variable_ ? "vv" : "rv", number, " ", 1, records, err_);
        if (failedWithTrace(err_, kWriteTrace)) return false;
        const int replaced = end - at + 1;
        if (records > replaced) {
            services::qvto2(R"(NREC=%i, NSAVE=%i)", R"(\x)", " ", " ", records, replaced, err_);
            if (failedWithTrace(err_, kWriteTrace)) return false;
            failInternally(err_, "E-NREC mismatch", kWriteTrace);
            return false;
        }
        // Token positions count from 1 and the records from 0, so position 5 is index 4.
        const auto first = tokens_.records.begin() + (at - 1);
        std::copy_n(reference.begin(), records, first);
        if (records < replaced) {
            const auto last = tokens_.records.begin() + tokens_.last;
            // With AT 5, END 6, one new record and last 9, records 7 to 9 move to 6 to 8, record 9
            // is blanked and last becomes 8. The target lies before the source, so copying
            // forwards does not overwrite records still to be moved.
            const auto moved = std::copy(first + replaced, last, first + records);
            std::fill(moved, last, TokenRecord{' ', ' ', ' ', ' '});
            tokens_.last -= replaced - records;
        }
        return true;
    }

    // The checks after the argument list, while the statement is free of
    // errors: the number of arguments, and a part of an integer
    // coefficient of more than two arguments.
    bool argumentChecks(const ArgumentList& args, int number) {
        if (!zmsdl.STMTOK || number <= 0) return true;
        // This is the number of arguments the object is declared with, not the number given in the
        // statement.
        const int count = variable_ ? model_.vcnind(number) : model_.csnind(number);
        if (count > kArgumentLimit &&
            !semantic(R"( Cannot %t coefficients with more than 7 arguments.)", write_ ? kWriteVerb : kDisplayVerb))
            return false;
        // With quantifiers the same check has already been made when the coefficient was looked
        // up, so here it is left to the case of arguments alone.
        if (write_ && quantifierCount_ == 0 && args.count > 0 && !variable_) return integerWholeOnly(number);
        return true;
    }
    // An integer coefficient of more than two arguments is written only
    // whole.
    bool integerWholeOnly(int c) {
        // Integer coefficients of one or two arguments pass, as do all coefficients of another
        // type; an integer one of three arguments is reported.
        if (model_.cstp(c)[0] != 'i' || model_.csnind(c) <= 2) return true;
        return semantic(R"( Only simple writes are allowed from integer\n    coefficients of dimension 3 or more.)");
    }

    bool setObject(const Token& token) {
        int number = 0;
        // The Postsim check is made here, with this statement's message.
        zmsmst(token.word(), token.length, run_.MMNST, run_.NUMST, run_.stnm, false, 1, {}, 'y', c_, number, err_);
        if (failedWithTrace(err_, kWriteTrace)) return false;
        // A set is handed back as minus its number, so set 4 gives -4, which keeps it apart from a
        // coefficient's positive number.
        r_.object = -number;
        if (quantifierCount_ > 0 &&
            !explainedSyntaxError(c_, R"( No quantifiers are allowed when writing a set.)", " ", 0, kWriteTrace, err_))
            return false;
        // No set has the number 0, so the table lookups below must not be made with it.
        if (number == 0) return true;
        if (run_.stelst(number)[0] == 'u') return semantic(R"( The elements of this set have not been specified.)");
        if (zmsdc2.CurrentPostsim == 'n' && zmsstp(number) == 'y') {
            // The refused set is withdrawn from the results, so a parse that goes on does not
            // carry its number further.
            r_.object = 0;
            return semantic(R"( This set "%t" is a Postsim one, so is  only allowed in Postsim statements.)",
                            run_.stnm(number).view());
        }
        return true;
    }

    bool coefficientOrVariable(const Token& token) {
        bool found = false;
        char kind = ' ', postsim = ' ';
        int number = 0;
        zmsmcv(token.word(), token.length, model_.MMNCS, model_.NUMCS, model_.csnam, model_.MMNVC, model_.NUMVC,
               model_.vcnam, found, kind, number, postsim, err_);
        if (failedWithTrace(err_, kWriteTrace)) return false;
        // Stays 0 on each path that refuses the name, and the later steps take 0 to mean that
        // there is no object to check.
        r_.object = 0;
        if (kind == 'c') {
            r_.object = number;
            if (zmsdc2.CurrentPostsim == 'n' && postsim == 'y') {
                // With 0 here the check of the values at the end is passed over, while the checks
                // on mappings and integers still run because they use the number found.
                r_.object = 0;
                // In two pieces, so that a long line breaks between them.
                if (!explainedSemanticError(c_, R"( This coefficient "%t" is a Postsim one, so is)",
                                            "  only allowed in Postsim statements.", model_.csnam(number).trimmed(),
                                            " ", " ", 0, kWriteTrace, err_))
                    return false;
            }
            if (write_ && mapForm_ == 'c' && !mappingByElements(number)) return false;
            // Quantifiers pick out single values, which counts as writing a part, so the limit on
            // integer coefficients applies before any argument is seen.
            if (write_ && quantifierCount_ > 0 && !integerWholeOnly(number)) return false;
        } else if (kind == 'v') {
            // A variable is accepted when the surrounding bracket is a Postsim one or the
            // statement itself has the POSTSIM qualifier.
            if (zmsdc2.BracketPostsim != 'y' && statementPostsim_ != 'y')
                return semantic(R"( A variable must not occur here.)");
            variable_ = true;
            // A displayed variable is handed back negated.
            r_.object = write_ ? number : -number;
            // The checks on assigned values below apply to coefficients, so a variable returns
            // before them.
            return true;
        } else {
            return semantic(R"( Unknown coefficient.)");
        }
        return r_.object <= 0 || valuesChecks(r_.object);
    }

    bool mappingByElements(int c) {
        const int codomain = model_.csmpcd(c);
        // A coefficient counts as a set mapping when both its domain and its codomain are positive
        // set numbers. The codomain must be known before its entry in stelst is read.
        if (model_.csmpdm(c) <= 0 || codomain <= 0)
            return semantic(R"( Only set mappings can be read/written BY_ELEMENTS.)");
        if (run_.stelst(codomain)[0] == 'u')
            return semantic(
                R"( Elements of codomain set "%t" are not known.\n  Hence cannot read/write values of mapping BY_ELEMENTS.)",
                run_.stnm(codomain).view());
        return true;
    }

    // The assigned values of coefficient C, and whether they are in memory.
    bool valuesChecks(int c) {
        const char assigned = model_.csas(c)[0];
        const std::string_view name = model_.csnam(c).view();
        if (assigned == 'n')
            return semantic(
                R"( Coefficient '%t' cannot be written %s in an "extra"\n  statement since no values have been assigned to it.)",
                name, "or displayed");
        // Partly assigned values give a warning, not an error: it is written out, counted, and
        // left in the error text with a leading "W-", and the memory check still follows.
        if (assigned == 's') {
            services::qvtog('b', units1.INFUN,
                            R"(\n %sOnly some values have been assigned %s\n '%t' which is being written or displayed in an "extra" statement.\n)",
                            R"(\x)", R"(\x)", "%%WARNING.  ", "to coefficient", name, 0, 0, 0.0f, 0.0f, err_);
            if (failedWithTrace(err_, kWriteTrace)) return false;
            int one = 1;
            services::qvwrn("in", one);
            err_.assign(R"(W-Only some values assigned to coefficient in "extra" write/display)");
        }
        // This check comes after the one on assignment, so a coefficient without any values gets
        // that message and not this one.
        if (model_.csow(c) != 0)
            return semantic(
                R"( Coefficient '%t' cannot be written %s in an "extra"\n  statement since it is not in memory.)",
                name, "or displayed");
        return true;
    }

    // ---- The file clause --------------------------------------------------

    int fileClause(const Token& token, bool& readNext) {
        if (token.kind == 'e') return kEnded;
        // zmsloc takes the clause one token at a time and keeps its place in clause_ between
        // calls, so state 2 repeats until the clause is complete.
        zmsloc(objectKind_ == 'S' ? "S" : "w", token.word(), token.kind, c_, objectKind_ == 'S', clause_, run_, t_.NUMFL,
               err_);
        if (failedWithTrace(err_, kWriteTrace) || clause_.expecting) return kEnded;
        if (!clause_.complete) return 2;
        r_.fileNumber = clause_.fileNumber;
        // ALLSETS has no header of its own; the fixed header stored here is what lets later WRITE
        // statements recognise it in the table of writes.
        r_.header.assign(objectKind_ == 'S' ? kAllSetsHeader : clause_.header.view());
        r_.longName.assign(clause_.longName.view());
        // The clause may find its end by meeting a token that belongs to what follows. That token
        // is then not consumed, and state 7 must handle it instead of reading another.
        readNext = clause_.consumed;
        // The checks run before the file tokens are appended, so a write stopped by them adds
        // neither "ln" nor "hd".
        if (!writeChecks()) return kEnded;
        const int f = r_.fileNumber;
        if (!append("ln", f)) return kEnded;
        if (headerArrayFile(f) && !append("hd", 0, r_.header.trimmed())) return kEnded;
        return 7;
    }

    // The test for a positive number comes first, so that the file table is not read at 0 or
    // below.
    bool headerArrayFile(int f) const { return f > 0 && run_.flfm(f)[0] == 'h'; }

    bool writeChecks() {
        const int f = r_.fileNumber;
        const std::string_view h = r_.header.view();
        if (pflgl.ALLOK && headerArrayFile(f)) {
            // ALLSETS clashes with every earlier write to the file, whatever its header, while
            // another write clashes here with an earlier ALLSETS alone.
            for (int k = 1; k <= run_.NUMWR; ++k) {
                if (run_.wrfln(k) != f) continue;
                if (objectKind_ == 'S') {
                    if (!semantic(R"( Cannot WRITE(ALLSETS) to this file since is\n  an earlier write to this same file.)"))
                        return false;
                } else if (run_.wrhd(k).view() == kAllSetsHeader) {
                    if (!semantic(R"( Cannot write again to this file since is an.\n  an earlier WRITE(ALLSETS) to this file.)"))
                        return false;
                }
            }
        }
        if (f > 0 && run_.flfm(f)[0] == 'g' && !gamsChecks()) return false;
        if (pflgl.ALLOK && headerArrayFile(f)) {
            int conflict = 0;
            // Kind "w" compares the header with earlier writes and transfers to this file. The
            // header must not be blank, which zmswtr treats as an internal error.
            zmswtr(f, h, 'w', run_, model_, c_, conflict, err_);
            if (failedWithTrace(err_, kWriteTrace)) return false;
            for (int k = 1; k <= run_.NUMWR; ++k) {
                // Case and trailing blanks do not make headers different, so "abcd" collides with
                // an earlier "ABCD".
                if (run_.wrfln(k) != f ||
                    !services::equalIgnoringCase(services::trimRight(run_.wrhd(k).view()), services::trimRight(h)))
                    continue;
                return semantic(R"( Header '%s' has already been used on the WRITE file with\n  logical name '%s'.)", h,
                                run_.fllnam(f).view());
            }
        }
        return true;
    }

    bool gamsChecks() {
        if (quantifierCount_ > 0 && !semantic(R"( No ALL quantifiers are allowed in WRITEs to a GAMS file.)"))
            return false;
        if (zmsdc2.BracketPostsim == 'y' &&
            !semantic(R"( Writes to a GAMS file are not allowed in the Postsim %t.)", kModelSourceFileText))
            return false;
        const int c = r_.object;
        // The argument sets are looked at for a coefficient that was found; sets, variables and
        // refused names have nothing to check here.
        if (objectKind_ != 'c' || variable_ || c <= 0) return true;
        for (int k = 1; k <= model_.csnind(c) && k <= kArgumentLimit; ++k) {
            // csstnp gives the place in csstn of the first argument's set, and the others follow
            // it: with a start of 20, argument 2 is at 21.
            const int set = model_.csstn(model_.csstnp(c) + k - 1);
            if (run_.stelst(set)[0] != 'u') continue;
            if (!semantic(
                    R"( Elements have not been specified for the set '%t' over\n  which one of the arguments of the coefficient '%t' %s.)",
                    run_.stnm(set).view(), model_.csnam(c).view(), "range"))
                return false;
        }
        return true;
    }

    // ---- The end ----------------------------------------------------------

    void end() {
        if (write_) {
            const int f = r_.fileNumber;
            // The long name goes in at the end, after the whole file clause and any information,
            // and for Header Array files alone, as with the "hd" token.
            if (headerArrayFile(f) && !append("lg", 0, r_.longName.trimmed())) return;
        }
        // Closes what the opening "BWRIT" or "BDISP" began; lastToken has to be taken after it so
        // that the range includes it.
        if (!append("op", 0, write_ ? "EWRIT" : "EDISP")) return;
        r_.lastToken = tokens_.last;
        if (write_) {
            // The number is given at the ";", so a statement that stopped earlier uses up no
            // number. Writes and displays are counted separately.
            r_.number = ++run_.NUMWR;
            r_.objectKind = variable_ ? 'v' : objectKind_;
        } else {
            r_.number = ++displayCount_;
        }
        if (statementPostsim_ == 'y') r_.postsim = 'y';
    }

    // Appends a token while no extra statement has failed.
    bool append(std::string_view kind, int integer, std::string_view text = " ") {
        // Once ALLOK is off the store stays as it is, but the answer is still true, so the parse
        // goes on and can report further errors.
        if (!pflgl.ALLOK) return true;
        int records = 0;
        zmttk1(tokens_.records, kTokenStoreSizeName, tokens_.last + 1, kind, integer, text,
               static_cast<int>(text.size()), records, err_);
        if (failedWithTrace(err_, kWriteTrace)) return false;
        // A token may take several records: with last at 7 and a token of two records, last
        // becomes 9. A failure returns above and leaves last unchanged.
        tokens_.last += records;
        return true;
    }

    const bool write_;
    bool& endOfText_;
    ExtraTables& t_;
    tables::RunTables& run_;
    const tables::ModelTables& model_;
    std::int32_t& displayCount_;
    TokenStore& tokens_;
    WriteDisplayResults& r_;
    const StatementContext& c_;
    CharField err_;

    ActiveIndices active_;
    int quantifierCount_ = 0;
    bool qualifiersRead_ = false;
    bool writeTypeGiven_ = false;
    bool postsimGiven_ = false;
    bool informationGiven_ = false;
    bool variable_ = false;
    // "c" is a coefficient or a variable, told apart by variable_, "s" one set, and "S" all sets.
    char objectKind_ = 'c';
    // "i" gives the form token "in", and "c", set by BY_ELEMENTS, gives "el".
    char mapForm_ = 'i';
    char statementPostsim_ = 'n';
    // Holds the progress of the file clause from token to token, so it must last for the whole
    // statement.
    FileClause clause_;
};

}  // namespace

void zmsrwd(std::string_view type, bool& endOfText, ExtraTables& tables, std::int32_t& displayCount,
            TokenStore& tokens, WriteDisplayResults& results, const StatementContext& statement, CharField errtxt) {
    endOfText = false;
    // The results are reset before the type is checked, so a call with a wrong type does not hand
    // back those of an earlier statement.
    results = WriteDisplayResults{};
    if (type != "wr" && type != "ds") {
        failInternally(errtxt, "E-Unexpected type", kWriteTrace);
        return;
    }
    WriteStatementParse(type == "wr", endOfText, tables, displayCount, tokens, results, statement, errtxt).parse();
}

}  // namespace extra
