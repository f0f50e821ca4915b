// The transfer executor: one TRANSFER action per call, which copies one
// header, every header no READ takes ("all unread") or every header nothing
// else writes ("all unwritten") from an old Header Array data file to a
// new Header Array file of the run or to the old file's updated version.
#pragma once

#include "services/fixed_text.h"
#include "statements/read_write_executor.h"

namespace statements {

// The pass switches of a transfer.
struct TransferSwitches {
    // Writes, and writes of updated files, are done on this pass.
    bool doWrites = false;
    bool doUpdates = false;
    // This is the first full pass of the run.
    bool firstPass = false;
    // Each transfer is reported at the terminal.
    bool echo = false;
};

// Reads the next TRANSFER action from CONTEXT.recordUnit (the Statement
// file's groups, caller "zg", with the tag record "tr" before it; the
// extra-action dispatcher, caller "rv", the EXS file, without) and, when it
// is due on this pass, carries it out. Of CONTEXT it uses the caller, the
// record, read and write units with the logical files open on them (which
// it updates), the number of logical files and the columns of the
// actual-file-name table; the tables are those of the model and run
// records. The new file is closed (its headers checked for duplicates)
// after every transfer and opened again for appending; a transfer to the
// updated file counts each array copied in flntru.
void zgtrhd(ReadWriteContext& context, const TransferSwitches& switches, services::CharField errmes);

}  // namespace statements
