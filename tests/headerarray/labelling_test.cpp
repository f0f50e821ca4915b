// Set and element labelling of "RE" arrays: the labelling record and the
// element-name blocks as written, reading them back or passing over them,
// and the refusals of both sides.
#include "headerarray/labelling.h"

#include <gtest/gtest.h>

#include "headerarray/header_search.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "tests/headerarray/real_arrays.h"

namespace {

using ha_testing::dims7;
using ha_testing::fullFirst;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::ints;
using ha_testing::kOnes;
using ha_testing::LabellingTables;
using ha_testing::namesOf;
using ha_testing::nextRecord;
using ha_testing::Seven;
using services::FixedString;

// A name of 12 characters.
std::string n12(std::string_view name) {
    // Pads with blanks to the field width of the labelling record. A name longer than 12
    // characters would be cut to its first 12, so two long names could end up equal.
    std::string r(name);
    r.resize(12, ' ');
    return r;
}

// The labelling a writer is given: one entry per argument.
struct Labelling {
    std::vector<std::string> setNames;
    // One letter per argument. A k argument runs over a whole dimension and takes the names of its
    // set, an e argument stands for one single element, and a u argument carries no element names.
    std::string codes;
    std::vector<int> sizes;
    // Positions in kTableNames, counted from 1: where the names of a k argument begin, or where
    // the element of an e argument stands. A u argument has 0. With {1, 5, 0, 1} the k arguments
    // start at "r1" and the e argument is "c2".
    std::vector<int> elad;
    bool labelsPresent = true;
    bool argCountCheck = true;
    // The number of arguments follows from the codes, so setNames, sizes and elad have to be given
    // the same length by hand.
    int acdim() const { return static_cast<int>(codes.size()); }
};

// The element-name table of the writer: "r1", "r2", "r3", "c1", "c2".
const std::vector<std::string> kTableNames = {"r1", "r2", "r3", "c1", "c2"};

// The labelling record as it must be written.
std::string labellingRecord(int nsetk, bool check, int acdim, std::string_view coef, bool present,
                            const std::string& setNames, const std::string& codes,
                            const std::vector<int>& sizes, const std::vector<std::string>& singles,
                            std::int32_t checkItem = -1, std::int32_t presentItem = -1) {
    // The items are joined in file order after a blank prefix of four characters. A checkItem or
    // presentItem that is not negative replaces the 1 or 0 made from the flag, which lets a test
    // put a raw value such as 256 on the file. The single element names come last, after their
    // count.
    return "    " + i4(nsetk) + i4(checkItem >= 0 ? checkItem : check ? 1 : 0) + i4(acdim) + n12(coef) +
           i4(presentItem >= 0 ? presentItem : present ? 1 : 0) + setNames + codes + ints(sizes) +
           i4(static_cast<int>(singles.size())) + namesOf(singles);
}

// The element-name block of NAMES, one record.
std::string labelBlock(const std::vector<std::string>& names) {
    // The number of names stands twice in front of them. The ReaderRefusals test makes a block of
    // two names for a dimension of 3 this way: the block agrees with itself and is wrong only
    // against the array.
    const int n = static_cast<int>(names.size());
    return "    " + i4(1) + i4(n) + i4(n) + namesOf(names);
}

// A test opens a unit, calls writeLabelled, then toLabelling and readAll, and compares the members
// below with what was written. A file that begins directly with a labelling record needs no
// toLabelling. The members keep their values from one readAll to the next, so a test that loops
// over cases must not take an old value for a new result.
class LabellingTest : public HeaderArrayTest {
protected:

    // put7re of a labelled array of counts C (values 1, 2, ...).
    void writeLabelled(int unit, const Labelling& l, const Seven& c) {
        // The joined names are held in locals because the views passed to put7re point into them
        // and have to stay valid for the whole call.
        const std::string names = namesOf(l.setNames);
        const std::string table = namesOf(kTableNames);
        const std::vector<float> values = ha_testing::counting(ha_testing::product(c));
        headerarray::put7re(unit, "LABL", values, c, kOnes, c, true, l.argCountCheck, l.acdim(), n12("COEF"),
                            l.labelsPresent, services::CharArrayView{names.data(), 12, l.setNames.size()},
                            services::CharArrayView{l.codes.data(), 1, l.codes.size()}, l.sizes, l.elad,
                            static_cast<int>(kTableNames.size()),
                            services::CharArrayView{table.data(), 12, kTableNames.size()}, "labelled", 8000,
                            false, err);
    }

    // Finds LABL and passes over its amount-of-data record.
    void toLabelling(int unit) {
        // The search has to find a header that may lie before the present position, since a test
        // calls this straight after writing. A failed assertion here ends this helper but not the
        // calling test.
        bool found = false;
        headerarray::ps4bfs(unit, "LABL", found, err);
        ASSERT_TRUE(found);
        ASSERT_EQ(platform::skipRecord(unit), 0);
    }

    // rdhase with READ into TABLES, the array's dimensions DIMS; the
    // element table has ENTRIES entries.
    void readAll(int unit, const Seven& dims, bool read, int entries = 20) {
        // Starts as zeros, and the number of blocks that were read decides how much of it is kept
        // afterwards.
        std::array<int, 7> namesPerBlock{};
        headerarray::rdhase(unit, dims, read, tables.argCountCheck, tables.acdim, tables.coefName,
                            tables.labelsPresent, 7, tables.setNameRef(), tables.firstSameSet,
                            tables.codeRef(), tables.setSizes, tables.elad, blocksRead, namesPerBlock,
                            entries, "MMEL", tables.tableRef(), tpstel, err);
        // blocksRead starts at -1 and a refused read may leave it so. The lower bound of 0 then
        // gives an empty list instead of an end before the beginning.
        blockSizes.assign(namesPerBlock.begin(), namesPerBlock.begin() + std::max(blocksRead, 0));
    }

    LabellingTables tables;
    // Both counts start at -1 because 0 is a real result: it means that no blocks were read or
    // that no table entries were used.
    int blocksRead = -1;
    int tpstel = -1;
    std::vector<int> blockSizes;
};

TEST_F(LabellingTest, RecordAndBlocksAsWrittenAndReadBack) {
    // Codes k, e, u over a first dimension of 3, and a fourth argument over
    // the first one's set named in other letter case.
    const Labelling l{{"REG", "COM", "X", "reg"}, "keuk", {3, 2, 7, 3}, {1, 5, 0, 1}};
    // The array has 3 * 1 * 2 * 3 = 18 values. The first and fourth dimensions must have the same
    // size, because both arguments run over one set; the e argument has dimension 1.
    const Seven c = {3, 1, 2, 3, 1, 1, 1};
    const int unit = openUnit("l.har");
    writeLabelled(unit, l, c);
    ASSERT_EQ(err.trimmed(), "");

    const std::vector<std::string> records = ha_testing::recordsOf("l.har");
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records[1], ha_testing::amountRecord("RE", "FULL", "labelled", {c.begin(), c.end()}));
    // Two arguments have code k, yet NSETK is 1: "reg" names the same set as "REG", so its
    // elements are written once. The single element is "c2", entry 5 of the writer's table.
    EXPECT_EQ(records[2], labellingRecord(1, true, 4, "COEF", true, namesOf(l.setNames), "keuk",
                                          {3, 2, 7, 3}, {"c2"}));
    EXPECT_EQ(records[3], labelBlock({"r1", "r2", "r3"}));
    EXPECT_EQ(records[4], fullFirst(3, c));

    toLabelling(unit);
    readAll(unit, c, true);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(tables.argCountCheck);
    EXPECT_EQ(tables.acdim, 4);
    EXPECT_EQ(tables.coefName.trimmed(), "COEF");
    EXPECT_TRUE(tables.labelsPresent);
    // There is room for seven set names, so the four that were read are followed by three blank
    // ones. The letter case of "reg" is kept although it was matched to "REG".
    EXPECT_EQ(tables.setNames, namesOf(l.setNames) + std::string(3 * 12, ' '));
    EXPECT_EQ(tables.codes, "keuk   ");
    // The set sizes come back as given, 7 for X although the array has 2 in that dimension, since
    // a u argument is not tied to the size of its set.
    EXPECT_EQ(tables.setSizes, (std::array<int, 7>{3, 2, 7, 3, 0, 0, 0}));
    // The reader builds a table of its own. The block fills positions 1 to 3 and the single
    // element goes to 4, so the e argument that pointed to 5 on writing points to 4 now. The
    // fourth argument shares position 1 with the first.
    EXPECT_EQ(tables.elad, (std::array<int, 7>{1, 4, 0, 1, 0, 0, 0}));
    // For each argument, the number of the first one with the same set: the fourth refers back to
    // 1, the others to themselves, and unused places hold 0.
    EXPECT_EQ(tables.firstSameSet, (std::array<int, 7>{1, 2, 3, 1, 0, 0, 0}));
    EXPECT_EQ(blocksRead, 1);
    EXPECT_EQ(blockSizes, std::vector<int>{3});
    // Three names from the block and one single element make four entries in use.
    EXPECT_EQ(tpstel, 4);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(tables.tableEntry(p), n12(p <= 3 ? kTableNames[p - 1] : "c2"));
    // The file stands at the first data record.
    EXPECT_EQ(nextRecord(unit, fullFirst(3, c).size()), fullFirst(3, c));
}

// With no arguments, or with labels not present, the data records must follow the labelling record
// at once.
TEST_F(LabellingTest, NoArgumentsAndNoLabelsWriteNoBlocks) {
    struct Case {
        const char* what;
        Labelling l;
        std::string record;
    };
    // In the second case the set names, codes and sizes are still written. The single element is
    // left out although an e argument points to entry 5, and NSETK is 0 although there is a k
    // argument.
    const std::vector<Case> cases = {
        {"no arguments", {{}, "", {}, {}, true, false}, labellingRecord(0, false, 0, "COEF", true, "", "", {}, {})},
        {"labels not present", {{"REG", "COM"}, "ke", {3, 2}, {1, 5}, false, true},
         labellingRecord(0, true, 2, "COEF", false, namesOf({"REG", "COM"}), "ke", {3, 2}, {})},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const Seven c = t.l.acdim() == 0 ? kOnes : dims7({3, 2});
        const int unit = openUnit("n.har");
        err.clear();
        writeLabelled(unit, t.l, c);
        ASSERT_EQ(err.trimmed(), "");
        const std::vector<std::string> records = ha_testing::recordsOf("n.har");
        ASSERT_GE(records.size(), 4u);
        EXPECT_EQ(records[2], t.record);
        EXPECT_EQ(records[3], fullFirst(3, c));

        toLabelling(unit);
        // The value -5 is no possible table position, so finding it again after the read proves
        // that elad was left alone.
        tables.elad.fill(-5);
        readAll(unit, c, true);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(tables.labelsPresent, t.l.labelsPresent);
        EXPECT_EQ(tables.acdim, t.l.acdim());
        EXPECT_EQ(blocksRead, 0);
        EXPECT_EQ(tpstel, 0);
        // Without labels the arguments are not walked.
        EXPECT_EQ(tables.elad, (std::array<int, 7>{-5, -5, -5, -5, -5, -5, -5}));
        EXPECT_EQ(nextRecord(unit, fullFirst(3, c).size()), fullFirst(3, c));
        closeFile(unit);
    }
}

// With READ false the labelling record and the block must still be consumed, or a following read
// of data would start inside the labelling.
TEST_F(LabellingTest, PassingOverLeavesTheFileAtTheFirstDataRecord) {
    const Labelling l{{"REG", "COM", "X", "reg"}, "keuk", {3, 2, 7, 3}, {1, 5, 0, 1}};
    const Seven c = {3, 1, 2, 3, 1, 1, 1};
    const int unit = openUnit("p.har");
    writeLabelled(unit, l, c);
    ASSERT_EQ(err.trimmed(), "");
    toLabelling(unit);
    readAll(unit, c, false);
    ASSERT_EQ(err.trimmed(), "");
    // The tables keep the blanks they started with, which shows that nothing was delivered on the
    // way.
    EXPECT_EQ(tables.setNames, std::string(7 * 12, ' '));
    EXPECT_EQ(tables.table, std::string(20 * 12, ' '));
    EXPECT_EQ(nextRecord(unit, fullFirst(3, c).size()), fullFirst(3, c));

    // The whole array read without its labelling.
    std::vector<float> array(ha_testing::product(c)), work;
    Seven counts = c;
    FixedString longName(70);
    LabellingTables untouched;
    // The labelling is switched off by the false before the tables. The array is looked up by its
    // header again, so the position left by the check above does not matter.
    ha_testing::readReal(unit, "LABL", array, c, kOnes, counts, work, false, untouched, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(array, ha_testing::counting(array.size()));
    EXPECT_EQ(untouched.acdim, 0);
    EXPECT_FALSE(untouched.labelsPresent);
    EXPECT_EQ(untouched.setNames, std::string(7 * 12, ' '));
}

TEST_F(LabellingTest, WriterRefusals) {
    struct Case {
        const char* what;
        Labelling l;
        Seven c;
        const char* error;
    };
    // Limits are missed by one: entry 6 of a table of five, eight arguments where seven fit, and a
    // third dimension of 2 with two arguments.
    const std::vector<Case> cases = {
        {"code x", {{"REG"}, "x", {3}, {1}}, dims7({3}), "E-Unexpected STELST x"},
        {"element outside the table", {{"REG", "COM"}, "ke", {3, 2}, {1, 6}}, dims7({3}),
         "E-Unexpected ELAD"},
        {"eight arguments", {std::vector<std::string>(8, "S"), "uuuuuuuu", std::vector<int>(8, 1),
                             std::vector<int>(8, 0)},
         kOnes, "E-Unexpected ACDIM"},
        {"a dimension beyond the arguments", {{"REG", "COM"}, "ku", {3, 2}, {1, 0}}, dims7({3, 2, 2}),
         "E-ACDIM,ARDIM problem"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const int unit = openUnit("w.har");
        cap.clear();
        err.clear();
        writeLabelled(unit, t.l, t.c);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("PUT7RE"));
    }
    // Without the argument-count check the third dimension may exceed 1.
    const int unit = openUnit("w.har");
    err.clear();
    // The same arguments and array sizes as in the last refused case, with the check switched off.
    Labelling unchecked{{"REG", "COM"}, "ku", {3, 2}, {1, 0}};
    unchecked.argCountCheck = false;
    writeLabelled(unit, unchecked, dims7({3, 2, 2}));
    EXPECT_EQ(err.trimmed(), "");
    err.clear();
    // With the check on again, a third dimension of 1 passes: dimensions after the last argument
    // are accepted as long as they are 1.
    writeLabelled(unit, Labelling{{"REG", "COM"}, "ku", {3, 2}, {1, 0}}, dims7({3, 2, 1}));
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(LabellingTest, LogicalsCountByTheirFirstByte) {
    // 256 has a zero lowest byte and becomes 0 although the number is not zero, while -1 and 2
    // become 1. The argument is changed in place.
    for (auto [value, expected] : {std::pair{-1, 1}, {256, 0}, {1, 1}, {0, 0}, {2, 1}}) {
        std::int32_t logical = value;
        headerarray::qvclog(logical);
        EXPECT_EQ(logical, expected) << value;
    }
    // On the file: the check flag written as -1 and the labels flag as 256.
    ha_testing::writeRecordsFile(
        "f.har", {labellingRecord(0, true, 1, "COEF", true, n12("REG"), "u", {3}, {}, -1, 256)});
    // The file begins with the labelling record, without a header or an amount-of-data record, so
    // the read can start right after opening.
    const int unit = openUnit("f.har", platform::OpenStatus::Old);
    readAll(unit, dims7({3}), true);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(tables.argCountCheck);
    EXPECT_FALSE(tables.labelsPresent);
    EXPECT_EQ(tables.setSizes[0], 3);
}

TEST_F(LabellingTest, ReaderRefusals) {
    const std::string reg = n12("REG");
    const std::string regs = n12("REG") + n12("reg");
    struct Case {
        const char* what;
        std::vector<std::string> records;
        Seven dims;
        int entries;  // of the element table
        const char* error;
        bool advice;
    };
    // Each file is made so that one check stops it. For "kk" over REG and reg, the block of three
    // names suits the first dimension but not the second, which is 4. The element "c1" needs entry
    // 4 after a block of three, so a table of 3 entries is too small. Advice is expected where the
    // contents are refused, not where the reading of a record itself fails.
    const std::vector<Case> cases = {
        {"code x", {labellingRecord(0, true, 1, "COEF", true, reg, "x", {3}, {})}, dims7({3}), 20,
         "E-Unexpected RDELST x", true},
        {"eight arguments",
         {labellingRecord(0, true, 8, "COEF", true, std::string(8 * 12, ' '), "uuuuuuuu",
                          std::vector<int>(8, 1), {})},
         kOnes, 20, "E-ACDIM problem", true},
        {"negative number of arguments", {labellingRecord(0, true, -1, "COEF", true, "", "", {}, {})},
         kOnes, 20, "E-ACDIM problem", true},
        {"eight single elements",
         {labellingRecord(0, true, 1, "COEF", true, reg, "e", {3}, std::vector<std::string>(8, "c1"))},
         kOnes, 20, "E-NELTRD problem", true},
        {"block shorter than the dimension",
         {labellingRecord(1, true, 1, "COEF", true, reg, "k", {3}, {}), labelBlock({"r1", "r2"})}, dims7({3}),
         20, "E-Size problem", true},
        {"one set over dimensions of two sizes",
         {labellingRecord(1, true, 2, "COEF", true, regs, "kk", {3, 3}, {}), labelBlock({"r1", "r2", "r3"})},
         dims7({3, 4}), 20, "E-Size problem", true},
        {"element table too small for a block",
         {labellingRecord(1, true, 1, "COEF", true, reg, "k", {3}, {}), labelBlock({"r1", "r2", "r3"})},
         dims7({3}), 2, "E-Parameter value problem", true},
        {"element table too small for an element",
         {labellingRecord(1, true, 2, "COEF", true, regs, "ke", {3, 1}, {"c1"}), labelBlock({"r1", "r2", "r3"})},
         dims7({3}), 3, "E-Parameter value problem", true},
        {"fewer blocks than NSETK",
         {labellingRecord(2, true, 1, "COEF", true, reg, "k", {3}, {}), labelBlock({"r1", "r2", "r3"})},
         dims7({3}), 20, "E--TYPE: 1  POSITION: 160", false},
        {"end of file in a block", {labellingRecord(1, true, 1, "COEF", true, reg, "k", {3}, {})},
         dims7({3}), 20, "E--END OF FILE DURING READ", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        ha_testing::writeRecordsFile("r.har", t.records);
        const int unit = openUnit("r.har", platform::OpenStatus::Old);
        cap.clear();
        err.clear();
        readAll(unit, t.dims, true, t.entries);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_EQ(advised(), t.advice);
        // Both names must be in the trace because rdhase does its work through rdhse, and the
        // error has to pass through the two of them.
        EXPECT_TRUE(traced("RDHSE"));
        EXPECT_TRUE(traced("RDHASE"));
    }
}

TEST_F(LabellingTest, ReaderRefusesItsOwnArgumentsAsInternalErrors) {
    ha_testing::writeRecordsFile(
        "a.har", {labellingRecord(1, true, 2, "COEF", true, n12("REG") + n12("COM"), "ke", {3, 1}, {"c1"}),
                  labelBlock({"r1", "r2", "r3"})});
    const Seven dims = dims7({3});
    int nsetk = 0, nelt = 0;
    std::string singles(7 * 12, ' ');
    // The reference points into singles, so the string must not be resized while it is in use.
    const headerarray::CharArrayRef singleRef{singles.data(), 12, 7};
    std::array<int, 7> namesPerBlock{};
    struct Case {
        const char* mode;
        int ddset;
        const char* error;
    };
    // One argument is wrong in each case: room for 6 set names instead of 7, then an unknown mode
    // with the right room.
    for (const Case& t : {Case{"T", 6, "E-DDSET problem"}, Case{"X", 7, "E-Unexpected HMTORD"}}) {
        SCOPED_TRACE(t.mode);
        const int unit = openUnit("a.har", platform::OpenStatus::Old);
        cap.clear();
        err.clear();
        headerarray::rdhse(unit, dims, t.mode, tables.argCountCheck, tables.acdim, tables.coefName, nsetk,
                           nelt, singleRef, tables.labelsPresent, t.ddset, tables.setNameRef(),
                           tables.firstSameSet, tables.codeRef(), tables.setSizes, tables.elad, blocksRead,
                           namesPerBlock, 20, "MMEL", tables.tableRef(), tpstel, err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("RDHSE"));
    }

    // The two stages with a wrong TPSTEL between them.
    const int unit = openUnit("a.har", platform::OpenStatus::Old);
    err.clear();
    // The first stage reads the labelling record and hands NSETK, the single elements and TPSTEL
    // to the second. TPSTEL is known before a block is read: a dimension of 3 plus one element
    // gives 4.
    headerarray::rdhset(unit, dims, true, tables.argCountCheck, tables.acdim, tables.coefName, nsetk, nelt,
                        singleRef, tables.labelsPresent, 7, tables.setNameRef(), tables.firstSameSet,
                        tables.codeRef(), tables.setSizes, tpstel, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(nsetk, 1);
    EXPECT_EQ(nelt, 1);
    EXPECT_EQ(tpstel, 4);
    EXPECT_EQ(singles.substr(0, 12), n12("c1"));
    cap.clear();
    // The second stage works out the number of entries again and must refuse 5 where it arrives at
    // 4.
    int wrong = 5;
    headerarray::rdhseb(unit, dims, true, tables.acdim, nsetk, nelt, singleRef, tables.labelsPresent, 7,
                        tables.setNameRef(), tables.firstSameSet, tables.codeRef(), tables.setSizes,
                        tables.elad, blocksRead, namesPerBlock, 20, "MMEL", tables.tableRef(), wrong, err);
    EXPECT_EQ(err.trimmed(), "E-TPSTEL problem");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("RDHSEB"));
}

}  // namespace
