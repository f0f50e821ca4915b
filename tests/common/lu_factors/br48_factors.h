// The arrays of the BR48 solve (A, IRN, KEEP), built from a square matrix,
// the permutations that put it into block upper triangular form, and the
// kind of each diagonal block; the factors of the non-triangular blocks come
// from the dense LU of this library, converted into the BR48 layout.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/lu_factors/dense.h"

namespace testing_support {

// How a diagonal block is held.
enum class BlockKind {
    Triangular,  // upper triangular, solved from its entries (flag -1)
    Sparse,      // factorised, every pivot held sparse (NP = order)
    Full,        // factorised, every pivot in the full part (NP = 0)
    Mixed,       // factorised, NP pivots sparse and the rest full
};

struct BlockSpec {
    int order = 1;
    BlockKind kind = BlockKind::Sparse;
    int np = 0;  // the sparse pivots of a Mixed block
};

// What BR48C reads: the entries and factors in A and IRN (LA of each) and
// KEEP; NE entries of the permuted matrix come first.
struct Br48Factors {
    int m = 0, n = 0, ne = 0, la = 0, nb = 0;
    std::vector<float> a;
    std::vector<std::int32_t> irn, keep;
    // The positions of the KEEP sections.
    int iptrl() const { return m + n; }
    int iptru() const { return m + 2 * n; }
    int iptrd() const { return m + 3 * n; }
    int iptro() const { return m + 4 * n + 1; }
    int nblock() const { return m + 5 * n; }
};

// The factor area of one factorised block and its column pointers, counted
// from the area's start.
struct BlockArea {
    std::vector<float> fact;
    std::vector<std::int32_t> irnf, iptrl, iptru;
    int mf = 0, nf = 0, rank = 0;  // the full part and its rank
};

// Factorises the square block B with its first NP pivots taken sparse (rows
// by partial pivoting; a column whose candidates are all at most TOLERANCE
// has no pivot) and the rest as a full part (denseLu), and lays the
// factors out as the BR48 kernels read them.
BlockArea blockArea(const Dense& b, int np, double tolerance = 0.0);

// A square matrix's columns held sparse: the entries of column k (from 1)
// at positions ptr[k-1] .. ptr[k]-1 of row and value, rows from 1.
struct SparseColumns {
    std::vector<std::int64_t> ptr;
    std::vector<std::int32_t> row;
    std::vector<double> value;
};

// The factor area of a factorised block of order ORDER held all sparse
// (NP = ORDER, no full part) from factors made elsewhere: the block's rows
// are taken in pivot order, so that B = L*U with L unit lower (its unit
// diagonal may be held or not) and U upper with the pivots on its
// diagonal; the same layout as blockArea's.
BlockArea sparseBlockArea(int order, const SparseColumns& lower, const SparseColumns& upper);

// The BR48 arrays of A with rows ROW_ORDER and columns COL_ORDER (permuted
// row r is row ROW_ORDER[r-1] of A) in the diagonal blocks BLOCKS. The
// factors are those of FACTORS_OF (A itself when null), a matrix of the
// same block structure, so that the refinement can be made to work on
// factors that are not exact. Entries of 0 are not stored.
Br48Factors buildBr48(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder,
                      const std::vector<BlockSpec>& blocks, const Dense* factorsOf = nullptr,
                      double tolerance = 0.0);

// The matrix whose inverse the solves with buildBr48's arrays apply, in A's
// own numbering: A with the factorised diagonal blocks taken from
// FACTORS_OF (the triangular blocks and the off-diagonal blocks are A's own
// entries).
Dense solvedMatrix(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder,
                   const std::vector<BlockSpec>& blocks, const Dense& factorsOf);

}  // namespace testing_support
