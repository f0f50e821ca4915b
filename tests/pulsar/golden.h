// The expected results of a run of the example (tests/pulsar/golden/) and
// their checker, which compares a run folder against them:
//  - pulsar_out.txt and pulsar.dis: the golden file's lines, from the first
//    line of the run's file equal to the golden file's first line, to the
//    end;
//  - pulsar.log: its lines, in order, among the LOG's lines (each compared
//    without its leading blanks; a line beginning "~" has only to contain
//    the rest), and pulsar.log.absent: the texts no LOG line may contain
//    ("nowhere TEXT"), or none after or before the line MARKER ("after
//    MARKER|TEXT", "before MARKER|TEXT");
//  - pulsar.cvl.txt: the headers of the CVL file after its preamble and the
//    contents of some of them; any golden file NAME.cvl.txt or NAME.har.txt
//    describes the run's Header Array file NAME.cvl or NAME.har so.
// Every comparison drops trailing blanks and passes over lines that are
// empty or hold only blanks. Each difference is reported in one line that
// names the file and the line or header.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pulsar_testing {

using Lines = std::vector<std::string>;

// The lines of TEXT (without their new lines).
Lines textLines(const std::string& text);

// LINES as one text, each line ending in a new line (to show in a failure).
std::string linesText(const Lines& lines);

// The differences of ACTUAL from GOLDEN, compared from the first line of
// ACTUAL that equals GOLDEN's first line; NAME names the file.
std::vector<std::string> compareFromAnchor(const std::string& name, const Lines& actual, const Lines& golden);

// The differences of the LOG lines ACTUAL from the ordered lines EXPECTED
// and the rules ABSENT.
std::vector<std::string> compareLog(const std::string& name, const Lines& actual, const Lines& expected,
                                    const Lines& absent);

// The differences of the Header Array file PATH from the description SPEC
// (pulsar.cvl.txt's format). The run-control record must be set up.
std::vector<std::string> compareCvl(const std::string& path, const Lines& spec);

// The differences of the run folder RUN from the golden files in GOLDEN
// (every file the golden folder names); empty when they match.
std::vector<std::string> compareRun(const std::filesystem::path& run, const std::filesystem::path& golden);

}  // namespace pulsar_testing
