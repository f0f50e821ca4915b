// The terminal menu of ways of choosing components and the routines that
// carry out its answers: a few variables typed by name, some components of
// each variable, the available components listed, the numbers typed; the
// retries in recovery mode and the end of the run in batch mode; the
// internal checks.
#include "closure/terminal_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/closure/terminal_chooser_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using closure_testing::readOf;
using closure_testing::TerminalChooserTest;
using testing_support::containsRun;
using testing_support::joinedLines;
using testing_support::traceLine;

// The words endogenous and exogenous come from avadj and desc, which the fixture's SetUp gives the
// chooser, so changing either there breaks these expected texts.
const Lines kMenuHeading = {"  ", "    CHOICE OF WHICH endogenous VARIABLES YOU WANT", "                 TO BE exogenous."};

// The total counts components, not variables: v with its 4 available components and x with its 10
// give 14, although only two variables were chosen.
Lines totalOf(int total) {
    return {"  ", "   Total number (of components) chosen to", "    be exogenous is " + std::to_string(total) + "."};
}

// The text for the choices "am1fsLw". The menu keeps its own order, with L first, whatever the
// order of the letters passed in. The default is named on the last line only because L is among
// them.
const Lines kFullMenu = {
    "  Make ONE of the following choices:",
    "   L     LISTS of variables, all or some of whose",
    "          components are to be exogenous.",
    "   a     ALL components of ALL endogenous",
    "          variables to be exogenous.",
    "   m     All endogenous MACRO",
    "            variables to be exogenous.",
    "   1     All components of ONE endogenous",
    "          variable to be exogenous.",
    "   f     All components of a FEW endogenous",
    "          variables to be exogenous.",
    "   s     SOME components of SOME endogenous",
    "          variables to be exogenous.",
    "   w     WHICH are the endogenous variables.",
    "  Enter your choice now. ('L' is the default.)",
};

// Printed in place of the full menu once qvsfpr(false) has been called, for the same seven
// letters.
const Lines kBriefMenu = {"  Make ONE of the following choices:",
                          "   L(ists - the default) A(ll) M(acros) 1(one) F(ew) S(ome) W(hich)"};

// Printed after a refused answer. In recovery mode the menu heading follows it, as the tests below
// check by joining the two.
const Lines kRetry = {"  ", "  Please make your choice again."};

// A few variables typed by name, from the full menu: the whole transcript,
// the same through a Stored-input file.
TEST_F(TerminalChooserTest, FewVariablesFromTheFullMenu) {
    // One line per read: the menu letter, the number of variables, then one name for each of them.
    const std::string answers = "f\n2\nv\nx\n";
    // The pieces are joined in the order in which they reach the terminal. Each readOf stands for
    // the lines of one read, so an extra or a lost read shows up as a difference here.
    const Lines expected = joinedLines({
        kMenuHeading,
        kFullMenu,
        readOf("f"),
        {"  ", "   Type in the NUMBER of endogenous vector variables you", "    wish to be exogenous."},
        readOf("2"),
        {"  ", "   Type in the 2 NAMES of the vectors you want", "    to be exogenous    (one per line).",
         "  Enter the NAME of the first vector to be exogenous."},
        readOf("v"),
        {"  (The following components of 'v' have been chosen to be exogenous :", "  2-4, 7",
         "  Enter the NAME of the last vector to be exogenous."},
        readOf("x"),
        {"  (All components of 'x' chosen to be exogenous.)"},
        totalOf(14),
        {"  "},
    });
    EXPECT_EQ(menu("am1fsLw", answers), expected);
    EXPECT_EQ(err.trimmed(), "");
    // Only v has entries in the list, because 4 of its 10 components are chosen. All 10 of x are
    // chosen, so its count of 10 says enough and no numbers are stored for it.
    EXPECT_EQ(chosenText(), "cnt 4 0 10 0 0 list 2 3 4 7");
    EXPECT_EQ(chosen.total, 14);
    // The order list holds variable numbers counted from 1, so v is 1 and x is 3.
    EXPECT_EQ(order(), (std::vector<std::int32_t>{1, 3}));

    // menuFromAnswers is used here because menu would set up terminal input again. It clears the
    // captured output and the error first, so the transcript can be compared whole with the one
    // above.
    useStoredInput(answers);
    EXPECT_EQ(menuFromAnswers("am1fsLw"), expected);
    EXPECT_EQ(chosenText(), "cnt 4 0 10 0 0 list 2 3 4 7");
}

// Three names: the first, next and last pieces.
TEST_F(TerminalChooserTest, ThreeNamesAndOne) {
    // With "f" as the single choice no letter is asked for, so the answers begin with the number
    // of names.
    const Lines shown = menu("f", "3\nx\nm\nv\n");
    EXPECT_TRUE(containsRun(shown, {"  Enter the NAME of the next vector to be exogenous."}));
    // The total is 10 for x, 1 for m and 4 for v.
    EXPECT_EQ(chosen.total, 15);
    // The variables stand in the order in which they were typed, not in the order of their
    // numbers.
    EXPECT_EQ(order(), (std::vector<std::int32_t>{3, 2, 1}));
    // Here the "1" is the menu letter for one variable, not a number of names, so the name is
    // asked for at once and the prompt has no "first" or "last".
    const Lines one = menu("am1fsLw", "1\nm\n");
    EXPECT_TRUE(containsRun(one, joinedLines({readOf("1"), {"  Enter the NAME of the vector to be exogenous."},
                                              readOf("m")})));
    // Nothing of the previous menu is left: the counts of v and x are back to 0 and the order list
    // holds m alone.
    EXPECT_EQ(chosenText(), "cnt 0 1 0 0 0 list");
    EXPECT_EQ(order(), (std::vector<std::int32_t>{2}));
}

// Brief prompts: one line of words, a blank answer choosing the lists.
// Finishing the lists with nothing chosen is no valid choice when "n" is
// not allowed: the menu comes again.
TEST_F(TerminalChooserTest, BriefMenuAndAnEmptyChoice) {
    // This setting lies outside the fixture's members and outlasts the test. SetUp turns full
    // prompts on again before the next one.
    services::qvsfpr(false);
    // The blank line takes the default L. The "f" that follows answers the prompt of the lists and
    // finishes them, so it does not mean "a few" here. After the refusal "w" and "a" go to the
    // menu itself.
    const std::string answers = "\nf\nw\na\n";
    // The total of 0 is printed before the choice is refused. The 15 in the answer to "w" adds up
    // available components, 4 + 1 + 10; e and u have none available and are not shown.
    const Lines expected = joinedLines({
        kMenuHeading,
        kBriefMenu,
        {"  ", "  ", "  "},
        {"  ", "  > Next command (or ? for help)"},
        readOf("f"),
        totalOf(0),
        {" This is not a valid choice since there must be at least one.", "    Please choose again."},
        kMenuHeading,
        kBriefMenu,
        readOf("w"),
        {"  ", "   TOTAL NUMBER OF endogenous VARIABLES IS 15.", "     THEY ARE AS FOLLOWS:", "  ",
         "  Just 4 of the 10 components of 'v' -- namely components:", "  2 - 4, 7", "  All 1 components of 'm'",
         "  All 10 components of 'x'", "  ", "  You will now be asked again to choose the", "       exogenous variables."},
        kMenuHeading,
        kBriefMenu,
        readOf("a"),
        totalOf(15),
        {"  "},
    });
    EXPECT_EQ(menu("am1fsLw", answers), expected);
    EXPECT_EQ(chosenText(), "cnt 4 1 10 0 0 list 2 3 4 7");
    // e and u end with a count of 0 and so do not enter the order list, even when everything is
    // chosen.
    EXPECT_EQ(order(), (std::vector<std::int32_t>{1, 2, 3}));

    useStoredInput(answers);
    EXPECT_EQ(menuFromAnswers("am1fsLw"), expected);
}

// Only the letters offered get their lines in the full menu, and without L the closing line names
// no default.
TEST_F(TerminalChooserTest, MenuOfTwoLetters) {
    const Lines shown = menu("a1", "a\n");
    EXPECT_EQ(shown, joinedLines({kMenuHeading,
                                  {"  Make ONE of the following choices:", "   a     ALL components of ALL endogenous",
                                   "          variables to be exogenous.", "   1     All components of ONE endogenous",
                                   "          variable to be exogenous.", "  Enter your choice now."},
                                  readOf("a"), totalOf(15), {"  "}}));
    // Without "L" a blank answer is refused.
    menu("a1", "\n");
    // The refusal itself does not end the run, since recovery mode is on. The menu reads again,
    // finds the input used up, and that second read gives this error.
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_NE(cap.out().find("Your choice ' ' is not one of those expected."), std::string::npos);
}

// A single letter is taken without asking; only "1", "f" and "s" print the
// heading and the total.
TEST_F(TerminalChooserTest, SingleLetters) {
    // The input is empty, so a read would fail with an end of file. The single blank line as the
    // whole output shows that none took place.
    EXPECT_EQ(menu("a", ""), Lines{"  "});
    EXPECT_EQ(chosenText(), "cnt 4 1 10 0 0 list 2 3 4 7");
    EXPECT_EQ(chosen.total, 15);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{1, 2, 3}));

    // The counts left by the "a" above must be reset, or this choice of nothing would still show
    // them.
    EXPECT_EQ(menu("n", ""), Lines{"  "});
    EXPECT_EQ(chosenText(), "cnt 0 0 0 0 0 list");
    EXPECT_EQ(order(), std::vector<std::int32_t>{});

    // m is the one variable over no set (its nind is 0), and the only one chosen here.
    EXPECT_EQ(menu("m", ""), Lines{"  "});
    EXPECT_EQ(chosenText(), "cnt 0 1 0 0 0 list");
    EXPECT_EQ(order(), std::vector<std::int32_t>{2});

    // The letter is not asked for, but the number and the name still are. With a number of 1 the
    // name prompt has no "first" or "last".
    EXPECT_EQ(menu("f", "1\nx\n"),
              joinedLines({kMenuHeading,
                           {"  ", "   Type in the NUMBER of endogenous vector variables you", "    wish to be exogenous."},
                           readOf("1"), {"  Enter the NAME of the vector to be exogenous."}, readOf("x"),
                           {"  (All components of 'x' chosen to be exogenous.)"}, totalOf(10), {"  "}}));
    EXPECT_EQ(order(), std::vector<std::int32_t>{3});
}

// "m" without a macro variable available: the line about macros and the
// retry; in batch mode the end of the run.
TEST_F(TerminalChooserTest, NoMacroAvailable) {
    // The indexes count from 0, so these are the entries of m and x. Only v keeps available
    // components, and avlist, which holds only v's numbers, stays in step with the counts.
    avcnt[1] = 0;
    avcnt[2] = 0;
    const Lines shown = menu("mn", "m\nn\n");
    // The heading after the retry lines proves that the menu started again; the "n" then ends it
    // with nothing chosen and no error.
    EXPECT_TRUE(containsRun(shown, joinedLines({readOf("m"), {"  ", "   None of the endogenous variables are macros."},
                                                kRetry, kMenuHeading})));
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(chosenText(), "cnt 0 0 0 0 0 list");

    services::qvsrec(false);
    const Lines batch = menu("mn", "m\n");
    EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode");
    // In batch mode this refusal still prints the retry lines, and the trace of CHSS follows them
    // directly. Refusals inside chfew, tested below, print no such lines.
    EXPECT_TRUE(containsRun(batch, joinedLines({kRetry, testing_support::traceLines("CHSS", std::string(err.trimmed()))})));

    // The same from a Stored-input file without recovery.
    useStoredInput("m\nn\n");
    // The "n" in the file plays no part: the refusal of "m" ends the run before it can serve as a
    // second answer.
    const Lines stored = menuFromAnswers("mn");
    EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(containsRun(stored, joinedLines({readOf("m"), {"  ", "   None of the endogenous variables are macros."},
                                                 kRetry})));
}

// chfew's refusals: a variable whose count stays 0, a repetition, a
// variable with none available; each asks again in recovery mode and ends
// the run in batch mode.
TEST_F(TerminalChooserTest, RefusedNamesInChfew) {
    // The lines expected in both modes, the error that ends a batch run, and the routines traced,
    // from the innermost outwards.
    struct Case {
        std::string answers;
        Lines lines;
        std::string batchError;
        std::vector<std::string> traces;
    };
    // e has no components, so choosing all of them leaves its count at 0 and it is refused. In the
    // second case "X" matches x, since case does not matter in a typed name. u has 3 components
    // but none available; that is found deeper down, in CAI1V2, hence the other error text and the
    // two extra traces.
    const Case cases[] = {
        {"1\ne\n",
         {"  (All components of 'e' chosen to be exogenous.)", "  ", "    No components of 'e' are exogenous."},
         "E - Error in non-recovery mode",
         {"CHFEW", "CHSS"}},
        {"2\nx\nX\n",
         {"  (All components of 'x' chosen to be exogenous.)", "  ", "  (10 of these components were already exogenous.)", "  ",
          "    This is a repetition since vector 'x' has", "     already been chosen to be exogenous."},
         "E - Error in non-recovery mode",
         {"CHFEW", "CHSS"}},
        {"1\nu\n",
         {"  ", "  No components of 'u' are endogenous.", "  Hence none can be chosen to be exogenous.",
          "  (No change made to components of 'u'.)"},
         "E-Unexpected input in non-recovery mode",
         {"CAI1V2", "CHAI1V", "CHFEW", "CHSS"}},
    };
    for (const Case& c : cases) {
        // The previous pass ended with recovery off, so it has to be switched on again for the
        // first half of each case.
        services::qvsrec(true);
        // After the refusal the menu asks again, and the final "n" ends it. All counts must then
        // be 0, so the x accepted first in the second case does not survive the retry.
        const Lines shown = menu("fn", "f\n" + c.answers + "n\n");
        EXPECT_TRUE(containsRun(shown, joinedLines({c.lines, kRetry, kMenuHeading}))) << c.answers;
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(chosenText(), "cnt 0 0 0 0 0 list");

        services::qvsrec(false);
        const Lines batch = menu("fn", "f\n" + c.answers);
        EXPECT_TRUE(containsRun(batch, c.lines)) << c.answers;
        EXPECT_EQ(err.trimmed(), c.batchError);
        std::size_t at = 0;
        // Each search starts where the previous trace was found, so the traces must appear in the
        // order given. Once one is missing, at is npos and the later searches fail as well.
        for (const std::string& t : c.traces) {
            at = cap.out().find(traceLine(t), at);
            EXPECT_NE(at, std::string::npos) << t;
        }
        EXPECT_EQ(cap.out().find("Please make your choice again."), std::string::npos);
    }
}

// chsome: "w" shows the variable's available components, "s" asks how many
// and which, "n" and "a"; a refused "s" asks again for the same variable.
TEST_F(TerminalChooserTest, SomeComponentsOfSomeVariables) {
    // For v: "w", then "s" with the number 2 and both components on one line. Then "n" for m and
    // "a" for x. e and u have nothing available and are not asked about, so no answers are
    // supplied for them.
    const std::string answers = "w\ns\n2\n2 7\nn\na\n";
    // After "w" the same variable is asked about again, with a reminder of the letters. The name
    // of a variable stands on a line of its own before its first read. The total is 2 from v and
    // 10 from x.
    const Lines expected = joinedLines({
        kMenuHeading,
        {"  ", "  What follows is a list of all the endogenous variables.", "  ",
         "  In each case type:     a, s or n     and RETURN",
         "  depending on whether you wish  ALL, SOME or NONE  of the",
         "  endogenous components of this variable to", "   be exogenous.",
         "  (Alternatively, type:   w   and RETURN  to find out  which are the",
         "   endogenous components of this variable.", "  ", " v"},
        readOf("w"),
        {"  ", "  Just 4 of the 10 components of variable 'v' are", "    endogenous. These are components numbered:",
         "  2 - 4, 7", "  ", "  Now enter a response  (a/s/n)  for variable 'v'."},
        readOf("s"),
        {"  ", "  Type in the NUMBER of components of 'v' you wish to set exogenous."},
        readOf("2"),
        {"  ", "  Type in the 2 ACTUAL COMPONENT(S) of 'v' you wish to set exogenous."},
        readOf("2 7"),
        {"  (The following components of 'v' have been chosen to be exogenous :", "  2, 7", " m"},
        readOf("n"),
        {" x"},
        readOf("a"),
        {"  (All components of 'x' chosen to be exogenous.)"},
        totalOf(12),
        {"  "},
    });
    EXPECT_EQ(menu("s", answers), expected);
    EXPECT_EQ(chosenText(), "cnt 2 0 10 0 0 list 2 7");
    EXPECT_EQ(order(), (std::vector<std::int32_t>{1, 3}));

    // Component 1 of v is not available: v is asked again.
    const Lines again = menu("s", "s\n1\n1\na\nn\nn\n");
    // The refusal leaves v unchanged and the loop stays on it, so the next answer "a" still
    // belongs to v and the two "n" to m and x.
    EXPECT_TRUE(containsRun(again, joinedLines({{"  Component number 1 of variable 'v' is not endogenous",
                                                 "   and so it cannot be chosen to be exogenous.",
                                                 "  (No change made to components of 'v'.)",
                                                 "  Please enter the information for variable 'v' again.",
                                                 "  Begin by entering again the response (a/s/n/w) for this variable.",
                                                 " v"},
                                                readOf("a")})));
    // The list holds the four components taken by "a" and no trace of the refused 1.
    EXPECT_EQ(chosenText(), "cnt 4 0 0 0 0 list 2 3 4 7");
    services::qvsrec(false);
    menu("s", "s\n1\n1\n");
    EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode");
    // The two trace lines must be adjacent: CHAI1V finds the wrong component and CHSOME, which
    // called it, passes the error on.
    EXPECT_NE(cap.out().find(traceLine("CHAI1V") + "\n" + traceLine("CHSOME")), std::string::npos);
    // A line of numbers refused.
    menu("s", "s\n1\nz\n");
    // "z" is not a number. The error text differs from the one for an unavailable component, where
    // CHAI1V is traced as well.
    EXPECT_EQ(err.trimmed(), "E - Error in non-recovery mode");
    EXPECT_NE(cap.out().find(traceLine("CHSOME")), std::string::npos);

    // Recovery goes back on before the first answers are repeated from a file, so that the
    // conditions match those of the first transcript.
    services::qvsrec(true);
    useStoredInput(answers);
    EXPECT_EQ(menuFromAnswers("s"), expected);
}

// The answers are "n" for v, "n" for m and "a" for x. The list stays empty because all 10
// components of x are chosen.
TEST_F(TerminalChooserTest, SomeComponentsWithBriefPrompts) {
    services::qvsfpr(false);
    const Lines shown = menu("s", "n\nn\na\n");
    EXPECT_TRUE(containsRun(shown, {"  What follows is a list of all the endogenous variables.",
                                    "    In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which",
                                    "      are to be exogenous.", "  ", " v"}));
    EXPECT_EQ(chosenText(), "cnt 0 0 10 0 0 list");
}

// "s", "m" and "f" from the whole menu: the order list by answer.
TEST_F(TerminalChooserTest, OrderOfTheChosenVariables) {
    // The letter "s" comes first, then one answer per variable: none of v, all of m, all of x. The
    // order is that in which the variables are asked about.
    menu("am1fsLw", "s\nn\na\na\n");
    EXPECT_EQ(order(), (std::vector<std::int32_t>{2, 3}));
    menu("am1fsLw", "m\n");
    EXPECT_EQ(order(), std::vector<std::int32_t>{2});
    menu("am1fsLw", "f\n2\nx\nv\n");
    EXPECT_EQ(order(), (std::vector<std::int32_t>{3, 1}));
    // The order follows the list commands: x and m as they stand on the first line, then v from
    // the second. The "f" finishes the lists.
    menu("am1fsLw", "L\na x m\na v\nf\n");
    EXPECT_EQ(order(), (std::vector<std::int32_t>{3, 2, 1}));
    // With record off the order is not kept. The 7 is a value that no choice among five variables
    // could produce, so finding it unchanged shows that dvlen was not written.
    chooser.record = false;
    dvlen = 7;
    menu("am1fsLw", "a\n");
    EXPECT_EQ(dvlen, 7);
}

// whichc and avlc for the adjective, and prcmp over several lines.
TEST_F(TerminalChooserTest, AvailableComponentsListed) {
    // x now has 3 of 10 available, so its numbers 1, 5, 9 follow v's four in avlist. m has no
    // entry there, because all of its components are available.
    avcnt[2] = 3;
    avlist = {2, 3, 4, 7, 1, 5, 9};
    cap.clear();
    // The total is 4 + 1 + 3 = 8, and the numbers of x are found after the four of v. Three
    // numbers in a row print as a run, "2 - 4".
    closure::whichc(0, 5, chooser.names, ncomp, avcnt, avlist, "endogenous", 79, err);
    EXPECT_EQ(out(), (Lines{"  ", "   TOTAL NUMBER OF endogenous VARIABLES IS 8.", "     THEY ARE AS FOLLOWS:", "  ",
                            "  Just 4 of the 10 components of 'v' -- namely components:", "  2 - 4, 7",
                            "  All 1 components of 'm'", "  Just 3 of the 10 components of 'x' -- namely components:",
                            "  1, 5, 9"}));

    struct Case {
        std::string avadj;
        int variable;
        Lines lines;
    };
    // With an empty adjective or "original" only the number of components is told. With
    // "endogenous" the wording depends on whether all of them or just some are available.
    const Case cases[] = {
        {"", 2, {"  ", "  Variable 'm' has 1 components.", "  "}},
        {"original", 2, {"  ", "  Variable 'm' has 1 components.", "  "}},
        {"endogenous", 2, {"  ", "  All 1 components of variable 'm' are", "      endogenous.", "  "}},
        {"endogenous", 3, {"  ", "  Just 3 of the 10 components of variable 'x' are",
                           "    endogenous. These are components numbered:", "  1, 5, 9", "  "}},
    };
    for (const Case& c : cases) {
        cap.clear();
        // The 4 is the number of avlist entries before those of x, which are v's four. m needs no
        // place in the list and gets 0.
        closure::avlc(c.avadj, c.variable, chooser.names, ncomp, avcnt, avlist, c.variable == 3 ? 4 : 0, 79, err);
        EXPECT_EQ(out(), c.lines) << c.avadj;
    }
    EXPECT_EQ(err.trimmed(), "");

    std::vector<std::int32_t> numbers;
    // The odd numbers 1 to 39, twenty in all. No two are neighbours, so none are drawn together
    // into a run.
    for (int i = 1; i <= 40; i += 2) numbers.push_back(i);
    cap.clear();
    // Two numbers are skipped and 18 printed, so the output starts at 5. The 20 limits the text
    // after the two leading blanks: "5, 7, 9, 11, 13, 15," takes exactly 20 characters, and the
    // second line stops at 19 because " 27," would make it 23.
    closure::prcmp(0, numbers, 18, 2, 20, err);
    EXPECT_EQ(out(), (Lines{"  5, 7, 9, 11, 13, 15,", "  17, 19, 21, 23, 25,", "  27, 29, 31, 33, 35,", "  37, 39"}));
    EXPECT_EQ(err.trimmed(), "");
}

// In a width of 2 neither list can begin: "10" fills it with no room for what follows, and 1 to 3
// as a run, "1 - 3", takes 5 characters.
TEST_F(TerminalChooserTest, NoRoomForTheFirstItem) {
    for (const std::vector<std::int32_t>& numbers : {std::vector<std::int32_t>{10, 11}, {1, 2, 3}}) {
        cap.clear();
        err.clear();
        closure::prcmp(0, numbers, static_cast<int>(numbers.size()), 0, 2, err);
        EXPECT_EQ(err.trimmed(), "E-No room to write next part");
        EXPECT_NE(cap.out().find(traceLine("PRCMP")), std::string::npos);
    }
}

// The internal checks.
TEST_F(TerminalChooserTest, InternalErrors) {
    // A letter that is no answer; no way of choosing, only "w".
    for (std::string_view choices : {"ax", "w", "ww", ""}) {
        menu(choices, "a\n");
        // The letters are checked before anything is asked, so the heading must not appear.
        EXPECT_EQ(cap.out().find("CHOICE OF WHICH"), std::string::npos);
        EXPECT_EQ(err.trimmed(), "E--UNEXPECTED CHOICE IN GLOBANSCHOICE") << choices;
        EXPECT_TRUE(adviceWritten());
    }

    // Both letters are accepted in other tests; here the string of 21 letters is what fails.
    menu(std::string(20, 'a') + "L", "");
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 133");
    EXPECT_TRUE(adviceWritten());

    // The chooser refers to the fixture's vector, so it must be given it again after the resize.
    // Two places are too few for v, m and x, which "a" chooses.
    dvord.resize(2);
    chooser.dvord = dvord;
    menu("a", "");
    EXPECT_EQ(err.trimmed(), "E-DVORD is too small");
    EXPECT_TRUE(adviceWritten());
    // The check also covers names typed one by one: three variables, two places.
    menu("f", "3\nx\nm\nv\n");
    EXPECT_EQ(err.trimmed(), "E-DVORD is too small");

    int done = -1;
    // Each entry is the number of components before the variable: 0, then 10 for v, 11 with m, 21
    // with x, and still 21 after e, which has none.
    std::vector<std::int32_t> off = {0, 10, 11, 21, 21};
    // These routines are called directly, not through menuFromAnswers, so the output and the error
    // of the previous check have to be cleared by hand.
    cap.clear();
    err.clear();
    closure::chfew(chooser, off, cnt, -1, done, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected NUMCHO");
    EXPECT_TRUE(adviceWritten());

    cap.clear();
    err.clear();
    closure::whichc(-1, 5, chooser.names, ncomp, avcnt, avlist, "endogenous", 79, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_TRUE(adviceWritten());

    // m has one component, so 2 available ones contradict its size. Both whichc and avlc must
    // notice this.
    avcnt[1] = 2;
    for (int unit : {0, 1}) {
        cap.clear();
        err.clear();
        // The loop variable only selects which of the two routines is called.
        if (unit == 0) {
            closure::whichc(0, 5, chooser.names, ncomp, avcnt, avlist, "endogenous", 79, err);
        } else {
            closure::avlc("endogenous", 2, chooser.names, ncomp, avcnt, avlist, 0, 79, err);
        }
        EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 120");
        EXPECT_TRUE(adviceWritten());
    }

    // Names wider than a typed name may be.
    std::string wide(81 * 5, ' ');
    // The chooser is given the address of wide, not a copy, so wide has to live until the call
    // below is over.
    chooser.names = {wide.data(), 81, 5};
    cap.clear();
    err.clear();
    closure::chfew(chooser, off, cnt, 1, done, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
}

// The brief line must fit the line width and the menu's own buffer.
TEST_F(TerminalChooserTest, BriefLineTooWide) {
    services::qvsfpr(false);
    // The brief line for these seven letters is 67 characters long, so it does not fit in 40 but
    // does fit in the 79 set further down.
    chooser.llinew = 40;
    menu("am1fsLw", "a\n");
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_NE(cap.out().find("LLINEW in CHSS"), std::string::npos);
    chooser.llinew = 79;
    menu("am1fsLw", "a\n");
    EXPECT_EQ(err.trimmed(), "");
    // Sixteen words of six characters: within a width of 200, not within
    // the buffer of 79.
    chooser.llinew = 200;
    menu(std::string(16, 'a'), "a\n");
    // The words take 16 * 6 = 96 characters, so the check against the line width passes and the
    // one against the buffer fails. The name printed tells the two apart: LLINEW above, LLTMPL
    // here.
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_NE(cap.out().find("LLTMPL in CHSS"), std::string::npos);
}

}  // namespace
