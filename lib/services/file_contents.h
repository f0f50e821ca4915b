// Failures put down to what a file holds. A reader that finds the contents
// of a file other than expected (a check of a value read from it, a record
// or array that is not there or not of the form expected) ends with a line
// that names the file, and where in it when known, and with an "E-" error
// text: a check that explained itself only by its check label ("E--TYPE:
// 3  POSITION: 190") says nothing of the file, so its text is replaced.
#pragma once

#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The failure in ERRTXT was met in the contents of the file on UNIT: writes
// " %% The contents of the file 'NAME'" and "  are not as expected", with
// WHERE (the header or the record, "header 'CSTN'") when it is not blank,
// then the error text in parentheses. A check-label text is shown first
// and becomes "E-Unexpected contents of " followed by the file's name
// (without its folder). Nothing when ERRTXT holds no error.
void reportFileContents(int unit, std::string_view where, CharField errtxt);

// A failure found by comparing what the files on UNIT1 and UNIT2 hold (the
// lines that say on what are written first): writes " %% The contents of
// the files 'NAME1'", "  and 'NAME2'" and "  do not agree (WHERE).", sets
// ERRTXT to "E-NAME1 and NAME2 disagree" (the names without their folders)
// and writes the trace of TRACE with it (no trace line for an empty TRACE:
// the main program's own check). Only the first file is named when no file
// is connected to UNIT2.
void reportFilesDisagree(int unit1, int unit2, std::string_view where, std::string_view trace, CharField errtxt);

// True when NAME, its trailing blanks aside, is not blank and holds only
// letters, digits, "_" and "@" (the characters of a name in the model's
// statements), beginning with a letter when LETTERFIRST is true.
bool modelName(std::string_view name, bool letterFirst);

// NAME, a KIND name ("set", "coefficient", "element") taken from a file,
// must be a model name (above): otherwise the name is shown (each byte that
// cannot be shown as "?") with what is wrong with it, and ERRTXT becomes
// "E-Illegal KIND name" with the trace of TRACE. False then.
bool checkNameRead(std::string_view kind, std::string_view name, bool letterFirst, std::string_view trace,
                   CharField errtxt);

// TEXT without its trailing blanks, each byte below 32 or above 126 shown
// as "?".
std::string printable(std::string_view text);

// Writes the error text ERRTXT as the last line of a failure report, in
// parentheses, as a trace line shows it.
void showErrorText(std::string_view errtxt);

// The name of the file on UNIT without its folder ("unit N" when no file
// is connected to it).
std::string shortFileName(int unit);

// Puts the failure of a reader down to the file it is reading: while a file
// is set, an error in ERRTXT when this object ends (on any way out of the
// reader) is reported by reportFileContents, unless it is a write error (of
// a message the reader wrote). A reader sets the file it is
// taking values from, and sets none while it works on its own tables, so
// that their failures are not blamed on a file.
class FileBeingRead {
public:
    explicit FileBeingRead(CharField errtxt) : err_(errtxt) {}
    FileBeingRead(int unit, std::string_view where, CharField errtxt) : err_(errtxt) { reading(unit, where); }
    ~FileBeingRead();
    FileBeingRead(const FileBeingRead&) = delete;
    FileBeingRead& operator=(const FileBeingRead&) = delete;

    // The file on UNIT, at WHERE.
    void reading(int unit, std::string_view where) {
        unit_ = unit;
        where_.assign(where);
    }
    // Another place in the same file.
    void at(std::string_view where) { where_.assign(where); }
    // No file: a failure from now on is not put down to one.
    void none() { unit_ = 0; }
    // The failure, when there is one, reported now (at most once).
    void report();

private:
    CharField err_;
    int unit_ = 0;
    std::string where_;
};

}  // namespace services
