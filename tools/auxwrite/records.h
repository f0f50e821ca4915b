// The lowest layer of the Auxiliary-file writer: a Statement file as a
// list of records, each a list of typed fields, and a Table file as a list
// of arrays, with their writers. Tests build the lists, may edit them, and
// write them as the files the model program reads.
//
// A Statement file is written in this program's record layout (a 4-byte
// little-endian length before and after each record); a record's items
// are packed with no padding: 4-byte integers, 4-byte logicals (1 true, 0
// false) and blank-padded texts. A Table file is a Header Array file of
// style "ha" holding character arrays ("1C") and integer matrices ("2I").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace auxwrite {

// One item of a Statement-file record.
struct Field {
    enum class Kind { Integer, Logical, Text };
    Kind kind = Kind::Integer;
    // The integer, or the logical (not 0: true).
    std::int32_t value = 0;
    // The text, cut or padded with blanks to LENGTH characters.
    std::string text;
    std::size_t length = 0;
};

Field integer(std::int32_t value);
Field logical(bool value);
Field text(std::string_view value, std::size_t length);

using Record = std::vector<Field>;
using RecordList = std::vector<Record>;

// The bytes of RECORD as the file holds them, without the lengths around
// them.
std::string recordBytes(const Record& record);

// Writes RECORDS as the Statement file PATH (replacing a file of that
// name).
void writeStatementFile(const RecordList& records, const std::string& path, services::CharField errtxt);

// One array of a Table file: a character array of strings of one length,
// or an integer matrix of ROWS x COLUMNS values, column after column.
struct TableArray {
    std::string header;
    // "1C" or "2I".
    std::string type;
    std::string longName;
    std::size_t length = 1;
    std::vector<std::string> strings;
    std::int32_t rows = 0;
    std::int32_t columns = 1;
    std::vector<std::int32_t> values;
};

// A character array of STRINGS, each of LENGTH characters.
TableArray strings(std::string_view header, std::string_view longName, std::size_t length,
                   std::vector<std::string> values);
// An integer matrix of ROWS x COLUMNS VALUES, column after column.
TableArray integers(std::string_view header, std::string_view longName, std::int32_t rows, std::int32_t columns,
                    std::vector<std::int32_t> values);

using ArrayList = std::vector<TableArray>;

// The array of ARRAYS at HEADER; nullptr when there is none.
TableArray* findArray(ArrayList& arrays, std::string_view header);
// Removes the arrays at HEADER.
void dropArray(ArrayList& arrays, std::string_view header);

// Writes ARRAYS, in their order, as the Table file PATH (replacing a file
// of that name). The echo of Header Array writes is off meanwhile.
void writeTableFile(const ArrayList& arrays, const std::string& path, services::CharField errtxt);

}  // namespace auxwrite
