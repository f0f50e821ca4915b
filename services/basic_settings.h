// qvbas1: the basic settings of a run, held for the whole run. Members are
// added by the parts of the library that own them (command line, program
// location, sparse writing, arithmetic problems).
#pragma once

namespace services {

struct BasicSettings {
    // True once the run clock (qvcpu) has been read successfully; timings
    // are reported only then.
    bool ClockRead = false;
};

// The one record of the run.
inline BasicSettings qvbas1;

}  // namespace services
