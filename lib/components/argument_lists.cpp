// Argument lists in brackets, positions climbing subset chains, and
// component numbers from argument positions.
#include "components/argument_lists.h"

#include <algorithm>
#include <string>

#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

constexpr std::string_view kClasTrace = "CLAS";
// The farthest position at which clas shows a word with its marker.
constexpr int kClasMostMarkedStart = 512;
// The length of clas's message.
constexpr std::size_t kClasMessageLength = 80;
// The most characters of an unknown set's name shown in the message.
constexpr std::size_t kClasShownSetName = 62;

// What clas keeps between its calls: the state (1 expecting "(", 2 a set
// or an element, 3 "," or ")", 4 ":" after an element) and its last
// message.
struct ArgumentListParse {
    // Only the state has to survive from one call to the next; the message is built afresh for
    // each error before it is shown.
    int state = 1;
    std::string message;
};
// One instance serves all callers of clas, so a list begun with "s" must be finished with its "c"
// calls before another list is started; an "s" or "w" in between resets the state.
ArgumentListParse argumentListParse;

// An empty word answers false without a call of qvislt, so word[0] is not read past the end.
bool argumentWordStartsWithLetter(std::string_view word) {
    bool yes = false;
    if (!word.empty()) services::qvislt(word[0], yes);
    return yes;
}

// The argument positions combined in 64 bits are held within plus and minus
// this (beyond every 4-byte component number), so that a further product
// with a 4-byte size or position cannot overflow.
constexpr std::int64_t kArgumentProductBound = std::int64_t{1} << 31;

// The clamp has to follow every step of a running product or sum: a value held at 2^31 times a
// 4-byte size stays near 2^62, but two such steps without a clamp could leave 64 bits.
std::int64_t heldWithinArgumentBound(std::int64_t v) {
    return std::clamp(v, -kArgumentProductBound, kArgumentProductBound);
}

}  // namespace

// Writes the line first and the marker second, each through qvto1, and stops at the first failure
// with the message left in ERRTXT. The caller learns of a failure only from ERRTXT.
void showWordInLine(std::string_view line, int wordStart, int mostStart, std::string_view trace, CharField errtxt) {
    services::qvto1("%t", line, 0, errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    // The line is already out when this refuses; what is withheld is the marker, whose length
    // grows with WORDSTART.
    services::tstlei(wordStart, mostStart, "E 1 410", errtxt);
    if (services::isError(errtxt)) {
        services::peretm(trace, errtxt);
        return;
    }
    int tabCode = 0;
    services::qvbnf1("tab", tabCode, errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    const char tab = static_cast<char>(tabCode);
    std::string marker;
    // A tab is copied as a tab so that the "?" falls under the word whatever the tab stops are.
    // For a line "(a,<tab>b1" and WORDSTART 5 the marker is three blanks, a tab and "?". Positions
    // beyond the end of the line give blanks.
    for (int k = 1; k < wordStart; ++k) {
        const std::size_t i = zeroBased(k);
        marker.push_back(i < line.size() && line[i] == tab ? tab : ' ');
    }
    marker.push_back('?');
    services::qvto1("%t", marker, 0, errtxt);
    services::failedWithTrace(errtxt, trace);
}

// Reads LINE word by word through a four-state parser. A list error sets the message and a flag,
// and the code at the foot of the loop shows it; an error that does not clear GOON lets the loop
// go on with the next word, so one call can show several messages. Internal errors return at once
// through ERRTXT.
void clas(std::string_view action, std::string_view line, int nameListSize, int nsets, services::CharArrayView setNames,
          bool allowElem, int maxArg, int& narg, std::span<std::int32_t> argset, CharField elemNames, bool& goon,
          bool& ok, bool& done, int& endpos, bool colon, CharField errtxt) {
    ArgumentListParse& p = argumentListParse;
    const char act = action.empty() ? ' ' : action[0];
    if (action.size() != 1 || (act != 's' && act != 'w' && act != 'c')) {
        services::failHere(errtxt, "E-Unexpected ACTION", kClasTrace, true);
        return;
    }
    // The caller's vectors must hold MAXARG arguments.
    const std::int64_t room = std::min(static_cast<std::int64_t>(argset.size()),
                                       static_cast<std::int64_t>(elemNames.size() / kArgumentElementLength));
    // Later writes to ARGSET and ELEMNAMES rely on this check. A names field of 60 characters has
    // room for 5 names, so MAXARG 6 is refused even when ARGSET is longer. A refused call has
    // changed neither the results nor the kept state.
    if (!services::tstleiAdvised(maxArg, room, "E 1 110", kClasTrace, errtxt)) return;
    // A "c" call goes on counting from the caller's NARG and leaves GOON, OK, DONE and the names
    // as they are, so the caller must pass the same variables again.
    if (act != 'c') {
        narg = 0;
        p.state = 1;
        goon = true;
        ok = true;
        done = false;
        // Just the slots of the MAXARG arguments are blanked, not the rest of the field. The max
        // with 0 keeps a negative MAXARG from turning into a huge unsigned length.
        elemNames.sub(0, static_cast<std::size_t>(std::max(maxArg, 0)) * kArgumentElementLength).fill(' ');
    }
    // The smaller of the caller's size and the names really held, with a negative size taken as 0,
    // so the lookup is not told of names beyond the view.
    const int listSize = static_cast<int>(std::min<std::size_t>(std::max(nameListSize, 0), setNames.count));
    // The slot of argument N: for N = 3 the offset is 24, characters 25 to 36 of the field.
    auto elementName = [&](int n) {
        return elemNames.sub(zeroBased(n) * kArgumentElementLength, kArgumentElementLength);
    };
    const std::string_view separators = colon ? "(),:" : "(),";

    // Every call reads its line from position 1, a "c" call too, so the caller passes the text
    // from where the list starts or continues.
    int pos = 1;
    bool colonRead = false;
    int wordStart = 1;
    while (true) {
        bool found = false;
        int start = 0, end = 0;
        services::qvgnw2(line, pos, true, separators, found, start, end, errtxt);
        if (services::failedWithTrace(errtxt, kClasTrace)) return;
        if (!found) {
            // For "s" and "c" running out of words is normal: the state is kept and the next call
            // takes up there. For "w" it is an error, and the state tells what was still expected.
            if (act != 'w') return;
            // The whole line has been read and the list is not complete.
            goon = false;
            switch (p.state) {
                case 1:
                    p.message = "Expecting '('.";
                    break;
                case 2:
                    p.message = allowElem ? "Expecting set/element followed by ')' to end arguments"
                                          : "Expecting set followed by ')' to end arguments";
                    break;
                case 3:
                    p.message = "Expecting ')' to end arguments";
                    break;
                default:
                    p.message = "Expected ':' and setname.";
                    break;
            }
        } else {
            // Kept outside the loop's own variables, so that an incomplete list is marked under
            // the last word read, or at position 1 when the line held none.
            wordStart = start;
            const std::string_view word = line.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
            bool failed = false;
            // Reports an error of the list; STOP when parsing cannot go on.
            auto error = [&](std::string message, bool stop) {
                p.message = std::move(message);
                failed = true;
                if (stop) goon = false;
            };
            // A new argument, unless an element's set is being named; false
            // with the message when there is no room for it.
            auto newArgument = [&]() {
                if (colonRead) return true;
                ++narg;
                if (narg <= maxArg) return true;
                ok = false;
                error("Too many arguments. At most " + std::to_string(maxArg) + " are allowed.", false);
                return false;
            };
            switch (p.state) {
                case 1:
                    if (word == "(")
                        p.state = 2;
                    else
                        error("Expecting '('.", true);
                    break;
                case 2:
                    if (word[0] == '"') {
                        // A lone quote is both first and last character and would pass the test of
                        // back(); the size test refuses it, and also the empty name "".
                        if (word.size() < 3 || word.back() != '"') {
                            ok = false;
                            error(R"(Element name must begin and end with " and contain no spaces.)", true);
                        } else if (!allowElem) {
                            ok = false;
                            error("Element names not allowed here", false);
                        } else if (word.size() - 2 > kArgumentElementLength) {
                            ok = false;
                            error("Element names are restricted to 12 characters.", false);
                        } else if (newArgument()) {
                            argset[zeroBased(narg)] = 0;
                            elementName(narg).assign(word.substr(1, word.size() - 2));
                            // With COLON the next word must be ":"; a "," or ")" straight after
                            // the element is then an error.
                            p.state = colon ? 4 : 3;
                        }
                    } else if (!argumentWordStartsWithLetter(word)) {
                        error("Expecting a set name", true);
                    } else {
                        bool known = false;
                        int set = 0;
                        // Two kinds of failure are kept apart: an error of the lookup itself ends
                        // the call through ERRTXT, while a name that is not found is the user's
                        // error, shown under the line.
                        services::gicfd(word, listSize, setNames, 1, nsets, known, set, errtxt);
                        if (services::failedWithTrace(errtxt, kClasTrace)) return;
                        if (!known) {
                            ok = false;
                            error("Unknown set name '" + std::string(word.substr(0, kClasShownSetName)) + "'.", false);
                        } else if (newArgument()) {
                            // The element has already taken its place in the vectors, so the set
                            // goes into the same slot. For ("e1":s) with s as set 4, ARGSET(1) is
                            // first 0 and then -4, NARG stays 1 and the name e1 is kept.
                            if (colonRead) {
                                argset[zeroBased(narg)] = -set;
                                colonRead = false;
                            } else {
                                argset[zeroBased(narg)] = set;
                                elementName(narg).fill(' ');
                            }
                            p.state = 3;
                        }
                    }
                    break;
                case 3:
                    if (word == ",") {
                        p.state = 2;
                    } else if (word == ")") {
                        // Words after the closing bracket are left unread; the caller can go on
                        // from ENDPOS.
                        done = true;
                        endpos = start;
                        return;
                    } else {
                        error("Expected ',' or ')'.", true);
                    }
                    break;
                case 4:
                    if (word == ":") {
                        p.state = 2;
                        colonRead = true;
                    } else {
                        error("Expected ':' and setname.", true);
                    }
                    break;
                // The parser sets only states 1 to 4, so another value means that the kept state
                // has been spoilt.
                default:
                    services::failHere(errtxt, "E-Unexpected state", kClasTrace, true);
                    return;
            }
            // Moved past the word before the error is shown; otherwise an error that does not stop
            // the parse would meet the same word again without end.
            pos = end + 1;
            if (!failed) continue;
        }
        // The line, the marker under the word concerned and the message.
        if (p.message.size() > kClasMessageLength) p.message.resize(kClasMessageLength);
        // A word that starts beyond the limit makes this fail, and the list error then comes back
        // through ERRTXT without its own message being shown.
        showWordInLine(line, wordStart, kClasMostMarkedStart, kClasTrace, errtxt);
        if (services::isError(errtxt)) return;
        services::qvto1("%t", p.message, 0, errtxt);
        if (services::failedWithTrace(errtxt, kClasTrace)) return;
        if (!goon || !found) return;
    }
}

// The braces fill SubsetTables by position, and the offset, start and map tables have the same
// span type, so two exchanged entries would still compile. The subset count is copied; fetch the
// tables again after subsets are added.
SubsetTables runSubsetTables() {
    const tables::RunTables& r = tables::rvinc5;
    return {r.sttp.view(), r.ssios.values(), r.ssmpst.values(), tables::rvinc6.ssmp.values(), r.NUMSS};
}

// Settles the cases that need no climb first (K beyond the arguments, a fixed argument, an empty
// chain), then checks the bounds of the tables and climbs the chain one subset at a time. RESULT
// is not set on a failure.
void clcma1(std::int32_t pos, int k, const SubsetChain& chain, const SubsetTables& tables, std::int32_t& result,
            CharField errtxt) {
    constexpr std::string_view kTrace = "CLCMA1";
    // Answers before any table is read. Position 1 adds nothing to a number formed by qvparg, so
    // it is neutral for an argument that does not exist.
    if (k > chain.nargs) {
        result = 1;
        return;
    }
    // The chain's own vectors must hold argument K.
    const std::int64_t arguments =
        std::min({static_cast<std::int64_t>(chain.stated.size()), static_cast<std::int64_t>(chain.fixpos.size()),
                  static_cast<std::int64_t>(chain.chainStart.size())});
    if (!services::tstleiAdvised(1, k, "E 1 110", kTrace, errtxt)) return;
    if (!services::tstleiAdvised(k, arguments, "E 1 120", kTrace, errtxt)) return;
    const std::int32_t stated = chain.stated[zeroBased(k)];
    if (stated < 0) {
        result = chain.fixpos[zeroBased(k)];
        return;
    }
    // The start is the count of chain entries before this argument. With starts 0 and 2 and
    // CHAINEND 3, argument 1 climbs through entries 1 and 2, and argument 2 through entry 3.
    const std::int64_t first = chain.chainStart[zeroBased(k)];
    std::int64_t after = chain.chainEnd;
    if (k < chain.nargs) {
        if (!services::tstleiAdvised(k + 1, arguments, "E 1 120", kTrace, errtxt)) return;
        after = chain.chainStart[zeroBased(k + 1)];
    }
    if (after < first) {
        services::failHere(errtxt, "E-Bad LEVEL", kTrace, true);
        return;
    }
    std::int64_t position = pos;
    // The stated set is the argument set itself, so POS stands. The number of the stated set is
    // not checked on this way out.
    if (after == first) {
        result = pos;
        return;
    }
    if (!services::tstleiAdvised(0, first, "E 1 130", kTrace, errtxt)) return;
    if (!services::tstleiAdvised(after, static_cast<std::int64_t>(chain.chain.size()), "E 1 140", kTrace, errtxt))
        return;
    if (!services::tstleiAdvised(1, stated, "E 1 150", kTrace, errtxt)) return;
    if (!services::tstleiAdvised(stated, static_cast<std::int64_t>(tables.setTypes.count), "E 1 160", kTrace, errtxt))
        return;
    // The type of the stated set decides for the whole chain; the types of the sets further up are
    // not read.
    const bool intertemporal = tables.setTypes.element(zeroBased(stated))[0] == 'i';
    const std::int64_t subsets =
        std::min({static_cast<std::int64_t>(tables.nsubsets), static_cast<std::int64_t>(tables.ssio.size()),
                  static_cast<std::int64_t>(tables.ssms.size())});
    for (std::int64_t at = first + 1; at <= after; ++at) {
        const std::int32_t t = chain.chain[zeroBased(at)];
        if (t < 1 || t > subsets) {
            services::failHere(errtxt, intertemporal ? "E-Bad SSIOS POS" : "E-Bad POS1", kTrace, true);
            return;
        }
        if (intertemporal) {
            // The offsets add up: position 3 with offsets 2 and 1 along the chain gives 6.
            position = heldWithinArgumentBound(position + tables.ssio[zeroBased(t)]);
            continue;
        }
        // With a map that starts at 11, position 3 reads entry 13, and the value found there is
        // the position that the next subset of the chain starts from.
        const std::int64_t entry = std::int64_t{tables.ssms[zeroBased(t)]} + position - 1;
        if (entry < 1 || entry > static_cast<std::int64_t>(tables.ssmp.size())) {
            services::failHere(errtxt, "E-Bad SSMP POS", kTrace, true);
            return;
        }
        position = tables.ssmp[zeroBased(entry)];
    }
    // A held sum may be 2^31, one more than a 4-byte integer takes, hence no plain cast.
    result = services::clampToInt(position);
}

// Positions are not compared with the sizes, so the caller must pass them in range: with sizes 3
// and 4 and first fastest, positions (4,1) give 4, which is also the number of (1,2).
std::int32_t qvparg(std::string_view fastin, int mmarg, int narg, std::span<const std::int32_t> sizes,
                    std::span<const std::int32_t> positions, CharField errtxt) {
    constexpr std::string_view kTrace = "QVPARG";
    const std::int64_t room = std::min({static_cast<std::int64_t>(mmarg), static_cast<std::int64_t>(sizes.size()),
                                        static_cast<std::int64_t>(positions.size())});
    if (narg > room) {
        services::failHere(errtxt, "E-MMARG is not large enough", kTrace, true);
        return 0;
    }
    const std::string_view order = services::trimRight(fastin);
    const bool firstFastest = order == "f";
    if (!firstFastest && order != "l") {
        services::failHere(errtxt, "E-Unexpected FASTIN", kTrace, true);
        return 0;
    }
    if (narg > (firstFastest ? 10 : 7)) {
        services::failHere(errtxt, "E-Not implemented", kTrace, true);
        return 0;
    }
    // In 64 bits: a number beyond the 4-byte range is refused, not wrapped.
    std::int64_t number = 1;
    if (narg >= 1) {
        if (firstFastest) {
            std::int64_t step = 1;
            number = 0;
            for (int k = 1; k <= narg; ++k) {
                // With sizes 3 and 4 and positions (2,3): 1 times step 1, plus 2 times step 3, is
                // 7, and the number is 8. The step is raised after its use, so argument K is
                // weighted by the sizes before it.
                number = heldWithinArgumentBound(number + step * (positions[zeroBased(k)] - std::int64_t{1}));
                step = heldWithinArgumentBound(step * sizes[zeroBased(k)]);
            }
            number += 1;
        } else {
            // The same positions (2,3) give 1, then 1 times 4 plus 2, which is 6, and the number
            // is 7. The size of the first argument only ever multiplies 0.
            number = 0;
            for (int k = 1; k <= narg; ++k)
                number =
                    heldWithinArgumentBound(number * sizes[zeroBased(k)] + (positions[zeroBased(k)] - std::int64_t{1}));
            number += 1;
        }
    }
    // Has to come before the cast, which would otherwise change a number that is too large.
    if (!services::tstleiAdvised(number, services::kLargest4ByteInteger, "E 1 110", kTrace, errtxt)) return 0;
    return static_cast<std::int32_t>(number);
}

}  // namespace closure
