// The integer and real scratch arrays (stores qviwk and qvrwk), lent to
// routines that need a work vector for the length of one call: the
// header transfer, the statement executors and the subset check. A user
// allocates the array, uses it and frees it before it returns; allocating
// one that is still allocated fails, and so does freeing one that is not.
//
// Each store records the size it was last asked for, before the
// allocation is tried (a negative size is recorded as it came); the array
// then has max(size, 0) elements, all zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "services/fixed_text.h"

namespace tables {

// An allocatable array of 4-byte values. The memory is taken zeroed from
// the system, so a large array costs nothing until it is used.
template <class T>
class ScratchArray {
public:
    bool allocated() const { return data_ != nullptr; }
    // The elements, empty while the array is not allocated.
    std::span<T> values() const { return {data_.get(), extent_}; }
    std::size_t extent() const { return extent_; }

    // Allocates EXTENT zero elements; false when memory is short.
    bool allocate(std::size_t extent) {
        // At least one element is asked for, so that an empty array is
        // still told apart from an unallocated one.
        T* p = static_cast<T*>(std::calloc(extent > 0 ? extent : 1, sizeof(T)));
        if (p == nullptr) return false;
        data_.reset(p);
        extent_ = extent;
        return true;
    }
    void release() {
        data_.reset();
        extent_ = 0;
    }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T[], Free> data_;
    std::size_t extent_ = 0;
};

// qviwk: the integer scratch array.
struct IntegerWorkStore {
    ScratchArray<std::int32_t> iwork;
    // The size last given to qvaiw.
    int size = 0;
};
inline IntegerWorkStore qviwk;

// qvrwk: the real scratch array.
struct RealWorkStore {
    ScratchArray<float> rwork;
    // The size last given to qvarw.
    int size = 0;
};
inline RealWorkStore qvrwk;

// Records N and allocates iwork with N elements. Fails with "E-Insufficient
// memory" when iwork is still allocated or memory is short.
void qvaiw(int n, services::CharField errtxt);
// Frees iwork; "E-Deallocation error" when it is not allocated.
void qvdiw(services::CharField errtxt);
// Records N and allocates rwork with N elements; as qvaiw.
void qvarw(int n, services::CharField errtxt);
// Frees rwork; as qvdiw.
void qvdrw(services::CharField errtxt);

}  // namespace tables
