// Opening files with a prompted name.
#include "services/prompted_open.h"

#include <algorithm>
#include <string>

#include "services/error_return.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/prompted_input.h"
#include "services/run_control.h"
#include "services/stored_input.h"
#include "services/strings.h"

namespace services {

namespace {

// The longest name typed or given.
constexpr std::size_t kNameWork = 512;

// TEXT without trailing blanks, or one blank when it is blank.
std::string nameText(std::string_view text) {
    // The result has at least one character, so a blank name travels on as a single blank and not
    // as an empty string.
    std::string out(trimRight(text));
    if (out.empty()) out = " ";
    return out;
}

}  // namespace

// Each turn of the loop gets a name (given, typed or default), adds the suffix, tries the open
// with opsfpn and then decides whether to ask again. LUSNAM and LNAME keep the last name tried
// even when it did not open. OPENED false without an error comes back in two cases only: a given
// name failed in recovery mode, or the user declined another try.
void opsfl(int iunit, bool namgiv, std::string_view namexs, std::string_view status,
           std::string_view type, bool sufaut, std::string_view suffix, bool defgiv,
           std::string_view defnm, int recl, int& reclus, CharField lusnam, int& lname, bool essent,
           bool& opened, CharField errstr) {
    constexpr std::string_view kTrace = "OPSFL";
    // Set before the first check, so that an early error return leaves a blank name and OPENED
    // false. RECLUS is not touched until opsfpn is called.
    lusnam.fill(' ');
    lname = 1;
    opened = false;
    bool offerDefault = defgiv;
    int ls = 0;
    // The suffix is measured once for all turns. Without SUFAUT its length stays 0 and whatever
    // SUFFIX holds is ignored.
    if (sufaut) {
        zmsll(suffix, ls, errstr);
        if (ls < 1) {
            failHere(errstr, "E-Invalid SUFFIX", kTrace, true);
            return;
        }
    }
    const std::string_view suf = suffix.substr(0, static_cast<std::size_t>(ls));
    const int room = static_cast<int>(lusnam.size());
    FixedString answer(kNameWork);

    for (;;) {
        bool usedDefault = false;
        // Such an answer skips the building and opening but still meets the tests at the end of
        // the loop, so it ends the call with an error for an essential file or in batch mode.
        bool refused = false;  // an answer beginning with a blank
        std::string w;
        if (namgiv) {
            if (trimmedLength(namexs) > kNameWork) {
                failHere(errstr, "E-NAMEXS too short", kTrace, true);
                return;
            }
            w = nameText(namexs);
        } else {
            if (sufaut) {
                qvto(R"(\n Input the full name (excluding suffix) of this file.)", errstr);
                if (failedWithTrace(errstr, kTrace)) return;
                qvto2("  (The suffix '%s' will be ", "appended automatically to your input.)", suffix,
                      " ", 0, 0, errstr);
            } else {
                qvto(R"( \n Input the full name (INCLUDING suffix) of this file.)", errstr);
            }
            if (failedWithTrace(errstr, kTrace)) return;
            if (offerDefault) {
                const int ld = static_cast<int>(trimmedLength(defnm));
                if (ld < 1) {
                    failHere(errstr, "E-Unexpected DEFNM", kTrace, true);
                    return;
                }
                // A default must fit whole together with the suffix, unlike a typed name, which is
                // cut. With room for 20 characters and a suffix of 4, a default of 17 is an error.
                if (sufaut && ld + ls > room) {
                    failHere(errstr, "E-DEFNM plus SUFFIX too long", kTrace, true);
                    return;
                }
                qvto1(R"(   Enter a CARRIAGE-RETURN to use the name \b   '%t'.)", defnm, 0, errstr);
                if (failedWithTrace(errstr, kTrace)) return;
            }
            qvincs(answer, errstr);
            if (failedWithTrace(errstr, kTrace)) return;
            // A blank line means the default only while it is on offer. Once the default has been
            // withdrawn, the same blank line falls to the refusal below.
            if (offerDefault && trimmedLength(answer) == 0) {
                w = nameText(defnm);
                usedDefault = true;
            } else if (!offerDefault && answer[0] == ' ') {
                qvto(" Filenames should not begin with a blank character.", errstr);
                if (failedWithTrace(errstr, kTrace)) return;
                refused = true;
            } else {
                w = nameText(answer);
            }
        }

        if (!refused) {
            int lw = 0;
            zmsll(w, lw, errstr);
            std::string built;
            // A name given by the program is never shortened, since that would open another file
            // than the one asked for. With room for 20 and a suffix of 4, a given name of 17 is an
            // error, while a typed one is cut to 16 and LNAME becomes 20.
            if (sufaut && namgiv) {
                lname = lw + ls;
                if (lname > room) {
                    failHere(errstr, "E-NAME plus SUFFIX too long", kTrace, true);
                    return;
                }
                built = w.substr(0, static_cast<std::size_t>(lw)) + std::string(suf);
            } else if (sufaut) {
                // A typed name is cut so that the suffix still fits.
                const int left = room - ls;
                // A suffix that exactly fills LUSNAM becomes the whole name. A longer one cannot
                // fit, and the length comparison below then stops the call.
                if (left < 1) {
                    built = suf;
                    lname = ls;
                } else {
                    const int p = std::min(lw, left);
                    built = w.substr(0, static_cast<std::size_t>(p)) + std::string(suf);
                    lname = p + ls;
                }
            } else {
                lname = std::max(1, lw);
                if (namgiv && lname > room) {
                    failHere(errstr, "E-NAME too long", kTrace, true);
                    return;
                }
                // Shortens only a typed or default name, because a given name that is too long has
                // already returned with an error.
                lname = std::min(lname, room);
                built = w.substr(0, static_cast<std::size_t>(std::max(lname, 0)));
            }
            if (lname < 1) {
                failHere(errstr, "E-Invalid LUSNAM", kTrace, true);
                return;
            }
            lusnam.assign(built);
            // Measures the name again as LUSNAM really holds it. A difference from LNAME means
            // that the field does not hold the name just built, and it must not be opened.
            int used = 0;
            zmsll(lusnam, used, errstr);
            if (used != lname) {
                failHere(errstr, "E-Unexpected NLFNAM value", kTrace, true);
                return;
            }
            // Only the first LNAME characters are passed, which keeps the blank padding of LUSNAM
            // out of the file name.
            opsfpn(iunit, lusnam.view().substr(0, static_cast<std::size_t>(lname)), status, type, recl,
                   reclus, opened, errstr);
            if (failedWithTrace(errstr, kTrace)) return;
        }

        // Whether to try again.
        if (opened) return;
        // Tested before the recovery mode, so an essential file ends the call at its first
        // failure, even where the user could have typed another name.
        if (essent) {
            failHere(errstr, "E-Unable to open an essential file", kTrace, false);
            return;
        }
        bool recovery = false;
        qvrec(recovery, errstr);
        if (failedWithTrace(errstr, kTrace)) return;
        if (!recovery) {
            failHere(errstr, kNonRecoveryError, kTrace, false);
            return;
        }
        // Another turn would only try the same given name again, so the caller is left to act on
        // OPENED. In batch mode the test above has already made this an error.
        if (namgiv) return;
        bool again = false;
        qvdfnm(again, errstr);
        if (failedWithTrace(errstr, kTrace)) return;
        if (!again) return;
        // Only a default that was itself tried is withdrawn. After a typed name has failed, a
        // blank line can still choose the default.
        if (usedDefault) offerDefault = false;
    }
}

// Never prompts: a failed open returns OPENED false in recovery mode and is an error in batch
// mode. LUSNAM receives the name with its suffix.
void opflps(int iunit, std::string_view status, std::string_view type, std::string_view namexs,
            std::string_view suffix, CharField lusnam, bool& opened, CharField errstr) {
    int reclus = 0, lname = 0;
    opsfl(iunit, true, namexs, status, type, true, suffix, false, " ", 0, reclus, lusnam, lname, false,
          opened, errstr);
    failedWithTrace(errstr, "OPFLPS");
}

// The user types the complete name. With no default on offer, a blank line is refused like any
// answer that begins with a blank.
void opfile(int iunit, std::string_view status, std::string_view type, CharField lusnam,
            bool& opened, CharField errstr) {
    int reclus = 0, lname = 0;
    opsfl(iunit, false, " ", status, type, false, " ", false, " ", 0, reclus, lusnam, lname, false,
          opened, errstr);
    failedWithTrace(errstr, "OPFILE");
}

// The suffix is added without looking at what was typed: with ".dat", an answer of "run.dat"
// becomes "run.dat.dat".
void opapps(int iunit, std::string_view status, std::string_view type, std::string_view suffix,
            CharField lusnam, bool& opened, CharField errstr) {
    int reclus = 0, lname = 0;
    opsfl(iunit, false, " ", status, type, true, suffix, false, " ", 0, reclus, lusnam, lname, false,
          opened, errstr);
    failedWithTrace(errstr, "OPAPPS");
}

// With SUFAUT the suffix is added to the default too, so DEFNM must come without it: "run" and
// ".dat" open "run.dat".
void opsfod(int iunit, std::string_view defnm, std::string_view status, std::string_view type,
            bool sufaut, std::string_view suffix, CharField lusnam, bool& opened,
            CharField errstr) {
    int reclus = 0, lname = 0;
    opsfl(iunit, false, " ", status, type, sufaut, suffix, true, defnm, 0, reclus, lusnam, lname,
          false, opened, errstr);
    failedWithTrace(errstr, "OPSFOD");
}

// AGAIN turns true only at the very end, so an error on the way leaves it false and cannot start
// another attempt.
void qvdfnm(bool& again, CharField errstr) {
    again = false;
    bool recovery = false;
    qvrec(recovery, errstr);
    if (failedWithTrace(errstr, "QVDFNM")) return;
    // The question needs someone to answer it, so batch mode is an error here. opsfl has made the
    // same test before it calls.
    if (!recovery) {
        failHere(errstr, kNonRecoveryError, "QVDFNM", false);
        return;
    }
    qvto(R"(\n Do you wish to enter a different file name?    [Y/n])", errstr);
    if (failedWithTrace(errstr, "QVDFNM")) return;
    FixedString ans(1);
    // The blank among the choices makes a bare carriage return mean yes. As ansck returns the
    // listed spelling, the one comparison with a small n below also covers a capital N.
    ansck(ans, " yn", errstr);
    if (failedWithTrace(errstr, "QVDFNM")) return;
    if (ans[0] == 'n') {
        qvto("  (Not attempting again to open the file.)", errstr);
        if (failedWithTrace(errstr, "QVDFNM")) return;
        return;
    }
    again = true;
}

}  // namespace services
