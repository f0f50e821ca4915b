// The arrays of the BR48 solve from a dense matrix. The layout they follow
// is described at the top of lib/lu/block_kernels.cpp.
#include "tests/common/lu_factors/br48_factors.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

namespace testing_support {

// Eliminates in a copy of the block without moving its rows: pivotRow records which row each
// column took, and active marks the rows still free. Afterwards the pivot rows of s hold U, and
// the active rows hold the reduced matrix that goes to denseLu. Entries are appended column by
// column, so each pointer is simply the array size at that moment.
BlockArea blockArea(const Dense& b, int np, double tolerance) {
    const int n = b.rows();
    Dense s = b;  // the matrix as the elimination leaves it
    std::vector<bool> active(static_cast<std::size_t>(n) + 1, true);
    std::vector<int> pivotRow(static_cast<std::size_t>(n) + 1, 0);  // 0: no pivot
    // The column of L of each sparse pivot, scaled by the pivot: the
    // entries of S below the pivot when it was taken.
    std::vector<std::vector<std::pair<int, double>>> lower(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= np; ++k) {
        int p = 0;
        for (int r = 1; r <= n; ++r)
            if (active[r] && (p == 0 || std::fabs(s(r, k)) > std::fabs(s(p, k)))) p = r;
        // A column without a pivot uses up no row, so its candidates stay available to later
        // columns and to the full part. With order 5, np 3 and one such column, two rows are used
        // and the full part has 3 rows by 2 columns.
        if (p == 0 || std::fabs(s(p, k)) <= tolerance) continue;
        pivotRow[k] = p;
        active[p] = false;
        for (int r = 1; r <= n; ++r) {
            if (!active[r] || s(r, k) == 0.0) continue;
            // Saved before the division: a pivot of 4 and an entry of 2 are stored as 0.25 and 2,
            // which together give the multiplier 0.5.
            lower[k].push_back({r, s(r, k)});
            const double l = s(r, k) / s(p, k);
            for (int j = k + 1; j <= n; ++j) s(r, j) -= l * s(p, j);
            s(r, k) = 0.0;
        }
    }
    // The full part: the rows left, in order, and the columns after NP.
    std::vector<int> fullRows;
    for (int r = 1; r <= n; ++r)
        if (active[r]) fullRows.push_back(r);
    BlockArea area;
    area.nf = n - np;
    // With no columns in the full part, leftover rows are not counted, so mf is 0 even if a sparse
    // column found no pivot.
    area.mf = area.nf > 0 ? static_cast<int>(fullRows.size()) : 0;

    // Two slots precede the first column, so its entries start at position 3. The second index
    // slot carries the row count of the full part.
    area.fact = {0.0f, 0.0f};
    area.irnf = {0, area.mf};
    const auto add = [&](double value, int row) {
        area.fact.push_back(static_cast<float>(value));
        area.irnf.push_back(row);
    };
    for (int k = 1; k <= n; ++k) {
        // U part: -U(i,k)/U(i,i) for the earlier sparse pivots i.
        for (int i = 1; i < k && i <= np; ++i) {
            // The index stored with a U entry is the pivot's number i, not its row p; the L
            // entries below carry row numbers of the block instead.
            const int p = pivotRow[i];
            if (p != 0 && s(p, k) != 0.0) add(-s(p, k) / s(p, i), i);
        }
        // The size is also the position, from 1, of the last entry so far. A 1 by 1 sparse block
        // holding 4 gives fact {0, 0, 0.25}, with iptru 2 and iptrl 3.
        area.iptru.push_back(static_cast<std::int32_t>(area.fact.size()));
        // A column after np or without a pivot gets no L part, which shows as iptrl equal to
        // iptru.
        if (k <= np && pivotRow[k] != 0) {
            add(1.0 / s(pivotRow[k], k), pivotRow[k]);
            for (const auto& [r, value] : lower[k]) add(value, r);
        }
        area.iptrl.push_back(static_cast<std::int32_t>(area.fact.size()));
    }
    area.rank = 0;
    for (int k = 1; k <= np; ++k) area.rank += pivotRow[k] != 0;
    if (area.mf > 0 && area.nf > 0) {
        Dense full(area.mf, area.nf);
        for (int i = 1; i <= area.mf; ++i)
            for (int j = 1; j <= area.nf; ++j) full(i, j) = s(fullRows[i - 1], np + j);
        const DenseLu lu = denseLu(full, tolerance);
        area.rank += lu.rank;
        const std::size_t start = area.fact.size();
        // Values and indices share one length, so it must hold both the mf*nf factors and the
        // mf+nf integers. A 1 by 1 full part needs 2 slots for its integers; a 3 by 2 part needs 6
        // for its values.
        const std::size_t length = std::max<std::size_t>(static_cast<std::size_t>(area.mf) * area.nf,
                                                         static_cast<std::size_t>(area.mf + area.nf));
        area.fact.resize(start + length, 0.0f);
        area.irnf.resize(start + length, 0);
        for (int j = 1; j <= area.nf; ++j)
            for (int i = 1; i <= area.mf; ++i)
                area.fact[start + static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * area.mf] =
                    static_cast<float>(lu.lu(i, j));
        for (int i = 1; i <= area.mf; ++i) area.irnf[start + i - 1] = fullRows[i - 1];
        // These interchanges count rows and columns within the full part; the row numbers just
        // before them lead back to rows of the block.
        for (int j = 1; j <= area.nf; ++j) area.irnf[start + area.mf + j - 1] = lu.ipiv[j - 1];
    }
    return area;
}

// Reaches blockArea's layout without eliminating: U is divided by the pivot of its row and
// negated, L is multiplied by the pivot of its column. There is no full part, so mf and nf stay 0.
BlockArea sparseBlockArea(int order, const SparseColumns& lower, const SparseColumns& upper) {
    BlockArea area;
    area.fact = {0.0f, 0.0f};
    area.irnf = {0, 0};
    const auto add = [&](double value, int row) {
        area.fact.push_back(static_cast<float>(value));
        area.irnf.push_back(row);
    };
    // The pivots first: the U part of a column divides by earlier pivots.
    std::vector<double> pivot(static_cast<std::size_t>(order) + 1, 0.0);
    for (int k = 1; k <= order; ++k)
        for (std::int64_t p = upper.ptr[k - 1]; p < upper.ptr[k]; ++p)
            if (upper.row[p] == k) pivot[k] = upper.value[p];
    for (int k = 1; k <= order; ++k) {
        for (std::int64_t p = upper.ptr[k - 1]; p < upper.ptr[k]; ++p) {
            const int i = upper.row[p];
            if (i < k && upper.value[p] != 0.0) add(-upper.value[p] / pivot[i], i);
        }
        area.iptru.push_back(static_cast<std::int32_t>(area.fact.size()));
        // Also catches a pivot absent from upper, whose slot kept its initial 0. As columns go in
        // order, a zero pivot throws here before a later column can divide by it.
        if (pivot[k] == 0.0) throw std::invalid_argument("a block factor with a zero pivot");
        add(1.0 / pivot[k], k);
        for (std::int64_t p = lower.ptr[k - 1]; p < lower.ptr[k]; ++p) {
            // The test r > k drops a unit diagonal if one is held. A multiplier of 0.5 under a
            // pivot of 4 is stored as 2, the undivided entry blockArea would keep.
            const int r = lower.row[p];
            if (r > k && lower.value[p] != 0.0) add(lower.value[p] * pivot[k], r);
        }
        area.iptrl.push_back(static_cast<std::int32_t>(area.fact.size()));
    }
    area.rank = order;
    return area;
}

// Fills A in three stages: diagonal-block parts, off-diagonal parts, factor areas. The order
// matters, since pointers are taken from the current size of A and ne is read off between the
// second and third stage.
Br48Factors buildBr48(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder,
                      const std::vector<BlockSpec>& blocks, const Dense* factorsOf, double tolerance) {
    const Dense p = permuted(a, rowOrder, colOrder);
    const Dense pf = permuted(factorsOf ? *factorsOf : a, rowOrder, colOrder);
    Br48Factors f;
    f.m = f.n = a.rows();
    f.nb = static_cast<int>(blocks.size());
    const int n = f.n;
    // For n = 4 and two blocks nblock() is 24 and KEEP has 32 places: the column pointers end at
    // 26 and the block triples fill 27 to 32.
    f.keep.assign(static_cast<std::size_t>(f.nblock() + 3 * f.nb + 2), 0);
    const auto keep = [&](int pos) -> std::int32_t& { return f.keep.at(static_cast<std::size_t>(pos - 1)); };
    // Rows are stored as the inverse permutation, columns as the given one. A rowOrder of {3, 1,
    // 2} gives keep(3) = 1, keep(1) = 2 and keep(2) = 3.
    for (int r = 1; r <= n; ++r) keep(rowOrder[r - 1]) = r;
    for (int c = 1; c <= n; ++c) keep(n + c) = colOrder[c - 1];

    // The block of each permuted row and column, and each block's columns.
    std::vector<int> blockOf(static_cast<std::size_t>(n) + 1), firstOf, lastOf;
    int first = 1;
    for (int k = 1; k <= f.nb; ++k) {
        firstOf.push_back(first);
        lastOf.push_back(first + blocks[k - 1].order - 1);
        for (int j = first; j <= lastOf.back(); ++j) blockOf[j] = k;
        first = lastOf.back() + 1;
    }
    if (first != n + 1) throw std::invalid_argument("the block orders do not add up to the order");

    // The entries: the diagonal-block parts of all columns, then their
    // off-diagonal parts.
    const auto addEntry = [&](int row, double value) {
        f.a.push_back(static_cast<float>(value));
        f.irn.push_back(row);
    };
    for (int j = 1; j <= n; ++j) {
        const int k = blockOf[j];
        keep(f.iptrd() + j) = static_cast<std::int32_t>(f.a.size()) + 1;
        if (blocks[k - 1].kind == BlockKind::Triangular) {
            if (p(j, j) == 0.0) throw std::invalid_argument("a triangular block with a zero diagonal entry");
            // The diagonal entry goes first in a triangular column, whatever rows follow, so the
            // column's pointer leads straight to it.
            addEntry(j, p(j, j));
            for (int i = firstOf[k - 1]; i < j; ++i)
                if (p(i, j) != 0.0) addEntry(i, p(i, j));
            for (int i = j + 1; i <= lastOf[k - 1]; ++i)
                if (p(i, j) != 0.0) throw std::invalid_argument("a triangular block with an entry below its diagonal");
        } else {
            for (int i = firstOf[k - 1]; i <= lastOf[k - 1]; ++i)
                if (p(i, j) != 0.0) addEntry(i, p(i, j));
        }
        for (int i = lastOf[k - 1] + 1; i <= n; ++i)
            if (p(i, j) != 0.0) throw std::invalid_argument("an entry below the diagonal blocks");
    }
    // Closes the last column's diagonal part; the off-diagonal part of column 1 begins at this
    // same position.
    keep(f.iptrd() + n + 1) = static_cast<std::int32_t>(f.a.size()) + 1;
    for (int j = 1; j <= n; ++j) {
        keep(f.iptro() + j) = static_cast<std::int32_t>(f.a.size()) + 1;
        for (int i = 1; i < firstOf[blockOf[j] - 1]; ++i)
            if (p(i, j) != 0.0) addEntry(i, p(i, j));
    }
    keep(f.iptro() + n + 1) = static_cast<std::int32_t>(f.a.size()) + 1;
    f.ne = static_cast<int>(f.a.size());

    // The factor areas, one after another; a triangular block's start is
    // where the next area would begin.
    for (int k = 1; k <= f.nb; ++k) {
        const BlockSpec& spec = blocks[k - 1];
        // Counted from 1 at the first place after the NE entries. Block 1 would therefore have
        // start 1, so its slot is free to carry the number of blocks.
        const int start = static_cast<int>(f.a.size()) - f.ne + 1;
        keep(f.nblock() + 3 * k) = spec.order;
        keep(f.nblock() + 3 * k + 2) = k == 1 ? f.nb : start;
        if (spec.kind == BlockKind::Triangular) {
            keep(f.nblock() + 3 * k + 1) = -1;
            continue;
        }
        const int np = spec.kind == BlockKind::Sparse ? spec.order : spec.kind == BlockKind::Full ? 0 : spec.np;
        if (k == 1 && start != 1) throw std::logic_error("block 1's factors must begin the factor area");
        keep(f.nblock() + 3 * k + 1) = np;
        Dense block(spec.order, spec.order);
        // The block comes from pf, while the entries stored above came from p; the two differ only
        // when factorsOf is given.
        for (int i = 1; i <= spec.order; ++i)
            for (int j = 1; j <= spec.order; ++j) block(i, j) = pf(firstOf[k - 1] + i - 1, firstOf[k - 1] + j - 1);
        const BlockArea area = blockArea(block, np, tolerance);
        f.a.insert(f.a.end(), area.fact.begin(), area.fact.end());
        f.irn.insert(f.irn.end(), area.irnf.begin(), area.irnf.end());
        for (int j = 1; j <= spec.order; ++j) {
            // Copied unshifted, so they count from the start of the block's own area. Columns of
            // triangular blocks keep the 0 set by assign.
            keep(f.iptrl() + firstOf[k - 1] + j - 1) = area.iptrl[j - 1];
            keep(f.iptru() + firstOf[k - 1] + j - 1) = area.iptru[j - 1];
        }
    }
    f.la = static_cast<int>(f.a.size());
    return f;
}

// Mirrors the choice in buildBr48: non-triangular blocks come from pf there, and from factorsOf
// here.
Dense solvedMatrix(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder,
                   const std::vector<BlockSpec>& blocks, const Dense& factorsOf) {
    Dense solved = a;
    int first = 1;
    for (const BlockSpec& block : blocks) {
        if (block.kind != BlockKind::Triangular)
            for (int r = first; r < first + block.order; ++r)
                for (int c = first; c < first + block.order; ++c) {
                    // Blocks are contiguous only in permuted numbering, so each position is mapped
                    // back to A's own. Zeros are copied too, replacing the whole block.
                    const int i = rowOrder[r - 1], j = colOrder[c - 1];
                    solved(i, j) = factorsOf(i, j);
                }
        first += block.order;
    }
    return solved;
}

}  // namespace testing_support
