// Component lists written with wrptr and read back with rptrd in both
// write types: the headers and records, the write type learned from the
// file, out-of-order numbers as a warning, and the checks of a list read.
#include "closure/component_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/set_headers.h"
#include "headerarray/matrices.h"
#include "services/run_control.h"
#include "tests/closure/solution_files.h"

namespace {

using solution_testing::decodedLabel;

// A list for three variables of 10, 10 and 4 components: all of the
// first, components 2, 5 and 9 of the second, none of the third.
struct ComponentList {
    std::vector<int> ncomp{10, 10, 4};
    // A count equal to the variable's components means all of them and a count of 0 means none;
    // neither puts numbers in LIST. Only a count in between does, here the 3 numbers of the second
    // variable.
    std::vector<int> counts{10, 3, 0};
    std::vector<int> list{2, 5, 9};
    int listdim = 8;
    // Taken from COUNTS, not NCOMP, so a test that replaces the counts also changes how many
    // variables are written and read.
    int nvar() const { return static_cast<int>(counts.size()); }
};

class ComponentLists : public solution_testing::SolutionFileTest {
protected:
    // Writes L at HEADER.
    void write(int unit, const std::string& header, const std::string& style, const ComponentList& l,
               const std::string& longName = "Exogenous components") {
        std::vector<int> room = l.list;
        // The array handed over has the full LISTDIM entries, padded with zeros, while the length
        // passed is that of the real list. The padding is thus room and not part of what is
        // written.
        room.resize(static_cast<std::size_t>(l.listdim), 0);
        closure::wrptr(unit, header, style, longName, l.nvar(), l.nvar(), l.counts, static_cast<int>(l.list.size()),
                       l.listdim, room, err);
    }
    // Reads the list at HEADER for the variables of L into COUNTS, LIST and
    // LENGTH.
    void read(int unit, const std::string& header, bool known, const std::string& style, const ComponentList& l,
              int nvar = -1) {
        // After writing, the unit stands behind the last record; each read has to look for its
        // header from the start.
        rewind(unit);
        if (nvar < 0) nvar = l.nvar();
        // The results are filled with -9 beforehand so that anything the reader leaves unset shows
        // up in a comparison. At least one count is kept even for the request with no variables.
        counts.assign(static_cast<std::size_t>(std::max(nvar, 1)), -9);
        list.assign(static_cast<std::size_t>(l.listdim), -9);
        length = -9;
        closure::rptrd(unit, header, known, style, nvar, l.ncomp, counts, length, l.listdim, "MMLIST", list, err);
    }
    // LENGTH may still be -9 after a failed read; the lower bound of 0 then gives an empty list
    // instead of an invalid range.
    std::vector<int> listRead() const { return std::vector<int>(list.begin(), list.begin() + std::max(length, 0)); }

    std::vector<int> counts, list;
    int length = 0;
};

TEST_F(ComponentLists, ListsReadBackAsWrittenInBothWriteTypes) {
    const ComponentList l;
    for (const std::string style : {"ha", "4b"}) {
        // When the write type is not given, a blank style is passed and the reader has to find the
        // type in the file itself.
        for (const bool known : {true, false}) {
            SCOPED_TRACE(style + (known ? " given" : " from the file"));
            const std::string file = "l_" + style + (known ? "k" : "") + ".sl4";
            // Other headers before and after the list, so that the reader
            // has to look for it.
            const int unit = newFile(file, style);
            closure::wmodel(unit, style, "M", 1, "id", err);
            ComponentList other;
            // None of the first variable, all of the second, and component 4 of the third. It
            // differs from L in each count, so reading the wrong header cannot go unnoticed.
            other.counts = {0, 10, 1};
            other.list = {4};
            write(unit, "ORND", style, other, "Endogenous components");
            write(unit, "XSHK", style, l, "Shocked components");
            write(unit, "OREX", style, other);
            ASSERT_EQ(err.trimmed(), "") << cap.out();
            read(unit, "XSHK", known, known ? style : "  ", l);
            ASSERT_EQ(err.trimmed(), "") << cap.out();
            EXPECT_EQ(counts, l.counts);
            EXPECT_EQ(length, 3);
            EXPECT_EQ(listRead(), l.list);
            read(unit, "OREX", known, known ? style : "  ", other);
            ASSERT_EQ(err.trimmed(), "") << cap.out();
            EXPECT_EQ(counts, other.counts);
            EXPECT_EQ(listRead(), other.list);
            closeFile(unit);
            if (style == "4b") {
                const std::vector<std::string> r = records(file);
                EXPECT_EQ(heads(file), (std::vector<std::string>{"XXWT", "MODL", "ORND", "XSHK", "OREX"}));
                std::size_t at = after(r, "XSHK");
                // blockAt moves AT on past the block it returns, so the order of these two calls
                // matters: the counts come first under the header, then the numbers.
                EXPECT_EQ(blockAt(r, at).integers, l.counts);
                EXPECT_EQ(blockAt(r, at).integers, l.list);
            } else {
                // In this write type the numbers get a header of their own, made of the first
                // three characters and "L": XSHK gives XSHL. The "4b" file above keeps both parts
                // under one header.
                EXPECT_EQ(harHeaders(file), (std::vector<std::string>{"XXWT", "MODL", "ORND", "ORNL", "XSHK",
                                                                      "XSHL", "OREX", "OREL"}));
                EXPECT_EQ(harArray(file, "XSHK").longName, "Shocked components");
                EXPECT_EQ(harArray(file, "XSHK").dims, (std::vector<int>{3, 1}));
                EXPECT_EQ(harArray(file, "XSHL").longName, "LIST for Shocked components");
            }
        }
    }
}

TEST_F(ComponentLists, TheListHeaderTakesTheFirst61CharactersOfTheLongName) {
    const ComponentList l;
    // 67 characters, kept whole at XSHK. At XSHL the prefix "LIST for " takes 9, and 61 more make
    // 70, so the name ends at the "b".
    const std::string longName = std::string(60, 'a') + "bcdefgh";
    const int unit = newFile("n.sl4", "ha");
    write(unit, "XSHK", "ha", l, longName);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_EQ(harArray("n.sl4", "XSHK").longName, longName);
    EXPECT_EQ(harArray("n.sl4", "XSHL").longName, "LIST for " + std::string(60, 'a') + "b");
}

TEST_F(ComponentLists, WriterRefusals) {
    struct Case {
        const char* what;
        std::string header, style;
        int nvar, nvdim, length, listdim;
        std::string error;
    };
    // In the first case the fourth character is already "L", so the header derived for the numbers
    // would equal the one for the counts. The others break one limit each: 9 numbers in room for
    // 8, no variables, 3 variables in tables for 2, and a write type that is neither "ha" nor
    // "4b".
    const Case cases[] = {
        {"list header equal to the header", "ORNL", "ha", 3, 3, 3, 8, "E-Headers must not agree"},
        {"list longer than its room", "XSHK", "ha", 3, 3, 9, 8, decodedLabel("E 1 110")},
        {"no variable", "XSHK", "ha", 0, 3, 3, 8, decodedLabel("E 1 120")},
        {"more variables than the tables", "XSHK", "4b", 3, 2, 3, 8, decodedLabel("E 1 130")},
        {"another write type", "XSHK", "h4", 3, 3, 3, 8, "E-Unexpected WriteType:h4"},
    };
    const ComponentList l;
    std::vector<int> room = l.list;
    // Nine entries, so that the case of length 9 has an array that really is that long and the
    // refusal comes from LISTDIM alone.
    room.resize(9, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        err.clear();
        const int unit = newFile("w.sl4", "ha");
        closure::wrptr(unit, c.header, c.style, "long name", c.nvar, c.nvdim, l.counts, c.length, c.listdim, room,
                       err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("WRPTR"));
        closeFile(unit);
    }
}

TEST_F(ComponentLists, NumbersOutOfOrderAreACountedWarning) {
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        err.clear();
        ComponentList l;
        l.ncomp = {10};
        l.counts = {2};
        // Equal neighbours are enough for the warning, since the order must be strictly
        // increasing. Both numbers are within 1 to 10, so no other check of the reader applies.
        l.list = {5, 5};
        const int unit = newFile("w" + style + ".sl4", style);
        write(unit, "XSHK", style, l);
        ASSERT_EQ(err.trimmed(), "");
        cap.clear();
        int before = 0;
        // Fetches the number of warnings so far; comparing it with the number after the read shows
        // that exactly one was added.
        services::qvwrn("hm", before);
        read(unit, "XSHK", false, "  ", l);
        EXPECT_EQ(err.trimmed(), "W-Components not in increasing order");
        // The warning does not stop the read: ERR holds a "W-" text, but the list and the counts
        // are delivered as they stand in the file.
        EXPECT_EQ(listRead(), (std::vector<int>{5, 5}));
        EXPECT_EQ(counts, (std::vector<int>{2}));
        int after = 0;
        services::qvwrn("hm", after);
        EXPECT_EQ(after, before + 1);
        EXPECT_TRUE(testing_support::containsRun(
            textLines(), {"  %%WARNING IN RPTRD", "  Components in list for variable number  1",
                          "  are not in strictly increasing order.", "  When J= 2", "  N3= 5 and N4= 5"}))
            << cap.out();
        closeFile(unit);
    }
}

TEST_F(ComponentLists, ChecksOfAListRead) {
    struct Case {
        const char* what;
        std::vector<int> counts, list;
        std::string error;
    };
    // Variables of 10 and 4 components; lists written as given.
    const Case cases[] = {
        {"negative count", {-1, 0}, {}, decodedLabel("E 2 210")},
        {"count above the components", {11, 0}, {}, decodedLabel("E 2 220")},
        {"numbers beyond the list", {3, 2}, {1, 2, 3, 1}, decodedLabel("E 4 230")},
        {"number below 1", {2, 0}, {0, 3}, decodedLabel("E 2 230")},
        {"number above the components", {2, 0}, {3, 11}, decodedLabel("E 2 240")},
        {"list longer than the numbers used", {2, 0}, {3, 4, 5}, decodedLabel("E 4 240")},
    };
    for (const std::string style : {"ha", "4b"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(style + ": " + c.what);
            ComponentList l;
            l.ncomp = {10, 4};
            l.counts = c.counts;
            l.list = c.list;
            cap.clear();
            err.clear();
            const int unit = newFile("c.sl4", style);
            write(unit, "XSHK", style, l);
            // The writer accepts these lists as given, so the error expected below can come only
            // from the reader.
            ASSERT_EQ(err.trimmed(), "");
            read(unit, "XSHK", true, style, l);
            EXPECT_EQ(err.trimmed(), c.error);
            EXPECT_TRUE(advised());
            EXPECT_TRUE(traced("RPTRD"));
            closeFile(unit);
        }
    }
}

TEST_F(ComponentLists, FailuresOfTheReadItself) {
    ComponentList l;
    // No variable.
    int unit = newFile("a.sl4", "ha");
    write(unit, "XSHK", "ha", l);
    // The file itself is good; only the 0 variables asked for are at fault.
    read(unit, "XSHK", true, "ha", l, 0);
    EXPECT_EQ(err.trimmed(), decodedLabel("E 1 110"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("RPTRD"));

    // Another write type.
    cap.clear();
    err.clear();
    read(unit, "XSHK", true, "zz", l);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ReadType:zz");
    EXPECT_TRUE(advised());
    closeFile(unit);

    // A "4b" list of fewer counts than variables.
    cap.clear();
    err.clear();
    unit = newFile("b.sl4", "4b");
    write(unit, "XSHK", "4b", l);
    // The fourth component count matches the 4 variables asked for below, so the mismatch lies in
    // the file, which was written with 3 counts.
    l.ncomp.push_back(3);
    read(unit, "XSHK", true, "4b", l, 4);
    EXPECT_EQ(err.trimmed(), decodedLabel("E 2 150"));
    EXPECT_TRUE(traced("RPTRD"));
    closeFile(unit);

    // An "ha" list whose numbers are not one column.
    cap.clear();
    err.clear();
    // Drops the fourth component count added above, so that the shape of the numbers is the only
    // fault left.
    l = ComponentList{};
    unit = newFile("c.sl4", "ha");
    const std::vector<int> numbers{2, 5, 9, 1};
    headerarray::putiv(unit, "XSHK", l.counts, 3, 1, 3, 1, "counts", err);
    // Written directly with putiv, since wrptr offers no way to choose a shape. The four numbers
    // go in as 2 by 2, where the reader accepts a single column.
    headerarray::putiv(unit, "XSHL", numbers, 4, 1, 2, 2, "numbers", err);
    ASSERT_EQ(err.trimmed(), "");
    read(unit, "XSHK", true, "ha", l);
    EXPECT_EQ(err.trimmed(), "E-Expect NCREAD=1");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("RPTRD"));
    closeFile(unit);

    // A missing header.
    cap.clear();
    err.clear();
    unit = newFile("d.sl4", "ha");
    write(unit, "OREX", "ha", l);
    read(unit, "XSHK", false, "  ", l);
    // Only the kind of failure is checked here, together with the trace through the reader, not
    // the text of the message.
    EXPECT_TRUE(services::isError(err));
    EXPECT_TRUE(traced("RPTRD"));
}

}  // namespace
