// The subset relation of the extra statements: whether one set lies inside
// another through the subset declarations known so far; and the entry of a
// declaration that a statement implies.
//
// Each declaration k is an edge from its small set ssltsn(k) up to its big
// set ssbgsn(k); the declarations may hold cycles, repeated edges and
// declarations of a set in itself. Set 1 lies in set 2 when they are the
// same set or a chain of declarations leads from set 1 up to set 2. The
// chain is found by a depth-first walk over the simple paths from set 1,
// trying declarations in ascending order: no set occurs twice on a path,
// except that a declaration of the path's last set in itself may be taken
// once. The chain answered is the first that walk meets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"
#include "stores/run_tables.h"

namespace extra {

// The declarations a walk may use: 1 to NUMSS of a subset table of MMNSS
// rows (the spans hold at least NUMSS entries, declaration k at k-1).
struct SubsetDeclarations {
    std::int32_t MMNSS = 0;
    std::int32_t NUMSS = 0;
    std::span<const std::int32_t> ssltsn;
    std::span<const std::int32_t> ssbgsn;
};

// Declarations 1 to COUNT of the subset table of RUN.
SubsetDeclarations subsetDeclarationsOf(const tables::RunTables& run, int count);

// Enters SMALL in BIG as subset declaration NUMSS+1 of RUN, whose elements
// come from no file, with its action "ss" (NUMIG+1): NUMBER, the new
// declaration's number. A full subset or action table fails (incpar),
// nothing entered.
void enterSubsetDeclaration(tables::RunTables& run, int small, int big, int& number, services::CharField errtxt);

// The caller's path stack: the path's j-th declaration is entry BASE+j of
// ENTRIES (counted from 1); BASE+depth may not exceed LIMIT, which
// messages call LIMITNAME. ENTRIES holds at least LIMIT entries.
struct PathStack {
    std::span<std::int32_t> entries;
    int limit = 0;
    std::string_view limitName;
    int base = 0;
};

// Which sets can still lead a walk to set 2. Before the walk extends a
// path, prepare finds, by one search backwards from set 2, the sets from
// which set 2 can be reached without passing through a set that the walk
// refuses from there on (set 1, the small set of any declaration on the
// path, the path's last set); a declaration whose big set is not one of
// them, set 2 or its own small set leads to no chain, and allows refuses
// it.
class SubsetReach {
public:
    SubsetReach(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations);
    // Before the declarations that extend PATH (declaration numbers from
    // set 1 upwards), whose last set is END, are tried.
    void prepare(std::span<const std::int32_t> path, int end);
    // Whether declaration K, taken next, can still lead to set 2.
    bool allows(int k) const;

private:
    // The index of set SET among the sets of the declarations; -1 if none.
    int indexOf(int set) const;

    int set2_;
    SubsetDeclarations declarations_;
    std::vector<std::int32_t> sets_;  // the set numbers, sorted
    // Per set, the sets that have a declaration into it (a range of
    // smaller_ from first_[i] to first_[i+1]).
    std::vector<std::int32_t> first_;
    std::vector<std::int32_t> smaller_;
    std::vector<char> refused_;
    std::vector<char> reaches_;
};

// Whether SET1 lies in SET2 through the declarations (with SKIPPOSTSIM
// those whose Postsim letter is "y" are not used): FOUND, and DEPTH, the
// chain's length, whose declarations are then in the stack's entries
// BASE+1 to BASE+DEPTH, from set 1 upwards. A set lies in itself (depth 0,
// the stack untouched). A chain deeper than the stack's limit fails with
// "E-Parameter value problem".
void zmsmis(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations, bool& found, int& depth,
            const PathStack& stack, services::CharField errtxt);

// One step of the walk from SET1: moves the path of CURLEV declarations on
// the stack to the next path in the walk's order (one declaration more,
// or its last replaced after going back); FOUND false when there is none.
// With REACH, declarations it refuses are passed over.
void zmsmns(int set1, int& CURLEV, bool skipPostsim, const SubsetDeclarations& declarations, const PathStack& stack,
            bool& found, services::CharField errtxt);
void zmsmns(int set1, int& CURLEV, bool skipPostsim, const SubsetDeclarations& declarations, const PathStack& stack,
            SubsetReach* reach, bool& found, services::CharField errtxt);

// The room of the path stack with which a statement or an action writer
// asks whether one set lies in another.
inline constexpr int kSubsetPathRoom = 200;

// Whether SET1 lies in SET2 through DECLARATIONS, as zmsmis answers it
// with a path stack of kSubsetPathRoom entries of its own, which the
// message about a deeper chain calls LIMITNAME: FOUND, and with CHAIN the
// chain's declarations from set 1 upwards (none when there is no chain).
void setLiesIn(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations,
               std::string_view limitName, bool& found, services::CharField errtxt);
void setLiesIn(int set1, int set2, bool skipPostsim, const SubsetDeclarations& declarations,
               std::string_view limitName, bool& found, std::vector<std::int32_t>& chain,
               services::CharField errtxt);

}  // namespace extra
