// Routines of the statement language that only the model translator's
// own work reaches (comments, further input lines, its own error reports
// and token store). Here each one refuses the call: it writes that it
// should not be called, fails with "E-Routine should not be called" after
// the internal-error advice, and adds its own trace line.
#pragma once

#include <array>
#include <string_view>

#include "services/fixed_text.h"

namespace extra {

void zmcdfa(services::CharField errtxt);
void zmcdsc(services::CharField errtxt);
void zmsaor(services::CharField errtxt);
void zmscvi(services::CharField errtxt);
void zmsel(services::CharField errtxt);
void zmsesc(services::CharField errtxt);
void zmsgnl(services::CharField errtxt);
void zmsgnt(services::CharField errtxt);
void zmsgsc(services::CharField errtxt);
void zmsme(services::CharField errtxt);
void zmsse(services::CharField errtxt);
void zmssnm(services::CharField errtxt);
void zmttk9(services::CharField errtxt);
void zmincp(services::CharField errtxt);
void zmtmo(services::CharField errtxt);

// Each refusing routine with its name in the trace.
struct RefusedRoutine {
    std::string_view name;
    void (*routine)(services::CharField);
};
inline constexpr std::array<RefusedRoutine, 15> kRefusedRoutines{{{"ZMCDFA", zmcdfa},
                                                                  {"ZMCDSC", zmcdsc},
                                                                  {"ZMSAOR", zmsaor},
                                                                  {"ZMSCVI", zmscvi},
                                                                  {"ZMSEL", zmsel},
                                                                  {"ZMSESC", zmsesc},
                                                                  {"ZMSGNL", zmsgnl},
                                                                  {"ZMSGNT", zmsgnt},
                                                                  {"ZMSGSC", zmsgsc},
                                                                  {"ZMSME", zmsme},
                                                                  {"ZMSSE", zmsse},
                                                                  {"ZMSSNM", zmssnm},
                                                                  {"ZMTTK9", zmttk9},
                                                                  {"ZMINCP", zmincp},
                                                                  {"ZMTMO", zmtmo}}};

}  // namespace extra
