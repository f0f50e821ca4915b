// The library's release line and release number.
#pragma once

#include <cstddef>

#include "services/fixed_text.h"

namespace services {

// The length of the release line.
inline constexpr std::size_t kReleaseLineLength = 39;

// RELEASE := the release line "<QOLVENT  Release 9.0-003  August 2006>"
// (RELEASE holds at least 39 characters), and stores the release number
// 90030 in run-control integer 14. Never fails.
void relinf(CharField release, CharField errtxt);

}  // namespace services
