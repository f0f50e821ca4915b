// The token stream of READ, WRITE and DISPLAY statements: the records of
// integers, texts and operators, every kind written and read back (also at
// the limits of its values), the room of the store, the front ends, the
// faults of a writer and a reader that disagree, random streams read back
// unchanged, and the items the action-record writer walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "extra/parser_state.h"
#include "extra/token_stream.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/common/capture.h"

namespace {

using extra::TokenRecord;
using testing_support::traceLine;

// No set mappings yet, at most LIMIT, named NAME.
extra::MappingList mappingLimit(int limit, std::string_view name) {
    // The limit and name are set together because an overrun reports the name: a list named MMSMAP
    // with limit 2 produces "Parameter problem with 'MMSMAP'". The count of mappings starts at
    // zero, and the item reader raises it.
    extra::MappingList m;
    m.limit = limit;
    m.sizeName = name;
    return m;
}

// One token to write: its kind, integer and text.
struct StreamToken {
    // The tests fill this as an aggregate, so the order of the fields matters: {"st", 5} sets the
    // integer, while {"hd", 0, "ABC"} needs a placeholder integer before its text.
    std::string kind;
    int integer = 0;
    std::string text = "";
};

// Fixture that turns short lists of kinds and values into records through the writer, and hands
// hand-made records to the reader. Tests share the error text err and the captured terminal output
// cap of the base class, so a test that provokes several faults clears both between them.
// TokenItems below derives from it and adds the tables that the item reader consults.
class TokenStream : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        // The parser units are global state, so each test starts from fresh ones, whatever the
        // test before it left there.
        extra::units1 = extra::ParserUnits{};
    }
    void TearDown() override {
        // TokenItems fills these two global tables with its own sets, coefficients and variables;
        // they are emptied here so that the contents do not reach the next test.
        tables::rvinc1 = tables::ModelTables{};
        tables::rvinc5 = tables::RunTables{};
    }

    // Writes TOKENS one after another from position 1 of STORE; answers
    // the error text (the store's last position in LAST).
    std::string write(extra::TokenStore& store, const std::vector<StreamToken>& tokens) {
        // Clearing the error first matters because the loop below stops on an error text that
        // begins with "E"; one left from an earlier call would end the writing after the first
        // token.
        err.clear();
        for (const StreamToken& t : tokens) {
            int records = 0;
            // Positions count from 1, and store.last is the last record in use, so the next token
            // starts at store.last + 1. The text's own size goes along as its length, which is 0
            // for integer tokens.
            extra::zmttk0(store.records, extra::kTokenStoreSizeName, store.last + 1, t.kind, t.integer, t.text,
                          static_cast<int>(t.text.size()), records, err);
            // On an error store.last is not advanced, so it still marks the end of the last token
            // that was written whole.
            if (err.startsWith('E')) break;
            // A token can take several records: "st" 1234 takes two, so last goes up by 2 and not
            // by 1.
            store.last += records;
        }
        return std::string(err.trimmed());
    }
    // The records 1 to LAST of STORE, as texts.
    static std::vector<std::string> records(const extra::TokenStore& store) {
        // Each record is copied with its trailing blanks, so expected texts must be padded to four
        // characters, as in "S5  ".
        std::vector<std::string> out;
        for (int p = 0; p < store.last; ++p)
            out.emplace_back(store.records[static_cast<std::size_t>(p)].begin(),
                             store.records[static_cast<std::size_t>(p)].end());
        return out;
    }
    // A store holding the records RECORDS.
    static extra::TokenStore storeOf(const std::vector<std::string>& records) {
        // The store gets exactly as many records as are given. Tests rely on this to let the
        // reader run off the end: with the single record "S12*" the continuation would lie at
        // position 2, beyond the store. Each text must have at least four characters, since four
        // are copied without a check of its length.
        extra::TokenStore store(static_cast<int>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i)
            std::copy_n(records[i].begin(), 4, store.records[i].begin());
        store.last = static_cast<std::int32_t>(records.size());
        return store;
    }
    // Whether the terminal shows the internal-error advice, then the trace
    // lines of ROUTINES (the first with the error text TEXT).
    bool internalError(const std::vector<std::string>& routines, const std::string& text) const {
        // Trailing blanks are cut from the lines shown so that the comparison does not depend on
        // padding.
        std::vector<std::string> shown;
        for (const std::string& l : testing_support::lines(cap.out()))
            shown.emplace_back(services::trimRight(l));
        // The routines are named from the innermost outwards. For {"ZMNXTI", "ZMNXPT"} the
        // expected run is the line of ZMNXTI, the error text in parentheses, then the line of
        // ZMNXPT, with nothing between them.
        std::vector<std::string> trace{traceLine(routines.front()), "   (" + text + ")"};
        for (std::size_t i = 1; i < routines.size(); ++i) trace.push_back(traceLine(routines[i]));
        return adviceWritten() && testing_support::containsRun(shown, trace);
    }
};

// The records of integers of one and two records, texts with their
// continuation records, and operators of three characters and longer.
TEST_F(TokenStream, TheRecordsOfEachKindOfValue) {
    struct Case {
        StreamToken token;
        std::vector<std::string> records;
    };
    // A record is a letter and three characters. An integer of up to three characters, sign
    // included, fits in one; a longer one puts two characters and "*" in the first record and up
    // to four in the second, so 1234 becomes "S12*" and "34  ". Six characters are thus the most,
    // which gives the limits 999999 and -99999. Texts continue in records that begin with "*".
    // Operators longer than three characters, trailing blanks not counted, get "X" and keep their
    // first three.
    const std::vector<Case> cases{
        {{"st", 5}, {"S5  "}},
        {{"st", 1234}, {"S12*", "34  "}},
        {{"st", -12}, {"S-12"}},
        {{"st", -1234}, {"S-1*", "234 "}},
        {{"st", 999999}, {"S99*", "9999"}},
        {{"st", -99999}, {"S-9*", "9999"}},
        {{"jn", 7}, {"J7  "}},
        {{"hd", 0, "ABCDEFG"}, {"HABC", "*DEF", "*G  "}},
        {{"hd", 0, "ABC"}, {"HABC"}},
        {{"op", 0, "ALL"}, {"OALL"}},
        {{"op", 0, "EWRIT"}, {"XEWR"}},
        {{"op", 0, "MAXS"}, {"XMAX"}},
        {{"op", 0, "ALL  "}, {"OALL"}},
        {{"op", 0, "RSUM "}, {"XRSU"}},
        {{"$p", 0, "anything"}, {"p   "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.kind + " " + std::to_string(c.token.integer) + " " + c.token.text);
        // Sixteen records are more than the longest case needs, so a lack of room cannot influence
        // these results.
        extra::TokenStore store(16);
        ASSERT_EQ(write(store, {c.token}), "");
        EXPECT_EQ(records(store), c.records);
    }
}

// Every kind written and read back, with the values at their limits: the
// reader's code, the integer, the text of three characters a record and
// the operator text with its marker restored.
TEST_F(TokenStream, EveryKindReadsBack) {
    const std::string text128(128, 'x');
    const std::string text127 = std::string(126, 'y') + "z";
    // The first of each pair is the kind written, the second the code the reader answers. They
    // agree for these kinds; they differ for the kinds with an offset further down, where "jn"
    // comes back as "in".
    const std::vector<std::pair<std::string, std::string>> integerKinds{
        {"rv", "rv"}, {"ar", "ar"}, {"vv", "vv"}, {"ln", "ln"}, {"st", "st"}, {"in", "in"}, {"el", "el"},
        {"i*", "i*"}, {"ex", "ex"}, {"df", "df"}, {"mp", "mp"}};
    for (const auto& [kind, code] : integerKinds) {
        // 0, 5 and -12 fit in one record, while 999999 and -99999 need two, so both forms are read
        // for each kind.
        for (const int value : {0, 5, -12, 999999, -99999}) {
            SCOPED_TRACE(kind + " " + std::to_string(value));
            extra::TokenStore store(8);
            ASSERT_EQ(write(store, {{kind, value}}), "");
            extra::TokenRead t;
            extra::zmnxpt(store.records, 1, t, err);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(t.codeView(), code);
            EXPECT_EQ(t.integer, value);
            EXPECT_EQ(t.offset, 0);
            // With a single token in the store, the next position must be one past its last
            // record: 2 for the value 5, 3 for 999999.
            EXPECT_EQ(t.next, store.last + 1);
        }
    }
    // The kinds followed by an offset.
    const std::vector<std::pair<std::string, std::string>> offsetKinds{{"jn", "in"}, {"j*", "i*"}, {"np", "mp"}};
    for (const auto& [kind, code] : offsetKinds) {
        SCOPED_TRACE(kind);
        extra::TokenStore store(8);
        // The integer takes records 1 and 2, the offset 3 and 4, and the token "ar" record 5. The
        // trailing token shows that the reader stops right after the offset, hence the expected
        // next position 5.
        ASSERT_EQ(write(store, {{kind, 999999}, {"os", -99999}, {"ar", 1}}), "");
        extra::TokenRead t;
        extra::zmnxpt(store.records, 1, t, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(t.codeView(), code);
        EXPECT_EQ(t.integer, 999999);
        EXPECT_EQ(t.offset, -99999);
        EXPECT_EQ(t.next, 5);
    }
    struct TextCase {
        std::string kind, code, text, readBack;
        int length;
        std::string operatorText;
    };
    // The length read back counts whole records of three characters, not the characters written:
    // 128 and 127 characters both take 43 records and answer 129, and "file.har" with its 8
    // characters answers 9. The reader cannot tell padding from blanks that belonged to the text.
    const std::vector<TextCase> texts{
        {"hd", "hd", "ABCDEFG", "ABCDEFG", 9, ""},
        {"lg", "lg", text128, text128, 129, ""},
        {"lg", "lg", text127, text127, 129, ""},
        {"rc", "rc", "r", "r", 3, ""},
        {"fn", "fn", "file.har", "file.har", 9, ""},
        {"$p", "$p", "", "", 3, ""},
        {"op", "op", "ALL", "ALL", 3, "ALL"},
        {"op", "op", "BCE", "BCE", 3, "BCE"},
        {"op", "op", "(", "(", 3, "("},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.kind + " " + c.text);
        extra::TokenStore store(64);
        ASSERT_EQ(write(store, {{c.kind, 0, c.text}, {"ar", 1}}), "");
        extra::TokenRead t;
        extra::zmnxpt(store.records, 1, t, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(t.codeView(), c.code);
        EXPECT_EQ(t.text.trimmed(), c.readBack);
        EXPECT_EQ(t.textLength, c.length);
        EXPECT_EQ(t.operatorText.trimmed(), c.operatorText);
        // The token "ar" behind the text takes one record, the last, so the position after the
        // text equals store.last.
        EXPECT_EQ(t.next, store.last);
    }
    // "ABCDEFG" comes back with two blanks after it.
    extra::TokenStore store(8);
    ASSERT_EQ(write(store, {{"hd", 0, "ABCDEFG"}}), "");
    extra::TokenRead t;
    extra::zmnxpt(store.records, 1, t, err);
    EXPECT_EQ(t.text.view().substr(0, 9), "ABCDEFG  ");
}

// The twenty bracket markers come back whole from their three characters.
TEST_F(TokenStream, BracketMarkersAreRestored) {
    // Only "X" and three characters are stored, so the reader can restore a marker only while its
    // first three characters are unique among the markers. These twenty differ there, for example
    // MAX and EMA for MAXS and EMAXS; a new marker has to keep to this.
    for (const std::string marker : {"RSUM", "VSUM", "ESUM", "EALL", "BREAD", "EREAD", "BWRIT", "EWRIT", "BDISP",
                                     "EDISP", "BFARG", "EFARG", "BCOND", "ECOND", "RPROD", "EPROD", "MAXS", "EMAXS",
                                     "MINS", "EMINS"}) {
        SCOPED_TRACE(marker);
        extra::TokenStore store(2);
        ASSERT_EQ(write(store, {{"op", 0, marker}}), "");
        EXPECT_EQ(records(store), std::vector<std::string>{"X" + marker.substr(0, 3)});
        extra::TokenRead t;
        extra::zmnxpt(store.records, 1, t, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(t.operatorText.trimmed(), marker);
        EXPECT_EQ(t.next, 2);
    }
}

// An index with an offset: "J" and the offset record; read back as "in"
// with the offset, the next position after both.
TEST_F(TokenStream, AnIndexWithItsOffset) {
    extra::TokenStore store(8);
    int written = 0;
    // The call gives position 1, the index 3 and the offset -1, and writes two tokens in one go;
    // the count answered covers both.
    extra::zmtio(store.records, "MMREC", 1, 3, -1, written, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(written, 2);
    // The writer is handed the records and not the store itself, so the test has to move last
    // along before it looks at the records.
    store.last = 2;
    EXPECT_EQ(records(store), (std::vector<std::string>{"J3  ", "o-1 "}));
    // An offset of 0 is not written: the index becomes a plain "I" record, which is why the count
    // is 1 here.
    extra::zmtio(store.records, "MMREC", 3, 4, 0, written, err);
    EXPECT_EQ(written, 1);
    store.last = 3;
    EXPECT_EQ(records(store).back(), "I4  ");
    extra::TokenRead t;
    extra::zmnxpt(store.records, 1, t, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(t.codeView(), "in");
    EXPECT_EQ(t.integer, 3);
    EXPECT_EQ(t.offset, -1);
    EXPECT_EQ(t.next, 3);
}

// A token that ends at the last record fits; one record more is refused
// with the size parameter's report.
TEST_F(TokenStream, TheRoomOfTheStore) {
    extra::TokenStore store(4);
    int records = 0;
    // 1234 needs two records, so from position 3 it fills records 3 and 4, the last of the store.
    extra::zmttk0(store.records, "MMREC", 3, "st", 1234, " ", 1, records, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(records, 2);
    // Writing at MAXPOS+1 starts a token that cannot fit.
    for (const int position : {4, 5}) {
        // The least size asked for is the last record the token would use: 5 from position 4, and
        // 6 from position 5. Position 5 still counts as a lack of room; a start at 6 in a store of
        // four is an impossible position, as InternalErrors shows.
        SCOPED_TRACE(position);
        err.clear();
        // Without this, the lines of the first position would still be there and could satisfy the
        // checks of the second.
        cap.clear();
        extra::zmttk0(store.records, "MMREC", position, "st", 1234, " ", 1, records, err);
        EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
        EXPECT_TRUE(printed("  (Parameter problem with 'MMREC'.)"));
        EXPECT_TRUE(printed("  (Current value is 4 but should be at least " + std::to_string(position + 1) + ".)"));
        EXPECT_TRUE(printed(traceLine("ZMTTK0")));
    }
}

// A text read into a caller's text: one of 128 characters needs room for
// 129; a continuation that finds the text full.
TEST_F(TokenStream, TextsIntoTheCallersText) {
    extra::TokenStore store(64);
    ASSERT_EQ(write(store, {{"lg", 0, std::string(128, 'x')}}), "");
    // The 128 characters come back as 43 records of three, that is 129. After 42 records 126
    // places are filled and two are left, too few for the last record, even though the text itself
    // would fit.
    services::FixedString text(128);
    int length = 0, records = 0;
    extra::zmnxtc(store.records, 1, text, length, records, err);
    EXPECT_EQ(err.trimmed(), "E-CHAR not long enough");
    EXPECT_TRUE(internalError({"ZMNXTC"}, "E-CHAR not long enough"));

    cap.clear();
    err.clear();
    extra::TokenStore nine(8);
    ASSERT_EQ(write(nine, {{"fn", 0, "abcdefghi"}}), "");
    // Nine characters take three records. The first two fill all six places, so the third finds
    // none left, which gives a different error from the case above, where two places remained.
    services::FixedString six(6);
    extra::zmnxtc(nine.records, 1, six, length, records, err);
    EXPECT_EQ(err.trimmed(), "E-No room for continuation");
    EXPECT_TRUE(internalError({"ZMNXTC"}, "E-No room for continuation"));

    err.clear();
    // Room for exactly nine is enough, since 9 is a multiple of three and no padding is added.
    services::FixedString nineWide(9);
    extra::zmnxtc(nine.records, 1, nineWide, length, records, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(nineWide.view(), "abcdefghi");
    EXPECT_EQ(length, 9);
    EXPECT_EQ(records, 3);
}

// The faults of a writer and a reader that disagree, each an internal
// error with its trace.
TEST_F(TokenStream, InternalErrors) {
    struct WriteCase {
        std::string name;
        int position;
        std::string kind;
        int integer;
        std::string text;
        std::string error;
    };
    // In a store of four records the positions 1 to 5 are accepted as a start, so 0 and 6 are the
    // nearest impossible ones. 1000000 and -100000 are the first values beyond the limits on
    // either side, with seven characters each. The text of 129 would also need 43 records, yet the
    // error reported is the one about its length, not the one about room.
    const std::vector<WriteCase> writes{
        {"before the store", 0, "st", 1, "", "E-Impossible starting position"},
        {"beyond the store", 6, "st", 1, "", "E-Impossible starting position"},
        {"unknown kind", 1, "zz", 1, "", "E-Unexpected TKTP"},
        {"long text", 1, "lg", 0, std::string(129, 'a'), "E-TKCHA2 too short"},
        {"large integer", 1, "st", 1000000, "", "E-TKINT too large"},
        {"large negative", 1, "st", -100000, "", "E-TKINT too large"},
    };
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.name);
        cap.clear();
        err.clear();
        extra::TokenStore store(4);
        int records = 0;
        extra::zmttk0(store.records, "MMREC", c.position, c.kind, c.integer, c.text,
                      static_cast<int>(c.text.size()), records, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalError({"ZMTTK0"}, c.error));
    }
    struct ReadCase {
        std::string name;
        std::vector<std::string> records;
        int position;
        std::vector<std::string> routines;
        std::string error;
    };
    // The routines tell where a fault is found. A bad letter, marker or missing offset is noticed
    // by ZMNXPT itself; faults inside an integer record come from ZMNXTI and pass through ZMNXPT,
    // which adds its own line. For "J1  " alone, the integer 1 is read well and it is the search
    // for the offset at position 2 that leaves the store.
    const std::vector<ReadCase> reads{
        {"unknown letter", {"Q1  "}, 1, {"ZMNXPT"}, "E-Unexpected next token"},
        {"offset record read as a token", {"o1  "}, 1, {"ZMNXPT"}, "E-Unexpected next token"},
        {"no offset", {"J1  ", "S1  "}, 1, {"ZMNXPT"}, "E-Expected offset"},
        {"no offset in the store", {"J1  "}, 1, {"ZMNXTI", "ZMNXPT"}, "E-MAXPOS too small"},
        {"unknown marker", {"XZZZ"}, 1, {"ZMNXPT"}, "E-Unexpected operator"},
        {"beyond the store", {"S1  "}, 2, {"ZMNXPT"}, "E-MAXPOS too small"},
        {"second record beyond the store", {"S12*"}, 1, {"ZMNXTI", "ZMNXPT"}, "E-MAXPOS too small"},
        {"not an integer", {"S1x "}, 1, {"ZMNXTI", "ZMNXPT"}, "E-Integer expected in token record"},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.name);
        cap.clear();
        err.clear();
        const extra::TokenStore store = storeOf(c.records);
        extra::TokenRead t;
        extra::zmnxpt(store.records, c.position, t, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalError(c.routines, c.error));
    }
}

// The front ends add their trace lines; the in-memory store is sized by
// "MMREC" only.
TEST_F(TokenStream, FrontEnds) {
    extra::TokenStore store(4);
    int records = 0;
    // Each caller adds its trace line after that of the routine it called, so the lines read from
    // ZMTTK0 outwards.
    extra::zmttk1(store.records, "MMREC", 1, "zz", 0, " ", 1, records, err);
    EXPECT_TRUE(internalError({"ZMTTK0", "ZMTTK1"}, "E-Unexpected TKTP"));

    cap.clear();
    err.clear();
    extra::zmtio(store.records, "MMREC", 1, 1000000, 0, records, err);
    EXPECT_TRUE(internalError({"ZMTTK0", "ZMTTK", "ZMTIO"}, "E-TKINT too large"));

    cap.clear();
    err.clear();
    // Another size name leads ZMTTK to ZMTTK9, which refuses to work in this setting. The first
    // record must stay blank, showing that nothing was written before the refusal.
    extra::zmttk(store.records, "OTHER", 1, "st", 1, " ", 1, records, err);
    EXPECT_EQ(err.trimmed(), "E-Routine should not be called");
    EXPECT_TRUE(printed("  Subroutine 'ZMTTK9' should not be called in this setting."));
    EXPECT_TRUE(internalError({"QVNCAL", "ZMTTK9", "ZMTTK"}, "E-Routine should not be called"));
    EXPECT_EQ(store.records[0][0], ' ');
}

// Random streams (fixed seed) of every kind read back unchanged.
TEST_F(TokenStream, RandomStreamsReadBackUnchanged) {
    const std::vector<std::string> integerKinds{"rv", "ar", "vv", "ln", "st", "in", "el", "i*", "ex", "df", "mp"};
    const std::vector<std::string> offsetKinds{"jn", "j*", "np"};
    const std::vector<std::string> textKinds{"rc", "fn", "hd", "lg"};
    const std::vector<std::string> operators{"ALL", "(", ")", "BCE", "EWRIT", "BCOND", "RPROD", "EMINS"};
    // The generator gives the same numbers everywhere, but the standard leaves the method of
    // uniform_int_distribution to the library, so another standard library may produce other
    // streams from this seed.
    std::mt19937 random(20260413);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Chosen evenly among short values of one record, the full range, the two limits themselves,
    // and three-digit values, the longest positive ones that still fit in one record. The full
    // range alone would seldom give the limits or short values.
    const auto value = [&]() {
        switch (pick(0, 3)) {
            case 0: return pick(-9, 99);
            case 1: return pick(-99999, 999999);
            case 2: return pick(0, 1) == 0 ? -99999 : 999999;
            default: return pick(100, 999);
        }
    };
    for (int round = 0; round < 200; ++round) {
        // A text that is not empty marks a text or operator token; the checks below use this to
        // choose which fields to compare.
        struct Expected {
            std::string code;
            int integer = 0, offset = 0;
            std::string text;
        };
        std::vector<StreamToken> tokens;
        std::vector<Expected> expected;
        const int count = pick(1, 30);
        for (int i = 0; i < count; ++i) {
            switch (pick(0, 3)) {
                case 0: {
                    // The bounds of these picks are the last places of the lists above, so a kind
                    // added to a list needs its bound raised too.
                    const std::string& k = integerKinds[static_cast<std::size_t>(pick(0, 10))];
                    const int v = value();
                    tokens.push_back({k, v});
                    expected.push_back({k, v, 0, ""});
                    break;
                }
                case 1: {
                    const std::size_t at = static_cast<std::size_t>(pick(0, 2));
                    const int v = value(), o = value();
                    // The writer needs two tokens here, but the reader answers one, so two are
                    // pushed to the stream and one to the expected list. The same place at selects
                    // the kind written and the code read: "np" at place 2 comes back as "mp".
                    tokens.push_back({offsetKinds[at], v});
                    tokens.push_back({"os", o});
                    expected.push_back({std::vector<std::string>{"in", "i*", "mp"}[at], v, o, ""});
                    break;
                }
                case 2: {
                    // At least one character, and letters only: an empty text would be taken for
                    // an integer below, and blanks at the end would be lost when the text read
                    // back is trimmed.
                    std::string text(static_cast<std::size_t>(pick(1, 128)), ' ');
                    for (char& c : text) c = static_cast<char>(pick('a', 'z'));
                    const std::string& k = textKinds[static_cast<std::size_t>(pick(0, 3))];
                    tokens.push_back({k, 0, text});
                    expected.push_back({k, 0, 0, text});
                    break;
                }
                default: {
                    const std::string& op = operators[static_cast<std::size_t>(pick(0, 7))];
                    tokens.push_back({"op", 0, op});
                    expected.push_back({"op", 0, 0, op});
                    break;
                }
            }
        }
        extra::TokenStore store(1000);
        ASSERT_EQ(write(store, tokens), "");
        int position = 1;
        for (const Expected& e : expected) {
            extra::TokenRead t;
            extra::zmnxpt(store.records, position, t, err);
            ASSERT_EQ(err.trimmed(), "");
            ASSERT_EQ(t.codeView(), e.code) << "round " << round;
            // Operators are tested first because their expected text is not empty either, but the
            // marker comes back in operatorText.
            if (e.code == "op") {
                EXPECT_EQ(t.operatorText.trimmed(), e.text);
            } else if (!e.text.empty()) {
                EXPECT_EQ(t.text.trimmed(), e.text);
                // The length is rounded up to whole records: 4 characters give 3 * (3 / 3 + 1) =
                // 6, and 3 characters give 3 * (2 / 3 + 1) = 3.
                EXPECT_EQ(t.textLength, 3 * ((static_cast<int>(e.text.size()) - 1) / 3 + 1));
            } else {
                EXPECT_EQ(t.integer, e.integer);
                EXPECT_EQ(t.offset, e.offset);
            }
            // The reader's own next position drives the walk, so one wrong step would misread the
            // tokens after it. The check after the loop confirms that the walk ends just behind
            // the last record.
            position = t.next;
        }
        EXPECT_EQ(position, store.last + 1);
    }
}

// The items of a stream as the action-record writer walks it, over small
// tables: coefficient 1 of two arguments, 2 of one, variable 1 of three;
// set 1 of three listed elements, set 2 whose elements are read.
class TokenItems : public TokenStream {
protected:
    void SetUp() override {
        TokenStream::SetUp();
        tables::ModelTables& m = tables::rvinc1;
        m.NUMCS = 2;
        // csnind holds the number of arguments of each coefficient and vcnind that of each
        // variable, counted from 1. The item reader takes from them how many arguments to read
        // after "rv" or "vv".
        m.csnind.allocate({2});
        m.csnind(1) = 2;
        m.csnind(2) = 1;
        m.NUMVC = 1;
        m.vcnind.allocate({1});
        m.vcnind(1) = 3;
        tables::RunTables& r = tables::rvinc5;
        // This call has to come before the entries of sets 1 and 2 are assigned below. If the
        // check after it fails, the test body is not run.
        tables::allst("p", 2, err);
        ASSERT_EQ(err.trimmed(), "");
        r.NUMST = 2;
        r.stnm(1).assign("COM");
        r.stelst(1).assign("f");
        // The upper end for element numbers: 1 to 3 are valid for set 1, while 0 and 4 are refused
        // in StreamsThatDisagree.
        r.szub(1) = 3;
        r.stnm(2).assign("REG");
        // The "r" is what makes an element number refused for this set: element 1 lies within its
        // size 4 and is still reported as not fixed.
        r.stelst(2).assign("r");
        r.szub(2) = 4;
    }
    // Reads the item at POSITION of the stream TOKENS; answers the error
    // text.
    std::string item(const std::vector<StreamToken>& tokens, int& position, extra::TokenItem& item,
                     extra::MappingList& mappings) {
        store_ = extra::TokenStore(64);
        const std::string written = write(store_, tokens);
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_EQ(written, "");
        // Whatever the writer showed is dropped, so later checks of the terminal see the reader's
        // output alone.
        cap.clear();
        // The position goes in as the start of the item and comes back as the place where the next
        // one is to be read.
        extra::zmnxt2(store_.records, position, tables::rvinc1, tables::rvinc5, mappings, item, err);
        return std::string(err.trimmed());
    }
    std::string item(const std::vector<StreamToken>& tokens, int& position, extra::TokenItem& item) {
        extra::MappingList mappings = mappingLimit(10, "MMSM");
        // The parameter item hides the member function of the same name, so the call needs this->.
        // The list of mappings is local and is dropped; tests that look at mappings use the longer
        // form.
        return this->item(tokens, position, item, mappings);
    }
    // Each argument becomes its type and value, then offset, set and number of mappings.
    // "e1/0/1/2" is element 1 without an offset, of set 1, under two mappings.
    static std::vector<std::string> arguments(const extra::TokenItem& item) {
        std::vector<std::string> out;
        for (const extra::ItemArgument& a : item.arguments)
            out.push_back(std::string(1, a.type) + std::to_string(a.value) + "/" + std::to_string(a.offset) + "/" +
                          std::to_string(a.set) + "/" + std::to_string(a.mappings));
        return out;
    }
    extra::TokenStore store_;
};

// Quantifiers with their index and set, the condition looked at but not
// consumed; an argument on its own not consumed; argument lists of each
// kind; other items as they are.
TEST_F(TokenItems, TheItemsOfAStream) {
    struct Case {
        std::string name;
        std::vector<StreamToken> tokens;
        std::string code;
        int index, set;
        bool condition;
        std::vector<std::string> arguments;
        int next;
    };
    // Each token here takes one record, so the next position can be counted off: ALL, index and
    // set take 1 to 3, and BCOND at 4 is seen but left. The condition is looked for after ALL,
    // RSUM and BCE, not after BWRIT. An index pointer is answered negated, -2 for 2. A coefficient
    // number below zero is itself the count: -2 reads two arguments although coefficient 2 has
    // one, and 0 reads none.
    const std::vector<Case> cases{
        {"quantifier", {{"op", 0, "ALL"}, {"in", 1}, {"st", 1}, {"op", 0, "BCOND"}}, "op", 1, 1, true, {}, 4},
        {"quantifier of a pointer", {{"op", 0, "RSUM"}, {"i*", 2}, {"st", 1}, {"op", 0, "EALL"}}, "op", -2, 1, false,
         {}, 4},
        {"condition without a quantifier", {{"op", 0, "BCE"}, {"op", 0, "BCOND"}}, "op", 0, 0, true, {}, 2},
        {"other operator", {{"op", 0, "BWRIT"}, {"op", 0, "BCOND"}}, "op", 0, 0, false, {}, 2},
        {"coefficient", {{"rv", 1}, {"in", 1}, {"el", 2}, {"st", 1}, {"ar", 9}}, "rv", 0, 0, false,
         {"i1/0/0/0", "e2/0/1/0"}, 5},
        {"coefficient with a count", {{"rv", -2}, {"jn", 3}, {"os", -1}, {"i*", 4}, {"ar", 9}}, "rv", 0, 0, false,
         {"i3/-1/0/0", "*4/0/0/0"}, 5},
        {"coefficient without arguments", {{"rv", 0}, {"ar", 9}}, "rv", 0, 0, false, {}, 2},
        {"variable", {{"vv", 1}, {"in", 1}, {"in", 2}, {"in", 3}}, "vv", 0, 0, false,
         {"i1/0/0/0", "i2/0/0/0", "i3/0/0/0"}, 5},
        {"argument on its own", {{"in", 3}, {"ar", 1}}, "ie", 0, 0, false, {"i3/0/0/0"}, 2},
        {"mapped argument on its own", {{"mp", 7}, {"np", 8}, {"os", 2}, {"el", 1}, {"st", 1}}, "ie", 0, 0, false,
         {"e1/0/1/2"}, 6},
        {"position", {{"$p", 0, " "}, {"in", 1}, {"st", 2}, {"ar", 1}}, "$p", 0, 0, false, {"i1/0/0/0"}, 4},
        {"other", {{"ar", 5}}, "ar", 0, 0, false, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int position = 1;
        extra::TokenItem it;
        // A fresh list for each case, since mappings add up over the calls that share one.
        extra::MappingList mappings = mappingLimit(10, "MMSM");
        ASSERT_EQ(item(c.tokens, position, it, mappings), "");
        EXPECT_EQ(it.token.codeView(), c.code);
        EXPECT_EQ(it.quantifierIndex, c.index);
        EXPECT_EQ(it.quantifierSet, c.set);
        EXPECT_EQ(it.condition, c.condition);
        EXPECT_EQ(arguments(it), c.arguments);
        EXPECT_EQ(position, c.next);
        if (c.name == "position") {
            EXPECT_EQ(it.posSet, 2);
        }
        if (c.name == "other") {
            EXPECT_EQ(it.token.integer, 5);
        }
        if (c.name == "mapped argument on its own") {
            EXPECT_EQ(mappings.count, 2);
            // Both lists keep the order of the stream; the plain "mp" gets offset 0, and "np" the
            // offset 2 from the record behind it.
            EXPECT_EQ(mappings.numbers, (std::vector<int>{7, 8}));
            EXPECT_EQ(mappings.offsets, (std::vector<int>{0, 2}));
        }
    }
}

// The statement's set mappings are counted against the caller's limit.
TEST_F(TokenItems, SetMappingsWithinTheCallersLimit) {
    extra::MappingList mappings = mappingLimit(2, "MMSMAP");
    int position = 1;
    extra::TokenItem it;
    // The limit covers the arguments together: one mapping on the first and one on the second
    // reach 2, and the third, "mp" 3, is refused. The count then stays at 2.
    const std::vector<StreamToken> tokens{{"rv", 1}, {"mp", 1}, {"in", 1}, {"mp", 2}, {"mp", 3}, {"in", 2}};
    EXPECT_EQ(item(tokens, position, it, mappings), "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'MMSMAP'.)"));
    EXPECT_TRUE(printed(traceLine("ZMNXT2")));
    EXPECT_EQ(mappings.count, 2);
}

// A stream the writer could not have written: each fault an internal
// error of the item reader, some with a line that names the values.
TEST_F(TokenItems, StreamsThatDisagree) {
    struct Case {
        std::vector<StreamToken> tokens;
        std::string error;
        std::string line;
    };
    // The ranges follow from the fixture's tables: 2 sets, 2 coefficients and 1 variable, so set
    // 9, coefficient 3 and variable 2 are refused. The number in "ELSTN(1)" is the place of the
    // argument, not the element. An index pointer is refused on its own, though TheItemsOfAStream
    // accepts one as an argument of a coefficient with a count.
    const std::vector<Case> cases{
        {{{"op", 0, "ALL"}, {"st", 1}}, "E-Index expected", ""},
        {{{"op", 0, "ALL"}, {"in", 1}, {"in", 2}}, "E-Set expected", ""},
        {{{"rv", 1}, {"st", 1}, {"in", 1}}, "E-Unexpected TKTP1: st", ""},
        {{{"el", 1}, {"in", 1}}, "E-Expect set following element", ""},
        {{{"el", 1}, {"st", 9}}, "E-ELSTN out of range", " ELSTN(1)=9 is out of range."},
        {{{"rv", 2}, {"el", 1}, {"st", 0}}, "E-ELSTN out of range", " ELSTN(1)=0 is out of range."},
        {{{"el", 1}, {"st", 2}}, "E-STELST not fixed", " Set 'REG' does not have fixed elements."},
        {{{"el", 4}, {"st", 1}}, "E-IEINT(INDREC) out of range", " Element number 4 is out of range for set 'COM'."},
        {{{"el", 0}, {"st", 1}}, "E-IEINT(INDREC) out of range", " Element number 0 is out of range for set 'COM'."},
        {{{"$p", 0, " "}, {"in", 1}, {"in", 1}}, "E-Expect set for $POS", ""},
        {{{"i*", 1}}, "E-Index pointers not expected here", ""},
        {{{"rv", 3}, {"in", 1}}, "E-Unexpected coefficient number", ""},
        {{{"vv", 2}, {"in", 1}}, "E-Unexpected variable number", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        err.clear();
        int position = 1;
        extra::TokenItem it;
        EXPECT_EQ(item(c.tokens, position, it), c.error);
        EXPECT_TRUE(internalError({"ZMNXT2"}, c.error));
        if (!c.line.empty()) {
            // The line on the terminal has one blank more in front than the text in the table,
            // which already begins with one.
            EXPECT_TRUE(printed(" " + c.line));
        }
    }
}

}  // namespace
