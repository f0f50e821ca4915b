// Words, strings and number conversions: the small text utilities shared by
// the whole library and the generated program.
//
// Texts are blank-padded fields; a routine works on the length its caller
// gives (the size of the string_view or CharField). Positions, START, END
// and POS values are 1-based. Integer conversions give 4-byte values; a
// digit string or a total beyond that range is refused, not wrapped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The longest name gicfd compares (its work-space parameter MMLEN).
inline constexpr int kGicfdMaxNameLength = 200;
// The longest list text qvpli takes, in significant characters.
inline constexpr int kQvpliMaxTextLength = 128;

// Gives the length of TEXT without trailing blanks: 1 when TEXT is blank,
// 0 only when TEXT has length 0. Never fails.
void zmsll(std::string_view text, int& l, CharField err);

// Finds the next word of LINE at or after POS. Blanks and tabs separate
// words; with USESEPS each character of SEPS (other than a blank) is a word
// of its own; with QUOTES a double-quoted text is one word, quotes included.
void qvgnw3(std::string_view line, int pos, bool useseps, std::string_view seps, bool quotes,
            bool& found, int& start, int& end, CharField err);
// Finds the next word as qvgnw3 does, without quoted words.
void qvgnw2(std::string_view line, int pos, bool useseps, std::string_view seps, bool& found,
            int& start, int& end, CharField err);
// Finds the next word separated by blanks and tabs only.
void qvgnwl(std::string_view line, int pos, bool& found, int& start, int& end, CharField err);

// Gives CH with the case of a letter changed; other characters unchanged.
void chcs1(char ch, char& out, CharField err);
// Changes the case of each letter of TEXT into the same position of OUT,
// which must be at least as long as TEXT.
void chcs(std::string_view text, CharField out, CharField err);
// Changes TEXT in place to upper case (TYPE "UPPER"/"upper") or lower case
// (TYPE "LOWER"/"lower").
void zmtrcs(CharField text, std::string_view type, CharField err);

// True when S1 and S2 have the same length and agree ignoring letter case.
void iccheq(std::string_view s1, std::string_view s2, bool& eq, CharField err);
// As iccheq after dropping the trailing blanks of both.
void icceq2(std::string_view s1, std::string_view s2, bool& eq, CharField err);

// Finds NAME, case ignored, among elements START..START+N-1 of LIST (DIM
// elements); POS is the 1-based element found.
void gicfd(std::string_view name, int dim, CharArrayView list, int start, int n, bool& found,
           int& pos, CharField err);
// Finds the first element I of START..START+N-1 of IARR (DIM elements)
// equal to IVAL; POS = I, or 0 when none.
void iarfd(int ival, int dim, std::span<const int> iarr, int start, int n, bool& found, int& pos,
           CharField err);

// Reads a comma-separated list of non-negative integers from TEXT into
// IVALUES(1..N), at most MAXN of them; OK false when an item is not valid.
void qvpli(std::string_view text, int maxn, int& n, std::span<int> ivalues, bool& ok,
           CharField err);

// Converts a real-number text (sign, digits, point, exponent E/e/D/d) to a
// 4-byte real; VALID false when the text is not of that form.
void qvchtr(std::string_view text, bool& valid, float& value, CharField err);
// Converts a text of decimal digits (trailing blanks ignored) to a
// non-negative 4-byte integer; VALID false for any other text or a value
// above 2147483647. A text of length 0 gives 0.
void qvctip(std::string_view text, bool& valid, int& value, CharField err);
// Gives the value of the decimal digits of TEXT; fails on a character that is
// not a digit or a value above 2147483647.
void qvchti(std::string_view text, int& value, CharField err);

// Writes the digits of the non-negative IVAL to the start of TEXT
// (blank-padded) and their count to LEN.
void qvpitc(int ival, CharField text, int& len, CharField err);
// The digits of the non-negative IVAL as qvpitc writes them; an empty text
// after qvpitc's failure, which is in ERR.
std::string digitsOf(int ival, CharField err);
// As qvpitc, also for a negative IVAL: "-" and the digits of its magnitude.
void qvaitc(int ival, CharField text, int& len, CharField err);

// True when A and B have the same length and agree ignoring the case of
// letters (iccheq without an error text).
bool equalIgnoringCase(std::string_view a, std::string_view b);

// N right-justified in WIDTH columns (more when it has more digits), as
// the reports write unit numbers, statuses and counts.
std::string rightJustified(long long n, int width);

// N right-justified in WIDTH columns, WIDTH asterisks when it has more
// digits, as a fixed-width integer field of a text file.
std::string rightJustifiedOrStars(long long n, int width);

// The hash the name tables start their probes from (FNV-1a, 64 bits): its
// start value and the step that takes in one more character. Every
// character moves the whole value, so names that differ only in their
// last characters, or in long runs of digits, spread over the table.
inline constexpr std::uint64_t kNameHashStart = 0xcbf29ce484222325ULL;
inline std::uint64_t nameHashStep(std::uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
}
// The hash of the characters of TEXT, as they are.
inline std::uint64_t nameHash(std::string_view text) {
    std::uint64_t hash = kNameHashStart;
    for (const char c : text) hash = nameHashStep(hash, c);
    return hash;
}

// True when CH is one of the 52 letters a-z, A-Z.
void qvislt(char ch, bool& yes);
// True when CH is one of the digits 0-9.
void qvisdg(char ch, bool& yes);

// Sets every position of TEXT to CH, which must have length 1.
void initch(CharField text, std::string_view ch, CharField err);
// Gives the sum of IVEC(1..N); DIM is not used. Fails when the sum lies
// outside the 4-byte range.
void inttot(int dim, int n, std::span<const int> ivec, int& total, CharField err);

}  // namespace services
