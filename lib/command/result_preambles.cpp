// The first headers of the new Header Array files made for results.
#include "command/result_preambles.h"

#include <array>
#include <string>

#include "headerarray/char_arrays.h"
#include "headerarray/creation_info.h"
#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/header_transfer.h"
#include "headerarray/matrices.h"
#include "headerarray/text_blocks.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

constexpr std::string_view kPreamblesTrace = "ZGONDF";
// The blanks before each data record of the files written here.
constexpr int kRecordBlanks = 4;
// The length of the program name at XXPG, of the Command file's name at
// CMFN and of the pieces of PGNM, WDIR and CMDL.
constexpr int kProgramNameLength = 6;
constexpr int kCommandFileNameLength = 256;
constexpr int kLongTextPiece = 128;
// The text of an unknown path.
constexpr std::string_view kNotKnown = "<not known>";

bool traced(CharField errtxt) { return !failedWithTrace(errtxt, kPreamblesTrace); }

// The Creation Information of the new file on UNIT in write STYLE.
bool writeCreation(int unit, std::string_view identity, std::string_view style, CharField errtxt) {
    const std::string_view kind = creationKind(style);
    if (kind.empty()) return true;
    headerarray::wrcref(unit, identity, kind, errtxt);
    return traced(errtxt);
}

// XXWT and XXNB.
bool writeStyle(int unit, std::string_view style, CharField errtxt) {
    FixedString text(2, style);
    headerarray::qvflwt("wr", unit, text, errtxt);
    if (!traced(errtxt)) return false;
    int blanks = kRecordBlanks;
    headerarray::qvflnb("wr", unit, blanks, errtxt);
    return traced(errtxt);
}

// The Creation Information in STYLE, then (with a time and date TMDATE
// when not empty) XXTD, then XXWT, XXNB, XXPG, XXPR and XXVN, whose long
// names name the file as WHAT ("Solution" or "Equations").
bool writeIdentification(int unit, std::string_view identity, std::string_view style, std::string_view tmdate,
                         std::string_view tmdateLongName, std::string_view what, CharField errtxt) {
    if (!writeCreation(unit, identity, style, errtxt)) return false;
    if (!tmdate.empty()) {
        headerarray::wrtmdt(unit, "unformatted", tmdate, "XXTD", tmdateLongName, errtxt);
        if (!traced(errtxt)) return false;
    }
    if (!writeStyle(unit, style, errtxt)) return false;

    FixedString program(8);
    services::qvprn(program);
    const std::string whatWrote = "Program which created this " + std::string(what) + " file";
    headerarray::putcv(unit, "XXPG", services::CharArrayView{program.view().data(), kProgramNameLength, 1}, 1, 1,
                       1, kProgramNameLength, whatWrote, errtxt);
    if (!traced(errtxt)) return false;
    headerarray::qvwpri(unit, errtxt);
    if (!traced(errtxt)) return false;
    const std::array<int, 1> version{1};
    headerarray::putiv(unit, "XXVN", version, 1, 1, 1, 1, std::string(what) + " file Version number", errtxt);
    return traced(errtxt);
}

// Saves the echo of Header Array reads and writes and switches it off; the
// setting comes back with restore().
class EchoOff {
public:
    explicit EchoOff(CharField errtxt) : err_(errtxt) {}
    bool start() {
        services::qveha(saved_, err_);
        if (!traced(err_)) return false;
        services::qvseha("off", err_);
        return traced(err_);
    }
    bool restore() {
        services::qvseha(saved_.trimmed(), err_);
        return traced(err_);
    }

private:
    CharField err_;
    FixedString saved_{5};
};

// Copies HEADER, when the Table file has it, to each file of TARGETS.
bool copyWhenThere(int tableUnit, std::string_view header, std::span<const int> targets, CharField errtxt) {
    FixedString buffer(header.size());
    bool found = false;
    headerarray::psfils(tableUnit, header, buffer, found, errtxt);
    if (!traced(errtxt)) return false;
    if (!found) return true;
    for (const int target : targets) {
        headerarray::qvtrhd(header, tableUnit, target, errtxt);
        if (!traced(errtxt)) return false;
    }
    return true;
}

// CMDF on TARGET: the Command file's lines, when the file opens again on a
// unit of its own (given back afterwards).
bool copyCommandFile(int target, CharField errtxt) {
    int unit = 0;
    FixedString description(6, "XCMFUN");
    services::qvuni2("new", unit, description, errtxt);
    if (!traced(errtxt)) return false;
    bool opened = false;
    services::opflpn(unit, services::qvbas1.CmfName.trimmed(), "old", "formatted", opened, errtxt);
    if (!traced(errtxt)) return false;
    if (opened) {
        const std::string_view style = services::qvbas1.SolutionWriteStyle.trimmed();
        const std::string_view action = style == "ha" ? "ttoha" : style == "4b" ? "tto4b" : "";
        if (!action.empty()) {
            bool found = false;
            int lines = 0;
            headerarray::qvdt4b(action, unit, target, 0, "CMDF", found, lines, errtxt);
            if (!traced(errtxt)) return false;
        }
        services::clseq(unit, "keep", errtxt);
        if (!traced(errtxt)) return false;
    }
    services::qvuni2("end", unit, description, errtxt);
    return traced(errtxt);
}

}  // namespace

std::string_view creationKind(std::string_view style) {
    const std::string_view s = services::trimRight(style);
    if (s == "ha") return "header";
    if (s == "4b") return "unformatted";
    return {};
}

void writeEquationsPreamble(int unit, std::string_view identity, CharField errtxt) {
    writeIdentification(unit, identity, services::qvbas1.EquationsWriteStyle.view(), {}, {}, "Equations", errtxt);
}

void writeSolutionPreamble(int unit, std::string_view identity, std::string_view tmdate, CharField errtxt) {
    const services::BasicSettings& b = services::qvbas1;
    if (!writeIdentification(unit, identity, b.SolutionWriteStyle.view(), tmdate, "when SL4 and SLC files created",
                             "Solution", errtxt))
        return;
    EchoOff echo(errtxt);
    if (!echo.start()) return;
    const struct {
        std::string_view header;
        std::string_view text;
        std::string_view longName;
    } texts[] = {
        {"PGNM", b.ExePathKnown ? b.ExePath.trimmed() : kNotKnown, "Full path name of program which wrote this file"},
        {"WDIR", b.CurrentDirKnown ? b.CurrentDir.trimmed() : kNotKnown, "Working directory when this file was written"},
        {"CMDL", b.CommandLine.view(), "Command line when this file was written"},
    };
    for (const auto& t : texts) {
        headerarray::putcsha(t.text, unit, t.header, t.longName, kLongTextPiece, errtxt);
        if (!traced(errtxt)) return;
    }
    echo.restore();
}

void writeCoefficientStamp(int unit, std::string_view tmdate, std::string_view longName, CharField errtxt) {
    headerarray::wrtmdt(unit, "unformatted", tmdate, "XXTD", longName, errtxt);
    if (!traced(errtxt)) return;
    writeStyle(unit, services::qvbas1.SolutionWriteStyle.view(), errtxt);
}

void writeModelFileHeaders(int tableUnit, int target, bool simulation, std::span<const int> stamped, bool cmfin,
                           CharField errtxt) {
    EchoOff echo(errtxt);
    if (!echo.start()) return;
    const std::array<int, 1> only{target};
    if (!copyWhenThere(tableUnit, "TBFL", only, errtxt)) return;
    if (simulation && !copyWhenThere(tableUnit, "STFL", only, errtxt)) return;

    bool found = false;
    FixedString tmdate(headerarray::kStampLength);
    FixedString longName(70);
    headerarray::rdtmdt(tableUnit, "unformatted", "DTXT", found, tmdate, longName, errtxt);
    if (!traced(errtxt)) return;
    if (!found) {
        services::failHere(errtxt, "E-Time/date stamp not found on AXT/RVT file", kPreamblesTrace, true);
        return;
    }
    for (const int unit : stamped) {
        headerarray::wrtmdt(unit, "unformatted", tmdate, "XXTT", "when ZEMLO created MIN,AXT/RVT files", errtxt);
        if (!traced(errtxt)) return;
    }
    if (!copyWhenThere(tableUnit, "TSFN", stamped, errtxt)) return;

    if (cmfin) {
        if (!copyCommandFile(target, errtxt)) return;
        const std::string_view name = services::qvbas1.CmfName.view().substr(0, kCommandFileNameLength);
        for (const int unit : stamped) {
            headerarray::putcv(unit, "CMFN", services::CharArrayView{name.data(), name.size(), 1}, 1, 1, 1,
                               static_cast<int>(name.size()), "Name of the Command file", errtxt);
            if (!traced(errtxt)) return;
        }
    }
    echo.restore();
}

}  // namespace command
