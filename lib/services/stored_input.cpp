// The line reader of prompted input and text files, the prompt completion,
// and the line-count record of the input sources.
#include "services/stored_input.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/text_numbers.h"
#include "services/unit_pool.h"

namespace services {

namespace {

struct SourceLines {
    char remembered = ' ';
    int line = 0;
    int position = 0;
    int linesRead = 0;
};

std::array<SourceLines, 2>& sources() {
    static std::array<SourceLines, 2> slots;
    return slots;
}

constexpr std::string_view kStoredInputTrace = "QVINC2";
constexpr std::string_view kEndOfFile = "E--END OF FILE DURING READ";
constexpr std::string_view kControlCharacter =
    "E-Control character in Stored-input file/terminal input";

// The most characters of a line that are read: one more than the 512 that
// a line may hold, so that a longer line is still known to be too long.
// The rest of a line is passed over unread, so that a line of any length
// (a binary file given by mistake) takes no more memory than this.
constexpr std::size_t kReadLength = kSifLineLength + 1;

// Reads the next line of the text file on UNIT into RAW, as much of it as
// is read (kReadLength characters at most, blank-padded); a status.
// When text that is not a comment runs on past what is read, the last
// characters read are made non-blank (the first such character, or "!!"
// for a "!" that is text), so that the line counts as too long instead of
// losing that text; a comment that starts within what is read still takes
// it away.
int readFileLine(int unit, std::string& raw) {
    raw.assign(kReadLength, ' ');
    bool longer = false;
    char beyond[2] = {0, 0};
    const int status = platform::readLine(unit, std::span<char>(raw.data(), raw.size()), longer, beyond);
    if (status != platform::kStatusOk) {
        raw.clear();
        return status;
    }
    if (!longer || beyond[0] == 0 || raw.back() != ' ') return status;
    if (beyond[0] != '!') {
        raw.back() = beyond[0];
    } else if (beyond[1] == '!' && raw[raw.size() - 2] == ' ') {
        // A "!!" (a "!" that is text) stays one: two are placed.
        raw[raw.size() - 2] = '!';
        raw.back() = '!';
    }
    return status;
}

// What one attempt to read an answer line gave.
enum class Attempt { Line, Again, Failed };

// Turns from an incomplete Stored-input file on STIUNIT, read to its end,
// to the terminal: later answers are appended to that file, which becomes
// the SIF file, and the prompts reach the screen.
bool switchToTerminal(int stiUnit, CharField err) {
    qvssti('n', stiUnit, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    qvssif(true, stiUnit);
    // Answers of up to 512 characters stay on one line of the file.
    int unit = stiUnit;
    qvunit("w512", unit, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    char log = 'n';
    int logUnit = 0;
    qvlog(log, logUnit, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    if (log != 'n') {
        qvslog(true, logUnit, 'b', err);
        if (failedWithTrace(err, kStoredInputTrace)) return false;
    }
    bool positioned = false;
    endseq(stiUnit, "formatted", positioned, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    if (!positioned) {
        failHere(err, "E-ENDSEQ failed", kStoredInputTrace, false);
        return false;
    }
    qviefn(0, stiUnit, "Finished reading incomplete Stored-input file", err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    qvto2(R"(\n  Please respond to the previous prompt )", R"(and to all that follow.\n%s)",
          "  Your answers will be added to this Stored-input file.", " ", 0, 0, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    qvcpmt(err);
    return !failedWithTrace(err, kStoredInputTrace);
}

// Reads the next answer line into RAW from the terminal or the Stored-input
// file, as the Stored-input setting says; STIMODE and LINENO give the
// source and its line count. Again: a read error in recovery mode, to be
// asked for once more.
Attempt readAnswer(bool recovery, int& readErrors, std::string& raw, char& stimode, int& lineno,
                   CharField err) {
    for (;;) {
        int stiUnit = 0;
        qvsti(stimode, stiUnit, err);
        if (failedWithTrace(err, kStoredInputTrace)) return Attempt::Failed;
        char ch = ' ';
        int line = 0, pos = 0;
        qvstil('i', stimode, ch, line, pos, lineno, err);
        if (failedWithTrace(err, kStoredInputTrace)) return Attempt::Failed;

        int status = 0;
        if (stimode == 'n') {
            status = platform::console::readLine(raw, kReadLength) ? platform::kStatusOk
                                                                   : platform::kStatusEndOfFile;
        } else {
            status = readFileLine(stiUnit, raw);
        }
        if (status == platform::kStatusOk) return Attempt::Line;

        if (platform::isEndOfFile(status)) {
            if (stimode == 'n') {
                qvto1(R"(\n  **STOP since end of file reached during\n%s)",
                      "    a read statement from default input unit *.", 0, err);
                if (failedWithTrace(err, kStoredInputTrace)) return Attempt::Failed;
                failHere(err, kEndOfFile, kStoredInputTrace, false);
                return Attempt::Failed;
            }
            if (stimode == 'u') {
                qvto2(R"(\n  ** END OF FILE reached during a read from)",
                      R"(\n    the Stored-input file on unit number %i.)", " ", " ", stiUnit, 0,
                      err);
                if (failedWithTrace(err, kStoredInputTrace)) return Attempt::Failed;
                failHere(err, kEndOfFile, kStoredInputTrace, false);
                return Attempt::Failed;
            }
            if (stimode == 'a') {
                if (!switchToTerminal(stiUnit, err)) return Attempt::Failed;
                continue;
            }
            failHere(err, "E-Unexpected ISSTI", kStoredInputTrace, true);
            return Attempt::Failed;
        }

        qvto(R"(\n Error reading your input.)", err);
        if (failedWithTrace(err, kStoredInputTrace)) return Attempt::Failed;
        if (!recovery) {
            failHere(err, kNonRecoveryError, kStoredInputTrace, false);
            return Attempt::Failed;
        }
        // Nobody can mend a file that fails again at once: a second read
        // error in a row ends the read instead of asking for ever.
        if (++readErrors > 1) {
            qvrerr(stiUnit, status, err);
            peretm(kStoredInputTrace, err);
            return Attempt::Failed;
        }
        qvto(R"(\n Please input it again.)", err);
        if (failedWithTrace(err, kStoredInputTrace)) return Attempt::Failed;
        return Attempt::Again;
    }
}

// The bracketed note after a Control-Z report.
bool controlZNote(CharField err) {
    qvto2("[Having such a character before the end of the file will",
          R"(  confuse some compilers and editors.]\n)", " ", " ", 0, 0, err);
    return !failedWithTrace(err, kStoredInputTrace);
}

// Checks the answer line RAW (its first L characters) for control
// characters and cleans it: tabs become blanks; a Control-Z as the last
// non-blank character is remembered and becomes a blank; any other control
// character, or a non-blank line after a remembered Control-Z, is refused.
bool cleanAnswer(std::string& raw, int l, char stimode, int lineno, CharField err) {
    int tabCode = 0, ctrlzCode = 0;
    qvbnf1("tab", tabCode, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    qvbnf1("ctrlz", ctrlzCode, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    const char tab = static_cast<char>(tabCode);
    const char ctrlz = static_cast<char>(ctrlzCode);
    const std::string_view source =
        stimode == 'n' ? "terminal data (or input file)" : "Stored-input file";
    char remembered = ' ';
    int rememberedLine = 0, rememberedPos = 0, count = 0;
    qvstil('?', stimode, remembered, rememberedLine, rememberedPos, count, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    const std::string_view line(raw.data(), static_cast<std::size_t>(l));
    if (remembered == ctrlz && trimmedLength(line) > 0) {
        qvtog('t', 0, R"(\n \%\% Found a Control-Z character in the %t)",
              R"(\n   at character position %i in line %i.)",
              R"(\n   Please remove this character and try again.\n)", source, " ", " ",
              rememberedPos, rememberedLine, 0.0f, 0.0f, err);
        if (failedWithTrace(err, kStoredInputTrace)) return false;
        if (!controlZNote(err)) return false;
        failHere(err, kControlCharacter, kStoredInputTrace, false);
        return false;
    }

    std::string cleaned(line.size(), ' ');
    bool found = false;
    int pos = 0;
    qvrmcc(line, std::string_view(&tab, 1), " ", cleaned, found, pos, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    if (found) {
        char ch = line[static_cast<std::size_t>(pos - 1)];
        if (ch == ctrlz && pos == l) {
            qvstil('s', stimode, ch, lineno, pos, count, err);
            if (failedWithTrace(err, kStoredInputTrace)) return false;
        } else if (ch == ctrlz) {
            qvtog('t', 0, R"(\n \%\% Found a Control-Z character in the %t)",
                  R"(\n   at character position %i in line %i \n%t)",
                  R"(\n   Please remove this character and try again.\n)", source, cleaned, " ",
                  pos, lineno, 0.0f, 0.0f, err);
            if (failedWithTrace(err, kStoredInputTrace)) return false;
            if (!controlZNote(err)) return false;
            failHere(err, kControlCharacter, kStoredInputTrace, false);
            return false;
        } else {
            qvtog('t', 0, R"(\n \%\% Found a Control Character in the %t)",
                  R"(\n   at character position %i in line %i\n%t)",
                  R"(\n   Please remove this character and try again.\n)", source, cleaned, " ",
                  pos, lineno, 0.0f, 0.0f, err);
            if (failedWithTrace(err, kStoredInputTrace)) return false;
            qvto1(R"(   [The offending character has ICHAR value %i.]\n)", " ",
                  static_cast<unsigned char>(ch), err);
            if (failedWithTrace(err, kStoredInputTrace)) return false;
            failHere(err, kControlCharacter, kStoredInputTrace, false);
            return false;
        }
    }
    raw.replace(0, cleaned.size(), cleaned);
    return true;
}

// Echoes the answer line to the terminal and copies it to the SIF file
// when one is open.
bool echoAnswer(std::string_view line, CharField err) {
    qvto1("%t", line, 0, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    bool sif = false;
    int sifUnit = 0;
    qvsif(sif, sifUnit, err);
    if (failedWithTrace(err, kStoredInputTrace)) return false;
    if (sif) {
        const std::string_view copy = line.substr(0, std::min<std::size_t>(line.size(), kSifLineLength));
        qvtog('f', sifUnit, "%t", R"(\x)", R"(\x)", copy, " ", " ", 0, 0, 0.0f, 0.0f, err);
        if (failedWithTrace(err, kStoredInputTrace)) return false;
    }
    return true;
}

}  // namespace

// Keeps the line counts and the accepted Control-Z of each input source.
void qvstil(char action, char stimode, char& ch, int& lineno, int& pos, int& count,
            CharField err) {
    SourceLines& slot = sources()[stimode == 'n' ? 0 : 1];
    switch (action) {
        case 'b':
            sources().fill(SourceLines{});
            return;
        case 's':
            slot.remembered = ch;
            slot.line = lineno;
            slot.position = pos;
            return;
        case 'i':
            slot.linesRead += 1;
            count = slot.linesRead;
            return;
        case '?':
            ch = slot.remembered;
            lineno = slot.line;
            pos = slot.position;
            count = slot.linesRead;
            return;
        case 'L':
            count = slot.linesRead;
            return;
        default: {
            // The action follows the prefix at once, so a short error text
            // keeps at least part of the prefix.
            std::string text = "E-Unexpected ACTION=";
            if (err.size() < 20) text.resize(err.size());
            text += action;
            failHere(err, text, "QVSTIL", true);
            return;
        }
    }
}

void qvcpmt(CharField err) {
    qvto(R"(\n )", err);
    failedWithTrace(err, "qvcpmt");
}

void readDataLine(int unit, std::string& line, int& status) {
    for (;;) {
        status = platform::readWholeLine(unit, line);
        if (status != platform::kStatusOk) {
            line.clear();
            return;
        }
        // A blank line counts as one blank.
        line.resize(std::max<std::size_t>(1, trimmedLength(line)), ' ');
        int k = 0;
        FixedString unused(1);
        qvisex(CharField(line), k, unused);
        if (k == 0) continue;  // a comment line holds nothing
        line.resize(static_cast<std::size_t>(k));
        return;
    }
}

// Reads lines until one is not skipped; LINE is its non-comment part.
void readInputLine(int unit, std::string& line, bool& ok, CharField err) {
    ok = false;
    line.clear();
    bool recovery = false;
    qvrec(recovery, err);
    if (failedWithTrace(err, kStoredInputTrace)) return;

    std::string raw;
    int readErrors = 0;
    for (;;) {
        char stimode = 'n';
        int lineno = 0;
        if (unit == 0) {
            qvcpmt(err);
            if (failedWithTrace(err, kStoredInputTrace)) return;
            const Attempt got = readAnswer(recovery, readErrors, raw, stimode, lineno, err);
            if (got == Attempt::Failed) return;
            if (got == Attempt::Again) continue;
            readErrors = 0;
        } else {
            const int status = readFileLine(unit, raw);
            if (status != platform::kStatusOk) {
                qvto(R"(\n Error reading from file.)", err);
                if (failedWithTrace(err, kStoredInputTrace)) return;
                if (recovery) return;
                failHere(err, kNonRecoveryError, kStoredInputTrace, false);
                return;
            }
        }
        // The line without trailing blanks; a blank line counts as one blank.
        const int l = static_cast<int>(std::max<std::size_t>(1, trimmedLength(raw)));
        if (raw.size() < static_cast<std::size_t>(l)) raw.resize(static_cast<std::size_t>(l), ' ');
        if (unit == 0) {
            if (!cleanAnswer(raw, l, stimode, lineno, err)) return;
            if (!echoAnswer(std::string_view(raw).substr(0, static_cast<std::size_t>(l)), err)) return;
        }

        raw.resize(static_cast<std::size_t>(l));
        int k = 0;
        qvisex(CharField(raw), k, err);
        if (failedWithTrace(err, kStoredInputTrace)) return;
        if (k == 0) continue;  // a comment line answers nothing
        raw.resize(static_cast<std::size_t>(k));

        if (unit == 0 && k > kTerminalLineLimit) {
            qvtog('t', 0, R"(\n \%\% Problem reading input from terminal (or STI file).)",
                  R"(\n  Maximum number of characters accepted is %i but)",
                  R"(\n   input line has at least %i non-comment characters.\n)", " ", " ", " ",
                  kTerminalLineLimit, k, 0.0f, 0.0f, err);
            if (failedWithTrace(err, kStoredInputTrace)) return;
            failHere(err, "E-Terminal input too long", kStoredInputTrace, false);
            return;
        }
        line = std::move(raw);
        ok = true;
        return;
    }
}

void qvinc2(int unit, CharField line, bool& ok, CharField err) {
    std::string whole;
    readInputLine(unit, whole, ok, err);
    if (ok) line.assign(whole);
}

}  // namespace services
