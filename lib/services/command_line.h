// The command line of the run, the running program's location and the
// suite's folder.
//
// The words after the program's name are rebuilt into one line (qvcml),
// taken apart into keys with their file names and other words (qvpcml), and
// the results kept in qvbas1 (services/basic_settings.h). The program's full
// path and the current directory are recorded at the start of the run
// (qvpncd), and the suite's folder is read from the environment once
// (qvlahenv).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace services {

// The longest command line the run accepts, in characters.
inline constexpr std::size_t kCommandLineLength = 1024;
// The length of the program path, the current directory and the suite
// folder fields; a longer path counts as unknown.
inline constexpr std::size_t kLocationLength = 512;

// Stores the words the program was started with, after its own name: the
// program hands over argv[1..]; tests set their own words.
void setCommandLineWords(std::vector<std::string> words);

// Rebuilds the command line from the stored words into LINE (blank-padded):
// words joined by one blank, a word holding blanks or tabs (or empty) put in
// double quotes (after the "=" of a "-key=value" word). A line longer than
// 1024 characters, or than LINE, is refused.
void qvcml(CharField line, CharField err);

// Takes the command line apart for a program of KIND ("ZGPROG" here): the
// keys -cmf, -sti, -log, -lon, -los with their file names, -in= and -out=,
// and the other words, into qvbas1; sets the silent setting.
void qvpcml(std::string_view kind, CharField err);

// Blanks the program location members of qvbas1 and records them afresh.
void qvpncd(CharField err);

// Records the running program's full path and the current directory in
// qvbas1 and writes one line about each.
void qvlapncd(CharField err);

// The suite's folder from the environment: ACTION "s" resets the lookup,
// "c" gives the folder (FOLDER of 512 characters) and its length.
void qvlahenv(char action, CharField folder, int& len, CharField err);

}  // namespace services
