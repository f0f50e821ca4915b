// The echo line of a real or integer array read or written.
#include "headerarray/echo.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;

// Calls rprwhs with various actions, types, sizes and headers and compares the line it puts on the
// captured terminal, or the error text it leaves in err. The setting given to qvseha comes first,
// because it decides whether rprwhs writes a line and checks its arguments at all. Captured output
// stays until it is cleared, so both loops empty it before a call.
class EchoTest : public HeaderArrayTest {};

TEST_F(EchoTest, Lines) {
    struct Case {
        const char* action;
        const char* kind;
        std::vector<int> dims;
        bool hasHeader;
        const char* line;
    };
    // Sizes of 1 at the end are dropped and those before a larger size stay: 2,1,5 gives 2x1x5 and
    // 4,1,1,1 gives 4. Seven ones, or no size at all, give 1, and a 0 is kept as in 0x5.
    const Case cases[] = {
        {"r", "r", {3, 4}, true, " (Read real array, size 3x4, header 'ABCD'.)"},
        {"w", "i", {2, 1, 5}, false, " (Written integer array, size 2x1x5.)"},
        {"r", "i", {}, true, " (Read integer array, size 1, header 'ABCD'.)"},
        {"w", "r", {1, 1, 1, 1, 1, 1, 1}, false, " (Written real array, size 1.)"},
        {"w", "r", {4, 1, 1, 1}, false, " (Written real array, size 4.)"},
        {"r", "r", {0, 5}, false, " (Read real array, size 0x5.)"},
    };
    for (const char* setting : {"on", "local"}) {
        services::qvseha(setting, err);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            cap.clear();
            headerarray::rprwhs(c.action, c.kind, static_cast<int>(c.dims.size()), c.dims, c.hasHeader,
                                "ABCD", 80, err);
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(outLines(), std::vector<std::string>{c.line});
        }
    }
}

TEST_F(EchoTest, EchoOffWritesNothingAndChecksNothing) {
    services::qvseha("off", err);
    const std::vector<int> dims{3, 4};
    // The seven-character header would be refused with a length error if the arguments were looked
    // at; a blank err shows that they were not.
    headerarray::rprwhs("r", "r", 2, dims, true, "TOOLONG", 80, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(EchoTest, LineLimitAndRefusedArguments) {
    // "(Read real array, size " and a 20-character size make 43 characters;
    // the header part makes the line 60 characters long.
    const std::vector<int> dims{1000, 1000, 1000, 10000};
    headerarray::rprwhs("r", "r", 4, dims, true, "ABCD", 60, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(outLines(), std::vector<std::string>{" (Read real array, size 1000x1000x1000x10000, header 'ABCD'.)"});
    EXPECT_EQ(outLines()[0].size(), 61u);  // the line and the terminal's leading blank
    // 59 is one short of the 60 characters needed; the terminal's leading blank does not count
    // against the limit.
    headerarray::rprwhs("r", "r", 4, dims, true, "ABCD", 59, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 3  POSITION: 120");

    struct Case {
        const char* action;
        const char* kind;
        int ndim;
        const char* header;
        const char* error;
    };
    const Case cases[] = {
        {"rr", "r", 2, "ABCD", "E-length error"},
        {"r", "", 2, "ABCD", "E-length error"},
        {"r", "r", 2, "ABC", "E-length error"},
        {"x", "r", 2, "ABCD", "E-ACT or TYPE incorrect"},
        {"w", "c", 2, "ABCD", "E-ACT or TYPE incorrect"},
        {"w", "r", 8, "ABCD", "E--TYPE: 1  POSITION: 110"},
    };
    // Eight sizes, enough for the row with ndim 8; the other rows pass the same vector with ndim
    // 2.
    const std::vector<int> eight(8, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        err.clear();
        cap.clear();
        headerarray::rprwhs(c.action, c.kind, c.ndim, eight, true, c.header, 80, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced("RPRWHS"));
        EXPECT_FALSE(outContains("(Read"));
    }
}

}  // namespace
