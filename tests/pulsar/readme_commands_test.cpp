// The commands of the README's section "Running it yourself", run as a user
// would run them from the root of a clone after "make run": each shell block
// of the section in a fresh shell (stopping at its first failing command),
// in a scratch folder that stands in for the clone (the source folders and
// "build" linked there), must end with exit status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/child_run.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReadmeSection = "## Running it yourself";

// The shell blocks ("```sh" to "```") of the README's section HEADING, up to
// the next heading of its level.
std::vector<std::string> shellBlocksOf(const std::string& readme, std::string_view heading) {
    std::vector<std::string> blocks;
    std::istringstream in(readme);
    bool inSection = false;
    std::string* block = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (block != nullptr) {
            if (line == "```") {
                block = nullptr;
            } else {
                *block += line + "\n";
            }
        } else if (line.starts_with("## ")) {
            inSection = line == heading;
        } else if (inSection && line == "```sh") {
            block = &blocks.emplace_back();
        }
    }
    return blocks;
}

// The clone as the commands see it: every entry of the source folder but
// the build folders and the repository, and "build", the build folder of
// these tests.
void standInForTheClone(const fs::path& folder) {
    for (const fs::directory_entry& e : fs::directory_iterator(testing_support::sourceRoot())) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("build") || name == ".git") continue;
        fs::create_symlink(e.path(), folder / name);
    }
    fs::create_directory_symlink(testing_support::buildRoot(), folder / "build");
}

TEST(ReadmeCommands, RunningItYourselfEndsWithStatusZero) {
    const fs::path readmeFile = testing_support::sourceRoot() / "README.md";
    const std::string readme = testing_support::ScratchDir::readFile(readmeFile.string());
    const std::vector<std::string> blocks = shellBlocksOf(readme, kReadmeSection);
    ASSERT_FALSE(blocks.empty()) << "no shell block in the README's section " << kReadmeSection;

    testing_support::ScratchDir scratch;
    standInForTheClone(scratch.path());
    bool generated = false;
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        generated = generated || block.find("pulsargen") != std::string::npos;
        const testing_support::Outcome r = testing_support::runChild("/bin/sh", {"-e", "-c", block});
        EXPECT_EQ(r.status, 0) << "standard output:\n" << r.out << "\nstandard error:\n" << r.err;
    }
    EXPECT_TRUE(generated) << "the section runs no pulsargen";
}

}  // namespace
