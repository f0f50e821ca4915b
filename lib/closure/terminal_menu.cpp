/*
 * Conducts the terminal dialogue in which a user picks components of vector variables, and
 * delivers the choice as counts per variable plus a component list. chss repeats its menu until a
 * choice stands; whole-set choices fill the result directly, while naming variables or going
 * through them one by one marks letters in the shared status table, which is turned into lists
 * afterwards. The available list holds entries only for partly available variables, so routines
 * that walk it carry a running position. Errors travel in ERRTXT and are tested after nearly each
 * call, whereas a refused answer is reported through a zero DONE and leads to another attempt.
 */
#include "closure/terminal_menu.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "closure/choice_dialogue.h"
#include "closure/component_number_lists.h"
#include "closure/component_status.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/prompted_input.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

// The letters the menu knows, and the most answers it may accept.
constexpr std::string_view kMenuLetters = "amn1fsLw";
// The blank that stands for the default counts too, so a menu with "L" may have at most 19 letters
// and one without it 20.
constexpr int kMostMenuAnswers = 20;
// The widest line of the brief menu, and of a printed component list.
constexpr int kBriefMenuWidth = 79;
// This is the size of the line buffer in prcmp; the width wanted by the caller is passed on
// separately as LLINEW.
constexpr int kComponentLineWidth = 200;
// The widest variable name a name may be typed in, and the widest list
// line of the one-variable chooser.
constexpr int kTypedNameWidth = 80;
// It caps the caller's own line width in terminalRequest: a width of 132 becomes 80, a width of 60
// stays 60.
constexpr int kChooserListWidth = 80;

// The full-prompt lines of one menu letter.
void writeMenuLine(char letter, const TerminalChooser& s, CharField errtxt) {
    const std::string_view avadj = services::trimRight(s.avadj);
    const std::string_view desc = services::trimRight(s.desc);
    switch (letter) {
        case 'L':
            services::qvto2("  L     LISTS of %s", R"(\n         components are to be %t.)",
                            "variables, all or some of whose", desc, 0, 0, errtxt);
            break;
        case 'a':
            services::qvto2(R"(  a     ALL components of ALL\b )", R"(%t \n         variables to be %t.)", avadj, desc,
                            0, 0, errtxt);
            break;
        case 'm':
            services::qvto2("  m     All %t MACRO", R"(\n           variables to be %t.)", avadj, desc, 0, 0, errtxt);
            break;
        case 'n':
            services::qvto2("  n     NO %t", R"(\n           variables to be %t.)", avadj, desc, 0, 0, errtxt);
            break;
        case '1':
            services::qvto2(R"(  1     All components of ONE\b )", R"(%t \n         variable to be %t.)", avadj, desc,
                            0, 0, errtxt);
            break;
        case 'f':
            services::qvto2(R"(  f     All components of a FEW\b )", R"(%t \n         variables to be %t.)", avadj,
                            desc, 0, 0, errtxt);
            break;
        case 's':
            services::qvto2(R"(  s     SOME components of SOME\b )", R"(%t \n         variables to be %t.)", avadj,
                            desc, 0, 0, errtxt);
            break;
        // Only "w" gets here, because chss refuses letters outside kMenuLetters before it shows a
        // menu. A letter added there needs its own case here and in briefMenuWord.
        default:
            services::qvto1("  w     WHICH are the %t variables.", avadj, 0, errtxt);
            break;
    }
}

// The brief-prompt word of one menu letter.
std::string_view briefMenuWord(char letter) {
    switch (letter) {
        case 'L': return "L(ists - the default)";
        case 'a': return "A(ll)";
        case 'm': return "M(acros)";
        case 'n': return "N(one)";
        case '1': return "1(one)";
        case 'f': return "F(ew)";
        case 's': return "S(ome)";
        default: return "W(hich)";
    }
}

// Shows the menu of the letters CHOICES ("L" first when allowed) and reads
// the answer into LETTER; a blank answer means "L".
void askMenuLetter(std::string_view choices, const TerminalChooser& s, char& letter, CharField errtxt) {
    // The helper reports under the name of chss and writes the trace itself, which is why chss
    // tests only for an error after the call and adds no second trace.
    constexpr std::string_view kTrace = "CHSS";
    const bool lists = choices.find('L') != std::string_view::npos;
    std::string order = lists ? "L" : "";
    // The other letters keep the order of CHOICES: "afL" is shown as L, a, f.
    for (char c : choices) {
        if (c != 'L') order.push_back(c);
    }
    services::qvto(" Make ONE of the following choices:", errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    bool full = true;
    services::qvfprt(full, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (full) {
        for (char c : order) {
            writeMenuLine(c, s, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
        services::qvto(lists ? " Enter your choice now. ('L' is the default.)" : " Enter your choice now.", errtxt);
    } else {
        std::string brief = "  ";
        for (char c : order) {
            brief += briefMenuWord(c);
            brief += ' ';
        }
        // The width includes the two leading blanks and the blank after each word: "an" gives 2 +
        // 6 + 7 = 15. All eight letters once give 74, within the 79 allowed, but the line must
        // also fit the caller's LLINEW.
        const int width = static_cast<int>(brief.size());
        services::incpar(width, s.llinew, "LLINEW in CHSS", errtxt);
        if (!services::isError(errtxt)) services::incpar(width, kBriefMenuWidth, "LLTMPL in CHSS", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvto1("%s", brief, 0, errtxt);
    }
    if (services::failedWithTrace(errtxt, kTrace)) return;

    std::string answers(choices);
    // Only a menu with "L" has a default, so only there is a blank accepted as an answer; it is
    // mapped to "L" below.
    if (lists) answers.push_back(' ');
    services::tstlei(static_cast<int>(answers.size()), kMostMenuAnswers, "E 1 133", errtxt);
    if (services::failedWithAdvice(errtxt, kTrace)) return;
    std::string answer(1, ' ');
    services::ansck(CharField(answer), answers, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    letter = answer[0] == ' ' ? 'L' : answer[0];
}

// The check of whichc and avlc (routine TRACE) that a variable's available
// COUNT lies in 0 .. NCOMP.
bool availableCountFails(int count, int ncomp, std::string_view trace, CharField errtxt) {
    // Both tests ask that the first number not exceed the second. With 3 available of 2 components
    // the first passes and the second fails; the second is skipped after an error so that the
    // first message is kept.
    services::tstlei(0, count, "E 1 110", errtxt);
    if (!services::isError(errtxt)) services::tstlei(count, ncomp, "E 1 120", errtxt);
    return services::failedWithAdvice(errtxt, trace);
}

}  // namespace

// Each offset is the number of components before the variable: sizes 3, 2, 4 give offsets 0, 3, 5.
// OFF needs room for NV entries.
void componentOffsets(int nv, std::span<const std::int32_t> ncomp, std::span<std::int32_t> off) {
    std::int32_t at = 0;
    for (int v = 1; v <= nv; ++v) {
        off[zeroBased(v)] = at;
        at += ncomp[zeroBased(v)];
    }
}

// Fills the part of a request that is common to chfew and chsome. The caller must still set WHICH
// and VNAME before chai1v, and chsome also supplies the nominated components and their number. CNT
// has to be the table the caller reads afterwards, since chfew judges the outcome by it.
ChoiceRequest terminalRequest(const TerminalChooser& s, std::span<const std::int32_t> off,
                              std::span<std::int32_t> cnt) {
    ChoiceRequest r;
    r.nv = s.nv;
    r.names = s.names;
    r.ncomp = s.ncomp;
    r.off = off;
    r.avadj = s.avadj;
    r.desc = s.desc;
    r.avstat = s.avstat.view();
    r.avlet = 'y';
    r.avcnt = s.avcnt;
    r.avcheck = true;
    r.stat = s.stat;
    r.cnt = cnt;
    r.final = 'y';
    r.mark = 't';
    r.line = std::min(s.llinew, kChooserListWidth);
    return r;
}

// Each pass of the loop clears the order list, gets a letter, carries out that choice and then
// either accepts it or asks again. CHOSEN is complete only when the routine returns without an
// error; a refused pass may leave it partly filled.
void chss(const TerminalChooser& s, std::string_view choices, ChosenComponents& chosen, CharField errtxt) {
    constexpr std::string_view kTrace = "CHSS";
    // "w" alone would show the available components for ever: a menu must
    // offer at least one way of choosing.
    bool unexpected = choices.find_first_not_of('w') == std::string_view::npos;
    for (char c : choices) {
        if (kMenuLetters.find(c) == std::string_view::npos) unexpected = true;
    }
    if (unexpected) {
        services::failHere(errtxt, "E--UNEXPECTED CHOICE IN GLOBANSCHOICE", kTrace, true);
        return;
    }
    // A menu of the single letter "a", "n", "m" or "L" is carried out without heading and without
    // the closing total; "1", "f" and "s" get both even when they stand alone.
    const bool heading = choices.size() > 1 || choices == "1" || choices == "f" || choices == "s";
    const bool noneAllowed = choices.find('n') != std::string_view::npos;
    const std::string_view avadj = services::trimRight(s.avadj);
    const std::string_view desc = services::trimRight(s.desc);
    const int nv = s.nv;
    // The sum is formed in 64 bits so that it can be compared with the size of the status table
    // before it is used as a count of letters.
    const std::int64_t ntot = std::accumulate(s.ncomp.begin(), s.ncomp.begin() + nv, std::int64_t{0});
    std::vector<std::int32_t> off(static_cast<std::size_t>(std::max(nv, 1)), 0);

    for (;;) {
        // This belongs inside the loop: variables recorded during an attempt that was refused must
        // not stay in the order list of the next one.
        if (s.record) *s.dvlen = 0;
        if (heading) {
            services::qvto2(R"(\n   CHOICE OF WHICH %t VARIABLES YOU WANT)", R"(\n                TO BE %t.)", avadj,
                            desc, 0, 0, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
        // With one letter there is nothing to ask, and each further pass repeats that same choice.
        char letter = choices.size() == 1 ? choices[0] : ' ';
        if (choices.size() != 1) {
            askMenuLetter(choices, s, letter, errtxt);
            if (services::isError(errtxt)) return;
        }

        bool retry = false;
        switch (letter) {
            case 'w':
                whichc(0, nv, s.names, s.ncomp, s.avcnt, s.avlist, avadj, s.llinew, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto2(R"(\n You will now be asked again to choose the)", R"(\n      %t variables.)", desc, " ",
                                0, 0, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                // This goes back to the head of the loop, past the acceptance below, because
                // showing the variables chooses nothing. The letter can only have come from a menu
                // of several letters, as "w" alone was refused at the start.
                continue;
            case 'a':
                eqptr(nv, s.avcnt, s.avlen, s.avlist, chosen.cnt, chosen.len, chosen.list);
                break;
            case 'n':
                zroptr(nv, chosen.cnt, chosen.len);
                break;
            // Having no macro among the available variables is a refusal and not an error: the
            // user is told and the choice is made again.
            case 'm': {
                int nchosen = 0;
                mcptr(nv, s.ncomp, s.avcnt, chosen.cnt, chosen.len, nchosen);
                if (nchosen == 0) {
                    services::qvto1(R"(\n  None of the %t variables are macros.)", avadj, 0, errtxt);
                    if (services::failedWithTrace(errtxt, kTrace)) return;
                    retry = true;
                }
                break;
            }
            case 'L': {
                int quit = 0;
                chssl(s, chosen, quit, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                // A nonzero QUIT means the lists dialogue ended without a choice, which is handled
                // like a refused answer.
                retry = quit != 0;
                break;
            }
            // The letters "1", "f" and "s" share this path. The available components are first put
            // as letters "y" and "n" into AVSTAT, the dialogue marks its choices in STAT, and the
            // marks are then collected into the chosen counts and list.
            default: {
                ssltc('y', 'n', s.avcnt, s.avlist, s.ncomp, static_cast<int>(ntot), nv,
                      static_cast<int>(s.avstat.size()), 1, s.avstat, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                // The test must stand before the fill below, which writes NTOT letters into STAT.
                services::tstleiWide(ntot, static_cast<std::int64_t>(s.stat.size()), "E 1 110", errtxt);
                if (services::failedWithAdvice(errtxt, kTrace)) return;
                // Letters and counts are reset on each attempt; otherwise marks from a variable
                // accepted before a refusal would count in the next attempt, and chfew would call
                // that variable a repetition.
                std::fill_n(s.stat.data(), ntot, 'n');
                std::fill_n(chosen.cnt.begin(), nv, 0);
                services::incpar(nv, s.mmlist, s.listName, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                componentOffsets(nv, s.ncomp, off);
                int done = 0;
                if (letter == 's') {
                    chsome(s, off, chosen.cnt, done, errtxt);
                } else {
                    // The last number passed is NUMCHO: 1 asks for a single name, 0 lets chfew ask
                    // first how many names will follow.
                    chfew(s, off, chosen.cnt, letter == '1' ? 1 : 0, done, errtxt);
                }
                if (services::failedWithTrace(errtxt, kTrace)) return;
                // DONE is 0 without an error when the user's input was refused. The break skips
                // the collection of marks, since those made so far belong to an abandoned choice.
                if (done == 0) {
                    retry = true;
                    break;
                }
                // The accepted "y" marks of STAT become component lists here; MMLIST bounds the
                // list and LISTNAME names it in messages.
                ssctl('y', 1, s.stat.view(), nv, s.ncomp, 0, chosen.cnt, s.mmlist, s.listName, 0, chosen.list,
                      chosen.len, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                break;
            }
        }

        if (!retry) {
            // The total is taken from the counts, so it is formed in the same way whichever branch
            // filled them.
            chosen.total = std::accumulate(chosen.cnt.begin(), chosen.cnt.begin() + nv, 0);
            if (heading) {
                services::qvto2(R"(\n  Total number (of components) chosen to)", R"(\n   be %t is %i.)", desc, " ",
                                chosen.total, 0, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
            }
            // An empty choice stands only when "n" was among the letters offered; otherwise the
            // whole choice starts again, which also clears the order list.
            if (!noneAllowed && chosen.total == 0) {
                services::qvto("This is not a valid choice since there must be at least one.", errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto("   Please choose again. ", errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                continue;
            }
            services::qvto(" ", errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            // For these letters the order list gets the variables with chosen components in
            // ascending number: counts 2, 0, 5 add 1 and 3. For "1" and "f" chfew has already
            // recorded them in the order typed, so adding them here would enter them twice.
            if (s.record && (letter == 'a' || letter == 'm' || letter == 's')) {
                for (int v = 1; v <= nv; ++v) {
                    if (chosen.cnt[zeroBased(v)] > 0 &&
                        !appendToOrderList(s.dvord, *s.dvlen, v, false, kTrace, errtxt))
                        return;
                }
            }
            return;
        }

        services::qvto(R"(\n Please make your choice again.)", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // This comes before another attempt and may itself set an error, which then ends the
        // routine instead of repeating the question.
        services::endRefusedInput(kTrace, errtxt);
        if (services::isError(errtxt)) return;
    }
}

// Reads one or several variable names and has chai1v choose all available components of each. DONE
// becomes 1 only after the last name is accepted; one refused name abandons the whole call, and
// chss clears the marks, counts and order list before trying again.
void chfew(const TerminalChooser& s, std::span<const std::int32_t> off, std::span<std::int32_t> cnt, int numcho,
           int& done, CharField errtxt) {
    constexpr std::string_view kTrace = "CHFEW";
    done = 0;
    // The name is read into a text of the declared length of the name table, so that length is
    // held to the widest name that may be typed.
    services::tstlei(static_cast<int>(s.names.length), kTypedNameWidth, "E 1 110", errtxt);
    if (services::failedWithAdvice(errtxt, kTrace)) return;
    if (s.record) *s.dvlen = 0;
    if (numcho < 0) {
        services::failHere(errtxt, "E-Unexpected NUMCHO", kTrace, true);
        return;
    }
    const std::string_view avadj = services::trimRight(s.avadj);
    const std::string_view desc = services::trimRight(s.desc);
    int number = 1;
    if (numcho == 0) {
        // Only variables with at least one available component can be named, so they bound the
        // number asked for: available counts 3, 0, 2 allow 1 or 2 names.
        const int available = static_cast<int>(
            std::count_if(s.avcnt.begin(), s.avcnt.begin() + s.nv, [](std::int32_t c) { return c > 0; }));
        services::qvto2(R"(\n  Type in the NUMBER of %t vector variables you)", R"(\n   wish to be %t.)", avadj, desc, 0,
                        0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvbet(1, available, number, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    // NUMBER is still 1 when NUMCHO was positive, so this announcement appears only when several
    // names were asked for.
    if (number > 1) {
        services::qvto2(R"(\n  Type in the %i NAMES of the vectors you want)", R"(\n   to be %t    (one per line).)",
                        desc, " ", number, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    ChoiceRequest r = terminalRequest(s, off, cnt);
    r.which = 'a';
    services::FixedString name(s.names.length);
    for (int i = 1; i <= number; ++i) {
        // For three names the prompts say first, next and last; a single name gets just a blank
        // between the words.
        const std::string_view place = number == 1 ? " " : i == 1 ? " first " : i == number ? " last " : " next ";
        services::qvto2(" Enter the NAME of the%svector to be %t.", R"(\x)", place, desc, 0, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvincs(name, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        r.vname = name.trimmed();
        ChoiceResult result;
        chai1v(r, result, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // chai1v can decline a name without setting an error; IVAR is used as an index only when
        // it did not decline.
        bool refused = result.done == 0;
        if (!refused) {
            const std::size_t v = zeroBased(result.ivar);
            const std::string_view own = services::trimRight(s.names.element(v));
            // The count is read after the call: a zero means that the named variable had nothing
            // to choose. A repetition is told by NOTNEW instead, because its count is already
            // positive from the first time.
            if (cnt[v] == 0) {
                services::qvto2(R"(\n   No components of '%t' are %t.)", R"(\x)", own, desc, 0, 0, errtxt);
                refused = true;
            } else if (result.notnew > 0) {
                services::qvto2(R"(\n   This is a repetition since vector '%t' has\n)",
                                "    already been chosen to be %t.", own, desc, 0, 0, errtxt);
                // A repeated name is refused before the order list is touched, so the variable is
                // not entered a second time.
                refused = true;
            } else if (s.record && !appendToOrderList(s.dvord, *s.dvlen, result.ivar, false, kTrace, errtxt)) {
                return;
            }
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
        // In recovery mode the routine returns with DONE 0 and no error, which lets chss offer the
        // choice again; without recovery the same refusal becomes an error.
        if (refused) {
            bool recovery = false;
            services::qvrec(recovery, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            if (!recovery) services::failHere(errtxt, "E - Error in non-recovery mode", kTrace, false);
            return;
        }
    }
    done = 1;
}

// Goes through the variables in number order and asks for all, some or none of each. A refused
// answer repeats the question for that variable alone, so earlier answers are kept; DONE becomes 1
// after the last variable.
void chsome(const TerminalChooser& s, std::span<const std::int32_t> off, std::span<std::int32_t> cnt, int& done,
            CharField errtxt) {
    constexpr std::string_view kTrace = "CHSOME";
    done = 0;
    const std::string_view avadj = services::trimRight(s.avadj);
    const std::string_view desc = services::trimRight(s.desc);
    services::qvto1(R"(\n What follows is a list of all the %t variables.)", avadj, 0, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    bool full = true;
    services::qvfprt(full, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (full) {
        services::qvto1(R"(\n In each case type:     a, s or n     and RETURN\n%s)",
                        " depending on whether you wish  ALL, SOME or NONE  of the", 0, errtxt);
        // Each further line is written only while no error is set, so the single test with its
        // trace after the prompts serves for the whole group.
        if (!services::isError(errtxt)) {
            services::qvto2(" %t components of this variable to", R"(\n  be %t.)", avadj, desc, 0, 0, errtxt);
        }
        if (!services::isError(errtxt)) {
            services::qvto1(" (Alternatively, type:   w   and RETURN  to find out %s", " which are the ", 0, errtxt);
        }
        if (!services::isError(errtxt)) services::qvto1("  %t components of this variable.", avadj, 0, errtxt);
    } else {
        services::qvto2("   In each case enter A(ll)/S(ome)/N(one)/W(hich) to ", R"(say which \n     are to be %t.)",
                        desc, " ", 0, 0, errtxt);
    }
    if (!services::isError(errtxt)) services::qvto(" ", errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;

    // At least one entry is kept so that the list handed on is not empty when MMLIST is 0.
    const int mostNominated = std::max(s.mmlist, 1);
    std::vector<std::int32_t> nominated(static_cast<std::size_t>(mostNominated), 0);
    ChoiceRequest r = terminalRequest(s, off, cnt);
    // The list is attached once, before chgcn fills it for a variable. The loop relies on the
    // request seeing those later values, so NOMINATED must not be resized or replaced meanwhile.
    r.nomlist = nominated;
    int pointer = 0;  // entries of the available list before this variable's
    std::string answer(1, ' ');
    for (int v = 1; v <= s.nv; ++v) {
        const std::size_t iv = zeroBased(v);
        const int available = s.avcnt[iv];
        const int here = pointer;
        // Fully available variables have no entries in the list, so only partly available ones
        // move the position. With sizes 3, 4, 5 and available counts 3, 2, 1 the variables start
        // at 0, 0 and 2. It moves before the question is put, so that no answer can skip it.
        if (available > 0 && available < s.ncomp[iv]) pointer += available;
        // Nothing can be chosen from this variable, so it is passed over without a question.
        if (available == 0) {
            cnt[iv] = 0;
            continue;
        }
        const std::string_view name = services::trimRight(s.names.element(iv));
        for (;;) {
            services::qvto1("%t", name, 0, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            services::ansck(CharField(answer), "asnw", errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            // Showing the components is no answer, so the question returns until a, s or n is
            // given; the user may look more than once.
            while (answer[0] == 'w') {
                avlc(avadj, v, s.names, s.ncomp, s.avcnt, s.avlist, here, s.llinew, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::qvto2(" Now enter a response  (a/s/n) ", " for variable '%t'.", name, " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::ansck(CharField(answer), "asnw", errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
            }
            if (answer[0] == 'n') {
                cnt[iv] = 0;
                break;
            }
            bool applied = true;
            r.which = answer[0];
            // The number is cleared for each answer, so that a count nominated under "s" is not
            // carried into a later "a".
            r.nnom = 0;
            if (answer[0] == 's') {
                int read = 0;
                chgcn(name, available, desc, nominated, mostNominated, s.listName, s.llinew, r.nnom, read, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                // If the user withdrew the component numbers, chai1v is not called and the answer
                // is treated as refused.
                applied = read != 0;
            }
            if (applied) {
                r.vname = name;
                ChoiceResult result;
                chai1v(r, result, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                applied = result.done != 0;
                if (applied) {
                    // The name came from the table entry of V, so chai1v must find that same
                    // variable; another number would mean the choice was booked elsewhere, and it
                    // ends the dialogue as an error.
                    services::tsteqi(result.ivar, v, "E 1 200", errtxt);
                    if (services::failedWithAdvice(errtxt, kTrace)) return;
                }
            }
            if (applied) break;
            // The refusal is survivable only in recovery mode. The inner loop then starts again
            // for the same variable, with its list position unchanged in HERE.
            bool recovery = false;
            services::qvrec(recovery, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            if (!recovery) {
                services::failHere(errtxt, "E - Error in non-recovery mode", kTrace, false);
                return;
            }
            services::qvto2(" Please enter the information for ", "variable '%t' again.", name, " ", 0, 0, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            services::qvto1(" Begin by entering again the %s", "response (a/s/n/w) for this variable.", 0, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
    }
    done = 1;
}

// Lists the available components of the variables on UNIT, leaving out variables that have none.
// chss passes unit 0 for its menu; a negative unit is refused.
void whichc(int unit, int nv, services::CharArrayView names, std::span<const std::int32_t> ncomp,
            std::span<const std::int32_t> avcnt, std::span<const std::int32_t> avlist, std::string_view avadj,
            int llinew, CharField errtxt) {
    constexpr std::string_view kTrace = "WHICHC";
    services::tstlei(0, unit, "E 1 110", errtxt);
    if (services::failedWithAdvice(errtxt, kTrace)) return;
    const int total = std::accumulate(avcnt.begin(), avcnt.begin() + nv, 0);
    services::qvtog('u', unit, R"(\n  TOTAL NUMBER OF %t VARIABLES IS %i.)", R"(\n    THEY ARE AS FOLLOWS:\n)", R"(\x)",
                    services::trimRight(avadj), " ", " ", total, 0, 0.0F, 0.0F, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    int pointer = 0;
    for (int v = 1; v <= nv; ++v) {
        const std::size_t iv = zeroBased(v);
        const int count = avcnt[iv];
        // The count is tested before it is used to print or to move the position, as a wrong count
        // would shift the entries read for the variables after it.
        if (availableCountFails(count, ncomp[iv], kTrace, errtxt)) return;
        if (count == 0) continue;
        const std::string_view name = services::trimRight(names.element(iv));
        // A fully available variable has no entries in AVLIST, so the position stays where it is.
        // With sizes 4 and 6 and counts 4 and 2, the first is reported as all 4 and the second
        // takes the first two entries.
        if (count == ncomp[iv]) {
            services::qvtog('u', unit, " All %i components of '%t'", R"(\x)", R"(\x)", name, " ", " ", count, 0, 0.0F,
                            0.0F, errtxt);
        } else {
            services::qvtog('u', unit, " Just %i of the %i components of '%t'", " -- namely components:", R"(\x)",
                            name, " ", " ", count, ncomp[iv], 0.0F, 0.0F, errtxt);
            if (!services::isError(errtxt)) prcmp(unit, avlist, count, pointer, llinew, errtxt);
            pointer += count;
        }
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
}

// Shows the available components of one variable. POINTER is the number of list entries before
// those of IV and must be worked out by the caller, as chsome does in its running position.
void avlc(std::string_view avadj, int iv, services::CharArrayView names, std::span<const std::int32_t> ncomp,
          std::span<const std::int32_t> avcnt, std::span<const std::int32_t> avlist, int pointer, int llinew,
          CharField errtxt) {
    constexpr std::string_view kTrace = "AVLC";
    const std::size_t v = zeroBased(iv);
    const int count = avcnt[v];
    const int nc = ncomp[v];
    if (availableCountFails(count, nc, kTrace, errtxt)) return;
    const std::string_view name = services::trimRight(names.element(v));
    const std::string_view adjective = services::trimRight(avadj);
    services::qvto(" ", errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (count == nc) {
        // Without an adjective, or with "original", the plain number of components is stated,
        // since no narrower group has to be named.
        if (adjective.empty() || adjective == "original") {
            services::qvto2(" Variable '%t' has %i components.", R"(\x)", name, " ", nc, 0, errtxt);
        } else {
            services::qvto2(" All %i components of variable '%t' are", R"(\n     %t.)", name, adjective, nc, 0,
                            errtxt);
        }
    } else {
        services::qvto2(" Just %i of the %i components of variable '%t' are",
                        R"(\n   %t. These are components numbered:)", name, adjective, count, nc, errtxt);
        // With no available component there are no entries of this variable at POINTER, so the
        // list is not read.
        if (!services::isError(errtxt) && count > 0) prcmp(0, avlist, count, pointer, llinew, errtxt);
    }
    if (!services::isError(errtxt)) services::qvto(" ", errtxt);
    // The answer is not needed because nothing follows; an error stays in ERRTXT for the caller to
    // test.
    services::failedWithTrace(errtxt, kTrace);
}

// Asks how many components are wanted and then for their numbers, which go into LIST. DONE is set
// to 0 first, so it stays 0 on each early return; NNOM tells how many entries of LIST count.
void chgcn(std::string_view vname, int avcount, std::string_view desc, std::span<std::int32_t> list, int max,
           std::string_view pname, int llinew, int& nnom, int& done, CharField errtxt) {
    constexpr std::string_view kTrace = "CHGCN";
    done = 0;
    const std::string_view name = services::trimRight(vname);
    const std::string_view status = services::trimRight(desc);
    services::qvto2(R"(\n Type in the NUMBER of components of '%t' you)", " wish to set %t.", name, status, 0, 0,
                    errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // The number is held between 1 and the available count; choosing none is done with the answer
    // "n" in chsome and not here.
    services::qvbet(1, avcount, nnom, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::qvto2(R"(\n Type in the %i ACTUAL COMPONENT(S) of '%t' you)", " wish to set %t.", name, status, nnom, 0,
                    errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    std::string answer(2, ' ');
    rdcmp(max, pname, list, nnom, 0, llinew, CharField(answer), errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // The two-character reply is "no" when the numbers were not accepted; chsome then asks about
    // the variable again without using LIST.
    done = answer == "no" ? 0 : 1;
}

// Prints COUNT entries of LIST, beginning after the first POINTER entries, on as many lines as
// they need. prcmpc fills one line at a time and tells how many entries it placed. With POINTER 2
// and COUNT 5, a first line of 3 entries leaves 2, starting after entry 5.
void prcmp(int unit, std::span<const std::int32_t> list, int count, int pointer, int llinew, CharField errtxt) {
    constexpr std::string_view kTrace = "PRCMP";
    std::string line(kComponentLineWidth, ' ');
    // This is the end of the printed part counted from the start of LIST, not the number of
    // entries to print: 2 + 5 = 7 in the example above.
    const int total = pointer + count;
    int printed = 0;
    while (printed < count) {
        int used = 0;
        int nprinted = 0;
        prcmpc(total, list, count - printed, pointer + printed, llinew, CharField(line), used, nprinted, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // A line that takes no entry would leave PRINTED unchanged and the loop would not end, so
        // it is reported as an error.
        if (nprinted == 0) {
            services::failHere(errtxt, "E-No room to write next part", kTrace, false);
            return;
        }
        // Only the first USED characters belong to this line; the buffer is reused and may still
        // hold the end of a longer line before it.
        services::qvtog('u', unit, " %s", R"(\x)", R"(\x)", std::string_view(line).substr(0, used), " ", " ", 0, 0,
                        0.0F, 0.0F, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        printed += nprinted;
    }
}

}  // namespace closure
