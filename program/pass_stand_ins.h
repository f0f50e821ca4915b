// Stand-ins for the routines of the passes that are not built yet. Each
// keeps the routine's name and what the passes hand it, records its call
// (so that the passes can be checked before the routines exist) and
// succeeds; each is replaced when its routine is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/fixed_text.h"

namespace program {

// zgrftd, the pass planner (stand-in): marks every action ("doig") and
// every coefficient ("cscalc") "n". VALUEFILES: the coefficient value files
// are written after this pass; EXTRAPASS: this is the extra pass and its
// temporary UDC file is written.
void zgrftd(bool valueFiles, bool extraPass, services::CharField errtxt);
// zglss and zglssw, the finders of the last set or subset action and of the
// last set, subset or write action (stand-ins): the "none" results, action
// "1" with a blank code, count 0 and flag 1.
void zglss(std::int32_t& action, services::FixedString& code, std::int32_t& count, std::int32_t& flag,
           services::CharField errtxt);
void zglssw(std::int32_t& action, services::FixedString& code, std::int32_t& count, std::int32_t& flag,
            services::CharField errtxt);

// zgwavc, the writer of the averages file (stand-in): writes nothing.
void zgwavc(int avcUnit, services::CharField errtxt);

// What the stand-ins above were called with, in order.
struct PlannerCall {
    bool valueFiles = false;
    bool extraPass = false;
};
inline std::vector<PlannerCall> plannerCalls;
inline int averagesCalls = 0;

}  // namespace program
