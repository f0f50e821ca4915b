// The printable name of one value of a coefficient or variable for the
// messages of the statement executors and of the simulation's reports: the
// object's name followed by its arguments, for instance a coefficient over
// two sets as its name and the two element names, in double quotes,
// separated by a comma, in parentheses.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace statements {

// The length of the printable name the callers give.
inline constexpr std::size_t kComponentNameLength = 128;

// zgcvac: the printable name of one component of object NUMBER of KIND
// ("cs" a coefficient, "va" a variable of the model, "vb" a variable of
// the backsolved-variable list, "vc" a condensed variable), from 1.
//   componentGiven  the component is COMPONENT (counted from 1, first
//                   argument fastest; 0 names the whole object by its
//                   argument sets), else it is at POSITIONS (one per
//                   argument, up to 7);
//   separator, quote  between the arguments, and element names in double
//                   quotes.
// NAME receives the text, each piece cut to fit, and LENGTH its length.
// A number beyond the object's size is "E-CMPNO out of range" after two
// explaining lines; a negative one "E-Unexpected Cmpno"; another kind
// "E-Unexpected CSVCTP:" and the kind.
void zgcvac(std::string_view kind, int number, bool componentGiven, std::int32_t component,
            std::span<const std::int32_t> positions, std::string_view separator, bool quote, services::CharField name,
            int& length, services::CharField errtxt);

}  // namespace statements
