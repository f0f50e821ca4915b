// The data-file state that the read, write and display executor and the
// transfer executor share: the unit their records are read from, the units
// for reading data files and writing new files, the logical files open on
// them and the columns of the actual-file-name table used on this pass.
#pragma once

namespace statements {

// The record unit, data-file units, open logical files and name-table
// columns of one executor call; the open files are updated by the executor.
struct DataFileContext {
    // The unit of the Statement file or of the EXS file.
    int recordUnit = 0;
    // The units for reading data files and for writing new files.
    int readUnit = 0;
    int writeUnit = 0;
    // The logical files open on the read and write units (0 none), and the
    // form letter of the one open for writing: updated by the executor.
    int readFile = 0;
    int writeFile = 0;
    char writeKind = ' ';
    // The number of logical files.
    int files = 0;
    // The columns of the actual-file-name table read and written on this pass.
    int readColumn = 1;
    int writeColumn = 1;
};

}  // namespace statements
