// The dialogue that builds a choice command by command: the commands "a"
// and "s" over names, lists of sets and variables named with arguments;
// "m", "w", "c", "f", "q" and the help; unknown commands and refused items
// in recovery and in batch mode; the internal checks.
#include "closure/choice_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/closure/terminal_chooser_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Numbers = std::vector<std::int32_t>;
using closure_testing::readOf;
using testing_support::containsRun;
using testing_support::joinedLines;
using testing_support::traceLine;

// This pair comes before each command, even straight after a blank or refused one, so commandOf
// joins it to the line read and the transcripts below are built from such blocks with the answers
// between them.
const Lines kNextCommand = {"  ", "  > Next command (or ? for help)"};

// A command line read after the prompt.
Lines commandOf(const std::string& line) { return joinedLines({kNextCommand, readOf(line)}); }

// Expected from an empty help request and also after a blank or "y" answer to the offer of the
// table, so a change of wording here affects both CommandTableAndDetailedHelp and
// UnexpectedCommands.
const Lines kCommandTable = {
    "  ",
    " The commands are:",
    " COMMAND          MEANING",
    " a <list>         All  endogenous components of",
    "                  the variables in the list.",
    " s <list>         Some endogenous components of",
    "                  the variables in the list.",
    " m                Choose all endogenous MACRO variables.",
    " w                Which are the endogenous variables?",
    " c                Which are the exogenous variables (so far)?",
    " f                Finish.",
    " q                Quit. (Give up this attempt",
    "                  to choose a set of variables.)",
    " ?                Help.",
    " ? <list>         Detailed help for the specified commands.",
};

// The sections follow the order a, s, m, w, c, f, q, and tests cut them out by position: entries 0
// to 5 are the section of "a", entries 32 to the end that of "q". A line added or removed in
// between shifts the second cut, and the offsets + 6 and + 32 must then be changed with it.
const Lines kDetailedHelp = {
    "  ",
    "  TO CHOOSE ALL endogenous COMPONENTS OF A VARIABLE",
    "  ",
    "  Command:  a <list>     (for 'choosing ALL components')",
    "  ",
    "   <list>  is the variables which are to have all components selected.",
    "  ",
    "  TO CHOOSE SOME endogenous COMPONENTS OF A VARIABLE",
    "  ",
    "  Command:  s <list>     (for 'choosing SOME components')",
    "  ",
    "   <list>  is the variables which are to have some components selected.",
    "  ",
    "  TO CHOOSE ALL endogenous MACRO VARIABLES",
    "  ",
    "  Command:  m   (for 'MACRO')",
    "  ",
    "  [Here, MACRO just means variables with exactly 1 component.]",
    "  ",
    "  TO BE REMINDED OF WHICH COMPONENTS OF",
    "  THE VARIABLES ARE endogenous",
    "  ",
    "  Command:  w     (for 'WHICH')",
    "  ",
    "  TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES",
    "  HAVE ALREADY BEEN CHOSEN AS endogenous",
    "  ",
    "  Command:  c     (for 'CHOSEN?')",
    "  ",
    "  TO FINISH SELECTING A SET OF VARIABLES",
    "  ",
    "  Command:  f     (for 'FINISH')",
    "  ",
    "  TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES",
    "  ",
    "  Command  q     (for 'QUIT')",
    "  ",
    "  (Note that if you quit you will lose any changes you have made,",
    "  and will be able to start choosing a set of variables again.)",
};

// Runs the dialogue against the chooser of the base fixture. Results stay in chosen, quit and err
// after a run, so a test can check the transcript first and the stored choice afterwards.
class ChoiceDialogue : public closure_testing::TerminalChooserTest {
protected:
    // One attempt of the dialogue answered by INPUT at the terminal.
    Lines dialogue(const std::string& input) {
        cap.setInput(input);
        return dialogueFromAnswers();
    }
    // Leaves the input source alone, so the same run can be fed from the terminal or from a
    // Stored-input file. The output and error text are emptied first, because the returned lines
    // and the later checks of err must belong to this run only.
    Lines dialogueFromAnswers() {
        cap.clear();
        err.clear();
        // Neither 0 (finished) nor 1 (given up), so a run that leaves quit unset cannot pass for
        // either.
        quit = -1;
        closure::chssl(chooser, chosen, quit, err);
        return out();
    }
    Lines help(std::string_view line) {
        cap.clear();
        err.clear();
        closure::chhlp(line, 1, chooser.avadj, chooser.desc, err);
        return out();
    }
    int quit = -1;
};

TEST_F(ChoiceDialogue, CommandTableAndDetailedHelp) {
    EXPECT_EQ(help(""), kCommandTable);
    // The "?" at the end adds no section of its own: the seven other commands already give the
    // whole text.
    EXPECT_EQ(help("a s m w c f q ?"), kDetailedHelp);
    // Leading blanks and capitals make no difference, and only the sections asked for are printed.
    EXPECT_EQ(help(" A Q"), joinedLines({Lines(kDetailedHelp.begin(), kDetailedHelp.begin() + 6),
                                         Lines(kDetailedHelp.begin() + 32, kDetailedHelp.end())}));
    EXPECT_EQ(help("x"), (Lines{"  ", "  There is no command called 'x'."}));
    EXPECT_EQ(err.trimmed(), "");
}

// Names after "a", the macro variables by "M", what is chosen so far, the
// numbers of "s": the whole transcript, also through a Stored-input file.
TEST_F(ChoiceDialogue, VariablesChosenCommandByCommand) {
    // The first line is blank: it brings no message, just the prompt again. "S x" takes two more
    // answers, first how many components (3) and then which ones (1 5-6, a range counting as two).
    // Capitals and small letters are mixed on purpose, and "?x" shows that no blank is needed
    // after the question mark.
    const std::string answers = "\nM\na v\nS x\n3\n1 5-6\nc\nw\n? a q\n?x\nf\n";
    const Lines expected = joinedLines({
        commandOf(""),
        commandOf("M"),
        {"  (All components of 'm' chosen to be exogenous.)"},
        commandOf("a v"),
        {"  (The following components of 'v' have been chosen to be exogenous :", "  2-4, 7"},
        commandOf("S x"),
        {"  ", "  Type in the NUMBER of components of 'x' you wish to set exogenous."},
        readOf("3"),
        {"  ", "  Type in the 3 ACTUAL COMPONENT(S) of 'x' you wish to set exogenous."},
        readOf("1 5-6"),
        {"  (The following components of 'x' have been chosen to be exogenous :", "  1, 5-6"},
        commandOf("c"),
        {"  ", "   TOTAL NUMBER OF exogenous VARIABLES (SO FAR) IS 8.", "     THEY ARE AS FOLLOWS:", "  ",
         "  Just 4 of the 10 components of 'v' -- namely components:", "  2-4, 7", "  All 1 components of 'm'",
         "  Just 3 of the 10 components of 'x' -- namely components:", "  1, 5-6"},
        commandOf("w"),
        {"  ", "   TOTAL NUMBER OF endogenous VARIABLES IS 15.", "     THEY ARE AS FOLLOWS:", "  ",
         "  Just 4 of the 10 components of 'v' -- namely components:", "  2 - 4, 7", "  All 1 components of 'm'",
         "  All 10 components of 'x'"},
        commandOf("? a q"),
        Lines(kDetailedHelp.begin(), kDetailedHelp.begin() + 6),
        Lines(kDetailedHelp.begin() + 32, kDetailedHelp.end()),
        commandOf("?x"),
        {"  ", "  There is no command called 'x'."},
        commandOf("f"),
    });
    EXPECT_EQ(dialogue(answers), expected);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(quit, 0);
    // Counts are kept per variable, but component numbers are listed only for variables chosen in
    // part: v gives 2 3 4 7 and x gives 1 5 6, while m is whole and adds nothing. Hence a list
    // length of 4 + 3 = 7 against a total of 4 + 1 + 3 = 8.
    EXPECT_EQ(chosenText(), "cnt 4 1 3 0 0 list 2 3 4 7 1 5 6");
    EXPECT_EQ(chosen.len, 7);
    EXPECT_EQ(chosen.total, 8);
    // Variables by number in the order they were first chosen: m (2) by "M", then v (1), then x
    // (3). The counts and the list above stay in variable order whatever this order is.
    EXPECT_EQ(order(), (Numbers{2, 1, 3}));

    // Reading from a file must leave no trace in the transcript: the same expected lines are
    // compared, echo of the answers included.
    useStoredInput(answers);
    EXPECT_EQ(dialogueFromAnswers(), expected);
    EXPECT_EQ(chosenText(), "cnt 4 1 3 0 0 list 2 3 4 7 1 5 6");
}

// Lists of sets and variables named with arguments; the same bracketed
// reference after "s" is no variable's name; components chosen again.
TEST_F(ChoiceDialogue, SetsAndArguments) {
    // "(A,B)" stands for the variables over exactly these sets, taken in variable order, so v and
    // x come before m. With "s" the whole item is looked up as a name, brackets and all, and is
    // therefore unknown.
    const Lines shown = dialogue("a (A,B)  m\ns x(A,\"b2\")\nf\n");
    EXPECT_EQ(shown, joinedLines({commandOf("a (A,B)  m"),
                                  {"  (The following components of 'v' have been chosen to be exogenous :", "  2-4, 7",
                                   "  (All components of 'x' chosen to be exogenous.)",
                                   "  (All components of 'm' chosen to be exogenous.)"},
                                  commandOf("s x(A,\"b2\")"),
                                  {"  'x(A,\"b2\")' is not one of the variables."},
                                  commandOf("f")}));
    // All 10 components of x are chosen, so only the four of v appear in the list.
    EXPECT_EQ(chosenText(), "cnt 4 1 10 0 0 list 2 3 4 7");
    EXPECT_EQ(order(), (Numbers{1, 3, 2}));

    // A new run starts with nothing chosen: m from the run before is gone at the end. The first
    // argument varies fastest, so "b2" covers components 6-10 of x and "B1" covers 1-5. "a x" then
    // finds 5 of its 10 already chosen, and the last reference finds all 5 of its own.
    const Lines again = dialogue("a x(A,\"b2\")\na x\na X(a,\"B1\") v\nf\n");
    EXPECT_EQ(again, joinedLines({commandOf("a x(A,\"b2\")"),
                                  {"  (The following components of 'x' have been chosen to be exogenous :", "  6-10"},
                                  commandOf("a x"),
                                  {"  (All components of 'x' chosen to be exogenous.)", "  ",
                                   "  (5 of these components were already exogenous.)"},
                                  commandOf("a X(a,\"B1\") v"),
                                  {"  (The following components of 'x' have been chosen to be exogenous :", "  1-5", "  ",
                                   "  (5 of these components were already exogenous.)", "  ",
                                   "  Some components of 'x' have been specified more than once.",
                                   "  (The following components of 'v' have been chosen to be exogenous :", "  2-4, 7"},
                                  commandOf("f")}));
    EXPECT_EQ(err.trimmed(), "");
    // Components chosen again are counted once, so x stays at 10, and it keeps its first place in
    // the order.
    EXPECT_EQ(chosenText(), "cnt 4 0 10 0 0 list 2 3 4 7");
    EXPECT_EQ(order(), (Numbers{3, 1}));

    // The repetition that recovery mode merely reports ends the run here. The trace is written
    // from the inner routine outwards, so CHASL must come before CHSSL.
    services::qvsrec(false);
    dialogue("a x\na x(A,B)\n");
    EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_NE(cap.out().find("more than once."), std::string::npos);
    EXPECT_LT(cap.out().find(traceLine("CHASL")), cap.out().find(traceLine("CHSSL")));
}

// "q" answered "n" goes on; "y" returns to the menu with nothing kept; in
// batch mode "q" is not asked about.
TEST_F(ChoiceDialogue, Quitting) {
    // After the answer "n" the dialogue continues with x still chosen, which the total of 10
    // confirms.
    const Lines shown = dialogue("a x\nq\nn\nf\n");
    EXPECT_TRUE(containsRun(shown, joinedLines({commandOf("q"), {"  ", "  Are you sure [y/n] ?"}, readOf("n"),
                                                commandOf("f")})));
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(chosen.total, 10);

    // Through the menu, giving up leads back to the request for a choice. The second "L" followed
    // at once by "f" shows that x did not survive the first attempt.
    const Lines fromMenu = menu("Ln", "L\na x\nq\ny\nL\nf\n");
    EXPECT_TRUE(containsRun(fromMenu, joinedLines({readOf("y"), {"  ", "  Please make your choice again."}})));
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(chosenText(), "cnt 0 0 0 0 0 list");
    EXPECT_EQ(chosen.total, 0);

    services::qvsrec(false);
    const Lines batch = dialogue("a x\nQ\n");
    EXPECT_EQ(quit, 1);
    // The echoed command is the last line: no question follows it, and giving up is no error.
    EXPECT_EQ(batch.back(), " Q");
    EXPECT_EQ(err.trimmed(), "");
}

// A line that is no command: the offer of the table, answered blank, "y"
// or "n"; in batch mode the end of the run.
TEST_F(ChoiceDialogue, UnexpectedCommands) {
    const Lines notExpected = {"  ", "  This is not one of the expected commands.",
                               "  Do you want a list of the legal commands?   [Y/n]"};
    // The capital Y in the question marks the default, so a blank answer prints the table just as
    // "y" does. "m x" is refused although "m" is a command, because it takes no list.
    const Lines shown = dialogue("z\n\nm x\ny\nwhat\nn\nf\n");
    EXPECT_EQ(shown, joinedLines({commandOf("z"), notExpected, {"  ", "  ", "  "}, kCommandTable, commandOf("m x"),
                                  notExpected, readOf("y"), kCommandTable, commandOf("what"), notExpected,
                                  readOf("n"), commandOf("f")}));

    // The question is left out here, and the error text differs from the one used for refused
    // items.
    services::qvsrec(false);
    const Lines batch = dialogue("c x\n");
    EXPECT_EQ(err.trimmed(), "E - Error in non-recovery mode");
    EXPECT_TRUE(containsRun(batch, joinedLines({{"  ", "  This is not one of the expected commands."},
                                                testing_support::traceLines("CHSSL", "E - Error in non-recovery mode")})));
}

// The items that "a" and "s" refuse: reported and skipped in recovery
// mode, the end of the run in batch mode.
TEST_F(ChoiceDialogue, RefusedItems) {
    struct Case {
        std::string line;
        bool setInfo;
        bool subsetInfo;
        Lines lines;
    };
    // Each entry holds a run of consecutive lines to look for, not the whole transcript. An
    // element in quotes is allowed only after a variable's name, so the same argument fails in
    // "(A,"b1")" but would be looked up in "x(A,"b1")". Where an argument list is refused, the
    // excerpt starts at its bracket and leaves out the variable's name.
    const Case cases[] = {
        {"a", true, true, {"  ", "  No variables specified. (No change made.)"}},
        {"s  ", true, true, {"  ", "  No variables specified. (No change made.)"}},
        {"a (A,B)", false, true,
         {" Cannot process '(A,B)'.", "  Set name and/or variable argument info is not available."}},
        {"a x(A,B)", true, false,
         {" Cannot process 'x(A,B)'.", "  Set,subset and/or variable argument info is not available."}},
        {"a (A,D)", true, true, {"  ", "  There are no variables of the form", "  '(A,D)'", "  ",
                                 "  available for selection."}},
        {"a (A,\"b1\") m", true, true,
         {" (A,\"b1\") m", "    ?", " Element names not allowed here", " (A,\"b1\") m", "        ?",
          " Expecting a set name", "  ", "  Ignoring the rest of this input line."}},
        {"a x(A,B,A,B,A,B,A,B) m", true, true,
         {" (A,B,A,B,A,B,A,B) m", "                ?", " Too many arguments. At most 7 are allowed.",
          " (A,B,A,B,A,B,A,B) m", "                 ?", " Expecting a set name", "  ",
          "  Ignoring the rest of this input line."}},
        {"a x(A,\"b3\")", true, true,
         {"  Argument number 2 of variable 'x' is '\"b3\"'.", "  ", "   This is not an element of the required set 'B'."}},
        {"s v", true, true, {"  ", "  Type in the NUMBER of components of 'v' you wish to set exogenous."}},
        {"s u", true, true,
         {"  No components of 'u' are endogenous.", "  Hence none can be chosen to be exogenous.",
          "  (No change made to components of 'u'.)"}},
    };
    for (const Case& c : cases) {
        chooser.setInfo = c.setInfo;
        chooser.subsetInfo = c.subsetInfo;
        // Only "s v" asks for more input: one component, then "q7", which cannot be read as a
        // number.
        const std::string numbers = c.line == "s v" ? "1\nq7\n" : "";
        // Must be set again on each turn, since the second half of the turn before switched
        // recovery off.
        services::qvsrec(true);
        const Lines shown = dialogue(c.line + "\n" + numbers + "f\n");
        EXPECT_TRUE(containsRun(shown, c.lines)) << c.line;
        EXPECT_EQ(err.trimmed(), "") << c.line;
        EXPECT_EQ(chosen.total, 0) << c.line;

        services::qvsrec(false);
        // No "f" is supplied, because the refused item itself ends the run.
        dialogue(c.line + "\n" + numbers);
        EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode") << c.line;
        EXPECT_NE(cap.out().find(traceLine("CHSSL")), std::string::npos) << c.line;
    }
    chooser.setInfo = true;
    chooser.subsetInfo = true;
    services::qvsrec(true);
    EXPECT_TRUE(containsRun(dialogue("s v\n1\nq7\nf\n"), {"  No change made to the variable 'v'.)"}));

    // A list that cannot be read: the rest of the line is ignored.
    const Lines ignored = dialogue("a (A,B m\nf\n");
    // The marker stands under the "m", the first character found where a comma or closing bracket
    // was due.
    EXPECT_TRUE(containsRun(ignored, {" (A,B m", "      ?", " Expected ',' or ')'.", "  ",
                                      "  Ignoring the rest of this input line."}));
    EXPECT_EQ(chosen.total, 0);
    services::qvsrec(false);
    dialogue("a (A,B m\n");
    EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode");
    // In batch mode the run ends before the notice about the rest of the line is written.
    EXPECT_EQ(cap.out().find("Ignoring the rest"), std::string::npos);
}

TEST_F(ChoiceDialogue, ChosenComponentsListed) {
    // One character per component, variables one after another: v has 'y' at 2, 3, 4 and 7, m has
    // none, x has ten. The counts passed in must agree with these marks; m, with a count of 0, is
    // left out of the listing.
    stat = "nyyynnynnn" "n" "yyyyyyyyyy" "nnn";
    const Numbers counts = {4, 0, 10, 0, 0};
    cap.clear();
    closure::chwch(0, 5, chooser.names, ncomp, counts, stat, "exogenous", 'y', 79, err);
    EXPECT_EQ(out(), (Lines{"  ", "   TOTAL NUMBER OF exogenous VARIABLES (SO FAR) IS 14.", "     THEY ARE AS FOLLOWS:",
                            "  ", "  Just 4 of the 10 components of 'v' -- namely components:", "  2-4, 7",
                            "  All 10 components of 'x'"}));
    EXPECT_EQ(err.trimmed(), "");
    // v has only 10 components and 4 marks, so a count of 11 is reported as an internal error.
    const Numbers wrong = {11, 0, 10, 0, 0};
    closure::chwch(0, 5, chooser.names, ncomp, wrong, stat, "exogenous", 'y', 79, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 120");
}

TEST_F(ChoiceDialogue, InternalChecks) {
    // There are five variables: a bound of 4 is refused and 5 is just enough.
    chooser.nvBound = 4;
    dialogue("f\n");
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 95");
    chooser.nvBound = 5;
    dialogue("f\n");
    EXPECT_EQ(err.trimmed(), "");

    // The longest line length accepted is 200, so 201 is tried first and 200 is put back for the
    // checks that follow.
    chooser.llinew = 201;
    dialogue("f\n");
    EXPECT_EQ(err.trimmed(), "E-Variable LINE not long enough");
    EXPECT_TRUE(adviceWritten());

    chooser.llinew = 200;
    // A name of 81 characters before the bracket is refused outright. One of 80 still fits and
    // gets as far as the lookup, where it is an ordinary unknown variable, reported without an
    // error text in recovery mode.
    dialogue("a " + std::string(81, 'x') + "(A,B)\n");
    EXPECT_EQ(err.trimmed(), "E-VNAME not long enough");
    EXPECT_TRUE(adviceWritten());
    dialogue("a " + std::string(80, 'x') + "(A,B)\nf\n");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_NE(cap.out().find("Unknown variable '"), std::string::npos);
}

}  // namespace
