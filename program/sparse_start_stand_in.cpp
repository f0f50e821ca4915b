// Stand-in: nothing is taken.
#include "program/sparse_start_stand_in.h"

namespace program {

void zgsnz(std::string_view, bool, std::int64_t&, std::int64_t&, std::int64_t&, command::StatementStore&,
           services::CharField) {}

}  // namespace program
