// The golden checker as a program, for CTest:
//   pulsar_golden_check RUN_FOLDER [GOLDEN_FOLDER]
// compares the files of a run of the example in RUN_FOLDER with the golden
// files (tests/pulsar/golden by default) and writes each difference on a
// line of standard error; the exit status is 0 when they match, 1 when they
// differ, 2 for a wrong command line.
#include <iostream>

#include "headerarray/standalone_run.h"
#include "services/error_return.h"
#include "tests/pulsar/golden.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: pulsar_golden_check RUN_FOLDER [GOLDEN_FOLDER]\n";
        return 2;
    }
    services::FixedString err = services::newErrorText();
    headerarray::startStandaloneRun(err);
    if (services::isError(err)) {
        std::cerr << "pulsar_golden_check: " << err.trimmed() << '\n';
        return 2;
    }
    const std::vector<std::string> found =
        pulsar_testing::compareRun(argv[1], argc == 3 ? argv[2] : PULSAR_GOLDEN_FOLDER);
    for (const std::string& line : found) std::cerr << line << '\n';
    return found.empty() ? 0 : 1;
}
