// The 101 statement templates of the Command file, the routine that reads a
// Command file against them, and the count of the Command file's extra
// statements by kind.
//
// A template is a sequence of words separated by single blanks, ending with
// ";". A template word is a list of keyword alternatives separated by "|"
// (a typed word must abbreviate exactly one of them, letter case ignored),
// "*" (one word of any kind, stored as typed) or "..." (any number of words
// up to the statement's ";", stored as typed).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace command {

// The number of statement templates and the length of each in the table.
inline constexpr int kTemplateCount = 101;
inline constexpr std::size_t kTemplateLength = 256;

// Fills TABLE (kTemplateCount fields of kTemplateLength characters, one
// after another) with the templates in their fixed order; with PATHMETHOD
// the method template also admits "path".
void fillStatementTemplates(std::span<char> table, bool pathMethod);

// Reads the Command file on UNIT against the templates (a counting reading
// when COUNTONLY, else the storing reading into the store's members), and
// ends a storing reading that found statement errors with "E-Error in
// command file input" and where to look for them. Debug flag 130 of
// DEBUG (NDEBUG flags) lets the method template admit "path".
void zgrcmf(int unit, int mmcmch, std::string_view mmcmchName, std::span<char> cmch, int mmcm,
            std::string_view mmcmName, std::span<std::int32_t> cmst, std::span<std::int32_t> cmen,
            int& ncm, bool countOnly, int ndebug, std::span<const std::int32_t> debug,
            services::CharField errtxt);

// Counts the unused extra statements of the store by kind: NEXFL "xfile",
// NEXST "xset", NEXSS "xsubset" plus the subsets an "xset" implies, NEXWR
// "xwrite", NEXDS "xdisplay", NEXTR "xtransfer", and NEXIG their sum; all 0
// when CMFIN is false (no Command file). With debug flag 81 it writes the
// counts. Used marks are left as they are.
void zgcexs(bool cmfin, int mmcmch, std::span<const char> cmch, int mmcm,
            std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen, int ncm,
            int& nexfl, int& nexst, int& nexss, int& nexwr, int& nexds, int& nexig, int& nextr,
            int ndebug, std::span<const std::int32_t> debug, services::CharField errtxt);

// A statement of the Command file that names a data file: a "file"
// statement, with the logical file's name and the file's name as typed; or
// an "xfile" statement (EXTRA), with TEXT its words after the keyword as
// the statement store holds them (separated by single blanks, its ";"
// last), which the extra statements' own reading of it takes apart.
struct FileStatement {
    std::string logical;
    std::string name;
    bool extra = false;
    std::string text;
};
// The "file" and "xfile" statements of the Command file NAME, for what the
// run will read before the file is read into the statement store: the
// reader reads the file quietly into a store of its own (see
// readCommandFileQuietly), and the statements are taken from there as
// stored. A statement that the end of the file, or a line the reader
// refuses, cuts off before its ";" ends there; the statements after such a
// line, and statements in error, give none. Statements of another form,
// and a file that is not a regular file or cannot be read, give none;
// nothing is written and nothing fails.
std::vector<FileStatement> fileStatementsOf(std::string_view name);

// Loads the Command file open on UNIT into the statement store qvcm: the
// store allocated with one statement and one character, a counting
// reading, the store allocated again with the counted sizes, and the
// storing reading (which closes the file). The steps of the main program's
// start-up: a failure leaves the error text and the trace of the routine
// that failed, and the caller adds its own.
void loadCommandFile(int unit, services::CharField errtxt);

}  // namespace command
