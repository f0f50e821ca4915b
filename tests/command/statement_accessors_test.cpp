// The statement store and its accessors: words of a text, pieces of a
// statement, finding statements by their leading words, words of a
// statement, and the excerpt with the error marker.
#include "command/statement_accessors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/statement_store.h"
#include "services/fixed_text.h"
#include "tests/command/command_file_fixture.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"

using namespace command;
using services::FixedString;
using testing_support::containsRun;
using testing_support::lines;
using testing_support::storeOf;
using testing_support::traceLine;

namespace {

// Fixture that unpacks a StatementStore into the separate arrays and sizes the accessors take, so
// a test names just the statement, the positions and the word. err and cap are inherited; tests
// that provoke several errors in a row clear them in between, so that one case's message or output
// is not taken for the next one's.
class Accessors : public testing_support::CapturedRunTest {
protected:
    // cmgnck on the whole of STORE.
    int find(StatementStore& store, std::string_view phrase) {
        // Starts at -1, which is neither a statement number nor the 0 for "nothing found", so a
        // result that was not written shows up in the comparison.
        int n = -1;
        cmgnck(phrase, n, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, err);
        return n;
    }
    // cmgnwc into a word field of LENGTH characters.
    std::string word(const StatementStore& store, int nstat, int k, int s, int& kafter,
                     std::size_t length = 512) {
        // K is the 1-based character of the statement where reading starts and S the number of
        // words to skip first, so K=1, S=3 gives the fourth word. KAFTER receives the position
        // just behind the word and can be passed back as K for the next one.
        FixedString w(length);
        cmgnwc(w, nstat, k, kafter, s, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen,
               err);
        // The view has the full field length with trailing blanks, so callers trim it unless they
        // test how the word is cut to the field.
        return std::string(w.view());
    }
    // POSITION counts from the start of the whole store, not of the statement. Callers add the
    // lengths of the statements before it: character 16 of a statement that follows an
    // 11-character one is 27.
    void sep(const StatementStore& store, std::string_view kind, int nstat, int position) {
        cmsep(kind, store.MMCM, nstat, store.cmst, store.cmen, store.MMCMCH, position, store.cmch,
              err);
    }
};

// --- cmsubw ----------------------------------------------------------------

TEST_F(Accessors, WordsSeparatedByBlanksOnly) {
    // FIRST and LAST are 1-based and inclusive. In "a bb  ccc" the third word covers 7 to 9,
    // because the two blanks at 5 and 6 act as one separator and no empty word is counted between
    // them.
    struct Case {
        std::string text;
        int n;
        int found, first, last;
    } cases[] = {
        {"a bb  ccc", 1, 1, 1, 1},
        {"a bb  ccc", 2, 1, 3, 4},
        {"a bb  ccc", 3, 1, 7, 9},   // two blanks before it
        {"a bb  ccc", 4, 0, 0, 0},   // no fourth word
        {"  lead trail  ", 1, 1, 3, 6},
        {"  lead trail  ", 2, 1, 8, 12},
        {"a\tb c", 1, 1, 1, 3},      // a tab does not separate
        {"a\tb c", 2, 1, 5, 5},
        {"", 1, 0, 0, 0},
        {"     ", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // FOUND starts at -1 so that both answers, 1 and 0, have to be written by the call.
        int found = -1, first = 0, last = 0;
        cmsubw(c.text, c.n, found, first, last, err);
        EXPECT_EQ(found, c.found) << c.text << " word " << c.n;
        // Without a word the two positions carry no meaning, so they are left unchecked and the
        // zeros in the table just fill the row.
        if (c.found == 1) {
            EXPECT_EQ(first, c.first) << c.text << " word " << c.n;
            EXPECT_EQ(last, c.last) << c.text << " word " << c.n;
        }
    }
    EXPECT_EQ(err.trimmed(), "");
}

// Words count from 1. Number 0 is reported as an error with FOUND set to 0, unlike a number beyond
// the last word, which gives FOUND=0 and leaves err blank.
TEST_F(Accessors, WordNumberBelowOneIsRefused) {
    int found = -1, first = 0, last = 0;
    cmsubw("a b", 0, found, first, last, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(printed(traceLine("CMSUBW")));
}

// --- cmrfpc ----------------------------------------------------------------

TEST_F(Accessors, PiecesOfAStatement) {
    // The statements lie directly behind each other: the first takes characters 1 to 11 and the
    // second starts at 12. A piece that ran past the end of statement 1 would therefore pick up
    // "steps", which the padded and past-the-end cases would reveal.
    StatementStore store = storeOf({"CPU = yes ;", "steps = 4 ;"});
    // A used statement has its start negated, here 12 to -12. The accessor has to work with the
    // absolute value, or statement 2 could not be read once it had been found.
    store.cmst[1] = -store.cmst[1];  // the used mark is ignored
    struct Case {
        int nstat, k;
        std::size_t length;
        std::string expected;
    } cases[] = {
        {1, 1, 11, "CPU = yes ;"},
        {1, 1, 15, "CPU = yes ;    "},  // padded
        {1, 1, 5, "CPU ="},              // cut
        {1, 5, 11, "= yes ;    "},
        {1, 11, 3, ";  "},               // the last character alone
        {1, 12, 4, "    "},              // past the end: blank
        {2, 1, 11, "steps = 4 ;"},       // nothing of statement 1
        {2, 7, 5, "= 4 ;"},
    };
    for (const Case& c : cases) {
        // The target is prefilled with more marks than the longest case needs, so a character that
        // the call fails to overwrite or pad with a blank stays visible as '#'.
        FixedString target(c.length, "########################");
        cmrfpc(c.nstat, c.k, target, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, err);
        EXPECT_EQ(target.view(), c.expected) << c.nstat << " from " << c.k;
    }
    EXPECT_EQ(err.trimmed(), "");
}

// Covers the checks made before any character is copied, each with its own position number in the
// error. A refused call has to leave a blank target, so a caller that goes on does not work with a
// partial piece.
TEST_F(Accessors, PiecesOutsideTheStoreAreRefused) {
    struct Case {
        const char* what;
        int nstat, k;
        // Damages a fresh store before the call. The lambdas in the table capture nothing, which
        // is what lets them convert to this plain function pointer.
        void (*spoil)(StatementStore&);
        std::string error;
    } cases[] = {
        {"statement 0", 0, 1, [](StatementStore&) {}, "E--TYPE: 1  POSITION: 120"},
        {"beyond MMCM", 3, 1, [](StatementStore&) {}, "E--TYPE: 1  POSITION: 130"},
        {"K of 0", 1, 0, [](StatementStore&) {}, "E--TYPE: 1  POSITION: 170"},
        {"start 0", 1, 1, [](StatementStore& s) { s.cmst[0] = 0; }, "E--TYPE: 1  POSITION: 140"},
        {"end before start", 2, 1, [](StatementStore& s) { s.cmen[1] = 3; }, "E--TYPE: 1  POSITION: 150"},
        {"end beyond MMCMCH", 2, 1, [](StatementStore& s) { s.cmen[1] = 99; }, "E--TYPE: 1  POSITION: 160"},
        {"tables shorter than MMCM", 1, 1, [](StatementStore& s) { s.cmen.release(), s.cmen.allocate({1}); },
         "E--TYPE: 1  POSITION: 110"},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case because the spoilers change the tables. "a ;" takes characters 1
        // to 3 and "b c ;" 4 to 8, so setting the second end to 3 puts it before its start, and 99
        // lies outside the characters held.
        StatementStore store = storeOf({"a ;", "b c ;"});
        c.spoil(store);
        err.clear();
        cap.clear();
        FixedString target(10);
        // MMCM is passed as a literal 2 rather than taken from the store. In the last case cmen
        // has been cut to one entry, so the given size and the table disagree and the call must
        // notice it before indexing.
        cmrfpc(c.nstat, c.k, target, store.MMCMCH, store.cmch, 2, store.cmst, store.cmen, err);
        EXPECT_EQ(err.trimmed(), c.error) << c.what;
        EXPECT_TRUE(printed(traceLine("CMRFPC"))) << c.what;
        EXPECT_EQ(target.view(), std::string(10, ' ')) << c.what;
    }
}

// --- cmgnck ----------------------------------------------------------------

TEST_F(Accessors, FindsUnusedStatementsInOrderAndMarksThem) {
    // Statements 1 and 3 both begin with CPU. The search takes the first unused match and marks
    // it, so repeated calls walk through the matches as 1, 3 and then 0.
    StatementStore store = storeOf({"CPU = yes ;", "steps = 4 ;", "CPU = no ;"});
    EXPECT_EQ(find(store, "CPU"), 1);
    EXPECT_LT(store.cmst[0], 0);
    // The mark is the sign of the start position and keeps its value: 1 becomes -1. This works
    // because positions count from 1; a start of 0 could not carry a sign.
    EXPECT_EQ(store.cmst[0], -1);
    EXPECT_EQ(find(store, "CPU"), 3);
    EXPECT_EQ(find(store, "CPU"), 0);
    EXPECT_GT(store.cmst[1], 0);  // untouched
    EXPECT_EQ(find(store, "steps ="), 2);
    EXPECT_EQ(find(store, "steps ="), 0);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(Accessors, PhraseWordsMustEqualLeadingWords) {
    // The order matters, since the expected numbers in the cases below are 1-based positions in
    // this list.
    const std::vector<std::string> statements = {
        "slc system_coefficients = YES ;",
        "slc file = YES ;",
        "DEBUG OPTIONS = 5 ;",
        "cpu ;",
        "file input = \"my data.har\" ;",
    };
    struct Case {
        std::string phrase;
        // Listing the matches in order also tests the marking: "slc" has to give 1, then 2, then
        // 0, while "slc file" passes over statement 1 because its second word differs.
        std::vector<int> found;  // in order, until 0
    } cases[] = {
        {"slc file", {2}},
        {"slc", {1, 2}},
        {"SLC FILE =", {2}},
        {"debug options =", {3}},    // letter case ignored
        {"debug opt", {}},           // no abbreviation
        {"debug   options  =", {3}}, // several blanks between phrase words
        {"cpu = yes", {}},           // the statement has fewer words
        {"cpu ;", {4}},
        {"file input = \"my", {5}},  // split at every blank, quotes or not
        {"", {1, 2, 3, 4, 5}},       // a blank phrase takes the next unused one
        {"   ", {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // A new store for each phrase, since the search marks what it finds and the marks would
        // hide statements from the next case.
        StatementStore store = storeOf(statements);
        for (int expected : c.found) EXPECT_EQ(find(store, c.phrase), expected) << "'" << c.phrase << "'";
        // The search after the last expected match must give 0. For a phrase with no matches this
        // is the sole search made.
        EXPECT_EQ(find(store, c.phrase), 0) << "'" << c.phrase << "'";
        EXPECT_EQ(err.trimmed(), "") << c.phrase;
    }
}

// A default-constructed store is a valid input for the search: the answer is the ordinary 0 for
// "not found", with err left blank.
TEST_F(Accessors, FindsNothingInAnEmptyStore) {
    StatementStore store;
    EXPECT_EQ(find(store, "cpu"), 0);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(Accessors, TabInThePhraseIsAnInternalError) {
    // The word scanner counts "x" and "y" as two words, the blank-only
    // split sees one, "x<tab>y", which equals the statement's first word.
    StatementStore store = storeOf({"x\ty z ;"});
    // N comes back as 0 although the first word would match, so a caller that looks at N alone
    // does not treat the statement as found.
    EXPECT_EQ(find(store, "x\ty"), 0);
    EXPECT_EQ(err.trimmed(), "E-Word not found in KEYWRD");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("CMGNCK")));
    EXPECT_GT(store.cmst[0], 0);  // not taken
}

TEST_F(Accessors, MoreStatementsThanTheTablesHoldAreRefused) {
    StatementStore store = storeOf({"cpu ;"});
    // The count of statements now exceeds the one statement the tables were built for. The search
    // must refuse instead of reading a second entry, and it still sets N to 0.
    store.ncm = 2;
    EXPECT_EQ(find(store, "nothing"), 0);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_TRUE(printed(traceLine("CMGNCK")));
}

// --- cmgnwc ----------------------------------------------------------------

TEST_F(Accessors, WordsOneAfterAnother) {
    StatementStore store = storeOf({"cpu = yes ;", "debug options = 74 161 74 ;"});
    int kafter = 0;
    // In "debug options = 74 161 74 ;" three words are skipped and "74" is read from characters 17
    // and 18, so KAFTER is 19, the blank behind it.
    EXPECT_EQ(services::trimRight(word(store, 2, 1, 3, kafter)), "74");
    EXPECT_EQ(kafter, 19);
    // KAFTER serves as both input and output. K is passed to the helper by value, so the old
    // position is taken before the call stores the new one.
    EXPECT_EQ(services::trimRight(word(store, 2, kafter, 0, kafter)), "161");
    EXPECT_EQ(kafter, 23);
    EXPECT_EQ(services::trimRight(word(store, 2, kafter, 0, kafter)), "74");
    EXPECT_EQ(kafter, 26);
    EXPECT_EQ(services::trimRight(word(store, 2, kafter, 0, kafter)), ";");
    EXPECT_EQ(kafter, 28);
    // Counting from the start, as stored: no change of case.
    EXPECT_EQ(services::trimRight(word(store, 2, 1, 0, kafter)), "debug");
    EXPECT_EQ(kafter, 6);
    // Reading starts exactly at K and does not go back to the start of the word: from character 3,
    // "debug" gives "bug".
    EXPECT_EQ(services::trimRight(word(store, 2, 3, 0, kafter)), "bug");  // from inside a word
    // Character 6 is the blank after "debug". Leading blanks are passed over first, so the one
    // skipped word is "options" and the result is "=" at 15, with KAFTER 16.
    EXPECT_EQ(services::trimRight(word(store, 2, 6, 1, kafter)), "=");    // from a blank, one skipped
    EXPECT_EQ(kafter, 16);
    EXPECT_EQ(word(store, 2, 1, 1, kafter, 4), "opti");                   // cut to the field
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(Accessors, QuotedWordsAreKeptWhole) {
    // The quoted text contains a blank and a semicolon, and neither may end the word. It runs from
    // 14 to 31 with its quotes, which gives KAFTER 32. The phrase search differs here: it splits
    // at blanks inside quotes too.
    StatementStore store = storeOf({"file input = \"my data;file.har\" ;"});
    store.cmst[0] = -store.cmst[0];  // read whether used or not
    int kafter = 0;
    EXPECT_EQ(services::trimRight(word(store, 1, 1, 3, kafter)), "\"my data;file.har\"");
    EXPECT_EQ(kafter, 32);
    EXPECT_EQ(services::trimRight(word(store, 1, kafter, 0, kafter)), ";");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(Accessors, WordsOfALongStatement) {
    // Words far beyond the first 1024 characters are found as well.
    std::string text = "exogenous";
    // The words "v1" to "v500" bring the text to 2403 characters. Skipping 500 words passes
    // "exogenous" and v1 to v499, so the word read is v500.
    for (int i = 1; i <= 500; ++i) text += " v" + std::to_string(i);
    text += " ;";
    ASSERT_GT(text.size(), 2048u);
    StatementStore store = storeOf({"cpu ;", text});
    int kafter = 0;
    EXPECT_EQ(services::trimRight(word(store, 2, 1, 500, kafter)), "v500");
    // The last two characters are a blank and ";", so the position just behind v500 is the blank,
    // one less than the length.
    EXPECT_EQ(kafter, static_cast<int>(text.size()) - 1);
    EXPECT_EQ(services::trimRight(word(store, 2, kafter, 0, kafter)), ";");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(Accessors, MissingWordIsAnInternalError) {
    // Asking for a word that is not there counts as a mistake of the calling code, hence the
    // advice text. The first case skips all four words and the last skips ";" itself, so both run
    // out of text.
    struct Case {
        std::string statement;
        int k, s;
    } cases[] = {
        {"cpu = yes ;", 1, 4},   // four words only
        {"cpu = yes ;", 12, 0},  // nothing after the end
        {"cpu = yes ;", 11, 1},
    };
    for (const Case& c : cases) {
        StatementStore store = storeOf({c.statement});
        err.clear();
        cap.clear();
        // An impossible position, used to check that a failed read leaves KAFTER as it was.
        int kafter = -5;
        word(store, 1, c.k, c.s, kafter);
        EXPECT_EQ(err.trimmed(), "E-Word not found") << c.k << " " << c.s;
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(traceLine("CMGNWC")));
        EXPECT_EQ(kafter, -5);
    }
}

// The opening quote is character 14 and has no partner, so no fourth word can be formed. Two
// reports follow: the printed line naming the quote, and the missing-word error in err.
TEST_F(Accessors, UnmatchedQuoteEndsTheWords) {
    StatementStore store = storeOf({"file input = \"my data ;"});
    int kafter = 0;
    word(store, 1, 1, 3, kafter);
    EXPECT_TRUE(printed("  %% No matching quote for quote in position 14."));
    EXPECT_EQ(err.trimmed(), "E-Word not found");
}

// The statement number is checked against the store, which holds one statement here, and a
// negative number of words to skip is refused under a different position number.
TEST_F(Accessors, WordOfAStatementOutsideTheStoreIsRefused) {
    StatementStore store = storeOf({"cpu ;"});
    int kafter = 0;
    word(store, 2, 1, 0, kafter);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 130");
    EXPECT_TRUE(printed(traceLine("CMGNWC")));
    err.clear();
    word(store, 1, 1, -1, kafter);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
}

// --- cmsep -----------------------------------------------------------------

TEST_F(Accessors, ShortStatementShownWhole) {
    // A statement that fits in the window is printed from its first character behind a margin of
    // two blanks. The "?" for character 16 therefore has 17 blanks before it: two for the margin
    // and 15 for the characters ahead of it.
    StatementStore store = storeOf({"cpu = yes ;", "subintervals = four ;"});
    // "four" begins at character 16 of statement 2, which begins at 12.
    sep(store, "sm", 2, 11 + 16);
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{
                                    "  ",
                                    "  subintervals = four ;",
                                    "                 ?",
                                    "  %% Semantic error in Command file statement number 2 near",
                                    "       character number 16.",
                                }));
    EXPECT_EQ(err.trimmed(), "");

    cap.clear();
    // "sy" and "sm" select the words "Syntax error" and "Semantic error"; the layout is the same
    // for both. err stays blank, since showing the excerpt is not itself a failure.
    sep(store, "sy", 1, 1);
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{
                                    "  ",
                                    "  cpu = yes ;",
                                    "  ?",
                                    "  %% Syntax error in Command file statement number 1 near",
                                    "       character number 1.",
                                }));
    EXPECT_EQ(err.trimmed(), "");
}

// A statement of LENGTH characters: "w" and digits, single blanks, ";".
std::string longStatement(std::size_t length) {
    std::string text;
    for (int i = 0; text.size() + 2 < length; ++i) {
        std::string w = "w" + std::to_string(i % 10);
        if (!text.empty()) w = " " + w;
        // Cuts the last piece so that the text ends at exactly LENGTH-2 characters and leaves room
        // for the closing " ;".
        if (text.size() + w.size() + 2 > length) w.resize(length - 2 - text.size());
        text += w;
    }
    text.resize(length - 2, 'x');
    return text + " ;";
}

TEST_F(Accessors, LongStatementShownInAWindow) {
    const std::string text = longStatement(200);
    ASSERT_EQ(text.size(), 200u);
    // The window is 76 characters wide. In the middle it begins 37 characters before the position,
    // which puts the "?" in column 38; near either end it stops at the edge of the statement and
    // the "?" moves instead. For position 161 it begins at 0-based 123, and for 190 it stays at
    // 200-76=124, giving column 190-124=66.
    struct Case {
        int position;            // within the statement
        std::size_t from;        // excerpt's first character (0-based)
        std::size_t column;      // of the "?" (1-based)
    } cases[] = {
        {190, 124, 66},  // 10 before the end: the last 76 characters
        {162, 124, 38},  // 38 before the end still shows the last 76
        {161, 123, 38},  // 39 before the end: 37 before the position
        {40, 2, 38},     // 39 after the start: 37 before the position
        {39, 0, 39},     // among the first 39: the first 76
        {1, 0, 1},
        {76, 38, 38},
    };
    for (const Case& c : cases) {
        StatementStore store = storeOf({"cpu ;", text});
        cap.clear();
        // The statement before it, "cpu ;", has five characters, so this turns a position within
        // the statement into one within the store.
        sep(store, "sy", 2, 5 + c.position);
        const auto l = lines(cap.out());
        ASSERT_EQ(l.size(), 5u) << c.position;
        // The expected text is trimmed because a window can end on a blank: the one starting at 2
        // ends at index 77, which is a blank between two words.
        EXPECT_EQ(l[1], "  " + std::string(services::trimRight(text.substr(c.from, 76)))) << c.position;
        // The column counts from the excerpt's first character, so the blanks before the "?" are
        // column-1 plus the margin of two.
        EXPECT_EQ(l[2], std::string(c.column + 1, ' ') + "?") << c.position;
        EXPECT_EQ(l[4], "       character number " + std::to_string(c.position) + ".");
        EXPECT_EQ(err.trimmed(), "");
    }
}

// An error may be noticed just behind the last character. Statement 2 covers 6 to 16, and 16 to 19
// are all shown as its character 11, so up to three positions past the end are accepted.
TEST_F(Accessors, PositionJustAfterTheEndIsTheEnd) {
    StatementStore store = storeOf({"cpu ;", "cpu = yes ;"});
    for (int beyond = 0; beyond <= 3; ++beyond) {
        cap.clear();
        sep(store, "sm", 2, 16 + beyond);
        const auto l = lines(cap.out());
        ASSERT_EQ(l.size(), 5u);
        EXPECT_EQ(l[2], std::string(12, ' ') + "?");
        EXPECT_EQ(l[4], "       character number 11.");
        EXPECT_EQ(err.trimmed(), "");
    }
}

TEST_F(Accessors, PositionOutsideTheStatementIsAnInternalError) {
    StatementStore store = storeOf({"cpu ;", "cpu = yes ;"});
    // 20 is the first position beyond the tolerated three, 5 belongs to the statement before, and
    // -3 lies before the store. There is no such tolerance ahead of the start.
    for (int position : {20, 5, -3}) {
        err.clear();
        cap.clear();
        sep(store, "sm", 2, position);
        EXPECT_EQ(err.trimmed(), "E-CMCHPS is out of range") << position;
        const auto l = lines(cap.out());
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[0], "  ");
        EXPECT_EQ(l[1], "  %% START=6, END=16");
        EXPECT_EQ(l[2], "  but CMCHPS=" + std::to_string(position));
        EXPECT_TRUE(adviceWritten());
        // The closing lines have a fixed order, with the trace line directly before the error in
        // parentheses. They are counted from the back, as the advice text in between may take
        // several lines.
        EXPECT_EQ(l.back(), "   (E-CMCHPS is out of range)");
        EXPECT_EQ(l[l.size() - 2], traceLine("CMSEP"));
    }
}

TEST_F(Accessors, UnexpectedKindIsAnInternalError) {
    StatementStore store = storeOf({"cpu = yes ;"});
    sep(store, "xx", 1, 3);
    EXPECT_EQ(err.trimmed(), "E-Unexpected TYPE");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("CMSEP")));
    // With an unknown kind the report breaks off before the line with the character number.
    EXPECT_FALSE(printed("       character number 3."));
    err.clear();
    sep(store, "sy  ", 1, 3);  // trailing blanks do not count
    EXPECT_EQ(err.trimmed(), "");
}

// Statement numbers count from 1, so 0 is refused before an excerpt is attempted.
TEST_F(Accessors, StatementOutsideTheStoreIsRefused) {
    StatementStore store = storeOf({"cpu ;"});
    sep(store, "sm", 0, 1);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 120");
    EXPECT_TRUE(printed(traceLine("CMSEP")));
}

// --- cmpsc, cmexwd, cmpyn, cmpsoc ---------------------------------------------

// The value readers on the store qvcm, loaded from a Command file, or on a
// store filled by hand.
class ValueReaders : public testing_support::CommandFileTest {
protected:
    // The -7 values differ from the -1 that the reader stores for a value it does not deliver, so
    // an output left unwritten can be told from one that was reset.
    struct Value {
        int found = -7;
        std::string word;
        int ivalue = -7;
        float rvalue = -7.0f;
    };
    // W is the place of the value counted from 1, so "subintervals = 12" has W=3. This differs
    // from the S of the word accessor, which counts the words skipped before it.
    Value psc(std::string_view phrase, std::string_view kind, int w, StatementStore& store = qvcm,
              std::size_t length = 512) {
        Value v;
        FixedString word(length, "#");
        cmpsc(phrase, kind, w, v.found, word, v.ivalue, v.rvalue, store.MMCMCH, store.cmch, store.MMCM,
              store.cmst, store.cmen, store.ncm, err);
        v.word = std::string(word.view());
        return v;
    }
    // The value goes in as the default and comes back as decided by the statement, so an absent
    // statement returns what was passed.
    bool pyn(std::string_view phrase, bool value, std::string_view yes, std::string_view no) {
        cmpyn(phrase, value, yes, no, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm, err);
        return value;
    }
    // The '#' is not among the choices used by the tests. Getting it back shows that the choice
    // was not set.
    char psoc(std::string_view phrase, int w, std::string_view choices, int& found) {
        char choice = '#';
        cmpsoc(phrase, w, choices, found, choice, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen,
               qvcm.ncm, err);
        return choice;
    }
};

TEST_F(ValueReaders, ValuesOfEachKind) {
    // Three kinds of value: "i" integer, "r" real and "c" word. The outputs that do not belong to
    // the kind asked for are reset, the numbers to -1 and the word to blanks.
    ASSERT_EQ(load("subintervals = 12 ;\nBrindle parameter = 0.25 ;\nmodel = Pulsar ;\n"), "");
    cap.clear();
    Value v = psc("subintervals =", "i", 3);
    EXPECT_EQ(v.found, 1);
    EXPECT_EQ(v.ivalue, 12);
    EXPECT_EQ(v.rvalue, -1.0f);
    EXPECT_EQ(services::trimRight(v.word), "");
    v = psc("brindle parameter =", "r", 4);
    EXPECT_EQ(v.rvalue, 0.25f);
    EXPECT_EQ(v.ivalue, -1);
    v = psc("model =", "c", 3, qvcm, 4);
    EXPECT_EQ(v.word, "Puls");  // cut to the field
    EXPECT_EQ(err.trimmed(), "");
    // All three are used now: nothing is found a second time.
    v = psc("model =", "c", 3);
    // A statement that is absent or already used is no error. FOUND is 0, the values are reset and
    // nothing is printed, so the caller has to test FOUND before using them.
    EXPECT_EQ(v.found, 0);
    EXPECT_EQ(v.word, std::string(512, ' '));
    EXPECT_EQ(v.ivalue, -1);
    EXPECT_EQ(v.rvalue, -1.0f);
    EXPECT_EQ(cap.out(), "");
}

TEST_F(ValueReaders, QuotedFileNamesComeWhole) {
    // One quote, 190 letters, a blank, 207 letters and a quote make 400 characters. The blank
    // would split the name if quotes were not respected, and the 512-character field holds it
    // uncut.
    const std::string name = "\"" + std::string(190, 'a') + " " + std::string(207, 'b') + "\"";
    ASSERT_EQ(name.size(), 400u);
    ASSERT_EQ(load("file input = " + name + " ;\nfile output = \"my data.har\" ;\n"), "");
    Value v = psc("file input =", "c", 4);
    EXPECT_EQ(services::trimRight(v.word), name);
    int kafter = 0;
    FixedString word(512);
    cmgnwc(word, 2, 1, kafter, 3, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, err);
    EXPECT_EQ(word.trimmed(), "\"my data.har\"");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(ValueReaders, ValueOfTheWrongKindIsShown) {
    ASSERT_EQ(load("cpu = yes ;\nsubintervals = four ;\n"), "");
    cap.clear();
    // "four" is the third word and begins at character 16, which is where the marker points. FOUND
    // is still 1 although the value is unusable, so the caller must look at err as well.
    const Value v = psc("subintervals =", "i", 3);
    EXPECT_EQ(err.trimmed(), "E-Expected integer in Command file statement");
    EXPECT_EQ(v.found, 1);
    EXPECT_EQ(v.ivalue, -1);
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{
                                    "  ",
                                    "  subintervals = four ;",
                                    "                 ?",
                                    "  %% Semantic error in Command file statement number 2 near",
                                    "       character number 16.",
                                    " Expected integer after \"subintervals =\".",
                                    "  ",
                                    traceLine("CMPSC"),
                                    "   (E-Expected integer in Command file statement)",
                                }));
    // The mark is set when the statement is found, before its value is examined, and the failure
    // does not undo it.
    EXPECT_LT(qvcm.cmst[1], 0);  // stays marked used
}

// Each kind rejects its own near misses: ";" is no word value, "1.5.2" no real number, and a
// negative number no integer here. An unknown kind is an internal error with advice, as it comes
// from the calling code and not from the Command file.
TEST_F(ValueReaders, OtherWrongValues) {
    struct Case {
        std::string text, phrase, kind;
        int w;
        std::string message, error;
    } cases[] = {
        {"model = ;", "model =", "c", 3, " Expected word after \"model =\".",
         "E-Expected word in Command file statement"},
        {"Brindle parameter = 1.5.2 ;", "Brindle parameter =", "r", 4,
         " Expected real number after \"Brindle parameter =\".", "E-Expected real number in Command file statement"},
        {"subintervals = -3 ;", "subintervals =", "i", 3, " Expected integer after \"subintervals =\".",
         "E-Expected integer in Command file statement"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.text), "") << c.text;
        cap.clear();
        psc(c.phrase, c.kind, c.w);
        EXPECT_EQ(err.trimmed(), c.error) << c.text;
        EXPECT_TRUE(printed(c.message)) << cap.out();
        err.clear();
    }
    ASSERT_EQ(load("model = x ;"), "");
    psc("model =", "x", 3);
    EXPECT_EQ(err.trimmed(), "E-Unexpected EXVAL");
    EXPECT_TRUE(adviceWritten());
}

TEST_F(ValueReaders, SemicolonMustFollowTheValue) {
    // The reader would refuse this statement; it is filled by hand.
    StatementStore store = storeOf({"subintervals = 4 5 ;"});
    // The value 4 is itself fine, but the word after it has to be ";". Trace lines of both CMEXWD
    // and CMPSC are expected because the inner check fails and the reader reports on its way out.
    psc("subintervals =", "i", 3, store);
    EXPECT_EQ(err.trimmed(), "E-Error in Command file statement");
    const auto l = lines(cap.out());
    EXPECT_TRUE(containsRun(l, {"  subintervals = 4 5 ;"}));
    EXPECT_TRUE(printed("  %% Semantic error in Command file statement number 1 near"));
    EXPECT_TRUE(printed("  Expected ';' but found '5'."));
    EXPECT_TRUE(printed(traceLine("CMEXWD")));
    EXPECT_TRUE(printed(traceLine("CMPSC")));
}

TEST_F(ValueReaders, ExpectedWordsCaseAndBlanksIgnored) {
    StatementStore store = storeOf({"range test initial values = YES ;"});
    int kafter = 0;
    // Five words are skipped to reach "YES" at 29 to 31, so KAFTER is 32. The expected word
    // matches despite its lower case and trailing blanks.
    cmexwd("yes   ", 1, kafter, 5, store.MMCM, 1, store.cmst, store.cmen, store.MMCMCH, store.cmch, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(kafter, 32);
    // Continues behind "YES", where the next word is ";". A mismatch is an error in the statement
    // and not an internal one, so no advice is written.
    cmexwd("NO", kafter, kafter, 0, store.MMCM, 1, store.cmst, store.cmen, store.MMCMCH, store.cmch, err);
    EXPECT_EQ(err.trimmed(), "E-Error in Command file statement");
    EXPECT_TRUE(printed("  Expected 'NO' but found ';'."));
    EXPECT_FALSE(adviceWritten());
}

TEST_F(ValueReaders, RepeatedStatementIsRefused) {
    ASSERT_EQ(load("CPU = yes ;\nsteps = 4 ;\nCPU = no ;\n"), "");
    cap.clear();
    // After finding statement 1 the reader searches once more with the same phrase. Statement 3
    // also matches, and the excerpt shows this second one, with "NO" where the loaded text had
    // "no".
    psc("CPU =", "c", 3);
    EXPECT_EQ(err.trimmed(), "E-Repeated command not allowed here");
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{
                                    "  ",
                                    "  CPU = NO ;",
                                    "  ?",
                                    "  %% Semantic error in Command file statement number 3 near",
                                    "       character number 1.",
                                    " %% Found more than one command beginning with",
                                    "  'CPU ='",
                                    "  This should not happen.",
                                    "  ",
                                    traceLine("CMPSC"),
                                    "   (E-Repeated command not allowed here)",
                                }));
    err.clear();
    bool value = pyn("CPU", false, "Reporting CPU times", " ");
    (void)value;
    EXPECT_EQ(err.trimmed(), "");  // both are used now: nothing found
}

// The confirmation is built from the phrases given. With a blank text for "no", "Doing displays"
// becomes "Not doing displays"; a text of its own is used as it stands. "n" is enough for "no",
// and an absent statement prints nothing.
TEST_F(ValueReaders, YesNoStatementsConfirmTheChoice) {
    ASSERT_EQ(load("slc file = YES ;\nNDS = no ;\nCPU = n ;\n"), "");
    cap.clear();
    EXPECT_TRUE(pyn("slc file", false, "Will produce SLC file", " "));
    EXPECT_FALSE(pyn("NDS", true, "Doing displays", " "));
    EXPECT_FALSE(pyn("CPU", true, "Reporting CPU times", "Not reporting CPU times"));
    EXPECT_TRUE(pyn("NWR", true, "Writing", " "));  // absent: unchanged
    EXPECT_FALSE(pyn("NWR", false, "Writing", " "));
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{"  ", "  (Will produce SLC file.)", "  ",
                                                          "  (Not doing displays.)", "  ",
                                                          "  (Not reporting CPU times.)"}));
}

TEST_F(ValueReaders, OneLetterChoices) {
    // Only the first character counts, in either case; the choice comes as
    // written in the choices.
    struct Case {
        std::string text;
        char choice;
    } cases[] = {{"RQF = Yellow ;", 'y'}, {"RQF = w ;", 'w'}, {"RQF = W ;", 'w'}, {"RQF = NO ;", 'n'}};
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.text), "") << c.text;
        cap.clear();
        int found = 0;
        // "Yellow" is reduced to its first letter and compared without regard to case, so "W"
        // returns the 'w' of the choices and callers can compare with one spelling.
        EXPECT_EQ(psoc("RQF =", 3, "ywn", found), c.choice) << c.text;
        EXPECT_EQ(found, 1);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(cap.out(), "");
    }
}

TEST_F(ValueReaders, UnexpectedChoiceIsRefused) {
    ASSERT_EQ(load("RQF = maybe ;\n"), "");
    cap.clear();
    int found = 0;
    // "maybe" starts with a letter outside "ywn", so the choice keeps its old value and the word
    // is quoted in the error.
    EXPECT_EQ(psoc("RQF =", 3, "ywn", found), '#');
    EXPECT_EQ(err.trimmed(), "E-Unexpected option maybe in Command file statement");
    const auto l = lines(cap.out());
    EXPECT_TRUE(containsRun(l, {"  %% Unexpected word number 3 \"maybe\" in Command file",
                                "     statement beginning \"RQF =\".",
                                "  [Please check the allowed options for this statement in QVD-3.]"}))
        << cap.out();
    EXPECT_TRUE(printed(traceLine("CMPSOC")));
    // Without the statement the choice stays.
    err.clear();
    // The failed call has already marked the statement used, so this search finds nothing: FOUND
    // becomes 0, and the choice is again not written.
    EXPECT_EQ(psoc("RQF =", 3, "ywn", found), '#');
    EXPECT_EQ(found, 0);
}

}  // namespace
