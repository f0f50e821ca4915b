// The stages of a run of pulsar whose Command file ends with a set
// statement of many elements, told from outside the run by what it has
// written and read and by its resident memory, as /proc shows them: for
// the tests that signal such a run in each stage and for the benchmark of
// how soon it then ends. Header only, without GoogleTest, so that the
// benchmarks take it too.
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

// A stage of the run: its name, and how much of it a run has done, by
// what the run had done then, for a set whose names take SET_BYTES bytes
// (-1 when unknown): the bytes of the names written to the element file,
// of the element table's memory taken, or of the names read from the
// element file, each with the few bytes the run wrote, held or read
// besides; 0 before the stage began, SET_BYTES or more once it is done.
struct LargeSetStage {
    const char* name;
    std::int64_t (*done)(const ProcessProgress&, std::int64_t setBytes);
};

// The stages in their order: the names made and written to the element
// file; the element table filled with blanks (its memory taken); the names
// read from the element file into the table.
inline constexpr std::array<LargeSetStage, 3> kLargeSetStages = {{
    {"making the names and writing them to the element file",
     [](const ProcessProgress& p, std::int64_t) { return p.bytesWritten; }},
    {"filling the element table",
     [](const ProcessProgress& p, std::int64_t setBytes) -> std::int64_t {
         if (p.bytesWritten < 0 || p.peakResidentBytes < 0) return -1;
         return p.bytesWritten < setBytes ? 0 : p.peakResidentBytes;
     }},
    {"reading the names into the element table", [](const ProcessProgress& p, std::int64_t) { return p.bytesRead; }},
}};

// A run is well into STAGE, with most of it still to come, when it has done
// a quarter to a half of it.
inline bool wellInto(const LargeSetStage& stage, const ProcessProgress& p, std::int64_t setBytes = kLargeSetBytes) {
    const std::int64_t done = stage.done(p, setBytes);
    return done >= setBytes / 4 && done < setBytes / 2;
}

// A run that ended (its counts and peak memory at the end) stopped before
// STAGE ran to its end.
inline bool stoppedWithin(const LargeSetStage& stage, const ProcessProgress& end,
                          std::int64_t setBytes = kLargeSetBytes) {
    const std::int64_t done = stage.done(end, setBytes);
    return done >= 0 && done < setBytes;
}

}  // namespace testing_support
