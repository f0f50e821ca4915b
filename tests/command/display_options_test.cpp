// The DTO sub-menu: its text and markers, every option selected and
// deselected with its message, the page width, page length and decimals
// with their bounds, redisplay, help, and invalid codes interactively, in
// batch mode and from a Stored-input file.
#include "command/display_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/run_control.h"
#include "tests/services/input_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::kBlankLine;
using testing_support::Lines;

namespace {

using testing_support::kNotRecovering;

// The sub-menu as first shown, each line with the terminal's leading blank.
const Lines kSubMenu = {
    kBlankLine,
    kBlankLine,
    "  " + std::string(60, '+'),
    kBlankLine,
    kBlankLine,
    "               DISPLAY/TERMINAL/TEXT FILE OPTIONS",
    "               ( --> indicates those in effect )",
    kBlankLine,
    kBlankLine,
    "         DWS Displays, terminal writes at all steps of a multi-step sim",
    "         TWC Terminal writes in column order",
    "         DPW Change page width of display file",
    "         DPL Change page length of display file",
    "         DDC Change number of figures after decimal point in displays",
    "     --> DPN New page in display files only if needed",
    "         D1C In display files, show 1-dimensional array as a column",
    R"(         DOI In display files, omit "identical" row messages)",
    "         NEL No element labels on ROW_ORDER or COL_ORDER text files",
    kBlankLine,
    "   Select an option   :  <opt>      Deselect an option      : -<opt>",
    "   Help for an option : ?<opt>      Help on all options     : ??",
    "   Redisplay options  : /           Return to other Options : Carriage return",
    kBlankLine,
    " Your selection >",
};

// The menu line of CODE, marked or not, from the text above.
std::string menuLine(const std::string& code, bool marked) {
    for (std::string line : kSubMenu) {
        if (line.size() > 12 && line.substr(9, 3) == code) {
            line.replace(5, 3, marked ? "-->" : "   ");
            return line;
        }
    }
    return "no such code " + code;
}

class SubMenu : public testing_support::InputTest {
protected:
    // Runs the sub-menu with INPUT as the terminal's lines; answers the
    // error text.
    std::string run(const std::string& input, bool bat = false, char sti = 'n') {
        cap.clear();
        cap.setInput(input);
        FixedString err = newErrorText();
        command::zgcxo1(bat, sti, dto, length, 58, width, 80, decimals, 6, err);
        return std::string(err.trimmed());
    }
    bool shows(const std::string& line) const {
        const Lines got = out();
        return std::find(got.begin(), got.end(), line) != got.end();
    }
    // How many times the sub-menu was shown.
    long showings() const {
        const Lines got = out();
        return std::count(got.begin(), got.end(), kSubMenu[5]);
    }

    command::DisplayOptions dto;
    int length = 58;
    int width = 80;
    int decimals = 6;
};

// The sub-menu's whole text; an empty line returns at once.
TEST_F(SubMenu, ItsText) {
    EXPECT_EQ(run("\n"), "");
    const Lines got = out();
    ASSERT_GE(got.size(), kSubMenu.size());
    EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(kSubMenu.size())), kSubMenu) << cap.out();
    EXPECT_EQ(showings(), 1);
    EXPECT_EQ(dto.DPN, true);
    EXPECT_EQ(width, 80);
}

// The options that only set a switch, in both directions: the message,
// the switch and the marker on the next showing.
TEST_F(SubMenu, Switches) {
    struct Case {
        std::string code;
        bool command::DisplayOptions::*member;
        std::string selected;
        std::string deselected;
    };
    const Case cases[] = {
        {"DWS", &command::DisplayOptions::DWS, "Doing displays and terminal writes at all steps",
         "Not doing displays and terminal writes at all steps"},
        {"TWC", &command::DisplayOptions::TWC, "Terminal writes will be in column order",
         "Terminal writes will be in row order"},
        {"DPN", &command::DisplayOptions::DPN, "Will start a new page on display file only when needed",
         "Each coefficient displayed will start on a new page"},
        {"D1C", &command::DisplayOptions::D1C, "Any one dimensional array will be displayed as a column",
         "Any one dimensional array will be displayed as a row"},
        {"DOI", &command::DisplayOptions::DOI, R"("Identical" messages will be not be given in displays)",
         R"("Identical" messages will be given in displays)"},
        {"NEL", &command::DisplayOptions::NEL,
         "Element labels will be not written onROW_ORDER or COL_ORDER text files",
         "Element labels will be written onROW_ORDER or COL_ORDER text files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string lower = c.code;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return std::tolower(ch); });
        dto = command::DisplayOptions{};
        const command::DisplayOptions before = dto;
        EXPECT_EQ(run(lower + "\n/\n\n"), "");
        EXPECT_TRUE(dto.*c.member);
        EXPECT_TRUE(shows(" " + c.selected)) << cap.out();
        EXPECT_TRUE(shows(menuLine(c.code, true)));
        EXPECT_EQ(showings(), 2);

        EXPECT_EQ(run("-" + c.code + "\n/\n\n"), "");
        EXPECT_FALSE(dto.*c.member);
        EXPECT_TRUE(shows(" " + c.deselected)) << cap.out();
        EXPECT_TRUE(shows(menuLine(c.code, false)));
        // Nothing else changed.
        command::DisplayOptions expected = before;
        expected.*c.member = false;
        EXPECT_EQ(dto.DWS, expected.DWS);
        EXPECT_EQ(dto.TWC, expected.TWC);
        EXPECT_EQ(dto.DPN, expected.DPN);
        EXPECT_EQ(dto.D1C, expected.D1C);
        EXPECT_EQ(dto.DOI, expected.DOI);
        EXPECT_EQ(dto.NEL, expected.NEL);
        EXPECT_FALSE(dto.DPW || dto.DPL || dto.DDC);
        EXPECT_EQ(width, 80);
        EXPECT_EQ(length, 58);
        EXPECT_EQ(decimals, 6);
    }
}

// DPW takes 70 to 200: outside that it asks again in recovery mode.
TEST_F(SubMenu, PageWidth) {
    EXPECT_EQ(run("dpw\n69\n201\n70\n\n"), "");
    EXPECT_EQ(width, 70);
    EXPECT_TRUE(dto.DPW);
    Lines got = out();
    EXPECT_TRUE(containsRun(got, {kBlankLine, "  Please enter new page width (between 70 and 200).",
                                  "   (Current value is 80.)"}))
        << cap.out();
    EXPECT_EQ(std::count(got.begin(), got.end(), "   (It must be between 70 and 200.)"), 2);
    EXPECT_TRUE(shows(" Display page width changed to 70"));
    EXPECT_FALSE(dto.DPL || dto.DDC);

    EXPECT_EQ(run("dpw\n200\n/\n\n"), "");
    EXPECT_EQ(width, 200);
    EXPECT_TRUE(shows("   (Current value is 70.)"));
    EXPECT_TRUE(shows(" Display page width changed to 200"));
    EXPECT_TRUE(shows(menuLine("DPW", true)));
    EXPECT_TRUE(shows(menuLine("DPL", false)));

    // Deselected: back to the default, and no longer marked.
    EXPECT_EQ(run("-dpw\n/\n\n"), "");
    EXPECT_EQ(width, 80);
    EXPECT_FALSE(dto.DPW);
    EXPECT_TRUE(shows(" Resetting display page width to its default value of 80"));
    EXPECT_TRUE(shows(menuLine("DPW", false)));
}

// DPL takes at least 20 lines.
TEST_F(SubMenu, PageLength) {
    EXPECT_EQ(run("dpl\n19\n20\n/\n\n"), "");
    EXPECT_EQ(length, 20);
    EXPECT_TRUE(dto.DPL);
    EXPECT_FALSE(dto.DPW);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Please enter new page length (at least 20).",
                                    "   (Current value is 58.)"}))
        << cap.out();
    EXPECT_TRUE(shows("  Your response must be greater than or equal to 20.")) << cap.out();
    EXPECT_TRUE(shows(" Display page length changed to 20"));
    EXPECT_TRUE(shows(menuLine("DPL", true)));
    EXPECT_TRUE(shows(menuLine("DPW", false)));

    EXPECT_EQ(run("-dpl\n\n"), "");
    EXPECT_EQ(length, 58);
    EXPECT_FALSE(dto.DPL);
    EXPECT_TRUE(shows(" Resetting display page length to its default value of 58"));
}

// DDC takes 0 to 10 decimals; its messages keep their wording.
TEST_F(SubMenu, Decimals) {
    EXPECT_EQ(run("ddc\n11\n0\n\n"), "");
    EXPECT_EQ(decimals, 0);
    EXPECT_TRUE(dto.DDC);
    EXPECT_TRUE(containsRun(out(), {kBlankLine,
                                    "  Please enter number of figures after the decimal place (between 0 and 10).",
                                    "   (Current value is 6.)"}))
        << cap.out();
    EXPECT_TRUE(shows(" Resetting number of figures after decimal point indisplays to 0"));

    EXPECT_EQ(run("-ddc\n\n"), "");
    EXPECT_EQ(decimals, 6);
    EXPECT_FALSE(dto.DDC);
    EXPECT_TRUE(shows(" Resetting number of figures after decimal point in displays to 6"));
}

// A number out of range in batch mode ends the sub-menu with the
// service's error; the value stays.
TEST_F(SubMenu, NumberOutOfRangeInBatch) {
    qvsrec(false);
    EXPECT_EQ(run("dpw\n201\n", true), "E-INVALID INPUT IN NON-RECOVERY MODE");
    EXPECT_EQ(width, 80);
    EXPECT_FALSE(dto.DPW);
    EXPECT_EQ(out().back(), testing_support::traceLine("ZGCXO1"));
}

// -dpn removes DPN's marker; the first three characters name the code,
// in any case.
TEST_F(SubMenu, DeselectingDpn) {
    EXPECT_EQ(run("-DPNxyz\n/\n\n"), "");
    EXPECT_FALSE(dto.DPN);
    EXPECT_TRUE(shows(menuLine("DPN", false)));
}

// Help: the entry, then the next selection without the sub-menu.
TEST_F(SubMenu, Help) {
    EXPECT_EQ(run("?dpw\n\n"), "");
    EXPECT_EQ(showings(), 1);
    EXPECT_TRUE(shows("  ============== DPW  Change page width of display file " + std::string(23, '=')))
        << cap.out();
    const Lines got = out();
    EXPECT_EQ(std::count(got.begin(), got.end(), " Your selection >"), 2);
}

// An invalid code: reported and the next selection read interactively; an
// error in batch mode or while inputs come from a Stored-input file.
TEST_F(SubMenu, InvalidCodes) {
    EXPECT_EQ(run("-xyz\nxyz\ndw\n\n"), "");
    const Lines got = out();
    EXPECT_EQ(std::count(got.begin(), got.end(), "  Invalid option code"), 3);
    EXPECT_EQ(showings(), 1);

    EXPECT_EQ(run("-xyz\n\n", true), kNotRecovering);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Invalid option code", kBlankLine,
                                    testing_support::traceLine("ZGCXO1"), "   (" + kNotRecovering + ")"}))
        << cap.out();

    useStoredInput("dws\nxyz\n\n");
    EXPECT_EQ(run("", false, 'u'), kNotRecovering);
    EXPECT_TRUE(dto.DWS);
    EXPECT_TRUE(shows("  Invalid option code"));
}

}  // namespace
