// Statement accessors: find the first unused statement that begins with a
// keyword phrase, take the words of a statement, and show an error in a
// statement with a marker under the faulty position.
//
// The store's members and capacities are passed as in statement_store.h.
// Positions inside a statement count from 1 at its first character,
// |cmst(N)|; positions in cmch are absolute.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace command {

// Finds the first statement, in store order, not marked used, whose leading
// words equal the words of PHRASE (compared word by word, letter case
// ignored, in full); marks it used and gives its number in NSTAT, or 0 when
// there is none. A blank phrase matches the first unused statement.
void cmgnck(std::string_view phrase, int& nstat, int mmcmch, std::span<const char> cmch, int mmcm,
            std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen, int ncm,
            services::CharField errtxt);

// Gives in WORD (cut or blank-padded) the (S+1)-th word of statement N
// counted from the statement's K-th character (S words are skipped), and in
// KAFTER the statement position just after that word, so that a further
// call with K = KAFTER and S = 0 gives the following word. Words are
// separated by blanks; a double-quoted word is kept whole, quotes included.
// A statement with fewer words is the internal error "E-Word not found".
void cmgnwc(services::CharField word, int nstat, int k, int& kafter, int s, int mmcmch,
            std::span<const char> cmch, int mmcm, std::span<const std::int32_t> cmst,
            std::span<const std::int32_t> cmen, services::CharField errtxt);

// Reads the value of the statement that begins with PHRASE (found with
// cmgnck, so marked used): its W-th word as a word (KIND "c", into WORD,
// cut to its length; taken whole up to 512 characters), an integer ("i",
// IVALUE) or a real number ("r", RVALUE), which must be followed by ";".
// FOUND is 1 when there is such a statement; without one FOUND is 0, WORD
// blank and IVALUE and RVALUE -1. A value of the wrong kind fails with
// "E-Expected word in Command file statement" (or "integer", "real
// number"), a second statement with the same leading words with
// "E-Repeated command not allowed here", both after showing the statement.
void cmpsc(std::string_view phrase, std::string_view kind, int w, int& found, services::CharField word,
           int& ivalue, float& rvalue, int mmcmch, std::span<const char> cmch, int mmcm,
           std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen, int ncm,
           services::CharField errtxt);

// Shows statement N, a second statement that begins with PHRASE where only
// one is allowed: its excerpt with the marker under its first character,
// then that more than one begins so. It only writes: the caller sets its
// own error text.
void showRepeatedStatement(std::string_view phrase, int nstat, int mmcmch, std::span<const char> cmch, int mmcm,
                           std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen,
                           services::CharField errtxt);

// Checks that the (S+1)-th word of statement N from its K-th character is
// EXPECTED (letter case and trailing blanks ignored); KAFTER as for cmgnwc.
// Otherwise shows the statement and fails with "E-Error in Command file
// statement".
void cmexwd(std::string_view expected, int k, int& kafter, int s, int mmcm, int nstat,
            std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen, int mmcmch,
            std::span<const char> cmch, services::CharField errtxt);

// Reads the statement "PHRASE = yes|no ;": VALUE becomes true for a word
// beginning with y, false for one beginning with n (either case), and a
// line "(text.)" confirms it with the text YES or NO; for a blank NO the
// text is "Not " and YES with its first letter's case changed. Without the
// statement VALUE stays as it is.
void cmpyn(std::string_view phrase, bool& value, std::string_view yes, std::string_view no, int mmcmch,
           std::span<const char> cmch, int mmcm, std::span<std::int32_t> cmst,
           std::span<const std::int32_t> cmen, int ncm, services::CharField errtxt);

// Reads the W-th word of the statement that begins with PHRASE and gives in
// CHOICE the first letter of CHOICES that its first character is, in
// either case. FOUND as for cmpsc; without the statement CHOICE stays. A
// word that fits no choice fails with "E-Unexpected option <word> in
// Command file statement".
void cmpsoc(std::string_view phrase, int w, std::string_view choices, int& found, char& choice, int mmcmch,
            std::span<const char> cmch, int mmcm, std::span<std::int32_t> cmst,
            std::span<const std::int32_t> cmen, int ncm, services::CharField errtxt);

// Shows an error in statement N: an excerpt of at most 76 characters with a
// "?" under POSITION (a position in cmch), then the statement number and
// the position within the statement; KIND "sy" reports a syntax error, "sm"
// a semantic one. It only writes: the caller sets its own error text.
void cmsep(std::string_view kind, int mmcm, int nstat, std::span<const std::int32_t> cmst,
           std::span<const std::int32_t> cmen, int mmcmch, int position, std::span<const char> cmch,
           services::CharField errtxt);

}  // namespace command
