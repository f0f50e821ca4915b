// The option statements of the Command file, and the run's LOG file.
#include "command/option_statements.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "command/caller_code.h"
#include "command/check_on_read.h"
#include "command/option_records.h"
#include "command/statement_accessors.h"
#include "command/statement_steps.h"
#include "command/statement_store.h"
#include "platform/interrupts.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/duplicate_policy.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_start.h"
#include "services/stored_input.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "stores/memory_work_files.h"

namespace command {

namespace {

using program::zgdspi;
using program::zgdspl;
using program::zgpf1;
using services::CharField;
using services::FixedString;

// Names this routine in the failure and LOG-header calls: OptionRun hands it to StatementSteps,
// and zgopcf and openLogFile pass it on directly.
constexpr std::string_view kOptionStatementsTrace = "ZGOPCF";
// The length of a name (the LOG file's, the Command-file stem) and of a
// word read whole.
constexpr std::size_t kOptionNameLength = 512;
// The value of an "initialise coefficients" statement is read into this
// many characters, and a memory-sharing word is kept in this many.
constexpr std::size_t kInitialiseValueLength = 80;
// Must hold the longest word that shareMemory compares, "no_coeff" with 8 characters.
constexpr std::size_t kShareWordLength = 20;
// The value of a "complementarity subtotals" statement is read into this
// many characters.
constexpr std::size_t kSubtotalsValueLength = 80;
// Valid display settings.
constexpr int kLeastDisplayWidth = 70;
// The refusal texts in displayNumbers spell out 70, 200, 20 and 10 as plain text, so a changed
// limit needs its message changed as well.
constexpr int kMostDisplayWidth = 200;
constexpr int kLeastDisplayLength = 20;
constexpr int kMostDisplayDecimals = 10;
// The largest redo-step minimum fraction, a single-precision constant.
constexpr float kMostRedoStepFraction = 0.9f;

// A yes/no statement: its leading words, the setting it gives the answer
// (or, when NEGATED, the opposite), and its two confirmation texts.
struct YesNo {
    // Leading words as typed in the Command file, without the "=".
    std::string_view phrase;
    // A reference, so yesNos writes straight into the caller's record; the record has to outlive
    // the list.
    bool& setting;
    // True where the statement and the setting have opposite senses. "simulation = no ;" gives the
    // answer false, which is stored as NoSimulation = true.
    bool negated;
    // Goes with the answer to the statement, not with the value of the setting. For the negated
    // "NIR", the answer yes is confirmed with "Not doing iterative refinement of solutions" while
    // IterativeRefinement becomes false.
    std::string_view yes;
    std::string_view no;
};

// One call of zgopcf: the settings, the error text, the Command-file stem
// and whether it may be used.
struct OptionRun : StatementSteps {
    // Ties the steps to the shared statement store qvcm and to the caller's error text. Both the
    // caller code and the settings are held without a copy, so they must stay alive as long as the
    // run does.
    OptionRun(std::string_view caller, OptionSettings& settings, CharField err)
        : StatementSteps(kOptionStatementsTrace, qvcm, err), caller(caller), s(settings) {}
    std::string_view caller;
    // Settings are changed in place as statements are taken, so a later failure leaves the earlier
    // changes standing.
    OptionSettings& s;

    // The yes/no statements of LIST, in order.
    bool yesNos(std::initializer_list<YesNo> list) {
        // Stops at the first failure; entries before it have already been stored, and those after
        // it are not looked at.
        for (const YesNo& y : list) {
            // The answer starts from the present setting, turned into the statement's sense. An
            // answer that yesNo leaves alone is turned back below and gives the same setting:
            // NoSimulation false becomes answer true, then false again.
            bool answer = y.negated ? !y.setting : y.setting;
            if (!yesNo(y.phrase, answer, y.yes, y.no)) return false;
            y.setting = y.negated ? !answer : answer;
        }
        return true;
    }
};

// Two statements of which at most one may be given, each with its value
// in word 4: WHICH := 0 neither, 1 the first, 2 the second, whose value is
// in VALUE. Both are refused with the message of the two pieces.
bool oneOfTwo(OptionRun& r, std::string_view first, std::string_view second, CharField value, int& which,
              std::string_view refusal1, std::string_view refusal2) {
    // The second value needs its own field of the same length, or it would overwrite the first
    // before it is known which statement was given.
    FixedString other(value.size());
    int foundFirst = 0;
    int foundSecond = 0;
    // Both statements are looked up before either is judged, so that the pair can be refused
    // together. WHICH is not set when one of the look-ups fails.
    if (!r.word(first, 4, foundFirst, value) || !r.word(second, 4, foundSecond, other)) return false;
    if (foundFirst == 1 && foundSecond == 1) {
        if (!r.say2(refusal1, refusal2)) return false;
        return r.fail(services::kNonRecoveryError);
    }
    // With neither statement WHICH is 0, and callers must test for that before they use VALUE.
    which = foundFirst == 1 ? 1 : foundSecond == 1 ? 2 : 0;
    // Moves the second statement's value to where the first one's would be, so the caller reads
    // one field whichever form was used.
    if (which == 2) value.assign(other);
    return true;
}

// ---- The LOG statements

// Opens the LOG file NAME (already in the LOG-file name of qvbas1) in MODE
// on a unit taken here; the unit is given back when the file is not made
// the run's LOG.
bool openLogFile(OptionRun& r, char mode, std::string_view ident) {
    // The opening runs whole: a signal that comes meanwhile is acted on once
    // the LOG file holds the run's lines (the temporary LOG's, or its
    // header). Acted on in between, it would leave the LOG empty and the
    // record in the temporary LOG.
    const platform::interrupts::Deferred whole;
    services::BasicSettings& b = services::qvbas1;
    int unit = 0;
    FixedString description(6, "LOGUN ");
    services::qvuni2("new", unit, description, r.err);
    if (!r.traced()) return false;
    // Uses an error text of its own, so that giving the unit back cannot disturb the error already
    // recorded in r.err. It captures UNIT by reference and so must be called after the unit has
    // been taken.
    const auto giveBack = [&] {
        FixedString ignored = services::newErrorText();
        services::qvunit("end", unit, ignored);
    };
    // Taken for the LOG: the opener refuses a terminal as the log file.
    services::markRunFile(unit, services::RunFile::StatementLog, r.err);
    if (!r.traced()) {
        giveBack();
        return false;
    }
    // Mode 'b' stands for the LOG file and the terminal, any other mode for the LOG file alone.
    // logStatements passes 'b' or 'l'.
    if (!r.say(mode == 'b' ? R"(\n (Writing output to log file, and also to the terminal.))"
                           : R"(\n (Writing output to log file only.))")) {
        giveBack();
        return false;
    }

    // The stem is put into the name before the test for "yes" below, so that test sees the
    // finished name.
    if (!r.replaceStem(b.LogName)) {
        giveBack();
        return false;
    }
    // "yes" in place of a name asks for a LOG named after the Command file. It is therefore not
    // taken as a file name itself, in whatever case it is written.
    if (services::equalIgnoringCase(b.LogName.trimmed(), "yes")) {
        // A name can be built from the stem only when findStem has marked the stem usable;
        // otherwise the statement is refused before anything is opened.
        if (!r.stemUsable) {
            giveBack();
            if (!r.say(mode == 'b' ? R"(\n \%\% "log file = yes ;" statement not allowed\n%s)"
                                   : R"(\n \%\% "log only = yes ;" statement not allowed\n%s)",
                       R"(    because Command file name does not end with ".CMF".)"))
                return false;
            return r.fail(R"(E-"Log=yes" problem)");
        }
        // With the stem "run1" the name becomes "run1.log". It is stored in the shared record,
        // where the opening below reads it.
        b.LogName.assign(std::string(r.stem.trimmed()) + ".log");
    }

    // The opening can fail in two ways, each tested below: through the error text, or quietly with
    // OPENED still false, which is turned into an error here.
    bool opened = false;
    services::opflpn(unit, b.LogName.trimmed(), "nwk", "formatted", opened, r.err);
    if (!r.traced()) {
        giveBack();
        return false;
    }
    if (!opened) {
        giveBack();
        return r.fail("E-Unable to open log file");
    }

    // A run that already has a temporary LOG carries it over and gets no new header; the path
    // after this block, without a temporary LOG, writes one.
    if (r.s.TempLogInUse) {
        services::qvplog(unit, r.err);
        if (!r.traced()) return false;
        // Cleared as soon as qvplog has succeeded and before qvslog is called, so the temporary
        // LOG no longer counts as in use even if qvslog then fails.
        r.s.TempLogInUse = false;
        services::qvslog(true, unit, mode, r.err);
        return r.traced();
    }
    // The unit is made the run's LOG first and the header is written to it afterwards; an error in
    // the first step leaves the header unwritten.
    services::qvslog(true, unit, mode, r.err);
    if (!r.traced()) return false;
    return services::writeLogHeader(unit, ident, kOptionStatementsTrace, r.err);
}

// "log file = <name> ;" (output to the LOG file and the terminal) or "log
// only = <name> ;" (to the LOG file only).
bool logStatements(OptionRun& r, std::string_view ident) {
    // Receives the value of whichever of the two statements was given; oneOfTwo sees to it that
    // there is at most one.
    FixedString name(kOptionNameLength);
    int which = 0;
    if (!oneOfTwo(r, "log file =", "log only =", name, which,
                  R"(\n "LOG FILE =" and "LOG ONLY =" cannot both occur.)", R"(\x)"))
        return false;
    // Without either, the temporary start-up LOG (or the LOG file of the
    // command line) stays the run's LOG, and the LOG name stays as it is.
    if (which == 0) return true;
    // WHICH is 1 for "log file" and 2 for "log only", in the order in which the phrases were
    // passed above.
    const char mode = which == 1 ? 'b' : 'l';
    // Stored before the checks below, since openLogFile works on the shared name and not on a
    // parameter. A refused statement thus still leaves its name in the record.
    services::qvbas1.LogName.assign(name.view());

    // qvlog reports the present state of the LOG in this letter; 'n' is treated below as no LOG
    // being open.
    char letter = 'n';
    int logUnit = 0;
    services::qvlog(letter, logUnit, r.err);
    if (!r.traced()) return false;
    // An open LOG is acceptable when it is the temporary one, which openLogFile replaces. Any
    // other open LOG makes the statement invalid.
    if (!r.s.TempLogInUse && letter != 'n') {
        if (!r.say(R"(\n \%\% LOG file command invalid since a %s.)", "log file is already open.")) return false;
        return r.fail("E-Log command invalid");
    }
    if (!openLogFile(r, mode, ident)) return false;
    r.s.TempLogInUse = false;
    return true;
}

// ---- The general option statements

// "NSC" and "NSE" are refused whatever their value.
bool withdrawnStatements(OptionRun& r) {
    // These receive statement numbers; 0 means that there is no such statement.
    int nsc = 0;
    int nse = 0;
    // Both are looked up first, so one refusal serves for either of them or for the two together.
    if (!r.next("NSC", nsc) || !r.next("NSE", nse)) return false;
    if (nsc == 0 && nse == 0) return true;
    if (!r.say2(R"(\n \%\% The statements "NSC = yes|no ;" and %t)", R"(\n  are no longer available. %t.)",
                R"("NSE = yes|no ;")", "See section 14.4 of QVD-3"))
        return false;
    return r.fail("E-NSC/NSE statements no longer available");
}

// Keeps the letter 'y' or 'n' itself, not a switch. Without the statement the setting stays as the
// caller gave it.
bool echoAllActivity(OptionRun& r) {
    int found = 0;
    char letter = ' ';
    if (!r.choice("EAA =", 3, "yn", found, letter)) return false;
    if (found == 0) return true;
    r.s.EchoAllActivity = letter;
    return r.say(letter == 'y' ? R"(\n (Echoing all activity.))" : R"(\n (Not echoing all activity.))");
}

// "DWS" sets the second switch, which the first copies; "TWC" asks whether
// terminal writes are in column order.
bool terminalStatements(OptionRun& r) {
    OptionSettings& s = r.s;
    // The answer goes straight into the second switch, so no separate test for the presence of the
    // statement is needed.
    if (!r.yesNo("DWS", s.DisplayWriteAllSteps2, "Doing displays and writes to terminal at all steps",
                 "Not doing displays and writes to terminal at all steps"))
        return false;
    // Runs whether or not "DWS" was given, so a value the caller put in DisplayWriteAllSteps is
    // replaced by that of the second switch.
    s.DisplayWriteAllSteps = s.DisplayWriteAllSteps2;
    // Turns the text setting into a yes/no for the question. The comparison is exact: any text
    // other than "col" counts as row order.
    bool columns = s.TerminalWriteOrder.trimmed() == "col";
    if (!r.yesNo("TWC", columns, "Writes to the terminal will be in column order",
                 "Writes to the terminal will be in row order"))
        return false;
    // Written back in every case that gets this far, so the setting ends as "col" or "row" even if
    // it came in blank.
    s.TerminalWriteOrder.assign(columns ? "col" : "row");
    return true;
}

// "assertions": the assertion setting; without the statement it follows
// the NAS switch.
bool assertionStatement(OptionRun& r) {
    // Depends on "NAS" having been read already; zgopcf puts this step directly after the group
    // that ends with it.
    int found = 0;
    char letter = ' ';
    if (!r.choice("assertions =", 3, "ywn", found, letter)) return false;
    if (found == 0) {
        // The record is set even without the statement, because its own start value is blank and
        // not one of the letters 'y', 'w' and 'n'.
        zgbas1.Assertions = r.s.NoAssertions ? 'n' : 'y';
        return true;
    }
    zgbas1.Assertions = letter;
    // The statement overrides "NAS" and keeps the two settings in step. "NAS = yes ;" with
    // "assertions = warn ;" ends with NoAssertions false and the letter 'w'.
    r.s.NoAssertions = letter == 'n';
    switch (letter) {
    case 'y': return r.say("(Assertion failures will be treated as fatal.)");
    case 'w': return r.say("(Will only warn about assertion failures.)");
    default: return r.say("(Will ignore any assertion failures.)");
    }
}

// The 3 is the place of the value counted from 1: "RQF", "=", then the number. The word, choice,
// real and integer steps count in this way throughout.
bool requiredFigures(OptionRun& r) {
    int found = 0;
    int figures = 0;
    if (!r.integer("RQF =", 3, found, figures)) return false;
    if (found == 0) return true;
    r.s.rvinc1 = figures;
    return r.say(R"(\n (Requiring %i figures accuracy.))", " ", figures);
}

// One display number: its statement, its range (MOST below 0: none), the
// refusal and the confirmation.
struct DisplayNumber {
    std::string_view phrase;
    // Refers to a member of zgdspi, so an accepted number is stored there directly.
    int& setting;
    int least;
    // A negative value switches the upper test off, as for the display length, where 500 passes
    // because it is at least 20.
    int most;
    std::string_view refusal;
    std::string_view confirmation;
};

// Works through a table, so another number of this kind needs one more row and no further code.
// The statements are taken in the order of the rows.
bool displayNumbers(OptionRun& r) {
    const DisplayNumber numbers[] = {
        {"display width =", zgdspi.PageWidth, kLeastDisplayWidth, kMostDisplayWidth,
         R"(\n \%\% Display width must be between 70 and 200.)", R"(\n (Display file width set to %i.))"},
        {"display length =", zgdspi.PageLength, kLeastDisplayLength, -1,
         R"(\n \%\% Display length must be at least 20.)", R"(\n (Display file length set to %i.))"},
        {"display decimals =", zgdspi.Decimals, 0, kMostDisplayDecimals,
         R"(\n \%\% Display decimals must be between 0 and 10.)",
         R"(\n (%i figures after decimal place in display files.))"},
    };
    for (const DisplayNumber& d : numbers) {
        int found = 0;
        int n = 0;
        if (!r.integer(d.phrase, 4, found, n)) return false;
        // An absent statement leaves its setting alone and the loop goes on to the next number.
        if (found == 0) continue;
        // Both limits are themselves allowed: widths 70 and 200 pass, 69 and 201 are refused. The
        // lower limit 0 keeps negative decimals out.
        if (n < d.least || (d.most >= 0 && n > d.most)) {
            if (!r.say(d.refusal)) return false;
            return r.fail(services::kNonRecoveryError);
        }
        // Stored after the range test, so a refused number does not reach zgdspi; numbers accepted
        // from earlier rows stay.
        d.setting = n;
        if (!r.say(d.confirmation, " ", n)) return false;
    }
    return true;
}

// "NWT = yes ;" chooses Newton's method; once chosen in the Command file,
// the Newton switch, the Newton correction and the first report go on.
bool newtonMethod(OptionRun& r) {
    // The answer is kept apart from the general switch r.s.Newton, so that a choice made in the
    // Command file can be told from one made elsewhere.
    if (!r.yesNo("NWT", newtl.ChosenInCommandFile, "Using Newtons method", "Not using Newtons method"))
        return false;
    // Works in one direction: "NWT = no ;" does not clear the Newton switch, the correction or the
    // report, so values they already had remain.
    if (newtl.ChosenInCommandFile) {
        r.s.Newton = true;
        newtl.CorrectionAdded = true;
        newtrptlog.AtStart = true;
    }
    return true;
}

// Runs after newtonMethod and can therefore undo the report at the start which that step switched
// on.
bool newtonReports(OptionRun& r) {
    int found = 0;
    float threshold = 0.0f;
    if (!r.real("report newton min_error =", 5, found, threshold)) return false;
    if (found == 1) {
        // A threshold alone is enough to turn on the report at the start, unless "report newton
        // errors = none ;" follows it below.
        newtr = threshold;
        newtrptlog.AtStart = true;
        if (!r.sayReal("(Will only report equations where %t exceeds %r.)", "Newton residual", threshold))
            return false;
    }
    char letter = ' ';
    // The threshold and the choice are separate statements, and a Command file may hold both; the
    // choice is applied second.
    if (!r.choice("report newton errors =", 5, "ifsan", found, letter)) return false;
    if (found == 0) return true;
    NewtonReports& p = newtrptlog;
    switch (letter) {
    case 'i':
        p.AtStart = true;
        return r.say("(Report Newton errors at the start)");
    case 'f':
        // Reports after the simulation imply the one at the start, but do not clear wider choices
        // that were already on.
        p.AfterSimulation = p.AtStart = true;
        return r.say("(Report Newton errors after the simulation)");
    case 's':
        // Reports after each subinterval include the one after the simulation and the one at the
        // start; AtAllStages is left as it was.
        p.AfterEachSubinterval = p.AtStart = p.AfterSimulation = true;
        return r.say("(Report Newton errors after each subinterval)");
    case 'a':
        p.AtStart = p.AfterEachSubinterval = p.AfterSimulation = p.AtAllStages = true;
        return r.say("(Report Newton errors at all stages)");
    default:
        // Turns off the report at the start too, even if "NWT" or the minimum error had just
        // turned it on. The threshold newtr and MainProgramMark keep their values.
        p.AtStart = p.AfterEachSubinterval = p.AfterSimulation = p.AtAllStages = false;
        return r.say("(Do not report Newton errors)");
    }
}

// The letters 'a', 'l' and 'n' go straight into the two settings, with no confirmation asked for
// here. "SUP" is not looked at when "SSL" fails.
bool solutionLetters(OptionRun& r) {
    int found = 0;
    return r.choice("SSL =", 3, "aln", found, r.s.SSL) && r.choice("SUP =", 3, "aln", found, r.s.SUP);
}

// A file named by the statement PHRASE (its name word W), "<cmf>"
// replaced; FOUND tells whether it was named.
bool namedFile(OptionRun& r, std::string_view phrase, int w, bool& named, CharField name) {
    // W counts from 1 and includes the "=": in "SVI file = <name>" the name is word 4, in "closure
    // information file = <name>" word 5.
    int found = 0;
    if (!r.word(phrase, w, found, name)) return false;
    named = found == 1;
    // The stem is replaced only in a name that was given; without the statement the step succeeds
    // and NAMED is false.
    return !named || r.replaceStem(name);
}

// The check-on-read statements, into zgchel; a "yes" is kept as 'f' for
// sets, elements and coefficients.
bool checkOnRead(OptionRun& r) {
    // Entries 0, 1 and 2 of zgchel are for sets, elements and coefficients, and entry 3 is for the
    // exact check. The exact statement is taken first, so that the search for leftover
    // "check-on-read" statements does not meet it.
    int found = 0;
    char letter = ' ';
    // "warn" is offered as a valid letter although it is not allowed, so that it can be refused
    // below with a message of its own.
    if (!r.choice("check-on-read exact =", 4, "ywn", found, letter)) return false;
    if (found == 1) {
        if (letter == 'w') {
            if (!r.say(R"(\n \%\% The statement "check-on-read exact = warn ;" %s.)", "is not allowed"))
                return false;
            return r.fail("E-Unexpected check-on-read statement");
        }
        zgchel[3] = letter;
    }

    if (!r.choice("check-on-read all =", 4, "ywn", found, letter)) return false;
    if (found == 1) {
        // One "all" statement fills the three entries alike, and the single statements are then
        // ruled out.
        zgchel[0] = zgchel[1] = zgchel[2] = letter;
        int other = 0;
        // The short phrase matches whichever of the single statements is present, so one search is
        // enough to detect a conflict with "all".
        if (!r.next("check-on-read", other)) return false;
        if (other != 0) {
            if (!r.say(R"(\n \%\% Since is a "check-on-read all" statement,\n%s)",
                       R"(  cannot have any "check-on-read coeff|sets|elem" ones.)"))
                return false;
            return r.fail("E:Check-on-read problem");
        }
    } else {
        constexpr std::string_view singles[] = {"check-on-read sets =", "check-on-read elements =",
                                                "check-on-read coefficients ="};
        // The order of SINGLES must match the order of the entries in zgchel, because K indexes
        // both.
        for (std::size_t k = 0; k < std::size(singles); ++k)
            if (!r.choice(singles[k], 4, "ywn", found, zgchel[k])) return false;
    }
    // Stops before entry 3, so "check-on-read exact = yes ;" keeps its 'y'. It runs with or
    // without statements, so a 'y' that was there beforehand also becomes 'f'.
    for (std::size_t k = 0; k < 3; ++k)
        if (zgchel[k] == 'y') zgchel[k] = 'f';
    return true;
}

// The policy is kept by qvdphs and not in the option settings; without the statement qvdphs is not
// called here.
bool duplicateHeaders(OptionRun& r) {
    int found = 0;
    char letter = ' ';
    if (!r.choice("duplicate headers =", 4, "dkwi", found, letter)) return false;
    if (found == 0) return true;
    // Needed as an argument of the call; its value is not used here.
    char occurred = ' ';
    services::qvdphs('s', letter, occurred, 0, r.err);
    if (!r.traced()) return false;
    // The bracket opened in this text is closed by the second text put in for %s, so the two must
    // be changed together.
    constexpr std::string_view fatal = R"((Duplicate headers on any file are a fatal error.\n%s)";
    constexpr std::string_view notFatal = R"((Duplicate headers on any file are not a fatal error.\n%s)";
    switch (letter) {
    case 'd': return r.say(fatal, " A new file with them will be DELETED.)");
    case 'k': return r.say(fatal, " A new file with them will be KEPT.)");
    case 'w': return r.say(notFatal, " A warning only will be issued.)");
    default: return r.say(notFatal, " They will be ignored - not even a warning  will be issued.)");
    }
}

bool elementStyle(OptionRun& r) {
    int found = 0;
    char letter = ' ';
    if (!r.choice("set elements read style =", 6, "zf", found, letter)) return false;
    if (found == 0) return true;
    // One switch covers both styles: true for "zemlo", false for "flexible".
    r.s.ZemloElementStyle = letter == 'z';
    return r.say(letter == 'z' ? "(Will check set elements read using ZEMLO style syntax.)"
                               : "(Will check set elements read using flexible style syntax.)");
}

// ---- Complementarities

bool approxRunSteps(OptionRun& r) {
    // Without the statement the setting is left alone, so the -1 from optionSettingsAtStart can
    // remain and must be expected by readers of the setting.
    int found = 0;
    int steps = 0;
    if (!r.integer("complementarity steps_approx_run =", 4, found, steps)) return false;
    if (found == 0) return true;
    // Checked before it is stored, so a given number below 1 does not replace the earlier setting.
    if (steps < 1) return r.fail("E-Must be at least 1 Euler step in approx run");
    r.s.ApproxRunEulerSteps = steps;
    return r.say(R"(\n (Approximate run will use %i Euler steps.))", " ", steps);
}

// The fraction is stored before it is checked.
bool redoStepFraction(OptionRun& r) {
    int found = 0;
    float fraction = 0.0f;
    if (!r.real("complementarity redo_step_min_fraction =", 4, found, fraction)) return false;
    if (found == 0) return true;
    r.s.RedoStepMinFraction = fraction;
    // Both ends are allowed: 0 and 0.9 pass, 0.95 and -0.1 are refused.
    if (fraction < 0.0f || fraction > kMostRedoStepFraction) {
        if (!r.say(R"(\n \%\% redo_step_min_fraction value must be %t)", "between zero and 0.9.")) return false;
        return r.fail("E-Unexpected redo_step_min_fraction");
    }
    return r.sayReal("(Complmentarities: redo_step_min_fraction set at %r.)", " ", fraction);
}

bool stateBoundErrors(OptionRun& r) {
    int found = 0;
    char letter = ' ';
    if (!r.choice("complementarity state/bound_error =", 4, "fw", found, letter)) return false;
    if (found == 0) return true;
    // True makes these errors fatal; without the statement the shared switch keeps its value.
    program::cplog6 = letter == 'f';
    return r.say(letter == 'f' ? "(State/bound errors for complementarities will be fatal.)"
                               : "(State/bound errors for complementarities will not be fatal.)");
}

// "complementarity subtotals = approximate|accurate ... ;": its value may
// run over several words; only the first two characters of its first word
// count. Without the statement the subtotals follow the approximate run.
bool subtotalsRun(OptionRun& r) {
    // Read with next and wordOf instead of choice, because the value need not be a single word.
    constexpr std::string_view phrase = "complementarity subtotals";
    int nstat = 0;
    if (!r.next(phrase, nstat)) return false;
    if (nstat == 0) {
        // Uses DoApproxRun as it stands after "complementarity do_approx_run" was read, which is
        // why complementarities takes that statement first.
        program::cplog8 = r.s.DoApproxRun;
        return true;
    }
    FixedString value(kSubtotalsValueLength);
    // wordOf counts from 0, unlike word and choice: 0 "complementarity", 1 "subtotals", 2 "=", 3
    // the first word of the value.
    if (!r.wordOf(nstat, 3, value)) return false;
    // "approximate", "Approx" and "ap" all give "ap" and are accepted; a lone "a" matches neither
    // "ap" nor "ac" and is refused.
    FixedString head(2);
    head.assign(value.view().substr(0, 2));
    const bool approximate = services::equalIgnoringCase(head, "ap");
    if (!approximate && !services::equalIgnoringCase(head, "ac")) {
        if (!r.say2(R"(\n \%\% Invalid statement "COMPLEMENTARITY SUBTOTALS = %t")",
                    R"(\n   [Should be "APPROXIMATE" or "ACCURATE" after "=".])", value))
            return false;
        return r.fail(services::kNonRecoveryError);
    }

    // A second such statement is refused as the accessors refuse one.
    int repeated = 0;
    // Asks for the same phrase again; a number other than 0 means that a second statement exists.
    // It is checked before cplog8 is set.
    if (!r.next(phrase, repeated)) return false;
    if (repeated != 0) {
        StatementStore& q = qvcm;
        showRepeatedStatement(phrase, repeated, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, r.err);
        if (!r.traced()) return false;
        return r.fail("E-Repeated command not allowed here");
    }
    program::cplog8 = approximate;
    return r.say(approximate ? R"(\n (Subtotals will be calculated on approximate run.))"
                             : R"(\n (Subtotals will be calculated on accurate run.))");
}

bool approxAsSubtotal(OptionRun& r) {
    OptionSettings& s = r.s;
    // Clears whatever the caller had set, so a blank afterwards means that the statement was not
    // given.
    s.ApproxAsSubtotal = ' ';
    int found = 0;
    char letter = ' ';
    if (!r.choice("complementarity approx_as_subtot =", 4, "flyn", found, letter)) return false;
    if (found == 0) return true;
    // "yes" means the same as "first", so readers of the setting meet 'f', 'l', 'n' or blank, but
    // not 'y'.
    s.ApproxAsSubtotal = letter == 'y' ? 'f' : letter;
    switch (s.ApproxAsSubtotal) {
    case 'f': return r.say(R"(\n (Approximate solution will be first subtotal.))");
    case 'l': return r.say(R"(\n (Approximate solution will be last subtotal.))");
    default: return r.say(R"(\n (Approximate solution will not be a subtotal.))");
    }
}

// The order matters: subtotalsRun falls back on DoApproxRun, set by the first statement here.
// "do_acc_run" is stored negated, so cplog7 true means that there is no accurate run.
bool complementarities(OptionRun& r) {
    OptionSettings& s = r.s;
    return r.yesNos({{"complementarity do_approx_run", s.DoApproxRun, false,
                      "Will do approx run for complementarities", "Will not do approx run for complementarities"},
                     {"complementarity report_state_changes", s.ReportStateChanges, false,
                      "Will report state changes for complementarities",
                      "Not reporting state changes for complementarities"}}) &&
           approxRunSteps(r) &&
           r.yesNos({{"complementarity redo_steps", program::cplog5, false,
                      "Will redo steps if state changes during approx run",
                      "Will not redo steps if state changes during approx run"}}) &&
           redoStepFraction(r) && stateBoundErrors(r) &&
           r.yesNos({{"complementarity do_acc_run", program::cplog7, true,
                      "Will do accurate run for complementarities",
                      "Will not do accurate run for complementarities"}}) &&
           subtotalsRun(r) && approxAsSubtotal(r);
}

// "initialise coefficients = yes|no|<real> ;", or spelt "initialize".
bool initialiseCoefficients(OptionRun& r) {
    // Long enough for a number or a word; the text is kept because the messages below repeat it as
    // typed.
    FixedString given(kInitialiseValueLength);
    int which = 0;
    if (!oneOfTwo(r, "initialise coefficients =", "initialize coefficients =", given, which,
                  R"(\n "INITIALISE COEFFICIENTS =" and)", R"(\n "INITIALIZE COEFFICIENTS =" cannot both occur.)"))
        return false;
    // Without either spelling zgincf stays as it is; setOptionRecordStartValues starts it at true
    // and 0.0.
    if (which == 0) return true;
    const std::string_view value = given.trimmed();
    if (services::equalIgnoringCase(value, "yes")) {
        // Replaces both members, so a value left from before cannot remain beside the new switch.
        zgincf = {true, 0.0f};
        return r.say(R"(\n (Will initialise all coefficients to zero.))");
    }
    if (services::equalIgnoringCase(value, "no")) {
        zgincf = {false, 0.0f};
        return r.say(R"(\n (Will not initialise coefficients.))");
    }
    // An unreadable number is reported through VALID, while r.err tells of a failure of the
    // conversion itself; both are tested.
    bool valid = false;
    float number = 0.0f;
    services::qvchtr(value, valid, number, r.err);
    if (!r.traced()) return false;
    if (!valid) {
        if (!r.say2(R"(\n Problem interpreting "INITIALISE COEFFICIENTS =" statement)",
                    R"(\n  since "%t" does not represent a real number.)", value))
            return false;
        return r.fail(services::kNonRecoveryError);
    }
    // Reached once the number is known to be valid: "2.5" gives {true, 2.5}, confirmed with the
    // text that the user wrote.
    zgincf = {true, number};
    return r.say(R"(\n (Will initialise all coefficients to %t.))", value);
}

// ---- Memory sharing and the BR48 settings

// Every "share_memory" statement gives one word: its second word, or the
// word after an "=" there.
bool shareMemory(OptionRun& r) {
    // Statements are gathered first and judged afterwards, since several are allowed and their
    // meaning depends on the whole set and not on their order.
    std::vector<FixedString> words;
    for (;;) {
        int nstat = 0;
        if (!r.next("share_memory", nstat)) return false;
        // A statement number of 0 means that no further statement is left, and ends the loop.
        if (nstat == 0) break;
        FixedString second(kOptionNameLength);
        if (!r.wordOf(nstat, 1, second)) return false;
        // Accepts both "share_memory yes ;" and "share_memory = yes ;". Places count from 0 here,
        // so 1 is the word after the phrase and 2 the one after an "=".
        if (second.trimmed() == "=" && !r.wordOf(nstat, 2, second)) return false;
        words.emplace_back(kShareWordLength, second.view());
    }
    bool yes = false;
    bool no = false;
    bool noCoefficients = false;
    // Equal words may be repeated without effect, because they set the same flag again.
    for (const FixedString& w : words) {
        const std::string_view v = w.trimmed();
        if (services::equalIgnoringCase(v, "yes")) {
            yes = true;
        } else if (services::equalIgnoringCase(v, "no")) {
            no = true;
        } else if (services::equalIgnoringCase(v, "no_coeff")) {
            noCoefficients = true;
        }
    }
    // "yes" and "no" contradict each other, whereas "no_coeff" may stand beside either.
    if (yes && no) {
        if (!r.say2(R"(\%\% Statements "%t" and "%t" not both allowed.)", R"(\x)", "share_memory yes ;",
                    "share_memory no ;"))
            return false;
        return r.fail("E-Problem with share_memory statements");
    }
    // Applies to the caller "rv" even when the Command file has no "share_memory" statement.
    // Trailing blanks in the caller code are ignored.
    if (services::trimRight(r.caller) == "rv" && !r.s.OfferMemorySharing)
        return r.fail("E-OFFER_CSSHM problem in RUNVEK", true);
    // "no" or "no_coeff" alone leaves the shared switches untouched and prints nothing; sharing
    // needs an explicit "yes".
    if (!yes) return true;
    tables::MemoryWorkFiles& m = tables::zgmemwf;
    // This step can turn the coefficient switch on but not off, so "no_coeff" merely holds back
    // the change. The confirmation below goes by the resulting switch, not by the words given.
    if (r.s.OfferMemorySharing && !noCoefficients) m.CoefficientsShareMemory = true;
    if (!r.say(m.CoefficientsShareMemory ? " [Sharing memory.]" : " [Sharing memory, but coefficients do not.]"))
        return false;
    // Read by br48Setting to pick its defaults, so shareMemory has to run before br48Settings.
    m.SharingMemory = true;
    return true;
}

// One choice of a BR48 setting: its letter, the setting's text and the
// confirmation.
struct Br48Choice {
    // Must differ from the other letters of its list, because br48Setting takes the first match.
    char letter;
    std::string_view setting;
    std::string_view confirmation;
};

// A BR48 statement PHRASE into SETTING; without it, while memory is
// shared, SETTING takes SHARED with its confirmation.
bool br48Setting(OptionRun& r, std::string_view phrase, std::initializer_list<Br48Choice> choices,
                 services::FixedString& setting, std::string_view shared, std::string_view sharedConfirmation) {
    // The accepted letters are built from the list itself, "yfn" for the compressions, so a new
    // choice needs adding in one place only.
    std::string letters;
    for (const Br48Choice& c : choices) letters += c.letter;
    int found = 0;
    char letter = ' ';
    if (!r.choice(phrase, 4, letters, found, letter)) return false;
    if (found == 1) {
        for (const Br48Choice& c : choices) {
            if (c.letter != letter) continue;
            setting.assign(c.setting);
            return r.say(c.confirmation);
        }
    }
    // Reached when the statement was not given. Without memory sharing the setting keeps its value
    // and nothing is printed.
    if (!tables::zgmemwf.SharingMemory) return true;
    // Memory sharing replaces the earlier setting, but a statement in the Command file takes
    // precedence because it has already returned above.
    setting.assign(shared);
    // The reason fills the %t of the text, giving for example "(Will do compressions in BR48A
    // since are sharing memory.)".
    return r.say(sharedConfirmation, "since are sharing memory");
}

// While memory is shared and neither statement is given, compression becomes "yes" and the MMNZ
// rate "medium". A failure in the first setting leaves the second untouched.
bool br48Settings(OptionRun& r) {
    services::BasicSettings& b = services::qvbas1;
    return br48Setting(r, "br48 compress =",
                       {{'y', "yes", "(Will do compressions in BR48A.)"},
                        {'f', "few", "(Will do only a FEW compressions in BR48A.)"},
                        {'n', "no ", "(Will NOT do compressions in BR48A.)"}},
                       b.CompressBR48, "yes", "(Will do compressions in BR48A %t.)") &&
           br48Setting(r, "br48 increase_mmnz =",
                       {{'s', "slow", "(Will increase MMNZ slowly in BR48.)"},
                        {'m', "medium", "(Will increase MMNZ at a medium rate in BR48.)"},
                        {'f', "fast", "(Will increase MMNZ fast in BR48.)"},
                        {'v', "veryfast", "(Will increase MMNZ very fast in BR48.)"}},
                       b.IncreaseMMNZRateBR48, "medium", "(Will increase MMNZ at a medium rate in BR48 %t.)");
}

bool arithmeticProblems(OptionRun& r) {
    int found = 0;
    char letter = ' ';
    if (!r.choice("arithmetic problems =", 4, "fw", found, letter)) return false;
    if (found == 0) return true;
    // Kept in the shared basic settings and not in OptionSettings, so it reaches beyond the
    // settings of this call.
    services::qvbas1.ArithmeticProblemsFatal = letter == 'f';
    return r.say(letter == 'f' ? R"(\n (Arithmetic problems will be fatal.))"
                               : R"(\n (Arithmetic problems will not be fatal.))");
}

}  // namespace

// Builds the settings that a caller can hand to zgopcf, which changes them where a statement says
// so. Members not named here keep the defaults of the type. The shared records have their own
// start values in setOptionRecordStartValues.
OptionSettings optionSettingsAtStart() {
    OptionSettings s;
    s.SSL = 'n';
    s.SUP = 'n';
    s.LevelsResults = true;
    s.Randomize = true;
    s.ZemloElementStyle = true;
    s.DoApproxRun = true;
    s.ReportStateChanges = true;
    // Lies outside the range that approxRunSteps accepts, at least 1, so it cannot be confused
    // with a number given in the Command file.
    s.ApproxRunEulerSteps = -1;
    // Lies within the 0 to 0.9 that redoStepFraction accepts.
    s.RedoStepMinFraction = 0.005f;
    s.ApplyAutoShocks = true;
    s.OfferMemorySharing = true;
    s.LuTranspose = false;
    s.NoPostSimulation = false;
    return s;
}

// Takes the statements through one chain of && steps, so a step that returns false keeps all later
// ones from running. Nothing is returned: the caller learns of a failure from ERRTXT, and settings
// already changed are not restored. Several steps read what earlier ones stored, so moving a step
// can change the result.
void zgopcf(std::string_view caller, OptionSettings& settings, std::string_view ident, CharField errtxt) {
    // An unknown caller is refused before a statement is read or a setting changed.
    if (!isKnownCaller(caller)) {
        services::failHere(errtxt, "E-Unexpected CALLER", kOptionStatementsTrace, true);
        return;
    }
    OptionRun r{caller, settings, errtxt};
    // Must come before the chain: the LOG statements and the named files need the stem, and "log
    // file = yes ;" needs to know whether it is usable.
    r.findStem();
    OptionSettings& s = settings;
    // The sparse-array switches at the end of the chain belong to these shared basic settings, not
    // to the settings passed in.
    services::BasicSettings& b = services::qvbas1;

    // The statements in their one order; the first failure ends the call.
    const bool taken =
        logStatements(r, ident) &&
        r.yesNos({{"simulation", s.NoSimulation, true, "Doing a simulation", "Not doing a simulation"},
                  {"NIR", zgpf1.IterativeRefinement, true, "Not doing iterative refinement of solutions",
                   "Doing iterative refinement of solutions"},
                  {"CPU", zgpf1.ReportCpu, false, "Reporting CPU times", "Not reporting CPU times"}}) &&
        withdrawnStatements(r) && echoAllActivity(r) &&
        r.yesNos({{"NRP", zgpf1.ReusePivots, true, "Not reusing pivots", "Reusing pivots"},
                  {"NWE", zgpf1.WarnSolveAccuracy, true, "Not warning how well equations are solved",
                   "Warning how well equations are solved"},
                  {"IZ1", s.KeepZerosStep1, true, "Ignoring zero coefficients on step 1",
                   "Not ignoring zero coefficients on step 1"},
                  {"KZ2", s.KeepZerosLaterSteps, false, "Keeping zero coefficients on steps 2,3 etc",
                   "Not keeping zero coefficients on steps 2,3 etc"}}) &&
        terminalStatements(r) &&
        r.yesNos({{"NEQ", s.NoEquations, false, "Doing no equations", "Doing equations"},
                  {"NDS", s.NoDisplays, false, "Doing no displays", "Doing displays"},
                  {"NWR", s.NoWrites, false, "Doing no writes", "Doing writes"},
                  {"NUD", s.NoFinalUpdates, false, "Not doing the final updates", "Doing the final updates"},
                  {"NAS", s.NoAssertions, false, "Doing no assertions", "Doing assertions"}}) &&
        assertionStatement(r) && requiredFigures(r) && displayNumbers(r) &&
        r.yesNos({{"DPN", zgdspl.NewPagePerCoefficient, true,
                   "New page will be started on display file only when needed",
                   "New page will be started on display file for each coefficient"},
                  {"D1C", zgdspl.OneDimensionAsRow, true, "Will display 1-dimensional arrays as columns",
                   "Will display 1-dimensional arrays as rows"},
                  {"DOI", zgdspl.SuppressIdenticalRows, false,
                   R"("Identical" row messages will be suppressed in displays)",
                   R"("Identical" row messages will be shown in displays)"},
                  {"NEL", s.NoElementLabels, false, "No element labels will be written on text files",
                   "Element labels will be written on text files"},
                  {"M28", s.UseBR48, true, "Using BR28 routines (rather than BR48)",
                   "Using BR48 routines (rather than BR28)"}}) &&
        newtonMethod(r) &&
        r.yesNos({{"SUI", s.SaveUpdatedInitialData, false, "Saving updated formula(initial) data",
                   "Not saving updated formula(initial) data"}}) &&
        newtonReports(r) && solutionLetters(r) &&
        r.yesNos({{"statements to shock variable with none exogenous are ok", sh0x.NoneExogenousOk, false,
                   R"("Shock <x> = select from .." ok even if <x> has none exogenous)",
                   R"("Shock <x> = select from .." not ok if <x> has none exogenous)"},
                  {"levels results", s.LevelsResults, false, "Will put levels results on Solution file",
                   "Will not put levels results on Solution file"}}) &&
        namedFile(r, "closure information file =", 5, s.ClosureInformationFile, s.ClosureInformationName) &&
        namedFile(r, "SVI file =", 4, s.SviFile, s.SviName) && checkOnRead(r) && duplicateHeaders(r) &&
        r.yesNos({{"randomize", s.Randomize, false, "Randomizing at the start", "Not randomizing at the start"}}) &&
        elementStyle(r) && complementarities(r) &&
        r.yesNos({{"auto_shocks", s.ApplyAutoShocks, false, "Will appply any automatic shocks",
                   "Will not appply any automatic shocks"},
                  {"structurally singular solve modified equations", program::orsng.SolveModified, false,
                   "Will solve modified equations if structurally singular",
                   "Will not solve modified equations if structurally singular"}}) &&
        initialiseCoefficients(r) && shareMemory(r) &&
        r.yesNos({{"Markowitz pivots in BR48", zgmkow, false, "Will select Markowitz pivots in BR48",
                   "Will not select Markowitz pivots in BR48"},
                  {"br48 use_original", zg48or, false, "Will use original version of BR48 routines",
                   "Will not use original version of BR48 routines"}}) &&
        br48Settings(r) &&
        r.yesNos({{"LU decompose transpose", s.LuTranspose, false, "Will LU decompose transpose of LHS Matrix",
                   "Will LU decompose the usual LHS Matrix (not its transpose)"}}) &&
        arithmeticProblems(r) &&
        r.yesNos({{"postsim", s.NoPostSimulation, true, "Will do postsim processing",
                   "Will NOT do postsim processing"},
                  {"WHS", b.WriteSparse, false, "Writing Header arrays Sparsely",
                   "Not Writing Header arrays Sparsely"},
                  {"ESH", b.EchoSparse, false, "Echoing Sparse Header Reads and Writes",
                   "Not Echoing Sparse Header Reads and Writes"}});
    (void)taken;
}

}  // namespace command
