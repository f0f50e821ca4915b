// The token stream of a READ, WRITE or DISPLAY statement: what its parser
// recognised (quantifiers, the object, its arguments, the file, the header
// and the long name), kept as a list of tokens for the writer of the
// statement's action records.
//
// Each token is a two-character kind code with a 4-byte integer or a text,
// stored in records of 4 characters: character 1 is the record letter of
// the kind ("*" on a text's continuation record), characters 2 to 4 carry
// three characters of the value. An integer's decimal text (at most 6
// characters, -99999 to 999999) takes one record when it has at most 3
// characters, else two: the letter, its first two characters and "*", then
// its characters 3 to 6. A text (at most 128 characters) takes
// (length - 1) / 3 + 1 records; an operator always one, under "X" with its
// first three characters when it is longer (a bracket marker, restored by
// the reader).
//
//   integer kinds  rv C  ar A  vv V  ln F  st S  in I  el E  ex e  df d
//                  mp m  i* i  jn J  j* j  np n (J, j, n: an offset "os",
//                  o, follows)
//   text kinds     op O/X  rc R  fn f  hd H  lg L  $p p
//
// Positions in the store are counted from 1; MAXPOS is its number of
// records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace extra {

// One record of the token store.
using TokenRecord = std::array<char, 4>;

// The records of one statement: a statement has at most 7 arguments and a
// long name of at most 70 characters, so far fewer records than these.
inline constexpr int kTokenStoreRecords = 4096;
// The size parameter of the store as messages name it.
inline constexpr std::string_view kTokenStoreSizeName = "MMREC";
// The longest text a token may carry.
inline constexpr int kTokenTextMaximum = 128;
// The text a reader collects: three characters a record, so a text of 128
// characters comes back as 129.
inline constexpr std::size_t kTokenWorkTextLength = 129;
// An operator text restored from a bracket marker has this width.
inline constexpr std::size_t kTokenOperatorLength = 5;

// The token store of the statement being parsed: MAXPOS records, and the
// last position used (0 while empty).
struct TokenStore {
    explicit TokenStore(int MAXPOS = kTokenStoreRecords)
        : records(static_cast<std::size_t>(MAXPOS), TokenRecord{' ', ' ', ' ', ' '}) {}
    std::vector<TokenRecord> records;
    std::int32_t last = 0;
    // Empties the store for the next statement.
    void clear() {
        records.assign(records.size(), TokenRecord{' ', ' ', ' ', ' '});
        last = 0;
    }
};

// Appends the token of kind KIND with the value INTEGER, or the first
// TEXTLENGTH characters of TEXT, at POSITION of STORE (MAXPOS its size,
// named SIZENAME in the capacity report); RECORDS is the number of records
// written, which the caller adds to its position.
void zmttk0(std::span<TokenRecord> store, std::string_view sizeName, int position, std::string_view kind,
            int integer, std::string_view text, int textLength, int& records, services::CharField errtxt);
// zmttk0 as the parsers call it.
void zmttk1(std::span<TokenRecord> store, std::string_view sizeName, int position, std::string_view kind,
            int integer, std::string_view text, int textLength, int& records, services::CharField errtxt);
// zmttk0 as zmtio calls it; the in-memory store (token unit 0) is sized by
// "MMREC", and any other size name with it is refused (zmttk9).
void zmttk(std::span<TokenRecord> store, std::string_view sizeName, int position, std::string_view kind,
           int integer, std::string_view text, int textLength, int& records, services::CharField errtxt);
// Appends index INDEX at POSITION: "in" with offset 0, else "jn" and the
// offset "os"; RECORDS counts both.
void zmtio(std::span<TokenRecord> store, std::string_view sizeName, int position, int index, int offset,
           int& records, services::CharField errtxt);

// One token read back.
struct TokenRead {
    // The position after the token (its offset included).
    int next = 0;
    // The reader's code (a "J" record reads as "in", "j" as "i*", "n" as
    // "mp").
    std::array<char, 2> code{' ', ' '};
    std::string_view codeView() const { return {code.data(), code.size()}; }
    int integer = 0;
    // The offset after a "J", "j" or "n" record; 0 otherwise.
    int offset = 0;
    // For text kinds: the characters collected, three a record, and their
    // number.
    services::FixedString text{kTokenWorkTextLength};
    int textLength = 0;
    // For "op": its text, a bracket marker restored.
    services::FixedString operatorText{kTokenOperatorLength};
};

// Reads the token at POSITION into TOKEN (its text into TEXT, a field of
// the caller's width).
void zmnxpt(std::span<const TokenRecord> store, int position, TokenRead& token, services::CharField text,
            services::CharField errtxt);
// As above, the text into the token's work text.
void zmnxpt(std::span<const TokenRecord> store, int position, TokenRead& token, services::CharField errtxt);
// The integer whose first record is at POSITION: VALUE and the RECORDS it
// takes.
void zmnxti(std::span<const TokenRecord> store, int position, int& value, int& records, services::CharField errtxt);
// The text whose first record is at POSITION, collected into TEXT (the
// caller's width), LENGTH three times the RECORDS it takes.
void zmnxtc(std::span<const TokenRecord> store, int position, services::CharField text, int& length, int& records,
            services::CharField errtxt);

// One argument of an item that opens an argument list.
struct ItemArgument {
    // "i" an index ("in"), "*" an index pointer ("i*"), "e" an element.
    char type = ' ';
    int value = 0;
    int offset = 0;
    // The element's set (0 for an index).
    int set = 0;
    // The set mappings applied to it.
    int mappings = 0;
};

// The set mappings of a statement: their number against the caller's
// limit (named SIZENAME), and each one's number and offset.
struct MappingList {
    int limit = 0;
    std::string_view sizeName;
    int count = 0;
    std::vector<int> numbers;
    std::vector<int> offsets;
};

// One item of a statement's stream as the action-record writer walks it.
struct TokenItem {
    // The token itself; code "ie" for an argument on its own ("in", "el"
    // or "mp", left to be read as the argument).
    TokenRead token;
    // A quantifier ("op" ALL, VSUM, RSUM, RPROD, MAXS or MINS): its index
    // (negated for an index pointer) and set.
    int quantifierIndex = 0;
    int quantifierSet = 0;
    // A quantifier or "BCE" followed by a condition (BCOND).
    bool condition = false;
    // An item of code "rv", "vv", "$p" or "ie": its arguments.
    std::vector<ItemArgument> arguments;
    // After "$p": the set of the $POS.
    int posSet = 0;
};

// Reads the item at POSITION (then the position after it) of the stream
// of STORE; the coefficient, variable and set tables give argument counts
// and check element arguments; MAPPINGS collects the set mappings.
void zmnxt2(std::span<const TokenRecord> store, int& position, const tables::ModelTables& model,
            const tables::RunTables& run, MappingList& mappings, TokenItem& item, services::CharField errtxt);

}  // namespace extra
