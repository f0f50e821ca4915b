// The main program's record of the head of the Auxiliary Statement file:
// the counts, flags and texts of the head that the main program keeps
// itself (the others go to the stores), and the copies of the counts that
// the extra statements and the options may change later, so that later
// steps can tell what the model itself had.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"
#include "services/numbering.h"

namespace program {

// The format version of the Auxiliary Statement file this program reads.
inline constexpr std::int32_t kAuxiliaryVersion = 55;
// The number of program flags, object counts and capability counts.
inline constexpr int kProgramFlags = 17;
inline constexpr int kObjectCounts = 15;
inline constexpr int kCapabilityCounts = 5;
// The lengths of the Information-file name and of the creation stamp.
inline constexpr std::size_t kInformationNameLength = 512;
inline constexpr std::size_t kCreationStampLength = 40;

// The program flags of the head by number, as the main program reads them.
namespace headFlag {
inline constexpr int kDisplays = 1;
// The simulation part: variables and equations.
inline constexpr int kSimulationPart = 2;
// The updates; also the run set-up's EWK switch.
inline constexpr int kUpdates = 3;
inline constexpr int kEquationsFile = 4;
// The condensation information; intermediate updated files.
inline constexpr int kCondensation = 5;
inline constexpr int kIntermediateFiles = 5;
inline constexpr int kVariablesWithoutEquations = 6;
inline constexpr int kLowMemory = 7;
inline constexpr int kWrites = 8;
// Switches that must be off with a simulation part (9, 13) and on (14).
inline constexpr int kLowMemorySwitch9 = 9;
inline constexpr int kTerminalDataUpdated = 10;
inline constexpr int kIntermediateExtraData = 11;
inline constexpr int kFormulaInitialSaved = 12;
// Also: updated data pass between the steps of a solution through files.
inline constexpr int kLowMemorySwitch13 = 13;
inline constexpr int kSimulationSwitch14 = 14;
inline constexpr int kAssertions = 16;
inline constexpr int kExtraStatements = 17;
}  // namespace headFlag

struct AuxiliaryHead {
    // ---- "BENF": the argument entries of the condensed and backsolved
    // variables (positions 2 and 4 of the first record), the entries of
    // csrig (NUMRIG) and the coefficient-to-variable links (NUMCMV).
    std::int32_t CondensedArguments = 0;
    std::int32_t BacksolvedArguments = 0;
    std::int32_t NUMRIG = 0;
    std::int32_t NUMCMV = 0;
    // ---- "BPNF": the 17 program flags, the logical files (count 4), the
    // count handed to the extra-statement set-up and the options combiner
    // (count 9), the assertions (count 13), the capability counts and the
    // two texts.
    std::array<bool, kProgramFlags> Flags{};
    std::int32_t NUMFL = 0;
    std::int32_t Count9 = 0;
    std::int32_t Assertions = 0;
    std::array<std::int32_t, kCapabilityCounts> Capabilities{};
    services::FixedString InformationFile{kInformationNameLength};
    services::FixedString CreationStamp{kCreationStampLength};
    // ---- The copies, each the value just read.
    std::int32_t Count9Copy = 0;
    std::int32_t NUMWRCopy = 0;
    std::int32_t NUMTRCopy = 0;
    std::int32_t AssertionsCopy = 0;
    std::int32_t AssertionsCopy2 = 0;
    std::int32_t NUMIGCopy = 0;
    std::int32_t NUMFLCopy = 0;
    bool Flag1Copy = false;
    bool Flag8Copy = false;
    bool Flag16Copy = false;

    // Program flag N (1-based) and capability count N.
    bool& flag(int n) { return Flags[services::zeroBased(n)]; }
    bool flag(int n) const { return Flags[services::zeroBased(n)]; }
    std::int32_t& capability(int n) { return Capabilities[services::zeroBased(n)]; }
};

// The head as the main program keeps it.
inline AuxiliaryHead auxiliaryHead;
inline AuxiliaryHead& head() { return auxiliaryHead; }

}  // namespace program
