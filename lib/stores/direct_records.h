// One record of an unformatted direct-access file, read or written by its
// record number: the scratch file of element names, the text-block copier
// and the other users of direct-access work files.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace tables {

// Reads record N of the direct-access file on UNIT into the first LENGTH
// characters of BUFFER. A record that cannot be read (one that does not
// exist included) is reported with its number and the read-error report
// of the unit.
void zmgtrc(int unit, int n, services::CharField buffer, services::CharField errtxt, int length);

// Writes the first LENGTH characters of BUFFER as record N of the
// direct-access file on UNIT; a failure is reported with the record number
// and the write-error report of the unit.
void zmptrc(int unit, int n, std::string_view buffer, services::CharField errtxt, int length);

// zmgtrc for the COUNT records from N on, one after another, into NAMES
// (COUNT times the record length): at once, without a system call for each
// record.
void zmgtrcRun(int unit, int n, int count, std::span<char> names, services::CharField errtxt);

// zmptrc for the COUNT records from N on, from NAMES (COUNT times the
// record length): at once.
void zmptrcRun(int unit, int n, int count, std::span<const char> names, services::CharField errtxt);

}  // namespace tables
