// Component lists on Solution-type files.
#include "closure/component_lists.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "closure/solution_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"

namespace closure {

using services::CharField;
using services::FixedString;
using services::zeroBased;

namespace {

// Moves component lists between memory and a file unit, as one array of counts per variable and
// one packed array of numbers. wrptr checks the sizes, then writes the counts first and the
// numbers second. rptrd settles the write type, positions the file and hands over to one of two
// readers, which fill the counts, the numbers and the length; both paths end in checkList.
// Failures and the order warning travel back in the error text, which is tested between the steps.
constexpr std::string_view kWrptrTrace = "WRPTR";
constexpr std::string_view kRptrdTrace = "RPTRD";
constexpr std::string_view kListBlockBlanks = "    ";

// The header of the numbers of the list at HEADER: its first three
// characters and "L".
std::string listHeaderOf(std::string_view header) { return std::string(header.substr(0, 3)) + "L"; }

// The counts and numbers of a "4b" list, after its header record.
bool readBlockedList(int unit, int nvar, std::span<int> counts, int& length, int listdim,
                     std::string_view listdimName, std::span<int> list, CharField err) {
    FixedString buffer(kListBlockBlanks.size());
    int read = 0;
    headerarray::rd1i1b(unit, services::clampToInt(static_cast<std::int64_t>(counts.size())), counts, 1, read,
                        kListBlockBlanks, buffer, err);
    if (services::failedWithTrace(err, kRptrdTrace)) return false;
    // The read has room for the whole counts array, so a block holding more or fewer counts than
    // nvar shows up here.
    services::tsteqi(read, nvar, "E 2 150", err);
    if (services::failedWithAdvice(err, kRptrdTrace)) return false;
    buffer.assign("");
    headerarray::r1i1bd(unit, listdim, listdimName, list, 1, length, kListBlockBlanks, buffer, err);
    if (services::failedWithTrace(err, kRptrdTrace)) return false;
    if (buffer.view() != kListBlockBlanks) return failInternal("E-FILPB/TFILPB problem", kRptrdTrace, err);
    return true;
}

// The counts and numbers of an "ha" list.
bool readListHeaders(int unit, std::string_view header, int nvar, std::span<int> counts, int& length, int listdim,
                     std::span<int> list, CharField err) {
    FixedString longName(70);
    headerarray::getimc(unit, header, counts, services::clampToInt(static_cast<std::int64_t>(counts.size())), 1, nvar,
                        1, longName, err);
    if (services::failedWithTrace(err, kRptrdTrace)) return false;
    int rows = 0;
    int columns = 0;
    // The numbers come back as a matrix whose row count becomes the length of the list; with more
    // than one column it could not be taken as a plain list, so that is refused below.
    headerarray::getivn(unit, listHeaderOf(header), list, listdim, 1, rows, columns, longName, err);
    if (services::failedWithTrace(err, kRptrdTrace)) return false;
    if (columns != 1) return failInternal("E-Expect NCREAD=1", kRptrdTrace, err);
    length = rows;
    return true;
}

// The warning about the numbers N3 and N4 at positions J - 1 and J of the
// list of variable I.
bool warnOutOfOrder(int i, std::int64_t j, int n3, int n4, CharField err) {
    services::qvto1(R"(\n \%\%WARNING IN %t)", kRptrdTrace, 0, err);
    if (!services::isError(err)) services::qvto1(" Components in list for variable number  %i", " ", i, err);
    if (!services::isError(err)) services::qvto(" are not in strictly increasing order.", err);
    if (!services::isError(err)) services::qvto1(" When J= %i", " ", services::clampToInt(j), err);
    if (!services::isError(err)) services::qvto2(R"( N3= %i and N4= %i\n)", R"(\x)", " ", " ", n3, n4, err);
    if (services::failedWithTrace(err, kRptrdTrace)) return false;
    int one = 1;
    services::qvwrn("in", one);
    // The text is set only after the messages have gone out through it, and true is returned so
    // that checkList goes on to the remaining numbers.
    err.assign("W-Components not in increasing order");
    return true;
}

// The checks of a list read: counts within the numbers of components, the
// numbers of each partly listed variable within the list and the variable,
// and the numbers used adding up to the list's length.
bool checkList(int nvar, std::span<const int> ncomp, std::span<const int> counts, int length, int listdim,
               std::span<const int> list, CharField err) {
    // Together with rptrd's test of listdim against the array, this keeps the indexes used below
    // inside the list.
    services::tstlei(length, listdim, "E 3 160", err);
    if (services::failedWithAdvice(err, kRptrdTrace)) return false;
    for (int i = 1; i <= nvar; ++i) {
        const std::size_t k = zeroBased(i);
        services::tstlei(0, counts[k], "E 2 210", err);
        if (!services::isError(err)) services::tstlei(counts[k], ncomp[k], "E 2 220", err);
        if (services::failedWithAdvice(err, kRptrdTrace)) return false;
    }
    // Take counts 3, 2, 0 against 3, 5, 4 components: the first variable is listed whole and the
    // last not at all, so both are passed over; the second takes list entries 1 and 2, used ends
    // at 2, and length must be 2. The sum is 64 bits wide so that adding a count cannot overflow
    // it.
    std::int64_t used = 0;
    for (int i = 1; i <= nvar; ++i) {
        const std::size_t k = zeroBased(i);
        const int count = counts[k];
        if (count <= 0 || count >= ncomp[k]) continue;
        // Tested before the numbers are looked at, since the counts come from the file and could
        // claim more numbers than were read.
        services::tstleiWide(used + count, length, "E 4 230", err);
        if (services::failedWithAdvice(err, kRptrdTrace)) return false;
        for (int j = 1; j <= count; ++j) {
            const int number = list[static_cast<std::size_t>(used + j - 1)];
            services::tstlei(1, number, "E 2 230", err);
            if (!services::isError(err)) services::tstlei(number, ncomp[k], "E 2 240", err);
            if (services::failedWithAdvice(err, kRptrdTrace)) return false;
            const int previous = j > 1 ? list[static_cast<std::size_t>(used + j - 2)] : 0;
            // Equal neighbours count as out of order too. The first number of a variable is not
            // compared, because an entry before it would belong to another variable.
            if (j > 1 && number <= previous && !warnOutOfOrder(i, j, previous, number, err)) return false;
        }
        used += count;
    }
    // Numbers left over would belong to no variable, which means that the counts and the list
    // disagree.
    services::tsteqiWide(used, length, "E 4 240", err);
    return !services::failedWithAdvice(err, kRptrdTrace);
}

}  // namespace

void wrptr(int unit, std::string_view header, std::string_view style, std::string_view longName, int nvar, int nvdim,
           std::span<const int> counts, int length, int listdim, std::span<const int> list, CharField errtxt) {
    constexpr std::string_view trace = kWrptrTrace;
    services::tstlei(length, listdim, "E 1 110", errtxt);
    if (!services::isError(errtxt)) services::tstlei(1, nvar, "E 1 120", errtxt);
    if (!services::isError(errtxt)) services::tstlei(nvar, nvdim, "E 1 130", errtxt);
    if (services::failedWithAdvice(errtxt, trace)) return;
    SolutionArrays out(unit, style, trace, errtxt);
    if (!out.start()) return;
    // Outside "ha" the numbers get no header of their own: they go out directly behind the counts,
    // so this order must stay as it is.
    if (!out.ha()) {
        out.integers("", header, counts, nvar, "") && out.integers("", "", list, length, "");
        return;
    }
    if (!out.integers(header, "", counts, nvar, longName)) return;
    // "ABCD" gives "ABCL", but "ABCL" gives itself, and then the counts and the numbers would
    // share one header.
    const std::string listHeader = listHeaderOf(header);
    if (services::equalPadded(listHeader, header)) {
        failInternal("E-Headers must not agree", trace, errtxt);
        return;
    }
    // The 9 characters of "LIST for " and 61 of the name make 70, the length of the long-name
    // field that readListHeaders uses.
    out.integers(listHeader, "", list, length, "LIST for " + std::string(longName.substr(0, 61)));
}

void rptrd(int unit, std::string_view header, bool styleKnown, std::string_view style, int nvar,
           std::span<const int> ncomp, std::span<int> counts, int& length, int listdim, std::string_view listdimName,
           std::span<int> list, CharField errtxt) {
    constexpr std::string_view trace = kRptrdTrace;
    services::tstlei(1, nvar, "E 1 110", errtxt);
    if (services::failedWithAdvice(errtxt, kRptrdTrace)) return;
    // checkList indexes ncomp by variable and the list by position, so both bounds must hold
    // before anything is read.
    if (!services::tstleiAdvised(nvar, static_cast<std::int64_t>(ncomp.size()), "E 1 120", trace, errtxt) ||
        !services::tstleiAdvised(listdim, static_cast<std::int64_t>(list.size()), "E 1 130", trace, errtxt))
        return;
    // The write type first: reading it moves the file.
    FixedString type(2, styleKnown ? style : std::string_view());
    if (!styleKnown) {
        headerarray::qvflwt("rd", unit, type, errtxt);
        if (services::failedWithTrace(errtxt, trace)) return;
    }
    FixedString work(header.size());
    services::posfil(unit, header, work, errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    switch (writeTypeOf(type.view())) {
        case WriteType::blocked:
            if (!readBlockedList(unit, nvar, counts, length, listdim, listdimName, list, errtxt)) return;
            break;
        case WriteType::ha:
            if (!readListHeaders(unit, header, nvar, counts, length, listdim, list, errtxt)) return;
            break;
        case WriteType::other:
            failInternal("E-Unexpected ReadType:" + std::string(type.view()), trace, errtxt);
            return;
    }
    // The result is dropped because errtxt already tells the caller of a failure or of the
    // warning.
    checkList(nvar, ncomp, counts, length, listdim, list, errtxt);
}

// A negative nvar gives no counts rather than a huge size. The arrays start at zero, so a new list
// has no components for its variables.
ComponentList::ComponentList(std::int32_t nvar, std::int32_t listSize)
    : counts(static_cast<std::size_t>(std::max(nvar, 0))), list(static_cast<std::size_t>(std::max(listSize, 1))) {}

// Counts 3, 2, 0 against 3, 5, 4 components give 2, the same sum that checkList compares with the
// length. ncomp must have at least as many entries as counts.
std::int64_t ComponentList::entriesPassedOver(std::span<const std::int32_t> ncomp) const {
    std::int64_t sum = 0;
    for (std::size_t v = 0; v < counts.size(); ++v)
        if (counts[v] < ncomp[v]) sum += counts[v];
    return sum;
}

}  // namespace closure
