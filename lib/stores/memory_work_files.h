// zgmemwf: the memory-sharing work files and the memory figures.
//
// In a simulating run that shares memory some groups of simulation arrays
// of the run tables are kept out of memory while they are not needed: the
// group is written to its own work file and freed, and allocated again and
// read back before its next use. The store holds, for each of the five
// groups, whether it lives in its work file between uses and that file's
// state; the switches that ask for memory sharing; and the memory figures
// that the memory reports work out and read. Everything is zero, false or
// blank when the program is loaded, which is also the state a run starts
// with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"
#include "services/numbering.h"

namespace tables {

// The length of a work file's name.
inline constexpr std::size_t kMemoryWorkFileNameLength = 512;

// One work file.
struct MemoryWorkFile {
    // The group lives in the work file between uses.
    bool Use = false;
    // The file is open.
    bool Open = false;
    services::FixedString Name{kMemoryWorkFileNameLength};
    std::int32_t Unit = 0;
};

// The slots, numbered from 1, and the group of the run tables each holds.
namespace slot {
inline constexpr int kFga = 1;     // vnfga
inline constexpr int kMv = 2;      // mvmaxp, mvmaxc, mvmeap, mvmeac, mvsint, mvxtpc
inline constexpr int kSol1 = 3;    // fulsol, cpmsol, and lstsol for "gragg" and "midpt"
inline constexpr int kMstsol = 4;  // mstsol
inline constexpr int kSimWork = 5; // the simulation work set
inline constexpr int kCount = 5;
}  // namespace slot

struct MemoryWorkFiles {
    std::array<MemoryWorkFile, slot::kCount> slots;

    // The "share_memory" statements asked for memory sharing, and the
    // coefficients share memory too.
    bool SharingMemory = false;
    bool CoefficientsShareMemory = false;
    // The two switches the run-file set-up sets with the slots: the first
    // takes the sharing-memory flag, the second takes it in a generated
    // program only; one of them tells that the update store is not
    // allocated at full size.
    bool FurtherSwitch1 = false;
    bool FurtherSwitch2 = false;
    // One more work file, known by its name only, and whether it exists.
    services::FixedString CdkName{kMemoryWorkFileNameLength};
    bool CdkExists = false;

    // The memory figures, in bytes, that the memory reports keep here. They
    // are 64-bit: the arrays of a large run pass 2 GB.
    std::int64_t CoefficientBytes = 0;
    std::int64_t UpdatedCoefficientBytes = 0;
    std::int64_t SimulationResultBytes = 0;
    std::int64_t FormulasMem = 0;
    std::int64_t LUSolveMemExcMMNZ = 0;
    std::int64_t BacksolveMem = 0;
    std::int64_t SubmatricesMem = 0;
    std::int64_t UpdateMem = 0;
    std::int64_t ExtrapMem = 0;
    std::int64_t UnShareableZGMem1 = 0;
    std::int64_t VNFGAMEM = 0;
    std::int64_t DIMMVMEM = 0;
    std::int64_t SOL1MEM = 0;
    std::int64_t MSTSOLMEM = 0;
    std::int64_t ZGMEM1Total = 0;
    std::int64_t ZGMEM2Total = 0;

    // Slot N (1-based, one of slot::k...).
    MemoryWorkFile& workFile(int n) { return slots[services::zeroBased(n)]; }
};
inline MemoryWorkFiles zgmemwf;

}  // namespace tables
