// The program options of the command line: the further words after the
// keys that the run-time services take ("-si=3", "-nosim", "-deb=95", ...),
// accepted only together with "-cmf".
//
// The words arrive in services::qvbas1, in lower case and without quotes.
// A word that begins with "-" is an option: its name is the rest of the
// word, or the part before the first "=", whose remainder is the value.
// The options that replace Command-file settings go to the values the run
// set-up takes (command::ProgramOptions); the others are kept here, and
// some of them take effect only after the option statements.
#pragma once

#include <cstdint>

#include "command/solution_settings.h"
#include "services/fixed_text.h"

namespace program {

// The program options that the main program keeps itself.
struct CommandLineOptions {
    // "shm": share memory (applied after the option statements).
    bool ShareMemory = false;
    // "aaflsi", "aaflsia", "aafllast": held and noted only.
    bool AaflsiGiven = false;
    std::int32_t Aaflsi = 0;
    bool AaflsiaGiven = false;
    std::int32_t Aaflsia = 0;
    bool Aafllast = false;
    // "csifludexsi" and "csiflud": held and noted only.
    bool CsifludexsiGiven = false;
    std::int32_t Csifludexsi = 0;
    bool CsifludGiven = false;
    std::int32_t KSINT = 0;
    std::int32_t KMSTSL = 0;
    // "tr", "m28", "nosim" (applied after the option statements) and "nps"
    // (applied after the run set-up).
    bool Transpose = false;
    bool BR28 = false;
    bool NoSimulation = false;
    bool NoPostSimulation = false;
};

// What a failed reading of the options leaves besides the error text.
enum class OptionFailure {
    None,
    // The reader found the fault itself: the text says which.
    Own,
    // A routine it called failed (writing a note).
    Returned,
};

// Reads the further words of the command line (services::qvbas1) into
// HANDED and OWN, both cleared first, and sets the debug flags that "-deb="
// names, writing the notes of "-deb=", "-csifludexsi=" and "-csiflud=".
// Nothing happens without further words. The first fault stops the reading
// with its text in ERRTXT (a name or value appended to a fixed text is cut
// to fit); the answer tells whose fault it was.
OptionFailure readProgramOptions(command::ProgramOptions& handed, CommandLineOptions& own,
                                 services::CharField errtxt);

}  // namespace program
