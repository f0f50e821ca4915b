// Work-file records.
#include "headerarray/work_records.h"

#include "headerarray/value_chains.h"

namespace headerarray {

using detail::ValuesIn;
using detail::ValuesOut;
using services::CharField;

namespace {

// The three integers before the elements count against the record limit.
constexpr int kReserved = 3;

// Presents the array as bytes with an element width and a count, so that integers, reals and text
// go through the same chain routines. Nothing is copied: the result points into the caller's array
// and must not outlive it.
template <class T>
ValuesOut numbersOut(std::span<const T> array) {
    return {reinterpret_cast<const char*>(array.data()), sizeof(T), array.size()};
}

// The counterpart for reading: values stored through the result land directly in the caller's
// array.
template <class T>
ValuesIn numbersIn(std::span<T> array) {
    return {reinterpret_cast<char*>(array.data()), sizeof(T), array.size()};
}

}  // namespace

// Saves part of an integer array.
void wr1i1(int unit, int dim, std::span<const int> array, int s, int n, int recordLimit,
           CharField errtxt) {
    // The record limit is turned into a number of elements per record before the chain is written.
    // The width given here has to agree with the one numbersOut takes from the element type.
    detail::writeValueChain(unit, dim, numbersOut(array), s, n,
                            detail::valuesPerRecord(recordLimit, kReserved, false, sizeof(int)),
                            std::nullopt, "WR1I1", errtxt);
}

// Saves part of a real array.
void wr1r1(int unit, int dim, std::span<const float> array, int s, int n, int recordLimit,
           CharField errtxt) {
    detail::writeValueChain(unit, dim, numbersOut(array), s, n,
                            detail::valuesPerRecord(recordLimit, kReserved, false, sizeof(float)),
                            std::nullopt, "WR1R1", errtxt);
}

// Saves part of a character array.
void wr1c1(int unit, int dim, services::CharArrayView array, int s, int n, int recordLimit,
           CharField errtxt) {
    // Text elements have no fixed width, so the array's own element length serves both as the
    // width of the values and in working out how many fit a record.
    detail::writeValueChain(unit, dim, ValuesOut{array.data, array.length, array.count}, s, n,
                            detail::valuesPerRecord(recordLimit, kReserved, true, array.length),
                            std::nullopt, "WR1C1", errtxt);
}

// Restores an integer array.
void rd1i1(int unit, int dim, std::span<int> array, int s, int& n, CharField errtxt) {
    // Restoring takes no record limit, unlike saving; n is passed by reference.
    detail::readValueChain(unit, dim, std::nullopt, numbersIn(array), s, n, std::nullopt, nullptr,
                           "RD1I1", errtxt);
}

// Restores a real array.
void rd1r1(int unit, int dim, std::span<float> array, int s, int& n, CharField errtxt) {
    detail::readValueChain(unit, dim, std::nullopt, numbersIn(array), s, n, std::nullopt, nullptr,
                           "RD1R1", errtxt);
}

// Restores a character array.
void rd1c1(int unit, int dim, CharArrayRef array, int s, int& n, CharField errtxt) {
    // The element length comes from the receiving array, so no byte view has to be made by
    // numbersIn.
    detail::readValueChain(unit, dim, std::nullopt, ValuesIn{array.data, array.length, array.count},
                           s, n, std::nullopt, nullptr, "RD1C1", errtxt);
}

}  // namespace headerarray
