/*
 * Prepares folders for runs of pulsar and starts the program, using paths that the build passes in
 * as macros. A test fills a folder with copyExample or writeRunnableCommandFile and may let
 * writeGenerated put Auxiliary files there. The program that writeGenerated answers is the one to
 * hand to runPulsar.
 */
#include "tests/common/pulsar_run.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, with no error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void copyInto(const fs::path& file, const fs::path& folder) {
    // Without overwrite_existing, a second copy into the same folder would throw.
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

std::string pulsarProgram() { return PULSAR_EXE; }
std::string pulsarModel() { return PULSAR_MODEL; }
fs::path exampleSource() { return PULSAR_EXAMPLE_SOURCE; }
// Both example folders lie at pulsar/example of their tree.
fs::path sourceRoot() { return exampleSource().parent_path().parent_path(); }
fs::path buildRoot() { return fs::path(PULSAR_EXAMPLE_BUILD).parent_path().parent_path(); }

void copyExample(const fs::path& folder) {
    copyInto(exampleSource() / "pulsar.cmf", folder);
    copyInto(exampleSource() / "start.cmf", folder);
    copyInto(fs::path(PULSAR_EXAMPLE_BUILD) / "pulsar_in.har", folder);
}

// The statements follow TEXT with nothing between them, so TEXT has to end its own last line.
void writeRunnableCommandFile(const fs::path& folder, const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text << kDataFileStatements;
    copyInto(fs::path(PULSAR_EXAMPLE_BUILD) / "pulsar_in.har", folder);
}

std::string writeGenerated(const fs::path& folder, const std::vector<std::string>& options,
                           const std::string& program) {
    Lines words{pulsarModel(), folder.string()};
    words.insert(words.end(), options.begin(), options.end());
    const Outcome r = runChild(PULSARGEN_EXE, words);
    if (r.status != 0) throw std::runtime_error("pulsargen failed: " + r.err);
    const fs::path beside = fs::path(program).parent_path();
    for (const char* name : {"pulsar.axs", "pulsar.axt"}) {
        // One differing file is enough for a copy. A file missing on one side counts as different
        // unless the other is empty.
        if (bytesOf(folder / name) != bytesOf(beside / name)) {
            copyInto(program, folder);
            return (folder / fs::path(program).filename()).string();
        }
    }
    return program;
}

Outcome runPulsar(const std::string& program, const std::string& cmf) { return runChild(program, {"-cmf", cmf}); }

}  // namespace testing_support
