// One-dimensional record blocks.
#include "headerarray/record_blocks.h"

#include "headerarray/value_chains.h"

namespace headerarray {

using detail::valuesIn;
using detail::valuesOut;
using services::CharField;

namespace {

// The items before the values that count against the record limit.
constexpr int kReserved = 4;

}  // namespace

// Writes a block of strings.
void wr1c1b(int unit, int d, services::CharArrayView vector, int s, int n, int limit,
            std::string_view blanks, CharField errtxt) {
    detail::writeValueChain(unit, d, valuesOut(vector), s, n,
                            detail::valuesPerRecord(limit, kReserved, true, vector.length), blanks,
                            "WR1C1B", errtxt);
}

// Writes a block of integers.
void wr1i1b(int unit, int d, std::span<const int> vector, int s, int n, int limit,
            std::string_view blanks, CharField errtxt) {
    detail::writeValueChain(unit, d, valuesOut(vector), s, n,
                            detail::valuesPerRecord(limit, kReserved, false, sizeof(int)), blanks,
                            "WR1I1B", errtxt);
}

// Writes a block of reals.
void wr1r1b(int unit, int d, std::span<const float> vector, int s, int n, int limit,
            std::string_view blanks, CharField errtxt) {
    detail::writeValueChain(unit, d, valuesOut(vector), s, n,
                            detail::valuesPerRecord(limit, kReserved, false, sizeof(float)), blanks,
                            "WR1R1B", errtxt);
}

// Reads a block of strings.
void r1c1bd(int unit, int d, std::string_view dimName, CharArrayRef vector, int s, int& nRead,
            std::string_view blanks, CharField buffer, CharField errtxt) {
    detail::readValueChain(unit, d, dimName, valuesIn(vector), s, nRead, blanks, &buffer,
                           "R1C1BD", errtxt);
}

// Reads a block of integers.
void r1i1bd(int unit, int d, std::string_view dimName, std::span<int> vector, int s, int& nRead,
            std::string_view blanks, CharField buffer, CharField errtxt) {
    detail::readValueChain(unit, d, dimName, valuesIn(vector), s, nRead, blanks, &buffer,
                           "R1I1BD", errtxt);
}

// Reads a block of reals.
void r1r1bd(int unit, int d, std::string_view dimName, std::span<float> vector, int s,
            int& nRead, std::string_view blanks, CharField buffer, CharField errtxt) {
    detail::readValueChain(unit, d, dimName, valuesIn(vector), s, nRead, blanks, &buffer,
                           "R1R1BD", errtxt);
}

// Reads a block of integers; the room for it is a consistency check.
void rd1i1b(int unit, int d, std::span<int> vector, int s, int& nRead, std::string_view blanks,
            CharField buffer, CharField errtxt) {
    detail::readValueChain(unit, d, std::nullopt, valuesIn(vector), s, nRead, blanks, &buffer,
                           "RD1I1B", errtxt);
}

}  // namespace headerarray
