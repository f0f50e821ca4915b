// The two upper layers of the Auxiliary-file writer and the whole way from
// a model description to the files:
//  - layer 1, the description: a plain-data model description, read from a
//    readable text file (the format is described at the top of
//    description.cpp and in README.md);
//  - layer 2, derivation and check: the head's counts derived from the
//    tables, then every breach of what the model program's readers rely on
//    reported by item and description line;
//  - the lists of records and arrays made from a description with the
//    builders, and written as the two files.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/fixed_text.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace auxwrite {

// A syntax error or a breach of the check: the description line, the item
// (a row, a column, a record) and what is wrong.
struct Breach {
    int line = 0;
    std::string item;
    std::string text;
};
using Breaches = std::vector<Breach>;

// One record after the head's marker "BCBC": a SET record (written after
// the tag "st"), an N-, I- or C-record (after the tag "ss"), or a record of
// any other layout (its fields after 4 blanks).
struct StatementRecord {
    int line = 0;
    std::variant<SetRecord, NRecord, IRecord, CRecord, Record> record;
};

// The description lines of the rows of each table and of the head's lines.
struct DescriptionLines {
    std::vector<int> actions, coefficients, ranges, sets, subsets, files, reads, transfers, writes, variables,
        equations, condensed, backsolved, complementarities, headers;
    // The head's lines by keyword ("flags", "capabilities", "flus", ...).
    std::map<std::string, int, std::less<>> head;
};

struct Description {
    // The head: what the description gives (version, flags, "GSEN",
    // capabilities, counts 9 and 13, the two texts); every other count is
    // derived from the tables.
    Head head;
    // The tables, one entry per row, the Table file's further headers, the
    // value-range codes, "NUCS", the element names of the fixed sets in set
    // order, "90CD" and the stamp (the same as the head's).
    Tables tables;
    // Per set: the number of element names its row gives ("STEL").
    std::vector<std::int32_t> elementCounts;
    // Per condensed and backsolved variable: its argument entries.
    std::vector<std::int32_t> condensedArguments, backsolvedArguments;
    // Whether the description gives "FLUS" (else one "n" per file and one
    // more).
    bool updatesGiven = false;
    // The records after "BCBC", in order.
    std::vector<StatementRecord> records;
    DescriptionLines lines;
};

// ---- Layer 1 ----------------------------------------------------------------

// Reads a description from IN; every syntax error is added to ERRORS with
// its line.
Description readDescription(std::istream& in, Breaches& errors);
// Reads the description file PATH (an error at line 0 when it cannot be
// read).
Description loadDescription(const std::string& path, Breaches& errors);

// ---- Layer 2 ----------------------------------------------------------------

// Derives every count of the head that the tables fix, and "FLUS" when the
// description does not give it.
void derive(Description& description);

// The breaches of a derived description, in the order of the rules.
Breaches check(const Description& description);

// ---- Layer 3 and the files ---------------------------------------------------

// The Statement file's records: the head, "BCBC", then the records, each
// SET and subset record after its tag.
RecordList statementRecords(const Description& description);
// The Table file's arrays.
ArrayList tableArrays(const Description& description);

// Writes STEM.axs and STEM.axt from DESCRIPTION (derived), replacing them.
void writeFiles(const Description& description, const std::string& stem, services::CharField errtxt);

// "NAME:LINE: ITEM: TEXT" (without LINE when it is 0).
std::string formatBreach(std::string_view name, const Breach& breach);

// Reads the description file PATH, derives and checks it, and writes
// STEM.axs and STEM.axt. Syntax errors and breaches go to ERR, one a line;
// answers the exit status: 0, or 1 after any error (nothing is written
// then).
int describeAndWrite(const std::string& path, const std::string& stem, std::ostream& err);

}  // namespace auxwrite
