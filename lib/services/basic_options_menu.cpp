// The basic-options menu, help headings, the help pause and the help texts.
#include "services/basic_options_menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/prompted_input.h"

namespace services {

namespace {

// Both markers are three characters wide, so the option names in the menu stay in the same columns
// whether an option is in effect or not.
constexpr std::string_view kMarked = "-->";
constexpr std::string_view kUnmarked = "   ";

std::string_view mark(bool on) { return on ? kMarked : kUnmarked; }

// Text lines of help blocks begin in column 12.
constexpr std::string_view kIndent = "           ";

// One help block: its code, the code as the user types it, the title of its
// heading, its text lines (without the indentation; an empty line separates
// paragraphs) and the section of the document its closing lines name (none
// for WHS).
struct HelpBlock {
    // Goes into the heading as it stands; the lookup uses the lower-case code in the next field.
    std::string_view code;
    std::string_view typed;
    // Its length, together with that of the code, decides where qvbhm places the heading text.
    std::string_view title;
    // Where closing lines follow, the last entry is an empty line, which separates them from the
    // text.
    std::vector<std::string_view> text;
    // Empty means that showBlock leaves out the closing lines altogether.
    std::string_view section;
};

// The table is built on the first call and then kept, so the reference stays valid for the rest of
// the run. The string views point to literals, which also last that long; text made up at run time
// could not be stored here without an owner. The order of the entries is the order in which help
// on all options appears, and qvbhop relies on ASI standing directly before WHS.
const std::vector<HelpBlock>& helpBlocks() {
    static const std::vector<HelpBlock> blocks = {
        {"BAT",
         "bat",
         "Run in batch",
         {"Choose BAT if you are running the program in any mode in which",
          "invalid input cannot be corrected, for example when nobody is at",
          "the terminal to answer the prompts.",
          "",
          "In batch mode, after any invalid input the program gives an error",
          "message and stops. Without BAT, the program explains what was",
          "wrong and asks for that input again.",
          "",
          "Choosing STI, SIF or ASI selects BAT as well.",
          ""},
         "QVD-1 Section 5.3."},
        {"BPR",
         "bpr",
         "Brief Prompts",
         {"With BPR the output to the screen is reduced in some places, for",
          "example in the prompts shown when sets of variables are chosen.",
          "",
          "Users who are familiar with the program and do not need the full",
          "prompts are advised to select BPR.",
          ""},
         "QVD-1 Section 5.4."},
        {"LOG",
         "log",
         "Output to a log file",
         {"You will be asked for the name of the LOG file. All output that",
          "goes to the screen is then also recorded in that file, so that",
          "you can look at it again after the run, for example to check the",
          "inputs given and the messages written.",
          "",
          "When you run the program interactively, output goes both to the",
          "screen and to the LOG file.",
          "",
          "When the inputs come from a Stored-input file, you can choose",
          "whether output goes to the screen as well as to the LOG file, or",
          "just to the LOG file. Output sent just to the LOG file does not",
          "appear on the screen during the run.",
          ""},
         "QVD-1 Section 5.3.3."},
        {"STI",
         "sti",
         "Take inputs from a Stored-input file",
         {"All inputs are taken from a text file, a Stored-input file, which",
          "holds the responses in the same order and format as you would type",
          "them in an interactive run.",
          "",
          "The program runs to completion without asking you for anything",
          "and only then returns control to you.",
          "",
          "A file made with option SIF can be used as a Stored-input file.",
          ""},
         "QVD-1 Section 5.3."},
        {"SIF",
         "sif",
         "Store inputs on a file",
         {"All the inputs you type at the terminal are stored on a new text",
          "file, which is a Stored-input file.",
          "",
          "To run the program again with the same inputs, choose option STI",
          "and give the name of this file.",
          "",
          "You may edit the file before using it again. Comments beginning",
          R"(with "!" added after the responses make the file easier to read)",
          "later on.",
          ""},
         "QVD-1 Section 5.3."},
        {"ASI",
         "asi",
         "Add to a Stored-Input file",
         {"Inputs are taken from an incomplete Stored-input file, for example",
          "one that ends before all the inputs of the run have been given.",
          "",
          "When the end of that file is reached, control passes to you. The",
          "responses you then type are added to the end of the file",
          "to create a complete new file.",
          "",
          "The completed file can then be used with option STI to run the",
          "program again without any input from you.",
          "",
          "Choosing ASI selects BAT as well.",
          ""},
         "QVD-1 Section 5.3."},
        {"WHS",
         "whs",
         "Write Header arrays in Sparse format",
         {"This program may write Header arrays in Sparse format, which often",
          "makes the files smaller. Files holding arrays in Sparse format can",
          "only be read by programs of the QOLVENT suite written after about",
          "September 2005.",
          "",
          "If you need to read the Header Array files written by this program",
          "with older programs (for example an older version of GRIDLUX), you",
          "should deselect this option by entering -WHS. Then Header arrays",
          "are not written in Sparse format.",
          "",
          "Older programs can then read every Header Array file it writes."},
         ""},
    };
    return blocks;
}

// Writes BLOCK: its heading and its text lines, with the closing lines
// that point to the document.
void showBlock(const HelpBlock& block, CharField err) {
    // These are owned strings, since the indentation and the closing lines are put together here
    // and exist nowhere else.
    std::vector<std::string> text;
    for (std::string_view line : block.text)
        text.push_back(line.empty() ? std::string() : std::string(kIndent) + std::string(line));
    // The literals below begin with a blank of their own, so one blank is taken off the
    // indentation: 10 + 1 puts "Further" in column 12, in line with the text above it.
    if (!block.section.empty()) {
        // The closing lines follow an indentation of 10 blanks.
        const std::string closing(kIndent.substr(1));
        text.push_back(closing + " Further details are given in QOLVENT " + "Document");
        text.push_back(closing + "       " + std::string(block.section));
    }

    const std::size_t width = kHelpLineWidth;
    // Three heading rows come before the text. BAT, for example, has 10 text entries and 2 closing
    // lines, which makes 15 rows; WHS has 11 entries and no closing lines, which makes 14.
    const std::size_t count = 3 + text.size();
    // One blank-filled buffer holds all rows end to end, each of the same width, which is the
    // layout described to qvtoac below. It must outlive the fields that are cut from it.
    std::string lines(count * width, ' ');
    CharField all(lines);
    // The heading fields are the first three rows of the buffer itself, so what qvbhm writes needs
    // no copying.
    const std::array<CharField, 3> heading = {all.sub(0, width), all.sub(width, width),
                                              all.sub(2 * width, width)};
    qvbhm(block.code, block.title, kHelpLineWidth, heading, err);
    if (isError(err)) return;
    // Text line i goes to row 3 + i, just below the heading.
    for (std::size_t i = 0; i < text.size(); ++i) all.sub((3 + i) * width, width).assign(text[i]);
    // Rows 1 to count are written in one call. A failure is left in ERR, and qvbhop adds the trace
    // after showBlock returns.
    qvtoac('t', 0, static_cast<int>(count), CharArrayView{lines.data(), width, count}, 1,
           static_cast<int>(count), err);
}

}  // namespace

// Writes one half of the options menu: PART "top" gives the title and the options with their
// markers, "bot" the instructions for selecting. The flags matter only for "top". After each
// output call a failure ends the routine with QVDBOP added to the trace, so the menu may be left
// partly written.
void qvdbop(std::string_view kind, std::string_view part, bool bat, bool bpr, char sti, bool sif,
            bool log, CharField err) {
    // PART may come padded with blanks, so they are removed before it is compared.
    const std::string_view which = trimRight(part);
    if (which == "bot") {
        // In the raw strings \n stays as a backslash and a letter, for the output routine to
        // interpret; the compiler does not turn it into a line break.
        qvto1(R"(\n Select an option   :  <opt>%s)", "      Deselect an option      : -<opt>", 0, err);
        if (failedWithTrace(err, "QVDBOP")) return;
        qvto1(" Help for an option : ?<opt>%s", "      Help on all options     : ??", 0, err);
        if (failedWithTrace(err, "QVDBOP")) return;
        qvto1(R"( Redisplay options  : /%s\n)", "           Finish option selection : Carriage return",
              0, err);
        // The result is not needed because the routine ends here either way; the call is made for
        // the trace.
        failedWithTrace(err, "QVDBOP");
        return;
    }
    // Any other PART, a blank one included, is an error, and nothing has been written by then.
    if (which != "top") {
        failHere(err, "E-Unexpected PART", "QVDBOP", true);
        return;
    }

    // The first format takes both strings, so 49 + 11 gives a row of 60 plus signs.
    qvto2(R"(\n\n %s%s)", R"(\x)", std::string(49, '+'), std::string(11, '+'), 0, 0, err);
    if (failedWithTrace(err, "QVDBOP")) return;
    qvto2(R"(\n\n%s%s OPTIONS)", R"(\x)", std::string(19, ' '), kind, 0, 0, err);
    if (failedWithTrace(err, "QVDBOP")) return;
    qvto1("%s ( --> indicates those in effect )", std::string(13, ' '), 0, err);
    if (failedWithTrace(err, "QVDBOP")) return;
    // STI is a single character that serves two menu entries: 'u' marks STI here and 'a' marks ASI
    // further down, so the two are never marked together, and 'n' marks neither.
    qvto2(R"(\n  %s BAT Run in batch         )", " %s STI Take inputs from a Stored-input file",
          mark(bat), mark(sti == 'u'), 0, 0, err);
    if (failedWithTrace(err, "QVDBOP")) return;
    qvto2("  %s BPR Brief prompts        ", " %s SIF Store inputs on a file", mark(bpr), mark(sif), 0,
          0, err);
    if (failedWithTrace(err, "QVDBOP")) return;
    qvto2("  %s LOG Output to log file   ", " %s ASI Add to incomplete Stored-input file", mark(log),
          mark(sti == 'a'), 0, 0, err);
    failedWithTrace(err, "QVDBOP");
}

// Fills three lines with a heading: the first and third stay blank, and the second becomes a row
// of '=' from column 2 to column WIDTH - 1 with the code and title written over part of it. ERR is
// not touched.
void qvbhm(std::string_view code, std::string_view title, int width,
           std::span<const CharField, 3> lines, CharField /*err*/) {
    for (const CharField& line : lines) line.fill(' ');
    const CharField rule = lines[1];
    for (int column = 2; column <= width - 1; ++column)
        if (static_cast<std::size_t>(column) <= rule.size()) rule[zeroBased(column)] = '=';

    const std::string_view c = trimRight(code);
    const std::string_view t = trimRight(title);
    const std::string text = " " + std::string(c) + "  " + std::string(t) + " ";
    const std::size_t length = c.size() + t.size();
    // The text has four blanks besides the code and title and starts in column 16, so it ends in
    // column LENGTH + 19. The test keeps that end within the '=' signs. For BAT, 3 + 12 = 15
    // characters end in column 34, which needs a WIDTH of at least 35. The cast keeps the
    // comparison signed.
    if (static_cast<std::int64_t>(length) + 19 < width) {
        rule.sub(15, text.size()).assign(text);
    } else if (width >= 6) {
        // The field runs from column 6 to column WIDTH.
        rule.sub(5, static_cast<std::size_t>(width) - 5).assign(text);
    }
}

// Asks whether help is to go on and reads a one-character answer. STOP is set only when all output
// and the input succeed, so the caller should give it a value first.
void qvbbm(bool& stop, CharField err) {
    qvto2(R"(\n ======================================%s)", R"(\n)", std::string(39, '='), " ", 0, 0,
          err);
    if (failedWithTrace(err, "QVBBM")) return;
    qvto(" Enter <Carriage Return> to continue HELP information, or", err);
    if (failedWithTrace(err, "QVBBM")) return;
    qvto(" any other key to stop HELP information.", err);
    if (failedWithTrace(err, "QVBBM")) return;
    FixedString answer(1);
    qvincs(answer, err);
    if (failedWithTrace(err, "QVBBM")) return;
    // A blank means continue; any other character stops the help.
    stop = answer[0] != ' ';
}

// Shows the help block for OPTION, or all blocks in table order with pauses when ALLHELP is set,
// in which case OPTION is ignored. The comparison is exact, so OPTION has to be in lower case. A
// code without a block, such as klg, gets just the closing message.
void qvbhop(std::string_view option, bool allhelp, CharField err) {
    const std::string_view wanted = trimRight(option);
    for (const HelpBlock& block : helpBlocks()) {
        if (!allhelp && wanted != block.typed) continue;
        showBlock(block, err);
        if (failedWithTrace(err, "QVBHOP")) return;
        // Help on a single option ends without a pause.
        if (!allhelp) break;
        // There is no pause after ASI, so WHS follows it at once and one pause serves both. Help
        // on all options therefore stops six times for its seven blocks.
        if (block.typed == "asi") continue;
        bool stop = false;
        qvbbm(stop, err);
        if (failedWithTrace(err, "QVBHOP")) return;
        // Leaving the loop rather than returning lets the closing message appear after an early
        // stop too.
        if (stop) break;
    }
    qvto(R"(\n End of help - Returned to main menu\n)", err);
    failedWithTrace(err, "QVBHOP");
}

}  // namespace services
