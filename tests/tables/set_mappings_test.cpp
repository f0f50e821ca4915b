// Set mappings: read from a Header Array file (the whole mapping, one
// element, a subset through the subset maps or the offsets), from the
// terminal and from a text file; each refusal and check of the
// places; the checks of the values, out of range and onto.
#include "tables/set_mappings.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/run_control.h"
#include "services/stored_input.h"
#include "tests/common/loop_signal.h"
#include "tests/tables/set_fixture.h"

namespace {

using set_testing::decoded;
using set_testing::SetTest;
using tables::rvinc5;

// What a read of a mapping is given.
struct Read {
    // Logical file 1 is the one dataFile() names in afn(1, 1); the tests pass -1 to have the names
    // typed at the terminal instead.
    int lfno = 1;
    std::string header = "MAPS";
    // How many names the read expects: 3 for the whole of DOM, 2 for the subset SUB. Another
    // number of strings at the header is refused.
    int count = 3;
    // Selects which part of the mapping is read: blank for the whole, "e" for one element, "n" for
    // a subset through its map in ssmp, "i" for a subset through its offset in ssios. The last two
    // go with a chain; a chain with a blank form ends in "E-Unexpected SSTP0".
    std::string form = " ";
    // Number of links of the chain in use. The array below has room for 6, and a length of 7 is
    // refused with the check "E 3 200".
    int chainLength = 0;
    std::array<std::int32_t, 6> chain{};
    // Used with form "e" and looked up in DOM without regard to case, so "Y" finds "y".
    std::string element = " ";
    // Place in the values, counted from 1, of the first domain element. Domain element k goes to
    // place start + k - 1, so an array of 3 is too short for DOM once start is 2.
    int start = 1;
};

// A mapping M from DOM to COD, with the subset SUB of DOM. set() places the names one after
// another, so DOM takes entries 1 to 3 of the element table, COD 4 and 5, and SUB 6 and 7. read()
// and check() both work on this layout and return the trimmed error text, empty on success.
class SetMappings : public SetTest {
protected:
    void SetUp() override {
        // Must come first: it allocates the set, subset, map and element tables that the lines
        // below fill.
        SetTest::SetUp();
        set(1, "DOM", {"x", "y", "z"});
        set(2, "COD", {"A", "B"});
        // SUB = {z, x} is subset 1 of DOM.
        set(3, "SUB", {"z", "x"});
        // The map of subset 1 starts at entry 5 of ssmp and gives the position in DOM of each
        // member in turn: z is element 3, x is element 1.
        rvinc5.ssmpst(1) = 5;
        tables::rvinc6.ssmp(5) = 3;
        tables::rvinc6.ssmp(6) = 1;
        // The unit the mapping files are read on. It belongs to the pool, which takes it back in
        // TearDown.
        rdun = poolUnit();
    }
    // Reads M as R describes into the member values, which the caller must size beforehand. Places
    // not written keep what they held, so a test can see exactly which were touched.
    std::string read(const Read& r) {
        fresh();
        const tables::RunTables& t = rvinc5;
        // The sizes go in with the codomain first (set 2), then the domain (set 1), and the first
        // positions in the same order. Swapping a pair would still compile.
        tables::zgrmpe(r.lfno, r.header, r.count, t.ssz(2), t.ssz(1), "M", "DOM", "COD", 0, values, r.start,
                       tables::rvinc3.MMEL, tables::rvinc3.stel, codomainElad ? *codomainElad : t.elad(2), t.elad(1),
                       r.chainLength, r.chain, "SUB", r.form, r.element, 0, tables::rvinc6.ssmp, 0, t.ssmpst, t.ssios,
                       rdun, lfnord, 1, t.MMNFL, t.afn, t.afs, err);
        return std::string(err.trimmed());
    }
    // Checks the values V as mapping M from set 1 to set 2. ONTO is the onto letter, ON false
    // turns the checks off, and START is the place in V of the first domain element.
    std::string check(const std::vector<std::int32_t>& v, const std::string& onto, bool on = true, int start = 1) {
        fresh();
        tables::zgchmr(on, "M", 1, 2, rvinc5.MMNST, rvinc5.ssz, 0, v, start, onto, "DOM", "COD", tables::rvinc3.MMEL,
                       tables::rvinc3.stel, codomainElad ? *codomainElad : rvinc5.elad(2), err);
        return std::string(err.trimmed());
    }

    // The filler -7 can't come from a read, since the positions in COD are 1 and 2, so it marks
    // the places left alone.
    std::vector<std::int32_t> values = std::vector<std::int32_t>(3, -7);
    // When set, stands in for COD's first position, which is 4, to try positions outside the
    // element table.
    std::optional<int> codomainElad;
    // Holds 1 after a read from logical file 1 and is kept from one read to the next, so tests
    // that close rdun between reads also set it back to 0.
    int lfnord = 0;
    int rdun = 0;
};

TEST_F(SetMappings, NamesAreReadFromAHeaderArrayFile) {
    // The names match without regard to case: with COD = {A, B}, "b", "A", "a" give 2, 1, 1.
    // Header "ONE " holds strings of length 1, so names shorter than 12 are accepted too.
    dataFile("maps.har", {}, {{"MAPS", 12, {"b", "A", "a"}}, {"ONE ", 1, {"B"}}, {"TWO ", 12, {"a", "b"}}});
    EXPECT_EQ(read({}), "");
    EXPECT_EQ(values, (std::vector<std::int32_t>{2, 1, 1}));
    EXPECT_TRUE(hasLine("  Reading the values of set mapping 'M'"));
    EXPECT_EQ(lfnord, 1);
    EXPECT_EQ(rvinc5.afs(1, 1)[0], 'r');

    // One element: its value goes to its place in the domain from START.
    values.assign(4, -7);
    // Y is element 2 of DOM and the places start at 2, so its value goes to place 2 + 2 - 1 = 3.
    // The array has 4 places because DOM from place 2 ends at 4.
    EXPECT_EQ(read({.header = "ONE ", .form = "e", .element = "Y", .start = 2}), "");
    EXPECT_EQ(values, (std::vector<std::int32_t>{-7, -7, 2, -7}));
    EXPECT_TRUE(hasLine("  Reading the values of set mapping 'M(\"Y\")'"));

    // A subset through its map: z and x, the rest untouched.
    values.assign(3, -7);
    // The file follows the order of SUB: "a" belongs to z and puts 1 in place 3, "b" belongs to x
    // and puts 2 in place 1.
    EXPECT_EQ(read({.header = "TWO ", .count = 2, .form = "n", .chainLength = 1, .chain = {1}}), "");
    EXPECT_EQ(values, (std::vector<std::int32_t>{2, -7, 1}));
    EXPECT_TRUE(hasLine("  Reading the values of set mapping 'M(SUB)'"));

    // An intertemporal subset through its offset: y and z.
    values.assign(3, -7);
    // With offset 1, member k of the subset is element k + 1 of DOM, so "a" and "b" go to places 2
    // and 3. The map in ssmp plays no part in this form.
    rvinc5.ssios(1) = 1;
    EXPECT_EQ(read({.header = "TWO ", .count = 2, .form = "i", .chainLength = 1, .chain = {1}}), "");
    EXPECT_EQ(values, (std::vector<std::int32_t>{-7, 1, 2}));
}

// A mapping of many elements acts on a signal while its names are looked
// up in the codomain: at the 4,096th the values before it are stored only.
TEST_F(SetMappings, ManyElementsStopAtASignal) {
    // More than 4,096, so that the look-up reaches a check point with names still to do.
    constexpr int kElements = 5000;
    dataFile("maps.har", {}, {{"MAPS", 12, std::vector<std::string>(kElements, "b")}});
    values.assign(kElements, -7);
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { read({.count = kElements}); }));
    // Indices here count from 0: 4094 is the 4,095th value, the last one stored, and 4095 is the
    // 4,096th, where the loop stopped.
    EXPECT_EQ(values[4094], 2);
    EXPECT_EQ(values[4095], -7);
}

TEST_F(SetMappings, RefusedReads) {
    dataFile("maps.har", {},
             {{"MAPS", 12, {"b", "A", "a"}},
              {"MAP4", 12, {"a", "b", "a", "b"}},
              {"LONG", 15, {"a", "b", "a"}},
              {"NOTC", 12, {"a", "C", "b"}},
              {"TWO ", 12, {"a", "b"}}});
    // One refused read: SETUP, if any, spoils the tables just before it, LINES must appear one
    // after another in the output, and ADVICE tells whether advice is expected as well.
    struct Case {
        std::string name;
        Read read;
        std::function<void()> setup;
        std::string error;
        std::vector<std::string> lines;
        bool advice;
    };
    // The bad values sit just outside a limit where they can. The element table has 60 entries, so
    // COD placed at 60 would end at 61; there are 6 subsets, so link 7 is beyond them; ssmp has 40
    // entries, so a map starting at 41 lies outside. Positions 0 and 4 miss DOM's 1 to 3 on either
    // side, and start 2 needs place 4 of an array of 3.
    const std::vector<Case> cases{
        {"4 strings", {.header = "MAP4"}, {}, "E-Unexpected number of strings",
         {"  %% Error reading elements for set mapping 'M'.", "   Expected 3 strings at header 'MAP4' but found 4."},
         false},
        {"strings of 15", {.header = "LONG"}, {}, "E-LENGTH ERROR IN SUBROUTINE GETCVC", {}, false},
        {"not in codomain", {.header = "NOTC"}, {}, "E-Element not in codomain",
         {"  %% The element 'C' is not in the codomain of", "      the set mapping 'M'."}, false},
        {"not in domain", {.header = "MAPS", .form = "e", .element = "w"}, {}, "E-Element not in domain of mapping",
         {"  %% Element \"w\" is not in the domain \"DOM\" of this mapping."}, false},
        {"no header", {.header = "NONE"}, {}, "E-HEADER NOT FOUND", {}, false},
        {"codomain at 0", {}, [this] { codomainElad = 0; }, decoded("E 1 110"), {}, false},
        {"codomain beyond", {}, [this] { codomainElad = 60; }, decoded("E 1 120"), {}, false},
        {"blank file name", {}, [] { rvinc5.afn(1, 1).assign(" "); }, "E-AFN problem", {"  [AFN(1,1) is blank.]"},
         true},
        {"link 0", {.header = "TWO ", .count = 2, .form = "n", .chainLength = 1, .chain = {0}}, {},
         decoded("E 3 110"), {}, false},
        {"link 7", {.header = "TWO ", .count = 2, .form = "i", .chainLength = 1, .chain = {7}}, {},
         decoded("E 3 120"), {}, false},
        {"place below", {.header = "TWO ", .count = 2, .form = "n", .chainLength = 1, .chain = {1}},
         [] { rvinc5.ssmpst(1) = -9653; }, decoded("E 3 130"), {}, false},
        {"place beyond", {.header = "TWO ", .count = 2, .form = "n", .chainLength = 1, .chain = {1}},
         [] { rvinc5.ssmpst(1) = 41; }, decoded("E 3 140"), {}, false},
        {"position 0", {.header = "TWO ", .count = 2, .form = "n", .chainLength = 1, .chain = {1}},
         [] { tables::rvinc6.ssmp(5) = 0; }, decoded("E 3 150"), {}, false},
        {"offset unset", {.header = "TWO ", .count = 2, .form = "i", .chainLength = 1, .chain = {1}},
         [] { rvinc5.ssios(1) = -9653; }, decoded("E 3 150"), {}, false},
        {"position 4", {.header = "TWO ", .count = 2, .form = "n", .chainLength = 1, .chain = {1}},
         [] { tables::rvinc6.ssmp(6) = 4; }, decoded("E 3 160"), {}, false},
        {"array too short", {.start = 2}, {}, decoded("E 3 180"), {}, false},
        {"chain of 7", {.header = "TWO ", .count = 2, .form = "n", .chainLength = 7}, {}, decoded("E 3 200"), {},
         false},
        {"chain without a form", {.header = "TWO ", .count = 2, .chainLength = 1, .chain = {1}}, {},
         "E-Unexpected SSTP0", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.assign(3, -7);
        codomainElad.reset();
        // The setups change tables shared by all the cases, so each case first puts back the
        // fixture's values. A new setup that changes something else needs its own line here.
        rvinc5.afn(1, 1).assign("maps.har");
        rvinc5.ssmpst(1) = 5;
        tables::rvinc6.ssmp(5) = 3;
        tables::rvinc6.ssmp(6) = 1;
        rvinc5.ssios(1) = 1;
        lfnord = 0;
        // Runs after the resets, which would otherwise undo it. The test for an empty function is
        // needed because calling one throws.
        if (c.setup) c.setup();
        EXPECT_EQ(read(c.read), c.error);
        EXPECT_TRUE(traced("ZGRMPE"));
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(testing_support::containsRun(textLines(), c.lines)) << cap.out();
        // The next case opens its file on the same unit, so it is given up here, together with the
        // reset of lfnord above.
        platform::closeUnit(rdun);
    }
}

// The names of a text data file: the "how much data" line, then one name a
// line.
TEST_F(SetMappings, NamesAreReadFromATextFile) {
    struct Case {
        std::string name, file, error;
        std::vector<std::string> lines;
        std::vector<std::int32_t> values;
    };
    // The length that counts is the one declared in the first line: the names of the second case
    // have one letter each, yet 13 is over the limit of 12. A text file has no headers, so the
    // header is passed blank and shows as ' ' in the message.
    const std::vector<Case> cases{
        {"three names", "! names\n 3 strings length 12 ;\nb\nA\na\n", "", {}, {2, 1, 1}},
        {"longer strings", " 3 strings length 13 ;\nb\nA\na\n", "E-Unexpected length of strings",
         {"  %% Error reading elements for set mapping 'M'.",
          "  Found strings of length 13 but expect strings of length 12 or less."},
         {-7, -7, -7}},
        {"another count", " 4 strings length 12 ;\nb\nA\na\nb\n", "E-Unexpected number of strings",
         {"  %% Error reading elements for set mapping 'M'.", "   Expected 3 strings at header ' ' but found 4."},
         {-7, -7, -7}},
        {"real data", " 3 real ;\n", "E-Unexpected input in non-recovery mode",
         {" Expected character data but found real data on the file.", " Line:  3 real ;"}, {-7, -7, -7}},
    };
    // Turns recovery off, the mode named in the error text that the real-data case expects.
    services::qvsrec(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.writeFile("maps.txt", c.file);
        rvinc5.afn(1, 1).assign("maps.txt");
        values.assign(3, -7);
        lfnord = 0;
        EXPECT_EQ(read({.header = " "}), c.error);
        // The refused files leave all three fillers in place: no value is stored before the first
        // line of the file has been accepted.
        EXPECT_EQ(values, c.values);
        // The routine's name is traced on failure only, so the good file must leave none.
        EXPECT_EQ(traced("ZGRMPE"), !c.error.empty());
        EXPECT_TRUE(testing_support::containsRun(textLines(), c.lines)) << cap.out();
        platform::closeUnit(rdun);
    }
}

TEST_F(SetMappings, NamesAreTypedAtTheTerminal) {
    // Four answers for three reads: the first takes "B", "a", "A", the second takes "b", and the
    // third finds none left.
    scratch.writeFile("answers.sti", "B\na\nA\nb\n");
    const int input = poolUnit();
    ASSERT_EQ(platform::openFile(input, "answers.sti", platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
    // Makes the opened file the source of the answers, in place of someone typing.
    services::qvssti('u', input, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(read({.lfno = -1}), "");
    EXPECT_EQ(values, (std::vector<std::int32_t>{2, 1, 1}));
    EXPECT_TRUE(testing_support::containsRun(textLines(), {"  Reading the set mapping 'M' which maps",
                                                           "   the set 'DOM' into the set 'COD'.",
                                                           "  Expecting 3 character strings, all elements of",
                                                           "   the set 'COD'. Please input them one per line."}))
        << cap.out();
    values.assign(3, -7);
    // The one answer left, "b", gives 2, which goes to place 3 because z is element 3 of DOM.
    EXPECT_EQ(read({.lfno = -1, .form = "e", .element = "z"}), "");
    EXPECT_EQ(values, (std::vector<std::int32_t>{-7, -7, 2}));
    EXPECT_TRUE(hasLine(" Just reading where the mapping maps the element \"z\".")) << cap.out();
    // The answers have run out.
    values.assign(3, -7);
    // Just some error is asked for, not its text. The lines checked next are shown before the
    // input is read, so they appear although the read fails.
    EXPECT_NE(read({.lfno = -1, .count = 2, .form = "n", .chainLength = 1, .chain = {1}}), "");
    EXPECT_TRUE(hasLine(" Just reading where the mapping maps the elements of")) << cap.out();
    EXPECT_TRUE(hasLine("  the subset SUB.")) << cap.out();
    EXPECT_TRUE(traced("ZGRMPE"));
}

// ---- Checks of the values ------------------------------------------------------------

TEST_F(SetMappings, ValuesOutOfRangeAreAllReported) {
    // Both bad values are reported, not just the first. Nothing maps onto B here either, but the
    // onto check isn't reached once a value is out of range.
    EXPECT_EQ(check({0, 3, 1}, "o"), "E-Set mapping goes out of range");
    EXPECT_TRUE(testing_support::containsRun(textLines(), {"  %% The value 0 in position 1 of set mapping 'M'",
                                                           "      is out of range.",
                                                           "  (This value should be between 1 and 2.)",
                                                           "  %% The value 3 in position 2 of set mapping 'M'",
                                                           "      is out of range.",
                                                           "  (This value should be between 1 and 2.)"}))
        << cap.out();
    EXPECT_FALSE(outContains("not onto"));
    EXPECT_FALSE(advised());
    EXPECT_TRUE(traced("ZGCHMR"));
}

TEST_F(SetMappings, AMappingNotOnto) {
    // The error text carries the mapping's name padded with blanks, while the lines shown to the
    // user have it trimmed.
    EXPECT_EQ(check({1, 1, 1}, "o"), "E-Mapping M            is not onto");
    EXPECT_TRUE(testing_support::containsRun(textLines(), {"  %% Set mapping \"M\" is not onto since nothing from",
                                                           "   set \"DOM\" maps onto element \"B\" of set \"COD\"."}))
        << cap.out();
    EXPECT_FALSE(advised());
    // Without the codomain's names: the element's number.
    for (int elad : {0, -1, 60}) {
        SCOPED_TRACE(elad);
        // At 60, A would be the last entry of the element table and B would fall outside it. A
        // read refuses the positions 0 and 60, but this check still gives its verdict and shows
        // the number 2 instead of the name.
        codomainElad = elad;
        EXPECT_EQ(check({1, 1, 1}, "o"), "E-Mapping M            is not onto");
        EXPECT_TRUE(testing_support::containsRun(
            textLines(), {"  %% Set mapping \"M\" is not onto since nothing from",
                          "   set \"DOM\" maps onto element number 2 of set \"COD\"."}))
            << cap.out();
    }
}

TEST_F(SetMappings, TheOntoLetter) {
    struct Case {
        std::string onto;
        std::vector<std::int32_t> values;
        bool on;
        std::string error;
        bool advice;
    };
    // The values 1, 1, 1 miss B, yet only "o" would object: "?" and blank accept them. An unknown
    // letter is an error of its own, with advice, except when the checks are off; then even values
    // of 9 pass.
    for (const Case& c : std::vector<Case>{{"o", {2, 1, 1}, true, "", false},
                                           {"?", {1, 1, 1}, true, "", false},
                                           {" ", {1, 1, 1}, true, "", false},
                                           {"x", {1, 1, 1}, true, "E-Unexpected ONTOCH: x", true},
                                           {"x", {9, 9, 9}, false, "", false}}) {
        SCOPED_TRACE("'" + c.onto + "'");
        EXPECT_EQ(check(c.values, c.onto, c.on), c.error);
        EXPECT_EQ(advised(), c.advice);
    }
    // The values must lie within the caller's array.
    EXPECT_EQ(check({1, 2, 1}, "o", true, 2), decoded("E 3 120"));
}

}  // namespace
