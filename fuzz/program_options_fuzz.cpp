// Fuzz target of the program options of the command line: the input, split
// at blanks into at most 16 words, is the command line; it is rebuilt
// (qvcml) and taken apart (qvpcml) as the start of a run does, and when
// that succeeds the main program's reader of the program options takes the
// further words. An input passes when it ends in success or in an "E-"
// error text; anything else (a crash, a leak, a sanitizer report, another
// error text) fails. The terminal is silenced; nothing else of a run is
// done, so no file is opened.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "command/solution_settings.h"
#include "fuzz/harness.h"
#include "program/identity.h"
#include "program/program_options.h"
#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/fixed_text.h"

namespace {

// The most words taken from an input.
constexpr std::size_t kMostWords = 16;

// The words of the input, split at blanks (empty words dropped), at most
// kMostWords of them.
std::vector<std::string> wordsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= size && words.size() < kMostWords; ++i) {
        const char c = i < size ? static_cast<char>(data[i]) : ' ';
        if (c != ' ') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Aborts unless ERR is blank or an "E-" text.
void checkOutcome(std::string_view err) {
    if (services::trimmedLength(err) != 0 && !err.starts_with("E-")) {
        std::fprintf(stderr, "unexpected error text: %.*s\n", static_cast<int>(err.size()), err.data());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("program-options-fuzz", "unused");
    fuzz_harness::silence().setInput("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_harness::startInput(data, size);
    services::setCommandLineWords(wordsOf(data, size));
    services::qvbas1 = services::BasicSettings{};
    services::qvbas1.DimOtherWords = program::kProgramOptionWords;
    services::zgdebg.fill(0);

    services::FixedString err = services::newErrorText();
    services::FixedString line(services::kCommandLineLength);
    services::qvcml(line, err);
    if (!services::isError(err)) services::qvpcml(program::kProgramKind, err);
    if (!services::isError(err)) {
        command::ProgramOptions handed;
        program::CommandLineOptions own;
        program::readProgramOptions(handed, own, err);
    }
    checkOutcome(err.view());
    services::setCommandLineWords({});
    return 0;
}
