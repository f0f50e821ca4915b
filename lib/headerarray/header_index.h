// What the library keeps about the header records of Header Array files, so
// that neither a header search nor the duplicate-header check at the close
// of a new file reads a file over again (for use inside this library only).
//
// The index of an open file: the offsets of the header records the
// searches have passed, and the stretches of the file they have passed
// whole, so that a search goes straight to a header it knows, jumps over a
// stretch that holds no match and reads only what it has not seen. It
// holds for one open of the file, and only until the file is written; a
// file opened again to be read, that shows the same version as at an
// earlier open that only read it, keeps the index of that open.
//
// The headers written: the leading bytes of every record this library
// writes to a unit that do not begin with blanks, in file order, since the
// file was connected. When the file was created by that open, nothing was
// written to it but through this library, and no write went back into the
// file, they are the file's header records.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace headerarray::detail {

// The leading four bytes of a record.
using RecordKey = std::array<char, 4>;

class HeaderIndex {
public:
    // True when the records from OFFSET on have been passed as far as END
    // (OFFSET is then the start of one of them).
    bool covers(std::int64_t offset, std::int64_t& end) const;
    // The offset of the first header record in FROM .. TO - 1 whose four
    // bytes are KEY (letter case ignored when IGNORECASE); none when no
    // known header record there matches.
    std::optional<std::int64_t> firstMatch(std::int64_t from, std::int64_t to, std::string_view key,
                                           bool ignoreCase) const;
    // The record from OFFSET to END, whose leading four bytes are KEY, has
    // been passed.
    void passed(std::int64_t offset, std::int64_t end, const RecordKey& key);
    void clear();

private:
    std::map<std::int64_t, std::int64_t> known_;  // stretches passed: start -> end
    std::map<std::int64_t, RecordKey> headers_;    // header records: offset -> bytes
};

// The index of the file on UNIT, whose facts (the file layer's) are
// FACTS; an empty one when the file was written since the index was last
// used, or opened again other than to be read or since changed.
HeaderIndex& headerIndex(int unit, const platform::UnitFacts& facts);

// Notes the record of PARTS just written to UNIT (see "The headers
// written").
void noteWrittenRecord(int unit, std::initializer_list<std::span<const char>> parts);

// HEADERS := the header records of the file on UNIT as written through this
// library since its open; false when they may not be all the file holds
// (see "The headers written"), and the file must be read instead.
bool writtenHeaders(int unit, std::vector<RecordKey>& headers);

}  // namespace headerarray::detail
