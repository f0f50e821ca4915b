// Closing the data files at phase changes and at the end of the run.
#include "command/data_file_closing.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

#include "headerarray/duplicate_headers.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "logical_files/logical_files.h"

namespace command {

using services::CharField;
using services::FixedString;

namespace {

constexpr std::string_view kPhaseTrace = "ZGCDF";
constexpr std::string_view kEndTrace = "ZGCDFE";

// Columns whose files are complete and kept after a closing (originals,
// final updated files, subinterval files); the others are intermediate.
bool keptColumn(int column) { return column == 1 || column == 2 || column == 8 || column == 9; }

bool isType(const tables::RunTables& t, int row, std::string_view type) { return t.fltyp(row).trimmed() == type; }

// Data read from the logical file ROW are updated.
bool updatedFile(const tables::RunTables& t, int row) {
    return t.fludst(row)[0] == 'y' || isType(t, row, "wuv");
}

// Closes the file on UNIT with "keep" or "delete"; answers false (with the
// trace line) on a failure.
bool close(int unit, std::string_view status, CharField err) {
    services::clseq(unit, status, err);
    return !services::failedWithTrace(err, kPhaseTrace);
}

// Step 1 and 2 of zgcdf: the two units closed, their files kept.
bool closeUnits(const tables::RunTables& t, DataFileUnits& u, CharField err) {
    if (u.LFNORD != 0) {
        if (!close(u.RDUN, "keep", err)) return false;
        t.afs(u.LFNORD, u.RDFSNO).assign(keptColumn(u.RDFSNO) ? "k" : "d");
        u.LFNORD = 0;
    }
    if (u.LFNOWR != 0) {
        if (u.LFFOWR[0] == 'h') {
            headerarray::clnwhf(u.WRUN, "keep", err);
            if (services::failedWithTrace(err, kPhaseTrace)) return false;
        } else if (!close(u.WRUN, "keep", err)) {
            return false;
        }
        t.afs(u.LFNOWR, u.WRFSNO).assign(keptColumn(u.WRFSNO) ? "k" : "d");
        u.LFNOWR = 0;
        u.LFFOWR.field().assign(" ");
    }
    return true;
}

// Cuts the final updated file open on UNIT back before its first record
// beginning with "XXCR" (its Creation Information and all after it), then
// closes it keeping it; reports row ROW.
bool cutAtCreationInformation(int unit, int row, CharField err) {
    services::qvrew(unit, err);
    if (services::failedWithTrace(err, kPhaseTrace)) return false;
    char head[4];
    for (;;) {
        const int status = platform::readRecord(unit, std::span<char>(head, 4));
        if (status == platform::kStatusRecordTooShort) continue;  // shorter than a header
        if (status == platform::kStatusEndOfFile) {
            services::qveofe(unit, err);
            services::peret(kPhaseTrace);
            return false;
        }
        if (status != platform::kStatusOk) {
            services::qvrerr(unit, status, err);
            services::peret(kPhaseTrace);
            return false;
        }
        bool same = false;
        services::iccheq(std::string_view(head, 4), "XXCR", same, err);
        if (same) break;
    }
    services::qvbsp(unit, 1, err);
    if (services::failedWithTrace(err, kPhaseTrace)) return false;
    services::qvwndf(unit, err);
    if (services::failedWithTrace(err, kPhaseTrace)) return false;
    if (!close(unit, "keep", err)) return false;
    services::qvto1("[ZGCDF. Repositioned final updated file number %i after %t.]", std::string_view(head, 4), row,
                    err);
    return !services::failedWithTrace(err, kPhaseTrace);
}

// Opens the file NAME on UNIT as "wro" unformatted; "E-Unable to open file"
// when it does not open.
bool openExisting(int unit, std::string_view name, std::string_view trace, CharField err) {
    bool opened = false;
    services::opflpn(unit, name, "wro", "unformatted", opened, err);
    if (services::failedWithTrace(err, trace)) return false;
    if (!opened) {
        services::failHere(err, "E-Unable to open file", trace, false);
        return false;
    }
    return true;
}

}  // namespace

void zgcdf(std::string_view phase, int mmnfl, int numfl, const tables::RunTables& t, DataFileUnits& u,
           const PhaseSettings& s, const std::array<std::int32_t, services::kDebugFlagCount>& debug,
           CharField errtxt) {
    errtxt.fill(' ');
    if (!closeUnits(t, u, errtxt)) return;

    const char p = phase.empty() ? ' ' : phase[0];
    const bool automatic = s.AutomaticAccuracy != 0;
    if (p == 'e') {
        if (!automatic) return;
    } else if (p != 'u' && p != 'c') {
        services::failHere(errtxt, "E-Unexpected PHASE", kPhaseTrace, true);
        return;
    }

    bool textUpdates = false;
    for (int i = 1; i <= numfl; ++i) {
        if (t.flsm(i) && t.flfm(i)[0] == 't' && (isType(t, i, "old") || isType(t, i, "wuv"))) textUpdates = true;
    }
    const bool stepFiles = p == 'u' && (u.RDFSNO == 3 || u.RDFSNO == 4) && s.Flag13;
    const bool subintervalFiles = (p == 'c' && (u.RDFSNO == 8 || u.RDFSNO == 9)) || p == 'e';
    int n = numfl;
    if ((s.Flag11 || textUpdates) && (stepFiles || subintervalFiles)) {
        n = numfl + 1;
        services::tstlei(n, mmnfl, "E 1 430", errtxt);
        if (services::failedWithTrace(errtxt, kPhaseTrace)) return;
    }

    const bool keepAll = debug[services::zeroBased(6)] != 0 || program::cplog1.ApproximateRun;
    for (int i = 1; i <= n; ++i) {
        const bool extra = i > numfl;
        if (!extra && !(t.flsm(i) && (isType(t, i, "old") || isType(t, i, "wuv")) && t.flfm(i)[0] == 'h')) continue;
        bool goes = false;
        if (stepFiles) {
            goes = extra || updatedFile(t, i);
        } else if (subintervalFiles) {
            goes = !keepAll && (extra || updatedFile(t, i)) && !(p == 'c' && automatic) &&
                   !(p == 'e' && s.Subinterval == 1 && s.ParitySwitch);
        }
        if (!goes) continue;

        int k = u.RDFSNO;
        if (p == 'e') {
            const bool last = s.Subinterval == s.Subintervals;
            const bool even = s.Subinterval % 2 == 0;
            k = s.ParitySwitch ? (even ? 8 : 9) : last ? 2 : (even ? 9 : 8);
        }
        if (extra && k == 2 && t.afn(i, 2).trimmed().empty()) continue;
        statements::zgcfn(mmnfl, t.afn, i, k, errtxt);
        if (services::failedWithTrace(errtxt, kPhaseTrace)) return;
        const std::string name(t.afn(i, k).trimmed());

        // The extra-data row holds text data in column 2, which is not cut.
        const bool cut = p == 'e' && k == 2 && !s.ParitySwitch && !extra && t.flfm(i)[0] == 'h';
        if (!cut) {
            // A missing intermediate file is as good as deleted; only when
            // the question cannot be answered is the file opened anyway.
            bool exists = true;
            if (platform::queryFileExists(name, exists) == 0 && !exists) {
                t.afs(i, k).assign("n");
                continue;
            }
        }
        if (!openExisting(u.WRUN, name, kPhaseTrace, errtxt)) return;
        if (cut) {
            if (!cutAtCreationInformation(u.WRUN, i, errtxt)) return;
            continue;
        }
        if (!close(u.WRUN, "delete", errtxt)) return;
        t.afs(i, k).assign("n");
        bool echo = false;
        services::qvefo(echo, errtxt);
        if (echo) services::qvto("      ... and has now been deleted.", errtxt);
        if (services::failedWithTrace(errtxt, kPhaseTrace)) return;
    }
}

namespace {

// One call of zgcdfe at an error end: the closings and openings whose
// failures are passed over. They run as the handling of the run's error
// INCOMING: a failure of a file met here for the first time (output still
// held that a full disk cannot take) is reported, once, but adds no error
// of its own, and the line that names a file kept is always shown whole,
// also when the LOG can no longer take it. The error end deletes only the
// intermediate files the run made: never a file the run reads.
struct ErrorEnd {
    const tables::RunTables& t;
    DataFileUnits& u;
    const std::string& incoming;
    // The logical files, and the rows of the table with the extra-data row.
    int numfl = 0;
    int rows = 0;
    FixedString local = services::newErrorText();

    // LOCAL as the run's error, for the next step.
    CharField handling() {
        local.assign(incoming);
        return local.field();
    }
    void close(int unit, std::string_view status) { services::clseq(unit, status, handling()); }
    // Whether the file of row I, column J may be deleted: it is not, as the
    // same file under any name, an original of a row, the final updated
    // file of a row named in an intermediate column (the first
    // post-simulation pass reads them through column 3), or a file the run
    // reads (the Command file, the program's own files, the data files of
    // its file statements).
    bool deletable(int i, int j) const {
        const std::string_view name = t.afn(i, j).trimmed();
        for (int r = 1; r <= rows; ++r) {
            const bool original = r <= numfl && (isType(t, r, "old") || isType(t, r, "wuv"));
            if (original && platform::sameFile(name, t.afn(r, 1).trimmed())) return false;
            if (j >= 3 && platform::sameFile(name, t.afn(r, 2).trimmed())) return false;
        }
        return !services::isRunInput(name);
    }
    // Names the file NAME, which the run keeps, as possibly incomplete, by
    // its full name (as its unit knows it while it holds it).
    void retained(std::string_view name) {
        services::nameRetained(platform::fullFileName(name), handling());
    }
    // Opens the created file of row I, column J (form FORM) on the reading
    // unit and keeps it with the information line, or deletes it. A file
    // that does not open again (its opening's close fails) is named in the
    // report of the failure, and one to be kept is named by its name.
    void created(int i, int j, char form, bool keep) {
        if (!keep && !deletable(i, j)) return;
        const std::string_view name = t.afn(i, j).trimmed();
        bool opened = false;
        int reclus = 0;
        local.clear();
        services::opseq2(u.RDUN, name, "wro", form == 't' ? "formatted" : "unformatted", 0, reclus, opened, true,
                         local);
        if (!opened) {
            if (services::oseq.status != 0) services::reportUnopened(name, services::oseq.status);
            bool exists = false;
            if (keep && platform::queryFileExists(name, exists) == 0 && exists) retained(name);
            return;
        }
        if (keep) retained(name);
        close(u.RDUN, keep ? "keep" : "delete");
    }
    // The file of row I, column J (form FORM), read (or, with WRITTEN,
    // written) on UNIT. One that the run keeps (KEEP) stays, named when it
    // was written; an intermediate one is deleted where deletable allows.
    // So it goes whether the unit holds the file still or has let it go,
    // by a close that failed (which frees the unit) or by its writer on a
    // failure: the file is then on disk as the run left it. A unit that
    // never held the file is passed over.
    void leftOn(int unit, int i, int j, char form, bool written, bool keep) {
        const std::string_view name = t.afn(i, j).trimmed();
        if (!platform::unitHeldFile(unit, name)) return;
        if (platform::unitConnected(unit)) {
            if (written && keep) retained(name);
            close(unit, keep || !deletable(i, j) ? "keep" : "delete");
            return;
        }
        bool exists = false;
        if (platform::queryFileExists(name, exists) == 0 && !exists) return;
        if (!keep) {
            created(i, j, form, false);
        } else if (written) {
            retained(name);
        }
    }
};

}  // namespace

void zgcdfe(int mmnfl, int numfl, const tables::RunTables& t, DataFileUnits& u, bool flag11, bool extrapolating,
            const ExtrapolationUnits& units19, CharField errtxt) {
    const bool errorEnd = services::isError(errtxt);
    const std::string incoming(errtxt.view());
    errtxt.assign(" " + incoming.substr(std::min<std::size_t>(1, incoming.size())));

    // A failure of the steps below ends the routine at a normal end; at an
    // error end it is passed over.
    const auto passOver = [&](CharField err) {
        if (!services::isError(err)) return true;
        if (!errorEnd) {
            services::peret(kEndTrace);
            return false;
        }
        err[0] = ' ';
        return true;
    };
    FixedString ignored = services::newErrorText();
    int pool = 0;
    services::qvunit("new", pool, ignored);
    if (!services::isError(ignored)) {
        for (int i = 1; i <= mmnfl; ++i) {
            if (t.fltempcopy(i)[0] != 'y') continue;
            if (u.RDFSNO == 1 && u.LFNORD == i) {
                errtxt.assign(incoming);
                services::clseq(u.RDUN, "keep", errtxt);
                u.LFNORD = 0;
                if (!passOver(errtxt)) break;
            }
            bool opened = false;
            int reclus = 0;
            services::opsfpn(pool, t.afn(i, 1).trimmed(), "old", "unformatted", 0, reclus, opened, errtxt);
            if (!services::isError(errtxt) && opened) {
                services::clseq(pool, "delete", errtxt);
                if (!services::isError(errtxt)) {
                    t.fltempcopy(i).assign("n");
                    services::qvtowe('t', 0, 'x',
                                     "Deleted following file - it is a temporary copy of an original file:");
                    services::qvtowe('t', 0, 'x', " " + std::string(t.afn(i, 1).trimmed()));
                }
            }
            if (!passOver(errtxt)) break;
        }
        services::qvunit("end", pool, ignored);
        if (services::isError(errtxt)) return;
    }
    errtxt.assign(incoming);
    if (!errorEnd) return;

    services::qvsefo(false);
    const int n = std::min(numfl + 1, mmnfl);
    ErrorEnd e{t, u, incoming, numfl, n};
    // The form of row I's file in column J; the extra-data row has text
    // data in column 2 (without program flag 11 it is never written).
    const auto form = [&](int i, int j) {
        if (i <= numfl) return t.flfm(i)[0];
        return j == 2 ? 't' : 'h';
    };
    if (!extrapolating) {
        if (u.LFNORD > 0) {
            if (t.afs(u.LFNORD, u.RDFSNO)[0] != 'r') {
                services::qvtowe('t', 0, 'x', "[Inconsistent LFNORD]");
            } else {
                // A complete file being read stays: an original, a final
                // updated file, or a subinterval column naming the original.
                const bool original = (u.RDFSNO == 8 || u.RDFSNO == 9) && !updatedFile(t, u.LFNORD);
                const bool keep = u.RDFSNO == 1 || u.RDFSNO == 2 || original;
                e.leftOn(u.RDUN, u.LFNORD, u.RDFSNO, form(u.LFNORD, u.RDFSNO), false, keep);
            }
        }
        if (u.LFNOWR > 0) {
            if (t.afs(u.LFNOWR, u.WRFSNO)[0] != 'w') {
                services::qvtowe('t', 0, 'x', "[Inconsistent LFNOWR]");
            } else {
                e.leftOn(u.WRUN, u.LFNOWR, u.WRFSNO, form(u.LFNOWR, u.WRFSNO), true, u.WRFSNO == 1 || u.WRFSNO == 2);
            }
        }
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= 9; ++j) {
                if (t.afs(i, j)[0] != 'd') continue;
                if (i > numfl && !flag11) services::qvtowe('t', 0, 'x', "[EXTIF problem]");
                e.created(i, j, form(i, j), j <= 2);
            }
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            for (int j : {2, 5, 6, 7, 8, 9}) {
                const char status = t.afs(i, j)[0];
                if (status == 'r' || status == 'w') {
                    // A complete final updated file being read stays.
                    const int unit = j >= 5 && j <= 7 ? units19[static_cast<std::size_t>(j - 5)] : units19[3];
                    e.leftOn(unit, i, j, j == 2 ? form(i, j) : 'h', status == 'w', j == 2 && status == 'r');
                } else if (status == 'd') {
                    e.created(i, j, j == 2 ? form(i, j) : 'h', j == 2);
                }
            }
        }
    }
    errtxt.assign(incoming);
}

}  // namespace command
