// The echo line of a real or integer array read from, or written to, a
// data file: "(Read real array, size 3x4, header 'ABCD'.)".
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// When the echo setting is "on" or "local", writes the echo line of an
// array: ACTION "r" read or "w" written, KIND "r" real or "i" integer, the
// first NDIM (at most 7) of DIMS as its size, and HEADER when HASHEADER;
// the line may then be at most LINELIMIT characters long.
void rprwhs(std::string_view action, std::string_view kind, int ndim, std::span<const int> dims,
            bool hasHeader, std::string_view header, int lineLimit, services::CharField errtxt);

}  // namespace headerarray
