// The tolerances of the complementarities.
#include "command/complementarity_tolerances.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "command/statement_accessors.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "stores/group_allocation.h"
#include "stores/store_array.h"
#include "stores/value_stores.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;
using services::zeroBased;

namespace {

// Takes the tolerance statements one at a time until none is left, then fills in the values they
// did not give. A statement that names a complementarity writes into the model tables at once,
// while a global one only changes local values that are spread after the loop. The mark table
// links the two stages: it refuses a second setting during the loop and afterwards tells which
// entries are still open. The value, the name and the marks are checked before a statement marks
// or writes anything.
constexpr std::string_view kTolerancesTrace = "ZGCPBT";
// The words of a statement are read whole in a field of this length.
constexpr std::size_t kToleranceWordLength = 512;
// The description of a tolerance set twice is cut to this length.
constexpr std::size_t kDescriptionLength = 50;
// Where a complementarity's name lies in its cpchar entry.
constexpr std::size_t kNameStart = 3;
constexpr std::size_t kToleranceNameLength = 20;

// The rows of the mark table: which tolerance a statement set.
constexpr int kExpressionRow = 1;
constexpr int kVariableRow = 2;
constexpr int kBothRow = 3;

// The three statements, in the order they are taken, with the row each
// marks and the word that describes it.
struct ToleranceKind {
    std::string_view phrase;
    int row;
    std::string_view word;
};
constexpr std::array<ToleranceKind, 3> kKinds{{
    {"complementarity tolerance =", kBothRow, "tolerance"},
    {"complementarity expression_tolerance =", kExpressionRow, "expression_tolerance"},
    {"complementarity variable_tolerance =", kVariableRow, "variable_tolerance"},
}};

// The words before a statement's value.
constexpr int kWordsBeforeValue = 3;

// The name of complementarity C, without trailing blanks.
std::string_view complementarityName(int c) {
    // The field covers characters 4 to 23 of the entry; its padding is dropped so that a shorter
    // name can equal the word typed.
    return services::trimRight(tables::rvcomp.cpchar(c).view().substr(kNameStart, kToleranceNameLength));
}

// The marks of one call: rows 1 to 3, columns 0 (the global statements) to
// NCOMP, each 'n' or 'y'.
class Marks {
public:
    bool allocate(int ncomp, CharField errtxt) {
        // The extra column is for the global statements: 4 complementarities need a table of 3 by
        // 5.
        if (!tables::allocateOrReport({{marks_, {3, static_cast<std::int64_t>(ncomp) + 1}}}, kTolerancesTrace, errtxt))
            return false;
        const std::span<char> all = marks_.chars();
        // Every mark must start as 'n', because an entry left unmarked is what lets the final fill
        // give it a value.
        std::fill(all.begin(), all.end(), 'n');
        return true;
    }
    bool release(CharField errtxt) { return tables::releaseOrReport({{marks_}}, kTolerancesTrace, errtxt); }
    // The table counts its columns from 1, so column 0 lies in 1 and complementarity 4 in 5.
    bool set(int row, int column) const { return marks_(row, column + 1)[0] == 'y'; }
    void mark(int row, int column) const { marks_(row, column + 1)[0] = 'y'; }
    // True when a statement of ROW may still be taken for COLUMN.
    bool mayTake(int row, int column) const {
        // This kind gives both values, so any earlier mark in the column refuses it. Only the one
        // column is looked at, so a global statement and a complementarity's own never conflict.
        if (row == kBothRow) return !set(kExpressionRow, column) && !set(kVariableRow, column) && !set(kBothRow, column);
        return !set(row, column) && !set(kBothRow, column);
    }

private:
    tables::TextArray<1, 2> marks_;
};

}  // namespace

void zgcpbt(bool cmfin, StatementStore& store, CharField errtxt) {
    tables::Complementarities& cp = tables::rvcomp;
    const int ncomp = cp.NUMCP;
    // The tables must hold every complementarity.
    for (const std::size_t size : {cp.cpchar.size(), cp.cpeactol.size(), cp.cpbactol.size()}) {
        // Checked ahead of both branches below, since each of them indexes these arrays up to
        // ncomp.
        services::tstleiWide(ncomp, static_cast<std::int64_t>(size), "E 1 110", errtxt);
        if (failedWithTrace(errtxt, kTolerancesTrace)) return;
    }

    if (!cmfin) {
        for (int c = 1; c <= ncomp; ++c) {
            cp.cpeactol(c) = kDefaultComplementarityTolerance;
            cp.cpbactol(c) = kDefaultComplementarityTolerance;
        }
        return;
    }

    Marks marks;
    if (!marks.allocate(ncomp, errtxt)) return;
    float tolerance = kDefaultComplementarityTolerance;
    float expressionTolerance = 0.0f;
    float variableTolerance = 0.0f;

    // Shows statement NSTAT with the marker under the cmch position POS.
    const auto show = [&](int nstat, std::int64_t pos) {
        cmsep("sm", store.MMCM, nstat, store.cmst, store.cmen, store.MMCMCH, services::clampToInt(pos), store.cmch,
              errtxt);
        // On false the trace is already in errtxt, so callers return at once without adding their
        // own message.
        return !failedWithTrace(errtxt, kTolerancesTrace);
    };

    FixedString value(kToleranceWordLength);
    FixedString word(kToleranceWordLength);
    for (;;) {
        int nstat = 0;
        const ToleranceKind* kind = nullptr;
        for (const ToleranceKind& k : kKinds) {
            // Each pass begins again with the first phrase, and the outer loop ends only after a
            // pass in which none of the three finds a statement.
            cmgnck(k.phrase, nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, errtxt);
            if (failedWithTrace(errtxt, kTolerancesTrace)) return;
            if (nstat != 0) {
                kind = &k;
                break;
            }
        }
        if (kind == nullptr) break;
        // The magnitude is used, so a negative entry gives the same start position as a positive
        // one.
        const std::int64_t first = std::llabs(static_cast<std::int64_t>(store.cmst[zeroBased(nstat)]));

        int afterValue = 0;
        cmgnwc(value, nstat, 1, afterValue, kWordsBeforeValue, store.MMCMCH, store.cmch, store.MMCM, store.cmst,
               store.cmen, errtxt);
        if (failedWithTrace(errtxt, kTolerancesTrace)) return;
        bool valid = false;
        float given = 0.0f;
        services::qvchtr(value.trimmed(), valid, given, errtxt);
        if (failedWithTrace(errtxt, kTolerancesTrace)) return;
        if (!valid) {
            // Steps back over the value to put the marker at its start: with first 100, afterValue
            // 32 and a value of three characters, the position is 100 + 32 - 1 - 3 = 128.
            if (!show(nstat, first + afterValue - 1 - static_cast<std::int64_t>(value.trimmed().size()))) return;
            services::qvto(" Expected real value for complementarity tolerance", errtxt);
            if (failedWithTrace(errtxt, kTolerancesTrace)) return;
            services::failHere(errtxt, "E-real value complementarity tolerance not valid", kTolerancesTrace, false);
            return;
        }

        int afterName = 0;
        // Goes on from where the value ended and skips no words, so it gets either the name or the
        // closing ";".
        cmgnwc(word, nstat, afterValue, afterName, 0, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen,
               errtxt);
        if (failedWithTrace(errtxt, kTolerancesTrace)) return;
        int column = 0;
        if (word.trimmed() != ";") {
            // Stops at the first equal name, so if two complementarities shared a name the lower
            // number would be taken.
            for (int c = 1; c <= ncomp && column == 0; ++c) {
                bool eq = false;
                services::icceq2(word.trimmed(), complementarityName(c), eq, errtxt);
                if (failedWithTrace(errtxt, kTolerancesTrace)) return;
                if (eq) column = c;
            }
            if (column == 0) {
                if (!show(nstat, first + afterName - 1 - static_cast<std::int64_t>(word.trimmed().size()))) return;
                services::qvto1(R"( Complementarity name "%t" not in model)", word.trimmed(), 0, errtxt);
                if (failedWithTrace(errtxt, kTolerancesTrace)) return;
                services::failHere(errtxt, "E-Complementarity name not found", kTolerancesTrace, false);
                return;
            }
        }

        if (!marks.mayTake(kind->row, column)) {
            std::string what(kind->word);
            if (column != 0) what += " for complementarity " + std::string(complementarityName(column));
            FixedString description(kDescriptionLength);
            // "expression_tolerance for complementarity " already takes 41 of the 50 characters,
            // which leaves 9 for the name.
            description.assign(what);
            if (!show(nstat, first)) return;
            services::qvto1(" Complementarity %t has already been set.", description, 0, errtxt);
            if (failedWithTrace(errtxt, kTolerancesTrace)) return;
            services::failHere(errtxt, "E-conflict in setting complementarity tolerance", kTolerancesTrace, false);
            return;
        }
        const bool expression = kind->row != kVariableRow;
        const bool variable = kind->row != kExpressionRow;
        // Marking the single rows too makes a later expression or variable statement for this
        // column a conflict.
        if (kind->row == kBothRow) {
            marks.mark(kExpressionRow, column);
            marks.mark(kVariableRow, column);
        }
        marks.mark(kind->row, column);
        if (column == 0) {
            if (kind->row == kBothRow) tolerance = given;
            if (expression) expressionTolerance = given;
            if (variable) variableTolerance = given;
        } else {
            if (expression) cp.cpeactol(column) = given;
            if (variable) cp.cpbactol(column) = given;
        }
    }

    // What no statement gave.
    if (!marks.set(kBothRow, 0)) tolerance = kDefaultComplementarityTolerance;
    if (!marks.set(kExpressionRow, 0)) expressionTolerance = tolerance;
    if (!marks.set(kVariableRow, 0)) variableTolerance = tolerance;
    for (int c = 1; c <= ncomp; ++c) {
        if (!marks.set(kExpressionRow, c) && !marks.set(kBothRow, c)) cp.cpeactol(c) = expressionTolerance;
        // The two values are filled independently: a complementarity whose own statement gave just
        // the expression tolerance still gets the global variable tolerance here.
        if (!marks.set(kVariableRow, c) && !marks.set(kBothRow, c)) cp.cpbactol(c) = variableTolerance;
    }
    // Nothing follows that could need the marks; a failure here is left in errtxt for the caller,
    // with the tolerances already set.
    marks.release(errtxt);
}

}  // namespace command
