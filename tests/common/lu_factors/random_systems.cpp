// Random block triangular systems.
#include "tests/common/lu_factors/random_systems.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace testing_support {

namespace {

// A random value between -1 and 1.
double uniform(std::mt19937& gen) { return std::uniform_real_distribution<double>(-1.0, 1.0)(gen); }

// A random permutation of 1..N.
std::vector<int> randomOrder(std::mt19937& gen, int n) {
    // Draws from the caller's generator, so each call shifts the values of everything drawn after
    // it.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), gen);
    return order;
}

}  // namespace

// Builds the matrix in permuted form first, where the blocks are contiguous, then scatters it
// through two random orders. Adding or moving a draw changes the system a seed gives.
BlockSystem randomBlockSystem(std::uint32_t seed, const std::vector<int>& orders,
                              const std::vector<bool>& triangular, bool upper, double density) {
    std::mt19937 gen(seed);
    int n = 0;
    for (int order : orders) n += order;
    Dense p(n, n);  // the permuted matrix
    std::vector<int> blockOf(static_cast<std::size_t>(n) + 1);
    int first = 1;
    for (std::size_t k = 0; k < orders.size(); ++k) {
        const int last = first + orders[k] - 1;
        for (int i = first; i <= last; ++i) blockOf[i] = static_cast<int>(k);
        if (triangular[k]) {
            for (int j = first; j <= last; ++j) {
                // The size lies between 1 and 2 with either sign, so a triangular block has no
                // zero on its diagonal, which buildBr48 would reject.
                p(j, j) = (gen() % 2 ? 1.0 : -1.0) * (1.0 + 0.5 * (1.0 + uniform(gen)));
                for (int i = first; i < j; ++i)
                    if (std::bernoulli_distribution(0.6)(gen)) p(i, j) = uniform(gen);
            }
        } else {
            // A diagonally heavy block, its rows then shuffled.
            const int order = orders[k];
            Dense d(order, order);
            // The diagonal is at least order in size, and the order - 1 others in a row add up to
            // at most order - 1. For order 3 that is 3 against 2, so the block is strictly
            // diagonally dominant and nonsingular.
            for (int i = 1; i <= order; ++i)
                for (int j = 1; j <= order; ++j)
                    d(i, j) = i == j ? (gen() % 2 ? 1.0 : -1.0) * (order + 1.0 + uniform(gen))
                                     : (std::bernoulli_distribution(0.7)(gen) ? uniform(gen) : 0.0);
            const std::vector<int> shuffle = randomOrder(gen, order);
            for (int i = 1; i <= order; ++i)
                for (int j = 1; j <= order; ++j) p(first + i - 1, first + j - 1) = d(shuffle[i - 1], j);
        }
        first = last + 1;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // The strict comparison leaves out the diagonal blocks, and the opposite side keeps
            // its zeros.
            const bool outside = upper ? blockOf[i] < blockOf[j] : blockOf[i] > blockOf[j];
            if (outside && std::bernoulli_distribution(density)(gen)) p(i, j) = uniform(gen);
        }
    BlockSystem s;
    s.rowOrder = randomOrder(gen, n);
    s.colOrder = randomOrder(gen, n);
    s.a = Dense(n, n);
    // The inverse of permuted: applying that to s.a with the same orders gives p back.
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) s.a(s.rowOrder[r - 1], s.colOrder[c - 1]) = p(r, c);
    return s;
}

std::vector<double> randomVector(std::uint32_t seed, int n) {
    std::mt19937 gen(seed);
    std::vector<double> v(static_cast<std::size_t>(n));
    // The factor 1/3 has no finite binary form; values stay within 4/3 of zero.
    for (double& x : v) x = uniform(gen) + 1.0 / 3.0 * uniform(gen);
    return v;
}

Dense perturbed(const Dense& a, std::uint32_t seed, double size) {
    std::mt19937 gen(seed);
    Dense p = a;
    for (int j = 1; j <= a.cols(); ++j)
        for (int i = 1; i <= a.rows(); ++i)
            if (p(i, j) != 0.0) p(i, j) *= 1.0 + size * uniform(gen);
    return p;
}

}  // namespace testing_support
