// A test driver for whole runs: starts a run exactly as the pulsar program
// does, carries out the scenario named by its first argument, and ends the
// run with qvstop. The program tests run it as a child process for what
// pulsar itself does not reach yet.
//
//   run_driver SCENARIO [WORD...]
//
// The words after the scenario are its arguments and also the program's own
// words (its command line). Scenarios:
//   report ok|error|nolog          a report file "run.rpt"; the temporary
//                                  LOG kept as the LOG ("nolog": deleted);
//                                  a file "data.txt" named in the report;
//                                  "error" ends with an arithmetic problem
//   warnings N [TEXT]              N more warnings; TEXT becomes the final
//                                  error text
//   arithmetic error|warning N [leftover]
//                                  N divisions by zero, each reported in the
//                                  mode given; "leftover" raises an overflow
//                                  that only the end of the run reads
//   creation-info KIND             a new file "ci.*" of KIND (header,
//                                  formatted, unformatted, print) with its
//                                  Creation Information, opened again as an
//                                  existing file (not for print)
//   open-old KIND FILE             opens the existing FILE as KIND
//   duplicates POLICY [N]          N (default 1) new Header Array files
//                                  "dup1.har"... with headers ABCD and abcd
//                                  under the duplicate-header policy
//   fill FILE BYTES LINES          writes to every file named FILE fail,
//                                  as on a full disk, after BYTES bytes;
//                                  a report file "run.rpt", a data file
//                                  "data.txt" of three lines left open, and
//                                  LINES lines of 60 characters on the
//                                  terminal (and so in the LOG)
//   output remove|replace open|closed
//                                  a text output "out.txt" is written, then
//                                  removed by hand or replaced by another
//                                  file while it is open (and then closed
//                                  with keep), or once it is closed (and
//                                  then opened again to add to it)
//   close-fails FILE               syncing and closing every file named
//                                  FILE fail, as on a file system that
//                                  reports a lost write only then; a data
//                                  file "data.txt" is written and closed
//   close-only-fails FILE          the same, with syncing the file working
//   log-fills-up                   the file system of the LOG (the
//                                  temporary LOG, in the current folder)
//                                  is filled up with a file "filler";
//                                  then lines go to the terminal and the
//                                  LOG unchecked, as the closing lines do,
//                                  until the LOG has failed to take one
//   log remove|replace [delete]    the LOG (the temporary LOG "qvxx1.log")
//                                  is removed by hand, or replaced by
//                                  another file; with "delete" the run then
//                                  ends its temporary LOG, deleting it
//   options                        the run starts with the basic-options
//                                  dialogue: after the command line's keys
//                                  (the only words allowed), its menu takes
//                                  its answers from the terminal or the
//                                  Stored-input file; nothing more is done
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "platform/files.h"
#include "program/identity.h"
#include "headerarray/creation_info.h"
#include "headerarray/duplicate_headers.h"
#include "services/duplicate_policy.h"
#include "services/arithmetic.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/command_line.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/run_start.h"
#include "services/unit_pool.h"

namespace {

using namespace program;
// The record width of the report file.
constexpr int kReportWidth = 612;

using services::CharField;
using services::FixedString;

using Words = std::vector<std::string>;

std::string wordAt(const Words& words, std::size_t i) { return i < words.size() ? words[i] : ""; }

// Takes a unit of the pool and opens NAME on it; 0 when it did not open
// (the error text then tells why, or the opener has explained it).
int openFile(const std::string& name, std::string_view status, std::string_view type, int width,
             CharField errtxt) {
    int unit = 0;
    services::qvunit("new", unit, errtxt);
    if (services::isError(errtxt)) return 0;
    if (width > 0) {
        services::qvunit("w" + std::to_string(width), unit, errtxt);
        if (services::isError(errtxt)) return 0;
    }
    bool opened = false;
    int reclus = 0;
    services::opsfpn(unit, name, status, type, width, reclus, opened, errtxt);
    if (services::isError(errtxt)) return 0;
    if (!opened) {
        if (!services::isError(errtxt)) errtxt.assign("E-Could not open " + name);
        return 0;
    }
    return unit;
}

// Raises the division-by-zero flag; the volatile operands keep the
// division from being folded away.
void divideByZero() {
    volatile float one = 1.0f;
    volatile float zero = 0.0f;
    volatile float result = one / zero;
    (void)result;
}

void overflow() {
    volatile float big = 3.0e38f;
    volatile float result = big * big;
    (void)result;
}

void report(const Words& words, CharField errtxt) {
    const std::string outcome = wordAt(words, 0);
    const int rpt = openFile("run.rpt", "new", "formatted", kReportWidth, errtxt);
    if (rpt == 0) return;
    services::qvsrpt(true, rpt);

    // The LOG is settled: the temporary LOG stays the LOG file, or is
    // deleted when the run keeps no LOG.
    bool tempopen = true;
    services::qvtlg(tempopen, outcome != "nolog", errtxt);
    if (services::isError(errtxt)) return;

    const int data = openFile("data.txt", "new", "formatted", 0, errtxt);
    if (data == 0) return;
    services::qvfnrp("cvl file", data, errtxt);
    if (services::isError(errtxt)) return;
    services::clseq(data, "keep", errtxt);
    if (services::isError(errtxt)) return;

    if (outcome == "error") {
        services::qvbas1.ArithmeticProblemsFatal = true;
        divideByZero();
        services::qvaprw(R"( while calculating formula for coefficient "C1")", " ", errtxt);
    }
}

void warnings(const Words& words, CharField errtxt) {
    int count = std::atoi(wordAt(words, 0).c_str());
    services::qvwrn("in", count);
    if (words.size() > 1) errtxt.assign(words[1]);
}

void arithmetic(const Words& words, CharField errtxt) {
    services::qvbas1.ArithmeticProblemsFatal = wordAt(words, 0) == "error";
    const int count = std::atoi(wordAt(words, 1).c_str());
    for (int n = 1; n <= count; ++n) {
        divideByZero();
        services::qvaprw(R"( while calculating formula for coefficient "C2")", "in the driver's loop",
                         errtxt);
        if (services::isError(errtxt)) return;
    }
    if (wordAt(words, 2) == "leftover") overflow();
}

void creationInfo(const Words& words, CharField errtxt) {
    const std::string kind = wordAt(words, 0);
    const std::string name = kind == "header"        ? "ci.har"
                             : kind == "formatted"   ? "ci.txt"
                             : kind == "unformatted" ? "ci.bin"
                                                     : "ci.prn";
    int unit = openFile(name, "new", kind, 0, errtxt);
    if (unit == 0) return;
    headerarray::wrcref(unit, FixedString(services::kIdentityLength, kIdentity), kind, errtxt);
    if (services::isError(errtxt)) return;
    if (kind == "header") {
        headerarray::clnwhf(unit, "keep", errtxt);
    } else {
        services::clseq(unit, "keep", errtxt);
    }
    if (services::isError(errtxt) || kind == "print") return;

    unit = openFile(name, "old", kind, 0, errtxt);
    if (unit == 0) return;
    services::clseq(unit, "keep", errtxt);
}

void openOld(const Words& words, CharField errtxt) {
    const int unit = openFile(wordAt(words, 1), "old", wordAt(words, 0), 0, errtxt);
    if (unit == 0) return;
    services::clseq(unit, "keep", errtxt);
}

void fill(const Words& words, CharField errtxt) {
    const int rpt = openFile("run.rpt", "new", "formatted", kReportWidth, errtxt);
    if (rpt == 0) return;
    services::qvsrpt(true, rpt);
    const int data = openFile("data.txt", "new", "formatted", 0, errtxt);
    if (data == 0) return;
    for (const char* line : {"one", "two", "three"}) services::qvtowe('f', data, 'a', line);
    const int count = std::atoi(wordAt(words, 2).c_str());
    for (int n = 1; n <= count; ++n) {
        services::qvto1(" Line %i of the run, written to fill the LOG file with some text.", " ", n, errtxt);
        if (services::isError(errtxt)) return;
    }
}

// Writes LINE to the output "out.txt" on UNIT, opened afresh with STATUS
// when UNIT is 0; answers the unit, or 0 when the open failed.
int writeOutput(int unit, std::string_view status, const char* line, CharField errtxt) {
    if (unit == 0) unit = openFile("out.txt", std::string(status), "formatted", 0, errtxt);
    if (unit != 0) services::qvtowe('f', unit, 'a', line);
    return unit;
}

// What another run, or the user, does to the file NAME: removes it, or
// puts a file of its own in its place.
void takeAway(const std::string& name, const std::string& how) {
    std::filesystem::remove(name);
    if (how == "replace") std::ofstream(name) << "another run's output\n";
}

void output(const Words& words, CharField errtxt) {
    int unit = writeOutput(0, "new", "the first write", errtxt);
    if (unit == 0) return;
    const bool closed = wordAt(words, 1) == "closed";
    if (closed) {
        services::clseq(unit, "keep", errtxt);
        if (services::isError(errtxt)) return;
        takeAway("out.txt", wordAt(words, 0));
        unit = writeOutput(0, "wro", "the second write", errtxt);
        if (unit == 0) return;
    } else {
        takeAway("out.txt", wordAt(words, 0));
        writeOutput(unit, "wro", "the second write", errtxt);
    }
    services::clseq(unit, "keep", errtxt);
}

void closeFails(CharField errtxt) {
    const int data = openFile("data.txt", "new", "formatted", 0, errtxt);
    if (data == 0) return;
    for (const char* line : {"one", "two", "three"}) services::qvtowe('f', data, 'a', line);
    services::clseq(data, "keep", errtxt);
}

void log(const Words& words, CharField errtxt) {
    const std::string name = "qvxx1.log";
    std::filesystem::remove(name);
    if (wordAt(words, 0) == "replace") std::ofstream(name) << "another run's LOG\n";
    if (wordAt(words, 1) == "delete") {
        bool tempopen = true;
        services::qvtlg(tempopen, false, errtxt);
    }
}

void logFillsUp(CharField errtxt) {
    const int filler = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (filler < 0) {
        errtxt.assign("E-Could not make the filler");
        return;
    }
    static const char block[4096] = {};
    while (::write(filler, block, sizeof block) > 0) {
    }
    ::close(filler);
    char letter = 'n';
    int log = 0;
    services::qvlog(letter, log, errtxt);
    if (services::isError(errtxt)) return;
    for (int n = 1; n <= 10000 && platform::flushUnit(log) == 0; ++n)
        services::qvtowe('t', 0, 'x', " Line " + std::to_string(n) + " of the run's end, unchecked as the closing lines.");
}

void duplicates(const Words& words, CharField errtxt) {
    char policy = wordAt(words, 0).empty() ? 'd' : words[0][0];
    char found = ' ';
    services::qvdphs('s', policy, found, 0, errtxt);
    if (services::isError(errtxt)) return;
    const int files = words.size() > 1 ? std::atoi(words[1].c_str()) : 1;
    for (int k = 1; k <= files; ++k) {
        const int unit = openFile("dup" + std::to_string(k) + ".har", "new", "header", 0, errtxt);
        if (unit == 0) return;
        headerarray::putcsha("first", unit, "ABCD", "the first array", 10, errtxt);
        if (services::isError(errtxt)) return;
        headerarray::putcsha("second", unit, "abcd", "the second array", 10, errtxt);
        if (services::isError(errtxt)) return;
        headerarray::clnwhf(unit, "keep", errtxt);
        if (services::isError(errtxt)) return;
        // A warning is reported where it arises; the run goes on.
        errtxt.fill(' ');
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    const Words words(argv + (argc > 2 ? 2 : argc), argv + argc);
    services::setCommandLineWords(words);
    services::qvbas1.DimOtherWords = kProgramOptionWords;

    services::setCreationInfoReader(headerarray::rcrepw);

    if (scenario == "fill") platform::failWritesAfter(wordAt(words, 0), std::atoll(wordAt(words, 1).c_str()));
    if (scenario == "close-fails") platform::failClosingOf(wordAt(words, 0));
    if (scenario == "close-only-fails") platform::failClosingOf(wordAt(words, 0), true);

    FixedString ident(services::kIdentityLength, kIdentity);
    FixedString errtxt = services::newErrorText();
    const bool options = scenario == "options";
    services::qvstrt(ident, kYears, true, options, kProgramKind, kProgramVersion, errtxt);
    if (!services::isError(errtxt) && !options) {
        if (scenario == "report") {
            report(words, errtxt);
        } else if (scenario == "warnings") {
            warnings(words, errtxt);
        } else if (scenario == "arithmetic") {
            arithmetic(words, errtxt);
        } else if (scenario == "creation-info") {
            creationInfo(words, errtxt);
        } else if (scenario == "open-old") {
            openOld(words, errtxt);
        } else if (scenario == "fill") {
            fill(words, errtxt);
        } else if (scenario == "output") {
            output(words, errtxt);
        } else if (scenario == "close-fails" || scenario == "close-only-fails") {
            closeFails(errtxt);
        } else if (scenario == "log-fills-up") {
            logFillsUp(errtxt);
        } else if (scenario == "log") {
            log(words, errtxt);
        } else if (scenario == "duplicates") {
            duplicates(words, errtxt);
        } else {
            errtxt.assign("E-Unknown scenario " + scenario);
        }
    }
    if (services::isError(errtxt)) services::peret("ZGPROG");
    services::qvstop(errtxt);
}
