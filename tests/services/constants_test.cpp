// Built-in constants: the integer and text tables and their unknown keys.
#include "services/constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;

namespace {

// Looks up built-in constants, integers through qvbnf1 and text through qvbnfc, and compares them
// with tables of keys and expected values. The results start as -1 or as '#' fill, so a value that
// was stored can be told from one left alone. A known key must leave the error text and the
// captured output blank. An unknown key must leave the results untouched and end in a trace on the
// console.
class Constants : public testing_support::CapturedRunTest {};

TEST_F(Constants, IntegerTable) {
    struct Case {
        std::string key;
        int value;
    } cases[] = {
        {"ff", 12},          {"mmrli", 8000},       {"mmrlr", 8000},
        {"mmrlch", 30000},   {"mmrdr", 200},        {"tab", 9},
        {"page width", 80},  {"page length", 58},   {"chprl", 4},
        {"chpi", 4},         {"machf", 6},          {"mxrecl", 32000},
        {"max read length", 512},                   {"case-sensitive file names", 0},
        {"ctrlz", 26},       {"dirsep", 92},
        {"tab   ", 9},       // trailing blanks of the key are ignored
    };
    for (const Case& c : cases) {
        int value = -1;
        qvbnf1(c.key, value, err);
        EXPECT_EQ(value, c.value) << c.key;
    }
    // One column is enough: an error text starts with its class letter, as "E-Unexpected key"
    // does, so a blank there means no error.
    EXPECT_EQ(err[0], ' ');

    // A key held in a longer blank-padded field.
    FixedString key(40, "max read length");
    int value = -1;
    qvbnf1(key, value, err);
    EXPECT_EQ(value, 512);
    EXPECT_EQ(cap.out(), "");
}

TEST_F(Constants, UnknownIntegerKeysAreProgramFaults) {
    // These keys are near misses: a letter too many, a capital, a leading blank, a doubled inner
    // blank, a key of the text table, and nothing.
    for (std::string key : {"chpis", "Tab", " tab", "page  width", "max int", ""}) {
        cap.clear();
        // With a fresh error text for each key, the previous key's error cannot satisfy this
        // check.
        FixedString e = newErrorText();
        int value = -1;
        qvbnf1(key, value, e);
        EXPECT_EQ(e.trimmed(), "E-Unexpected key") << key;
        EXPECT_EQ(value, -1) << key;
        EXPECT_TRUE(adviceWritten()) << key;
        EXPECT_EQ(lines(cap.out()).back(), "   (E-Unexpected key)") << key;
        EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: QVBNF1)")) << key;
    }
}

TEST_F(Constants, TextTable) {
    struct Case {
        std::string key;
        std::size_t field;
        std::string text;  // the whole field afterwards
        int len;
    } cases[] = {
        {"npch", 3, "\x01  ", 1},
        {"max real", 10, "3.39E38   ", 7},
        {"min real", 8, "-3.39E38", 8},
        {"max int", 12, "2147483647  ", 10},
        {"min int", 11, "-2147483647", 11},
        {"min int", 4, "-214", 11},  // cut to the field, LEN the constant's length
        {"max int   ", 10, "2147483647", 10},
    };
    for (const Case& c : cases) {
        // The '#' fill makes missing padding visible: "max real" stores 7 characters in 10
        // columns, and the last three must turn blank.
        std::string text(c.field, '#');
        int len = -1;
        qvbnfc(c.key, CharField(text), len, err);
        EXPECT_EQ(text, c.text) << c.key;
        // The length may exceed the field, as with 11 for a field of 4, so it is no bound for
        // indexing the text.
        EXPECT_EQ(len, c.len) << c.key;
    }
    EXPECT_EQ(err[0], ' ');
    EXPECT_EQ(cap.out(), "");
}

TEST_F(Constants, UnknownTextKeyIsReported) {
    std::string text = "####";
    int len = -1;
    qvbnfc(FixedString(12, "maxint"), CharField(text), len, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected key");
    EXPECT_EQ(text, "####");
    EXPECT_EQ(len, -1);
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{
                                    "  ",
                                    "  Unexpected KEY 'maxint'.",
                                    "  ",
                                    "   (ERROR RETURN FROM ROUTINE: QVBNFC)",
                                    "   (E-Unexpected key)",
                                }))
        << cap.out();
    // Unlike qvbnf1, qvbnfc reports an unknown key without the internal-error advice.
    EXPECT_FALSE(adviceWritten());
}

}  // namespace
