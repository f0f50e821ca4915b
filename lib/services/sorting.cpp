// Work strings, sorting and ranking.
#include "services/sorting.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/numbering.h"

namespace services {

// --- Work strings ------------------------------------------------------------

CharField WorkStrings::string(int k) {
    return CharField(cwork->data() + zeroBased(k) * kWorkStringLength, kWorkStringLength);
}

void qvacw(int n, CharField errtxt) {
    if (qvcwk.allocated()) {
        qvaerr(platform::kStatusAllocFailed, errtxt);
        peretm("QVACW", errtxt);
        return;
    }
    const std::size_t strings = n > 0 ? static_cast<std::size_t>(n) : 0;
    try {
        qvcwk.cwork.emplace(strings * kWorkStringLength, ' ');
    } catch (const std::bad_alloc&) {
        qvcwk.cwork.reset();
        qvaerr(platform::kStatusAllocFailed, errtxt);
        peretm("QVACW", errtxt);
        return;
    }
    qvcwk.count = n;
}

void qvdcw(CharField errtxt) {
    if (!qvcwk.allocated()) {
        qvderr(platform::kStatusFreeFailed, errtxt);
        peretm("QVDCW", errtxt);
        return;
    }
    qvcwk.cwork.reset();
}

// --- Sorting -----------------------------------------------------------------

namespace {

// The keys and the permutation, addressed by 1-based positions. Keys are
// compared quietly: a key that is not a number raises no floating-point
// flag.
struct SortArrays {
    float* a;
    std::int32_t* idx;

    float& key(std::int64_t pos) const { return a[zeroBased(pos)]; }
    void exchange(std::int64_t i, std::int64_t j) const {
        std::swap(a[zeroBased(i)], a[zeroBased(j)]);
        std::swap(idx[zeroBased(i)], idx[zeroBased(j)]);
    }
};

// Sorts the section L to R by exchanging A(I) with every later A(J) that
// is less than it or does not compare with it.
void interchange_sort(const SortArrays& s, std::int64_t l, std::int64_t r) {
    for (std::int64_t i = l; i <= r - 1; ++i)
        for (std::int64_t j = i + 1; j <= r; ++j)
            if (!std::isgreaterequal(s.key(j), s.key(i))) s.exchange(i, j);
}

// The sections from this length on are partitioned after a check point:
// one partition of so many keys takes a fraction of a millisecond. Within a
// partition, its passes are counted for the check points too, so that the
// partition of a long section (the first one of the sort) is checked as it
// goes.
constexpr std::int64_t kCheckedSection = std::int64_t{1} << 16;

// Quicksort of the section L to R with the middle element as pivot;
// sections of six elements or fewer go to interchange_sort. Of the two
// sections a partition leaves, the smaller is sorted by a recursive call
// and the larger by the next turn of the loop, so that the recursion stays
// below log2 of the section's length whatever the order of the keys. Each
// section is sorted exactly as it would be in either order of the two.
void quick_sort_1(const SortArrays& s, std::int64_t l, std::int64_t r) {
    while (true) {
        if (r < l + 6) {
            interchange_sort(s, l, r);
            return;
        }
        if (r - l + 1 >= kCheckedSection) platform::interrupts::checkInLoop();
        const float pivot = s.key((l + r) / 2);
        std::int64_t i = l - 1;
        std::int64_t j = r + 1;
        std::int64_t pass = 0;
        while (true) {
            platform::interrupts::checkEvery(++pass);
            do ++i;
            while (std::isless(s.key(i), pivot));
            do --j;
            while (std::isgreater(s.key(j), pivot));
            if (i >= j) break;
            s.exchange(i, j);
        }
        if (i == j) ++i;
        // The sections L to J and I to R; an empty or single one is sorted.
        const std::int64_t lowLength = j - l + 1;
        const std::int64_t highLength = r - i + 1;
        if (lowLength <= highLength) {
            if (l < j) quick_sort_1(s, l, j);
            if (!(i < r)) return;
            l = i;
        } else {
            if (i < r) quick_sort_1(s, i, r);
            if (!(l < j)) return;
            r = j;
        }
    }
}

}  // namespace

void qvqsort(int n, bool desc, std::span<float> a, std::span<std::int32_t> idx) {
    const std::int64_t count =
        std::min({static_cast<std::int64_t>(n), static_cast<std::int64_t>(a.size()),
                  static_cast<std::int64_t>(idx.size())});
    if (count < 1) return;
    for (std::int64_t k = 1; k <= count; ++k) idx[zeroBased(k)] = static_cast<std::int32_t>(k);
    const SortArrays s{a.data(), idx.data()};
    quick_sort_1(s, 1, count);
    if (desc)
        for (std::int64_t k = 1; k <= count / 2; ++k) s.exchange(k, count + 1 - k);
}

void qvrank(int n, bool desc, std::span<const float> keys, std::span<float> sorted,
            std::span<std::int32_t> idx) {
    const std::int64_t count =
        std::min({static_cast<std::int64_t>(n), static_cast<std::int64_t>(keys.size()),
                  static_cast<std::int64_t>(sorted.size())});
    if (count < 1) return;
    std::copy_n(keys.begin(), count, sorted.begin());
    qvqsort(static_cast<int>(count), desc, sorted, idx);
}

}  // namespace services
