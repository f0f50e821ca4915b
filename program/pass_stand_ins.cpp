// The stand-ins of the pass planner, its finders and the averages file
// writer.
#include "program/pass_stand_ins.h"

#include "tables/stores/model_tables.h"
#include "tables/stores/run_tables.h"

namespace program {

void zgrftd(bool valueFiles, bool extraPass, services::CharField) {
    plannerCalls.push_back({valueFiles, extraPass});
    tables::RunTables& r = tables::rvinc5;
    for (int i = 1; i <= r.NUMIG; ++i) r.doig(i).assign("n");
    tables::ModelTables& t = tables::rvinc1;
    for (int i = 1; i <= t.NUMCS; ++i) t.cscalc(i).assign("n");
}

namespace {

void noneFound(std::int32_t& action, services::FixedString& code, std::int32_t& count, std::int32_t& flag) {
    action = 1;
    code.clear();
    count = 0;
    flag = 1;
}

}  // namespace

void zglss(std::int32_t& action, services::FixedString& code, std::int32_t& count, std::int32_t& flag,
           services::CharField) {
    noneFound(action, code, count, flag);
}

void zglssw(std::int32_t& action, services::FixedString& code, std::int32_t& count, std::int32_t& flag,
            services::CharField) {
    noneFound(action, code, count, flag);
}

void zgwavc(int, services::CharField) { ++averagesCalls; }

}  // namespace program
