// The set and subset tables read from BCV files made with our writers: the
// counts compared with the model's, the release check, the tables in both
// layouts of ELST, the known-element total, the upper bounds and the
// element names, with the failures of each routine.
#include "tables/bcv_set_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/run_control.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/solution_headers/bcv_files.h"
#include "tests/headerarray/ha_files.h"

namespace {

using bcv_testing::BcvFile;
using bcv_testing::smallBcv;
using tables::rvinc3;
using tables::rvinc5;
using tables::rvinc6;

// Each test writes a BCV file, calls one routine on it and looks at the global stores rvinc3,
// rvinc5 and rvinc6. What the routines answer besides is kept in the members, and the helpers
// return the error text.
class BcvSetTables : public ha_testing::HeaderArrayTest {
protected:
    // These capacities leave room to spare for the small file, which has 3 sets, 1 subset, 2 map
    // entries and 5 known elements.
    void SetUp() override {
        HeaderArrayTest::SetUp();
        tables(5, 3, 10, 20);
    }
    // The stores are global and outlive the test, so they are emptied here for the tests that
    // follow.
    void TearDown() override {
        rvinc5 = tables::RunTables{};
        rvinc6 = tables::SubsetMappings{};
        rvinc3 = tables::ElementNames{};
        HeaderArrayTest::TearDown();
    }
    // Fresh set, subset, map and element tables of the given capacities.
    void tables(int sets, int subsets, int maps, int elements) {
        // Replacing the whole store also resets its plain counts, such as NUMST. The method shares
        // its name with the namespace, but before "::" C++ looks up only namespaces, types and
        // templates, so "tables::" still means the namespace.
        rvinc5 = tables::RunTables{};
        rvinc6 = tables::SubsetMappings{};
        rvinc3 = tables::ElementNames{};
        services::FixedString e = services::newErrorText();
        tables::allst("p", sets, e);
        tables::allss("p", subsets, e);
        tables::allssm("p", maps, e);
        tables::allel("p", elements, e);
        ASSERT_EQ(e.trimmed(), "");
    }
    // The running number gives each file a name of its own, so earlier ones may stay open. Output
    // and error text are cleared after writing, so what a test finds there comes from the routine
    // it calls next.
    int file(const BcvFile& f) {
        const int unit = openUnit("f" + std::to_string(++files) + ".bcv");
        err.clear();
        EXPECT_TRUE(bcv_testing::writeBcv(unit, f, err)) << err.trimmed();
        cap.clear();
        err.clear();
        return unit;
    }
    std::string counts(const BcvFile& f, int numst, int numss) {
        tables::zgntb1(file(f), numst, numss, numstf, numssf, nssmpf, err);
        return std::string(err.trimmed());
    }
    // The routine gets the capacities from the stores as they are now, so tables() must have run
    // before. known starts at -1, which no total can be, so a value left from an earlier call is
    // not taken for a result.
    std::string readTables(const BcvFile& f, int numstf, int numss, int nssmp, bool echo = false) {
        known = -1;
        tables::zgrtb1(file(f), rvinc5.MMNST, numstf, rvinc5, rvinc5.MMNSS, numss, rvinc6.DSSMP, nssmp, rvinc6.ssmp,
                       echo, known, err);
        return std::string(err.trimmed());
    }
    std::string echo() {
        services::FixedString word(5);
        services::qveha(word, err);
        return std::string(word.trimmed());
    }
    std::vector<int> ints(const tables::NumberArray<std::int32_t>& a, int n) { return {a.begin(), a.begin() + n}; }

    int files = 0;
    // The start value -1 cannot be mistaken for a count of 0 read from a file.
    int numstf = -1, numssf = -1, nssmpf = -1;
    std::int64_t known = -1;
};

// The file must have at least as many sets and subsets as the model. With 3 sets against 4 and 1
// subset against 2, both shortages are listed before the error is given.
TEST_F(BcvSetTables, Counts) {
    struct Case {
        const char* what;
        int numst, numss;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fewer sets", 4, 1, {"  The BCV file has 3 sets but the model has 4."}},
        {"fewer subsets", 3, 2, {"  The BCV file has 1 subsets but the model has 2."}},
        {"both", 4, 2, {"  The BCV file has 3 sets but the model has 4.", "  The BCV file has 1 subsets but the model has 2."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(counts(smallBcv(), c.numst, c.numss), "E-Incompatible BCV file");
        std::vector<std::string> wanted{
            "  The BCV file you are reading is not compatible the model Auxiliary files."};
        wanted.insert(wanted.end(), c.lines.begin(), c.lines.end());
        wanted.insert(wanted.end(), {"  ", "  Rerun this, creating the Equations and BCV files from scratch."});
        EXPECT_TRUE(testing_support::containsRun(outLines(), wanted)) << cap.out();
        EXPECT_FALSE(advised());
        EXPECT_TRUE(traced("ZGNTB1"));
    }
    // More sets than the model: accepted.
    EXPECT_EQ(counts(smallBcv(), 2, 0), "");
    // The counts answered are the file's own, 3, 1 and 2, not those of the model passed in.
    EXPECT_EQ(numstf, 3);
    EXPECT_EQ(numssf, 1);
    EXPECT_EQ(nssmpf, 2);
    BcvFile noSizes = smallBcv();
    // The model's counts agree with the file here, so the error comes from the header left out.
    noSizes.without = {"SSZ "};
    EXPECT_EQ(counts(noSizes, 3, 1), "E-HEADER NOT FOUND");
}

TEST_F(BcvSetTables, TablesInBothLayouts) {
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        // Fresh tables for each layout, so the second cannot pass on what the first left behind.
        tables(5, 3, 10, 20);
        BcvFile f = smallBcv();
        f.style = style;
        // Bounds that differ from the sizes 3, 2 and 2 for the first two sets, so the two cannot
        // be confused in the checks.
        f.bounds = {4, 5, 2};
        ASSERT_EQ(readTables(f, 3, 1, 2, true), "") << cap.out();
        EXPECT_EQ(ints(rvinc5.elad, 3), (std::vector<int>{4, 5, 2}));  // the upper bounds
        EXPECT_EQ(ints(rvinc5.ssz, 3), (std::vector<int>{3, 2, 2}));
        EXPECT_EQ(rvinc5.stnm(3).view(), "IND         ");
        EXPECT_EQ(std::string(rvinc5.stelst.begin(), rvinc5.stelst.begin() + 3), "kuk");
        EXPECT_EQ(ints(rvinc6.ssmp, 2), (std::vector<int>{1, 3}));
        EXPECT_EQ(ints(rvinc5.ssmpst, 2), (std::vector<int>{1, 3}));
        EXPECT_EQ(rvinc5.ssltsn(1), 3);
        EXPECT_EQ(rvinc5.ssbgsn(1), 1);
        // Sets 1 and 3 have the status "k", with sizes 3 and 2, which makes 5; the 2 of set 2,
        // with status "u", are left out.
        EXPECT_EQ(known, 5);  // not REG, whose elements are not known
        EXPECT_EQ(echo(), "on");
    }
    // No sets: the per-set headers are not read.
    tables(1, 1, 1, 1);
    BcvFile none;
    // One start is given even though there are no subsets.
    none.mapStarts = {1};
    none.without = {"SZUB", "SIST", "STNM", "STTP"};
    ASSERT_EQ(readTables(none, 0, 0, 0), "") << cap.out();
    EXPECT_EQ(known, 0);
    EXPECT_EQ(echo(), "off");
    // A total beyond the 4-byte range.
    tables(2, 1, 1, 1);
    BcvFile big;
    big.names = {"A", "B"};
    // Each size fits in 4 bytes, but their sum of 4,000,000,000 is beyond 2,147,483,647, so the
    // total has to be added up in 8 bytes.
    big.sizes = big.bounds = {2000000000, 2000000000};
    big.starts = {0, 0};
    big.types = "nn";
    big.status = "kk";
    big.mapStarts = {1};
    ASSERT_EQ(readTables(big, 2, 0, 0), "") << cap.out();
    EXPECT_EQ(known, 4000000000LL);
}

TEST_F(BcvSetTables, TableFailures) {
    struct Case {
        const char* what;
        BcvFile file;
        int numstf;
        std::string error;
        bool advice;
    };
    const auto with = [](auto change) {
        BcvFile f = smallBcv();
        change(f);
        return f;
    };
    const Case cases[] = {
        {"no release", with([](BcvFile& f) { f.release.reset(); }), 3, "E-Not current BCV file", false},
        {"release 1", with([](BcvFile& f) { f.release = 1; }), 3, "E-Not current BCV file", false},
        {"set count", smallBcv(), 2, "E-NMSTF/NUMSSF problem", true},
        {"status count, ha", with([](BcvFile& f) { f.status = "kk"; }), 3, "E-N1/NUMSTF problem", true},
        {"status count, 4b", with([](BcvFile& f) { f.status = "kk", f.style = "4b"; }), 3, "E-N1/NUMSTF problem",
         true},
        {"no status", with([](BcvFile& f) { f.without = {"ELST"}; }), 3, "E-Header not found", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tables(5, 3, 10, 20);
        // Echo is on before the call and asked for in it, so the "off" found afterwards shows that
        // a failure turns it off.
        services::qvseha("on", err);
        EXPECT_EQ(readTables(c.file, c.numstf, 1, 2, true), c.error) << cap.out();
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGRTB1"));
        EXPECT_EQ(echo(), "off");
    }
    // The release is checked before any table is read.
    tables(5, 3, 10, 20);
    EXPECT_EQ(readTables(with([](BcvFile& f) { f.release = 3; }), 3, 1, 2), "E-Not current BCV file");
    EXPECT_TRUE(testing_support::containsRun(
        outLines(), {"  %% This BCV file cannot be used. It must have been", "   written by a different release of QOLVENT.",
                     "  Rerun this program and create new Equations/BCV files."}))
        << cap.out();
    // The size is still -1, not the file's 3: the release was refused before the table was filled.
    EXPECT_EQ(rvinc5.ssz(1), -1);
    // The missing status letters are reported by the size reader.
    readTables(with([](BcvFile& f) { f.without = {"ELST"}; }), 3, 1, 2);
    EXPECT_TRUE(outContains(R"(Header "ELST" not found.)")) << cap.out();
}

// With "o" just the sets after numst get a bound; with "e" all of the file's sets do. The value
// stored is the size in ssz: set 3 gets 3, not the 4 in elad. A successful call also raises numst
// to the file's 3 sets.
TEST_F(BcvSetTables, UpperBounds) {
    tables(5, 3, 10, 20);
    rvinc5.NUMST = 2;
    for (int i = 1; i <= 3; ++i) {
        rvinc5.ssz(i) = i;
        rvinc5.elad(i) = i + 1;  // the file's upper bounds
        rvinc5.szub(i) = 99;
    }
    int numst = 3;
    // numst is 3 here, so no set comes after it and szub stays as it was, although NUMST in the
    // store is 2.
    tables::zgszub("o", rvinc5.MMNST, numst, 3, rvinc5, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(ints(rvinc5.szub, 3), (std::vector<int>{99, 99, 99}));
    numst = 2;
    tables::zgszub("o", rvinc5.MMNST, numst, 3, rvinc5, err);
    EXPECT_EQ(ints(rvinc5.szub, 3), (std::vector<int>{99, 99, 3}));
    EXPECT_EQ(numst, 3);
    numst = 1;
    tables::zgszub("e", rvinc5.MMNST, numst, 3, rvinc5, err);
    EXPECT_EQ(ints(rvinc5.szub, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(numst, 3);

    struct Case {
        const char* what;
        const char* action;
        int numst, bound2;
        std::string error;
    };
    const Case cases[] = {
        {"a bound below its size", "e", 3, 1, "E-SZUBF/SSZ problem"},
        {"fewer sets on the file", "e", 4, 3, "E-NUMST,NUMSTF problem"},
        {"action", "x", 3, 3, "E-Unexpected ACTION x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so that the 99s found afterwards show that the failing call
        // stored nothing.
        rvinc5.szub.fill(99);
        rvinc5.elad(2) = c.bound2;
        numst = c.numst;
        cap.clear();
        err.clear();
        tables::zgszub(c.action, rvinc5.MMNST, numst, 3, rvinc5, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_EQ(ints(rvinc5.szub, 3), (std::vector<int>{99, 99, 99}));
        EXPECT_EQ(numst, c.numst);
    }
}

TEST_F(BcvSetTables, ElementNames) {
    for (const bool elad : {true, false}) {
        SCOPED_TRACE(elad);
        tables(5, 3, 10, 20);
        // The sizes must be in place before zgrtb2 is called; here they are copied from the model
        // instead of being read by zgrtb1. The store counts from 1, the list from 0.
        for (int i = 1; i <= 3; ++i) rvinc5.ssz(i) = smallBcv().sizes[static_cast<std::size_t>(i - 1)];
        BcvFile f = smallBcv();
        f.writeElad = elad;
        tables::zgrtb2(file(f), rvinc5.MMNST, 3, rvinc5, rvinc3.MMEL, rvinc3.stel, true, err);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        // elad now holds where each set's names start: set 1 has 3 names at 1 to 3, set 2 has none
        // and gets 0, set 3 starts at 4. The result is the same whether or not the file was
        // written with writeElad.
        EXPECT_EQ(ints(rvinc5.elad, 3), (std::vector<int>{1, 0, 4}));
        EXPECT_EQ(rvinc3.stel(5).view(), "i2          ");
        EXPECT_EQ(echo(), "on");
    }
    // Not on the file, or a failure inside: one text for both.
    BcvFile noStatus = smallBcv();
    noStatus.style = "4b";
    noStatus.without = {"ELST"};
    BcvFile shortList = smallBcv();
    shortList.elements.pop_back();
    for (const BcvFile* f : {&noStatus, &shortList}) {
        tables::zgrtb2(file(*f), rvinc5.MMNST, 3, rvinc5, rvinc3.MMEL, rvinc3.stel, true, err);
        EXPECT_EQ(err.trimmed(), "E-RDSTE2:Elements not on BCV file");
        EXPECT_TRUE(traced("ZGRTB2"));
        EXPECT_EQ(echo(), "off");
    }
    // The output is from the last file, the one with a name removed; file() cleared what came
    // before it.
    EXPECT_TRUE(hasLine(" NEltExpect=5, NEltFound=4"));
}

}  // namespace
