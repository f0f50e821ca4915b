// Component-number lists: numbers, ranges, commas and the three end rules,
// every line in error with its marker and message, lists over several
// lines, lists too long for the variable or the array; reading a list at
// the terminal or from a Stored-input file; the two printers.
#include "closure/component_number_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/assertions.h"
#include "services/run_control.h"
#include "tests/components/terminal_lines.h"
#include "tests/common/capture.h"
#include "tests/services/input_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Numbers = std::vector<std::int32_t>;

// One line of a list and the action it is passed with.
struct ListLine {
    std::string action, text;
};

// What clcmp2 gave after the last line.
struct ParsedList {
    // A value of -1 means the call has not set the field. numbers stays empty when count does not
    // fit the places left in the array, so count and numbers can disagree after an error.
    Numbers numbers;
    int count = -1;
    bool ok = false, done = false, incr = false;
    int endpos = -1;
    Lines shown;
    std::string err;
};

// How a list ends and what it may hold.
struct ListRules {
    // The tests fill these fields by position, so their order matters: {0, true, false} means no
    // count, an end at a non-number and no semicolon. clcmp2 refuses a call with none of ntot,
    // endni and endsco in force, and one that joins endsco to either of the others.
    int ntot = 0;
    bool endni = false, endsco = true, allowdup = false;
    // max is the size of the list array and nsofar the number of entries at its front already in
    // use. With max 5 and nsofar 3 there are 2 places left, so three new numbers need an array of
    // 6 and are refused.
    int max = 20, nsofar = 0;
    // With check on, the list is measured against ncomp before the array size: 1-10 with ncomp 4
    // and max 5 gives the components error, not the one about MMLIST.
    bool check = false;
    int ncomp = 0;
};

class ComponentNumberLists : public testing_support::CapturedRunTest {
protected:
    // Passes the lines one at a time and keeps the array, count, incr and done between the calls,
    // since a list over several lines goes on from them. Output and error text are cleared first,
    // so shown and err belong to this list alone.
    ParsedList parse(const std::vector<ListLine>& lines, const ListRules& r = {}) {
        cap.clear();
        err.clear();
        ParsedList p;
        Numbers list(static_cast<std::size_t>(r.max), -1);
        for (const ListLine& l : lines) {
            closure::clcmp2(l.action, l.text, r.check, "xvar", r.ncomp, r.max, "MMLIST", list, r.nsofar, r.ntot,
                            p.count, p.ok, p.incr, p.done, p.endpos, r.endni, r.endsco, r.allowdup, err);
            // No line is passed after a failure, so the results are those of the line that failed
            // and no later message gets into shown.
            if (!p.ok || err.startsWith('E')) break;
        }
        // count can be larger than the room in the array when a list is refused, and copying that
        // many entries would read past the end. The test also keeps the iterators out of use when
        // nsofar is 21 and max is 20.
        if (p.count > 0 && p.count <= r.max - r.nsofar)
            p.numbers.assign(list.begin() + r.nsofar, list.begin() + r.nsofar + p.count);
        p.shown = closure_testing::shownTerminalLines(cap.out());
        p.err = std::string(err.trimmed());
        return p;
    }
    // Action "w" passes a list that is complete in one line. The tests over several lines use "s"
    // for the first line, "c" for a further one and "e" for the last.
    static std::vector<ListLine> whole(const std::string& text) { return {{"w", text}}; }
};

TEST_F(ComponentNumberLists, ListsInOneLine) {
    struct Case {
        std::string line;
        ListRules rules;
        Numbers numbers;
        bool ok, done;
        int endpos;
        Lines shown;
    };
    const ListRules endni{0, true, false};
    const ListRules dups{0, false, true, true};
    const std::string intTooBig = " Input of the form M - N is only accepted if M is less than or equal to N.";
    // Positions count from 1. In the first line the semicolon is character 12 and endpos is 13,
    // the place behind it; with endni it is the first character left for the caller. A tab in the
    // line is repeated in the marker line, which keeps the marker in its column. A duplicate is
    // stored before it is reported, so {2, 2} is expected even where ok is false.
    const std::vector<Case> cases{
        {"1-3,5 7 - 9; next", {}, {1, 2, 3, 5, 7, 8, 9}, true, true, 13, {}},
        {"0 - 2, 4", {}, {0, 1, 2, 4}, true, false, -1, {}},
        {"3 - 1", {}, {}, false, false, -1, {"3 - 1", "    ?", intTooBig}},
        {"2, 2", {}, {2, 2}, false, false, -1, {"2, 2", "   ?", " Number 2 is duplicated."}},
        {"2, 2", dups, {2, 2}, true, false, -1, {}},
        {"1-5, 4", {}, {1, 2, 3, 4, 5, 4}, false, false, -1, {"1-5, 4", "     ?", " Number 4 is duplicated."}},
        {"4 1-5", {}, {4, 1, 2, 3, 4, 5}, false, false, -1, {"4 1-5", "    ?", " Number 4 is duplicated."}},
        {"2, 2,,", dups, {2, 2}, false, false, -1, {"2, 2,,", "     ?", " Expecting an integer."}},
        {"1,,2", {}, {1}, false, false, -1, {"1,,2", "  ?", " Expecting an integer."}},
        {"1-3,,4", {}, {1, 2, 3}, false, false, -1, {"1-3,,4", "    ?", " Expecting an integer."}},
        {"1-3 x", {}, {1, 2, 3}, false, false, -1, {"1-3 x", "    ?", " Expecting ',' or an integer."}},
        {"1,\t,2", {}, {1}, false, false, -1, {"1,\t,2", "  \t?", " Expecting an integer."}},
        {"3 -;", {}, {}, false, false, -1, {"3 -;", "   ?", " Expecting an integer."}},
        {"3 -", {}, {}, false, false, -1, {"3 -", "  ?", " Expecting an integer."}},
        {"-3", {}, {}, false, false, -1, {"-3", "?", " Expecting an integer."}},
        // Ended at a non-number, which is left for the caller.
        {"1 2 3-4 keyword 7", endni, {1, 2, 3, 4}, true, true, 9, {}},
        {"3 - x", endni, {}, false, true, 5, {"3 - x", "    ?", " Expecting an integer."}},
        // A number beyond 4 bytes is no number.
        {"1 2147483648", endni, {1}, true, true, 3, {}},
        {"2147483647 2147483648", {}, {2147483647}, false, false, -1,
         {"2147483647 2147483648", "           ?", " Expecting an integer."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedList p = parse(whole(c.line), c.rules);
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.numbers, c.numbers);
        EXPECT_EQ(p.ok, c.ok);
        EXPECT_EQ(p.done, c.done);
        // The -1 given in the table for unfinished lists is only a filler, so endpos is compared
        // only when the list is done.
        if (c.done) {
            EXPECT_EQ(p.endpos, c.endpos);
        }
        EXPECT_EQ(p.shown, c.shown);
    }
}

// A list over several lines keeps its state; a count ends it.
TEST_F(ComponentNumberLists, ListsOverSeveralLines) {
    // The range opened by "4 -" survives the empty line and is closed by the 6 of the last one,
    // which adds 5 and 6 to the 4 already stored.
    ParsedList p = parse({{"s", "1, 4 -"}, {"c", ""}, {"e", "6"}});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.numbers, (Numbers{1, 4, 5, 6}));
    // incr tells whether the numbers rise through the whole list: 1, 4, 5, 6 do, while the next
    // list ends with 2 after 9 and turns it off.
    EXPECT_TRUE(p.incr);
    p = parse({{"s", "4 -"}, {"c", "6 9"}, {"c", "2;"}});
    EXPECT_EQ(p.numbers, (Numbers{4, 5, 6, 9, 2}));
    EXPECT_TRUE(p.done);
    EXPECT_FALSE(p.incr);
    // The position is counted in the last line passed, "2;", and not over the lines together.
    EXPECT_EQ(p.endpos, 3);
    // A range open at the last line.
    p = parse({{"s", "4"}, {"e", "-"}});
    // The dash takes the 4 of the line before as the start of a range, so the error is the missing
    // end of that range, and only the last line is shown with the marker.
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.shown, (Lines{"-", "?", " Expecting an integer."}));

    ListRules three;
    three.ntot = 3;
    // endsco is true by default and cannot be joined to a count, so leaving it on would give the
    // NTOT,ENDNI,ENDSCO error instead of the results wanted here.
    three.endsco = false;
    p = parse(whole("1 2 3 4"), three);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.done);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.shown, (Lines{" Expected 3 integers but found 4."}));
    // The same two numbers fail with "w", which promises no further line, but are accepted below
    // with "s", where done stays false until the third number arrives.
    p = parse(whole("1 2"), three);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.shown, (Lines{" Expected 3 integers but found 2."}));
    p = parse({{"s", "1 2"}}, three);
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.done);
    p = parse({{"s", "1 2"}, {"c", "3"}}, three);
    EXPECT_TRUE(p.ok && p.done);
    EXPECT_EQ(p.numbers, (Numbers{1, 2, 3}));
    // The count is taken after the whole range: 2 numbers from the first line and 2 from 3-4 make
    // 4, one more than wanted.
    p = parse({{"s", "1 2"}, {"c", "3-4"}}, three);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.shown, (Lines{" Expected 3 integers but found 4."}));
}

// Lists longer than the variable or the array, and the rules of a call.
TEST_F(ComponentNumberLists, Failures) {
    ListRules small;
    small.max = 5;
    small.check = true;
    small.ncomp = 4;
    ParsedList p = parse(whole("1-10;"), small);
    EXPECT_EQ(p.err, "E-Too many components specified");
    // shownTerminalLines gives lines without the terminal's leading blank, so the first character
    // of the trace line is dropped to match.
    EXPECT_EQ(p.shown, (Lines{" You have specified at least 10 components of",
                              " variable 'xvar' but this only has 4 components.",
                              testing_support::traceLine("CLCMP2").substr(1), "  (E-Too many components specified)"}));
    // Without the check, or a variable large enough: the array is too small.
    small.check = false;
    p = parse(whole("1 2 3 4 5 6;"), small);
    EXPECT_EQ(p.err, "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'MMLIST'.)")) << cap.out();
    EXPECT_TRUE(printed("  (Current value is 5 but should be at least 6.)")) << cap.out();
    EXPECT_TRUE(printed(testing_support::traceLine("CLCMP2")));
    // After entries of the list array already in use.
    small.nsofar = 3;
    small.check = true;
    small.ncomp = 100;
    // ncomp is 100, so the check against the variable passes and the array size decides: 3 entries
    // in use and 3 new ones need 6 places.
    p = parse(whole("7 8 9;"), small);
    EXPECT_TRUE(printed("  (Current value is 5 but should be at least 6.)")) << cap.out();
    // A range of 2147483648 numbers is reported, not wrapped.
    small.nsofar = 0;
    small.check = false;
    p = parse(whole("0 - 2147483647;"), small);
    EXPECT_EQ(p.err, "E-Parameter value problem");
    // The range holds one number more than a 32-bit integer can express, so the size reported
    // stops at 2147483647. The components message below is held at the same limit.
    EXPECT_TRUE(printed("  (Current value is 5 but should be at least 2147483647.)")) << cap.out();
    small.check = true;
    p = parse(whole("0 - 2147483647;"), small);
    EXPECT_EQ(p.err, "E-Too many components specified");
    EXPECT_TRUE(printed("  You have specified at least 2147483647 components of")) << cap.out();
    // A count the array cannot hold is refused at the start.
    ListRules counted;
    counted.max = 3;
    counted.ntot = 4;
    counted.endsco = false;
    p = parse(whole("1"), counted);
    EXPECT_EQ(p.err, "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Current value is 3 but should be at least 4.)")) << cap.out();

    struct Bad {
        std::string action;
        ListRules rules;
        std::string error;
    };
    // The numbers in braces are ntot, endni and endsco. The text "1" is a good list in itself, so
    // the error can only come from the action or the end rules.
    const std::vector<Bad> bad{
        {"x", {}, "E-Unexpected ACTION"},
        {"w", {0, false, false}, "E-NTOT,ENDNI,ENDSCO problem"},
        {"w", {0, true, true}, "E-NTOT,ENDNI,ENDSCO problem"},
        {"w", {3, false, true}, "E-NTOT,ENDNI,ENDSCO problem"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.error);
        p = parse({{b.action, "1"}}, b.rules);
        EXPECT_EQ(p.err, b.error);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(testing_support::traceLine("CLCMP2")));
    }
    ListRules beyond;
    beyond.nsofar = 21;
    p = parse(whole("1"), beyond);
    EXPECT_EQ(p.err, decoded("E 1 120"));
    beyond.nsofar = -1;
    p = parse(whole("1"), beyond);
    EXPECT_EQ(p.err, decoded("E 1 110"));
}

// Runs written "first-last", wrapped at the width.
TEST_F(ComponentNumberLists, RunsWrappedOverLines) {
    // qvlstc takes one number per call and keeps its state in the caller's variables: the line
    // being built, the open run and the position. They must live across the whole loop.
    auto printRuns = [&](const Numbers& numbers, int width, std::size_t lineLength = 80) {
        cap.clear();
        err.clear();
        services::FixedString line(lineLength);
        bool inRun = false;
        std::int32_t last = 0, first = 0;
        int position = 0;
        for (std::int32_t n : numbers) closure::qvlstc(0, width, line, true, n, inRun, last, first, position, err);
        // A run is open until a later number shows that it has ended, so this call without a
        // number is needed to write the last run and the unfinished line. It also resets inRun and
        // position, as checked next.
        closure::qvlstc(0, width, line, false, 0, inRun, last, first, position, err);
        EXPECT_FALSE(inRun);
        EXPECT_EQ(position, 0);
        // The terminal's own leading blank removed.
        Lines out;
        for (const std::string& l : testing_support::lines(cap.out())) out.push_back(l.substr(1));
        return out;
    };
    EXPECT_EQ(printRuns({1, 2, 3, 7, 9, 10}, 80), (Lines{" 1-3, 7, 9-10"}));
    EXPECT_EQ(printRuns({5, 6}, 80), (Lines{" 5-6"}));
    EXPECT_EQ(printRuns({}, 80), Lines{});
    // The first line has 14 characters; " 14," would take it to 18, over the width of 16, so 14
    // starts the next line, without the leading blank.
    const Lines wrapped = printRuns({1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 14, 20, 21}, 16);
    EXPECT_EQ(wrapped, (Lines{" 1-5, 7, 9-12,", "14, 20-21"}));
    for (const std::string& l : wrapped) EXPECT_LE(l.size(), 16u);
    // The line's own length bounds the width.
    EXPECT_EQ(printRuns({1, 3, 5, 7}, 80, 8), (Lines{" 1, 3,", "5, 7"}));
}

// One line of a list, runs of three or more as ranges.
TEST_F(ComponentNumberLists, OneLineOfAList) {
    struct Case {
        Numbers list;
        int count, offset, width;
        std::string text;
        int used, nprinted;
    };
    // nprinted counts list entries, not items of text: "1 - 4, " stands for 4 entries in 7
    // characters. offset skips entries at the front, so with offset 2 the text starts at 5. A pair
    // such as 11, 12 stays two numbers here, whereas qvlstc writes it as a run.
    const std::vector<Case> cases{
        {{1, 2, 3, 4, 20}, 5, 0, 12, "1 - 4, 20", 9, 5},
        {{1, 2, 3, 4, 20}, 5, 0, 8, "1 - 4, ", 7, 4},
        {{1, 3, 5, 6, 7, 8, 9, 11, 12}, 9, 0, 40, "1, 3, 5 - 9, 11, 12", 19, 9},
        {{1, 3, 5, 6, 7, 8, 9, 11, 12}, 7, 2, 40, "5 - 9, 11, 12", 13, 7},
        // A range that does not fit ends the line with a comma.
        {{1, 3, 5, 6, 7, 8, 9}, 7, 0, 9, "1, 3,", 5, 2},
        // A number always leaves one position free.
        {{123}, 1, 0, 3, "", 0, 0},
        {{123}, 1, 0, 4, "123", 3, 1},
        {{12, 13, 14}, 3, 0, 11, "12 - 14", 7, 3},
        {{12, 13, 14}, 3, 0, 7, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        err.clear();
        // The old text must be blanked by the call; the last check of the loop looks at the line
        // behind the used part.
        services::FixedString line(40, "old text");
        int used = -1, nprinted = -1;
        closure::prcmpc(static_cast<int>(c.list.size()), c.list, c.count, c.offset, c.width, line, used, nprinted, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(nprinted, c.nprinted);
        EXPECT_EQ(line.view().substr(0, static_cast<std::size_t>(std::max(used, 0))), c.text);
        // used starts at -1, which as an unsigned start position would lie far beyond the line and
        // make substr throw. The max turns it into 0, so a call that sets nothing fails the checks
        // instead.
        EXPECT_EQ(services::trimRight(line.view().substr(static_cast<std::size_t>(std::max(used, 0)))), "");
    }
    // The checks of the call.
    struct Bad {
        int total, count, offset, width;
        std::string label;
    };
    const Numbers list = {1, 2, 3};
    // Each entry breaks one rule: a negative offset, a count of 0, offset 2 plus count 2 beyond 3
    // entries, a width of 0, a total of 4 for a list of 3, and a width of 41 for a line of 40.
    const std::vector<Bad> bad{{3, 1, -1, 10, "E 1 110"}, {3, 0, 0, 10, "E 1 120"}, {3, 2, 2, 10, "E 1 130"},
                               {3, 1, 0, 0, "E 1 140"},   {4, 1, 0, 10, "E 1 150"}, {3, 1, 0, 41, "E 1 160"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.label);
        cap.clear();
        err.clear();
        services::FixedString line(40);
        int used = 0, nprinted = 0;
        closure::prcmpc(b.total, list, b.count, b.offset, b.width, line, used, nprinted, err);
        EXPECT_EQ(err.trimmed(), decoded(b.label));
        EXPECT_TRUE(printed(testing_support::traceLine("PRCMPC")));
    }
    // first and last are places in the list counted from 1, so 0 is too low, a last before first
    // is refused, and 4 lies beyond the 3 entries.
    for (const auto& [first, last, label] :
         std::vector<std::tuple<int, int, std::string>>{{0, 1, "E 1 110"}, {3, 2, "E 1 120"}, {3, 4, "E 1 130"}}) {
        SCOPED_TRACE(label);
        cap.clear();
        err.clear();
        services::FixedString line(40);
        int room = 40, nprinted = 0;
        bool fits = true;
        closure::prseqc(list, first, last, line, 40, room, nprinted, fits, err);
        EXPECT_EQ(err.trimmed(), decoded(label));
        EXPECT_TRUE(printed(testing_support::traceLine("PRSEQC")));
    }
}

// Reading a list at the terminal or from a Stored-input file.
class ReadingComponentLists : public testing_support::InputTest {
protected:
    services::FixedString err = services::newErrorText();
    std::string read(int ntot, int lineLength = 80, Numbers* numbers = nullptr) {
        cap.clear();
        err.clear();
        Numbers list(10, -1);
        services::FixedString answer(2);
        closure::rdcmp(10, "MMLIST", list, ntot, 0, lineLength, answer, err);
        // The numbers are copied whatever the answer is, so entries not read show as -1. ntot must
        // not exceed the 10 entries of the array.
        if (numbers) numbers->assign(list.begin(), list.begin() + ntot);
        return std::string(answer.view());
    }
};

TEST_F(ReadingComponentLists, FromTheTerminalAndAStoredInputFile) {
    for (const bool recovering : {true, false}) {
        SCOPED_TRACE(recovering);
        services::qvsrec(recovering);
        Numbers numbers;
        cap.setInput("1, 2\n3\n");
        EXPECT_EQ(read(3, 80, &numbers), "ok");
        EXPECT_EQ(numbers, (Numbers{1, 2, 3}));
        EXPECT_EQ(err.trimmed(), "");
        // A line with a bad item makes the answer "no" but leaves the error text empty, so the
        // caller has to look at the answer as well as at err.
        cap.setInput("1 x\n");
        EXPECT_EQ(read(3), "no");
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_TRUE(testing_support::containsRun(closure_testing::shownTerminalLines(cap.out()),
                                                 {"1 x", "  ?", " Expecting an integer."}))
            << cap.out();
    }
    useStoredInput("4 - 6\n");
    Numbers numbers;
    EXPECT_EQ(read(3, 80, &numbers), "ok");
    EXPECT_EQ(numbers, (Numbers{4, 5, 6}));
}

TEST_F(ReadingComponentLists, LinesLongerThan200Characters) {
    int before = 0;
    services::qvwrn("hm", before);
    // A number typed after column 200 is not seen.
    cap.setInput("1 2" + std::string(198, ' ') + "3\n4\n");
    // "1 2" and the 198 blanks fill columns 1 to 201, which puts the 3 in column 202. The list is
    // then still one number short, and the 4 of the next line completes it.
    Numbers numbers;
    EXPECT_EQ(read(3, 250, &numbers), "ok");
    EXPECT_EQ(numbers, (Numbers{1, 2, 4}));
    EXPECT_EQ(err.trimmed(), "W-INPUT LINE SHORTENED IN RDCMP");
    EXPECT_TRUE(testing_support::containsRun(
        closure_testing::shownTerminalLines(cap.out()),
        {" %%WARNING from routine 'RDCMP'.", " Only the first 200 characters per line will be read."}))
        << cap.out();
    int after = 0;
    services::qvwrn("hm", after);
    EXPECT_EQ(after, before + 1);
    // A line length of 0 is refused.
    read(3, 0);
    services::FixedString label(70);
    services::dcdev("E 1 105", label);
    EXPECT_EQ(err.trimmed(), label.trimmed());
}

}  // namespace
