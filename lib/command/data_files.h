// Naming and opening the model's data files (zgoadf): every logical file
// gets the actual name it has in this run, in column 1 of the
// actual-file-name table, from the Command file's "file" statements, from
// a name fixed in the model or from an answer at the terminal; original
// files are opened once to check them, new files are created with their
// Creation Information, and the files are written into the report file.
// With updates, the final updated files (column 2) and the intermediate
// files passed between steps, solutions and subintervals (columns 3 to 9)
// are named and each is tried once. zgntds then refuses a Display file
// named like any of these files.
//
// The tables are those of rvinc5 (run_tables.h): rows 1 to NUMFL are the
// model's logical files; row NUMFL+1 holds the updated and intermediate
// versions of the data read from the terminal and of the extra data. The
// status letters of afs: "n" named, no file made (or deleted); "r" open on
// the reading unit; "w" open on the writing unit; "k" complete and kept;
// "d" created, possibly incomplete. The reading and writing units are
// zgun1 members 6 and 7 (run_files.h), taken here from the unit pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command/data_file_closing.h"
#include "command/statement_store.h"
#include "services/fixed_text.h"
#include "stores/run_tables.h"

namespace command {

// The length of a data file's actual name and of the formula-initial file
// name.
inline constexpr std::size_t kDataFileNameLength = 512;

// What zgoadf reads besides the tables and the statement store, and the
// trackers of the data-file units that it sets.
struct DataFileArguments {
    // The updates switch and the final-updates switch; the doing-writes
    // switch (new files are skipped without it).
    bool Updates = false;
    bool FinalUpdates = false;
    bool DoingWrites = true;
    // Program flags of the Auxiliary Statement file: 5 intermediate updated
    // files are used; 10 data read initially from the terminal can be
    // updated; 11 intermediate extra data; 12 data set by FORMULA(INITIAL)s
    // can have their updated values saved; 13 updated data pass between the
    // steps of a solution through files.
    bool Flag5 = false;
    bool Flag10 = false;
    bool Flag11 = false;
    bool Flag12 = false;
    bool Flag13 = false;
    // zgpf1 member 17: the run started from existing Equations and BCV files.
    bool FromEquationsAndBcv = false;
    // zgpf1 member 7 (the number of step counts) and the first step count.
    std::int32_t StepCounts = 1;
    std::int32_t FirstStepCount = 1;
    // The solution method's word.
    services::FixedString Method{6};
    // zgpf1 member 2: the number of subintervals.
    std::int32_t Subintervals = 1;
    // zgrcw1 member 1: automatic accuracy (0 or 1).
    std::int32_t AutomaticAccuracy = 0;
    // Option SUI (updated formula-initial data are saved): in force, and as
    // the user asked; both are cleared when program flag 12 is false.
    bool SuiInForce = false;
    bool SuiAsked = false;
    // The name of the file of updated formula-initial data.
    services::FixedString FormulaInitialName{kDataFileNameLength};
    // The program's identity line, named in the Creation Information.
    services::FixedString Identity{70};
    // The logical files open on the reading unit (LFNORD) and on the writing
    // unit (LFNOWR), 0 for none, and the form of the latter (LFFOWR).
    std::int32_t LFNORD = 0;
    std::int32_t LFNOWR = 0;
    services::FixedString LFFOWR{1};
};

// Names, opens and creates the data files of the NUMFL logical files of
// FILES (MMNFL rows, whose afs letters are "n"), with the "file",
// "updated ..." and "intermediate ..." statements of STORE when the input
// comes from a Command file, as said above. Failures fill ERRTXT with the
// trace line "ZGOADF"; the table keeps what was filled so far.
void zgoadf(int mmnfl, int numfl, const tables::RunTables& files, DataFileArguments& args, StatementStore& store,
            services::CharField errtxt);

// Hands the data-file units, and the files zgoadf left on them (ARGS), to
// UNITS, which the error end closes, keeping or deleting the new files made
// so far. With LEFT_OPEN (zgoadf failed, or a signal ended it) the files
// left open are those named in column 1.
void handOverDataUnits(const DataFileArguments& args, bool leftOpen, DataFileUnits& units);

// Refuses, when the Display file is open (DSPOPEN), a Display file DSPNAME
// (its length LDSPF) named like any entry of AFN (MMNFL rows, NUMFL logical
// files named FLLNAM of types FLTYP): "E-Display file is same as for
// another file", after a message naming the kind of the other file.
void zgntds(int mmnfl, int numfl, const tables::TextArray<512, 2>& afn, const tables::TextArray<20>& fllnam,
            const tables::TextArray<3>& fltyp, bool dspopen, std::string_view dspname, int ldspf,
            services::CharField errtxt);

}  // namespace command
