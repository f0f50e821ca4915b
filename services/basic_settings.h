// qvbas1: the basic settings of a run, held for the whole run. Members are
// added by the parts of the library that own them (command line, program
// location, sparse writing, arithmetic problems).
#pragma once

namespace services {

struct BasicSettings {
    // True once the run clock (qvcpu) has been read successfully; timings
    // are reported only then.
    bool ClockRead = false;
    // Header Array files are written in sparse form where few values are
    // not zero (basic option WHS).
    bool WriteSparse = false;
    // Sparse header reads and writes are reported on the terminal (basic
    // option ESH).
    bool EchoSparse = false;
    // The largest share of non-zero values with which an array is still
    // written in sparse form.
    float SparseThreshold = 0.4f;
};

// The one record of the run.
inline BasicSettings qvbas1;

}  // namespace services
