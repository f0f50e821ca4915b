// Assertions with check labels.
#include "services/assertions.h"

#include <string>

#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"

namespace services {

namespace {

void countWarning() {
    int one = 1;
    qvwrn("in", one);
}

// The empty test must come first, since label[0] may not be read from an empty view. Only the
// first letter is checked.
bool labelIsValid(std::string_view label) { return !label.empty() && label[0] == 'E'; }

// Warns that LABEL was written wrongly at the call site of ROUTINE; false
// when the warning could not be written (the trace is then written).
bool warnBadLabel(std::string_view routine, std::string_view label, CharField err) {
    qvto2(R"( \%\%WARNING in subroutine '%t')", R"(\n  ERRVAL is \b'%t'.)", routine, label, 0, 0,
          err);
    return !failedWithTrace(err, routine);
}

void markError(CharField err) {
    // Replaces the first character alone; the rest of the text stays, and a field of length 0 is
    // left untouched.
    if (!err.empty()) err[0] = 'E';
}

}  // namespace

// Cuts the label by position: "E 1 110" becomes "E--TYPE: 1  POSITION: 110", and "E 1" becomes "E-
// TYPE: 1". An empty label leaves errtxt as it was.
void dcdev(std::string_view label, CharField errtxt) {
    const std::size_t n = label.size();
    if (n == 0) return;
    std::string text;
    if (n == 1) {
        text = label;
    } else if (n <= 3) {
        text = std::string(1, label[0]) + "- TYPE:" + std::string(label.substr(1));
    } else {
        text = std::string(1, label[0]) + "--TYPE:" + std::string(label.substr(1, 2)) +
               "  POSITION:" + std::string(label.substr(3));
    }
    errtxt.assign(text);
}

void tsteqi(int a, int b, std::string_view label, CharField errtxt) {
    // The label is checked before the values, so a wrong label is an error even when a equals b.
    if (!labelIsValid(label)) {
        if (warnBadLabel("TSTEQI", label, errtxt)) {
            markError(errtxt);
            countWarning();
        }
        return;
    }
    if (a == b) return;
    peret("TSTEQI");
    qvto2(" Two unequal integers should have been equal.", R"(\n  Their values are %i and %i.\n)",
          " ", " ", a, b, errtxt);
    if (failedWithTrace(errtxt, "TSTEQI")) return;
    // Set last, because the explanation uses errtxt for its own outcome: an E text placed there
    // earlier would look like a failed write.
    dcdev(label, errtxt);
}

void tsteqiWide(std::int64_t a, std::int64_t b, std::string_view label, CharField errtxt) {
    if (a == b) return;
    const int ia = clampToInt(a);
    const int ib = clampToInt(b);
    // With 3000000000 and 5 the held values still differ, and tsteqi reports them. With 3000000000
    // and 4000000000 both are held at 2147483647, and tsteqi would pass them as equal.
    if (ia != ib) {
        tsteqi(ia, ib, label, errtxt);
    } else {
        // Both held at the same bound: the explanation cannot show the values.
        peret("TSTEQI");
        dcdev(label, errtxt);
    }
}

void tstlei(int a, int b, std::string_view label, CharField errtxt) {
    // Unlike in tsteqi, the warning is counted and the error marked even when the warning text
    // could not be written.
    if (!labelIsValid(label)) {
        warnBadLabel("TSTLEI", label, errtxt);
        countWarning();
        markError(errtxt);
        return;
    }
    if (!(b < a)) return;
    peret("TSTLEI");
    qvto2(R"(\n One integer with value %i)", R"(\b  should not have been greater than %i.\n)", " ",
          " ", a, b, errtxt);
    if (failedWithTrace(errtxt, "TSTLEI")) return;
    dcdev(label, errtxt);
}

void tstleiWide(std::int64_t a, std::int64_t b, std::string_view label, CharField errtxt) {
    if (a <= b) return;
    const int ia = clampToInt(a);
    const int ib = clampToInt(b);
    // Here a exceeds b, and holding them at the bounds keeps their order, so ia equals ib only
    // when both were held at the same bound.
    if (ia > ib) {
        tstlei(ia, ib, label, errtxt);
    } else {
        // Both held at the same bound: the explanation cannot show the values.
        peret("TSTLEI");
        dcdev(label, errtxt);
    }
}

void tsteqc(std::string_view s1, std::string_view s2, std::string_view label, CharField errtxt) {
    // Different lengths only warn; the comparison still follows. "ab" and "ab  " leave the W text
    // but pass, as trailing blanks do not count.
    if (s1.size() != s2.size()) {
        qvto2(R"( \%\%WARNING in subroutine '%t')", R"(\n  Unequal lengths %i and %i.)", "TSTEQC",
              " ", static_cast<int>(s1.size()), static_cast<int>(s2.size()), errtxt);
        if (failedWithTrace(errtxt, "TSTEQC")) return;
        countWarning();
        if (!isError(errtxt)) errtxt.assign("W-Warning in TSTEQC");
    }
    if (labelIsValid(label)) {
        if (equalPadded(s1, s2)) return;
        peret("TSTEQC");
        qvto2(" Unequal character variables should have been equal.",
              R"(\n  Their values are \b'%t' and \b'%t'.\n)", s1, s2, 0, 0, errtxt);
        if (failedWithTrace(errtxt, "TSTEQC")) return;
        dcdev(label, errtxt);
        return;
    }
    // With a wrong label the two strings are not compared at all: the call ends in an error
    // whether or not they match.
    if (warnBadLabel("TSTEQC", label, errtxt)) {
        countWarning();
        markError(errtxt);
    }
}

void incpar(int required, int current, std::string_view name, CharField errtxt) {
    if (current >= required) return;
    qvto2(R"(\n (Parameter problem with '%t'.))",
          R"(\n (Current value is %i but should be at least %i.)\n)", name, " ", current, required,
          errtxt);
    if (failedWithTrace(errtxt, "INCPAR")) return;
    failHere(errtxt, "E-Parameter value problem", "INCPAR", true);
}

bool tstleiAdvised(std::int64_t a, std::int64_t b, std::string_view label, std::string_view trace, CharField errtxt) {
    tstleiWide(a, b, label, errtxt);
    // The outcome is read from errtxt, not from the values, so errtxt must not hold an E text on
    // entry: tstleiWide leaves it alone when a <= b, and the old text would count as a breach.
    if (!isError(errtxt)) return true;
    qvpger(0);
    peret(trace);
    return false;
}

}  // namespace services
