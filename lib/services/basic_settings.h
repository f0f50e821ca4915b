// qvbas1: the basic settings of a run, held for the whole run: what the
// command line gave, the program's location, the sparse-writing switches
// and the arithmetic-problem mode and count.
#pragma once

#include <array>
#include <cstddef>

#include "services/fixed_text.h"

namespace services {

// Lengths of the texts of the record.
inline constexpr std::size_t kCommandLineFieldLength = 2048;
inline constexpr std::size_t kBasicNameLength = 512;
// Room for other words of the command line (DimOtherWords may not exceed it).
inline constexpr std::size_t kMostOtherWords = 20;
// Room for -in= and -out= names; this program allows none.
inline constexpr std::size_t kMostFileWords = 1;

struct BasicSettings {
    // ---- The command line (qvpcml)
    // The command line as fetched (at most 1024 characters), blank-padded.
    FixedString CommandLine{kCommandLineFieldLength};
    bool CmfGiven = false;
    FixedString CmfName{kBasicNameLength};
    bool StiGiven = false;
    FixedString StiName{kBasicNameLength};
    bool LogGiven = false;
    // -lon or -los was given.
    bool LonGiven = false;
    // The LOG name after -log, -lon or -los, with %sti, #sti, %cmf, #cmf
    // expanded.
    FixedString LogName{kBasicNameLength};
    // -in= and -out= words: how many are allowed (none here), how many were
    // met, their names.
    int DimInFiles = 0;
    int NumInFiles = 0;
    std::array<FixedString, kMostFileWords> InFileNames = fixedStrings<kMostFileWords>(kBasicNameLength);
    int DimOutFiles = 0;
    int NumOutFiles = 0;
    std::array<FixedString, kMostFileWords> OutFileNames = fixedStrings<kMostFileWords>(kBasicNameLength);
    // Other words (the program options): how many are allowed, how many were
    // met, the words in order (lower case, quotes removed).
    int DimOtherWords = 0;
    int NumOtherWords = 0;
    std::array<FixedString, kMostOtherWords> OtherWords = fixedStrings<kMostOtherWords>(kBasicNameLength);

    // ---- The program's location (qvpncd)
    FixedString ExePath{kBasicNameLength};
    bool ExePathKnown = false;
    FixedString CurrentDir{kBasicNameLength};
    bool CurrentDirKnown = false;

    // ---- Run clock
    // True once the run clock (qvcpu) has been read successfully; timings
    // are reported only then.
    bool ClockRead = false;
    // Seconds of CPU time spent in compressions of the BR48 routines, and
    // added by reallocations of the sparse-matrix store (0 unless the
    // sparse factorisation and the store's growth add to them).
    float CompressionCpu = 0.0f;
    float ReallocationCpu = 0.0f;

    // ---- Write styles of new Header Array files: "ha" or "4b"
    // New Solution-type files (the Solution, SLC, UDC, AVC and CVL files).
    FixedString SolutionWriteStyle{2, "ha"};
    // A new Equations file.
    FixedString EquationsWriteStyle{2, "ha"};

    // ---- Sparse writing
    // Header Array files are written in sparse form where few values are
    // not zero (basic option WHS).
    bool WriteSparse = false;
    // Sparse header reads and writes are reported on the terminal (basic
    // option ESH).
    bool EchoSparse = false;
    // The largest share of non-zero values with which an array is still
    // written in sparse form.
    float SparseThreshold = 0.4f;

    // ---- Arithmetic problems
    // True: an arithmetic problem is an error; false: a counted warning.
    bool ArithmeticProblemsFatal = true;
    // Problems found so far, in either mode.
    int ArithmeticProblemCount = 0;

    // ---- The BR48 sparse solver
    // Compressions: "no ", "few" or "yes" (the growth of the sparse-matrix
    // store may also turn them on).
    FixedString CompressBR48{3, "no "};
    // How fast the sparse-matrix sizes grow: "slow", "medium", "fast" or
    // "veryfast".
    FixedString IncreaseMMNZRateBR48{8, "fast"};
};

// The one record of the run.
inline BasicSettings qvbas1;

}  // namespace services
