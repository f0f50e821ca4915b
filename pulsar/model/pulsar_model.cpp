// The model pulsar's coefficient arrays and the routines of the model
// interface: 26 coefficients, two integer set mappings and 24 reals, with
// their argument sets by set number; the hooks do nothing in this model,
// which has no variables, equations or updates.
#include <cstdint>
#include <span>
#include <string_view>

#include "pulsar/model/pulsar_c1.h"
#include "statements/coefficient_arrays.h"
#include "statements/model_interface.h"

namespace pulsar {

// A function-local static is built on the first call and lives to the end of the run, so the
// routines below and the statement groups all work on the same arrays.
statements::CoefficientArrays& pulsar_c1() {
    static statements::CoefficientArrays arrays = [] {
        statements::CoefficientArrays a;
        // These are set numbers, one per argument in index order; a repeated number is a further
        // dimension, so {2, 1, 1} has three.
        const std::vector<int> s2_1{2, 1}, s2_6_1{2, 6, 1}, s2_1_1{2, 1, 1}, s3_6_1{3, 6, 1}, s12_1_1{12, 1, 1};
        // Position in this list is the coefficient number and true marks an integer mapping: the
        // 12th entry, {9, 1}, is C00012, which m00001 allocates only after set 9 is read.
        // Inserting or moving an entry renumbers the later ones, which the groups name by number.
        a.describe({
            {true, {11}},  {true, {12}},  {false, {3, 1}}, {false, s3_6_1},  {false, s2_6_1},  {false, s2_6_1},
            {false, s2_1}, {false, s2_1}, {false, s2_1},   {false, s2_1},    {false, s2_1_1},  {false, {9, 1}},
            {false, s3_6_1}, {false, s2_6_1}, {false, s2_6_1}, {false, s2_1}, {false, s2_1},   {false, s2_1},
            {false, s2_1}, {false, s2_1_1}, {false, s2_1_1}, {false, s2_1_1}, {false, s12_1_1}, {false, s12_1_1},
            {false, s12_1_1}, {false, s12_1_1},
        });
        return a;
    }();
    return arrays;
}

}  // namespace pulsar

namespace statements {

using pulsar::pulsar_c1;

// The sizes are taken from SSZ at the call, so the coefficient's sets must be read first.
void ssal1c(int csno, int, const tables::NumberArray<std::int32_t>& ssz, services::CharField errmes) {
    pulsar_c1().allocate(csno, ssz, errmes);
}

void ssalac(int numcs, const tables::TextArray<1>& cspostsim, int, const tables::NumberArray<std::int32_t>& ssz,
            services::CharField errmes) {
    pulsar_c1().allocateAll(numcs, cspostsim, ssz, errmes);
}

void ssdaac(services::CharField errmes) { pulsar_c1().freeAll(errmes); }

// The flag true copies from coefficient to work array; ssritc passes false for the reverse.
void ssctri(int, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem, std::span<float> rcmem,
            std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes) {
    pulsar_c1().copy(true, ssz, csno, drcmem, rcmem, dicmem, icmem, errmes);
}

void ssritc(int, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem, std::span<float> rcmem,
            std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes) {
    pulsar_c1().copy(false, ssz, csno, drcmem, rcmem, dicmem, icmem, errmes);
}

bool coefficientArray(int csno, CoefficientArray& array) { return pulsar_c1().array(csno, array); }

// This and the hooks below leave ERRMES and their other arguments untouched.
void ssdauc(services::CharField) {}

void ssctu(int, const tables::NumberArray<std::int32_t>&, int, std::int64_t, std::span<float>, services::CharField) {}

void qveqn1(int, services::CharField, int&, services::CharField) {}

void ssvfts(std::string_view, int, services::CharArrayView, std::int64_t, std::span<float>, services::CharField) {}

}  // namespace statements
