// The token stream's writers and readers.
#include "extra/token_stream.h"

#include <algorithm>
#include <string>

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/parser_stubs.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

// A kind code, its record letter and the code the reader gives it.
struct TokenKind {
    std::string_view writerCode;
    char letter;
    std::string_view readerCode;
};
// A letter must name one kind across both tables, upper and lower case counting as different ("I"
// is "in", "i" is "i*"), because the reader has nothing but the letter to go by. "jn", "j*" and
// "np" are the forms of "in", "i*" and "mp" that an offset record follows; they read back under
// the plain code, with the offset given separately.
constexpr std::array<TokenKind, 15> kIntegerTokenKinds{{{"rv", 'C', "rv"},
                                                         {"ar", 'A', "ar"},
                                                         {"vv", 'V', "vv"},
                                                         {"ln", 'F', "ln"},
                                                         {"st", 'S', "st"},
                                                         {"in", 'I', "in"},
                                                         {"el", 'E', "el"},
                                                         {"jn", 'J', "in"},
                                                         {"os", 'o', "os"},
                                                         {"i*", 'i', "i*"},
                                                         {"j*", 'j', "i*"},
                                                         {"ex", 'e', "ex"},
                                                         {"df", 'd', "df"},
                                                         {"mp", 'm', "mp"},
                                                         {"np", 'n', "mp"}}};
// "*" may not become a letter here, since as the first character of a record it marks the
// continuation of a text. "X" is missing on purpose from this table: zmttk0 chooses it in place of
// "O" for a bracket marker, and readerCodeOf maps it back to "op".
constexpr std::array<TokenKind, 6> kTextTokenKinds{{{"op", 'O', "op"},
                                                     {"rc", 'R', "rc"},
                                                     {"fn", 'f', "fn"},
                                                     {"hd", 'H', "hd"},
                                                     {"lg", 'L', "lg"},
                                                     {"$p", 'p', "$p"}}};
// The letters a token may begin with (an offset record only follows one).
constexpr std::string_view kIntegerTokenLetters = "IJijESVACFedmn";
// A new kind needs its letter here or in kIntegerTokenLetters as well as in its table; otherwise
// zmttk0 writes it but zmnxpt stops on it with "E-Unexpected next token".
constexpr std::string_view kTextTokenLetters = "OXRfHLp";
// The letters after which an offset record follows.
constexpr std::string_view kOffsetTokenLetters = "Jjn";

// The operator texts longer than three characters, restored by their
// first three.
constexpr std::array<std::string_view, 20> kBracketMarkers{
    "RSUM", "VSUM", "ESUM", "EALL", "BREAD", "EREAD", "BWRIT", "EWRIT", "BDISP", "EDISP",
    "BFARG", "EFARG", "BCOND", "ECOND", "RPROD", "EPROD", "MAXS", "EMAXS", "MINS", "EMINS"};
// The operator texts that open a quantifier in the stream.
constexpr std::array<std::string_view, 6> kQuantifierOperators{"ALL", "VSUM", "RSUM", "RPROD", "MAXS", "MINS"};

// The longest decimal text of an integer token.
constexpr std::size_t kTokenIntegerDigits = 6;

// Searches by the writer's code, so "jn" and "in" give different entries although both are read
// back as "in". An unknown code gives a null pointer, which the caller must test before using the
// entry.
const TokenKind* tokenKindOf(std::string_view code) {
    for (const TokenKind& k : kIntegerTokenKinds)
        if (k.writerCode == code) return &k;
    for (const TokenKind& k : kTextTokenKinds)
        if (k.writerCode == code) return &k;
    return nullptr;
}
bool isIntegerTokenKind(const TokenKind* kind) {
    return kind >= kIntegerTokenKinds.data() && kind < kIntegerTokenKinds.data() + kIntegerTokenKinds.size();
}
// The reader's code of record letter LETTER (one of either list).
std::string_view readerCodeOf(char letter) {
    for (const TokenKind& k : kIntegerTokenKinds)
        if (k.letter == letter) return k.readerCode;
    if (letter == 'X') return "op";
    for (const TokenKind& k : kTextTokenKinds)
        if (k.letter == letter) return k.readerCode;
    // zmnxpt does not get here: it asks only for letters of its two letter lists, and each of
    // those is in a table or is "X".
    return "  ";
}

// Record POSITION (from 1) of STORE.
TokenRecord& tokenRecordAt(std::span<TokenRecord> store, int position) {
    return store[static_cast<std::size_t>(position - 1)];
}
const TokenRecord& tokenRecordAt(std::span<const TokenRecord> store, int position) {
    return store[static_cast<std::size_t>(position - 1)];
}
// A record of LETTER and the first three characters of VALUE (blank-padded).
TokenRecord tokenRecordOf(char letter, std::string_view value) {
    TokenRecord r{letter, ' ', ' ', ' '};
    std::copy_n(value.data(), std::min<std::size_t>(value.size(), 3), r.begin() + 1);
    return r;
}

// The decimal text of a token record's integer, read without its blanks.
bool tokenIntegerValue(std::string_view digits, int& value) {
    std::string text;
    for (char c : digits)
        if (c != ' ') text.push_back(c);
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view magnitude = std::string_view(text).substr(negative ? 1 : 0);
    if (magnitude.empty() || magnitude.size() > kTokenIntegerDigits) return false;
    int v = 0;
    for (char c : magnitude) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// Whether records POSITION to LAST lie in STORE; otherwise the internal
// error of a reader (TRACE) that would read beyond it.
bool tokenRecordsInStore(std::span<const TokenRecord> store, int position, int last, std::string_view trace,
                         CharField errtxt) {
    // LAST is the last record the caller is about to touch: POSITION itself for a single record,
    // POSITION+1 for the second half of a long integer.
    if (position >= 1 && last <= static_cast<int>(store.size())) return true;
    failInternally(errtxt, "E-MAXPOS too small", trace);
    return false;
}

bool tokenCodeIs(const TokenRead& t, std::string_view code) { return t.codeView() == code; }
// CODE must have at least two characters, as two are copied whatever its length.
void setTokenCode(TokenRead& t, std::string_view code) { std::copy_n(code.data(), 2, t.code.begin()); }

}  // namespace

// Turns one token into records from POSITION on. Each check, including the one for room, comes
// before the first write, so a token is stored whole or not at all, and RECORDS stays 0 after a
// failure. The caller adds RECORDS to POSITION to find the place of the next token.
void zmttk0(std::span<TokenRecord> store, std::string_view sizeName, int position, std::string_view kind,
            int integer, std::string_view text, int textLength, int& records, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMTTK0";
    records = 0;
    const int MAXPOS = static_cast<int>(store.size());
    // POSITION may be one past the end: a full store is then reported by incpar below under
    // SIZENAME, not as an impossible position.
    if (position < 1 || position > MAXPOS + 1) {
        failInternally(errtxt, "E-Impossible starting position", kTrace);
        return;
    }
    const TokenKind* k = tokenKindOf(kind);
    if (k == nullptr) {
        failInternally(errtxt, "E-Unexpected TKTP", kTrace);
        return;
    }
    const bool isInteger = isIntegerTokenKind(k);
    std::string value;
    if (isInteger) {
        value = std::to_string(integer);
    } else if (kind == "$p") {
        // "$p" carries no text of its own: TEXT and TEXTLENGTH are ignored and one blank record is
        // written, the letter alone telling the reader what it is.
        value = " ";
    } else {
        if (textLength > kTokenTextMaximum) {
            failInternally(errtxt, "E-TKCHA2 too short", kTrace);
            return;
        }
        // The value has exactly TEXTLENGTH characters: a shorter TEXT is filled up with blanks, a
        // longer one is cut, and a negative length counts as 0.
        value.assign(static_cast<std::size_t>(std::max(textLength, 0)), ' ');
        std::copy_n(text.data(), std::min(value.size(), text.size()), value.begin());
    }
    const int length = static_cast<int>(value.size());
    // An operator takes one record whatever its length. Other texts take one for each three
    // characters begun: length 7 gives (7-1)/3+1 = 3, and length 0 still gives 1, so that the
    // letter gets stored.
    int needed = 1;
    if (isInteger) needed = length <= 3 ? 1 : 2;
    else if (kind != "op") needed = (std::max(length, 1) - 1) / 3 + 1;
    services::incpar(position + needed - 1, MAXPOS, sizeName, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    if (isInteger) {
        // The minus sign counts as a character here, because two records hold just 2+4 of them:
        // 999999 and -99999 fit, -100000 does not.
        if (value.size() > kTokenIntegerDigits) {
            failInternally(errtxt, "E-TKINT too large", kTrace);
            return;
        }
        if (needed == 1) {
            tokenRecordAt(store, position) = tokenRecordOf(k->letter, value);
        } else {
            // A long integer puts two characters and a "*" in its first record and up to four more
            // in the second: 1234 as "in" becomes "I12*" and "34  ". The second record has no
            // letter, so it can be understood only together with the first. A short integer ends
            // in a digit or a blank, so the "*" cannot be mistaken.
            TokenRecord first = tokenRecordOf(k->letter, value.substr(0, 2));
            first[3] = '*';
            tokenRecordAt(store, position) = first;
            TokenRecord second{' ', ' ', ' ', ' '};
            std::copy(value.begin() + 2, value.end(), second.begin());
            tokenRecordAt(store, position + 1) = second;
        }
    } else if (kind == "op") {
        // A text of more than three characters (up to its first blank) is
        // a bracket marker, kept by its first three.
        const std::size_t blank = value.find(' ');
        // Both branches ask whether at least four characters stand before the first blank: "RSUM"
        // is a marker, "ALL " is not. A new marker must also be entered in kBracketMarkers with
        // three first characters that no other marker has, or the reader cannot restore it.
        const bool marker = blank == std::string::npos ? value.size() > 3 : blank + 1 > 4;
        tokenRecordAt(store, position) = tokenRecordOf(marker ? 'X' : 'O', value);
    } else {
        // The first record carries the kind's letter and the later ones "*": "ABCDEFG" as "fn"
        // becomes "fABC", "*DEF" and "*G  ". An empty value gives one record of the letter and
        // three blanks.
        for (int r = 0; r < needed; ++r) {
            const std::size_t from = static_cast<std::size_t>(3 * r);
            tokenRecordAt(store, position + r) =
                tokenRecordOf(r == 0 ? k->letter : '*', from < value.size() ? value.substr(from) : "");
        }
    }
    records = needed;
}

// Writes through zmttk0 without the test of the token unit that zmttk makes first.
void zmttk1(std::span<TokenRecord> store, std::string_view sizeName, int position, std::string_view kind,
            int integer, std::string_view text, int textLength, int& records, CharField errtxt) {
    zmttk0(store, sizeName, position, kind, integer, text, textLength, records, errtxt);
    failedWithTrace(errtxt, "ZMTTK1");
}

void zmttk(std::span<TokenRecord> store, std::string_view sizeName, int position, std::string_view kind, int integer,
           std::string_view text, int textLength, int& records, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMTTK";
    records = 0;
    // While the token unit is 0, only the store named kTokenStoreSizeName is written here; for
    // another one zmttk9 takes over, and the call returns with RECORDS 0 and STORE untouched.
    if (units1.TokenUnit == 0 && sizeName != kTokenStoreSizeName) {
        zmttk9(errtxt);
        failedWithTrace(errtxt, kTrace);
        return;
    }
    zmttk0(store, sizeName, position, kind, integer, text, textLength, records, errtxt);
    failedWithTrace(errtxt, kTrace);
}

void zmtio(std::span<TokenRecord> store, std::string_view sizeName, int position, int index, int offset,
           int& records, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMTIO";
    records = 0;
    int first = 0;
    // The offset decides the index's kind, because zmnxpt insists on an offset record after "jn"
    // and looks for none after "in". Index 5 with offset 2 becomes "J5  " and "o2  ", and is read
    // back as one "in" token with integer 5 and offset 2. With long numbers the pair takes up to
    // four records.
    zmttk(store, sizeName, position, offset == 0 ? "in" : "jn", index, " ", 1, first, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    // Set before the offset is written, so if that write fails RECORDS counts the index alone,
    // which is already in the store.
    records = first;
    if (offset == 0) return;
    int second = 0;
    zmttk(store, sizeName, position + first, "os", offset, " ", 1, second, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    records += second;
}

// Reads the integer whatever the record's letter is, which lets zmnxpt use it for offset records
// too. The caller must have checked the letter and must pass the first record of the integer, not
// its second half.
void zmnxti(std::span<const TokenRecord> store, int position, int& value, int& records, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMNXTI";
    records = 0;
    if (!tokenRecordsInStore(store, position, position, kTrace, errtxt)) return;
    const TokenRecord& first = tokenRecordAt(store, position);
    std::string digits(first.begin() + 1, first.end());
    int used = 1;
    if (first[3] == '*') {
        if (!tokenRecordsInStore(store, position, position + 1, kTrace, errtxt)) return;
        const TokenRecord& second = tokenRecordAt(store, position + 1);
        // The second record gives all four of its characters, not three, as it has no letter:
        // "I12*" and "34  " join to "1234  ".
        digits = std::string(first.begin() + 1, first.begin() + 3) + std::string(second.begin(), second.end());
        used = 2;
    }
    // Only a writer and a reader that disagree give a record that is not
    // an integer's.
    if (!tokenIntegerValue(digits, value)) {
        failInternally(errtxt, "E-Integer expected in token record", kTrace);
        return;
    }
    records = used;
}

// LENGTH comes back as a multiple of three, the last record's padding included: a text written
// with 7 characters is read with length 9. TEXT needs room for these blanks too, so a field of 8
// fails for it.
void zmnxtc(std::span<const TokenRecord> store, int position, CharField text, int& length, int& records,
            CharField errtxt) {
    constexpr std::string_view kTrace = "ZMNXTC";
    const int MAXPOS = static_cast<int>(store.size());
    records = 0;
    if (!tokenRecordsInStore(store, position, position, kTrace, errtxt)) return;
    const TokenRecord& first = tokenRecordAt(store, position);
    std::string collected(first.begin() + 1, first.end());
    int used = 1;
    for (;;) {
        if (collected.size() > text.size()) {
            failInternally(errtxt, "E-CHAR not long enough", kTrace);
            return;
        }
        const int p = position + used;
        // Only the first character of the next record is looked at, so the operator "*", stored as
        // "O*  ", does not count as a continuation. The end of the store ends the text like any
        // other token.
        if (p > MAXPOS || tokenRecordAt(store, p)[0] != '*') break;
        if (collected.size() >= text.size()) {
            failInternally(errtxt, "E-No room for continuation", kTrace);
            return;
        }
        const TokenRecord& more = tokenRecordAt(store, p);
        collected.append(more.begin() + 1, more.end());
        ++used;
    }
    text.assign(collected);
    length = static_cast<int>(collected.size());
    records = used;
}

// Reads one token, with the offset that belongs to it, and sets TOKEN.next to the record after
// both. POSITION must be a token's first record. After a failure TOKEN.code and TOKEN.next still
// hold what they held before the call.
void zmnxpt(std::span<const TokenRecord> store, int position, TokenRead& token, CharField text, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMNXPT";
    const int MAXPOS = static_cast<int>(store.size());
    // These are cleared because a token may be reused from call to call. TEXT is not cleared:
    // after an integer token it may still hold an earlier text, and textLength 0 tells that it
    // does not count.
    token.integer = 0;
    token.offset = 0;
    token.textLength = 0;
    token.operatorText.clear();
    if (position < 1) {
        failInternally(errtxt, "E-Impossible starting position", kTrace);
        return;
    }
    if (position > MAXPOS) {
        failInternally(errtxt, "E-MAXPOS too small", kTrace);
        return;
    }
    const TokenRecord& record = tokenRecordAt(store, position);
    const char letter = record[0];
    int used = 0;
    if (kIntegerTokenLetters.find(letter) != std::string_view::npos) {
        zmnxti(store, position, token.integer, used, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        if (kOffsetTokenLetters.find(letter) != std::string_view::npos) {
            const int at = position + used;
            // A position past the end is left to zmnxti, which reports the store as too small; the
            // message here is for a record that exists but is no offset.
            if (at <= MAXPOS && tokenRecordAt(store, at)[0] != 'o') {
                failInternally(errtxt, "E-Expected offset", kTrace);
                return;
            }
            int more = 0;
            zmnxti(store, at, token.offset, more, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            used += more;
        }
    } else if (kTextTokenLetters.find(letter) != std::string_view::npos) {
        zmnxtc(store, position, text, token.textLength, used, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        const std::string_view three(record.data() + 1, 3);
        if (letter == 'O') token.operatorText.assign(three);
        // TEXT holds just the three stored characters of a marker; its full name, such as "BCOND"
        // for "BCO", is given only in operatorText, which callers should therefore compare.
        if (letter == 'X') {
            const auto marker = std::find_if(kBracketMarkers.begin(), kBracketMarkers.end(),
                                             [three](std::string_view m) { return m.substr(0, 3) == three; });
            if (marker == kBracketMarkers.end()) {
                failInternally(errtxt, "E-Unexpected operator", kTrace);
                return;
            }
            token.operatorText.assign(*marker);
        }
    } else {
        // A position inside a token ends here as well: "*", a digit or the "o" of an offset record
        // is in neither letter list.
        failInternally(errtxt, "E-Unexpected next token", kTrace);
        return;
    }
    setTokenCode(token, readerCodeOf(letter));
    token.next = position + used;
}

void zmnxpt(std::span<const TokenRecord> store, int position, TokenRead& token, CharField errtxt) {
    zmnxpt(store, position, token, token.text.field(), errtxt);
}

namespace {

// The item reader's walk over one statement's stream.
class ItemReading {
public:
    ItemReading(std::span<const TokenRecord> store, const tables::ModelTables& model, const tables::RunTables& run,
                MappingList& mappings, TokenItem& item, CharField errtxt)
        : store_(store), model_(model), run_(run), mappings_(mappings), item_(item), err_(errtxt) {}

    // The item at POSITION; POSITION moves after it. False after a failure
    // (traced).
    bool read(int& position) {
        // POSITION is assigned only at the two successful exits, so a caller still has the start
        // of the item after a failure. Mappings already added to the list by then stay there.
        TokenRead& t = item_.token;
        if (!next(position, t)) return false;
        int after = t.next;
        if (tokenCodeIs(t, "in") || tokenCodeIs(t, "el") || tokenCodeIs(t, "mp")) {
            // An argument on its own: read again as the argument.
            setTokenCode(t, "ie");
            // The token may be a mapping in front of the real argument, so the walk goes back to
            // it and lets argument read the whole group. "ie" marks such an item for the test
            // below, which then reads one argument.
            after = position;
        }
        if (tokenCodeIs(t, "op")) {
            const std::string_view op = t.operatorText.trimmed();
            if (std::find(kQuantifierOperators.begin(), kQuantifierOperators.end(), op) != kQuantifierOperators.end()) {
                // The order matters: quantifier moves AFTER past the index and the set, and only
                // there can the opening of a condition stand.
                if (!quantifier(after)) return false;
                if (!lookForCondition(after)) return false;
            } else if (op == "BCE") {
                if (!lookForCondition(after)) return false;
            }
            position = after;
            return true;
        }
        if (tokenCodeIs(t, "i*")) return fail("E-Index pointers not expected here");
        if (tokenCodeIs(t, "rv") || tokenCodeIs(t, "vv") || tokenCodeIs(t, "$p") || tokenCodeIs(t, "ie")) {
            int count = 1;
            if (!argumentCount(count)) return false;
            // Each argument moves AFTER past its own mappings, index or element and set, so the
            // next one starts where it ended. A count of 0 reads nothing.
            for (int a = 1; a <= count; ++a)
                if (!argument(a, after)) return false;
            if (tokenCodeIs(t, "$p")) {
                // The set of "$p" stands after its single argument and so can be read only once
                // that argument has been passed.
                TokenRead set;
                if (!next(after, set)) return false;
                if (!tokenCodeIs(set, "st")) return fail("E-Expect set for $POS");
                item_.posSet = set.integer;
                after = set.next;
            }
        }
        position = after;
        return true;
    }

private:
    bool next(int position, TokenRead& t) {
        zmnxpt(store_, position, t, err_);
        return !failedWithTrace(err_, kItemTrace);
    }
    bool fail(std::string_view text) {
        failInternally(err_, text, kItemTrace);
        return false;
    }

    // The quantifier's index and set after its operator.
    bool quantifier(int& position) {
        TokenRead index;
        if (!next(position, index)) return false;
        if (tokenCodeIs(index, "in")) item_.quantifierIndex = index.integer;
        else if (tokenCodeIs(index, "i*")) item_.quantifierIndex = -index.integer;
        else return fail("E-Index expected");
        TokenRead set;
        if (!next(index.next, set)) return false;
        if (!tokenCodeIs(set, "st")) return fail("E-Set expected");
        item_.quantifierSet = set.integer;
        position = set.next;
        return true;
    }
    // Whether the token at POSITION, not consumed, opens a condition.
    bool lookForCondition(int position) {
        TokenRead t;
        // A token must follow in the store: a quantifier or "BCE" as the very last one makes this
        // read, and with it the item, fail.
        if (!next(position, t)) return false;
        item_.condition = tokenCodeIs(t, "op") && t.operatorText.trimmed() == "BCOND";
        return true;
    }

    // The number of arguments of the item's list.
    bool argumentCount(int& count) {
        const TokenRead& t = item_.token;
        count = 1;
        if (tokenCodeIs(t, "rv")) {
            if (t.integer <= 0) {
                // A number of 0 or below is no coefficient but the argument count with its sign
                // changed: -2 means two arguments, 0 none. It must be handled before csnind is
                // asked, which takes coefficient numbers from 1.
                count = -t.integer;
                return true;
            }
            if (t.integer > model_.NUMCS) return fail("E-Unexpected coefficient number");
            // The count comes from the model tables, not from the stream, so the stream can be
            // split into arguments only with the tables it was written for.
            count = model_.csnind(t.integer);
        } else if (tokenCodeIs(t, "vv")) {
            if (t.integer < 1 || t.integer > model_.NUMVC) return fail("E-Unexpected variable number");
            count = model_.vcnind(t.integer);
        }
        return true;
    }

    // Argument A of the list from POSITION on: its set mappings, then its
    // index, index pointer or element.
    bool argument(int a, int& position) {
        // Mappings of all arguments go into one common list, in stream order, and each argument
        // keeps only how many are its own. With counts 2, 0 and 1 the first argument owns entries
        // 1 and 2 and the third owns entry 3, counted from where the item began.
        ItemArgument arg;
        TokenRead t;
        for (;;) {
            if (!next(position, t)) return false;
            position = t.next;
            if (!tokenCodeIs(t, "mp")) break;
            ++arg.mappings;
            // The room is checked before the count is raised, so a full list is reported under its
            // size name and keeps its old count.
            services::incpar(mappings_.count + 1, mappings_.limit, mappings_.sizeName, err_);
            if (failedWithTrace(err_, kItemTrace)) return false;
            ++mappings_.count;
            mappings_.numbers.push_back(t.integer);
            mappings_.offsets.push_back(t.offset);
        }
        arg.value = t.integer;
        arg.offset = t.offset;
        if (tokenCodeIs(t, "in")) arg.type = 'i';
        else if (tokenCodeIs(t, "i*")) arg.type = '*';
        else if (tokenCodeIs(t, "el")) arg.type = 'e';
        else return fail("E-Unexpected TKTP1: " + std::string(t.codeView()));
        // An element number means nothing without its set, so the set token belongs to the
        // argument and POSITION must pass it before the next argument is read.
        if (arg.type == 'e' && !elementSet(a, arg, position)) return false;
        item_.arguments.push_back(arg);
        return true;
    }

    // The set after an element argument, checked against the set table.
    bool elementSet(int a, ItemArgument& arg, int& position) {
        TokenRead set;
        if (!next(position, set)) return false;
        if (!tokenCodeIs(set, "st")) return fail("E-Expect set following element");
        position = set.next;
        arg.set = set.integer;
        // This must come first: the set number is used below as an index into the set table. Each
        // failing check prints the numbers involved before it sets the internal error.
        if (arg.set < 1 || arg.set > run_.NUMST) {
            services::qvto2(R"(\n ELSTN(%i)=%i is out of range.)", R"(\x)", " ", " ", a, arg.set, err_);
            if (failedWithTrace(err_, kItemTrace)) return false;
            return fail("E-ELSTN out of range");
        }
        const std::string_view name = run_.stnm(arg.set).view();
        if (run_.stelst(arg.set)[0] != 'f') {
            services::qvto1(R"(\n Set '%t' does not have fixed elements.)", name, 0, err_);
            if (failedWithTrace(err_, kItemTrace)) return false;
            return fail("E-STELST not fixed");
        }
        // Elements count from 1 to the set's size: with szub 4, element 4 is accepted while 0 and
        // 5 fail.
        if (arg.value < 1 || arg.value > run_.szub(arg.set)) {
            services::qvto1(R"(\n Element number %i is out of range for set '%t'.)", name, arg.value, err_);
            if (failedWithTrace(err_, kItemTrace)) return false;
            return fail("E-IEINT(INDREC) out of range");
        }
        return true;
    }

    static constexpr std::string_view kItemTrace = "ZMNXT2";
    std::span<const TokenRecord> store_;
    const tables::ModelTables& model_;
    const tables::RunTables& run_;
    MappingList& mappings_;
    TokenItem& item_;
    CharField err_;
};

}  // namespace

// Reads one item and moves POSITION to the next, so repeated calls walk a statement's stream.
// MAPPINGS is not emptied here: it grows from item to item until the caller resets it.
void zmnxt2(std::span<const TokenRecord> store, int& position, const tables::ModelTables& model,
            const tables::RunTables& run, MappingList& mappings, TokenItem& item, CharField errtxt) {
    item.quantifierIndex = 0;
    item.quantifierSet = 0;
    item.condition = false;
    item.arguments.clear();
    item.posSet = 0;
    // The result of read is not needed, as a failure is already in ERRTXT; the caller must test
    // that before it uses ITEM, which may be filled only in part.
    ItemReading(store, model, run, mappings, item, errtxt).read(position);
}

}  // namespace extra
