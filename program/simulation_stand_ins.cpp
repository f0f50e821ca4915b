// Stand-ins for the simulation-control routines: nothing is done.
#include "program/simulation_stand_ins.h"

namespace program {

void zgcaa(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, std::string_view, std::string_view, services::CharField) {}

void zgirwa(services::CharField) {}

void zgwmve(int, const tables::TextArray<15>&, const tables::NumberArray<std::int32_t>&, int, int,
            const tables::NumberArray<float>&, const tables::NumberArray<float>&, const tables::NumberArray<float>&,
            const tables::NumberArray<float>&, const tables::NumberArray<std::int32_t>&, const tables::TextArray<1>&,
            services::CharField) {}

void zgerwa(services::CharField) {}

void zgface(std::string_view, std::string_view, int, std::int32_t, int, int, int, std::span<const std::int32_t>,
            std::span<const std::int32_t>, services::CharField) {}

void pkrens(std::int32_t, services::CharField) {}

}  // namespace program

namespace program {

void zgtmem(std::int32_t, int, bool, bool, std::span<const std::int32_t, 3>, std::span<const std::int32_t, 3>, bool,
            services::CharField) {}

}  // namespace program
