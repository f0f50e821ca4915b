// The Equations file: the amounts of data rdneq learns from small files
// of both write styles written with our own writers, the headers that may
// be missing in one style and not in the other, the number of elements
// from STEL or the set codes, and the refusals of unexpected contents.
#include "headerarray/equations_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;
using ha_testing::namesOf;
using services::CharArrayView;
using services::CharField;
using services::FixedString;

// What an Equations file holds; the writer leaves out what is switched off.
struct Contents {
    // Also picks the writers and some header names in write: "ha" uses VNCP, SSZ and SSLS where
    // "4b" has a counts block without a header, STSZ and SSI1.
    std::string style = "4b";
    std::vector<std::string> variables{"p", "q", "xtot"};
    std::vector<int> counts{2, 6, 1};
    // The readers expect 15, 12 and 80 characters for these three lengths; a "ha" file with 12, 8
    // or 70 instead is refused.
    int variableLength = 15;  // of the strings at VARS
    int setNameLength = 12;   // at STNM
    int labelLength = 80;     // at STLB
    std::vector<std::string> sets{"REG", "COM", "IND"};
    std::vector<int> sizes{3, 4, 5};
    // One character per set. Only the sizes of sets with a small k are added to the number of
    // elements: kek with 3, 4, 5 gives 8.
    std::string codes = "kek";
    bool elst = true;
    int stel = 0;  // strings at STEL; 0: no STEL
    bool stsz = true;
    bool eqnm = true;
    bool eqar = true;
    bool nrow = true;
};

// The amounts rdneq returns, with values that no call gives.
struct Amounts {
    int numVariables = -99, vcar = -99, largest = -99, eqnm = -99, eqar = -99, nrow = -99;
    int nonz = -99, cptr = -99, numSets = -99, numElements = -99, subset = -99, ssmp = -99;
    bool stnm = false, stelOrElst = false, vclb = false, eqlb = false, subsetFound = false;
};

class EquationsFileTest : public HeaderArrayTest {
protected:
    // Writes the Equations file NAME with contents C and opens it for reading.
    int write(const std::string& name, const Contents& c) {
        // Opening with the default status replaces an older file, so the cases of a loop can use
        // one name again.
        const int unit = openUnit(name);
        FixedString style(2, c.style);
        headerarray::qvflwt("wr", unit, style, err);
        const bool ha = c.style == "ha";
        auto header = [&](const char* h) { ASSERT_EQ(platform::writeRecord(unit, {h, 4}), 0); };
        // Takes the list by value because it adds an element. The file gets n integers while the
        // storage has n + 1, so an empty list still has a dimension of 1.
        auto ints = [&](const char* h, std::vector<int> v) {
            const int n = static_cast<int>(v.size());
            v.push_back(0);
            if (ha) {
                headerarray::putiv(unit, h, v, n + 1, 1, n, 1, "integers", err);
            } else {
                header(h);
                headerarray::wr1i1b(unit, n + 1, v, 1, n, 8000, "    ", err);
            }
        };
        // The caller chooses the form, not the style alone, because ELST is a block and STEL an
        // array in both styles. The view points into all, which has to live until the writer
        // returns. As in ints, one blank string follows the n that are written.
        auto strings = [&](const char* h, const std::vector<std::string>& v, std::size_t length,
                           bool block) {
            std::string all = namesOf(v, length) + std::string(length, ' ');
            const int n = static_cast<int>(v.size());
            const CharArrayView view{all.data(), length, v.size() + 1};
            if (block) {
                header(h);
                headerarray::wr1c1b(unit, n + 1, view, 1, n, 30000, "    ", err);
            } else {
                headerarray::putcv(unit, h, view, n + 1, 1, n, static_cast<int>(length), "strings", err);
            }
        };

        strings("VARS", c.variables, static_cast<std::size_t>(c.variableLength), !ha);
        if (ha) {
            ints("VNCP", c.counts);
        } else {
            // The counts block follows the names block.
            std::vector<int> counts = c.counts;
            counts.push_back(0);
            // Written without a header record, which is why ints does not serve here: the counts
            // are known by their place right after the names.
            headerarray::wr1i1b(unit, static_cast<int>(counts.size()), counts, 1,
                                static_cast<int>(c.counts.size()), 8000, "    ", err);
        }
        strings("STNM", c.sets, static_cast<std::size_t>(c.setNameLength), !ha);
        if (c.elst) {
            std::vector<std::string> codes;
            for (char k : c.codes) codes.emplace_back(1, k);
            strings("ELST", codes, 1, true);
        }
        if (c.stsz) ints(ha ? "SSZ " : "STSZ", c.sizes);
        std::vector<std::string> labels;
        for (const std::string& s : c.sets) labels.push_back("the set " + s);
        strings("STLB", labels, static_cast<std::size_t>(c.labelLength), !ha);
        if (c.stel > 0) strings("STEL", std::vector<std::string>(static_cast<std::size_t>(c.stel), "e"), 12, false);
        // For the integer lists from here on rdneq returns lengths, not contents. They have 5, 4,
        // 6, 9, 11 and 13 elements, all different, so an amount taken from the wrong header shows
        // up in the tests. NROW is the exception: its value, 17, is returned.
        ints("VCAR", {1, 2, 3, 4, 5});
        strings("VCLB", {"a", "b"}, 20, !ha);
        ints(ha ? "SSLS" : "SSI1", {1, 1, 2, 2});
        ints("SSMP", {1, 2, 3, 4, 5, 6});
        if (c.nrow) {
            if (ha) {
                ints("NROW", {17});
            } else {
                header("NROW");
                EXPECT_EQ(platform::writeRecord(unit, "    " + ha_testing::i4(17)), 0);
            }
        }
        ints("NONZ", std::vector<int>(9, 1));
        ints("CPTR", std::vector<int>(11, 2));
        if (c.eqnm) strings("EQNM", {"e1", "e2", "e3"}, 12, !ha);
        if (c.eqar) ints("EQAR", std::vector<int>(13, 3));
        strings("EQLB", {"label"}, 30, !ha);
        EXPECT_EQ(err.trimmed(), "");
        platform::flushUnit(unit);
        // The tests read on this same unit without reopening it. It stands after the last record,
        // so the readers have to find their headers from there by themselves.
        return unit;
    }

    // Gathers the many output arguments of rdneq in one Amounts, so that a test names only those
    // it looks at. With styleGiven false the style argument does not count and XXWT decides.
    Amounts read(int unit, bool styleGiven, std::string_view style) {
        Amounts a;
        headerarray::rdneq(unit, styleGiven, style, a.numVariables, a.vcar, a.largest, a.eqnm, a.eqar,
                           a.nrow, a.nonz, a.cptr, a.stnm, a.numSets, a.numElements, a.stelOrElst,
                           a.vclb, a.eqlb, a.subsetFound, a.subset, a.ssmp, err);
        return a;
    }
};

TEST_F(EquationsFileTest, AmountsOfDataInBothStyles) {
    for (const char* style : {"4b", "ha"}) {
        for (bool given : {true, false}) {
            SCOPED_TRACE(std::string(style) + (given ? " given" : " from XXWT"));
            err.clear();
            Contents c;
            c.style = style;
            const int unit = write(std::string("eq") + style + ".har", c);
            const Amounts a = read(unit, given, given ? style : "??");
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(a.numVariables, 3);
            EXPECT_EQ(a.largest, 6);
            EXPECT_EQ(a.vcar, 5);
            EXPECT_TRUE(a.vclb);
            EXPECT_TRUE(a.stnm);
            EXPECT_EQ(a.numSets, 3);
            EXPECT_TRUE(a.stelOrElst);
            EXPECT_EQ(a.numElements, 8);  // REG and IND are "k": 3 + 5
            EXPECT_TRUE(a.subsetFound);
            EXPECT_EQ(a.subset, 4);
            EXPECT_EQ(a.ssmp, 6);
            EXPECT_EQ(a.nrow, 17);
            EXPECT_EQ(a.nonz, 9);
            EXPECT_EQ(a.cptr, 11);
            EXPECT_EQ(a.eqnm, 3);
            EXPECT_EQ(a.eqar, 13);
            EXPECT_TRUE(a.eqlb);
            closeFile(unit);
        }
    }
}

TEST_F(EquationsFileTest, MissingEquationNamesAreAnErrorInHaOnly) {
    struct Case {
        const char* style;
        bool eqnm;
        const char* error;
    };
    const Case cases[] = {{"4b", false, ""}, {"ha", false, "E-Header not found"}, {"4b", true, ""}};
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.style) + (t.eqnm ? " without EQAR" : " without EQNM"));
        cap.clear();
        err.clear();
        Contents c;
        c.style = t.style;
        c.eqnm = t.eqnm;
        c.eqar = false;
        const int unit = write("noeq.har", c);
        const Amounts a = read(unit, true, t.style);
        EXPECT_EQ(err.trimmed(), t.error);
        if (*t.error == '\0') {
            // A -1 marks the header that was looked for and not there, and what follows it comes
            // back as 0 or false. Without EQNM the result is -1, 0 and false; with EQNM but no
            // EQAR it is 3, -1 and false, although write has put EQLB on the file.
            EXPECT_EQ(a.eqnm, t.eqnm ? 3 : -1);
            EXPECT_EQ(a.eqar, t.eqnm ? -1 : 0);
            EXPECT_FALSE(a.eqlb);
            EXPECT_EQ(a.nrow, 17);
        } else {
            EXPECT_TRUE(hasLine(R"( Header "EQNM" not found.)"));
            EXPECT_TRUE(advised());
            EXPECT_TRUE(traced("RDNEQ"));
        }
        closeFile(unit);
    }
}

TEST_F(EquationsFileTest, NumberOfElementsFromStelOrTheSetCodes) {
    struct Case {
        const char* what;
        std::string codes;
        std::vector<int> sizes;
        bool elst;
        int stel;
        int elements;
        bool found;
    };
    // KkK with 3, 4, 5 gives 4, since only the second code is a small k. The size -3 is passed
    // over, giving 4 + 5 = 9 where a plain sum would give 6. The last row adds 2147483646 and 1
    // and just fits an int.
    const Case cases[] = {
        {"codes k e k", "kek", {3, 4, 5}, true, 0, 8, true},
        {"STEL taken instead", "kek", {3, 4, 5}, true, 7, 7, true},
        {"STEL without ELST: sets not read", "kek", {3, 4, 5}, false, 7, 0, false},
        {"neither STEL nor ELST", "kek", {3, 4, 5}, false, 0, 0, false},
        {"codes compared with their letter case", "KkK", {3, 4, 5}, true, 0, 4, true},
        {"sizes below 0 not counted", "kkk", {-3, 4, 5}, true, 0, 9, true},
        {"a sum of 2^31 - 1", "kkk", {std::numeric_limits<int>::max() - 1, 1, 0}, true, 0,
         std::numeric_limits<int>::max(), true},
    };
    for (const char* style : {"4b", "ha"}) {
        for (const Case& t : cases) {
            SCOPED_TRACE(std::string(style) + ": " + t.what);
            err.clear();
            Contents c;
            c.style = style;
            c.codes = t.codes;
            c.sizes = t.sizes;
            c.elst = t.elst;
            c.stel = t.stel;
            const int unit = write("elements.har", c);
            const Amounts a = read(unit, true, style);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(a.numElements, t.elements);
            // A STEL on the file does not count when ELST is absent: found is then false and the
            // number 0, even with 7 strings at STEL.
            EXPECT_EQ(a.stelOrElst, t.found);
            EXPECT_EQ(a.numSets, 3);
            closeFile(unit);
        }
    }
}

TEST_F(EquationsFileTest, RefusedSetCodesAndSizes) {
    struct Case {
        const char* what;
        std::string codes;
        std::vector<int> sizes;
        const char* error;
        const char* routine;
        bool advice;
    };
    // 2147483647 + 1 is one more than an int holds, and the sum is refused instead of wrapping
    // round. Two codes for three sets are refused as well, not taken as a missing k. Only the
    // second case gives the internal-error advice.
    const Case cases[] = {
        {"sum above 2^31 - 1", "kkk", {std::numeric_limits<int>::max(), 1, 0}, "E-UNEXPECTED SIZE OF DATA", "QVHMEL", false},
        {"fewer codes than sets", "kk", {1, 2, 3}, "E-NUMST problem", "QVHMEL", true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cap.clear();
        err.clear();
        Contents c;
        c.codes = t.codes;
        c.sizes = t.sizes;
        const int unit = write("refused.har", c);
        read(unit, true, "4b");
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_TRUE(traced(t.routine));
        EXPECT_TRUE(traced("RDNEQSL"));
        EXPECT_EQ(advised(), t.advice);
        closeFile(unit);
    }
}

TEST_F(EquationsFileTest, SetsOfA4bFileWithoutSizesAreNotRead) {
    Contents c;
    c.stsz = false;
    const int unit = write("nosizes.har", c);
    std::string names(3 * 12, ' '), labels(3 * 80, ' ');
    std::vector<int> sizes(3, -1);
    // Starts as true so that the false expected below has to come from rdsts.
    bool setsRead = true;
    int numSets = 0;
    headerarray::rdsts(unit, true, "4b", 3, "MMNST", setsRead, numSets, {names.data(), 12, 3}, sizes,
                       {labels.data(), 80, 3}, err);
    EXPECT_EQ(err.trimmed(), "");
    // Missing sizes are no error here: err stays blank and the names and their number still come
    // back, so a caller must look at setsRead before using sizes.
    EXPECT_FALSE(setsRead);
    EXPECT_EQ(numSets, 3);
    EXPECT_EQ(names, namesOf({"REG", "COM", "IND"}, 12));

    // rdneq goes on: the sizes are unknown, so no element is counted.
    const Amounts a = read(unit, true, "4b");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(a.numElements, 0);
    // Zero elements with true here differs from zero with false when ELST is missing, so
    // numElements is not enough to tell the two apart.
    EXPECT_TRUE(a.stelOrElst);
}

TEST_F(EquationsFileTest, VariablesAndSetsAsRead) {
    for (const char* style : {"4b", "ha"}) {
        SCOPED_TRACE(style);
        err.clear();
        Contents c;
        c.style = style;
        const int unit = write("vars.har", c);
        // Room for four names though the file has three. The asterisks, and the -1 in counts, show
        // that the fourth place is left as it was.
        std::string names(4 * 15, '*');
        std::vector<int> counts(4, -1);
        int largest = 0, n = 0;
        headerarray::rdvars(unit, false, "  ", 4, "CAP", largest, n, {names.data(), 15, 4}, counts, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(n, 3);
        EXPECT_EQ(largest, 6);
        EXPECT_EQ(names, namesOf({"p", "q", "xtot"}, 15) + std::string(15, '*'));
        EXPECT_EQ(counts, (std::vector<int>{2, 6, 1, -1}));

        std::string setNames(3 * 12, ' '), labels(3 * 80, ' ');
        std::vector<int> sizes(3, -1);
        bool setsRead = false;
        int numSets = 0;
        headerarray::rdsts(unit, true, style, 3, "MMNST", setsRead, numSets, {setNames.data(), 12, 3}, sizes,
                           {labels.data(), 80, 3}, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(setsRead);
        EXPECT_EQ(numSets, 3);
        EXPECT_EQ(sizes, (std::vector<int>{3, 4, 5}));
        EXPECT_EQ(labels.substr(80, 11), "the set COM");
        closeFile(unit);
    }
}

TEST_F(EquationsFileTest, NoVariablesHaveALargestCountOf0) {
    for (const char* style : {"4b", "ha"}) {
        SCOPED_TRACE(style);
        err.clear();
        Contents c;
        c.style = style;
        // Names and counts are emptied together to keep one count per variable. The writers then
        // get the range 1 to 0, and the extra element that write adds gives them a dimension of 1.
        c.variables.clear();
        c.counts.clear();
        const int unit = write("novars.har", c);
        const Amounts a = read(unit, true, style);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(a.numVariables, 0);
        EXPECT_EQ(a.largest, 0);
        closeFile(unit);
    }
}

TEST_F(EquationsFileTest, RefusedContentsAndStyles) {
    struct Case {
        const char* what;
        Contents contents;
        const char* style;
        const char* error;
        std::vector<const char*> routines;
        bool advice;
    };
    // Three "ha" files that each have one string length the readers refuse: 12 where names of
    // variables have 15, 8 where set names have 12, and 70 where labels have 80.
    Contents shortNames;
    shortNames.style = "ha";
    shortNames.variableLength = 12;
    Contents longSetNames;
    longSetNames.style = "ha";
    longSetNames.setNameLength = 8;
    Contents shortLabels;
    shortLabels.style = "ha";
    shortLabels.labelLength = 70;
    Contents noNrow;
    noNrow.nrow = false;
    // Routines are listed from the one that meets the problem up to RDNEQ, though traced only asks
    // whether each line is there, in whatever order. A missing NROW stops the "4b" reader, unlike
    // a missing EQNM, and gives no advice.
    const Case cases[] = {
        {"variable names of 12 characters", shortNames, "ha", "E-NCRead/LLVC problem", {"RDVARS", "RDNEQSL", "RDNEQ"}, true},
        {"set names of 8 characters", longSetNames, "ha", "E-NCRead/LLST problem", {"RDSTS", "RDNEQSL", "RDNEQ"}, true},
        {"set labels of 70 characters", shortLabels, "ha", "E-NCRead/LLABEL problem", {"RDSTS", "RDNEQSL", "RDNEQ"}, true},
        {"no NROW in 4b", noNrow, "4b", "E--TYPE: 5", {"POSFIL", "RDNEQ"}, false},
        {"unknown style", Contents{}, "xy", "E-Unexpected ThisReadType:xy", {"RDNEQ"}, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cap.clear();
        err.clear();
        const int unit = write("refused.har", t.contents);
        read(unit, true, t.style);
        EXPECT_EQ(err.trimmed(), t.error);
        for (const char* r : t.routines) EXPECT_TRUE(traced(r)) << r;
        EXPECT_EQ(advised(), t.advice);
        closeFile(unit);
    }

    // The readers of the variables and sets name their own unexpected style.
    cap.clear();
    err.clear();
    const int unit = write("style.har", Contents{});
    std::string names(15, ' ');
    std::vector<int> counts(1);
    int largest = 0, n = 0;
    headerarray::rdvars(unit, true, "zz", 1, "CAP", largest, n, {names.data(), 15, 1}, counts, err);
    // rdvars says ReadType where rdneq says ThisReadType, which tells the two refusals apart.
    EXPECT_EQ(err.trimmed(), "E-Unexpected ReadType:zz");
    EXPECT_TRUE(advised());
}

TEST_F(EquationsFileTest, CountsBeyondWhatTheFileHoldsAreRefused) {
    // A "4b" VARS block announcing 10^8 names in a file of a few hundred
    // bytes: no work storage is taken for them.
    const int unit = openUnit("huge.har");
    FixedString style(2, "4b");
    headerarray::qvflwt("wr", unit, style, err);
    ASSERT_EQ(platform::writeRecord(unit, {"VARS", 4}), 0);
    // Four blanks, then 1, 100000000 and 0; the file ends here, with none of the names.
    ASSERT_EQ(platform::writeRecord(unit, "    " + ha_testing::i4(1) + ha_testing::i4(100000000) + ha_testing::i4(0)), 0);
    Amounts a = read(unit, true, "4b");
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED SIZE OF DATA");
    // The announced number is already in numVariables when the call fails, so the amounts mean
    // nothing until err has been looked at.
    EXPECT_EQ(a.numVariables, 100000000);
    EXPECT_TRUE(traced("RDNEQSL"));
    EXPECT_FALSE(advised());
}

}  // namespace
