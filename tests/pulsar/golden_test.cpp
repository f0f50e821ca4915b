// The golden checker: it accepts run folders whose files hold the golden
// files' lines (with blank lines, the lines before the anchor and, in the
// LOG, other lines between them) and refuses a copy with one character
// changed, a line missing or two lines in the other order, a LOG with a
// line it must not hold, and a CVL file whose headers or values differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/unit_pool.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/golden.h"

namespace {

namespace fs = std::filesystem;
using pulsar_testing::Lines;
using pulsar_testing::textLines;

// Folder of the real golden files, fixed at build time by the PULSAR_GOLDEN_FOLDER macro. The
// tests only read from it; whatever they change is written to the scratch folders.
const fs::path kGoldenFolder = PULSAR_GOLDEN_FOLDER;

Lines goldenLines(const std::string& name) {
    return textLines(testing_support::ScratchDir::readFile((kGoldenFolder / name).string()));
}

// Binary mode keeps each line end a single new line character on every platform, and opening the
// stream empties an existing file, so a run copy can be written again over an earlier one.
void writeLines(const fs::path& path, const Lines& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
}

// A run's copy of a golden file: lines before the anchor (or, for the LOG,
// other lines between the golden ones, leading blanks and longer lines
// where only a part has to match) and blank lines. PLACE maps each golden
// line to its line in the copy.
struct RunCopy {
    Lines lines;
    // place[k] is the index in the copy's lines of golden line k, counted from 0. An insertion or
    // removal in the copy leaves the later entries stale, so a change should look up its indices
    // before it alters the lines.
    std::vector<std::size_t> place;
};

// Two lines come before the golden ones. In a text copy golden line k therefore stands at index 2
// + k; in a LOG copy each golden line follows two filler lines, so it stands at 4 + 3k (4, 7, 10
// ...).
RunCopy runCopy(const Lines& golden, bool log) {
    RunCopy c;
    c.lines = {" ! This file was created at 10:00:00 on 01-APR-2008 by the program", "  "};
    for (const std::string& g : golden) {
        if (log) {
            c.lines.push_back(" (a line of the run that the golden file passes over)");
            c.lines.push_back("");
        }
        // The index is taken before the line is pushed, so it is that of the line about to be
        // added, after any filler.
        c.place.push_back(c.lines.size());
        // Text lines gain trailing blanks, which the comparison drops. A LOG line "~abc" becomes "
        // abc and what follows", a longer line that contains the required part; any other LOG line
        // gains one leading blank.
        if (!log)
            c.lines.push_back(g + "   ");
        else if (!g.empty() && g.front() == '~')
            c.lines.push_back("  " + g.substr(1) + " and what follows");
        else
            c.lines.push_back(" " + g);
    }
    c.lines.push_back("   ");
    return c;
}

// Fixture with a run folder and a golden folder of its own inside the scratch directory. A test
// fills both, alters one side and reads the differences from compare().
class GoldenCheck : public ha_testing::HeaderArrayTest {
protected:
    // The base class is set up first; the two folders then start out empty for each test.
    void SetUp() override {
        HeaderArrayTest::SetUp();
        fs::create_directory(run);
        fs::create_directory(golden);
    }

    // Copies the golden text file NAME (and its rules) into the test's golden
    // folder, and its run copy, changed by CHANGE, into the run folder.
    void place(const std::string& name, const std::function<void(RunCopy&)>& change = {}) {
        // copy_file throws when the target exists, so a name can be placed only once until the
        // golden folder is emptied. The run copy has no such limit, because writeLines overwrites
        // it.
        fs::copy_file(kGoldenFolder / name, golden / name);
        if (fs::exists(kGoldenFolder / (name + ".absent"))) fs::copy_file(kGoldenFolder / (name + ".absent"), golden / (name + ".absent"));
        // The extension alone selects the LOG treatment: "pulsar.log" gets filler lines between
        // the golden ones, while "pulsar_out.txt" and "pulsar.dis" stay contiguous after the
        // anchor.
        RunCopy c = runCopy(goldenLines(name), fs::path(name).extension() == ".log");
        if (change) change(c);
        writeLines(run / name, c.lines);
    }

    // The golden folder decides which files are looked at, so a test that places one file is
    // judged on that file alone.
    std::vector<std::string> compare() const { return pulsar_testing::compareRun(run, golden); }

    // Both paths are built from the base class's scratch member when the fixture is constructed,
    // before SetUp creates the folders.
    fs::path run = scratch.path() / "run";
    fs::path golden = scratch.path() / "golden";
};

const std::vector<std::string> kTextFiles{"pulsar_out.txt", "pulsar.dis", "pulsar.log"};

TEST_F(GoldenCheck, CopiesOfTheGoldenTextFilesAreAccepted) {
    for (const std::string& name : kTextFiles) place(name);
    EXPECT_EQ(compare(), std::vector<std::string>{});
}

TEST_F(GoldenCheck, ChangedCopiesAreRefusedWithTheLineThatDiffers) {
    struct Change {
        std::string what;
        std::function<void(RunCopy&, std::size_t)> apply;
    };
    // Each change breaks the copy at golden line k. Index 2 lies beyond the blanks that runCopy
    // puts before a LOG line, so flipping the lowest bit there alters golden text: '0' becomes
    // '1', and a blank becomes '!'. The swap also uses golden line k + 1, which must exist.
    const std::vector<Change> changes{
        {"one character changed", [](RunCopy& c, std::size_t k) { c.lines[c.place[k]][2] ^= 1; }},
        {"a line missing",
         [](RunCopy& c, std::size_t k) { c.lines.erase(c.lines.begin() + static_cast<std::ptrdiff_t>(c.place[k])); }},
        {"two lines in the other order",
         [](RunCopy& c, std::size_t k) { std::swap(c.lines[c.place[k]], c.lines[c.place[k + 1]]); }},
    };
    for (const std::string& name : kTextFiles) {
        const std::size_t count = goldenLines(name).size();
        // A line near the start, one in the middle and the last but one.
        for (std::size_t k : {std::size_t{1}, count / 2, count - 2}) {
            for (const Change& change : changes) {
                SCOPED_TRACE(name + ", golden line " + std::to_string(k + 1) + ": " + change.what);
                // Both folders are emptied for every combination, since place cannot copy a golden
                // file onto an existing one and an earlier file would add its own result.
                fs::remove_all(run);
                fs::remove_all(golden);
                fs::create_directory(run);
                fs::create_directory(golden);
                place(name, [&](RunCopy& c) { change.apply(c, k); });
                const std::vector<std::string> found = compare();
                // One change must give exactly one report, even for a missing line, after which
                // every later line is shifted.
                ASSERT_EQ(found.size(), 1u);
                EXPECT_EQ(found.front().rfind(name + ": ", 0), 0u) << found.front();
                EXPECT_NE(found.front().find("line "), std::string::npos) << found.front();
            }
        }
    }
}

TEST_F(GoldenCheck, AFileMissingFromTheRunIsReported) {
    place("pulsar.dis");
    // The golden file stays, so its name is still looked for in the run folder.
    fs::remove(run / "pulsar.dis");
    EXPECT_EQ(compare(), std::vector<std::string>{"pulsar.dis: the run folder has no such file"});
}

TEST_F(GoldenCheck, TheAnchorMustBeThere) {
    place("pulsar_out.txt", [](RunCopy& c) { c.lines[c.place[0]] = " ! "; });
    // " ! " is " !" once its trailing blank is dropped: still the anchor.
    EXPECT_EQ(compare(), std::vector<std::string>{});
    // The first file is still in both folders and still matches, so the only difference comes from
    // the second. Its anchor has 79 plus signs; the copy's 78 are not taken for it, and the
    // message quotes the golden line.
    place("pulsar.dis", [](RunCopy& c) { c.lines[c.place[0]] = std::string(78, '+'); });
    EXPECT_EQ(compare(), std::vector<std::string>{"pulsar.dis: no line \"" + std::string(79, '+') + "\""});
}

TEST_F(GoldenCheck, TheLogMustNotHoldTheLinesItsRulesForbid) {
    // Written as it stands in the copy, with the one leading blank that runCopy adds, because the
    // searches below compare whole lines.
    const std::string reads = " --->  Beginning the reads, formulas (etc).";
    struct Case {
        std::string line;
        // True adds the line at the end of the copy, false puts it just before the reads message.
        bool afterReads;
        std::string found;
    };
    // The first three texts are reported without a side. The last three are refused on one side of
    // the reads message only, and the report has to name that side, "after" or "before".
    const std::vector<Case> cases{
        {"  --->  Beginning pass number 1.", true, "\"Beginning pass number\""},
        {"   (ERROR RETURN FROM ROUTINE: ZGST  )", true, "\"ERROR RETURN\""},
        {" %% Test that failed", false, "\"%% Test that\""},
        {" Set 'RGN'", true, "\"Set '\" after"},
        {" Reading 'V03'", false, "\"Reading 'V\" before"},
        {" Formula for 'TMSK_L'", false, "\"Formula for\" before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Only the golden folder needs emptying here; the run's LOG is overwritten by place.
        fs::remove_all(golden);
        fs::create_directory(golden);
        place("pulsar.log", [&](RunCopy& copy) {
            const auto at = std::find(copy.lines.begin(), copy.lines.end(), reads);
            copy.lines.insert(c.afterReads ? copy.lines.end() : at, c.line);
        });
        const std::vector<std::string> found = compare();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found.front().find(c.found), std::string::npos) << found.front();
    }
    // The same lines on the allowed side of the reads message are accepted.
    fs::remove_all(golden);
    fs::create_directory(golden);
    place("pulsar.log", [&](RunCopy& copy) {
        const auto at = std::find(copy.lines.begin(), copy.lines.end(), reads);
        // The insertion may move the vector's storage, so the iterator is not used again after it.
        copy.lines.insert(at, " Set 'EXTRA'");
        copy.lines.push_back(" Reading 'V03'");
    });
    EXPECT_EQ(compare(), std::vector<std::string>{});
}

// ---- The CVL file -------------------------------------------------------------

// Writes the Header Array file PATH as the golden CVL description SPEC asks
// for: a preamble, then every listed header with the contents described
// (integers for the named tables, reals for the coefficients "0001" ...,
// strings for texts; an array of zeros for a count; one string otherwise).
void writeCvlFromSpec(const std::string& path, const Lines& spec, services::CharField err) {
    // Description lines grouped by header name, each kept as its words with the keyword first. The
    // separate list of headers holds the order in which they are written, which a map would lose.
    std::map<std::string, std::vector<std::vector<std::string>>> items;
    std::vector<std::string> headers;
    for (const std::string& line : spec) {
        std::istringstream in(line);
        std::vector<std::string> w;
        // std::quoted reads a text in double quotes as one word, blanks included, and a bare word
        // as usual.
        for (std::string s; in >> std::quoted(s);) w.push_back(s);
        if (w.size() < 2) continue;
        // Several "headers" lines add up to one list. Any other line is filed under its second
        // word, the header it describes.
        if (w[0] == "headers")
            headers.insert(headers.end(), w.begin() + 1, w.end());
        else
            items[w[1]].push_back(w);
    }
    int unit = 0;
    services::qvunit("new", unit, err);
    // A failed ASSERT leaves only this function, so the caller goes on.
    ASSERT_EQ(platform::openFile(unit, path, platform::FileKind::Unformatted, platform::OpenStatus::Replace), 0);
    services::FixedString style(2, "ha");
    headerarray::qvflwt("wr", unit, style, err);
    // This header is not in the description, so the checker must pass over it as part of the
    // preamble.
    const std::array<int, 1> one{7};
    headerarray::putiv(unit, "PRE1", one, 1, 1, 1, 1, "a preamble header", err);
    static constexpr std::array<int, 7> kOnes{1, 1, 1, 1, 1, 1, 1};
    for (const std::string& name : headers) {
        // Names are padded to four characters, "SSZ" to "SSZ ", while the lookup in items keeps
        // the unpadded name.
        std::string h = name;
        h.resize(4, ' ');
        std::vector<std::string> values, texts, shape, labels;
        std::string longName = "long name";
        // A count of -1 means that the description gives none, as 0 would itself be a count.
        int count = -1;
        for (const auto& w : items[name]) {
            // The words after the keyword and the header name. A keyword that needs an argument
            // fails in at(0) when there is none.
            const std::vector<std::string> rest(w.begin() + 2, w.end());
            if (w[0] == "values") values = rest;
            if (w[0] == "texts") texts = rest;
            if (w[0] == "blanks") texts.assign(std::stoul(rest.at(0)), "");
            if (w[0] == "count") count = std::stoi(rest.at(0));
            if (w[0] == "shape") shape = rest;
            if (w[0] == "labels") labels = rest;
            if (w[0] == "longname") longName = rest.at(0);
        }
        // A shape line overrides the type guessed from the first character: "0001" begins with a
        // digit, yet "shape 0001 2I 2 2" makes it an integer array.
        const bool coefficient = std::isdigit(static_cast<unsigned char>(h[0]));
        const std::string type = shape.empty() ? (coefficient ? "RL" : "2I") : shape[0];
        if (!values.empty() && type == "2I") {
            std::vector<int> v;
            for (const std::string& s : values) v.push_back(std::stoi(s));
            const int n = static_cast<int>(v.size());
            // With two extents the first is the number of rows: four values under "2I 2 2" give 2
            // rows and 4 / 2 = 2 columns. With one extent or none, the values form a single
            // column.
            const int rows = shape.size() > 2 ? std::stoi(shape[1]) : n;
            headerarray::putiv(unit, h, v, n, 1, rows, n / std::max(rows, 1), longName, err);
        } else if (!values.empty()) {
            std::vector<float> v;
            for (const std::string& s : values) v.push_back(std::stof(s));
            // Unused dimensions stay 1, so "RL 2" gives 2, 1, 1, 1, 1, 1, 1. A shape may list at
            // most seven extents, the size of this array.
            std::array<int, 7> c = kOnes;
            if (shape.size() > 1)
                for (std::size_t i = 1; i < shape.size(); ++i) c[i - 1] = std::stoi(shape[i]);
            else
                c[0] = static_cast<int>(v.size());
            if (labels.empty()) {
                headerarray::put7r(unit, h, v, c, kOnes, c, longName, 8000, false, err);
            } else {
                // The first word names the coefficient and each further word is
                // SET=ELEMENT,ELEMENT. "TMSK_L RGN=R1,R2 REG=R1,R2" gives sizes 2, 2, starts 1, 3
                // and four entries in the element table. Names are packed end to end, each padded
                // or cut to 12 characters.
                std::string coef = labels[0], setNames, codes, table;
                coef.resize(12, ' ');
                std::vector<int> sizes, elad;
                int entries = 0;
                for (std::size_t i = 1; i < labels.size(); ++i) {
                    const std::size_t eq = labels[i].find('=');
                    std::string set = labels[i].substr(0, eq);
                    set.resize(12, ' ');
                    setNames += set;
                    codes += 'k';
                    // Starting position of this set's elements in the table, counted from 1, so it
                    // is taken before the set's own elements are added.
                    elad.push_back(entries + 1);
                    std::istringstream list(labels[i].substr(eq + 1));
                    int size = 0;
                    for (std::string e; std::getline(list, e, ',');) {
                        e.resize(12, ' ');
                        table += e;
                        ++entries, ++size;
                    }
                    sizes.push_back(size);
                }
                const auto acdim = static_cast<int>(sizes.size());
                // The views point into the strings' storage, so they are built only after the
                // loop, when nothing more is appended.
                headerarray::put7re(unit, h, v, c, kOnes, c, true, true, acdim, coef, true,
                                    {setNames.data(), 12, sizes.size()}, {codes.data(), 1, codes.size()}, sizes, elad,
                                    entries, {table.data(), 12, static_cast<std::size_t>(entries)}, longName, 8000,
                                    false, err);
            }
        } else {
            // Without texts, a count of 3 writes three strings "n", and no count writes one. An
            // item with no description lines at all also ends up here.
            if (texts.empty()) texts.assign(count < 0 ? 1 : static_cast<std::size_t>(count), "n");
            std::string all;
            for (std::string t : texts) {
                t.resize(70, ' ');
                all += t;
            }
            const int n = static_cast<int>(texts.size());
            headerarray::putcv(unit, h, {all.data(), 70, texts.size()}, n, 1, n, 70, longName, err);
        }
        // Stops at the first error but still falls through to the closing of the unit below.
        if (services::isError(err)) break;
    }
    platform::closeUnit(unit);
    // A separate error text, so that giving the unit back cannot disturb an error the caller has
    // yet to see in err.
    services::FixedString end = services::newErrorText();
    services::qvunit("end", unit, end);
}

class GoldenCvl : public GoldenCheck {
protected:
    // The run folder's CVL file, written from the golden description
    // changed by CHANGE; the checker's differences.
    std::vector<std::string> check(const std::function<void(Lines&)>& change = {}) {
        // Only this copy of the description is changed and written as the run's file; the golden
        // folder receives the original, so the change shows up as a difference.
        Lines spec = goldenLines("pulsar.cvl.txt");
        if (change) change(spec);
        services::FixedString err = services::newErrorText();
        writeCvlFromSpec((run / "pulsar.cvl").string(), spec, err);
        EXPECT_EQ(err.trimmed(), "");
        // Overwriting is needed because a test may call check several times with the same folders.
        fs::copy_file(kGoldenFolder / "pulsar.cvl.txt", golden / "pulsar.cvl.txt", fs::copy_options::overwrite_existing);
        return compare();
    }
    // Replaces the first line of SPEC that begins with START by LINE.
    static void replace(Lines& spec, const std::string& start, const std::string& line) {
        // rfind from position 0 matches at the start of the line only. If no line matches, the
        // assertion returns before the end iterator is written through.
        const auto at = std::find_if(spec.begin(), spec.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        ASSERT_NE(at, spec.end()) << start;
        *at = line;
    }
};

TEST_F(GoldenCvl, AFileAsDescribedIsAccepted) { EXPECT_EQ(check(), std::vector<std::string>{}); }

TEST_F(GoldenCvl, DifferentHeadersOrContentsAreRefused) {
    struct Case {
        std::string what;
        std::string start;  // the description line replaced ...
        std::string line;   // ... by this one in the file written
        std::string found;  // a part of the difference reported
    };
    // In the first case SZUB is written ahead of VRNO and so falls into the preamble. Counting
    // starts at VRNO, which makes SSZ header 2 where SZUB is expected.
    const std::vector<Case> cases{
        {"two headers in the other order", "headers VRNO", "headers SZUB VRNO SSZ SIST STNM STTP STIM ELST STLB ELAD "
         "STEL SSMP SSIO SSMS SSLS SSBS STPS SSPS RDTX RDLN LCNH CSNM CSNI CSSN CSLB CSTP CSMD CSMC CSPS IGPS",
         "header 2 after the preamble is SSZ, expected SZUB"},
        {"a header missing", "headers 0001", "headers 0001 0002 0003", "header 0004 is missing after 0003"},
        {"an integer changed", "values ELAD", "values ELAD 1 3 6 8 9 10 14 19 25 26 27 31 33 35",
         "ELAD value 14 is 35, expected 34"},
        {"a real changed", "values 0026", "values 0026 0 0 100 300 0 -50 100 -74", "0026 value 8 is -74, expected -75"},
        {"a value missing", "values SSMS", "values SSMS 1 4 5 7 10 15 16 20 21 22 23 25 26 27",
         "SSMS holds 14 entries, expected 15"},
        {"a name changed", "texts STEL", "texts STEL R1 R2 C1 C2 C3 LAB CAP INV C3 C1 C2 C3 INV LAB CAP C1 C2 C3 LAB "
         "CAP C1 C2 C3 INV LAB CAP D1 D2 D3 D4 D3 D4 D4 C4", "STEL string 34 is \"C4\", expected \"C3\""},
        {"a blank that is not", "blanks RDTX", "texts RDTX r", "RDTX holds 1 entries, expected 24"},
        {"another shape", "shape 0001", "shape 0001 2I 2 2", "0001 is 2I 2 2, expected 2I 4"},
        {"other labels", "labels 0025", "labels 0025 TMSK_L SSECT_COMM=D3,D4 RGN=R1,R2 REG=R1,R2",
         "0025 is labelled \"TMSK_L SSECT_COMM=D3,D4 RGN=R1,R2 REG=R1,R2\""},
        {"another long name", "longname 0026", "longname 0026 TMSK_HAT2", "0026 has the long name \"TMSK_HAT2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> found = check([&](Lines& spec) { replace(spec, c.start, c.line); });
        // One altered line may cause several differences here, so only the first is examined.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front().rfind("pulsar.cvl: ", 0), 0u) << found.front();
        EXPECT_NE(found.front().find(c.found), std::string::npos) << found.front();
    }
}

// The rule that finds the CVL file by its description's name holds for any
// Header Array file of the run: "x.har.txt" describes "x.har".
TEST_F(GoldenCvl, AnyHeaderArrayFileIsFoundByItsDescriptionsName) {
    // The shape line is needed: ABCD begins with a letter and would otherwise be written as
    // integers, turning 2.5 into 2.
    const Lines spec{"headers ABCD", "shape ABCD RL 2", "values ABCD 1 2.5"};
    services::FixedString err = services::newErrorText();
    writeCvlFromSpec((run / "x.har").string(), spec, err);
    ASSERT_EQ(err.trimmed(), "");
    writeLines(golden / "x.har.txt", spec);
    EXPECT_EQ(compare(), std::vector<std::string>{});
    // Now the description changes and the file stays, so 2.5 is the actual value and 3 the
    // expected one.
    writeLines(golden / "x.har.txt", {"headers ABCD", "values ABCD 1 3"});
    const std::vector<std::string> found = compare();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().rfind("x.har: ABCD value 2 is 2.5, expected 3", 0), 0u) << found.front();
    fs::remove(run / "x.har");
    EXPECT_EQ(compare(), std::vector<std::string>{"x.har: the run folder has no such file"});
}

}  // namespace
