// Name lookups and keyword checks of the extra-statement parsers.
#include "extra/name_lookups.h"

#include <cassert>
#include <optional>
#include <string>
#include <unordered_map>

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "extra/tokeniser.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/assertions.h"
#include "services/strings.h"
#include "tables/set_support.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

// The width of a row in the set-name table. A longer key can equal no entry, so findSetName
// answers 0 for it without searching.
constexpr std::size_t kLookupNameLength = 12;

// The index of the set names, while a SetNameIndex lives.
struct SetNames {
    // Compared by address: a lookup in any other table bypasses the index and scans.
    const tables::TextArray<12>* stnm = nullptr;
    // The sets indexed so far (1 to INDEXED), and the first set of each
    // name (upper case, without trailing blanks).
    int indexed = 0;
    std::unordered_map<std::string, int> first;
};
// There is one index for the whole program. A second SetNameIndex would replace the first one's
// contents, and the destructor of either clears it, so their lifetimes must not overlap.
std::optional<SetNames> setNames;
std::int64_t examined = 0;

// NAME cut to its first LENGTH characters.
std::string_view lookupName(std::string_view name, int length) {
    // A negative length gives an empty name. A length beyond the end is harmless, since substr
    // stops there: "REG" with length 12 stays "REG".
    if (length < 0) length = 0;
    return name.substr(0, static_cast<std::size_t>(length));
}

}  // namespace

// Only the table's address is kept, so the table must outlive the index. No name is read until the
// first lookup.
SetNameIndex::SetNameIndex(const tables::TextArray<12>& stnm) { setNames.emplace().stnm = &stnm; }

SetNameIndex::~SetNameIndex() { setNames.reset(); }

std::int64_t setNamesExamined() { return examined; }

int findSetName(std::string_view name, int NUMST, const tables::TextArray<12>& stnm) {
    const std::string key = tables::detail::upperKey(name);
    // A name longer than a set name is no set's; a blank one is looked for
    // one by one, as a blank name is not indexed.
    if (key.size() > kLookupNameLength) return 0;
    // The scan gives the same answer as the index, the lowest matching number, so callers need not
    // know whether an index lives.
    if (!setNames || setNames->stnm != &stnm || key.empty()) {
        for (int i = 1; i <= NUMST; ++i) {
            ++examined;
            if (services::equalIgnoringCase(stnm(i).trimmed(), key)) return i;
        }
        return 0;
    }
    SetNames& index = *setNames;
    // A count below what is indexed means the map may hold sets no longer in use, so it is
    // rebuilt. With 5 indexed and NUMST 3, sets 1 to 3 are entered afresh.
    if (NUMST < index.indexed) {
        index.first.clear();
        index.indexed = 0;
    }
    // Only sets added since the last lookup are entered: with 3 indexed and NUMST 5, the loop
    // takes sets 4 and 5. When nothing was added it does not run.
    for (; index.indexed < NUMST; ++index.indexed) {
        ++examined;
        const int set = index.indexed + 1;
        std::string entry = tables::detail::upperKey(stnm(set).view());
        // try_emplace keeps an entry that is already there, so of two sets with the same name the
        // lower number wins, as in the scan.
        if (!entry.empty()) index.first.try_emplace(std::move(entry), set);
    }
    // The search of the map counts as one examined name, whatever the size of the table.
    ++examined;
    const auto found = index.first.find(key);
    return found == index.first.end() ? 0 : found->second;
}

void zmsmst(std::string_view name, int nameLength, int MMNST, int NUMST, const tables::TextArray<12>& stnm,
            bool store, int index, std::span<std::int32_t> storeArray, char currentPostsim,
            const StatementContext& statement, int& setNumber, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSMST";
    // The sets in use lie within the table.
    services::tstlei(NUMST, MMNST, "E 1 120", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    const int position = findSetName(lookupName(name, nameLength), NUMST, stnm);
    const bool found = position > 0;
    // INDEX is 1-based and matters only with STORE; without it the array may be empty.
    assert(!store || (index >= 1 && static_cast<std::size_t>(index) <= storeArray.size()));
    if (!found) {
        setNumber = 0;
        // An unknown set is -1 in the array but 0 in setNumber, so the two results must be tested
        // differently.
        if (store) storeArray[static_cast<std::size_t>(index - 1)] = -1;
        zmsme2(statement, zmsdi.RDCPOS, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        explainToBoth(R"( Unknown set.)", R"(\x)", " ", 0, errtxt);
        failedWithTrace(errtxt, kTrace);
        return;
    }
    setNumber = position;
    // Stored before the Postsim check, so a set refused below still leaves its number in both
    // places.
    if (store) storeArray[static_cast<std::size_t>(index - 1)] = position;
    // With "y" every set is allowed. Only "n" goes on to the set's own letter; anything else, such
    // as the blank that CurrentPostsim starts with, is an internal error.
    if (currentPostsim == 'y') return;
    if (currentPostsim != 'n') {
        failInternally(errtxt, "E-Unexpected value of CurrentPostsim:" + std::string(1, currentPostsim), kTrace);
        return;
    }
    // The letter comes from the shared run tables and not from STNM, so the position found must be
    // valid there too.
    if (zmsstp(position) != 'y') return;
    zmsme2(statement, zmsdi.RDCPOS, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    explainToBoth(R"( This set "%t" is a Postsim one, so is  only allowed in Postsim statements.)", R"(\x)",
                  stnm(position).view(), 0, errtxt);
    failedWithTrace(errtxt, kTrace);
}

void zmsmcv(std::string_view name, int nameLength, int MMNCS, int NUMCS, const tables::TextArray<12>& csnam,
            int MMNVC, int NUMVC, const tables::TextArray<15>& vcnam, bool& found, char& kind, int& number,
            char& postsim, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSMCV";
    // Cleared first, so that a miss or a failure leaves a blank kind and number 0.
    postsim = ' ';
    kind = ' ';
    number = 0;
    const std::string_view key = lookupName(name, nameLength);
    int position = 0;
    // Coefficients are searched first, so a name that is both a coefficient and a variable is
    // taken as the coefficient.
    services::gicfd(key, MMNCS, csnam.view(), 1, NUMCS, found, position, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    if (found) {
        kind = 'c';
        number = position;
        postsim = zmscsp(position);
        return;
    }
    // This second search sets FOUND anew, so on return it tells of the variables alone. The
    // Postsim letter stays blank for them.
    services::gicfd(key, MMNVC, vcnam.view(), 1, NUMVC, found, position, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    if (found) {
        kind = 'v';
        number = position;
    }
}

void zmsxw(std::string_view tokenText, char tokenKind, const StatementContext& statement, std::string_view keyword,
           int unit, bool& mismatch, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSXW";
    // Set before any check, so that each early return after a failure also reads as a mismatch.
    mismatch = true;
    if (tokenKind == 'n') {
        bool equal = false;
        services::iccheq(services::trimRight(tokenText), keyword, equal, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        if (equal) {
            mismatch = false;
            return;
        }
    }
    // Reached by a token of another kind as well as by a name that differs; both get the same
    // report.
    zmsse2(statement, zmsdi.RDCPOS, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::qvtog('b', unit, R"( Expecting '%s'.)", R"(\x)", R"(\x)", keyword, " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    failedWithTrace(errtxt, kTrace);
}

void zmsiq(int NMCHRQ, const StatementContext& statement, bool& errorToken, bool& found, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSIQ";
    errorToken = false;
    found = false;
    // Checked before any token is read, so a bad count leaves the reading position alone.
    if (NMCHRQ < 1 || NMCHRQ > 3) {
        failInternally(errtxt, "E-Unexpected value of NMCHRQ", kTrace);
        return;
    }
    Token token;
    for (int n = 1; n <= NMCHRQ; ++n) {
        zmsnt2(statement, token, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        // The end of the text is neither a match nor a lexical error: both results stay false.
        if (token.kind == 'f') return;
        if (token.kind == 'e') {
            errorToken = true;
            return;
        }
        bool matches = false;
        // Token N is held against the Nth part of the opening. For "( all x", a count of 2 is
        // found after "all", while a count of 3 reads x, which is no comma, and is not found.
        if (n == 1) matches = token.kind == 'o' && token.word() == "(";
        if (n == 2) matches = token.kind == 'n' && services::equalIgnoringCase(token.word(), "ALL");
        if (n == 3) matches = token.kind == 'o' && token.word() == ",";
        // A mismatch is an ordinary answer here, so no message is written. The tokens read so far
        // stay consumed until the caller restores the position.
        if (!matches) return;
    }
    found = true;
}

bool keywordToken(const Token& token, std::string_view word, const StatementContext& statement,
                  std::string_view trace, services::CharField errtxt) {
    if (token.kind == 'e') return false;
    bool mismatch = true;
    zmsxw(token.word(), token.kind, statement, word, units1.INFUN, mismatch, errtxt);
    // False stands for a failure as well as for a different word, so callers must look at ERRTXT
    // to tell them apart.
    if (services::failedWithTrace(errtxt, trace)) return false;
    return !mismatch;
}

}  // namespace extra
