// Reading the items of closure and shock statements of the Command file: a
// variable with its component numbers, and an argument list in brackets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// The variables an item may name: NV names (a second list searched when
// the first fails, messages then saying "(linear or levels)") and NCOMP.
struct ItemVariables {
    int nv = 0;
    services::CharArrayView names{};
    std::span<const std::int32_t> ncomp;
    bool secondListGiven = false;
    services::CharArrayView secondNames{};
};

// cmgvcl: reads the variable item of statement NSTAT from its position POS:
// the name (into NAME), then the component numbers that follow it, if any,
// into LIST (capacity MAX named PNAME, NNOM of them, INCR while they
// increase); WHICH "a" without numbers, "s" with them. NEXT is the start of
// the word that ended the item, which is not consumed.
void cmgvcl(int nstat, int pos, int& next, services::CharField name, char& which, const ItemVariables& variables,
            std::span<std::int32_t> list, int max, std::string_view pname, int& nnom, bool& incr,
            services::CharField errtxt);

// cmgas: reads the argument list in brackets that begins at the "(" of the
// word of statement NSTAT at POS and may go on over several words: NARG
// arguments, their set numbers ARGSET among the NSETS names SETNAMES (0 for
// a quoted element) and the element names. NEXT follows the list.
void cmgas(int nstat, int pos, int& next, int nsets, services::CharArrayView setNames, int& narg,
           std::span<std::int32_t> argset, services::CharField elemNames, services::CharField errtxt);

}  // namespace closure

#include "closure/argument_references.h"

namespace closure {

// What cmchss chooses from: the availability adjective AVADJ, the phrase
// KEY that begins the statements (no trailing blanks; "subtotal" for
// subtotal statements), the default DEFLT ("a" all available, "n" none,
// "d" the default choice, "?" an error) used when no statement begins with
// KEY; the variables and their tables (with a second name list); the list
// capacity MMLIST and its name; the available and the default choices; the
// subtotal description's field; whether set and subset information is
// there for items naming sets or arguments.
struct StatementChoice {
    std::string_view avadj;
    std::string_view key;
    char deflt = 'n';
    ArgumentReferenceTables tables{};
    std::span<const std::int32_t> ncomp;
    int mmlist = 0;
    std::string_view listName;
    std::span<const std::int32_t> avcnt;
    int avlen = 0;
    std::span<const std::int32_t> avlist;
    std::span<const std::int32_t> dfcnt;
    int dflen = 0;
    std::span<const std::int32_t> dflist;
    services::CharField subtotalDescription{nullptr, 0};
    bool setInfo = false;
    bool subsetInfo = false;
};

// cmchss: the components chosen by the Command file's statements that begin
// with KEY (every such statement, or the next subtotal statement), or the
// default: the choice (CNT, LEN, LIST) and its TOTAL, reported.
void cmchss(const StatementChoice& in, std::span<std::int32_t> cnt, int& len, std::span<std::int32_t> list,
            int& total, services::CharField errtxt);

}  // namespace closure
