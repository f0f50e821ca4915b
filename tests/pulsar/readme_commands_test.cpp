// The commands of the README's section "Running it yourself", run as a user
// would run them from the root of a clone after "make run": each shell block
// of the section in a fresh shell (stopping at its first failing command),
// in a scratch folder that stands in for the clone (the repository's own
// top-level entries and "build" linked there, never what a user added to
// the clone, such as the folders these very commands make), must end with
// exit status 0. Then claims of the README that a run shows: the error
// texts of its table of wrong Command-file statements, and a background
// run of a script, which ignores SIGINT and ends on SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

// One row of a Markdown table: its cells, without their borders and blanks.
std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream in(row.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        const std::size_t first = cell.find_first_not_of(' ');
        const std::size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The first text between backquotes in CELL; empty when there is none.
std::string quotedIn(const std::string& cell) {
    const std::size_t open = cell.find('`');
    const std::size_t close = open == std::string::npos ? open : cell.find('`', open + 1);
    return close == std::string::npos ? "" : cell.substr(open + 1, close - open - 1);
}

// Each statement of the README's table of wrong Command-file statements,
// added to the example's start.cmf, ends the run with exit status 1 and
// the error text the table gives, on the terminal and in a LOG file.
TEST(ReadmeClaims, EachWrongStatementEndsWithTheErrorTextTheReadmeGives) {
    const std::string readme =
        testing_support::ScratchDir::readFile((testing_support::sourceRoot() / "README.md").string());
    std::istringstream in(readme);
    std::vector<std::pair<std::string, std::string>> rows;  // the statement, its error text
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("| Statement | What is wrong | Error text |")) {
            inTable = true;
        } else if (inTable && line.starts_with("|")) {
            const std::vector<std::string> cells = cellsOf(line);
            if (cells.size() == 3 && !cells[0].starts_with("---")) rows.emplace_back(quotedIn(cells[0]), quotedIn(cells[2]));
        } else {
            inTable = false;
        }
    }
    ASSERT_FALSE(rows.empty()) << "no table of wrong statements in the README";
    for (const auto& [statement, error] : rows) {
        SCOPED_TRACE(statement);
        testing_support::ScratchDir scratch;
        testing_support::copyExample(scratch.path());
        const std::string start = testing_support::ScratchDir::readFile((scratch.path() / "start.cmf").string());
        scratch.writeFile("wrong.cmf", start + statement + "\n");
        const testing_support::Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "wrong.cmf");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(error), std::string::npos) << r.out;
        bool logged = false;
        for (const fs::directory_entry& e : fs::directory_iterator(scratch.path()))
            logged = logged || (e.path().extension() == ".log" &&
                                testing_support::ScratchDir::readFile(e.path().string()).find(error) != std::string::npos);
        EXPECT_TRUE(logged) << "no LOG file holds " << error;
    }
}

// A run started in the background by a shell without job control ignores
// SIGINT (the shell starts it so), and SIGTERM ends it. The run waits at
// its first question, its standard input a FIFO that it holds open itself.
TEST(ReadmeClaims, ABackgroundRunOfAScriptIgnoresSigintAndEndsOnSigterm) {
    testing_support::ScratchDir scratch;
    const std::string script = R"(
mkfifo answers
"$0" <>answers >run.out 2>&1 &
run=$!
tries=0
until grep -q "Your selection" run.out || [ $tries -ge 600 ]; do sleep 0.1; tries=$((tries + 1)); done
kill -INT $run
sleep 0.5
kill -0 $run && echo "alive after SIGINT"
kill $run
wait $run
echo "status $?"
)";
    const testing_support::Outcome r =
        testing_support::runChild("/bin/sh", {"-c", script, testing_support::pulsarProgram()});
    EXPECT_EQ(r.out, "alive after SIGINT\nstatus " + std::to_string(128 + SIGTERM) + "\n") << r.err;
    EXPECT_NE(testing_support::ScratchDir::readFile("run.out").find("(E-Run interrupted by signal SIGTERM)"),
              std::string::npos);
}

}  // namespace
