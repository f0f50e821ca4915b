// The basic options of a run and the basic-options dialogue.
#include "services/basic_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/interrupts.h"
#include "services/basic_options_menu.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/open_files.h"
#include "services/prompted_input.h"
#include "services/prompted_open.h"
#include "services/release.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/run_start.h"
#include "services/stored_input.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace services {

namespace {

constexpr std::string_view kBasicOptionsTrace = "QVPBOP";
// The length of the file names the options keep.
constexpr std::size_t kNameLength = 512;
// The length of a selection line of the dialogue.
constexpr std::size_t kSelectionLength = 70;
// The most debug numbers the DEBUG dialogue takes.
constexpr int kMostDebugNumbers = 100;

constexpr std::array<std::string_view, 12> kCodes = {"bat", "bpr", "asi", "sti", "sif", "log",
                                                     "rpt", "klg", "dro", "dre", "whs", "esh"};

// What qvpbop keeps between calls: the units of the SIF and LOG files it
// opened, which deselecting closes, and the names of the SIF, report and
// delete files. The Stored-input and LOG file names are kept in qvbas1;
// the run-control record keeps the other units.
struct OptionFiles {
    int sifUnit = 0;
    int logUnit = 0;
    FixedString sifName{kNameLength};
    FixedString reportName{kNameLength};
    FixedString deleteName{kNameLength};
};

OptionFiles& files() {
    static OptionFiles kept;
    return kept;
}

// A selection that cannot be carried out: in batch mode, or while inputs
// come from a Stored-input file, the run cannot go on; interactively the
// account stands and the dialogue goes on. True when the call must fail,
// with TEXT: a file named on the command line that could not be opened
// says so; otherwise the run met input it cannot take in non-recovery
// mode.
bool refused(bool bat, char sti, CharField err, std::string_view text = kNonRecoveryError) {
    if (!bat && sti == 'n') return false;
    failHere(err, text, kBasicOptionsTrace, false);
    return true;
}

// Takes a new unit of the pool, with the record width WIDTH ("w512") when
// one is given, taken for the run's file WHAT (the LOG or the report file)
// when it is one.
bool takeUnit(int& unit, std::string_view width, CharField err, RunFile what = RunFile::None) {
    qvunit("new", unit, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return false;
    if (what != RunFile::None) {
        markRunFile(unit, what, err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return false;
    }
    if (!width.empty()) {
        qvunit(width, unit, err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return false;
    }
    return true;
}

// Gives UNIT back to the pool.
bool giveBack(int unit, CharField err) {
    qvunit("end", unit, err);
    return !failedWithTrace(err, kBasicOptionsTrace);
}

// The unit of the LOG file in use.
int logUnitInUse(CharField err) {
    char letter = 'n';
    int unit = files().logUnit;
    qvlog(letter, unit, err);
    return unit;
}

// The LOG question: output to the terminal and the LOG file ('b', also for
// a blank answer) or to the LOG file alone ('l').
bool askLogMode(char& mode, CharField err) {
    qvto2(" Do you want output to go both to the terminal%s", "  or just to the log file  [L]?  %s",
          " and the log file   [B]", "([B] is the default)", 0, 0, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return false;
    FixedString answer(1);
    ansck(answer, "bl ", err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return false;
    mode = answer[0] == 'l' ? 'l' : 'b';
    return true;
}

void invalidOption(bool bat, char sti, CharField effect, CharField err) {
    if (!bat && sti == 'n') {
        effect.assign("Invalid option");
        return;
    }
    qvto(R"(\n Invalid option)", err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    failHere(err, kNonRecoveryError, kBasicOptionsTrace, false);
}

// ---- Deselecting ------------------------------------------------------------

void deselect(std::string_view code, bool& bat, bool& bpr, char sti, bool& sif, bool& log,
              bool& rpt, bool& klg, CharField effect, CharField err) {
    OptionFiles& kept = files();
    if (code == "bat") {
        bat = false;
        effect.assign("Not running in batch");
    } else if (code == "bpr") {
        bpr = false;
        effect.assign("Full prompts");
    } else if (code == "sti" || code == "asi") {
        const bool adding = code == "asi";
        effect.assign(adding ? "Not adding to an incomplete Stored-input file"
                             : "Not taking inputs from a Stored-input file");
        if (sti == 'n') return;
        qvto(adding ? R"(\n Cannot turn off adding to Stored-input file.)"
                    : R"(\n Cannot turn off Stored-input file input.)",
             err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        failHere(err, kNonRecoveryError, kBasicOptionsTrace, false);
    } else if (code == "sif") {
        if (sif) {
            clseq(kept.sifUnit, "delete", err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            qvssif(false, kept.sifUnit);
            if (!giveBack(kept.sifUnit, err)) return;
        }
        sif = false;
        effect.assign("Not storing inputs on a file");
    } else if (code == "log") {
        if (qvbas1.LogGiven || qvbas1.LonGiven) {
            effect.assign("Cannot turn off since -LOG or -LON was on command line");
            return;
        }
        if (log) {
            clseq(kept.logUnit, "delete", err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            qvslog(false, kept.logUnit, 'n', err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            if (!giveBack(kept.logUnit, err)) return;
        }
        log = false;
        effect.assign("Not sending output to a log file");
    } else if (code == "rpt") {
        bool open = false;
        int unit = 0;
        qvrpt(open, unit, err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        if (open) {
            clseq(unit, "delete", err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            qvsrpt(false, unit);
            // The closed file's unit goes back to the pool, as for the
            // other files closed here.
            if (!giveBack(unit, err)) return;
        }
        rpt = false;
        effect.assign("Not writing a Report file");
    } else if (code == "klg") {
        klg = false;
        effect.assign("Not keeping temporary log file");
    } else if (code == "whs") {
        qvbas1.WriteSparse = false;
        effect.assign("Not writing Header Arrays in sparse format");
    } else if (code == "esh") {
        qvbas1.EchoSparse = false;
        effect.assign("Not echoing sparse header reads and writes");
    } else {
        invalidOption(bat, sti, effect, err);
    }
}

// ---- Selecting --------------------------------------------------------------

// sti (ADDING false) and asi (ADDING true).
void selectStoredInput(bool adding, bool& bat, char& sti, bool& sif, bool log, CharField effect,
                       CharField err) {
    OptionFiles& kept = files();
    BasicSettings& b = qvbas1;
    if (sti != 'n') {
        qvto(" Input is already being taken from a Stored-input file.", err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        failHere(err, kNonRecoveryError, kBasicOptionsTrace, false);
        return;
    }
    const bool named = !adding && b.StiGiven;
    char mode = 'b';
    if (!adding && log) {
        if (named) {
            mode = b.LonGiven ? 'l' : 'b';
        } else if (!askLogMode(mode, err)) {
            return;
        }
    }

    int unit = 0;
    if (!takeUnit(unit, "", err)) return;
    if (!named) {
        qvto(R"(\n STORED-INPUT FILE TO USE)", err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
    }
    // The Creation Information of the Stored-input file is not reported.
    qvseci(false);
    bool opened = false;
    if (named) {
        qvto1(R"(\n (Opening Stored-input file '%t'))", b.StiName, 0, err);
        if (!isError(err)) opflpn(unit, b.StiName.trimmed(), "old", "formatted", opened, err);
    } else if (!adding) {
        opfile(unit, "old", "formatted", b.StiName, opened, err);
    } else {
        // Answers added at its end keep up to 512 characters on one line.
        qvunit("w512", unit, err);
        if (!isError(err)) opfile(unit, "wro", "formatted", b.StiName, opened, err);
    }
    qvseci(true);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;

    if (!opened) {
        effect.assign("(Not taking inputs from a Stored-input file)");
        if (refused(bat, sti, err, named ? "E-Unable to open Stored-input file" : kNonRecoveryError)) return;
        giveBack(unit, err);
        return;
    }

    if (adding) {
        effect.assign("Adding to incomplete Stored-input file");
        sti = 'a';
        if (sif) {
            // The answers now go to the end of the Stored-input file.
            clseq(kept.sifUnit, "delete", err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            if (!giveBack(kept.sifUnit, err)) return;
            qvssif(false, kept.sifUnit);
            sif = false;
        }
    } else {
        effect.assign("Taking inputs from a Stored-input file");
        sti = 'u';
        if (log) {
            const int logUnit = logUnitInUse(err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            qvslog(true, logUnit, mode, err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
        }
    }
    qvssti(sti, unit, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    bat = true;
    qvsrec(false);
}

void selectSif(bool& bat, char sti, bool& sif, CharField effect, CharField err) {
    OptionFiles& kept = files();
    int unit = 0;
    if (!takeUnit(unit, "w512", err)) return;
    qvto(R"(\n FILE TO STORE INPUTS ON)", err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    bool opened = false;
    opfile(unit, "nwk", "formatted", kept.sifName, opened, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (!opened) {
        effect.assign("(Not storing inputs on a file)");
        if (refused(bat, sti, err)) return;
        giveBack(unit, err);
        return;
    }
    effect.assign("Storing inputs on a file");
    sif = true;
    kept.sifUnit = unit;
    qvssif(true, unit);
    bat = true;
    qvsrec(false);
    // Used later as a Stored-input file, the file starts in batch mode.
    qvtow('f', unit, 'a', R"(bat  !  This runs the program in "batch" mode)", err);
    failedWithTrace(err, kBasicOptionsTrace);
}

void selectLog(bool bat, char sti, bool sif, bool& log, CharField effect, std::string_view ident,
               bool& templog, CharField err) {
    OptionFiles& kept = files();
    BasicSettings& b = qvbas1;
    if (log) {
        qvto(" There is already a log file in use.", err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        refused(bat, sti, err);
        return;
    }

    char mode = 'b';
    if (sti != 'n' || sif || bat) {
        if (b.LogGiven) {
            mode = 'b';
        } else if (b.LonGiven) {
            mode = 'l';
        } else {
            // Asked in non-recovery mode: an answer outside the three ends
            // the run.
            bool recovery = false;
            qvrec(recovery, err);
            if (failedWithTrace(err, kBasicOptionsTrace)) return;
            qvsrec(false);
            const bool asked = askLogMode(mode, err);
            qvsrec(recovery);
            if (!asked) return;
        }
    } else {
        mode = b.LonGiven ? 'l' : 'b';
    }

    int unit = 0;
    // Taken for the LOG: the opener refuses a terminal as the log file.
    if (!takeUnit(unit, "", err, RunFile::StartLog)) return;
    // The opening runs whole: a signal that comes meanwhile is acted on once
    // the LOG file holds the run's lines (the temporary LOG's, or its
    // header). Acted on in between, it would leave the LOG empty and the
    // record in the temporary LOG. A name asked at the terminal is not
    // waited for meanwhile: a signal ends that wait at once. The file's
    // opening runs whole in opsfpn, and this takes over from it before any
    // check point.
    std::optional<platform::interrupts::Deferred> whole;
    bool opened = false;
    if (b.LogGiven || b.LonGiven) {
        whole.emplace();
        qvto1(R"(\n (Opening log file '%t'))", b.LogName, 0, err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        opflpn(unit, b.LogName.trimmed(), "nwk", "formatted", opened, err);
    } else {
        qvto(R"(\n FILE TO WRITE OUTPUT TO)", err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        opfile(unit, "nwk", "formatted", b.LogName, opened, err);
        whole.emplace();
    }
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (!opened) {
        effect.assign("(Not sending output to a log file)");
        if (refused(bat, sti, err, b.LogGiven || b.LonGiven ? "E-Unable to open log file" : kNonRecoveryError))
            return;
        giveBack(unit, err);
        return;
    }

    effect.assign(mode == 'b' ? "Sending output to a log file (and the terminal)"
                              : "Sending output just to a log file");
    log = true;
    kept.logUnit = unit;
    if (templog) {
        qvplog(unit, err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        templog = false;
        qvslog(true, unit, mode, err);
        failedWithTrace(err, kBasicOptionsTrace);
        return;
    }
    qvslog(true, unit, mode, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    writeLogHeader(unit, ident, kBasicOptionsTrace, err);
}

// One line of the report file: TEMPLATE with the text STR or the integer N.
bool reportLine(int unit, std::string_view templ, std::string_view str, int n, CharField err) {
    qvtog('f', unit, templ, R"(\x)", R"(\x)", str, " ", " ", n, 0, 0.0f, 0.0f, err);
    return !failedWithTrace(err, kBasicOptionsTrace);
}

void selectReport(bool& rpt, CharField effect, CharField err) {
    OptionFiles& kept = files();
    bool open = false;
    int openUnit = 0;
    qvrpt(open, openUnit, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (open) {
        effect.assign("Is already a report file open");
        return;
    }

    int unit = 0;
    // Taken for the report file: the opener refuses a terminal as the
    // report file.
    if (!takeUnit(unit, "w612", err, RunFile::Report)) return;
    qvto(R"(\n FILE TO WRITE REPORTS TO)", err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    bool opened = false;
    opfile(unit, "nwk", "formatted", kept.reportName, opened, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (!opened) {
        effect.assign("(Not writing a report file)");
        giveBack(unit, err);
        return;
    }

    effect.assign("Writing a report file");
    rpt = true;
    {
        // The file is known as the report file before any check point after
        // its opening (which runs whole in opsfpn): a signal meanwhile is
        // acted on once the error end would write the run's status into it.
        // Acted on in between, it would leave the report file empty.
        const platform::interrupts::Deferred whole;
        qvtow('f', unit, 'a', "[Result]", err);
        if (failedWithTrace(err, kBasicOptionsTrace)) return;
        qvsrpt(true, unit);
    }

    // The release number is stored when the release line is fetched.
    FixedString release(kReleaseLineLength);
    relinf(release, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    const int releaseNumber = runInt(14);
    if (releaseNumber > 0 && !reportLine(unit, "QVVer Large = %i", " ", releaseNumber, err)) return;
    int version = 0;
    qvpvi(version);
    if (version > 0 && !reportLine(unit, "PRVer Integer = %i", " ", version, err)) return;
    FixedString compiler(40);
    qvccmp(compiler, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (!reportLine(unit, "Fortran compiler = %t", compiler, 0, err)) return;

    const BasicSettings& b = qvbas1;
    if (!reportLine(unit, "Full path name of EXE known = %t", b.ExePathKnown ? "yes" : "no", 0, err)) return;
    if (b.ExePathKnown && !reportLine(unit, "Full path name of EXE = %t", b.ExePath, 0, err)) return;
    if (!reportLine(unit, "Current directory known = %t", b.CurrentDirKnown ? "yes" : "no", 0, err)) return;
    if (b.CurrentDirKnown) reportLine(unit, "CurrentDirectory = %t", b.CurrentDir, 0, err);
}

// dro (WHICH 'o': delete when the run ends without an error) and dre (WHICH
// 'e': delete when it ends with one).
void selectDelete(char which, CharField effect, CharField err) {
    OptionFiles& kept = files();
    const bool onError = which == 'e';
    bool chosen = false;
    int chosenUnit = 0;
    FixedString chosenName(kNameLength);
    qvdfro(onError ? "?e" : "?o", chosen, chosenUnit, chosenName, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (chosen) {
        effect.assign(onError ? "DRE already chosen" : "DRO already chosen");
        return;
    }

    int unit = 0;
    if (!takeUnit(unit, "", err)) return;
    qvto(R"(\n FILE TO DELETE IF RUN OK)", err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    bool opened = false;
    opfile(unit, "wro", "formatted", kept.deleteName, opened, err);
    if (failedWithTrace(err, kBasicOptionsTrace)) return;
    if (!opened) {
        effect.assign("(Could not open file to delete)");
        giveBack(unit, err);
        return;
    }
    effect.assign(onError ? "Deleting specified file if run with errors"
                          : "Deleting specified file if run ok");
    bool on = true;
    qvdfro(onError ? "se" : "so", on, unit, kept.deleteName, err);
    failedWithTrace(err, kBasicOptionsTrace);
}

// Writes the menu: the top part with the options in effect, then the
// bottom part with the instructions.
bool showMenu(bool bat, bool bpr, char sti, bool sif, bool log, CharField err) {
    qvdbop("QOLVENT", "top", bat, bpr, sti, sif, log, err);
    if (failedWithTrace(err, "QVCBOP")) return false;
    qvdbop("QOLVENT", "bot", bat, bpr, sti, sif, log, err);
    return !failedWithTrace(err, "QVCBOP");
}

}  // namespace

void qvbop(std::string_view word, bool& isbop, CharField /*err*/) {
    const std::string_view w = trimRight(word);
    isbop = std::find(kCodes.begin(), kCodes.end(), w) != kCodes.end();
}

void qvpbop(char onoff, std::string_view opt, bool& bat, bool& bpr, char& sti, bool& sif,
            bool& log, CharField effect, std::string_view ident, bool& templog, bool& rpt,
            bool& klg, CharField err) {
    effect.fill(' ');
    if (onoff != '+' && onoff != '-') {
        failHere(err, "E-Unexpcted ONOFF", kBasicOptionsTrace, true);
        return;
    }
    const std::string_view code = trimRight(opt);
    if (onoff == '-') {
        deselect(code, bat, bpr, sti, sif, log, rpt, klg, effect, err);
        return;
    }

    if (code == "bat") {
        bat = true;
        effect.assign("Running in batch");
    } else if (code == "bpr") {
        bpr = true;
        effect.assign("Brief prompts");
    } else if (code == "sti" || code == "asi") {
        selectStoredInput(code == "asi", bat, sti, sif, log, effect, err);
    } else if (code == "sif") {
        selectSif(bat, sti, sif, effect, err);
    } else if (code == "log") {
        selectLog(bat, sti, sif, log, effect, ident, templog, err);
    } else if (code == "rpt") {
        selectReport(rpt, effect, err);
    } else if (code == "klg") {
        klg = true;
        effect.assign("Keeping temporary log file");
    } else if (code == "whs") {
        qvbas1.WriteSparse = true;
        effect.assign("Writing Header Arrays in sparse format");
    } else if (code == "esh") {
        qvbas1.EchoSparse = true;
        effect.assign("Echoing sparse header reads and writes");
    } else if (code == "dro" || code == "dre") {
        selectDelete(code[2], effect, err);
    } else {
        invalidOption(bat, sti, effect, err);
    }
}

void qvsbop(bool bat, bool bpr, CharField err) {
    if (bat) qvsrec(false);
    if (bpr) qvsfpr(false);

    bool open = false;
    int reportUnit = 0;
    qvrpt(open, reportUnit, err);
    if (failedWithTrace(err, "QVSBOP")) return;
    if (open) {
        FixedString release(kReleaseLineLength);
        relinf(release, err);
        if (failedWithTrace(err, "QVSBOP")) return;
        // The release line from its 19th character: "9.0-003  August 2006>".
        qvtowe('f', reportUnit, 'a', "Release = " + std::string(release.view().substr(18)));
    }

    char letter = 'n';
    int stiUnit = 0;
    qvsti(letter, stiUnit, err);
    if (failedWithTrace(err, "QVSBOP")) return;
    if (letter == 'u' || letter == 'a') {
        qvfnrp(letter == 'u' ? "STI file" : "ASI file", stiUnit, err);
        failedWithTrace(err, "QVSBOP");
    }
}

void qvcbop(std::string_view ident, bool fromkeys, bool cmdonly, CharField err) {
    const BasicSettings& b = qvbas1;
    const bool fromCommandLine = fromkeys && (b.StiGiven || b.CmfGiven || b.LogGiven || b.LonGiven);

    bool bat = fromCommandLine && (b.StiGiven || b.CmfGiven);
    bool bpr = false;
    char sti = 'n';
    bool sif = false;
    bool log = false;
    bool templog = true;
    bool rpt = false;
    bool klg = false;
    FixedString effect(kErrorTextLength);

    bool interactive = true;
    if (fromCommandLine) {
        // A silent run (-los) that its LOG file has not taken over by the
        // end of this step is silent no more: the terminal shows what the
        // temporary LOG took meanwhile, and then every line as with -lon.
        const std::int64_t silentFrom = silentStartMark();
        qvto(R"(\n (Processing command line options.)\n)", err);
        if (isError(err)) endSilentStart(silentFrom);
        if (failedWithTrace(err, "QVCBOP")) return;
        if (b.LogGiven || b.LonGiven) {
            qvpbop('+', "log", bat, bpr, sti, sif, log, effect, ident, templog, rpt, klg, err);
            if (templog) endSilentStart(silentFrom);
            if (failedWithTrace(err, "QVCBOP")) return;
        }
        if (b.StiGiven) {
            qvpbop('+', "sti", bat, bpr, sti, sif, log, effect, ident, templog, rpt, klg, err);
            if (failedWithTrace(err, "QVCBOP")) return;
        }
        interactive = !cmdonly;
    }

    if (interactive) {
        if (!showMenu(bat, bpr, sti, sif, log, err)) return;
        FixedString line(kSelectionLength);
        FixedString option(3);
        for (;;) {
            qvto("Your selection >", err);
            if (failedWithTrace(err, "QVCBOP")) return;
            qvincs(line, err);
            if (failedWithTrace(err, "QVCBOP")) return;
            zmtrcs(line, "LOWER", err);
            if (failedWithTrace(err, "QVCBOP")) return;
            if (line.trimmed().empty()) break;
            if (line[0] == '/') {
                if (!showMenu(bat, bpr, sti, sif, log, err)) return;
                continue;
            }
            if (line[0] == '?') {
                qvhop(line.field().sub(1, kSelectionLength - 1), 3, option, err);
                if (failedWithTrace(err, "QVCBOP")) return;
                continue;
            }
            const bool off = line[0] == '-';
            const std::string_view code = line.view().substr(off ? 1 : 0, 3);
            qvpbop(off ? '-' : '+', code, bat, bpr, sti, sif, log, effect, ident, templog, rpt, klg, err);
            if (failedWithTrace(err, "QVCBOP")) return;
            qvto1(R"(%t\n)", effect, 0, err);
            if (failedWithTrace(err, "QVCBOP")) return;
        }
    }

    qvsbop(bat, bpr, err);
    if (failedWithTrace(err, "QVCBOP")) return;
    // Answered from the command line alone, the temporary LOG goes on while
    // it is the LOG: without -log or -lon, and when their LOG file could not
    // be opened at the terminal (the run goes on, and the temporary LOG then
    // holds its lines); otherwise it ends here.
    if (cmdonly && templog) return;
    qvtlg(templog, klg, err);
    failedWithTrace(err, "QVCBOP");
}

bool startLogInUse() {
    FixedString own = newErrorText();
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, own);
    return !isError(own) && letter != 'n' && runFileOf(unit) == RunFile::StartLog;
}

void qvibop(CharField line, int maxlen, CharField option, bool& isbop, bool& allhelp,
            CharField err) {
    isbop = false;
    allhelp = false;
    bool found = false;
    int start = 0;
    int end = 0;
    for (;;) {
        qvgnwl(line, 1, found, start, end, err);
        if (failedWithTrace(err, "QVIBOP")) return;
        if (found) break;
        qvto("Please enter help option", err);
        if (failedWithTrace(err, "QVIBOP")) return;
        qvincs(line, err);
        if (failedWithTrace(err, "QVIBOP")) return;
    }
    const std::string_view word =
        line.view().substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
    if (word == "?") {
        allhelp = true;
        option.fill(' ');
    } else {
        option.assign(word.substr(0, static_cast<std::size_t>(std::max(maxlen, 0))));
    }
    qvbop(option, isbop, err);
}

void qvhop(CharField line, int maxlen, CharField option, CharField err) {
    bool isbop = false;
    bool allhelp = false;
    qvibop(line, maxlen, option, isbop, allhelp, err);
    if (failedWithTrace(err, "QVHOP")) return;
    if (!isbop && !allhelp) {
        qvto1(" Either '%t' is not an option or no help is available yet.", option, 0, err);
        failedWithTrace(err, "QVHOP");
        return;
    }
    qvbhop(option, allhelp, err);
    failedWithTrace(err, "QVHOP");
}

void qvdbsl(int n, std::span<std::int32_t> flags, CharField err) {
    n = std::clamp<int>(n, 0, static_cast<int>(flags.size()));
    qvto(R"(\n Setting DEBUG options)", err);
    if (failedWithTrace(err, "QVDBSL")) return;
    for (int k = 0; k < n; ++k) flags[static_cast<std::size_t>(k)] = 0;

    qvto(R"(\n Enter the total number of DEBUG options:)", err);
    if (failedWithTrace(err, "QVDBSL")) return;
    int count = 0;
    qvbet(0, std::min(n, kMostDebugNumbers), count, err);
    if (failedWithTrace(err, "QVDBSL")) return;

    qvto(R"(\n Enter the list of DEBUG numbers:)", err);
    if (failedWithTrace(err, "QVDBSL")) return;
    std::array<int, kMostDebugNumbers> numbers{};
    qvinia(kMostDebugNumbers, numbers, 1, count, 1, err);
    if (failedWithTrace(err, "QVDBSL")) return;

    for (int k = 0; k < count; ++k) {
        const int number = numbers[static_cast<std::size_t>(k)];
        if (number >= 1 && number <= n) {
            flags[zeroBased(number)] = 1;
            continue;
        }
        qvto1(" DEBUG option number %i is %s", "invalid and has been ignored.", number, err);
        if (failedWithTrace(err, "QVDBSL")) return;
        bool recovery = false;
        qvrec(recovery, err);
        if (failedWithTrace(err, "QVDBSL")) return;
        if (!recovery) {
            failHere(err, kNonRecoveryError, "QVDBSL", false);
            return;
        }
    }
}

}  // namespace services
