// The debug-options statement of the Command file.
#include "command/debug_options.h"

#include <cstdlib>

#include "command/statement_accessors.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::qvto;
using services::qvto1;
using services::zeroBased;

namespace {

// The leading words of the statement.
constexpr std::string_view kKey = "debug options =";
// The statement's words are read into a field of this length.
constexpr std::size_t kDebugWordLength = 512;
// Words before the first flag number: "debug", "options", "=".
constexpr int kWordsBeforeList = 3;

}  // namespace

// A run has three stages: find the statement, read its words one at a time, then search once more
// for a surplus statement. Flags are set while words are read, so a failure at a later word, or at
// a second statement, leaves the earlier flags at 1.
void cmdbop(StatementStore& store, int n, std::span<std::int32_t> flags, CharField errtxt) {
    const std::string_view name = "CMDBOP";
    // Numbers are later checked against n alone, so n itself must fit within flags before any of
    // them is used as an index.
    services::tstleiWide(n, static_cast<std::int64_t>(flags.size()), "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // Shows statement NSTAT with the marker under the cmch position POS.
    auto showError = [&](int nstat, int pos) {
        cmsep("sm", store.MMCM, nstat, store.cmst, store.cmen, store.MMCMCH, pos,
                       store.cmch, errtxt);
        // False means the display itself failed; err is already traced then, and the caller
        // returns without printing its own message.
        return !failedWithTrace(errtxt, name);
    };

    int nstat = 0;
    cmgnck(kKey, nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen,
                    store.ncm, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    if (nstat != 0) {
        // The start is taken by magnitude because a stored entry may carry a minus sign.
        const int first = static_cast<int>(std::llabs(static_cast<long long>(store.cmst[zeroBased(nstat)])));
        FixedString word(kDebugWordLength);
        // The first read starts at character 1 and passes over three words; later reads continue
        // from kafter with no skip. For "debug options = 3 7 ;" the reads give 3, 7 and ";".
        int k = 1;
        int skip = kWordsBeforeList;
        int count = 0;
        for (;;) {
            int kafter = 0;
            cmgnwc(word, nstat, k, kafter, skip, store.MMCMCH, store.cmch, store.MMCM,
                            store.cmst, store.cmen, errtxt);
            if (failedWithTrace(errtxt, name)) return;
            // The word's last character, as a position in cmch.
            const int lastChar = first + kafter - 2;
            // The terminator is tested before the conversion, which would otherwise reject it as a
            // bad number.
            if (word.trimmed() == ";") {
                if (count == 0) {
                    if (!showError(nstat, lastChar)) return;
                    qvto(R"( \%\% No debug options listed.)", errtxt);
                    if (failedWithTrace(errtxt, name)) return;
                    failHere(errtxt, "E-No debug options listed", name, false);
                    return;
                }
                break;
            }
            // Words are counted, not distinct flags: "3 3 ;" reports 2 though one flag is set.
            ++count;
            bool valid = false;
            int value = 0;
            services::qvctip(word, valid, value, errtxt);
            if (failedWithTrace(errtxt, name)) return;
            if (!valid || value == 0) {
                if (!showError(nstat, lastChar)) return;
                qvto(R"( \%\% Positive integer debug options expected but not found.)", errtxt);
                if (failedWithTrace(errtxt, name)) return;
                failHere(errtxt, "E-integer debug options expected", name, false);
                return;
            }
            // The limit itself is allowed: with n = 200, the number 200 sets flags[199] and 201
            // fails.
            if (value > n) {
                if (!showError(nstat, lastChar)) return;
                qvto1(R"( \%\% Debug options cannot exceed %i.)", " ", n, errtxt);
                if (failedWithTrace(errtxt, name)) return;
                failHere(errtxt, "E-debug option too large", name, false);
                return;
            }
            flags[zeroBased(value)] = 1;
            k = kafter;
            skip = 0;
        }
        qvto1("(%i debug options set.)", " ", count, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    // Only one such statement is allowed.
    cmgnck(kKey, nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen,
                    store.ncm, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The first statement is already marked used, so a hit here is another one.
    if (nstat != 0) {
        qvto1(R"(\n \%\% Only one "debug options = ... ;" statement is %s)",
              "allowed in a Command file.", 0, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        failHere(errtxt, "E-Two 'DEBUG OPTIONS =' statements", name, false);
    }
}

}  // namespace command
