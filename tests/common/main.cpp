// The main program of every test program: installs what every program
// installs at start-up, then runs the tests.
#include <gtest/gtest.h>

#include "headerarray/creation_info.h"
#include "services/open_files.h"

int main(int argc, char** argv) {
    services::setCreationInfoReader(headerarray::rcrepw);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
