// The run-control record: defaults, setters, getters and their guards.
#include "services/run_control.h"

#include <gtest/gtest.h>

#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;

namespace {

// Checks the run-control record, letters reached by runLetter and integers reached by runInt,
// through its reset, setters and getters. The tests either store through a setter and read back,
// or plant a letter straight into a position and watch what the getter returns, reports and leaves
// there. The record is reached through free functions rather than through the fixture, so it is
// started again before each test. The error text err is shared by the calls of a test and has to
// be cleared wherever an earlier error would mask the next one.
class RunControl : public ::testing::Test {
protected:
    void SetUp() override { testing_support::startRunControl(); }
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(RunControl, ResetAndDefaults) {
    resetRunControl();
    // After a reset "?" marks a letter and -1 an integer as not set, but integers 51 and 52 start
    // at 0 instead.
    for (int pos = 1; pos <= 128; ++pos) EXPECT_EQ(runLetter(pos), '?') << pos;
    for (int n = 1; n <= 50; ++n) EXPECT_EQ(runInt(n), -1) << n;
    EXPECT_EQ(runInt(51), 0);
    EXPECT_EQ(runInt(52), 0);

    setRunControlDefaults(34000);
    // The last four pairs are positions that the defaults leave at the "?" of the reset. Case
    // counts: position 12 gets "Y", while 10, 13, 15 and 17 get "y".
    const std::pair<int, char> expected[] = {{1, 'r'}, {2, 'b'}, {3, 'n'}, {5, 'f'}, {7, 'n'},
                                             {9, 'n'}, {10, 'y'}, {11, 'n'}, {12, 'Y'}, {13, 'y'},
                                             {15, 'y'}, {16, 'd'}, {17, 'y'}, {18, 'n'}, {19, 'n'},
                                             {20, 'n'}, {21, 'n'}, {22, 'n'}, {23, 'n'}, {25, 'n'},
                                             {4, '?'}, {8, '?'}, {38, '?'}, {128, '?'}};
    for (auto [pos, letter] : expected) EXPECT_EQ(runLetter(pos), letter) << pos;
    EXPECT_EQ(runInt(4), 0);
    EXPECT_EQ(runInt(6), -1000);
    EXPECT_EQ(runInt(7), -1000);
    // The argument of setRunControlDefaults lands in integer 15, the one qvpvi is tested with
    // further down.
    EXPECT_EQ(runInt(15), 34000);
}

// Every guarded getter, given a letter no setter stores: the position is
// reset to "n" and the error text is set unless it already holds an error.
TEST_F(RunControl, GuardedGettersResetAndReport) {
    struct Case {
        int pos;
        const char* text;
        // The getters differ in their outputs, so each is wrapped in a lambda without captures,
        // which converts to this one pointer type; the outputs are dropped.
        void (*get)(CharField);
    } cases[] = {
        {1, "E-UNEXPECTED VALUE OF QVRCON(1:1)", [](CharField e) { bool b; qvrec(b, e); }},
        {8, "E-Unexpected SIL info in QVRCON(8:8)", [](CharField e) { bool b; qvsil(b, e); }},
        {9, "E-Unexpected STI info in QVRCON(9:9)", [](CharField e) { char c; int u; qvsti(c, u, e); }},
        {10, "E-Unexpected TLF info in QVRCON(10:10)", [](CharField e) { bool b; qvtlf(b, e); }},
        {11, "E-Unexpected SIF info in QVRCON(11:11)", [](CharField e) { bool b; int u; qvsif(b, u, e); }},
        {12, "E-Unexpected CLF info in QVRCON(12:12)", [](CharField e) { bool a, b; qvclf(a, b, e); }},
        {19, "E-Unexpected LOG info in QVRCON(19:19)", [](CharField e) { char c; int u; qvlog(c, u, e); }},
        {23, "E-Unexpected Report info in QVRCON(23:23)", [](CharField e) { bool b; int u; qvrpt(b, u, e); }},
    };
    for (const Case& c : cases) {
        runLetter(c.pos) = 'x';
        err.clear();
        c.get(err);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_EQ(runLetter(c.pos), 'n');
        // An error text already being returned is kept.
        runLetter(c.pos) = 'x';
        // The letter is planted a second time because the first call has already turned it into
        // "n". This round shows that the position is reset even when the error text is left alone.
        err.assign("E-First failure");
        c.get(err);
        EXPECT_EQ(err.trimmed(), "E-First failure");
        EXPECT_EQ(runLetter(c.pos), 'n');
    }
}

TEST_F(RunControl, PlainGettersOverwriteAndKeepThePosition) {
    struct Case {
        int pos;
        const char* text;
        void (*get)(CharField);
    } cases[] = {
        {5, "E-UNEXPECTED VALUE OF QVRCON(5:5)", [](CharField e) { bool b; qvfprt(b, e); }},
        {7, "E-UNEXPECTED VALUE OF QVRCON(7:7)", [](CharField e) { bool b; qvcmdf(b, e); }},
        {15, "E-UNEXPECTED VALUE OF QVRCON(15:15)", [](CharField e) { bool b; qvefo(b, e); }},
        {17, "E-UNEXPECTED VALUE OF QVRCON(17:17)", [](CharField e) { bool b; qveci(b, e); }},
        {13, "E-UNEXPECTED VALUE OF QVRCON(13:13)", [](CharField e) { FixedString w(5); qveha(w, e); }},
    };
    for (const Case& c : cases) {
        runLetter(c.pos) = 'x';
        err.clear();
        c.get(err);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_EQ(runLetter(c.pos), 'x');
    }
}

TEST_F(RunControl, UnexpectedLetterOutputs) {
    runLetter(19) = '?';
    // "z" and 77 are there to tell a written output from an untouched one: qvlog sets the letter
    // to "n" but leaves the unit as it was.
    char letter = 'z';
    int unit = 77;
    qvlog(letter, unit, err);
    EXPECT_EQ(letter, 'n');
    EXPECT_EQ(unit, 77);
    runLetter(12) = 'q';
    // Both flags start true, so the checks show that qvclf turns only the report flag off on a bad
    // letter.
    bool convert = true, report = true;
    err.clear();
    qvclf(convert, report, err);
    EXPECT_FALSE(report);
    EXPECT_TRUE(convert);
}

TEST_F(RunControl, StoredInputLetter) {
    qvssti('x', 7, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ISSTI");
    // The setter reports the letter yet still stores it; it is the next qvsti that turns it into
    // "n".
    EXPECT_EQ(runLetter(9), 'x');
    char letter;
    int unit = 0;
    err.clear();
    qvsti(letter, unit, err);
    EXPECT_EQ(runLetter(9), 'n');
    err.clear();
    qvssti('a', 61, err);
    qvsti(letter, unit, err);
    EXPECT_EQ(letter, 'a');
    EXPECT_EQ(unit, 61);
}

TEST_F(RunControl, EchoOfArrays) {
    qvseha("local", err);
    FixedString word(5);
    qveha(word, err);
    EXPECT_EQ(word.view(), "local");
    FixedString shortWord(3);
    qveha(shortWord, err);
    EXPECT_EQ(err.trimmed(), "E-LLEHA problem");
    err.clear();
    // Eight letters fail on length, while the four of "loud" pass that test and fail as an unknown
    // word.
    qvseha("sideways", err);
    EXPECT_EQ(err.trimmed(), "E-LEN(EHA) problem");
    err.clear();
    qvseha("loud", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected EHA");
}

TEST_F(RunControl, LogSetter) {
    qvslog(true, 58, 'b', err);
    char letter;
    int unit = 0;
    qvlog(letter, unit, err);
    EXPECT_EQ(letter, 'b');
    EXPECT_EQ(unit, 58);
    // Switching the log off ignores the unit given: integer 3 keeps 58, not 99.
    qvslog(false, 99, 'b', err);
    EXPECT_EQ(runLetter(19), 'n');
    EXPECT_EQ(runInt(3), 58);
    qvslog(true, 59, 'x', err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected OUTCH");
}

TEST_F(RunControl, FilesToDeleteAtTheEnd) {
    bool on = true;
    int unit = 70;
    FixedString name(512, "keep.txt");
    qvdfro("so", on, unit, name, err);
    // The variables are both input and output of qvdfro, so they are changed before "?o" to prove
    // that it fills them from the record.
    on = false;
    unit = 0;
    name.clear();
    qvdfro("?o", on, unit, name, err);
    EXPECT_TRUE(on);
    EXPECT_EQ(unit, 70);
    EXPECT_EQ(name.trimmed(), "keep.txt");

    // Storing with the flag off discards the unit and name passed along: 70 and "keep.txt" go in,
    // -1000 and blanks come back.
    on = false;
    qvdfro("so", on, unit, name, err);
    on = true;
    qvdfro("?o", on, unit, name, err);
    EXPECT_FALSE(on);
    EXPECT_EQ(unit, -1000);
    EXPECT_EQ(name.trimmed(), "");

    qvdfro("?e", on, unit, name, err);
    EXPECT_EQ(unit, -1000);
    qvdfro("zz", on, unit, name, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION zz");
    err.assign("E-Earlier");
    qvdfro("zz", on, unit, name, err);
    EXPECT_EQ(err.trimmed(), "E-Earlier");
}

TEST_F(RunControl, WarningsCount) {
    int n = 0;
    qvwrn("st", n);
    n = 2;
    qvwrn("in", n);
    // Zeroed so that the 2 can only come from the count: "st" with 0, "in" adding 2, then "hm"
    // reading it. An unknown action leaves n at 5.
    n = 0;
    qvwrn("hm", n);
    EXPECT_EQ(n, 2);
    n = 5;
    qvwrn("xx", n);
    EXPECT_EQ(n, 5);
}

TEST_F(RunControl, ProgramNameAndVersion) {
    qvsprn("zgprog", err);
    // The name is stored in capitals and padded with blanks over letters 30 to 37, which is read
    // here as one contiguous run.
    EXPECT_EQ(std::string(&runLetter(30), 8), "ZGPROG  ");
    FixedString six(6);
    qvprn(six);
    EXPECT_EQ(six.view(), "ZGPROG");
    int version = 0;
    // With integer 15 at -1, its value after a reset, qvpvi answers 1 rather than -1.
    runInt(15) = -1;
    qvpvi(version);
    EXPECT_EQ(version, 1);
    qvspvi(34000);
    qvpvi(version);
    EXPECT_EQ(version, 34000);
}

TEST_F(RunControl, LogicalSettersAndGetters) {
    bool on = false;
    qvscmf(true);
    qvcmdf(on, err);
    EXPECT_TRUE(on);
    qvsfpr(false);
    qvfprt(on, err);
    EXPECT_FALSE(on);
    qvssil(true);
    qvsil(on, err);
    EXPECT_TRUE(on);
    qvsclf(true, false);
    // Each flag starts as the opposite of what was stored, so the checks fail unless qvclf writes
    // both.
    bool convert = false, report = true;
    qvclf(convert, report, err);
    EXPECT_TRUE(convert);
    EXPECT_FALSE(report);
    qvsstp(true);
    qvistp(on);
    EXPECT_TRUE(on);
    int unit = 0;
    qvsrpt(true, 66);
    qvrpt(on, unit, err);
    EXPECT_TRUE(on);
    EXPECT_EQ(unit, 66);
    qvssif(true, 67);
    qvsif(on, unit, err);
    EXPECT_EQ(unit, 67);
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
