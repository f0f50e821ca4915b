// Writing the arrays of Solution-type files in either write type.
#include "closure/solution_arrays.h"

#include <algorithm>
#include <array>

#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/numbering.h"

namespace closure {

using services::CharField;

namespace {

// The blanks that begin every record of a block.
constexpr std::string_view kSolutionBlockBlanks = "    ";

}  // namespace

WriteType writeTypeOf(std::string_view style) {
    if (services::equalPadded(style, "ha")) return WriteType::ha;
    if (services::equalPadded(style, "4b")) return WriteType::blocked;
    return WriteType::other;
}

void refuseWriteType(std::string_view style, std::string_view trace, CharField errtxt) {
    failInternal("E-Unexpected WriteType:" + std::string(style), trace, errtxt);
}

bool failInternal(std::string_view text, std::string_view trace, CharField errtxt) {
    services::failHere(errtxt, text, trace, true);
    return false;
}

// In "ha" no limits are needed, so the answer comes at once. In "4b" both limits stay 0 until this
// call has fetched them, so it must come before texts or integers; the second is asked for only if
// the first succeeded.
bool SolutionArrays::start() {
    if (type_ == WriteType::other) {
        refuseWriteType(style_, trace_, err_);
        return false;
    }
    if (ha()) return true;
    services::qvbnf1("mmrlch", charLimit_, err_);
    if (!services::isError(err_)) services::qvbnf1("mmrli", intLimit_, err_);
    return !services::failedWithTrace(err_, trace_);
}

// The status of the write is turned into an error text that names the unit, and the trace is added
// here, so callers just pass the false on.
bool SolutionArrays::dataRecord(std::span<const char> bytes) {
    const int status = platform::writeRecord(unit_, bytes);
    if (status == platform::kStatusOk) return true;
    services::qvwerr(unit_, status, err_);
    services::peretm(trace_, err_);
    return false;
}

bool SolutionArrays::texts(std::string_view haHeader, std::string_view record, services::CharArrayView texts,
                           std::int64_t n, int haLength, std::string_view longName) {
    // N arrives in 64 bits and must be tested before the cast below: 2147483648, one above the
    // largest 4-byte integer, would not survive the narrowing.
    if (!services::tstleiAdvised(n, services::kLargest4ByteInteger, "E 9 920", trace_, err_)) return false;
    const int count = static_cast<int>(n);
    if (texts.count == 0) {
        // The writers take a list of at least one element, even when they
        // write none of it.
        spareText_.assign(std::max<std::size_t>(texts.length, 1), ' ');
        // Only the table is replaced, not N: an empty table of 12-character texts becomes one text
        // of 12 blanks, and a count of 0 still writes 0 texts. The blanks live in a member so that
        // the view stays valid during the write.
        texts = {spareText_.data(), spareText_.size(), 1};
    }
    const int dim = services::clampToInt(static_cast<std::int64_t>(texts.count));
    if (ha()) {
        headerarray::putcv(unit_, haHeader, texts, dim, 1, count, haLength, longName, err_);
    } else {
        // The name record has to precede its block. If it fails, dataRecord has already written
        // the trace, so the block is left out and no second trace is added.
        if (!record.empty() && !headerName(record)) return false;
        headerarray::wr1c1b(unit_, dim, texts, 1, count, charLimit_, kSolutionBlockBlanks, err_);
    }
    return !services::failedWithTrace(err_, trace_);
}

bool SolutionArrays::integers(std::string_view haHeader, std::string_view record, std::span<const int> values,
                              std::int64_t n, std::string_view longName) {
    // This follows the same course as texts: the 64-bit count is tested first, then narrowed, and
    // an empty table is replaced by one zero while the count stays as given.
    if (!services::tstleiAdvised(n, services::kLargest4ByteInteger, "E 9 920", trace_, err_)) return false;
    const int count = static_cast<int>(n);
    static constexpr std::array<int, 1> kNoValues{0};
    if (values.empty()) values = kNoValues;
    const int dim = services::clampToInt(static_cast<std::int64_t>(values.size()));
    if (ha()) {
        headerarray::putiv(unit_, haHeader, values, dim, 1, count, 1, longName, err_);
    } else {
        if (!record.empty() && !headerName(record)) return false;
        headerarray::wr1i1b(unit_, dim, values, 1, count, intLimit_, kSolutionBlockBlanks, err_);
    }
    return !services::failedWithTrace(err_, trace_);
}

// The platform's status is translated into ERRTXT before the trace is added. On false the caller
// must not use the arrays of the group.
bool allocateCopies(tables::ArrayGroup group, std::string_view trace, CharField errtxt) {
    const int status = tables::allocateGroup(group);
    if (status == platform::kStatusOk) return true;
    services::qvaerr(status, errtxt);
    services::peretm(trace, errtxt);
    return false;
}

bool releaseCopies(tables::ArrayGroup group, std::string_view trace, CharField errtxt) {
    const int status = tables::releaseGroup(group);
    if (status == platform::kStatusOk) return true;
    services::qvderr(status, errtxt);
    services::peretm(trace, errtxt);
    return false;
}

}  // namespace closure
