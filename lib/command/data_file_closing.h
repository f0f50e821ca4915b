// Closing the data files: zgcdf at a change of phase (after a pass, between
// the steps of a solution, at the end of a subinterval) closes the files
// open on the data-file units and deletes the intermediate files the next
// phase no longer needs; zgcdfe at the end of the run deletes the temporary
// converted copies of original files and, at an error end, closes what is
// still open, keeping new and final updated files and deleting the
// intermediate ones.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "services/debug_options.h"
#include "services/fixed_text.h"
#include "stores/run_tables.h"

namespace command {

// The data-file units and what is open on them: the reading unit RDUN with
// the logical file LFNORD read through column RDFSNO, the writing unit WRUN
// with the logical file LFNOWR written in column WRFSNO and its form LFFOWR
// ("h" for a Header Array file). A tracker 0 means nothing is open.
struct DataFileUnits {
    std::int32_t RDUN = 0;
    std::int32_t LFNORD = 0;
    std::int32_t RDFSNO = 0;
    std::int32_t WRUN = 0;
    std::int32_t LFNOWR = 0;
    std::int32_t WRFSNO = 0;
    services::FixedString LFFOWR{1};
};

// What zgcdf reads of the run besides the tables and the units.
struct PhaseSettings {
    // Program flags 11 (intermediate extra data) and 13 (updated data pass
    // between the steps of a solution through files).
    bool Flag11 = false;
    bool Flag13 = false;
    // zgrcw1 member 1: automatic accuracy (0 or 1).
    std::int32_t AutomaticAccuracy = 0;
    // The main program's column-parity switch (read at phase "e" only).
    bool ParitySwitch = false;
    // zgpf1 members 1 and 2: this subinterval and the number of them.
    std::int32_t Subinterval = 1;
    std::int32_t Subintervals = 1;
};

// At the change of phase PHASE ("c" end of a pass, "u" within a solution,
// "e" end of a subinterval): closes the units of UNITS, then deletes the
// intermediate files of FILES (NUMFL logical files, MMNFL rows) that are no
// longer needed, or cuts the final updated file back to its Creation
// Information at the last subinterval. Debug flag 6 of DEBUG keeps the
// subinterval files. Failures fill ERRTXT with the trace line "ZGCDF".
void zgcdf(std::string_view phase, int mmnfl, int numfl, const tables::RunTables& files, DataFileUnits& units,
           const PhaseSettings& settings, const std::array<std::int32_t, services::kDebugFlagCount>& debug,
           services::CharField errtxt);

// The units of the extrapolation files, zgun1 members 19 to 22: the files of
// columns 5, 6 and 7, and of columns 2, 8 and 9.
using ExtrapolationUnits = std::array<std::int32_t, 4>;

// At the end of the run: deletes the temporary copies of original files
// and, when ERRTXT reports an error, closes the data files still open and
// the created ones, keeping new and final updated files (with an
// information line) and deleting intermediate ones. EXTRAPOLATING says the
// run extrapolates from several step counts (its open files are on UNITS19).
// ERRTXT comes back as it came, unless deleting a copy failed at a normal
// end (trace "ZGCDFE").
void zgcdfe(int mmnfl, int numfl, const tables::RunTables& files, DataFileUnits& units, bool flag11,
            bool extrapolating, const ExtrapolationUnits& units19, services::CharField errtxt);

}  // namespace command
