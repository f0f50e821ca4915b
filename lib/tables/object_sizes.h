// Component counts, size tables and start positions of the model's objects
// around the preliminary pass: the size tables csdim and vcdim filled from
// the set sizes, each stored coefficient's block in the real or integer
// coefficient-value store (or the post-simulation stores), the condensed
// sizes, the component counts of wanted objects, the names and counts of
// the condensed and backsolved variables, their levels flags, their blocks
// of the simulation results, and the number of read pieces of an updated
// coefficient. The tables are those of rvinc1 (model_tables.h) and the set
// sizes those of rvinc5 (run_tables.h). Sizes and totals are 64-bit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// The product of the sizes of COUNT sets listed in STN from position FIRST.
std::int64_t setSizeProduct(const NumberArray<std::int32_t>& stn, std::int64_t first, int count);

// The component count of a coefficient ("cs") or variable ("vc") through
// zgcvsiz; false (with the trace line of TRACE) on a failure.
bool componentCount(std::string_view kind, int number, std::int64_t& n, std::string_view trace,
                    services::CharField err);

// A variable of status STATUS has a block in the simulation results.
bool inResults(char status);

// Before the preliminary pass: the coefficient totals (zgtpri words 1 and
// 2) and the subset-mapping total 0, cswkst 0 for a coefficient kept in the
// value store and -1 for the others, the size tables -1 (unknown) for the
// arguments and 1 beyond, ssmpst 0.
void zgbpre(services::CharField errtxt);

// After the preliminary pass (PASS0) or when the post-simulation stores are
// sized (not PASS0): fills the size tables of the coefficients of that part
// and gives each stored one its block in the real or integer store, with
// the running totals (zgtpri, or psimmod2); closes ssmpst. DONE (zgprei
// word 3) is set true. "E-Unexpected CSTP" for a value type other than r/i.
void zgapr1(std::string_view caller, bool pass0, bool& done, services::CharField errtxt);

// When SIZES is true: fills vcdim (seven arguments at most) and answers the
// condensed rows (over equations "c"), the condensed components (variables
// "c") and the largest condensed or backsolved variable (at least 1); all
// three 0 otherwise.
void zgapr2(std::string_view caller, bool sizes, std::int64_t& rows, std::int64_t& components,
            std::int64_t& largest, services::CharField errtxt);

// The component count of each of NUMBER objects (argument counts NIND, set
// numbers STN one object after another): the product of its set sizes when
// WANTED is "y", 0 for "n"; "E-Unexpected OBINCH" for another letter.
void zgobsz(int number, const NumberArray<std::int32_t>& nind, const NumberArray<std::int32_t>& stn,
            const TextArray<1>& wanted, const NumberArray<std::int32_t>& counts, services::CharField errtxt);

// The names and ncp of the condensed variables (CODE "c") or of the
// condensed and backsolved ones (CODE "b") in NAMES and COUNTS; their
// number must be EXPECTED (check label "E 1 100").
void zgcvc(std::string_view code, int expected, const TextArray<15>& names, const NumberArray<std::int32_t>& counts,
           services::CharField errtxt);

// For the k-th condensed or backsolved variable, LEVELS(k) "y" when it has
// levels results, else "n"; TOTAL sums their ncp. Their number must be
// EXPECTED ("E-Unexpected KBVC").
void zglevc(int expected, const TextArray<1>& levels, std::int64_t& total, services::CharField errtxt);

// Copies the solution column ENDSOL into SIMRES at each condensed or
// backsolved variable's start (zeros for a "B" variable, which has no part
// of ENDSOL); the starts vcwkst must follow each other.
void zgetsp(std::span<const float> endsol, std::span<float> simres, services::CharField errtxt);

// The number of read pieces of coefficient CSNO (1-based): 2 when its
// argument sizes fit the read size, else as many as its values need.
int zgcsmr(int csno, services::CharField errtxt);

}  // namespace tables
