// Closing files with keep or delete, and rewinding, backspacing, finding a
// header, positioning at the end and cutting sequential files; the quiet
// behaviour while an error is being handled or the run is stopping.
#include "services/close_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::lines;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

using testing_support::kRuleLine;
using testing_support::kBlankLine;

class CloseFiles : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        FixedString e(70);
        startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
        runLetter(15) = 'n';  // no echo of the opens
    }
    void TearDown() override {
        for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit)
            platform::closeUnit(unit);
    }
    // Opens NAME on a new unit of the pool; answers the unit.
    int open(const std::string& name, const char* status, const char* type) {
        int unit = 0;
        FixedString e(70);
        qvunit("new", unit, e);
        bool opened = false;
        opflpn(unit, name, status, type, opened, e);
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(e.trimmed(), "");
        cap.clear();
        return unit;
    }
    char tempLetter(int unit) {
        FixedString answer(6), e(70);
        qvuni2("tempc?", unit, answer, e);
        return answer[0];
    }
    std::string nextRecord(int unit) {
        char data[9] = {};
        std::fill(std::begin(data), std::end(data), ' ');
        int status = platform::readRecord(unit, std::span<char>(data, 4));
        return status == 0 ? std::string(data, 4) : "status " + std::to_string(status);
    }
    Lines out() const { return lines(cap.out()); }
    std::string full_(const std::string& name) const { return (scratch.path() / name).string(); }
    bool adviceWritten() const {
        Lines l = out();
        return std::find(l.begin(), l.end(), kRuleLine) != l.end();
    }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(CloseFiles, KeepDeleteAndTemporaryCopies) {
    struct Case {
        const char* status;
        bool tempCopy;
        bool kept;
    } cases[] = {
        {"keep", false, true},   {"keep    ", false, true}, {"delete", false, false},
        {"keep", true, false},   {"delete", true, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(++i) + ".txt";
        SCOPED_TRACE(name);
        const int unit = open(name, "new", "formatted");
        if (c.tempCopy) {
            int u = unit;
            FixedString d(6);
            qvuni2("tempcopy", u, d, err);
        }
        clfile(unit, c.status, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(cap.out(), "");
        EXPECT_EQ(fs::exists(name), c.kept);
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(tempLetter(unit), 'n');  // cleared; the unit stays taken
    }
}

// A status that is not lower-case "keep" or "delete" is an internal error
// that leaves the file open; while an error is being handled the file is
// kept instead.
TEST_F(CloseFiles, StatusMustBeLowerCase) {
    const int unit = open("a.txt", "new", "formatted");
    clfile(unit, "KEEP", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected status");
    EXPECT_TRUE(adviceWritten());
    Lines l = out();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(Lines(l.end() - 4, l.end()),
              (Lines{"  Status must be lowercase 'keep' or 'delete'", kBlankLine,
                     "   (ERROR RETURN FROM ROUTINE: CLFILE)", "   (E-Unexpected status)"}));
    EXPECT_TRUE(platform::unitConnected(unit));

    cap.clear();
    err.assign("E-earlier failure");
    clfile(unit, "Delete", err);
    EXPECT_EQ(err.trimmed(), "E-earlier failure");
    EXPECT_EQ(out(), (Lines{"  (In subroutine CLFILE,",
                            "   status set to 'keep' for file in fatal error situation.)"}));
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(fs::exists("a.txt"));
}

// No file on the unit: an internal error in a normal run; only a note while
// an error is being handled or the run is stopping.
TEST_F(CloseFiles, NoFileOnTheUnit) {
    const int unit = 60;
    clfile(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-No file connected to unit");
    EXPECT_TRUE(adviceWritten());
    Lines l = out();
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: CLFILE)");

    const std::string note = "  [QVFLATUN. %% There is no file connected to unit     60]";
    cap.clear();
    err.assign("E-earlier failure");
    clfile(unit, "keep", err);
    clseq(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-earlier failure");
    EXPECT_EQ(out(), (Lines{note, note}));

    cap.clear();
    err.clear();
    qvsstp(true);
    clfile(unit, "keep", err);
    clseq(unit, "delete", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(out(), (Lines{note, note}));
}

// While an error is being handled or the run is stopping, a unit with no
// file still has its temporary-copy letter cleared, quietly.
TEST_F(CloseFiles, NoFileOnTheUnitStillClearsTheTemporaryCopyLetter) {
    int unit = 0;
    qvunit("new", unit, err);
    const std::string note = "  [QVFLATUN. %% There is no file connected to unit " +
                             std::string(6 - std::to_string(unit).size(), ' ') + std::to_string(unit) + "]";
    for (const bool stopping : {false, true}) {
        SCOPED_TRACE(stopping ? "stopping" : "handling an error");
        FixedString d(6);
        qvuni2("tempcopy", unit, d, err);
        ASSERT_EQ(tempLetter(unit), 'y');
        cap.clear();
        if (stopping) {
            err.clear();
            qvsstp(true);
        } else {
            err.assign("E-earlier failure");
        }
        clfile(unit, "keep", err);
        EXPECT_EQ(err.trimmed(), stopping ? "" : "E-earlier failure");
        EXPECT_EQ(out(), (Lines{note}));
        EXPECT_EQ(tempLetter(unit), 'n');
        err.clear();
    }
}

// A write that fails only when the buffer is flushed (a full disk) is
// reported by the next rewind or by the close, never passed over, and as
// the write failure it is, with the file's name, once; while an error is
// being handled the error text stays, but a failure not yet reported is
// still shown.
TEST_F(CloseFiles, WriteFailureSurfacesByCloseAtTheLatest) {
    testing_support::FullFile full("full.txt");
    const int unit = open("full.txt", "wro", "formatted");
    ASSERT_EQ(platform::writeLine(unit, "one line"), 0);
    const Lines report = {kBlankLine, "   ** ERROR during write to unit number " + std::to_string(unit) + ".",
                          "      (IOSTAT value is 28.)", "  Is the disk full?", kBlankLine,
                          "   [File is '" + full_("full.txt") + "']"};
    clfile(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_EQ(out(), testing_support::joinedLines({report, testing_support::statusTextBlock(ENOSPC),
                             {kBlankLine, "   (ERROR RETURN FROM ROUTINE: CLFILE)", "   (E-WRITE ERROR)"}}));
    EXPECT_FALSE(platform::unitConnected(unit));

    const int second = open("full.txt", "wro", "unformatted");
    ASSERT_EQ(platform::writeRecord(second, std::string_view("HEAD")), 0);
    cap.clear();
    err.clear();
    qvrew(second, err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(testing_support::containsRun(out(), {"   ** ERROR during write to unit number " +
                                                          std::to_string(second) + "."}));
    // Reported once: the close gives the error again without the report.
    cap.clear();
    err.clear();
    clfile(second, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_EQ(out(), (Lines{kBlankLine, "   (ERROR RETURN FROM ROUTINE: CLFILE)", "   (E-WRITE ERROR)"}));
    EXPECT_FALSE(platform::unitConnected(second));

    const int third = open("full.txt", "wro", "formatted");
    ASSERT_EQ(platform::writeLine(third, "lost"), 0);
    cap.clear();
    err.assign("E-earlier failure");
    clseq(third, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-earlier failure");
    EXPECT_TRUE(testing_support::containsRun(out(), {"  Is the disk full?"}));
    EXPECT_FALSE(testing_support::containsRun(out(), {"   (ERROR RETURN FROM ROUTINE: CLSEQ )"}));
    EXPECT_FALSE(platform::unitConnected(third));
}

// In a normal run, a sequential close whose held output cannot be written
// (a full disk) reports the write failure once, with the trace of the
// rewind and its own, and closes the file all the same, keeping or
// deleting it as asked: the unit holds nothing when it goes back to the
// pool, and the next file opened on it opens.
TEST_F(CloseFiles, ASequentialCloseWhoseHeldOutputFailsStillClosesTheFile) {
    struct Case {
        const char* status;
        bool kept;
    };
    for (const Case& c : {Case{"keep", true}, Case{"delete", false}}) {
        SCOPED_TRACE(c.status);
        const std::string name = std::string("held-") + c.status + ".txt";
        int unit = 0;
        {
            testing_support::FullFile full(name);
            unit = open(name, "wro", "formatted");
        }
        ASSERT_EQ(platform::writeLine(unit, "held line"), 0);
        cap.clear();
        err.clear();
        clseq(unit, c.status, err);
        EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
        const Lines shown = out();
        EXPECT_EQ(testing_support::countHolding(shown, "** ERROR during write to unit number"), 1u);
        EXPECT_EQ(testing_support::countHolding(shown, "[File is '" + full_(name) + "']"), 1u);
        const std::size_t rewind = testing_support::lineHolding(shown, "   (ERROR RETURN FROM ROUTINE: QVREW )");
        EXPECT_LT(rewind, testing_support::lineHolding(shown, "   (ERROR RETURN FROM ROUTINE: CLSEQ )", rewind))
            << cap.out();
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(fs::exists(name), c.kept);

        FixedString e(70);
        qvunit("end", unit, e);
        ASSERT_EQ(e.trimmed(), "");
        ASSERT_EQ(platform::openFile(unit, "next.txt", platform::FileKind::Formatted, platform::OpenStatus::New), 0);
        EXPECT_EQ(platform::closeUnit(unit, platform::CloseMode::Delete), 0);
    }
}

// A failed close (a lost write that the file system reports only then) is
// reported with the file's name.
TEST_F(CloseFiles, AFailedCloseNamesTheFile) {
    platform::failClosingOf("late.txt");
    const int unit = open("late.txt", "new", "formatted");
    platform::failClosingOf("");
    ASSERT_EQ(platform::writeLine(unit, "one line"), 0);
    clfile(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-Error closing unit");
    const std::string number = std::to_string(unit);
    EXPECT_EQ(out(), testing_support::joinedLines({{kBlankLine,
                              "    ** ERROR closing file attached to unit number " +
                                  std::string(6 - number.size(), ' ') + number + ".",
                              "   [File is '" + full_("late.txt") + "']", "       (IOSTAT value is      5.)"},
                             testing_support::statusTextBlock(EIO),
                             {kBlankLine, "   (ERROR RETURN FROM ROUTINE: CLFILE)", "   (E-Error closing unit)"}}));
}

// An output kept at its close must still be under its name: one removed,
// or replaced by another run's file, has lost what the run wrote, which is
// an error naming the file (reported also while another error is being
// handled, which it leaves as it is). Closed with delete, nothing is lost.
TEST_F(CloseFiles, AnOutputNoLongerUnderItsNameIsLostWhenKept) {
    struct Case {
        bool replaced;
        const char* status;
        const char* before;  // the error text before the close
        const char* after;
    };
    const Case cases[] = {
        {false, "keep", "", "E-Output file lost"},
        {true, "keep", "", "E-Output file lost"},
        {true, "keep", "E-earlier failure", "E-earlier failure"},
        {true, "delete", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.replaced ? "replaced, " : "removed, ") + c.status + ", " + c.before);
        const int unit = open("out.txt", "new", "formatted");
        ASSERT_EQ(platform::writeLine(unit, "written"), 0);
        fs::remove("out.txt");
        if (c.replaced) scratch.writeFile("out.txt", "another run's output\n");
        err.assign(c.before);
        clfile(unit, c.status, err);
        EXPECT_EQ(err.trimmed(), c.after);
        EXPECT_FALSE(platform::unitConnected(unit));
        const bool reported = std::string_view(c.status) == "keep";
        EXPECT_EQ(testing_support::containsRun(out(), {"  %% An output file of this run has been removed or replaced "
                                                        "during the run:",
                                                        "   its output is lost.",
                                                        "   [File is '" + full_("out.txt") + "']"}),
                  reported);
        if (c.replaced) {
            EXPECT_EQ(testing_support::ScratchDir::readFile("out.txt"), "another run's output\n");
        }
        fs::remove("out.txt");
    }
}

TEST_F(CloseFiles, RewindAndBackspace) {
    scratch.writeFile("r.dat", testing_support::framedRecord("REC1") + testing_support::framedRecord("REC2") + testing_support::framedRecord("REC3"));
    const int unit = open("r.dat", "old", "unformatted");
    for (int i = 0; i < 3; ++i) nextRecord(unit);
    qvbsp(unit, 0, err);
    qvbsp(unit, -1, err);
    EXPECT_EQ(nextRecord(unit), "status " + std::to_string(platform::kStatusEndOfFile));
    qvbsp(unit, 1, err);  // only clears the end-of-file condition
    qvbsp(unit, 2, err);
    EXPECT_EQ(nextRecord(unit), "REC2");
    qvrew(unit, err);
    EXPECT_EQ(nextRecord(unit), "REC1");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    const int status = platform::kStatusNotConnected;
    qvbsp(70, 1, err);
    EXPECT_EQ(err.trimmed(), "E-ERROR backspacing file");
    EXPECT_EQ(out(), testing_support::joinedLines({{kBlankLine, "   ** ERROR backspacing file attached to unit number 70.",
                              "      (IOSTAT value is " + std::to_string(status) + ".)"},
                             testing_support::statusTextBlock(status),
                             {kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVBSP )",
                              "   (E-ERROR backspacing file)"}}));

    cap.clear();
    err.clear();
    qvrew(70, err);
    EXPECT_EQ(err.trimmed(), "E-ERROR REWINDING FILE");
    EXPECT_EQ(out(), testing_support::joinedLines({{kBlankLine, "    ** ERROR rewinding file attached to unit number     70.",
                              "       (IOSTAT value is   " + std::to_string(status) + ".)"},
                             testing_support::statusTextBlock(status),
                             {kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVREW )",
                              "   (E-ERROR REWINDING FILE)"}}));

    cap.clear();
    err.assign("E-earlier failure");
    qvrew(70, err);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "E-earlier failure");
}

// posfil searches from the current position to the end, then from the
// start; a header that is nowhere is "E--TYPE: 5".
TEST_F(CloseFiles, PositioningAfterAHeader) {
    scratch.writeFile("h.har", testing_support::framedRecord("AAAA") + testing_support::framedRecord("    one") + testing_support::framedRecord("BBBB") + testing_support::framedRecord("    two"));
    const int unit = open("h.har", "old", "header");
    FixedString work(4);
    posfil(unit, "BBBB", work, err);
    EXPECT_EQ(nextRecord(unit), "    ");
    posfil(unit, "AAAA", work, err);  // lies before the position: second pass
    char data[7];
    ASSERT_EQ(platform::readRecord(unit, data), 0);
    EXPECT_EQ(std::string(data, 7), "    one");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    posfil(unit, "ZZZZ", work, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 5");
    EXPECT_EQ(out(), (Lines{"  ?? while searching unit number " + std::to_string(unit) + ",",
                            "   unable to find header 'ZZZZ'.", kBlankLine,
                            "   (ERROR RETURN FROM ROUTINE: POSFIL)", "   (E--TYPE: 5)"}));

    cap.clear();
    err.clear();
    FixedString wrongWork(5);
    posfil(unit, "AAAA", wrongWork, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_EQ(out().back(), "   (ERROR RETURN FROM ROUTINE: POSFIL)");
}

// A damaged record while searching is a read error, never a crash.
TEST_F(CloseFiles, PositioningInADamagedFile) {
    std::string bad = testing_support::framedRecord("AAAA");
    bad += testing_support::framedRecord("    one").substr(0, 9);  // cut inside the second record
    scratch.writeFile("bad.har", bad);
    const int unit = open("bad.har", "old", "header");
    FixedString work(4);
    posfil(unit, "ZZZZ", work, err);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    Lines l = out();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], " Header is: ZZZZ");
    EXPECT_EQ(l[2], "   **STOP since error during read from unit number " + std::to_string(unit) + ".");
    EXPECT_EQ(l.back(), "   (E-Read error)");
}

// endseq leaves the file after its last record: the next write appends.
TEST_F(CloseFiles, PositioningAtTheEnd) {
    struct Case {
        const char* type;
        std::string contents;
        std::string after;  // after endseq and one more write
    } cases[] = {
        {"unformatted", "", testing_support::framedRecord("NEXT")},
        {"HEADER", testing_support::framedRecord("A") + testing_support::framedRecord("BB") + testing_support::framedRecord("CCC"),
         testing_support::framedRecord("A") + testing_support::framedRecord("BB") + testing_support::framedRecord("CCC") + testing_support::framedRecord("NEXT")},
        {"formatted", "", "NEXT\n"},
        {"Formatted", "a\nb\nc", "a\nb\nc\nNEXT\n"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "e" + std::to_string(++i) + ".dat";
        SCOPED_TRACE(name);
        scratch.writeFile(name, c.contents);
        const bool formatted = c.type[0] == 'f' || c.type[0] == 'F';
        const int unit = open(name, "wro", formatted ? "formatted" : "unformatted");
        bool ok = false;
        endseq(unit, c.type, ok, err);
        EXPECT_TRUE(ok);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(formatted ? platform::writeLine(unit, "NEXT")
                            : platform::writeRecord(unit, std::string_view("NEXT")),
                  0);
        clfile(unit, "keep", err);
        EXPECT_EQ(testing_support::ScratchDir::readFile(name), c.after);
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(CloseFiles, PositioningAtTheEndFailures) {
    scratch.writeFile("bad.dat", testing_support::framedRecord("A") + "\x09\0\0\0abc");
    const int unit = open("bad.dat", "old", "unformatted");
    bool ok = true;
    endseq(unit, "header ", ok, err);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED FILE TYPE");

    cap.clear();
    err.clear();
    endseq(unit, "unformatted", ok, err);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    EXPECT_EQ(out(), (Lines{kBlankLine,
                            "   **STOP since error during read from unit number " +
                                std::to_string(unit) + ".",
                            "      (IOSTAT value is " + std::to_string(platform::kStatusRecordBeyondEnd) + ".)",
                            kBlankLine, "   (ERROR RETURN FROM ROUTINE: ENDSEQ)", "   (E-Read error)"}));
}

// ENDFILE cuts the file at the position; on a read-only file it fails.
TEST_F(CloseFiles, EndFileRecord) {
    scratch.writeFile("w.dat", testing_support::framedRecord("REC1") + testing_support::framedRecord("REC2") + testing_support::framedRecord("REC3"));
    const int unit = open("w.dat", "wro", "unformatted");
    nextRecord(unit);
    qvwndf(unit, err);
    EXPECT_EQ(err.trimmed(), "");
    clseq(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(testing_support::ScratchDir::readFile("w.dat"), testing_support::framedRecord("REC1"));

    const int readOnly = open("w.dat", "old", "unformatted");
    qvwndf(readOnly, err);
    EXPECT_EQ(err.trimmed(), "E-ENDFILE error");
    const int status = platform::kStatusReadOnlyFile;
    EXPECT_EQ(out(), testing_support::joinedLines({{kBlankLine,
                              "   **STOP since error putting ENDFILE record on unit number " +
                                  std::to_string(readOnly) + ".",
                              "      (IOSTAT value is " + std::to_string(status) + ".)"},
                             testing_support::statusTextBlock(status),
                             {kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVWNDF)",
                              "   (E-ENDFILE error)"}}));
}

}  // namespace
