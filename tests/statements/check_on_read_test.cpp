// Check-on-read: the labelling of arrays compared with what a READ expects
// at each level, the bounds of crafted labelling, the two readers that run
// the check on arrays our writer labelled, and the size check of arrays
// read back from direct-access files.
#include "statements/check_on_read.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "headerarray/real_write.h"
#include "services/run_control.h"
#include "tests/headerarray/ha_files.h"

namespace {

using services::FixedString;
using statements::ExpectedLabelling;
using statements::FileLabelling;

// The model's sets: 1 COM (food, mfg, serv), 2 REG (north, south), 3 IND
// (agr, man, ser), 4 ONE (only), 5 NUM (4, names not known).
struct Model {
    std::vector<std::int32_t> sizes{3, 2, 3, 1, 4};
    std::string names = ha_testing::namesOf({"COM", "REG", "IND", "ONE", "NUM"});
    std::string codes = "kkkkn";
    // Counted from 1, the place in elements where a set's names begin: REG has 2 names from 4 on,
    // so IND follows at 6. NUM has code 'n' and start 0, as it has no names in the list.
    std::vector<std::int32_t> first{1, 4, 6, 9, 0};
    std::string elements =
        ha_testing::namesOf({"food", "mfg", "serv", "north", "south", "agr", "man", "ser", "only"});
    // The views point into this object's own strings, with names 12 characters wide, so the model
    // must outlive their use.
    textdata::SetTables view() const {
        return {sizes, {names.data(), 12, 5}, {codes.data(), 1, 5}, first, {elements.data(), 12, 9}};
    }
};

// A file's labelling over SETS (names), each set's element names in LIST
// one after another, in the order of the arguments (a set repeated is
// carried by its first argument).
struct FileSide {
    std::string coefficient = "V03";
    std::vector<std::string> sets;
    std::vector<std::vector<std::string>> lists;
    bool labelled = true, setsPresent = true;

    // The labelling, its element-name list kept in TABLE.
    FileLabelling build(std::string& table) const {
        // The result's name list points into the caller's table, so that string must stay alive
        // and unchanged while the labelling is in use.
        FileLabelling f;
        f.labelled = labelled;
        f.setsPresent = setsPresent;
        f.coefficient = coefficient;
        f.narg = static_cast<int>(sets.size());
        std::vector<std::string> all;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            f.setNames[i] = sets[i];
            f.setNames[i].resize(12, ' ');
            f.codes[i] = 'k';
            f.carrying[i] = static_cast<int>(i) + 1;
            // Starts count from 1 in the joined list: COM puts in three names at 1, so REG starts
            // at 4. Having fewer lists than sets is allowed; the sets left over add no names.
            f.starts[i] = static_cast<int>(all.size()) + 1;
            if (i < lists.size()) all.insert(all.end(), lists[i].begin(), lists[i].end());
        }
        // With no names at all, a single blank gives the table some storage to point at, while the
        // count handed over below stays 0.
        table = ha_testing::namesOf(all.empty() ? std::vector<std::string>{" "} : all);
        f.names = {table.data(), 12, all.size()};
        return f;
    }
};

const std::vector<std::string> kCom{"food", "mfg", "serv"};
const std::vector<std::string> kReg{"north", "south"};
const std::vector<std::string> kInd{"agr", "man", "ser"};

class CheckOnRead : public ha_testing::HeaderArrayTest {
protected:
    // The count runs on through a test, so callers take it before and after a check and compare
    // the difference.
    int warnings() {
        int n = 0;
        services::qvwrn("hm", n);
        return n;
    }
    // Runs zgcse; the joined terminal text.
    std::string check(std::string_view levels, const ExpectedLabelling& e, FileSide file) {
        // Clearing err and the captured output ties what is found afterwards to this one check.
        // The lines are joined so that a message can be looked for as one piece of text.
        err.clear();
        cap.clear();
        std::string table;
        const FileLabelling f = file.build(table);
        statements::zgcse(levels, "V003", e, model.view(), 5, f, allAgree, err);
        return testing_support::joinedFrom(outLines(), 0);
    }
    Model model;
    // Set by zgcse: true when nothing at the requested levels disagrees, and false after a warning
    // as well as after a fatal error.
    bool allAgree = false;
};

// Sets and elements are given by number, counted from 1 in the model. An element of 0, or one left
// out, means the argument runs over its whole set, so {1, 2} with {0, 2} expects COM whole and REG
// fixed at south.
ExpectedLabelling expect(std::vector<int> sets, std::vector<int> elements = {}, std::string_view coef = "V03") {
    ExpectedLabelling e;
    e.coefficient = coef;
    e.narg = static_cast<int>(sets.size());
    for (std::size_t k = 0; k < sets.size(); ++k) e.sets[k] = sets[k];
    for (std::size_t k = 0; k < elements.size(); ++k) e.elements[k] = elements[k];
    return e;
}

constexpr std::string_view kFatal = "E:Check-on-read fatal error";
constexpr std::string_view kWarning = "W-Check-on-read warning (see QVD-3, section 4.4)";

TEST_F(CheckOnRead, Levels) {
    struct Case {
        std::string what;
        // One letter each for sets, elements, coefficient name and exact number of arguments. In
        // the first three 'f' is fatal, 'w' warns, 'n' is off and 'y' acts as 'f'; the fourth is
        // 'y' or 'n'.
        std::string levels;
        ExpectedLabelling expected;
        FileSide file;
        std::string_view err;
        std::vector<std::string> said;     // texts the terminal shows
        std::vector<std::string> notSaid;  // and texts it must not
    };
    FileSide comReg{"V03", {"COM", "REG"}, {kCom, kReg}};
    FileSide three{"V03", {"COM", "REG", "IND"}, {kCom, kReg, kInd}};
    // This file disagrees in name and in number of arguments, yet the check passes: without
    // labelling there is nothing to compare.
    FileSide unlabelled = three;
    unlabelled.labelled = false;
    unlabelled.coefficient = "OTHER";
    FileSide noSets = three;
    noSets.setsPresent = false;
    FileSide noSetsWrongName = noSets;
    noSetsWrongName.coefficient = "WRONG";
    FileSide wrong = comReg;
    wrong.coefficient = "WRONG";
    FileSide caseFree{"v03", {"com", "Reg"}, {{"FOOD", "Mfg", "serv"}, {"NORTH", "south"}}};
    FileSide comOnly{"V03", {"COM"}, {kCom}};
    FileSide comOne{"V03", {"COM", "ONE"}, {kCom, {"only"}}};
    // Against COM and REG this file differs twice: IND in place of COM is a set mismatch, and WEST
    // in place of south an element mismatch. Levels "wffn" must therefore end in the fatal element
    // error, not in the set warning.
    FileSide setAndElement{"V03", {"IND", "REG"}, {kInd, {"north", "WEST"}}};
    FileSide foreign{"V03", {"XYZ", "COM"}, {{"a", "b"}, kCom}};
    const std::string numbers = "Number of arguments on file is 3, expected 2.";
    const std::vector<Case> cases{
        {"all off", "nnnn", expect({2, 1}, {}, "OTHER"), three, "", {}, {"%%"}},
        {"unlabelled", "fffy", expect({1, 2}), unlabelled, "", {}, {"%%"}},
        {"no sets: the name alone", "fffy", expect({3}), noSets, "", {}, {"%%"}},
        {"no sets, a wrong name", "fffy", expect({3}), noSetsWrongName, kFatal,
         {"Coefficient name on file is 'WRONG' but expected 'V03'."}, {"Set at"}},
        {"exact, 3 against 2, fatal", "fffy", expect({1, 2}), three, kFatal,
         {numbers, "(Number of arguments information mismatch reading from header 'V003')",
          "To turn off check-on-read, see QVD-3 section 4.4."},
         {}},
        {"exact, 3 against 2, warning", "wwwy", expect({1, 2}), three, kWarning,
         {"(%%WARNING. Number of arguments info mismatch reading from header 'V003')"}, {numbers}},
        {"a fixed argument against the first set alone", "fffn", expect({1, 2}, {0, 2}), comOnly, "", {}, {"%%"}},
        {"a set of one element on the file", "fffn", expect({1}), comOne, "", {}, {"%%"}},
        {"a set of one element expected", "fffn", expect({1, 4}), comOnly, "", {}, {"%%"}},
        {"letter case", "fffy", expect({1, 2}), caseFree, "", {}, {"%%"}},
        {"set warns, element fatal", "wffn", expect({1, 2}), setAndElement, kFatal,
         {"Element number 2 in set at argument 2 on file", "is 'WEST' but expected 'south'.", "(Set is 'REG'.)",
          "(Element information mismatch reading from header 'V003')"},
         {"Set at argument"}},
        {"a set mismatch as a warning", "wnnn", expect({1, 2}), setAndElement, kWarning,
         {"(%%WARNING. Set info mismatch reading from header 'V003')"}, {"Set at argument"}},
        {"a foreign set, fatal", "fnnn", expect({1}), foreign, kFatal,
         {"%% Unexpected set 'XYZ' on the file.", "(Set information mismatch reading from header 'V003')"}, {}},
        {"a foreign set, warning", "wnnn", expect({1}), foreign, kWarning,
         {"(%%WARNING. Set info mismatch reading from header 'V003')"}, {"Unexpected set"}},
        {"a foreign set, ignored", "nfnn", expect({1}), foreign, "", {}, {"%%"}},
        {"a wrong name, fatal", "nnfn", expect({1, 2}), wrong, kFatal,
         {"%% Coefficient name on file is 'WRONG' but expected 'V03'.",
          "(Coefficient information mismatch reading from header 'V003')",
          "To turn off check-on-read, see QVD-3 section 4.4."},
         {}},
        {"a wrong name, warning", "nnwn", expect({1, 2}), wrong, kWarning,
         {"(%%WARNING. Coefficient info mismatch reading from header 'V003')"}, {"Coefficient name on file"}},
        {"y acts as f", "nnyn", expect({1, 2}), wrong, kFatal, {"Coefficient name on file is 'WRONG'"}, {}},
        {"an expected argument without a file partner", "fnnn", expect({1, 2}), comOnly, kFatal,
         {"%% Set at argument 2 on file is ' ' but expected 'REG'."}, {}},
    };
    // The cases share one running count of warnings, so it is read afresh for each. A warning must
    // raise it by exactly one, while a fatal error must leave it alone. Details such as the names
    // compared are expected with fatal errors; warnings give the short summary.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = warnings();
        const std::string said = check(c.levels, c.expected, c.file);
        EXPECT_EQ(err.trimmed(), c.err) << said;
        EXPECT_EQ(allAgree, c.err.empty());
        EXPECT_EQ(warnings(), before + (c.err == kWarning ? 1 : 0));
        for (const std::string& s : c.said) EXPECT_NE(said.find(s), std::string::npos) << s << "\n" << cap.out();
        for (const std::string& s : c.notSaid) EXPECT_EQ(said.find(s), std::string::npos) << s << "\n" << cap.out();
        if (c.err == kFatal) {
            EXPECT_TRUE(traced("ZGCSE"));
            EXPECT_FALSE(advised());
        }
    }
}

TEST_F(CheckOnRead, CraftedLabellingStaysInBounds) {
    // A carrying position of 9.
    FileSide file{"V03", {"COM", "REG"}, {kCom, kReg}};
    std::string table;
    FileLabelling f = file.build(table);
    // The file has two arguments, so nothing can be carried by a ninth. The names still agree,
    // which is why the message expected below shows COM on both sides: the position alone makes
    // the mismatch.
    f.carrying[0] = 9;
    err.clear();
    statements::zgcse("fnnn", "V003", expect({1, 2}), model.view(), 5, f, allAgree, err);
    EXPECT_EQ(err.trimmed(), kFatal);
    EXPECT_NE(testing_support::joinedFrom(outLines(), 0).find("Set at argument 1 on file is 'COM' but expected 'COM'."),
              std::string::npos)
        << cap.out();
    // The same labelling passes once the sets level is off, so the carrying position counts as set
    // information and does not disturb the comparison of elements.
    err.clear();
    statements::zgcse("nfnn", "V003", expect({1, 2}), model.view(), 5, f, allAgree, err);
    EXPECT_EQ(err.trimmed(), "");

    // An element start beyond the list, for a whole set and for one element.
    f = file.build(table);
    // The list holds five names, so a start of 50 points at none of them. With the elements level
    // on this must end in a fatal error instead of a read past the list, and it is reported as a
    // set mismatch.
    f.starts[1] = 50;
    err.clear();
    cap.clear();
    statements::zgcse("fnnn", "V003", expect({1, 2}), model.view(), 5, f, allAgree, err);
    EXPECT_EQ(err.trimmed(), "");  // the list is compared at the elements level only
    statements::zgcse("ffnn", "V003", expect({1, 2}), model.view(), 5, f, allAgree, err);
    EXPECT_EQ(err.trimmed(), kFatal);
    EXPECT_NE(testing_support::joinedFrom(outLines(), 0).find("(Set information mismatch"), std::string::npos);
    f = file.build(table);
    // Argument 2 is now fixed on the file at element 40 of a list of five names, while element 2
    // of REG is expected.
    f.elements[1] = 40;
    err.clear();
    statements::zgcse("ffny", "V003", expect({1, 2}, {0, 2}), model.view(), 5, f, allAgree, err);
    EXPECT_EQ(err.trimmed(), kFatal);

    // A file list shorter than the model's set.
    FileSide shortList{"V03", {"COM"}, {{"food", "mfg"}}};
    err.clear();
    cap.clear();
    // COM has three elements in the model and two on the file. The third must be compared as a
    // blank name, not read from beyond the list, which gives ' ' against 'serv'.
    const std::string said = check("nfnn", expect({1}), shortList);
    EXPECT_EQ(err.trimmed(), kFatal);
    EXPECT_NE(said.find("Element number 3 in set at argument 1 on file"), std::string::npos) << cap.out();
    EXPECT_NE(said.find("is ' ' but expected 'serv'."), std::string::npos) << cap.out();
    EXPECT_NE(said.find("(Element information mismatch"), std::string::npos);
    check("wwnn", expect({1}), shortList);
    EXPECT_EQ(err.trimmed(), kWarning);
}

// The readers, on arrays our writer labelled.
class CheckOnReadFiles : public CheckOnRead {
protected:
    // Writes the 3 x 2 array V003 over COM x REG, values 1..6, coefficient
    // name COEF.
    void writeArray(const std::string& coef = "V03") {
        // The file is written and closed here, so that the readers can open it again as an
        // existing one.
        const int unit = openUnit("data.har");
        const std::string names = ha_testing::namesOf({"COM", "REG"});
        const std::string codes = "kk";
        // elad holds where each set's names begin in the table, counted from 1: COM takes 1 to 3
        // and REG 4 to 5.
        const std::vector<int> sizes{3, 2}, elad{1, 4};
        const std::string table = ha_testing::namesOf({"food", "mfg", "serv", "north", "south"});
        const std::vector<float> values{1, 2, 3, 4, 5, 6};
        const std::array<int, 7> c{3, 2, 1, 1, 1, 1, 1}, ones{1, 1, 1, 1, 1, 1, 1};
        std::string coefName = coef;
        coefName.resize(12, ' ');
        headerarray::put7re(unit, "V003", values, c, ones, c, true, true, 2, coefName, true,
                            services::CharArrayView{names.data(), 12, 2}, services::CharArrayView{codes.data(), 1, 2},
                            sizes, elad, 5, services::CharArrayView{table.data(), 12, 5}, "Some values", 8000, false,
                            err);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);
    }
    // zggr7c into a 3 x 2 array.
    std::vector<float> read7(std::string_view levels, const ExpectedLabelling& e) {
        // err keeps the outcome of the read for the caller to examine, and the unit is closed
        // whether or not the check failed, so the next read can open the file.
        err.clear();
        cap.clear();
        const int unit = openUnit("data.har", platform::OpenStatus::Old);
        std::vector<float> array(6, 0.0f), work(6, 0.0f);
        const std::array<int, 7> decl{3, 2, 1, 1, 1, 1, 1}, start{1, 1, 1, 1, 1, 1, 1};
        std::array<int, 7> sizes = decl;
        FixedString longName(70);
        std::string store(12 * 10, ' ');
        statements::zggr7c(unit, "V003", array, decl, start, sizes, false, longName, 6, work, 1, levels, e,
                           model.view(), 5, headerarray::CharArrayRef{store.data(), 12, 10}, "MSTEL", err);
        closeFile(unit);
        return array;
    }
};

TEST_F(CheckOnReadFiles, ThroughTheReaders) {
    writeArray();
    EXPECT_EQ(read7("ffff", expect({1, 2})), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(err.trimmed(), "");
    // The sets are expected in the other order, so COM on the file meets REG at argument 1. Both
    // the check and the reader that called it must appear in the trace.
    read7("fffy", expect({2, 1}));
    EXPECT_EQ(err.trimmed(), kFatal);
    EXPECT_TRUE(traced("ZGCSE"));
    EXPECT_TRUE(traced("ZGGR7C"));
    // Levels all "n": the check never runs.
    EXPECT_EQ(read7("nnnn", expect({2, 1}, {}, "OTHER")), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(err.trimmed(), "");
    // Even with a wrong name and swapped sets, a read with the check off must print nothing.
    EXPECT_EQ(cap.out(), "");

    // zggtrv: a warning comes back with the values and the sizes found.
    err.clear();
    cap.clear();
    const int unit = openUnit("data.har", platform::OpenStatus::Old);
    // Two places more than the six values need: reading to position 2 must leave the first and the
    // last at 0, so a store one place off would show.
    std::vector<float> work(8, 0.0f);
    std::array<int, 7> dims{};
    FixedString longName(70);
    std::string store(12 * 10, ' ');
    const int before = warnings();
    // REG on the file against the expected IND is a set mismatch, which 'w' turns into a warning;
    // the values are still delivered.
    statements::zggtrv(unit, "V003", work, 8, 2, dims, longName, false, "wwwy", expect({1, 3}), model.view(), 5,
                       headerarray::CharArrayRef{store.data(), 12, 10}, "MSTEL", err);
    EXPECT_EQ(err.trimmed(), kWarning);
    EXPECT_EQ(warnings(), before + 1);
    EXPECT_EQ(dims, (std::array<int, 7>{3, 2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(work, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(longName.trimmed(), "Some values");
    closeFile(unit);
}

TEST_F(CheckOnReadFiles, SizesOfArraysReadBack) {
    // The seventh size is 2, giving 2 * 2 * 2 = 8 values, so a check that looked at the leading
    // sizes alone would miss the difference tried below.
    const std::array<int, 7> d{2, 2, 1, 1, 1, 1, 2}, ones{1, 1, 1, 1, 1, 1, 1};
    const std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8};
    const int unit = openDirect("work.dir", 200);
    headerarray::wr7rm(unit, "dir", " ", 1, d, values, ones, d, 8000, err);
    ASSERT_EQ(err.trimmed(), "");
    std::vector<float> back(8, 0.0f);
    statements::r7rdc(unit, 1, d, back, d, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(back, values);
    // Differs from d in the seventh size alone, 1 against 2.
    const std::array<int, 7> other{2, 2, 1, 1, 1, 1, 1};
    statements::r7rdc(unit, 1, d, back, other, err);
    EXPECT_EQ(err.trimmed(), "E-Sizes not as expected");
    EXPECT_TRUE(traced("R7RDC"));
}

}  // namespace
