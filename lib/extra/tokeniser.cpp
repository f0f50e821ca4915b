// The tokeniser of the extra statements.
//
// A call starts between tokens and reads characters until a token is
// complete:
//   blanks and tabs            separate tokens;
//   , ( ) + - * / = [ ] { } ^ : & ;   one-character operators ("o");
//   < and >                    "LT", "GT", or "LE", "GE", "NE" with the
//                              character after them;
//   "text" and #text#          quoted ("q") and information ("i") texts;
//   digits                     an integer ("d"); with one decimal point
//                              (also first or last) a real ("r");
//   a word of the characters 0-9 _ @ A-Z a-z (the first may be "$")
//                              a name ("n"), an operator word ("o", in
//                              upper case) or $POS ("$");
//   anything else, and "!"     a lexical error ("e"), reported here
//                              (not for a quiet statement).
// A word or real ended by the character after it leaves RDCPOS on its own
// last character, so that the next call reads that character again; one
// ended by the end of the statement leaves RDCPOS at the end, so that the
// next call finds the end.
#include "extra/tokeniser.h"

#include <array>
#include <cassert>
#include <string>

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/strings.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kTokeniserTrace = "ZMSNT2";
constexpr std::string_view kTokeniserWordCharacters =
    "1234567890_@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kTokeniserSeparators = ",()+-*/=[]{}^:<>&";
constexpr std::array<std::string_view, 14> kTokeniserOperatorWords{
    "LT", "LE", "GT", "GE", "EQ", "NE", "OR", "IF", "AND", "NOT", "SUM", "PROD", "MAXS", "MINS"};

bool isTokenWordCharacter(char c) { return kTokeniserWordCharacters.find(c) != std::string_view::npos; }
bool isTokenDigit(char c) { return c >= '0' && c <= '9'; }
bool allTokenDigits(std::string_view text) {
    for (char c : text)
        if (!isTokenDigit(c)) return false;
    return true;
}

// Character POSITION of the statement's store.
char statementCharacter(const StatementContext& c, std::int32_t position) {
    assert(position >= 1 && position <= c.store->MMCMCH);
    return c.store->cmch.data()[position - 1];
}

// The token being read: its characters so far, and the ending of a call.
class TokenReading {
public:
    TokenReading(const StatementContext& c, Token& t, CharField errtxt) : c_(c), t_(t), err_(errtxt) {
        t_.kind = ' ';
        t_.text.clear();
        t_.length = 1;
    }

    // The token begins here, at RDCPOS, with the character CH.
    void begin(char ch) {
        chars_.assign(1, ch);
        t_.position = zmsdi.RDCPOS;
    }
    // Adds CH to a word or real; false after reporting a token that has
    // grown beyond the width of the text (CH is then its last character).
    bool add(char ch) {
        if (chars_.size() == kTokenTextLength) {
            lexicalError(R"( Words are restricted to %i characters.)", R"(\x)", " ",
                         static_cast<int>(kTokenTextLength));
            return false;
        }
        chars_.push_back(ch);
        return true;
    }
    const std::string& chars() const { return chars_; }

    // The token is complete with KIND and the characters read; ENDED tells
    // whether the end of the statement ended it (otherwise the character
    // after it did, and is read again by the next call).
    void complete(char kind, bool ended) {
        if (!ended) --zmsdi.RDCPOS;
        setText(kind, chars_);
    }
    void setText(char kind, std::string_view text) {
        t_.kind = kind;
        t_.text.assign(text);
        t_.length = text.empty() ? 1 : static_cast<int>(text.size());
    }

    // Reports a lexical error at RDCPOS, then the explanation FMT1 and
    // FMT2 with TEXT and NUMBER (a quiet statement only gets the token);
    // the token is an error token.
    void lexicalError(std::string_view fmt1, std::string_view fmt2, std::string_view text, int number) {
        t_.kind = 'e';
        t_.text.clear();
        t_.length = 1;
        if (c_.quiet) return;
        zmsse2(c_, zmsdi.RDCPOS, err_);
        if (failedWithTrace(err_, kTokeniserTrace)) return;
        explainToBoth(fmt1, fmt2, text, number, err_);
        failedWithTrace(err_, kTokeniserTrace);
    }

private:
    const StatementContext& c_;
    Token& t_;
    CharField err_;
    std::string chars_;
};

// A separator character CH at RDCPOS: an operator, "<" and ">" with the
// character after them.
void readSeparator(const StatementContext& c, char ch, TokenReading& reading) {
    reading.begin(ch);
    if (ch != '<' && ch != '>') {
        reading.setText('o', std::string_view(&ch, 1));
        return;
    }
    std::string_view text = ch == '<' ? "LT" : "GT";
    const char next = zmsdi.RDCPOS < c.end ? statementCharacter(c, zmsdi.RDCPOS + 1) : ' ';
    if (next == '=' || (ch == '<' && next == '>')) {
        if (next == '=') text = ch == '<' ? "LE" : "GE";
        else text = "NE";
        ++zmsdi.RDCPOS;  // over the second character
    }
    reading.setText('o', text);
}

// A text between two QUOTE characters, the first at RDCPOS.
void readQuoted(const StatementContext& c, char quote, TokenReading& reading) {
    reading.begin(quote);
    const std::int32_t open = zmsdi.RDCPOS;
    std::string inside;
    for (std::int32_t p = open + 1;; ++p) {
        if (p > c.end) {
            zmsdi.RDCPOS = c.end;
            break;
        }
        const char ch = statementCharacter(c, p);
        if (ch == quote) {
            zmsdi.RDCPOS = p;
            reading.setText(quote == '"' ? 'q' : 'i', inside);
            return;
        }
        if (inside.size() == kTokenTextLength) {
            zmsdi.RDCPOS = p - 1;
            break;
        }
        inside.push_back(ch);
    }
    reading.lexicalError(R"( Expected '%s'.)", R"(\x)", std::string_view(&quote, 1), 0);
}

// The end of a word: an integer, a name, an operator word or $POS.
void completeWord(bool ended, TokenReading& reading, Token& t, CharField errtxt) {
    const std::string& word = reading.chars();
    reading.complete(allTokenDigits(word) ? 'd' : 'n', ended);
    if (word.size() >= 2 && word.size() <= 4) {
        for (std::string_view op : kTokeniserOperatorWords) {
            if (!services::equalIgnoringCase(word, op)) continue;
            services::zmtrcs(t.text.field().sub(0, word.size()), "UPPER", errtxt);
            if (failedWithTrace(errtxt, kTokeniserTrace)) return;
            t.kind = 'o';
            return;
        }
    }
    if (t.kind != 'n' || word[0] != '$') return;
    if (services::equalIgnoringCase(word, "$POS")) {
        reading.setText('$', "$POS");
        return;
    }
    reading.lexicalError(R"( Unexpected word.)", R"(\x)", " ", 0);
}

}  // namespace

void zmsgnc(const StatementContext& statement, bool& end, char& character, CharField) {
    if (zmsdi.RDCPOS < statement.end) {
        ++zmsdi.RDCPOS;
        end = false;
        character = statementCharacter(statement, zmsdi.RDCPOS);
        return;
    }
    end = true;
    character = ' ';
}

void zmsnt2(const StatementContext& statement, Token& token, CharField errtxt) {
    TokenReading reading(statement, token, errtxt);
    int tabCode = 0;
    services::qvbnf1("tab", tabCode, errtxt);
    if (failedWithTrace(errtxt, kTokeniserTrace)) return;
    const char tab = static_cast<char>(tabCode);

    enum class State { Between, Word, Real };
    State state = State::Between;
    for (;;) {
        bool end = false;
        char ch = ' ';
        zmsgnc(statement, end, ch, errtxt);
        if (failedWithTrace(errtxt, kTokeniserTrace)) return;
        switch (state) {
            case State::Between:
                if (end) {
                    token.kind = 'f';
                    token.position = zmsdi.RDCPOS;
                    return;
                }
                if (ch == ' ' || ch == tab) break;
                if (kTokeniserSeparators.find(ch) != std::string_view::npos || ch == ';') {
                    readSeparator(statement, ch, reading);
                    return;
                }
                if (ch == '!') {
                    reading.begin(ch);
                    reading.lexicalError(R"( ZEMLO-like comments are not allowed in "extra" statements.)", R"(\x)",
                                         " ", 0);
                    return;
                }
                if (ch == '"' || ch == '#') {
                    readQuoted(statement, ch, reading);
                    return;
                }
                reading.begin(ch);
                if (ch == '.') {
                    state = State::Real;
                    break;
                }
                if (!isTokenWordCharacter(ch) && ch != '$') {
                    reading.lexicalError(R"( Unexpected character '%s'.)", R"(\n   [ICHAR value is %i.])",
                                         std::string_view(&ch, 1), static_cast<unsigned char>(ch));
                    return;
                }
                state = State::Word;
                break;
            case State::Word:
                if (!end && isTokenWordCharacter(ch)) {
                    if (!reading.add(ch)) return;
                    break;
                }
                if (!end && ch == '.' && allTokenDigits(reading.chars())) {
                    if (!reading.add(ch)) return;
                    state = State::Real;
                    break;
                }
                completeWord(end, reading, token, errtxt);
                return;
            case State::Real:
                if (!end && isTokenDigit(ch)) {
                    if (!reading.add(ch)) return;
                    break;
                }
                if (!end && ch == '.') {
                    reading.lexicalError(R"( Two decimal points.)", R"(\x)", " ", 0);
                    return;
                }
                reading.complete('r', end);
                return;
        }
    }
}

void zmssrp() {
    zmsdi.Saved = zmsdi.RDCPOS;
    zmsdl.POSSAV = true;
}

void zmsrrp(CharField errtxt) {
    if (!zmsdl.POSSAV) {
        failInternally(errtxt, "E-values not stored", "ZMSRRP");
        return;
    }
    zmsdi.RDCPOS = zmsdi.Saved;
    zmsdl.POSSAV = false;
}

}  // namespace extra
