// Words, strings and number conversions: lengths, word scanners, case
// changes, list searches and the text-number conversions with their limits.
#include "services/strings.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;
using testing_support::traceLine;

namespace {

// Successful calls share the fixture's err and must leave its first character blank. Cases that
// expect an error take a fresh text from newErrorText(), so one failure cannot hide or cause
// another.
class Strings : public testing_support::CapturedRunTest {};

// --- zmsll ---------------------------------------------------------------

TEST_F(Strings, ZmsllLengths) {
    const std::string longTail = "x" + std::string(100000, ' ');
    // The y stands at position 50001 of 100001 characters. A backward scan has to cross 50000
    // blanks to reach it, and a scan that gave up earlier would return too small a length.
    const std::string innerWord = std::string(50000, ' ') + "y" + std::string(50000, ' ');
    struct Case {
        std::string text;
        int expected;
    } cases[] = {
        {"", 0},                  // length 0
        {"     ", 1},             // all blank
        {"abc   ", 3},            // three letters, then blanks
        {"a b c", 5},             // letters separated by single blanks
        {"a b c   ", 5},
        {"abc", 3},               // no blank at all
        {" ", 1},
        {"  ab", 4},              // leading blanks count
        {"a\t ", 2},              // a tab is not a blank
        {longTail, 1},            // long, mostly blank buffer
        {innerWord, 50001},       // a word after more than 100 blanks
        {"ab" + std::string(250, ' ') + "c" + std::string(99, ' '), 253},
    };
    for (const Case& c : cases) {
        // The -1 is no possible length, so a call that leaves l unset fails the comparison.
        int l = -1;
        zmsll(c.text, l, err);
        // The message gives the length rather than the text, because two of the texts have 100000
        // characters or more.
        EXPECT_EQ(l, c.expected) << "text of length " << c.text.size();
    }
    EXPECT_EQ(err[0], ' ');
}

// --- word scanners ---------------------------------------------------------

struct Word {
    // Both positions count from 1 and END is inclusive: "ab" in "  ab cd  " has start 3 and end 4.
    int start, end;
    std::string text;
    // The defaulted comparison covers start, end and text, and the comparison of whole word
    // vectors in WordScannersSplitLines depends on it.
    bool operator==(const Word&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints words as, for example, 3-4
// 'ab' instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Word& w) {
    return os << w.start << "-" << w.end << " '" << w.text << "'";
}

// Every word of LINE by repeated calls from END + 1, as callers walk a line.
std::vector<Word> words(std::string_view line, bool useseps, std::string_view seps, bool quotes,
                        CharField err) {
    std::vector<Word> out;
    // Positions count from 1, so the walk starts at 1 and not at 0.
    int pos = 1;
    for (;;) {
        bool found = false;
        int start = -1, end = -1;
        qvgnw3(line, pos, useseps, seps, quotes, found, start, end, err);
        // This is the only way out of the loop. After the last word pos may be one past the line,
        // as with "1,2" where it becomes 4, and the scanner must then answer not found.
        if (!found) break;
        // Turns the inclusive positions from 1 into an offset from 0 and a length: start 3 and end
        // 4 become substr(2, 2). The copy makes each Word independent of the line.
        out.push_back({start, end, std::string(line.substr(start - 1, end - start + 1))});
        // Going on right after the word, not one further, keeps adjacent words apart: in "1,2" the
        // comma at position 2 directly follows the 1 and is a word of its own.
        pos = end + 1;
    }
    return out;
}

TEST_F(Strings, WordScannersSplitLines) {
    struct Case {
        std::string line;
        bool useseps;
        std::string seps;
        bool quotes;
        std::vector<Word> expected;
    } cases[] = {
        {"1,2", true, ",", false, {{1, 1, "1"}, {2, 2, ","}, {3, 3, "2"}}},
        {"  ab cd  ", false, " ", false, {{3, 4, "ab"}, {6, 7, "cd"}}},
        {"a\tb \t c", false, " ", false, {{1, 1, "a"}, {3, 3, "b"}, {7, 7, "c"}}},
        {"x-y;z ,w", true, "-,;", false,
         {{1, 1, "x"}, {2, 2, "-"}, {3, 3, "y"}, {4, 4, ";"}, {5, 5, "z"}, {7, 7, ","},
          {8, 8, "w"}}},
        // Separators are ignored when USESEPS is false.
        {"x-y,z", false, "-,", false, {{1, 5, "x-y,z"}}},
        // A blank padding SEPS is not a separator word.
        {"a, b", true, ",  ", false, {{1, 1, "a"}, {2, 2, ","}, {4, 4, "b"}}},
        {R"(say "hello world" now)", false, " ", true,
         {{1, 3, "say"}, {5, 17, R"("hello world")"}, {19, 21, "now"}}},
        {R"("a,b",c)", true, ",", true, {{1, 5, R"("a,b")"}, {6, 6, ","}, {7, 7, "c"}}},
        // Without QUOTES a double quote is an ordinary character.
        {R"(say "hello world")", false, " ", false,
         {{1, 3, "say"}, {5, 10, R"("hello)"}, {12, 17, R"(world")"}}},
        {"", false, " ", false, {}},
        {"    ", true, ",", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(c.line, c.useseps, c.seps, c.quotes, err), c.expected) << c.line;
    }
    EXPECT_EQ(err[0], ' ');
    // Scanning prints nothing here, because every quote met with QUOTES set has its partner. The
    // unmatched quote has its own test below.
    EXPECT_EQ(cap.out(), "");
}

TEST_F(Strings, WordScannerShortFormsAndStartPositions) {
    bool found = false;
    int start = 0, end = 0;
    // qvgnwl: blanks and tabs only; a quote is ordinary.
    qvgnwl(R"(  "a b")", 1, found, start, end, err);
    EXPECT_TRUE(found);
    // The word is the quote and the letter a, positions 3 and 4. The blank inside the quotes ends
    // it, where qvgnw3 with QUOTES set would go on to the closing quote.
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 4);
    // qvgnw2 with separators, no quotes.
    qvgnw2(R"(ab;"c)", 3, true, ";", found, start, end, err);
    EXPECT_TRUE(found);
    // The scan begins on the separator itself, which comes back as a word of one character.
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    qvgnw2(R"(ab;"c)", 4, true, ";", found, start, end, err);
    EXPECT_TRUE(found);
    // The quote at position 4 opens nothing in qvgnw2, so the word runs to the end of the line and
    // no message about a missing partner is due.
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 5);

    struct Case {
        int pos;
        bool found;
        int start, end;
    } cases[] = {
        {1, true, 1, 2},
        {2, true, 2, 2},   // starting inside a word
        {3, true, 5, 6},
        {7, false, 0, 0},  // only blanks left
        {9, false, 0, 0},  // the last position, a blank
        {10, false, 0, 0}, // beyond the end
        {0, true, 1, 2},   // before the line: the scan starts at position 1
    };
    for (const Case& c : cases) {
        // The line has nine characters, with words at 1-2 and 5-6. Starting at 2 gives 2-2, so the
        // scanner does not go back to the beginning of a word it starts in.
        qvgnwl("ab  cd   ", c.pos, found, start, end, err);
        EXPECT_EQ(found, c.found) << c.pos;
        // The zeros in the table for start and end are only fillers when no word is found. What
        // the scanner leaves there is not fixed by this test.
        if (c.found) {
            EXPECT_EQ(start, c.start) << c.pos;
            EXPECT_EQ(end, c.end) << c.pos;
        }
    }
    EXPECT_EQ(err[0], ' ');
}

TEST_F(Strings, UnmatchedQuoteIsReportedButNotAnError) {
    bool found = true;
    int start = -1, end = -1;
    qvgnw3(R"(ab "cd)", 1, false, " ", true, found, start, end, err);
    ASSERT_TRUE(found);  // the first word, ab
    // The first call stopped at position 2, so this one starts at 3 and meets the quote at 4. The
    // problem is shown only through found and the printed text, while err stays blank.
    qvgnw3(R"(ab "cd)", end + 1, false, " ", true, found, start, end, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(err[0], ' ');
    const std::vector<std::string> out = lines(cap.out());
    // The line, a "?" under the quote, then the explanation.
    const std::vector<std::string> expected{R"( ab "cd)", "    ?",
                                            "  %% No matching quote for quote in position 4."};
    // Lines of blanks alone are dropped, so the test fixes the wording and order of the message
    // but not the spacing around it.
    std::vector<std::string> shown;
    for (const std::string& l : out)
        if (l.find_first_not_of(' ') != std::string::npos) shown.push_back(l);
    // The line is printed with one blank before it, which moves the quote from position 4 to
    // column 5. The "?" therefore has four blanks in front of it.
    EXPECT_EQ(shown, expected) << cap.out();
}

// --- case changes ----------------------------------------------------------

TEST_F(Strings, CaseChangesOnlyTouchTheFiftyTwoLetters) {
    struct Case {
        char in, out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'a'}, {'Z', 'z'}, {'1', '1'},
                 {' ', ' '}, {'_', '_'}, {'\xe9', '\xe9'}, {'\xc9', '\xc9'}};
    for (const Case& c : cases) {
        char out = '?';
        chcs1(c.in, out, err);
        // The code is printed as a number because the last two characters lie above 127 and may
        // not be printable.
        EXPECT_EQ(out, c.out) << int(c.in);
    }
    // The field is one longer than the five characters of "aB1 z", and its last "#" shows whether
    // chcs pads or leaves the rest alone.
    FixedString out(6, "######");
    chcs("aB1 z", out, err);
    EXPECT_EQ(out.view(), "Ab1 Z#");  // positions beyond TEXT untouched
    EXPECT_EQ(err[0], ' ');
}

TEST_F(Strings, ChcsRefusesAnOutputShorterThanItsText) {
    std::string storage = "....|";
    // The field covers only the first three characters of storage. The fourth dot and the bar lie
    // behind it and would show a write past its end.
    CharField out(storage.data(), 3);
    chcs("abcd", out, err);
    EXPECT_EQ(err.trimmed(), "E-OUT shorter than TEXT");
    // Nothing at all has changed, not even the three positions that would have fitted, so the
    // length is checked before the first character is written.
    EXPECT_EQ(storage, "....|");
    EXPECT_TRUE(printed(traceLine("CHCS")));
}

TEST_F(Strings, ZmtrcsTypes) {
    struct Case {
        std::string text, type, result, error;
    } cases[] = {
        {"Hello, World1", "UPPER", "HELLO, WORLD1", ""},
        {"Hello, World1", "upper", "HELLO, WORLD1", ""},
        {"Hello, World1", "LOWER", "hello, world1", ""},
        {"Hello, World1", "lower   ", "hello, world1", ""},
        {"Hello", "Upper", "Hello", "E - Invalid TYPE of case translation"},
        {"Hello", "up", "Hello", "E - Invalid TYPE of case translation"},
        {"Hello", "  ", "Hello", "E - Invalid TYPE of case translation"},
        {"Hello", "", "Hello", "E - Empty TYPE"},
        {"", "nonsense", "", ""},  // an empty text is left alone before TYPE is looked at
    };
    // TYPE is accepted in all capitals or all small letters, with trailing blanks ignored, but a
    // mixed "Upper" is refused. A refused TYPE leaves the text as it was.
    for (const Case& c : cases) {
        FixedString e = newErrorText();
        // zmtrcs changes its text in place, so each case works on a copy of the table entry.
        std::string text = c.text;
        zmtrcs(CharField(text), c.type, e);
        EXPECT_EQ(text, c.result) << c.type;
        EXPECT_EQ(e.trimmed(), c.error) << c.type;
    }
    EXPECT_TRUE(printed(traceLine("ZMTRCS")));
    // A refused TYPE gives an error and a trace line but no advice, unlike the errors of iarfd,
    // qvpli and qvchti below.
    EXPECT_FALSE(adviceWritten());
}

TEST_F(Strings, CaseInsensitiveComparisons) {
    struct Case {
        std::string s1, s2;
        // iccheq also wants equal lengths, while icceq2 ignores trailing blanks. "abc" against
        // "abc " is thus false for the first and true for the second, yet both tell an empty
        // string from one blank.
        bool iccheq, icceq2;
    } cases[] = {
        {"aBc", "AbC", true, true},
        {"abc", "abc ", false, true},   // declared lengths differ
        {"abc", "abd", false, false},
        {" abc", "abc", false, false},  // leading blanks count
        {"a1_", "A1_", true, true},
        {"", "", true, true},
        {"", " ", false, false},        // length 0 against a blank
        {"  ", " ", false, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the wanted answer makes the case fail if the routine does
        // not set its result.
        bool eq = !c.iccheq;
        iccheq(c.s1, c.s2, eq, err);
        EXPECT_EQ(eq, c.iccheq) << "'" << c.s1 << "' '" << c.s2 << "'";
        eq = !c.icceq2;
        icceq2(c.s1, c.s2, eq, err);
        EXPECT_EQ(eq, c.icceq2) << "'" << c.s1 << "' '" << c.s2 << "'";
    }
    EXPECT_EQ(err[0], ' ');
}

// --- searches --------------------------------------------------------------

TEST_F(Strings, GicfdFindsNamesIgnoringCase) {
    // Five elements of eight characters.
    const std::string list =
        std::string("bananas ") + "banana  " + "        " + "cherry  " + " abc    ";
    // The list is 40 characters without separators, read as five elements of eight. Each entry
    // must be padded to exactly eight, or all later elements shift.
    const CharArrayView view{list.data(), 8, 5};
    struct Case {
        std::string name;
        int start, n;
        bool found;
        int pos;
    } cases[] = {
        {"BANANA", 1, 5, true, 2},    // not at the longer word of element 1
        {"Bananas", 1, 5, true, 1},
        {"banana  ", 1, 5, true, 2},  // trailing blanks of NAME do not count
        {"banana", 3, 3, false, 0},
        {"CHERRY", 4, 1, true, 4},
        {" abc", 1, 5, true, 5},      // leading blanks count
        {"abc", 1, 5, false, 0},
        {"   ", 1, 5, false, 0},      // a blank NAME matches nothing
        {"", 1, 5, true, 3},          // an empty NAME finds the first blank element
        {"bananas1x", 1, 5, false, 0},// longer than the elements
        {"banana", 1, 0, false, 0},   // N = 0
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        int pos = -1;
        // The search covers n elements from start on, but pos counts from the beginning of the
        // whole list: "CHERRY" with start 4 and n 1 gives 4, not 1.
        gicfd(c.name, 5, view, c.start, c.n, found, pos, err);
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(pos, c.pos) << c.name;
        }
    }
    EXPECT_EQ(err[0], ' ');
    EXPECT_EQ(cap.out(), "");
}

TEST_F(Strings, GicfdChecksItsBounds) {
    const std::string list = "ab cd ef ";
    const CharArrayView view{list.data(), 3, 3};
    struct Case {
        int start, n;
        std::string label;
    } cases[] = {
        {0, 1, "E 1 110"},
        {3, 2, "E 1 120"},
        {2, INT_MAX, "E 1 120"},  // START + N - 1 beyond the 4-byte range
        {5, 0, "E 1 120"},
    };
    // The last element searched is START + N - 1. With 3 and 2 that is 4, past the three elements,
    // and START 5 with N 0 gives 4 as well, so an empty search is still checked against the upper
    // bound.
    for (const Case& c : cases) {
        FixedString e = newErrorText();
        bool found = true;
        int pos = -1;
        gicfd("ab", 3, view, c.start, c.n, found, pos, e);
        EXPECT_EQ(e.trimmed(), decoded(c.label)) << c.start << " " << c.n;
        // found was set to true before the call, so a bounds error must clear it and not merely
        // return early.
        EXPECT_FALSE(found);
    }
    EXPECT_TRUE(printed(traceLine("GICFD")));
}

TEST_F(Strings, GicfdNameBeyondMmlen) {
    const std::string at200(200, 'q');
    const std::string longer(201, 'q');
    const std::string list =
        std::string(210, ' ') + at200 + std::string(10, ' ') + longer + std::string(9, ' ');
    // Three elements of 210 characters: all blank, 200 letters q, and 201 letters q. The second
    // and third differ only in their length, on either side of the limit of 200.
    const CharArrayView view{list.data(), 210, 3};
    bool found = false;
    int pos = 0;
    // A name of exactly 200 characters is still accepted, and it must match element 2 and not the
    // longer word in element 3.
    gicfd(std::string(200, 'Q'), 3, view, 1, 3, found, pos, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(err[0], ' ');

    // Element 3 holds this very name, but 201 characters exceed the limit, so the result is an
    // error and not a match.
    gicfd(longer, 3, view, 1, 3, found, pos, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(printed("  Must increase parameter MMLENdeclared locally in subroutine 'GICFD'."))
        << cap.out();
    EXPECT_TRUE(printed("  (Current value is 200 but should be at least 201.)")) << cap.out();
    // The trace line has to come last, after the two lines that explain the limit.
    EXPECT_EQ(lines(cap.out()).back(), traceLine("GICFD"));

    // Elements shorter than the name: simply not found, no message.
    cap.clear();
    // err still holds the failure of the previous call, so this call needs a text of its own.
    FixedString e = newErrorText();
    // The same buffer is now cut into elements of 200. A name of 201 cannot equal any of them, and
    // that answer comes without the complaint about the limit that the wider elements brought.
    gicfd(longer, 3, CharArrayView{list.data(), 200, 3}, 1, 3, found, pos, e);
    EXPECT_FALSE(found);
    EXPECT_EQ(e[0], ' ');
}

TEST_F(Strings, IarfdFindsTheFirstMatch) {
    const std::vector<int> v{5, 7, 9, 7};
    struct Case {
        int ival, start, n;
        bool found;
        int pos;
        std::string error;
    } cases[] = {
        {7, 1, 4, true, 2, ""},
        {7, 3, 2, true, 4, ""},
        {5, 2, 3, false, 0, ""},
        {5, 1, 0, false, 0, ""},
        {5, 0, 0, false, 0, ""},
        {7, 2, 4, false, 0, "E-END too large"},
        {7, 2, INT_MAX, false, 0, "E-END too large"},
        {7, 0, 2, false, 0, "E-START too small"},
    };
    for (const Case& c : cases) {
        FixedString e = newErrorText();
        bool found = !c.found;
        int pos = -1;
        // The 4 is the size of v and the bound for START + N - 1: START 2 with N 4 would end at 5
        // and is refused. With N 0 even START 0 is no error.
        iarfd(c.ival, 4, v, c.start, c.n, found, pos, e);
        EXPECT_EQ(found, c.found) << c.start << " " << c.n;
        // Unlike the gicfd tests, pos is compared in every case: it must be 0 when nothing is
        // found or the bounds are wrong.
        EXPECT_EQ(pos, c.pos) << c.start << " " << c.n;
        EXPECT_EQ(e.trimmed(), c.error) << c.start << " " << c.n;
    }
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("IARFD")));
}

// --- lists of integers -----------------------------------------------------

TEST_F(Strings, QvpliReadsCommaSeparatedLists) {
    std::string exact128;
    for (int i = 0; i < 21; ++i) exact128 += "12345,";
    exact128 += "12";
    // 21 times six characters plus "12" makes 128, the longest text accepted, with 22 items. The
    // assertion guards that sum, since the last three cases depend on it.
    ASSERT_EQ(exact128.size(), 128u);
    struct Case {
        std::string text;
        int maxn;
        int n;
        bool ok;
        std::vector<int> values;
        std::string error;
    } cases[] = {
        {"1,2,3", 5, 3, true, {1, 2, 3}, ""},
        {"10 ,20   ", 5, 2, true, {10, 20}, ""},  // blanks after an item
        {"1, 2", 5, 2, false, {1}, ""},           // a blank before an item
        {"1,,2", 5, 1, false, {1}, ""},           // an empty item
        {",1", 5, 0, false, {}, ""},
        {"1,2,", 5, 3, false, {1, 2}, ""},        // the blank item after the last comma
        {"  ", 5, 1, false, {}, ""},
        {"", 5, 1, false, {}, ""},
        {"7,x", 5, 2, false, {7}, ""},
        {"1,2,3", 2, 3, false, {1, 2}, "E-MaxNumValues is not large enough"},
        {exact128, 30, 22, true, {}, ""},
        {exact128 + "   ", 30, 22, true, {}, ""},
        {exact128 + "3", 30, 0, false, {}, "E-TempString is not long enough"},
    };
    for (const Case& c : cases) {
        FixedString e = newErrorText();
        std::vector<int> values(static_cast<std::size_t>(c.maxn), -1);
        int n = -1;
        bool ok = !c.ok;
        qvpli(c.text, c.maxn, n, values, ok, e);
        // When reading stops early, n includes a blank or faulty item but not an empty one: "1,2,"
        // gives 3 and "1,,2" gives 1. Too many values also give the item that did not fit, 3 for a
        // maximum of 2.
        EXPECT_EQ(n, c.n) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(e.trimmed(), c.error) << c.text;
        // Only the values listed in the table are compared, so the 128-character cases check the
        // count of 22 but not the numbers themselves.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(values[i], c.values[i]) << c.text;
    }
    EXPECT_TRUE(printed(traceLine("QVPLI")));
    EXPECT_TRUE(adviceWritten());
}

// --- numbers ---------------------------------------------------------------

TEST_F(Strings, QvchtrSyntax) {
    struct Case {
        std::string text;
        bool valid;
        float value;
    } cases[] = {
        {"12", true, 12.0f},        {"-3", true, -3.0f},        {"+0.5", true, 0.5f},
        {".5", true, 0.5f},         {"5.", true, 5.0f},         {"1.5E3", true, 1500.0f},
        {"1.5e-3", true, 0.0015f},  {"2D+4", true, 20000.0f},   {"2d2", true, 200.0f},
        {"1e5", true, 100000.0f},   {"5   ", true, 5.0f},       {"-0", true, 0.0f},
        {"3.4E38", true, 3.4e38f},  {"1E-50", true, 0.0f},      // too small: zero
        {"00000000000000000000000000000000000000000001.25", true, 1.25f},
        {"", false, 0},             {"   ", false, 0},          {"1.2.3", false, 0},
        {"1E2E3", false, 0},        {"1e2e3", false, 0},        {"1E2.5", false, 0},
        {"1E", false, 0},           {"1e", false, 0},           {"1-2", false, 0},
        {" 5", false, 0},           {"5 5", false, 0},          {"-", false, 0},
        {"+", false, 0},            {"1x", false, 0},           {"1E+-2", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        float value = -99.0f;
        qvchtr(c.text, valid, value, err);
        EXPECT_EQ(valid, c.valid) << c.text;
        // An invalid text must leave value as it was, which is why -99 is expected back.
        EXPECT_FLOAT_EQ(value, c.valid ? c.value : -99.0f) << c.text;
    }
    // Malformed text is an ordinary answer, valid false with no error or output. Texts such as "."
    // and "1E+" in the next test are different: they also set a conversion error.
    EXPECT_EQ(err[0], ' ');
    EXPECT_EQ(cap.out(), "");
}

// The decisions on 4-byte limits and conversion failures, in one table.
TEST_F(Strings, FourByteLimitsAndConversionErrors) {
    enum class Routine { kQvctip, kQvchti, kQvaitc, kQvchtr, kInttot };
    struct Case {
        Routine routine;
        std::string text;         // qvctip, qvchti, qvchtr
        std::vector<int> ints;    // qvaitc (one value), inttot (the vector)
        bool valid;               // qvctip, qvchtr
        std::string result;       // the value as text ("" when untouched)
        std::string error;
    } cases[] = {
        {Routine::kQvctip, "2147483647", {}, true, "2147483647", ""},
        {Routine::kQvctip, "00000000002147483647", {}, true, "2147483647", ""},
        {Routine::kQvctip, "2147483648", {}, false, "", ""},
        {Routine::kQvctip, "99999999999999999999999", {}, false, "", ""},
        {Routine::kQvchti, "2147483647", {}, true, "2147483647", ""},
        {Routine::kQvchti, "2147483648", {}, false, "", "E-Integer out of range"},
        {Routine::kQvaitc, "", {INT_MIN}, true, "-2147483648", ""},
        {Routine::kQvaitc, "", {INT_MAX}, true, "2147483647", ""},
        {Routine::kQvchtr, ".", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "1E+", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "E5", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "+.E3", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "1E39", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "-3.5E38", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "1D99999999999999999999", {}, false, "", "E-Conversion error"},
        {Routine::kQvchtr, "1E-99999999999999999999", {}, true, "0", ""},
        {Routine::kQvchtr, "0E99999999999999999999", {}, true, "0", ""},
        {Routine::kQvchtr, "0.1", {}, true, "0", ""},  // inexact
        {Routine::kInttot, "", {INT_MAX, 1}, false, "", "E-Integer out of range"},
        {Routine::kInttot, "", {INT_MIN, -1}, false, "", "E-Integer out of range"},
        {Routine::kInttot, "", {INT_MAX, 1, -1}, true, "2147483647", ""},
    };
    for (const Case& c : cases) {
        // Cases without text are named by their first integer. A new case with an empty text
        // therefore needs at least one entry in ints, since front() on an empty vector is
        // undefined.
        SCOPED_TRACE(c.text.empty() ? std::to_string(c.ints.front()) : c.text);
        // Emptying the capture lets the check of the last printed line below see the output of
        // this case only.
        cap.clear();
        FixedString e = newErrorText();
        std::string result;
        // The flags are cleared just before the call and read straight after it in each branch, so
        // that neither the setup nor the formatting of the result can add to them.
        std::feclearexcept(FE_ALL_EXCEPT);
        int flags = 0;  // raised by the routine itself
        switch (c.routine) {
            case Routine::kQvctip: {
                bool valid = !c.valid;
                // The value -7 marks an untouched result, which leaves the result text empty. No
                // case may therefore expect -7 as its answer.
                int value = -7;
                qvctip(c.text, valid, value, e);
                flags = std::fetestexcept(FE_ALL_EXCEPT);
                EXPECT_EQ(valid, c.valid);
                if (value != -7) result = std::to_string(value);
                break;
            }
            case Routine::kQvchti: {
                int value = -7;
                // qvchti has no validity flag, so 2147483648 is an error here, while qvctip
                // answers the same text with valid false and a blank error.
                qvchti(c.text, value, e);
                flags = std::fetestexcept(FE_ALL_EXCEPT);
                if (value != -7) result = std::to_string(value);
                break;
            }
            case Routine::kQvaitc: {
                FixedString text(20);
                int len = 0;
                qvaitc(c.ints.front(), text, len, e);
                flags = std::fetestexcept(FE_ALL_EXCEPT);
                result = std::string(text.trimmed());
                EXPECT_EQ(len, static_cast<int>(result.size()));
                break;
            }
            case Routine::kQvchtr: {
                bool valid = !c.valid;
                float value = -7.0f;
                qvchtr(c.text, valid, value, e);
                flags = std::fetestexcept(FE_ALL_EXCEPT);
                EXPECT_EQ(valid, c.valid);
                // The fraction is cut off before the comparison, so 0.1 appears as "0" in the
                // table. That case is there for the inexact flag and not for the exact value.
                if (value != -7.0f) result = std::to_string(static_cast<int>(value));
                break;
            }
            case Routine::kInttot: {
                int total = -7;
                // Only the final sum has to fit in 4 bytes: INT_MAX, 1 and -1 pass through
                // 2147483648 on the way but end at 2147483647 and are accepted.
                inttot(0, static_cast<int>(c.ints.size()), c.ints, total, e);
                flags = std::fetestexcept(FE_ALL_EXCEPT);
                if (total != -7) result = std::to_string(total);
                break;
            }
        }
        // No conversion leaves a floating-point exception flag raised.
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(e.trimmed(), c.error);
        if (!c.error.empty()) {
            // The self-found failure ends in the routine's own trace line.
            const std::vector<std::string> out = lines(cap.out());
            ASSERT_GE(out.size(), 2u);
            EXPECT_EQ(out[out.size() - 1], "   (" + c.error + ")");
            // Of the routines in this table that report an error, inttot is the one that gives no
            // advice with it.
            EXPECT_EQ(adviceWritten(), c.routine != Routine::kInttot);
        }
    }
}

TEST_F(Strings, QvchtrKeepsFlagsRaisedBeforeIt) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    bool valid = false;
    float value = 0;
    qvchtr("1E39", valid, value, err);
    EXPECT_EQ(err.trimmed(), "E-Conversion error");
    // Equality with the one flag checks both directions: the caller's flag survives the call, and
    // the overflowing conversion adds none of its own.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    err.clear();
    qvchtr("0.1", valid, value, err);  // inexact
    EXPECT_TRUE(valid);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    // The flags belong to the thread and would otherwise stay raised for tests that run later in
    // the same process.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(Strings, DigitTexts) {
    struct Case {
        std::string text;
        bool valid;
        int value;
    } cases[] = {
        {"5", true, 5},   {"5   ", true, 5}, {"", true, 0},   {"007", true, 7},
        {" 5", false, 0}, {"+5", false, 0}, {"-5", false, 0}, {" ", false, 0},
        {"5 5", false, 0}, {"1.0", false, 0},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        int value = -1;
        qvctip(c.text, valid, value, err);
        // Only digits and trailing blanks are allowed, so a sign or a leading blank is refused. An
        // empty text counts as 0, but a single blank is not valid.
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.value : -1) << c.text;  // untouched when not valid
    }
    EXPECT_EQ(err[0], ' ');

    int value = -1;
    qvchti("007", value, err);
    EXPECT_EQ(value, 7);
    qvchti("", value, err);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(err[0], ' ');
    // The successful calls left 0 in value. Setting it back to -1 makes it visible that the failed
    // call does not store a partial result such as 1.
    value = -1;
    qvchti("1a", value, err);
    EXPECT_EQ(err.trimmed(), "E-Character is not a digit");
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("QVCHTI")));
}

TEST_F(Strings, IntegersAsText) {
    struct Case {
        bool withSign;  // qvaitc, else qvpitc
        int ival;
        std::size_t field;
        std::string text;  // the whole field afterwards
        int len;
        std::string error;
    } cases[] = {
        {false, 0, 5, "0    ", 1, ""},
        {false, 1234567, 20, "1234567             ", 7, ""},
        {false, 2147483647, 10, "2147483647", 10, ""},
        {false, 12345, 4, "####", -1, "E-CHAR not long enough"},
        {false, -1, 5, "#####", -1, "E-Negative integer not allowed here"},
        {true, -45, 5, "-45  ", 3, ""},
        {true, 45, 5, "45   ", 2, ""},
        {true, 0, 1, "0", 1, ""},
        {true, -1, 1, "#", -1, "E-CHAR not long enough"},
        {true, 5, 0, "", -1, "E-CHAR not long enough"},
    };
    for (const Case& c : cases) {
        FixedString e = newErrorText();
        // The "#" filling tells the two outcomes apart: success pads the rest of the field with
        // blanks, and failure leaves every "#" in place.
        std::string text(c.field, '#');
        int len = -1;
        if (c.withSign)
            qvaitc(c.ival, CharField(text), len, e);
        else
            qvpitc(c.ival, CharField(text), len, e);
        EXPECT_EQ(text, c.text) << c.ival;
        // len keeps its starting -1 on an error. On success it counts the sign too, so -45 gives
        // 3, and -1 does not fit in a field of one.
        EXPECT_EQ(len, c.len) << c.ival;
        EXPECT_EQ(e.trimmed(), c.error) << c.ival;
    }
    EXPECT_TRUE(printed(traceLine("QVPITC")));
    EXPECT_TRUE(printed(traceLine("QVAITC")));
}

TEST_F(Strings, LetterAndDigitTests) {
    // The counter is an int because a char cannot count to 256 and the loop would not end. Codes
    // from 128 on test that accented letters are not taken for letters.
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        bool letter = false, digit = false;
        qvislt(c, letter);
        qvisdg(c, digit);
        EXPECT_EQ(letter, (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) << code;
        EXPECT_EQ(digit, code >= '0' && code <= '9') << code;
    }
}

TEST_F(Strings, InitchFillsAField) {
    std::string text = "abc";
    initch(CharField(text), "*", err);
    EXPECT_EQ(text, "***");
    EXPECT_EQ(err[0], ' ');
    // The filling text must have exactly one character, so both a longer and an empty one are
    // refused.
    for (std::string ch : {"**", ""}) {
        FixedString e = newErrorText();
        initch(CharField(text), ch, e);
        EXPECT_EQ(e.trimmed(), "E-LEN(CH) not 1");
        EXPECT_EQ(text, "***");
    }
    EXPECT_TRUE(printed(traceLine("INITCH")));
}

TEST_F(Strings, InttotSums) {
    const std::vector<int> v{1, 2, 3, -10};
    struct Case {
        int n;
        int total;
    } cases[] = {{4, -4}, {3, 6}, {1, 1}, {0, 0}};
    // n selects the leading elements: three give 1 + 2 + 3 = 6, all four give 6 - 10 = -4, and
    // none gives 0 without an error.
    for (const Case& c : cases) {
        int total = -99;
        inttot(99, c.n, v, total, err);  // DIM is not used
        EXPECT_EQ(total, c.total) << c.n;
    }
    EXPECT_EQ(err[0], ' ');
    int total = -99;
    // A negative count is an error, unlike a count of 0, and total keeps its -99.
    inttot(4, -1, v, total, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 110"));
    EXPECT_EQ(total, -99);
    EXPECT_EQ(lines(cap.out()).back(), traceLine("INTTOT"));
}

}  // namespace
