/*
 * Builds a choice of components from the statements of a command file. cmchss takes the statements
 * that begin with a given key from the shared statement store and works through their items.
 * cmgvcl reads a variable with its component numbers and cmgas an argument list, both returning
 * the position where the next item starts. The choice is gathered as one letter per component and
 * one count per variable, across statements, and turned into lists at the end; without a statement
 * a default applies. An error ends the reading at once, as there is no user to ask again.
 */
#include "closure/command_file_choices.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>
#include <vector>

#include "closure/component_choice.h"
#include "closure/component_number_lists.h"
#include "closure/component_status.h"
#include "components/argument_lists.h"
#include "components/component_names.h"
#include "command/statement_accessors.h"
#include "command/statement_store.h"
#include "services/error_return.h"
#include "services/run_control.h"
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
    // The 0 asks cmgnwc to pass over no words, so it takes the first one from K on. Positions
    // count within the statement, not within the store's text.
    const command::StatementStore& q = command::qvcm;
    command::cmgnwc(word, nstat, k, kafter, 0, q.MMCMCH, q.cmch.chars(), q.MMCM, q.cmst.values(), q.cmen.values(),
                    errtxt);
}

}  // namespace

// Reads a variable name and the number words after it. For "abc 2 5 ;" WHICH becomes 's', the list
// receives 2 and 5, and NEXT is left in front of ";". If no digit follows the name, WHICH stays
// 'a' and NNOM 0, which asks for the whole variable.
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
    // The second list is searched with the same count, and its places are used for the same
    // variables, so both lists must be in the same order.
    if (!found && vars.secondListGiven) {
        services::gicfd(vname, vars.nv, vars.secondNames, 1, vars.nv, found, ivar, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    if (!found) {
        // K already follows the name, so its length is taken off to point the excerpt at the
        // start: with K at 8 and 3 characters, that is 5.
        showItemExcerpt(nstat, k - static_cast<int>(vname.size()), errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvto1(vars.secondListGiven ? " '%t' is not one of the variables (linear or levels)."
                                             : " '%t' is not one of the variables.",
                        vname, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::failHere(errtxt, "E-Unknown variable", kTrace, false);
        return;
    }
    const int ncomp = vars.ncomp[zeroBased(ivar)];
    // VNAME is a view into WORD, which the loop below overwrites with the number words, so the
    // name needs a copy of its own.
    const std::string variable(vname);

    // The component numbers, if any; the word that ends them stays unread.
    bool first = true;
    for (;;) {
        // K moves only once a word has been used. The word that ends the numbers therefore stays
        // in front of NEXT, and the caller reads it as the next item.
        int kafter = k;
        readItemWord(CharField(word), nstat, k, kafter, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // The digit test is made on the first word after the name only. Once WHICH is 's', clcmp2
        // decides through DONE where the numbers end.
        if (which == 'a') {
            bool digit = false;
            services::qvisdg(word[0], digit);
            if (!digit) break;
            which = 's';
        }
        bool ok = false;
        bool done = false;
        int endpos = 0;
        // "s" starts a parse and "c" continues it, so numbers spread over several words form one
        // list, with NNOM and INCR carried along. INCR is not touched when there are no numbers,
        // so the caller must preset it.
        clcmp2(first ? "s" : "c", services::trimRight(word), true, variable, ncomp, max, pname, list, 0, 0, nnom, ok,
               incr, done, endpos, true, false, false, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        first = false;
        if (!ok) {
            services::failHere(errtxt, "E- can not find components.", kTrace, false);
            return;
        }
        if (done) break;
        k = kafter;
    }
    next = k;
}

// Reads the argument list of the item at POS, which must be its start: the first word is read
// again and has to contain the "(". A list with blanks in it is spread over several words and
// parsed piece by piece until clas reports its end.
void cmgas(int nstat, int pos, int& next, int nsets, services::CharArrayView setNames, int& narg,
           std::span<std::int32_t> argset, CharField elemNames, CharField errtxt) {
    constexpr std::string_view kTrace = "CMGAS";
    std::string word(kItemWordLength, ' ');
    int k = pos;
    int kafter = pos;
    readItemWord(CharField(word), nstat, k, kafter, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    const std::size_t open = services::trimRight(word).find('(');
    if (open == std::string_view::npos) {
        services::failHere(errtxt, "E-no (", kTrace, true);
        return;
    }
    // TEXT is a view into WORD, so it has to be set again whenever the next word is read.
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
        // Nothing may follow the ")" in its word: it would go unread.
        if (done && endpos >= 1 && static_cast<std::size_t>(endpos) < text.size()) {
            showWordInLine(text, endpos + 1, static_cast<int>(text.size()), kTrace, errtxt);
            if (services::isError(errtxt)) return;
            services::qvto("Expecting a blank after ')'.", errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            services::failHere(errtxt, "E-Error reading set arguments", kTrace, false);
            return;
        }
        // K moves on before DONE is tested, because the word with the ")" has been used up, unlike
        // the ending word in cmgvcl.
        k = kafter;
        if (done) break;
        firstWord = false;
        readItemWord(CharField(word), nstat, k, kafter, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        text = services::trimRight(word);
    }
    next = k;
}

namespace {

constexpr std::string_view kStatementChoiceTrace = "CMCHSS";

// One of the percent commands, or an empty text for a word that is none.
std::string percentCommand(std::string_view word) {
    if (word.size() < 2 || word.size() > 6) return {};
    std::string rest(word.substr(1));
    // Folding the case makes "%ALL" and "%all" the same command. The cast keeps tolower within its
    // defined range.
    for (char& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (rest == "all" || rest == "none" || rest == "macro" || rest == "scalar") return rest;
    return {};
}

}  // namespace

// Works in three stages: it finds the statements for the key, marks their items in CHOICE and CNT,
// and finally builds the lists from the marks. Statements with the same key add to one choice, but
// a subtotal uses a single statement per call, because a description belongs to it.
void cmchss(const StatementChoice& in, std::span<std::int32_t> cnt, int& len, std::span<std::int32_t> list,
            int& total, CharField errtxt) {
    constexpr std::string_view kTrace = kStatementChoiceTrace;
    const ArgumentReferenceTables& t = in.tables;
    const int nv = t.nv;
    const std::int64_t ntot64 = std::accumulate(in.ncomp.begin(), in.ncomp.begin() + nv, std::int64_t{0});
    const int ntot = static_cast<int>(ntot64);
    const bool subtotal = in.key == "subtotal";
    const std::string_view desc = subtotal ? std::string_view("summed over") : in.key;
    // A subtotal's items end at "=", since its description follows there; the items of other
    // statements run up to ";".
    const std::string_view endWord = subtotal ? "=" : ";";
    command::StatementStore& q = command::qvcm;

    std::string avail;
    std::string choice;
    std::vector<std::int32_t> off(static_cast<std::size_t>(nv), 0);
    std::vector<std::int32_t> nominated(static_cast<std::size_t>(std::max(in.mmlist, 1)), 0);
    std::string word(kItemWordLength, ' ');
    int taken = 0;
    for (;;) {
        int nstat = 0;
        command::cmgnck(in.key, nstat, q.MMCMCH, q.cmch.chars(), q.MMCM, q.cmst.values(), q.cmen.values(), q.ncm,
                        errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // cmgnck finds one statement per pass and gives 0 when there are no more, which is the
        // regular way out of this loop.
        if (nstat == 0) break;
        // The choice is set up at the first statement only; doing it again would wipe out what
        // earlier statements chose. Without a statement CNT is left alone until the default fills
        // it.
        if (taken++ == 0) {
            avail.assign(static_cast<std::size_t>(ntot), ' ');
            ssltc('y', 'n', in.avcnt, in.avlist, in.ncomp, ntot, nv, ntot, 1, CharField(avail), errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            choice.assign(static_cast<std::size_t>(ntot), 'n');
            std::fill(cnt.begin(), cnt.begin() + nv, 0);
            // Sets how many components come before each variable: counts of 3, 2 and 4 give 0, 3
            // and 5.
            for (int v = 1; v < nv; ++v) off[zeroBased(v + 1)] = off[zeroBased(v)] + in.ncomp[zeroBased(v)];
        }
        // The position after the phrase's last word.
        int k = 1;
        {
            // The key may be a phrase. One of two words has one blank, so cmgnwc passes over 1
            // word and reads the second, and K then follows the phrase. The count relies on single
            // blanks between the words.
            const int words = static_cast<int>(std::count(in.key.begin(), in.key.end(), ' ')) + 1;
            int kafter = 1;
            command::cmgnwc(CharField(word), nstat, 1, kafter, words - 1, q.MMCMCH, q.cmch.chars(), q.MMCM,
                            q.cmst.values(), q.cmen.values(), errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            k = kafter;
        }
        // The request looks into AVAIL, CHOICE, CNT and NOMINATED instead of holding its own data,
        // so what one item marks is there for the next. It is built again for each statement
        // because it carries the statement's number.
        ChoiceRequest r;
        r.nv = nv;
        r.names = t.names;
        r.ncomp = in.ncomp;
        r.off = off;
        r.avadj = in.avadj;
        r.desc = desc;
        r.avstat = avail;
        r.avlet = 'y';
        r.avcnt = in.avcnt;
        r.avcheck = true;
        r.stat = CharField(choice);
        r.cnt = cnt;
        r.final = 'y';
        r.mark = '?';
        r.line = 80;
        r.secondListGiven = t.secondListGiven;
        r.secondNames = t.secondNames;
        r.argumentTablesKnown = in.setInfo;
        r.nind = t.nind;
        r.stn = t.stn;
        r.sets = t.sets;
        r.positionKnown = true;
        r.statement = nstat;
        r.nomlist = nominated;

        // The argument list of an item, read by cmgas from the word at K.
        int narg = 0;
        std::vector<std::int32_t> argset(kMostArguments, 0);
        std::string elems(kMostArguments * kArgumentElementLength, ' ');
        auto readArguments = [&]() {
            // K is both the start and the result: cmgas takes the start by value and then moves K
            // past the list.
            cmgas(nstat, k, k, static_cast<int>(t.sets.names.count), t.sets.names, narg, argset, CharField(elems),
                  errtxt);
            return !services::failedWithTrace(errtxt, kTrace);
        };
        // Every variable over the NARGS sets REQUIRED (none: the macro
        // variables) chosen whole; choosing none is the error NONE.
        auto chooseBySets = [&](const ChoiceRequest& request, int nargs, std::span<const std::int32_t> required,
                                std::string_view none) {
            ArgumentSetChoice sets;
            sets.nargof = t.nind;
            sets.argsets = t.stn;
            sets.setNames = t.sets.names;
            sets.nargs = nargs;
            sets.required = required;
            int nchosen = 0;
            chsvs(request, sets, nchosen, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return false;
            if (nchosen > 0) return true;
            // Choosing nothing is an error here, whereas the dialogue lets it pass in recovery
            // mode.
            services::failHere(errtxt, none, kTrace, false);
            return false;
        };
        for (;;) {
            // Kept because K moves while the item is read, and messages about the item need its
            // beginning.
            const int itemStart = k;
            int kafter = k;
            // This read only looks ahead, with K left in place: cmgas and cmgvcl read the item
            // again from its start. The end word and the percent commands have no such reader and
            // move K themselves.
            readItemWord(CharField(word), nstat, k, kafter, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            const std::string_view w = services::trimRight(word);
            if (w == endWord) {
                k = kafter;
                break;
            }
            r.position = itemStart;
            // On return ERRTXT holds an error in every case, either this one or a failure while
            // writing the message, so the callers leave without a test.
            auto cannotProcess = [&](std::string_view second) {
                showItemExcerpt(nstat, kafter - static_cast<int>(w.size()), errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto2("Cannot process '%t'.", second, w, " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::failHere(errtxt, "E-Set or variable info not available", kTrace, false);
            };
            if (w.front() == '%') {
                const std::string command = percentCommand(w);
                if (command.empty()) {
                    showItemExcerpt(nstat, kafter - static_cast<int>(w.size()), errtxt);
                    if (services::failedWithTrace(errtxt, kTrace)) return;
                    services::qvto1(R"(\n Unknown \% command '%t',.)", w, 0, errtxt);
                    if (services::failedWithTrace(errtxt, kTrace)) return;
                    services::failHere(errtxt, "E-Unknown % command", kTrace, false);
                    return;
                }
                if (command == "all") {
                    // AVAIL uses the same letters as CHOICE, so copied as it stands it is the
                    // choice of everything available, with AVCNT as its counts. It replaces what
                    // earlier items chose.
                    std::copy(in.avcnt.begin(), in.avcnt.begin() + nv, cnt.begin());
                    choice = avail;
                    // The assignment may give CHOICE a new buffer, so the request is pointed at it
                    // again; "%none" overwrites in place and does not need this.
                    r.stat = CharField(choice);
                } else if (command == "none") {
                    std::fill(cnt.begin(), cnt.begin() + nv, 0);
                    std::fill(choice.begin(), choice.end(), 'n');
                } else if (!chooseBySets(r, 0, {}, "E-No macros chosen")) {
                    return;
                }
                k = kafter;
                continue;
            }
            const std::size_t open = w.find('(');
            if (open == 0) {
                if (!in.setInfo) {
                    cannotProcess(R"(\n Set name and/or variable argument info is not available.)");
                    return;
                }
                if (!readArguments()) return;
                if (!chooseBySets(r, narg, std::span<const std::int32_t>(argset).first(static_cast<std::size_t>(narg)),
                                  "E-None chosen from set specification")) {
                    return;
                }
                // K already stands after the list, moved there by readArguments, so it must not be
                // set to KAFTER here.
                continue;
            }
            ChoiceResult result;
            std::string name;
            bool withArguments = open != std::string_view::npos;
            if (withArguments) {
                if (!in.setInfo || !in.subsetInfo) {
                    cannotProcess(R"(\n Set,subset and/or variable argument info is not available.)");
                    return;
                }
                // The name is what stands before the bracket: for "abc(i)" OPEN is 3 and the name
                // "abc".
                name = std::string(w.substr(0, open));
                if (!readArguments()) return;
                int nnom = 0, ok = 0, sorted = 0;
                // The base 0 writes the numbers from the first entry of NOMINATED on, where the
                // request looks for them. Numbers left by the item before are overwritten.
                clcmpa(name, narg, argset, elems, t, {nominated, in.mmlist, in.listName, 0}, nnom, ok, sorted, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                if (ok == 0) {
                    services::failHere(errtxt, "E-CLCMPA error", kTrace, true);
                    return;
                }
                r.which = 's';
                r.nnom = nnom;
            } else {
                std::string vname(kItemWordLength, ' ');
                char which = 'a';
                int nnom = 0;
                bool incr = true;
                // Reads the item again from its name and takes in the number words after it, so K
                // may move over several words.
                cmgvcl(nstat, k, k, CharField(vname), which,
                       {nv, t.names, in.ncomp, t.secondListGiven, t.secondNames}, nominated, in.mmlist, in.listName,
                       nnom, incr, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                name = std::string(services::trimRight(vname));
                r.which = which;
                r.nnom = nnom;
            }
            r.vname = name;
            // Both kinds of item meet here: WHICH 'a' takes the whole variable, 's' the first NNOM
            // numbers of NOMINATED.
            cai1v2(r, result, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            if (result.done == 0) {
                services::failHere(errtxt, "E-CHAI1V error", kTrace, true);
                return;
            }
            // CHOICE is shared by the statements of one key, so a component named again in a later
            // statement is caught as well as one repeated within a statement. Here that ends the
            // run even though the mark itself would do no harm.
            if (result.notnew > 0) {
                showItemExcerpt(nstat, itemStart + 1, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto2(R"(\n Some components of '%t' have been specified)", " more than once.",
                                services::trimRight(t.names.element(zeroBased(result.ivar))), " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::failHere(errtxt,
                                   withArguments ? "E-NOTNEW > 0 after CLCMPA called."
                                                 : "E-NOTNEW > 0 after CHAI1V called.",
                                   kTrace, false);
                return;
            }
        }
        if (subtotal) {
            // The description: the rest of the statement after "=", its ";" left out.
            const std::int32_t start = q.cmst.values()[zeroBased(nstat)];
            // The start may be stored as a negative number, so its size alone gives the position.
            // With a start of -101 and K at 20 the text is taken from 121; a statement ending at
            // 150 gives it up to 149, which is 29 characters.
            const std::int64_t from = (start < 0 ? -start : start) + k;
            const std::int64_t to = q.cmen.values()[zeroBased(nstat)] - 1;
            std::string_view text;
            // With nothing between "=" and ";" the range is empty, and TEXT stays an empty view.
            if (to >= from) {
                text = std::string_view(q.cmch.chars().data() + zeroBased(from),
                                        static_cast<std::size_t>(to - from + 1));
            }
            text = services::trimRight(text);
            // Trailing blanks are gone by now and do not count against the limit. The test comes
            // before the assignment, so the description is either stored whole or refused.
            if (text.size() > in.subtotalDescription.size()) {
                showItemExcerpt(nstat, k + 1, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto(R"(\n Subtotal description is too long.)", errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto1(R"(\n  (Subtotal descriptions cannot exceed %i characters.))", " ",
                                static_cast<int>(in.subtotalDescription.size()), errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::failHere(errtxt, "E-Subtotal too long", kTrace, false);
                return;
            }
            in.subtotalDescription.assign(text);
            services::qvtog('t', 0, R"( (Subtotal description is\b '%s'.))", R"(\x)", R"(\x)",
                            in.subtotalDescription.view(), " ", " ", 0, 0, 0.0F, 0.0F, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            // Leaves the loop over statements after one subtotal, so a further one is left for
            // another call.
            break;
        }
    }

    if (taken == 0) {
        // With no statement the lists come ready-made: a copy of the available ones, an empty
        // choice or the caller's default. '?' means that the choice had to be given.
        switch (in.deflt) {
            case 'a':
                eqptr(nv, in.avcnt, in.avlen, in.avlist, cnt, len, list);
                break;
            case 'n':
                zroptr(nv, cnt, len);
                break;
            case 'd':
                eqptr(nv, in.dfcnt, in.dflen, in.dflist, cnt, len, list);
                break;
            case '?':
                services::qvto1(R"(\n The %t variables have not been specified.)", in.key, 0, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::failHere(errtxt, "E-set not specified", kTrace, false);
                return;
            default:
                services::failHere(errtxt, "E-Unexpected DEFLT", kTrace, true);
                return;
        }
    } else {
        // Only this path needs the letters turned into lists, and CHOICE has its full length here
        // because at least one statement was taken.
        ssctl('y', 1, choice, nv, in.ncomp, 0, cnt, in.mmlist, in.listName, 0, list, len, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    // Both paths have filled CNT by now, so one sum serves for a default as well as for a choice
    // from statements.
    total = std::accumulate(cnt.begin(), cnt.begin() + nv, 0);
    services::qvto2(R"(\n  Total number (of components) chosen to)", R"(\n   be %t is %i.\n)", desc, " ", total, 0,
                    errtxt);
    services::failedWithTrace(errtxt, kTrace);
}

}  // namespace closure
