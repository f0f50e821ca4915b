// Element arguments and the run-time sets that stand for them.
#include "extra/element_arguments.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "extra/subset_relation.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"
#include "tables/set_elements.h"
#include "tables/set_support.h"
#include "stores/store_array.h"
#include "stores/value_stores.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;
using tables::detail::upperKey;

namespace {

constexpr std::string_view kElementArgumentTrace = "ZMSCEN";
// The element status letters of the sets whose elements are not listed in
// the tables (read at run time, copied, from a set expression, ranked).
constexpr std::string_view kUnlistedElementStatuses = "r=CUIpFR";
// What a run-time set's name begins with, and how much of the element
// name follows.
constexpr std::string_view kRunTimeSetPrefix = "S@";
constexpr std::size_t kRunTimeSetNameRoom = 10;
// The name a run-time set takes when "S@" and its element's name is taken,
// its last characters replaced by a number: S@xxxx1, S@xxx10, ...
constexpr std::string_view kRunTimeSetNumbered = "S@xxxxx";

// The placing of one element argument.
class ElementPlacing {
public:
    ElementPlacing(std::string_view name, int p, char currentPostsim, const StatementContext& statement,
                   tables::RunTables& run, CharField errtxt)
        : key_(tables::kNameLength, name),
          name_(services::trimRight(name)),
          p_(p),
          skipPostsim_(currentPostsim == 'n'),
          statement_(statement),
          run_(run),
          err_(errtxt) {}

    // SET and POSITION of the element (0 after a reported error); false
    // after a failure (traced).
    bool place(int& set, int& position) {
        set = position = 0;
        const char letter = run_.stelst(p_)[0];
        if (letter == 'f') return listed(set, position);
        if (letter == 'i' || (kUnlistedElementStatuses.find(letter) != std::string_view::npos &&
                              run_.sttp(p_)[0] == 'i')) {
            return report(R"( Intertemporal elements of intertemporal sets are not)",
                          R"(\n  allowed as arguments. See section 4.2.4 of QVD-2.)", " ");
        }
        if (kUnlistedElementStatuses.find(letter) != std::string_view::npos) return unlisted(set, position);
        if (letter == 'u')
            return report(R"( No elements of the set '%t' have been declared.)", R"(\x)", run_.stnm(p_).view());
        services::qvto1(R"(\n \%\% STELST(EXSETN)=%t)", std::string_view(&letter, 1), 0, err_);
        if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        failInternally(err_, "E-Unexpected STELST", kElementArgumentTrace);
        return false;
    }

private:
    // A semantic error of the statement with its explanation.
    bool report(std::string_view fmt1, std::string_view fmt2, std::string_view text) {
        zmsme2(statement_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        explainToBoth(fmt1, fmt2, text, 0, err_);
        return !failedWithTrace(err_, kElementArgumentTrace);
    }

    // Whether the element at POSITION is the given name.
    bool elementIsName(int position, bool& same) {
        services::FixedString element(tables::kNameLength);
        tables::readElementName(units1.EL2UN, tables::rvinc3.stel, position, element, err_);
        if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        same = services::equalIgnoringCase(element.view(), key_.view());
        return true;
    }

    // P lists its elements: the name must be one of them.
    bool listed(int& set, int& position) {
        for (int i = 1; i <= run_.szub(p_); ++i) {
            bool same = false;
            if (!elementIsName(run_.elad(p_) + i - 1, same)) return false;
            if (!same) continue;
            set = p_;
            position = i;
            return true;
        }
        return report(R"( Expected an element of the set '%t'.)", R"(\x)", run_.stnm(p_).view());
    }

    // A one-element set of listed elements, usable here, of P's type.
    bool usable(int k) const {
        return (!skipPostsim_ || zmsstp(k) != 'y') && run_.stelst(k)[0] == 'f' && run_.szub(k) == 1 &&
               run_.sttp(k)[0] == run_.sttp(p_)[0];
    }

    // P does not list its elements: a one-element set inside P stands for
    // the element.
    bool unlisted(int& set, int& position) {
        std::vector<int> candidates;
        for (int k = 1; k <= run_.NUMST; ++k) {
            if (!usable(k)) continue;
            bool same = false;
            if (!elementIsName(run_.elad(k), same)) return false;
            if (same) candidates.push_back(k);
        }
        const SubsetDeclarations declarations = subsetDeclarationsOf(run_, run_.NUMSS);
        for (int k : candidates) {
            bool inside = false;
            setLiesIn(k, p_, skipPostsim_, declarations, kElementArgumentPathName, inside, err_);
            if (failedWithTrace(err_, kElementArgumentTrace)) return false;
            if (!inside) continue;
            set = k;
            position = 1;
            return true;
        }
        int k = candidates.empty() ? 0 : candidates.front();
        if (k == 0 && !addRunTimeSet(k)) return false;
        if (!declareInside(k)) return false;
        set = k;
        position = 1;
        return true;
    }

    // Adds the run-time set N of the element.
    bool addRunTimeSet(int& N) {
        tables::RunTables& r = run_;
        services::incpar(r.NUMST + 1, r.MMNST, "MMNST", err_);
        if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        services::incpar(r.NUMIG + 1, r.MMNIG, "MMNIG", err_);
        if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        std::int32_t& TPSTEL = program::zgtpei.TPSTEL;
        // The element table in memory must have room for the name.
        if (units1.EL2UN == 0) {
            services::incpar(TPSTEL + 1, tables::rvinc3.MMEL, "MMSTEL", err_);
            if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        }
        tables::writeElementName(units1.EL2UN, tables::rvinc3.stel, TPSTEL + 1, key_.view(), err_);
        if (failedWithTrace(err_, kElementArgumentTrace)) return false;
        ++r.NUMST;
        ++TPSTEL;
        ++r.NUMIG;
        N = r.NUMST;
        r.stelst(N).assign("f");
        r.szub(N) = 1;
        r.sttp(N).assign(r.sttp(p_).view());
        r.elad(N) = TPSTEL;
        r.stelfn(N) = 0;
        r.stelhd(N).assign(" ");
        r.stiscn(N) = -1;
        r.stiecn(N) = -1;
        r.stisin(N) = 0;
        r.stiein(N) = 0;
        r.stistm(N).assign(" ");
        if (!nameRunTimeSet(N)) return false;
        const std::string setName(r.stnm(N).view());
        r.stlb(N).assign("Set " + setName + "for element " + std::string(name_));
        r.igtp(r.NUMIG).assign("st");
        return true;
    }

    // The name of run-time set N: "S@" and the element name's first
    // characters, or, when a set has that name, the first numbered name
    // "S@xxxx1", "S@xxxx2", ... that no set has.
    bool nameRunTimeSet(int N) {
        std::unordered_set<std::string> taken;
        for (int k = 1; k < N; ++k) taken.insert(upperKey(run_.stnm(k).view()));
        std::string name(kRunTimeSetPrefix);
        name += name_.substr(0, std::min(name_.size(), kRunTimeSetNameRoom));
        for (int n = 1; taken.contains(upperKey(name)); ++n) {
            if (n > kRunTimeSetNumbers) {
                services::qvto(R"( Too many elements of run-time sets used in ZEMLO Input file)", err_);
                if (failedWithTrace(err_, kElementArgumentTrace)) return false;
                services::failHere(err_, "E - Element set names exhausted", kElementArgumentTrace, false);
                return false;
            }
            const std::string digits = std::to_string(n);
            name.assign(kRunTimeSetNumbered.substr(0, kRunTimeSetNumbered.size() - digits.size()));
            name += digits;
        }
        run_.stnm(N).assign(name);
        return true;
    }

    // Declares one-element set K inside P, with its action.
    bool declareInside(int k) {
        int declaration = 0;
        enterSubsetDeclaration(run_, k, p_, declaration, err_);
        return !failedWithTrace(err_, kElementArgumentTrace);
    }

    services::FixedString key_;
    std::string_view name_;
    int p_;
    bool skipPostsim_;
    const StatementContext& statement_;
    tables::RunTables& run_;
    CharField err_;
};

}  // namespace

void zmscen(std::string_view name, int p, char currentPostsim, const StatementContext& statement,
            tables::RunTables& run, int& set, int& position, CharField errtxt) {
    ElementPlacing(name, p, currentPostsim, statement, run, errtxt).place(set, position);
}

}  // namespace extra
