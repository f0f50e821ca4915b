// Answers to prompts: text lines, one-character choices, integers, an
// integer with a lower bound and one between two bounds, from the terminal
// and from a Stored-input file, asked again in recovery mode and refused
// in batch mode.
#include "services/prompted_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/assertions.h"
#include "services/run_control.h"
#include "tests/services/input_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::Lines;
using testing_support::traceLines;

namespace {

using testing_support::kBlankLine;

// Each test types lines through cap.setInput or a file through useStoredInput, calls a prompting
// routine, then checks the value, the error text and the terminal output. qvsrec(false) selects
// batch mode, where a refused answer is an error; qvsrec(true) selects recovery mode, where the
// question is put again. A test that expects a second question without calling qvsrec relies on
// the fixture starting in recovery mode.
class PromptedInput : public testing_support::InputTest {};

TEST_F(PromptedInput, TextAnswers) {
    // Text from the "!" on is dropped as a comment; the 11 characters left are padded with 9
    // blanks to fill LINE.
    cap.setInput("hello world ! comment\n");
    FixedString e(70), line(20);
    qvincs(line, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(line.view(), "hello world         ");
    cap.clear();
    // The only line has been read, so this call meets the end of the input.
    qvincs(line, e);
    EXPECT_EQ(e.trimmed(), "E--END OF FILE DURING READ");
    Lines l = out();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: QVINCS)");
}

TEST_F(PromptedInput, ChoicesAccepted) {
    struct Case {
        const char* typed;
        const char* choices;
        // Only the first character typed counts, in either case, but the answer comes back as
        // spelled in CHOICES: "y" against "YN" gives 'Y'. An empty line or a leading blank selects
        // the blank choice, while a line holding only a comment is skipped and the next one
        // answers.
        char wanted;
    } cases[] = {
        {"y", "yn", 'y'},  {"Y", "yn", 'y'}, {"yes", "yn", 'y'}, {"No thanks", "yn", 'n'},
        {"y", "YN", 'Y'},  {"", " yn", ' '},  {"  y", " yn", ' '}, {"! only a comment\nn", "yn", 'n'},
        {"7", "0123456789", '7'},
    };
    qvsrec(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        cap.setInput(std::string(c.typed) + "\n");
        // Fresh fields for each case, so that no answer or error is carried over from the one
        // before.
        FixedString e(70), ans(1);
        ansck(ans, c.choices, e);
        EXPECT_EQ(e.trimmed(), "");
        EXPECT_EQ(ans[0], c.wanted);
    }
}

TEST_F(PromptedInput, ChoicesRefused) {
    // Batch: the two messages and the error.
    qvsrec(false);
    cap.setInput("x\n");
    FixedString e(70), ans(1);
    ansck(ans, "yn", e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected choice in batch");
    Lines wanted = {" x", "  Your choice 'x' is not one of those expected.",
                    "  Your choice must be one of the following:", "   y  n"};
    const Lines trace = traceLines("ANSCK", "E-Unexpected choice in batch");
    wanted.insert(wanted.end(), trace.begin(), trace.end());
    EXPECT_TRUE(containsRun(out(), wanted)) << cap.out();

    // More than 20 choices are not listed.
    cap.clear();
    // The list below has 21 letters, one over the limit, and "?" is not among them.
    cap.setInput("?\n");
    e.clear();
    ansck(ans, "abcdefghijklmnopqrstu", e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected choice in batch");
    EXPECT_EQ(cap.out().find("must be one of"), std::string::npos);

    // Recovery: asked again.
    qvsrec(true);
    cap.clear();
    cap.setInput("x\nN\n");
    // E still holds the batch error, which would spoil the check for an empty text.
    e.clear();
    ansck(ans, "yn", e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(ans[0], 'n');
    EXPECT_TRUE(containsRun(out(), {"   y  n", " Please enter your choice again.", kBlankLine, kBlankLine, " N"}))
        << cap.out();

    // The answer field must have length 1.
    FixedString two(2);
    ansck(two, "yn", e);
    FixedString label(70);
    // The expected text is looked up by its error code, not spelled out here.
    dcdev("E 1 130", label);
    EXPECT_EQ(e.trimmed(), label.trimmed());
}

TEST_F(PromptedInput, Integers) {
    useStoredInput("1 2\n3\n42\n-5\n");
    std::vector<int> values(4, 0);
    FixedString e(70);
    // Three integers go in from position 2, counted from 1, so the first element keeps its 0. The
    // list runs over two lines: "1 2", then "3".
    qvinia(4, values, 2, 3, 1, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3}));
    int one = 0;
    // Reading goes on in the same file where the list ended, at 42 and then -5.
    qvinnt(one, e);
    EXPECT_EQ(one, 42);
    qvinnt(one, e);
    EXPECT_EQ(one, -5);
    EXPECT_EQ(e.trimmed(), "");

    // A bad list in batch mode: the reader's error with both traces.
    qvsrec(false);
    cap.clear();
    cap.setInput("1 x\n");
    qvssti('n', 0, e);
    // The second item is not an integer, and batch mode gives no second chance.
    qvinia(4, values, 1, 2, 1, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected input in non-recovery mode");
    Lines l = out();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: QVINIA)");
}

TEST_F(PromptedInput, IntegerWithALowerBound) {
    cap.setInput("3\n7\n");
    FixedString e(70);
    int value = 0;
    qvinim(value, 5, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(containsRun(out(), {" 3", kBlankLine, "  Your response must be greater than or equal to 5.",
                                    "  Please enter your response again.", kBlankLine, kBlankLine, " 7"}))
        << cap.out();

    qvsrec(false);
    cap.setInput("4\n");
    // The refused 4 must not reach VALUE, which keeps the 7 accepted before.
    qvinim(value, 5, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(value, 7);
}

TEST_F(PromptedInput, IntegerBetweenTwoBounds) {
    // One answer below the range, one above it, then the upper bound itself, which is accepted.
    cap.setInput("0\n11\n10\n");
    FixedString e(70);
    int value = 0;
    qvbet(1, 10, value, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(value, 10);
    // Both refusals end with these same lines, so they are appended to each expected run.
    const Lines again = {kBlankLine, "  Please input the integer again.", "   (It must be between 1 and 10.)"};
    Lines lower = {" 0", kBlankLine, "  Your input 0 is lower than expected.", "   It must be at least 1."};
    lower.insert(lower.end(), again.begin(), again.end());
    Lines larger = {" 11", kBlankLine, "  Your input 11 is larger than expected.", "   It must not be more than 10."};
    larger.insert(larger.end(), again.begin(), again.end());
    EXPECT_TRUE(containsRun(out(), lower)) << cap.out();
    EXPECT_TRUE(containsRun(out(), larger)) << cap.out();

    // From a Stored-input file in batch mode.
    qvsrec(false);
    useStoredInput("1\n12\n");
    qvbet(1, 10, value, e);
    EXPECT_EQ(value, 1);
    // The output is emptied because the next check compares all of it, which also shows that batch
    // mode does not ask for the integer again.
    cap.clear();
    qvbet(1, 10, value, e);
    EXPECT_EQ(e.trimmed(), "E-INVALID INPUT IN NON-RECOVERY MODE");
    const Lines trace = traceLines("QVBET", "E-INVALID INPUT IN NON-RECOVERY MODE");
    EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, " 12", kBlankLine, "  Your input 12 is larger than expected.",
                            "   It must not be more than 10.", trace[0], trace[1], trace[2]}));

    // The bounds themselves.
    FixedString e2(70);
    qvbet(3, 2, value, e2);
    FixedString label(70);
    dcdev("E 1 110", label);
    EXPECT_EQ(e2.trimmed(), label.trimmed());
}

}  // namespace
