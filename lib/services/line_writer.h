// The line writers for the terminal, the LOG file and text files on units.
//
// A line is written up to its last non-blank character (at least one).
// Mode "x" puts one blank in front, mode "a" writes the line as it is. A
// terminal line is copied to the LOG file as the LOG setting says.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_units.h"
#include "services/error_return.h"
#include "services/fixed_text.h"

namespace services {

// Writes LINE to DEST in MODE; never fails, reports nothing.
void qvtowe(char dest, int unit, char mode, std::string_view line);
// Writes LINE to the terminal (and the LOG as its setting says) with one
// blank in front; never fails.
inline void toTerminal(std::string_view line) { qvtowe('t', 0, 'x', line); }
// Writes LINES as toTerminal does, as one piece: when the LOG fails to take
// any of them, the terminal shows them all, with output to the LOG alone
// too; never fails.
void toTerminalWhole(std::span<const std::string> lines);
// What became of a line given to qvtow, target by target: whether the
// terminal, the LOG file and the unit each took it, or may hold part of it
// after a failed write. A target the line was not for, or whose check
// refused it, did not take it.
struct LineTaken {
    bool terminal = false;
    bool log = false;
    bool unit = false;
};
// Writes LINE to DEST in MODE after checking destination, mode and width;
// tells which targets took LINE. A write to the LOG file or to UNIT that
// fails is reported with its unit and status on standard error (unit 0),
// which the LOG does not copy, and the rest of the report on the terminal;
// the terminal takes a line whose write to the LOG failed, also with output
// to the LOG alone, but not one that the LOG's checks refused.
LineTaken qvtow(char dest, int unit, char mode, std::string_view line, CharField errtxt);
// Writes LINE as qvtowe(DEST, UNIT, MODE, LINE) does, to the targets that
// did not take it as TAKEN says: a writer that writes what it built before
// an error return so writes no line twice and loses none; never fails.
void qvtoweUntaken(char dest, int unit, char mode, std::string_view line, LineTaken taken);
// Writes LINE to the file on UNIT as it stands: qvtow('f', UNIT, 'a', LINE,
// ERRTXT), for the writers of whole files, which write many lines.
void writeFileLine(int unit, std::string_view line, CharField errtxt);
// The lines that one writer of a whole file writes to its unit: whether
// they can be written at once (a connected file on a pool unit of width 2
// or more; nothing the writer does changes that) is found once, and each
// line is then checked against the width only. A line that does not pass,
// or comes after a failure, goes to qvtow, which reports what is wrong:
// write(LINE) does what writeFileLine(UNIT, LINE) does.
class FileLines {
public:
    explicit FileLines(int unit);
    // Inline: a line that is not blank and fits the width goes straight
    // into the file's buffer when the file layer allows.
    void write(std::string_view line, CharField errtxt) const {
        if (width_ != 0 && !isError(errtxt)) {
            const std::size_t len = trimmedLength(line);
            if (len != 0 && len <= static_cast<std::size_t>(width_) &&
                platform::writeLineAtOnce(unit_, line.substr(0, len)))
                return;
        }
        writeApart(line, errtxt);
    }

private:
    // write for the lines that do not go straight into the buffer.
    void writeApart(std::string_view line, CharField errtxt) const;

    int unit_;
    int width_;  // 0 when every line goes to qvtow
};
// Gives the record width of the file on UNIT.
void qvwide(int unit, int& width, CharField errtxt);
// Writes elements START..START+COUNT-1 of ARRAY, one a line.
void qvtoac(char dest, int unit, int dim, CharArrayView array, int start, int count,
            CharField errtxt);
// Writes COUNT values of ARRAY from START in steps of STEP, five a line.
void qvtoar(char dest, int unit, int dim, std::span<const float> array, int start, int count,
            int step, CharField errtxt);

}  // namespace services
