// Work-file records.
#include "headerarray/work_records.h"

#include "headerarray/value_chains.h"

namespace headerarray {

using detail::valuesIn;
using detail::valuesOut;
using services::CharField;

namespace {

// The three integers before the elements count against the record limit.
constexpr int kWorkReserved = 3;

}  // namespace

// Saves part of an integer array.
void wr1i1(int unit, int dim, std::span<const int> array, int s, int n, int recordLimit,
           CharField errtxt) {
    detail::writeValueChain(unit, dim, valuesOut(array), s, n,
                            detail::valuesPerRecord(recordLimit, kWorkReserved, false, sizeof(int)),
                            std::nullopt, "WR1I1", errtxt);
}

// Saves part of a real array.
void wr1r1(int unit, int dim, std::span<const float> array, int s, int n, int recordLimit,
           CharField errtxt) {
    detail::writeValueChain(unit, dim, valuesOut(array), s, n,
                            detail::valuesPerRecord(recordLimit, kWorkReserved, false, sizeof(float)),
                            std::nullopt, "WR1R1", errtxt);
}

// Saves part of a character array.
void wr1c1(int unit, int dim, services::CharArrayView array, int s, int n, int recordLimit,
           CharField errtxt) {
    detail::writeValueChain(unit, dim, valuesOut(array), s, n,
                            detail::valuesPerRecord(recordLimit, kWorkReserved, true, array.length),
                            std::nullopt, "WR1C1", errtxt);
}

// Restores an integer array.
void rd1i1(int unit, int dim, std::span<int> array, int s, int& n, CharField errtxt) {
    detail::readValueChain(unit, dim, std::nullopt, valuesIn(array), s, n, std::nullopt, nullptr,
                           "RD1I1", errtxt);
}

// Restores a real array.
void rd1r1(int unit, int dim, std::span<float> array, int s, int& n, CharField errtxt) {
    detail::readValueChain(unit, dim, std::nullopt, valuesIn(array), s, n, std::nullopt, nullptr,
                           "RD1R1", errtxt);
}

// Restores a character array.
void rd1c1(int unit, int dim, CharArrayRef array, int s, int& n, CharField errtxt) {
    detail::readValueChain(unit, dim, std::nullopt, valuesIn(array), s, n, std::nullopt, nullptr,
                           "RD1C1", errtxt);
}

}  // namespace headerarray
