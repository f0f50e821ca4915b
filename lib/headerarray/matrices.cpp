// Integer and real matrices on Header Array files. Both kinds share one
// implementation; only the value type, the data type, the record-limit key,
// the echo words and the routine names differ.
#include "headerarray/matrices.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/header_checks.h"
#include "headerarray/header_search.h"
#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"

namespace headerarray {

using detail::itemBytes;
using detail::Messages;
using detail::textBytes;
using services::CharField;
using services::clampToInt;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

struct Names {
    std::string_view dataType, limitKey, echo;
    std::string_view xw1, xw2, xr1, xr2;  // the record writers and readers
};

template <class T>
struct Kind;
template <>
struct Kind<int> {
    static constexpr Names names{"2I", "mmrli", "  (Integer matrix with %i rows and %i columns",
                                 "XW1I2B", "XW2I2B", "XR2I1B", "XR2I2B"};
};
template <>
struct Kind<float> {
    static constexpr Names names{"2R", "mmrlr", "  (Real matrix with %i rows and %i columns",
                                 "XW1R2B", "XW2R2B", "XR2R1B", "XR2R2B"};
};

// Where element (i, j) of the matrix (1-based) lies in the caller's array:
// index BASE + (j - 1) STRIDE + (i - 1), counted from 0.
struct Layout {
    std::int64_t base;
    std::int64_t stride;
    std::int64_t index(std::int64_t i, std::int64_t j) const { return base + (j - 1) * stride + (i - 1); }
};

// Values of records that are not one run in the caller's array pass
// through this work area (kept between calls).
template <class T>
std::vector<T>& matrixWorkArea() {
    static std::vector<T> work;
    return work;
}

// A failed check of a record writer is an internal error.
bool writerCheckFailed(CharField errtxt, std::string_view name) {
    if (!services::isError(errtxt)) return false;
    services::qvpger(0);
    services::peret(name);
    return true;
}

// Writes the data records of the NR x NC matrix laid out in DATA as LAYOUT
// says, cut into records of at most LIMIT values.
template <class T>
void writeDataRecords(int unit, std::span<const T> data, Layout layout, int nr, int nc, int limit,
                      std::string_view prefix, std::string_view name, CharField errtxt) {
    std::int64_t recordsLeft = 0;
    // Writes the record of rows I1..I2 of columns J1..J2.
    auto write = [&](int i1, int i2, int j1, int j2) {
        const std::int64_t rows = std::max<std::int64_t>(0, static_cast<std::int64_t>(i2) - i1 + 1);
        const std::int64_t cols = std::max<std::int64_t>(0, static_cast<std::int64_t>(j2) - j1 + 1);
        std::span<const T> values;
        if (rows * cols > 0) {
            if (j1 == j2 || layout.stride == rows) {
                values = data.subspan(static_cast<std::size_t>(layout.index(i1, j1)),
                                      static_cast<std::size_t>(rows * cols));
            } else {
                std::vector<T>& work = matrixWorkArea<T>();
                work.resize(static_cast<std::size_t>(rows * cols));
                auto out = work.begin();
                for (int j = j1; j <= j2; ++j) {
                    auto from = data.begin() + layout.index(i1, j);
                    out = std::copy(from, from + rows, out);
                }
                values = work;
            }
        }
        const auto counter = static_cast<std::int32_t>(recordsLeft);
        if (!detail::writeChecked(unit,
                                  {textBytes(prefix), itemBytes(counter), itemBytes(nr), itemBytes(nc),
                                   itemBytes(i1), itemBytes(i2), itemBytes(j1), itemBytes(j2),
                                   detail::somewhere(platform::asBytes(values))},
                                  errtxt)) {
            services::peretm(name, errtxt);
            return false;
        }
        --recordsLeft;
        return true;
    };

    if (nr == 0 || nc == 0) {
        recordsLeft = 1;
        if (!write(1, nr, 1, nc)) return;
        services::tsteqi(clampToInt(recordsLeft), 0, "E 4 210", errtxt);
        writerCheckFailed(errtxt, name);
        return;
    }
    if (nr <= limit) {
        // Whole columns, as many as fit, in each record.
        const int perRecord = limit / nr;
        recordsLeft = (nc - 1) / perRecord + 1;
        for (std::int64_t j1 = 1; j1 <= nc; j1 += perRecord) {
            const auto j2 = static_cast<int>(std::min<std::int64_t>(j1 + perRecord - 1, nc));
            if (!write(1, nr, static_cast<int>(j1), j2)) return;
        }
        services::tsteqi(clampToInt(recordsLeft), 0, "E 4 210", errtxt);
        writerCheckFailed(errtxt, name);
        return;
    }
    // Each column split into records of LIMIT rows.
    std::int64_t records = nr - 1;
    records /= limit;
    records = (records + 1) * nc;
    if (records > std::numeric_limits<int>::max()) {
        // Beyond what the 4-byte counter holds: shown as the counter has it.
        services::qvto1("KREC=%i", " ", static_cast<std::int32_t>(records), errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    recordsLeft = records;
    for (int j = 1; j <= nc; ++j) {
        for (std::int64_t i1 = 1; i1 <= nr; i1 += limit) {
            const auto i2 = static_cast<int>(std::min<std::int64_t>(i1 + limit - 1, nr));
            if (!write(static_cast<int>(i1), i2, j, j)) return;
        }
    }
    services::tsteqi(clampToInt(recordsLeft), 0, "E 4 310", errtxt);
    writerCheckFailed(errtxt, name);
}

// Record writer from a vector.
template <class T>
void writeFromVector(int unit, int dv, std::span<const T> vector, int p, int nr, int nc, int mmrl,
                     std::string_view prefix, CharField errtxt) {
    const std::string_view name = Kind<T>::names.xw1;
    services::tstlei(0, nr, "E 1 120", errtxt);
    if (writerCheckFailed(errtxt, name)) return;
    services::tstlei(0, nc, "E 1 130", errtxt);
    if (writerCheckFailed(errtxt, name)) return;
    if (nr >= 1 && nc >= 1) {
        services::tstlei(1, p, "E 1 110", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
        services::tstleiWide(static_cast<std::int64_t>(p) + static_cast<std::int64_t>(nr) * nc - 1, dv,
                             "E 1 140", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
    }
    const int limit = mmrl - 9;
    services::tstlei(1, limit, "E 1 150", errtxt);
    if (writerCheckFailed(errtxt, name)) return;
    writeDataRecords<T>(unit, vector, Layout{static_cast<std::int64_t>(p) - 1, nr}, nr, nc, limit,
                        prefix, name, errtxt);
}

// Record writer from a matrix section.
template <class T>
void writeFromMatrix(int unit, int d1, int d2, std::span<const T> matrix, int r0, int c0, int nr,
                     int nc, int mmrl, std::string_view prefix, CharField errtxt) {
    const std::string_view name = Kind<T>::names.xw2;
    services::tstlei(0, nr, "E 1 150", errtxt);
    if (writerCheckFailed(errtxt, name)) return;
    services::tstlei(0, nc, "E 1 160", errtxt);
    if (writerCheckFailed(errtxt, name)) return;
    if (nr >= 1) {
        services::tstlei(1, r0, "E 1 110", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
        services::tstlei(r0, d1, "E 1 130", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
        services::tstleiWide(static_cast<std::int64_t>(r0) + nr - 1, d1, "E 1 170", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
    }
    if (nc >= 1) {
        services::tstlei(1, c0, "E 1 120", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
        services::tstlei(c0, d2, "E 1 140", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
        services::tstleiWide(static_cast<std::int64_t>(c0) + nc - 1, d2, "E 1 180", errtxt);
        if (writerCheckFailed(errtxt, name)) return;
    }
    const int limit = mmrl - 9;
    services::tstlei(1, limit, "E 1 190", errtxt);
    if (writerCheckFailed(errtxt, name)) return;
    const Layout layout{(static_cast<std::int64_t>(c0) - 1) * d1 + (static_cast<std::int64_t>(r0) - 1), d1};
    writeDataRecords<T>(unit, matrix, layout, nr, nc, limit, prefix, name, errtxt);
}

// The whole write of a matrix: frame records, data records, echo. The data
// records come from WRITERECORDS(mmrl).
template <class T, class WriteRecords>
void putMatrix(int unit, std::string_view header, int nr, int nc, std::string_view longName,
               std::string_view name, CharField errtxt, WriteRecords&& writeRecords) {
    int mmrl = 0;
    services::qvbnf1(Kind<T>::names.limitKey, mmrl, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    FixedString longName70(70);
    ckhln(header, longName, longName70, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!detail::writeFrame(unit, header, Kind<T>::names.dataType, longName70, nr, nc, errtxt)) {
        services::peretm(name, errtxt);
        return;
    }
    writeRecords(mmrl);
    if (failedWithTrace(errtxt, name)) return;
    detail::echoArray(header, Kind<T>::names.echo, " written. Header '%s')", nr, nc, errtxt);
    failedWithTrace(errtxt, name);
}

// Where the values read go: a vector from position P of DV values, or a
// matrix of D1 x D2 values from row R0 and column C0.
struct Target {
    bool vector;
    int dv, p;
    int d1, d2, r0, c0;
};

// Reads the data records of one matrix at the current position into DATA.
template <class T>
void readDataRecords(int unit, std::span<T> data, const Target& to, int& nrOut, int& ncOut,
                     std::string_view prefix, CharField work, CharField errtxt) {
    const std::string_view name = to.vector ? Kind<T>::names.xr1 : Kind<T>::names.xr2;
    auto failed = [&] { return failedWithTrace(errtxt, name); };
    if (to.vector) {
        services::tstlei(1, to.p, "E 1 110", errtxt);
        if (failed()) return;
        services::tstlei(to.p, to.dv, "E 1 120", errtxt);
        if (failed()) return;
    } else {
        services::tstlei(1, to.r0, "E 1 110", errtxt);
        if (failed()) return;
        services::tstlei(1, to.c0, "E 1 120", errtxt);
        if (failed()) return;
        services::tstlei(to.r0, to.d1, "E 1 130", errtxt);
        if (failed()) return;
        services::tstlei(to.c0, to.d2, "E 1 140", errtxt);
        if (failed()) return;
    }
    services::tsteqi(static_cast<int>(prefix.size()), static_cast<int>(work.size()), "E 1 150",
                     errtxt);
    if (failed()) return;

    int nr = 0, nc = 0;            // the size, from the first record
    Layout layout{0, 0};
    std::int64_t counted = 0;      // values the records announced so far
    int previous = 0;
    for (bool first = true;; first = false) {
        int counter = 0, rnr = 0, rnc = 0, i1 = 0, i2 = 0, j1 = 0, j2 = 0;
        int status = detail::peekRecord(
            unit, {textBytes(work), itemBytes(counter), itemBytes(rnr), itemBytes(rnc), itemBytes(i1),
                   itemBytes(i2), itemBytes(j1), itemBytes(j2)});
        if (status != 0) {
            detail::reportStoppedRead(unit, status, errtxt);
            services::peretm(name, errtxt);
            return;
        }
        // Every range of the record is checked before any value is stored.
        services::tsteqc(work.view(), prefix, "E 2 205", errtxt);
        if (failed()) return;
        if (!first) {
            services::tsteqi(counter, previous - 1, "E 2 210", errtxt);
            if (failed()) return;
        }
        services::tstlei(1, i1, "E 2 220", errtxt);
        if (failed()) return;
        services::tstlei(1, j1, "E 2 230", errtxt);
        if (failed()) return;
        if (rnr >= 1) {
            services::tstlei(i1, i2, "E 2 240", errtxt);
            if (failed()) return;
        }
        if (rnc >= 1) {
            services::tstlei(j1, j2, "E 2 250", errtxt);
            if (failed()) return;
        }
        services::tstlei(i2, rnr, "E 2 260", errtxt);
        if (failed()) return;
        services::tstlei(j2, rnc, "E 2 270", errtxt);
        if (failed()) return;
        if (first) {
            nr = rnr;
            nc = rnc;
            // A damaged record must not announce a negative size.
            services::tstlei(0, nr, "E 3 300", errtxt);
            if (failed()) return;
            services::tstlei(0, nc, "E 3 305", errtxt);
            if (failed()) return;
            if (to.vector) {
                services::tstleiWide(static_cast<std::int64_t>(to.p) + static_cast<std::int64_t>(nr) * nc - 1,
                                     to.dv, "E 3 310", errtxt);
                if (failed()) return;
                layout = Layout{static_cast<std::int64_t>(to.p) - 1, nr};
            } else {
                services::tstleiWide(static_cast<std::int64_t>(to.r0) + nr - 1, to.d1, "E 3 310", errtxt);
                if (failed()) return;
                services::tstleiWide(static_cast<std::int64_t>(to.c0) + nc - 1, to.d2, "E 3 320", errtxt);
                if (failed()) return;
                layout = Layout{(static_cast<std::int64_t>(to.c0) - 1) * to.d1 + (to.r0 - 1), to.d1};
            }
        }
        services::tsteqi(rnr, nr, "E 3 330", errtxt);
        if (failed()) return;
        services::tsteqi(rnc, nc, "E 3 340", errtxt);
        if (failed()) return;
        counted += (static_cast<std::int64_t>(i2) - i1 + 1) * (static_cast<std::int64_t>(j2) - j1 + 1);
        // More values than the matrix holds cannot come from a sound file.
        services::tstleiWide(counted, static_cast<std::int64_t>(nr) * nc, "E 4 360", errtxt);
        if (failed()) return;

        // The checks above keep rows I1..I2 and columns J1..J2 inside the
        // matrix, and the matrix inside the caller's array.
        const std::int64_t rows = std::max<std::int64_t>(0, static_cast<std::int64_t>(i2) - i1 + 1);
        const std::int64_t cols = std::max<std::int64_t>(0, static_cast<std::int64_t>(j2) - j1 + 1);
        const std::int64_t values = rows * cols;
        if (values == 0) {
            status = platform::skipRecord(unit);
        } else if (j1 == j2 || layout.stride == rows) {
            status = platform::readRecordParts(
                unit, {textBytes(work), itemBytes(counter), itemBytes(rnr), itemBytes(rnc),
                       itemBytes(i1), itemBytes(i2), itemBytes(j1), itemBytes(j2),
                       platform::asWritableBytes(data.subspan(static_cast<std::size_t>(layout.index(i1, j1)),
                                                              static_cast<std::size_t>(values)))});
        } else {
            std::vector<T>& buffer = matrixWorkArea<T>();
            buffer.resize(static_cast<std::size_t>(values));
            status = platform::readRecordParts(
                unit, {textBytes(work), itemBytes(counter), itemBytes(rnr), itemBytes(rnc),
                       itemBytes(i1), itemBytes(i2), itemBytes(j1), itemBytes(j2),
                       platform::asWritableBytes(std::span<T>(buffer))});
            if (status == 0) {
                auto from = buffer.begin();
                for (int j = j1; j <= j2; ++j, from += rows)
                    std::copy(from, from + rows, data.begin() + layout.index(i1, j));
            }
        }
        if (status != 0) {
            detail::reportStoppedRead(unit, status, errtxt);
            services::peretm(name, errtxt);
            return;
        }
        previous = counter;
        if (counter <= 1) break;
    }
    services::tsteqiWide(counted, static_cast<std::int64_t>(nr) * nc, "E 4 360", errtxt);
    if (failed()) return;
    nrOut = nr;
    ncOut = nc;
}

// The whole read of an integer matrix: header search, amount-of-data
// record, size and room checks, data records, echo. SIZEGIVEN: NR and NC
// are the size the caller expects (else they are returned).
void getIntegerMatrix(int unit, std::string_view header, std::span<int> data, const Target& to,
                      bool sizeGiven, int& nr, int& nc, CharField longName, std::string_view name,
                      CharField errtxt) {
    constexpr std::string_view unable = R"(\n  ** Unable to read matrix with header '%s'.)";
    constexpr std::string_view insufficient =
        R"(\n Insufficient memory has been allocated to read this\n%s)";
    constexpr std::string_view parameters = R"(   (You may be able to do this by increasing one or more\n%s)";
    if (sizeGiven) {
        services::tstlei(0, nr, "E 1 110", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tstlei(0, nc, "E 1 120", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    if (!detail::findHeaderToRead(unit, header, false, name, errtxt)) return;
    FixedString type(2), storage(4);
    int ndim = 0;
    std::array<int, 7> dims{};
    rdr2ha(unit, type, storage, 7, ndim, dims, longName, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const std::string_view t = type.view();
    if (t == "2R" || t == "RL" || t == "RE" || t == "1C") {
        Messages(name, errtxt)
            .line(t == "1C" ? R"(\n Expected integer data, found character data)"
                            : R"(\n Expected integer data, found real data)")
            .line1("  at header '%s'.", header)
            .fail("E-Unexpected data type and storage method");
        return;
    }
    const int fnr = dims[0];
    const int fnc = dims[1];
    if (sizeGiven && (fnr != nr || fnc != nc)) {
        Messages(name, errtxt)
            .line1(unable, header)
            .line2("  The integer matrix on the file has ", R"(\n    %i rows and %i columns.)", " ",
                   " ", fnr, fnc)
            .line2("  This does not match the specified size of", R"(\n    %i rows and %i columns.)",
                   " ", " ", nr, nc)
            .fail("E-SIZES DO NOT MATCH");
        return;
    }
    if (!to.vector) {
        const std::int64_t lastRow = static_cast<std::int64_t>(to.r0) + fnr - 1;
        const std::int64_t lastColumn = static_cast<std::int64_t>(to.c0) + fnc - 1;
        if (lastRow > to.d1 || lastColumn > to.d2) {
            Messages(name, errtxt)
                .line1(unable, header)
                .line1(insufficient, "  integer matrix, because")
                .line2("    (i) the matrix on the file has %i rows", R"(\n        and %i columns, but)",
                       " ", " ", fnr, fnc)
                .line2("   (ii) you are attempting to read into an integer matrix in ",
                       R"(\n        memory with %i rows and %i %s)", "columns altogether,", " ", to.d1,
                       to.d2)
                .line2("        starting in row %i and column %i.", R"(\x)", " ", " ", to.r0, to.c0)
                .line(" This can only be remedied by increasing the size of the")
                .line2("  matrix in (ii) to at least %i rows and %i columns.", R"(\x)", " ", " ",
                       clampToInt(lastRow), clampToInt(lastColumn))
                .line1(parameters, "    parameter values, as declared in the main program.)")
                .fail("E-INSUFFICIENT MEMORY TO READ DATA");
            return;
        }
    } else {
        const std::int64_t last = static_cast<std::int64_t>(fnr) * fnc + to.p - 1;
        if (last > to.dv) {
            Messages(name, errtxt)
                .line1(unable, header)
                .line1(insufficient, "  integer matrix, because")
                .line2("    (i) the matrix on the file has %i rows", R"(\n        and %i columns, but)",
                       " ", " ", fnr, fnc)
                .line2("   (ii) you are attempting to read into an integer vector in ",
                       R"(\n        memory of total size %i,)", " ", " ", to.dv, 0)
                .line1("        starting in position %i.", " ", to.p)
                .line(" This can only be remedied by increasing the size of the")
                .line1("  vector in (ii) to at least %i.", " ", clampToInt(last))
                .line1(parameters, "    parameter values, as declared in the main program.)")
                .fail("E-INSUFFICIENT MEMORY TO READ DATA");
            return;
        }
    }
    FixedString work(4);
    int rnr = 0, rnc = 0;
    readDataRecords<int>(unit, data, to, rnr, rnc, detail::kRecordBlanks, work, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tsteqi(rnr, fnr, "E 3 510", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tsteqi(rnc, fnc, "E 3 520", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    nr = rnr;
    nc = rnc;
    detail::echoArray(header, Kind<int>::names.echo, " read. Header '%s')", nr, nc, errtxt);
    failedWithTrace(errtxt, name);
}

}  // namespace

// ---- Integer matrices --------------------------------------------------------

// Writes part of an integer vector as a matrix.
void putiv(int unit, std::string_view header, std::span<const int> vector, int dv, int p, int nr,
           int nc, std::string_view longName, CharField errtxt) {
    putMatrix<int>(unit, header, nr, nc, longName, "PUTIV", errtxt, [&](int mmrl) {
        xw1i2b(unit, dv, vector, p, nr, nc, mmrl, detail::kRecordBlanks, errtxt);
    });
}

// Writes the leading part of an integer matrix.
void putim(int unit, std::string_view header, std::span<const int> matrix, int d1, int d2, int nr,
           int nc, std::string_view longName, CharField errtxt) {
    putis(unit, header, matrix, d1, d2, 1, 1, nr, nc, longName, errtxt);
    failedWithTrace(errtxt, "PUTIM");
}

// Writes a sub-matrix of an integer matrix.
void putis(int unit, std::string_view header, std::span<const int> matrix, int d1, int d2, int r0,
           int c0, int nr, int nc, std::string_view longName, CharField errtxt) {
    putMatrix<int>(unit, header, nr, nc, longName, "PUTIS", errtxt, [&](int mmrl) {
        xw2i2b(unit, d1, d2, matrix, r0, c0, nr, nc, mmrl, detail::kRecordBlanks, errtxt);
    });
}

// Reads an integer matrix into a vector and gives its size.
void getivn(int unit, std::string_view header, std::span<int> vector, int dv, int p, int& nr,
            int& nc, CharField longName, CharField errtxt) {
    const Target to{true, dv, p, 0, 0, 0, 0};
    getIntegerMatrix(unit, header, vector, to, false, nr, nc, longName, "GETIVN", errtxt);
}

// Reads an integer matrix of a stated size into the leading part of a matrix.
void getimc(int unit, std::string_view header, std::span<int> matrix, int d1, int d2, int nr,
            int nc, CharField longName, CharField errtxt) {
    getisc(unit, header, matrix, d1, d2, 1, 1, nr, nc, longName, errtxt);
    failedWithTrace(errtxt, "GETIMC");
}

// Reads an integer matrix of a stated size into a sub-matrix.
void getisc(int unit, std::string_view header, std::span<int> matrix, int d1, int d2, int r0,
            int c0, int nr, int nc, CharField longName, CharField errtxt) {
    const Target to{false, 0, 0, d1, d2, r0, c0};
    getIntegerMatrix(unit, header, matrix, to, true, nr, nc, longName, "GETISC", errtxt);
}

// Writes the data records of an integer matrix held in a vector.
void xw1i2b(int unit, int dv, std::span<const int> vector, int p, int nr, int nc, int mmrli,
            std::string_view prefix, CharField errtxt) {
    writeFromVector<int>(unit, dv, vector, p, nr, nc, mmrli, prefix, errtxt);
}

// Writes the data records of an integer sub-matrix.
void xw2i2b(int unit, int d1, int d2, std::span<const int> matrix, int r0, int c0, int nr, int nc,
            int mmrli, std::string_view prefix, CharField errtxt) {
    writeFromMatrix<int>(unit, d1, d2, matrix, r0, c0, nr, nc, mmrli, prefix, errtxt);
}

// Reads the data records of an integer matrix into a vector.
void xr2i1b(int unit, int dv, std::span<int> vector, int p, int& nr, int& nc,
            std::string_view prefix, CharField work, CharField errtxt) {
    readDataRecords<int>(unit, vector, Target{true, dv, p, 0, 0, 0, 0}, nr, nc, prefix, work, errtxt);
}

// Reads the data records of an integer matrix into a sub-matrix.
void xr2i2b(int unit, int d1, int d2, std::span<int> matrix, int r0, int c0, int& nr, int& nc,
            std::string_view prefix, CharField work, CharField errtxt) {
    readDataRecords<int>(unit, matrix, Target{false, 0, 0, d1, d2, r0, c0}, nr, nc, prefix, work,
                         errtxt);
}

// ---- Real matrices --------------------------------------------------------------

// Writes part of a real vector as a matrix.
void putrv(int unit, std::string_view header, std::span<const float> vector, int dv, int p, int nr,
           int nc, std::string_view longName, CharField errtxt) {
    putMatrix<float>(unit, header, nr, nc, longName, "PUTRV", errtxt, [&](int mmrl) {
        xw1r2b(unit, dv, vector, p, nr, nc, mmrl, detail::kRecordBlanks, errtxt);
    });
}

// Writes the leading part of a real matrix.
void putrm(int unit, std::string_view header, std::span<const float> matrix, int d1, int d2,
           int nr, int nc, std::string_view longName, CharField errtxt) {
    putrs(unit, header, matrix, d1, d2, 1, 1, nr, nc, longName, errtxt);
    failedWithTrace(errtxt, "PUTRM");
}

// Writes a sub-matrix of a real matrix.
void putrs(int unit, std::string_view header, std::span<const float> matrix, int d1, int d2,
           int r0, int c0, int nr, int nc, std::string_view longName, CharField errtxt) {
    putMatrix<float>(unit, header, nr, nc, longName, "PUTRS", errtxt, [&](int mmrl) {
        xw2r2b(unit, d1, d2, matrix, r0, c0, nr, nc, mmrl, detail::kRecordBlanks, errtxt);
    });
}

// Writes the data records of a real matrix held in a vector.
void xw1r2b(int unit, int dv, std::span<const float> vector, int p, int nr, int nc, int mmrlr,
            std::string_view prefix, CharField errtxt) {
    writeFromVector<float>(unit, dv, vector, p, nr, nc, mmrlr, prefix, errtxt);
}

// Writes the data records of a real sub-matrix.
void xw2r2b(int unit, int d1, int d2, std::span<const float> matrix, int r0, int c0, int nr,
            int nc, int mmrlr, std::string_view prefix, CharField errtxt) {
    writeFromMatrix<float>(unit, d1, d2, matrix, r0, c0, nr, nc, mmrlr, prefix, errtxt);
}

// Reads the data records of a real matrix into a vector.
void xr2r1b(int unit, int dv, std::span<float> vector, int p, int& nr, int& nc,
            std::string_view prefix, CharField work, CharField errtxt) {
    readDataRecords<float>(unit, vector, Target{true, dv, p, 0, 0, 0, 0}, nr, nc, prefix, work,
                           errtxt);
}

// Reads the data records of a real matrix into a sub-matrix.
void xr2r2b(int unit, int d1, int d2, std::span<float> matrix, int r0, int c0, int& nr, int& nc,
            std::string_view prefix, CharField work, CharField errtxt) {
    readDataRecords<float>(unit, matrix, Target{false, 0, 0, d1, d2, r0, c0}, nr, nc, prefix, work,
                           errtxt);
}

}  // namespace headerarray
