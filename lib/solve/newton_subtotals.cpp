// The Newton answer of a solution and the subtotal columns between
// subintervals.
#include "solve/newton_subtotals.h"

#include <algorithm>
#include <array>

#include "command/option_records.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/prompted_input.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kNewtonTrace = "ZGNEWT";
constexpr std::string_view kSubtotalColumnsTrace = "ZGCEPS";
// The blanks that begin the tag records and the column records.
constexpr std::string_view kSubtotalBlanks = "    ";

// Writes the tag record of one column: the blanks, the subtotal number
// (0 for the final column) and the subinterval the column belongs to.
bool writeSubtotalTag(int unit, std::int32_t subtotal, std::int32_t subinterval, CharField errtxt) {
    // The three items go out as one record in the order blanks, subtotal, subinterval.
    // readSubtotalTag relies on the subtotal coming straight after the blanks.
    const int status =
        platform::writeRecordParts(unit, {std::span<const char>(kSubtotalBlanks.data(), kSubtotalBlanks.size()),
                                          platform::itemBytes(subtotal), platform::itemBytes(subinterval)});
    if (status == platform::kStatusOk) return true;
    // The failure is put into the error text here, trace included, so a caller that gets false has
    // only to return.
    services::qvwerr(unit, status, errtxt);
    services::peretm(kSubtotalColumnsTrace, errtxt);
    return false;
}

// Reads the subtotal number of the next tag record (the blanks and the
// number; the rest of the record is not read).
bool readSubtotalTag(int unit, std::int32_t& subtotal, CharField errtxt) {
    // The blanks are read merely to reach the number behind them; their content is not compared
    // with anything.
    std::array<char, kSubtotalBlanks.size()> blanks{};
    const int status = platform::readRecordParts(unit, {std::span<char>(blanks), platform::itemBytes(subtotal)});
    if (status == platform::kStatusOk) return true;
    services::reportReadFailure(unit, status, errtxt);
    services::peretm(kSubtotalColumnsTrace, errtxt);
    return false;
}

// The subtotal number of column J of NSUBT + 1: J, and 0 for the last.
std::int32_t subtotalOfColumn(std::int32_t j, std::int32_t nsubt) { return j <= nsubt ? j : 0; }

}  // namespace

// The cases are tried in a fixed order: wrong method, no Newton simulation or a preliminary pass,
// no correction wanted, then the real answer. The first three return early and leave STEPCOUNT as
// it was.
void zgnewt(bool suppress, bool allowed, std::int32_t& ask, bool newtonMethod, char& answer, std::int32_t& corrections,
            std::int32_t stepTarget, std::int32_t& stepCount, std::string_view method, std::int32_t solution,
            std::int32_t solutions, std::int32_t, std::int32_t, bool preliminaryPass, bool simulation,
            CharField errtxt) {
    // These two values also stand after an error return, where CORRECTIONS keeps whatever the
    // caller passed in.
    ask = 1;
    answer = ' ';
    // This test precedes the one for a preliminary pass, so a wrong method is refused there too.
    // Trailing blanks of METHOD are ignored, but the comparison is otherwise exact, lower case
    // included.
    if (simulation && newtonMethod && services::trimRight(method) != "euler") {
        services::qvto2(R"(\n For Newton solution, you must select Newton's  method)", R"( or Euler's method.\n %t)",
                        "  See QVD-3 section 7.5 for details.", " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kNewtonTrace)) return;
        services::failHere(errtxt, "E - Newton solution needs Euler method", kNewtonTrace, false);
        return;
    }
    if (!newtonMethod || preliminaryPass || !simulation) {
        answer = 'u';
        corrections = 0;
        return;
    }
    // Only a Newton simulation outside a preliminary pass gets this far. With SUPPRESS set, a
    // simulation by another method therefore still returns ASK 1 and "u", not "n".
    if (suppress || solution > solutions || !allowed) {
        ask = 0;
        answer = 'n';
        corrections = 0;
        return;
    }
    if (command::newtl.CorrectionAdded) {
        services::qvto2(R"(\n Do you want to)", R"(\n    give the usual shocks                        [u] or)", " ",
                        " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kNewtonTrace)) return;
        services::qvto("    add a Newton correction to the usual shocks  [c], or", errtxt);
        if (failedWithTrace(errtxt, kNewtonTrace)) return;
        services::FixedString reply(1);
        services::ansck(reply.field(), "uc", errtxt);
        if (failedWithTrace(errtxt, kNewtonTrace)) return;
        answer = reply[0];
        services::qvto1(R"(\n How many (if any) %s)", "subsequent Newton corrections do you want?", 0, errtxt);
        if (failedWithTrace(errtxt, kNewtonTrace)) return;
        int count = 0;
        services::qvinnt(count, errtxt);
        if (failedWithTrace(errtxt, kNewtonTrace)) return;
        // A negative reply counts as no corrections, so this branch cannot lower STEPCOUNT.
        corrections = std::max(count, 0);
    } else {
        answer = command::newtc;
        corrections = command::newti.StepsPerEuler;
        // STEPCOUNT is compared before the corrections are added to it. With StepsPerEuler 1,
        // ExtraStepsAtEnd 2 and both STEPTARGET and STEPCOUNT 6, CORRECTIONS becomes 3 and
        // STEPCOUNT ends at 9.
        if (stepTarget == stepCount) corrections += command::newti.ExtraStepsAtEnd;
    }
    stepCount += corrections;
}

// PNSUN is always rewritten from its start, one tag record and one block per column, and ENSUN is
// only read. An error part way returns at once, leaving PNSUN with just the columns written so
// far.
void zgceps(std::int32_t mbncol, std::span<float> work, int ensun, int pnsun, bool ensunOpen, bool pnsunOpen,
            std::int32_t tbcol, std::int32_t nsubt, bool autoAcc, bool force, std::int32_t subinterval,
            CharField errtxt) {
    if (!ensunOpen || !pnsunOpen) {
        services::failHere(errtxt, "E - ENSUN,PNSUN not open", kSubtotalColumnsTrace, false);
        return;
    }
    int mmrlr = 0;
    services::qvbnf1("mmrlr", mmrlr, errtxt);
    if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
    // The extra column is the final one, tagged 0. With NSUBT 2 the tags run 1, 2, 0; with NSUBT 0
    // there is a single column tagged 0.
    const std::int32_t columns = nsubt + 1;
    // This is a read-only view of WORK, not a copy: what is later read into WORK is what gets
    // written through it.
    const std::span<const float> column(work.data(), work.size());
    if (subinterval == 1 && !force) {
        // The count is held between 0 and the size of WORK, so the fill cannot run past the array.
        std::fill_n(work.begin(), std::clamp<std::int64_t>(tbcol, 0, static_cast<std::int64_t>(work.size())), 0.0f);
        services::qvrew(pnsun, errtxt);
        if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
        for (std::int32_t j = 1; j <= columns; ++j) {
            // The zero columns carry subinterval 0, as no subinterval comes before the first.
            if (!writeSubtotalTag(pnsun, subtotalOfColumn(j, nsubt), 0, errtxt)) return;
            headerarray::wr1r1b(pnsun, mbncol, column, 1, tbcol, mmrlr, kSubtotalBlanks, errtxt);
            if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
        }
        return;
    }
    // Neither file is touched in this case, so PNSUN keeps its earlier columns until a call with
    // FORCE set.
    if (autoAcc && !force) return;
    services::qvrew(ensun, errtxt);
    if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
    services::qvrew(pnsun, errtxt);
    if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
    // AUTOACC can be true here only together with FORCE. In subinterval 4 the columns are tagged 4
    // with automatic accuracy and 3 without it.
    const std::int32_t belongsTo = autoAcc ? subinterval : subinterval - 1;
    services::FixedString buffer(kSubtotalBlanks.size());
    for (std::int32_t j = 1; j <= columns; ++j) {
        const std::int32_t expected = subtotalOfColumn(j, nsubt);
        // No column has the tag -1, so the starting value can never pass for an expected number.
        std::int32_t found = -1;
        if (!readSubtotalTag(ensun, found, errtxt)) return;
        // The columns are matched by position, so a tag out of order stops the copy before a
        // column is written under the wrong subtotal number.
        if (found != expected) {
            services::failHere(errtxt, "E-Unexepcted SubtNoRead (ENSUN)", kSubtotalColumnsTrace, true);
            return;
        }
        int nread = 0;
        headerarray::r1r1bd(ensun, mbncol, "MBNCOL", work, 1, nread, kSubtotalBlanks, buffer.field(), errtxt);
        if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
        // The write below takes TBCOL values from WORK; a shorter block would leave values of an
        // earlier column in the rest.
        if (nread != tbcol) {
            services::failHere(errtxt, "E-Expect TBCOL values on ENSUN", kSubtotalColumnsTrace, true);
            return;
        }
        if (!writeSubtotalTag(pnsun, expected, belongsTo, errtxt)) return;
        headerarray::wr1r1b(pnsun, mbncol, column, 1, tbcol, mmrlr, kSubtotalBlanks, errtxt);
        if (failedWithTrace(errtxt, kSubtotalColumnsTrace)) return;
    }
}

}  // namespace solve
