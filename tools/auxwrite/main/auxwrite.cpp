// The program auxwrite: writes the Auxiliary files of a model description.
//   auxwrite DESCRIPTION STEM
// reads DESCRIPTION, derives and checks it, and writes STEM.axs and
// STEM.axt (replacing them). Syntax errors and breaches go to standard
// error with their line numbers; the exit status is then 1 and nothing is
// written.
#include <cstdio>
#include <iostream>

#include "headerarray/standalone_run.h"
#include "services/error_return.h"
#include "tools/auxwrite/description.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION STEM\n", argc > 0 ? argv[0] : "auxwrite");
        return 2;
    }
    services::FixedString err = services::newErrorText();
    headerarray::startStandaloneRun(err);
    if (services::isError(err)) {
        std::cerr << "auxwrite: " << err.trimmed() << '\n';
        return 1;
    }
    return auxwrite::describeAndWrite(argv[1], argv[2], std::cerr);
}
