// The start values of the main program's shared records.
#include "run_records/shared_records.h"

#include "services/constants.h"
#include "services/fixed_text.h"

namespace program {

void setRecordStartValues() {
    cplog1 = {};
    cplog5 = true;
    cplog6 = true;
    cplog7 = false;
    cplog8 = true;
    dolevl = true;
    orsng = {};
    pkwens = 0;
    psimmod1 = {};
    zgdspl = {};
    zglowacc = 0;
    zgnzbg = {};
    zgpostsim1 = {};
    zgrcw1 = {};
    zgrcw2 = {};

    // The page size is the built-in one; the keys are always known.
    services::FixedString unused = services::newErrorText();
    zgdspi = {};
    services::qvbnf1("page width", zgdspi.PageWidth, unused);
    services::qvbnf1("page length", zgdspi.PageLength, unused);
    zgdspi.Decimals = 6;

    zgpf1 = {};
    zgpf1.Subintervals = 1;
    zgpf1.ReusePivots = true;
    zgpf1.IterativeRefinement = true;

    // This program always works with the preliminary pass; the scheme flags
    // of the stores follow it.
    zgprei = {};
    zgprei.SchemeInForce = true;
    zgtpri = {};
    zgtpri.Scheme = zgprei.SchemeInForce;
    zgtpei = {};
    zgtpei.Scheme = zgprei.SchemeInForce;
    zgtpsi = {};
    zgtpsi.Scheme = zgprei.SchemeInForce;
    zgtpei.AllStores = zgtpri.Scheme && zgtpei.Scheme && zgtpsi.Scheme;
}

}  // namespace program
