// The small text writers: the preamble of a new text data file, a set as a
// GAMS list, a mapping as a text data file; the argument descriptions,
// texts placed in a field and position texts.
#include "textdata/small_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "tests/common/scratch.h"
#include "services/assertions.h"
#include "tests/headerarray/ha_files.h"

namespace {

using services::FixedString;

// The base fixture supplies the shared state used below: the error text err, the capture cap and
// the scratch directory. Tests that call a writer again after an error clear err first, so that
// each expectation belongs to one call.
class TextWriters : public ha_testing::HeaderArrayTest {
protected:
    // Expands a message label through dcdev into a fresh error text, so a test can compare against
    // the message without spelling it out. The fixture's own err is left alone.
    static std::string decoded(std::string_view label) {
        FixedString e = services::newErrorText();
        services::dcdev(label, e);
        return std::string(e.trimmed());
    }
};

TEST_F(TextWriters, ThePreambleIsNineLines) {
    const int unit = openText("new.txt");
    textdata::txtbgf("top", unit, err);
    ASSERT_EQ(err.trimmed(), "");
    // The unit is closed before the file is read back, so the comparison sees the finished file.
    closeFile(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("new.txt"),
              "*\n"
              "* In what follows, any part of a line beginning with !\n"
              "* is treated as a comment.\n"
              "* [This is the QOLVENT comment style.]\n"
              "*\n"
              " \n"
              "$offeolcom\n"
              "$eolcom !\n"
              " \n");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(TextWriters, AnotherPositionIsRefused) {
    const int unit = openText("new.txt");
    textdata::txtbgf("end", unit, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("TXTBGF"));
    closeFile(unit);
    // The empty file shows that the position is checked before the first line is written.
    EXPECT_EQ(testing_support::ScratchDir::readFile("new.txt"), "");
}

TEST_F(TextWriters, AFailedWriteIsReported) {
    scratch.writeFile("old.txt", "");
    const int unit = openText("old.txt", platform::OpenStatus::Old);
    textdata::txtbgf("top", unit, err);
    // Only the start of the message is compared; whatever follows it is left open.
    EXPECT_TRUE(err.trimmed().starts_with("E-WRITE ERROR")) << err.trimmed();
    EXPECT_TRUE(traced("TXTBGF"));
}

// The set tables of the writers: COM (3 elements named), REG (2, no
// names), IND (2 named).
struct Tables {
    std::vector<std::int32_t> sizes{3, 2, 2};
    std::string names = ha_testing::namesOf({"COM", "REG", "IND"});
    std::string codes = "knk";
    // Positions in elements count from 1: COM starts at food (1) and IND at north (4). REG has no
    // names, so its entry is 0.
    std::vector<std::int32_t> first{1, 0, 4};
    std::string elements = ha_testing::namesOf({"food", "mfg", "services", "north", "south"});
    // The tables go out as raw pointers with an entry width of 12 and a count, so this object must
    // outlive the view. The counts 3 and 5 must be changed together with the lists above.
    textdata::SetTables view() const {
        return {sizes, {names.data(), 12, 3}, {codes.data(), 1, 3}, first, {elements.data(), 12, 5}};
    }
};

TEST_F(TextWriters, GamsSetList) {
    const Tables t;
    const int unit = openText("sets.gms");
    textdata::zgwseg(unit, 1, t.view(), err);
    EXPECT_EQ(err.trimmed(), "");
    // REG has code n, which the message quotes. The file below holds COM alone, so the refused set
    // leaves no partial output.
    textdata::zgwseg(unit, 2, t.view(), err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected STELST n");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGWSEG"));
    closeFile(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("sets.gms"), " \nSET COM /\nfood\nmfg\nservices\n \n/;\n");
}

TEST_F(TextWriters, MappingsAsText) {
    Tables t;
    struct Case {
        std::string name;
        std::string kind;
        int domain, codomain;
        // One value per domain element, giving a position in the codomain counted from 1. In the
        // first case services has value 2, and IND starts at 4, so the name is entry 4 + 2 - 1 =
        // 5, south.
        std::vector<std::int32_t> values;
        std::string file;
    };
    // A value outside the codomain is not an error: the line gets a %% remark and err stays empty.
    // With kind c the name field is then blank, while kind i still writes the number, as with the
    // 0 for REG.
    const std::vector<Case> cases{
        {"names, both named", "c", 1, 3, {2, 1, 2},
         " 3 strings length 12 longname\n \"Mapping M from COM(3) to IND(2)\" ;\n"
         "south          ! food maps to south\nnorth          ! mfg maps to north\n"
         "south          ! services maps to south\n"},
        {"names, domain without names", "c", 2, 3, {1, 2},
         " 2 strings length 12 longname\n \"Mapping M from REG(2) to IND(2)\" ;\n"
         "north          ! Element number 1 of set REG maps to north\n"
         "south          ! Element number 2 of set REG maps to south\n"},
        {"names, value out of range", "c", 3, 1, {4, 1},
         " 2 strings length 12 longname\n \"Mapping M from IND(2) to COM(3)\" ;\n"
         "               ! %% Value not in the required range 1 to 3\n"
         "food           ! south maps to food\n"},
        {"numbers, both named", "i", 3, 1, {3, 1},
         " 2 integer longname\n \"Mapping M from IND(2) to COM(3)\" ;\n"
         "3         ! north maps to services\n1         ! south maps to food\n"},
        {"numbers, domain named", "i", 3, 2, {2, 0},
         " 2 integer longname\n \"Mapping M from IND(2) to REG(2)\" ;\n"
         "2         ! north        maps to element number 2 of set REG\n"
         "0         ! %% Value not in the required range 1 to 2\n"},
        {"numbers, codomain named", "i", 2, 3, {2, 1},
         " 2 integer longname\n \"Mapping M from REG(2) to IND(2)\" ;\n"
         "2         ! Element number 1 of set REG maps to south\n"
         "1         ! Element number 2 of set REG maps to north\n"},
        {"numbers, neither named", "i", 2, 2, {2, 1},
         " 2 integer longname\n \"Mapping M from REG(2) to REG(2)\" ;\n"
         "2         ! Element number 1 of set REG maps to element number 2 of set REG\n"
         "1         ! Element number 2 of set REG maps to element number 1 of set REG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int unit = openText("map.txt");
        textdata::wrmptx(c.kind, unit, "M", c.domain, c.codomain, c.values, t.view(), err);
        EXPECT_EQ(err.trimmed(), "");
        closeFile(unit);
        EXPECT_EQ(testing_support::ScratchDir::readFile("map.txt"), c.file);
    }
    // Kind c writes element names, so a codomain without names, such as REG, is refused. Unit 0 is
    // not opened here because both calls should fail on their arguments.
    for (const auto& [kind, codomain, text] : std::vector<std::tuple<std::string, int, std::string>>{
             {"x", 1, "E-Unexpected WRTP"}, {"c", 2, "E-Unexpected CODESK for WRTP c"}}) {
        err.clear();
        // Without this, the advice and trace of the previous pass could satisfy the checks below.
        cap.clear();
        textdata::wrmptx(kind, 0, "M", 1, codomain, std::vector<std::int32_t>{1, 1, 1}, t.view(), err);
        EXPECT_EQ(err.trimmed(), text);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("WRMPTX"));
    }
    // The long name is kept within 70 characters.
    err.clear();
    const int unit = openText("map.txt");
    textdata::wrmptx("i", unit, std::string(60, 'M'), 2, 2, std::vector<std::int32_t>{1, 2}, t.view(), err);
    closeFile(unit);
    // "Mapping " takes 8 characters and the name 60, which leaves 2 of the 70: the blank and the f
    // of "from". The rest of the description is dropped.
    const std::string second = testing_support::lines(testing_support::ScratchDir::readFile("map.txt"))[1];
    EXPECT_EQ(second, " \"Mapping " + std::string(60, 'M') + " f\" ;");
}

TEST_F(TextWriters, ArgumentDescriptions) {
    const Tables t;
    struct Case {
        // A code of -1 gives a running placeholder (%1, %2), 0 the name of the whole set, and a
        // positive code one element. That element appears as a quoted name, or as its bare number
        // when the set has no names, like the 2 for REG.
        std::vector<int> codes, sets;
        char separator;
        std::string text;
    };
    const std::vector<Case> cases{
        {{-1, 0, 3}, {2, 2, 1}, ',', "(%1,REG,\"services\")"},
        {{-1, -1, 2}, {1, 1, 2}, ':', "(%1:%2:2)"},
        {{}, {}, ',', "()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FixedString text(40);
        int len = 0;
        textdata::qvses2(static_cast<int>(c.codes.size()), c.separator, c.codes, c.sets, t.view(), text, len, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(text.trimmed(), c.text);
        EXPECT_EQ(len, static_cast<int>(c.text.size()));
    }
    FixedString text(40);
    int len = 0;
    // No separator is passed here, and the result has a comma. Code 1 in IND is table entry 4,
    // north.
    textdata::qvsesz(2, std::vector<int>{0, 1}, std::vector<int>{1, 3}, t.view(), text, len, err);
    EXPECT_EQ(text.trimmed(), "(COM,\"north\")");

    FixedString shortText(8);
    // The full text "(COM,"north")" needs 13 characters and the field has 8. Both names are
    // expected in the trace because qvsesz does its work through qvses2.
    textdata::qvsesz(2, std::vector<int>{0, 1}, std::vector<int>{1, 3}, t.view(), shortText, len, err);
    EXPECT_EQ(err.trimmed(), "E-SECH too small");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("QVSES2"));
    EXPECT_TRUE(traced("QVSESZ"));
    // An element position beyond the element-name table.
    err.clear();
    // IND starts at entry 4, so code 9 would be entry 4 + 9 - 1 = 12 of a table with 5.
    textdata::qvses2(1, ',', std::vector<int>{9}, std::vector<int>{3}, t.view(), text, len, err);
    EXPECT_EQ(err.trimmed(), decoded("E 3 240"));
}

TEST_F(TextWriters, TextsPlacedInAField) {
    struct Case {
        std::string placement, text;
        std::size_t width;
        std::string field, error;
    };
    // When centring leaves an odd number of blanks, the extra one goes right: abc in 12 gets 4
    // before and 5 after. Trailing blanks of the text are ignored before it is placed. Text of 15
    // characters in 12 keeps its first 10 and ends in two dots.
    const std::vector<Case> cases{
        {"c", "abcd", 12, "    abcd    ", ""},
        {"c", "abc", 12, "    abc     ", ""},
        {"l", "abcd", 6, "abcd  ", ""},
        {"r", "abcd  ", 6, "  abcd", ""},
        {"c", "abcdefghijklmno", 12, "abcdefghij..", ""},
        {"l", "abc", 2, "xx", "E-WIDTH too small"},
        {"m", "abc", 6, "xxxxxx", "E-Unexpected POSCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement + c.text);
        err.clear();
        // The x filling shows that a successful call overwrites the whole field and a refused one
        // leaves it untouched.
        FixedString field(c.width, std::string(c.width, 'x'));
        textdata::qvptcs(c.placement, c.text, field, err);
        EXPECT_EQ(err.trimmed(), c.error);
        // The untrimmed view is compared because the blanks are part of the result.
        EXPECT_EQ(std::string(field.view()), c.field);
    }
}

TEST_F(TextWriters, PositionTexts) {
    struct Case {
        int n;
        // Each position has a start and a count: start 1 with count 3 gives 1-3, and count 1 gives
        // the start alone. Count 0 prints 0 whatever the start, and start -1 prints a running
        // placeholder whatever the count. A negative count is refused. The arrays hold 7 entries,
        // so n = 8 must be turned down.
        std::array<int, 7> values, counts;
        std::size_t room;
        std::string text, error;
    };
    // The last case needs 8 characters for "(1-3, 2)" and has room for 7; the text is then
    // expected blank, not cut short.
    const std::vector<Case> cases{
        {2, {1, 2}, {3, 1}, 20, "(1-3, 2)", ""},
        {2, {2, 1}, {1, 4}, 20, "(2, 1-4)", ""},
        {3, {-1, -1, 5}, {3, 4, 1}, 20, "(%1, %2, 5)", ""},
        {2, {1, 7}, {0, 1}, 20, "(0, 7)", ""},
        {0, {}, {}, 20, "", "E-Expected ACDIM at least 1"},
        {8, {}, {}, 20, "", "E-Unexpected ACDIM"},
        {1, {1}, {-1}, 20, "", "E-Unexpected N value"},
        {2, {1, 2}, {3, 1}, 7, "", "E-CHAR not long enough"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + c.error);
        err.clear();
        cap.clear();
        FixedString text(c.room);
        // Starting at -1 makes sure that a length checked after success was set by the call. After
        // an error the length is not checked.
        int len = -1;
        textdata::qvcpsz(c.n, c.values, c.counts, text, len, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(text.trimmed(), c.text);
        if (c.error.empty()) EXPECT_EQ(len, static_cast<int>(c.text.size()));
        else EXPECT_TRUE(advised() && traced("QVCPSZ"));
    }
}

}  // namespace
