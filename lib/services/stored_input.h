// Prompted input from the terminal or a Stored-input file: the line reader
// that every answer and every line of a text data file passes through, the
// prompt completion, and the line-count record of the two input sources.
//
// With unit 0 the reader takes the next answer from the terminal or, while
// a Stored-input file is in use (run-control position 9 "u" or "a"), from
// that file. It skips comment lines, strips "!" comments ("!!" stands for
// one "!"), turns tabs into blanks, refuses other control characters (a
// Control-Z ending the last answers of a source is accepted), echoes each
// line to the terminal, copies it to the SIF file when one is open, and
// turns from an incomplete Stored-input file (setting "a") to the terminal
// at its end, appending the later answers to that file. With any other
// unit it reads the next line of an open text file, without echo, copy or
// control-character check.
//
// Of each line the first 513 characters are read, one more than a line may
// hold, and the rest is passed over, so that a line of any length takes no
// more memory. At the terminal (or from the Stored-input file) an answer
// of more than 500 characters before its comment is refused.
#pragma once

#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The most characters an answer may have before its comment.
inline constexpr int kTerminalLineLimit = 500;
// The most characters of a line that the SIF copy keeps.
inline constexpr int kSifLineLength = 512;
// The error of an answer that cannot be asked for again (recovery mode
// off: batch mode, or inputs from a Stored-input file).
inline constexpr std::string_view kNonRecoveryError = "E-Unexpected input in non-recovery mode";

// The line-count record of the input sources: slot 1 the terminal
// (STIMODE "n"), slot 2 the Stored-input file (any other STIMODE). Each
// slot remembers a Control-Z accepted at the end of a line (CH, its line
// LINENO and position POS) and counts the lines read (COUNT). ACTION:
//   "b" resets both slots (STIMODE not used)
//   "s" the slot remembers CH, LINENO and POS
//   "i" adds 1 to the slot's lines read and returns the count in COUNT
//   "?" returns the slot's CH, LINENO, POS and lines read
//   "L" returns the slot's lines read in COUNT
void qvstil(char action, char stimode, char& ch, int& lineno, int& pos, int& count,
            CharField err);

// Reads the next line that is not skipped from UNIT (0: terminal or
// Stored-input file) into LINE, cut to its length or blank-padded. OK is
// false without an error only when a read from a file (UNIT not 0) failed
// in recovery mode.
void qvinc2(int unit, CharField line, bool& ok, CharField err);

// Reads the next line of the text file on UNIT that is not all comment
// into LINE: the non-comment part of the whole line (up to the file
// layer's longest line), so that a reader can refuse text that runs past
// its last column instead of losing it (a blank line gives one blank).
// STATUS is the file layer's: 0, end of file, or a read error (LINE empty);
// nothing is reported.
void readDataLine(int unit, std::string& line, int& status);

// qvinc2 giving the whole non-comment part of the line as read (K
// characters, trailing blanks before the comment included). Trace
// "QVINC2".
void readInputLine(int unit, std::string& line, bool& ok, CharField err);

// Prompt completion: an empty line and a line of one blank on the terminal.
// The reader calls it before every read with unit 0.
void qvcpmt(CharField err);

}  // namespace services
