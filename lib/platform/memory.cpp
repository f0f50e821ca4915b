// Zeroed blocks from calloc (large ones on huge pages where the system
// gives them on request); memory status from /proc/meminfo, with sysconf as
// the fallback.
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/io_status.h"

namespace platform {

namespace {

struct Override {
    std::int64_t available = 0;
    bool releaseFails = false;
};

// The limits of the allocation override, with the requests counted since
// they were set.
struct AllocationHook {
    AllocationLimits limits;
    std::int64_t requests = 0;
};

std::optional<AllocationHook>& allocationHook() {
    static std::optional<AllocationHook> hook;
    return hook;
}

// True when the override refuses a request for BYTES; counts the request.
bool refusedByOverride(std::uint64_t bytes) {
    std::optional<AllocationHook>& hook = allocationHook();
    if (!hook) return false;
    ++hook->requests;
    if (hook->limits.byteLimit && bytes > *hook->limits.byteLimit) return true;
    return hook->limits.failRequest > 0 && hook->requests == hook->limits.failRequest;
}

std::optional<Override>& memoryOverride() {
    static std::optional<Override> fixed;
    return fixed;
}

// MemAvailable of /proc/meminfo in bytes; nothing when the file or the line
// cannot be read (kernels before 3.14 have no such line).
std::optional<std::int64_t> memAvailable() {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr) return std::nullopt;
    std::optional<std::int64_t> bytes;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        long long kb = 0;
        char unit[8] = {};
        if (std::strncmp(line, "MemAvailable:", 13) != 0) continue;
        if (std::sscanf(line + 13, "%lld %7s", &kb, unit) == 2 && kb >= 0 &&
            std::strcmp(unit, "kB") == 0 && kb <= INT64_MAX / 1024)
            bytes = static_cast<std::int64_t>(kb) * 1024;
        break;
    }
    std::fclose(f);
    return bytes;
}

// Free physical memory by the page counts of sysconf.
std::int64_t freePages() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 0;
    if (pages > INT64_MAX / size) return INT64_MAX;
    return static_cast<std::int64_t>(pages) * size;
}

// The size of a huge page, and the smallest block asked to have them.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uint64_t kHugeBlock = std::uint64_t{4} << 20;

// Asks the system to back the whole huge pages inside the large block
// BLOCK of BYTES bytes with huge pages, where it gives them on request
// (transparent huge pages in "madvise" mode): the first touch of a large
// array then costs one page fault for 2 MB rather than one for every 4 kB.
// A hint only: the bytes, zeroes, stay as they are, and a refusal changes
// nothing.
void preferHugePages(void* block, std::uint64_t bytes) {
    if (bytes < kHugeBlock) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = (start + static_cast<std::uintptr_t>(bytes)) & ~(kHugePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

int allocateZeroed(std::uint64_t bytes, void*& block) {
    if (refusedByOverride(bytes)) return kStatusAllocFailed;
    // One byte stands in for none so that the block is still a block of
    // its own; calloc refuses what the address space cannot hold.
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
    void* p = std::calloc(bytes > 0 ? static_cast<std::size_t>(bytes) : 1, 1);
    if (p == nullptr) return kStatusAllocFailed;
    preferHugePages(p, bytes);
    block = p;
    return kStatusOk;
}

void releaseBlock(void* block) { std::free(block); }

void setAllocationOverride(const AllocationLimits& limits) {
    allocationHook() = AllocationHook{limits, 0};
}

void clearAllocationOverride() { allocationHook().reset(); }

std::int64_t availableMemory() {
    if (memoryOverride()) return memoryOverride()->available;
    if (const auto bytes = memAvailable()) return *bytes;
    return freePages();
}

MemoryTrial::MemoryTrial() : available_(availableMemory()) {}

bool MemoryTrial::allocate(std::int64_t bytes) {
    if (bytes < 0 || bytes > available_) return false;
    held_ = true;
    return true;
}

bool MemoryTrial::release() {
    if (!held_) return true;
    held_ = false;
    return !(memoryOverride() && memoryOverride()->releaseFails);
}

void setMemoryOverride(std::int64_t available, bool releaseFails) {
    memoryOverride() = Override{available < 0 ? 0 : available, releaseFails};
}

void clearMemoryOverride() { memoryOverride().reset(); }

}  // namespace platform
