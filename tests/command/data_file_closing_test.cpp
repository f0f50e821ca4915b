// Closing the data files at a change of phase (zgcdf): the units closed and
// the status letters set, the intermediate files deleted by phase, column
// and flags, the final updated file cut back before its Creation
// Information, and the failures.
#include "command/data_file_closing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/close_files.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/command/data_files_fixture.h"
#include "tests/common/child_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogicalFile;

class DataFileClosing : public testing_support::DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        program::cplog1 = {};
        services::qvunit("new", units.RDUN, err);
        services::qvunit("new", units.WRUN, err);
        ASSERT_EQ(err.trimmed(), "");
        // Row 1 updated, row 2 not (its column 8 names the original), and
        // the extra-data row 3.
        LogicalFile updated{"U"};
        updated.updated = true;
        model({updated, LogicalFile{"O"}}, 1);
        for (int row = 1; row <= 3; ++row) {
            for (int c = 1; c <= 9; ++c) {
                std::string name = "f";
                name.append(std::to_string(row)).append(".").append(std::to_string(c));
                tables::rvinc5.afn(row, c).assign(name);
            }
        }
    }
    // Writes the Header Array file of row ROW, column C with the arrays
    // HEADERS, status "k".
    void make(int row, int c, const std::vector<std::string>& headers = {"ONE "}) {
        int u = 0;
        err.clear();
        services::qvunit("new", u, err);
        ASSERT_EQ(platform::openFile(u, afn(row, c), platform::FileKind::Unformatted,
                                     platform::OpenStatus::Replace),
                  0);
        const std::vector<int> values{1, 2, 3};
        for (const std::string& h : headers) headerarray::putiv(u, h, values, 3, 1, 3, 1, "integers", err);
        ASSERT_EQ(err.trimmed(), "");
        platform::closeUnit(u);
        services::qvunit("end", u, err);
        tables::rvinc5.afs(row, c).assign("k");
    }
    std::string run(const std::string& phase) {
        cap.clear();
        err.clear();
        command::zgcdf(phase, tables::rvinc5.MMNFL, numfl, tables::rvinc5, units, settings, services::zgdebg, err);
        return std::string(err.trimmed());
    }
    // The first four characters of every record of the file NAME.
    static std::vector<std::string> heads(const std::string& name) {
        const int u = 99;
        std::vector<std::string> got;
        EXPECT_EQ(platform::openFile(u, name, platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
        for (;;) {
            char h[4] = {' ', ' ', ' ', ' '};
            const int s = platform::readRecord(u, std::span<char>(h, 4));
            if (s == platform::kStatusEndOfFile) break;
            got.emplace_back(h, 4);
        }
        platform::closeUnit(u);
        return got;
    }
    // TEXT in the terminal output, also when the formatter wrapped it over
    // several lines (a long scratch-folder path).
    bool said(const std::string& text) const {
        if (cap.out().find(text) != std::string::npos) return true;
        const auto l = testing_support::lines(cap.out());
        for (std::size_t from = 0; from < l.size(); ++from) {
            std::string joined;
            for (std::size_t i = from; i < l.size() && joined.size() < text.size() + 200; ++i)
                joined += l[i].empty() ? std::string() : l[i].substr(1);
            if (joined.find(text) != std::string::npos) return true;
        }
        return false;
    }
    static bool exists(int row, int c) { return fs::exists(afn(row, c)); }

    command::DataFileUnits units;
    command::PhaseSettings settings;
};

TEST_F(DataFileClosing, AfterTheFirstPassOnlyTheUnitsAreClosed) {
    make(1, 1);
    ASSERT_EQ(platform::openFile(units.RDUN, afn(1, 1), platform::FileKind::Unformatted, platform::OpenStatus::Old),
              0);
    ASSERT_EQ(platform::openFile(units.WRUN, afn(2, 3), platform::FileKind::Formatted,
                                 platform::OpenStatus::Replace),
              0);
    tables::rvinc5.afs(1, 1).assign("r");
    tables::rvinc5.afs(2, 3).assign("w");
    units.LFNORD = 1;
    units.RDFSNO = 1;
    units.LFNOWR = 2;
    units.WRFSNO = 3;
    units.LFFOWR.assign("t");
    EXPECT_EQ(run("c"), "");
    EXPECT_EQ(units.LFNORD, 0);
    EXPECT_EQ(units.LFNOWR, 0);
    EXPECT_EQ(units.LFFOWR.view(), " ");
    EXPECT_EQ(afs(1, 1), 'k');
    EXPECT_EQ(afs(2, 3), 'd');
    EXPECT_TRUE(exists(1, 1));
    EXPECT_TRUE(exists(2, 3));
}

// Phase "c" after the first pass of subinterval 2, reading column 8.
TEST_F(DataFileClosing, SubintervalFilesAfterAPass) {
    struct Case {
        const char* what;
        bool debug6;
        bool automatic;
        bool approximate;
        bool deleted;
    };
    const Case cases[] = {
        {"plain", false, false, false, true},
        {"debug flag 6", true, false, false, false},
        {"automatic accuracy", false, true, false, false},
        {"approximate complementarity run", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 8);
        make(2, 8);
        services::debugFlag(6) = c.debug6 ? 1 : 0;
        settings.AutomaticAccuracy = c.automatic ? 1 : 0;
        program::cplog1.ApproximateRun = c.approximate;
        services::qvsefo(true);
        units.RDFSNO = 8;
        EXPECT_EQ(run("c"), "");
        services::qvsefo(false);
        EXPECT_EQ(exists(1, 8), !c.deleted);
        EXPECT_EQ(afs(1, 8), c.deleted ? 'n' : 'k');
        EXPECT_TRUE(exists(2, 8));
        EXPECT_EQ(afs(2, 8), 'k');
        EXPECT_EQ(said("      ... and has now been deleted."), c.deleted);
    }
}

TEST_F(DataFileClosing, MissingAndUnopenableSubintervalFiles) {
    // A missing file counts as deleted, without the line.
    services::qvsefo(true);
    units.RDFSNO = 8;
    tables::rvinc5.afs(1, 8).assign("k");
    EXPECT_EQ(run("c"), "");
    services::qvsefo(false);
    EXPECT_EQ(afs(1, 8), 'n');
    EXPECT_FALSE(said("      ... and has now been deleted."));
    // A directory in its place does not open.
    fs::create_directory(afn(1, 8));
    EXPECT_EQ(run("c"), "E-Unable to open file");
    EXPECT_TRUE(said("ZGCDF"));
}

TEST_F(DataFileClosing, StepFilesWithinASolution) {
    settings.Flag13 = true;
    settings.Flag11 = true;
    make(1, 3);
    make(2, 3);
    make(3, 3);
    units.RDFSNO = 3;
    EXPECT_EQ(run("u"), "");
    EXPECT_FALSE(exists(1, 3));
    EXPECT_TRUE(exists(2, 3));
    EXPECT_FALSE(exists(3, 3));  // the extra-data row
    EXPECT_EQ(afs(3, 3), 'n');
    // Without program flag 13 nothing goes.
    settings.Flag13 = false;
    make(1, 3);
    EXPECT_EQ(run("u"), "");
    EXPECT_TRUE(exists(1, 3));
}

TEST_F(DataFileClosing, EndOfASubinterval) {
    settings.Subintervals = 3;
    // Without automatic accuracy the phase only closes the units.
    settings.Subinterval = 2;
    make(1, 9);
    EXPECT_EQ(run("e"), "");
    EXPECT_TRUE(exists(1, 9));
    // Subinterval 2 of 3 with automatic accuracy: column 9 goes.
    settings.AutomaticAccuracy = 1;
    EXPECT_EQ(run("e"), "");
    EXPECT_FALSE(exists(1, 9));
    // The last one: the final updated file is cut before "XXCR" (any case).
    settings.Subinterval = 3;
    make(1, 2, {"ONE ", "xxcr", "TWO "});
    EXPECT_EQ(run("e"), "");
    EXPECT_TRUE(said("[ZGCDF. Repositioned final updated file number 1 after xxcr.]")) << cap.out();
    EXPECT_EQ(afs(1, 2), 'k');
    const std::vector<std::string> left = heads(afn(1, 2));
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), "ONE ");
    for (const std::string& h : left) EXPECT_NE(h, "xxcr");
    // A file without Creation Information ends in the end of file.
    make(1, 2, {"ONE "});
    EXPECT_EQ(run("e"), "E--END OF FILE DURING READ");
    // A missing final updated file does not open.
    fs::remove(afn(1, 2));
    EXPECT_EQ(run("e"), "E-Unable to open file");
}

// The extra-data row at the end of the last subinterval: its text file in
// column 2 is not cut but deleted; without a name it is passed over.
TEST_F(DataFileClosing, ExtraDataAtTheLastSubinterval) {
    settings.Flag11 = true;
    settings.AutomaticAccuracy = 1;
    settings.Subinterval = 1;
    make(1, 2, {"ONE ", "XXCR"});
    make(3, 2);
    EXPECT_EQ(run("e"), "");
    EXPECT_FALSE(exists(3, 2));
    EXPECT_EQ(afs(3, 2), 'n');
    const std::vector<std::string> left = heads(afn(1, 2));
    EXPECT_EQ(std::count(left.begin(), left.end(), "XXCR"), 0);
    tables::rvinc5.afn(3, 2).assign(" ");
    make(1, 2, {"ONE ", "XXCR"});
    EXPECT_EQ(run("e"), "");
}

TEST_F(DataFileClosing, Failures) {
    make(1, 1);
    ASSERT_EQ(platform::openFile(units.RDUN, afn(1, 1), platform::FileKind::Unformatted, platform::OpenStatus::Old),
              0);
    tables::rvinc5.afs(1, 1).assign("r");
    units.LFNORD = 1;
    units.RDFSNO = 1;
    EXPECT_EQ(run("x"), "E-Unexpected PHASE");
    EXPECT_EQ(units.LFNORD, 0);
    EXPECT_EQ(afs(1, 1), 'k');
    // The extra-data row must fit the table.
    model({LogicalFile{"U"}});
    settings.Flag11 = true;
    units.RDFSNO = 8;
    EXPECT_EQ(run("c"), "E--TYPE: 1  POSITION: 430");
}

// The end of the run (zgcdfe): temporary copies, and at an error end the
// files still open and the created ones.
class RunEndClosing : public DataFileClosing {
protected:
    std::string end(const std::string& incoming, bool extrapolating = false) {
        cap.clear();
        err.assign(incoming);
        command::zgcdfe(tables::rvinc5.MMNFL, numfl, tables::rvinc5, units, flag11, extrapolating, units19, err);
        return std::string(err.trimmed());
    }
    void openOn(int unit, int row, int c, char status) {
        make(row, c);
        ASSERT_EQ(platform::openFile(unit, afn(row, c), platform::FileKind::Unformatted,
                                     platform::OpenStatus::OldReadWrite),
                  0);
        tables::rvinc5.afs(row, c)[0] = status;
    }
    bool flag11 = true;
    command::ExtrapolationUnits units19{0, 0, 0, 0};
};

const std::string kFailure = "E-Something failed";
const std::string kRetained = "%%Information. Retained (possibly incomplete) file";

TEST_F(RunEndClosing, TemporaryCopiesAreDeletedAtTheNormalEnd) {
    for (const std::string incoming : {"", "W-A warning"}) {
        SCOPED_TRACE(incoming);
        make(1, 1);
        make(2, 1);
        tables::rvinc5.fltempcopy(1).assign("y");
        tables::rvinc5.fltempcopy(2).assign("y");
        EXPECT_EQ(end(incoming), incoming);
        for (int row : {1, 2}) {
            EXPECT_FALSE(exists(row, 1));
            EXPECT_EQ(tables::rvinc5.fltempcopy(row)[0], 'n');
            // The terminal puts one blank before each line.
            EXPECT_TRUE(said(" Deleted following file - it is a temporary copy of an original file:\n  " +
                             afn(row, 1) + "\n"))
                << cap.out();
        }
    }
}

TEST_F(RunEndClosing, ErrorEndWhileWritingANewFile) {
    openOn(units.WRUN, 1, 1, 'w');
    units.LFNOWR = 1;
    units.WRFSNO = 1;
    make(2, 3);
    tables::rvinc5.afs(2, 3).assign("d");
    make(2, 2);
    tables::rvinc5.afs(2, 2).assign("d");
    EXPECT_EQ(end(kFailure), kFailure);
    EXPECT_TRUE(exists(1, 1));
    EXPECT_TRUE(exists(2, 2));
    EXPECT_FALSE(exists(2, 3));
    EXPECT_TRUE(said(kRetained));
    EXPECT_TRUE(said(afn(1, 1)));
    EXPECT_TRUE(said(afn(2, 2)));
}

// The file open on the reading unit at an error end.
TEST_F(RunEndClosing, ErrorEndWhileReading) {
    struct Case {
        int row;
        int column;
        bool kept;
    };
    const Case cases[] = {
        {2, 8, true},   // not updated: column 8 names the original
        {1, 8, false},  // updated: a subinterval file
        {1, 2, true},   // a complete final updated file
        {1, 1, true},   // an original
        {1, 3, false},  // a step file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        openOn(units.RDUN, c.row, c.column, 'r');
        units.LFNORD = c.row;
        units.RDFSNO = c.column;
        EXPECT_EQ(end(kFailure), kFailure);
        EXPECT_EQ(exists(c.row, c.column), c.kept);
        platform::closeUnit(units.RDUN);
    }
}

TEST_F(RunEndClosing, ErrorEndOfAnExtrapolatingRun) {
    int u6 = 0, u2 = 0;
    services::qvunit("new", u6, err);
    services::qvunit("new", u2, err);
    units19 = {0, u6, 0, u2};
    openOn(u6, 1, 6, 'w');
    openOn(u2, 2, 2, 'r');
    make(1, 2);
    tables::rvinc5.afs(1, 2).assign("d");
    make(1, 3);
    tables::rvinc5.afs(1, 3).assign("d");  // column 3 is left alone
    EXPECT_EQ(end(kFailure, true), kFailure);
    EXPECT_FALSE(exists(1, 6));
    EXPECT_TRUE(exists(2, 2));
    EXPECT_TRUE(exists(1, 2));
    EXPECT_TRUE(exists(1, 3));
    EXPECT_TRUE(said(kRetained));
    // A final updated file being written is deleted.
    openOn(u2, 2, 2, 'w');
    EXPECT_EQ(end(kFailure, true), kFailure);
    EXPECT_FALSE(exists(2, 2));
    services::qvunit("end", u6, err);
    services::qvunit("end", u2, err);
}

// At an error end a data unit whose file was closed already: its close
// failed (which frees the unit), or its writer closed it on a failure. The
// file is as the run left it: a new file or a final updated file being
// written is kept and named, by its name, as possibly incomplete; an
// intermediate file, written or read, is deleted; an original being read
// stays, unnamed. Nothing is asked of the units, which hold no file: no
// query of an empty unit, no advice for an internal error.
TEST_F(RunEndClosing, ErrorEndAfterTheUnitsFileWasClosed) {
    struct Case {
        bool writing;
        int row;
        int column;
        bool kept;
        bool named;
    };
    const Case cases[] = {
        {true, 1, 1, true, true},    // a new file
        {true, 1, 2, true, true},    // a final updated file
        {true, 1, 3, false, false},  // a step file
        {false, 1, 3, false, false},  // a step file being read
        {false, 2, 1, true, false},  // an original
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writing ? "writing " : "reading ") + std::to_string(c.row) + "," +
                     std::to_string(c.column));
        const int unit = c.writing ? units.WRUN : units.RDUN;
        openOn(unit, c.row, c.column, c.writing ? 'w' : 'r');
        platform::closeUnit(unit);
        (c.writing ? units.LFNOWR : units.LFNORD) = c.row;
        (c.writing ? units.WRFSNO : units.RDFSNO) = c.column;
        EXPECT_EQ(end(kFailure), kFailure);
        EXPECT_EQ(exists(c.row, c.column), c.kept);
        EXPECT_EQ(said(kRetained + " '" + fs::absolute(afn(c.row, c.column)).string() + "'.)"), c.named) << cap.out();
        for (const char* wrong : {"INQUIRE", "internal program error", "no file connected", "ERROR RETURN"})
            EXPECT_EQ(cap.out().find(wrong), std::string::npos) << wrong << "\n" << cap.out();
        EXPECT_FALSE(platform::unitConnected(units.RDUN));
        EXPECT_FALSE(platform::unitConnected(units.WRUN));
        units.LFNOWR = 0;
        units.LFNORD = 0;
    }
}

// At an error end a new file or a final updated file that its writer
// already closed with delete is gone: it is not named as kept, nor made
// again by an opening, and nothing is reported about it.
TEST_F(RunEndClosing, ErrorEndPassesOverAFileItsWriterDeleted) {
    struct Case {
        const char* what;
        int column;
    };
    const Case cases[] = {
        {"a new file", 1},
        {"a final updated file", 2},
    };
    tables::rvinc5.fltyp(1).assign("new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openOn(units.WRUN, 1, c.column, 'w');
        services::clseq(units.WRUN, "delete", err);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_FALSE(exists(1, c.column));
        units.LFNOWR = 1;
        units.WRFSNO = c.column;
        EXPECT_EQ(end(kFailure), kFailure);
        EXPECT_FALSE(said(kRetained)) << cap.out();
        EXPECT_FALSE(exists(1, c.column));
        EXPECT_FALSE(platform::unitConnected(units.WRUN));
        EXPECT_EQ(cap.out().find("ERROR"), std::string::npos) << cap.out();
        units.LFNOWR = 0;
    }
}

// In an extrapolating run the unit of columns 2, 8 and 9 is shared by the
// rows. At an error end it holds row 2's complete final updated file, being
// read, while row 1's column 8 (a subinterval file, which the error end
// would delete) still names a file being read or written: the unit is
// closed for the file it holds only, which stays whole.
TEST_F(RunEndClosing, ErrorEndClosesASharedUnitOnlyForTheFileItHolds) {
    int shared = 0;
    int idle = 0;
    services::qvunit("new", shared, err);
    services::qvunit("new", idle, err);
    ASSERT_EQ(err.trimmed(), "");
    units19 = {idle, idle, idle, shared};
    for (const char status : {'r', 'w'}) {
        SCOPED_TRACE(std::string("row 1, column 8: ") + status);
        make(1, 8);
        tables::rvinc5.afs(1, 8)[0] = status;
        openOn(shared, 2, 2, 'r');
        const std::string before = testing_support::ScratchDir::readFile(afn(2, 2));
        EXPECT_EQ(end(kFailure, true), kFailure);
        EXPECT_TRUE(exists(2, 2) && testing_support::ScratchDir::readFile(afn(2, 2)) == before)
            << (exists(2, 2) ? "changed" : "deleted");
        EXPECT_FALSE(platform::unitConnected(shared));
        EXPECT_FALSE(said(kRetained)) << cap.out();
    }
    services::qvunit("end", shared, err);
    services::qvunit("end", idle, err);
}

// A step file that the run made and was reading when it failed is deleted
// at the error end, whether the reading unit holds it still or let it go
// when its close at the change of phase failed (a file system whose
// closes fail). It is not named, and the unit is left free.
TEST_F(RunEndClosing, ErrorEndDeletesTheStepFileBeingRead) {
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "unit freed by a failed close" : "unit holding it");
        make(1, 3);
        if (freed) platform::failClosingOf(afn(1, 3));
        ASSERT_EQ(platform::openFile(units.RDUN, afn(1, 3), platform::FileKind::Unformatted,
                                     platform::OpenStatus::Old),
                  0);
        platform::failClosingOf("");
        tables::rvinc5.afs(1, 3).assign("r");
        units.LFNORD = 1;
        units.RDFSNO = 3;
        if (freed) {
            ASSERT_EQ(run("u"), "E-Error closing unit");
            ASSERT_FALSE(platform::unitConnected(units.RDUN));
        }
        EXPECT_EQ(end(kFailure), kFailure);
        EXPECT_FALSE(exists(1, 3));
        EXPECT_FALSE(said(kRetained)) << cap.out();
        EXPECT_FALSE(platform::unitConnected(units.RDUN));
        units.LFNORD = 0;
    }
}

// At an error end the new file being written cannot take the output still
// held for it (a full disk): the failure is reported once, naming the
// file, which is kept and named as possibly incomplete; the run's own
// error stays the one error: no second error text, no trace lines.
TEST_F(RunEndClosing, ErrorEndWhoseLastWriteOfANewFileFails) {
    make(1, 1);
    platform::failWritesAfter(afn(1, 1), 0);
    ASSERT_EQ(platform::openFile(units.WRUN, afn(1, 1), platform::FileKind::Unformatted,
                                 platform::OpenStatus::OldReadWrite),
              0);
    platform::failWritesAfter("", 0);
    tables::rvinc5.afs(1, 1).assign("w");
    ASSERT_EQ(platform::writeRecord(units.WRUN, std::span<const char>("held", 4)), 0);
    units.LFNOWR = 1;
    units.WRFSNO = 1;
    EXPECT_EQ(end(kFailure), kFailure);
    const std::string name = fs::absolute(afn(1, 1)).string();
    EXPECT_TRUE(said("[File is '" + name + "']")) << cap.out();
    EXPECT_EQ(testing_support::countHolding(testing_support::lines(cap.out()), "** ERROR during write"), 1u);
    EXPECT_TRUE(said(kRetained + " '" + name + "'.)"));
    EXPECT_EQ(cap.out().find("(E-"), std::string::npos) << cap.out();
    EXPECT_EQ(cap.out().find("ERROR RETURN"), std::string::npos) << cap.out();
    EXPECT_FALSE(platform::unitConnected(units.WRUN));
}

// At an error end a new file that the run made, and that cannot be opened
// again (on a file system whose closes fail, the opening's own close
// fails), stays as the run left it: the report of the failed opening
// names it, and so does the line that says it is kept, possibly
// incomplete; no error of its own, no trace lines.
TEST_F(RunEndClosing, ErrorEndThatCannotOpenAMadeFileAgainNamesIt) {
    make(1, 1);
    tables::rvinc5.afs(1, 1).assign("d");
    const std::string before = testing_support::ScratchDir::readFile(afn(1, 1));
    platform::failClosingOf(afn(1, 1));
    EXPECT_EQ(end(kFailure), kFailure);
    platform::failClosingOf("");
    const std::string name = fs::absolute(afn(1, 1)).string();
    const testing_support::Lines l = testing_support::lines(cap.out());
    const std::size_t named = testing_support::lineHolding(l, "[File is '" + name + "']");
    ASSERT_LT(named + 1, l.size()) << cap.out();
    EXPECT_EQ(l[named + 1], "      (IOSTAT value is 5.)");
    EXPECT_TRUE(said(kRetained + " '" + name + "'.)")) << cap.out();
    EXPECT_EQ(testing_support::ScratchDir::readFile(afn(1, 1)), before);
    EXPECT_EQ(cap.out().find("(E-"), std::string::npos) << cap.out();
    EXPECT_EQ(cap.out().find("ERROR RETURN"), std::string::npos) << cap.out();
    EXPECT_FALSE(platform::unitConnected(units.RDUN));
}

// At an error end the files that the run wrote, finished and closed
// (status "k": a new file, a final updated file), and an original it only
// read, stay on disk as they are: complete, they are neither named as
// possibly incomplete nor deleted, with or without extrapolation. A
// finished subinterval file stays too. At a normal end none is named.
TEST_F(RunEndClosing, ErrorEndKeepsTheFinishedFilesUnnamed) {
    const std::pair<int, int> finished[] = {
        {1, 1},  // a new file
        {2, 1},  // an original
        {2, 2},  // a final updated file
        {2, 8},  // a subinterval file
    };
    tables::rvinc5.fltyp(1).assign("new");
    for (const bool extrapolating : {false, true}) {
        SCOPED_TRACE(extrapolating ? "extrapolating" : "one step count");
        for (const std::string& incoming : {std::string(), kFailure}) {
            for (const auto& [row, column] : finished) make(row, column);
            EXPECT_EQ(end(incoming, extrapolating), incoming);
            for (const auto& [row, column] : finished) {
                SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column) + " " + incoming);
                EXPECT_TRUE(exists(row, column));
                EXPECT_FALSE(said(kRetained + " '" + fs::absolute(afn(row, column)).string() + "'.)")) << cap.out();
            }
        }
    }
}

// At an error end no file the run reads is deleted, whatever column names
// it and whether or not its unit still holds it. The first
// post-simulation pass reads each row's original, or its final updated
// file, through column 3; an extrapolating run reads a row's original
// through column 8 when the row is not updated. Each such file is whole,
// byte for byte, after the error end: with the unit holding it, with the
// unit freed (its close failed), after the pass closed it (status "d"),
// and, extrapolating, with units that never held it. A unit that never
// held the file it is said to write is passed over too.
TEST_F(RunEndClosing, ErrorEndNeverDeletesAFileTheRunReads) {
    enum class Unit { Holding, Freed, Closed, NeverHeld };
    struct Case {
        const char* name;
        bool extrapolating;
        int row;
        int column;  // the column that names the file
        int file;    // the column of the file itself: 1 original, 2 final updated
        Unit unit;
    };
    const Case cases[] = {
        {"post-simulation original, unit holding", false, 2, 3, 1, Unit::Holding},
        {"post-simulation original, unit freed", false, 2, 3, 1, Unit::Freed},
        {"post-simulation original, closed by the pass", false, 2, 3, 1, Unit::Closed},
        {"post-simulation final updated file, unit holding", false, 1, 3, 2, Unit::Holding},
        {"post-simulation final updated file, unit freed", false, 1, 3, 2, Unit::Freed},
        {"post-simulation final updated file, closed by the pass", false, 1, 3, 2, Unit::Closed},
        {"extrapolating original, unit holding", true, 2, 8, 1, Unit::Holding},
        {"extrapolating original, unit freed", true, 2, 8, 1, Unit::Freed},
        {"extrapolating original, unit never holding it", true, 2, 8, 1, Unit::NeverHeld},
    };
    // The units of an extrapolating run: one that holds the files, and one
    // that never holds any.
    int extrapolationUnit = 0;
    int idleUnit = 0;
    services::qvunit("new", extrapolationUnit, err);
    services::qvunit("new", idleUnit, err);
    ASSERT_EQ(err.trimmed(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.row, c.file, {"ONE ", "TWO "});
        const std::string name = afn(c.row, c.file);
        const std::string before = testing_support::ScratchDir::readFile(name);
        tables::rvinc5.afn(c.row, c.column).assign(name);
        tables::rvinc5.afs(c.row, c.column).assign(c.unit == Unit::Closed ? "d" : "r");
        const int unit = c.extrapolating ? extrapolationUnit : units.RDUN;
        units19 = {idleUnit, idleUnit, idleUnit, c.unit == Unit::NeverHeld ? idleUnit : unit};
        if (c.unit == Unit::Holding || c.unit == Unit::Freed) {
            ASSERT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
            if (c.unit == Unit::Freed) platform::closeUnit(unit);
        }
        if (!c.extrapolating && c.unit != Unit::Closed) {
            units.LFNORD = c.row;
            units.RDFSNO = c.column;
        }
        EXPECT_EQ(end(kFailure, c.extrapolating), kFailure);
        EXPECT_TRUE(fs::exists(name) && testing_support::ScratchDir::readFile(name) == before)
            << (fs::exists(name) ? "changed" : "deleted");
        EXPECT_FALSE(said(kRetained)) << cap.out();
        platform::closeUnit(unit);
        units.LFNORD = 0;
        tables::rvinc5.afs(c.row, c.column).assign("n");
        tables::rvinc5.afn(c.row, c.column).assign("f" + std::to_string(c.row) + "." + std::to_string(c.column));
    }

    // A file written through a column of an extrapolating run whose unit
    // never held it is no file of this run's: it stays.
    make(1, 6);
    tables::rvinc5.afs(1, 6).assign("w");
    units19 = {idleUnit, idleUnit, idleUnit, idleUnit};
    EXPECT_EQ(end(kFailure, true), kFailure);
    EXPECT_TRUE(exists(1, 6));
    services::qvunit("end", extrapolationUnit, err);
    services::qvunit("end", idleUnit, err);
}

// The files the test's run reads besides its Command and Stored-input
// files, as a program's lister gives them.
void listTestInputs(std::vector<services::InputFile>& files) {
    files.push_back({"listed.dat", "the data file 'listed.dat', which this run reads"});
}

// An input of the run named in an intermediate column (3 to 9) is no file
// the error end may delete: the Command file and the Stored-input file of
// the command line, and a file that the program's lister lists, under the
// name the run knows or another spelling or link of it. Each stays byte
// for byte, unnamed, whether the pass closed it (status "d"), or the
// reading unit holds it, or a failed close let it go.
TEST_F(RunEndClosing, ErrorEndNeverDeletesAnInputOfTheRun) {
    enum class Unit { Closed, Holding, Freed };
    struct Case {
        const char* what;
        const char* name;  // as the column names it
        int column;
        Unit unit;
    };
    const Case cases[] = {
        {"the Command file, closed by the pass", "run.cmf", 4, Unit::Closed},
        {"the Command file by another spelling, unit holding", "./run.cmf", 3, Unit::Holding},
        {"the Stored-input file, unit freed", "in.sti", 3, Unit::Freed},
        {"the Stored-input file by a link, closed by the pass", "link.sti", 9, Unit::Closed},
        {"a listed input, unit holding", "listed.dat", 3, Unit::Holding},
        {"a listed input by another spelling, unit freed", "sub/../listed.dat", 3, Unit::Freed},
        {"a listed input by a link, closed by the pass", "link.dat", 7, Unit::Closed},
    };
    fs::create_symlink("in.sti", "link.sti");
    fs::create_symlink("listed.dat", "link.dat");
    fs::create_directory("sub");
    services::qvbas1.CmfName.assign("run.cmf");
    services::qvbas1.CmfGiven = true;
    services::qvbas1.StiName.assign("in.sti");
    services::qvbas1.StiGiven = true;
    // The lister is the test's while this lives.
    struct Lister {
        services::InputFileLister before = services::setInputFileLister(listTestInputs);
        ~Lister() { services::setInputFileLister(before); }
    } lister;
    const int row = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.writeFile("run.cmf", "! the Command file\n");
        scratch.writeFile("in.sti", "bat\n");
        scratch.writeFile("listed.dat", "input data\n");
        const std::string before = testing_support::ScratchDir::readFile(c.name);
        tables::rvinc5.afn(row, c.column).assign(c.name);
        tables::rvinc5.afs(row, c.column).assign(c.unit == Unit::Closed ? "d" : "r");
        if (c.unit != Unit::Closed) {
            ASSERT_EQ(platform::openFile(units.RDUN, c.name, platform::FileKind::Formatted, platform::OpenStatus::Old),
                      0);
            if (c.unit == Unit::Freed) platform::closeUnit(units.RDUN);
            units.LFNORD = row;
            units.RDFSNO = c.column;
        }
        EXPECT_EQ(end(kFailure), kFailure);
        EXPECT_TRUE(fs::exists(c.name) && testing_support::ScratchDir::readFile(c.name) == before)
            << (fs::exists(c.name) ? "changed" : "deleted");
        EXPECT_FALSE(said(kRetained)) << cap.out();
        EXPECT_FALSE(platform::unitConnected(units.RDUN));
        units.LFNORD = 0;
        tables::rvinc5.afs(row, c.column).assign("n");
        tables::rvinc5.afn(row, c.column).assign("f" + std::to_string(row) + "." + std::to_string(c.column));
    }
}

// At an error end the line that names the new file still being written,
// kept and possibly incomplete, is part of the handling of the run's
// error: with a LOG that fills up at any byte of it (output to the
// terminal and the LOG, or to the LOG alone) the terminal shows the line
// whole, with the file's full name, and the LOG's failure adds no error
// of its own: no trace lines, the run's error the one error.
TEST_F(RunEndClosing, ErrorEndNamesAFileItKeepsWholeWhenTheLogCannotTakeTheLine) {
    const std::string named = kRetained + " '" + fs::absolute(afn(1, 1)).string() + "'.)";
    // The error end with the new file of row 1 open on the writing unit,
    // the LOG taking BYTES bytes (all it is given when negative) with
    // output to MODE; answers the error text.
    const auto endWithLog = [&](std::int64_t bytes, char mode) {
        openOn(units.WRUN, 1, 1, 'w');
        units.LFNOWR = 1;
        units.WRFSNO = 1;
        logTaking(bytes, mode);
        const std::string error = end(kFailure);
        services::FixedString own = services::newErrorText();
        int log = services::runInt(3);
        platform::closeUnit(log);
        services::qvunit("end", log, own);
        services::qvslog(false, 0, ' ', own);
        units.LFNOWR = 0;
        return error;
    };
    ASSERT_EQ(endWithLog(-1, 'b'), kFailure);
    const std::string whole = testing_support::ScratchDir::readFile("run.log");
    ASSERT_NE(whole.find("Retained"), std::string::npos) << whole;
    ASSERT_TRUE(said(named)) << cap.out();
    for (const char mode : {'b', 'l'}) {
        for (std::int64_t bytes = 0; bytes < static_cast<std::int64_t>(whole.size()); ++bytes) {
            SCOPED_TRACE(std::string(mode == 'l' ? "LOG alone" : "terminal and LOG") + ", the LOG takes " +
                         std::to_string(bytes) + " of " + std::to_string(whole.size()) + " bytes");
            EXPECT_EQ(endWithLog(bytes, mode), kFailure);
            EXPECT_TRUE(said(named)) << cap.out();
            EXPECT_EQ(cap.out().find("ERROR RETURN"), std::string::npos) << cap.out();
            EXPECT_TRUE(exists(1, 1));
        }
    }
}

TEST_F(RunEndClosing, InconsistentTrackers) {
    make(1, 1);
    units.LFNORD = 1;
    units.RDFSNO = 1;
    units.LFNOWR = 2;
    units.WRFSNO = 3;
    make(3, 4);
    tables::rvinc5.afs(3, 4).assign("d");
    flag11 = false;
    EXPECT_EQ(end(kFailure), kFailure);
    EXPECT_TRUE(said("[Inconsistent LFNORD]"));
    EXPECT_TRUE(said("[Inconsistent LFNOWR]"));
    EXPECT_TRUE(said("[EXTIF problem]"));
    EXPECT_FALSE(exists(3, 4));
}

}  // namespace
