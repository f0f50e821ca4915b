// File names: suffixes by codeword, temporary names, "<cmf>" replacement,
// quotes and suffixes removed, extensions replaced.
#include "services/file_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "services/start.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::lines;
using Lines = std::vector<std::string>;

namespace {

using testing_support::kRuleLine;

// Exercises the routines that choose, build and edit file names held in fixed-length, blank-padded
// fields. Most tests run a table of names through one routine and then look at the error text and
// the output, which are not cleared between good rows, so that an unexpected message from a row
// shows up after the loop. Failing calls come afterwards: they must name the reason and, where a
// field was passed for editing, leave it as it was. The routines for temporary names look at the
// disk, so their tests use a fixture derived from this one with a scratch folder.
class FileNames : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        // The defaults report into a text of their own, so err starts blank in each test.
        FixedString e(70);
        startRunDefaults(e);
    }
    bool adviceWritten() const {
        // The advice is recognised by the rule line that frames it, whatever its wording.
        auto l = lines(cap.out());
        return std::find(l.begin(), l.end(), kRuleLine) != l.end();
    }
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(FileNames, SuffixesByCodeword) {
    // The suffix cannot be worked out from the codeword: "sln" gives ".sl4" but "rec" gives
    // ".zmr". Trailing blanks of the word are ignored, and each suffix here has four characters.
    const std::pair<const char*, const char*> known[] = {
        {"sln", ".sl4"}, {"eq ", ".eq4"}, {"eq", ".eq4"},   {"lu", ".lu4"},
        {"viskor_print", ".pi5"}, {"log     ", ".log"}, {"rec", ".zmr"}, {"inr", ".zm0"},
        {"smd", ".d4t"}, {"bcv", ".bcv"}, {"inx", ".inx"}, {"ud9", ".ud9"},
    };
    for (auto [word, suffix] : known) {
        // The six x's show whether the rest of the field is blanked; otherwise the result would
        // read ".sl4xx".
        FixedString out(6, "xxxxxx");
        int lsuf = 0;
        qvsuf(word, out, lsuf, err);
        EXPECT_EQ(out.trimmed(), suffix) << word;
        EXPECT_EQ(lsuf, 4) << word;
    }
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    // Only exact codewords: no other case, no longer or shorter words.
    for (const char* word : {"SLN", "Sln", "eqx", "e", "lux", "viskor", "sln1", " sln", ""}) {
        cap.clear();
        // Without this the error of the previous word would satisfy the check for the next.
        err.clear();
        FixedString out(4);
        int lsuf = 0;
        qvsuf(word, out, lsuf, err);
        EXPECT_EQ(err.trimmed(), "E-Unknown codeword") << word;
        EXPECT_FALSE(adviceWritten()) << word;
        EXPECT_EQ(lines(cap.out()), (Lines{"  ", "   (ERROR RETURN FROM ROUTINE: QVSUF )",
                                           "   (E-Unknown codeword)"}))
            << word;
    }
}

// Gives each test its own folder, because a file left by one test would shift the number that the
// next one gets. The folder is made with the fixture, before SetUp runs.
class TemporaryNames : public FileNames {
protected:
    testing_support::ScratchDir scratch;
};

TEST_F(TemporaryNames, FirstFreeNumber) {
    FixedString name(20);
    qvtmpn(".bcv", name, err);
    EXPECT_EQ(name.trimmed(), "qvxx1.bcv");
    // Asking does not create the file.
    EXPECT_FALSE(std::filesystem::exists("qvxx1.bcv"));

    // The file is empty, so it is its existence that makes the number count as taken.
    scratch.writeFile("qvxx1.bcv", "");
    qvtmpn(".bcv", name, err);
    EXPECT_EQ(name.trimmed(), "qvxx2.bcv");

    // Another suffix is another name; a folder of that name counts as taken.
    std::filesystem::create_directory("qvxx1.log");
    qvtmpn(".log", name, err);
    EXPECT_EQ(name.trimmed(), "qvxx2.log");

    // Number 1 exists already. With 1 to 9 taken, the two digits of 10 replace two x's, and the
    // name keeps its length.
    for (int k = 2; k <= 9; ++k) scratch.writeFile("qvxx" + std::to_string(k) + ".bcv", "");
    qvtmpn(".bcv", name, err);
    EXPECT_EQ(name.trimmed(), "qvx10.bcv");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(TemporaryNames, AvoidedNameIsSkipped) {
    FixedString name(20);
    // No such file exists here, so number 1 is skipped only because of the avoided name, compared
    // without regard to case.
    qvtmn2(".log", "QVXX1.LOG", name, err);
    EXPECT_EQ(name.trimmed(), "qvxx2.log");
    qvtmn2(".log", "qvxx1.log      ", name, err);
    EXPECT_EQ(name.trimmed(), "qvxx2.log");
    // The whole name is compared: "qvxx1.lo" is only the beginning of "qvxx1.log" and blocks
    // nothing.
    qvtmn2(".log", "qvxx1.lo", name, err);
    EXPECT_EQ(name.trimmed(), "qvxx1.log");
    EXPECT_EQ(err.trimmed(), "");
}

// The temporary name with number K: its digits overwrite the end of the
// five-character stem "qvxxx".
std::string temporaryName(int k, const std::string& suffix) {
    std::string stem = "qvxxx";
    const std::string digits = std::to_string(k);
    // For 42 the two digits replace the characters from position 3, giving "qvx42". A number of
    // six digits would make the unsigned difference wrap round, and replace would throw.
    stem.replace(5 - digits.size(), digits.size(), digits);
    return stem + suffix;
}

// Makes the empty files with the numbers FIRST to LAST.
void makeTemporaryFiles(int first, int last, const std::string& suffix) {
    for (int k = first; k <= last; ++k) {
        std::FILE* f = std::fopen(temporaryName(k, suffix).c_str(), "w");
        // A failure here leaves only this helper; the test that called it runs on.
        ASSERT_NE(f, nullptr) << k;
        // Closed at once, as tens of thousands of open files would exceed the limit of the
        // process.
        std::fclose(f);
    }
}

// Past 99 the numbers go on in the same way, up to five digits.
TEST_F(TemporaryNames, NumbersGoOnPastNinetyNine) {
    struct Case {
        int taken;  // the names 1 to TAKEN exist
        const char* name;
    } cases[] = {{99, "qv100.bcv"}, {999, "q1000.bcv"}, {9999, "10000.bcv"}};
    int made = 0;
    for (const Case& c : cases) {
        // Only the missing numbers are added: 1 to 99, then 100 to 999, then 1000 to 9999. The
        // rows must therefore stay in ascending order.
        makeTemporaryFiles(made + 1, c.taken, ".bcv");
        made = c.taken;
        FixedString name(20);
        qvtmpn(".bcv", name, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(name.trimmed(), c.name);
    }
}

// With every name taken the call fails instead of handing back a name that
// a "new" open would delete.
TEST_F(TemporaryNames, NoFreeNameFails) {
    // 99999 is the last number that fits the five-character stem.
    makeTemporaryFiles(1, 99999, ".bcv");
    // The texts are written after the loop above, which would have emptied both files.
    scratch.writeFile("qvxx1.bcv", "kept 1");
    scratch.writeFile("99999.bcv", "kept 99999");
    FixedString name(20);
    qvtmpn(".bcv", name, err);
    EXPECT_EQ(err.trimmed(), "E-No free temporary file name");
    EXPECT_FALSE(adviceWritten());
    // qvtmpn works through qvtmn2, so the inner routine gives the reason and the outer one adds
    // only its trace line.
    EXPECT_EQ(lines(cap.out()),
              (Lines{"  ", "   (ERROR RETURN FROM ROUTINE: QVTMN2)", "   (E-No free temporary file name)",
                     "   (ERROR RETURN FROM ROUTINE: QVTMPN)"}));
    EXPECT_EQ(testing_support::ScratchDir::readFile("qvxx1.bcv"), "kept 1");
    EXPECT_EQ(testing_support::ScratchDir::readFile("99999.bcv"), "kept 99999");

    // The avoided name cannot be the way out either.
    std::filesystem::remove("qvx42.bcv");
    cap.clear();
    err.clear();
    qvtmn2(".bcv", "qvx42.bcv", name, err);
    EXPECT_EQ(err.trimmed(), "E-No free temporary file name");
}

// A name whose existence cannot be asked is never handed out, and a link
// to a missing file counts as taken.
TEST_F(TemporaryNames, UnanswerableExistenceFails) {
    FixedString name(600);
    // The name would have 306 characters, more than the 255 that common file systems allow, so
    // asking about it gives an error and not a "no". The field of 600 rules out lack of room as
    // the cause.
    qvtmn2("." + std::string(300, 'a'), " ", name, err);
    EXPECT_EQ(err.trimmed(), "E-No free temporary file name");

    // A query that follows links would call this name free, since the target is missing.
    std::filesystem::create_symlink("missing-target", "qvxx1.bcv");
    FixedString shortName(20);
    err.clear();
    qvtmpn(".bcv", shortName, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(shortName.trimmed(), "qvxx2.bcv");
}

TEST_F(FileNames, CmfReplacement) {
    struct Case {
        const char* text;
        const char* key;
        const char* newstr;
        const char* result;
    } cases[] = {
        {"<cmf>.sl4", "cmf", "sim1", "sim1.sl4"},
        {"<CMF>.sl4", "cmf", "sim1    ", "sim1.sl4"},
        {"out/<cmf>-<Cmf>.har", "cmf", "sim1", "out/sim1-sim1.har"},
        {"\"<cmf> copy.sl4\"", "cmf", "sim1", "sim1 copy.sl4"},
        {"plain.sl4", "cmf", "sim1", "plain.sl4"},
        {"<cmf.sl4", "cmf", "sim1", "<cmf.sl4"},
        {"<sti>.log", "cmf", "sim1", "<sti>.log"},
        {"a<cmf>", "cmf", "", "a"},
    };
    for (const Case& c : cases) {
        FixedString text(40, c.text);
        // The key matches in either case and at each occurrence, and trailing blanks of the new
        // string are dropped, so "<CMF>.sl4" becomes "sim1.sl4". Enclosing quotes go as well. A
        // "<cmf" without its ">" stays, and an empty new string simply removes the key.
        qvreps(c.key, true, c.newstr, text, err);
        EXPECT_EQ(text.trimmed(), c.result) << c.text;
    }
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    // Without "<" nothing is replaced, so nothing is refused.
    FixedString plain(40, "plain.sl4");
    // The false flag forbids replacement, but it matters only once there is something to replace.
    qvreps("cmf", false, "sim1", plain, err);
    EXPECT_EQ(plain.trimmed(), "plain.sl4");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(FileNames, CmfReplacementRefused) {
    FixedString text(40, "<cmf>.sl4");
    qvreps("cmf", false, "sim1", text, err);
    EXPECT_EQ(err.trimmed(), "E-<cmf> replacement not allowed here");
    // A refused name is kept with its "<cmf>", not changed in part.
    EXPECT_EQ(text.trimmed(), "<cmf>.sl4");
    EXPECT_EQ(lines(cap.out()),
              (Lines{"  ",
                     R"(  %% You are not allowed to use "<cmf>" as a replacement string in your)",
                     R"(   Command file since its name does not end with ".cmf")", "  ", "  ",
                     "   (ERROR RETURN FROM ROUTINE: QVREPS)",
                     "   (E-<cmf> replacement not allowed here)"}));

    cap.clear();
    err.clear();
    FixedString other(40, "<sti>.log");
    // The advice about the Command file is given for the key "cmf" only; other keys get the bare
    // reason.
    qvreps("sti", false, "run", other, err);
    EXPECT_EQ(err.trimmed(), "E-REPOK is false");
    EXPECT_EQ(lines(cap.out()), (Lines{"  ", "   (ERROR RETURN FROM ROUTINE: QVREPS)",
                                       "   (E-REPOK is false)"}));
}

// The result must fit the name's own field: a name cut short would be
// another file.
TEST_F(FileNames, CmfReplacementMustFit) {
    FixedString fits(12, "<cmf>.sl4");
    // Eight letters and the four of ".sl4" fill the field of 12 to its last column.
    qvreps("cmf", true, "abcdefgh", fits, err);
    EXPECT_EQ(fits.view(), "abcdefgh.sl4");
    EXPECT_EQ(err.trimmed(), "");

    FixedString tooLong(12, "<cmf>.sl4");
    // One letter more needs 13 columns; the message gives both numbers, and the name stays as it
    // was.
    qvreps("cmf", true, "abcdefghi", tooLong, err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_EQ(tooLong.trimmed(), "<cmf>.sl4");
    auto l = lines(cap.out());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "  (Parameter problem with 'SIZE OF NEWSTR IN QVREPS'.)");
    EXPECT_EQ(l[2], "  (Current value is 12 but should be at least 13.)");
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: QVREPS)");

    // A field above the work buffer is refused before anything else.
    cap.clear();
    err.clear();
    // It is the length of the field that counts: "a.sl4" would be short enough, but the call is
    // refused all the same.
    FixedString huge(1025, "<cmf>.sl4");
    qvreps("cmf", true, "a", huge, err);
    EXPECT_EQ(err.trimmed(), "E-NEWSTR not long enough");
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(lines(cap.out()).back(), "   (ERROR RETURN FROM ROUTINE: QVREPS)");
}

TEST_F(FileNames, QuotesAndSuffixesRemoved) {
    struct Quote {
        const char* name;
        std::size_t field;
        const char* result;
    } quotes[] = {
        {"\"my file.har\"", 30, "my file.har"},
        {"\"my file.har\"", 13, "my file.har"},
        {"\"\"", 10, "\"\""},
        {"\"\"", 2, "\"\""},
        {"\"a\"", 3, "a"},
        {"\"a\"b", 10, "\"a\"b"},
        {"\"abc", 10, "\"abc"},
        {"plain", 10, "plain"},
    };
    for (const Quote& q : quotes) {
        FixedString name(q.field, q.name);
        // Quotes go only as a pair around the whole name. In the field of 13 the closing quote
        // stands in the last column, with no blank after it. A bare pair of quotes stays, since
        // removing it would leave no name.
        qvomq(name, err);
        EXPECT_EQ(name.trimmed(), q.result) << q.name << " in " << q.field;
    }

    struct Suffix {
        const char* name;
        const char* suffix;
        const char* result;
    } suffixes[] = {
        {"model.SL4", ".sl4", "model"},
        {"model.sl4", ".sl4    ", "model"},
        {".sl4", ".sl4", ".sl4"},
        {"model.har", ".sl4", "model.har"},
        {"\"my model.sl4\"", ".sl4", "my model"},
        {"sl4", ".sl4", "sl4"},
    };
    for (const Suffix& s : suffixes) {
        FixedString name(30, s.name);
        // Quotes are removed before the suffix is looked for, so "my model" comes out of the
        // quoted name. Case and trailing blanks of the suffix do not matter, and a name that is
        // nothing but the suffix is kept.
        qvomsf(name, s.suffix, err);
        EXPECT_EQ(name.trimmed(), s.result) << s.name;
    }
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    FixedString huge(1025, "\"a\"");
    qvomq(huge, err);
    EXPECT_EQ(err.trimmed(), "E-NEWSTR not long enough");
    EXPECT_TRUE(adviceWritten());
    // The last line is the reason, whereas qvreps ends the same error with its own trace line.
    EXPECT_EQ(lines(cap.out()).back(), "   (E-NEWSTR not long enough)");
}

TEST_F(FileNames, ExtensionReplaced) {
    struct Case {
        const char* name;
        const char* ext;
        std::size_t field;
        const char* result;
    } cases[] = {
        {"pulsar.exe", ".log", 30, "pulsar.log"},
        {"pulsar", ".log", 30, "pulsar.log"},
        {"a.b.c", ".log", 30, "a.b.log"},
        {"dir.x/run", ".log", 30, "dir.x/run.log"},
        {"dir.x/run.sti", ".log", 30, "dir.x/run.log"},
        {"./run", ".log", 30, "./run.log"},
        {"run.exe", ".log", 7, "run.log"},
    };
    for (const Case& c : cases) {
        // The fill reveals a field that is not blanked to its end: "a.b.log" would read
        // "a.b.log#".
        FixedString out(c.field, "########");
        // Only a dot after the last "/" starts an extension, so "dir.x/run" gains ".log" and the
        // folder name is left alone. Of several dots the last one counts.
        qvcfe(c.name, c.ext, out, err);
        EXPECT_EQ(out.trimmed(), c.result) << c.name;
    }
    EXPECT_EQ(err.trimmed(), "");

    // "run.log" needs seven columns. The field of six is left untouched, as a shortened name would
    // mean another file.
    FixedString shortOut(6, "######");
    qvcfe("run.exe", ".log", shortOut, err);
    EXPECT_EQ(err.trimmed(), "E-NEWFN not long enough");
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(shortOut.view(), "######");
}

TEST_F(FileNames, LastCharacterAndNameLength) {
    bool found = false;
    int pos = -1;
    qvfplc("a.b.c", '.', found, pos, err);
    EXPECT_TRUE(found);
    // Positions count from 1, and the last match wins: the dots of "a.b.c" are at 2 and 4.
    EXPECT_EQ(pos, 4);
    qvfplc("abc", '.', found, pos, err);
    EXPECT_FALSE(found);
    // With no match the position is set to 0, which no real match can give.
    EXPECT_EQ(pos, 0);
    qvfplc(".", '.', found, pos, err);
    EXPECT_EQ(pos, 1);

    EXPECT_EQ(nlfnam("abc   ", 0, err), 3);
    // A blank name still has length 1, and only an empty one gives 0, so a result of 1 does not
    // prove that there is a name.
    EXPECT_EQ(nlfnam("   ", 0, err), 1);
    EXPECT_EQ(nlfnam("", 0, err), 0);
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
