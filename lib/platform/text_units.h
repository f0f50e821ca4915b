// Text files on units, as the line writer uses them.
//
// A text file created by name on a unit and lines written to it, on top of
// the file layer (platform/files.h), which also gives closeUnit,
// unitConnected and unitFileName. Unit 0 is the second console stream and
// is always connected.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/buffered_file.h"
#include "platform/files.h"
#include "platform/interrupts.h"

namespace platform {

namespace detail {
// What a line needs to go straight into the buffer of the text file on a
// unit: set while a text file open for writing, whose lines are not handed
// to the system one by one, is connected to the unit; empty otherwise (the
// file layer keeps it so).
struct LineTarget {
    BufferedFile* file = nullptr;
    std::uint64_t* writes = nullptr;  // the unit's count of writes
    bool* atEnd = nullptr;            // and its end-of-file mark
};
extern std::array<LineTarget, kLastFileUnit - kFirstFileUnit + 1> lineTargets;
}  // namespace detail

// Creates (or empties) the text file PATH and connects it to UNIT; a file
// already connected to UNIT is closed first. Returns a status.
int createTextFile(int unit, const std::string& path);
// Writes LINE and a new line to the file on UNIT (standard error for unit
// 0). Returns a status.
inline int writeTextLine(int unit, std::string_view line) { return writeLine(unit, line); }
// Writes LINE and a new line to the file on UNIT as writeLine does, when
// the file is a text file being written and the line fits its buffer, with
// no failure before: most lines of the writers of whole files. False, with
// nothing written, otherwise (writeLine then does it, or says why not).
// Inline: those writers write tens of thousands of lines.
inline bool writeLineAtOnce(int unit, std::string_view line) {
    interrupts::check();
    if (unit < kFirstFileUnit || unit > kLastFileUnit) return false;
    const detail::LineTarget& t = detail::lineTargets[static_cast<std::size_t>(unit - kFirstFileUnit)];
    if (t.file == nullptr || !t.file->writing() || !t.file->putLine(line.data(), line.size())) return false;
    *t.atEnd = false;
    ++*t.writes;
    return true;
}

}  // namespace platform
