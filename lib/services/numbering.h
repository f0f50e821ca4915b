// The library numbers positions, elements and objects from 1 at its routine
// boundaries; C++ storage counts from 0. This is the one conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace services {

// Storage index of the 1-based position POS.
constexpr std::size_t zeroBased(std::int64_t pos) { return static_cast<std::size_t>(pos - 1); }
// 1-based position of the storage index INDEX.
constexpr std::int64_t oneBased(std::size_t index) { return static_cast<std::int64_t>(index) + 1; }

// The largest 4-byte integer, as a 64-bit value: the bound of every count,
// size and position kept in 4 bytes.
constexpr std::int64_t kLargest4ByteInteger = std::numeric_limits<std::int32_t>::max();

// A 64-bit count or position as a 4-byte integer, held at the bounds.
constexpr int clampToInt(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(v > hi ? hi : v < lo ? lo : v);
}

}  // namespace services
