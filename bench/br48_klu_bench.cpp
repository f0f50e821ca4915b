// The BR48C solve (JOB 1) per right-hand side against KLU's solve, on the
// same matrix and the same factors: each generated matrix is factorised
// once by KLU (block triangular form on, scaling off), and KLU's extracted
// factors are laid out for BR48C (1-by-1 blocks triangular, the others
// factorised with every pivot sparse) in single precision. Both solves
// then walk the same entries; the figures set their times per solve, per
// entry walked and per byte of factors walked side by side.
//
// The matrices have the block structure of economic models: a recursive
// part that the block triangular form splits into many 1-by-1 blocks and a
// few small cycles, and one large strongly connected core with a sectoral
// pattern (each row coupling neighbouring commodities and regions) and a
// few dense coupling rows and columns; diagonally dominant.
#include <suitesparse/klu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "lu/br48_solve.h"
#include "tests/common/lu_factors/br48_factors.h"
#include "tests/common/lu_factors/dense.h"

namespace {

using testing_support::Br48Factors;
using testing_support::SparseColumns;

// A square matrix by columns, rows and columns from 0 (KLU's form).
struct CscMatrix {
    int n = 0;
    std::vector<int> ap, ai;
    std::vector<double> ax;
};

// The generated matrix of order N: the first quarter exogenous-like
// variables (each depending on earlier ones only), then the core, then
// variables computed from the core (a few of them in small cycles).
CscMatrix economicMatrix(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    const int pre = n / 4, post = n / 4, core = n - pre - post;
    const int coreFirst = pre, coreLast = pre + core - 1;  // inclusive
    const int aggregates = std::min(3, core / 4);           // dense rows and columns at the core's end
    const int regions = std::max(1, std::min(10, core / 20));
    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(n));
    const auto addEntry = [&](int i, int j) { rows[i].push_back({j, value(gen)}); };

    for (int i = 0; i < pre; ++i)
        for (int t = 0; t < 4 && i > 0; ++t) addEntry(i, pick(gen) % i);
    const int sectoral = core - aggregates;
    for (int c = 0; c < sectoral; ++c) {
        const int i = coreFirst + c;
        // Neighbouring commodities (stride REGIONS) and regions (stride 1).
        for (const int d : {-regions, regions, -1, 1, 2 * regions})
            if (c + d >= 0 && c + d < sectoral) addEntry(i, coreFirst + c + d);
        if (pre > 0) addEntry(i, pick(gen) % pre);
        addEntry(i, coreLast - pick(gen) % std::max(1, aggregates));  // a dense column
    }
    for (int g = 0; g < aggregates; ++g)  // a dense row
        for (int c = 0; c < sectoral; ++c) addEntry(coreLast - g, coreFirst + c);
    for (int k = 0; k < post; ++k) {
        const int i = coreLast + 1 + k;
        addEntry(i, coreFirst + pick(gen) % core);
        addEntry(i, coreFirst + pick(gen) % core);
        if (k > 0) addEntry(i, coreLast + 1 + pick(gen) % k);
        // Every 97th variable closes a cycle with the next few: a small block.
        if (k % 97 == 0 && k + 4 < post) addEntry(i, i + 1 + pick(gen) % 4);
        if (k % 97 >= 1 && k % 97 <= 4) addEntry(i, i - 1);
    }
    // Diagonally dominant by rows.
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (auto& [j, v] : rows[i]) {
            if (j == i) v = 0.0;
            sum += std::fabs(v);
        }
        rows[i].push_back({i, (sum + 1.0) * (pick(gen) % 2 ? 1.0 : -1.0)});
    }
    // Rows to columns, duplicates summed.
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (const auto& [j, v] : rows[i])
            if (v != 0.0) cols[j].push_back({i, v});
    CscMatrix a;
    a.n = n;
    a.ap.push_back(0);
    for (int j = 0; j < n; ++j) {
        std::sort(cols[j].begin(), cols[j].end());
        for (std::size_t p = 0; p < cols[j].size(); ++p) {
            if (p > 0 && cols[j][p].first == cols[j][p - 1].first) {
                a.ax.back() += cols[j][p].second;
                continue;
            }
            a.ai.push_back(cols[j][p].first);
            a.ax.push_back(cols[j][p].second);
        }
        a.ap.push_back(static_cast<int>(a.ai.size()));
    }
    return a;
}

// KLU's factorisation of a matrix and its extracted factors.
struct KluFactors {
    klu_common common{};
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
    int n = 0, nblocks = 0;
    std::vector<int> lp, li, up, ui, fp, fi, p, q, r;
    std::vector<double> lx, ux, fx;

    explicit KluFactors(const CscMatrix& a) : n(a.n) {
        klu_defaults(&common);
        common.btf = 1;
        common.scale = 0;
        // KLU's interface takes non-const arrays that it only reads.
        auto& ap = const_cast<std::vector<int>&>(a.ap);
        auto& ai = const_cast<std::vector<int>&>(a.ai);
        auto& ax = const_cast<std::vector<double>&>(a.ax);
        symbolic = klu_analyze(n, ap.data(), ai.data(), &common);
        if (!symbolic) throw std::runtime_error("KLU's analysis failed");
        numeric = klu_factor(ap.data(), ai.data(), ax.data(), symbolic, &common);
        if (!numeric) throw std::runtime_error("KLU's factorisation failed");
        nblocks = symbolic->nblocks;
        lp.resize(n + 1), up.resize(n + 1), fp.resize(n + 1);
        li.resize(numeric->lnz), lx.resize(numeric->lnz);
        ui.resize(numeric->unz), ux.resize(numeric->unz);
        fi.resize(std::max(1, numeric->nzoff)), fx.resize(std::max(1, numeric->nzoff));
        p.resize(n), q.resize(n), r.resize(n + 1);
        if (!klu_extract(numeric, symbolic, lp.data(), li.data(), lx.data(), up.data(), ui.data(), ux.data(),
                         fp.data(), fi.data(), fx.data(), p.data(), q.data(), nullptr, r.data(), &common))
            throw std::runtime_error("KLU's extraction failed");
    }
    KluFactors(const KluFactors&) = delete;
    KluFactors& operator=(const KluFactors&) = delete;
    ~KluFactors() {
        klu_free_numeric(&numeric, &common);
        klu_free_symbolic(&symbolic, &common);
    }
    // The entries one solve walks: L and U without L's unit diagonal (the
    // pivots counted once), and the off-diagonal part.
    std::int64_t entriesWalked() const {
        return static_cast<std::int64_t>(lp[n] - n) + (up[n] - n) + fp[n] + n;
    }
};

// The BR48 arrays from KLU's extracted factors and the matrix itself.
Br48Factors br48FromKlu(const CscMatrix& a, const KluFactors& k) {
    const int n = a.n;
    Br48Factors f;
    f.m = f.n = n;
    f.nb = k.nblocks;
    f.keep.assign(static_cast<std::size_t>(f.nblock()) + 3 * static_cast<std::size_t>(f.nb) + 2, 0);
    const auto keep = [&](std::int64_t pos) -> std::int32_t& { return f.keep[static_cast<std::size_t>(pos - 1)]; };
    std::vector<int> pinv(n);
    for (int i = 0; i < n; ++i) pinv[k.p[i]] = i;
    for (int i = 0; i < n; ++i) keep(i + 1) = pinv[i] + 1;
    for (int j = 0; j < n; ++j) keep(n + j + 1) = k.q[j] + 1;
    std::vector<int> blockOf(n);
    for (int b = 0; b < f.nb; ++b)
        for (int j = k.r[b]; j < k.r[b + 1]; ++j) blockOf[j] = b;

    // The permuted matrix's columns: the diagonal-block parts (a 1-by-1
    // block's pivot alone), then the off-diagonal parts.
    std::vector<std::vector<std::pair<int, double>>> diag(n), off(n);
    for (int j = 0; j < n; ++j) {
        const int col = k.q[j], b = blockOf[j];
        for (int p = a.ap[col]; p < a.ap[col + 1]; ++p) {
            const int i = pinv[a.ai[p]];
            if (i < k.r[b])
                off[j].push_back({i, a.ax[p]});
            else if (i < k.r[b + 1])
                diag[j].push_back({i, a.ax[p]});
            else
                throw std::runtime_error("an entry below the diagonal blocks");
        }
        std::sort(diag[j].begin(), diag[j].end());
        std::sort(off[j].begin(), off[j].end());
    }
    const auto addEntry = [&](int row, double value) {
        f.a.push_back(static_cast<float>(value));
        f.irn.push_back(row);
    };
    for (int j = 0; j < n; ++j) {
        keep(f.iptrd() + j + 1) = static_cast<std::int32_t>(f.a.size()) + 1;
        for (const auto& [i, v] : diag[j]) addEntry(i + 1, v);
    }
    keep(f.iptrd() + n + 1) = static_cast<std::int32_t>(f.a.size()) + 1;
    for (int j = 0; j < n; ++j) {
        keep(f.iptro() + j + 1) = static_cast<std::int32_t>(f.a.size()) + 1;
        for (const auto& [i, v] : off[j]) addEntry(i + 1, v);
    }
    keep(f.iptro() + n + 1) = static_cast<std::int32_t>(f.a.size()) + 1;
    f.ne = static_cast<int>(f.a.size());

    for (int b = 1; b <= f.nb; ++b) {
        const int first = k.r[b - 1], order = k.r[b] - first;
        const std::int64_t start = static_cast<std::int64_t>(f.a.size()) - f.ne + 1;
        keep(f.nblock() + 3 * b) = order;
        keep(f.nblock() + 3 * b + 2) = b == 1 ? f.nb : static_cast<std::int32_t>(start);
        if (order == 1) {
            keep(f.nblock() + 3 * b + 1) = -1;
            continue;
        }
        keep(f.nblock() + 3 * b + 1) = order;
        SparseColumns lower, upper;
        const auto take = [&](SparseColumns& s, const std::vector<int>& cp, const std::vector<int>& ci,
                              const std::vector<double>& cx) {
            s.ptr.push_back(0);
            for (int j = first; j < first + order; ++j) {
                for (int p = cp[j]; p < cp[j + 1]; ++p) {
                    s.row.push_back(ci[p] - first + 1);
                    s.value.push_back(cx[p]);
                }
                s.ptr.push_back(static_cast<std::int64_t>(s.row.size()));
            }
        };
        take(lower, k.lp, k.li, k.lx);
        take(upper, k.up, k.ui, k.ux);
        const testing_support::BlockArea area = testing_support::sparseBlockArea(order, lower, upper);
        f.a.insert(f.a.end(), area.fact.begin(), area.fact.end());
        f.irn.insert(f.irn.end(), area.irnf.begin(), area.irnf.end());
        for (int j = 1; j <= order; ++j) {
            keep(f.iptrl() + first + j) = area.iptrl[j - 1];
            keep(f.iptru() + first + j) = area.iptru[j - 1];
        }
    }
    if (f.a.size() >= (std::size_t{1} << 31)) throw std::runtime_error("the factors exceed 4-byte positions");
    f.la = static_cast<int>(f.a.size());
    return f;
}

// The entries a JOB 1 solve walks, counted from the BR48 arrays: the
// areas of the factorised blocks, the pivots of the triangular ones, and
// the off-diagonal entries.
std::int64_t br48EntriesWalked(const Br48Factors& f) {
    const auto keep = [&](std::int64_t pos) { return f.keep[static_cast<std::size_t>(pos - 1)]; };
    std::int64_t count = keep(f.iptro() + f.n + 1) - keep(f.iptro() + 1);
    int first = 1;
    for (int b = 1; b <= f.nb; ++b) {
        const int order = keep(f.nblock() + 3 * b);
        if (keep(f.nblock() + 3 * b + 1) < 0)
            count += order;  // 1-by-1 blocks: the pivot
        else
            count += keep(f.iptrl() + first + order - 1) - 2;
        first += order;
    }
    return count;
}

// The bytes of factors a solve walks: value and row index of every entry,
// three pointers per column (L, U and the off-diagonal part), and the two
// permutations.
double factorBytes(std::int64_t entries, int n, int valueBytes) {
    return static_cast<double>(entries) * (valueBytes + 4) + 3.0 * (n + 1) * 4 + 2.0 * n * 4;
}

// One BR48C call with JOB 1.
struct Br48Solver {
    const Br48Factors& f;
    std::vector<float> w, x, error = std::vector<float>(3);
    std::vector<std::int32_t> iw;
    std::array<float, 5> cntl{0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    std::array<std::int32_t, 10> icntl{0, 0, 0, 0, 0, 0, 0, 0, 10, 0};
    std::array<std::int32_t, 20> info{};

    Br48Solver(const Br48Factors& factors, bool trans) : f(factors) {
        w.resize(static_cast<std::size_t>(solve::br48cWorkLength(f.m, f.n, trans, 1)));
        x.resize(f.n);
        iw.resize(f.m);
    }
    void run(bool trans, std::vector<float>& rhs) {
        solve::BR48C(f.m, f.n, trans, 1, f.la, f.a, f.irn, f.keep, cntl, icntl, rhs, x, error, w, iw, info);
        if (info[0] != 0) throw std::runtime_error("BR48C failed");
    }
};

std::vector<double> randomRhs(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> b(n);
    for (double& v : b) v = value(gen);
    return b;
}

std::vector<float> singles(const std::vector<double>& v) { return {v.begin(), v.end()}; }

// The largest absolute difference over the largest absolute component of
// REFERENCE.
double normwiseDifference(const std::vector<float>& x, const std::vector<double>& reference) {
    double diff = 0.0, size = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        diff = std::max(diff, std::fabs(x[i] - reference[i]));
        size = std::max(size, std::fabs(reference[i]));
    }
    return size > 0.0 ? diff / size : diff;
}

// KLU's solve of one right-hand side (TRANS: the transpose) in place.
void kluSolve(KluFactors& k, bool trans, std::vector<double>& b) {
    const int ok = trans ? klu_tsolve(k.symbolic, k.numeric, k.n, 1, b.data(), &k.common)
                         : klu_solve(k.symbolic, k.numeric, k.n, 1, b.data(), &k.common);
    if (!ok) throw std::runtime_error("KLU's solve failed");
}

// The check before any timing: on a small matrix with every block kind,
// BR48C's solution against a dense double-precision solve, and the
// entries-walked counts of the two layouts.
bool selfCheck() {
    const CscMatrix a = economicMatrix(400, 7);
    KluFactors k(a);
    const Br48Factors f = br48FromKlu(a, k);
    int ones = 0, larger = 0;
    for (int b = 0; b < k.nblocks; ++b) (k.r[b + 1] - k.r[b] == 1 ? ones : larger) += 1;
    if (ones == 0 || larger < 2) {
        std::printf("self-check: the small matrix lacks a block kind (%d 1-by-1, %d larger)\n", ones, larger);
        return false;
    }
    testing_support::Dense dense(a.n, a.n);
    for (int j = 0; j < a.n; ++j)
        for (int p = a.ap[j]; p < a.ap[j + 1]; ++p) dense(a.ai[p] + 1, j + 1) = a.ax[p];
    for (const bool trans : {false, true}) {
        const std::vector<double> b = randomRhs(a.n, 11);
        const std::vector<double> expected =
            testing_support::denseSolve(trans ? testing_support::transposed(dense) : dense, b);
        Br48Solver s(f, trans);
        std::vector<float> rhs = singles(b);
        s.run(trans, rhs);
        const double d = normwiseDifference(s.x, expected);
        if (!(d <= 1e-4)) {
            std::printf("self-check: BR48C%s differs from the dense solve by %.3g\n", trans ? " (transpose)" : "", d);
            return false;
        }
    }
    if (br48EntriesWalked(f) != k.entriesWalked()) {
        std::printf("self-check: entries walked %lld (BR48) against %lld (KLU)\n",
                    static_cast<long long>(br48EntriesWalked(f)), static_cast<long long>(k.entriesWalked()));
        return false;
    }
    std::printf("self-check on %d rows (%d 1-by-1 blocks, %d larger): passed\n", a.n, ones, larger);
    return true;
}

struct SizeFigures {
    int n = 0;
    double oursPerEntry = 0.0, theirsPerEntry = 0.0;
};

// Times both solvers on a matrix of order N; false when they disagree.
bool timeSize(int n, bool trans, SizeFigures& figures) {
    const CscMatrix a = economicMatrix(n, 2024u + static_cast<unsigned>(n));
    KluFactors k(a);
    const Br48Factors f = br48FromKlu(a, k);
    Br48Solver s(f, trans);

    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::vector<double> b = randomRhs(n, seed);
        std::vector<double> kx = b;
        kluSolve(k, trans, kx);
        std::vector<float> rhs = singles(b);
        s.run(trans, rhs);
        const double d = normwiseDifference(s.x, kx);
        if (!(d <= 1e-3)) {
            std::printf("BR48C and KLU disagree on %d rows%s: %.3g; nothing timed\n", n,
                        trans ? " (transpose)" : "", d);
            return false;
        }
    }

    const int batch = std::max(4, static_cast<int>(2'000'000 / n));
    std::vector<std::vector<float>> ours;
    std::vector<std::vector<double>> sources, theirs(static_cast<std::size_t>(batch));
    for (int i = 0; i < batch; ++i) {
        sources.push_back(randomRhs(n, 100 + static_cast<unsigned>(i)));
        ours.push_back(singles(sources.back()));
    }
    std::vector<double> oursTimes, theirsTimes;
    for (int round = 0; round <= 7; ++round) {  // round 0 is the warm-up
        for (int i = 0; i < batch; ++i) theirs[i] = sources[i];
        const double t1 = bench_rounds::seconds([&] {
            for (int i = 0; i < batch; ++i) s.run(trans, ours[i]);
        });
        const double t2 = bench_rounds::seconds([&] {
            for (int i = 0; i < batch; ++i) kluSolve(k, trans, theirs[i]);
        });
        if (round == 0) continue;
        oursTimes.push_back(t1 / batch);
        theirsTimes.push_back(t2 / batch);
    }
    const double tOurs = bench_rounds::median(oursTimes), tTheirs = bench_rounds::median(theirsTimes);
    const std::int64_t entries = k.entriesWalked();
    const double bytesOurs = factorBytes(entries, n, 4), bytesTheirs = factorBytes(entries, n, 8);
    const std::int64_t lu = static_cast<std::int64_t>(k.lp[n] - n) + k.up[n];
    std::printf("%s rows %d  nnz(A) %d  nnz(L)+nnz(U) %lld  off-diagonal %d  blocks %d  entries walked %lld\n",
                trans ? "transpose:" : "solve:    ", n, a.ap[n], static_cast<long long>(lu), k.fp[n], k.nblocks,
                static_cast<long long>(entries));
    // The targets hold for the plain solve; the transposed one is timed
    // for information only.
    const auto verdict = [trans](bool met) -> std::string {
        if (trans) return "information, no target";
        return std::string("target at most 1.0: ") + (met ? "met" : "MISSED");
    };
    std::printf("  per solve      BR48C %10.3f us   KLU %10.3f us   ratio %.2f (%s)\n", tOurs * 1e6, tTheirs * 1e6,
                tOurs / tTheirs, verdict(tOurs <= tTheirs).c_str());
    std::printf("  per entry      BR48C %10.3f ns   KLU %10.3f ns\n", tOurs / entries * 1e9,
                tTheirs / entries * 1e9);
    std::printf("  bytes walked   BR48C %10.0f      KLU %10.0f\n", bytesOurs, bytesTheirs);
    const double perByteOurs = tOurs / bytesOurs, perByteTheirs = tTheirs / bytesTheirs;
    std::printf("  per byte       BR48C %10.4f ns   KLU %10.4f ns   ratio %.2f (%s)\n", perByteOurs * 1e9,
                perByteTheirs * 1e9, perByteOurs / perByteTheirs, verdict(perByteOurs <= perByteTheirs).c_str());
    figures = {n, tOurs / entries, tTheirs / entries};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("BR48C (single precision, 4-byte reals and indices) against KLU (double precision, 8-byte reals,\n"
                "4-byte indices), JOB 1 per right-hand side on the same factors; medians of 7 rounds.\n");
    if (!selfCheck()) return 1;
    std::vector<int> sizes{10'000, 100'000, 1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    for (const bool trans : {false, true}) {
        std::vector<SizeFigures> all;
        for (const int n : sizes) {
            SizeFigures figures;
            if (!timeSize(n, trans, figures)) return 1;
            all.push_back(figures);
        }
        if (all.size() > 1)
            std::printf("  time per entry from %d to %d rows: BR48C x%.2f, KLU x%.2f\n", all.front().n, all.back().n,
                        all.back().oursPerEntry / all.front().oursPerEntry,
                        all.back().theirsPerEntry / all.front().theirsPerEntry);
    }
    return 0;
}
