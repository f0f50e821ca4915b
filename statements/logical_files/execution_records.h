// The shared records that the statement executors own and the run set-up
// and the model-table readers set or read. Members are numbered as the
// records number them (from 1).
#pragma once

namespace statements {

// sh0x: shock statements.
struct ShockSettings {
    // 1: shock statements for a variable with no exogenous component are
    // accepted (false at start).
    bool NoExogenousOk = false;
};
inline ShockSettings sh0x;

// zgrcw1: the range-test and accuracy settings.
struct RangeTestSettings {
    // 1: automatic accuracy is in use (false at start).
    bool AutomaticAccuracy = false;
};
inline RangeTestSettings zgrcw1;

// zgrcw2: the range tests, blank until the run set-up sets them.
struct RangeTestLetters {
    // 1: the range test of initial values ("y", "n" or "w").
    char Initial = ' ';
    // 2: the range test of updated and extrapolated values ("u", "e", "b",
    // "n" or "w").
    char Updated = ' ';
};
inline RangeTestLetters zgrcw2;

}  // namespace statements
