// Test helpers for runs of pulsar on the example: every test runs the
// program in its own scratch folder with the relative name of the Command
// file, as make run does, so that the scratch files named after the
// Command file (EL2, EXS, INF) stay in that folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/child_run.h"

namespace testing_support {

// The pulsar program where the build put it, its Auxiliary files beside it.
std::string pulsarProgram();
// The model's description (pulsar/pulsar.model).
std::string pulsarModel();
// The example's source folder (pulsar/example).
std::filesystem::path exampleSource();
// The root of the source tree and of the build tree these tests belong to
// (the folders that hold pulsar/example).
std::filesystem::path sourceRoot();
std::filesystem::path buildRoot();

// Copies the example's files into FOLDER: pulsar.cmf and start.cmf, and
// the data file pulsar_in.har that the build wrote.
void copyExample(const std::filesystem::path& folder);

// The statements that name the example's data files: the least a Command
// file of a run of pulsar holds.
inline const std::string kDataFileStatements = "file PDATA = pulsar_in.har ;\nfile POUT = pulsar_out.txt ;\n";

// Writes the Command file NAME in FOLDER holding TEXT and the statements
// above, and copies the example's data file pulsar_in.har beside it.
void writeRunnableCommandFile(const std::filesystem::path& folder, const std::string& name, const std::string& text);

// Runs pulsargen with OPTIONS ("--variant NAME", "--scale r,t,f,d,s",
// "--values distinct SEED") into FOLDER and answers the program a run there
// calls: when the Auxiliary files written differ from those beside the
// program, a copy of the program in FOLDER (the program opens the files
// beside itself, by its resolved path), else the program itself. PROGRAM
// is pulsar, or a program built as pulsar is (named pulsar, its Auxiliary
// files beside it). Throws std::runtime_error with pulsargen's messages
// when it fails.
std::string writeGenerated(const std::filesystem::path& folder, const std::vector<std::string>& options,
                           const std::string& program = pulsarProgram());

// Runs PROGRAM with "-cmf CMF" in the current folder.
Outcome runPulsar(const std::string& program, const std::string& cmf);

}  // namespace testing_support
