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

// Shows an error in statement N: an excerpt of at most 76 characters with a
// "?" under POSITION (a position in cmch), then the statement number and
// the position within the statement; KIND "sy" reports a syntax error, "sm"
// a semantic one. It only writes: the caller sets its own error text.
void cmsep(std::string_view kind, int mmcm, int nstat, std::span<const std::int32_t> cmst,
           std::span<const std::int32_t> cmen, int mmcmch, int position, std::span<const char> cmch,
           services::CharField errtxt);

}  // namespace command
