// Answers to prompts, on top of the line reader and the number reader.
#include "services/prompted_input.h"

#include <string>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/stored_input.h"
#include "services/strings.h"
#include "services/text_numbers.h"

namespace services {

namespace {

// The list of choices shown when an answer is refused.
constexpr std::size_t kMostChoicesShown = 20;

}  // namespace

// Reads one line with qvinc2. A false OK that comes with no error is turned into an error here, so
// callers need to test ERR only and can take LINE as read when it is clear.
void qvincs(CharField line, CharField err) {
    bool ok = false;
    qvinc2(0, line, ok, err);
    if (failedWithTrace(err, "QVINCS")) return;
    if (!ok) failHere(err, "E-DONEOK problem", "QVINCS", true);
}

// Tries the answer as typed, then in the other case from chcs1, and returns the spelling found in
// CHOICES. With " yn" a typed N comes back as n, so callers compare with the listed spelling only.
// If both cases are listed, the typed one is kept.
void ansck(CharField ans, std::string_view choices, CharField err) {
    // Only the first character is compared with CHOICES, so a longer field could bring back
    // characters that nothing has checked.
    tsteqi(static_cast<int>(ans.size()), 1, "E 1 130", err);
    if (isError(err)) {
        peretm("ANSCK", err);
        return;
    }
    bool recovery = false;
    qvrec(recovery, err);
    if (failedWithTrace(err, "ANSCK")) return;
    for (;;) {
        qvincs(ans, err);
        if (failedWithTrace(err, "ANSCK")) return;
        if (choices.find(ans[0]) != std::string_view::npos) return;
        char other = ans[0];
        chcs1(ans[0], other, err);
        if (failedWithTrace(err, "ANSCK")) return;
        if (choices.find(other) != std::string_view::npos) {
            ans[0] = other;
            return;
        }
        qvto1(" Your choice '%t' is not one of those expected.", ans, 0, err);
        if (failedWithTrace(err, "ANSCK")) return;
        // A longer set gets the refusal alone. For "yn" the line reads y and n, each after two
        // blanks; a blank choice shows only as extra space.
        if (choices.size() <= kMostChoicesShown) {
            std::string list;
            for (char c : choices) {
                list.append("  ");
                list.push_back(c);
            }
            qvto(" Your choice must be one of the following:", err);
            if (failedWithTrace(err, "ANSCK")) return;
            qvto1("%s", list, 0, err);
            if (failedWithTrace(err, "ANSCK")) return;
        }
        // Tested after the messages, so that a batch run also shows the refused answer and the
        // choices before it fails.
        if (!recovery) {
            failHere(err, "E-Unexpected choice in batch", "ANSCK", false);
            return;
        }
        qvto("Please enter your choice again.", err);
        if (failedWithTrace(err, "ANSCK")) return;
    }
}

void qvinia(int dim, std::span<int> ivalues, int start, int n, int stride, CharField err) {
    bool ok = false;
    qvini2(0, "qv", dim, ivalues, start, n, stride, ok, err);
    if (failedWithTrace(err, "QVINIA")) return;
    if (!ok) failHere(err, "E-DONEOK problem", "QVINIA", true);
}

// Reads through a one-element array, with START counted from 1, and copies back only on success,
// so a failed read leaves IVAL as it was.
void qvinnt(int& ival, CharField err) {
    int value[1] = {ival};
    qvinia(1, value, 1, 1, 1, err);
    if (failedWithTrace(err, "QVINNT")) return;
    ival = value[0];
}

// IVAL changes only once an answer passes, so on an error the caller still has its old value. With
// IMIN 1 an answer of 0 is refused and 1 is taken.
void qvinim(int& ival, int imin, CharField err) {
    bool recovery = false;
    qvrec(recovery, err);
    if (failedWithTrace(err, "QVINIM")) return;
    for (;;) {
        int value = 0;
        qvinnt(value, err);
        if (failedWithTrace(err, "QVINIM")) return;
        if (value >= imin) {
            ival = value;
            return;
        }
        qvtog('t', 0, R"(\n Your response must be greater than or equal to %i.)", R"(\x)", R"(\x)",
              " ", " ", " ", imin, 0, 0.0f, 0.0f, err);
        if (failedWithTrace(err, "QVINIM")) return;
        if (!recovery) {
            failHere(err, kNonRecoveryError, "QVINIM", false);
            return;
        }
        qvto(" Please enter your response again.", err);
        if (failedWithTrace(err, "QVINIM")) return;
    }
}

// Both bounds are themselves accepted: for 1 to 5, 0 gets the first message and 6 the second. IVAL
// is set only by an accepted answer.
void qvbet(int imin, int imax, int& ival, CharField err) {
    // With IMIN above IMAX no answer could pass, and in recovery mode the loop would ask for ever.
    // Equal bounds are allowed and leave one valid answer.
    tstlei(imin, imax, "E 1 110", err);
    if (isError(err)) {
        peretm("QVBET", err);
        return;
    }
    bool recovery = false;
    qvrec(recovery, err);
    if (failedWithTrace(err, "QVBET")) return;
    for (;;) {
        int value = 0;
        qvinnt(value, err);
        if (failedWithTrace(err, "QVBET")) return;
        if (value < imin) {
            qvto2(R"(\n Your input %i is lower than expected.)", R"(\n  It must be at least %i.)", " ",
                  " ", value, imin, err);
        } else if (value > imax) {
            qvto2(R"(\n Your input %i is larger than expected.)", R"(\n  It must not be more than %i.)",
                  " ", " ", value, imax, err);
        } else {
            ival = value;
            return;
        }
        // One test serves both messages, because an accepted answer has already returned.
        if (failedWithTrace(err, "QVBET")) return;
        if (!recovery) {
            failHere(err, "E-INVALID INPUT IN NON-RECOVERY MODE", "QVBET", false);
            return;
        }
        qvto2(R"(\n Please input the integer again.)", R"(\n  (It must be between %i and %i.))", " ",
              " ", imin, imax, err);
        if (failedWithTrace(err, "QVBET")) return;
    }
}

}  // namespace services
