// Quantifiers and the declaration of their indices.
#include "extra/quantifiers.h"

#include <algorithm>
#include <array>

#include "extra/error_reports.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/strings.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

// What each state of a quantifier expects: a token of KIND, the text WORD
// (any name when empty; ")" also takes ":"), and the item the message
// names.
struct QuantifierStep {
    char kind;
    std::string_view word;
    std::string_view item;
};
// One entry for each token, in reading order. The item texts are also the keys by which zmsgq
// recognises the index and set steps, so rewording "index name" or "set name" here must be matched
// there, or the index or set is no longer looked up.
constexpr std::array<QuantifierStep, 7> kQuantifierSteps{{{'o', "(", "("},
                                                          {'n', "ALL", "ALL"},
                                                          {'o', ",", ","},
                                                          {'n', "", "index name"},
                                                          {'o', ",", ","},
                                                          {'n', "", "set name"},
                                                          {'o', ")", ")"}}};

bool quantifierTokenFits(const QuantifierStep& step, const Token& token) {
    if (token.kind != step.kind) return false;
    if (step.word.empty()) return true;
    // ":" is let through in place of ")" so that zmsgq can finish the quantifier and give the
    // conditional its own message instead of a mismatch.
    if (step.word == ")") return token.word() == ")" || token.word() == ":";
    return services::equalIgnoringCase(token.word(), step.word);
}

// Whether NAME, compared without regard to case, is the index name STORED.
bool sameIndexName(std::string_view name, std::string_view stored) {
    // Trailing blanks are dropped on both sides, so a name padded to the name width equals the
    // same name as typed: "I" matches "i" followed by blanks.
    return services::equalIgnoringCase(services::trimRight(name), services::trimRight(stored));
}

// Writes a parser's explanation with one integer.
void explainQuantifier(std::string_view message, int number, CharField errtxt) {
    explainToBoth(message, R"(\x)", " ", number, errtxt);
}

}  // namespace

void zmsmix(std::string_view name, int length, int position, const StatementContext& statement,
            ActiveIndices& active, IndexNameTable& names, int& number, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSMIX";
    // A length outside the text is pulled into range: a negative one gives an empty name, which
    // then fails the letter test below, and one past the end gives the whole text.
    const int kept = std::clamp<int>(length, 0, static_cast<int>(name.size()));
    const std::string_view given = name.substr(0, static_cast<std::size_t>(kept));
    bool letter = false;
    if (!given.empty()) services::qvislt(given[0], letter);
    if (!letter) {
        zmsse2(statement, position, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        explainQuantifier(R"( Index names must begin with a letter.)", 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    // The long name is only reported here; the copy stored below is cut to 12 characters.
    if (given.size() > kIndexNameLength) {
        zmsse2(statement, position, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        explainQuantifier(R"( Indices are limited to %i characters.)", static_cast<int>(kIndexNameLength), errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    const bool isActive = std::any_of(active.entries.begin(), active.entries.end(),
                                      [given](const ActiveIndex& a) { return sameIndexName(given, a.name.view()); });
    if (isActive) {
        zmsme2(statement, position, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        explainQuantifier(R"( Index is already active.)", 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    // Room is asked for with the count after the addition (2 entries ask for 3), before either
    // list is touched, so a failure here leaves both unchanged.
    services::incpar(static_cast<int>(active.entries.size()) + 1, active.capacity, kActiveIndexSizeName, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    const std::string_view stored = given.substr(0, std::min(given.size(), kIndexNameLength));
    const auto known = std::find_if(names.names.begin(), names.names.end(),
                                    [given](const std::string& n) { return sameIndexName(given, n); });
    if (known != names.names.end()) {
        // Numbers count from 1: a name found at offset 2 has number 3. Since they are positions,
        // removing or reordering names during the phase would change numbers already handed out.
        number = static_cast<int>(known - names.names.begin()) + 1;
    } else {
        services::incpar(static_cast<int>(names.names.size()) + 1, names.capacity, kIndexNameSizeName, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        names.names.emplace_back(stored);
        number = static_cast<int>(names.names.size());
    }
    // The set of the entry stays 0 until zmsgq has read the set name.
    ActiveIndex entry;
    entry.name.assign(stored);
    entry.number = number;
    active.entries.push_back(std::move(entry));
}

// Takes one token for each step, so "(ALL, i, REG)" uses seven, starting at the "(". A misfit
// stops at once but undoes nothing: in "(ALL, i ;" the index i is already active, with set 0. Only
// the three flags are reset on entry; the names and numbers in the result keep their old values
// until their step is reached.
void zmsgq(std::string_view, const StatementContext& statement, TokenStore& tokens, ActiveIndices& active,
           IndexNameTable& names, const tables::RunTables& run, Quantifier& result, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSGQ";
    result.endOfStatement = result.mismatch = result.condition = false;
    // Declared outside the loop because the closing token is examined again after it.
    Token token;
    for (const QuantifierStep& step : kQuantifierSteps) {
        zmsnt2(statement, token, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        // The end of the statement also counts as a misfit, so both flags are set and a caller
        // that tests only the mismatch still stops.
        if (token.kind == 'f') result.endOfStatement = true;
        if (token.kind == 'f' || !quantifierTokenFits(step, token)) {
            // The tokeniser has reported an error token itself.
            if (token.kind != 'e') {
                zmsse2(statement, token.position, errtxt);
                if (failedWithTrace(errtxt, kTrace)) return;
            }
            explainToBoth(R"( Expecting '%s' as part of a quantifier.)", R"(\x)", step.item, 0, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            result.mismatch = true;
            return;
        }
        if (step.item == "index name") {
            result.indexName.assign(token.word());
            result.indexLength = token.length;
            zmsmix(token.word(), token.length, token.position, statement, active, names, result.index, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
        } else if (step.item == "set name") {
            result.setName.assign(token.word());
            result.setLength = token.length;
            zmsmst(token.word(), token.length, run.MMNST, run.NUMST, run.stnm, false, 0, {}, zmsdc2.CurrentPostsim,
                   statement, result.set, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            // The last entry is the one zmsmix added at the index step of this same quantifier;
            // the set step must therefore come after it.
            active.entries.back().set = result.set;
        }
    }
    const bool condition = token.word() == ":";
    if (condition) {
        zmsme2(statement, token.position, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        explainQuantifier(R"( Conditionals not allowed here.)", 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    if (pflgl.ALLOK) {
        struct Appended {
            std::string_view kind;
            int integer;
            std::string_view text;
        };
        // Index 2 over set 5 gives "op" with the text ALL, then "in" with 2, then "st" with 5; the
        // last two carry their number in the integer and a blank text.
        for (const Appended& a : {Appended{"op", 0, "ALL"}, Appended{"in", result.index, " "},
                                  Appended{"st", result.set, " "}}) {
            int records = 0;
            zmttk1(tokens.records, kTokenStoreSizeName, tokens.last + 1, a.kind, a.integer, a.text,
                   static_cast<int>(a.text.size()), records, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            // The next item starts just after the records this one used: from 10, one record makes
            // it 11 and the next item begins at 12. A failure part way leaves the earlier items
            // counted.
            tokens.last += records;
        }
    }
    result.condition = condition;
}

}  // namespace extra
