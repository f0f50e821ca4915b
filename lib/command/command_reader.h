// The Command-file reader: reads the whole Command file into the statement
// store, word by word, against the statement templates.
//
// The file is read twice. The counting reading only measures it: it leaves
// the number of statements begun in NCM and the number of characters the
// storing reading will store in CMST(1); nothing else is written, so the
// store may then hold one statement and one character. The storing reading
// fills the store (each statement's words separated by single blanks, each
// keyword in its template's spelling) and closes the file. Both readings
// check every statement and clear ALLCORRECT when one is in error; only the
// storing reading writes the statement errors, and reading goes on after
// them so that all are reported.
//
// Lines: "!" starts a comment ("!!" stands for one "!"); tabs count as
// blanks; any other control character stops the reading, except a
// Control-Z that ends the last non-blank line. "=" and ";" are words of
// their own; a double-quoted text is one word. A line whose text before its
// comment runs beyond column 500 stops the storing reading. The lines of a
// verbal description after its "=" are stored as typed, broken into pieces
// of at most 79 characters by the line-break character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace command {

// The most characters a line may hold before its comment.
inline constexpr int kMostLineCharacters = 500;

// The text of the line RAW before its comment, the first "!" that is not
// part of a "!!", with each "!!" as one "!" and without trailing blanks and
// tabs, into TEXT; COMMENTAT is that "!"'s index (RAW's size when there is
// none).
void textBeforeComment(std::string_view raw, std::string& text, std::size_t& commentAt);

// Matches WORD against the template word TWORD: "*" and "..." match any
// word (MATCHED is the word as typed); otherwise MATCH is true when WORD
// abbreviates exactly one of TWORD's "|"-separated alternatives, letter
// case ignored, and MATCHED is that alternative. MLEN is MATCHED's length
// (1, for a single blank, when there is no match). A matched text longer
// than MATCHED is the internal error "E-MATCH too short".
void cmmat(std::string_view word, std::string_view tword, bool& match, services::CharField matched,
           int& mlen, services::CharField errtxt);

// Copies TEXT into CMCH from position POSITION+1 on, after checking that
// it fits the capacity CAPACITY (named CAPNAME in the report) and that
// POSITION is not negative (check "E 1 110") and CMCH holds CAPACITY
// characters (check "E 1 130").
void qvcsca(std::string_view text, int capacity, std::string_view capname, std::span<char> cmch,
            int position, services::CharField errtxt);

// Reads the Command file open for formatted reading on UNIT against the
// NTEMPLATES templates of TEMPLATES (see the file comment); NCM and
// ALLCORRECT are set. Stops with "E-Line too long", "E-Control character
// in Command file" or "E--READ ERROR".
void cmrdf(int unit, int ntemplates, services::CharArrayView templates, bool countOnly, int mmcmch,
           std::string_view mmcmchName, std::span<char> cmch, int mmcm, std::string_view mmcmName,
           std::span<std::int32_t> cmst, std::span<std::int32_t> cmen, int& ncm, bool& allCorrect,
           services::CharField errtxt);

// Reads the Command file NAME against the NTEMPLATES templates of
// TEMPLATES into a store of its own, as cmrdf's two readings read a file
// for the run, but quietly: nothing is written or echoed, no unit is taken,
// no check point is passed and nothing fails. A line that cmrdf refuses
// ends the reading there; the statements begun before it stay in the
// store. UNFINISHEDEND receives the position of the last character stored
// of the last statement when the reading ended before its ";" (the end of
// the file or a refused line cut it off) and no error was found in it, 0
// otherwise. A file that is not a regular file, or that cannot be read or
// stored, gives an empty store.
StatementStore readCommandFileQuietly(std::string_view name, int ntemplates, services::CharArrayView templates,
                                      std::int32_t& unfinishedEnd);

}  // namespace command
