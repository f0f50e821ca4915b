// Duplicate headers: a new Header Array file is checked when it is closed
// for headers that are equal apart from letter case, and the run's policy
// (services/duplicate_policy.h) decides what follows.
#pragma once

#include <string_view>

#include "services/close_files.h"
#include "services/fixed_text.h"

namespace headerarray {

// Closes the new Header Array file on UNIT: with STATUS "delete" (any
// letter case) it is deleted unchecked; otherwise its headers are checked
// for duplicates and the policy applied before it is closed with keep.
// Answers how a policy that failed the run ended the file: kept whole
// despite its duplicates (its close succeeded), or deleted; None else.
services::PolicyEnd clnwhf(int unit, std::string_view status, services::CharField errtxt);

// Checks the N headers of HEADERS for equal ones (letter case ignored),
// writing the warning and a block of positions for each group found;
// NODUPLICATES false and ERRTXT "W-Duplicate headers" when there are any.
void duphd(int n, services::CharArrayView headers, bool& noDuplicates, services::CharField errtxt);

}  // namespace headerarray
