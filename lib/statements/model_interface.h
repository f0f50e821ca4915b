// The model interface: the fixed routine names through which the library
// reaches the model's generated code. Every executable links exactly one
// model that defines them (the program's own model, or a test model); the
// library never names the model's arrays, only coefficient numbers (1-based
// positions in the model's tables).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace statements {

// Allocates coefficient CSNO's array with the current sizes SSZ (MMNST
// entries) of its argument sets, initialised as zgincf asks; a number
// outside the model's coefficients does nothing.
void ssal1c(int csno, int mmnst, const tables::NumberArray<std::int32_t>& ssz, services::CharField errmes);
// Allocates coefficients 1 to NUMCS whose post-simulation letter is "n".
void ssalac(int numcs, const tables::TextArray<1>& cspostsim, int mmnst, const tables::NumberArray<std::int32_t>& ssz,
            services::CharField errmes);
// Frees every allocated coefficient array.
void ssdaac(services::CharField errmes);
// Copies coefficient CSNO's values, first index fastest, into the work
// array of its type (real: DRCMEM values of RCMEM; integer: DICMEM values
// of ICMEM), from the work array's first element.
void ssctri(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
            std::span<float> rcmem, std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes);
// The reverse of ssctri: the work array's values into the coefficient.
void ssritc(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
            std::span<float> rcmem, std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes);

// The array of a coefficient as the model holds it, for moving its values
// in place: the values, first index fastest (REALS for a real coefficient,
// INTEGERS for an integer one; the other is empty), and the extent of each
// of its seven dimensions (1 beyond its arguments).
struct CoefficientArray {
    bool integer = false;
    std::span<float> reals;
    std::span<std::int32_t> integers;
    std::array<std::int64_t, 7> extents{1, 1, 1, 1, 1, 1, 1};
};
// ARRAY := the array of coefficient CSNO; false when the model has no such
// coefficient or its array is not allocated.
bool coefficientArray(int csno, CoefficientArray& array);

// Frees the arrays of the model's updates and variables.
void ssdauc(services::CharField errmes);
// Copies coefficient CSNO's updated values into the update store.
void ssctu(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t ducmem,
           std::span<float> ucmem, services::CharField errmes);
// The printable name of equation EQUATION for the residual check's
// warnings: NAME (128 characters) and its LENGTH. A model without equations
// sets nothing.
void qveqn1(int equation, services::CharField name, int& length, services::CharField errmes);
// Moves variable values into the simulation results (CODE "F").
void ssvfts(std::string_view code, int count, services::CharArrayView letters, std::int64_t dsmres,
            std::span<float> simres, services::CharField errmes);

// ---- The statement groups

// What the main program hands to the statement groups on every pass, and
// the groups on to the executors: the data-file units and what is open on
// them, the columns of the actual-file-name table read and written on this
// pass, the solution, subinterval and pass numbering, the pass switches,
// the Display file's settings, the settings of the range tests and their
// two verdicts (that every value is in range so far, which the main
// program reads back after the groups, and that the subinterval is
// accepted; an executor clears them).
struct GroupContext {
    std::int32_t RDUN = 0;
    std::int32_t LFNORD = 0;
    std::int32_t WRUN = 0;
    std::int32_t LFNOWR = 0;
    char LFFOWR = ' ';
    std::int32_t RDFSNO = 0;
    std::int32_t WRFSNO = 0;
    std::int32_t Subinterval = 0;
    std::int32_t Subintervals = 0;
    std::int32_t ATTEMPT = 0;
    std::int32_t Solution = 0;
    std::int32_t SHOWNPASS = 0;
    std::int32_t SHOWNPASSES = 0;
    bool FIRSTOFSOL1 = false;
    bool FSTPAS = false;
    bool LATERPASS = false;
    bool ECHORD = false;
    bool AllValuesInRange = true;
    // The Auxiliary Statement file's unit (AXSUN) and the number of
    // logical files.
    std::int32_t AXSUN = 0;
    std::int32_t Files = 0;
    // The form passed to the Header Array writers, the text order of
    // writes to the terminal and the text-write setting.
    std::int32_t WriteForm = 0;
    std::string TerminalOrder = "row";
    std::int32_t TextWriteSetting = 0;
    // The direct-access coefficient work file: unit and record length.
    std::int32_t WorkUnit = 0;
    std::int32_t WorkRecordLength = 0;
    // The Display file: unit, page width, length and decimals, the three
    // switches, and the page number and the lines used on that page, which
    // the displays update and the main program keeps for the whole run.
    std::int32_t DisplayUnit = 0;
    std::int32_t PageWidth = 80;
    std::int32_t PageLength = 58;
    std::int32_t Decimals = 6;
    bool NewPagePerCoefficient = false;
    bool SuppressIdenticalRows = false;
    bool OneDimensionAsRow = false;
    std::int32_t DisplayMember4 = 1;
    std::int32_t DisplayMember5 = 15;
    // Writes in update mode are due on this pass; updated values are
    // written on the last pass of the last subinterval.
    bool UpdateWrites = false;
    bool KeepUpdates = false;
    // Element names read from files must follow the naming rules.
    bool SERTAB = true;
    // The range tests: of initial values ('y', 'w', 'n') and of updated or
    // extrapolated values ('u', 'e', 'b', 'w', 'n'); the current and the
    // minimum subinterval length, the automatic-accuracy letter and the
    // verdict that the subinterval is accepted. Their counts are the
    // shared record program::zgrcw1.
    char InitialRangeTests = 'n';
    char UpdatedRangeTests = 'n';
    double SubintervalLength = 0.0;
    float MinimumSubintervalLength = 0.0f;
    char AccuracyLetter = ' ';
    bool SubintervalAccepted = true;
};

// The model's statements in statement order, in three groups: the main
// program calls m00001 and m00002, then carries out the Command file's
// extra actions, then calls m00003, on every pass.
void m00001(GroupContext& context, services::CharField errmes);
void m00002(GroupContext& context, services::CharField errmes);
void m00003(GroupContext& context, services::CharField errmes);

}  // namespace statements
