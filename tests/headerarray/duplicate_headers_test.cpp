// Duplicate headers: the listing of equal headers, the run's policy when a
// new Header Array file is closed, the end-of-run warning and the policy
// record's own checks.
#include "headerarray/duplicate_headers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "headerarray/header_index.h"
#include "headerarray/matrices.h"
#include "services/close_files.h"
#include "services/duplicate_policy.h"
#include "tests/common/child_run.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;
using services::FixedString;
using Lines = std::vector<std::string>;

// The warning that comes before the first block, as the terminal shows it.
const Lines kWarning = {
    "  ",
    "  %%WARNING.   This Header Array file contains two or more",
    "   different arrays with headers which are identical (apart",
    "    from possible differences between upper and lower case",
    "     letters).",
    "  ",
    "  NOTE that a Header Array file should not contain two such",
    "   headers because results of reading data from such a file",
    "    are unpredictable.",
    "  ",
    "  Details of such duplicate headers are displayed below.",
};
const std::string kBlockTitle = "  **** Below are details of two (or more) identical headers. ***";
const std::string kEndOfWarning = " **** END OF WARNING about duplicate headers.  ********";

// The position line of a header, as the terminal shows it.
std::string positionLine(int position, const std::string& header) {
    return "        " + std::to_string(position) + "                  " + header;
}

// The block of equal headers at POSITIONS, as the terminal shows it.
Lines block(const std::vector<std::pair<int, std::string>>& positions) {
    Lines out = {"  ", "  ", kBlockTitle, "  ", "    POSITION ON FILE        HEADER", "  "};
    for (const auto& [p, h] : positions) out.push_back(positionLine(p, h));
    return out;
}

class DuplicateHeadersTest : public HeaderArrayTest {
protected:
    // A new Header Array file on a pool unit holding a 1 x 1 integer array at
    // each of HEADERS; the terminal capture is cleared afterwards.
    int newFile(const std::string& name, const std::vector<std::string>& headers) {
        const int unit = openUnit(name);
        const std::array<int, 1> one{1};
        err.clear();
        for (const std::string& h : headers) {
            headerarray::putiv(unit, h, one, 1, 1, 1, 1, "array " + h, err);
            EXPECT_EQ(err.trimmed(), "");
        }
        cap.clear();
        return unit;
    }
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }

    // The echo that begins with "(TEXT", joined from the terminal lines it
    // takes (each without the terminal's leading blank); "" when none.
    std::string echoed(const std::string& text) const {
        const Lines out = outLines();
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i].rfind(" (" + text, 0) != 0) continue;
            std::string joined;
            for (std::size_t j = i; j < out.size(); ++j) {
                joined += out[j].substr(1);
                if (joined.size() >= 3 && joined.substr(joined.size() - 3) == "'.)") break;
            }
            return joined;
        }
        return "";
    }

    // The run's policy and found letters, through the query.
    std::pair<char, char> settings() {
        char policy = ' ', found = ' ';
        FixedString e = services::newErrorText();
        services::qvdphs('?', policy, found, 0, e);
        EXPECT_EQ(e.trimmed(), "");
        return {policy, found};
    }
    void setPolicy(char policy, char found = ' ') {
        FixedString e = services::newErrorText();
        services::qvdphs('s', policy, found, 0, e);
        ASSERT_EQ(e.trimmed(), "");
    }
    static void resetWarnings() {
        int zero = 0;
        services::qvwrn("st", zero);
    }
    static int warnings() {
        int n = 0;
        services::qvwrn("hm", n);
        return n;
    }
};

// ---- The listing ---------------------------------------------------------------

TEST_F(DuplicateHeadersTest, ListingOfEqualHeaders) {
    struct Case {
        std::vector<std::string> headers;
        std::vector<std::vector<std::pair<int, std::string>>> blocks;
    };
    const Case cases[] = {
        {{"ABCD", "XY01", "abcd"}, {{{1, "ABCD"}, {3, "abcd"}}}},
        // Three equal headers make one block of three, not three pairs.
        {{"AAAA", "aaaa", "AaAa"}, {{{1, "AAAA"}, {2, "aaaa"}, {3, "AaAa"}}}},
        {{"AB12", "ab12", "XY01", "AB12"}, {{{1, "AB12"}, {2, "ab12"}, {4, "AB12"}}}},
        // Two groups: one warning, a block each in the order of their first headers.
        {{"AAAA", "BBBB", "bbbb", "aaaa"}, {{{1, "AAAA"}, {4, "aaaa"}}, {{2, "BBBB"}, {3, "bbbb"}}}},
        {{"AAAA", "BBBB", "AAA1"}, {}},
        {{"ABCD"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::string headers;
        for (const std::string& h : c.headers) headers += h;
        SCOPED_TRACE(headers);
        resetWarnings();
        err.clear();
        cap.clear();
        bool noDuplicates = false;
        headerarray::duphd(static_cast<int>(c.headers.size()),
                           services::CharArrayView{headers.data(), 4, c.headers.size()}, noDuplicates, err);
        if (c.blocks.empty()) {
            EXPECT_TRUE(noDuplicates);
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(cap.out(), "");
            EXPECT_EQ(warnings(), 0);
            continue;
        }
        EXPECT_FALSE(noDuplicates);
        EXPECT_EQ(err.trimmed(), "W-Duplicate headers");
        EXPECT_EQ(warnings(), 1);
        Lines expected = kWarning;
        for (const auto& b : c.blocks) {
            const Lines lines = block(b);
            expected.insert(expected.end(), lines.begin(), lines.end());
        }
        expected.push_back(kEndOfWarning);
        expected.push_back("  ");
        EXPECT_EQ(outLines(), expected);
    }
}

// A count of 0 or 1 looks at no header at all.
TEST_F(DuplicateHeadersTest, NothingToCompare) {
    bool noDuplicates = false;
    headerarray::duphd(1, services::CharArrayView{"ABCDabcd", 4, 2}, noDuplicates, err);
    EXPECT_TRUE(noDuplicates);
    headerarray::duphd(0, services::CharArrayView{"", 4, 0}, noDuplicates, err);
    EXPECT_TRUE(noDuplicates);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
}

// ---- Closing new files -------------------------------------------------------------

// A file with duplicates under each policy: d deletes it and k keeps it,
// both with the error; w and i keep it and pass on the warning.
TEST_F(DuplicateHeadersTest, ClosingAFileWithDuplicatesUnderEachPolicy) {
    struct Case {
        char policy;
        const char* error;
        bool kept;
        const char* closingLine;  // "" when none
    };
    const Case cases[] = {
        {'d', "E-Duplicate headers", false, " This new Header Array file deleted because of the above errors."},
        {'k', "E-Duplicate headers", true, " This new Header Array file kept despite the above errors."},
        {'w', "W-Duplicate headers", true, ""},
        {'i', "W-Duplicate headers", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("policy ") + c.policy);
        setPolicy(c.policy, 'n');
        resetWarnings();
        const std::string name = std::string("dup-") + c.policy + ".har";
        const int unit = newFile(name, {"ABCD", "XY01", "abcd"});
        err.clear();
        headerarray::clnwhf(unit, "keep", err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(platform::fileExists(name), c.kept);
        EXPECT_EQ(settings(), std::make_pair(c.policy, 'y'));
        EXPECT_EQ(warnings(), 1);

        EXPECT_TRUE(hasLine(positionLine(1, "ABCD")));
        EXPECT_TRUE(hasLine(positionLine(3, "abcd")));
        EXPECT_EQ(echoed("Headers above are on file"), "(Headers above are on file '" + full(name) + "'.)");
        if (*c.closingLine != '\0') {
            EXPECT_TRUE(hasLine(c.closingLine));
            EXPECT_TRUE(traced("QVDPHS"));
            EXPECT_TRUE(traced("CLNWHF"));
        } else {
            EXPECT_FALSE(outContains("This new Header Array file"));
            EXPECT_FALSE(outContains("ERROR RETURN"));
        }
        EXPECT_FALSE(advised());
    }
}

// A new file kept by closeKept, as the run's result files are, is named as
// possibly incomplete when its close fails, and only then: a file that the
// policy keeps whole despite its duplicates, or deletes, is not, though the
// policy's error is the run's. A close that fails while the policy keeps
// the file is reported, naming the file, and adds no error text of its
// own; the file is then named.
TEST_F(DuplicateHeadersTest, KeptByCloseKeptAFileIsNamedOnlyWhenItsCloseFails) {
    const std::string retained = std::string(services::kRetainedIncomplete);
    struct Case {
        char policy;
        bool closeFails;
        const char* error;
        bool kept;
        bool named;
    };
    const Case cases[] = {
        {'k', false, "E-Duplicate headers", true, false},
        {'d', false, "E-Duplicate headers", false, false},
        {'k', true, "E-Duplicate headers", true, true},
        {'d', true, "E-Duplicate headers", false, false},
        {'w', true, "E-Error closing unit", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("policy ") + c.policy + (c.closeFails ? ", its close fails" : ""));
        setPolicy(c.policy, 'n');
        const std::string name = std::string("kept-") + c.policy + (c.closeFails ? "-fails" : "") + ".har";
        if (c.closeFails) platform::failClosingOf(name);
        const int unit = newFile(name, {"ABCD", "abcd"});
        platform::failClosingOf("");
        err.clear();
        services::closeKept(unit, headerarray::clnwhf, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(platform::fileExists(name), c.kept);
        const Lines out = outLines();
        EXPECT_EQ(testing_support::countHolding(out, retained), c.named ? 1u : 0u) << cap.out();
        if (c.named) {
            EXPECT_EQ(echoed(retained), "(" + retained + " '" + full(name) + "'.)") << cap.out();
        }
        const bool reported = c.closeFails && c.kept;
        EXPECT_EQ(testing_support::countHolding(out, "** ERROR closing file attached to unit number"),
                  reported ? 1u : 0u)
            << cap.out();
        EXPECT_EQ(testing_support::countHolding(out, "[File is '" + full(name) + "']"), reported ? 1u : 0u);
        // The run's error is given once: a close failing after the policy's
        // error adds none of its own.
        EXPECT_EQ(testing_support::countHolding(out, "   (E-"), 1u) << cap.out();
    }
}

// A kept file is closed whole: what was written is on the disk.
TEST_F(DuplicateHeadersTest, KeptFileHoldsItsArrays) {
    setPolicy('k');
    const int unit = newFile("kept.har", {"ABCD", "abcd"});
    headerarray::clnwhf(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-Duplicate headers");
    const Lines records = ha_testing::recordsOf("kept.har");
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], "ABCD");
    EXPECT_EQ(records[3], "abcd");
}

// Files without duplicates, and files closed with "delete", are closed
// quietly and nothing is recorded.
TEST_F(DuplicateHeadersTest, ClosingWithoutDuplicatesOrWithDelete) {
    struct Case {
        const char* what;
        std::vector<std::string> headers;
        const char* status;
        bool kept;
    };
    const Case cases[] = {
        {"distinct headers", {"ABCD", "XY01", "AB  "}, "keep", true},
        {"no headers", {}, "keep", true},
        {"any other word keeps", {"ABCD"}, "whatever", true},
        {"delete, unchecked", {"ABCD", "abcd"}, "delete", false},
        {"DELETE in capitals", {"ABCD", "abcd"}, "DELETE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPolicy('d', 'n');
        const int unit = newFile("quiet.har", c.headers);
        err.clear();
        headerarray::clnwhf(unit, c.status, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(cap.out(), "");
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(platform::fileExists("quiet.har"), c.kept);
        EXPECT_EQ(settings().second, 'n');
        EXPECT_EQ(warnings(), 0);
    }
}

// A check that fails does not leave the file open: it is closed (kept) and
// the check's error comes back; so is a file closed while an error is
// already being returned, unchecked.
TEST_F(DuplicateHeadersTest, AFailedCheckStillClosesTheFile) {
    setPolicy('d', 'n');
    int unit = newFile("damaged.har", {"ABCD", "abcd"});
    // A record too short to hold a header: the listing cannot read it.
    ASSERT_EQ(platform::writeRecord(unit, std::string_view("ab")), 0);
    err.clear();
    headerarray::clnwhf(unit, "keep", err);
    EXPECT_TRUE(services::isError(err));
    EXPECT_NE(err.trimmed(), "E-Duplicate headers");
    EXPECT_TRUE(traced("LSTHD2"));
    EXPECT_TRUE(traced("CLNWHF"));
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(platform::fileExists("damaged.har"));
    EXPECT_EQ(settings().second, 'n');

    unit = newFile("handling.har", {"ABCD", "abcd"});
    err.assign("E-Earlier error");
    headerarray::clnwhf(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "E-Earlier error");
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(platform::fileExists("handling.har"));
    EXPECT_EQ(settings().second, 'n');
}

// The headers of a new file are those written to it; a file that holds
// more, or other, headers than were written to it since it was opened is
// read back instead. Either way the check finds what is on the file.
TEST_F(DuplicateHeadersTest, TheHeadersCheckedAreThoseOnTheFile) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // on the file before the open ("" none)
        std::vector<std::string> written;
        // After writing: 'r' rewound and IJKL written over the start; 'p'
        // a header record written past the library.
        char then;
        bool fromList;  // the list written decides, without reading back
        std::vector<std::pair<int, std::string>> duplicates;
    };
    const Case cases[] = {
        {"new file", {}, {"ABCD", "EFGH", "abcd"}, ' ', true, {{1, "ABCD"}, {3, "abcd"}}},
        {"new file without duplicates", {}, {"ABCD", "EFGH"}, ' ', true, {}},
        {"appended to", {"ABCD", "EFGH"}, {"abcd"}, ' ', false, {{1, "ABCD"}, {3, "abcd"}}},
        {"written over", {}, {"ABCD", "abcd"}, 'r', false, {}},
        {"written past the library", {}, {"ABCD"}, 'p', false, {{1, "ABCD"}, {3, "abcd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPolicy('w', 'n');
        const std::array<int, 1> one{1};
        std::remove("check.har");
        int unit = 0;
        if (!c.before.empty()) {
            unit = newFile("check.har", c.before);
            platform::closeUnit(unit);
            unit = openUnit("check.har", platform::OpenStatus::OldReadWrite);
            while (platform::skipRecord(unit) == 0) {
            }
        } else {
            unit = openUnit("check.har", platform::OpenStatus::New);
        }
        err.clear();
        for (const std::string& h : c.written) headerarray::putiv(unit, h, one, 1, 1, 1, 1, "array " + h, err);
        if (c.then == 'r') {
            ASSERT_EQ(platform::rewindUnit(unit), 0);
            headerarray::putiv(unit, "IJKL", one, 1, 1, 1, 1, "over", err);
        } else if (c.then == 'p') {
            ASSERT_EQ(platform::writeRecord(unit, std::string_view("EFGH")), 0);
            headerarray::putiv(unit, "abcd", one, 1, 1, 1, 1, "array abcd", err);
        }
        ASSERT_EQ(err.trimmed(), "");
        std::vector<headerarray::detail::RecordKey> listed;
        EXPECT_EQ(headerarray::detail::writtenHeaders(unit, listed), c.fromList);
        cap.clear();
        headerarray::clnwhf(unit, "keep", err);
        EXPECT_EQ(err.trimmed(), c.duplicates.empty() ? "" : "W-Duplicate headers");
        for (const auto& [position, header] : c.duplicates) EXPECT_TRUE(hasLine(positionLine(position, header)));
        EXPECT_EQ(hasLine(kBlockTitle), !c.duplicates.empty());
    }
}

// Many headers: the list is as long as the file needs.
TEST_F(DuplicateHeadersTest, LongListOfHeaders) {
    setPolicy('w');
    std::vector<std::string> headers;
    for (int k = 1; k <= 300; ++k) {
        std::string h = "H" + std::to_string(1000 + k).substr(1);
        headers.push_back(h);
    }
    headers.push_back("h299");
    const int unit = newFile("long.har", headers);
    headerarray::clnwhf(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "W-Duplicate headers");
    EXPECT_TRUE(hasLine(positionLine(299, "H299")));
    EXPECT_TRUE(hasLine(positionLine(301, "h299")));
}

// ---- The end of the run ------------------------------------------------------------

// Two files with duplicates under w (or i): the warning at the end of the
// run names the first of them only.
TEST_F(DuplicateHeadersTest, EndOfRunWarningNamesTheFirstFile) {
    for (char policy : {'w', 'i'}) {
        SCOPED_TRACE(std::string("policy ") + policy);
        setPolicy(policy, 'n');
        for (const char* name : {"first.har", "second.har"}) {
            const int unit = newFile(name, {"ABCD", "abcd"});
            err.clear();
            headerarray::clnwhf(unit, "keep", err);
            ASSERT_EQ(err.trimmed(), "W-Duplicate headers");
        }
        resetWarnings();
        err.clear();
        cap.clear();
        char p = ' ', f = ' ';
        services::qvdphs('m', p, f, 0, err);
        EXPECT_EQ(err.trimmed(), "W-Have been duplicate headers");
        EXPECT_EQ(warnings(), 1);
        EXPECT_EQ(outLines(), (Lines{"  ", " %%WARNING. There have been duplicate headers on at least one file.",
                                     " First such file is", " " + full("first.har"),
                                     " See the LOG file (if is one) for details.", "  "}));
    }
}

// No warning at the end without duplicates, or under d and k; a warning
// text already there stays; a cleared first file is not named.
TEST_F(DuplicateHeadersTest, EndOfRunWithoutTheWarningOrItsName) {
    struct Case {
        char policy, found;
        bool warned;
    };
    const Case cases[] = {{'w', 'n', false}, {'i', 'n', false}, {'d', 'y', false}, {'k', 'y', false},
                          {'w', 'y', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.policy) + c.found);
        setPolicy(c.policy, c.found);  // also clears the first file's name
        resetWarnings();
        err.assign("W-Some other warning");
        cap.clear();
        char p = ' ', f = ' ';
        services::qvdphs('m', p, f, 0, err);
        EXPECT_EQ(err.trimmed(), "W-Some other warning");
        EXPECT_EQ(warnings(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(textLines(), (Lines{" %%WARNING. There have been duplicate headers on at least one file.",
                                          " See the LOG file (if is one) for details."}));
        } else {
            EXPECT_EQ(cap.out(), "");
        }
    }
}

// ---- The policy record ---------------------------------------------------------------

TEST_F(DuplicateHeadersTest, SettingAndQuerying) {
    setPolicy('d', 'n');  // as the start of a run does
    EXPECT_EQ(settings(), std::make_pair('d', 'n'));
    setPolicy('k', 'y');
    EXPECT_EQ(settings(), std::make_pair('k', 'y'));
    setPolicy('w');  // a blank found letter leaves it
    EXPECT_EQ(settings(), std::make_pair('w', 'y'));
    EXPECT_EQ(services::runLetter(16), 'w');
    EXPECT_EQ(services::runLetter(18), 'y');
}

// "o" records the found letter and the first connected file, returns the
// policy and sets the error under d and k unless one is already there.
TEST_F(DuplicateHeadersTest, OccurrenceRecord) {
    setPolicy('w', 'n');
    const int first = openUnit("one.har");
    const int second = openUnit("two.har");
    char policy = ' ', found = 'y';
    services::qvdphs('o', policy, found, 250, err);  // nothing connected there
    EXPECT_EQ(policy, 'w');
    EXPECT_EQ(err.trimmed(), "");
    services::qvdphs('o', policy, found, first, err);
    services::qvdphs('o', policy, found, second, err);
    EXPECT_EQ(settings().second, 'y');

    setPolicy('d');
    services::qvdphs('o', policy, found, second, err);
    EXPECT_EQ(policy, 'd');
    EXPECT_EQ(err.trimmed(), "E-Duplicate headers");
    EXPECT_TRUE(traced("QVDPHS"));
    EXPECT_FALSE(advised());
    err.assign("E-Earlier failure");
    services::qvdphs('o', policy, found, second, err);
    EXPECT_EQ(err.trimmed(), "E-Earlier failure");

    // The first file recorded since the last setting is the one named.
    setPolicy('w');
    err.clear();
    services::qvdphs('o', policy, found, 250, err);
    services::qvdphs('o', policy, found, first, err);
    services::qvdphs('o', policy, found, second, err);
    cap.clear();
    services::qvdphs('m', policy, found, 0, err);
    EXPECT_TRUE(hasLine(" " + full("one.har")));
    EXPECT_FALSE(outContains("two.har"));
}

TEST_F(DuplicateHeadersTest, PolicyRecordErrors) {
    struct Case {
        const char* what;
        char action, policy, found;
        char stored16, stored18;  // run-control letters before the call ('-' leave)
        const char* error;
        char after16, after18;
    };
    const Case cases[] = {
        {"unknown action", 'x', 'w', 'n', '-', '-', "E-Unexpected ACTION=x", 'd', 'n'},
        {"upper-case action", 'S', 'w', 'n', '-', '-', "E-Unexpected ACTION=S", 'd', 'n'},
        {"policy to set", 's', 'W', 'y', '-', '-', "E-Unexpected DUPOCC value to set", 'd', 'y'},
        {"found letter to set", 's', 'k', 'Y', '-', '-', "E-Unexpected DUPFAT value to set", 'k', 'n'},
        {"both to set: the first error stays", 's', 'z', 'q', '-', '-', "E-Unexpected DUPOCC value to set",
         'd', 'n'},
        {"stored policy", '?', ' ', ' ', 'x', 'y', "E-Unexpected value in QVRCON(16:16)", 'd', 'y'},
        {"stored found letter", '?', ' ', ' ', 'k', '?', "E-Unexpected value in QVRCON(18:18)", 'k', 'n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPolicy('d', 'n');
        if (c.stored16 != '-') services::runLetter(16) = c.stored16;
        if (c.stored18 != '-') services::runLetter(18) = c.stored18;
        err.clear();
        cap.clear();
        char policy = c.policy, found = c.found;
        services::qvdphs(c.action, policy, found, 0, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("QVDPHS"));
        EXPECT_EQ(services::runLetter(16), c.after16);
        EXPECT_EQ(services::runLetter(18), c.after18);
        if (c.action == '?') {
            EXPECT_EQ(policy, c.after16);
            EXPECT_EQ(found, c.after18);
        }

        // With an error already there nothing is reported and it stays.
        if (c.stored16 != '-') services::runLetter(16) = c.stored16;
        if (c.stored18 != '-') services::runLetter(18) = c.stored18;
        err.assign("E-Earlier failure");
        cap.clear();
        policy = c.policy;
        found = c.found;
        services::qvdphs(c.action, policy, found, 0, err);
        EXPECT_EQ(err.trimmed(), "E-Earlier failure");
        EXPECT_EQ(cap.out(), "");
    }
}

}  // namespace
