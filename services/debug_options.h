// Debug options: zgdebg, the run's 200 numbered debug switches, and the
// Command-file statement "debug options = n1 n2 ... ;" that sets them.
//
// A flag is on when it is 1. All are 0 at the start of the run; the
// statement, the debug choice of the basic options and the command line
// set them. Nothing here clears a flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "command/statement_store.h"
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

// Takes the first unused "debug options = ... ;" statement of STORE (the
// key words in any letter case) and sets FLAGS(value) to 1 for each number
// listed; N is the number of flags. Writes "(%i debug options set.)" with
// the count of numbers. Fails, after showing the statement with the faulty
// word marked, with "E-integer debug options expected" (a word that is not
// a positive decimal integer), "E-debug option too large" (above N) or
// "E-No debug options listed"; a second such statement fails with
// "E-Two 'DEBUG OPTIONS =' statements". Without the statement the flags
// stay as they are. The statements read are marked used.
void cmdbop(command::StatementStore& store, int n, std::span<std::int32_t> flags, CharField errtxt);

}  // namespace services
