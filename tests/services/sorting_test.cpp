// Work strings, sorting and ranking: the allocation of the work strings and
// its failures, the order and permutation qvqsort gives (ties and keys that
// are not numbers included), ranking, and the stack the sort needs.
#include "services/sorting.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/allocation_watch.h"
#include "tests/common/capture.h"
#include "tests/common/loop_signal.h"

// Allocations of at least this many bytes fail while failLargeRequests is
// on, so that a failed allocation can be shown without exhausting memory.
namespace {
constexpr std::size_t kLargeRequest = std::size_t{1} << 20;
void failLargeRequests(bool on) { testing_support::allocationWatch.failFrom = on ? kLargeRequest : 0; }
}  // namespace

using namespace services;
using testing_support::lines;
using testing_support::traceLine;

namespace {

using Keys = std::vector<float>;
using Index = std::vector<std::int32_t>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Keys compared bit for bit, so that keys that are not numbers compare too.
bool sameBits(const Keys& x, const Keys& y) {
    if (x.size() != y.size()) return false;
    return x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

// The sort written out as plain recursion, both sections in their natural
// order: the reference for the order qvqsort must give, ties included.
struct ReferenceSort {
    Keys& a;
    Index& idx;

    void exchange(long i, long j) {
        std::swap(a[i - 1], a[j - 1]);
        std::swap(idx[i - 1], idx[j - 1]);
    }
    void interchange(long l, long r) {
        for (long i = l; i <= r - 1; ++i)
            for (long j = i + 1; j <= r; ++j)
                if (a[j - 1] < a[i - 1] || std::isunordered(a[j - 1], a[i - 1])) exchange(i, j);
    }
    void quick(long l, long r) {
        if (r < l + 6) {
            interchange(l, r);
            return;
        }
        const float pivot = a[(l + r) / 2 - 1];
        long i = l - 1, j = r + 1;
        for (;;) {
            do ++i;
            while (a[i - 1] < pivot);
            do --j;
            while (a[j - 1] > pivot);
            if (i >= j) break;
            exchange(i, j);
        }
        if (i == j) ++i;
        if (l < j) quick(l, j);
        if (i < r) quick(i, r);
    }
    void sort(bool desc) {
        const long n = static_cast<long>(a.size());
        for (long k = 1; k <= n; ++k) idx[k - 1] = static_cast<std::int32_t>(k);
        quick(1, n);
        if (desc)
            for (long k = 1; k <= n / 2; ++k) exchange(k, n + 1 - k);
    }
};

// True when SORTED is ORIGINAL permuted by IDX: SORTED(k) = ORIGINAL(IDX(k)).
bool permutedBy(const Keys& original, const Keys& sorted, const Index& idx) {
    if (idx.size() != original.size() || sorted.size() != original.size()) return false;
    std::vector<bool> seen(original.size(), false);
    for (std::size_t k = 0; k < idx.size(); ++k) {
        const auto from = static_cast<std::size_t>(idx[k] - 1);
        if (idx[k] < 1 || from >= original.size() || seen[from]) return false;
        seen[from] = true;
        if (std::memcmp(&sorted[k], &original[from], sizeof(float)) != 0) return false;
    }
    return true;
}

bool ascending(const Keys& a) {
    for (std::size_t k = 1; k < a.size(); ++k)
        if (a[k] < a[k - 1]) return false;
    return true;
}

class WorkStringsTest : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        qvcwk = WorkStrings{};
    }
    void TearDown() override {
        failLargeRequests(false);
        qvcwk = WorkStrings{};
    }
};

// --- Work strings ------------------------------------------------------------

TEST_F(WorkStringsTest, AllocateUseAndFree) {
    qvacw(3, err);
    EXPECT_EQ(err.trimmed(), "");
    ASSERT_TRUE(qvcwk.allocated());
    EXPECT_EQ(qvcwk.count, 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(qvcwk.string(k).size(), 1024u);
        EXPECT_EQ(qvcwk.string(k).view(), std::string(1024, ' '));
    }
    qvcwk.string(2).assign("second record");
    qvcwk.string(3)[1023] = 'z';
    EXPECT_EQ(qvcwk.string(1).trimmed(), "");
    EXPECT_EQ(qvcwk.string(2).trimmed(), "second record");
    EXPECT_EQ(qvcwk.string(3).trimmed(), std::string(1023, ' ') + "z");

    qvdcw(err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(qvcwk.allocated());

    // Allocated again after freeing, with fresh blank strings.
    qvacw(2, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(qvcwk.count, 2);
    EXPECT_EQ(qvcwk.string(2).trimmed(), "");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(WorkStringsTest, EmptyAllocation) {
    for (int n : {0, -4}) {
        qvacw(n, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_TRUE(qvcwk.allocated());
        EXPECT_TRUE(qvcwk.cwork->empty());
        EXPECT_EQ(qvcwk.count, n);
        qvdcw(err);
        EXPECT_EQ(err.trimmed(), "");
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(WorkStringsTest, AllocatingTwiceFails) {
    qvacw(2, err);
    qvcwk.string(1).assign("kept");
    qvacw(5, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    const auto out = lines(cap.out());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[1], "  %% Unable to allocate sufficient memory.");
    EXPECT_EQ(out.back(), "   (E-Insufficient memory)");
    EXPECT_EQ(out[out.size() - 2], traceLine("QVACW"));
    // The strings allocated first are still there.
    ASSERT_TRUE(qvcwk.allocated());
    EXPECT_EQ(qvcwk.count, 2);
    EXPECT_EQ(qvcwk.string(1).trimmed(), "kept");
}

TEST_F(WorkStringsTest, AllocationWithoutMemoryFails) {
    failLargeRequests(true);
    qvacw(4096, err);  // 4 MB
    failLargeRequests(false);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_FALSE(qvcwk.allocated());
    EXPECT_EQ(qvcwk.count, 0);
    const auto out = lines(cap.out());
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2], traceLine("QVACW"));

    // Nothing was allocated, so freeing fails too.
    cap.clear();
    err.clear();
    qvdcw(err);
    EXPECT_EQ(err.trimmed(), "E-Deallocation error");
}

TEST_F(WorkStringsTest, FreeingWhatIsNotAllocatedFails) {
    qvdcw(err);
    EXPECT_EQ(err.trimmed(), "E-Deallocation error");
    const auto out = lines(cap.out());
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[1], "  %% Error deallocating memory.");
    EXPECT_EQ(out[out.size() - 2], traceLine("QVDCW"));
    EXPECT_EQ(out.back(), "   (E-Deallocation error)");

    // Freeing twice: the second fails.
    cap.clear();
    err.clear();
    qvacw(1, err);
    qvdcw(err);
    EXPECT_EQ(err.trimmed(), "");
    qvdcw(err);
    EXPECT_EQ(err.trimmed(), "E-Deallocation error");
}

// --- Sorting -----------------------------------------------------------------

TEST(Sorting, GivenOrders) {
    struct Case {
        const char* what;
        Keys keys;
        bool desc;
        Keys sorted;
        Index idx;
    } cases[] = {
        {"no keys", {}, false, {}, {}},
        {"one key", {5.0f}, false, {5.0f}, {1}},
        {"one key, descending", {5.0f}, true, {5.0f}, {1}},
        {"three keys", {3.0f, 1.0f, 2.0f}, false, {1.0f, 2.0f, 3.0f}, {2, 3, 1}},
        {"three keys in descending order", {3.0f, 2.0f, 1.0f}, true, {3.0f, 2.0f, 1.0f}, {1, 2, 3}},
        {"three keys 3,1,2, descending", {3.0f, 1.0f, 2.0f}, true, {3.0f, 2.0f, 1.0f}, {1, 3, 2}},
        // Ties in a section of six or fewer (the interchange sort only).
        {"ties", {2.0f, 1.0f, 2.0f, 1.0f}, false, {1.0f, 1.0f, 2.0f, 2.0f}, {2, 4, 3, 1}},
        {"ties, descending", {2.0f, 1.0f, 2.0f, 1.0f}, true, {2.0f, 2.0f, 1.0f, 1.0f},
         {1, 3, 4, 2}},
        // Seven keys with ties: one partition, then both sections.
        {"seven keys with ties", {3, 1, 3, 2, 1, 3, 2}, false, {1, 1, 2, 2, 3, 3, 3},
         {2, 5, 7, 4, 3, 6, 1}},
        {"seven keys with ties, descending", {3, 1, 3, 2, 1, 3, 2}, true, {3, 3, 3, 2, 2, 1, 1},
         {1, 6, 3, 4, 7, 5, 2}},
        // A key that is not a number is exchanged with every key it meets.
        {"not a number", {1.0f, kNaN, 0.0f}, false, {0.0f, kNaN, 1.0f}, {3, 2, 1}},
        {"negative zero and zero are equal", {0.0f, -0.0f, -1.0f}, false, {-1.0f, -0.0f, 0.0f},
         {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keys a = c.keys;
        Index idx(a.size(), -9);
        qvqsort(static_cast<int>(a.size()), c.desc, a, idx);
        EXPECT_TRUE(sameBits(a, c.sorted));
        EXPECT_EQ(idx, c.idx);
    }
}

TEST(Sorting, SameOrderAsThePlainRecursion) {
    // Random keys of many lengths, drawn from few values (many ties), from
    // many values, and with keys that are not numbers among them.
    std::mt19937 random(20080401);
    for (int kind = 0; kind < 3; ++kind) {
        for (int n = 0; n <= 300; n += (n < 40 ? 1 : 37)) {
            for (int round = 0; round < 4; ++round) {
                Keys keys(static_cast<std::size_t>(n));
                for (float& k : keys) {
                    const int draw = static_cast<int>(random() % 1000);
                    k = kind == 0 ? static_cast<float>(draw % 4)
                                  : (kind == 2 && draw % 10 == 0 ? kNaN
                                                                 : static_cast<float>(draw) / 8.0f);
                }
                for (bool desc : {false, true}) {
                    SCOPED_TRACE("kind " + std::to_string(kind) + ", n " + std::to_string(n) +
                                 (desc ? ", descending" : ""));
                    Keys a = keys;
                    Index idx(keys.size(), 0);
                    qvqsort(n, desc, a, idx);
                    Keys expected = keys;
                    Index expectedIdx(keys.size(), 0);
                    ReferenceSort{expected, expectedIdx}.sort(desc);
                    ASSERT_TRUE(sameBits(a, expected));
                    ASSERT_EQ(idx, expectedIdx);
                    ASSERT_TRUE(permutedBy(keys, a, idx));
                    if (kind != 2) {
                        Keys up = a;
                        if (desc) std::reverse(up.begin(), up.end());
                        ASSERT_TRUE(ascending(up));
                    }
                }
            }
        }
    }
}

TEST(Sorting, ShortAndLongSectionsAgreeOnDistinctKeys) {
    // Six keys or fewer go through the interchange sort alone, seven or more
    // through the partition: both give the ascending order of distinct keys.
    std::mt19937 random(7);
    for (int n = 1; n <= 20; ++n) {
        Keys keys(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            keys[static_cast<std::size_t>(k)] = static_cast<float>(k * 3 - 20);
        std::shuffle(keys.begin(), keys.end(), random);
        Keys a = keys;
        Index idx(keys.size(), 0);
        qvqsort(n, false, a, idx);
        for (int k = 0; k < n; ++k) EXPECT_EQ(a[static_cast<std::size_t>(k)], k * 3 - 20) << n;
        EXPECT_TRUE(permutedBy(keys, a, idx)) << n;
    }
}

TEST(Sorting, CountBeyondTheArraysOrBelowOne) {
    // N below 1 sorts nothing; N beyond the arrays is taken as their size.
    Keys a{3.0f, 1.0f, 2.0f};
    Index idx{7, 7, 7};
    for (int n : {0, -1, std::numeric_limits<int>::min()}) {
        qvqsort(n, true, a, idx);
        EXPECT_EQ(a, (Keys{3.0f, 1.0f, 2.0f}));
        EXPECT_EQ(idx, (Index{7, 7, 7}));
    }
    qvqsort(10, false, a, idx);
    EXPECT_EQ(a, (Keys{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(idx, (Index{2, 3, 1}));

    Keys b{3.0f, 1.0f, 2.0f};
    Index shortIdx{0, 0};
    qvqsort(3, false, b, shortIdx);
    EXPECT_EQ(b, (Keys{1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(shortIdx, (Index{2, 1}));
}

// Ranking many keys (a ranked set of many elements) acts on a signal while
// it sorts, inside a partition as well as between two. Keys in descending
// order make a partition one exchange a pass (the keys at either end change
// places, the smallest coming to the front in order), so that where the
// sort stopped shows in the keys in place at the front: the partition of
// 60 000 keys, a section too short for a check point of its own, stopped at
// its third check point (pass 3 x 4,096, before its exchange); the sort of
// 200 000 keys (the first partition checked once at its start and on every
// 4,096th of its 100 001 passes, 25 check points) stopped at the next
// partition, the first partition done. Keys in order make a partition one
// pass, which a check point on every 4,096th pass never reaches: 120 000
// keys, the first half in order and the second descending, are checked at
// the start of the first partition (one pass, splitting the halves), then
// not in the many one-pass partitions of the first half, then on every
// 4,096th pass of the second half's partition (30 000 passes), short of a
// check point of its own; stopped at the third, that partition's pass
// 2 x 4,096, the first half is in place and the second's first 8,191 keys.
// With halves of 70 000 keys each, the second half, which the next turn of
// the loop takes, is long enough for a check point of its own: checked at
// the first partition, then at the first half's partition (the sections
// within it too short for one), stopped at the third, before the second
// half's partition, the first half is in place and nothing of the second.
TEST(Sorting, RankingManyKeysStopsAtASignal) {
    struct Case {
        std::string name;
        // The first IN_ORDER keys are 1 up, the rest descend from KEYS.
        int keys, inOrder, nth, inPlace;
    };
    const std::vector<Case> cases{{"in a long partition", 60000, 0, 3, 3 * 4096 - 1},
                                  {"at a later partition", 200000, 0, 26, 200000},
                                  {"inside a later partition", 120000, 60000, 3, 60000 + 2 * 4096 - 1},
                                  {"before a long section's partition", 140000, 70000, 3, 70000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keys keys(static_cast<std::size_t>(c.keys));
        for (int k = 0; k < c.keys; ++k)
            keys[static_cast<std::size_t>(k)] = static_cast<float>(k < c.inOrder ? k + 1 : c.keys + c.inOrder - k);
        Keys sorted(keys.size());
        Index idx(keys.size());
        EXPECT_TRUE(testing_support::stoppedInLoop([&] { qvrank(c.keys, false, keys, sorted, idx); }, c.nth));
        int inPlace = 0;
        while (inPlace < c.keys && sorted[static_cast<std::size_t>(inPlace)] == static_cast<float>(inPlace + 1))
            ++inPlace;
        EXPECT_EQ(inPlace, c.inPlace);
    }
}

TEST(Sorting, RankLeavesTheKeys) {
    const Keys keys{3.0f, 1.0f, 2.0f};
    struct Case {
        bool desc;
        Keys sorted;
        Index idx;
    } cases[] = {
        {false, {1.0f, 2.0f, 3.0f}, {2, 3, 1}},
        {true, {3.0f, 2.0f, 1.0f}, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        Keys sorted(3, -1.0f);
        Index idx(3, 0);
        qvrank(3, c.desc, keys, sorted, idx);
        EXPECT_EQ(keys, (Keys{3.0f, 1.0f, 2.0f}));
        EXPECT_EQ(sorted, c.sorted);
        EXPECT_EQ(idx, c.idx);
    }
    // Only the first N keys are ranked; the rest of SORTED is untouched.
    Keys sorted(3, -1.0f);
    Index idx(3, 0);
    qvrank(2, false, keys, sorted, idx);
    EXPECT_EQ(sorted, (Keys{1.0f, 3.0f, -1.0f}));
    EXPECT_EQ(idx, (Index{2, 1, 0}));
    qvrank(0, false, keys, sorted, idx);
    EXPECT_EQ(sorted, (Keys{1.0f, 3.0f, -1.0f}));
}

// --- Stack ---------------------------------------------------------------------

// The orders sorted on a small stack, each with its keys and results.
struct StackRun {
    Keys keys;
    Keys a;
    Index idx;
};

void* sortAll(void* arg) {
    auto* runs = static_cast<std::vector<StackRun>*>(arg);
    for (StackRun& run : *runs) qvqsort(static_cast<int>(run.a.size()), false, run.a, run.idx);
    return nullptr;
}

TEST(Sorting, AdversarialOrdersOnASmallStack) {
    // Keys rising to the middle and falling again (organ-pipe) make each
    // partition split off only a few keys: sorted by plain recursion into
    // both sections, 100 000 of them would nest about 50 000 calls deep.
    constexpr int n = 100000;
    std::vector<StackRun> runs(4);
    for (int k = 1; k <= n; ++k) {
        runs[0].keys.push_back(static_cast<float>(k <= n / 2 ? k : n + 1 - k));  // organ pipe
        runs[1].keys.push_back(static_cast<float>(k));                           // ascending
        runs[2].keys.push_back(static_cast<float>(n - k));                       // descending
        runs[3].keys.push_back(1.0f);                                            // all equal
    }
    for (StackRun& run : runs) {
        run.a = run.keys;
        run.idx.assign(run.keys.size(), 0);
    }

    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, sortAll, &runs), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);

    for (const StackRun& run : runs) {
        EXPECT_TRUE(ascending(run.a));
        EXPECT_TRUE(permutedBy(run.keys, run.a, run.idx));
    }
}

}  // namespace
