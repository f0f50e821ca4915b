// Choosing components of one variable: all or nominated components, checked
// against availability, marked and reported; the shock mode's letters; the
// refused requests in recovery and batch mode; the internal checks; and
// the choice of every variable over given argument sets.
#include "closure/component_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "command/statement_store.h"
#include "services/run_control.h"
#include "tests/components/terminal_lines.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"

namespace {

using Numbers = std::vector<std::int32_t>;
using Lines = std::vector<std::string>;

// The terminal's lines without their trailing blanks and the one blank
// that begins each message; blank lines left out.
Lines shownTerminalLines(const std::string& out) {
    Lines shown = closure_testing::shownTerminalLines(out);
    for (std::string& l : shown) {
        // Only one blank is removed, so a line that was indented further keeps the rest. That is
        // why expected texts such as " and so it cannot be chosen" still start with a blank. The
        // empty test must come first, as front() needs at least one character.
        if (!l.empty() && l.front() == ' ') l.erase(0, 1);
    }
    return shown;
}

// Width of one slot in NAMES, which holds the names end to end without separators. The slot of
// variable number i begins at (i - 1) * 15, so x, the fourth, begins at 45.
constexpr std::size_t kChoiceNameLength = 15;

// Variables v (5 components, over A), w (none), m (a macro), x (4: over A2
// and B2); the availability letters and the choice array over their 10
// components.
class ComponentChoice : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        services::qvsrec(true);
        // All four names are appended before the data pointer is taken below, because appending
        // can move the string's buffer. A later change to NAMES has to keep its length for the
        // same reason.
        for (const char* n : {"v", "w", "m", "x"}) {
            std::string padded(n);
            padded.resize(kChoiceNameLength, ' ');
            names += padded;
        }
        request.nv = 4;
        request.names = {names.data(), kChoiceNameLength, 4};
        request.ncomp = ncomp;
        request.off = off;
        request.avadj = "exogenous";
        request.desc = "endogenous";
        request.avstat = avstat;
        request.avcnt = avcnt;
        request.avcheck = true;
        request.stat = services::CharField(stat);
        request.cnt = cnt;
        request.nomlist = nominated;
        request.final = 'y';
        request.mark = 't';
        request.line = 80;
    }
    // Chooses from VNAME: WHICH "a" when NOM is empty, else "s" with NOM.
    Lines choose(std::string_view vname, const Numbers& nom = {}) {
        cap.clear();
        err.clear();
        // The nominations are assigned to the request anew because the length, and perhaps the
        // storage, of the vector changes from call to call. STAT and CNT are not reset here:
        // choices add up over several calls in one test unless the test sets them back, while
        // RESULT starts afresh each time.
        nominated = nom;
        request.nomlist = nominated;
        request.vname = vname;
        // An empty NOM stands for "all components", so a request of type "s" with nothing
        // nominated cannot be made through this helper. It also overwrites any WHICH that a test
        // has set.
        request.which = nom.empty() ? 'a' : 's';
        request.nnom = static_cast<int>(nom.size());
        result = {};
        closure::cai1v2(request, result, err);
        return shownTerminalLines(cap.out());
    }

    std::string names;
    Numbers ncomp = {5, 0, 1, 4};
    // Each offset is the sum of the component counts before it: 0, 5, 5 + 0, 5 + 0 + 1. Component
    // k of a variable has its letter at index off + k - 1, so component 3 of x is at index 8.
    // Since w has no components, it shares offset 5 with m.
    Numbers off = {0, 5, 5, 6};
    std::string avstat = "yyyyyyyyyy";
    // Must agree with the number of "y" letters in each variable's stretch of AVSTAT; a test that
    // changes one has to change the other, or the choice ends in an internal error instead of the
    // message under test.
    Numbers avcnt = {5, 0, 1, 4};
    std::string stat = "nnnnnnnnnn";
    Numbers cnt = {0, 0, 0, 0};
    Numbers nominated;
    closure::ChoiceRequest request;
    closure::ChoiceResult result;
};

TEST_F(ComponentChoice, AllOrSomeComponentsChosen) {
    // The name is given in upper case and found as "v"; the message shows the stored spelling.
    // IVAR below counts from 1, so the first variable gives 1.
    EXPECT_EQ(choose("V"), Lines{"(All components of 'v' chosen to be endogenous.)"});
    EXPECT_EQ(stat, "yyyyynnnnn");
    EXPECT_EQ(result.ivar, 1);
    EXPECT_EQ(result.nnew, 5);
    EXPECT_EQ(result.done, 1);
    EXPECT_EQ(cnt[0], 5);

    // Three of x's four, one of them already chosen.
    stat = "nnnnnnyynn";
    cnt = {0, 0, 0, 1};
    // Component 1 already has "y" and counts under NOTNEW; 3 and 4 are new. CNT grows by the new
    // ones only: 1 + 2 = 3. The neighbouring numbers 3 and 4 are reported as the range "3-4".
    EXPECT_EQ(choose("x", {1, 3, 4}),
              (Lines{"(The following components of 'x' have been chosen to be endogenous :", "1, 3-4",
                     "(1 of these components were already endogenous.)"}));
    EXPECT_EQ(stat, "nnnnnnyyyy");
    EXPECT_EQ(result.nnew, 2);
    EXPECT_EQ(result.notnew, 1);
    EXPECT_EQ(cnt[3], 3);

    // A variable without components: the line about all, nothing added.
    EXPECT_EQ(choose("w"), Lines{"(All components of 'w' chosen to be endogenous.)"});
    EXPECT_EQ(result.done, 1);
    EXPECT_EQ(result.nnew, 0);
}

TEST_F(ComponentChoice, UnavailableComponentsPassedOverOrRefused) {
    avstat = "ynyynyyyyy";
    avcnt = {3, 0, 1, 4};
    // Asking for all components skips the unavailable 2 and 5 without complaint, but the message
    // then lists what was chosen instead of saying "All components".
    EXPECT_EQ(choose("v"), (Lines{"(The following components of 'v' have been chosen to be endogenous :", "1, 3-4"}));
    EXPECT_EQ(stat, "ynyynnnnnn");

    stat = "nnnnnnnnnn";
    // A nominated component that is unavailable refuses the whole request: component 1 is
    // available, yet its letter stays "n". ERR stays blank because in recovery mode a refusal is
    // reported through DONE = 0 and the terminal.
    EXPECT_EQ(choose("v", {1, 2}),
              (Lines{"Component number 2 of variable 'v' is not exogenous",
                     " and so it cannot be chosen to be endogenous.", "(No change made to components of 'v'.)"}));
    EXPECT_EQ(result.done, 0);
    EXPECT_EQ(stat, "nnnnnnnnnn");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(ComponentChoice, LongMessagesBreakAtTheirMark) {
    // x renamed to a name of 15 characters; a description and an adjective
    // long enough to pass the terminal's width after it.
    names.replace(45, kChoiceNameLength, "abcdefghijklmno");
    // With this description the "all" message needs 49 characters up to "chosen to be" and 35 more
    // after it, 84 in all against a width of 80, so it breaks there. With plain "endogenous" it
    // needs 62 and stays whole.
    request.desc = "cumulatively-retained endogenous";
    request.avadj = "available to be retained as well";
    struct Case {
        Numbers nom;
        std::string avstat;
        Lines shown;
    };
    const Case cases[] = {
        {{}, "yyyyyyyyyy",
         {"(All components of 'abcdefghijklmno' chosen to be", "cumulatively-retained endogenous.)"}},
        {{2, 4}, "yyyyyyyyyy",
         {"(The following components of 'abcdefghijklmno' have been chosen to be",
          "cumulatively-retained endogenous :", "2, 4"}},
        {{3}, "yyyyyyyyny",
         {"Component number 3 of variable 'abcdefghijklmno' is not",
          "available to be retained as well",
          " and so it cannot be chosen to be cumulatively-retained endogenous.",
          "(No change made to components of 'abcdefghijklmno'.)"}},
    };
    for (const Case& c : cases) {
        // Without this reset the components marked by the first case would be reported as already
        // chosen in the second, adding a line to its message.
        stat = "nnnnnnnnnn";
        avstat = c.avstat;
        request.avstat = avstat;
        // Counted from index 6, where x's letters begin, so that the count agrees with the letters
        // of each case: 4 for the first two, 3 for the last.
        avcnt[3] = static_cast<std::int32_t>(std::count(avstat.begin() + 6, avstat.end(), 'y'));
        EXPECT_EQ(choose("abcdefghijklmno", c.nom), c.shown);
    }
    // Short enough for one line: no break.
    request.desc = "endogenous";
    stat = "nnnnnnnnnn";
    avstat = "yyyyyyyyyy";
    request.avstat = avstat;
    avcnt[3] = 4;
    EXPECT_EQ(choose("abcdefghijklmno"), Lines{"(All components of 'abcdefghijklmno' chosen to be endogenous.)"});
}

TEST_F(ComponentChoice, CommandFileExcerptBeforeTheRefusal) {
    // The request comes from the second statement; its position is the
    // blank before the word the marker is to stand under (here "6").
    command::qvcm = testing_support::storeOf({"exogenous m ;", "endogenous v 2 6 ;"});
    request.statement = 2;
    // Counting from 1, "endogenous" fills 1 to 10, "v" is at 12, "2" at 14 and the blank at 15.
    // The marker therefore stands under character 16, the number the excerpt reports.
    request.position = 15;
    const Lines excerpt = {"endogenous v 2 6 ;", "               ?",
                           "%% Semantic error in Command file statement number 2 near",
                           "     character number 16."};
    const Lines refusal = {"Component number 6 chosen is out of range.", "Variable 'v' only has 5 components.",
                           "(No change made to components of 'v'.)"};
    struct Case {
        bool fromFile;
        bool positionKnown;
        bool excerptShown;
    };
    // The excerpt needs both a command file as the source and a known position; if either is
    // lacking, the refusal appears alone. The refusal's own lines are the same in the three cases.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        services::qvscmf(c.fromFile);
        request.positionKnown = c.positionKnown;
        Lines want = c.excerptShown ? excerpt : Lines{};
        want.insert(want.end(), refusal.begin(), refusal.end());
        EXPECT_EQ(choose("v", {2, 6}), want) << c.fromFile << c.positionKnown;
        EXPECT_EQ(stat, "nnnnnnnnnn");
    }
    // The statement store is global, so it is emptied again to keep these statements out of later
    // tests.
    command::qvcm = command::StatementStore{};
}

TEST_F(ComponentChoice, UnavailableComponentNamedByItsElements) {
    // x over (A2, B2), both with known elements; component 3 is (a1, b2).
    const Numbers nind = {1, 0, 0, 2};
    // The argument sets of the variables one after another: the first entry belongs to v, the next
    // two to x, as NIND gives 1, 0, 0 and 2 arguments.
    const Numbers stn = {1, 1, 2};
    const Numbers sizes = {2, 2};
    // Where each set's elements begin in ELEMENTS, counted from 1: A2 has entries 1 and 2, B2 has
    // 3 and 4.
    const Numbers elad = {1, 3};
    const std::string status = "kk";
    const std::string elements = "a1          a2          b1          b2          ";
    const std::string setNames = "A2          B2          ";
    request.argumentTablesKnown = true;
    request.nind = nind;
    request.stn = stn;
    request.sets = {sizes, {setNames.data(), 12, 2}, {status.data(), 1, 2}, elad, {elements.data(), 12, 4}};
    avstat = "yyyyyyyyny";
    avcnt = {5, 0, 1, 3};
    // The first argument varies fastest: (a1,b1), (a2,b1), (a1,b2), (a2,b2). Component 3 is thus
    // named x(a1,b2).
    EXPECT_EQ(choose("x", {3}),
              (Lines{"x(a1,b2) [this is component number 3] is not exogenous",
                     " and so it cannot be chosen to be endogenous.", "(No change made to components of 'x'.)"}));
    EXPECT_EQ(stat, "nnnnnnnnnn");
}

TEST_F(ComponentChoice, FaultyNominationsChangeNothing) {
    struct Case {
        Numbers nom;
        Lines shown;
    };
    // One valid number beside a bad one does not save the request. In the last case each number is
    // within 1 to 5, but six of them are more than v has, so the refusal is about how many were
    // nominated.
    const Case cases[] = {
        {{2, 6}, {"Component number 6 chosen is out of range.", "Variable 'v' only has 5 components.",
                  "(No change made to components of 'v'.)"}},
        {{0}, {"Component number 0 chosen is out of range.", "Variable 'v' only has 5 components.",
               "(No change made to components of 'v'.)"}},
        {{1, 2, 3, 4, 5, 5}, {"The number of components nominated (6) is out of range.",
                              "Variable 'v' only has 5 components.", "(No change made to components of 'v'.)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose("v", c.nom), c.shown);
        EXPECT_EQ(result.done, 0);
        EXPECT_EQ(stat, "nnnnnnnnnn");
        EXPECT_EQ(cnt[0], 0);
    }
    EXPECT_EQ(choose("z"), Lines{"'z' is not one of the variables."});
    EXPECT_EQ(result.done, 0);
}

TEST_F(ComponentChoice, VariableWithNoneAvailable) {
    avstat = "nnnnnyyyyy";
    avcnt = {0, 0, 1, 4};
    EXPECT_EQ(choose("v"), (Lines{"No components of 'v' are exogenous.", "Hence none can be chosen to be endogenous.",
                                  "(No change made to components of 'v'.)"}));
    EXPECT_EQ(result.done, 0);

    // "summed over" and "shocked" with the setting: nothing chosen, accepted.
    request.desc = "summed over";
    // The same request that was refused above is accepted with this description: DONE is 1
    // although no letter changes.
    EXPECT_EQ(choose("v"), Lines{"(Zero components of 'v' have been chosen to be summed over.)"});
    EXPECT_EQ(result.done, 1);
    request.desc = "shocked";
    command::sh0x.NoneExogenousOk = true;
    EXPECT_EQ(choose("v"), Lines{"(Zero components of 'v' have been chosen to be shocked.)"});
    // The setting is global; putting it back shows the refusal returning and keeps the setting
    // from reaching other tests.
    command::sh0x.NoneExogenousOk = false;
    EXPECT_EQ(choose("v").front(), "No components of 'v' are exogenous.");
    EXPECT_EQ(stat, "nnnnnnnnnn");
}

TEST_F(ComponentChoice, BatchModeEndsTheRun) {
    services::qvsrec(false);
    const Lines shown = choose("v", {9});
    // An assertion rather than an expectation, because the index 2 below must exist.
    ASSERT_GE(shown.size(), 3U);
    EXPECT_EQ(shown[2], "(No change made to components of 'v'.)");
    // Outside recovery mode the refusal is still explained to the user first and then becomes an
    // error. No advice is written, unlike for the internal checks, since the cause is the input.
    EXPECT_EQ(err.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(shown.back(), " (E-Unexpected input in non-recovery mode)");
    EXPECT_NE(cap.out().find("CAI1V2"), std::string::npos);
    EXPECT_FALSE(adviceWritten());
    EXPECT_EQ(stat, "nnnnnnnnnn");
}

TEST_F(ComponentChoice, ShockModeLetters) {
    request.desc = "shocked";
    request.mark = '?';
    request.final = 't';
    stat = "nyatnnnnnn";
    // The letters n, y, a, t, n become N, T, T, T, N. The two "n" are new and give CNT 2; "a" and
    // "t" give NOTNEW 2; "y" becomes "T" but is counted in neither.
    EXPECT_EQ(choose("v"), (Lines{"(All components of 'v' chosen to be \"tshocked\".)",
                                  "(2 of these components were already \"tshocked\".)"}));
    // Newly shocked "N", already shocked in some way "T"; "a" and "t" count
    // as already shocked with FINAL "t".
    EXPECT_EQ(stat.substr(0, 5), "NTTTN");
    EXPECT_EQ(cnt[0], 2);
    EXPECT_EQ(result.notnew, 2);

    request.final = 'a';
    stat = "nnnnnnynnn";
    // With FINAL "a" the earlier "y" of component 1 turns into "A" and the "n" of component 2 into
    // "N". No line about components already "ashocked" appears, so "y" does not count as such.
    EXPECT_EQ(choose("x", {1, 2}),
              (Lines{"(The following components of 'x' have been chosen to be \"ashocked\" :", "1-2"}));
    EXPECT_EQ(stat.substr(6), "ANnn");

    stat = "nnnnnnqnnn";
    choose("x", {1});
    EXPECT_EQ(err.trimmed(), "E-Unexpected SUBSET case 0");
}

TEST_F(ComponentChoice, InternalChecks) {
    request.which = 'q';
    // Called directly because choose() would replace the WHICH under test.
    closure::cai1v2(request, result, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected WHICH");
    EXPECT_TRUE(adviceWritten());

    // One more than the 80 that the other tests use. Each faulty value is put back before the next
    // check, so that the next error can come only from its own cause.
    request.line = 81;
    choose("v");
    EXPECT_EQ(err.trimmed(), "E-LINE not long enough");
    request.line = 80;

    const std::string longDesc(81, 'd');
    request.desc = longDesc;
    choose("v");
    EXPECT_EQ(err.trimmed(), "E-SSDSC2 not long enough");
    request.desc = "endogenous";

    // An availability count that does not match the letters.
    avcnt = {4, 0, 1, 4};
    choose("v");
    EXPECT_EQ(err.trimmed(), "E-BGCOMP,BIGSET,BIGVAL problem");
}

// chsvs over the same variables with their argument sets: v over set 1, x
// over sets 2 and 3, m and w without arguments.
class ArgumentSetChoice : public ComponentChoice {
protected:
    int chooseBySets(const Numbers& required) {
        cap.clear();
        err.clear();
        // Kept in a member so that the numbers outlive this call. DVORD and DVLEN are members too,
        // which lets the record of chosen variables grow over several calls in one test.
        required_ = required;
        closure::ArgumentSetChoice s;
        s.nargof = nargof;
        s.argsets = argsets;
        s.setNames = {setNames.data(), 12, 3};
        s.nargs = static_cast<int>(required.size());
        s.required = required_;
        s.record = true;
        s.dvord = dvord;
        s.dvlen = &dvlen;
        // A value that no choice returns, so a call that fails to set it cannot pass for one that
        // chose nothing.
        int nchosen = -1;
        closure::chsvs(request, s, nchosen, err);
        return nchosen;
    }
    Numbers nargof = {1, 0, 0, 2};
    Numbers argsets = {1, 2, 3};
    std::string setNames = "A           A2          B2          ";
    Numbers required_;
    // Room for two recorded variables; the third one chosen in the test below provokes the error.
    Numbers dvord = Numbers(2, 0);
    int dvlen = 0;
};

TEST_F(ArgumentSetChoice, VariablesOverTheSetsChosen) {
    EXPECT_EQ(chooseBySets({2, 3}), 1);
    EXPECT_EQ(stat, "nnnnnnyyyy");
    EXPECT_EQ(dvlen, 1);
    EXPECT_EQ(dvord[0], 4);
    // Again: recorded once only.
    EXPECT_EQ(chooseBySets({2, 3}), 1);
    EXPECT_EQ(dvlen, 1);

    // The macro variables: m (w has no available component).
    EXPECT_EQ(chooseBySets({}), 1);
    EXPECT_EQ(stat, "nnnnnyyyyy");
    EXPECT_EQ(dvlen, 2);
    // v would be the third variable recorded after x and m, and DVORD has room for two. The count
    // of variables chosen still comes back as 1.
    EXPECT_EQ(chooseBySets({1}), 1);
    EXPECT_EQ(err.trimmed(), "E-DVORD is too small");

    // The order of the sets matters: x is over (A2,B2), so a request for (B2,A2) finds nothing.
    // That is a message and a count of 0, not a variable matched by its sets alone.
    EXPECT_EQ(chooseBySets({3, 2}), 0);
    EXPECT_EQ(shownTerminalLines(cap.out()),
              (Lines{"There are no variables of the form", "'(B2,A2)'", "available for selection."}));
    // m's letter in AVSTAT is still "y"; setting its available count to 0 is enough to leave no
    // macro variable to choose.
    avcnt = {5, 0, 0, 4};
    EXPECT_EQ(chooseBySets({}), 0);
    EXPECT_EQ(shownTerminalLines(cap.out()), Lines{"There are no macro variables available for selection."});
}

}  // namespace
