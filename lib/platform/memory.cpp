// Zeroed blocks: small ones from calloc, middle-sized ones carved from
// chunks of one huge page, large ones mapped on their own on huge pages
// where the system gives them on request (the sanitizer build takes them
// all from the C allocator); buffers, not zeroed, from the chunks or the
// heap; memory status from /proc/meminfo, with sysconf as the fallback.
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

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

// The size of a huge page, and the smallest block asked to have them: one
// that holds a whole huge page (on a machine where the first touch of each
// small page is costly, a block of a few MB keeps most of its pages small
// otherwise).
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uint64_t kHugeBlock = std::uint64_t{2} << 20;
// The smallest block whose pages are given as it is taken: a few pages, for
// which one call costs less than a fault for each.
constexpr std::uint64_t kPopulatedBlock = 16 * 1024;

// The smallest block mapped on its own (mapLargeBlock). The sanitizer
// build checks the bounds of the C allocator's blocks only, and blocks
// mapped back to back would let a write past the end of one land unseen in
// its neighbour: there every block comes from the C allocator.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kMappedBlock = UINT64_MAX;
#else
constexpr std::uint64_t kMappedBlock = kHugeBlock;
#endif

// A large block: the length mapped, and for each huge-page stretch of it,
// counted from the huge page it starts in, whether its pages have been
// given for a read (see populateUntouched).
struct LargeBlock {
    std::size_t length = 0;
    std::vector<bool> given;
};

// The large blocks: each a mapping of its own, by its start; and the start
// of the one mapped last, while it is held.
struct LargeBlocks {
    std::mutex lock;
    std::map<std::uintptr_t, LargeBlock> byStart;
    std::uintptr_t lastStart = 0;
};

// The bytes whose pages populatePages has been asked for.
std::atomic<std::uint64_t> populated{0};

// Whether the system refused to give pages on request (kernels before 5.14
// do not know the call), which is then not asked again; and whether a test
// has populatePages act as if it had.
std::atomic<bool> populateRefused{false};
bool populateRefusedForTests = false;

// Has the system give the pages of the BYTES bytes at AT (whole pages) in
// one call; false when it has no such call or refuses it.
bool givenBySystem(std::uintptr_t at, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (populateRefusedForTests || populateRefused.load(std::memory_order_relaxed)) return false;
    if (::madvise(reinterpret_cast<void*>(at), bytes, MADV_POPULATE_WRITE) == 0) return true;
    if (errno == EINVAL) populateRefused.store(true, std::memory_order_relaxed);
    return false;
#else
    (void)at;
    (void)bytes;
    return false;
#endif
}

// Never destroyed: the stores give their blocks back when the program's
// static objects are destroyed at its exit, in no fixed order with this
// one.
LargeBlocks& largeBlocks() {
    alignas(LargeBlocks) static unsigned char storage[sizeof(LargeBlocks)];
    static LargeBlocks* const blocks = ::new (storage) LargeBlocks;
    return *blocks;
}

// A mapping of LENGTH bytes (a whole number of pages) that starts on a
// huge-page boundary, asked to be backed by huge pages up to its last whole
// huge page; its start, or 0 when the system refuses. A larger span is
// mapped and its ends beyond the mapping given back.
std::uintptr_t mapOnHugePages(std::size_t length) {
    const std::size_t span = length + kHugePage;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return 0;
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = start + length;
    if (start > base) ::munmap(mapped, start - base);
    if (base + span > end) ::munmap(reinterpret_cast<void*>(end), base + span - end);
    const std::size_t huge = length & ~static_cast<std::size_t>(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(start), huge, MADV_HUGEPAGE);
    return start;
}

// Whether no page of the BYTES bytes at AT (a whole number of pages from a
// page boundary, less than a huge page) is in memory yet.
bool untouched(std::uintptr_t at, std::size_t bytes) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::array<unsigned char, 512> pages{};
    const std::size_t count = bytes / page;
    if (count == 0) return true;
    if (count > pages.size() || ::mincore(reinterpret_cast<void*>(at), bytes, pages.data()) != 0) return false;
    return std::none_of(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(count),
                        [](unsigned char p) { return (p & 1) != 0; });
}

// A mapping of LENGTH bytes (a whole number of pages, at least a huge page)
// that ends at LASTSTART, where the large block mapped last starts (the
// system maps new blocks downwards): when that one starts part of the way
// into a huge page whose part it holds nothing has touched yet, the two
// then share that huge page. Both are asked to be backed by huge pages, so
// that the huge page they share can be one. 0 when the block cannot go
// there.
std::uintptr_t mapBeforeLast(std::uintptr_t lastStart, std::size_t length) {
#ifdef MAP_FIXED_NOREPLACE
    const std::uintptr_t sharedEnd = (lastStart + kHugePage - 1) & ~(kHugePage - 1);
    if (lastStart < length || !untouched(lastStart, sharedEnd - lastStart)) return 0;
    const std::uintptr_t start = lastStart - length;
    void* at = ::mmap(reinterpret_cast<void*>(start), length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (at == MAP_FAILED) return 0;
    if (reinterpret_cast<std::uintptr_t>(at) != start) {
        // A system that does not know the flag maps elsewhere.
        ::munmap(at, length);
        return 0;
    }
    ::madvise(at, sharedEnd - start, MADV_HUGEPAGE);
    return start;
#else
    (void)lastStart;
    (void)length;
    return 0;
#endif
}

// A zeroed block of BYTES bytes (at least kHugeBlock) in a mapping of its
// own that starts on a huge-page boundary, asked to be backed by huge pages
// up to its last whole huge page (transparent huge pages in "madvise"
// mode): the first touch of a large array then costs one page fault for
// 2 MB rather than one for every 4 kB, and copying it (into a file) walks
// few page-table entries. Started anywhere, a block would keep up to 2 MB
// at each end on small pages. The pages are given only when first touched.
// A block taken while the one taken before it is held goes right before
// it instead, when the part of a huge page that one starts in is untouched:
// the huge page they share is then backed by a huge page too, rather than
// both keeping their parts of it on small pages (a run takes its arrays one
// after another before it fills them). Null when the system refuses.
void* mapLargeBlock(std::uint64_t bytes) {
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - kHugePage - page) return nullptr;
    const std::size_t length = static_cast<std::size_t>((bytes + page - 1) & ~(page - 1));
    LargeBlocks& blocks = largeBlocks();
    const std::lock_guard<std::mutex> held(blocks.lock);
    std::uintptr_t start = 0;
    if (blocks.lastStart != 0) start = mapBeforeLast(blocks.lastStart, length);
    if (start == 0) start = mapOnHugePages(length);
    if (start == 0) return nullptr;
    try {
        const std::size_t stretches = (start % kHugePage + length + kHugePage - 1) / kHugePage;
        blocks.byStart.emplace(start, LargeBlock{length, std::vector<bool>(stretches)});
    } catch (const std::bad_alloc&) {
        ::munmap(reinterpret_cast<void*>(start), length);
        return nullptr;
    }
    blocks.lastStart = start;
    return reinterpret_cast<void*>(start);
}

// Unmaps BLOCK when it is a large block; false when it is not one.
bool unmapLargeBlock(void* block) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::size_t length = 0;
    {
        const std::lock_guard<std::mutex> held(largeBlocks().lock);
        const auto found = largeBlocks().byStart.find(start);
        if (found == largeBlocks().byStart.end()) return false;
        length = found->second.length;
        largeBlocks().byStart.erase(found);
        if (start == largeBlocks().lastStart) largeBlocks().lastStart = 0;
    }
    ::munmap(block, length);
    return true;
}

// Middle-sized blocks, from kArenaBlock up to kHugeBlock: carved out of
// chunks of one huge page each, so that they too are on huge pages (on a
// machine where the first touch of each small page is costly, the few MB of
// such blocks a run takes cost it more than all its large arrays on small
// pages). A block goes into the first free stretch, in address order, that
// holds it; a block given back becomes free again, joined with free
// neighbours. A chunk whose blocks are all given back is unmapped, except
// the last one, kept for the next block. The bytes a block takes that an
// earlier block had are zeroed. The sanitizer build leaves these blocks to
// the C allocator, as the large ones.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kArenaBlock = UINT64_MAX;
#else
constexpr std::uint64_t kArenaBlock = 64 * 1024;
#endif
// Blocks in a chunk start on cache lines of their own.
constexpr std::size_t kArenaAlignment = 64;

struct Chunk {
    std::map<std::size_t, std::size_t> free{{0, kHugePage}};  // free stretches: start -> length
    std::map<std::size_t, std::size_t> blocks;  // blocks not yet given back: start -> length
    std::size_t touched = 0;  // bytes from the chunk's start that blocks have held
};

struct Arena {
    std::mutex lock;
    std::map<std::uintptr_t, Chunk> chunks;  // by start
};

// Never destroyed, as the table of large blocks.
Arena& arena() {
    alignas(Arena) static unsigned char storage[sizeof(Arena)];
    static Arena* const made = ::new (storage) Arena;
    return *made;
}

// A new chunk: one huge page on a huge-page boundary, its page given at
// once. 0 when the system refuses.
std::uintptr_t mapChunk() {
    const std::uintptr_t start = mapOnHugePages(kHugePage);
    if (start != 0) populatePages(reinterpret_cast<void*>(start), kHugePage);
    return start;
}

// Carves N bytes from the first free stretch of CHUNK (at START) that holds
// them and, with ZERO, zeroes what earlier blocks left there; null when none
// does.
void* carve(std::uintptr_t start, Chunk& chunk, std::size_t n, bool zero) {
    for (auto stretch = chunk.free.begin(); stretch != chunk.free.end(); ++stretch) {
        const auto [at, length] = *stretch;
        if (length < n) continue;
        chunk.blocks.emplace(at, n);
        chunk.free.erase(stretch);
        if (length > n) chunk.free.emplace(at + n, length - n);
        char* block = reinterpret_cast<char*>(start + at);
        if (zero && at < chunk.touched) std::memset(block, 0, std::min(n, chunk.touched - at));
        chunk.touched = std::max(chunk.touched, at + n);
        return block;
    }
    return nullptr;
}

// A block of BYTES bytes (kArenaBlock up to kHugeBlock), zeroed with ZERO,
// carved from a chunk; null when no chunk can be had.
void* takeFromArena(std::size_t bytes, bool zero) {
    const std::size_t n = (bytes + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
    Arena& a = arena();
    const std::lock_guard<std::mutex> held(a.lock);
    try {
        for (auto& [start, chunk] : a.chunks)
            if (void* block = carve(start, chunk, n, zero)) return block;
        const std::uintptr_t start = mapChunk();
        if (start == 0) return nullptr;
        try {
            return carve(start, a.chunks[start], n, zero);
        } catch (const std::bad_alloc&) {
            a.chunks.erase(start);
            ::munmap(reinterpret_cast<void*>(start), kHugePage);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Gives back BLOCK when it was carved from a chunk; false when it was not.
bool giveBackToArena(void* block) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = address & ~(kHugePage - 1);
    Arena& a = arena();
    const std::lock_guard<std::mutex> held(a.lock);
    const auto found = a.chunks.find(start);
    if (found == a.chunks.end()) return false;
    Chunk& chunk = found->second;
    const auto taken = chunk.blocks.find(address - start);
    if (taken == chunk.blocks.end()) return false;
    std::size_t at = taken->first;
    std::size_t length = taken->second;
    chunk.blocks.erase(taken);
    if (chunk.blocks.empty() && a.chunks.size() > 1) {
        ::munmap(reinterpret_cast<void*>(start), kHugePage);
        a.chunks.erase(found);
        return true;
    }
    // Free again, joined with the free stretches on either side.
    auto next = chunk.free.lower_bound(at);
    if (next != chunk.free.end() && next->first == at + length) {
        length += next->second;
        next = chunk.free.erase(next);
    }
    if (next != chunk.free.begin()) {
        const auto before = std::prev(next);
        if (before->first + before->second == at) {
            before->second += length;
            return true;
        }
    }
    try {
        chunk.free.emplace_hint(next, at, length);
    } catch (const std::bad_alloc&) {
        // The stretch stays taken: memory lost to the chunk, nothing else.
    }
    return true;
}

}  // namespace

int allocateZeroed(std::uint64_t bytes, void*& block) {
    if (refusedByOverride(bytes)) return kStatusAllocFailed;
    if (bytes >= kMappedBlock) {
        void* p = mapLargeBlock(bytes);
        if (p == nullptr) return kStatusAllocFailed;
        block = p;
        return kStatusOk;
    }
    if (bytes >= kArenaBlock) {
        if (void* p = takeFromArena(static_cast<std::size_t>(bytes), true)) {
            block = p;
            return kStatusOk;
        }
        // No chunk to be had: the C allocator's memory serves as well.
    }
    if (bytes >= kPopulatedBlock && bytes < kHugeBlock) {
        // Its pages given first and then zeroed: calloc would leave those of
        // fresh memory to be given one fault at a time as the block fills,
        // and zero those of reused memory with a fault for each page not yet
        // given.
        const auto n = static_cast<std::size_t>(bytes);
        void* p = std::malloc(n);
        if (p == nullptr) return kStatusAllocFailed;
        populatePages(p, n);
        std::memset(p, 0, n);
        block = p;
        return kStatusOk;
    }
    // One byte stands in for none so that the block is still a block of
    // its own. A large block of the sanitizer build has its pages given only
    // when first touched, as a mapped one.
    void* p = std::calloc(bytes > 0 ? static_cast<std::size_t>(bytes) : 1, 1);
    if (p == nullptr) return kStatusAllocFailed;
    block = p;
    return kStatusOk;
}

void populatePages(void* at, std::size_t bytes) {
    if (bytes == 0) return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The pages that hold the bytes, partial ones at either end included:
    // they are mapped, as the bytes are.
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t from = start & ~(page - 1);
    const std::uintptr_t to = (start + bytes + page - 1) & ~(page - 1);
    populated.fetch_add(to - from, std::memory_order_relaxed);
    if (givenBySystem(from, to - from)) return;
    // One byte of each page, within the bytes (those around them may be
    // another's), rewritten with the value it holds: a single write, so
    // that a fresh page is given at one fault, and whatever the memory
    // holds stays as it is.
    for (std::uintptr_t p = start; p < start + bytes; p = (p | (page - 1)) + 1)
        std::atomic_ref<char>(*reinterpret_cast<char*>(p)).fetch_or(0, std::memory_order_relaxed);
}

void refusePopulateForTests(bool refuse) { populateRefusedForTests = refuse; }

void populateUntouched(void* at, std::size_t bytes) {
    if (bytes == 0) return;
    const auto from = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t to = from + bytes;
    LargeBlocks& blocks = largeBlocks();
    const std::lock_guard<std::mutex> held(blocks.lock);
    // The large blocks the bytes reach: the last one that starts at or
    // before FROM, and those that start before TO.
    auto block = blocks.byStart.upper_bound(from);
    if (block != blocks.byStart.begin()) --block;
    for (; block != blocks.byStart.end() && block->first < to; ++block) {
        const std::uintptr_t start = block->first;
        const std::uintptr_t end = start + block->second.length;
        if (end <= from) continue;
        const std::uintptr_t base = start & ~(kHugePage - 1);
        std::vector<bool>& given = block->second.given;
        std::size_t k = (std::max(from, start) - base) / kHugePage;
        const std::size_t last = (std::min(to, end) - 1 - base) / kHugePage;
        // Each run of stretches not given yet, in one call.
        while (k <= last) {
            if (given[k]) {
                ++k;
                continue;
            }
            const std::size_t first = k;
            while (k <= last && !given[k]) given[k++] = true;
            const std::uintptr_t runStart = std::max(start, base + first * kHugePage);
            const std::uintptr_t runEnd = std::min(end, base + k * kHugePage);
            populatePages(reinterpret_cast<void*>(runStart), runEnd - runStart);
        }
    }
}

std::uint64_t populatedBytes() { return populated.load(std::memory_order_relaxed); }

void* allocateBuffer(std::size_t bytes) {
    // The least buffer whose pages are given as it is taken: smaller ones
    // are mostly memory the heap has had before.
    constexpr std::size_t kPopulatedBuffer = 64 * 1024;
    if (bytes >= kArenaBlock && bytes < kHugeBlock) {
        if (void* p = takeFromArena(bytes, false)) return p;
    }
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    if (p != nullptr && bytes >= kPopulatedBuffer) populatePages(p, bytes);
    return p;
}

void releaseBlock(void* block) {
    if (block == nullptr || giveBackToArena(block) || unmapLargeBlock(block)) return;
    std::free(block);
}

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
