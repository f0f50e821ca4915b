// Sections of arrays moved to and from work vectors: both directions, the
// subset mappings, every refusal and every check of a mapped position; the
// comment lines in front of an array written as text.
#include "statements/array_slices.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"

namespace {

using services::FixedString;
using Seven = std::array<int, 7>;
using Lines = std::vector<std::string>;

// One slice copy: a 3 by 4 array holding 1 to 12 unless changed.
struct Slice {
    // 'f' gathers from array into vector and 't' writes vector back into array. The tests fill
    // this struct with designated initializers, so the fields must stay in the order in which
    // those name them.
    char mode = 'f';
    // The room in vector as told to zgtiss, apart from the vector's real length. It must cover the
    // product of the counts: 3 by 1 needs 3, so a size of 2 is refused even while vector still
    // holds three entries.
    int size = 3;
    std::string name = "DWA";
    Seven count{3, 1, 1, 1, 1, 1, 1};
    Seven decl{3, 4, 1, 1, 1, 1, 1};
    Seven start{1, 2, 1, 1, 1, 1, 1};
    // The mapping of each dimension: 0 leaves the positions as start and count give them, n above
    // 0 sends them through n tables in ssmp, and -n adds n offsets from ssios. mapList says which
    // tables or subsets.
    Seven nssmap{};
    std::vector<std::int32_t> mapList{};
    std::vector<std::int32_t> vector = std::vector<std::int32_t>(3, 0);
    std::vector<std::int32_t> array = countUp(12);

    // Filled this way the array shows where a value came from: the first index runs fastest, so
    // element (i, j) of the 3 by 4 array holds i + 3 * (j - 1), and (2, 3) holds 8.
    static std::vector<std::int32_t> countUp(int n) {
        std::vector<std::int32_t> v(static_cast<std::size_t>(n));
        std::iota(v.begin(), v.end(), 1);
        return v;
    }
};

class ArraySlices : public ha_testing::HeaderArrayTest {
protected:
    // The subset-map store: ssmp(11..12) = 3, 1 (a subset {z, x} of a
    // set of 3); ssmp(21..23) = 2, 3, 1; ssios = 1, 2.
    std::vector<std::int32_t> ssmp = [] {
        // A mapList entry is an offset into this store: entry 10 sends position 1 to ssmp(11) = 3
        // and position 2 to ssmp(12) = 1. The zeros matter too, since a mapped position of 0 must
        // be refused.
        std::vector<std::int32_t> v(30, 0);
        v[10] = 3;
        v[11] = 1;
        v[20] = 2;
        v[21] = 3;
        v[22] = 1;
        return v;
    }();
    std::vector<std::int32_t> ssios{1, 2};

    std::string run(Slice& s) {
        // Both are emptied first so that text left by an earlier call can't satisfy a later check.
        // The slice itself is changed in place.
        err.clear();
        cap.clear();
        statements::zgtiss(s.mode, s.size, s.name, s.vector, s.count, s.decl, s.array, s.start, ssmp, s.nssmap,
                           s.mapList, ssios, err);
        return std::string(err.trimmed());
    }
    static std::string decoded(std::string_view label) {
        FixedString e = services::newErrorText();
        services::dcdev(label, e);
        return std::string(e.trimmed());
    }
};

TEST_F(ArraySlices, AColumnGatheredAndPutBack) {
    Slice s;
    EXPECT_EQ(run(s), "");
    EXPECT_EQ(s.vector, (std::vector<std::int32_t>{4, 5, 6}));
    s.mode = 't';
    s.vector = {-1, -2, -3};
    EXPECT_EQ(run(s), "");
    EXPECT_EQ(s.array, (std::vector<std::int32_t>{1, 2, 3, -1, -2, -3, 7, 8, 9, 10, 11, 12}));

    // A row: the second index runs, the first is fixed at 2.
    Slice row{.size = 4, .count = {1, 4, 1, 1, 1, 1, 1}, .start = {2, 1, 1, 1, 1, 1, 1}, .vector = {0, 0, 0, 0}};
    EXPECT_EQ(run(row), "");
    EXPECT_EQ(row.vector, (std::vector<std::int32_t>{2, 5, 8, 11}));

    // The whole array, as it stands; a count of 0 moves nothing.
    Slice whole{.size = 12, .count = {3, 4, 1, 1, 1, 1, 1}, .start = {1, 1, 1, 1, 1, 1, 1},
                .vector = std::vector<std::int32_t>(12, 0)};
    EXPECT_EQ(run(whole), "");
    EXPECT_EQ(whole.vector, Slice::countUp(12));
    // The count of 0 in dimension 2 makes the product 0, which is why a size of 0 and an empty
    // vector are enough.
    Slice none{.size = 0, .count = {3, 0, 1, 1, 1, 1, 1}, .vector = {}};
    EXPECT_EQ(run(none), "");
}

TEST_F(ArraySlices, ThroughSubsetMappings) {
    struct Case {
        std::string name;
        int count;
        int nssmap;
        std::vector<std::int32_t> mapList;
        std::vector<std::int32_t> gathered;
    };
    // The first column of the 3 by 4 array (values 1, 2, 3).
    const std::vector<Case> cases{
        {"one mapping", 2, 1, {10}, {3, 1}},
        {"two mappings, the first listed first", 2, 2, {10, 20}, {1, 2}},
        {"offsets of two subsets", 1, -2, {1, 1}, {3}},
        {"offset of one subset", 2, -1, {1}, {2, 3}},
    };
    // With {10, 20}, position 1 becomes ssmp(10 + 1) = 3 and then ssmp(20 + 3) = 1, while position
    // 2 becomes 1 and then ssmp(21) = 2. With -2 and {1, 1}, ssios(1) = 1 is added twice, so
    // position 1 becomes 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slice s{.size = c.count, .count = {c.count, 1, 1, 1, 1, 1, 1}, .start = {1, 1, 1, 1, 1, 1, 1},
                .nssmap = {c.nssmap, 0, 0, 0, 0, 0, 0}, .mapList = c.mapList,
                .vector = std::vector<std::int32_t>(static_cast<std::size_t>(c.count), 0)};
        EXPECT_EQ(run(s), "");
        EXPECT_EQ(s.vector, c.gathered);
    }
    // The entries of dimension 2 follow those of dimension 1.
    Slice s{.size = 4, .count = {2, 2, 1, 1, 1, 1, 1}, .start = {1, 1, 1, 1, 1, 1, 1},
            .nssmap = {1, -1, 0, 0, 0, 0, 0}, .mapList = {10, 1}, .vector = {0, 0, 0, 0}};
    // Dimension 1 uses entry 10 and so takes rows 3 and 1; dimension 2 uses entry 1, an offset of
    // 1, and takes columns 2 and 3. Elements (3, 2), (1, 2), (3, 3) and (1, 3) hold 6, 4, 9 and 7.
    EXPECT_EQ(run(s), "");
    EXPECT_EQ(s.vector, (std::vector<std::int32_t>{6, 4, 9, 7}));
}

TEST_F(ArraySlices, Refusals) {
    struct Case {
        std::string name;
        std::function<void(Slice&)> change;
        std::string error;
        bool advice;
    };
    // The default slice is valid, so the refusal comes from what a case changes. The first case is
    // refused although positions 2 and 3 lie inside the declared 4: a start of 2 does not go with
    // a count of 2.
    const std::vector<Case> cases{
        {"start 2, count 2", [](Slice& s) { s.count = {1, 2, 1, 1, 1, 1, 1}; }, "E-BS,N problem", true},
        {"beyond the declared size",
         [](Slice& s) {
             // Start 3 with count 2 would end at 3 + 2 - 1 = 4, past the declared 3. A start above
             // 1 with a count above 1 is refused by itself, so this case also fixes which of the
             // two errors wins.
             s.count = {1, 2, 1, 1, 1, 1, 1};
             s.start = {1, 3, 1, 1, 1, 1, 1};
             s.decl = {1, 3, 1, 1, 1, 1, 1};
         },
         "E-BS,N,BD problem", true},
        {"another mode", [](Slice& s) { s.mode = 'x'; }, "E-ACT problem", true},
        {"vector one short, writing back", [](Slice& s) { s.mode = 't', s.size = 2; }, "E-DSVECT problem", true},
        {"vector one short, cannot grow", [](Slice& s) { s.name = "?", s.size = 2; }, "E-DSVECT problem", true},
        {"vector one short, can grow", [](Slice& s) { s.size = 2; }, "E-Parameter value problem", true},
        {"ssmp entry below 1",
         [](Slice& s) {
             s.nssmap[0] = 1;
             s.mapList = {-2};
         },
         decoded("E 3 110"), false},
        {"ssmp entry past its end",
         [](Slice& s) {
             s.nssmap[0] = 1;
             s.mapList = {30};
         },
         decoded("E 3 120"), false},
        {"subset number 0",
         [](Slice& s) {
             s.nssmap[0] = -1;
             s.mapList = {0};
         },
         decoded("E 3 130"), false},
        {"subset number past ssios",
         [](Slice& s) {
             s.nssmap[0] = -1;
             s.mapList = {3};
         },
         decoded("E 3 140"), false},
        {"store entry of 0",
         [](Slice& s) {
             s.nssmap[0] = 1;
             s.mapList = {0};
         },
         decoded("E 3 150"), false},
        {"offset past the declared size",
         [](Slice& s) {
             // ssios(2) = 2 moves positions 1, 2 and 3 to 3, 4 and 5, and the second of them
             // already exceeds the declared 3.
             s.nssmap[0] = -1;
             s.mapList = {2};
         },
         decoded("E 3 160"), false},
        {"mapping list too short", [](Slice& s) { s.nssmap[0] = 2; }, decoded("E 3 170"), false},
        {"array shorter than declared", [](Slice& s) { s.array.resize(11); }, decoded("E 3 180"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slice s;
        c.change(s);
        // Copied after the change, because one case shortens the array itself. That case is
        // refused although column 2 ends at position 6: the array must cover the whole declared 3
        // by 4.
        const std::vector<std::int32_t> before = s.array;
        EXPECT_EQ(run(s), c.error);
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGTISS"));
        EXPECT_EQ(s.vector, (std::vector<std::int32_t>{0, 0, 0}));  // nothing moved
        EXPECT_EQ(s.array, before);
    }
    Slice s{.size = 2};
    run(s);
    EXPECT_TRUE(outContains("(Parameter problem with 'DWA'.)")) << cap.out();
}

TEST_F(ArraySlices, RealArrays) {
    std::vector<float> array{1.5f, 2.5f, 3.5f, 4.5f}, vector(2, 0.0f);
    const Seven count{1, 2, 1, 1, 1, 1, 1}, decl{2, 2, 1, 1, 1, 1, 1}, start{2, 1, 1, 1, 1, 1, 1}, nssmap{};
    statements::zgtrss('f', 2, "DWA", vector, count, decl, array, start, ssmp, nssmap, {}, ssios, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(vector, (std::vector<float>{2.5f, 4.5f}));
    statements::zgtrss('t', 1, "?", vector, count, decl, array, start, ssmp, nssmap, {}, ssios, err);
    EXPECT_EQ(err.trimmed(), "E-DSVECT problem");
    EXPECT_TRUE(traced("ZGTRSS"));
}

// The set tables of the comment lines: SSECT_COMM (D3, D4), RGN (R1, R2).
struct Tables {
    std::vector<std::int32_t> sizes{2, 2};
    std::string names = ha_testing::namesOf({"SSECT_COMM", "RGN"});
    std::string codes = "kk";
    std::vector<std::int32_t> first{1, 3};
    std::string elements = ha_testing::namesOf({"D3", "D4", "R1", "R2"});
    textdata::SetTables view() const {
        return {sizes, {names.data(), 12, 2}, {codes.data(), 1, 2}, first, {elements.data(), 12, 4}};
    }
};

class CommentLines : public ArraySlices {
protected:
    // The lines written to a file for NAME with NARG arguments over SETS.
    Lines written(const std::string& name, int narg, const Seven& count, const std::string& label,
                  const std::vector<int>& sets = {}, const std::vector<int>& codes = {}) {
        // sets and codes run in step with the arguments: code 0 prints the set's name, 1 prints
        // its first element in quotes and -1 prints %1. The unit is closed before the file is read
        // back, so the text is complete.
        const int unit = openText("out.txt");
        err.clear();
        statements::zghwct(unit, name, narg, Seven{1, 1, 1, 1, 1, 1, 1}, count, ',', label, sets, codes, tables.view(),
                           err);
        closeFile(unit);
        return testing_support::lines(testing_support::ScratchDir::readFile("out.txt"));
    }
    Tables tables;
};

TEST_F(CommentLines, ASingleNumber) {
    EXPECT_EQ(written("X", 0, Seven{}, " "),
              (Lines{" ", " !", " ! Values of X  (a single number)", " !------------", " !"}));
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(CommentLines, AnArrayOfTheExample) {
    const Lines l = written("TMSK_HAT", 3, Seven{2, 2, 2, 1, 1, 1, 1}, " ", {1, 2, 2}, {0, 0, 0});
    EXPECT_EQ(l, (Lines{" ", " !", " ! Values of TMSK_HAT(SSECT_COMM,RGN,RGN) - an array of size 2x2x2",
                        " !---------------------------------------", " !"}));
}

TEST_F(CommentLines, TheSizeOnALineOfItsOwn) {
    const std::string name = "AVERYLONGNAME_OF_A_COEFFICIENT_THAT_IS_LONG";
    const Lines l = written(name, 3, Seven{2, 2, 2, 1, 1, 1, 1}, " ", {1, 2, 2}, {0, 0, -1});
    // This line has 75 characters; the remark " - an array of size 2x2x2" would add 25, so the
    // size moves below the underline.
    const std::string line = " ! Values of " + name + "(SSECT_COMM,RGN,%1)";
    EXPECT_EQ(l, (Lines{" ", " !", line, " !" + std::string(line.size() - 2, '-'), " !",
                        " ! This array is of size 2x2x2", " !"}));
}

TEST_F(CommentLines, Labels) {
    // In brackets a label of 74 makes a line of 4 + 74 + 1 = 79 characters, and one of 75 would
    // make 80, so it is printed bare. Leading blanks are dropped.
    const std::string l74(74, 'a'), l75(75, 'b');
    Lines l = written("X", 0, Seven{}, "   " + l74);
    EXPECT_EQ(Lines(l.end() - 2, l.end()), (Lines{" ! [" + l74 + "]", " !"}));
    l = written("X", 0, Seven{}, l75);
    EXPECT_EQ(Lines(l.end() - 2, l.end()), (Lines{" ! " + l75, " !"}));
}

// A name of 15 characters with seven fixed elements: the line and the
// underline stay within their 128 characters.
TEST_F(CommentLines, TheLineIsCutAt128) {
    tables.sizes = {2, 99};
    tables.names = ha_testing::namesOf({"SSECT_COMM", "BIG"});
    const std::vector<int> sets(7, 2), codes(7, 1);
    tables.elements = ha_testing::namesOf({"D3", "D4", "ELEMENT_NO_1"});
    const Lines l = written(std::string(15, 'N'), 7, Seven{1, 1, 1, 1, 1, 1, 1}, " ", sets, codes);
    EXPECT_EQ(err.trimmed(), "");
    const std::string full = " ! Values of " + std::string(15, 'N') + "(\"ELEMENT_NO_1\",\"ELEMENT_NO_1\"," +
                             "\"ELEMENT_NO_1\",\"ELEMENT_NO_1\",\"ELEMENT_NO_1\",\"ELEMENT_NO_1\",\"ELEMENT_NO_1\")";
    ASSERT_EQ(full.size(), 134u);
    std::string joined;
    std::size_t underline = 0;
    // Skips the two opening lines and joins the pieces up to the underline. A continued piece
    // begins with a "!" that is not part of the text, so it is removed before joining.
    for (std::size_t i = 2; i < l.size(); ++i) {
        if (l[i].starts_with(" !-")) {
            underline = i;
            break;
        }
        joined += i > 2 && l[i].starts_with("!") ? l[i].substr(1) : l[i];  // a continued line
    }
    ASSERT_GT(underline, 0u);
    EXPECT_EQ(joined, full.substr(0, 128));
    std::size_t dashes = 0;
    for (std::size_t i = underline; i < l.size() && l[i] != " !"; ++i)
        dashes += static_cast<std::size_t>(std::count(l[i].begin(), l[i].end(), '-'));
    EXPECT_EQ(dashes, 126u);  // 128 less the " !"
}

}  // namespace
