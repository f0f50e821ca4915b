// The units and flags of the run's main files (the Equations, BCV,
// Solution, Display and XAC files and the run's work files): zgun1 holds
// their unit numbers, zglg1 whether each is open and whether a new one is
// complete. Members are numbered from 1 as below; a member marked "not
// used" is read or set by nothing. Beside them the records of the SLC or
// CVL file, the E2K, RDT, INF and AAL files and the count of output files
// named in the report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"
#include "services/numbering.h"

namespace command {

// The number of members of each record.
inline constexpr int kRunFileMembers = 29;

// zgun1: unit numbers of the run's main files.
inline std::array<std::int32_t, kRunFileMembers> zgun1{};
// zglg1: open flags of the run's main files and complete flags of new ones.
inline std::array<bool, kRunFileMembers> zglg1{};

// Member N (1-based) of zgun1 and of zglg1.
inline std::int32_t& runFileUnit(int n) { return zgun1[services::zeroBased(n)]; }
inline bool& runFileFlag(int n) { return zglg1[services::zeroBased(n)]; }

// Members of zgun1 (the unit pool's description of each unit in quotes).
namespace unit {
inline constexpr int kEquations = 1;       // Equations file ("EQSUN ")
inline constexpr int kDisplay = 3;         // Display file ("DSPUN ")
inline constexpr int kBcv = 5;             // BCV file ("BCVUN ")
inline constexpr int kDataRead = 6;        // data-file reading unit
inline constexpr int kDataWrite = 7;       // data-file writing unit
inline constexpr int kAuxStatement = 8;    // Auxiliary Statement file
inline constexpr int kAuxTable = 9;        // Auxiliary Table file
inline constexpr int kCwk = 10;            // CWK work file ("CWKUN ")
inline constexpr int kSwk = 11;            // SWK work file ("SWKUN ")
inline constexpr int kSolution = 12;       // Solution file ("SLNUN ")
inline constexpr int kEwk = 13;            // EWK work file ("EWKUN ")
inline constexpr int kEnv = 14;            // "ENVUN ", taken but never opened
inline constexpr int kSh = 15;             // "SHUN ", taken but never opened
inline constexpr int kUw = 16;             // "UWUN ", taken but never opened
inline constexpr int kDwk = 17;            // DWK work file ("DWKUN ")
inline constexpr int kXac = 18;            // XAC file ("SLXUN ")
inline constexpr int kExtrapolation1 = 19; // extrapolation files ("UXUN1 " to
inline constexpr int kExtrapolation4 = 22; //   "UXUN4 "), 19 to 22
inline constexpr int kIwk = 23;            // IWK work file ("IWKUN ")
inline constexpr int kLu = 24;             // LU file
inline constexpr int kPwk = 25;            // PWK work file ("PWKUN ")
inline constexpr int kExs = 26;            // EXS scratch file
inline constexpr int kSbt = 27;            // "SBTUN ", taken but never opened
inline constexpr int kPn0 = 28;            // PN0 work file ("PNSUN ")
inline constexpr int kEn0 = 29;            // EN0 work file ("ENSUN ")
// Members 2 and 4 are not used.
}  // namespace unit

// Members of zglg1: "open" flags unless said.
namespace flag {
inline constexpr int kAxsOpen = 1;
inline constexpr int kAxtOpen = 2;
inline constexpr int kBcvOpen = 3;
inline constexpr int kCwkOpen = 4;
inline constexpr int kDisplayOpen = 5;
inline constexpr int kDwkOpen = 6;
inline constexpr int kEquationsOpen = 7;
inline constexpr int kEwkOpen = 8;
inline constexpr int kIwkOpen = 9;
inline constexpr int kSolutionOpen = 10;
inline constexpr int kXacOpen = 11;
inline constexpr int kSwkOpen = 14;
inline constexpr int kUnit16Open = 15;             // the file on zgun1 member 16
inline constexpr int kUnit14Open = 16;             // the file on zgun1 member 14
inline constexpr int kLuOpen = 17;
inline constexpr int kNewBcvComplete = 18;
inline constexpr int kNewEquationsComplete = 20;
inline constexpr int kNewSolutionComplete = 21;
inline constexpr int kNewXacComplete = 22;
inline constexpr int kPwkOpen = 25;
inline constexpr int kExsOpen = 26;
inline constexpr int kUnit27Open = 27;             // the file on zgun1 member 27
inline constexpr int kPn0Open = 28;
inline constexpr int kEn0Open = 29;
// Members 12, 13, 19, 23 and 24 are not used.
}  // namespace flag

// Clears the 29 flags of zglg1: no run file is open or complete.
void zgipfl();

// zgslc1: the SLC file or, when no SLC file is made, the CVL file.
struct CoefficientValueFile {
    // Its unit ("SLCUN " or "CVLUN ").
    std::int32_t Unit = 0;
    // The SLC file is open (stays false for a CVL file).
    bool Open = false;
    // The SLC file has been written (set by the coefficient-value writer).
    bool Written = false;
};
inline CoefficientValueFile zgslc1;

// e2wk: the E2K work file.
struct E2kWorkFile {
    // Its unit ("E2KUN ").
    std::int32_t Unit = 0;
    // An E2K file is needed.
    bool Needed = false;
    // It is open.
    bool Open = false;
};
inline E2kWorkFile e2wk;

// rdti: the RDT work file.
struct RdtWorkFile {
    // Its unit ("RDTUN ").
    std::int32_t Unit = 0;
    // It is in use.
    bool InUse = false;
};
inline RdtWorkFile rdti;

// infi: the INF scratch file of the extra-statement phase (the parsers'
// messages), open only during that phase; the end of the run deletes it
// when the phase did not.
struct InfScratchFile {
    // Its unit ("INFUN ").
    std::int32_t Unit = 0;
    // It is open.
    bool Open = false;
};
inline InfScratchFile infi;

// The length of the AAL file's name.
inline constexpr std::size_t kAalNameLength = 512;
// zgaal1: the AAL file's name.
inline services::FixedString zgaal1{kAalNameLength};
// zgaal2: an AAL file exists.
inline bool zgaal2 = false;

// niouf: the number of output files named in the report so far.
inline std::int32_t niouf = 0;

}  // namespace command
