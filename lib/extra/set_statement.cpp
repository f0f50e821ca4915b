// The SET statement:
//
//   xset [ ( INTERTEMPORAL | NON_INTERTEMPORAL ) ] set-name [ #information# ]
//        definition ;
//
// where the definition is SIZE n, MAXIMUM SIZE n [ SIZE coefficient ],
// SIZE coefficient, a list of elements "( a, b, c1 - c10 )", an
// intertemporal range "( p[0] - p[NT-1] )", READ ELEMENTS with a file
// clause, or "=" and a set expression (a copy, a - b, a UNION b, a + b,
// a INTERSECT b, a x b, a RANKED UP|DOWN BY c). The states: 1 before the
// set name (22 and 23 inside the qualifier), 2 after it, 3 after SIZE,
// 4 and 5 in the element list, 7 after the size, 8 at the size
// coefficient, 12 and 13 in READ ELEMENTS, 31 to 35 in an intertemporal
// range, 41 to 46 in a set expression, 20 before the ";".
#include "extra/set_statement.h"

#include <cassert>
#include <cctype>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <algorithm>

#include "extra/error_reports.h"
#include "extra/explained_errors.h"
#include "extra/file_statements.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/subset_relation.h"
#include "extra/tokeniser.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "platform/memory.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/name_hash.h"
#include "services/strings.h"
#include "tables/derived_sets.h"
#include "tables/set_elements.h"
#include "tables/set_support.h"
#include "stores/direct_records.h"
#include "stores/value_stores.h"

namespace extra {

using platform::interrupts::checkEvery;
using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kSetStatementTrace = "ZMSST";
constexpr int kSetNameLength = 12;
constexpr int kSetElementLength = 12;
constexpr int kSetSizeDigits = 9;
constexpr int kSetMessageWidth = 75;
// The last position an element record can have.
constexpr std::int64_t kSetLastPosition = 2147483647;
// What a message calls the path stack of the question whether one operand
// lies in the other.
constexpr std::string_view kSetPathLimitName = "MSSDEC declared locally in ZMSST";

// TEXT cut or padded to the 75 characters in which the state messages and
// the range hint are written.
std::string setMessageLine(std::string_view text) {
    std::string line(text.substr(0, kSetMessageWidth));
    line.resize(kSetMessageWidth, ' ');
    return line;
}

bool setIsLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }
bool setIsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool setIsWordOperator(std::string_view word) {
    if (word.empty()) return false;
    for (char ch : word)
        if (!setIsLetter(ch)) return false;
    return true;
}

// One SET statement being parsed into set NUMST+1.
class SetStatementParse {
public:
    SetStatementParse(bool& endOfText, ExtraTables& t, int& setNumber, SetActionValues& values,
                      ImpliedSubsetValues& implied, const StatementContext& c, CharField errtxt)
        : endOfText_(endOfText), t_(t), run_(t.run), setNumber_(setNumber), v_(values), implied_(implied), c_(c),
          err_(errtxt),
          n_(t.run.NUMST + 1) {}

    void parse() {
        assert(n_ >= 1 && n_ <= run_.MMNST);
        run_.stnm(n_).assign("");
        run_.szub(n_) = 0;
        run_.elad(n_) = 0;
        run_.stelst(n_).assign("u");
        run_.stlb(n_).assign("");
        run_.sttp(n_).assign("n");
        v_ = SetActionValues{};
        implied_ = ImpliedSubsetValues{};
        setNumber_ = 0;

        walkStatementStates(c_, endOfText_, kSetStatementTrace, err_,
                            [this](int state, const Token& token, bool& readNext) {
                                return step(state, token, readNext);
                            });
    }

private:
    // The state that ends the walk of the statement.
    static constexpr int kEnded = 0;

    bool isOperator(const Token& token, std::string_view op) const { return token.kind == 'o' && token.word() == op; }
    bool isKeyword(const Token& token, std::string_view word) const {
        return token.kind == 'n' && services::equalIgnoringCase(token.word(), word);
    }

    int step(int state, const Token& token, bool& readNext) {
        const char kind = token.kind;
        tokenPosition_ = token.position;
        switch (state) {
            case 1:
                if (kind == 'n' || kind == 'd') return setName(token) ? 2 : kEnded;
                if (isOperator(token, "(") && !qualifierRead_) return 22;
                // Any other operator, a second "(" included, is reserved.
                if (kind == 'o') {
                    explainedSyntaxErrorAt(c_, tokenPosition_,
                                           " %t is reserved as an operator. It cannot be used as a SET name."
                                           R"(\n (See section 4.2.1 of QVD-2.))",
                                           token.word(), kSetStatementTrace, err_);
                    return kEnded;
                }
                return wrong(kind, qualifierRead_ ? "Expecting set name." : "Expecting set name or '('.");
            case 2:
                if (kind == 'i' && !maximum_) {
                    if (!informationGiven_) {
                        informationGiven_ = true;
                        run_.stlb(n_).assign(token.word());
                        return 2;
                    }
                    if (!explainedSyntaxError(c_, " More than one lot of information given.  All but the first are ignored.",
                                              " ", 0, kSetStatementTrace, err_))
                        return kEnded;
                    return 2;
                }
                if (isKeyword(token, "SIZE")) {
                    if (!maximum_) v_.SZST = 'f';
                    return 3;
                }
                if (isKeyword(token, "MAXIMUM") && !maximum_) {
                    maximum_ = true;
                    return 2;
                }
                if (isOperator(token, "(") && !maximum_) {
                    if (type() == 'i') {
                        bool range = false;
                        if (!rangeFollows(range)) return kEnded;
                        if (range) {
                            readNext = false;
                            return 7;
                        }
                    }
                    v_.SZST = 'f';
                    run_.stelst(n_).assign("f");
                    count_ = 0;
                    return 4;
                }
                if (isOperator(token, "=") && !maximum_) return equalsSign();
                if (kind == 'n' && !maximum_) {
                    readNext = false;
                    return 7;
                }
                if (maximum_) return wrong(kind, "Expecting 'SIZE'.");
                if (informationGiven_) return wrong(kind, "Expecting 'MAXIMUM', 'SIZE' or '('.");
                return wrong(kind, "Looking for information, 'MAXIMUM', 'SIZE' or '('.");
            case 3:
                if (kind == 'd') return size(token) ? 7 : kEnded;
                if (kind == 'n') {
                    v_.SZST = 'c';
                    readNext = false;
                    return 8;
                }
                if (kind == 'r') {
                    explainedSyntaxError(c_, " Set sizes cannot contain a decimal point.", " ", 0, kSetStatementTrace,
                                         err_);
                    return kEnded;
                }
                return wrong(kind, maximum_ ? "Expecting set maximum size." : "Expecting set size.");
            case 4:
                return listElement(token);
            case 5:
                if (isOperator(token, ",")) {
                    range_ = false;
                    commaSeen_ = true;
                    return 4;
                }
                // A "-" straight after a range would leave its first element
                // unsettled: a wrong token.
                if (isOperator(token, "-") && !rangeMade_) {
                    range_ = true;
                    rangePosition_ = zmsdi.RDCPOS;
                    return 4;
                }
                if (isOperator(token, ")")) {
                    run_.szub(n_) = static_cast<std::int32_t>(count_);
                    if (commaSeen_ && !duplicatesChecked()) return kEnded;
                    return 20;
                }
                return wrong(kind, "Expecting ',' or '-' or ')' as part of list of fixed set elements.");
            case 7:
                if (type() == 'i' && services::equalIgnoringCase(token.word(), "READ")) {
                    syntax(R"( "READ ELEMENTS" is not allowed for intertemporal sets.\n  [See section 3.1 of QVD-2.])");
                    return kEnded;
                }
                if (type() == 'i' && isOperator(token, "(")) {
                    firstBound_ = true;
                    return 31;
                }
                if (type() != 'i' && isKeyword(token, "READ")) {
                    run_.stelst(n_).assign("r");
                    if (v_.SZST != 'f') v_.SZST = 'e';
                    return 12;
                }
                if (isOperator(token, ";") && !maximum_) {
                    endOfStatement();
                    return kEnded;
                }
                if (isKeyword(token, "SIZE") && maximum_) {
                    v_.SZST = 'c';
                    return 8;
                }
                if (type() != 'n')
                    return wrong(kind, maximum_ ? "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                                                : "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.");
                return wrong(kind, maximum_ ? "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                                            : "Expecting ';' or 'READ ELEMENTS FROM ...'.");
            case 12:
                if (kind == 'e' || kind == 'f') return unexpectedMessageState();
                if (!keywordToken(token, "ELEMENTS", c_, kSetStatementTrace, err_)) return kEnded;
                clause_ = FileClause{};
                clause_.substate = 1;
                return 13;
            case 13:
                if (kind == 'e' || kind == 'f') return unexpectedMessageState();
                zmsloc("r", token.word(), kind, c_, true, clause_, run_, t_.NUMFL, err_);
                if (failedWithTrace(err_, kSetStatementTrace) || clause_.expecting) return kEnded;
                if (!clause_.complete) return 13;
                v_.fileNumber = clause_.fileNumber;
                v_.header.assign(clause_.header.view());
                readNext = clause_.consumed;
                return 20;
            case 41:
                if (kind != 'n') return wrong(kind, "Expecting first set name as part of set complement statement.");
                return lookUpSet(token, a_) ? 42 : kEnded;
            case 42:
                return expressionOperator(token);
            case 43:
                if (kind != 'n') return wrong(kind, "Expecting second set name as part of set complement statement.");
                if (!lookUpSet(token, b_) || !secondOperandChecked()) return kEnded;
                if (zmsdl.STMTOK && !formed()) return kEnded;
                return 20;
            case 44:
                if (isKeyword(token, "UP") || isKeyword(token, "DOWN")) {
                    down_ = isKeyword(token, "DOWN");
                    return 45;
                }
                return wrong(kind, R"(Expecting "UP" or "DOWN" as part of Set Ranked statement.)");
            case 45:
                if (kind == 'e' || kind == 'f') return unexpectedMessageState();
                return keywordToken(token, "BY", c_, kSetStatementTrace, err_) ? 46 : kEnded;
            case 46:
                if (kind != 'n')
                    return wrong(kind, "Expecting Coefficient or Variable name as part of Set Ranked statement.");
                return ranked(token) ? 20 : kEnded;
            case 22:
                if (kind != 'n')
                    return wrong(kind, "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.");
                if (services::equalIgnoringCase(token.word(), "INTERTEMPORAL")) {
                    run_.sttp(n_).assign("i");
                } else if (services::equalIgnoringCase(token.word(), "NON_INTERTEMPORAL")) {
                    run_.sttp(n_).assign("n");
                } else {
                    run_.sttp(n_).assign("u");
                    if (!semantic(" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."))
                        return kEnded;
                }
                return 23;
            case 23:
                if (!isOperator(token, ")")) return wrong(kind, "Expecting ')'.");
                qualifierRead_ = true;
                return 1;
            case 31:
                if (kind != 'n') return wrong(kind, "Expecting intertemporal element stem.");
                return stem(token) ? 32 : kEnded;
            case 32:
                if (!isOperator(token, "[")) return wrong(kind, "Expecting '[' as part of intertemporal element specification.");
                coefficientSeen_ = integerSeen_ = signSeen_ = false;
                sign_ = 1;
                return 33;
            case 33:
                if (kind == 'n' && !coefficientSeen_ && !signSeen_) {
                    coefficientSeen_ = true;
                    return boundCoefficient(token) ? 34 : kEnded;
                }
                if (kind == 'd' && !integerSeen_) {
                    integerSeen_ = true;
                    boundInteger(token);
                    return 34;
                }
                if (isOperator(token, "-") && !signSeen_) {
                    signSeen_ = true;
                    sign_ = -1;
                    return 33;
                }
                return wrong(kind, coefficientSeen_ || signSeen_ ? "Expecting integer." : "Expecting coefficient or integer.");
            case 34:
                if (isOperator(token, "]")) return 35;
                // The sign of the offset; a "-" may still follow it in state
                // 33, so that "+-1" and "--1" are offsets of -1.
                if ((isOperator(token, "+") || isOperator(token, "-")) && !integerSeen_) {
                    sign_ = token.word() == "+" ? 1 : -1;
                    return 33;
                }
                return wrong(kind, integerSeen_ ? "Expecting ']' as part of intertemporal element specification."
                                                : "Expecting '+', '-' or ']' as part of intertemporal element.");
            case 35:
                if (isOperator(token, ")")) return endOfRange() ? 20 : kEnded;
                if (isOperator(token, "-") && firstBound_) {
                    firstBound_ = false;
                    return 31;
                }
                return wrong(kind, firstBound_ ? "Expecting '-' or ')' as part of intertemporal element specification."
                                               : "Expecting ')' as part of intertemporal element specification.");
            case 8:
                if (kind != 'n') return wrong(kind, "Expecting integer coefficient name.");
                return sizeCoefficient(token) ? 20 : kEnded;
            case 20:
                if (isOperator(token, ";")) {
                    endOfStatement();
                    return kEnded;
                }
                return wrong(kind, "Expecting ';'.");
            default:
                failInternally(err_, "E-Unexpected state", kSetStatementTrace);
                return kEnded;
        }
    }

    // A wrong token: its syntax error at its first character (none for an
    // error token) and the state's message; the statement ends.
    int wrong(char kind, std::string_view message) {
        refusedToken(kind, tokenPosition_, c_, "%s", setMessageLine(message), kSetStatementTrace, err_);
        return kEnded;
    }
    bool syntax(std::string_view fmt, std::string_view text = " ", int number = 0) {
        return explainedSyntaxError(c_, fmt, text, number, kSetStatementTrace, err_);
    }
    bool semantic(std::string_view fmt, std::string_view text = " ", int number = 0) {
        return explainedSemanticError(c_, fmt, text, number, kSetStatementTrace, err_);
    }
    char type() const { return run_.sttp(n_)[0]; }

    int unexpectedMessageState() {
        failInternally(err_, "E-Unexpected message state", kSetStatementTrace);
        return kEnded;
    }

    // After the "(" of an intertemporal set: whether the second token
    // after it is "[", so that the "(" opens a range.
    bool rangeFollows(bool& range) {
        zmssrp();
        Token first, second;
        zmsnt2(c_, first, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        zmsnt2(c_, second, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        zmsrrp(err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        range = isOperator(second, "[");
        return true;
    }

    // The stem of a bound: remembered for the start, compared for the end.
    bool stem(const Token& token) {
        const std::string_view name = token.word();
        if (name.size() > kSetStemLength &&
            !syntax(" Intertemporal element stem names are restricted to %i characters.", " ",
                    static_cast<int>(kSetStemLength)))
            return false;
        const std::string_view cut = name.substr(0, kSetStemLength);
        if (firstBound_) {
            stem_ = std::string(cut);
            return true;
        }
        if (!services::equalIgnoringCase(stem_, cut)) return semantic(" Intertemporal elements stems are different.");
        return true;
    }

    // The coefficient, else the variable, named by TOKEN: whether one is
    // FOUND, its KIND ("c" or "v"), its NUMBER and a coefficient's Postsim
    // letter POSTSIM.
    bool coefficientOrVariable(const Token& token, bool& found, char& kind, int& number, char& postsim) {
        const tables::ModelTables& m = t_.model;
        zmsmcv(token.word(), token.length, m.MMNCS, m.NUMCS, m.csnam, m.MMNVC, m.NUMVC, m.vcnam, found, kind, number,
               postsim, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }

    // The coefficient inside the brackets of a bound.
    bool boundCoefficient(const Token& token) {
        const tables::ModelTables& m = t_.model;
        bool found = false;
        char kind = ' ', postsim = ' ';
        int number = 0;
        if (!coefficientOrVariable(token, found, kind, number, postsim)) return false;
        if (!found) return semantic(" Unknown coefficient.");
        if (kind == 'v') return semantic(" Variables are not expected here.");
        if (postsim == 'y' && zmsdc2.CurrentPostsim == 'n') return postsimCoefficient(m.csnam(number).trimmed());
        (firstBound_ ? v_.start : v_.IEIN) = 0;
        (firstBound_ ? v_.ISCN : v_.IECN) = number;
        return sizeCoefficientChecked(number);
    }

    // The checks of coefficient NUMBER as a set size (or a bound of an
    // intertemporal range); only the first failing one is reported.
    bool sizeCoefficientChecked(int number) {
        const tables::ModelTables& m = t_.model;
        if (m.cstp(number)[0] != 'i') return semantic(" This is not an integer coefficient.");
        if (m.csnind(number) != 0) return semantic(" Set size coefficients must have no arguments.");
        if (m.csdif(number) != 0 && zmsdc2.BracketPostsim != 'y')
            return semantic(" Set size coefficients must be parameters.");
        return true;
    }

    // The integer inside the brackets of a bound, with its sign. The
    // tokeniser's integers fit 9 digits here only; longer ones saturate.
    void boundInteger(const Token& token) {
        const std::int64_t value = token.length > kSetSizeDigits ? 999999999 : std::stoll(std::string(token.word()));
        (firstBound_ ? v_.start : v_.IEIN) = static_cast<std::int32_t>(sign_ * value);
        if (!coefficientSeen_) (firstBound_ ? v_.ISCN : v_.IECN) = 0;
    }

    // The ")" of an intertemporal range: the end bound, the size checks,
    // the status.
    bool endOfRange() {
        if (zmsdl.STMTOK && firstBound_) {
            v_.IEIN = v_.start;
            v_.IECN = v_.ISCN;
        }
        const std::int64_t fullCount = static_cast<std::int64_t>(v_.IEIN) - v_.start + 1;
        if (zmsdl.STMTOK && v_.SZST == 'f') {
            if (v_.ISCN == v_.IECN) {
                if (fullCount != run_.szub(n_) &&
                    !twoNumbers(" Number of elements %i does not agree with set size %i specified.", fullCount,
                                run_.szub(n_)))
                    return false;
            } else if (!semantic(" Set size fixed but not a fixed number of elements."
                                 R"(\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ])")) {
                return false;
            }
        } else if (v_.SZST != 'f') {
            if (v_.ISCN < 0 || v_.ISCN != v_.IECN) {
                v_.SZST = 'i';
            } else {
                v_.SZST = 'f';
                if (zmsdl.STMTOK) {
                    if (maximum_ || type() != 'i') {
                        if (fullCount != run_.szub(n_) && !twoNumbers(
                                " The fixed number %i of elements does not agree with the"
                                R"(\n  MAXIMUM SIZE %i specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ])",
                                fullCount, run_.szub(n_)))
                            return false;
                    } else {
                        run_.szub(n_) = static_cast<std::int32_t>(fullCount);
                    }
                }
            }
        }
        if (zmsdl.STMTOK) {
            run_.stelst(n_).assign("i");
            v_.ISTEM.assign(stem_);
        }
        return true;
    }

    // A semantic error explained by FMT with two integers.
    bool twoNumbers(std::string_view fmt, std::int64_t first, std::int64_t second) {
        zmsme2(c_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        services::qvtog('b', units1.INFUN, fmt, R"(\x)", R"(\x)", " ", " ", " ", static_cast<int>(first),
                        static_cast<int>(second), 0.0f, 0.0f, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }

    // "=" after the set name: a condition is refused, else the first
    // operand follows.
    int equalsSign() {
        zmssrp();
        bool errorToken = false, found = false;
        zmsiq(3, c_, errorToken, found, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return kEnded;
        zmsrrp(err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return kEnded;
        if (errorToken) return kEnded;
        if (found) {
            v_.conditionFlag = 1;
            zmsme2(c_, zmsdi.RDCPOS, err_);
            if (failedWithTrace(err_, kSetStatementTrace)) return kEnded;
            services::qvtog('b', units1.INFUN,
                            R"( At present, sets defined by %s\n  allowed in "extra" statements (that is, those on %s).)",
                            R"(\x)", R"(\x)", "a condition are not", "a Command file", " ", 0, 0, 0.0f, 0.0f, err_);
            failedWithTrace(err_, kSetStatementTrace);
            return kEnded;
        }
        return 41;
    }

    // A set operand: its number, 0 when unknown (reported).
    bool lookUpSet(const Token& token, int& number) {
        number = 0;
        zmsmst(token.word(), token.length, run_.MMNST, run_.NUMST, run_.stnm, false, 1, {}, zmsdc2.CurrentPostsim, c_,
               number, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }

    char statusOf(int set) const { return run_.stelst(set)[0]; }
    char typeOf(int set) const { return run_.sttp(set)[0]; }

    // State 42: the operator after the first operand, or the ";" of a copy.
    int expressionOperator(const Token& token) {
        if (isOperator(token, ";")) {
            copy();
            return kEnded;
        }
        if (isOperator(token, "-")) {
            v_.SETCND = 'c';
        } else if (isOperator(token, "+")) {
            v_.SETCND = 'u';
            disjoint_ = true;
        } else if (isKeyword(token, "UNION")) {
            v_.SETCND = 'u';
        } else if (isKeyword(token, "INTERSECT")) {
            v_.SETCND = 'i';
        } else if (isKeyword(token, "x")) {
            v_.SETCND = 'p';
        } else if (isKeyword(token, "RANKED")) {
            v_.SETCND = 'r';
        } else {
            return wrong(token.kind, "Expecting '-',UNION,INTERSECT,'+' in set complement/union/intersect.");
        }
        if (v_.SETCND != 'p' && a_ > 0 && statusOf(a_) == 'u' &&
            !semanticWithTexts(R"( Sets in set %t \n    statements must %t\n   But the earlier set "%t" has unknown elements.)",
                               "union/intersect/prod/complement/ranked ", "have element names.",
                               run_.stnm(a_).trimmed()))
            return kEnded;
        if (a_ > 0 && typeOf(a_) == 'i' &&
            !semantic(" Intertemporal sets are not allowed in SET"
                      R"(\n   union/interesct/prod/complement/ranked statements.)"))
            return kEnded;
        if (qualifierRead_ && type() == 'i' &&
            !semantic(R"q( The set qualifier "(INTERTEMPORAL)" is not allowed in SET)q"
                      R"(\n   union/interesct/prod/complement/ranked statements.)"))
            return kEnded;
        return v_.SETCND == 'r' ? 44 : 43;
    }

    // A semantic error explained by FMT with up to three texts.
    bool semanticWithTexts(std::string_view fmt, std::string_view t1, std::string_view t2 = " ",
                           std::string_view t3 = " ", int number = 0) {
        return semanticInPieces(fmt, R"(\x)", t1, t2, t3, number);
    }
    // A semantic error explained by the pieces FMT1 and FMT2 with up to
    // three texts: a line too long for the output breaks between the
    // pieces, not inside a quoted name.
    bool semanticInPieces(std::string_view fmt1, std::string_view fmt2, std::string_view t1,
                          std::string_view t2 = " ", std::string_view t3 = " ", int number = 0) {
        return explainedSemanticError(c_, fmt1, fmt2, t1, t2, t3, number, kSetStatementTrace, err_);
    }
    // The semantic error for coefficient NAME, a Postsim one, outside
    // Postsim statements.
    bool postsimCoefficient(std::string_view name) {
        return semanticInPieces(R"( This coefficient "%t" is a Postsim one, so is)",
                                "  only allowed in Postsim statements.", name);
    }

    // State 43: the checks of the second operand, then the codes.
    bool secondOperandChecked() {
        const char form = v_.SETCND;
        if (form != 'p' && b_ > 0 && typeOf(b_) == 'i' &&
            !semantic(" Intertemporal sets are not allowed in SET statements"
                      R"(\n  of the form "set1 = set2 -/UNION/INTERSECT set3".)"))
            return false;
        if (form == 'c' && a_ > 0 && b_ > 0) {
            bool found = false;
            setLiesIn(b_, a_, zmsdc2.CurrentPostsim == 'n', subsetDeclarationsOf(run_, run_.NUMSS), kSetPathLimitName,
                      found, err_);
            if (failedWithTrace(err_, kSetStatementTrace)) return false;
            if (!found && !semanticWithTexts(" Set '%t' is not a subset of set '%t'.", run_.stnm(b_).trimmed(),
                                             run_.stnm(a_).trimmed()))
                return false;
        }
        if ((form == 'u' || form == 'i') && b_ > 0 && statusOf(b_) == 'u' &&
            !semanticWithTexts(" Sets in set union/intersect statements must have %t"
                               R"(\n   But this set '%t' has unknown elements.)",
                               "element names.", run_.stnm(b_).trimmed()))
            return false;
        const std::int32_t code = form == 'c' ? -100 : form == 'u' ? (disjoint_ ? -112 : -110) : form == 'i' ? -120 : -140;
        v_.ISCN = v_.IECN = code;
        v_.start = a_;
        v_.IEIN = b_;
        return true;
    }

    // The new set's type from the operands'.
    void commonType() { run_.sttp(n_).assign(typeOf(a_) == typeOf(b_) ? std::string(1, typeOf(a_)) : "u"); }

    // A size worked out by a form: the set's names, made now or when the
    // run forms the set, must fit (namesFit).
    bool sizeFits(std::int64_t size) { return namesFit(size, zmsdi.RDCPOS); }

    // While the statement is free of errors: the new set by its form.
    bool formed() {
        const bool known = statusOf(a_) == 'f' && statusOf(b_) == 'f';
        const std::int64_t sa = run_.szub(a_), sb = run_.szub(b_);
        switch (v_.SETCND) {
            case 'c':
                v_.SZST = 'C';
                commonType();
                implied_.kind = statusOf(a_) != 'u' && statusOf(b_) != 'u' ? 'e' : 'C';
                if (known) {
                    if (!complement()) return false;
                } else {
                    run_.szub(n_) = static_cast<std::int32_t>(sa);
                    run_.stelst(n_).assign(statusOf(a_) == 'u' || statusOf(b_) == 'u' ? "u" : "C");
                }
                return implySubset(n_, a_);
            case 'u':
                v_.SZST = 'U';
                commonType();
                implied_.kind = 'e';
                if (known) {
                    if (!setUnion()) return false;
                } else {
                    if (!sizeFits(sa + sb)) return false;
                    run_.szub(n_) = static_cast<std::int32_t>(sa + sb);
                    run_.stelst(n_).assign("U");
                }
                if (!zmsdl.STMTOK) return true;
                return implySubset(a_, n_) && implySubset(b_, n_);
            case 'i':
                v_.SZST = 'I';
                commonType();
                implied_.kind = 'e';
                if (known) {
                    if (!intersection()) return false;
                } else {
                    run_.szub(n_) = static_cast<std::int32_t>(std::min(sa, sb));
                    run_.stelst(n_).assign("I");
                }
                return implySubset(n_, a_) && implySubset(n_, b_);
            default:
                return product(known, sa, sb);
        }
    }

    // The product: names by zgelpr when both operands list theirs.
    bool product(bool known, std::int64_t sa, std::int64_t sb) {
        v_.SZST = 'p';
        run_.sttp(n_).assign("n");
        implied_.fileNumber = 0;
        implied_.header.assign("");
        const std::int64_t size = std::max<std::int64_t>(sa * sb, 0);
        if (!sizeFits(size)) return false;
        run_.szub(n_) = static_cast<std::int32_t>(size);
        if (!known) {
            run_.stelst(n_).assign(statusOf(a_) == 'u' || statusOf(b_) == 'u' ? "u" : "p");
            return true;
        }
        if (!namesFit(size, zmsdi.RDCPOS)) return false;
        run_.stelst(n_).assign("f");
        run_.elad(n_) = program::zgtpei.TPSTEL + 1;
        bool distinct = true;
        services::FixedString first(kSetElementLength), second(kSetElementLength);
        int i = 0, j = 0;
        tables::zgelpr(units1.EL2UN, 0, tables::rvinc3.stel, run_.stnm(a_).view(), run_.stnm(b_).view(), " ",
                       run_.elad(a_), run_.elad(b_), run_.elad(n_), static_cast<int>(sa), static_cast<int>(sb),
                       distinct, first.field(), second.field(), i, j, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        if (distinct) return true;
        zmsme2(c_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        services::qvtog('b', units1.INFUN,
                        R"( Unable to allocate names for elements of Set product.)"
                        R"(\n [Problem occurs with element "%t" (number %i) of first)"
                        R"(\n   set, and element "%t" (number %i) of second set.])",
                        R"(\x)", R"(\x)", first.trimmed(), second.trimmed(), " ", i, j, 0.0f, 0.0f, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }

    // The names of set SET, in order.
    bool namesOf(int set, std::vector<std::string>& out) {
        tables::readElementNames(units1.EL2UN, tables::rvinc3.stel, run_.elad(set), run_.szub(set), out, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }
    // INDEX made a case-insensitive index of NAMES (the first position of
    // each, from 1). It takes a few blocks of memory, not one for each
    // name, so that a statement stopped with it gives them back at once.
    bool indexOf(const std::vector<std::string>& names, tables::detail::NameIndex& index) {
        std::string joined;
        joined.reserve(names.size() * kSetElementLength);
        std::int64_t pass = 0;
        for (const std::string& name : names) {
            checkEvery(++pass);
            const std::size_t at = joined.size();
            joined.append(name, 0, kSetElementLength);
            joined.resize(at + kSetElementLength, ' ');
        }
        const auto count = static_cast<int>(names.size());
        index.build({joined.data(), kSetElementLength, names.size()}, count, 1, count, kSetStatementTrace, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }
    // The new set's elements from TPSTEL+1 on, as a fixed list.
    bool listed(const std::vector<std::string>& names) {
        count_ = 0;
        if (!namesFit(static_cast<std::int64_t>(names.size()), zmsdi.RDCPOS)) return false;
        run_.stelst(n_).assign("f");
        run_.elad(n_) = program::zgtpei.TPSTEL + 1;
        for (const std::string& name : names)
            if (!writeElement(services::trimRight(name))) return false;
        run_.szub(n_) = static_cast<std::int32_t>(names.size());
        return true;
    }

    bool complement() {
        std::vector<std::string> a, b, out;
        if (!namesOf(a_, a) || !namesOf(b_, b)) return false;
        tables::detail::NameIndex inB;
        if (!indexOf(b, inB)) return false;
        std::int64_t pass = 0;
        for (const std::string& name : a) {
            checkEvery(++pass);
            if (inB.find(name) == 0) out.push_back(name);
        }
        services::tsteqiWide(static_cast<std::int64_t>(out.size()), run_.szub(a_) - static_cast<std::int64_t>(run_.szub(b_)),
                             "E 1 640", err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        return listed(out);
    }

    bool setUnion() {
        std::vector<std::string> a, b;
        if (!namesOf(a_, a) || !namesOf(b_, b)) return false;
        tables::detail::NameIndex inA;
        if (!indexOf(a, inA)) return false;
        std::vector<std::string> out = a;
        std::int64_t pass = 0;
        for (const std::string& name : b) {
            checkEvery(++pass);
            if (inA.find(name) == 0) {
                out.push_back(name);
                continue;
            }
            if (!disjoint_) continue;
            if (!semanticWithTexts(R"( Union is not disjoint since element "%t"\n   is in both of the sets whose union is %t.)",
                                   services::trimRight(name), "being formed"))
                return false;
            out.push_back(name);
        }
        return listed(out);
    }

    bool intersection() {
        std::vector<std::string> a, b, out;
        if (!namesOf(a_, a) || !namesOf(b_, b)) return false;
        tables::detail::NameIndex inB;
        if (!indexOf(b, inB)) return false;
        std::int64_t pass = 0;
        for (const std::string& name : a) {
            checkEvery(++pass);
            if (const int found = inB.find(name); found != 0) out.push_back(b[static_cast<std::size_t>(found - 1)]);
        }
        return listed(out);
    }

    // The ";" of "s = a": the copy.
    void copy() {
        v_.SETCND = '=';
        if (a_ > 0 && typeOf(a_) == 'i') {
            if (qualifierRead_ && type() == 'i') {
                if (!semanticWithTexts(" Set statments of the form %t"
                                       R"(\n   where set2 is an intertemporal set are not allowed.)",
                                       R"("SET (INTERTEMPORAL) set1 = set2 ;")"))
                    return;
            } else if (!qualifierRead_ &&
                       !semantic(" Intertemporal sets are only allowed in SET statements"
                                 R"(\n  of the form "set1 = set2 ;" when an explicit qualifier)"
                                 R"q(\n   "(INTERTEMPORAL)" or "(NON_INTETEMPORAL)" is included.)q")) {
                return;
            }
        }
        if (a_ > 0 && statusOf(a_) == 'u' &&
            !semanticWithTexts(" Sets in set equality statements must have %t"
                               R"(\n   But this set '%t' has unknown elements.)",
                               "element names.", run_.stnm(a_).trimmed()))
            return;
        if (zmsdl.STMTOK) {
            v_.SZST = '?';
            run_.szub(n_) = run_.szub(a_);
            run_.stelst(n_).assign("=");
            if (statusOf(a_) == 'f') {
                std::vector<std::string> names;
                if (!namesOf(a_, names) || !listed(names)) return;
            }
            v_.ISCN = v_.IECN = -130;
            v_.start = v_.IEIN = a_;
            implied_.kind = 'e';
            if (type() == typeOf(a_) && !(implySubset(a_, n_) && implySubset(n_, a_))) return;
        }
        endOfStatement();
    }

    // The ranking name after BY, then the ranked values.
    bool ranked(const Token& token) {
        const tables::ModelTables& m = t_.model;
        bool found = false;
        char kind = ' ', postsim = ' ';
        int number = 0;
        if (!coefficientOrVariable(token, found, kind, number, postsim)) return false;
        bool ok = true;
        std::int32_t rankedBy = 0;
        if (!found) {
            ok = semantic(" Unknown coefficient or variable.");
        } else if (kind == 'v') {
            rankedBy = -number;
            const std::string name(services::trimRight(m.vcnam(number).view()));
            if (zmsdc2.CurrentPostsim == 'n') {
                ok = semanticInPieces(R"( This variable "%t" is)", " only allowed in Postsim statements.", name);
            } else if (m.vcnind(number) != 1) {
                ok = semanticWithTexts(" Only variables with one argument are allowed here, but"
                                       R"(\n  this variable has %i arguments.)",
                                       " ", " ", " ", m.vcnind(number));
            } else if (a_ > 0 && m.vcstn(m.vcstnp(number)) != a_) {
                ok = semanticWithTexts(R"( The argument of this variable does not range %t "%t".)", "over the set",
                                       run_.stnm(a_).trimmed());
            }
        } else {
            rankedBy = number;
            const std::string name(m.csnam(number).trimmed());
            if (postsim == 'y' && zmsdc2.CurrentPostsim == 'n') {
                ok = postsimCoefficient(name);
            } else if (m.cstp(number)[0] != 'r') {
                ok = semanticInPieces(R"( This Coefficient "%t" is not a REAL Coefficient)", " so is not allowed here.", name);
            } else if (m.csnind(number) != 1) {
                ok = semanticWithTexts(" Only Coefficients with one argument are allowed here, but"
                                       R"(\n  this Coefficient has %i arguments.)",
                                       " ", " ", " ", m.csnind(number));
            } else if (a_ > 0 && m.csstn(m.csstnp(number)) != a_) {
                ok = semanticWithTexts(R"( The argument of this Coefficient does not range %t "%t".)", "over the set",
                                       run_.stnm(a_).trimmed());
            }
        }
        if (!ok) return false;
        // The ranking coefficient must be in memory, like a size
        // coefficient; checked before the implied declarations are made.
        if (zmsdl.STMTOK && found && kind != 'v' && static_cast<bool>(m.csow(number)) &&
            !notInMemory(m.csnam(number).trimmed()))
            return false;
        v_.ISCN = v_.IECN = -210;
        v_.start = a_;
        v_.IEIN = rankedBy;
        v_.ISTEM.assign(down_ ? "d" : "u");
        if (!zmsdl.STMTOK) return true;
        v_.SZST = '?';
        run_.szub(n_) = run_.szub(a_);
        run_.stelst(n_).assign("R");
        implied_.kind = 'e';
        return implySubset(a_, n_) && implySubset(n_, a_);
    }

    // The semantic error for coefficient NAME, whose values are not in
    // memory.
    bool notInMemory(std::string_view name) {
        return semanticWithTexts(R"( Coefficient '%t' cannot be used %s\n  an "extra" set since it is not in memory.)",
                                 name, "in the definition of");
    }

    // Enters the subset declaration SMALL in BIG with its "ss" action.
    bool implySubset(int small, int big) {
        int declaration = 0;
        enterSubsetDeclaration(run_, small, big, declaration, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        implied_.number = declaration;
        return true;
    }

    // A semantic error at the "-" of the range being expanded, explained
    // by the pieces FMT1 and FMT2.
    bool rangeError(std::string_view fmt1, std::string_view fmt2 = R"(\x)") {
        zmsme2(c_, rangePosition_, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        explainToBoth(fmt1, fmt2, " ", 0, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }

    // The set name; parsing goes on after its errors.
    bool setName(const Token& token) {
        const std::string_view name = token.word();
        if (!setIsLetter(name.front()) && !syntax(" Set names must begin with a letter.")) return false;
        if (static_cast<int>(name.size()) > kSetNameLength &&
            !syntax(" Set names are restricted to %i characters.", " ", kSetNameLength))
            return false;
        const std::string_view stored = name.substr(0, kSetNameLength);
        // The whole name is looked up: one too long for a set name is no set's.
        if (static_cast<int>(name.size()) <= kSetNameLength && findSetName(stored, run_.NUMST, run_.stnm) > 0 &&
            !semantic(" This has already been used as a set."))
            return false;
        run_.stnm(n_).assign(stored);
        maximum_ = false;
        informationGiven_ = false;
        return true;
    }

    // The size of SIZE n or MAXIMUM SIZE n, stored after its errors.
    bool size(const Token& token) {
        std::int32_t value = 0;
        if (token.length > kSetSizeDigits) {
            if (!syntax(" Set sizes are restricted to %i characters.", " ", kSetSizeDigits)) return false;
        } else {
            value = static_cast<std::int32_t>(std::stol(std::string(token.word())));
            if (value == 0 && !semantic(" At present, size zero is not allowed.")) return false;
        }
        run_.szub(n_) = value;
        return true;
    }

    // The coefficient of SIZE coefficient; only its first failing check is
    // reported.
    bool sizeCoefficient(const Token& token) {
        const tables::ModelTables& m = t_.model;
        int number = 0;
        for (int i = 1; i <= m.NUMCS; ++i)
            if (services::equalIgnoringCase(m.csnam(i).trimmed(), token.word())) {
                number = i;
                break;
            }
        if (number == 0) return semantic(" Unknown coefficient.");
        v_.SZCN = number;
        return sizeCoefficientChecked(number);
    }

    // State 4: one element of the list, or the ")" of an empty list.
    int listElement(const Token& token) {
        const char kind = token.kind;
        const bool name = kind == 'n' || kind == 'd' || (kind == 'o' && setIsWordOperator(token.word()));
        if (!name) {
            if (count_ == 0 && !range_ && isOperator(token, ")")) {
                run_.szub(n_) = 0;
                return 20;
            }
            return wrong(kind, count_ == 0 && !range_
                                   ? R"m(Expecting a set element name [or ")" if defining empty set].)m"
                                   : "Expecting a set element name.");
        }
        const std::string_view element = token.word();
        if (!setIsLetter(element.front()) && !syntax(" Set element names must begin with a letter."))
            return kEnded;
        if (static_cast<int>(element.size()) > kSetElementLength &&
            !semantic(" Set element names are restricted to %i characters.", " ", kSetElementLength))
            return kEnded;
        if (range_) {
            rangeMade_ = true;
            return expandRange(element) ? 5 : kEnded;
        }
        rangeMade_ = false;
        if (!writeElement(element.substr(0, kSetElementLength))) return kEnded;
        previous_ = std::string(element);
        return 5;
    }

    // Writes NAME as the list's next element; a position past the last
    // one an element record can have is a failed allocation.
    bool writeElement(std::string_view name) {
        const std::int64_t position = static_cast<std::int64_t>(program::zgtpei.TPSTEL) + count_ + 1;
        if (position > kSetLastPosition) return tooManyElements();
        std::string record(name);
        record.resize(kSetElementLength, ' ');
        tables::zmptrc(units1.EL2UN, static_cast<int>(position), record, err_, kSetElementLength);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        ++count_;
        return true;
    }
    bool tooManyElements() {
        services::qvaerr(platform::kStatusAllocFailed, err_);
        services::peretm(kSetStatementTrace, err_);
        return false;
    }
    // The memory available is asked for (a read of a system file) only for
    // a statement that makes at least this many names.
    static constexpr std::int64_t kFewNames = 65536;
    // MORE names that the statement is to write to the element file, after
    // the COUNT_ it has written, with those already there must fit the
    // positions of an element record, and the memory available: the run
    // holds every name in its element table (12 bytes each), and as many
    // bytes in the element file. A set that needs more is refused before
    // any of its names is written (memoryFits).
    bool namesFit(std::int64_t more, std::int32_t position) {
        const std::int64_t names = static_cast<std::int64_t>(program::zgtpei.TPSTEL) + count_ + more;
        if (more < kFewNames && names <= kSetLastPosition) return true;
        return memoryFits(names, names * kSetElementLength, true, position);
    }
    // NAMES element names, needing BYTES of memory (and as many in the
    // element file, with SCRATCH): more names than an element record can
    // number, or more memory than is available, refuse the statement
    // (marked at POSITION) with the amount it needs and "E-Insufficient
    // memory".
    bool memoryFits(std::int64_t names, std::int64_t bytes, bool scratch, std::int32_t position) {
        const std::int64_t available = platform::availableMemory();
        if (names <= kSetLastPosition && bytes <= available) return true;
        const auto megabytes = [](std::int64_t n) { return std::to_string((n + (1 << 20) - 1) >> 20) + " MB"; };
        zmsme2(c_, position, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        services::qvtog('b', units1.INFUN, R"( The element names of the sets would need %t of memory)",
                        scratch ? R"(\n  (and as much in the scratch file of element names),)" : R"(\x)",
                        names > kSetLastPosition ? R"(\n  more than an element table can hold (%t names).)"
                                                 : R"(\n  but only %t of memory is available.)",
                        megabytes(bytes),
                        names > kSetLastPosition ? std::to_string(kSetLastPosition) : megabytes(available), " ", 0, 0,
                        0.0f, 0.0f, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        services::failHere(err_, "E-Insufficient memory", kSetStatementTrace, false);
        return false;
    }

    // The range from the previous element to LAST; its errors are reported
    // at the "-" and add nothing.
    bool expandRange(std::string_view last) {
        const std::string_view first = previous_;
        std::size_t stem = 0;
        while (stem < first.size() && stem < last.size() &&
               std::toupper(static_cast<unsigned char>(first[stem])) ==
                   std::toupper(static_cast<unsigned char>(last[stem])))
            ++stem;
        if (stem == 0) return rangeError(" Element names before and after this have no common stem.");
        while (stem > 0 && setIsDigit(first[stem - 1])) --stem;
        if (stem >= first.size() || stem >= last.size())
            return rangeError(" Expected at least one digit after common stem in names", " before and after this.");
        const std::string_view a = first.substr(stem), b = last.substr(stem);
        for (std::string_view digits : {a, b})
            for (char ch : digits)
                if (!setIsDigit(ch))
                    return rangeError(" Expected digits only after common stem in names before and after this.");
        // A 4-byte integer holds any 9 digits, not every 10: longer ones get their own message.
        if (a.size() > kSetSizeDigits || b.size() > kSetSizeDigits)
            return rangeError(" Expected at most 9 digits after common stem in names before and after this.");
        const std::int64_t x = std::stoll(std::string(a)), y = std::stoll(std::string(b));
        if (x >= y)
            return rangeError(
                " After the common stem, expected first integer to be less than the second.");
        const std::string stemText(first.substr(0, stem));
        const std::size_t d1 = a.size(), d2 = b.size();
        if (d2 < d1 || (d1 < d2 && ((a.front() == '0' && d1 >= 2) || b.front() == '0'))) {
            if (!rangeError(" Digits before and after the common stem do not match.")) return false;
            const std::string xs = std::to_string(x), ys = std::to_string(y);
            std::string hint = "   Expected '" + stemText + xs + " - " + stemText + ys + "'";
            if (xs.size() < ys.size())
                hint += " or '" + stemText + std::string(ys.size() - xs.size(), '0') + xs + " - " + stemText + ys + "'";
            explainToBoth("%s", R"(\x)", setMessageLine(hint), 0, err_);
            return !failedWithTrace(err_, kSetStatementTrace);
        }
        if (!namesFit(y - x, rangePosition_)) return false;
        // The names go to the element file a block of records at a time.
        // The number is counted up in its digits: with leading zeros to
        // the width of both when they are as wide, else without.
        constexpr std::int64_t kBlockNames = 4096;
        std::string block;
        std::string number = std::to_string(x);
        if (d1 == d2 && number.size() < d1) number.insert(0, d1 - number.size(), '0');
        for (std::int64_t k = x + 1; k <= y; ++k) {
            checkEvery(k - x);
            countUp(number);
            const std::size_t at = block.size();
            block.append(stemText).append(number);
            block.resize(at + kSetElementLength, ' ');
            if (k < y && static_cast<std::int64_t>(block.size()) < kBlockNames * kSetElementLength) continue;
            const auto names = static_cast<int>(block.size() / kSetElementLength);
            tables::zmptrcRun(units1.EL2UN, static_cast<int>(program::zgtpei.TPSTEL + count_ + 1), names, block,
                              err_);
            if (failedWithTrace(err_, kSetStatementTrace)) return false;
            count_ += names;
            block.clear();
        }
        return true;
    }

    // The decimal digits NUMBER counted up by one (a further digit in front
    // when all were nines).
    static void countUp(std::string& number) {
        for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
            if (*digit != '9') {
                ++*digit;
                return;
            }
            *digit = '0';
        }
        number.insert(number.begin(), '1');
    }

    // At the ")" of a list with a ",": the first name used twice (case
    // ignored), with its two element numbers. The names are read back from
    // the element file, a block of records at a time, into one array for
    // the hash-table check (which takes about as much memory again).
    bool duplicatesChecked() {
        if (count_ >= kFewNames && !memoryFits(count_, 2 * count_ * kSetElementLength, false, zmsdi.RDCPOS))
            return false;
        std::vector<char> names;
        if (!allocatedNames(names)) return false;
        constexpr std::int64_t kBlockNames = 4096;
        for (std::int64_t j = 0; j < count_; j += kBlockNames) {
            platform::interrupts::checkInLoop();
            const std::int64_t n = std::min(kBlockNames, count_ - j);
            names.resize(static_cast<std::size_t>((j + n) * kSetElementLength));
            tables::zmgtrcRun(units1.EL2UN, static_cast<int>(program::zgtpei.TPSTEL + j + 1), static_cast<int>(n),
                              std::span<char>(names.data() + j * kSetElementLength,
                                              static_cast<std::size_t>(n * kSetElementLength)),
                              err_);
            if (failedWithTrace(err_, kSetStatementTrace)) return false;
        }
        bool found = false;
        int first = 0, second = 0;
        const services::CharArrayView list{names.data(), kSetElementLength, static_cast<std::size_t>(count_)};
        services::qvcda("first", static_cast<int>(count_), list, true, found, first, second, err_);
        if (failedWithTrace(err_, kSetStatementTrace) || !found) return !services::isError(err_);
        zmsme2(c_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kSetStatementTrace)) return false;
        services::qvtog('b', units1.INFUN,
                        R"( The same name (ignoring case) "%t" has been used for)"
                        R"(\n  element numbers %i and %i in this set.)",
                        R"(\x)", R"(\x)", services::trimRight(list.element(static_cast<std::size_t>(second - 1))), " ",
                        " ", first, second, 0.0f, 0.0f, err_);
        return !failedWithTrace(err_, kSetStatementTrace);
    }
    // Room in NAMES for the COUNT_ names of the list, which it takes a block
    // at a time as they are read, so that its pages are first touched a
    // block from one check point to the next; a failed allocation is
    // reported.
    bool allocatedNames(std::vector<char>& names) {
        try {
            names.reserve(static_cast<std::size_t>(count_ * kSetElementLength));
        } catch (const std::bad_alloc&) {
            services::qvaerr(platform::kStatusAllocFailed, err_);
            services::peretm(kSetStatementTrace, err_);
            return false;
        }
        return true;
    }

    // The ";": the checks of coefficients not in memory, then the entry.
    void endOfStatement() {
        if (zmsdl.STMTOK && type() == 'i') {
            const char status = run_.stelst(n_)[0];
            const bool accepted = (v_.SZST == 'f' && (status == 'f' || status == 'i')) ||
                                  (v_.SZST == 'i' && status == 'i') || status == '=';
            if (!accepted) {
                zmsme2(c_, zmsdi.RDCPOS, err_);
                if (failedWithTrace(err_, kSetStatementTrace)) return;
                services::qvtog('b', units1.INFUN,
                                R"( Intertemporal sets must either have their fixed elements \n%t)"
                                R"(\n   or must have intertemporal elements as in \n%t.)",
                                R"(\x)", R"(\x)", "   specified as in case (1) in section 3.1 of QVD-2,",
                                "   case (5) in section 3.1 of QVD-2", " ", 0, 0, 0.0f, 0.0f, err_);
                if (failedWithTrace(err_, kSetStatementTrace)) return;
            }
        }
        if (!zmsdl.STMTOK) return;
        const tables::ModelTables& m = t_.model;
        for (const std::int32_t number : {v_.SZCN, v_.ISCN, v_.IECN}) {
            if (number <= 0 || !static_cast<bool>(m.csow(number))) continue;
            if (!notInMemory(m.csnam(number).trimmed())) return;
        }
        if (!zmsdl.STMTOK) return;
        ++run_.NUMST;
        if (run_.szub(n_) < 0) run_.szub(n_) = 0;
        if (run_.stelst(n_)[0] == 'f') {
            run_.elad(n_) = program::zgtpei.TPSTEL + 1;
            program::zgtpei.TPSTEL += run_.szub(n_);
        }
        setNumber_ = run_.NUMST;
    }

    bool& endOfText_;
    int a_ = 0;
    int b_ = 0;
    bool disjoint_ = false;
    bool down_ = false;
    bool qualifierRead_ = false;
    bool firstBound_ = false;
    bool coefficientSeen_ = false;
    bool integerSeen_ = false;
    bool signSeen_ = false;
    int sign_ = 1;
    std::string stem_;
    FileClause clause_;
    ExtraTables& t_;
    tables::RunTables& run_;
    int& setNumber_;
    SetActionValues& v_;
    ImpliedSubsetValues& implied_;
    const StatementContext& c_;
    CharField err_;
    const int n_;
    bool maximum_ = false;
    bool informationGiven_ = false;
    std::int64_t count_ = 0;
    bool range_ = false;
    bool rangeMade_ = false;
    bool commaSeen_ = false;
    std::string previous_;
    std::int32_t rangePosition_ = 0;
    // The first character of the token being handled.
    std::int32_t tokenPosition_ = 0;
};

}  // namespace

void zmsst(bool& endOfText, ExtraTables& tables, int& setNumber, SetActionValues& values, ImpliedSubsetValues& implied,
           const StatementContext& statement, CharField errtxt) {
    endOfText = false;
    SetStatementParse(endOfText, tables, setNumber, values, implied, statement, errtxt).parse();
}

}  // namespace extra
