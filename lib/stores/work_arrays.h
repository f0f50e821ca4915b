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

#include <cstdint>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// qviwk: the integer scratch array.
struct IntegerWorkStore {
    NumberArray<std::int32_t> iwork;
    // The size last given to qvaiw.
    std::int32_t size = 0;
};
inline IntegerWorkStore qviwk;

// qvrwk: the real scratch array.
struct RealWorkStore {
    NumberArray<float> rwork;
    // The size last given to qvarw.
    std::int32_t size = 0;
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
