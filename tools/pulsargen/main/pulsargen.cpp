// The program pulsargen: writes the files of a run of pulsar into a folder.
//   pulsargen MODEL FOLDER [--variant NAME] [--scale r,t,f,d,s]
//             [--values repeated|distinct SEED]
// reads the model's description MODEL and writes into FOLDER the Auxiliary
// files pulsar.axs and pulsar.axt, the data file pulsar_in.har, the Command
// file pulsar.cmf and, for the text-read variants, v03.txt. Errors go to
// standard error; the exit status is then 1 (2 for a wrong command line).
#include <iostream>
#include <string>
#include <vector>

#include "headerarray/standalone_run.h"
#include "services/error_return.h"
#include "tools/pulsargen/pulsargen.h"

int main(int argc, char** argv) {
    services::FixedString err = services::newErrorText();
    headerarray::startStandaloneRun(err);
    if (services::isError(err)) {
        std::cerr << "pulsargen: " << err.trimmed() << '\n';
        return 1;
    }
    return pulsargen::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cerr);
}
