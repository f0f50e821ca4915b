// Assertions with check labels ("E 1 110": E, the check's type, its position).
// A failed check explains the values and turns the label into the error text.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Asserts A = B.
void tsteqi(int a, int b, std::string_view label, CharField errtxt);
// Asserts A = B for 64-bit counts and sums (a value beyond the 4-byte
// bounds is shown held at them).
void tsteqiWide(std::int64_t a, std::int64_t b, std::string_view label, CharField errtxt);
// Asserts A <= B.
void tstlei(int a, int b, std::string_view label, CharField errtxt);
// Asserts A <= B for 64-bit counts and positions (shown held at the
// 4-byte bounds when they lie beyond them).
void tstleiWide(std::int64_t a, std::int64_t b, std::string_view label, CharField errtxt);
// As tstleiWide, where a breach is an inconsistency of the caller or the
// tables: after the check's report, the internal-error advice and the trace
// of TRACE. True when A <= B.
bool tstleiAdvised(std::int64_t a, std::int64_t b, std::string_view label, std::string_view trace, CharField errtxt);
// Asserts S1 = S2 (blank-padded) and warns when their declared lengths differ.
void tsteqc(std::string_view s1, std::string_view s2, std::string_view label, CharField errtxt);
// Decodes the check label LABEL into ERRTXT.
void dcdev(std::string_view label, CharField errtxt);
// Asserts that the size parameter NAME, now CURRENT, is at least REQUIRED.
void incpar(int required, int current, std::string_view name, CharField errtxt);

}  // namespace services
