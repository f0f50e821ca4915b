// Stand-ins: nothing is done.
#include "program/simulation_stand_ins.h"

namespace program {

void zgwmve(int, const tables::TextArray<15>&, const tables::NumberArray<std::int32_t>&, int, int,
            const tables::NumberArray<float>&, const tables::NumberArray<float>&, const tables::NumberArray<float>&,
            const tables::NumberArray<float>&, const tables::NumberArray<std::int32_t>&, const tables::TextArray<1>&,
            services::CharField) {}

void zgcppr(std::string_view, int, bool, services::CharField, std::int32_t&, std::int32_t&, std::span<std::int32_t>,
            std::int32_t&, bool&, RangeTestCounts&, bool&, bool, int, services::CharField) {}

void zgcpep(const tables::Complementarities&, services::CharField) {}

void zgnewt(bool, bool, bool, int, int, std::string_view, int, int, int, int, bool, bool, services::CharField) {}

void zgcshs(std::string_view, int, int, int, bool, double, double, services::CharField) {}

void zgceps(int, const tables::NumberArray<float>&, int, int, bool, bool, int, int, bool, int, int,
            services::CharField) {}

void zgssim(std::string_view, bool, char, int, const RangeTestCounts&, services::CharField) {}

}  // namespace program
