// The Command-file statement "debug options = n1 n2 ... ;", which sets the
// run's debug flags (services::zgdebg).
#pragma once

#include <cstdint>
#include <span>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace command {

// Takes the first unused "debug options = ... ;" statement of STORE (the
// key words in any letter case) and sets FLAGS(value) to 1 for each number
// listed; N is the number of flags. Writes "(%i debug options set.)" with
// the count of numbers. Fails, after showing the statement with the faulty
// word marked, with "E-integer debug options expected" (a word that is not
// a positive decimal integer), "E-debug option too large" (above N) or
// "E-No debug options listed"; a second such statement fails with
// "E-Two 'DEBUG OPTIONS =' statements". Without the statement the flags
// stay as they are. The statements read are marked used.
void cmdbop(StatementStore& store, int n, std::span<std::int32_t> flags, services::CharField errtxt);

}  // namespace command
