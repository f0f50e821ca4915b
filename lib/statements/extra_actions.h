// The dispatcher of the Command file's extra actions and the reader of the
// KIND record that introduces a subset action on the EXS file.
#pragma once

#include <cstdint>
#include <string>

#include "services/fixed_text.h"
#include "statements/read_write_executor.h"

namespace statements {

// Reads the KIND record of a subset action on UNIT: SSNO, the type letter
// SETTP of the subset's set, that set's number SETNUM and the kind letter
// KIND ("C" a complement). With PEEK the record is stepped back over, so
// that the next reader reads it again.
void zgrssi(int unit, bool peek, std::int32_t& ssno, char& settp, std::int32_t& setnum, char& kind,
            services::CharField errmes);

// What zgdeac is handed: the caller code, the EXS unit and the action code
// just read, the low-memory switch, and the run context that it passes on
// to the executors (the tables themselves are the run's stores). LASTAC
// and OBJNO are its results.
struct ExtraActionContext {
    // "zg" the main program, "rv" the interpreter.
    std::string caller = "zg";
    int unit = 0;
    // "ss", "tr", and for "rv" also "3t" and "st".
    std::string actp;
    bool lowmem = false;
    // The read, write and display executor's context; its units, open
    // files and columns are also those of the set, subset and transfer
    // executors (recordUnit is set to UNIT at the call).
    ReadWriteContext readWrite;
    // The first full pass of the run; writes and updated files are done on
    // this pass; transfers are reported; element names read from files
    // follow the naming rules.
    bool fstpas = false;
    bool doWrites = false;
    bool doUpdates = false;
    bool echo = false;
    bool sertab = true;
    // Results: the code of the action done ("wr" a write, "??" another
    // read, write or display) and the object it concerned.
    std::string lastac;
    std::int32_t objno = 0;
};

// Carries out one extra action whose code CONTEXT.actp has just been read
// from the EXS file: subsets ("ss") and transfers ("tr"), and for the
// caller "rv" also reads, writes and displays ("3t") and sets ("st").
void zgdeac(ExtraActionContext& context, services::CharField errmes);

}  // namespace statements
