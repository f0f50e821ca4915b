// The return flags of the sparse LU routines: singular matrices, too little
// room for the factorisation with the parameters to increase, the
// refinement of BR48C that did not converge, and any other flag.
#include "solve/lu_flags.h"

#include <algorithm>
#include <string>

#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kLuFlagsTrace = "PKIFLG";

// The start of the error text that names the parameters to increase.
constexpr std::string_view kMustIncrease = "E-Must increase ";

// INFO(K), 0 for an entry the array does not have.
std::int32_t infoEntry(std::span<const std::int32_t> info, int k) {
    return static_cast<std::size_t>(k) <= info.size() ? info[services::zeroBased(k)] : 0;
}

// The error text of the memory reports: "E-Must increase " and NAME1, then
// as much of " and/or " and of NAME2 as still fits in the main program's
// error text (none of them when NAME2 is empty).
std::string mustIncreaseText(std::string_view name1, std::string_view name2, bool both) {
    std::string text(kMustIncrease);
    const auto append = [&text](std::string_view piece) {
        const std::size_t room = services::kErrorTextLength - std::min(text.size(), services::kErrorTextLength);
        text.append(piece.substr(0, std::min(room, piece.size())));
    };
    append(name1);
    if (both) {
        append(" and/or ");
        append(name2);
    }
    return text;
}

// The two lines that say the LU decomposition has too little room.
bool notEnoughMemory(CharField errtxt) {
    services::qvto2(R"(\n  \%\% Not enough memory has been allocated to carry out)",
                    R"(\n    the LU decomposition of the left-hand-side matrix.)", " ", " ", 0, 0, errtxt);
    return !failedWithTrace(errtxt, kLuFlagsTrace);
}

// "The parameter NAME must be increased from VALUE to NEED."
bool increaseOne(std::string_view name, std::int32_t value, std::int32_t need, CharField errtxt) {
    services::qvto2(R"(\n  The parameter %t must be increased)", R"(\n   from its present value of %i to %i.)", name,
                    " ", value, need, errtxt);
    return !failedWithTrace(errtxt, kLuFlagsTrace);
}

// "The parameters NAME2 and NAME1 must be increased to NEED."
bool increaseBoth(std::string_view name2, std::string_view name1, std::int32_t need, CharField errtxt) {
    services::qvto2(R"(\n  The parameters %t and %t)", R"(\n   must be increased from their present value to %i.)",
                    name2, name1, need, 0, errtxt);
    return !failedWithTrace(errtxt, kLuFlagsTrace);
}

// The flag a memory report gives (FLAGLINE with its %i) and the size it
// names as needed.
struct ShortageReport {
    std::string_view flagLine;
    std::int32_t flag;
    std::int32_t need;
};

// The memory report: too little room, the flag, and the parameter to
// increase (NAME1 from PVAL1, when ONE) or the two parameters to increase.
bool reportShortage(const ShortageReport& report, bool one, std::string_view name1, std::string_view name2,
                    std::int32_t pval1, CharField errtxt) {
    if (!notEnoughMemory(errtxt)) return false;
    services::qvto1(report.flagLine, " ", report.flag, errtxt);
    if (failedWithTrace(errtxt, kLuFlagsTrace)) return false;
    return one ? increaseOne(name1, pval1, report.need, errtxt) : increaseBoth(name2, name1, report.need, errtxt);
}

// The two lines that say NEED may still be too small.
bool mayNotBeEnough(std::int32_t need, CharField errtxt) {
    services::qvto1("  However the value %i may not be large enough to %s", "ensure completion of", need, errtxt);
    if (failedWithTrace(errtxt, kLuFlagsTrace)) return false;
    services::qvto1("   the LU decomposition, so we suggest using a larger %s", "value if possible.", 0, errtxt);
    return !failedWithTrace(errtxt, kLuFlagsTrace);
}

// Sets ERRTXT to TEXT with the trace, after the internal-error advice when
// ADVICE.
void failLuFlags(CharField errtxt, std::string_view text, bool advice) {
    services::failHere(errtxt, text, kLuFlagsTrace, advice);
}

// The end of the two memory reports: the advice to the user of a generated
// program, then the error text composed in XERRM.
void endMemoryReport(std::string_view caller, std::string_view xerrm, CharField errtxt) {
    if (caller == "zg") {
        services::qvto2(R"(\n  You should edit this ZEMLO-generated program to %s)",
                        R"(\n   rerun ZEMLO and choose Code option CDM to set %s)", "make this change or",
                        "the desired values.", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        services::qvto1(R"(  In either case you must then recompile and relink\n%s)",
                        "   the program before running it again.", 0, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
    }
    if (services::trimmedLength(xerrm) == 0) {
        failLuFlags(errtxt, "E-Unexpected XERRM", true);
        return;
    }
    failLuFlags(errtxt, xerrm, false);
}

}  // namespace

void pkiflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, std::span<const std::int32_t> info,
            std::string_view calctp, std::int32_t pval1, std::string_view pname1, std::int32_t pval2,
            std::string_view pname2, std::int32_t pneed1, std::int32_t pneed2, CharField errtxt) {
    const bool br28a = whichr == "br28a";
    const bool br48a = whichr == "br48a";
    const bool br48b = whichr == "br48b";
    const bool br48c = whichr == "br48c";
    if (!br28a && !br48a && !br48b && !br48c) {
        failLuFlags(errtxt, "E-Unexpected WHICHR", true);
        return;
    }
    if (!br48c) {
        if (calctp != "1" && calctp != "m") {
            failLuFlags(errtxt, "E-Unexpected CALCTP", true);
            return;
        }
        if (caller != "zg" && caller != "rv" && caller != "pk") {
            failLuFlags(errtxt, "E-Unexpected CALLER", true);
            return;
        }
    }
    const std::int32_t info1 = infoEntry(info, 1);
    const std::string_view name1 = services::trimRight(pname1);
    const std::string_view name2 = services::trimRight(pname2);

    if ((br28a && iflag == -1) || (br48a && info1 == -4)) {
        services::qvto(R"(\n  \%\% Left-hand-side matrix is STRUCTURALLY singular.)", errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        services::qvto1("   This indicates that either the exogenous/endogenous %s", "split is not", 0, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        services::qvto1("    appropriate or else there is an error in %s", "the model implementation.", 0, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        if (br48a) {
            services::qvto1("   (Structural rank is %i.)", " ", infoEntry(info, 10), errtxt);
            if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        }
        zgsin1 = 1;
        failLuFlags(errtxt, "E-LHS structurally singular", false);
        return;
    }

    if ((br28a && iflag == -2) || (br48b && info1 == 2) || (br48a && info1 == 2)) {
        services::qvto(R"(\n  \%\% Left-hand-side matrix is NUMERICALLY singular.)", errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        if (br48a || br48b) {
            services::qvto1("  (Numerical rank seems to be %i.)", " ", infoEntry(info, 5), errtxt);
            if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        }
        zgsin1 = 1;
        failLuFlags(errtxt, "E-LHS numerically singular", false);
        return;
    }

    if ((br28a && iflag == -5) || (br48b && info1 == -3)) {
        const ShortageReport report =
            br28a ? ShortageReport{"    (IFLAG returned from BR28A has the value %i.)", iflag, pneed1}
                  : ShortageReport{"    (INFO(1) returned from BR48B has the value %i.)", info1, infoEntry(info, 4)};
        if (!reportShortage(report, br28a, name1, name2, pval1, errtxt)) return;
        if (calctp == "m") {
            services::qvto1("  (Increasing to this value will ensure completion of %s", "the LU decomposition", 0,
                            errtxt);
            if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
            services::qvto2("   for the current step of your multi-step", R"(calculation, but it may need to \n%s)",
                            "   be more for subsequent steps.)", " ", 0, 0, errtxt);
            if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        }
        endMemoryReport(caller, mustIncreaseText(name1, name2, false), errtxt);
        return;
    }

    if ((br28a && (iflag == -3 || iflag == -4 || iflag == -6)) || (br48a && info1 == -3)) {
        if ((br28a && pval1 < pneed1) || br48a) {
            const ShortageReport report =
                br28a ? ShortageReport{"   (IFLAG returned from BR28A has the value %i.)", iflag, pneed1}
                      : ShortageReport{"   (INFO(1) returned from BR48A has the value %i.)", info1, infoEntry(info, 3)};
            if (!reportShortage(report, br28a, name1, name2, pval1, errtxt)) return;
            if (!mayNotBeEnough(report.need, errtxt)) return;
        }
        if (br28a && pval2 < pneed2) {
            services::qvtog('t', 0, R"(\n  \%\% Not enough memory has been allocated to carry out)",
                            R"(\n    the LU decomposition of the left-hand-side matrix.)",
                            R"(\n   (IFLAG returned from BR28A has the value %i.))", " ", " ", " ", iflag, 0, 0.0f,
                            0.0f, errtxt);
            if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
            if (!increaseOne(name2, pval2, pneed2, errtxt)) return;
            if (!mayNotBeEnough(pneed2, errtxt)) return;
        }
        endMemoryReport(caller, mustIncreaseText(name1, name2, true), errtxt);
        return;
    }

    if (br28a) {
        if (iflag == 0) return;
        services::qvto1(R"(\n  After call to BR28A, IFLAG = %i.)", " ", iflag, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        failLuFlags(errtxt, "E--Problem detected in BR28A", false);
        return;
    }
    if (info1 == 0) return;
    if (br48a || br48b) {
        services::qvto1(R"(\n  After call to %t, INFO(1) = %i.)", whichr, info1, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        failLuFlags(errtxt, "E--Problem detected in BR48A/BR48B", false);
        return;
    }
    if (info1 == -8) {
        services::qvto2(R"(\n \%\%WARNING. Iterative refinement in BR48C %s)",
                        R"(\n   The LHS matrix may be very ill-conditioned.)", "has not converged.", " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
        errtxt.assign("W-Iterative refinement in BR48C did not converge");
        int one = 1;
        services::qvwrn("in", one);
        return;
    }
    services::qvto1(R"(\n  After call to BR48C, INFO(1) = %i.)", " ", info1, errtxt);
    if (failedWithTrace(errtxt, kLuFlagsTrace)) return;
    failLuFlags(errtxt, "E--Problem detected in BR48C", false);
}

}  // namespace solve
