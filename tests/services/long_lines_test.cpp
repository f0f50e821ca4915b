// Lines far longer than any line may be (a binary file given by mistake):
// only the start of a line is read, the rest passed over, so that a line
// of 100 MB is refused with the same texts as one of 600 characters while
// the memory stays small. A program of its own, so that its peak resident
// memory is that of these reads alone.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services/run_control.h"
#include "services/stored_input.h"
#include "services/text_numbers.h"
#include "tests/common/file_size_limit.h"
#include "tests/services/input_fixture.h"

using namespace services;

namespace {

constexpr std::int64_t kHugeLine = 100 * 1024 * 1024;
constexpr std::int64_t kLongLine = 600;
constexpr double kMostMegabytes = 50.0;

// Writes the file NAME: one line of LENGTH digits "7" and a new line, then
// the line "1"; written a megabyte at a time.
void writeLongLineFile(const std::string& name, std::int64_t length) {
    std::FILE* f = std::fopen(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    const std::string chunk(1024 * 1024, '7');
    for (std::int64_t left = length; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
        ASSERT_EQ(std::fwrite(chunk.data(), 1, n, f), n);
        left -= static_cast<std::int64_t>(n);
    }
    std::fputs("\n1\n", f);
    ASSERT_EQ(std::fclose(f), 0);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// What a read of the long line gave: the terminal's lines and the error.
struct LongLineOutcome {
    std::string out;
    std::string err;
    bool ok = false;
};

class LongLines : public testing_support::InputTest {
protected:
    // The answer taken from the file NAME as the Stored-input file.
    LongLineOutcome answer(const std::string& name) {
        const int unit = takeUnit();
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
        FixedString e(70);
        qvssti('u', unit, e);
        cap.clear();
        LongLineOutcome o;
        std::string line;
        readInputLine(0, line, o.ok, e);
        o.out = cap.out();
        o.err = std::string(e.trimmed());
        platform::closeUnit(unit);
        return o;
    }
    // Two integers read from the text data file NAME, in batch (RECOVERY
    // false) or recovery mode.
    LongLineOutcome integers(const std::string& name, bool recovery) {
        const int unit = takeUnit();
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
        qvsrec(recovery);
        cap.clear();
        LongLineOutcome o;
        std::vector<int> values(2, 0);
        FixedString e(70);
        qvini2(unit, "qv", 2, values, 1, 2, 1, o.ok, e);
        o.out = cap.out();
        o.err = std::string(e.trimmed());
        platform::closeUnit(unit);
        return o;
    }
};

TEST_F(LongLines, AHugeLineIsRefusedAsALongOneWithLittleMemory) {
    // The huge line's file: the line, its new line and the line "1".
    if (const std::string why = testing_support::whyNoFileOf(kHugeLine + 3); !why.empty())
        GTEST_SKIP() << "a line of " << kHugeLine << " characters is not read: " << why;
    writeLongLineFile("long.txt", kLongLine);
    writeLongLineFile("huge.txt", kHugeLine);
    // The growth of the peak is measured: the program's own size (larger
    // with the sanitizers) is not the reader's.
    const double peakBefore = peakMegabytes();
    const LongLineOutcome longAnswer = answer("long.txt");
    EXPECT_FALSE(longAnswer.ok);
    EXPECT_EQ(longAnswer.err, "E-Terminal input too long");
    EXPECT_TRUE(testing_support::containsRun(
        testing_support::lines(longAnswer.out),
        {"   Maximum number of characters accepted is 500 but",
         "    input line has at least 513 non-comment characters."}));
    const LongLineOutcome hugeAnswer = answer("huge.txt");
    EXPECT_EQ(hugeAnswer.err, longAnswer.err);
    EXPECT_EQ(hugeAnswer.out, longAnswer.out);
    // The echo shows no more of the line than was read.
    EXPECT_LT(hugeAnswer.out.size(), 2000u);

    for (const bool recovery : {false, true}) {
        SCOPED_TRACE(recovery ? "recovery" : "batch");
        const LongLineOutcome longData = integers("long.txt", recovery);
        EXPECT_FALSE(longData.ok);
        EXPECT_EQ(longData.err, recovery ? "" : "E-Unexpected input in non-recovery mode");
        EXPECT_TRUE(testing_support::containsRun(testing_support::lines(longData.out),
                                                 {"  %% Line is too long. Line length should not exceed 500."}));
        const LongLineOutcome hugeData = integers("huge.txt", recovery);
        EXPECT_EQ(hugeData.err, longData.err);
        EXPECT_EQ(hugeData.out, longData.out);
    }

    const double growth = peakMegabytes() - peakBefore;
    std::printf("peak resident memory grew by %.1f MB\n", growth);
    EXPECT_LT(growth, kMostMegabytes);
}

// Text that starts past the characters read is not lost: the line is
// refused as too long; blanks or a comment there change nothing.
TEST_F(LongLines, TextPastWhatIsReadIsNotLost) {
    struct Case {
        const char* name;
        std::string line;
        bool refused;
    };
    const std::string blanks(600, ' ');
    const Case cases[] = {
        {"a number past column 513", "1 2" + blanks + "3", true},
        {"a number after 520 blanks ends the line", "1 2" + std::string(517, ' ') + "3", true},
        {"a literal ! past column 513", "1 2" + blanks + "!!", true},
        {"only blanks past column 513", "1 2" + blanks, false},
        {"a comment past column 513", "1 2" + blanks + "! a note", false},
        {"a comment started before column 500", "1 2 ! a note" + blanks + "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::FILE* f = std::fopen("past.txt", "w");
            ASSERT_NE(f, nullptr);
            std::fputs((c.line + "\n1 2\n").c_str(), f);
            ASSERT_EQ(std::fclose(f), 0);
        }
        const LongLineOutcome o = integers("past.txt", false);
        EXPECT_EQ(o.ok, !c.refused) << o.out;
        EXPECT_EQ(o.err, c.refused ? "E-Unexpected input in non-recovery mode" : "") << o.out;
        EXPECT_EQ(testing_support::containsRun(testing_support::lines(o.out),
                                               {"  %% Line is too long. Line length should not exceed 500."}),
                  c.refused);
    }
}

// At the terminal as well, only the start of a line is kept.
TEST_F(LongLines, ALongTerminalLineIsRefusedAsAShorterOne) {
    std::vector<LongLineOutcome> outcomes;
    for (const std::size_t length : {600u, 100000u}) {
        cap.setInput(std::string(length, '7') + "\n");
        cap.clear();
        LongLineOutcome o;
        std::string line;
        FixedString e(70);
        readInputLine(0, line, o.ok, e);
        o.out = cap.out();
        o.err = std::string(e.trimmed());
        outcomes.push_back(o);
    }
    EXPECT_EQ(outcomes[0].err, "E-Terminal input too long");
    EXPECT_EQ(outcomes[1].err, outcomes[0].err);
    EXPECT_EQ(outcomes[1].out, outcomes[0].out);
}

}  // namespace
