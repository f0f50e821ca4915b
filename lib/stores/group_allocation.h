// The one pattern of the allocate and free routines of the stores.
//
// An allocate routine records the size it is given in its store and
// allocates its group of arrays in one step: all of them or none. Those
// that take an action read its one letter: "d" frees the group (which must
// be allocated) and allocates it again, "?" keeps a group whose first array
// is already large enough, "p" allocates. A failed allocation is reported
// with "E-Insufficient memory", a failed freeing with "E-Deallocation
// error", each with the status and its text and the routine's trace line.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// Steps before the size is recorded, for a routine NAME that takes ACTION
// with the letters ACCEPTED ("dp" or "d?p"): reads the action (one letter;
// anything else is "E-Unexpected ACTION" after the internal-error advice),
// then frees GROUP for "d", or for "?" keeps it when its first array is
// allocated with an extent of at least N and frees that array otherwise.
// True when the routine goes on to record its size and allocate; false when
// it is done: kept by "?", or after a reported failure.
bool startAllocation(std::string_view action, std::string_view accepted, std::int64_t n,
                     ArrayGroup group, std::string_view name, services::CharField errtxt);

// Allocates GROUP (all or none); false after reporting a failure with
// NAME's trace.
bool allocateOrReport(ArrayGroup group, std::string_view name, services::CharField errtxt);
// Frees every array of GROUP; false after reporting a freeing failure
// (one of them was not allocated) with NAME's trace.
bool releaseOrReport(ArrayGroup group, std::string_view name, services::CharField errtxt);
// Frees the allocated arrays of GROUP when its first array is allocated:
// the free routines, and the allocate routines that free first.
void releaseWhenAllocated(ArrayGroup group);

// The reports of a failed allocation and a failed freeing with STATUS: the
// memory messages, the error text and the trace line of NAME.
void reportAllocationFailure(int status, std::string_view name, services::CharField errtxt);
void reportFreeFailure(int status, std::string_view name, services::CharField errtxt);

}  // namespace tables
