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
#include <optional>
#include <vector>

#include "services/fixed_text.h"

namespace tables {

// The length of one summary line.
inline constexpr std::size_t kSummaryLineLength = 132;

// An allocatable array of summary lines, one after another.
struct SummaryLines {
    std::optional<std::vector<char>> lines;

    bool allocated() const { return lines.has_value(); }
    // The number of lines allocated (0 while not allocated).
    std::size_t extent() const { return lines ? lines->size() / kSummaryLineLength : 0; }
    // Line K (1-based, 1 to extent()) as a writable field.
    services::CharField line(int k);
    // The lines as a list of fields.
    services::CharArrayView view() const;
};

struct AccuracySummaryStore {
    SummaryLines VarAccSumStrings;
    SummaryLines DataAccSumStrings;
    // Lines in use.
    int VarAccSumCount = 0;
    int DataAccSumCount = 0;
    char VarAccSumType = ' ';
    char DataAccSumType = ' ';
    // The number of lines last given to zgacsall.
    int VarAccSumSize = 0;
    int DataAccSumSize = 0;
};
inline AccuracySummaryStore qvaccsum;

// Allocates the lines of the variable summary (SUMTYPE 'v') or of the data
// summary ('d') afresh: frees them when allocated, records N, allocates N
// blank lines (none for N below 1), sets the line count to 0 and the type
// to blank. Any other SUMTYPE is "E-Unexpected SumType".
void zgacsall(char sumType, int n, services::CharField errtxt);

}  // namespace tables
