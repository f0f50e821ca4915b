// The LU solves address their arrays as the factor layouts number them,
// from 1; OneBased is that view of a span. Positions are checked in debug
// builds only: the factors and pointers come from the factorisation, which
// must hand over a consistent layout.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <type_traits>

#include "services/numbering.h"

namespace solve {

template <class T>
class OneBased {
public:
    OneBased(std::span<T> values) : data_(values.data()), size_(static_cast<std::int64_t>(values.size())) {}
    // A read-only view of a writable one.
    template <class U>
        requires std::is_same_v<T, const U>
    OneBased(const OneBased<U>& other) : data_(other.data()), size_(other.size()) {}

    // The entry at position POS (1 for the first).
    T& operator()(std::int64_t pos) const {
        assert(pos >= 1 && pos <= size_);
        return data_[services::zeroBased(pos)];
    }
    // The entries from position POS on (POS may be one past the last).
    std::span<T> from(std::int64_t pos) const {
        assert(pos >= 1 && pos <= size_ + 1);
        return {data_ + services::zeroBased(pos), static_cast<std::size_t>(size_ - pos + 1)};
    }
    // COUNT entries from position POS.
    std::span<T> slice(std::int64_t pos, std::int64_t count) const {
        assert(pos >= 1 && count >= 0 && pos + count - 1 <= size_);
        return {data_ + services::zeroBased(pos), static_cast<std::size_t>(count)};
    }
    T* data() const { return data_; }
    std::int64_t size() const { return size_; }

private:
    T* data_;
    std::int64_t size_;
};

template <class T>
OneBased(std::span<T>) -> OneBased<T>;

}  // namespace solve
