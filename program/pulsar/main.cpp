// The main program of the model pulsar: starts the run, and ends it.
#include <string>
#include <vector>

#include "headerarray/creation_info.h"
#include "program/identity.h"
#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/run_end.h"
#include "services/run_start.h"

using namespace program;

// Runs the program in a fixed order: the command-line words, option count and creation-info reader
// are set before qvstrt starts the run, and qvstop ends it. Both calls share one error text.
int main(int argc, char** argv) {
    // Skips the program name; with argc 0 the range is empty.
    services::setCommandLineWords(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    services::qvbas1.DimOtherWords = kProgramOptionWords;

    services::setCreationInfoReader(headerarray::rcrepw);

    services::FixedString ident(services::kIdentityLength, kIdentity);
    services::FixedString errtxt = services::newErrorText();
    services::qvstrt(ident, kYears, true, false, kProgramKind, kProgramVersion, errtxt);
    if (services::isError(errtxt)) services::peret("ZGPROG");
    services::qvstop(errtxt);
}
