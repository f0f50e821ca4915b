// Reading numbers from text: lists of integers and reals with separators,
// repeat counts and several lines; bad items shown with a "?" under them
// and asked for again, returned as not OK or refused by the recovery
// setting; long data-file lines; the entry checks and repeat counts that
// must never store outside the array; the item converters and the two
// line-cleaning routines.
#include "services/text_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "services/run_control.h"
#include "tests/services/input_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::Lines;
using testing_support::traceLines;

namespace {

using testing_support::kBlankLine;
constexpr int kUnset = -99;

struct NumberResult {
    bool ok = false;
    std::string err;
};

class TextNumbers : public testing_support::InputTest {
protected:
    // Reads N integers into VALUES (DIM = its size) from START by STRIDE.
    NumberResult ints(int unit, std::vector<int>& values, int start, int n, int stride = 1,
                std::string_view style = "qv") {
        NumberResult r;
        FixedString e(70);
        qvini2(unit, style, static_cast<int>(values.size()), values, start, n, stride, r.ok, e);
        r.err = std::string(e.trimmed());
        return r;
    }
    NumberResult reals(int unit, std::vector<float>& values, int start, int n, int stride = 1) {
        NumberResult r;
        FixedString e(70);
        qvinra(unit, "qv", static_cast<int>(values.size()), values, start, n, stride, r.ok, e);
        r.err = std::string(e.trimmed());
        return r;
    }
};

TEST_F(TextNumbers, IntegerLists) {
    struct Case {
        std::string input;
        int start, n, stride, dim;
        std::vector<int> wanted;
    } cases[] = {
        {"1,2,3", 1, 3, 1, 3, {1, 2, 3}},
        {"1 2 3", 1, 3, 1, 3, {1, 2, 3}},
        {"1, 2 ,3", 1, 3, 1, 3, {1, 2, 3}},    // one comma after a value is a separator
        {"3*7", 1, 3, 1, 3, {7, 7, 7}},
        {"1\n\n!note\n2\n3", 1, 3, 1, 3, {1, 2, 3}},  // over lines; blank and comment lines
        {"0*9 4", 1, 1, 1, 1, {4}},             // a zero count stores nothing
        {"-0 -12 007 2147483647", 1, 4, 1, 4, {0, -12, 7, INT_MAX}},
        {"1 2 3", 2, 3, 2, 7, {kUnset, 1, kUnset, 2, kUnset, 3, kUnset}},
        {"2*4,1 !  the rest is a comment", 2, 3, 1, 4, {kUnset, 4, 4, 1}},
        {"", 1, 0, 1, 2, {kUnset, kUnset}},     // N = 0 reads nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        cap.setInput(c.input + "\n");
        std::vector<int> values(static_cast<std::size_t>(c.dim), kUnset);
        NumberResult r = ints(0, values, c.start, c.n, c.stride);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(values, c.wanted);
    }
    // N = 0 did not read its line.
    std::vector<int> one(1, kUnset);
    cap.setInput("5\n");
    EXPECT_TRUE(ints(0, one, 1, 0).ok);
    EXPECT_TRUE(ints(0, one, 1, 1).ok);
    EXPECT_EQ(one[0], 5);
}

TEST_F(TextNumbers, RealLists) {
    cap.setInput("1.5, 2*2.5 -3 .5\n1e5 2D+1\n");
    std::vector<float> values(7, -1.0f);
    NumberResult r = reals(0, values, 1, 7);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(values, (std::vector<float>{1.5f, 2.5f, 2.5f, -3.0f, 0.5f, 100000.0f, 20.0f}));
    // A value beyond the 4-byte reals is the converter's error.
    cap.setInput("1e99\n");
    r = reals(0, values, 1, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "E-Conversion error");
}

// A bad item in batch mode: the line, a "?" under the marked place, the
// message, then the error.
TEST_F(TextNumbers, BadIntegerItems) {
    struct Case {
        std::string input;
        int n;
        std::string marker;
        std::string message;
    } cases[] = {
        {"1,,2", 3, "   ?", "Expecting an integer."},  // the second comma
        {", 1", 1, " ?", "Expecting an integer."},     // a comma before any value
        {"2*5 6", 2, "     ?", "Expecting 2 integers but found (at least) 3."},
        {"1 2 3 4", 2, "       ?", "Expecting 2 integers but found (at least) 4."},
        {"-", 1, " ?", "Expecting an integer."},
        {"+5", 1, " ?", "Expecting an integer."},
        {"1.5", 1, " ?", "Expecting an integer."},
        {"2147483648", 1, " ?", "Expecting an integer."},
        {"7 *3", 2, "   ?", "Expecting a (positive) integer."},
        {"3*", 1, "  ?", "Expecting an integer."},
        {"x*3", 1, " ?", "Expecting a (positive) integer."},
        {"-2*3", 1, " ?", "Expecting a (positive) integer."},
        {"2*x", 2, "   ?", "Expecting an integer."},
        {"2*3*4", 2, "   ?", "Expecting an integer."},
    };
    qvsrec(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        cap.clear();
        cap.setInput(c.input + "\n");
        std::vector<int> values(4, kUnset);
        NumberResult r = ints(0, values, 1, c.n);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "E-Unexpected input in non-recovery mode");
        Lines wanted = {kBlankLine, " " + c.input, c.marker, " " + c.message};
        const Lines trace = traceLines("QVINI2", r.err);
        wanted.insert(wanted.end(), trace.begin(), trace.end());
        Lines l = out();
        ASSERT_GE(l.size(), wanted.size());
        EXPECT_EQ(Lines(l.end() - static_cast<long>(wanted.size()), l.end()), wanted);
    }
}

TEST_F(TextNumbers, BadRealItems) {
    struct Case {
        std::string input;
        int n;
        std::string marker;
        std::string message;
    } cases[] = {
        {"1.2.3", 1, " ?", "Expecting one or more real numbers."},
        {"1 2*x", 3, "     ?", "Expecting one or more real numbers."},  // at the value
        {"*1", 1, " ?", "Expecting one or more real numbers."},
        {"1 22*", 3, "     ?", "Expecting one or more real numbers."},  // at the star
        {"1 2 3", 2, "     ?", "Expecting 2 real numbers but found (at least) 3."},
    };
    qvsrec(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        cap.clear();
        cap.setInput(c.input + "\n");
        std::vector<float> values(4, 0.0f);
        NumberResult r = reals(0, values, 1, c.n);
        EXPECT_EQ(r.err, "E-Unexpected input in non-recovery mode");
        EXPECT_TRUE(containsRun(out(), {" " + c.input, c.marker, " " + c.message})) << cap.out();
        EXPECT_TRUE(containsRun(out(), traceLines("QVINRA", r.err)));
    }
}

// Recovery mode: the terminal asks for all N values again; a file read
// returns not OK without an error.
TEST_F(TextNumbers, RecoveryMode) {
    cap.setInput("1 x 3\n4 5 6\n");
    std::vector<int> values(3, kUnset);
    NumberResult r = ints(0, values, 1, 3);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(values, (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(containsRun(out(), {" Expecting an integer.", kBlankLine, "  Please input the 3 integers again.",
                                    kBlankLine, kBlankLine, " 4 5 6"}))
        << cap.out();

    cap.clear();
    cap.setInput("y\n8\n");
    EXPECT_TRUE(ints(0, values, 1, 1).ok);
    EXPECT_EQ(values[0], 8);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Please input the integer again."}));

    std::vector<float> rv(2, 0.0f);
    cap.clear();
    cap.setInput("q\n2.5\n");
    EXPECT_TRUE(reals(0, rv, 1, 1).ok);
    EXPECT_EQ(rv[0], 2.5f);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Please input the number again."}));
    cap.clear();
    cap.setInput("1 2 3\n1 2\n");
    EXPECT_TRUE(reals(0, rv, 1, 2).ok);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Please input the 2 numbers again."}));

    // A text data file: not OK, no error, nothing asked.
    const int unit = openText("data.txt", "1 x 3\n4 5 6\n");
    cap.clear();
    r = ints(unit, values, 1, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out(), (Lines{kBlankLine, " 1 x 3", "   ?", " Expecting an integer."}));
    // ... and the end of the file the same.
    std::vector<int> four(4, kUnset);
    r = ints(unit, four, 1, 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
}

// A bad item far along a data-file line is shown alone; one near the start
// of a short line is shown under the line, tabs kept in the marker line.
TEST_F(TextNumbers, WhereTheMarkerGoes) {
    qvsrec(false);
    const int unit = openText("data.txt", std::string(84, ' ') + "9x 1\n1\t2\t 3,4 bad  " +
                                              std::string(40, ' ') + "5\n");
    std::vector<int> values(10, kUnset);
    cap.clear();
    EXPECT_EQ(ints(unit, values, 1, 2).err, "E-Unexpected input in non-recovery mode");
    Lines l = out();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 3), (Lines{" 9x", "  ?", " Expecting an integer."}));

    cap.clear();
    EXPECT_EQ(ints(unit, values, 1, 5).err, "E-Unexpected input in non-recovery mode");
    l = out();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 4),
              (Lines{kBlankLine, " 1\t2\t 3,4 bad  " + std::string(40, ' ') + "5",
                     "  \t \t     ?", " Expecting an integer."}));
}

// A data-file line with anything but blanks after position 500.
TEST_F(TextNumbers, LongDataFileLines) {
    std::string longLine = "1 2";
    longLine.resize(500, ' ');
    std::string tail = longLine + "3";
    const int unit =
        openText("data.txt", longLine + "! a comment of any length " + std::string(900, 'c') + "\n" +
                                 tail + "\n" + tail + "\n");
    std::vector<int> values(2, kUnset);
    NumberResult r = ints(unit, values, 1, 2);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(values, (std::vector<int>{1, 2}));

    cap.clear();
    r = ints(unit, values, 1, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    const std::string first70 = "1 2" + std::string(67, ' ');
    const std::string tail51 = std::string(41, ' ') + "3" + std::string(9, ' ');
    EXPECT_EQ(out(), (Lines{kBlankLine, "  (Reading integer data from a text file.)",
                            "  %% Line is too long. Line length should not exceed 500.",
                            "  Positions 1 to 70 in this line are", "  '" + first70 + "'",
                            "  Positions 460 to 510 in this line are", "  '" + tail51 + "'"}));

    qvsrec(false);
    std::vector<float> rv(2, 0.0f);
    cap.clear();
    FixedString e(70);
    bool ok = true;
    qvinra(unit, "qv", 2, rv, 1, 2, 1, ok, e);
    EXPECT_FALSE(ok);
    EXPECT_EQ(e.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  (Reading real data from a text file.)"}));
}

// The entry checks, in 64 bits, and the styles.
TEST_F(TextNumbers, EntryChecksAndStyles) {
    auto label = [](const char* l) {
        FixedString text(70);
        dcdev(l, text);
        return std::string(text.trimmed());
    };
    struct Case {
        int start, n, stride;
        std::string err;
    } cases[] = {
        {0, 1, 1, label("E 1 110")},
        {1, -1, 1, label("E 1 120")},
        {2, 5, 1, label("E 1 130")},                  // 6 > 5
        {5, 1, 7, ""},                                // one value: the stride does not matter
        {1, 3, 2, ""},                                // 1, 3, 5
        {1, 3, 3, label("E 1 130")},                  // 7 > 5
        {2, 1 << 30, 4, label("E 1 130")},            // beyond 4-byte integers
        {1, INT_MAX, INT_MAX, label("E 1 130")},
        {1, 2, 0, label("E 1 140")},
        {1, 2, -1, label("E 1 140")},
        {1, 0, 0, label("E 1 140")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.n) + " " + std::to_string(c.stride));
        cap.setInput(std::string(c.n == 1 ? "7" : "7 8 9") + "\n");
        std::vector<int> values(5, kUnset);
        NumberResult r = ints(0, values, c.start, c.n, c.stride);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.ok, c.err.empty());
    }
    // The check counts the array's own size when DIM claims more.
    std::vector<int> three(3, kUnset);
    FixedString e(70);
    bool ok = true;
    cap.setInput("1 2 3 4\n");
    qvini2(0, "qv", 10, three, 1, 4, 1, ok, e);
    EXPECT_EQ(e.trimmed(), label("E 1 130"));

    const int unit = openText("data.txt", "1\n");
    struct Style {
        int unit;
        const char* style;
        const char* err;
    } styles[] = {
        {unit, "xx", "E-Unexpected STYLE"},
        {unit, "QV", "E-Unexpected STYLE"},
        {0, "ft", "E-Bad terminal STYLE"},
        {unit, "qv", ""},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.style);
        cap.clear();
        std::vector<int> values(1, kUnset);
        NumberResult r = ints(s.unit, values, 1, 1, 1, s.style);
        EXPECT_EQ(r.err, s.err);
        if (*s.err) {
            EXPECT_TRUE(adviceWritten());
            EXPECT_TRUE(containsRun(out(), traceLines("QVINI2", s.err)));
        }
    }
}

// Style "ft": each call takes the N values from the next unformatted
// record, stored by the stride; a longer record's rest is passed over. The
// end of the file and a read error (a record too short, a file that is not
// unformatted) are told on the terminal and give OK false, not an error,
// in batch too.
TEST_F(TextNumbers, OneRecordStyle) {
    qvsrec(false);
    auto record = [](std::initializer_list<std::int32_t> words) {
        const auto length = static_cast<std::int32_t>(4 * words.size());
        std::string out(reinterpret_cast<const char*>(&length), 4);
        for (std::int32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
        return out + std::string(reinterpret_cast<const char*>(&length), 4);
    };
    float half = 0.5f;
    std::int32_t halfBits = 0;
    std::memcpy(&halfBits, &half, 4);
    scratch.writeFile("data.bin", record({7, -8, 9}) + record({1, 2, 3, 4}) + record({halfBits}) + record({5}));
    const int unit = takeUnit();
    ASSERT_EQ(platform::openFile(unit, "data.bin", platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);

    std::vector<int> values(6, kUnset);
    NumberResult r = ints(unit, values, 2, 3, 2, "ft");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(values, (std::vector<int>{kUnset, 7, kUnset, -8, kUnset, 9}));
    r = ints(unit, values, 1, 2, 1, "ft");  // 3 and 4 passed over
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(values, (std::vector<int>{1, 2, kUnset, -8, kUnset, 9}));
    std::vector<float> rv(1, 0.0f);
    FixedString e(70);
    bool ok = false;
    qvinra(unit, "ft", 1, rv, 1, 1, 1, ok, e);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rv[0], 0.5f);
    EXPECT_EQ(cap.out(), "");

    const Lines readError = {kBlankLine, "   There was an error reading data from a text file."};
    r = ints(unit, values, 1, 2, 1, "ft");  // the record holds one value
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out(), readError);

    cap.clear();
    r = ints(unit, values, 1, 1, 1, "ft");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out(), (Lines{kBlankLine, "   End of file reached unexpectedly while reading data from a text file."}));

    cap.clear();
    const int text = openText("data.txt", "1 2\n");
    r = ints(text, values, 1, 1, 1, "ft");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out(), readError);
}

// Repeat counts whose total passes 2147483647 fill only the places left
// and report the count held at 2147483647.
TEST_F(TextNumbers, HugeRepeatCountsStayInsideTheArray) {
    qvsrec(false);
    std::vector<int> guarded(5, kUnset);
    cap.setInput("2147483647*1 2147483647*1 5\n");
    FixedString e(70);
    bool ok = true;
    qvini2(0, "qv", 3, std::span<int>(guarded).subspan(1, 3), 1, 3, 1, ok, e);
    EXPECT_FALSE(ok);
    EXPECT_EQ(e.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(guarded, (std::vector<int>{kUnset, 1, 1, 1, kUnset}));
    EXPECT_TRUE(containsRun(out(), {" 2147483647*1 2147483647*1 5", std::string(27, ' ') + "?",
                                    " Expecting 3 integers but found (at least) 2147483647."}))
        << cap.out();

    std::vector<float> rv(4, -1.0f);
    cap.setInput("2147483647*2.5 2147483647*1\n");
    bool rok = true;
    FixedString re(70);
    qvinra(0, "qv", 2, std::span<float>(rv).subspan(1, 2), 2, 1, 1, rok, re);
    EXPECT_EQ(re.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(rv, (std::vector<float>{-1.0f, -1.0f, 2.5f, -1.0f}));
}

TEST(TextItems, SignedIntegers) {
    struct Case {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"12", true, 12}, {"-12", true, -12}, {"-0", true, 0},   {"007", true, 7},
        {"-", false, 0},  {"+5", false, 0},   {"1.5", false, 0}, {"--1", false, 0},
        {"1-", false, 0}, {"", true, 0},      {"-2147483647", true, -2147483647},
        {"2147483648", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FixedString e(70);
        bool valid = !c.valid;
        int value = 0;
        qvctai(c.text, valid, value, e);
        EXPECT_EQ(valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(e.trimmed(), "");
    }
}

TEST(TextItems, RealItemsWithRepeatCounts) {
    struct Case {
        const char* text;
        bool valid;
        int repeat;
        float value;
        const char* msg;
        int pos;
    } cases[] = {
        {"1.5", true, 1, 1.5f, "", 0},
        {"3*2", true, 3, 2.0f, "", 0},
        {"0*-1e2", true, 0, -100.0f, "", 0},
        {"*2", false, 0, 0, "Expecting a (positive) integer.", 1},
        {"2*", false, 0, 0, "Expecting a real number.", 2},
        {"a*2", false, 0, 0, "Expecting a (positive) integer.", 1},
        {"12*x", false, 0, 0, "Expecting a real number.", 4},
        {"1.2.3", false, 0, 0, "Expecting a real number.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FixedString e(70), msg(40);
        bool valid = !c.valid;
        int repeat = -1, pos = 0;
        float value = 0;
        qvctmr(c.text, valid, repeat, value, msg, pos, e);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(e.trimmed(), "");
        if (c.valid) {
            EXPECT_EQ(repeat, c.repeat);
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_EQ(msg.trimmed(), c.msg);
            EXPECT_EQ(pos, c.pos);
        }
    }
}

TEST(TextItems, ControlCharactersToBlanks) {
    FixedString e(70), out(8);
    bool found = true;
    int pos = -1;
    qvrmcc("a\tb", "\t", " ", out, found, pos, e);
    EXPECT_EQ(out.view(), "a b     ");
    EXPECT_FALSE(found);
    EXPECT_EQ(pos, 0);
    qvrmcc("a\tb\x01\x1a\x7f\xe9", "\t", " ", out, found, pos, e);
    EXPECT_EQ(out.view(), "a b   \xe9 ");
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 4);  // the first one reported
    qvrmcc("\x1a" "x", "", "\x1a", out, found, pos, e);  // allowed: kept
    EXPECT_EQ(out.view(), "\x1ax      ");
    EXPECT_FALSE(found);
    EXPECT_EQ(e.trimmed(), "");

    platform::console::Capture cap;
    FixedString tooShort(2);
    qvrmcc("abc", "", " ", tooShort, found, pos, e);
    EXPECT_EQ(e.trimmed(), "E-OUTSTR not long enough");
}

TEST(TextItems, CommentStripping) {
    struct Case {
        std::string line;
        std::string left;  // the line afterwards, trailing blanks kept
        int k;
    } cases[] = {
        {"abc", "abc", 3},
        {"abc !note", "abc      ", 4},
        {"!note", "     ", 0},
        {"!", " ", 0},
        {"ab!", "ab ", 2},
        {"!!", "! ", 1},
        {"a!!b", "a!b ", 3},
        {"a!!b!c", "a!b   ", 3},
        {"a!!!", "a!  ", 2},
        {"!!!!", "!!  ", 2},
        {"x!!!!y! z", "x!!y     ", 4},
        {"  ! c", "     ", 2},
        {"a !! b", "a ! b ", 5},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        FixedString e(70);
        int k = -1;
        qvisex(CharField(line), k, e);
        EXPECT_EQ(line, c.left);
        EXPECT_EQ(k, c.k);
    }
}

}  // namespace
