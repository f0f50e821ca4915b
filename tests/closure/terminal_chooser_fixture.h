// The variables, sets and arrays that the tests of the terminal menu and of
// the dialogue choose from, with the answers given on the terminal or in a
// Stored-input file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/choice_dialogue.h"
#include "closure/terminal_menu.h"
#include "services/run_control.h"
#include "tests/services/input_fixture.h"

namespace closure_testing {

// The prompt lines of a read and the answer's echo (a blank line echoed
// as a blank).
inline std::vector<std::string> readOf(const std::string& answer) {
    return {"  ", "  ", answer.empty() ? "  " : " " + answer};
}

// Variables v over (A, B) with 10 components of which 2, 3, 4 and 7 are
// available; m, a macro; x over (A, B), all 10 available; e over the empty
// set C, without components; u over D, none of its 3 available. Sets A
// (a1 to a5), B (b1, b2), C (empty), D (d1 to d3); no subsets.
class TerminalChooserTest : public testing_support::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        services::qvsrec(true);
        services::qvsfpr(true);
        chooser.avadj = "endogenous";
        chooser.desc = "exogenous";
        chooser.nv = 5;
        chooser.names = {names.data(), 15, 5};
        chooser.ncomp = ncomp;
        chooser.mmlist = 30;
        chooser.listName = "MMLIST";
        chooser.avcnt = avcnt;
        chooser.avlen = 4;
        chooser.avlist = avlist;
        chooser.llinew = 79;
        chooser.avstat = services::CharField(avstat);
        chooser.stat = services::CharField(stat);
        chooser.setInfo = true;
        chooser.subsetInfo = true;
        chooser.tables.nind = nind;
        chooser.tables.stn = stn;
        chooser.tables.sets = {sizes, {setNames.data(), 12, 4}, {setStatus.data(), 1, 4}, elad,
                               {elements.data(), 12, 10}};
        chooser.tables.declarations = {1, 0, noSubsets, noSubsets};
        chooser.tables.subsets = {{setTypes.data(), 1, 4}, noSubsets, noSubsets, noSubsets, 0};
        chooser.record = true;
        chooser.dvord = dvord;
        chooser.dvlen = &dvlen;
        chosen.cnt = cnt;
        chosen.list = list;
    }
    // The menu of CHOICES answered by INPUT at the terminal: its lines.
    std::vector<std::string> menu(std::string_view choices, const std::string& input) {
        cap.setInput(input);
        return menuFromAnswers(choices);
    }
    // The menu of CHOICES with the answers already set up.
    std::vector<std::string> menuFromAnswers(std::string_view choices) {
        cap.clear();
        err.clear();
        closure::chss(chooser, choices, chosen, err);
        return out();
    }
    // The counts chosen, and the list, as one text.
    std::string chosenText() const {
        std::string t = "cnt";
        for (std::int32_t c : cnt) t += " " + std::to_string(c);
        t += " list";
        for (int i = 0; i < chosen.len; ++i) t += " " + std::to_string(list[static_cast<std::size_t>(i)]);
        return t;
    }
    std::vector<std::int32_t> order() const {
        return {dvord.begin(), dvord.begin() + dvlen};
    }

    std::string names = "v              m              x              e              u              ";
    std::vector<std::int32_t> ncomp = {10, 1, 10, 0, 3};
    std::vector<std::int32_t> avcnt = {4, 1, 10, 0, 0};
    std::vector<std::int32_t> avlist = {2, 3, 4, 7};
    std::vector<std::int32_t> nind = {2, 0, 2, 1, 1};
    std::vector<std::int32_t> stn = {1, 2, 1, 2, 3, 4};
    std::vector<std::int32_t> sizes = {5, 2, 0, 3};
    std::vector<std::int32_t> elad = {1, 6, 8, 8};
    std::string setStatus = "kkkk";
    std::string elements = "a1          a2          a3          a4          a5          "
                           "b1          b2          d1          d2          d3          ";
    std::string setNames = "A           B           C           D           ";
    std::string setTypes = "nnnn";
    std::vector<std::int32_t> noSubsets = {0};
    std::string avstat = std::string(24, ' ');
    std::string stat = std::string(24, ' ');
    std::vector<std::int32_t> cnt = std::vector<std::int32_t>(5, -1);
    std::vector<std::int32_t> list = std::vector<std::int32_t>(30, 0);
    std::vector<std::int32_t> dvord = std::vector<std::int32_t>(5, 0);
    int dvlen = -1;
    closure::TerminalChooser chooser;
    closure::ChosenComponents chosen;
    services::FixedString err = services::FixedString(70);
};

}  // namespace closure_testing
