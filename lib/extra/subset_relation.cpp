// The walk through the subset declarations, and the test that keeps it to
// the branches that can still reach the set asked for.
#include "extra/subset_relation.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "extra/error_reports.h"
#include "extra/postsim.h"
#include "services/assertions.h"
#include "services/error_return.h"

namespace extra {

using services::CharField;

namespace {

// Declaration K of the table: its small and its big set.
std::int32_t smallSetOf(const SubsetDeclarations& d, int k) { return d.ssltsn[static_cast<std::size_t>(k - 1)]; }
// Declarations are numbered from 1 while the tables are indexed from 0, so K must lie in 1..NUMSS.
std::int32_t bigSetOf(const SubsetDeclarations& d, int k) { return d.ssbgsn[static_cast<std::size_t>(k - 1)]; }

// Whether the walk may use declaration K at all.
bool usableDeclaration(int k, bool skipPostsim) { return !skipPostsim || zmsssp(k) != 'y'; }

}  // namespace

// COUNT becomes the view's NUMSS, so a caller can limit a walk to the first COUNT declarations.
SubsetDeclarations subsetDeclarationsOf(const tables::RunTables& run, int count) {
    return {run.MMNSS, count, run.ssltsn.values(), run.ssbgsn.values()};
}

// Room in both the declaration and the action table is checked before either counter is raised, so
// a refusal leaves the counts unchanged and NUMBER at 0. The start of the declaration's map is not
// set here.
void enterSubsetDeclaration(tables::RunTables& run, int small, int big, int& number, CharField errtxt) {
    number = 0;
    services::incpar(run.NUMSS + 1, run.MMNSS, "MMNSS", errtxt);
    if (services::isError(errtxt)) return;
    services::incpar(run.NUMIG + 1, run.MMNIG, "MMNIG", errtxt);
    if (services::isError(errtxt)) return;
    number = ++run.NUMSS;
    run.ssltsn(number) = small;
    run.ssbgsn(number) = big;
    run.ssenfn(number) = 0;
    run.ssenhd(number).assign(" ");
    run.igtp(++run.NUMIG).assign("ss");
}

// Builds a reverse index, from each set to the sets declared directly inside it, once per search;
// prepare then reruns its backward sweep over it at every step.
SubsetReach::SubsetReach(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations)
    : set2_(set2), declarations_(declarations) {
    const SubsetDeclarations& d = declarations_;
    std::vector<int> usable;
    // Entering both ends here, even if no declaration names them, guarantees that prepare finds an
    // index for set2.
    sets_ = {set1, set2};
    for (int k = 1; k <= d.NUMSS; ++k) {
        // This must be the same filter that the walk applies, or the reach would count on branches
        // the walk cannot take.
        if (!usableDeclaration(k, skipPostsim)) continue;
        usable.push_back(k);
        sets_.push_back(smallSetOf(d, k));
        sets_.push_back(bigSetOf(d, k));
    }
    std::sort(sets_.begin(), sets_.end());
    sets_.erase(std::unique(sets_.begin(), sets_.end()), sets_.end());
    // The declarations into each set, grouped by their big set.
    first_.assign(sets_.size() + 1, 0);
    // Counts go one slot late so that the running sum turns them into start positions. With three
    // sets and big-set indexes 0, 2, 2, the counts 0 1 0 2 become 0 1 1 3: set 2 owns entries 1
    // and 2 of smaller_, set 1 owns none.
    for (int k : usable) ++first_[static_cast<std::size_t>(indexOf(bigSetOf(d, k))) + 1];
    for (std::size_t i = 1; i < first_.size(); ++i) first_[i] += first_[i - 1];
    smaller_.resize(usable.size());
    // The fill advances this copy of the starts, because prepare still needs first_ intact as the
    // group bounds.
    std::vector<std::int32_t> next(first_.begin(), first_.end() - 1);
    for (int k : usable) {
        const auto big = static_cast<std::size_t>(indexOf(bigSetOf(d, k)));
        smaller_[static_cast<std::size_t>(next[big]++)] = indexOf(smallSetOf(d, k));
    }
    refused_.assign(sets_.size(), 0);
    reaches_.assign(sets_.size(), 0);
}

int SubsetReach::indexOf(int set) const {
    const auto at = std::lower_bound(sets_.begin(), sets_.end(), set);
    if (at == sets_.end() || *at != set) return -1;
    return static_cast<int>(at - sets_.begin());
}

// Sweeps backward from set2 and marks the sets that can still reach it without passing through a
// set already on the path or its end. The marks hold for this path only and are rebuilt at each
// call.
void SubsetReach::prepare(std::span<const std::int32_t> path, int end) {
    std::fill(refused_.begin(), refused_.end(), 0);
    std::fill(reaches_.begin(), reaches_.end(), 0);
    const auto refuse = [this](int set) {
        const int at = indexOf(set);
        if (at >= 0) refused_[static_cast<std::size_t>(at)] = 1;
    };
    // Set 1 is the small set of the path's first declaration, or its end.
    for (std::int32_t k : path) refuse(smallSetOf(declarations_, k));
    refuse(end);
    const int target = indexOf(set2_);
    if (refused_[static_cast<std::size_t>(target)]) return;
    std::vector<int> pending{target};
    reaches_[static_cast<std::size_t>(target)] = 1;
    while (!pending.empty()) {
        const auto at = static_cast<std::size_t>(pending.back());
        pending.pop_back();
        for (std::int32_t i = first_[at]; i < first_[at + 1]; ++i) {
            const auto from = static_cast<std::size_t>(smaller_[static_cast<std::size_t>(i)]);
            // Marking a set when it is pushed puts it on the list at most once, so circular
            // declarations cannot keep the loop running.
            if (refused_[from] || reaches_[from]) continue;
            reaches_[from] = 1;
            pending.push_back(static_cast<int>(from));
        }
    }
}

bool SubsetReach::allows(int k) const {
    const std::int32_t big = bigSetOf(declarations_, k);
    // A declaration of a set in itself starts at the path's end, which prepare refuses, so the
    // marks alone would turn it away.
    if (big == set2_ || big == smallSetOf(declarations_, k)) return true;
    const int at = indexOf(big);
    return at >= 0 && reaches_[static_cast<std::size_t>(at)] != 0;
}

void zmsmns(int set1, int& CURLEV, bool skipPostsim, const SubsetDeclarations& declarations, const PathStack& stack,
            bool& found, CharField errtxt) {
    zmsmns(set1, CURLEV, skipPostsim, declarations, stack, nullptr, found, errtxt);
}

// Advances a depth-first walk by one step; CURLEV and the stack are its whole state, so the caller
// must hand them back untouched. With declarations 1: 5 in 6, 2: 5 in 7, 3: 6 in 8, set1 5 and no
// REACH, successive calls give the paths 1, then 1 3, then 2, and finally FOUND false with CURLEV
// 0.
void zmsmns(int set1, int& CURLEV, bool skipPostsim, const SubsetDeclarations& declarations, const PathStack& stack,
            SubsetReach* reach, bool& found, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSMNS";
    const SubsetDeclarations& d = declarations;
    found = false;
    if (d.NUMSS == 0) return;
    if (CURLEV < 0) {
        failInternally(errtxt, "E-CURLEV must not be negative", kTrace);
        return;
    }
    assert(static_cast<std::size_t>(d.NUMSS) <= d.ssltsn.size() && static_cast<std::size_t>(d.NUMSS) <= d.ssbgsn.size());
    assert(stack.base >= 0 && static_cast<std::size_t>(stack.limit) <= stack.entries.size());
    const auto entry = [&stack](int j) -> std::int32_t& { return stack.entries[static_cast<std::size_t>(stack.base + j - 1)]; };
    // The first LEVELS declarations of the path.
    const auto pathOf = [&stack](int levels) {
        return std::span<const std::int32_t>(stack.entries.data() + stack.base, static_cast<std::size_t>(levels));
    };
    // Declaration K may follow the first LEVELS declarations of the path.
    const auto mayFollow = [&](int k, int levels) {
        if (!usableDeclaration(k, skipPostsim)) return false;
        const std::int32_t big = bigSetOf(d, k);
        // At level 0 there is no earlier declaration to compare with, so a return to set1 needs
        // its own test.
        if (big == set1) return false;
        for (int j = 1; j <= levels; ++j)
            if (big == smallSetOf(d, entry(j))) return false;
        return reach == nullptr || reach->allows(k);
    };

    // Extend the path from its end.
    const std::int32_t end = CURLEV == 0 ? set1 : bigSetOf(d, entry(CURLEV));
    if (reach != nullptr) reach->prepare(pathOf(CURLEV), end);
    for (int k = 1; k <= d.NUMSS; ++k) {
        if (smallSetOf(d, k) != end || !mayFollow(k, CURLEV)) continue;
        ++CURLEV;
        // The limit counts from the start of the entries, not from the base, and is tested before
        // the entry is written.
        services::incpar(stack.base + CURLEV, stack.limit, stack.limitName, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        entry(CURLEV) = k;
        found = true;
        return;
    }
    // Go back: replace the last declaration by a later one from the same
    // set, or drop it.
    while (CURLEV > 0) {
        const std::int32_t s = entry(CURLEV);
        const std::int32_t from = smallSetOf(d, s);
        // The declaration being replaced no longer counts as path, so the reach is worked out for
        // the shorter path ending at its small set.
        if (reach != nullptr) reach->prepare(pathOf(CURLEV - 1), from);
        // Candidates are taken in ascending order, so those before S have already been tried at
        // this level.
        for (int k = s + 1; k <= d.NUMSS; ++k) {
            if (smallSetOf(d, k) != from || !mayFollow(k, CURLEV - 1)) continue;
            entry(CURLEV) = k;
            found = true;
            return;
        }
        --CURLEV;
    }
}

// The path returned is the first in declaration order, not necessarily the shortest. Equal sets
// count as found at depth 0.
void zmsmis(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations, bool& found, int& depth,
            const PathStack& stack, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMSMIS";
    found = false;
    depth = 0;
    if (set1 == set2) {
        found = true;
        return;
    }
    SubsetReach reach(set1, set2, skipPostsim, declarations);
    int CURLEV = 0;
    for (;;) {
        bool step = false;
        zmsmns(set1, CURLEV, skipPostsim, declarations, stack, &reach, step, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (!step) return;
        const std::int32_t top = stack.entries[static_cast<std::size_t>(stack.base + CURLEV - 1)];
        // Each step changes only the last entry left on the path, so testing its big set is
        // enough.
        if (bigSetOf(declarations, top) == set2) {
            found = true;
            depth = CURLEV;
            return;
        }
    }
}

void setLiesIn(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations, std::string_view limitName,
               bool& found, CharField errtxt) {
    std::vector<std::int32_t> chain;
    setLiesIn(set1, set2, skipPostsim, declarations, limitName, found, chain, errtxt);
}

void setLiesIn(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations, std::string_view limitName,
               bool& found, std::vector<std::int32_t>& chain, CharField errtxt) {
    std::array<std::int32_t, kSubsetPathRoom> path{};
    const PathStack stack{path, kSubsetPathRoom, limitName, 0};
    int depth = 0;
    zmsmis(set1, set2, skipPostsim, declarations, found, depth, stack, errtxt);
    // The chain lists declaration numbers from set1 up to set2; it is empty when nothing was found
    // and also when the two sets are equal, so FOUND must be consulted.
    chain.assign(path.begin(), path.begin() + (found ? depth : 0));
}

}  // namespace extra
