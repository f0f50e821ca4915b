// The run-control record: qvrun, one letter per setting at positions 1..128,
// and qvruni, 52 integers beside it (units, counts, the start date), with a
// setter and a getter for every setting and the run's warnings counter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/fixed_text.h"
#include "services/numbering.h"

namespace services {

// The record. Positions and elements are 1-based through runLetter/runInt.
inline std::array<char, 128> qvrun;
inline std::array<std::int32_t, 52> qvruni;

// Letter at 1-based position POS of qvrun.
inline char& runLetter(int pos) { return qvrun[zeroBased(pos)]; }
// Integer at 1-based element N of qvruni.
inline std::int32_t& runInt(int n) { return qvruni[zeroBased(n)]; }

// The record before any default: "?" everywhere, -1 in elements 1 to 50.
void resetRunControl();
// The run-control defaults that the start of a run sets, in its order
// (program version VERSION, position 21 "n", warnings 0, ... 16 "d", 18 "n").
// The unit pool and the compiler code are set by their own routines.
void setRunControlDefaults(std::int32_t version);

// Setters.
void qvsrec(bool on);
void qvsscc(bool on);
void qvsfpr(bool full);
void qvscmf(bool on);
void qvssil(bool on);
void qvstlf(bool on);
void qvsefo(bool on);
void qvseci(bool on);
void qvsstp(bool on);
void qvswer(bool on);
void qvsapn(char letter);
void qvssti(char letter, int unit, CharField errtxt);
void qvssif(bool on, int unit);
void qvsclf(bool on, bool report);
void qvseha(std::string_view word, CharField errtxt);
// The LOG setting: on with UNIT in MODE "l" or "b" (every line written to
// UNIT then reaches its file at once), or off.
void qvslog(bool on, int unit, char mode, CharField errtxt);
void qvsrpt(bool on, int unit);
// Sets ("so", "se") or reads ("?o", "?e") the DRO or DRE file to delete at the end.
void qvdfro(std::string_view action, bool& on, int& unit, CharField name, CharField errtxt);
void qvsprn(std::string_view name, CharField errtxt);
void qvspvi(int n);
// Sets ("st"), adds to ("in") or reads ("hm") the warnings count.
void qvwrn(std::string_view action, int& n);

// Getters.
void qvrec(bool& on, CharField errtxt);
void qvapn(char& letter);
void qvfprt(bool& full, CharField errtxt);
void qvcmdf(bool& on, CharField errtxt);
void qvsil(bool& on, CharField errtxt);
void qvtlf(bool& on, CharField errtxt);
void qvsti(char& letter, int& unit, CharField errtxt);
void qvsif(bool& on, int& unit, CharField errtxt);
void qvclf(bool& convert, bool& report, CharField errtxt);
void qveha(CharField word, CharField errtxt);
void qvefo(bool& on, CharField errtxt);
void qveci(bool& on, CharField errtxt);
void qvlog(char& letter, int& unit, CharField errtxt);
void qvistp(bool& on);
// Whether the run is stopping (the setting qvistp reads).
inline bool runIsStopping() {
    bool stopping = false;
    qvistp(stopping);
    return stopping;
}
// Whether a write error has been reported during the run (position 25).
void qvwer(bool& on);
void qvrpt(bool& on, int& unit, CharField errtxt);
void qvprn(CharField name);
void qvpvi(int& n);

// The end of a request the user's input refused, by the recovery-mode
// setting: nothing more in recovery mode (the caller goes on); otherwise
// "E-Unexpected input in non-recovery mode" with the trace of TRACE. A
// failure to read the setting is passed on with the trace.
void endRefusedInput(std::string_view trace, CharField errtxt);

}  // namespace services
