// The basic-options menu and help: the menu lines with the options in
// effect marked, the instructions, the help heading, the pause between
// help blocks, and the help blocks alone and all in a row.
#include "services/basic_options_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/common/capture.h"
#include "tests/services/input_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::Lines;

namespace {

using testing_support::kBlankLine;
const Lines kEndOfHelp = {kBlankLine, "  End of help - Returned to main menu", kBlankLine};
const std::string kPauseLine = "  Enter <Carriage Return> to continue HELP information, or";

// The help heading rule on the terminal for CODE and TITLE.
std::string headingRule(const std::string& code, const std::string& title) {
    const std::string text = " " + code + "  " + title + " ";
    return "  " + std::string(14, '=') + text + std::string(78 - 15 - text.size(), '=');
}

class BasicOptionsMenu : public testing_support::InputTest {
protected:
    std::string menu(std::string_view part, bool bat, bool bpr, char sti, bool sif, bool log) {
        cap.clear();
        FixedString err(70);
        qvdbop("QOLVENT", part, bat, bpr, sti, sif, log, err);
        return std::string(err.trimmed());
    }
    // Help for OPTION (or all) with ANSWERS to the pauses; the lines shown.
    Lines help(const std::string& option, bool all, const std::string& answers = "") {
        cap.clear();
        cap.setInput(answers);
        FixedString err(70);
        qvbhop(option, all, err);
        EXPECT_EQ(err.trimmed(), "");
        return out();
    }
};

TEST_F(BasicOptionsMenu, TheTopOfTheMenu) {
    ASSERT_EQ(menu("top", false, false, 'n', false, false), "");
    EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, "  " + std::string(60, '+'), kBlankLine, kBlankLine,
                            "                    QOLVENT OPTIONS",
                            "               ( --> indicates those in effect )", kBlankLine,
                            "       BAT Run in batch              STI Take inputs from a Stored-input file",
                            "       BPR Brief prompts             SIF Store inputs on a file",
                            "       LOG Output to log file        ASI Add to incomplete Stored-input file"}));
}

// The marks follow the flags; the Stored-input letter marks STI ("u") or
// ASI ("a"), never both.
TEST_F(BasicOptionsMenu, TheOptionsInEffectAreMarked) {
    struct Case {
        bool bat, bpr;
        char sti;
        bool sif, log;
        Lines optionLines;
    };
    const Case cases[] = {
        {true, true, 'u', true, true,
         {"   --> BAT Run in batch          --> STI Take inputs from a Stored-input file",
          "   --> BPR Brief prompts         --> SIF Store inputs on a file",
          "   --> LOG Output to log file        ASI Add to incomplete Stored-input file"}},
        {false, true, 'a', false, true,
         {"       BAT Run in batch              STI Take inputs from a Stored-input file",
          "   --> BPR Brief prompts             SIF Store inputs on a file",
          "   --> LOG Output to log file    --> ASI Add to incomplete Stored-input file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sti);
        ASSERT_EQ(menu("top", c.bat, c.bpr, c.sti, c.sif, c.log), "");
        const Lines shown = out();
        ASSERT_EQ(shown.size(), 11u);
        EXPECT_EQ(Lines(shown.begin() + 8, shown.end()), c.optionLines);
    }
}

TEST_F(BasicOptionsMenu, TheBottomOfTheMenu) {
    ASSERT_EQ(menu("bot", true, true, 'u', true, true), "");
    EXPECT_EQ(out(), (Lines{kBlankLine, "  Select an option   :  <opt>      Deselect an option      : -<opt>",
                            "  Help for an option : ?<opt>      Help on all options     : ??",
                            "  Redisplay options  : /           Finish option selection : Carriage return",
                            kBlankLine}));
}

TEST_F(BasicOptionsMenu, AnyOtherPartIsAnInternalError) {
    for (std::string_view part : {"mid", "TOP", ""}) {
        SCOPED_TRACE(std::string(part));
        EXPECT_EQ(menu(part, false, false, 'n', false, false), "E-Unexpected PART");
        const Lines shown = out();
        EXPECT_TRUE(containsRun(shown, {kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVDBOP)", "   (E-Unexpected PART)"}));
        EXPECT_TRUE(adviceWritten());
        EXPECT_EQ(cap.out().find("OPTIONS"), std::string::npos);
    }
}

// The heading: a rule from column 2 to WIDTH-1 with the code and title
// written over it from column 16, or, when they do not leave room, in the
// field from column 6 to WIDTH.
TEST_F(BasicOptionsMenu, HelpHeadings) {
    struct Case {
        std::string code, title;
        int width;
        std::string rule;
    };
    const Case cases[] = {
        {"BAT", "Run in batch", 79,
         " " + std::string(14, '=') + " BAT  Run in batch " + std::string(44, '=') + " "},
        // 2 + 8 + 19 < 30: from column 16, the text over column 29.
        {"AB", "12345678", 30, " " + std::string(14, '=') + " AB  12345678 " + " "},
        // 2 + 9 + 19 = 30: from column 6, blank to column 30.
        {"AB", "123456789", 30, " ====" + std::string(" AB  123456789 ") + std::string(10, ' ')},
        // Longer than the field: cut at column WIDTH.
        {"ABC", std::string(30, 'x'), 30, " ==== ABC  " + std::string(19, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + c.title);
        std::string block(3 * 30 + 3 * 79, '?');
        const std::size_t w = static_cast<std::size_t>(c.width);
        CharField all(block);
        const std::array<CharField, 3> lines = {all.sub(0, w), all.sub(w, w), all.sub(2 * w, w)};
        FixedString err(70);
        qvbhm(c.code, c.title, c.width, lines, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(lines[0].str(), std::string(w, ' '));
        EXPECT_EQ(lines[1].str(), c.rule);
        EXPECT_EQ(lines[2].str(), std::string(w, ' '));
        EXPECT_EQ(block[3 * w], '?');  // nothing beyond the three lines
    }
}

// The pause: its lines, and STOP unless the answer is blank.
TEST_F(BasicOptionsMenu, ThePauseBetweenHelpBlocks) {
    const std::pair<std::string, bool> cases[] = {{"\n", false}, {"   \n", false}, {"x\n", true}, {"n\n", true}};
    for (const auto& [answer, stop] : cases) {
        SCOPED_TRACE(answer);
        cap.clear();
        cap.setInput(answer);
        bool got = !stop;
        FixedString err(70);
        qvbbm(got, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(got, stop);
        const Lines shown = out();
        ASSERT_GE(shown.size(), 5u);
        EXPECT_EQ(Lines(shown.begin(), shown.begin() + 5),
                  (Lines{kBlankLine, "  " + std::string(77, '='), kBlankLine, kPauseLine,
                         "  any other key to stop HELP information."}));
    }
}

// Each block alone: its heading, its line count, its closing lines, and
// help ends with the closing line.
TEST_F(BasicOptionsMenu, EachHelpBlock) {
    struct Case {
        std::string code, title;
        std::size_t lines;
        std::string section;  // "" for none
        std::string fragment;
    };
    const Case cases[] = {
        {"bat", "Run in batch", 15, "5.3.", "STI, SIF or ASI selects BAT"},
        {"bpr", "Brief Prompts", 11, "5.4.", "advised to select BPR"},
        {"log", "Output to a log file", 18, "5.3.3.", "LOG file"},
        {"sti", "Take inputs from a Stored-input file", 14, "5.3.", "Stored-input file"},
        {"sif", "Store inputs on a file", 15, "5.3.", R"("!")"},
        {"asi", "Add to a Stored-Input file", 17, "5.3.", "            to create a complete new file."},
        {"whs", "Write Header arrays in Sparse format", 14, "", "-WHS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Lines shown = help(c.code, false);
        ASSERT_EQ(shown.size(), c.lines + kEndOfHelp.size());
        std::string upper = c.code;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return static_cast<char>(ch - 'a' + 'A'); });
        EXPECT_EQ(shown[0], kBlankLine);
        EXPECT_EQ(shown[1], headingRule(upper, c.title));
        EXPECT_EQ(shown[2], kBlankLine);
        EXPECT_EQ(Lines(shown.end() - 3, shown.end()), kEndOfHelp);
        const Lines text(shown.begin() + 3, shown.begin() + static_cast<long>(c.lines));
        for (const std::string& line : text) {
            EXPECT_LE(line.size(), 80u) << line;
            if (line != kBlankLine) {
                EXPECT_EQ(line.rfind(std::string(12, ' '), 0), 0u) << line;
            }
        }
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [&](const std::string& l) {
            return l.find(c.fragment) != std::string::npos;
        })) << c.fragment;
        if (c.section.empty()) {
            EXPECT_NE(text.back(), kBlankLine);
            for (const std::string& line : text) EXPECT_EQ(line.find("Further details"), std::string::npos);
        } else {
            EXPECT_EQ(Lines(text.end() - 3, text.end()),
                      (Lines{kBlankLine, "            Further details are given in QOLVENT Document",
                             "                  QVD-1 Section " + c.section}));
        }
    }
    const Lines whs = help("whs", false);
    EXPECT_TRUE(std::any_of(whs.begin(), whs.end(),
                            [](const std::string& l) { return l.find("GRIDLUX") != std::string::npos; }));
}

// Help on all blocks: a pause after each but ASI's; a non-blank answer ends
// help at once, with the closing line.
TEST_F(BasicOptionsMenu, HelpOnAllOptions) {
    const std::vector<std::string> order = {"BAT", "BPR", "LOG", "STI", "SIF", "ASI", "WHS"};
    const std::size_t total = 15 + 11 + 18 + 14 + 15 + 17 + 14;
    Lines shown = help(" ", true, "\n\n\n\n\n\n");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kPauseLine), 6);
    // Each pause: five lines, the prompt completion and the answer's echo.
    EXPECT_EQ(shown.size(), total + 6 * 8 + kEndOfHelp.size());
    std::vector<std::string> headings;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].rfind("  " + std::string(14, '=') + " ", 0) == 0) headings.push_back(shown[i].substr(17, 3));
    EXPECT_EQ(headings, order);
    // The WHS block follows the ASI block directly.
    const auto whs = std::find_if(shown.begin(), shown.end(),
                                  [](const std::string& l) { return l.find(" WHS  ") != std::string::npos; });
    ASSERT_NE(whs, shown.end());
    EXPECT_EQ(*(whs - 2), "                  QVD-1 Section 5.3.");
    EXPECT_EQ(Lines(shown.end() - 3, shown.end()), kEndOfHelp);

    shown = help("bat", true, "stop\n");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kPauseLine), 1);
    EXPECT_EQ(shown.size(), 15 + 8 + kEndOfHelp.size());
    EXPECT_EQ(Lines(shown.end() - 3, shown.end()), kEndOfHelp);
}

// Basic options without a help block, and anything else, show only the
// closing line.
TEST_F(BasicOptionsMenu, CodesWithoutAHelpBlock) {
    for (const std::string code : {"rpt", "klg", "esh", "dro", "dre", "BAT", "xyz"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(help(code, false), kEndOfHelp);
    }
}

}  // namespace
