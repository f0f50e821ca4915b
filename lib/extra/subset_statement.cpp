// The SUBSET statement:
//
//   xsubset [ ( BY_ELEMENTS | BY_NUMBERS ) ] small-set IS SUBSET OF big-set
//           [ READ ELEMENT NUMBERS FROM FILE logical-name HEADER "hhhh" ] ;
//
// The READ ELEMENT NUMBERS part comes exactly with BY_NUMBERS. The states:
// 1 before the small set (21 and 22 inside the qualifier), 2, 3 and 4
// before IS, SUBSET and OF, 5 before the big set, 11, 12 and 13 before
// READ, ELEMENT and NUMBERS, 14 in the file clause, 6 before the ";".
#include "extra/subset_statement.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <string_view>

#include "extra/error_reports.h"
#include "extra/explained_errors.h"
#include "extra/file_statements.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/subset_relation.h"
#include "extra/tokeniser.h"
#include "platform/interrupts.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"
#include "tables/set_elements.h"
#include "tables/set_support.h"
#include "stores/value_stores.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kSubsetStatementTrace = "ZMSSS";
// What a message calls the path stack of the question whether the
// declaration follows from earlier ones.
constexpr std::string_view kSubsetPathLimitName = "MSSDEC declared locally in ZMSSS";

// The keywords of states 2, 3, 4 and 11, 12, 13.
constexpr std::array<std::string_view, 3> kSubsetOfWords{"IS", "SUBSET", "OF"};
constexpr std::array<std::string_view, 3> kSubsetReadWords{"READ", "ELEMENT", "NUMBERS"};

// One SUBSET statement being parsed into declaration NUMSS+1.
class SubsetStatementParse {
public:
    SubsetStatementParse(bool& endOfText, ExtraTables& t, int& subsetNumber, char& kind, int& fileNumber,
                         CharField header, const StatementContext& c, CharField errtxt)
        : endOfText_(endOfText), t_(t), run_(t.run), subsetNumber_(subsetNumber), kind_(kind),
          fileNumber_(fileNumber), header_(header), c_(c), err_(errtxt), n_(t.run.NUMSS + 1) {}

    void parse() {
        assert(n_ >= 1 && n_ <= run_.MMNSS);
        run_.ssltsn(n_) = 0;
        run_.ssbgsn(n_) = 0;
        kind_ = 'e';
        fileNumber_ = 0;
        header_.fill(' ');

        walkStatementStates(c_, endOfText_, kSubsetStatementTrace, err_,
                            [this](int state, const Token& token, bool& readNext) {
                                return step(state, token, readNext);
                            });
    }

private:
    // The state that ends the walk of the statement.
    static constexpr int kEnded = 0;

    // State STATE takes TOKEN; the next state. READNEXT is cleared when
    // the token is to be examined again.
    int step(int state, const Token& token, bool& readNext) {
        const char kind = token.kind;
        const std::string_view word = token.word();
        switch (state) {
            case 1:
                if (kind == 'o' && word == "(" && !qualifierGiven_) {
                    qualifierGiven_ = true;
                    return 21;
                }
                if (kind == 'n') return set(token, run_.ssltsn(n_)) ? 2 : kEnded;
                return wrong(kind, R"( Expecting name of the small set.)");
            case 21:
                if (kind == 'n' && services::equalIgnoringCase(word, "BY_ELEMENTS")) kind_ = 'e';
                else if (kind == 'n' && services::equalIgnoringCase(word, "BY_NUMBERS")) kind_ = 'n';
                else return wrong(kind, R"( Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).)");
                return 22;
            case 22:
                if (kind == 'o' && word == ")") return 1;
                return wrong(kind, R"( Expecting '%s'.)", ")");
            case 2:
            case 3:
            case 4:
                return keyword(token, kSubsetOfWords[static_cast<std::size_t>(state - 2)], state == 4 ? 5 : state + 1);
            case 5:
                if (kind != 'n') return wrong(kind, R"( Expecting name of the big set.)");
                if (!set(token, run_.ssbgsn(n_)) || !setsAgree()) return kEnded;
                return kind_ == 'e' ? 6 : 11;
            case 11:
            case 12:
            case 13:
                if (state == 13) clause_.substate = 1;
                return keyword(token, kSubsetReadWords[static_cast<std::size_t>(state - 11)],
                               state == 13 ? 14 : state + 1);
            case 14:
                // The tokeniser has reported an error token.
                if (kind == 'e') return kEnded;
                zmsloc("r", word, kind, c_, true, clause_, run_, t_.NUMFL, err_);
                if (failedWithTrace(err_, kSubsetStatementTrace) || clause_.expecting) return kEnded;
                if (!clause_.complete) return 14;
                fileNumber_ = clause_.fileNumber;
                header_.assign(clause_.header.view());
                readNext = clause_.consumed;
                return 6;
            case 6:
                if (kind == 'o' && word == ";") {
                    declare();
                    return kEnded;
                }
                return wrong(kind, R"( Expecting '%s'.)", ";");
            default:
                failInternally(err_, "E-Unexpected state", kSubsetStatementTrace);
                return kEnded;
        }
    }

    int wrong(char kind, std::string_view fmt, std::string_view text = " ") {
        refusedToken(kind, c_, fmt, text, kSubsetStatementTrace, err_);
        return kEnded;
    }
    bool semantic(std::string_view fmt, std::string_view text = " ") {
        return explainedSemanticError(c_, fmt, text, 0, kSubsetStatementTrace, err_);
    }

    // The token must be the keyword WORD; then state NEXT. An error token
    // ends the statement without a further message.
    int keyword(const Token& token, std::string_view word, int next) {
        return keywordToken(token, word, c_, kSubsetStatementTrace, err_) ? next : kEnded;
    }

    // The set named by TOKEN, its number (0 when unknown) stored in SLOT,
    // and its checks for the kind of subset; false after a failure.
    bool set(const Token& token, std::int32_t& slot) {
        int number = 0;
        zmsmst(token.word(), token.length, run_.MMNST, run_.NUMST, run_.stnm, false, 1, {}, zmsdc2.CurrentPostsim, c_,
               number, err_);
        if (failedWithTrace(err_, kSubsetStatementTrace)) return false;
        slot = number;
        if (number == 0) return true;
        if (kind_ == 'e' && run_.stelst(number)[0] == 'u' &&
            !semantic(R"( Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.)"))
            return false;
        if (kind_ == 'n' && run_.sttp(number)[0] == 'i' &&
            !semantic(R"( Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).)"))
            return false;
        return true;
    }

    // The checks of the two sets against each other, each made while the
    // statement is still free of errors; false after a failure.
    bool setsAgree() {
        const tables::RunTables& r = run_;
        const int small = r.ssltsn(n_), big = r.ssbgsn(n_);
        if (!zmsdl.STMTOK) return true;
        // Both sets are known: an unknown one has been reported.
        assert(small > 0 && big > 0);
        const char smallType = r.sttp(small)[0], bigType = r.sttp(big)[0];
        const char smallStatus = r.stelst(small)[0], bigStatus = r.stelst(big)[0];
        if (((smallType == 'n' && bigType == 'i') || (smallType == 'i' && bigType == 'n')) &&
            !namingBothSets(R"( Sets '%t' and '%t' are of different types; one is\n  intertemporal, the other is not.)",
                            small, big, true))
            return false;
        if (zmsdl.STMTOK && kind_ == 'n' && smallStatus != 'u' && bigStatus != 'u' &&
            !semantic(R"( Cannot be 'BY_NUMBERS' as both sets have elements specified.)"))
            return false;
        if (zmsdl.STMTOK && smallStatus == 'f' && bigStatus == 'f' && !elementsAgree(small, big)) return false;
        if (zmsdl.STMTOK && smallStatus == 'i' && bigStatus == 'i' && !intertemporalRangesAgree(small, big))
            return false;
        return true;
    }

    // Element POSITION of the element table, from the scratch file when
    // there is one.
    bool element(int position, services::FixedString& name) {
        tables::readElementName(units1.EL2UN, tables::rvinc3.stel, position, name, err_);
        return !failedWithTrace(err_, kSubsetStatementTrace);
    }

    // Every element of set SMALL among those of set BIG, both listing
    // their elements; an intertemporal small set without a gap.
    bool elementsAgree(int small, int big) {
        const tables::RunTables& r = run_;
        // The big set's names, each at its first position, in an index of a
        // few blocks of memory (not one for each name), so that a statement
        // stopped with it gives them back at once.
        const int bigSize = std::max(r.szub(big), 0);
        std::string names;
        names.reserve(static_cast<std::size_t>(bigSize) * tables::kNameLength);
        services::FixedString name(tables::kNameLength);
        for (int j = 1; j <= bigSize; ++j) {
            platform::interrupts::checkEvery(j);
            if (!element(r.elad(big) + j - 1, name)) return false;
            names += name.view();
        }
        tables::detail::NameIndex positions;
        positions.build({names.data(), tables::kNameLength, static_cast<std::size_t>(bigSize)}, bigSize, 1, bigSize,
                        kSubsetStatementTrace, err_);
        if (failedWithTrace(err_, kSubsetStatementTrace)) return false;
        const bool intertemporal = r.sttp(small)[0] == 'i';
        int previous = 0;
        for (int i = 1; i <= r.szub(small); ++i) {
            platform::interrupts::checkEvery(i);
            if (!element(r.elad(small) + i - 1, name)) return false;
            const int found = positions.find(name.view());
            if (found == 0) {
                if (!semantic(R"( Element '%t' of the first set is not in this set.)", name)) return false;
                continue;
            }
            if (intertemporal && previous != 0 && found != previous + 1 &&
                !semantic(R"( This intertemporal set has a gap in its elements.)"))
                return false;
            previous = found;
        }
        return true;
    }

    // The stems and the first and last elements of two intertemporal sets
    // made from a stem and a range.
    bool intertemporalRangesAgree(int small, int big) {
        const tables::RunTables& r = run_;
        if (!services::equalIgnoringCase(r.stistm(small).trimmed(), r.stistm(big).trimmed()) &&
            !semantic(R"( The sets have different intertemporal elements stems.)"))
            return false;
        if (r.stiscn(small) >= 0 && r.stiscn(small) == r.stiscn(big) && r.stisin(small) < r.stisin(big) &&
            !namingBothSets(R"( The first element of '%t' is not in '%t'.)", small, big, false))
            return false;
        if (r.stiecn(small) >= 0 && r.stiecn(small) == r.stiecn(big) && r.stiein(small) > r.stiein(big) &&
            !namingBothSets(R"( The last element of '%t' is not in '%t'.)", small, big, false))
            return false;
        return true;
    }

    // A semantic error explained by FMT with the names of sets SMALL and
    // BIG: to the terminal and the INF file with TOBOTH, else to the
    // terminal only.
    bool namingBothSets(std::string_view fmt, int small, int big, bool toBoth) {
        zmsme2(c_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kSubsetStatementTrace)) return false;
        const std::string_view smallName = run_.stnm(small).view(), bigName = run_.stnm(big).view();
        if (toBoth) {
            services::qvtog('b', units1.INFUN, fmt, R"(\x)", R"(\x)", smallName, bigName, " ", 0, 0, 0.0f, 0.0f, err_);
        } else {
            services::qvto2(fmt, R"(\x)", smallName, bigName, 0, 0, err_);
        }
        return !failedWithTrace(err_, kSubsetStatementTrace);
    }

    // At the ";": the checks against the earlier declarations, then the
    // entry.
    void declare() {
        tables::RunTables& r = run_;
        const int small = r.ssltsn(n_), big = r.ssbgsn(n_);
        if (zmsdl.STMTOK) {
            for (int k = 1; k <= r.NUMSS; ++k) {
                if (r.ssltsn(k) != small || r.ssbgsn(k) != big) continue;
                if (!semantic(R"( This subset declaration has been made before.)")) return;
            }
        }
        if (zmsdl.STMTOK) {
            bool found = false;
            setLiesIn(small, big, zmsdc2.CurrentPostsim == 'n', subsetDeclarationsOf(r, r.NUMSS), kSubsetPathLimitName,
                      found, err_);
            if (failedWithTrace(err_, kSubsetStatementTrace)) return;
            if (found) {
                services::qvtog('b', units1.INFUN,
                                R"(Declaration of '%t' as a SUBSET of '%t'.\n%s Information only. )"
                                R"(\n    This subset relation is a consequence of earlier subset declarations.)",
                                R"(\x)", R"(\x)", r.stnm(small).view(), r.stnm(big).view(), "%%", 0, 0, 0.0f, 0.0f,
                                err_);
                if (failedWithTrace(err_, kSubsetStatementTrace)) return;
            }
        }
        if (zmsdl.STMTOK) subsetNumber_ = ++r.NUMSS;
    }

    bool& endOfText_;
    ExtraTables& t_;
    tables::RunTables& run_;
    int& subsetNumber_;
    char& kind_;
    int& fileNumber_;
    CharField header_;
    const StatementContext& c_;
    CharField err_;
    const int n_;
    bool qualifierGiven_ = false;
    FileClause clause_;
};

}  // namespace

void zmsss(bool& endOfText, ExtraTables& tables, int& subsetNumber, char& kind, int& fileNumber, CharField header,
           const StatementContext& statement, CharField errtxt) {
    endOfText = false;
    SubsetStatementParse(endOfText, tables, subsetNumber, kind, fileNumber, header, statement, errtxt).parse();
}

}  // namespace extra
