/*
 * Reads items out of a stored command statement, word by word: a variable's name with the
 * component numbers that may follow it, or a bracketed list that opens inside a word. Words come
 * from the shared store command::qvcm through one helper and go on to a list parser, "s" marking
 * the first word and "c" a later one, until the parser reports done or an error. Positions count
 * from 1 within the statement, and the caller's next is set only on success.
 */
#include "closure/command_file_choices.h"

#include <string>

#include "closure/component_number_lists.h"
#include "closure/solution_headers/argument_lists.h"
#include "closure/solution_headers/component_names.h"
#include "command/statement_accessors.h"
#include "command/statement_store.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

// The longest word an item is read in.
constexpr std::size_t kItemWordLength = 512;

// Reads the word of statement NSTAT from position K of it; KAFTER follows it.
void readItemWord(CharField word, int nstat, int k, int& kafter, CharField errtxt) {
    const command::StatementStore& q = command::qvcm;
    command::cmgnwc(word, nstat, k, kafter, 0, q.MMCMCH, q.cmch.chars(), q.MMCM, q.cmst.values(), q.cmen.values(),
                    errtxt);
}

// Shows statement NSTAT with the marker under its position K.
void showItemExcerpt(int nstat, int k, CharField errtxt) {
    const command::StatementStore& q = command::qvcm;
    const std::int32_t start = q.cmst.values()[zeroBased(nstat)];
    // The stored start can be negative, so its absolute value is used. Position 1 is the start
    // itself: a start of -41 with k = 5 gives 41 + 5 - 1 = 45 in the character store.
    command::cmsep("sm", q.MMCM, nstat, q.cmst.values(), q.cmen.values(), q.MMCMCH, (start < 0 ? -start : start) + k - 1,
                   q.cmch.chars(), errtxt);
}

}  // namespace

// The word read goes into name before the lookup, so the caller has it even when the variable is
// unknown. On success which tells the two outcomes apart: 'a' when no component number follows the
// name, with nnom left at 0, and 's' when a list was read.
void cmgvcl(int nstat, int pos, int& next, CharField name, char& which, const ItemVariables& vars,
            std::span<std::int32_t> list, int max, std::string_view pname, int& nnom, bool& incr, CharField errtxt) {
    constexpr std::string_view kTrace = "CMGVCL";
    nnom = 0;
    which = 'a';
    std::string word(kItemWordLength, ' ');
    int k = pos;
    readItemWord(CharField(word), nstat, pos, k, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    const std::string_view vname = services::trimRight(word);
    name.assign(vname);
    bool found = false;
    int ivar = 0;
    services::gicfd(vname, vars.nv, vars.names, 1, vars.nv, found, ivar, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (!found && vars.secondListGiven) {
        services::gicfd(vname, vars.nv, vars.secondNames, 1, vars.nv, found, ivar, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    if (!found) {
        // By now k is the position after the word, so the word's length is taken off to mark its
        // first character: a 4-character name with k = 9 is marked at 5.
        showItemExcerpt(nstat, k - static_cast<int>(vname.size()), errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvto1(vars.secondListGiven ? " '%t' is not one of the variables (linear or levels)."
                                             : " '%t' is not one of the variables.",
                        vname, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::failHere(errtxt, "E-Unknown variable", kTrace, false);
        return;
    }
    // Both name lists share one numbering, so a hit in either picks the same component count; the
    // two must be kept in the same order.
    const int ncomp = vars.ncomp[zeroBased(ivar)];
    // vname is a view into word, which the loop below overwrites, so the name is copied for use in
    // the later calls.
    const std::string variable(vname);

    // The component numbers, if any; the word that ends them stays unread.
    bool first = true;
    for (;;) {
        int kafter = k;
        readItemWord(CharField(word), nstat, k, kafter, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // Only the first word after the name is tested for a digit. Without one, k still stands
        // right after the name, and the caller can read that word as its next item.
        if (which == 'a') {
            bool digit = false;
            services::qvisdg(word[0], digit);
            if (!digit) break;
            which = 's';
        }
        bool ok = false;
        bool done = false;
        int endpos = 0;
        clcmp2(first ? "s" : "c", services::trimRight(word), true, variable, ncomp, max, pname, list, 0, 0, nnom, ok,
               incr, done, endpos, true, false, false, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        first = false;
        if (!ok) {
            services::failHere(errtxt, "E- can not find components.", kTrace, false);
            return;
        }
        // Leaving before k moves on is what keeps the ending word unread.
        if (done) break;
        k = kafter;
    }
    next = k;
}

void cmgas(int nstat, int pos, int& next, int nsets, services::CharArrayView setNames, int& narg,
           std::span<std::int32_t> argset, CharField elemNames, CharField errtxt) {
    constexpr std::string_view kTrace = "CMGAS";
    std::string word(kItemWordLength, ' ');
    int k = pos;
    int kafter = pos;
    readItemWord(CharField(word), nstat, k, kafter, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // The bracket must be in the first word read; a later word is not searched for it.
    const std::size_t open = services::trimRight(word).find('(');
    if (open == std::string_view::npos) {
        services::failHere(errtxt, "E-no (", kTrace, true);
        return;
    }
    // What stands before the bracket is dropped: "abc(reg" is passed on as "(reg".
    std::string_view text = services::trimRight(word).substr(open);
    bool firstWord = true;
    // The parse's switches carry over from one word to the next.
    bool goon = true;
    bool ok = true;
    for (;;) {
        bool done = false;
        int endpos = 0;
        clas(firstWord ? "s" : "c", text, nsets, nsets, setNames, true, kMostArguments, narg, argset, elemNames, goon,
             ok, done, endpos, false, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (!ok || !goon) {
            services::failHere(errtxt, "E-Error reading set arguments", kTrace, false);
            return;
        }
        // Here k moves on before the test of done, so the word that ends the list counts as read,
        // unlike in cmgvcl.
        k = kafter;
        if (done) break;
        firstWord = false;
        readItemWord(CharField(word), nstat, k, kafter, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // The view is taken again after each read, since the new word may have another length.
        text = services::trimRight(word);
    }
    next = k;
}

}  // namespace closure
