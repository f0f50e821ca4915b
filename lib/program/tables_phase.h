// The model's tables from the Auxiliary files: the head of the Statement
// file, every table allocated from its counts with room for the Command
// file's extra statements, the Table file read into them, the element
// names through the EL2 scratch file, the extra statements, and the model's
// switches combined with the options.
//
// Each block below is one group of steps, run in the order they are
// declared; modelTables runs them all. A failure leaves for the error end
// (see main_program.h); once the tables are allocated both ends close the
// data files.
#pragma once

#include <array>
#include <cstdint>

namespace program {

// The number of table sizes the head gives.
inline constexpr int kTableSizes = 22;

// The sizes of the tables in the order they are allocated (coefficient
// links, actions, their coefficient numbers, sets, subsets, coefficients,
// cspos, the coefficients' set numbers, writes, transfers, reads, logical
// files, variables and their set numbers, equations and their set numbers,
// condensed and backsolved variables and their set numbers,
// complementarities, set-mapping values), each at least 1, in 64 bits.
using TableSizes = std::array<std::int64_t, kTableSizes>;

// The positions of the sizes in TableSizes.
namespace size {
inline constexpr int kLinks = 0, kActions = 1, kActionCoefficients = 2, kSets = 3, kSubsets = 4, kCoefficients = 5,
                     kCspos = 6, kCoefficientSets = 7, kWrites = 8, kTransfers = 9, kReads = 10, kFiles = 11,
                     kVariables = 12, kVariableSets = 13, kEquations = 14, kEquationSets = 15, kCondensed = 16,
                     kBacksolved = 17, kCondensedSets = 18, kBacksolvedSets = 19, kComplementarities = 20,
                     kSetMappings = 21;
}  // namespace size

// Reads the head of the Statement file and refuses a count that sizes a
// table when it is below 0.
void readStatementHead();
// Works out the sizes of the tables from the head's counts, the extra
// statements and the switches.
TableSizes tableSizes();
// The copy of the head's simulation switch, the closure-information and
// SVI requests of a model without equations or variables turned off, and
// every table allocated (a size beyond 2147483647 is a failed allocation).
void allocateTables();
// The actual-file-name table blanked; the tables are done; the model's
// switches checked; the start values of the phase.
void startTablesPhase();
// The Table file read into the tables (the echo of Header Array reads off
// meanwhile), the complementarity tolerances, and the element names
// written to the EL2 scratch file.
void readTableFile();
// The extra statements of the Command file, and what they change of the
// subset mappings and the logical files.
void takeExtraStatements();
// Moves the updated-data letter of the entry after the last logical file
// of the model to the entry after the last file now, the files added
// taking "n".
void moveUpdatedDataLetter();
// The element names brought back, the model's switches combined with the
// options, and every set's elements marked known.
void completeTables();
// For the error end: the EL2 scratch file of a run that failed between
// writing it and reading it back is deleted, and its unit given back.
void deleteElementScratchFile();

// The whole tables phase.
void modelTables();

}  // namespace program
