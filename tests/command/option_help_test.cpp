// Help on the start-up options and on the DTO sub-menu's options: one
// entry by any of its codes, help on all options with the pause between
// entries (and stopping there), the basic options' help after the
// program's own, codes without help, the withdrawn NSC and NSE, and the
// shape of every entry.
#include "command/option_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/services/input_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::kBlankLine;
using testing_support::Lines;

namespace {

const std::string kClosing = "  End of help - Returned to main menu";
const std::string kPause = "  Enter <Carriage Return> to continue HELP information, or";

struct Heading {
    std::vector<std::string> codes;
    std::string code;
    std::string title;
};

// The entries of the start-up menu's help in their order, as the heading
// shows them.
const std::vector<Heading> kMenuHeadings = {
    {{"eaa"}, "EAA", "Echo all activity"},
    {{"cpu"}, "CPU", "Report CPU times"},
    {{"nax"}, "NAX", "Name AXS/T files"},
    {{"cmf"}, "CMF", "Input from a QOLVENT command file"},
    {{"nsm", "neq", "nds", "nwr", "nud", "nas"}, "N**", "Do no eq,displays,writes,assertions,updates,simulations"},
    {{"nir"}, "NIR", "Don't do solution iterative refinement"},
    {{"nrp"}, "NRP", "Don't reuse pivots"},
    {{"iz1", "kz2"}, "IZ1 and KZ2", "Zero coefficients options"},
    {{"rqf"}, "RQF", "Required figures agreement (extrap)"},
    {{"svx"}, "SVX", "Select variables on XAC file (later)"},
    {{"nwe"}, "NWE", "Dont't warn how well equations solved"},
    {{"ssi"}, "SSI", "Several subintervals; extrap after each"},
    {{"dto"}, "DTO", "Display, Terminal/Text write Options"},
    {{"m28"}, "M28", "Use BR28 routines (rather than BR48)"},
    {{"sui"}, "SUI", "Save updated formula(initial) data"},
    {{"nwt"}, "NWT", "Use Newton's method"},
};

// The entries of the sub-menu's help in their order.
const std::vector<Heading> kSubMenuHeadings = {
    {{"dpw"}, "DPW", "Change page width of display file"},
    {{"dpl"}, "DPL", "Change page length of display file"},
    {{"ddc"}, "DDC", "Change number of figures after decimal point in displays"},
    {{"dws"}, "DWS", "Do displays and terminal writes at all steps"},
    {{"twc"}, "TWC", "Terminal writes in column order"},
    {{"dpn"}, "DPN", "New page in display files only if needed"},
    {{"d1c"}, "D1C", "In display files, show 1-dimensional array as a column"},
    {{"doi"}, "DOI", R"(In display files, omit "identical" row messages)"},
    {{"nel"}, "NEL", "No element labels on ROW_ORDER or COL_ORDER text files"},
};

// The start of an entry's heading line on the terminal: the rule from
// column 2 with the code and the title written over it from column 16.
std::string headingStart(const Heading& h) {
    return "  " + std::string(14, '=') + " " + h.code + "  " + h.title + " ";
}

bool startsWith(const std::string& line, const std::string& start) {
    return line.compare(0, start.size(), start) == 0;
}

// True when LINE is the heading line of H: the title is followed by a
// blank and the rest of the rule, if any (the terminal drops the trailing
// blank).
bool isHeading(const std::string& line, const Heading& h) {
    const std::string start = headingStart(h);
    const std::string full = line + " ";
    return startsWith(full, start) &&
           std::all_of(full.begin() + static_cast<long>(start.size()), full.end() - 1,
                       [](char c) { return c == '='; });
}

// The positions of the heading lines of HEADINGS in GOT, in the order met.
std::vector<std::string> headingsShown(const Lines& got, const std::vector<Heading>& headings) {
    std::vector<std::string> shown;
    for (const std::string& line : got)
        for (const Heading& h : headings)
            if (isHeading(line, h)) shown.push_back(h.code);
    return shown;
}

std::vector<std::string> codesOf(const std::vector<Heading>& headings) {
    std::vector<std::string> codes;
    for (const Heading& h : headings) codes.push_back(h.code);
    return codes;
}

class OptionHelp : public testing_support::InputTest {
protected:
    // Help of the start-up menu for CALLER on REST (the line after "?"),
    // with INPUT as the terminal's lines; answers the error text.
    std::string help(const std::string& rest, const std::string& input = "",
                     const std::string& caller = "zg") {
        cap.clear();
        cap.setInput(input);
        FixedString line(69, rest);
        FixedString option(3);
        FixedString err = newErrorText();
        command::zghop(caller, line, 3, option, err);
        return std::string(err.trimmed());
    }
    // The same for the DTO sub-menu.
    std::string subHelp(const std::string& rest, const std::string& input = "") {
        cap.clear();
        cap.setInput(input);
        FixedString line(69, rest);
        FixedString option(3);
        FixedString err = newErrorText();
        command::zghxo1(line, 3, option, err);
        return std::string(err.trimmed());
    }
    // Checks the shape of the entry now on the terminal: HEADING, 6 to 21
    // lines, none longer than 79 characters, text lines indented by ten.
    void checkEntry(const Heading& heading) {
        const Lines got = out();
        ASSERT_GE(got.size(), 6u) << cap.out();
        EXPECT_LE(got.size(), 21u) << cap.out();
        EXPECT_EQ(got[0], kBlankLine);
        EXPECT_TRUE(isHeading(got[1], heading)) << got[1];
        EXPECT_EQ(got[2], kBlankLine);
        for (std::size_t i = 1; i < got.size(); ++i) {
            // The terminal puts one blank before each line.
            EXPECT_LE(got[i].size(), 80u) << got[i];
            if (i >= 3 && got[i] != kBlankLine) {
                EXPECT_TRUE(startsWith(got[i], std::string(11, ' '))) << got[i];
                EXPECT_NE(got[i][11], ' ') << got[i];
            }
        }
        EXPECT_NE(got.back(), kBlankLine) << "the entry ends with its text";
    }
};

// Every code of every entry shows that entry alone, in its shape.
TEST_F(OptionHelp, EachEntryByEachOfItsCodes) {
    for (const Heading& h : kMenuHeadings) {
        for (const std::string& code : h.codes) {
            SCOPED_TRACE(code);
            EXPECT_EQ(help(code), "");
            checkEntry(h);
            EXPECT_EQ(headingsShown(out(), kMenuHeadings), std::vector<std::string>{h.code});
        }
    }
    for (const Heading& h : kSubMenuHeadings) {
        SCOPED_TRACE(h.codes[0]);
        EXPECT_EQ(subHelp(h.codes[0]), "");
        checkEntry(h);
        EXPECT_EQ(headingsShown(out(), kSubMenuHeadings), std::vector<std::string>{h.code});
    }
}

// ?iz1 and ?kz2 show the same entry; the first three characters of a
// longer word and a word after blanks name the code.
TEST_F(OptionHelp, CodesThatShowTheSameEntry) {
    help("iz1");
    const std::string iz1 = cap.out();
    help("kz2");
    EXPECT_EQ(cap.out(), iz1);
    help("neq");
    const std::string neq = cap.out();
    EXPECT_TRUE(isHeading(out()[1], kMenuHeadings[4])) << cap.out();
    help("nas");
    EXPECT_EQ(cap.out(), neq);
    help("eaa");
    const std::string eaa = cap.out();
    help("eaax");
    EXPECT_EQ(cap.out(), eaa);
    help("   eaa more words");
    EXPECT_EQ(cap.out(), eaa);
}

// A "?" followed by nothing asks for the option until a word comes.
TEST_F(OptionHelp, AQuestionMarkAlone) {
    EXPECT_EQ(help("", "\n  \ncpu\n"), "");
    const Lines got = out();
    EXPECT_EQ(std::count(got.begin(), got.end(), " Please enter help option"), 3);
    EXPECT_EQ(headingsShown(got, kMenuHeadings), std::vector<std::string>{"CPU"});
    EXPECT_EQ(subHelp("", "nel\n"), "");
    EXPECT_EQ(out().front(), " Please enter help option");
    EXPECT_EQ(headingsShown(out(), kSubMenuHeadings), std::vector<std::string>{"NEL"});
}

// ?? shows every program entry with the pause after each, then the basic
// options' help and its closing line.
TEST_F(OptionHelp, HelpOnAllOptions) {
    EXPECT_EQ(help("?", std::string(40, '\n')), "");
    const Lines got = out();
    EXPECT_EQ(headingsShown(got, kMenuHeadings), codesOf(kMenuHeadings));
    // The pause after each program entry and after each basic entry but
    // the last.
    EXPECT_EQ(std::count(got.begin(), got.end(), kPause), 16 + 6);
    EXPECT_TRUE(containsRun(got, {kBlankLine, "  " + std::string(77, '='), kBlankLine, kPause,
                                  "  any other key to stop HELP information."}))
        << cap.out();
    // The basic options follow the program's last entry.
    const auto nwt = std::find_if(got.begin(), got.end(),
                                  [](const std::string& l) { return isHeading(l, kMenuHeadings.back()); });
    const auto bat = std::find_if(got.begin(), got.end(),
                                  [](const std::string& l) { return startsWith(l, "  ============== BAT  Run in batch"); });
    EXPECT_LT(nwt, bat);
    EXPECT_TRUE(containsRun(got, {kBlankLine, kClosing, kBlankLine})) << cap.out();
}

// Any answer but a blank at a pause ends the help at once: among the
// program's entries without the closing line, among the basic ones with
// it.
TEST_F(OptionHelp, StoppingAtAPause) {
    EXPECT_EQ(help("?", "\nx\n\n\n"), "");
    Lines got = out();
    EXPECT_EQ(headingsShown(got, kMenuHeadings), (std::vector<std::string>{"EAA", "CPU"}));
    EXPECT_EQ(std::count(got.begin(), got.end(), kPause), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), kClosing), 0);

    // Stopped at the pause after the first basic entry.
    EXPECT_EQ(help("?", std::string(16, '\n') + "q\n\n\n"), "");
    got = out();
    EXPECT_EQ(headingsShown(got, kMenuHeadings), codesOf(kMenuHeadings));
    EXPECT_EQ(std::count(got.begin(), got.end(), kPause), 17);
    EXPECT_EQ(std::find(got.begin(), got.end(), "  ============== BPR  Brief Prompts " + std::string(43, '=')),
              got.end());
    EXPECT_EQ(std::count(got.begin(), got.end(), kClosing), 1);
    EXPECT_LT(std::find(got.rbegin(), got.rend(), kClosing), std::find(got.rbegin(), got.rend(), kPause))
        << "the closing line follows the last pause";
}

// The interpreting simulator has no NAX: no entry, and ?nax is no option.
TEST_F(OptionHelp, NoNaxForTheSimulator) {
    EXPECT_EQ(help("nax", "", "rv"), "");
    EXPECT_EQ(out(), Lines{"  Either 'nax' is not an option or help is not available yet."});
    EXPECT_EQ(help("?", std::string(40, '\n'), "rv"), "");
    std::vector<std::string> withoutNax = codesOf(kMenuHeadings);
    withoutNax.erase(std::find(withoutNax.begin(), withoutNax.end(), "NAX"));
    EXPECT_EQ(headingsShown(out(), kMenuHeadings), withoutNax);
    EXPECT_EQ(help("nax", "", "zg"), "");
    EXPECT_EQ(headingsShown(out(), kMenuHeadings), std::vector<std::string>{"NAX"});
}

// A basic option gets its own help and the closing line in the main menu;
// the sub-menu has no basic options.
TEST_F(OptionHelp, BasicOptions) {
    EXPECT_EQ(help("bat"), "");
    const Lines got = out();
    EXPECT_TRUE(startsWith(got[1], "  ============== BAT  Run in batch")) << cap.out();
    EXPECT_TRUE(containsRun(got, {kBlankLine, kClosing, kBlankLine}));
    EXPECT_EQ(std::count(got.begin(), got.end(), kPause), 0);
    // A basic option without an entry: only the closing line.
    EXPECT_EQ(help("rpt"), "");
    EXPECT_EQ(out(), (Lines{kBlankLine, kClosing, kBlankLine}));

    EXPECT_EQ(subHelp("bat"), "");
    EXPECT_EQ(out(), Lines{"  Either 'bat' is not an option or help is not available yet."});
}

// Codes without help print one line and change nothing.
TEST_F(OptionHelp, CodesWithoutHelp) {
    const std::pair<std::string, std::string> menu[] = {
        {"xyz", "xyz"}, {"crn", "crn"}, {"deb", "deb"}, {"dpw", "dpw"}, {"ea", "ea"}};
    for (const auto& [rest, code] : menu) {
        EXPECT_EQ(help(rest), "");
        EXPECT_EQ(out(), Lines{"  Either '" + code + "' is not an option or help is not available yet."});
    }
    for (const std::string code : {"eaa", "cmf", "dto", "nsc", "xyz"}) {
        EXPECT_EQ(subHelp(code), "");
        EXPECT_EQ(out(), Lines{"  Either '" + code + "' is not an option or help is not available yet."});
    }
}

// Help on the withdrawn options NSC and NSE ends the run.
TEST_F(OptionHelp, WithdrawnOptions) {
    for (const std::string code : {"nsc", "nse"}) {
        EXPECT_EQ(help(code), "E-Options NSC/NSE no longer available");
        EXPECT_EQ(out(), (Lines{kBlankLine, "  %% The options NSC and NSE are no longer available.",
                                "  See section 14.4 of QVD-3.", kBlankLine,
                                testing_support::traceLine("ZGHOP"),
                                "   (E-Options NSC/NSE no longer available)"}));
    }
}

// ?? in the sub-menu: its nine entries with the pause after each, and no
// closing line.
TEST_F(OptionHelp, HelpOnAllSubMenuOptions) {
    EXPECT_EQ(subHelp("?", std::string(20, '\n')), "");
    const Lines got = out();
    EXPECT_EQ(headingsShown(got, kSubMenuHeadings), codesOf(kSubMenuHeadings));
    EXPECT_EQ(std::count(got.begin(), got.end(), kPause), 9);
    EXPECT_EQ(std::count(got.begin(), got.end(), kClosing), 0);

    EXPECT_EQ(subHelp("?", "\n\nstop\n"), "");
    EXPECT_EQ(headingsShown(out(), kSubMenuHeadings), (std::vector<std::string>{"DPW", "DPL", "DDC"}));
}

// The texts keep the wording that other documents quote.
TEST_F(OptionHelp, QuotedWording) {
    help("?", std::string(40, '\n'));
    std::string text = cap.out();
    subHelp("?", std::string(20, '\n'));
    text += cap.out();
    for (const std::string fragment :
         {"The syntax is very simple", "for little extra time and memory.", "QVD-3 Section 12.1.",
          "QVD-3 Section 12.3.", "Section  6.1.", "[See Chapter 14 of QVD-3.]",
          "Chapter 2 of QVD-3 for further details.", "with the comments ERA and XRA.",
          "QVD-3 Section 7.2.4.", "QVD-3 Section 7.2.4.2 and 14.2.", "These warn if the LHS differs from",
          "all equations are written as levels equations", "It should rarely (if ever) be used in",
          "QVD-3 Section 7.5.", "By default, option DPN is selected.",
          "[The default changed with Release 7.0.", "\"eaa = yes ;\"", "\"eaa = no ;\"", "\"-IZ1\"",
          "\"sui = yes ;\"", "\"updated formula initial data = <filename> ;\"", "\"-DPN\"",
          "\"Auxiliary files = ... ;\""}) {
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
    }
}

}  // namespace
