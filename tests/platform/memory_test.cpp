// Memory: zeroed blocks and the override that refuses them on demand; the
// system's available memory, and the trial allocations measured against one
// reading of it or against a fixed size.
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_status.h"
#include "tests/common/process_progress.h"

namespace {

// Asks for one block of BYTES and gives it back: the status of the request.
int request(std::uint64_t bytes) {
    void* block = nullptr;
    const int status = platform::allocateZeroed(bytes, block);
    EXPECT_EQ(block != nullptr, status == platform::kStatusOk);
    platform::releaseBlock(block);
    return status;
}

TEST(Allocation, BlocksAreZeroedAndEmptyOnesAreBlocksToo) {
    void* block = nullptr;
    ASSERT_EQ(platform::allocateZeroed(4096, block), platform::kStatusOk);
    const auto* bytes = static_cast<const unsigned char*>(block);
    EXPECT_TRUE(std::all_of(bytes, bytes + 4096, [](unsigned char b) { return b == 0; }));
    void* empty = nullptr;
    ASSERT_EQ(platform::allocateZeroed(0, empty), platform::kStatusOk);
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(empty, block);
    platform::releaseBlock(block);
    platform::releaseBlock(empty);
    platform::releaseBlock(nullptr);
}

// The transparent huge page mode of the system ("always", "madvise",
// "never"), or "" when it does not say.
std::string hugePageMode() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(in, line);
    const std::size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return line.substr(open + 1, close - open - 1);
}

// Why this process has no huge pages where it asks for them, or "" when it
// has: the system gives them on request in "madvise" and "always" mode only,
// and a process can have them disabled for itself and its children
// (THP_enabled 0 in /proc/self/status, as some service managers and
// containers set), whatever the system's mode.
std::string whyNoHugePages() {
    const std::string mode = hugePageMode();
    if (mode.empty()) return "the system does not say whether it gives huge pages";
    if (mode != "madvise" && mode != "always") return "the system gives no huge pages (mode \"" + mode + "\")";
    if (testing_support::procValue("/proc/self/status", "THP_enabled:", 1) == 0)
        return "huge pages are disabled for this process (THP_enabled 0 in /proc/self/status)";
    return "";
}

// Why the mappings of this process cannot be told to be allowed huge pages,
// or "" when they can: /proc/self/smaps says so of each mapping (its
// "THPeligible" line), unless it cannot be read (a sandbox may hide it) or
// the system's version shows no such line.
std::string whyEligibilityUnknown() {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("THPeligible:", 0) == 0) return "";
    }
    return "/proc/self/smaps cannot be read or does not say whether a mapping may have huge pages (THPeligible)";
}

// Whether the running test checks WHAT: with WHY, the reason it cannot, not
// empty, the test goes on without those checks and is reported skipped,
// saying why.
bool checkedUnless(std::string_view what, const std::string& why) {
    if (why.empty()) return true;
    [&] { GTEST_SKIP() << what << " are not checked: " << why; }();
    return false;
}

// Whether the running test checks that blocks may have huge pages: where
// this process has none on request, or where it cannot be told which
// mappings may have them, the test goes on without those checks and is
// reported skipped, saying why.
bool checksHugePages() {
    std::string why = whyNoHugePages();
    if (why.empty()) why = whyEligibilityUnknown();
    return checkedUnless("huge pages", why);
}

// The address range of a mapping that LINE of /proc/self/maps or
// /proc/self/smaps starts: false when the line starts none.
bool mappingRange(const std::string& line, std::uintptr_t& from, std::uintptr_t& to) {
    char dash = 0;
    std::istringstream range(line);
    return range >> std::hex >> from >> dash >> to && dash == '-';
}

// Whether the mapping that holds ADDRESS may have huge pages
// ("THPeligible" of /proc/self/smaps); false when it is not found.
bool hugePagesEligible(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        std::uintptr_t from = 0, to = 0;
        if (mappingRange(line, from, to)) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0) return line.find('1') != std::string::npos;
    }
    return false;
}

// Whether a mapping of the process reaches into the bytes from FROM up to
// TO.
bool mappedWithin(std::uintptr_t from, std::uintptr_t to) {
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line)) {
        std::uintptr_t start = 0, end = 0;
        if (mappingRange(line, start, end) && start < to && from < end) return true;
    }
    return false;
}

// Whether a mapping of the process holds ADDRESS.
bool mapped(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return mappedWithin(at, at + 1);
}

// Whether the LENGTH bytes right before the block at START are free, so
// that a large block taken next can go there: where the address space is
// laid out upwards, or another mapping (a thread's stack or heap) lies
// below the block, it cannot.
bool roomBefore(const void* start, std::uint64_t length) {
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    return at >= length && !mappedWithin(at - length, at);
}

// Whether the running test checks which addresses are mapped, and where a
// block could go: /proc/self/maps tells, unless it cannot be read or lists
// none (a sandbox may hide it); it lists at least the stack this function
// runs on. Where it cannot tell, the test goes on without those checks and
// is reported skipped, saying why.
bool checksMappings() {
    const int here = 0;
    return checkedUnless("mappings", mapped(&here) ? std::string()
                                                   : "/proc/self/maps cannot be read or does not list the "
                                                     "mappings of this process");
}

// Where /proc/self/maps lists the stack the test runs on (a line whose
// range holds a local variable, read here without the helpers above), the
// mapping checks are made: checksMappings neither skips them nor reports
// the test skipped, so that a skip taken where it need not be fails.
TEST(Allocation, TheMappingsAreCheckedWhereTheMapsListTheRunningStack) {
    const int local = 0;
    const auto at = reinterpret_cast<std::uintptr_t>(&local);
    std::ifstream in("/proc/self/maps");
    std::string line;
    bool listed = false;
    while (!listed && std::getline(in, line)) {
        std::uintptr_t from = 0, to = 0;
        listed = std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) == 2 && from <= at && at < to;
    }
    if (!listed) GTEST_SKIP() << "/proc/self/maps cannot be read or does not list the stack the test runs on";
    EXPECT_TRUE(checksMappings()) << "the mapping checks are skipped, though /proc/self/maps lists the stack";
}

// Why a test could not have a block placed right before another.
constexpr const char* kNoRoomBefore =
    "the space right before the block taken before it was taken (an address space laid out upwards, or "
    "another mapping below the block)";

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// A large block starts on a huge-page boundary and asks for huge pages up to
// its last whole one (not in the sanitizer build, which takes it from the C
// allocator); it is zeroed to its last byte, which is writable.
TEST(Allocation, ALargeBlockStartsOnAHugePageAndAsksForHugePages) {
#if !defined(__SANITIZE_ADDRESS__)
    const bool hugePages = checksHugePages();
#endif
    for (const std::uint64_t bytes : {std::uint64_t{2} << 20, (std::uint64_t{4} << 20) - 4096,
                                      (std::uint64_t{8} << 20) + 1, (std::uint64_t{21} << 20) + 12345}) {
        SCOPED_TRACE(bytes);
        void* block = nullptr;
        ASSERT_EQ(platform::allocateZeroed(bytes, block), platform::kStatusOk);
#if !defined(__SANITIZE_ADDRESS__)
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_EQ(start % kHugePage, 0u);
        if (hugePages) {
            EXPECT_TRUE(hugePagesEligible(block));
            const std::uintptr_t lastWhole = start + ((bytes / kHugePage) - 1) * kHugePage;
            EXPECT_TRUE(hugePagesEligible(reinterpret_cast<const void*>(lastWhole)));
        }
#endif
        auto* values = static_cast<unsigned char*>(block);
        EXPECT_TRUE(std::all_of(values, values + bytes, [](unsigned char b) { return b == 0; }));
        values[bytes - 1] = 1;
        platform::releaseBlock(block);
    }
}

// A large block taken while the one taken before it is held goes right
// before it when the part of a huge page that one starts in is untouched,
// and the huge page they share may then be one; otherwise it starts on a
// huge page of its own, as it does where the space right before is taken.
// Blocks that share pages keep their own bytes, and each goes back alone.
TEST(Allocation, LargeBlocksTakenInTurnShareTheHugePageBetweenThem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build takes these blocks from the C allocator";
#endif
    const bool hugePages = checksHugePages();
    const bool mappings = checksMappings();
    const std::uint64_t sizes[] = {(std::uint64_t{5} << 20) + 12345, (std::uint64_t{3} << 20) + 7,
                                   std::uint64_t{2} << 20, (std::uint64_t{4} << 20) + 100};
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    auto lengthOf = [&](std::uint64_t bytes) { return (bytes + page - 1) & ~(page - 1); };
    std::vector<unsigned char*> blocks;
    // For each block after the first, whether the space right before the
    // block taken before it was free as it was taken.
    std::vector<bool> room{false};
    for (const std::uint64_t bytes : sizes) {
        if (!blocks.empty()) room.push_back(roomBefore(blocks.back(), lengthOf(bytes)));
        void* block = nullptr;
        ASSERT_EQ(platform::allocateZeroed(bytes, block), platform::kStatusOk);
        blocks.push_back(static_cast<unsigned char*>(block));
    }
    // Where each block went follows from the room before the one taken
    // before it, which only the mappings tell.
    for (std::size_t k = 1; mappings && k < blocks.size(); ++k) {
        SCOPED_TRACE(k);
        const auto start = reinterpret_cast<std::uintptr_t>(blocks[k]);
        const auto next = reinterpret_cast<std::uintptr_t>(blocks[k - 1]);
        if (!room[k]) {
            EXPECT_EQ(start % kHugePage, 0u);
            continue;
        }
        EXPECT_EQ(start + lengthOf(sizes[k]), next);
        if (next % kHugePage != 0 && hugePages) {
            EXPECT_TRUE(hugePagesEligible(reinterpret_cast<const void*>(next & ~(kHugePage - 1))));
        }
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        EXPECT_TRUE(std::all_of(blocks[k], blocks[k] + sizes[k], [](unsigned char b) { return b == 0; }));
        std::fill_n(blocks[k], sizes[k], static_cast<unsigned char>(k + 1));
    }
    // The last block's first page touched: the next one starts on its own,
    // not right before it where the last starts part of the way into a huge
    // page (one that starts on a huge page of its own shares none, and a
    // block may go right before it whatever it holds).
    void* apart = nullptr;
    ASSERT_EQ(platform::allocateZeroed(std::uint64_t{2} << 20, apart), platform::kStatusOk);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(apart) % kHugePage, 0u);
    const auto last = reinterpret_cast<std::uintptr_t>(blocks.back());
    if (last % kHugePage != 0) {
        EXPECT_NE(reinterpret_cast<std::uintptr_t>(apart) + (std::uint64_t{2} << 20), last);
    }
    platform::releaseBlock(apart);
    for (const std::size_t k : {std::size_t{1}, std::size_t{3}, std::size_t{0}, std::size_t{2}}) {
        for (std::size_t other = 0; other < blocks.size(); ++other) {
            if (blocks[other] == nullptr) continue;
            const unsigned char mark = static_cast<unsigned char>(other + 1);
            EXPECT_TRUE(std::all_of(blocks[other], blocks[other] + sizes[other],
                                    [&](unsigned char b) { return b == mark; }))
                << "block " << other << " after giving back others";
        }
        platform::releaseBlock(blocks[k]);
        if (mappings) {
            EXPECT_FALSE(mapped(blocks[k])) << k;
            EXPECT_FALSE(mapped(blocks[k] + sizes[k] - 1)) << k;
        }
        blocks[k] = nullptr;
    }
    // The block taken last given back: the next one starts on its own.
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(platform::allocateZeroed(std::uint64_t{3} << 20, first), platform::kStatusOk);
    platform::releaseBlock(first);
    ASSERT_EQ(platform::allocateZeroed(std::uint64_t{3} << 20, second), platform::kStatusOk);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % kHugePage, 0u);
    platform::releaseBlock(second);
    if (mappings && std::none_of(room.begin(), room.end(), [](bool free) { return free; }))
        GTEST_SKIP() << "no block is checked to go right before another: " << kNoRoomBefore;
}

// Whether every page that holds the BYTES bytes at AT is in memory.
bool resident(const void* at, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(at) + bytes + page - 1) & ~(page - 1);
    std::vector<unsigned char> pages((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0) return false;
    return std::all_of(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
}

// A block of 16 kB up to 2 MB has its pages as it is taken, before anything
// touches it, and is zeroed, also where it reuses memory that a block given
// back had filled.
TEST(Allocation, AMiddleSizedBlockHasItsPagesAtOnceAndIsZeroed) {
    for (const std::uint64_t bytes : {std::uint64_t{16} << 10, (std::uint64_t{100} << 10) + 3,
                                      std::uint64_t{1} << 20, (std::uint64_t{2} << 20) - 1}) {
        SCOPED_TRACE(bytes);
        const auto n = static_cast<std::size_t>(bytes);
        void* block = nullptr;
        ASSERT_EQ(platform::allocateZeroed(bytes, block), platform::kStatusOk);
        EXPECT_TRUE(resident(block, n));
        std::fill_n(static_cast<unsigned char*>(block), n, 0xAB);
        platform::releaseBlock(block);
        ASSERT_EQ(platform::allocateZeroed(bytes, block), platform::kStatusOk);
        const auto* values = static_cast<const unsigned char*>(block);
        EXPECT_TRUE(std::all_of(values, values + n, [](unsigned char b) { return b == 0; }));
        platform::releaseBlock(block);
    }
}

// Where the system refuses to give pages on request, populatePages touches
// them itself: the pages that hold the bytes are in memory, those around
// them are not, and every byte keeps its value, in fresh memory (zero) as
// in memory that holds data. Bytes from part of the way into a page to part
// of the way into another, a few within one page, and none.
TEST(Allocation, PagesTheSystemRefusesToGiveAreTouched) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = 16 * page;
    struct Piece {
        std::size_t from, bytes;
    };
    const Piece pieces[] = {{page / 2 + 3, 8 * page + 5}, {12 * page + 100, 200}, {14 * page, 0}};
    const std::size_t untouched[] = {10 * page, 11 * page, 13 * page, 14 * page, 15 * page};
    platform::refusePopulateForTests(true);
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh memory" : "memory that holds data");
        // A mapping of its own on small pages, so that a touch gives one
        // page only.
        void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapping, MAP_FAILED);
        ::madvise(mapping, length, MADV_NOHUGEPAGE);
        auto* bytes = static_cast<unsigned char*>(mapping);
        std::vector<unsigned char> values(length, 0);
        if (!fresh) {
            for (std::size_t k = 0; k < length; ++k) values[k] = static_cast<unsigned char>(k * 7 + 1);
            std::copy(values.begin(), values.end(), bytes);
        }
        for (const Piece& p : pieces) {
            SCOPED_TRACE(p.from);
            platform::populatePages(bytes + p.from, p.bytes);
            if (p.bytes > 0) {
                EXPECT_TRUE(resident(bytes + p.from, p.bytes));
            }
        }
        if (fresh) {
            for (const std::size_t at : untouched) EXPECT_FALSE(resident(bytes + at, page)) << at;
        }
        EXPECT_TRUE(std::equal(values.begin(), values.end(), bytes));
        ::munmap(mapping, length);
    }
    platform::refusePopulateForTests(false);
}

// Buffers: any size is had, including none; one of 64 kB up to 2 MB has
// its pages at once and shares a chunk's huge page with the zeroed blocks.
// A zeroed block that takes the bytes a buffer filled still comes zeroed,
// and the allocation override neither refuses nor counts buffers.
TEST(Allocation, BuffersShareChunksWithZeroedBlocksWhichStayZeroed) {
#if !defined(__SANITIZE_ADDRESS__)
    const bool hugePages = checksHugePages();
#endif
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{100}, std::size_t{16} << 10,
                                    std::size_t{64} << 10, std::size_t{256} << 10,
                                    (std::size_t{2} << 20) - 1, (std::size_t{3} << 20) + 5}) {
        SCOPED_TRACE(bytes);
        void* buffer = platform::allocateBuffer(bytes);
        ASSERT_NE(buffer, nullptr);
        if (bytes >= (std::size_t{64} << 10)) {
            EXPECT_TRUE(resident(buffer, bytes));
#if !defined(__SANITIZE_ADDRESS__)
            if (bytes < (std::size_t{2} << 20) && hugePages) {
                EXPECT_TRUE(hugePagesEligible(buffer));
            }
#endif
        }
        std::fill_n(static_cast<unsigned char*>(buffer), bytes, 0xAB);
        platform::releaseBlock(buffer);
        if (bytes == 0) continue;
        void* block = nullptr;
        ASSERT_EQ(platform::allocateZeroed(bytes, block), platform::kStatusOk);
        const auto* values = static_cast<const unsigned char*>(block);
        EXPECT_TRUE(std::all_of(values, values + bytes, [](unsigned char b) { return b == 0; }));
        platform::releaseBlock(block);
    }
    platform::AllocationOverride hook({.byteLimit = 10, .failRequest = 1});
    void* buffer = platform::allocateBuffer(std::size_t{256} << 10);
    EXPECT_NE(buffer, nullptr);
    platform::releaseBlock(buffer);
    EXPECT_EQ(request(8), platform::kStatusAllocFailed);
}

// Whether populateUntouched has pages given: for the large blocks of this
// build.
#if !defined(__SANITIZE_ADDRESS__)
constexpr bool kLargeBlocksPopulated = true;
#else
constexpr bool kLargeBlocksPopulated = false;
#endif

// The bytes whose pages populateUntouched(AT, BYTES) has given.
std::uint64_t populatedBy(void* at, std::size_t bytes) {
    const std::uint64_t before = platform::populatedBytes();
    platform::populateUntouched(at, bytes);
    return platform::populatedBytes() - before;
}

// A read about to fill part of a large block has the pages of the huge-page
// stretches it reaches given, clipped to the block, each stretch once for
// the life of the block; a block taken afresh has them given again. Memory
// that is no large block has nothing given.
TEST(Allocation, TheUntouchedPagesOfALargeBlockAreGivenOnce) {
    const bool mappings = checksMappings();
    constexpr std::size_t kMB = std::size_t{1} << 20;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 6 * kMB + 12345;
    const std::size_t length = (bytes + page - 1) & ~(page - 1);
    void* taken = nullptr;
    ASSERT_EQ(platform::allocateZeroed(bytes, taken), platform::kStatusOk);
    auto* block = static_cast<char*>(taken);
    if (kLargeBlocksPopulated) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
    }
    struct Step {
        const char* what;
        std::size_t from, bytes, given;
    };
    const Step steps[] = {
        {"a piece of the first stretch", 100, 64 << 10, 2 * kMB},
        {"the same piece again", 100, 64 << 10, 0},
        {"the rest of the first stretch", 64 << 10, 2 * kMB - (64 << 10), 0},
        {"across the first and second stretches", kMB, 2 * kMB, 2 * kMB},
        {"from the second stretch to the end", 3 * kMB, bytes - 3 * kMB, length - 4 * kMB},
        {"the whole block", 0, bytes, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(populatedBy(block + step.from, step.bytes), kLargeBlocksPopulated ? step.given : 0);
    }
    platform::releaseBlock(block);
    ASSERT_EQ(platform::allocateZeroed(bytes, taken), platform::kStatusOk);
    block = static_cast<char*>(taken);
    // A block placed right before it, part of the way into a huge page,
    // where the space there is free (else on a huge page of its own): a
    // piece at its start has the pages up to the next huge-page boundary
    // given.
    const std::size_t beforeLength = (3 * kMB + 7 + page - 1) & ~(page - 1);
    const bool room = roomBefore(block, beforeLength);
    void* before = nullptr;
    ASSERT_EQ(platform::allocateZeroed(3 * kMB + 7, before), platform::kStatusOk);
    EXPECT_EQ(populatedBy(block, bytes), kLargeBlocksPopulated ? length : 0);
    const auto start = reinterpret_cast<std::uintptr_t>(before);
    if (kLargeBlocksPopulated) {
        // Whether it could go right before the other only the mappings
        // tell; the pages given follow from where it starts, wherever it
        // went.
        if (mappings && room) {
            EXPECT_EQ(start + beforeLength, reinterpret_cast<std::uintptr_t>(block));
        } else if (mappings) {
            EXPECT_EQ(start % kHugePage, 0u);
        }
        EXPECT_EQ(populatedBy(before, 64 << 10), kHugePage - start % kHugePage);
    }
    platform::releaseBlock(before);
    platform::releaseBlock(block);

    std::vector<char> written(4 * kMB, 'x');
    void* middle = nullptr;
    ASSERT_EQ(platform::allocateZeroed(kMB, middle), platform::kStatusOk);
    EXPECT_EQ(populatedBy(written.data(), written.size()), 0u);
    EXPECT_EQ(populatedBy(middle, kMB), 0u);
    platform::releaseBlock(middle);
    if (kLargeBlocksPopulated && mappings && !room)
        GTEST_SKIP() << "a block that starts part of the way into a huge page is not checked: " << kNoRoomBefore;
}

// Large and small blocks given back in any order: each large one's mapping
// goes with it (the sanitizer build's allocator keeps what is given back a
// while), and the small ones go back to the heap.
TEST(Allocation, LargeAndSmallBlocksAreGivenBackInAnyOrder) {
#if !defined(__SANITIZE_ADDRESS__)
    const bool mappings = checksMappings();
#endif
    constexpr std::uint64_t kLarge = std::uint64_t{5} << 20;
    std::vector<void*> blocks;
    for (int k = 0; k < 6; ++k) {
        void* block = nullptr;
        ASSERT_EQ(platform::allocateZeroed(k % 2 == 0 ? kLarge : 100, block), platform::kStatusOk);
        blocks.push_back(block);
    }
    for (const int k : {3, 0, 5, 4, 1, 2}) {
        platform::releaseBlock(blocks[static_cast<std::size_t>(k)]);
#if !defined(__SANITIZE_ADDRESS__)
        if (k % 2 == 0 && mappings) {
            EXPECT_FALSE(mapped(blocks[static_cast<std::size_t>(k)])) << k;
        }
#endif
    }
}

// Middle-sized blocks share chunks of one huge page: taken and given back
// in any order, no two of them overlap, each comes zeroed, and each may
// have huge pages.
TEST(Allocation, MiddleSizedBlocksShareHugePagesWithoutOverlapping) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build takes these blocks from the C allocator";
#endif
    const bool hugePages = checksHugePages();
    struct Held {
        unsigned char* at;
        std::size_t bytes;
        unsigned char mark;
    };
    std::vector<Held> held;
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> size(std::size_t{64} << 10, (std::size_t{2} << 20) - 1);
    // Gives back the K-th block held, which must still hold its mark.
    auto giveBack = [&](std::size_t k) {
        const Held h = held[k];
        EXPECT_TRUE(std::all_of(h.at, h.at + h.bytes, [&](unsigned char b) { return b == h.mark; }))
            << "a block of " << h.bytes << " bytes was written over";
        platform::releaseBlock(h.at);
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
    };
    for (int step = 0; step < 300; ++step) {
        if (!held.empty() && (random() % 3 == 0 || held.size() > 10)) {
            giveBack(random() % held.size());
            continue;
        }
        const std::size_t bytes = step % 7 == 0 ? std::size_t{64} << 10 : size(random);
        void* block = nullptr;
        ASSERT_EQ(platform::allocateZeroed(bytes, block), platform::kStatusOk);
        auto* at = static_cast<unsigned char*>(block);
        ASSERT_TRUE(std::all_of(at, at + bytes, [](unsigned char b) { return b == 0; })) << bytes;
        if (hugePages) {
            EXPECT_TRUE(hugePagesEligible(block));
        }
        const auto mark = static_cast<unsigned char>(step % 251 + 1);
        std::fill_n(at, bytes, mark);
        held.push_back({at, bytes, mark});
    }
    while (!held.empty()) giveBack(held.size() - 1);
}

// A chunk of middle-sized blocks is unmapped with the last of its blocks,
// unless it is the only one left, which serves the next block.
TEST(Allocation, AChunkGoesWithItsLastBlock) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build takes these blocks from the C allocator";
#endif
    const bool mappings = checksMappings();
    constexpr std::uint64_t kBlock = std::uint64_t{3} << 19;  // 1.5 MB: one to a chunk
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(platform::allocateZeroed(kBlock, first), platform::kStatusOk);
    ASSERT_EQ(platform::allocateZeroed(kBlock, second), platform::kStatusOk);
    std::fill_n(static_cast<unsigned char*>(second), kBlock, 0xCD);
    platform::releaseBlock(first);
    if (mappings) {
        EXPECT_FALSE(mapped(first));
        EXPECT_TRUE(mapped(second));
    }
    platform::releaseBlock(second);
    void* again = nullptr;
    ASSERT_EQ(platform::allocateZeroed(kBlock, again), platform::kStatusOk);
    const auto* values = static_cast<const unsigned char*>(again);
    EXPECT_TRUE(std::all_of(values, values + kBlock, [](unsigned char b) { return b == 0; }));
    platform::releaseBlock(again);
}

// A large block held by a static object is given back when the program's
// static objects are destroyed at its exit, whichever was made first: in a
// child process that exits normally.
TEST(Allocation, ALargeBlockCanBeGivenBackAtTheProgramsExit) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct Holder {
            void* block = nullptr;
            ~Holder() { platform::releaseBlock(block); }
        };
        static Holder holder;
        const int status = platform::allocateZeroed(std::uint64_t{6} << 20, holder.block);
        std::exit(status == platform::kStatusOk ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build reports a write just past the end of a block, large
// blocks included: each block is taken while the one taken before it is
// still held, and so may lie right behind it.
TEST(AllocationDeath, AWritePastTheEndOfABlockIsReported) {
    for (const std::uint64_t bytes : {std::uint64_t{1} << 20, std::uint64_t{4} << 20}) {
        SCOPED_TRACE(bytes);
        EXPECT_DEATH(
            {
                void* before = nullptr;
                void* block = nullptr;
                if (platform::allocateZeroed(bytes, before) != platform::kStatusOk ||
                    platform::allocateZeroed(bytes, block) != platform::kStatusOk)
                    std::_Exit(3);
                static_cast<volatile unsigned char*>(block)[bytes] = 1;
                platform::releaseBlock(block);
                platform::releaseBlock(before);
            },
            "AddressSanitizer");
    }
}
#endif

TEST(Allocation, WhatTheAddressSpaceCannotHoldIsRefused) {
    void* block = nullptr;
    EXPECT_EQ(platform::allocateZeroed(UINT64_MAX, block), platform::kStatusAllocFailed);
    EXPECT_EQ(block, nullptr);
}

TEST(Allocation, AByteLimitRefusesEveryLargerRequest) {
    {
        platform::AllocationOverride hook({.byteLimit = 100, .failRequest = 0});
        EXPECT_EQ(request(100), platform::kStatusOk);
        EXPECT_EQ(request(101), platform::kStatusAllocFailed);
        EXPECT_EQ(request(0), platform::kStatusOk);
        EXPECT_EQ(request(5000), platform::kStatusAllocFailed);
    }
    EXPECT_EQ(request(5000), platform::kStatusOk);
}

TEST(Allocation, TheKthRequestFailsAndTheOthersPass) {
    {
        // A larger request passes where a smaller one after it fails.
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 3});
        const std::vector<std::uint64_t> sizes = {64, 1 << 20, 8, 64, 1 << 20};
        for (std::size_t k = 0; k < sizes.size(); ++k)
            EXPECT_EQ(request(sizes[k]), k == 2 ? platform::kStatusAllocFailed : platform::kStatusOk)
                << "request " << k + 1;
    }
    // Setting the hook again counts afresh.
    platform::setAllocationOverride({.byteLimit = std::nullopt, .failRequest = 1});
    EXPECT_EQ(request(8), platform::kStatusAllocFailed);
    EXPECT_EQ(request(8), platform::kStatusOk);
    platform::setAllocationOverride({.byteLimit = std::nullopt, .failRequest = 1});
    EXPECT_EQ(request(8), platform::kStatusAllocFailed);
    platform::clearAllocationOverride();
    EXPECT_EQ(request(8), platform::kStatusOk);
}

TEST(Allocation, TheTwoWaysCombine) {
    platform::AllocationOverride hook({.byteLimit = 100, .failRequest = 2});
    EXPECT_EQ(request(200), platform::kStatusAllocFailed);  // over the limit, counted
    EXPECT_EQ(request(10), platform::kStatusAllocFailed);   // the second request
    EXPECT_EQ(request(10), platform::kStatusOk);
    EXPECT_EQ(request(101), platform::kStatusAllocFailed);
}

// A value in kB from /proc/meminfo, in bytes; -1 when absent.
std::int64_t meminfo(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::int64_t kb = -1;
        fields >> kb;
        return kb * 1024;
    }
    return -1;
}

TEST(Memory, TheSystemsAvailableMemoryIsMemAvailable) {
    const std::int64_t total = meminfo("MemTotal");
    const std::int64_t before = meminfo("MemAvailable");
    const std::int64_t available = platform::availableMemory();
    const std::int64_t after = meminfo("MemAvailable");
    EXPECT_GT(available, 0);
    if (total > 0) {
        EXPECT_LE(available, total);
    }
    if (before > 0) {
        // It moves while the machine runs: within what it moved by, plus 64 MB.
        const std::int64_t low = std::min(before, after) - 64 * 1048576;
        const std::int64_t high = std::max(before, after) + 64 * 1048576;
        EXPECT_GE(available, low);
        EXPECT_LE(available, high);
    }
}

TEST(Memory, TrialsFitTheAvailableMemoryReadWhenTheyBegin) {
    platform::MemoryOverride fixed(1000);
    platform::MemoryTrial trial;
    EXPECT_EQ(trial.available(), 1000);
    EXPECT_TRUE(trial.allocate(0));
    EXPECT_TRUE(trial.release());
    EXPECT_TRUE(trial.allocate(1000));
    EXPECT_TRUE(trial.release());
    EXPECT_FALSE(trial.allocate(1001));
    EXPECT_FALSE(trial.allocate(-1));
    EXPECT_TRUE(trial.release());  // nothing held
    EXPECT_FALSE(trial.allocate(INT64_MAX));

    // A change of the available memory reaches the next set of trials only.
    platform::setMemoryOverride(10);
    EXPECT_TRUE(trial.allocate(1000));
    EXPECT_TRUE(trial.release());
    platform::MemoryTrial later;
    EXPECT_FALSE(later.allocate(1000));
    EXPECT_TRUE(later.allocate(10));
    EXPECT_TRUE(later.release());

    // Nothing fits a negative size but the empty trial.
    platform::setMemoryOverride(-5);
    platform::MemoryTrial none;
    EXPECT_EQ(none.available(), 0);
    EXPECT_TRUE(none.allocate(0));
    EXPECT_FALSE(none.allocate(1));
}

TEST(Memory, AReleaseCanBeMadeToFail) {
    {
        platform::MemoryOverride fixed(1000, /*releaseFails=*/true);
        platform::MemoryTrial trial;
        EXPECT_TRUE(trial.release());  // nothing held, nothing to fail
        EXPECT_FALSE(trial.allocate(2000));
        EXPECT_TRUE(trial.release());
        EXPECT_TRUE(trial.allocate(500));
        EXPECT_FALSE(trial.release());
        EXPECT_TRUE(trial.release());  // freed all the same: nothing held now
    }
    // The override has gone with its scope: the system answers again.
    platform::MemoryTrial system;
    EXPECT_GT(system.available(), 0);
}

}  // namespace
