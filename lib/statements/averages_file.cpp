// The Averages (AVC) file. Both value files are read back by name; the
// sizes of each array are checked against the coefficient's before the
// work vector is made and filled, and the averages are formed in single
// precision between two reports of the floating-point flags, so that an
// overflow is found. Whatever happens, the two value files are closed, their
// units given back and the echo setting restored before the call returns.
#include "statements/averages_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/duplicate_headers.h"
#include "headerarray/matrices.h"
#include "headerarray/real_by_header.h"
#include "headerarray/record_io.h"
#include "platform/io_status.h"
#include "services/arithmetic.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/unit_pool.h"
#include "statements/coefficient_writers.h"
#include "stores/model_tables.h"
#include "services/numbering.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::trimRight;

namespace {

// Averages the values that two files hold for the same coefficient and writes the results to a
// third, as one run of a short-lived object. zgwavc builds it and calls run, which prepares the
// echo setting, the units and the two input files, passes the coefficients one by one to
// coefficient, and ends with finish. coefficient picks one of three routes by type and number of
// arguments. The steps share err_: a step that fails leaves its message there and returns false,
// and the callers stop at once. The destructor then releases what the open flags and unit numbers
// show as still held.
constexpr std::string_view kAveragesTrace = "ZGWAVC";

// One call of zgwavc.
class Averages {
public:
    Averages(std::string_view udcName, int avcUnit, std::string_view slcName, int last, CharField errmes)
        : udcName_(udcName), slcName_(slcName), avcUnit_(avcUnit), last_(last), err_(errmes) {}
    // Copying is ruled out because the destructor closes files and gives back units; a second copy
    // would release them twice.
    Averages(const Averages&) = delete;
    Averages& operator=(const Averages&) = delete;
    ~Averages();

    void run();

private:
    // Turns the shared error text into a go-ahead: true lets the step continue, false means err_
    // already carries the failure and the caller has only to return.
    bool traced() { return !failedWithTrace(err_, kAveragesTrace); }
    bool internal(std::string_view text) {
        failHere(err_, text, kAveragesTrace, true);
        return false;
    }
    bool takeUnit(int& unit, std::string_view description);
    bool reopen(int unit, std::string_view name, bool& open, std::string_view failure);
    bool sameSizes(int unit, const std::string& header, const WrittenObject& o);
    bool averageReals(const WrittenObject& o, const std::string& header, const std::string& longName);
    bool copyIntegers(const WrittenObject& o, const std::string& header, const std::string& longName);
    bool copyReals(const WrittenObject& o, const std::string& header, const std::string& longName);
    template <class T>
    bool make(std::vector<T>& work, std::int64_t size);
    bool coefficient(int k);
    bool finish();
    void closeValueFile(int& unit, bool& open, CharField errmes);

    std::string_view udcName_, slcName_;
    int avcUnit_;
    int last_;
    CharField err_;
    int mmrlr_ = 0;
    FixedString echo_{5};
    bool echoSaved_ = false;
    // Zero means that no unit is held, so the unit number doubles as the flag for giving it back.
    int slc_ = 0, udc_ = 0;
    bool slcOpen_ = false, udcOpen_ = false;
};

// After a failure the files and units are still held: they are closed and
// given back here, quietly, and the echo setting restored.
Averages::~Averages() {
    // A separate text takes the messages of these closings, so the failure already in err_ still
    // reaches the caller. After a complete run finish has left both units at 0, both open flags
    // false and echoSaved_ false, and nothing is done here.
    FixedString local = services::newErrorText();
    local.assign("E");
    closeValueFile(slc_, slcOpen_, local);
    closeValueFile(udc_, udcOpen_, local);
    if (echoSaved_) {
        FixedString quiet = services::newErrorText();
        services::qvseha(echo_.trimmed(), quiet);
    }
}

void Averages::closeValueFile(int& unit, bool& open, CharField errmes) {
    // The file is closed before its unit is given back, since a unit handed out again must not
    // still be connected. The open flag and the unit are reset whether or not the closing
    // succeeded, so a second call for the same file does nothing.
    if (open) services::clseq(unit, "keep", errmes);
    open = false;
    if (unit > 0) {
        FixedString quiet = services::newErrorText();
        services::qvunit("end", unit, quiet);
    }
    unit = 0;
}

bool Averages::takeUnit(int& unit, std::string_view description) {
    FixedString d(6, description);
    services::qvuni2("new", unit, d, err_);
    return traced();
}

bool Averages::reopen(int unit, std::string_view name, bool& open, std::string_view failure) {
    services::opflpn(unit, trimRight(name), "old", "unformatted", open, err_);
    if (!traced()) return false;
    if (open) return true;
    failHere(err_, failure, kAveragesTrace, false);
    return false;
}

// A work vector of SIZE elements; one beyond the 4-byte range, or one the
// memory cannot hold, is an allocation failure.
template <class T>
bool Averages::make(std::vector<T>& work, std::int64_t size) {
    bool made = false;
    // The size is tested in 64 bits before the cast, because later calls take it as an int. For 2
    // * 1,500,000,000 elements the product 3,000,000,000 is above 2,147,483,647 and no allocation
    // is tried.
    if (size <= services::kLargest4ByteInteger) {
        try {
            work.resize(static_cast<std::size_t>(size));
            made = true;
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    if (made) return true;
    services::qvaerr(platform::kStatusAllocFailed, err_);
    services::peretm(kAveragesTrace, err_);
    return false;
}

// The sizes of the array at HEADER on UNIT, read from its amount-of-data
// record, must be the sizes of the coefficient's argument sets.
bool Averages::sameSizes(int unit, const std::string& header, const WrittenObject& o) {
    if (!headerarray::detail::findHeaderToRead(unit, header, false, kAveragesTrace, err_)) return false;
    FixedString type(2), storage(4), longName(70);
    int ndim = 0;
    std::array<int, 7> sizes{1, 1, 1, 1, 1, 1, 1};
    headerarray::rdr2ha(unit, type, storage, 7, ndim, sizes, longName, err_);
    if (!traced()) return false;
    // Dimensions past the array's own count as 1, whatever the reader left there: with ndim 2 and
    // sizes 5 and 3 the comparison is made on 5,3,1,1,1,1,1.
    for (int k = std::clamp(ndim, 0, 7); k < 7; ++k) sizes[static_cast<std::size_t>(k)] = 1;
    if (sizes == o.dims) return true;
    failHere(err_, "E-RDSZ() and N() differ", kAveragesTrace, false);
    return false;
}

bool Averages::averageReals(const WrittenObject& o, const std::string& header, const std::string& longName) {
    if (!sameSizes(slc_, header, o) || !sameSizes(udc_, header, o)) return false;
    std::vector<float> work;
    // One vector holds both sets of values, SLC first and UDC behind it. With 4 values room is 8,
    // the SLC read starts at position 1 and the UDC read at position 5, which is work[4].
    if (!make(work, 2 * o.values)) return false;
    const auto n = static_cast<std::size_t>(o.values);
    const int room = static_cast<int>(2 * n);
    std::array<int, 7> dims{};
    FixedString name(70);
    headerarray::gtrvad(slc_, header, work, room, " ", 1, dims, 7, name, true, err_);
    if (!traced()) return false;
    headerarray::gtrvad(udc_, header, work, room, " ", static_cast<int>(n) + 1, dims, 7, name, true, err_);
    if (!traced()) return false;
    // The single-precision sum can leave the range, as 3e38 + 3e38 does. The flag this raises is
    // what qvapw2 looks for, so that call has to follow the loop before anything is written.
    for (std::size_t i = 0; i < n; ++i) work[i] = 0.5f * (work[i] + work[n + i]);
    bool found = false;
    services::qvapw2(" The problem occurred while extrapolating",
                     "  to find updated values of coefficient " + std::string(trimRight(o.name)), true, found,
                     err_);
    if (found) return internal("E-Arithmetic problem encountered during routine ZGWAVC");
    if (!traced()) return false;
    // Only the first n elements are averages; the second half still holds the UDC values and stays
    // out of the span.
    putLabelledReals(o, avcUnit_, header, longName, mmrlr_, std::span<const float>(work.data(), n), err_);
    return traced();
}

bool Averages::copyIntegers(const WrittenObject& o, const std::string& header, const std::string& longName) {
    const int rows = o.dims[0];
    const int columns = o.dims[1];
    std::vector<int> matrix;
    if (!make(matrix, std::max<std::int64_t>(o.values, 1))) return false;
    FixedString name(70);
    headerarray::getisc(slc_, header, matrix, rows, columns, 1, 1, rows, columns, name, err_);
    if (!traced()) return false;
    headerarray::putim(avcUnit_, header, matrix, rows, columns, rows, columns, longName, err_);
    return traced();
}

// An integer coefficient of more than two arguments, which the SLC file
// holds as real numbers, copied as they are.
bool Averages::copyReals(const WrittenObject& o, const std::string& header, const std::string& longName) {
    if (!sameSizes(slc_, header, o)) return false;
    std::vector<float> work;
    if (!make(work, o.values)) return false;
    std::array<int, 7> dims{};
    FixedString name(70);
    headerarray::gtrvad(slc_, header, work, static_cast<int>(work.size()), " ", 1, dims, 7, name, true, err_);
    if (!traced()) return false;
    putLabelledReals(o, avcUnit_, header, longName, mmrlr_, work, err_);
    return traced();
}

bool Averages::coefficient(int k) {
    const tables::ModelTables& t = tables::rvinc1;
    if (t.csow(k) || t.cspostsim(k).view() == "y") return true;
    WrittenObject o;
    if (!describeObject("cs", k, o, kAveragesTrace, err_)) return false;
    if (k > 9999) return internal("E-Not enough headers");
    // Adding 10000 and dropping the leading 1 pads with zeros: 37 gives 10037 and then 0037. This
    // is why k may not pass 9999.
    const std::string digits = std::to_string(10000 + k);
    const std::string header = digits.substr(1);
    const std::string longName = std::string(trimRight(o.name)) + "  (Average values)";
    const std::string_view type = t.cstp(k).view();
    if (type == "r") return averageReals(o, header, longName);
    if (type == "i") return o.narg <= 2 ? copyIntegers(o, header, longName) : copyReals(o, header, longName);
    return internal("E-Unexpected CSTP: " + std::string(type));
}

bool Averages::finish() {
    // The AVC file is finished first; the value files follow through closeValueFile, which clears
    // their units so that the destructor has nothing left to close.
    services::qvfnrp("AVC file", avcUnit_, err_);
    if (!traced()) return false;
    headerarray::clnwhf(avcUnit_, "keep", err_);
    if (!traced()) return false;
    closeValueFile(slc_, slcOpen_, err_);
    if (!traced()) return false;
    closeValueFile(udc_, udcOpen_, err_);
    if (!traced()) return false;
    // Cleared before the call, so that a failure in restoring the echo is not followed by a second
    // attempt in the destructor.
    echoSaved_ = false;
    services::qvseha(echo_.trimmed(), err_);
    return traced();
}

void Averages::run() {
    const tables::ModelTables& t = tables::rvinc1;
    // The setting has to be read before it is switched off. echoSaved_ is set only after both
    // calls succeed, so an early failure leaves the destructor nothing to restore.
    services::qveha(echo_, err_);
    if (!traced()) return;
    services::qvseha("off", err_);
    if (!traced()) return;
    echoSaved_ = true;
    services::qvaprw(" before calling subroutine ZGWAVC", " ", err_);
    if (!traced()) return;
    services::qvbnf1("mmrlr", mmrlr_, err_);
    if (!traced()) return;
    // Every coefficient up to LAST has its row in the tables.
    const auto rows = std::min<std::int64_t>(
        t.NUMCS, std::min({t.csow.size(), t.cspostsim.size(), t.cstp.size(), t.csnam.size()}));
    // coefficient indexes these tables with k up to last_, so a larger last_ has to be stopped
    // before the loop.
    services::tstleiWide(last_, rows, "E 1 110", err_);
    if (services::isError(err_)) {
        services::qvpger(0);
        services::peret(kAveragesTrace);
        return;
    }
    if (!takeUnit(slc_, "TMPUN1") || !takeUnit(udc_, "TMPUN2")) return;
    services::qvto1(R"(\n (Writing Average values of all %t.)\n)", "Coefficients to AVC file", 0, err_);
    if (!traced()) return;
    if (!reopen(slc_, slcName_, slcOpen_, "E-Unable to reopen SLC file") ||
        !reopen(udc_, udcName_, udcOpen_, "E-Unable to reopen UDC file"))
        return;
    for (int k = 1; k <= last_; ++k)
        if (!coefficient(k)) return;
    finish();
}

}  // namespace

void zgwavc(std::string_view udcName, int avcUnit, std::string_view slcName, int last, CharField errmes) {
    Averages(udcName, avcUnit, slcName, last, errmes).run();
}

}  // namespace statements
