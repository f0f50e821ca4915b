// The run-control record's setters and getters.
#include "services/run_control.h"

#include <string>

#include "platform/files.h"
#include "services/error_return.h"
#include "services/stored_input.h"
#include "services/strings.h"

namespace services {

namespace {

// Names of the files to delete at the end of a run without (DRO) or with
// (DRE) an error.
std::string& droName() {
    // The string lives inside the function, so it is built at the first call and is ready however
    // early in the run that call comes. Callers change it through the reference.
    static std::string name;
    return name;
}
std::string& dreName() {
    static std::string name;
    return name;
}

// Off is stored as "n", while the letter for on varies: "r" at position 1, "c" at 3, "s" at 8. The
// getter of a position tests for the same letter, so the two must be changed together.
void setFlag(int pos, bool on, char yes = 'y') { runLetter(pos) = on ? yes : 'n'; }

// A guarded getter found a letter no setter stores: reset the position to
// "n" and, unless an error is already being returned, report it.
void guardedUnexpected(int pos, std::string_view text, std::string_view name, bool advice,
                       CharField err) {
    // The reset comes before the test for an earlier error, so the position is mended even when
    // nothing is reported. The next call of the getter then finds "n" and succeeds with the
    // setting off.
    runLetter(pos) = 'n';
    if (isError(err)) return;
    failHere(err, text, name, advice);
}

}  // namespace

// Elements 51 and 52 end at 0, since the loop stops at 50. The "?" letters make the checking
// getters fail until a setter or the defaults have run.
void resetRunControl() {
    qvrun.fill('?');
    qvruni.fill(0);
    for (int n = 1; n <= 50; ++n) runInt(n) = -1;
    droName().clear();
    dreName().clear();
}

// The loop and the fill wipe the record, so they must come before the setters. Elements 51 and 52
// are left alone. Position 8 gets no default here and stays "?", which qvsil refuses, so qvssil
// has to follow this call.
void setRunControlDefaults(std::int32_t version) {
    for (int n = 1; n <= 50; ++n) runInt(n) = -1;
    qvrun.fill('?');
    qvspvi(version);
    qvsapn('b');
    qvsstp(false);
    // qvwrn takes its count by reference and so needs a variable. The count must start at 0
    // because "in" adds to whatever element 4 holds, which is -1 after the loop above.
    int zero = 0;
    qvwrn("st", zero);
    runLetter(19) = 'n';
    qvsrec(true);
    qvsscc(false);
    qvsfpr(true);
    qvscmf(false);
    runLetter(9) = 'n';
    runLetter(11) = 'n';
    runLetter(13) = 'y';
    qvsefo(true);
    qvseci(true);
    runLetter(23) = 'n';
    qvswer(false);
    qvstlf(true);
    qvsclf(true, true);
    runLetter(20) = 'n';
    runLetter(22) = 'n';
    // -1000 is also what qvdfro stores when a file is switched off, so both ways of having no file
    // look the same to its queries.
    runInt(6) = -1000;
    runInt(7) = -1000;
    droName().clear();
    dreName().clear();
    runLetter(16) = 'd';
    runLetter(18) = 'n';
}

void qvsrec(bool on) { setFlag(1, on, 'r'); }
void qvsscc(bool on) { setFlag(3, on, 'c'); }
void qvsfpr(bool full) { runLetter(5) = full ? 'f' : 'b'; }
void qvscmf(bool on) { setFlag(7, on); }
void qvssil(bool on) { setFlag(8, on, 's'); }
void qvstlf(bool on) { setFlag(10, on); }
void qvsefo(bool on) { setFlag(15, on); }
void qvseci(bool on) { setFlag(17, on); }
void qvsstp(bool on) { setFlag(21, on); }
void qvswer(bool on) { setFlag(25, on); }
void qvsapn(char letter) { runLetter(2) = letter; }

// The letter is stored before it is checked, so an unexpected one stays at position 9 after the
// error until qvsti resets it. With "n" the unit in element 1 is left as it was.
void qvssti(char letter, int unit, CharField errtxt) {
    runLetter(9) = letter;
    if (letter == 'u' || letter == 'a') {
        runInt(1) = unit;
    } else if (letter != 'n') {
        failHere(errtxt, "E-Unexpected ISSTI", "QVSSTI", true);
    }
}

void qvssif(bool on, int unit) {
    setFlag(11, on);
    if (on) runInt(2) = unit;
}

// One letter holds both switches: "n" for off, "y" for on, "Y" for on with a report. REPORT is
// lost when ON is false. qvclf takes the letter apart again.
void qvsclf(bool on, bool report) { runLetter(12) = !on ? 'n' : report ? 'Y' : 'y'; }

void qvseha(std::string_view word, CharField errtxt) {
    // The length is tested before trailing blanks are trimmed: "on" padded to five characters is
    // accepted, but padded to six it is refused.
    if (word.size() >= 6) {
        failHere(errtxt, "E-LEN(EHA) problem", "QVSEHA", true);
        return;
    }
    std::string_view w = trimRight(word);
    if (w == "on")
        runLetter(13) = 'y';
    else if (w == "off")
        runLetter(13) = 'n';
    else if (w == "local")
        runLetter(13) = 'l';
    else
        failHere(errtxt, "E-Unexpected EHA", "QVSEHA", true);
}

void qvslog(bool on, int unit, char mode, CharField errtxt) {
    if (!on) {
        runLetter(19) = 'n';
        return;
    }
    // The unit is stored and set to write through before MODE is checked. A wrong mode therefore
    // fails with position 19 unchanged but element 3 already new.
    runInt(3) = unit;
    // Each LOG line reaches the file as it is written, before the terminal
    // shows it: a run killed at any moment leaves its LOG up to its last
    // line.
    platform::writeThrough(unit);
    if (mode == 'l' || mode == 'b')
        runLetter(19) = mode;
    else
        failHere(errtxt, "E-Unexpected OUTCH", "QVSLOG", true);
}

void qvsrpt(bool on, int unit) {
    setFlag(23, on);
    if (on) runInt(5) = unit;
}

// ON, UNIT and NAME are inputs for "so" and "se" and are overwritten by "?o" and "?e". A query of
// a file that is switched off gives a blank name and the unit stored with it, -1000. An unknown
// action changes nothing and does not replace an error already held.
void qvdfro(std::string_view action, bool& on, int& unit, CharField name, CharField errtxt) {
    std::string_view act = trimRight(action);
    auto set = [&](int pos, int element, std::string& stored) {
        if (on) {
            runLetter(pos) = 'y';
            runInt(element) = unit;
            stored.assign(name.view());
        } else {
            runLetter(pos) = 'n';
            runInt(element) = -1000;
            stored.clear();
        }
    };
    auto get = [&](int pos, int element, const std::string& stored) {
        on = runLetter(pos) == 'y';
        name.assign(on ? std::string_view(stored) : std::string_view());
        unit = runInt(element);
    };
    if (act == "so")
        set(20, 6, droName());
    else if (act == "se")
        set(22, 7, dreName());
    else if (act == "?o")
        get(20, 6, droName());
    else if (act == "?e")
        get(22, 7, dreName());
    else if (!isError(errtxt))
        failHere(errtxt, "E-Unexpected ACTION " + std::string(action), "QVDFRO", true);
}

// The name is held in capitals at positions 30 to 37, cut or filled to 8 characters. When the
// conversion fails, the old name stays.
void qvsprn(std::string_view name, CharField errtxt) {
    FixedString upper(8, name);
    zmtrcs(upper, "UPPER", errtxt);
    if (failedWithTrace(errtxt, "QVSPRN")) return;
    for (int i = 0; i < 8; ++i) runLetter(30 + i) = upper[zeroBased(i + 1)];
}

void qvspvi(int n) { runInt(15) = n; }

// N is read for "st" and "in" and written for "hm". Any other action is ignored without an error.
void qvwrn(std::string_view action, int& n) {
    std::string_view act = trimRight(action);
    if (act == "st")
        runInt(4) = n;
    else if (act == "in")
        runInt(4) += n;
    else if (act == "hm")
        n = runInt(4);
}

void qvrec(bool& on, CharField errtxt) {
    const char c = runLetter(1);
    if (c == 'r' || c == 'n') {
        on = c == 'r';
        return;
    }
    on = false;
    guardedUnexpected(1, "E-UNEXPECTED VALUE OF QVRCON(1:1)", "QVREC", false, errtxt);
}

void endRefusedInput(std::string_view trace, CharField errtxt) {
    bool recovery = false;
    qvrec(recovery, errtxt);
    if (failedWithTrace(errtxt, trace) || recovery) return;
    failHere(errtxt, kNonRecoveryError, trace, false);
}

void qvapn(char& letter) { letter = runLetter(2); }

namespace {

// A plain getter of a two-letter setting: YES true, NO false; any other
// letter overwrites the error text.
void plainFlag(int pos, char yes, char no, bool& on, std::string_view text, std::string_view name,
               bool advice, CharField err) {
    // An unexpected letter is left in the record and ON keeps the caller's value, so each further
    // call fails again until the setting is stored anew.
    const char c = runLetter(pos);
    if (c == yes || c == no) {
        on = c == yes;
        return;
    }
    failHere(err, text, name, advice);
}

// A guarded getter of a two-letter setting.
void guardedFlag(int pos, char yes, bool& on, std::string_view text, std::string_view name,
                 CharField err) {
    const char c = runLetter(pos);
    if (c == yes || c == 'n') {
        on = c == yes;
        return;
    }
    // ON is not touched here, so the caller should give it a value beforehand; the reset to "n"
    // shows only at the next call.
    guardedUnexpected(pos, text, name, true, err);
}

}  // namespace

void qvfprt(bool& full, CharField errtxt) {
    plainFlag(5, 'f', 'b', full, "E-UNEXPECTED VALUE OF QVRCON(5:5)", "QVFPRT", false, errtxt);
}
void qvcmdf(bool& on, CharField errtxt) {
    plainFlag(7, 'y', 'n', on, "E-UNEXPECTED VALUE OF QVRCON(7:7)", "QVCMDF", true, errtxt);
}
void qvefo(bool& on, CharField errtxt) {
    plainFlag(15, 'y', 'n', on, "E-UNEXPECTED VALUE OF QVRCON(15:15)", "QVEFO", true, errtxt);
}
void qveci(bool& on, CharField errtxt) {
    plainFlag(17, 'y', 'n', on, "E-UNEXPECTED VALUE OF QVRCON(17:17)", "QVECI", true, errtxt);
}
void qvsil(bool& on, CharField errtxt) {
    guardedFlag(8, 's', on, "E-Unexpected SIL info in QVRCON(8:8)", "QVSIL", errtxt);
}
void qvtlf(bool& on, CharField errtxt) {
    guardedFlag(10, 'y', on, "E-Unexpected TLF info in QVRCON(10:10)", "QVTLF", errtxt);
}

// UNIT is written only for "u" and "a". With "n" it keeps the caller's value, which then says
// nothing about a Stored-input file.
void qvsti(char& letter, int& unit, CharField errtxt) {
    const char c = runLetter(9);
    if (c == 'u' || c == 'a' || c == 'n') {
        letter = c;
        if (c != 'n') unit = runInt(1);
        return;
    }
    letter = 'n';
    guardedUnexpected(9, "E-Unexpected STI info in QVRCON(9:9)", "QVSTI", true, errtxt);
}

void qvsif(bool& on, int& unit, CharField errtxt) {
    const char c = runLetter(11);
    if (c == 'y' || c == 'n') {
        on = c == 'y';
        if (on) unit = runInt(2);
        return;
    }
    on = false;
    guardedUnexpected(11, "E-Unexpected SIF info in QVRCON(11:11)", "QVSIF", true, errtxt);
}

// REPORT is cleared first, so it is false after an unexpected letter, whereas CONVERT then keeps
// the caller's value.
void qvclf(bool& convert, bool& report, CharField errtxt) {
    report = false;
    const char c = runLetter(12);
    if (c == 'y' || c == 'Y' || c == 'n') {
        convert = c != 'n';
        report = c == 'Y';
        return;
    }
    guardedUnexpected(12, "E-Unexpected CLF info in QVRCON(12:12)", "QVCLF", true, errtxt);
}

void qveha(CharField word, CharField errtxt) {
    // The field must have exactly five characters, the length of "local", the longest of the three
    // words.
    if (word.size() != 5) {
        failHere(errtxt, "E-LLEHA problem", "QVEHA", true);
        return;
    }
    switch (runLetter(13)) {
        case 'y': word.assign("on"); break;
        case 'n': word.assign("off"); break;
        case 'l': word.assign("local"); break;
        // Position 13 is not reset and WORD is not written, unlike in the guarded getters.
        default: failHere(errtxt, "E-UNEXPECTED VALUE OF QVRCON(13:13)", "QVEHA", true);
    }
}

// UNIT is written only when a LOG is in use, so LETTER must be tested before UNIT is relied on.
void qvlog(char& letter, int& unit, CharField errtxt) {
    const char c = runLetter(19);
    if (c == 'l' || c == 'b' || c == 'n') {
        letter = c;
        if (c != 'n') unit = runInt(3);
        return;
    }
    letter = 'n';
    guardedUnexpected(19, "E-Unexpected LOG info in QVRCON(19:19)", "QVLOG", true, errtxt);
}

// Any letter but "y" counts as off, the "?" of a record without defaults included, so this can be
// asked at any time and cannot fail.
void qvistp(bool& on) { on = runLetter(21) == 'y'; }
void qvwer(bool& on) { on = runLetter(25) == 'y'; }

// After an unexpected letter both ON and UNIT keep the caller's values; reportFileOpen starts from
// false and looks at the error for that reason.
void qvrpt(bool& on, int& unit, CharField errtxt) {
    const char c = runLetter(23);
    if (c == 'y' || c == 'n') {
        on = c == 'y';
        if (on) unit = runInt(5);
        return;
    }
    guardedUnexpected(23, "E-Unexpected Report info in QVRCON(23:23)", "QVRPT", true, errtxt);
}

// The view covers eight neighbouring letters of the record, positions 30 to 37, so the name must
// stay in one unbroken stretch there.
void qvprn(CharField name) { name.assign(std::string_view(&runLetter(30), 8)); }

// A negative element 15, such as the -1 of a reset record, is read as version 1; 0 and above are
// given as stored.
void qvpvi(int& n) { n = runInt(15) < 0 ? 1 : runInt(15); }

}  // namespace services
