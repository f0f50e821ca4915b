// Failures put down to what a file holds: the lines that name the file, the
// error text that replaces a check's label, the guard that reports on the
// way out of a reader, two files that disagree, and the names a file may
// give.
#include "services/file_contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

namespace {

using services::FixedString;
using testing_support::lines;

// Checks that a failure caused by a file's contents is reported with that file's name. The
// routines get only a unit number, so the fixture opens real files in a scratch folder and the
// reports must find the names from the units. An error text is set first, directly or by a failing
// check; then the report is asked for, or a guard makes it when its scope ends. The last tests
// cover names read from a file, which are judged by their characters. The tests compare both the
// console lines and the error text left for the caller.
class FileContents : public ::testing::Test {
protected:
    void SetUp() override { testing_support::startRunControl(); }
    void TearDown() override {
        for (int unit : units_) {
            // The file is closed before its unit goes back to the pool, so the pool cannot hand
            // out a unit that still has a file open.
            platform::closeUnit(unit);
            FixedString e = services::newErrorText();
            services::qvunit("end", unit, e);
        }
    }
    // A unit with the file NAME (in the scratch folder) open on it.
    int fileUnit(const std::string& name) {
        // A separate error text keeps the unit pool's outcome out of err, which belongs to the
        // test.
        FixedString e = services::newErrorText();
        int unit = 0;
        services::qvunit("new", unit, e);
        // This is EXPECT and not ASSERT because a fatal assertion can only be used in a function
        // that returns void.
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Replace), 0);
        // TearDown releases just the units recorded here.
        units_.push_back(unit);
        return unit;
    }
    // The console lines show this full path even though the file was opened by its bare name; the
    // error text holds the bare name.
    std::string path(const std::string& name) const { return (scratch.path() / name).string(); }
    // The terminal's lines, without the blank ones and trailing blanks.
    std::vector<std::string> shown() const {
        // Leading blanks are kept, because the indentation is part of what the tests compare.
        std::vector<std::string> out;
        for (const std::string& l : lines(cap.out()))
            if (services::trimmedLength(l) > 0) out.emplace_back(services::trimRight(l));
        return out;
    }

    // As the first member it is destroyed last, and TearDown has closed the files before that.
    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    FixedString err = services::newErrorText();

private:
    std::vector<int> units_;
};

TEST_F(FileContents, ACheckLabelIsShownAndReplaced) {
    const int unit = fileUnit("model.axs");
    // The check fails because 3 is greater than 2, which leaves its label in err. The report later
    // shows "E 3 130" as type 3, position 130.
    services::tstlei(3, 2, "E 3 130", err);
    // Drops whatever the failed check wrote, so that only the report is compared.
    cap.clear();
    services::reportFileContents(unit, "the records of action 35", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected contents of model.axs");
    // The old label is shown first, since err no longer holds it after the call.
    EXPECT_EQ(shown(), (std::vector<std::string>{"   (E--TYPE: 3  POSITION: 130)",
                                                 "  %% The contents of the file '" + path("model.axs") + "'",
                                                 "   are not as expected (the records of action 35).",
                                                 "   (E-Unexpected contents of model.axs)"}));
}

TEST_F(FileContents, AnErrorTextOfItsOwnIsKept) {
    const int unit = fileUnit("data.har");
    struct Case {
        std::string error, where, placeLine;
    };
    // Both texts already say what went wrong, so they stay. A blank place drops the parentheses:
    // the line ends at "expected." and not at "expected ( ).".
    for (const Case& c : {Case{"E-Unexpected amount of data", "header 'V011'", "   are not as expected (header 'V011')."},
                          Case{"E--END OF FILE DURING READ", " ", "   are not as expected."}}) {
        SCOPED_TRACE(c.error);
        cap.clear();
        err.assign(c.error);
        services::reportFileContents(unit, c.where, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(shown(), (std::vector<std::string>{"  %% The contents of the file '" + path("data.har") + "'",
                                                     c.placeLine, "   (" + c.error + ")"}));
    }
}

TEST_F(FileContents, NothingWithoutAnError) {
    const int unit = fileUnit("data.har");
    // Neither an empty text nor a "W-" warning counts as a failure. The output is not cleared
    // between the two, so the check after the loop covers both.
    for (const char* text : {"", "W-Check-on-read warning (see QVD-3, section 4.4)"}) {
        err.assign(text);
        services::reportFileContents(unit, "header 'V011'", err);
        EXPECT_EQ(err.trimmed(), text);
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(FileContents, TheGuardReportsOnTheWayOutWhileAFileIsSet) {
    const int records = fileUnit("model.axs");
    const int data = fileUnit("data.har");
    // A failure while the data file is read.
    {
        // The guard is made before the error is set, so it has to look at err when the scope ends
        // and not when it is built.
        services::FileBeingRead blame(records, "the records of action 7", err);
        // From here on the data file takes the blame, with its own place text; the records file
        // given at first must not be named.
        blame.reading(data, "header 'V007'");
        err.assign("E-HEADER NOT FOUND");
    }
    EXPECT_EQ(err.trimmed(), "E-HEADER NOT FOUND");
    EXPECT_EQ(shown(), (std::vector<std::string>{"  %% The contents of the file '" + path("data.har") + "'",
                                                 "   are not as expected (header 'V007').",
                                                 "   (E-HEADER NOT FOUND)"}));
    EXPECT_EQ(cap.out().find("model.axs"), std::string::npos);
    // A failure once no file is set is not put down to one, nor is a failed
    // write of a message while one is.
    cap.clear();
    {
        services::FileBeingRead blame(records, "the records of action 7", err);
        // After this call no file is set, so the memory error leaves the scope without a report.
        blame.none();
        err.assign("E-Insufficient memory");
    }
    // The records file stays set in both turns. It is the "E-WRITE ERROR" at the start of the
    // text, with or without a routine name, that keeps the guard silent.
    for (const char* write : {"E-WRITE ERROR in QVTOW", "E-WRITE ERROR"}) {
        services::FileBeingRead blame(records, "the SET record of set 7", err);
        err.assign(write);
    }
    EXPECT_EQ(cap.out(), "");
    // Reported at most once, when asked early.
    err.clear();
    {
        services::FileBeingRead blame(records, "the head of the file", err);
        services::tstlei(0, -1, "E 2 121", err);
        // The report is made at once and replaces the check's label inside the scope. The text
        // still begins with "E-" when the guard goes, yet it must not report again.
        blame.report();
        EXPECT_EQ(err.trimmed(), "E-Unexpected contents of model.axs");
    }
    const std::string out = cap.out();
    EXPECT_NE(out.find("   are not as expected (the head of the file)."), std::string::npos);
    // The first and the last match are the same, so the phrase occurs exactly once; the check
    // before this one rules out that it is missing.
    EXPECT_EQ(out.find("are not as expected"), out.rfind("are not as expected"));
    // No report after success.
    cap.clear();
    // Without this the next guard would find the error of the previous block and report it.
    err.clear();
    { services::FileBeingRead blame(records, "the head of the file", err); }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(FileContents, TwoFilesThatDisagreeAreBothNamed) {
    const int axs = fileUnit("model.axs");
    const int axt = fileUnit("model.axt");
    // No earlier error is needed: this routine sets the error text itself and adds the trace line
    // of the routine named by the caller.
    services::reportFilesDisagree(axs, axt, "the records of action 50", "ZGSCRS", err);
    EXPECT_EQ(err.trimmed(), "E-model.axs and model.axt disagree");
    EXPECT_EQ(shown(), (std::vector<std::string>{"  %% The contents of the files '" + path("model.axs") + "'",
                                                 "   and '" + path("model.axt") + "'",
                                                 "   do not agree (the records of action 50).",
                                                 testing_support::traceLine("ZGSCRS"),
                                                 "   (E-model.axs and model.axt disagree)"}));
    // Without the second file only the first is named.
    cap.clear();
    err.clear();
    // Unit 0 stands for no second file, and the error falls back to the wording for a single file.
    services::reportFilesDisagree(axs, 0, "the records of action 50", "ZGSCRS", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected contents of model.axs");
    EXPECT_NE(cap.out().find("  %% The contents of the file '" + path("model.axs") + "'"), std::string::npos);
}

TEST_F(FileContents, TheCharactersOfNames) {
    struct Case {
        std::string name;
        bool letterFirst;
        bool allowed;
    };
    // Trailing blanks are padding and do not count, but a name of nothing else is refused. "1c"
    // appears twice because only the flag decides it; "_c" fails under the flag since an
    // underscore is not a letter. The bytes E9 and 7F are refused wherever they stand.
    for (const Case& c : std::vector<Case>{{"TMSK_DEN    ", true, true},
                                           {"S@xyz", true, true},
                                           {"c1", false, true},
                                           {"1c", false, true},
                                           {"1c", true, false},
                                           {"_c", true, false},
                                           {"", false, false},
                                           {"            ", false, false},
                                           {"TO PS", false, false},
                                           {"V\"7", false, false},
                                           {"T\xE9PS", false, false},
                                           {"T\x7FPS", false, false},
                                           {"a-b", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(services::modelName(c.name, c.letterFirst), c.allowed);
    }
}

TEST_F(FileContents, ANameThatMayNotBeIsShownAsItCanBe) {
    struct Case {
        std::string kind, name;
        bool letterFirst;
        std::vector<std::string> lines;
    };
    // A byte that cannot be shown becomes "?", while the quote in 'V"7' is printed as it is. The
    // flag picks the wording of the rule, and a blank name gets a single line without one.
    for (const Case& c : std::vector<Case>{
             {"set", "T\xE9PS", true,
              {"  %% The set name 'T?PS' is not allowed:",
               "   names begin with a letter and hold only letters, digits, \"_\" and \"@\"."}},
             {"coefficient", "V\"7", false,
              {"  %% The coefficient name 'V\"7' is not allowed:",
               "   names hold only letters, digits, \"_\" and \"@\"."}},
             {"element", "   ", false, {"  %% The element name is blank."}}}) {
        SCOPED_TRACE(c.kind);
        cap.clear();
        err.clear();
        EXPECT_FALSE(services::checkNameRead(c.kind, c.name, c.letterFirst, "ZGRXT1", err));
        EXPECT_EQ(err.trimmed(), "E-Illegal " + c.kind + " name");
        std::vector<std::string> expected = c.lines;
        // The trace and the reason end every report, so they are added here and not repeated in
        // the rows.
        expected.insert(expected.end(), {testing_support::traceLine("ZGRXT1"), "   (E-Illegal " + c.kind + " name)"});
        EXPECT_EQ(shown(), expected);
    }
    err.clear();
    // The nine blanks after "RGN" are padding; an accepted name leaves err blank.
    EXPECT_TRUE(services::checkNameRead("set", "RGN         ", true, "ZGRXT1", err));
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
