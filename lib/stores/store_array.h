// The arrays of the stores: process-wide tables whose sizes are known only
// at run time. An array is either unallocated or allocated with fixed
// extents (up to three dimensions, the first index fastest); it never
// changes size in place. Its memory comes zeroed from the platform
// allocation function (text arrays are then blanked), so a large numeric
// array costs nothing until it is used.
//
// Elements are numbered from 1 in every dimension, as the routines that use
// the stores number them: A(i), A(i, j), A(i, j, k). The storage order can
// also be walked from 0 (A[n], begin(), values()) to copy whole blocks.
//
// The kinds of element: I4 std::int32_t, R4 float, R8 double, L4 Logical4
// (NumberArray); Cn blank-padded texts of n characters (TextArray).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "services/fixed_text.h"

namespace tables {

// The fixed widths of the model's names: set, element, index and
// coefficient names, and long names.
inline constexpr std::size_t kNameLength = 12;
inline constexpr std::size_t kLongNameLength = 70;

// The extents of an array; dimensions an array does not have are 1. An
// extent below 0 gives no elements.
struct Extents {
    std::int64_t first = 0;
    std::int64_t second = 1;
    std::int64_t third = 1;
};

// One array of a store, whatever the kind of its elements.
class StoreArray {
public:
    StoreArray(StoreArray&&) noexcept;
    StoreArray& operator=(StoreArray&&) noexcept;
    StoreArray(const StoreArray&) = delete;
    StoreArray& operator=(const StoreArray&) = delete;
    ~StoreArray() = default;

    bool allocated() const { return block_ != nullptr; }
    // The extent of dimension DIM (1 to 3); 0 while not allocated.
    std::int64_t extent(int dim = 1) const;
    // The number of elements; 0 while not allocated.
    std::size_t size() const { return count_; }

    // Allocates the array with EXTENTS (each below 0 taken as 0), its
    // elements zero (blank for texts). Answers the platform status:
    // kStatusAlreadyAllocated (nothing changes) when it is allocated,
    // kStatusAllocFailed when the memory cannot be had, including extents
    // whose bytes the address space cannot hold.
    int allocate(const Extents& extents);
    // Frees the array: kStatusOk, or kStatusNotAllocated when it was not
    // allocated.
    int release();

protected:
    StoreArray(std::size_t elementBytes, char fill) : elementBytes_(elementBytes), fill_(fill) {}

    std::byte* bytes() const { return block_.get(); }
    // The storage index of element (I, J, K), numbered from 1.
    std::size_t index(std::int64_t i, std::int64_t j = 1, std::int64_t k = 1) const {
        assert(i >= 1 && i <= extents_.first && j >= 1 && j <= extents_.second && k >= 1 &&
               k <= extents_.third);
        return static_cast<std::size_t>((i - 1) + extents_.first * ((j - 1) + extents_.second * (k - 1)));
    }

private:
    struct Free {
        void operator()(std::byte* block) const;
    };
    std::unique_ptr<std::byte, Free> block_;
    Extents extents_{0, 0, 0};
    std::size_t count_ = 0;
    std::size_t elementBytes_;
    char fill_;
};

// A 4-byte logical; zero is false.
class Logical4 {
public:
    Logical4(bool value = false) : value_(value ? 1 : 0) {}
    operator bool() const { return value_ != 0; }

private:
    std::int32_t value_;
};

// An array of numbers (or 4-byte logicals) of RANK dimensions.
template <class T, int Rank = 1>
class NumberArray : public StoreArray {
public:
    NumberArray() : StoreArray(sizeof(T), 0) {}

    T& operator()(std::int64_t i) const
        requires(Rank == 1)
    {
        return data()[index(i)];
    }
    T& operator()(std::int64_t i, std::int64_t j) const
        requires(Rank == 2)
    {
        return data()[index(i, j)];
    }
    T& operator()(std::int64_t i, std::int64_t j, std::int64_t k) const
        requires(Rank == 3)
    {
        return data()[index(i, j, k)];
    }
    // The element at storage index N, counted from 0.
    T& operator[](std::size_t n) const {
        assert(n < size());
        return data()[n];
    }

    // The array is a handle to its memory: a const array still gives
    // writable elements, as a pointer does.
    T* data() const { return reinterpret_cast<T*>(bytes()); }
    T* begin() const { return data(); }
    T* end() const { return data() + size(); }
    std::span<T> values() const { return {data(), size()}; }
    // Sets every element to VALUE.
    void fill(T value) const {
        for (T& v : values()) v = value;
    }
    // Sets elements FIRST to LAST (storage order, from 1) to VALUE.
    void fill(T value, std::int64_t first, std::int64_t last) const {
        for (std::int64_t n = first; n <= last; ++n) (*this)[static_cast<std::size_t>(n - 1)] = value;
    }
};

// An array of texts of LENGTH characters, of RANK dimensions.
template <std::size_t Length, int Rank = 1>
class TextArray : public StoreArray {
public:
    TextArray() : StoreArray(Length, ' ') {}

    services::CharField operator()(std::int64_t i) const
        requires(Rank == 1)
    {
        return at(index(i));
    }
    services::CharField operator()(std::int64_t i, std::int64_t j) const
        requires(Rank == 2)
    {
        return at(index(i, j));
    }
    // The element at storage index N, counted from 0.
    services::CharField operator[](std::size_t n) const {
        assert(n < size());
        return at(n);
    }

    // The characters of all elements one after another.
    std::span<char> chars() const { return {reinterpret_cast<char*>(bytes()), size() * Length}; }
    // An array of one-character texts is also a run of characters.
    char* data() const
        requires(Length == 1)
    {
        return chars().data();
    }
    char* begin() const
        requires(Length == 1)
    {
        return chars().data();
    }
    char* end() const
        requires(Length == 1)
    {
        return chars().data() + size();
    }
    // The elements as a list of texts (none while not allocated).
    services::CharArrayView view() const {
        static const char none = ' ';
        return {allocated() ? reinterpret_cast<const char*>(bytes()) : &none, Length, size()};
    }

private:
    services::CharField at(std::size_t n) const {
        return {reinterpret_cast<char*>(bytes()) + n * Length, Length};
    }
};

// One array of a group with the extents it is to be allocated with (none
// where the group is only freed).
struct ArrayRequest {
    ArrayRequest(StoreArray& array, const Extents& extents = {}) : array(array), extents(extents) {}
    StoreArray& array;
    Extents extents;
};
// The arrays of one allocate routine, each with its extents.
using ArrayGroup = std::initializer_list<ArrayRequest>;

// Allocates every array of GROUP, or none: when one cannot be allocated,
// those this call allocated are freed again. Answers kStatusOk, or the
// status of the failure: kStatusAlreadyAllocated, before anything is done,
// when an array of the group is still allocated.
int allocateGroup(ArrayGroup group);
// Frees every array of GROUP that is allocated. Answers kStatusOk, or
// kStatusNotAllocated when one of them was not allocated.
int releaseGroup(ArrayGroup group);

}  // namespace tables
