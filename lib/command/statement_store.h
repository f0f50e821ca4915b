// The statement store: the Command file held in memory, one statement after
// another, and the two helpers that read words and pieces of it.
//
// A stored statement is its words separated by single blanks, the first word
// at cmst(N) and its closing ";" at cmen(N), with nothing between one
// statement's ";" and the next statement's first word. Positions in cmch
// and statement numbers count from 1. A statement is marked used (taken by
// a reader) by making cmst(N) negative; readers of positions take its
// absolute value.
//
// Routines take the store's members and their capacities MMCMCH (of cmch)
// and MMCM (of cmst and cmen) as arguments; the spans must hold at least
// those capacities.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace command {

// qvcm: the one statement store of a run.
struct StatementStore {
    // The capacities last given to qvalcm: of cmch, and of cmst and cmen.
    std::int32_t MMCMCH = 0;
    std::int32_t MMCM = 0;
    // The stored statements.
    tables::TextArray<1> cmch;
    // Position in cmch of the first character of statement N; negative once
    // the statement has been used.
    tables::NumberArray<std::int32_t> cmst;
    // Position in cmch of the last character, the ";", of statement N.
    tables::NumberArray<std::int32_t> cmen;
    // Number of statements stored.
    std::int32_t ncm = 0;
};

inline StatementStore qvcm;

// Allocates the statement store: ACTION "p" allocates, "d" frees it first;
// records MMCM and MMCMCH and allocates cmst and cmen with MMCM entries and
// cmch with MMCMCH blank characters.
void qvalcm(std::string_view action, int mmcm, int mmcmch, services::CharField errtxt);

// Finds the N-th word of TEXT, words being separated by blanks only: FOUND
// is 1 and FIRST and LAST its positions, or FOUND is 0. N must be at least 1
// (check "E 1 110").
void cmsubw(std::string_view text, int n, int& found, int& first, int& last, services::CharField errtxt);

// Blanks TARGET, then copies characters |cmst(N)|+K-1 to cmen(N) of
// statement N into it, cut to TARGET's length. K = 1 gives the whole
// statement; the used mark is ignored. The statement number, K (at least 1)
// and the statement's positions are checked against the capacities.
void cmrfpc(int nstat, int k, services::CharField target, int mmcmch, std::span<const char> cmch,
            int mmcm, std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen,
            services::CharField errtxt);

namespace detail {

// The text of statement N (characters |cmst(N)| to cmen(N) of cmch), after
// checking N against MMCM and the positions against MMCMCH; on a failed
// check ERRTXT is set (the caller writes its trace).
std::string_view statementText(int nstat, int mmcmch, std::span<const char> cmch, int mmcm,
                               std::span<const std::int32_t> cmst,
                               std::span<const std::int32_t> cmen, services::CharField errtxt);

// The piece of statement N that cmrfpc copies (characters |cmst(N)|+K-1 to
// cmen(N), empty when K lies past the ";"), read in place: checked as
// cmrfpc checks it, a failure traced with cmrfpc's name.
std::string_view statementPiece(int nstat, int k, int mmcmch, std::span<const char> cmch, int mmcm,
                                std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen,
                                services::CharField errtxt);

}  // namespace detail

}  // namespace command
