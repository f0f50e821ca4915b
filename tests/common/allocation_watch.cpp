// The replacement of the global allocation functions that the allocation
// watch of the test support observes; malloc and free underneath.
#include "tests/common/allocation_watch.h"

#include <cstdlib>
#include <exception>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
// The replacements below pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace testing_support {

// Constant-initialized, so that it is ready for allocations made before main.
constinit AllocationWatch allocationWatch;

}  // namespace testing_support

void* operator new(std::size_t size) {
    testing_support::AllocationWatch& w = testing_support::allocationWatch;
    const std::size_t failFrom = w.failFrom;
    if (failFrom != 0 && size >= failFrom) throw std::bad_alloc();
    if (w.on) {
        ++w.count;
        w.bytes += size;
        if (size > w.largest) w.largest = size;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    testing_support::AllocationWatch& w = testing_support::allocationWatch;
    if (p != nullptr && w.on && std::uncaught_exceptions() > 0) ++w.freedUnwinding;
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
