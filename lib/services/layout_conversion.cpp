// The record-layout test and conversion of unformatted files, on the
// platform's buffered byte streams.
#include "services/layout_conversion.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace services {

namespace {

// The first byte of a Lahey-layout file.
constexpr unsigned char kLaheyFileMark = 253;
// The largest value whose marker (4 * value + 3) fits in 4 bytes.
constexpr std::int64_t kLargestMarkedValue = (std::int64_t{1} << 30) - 1;
// Records are copied in pieces of this size (larger than the platform's
// buffer, so that each piece goes straight between file and memory).
constexpr std::size_t kCopyPiece = 64 * 1024;
// Counters up to this are written in four digits; every larger one is
// written as "****" and so gives the same name.
constexpr int kLastFourDigitCounter = 9999;
// Day numbers of a year.
constexpr int kFirstDay = 1;
constexpr int kLastDay = 366;

// The work area of the record copier, kept between calls.
std::array<char, kCopyPiece>& copyBuffer() {
    static std::array<char, kCopyPiece> buffer;
    return buffer;
}

// The marker bytes after the first for a value.
int markerExtra(std::int64_t value) {
    if (value <= 63) return 0;
    if (value <= 16383) return 1;
    if (value <= 4194303) return 2;
    return 3;
}

// What this program reads and writes, and what counts as the other layout.
struct Direction {
    std::string_view testMode;     // tests for the other layout
    std::string_view readMode;     // reads the other layout
    std::string_view writeLayout;  // this program's layout
    std::string_view other;        // name of the other layout
    std::string_view own;          // name of this program's layout
    int reason;                    // reason code for a file in the other layout
};

// The direction for the compiler name; false for a compiler that has none.
bool directionOf(std::string_view compiler, Direction& d) {
    if (compiler == "LF95") {
        d = {"laq", "lah", "fuj", "Lahey", "Fujitsu", kOpenReasonLaheyLayout};
        return true;
    }
    if (compiler == "LF90" || compiler == "F77L3") {
        d = {"fuq", "fuj", "lah", "Fujitsu", "Lahey", kOpenReasonFujitsuLayout};
        return true;
    }
    return false;
}

// The compiler name of the run-control record, into NAME.
void compilerName(FixedString& name, CharField errstr) { qvccmp(name, errstr); }

// How the reading of a marker ended.
enum class Marker {
    Read,    // the whole marker
    End,     // the file ended before it
    Cut,     // the file ended inside it
    Failed,  // a read error
};

// Reads a Lahey leading marker: LENGTH the record length, EXTRA the marker
// bytes after the first; STATUS the status of a failed read.
Marker readLaheyLead(int unit, std::int64_t& length, int& extra, int& status) {
    unsigned char byte = 0;
    status = platform::readByte(unit, byte);
    if (platform::isEndOfFile(status)) return Marker::End;
    if (status != 0) return Marker::Failed;
    extra = byte & 3;
    std::uint32_t value = byte & ~3u;
    for (int i = 1; i <= extra; ++i) {
        status = platform::readByte(unit, byte);
        if (platform::isEndOfFile(status)) return Marker::Cut;
        if (status != 0) return Marker::Failed;
        value |= std::uint32_t{byte} << (8 * i);
    }
    length = value / 4;
    return Marker::Read;
}

// Reads a 4-byte length; STATUS the status of a failed read.
Marker readLength(int unit, std::int64_t& length, int& status) {
    unsigned char first = 0;
    status = platform::readByte(unit, first);
    if (platform::isEndOfFile(status)) return Marker::End;
    if (status != 0) return Marker::Failed;
    char bytes[4] = {static_cast<char>(first), 0, 0, 0};
    status = platform::readBytes(unit, std::span<char>(bytes + 1, 3));
    if (platform::isEndOfFile(status)) return Marker::Cut;
    if (status != 0) return Marker::Failed;
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    length = value;
    return Marker::Read;
}

// How the copier's work ended.
enum class Ending {
    Finished,      // went to its end (the result and message are set)
    FailedHere,    // the copier found a failure; the error text is set
    CalleeFailed,  // a routine it called failed and wrote its trace
};

// The state of one run of the tester and copier.
struct Copier {
    int in = 0;
    int out = 0;
    bool laheyIn = false;
    bool testing = false;
    bool output = false;
    bool laheyOut = false;
    bool quiet = false;
    bool result = false;
    std::string message;  // why the file is not in the layout read
    bool beganWithMark = false;
    std::int64_t left = 0;  // bytes of the input not yet read, as last known
};

// A failed read of the input: an end of file is the end-of-file report,
// anything else the read-error report.
Ending inputFailed(const Copier& c, int status, CharField errstr) {
    reportReadFailure(c.in, status, errstr);
    return Ending::FailedHere;
}

Ending outputFailed(const Copier& c, int status, CharField errstr) {
    qvwerr(c.out, status, errstr);
    return Ending::FailedHere;
}

// Opens the files and tests or copies the records.
Ending testOrCopy(Copier& c, std::string_view filnam, std::string_view outnam, CharField errstr) {
    const std::string_view inName = trimRight(filnam);
    if (platform::openFile(c.in, inName, platform::FileKind::Stream, platform::OpenStatus::Old) != 0) {
        if (!c.quiet) qvto1(R"(Unable to open old file \b%t)", filnam, 0, errstr);
        return isError(errstr) ? Ending::CalleeFailed : Ending::Finished;
    }
    if (int status = platform::bytesLeft(c.in, c.left)) return inputFailed(c, status, errstr);

    if (c.output) {
        const std::string_view outName = trimRight(outnam);
        if (platform::fileExists(outName)) {
            const bool deleted = platform::openFile(c.out, outName, platform::FileKind::Stream,
                                                    platform::OpenStatus::Old) == 0 &&
                                 platform::closeUnit(c.out, platform::CloseMode::Delete) == 0;
            if (!deleted) {
                if (!c.quiet) qvto1(R"(Unable to delete existing version of file \b%t)", outnam, 0, errstr);
                return isError(errstr) ? Ending::CalleeFailed : Ending::Finished;
            }
        }
        if (platform::openFile(c.out, outName, platform::FileKind::Stream, platform::OpenStatus::New) != 0) {
            if (!c.quiet) qvto1(R"(Unable to open new file \b%t)", outnam, 0, errstr);
            return isError(errstr) ? Ending::CalleeFailed : Ending::Finished;
        }
        if (c.laheyOut) {
            if (int status = platform::writeByte(c.out, kLaheyFileMark)) return outputFailed(c, status, errstr);
        }
    }

    const std::string_view notThisLayout =
        c.laheyIn ? "This is not a Lahey file" : "This is not a Fujitsu file";
    unsigned char first = 0;
    if (platform::readByte(c.in, first) != 0) return Ending::Finished;
    if (c.laheyIn) {
        if (first != kLaheyFileMark) {
            c.message = notThisLayout;
            return Ending::Finished;
        }
        --c.left;
    } else {
        c.beganWithMark = first == kLaheyFileMark;
        if (int status = platform::rewindUnit(c.in)) {
            qvto2(R"(\n Error rewinding unit %i. IOSTAT=%i.)", R"(\x)", " ", " ", c.in, status, errstr);
            if (isError(errstr)) return Ending::CalleeFailed;
            errstr.assign("E-Rewind error");
            return Ending::FailedHere;
        }
    }

    std::array<char, kCopyPiece>& buffer = copyBuffer();
    for (;;) {
        // The leading marker. A file that ends before it has been copied
        // whole; one that ends inside it is cut short (when only testing,
        // it is simply not in this layout).
        std::int64_t length = 0;
        int leadBytes = 0;
        int status = 0;
        Marker lead;
        if (c.laheyIn) {
            int extra = 0;
            lead = readLaheyLead(c.in, length, extra, status);
            leadBytes = extra + 1;
        } else {
            lead = readLength(c.in, length, status);
            leadBytes = 4;
        }
        if (lead == Marker::End) {
            c.result = true;
            return Ending::Finished;
        }
        if (lead != Marker::Read) {
            if (c.testing) {
                c.message = notThisLayout;
                return Ending::Finished;
            }
            return inputFailed(c, status, errstr);
        }
        c.left -= leadBytes;

        if (c.testing) {
            // A Header Array file begins with a record of 4 characters.
            c.result = length == 4;
            c.message = notThisLayout;
            return Ending::Finished;
        }
        if (length < 0) {
            c.message = notThisLayout;
            return Ending::Finished;
        }

        // The stated length is checked against what the file still holds
        // before anything of the record is read or written.
        if (length > c.left) {
            if (int failed = platform::bytesLeft(c.in, c.left)) return inputFailed(c, failed, errstr);
            if (length > c.left) {
                qveofe(c.in, errstr);
                if (!c.laheyIn && c.beganWithMark && !c.quiet) {
                    qvtowe('t', 0, 'x', "");
                    qvtowe('t', 0, 'x', " ?? Is the file being read in fact a Lahey file");
                    qvtowe('t', 0, 'x', "  rather than a Fujitsu file ??");
                    qvtowe('t', 0, 'x', "");
                }
                return Ending::FailedHere;
            }
        }

        int outExtra = 0;
        if (c.output) {
            if (c.laheyOut) {
                wr_lse(c.out, "s", static_cast<int>(length), outExtra, errstr);
                if (isError(errstr)) return Ending::CalleeFailed;
            } else if (int failed = platform::writeInt4(c.out, static_cast<std::int32_t>(length))) {
                return outputFailed(c, failed, errstr);
            }
        }

        for (std::int64_t rest = length; rest > 0;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(rest, kCopyPiece));
            const std::span<char> piece(buffer.data(), n);
            if (int failed = platform::readBytes(c.in, piece)) return inputFailed(c, failed, errstr);
            if (c.output) {
                if (int failed = platform::writeBytes(c.out, piece)) return outputFailed(c, failed, errstr);
            }
            rest -= static_cast<std::int64_t>(n);
        }
        c.left -= length;

        // The trailing marker must agree with the leading one.
        bool agrees = false;
        if (c.laheyIn) {
            const int trailBytes = markerExtra(length + leadBytes) + 1;
            std::uint32_t value = 0;
            unsigned char byte = 0;
            for (int i = 0; i < trailBytes; ++i) {
                if (int failed = platform::readByte(c.in, byte)) return inputFailed(c, failed, errstr);
                value = (value << 8) | byte;
            }
            c.left -= trailBytes;
            agrees = (byte & 3) + 1 == trailBytes &&
                     std::int64_t{value / 4} - leadBytes == length;
        } else {
            std::int32_t trailing = 0;
            if (int failed = platform::readInt4(c.in, trailing)) return inputFailed(c, failed, errstr);
            c.left -= 4;
            agrees = trailing == length;
        }
        if (!agrees) {
            c.message = notThisLayout;
            return Ending::Finished;
        }

        if (c.output) {
            if (c.laheyOut) {
                int extra = 0;
                wr_lse(c.out, "e", static_cast<int>(length + outExtra + 1), extra, errstr);
                if (isError(errstr)) return Ending::CalleeFailed;
            } else if (int failed = platform::writeInt4(c.out, static_cast<std::int32_t>(length))) {
                return outputFailed(c, failed, errstr);
            }
        }
    }
}

}  // namespace

// The conversion decision for an old unformatted file about to be opened.
void qvcvbf(std::string_view filnam, bool& converted, CharField nameout, CharField errstr) {
    converted = false;
    if (nameout.size() < filnam.size()) {
        failHere(errstr, "E-CONVNM not long enough", "QVCVBF", true);
        return;
    }
    nameout.assign(filnam);
    FixedString compiler(8);
    compilerName(compiler, errstr);
    if (failedWithTrace(errstr, "QVCVBF")) return;
    Direction d;
    if (!directionOf(compiler.trimmed(), d)) return;
    bool convert = false;
    bool report = false;
    qvclf(convert, report, errstr);
    if (failedWithTrace(errstr, "QVCVBF")) return;
    if (!convert) return;
    qvlahcvb(filnam, report, converted, nameout, errstr);
    failedWithTrace(errstr, "QVCVBF");
}

// Tests for the other layout and converts into a temporary copy.
void qvlahcvb(std::string_view filnam, bool report, bool& converted, CharField nameout,
              CharField errstr) {
    converted = false;
    if (nameout.size() < filnam.size()) {
        failHere(errstr, "E-CONVNM not long enough", "QVLAHCVB", true);
        return;
    }
    nameout.assign(filnam);
    FixedString compiler(8);
    compilerName(compiler, errstr);
    if (failedWithTrace(errstr, "QVLAHCVB")) return;
    Direction d;
    if (!directionOf(compiler.trimmed(), d)) {
        failHere(errstr, "E-Unexpected CMPILE", "QVLAHCVB", true);
        return;
    }

    bool finished = false;
    bool result = false;
    qvtclf(d.testMode, filnam, " ", " ", true, finished, result, errstr);
    if (failedWithTrace(errstr, "QVLAHCVB")) return;
    if (!finished || !result) return;

    FixedString copy(kMaxFileNameLength);
    qvlahtmn(".tmg", copy, errstr);
    if (failedWithTrace(errstr, "QVLAHCVB")) return;
    // A copy not made whole is deleted by the copier; the file given is
    // then opened (and refused by the layout test).
    qvtclf(d.readMode, filnam, d.writeLayout, copy.view(), true, finished, result, errstr);
    if (failedWithTrace(errstr, "QVLAHCVB")) return;
    if (!finished || !result) return;

    if (nameout.size() < copy.trimmed().size()) {
        failHere(errstr, "E-CONVNM not long enough", "QVLAHCVB", true);
        return;
    }
    converted = true;
    nameout.assign(copy.trimmed());
    if (report) {
        const std::string line = "[Converted " + std::string(d.other) + R"( file \b"%t" to )" +
                                 std::string(d.own) + R"( file \b"%t".])";
        qvto2(line, R"(\x)", filnam, nameout.view(), 0, 0, errstr);
        failedWithTrace(errstr, "QVLAHCVB");
    }
}

// The layout test before an old unformatted file is opened.
void qvlahtbf(std::string_view filnam, int& reason, CharField errstr) {
    bool test = false;
    qvtlf(test, errstr);
    if (failedWithTrace(errstr, "QVLAHTBF")) return;
    if (!test) return;
    FixedString compiler(8);
    compilerName(compiler, errstr);
    if (failedWithTrace(errstr, "QVLAHTBF")) return;
    Direction d;
    if (!directionOf(compiler.trimmed(), d)) {
        failHere(errstr, "E-Unexpected CMPILE", "QVLAHTBF", true);
        return;
    }
    bool finished = false;
    bool result = false;
    qvtclf(d.testMode, filnam, " ", " ", true, finished, result, errstr);
    if (failedWithTrace(errstr, "QVLAHTBF")) return;
    if (finished && result) reason = d.reason;
}

// The tester and record copier. A failure while copying ends it at once,
// leaving both units taken and the input open; a copy that is not whole,
// however it ended, is deleted.
void qvtclf(std::string_view mode, std::string_view filnam, std::string_view outlay,
            std::string_view outnam, bool quiet, bool& finished, bool& result, CharField errstr) {
    finished = false;
    result = false;
    const std::string_view m = trimRight(mode);
    const std::string_view o = trimRight(outlay);
    if (m != "laq" && m != "lah" && m != "fuq" && m != "fuj") {
        failHere(errstr, "E-Unexpected RDFLTP", "QVTCLF", true);
        return;
    }
    if (o != "lah" && o != "fuj" && !o.empty()) {
        failHere(errstr, "E-Unexpected WRFLTP", "QVTCLF", true);
        return;
    }
    Copier c;
    c.laheyIn = m == "laq" || m == "lah";
    c.testing = m == "laq" || m == "fuq";
    c.output = !c.testing && !o.empty();
    c.laheyOut = o == "lah";
    c.quiet = quiet;

    qvunit("new", c.in, errstr);
    if (failedWithTrace(errstr, "QVTCLF")) return;
    qvunit("new", c.out, errstr);
    if (isError(errstr)) {
        FixedString own(kErrorTextLength);
        qvunit("end", c.in, own);
        peret("QVTCLF");
        return;
    }

    const Ending ending = testOrCopy(c, filnam, outnam, errstr);
    if (ending != Ending::Finished) {
        // A copy cut short is deleted; the units stay taken.
        if (c.output) platform::closeUnit(c.out, platform::CloseMode::Delete);
        if (ending == Ending::FailedHere)
            peretm("QVTCLF", errstr);
        else
            peret("QVTCLF");
        return;
    }

    finished = true;
    result = c.result;
    if (!result && !quiet) {
        const std::string_view text = c.message.empty() ? std::string_view(" ") : c.message;
        qvto1(R"(\n %t.\n)", text, 0, errstr);
    }
    const bool messageFailed = isError(errstr);
    platform::closeUnit(c.in);
    // The copy's last bytes reach the disk only now: a failure here means
    // the copy is not whole. A copy that is not whole is deleted.
    int closedOut = 0;
    if (c.output && platform::unitConnected(c.out)) {
        closedOut = platform::flushUnit(c.out);
        if (closedOut != 0 && !messageFailed) {
            result = false;
            qvwerr(c.out, closedOut, errstr);
        }
        platform::closeUnit(c.out, result ? platform::CloseMode::Keep : platform::CloseMode::Delete);
    }
    FixedString own(kErrorTextLength);
    CharField poolErr = isError(errstr) ? own.field() : errstr;
    qvunit("end", c.in, poolErr);
    qvunit("end", c.out, poolErr);
    if (messageFailed)
        peret("QVTCLF");
    else if (closedOut != 0)
        peretm("QVTCLF", errstr);
    else if (isError(errstr))
        peret("QVTCLF");
}

// Reads a Lahey leading marker. The end of the file before it is no error;
// the end of the file inside it is.
void get_rl(int unit, int& reclen, int& nextra, bool& eof, CharField errstr) {
    eof = false;
    reclen = -1;
    nextra = -1;
    std::int64_t length = 0;
    int extra = 0;
    int status = 0;
    switch (readLaheyLead(unit, length, extra, status)) {
        case Marker::End: eof = true; return;
        case Marker::Cut:
            qveofe(unit, errstr);
            peretm("GET_RL", errstr);
            return;
        case Marker::Failed:
            qvrerr(unit, status, errstr);
            peretm("GET_RL", errstr);
            return;
        case Marker::Read:
            nextra = extra;
            reclen = static_cast<int>(length);
            return;
    }
}

// Writes a Lahey marker, one byte at a time.
void wr_lse(int unit, std::string_view which, int value, int& nextra, CharField errstr) {
    const std::string_view w = trimRight(which);
    if (w != "s" && w != "e") {
        failHere(errstr, "E-Unexpected ACTION", "WR_LSE", true);
        return;
    }
    // A value the marker cannot hold would come out wrong: refused.
    if (value < 0 || value > kLargestMarkedValue) {
        failHere(errstr, "E-Unexpected VALUE", "WR_LSE", true);
        return;
    }
    nextra = markerExtra(value);
    const std::uint32_t marked = 4u * static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(nextra);
    for (int i = 0; i <= nextra; ++i) {
        const int k = w == "s" ? i : nextra - i;
        const auto byte = static_cast<unsigned char>((marked >> (8 * k)) & 0xFFu);
        if (int status = platform::writeByte(unit, byte)) {
            qvwerr(unit, status, errstr);
            peretm("WR_LSE", errstr);
            return;
        }
    }
}

// A new temporary name in the TEMP folder: the first free one of g DDD
// 0001 SUFFIX, g DDD 0002 SUFFIX, ... that can be created and deleted. A
// name taken meanwhile moves on to the next; any other failure (a folder
// that is missing, read-only or full) would fail for every name and ends
// the search at once, naming the folder and the system's reason.
void qvlahtmn(std::string_view suffix, CharField name, CharField errstr) {
    const char* temp = std::getenv("TEMP");
    std::string folder = temp ? std::string(trimRight(temp)) : std::string();
    const bool fromTemp = !folder.empty();
    if (!fromTemp) folder = ".";

    const int day = runInt(49);
    if (day < kFirstDay || day > kLastDay) {
        failHere(errstr, "E-Unexpected DAYNO", "QVLAHTMN", true);
        return;
    }
    char ddd[8];
    std::snprintf(ddd, sizeof ddd, "%03d", day);

    // Every counter above the four-digit ones gives the same name, so the
    // search ends with the first of them.
    for (int k = 1; k <= kLastFourDigitCounter + 1; ++k) {
        char counter[8] = "****";
        if (k <= kLastFourDigitCounter) std::snprintf(counter, sizeof counter, "%04d", k);
        std::string candidate = folder + "/g" + ddd + counter + std::string(trimRight(suffix));
        if (candidate.size() > kMaxFileNameLength) candidate.resize(kMaxFileNameLength);
        if (platform::fileExists(candidate)) continue;

        int unit = 0;
        qvunit("new", unit, errstr);
        if (failedWithTrace(errstr, "QVLAHTMN")) return;
        const int created = platform::openFile(unit, candidate, platform::FileKind::Formatted,
                                               platform::OpenStatus::New);
        const int status =
            created != 0 ? created : platform::closeUnit(unit, platform::CloseMode::Delete);
        qvunit("end", unit, errstr);
        if (failedWithTrace(errstr, "QVLAHTMN")) return;
        if (status == 0) {
            name.assign(candidate);
            return;
        }
        if (created == EEXIST) continue;
        qvto2(R"(\n \%\% Unable to create a temporary file in the folder '%t',)", R"(\n %t.)", folder,
              fromTemp ? "the folder named by the environment variable TEMP"
                       : "the current folder (the environment variable TEMP is not set)",
              0, 0, errstr);
        if (failedWithTrace(errstr, "QVLAHTMN")) return;
        qvto1("     (IOSTAT value is %i.)", " ", status, errstr);
        if (failedWithTrace(errstr, "QVLAHTMN")) return;
        qvtios(status);
        failHere(errstr, "E-Cannot create temporary file in TEMP folder", "QVLAHTMN", false);
        return;
    }
    failHere(errstr, "E-Cannot find new temporary file name", "QVLAHTMN", true);
}

}  // namespace services
