// The interrupt and termination signals: recorded by the handler, acted on
// once at a check point while acting is armed, before a line or record is
// touched, by every way of writing or reading one; a terminal read is one
// check point a line, however its input comes; a second signal ends the
// process by its default action; a signal the process was started ignoring
// stays ignored. A LOG-style unit hands each line to the system as it is
// written. Work on fresh memory is checked by the bytes it touches.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "tests/platform/unit_fixture.h"

namespace {

using namespace platform;
namespace interrupts = platform::interrupts;

constexpr int kSignalledUnit = 71;

// The actions of the interrupt and termination signals as they were when
// made, given back when it goes. A test program may be started with some
// of them ignored (by nohup, or as a background job of a script); the
// tests start from the default actions, as a program started from a
// terminal does, whatever the tests before them left.
class SignalActions {
public:
    SignalActions() {
        for (std::size_t k = 0; k < kSignals.size(); ++k) {
            sigaction(kSignals[k], nullptr, &saved_[k]);
            signal(kSignals[k], SIG_DFL);
        }
    }
    ~SignalActions() {
        for (std::size_t k = 0; k < kSignals.size(); ++k) sigaction(kSignals[k], &saved_[k], nullptr);
    }
    SignalActions(const SignalActions&) = delete;
    SignalActions& operator=(const SignalActions&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
};

// The handler installed for the test over the default actions; the actions
// the program had given back and the recorded signals forgotten
// afterwards.
class Interrupts : public testing_support::UnitTest {
protected:
    Interrupts() { interrupts::installHandlers(); }
    ~Interrupts() override { interrupts::resetForTests(); }

private:
    SignalActions actions_;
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

// While a step is deferred (nested ones too) check points pass a recorded
// signal by; the first check point after the outermost deferral acts on it.
TEST_F(Interrupts, ADeferredSignalIsActedOnAfterTheDeferral) {
    const interrupts::Armed armed;
    {
        const interrupts::Deferred outer;
        raise(SIGINT);
        {
            const interrupts::Deferred inner;
            EXPECT_NO_THROW(interrupts::check());
        }
        EXPECT_NO_THROW(interrupts::check());
        EXPECT_EQ(interrupts::received, SIGINT);
    }
    EXPECT_THROW(interrupts::check(), interrupts::Interrupted);
    EXPECT_EQ(interrupts::endingSignal(), SIGINT);
}

TEST_F(Interrupts, AfterTheFirstSignalTheSecondEndsTheProcess) {
    raise(SIGINT);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) EXPECT_EQ(actionOf(signo), SIG_DFL) << signo;
    EXPECT_EXIT(raise(SIGHUP), ::testing::KilledBySignal(SIGHUP), "");
}

TEST(InterruptHandlers, ASignalStartedIgnoredStaysIgnored) {
    const SignalActions actions;
    signal(SIGHUP, SIG_IGN);
    interrupts::installHandlers();
    EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
    EXPECT_NE(actionOf(SIGINT), SIG_DFL);
    EXPECT_NE(actionOf(SIGINT), SIG_IGN);
}

// Each check point throws before its operation changes anything: the file
// holds what it held before, a sequential file stands where it stood, and a
// read leaves its destination as it was. Every way of writing or reading a
// line or record is one: one at a time, in batches, the records expected
// next, and the direct-access records alone and in runs.
TEST_F(Interrupts, ALineOrRecordIsNotTouchedOnceASignalIsActedOn) {
    constexpr int kRecordLength = 8;  // of the direct-access files
    struct Case {
        const char* name;
        FileKind kind;
        std::function<int()> operation;
    };
    char field[kRecordLength];
    bool longer = false;
    std::string line;
    // The record "first" as expected next: its head and the 2 bytes after.
    const std::array<char, 3> head{'f', 'i', 'r'};
    const std::array<ExpectedRecord, 1> expected{ExpectedRecord{head, std::span<char>(field, 2)}};
    const std::string second("second\0\0", kRecordLength);
    const std::vector<Case> cases = {
        {"writeLine", FileKind::Formatted, [] { return writeLine(kSignalledUnit, "second"); }},
        {"readLine", FileKind::Formatted, [&] { return readLine(kSignalledUnit, field, longer); }},
        {"readWholeLine", FileKind::Formatted, [&] { return readWholeLine(kSignalledUnit, line); }},
        {"writeRecord", FileKind::Unformatted, [] { return writeRecord(kSignalledUnit, std::string_view("second")); }},
        {"readRecord", FileKind::Unformatted, [&] { return readRecord(kSignalledUnit, field); }},
        {"RecordBatch", FileKind::Unformatted,
         [] {
             RecordBatch batch(kSignalledUnit);
             if (int status = batch.add({std::string_view("second")})) return status;
             return batch.send();
         }},
        {"readExpectedRecords", FileKind::Unformatted,
         [&] { return static_cast<int>(readExpectedRecords(kSignalledUnit, expected)); }},
        {"writeDirect", FileKind::Direct, [&] { return writeDirect(kSignalledUnit, 1, second); }},
        {"readDirect", FileKind::Direct, [&] { return readDirect(kSignalledUnit, 1, field); }},
        {"writeDirectRecords", FileKind::Direct, [&] { return writeDirectRecords(kSignalledUnit, 1, 1, second); }},
        {"readDirectRecords", FileKind::Direct, [&] { return readDirectRecords(kSignalledUnit, 1, 1, field); }},
    };
    const std::string_view first("first");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interrupts::resetForTests();
        const std::string name = std::string(c.name) + ".dat";
        ASSERT_EQ(openFile(kSignalledUnit, name, c.kind, OpenStatus::Replace, kRecordLength), 0);
        switch (c.kind) {
            case FileKind::Formatted: ASSERT_EQ(writeLine(kSignalledUnit, first), 0); break;
            case FileKind::Unformatted: ASSERT_EQ(writeRecord(kSignalledUnit, first), 0); break;
            default: ASSERT_EQ(writeDirect(kSignalledUnit, 1, first), 0); break;
        }
        if (c.kind != FileKind::Direct) {
            ASSERT_EQ(rewindUnit(kSignalledUnit), 0);
        }
        std::fill(std::begin(field), std::end(field), '#');
        interrupts::received = SIGINT;
        {
            const interrupts::Armed armed;
            EXPECT_THROW(c.operation(), interrupts::Interrupted);
        }
        EXPECT_EQ(std::string(field, kRecordLength), std::string(kRecordLength, '#'));
        // The file is as it was, and where it was: its first line or record
        // comes next, and nothing follows it.
        switch (c.kind) {
            case FileKind::Formatted:
                EXPECT_EQ(readLine(kSignalledUnit, field, longer), 0);
                EXPECT_EQ(std::string(field, 5), first);
                EXPECT_EQ(readLine(kSignalledUnit, field, longer), kStatusEndOfFile);
                break;
            case FileKind::Unformatted:
                EXPECT_EQ(readRecord(kSignalledUnit, std::span<char>(field, 5)), 0);
                EXPECT_EQ(std::string(field, 5), first);
                EXPECT_EQ(readRecord(kSignalledUnit, field), kStatusEndOfFile);
                break;
            default:
                EXPECT_EQ(readDirect(kSignalledUnit, 1, field), 0);
                EXPECT_EQ(std::string(field, kRecordLength), std::string("first\0\0\0", kRecordLength));
                EXPECT_EQ(readDirect(kSignalledUnit, 2, field), kStatusRecordBeyondEnd);
                break;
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

// A test's count of check points takes every kind: plain ones, a loop's
// checking passes (not the passes between), those passed while acting is
// not armed or deferred. Its signal is recorded at the check point it names
// and acted on at the first armed one from there; the counts say where.
TEST_F(Interrupts, ASignalAtTheNthCheckPointOfAnyKind) {
    struct Case {
        std::int64_t nth;
        std::int64_t actedOn;  // 0: not acted on
        bool inLoop;
    };
    // The check points of the run below, numbered: 1-2 not armed, 3-4
    // deferred, 5 plain, 6-8 a loop's (passes 4096, 8192, 12288), 9 plain.
    const std::vector<Case> cases = {{0, 0, false}, {1, 5, false}, {2, 5, false}, {4, 5, false},
                                     {5, 5, false}, {6, 6, true},  {8, 8, true},  {9, 9, false},
                                     {10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nth);
        interrupts::resetForTests();
        interrupts::signalAtCheckForTests(SIGINT, c.nth);
        std::int64_t actedOn = 0;
        try {
            interrupts::check();
            interrupts::check();
            const interrupts::Armed armed;
            {
                const interrupts::Deferred whole;
                interrupts::check();
                interrupts::checkInLoop();
            }
            interrupts::check();
            for (std::int64_t pass = 1; pass <= 3 * interrupts::kPassesPerCheck; ++pass)
                interrupts::checkEvery(pass);
            interrupts::check();
        } catch (const interrupts::Interrupted& i) {
            EXPECT_EQ(i.signal, SIGINT);
            actedOn = interrupts::checkCountsForTests().actedOn;
        }
        const interrupts::CheckCounts counts = interrupts::checkCountsForTests();
        EXPECT_EQ(actedOn, c.actedOn);
        EXPECT_EQ(counts.actedOn, c.actedOn);
        EXPECT_EQ(counts.actedInLoop, c.inLoop);
        EXPECT_EQ(counts.signalled, c.nth <= 9 ? c.nth : 0);
        if (c.actedOn == 0) {
            EXPECT_EQ(counts.passed, 9);
            EXPECT_EQ(counts.lastArmed, 9);
            EXPECT_EQ(interrupts::endingSignal(), 0);
        }
        // Once acted on, no later check point acts again.
        EXPECT_NO_THROW(interrupts::check());
    }
}

// A signal that comes from outside while a test counts is recorded and
// acted on as always; the count tells the check point that first found it.
TEST_F(Interrupts, ARealSignalWhileCheckPointsAreCounted) {
    interrupts::signalAtCheckForTests(SIGINT, 0);
    interrupts::check();
    EXPECT_FALSE(interrupts::signalPending());
    raise(SIGTERM);
    EXPECT_TRUE(interrupts::signalPending());
    const interrupts::Armed armed;
    EXPECT_THROW(interrupts::check(), interrupts::Interrupted);
    EXPECT_EQ(interrupts::endingSignal(), SIGTERM);
    const interrupts::CheckCounts counts = interrupts::checkCountsForTests();
    EXPECT_EQ(counts.signalled, 2);
    EXPECT_EQ(counts.actedOn, 2);
}

// A terminal read is one check point for each line, however its input
// comes: a pipe may hand the same lines over in one read or in several
// (here the next piece is written once the reader has taken all before
// it), and a run's count of check points must not depend on which.
TEST_F(Interrupts, ATerminalReadIsOneCheckPointForEachLineHoweverItsInputComes) {
    const std::vector<std::string> pieces = {"first\nsec", "ond\n", "third\n"};
    const auto checkPointsReading = [&](bool inPieces) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        const int savedInput = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        std::thread writer([&] {
            std::string all;
            for (const std::string& piece : pieces) all += piece;
            for (const std::string& piece : inPieces ? pieces : std::vector<std::string>{all}) {
                for (int waiting = 1; waiting > 0;) {
                    ioctl(STDIN_FILENO, FIONREAD, &waiting);
                    if (waiting > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                EXPECT_EQ(write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            }
            close(ends[1]);
        });
        interrupts::signalAtCheckForTests(SIGINT, 0);
        std::vector<std::string> read;
        for (std::string line; console::readLine(line, 80);) read.push_back(line);
        writer.join();
        dup2(savedInput, STDIN_FILENO);
        close(savedInput);
        EXPECT_EQ(read, (std::vector<std::string>{"first", "second", "third"}));
        return interrupts::checkCountsForTests().passed;
    };
    // Three lines, and the read that finds the end.
    EXPECT_EQ(checkPointsReading(false), 4);
    EXPECT_EQ(checkPointsReading(true), 4);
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

// Work on fresh memory passes a loop check point every kFreshBytesPerCheck
// bytes from its start, wherever the bytes lie: a run's count of check
// points must not depend on where the system placed a block, which differs
// from one run to the next. Blocks short of a part, of one part and a byte
// and of three parts, placed at the start of a huge page, a little before
// the end of one and anywhere: the parts cover the block in order, and
// there are as many check points as parts less one.
TEST_F(Interrupts, FreshMemoryIsCheckedByItsBytesWhereverTheyLie) {
    constexpr std::size_t kPart = interrupts::kFreshBytesPerCheck;
    std::vector<char> memory(5 * kPart);
    const auto firstBoundary = (reinterpret_cast<std::uintptr_t>(memory.data()) + kPart - 1) & ~(kPart - 1);
    char* const boundary = memory.data() + (firstBoundary - reinterpret_cast<std::uintptr_t>(memory.data()));
    struct Case {
        std::size_t bytes;
        std::int64_t checks;
    };
    for (const Case c : {Case{kPart / 2, 0}, Case{kPart, 0}, Case{kPart + 1, 1}, Case{3 * kPart, 2}}) {
        for (char* const at : {boundary, boundary + kPart - 4096, memory.data() + 12}) {
            SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(at - boundary) + " from a boundary");
            interrupts::signalAtCheckForTests(SIGINT, 0);
            char* next = at;
            interrupts::inFreshParts(at, c.bytes, [&](void* part, std::size_t length) {
                EXPECT_EQ(part, static_cast<void*>(next));
                EXPECT_LE(length, kPart);
                next += length;
            });
            EXPECT_EQ(next, at + c.bytes);
            EXPECT_EQ(interrupts::checkCountsForTests().passed, c.checks);
        }
    }
}

}  // namespace
