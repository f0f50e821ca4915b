// Test helper: the global allocation functions replaced (allocation_watch.cpp,
// the object library test_allocation_watch, linked only by the test programs
// that watch), so that a test can count the allocations a routine makes and
// the bytes they request, see the largest request it makes, count the
// blocks given back while an exception leaves it, or make large requests
// fail.
#pragma once

#include <atomic>
#include <cstddef>

namespace testing_support {

// What the replacement does besides allocating.
struct AllocationWatch {
    // While on: every allocation counted, its bytes added up, and the
    // largest request noted.
    std::atomic<bool> on{false};
    std::atomic<long> count{0};
    std::atomic<std::size_t> bytes{0};
    std::atomic<std::size_t> largest{0};
    // While on: every block given back while an exception is on its way to
    // its handler (the scopes it leaves giving back their memory).
    std::atomic<long> freedUnwinding{0};
    // Requests of at least this many bytes fail with std::bad_alloc (0: none).
    std::atomic<std::size_t> failFrom{0};
};
extern AllocationWatch allocationWatch;

// What the watch saw while a routine ran: its allocations, the bytes they
// requested, and the blocks given back while an exception was on its way.
struct Watched {
    long count = 0;
    std::size_t bytes = 0;
    long freedUnwinding = 0;
};

// Runs ROUTINE with the watch on, its counts from 0; what the watch saw.
template <class Routine>
Watched watching(Routine&& routine) {
    AllocationWatch& w = allocationWatch;
    w.count = 0;
    w.bytes = 0;
    w.freedUnwinding = 0;
    struct Off {
        ~Off() { allocationWatch.on = false; }
    } off;
    w.on = true;
    routine();
    w.on = false;
    return {w.count, w.bytes, w.freedUnwinding};
}

}  // namespace testing_support
