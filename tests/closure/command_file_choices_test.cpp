// Reading the items of closure statements: a variable with or without its
// component numbers, the word after the item left unread; an argument list
// over several words; the refused items.
#include "closure/command_file_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/statement_store.h"
#include "services/run_control.h"
#include "tests/components/terminal_lines.h"
#include "tests/command/command_file_fixture.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"

namespace {

using Numbers = std::vector<std::int32_t>;

// Calls the two item readers directly on a single stored statement. The text left after the
// position they hand back is part of each result, since the caller goes on reading from there.
class ClosureItems : public testing_support::CapturedRunTest {
protected:
    // The statement store is a global, so it is emptied after each test; otherwise the statements
    // stored here would still be there for the next user of it.
    void TearDown() override { command::qvcm = command::StatementStore{}; }
    // Reads the variable item of the first statement from POS: "name which
    // numbers | next word", or the error text.
    std::string variableItem(const std::string& statement, int pos) {
        command::qvcm = testing_support::storeOf({statement});
        cap.clear();
        err.clear();
        closure::ItemVariables vars{2, {names.data(), 15, 2}, ncomp};
        std::string name(15, ' ');
        // The marker values for the outputs ('?', -1) match no proper result, so an output the
        // reader fails to set shows up in the returned text.
        char which = '?';
        Numbers list(10, 0);
        int nnom = -1, next = -1;
        bool incr = true;
        closure::cmgvcl(1, pos, next, services::CharField(name), which, vars, list, 10, "MMLIST", nnom, incr, err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        std::string out = std::string(services::trimRight(name)) + " " + which;
        for (int i = 0; i < nnom; ++i) out += " " + std::to_string(list[static_cast<std::size_t>(i)]);
        // Positions count from 1, hence next - 1 as the offset into the string.
        return out + " |" + statement.substr(static_cast<std::size_t>(next - 1));
    }
    std::string names = "v              x              ";
    Numbers ncomp = {8, 3};
};

TEST_F(ClosureItems, VariableItems) {
    // Position 11 is the blank after the ten letters of the keyword. The range 3 - 5 is written
    // out as 3 4 5, and the first word that is no number, x, ends the item and stays unread. The
    // letter after the name is "s" when numbers were given and "a" when the whole variable is
    // meant.
    EXPECT_EQ(variableItem("endogenous v 3 - 5 7 x ;", 11), "v s 3 4 5 7 | x ;");
    // The name comes back in the spelling of the variable table, not in that of the statement.
    EXPECT_EQ(variableItem("endogenous V x ;", 11), "V a | x ;");
    EXPECT_EQ(variableItem("endogenous x 2 ;", 11), "x s 2 | ;");
    EXPECT_EQ(variableItem("endogenous z 2 ;", 11), "E-Unknown variable");
    EXPECT_NE(cap.out().find(" 'z' is not one of the variables."), std::string::npos);
    // A range without its upper end is refused and not read as the single component 2.
    EXPECT_EQ(variableItem("endogenous x 2 - ;", 11), "E- can not find components.");
}

// Results show the number of arguments, their set numbers, the element names and the unread rest
// of the statement. A set number of 0 means that the argument is a quoted element, whose name
// stands in the slot of the same position.
TEST_F(ClosureItems, ArgumentLists) {
    const std::string setNames = "A           B           ";
    auto read = [&](const std::string& statement, int pos) {
        command::qvcm = testing_support::storeOf({statement});
        err.clear();
        int narg = -1, next = -1;
        Numbers argset(7, -9);
        // Seven slots of 12 characters, one for each argument allowed.
        std::string elems(84, ' ');
        closure::cmgas(1, pos, next, 2, {setNames.data(), 12, 2}, narg, argset, services::CharField(elems), err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        std::string out = std::to_string(narg) + ":";
        for (int i = 0; i < narg; ++i) out += " " + std::to_string(argset[static_cast<std::size_t>(i)]);
        return out + " " + std::string(services::trimRight(elems)) + " |" +
               statement.substr(static_cast<std::size_t>(next - 1));
    };
    EXPECT_EQ(read("endogenous (A,B) ;", 11), "2: 1 2  | ;");
    // The list runs over two words, and the name v before the bracket is passed over. "b1" is
    // argument 2, so its name starts in the second slot, after 12 blanks.
    EXPECT_EQ(read("endogenous v(A, \"b1\") w ;", 11), "2: 1 0             b1 | w ;") << cap.out();
    EXPECT_EQ(read("endogenous v ;", 11), "E-no (");
    EXPECT_EQ(read("endogenous (A,C) ;", 11), "E-Error reading set arguments");
    EXPECT_EQ(read("endogenous v(A,A,A,A,A,A,A,A) ;", 11), "E-Error reading set arguments");
    EXPECT_NE(cap.out().find("Too many arguments. At most 7 are allowed."), std::string::npos);
    // Text after the ")" in its word would go unread: refused, with the
    // word and a marker under that text.
    for (const std::string statement : {"endogenous v(A,B)w ;", "endogenous (A, B)3 ;"}) {
        // The helper empties only err, so without this the first lines shown would come from an
        // earlier statement.
        cap.clear();
        EXPECT_EQ(read(statement, 11), "E-Error reading set arguments") << statement;
        const std::vector<std::string> shown = closure_testing::shownTerminalLines(cap.out());
        ASSERT_GE(shown.size(), 3U);
        const std::string word = shown[0];
        // The column is worked out from the word as shown: in v(A,B)w the ")" has index 5, so 6
        // blanks put the marker under the w.
        EXPECT_EQ(shown[1], std::string(word.find(')') + 1, ' ') + "?") << statement;
        EXPECT_EQ(shown[2], "Expecting a blank after ')'.");
    }
}

}  // namespace

namespace {

// Variables v over A (3 components), the macro m, x over (A,B) (6), all
// available; statements of the Command file choose among them.
class StatementChoices : public testing_support::CommandFileTest {
protected:
    // The tables and counts refer to the members of the fixture, which therefore have to keep
    // their storage while a test runs. v has the 3 components of A, m has no arguments and one
    // component, and x has 3 * 2 = 6.
    void SetUp() override {
        CommandFileTest::SetUp();
        in.avadj = "exogenous";
        in.key = "endogenous";
        // Used only when no statement with the key is found: 'a' chooses everything available.
        in.deflt = 'a';
        in.tables.nv = 3;
        in.tables.names = {names.data(), 15, 3};
        in.tables.nind = nind;
        in.tables.stn = stn;
        in.tables.sets = {sizes, {setNames.data(), 12, 2}, {}, elad, {elements.data(), 12, 5}};
        in.tables.declarations = {0, 0, {}, {}};
        in.tables.subsets = {{setTypes.data(), 1, 2}, {}, {}, {}, 0};
        in.ncomp = ncomp;
        in.mmlist = 20;
        in.listName = "MMLIST";
        in.avcnt = avcnt;
        in.subtotalDescription = services::CharField(description);
        in.setInfo = true;
        in.subsetInfo = true;
    }
    // The counts and list chosen by STATEMENTS, with the total; or the
    // error text.
    std::string chosen(const std::vector<std::string>& statements) {
        // With no statements given, one of another phrase is stored, so the reader meets a filled
        // store without any statement of its own and falls back on the default.
        command::qvcm = testing_support::storeOf(statements.empty() ? std::vector<std::string>{"other ;"} : statements);
        return chosenFromStore();
    }
    // The same from the statements of qvcm as they are.
    std::string chosenFromStore() {
        // Does not refill the store, so repeated calls carry on with the statements that earlier
        // calls have not yet used.
        cap.clear();
        err.clear();
        Numbers cnt(3, -1), list(20, 0);
        int len = -1, total = -1;
        closure::cmchss(in, cnt, len, list, total, err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        std::string out = std::to_string(cnt[0]) + " " + std::to_string(cnt[1]) + " " + std::to_string(cnt[2]) + ":";
        for (int i = 0; i < len; ++i) out += " " + std::to_string(list[static_cast<std::size_t>(i)]);
        return out + " total " + std::to_string(total);
    }
    bool shown(const std::string& text) const { return cap.out().find(text) != std::string::npos; }

    std::string names = "v              m              x              ";
    Numbers nind = {1, 0, 2};
    Numbers stn = {1, 1, 2};
    Numbers sizes = {3, 2};
    Numbers elad = {1, 4};
    std::string elements = "a1          a2          a3          b1          b2          ";
    std::string setNames = "A           B           ";
    std::string setTypes = "nn";
    Numbers ncomp = {3, 1, 6};
    Numbers avcnt = {3, 1, 6};
    std::string description = std::string(10, ' ');
    closure::StatementChoice in;
};

TEST_F(StatementChoices, ItemsOfStatements) {
    struct Case {
        std::vector<std::string> statements;
        std::string result;
    };
    // A result gives the counts of v, m and x, then the listed components of variables chosen in
    // part, then the total. "endogenous ;" is a statement, so the default does not apply and
    // nothing is chosen. "%all" after v adds what is left, but v after "%all" is a repetition. In
    // x the first argument varies fastest, so "b2" gives 4 5 6; "(B)" finds nothing because x is
    // over (A,B), not B alone.
    const Case cases[] = {
        {{}, "3 1 6: total 10"},
        {{"endogenous ;"}, "0 0 0: total 0"},
        {{"endogenous v 2 - 3 x ;"}, "2 0 6: 2 3 total 8"},
        {{"endogenous v %all ;"}, "3 1 6: total 10"},
        {{"endogenous %all v ;"}, "E-NOTNEW > 0 after CHAI1V called."},
        {{"endogenous v 1 ;", "exogenous m ;", "endogenous v 3 ;"}, "2 0 0: 1 3 total 2"},
        {{"endogenous v 1 ;", "endogenous v 1 ;"}, "E-NOTNEW > 0 after CHAI1V called."},
        {{"endogenous %MACRO ;"}, "0 1 0: total 1"},
        {{"endogenous %abcdef ;"}, "E-Unknown % command"},
        {{"endogenous (A,B) ;"}, "0 0 6: total 6"},
        {{"endogenous (B) ;"}, "E-None chosen from set specification"},
        {{"endogenous x(A,\"b2\") ;"}, "0 0 3: 4 5 6 total 3"},
        {{"endogenous x 4 x(A,\"b2\") ;"}, "E-NOTNEW > 0 after CLCMPA called."},
        {{"endogenous z ;"}, "E-Unknown variable"},
        {{"endogenous v 1 - ;"}, "E- can not find components."},
        {{"endogenous x(A,C) ;"}, "E-Error reading set arguments"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosen(c.statements), c.result) << (c.statements.empty() ? "" : c.statements.front());
    }
    // Run again for its printed text, as each call empties the output of the one before.
    chosen({"endogenous v 2 - 3 x ;"});
    EXPECT_TRUE(shown("  Total number (of components) chosen to"));
    EXPECT_TRUE(shown("   be endogenous is 8."));
    chosen({"endogenous %abcdef ;"});
    EXPECT_TRUE(shown(" Unknown % command '%abcdef',."));
}

TEST_F(StatementChoices, DefaultsAndMissingInformation) {
    in.deflt = 'n';
    EXPECT_EQ(chosen({}), "0 0 0: total 0");
    in.deflt = '?';
    EXPECT_EQ(chosen({}), "E-set not specified");
    EXPECT_TRUE(shown(" The endogenous variables have not been specified."));
    // A default other than the known letters is an internal error, raised only when the default is
    // needed: the statements below still work while 'q' is set.
    in.deflt = 'q';
    EXPECT_EQ(chosen({}), "E-Unexpected DEFLT");
    in.subsetInfo = false;
    EXPECT_EQ(chosen({"endogenous x(A,B) ;"}), "E-Set or variable info not available");
    EXPECT_TRUE(shown("Cannot process 'x(A,B)'."));
    // A bare list of sets needs the set information only, while arguments after a variable's name
    // need the subset information too.
    EXPECT_EQ(chosen({"endogenous (A,B) ;"}), "0 0 6: total 6");
    in.setInfo = false;
    EXPECT_EQ(chosen({"endogenous (A,B) ;"}), "E-Set or variable info not available");
}

TEST_F(StatementChoices, SubtotalStatements) {
    in.key = "subtotal";
    // Subtotal statements are read one per call, so the second does not add x to the choice. The
    // text after "=" goes into the description, filled up with blanks to its 10 characters.
    EXPECT_EQ(chosen({"subtotal v 1 = my sum ;", "subtotal x = other ;"}), "1 0 0: 1 total 1");
    EXPECT_EQ(description, "my sum    ");
    EXPECT_TRUE(shown(" (Subtotal description is 'my sum    '.)"));
    EXPECT_TRUE(shown("   be summed over is 1."));
    EXPECT_EQ(chosen({"subtotal v = a description too long ;"}), "E-Subtotal too long");
    EXPECT_TRUE(shown("  (Subtotal descriptions cannot exceed 10 characters.)"));

    // A field of 60 characters printed whole passes the terminal's width:
    // the line breaks at its mark, before the quoted field.
    std::string wide(60, ' ');
    in.subtotalDescription = services::CharField(wide);
    EXPECT_EQ(chosen({"subtotal v 1 = my sum ;"}), "1 0 0: 1 total 1");
    // The field is printed at its full width: 6 characters of text and 54 blanks make up the 60.
    EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()),
                                             {"  (Subtotal description is", "  'my sum" + std::string(54, ' ') + "'.)"}))
        << cap.out();
}

TEST_F(StatementChoices, RefusedItemsInRecoveryModeAndTheSecondList) {
    // A refused item cannot be skipped: in recovery mode it is an internal
    // error of the statement reader.
    services::qvsrec(true);
    EXPECT_EQ(chosen({"endogenous v 9 ;"}), "E-CHAI1V error");
    EXPECT_EQ(chosen({"endogenous x(A,\"zz\") ;"}), "E-CLCMPA error");

    // The choice sees the changed counts without being set up again. With no component of m
    // available, "%macro" has nothing to choose.
    avcnt = {3, 0, 6};
    EXPECT_EQ(chosen({"endogenous %macro ;"}), "E-No macros chosen");

    const std::string levels = "vl             ml             xl             ";
    // With a second list, a variable may be called by either of its names: "xl 2" is component 2
    // of x. The text for an unknown name then mentions both lists.
    in.tables.secondListGiven = true;
    in.tables.secondNames = {levels.data(), 15, 3};
    EXPECT_EQ(chosen({"endogenous xl 2 ;"}), "0 0 1: 2 total 1");
    EXPECT_EQ(chosen({"endogenous z ;"}), "E-Unknown variable");
    EXPECT_TRUE(shown(" 'z' is not one of the variables (linear or levels)."));
}

TEST_F(StatementChoices, ExcerptUnderTheRefusedItem) {
    // The refused statement is the third (after one of its own phrase, but
    // for a subtotal statement, which is read alone): the excerpt shows it
    // with the marker under the first character of the item refused, then
    // the first line of the refusal.
    services::qvscmf(true);
    services::qvsrec(false);
    // The column is the position of the refused item, counted from 1. The excerpt prints a blank
    // before the statement, so that many blanks put the marker right under it: in "endogenous v 1
    // zz ;" the first z is character 16. For a bad component number the marker points to the
    // variable, not to the number.
    struct Case {
        std::string key;
        std::string statement;
        int column;
        std::string error;
        std::string refusal;
    };
    const Case cases[] = {
        {"endogenous", "endogenous v 1 zz ;", 16, "E-Unknown variable", " 'zz' is not one of the variables."},
        {"endogenous", "endogenous v 4 ;", 12, testing_support::kNotRecovering,
         " Component number 4 chosen is out of range."},
        {"endogenous", "endogenous %abc ;", 12, "E-Unknown % command", " Unknown % command '%abc',."},
        {"endogenous", "endogenous x 1 x(A,\"b1\") ;", 16, "E-NOTNEW > 0 after CLCMPA called.",
         " Some components of 'x' have been specified more than once."},
        {"endogenous", "endogenous v 2 - 3 v 3 ;", 20, "E-NOTNEW > 0 after CHAI1V called.",
         " Some components of 'v' have been specified more than once."},
        {"subtotal", "subtotal v = a description too long ;", 14, "E-Subtotal too long",
         " Subtotal description is too long."},
    };
    for (const Case& c : cases) {
        in.key = c.key;
        // For a subtotal the statement before must have another key: a subtotal there would be
        // taken by this call, and the third statement would never be reached.
        const std::string before = c.key == "subtotal" ? "endogenous m ;" : c.key + " m ;";
        EXPECT_EQ(chosen({"exogenous m ;", before, c.statement}), c.error) << c.statement;
        const std::vector<std::string> wanted = {
            " " + c.statement, std::string(static_cast<std::size_t>(c.column), ' ') + "?",
            " %% Semantic error in Command file statement number 3 near",
            "      character number " + std::to_string(c.column) + ".", c.refusal};
        EXPECT_TRUE(testing_support::containsRun(closure_testing::shownTerminalLines(cap.out()), wanted))
            << cap.out();
    }
    // Sets named where no set information is at hand.
    in.key = "endogenous";
    in.setInfo = false;
    // The blank before the bracket makes "(A,B)" an item of its own, a list of sets and not the
    // arguments of v, so the marker stands under the bracket at character 14.
    EXPECT_EQ(chosen({"exogenous m ;", "endogenous v (A,B) ;"}), "E-Set or variable info not available");
    EXPECT_TRUE(testing_support::containsRun(
        closure_testing::shownTerminalLines(cap.out()),
        {" endogenous v (A,B) ;", std::string(14, ' ') + "?",
         " %% Semantic error in Command file statement number 2 near", "      character number 14.",
         "Cannot process '(A,B)'.", " Set name and/or variable argument info is not available."}))
        << cap.out();
}

TEST_F(StatementChoices, StatementsOfALoadedCommandFile) {
    // Statements as the loader stores them: over several lines, between
    // statements of other phrases, keywords shortened or in capitals; a
    // phrase of two words; subtotal statements one per call.
    ASSERT_EQ(load("! the closure\n"
                   "exo m ;\n"
                   "ENDOGENOUS v 2\n"
                   "   3 x(A,\"b2\") ;\n"
                   "subtotal x 1 = first of x ;\n"
                   "cumulatively-retained endogenous x 2 ;\n"
                   "endo %MACRO ;\n"
                   "subtotal v = all of v ;\n"),
              "");
    services::qvscmf(true);
    struct Step {
        std::string key;
        std::string result;
        std::string description;  // after a subtotal statement
        std::string total;        // the total's second line
    };
    // The order of the steps matters, as each call uses up the statements it reads. The first
    // takes both endogenous statements, giving 2 + 1 + 3 = 6, but not the one with the longer
    // phrase, which has to be asked for by its full key. The subtotals come out in file order,
    // even with another key asked for in between.
    const Step steps[] = {
        {"endogenous", "2 1 3: 2 3 4 5 6 total 6", "", "    be endogenous is 6."},
        {"endogenous", "3 1 6: total 10", "", "    be endogenous is 10."},  // none left: the default
        {"subtotal", "0 0 1: 1 total 1", "first of x", "    be summed over is 1."},
        {"cumulatively-retained endogenous", "0 0 1: 2 total 1", "",
         "    be cumulatively-retained endogenous is 1."},
        {"subtotal", "3 0 0: total 3", "all of v  ", "    be summed over is 3."},
    };
    for (const Step& step : steps) {
        in.key = step.key;
        // Blanked on each turn so that the text of an earlier subtotal cannot satisfy a later
        // comparison.
        description.assign(10, ' ');
        EXPECT_EQ(chosenFromStore(), step.result) << step.key;
        if (!step.description.empty()) {
            EXPECT_EQ(description, step.description);
        }
        EXPECT_TRUE(printed(step.total)) << cap.out();
    }
}

TEST_F(StatementChoices, ListCapacityReachedThroughAnItem) {
    // Room for two listed components: the list of an item, and the choice
    // built at the end, checked against it under its name.
    in.mmlist = 2;
    struct Case {
        std::string statement;
        std::string trace;
    };
    // The limit is checked in three places, each known by its trace: while a reference with
    // arguments is resolved, while numbers are read, and when the choice is put together. In the
    // last case both items fit by themselves, with one and two numbers, but together they need
    // three. "v 1 2 3" fails although it names all of v, as the numbers have to be held first.
    const Case cases[] = {
        {"endogenous x(A,\"b2\") ;", "CLCMPA"},
        {"endogenous v 1 2 3 ;", "CMGVCL"},
        {"endogenous v 1 x 1 2 ;", "SSCTL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosen({c.statement}), "E-Parameter value problem") << c.statement;
        EXPECT_TRUE(testing_support::containsRun(
            closure_testing::shownTerminalLines(cap.out()),
            {" (Parameter problem with 'MMLIST'.)", " (Current value is 2 but should be at least 3.)"}))
            << cap.out();
        EXPECT_TRUE(printed(testing_support::traceLine(c.trace))) << c.statement;
        EXPECT_TRUE(printed(testing_support::traceLine("CMCHSS"))) << c.statement;
    }
    // Exactly two numbers still fit: the limit itself is allowed.
    EXPECT_EQ(chosen({"endogenous x 1 2 ;"}), "0 0 2: 1 2 total 2");
}

}  // namespace
