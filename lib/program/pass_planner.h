// The pass planner and its two finders.
//
// The planner decides, once per planned pass, which actions of the action
// list (tables::rvinc5: igtp, ncsrig, csrig, igpostsim) are carried out on
// the pass and which coefficients (tables::rvinc1) must be calculated on
// it: one letter per action in doig and one per coefficient in cscalc,
// "y" or "n". It works backwards from what the pass must produce to the
// formulas and reads that feed it.
//
// Besides the request below it reads the shared records of the pass: the
// solve plan (zgpf1: pass, solution, subinterval), the post-simulation
// passes (zgpostsim1), the preliminary-pass scheme (zgprei), the range
// tests (zgrcw2), the levels switch (dolevl), the complementarity runs
// (cplog1, cplog1a), the assertion setting (command::zgbas1) and the debug
// flags.
#pragma once

#include <cstdint>

#include "services/fixed_text.h"

namespace program {

// What the main program tells the planner.
struct PlanRequest {
    // Debug flag 14: every read and formula on every pass.
    bool DOALLI = false;
    // The unit of the Auxiliary Table file.
    int AuxTableUnit = 0;
    // Writes, displays and assertions are to be done; displays and
    // terminal writes at all steps (option DWS).
    bool WRITETODO = false;
    bool DISPTODO = false;
    bool ASSERTTODO = false;
    bool DWSDISP = false;
    bool DWSWRITE = false;
    // A simulation is wanted; one is possible; the head's simulation switch
    // before the options combined it.
    bool SIMWANT = false;
    bool SIMPOSS = false;
    bool ModelSimulation = false;
    // On the first pass no update coefficients are marked unless a
    // simulation is done.
    bool FirstPassNoUpdates = false;
    // The run started from existing Equations and BCV files.
    bool ExistingFiles = false;
    // The number of the model's own actions, and the head's switches for
    // its displays, writes and assertions.
    std::int32_t NMODELACT = 0;
    bool MODELDISP = false;
    bool MODELWRITE = false;
    bool MODELASSERT = false;
    // The coefficient value files are written after this pass; this is the
    // extra pass and its UDC file is written.
    bool ValueFiles = false;
    bool ExtraPass = false;
    // The two switches above mark every coefficient (true) or those of the
    // model's main part, the first MainPartCount.
    bool AllCoefficients = false;
    std::int32_t MainPartCount = 0;
    // The number of entries of csrig in use.
    std::int64_t ReferencesInUse = 0;
};

// zgrftd: makes the plan of the pass in doig and cscalc. The echo of
// Header Array reads is off while it runs and restored before it returns.
void zgrftd(const PlanRequest& request, services::CharField errtxt);

// What the two finders answer: the code of the action found ("1 " none),
// its ordinal among the actions of its code or its position, and the flag
// (0 when an action of the kind lies among the extra actions, else 1).
struct LastAction {
    services::FixedString Code{2};
    std::int32_t Number = 0;
    std::int32_t Flag = 1;
};

// zglss: the last set or subset action of the action list; NMODELACT the
// number of the model's own actions.
LastAction zglss(std::int32_t nmodelact);
// zglssw: the last set or subset action, or write to the terminal or to a
// new text file; with THIRDCLOSURE the code "dn" past the last action.
LastAction zglssw(std::int32_t nmodelact, bool thirdClosure);

}  // namespace program
