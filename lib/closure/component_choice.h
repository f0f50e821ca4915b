// Choosing components of a variable: one request applied to one variable
// (all its components, or nominated ones), checked against an availability
// array and marked in a choice array; the dialogue's front end; and every
// variable whose arguments range over given sets, or every macro variable.
//
// Positions are 1-based: component c of variable v lies at OFF(v) + c, and
// the arrays are read from their start offsets (AVSTAT(AVOFF + P),
// STAT(STOFF + P)). Every routine takes the error text last.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "components/component_names.h"
#include "services/fixed_text.h"

namespace closure {

// One choice request: the variables (names, NCOMP, OFF); the availability
// adjective AVADJ and the status description DESC (80 characters at most);
// the availability array with its letter and counts, tested when AVCHECK;
// the choice array with the counts CNT; the variable named VNAME, WHICH "a"
// (all components) or "s" (NOMLIST(LBASE+1 .. LBASE+NNOM)); the final
// letter FINAL and the marker MARK; LINE the width of the listed numbers.
// Optional: a second name list searched when the first fails, the argument
// tables that name a component by its elements, and the Command-file
// position (statement and character within it) of the request.
struct ChoiceRequest {
    int nv = 0;
    services::CharArrayView names{};
    std::span<const std::int32_t> ncomp;
    std::span<const std::int32_t> off;
    std::string_view avadj;
    std::string_view desc;
    std::string_view avstat;
    int avoff = 0;
    char avlet = 'y';
    std::span<const std::int32_t> avcnt;
    bool avcheck = false;
    services::CharField stat{nullptr, 0};
    int stoff = 0;
    std::span<std::int32_t> cnt;
    std::string_view vname;
    char which = 'a';
    int nnom = 0;
    std::span<const std::int32_t> nomlist;
    int lbase = 0;
    char final = 'y';
    char mark = 't';
    int line = 80;
    bool secondListGiven = false;
    services::CharArrayView secondNames{};
    bool argumentTablesKnown = false;
    std::span<const std::int32_t> nind;
    std::span<const std::int32_t> stn;
    SetTables sets{};
    bool positionKnown = false;
    int statement = 0;
    int position = 0;
};

// What a request did: the variable found, the components newly given the
// status, those that had it already, and DONE 1 when it was applied.
struct ChoiceResult {
    int ivar = 0;
    int nnew = 0;
    int notnew = 0;
    int done = 0;
};

// cai1v2: applies one choice request, reporting what was chosen; a refused
// request changes nothing (DONE 0 in recovery mode, otherwise an error).
void cai1v2(const ChoiceRequest& request, ChoiceResult& result, services::CharField errtxt);

// chai1v: cai1v2 for the terminal dialogue (no second name list, argument
// tables or Command-file position).
void chai1v(const ChoiceRequest& request, ChoiceResult& result, services::CharField errtxt);

// The variables' arguments for chsvs: NARGOF(v) arguments of each variable,
// their set numbers ARGSETS one variable's after another; the set names.
struct ArgumentSetChoice {
    std::span<const std::int32_t> nargof;
    std::span<const std::int32_t> argsets;
    services::CharArrayView setNames{};
    int nargs = 0;                         // 0: the macro variables
    std::span<const std::int32_t> required;  // NARGS set numbers
    bool record = false;                   // add chosen variables to DVORD
    std::span<std::int32_t> dvord;         // capacity its size
    int* dvlen = nullptr;
};

// Shows Command-file statement NSTAT with the marker under its K-th
// character (1 its first).
void showItemExcerpt(int nstat, int k, services::CharField errtxt);

// Appends variable V to the order list DVORD (DVLEN entries, capacity its
// size), or, when ONCE, leaves the list as it is if V is there already. A
// full list is the internal error "E-DVORD is too small" of routine TRACE.
// False after a failure.
bool appendToOrderList(std::span<std::int32_t> dvord, int& dvlen, int v, bool once, std::string_view trace,
                       services::CharField errtxt);

// chsvs: chooses all available components of every variable whose argument
// sets are the required ones (or every macro variable), with the request's
// texts, arrays, AVCHECK, FINAL and LINE; NCHOSEN of them.
void chsvs(const ChoiceRequest& base, const ArgumentSetChoice& sets, int& nchosen, services::CharField errtxt);

}  // namespace closure
