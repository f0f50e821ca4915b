// The main program of the model pulsar: starts the run, and ends it.
#include <string>
#include <vector>

#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_end.h"
#include "services/run_start.h"

namespace {

constexpr std::string_view kIdentity = "<pulsar 01-APR-2008 (a ZEMLO-generated program)>";
constexpr std::string_view kYears = "2006-2008";
constexpr std::string_view kProgramKind = "ZGPROG";
constexpr int kProgramVersion = 34000;
// The program options the command line may carry.
constexpr int kProgramOptionWords = 15;

}  // namespace

int main(int argc, char** argv) {
    services::setCommandLineWords(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    services::qvbas1.DimOtherWords = kProgramOptionWords;

    services::FixedString ident(services::kIdentityLength, kIdentity);
    services::FixedString errtxt = services::newErrorText();
    services::qvstrt(ident, kYears, true, false, kProgramKind, kProgramVersion, errtxt);
    if (services::isError(errtxt)) services::peret("ZGPROG");
    services::qvstop(errtxt);
}
