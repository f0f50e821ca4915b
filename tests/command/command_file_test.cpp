// Reading the Command file: words matched against the statement templates
// and stored in the templates' spelling, the counting and the storing
// reading, statement errors, the errors that stop the reading, verbal
// descriptions, the method template under debug flag 130, and the count of
// extra statements.
#include "command/statement_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "command/command_reader.h"
#include "command/statement_store.h"
#include "platform/interrupts.h"
#include "services/debug_options.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "tests/command/command_file_fixture.h"
#include "tests/command/store_fixture.h"
#include "tests/common/allocation_watch.h"
#include "tests/common/loop_signal.h"

using namespace command;
using services::FixedString;
using testing_support::containsRun;
using testing_support::joinedFrom;
using testing_support::lines;
using testing_support::listingStore;
using testing_support::storedStatements;
using testing_support::storeOf;
using testing_support::traceLine;

namespace {

// The line-break character of stored verbal descriptions.
constexpr char kBreak = '\x01';

class CommandFile : public testing_support::CommandFileTest {
protected:
    void SetUp() override {
        CommandFileTest::SetUp();
        services::zgdebg.fill(0);
    }
    void TearDown() override {
        services::zgdebg.fill(0);
        CommandFileTest::TearDown();
    }

    // The counting reading alone, into a store of one statement and one
    // character: NCM and the character count.
    std::pair<int, int> count(const std::string& text) {
        openCommandFile(text);
        StatementStore store;
        store.cmst.allocate({1});
        store.cmen.allocate({1});
        store.cmch.allocate({1});
        store.cmst[0] = -99;
        store.cmen[0] = -99;
        store.cmch.data()[0] = '#';
        int ncm = -1;
        zgrcmf(unit, 1, "MMCMCH", store.cmch, 1, "MMCM", store.cmst, store.cmen, ncm, true,
               services::kDebugFlagCount, services::zgdebg, err);
        EXPECT_EQ(store.cmen[0], -99);  // nothing else is written
        EXPECT_EQ(store.cmch.data()[0], '#');
        return {ncm, store.cmst[0]};
    }

    // The captured lines from the one that says the reading starts.
    std::vector<std::string> readingLines() const {
        const std::vector<std::string> all = lines(cap.out());
        const auto from = std::find(all.begin(), all.end(), "  --> Reading the Command file.");
        return {from, all.end()};
    }
};

// --- stored forms ------------------------------------------------------------

TEST_F(CommandFile, StatementsAreStoredInTheTemplatesSpelling) {
    struct Case {
        std::string text;
        std::vector<std::string> stored;
    } cases[] = {
        {"steps=4;", {"steps = 4 ;"}},
        {"steps = 4 ;", {"steps = 4 ;"}},
        {"  steps   =    4   ;   ", {"steps = 4 ;"}},
        {"ExO a b;", {"exogenous a b ;"}},
        {"ssl = A;", {"SSL = all ;"}},
        {"cpu = YES ;", {"CPU = yes ;"}},
        {"method = gra ;", {"method = GRAGG ;"}},
        {"cpu\t=\tyes\t;", {"CPU = yes ;"}},                      // tabs act as blanks
        {"model = a!!b ; ! a comment", {"model = a!b ;"}},        // "!!" is one "!"
        {"model = ;", {"model = ;"}},                             // ";" fills the "*"
        {"exogenous ;", {"exogenous ;"}},                         // "..." takes no word
        {"file input = \"my data;1.har\" ;", {"file input = \"my data;1.har\" ;"}},
        {"file input = \"a\tb\" ;", {"file input = \"a b\" ;"}},  // a tab inside quotes
        {"initialize coefficients = yes ;", {"initialize coefficients = yes ;"}},
        {"xtransfer h1 from file f1 to upd f2 ;", {"xtransfer h1 from file f1 to updated f2 ;"}},
        {"cpu = yes ;\r\nsteps = 4 ;\r\n", {"CPU = yes ;", "steps = 4 ;"}},  // CRLF line ends
        {"", {}},
        {"! only a comment\n\n   \n\t\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.text), "") << c.text;
        EXPECT_EQ(storedStatements(), c.stored) << c.text;
        // The store is exactly as large as what it holds.
        EXPECT_EQ(qvcm.MMCM, qvcm.ncm) << c.text;
        EXPECT_EQ(qvcm.MMCMCH, qvcm.ncm == 0 ? 0 : qvcm.cmen[qvcm.ncm - 1]) << c.text;
        cap.clear();
    }
}

TEST_F(CommandFile, StatementsFollowOneAnotherWithNothingBetween) {
    ASSERT_EQ(load("cpu = yes ; steps = 4 ;\nexogenous a\n  b\n c ; NDS = no ;\n"), "");
    EXPECT_EQ(storedStatements(), (std::vector<std::string>{"CPU = yes ;", "steps = 4 ;", "exogenous a b c ;",
                                                            "NDS = NO ;"}));
    EXPECT_EQ(std::string(qvcm.cmch.begin(), qvcm.cmch.end()),
              "CPU = yes ;steps = 4 ;exogenous a b c ;NDS = NO ;");
    EXPECT_EQ(std::vector<std::int32_t>(qvcm.cmst.begin(), qvcm.cmst.end()),
              (std::vector<std::int32_t>{1, 12, 23, 40}));
    EXPECT_EQ(std::vector<std::int32_t>(qvcm.cmen.begin(), qvcm.cmen.end()),
              (std::vector<std::int32_t>{11, 22, 39, 49}));
}

TEST_F(CommandFile, StoringReadingEchoesEveryLineAndClosesTheFile) {
    ASSERT_EQ(load("cpu = yes ; ! why\n\n  steps = 4 ;\n"), "");
    EXPECT_EQ(readingLines(), (std::vector<std::string>{"  --> Reading the Command file.", "  ",
                                                        " cpu = yes ; ! why", "  ", "   steps = 4 ;", "  ",
                                                        "  (Finished reading the command file.)"}));
    EXPECT_FALSE(platform::unitConnected(unit));
}

// --- the counting reading -----------------------------------------------------

TEST_F(CommandFile, CountingReadingMeasuresTheFile) {
    struct Case {
        std::string text;
        int ncm, characters;
    } cases[] = {
        {"", 0, 0},
        {"! comment\n\n   ! another\n", 0, 0},
        {"steps=4;", 1, 11},
        {"cpu = yes ; steps = 4 ;\nExO a b ;", 3, 37},
        // Statements in error are counted from their first word; one whose
        // first word fits no template is not.
        {"foo = 1 ; method = fast ; cpu = yes", 2, 17},
        // A line that is too long is measured like any other.
        {"exogenous\n" + std::string(501, 'x') + "\n;", 1, 513},
    };
    for (const Case& c : cases) {
        const auto [ncm, characters] = count(c.text);
        EXPECT_EQ(err.trimmed(), "") << c.text;
        EXPECT_EQ(ncm, c.ncm) << c.text;
        EXPECT_EQ(characters, c.characters) << c.text;
        EXPECT_EQ(cap.out(), "") << c.text;  // nothing printed, errors included
        closeCommandFile();
    }
}

// --- statement errors -----------------------------------------------------------

TEST_F(CommandFile, EveryStatementErrorIsReportedAndTheReadingFails) {
    EXPECT_EQ(load("foo = 1 ;\ns = 2 ;\nmethod = fast ;\nCPU = yes\n"), "E-Error in command file input");
    EXPECT_EQ(readingLines(), (std::vector<std::string>{
                                  "  --> Reading the Command file.",
                                  "  ",
                                  " foo = 1 ;",
                                  "  %% Unknown keyword 'foo'",
                                  " s = 2 ;",
                                  "  %% Ambiguous keyword 's'",
                                  " method = fast ;",
                                  "  %% Unexpected input 'fast'",
                                  " CPU = yes",
                                  "  %% Last command not complete 'yes'",
                                  "  ",
                                  "  (Finished reading the command file.)",
                                  "  ",
                                  "  There is at least one error in your Command file.",
                                  "  ",
                                  traceLine("ZGRCMF"),
                                  "   (E-Error in command file input)",
                              }));
}

TEST_F(CommandFile, WithALogFileTheReportSaysWhereToLook) {
    scratch.writeFile("run.log", "");
    int logUnit = 0;
    services::qvunit("new", logUnit, err);
    ASSERT_EQ(platform::openFile(logUnit, "run.log", platform::FileKind::Formatted,
                                 platform::OpenStatus::Replace),
              0);
    services::qvslog(true, logUnit, 'b', err);
    ASSERT_EQ(err.trimmed(), "");

    EXPECT_EQ(load("foo = 1 ;\n"), "E-Error in command file input");
    const std::vector<std::string> l = lines(cap.out());
    const auto at = std::find(l.begin(), l.end(), "  There is at least one error in your Command file.");
    ASSERT_NE(at, l.end());
    const std::string rest = joinedFrom(l, static_cast<std::size_t>(at - l.begin()) + 1);
    const std::string logName = platform::unitFileName(logUnit);
    EXPECT_NE(rest.find("(To see the error(s), look at the LOG file"), std::string::npos) << rest;
    EXPECT_NE(rest.find("'" + logName + "'.)"), std::string::npos) << rest;
    EXPECT_TRUE(printed(" (Search for %% in this LOG file.)"));

    services::qvslog(false, 0, 'n', err);
    platform::closeUnit(logUnit);
    services::qvunit("end", logUnit, err);
}

TEST_F(CommandFile, SkippingRunsToTheNextSemicolon) {
    struct Case {
        std::string text;
        std::vector<std::string> reports;
        std::vector<std::string> stored;
    } cases[] = {
        // The ";" in error starts the skip: the next statement goes unchecked.
        {"SSL = ; CPU = maybe ;", {"  %% Unexpected input ';'"}, {}},
        {"; cpu = maybe ; steps = 4 ;", {"  %% Unknown keyword ';'"}, {"steps = 4 ;"}},
        // After an unknown keyword the next statement is read as usual.
        {"foo bar ; cpu = maybe ; baz", {"  %% Unknown keyword 'foo'", "  %% Unexpected input 'maybe'",
                                         "  %% Unknown keyword 'baz'"},
         {}},
        {"initiali coefficients = yes ;", {"  %% Unknown keyword 'initiali'"}, {}},
        {"e = 1 ;", {"  %% Ambiguous keyword 'e'"}, {}},
        // A statement in error that the file ends in is also not complete.
        {"cpu = maybe", {"  %% Unexpected input 'maybe'", "  %% Last command not complete 'maybe'"}, {}},
        {"cpu = maybe more", {"  %% Unexpected input 'maybe'", "  %% Last command not complete 'more'"}, {}},
        {"steps = 4 ; exogenous a b", {"  %% Last command not complete 'b'"}, {"steps = 4 ;"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.text), "E-Error in command file input") << c.text;
        std::vector<std::string> reports;
        for (const std::string& l : lines(cap.out()))
            if (l.starts_with("  %%")) reports.push_back(l);
        EXPECT_EQ(reports, c.reports) << c.text;
        // Statements read before the error are stored whole.
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(testing_support::statementOf(qvcm, static_cast<int>(i) + 1), c.stored[i]) << c.text;
        cap.clear();
        err.clear();
    }
}

TEST_F(CommandFile, PathMethodOnlyWithDebugFlag130) {
    EXPECT_EQ(load("method = path ;"), "E-Error in command file input");
    EXPECT_TRUE(printed("  %% Unexpected input 'path'"));
    err.clear();
    services::debugFlag(130) = 1;
    EXPECT_EQ(load("method = pa ;"), "");
    EXPECT_EQ(storedStatements(), (std::vector<std::string>{"method = path ;"}));
}

TEST_F(CommandFile, EveryFirstWordTypedInFullFitsOneTemplate) {
    std::vector<char> table(kTemplateCount * kTemplateLength);
    fillStatementTemplates(table, false);
    const auto firstWord = [&](int t) {
        const std::string_view tmpl(table.data() + t * kTemplateLength, kTemplateLength);
        return tmpl.substr(0, tmpl.find(' '));
    };
    for (int t = 0; t < kTemplateCount; ++t) {
        const std::string first(firstWord(t));
        for (std::size_t from = 0; from <= first.size();) {
            const std::size_t bar = std::min(first.find('|', from), first.size());
            const std::string alternative = first.substr(from, bar - from);
            from = bar + 1;
            int fits = 0;
            for (int u = 0; u < kTemplateCount; ++u) {
                bool match = false;
                int mlen = 0;
                FixedString matched(512);
                cmmat(alternative, firstWord(u), match, matched, mlen, err);
                if (match) ++fits;
            }
            EXPECT_EQ(fits, 1) << alternative;
        }
    }
    EXPECT_EQ(services::trimRight(std::string_view(table.data() + 14 * kTemplateLength, kTemplateLength)),
              "method = johansen|euler|midpoint|GRAGG|newton ;");
    fillStatementTemplates(table, true);
    EXPECT_EQ(services::trimRight(std::string_view(table.data() + 14 * kTemplateLength, kTemplateLength)),
              "method = johansen|euler|midpoint|GRAGG|newton|path ;");
}

// --- matching and copying ------------------------------------------------------

TEST_F(CommandFile, WordsMatchTemplateWords) {
    struct Case {
        std::string word, tword;
        bool match;
        std::string matched;
    } cases[] = {
        {"exo", "exogenous", true, "exogenous"},
        {"A", "NONE|all|last", true, "all"},
        {"la", "NONE|all|last", true, "last"},
        {"n", "yes|NO", true, "NO"},
        {"yess", "yes|NO", false, " "},                        // longer than the alternative
        {"initiali", "initialise|initialize", false, " "},      // fits both
        {"initializ", "initialise|initialize", true, "initialize"},
        {"no", "no|NONE", false, " "},                          // a prefix of another alternative
        {"x", "*", true, "x"},
        {"\"a b\"", "*", true, "\"a b\""},
        {";", "...", true, ";"},
        {";", ";", true, ";"},
        {"5", ";", false, " "},
        {"state/b", "tolerance|state/bound_error", true, "state/bound_error"},
    };
    for (const Case& c : cases) {
        bool match = !c.match;
        int mlen = 0;
        FixedString matched(512);
        cmmat(c.word, c.tword, match, matched, mlen, err);
        EXPECT_EQ(match, c.match) << c.word << " " << c.tword;
        EXPECT_EQ(std::string(matched.view().substr(0, static_cast<std::size_t>(mlen))), c.matched) << c.word;
    }
    EXPECT_EQ(err.trimmed(), "");

    bool match = true;
    int mlen = 0;
    FixedString small(3);
    cmmat("abcd", "*", match, small, mlen, err);
    EXPECT_EQ(err.trimmed(), "E-MATCH too short");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("CMMAT")));
}

TEST_F(CommandFile, CopiesIntoTheStoreWithinItsCapacity) {
    std::vector<char> cmch(8, '.');
    qvcsca("abc", 6, "MMCMCH", cmch, 2, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(std::string(cmch.begin(), cmch.end()), "..abc...");
    qvcsca("d", 6, "MMCMCH", cmch, 5, err);
    EXPECT_EQ(std::string(cmch.begin(), cmch.end()), "..abcd..");

    qvcsca("ef", 6, "MMCMCH", cmch, 5, err);  // one beyond the capacity
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'MMCMCH'.)"));
    EXPECT_TRUE(printed("  (Current value is 6 but should be at least 7.)"));
    EXPECT_TRUE(printed(traceLine("QVCSCA")));
    EXPECT_EQ(std::string(cmch.begin(), cmch.end()), "..abcd..");

    struct Case {
        int capacity, position;
        std::string error;
    } refused[] = {{6, -1, "E--TYPE: 1  POSITION: 110"}, {9, 0, "E--TYPE: 1  POSITION: 130"}};
    for (const Case& c : refused) {
        err.clear();
        qvcsca("x", c.capacity, "MMCMCH", cmch, c.position, err);
        EXPECT_EQ(err.trimmed(), c.error);
    }
}

// --- errors that stop the reading ------------------------------------------------

TEST_F(CommandFile, LineTooLongStopsTheStoringReading) {
    const std::string line = std::string(460, 'x') + std::string(41, 'y');  // 501 characters
    EXPECT_EQ(load("exogenous\n" + line + "\n;\n"), "E-Line too long");
    const std::vector<std::string> l = lines(cap.out());
    EXPECT_TRUE(containsRun(l, {"  %% This line of the Command file is too long.",
                                "   At most 500 characters are allowed in each line.",
                                "  The line in question ends with", "   '" + std::string(41, 'y') + "'.", "  ",
                                traceLine("CMRDF"), "   (E-Line too long)", traceLine("ZGRCMF")}));
    closeCommandFile();

    // The counting reading accepts it.
    err.clear();
    count("exogenous\n" + line + "\n;\n");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(CommandFile, OnlyTheTextBeforeTheCommentCounts) {
    struct Case {
        const char* what;
        std::string line;
        std::string error;
        std::string stored;  // the word stored from the line
    } cases[] = {
        {"501 characters with a comment from column 100",
         std::string(99, 'a') + "!" + std::string(401, 'b'), "", std::string(99, 'a')},
        {"500 characters", std::string(500, 'a'), "", std::string(500, 'a')},
        {"500 characters, blanks and a comment", std::string(500, 'a') + "     \t  ! note", "",
         std::string(500, 'a')},
        {"500 characters once each !! is one !", "!!!!" + std::string(498, 'a'), "", "!!" + std::string(498, 'a')},
        {"600 characters of text", std::string(300, 'a') + " " + std::string(299, 'b'), "E-Line too long", ""},
        {"text to column 400, a comment beyond column 512",
         std::string(400, 'a') + std::string(112, ' ') + "! " + std::string(86, 'c'), "", std::string(400, 'a')},
        {"text beyond column 512, then a comment", std::string(520, 'a') + "! c", "E-Line too long", ""},
        {"a !! across columns 512 and 513 stays one !",
         std::string(510, '!') + "b!!c ! comment", "", std::string(255, '!') + "b!c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load("exogenous\n" + c.line + "\n;\n"), c.error) << c.what;
        if (c.error.empty()) {
            EXPECT_EQ(storedStatements(), (std::vector<std::string>{"exogenous " + c.stored + " ;"})) << c.what;
        }
        err.clear();
        cap.clear();
    }
}

TEST_F(CommandFile, ControlCharactersStopBothReadings) {
    const std::string file = "cpu = yes ;\nstep\x07s = 4 ;\n";
    EXPECT_EQ(load(file), "E-Control character in Command file");
    EXPECT_TRUE(containsRun(lines(cap.out()), {"  %% Found a Control Character in the Command file",
                                                "    at character position 5 of line number 2.",
                                                "    Please remove this character and try again.", "  ",
                                                "    [The offending character has ICHAR value 7.]"}));
    EXPECT_TRUE(printed(traceLine("CMRDF")));
    EXPECT_TRUE(printed(traceLine("ZGRCMF")));
    closeCommandFile();
    err.clear();
    count(file);
    EXPECT_EQ(err.trimmed(), "E-Control character in Command file");
}

TEST_F(CommandFile, AByteOrderMarkAtTheStartIsNamed) {
    const std::string file = "\xEF\xBB\xBF! pulsar example\ncpu = yes ;\n";
    EXPECT_EQ(load(file), "E-Command file starts with a byte-order mark");
    EXPECT_TRUE(containsRun(lines(cap.out()),
                            {"  %% The Command file starts with a byte-order mark (the bytes EF BB BF).",
                             "    Please save the file without it and try again."}))
        << cap.out();
    EXPECT_FALSE(printed("  %% Unknown keyword ''"));
    EXPECT_TRUE(printed(traceLine("CMRDF")));
    closeCommandFile();
    err.clear();
    count(file);
    EXPECT_EQ(err.trimmed(), "E-Command file starts with a byte-order mark");
    // The same bytes later in the file are no mark: the keyword holding
    // them is unknown.
    closeCommandFile();
    err.clear();
    cap.clear();
    EXPECT_EQ(load("cpu = yes ;\n\xEF\xBB\xBFsteps = 4 ;\n"), "E-Error in command file input");
}

TEST_F(CommandFile, ControlZEndsTheText) {
    EXPECT_EQ(load("cpu = yes ;\nsteps = 4 ;\x1a\n   \n\n"), "");
    EXPECT_EQ(storedStatements(), (std::vector<std::string>{"CPU = yes ;", "steps = 4 ;"}));

    struct Case {
        std::string text;
        std::string where;
    } refused[] = {
        // A non-blank line after it: reported where the Control-Z is.
        {"cpu = yes ;\nsteps = 4 ;\x1a\n\nNDS = no ;\n", "    at character position 12 of line number 2."},
        // Not at the end of its line.
        {"cpu = yes ;\x1a steps = 4 ;\n", "    at character position 12 of line number 1."},
    };
    for (const Case& c : refused) {
        err.clear();
        cap.clear();
        EXPECT_EQ(load(c.text), "E-Control character in Command file") << c.text;
        EXPECT_TRUE(containsRun(lines(cap.out()),
                                {"  %% Found a Control-Z character in the Command file", c.where,
                                 "    Please remove this character and try again.", "  ",
                                 " [Having such a character before the end of the file will  confuse some",
                                 " compilers and editors.]"}))
            << cap.out();
    }
}

TEST_F(CommandFile, UnmatchedQuoteDropsTheRestOfTheLine) {
    EXPECT_EQ(load("file input = x \"abc ; cpu = yes ;\n;\n"), "");
    EXPECT_EQ(storedStatements(), (std::vector<std::string>{"file input = x ;"}));
    EXPECT_TRUE(printed("  %% No matching quote for quote in position 16."));
    // A "!" inside quotes starts a comment, which leaves the quote unmatched.
    cap.clear();
    EXPECT_EQ(load("file input = \"a!b\" ;\nx ;\n"), "");
    EXPECT_EQ(storedStatements(), (std::vector<std::string>{"file input = x ;"}));
    EXPECT_TRUE(printed("  %% No matching quote for quote in position 14."));
}

TEST_F(CommandFile, ReadErrorStopsTheReading) {
    // A file of records cannot be read as lines.
    scratch.writeFile("records.cmf", "cpu = yes ;\n");
    services::qvunit("new", unit, err);
    ASSERT_EQ(platform::openFile(unit, "records.cmf", platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
    command::loadCommandFile(unit, err);
    EXPECT_EQ(err.trimmed(), "E--READ ERROR");
    EXPECT_TRUE(printed("   **STOP since error during read from unit number " + std::to_string(unit) + "."));
    EXPECT_TRUE(printed("      (IOSTAT value is " + std::to_string(platform::kStatusWrongAccess) + ".)"));
    EXPECT_TRUE(printed(traceLine("CMRDF")));
}

TEST_F(CommandFile, StoreTooSmallForTheFileIsAnInternalError) {
    // The file changed between the readings: the store allocated for the
    // count cannot hold what the storing reading finds.
    struct Case {
        int mmcm, mmcmch;
        std::string name;
    } cases[] = {{1, 10, "MMCMCH"}, {1, 22, "MMCM"}};
    for (const Case& c : cases) {
        openCommandFile("cpu = yes ; steps = 4 ;\n");
        StatementStore store;
        store.cmst.allocate({c.mmcm});
        store.cmen.allocate({c.mmcm});
        store.cmch.allocate({c.mmcmch});
        int ncm = 0;
        zgrcmf(unit, c.mmcmch, "MMCMCH", store.cmch, c.mmcm, "MMCM", store.cmst, store.cmen, ncm, false,
               services::kDebugFlagCount, services::zgdebg, err);
        EXPECT_EQ(err.trimmed(), "E-Parameter value problem") << c.name;
        EXPECT_TRUE(printed("  (Parameter problem with '" + c.name + "'.)")) << cap.out();
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(traceLine("CMRDF")));
        err.clear();
    }
}

// --- verbal descriptions ----------------------------------------------------------

TEST_F(CommandFile, VerbalDescriptionKeepsItsLines) {
    struct Case {
        const char* what;
        std::string text;
        std::string stored;
    } cases[] = {
        {"lines as typed", "verbal description =\n  First line\nsecond; line ;\n",
         "verbal description =  First line" + std::string(1, kBreak) + "second; line ;"},
        {"a blank line and a comment line", "verbal description =\none\n\n! note\ntwo ! why\n;\n",
         std::string("verbal description =one") + kBreak + " " + kBreak + "two" + kBreak + ";"},
        {"words after the = and a later line", "verbal description = Model A\nversion 2 ;\n",
         std::string("verbal description = Model A") + kBreak + "version 2 ;"},
        {"the = on a later line", "verbal\ndescription = Model A\nversion 2 ;\n",
         std::string("verbal description = Model A") + kBreak + "version 2 ;"},
        {"all on one line", "verbal description = Model A ;\n", "verbal description = Model A ;"},
        {"a statement before it on the line", "cpu = yes ; verbal description = A\nB ;\n",
         std::string("verbal description = A") + kBreak + "B ;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.text), "") << c.what;
        const std::vector<std::string> stored = storedStatements();
        ASSERT_FALSE(stored.empty()) << c.what;
        EXPECT_EQ(stored.back(), c.stored) << c.what;
        cap.clear();
    }
}

TEST_F(CommandFile, LongVerbalLinesAreBrokenIntoPieces) {
    // 200 characters: words of 9 letters and a blank.
    std::string line;
    while (line.size() < 200) line += "abcdefghi ";
    line.resize(199);
    line += "z";
    ASSERT_EQ(load("verbal description =\n" + line + "\n;\n"), "");
    // Breaks at the last blank of positions 79 down to 50 of each piece:
    // positions 70 and 140.
    std::string expected = line;
    expected[69] = kBreak;
    expected[139] = kBreak;
    EXPECT_EQ(testing_support::statementOf(qvcm, 1),
              "verbal description =" + expected + std::string(1, kBreak) + ";");

    // Without blanks the break goes in after the 49th character of each
    // piece, and no character is lost.
    const std::string solid(200, 'x');
    ASSERT_EQ(load("verbal description =\n" + solid + " ;\n"), "");
    std::string broken = solid + " ;";
    for (std::size_t at : {49u, 99u, 149u}) broken.insert(at, 1, kBreak);
    EXPECT_EQ(testing_support::statementOf(qvcm, 1), "verbal description =" + broken);
}

// --- extra statements ----------------------------------------------------------------

struct ExtraCounts {
    int nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
    bool operator==(const ExtraCounts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ExtraCounts& c) {
    return os << "FL " << c.nexfl << " ST " << c.nexst << " SS " << c.nexss << " WR " << c.nexwr << " DS "
              << c.nexds << " IG " << c.nexig << " TR " << c.nextr;
}

class ExtraStatements : public CommandFile {
protected:
    // zgcexs over STORE.
    ExtraCounts countsIn(const StatementStore& store, bool cmfin = true) {
        ExtraCounts c{-1, -1, -1, -1, -1, -1, -1};
        zgcexs(cmfin, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, c.nexfl, c.nexst,
               c.nexss, c.nexwr, c.nexds, c.nexig, c.nextr, services::kDebugFlagCount, services::zgdebg, err);
        return c;
    }
    ExtraCounts counts(bool cmfin = true) { return countsIn(qvcm, cmfin); }
};

TEST_F(ExtraStatements, CountedByKind) {
    struct Case {
        std::string text;
        ExtraCounts expected;
    } cases[] = {
        {"xset s3 = s1 union s2 ;", {0, 1, 2, 0, 0, 3, 0}},
        {"xset s3 = s1 Intersect s2 ;", {0, 1, 2, 0, 0, 3, 0}},
        {"xset s3 = s1 - s2 ;", {0, 1, 1, 0, 0, 2, 0}},
        {"xset s3 = s1-s2 ;", {0, 1, 1, 0, 0, 2, 0}},
        {"xset s3 (a, b, c) ;", {0, 1, 0, 0, 0, 1, 0}},
        {"xfile (new) f1 ; xfile f2 ; xsubset s1 is subset of s2 ; xwrite c to file f1 ;"
         " xdisplay c ; xtransfer h1 from file f1 to file f2 ; xpostsim (begin) ;",
         {2, 0, 1, 1, 1, 6, 1}},
        {"cpu = yes ; exogenous xset ;", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.text), "") << c.text;
        EXPECT_EQ(counts(), c.expected) << c.text;
        EXPECT_EQ(err.trimmed(), "") << c.text;
    }
}

TEST_F(ExtraStatements, UsedStatementsAndNoCommandFileCountNothing) {
    ASSERT_EQ(load("xfile f1 ; xset s3 = s1 union s2 ; xwrite c ;"), "");
    qvcm.cmst[1] = -qvcm.cmst[1];
    EXPECT_EQ(counts(), (ExtraCounts{1, 0, 0, 1, 0, 2, 0}));
    EXPECT_LT(qvcm.cmst[1], 0);  // marks left as they were
    EXPECT_GT(qvcm.cmst[0], 0);
    EXPECT_EQ(counts(false), ExtraCounts{});
    testing_support::freeStatementStore();
    EXPECT_EQ(counts(false), ExtraCounts{});
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(ExtraStatements, DebugFlag81PrintsTheCounts) {
    ASSERT_EQ(load("xfile f1 ; xset s3 = s1 - s2 ; xtransfer h from file a to file b ;"), "");
    cap.clear();
    counts();
    EXPECT_EQ(cap.out(), "");
    services::debugFlag(81) = 1;
    counts();
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{"  NEXFL=1, NEXIG=4", "  NEXST=1, NEXSS=1",
                                                          "  NEXWR=0, NEXDS=0", "  NEXTR=1"}));
}

TEST_F(ExtraStatements, StatementWithoutItsWordsIsAnInternalError) {
    countsIn(storeOf({"xset s3 = s1"}));
    EXPECT_EQ(err.trimmed(), "E-Word not found");
    EXPECT_TRUE(printed(traceLine("ZGCEXS")));
}

TEST_F(ExtraStatements, ALongListCostsInProportionToItsLength) {
    // Each word of the list is read where it lies: the bytes the count asks
    // of the allocator do not grow with the list. A copy of the rest of the
    // statement for each word would make them grow with the square of its
    // length, four times over from one list to one twice as long.
    const int elements[] = {2000, 4000};
    std::size_t bytes[2] = {};
    for (int i = 0; i < 2; ++i) {
        const StatementStore store = listingStore(elements[i]);
        ExtraCounts c;
        bytes[i] = testing_support::watching([&] { c = countsIn(store); }).bytes;
        EXPECT_EQ(c, (ExtraCounts{0, 1, 0, 0, 0, 1, 0})) << elements[i] << " elements";
    }
    EXPECT_LE(bytes[1], 2 * bytes[0]) << "2000 elements: " << bytes[0] << " bytes, 4000: " << bytes[1];
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(ExtraStatements, ALongListStopsAtALaterLoopCheckPoint) {
    // Five check points' worth of words: a signal at the third stops the
    // count there.
    const StatementStore store = listingStore(5 * static_cast<int>(platform::interrupts::kPassesPerCheck));
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { countsIn(store); }, 3));
}

// --- file statements taken straight from the file -------------------------------

TEST_F(CommandFile, FileStatementsAroundAStatementOfManyWords) {
    // "file" statements of five words are found before and after a
    // statement listing thousands of words over many lines, and after one
    // with a word too many, which is not one.
    std::string text = "file A = a.har ;\nxset S (";
    for (int k = 1; k <= 3000; ++k) text += "c" + std::to_string(k) + (k % 10 == 0 ? ",\n" : ", ");
    text += "c0) ;\nfile B =\n b.har ; ! the data\nfile C = c.har extra ;\nfile D = d.har ;\n";
    scratch.writeFile("many.cmf", text);
    std::vector<std::string> found;
    for (const FileStatement& f : fileStatementsOf("many.cmf")) found.push_back(f.logical + " " + f.name);
    EXPECT_EQ(found, (std::vector<std::string>{"A a.har", "B b.har", "D d.har"}));
}

TEST_F(CommandFile, ExtraFileStatementsAreGivenWholeAsTheStoreHoldsThem) {
    // An "xfile" statement is given whole after its keyword, however many
    // words it has and over however many lines, exactly as the reader
    // stores it: a shortened keyword, blanks and tabs between words made
    // one blank, "=" a word of its own, a quoted text kept whole, comments
    // dropped; the "file" statements around it are found as before.
    std::string text = "file A = a.har ;\nXFI (old)\tXL #";
    for (int k = 1; k <= 3000; ++k) text += "w" + std::to_string(k) + (k % 12 == 0 ? "\n" : " ");
    text += "k=v# \"xl.har\" ; ! the data\n"
            "xfile  XB   \"b  \tfile.har\" ;\n"
            "xf (new)\n  XC\n\"c.har\";\n"
            "xset S (c1, c2) ;\n"
            "xfile ;\n"
            "file B = b.har ;\n";
    scratch.writeFile("extra.cmf", text);
    // Each statement found, in the form the store holds it.
    std::vector<std::string> found;
    for (const FileStatement& f : fileStatementsOf("extra.cmf"))
        found.push_back(f.extra ? "xfile " + f.text : "file " + f.logical + " = " + f.name + " ;");
    ASSERT_EQ(load(text), "");
    std::vector<std::string> stored = storedStatements();
    std::erase_if(stored, [](const std::string& s) { return s.starts_with("xset"); });
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(found, stored);
    EXPECT_EQ(stored[2], "xfile XB \"b   file.har\" ;");
    EXPECT_EQ(stored[3], "xfile (new) XC \"c.har\" ;");
}

// The reader's quiet reading stores a Command file exactly as the run's
// reading stores it (line ends, tabs, comments, quoted words, verbal
// descriptions, statements in error alike), and writes nothing.
TEST_F(CommandFile, AQuietReadingStoresWhatTheRunsReadingStores) {
    std::string longDescription = "verbal description = a\n";
    for (int k = 0; k < 30; ++k) longDescription += "word" + std::to_string(k) + " ";
    longDescription += "and a last word;\nfile A = a.har ;\n";
    const std::vector<std::string> texts = {
        "cpu = yes ;\r\nsteps = 4 ;\r\n",
        "file A = a.har ;\nfile B =\t\"b c.har\" ; ! the data\nxfile (old) XB \"b.har\" ;",
        "verbal description = Tariff cut\nof the \"base case ;\nfile PDATA = in.har ;\n",
        "verbal description = cut\nsee notes; xfile (old) XD \"run.dis\" ;\ndisplay file = run.dis ;\n",
        longDescription,
        "xfile XU \"u.har ;\nXV ;\nfile A = a.har ;\n",
        "fil A = a.har ;\nnosuch x ;\nfile C = c.har extra ;\nfile D = d.har ;\nmodel = m",
        "model = m ; cpu = yes ;\x1a\n",
        "",
        "! only a comment\n",
    };
    std::vector<char> table(kTemplateCount * kTemplateLength);
    fillStatementTemplates(table, false);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        scratch.writeFile("quiet.cmf", text);
        cap.clear();
        std::int32_t unfinished = -1;
        const StatementStore quiet = readCommandFileQuietly(
            "quiet.cmf", kTemplateCount, {table.data(), kTemplateLength, kTemplateCount}, unfinished);
        EXPECT_EQ(cap.out(), "");
        err.clear();
        load(text);
        ASSERT_EQ(quiet.ncm, qvcm.ncm);
        std::int32_t stored = unfinished;
        for (int n = 1; n <= qvcm.ncm; ++n) {
            EXPECT_EQ(quiet.cmst(n), qvcm.cmst(n)) << n;
            EXPECT_EQ(quiet.cmen(n), qvcm.cmen(n)) << n;
            stored = std::max(stored, qvcm.cmen(n));
        }
        EXPECT_EQ(std::string(quiet.cmch.begin(), quiet.cmch.begin() + stored),
                  std::string(qvcm.cmch.begin(), qvcm.cmch.begin() + stored));
        // The statement the end of the file cut off ("model = m").
        EXPECT_EQ(unfinished, text.ends_with("model = m") ? quiet.cmst(quiet.ncm) + 8 : 0);
    }
}

TEST_F(CommandFile, FileStatementsAfterAVerbalDescription) {
    // A description's later lines are text up to the line that ends in
    // ";": a quote without its closing quote there takes no statement
    // after it into the description, and a statement within such a line is
    // none.
    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"verbal description = Tariff cut\nof the \"base case ;\nfile PDATA = in.har ;\n"
         "xfile (old) XIN \"xin.har\" ;\n",
         {"file PDATA = in.har ;", "xfile (old) XIN \"xin.har\" ;"}},
        {"verbal description = cut\nsee notes; xfile (old) XD \"run.dis\" ;\nfile P = p.har ;\n",
         {"file P = p.har ;"}},
        {"verbal description = file A = a.har ;\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scratch.writeFile("verbal.cmf", c.text);
        std::vector<std::string> found;
        for (const FileStatement& f : fileStatementsOf("verbal.cmf"))
            found.push_back(f.extra ? "xfile " + f.text : "file " + f.logical + " = " + f.name + " ;");
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(CommandFile, FileStatementsOfAFileTheReaderRefuses) {
    // Taken without a line written: a quoted text without its closing
    // quote ends its line's words, as for the reader (which reports it when
    // it reads the file); a statement cut off by the end of the file, or by
    // a line that stops the reader, ends there, so that its file still
    // counts; the statements after such a line give none.
    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"xfile XU \"u.har ;\nXV ;\nfile A = a.har ;\n", {"xfile XU XV ;", "file A = a.har ;"}},
        {"file A = a.har ;\nfile B = b.har", {"file A = a.har ;", "file B = b.har ;"}},
        {"file B = b.har\n", {"file B = b.har ;"}},
        {"xfile XA \"a.har\"", {"xfile XA \"a.har\""}},
        {"xfile (old) XB\n#info# \"b.har\"\n", {"xfile (old) XB #info# \"b.har\""}},
        {"file C =\n", {}},
        {"file D = d.har extra", {}},
        {"file A = a.har ;\nfile B = b.har ;\x02\nfile C = c.har ;\n", {"file A = a.har ;"}},
        {"file A = a.har ;\nfile B = b.har\n\x02\nfile C = c.har ;\n", {"file A = a.har ;", "file B = b.har ;"}},
        {"file A = a.har ;\nxfile XB \"b.har\"\n" + std::string(501, 'x') + " ;\nfile C = c.har ;\n",
         {"file A = a.har ;", "xfile XB \"b.har\""}},
        {"\xEF\xBB\xBF" "file A = a.har ;\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scratch.writeFile("cut.cmf", c.text);
        cap.clear();
        std::vector<std::string> found;
        for (const FileStatement& f : fileStatementsOf("cut.cmf"))
            found.push_back(f.extra ? "xfile " + f.text : "file " + f.logical + " = " + f.name + " ;");
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(cap.out(), "");
    }
}

}  // namespace
