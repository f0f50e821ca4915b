// rvmxi: the eight sizes of the interpreting simulator's own work tables,
// as the head of the Auxiliary Statement file gives them. A generated
// program reads them and uses none; the memory report counts members 1,
// 2, 4, 5, 6 and 7 for the interpreter only.
#pragma once

#include <array>
#include <cstdint>

#include "services/numbering.h"

namespace tables {

inline constexpr int kInterpreterSizes = 8;

inline std::array<std::int32_t, kInterpreterSizes> rvmxi{};

// Member N (1-based) of rvmxi.
inline std::int32_t& interpreterSize(int n) { return rvmxi[services::zeroBased(n)]; }

}  // namespace tables
