/*
 * Lets a user build a choice of components at the terminal, command by command. chssl reads lines
 * in a loop, carries out the one-letter commands and passes listed variables to chasl, help to
 * chhlp and the report of the choice so far to chwch. The choice is kept twice, as one letter per
 * component in the chooser's status array and one count per variable, and the two must stay in
 * step. When the loop ends, chssl turns the letters into component lists. Errors travel in ERRTXT,
 * and recovery mode decides whether wrong input is skipped or ends the run.
 */
#include "closure/choice_dialogue.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>
#include <vector>

#include "closure/component_number_lists.h"
#include "closure/component_status.h"
#include "components/argument_lists.h"
#include "components/component_names.h"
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

// The command letters, in the order they are looked up.
constexpr std::string_view kDialogueCommands = "aswfqmc?";
// The capacity of the argument vectors (at least 16): room for every
// argument clas may read into them.
constexpr int kDialogueArgumentCapacity = 16;
// chasl sizes its argument vectors by this capacity but gives clas the limit kMostArguments, so a
// limit raised above 16 has to stop the build here rather than let clas write past the vectors.
static_assert(kDialogueArgumentCapacity >= kMostArguments, "the argument vectors hold the most arguments clas reads");
// The longest variable name before an argument list.
constexpr std::size_t kDialogueNameLength = 80;

// The command letter that WORD names, or a blank.
char dialogueCommand(std::string_view word, CharField errtxt) {
    // gicfd searches the letters as a table of one-character names and gives a one-based place, so
    // an AT of 3 yields 'w'. A word that is not found gives a blank, which the callers take as no
    // command.
    bool found = false;
    int at = 0;
    services::gicfd(word, static_cast<int>(kDialogueCommands.size()), {kDialogueCommands.data(), 1, kDialogueCommands.size()},
                    1, static_cast<int>(kDialogueCommands.size()), found, at, errtxt);
    return found ? kDialogueCommands[zeroBased(at)] : ' ';
}

// The whole table of commands.
void writeCommandTable(std::string_view avadj, std::string_view desc, CharField errtxt) {
    // A line is written only if the one before it left no error. The error stays in ERRTXT without
    // a trace entry, because chhlp adds its own after the call.
    services::qvto1(R"(\nThe commands are:\n%s)", "COMMAND          MEANING", 0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto2("a <list>         All  %t components of", "                 the variables in the list.", avadj, " ",
                    0, 0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto2("s <list>         Some %t components of", "                 the variables in the list.", avadj, " ",
                    0, 0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto1("m                Choose all %t MACRO variables.", avadj, 0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto1("w                Which are the %t variables?", avadj, 0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto1("c                Which are the %t variables (so far)?", desc, 0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto("f                Finish.", errtxt);
    if (services::isError(errtxt)) return;
    services::qvto1(R"(q                Quit. (Give up this attempt\n%s)", "                 to choose a set of variables.)",
                    0, errtxt);
    if (services::isError(errtxt)) return;
    services::qvto2(R"(?                Help.\n)", "? <list>         Detailed help for the %s", "specified commands.",
                    " ", 0, 0, errtxt);
}

// The detailed help of the command LETTER ("?" has none).
void writeCommandHelp(char letter, std::string_view avadj, CharField errtxt) {
    // A case prints its second part only when the first left no error, and leaves a failure for
    // chhlp to trace. A letter without a case prints nothing.
    switch (letter) {
        case 'a':
            services::qvto2(R"(\n TO CHOOSE ALL %t COMPONENTS OF A VARIABLE)", R"(\n\n Command:  a <list>     %s)", avadj,
                            "(for 'choosing ALL components')", 0, 0, errtxt);
            if (!services::isError(errtxt)) {
                services::qvto1(R"(\n  <list>  is the variables which %s)", "are to have all components selected.", 0,
                                errtxt);
            }
            break;
        case 's':
            services::qvto2(R"(\n TO CHOOSE SOME %t COMPONENTS OF A VARIABLE)", R"(\n\n Command:  s <list>     %s)",
                            avadj, "(for 'choosing SOME components')", 0, 0, errtxt);
            if (!services::isError(errtxt)) {
                services::qvto1(R"(\n  <list>  is the variables which %s)", "are to have some components selected.", 0,
                                errtxt);
            }
            break;
        case 'm':
            services::qvto2(R"(\n TO CHOOSE ALL %t MACRO VARIABLES)", R"(\n\n Command:  m   (for 'MACRO'))", avadj, " ",
                            0, 0, errtxt);
            if (!services::isError(errtxt)) {
                services::qvto1(R"(\n [Here, MACRO just means %s)", "variables with exactly 1 component.]", 0, errtxt);
            }
            break;
        case 'w':
            services::qvto(R"(\n TO BE REMINDED OF WHICH COMPONENTS OF)", errtxt);
            if (!services::isError(errtxt)) {
                services::qvto2(" THE VARIABLES ARE %t", R"(\n\n%s)", avadj, " Command:  w     (for 'WHICH')", 0, 0,
                                errtxt);
            }
            break;
        case 'c':
            services::qvto(R"(\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES)", errtxt);
            if (!services::isError(errtxt)) {
                services::qvto2(" HAVE ALREADY BEEN CHOSEN AS %t", R"(\n\n%s)", avadj,
                                " Command:  c     (for 'CHOSEN?')", 0, 0, errtxt);
            }
            break;
        case 'f':
            services::qvto1(R"(\n TO FINISH SELECTING A SET OF VARIABLES\n\n%s)", " Command:  f     (for 'FINISH')", 0,
                            errtxt);
            break;
        case 'q':
            services::qvto1(R"(\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\n\n%s)",
                            " Command  q     (for 'QUIT')", 0, errtxt);
            if (!services::isError(errtxt)) {
                services::qvto2(R"(\n (Note that if you quit you will %s)", R"(\n and will be able to start %s)",
                                "lose any changes you have made,", "choosing a set of variables again.)", 0, 0, errtxt);
            }
            break;
        default:
            break;
    }
}

// The choice of every variable over the sets REQUIRED (none: the macro
// variables), recorded in the chooser's order list.
ArgumentSetChoice setChoiceOf(const TerminalChooser& s, std::span<const std::int32_t> required) {
    // DVORD and DVLEN are the chooser's own, so the variables that chsvs records go into the same
    // order list that chasl appends to for single variables.
    ArgumentSetChoice sets;
    sets.nargof = s.tables.nind;
    sets.argsets = s.tables.stn;
    sets.setNames = s.tables.sets.names;
    sets.nargs = static_cast<int>(required.size());
    sets.required = required;
    sets.record = s.record;
    sets.dvord = s.dvord;
    sets.dvlen = s.dvlen;
    return sets;
}

}  // namespace

void chssl(const TerminalChooser& s, ChosenComponents& chosen, int& quit, CharField errtxt) {
    constexpr std::string_view kTrace = "CHSSL";
    // An attempt starts with an empty order list. DVLEN is dereferenced only when recording is on,
    // here and in chasl, so it need not point anywhere otherwise.
    if (s.record) *s.dvlen = 0;
    // A bound of 0 or less means that the caller sets no limit on NV, and the check is left out.
    if (s.nvBound > 0) {
        services::tstlei(s.nv, s.nvBound, "E 1 95", errtxt);
        if (services::isError(errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
    }
    // The same width is later passed to chwch, whose line buffer holds kDialogueLineLength
    // characters, so a wider line has to be refused before the dialogue begins.
    if (s.llinew > kDialogueLineLength) {
        services::failHere(errtxt, "E-Variable LINE not long enough", kTrace, true);
        return;
    }
    bool recovery = false;
    services::qvrec(recovery, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;

    const int nv = s.nv;
    // The 64-bit start value makes accumulate add in 64 bits, so the sum of many large variables
    // does not overflow on the way.
    const std::int64_t ntot = std::accumulate(s.ncomp.begin(), s.ncomp.begin() + nv, std::int64_t{0});
    services::incpar(nv, s.mmlist, s.listName, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // One entry is kept even when NV is 0, so the vector is not empty.
    std::vector<std::int32_t> off(static_cast<std::size_t>(std::max(nv, 1)), 0);
    componentOffsets(nv, s.ncomp, off);
    // Turns the lists of available components into letters, 'y' or 'n', one per component with the
    // variables laid end to end. With 3 and 2 components, the second variable's first component is
    // letter 4.
    ssltc('y', 'n', s.avcnt, s.avlist, s.ncomp, static_cast<int>(ntot), nv, static_cast<int>(s.avstat.size()), 1,
          s.avstat, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // QUIT is first assigned here, after the opening checks, so a caller has to test ERRTXT before
    // reading it.
    quit = 0;
    // The fill below writes NTOT letters, so the status array must be shown to hold that many
    // first.
    services::tstleiWide(ntot, static_cast<std::int64_t>(s.stat.size()), "E 1 110", errtxt);
    if (services::isError(errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    // Letters and counts are reset together: no component is marked and each variable has a count
    // of 0, which is the state that chwch expects to find in agreement.
    std::fill_n(s.stat.data(), ntot, 'n');
    std::fill_n(chosen.cnt.begin(), nv, 0);
    std::vector<std::int32_t> nominated(static_cast<std::size_t>(std::max(s.mmlist, 1)), 0);

    services::FixedString line(static_cast<std::size_t>(s.llinew));
    std::string answer(1, ' ');
    for (;;) {
        services::qvto(R"(\n > Next command (or ? for help))", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvincs(line, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        const std::string_view text = line.trimmed();
        // Only a line of exactly one character is taken as a whole-line command, in either case.
        // The cast to unsigned char is needed because tolower is undefined for negative character
        // values. An empty or longer line gives a blank and goes on to the word scan below.
        const char whole = text.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))) : ' ';
        if (whole == 'f') break;
        if (whole == 'q') {
            // The answer is preset to 'y', so outside recovery mode "q" quits without a question.
            // In recovery mode the user's reply replaces it, and a reply other than 'y' returns to
            // the prompt with the choice unchanged.
            answer[0] = 'y';
            if (recovery) {
                services::qvto(R"(\n Are you sure [y/n] ?)", errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                services::ansck(CharField(answer), "yn", errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
            }
            if (answer[0] == 'y') {
                // Quitting leaves the loop by the same way as "f", so the lists and the total
                // below are still built. The caller has to look at QUIT to tell the two endings
                // apart.
                quit = 1;
                break;
            }
            continue;
        }
        if (whole == 'm') {
            ChoiceRequest r = terminalRequest(s, off, chosen.cnt);
            // The number chosen is not looked at, so finding no macro variable is no error in the
            // dialogue; cmchss, by contrast, fails in that case.
            int nchosen = 0;
            chsvs(r, setChoiceOf(s, {}), nchosen, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            continue;
        }
        if (whole == 'w') {
            whichc(0, nv, s.names, s.ncomp, s.avcnt, s.avlist, s.avadj, s.llinew, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            continue;
        }
        if (whole == 'c') {
            // The letter 'y' is the mark of a chosen component in the status array, the same one
            // that ssctl collects after the loop.
            chwch(0, nv, s.names, s.ncomp, chosen.cnt, s.stat.view(), s.desc, 'y', s.llinew, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            continue;
        }

        bool found = false;
        int start = 0;
        int end = 0;
        services::qvgnwl(text, 1, found, start, end, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // A line without a word is no mistake: the prompt simply comes again.
        if (!found) continue;
        // START and END are one-based and both belong to the word, hence the added 1: a word at 3
        // to 5 has 3 characters and begins at index 2.
        const std::string_view word = text.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
        // A word that begins with '?' is a call for help whatever follows it, so the letter may be
        // joined to the mark.
        const char command = word.front() == '?' ? '?' : dialogueCommand(word, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (command == 'a' || command == 's') {
            // The list begins after the whole command word, so END rather than START is the base
            // here.
            chasl(text, end + 1, command, s, off, chosen.cnt, nominated, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            continue;
        }
        if (command == '?') {
            // Help is read from just after the '?', not from after the word. With "?a" the scan
            // starts at 2 and finds "a"; with "? a" it starts at 2 as well and skips the blank.
            chhlp(text, start + 1, s.avadj, s.desc, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            continue;
        }
        services::qvto(R"(\n This is not one of the expected commands.)", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // Without recovery nobody can be asked again, so the first unknown command ends the run.
        if (!recovery) {
            services::failHere(errtxt, "E - Error in non-recovery mode", kTrace, false);
            return;
        }
        services::qvto(" Do you want a list of the legal commands?   [Y/n]", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::ansck(CharField(answer), " yn", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // A blank is among the accepted replies and only 'n' declines, so an empty reply shows the
        // table, as the capital Y in the prompt announces.
        if (answer[0] != 'n') {
            // An empty line holds no word, which is what makes chhlp print the whole table instead
            // of the help of single commands.
            chhlp("", 1, s.avadj, s.desc, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
    }

    // Collects the components marked 'y' into one list after another, within the capacity MMLIST.
    // This has to wait until the loop is over, since a later command can still change the letters.
    ssctl('y', 1, s.stat.view(), nv, s.ncomp, 0, chosen.cnt, s.mmlist, s.listName, 0, chosen.list, chosen.len,
          errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    chosen.total = std::accumulate(chosen.cnt.begin(), chosen.cnt.begin() + nv, 0);
}

// Walks the listed items from left to right and sorts them by where "(" stands: in front for a
// list of sets, absent for a plain variable name, and inside for a variable with arguments. One
// request is reused for the whole line, so WHICH, NNOM and VNAME must be set afresh before each
// call of chai1v.
void chasl(std::string_view line, int pos, char command, const TerminalChooser& s, std::span<const std::int32_t> off,
           std::span<std::int32_t> cnt, std::span<std::int32_t> nominated, CharField errtxt) {
    constexpr std::string_view kTrace = "CHASL";
    std::vector<std::int32_t> argset(kDialogueArgumentCapacity, 0);
    // The element names lie side by side in slots of fixed length, one slot per argument, so the
    // slot number follows from the argument number.
    std::string elems(kDialogueArgumentCapacity * kArgumentElementLength, ' ');
    bool recovery = false;
    services::qvrec(recovery, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // A refused item: skipped in recovery mode, the end of the run otherwise.
    auto refused = [&]() {
        // The result tells the caller whether to return: false means go on with the next item,
        // true that ERRTXT now holds the error that ends the run.
        if (recovery) return false;
        services::failHere(errtxt, "E-Unexpected input in non-recovery mode", kTrace, false);
        return true;
    };

    // The tables are copied so that the chooser's own count and names can be put in. clcmpa then
    // searches the same variables as the name lookup below.
    ArgumentReferenceTables tables = s.tables;
    tables.nv = s.nv;
    tables.names = s.names;
    const int nsets = static_cast<int>(tables.sets.names.count);
    ChoiceRequest r = terminalRequest(s, off, cnt);
    // The request reads the component numbers from the same storage that chgcn and clcmpa fill, so
    // they are passed on without a copy, and the next item overwrites them.
    r.nomlist = nominated;

    // Reads the argument list that begins at position FROM of the line:
    // false when the rest of the line is to be ignored (or the run ends),
    // ACCEPTED when it may be used; NEXT follows its ")".
    int narg = 0;
    auto readArguments = [&](int from, bool allowElem, bool& accepted, int& next) {
        bool goon = true, ok = true, done = false;
        int endpos = 0;
        narg = 0;
        clas("w", line.substr(zeroBased(from)), nsets, nsets, tables.sets.names, allowElem, kMostArguments, narg,
             argset, CharField(elems), goon, ok, done, endpos, false, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return false;
        // GOON false means that the end of this list cannot be relied on, so the rest of the line
        // is given up. OK false alone spoils just this item.
        if (!goon) {
            if (refused()) return false;
            services::qvto(R"(\n Ignoring the rest of this input line.)", errtxt);
            services::failedWithTrace(errtxt, kTrace);
            return false;
        }
        // clas was given the rest of the line in one piece, so there is no later piece in which
        // the list could end.
        if (!done) {
            services::failHere(errtxt, "E-FNDEND should be TRUE", kTrace, true);
            return false;
        }
        // clas counts from the piece it was given. If the piece starts at 7 and its ")" is
        // character 3, the bracket stands at 9 and the scan goes on at 10. NEXT is set before OK
        // is tested, so a refused list is still stepped over.
        next = from + endpos;
        accepted = ok;
        if (!ok && refused()) return false;
        return true;
    };
    auto cannotProcess = [&](std::string_view word, std::string_view why) {
        services::qvto2("Cannot process '%t'.", why, word, " ", 0, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return true;
        return refused();
    };
    // With recording off this does nothing and reports success. A false result means that the
    // append failed and chasl has to return.
    auto record = [&](int v) { return !s.record || appendToOrderList(s.dvord, *s.dvlen, v, true, kTrace, errtxt); };

    int at = pos;
    bool any = false;
    for (;;) {
        bool found = false;
        int start = 0;
        int end = 0;
        services::qvgnw3(line, at, false, "", true, found, start, end, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (!found) break;
        // Set before the item is checked, so a refused item also counts and the message about an
        // empty list is kept for a line that names nothing.
        any = true;
        const std::string_view w = line.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
        // Moves past the word for a plain name. An item with brackets replaces this by the
        // position after its ")".
        at = end + 1;
        const std::size_t open = w.find('(');

        if (command == 'a' && open == 0) {
            // Every variable over exactly the listed sets.
            if (!s.setInfo) {
                if (cannotProcess(w, R"(\n Set name and/or variable argument info is not available.)")) return;
                if (services::isError(errtxt)) return;
                continue;
            }
            bool accepted = false;
            // Quoted elements are not allowed here, because whole variables are being picked by
            // the sets they range over.
            if (!readArguments(start, false, accepted, at)) return;
            if (!accepted) continue;
            int nchosen = 0;
            chsvs(r, setChoiceOf(s, std::span<const std::int32_t>(argset).first(static_cast<std::size_t>(narg))),
                  nchosen, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            // A set list that matches no variable counts as wrong input: skipped in recovery mode,
            // the end of the run otherwise.
            if (nchosen == 0 && refused()) return;
            continue;
        }

        // Under "s" an item takes this way even if it contains "(", since the numbers are then
        // asked for and not worked out from arguments.
        if (command == 's' || open == std::string_view::npos) {
            // A variable name.
            r.which = command;
            r.nnom = 0;
            r.vname = w;
            if (command == 's') {
                bool known = false;
                int v = 0;
                services::gicfd(w, s.nv, s.names, 1, s.nv, known, v, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                // Three cases follow. An unknown name goes to chai1v with no numbers, a known one
                // without available components is turned into an "a" request, and for the others
                // chgcn asks the user for the numbers.
                if (known && s.avcnt[zeroBased(v)] == 0) {
                    // Nothing to ask for: the chooser reports that none is
                    // available.
                    r.which = 'a';
                } else if (known) {
                    int read = 0;
                    chgcn(s.names.element(zeroBased(v)), s.avcnt[zeroBased(v)], s.desc, nominated,
                          static_cast<int>(nominated.size()), s.listName, s.llinew, r.nnom, read, errtxt);
                    if (services::failedWithTrace(errtxt, kTrace)) return;
                    // No numbers were read, so chai1v is not called and the variable keeps the
                    // choice it had.
                    if (read == 0) {
                        services::qvto1(" No change made to the variable '%t'.)", w, 0, errtxt);
                        if (services::failedWithTrace(errtxt, kTrace)) return;
                        if (refused()) return;
                        continue;
                    }
                }
            }
            ChoiceResult result;
            chai1v(r, result, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            // A DONE of 0 adds nothing to the order list, and the loop moves on to the next item.
            if (result.done != 0 && !record(result.ivar)) return;
            continue;
        }

        // A variable named with its arguments.
        if (!s.setInfo || !s.subsetInfo) {
            if (cannotProcess(w, R"(\n Set,subset and/or variable argument info is not available.)")) return;
            if (services::isError(errtxt)) return;
            continue;
        }
        if (open > kDialogueNameLength) {
            services::failHere(errtxt, "E-VNAME not long enough", kTrace, true);
            return;
        }
        // OPEN is a zero-based index, so it equals the length of the name: "abc(" gives 3. Added
        // to the one-based START it is the position of the bracket: 5 + 3 = 8.
        const std::string name(w.substr(0, open));
        bool accepted = false;
        if (!readArguments(start + static_cast<int>(open), true, accepted, at)) return;
        if (!accepted) continue;
        int nnom = 0, ok = 0, sorted = 0;
        clcmpa(name, narg, argset, elems, tables, {nominated, s.mmlist, s.listName, 0}, nnom, ok, sorted, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (ok == 0) {
            if (recovery) continue;
            services::failHere(errtxt, "E-CLCMPA error", kTrace, true);
            return;
        }
        // The command was "a", but the arguments have picked out particular components, so the
        // request names them by number.
        r.which = 's';
        r.nnom = nnom;
        r.vname = name;
        ChoiceResult result;
        chai1v(r, result, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (result.done == 0) {
            if (recovery) continue;
            services::failHere(errtxt, "E-CHAI1V error", kTrace, true);
            return;
        }
        // Repeated components are reported, but in recovery mode the item still stands and its
        // variable is recorded below.
        if (result.notnew > 0) {
            services::qvto2(R"(\n Some components of '%t' have been specified )", "more than once.",
                            services::trimRight(s.names.element(zeroBased(result.ivar))), " ", 0, 0, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            if (refused()) return;
        }
        if (!record(result.ivar)) return;
    }
    if (any) return;
    services::qvto(R"(\n No variables specified. (No change made.))", errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    refused();
}

void chhlp(std::string_view line, int pos, std::string_view avadj, std::string_view desc, CharField errtxt) {
    constexpr std::string_view kTrace = "CHHLP";
    // The texts are trimmed because they are set inside sentences, where padding would leave gaps.
    const std::string_view adjective = services::trimRight(avadj);
    const std::string_view status = services::trimRight(desc);
    int at = pos;
    bool any = false;
    for (;;) {
        bool found = false;
        int start = 0;
        int end = 0;
        services::qvgnwl(line, at, found, start, end, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (!found) break;
        any = true;
        at = end + 1;
        const std::string_view word = line.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
        const char command = dialogueCommand(word, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // An unknown word is reported and the next one is still read. It has also set ANY, so the
        // table does not follow.
        if (command == ' ') {
            services::qvto1(R"(\n There is no command called '%t'.)", word, 0, errtxt);
        } else {
            writeCommandHelp(command, adjective, errtxt);
        }
        // One test serves both branches, since writeCommandHelp leaves its errors untraced.
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    if (any) return;
    writeCommandTable(adjective, status, errtxt);
    services::failedWithTrace(errtxt, kTrace);
}

void chwch(int unit, int nv, services::CharArrayView names, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> cnt, std::string_view stat, std::string_view desc, char letter, int line,
           CharField errtxt) {
    constexpr std::string_view kTrace = "CHWCH";
    const int total = std::accumulate(cnt.begin(), cnt.begin() + nv, 0);
    services::qvtog('u', unit, R"(\n  TOTAL NUMBER OF %t VARIABLES (SO FAR) IS %i.)", R"(\n    THEY ARE AS FOLLOWS:\n)",
                    R"(\x)", services::trimRight(desc), " ", " ", total, 0, 0.0F, 0.0F, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    std::string buffer(kDialogueLineLength, ' ');
    std::int64_t first = 0;
    for (int v = 1; v <= nv; ++v) {
        const std::size_t iv = zeroBased(v);
        const int count = cnt[iv];
        const int nc = ncomp[iv];
        const std::int64_t from = first;
        // The start of the next variable is worked out before the loop can skip this one. With 4,
        // 3 and 5 components the third variable starts after 7, so its component 2 is letter 9.
        first += nc;
        // A count below 0 or above the number of components means that counts and letters no
        // longer belong together, and the listing stops.
        services::tstlei(0, count, "E 1 110", errtxt);
        if (!services::isError(errtxt)) services::tstlei(count, nc, "E 1 120", errtxt);
        if (services::isError(errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        if (count == 0) continue;
        const std::string_view name = services::trimRight(names.element(iv));
        // A variable chosen whole is reported from its count alone, without reading its letters.
        if (count == nc) {
            services::qvtog('u', unit, " All %i components of '%t'", R"(\x)", R"(\x)", name, " ", " ", count, 0, 0.0F,
                            0.0F, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            continue;
        }
        services::qvtog('u', unit, " Just %i of the %i components of '%t'", " -- namely components:", R"(\x)", name,
                        " ", " ", count, nc, 0.0F, 0.0F, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // These four values carry the unfinished run and line from one call of qvlstc to the next,
        // so they start afresh for each variable that is listed by number.
        bool inRun = false;
        std::int32_t last = 0;
        std::int32_t runStart = 0;
        int position = 0;
        for (int k = 1; k <= nc; ++k) {
            if (stat[zeroBased(from + k)] != letter) continue;
            qvlstc(unit, line, CharField(buffer), true, k, inRun, last, runStart, position, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
        // The closing call brings no number. It lets qvlstc finish the run and the line that it
        // may still be holding.
        qvlstc(unit, line, CharField(buffer), false, 0, inRun, last, runStart, position, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
}

}  // namespace closure
