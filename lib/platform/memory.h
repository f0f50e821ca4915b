// Memory: zeroed blocks for the stores of the model tables, with a status
// instead of an exception; how much memory the system could still give this
// process, and the trial allocations of the memory probe measured against
// it.
//
// A trial allocates nothing. Linux lets huge allocations succeed without
// memory behind them (pages are given only when first touched), and the
// sanitizer build aborts on them, so a real allocation says nothing about
// the memory a run could use. A trial succeeds instead when its bytes do
// not exceed the available memory, read once when the trials begin. Tests
// can fix the available size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// Takes a block of BYTES zeroed bytes from the system into BLOCK and answers
// kStatusOk, or answers kStatusAllocFailed and leaves BLOCK alone. A block
// of 0 bytes is a block of its own all the same. A block of 16 kB up to
// 2 MB has its pages given at once, as it is taken (its user is about to
// fill it); from 64 kB on it shares huge pages with other such blocks. The
// pages of a larger block are given by the system only when they are first
// touched; it starts on a huge-page boundary, or ends where the large block
// taken just before it starts while that one is held and untouched at its
// start (the two then share a huge page), and asks for huge pages, where
// the system gives them on request. The sanitizer build takes every block
// from the C allocator, whose bounds it checks: a block of 2 MB or more
// there has its pages given when first touched, and is placed anywhere.
int allocateZeroed(std::uint64_t bytes, void*& block);
// Has the system give now, in one call, the pages that hold the BYTES bytes
// at AT, which are about to be written: their first touches would otherwise
// stop once per page for the system to give it, which costs many times
// more. Where the system has no such call or refuses it, touches each page
// instead, leaving the bytes as they are, so that the pages are had now all
// the same (a caller that has them given a few MB at a time, with a check
// point in between, counts on it).
void populatePages(void* at, std::size_t bytes);
// For tests: from now on populatePages touches the pages itself, as where
// the system refuses its call (with REFUSE), or asks the system again.
void refusePopulateForTests(bool refuse);
// populatePages for the part of the BYTES bytes at AT, which a read is about
// to fill, that lies in large blocks of allocateZeroed (those whose pages
// are given only when first touched) and whose pages no earlier call has
// asked for: each huge-page stretch of a block, up to the block's ends,
// once for the life of the block. Other memory already has its pages
// (smaller blocks of 16 kB on and buffers of 64 kB on get them as they are
// taken, memory the caller has written has them), and asking again for
// pages that are there costs a walk over each of them.
void populateUntouched(void* at, std::size_t bytes);
// The bytes whose pages populatePages has asked for so far, whole pages
// (for tests).
std::uint64_t populatedBytes();
// Takes a block of BYTES bytes for a buffer, whose bytes are written before
// they are read: not zeroed, and not refused by the allocation override
// below. From 64 kB up to 2 MB it shares huge pages with the blocks of
// allocateZeroed, as a buffer that fills would otherwise touch a fresh small
// page every 4 kB; otherwise it comes from malloc. Null when the system
// refuses.
void* allocateBuffer(std::size_t bytes);
// Gives back a block taken by allocateZeroed or allocateBuffer; nothing for
// a null BLOCK.
void releaseBlock(void* block);

// How allocateZeroed refuses requests for a test; the two ways combine.
struct AllocationLimits {
    // Every request for more bytes than this is refused.
    std::optional<std::uint64_t> byteLimit{};
    // The request of this number, counting from 1 the requests made after
    // the limits were set, is refused; 0 refuses none this way.
    std::int64_t failRequest = 0;
};

// From now on allocateZeroed refuses the requests LIMITS names (and those
// the system refuses), counting the requests afresh.
void setAllocationOverride(const AllocationLimits& limits);
// allocateZeroed refuses only what the system refuses again.
void clearAllocationOverride();

// Makes allocateZeroed refuse requests for as long as it exists (for tests).
class AllocationOverride {
public:
    explicit AllocationOverride(const AllocationLimits& limits) { setAllocationOverride(limits); }
    ~AllocationOverride() { clearAllocationOverride(); }
    AllocationOverride(const AllocationOverride&) = delete;
    AllocationOverride& operator=(const AllocationOverride&) = delete;
};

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
