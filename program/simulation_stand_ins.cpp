// Stand-ins: nothing is done.
#include "program/simulation_stand_ins.h"

namespace program {

void zgwmve(int, const tables::TextArray<15>&, const tables::NumberArray<std::int32_t>&, int, int,
            const tables::NumberArray<float>&, const tables::NumberArray<float>&, const tables::NumberArray<float>&,
            const tables::NumberArray<float>&, const tables::NumberArray<std::int32_t>&, const tables::TextArray<1>&,
            services::CharField) {}

}  // namespace program
