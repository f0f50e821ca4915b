// The executable of the model pulsar: hands the command line to the
// services and runs the main program, which ends the process.
#include <string>
#include <vector>

#include "headerarray/creation_info.h"
#include "program/main_program.h"
#include "services/command_line.h"
#include "services/open_files.h"

int main(int argc, char** argv) {
    services::setCommandLineWords(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    services::setCreationInfoReader(headerarray::rcrepw);
    program::zgprog();
}
