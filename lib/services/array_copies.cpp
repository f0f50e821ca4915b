// Copies of arrays of up to seven dimensions after bound checks.
#include "services/array_copies.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "services/assertions.h"
#include "services/error_return.h"

namespace services {

namespace {

// The check labels, by dimension: lower bounds, counts, upper ends.
constexpr std::array<std::string_view, 7> kLowerLabels = {
    "E 1 110", "E 1 120", "E 1 130", "E 1 140", "E 1 150", "E 1 160", "E 1 170"};
constexpr std::array<std::string_view, 7> kCountLabels = {
    "E 1 210", "E 1 220", "E 1 230", "E 1 240", "E 1 250", "E 1 260", "E 1 270"};
constexpr std::array<std::string_view, 7> kUpperLabels = {
    "E 1 310", "E 1 320", "E 1 330", "E 1 340", "E 1 350", "E 1 360", "E 1 370"};
// The checks that the base arrays A and B hold the declared shape.
constexpr std::string_view kSourceShapeLabel = "E 1 410";
constexpr std::string_view kTargetShapeLabel = "E 1 420";

// The number of elements of the declared shape D (every size at least 0),
// held at a bound far above any array that memory can hold.
std::int64_t shapeElements(std::span<const int, 7> d) {
    constexpr std::int64_t kHeld = std::int64_t{1} << 62;
    std::int64_t product = 1;
    for (int v : d)
        if (v == 0) return 0;
    for (int v : d) product = product > kHeld / v ? kHeld : product * v;
    return product;
}

// Checks the section (LO, N) against the declared sizes D and the sizes of
// the base arrays; on failure the error text holds the failed check's label.
bool sectionChecked(std::span<const int, 7> d, std::span<const int, 7> lo,
                    std::span<const int, 7> n, std::size_t sizeA, std::size_t sizeB,
                    CharField errtxt) {
    for (std::size_t k = 0; k < 7; ++k) {
        tstlei(1, lo[k], kLowerLabels[k], errtxt);
        if (isError(errtxt)) return false;
    }
    for (std::size_t k = 0; k < 7; ++k) {
        tstlei(0, n[k], kCountLabels[k], errtxt);
        if (isError(errtxt)) return false;
    }
    for (std::size_t k = 0; k < 7; ++k) {
        tstleiWide(std::int64_t{lo[k]} + n[k] - 1, d[k], kUpperLabels[k], errtxt);
        if (isError(errtxt)) return false;
    }
    const std::int64_t elements = shapeElements(d);
    tstleiWide(elements, static_cast<std::int64_t>(sizeA), kSourceShapeLabel, errtxt);
    if (isError(errtxt)) return false;
    tstleiWide(elements, static_cast<std::int64_t>(sizeB), kTargetShapeLabel, errtxt);
    return !isError(errtxt);
}

// Copies the section (LO, N) of A into B, both of declared sizes D, the
// seventh index outermost and each run along the first dimension in one
// piece. The section has been checked.
template <class T>
void copySection(std::span<const int, 7> d, std::span<const T> a, std::span<T> b,
                 std::span<const int, 7> lo, std::span<const int, 7> n) {
    for (int count : n)
        if (count == 0) return;
    // Element strides of the seven dimensions and the offset of the
    // section's first element.
    std::array<std::int64_t, 7> stride{};
    stride[0] = 1;
    for (std::size_t k = 1; k < 7; ++k) stride[k] = stride[k - 1] * d[k - 1];
    std::int64_t first = 0;
    for (std::size_t k = 0; k < 7; ++k) first += (std::int64_t{lo[k]} - 1) * stride[k];

    const auto run = static_cast<std::size_t>(n[0]);
    const T* from = a.data();
    T* to = b.data();
    std::int64_t at7 = first;
    for (int i7 = 0; i7 < n[6]; ++i7, at7 += stride[6]) {
        std::int64_t at6 = at7;
        for (int i6 = 0; i6 < n[5]; ++i6, at6 += stride[5]) {
            std::int64_t at5 = at6;
            for (int i5 = 0; i5 < n[4]; ++i5, at5 += stride[4]) {
                std::int64_t at4 = at5;
                for (int i4 = 0; i4 < n[3]; ++i4, at4 += stride[3]) {
                    std::int64_t at3 = at4;
                    for (int i3 = 0; i3 < n[2]; ++i3, at3 += stride[2]) {
                        std::int64_t at2 = at3;
                        for (int i2 = 0; i2 < n[1]; ++i2, at2 += stride[1])
                            std::copy_n(from + at2, run, to + at2);
                    }
                }
            }
        }
    }
}

template <class T>
void copyChecked(std::span<const int, 7> d, std::span<const T> a, std::span<T> b,
                 std::span<const int, 7> lo, std::span<const int, 7> n, std::string_view name,
                 CharField errtxt) {
    if (!sectionChecked(d, lo, n, a.size(), b.size(), errtxt)) {
        peret(name);
        return;
    }
    copySection(d, a, b, lo, n);
}

constexpr std::array<int, 7> kFirstIndices = {1, 1, 1, 1, 1, 1, 1};

}  // namespace

void qveqar(std::span<const int, 7> d, std::span<const float> a, std::span<float> b,
            std::span<const int, 7> lo, std::span<const int, 7> n, CharField errtxt) {
    copyChecked(d, a, b, lo, n, "QVEQAR", errtxt);
}

void qveqai(std::span<const int, 7> d, std::span<const std::int32_t> a, std::span<std::int32_t> b,
            std::span<const int, 7> lo, std::span<const int, 7> n, CharField errtxt) {
    copyChecked(d, a, b, lo, n, "QVEQAI", errtxt);
}

void qveqr7(std::span<const int, 7> d, std::span<const float> a, std::span<float> b,
            CharField errtxt) {
    qveqar(d, a, b, kFirstIndices, d, errtxt);
    failedWithTrace(errtxt, "QVEQR7");
}

void qveqi7(std::span<const int, 7> d, std::span<const std::int32_t> a, std::span<std::int32_t> b,
            CharField errtxt) {
    qveqai(d, a, b, kFirstIndices, d, errtxt);
    failedWithTrace(errtxt, "QVEQI7");
}

}  // namespace services
