// The caller code of the routines that serve both a generated program and
// the interpreting simulator.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace command {

// True for "zg" (a generated program) and "rv" (the interpreting
// simulator), trailing blanks aside.
inline bool isKnownCaller(std::string_view caller) {
    const std::string_view c = services::trimRight(caller);
    return c == "zg" || c == "rv";
}

}  // namespace command
