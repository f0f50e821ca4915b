// The start values of the option statements' records.
#include "command/option_records.h"

namespace command {

void setOptionRecordStartValues() {
    zgincf = {};
    zgincf.Initialise = true;
    newtl = {};
    newtc = 'c';
    newti = {};
    newti.StepsPerEuler = 2;
    newti.ExtraStepsAtEnd = 4;
    newtr = 0.0f;
    newtrptlog = {};
    newtrptlog.AtStart = true;
    zg48or = false;
    zgmkow = false;
    sh0x = {};
    zgbas1 = {};
}

}  // namespace command
