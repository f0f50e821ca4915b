// Stand-ins: nothing is done; zgnewt and zgcshs record their calls.
#include "program/simulation_stand_ins.h"

namespace program {

void zgcppr(std::string_view, int, bool, services::CharField, std::int32_t&, std::int32_t&, std::span<std::int32_t>,
            std::int32_t&, bool&, RangeTestCounts&, bool&, bool, int, services::CharField) {}

void zgcpep(const tables::Complementarities&, services::CharField) {}

void zgnewt(bool extrapolationSolution, bool, bool newton, int shownPass, int, std::string_view, int solution, int,
            int, int, bool preliminaryPass, bool, services::CharField) {
    newtonCalls.push_back({extrapolationSolution, newton, shownPass, solution, preliminaryPass});
}

void zgcshs(std::string_view action, int, int solution, int subinterval, bool, double, double,
            services::CharField) {
    shockCheckCalls.push_back({std::string(action), solution, subinterval});
}

void zgceps(int, const tables::NumberArray<float>&, int, int, bool, bool, int, int, bool, int, int,
            services::CharField) {}

void zgssim(std::string_view, bool, char, int, const RangeTestCounts&, services::CharField) {}

}  // namespace program
