// The commands of the README's section "Running it yourself", run as a user
// would run them from the root of a clone after "make run": each shell block
// of the section in a fresh shell (stopping at its first failing command),
// in a scratch folder that stands in for the clone (the repository's own
// top-level entries and "build" linked there, never what a user added to
// the clone, such as the folders these very commands make), must end with
// exit status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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

// The top-level entries of the files the repository tracks (as git lists
// them, whoever owns the clone); empty when git cannot tell.
std::set<std::string> trackedEntries(const fs::path& root) {
    const testing_support::Outcome r = testing_support::runChild(
        "/bin/sh", {"-c", R"(exec git -c safe.directory='*' -C "$0" ls-files -z)", root.string()});
    std::set<std::string> entries;
    if (r.status != 0) return entries;
    std::istringstream names(r.out);
    for (std::string name; std::getline(names, name, '\0');) {
        if (!name.empty()) entries.insert(name.substr(0, name.find('/')));
    }
    return entries;
}

// The clone as the commands see it: the repository's own top-level entries
// and "build", the build folder of these tests.
void standInForTheClone(const fs::path& folder) {
    const fs::path root = testing_support::sourceRoot();
    const std::set<std::string> entries = trackedEntries(root);
    ASSERT_FALSE(entries.empty()) << "git lists no tracked file in " << root;
    for (const std::string& name : entries) fs::create_symlink(root / name, folder / name);
    fs::create_directory_symlink(testing_support::buildRoot(), folder / "build");
}

TEST(ReadmeCommands, RunningItYourselfEndsWithStatusZero) {
    const fs::path readmeFile = testing_support::sourceRoot() / "README.md";
    const std::string readme = testing_support::ScratchDir::readFile(readmeFile.string());
    const std::vector<std::string> blocks = shellBlocksOf(readme, kReadmeSection);
    ASSERT_FALSE(blocks.empty()) << "no shell block in the README's section " << kReadmeSection;

    testing_support::ScratchDir scratch;
    ASSERT_NO_FATAL_FAILURE(standInForTheClone(scratch.path()));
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
