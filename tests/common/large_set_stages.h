// The stages of a run of pulsar whose Command file ends with a set
// statement of a hundred million elements, told from outside the run by
// what it has written and read and by its resident memory, as /proc shows
// them: for the tests that signal such a run in each stage and for the
// benchmark of how soon it then ends. Header only, without GoogleTest, so
// that the benchmarks take it too.
#pragma once

#include <array>
#include <cstdint>

#include "tests/common/process_progress.h"

namespace testing_support {

// A set statement of a hundred million elements, which keeps a run busy
// for seconds while it shows no line.
inline constexpr const char* kLargeSet = "xset S (c1 - c99999999) ;";
// The bytes its names take, in the element file and in the element table:
// 99999999 names of 12 characters.
inline constexpr std::int64_t kLargeSetBytes = std::int64_t{99999999} * 12;

// How far into a stage the run is when it is signalled: a quarter of the
// names, so that most of the stage is still to come.
inline constexpr std::int64_t kWellInto = kLargeSetBytes / 4;

// A stage of the run: its name, whether a run is well into it, and whether
// a run that ended (its counts and peak memory at the end) stopped before
// the stage ran to its end.
struct LargeSetStage {
    const char* name;
    bool (*reached)(const ProcessProgress&);
    bool (*stoppedWithin)(const ProcessProgress&);
};

// The stages in their order: the names made and written to the element
// file; the element table filled with blanks (its memory taken); the names
// read from the element file into the table. Each is told apart from the
// others, so that a look at the run that comes late does not take a later
// stage for an earlier one.
inline constexpr std::array<LargeSetStage, 3> kLargeSetStages = {{
    {"making the names and writing them to the element file",
     [](const ProcessProgress& p) { return p.bytesWritten >= kWellInto && p.bytesWritten < kLargeSetBytes; },
     [](const ProcessProgress& end) { return end.bytesWritten >= 0 && end.bytesWritten < kLargeSetBytes; }},
    {"filling the element table",
     [](const ProcessProgress& p) {
         return p.bytesWritten >= kLargeSetBytes && p.peakResidentBytes >= kWellInto && p.bytesRead >= 0 &&
                p.bytesRead < kWellInto;
     },
     [](const ProcessProgress& end) { return end.peakResidentBytes >= 0 && end.peakResidentBytes < kLargeSetBytes; }},
    {"reading the names into the element table",
     [](const ProcessProgress& p) { return p.bytesRead >= kWellInto && p.bytesRead < kLargeSetBytes; },
     [](const ProcessProgress& end) { return end.bytesRead >= 0 && end.bytesRead < kLargeSetBytes; }},
}};

}  // namespace testing_support
