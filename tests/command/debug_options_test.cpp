// Debug options: the flags record and the Command-file statement
// "debug options = ... ;", its count line, its errors with the statement
// shown and the faulty word marked, and the one-statement rule.
#include "command/debug_options.h"

#include "services/debug_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"

using namespace services;
using command::cmdbop;
using testing_support::lines;
using testing_support::storeOf;

namespace {

// Fixture for cmdbop, which reads the "debug options" statement from a statement store and sets
// flags in the shared record zgdebg. The record outlives a single test, so it is cleared both
// before and after each one; otherwise a flag set here would show up in whatever runs next.
class DebugOptions : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        zgdebg.fill(0);
    }
    void TearDown() override { zgdebg.fill(0); }

    // Hands over the whole record with its full count. The fixture's err keeps its text between
    // calls, so a test that calls this again after a failure has to clear it first.
    void take(command::StatementStore& store) { cmdbop(store, kDebugFlagCount, zgdebg, err); }
    // The flags that are on, in order.
    static std::vector<int> flagsOn() {
        // Collected through debugOn, so the results are flag numbers counted from 1, not indexes
        // into zgdebg.
        std::vector<int> on;
        for (int n = 1; n <= kDebugFlagCount; ++n)
            if (debugOn(n)) on.push_back(n);
        return on;
    }
};

TEST_F(DebugOptions, FlagsStartOffAndAreAddressedByNumber) {
    EXPECT_EQ(zgdebg.size(), 200u);
    EXPECT_TRUE(flagsOn().empty());
    debugFlag(1) = 1;
    debugFlag(200) = 1;
    // Flag n is held at index n - 1: flag 1 at index 0 and flag 200 at index 199, the last
    // element.
    EXPECT_EQ(zgdebg[0], 1);
    EXPECT_EQ(zgdebg[199], 1);
    EXPECT_TRUE(debugOn(200));
    EXPECT_FALSE(debugOn(199));
}

TEST_F(DebugOptions, ListedNumbersSetTheirFlags) {
    // 74 is listed twice. The count line counts the numbers listed, giving 3, while only two
    // different flags end up on.
    command::StatementStore store = storeOf({"cpu = yes ;", "debug options = 74 161 74 ;", "steps = 4 ;"});
    take(store);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(flagsOn(), (std::vector<int>{74, 161}));
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{" (3 debug options set.)"}));
    // Only the debug statement is taken.
    EXPECT_GT(store.cmst[0], 0);
    // The sign of a cmst entry tells whether its statement has been taken: negative once taken,
    // positive while it is still waiting.
    EXPECT_LT(store.cmst[1], 0);
    EXPECT_GT(store.cmst[2], 0);
}

TEST_F(DebugOptions, KeyWordsInAnyCaseAndTheLimits) {
    // The limits are 1 and 200, both accepted. Leading zeros do not matter, so 007 sets flag 7.
    struct Case {
        std::string statement;
        std::vector<int> on;
        std::string count;
    } cases[] = {
        {"DEBUG OPTIONS = 3 ;", {3}, " (1 debug options set.)"},
        {"Debug Options = 1 200 ;", {1, 200}, " (2 debug options set.)"},
        {"debug options = 007 ;", {7}, " (1 debug options set.)"},
    };
    for (const Case& c : cases) {
        // Each case starts from a cleared record, so the flags compared below can only come from
        // its own statement.
        zgdebg.fill(0);
        cap.clear();
        command::StatementStore store = storeOf({c.statement});
        take(store);
        EXPECT_EQ(err.trimmed(), "") << c.statement;
        EXPECT_EQ(flagsOn(), c.on) << c.statement;
        EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{c.count})) << c.statement;
    }
}

TEST_F(DebugOptions, WithoutTheStatementFlagsStayAsTheyWere) {
    debugFlag(95) = 1;
    // Two near misses: "debug = 5" lacks the second key word, and "debug options file = 6" has
    // another word before the "=". Neither may be taken, and flag 95, set beforehand, shows that
    // the record is not reset when no statement is found.
    command::StatementStore store = storeOf({"cpu = yes ;", "debug = 5 ;", "debug options file = 6 ;"});
    take(store);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(flagsOn(), (std::vector<int>{95}));
    EXPECT_EQ(cap.out(), "");
    for (int n = 0; n < 3; ++n) EXPECT_GT(store.cmst[n], 0);

    command::StatementStore empty;
    take(empty);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(flagsOn(), (std::vector<int>{95}));
}

TEST_F(DebugOptions, FaultyListsShowTheStatementAndFail) {
    // Columns count from 1 within the statement: in "debug options = 5 x 7 ;" the "=" is at 15,
    // the 5 at 17 and the x at 19. The eleven-digit number is too big for a 32-bit integer and is
    // reported as not being an integer, not as exceeding 200.
    struct Case {
        std::string statement;
        std::size_t column;  // of the "?" under the statement
        std::string message;
        std::string error;
        std::vector<int> on;  // flags set before the fault stay set
    } cases[] = {
        // The marker goes under the ";".
        {"debug options = ;", 17, "  %% No debug options listed.", "E-No debug options listed", {}},
        // A bad word is marked under its last character.
        {"debug options = 5 x 7 ;", 19, "  %% Positive integer debug options expected but not found.",
         "E-integer debug options expected", {5}},
        {"debug options = 0 ;", 17, "  %% Positive integer debug options expected but not found.",
         "E-integer debug options expected", {}},
        {"debug options = 12ab ;", 20, "  %% Positive integer debug options expected but not found.",
         "E-integer debug options expected", {}},
        {"debug options = -3 ;", 18, "  %% Positive integer debug options expected but not found.",
         "E-integer debug options expected", {}},
        {"debug options = 3.5 ;", 19, "  %% Positive integer debug options expected but not found.",
         "E-integer debug options expected", {}},
        {"debug options = 99999999999 ;", 27,
         "  %% Positive integer debug options expected but not found.",
         "E-integer debug options expected", {}},
        {"debug options = 8 201 ;", 21, "  %% Debug options cannot exceed 200.", "E-debug option too large",
         {8}},
    };
    for (const Case& c : cases) {
        zgdebg.fill(0);
        err.clear();
        cap.clear();
        // The leading statement makes the faulty one number 2, so the message must give its place
        // in the store and not merely a count of debug statements.
        command::StatementStore store = storeOf({"cpu = yes ;", c.statement});
        take(store);
        EXPECT_EQ(err.trimmed(), c.error) << c.statement;
        EXPECT_EQ(flagsOn(), c.on) << c.statement;
        const auto l = lines(cap.out());
        // Exactly nine lines, so no count line is written when a list fails, even if some flags
        // were set. The assertion also keeps the indexing below within bounds.
        ASSERT_EQ(l.size(), 9u) << c.statement << "\n" << cap.out();
        EXPECT_EQ(l[0], "  ");
        EXPECT_EQ(l[1], "  " + c.statement);
        // The statement is shown indented by two blanks, so column 17 is the 19th character of the
        // line and the marker follows 18 blanks.
        EXPECT_EQ(l[2], std::string(c.column + 1, ' ') + "?") << c.statement;
        EXPECT_EQ(l[3], "  %% Semantic error in Command file statement number 2 near");
        EXPECT_EQ(l[4], "       character number " + std::to_string(c.column) + ".");
        EXPECT_EQ(l[5], c.message);
        EXPECT_EQ(l[6], "  ");
        EXPECT_EQ(l[7], "   (ERROR RETURN FROM ROUTINE: CMDBOP)");
        EXPECT_EQ(l[8], "   (" + c.error + ")");
        EXPECT_FALSE(adviceWritten()) << "a fault of the statement is no internal error";
        // The statement counts as taken even though it failed.
        EXPECT_LT(store.cmst[1], 0);
    }
}

TEST_F(DebugOptions, OnlyOneStatementIsAllowed) {
    // The second statement is in capitals, so the one-statement rule has to ignore case just as
    // the key words do.
    command::StatementStore store =
        storeOf({"debug options = 1 ;", "cpu = yes ;", "DEBUG OPTIONS = 2 3 ;"});
    take(store);
    EXPECT_EQ(err.trimmed(), "E-Two 'DEBUG OPTIONS =' statements");
    // The first statement was applied before the second was found.
    EXPECT_EQ(flagsOn(), (std::vector<int>{1}));
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{
                                    " (1 debug options set.)",
                                    "  ",
                                    "  %% Only one \"debug options = ... ;\" statement is allowed in a Command file.",
                                    "  ",
                                    "   (ERROR RETURN FROM ROUTINE: CMDBOP)",
                                    "   (E-Two 'DEBUG OPTIONS =' statements)",
                                }));
    // Both are marked as taken, the refused second one included, although its flags 2 and 3 were
    // never set.
    EXPECT_LT(store.cmst[0], 0);
    EXPECT_LT(store.cmst[2], 0);
}

TEST_F(DebugOptions, AStatementTakenBeforeIsNotReadAgain) {
    command::StatementStore store = storeOf({"debug options = 1 ;", "debug options = 2 ;"});
    // Negating the entry by hand marks the first statement as already taken. It must then be
    // neither applied nor counted towards the limit of one, so the second is accepted.
    store.cmst[0] = -store.cmst[0];
    take(store);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(flagsOn(), (std::vector<int>{2}));
}

TEST_F(DebugOptions, FailuresOfTheStoreArePassedOn) {
    // A statement without its closing ";" cannot come from the reader; the
    // word reader's failure is passed on with this routine's trace.
    command::StatementStore store = storeOf({"debug options = 4"});
    take(store);
    EXPECT_EQ(err.trimmed(), "E-Word not found");
    // Numbers are applied as they are read, so 4 is already set when the search for the next word
    // fails.
    EXPECT_EQ(flagsOn(), (std::vector<int>{4}));
    const auto l = lines(cap.out());
    // For an error passed on, the routine's name is the last line; the errors cmdbop raises itself
    // are followed by their text as well.
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: CMDBOP)");

    // Fewer flags given than the count says.
    err.clear();
    command::StatementStore other = storeOf({"debug options = 4 ;"});
    // Flag 4 would fit in these ten elements, so the refusal comes from the record being shorter
    // than the count of 200, not from the number listed.
    std::vector<std::int32_t> few(10, 0);
    cmdbop(other, 200, few, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
}

}  // namespace
