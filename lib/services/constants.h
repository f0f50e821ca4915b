// Built-in constants: the machine and format constants of the library
// (record limits, character codes, page size, byte sizes), fetched by key so
// that every caller sees the same value.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Gives the integer constant named KEY (trailing blanks of KEY ignored).
void qvbnf1(std::string_view key, int& value, CharField err);
// Gives the constant named KEY as text, cut or padded to TEXT, and its length.
void qvbnfc(std::string_view key, CharField text, int& len, CharField err);

}  // namespace services
