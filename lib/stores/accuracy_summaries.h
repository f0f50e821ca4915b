// The accuracy-summary store (qvaccsum): the printable lines of the two
// accuracy summaries of a simulation, one of the variables' results and
// one of the updated data, which the summary writer puts on Header Array
// files.
//
// Each summary has its lines (132 characters each, allocated by
// zgacsall), the number of lines in use and a one-letter type: "1" one
// summary, "o" an overall summary, blank when there is none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// The length of one summary line.
inline constexpr std::size_t kSummaryLineLength = 132;

// An allocatable array of summary lines; line K is LINES(K).
using SummaryLines = TextArray<kSummaryLineLength>;

struct AccuracySummaryStore {
    SummaryLines VarAccSumStrings;
    SummaryLines DataAccSumStrings;
    // Lines in use.
    std::int32_t VarAccSumCount = 0;
    std::int32_t DataAccSumCount = 0;
    char VarAccSumType = ' ';
    char DataAccSumType = ' ';
    // The number of lines last given to zgacsall.
    std::int32_t VarAccSumSize = 0;
    std::int32_t DataAccSumSize = 0;
};
inline AccuracySummaryStore qvaccsum;

// Allocates the lines of the variable summary (SUMTYPE 'v') or of the data
// summary ('d') afresh: frees them when allocated, records N, allocates N
// blank lines (none for N below 1), sets the line count to 0 and the type
// to blank. Any other SUMTYPE is "E-Unexpected SumType".
void zgacsall(char sumType, int n, services::CharField errtxt);

}  // namespace tables
