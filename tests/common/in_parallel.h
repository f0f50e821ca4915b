// Runs the cases of a test side by side: for the tests that run many child
// processes (sweeps over check points or bytes), each child in a folder of
// its own.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace testing_support {

// Runs FN(k) for k = 0 .. COUNT-1 on several threads (a quarter of the
// machine's, at least two: the test driver runs other tests beside).
template <class Fn>
void inParallel(std::size_t count, Fn fn) {
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency() / 4);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (std::size_t k; (k = next++) < count;) fn(k);
        });
    }
    for (std::thread& t : pool) t.join();
}

}  // namespace testing_support
