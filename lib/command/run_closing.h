// Closing the run files at the end of a run (zgcmf): the files the run
// set-up opened, the Auxiliary files and the EXS scratch file. The files a
// user wants are kept and echoed, work files and new result files left
// incomplete are deleted, and the Solution file's summary goes into the
// report file. At a normal end a new result file that should be complete
// but is not is an internal error.
#pragma once

#include <cstdint>

#include "command/run_file_opening.h"
#include "services/fixed_text.h"

namespace command {

// What the main program tells zgcmf besides the run set-up's arguments and
// the shared records.
struct RunEnd {
    // The updates switch: the Solution file is closed with it even
    // without a simulation.
    bool Updates = false;
    // Levels results go on the Solution file (with program::dolevl).
    bool LevelsResults = false;
    // The number of complementarities.
    std::int32_t Complementarities = 0;
};

// Closes every run file whose open flag is set and clears the flag, giving
// its unit back; a CVL file wanted and opened by the run set-up but never
// written is deleted. ERRTXT beginning with "E" is the error end: incomplete new
// files are deleted quietly and the Command file is named in three lines.
// The CDK (CND) work file is deleted at every end unless debug flag 124
// keeps the work files. A failing close leaves its error text and
// the following files are still closed; the internal errors "E-EQS should
// be kept", "E-SLN should be kept", "E-SLX should be kept" and "E-SAVELU
// should be false" arise only at a normal end, with the advice and the
// trace line "ZGCMF". Debug flag 9 deletes a complete new Equations file;
// debug flag 124 keeps the memory-sharing work files.
void zgcmf(const RunFileArguments& run, const RunEnd& end, services::CharField errtxt);

}  // namespace command
