// Size texts of arrays of up to seven dimensions.

#include "services/size_text.h"

#include <array>
#include <cstddef>

#include "services/error_return.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace services {

namespace {

constexpr int kMaxDimensions = 7;

}  // namespace

// The size text of the first N dimensions, N from 0 to 7.
void qvcxsz(int n, int d1, int d2, int d3, int d4, int d5, int d6, int d7, CharField text,
            int& len, CharField err) {
    if (n < 0 || n > kMaxDimensions) {
        failHere(err, "E-ACDIM is out of range", "QVCXSZ", true);
        return;
    }
    int k = n;  // a copy: the caller's count stays as it is
    qvcxsz2(k, d1, d2, d3, d4, d5, d6, d7, text, len, err);
    failedWithTrace(err, "QVCXSZ");
}

// The size text D1xD2x...xDK; a negative K is found from the dimensions.
void qvcxsz2(int& k, int d1, int d2, int d3, int d4, int d5, int d6, int d7, CharField text,
             int& len, CharField err) {
    const std::array<int, kMaxDimensions> dims{d1, d2, d3, d4, d5, d6, d7};
    if (k > kMaxDimensions) {
        // There are only seven dimensions to read.
        failHere(err, "E-ACDIM is out of range", "QVCXSZ2", true);
        return;
    }
    if (k < 0) {
        // The last dimension that is 0 or greater than 1 (negative ones are passed over).
        k = 0;
        for (int i = 1; i <= kMaxDimensions; ++i) {
            const int d = dims[zeroBased(i)];
            if (d == 0 || d > 1) k = i;
        }
    }
    const bool scalar = k == 0;
    if (scalar) k = 1;

    text.fill(' ');
    std::size_t used = 0;  // characters written so far
    for (int i = 1; i <= k; ++i) {
        if (i > 1) {
            // No room for the "x" leaves no room for the next number either,
            // and the conversion below refuses it.
            if (used < text.size()) text[used] = 'x';
            ++used;
        }
        const int value = scalar ? 1 : dims[zeroBased(i)];
        int n = 0;
        qvpitc(value, text.sub(used, text.size()), n, err);
        if (failedWithTrace(err, "QVCXSZ2")) return;
        used += static_cast<std::size_t>(n);
    }
    len = static_cast<int>(used);
}

}  // namespace services
