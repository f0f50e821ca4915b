// The variable headers of Solution-type files and the Environment file,
// written in both write types and read back record by record and with the
// Header Array readers.
#include "closure/variable_headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solution_headers/model_identification.h"
#include "platform/memory.h"
#include "services/basic_settings.h"
#include "tests/closure/solution_files.h"

namespace {

using solution_testing::decodedLabel;
using solution_testing::TextTable;

// Four variables: "c" condensed, "o" neither, "b" backsolved, "c"; their
// arguments over the sets 1 to 3, of which set 2 is a post-simulation set.
struct VariableTables {
    // Columns are parallel: entry i of names, ncomp, status, nargs and labels describes the same
    // variable, and nvar() is taken from names. A variable added here needs an entry in each of
    // the five, plus its share of argsets.
    std::vector<std::string> names{"p_X", "other", "q_Y", "longname_15chr"};
    std::vector<int> ncomp{6, 1, 3, 2};
    std::string status = "cobc";
    std::vector<int> nargs{2, 1, 1, 1};
    // One flat list shared out by nargs: p_X takes 1 and 3, other takes 2, q_Y takes 3 and
    // longname_15chr takes 1. Its length has to stay the sum of nargs, 2+1+1+1 = 5, which the
    // tests pass to wrvcal as a literal.
    std::vector<int> argsets{1, 3, 2, 3, 1};
    std::vector<std::string> labels{"label X", "label other", "label Y", "label long"};
    // One letter for each set, not for each variable; its length, 3, is the number of sets that
    // cva passes on.
    std::string stpostsim = "nyn";
    int nvar() const { return static_cast<int>(names.size()); }
};

class VariableHeaders : public solution_testing::SolutionFileTest {
protected:
    // Runs zgwcva on a whole VariableTables, deriving both counts from the tables so that a test
    // can change one column alone. The outcome is left in err, which the caller clears beforehand
    // and checks afterwards.
    void cva(char action, int unit, const std::string& style, const VariableTables& v, bool renumber) {
        // Named locals, because the views passed below refer to these tables and must stay usable
        // until the call returns.
        const TextTable status = TextTable::letters(v.status), labels(v.labels, 80),
                        post = TextTable::letters(v.stpostsim);
        closure::zgwcva(action, unit, style, v.nvar(), status.view(), v.nargs, v.argsets, labels.view(), renumber,
                        static_cast<int>(v.stpostsim.size()), post.view(), err);
    }
};

TEST_F(VariableHeaders, SelectionLettersQualifyTheLongNames) {
    const VariableTables v;
    const TextTable names(v.names, 15);
    // The letter picks only the wording added to the long names. The tables are the same in each
    // round, and all four variables are expected back whichever letter is given.
    const struct {
        char which;
        std::string qualifier;
    } cases[] = {{'b', " (condensed+backsolved)"}, {'c', " (condensed only)"}, {'?', ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        // The question mark is replaced by q in the file name, giving vq.sl4, since some platforms
        // do not allow that character in names.
        const std::string file = std::string("v") + (c.which == '?' ? 'q' : c.which) + ".sl4";
        const int unit = newFile(file, "ha");
        closure::wrvars(unit, "ha", c.which, 4, 4, names.view(), v.ncomp, err);
        const TextTable labels(v.labels, 80);
        // The 5 is the length of argsets and must cover the sum of nargs; a test further down
        // passes 4 and expects a refusal.
        closure::wrvcal(unit, "ha", c.which, 4, v.nargs, 5, v.argsets, labels.view(), err);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        // Closed first, because the checks below open the file again by its name.
        closeFile(unit);
        // XXWT comes from neither routine under test: it heads the files here unless newFile gets
        // false as its third argument, as in the Environment file test.
        EXPECT_EQ(harHeaders(file), (std::vector<std::string>{"XXWT", "VARS", "VNCP", "VCNA", "VCAR", "VCLB"}));
        const auto vars = harArray(file, "VARS");
        EXPECT_EQ(vars.longName, "Names of the variables" + c.qualifier);
        EXPECT_EQ(vars.strings, v.names);
        // Four names in a field of 15 characters, the width given to the names table; the strings
        // themselves compare equal without padding.
        EXPECT_EQ(vars.dims, (std::vector<int>{4, 15}));
        // No qualifier is expected here, unlike the other long names, so this text is the same for
        // all three letters.
        EXPECT_EQ(harArray(file, "VNCP").longName, "Number of components of variables at header VARS");
        EXPECT_EQ(harArray(file, "VNCP").integers, v.ncomp);
        EXPECT_EQ(harArray(file, "VCNA").longName, "VCNIND - number of arguments for variables" + c.qualifier);
        EXPECT_EQ(harArray(file, "VCNA").integers, v.nargs);
        EXPECT_EQ(harArray(file, "VCAR").longName, "VCSTN - arguments for variables" + c.qualifier);
        EXPECT_EQ(harArray(file, "VCAR").integers, v.argsets);
        EXPECT_EQ(harArray(file, "VCLB").longName, "VCLB - labelling information for variables" + c.qualifier);
        EXPECT_EQ(harArray(file, "VCLB").strings, v.labels);
    }

    // Another letter; in "4b" the letter is not used.
    const int unit = newFile("bad.sl4", "ha");
    // The string serves twice: it chooses the routine to call and is the name expected in the
    // traceback.
    for (const char* trace : {"WRVARS", "WRVCAL"}) {
        SCOPED_TRACE(trace);
        // Both are emptied in each round, so that the second routine cannot pass on the message
        // left by the first.
        cap.clear();
        err.clear();
        // Converted to std::string because comparing two const char pointers would compare
        // addresses, not text.
        if (std::string(trace) == "WRVARS") {
            closure::wrvars(unit, "ha", 'x', 4, 4, names.view(), v.ncomp, err);
        } else {
            const TextTable labels(v.labels, 80);
            closure::wrvcal(unit, "ha", 'x', 4, v.nargs, 5, v.argsets, labels.view(), err);
        }
        EXPECT_EQ(err.trimmed(), "E-Unexpected WhichVar:x");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced(trace));
    }
    // err still holds the refusal of WRVCAL, and the next check expects it to be empty.
    err.clear();
    const int blocked = newFile("x.sl4", "4b");
    closure::wrvars(blocked, "4b", 'x', 4, 4, names.view(), v.ncomp, err);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(VariableHeaders, BlockedFormHoldsTheRecordsAndBlocks) {
    const VariableTables v;
    const TextTable names(v.names, 15), labels(v.labels, 80), status = TextTable::letters(v.status);
    const int unit = newFile("v.sl4", "4b");
    closure::wrvars(unit, "4b", 'b', 4, 4, names.view(), v.ncomp, err);
    closure::wrvcal(unit, "4b", 'b', 4, v.nargs, 5, v.argsets, labels.view(), err);
    closure::wrvcst(unit, "4b", 4, status.view(), err);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    closeFile(unit);
    // There is no VNCP here: the component counts follow the names as a second block under VARS.
    EXPECT_EQ(heads("v.sl4"), (std::vector<std::string>{"XXWT", "VARS", "VCNA", "VCAR", "VCLB", "VCST"}));
    const std::vector<std::string> r = records("v.sl4");
    // A cursor into the records: after() sets it just past a head, and blockAt() moves it on past
    // the block it reads. Consecutive blocks under one head therefore have to be read in file
    // order.
    std::size_t at = after(r, "VARS");
    // The third argument is the text width, matching the width of the table written: 15 for names,
    // 80 for labels, 1 for status letters. It is left out for integer blocks.
    EXPECT_EQ(blockAt(r, at, 15).texts, v.names);
    EXPECT_EQ(blockAt(r, at).integers, v.ncomp);
    at = after(r, "VCNA");
    EXPECT_EQ(blockAt(r, at).integers, v.nargs);
    at = after(r, "VCAR");
    EXPECT_EQ(blockAt(r, at).integers, v.argsets);
    at = after(r, "VCLB");
    EXPECT_EQ(blockAt(r, at, 80).texts, v.labels);
    at = after(r, "VCST");
    EXPECT_EQ(blockAt(r, at, 1).texts, (std::vector<std::string>{"c", "o", "b", "c"}));
}

TEST_F(VariableHeaders, StatusLettersAndTheRefusals) {
    const VariableTables v;
    const TextTable status = TextTable::letters(v.status), names(v.names, 15), labels(v.labels, 80);
    const int unit = newFile("s.sl4", "ha");
    closure::wrvcst(unit, "ha", 4, status.view(), err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    const auto vcst = harArray("s.sl4", "VCST");
    EXPECT_EQ(vcst.longName, "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]");
    // wrvcst makes no selection, so the \"o\" of the second variable is written too. Leaving such
    // variables out is done by zgwcva.
    EXPECT_EQ(vcst.strings, (std::vector<std::string>{"c", "o", "b", "c"}));

    const int other = newFile("o.sl4", "ha");
    // Each entry pairs a routine with the name expected in its traceback. The lambdas hold
    // references to the locals above and run only inside this test, after err and the capture have
    // been cleared.
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"WRVARS", [&] { closure::wrvars(other, "zz", 'b', 4, 4, names.view(), v.ncomp, err); }},
        {"WRVCAL", [&] { closure::wrvcal(other, "zz", 'b', 4, v.nargs, 5, v.argsets, labels.view(), err); }},
        {"WRVCST", [&] { closure::wrvcst(other, "zz", 4, status.view(), err); }},
        {"ZGWCVA", [&] { cva('b', other, "zz", v, false); }}};
    for (const auto& [trace, call] : calls) {
        SCOPED_TRACE(trace);
        cap.clear();
        err.clear();
        call();
        EXPECT_EQ(err.trimmed(), "E-Unexpected WriteType:zz");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced(trace));
    }
    // More arguments than the list of argument sets holds.
    cap.clear();
    err.clear();
    // Only the stated length drops to 4, while nargs still adds up to 5 and the vector still has
    // five entries. The refusal thus depends on the count passed.
    closure::wrvcal(other, "ha", 'b', 4, v.nargs, 4, v.argsets, labels.view(), err);
    EXPECT_EQ(err.trimmed(), decodedLabel("E 1 110"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("WRVCAL"));
}

// Action b keeps the variables with status c or b, here the first, third and fourth; action c
// keeps the first and fourth. Their argument sets close up in the same order: 1,3 then 3 then 1
// for b, and 1,3 then 1 for c. With renumbering each 3 becomes 2, giving 1,2,2,1 and 1,2,1.
TEST_F(VariableHeaders, CondensedAndBacksolvedVariablesSelectedAndRenumbered) {
    const VariableTables v;
    struct Case {
        char action;
        bool renumber;
        std::vector<int> nargs, argsets;
        // status stays empty for action c, because no VCST header is written then and nothing is
        // compared with it.
        std::vector<std::string> labels, status;
        std::string qualifier;
    };
    const Case cases[] = {
        // Set 2 is a post-simulation set: set 3 becomes set 2.
        {'b', true, {2, 1, 1}, {1, 2, 2, 1}, {"label X", "label Y", "label long"}, {"c", "b", "c"},
         " (condensed+backsolved)"},
        {'b', false, {2, 1, 1}, {1, 3, 3, 1}, {"label X", "label Y", "label long"}, {"c", "b", "c"},
         " (condensed+backsolved)"},
        {'c', true, {2, 1}, {1, 2, 1}, {"label X", "label long"}, {}, " (condensed only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " renumber " << c.renumber);
        // Action and renumbering both enter the name, so the three cases write separate files:
        // zbr.sl4, zb.sl4 and zcr.sl4.
        const std::string file = std::string("z") + c.action + (c.renumber ? "r" : "") + ".sl4";
        const int unit = newFile(file, "ha");
        cva(c.action, unit, "ha", v, c.renumber);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        closeFile(unit);
        std::vector<std::string> headers{"XXWT", "VCNA", "VCAR", "VCLB"};
        if (c.action == 'b') headers.push_back("VCST");
        EXPECT_EQ(harHeaders(file), headers);
        EXPECT_EQ(harArray(file, "VCNA").integers, c.nargs);
        EXPECT_EQ(harArray(file, "VCNA").longName, "VCNIND - number of arguments for variables" + c.qualifier);
        EXPECT_EQ(harArray(file, "VCAR").integers, c.argsets);
        EXPECT_EQ(harArray(file, "VCLB").strings, c.labels);
        if (c.action == 'b') {
            EXPECT_EQ(harArray(file, "VCST").strings, c.status);
        }
    }

    // The same in "4b".
    const int unit = newFile("z.sl4", "4b");
    cva('b', unit, "4b", v, true);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    closeFile(unit);
    EXPECT_EQ(heads("z.sl4"), (std::vector<std::string>{"XXWT", "VCNA", "VCAR", "VCLB", "VCST"}));
    const std::vector<std::string> r = records("z.sl4");
    std::size_t at = after(r, "VCAR");
    EXPECT_EQ(blockAt(r, at).integers, (std::vector<int>{1, 2, 2, 1}));
}

TEST_F(VariableHeaders, SelectionFailures) {
    struct Case {
        const char* what;
        char action;
        // Spoils one column of a fresh VariableTables, so that each case differs from a working
        // one in a single point.
        std::function<void(VariableTables&)> change;
        bool renumber;
        std::string error;
    };
    // The spoilt values in numbers: \"bobb\" has no c for action c to select, and \"oooo\" has
    // nothing for action b. A three-entry argsets cannot serve the 5 arguments that nargs asks
    // for. Set 4 has no letter in the three-letter stpostsim.
    const Case cases[] = {
        {"another action", 'x', [](VariableTables&) {}, false, "E-Unexpected ACTION"},
        {"no condensed variable", 'c', [](VariableTables& v) { v.status = "bobb"; }, false, "E-Unexpected TempNUMVC"},
        {"no variable of either status", 'b', [](VariableTables& v) { v.status = "oooo"; }, false,
         "E-Unexpected TempNUMVC"},
        // The numbers of arguments run past the argument-set list.
        {"argument list too short", 'b', [](VariableTables& v) { v.argsets = {1, 3, 2}; }, false, "E-Count problem"},
        {"argument set beyond the sets", 'b', [](VariableTables& v) { v.argsets = {1, 4, 2, 3, 1}; }, true,
         decodedLabel("E 2 180")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariableTables v;
        c.change(v);
        cap.clear();
        err.clear();
        const int unit = newFile("f.sl4", "ha");
        cva(c.action, unit, "ha", v, c.renumber);
        // EXPECT and not ASSERT, so that closeFile below is still reached after a mismatch and the
        // next case can use f.sl4 again.
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("ZGWCVA"));
        closeFile(unit);
    }

    // A failed allocation of the temporary tables.
    cap.clear();
    err.clear();
    const int unit = newFile("m.sl4", "ha");
    {
        // The override lasts as long as this object. The file is opened before the block and the
        // checks come after it, so only the call of zgwcva meets the refused request.
        const platform::AllocationOverride refuse({.failRequest = 3});
        cva('b', unit, "ha", VariableTables{}, true);
    }
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ZGWCVA"));
}

TEST_F(VariableHeaders, EnvironmentFileInBothWriteTypes) {
    const VariableTables v;
    const TextTable names(v.names, 15);
    // Exogenous: all of p_X, component 2 of q_Y; endogenous the rest.
    const std::vector<int> exoCounts{6, 0, 1, 0}, endoCounts{0, 1, 2, 2};
    // Only q_Y is split, so only its component numbers are listed: 2 exogenous, 1 and 3
    // endogenous. Variables wholly on one side are settled by their counts. The zeros are padding;
    // the call passes 1 and 2 as the numbers of entries in use, and the padding does not reach the
    // file.
    const std::vector<int> exoList{2, 0, 0}, endoList{1, 3, 0};
    // wren4 has no argument for the write type, so the test sets this shared value. It is kept
    // here and put back once the loop has ended, since other tests may read it.
    const services::FixedString saved = services::qvbas1.SolutionWriteStyle;
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        services::qvbas1.SolutionWriteStyle.assign(style);
        const std::string file = "env_" + style + ".en4";
        const int unit = newFile(file, style, false);
        closure::wren4(unit, "MODEL1  ", 3, "ident", 4, names.view(), v.ncomp, exoCounts, endoCounts, 3, 1, exoList,
                       2, endoList, err);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        closeFile(unit);
        if (style == "ha") {
            // In \"ha\" each array has its own header. In \"4b\" the same data sits under four
            // heads, with VNCP folded into VARS, OREL into OREX and ORNL into ORND as second
            // blocks.
            EXPECT_EQ(harHeaders(file),
                      (std::vector<std::string>{"MODL", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL"}));
            EXPECT_EQ(harArray(file, "VARS").longName, "Names of the variables");
            EXPECT_EQ(harArray(file, "OREX").longName, "Exogenous components");
            EXPECT_EQ(harArray(file, "OREL").longName, "LIST for Exogenous components");
            EXPECT_EQ(harArray(file, "ORNL").integers, (std::vector<int>{1, 3}));
            continue;
        }
        const std::vector<std::string> r = records(file);
        EXPECT_EQ(heads(file), (std::vector<std::string>{"MODL", "VARS", "OREX", "ORND"}));
        std::size_t at = after(r, "MODL");
        // The model name keeps its two trailing blanks, so the number that follows stays in its
        // column.
        EXPECT_EQ(r[at], "    MODEL1  " + ha_testing::i4(3) + "ident");
        at = after(r, "VARS");
        EXPECT_EQ(blockAt(r, at, 15).texts, v.names);
        EXPECT_EQ(blockAt(r, at).integers, v.ncomp);
        at = after(r, "OREX");
        EXPECT_EQ(blockAt(r, at).integers, exoCounts);
        EXPECT_EQ(blockAt(r, at).integers, (std::vector<int>{2}));
        at = after(r, "ORND");
        EXPECT_EQ(blockAt(r, at).integers, endoCounts);
        EXPECT_EQ(blockAt(r, at).integers, (std::vector<int>{1, 3}));
        // The cursor has reached the last record, which shows that nothing follows the endogenous
        // list.
        EXPECT_EQ(at, r.size());
    }
    services::qvbas1.SolutionWriteStyle = saved;
}

}  // namespace
