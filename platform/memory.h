// Memory status: how much memory the system could still give this process,
// and the trial allocations of the memory probe measured against it.
//
// A trial allocates nothing. Linux lets huge allocations succeed without
// memory behind them (pages are given only when first touched), and the
// sanitizer build aborts on them, so a real allocation says nothing about
// the memory a run could use. A trial succeeds instead when its bytes do
// not exceed the available memory, read once when the trials begin. Tests
// can fix the available size.
#pragma once

#include <cstdint>

namespace platform {

// The memory available for new allocations, in bytes: the kernel's
// MemAvailable (/proc/meminfo), else the free physical pages; 0 when
// neither can be read.
std::int64_t availableMemory();

// Trial allocations against one reading of the available memory.
class MemoryTrial {
public:
    // Reads the available memory.
    MemoryTrial();
    ~MemoryTrial() { release(); }
    MemoryTrial(const MemoryTrial&) = delete;
    MemoryTrial& operator=(const MemoryTrial&) = delete;

    // The available memory the trials are measured against.
    std::int64_t available() const { return available_; }
    // Tries an allocation of BYTES: true when it fits the available memory
    // (a trial of 0 bytes always fits). A trial that fits counts as held
    // until release.
    bool allocate(std::int64_t bytes);
    // Frees the trial allocation, if one is held; false when freeing fails.
    bool release();

private:
    std::int64_t available_;
    bool held_ = false;
};

// From now on the available memory is AVAILABLE bytes (negative counts as
// 0) instead of the system's; with RELEASEFAILS every release of a held
// trial allocation fails.
void setMemoryOverride(std::int64_t available, bool releaseFails = false);
// The system's available memory answers again.
void clearMemoryOverride();

// Fixes the available memory for as long as it exists (for tests).
class MemoryOverride {
public:
    explicit MemoryOverride(std::int64_t available, bool releaseFails = false) {
        setMemoryOverride(available, releaseFails);
    }
    ~MemoryOverride() { clearMemoryOverride(); }
    MemoryOverride(const MemoryOverride&) = delete;
    MemoryOverride& operator=(const MemoryOverride&) = delete;
};

}  // namespace platform
