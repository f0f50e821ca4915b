// The transfer executor: one TRANSFER action per call, which copies one
// header, every header no READ takes ("all unread") or every header nothing
// else writes ("all unwritten") from an old Header Array data file to a
// new Header Array file of the run or to the old file's updated version.
#pragma once

#include <string>

#include "services/fixed_text.h"
#include "statements/data_file_context.h"

namespace statements {

// What the callers hand to zgtrhd: the Statement file's groups (caller
// "zg", with the tag record "tr" before the TRANSFER record) and the
// extra-action dispatcher (caller "rv", the EXS file, no tag). The tables
// (logical files with their actual-file-name table, READs, WRITEs,
// TRANSFERs, sets and subsets) are those of the model and run records.
struct TransferContext : DataFileContext {
    // "zg" or "rv".
    std::string caller = "rv";
    // Writes, and writes of updated files, are done on this pass.
    bool doWrites = false;
    bool doUpdates = false;
    // This is the first full pass of the run.
    bool firstPass = false;
    // Each transfer is reported at the terminal.
    bool echo = false;
};

// Reads the next TRANSFER action from CONTEXT.recordUnit and, when it is
// due on this pass, carries it out. The new file is closed (its headers
// checked for duplicates) after every transfer and opened again for
// appending; a transfer to the updated file counts each array copied in
// flntru.
void zgtrhd(TransferContext& context, services::CharField errmes);

}  // namespace statements
