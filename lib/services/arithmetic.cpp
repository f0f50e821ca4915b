// Arithmetic problems: reading the exception flags and reporting them.
#include "services/arithmetic.h"

#include <cfenv>
#include <string>

#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"

namespace services {

// Translates the C++ library's exception flags into this module's own bit numbers, so that callers
// need not know the platform's values; division by zero with underflow gives 4 + 16 = 20.
// kFlagDenormal is not set here.
int readExceptionFlags(int action) {
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    // The flags stay raised until cleared, so without this the next call would find the same
    // problem again. The state was saved in raised first.
    if (action == 1) std::feclearexcept(FE_ALL_EXCEPT);
    int flags = 0;
    if ((raised & FE_INVALID) != 0) flags |= kFlagInvalid;
    if ((raised & FE_DIVBYZERO) != 0) flags |= kFlagDivideByZero;
    if ((raised & FE_OVERFLOW) != 0) flags |= kFlagOverflow;
    if ((raised & FE_UNDERFLOW) != 0) flags |= kFlagUnderflow;
    return flags;
}

// Reads (and clears) the flags and names the problems among them.
void qvaprb(int action, bool& found, CharField text) {
    const int flags = readExceptionFlags(action);
    text.fill(' ');
    // Underflow alone is no problem: flags of 16 leave found false and the text blank.
    found = (flags & (kFlagOverflow | kFlagDivideByZero | kFlagInvalid)) != 0;
    if (!found) return;
    std::string names = " ";
    auto add = [&](std::string_view name) {
        // names starts as one blank, so a size of 1 means that no name, and hence no comma, has
        // been added yet.
        if (names.size() > 1) names += ", ";
        names += name;
    };
    if ((flags & kFlagOverflow) != 0) add("arithmetic overflow");
    if ((flags & kFlagDivideByZero) != 0) add("division by zero");
    if ((flags & kFlagInvalid) != 0) add("invalid operation");
    text.assign(names);
}

// Reports the problems found, in the run's mode.
void qvaprw(std::string_view what, std::string_view where, CharField errtxt) {
    bool found = false;
    qvapw2(what, where, qvbas1.ArithmeticProblemsFatal, found, errtxt);
    failedWithTrace(errtxt, "QVAPRW");
}

// Reports the problems found, as errors or as counted warnings.
void qvapw2(std::string_view what, std::string_view where, bool aserror, bool& found,
            CharField errtxt) {
    found = false;
    bool problem = false;
    // The longest text, all three names with the leading blank and commas, takes 57 characters.
    FixedString text(78);
    qvaprb(1, problem, text);
    if (!problem) return;

    // Counted in both modes and before the comparison, so the 20th problem is still explained in
    // warning mode, while the 21st only sets the W text and counts a warning.
    qvbas1.ArithmeticProblemCount += 1;
    if (aserror || qvbas1.ArithmeticProblemCount <= kExplainedProblems) {
        qvto2(aserror ? R"(\n \%\% Have encountered the following arithmetic problem(s))"
                      : R"(\n \%\%WARNING. Have encountered the following arithmetic problem(s))",
              R"(\n   %t)", text, " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, "QVAPW2")) return;
        qvto1(R"( This problem occurred \b %t)", what, 0, errtxt);
        if (failedWithTrace(errtxt, "QVAPW2")) return;
        if (trimmedLength(where) != 0) {
            qvto1(" %t", where, 0, errtxt);
            if (failedWithTrace(errtxt, "QVAPW2")) return;
        }
        qvto("  [See section 15.3 of QVD-3 about arithmetic problems.]", errtxt);
        if (failedWithTrace(errtxt, "QVAPW2")) return;
    }

    if (aserror) {
        found = true;
        errtxt.assign(std::string("E-Arithmetic problem - ") + std::string(text.view()));
        peretm("QVAPW2", errtxt);
        return;
    }
    int one = 1;
    qvwrn("in", one);
    // Beginning with W, not E, this text does not make the call a failure.
    errtxt.assign(std::string("W-Arithmetic problem - ") + std::string(text.view()));
}

}  // namespace services
