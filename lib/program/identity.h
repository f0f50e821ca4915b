// The identity of the model program pulsar, which its start of run reports
// and checks.
#pragma once

#include <string_view>

namespace program {

constexpr std::string_view kIdentity = "<pulsar 01-APR-2008 (a ZEMLO-generated program)>";
constexpr std::string_view kYears = "2006-2008";
constexpr std::string_view kProgramKind = "ZGPROG";
constexpr int kProgramVersion = 34000;
// The program options the command line may carry.
constexpr int kProgramOptionWords = 15;

}  // namespace program
