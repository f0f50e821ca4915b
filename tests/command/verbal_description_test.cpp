// The verbal description: from the Command file (pkvdcf), typed or taken
// from a Stored-input file (vbdsc), the method and Command-file lines added
// to it (vbdsce); and the identification of a new Equations file (zmopeq).
#include "command/verbal_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "services/basic_settings.h"
#include "services/run_control.h"
#include "tests/command/command_file_fixture.h"
#include "tests/services/input_fixture.h"

using namespace command;
using testing_support::containsRun;
using testing_support::lines;
using testing_support::traceLine;
using Lines = std::vector<std::string>;

namespace {

using testing_support::kBlankLine;

// The lines in use of the description, without trailing blanks.
Lines descriptionLines() {
    // NUMDES counts the lines in use and MMDES the lines allocated, which can be more, so the loop
    // runs to NUMDES, counting from 1. Blanks at the start of a line survive the trimming, which
    // lets the tests compare indentation.
    Lines all;
    for (int n = 1; n <= verbal_description.NUMDES; ++n) all.emplace_back(verbal_description.lines(n).trimmed());
    return all;
}

// The method and steps of a simulation.
struct Method {
    // These defaults are the ones that produce kGraggLine. Most tests pass a default Method and
    // look only at the rest of the description, so changing a value here means changing that line
    // too.
    std::string method = "gragg";
    std::vector<int> steps = {2, 4, 6};
    int subintervals = 1;
    bool automatic = true;
};
// A single subinterval is not written in the line, which is why the default count of 1 leaves no
// trace here.
const std::string kGraggLine = "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]";

// ---- pkvdcf

class FromCommandFile : public testing_support::CommandFileTest {
protected:
    // The description and the Command-file name are global, so both are set afresh for each test.
    // The name "test.cmf", together with Command-file input being on, is what leads to the closing
    // line "[CMF file: test.cmf]".
    void SetUp() override {
        CommandFileTest::SetUp();
        verbal_description = VerbalDescription{};
        services::qvscmf(true);
        services::qvbas1.CmfName.assign("test.cmf");
    }
    // The globals are blanked before the base class takes down its own state, so that no later
    // test finds this test's description or file name.
    void TearDown() override {
        verbal_description = VerbalDescription{};
        services::qvbas1.CmfName.assign("");
        CommandFileTest::TearDown();
    }
    // Loads TEXT as the Command file and takes its description; answers the
    // error text.
    std::string take(const std::string& text, const Method& m = {}) {
        // Both clearings matter: err must not carry an earlier error into pkvdcf, and the output
        // is cleared only after loading, so that the captured lines are those of pkvdcf alone.
        err.clear();
        EXPECT_EQ(load(text), "");
        cap.clear();
        pkvdcf(qvcm, m.method, static_cast<int>(m.steps.size()), m.steps, m.subintervals, m.automatic, err);
        return std::string(err.trimmed());
    }
};

TEST_F(FromCommandFile, ThreeLinesTheMethodLineAndTheCommandFile) {
    EXPECT_EQ(take("cpu = yes ;\nverbal description =\nFirst line\n  second line\nthird line ;\n"), "");
    // Five of the six allocated lines are in use: three of text, the method line and one
    // Command-file line. The room allowed does not shrink to what is finally filled.
    EXPECT_EQ(verbal_description.MMDES, 6);
    EXPECT_EQ(descriptionLines(),
              (Lines{"First line", "  second line", "third line", kGraggLine, "[CMF file: test.cmf]"}));
    // The statement is shown after its heading.
    EXPECT_TRUE(containsRun(lines(cap.out()), {kBlankLine, "  VERBAL DESCRIPTION IS AS FOLLOWS:", kBlankLine, " First line",
                                               "   second line", " third line", " " + kGraggLine,
                                               " [CMF file: test.cmf]"}))
        << cap.out();
}

// Words after the "=" on the first line make a line of their own.
TEST_F(FromCommandFile, WordsOnTheFirstLine) {
    EXPECT_EQ(take("verbal description = Model A\nversion 2 ;\n"), "");
    // The four lines are " Model A", "version 2", the method line and the Command-file line.
    EXPECT_EQ(verbal_description.NUMDES, 4);
    // The blank after the "=" belongs to the text. " Model A" has 8 characters, and 71 blanks fill
    // it up to the 79 of a full line; view() shows this padding, which trimmed() would hide.
    EXPECT_EQ(verbal_description.lines(1).view(), std::string(" Model A").append(71, ' '));
    EXPECT_EQ(verbal_description.lines(2).trimmed(), "version 2");
}

TEST_F(FromCommandFile, LongCommandFileNameLeftOut) {
    // The name has 146 + 4 = 150 characters and would need three lines. Three lines of text and
    // the method line leave only two of the six free, so the name is dropped as a whole and not
    // cut.
    services::qvbas1.CmfName.assign(std::string(146, 'n') + ".cmf");
    EXPECT_EQ(take("verbal description =\none\ntwo\nthree ;\n"), "");
    EXPECT_EQ(verbal_description.MMDES, 6);
    EXPECT_EQ(descriptionLines(), (Lines{"one", "two", "three", kGraggLine}));
}

// Without Command-file input in the run control no Command-file lines are
// added.
TEST_F(FromCommandFile, NoCommandFileLinesWithoutCommandFileInput) {
    services::qvscmf(false);
    EXPECT_EQ(take("verbal description = x ;\n"), "");
    EXPECT_EQ(descriptionLines(), (Lines{" x", kGraggLine}));
}

TEST_F(FromCommandFile, LineLongerThanALineKeepsItsFirstCharacters) {
    // The blank after the "=" takes the first of the 79 places, so 78 of the 100 letters remain
    // and the rest are dropped without an error.
    const std::string word(100, 'w');
    EXPECT_EQ(take("verbal description = " + word + " ;\n"), "");
    EXPECT_EQ(verbal_description.lines(1).view(), " " + word.substr(0, 78));
}

TEST_F(FromCommandFile, NoVerbalDescription) {
    EXPECT_EQ(take("cpu = yes ;\n"), "E-no verbal description");
    EXPECT_EQ(lines(cap.out()), (Lines{kBlankLine, "  Verbal description missing.", kBlankLine, traceLine("PKVDCF"),
                                       "   (E-no verbal description)"}));
}

TEST_F(FromCommandFile, TwoVerbalDescriptions) {
    EXPECT_EQ(take("verbal description = one ;\nverbal description = two ;\n"), "E-Repeated verbal description");
    EXPECT_EQ(lines(cap.out()), (Lines{kBlankLine, "  Found at least two lots of verbal description.",
                                       "   This is not allowed.", kBlankLine, traceLine("PKVDCF"),
                                       "   (E-Repeated verbal description)"}));
}

TEST_F(FromCommandFile, StoreNotAllocated) {
    // Loading comes before the override is set, so that the refused request falls in pkvdcf and
    // not in the reading of the Command file.
    ASSERT_EQ(load("verbal description = one ;\n"), "");
    platform::AllocationOverride refuse({.byteLimit = std::nullopt, .failRequest = 1});
    pkvdcf(qvcm, "euler", 1, std::vector<int>{1}, 1, false, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(printed("  %% Unable to allocate sufficient memory.")) << cap.out();
    EXPECT_TRUE(printed(traceLine("PKVDCF")));
}

// ---- vbdsce

class ClosingLines : public testing_support::CapturedRunTest {
protected:
    void TearDown() override { services::qvbas1.CmfName.assign(""); }
    // Lines added by vbdsce to MMDES lines of which NUMDES are in use.
    Lines added(const Method& m, int mmdes = 1, int numdes = 0) {
        // The store has room for exactly mmdes lines, so a test decides through that number what
        // still fits. numdes is this method's own copy; vbdsce raises it for each line it adds,
        // and the loop below reads up to the raised count.
        tables::TextArray<kVerbalLineLength> lines;
        lines.allocate({mmdes});
        err.clear();
        vbdsce(mmdes, numdes, lines, m.method, static_cast<int>(m.steps.size()), m.steps, m.subintervals, m.automatic,
               err);
        EXPECT_EQ(err.trimmed(), "");
        Lines all;
        for (int n = 1; n <= numdes; ++n) all.emplace_back(lines(n).trimmed());
        return all;
    }
};

TEST_F(ClosingLines, MethodLine) {
    struct Case {
        Method method;
        std::string line;
    };
    // The cases cover one and several subintervals, with and without automatic accuracy. A method
    // name is written with at most six characters, so "midpointx" becomes "midpoi", and a large
    // count such as 1000000 is written in full.
    const Case cases[] = {
        {{}, kGraggLine},
        {{"euler", {3}, 4, false}, "[Solution method is euler. Steps = 3. 4 subintervals.]"},
        {{"euler", {1}, 1, false}, "[Solution method is euler. Steps = 1.]"},
        {{"euler", {}, 4, true}, "[Solution method is euler. Steps ="},
        {{"midpointx", {2, 4}, 1, false}, "[Solution method is midpoi. Steps = 2,4.]"},
        {{"gragg", {10, 20, 40}, 1000000, false},
         "[Solution method is gragg. Steps = 10,20,40. 1000000 subintervals.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(added(c.method), Lines{c.line});
    }
    // No line is free: nothing is added.
    EXPECT_EQ(added({}, 1, 1), Lines{""});
    // A line longer than a line is cut.
    Method many{"euler", std::vector<int>(30, 1000), 1, false};
    // The text before the steps takes 35 characters and thirty steps of 1000 with their commas
    // take 149 more, far beyond 79. The cut falls after a digit, so trimming removes nothing and
    // the size is the full line length.
    const Lines cut = added(many);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].size(), kVerbalLineLength);
}

// A count that cannot be written fails; no line is added.
TEST_F(ClosingLines, NegativeCount) {
    // vbdsce is called directly because added() expects an empty error text. One line is free, so
    // the count staying at 0 is due to the step of -2 and not to a lack of room.
    tables::TextArray<kVerbalLineLength> lines;
    lines.allocate({1});
    int numdes = 0;
    vbdsce(1, numdes, lines, "euler", 1, std::vector<int>{-2}, 1, false, err);
    EXPECT_EQ(err.trimmed(), "E-Negative integer not allowed here");
    EXPECT_TRUE(printed(traceLine("VBDSCE")));
    EXPECT_EQ(numdes, 0);
}

TEST_F(ClosingLines, CommandFileLines) {
    services::qvscmf(true);
    // The lead has 11 characters, which leaves 79 - 11 = 68 on the first line for the name. The
    // lengths in the table lie on both sides of the limits that follow from this.
    const std::string lead = "[CMF file: ";
    struct Case {
        std::size_t length;
        Lines lines;
    };
    // The letters run from a to z and start again, so neighbouring characters differ and a name
    // split one place too early or too late does not match.
    const auto name = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    };
    // Shorter names are the beginning of this one, so its pieces serve for lengths 146 and 147
    // too: 68 characters, then up to 79, then the rest. For 146 the second piece has 78 characters
    // and the "]" just fits after it.
    const std::string n150 = name(150);
    const Case cases[] = {
        {8, {lead + name(8) + "]"}},
        {67, {lead + name(67) + "]"}},
        // The name fills the first line: "]" goes on a second.
        {68, {lead + name(68), "]"}},
        {146, {lead + n150.substr(0, 68), n150.substr(68, 78) + "]"}},
        // The second line full: a third line for the "]".
        {147, {lead + n150.substr(0, 68), n150.substr(68, 79), "]"}},
        {150, {lead + n150.substr(0, 68), n150.substr(68, 79), n150.substr(147) + "]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        services::qvbas1.CmfName.assign(name(c.length));
        // The method line is added before the Command-file lines, so it comes first and takes one
        // line of the room.
        Lines want = {kGraggLine};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        // The room is exactly enough here. With one line less, the name is left out completely
        // even where its first piece would fit: length 150 with three lines gives the method line
        // alone.
        EXPECT_EQ(added({}, 1 + static_cast<int>(c.lines.size())), want);
        // One line short: no Command-file line.
        EXPECT_EQ(added({}, static_cast<int>(c.lines.size())), Lines{kGraggLine});
    }
}

// ---- vbdsc and zmopeq

class Typed : public testing_support::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        verbal_description = VerbalDescription{};
    }
    void TearDown() override {
        verbal_description = VerbalDescription{};
        InputTest::TearDown();
    }
    // Every unit closed, and the run's input as at the start of the test.
    void restart() {
        // Tests that run several cases in a loop call this between them, so that a new
        // Stored-input file does not meet units left open by the case before.
        testing_support::closeAllUnits();
        InputTest::SetUp();
    }
    // Feeds ANSWERS to vbdsc as if typed, one answer a line, and returns the error text. The
    // output is cleared after the input is set up, so the prompts can be checked on their own.
    std::string typed(const std::string& answers, const Method& m = {}) {
        useStoredInput(answers);
        cap.clear();
        services::FixedString e(70);
        vbdsc(m.method, static_cast<int>(m.steps.size()), m.steps, m.subintervals, m.automatic, e);
        return std::string(e.trimmed());
    }
};

TEST_F(Typed, LinesUntilEnd) {
    EXPECT_EQ(typed("First line\n\n   third line\n**end\nnot read\n"), "");
    // The room is exactly the three typed lines and the method line. An empty line counts as text,
    // while "**end" and whatever follows it do not.
    EXPECT_EQ(verbal_description.MMDES, 4);
    EXPECT_EQ(descriptionLines(), (Lines{"First line", "", "   third line", kGraggLine}));
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  VERBAL DESCRIPTION", "  Type in the description, one line at a time, and",
                                    "      press RETURN after each line.",
                                    "   Each line can have at most 79 characters.",
                                    "  After the last line is typed, press RETURN and then type",
                                    " **end               (followed by RETURN)", "  at the beginning of the next line.",
                                    kBlankLine}))
        << cap.out();
}

TEST_F(Typed, BriefPrompts) {
    services::qvsfpr(false);
    // The end mark is recognised in either case and with blanks after it.
    EXPECT_EQ(typed("one\n**End  \n"), "");
    EXPECT_EQ(descriptionLines(), (Lines{"one", kGraggLine}));
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  VERBAL DESCRIPTION", "  (Type '**end' to end it.)", kBlankLine}))
        << cap.out();
}

TEST_F(Typed, FirstLineEndsIt) {
    EXPECT_EQ(typed("**END\n"), "");
    // An empty description is not an error; room is still made for the method line, which is then
    // the only one.
    EXPECT_EQ(verbal_description.MMDES, 1);
    EXPECT_EQ(descriptionLines(), Lines{kGraggLine});
}

// A line is at most 79 characters; "**end" with more on its line is text.
TEST_F(Typed, LongLinesAndEndWithMore) {
    const std::string longLine(90, 'x');
    // The first line loses its last 11 characters, from 90 to 79. Reading then goes on with the
    // next typed line, so the lost part does not turn into a line of its own.
    EXPECT_EQ(typed(longLine + "\n**end more\n**end\n"), "");
    EXPECT_EQ(descriptionLines(), (Lines{longLine.substr(0, 79), "**end more", kGraggLine}));
}

// The list of lines and the store come from the allocation function: the
// list's first and a later request refused, and the store's.
TEST_F(Typed, MemoryNotAllocated) {
    // With three lines typed, requests 1 and 3 fall on the list and request 4 on the store, so a
    // failure is tried before any text is held, in the middle of it and after all of it.
    for (const int request : {1, 3, 4}) {
        SCOPED_TRACE(request);
        verbal_description = VerbalDescription{};
        // The override is made anew in each pass, so that each pass has its own request to refuse.
        platform::AllocationOverride refuse({.byteLimit = std::nullopt, .failRequest = request});
        EXPECT_EQ(typed("one\ntwo\nthree\n**end\n"), "E-Insufficient memory");
        EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Unable to allocate sufficient memory.", "  (STAT is 9101.)", kBlankLine,
                                        traceLine("VBDSC"), "   (E-Insufficient memory)"}))
            << cap.out();
        // After any of the three failures no store may be left, even when all the lines had been
        // read.
        EXPECT_FALSE(verbal_description.lines.allocated());
        restart();
    }
}

TEST_F(Typed, NewEquationsFile) {
    // The answers are taken in the order asked: the file name without its ending, the model name,
    // the version and the identifier.
    useStoredInput("model\nPULSAR model\n3\nFirst version, 2008\n");
    cap.clear();
    const int unit = takeUnit();
    services::FixedString e(70), fname(40), model(60), ident(80);
    int lfname = 0, version = 0;
    zmopeq(unit, ".eq4", fname, lfname, model, version, ident, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(fname.trimmed(), "model.eq4");
    // The length counts the ending that zmopeq adds: 5 for "model" and 4 for ".eq4".
    EXPECT_EQ(lfname, 9);
    EXPECT_EQ(model.trimmed(), "PULSAR model");
    EXPECT_EQ(version, 3);
    EXPECT_EQ(ident.trimmed(), "First version, 2008");
    EXPECT_TRUE(std::filesystem::exists("model.eq4"));
    const Lines o = out();
    EXPECT_TRUE(containsRun(o, {kBlankLine, "   THE EQUATIONS FILE TO BE CREATED", "   --------------------------------"}))
        << cap.out();
    EXPECT_TRUE(containsRun(o, {kBlankLine, "  Type in the name of the model."})) << cap.out();
    EXPECT_TRUE(containsRun(o, {kBlankLine, "  Type in the VERSION number for the model."})) << cap.out();
    EXPECT_TRUE(containsRun(o, {"  Version is 3.", kBlankLine, "  Type in the MODEL IDENTIFIER for this version of the model."}))
        << cap.out();
}

// A file that does not open: a name inside a folder that does not exist,
// and the name of a folder.
TEST_F(Typed, NewEquationsFileNotOpened) {
    // The folder carries the ending already, so that the answer "folder" with ".eq4" added meets
    // it.
    std::filesystem::create_directory("folder.eq4");
    for (const std::string name : {"nowhere/model", "folder"}) {
        SCOPED_TRACE(name);
        // The "n" after the file name must not be taken as the name of the model; the check below
        // that this prompt never appears makes sure that zmopeq stops at the failed opening.
        useStoredInput(name + "\nn\n");
        services::qvsrec(true);
        cap.clear();
        services::FixedString e(70), fname(40), model(60), ident(80);
        int lfname = 0, version = 0;
        zmopeq(takeUnit(), ".eq4", fname, lfname, model, version, ident, e);
        EXPECT_EQ(e.trimmed(), "E-UNABLE TO OPEN THE NEW EQUATIONS FILE");
        EXPECT_TRUE(containsRun(out(), {kBlankLine, traceLine("ZMOPEQ"), "   (E-UNABLE TO OPEN THE NEW EQUATIONS FILE)"}))
            << cap.out();
        EXPECT_FALSE(containsRun(out(), {kBlankLine, "  Type in the name of the model."}));
        restart();
    }
    // The failed opening must leave the folder as it was, not replace it by a file.
    EXPECT_TRUE(std::filesystem::is_directory("folder.eq4"));
}

}  // namespace
