// Opening files with a prompted name: the prompts, suffixes added and the
// name cut so that they fit, the default taken by a carriage return and
// offered only until it failed, answers beginning with a blank, asking for
// another name, batch mode, given names, and the internal errors.
#include "services/prompted_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "services/run_control.h"
#include "tests/services/input_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::Lines;
using testing_support::traceLines;

namespace {

using testing_support::kBlankLine;
const Lines kAskAgain = {kBlankLine, "  Do you wish to enter a different file name?    [Y/n]"};

class PromptedOpen : public testing_support::InputTest {
protected:
    // opsfl with the switches given and a name field of LENGTH.
    struct Opened {
        bool opened = false;
        std::string name;
        int lname = 0;
        std::string err;
    };
    Opened open(bool namgiv, std::string_view namexs, std::string_view status, bool sufaut,
                std::string_view suffix, bool defgiv, std::string_view defnm, bool essent,
                std::size_t length = 40) {
        Opened o;
        FixedString e(70), name(length);
        int reclus = 0;
        opsfl(takeUnit(), namgiv, namexs, status, "formatted", sufaut, suffix, defgiv, defnm, 0, reclus,
              name, o.lname, essent, o.opened, e);
        o.name = std::string(name.view());
        o.err = std::string(e.trimmed());
        return o;
    }
};

TEST_F(PromptedOpen, SuffixAppendedToTheAnswer) {
    scratch.writeFile("abcd.sl4", "x\n");
    cap.setInput("abcd\n");
    Opened o = open(false, " ", "old", true, ".sl4", false, " ", false, 12);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.opened);
    EXPECT_EQ(o.name, "abcd.sl4    ");
    EXPECT_EQ(o.lname, 8);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Input the full name (excluding suffix) of this file.",
                                    "   (The suffix '.sl4' will be appended automatically to your input.)",
                                    kBlankLine, kBlankLine, " abcd"}))
        << cap.out();

    // opapps, and opfile whose answer includes the suffix.
    TearDown();
    cap.clear();
    cap.setInput("abcd\nabcd.sl4\nn\n");
    FixedString e(70), name(20);
    bool opened = false;
    opapps(takeUnit(), "old", "formatted", ".sl4", name, opened, e);
    EXPECT_TRUE(opened);
    EXPECT_EQ(name.trimmed(), "abcd.sl4");
    opfile(takeUnit(), "new", "formatted", name, opened, e);  // in use by the unit before
    EXPECT_FALSE(opened);
    EXPECT_EQ(e.trimmed(), "");  // and no other name wanted
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Input the full name (INCLUDING suffix) of this file.", kBlankLine,
                                    kBlankLine, " abcd.sl4"}))
        << cap.out();
}

// A typed name is cut so that the suffix still fits the name field.
TEST_F(PromptedOpen, AnswerCutToLeaveRoomForTheSuffix) {
    struct Case {
        std::size_t length;
        std::string typed;
        std::string name;
        int lname;
    } cases[] = {
        {10, "abcdefghij", "abcdef.sl4", 10},
        {10, "ab", "ab.sl4    ", 6},
        {4, "abc", ".sl4", 4},  // no room for the name: the suffix alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        scratch.writeFile(c.name.substr(0, static_cast<std::size_t>(c.lname)), "");
        cap.setInput(c.typed + "\n");
        Opened o = open(false, " ", "old", true, ".sl4", false, " ", false, c.length);
        EXPECT_EQ(o.err, "");
        EXPECT_TRUE(o.opened);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.lname, c.lname);
        TearDown();
    }
}

// A carriage return takes the default; once the default has failed and
// another name is wanted, it is no longer offered.
TEST_F(PromptedOpen, DefaultName) {
    const std::string offer = "    Enter a CARRIAGE-RETURN to use the name    'deflt'.";
    scratch.writeFile("deflt.txt", "");
    cap.setInput("\n");
    FixedString e(70), name(30);
    bool opened = false;
    opsfod(takeUnit(), "deflt", "old", "formatted", true, ".txt", name, opened, e);
    EXPECT_TRUE(opened);
    EXPECT_EQ(name.trimmed(), "deflt.txt");
    EXPECT_TRUE(containsRun(out(), {offer, kBlankLine, kBlankLine, kBlankLine}));

    cap.clear();
    scratch.writeFile("other.txt", "");
    cap.setInput("\n\nother\n");
    opsfod(takeUnit(), "missing", "old", "formatted", true, ".txt", name, opened, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_TRUE(opened);
    EXPECT_EQ(name.trimmed(), "other.txt");
    const std::string missingOffer = "    Enter a CARRIAGE-RETURN to use the name    'missing'.";
    const Lines l = out();
    EXPECT_EQ(std::count(l.begin(), l.end(), missingOffer), 1);
    EXPECT_TRUE(containsRun(l, kAskAgain));

    // The default with a typed answer, and without a suffix.
    scratch.writeFile("third.txt", "");
    cap.setInput("third.txt\n");
    opsfod(takeUnit(), "deflt.txt", "old", "formatted", false, " ", name, opened, e);
    EXPECT_TRUE(opened);
    EXPECT_EQ(name.trimmed(), "third.txt");
}

// An answer beginning with a blank, when no default is offered, opens
// nothing; the user is asked whether to try again, and "N" ends it.
TEST_F(PromptedOpen, AnswerBeginningWithABlankAndGivingUp) {
    cap.setInput(" lead.txt\nN\n");
    FixedString e(70), name(30);
    bool opened = true;
    opfile(takeUnit(), "old", "formatted", name, opened, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_FALSE(opened);
    Lines wanted = {"  lead.txt", "  Filenames should not begin with a blank character."};
    wanted.insert(wanted.end(), kAskAgain.begin(), kAskAgain.end());
    wanted.insert(wanted.end(), {kBlankLine, kBlankLine, " N", "   (Not attempting again to open the file.)"});
    EXPECT_TRUE(containsRun(out(), wanted)) << cap.out();

    // "y" and a carriage return both ask again; a wrong answer is asked again.
    scratch.writeFile("found.txt", "");
    cap.clear();
    cap.setInput("missing.txt\ny\nmissing.txt\n\nmissing.txt\nmaybe\nY\nfound.txt\n");
    opfile(takeUnit(), "old", "formatted", name, opened, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_TRUE(opened);
    EXPECT_EQ(name.trimmed(), "found.txt");
    EXPECT_TRUE(containsRun(out(), {" maybe", "  Your choice 'm' is not one of those expected."}));
}

TEST_F(PromptedOpen, BatchModeAndGivenNames) {
    scratch.writeFile("given.har", "");
    // A given name: nothing asked.
    Opened o = open(true, "given", "old", true, ".har", false, " ", false);
    EXPECT_TRUE(o.opened);
    EXPECT_EQ(o.lname, 9);
    EXPECT_EQ(cap.out().find("Input the full name"), std::string::npos);

    // In recovery mode a given name that fails returns not opened at once.
    cap.setInput("not to be read\n");
    FixedString e(70), name(30);
    bool opened = true;
    opflps(takeUnit(), "old", "formatted", "absent", ".har", name, opened, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(name.trimmed(), "absent.har");
    EXPECT_EQ(cap.out().find("different file name"), std::string::npos);

    // An essential file is an error, recovery or not.
    o = open(true, "absent", "old", true, ".har", false, " ", true);
    EXPECT_EQ(o.err, "E-Unable to open an essential file");
    EXPECT_FALSE(adviceWritten());

    // Batch: not opening is an error, given name or not.
    qvsrec(false);
    cap.clear();
    opflps(takeUnit(), "old", "formatted", "absent", ".har", name, opened, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(containsRun(out(), traceLines("OPSFL", "E-Unexpected input in non-recovery mode")));
    EXPECT_EQ(out().back(), "   (ERROR RETURN FROM ROUTINE: OPFLPS)");
    EXPECT_FALSE(adviceWritten());

    useStoredInput("absent.txt\n");
    e.clear();
    opfile(takeUnit(), "old", "formatted", name, opened, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_FALSE(opened);

    FixedString e2(70);
    bool again = true;
    qvdfnm(again, e2);
    EXPECT_EQ(e2.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_FALSE(again);
}

TEST_F(PromptedOpen, InternalErrors) {
    struct Case {
        const char* what;
        bool namgiv;
        std::string namexs;
        bool sufaut;
        std::string suffix;
        bool defgiv;
        std::string defnm;
        std::size_t length;
        const char* err;
    } cases[] = {
        {"suffix of length 0", true, "a", true, "", false, " ", 20, "E-Invalid SUFFIX"},
        {"given name over 512", true, std::string(513, 'n'), false, " ", false, " ", 600,
         "E-NAMEXS too short"},
        {"blank default", false, " ", true, ".txt", true, "   ", 20, "E-Unexpected DEFNM"},
        {"default and suffix too long", false, " ", true, ".txt", true, "abcdefghi", 12,
         "E-DEFNM plus SUFFIX too long"},
        {"given name and suffix too long", true, "abcdefghi", true, ".txt", false, " ", 12,
         "E-NAME plus SUFFIX too long"},
        {"given name too long", true, "abcdefghijklm", false, " ", false, " ", 12, "E-NAME too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        cap.setInput("\n");
        Opened o = open(c.namgiv, c.namexs, "new", c.sufaut, c.suffix, c.defgiv, c.defnm, false, c.length);
        EXPECT_EQ(o.err, c.err);
        EXPECT_FALSE(o.opened);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(containsRun(out(), traceLines("OPSFL", c.err)));
    }
    // A default of 8 and a suffix of 4 fit a field of 12 exactly.
    cap.setInput("\n");
    Opened o = open(false, " ", "new", true, ".txt", true, "abcdefgh", false, 12);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.opened);
    EXPECT_EQ(o.name, "abcdefgh.txt");
}

}  // namespace
