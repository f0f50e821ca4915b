// The interrupt and termination signals: recorded by the handler, acted on
// once at a check point while acting is armed, before a line or record is
// touched; a second signal ends the process by its default action; a
// signal the process was started ignoring stays ignored. A LOG-style unit
// hands each line to the system as it is written.
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "tests/platform/unit_fixture.h"

namespace {

using namespace platform;
namespace interrupts = platform::interrupts;

constexpr int kSignalledUnit = 71;

// The handler installed for the test; the default actions given back and
// the recorded signals forgotten afterwards.
class Interrupts : public testing_support::UnitTest {
protected:
    Interrupts() { interrupts::installHandlers(); }
    ~Interrupts() override {
        for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
        interrupts::resetForTests();
    }
};

// The action now in force for SIGNO.
void (*actionOf(int signo))(int) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

TEST_F(Interrupts, ASignalIsActedOnOnceAndOnlyWhileArmed) {
    raise(SIGTERM);
    EXPECT_EQ(interrupts::received, SIGTERM);
    EXPECT_NO_THROW(interrupts::check());
    EXPECT_EQ(interrupts::endingSignal(), 0);
    {
        const interrupts::Armed armed;
        try {
            interrupts::check();
            ADD_FAILURE() << "no Interrupted thrown";
        } catch (const interrupts::Interrupted& i) {
            EXPECT_EQ(i.signal, SIGTERM);
        }
    }
    EXPECT_EQ(interrupts::endingSignal(), SIGTERM);
    EXPECT_EQ(interrupts::signalName(SIGTERM), "SIGTERM");
    const interrupts::Armed again;
    EXPECT_NO_THROW(interrupts::check());
}

TEST_F(Interrupts, AfterTheFirstSignalTheSecondEndsTheProcess) {
    raise(SIGINT);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) EXPECT_EQ(actionOf(signo), SIG_DFL) << signo;
    EXPECT_EXIT(raise(SIGHUP), ::testing::KilledBySignal(SIGHUP), "");
}

TEST(InterruptHandlers, ASignalStartedIgnoredStaysIgnored) {
    signal(SIGHUP, SIG_IGN);
    interrupts::installHandlers();
    EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
    EXPECT_NE(actionOf(SIGINT), SIG_DFL);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
}

// Each check point throws before its operation changes anything: the file
// holds what it held before.
TEST_F(Interrupts, ALineOrRecordIsNotTouchedOnceASignalIsActedOn) {
    struct Case {
        const char* name;
        FileKind kind;
        std::function<int()> operation;
    };
    char field[8];
    bool longer = false;
    const std::vector<Case> cases = {
        {"writeLine", FileKind::Formatted, [] { return writeLine(kSignalledUnit, "second"); }},
        {"readLine", FileKind::Formatted, [&] { return readLine(kSignalledUnit, field, longer); }},
        {"writeRecord", FileKind::Unformatted, [] { return writeRecord(kSignalledUnit, std::string_view("second")); }},
        {"readRecord", FileKind::Unformatted, [&] { return readRecord(kSignalledUnit, field); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interrupts::resetForTests();
        const std::string name = std::string(c.name) + ".dat";
        ASSERT_EQ(openFile(kSignalledUnit, name, c.kind, OpenStatus::Replace), 0);
        ASSERT_EQ(c.kind == FileKind::Formatted ? writeLine(kSignalledUnit, "first") : writeRecord(kSignalledUnit, std::string_view("first")),
                  0);
        ASSERT_EQ(rewindUnit(kSignalledUnit), 0);
        interrupts::received = SIGINT;
        {
            const interrupts::Armed armed;
            EXPECT_THROW(c.operation(), interrupts::Interrupted);
        }
        // The file is where it was: its first line or record comes next.
        if (c.kind == FileKind::Formatted) {
            EXPECT_EQ(readLine(kSignalledUnit, field, longer), 0);
            EXPECT_EQ(std::string(field, 5), "first");
        } else {
            EXPECT_EQ(readRecord(kSignalledUnit, std::span<char>(field, 5)), 0);
            EXPECT_EQ(std::string(field, 5), "first");
        }
        EXPECT_EQ(closeUnit(kSignalledUnit), 0);
    }
}

// A loop's check point checks on every 4,096th pass only; a signal a test
// asks for in a loop comes at the loop check point it names, not at the
// check points before it, and is acted on there.
TEST_F(Interrupts, ALoopChecksOnEvery4096thPass) {
    interrupts::signalInLoopForTests(SIGTERM, 2);
    const interrupts::Armed armed;
    EXPECT_NO_THROW(interrupts::check());
    std::int64_t stoppedAt = 0;
    try {
        for (std::int64_t pass = 1; pass <= 3 * interrupts::kPassesPerCheck; ++pass) {
            stoppedAt = pass;
            interrupts::checkEvery(pass);
        }
    } catch (const interrupts::Interrupted& i) {
        EXPECT_EQ(i.signal, SIGTERM);
    }
    EXPECT_EQ(stoppedAt, 2 * interrupts::kPassesPerCheck);
    EXPECT_EQ(interrupts::endingSignal(), SIGTERM);
}

TEST_F(Interrupts, AWriteThroughUnitHandsEachLineToTheSystemAtOnce) {
    ASSERT_EQ(openFile(kSignalledUnit, "log.txt", FileKind::Formatted, OpenStatus::Replace), 0);
    ASSERT_EQ(writeLine(kSignalledUnit, "buffered"), 0);
    struct stat info {};
    ASSERT_EQ(stat("log.txt", &info), 0);
    EXPECT_EQ(info.st_size, 0);
    writeThrough(kSignalledUnit);
    ASSERT_EQ(writeLine(kSignalledUnit, "through"), 0);
    ASSERT_EQ(stat("log.txt", &info), 0);
    EXPECT_EQ(info.st_size, static_cast<off_t>(std::string("buffered\nthrough\n").size()));
    EXPECT_EQ(closeUnit(kSignalledUnit), 0);
}

}  // namespace
