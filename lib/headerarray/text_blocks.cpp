// Blocks of text lines on Header Array files, and the accuracy summaries.
#include "headerarray/text_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "headerarray/header_transfer.h"
#include "headerarray/record_io.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "stores/accuracy_summaries.h"
#include "stores/direct_records.h"

namespace headerarray {

using detail::itemBytes;
using detail::textBytes;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::isError;

namespace {

constexpr std::string_view kName = "QVDT4B";
constexpr auto kLine = static_cast<std::size_t>(kTextBlockLine);
// The length of the strings of the work array of an "ha" block.
constexpr std::size_t kStoredLength = 512;

// The sides of a copy.
enum class Side { Text, Direct, FourB, Ha };

struct Action {
    std::string_view name;
    Side from;
    Side to;
};

constexpr std::array<Action, 9> kActions{{
    {"tto4b", Side::Text, Side::FourB},
    {"ttoha", Side::Text, Side::Ha},
    {"dto4b", Side::Direct, Side::FourB},
    {"dtoha", Side::Direct, Side::Ha},
    {"4btot", Side::FourB, Side::Text},
    {"hatot", Side::Ha, Side::Text},
    {"4btod", Side::FourB, Side::Direct},
    {"hatod", Side::Ha, Side::Direct},
    {"4bto4b", Side::FourB, Side::FourB},
}};

// The long name of a block in style "ha".
std::string_view blockLongName(std::string_view header) {
    if (header == "TBFL") return "Lines of the ZEMLO Input file";
    if (header == "CMDF") return "Lines of the Command file";
    if (header == "STFL") return "Lines of the STI file used to run ZEMLO";
    return "[Written by QVDT4B]";
}

// Reports a read on UNIT that failed with STATUS, with the trace.
void textReadFailed(int unit, int status, CharField errtxt) {
    services::reportReadFailure(unit, status, errtxt);
    services::peretm(kName, errtxt);
}

// The work array of the strings of an "ha" block: COUNT strings of 512
// characters, blank. False (reported) when memory is short.
bool allocateStrings(std::vector<char>& strings, int count, CharField errtxt) {
    return detail::allocated(
        [&] { strings.assign(static_cast<std::size_t>(count) * kStoredLength, ' '); }, kName, errtxt);
}

// Reads the next line of the source of a copy into LINE (256 characters,
// blank-padded): the next line of a text file (AT_END at its end) or
// record K of a direct-access file.
bool readSourceLine(Side side, int unit, int k, int recordLength, CharField line, bool& atEnd,
                    CharField errtxt) {
    atEnd = false;
    line.fill(' ');
    if (side == Side::Direct) {
        tables::zmgtrc(unit, k, line, errtxt, recordLength);
        return !failedWithTrace(errtxt, kName);
    }
    bool longer = false;
    const int status = platform::readLine(unit, std::span<char>(line.data(), line.size()), longer);
    if (platform::isEndOfFile(status)) {
        atEnd = true;
        return true;
    }
    if (status != 0) {
        textReadFailed(unit, status, errtxt);
        return false;
    }
    return true;
}

// Writes LINE as line K of the destination of a copy: a text line without
// its trailing blanks, or record K of a direct-access file.
bool writeDestinationLine(Side side, int unit, int k, int recordLength, CharField line,
                          CharField errtxt) {
    if (side == Side::Direct) {
        tables::zmptrc(unit, k, line, errtxt, recordLength);
        return !failedWithTrace(errtxt, kName);
    }
    const int status = platform::writeLine(unit, line.trimmed());
    if (status != 0) {
        services::qvwerr(unit, status, errtxt);
        services::peretm(kName, errtxt);
        return false;
    }
    return true;
}

// Reads the record 4 blanks, N, L that follows the header record of a
// "4b" block.
bool readBlockHead(int unit, int& n, int& l, CharField errtxt) {
    char blanks[4];
    const int status = platform::readRecordParts(unit, {blanks, itemBytes(n), itemBytes(l)});
    if (status != 0) {
        textReadFailed(unit, status, errtxt);
        return false;
    }
    return true;
}

// Reads the next line record of a "4b" block, 4 blanks and L characters,
// into the first L characters of LINE (the rest blank).
bool readBlockLine(int unit, int l, CharField line, CharField errtxt) {
    char blanks[4];
    line.fill(' ');
    const auto length = static_cast<std::size_t>(std::clamp(l, 0, kTextBlockLine));
    const int status =
        platform::readRecordParts(unit, {blanks, std::span<char>(line.data(), length)});
    if (status != 0) {
        textReadFailed(unit, status, errtxt);
        return false;
    }
    return true;
}

// Writes the header record and the record 4 blanks, N, L of a "4b" block.
bool writeBlockHead(int unit, std::string_view header, int n, int l, CharField errtxt) {
    if (!detail::writeChecked(unit, {textBytes(header)}, errtxt) ||
        !detail::writeChecked(unit, {textBytes(detail::kRecordBlanks), itemBytes(n), itemBytes(l)},
                              errtxt)) {
        services::peretm(kName, errtxt);
        return false;
    }
    return true;
}

// Writes a line record of a "4b" block: 4 blanks and the first L
// characters of LINE.
bool writeBlockLine(int unit, std::string_view line, int l, CharField errtxt) {
    const auto length = static_cast<std::size_t>(std::clamp(l, 0, kTextBlockLine));
    if (!detail::writeChecked(
            unit, {textBytes(detail::kRecordBlanks), detail::somewhere(textBytes(line.substr(0, length)))},
            errtxt)) {
        services::peretm(kName, errtxt);
        return false;
    }
    return true;
}

// The length of LINE without trailing blanks, 1 for a blank line.
int lineLength(std::string_view line) {
    return std::max(static_cast<int>(services::trimmedLength(line)), 1);
}

// A text or direct-access file into a Header Array file.
void copyIn(Side from, Side to, int unit, int haUnit, int recordLength, std::string_view header,
            int& n, CharField errtxt) {
    FixedString line(kLine);
    bool atEnd = false;
    if (from == Side::Text) {
        services::qvrew(unit, errtxt);
        if (failedWithTrace(errtxt, kName)) return;
    }

    // Pass 1: the number of lines and the longest.
    int longest = 1;
    int count = 0;
    for (int k = 1; from == Side::Text || k <= n; ++k) {
        if (!readSourceLine(from, unit, k, recordLength, line, atEnd, errtxt)) return;
        if (atEnd) break;
        ++count;
        longest = std::max(longest, lineLength(line.view()));
    }
    if (from == Side::Text) {
        n = count;
        services::qvrew(unit, errtxt);
        if (failedWithTrace(errtxt, kName)) return;
    }

    // Pass 2: the lines again, into the block. The work array of an "ha"
    // block has at least one string, as the writer of character arrays
    // needs one even for an empty list.
    std::vector<char> strings;
    const int stringCount = std::max(n, 1);
    if (to == Side::Ha) {
        if (!allocateStrings(strings, stringCount, errtxt)) return;
    } else if (!writeBlockHead(haUnit, header, n, longest, errtxt)) {
        return;
    }
    for (int k = 1; k <= n; ++k) {
        if (!readSourceLine(from, unit, k, recordLength, line, atEnd, errtxt)) return;
        if (atEnd) {
            services::qveofe(unit, errtxt);
            services::peretm(kName, errtxt);
            return;
        }
        if (to == Side::Ha) {
            std::copy_n(line.view().data(), kLine,
                        strings.data() + services::zeroBased(k) * kStoredLength);
        } else if (!writeBlockLine(haUnit, line.view(), longest, errtxt)) {
            return;
        }
    }
    if (to == Side::Ha) {
        putcv(haUnit, header,
              services::CharArrayView{strings.data(), kStoredLength,
                                      static_cast<std::size_t>(stringCount)},
              stringCount, 1, n, longest, blockLongName(header), errtxt);
        failedWithTrace(errtxt, kName);
    }
}

// A "4b" block of a Header Array file to a text or direct-access file.
void copyOutOf4b(Side to, int unit, int haUnit, int recordLength, std::string_view header,
                 bool& found, int& n, CharField errtxt) {
    ps4bfs(haUnit, header, found, errtxt);
    if (failedWithTrace(errtxt, kName) || !found) return;
    int count = 0, l = 0;
    if (!readBlockHead(haUnit, count, l, errtxt)) return;
    if (to == Side::Direct && l > recordLength) {
        failHere(errtxt, "E-LLDAF,MAXL problem", kName, true);
        return;
    }
    if (l > kTextBlockLine) {
        failHere(errtxt, "E-MMLINE is too small", kName, true);
        return;
    }
    n = count;
    FixedString line(kLine);
    for (int k = 1; k <= count; ++k) {
        if (!readBlockLine(haUnit, l, line, errtxt)) return;
        if (!writeDestinationLine(to, unit, k, recordLength, line, errtxt)) return;
    }
}

// STRINGCOUNT := the number of work strings for the array at HEADER, whose
// amount of data says COUNT: checked, before the work array is sized from
// it, against what the file holds after the amount-of-data record (COUNT
// strings of the length stated there, check label E 3 610) and against
// the total that the first data record states (E 3 620). An array that is
// not a character array is read into one string: the reader refuses it.
bool checkedStringCount(int haUnit, std::string_view header, int count, int& stringCount,
                        CharField errtxt) {
    if (!detail::findHeaderToRead(haUnit, header, true, kName, errtxt)) return false;
    FixedString type(2), storage(4), longName(70);
    int ndim = 0;
    std::array<int, 7> dims{};
    rdr2ha(haUnit, type, storage, 7, ndim, dims, longName, errtxt);
    if (failedWithTrace(errtxt, kName)) return false;
    stringCount = 1;
    if (type.view() != "1C") return true;
    if (!detail::fileHolds(haUnit, count, dims[1], "E 3 610", kName, errtxt)) return false;
    char blanks[4];
    int recordsLeft = 0, total = 0;
    const int status =
        detail::peekRecord(haUnit, {blanks, itemBytes(recordsLeft), itemBytes(total)});
    if (status != 0) {
        textReadFailed(haUnit, status, errtxt);
        return false;
    }
    services::tsteqi(total, count, "E 3 620", errtxt);
    if (isError(errtxt)) {
        services::peretm(kName, errtxt);
        return false;
    }
    stringCount = std::max(count, 1);
    return true;
}

// An "ha" block of a Header Array file to a text or direct-access file.
void copyOutOfHa(Side to, int unit, int haUnit, int recordLength, std::string_view header,
                 bool& found, int& n, CharField errtxt) {
    int count = 0;
    hahmd1(haUnit, header, count, errtxt);
    if (failedWithTrace(errtxt, kName)) return;
    found = true;
    std::vector<char> strings;
    int stringCount = 1;
    if (!checkedStringCount(haUnit, header, count, stringCount, errtxt)) return;
    if (!allocateStrings(strings, stringCount, errtxt)) return;
    int nRead = 0, l = 0;
    FixedString longName(70);
    getcvn(haUnit, header,
           CharArrayRef{strings.data(), kStoredLength, static_cast<std::size_t>(stringCount)},
           stringCount, 1, nRead, l, longName, errtxt);
    if (failedWithTrace(errtxt, kName)) return;
    if (nRead != count) {
        failHere(errtxt, "E-NSRead problem", kName, true);
        return;
    }
    if (to == Side::Direct && l > recordLength) {
        failHere(errtxt, "E-ChLRead is too large", kName, true);
        return;
    }
    n = count;
    FixedString line(kLine);
    for (int k = 1; k <= count; ++k) {
        line.assign(std::string_view(strings.data() + services::zeroBased(k) * kStoredLength, kLine));
        if (!writeDestinationLine(to, unit, k, recordLength, line, errtxt)) return;
    }
}

// A "4b" block of one Header Array file to another.
void copy4bTo4b(int unit, int haUnit, std::string_view header, bool& found, int& n,
                CharField errtxt) {
    services::qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, kName)) return;
    ps4bfs(unit, header, found, errtxt);
    if (failedWithTrace(errtxt, kName) || !found) return;
    int count = 0, l = 0;
    if (!readBlockHead(unit, count, l, errtxt)) return;
    if (l > kTextBlockLine) {
        failHere(errtxt, "E-MMLINE is too small", kName, true);
        return;
    }
    if (!writeBlockHead(haUnit, header, count, l, errtxt)) return;
    n = count;
    FixedString line(kLine);
    for (int k = 1; k <= count; ++k) {
        if (!readBlockLine(unit, l, line, errtxt)) return;
        if (!writeBlockLine(haUnit, line.view(), l, errtxt)) return;
    }
}

}  // namespace

void qvdt4b(std::string_view action, int unit, int haUnit, int recordLength,
            std::string_view header, bool& found, int& n, CharField errtxt) {
    const std::string_view wanted = services::trimRight(action);
    const auto a = std::find_if(kActions.begin(), kActions.end(),
                                [&](const Action& x) { return x.name == wanted; });
    if (a == kActions.end()) {
        failHere(errtxt, "E-Unexpected ACTION: " + std::string(wanted), kName, true);
        return;
    }
    if ((a->from == Side::Direct || a->to == Side::Direct) && recordLength > kTextBlockLine) {
        failHere(errtxt, "E-MMLINE is too small", kName, true);
        return;
    }
    if (header.size() != 4) {
        failHere(errtxt, "E-HEADER problem", kName, true);
        return;
    }
    if (a->from == Side::Text || a->from == Side::Direct) {
        copyIn(a->from, a->to, unit, haUnit, recordLength, header, n, errtxt);
    } else if (a->to == Side::FourB) {
        copy4bTo4b(unit, haUnit, header, found, n, errtxt);
    } else if (a->from == Side::FourB) {
        copyOutOf4b(a->to, unit, haUnit, recordLength, header, found, n, errtxt);
    } else {
        copyOutOfHa(a->to, unit, haUnit, recordLength, header, found, n, errtxt);
    }
}

// ---- Accuracy summaries ------------------------------------------------------

namespace {

constexpr std::string_view kSummaryName = "QVWIACS";

struct Summary {
    std::string_view header;
    tables::SummaryLines& lines;
    int count;
    char type;
    std::string_view single;   // long name of type "1"
    std::string_view overall;  // long name of type "o"
    std::string_view unexpected;
};

// Writes one summary at its header when it has lines.
bool writeSummary(int dest, const Summary& s, CharField errtxt) {
    if (s.count <= 0) return true;
    std::string_view longName;
    if (s.type == '1') {
        longName = s.single;
    } else if (s.type == 'o') {
        longName = s.overall;
    } else {
        failHere(errtxt, std::string(s.unexpected) + s.type, kSummaryName, true);
        return false;
    }
    const services::CharArrayView lines = s.lines.view();
    // Only lines that are there are looked at; a count beyond them is
    // refused by the writer's checks.
    const int held = std::min(s.count, static_cast<int>(lines.count));
    int longest = 1;
    for (int k = 1; k <= held; ++k)
        longest = std::max(longest, lineLength(lines.element(services::zeroBased(k))));
    putcv(dest, s.header, lines, static_cast<int>(lines.count), 1, s.count, longest, longName,
          errtxt);
    return !failedWithTrace(errtxt, kSummaryName);
}

}  // namespace

void qvwiacs(std::string_view action, int dest, int source, CharField errtxt) {
    FixedString saved(5);
    services::qveha(saved, errtxt);
    if (failedWithTrace(errtxt, kSummaryName)) return;
    services::qvseha("off", errtxt);
    if (failedWithTrace(errtxt, kSummaryName)) return;

    tables::AccuracySummaryStore& store = tables::qvaccsum;
    const std::string_view wanted = services::trimRight(action);
    if (wanted == "i") {
        store.VarAccSumCount = 0;
        store.DataAccSumCount = 0;
        store.VarAccSumType = ' ';
        store.DataAccSumType = ' ';
    } else if (wanted == "w") {
        const Summary summaries[] = {
            {"ACSV", store.VarAccSumStrings, store.VarAccSumCount, store.VarAccSumType,
             "Variable Accuracy Summary", "Overall Variable Accuracy Summary",
             "E-Unexpected VarAccSumType:"},
            {"ACSD", store.DataAccSumStrings, store.DataAccSumCount, store.DataAccSumType,
             "Updated Data Accuracy Summary", "Overall Updated Data Accuracy Summary",
             "E-Unexpected DataAccSumType:"},
        };
        for (const Summary& s : summaries)
            if (!writeSummary(dest, s, errtxt)) return;
    } else if (wanted == "rw") {
        for (std::string_view header : {std::string_view("ACSV"), std::string_view("ACSD")}) {
            FixedString buffer(header.size());
            bool found = false;
            psfils(source, header, buffer, found, errtxt);
            if (failedWithTrace(errtxt, kSummaryName)) return;
            if (!found) continue;
            qvtrhd(header, source, dest, errtxt);
            if (failedWithTrace(errtxt, kSummaryName)) return;
        }
    } else {
        failHere(errtxt, "E-Unexpected ACTION:" + std::string(wanted), kSummaryName, true);
        return;
    }
    services::qvseha(saved.trimmed(), errtxt);
    failedWithTrace(errtxt, kSummaryName);
}

}  // namespace headerarray
