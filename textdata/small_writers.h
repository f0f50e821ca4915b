// Small writers of pieces of text files.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace textdata {

// With POSITION "top", writes to UNIT the preamble of a new text data
// file: nine lines that announce the "!" comment convention.
void txtbgf(std::string_view position, int unit, services::CharField errtxt);

}  // namespace textdata
