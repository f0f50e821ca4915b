// Records framed by hand in the other compiler's record layout, for the
// tests of the layout conversion and of the files read through it.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// The marker bytes after the first for the value V.
int otherLayoutExtraBytes(std::int64_t v);

// One record framed as the other compiler's layout frames it: a leading
// mark of 4 times the length plus the extra bytes, and a trailing mark of
// the bytes back to the record's start, written backwards.
std::string otherLayoutRecord(const std::string& payload);

}  // namespace testing_support
