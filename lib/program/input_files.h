// The files a run of the program reads, which no new file of the run may
// replace, and the names of the files it has open, which no new file may
// replace either: the services ask for them whenever a new file is to be
// opened.
#pragma once

#include <string>
#include <vector>

#include "services/open_files.h"

namespace program {

// Lists into FILES the files the run reads, as far as they are known now:
// the running program itself, its Auxiliary Statement and Table files
// beside it, and the data files named by the Command file's "file"
// statements and read by its "xfile" statements, taken from the Command
// file itself (before it is read into the statement store, a LOG file
// named on the command line is opened already). Once the model's logical
// files are known, only the files of its original (old) logical files
// count among those of the "file" statements.
void listInputFiles(std::vector<services::InputFile>& files);

// Which of the run's files is open on UNIT, as a refusal to replace it
// names it ("the Display file of the "display file" statement"); empty
// for a unit whose file it does not know.
std::string nameOpenFile(int unit);

}  // namespace program
