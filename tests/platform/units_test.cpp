// The unit table: opening and closing, inquiries by name and by unit,
// unit 0, the text-file helpers, and write failures that show late.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_units.h"
#include "tests/platform/unit_fixture.h"

namespace {

using namespace platform;
using testing_support::FileLock;
using testing_support::framed;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

class Units : public testing_support::UnitTest {};

TEST_F(Units, OnlyUnits51To290TakeFiles) {
    for (int unit : {50, 291, -1}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(openFile(unit, "f.txt", FileKind::Formatted, OpenStatus::Replace), kStatusBadUnit);
        EXPECT_FALSE(unitConnected(unit));
        EXPECT_EQ(unitFileName(unit), "UNDEFINED");
    }
    EXPECT_FALSE(fileExists("f.txt"));
    for (int unit : {kFirstFileUnit, kLastFileUnit}) {
        ASSERT_EQ(openFile(unit, "f" + std::to_string(unit), FileKind::Formatted, OpenStatus::Replace), 0);
        EXPECT_TRUE(unitConnected(unit));
    }
    // Operations on a unit without a file.
    bool longer = false;
    char field[3];
    EXPECT_EQ(readLine(100, field, longer), kStatusNotConnected);
    EXPECT_EQ(writeLine(100, "x"), kStatusNotConnected);
    EXPECT_EQ(rewindUnit(100), kStatusNotConnected);
    EXPECT_EQ(closeUnit(100), 0);
}

TEST_F(Units, UnitZeroIsTheSecondConsoleStream) {
    console::Capture cap;
    EXPECT_TRUE(unitConnected(0));
    EXPECT_NE(unitFileName(0), "UNDEFINED");
    EXPECT_EQ(writeLine(0, " two lines"), 0);
    EXPECT_EQ(writeTextLine(0, "for unit 0"), 0);
    EXPECT_EQ(cap.err(), " two lines\nfor unit 0\n");
    EXPECT_EQ(cap.out(), "");
    bool longer = false;
    char field[3];
    EXPECT_EQ(readLine(0, field, longer), kStatusWrongAccess);
    EXPECT_EQ(openFile(0, "zero.txt", FileKind::Formatted, OpenStatus::Replace), kStatusBadUnit);
    EXPECT_EQ(closeUnit(0), 0);
    EXPECT_TRUE(unitConnected(0));
}

TEST_F(Units, OpenStatusesCreateKeepOrEmpty) {
    struct Case {
        const char* what;
        OpenStatus status;
        bool exists;
        int result;
        std::string contentAfter;  // after open and close; "-" for no file
    };
    const Case cases[] = {
        {"old, existing", OpenStatus::Old, true, 0, "data\n"},
        {"old, missing", OpenStatus::Old, false, ENOENT, "-"},
        {"read-write old, existing", OpenStatus::OldReadWrite, true, 0, "data\n"},
        {"read-write old, missing", OpenStatus::OldReadWrite, false, ENOENT, "-"},
        {"new, missing", OpenStatus::New, false, 0, ""},
        {"new, existing", OpenStatus::New, true, EEXIST, "data\n"},
        {"replace, existing", OpenStatus::Replace, true, 0, ""},
        {"replace, missing", OpenStatus::Replace, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("f.txt");
        if (c.exists) scratch.writeFile("f.txt", "data\n");
        EXPECT_EQ(openFile(51, "f.txt", FileKind::Formatted, c.status), c.result);
        EXPECT_EQ(unitConnected(51), c.result == 0);
        EXPECT_EQ(closeUnit(51), 0);
        if (c.contentAfter == "-") {
            EXPECT_FALSE(fileExists("f.txt"));
        } else {
            EXPECT_EQ(ScratchDir::readFile("f.txt"), c.contentAfter);
        }
    }
    EXPECT_EQ(openFile(51, "", FileKind::Formatted, OpenStatus::Old), ENOENT);
}

TEST_F(Units, DirectoriesAreRefused) {
    fs::create_directory("sub");
    for (FileKind kind : {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}) {
        for (OpenStatus status : {OpenStatus::Old, OpenStatus::OldReadWrite, OpenStatus::Replace}) {
            EXPECT_EQ(openFile(52, "sub", kind, status), EISDIR);
            EXPECT_FALSE(unitConnected(52));
        }
        EXPECT_EQ(openFile(52, "sub", kind, OpenStatus::New), EEXIST);
    }
    EXPECT_EQ(openFile(52, ".", FileKind::Direct, OpenStatus::Old, 4), EISDIR);
    EXPECT_TRUE(fs::is_directory("sub"));
    EXPECT_TRUE(fileExists("sub"));
}

TEST_F(Units, ConnectionIsByFileIdentity) {
    scratch.writeFile("in.har", framed("ABCD"));
    fs::create_hard_link("in.har", "link.har");
    ASSERT_EQ(openFile(53, "in.har", FileKind::Unformatted, OpenStatus::Old), 0);
    const std::string full = (scratch.path() / "in.har").string();
    for (const std::string& name : {std::string("in.har"), std::string("./in.har"), full,
                                    std::string("link.har")}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(connectedUnit(name).has_value());
        EXPECT_EQ(*connectedUnit(name), 53);
    }
    EXPECT_FALSE(connectedUnit("missing.har").has_value());
    scratch.writeFile("other.har", "");
    EXPECT_FALSE(connectedUnit("other.har").has_value());

    // The same file cannot be connected to a second unit, and the refused
    // open does not empty it.
    EXPECT_EQ(openFile(54, "./in.har", FileKind::Unformatted, OpenStatus::Replace), kStatusFileConnected);
    EXPECT_FALSE(unitConnected(54));
    EXPECT_EQ(ScratchDir::readFile("in.har"), framed("ABCD"));
    // Opening it again on its own unit is allowed.
    EXPECT_EQ(openFile(53, "./in.har", FileKind::Unformatted, OpenStatus::Old), 0);
    EXPECT_EQ(*connectedUnit("in.har"), 53);
}

TEST_F(Units, TheFullNameIsFixedWhenTheFileIsOpened) {
    fs::create_directory("sub");
    ASSERT_EQ(openFile(55, "./sub/../name.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(openFile(56, "gone.txt", FileKind::Formatted, OpenStatus::New), 0);
    const std::string full = (scratch.path() / "name.txt").string();
    EXPECT_EQ(unitFileName(55), full);
    fs::current_path("sub");
    EXPECT_EQ(unitFileName(55), full);
    // Closing with delete removes the file opened, not a namesake in the
    // current folder.
    std::ofstream("gone.txt") << "namesake";
    EXPECT_EQ(closeUnit(56, CloseMode::Delete), 0);
    EXPECT_TRUE(fs::exists("gone.txt"));
    EXPECT_FALSE(fs::exists(scratch.path() / "gone.txt"));
    fs::current_path(scratch.path());
    EXPECT_EQ(closeUnit(55), 0);
    EXPECT_EQ(unitFileName(55), "UNDEFINED");
    EXPECT_TRUE(fileExists("name.txt"));
}

TEST_F(Units, OpeningAConnectedUnitClosesItsFileFirst) {
    ASSERT_EQ(openFile(57, "a.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(writeLine(57, "first"), 0);
    ASSERT_EQ(openFile(57, "b.txt", FileKind::Formatted, OpenStatus::New), 0);
    EXPECT_EQ(ScratchDir::readFile("a.txt"), "first\n");
    EXPECT_FALSE(connectedUnit("a.txt").has_value());
    EXPECT_EQ(*connectedUnit("b.txt"), 57);
}

TEST_F(Units, CloseKeepsOrDeletes) {
    ASSERT_EQ(openFile(58, "k.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(writeLine(58, "kept"), 0);
    ASSERT_EQ(closeUnit(58, CloseMode::Keep), 0);
    EXPECT_EQ(ScratchDir::readFile("k.txt"), "kept\n");
    ASSERT_EQ(openFile(58, "k.txt", FileKind::Formatted, OpenStatus::OldReadWrite), 0);
    ASSERT_EQ(closeUnit(58, CloseMode::Delete), 0);
    EXPECT_FALSE(fileExists("k.txt"));
    EXPECT_FALSE(unitConnected(58));
}

// A close with delete removes the name only while it still refers to the
// file that was open: a name removed meanwhile is no failure, and a file
// that has since taken the name (another run's) is left alone.
TEST_F(Units, CloseWithDeleteRemovesOnlyTheFileItOpened) {
    ASSERT_EQ(openFile(63, "taken.log", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(openFile(64, "gone.log", FileKind::Formatted, OpenStatus::New), 0);
    EXPECT_TRUE(unitStillNamed(63));
    fs::remove("taken.log");
    fs::remove("gone.log");
    EXPECT_FALSE(unitStillNamed(63));
    scratch.writeFile("taken.log", "another run's LOG\n");
    EXPECT_FALSE(unitStillNamed(63));
    EXPECT_EQ(closeUnit(63, CloseMode::Delete), 0);
    EXPECT_EQ(ScratchDir::readFile("taken.log"), "another run's LOG\n");
    EXPECT_EQ(closeUnit(64, CloseMode::Delete), 0);
    EXPECT_FALSE(unitStillNamed(64));
}

// What a name refers to, and whether two names reach the same file. A
// FIFO is opened without waiting for its other end, and never deleted.
TEST_F(Units, NamesAndTheFilesTheyReach) {
    scratch.writeFile("a.txt", "a\n");
    fs::create_directory("dir");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    fs::create_symlink("a.txt", "link.txt");
    fs::create_symlink("nowhere", "dangling");
    const std::pair<const char*, NameKind> kinds[] = {
        {"a.txt", NameKind::Regular},  {"link.txt", NameKind::Regular}, {"dir", NameKind::Directory},
        {"pipe", NameKind::Fifo},      {"none", NameKind::Missing},     {"dangling", NameKind::Missing},
        {"a.txt/x", NameKind::Missing},
    };
    for (const auto& [name, kind] : kinds) {
        NameKind got = NameKind::Other;
        EXPECT_EQ(queryNameKind(name, got), 0) << name;
        EXPECT_EQ(got, kind) << name;
    }
    EXPECT_TRUE(sameFile("a.txt", "./link.txt"));
    EXPECT_TRUE(sameFile("a.txt", "dir/../a.txt"));
    EXPECT_FALSE(sameFile("a.txt", "dir"));
    EXPECT_FALSE(sameFile("none", "none"));

    ASSERT_EQ(openFile(65, "pipe", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(closeUnit(65, CloseMode::Delete), 0);
    EXPECT_EQ(fs::status("pipe").type(), fs::file_type::fifo);
}

TEST_F(Units, TextFileHelpersWriteThroughTheLayer) {
    scratch.writeFile("log.txt", "old contents\n");
    ASSERT_EQ(createTextFile(59, "log.txt"), 0);
    ASSERT_EQ(writeTextLine(59, "one"), 0);
    ASSERT_EQ(writeTextLine(59, ""), 0);
    EXPECT_EQ(unitFileName(59), (scratch.path() / "log.txt").string());
    ASSERT_EQ(closeUnit(59), 0);
    EXPECT_EQ(ScratchDir::readFile("log.txt"), "one\n\n");
    EXPECT_EQ(writeTextLine(59, "closed"), kStatusNotConnected);
}

// ---- A full disk ---------------------------------------------------------------
// A file of the scratch folder on which every write fails with ENOSPC (the
// layer's write-failure hook), as on a full disk.

class FullDisk : public Units {
protected:
    static constexpr int kUnit = 60;
    static constexpr const char* kFull = "full.dat";
    testing_support::FullFile full{kFull};
};

// The hook lets the first BYTES bytes through and fails every write after.
TEST_F(Units, TheWriteFailureHookFailsWritesBeyondItsBytes) {
    testing_support::FullFile full("some.txt", 10);
    ASSERT_EQ(openFile(61, "some.txt", FileKind::Formatted, OpenStatus::Replace), 0);
    ASSERT_EQ(openFile(62, "other.txt", FileKind::Formatted, OpenStatus::Replace), 0);
    EXPECT_EQ(writeLine(61, "123456789"), 0);
    EXPECT_EQ(flushUnit(61), 0);
    EXPECT_EQ(writeLine(61, "x"), 0);
    EXPECT_EQ(flushUnit(61), ENOSPC);
    EXPECT_EQ(writeLine(62, std::string(100, 'y')), 0);
    EXPECT_EQ(closeUnit(62), 0);
    EXPECT_EQ(closeUnit(61), ENOSPC);
    EXPECT_EQ(ScratchDir::readFile("some.txt"), "123456789\n");
}

TEST_F(FullDisk, ABufferedWriteFailsAtTheLatestWhenClosed) {
    for (FileKind kind : {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}) {
        ASSERT_EQ(openFile(kUnit, kFull, kind, OpenStatus::OldReadWrite), 0);
        int written = kind == FileKind::Formatted     ? writeLine(kUnit, "lost")
                      : kind == FileKind::Unformatted ? writeRecord(kUnit, std::string_view("lost"))
                                                      : writeBytes(kUnit, std::string_view("lost"));
        EXPECT_EQ(written, 0);  // still in the buffer
        EXPECT_EQ(closeUnit(kUnit, CloseMode::Keep), ENOSPC);
        EXPECT_FALSE(unitConnected(kUnit));
    }
}

TEST_F(FullDisk, AFailedFlushIsReturnedByEveryLaterOperation) {
    ASSERT_EQ(openFile(kUnit, kFull, FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    ASSERT_EQ(writeRecord(kUnit, std::string_view("lost")), 0);
    EXPECT_EQ(flushAllUnits(), ENOSPC);
    char into[4];
    const std::pair<const char*, std::function<int()>> operations[] = {
        {"write", [] { return writeRecord(kUnit, std::string_view("more")); }},
        {"rewind", [] { return rewindUnit(kUnit); }},
        {"backspace", [] { return backspaceUnit(kUnit); }},
        {"end-file", [] { return endFileUnit(kUnit); }},
        {"read", [&] { return readRecord(kUnit, into); }},
        {"flush", [] { return flushUnit(kUnit); }},
        {"flush all", [] { return flushAllUnits(); }},
    };
    for (const auto& [what, operation] : operations) EXPECT_EQ(operation(), ENOSPC) << what;
    EXPECT_EQ(closeUnit(kUnit, CloseMode::Keep), ENOSPC);
    EXPECT_EQ(flushAllUnits(), 0);  // the unit is gone with its failure
}

// Lines written one after another to a text file are counted as writes
// while the file is fine; once a flush of its buffer has failed, every
// later line returns the failure.
TEST_F(FullDisk, TextLinesAreCountedAndFailForGoodAfterAFailedFlush) {
    ASSERT_EQ(openFile(kUnit, kFull, FileKind::Formatted, OpenStatus::OldReadWrite), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(writeLine(kUnit, "held"), 0);
    UnitFacts facts;
    ASSERT_EQ(unitFacts(kUnit, facts), 0);
    EXPECT_EQ(facts.writes, 3u);
    EXPECT_EQ(flushUnit(kUnit), ENOSPC);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(writeLine(kUnit, "lost"), ENOSPC);
    EXPECT_EQ(closeUnit(kUnit, CloseMode::Keep), ENOSPC);
}

TEST_F(FullDisk, ALargeRecordFailsAtOnce) {
    ASSERT_EQ(openFile(kUnit, kFull, FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    std::string big(2 * kDirectTransferSize, 'x');
    EXPECT_EQ(writeRecord(kUnit, big), ENOSPC);
    EXPECT_EQ(writeRecord(kUnit, std::string_view("small")), ENOSPC);
    EXPECT_EQ(closeUnit(kUnit, CloseMode::Keep), ENOSPC);
}

TEST_F(FullDisk, ABatchFailsWhenSentAndTheFailureIsKept) {
    ASSERT_EQ(openFile(kUnit, kFull, FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    std::string big(2 * RecordBatch::kReferencedPart, 'x');
    RecordBatch batch(kUnit);
    ASSERT_EQ(batch.add({std::string_view("    "), big}), 0);
    EXPECT_EQ(batch.send(), ENOSPC);
    EXPECT_EQ(writeRecord(kUnit, std::string_view("small")), ENOSPC);
    EXPECT_EQ(closeUnit(kUnit, CloseMode::Keep), ENOSPC);
}

TEST_F(FullDisk, DirectWritesFailAtOnce) {
    ASSERT_EQ(openFile(kUnit, kFull, FileKind::Direct, OpenStatus::OldReadWrite, 16), 0);
    EXPECT_EQ(writeDirect(kUnit, 1, std::string_view("record")), ENOSPC);
    EXPECT_EQ(closeUnit(kUnit, CloseMode::Keep), 0);
}

// ---- Outputs: their locks and their names ---------------------------------------

// A file opened for writing is locked while it is open and, once closed
// with keep, until the layer lets it go (the run's end, or a test between
// runs); a file opened only for reading, or deleted at its close, is not.
TEST_F(Units, AFileOpenedForWritingStaysLockedUntilClosedForGood) {
    struct Case {
        OpenStatus status;
        CloseMode close;
        bool lockedWhileOpen;
        bool lockedAfterClose;
    };
    const Case cases[] = {
        {OpenStatus::New, CloseMode::Keep, true, true},
        {OpenStatus::Replace, CloseMode::Keep, true, true},
        {OpenStatus::OldReadWrite, CloseMode::Keep, true, true},
        {OpenStatus::Old, CloseMode::Keep, false, false},
        {OpenStatus::Replace, CloseMode::Delete, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "out" + std::to_string(++n) + ".txt";
        SCOPED_TRACE(name);
        if (c.status != OpenStatus::New) scratch.writeFile(name, "before\n");
        ASSERT_EQ(openFile(70, name, FileKind::Formatted, c.status), 0);
        EXPECT_EQ(!FileLock(name).take(), c.lockedWhileOpen);
        EXPECT_EQ(lockedByAnotherProcess(name), false) << "the run's own lock";
        ASSERT_EQ(closeUnit(70, c.close), 0);
        if (c.close == CloseMode::Delete) continue;
        EXPECT_EQ(!FileLock(name).take(), c.lockedAfterClose);
    }
    forgetWrittenFiles();
    EXPECT_TRUE(FileLock("out1.txt").take());
}

// Another holder's lock: the file is not opened for writing, not even
// emptied, and is named as locked by another; opening it to read is
// allowed. The run's own lock, kept since a close, passes to the file
// opened again.
TEST_F(Units, AFileLockedByAnotherIsNotWritten) {
    scratch.writeFile("theirs.txt", "another run's output\n");
    FileLock theirs("theirs.txt");
    ASSERT_TRUE(theirs.take());
    EXPECT_TRUE(lockedByAnotherProcess("theirs.txt"));
    EXPECT_TRUE(lockedByAnotherProcess("./theirs.txt"));
    for (OpenStatus status : {OpenStatus::Replace, OpenStatus::OldReadWrite}) {
        EXPECT_EQ(openFile(71, "theirs.txt", FileKind::Formatted, status), EWOULDBLOCK);
        EXPECT_FALSE(unitConnected(71));
    }
    EXPECT_EQ(ScratchDir::readFile("theirs.txt"), "another run's output\n");
    EXPECT_EQ(openFile(71, "theirs.txt", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(closeUnit(71), 0);

    ASSERT_EQ(openFile(72, "mine.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(writeLine(72, "one"), 0);
    ASSERT_EQ(closeUnit(72), 0);
    EXPECT_FALSE(lockedByAnotherProcess("mine.txt"));
    ASSERT_EQ(openFile(72, "mine.txt", FileKind::Formatted, OpenStatus::OldReadWrite), 0);
    EXPECT_FALSE(FileLock("mine.txt").take());
    EXPECT_FALSE(lockedByAnotherProcess("missing.txt"));
}

// A file written and closed is lost when its name is removed, or taken by
// another file, before the run opens it again.
TEST_F(Units, AWrittenFileIsLostWhenItsNameNoLongerReachesIt) {
    const std::function<void()> changes[] = {
        [] {},
        [] { fs::remove("w.txt"); },
        [this] {
            fs::remove("w.txt");
            scratch.writeFile("w.txt", "another run's output\n");
        },
    };
    bool lost = false;
    for (const auto& change : changes) {
        ASSERT_EQ(openFile(73, "w.txt", FileKind::Formatted, OpenStatus::Replace), 0);
        ASSERT_EQ(writeLine(73, "one"), 0);
        ASSERT_EQ(closeUnit(73), 0);
        change();
        EXPECT_EQ(writtenFileLost("w.txt"), lost);
        EXPECT_EQ(writtenFileLost((scratch.path() / "w.txt").string()), lost);
        lost = true;
        fs::remove("w.txt");
    }
    EXPECT_FALSE(writtenFileLost("never.txt"));
    ASSERT_EQ(openFile(73, "r.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(closeUnit(73, CloseMode::Delete), 0);
    EXPECT_FALSE(writtenFileLost("r.txt"));
}

// Whether an existing file may be written by the run's user; the superuser
// goes by the mode bits.
TEST_F(Units, ReadOnlyFilesAreNotWritable) {
    scratch.writeFile("ro.txt", "x\n");
    scratch.writeFile("rw.txt", "x\n");
    fs::permissions("ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(writePermitted("ro.txt"));
    EXPECT_TRUE(writePermitted("rw.txt"));
    EXPECT_TRUE(writePermitted("missing.txt"));
}

// The close-failure hook: writes go through, a sync and the close fail as
// on a file system that reports a lost write only then; other files sync.
TEST_F(Units, TheCloseFailureHookFailsSyncAndClose) {
    failClosingOf("late.txt");
    ASSERT_EQ(openFile(74, "late.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(openFile(75, "fine.txt", FileKind::Formatted, OpenStatus::New), 0);
    failClosingOf("");
    ASSERT_EQ(writeLine(74, "written"), 0);
    ASSERT_EQ(writeLine(75, "written"), 0);
    EXPECT_EQ(syncUnit(74), EIO);
    EXPECT_EQ(syncUnit(75), 0);
    EXPECT_EQ(closeUnit(74), EIO);
    EXPECT_EQ(closeUnit(75), 0);
    EXPECT_EQ(ScratchDir::readFile("late.txt"), "written\n");
    EXPECT_EQ(syncUnit(74), kStatusNotConnected);
}

// The sync-failure hook: the file's sync works while it is no longer than
// the hook's bytes and fails past them (again after a cut back to them,
// works), while its writes and its close work; other files sync.
TEST_F(Units, TheSyncFailureHookFailsSyncsPastItsBytes) {
    failSyncsPast("late.txt", 5);
    ASSERT_EQ(openFile(74, "late.txt", FileKind::Formatted, OpenStatus::New), 0);
    failSyncsPast("", 0);
    ASSERT_EQ(openFile(75, "fine.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(writeLine(74, "kept"), 0);
    EXPECT_EQ(syncUnit(74), 0);
    ASSERT_EQ(writeLine(74, "lost"), 0);
    ASSERT_EQ(writeLine(75, "more than five"), 0);
    EXPECT_EQ(syncUnit(74), EIO);
    EXPECT_EQ(syncUnit(75), 0);
    EXPECT_EQ(checkCloseUnit(74), 0);
    EXPECT_EQ(cutUnit(74, 5), 0);
    EXPECT_EQ(syncUnit(74), 0);
    EXPECT_EQ(closeUnit(74), 0);
    EXPECT_EQ(closeUnit(75), 0);
    EXPECT_EQ(ScratchDir::readFile("late.txt"), "kept\n");
}

// A cut takes a file being written back to a line end it had reached: the
// lines still held past it are dropped, and so is a failed write (a full
// disk) kept on the unit, whose bytes went with the cut; the room of the
// bytes cut off comes back, beside the room the failed write did not take,
// and the file takes lines again from there, up to its limit. A
// cut past the end, of a file opened to be read or of a direct-access
// file is refused, the file left as it was.
TEST_F(Units, ACutTakesAFileBackAndDropsWhatFollowsWithItsFailure) {
    testing_support::FullFile full("cut.txt", 12);
    ASSERT_EQ(openFile(61, "cut.txt", FileKind::Formatted, OpenStatus::Replace), 0);
    ASSERT_EQ(writeLine(61, "kept"), 0);
    ASSERT_EQ(writeLine(61, "cut"), 0);
    ASSERT_EQ(flushUnit(61), 0);
    ASSERT_EQ(writeLine(61, "too long"), 0);
    ASSERT_EQ(flushUnit(61), ENOSPC);
    EXPECT_EQ(cutUnit(61, 5), 0);
    EXPECT_EQ(ScratchDir::readFile("cut.txt"), "kept\n");
    // The 4 bytes of "cut" are room again, beside the 3 that "too long"
    // did not fit in, and no more.
    EXPECT_EQ(writeLine(61, "new"), 0);
    EXPECT_EQ(flushUnit(61), 0);
    EXPECT_EQ(writeLine(61, "x"), 0);
    EXPECT_EQ(flushUnit(61), 0);
    EXPECT_EQ(writeLine(61, "y"), 0);
    EXPECT_EQ(flushUnit(61), ENOSPC);
    EXPECT_EQ(closeUnit(61), ENOSPC);
    EXPECT_EQ(ScratchDir::readFile("cut.txt"), "kept\nnew\nx\n");

    ASSERT_EQ(openFile(62, "held.txt", FileKind::Formatted, OpenStatus::Replace), 0);
    ASSERT_EQ(writeLine(62, "one"), 0);
    ASSERT_EQ(flushUnit(62), 0);
    ASSERT_EQ(writeLine(62, "held"), 0);
    EXPECT_EQ(cutUnit(62, 9), kStatusBadRecordNumber);
    EXPECT_EQ(cutUnit(62, 4), 0);
    EXPECT_EQ(writeLine(62, "two"), 0);
    EXPECT_EQ(closeUnit(62), 0);
    EXPECT_EQ(ScratchDir::readFile("held.txt"), "one\ntwo\n");

    scratch.writeFile("read.txt", "line\n");
    ASSERT_EQ(openFile(63, "read.txt", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(cutUnit(63, 0), kStatusReadOnlyFile);
    ASSERT_EQ(openFile(64, "direct.dat", FileKind::Direct, OpenStatus::Replace, 4), 0);
    ASSERT_EQ(writeDirect(64, 1, std::string_view("abcd")), 0);
    EXPECT_EQ(cutUnit(64, 0), kStatusWrongAccess);
    EXPECT_EQ(closeUnit(63), 0);
    EXPECT_EQ(closeUnit(64), 0);
    EXPECT_EQ(ScratchDir::readFile("read.txt"), "line\n");
    EXPECT_EQ(ScratchDir::readFile("direct.dat"), "abcd");
}

// A sync puts a regular file's lines out and answers 0; on the null
// device, which holds nothing to put on a disk, it answers 0 as well.
TEST_F(Units, ASyncWritesOutARegularFileAndPassesOverADevice) {
    ASSERT_EQ(openFile(74, "synced.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(openFile(75, "/dev/null", FileKind::Formatted, OpenStatus::Replace), 0);
    ASSERT_EQ(writeLine(74, "kept"), 0);
    ASSERT_EQ(writeLine(75, "gone"), 0);
    EXPECT_EQ(syncUnit(74), 0);
    EXPECT_EQ(ScratchDir::readFile("synced.txt"), "kept\n");
    EXPECT_EQ(syncUnit(75), 0);
    EXPECT_EQ(closeUnit(74), 0);
    EXPECT_EQ(closeUnit(75), 0);
}

}  // namespace
