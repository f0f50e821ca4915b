// Debug options: zgdebg, the run's 200 numbered debug switches.
//
// A flag is on when it is 1. All are 0 at the start of the run; the
// Command file's "debug options = ... ;" statement (command/debug_options.h),
// the debug choice of the basic options and the command line
// set them. Nothing here clears a flag.
#pragma once

#include <array>
#include <cstdint>

#include "services/fixed_text.h"
#include "services/numbering.h"

namespace services {

// The number of debug flags.
inline constexpr int kDebugFlagCount = 200;

// DEBUG(1..200); element N-1 holds flag N.
inline std::array<std::int32_t, kDebugFlagCount> zgdebg{};

// Flag N (1-based) of zgdebg.
inline std::int32_t& debugFlag(int n) { return zgdebg[zeroBased(n)]; }
// True when flag N is on.
inline bool debugOn(int n) { return debugFlag(n) == 1; }

}  // namespace services
