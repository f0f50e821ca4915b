// Components of a variable named with arguments: a set or subset, or one
// quoted element, for each argument, turned into the component numbers
// they cover.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "components/argument_lists.h"
#include "components/component_names.h"
#include "extra/subset_relation.h"
#include "services/fixed_text.h"

namespace closure {

// The tables clcmpa reads: the NV variables' names (a second list searched
// when the first fails), their numbers of arguments NIND and argument sets
// STN (one variable's after another); the set tables (sizes, element
// starts, element names of 12 characters, set names); the subset
// declarations that tell a subset of a set, and the subset maps that carry
// a position up to its superset.
struct ArgumentReferenceTables {
    int nv = 0;
    services::CharArrayView names{};
    bool secondListGiven = false;
    services::CharArrayView secondNames{};
    std::span<const std::int32_t> nind;
    std::span<const std::int32_t> stn;
    SetTables sets{};
    extra::SubsetDeclarations declarations{};
    SubsetTables subsets{};
};

// The list clcmpa appends to: entries LBASE+1 on of LIST, whose capacity
// MAX is named CAPACITYNAME in messages.
struct ComponentListOut {
    std::span<std::int32_t> list;
    int max = 0;
    std::string_view capacityName;
    int lbase = 0;
};

// clcmpa: the component numbers of variable NAME with the NARG arguments
// ARGSET (a set's number, 0 for a quoted element) and ELEMNAMES (12
// characters each): NNOM of them appended to the list, OK 1 when built (0
// after a user error in recovery mode), SORTED 1 when strictly increasing.
void clcmpa(std::string_view name, int narg, std::span<const std::int32_t> argset, std::string_view elemNames,
            const ArgumentReferenceTables& tables, const ComponentListOut& out, int& nnom, int& ok, int& sorted,
            services::CharField errtxt);

}  // namespace closure
