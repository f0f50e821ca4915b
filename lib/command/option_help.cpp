// Help on the start-up options and on the DTO sub-menu's options.
#include "command/option_help.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "services/basic_options.h"
#include "services/basic_options_menu.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"

namespace command {

namespace {

using services::CharField;
using services::failedWithTrace;

// The lines of one entry are built in a block of this many lines.
constexpr std::size_t kEntryLines = 24;
// Text lines begin after this indentation.
constexpr std::string_view kIndent = "          ";

// One help entry: the codes that select it (lower case), the code and the
// title of its heading, whether only a generated program has it, and its
// text lines without the indentation (an empty line separates paragraphs).
struct HelpEntry {
    // Several codes may share one entry, as the six codes starting with "n" do under one heading.
    // They are matched exactly, so they must be in lower case and without blanks.
    std::vector<std::string_view> codes;
    // Printed only, never used for matching, so it need not be a real code: "N**" stands for a
    // group.
    std::string_view heading;
    std::string_view title;
    // When set, the entry is passed over for other programs, both when asked for by code and when
    // all help is shown. In the tables below only NAX sets it.
    bool generatedOnly;
    // Views of string literals, which live as long as the program. An entry can show at most 21 of
    // these lines, because three of the block's 24 go to the heading; further lines would be
    // dropped without a message.
    std::vector<std::string_view> text;
};

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid. Its order is the order in which help on all options is shown. A code added here must also
// go into kMenuCodes, or zghop turns it away before it looks in this table; NAX is the exception,
// tested by name there.
const std::vector<HelpEntry>& menuEntries() {
    static const std::vector<HelpEntry> entries = {
        {{"eaa"},
         "EAA",
         "Echo all activity",
         false,
         {"Echoing activity means reporting all reads, formulas, sets,",
          "subsets, displays, writes, backsolves and updates as they are",
          "calculated, and how many nonzeros are in each submatrix.",
          "",
          "In a simulation the default is to echo activity only during the",
          "first step. Selecting EAA (or \"eaa = yes ;\" in the Command file)",
          "echoes activity during all steps of a multi-step calculation.",
          "",
          "When no simulation is carried out the default is to echo all",
          "activity; \"-eaa\" (or \"eaa = no ;\" in the Command file) means no",
          "echoing."}},
        {{"cpu"},
         "CPU",
         "Report CPU times",
         false,
         {"CPU processing times are reported to the screen and to the LOG",
          "file: the actual processing time, not the elapsed time, of each",
          "stage of the simulation.",
          "",
          "Warning: these reports are valid only under some operating",
          "systems."}},
        {{"nax"},
         "NAX",
         "Name AXS/T files",
         true,
         {"The Auxiliary Statement and Table files are assumed to have the",
          "name of the program (usually with the suffixes .AXS and .AXT).",
          "",
          "Select NAX to give them another path or file name. NAX",
          "corresponds to the Command-file statement",
          "\"Auxiliary files = ... ;\"  [See Chapter 14 of QVD-3.]",
          "",
          "Section 3.2 of QVD-3 says where the program looks for its",
          "Auxiliary files."}},
        {{"cmf"},
         "CMF",
         "Input from a QOLVENT command file",
         false,
         {"A Command file is a text file of brief commands which give the",
          "method, the number of steps, file names, the closure and the",
          "shock values. The syntax is very simple and the commands are",
          "largely order-independent.",
          "",
          "After CMF and the name of the Command file the program runs",
          "without further input, except reads from files or the terminal.",
          "",
          "See Section 2.8.1 of QVD-1 and",
          "Chapter 2 of QVD-3 for further details."}},
        {{"nsm", "neq", "nds", "nwr", "nud", "nas"},
         "N**",
         "Do no eq,displays,writes,assertions,updates,simulations",
         false,
         {"NEQ, NDS, NWR, NAS, NUD and NSM each omit their action: the",
          "equations, displays, writes, assertions, the final update and",
          "the simulation respectively.",
          "",
          "With NUD, updates still occur at intermediate steps but the final",
          "update of the data file does not.",
          "",
          "With NEQ no equations are calculated, so no simulation can be",
          "carried out.",
          "",
          "See QVD-3 Section  6.1."}},
        {{"nir"},
         "NIR",
         "Don't do solution iterative refinement",
         false,
         {"By default the solution is refined iteratively, which improves",
          "its accuracy for little extra time and memory.",
          "",
          "Select NIR to turn iterative refinement off when the time it",
          "takes is excessive.",
          "",
          "QVD-3 Section 12.1."}},
        {{"nrp"},
         "NRP",
         "Don't reuse pivots",
         false,
         {"By default the pivots of the LU decomposition of the first step",
          "of a multi-step solution are saved and reused in later steps.",
          "This often increases speed, but does not work for all models.",
          "",
          "Select NRP to turn the reuse of pivots off.",
          "",
          "QVD-3 Section 12.3."}},
        {{"iz1", "kz2"},
         "IZ1 and KZ2",
         "Zero coefficients options",
         false,
         {"Zero coefficients are entries of the Equations matrix C which",
          "are zero for the current base data but may be nonzero for other",
          "data.",
          "",
          "By default they are not stored on the Equations file in step 1",
          "of a multi-step solution. Keeping them at step 1 helps the reuse",
          "of pivots, so with more than one or two steps \"-IZ1\" may be",
          "more efficient.",
          "",
          "See Section 12.5 of QVD-3."}},
        {{"rqf"},
         "RQF",
         "Required figures agreement (extrap)",
         false,
         {"The XAC (Extrapolation Accuracy) file reports the figures of",
          "accuracy of each component of each endogenous variable and of",
          "backsolved variables.",
          "",
          "RQF sets the number of figures of agreement required. This",
          "decides which results are annotated",
          "with the comments ERA and XRA.",
          "",
          "QVD-3 Section 7.2.4."}},
        {{"svx"},
         "SVX",
         "Select variables on XAC file (later)",
         false,
         {"By default the accuracy of ALL endogenous variables plus",
          "backsolved variables is reported.",
          "",
          "Select SVX to select the variables reported.",
          "",
          "QVD-3 Section 7.2.4.2 and 14.2."}},
        {{"nwe"},
         "NWE",
         "Dont't warn how well equations solved",
         false,
         {"Warnings are given when an equation has not been solved",
          "accurately. These warn if the LHS differs from the RHS.",
          "",
          "Select NWE to suppress these warnings. We advise you never to",
          "suppress them (see section 12.6.1 of QVD-3)."}},
        {{"ssi"},
         "SSI",
         "Several subintervals; extrap after each",
         false,
         {"Normally the extrapolation from 3 multi-step solutions is done",
          "after the third solution.",
          "",
          "SSI splits the simulation into several subintervals. Each",
          "subinterval has its own 3 multi-step calculations and its own",
          "extrapolation before the next subinterval starts.",
          "",
          "See Section 7.3 of QVD-3."}},
        {{"dto"},
         "DTO",
         "Display, Terminal/Text write Options",
         false,
         {"DTO shows a new options screen with options about displays and",
          "about writes to text files or to the terminal.",
          "",
          "Enter a carriage return there to return to this main menu."}},
        {{"m28"},
         "M28",
         "Use BR28 routines (rather than BR48)",
         false,
         {"RUNVEK and ZEMLO-generated programs use by default the newer BR48",
          "Brindle routines to solve the linear equations.",
          "",
          "Select M28 to use the older BR28 routines instead."}},
        {{"sui"},
         "SUI",
         "Save updated formula(initial) data",
         false,
         {"By default the updated values of coefficients whose initial",
          "values come from a FORMULA(INITIAL) are not saved.",
          "",
          "Select SUI to save them in an extra updated data file. This",
          "needs the statements \"sui = yes ;\" and",
          "\"updated formula initial data = <filename> ;\"",
          "in the Command file."}},
        {{"nwt"},
         "NWT",
         "Use Newton's method",
         false,
         {"Newton's method may be useful for models in which",
          "all equations are written as levels equations.",
          "It should rarely (if ever) be used in other cases.",
          "",
          "QVD-3 Section 7.5."}},
    };
    return entries;
}

// Built once, like the start-up table. No separate list of codes goes with it: zghxo1 takes the
// valid codes from the entries themselves, so adding an entry is enough to make its help
// available. The order here, starting with DPW, differs from that of the displayed sub-menu, and
// help on all options follows this one.
const std::vector<HelpEntry>& subMenuEntries() {
    static const std::vector<HelpEntry> entries = {
        {{"dpw"},
         "DPW",
         "Change page width of display file",
         false,
         {"Use DPW to change the page width of Display files.",
          "",
          "The page width can vary from 70 to 200 characters."}},
        {{"dpl"},
         "DPL",
         "Change page length of display file",
         false,
         {"Use DPL to change the page length of Display files.",
          "",
          "The page length must be at least 20 lines."}},
        {{"ddc"},
         "DDC",
         "Change number of figures after decimal point in displays",
         false,
         {"Use DDC to change the number of figures after the decimal point",
          "in Display files.",
          "",
          "This number can be between 0 and 10."}},
        {{"dws"},
         "DWS",
         "Do displays and terminal writes at all steps",
         false,
         {"By default DISPLAY statements and WRITE statements to the",
          "terminal are carried out only at the first step of a multi-step",
          "simulation.",
          "",
          "With DWS they are carried out at all steps. With a LOG file this",
          "lets you trace the values of a coefficient during the steps."}},
        {{"twc"},
         "TWC",
         "Terminal writes in column order",
         false,
         {"By default arrays written to the terminal are in row order.",
          "",
          "With TWC they are written in column order instead. Column order",
          "is that of col_order (see Chapter 6 of QVD-4)."}},
        {{"dpn"},
         "DPN",
         "New page in display files only if needed",
         false,
         {"By default, option DPN is selected.",
          "A page break is then inserted in Display files only when needed.",
          "",
          "Enter \"-DPN\" to start a new page for each coefficient displayed.",
          "",
          "[The default changed with Release 7.0.]"}},
        {{"d1c"},
         "D1C",
         "In display files, show 1-dimensional array as a column",
         false,
         {"By default a one-dimensional array is shown in Display files as",
          "a row (across the page).",
          "",
          "With D1C it is shown as a column (down the page)."}},
        {{"doi"},
         "DOI",
         "In display files, omit \"identical\" row messages",
         false,
         {"By default, when rows of a displayed matrix are equal, the",
          "second and later of them are not shown; instead a message says",
          "how many rows are identical.",
          "",
          "With DOI all values are shown and those messages are suppressed."}},
        {{"nel"},
         "NEL",
         "No element labels on ROW_ORDER or COL_ORDER text files",
         false,
         {"Writes to row-order and column-order text files normally show",
          "the element names (or numbers when no names are known), to give",
          "the position of each number.",
          "",
          "With NEL these labels are omitted. NEL affects only row-order",
          "and column-order output."}},
    };
    return entries;
}

// The codes of the start-up menu that have help ("nax" only for a
// generated program).
constexpr std::array<std::string_view, 23> kMenuCodes = {
    "eaa", "cpu", "cmf", "nsm", "nir", "rqf", "iz1", "kz2", "nwe", "nrp", "neq", "nds",
    "nwr", "nud", "svx", "dto", "nsc", "nse", "ssi", "m28", "nwt", "nas", "sui"};

// The comparison is exact, so callers pass the code already trimmed. An empty code selects
// nothing, since no entry lists one.
bool selects(const HelpEntry& entry, std::string_view code) {
    return std::find(entry.codes.begin(), entry.codes.end(), code) != entry.codes.end();
}

// Prints ENTRY: its three heading lines and its text lines.
bool showEntry(const HelpEntry& entry, std::string_view trace, CharField err) {
    // The entry is laid out as a block of fixed-width rows in one string, where row i starts at i
    // * width. The fields below are views into that string, so it must not be resized or moved
    // while they are in use.
    constexpr std::size_t width = services::kHelpLineWidth;
    // Filling with blanks first matters: rows that are not written later, such as paragraph
    // breaks, then print as empty lines.
    std::string block(kEntryLines * width, ' ');
    CharField all(block);
    // Rows 0 to 2 are handed over as separate fields for the heading to be written into, which is
    // why the text starts at row 3.
    const std::array<CharField, 3> heading = {all.sub(0, width), all.sub(width, width),
                                              all.sub(2 * width, width)};
    services::qvbhm(entry.heading, entry.title, services::kHelpLineWidth, heading, err);
    if (failedWithTrace(err, trace)) return false;
    // The number of rows in use, capped at the size of the block so that the loop cannot write
    // past its end. The DPW entry has three text lines and gives 6; an entry with 30 would be cut
    // to 24.
    const std::size_t count = std::min(kEntryLines, 3 + entry.text.size());
    for (std::size_t i = 3; i < count; ++i) {
        const std::string_view text = entry.text[i - 3];
        // A paragraph break needs no writing, as its row is blank already.
        if (text.empty()) continue;
        const CharField line = all.sub(i * width, width);
        // The indentation is ten blanks, so the text goes in from offset 10 of the row, its 11th
        // column.
        line.assign(kIndent);
        line.sub(kIndent.size(), width).assign(text);
    }
    // The view describes the whole block with its row width and 24 rows, while 1 and count give
    // the range to print, counted from 1. The unused rows at the end are therefore not printed as
    // blank lines.
    services::qvtoac('t', 0, static_cast<int>(kEntryLines),
                     services::CharArrayView{block.data(), width, kEntryLines}, 1,
                     static_cast<int>(count), err);
    return !failedWithTrace(err, trace);
}

// An unknown code is answered with a message only: err is set just when the write itself fails, so
// the user can go on and ask again.
void notAnOption(std::string_view code, std::string_view trace, CharField err) {
    services::qvto1(" Either '%t' is not an option or help is not available yet.", code, 0, err);
    failedWithTrace(err, trace);
}

// Prints the entries of ENTRIES that CODE selects (all of them with
// ALLHELP, with the pause after each). STOPPED tells whether the user
// stopped the help at a pause.
bool showEntries(const std::vector<HelpEntry>& entries, bool generated, std::string_view code,
                 bool allhelp, bool& stopped, std::string_view trace, CharField err) {
    // Cleared first, so that the caller gets a defined value on each way out, including an error.
    stopped = false;
    for (const HelpEntry& entry : entries) {
        // This comes before the test of the code, so an entry for generated programs stays hidden
        // even when it is asked for by name.
        if (entry.generatedOnly && !generated) continue;
        if (!allhelp && !selects(entry, code)) continue;
        if (!showEntry(entry, trace, err)) return false;
        // Help on one code ends at the first entry that lists it and has no pause. If two entries
        // listed the same code, the later one would be reached only through help on all options.
        if (!allhelp) return true;
        // The pause also follows the last entry, which gives the user a chance to stop before
        // zghop goes on to the basic options.
        services::qvbbm(stopped, err);
        if (failedWithTrace(err, trace)) return false;
        // Stopping is a normal end, so the result is true and the caller has to look at stopped to
        // tell it from a complete run.
        if (stopped) return true;
    }
    // Reached after all entries were shown, or when no entry matched. The second case prints
    // nothing and is no error, which is why callers check the code beforehand.
    return true;
}

}  // namespace

// The line is first split into an option code and two answers: whether it is a basic option and
// whether all help is wanted. One start-up code prints one entry, a basic option goes straight to
// the basic help, and a request for all help runs through the start-up entries and then the basic
// ones. The code found is left in option for the caller.
void zghop(std::string_view caller, CharField line, int maxlen, CharField option, CharField err) {
    constexpr std::string_view trace = "ZGHOP";
    bool isbop = false;
    bool allhelp = false;
    services::qvibop(line, maxlen, option, isbop, allhelp, err);
    if (failedWithTrace(err, trace)) return;
    // A view into option, not a copy, so option must not be changed while the code is still in use
    // below.
    const std::string_view code = option.trimmed();
    // Trailing blanks are removed first, so a padded caller name such as "zg  " still counts as a
    // generated program. This decides whether NAX exists for the user.
    const bool generated = services::trimRight(caller) == "zg";

    // Checked here because showEntries would pass over an unlisted code in silence. Basic options
    // and requests for all help do not need the check.
    if (!allhelp && !isbop) {
        // NAX is tested apart from the list, so that other programs report it as not an option.
        const bool known = std::find(kMenuCodes.begin(), kMenuCodes.end(), code) != kMenuCodes.end() ||
                           (generated && code == "nax");
        if (!known) {
            notAnOption(code, trace, err);
            return;
        }
        // These two codes are in the list of known codes though they have no help entry. That
        // brings them to this branch, where they get their own explanation and end in an error,
        // unlike an unknown code, which only gets a message.
        if (code == "nsc" || code == "nse") {
            services::qvto2(R"(\n \%\% The options NSC and NSE are no longer available.)",
                            R"(\n See section 14.4 of QVD-3.)", " ", " ", 0, 0, err);
            if (failedWithTrace(err, trace)) return;
            services::failHere(err, "E-Options NSC/NSE no longer available", trace, false);
            return;
        }
    }

    // A basic option skips the start-up table completely, since its help comes from the call at
    // the end.
    if (!isbop) {
        bool stopped = false;
        if (!showEntries(menuEntries(), generated, code, allhelp, stopped, trace, err)) return;
        // Help on a single start-up option is finished here. Only a full run that the user did not
        // stop continues with the basic options.
        if (!allhelp || stopped) return;
    }
    // The basic options' help ends with the line that returns to the menu.
    services::qvbhop(code, allhelp, err);
    failedWithTrace(err, trace);
}

// Works like zghop but within the sub-menu table alone: whether the code is a basic option is not
// used, and help on all options ends with the last sub-menu entry. The caller passes the line
// without its leading question mark.
void zghxo1(CharField line, int maxlen, CharField option, CharField err) {
    constexpr std::string_view trace = "ZGHXO1";
    bool isbop = false;
    bool allhelp = false;
    services::qvibop(line, maxlen, option, isbop, allhelp, err);
    if (failedWithTrace(err, trace)) return;
    const std::string_view code = option.trimmed();
    if (!allhelp) {
        const auto& entries = subMenuEntries();
        // A code counts as known exactly when some entry lists it, so the showEntries call below
        // finds a match for each single code that passes.
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [code](const HelpEntry& e) { return selects(e, code); });
        if (!known) {
            notAnOption(code, trace, err);
            return;
        }
    }
    bool stopped = false;
    // No sub-menu entry is marked for generated programs only, so the true passed here hides or
    // adds nothing. Both the result and stopped are ignored, as nothing follows; a failure reaches
    // the caller through err.
    showEntries(subMenuEntries(), true, code, allhelp, stopped, trace, err);
}

}  // namespace command
