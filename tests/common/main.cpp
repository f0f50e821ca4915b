// The main program of every test program: installs what every program
// installs at start-up, moves a run of one test into a working folder of its
// own, then runs the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "headerarray/creation_info.h"
#include "services/open_files.h"

namespace {

// CTest runs each test case alone ("--gtest_filter=Suite.Test"), all of a
// test program's cases at once in one folder. A run of a single test works
// in a fresh folder named after it inside the current one, so tests that
// write files under fixed names never meet. A run of several tests (a
// pattern, or no filter) stays where it was started.
bool selectsOneTest(const std::string& filter) {
    return !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
}

bool enterPrivateFolder(const std::string& testName) {
    std::string folderName = testName;
    for (char& c : folderName)
        if (c == '/') c = '_';
    const std::filesystem::path folder = std::filesystem::current_path() / folderName;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    if (!ec) std::filesystem::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot work in the folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    services::setCreationInfoReader(headerarray::rcrepw);
    ::testing::InitGoogleTest(&argc, argv);
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (!::testing::GTEST_FLAG(list_tests) && ::testing::GTEST_FLAG(internal_run_death_test).empty() &&
        selectsOneTest(filter) && !enterPrivateFolder(filter))
        return 1;
    return RUN_ALL_TESTS();
}
