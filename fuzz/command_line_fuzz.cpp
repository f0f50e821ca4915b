// Fuzz target of the command line: the rebuilt line (qvcml), its parsing
// (qvpcml), and the basic options the command line carries out at the
// start of a run (the LOG file and the Stored-input file it names).
//
// Each input is split into the program's argument words at new lines (a
// word may hold any other byte: blanks, tabs and double quotes included).
// A "/" in a word becomes "_", so that every name given is one of the
// private folder, which is the current folder; it holds a Stored-input
// file "in.sti" and a Command file "run.cmf" for the words to name. The
// run is started as the program starts it (qvstrt); then every file is
// closed and the folder emptied. An input passes when the start ends in
// success or in an "E-" error text and no file was opened outside the
// private folder; anything else (a crash, a hang, a leak, a sanitizer
// report, another error text, a file opened elsewhere) fails. The
// terminal is silenced and has no input. The run is made in the private
// folder as its current folder, and the folder the fuzzer was started in
// is the current one again afterwards (so its corpus paths may be
// relative; a crash's artifact, written from inside the run, needs an
// absolute -artifact_prefix).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/harness.h"
#include "platform/files.h"
#include "program/identity.h"
#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_start.h"

namespace {

using fuzz_harness::privateFolder;
using fuzz_harness::silence;

// The words of the input: split at new lines, "/" made "_".
std::vector<std::string> wordsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            words.emplace_back();
        } else {
            words.back().push_back(c == '/' ? '_' : c);
        }
    }
    if (size == 0) words.clear();
    return words;
}

// Empties the private folder and puts the files the words may name in it.
void freshFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(privateFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::ofstream(privateFolder() + "/in.sti") << "bat\n\n";
    std::ofstream(privateFolder() + "/run.cmf") << "! a Command file\n";
}

// Aborts when a file is connected outside the private folder; then closes
// every file.
void checkAndCloseFiles() {
    const std::string inside = privateFolder() + "/";
    for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit) {
        if (!platform::unitConnected(unit)) continue;
        const std::string name = platform::unitFileName(unit);
        if (!name.starts_with(inside)) {
            std::fprintf(stderr, "a file opened outside the private folder: %s\n", name.c_str());
            std::abort();
        }
        platform::closeUnit(unit);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("command-line-fuzz", "unused");
    silence().setInput("");  // the terminal is at its end
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silence().clear();
    freshFolder();
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(privateFolder());
    services::setCommandLineWords(wordsOf(data, size));
    services::qvbas1 = services::BasicSettings{};
    services::qvbas1.DimOtherWords = program::kProgramOptionWords;

    services::FixedString ident(services::kIdentityLength, program::kIdentity);
    services::FixedString err = services::newErrorText();
    services::qvstrt(ident, program::kYears, true, false, program::kProgramKind, program::kProgramVersion,
                     err);
    const std::string_view text = err.view();
    if (services::trimmedLength(text) != 0 && !text.starts_with("E-")) {
        std::fprintf(stderr, "unexpected error text: %.*s\n", static_cast<int>(text.size()), text.data());
        std::abort();
    }
    checkAndCloseFiles();
    services::setCommandLineWords({});
    std::filesystem::current_path(started);
    return 0;
}
