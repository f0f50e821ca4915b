// Text files on units, as the line writer uses them.
//
// A text file created by name on a unit and lines written to it, on top of
// the file layer (platform/files.h), which also gives closeUnit,
// unitConnected and unitFileName. Unit 0 is the second console stream and
// is always connected.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// Creates (or empties) the text file PATH and connects it to UNIT; a file
// already connected to UNIT is closed first. Returns a status.
int createTextFile(int unit, const std::string& path);
// Writes LINE and a new line to the file on UNIT (standard error for unit
// 0). Returns a status.
inline int writeTextLine(int unit, std::string_view line) { return writeLine(unit, line); }

}  // namespace platform
