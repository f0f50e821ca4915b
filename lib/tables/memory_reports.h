// The memory reports of a run: the coefficient and simulation-related
// arrays (zgmem1), the arrays sized by the model tables (zgmem2) and the
// total with the sparse-matrix store (zgtmem). zgmem1 and zgmem2 keep their
// figures in tables::zgmemwf, where zgtmem reads them.
//
// Every figure is a 64-bit integer number of bytes, so that the arrays of
// a large run (beyond 2 GB) are counted and printed in full; the megabyte
// figures are 4-byte reals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/debug_options.h"
#include "services/fixed_text.h"

namespace tables {

using DebugFlags = std::array<std::int32_t, services::kDebugFlagCount>;

// What the main program tells zgmem1: the caller code ("zg" or "rv"), the
// switches, the method name, and the sizes of the run's arrays.
struct CoefficientMemoryRequest {
    std::string_view Caller = "zg";
    bool Simulation = false;
    bool ShocksPresent = false;
    std::string_view Method = "      ";
    bool Equations = false;
    // The closure statements are present, the equations are wanted or the
    // SVI file is to be written.
    bool SystemArrays = false;
    bool Scaling = false;
    // The positions of the real and integer coefficient stores.
    std::int64_t RealPositions = 0;
    std::int64_t IntegerPositions = 0;
    std::int64_t TLVAL = 0;
    std::int64_t MMNCOL = 0;
    std::int64_t MMNROW = 0;
    std::int64_t MMCOMP = 0;
    // The size of NewtErr.
    std::int64_t NewtErrSize = 1;
    std::int64_t DUCMEM = 0;
    std::int64_t DSMRES = 0;
    std::int64_t MBNCOL = 0;
    // The largest updated coefficient.
    std::int64_t LargestUpdated = 0;
    // S: the number of subtotals.
    std::int64_t Subtotals = 0;
    std::int64_t Subintervals = 1;
    bool AutomaticAccuracy = false;
    // M: the number of multi-step solutions.
    std::int64_t MultiStepSolutions = 1;
};

// The counts zgmem2 is given, in the order of its table, as the main
// program forms them.
struct TableMemoryCounts {
    std::int64_t NUMCMV = 0;
    std::int64_t Actions = 0;                 // NUMIG + NEXIG
    std::int64_t ActionCoefficientRefs = 0;   // NUMRIG + 2 NEXST + NEXWR + NEXDS
    std::int64_t Sets = 0;                    // NUMST + NEXST
    std::int64_t Subsets = 0;                 // NUMSS + NEXSS
    std::int64_t NUMCS = 0;
    std::int64_t NCSSTN = 0;
    std::int64_t Writes = 0;                  // NUMWR + NEXWR
    std::int64_t NUMRD = 0;
    std::int64_t LogicalFiles = 0;            // NUMFL + NEXFL + 3
    std::int64_t NUMVC = 0;
    std::int64_t NVCSTN = 0;
    std::int64_t NUMEQ = 0;
    std::int64_t NEQSTN = 0;
    std::int64_t CondensedVariables = 0;
    std::int64_t BacksolvedVariables = 0;
    std::int64_t CondensedArguments = 0;
    std::int64_t BacksolvedArguments = 0;
    // P and the interpreting simulator's sizes (rvmxi members 1 to 7;
    // member 3 is not used), for caller "rv".
    std::int64_t P = 0;
    std::array<std::int64_t, 7> Interpreter{};
};

// The sparse sizes and switches zgtmem reports on.
struct TotalMemoryRequest {
    bool AutomaticAccuracy = false;
    std::int64_t Subintervals = 1;
    bool Simulation = false;
    bool EquationsWithoutSimulation = false;
    // MMNZ, MMNZ1, MMNZ2 (the first triple) and the second triple.
    std::array<std::int64_t, 3> First{};
    std::array<std::int64_t, 3> Second{};
    bool BR48 = false;
    std::int64_t LHSNZBIG = 1;
};

// Estimates the coefficient and simulation-related arrays, prints the
// figure in megabytes and keeps the component figures in zgmemwf.
void zgmem1(const CoefficientMemoryRequest& request, const DebugFlags& debug, services::CharField errtxt);
// Estimates the arrays sized by the model tables, prints it in bytes and
// keeps it in zgmemwf.
void zgmem2(std::string_view caller, bool equations, bool simulation, const TableMemoryCounts& counts,
            const DebugFlags& debug, services::CharField errtxt);
// Prints the total memory used so far by all arrays. An error text that
// comes in (a failure path) is kept, the detailed lines printed, and the
// text given back unchanged.
void zgtmem(const TotalMemoryRequest& request, const DebugFlags& debug, services::CharField errtxt);

// The text of a figure MB in megabytes as the reports print it (6 or 10
// characters, right-aligned); false when it cannot be written.
bool megabyteText(float mb, std::string& text);

}  // namespace tables
