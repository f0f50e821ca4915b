// Naming and opening the run's files that are not data files.
#include "command/run_file_opening.h"

#include <array>
#include <string>
#include <vector>

#include "solution_headers/model_identification.h"
#include "command/caller_code.h"
#include "command/option_records.h"
#include "command/result_preambles.h"
#include "command/run_files.h"
#include "command/statement_accessors.h"
#include "command/statement_steps.h"
#include "command/verbal_description.h"
#include "command/work_files.h"
#include "headerarray/creation_info.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "run_records/shared_records.h"
#include "services/dates.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/prompted_input.h"
#include "services/prompted_open.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace command {

using program::zgpf1;
using services::CharField;
using services::FixedString;

namespace {

// The name passed to the base class for trace lines, and used directly by zgondf when it refuses
// its caller before an OpenRun exists.
constexpr std::string_view kOpeningTrace = "ZGONDF";

// A suffix of the suffix table and its length.
struct Suffix {
    // Twenty characters of storage, of which the first length count. With length 4, view() gives
    // the first 4 characters, so the unused rest of the field does not get into a file name or a
    // comparison.
    FixedString text{20};
    int length = 0;
    std::string_view view() const { return text.view().substr(0, static_cast<std::size_t>(length)); }
};

// One call of zgondf: the arguments, the Command-file stem, the suffixes
// and what the steps leave for the later ones.
struct OpenRun : StatementSteps {
    // The base class gets the trace name, the statement store and the error text, so its statement
    // readers and the service wrappers below report into the same errtxt that zgondf's caller
    // sees.
    OpenRun(RunFileArguments& run, StatementStore& store, CharField err)
        : StatementSteps(kOpeningTrace, store, err), run(run) {}

    // Held by reference: the names, switches, settings and units that the steps set are written
    // straight into the caller's records and stay there when a later step fails.
    RunFileArguments& run;
    // Filled by qvrec at the start of zgondf and handed on to takeSolutionStatements.
    bool recovery = false;
    // Filled by qvcmdf. It decides in each naming step whether the Command file's statements are
    // read or questions are asked at the terminal.
    bool cmfin = false;
    // Empty until fetchSuffixes has run, which must therefore come before a name is built or
    // stripped.
    Suffix eq, bcv, sln, xac, ewk, uwk, swk, pwk, dwk, iwk;
    // A new Equations file has been opened.
    bool newEquations = false;
    // The length of the Solution file's name less its suffix.
    int solutionStem = 0;
    // The time and date the Solution file was opened.
    FixedString tmdate{headerarray::kStampLength};
    // The coefficient-value files made.
    bool doSlc = false;
    // This flag and the next are set only for a simulation run from a Command file; from the
    // terminal both stay false.
    bool doUdc = false;
    bool doAvc = false;
    bool doCvl = false;

    // ---- Services; false after a failure, with the trace line.
    bool takeUnit(std::int32_t& unit, std::string_view description) {
        // qvuni2 wants an int reference while the shared records hold std::int32_t, hence the
        // local copy. It is written back before the error is tested.
        int u = 0;
        // The description is a field of six characters, which is why the callers pad theirs with
        // blanks.
        FixedString d(6, description);
        services::qvuni2("new", u, d, err);
        unit = u;
        return traced();
    }
    // There are two separate results. The return value is false only when an error was reported; a
    // true return with opened false means that the file could not be opened and no error text was
    // set, so the caller must test opened and choose its own message.
    bool open(int unit, std::string_view name, std::string_view status, std::string_view type, bool& opened) {
        services::opflpn(unit, services::trimRight(name), status, type, opened, err);
        return traced();
    }
    // NAME (without its suffix) with SUFFIX appended; the name opened in ACTUAL.
    bool openWithSuffix(int unit, std::string_view status, std::string_view name, const Suffix& suffix,
                        CharField actual, bool& opened) {
        // The name is trimmed first so that the suffix follows its last character and not the
        // blanks that fill the field. As with open, opened has to be tested apart from the return
        // value.
        services::opflps(unit, status, "unformatted", services::trimRight(name), suffix.view(), actual, opened, err);
        return traced();
    }
    // dest is where the line goes and unit is the file whose name is shown. The callers pass 0 for
    // the run's own output, or the file's unit twice to write a file's name into the file itself.
    bool echo(int dest, int unit, std::string_view text) {
        services::qviefn(dest, unit, text, err);
        return traced();
    }
    // After a routine that traces its own failures under this routine's
    // name (the preambles of the result files): true when it succeeded; a
    // failure is not traced again.
    bool succeeded() const { return !services::isError(err); }
    bool report(std::string_view label, int unit) {
        services::qvfnrp(label, unit, err);
        return traced();
    }
    // The lengths found here are what the stems are computed from: a name of 10 characters with a
    // suffix of 4 has a stem of 6.
    bool length(std::string_view name, std::int32_t& n) {
        n = services::nlfnam(name, 0, err);
        return traced();
    }
    // NAME with SUFFIX removed in any case.
    bool strip(CharField name, const Suffix& suffix) {
        // Lets a statement give the name with or without its suffix. openWithSuffix appends the
        // suffix afterwards, so without this step a name typed in full would end with it twice.
        services::qvomsf(name, suffix.view(), err);
        return traced();
    }
    // A name given in a statement: "<cmf>" replaced and SUFFIX stripped.
    bool given(CharField name, const Suffix& suffix) { return replaceStem(name) && strip(name, suffix); }
    // One character answered at the terminal from CHOICES (a blank allowed).
    bool answer(std::string_view choices, char& letter) {
        // ansck gives the letter in the case of CHOICES.
        FixedString ans(1);
        services::ansck(ans, choices, err);
        letter = ans[0];
        return traced();
    }
    // The Solution file's stem followed by SUFFIX, cut to a name's length.
    std::string fromSolutionStem(std::string_view suffix) const {
        // Depends on solutionStem, which is 0 until solutionFile has run; before that, and in a
        // run without a simulation, the result is SUFFIX alone. After it, a Solution name of 8
        // characters such as "run1.sl4" with a suffix of 4 leaves the stem "run1", and ".slc"
        // gives "run1.slc".
        std::string name(run.names.Solution.view().substr(0, static_cast<std::size_t>(solutionStem)));
        name += suffix;
        if (name.size() > kRunFileNameLength) name.resize(kRunFileNameLength);
        return name;
    }
};

// ---- The units and the suffixes

bool takeUnits(OpenRun& r) {
    // Each entry refers to the place in the shared records where the unit number belongs, so
    // takeUnit fills the records directly. The units are taken whether or not the run will open
    // the files; those of the SLC, CVL, UDC and AVC files are taken later, once it is known that
    // they are wanted.
    const struct {
        std::string_view description;
        std::int32_t& unit;
    } units[] = {
        {"EQSUN ", runFileUnit(unit::kEquations)}, {"DSPUN ", runFileUnit(unit::kDisplay)},
        {"BCVUN ", runFileUnit(unit::kBcv)},       {"CWKUN ", runFileUnit(unit::kCwk)},
        {"SWKUN ", runFileUnit(unit::kSwk)},       {"PWKUN ", runFileUnit(unit::kPwk)},
        {"SLNUN ", runFileUnit(unit::kSolution)},  {"DWKUN ", runFileUnit(unit::kDwk)},
        {"IWKUN ", runFileUnit(unit::kIwk)},       {"SLXUN ", runFileUnit(unit::kXac)},
        {"EWKUN ", runFileUnit(unit::kEwk)},       {"UWUN  ", runFileUnit(unit::kUw)},
        {"ENVUN ", runFileUnit(unit::kEnv)},       {"SHUN  ", runFileUnit(unit::kSh)},
        {"UXUN1 ", runFileUnit(19)},               {"UXUN2 ", runFileUnit(20)},
        {"UXUN3 ", runFileUnit(21)},               {"UXUN4 ", runFileUnit(22)},
        {"RDTUN ", rdti.Unit},                     {"E2KUN ", e2wk.Unit},
        {"PNSUN ", runFileUnit(unit::kPn0)},       {"ENSUN ", runFileUnit(unit::kEn0)},
        {"SBTUN ", runFileUnit(unit::kSbt)},
    };
    // The entries are const, but the reference inside one can still be written through. The loop
    // stops at the first failure, and the units already taken remain in the records.
    for (const auto& u : units)
        if (!r.takeUnit(u.unit, u.description)) return false;
    return true;
}

bool fetchSuffixes(OpenRun& r) {
    // Receives the suffixes that no later step here uses; each such entry overwrites the one
    // before. They are still looked up, so a failure on one of them ends the opening like a
    // failure on the others.
    FixedString unused(20);
    int unusedLength = 0;
    const struct {
        std::string_view codeword;
        CharField text;
        int& length;
    } suffixes[] = {
        {"eq", r.eq.text, r.eq.length},    {"bcv", r.bcv.text, r.bcv.length}, {"sln", r.sln.text, r.sln.length},
        {"xac", r.xac.text, r.xac.length}, {"ewk", r.ewk.text, r.ewk.length}, {"uwk", r.uwk.text, r.uwk.length},
        {"swk", r.swk.text, r.swk.length}, {"pwk", r.pwk.text, r.pwk.length}, {"dwk", r.dwk.text, r.dwk.length},
        {"iwk", r.iwk.text, r.iwk.length}, {"smd", unused, unusedLength},     {"stp", unused, unusedLength},
        {"cwk", unused, unusedLength},
    };
    // The table's references point into r, so the text and its length arrive together in the
    // matching Suffix.
    for (const auto& s : suffixes) {
        services::qvsuf(s.codeword, s.text, s.length, r.err);
        if (!r.traced()) return false;
    }
    return true;
}

// ---- The Equations and BCV files from the Command file

// The model statements: name, version number and identifier.
bool modelStatements(OpenRun& r) {
    // Reached only when no existing Equations file is used; for an existing file rmodel reads the
    // same three items from the file itself.
    ModelIdentification& m = r.run.model;
    int found = 0;
    if (!r.word("model =", 3, found, m.Name)) return false;
    int version = 0;
    if (!r.integer("version =", 3, found, version)) return false;
    // The version is 1 unless a "version =" statement was found.
    m.Version = found == 1 ? version : 1;

    // nstat is the number of the statement, and stays 0 when there is none; the identifier is then
    // left empty.
    int nstat = 0;
    if (!r.next("identifier =", nstat)) return false;
    m.Identifier.clear();
    if (nstat != 0) {
        // The text after "identifier =" and the blank after it, up to the ";".
        StatementStore& q = r.store();
        FixedString word(kStatementNameLength);
        // cmgnwc is called for the position it leaves in kafter, which marks where the free text
        // starts; the word it returns is not used.
        int kafter = 0;
        cmgnwc(word, nstat, 1, kafter, 1, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, r.err);
        if (!r.traced()) return false;
        const std::string_view text = detail::statementText(nstat, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, r.err);
        if (!r.traced()) return false;
        const std::size_t from = static_cast<std::size_t>(kafter);  // just after the blank after "="
        // Takes the text without its closing ";". For "identifier = my model;" the size is 22 and
        // from is 13, so 22 - 1 - 13 = 8 characters, "my model", are kept. For "identifier = ;"
        // the size is 14, from + 1 is not below it, and the identifier stays empty; the test also
        // keeps the unsigned subtraction from wrapping.
        if (from + 1 < text.size()) m.Identifier.assign(text.substr(from, text.size() - 1 - from));
    }
    if (!r.say(" (Model is '%t'.   Version number is %i.)", m.Name, m.Version)) return false;
    if (services::trimmedLength(m.Identifier) > 0 && !r.say(R"( (Model identifier is\b '%t'.))", m.Identifier))
        return false;
    return true;
}

// The existing Equations and BCV files of "use equations file" (NAME).
bool useExistingFiles(OpenRun& r, CharField name) {
    RunSwitches& sw = r.run.switches;
    RunFileNames& names = r.run.names;
    // Existing Equations and BCV files serve a simulation only, so a program that cannot simulate
    // refuses the statement before it touches a file.
    if (!sw.CanSimulate) {
        if (!r.say(R"(\n \%\% This program is not capable of doing simulations\n%s,)",
                   " (perhaps because there are no UPDATE statements in the model)") ||
            !r.say(R"(   so cannot use Equations file. \n%s)", "  You must use PELKO for simulations."))
            return false;
        return r.fail("E-Cannot do sim so cannot use Eq file");
    }
    const int eqUnit = runFileUnit(unit::kEquations);
    bool opened = false;
    // given changes name in place, leaving it without the Equations suffix. The BCV default
    // further down relies on that.
    if (!r.given(name, r.eq) || !r.openWithSuffix(eqUnit, "old", name, r.eq, names.Equations, opened)) return false;
    if (!opened) return r.fail("E-Could not open Equations file");
    runFileFlag(flag::kEquationsOpen) = true;
    ModelIdentification& m = r.run.model;
    // The model's name, version and identifier come from the Equations file, replacing the start
    // values set by the caller.
    closure::rmodel(eqUnit, false, "  ", m.Name, m.Version, m.Identifier, r.err);
    if (!r.traced() || !r.echo(0, eqUnit, "Using existing Equations file")) return false;

    FixedString bcvName(kRunFileNameLength);
    int found = 0;
    if (!r.word("use bcv file", 4, found, bcvName)) return false;
    if (found == 1) {
        if (!r.given(bcvName, r.bcv)) return false;
    } else {
        // Without a "use bcv file" statement the BCV file has the stem of the Equations file: name
        // was already stripped above, so openWithSuffix only has to add the BCV suffix.
        bcvName.assign(name);
    }
    const int bcvUnit = runFileUnit(unit::kBcv);
    if (!r.openWithSuffix(bcvUnit, "old", bcvName, r.bcv, names.Bcv, opened)) return false;
    if (!opened) return r.fail("E-Could not open BCV file");
    runFileFlag(flag::kBcvOpen) = true;
    // Set once both files are open. It makes equationsFiles leave their headers alone and zgondf
    // skip the Display file.
    zgpf1.FromEquationsAndBcv = true;
    return r.echo(0, bcvUnit, "Using existing Base Coefficient Values file") &&
           r.length(names.Equations, names.EquationsLength) && r.length(names.Bcv, names.BcvLength);
}

// Handles three cases in order: existing files named by "use equations file", no Equations file
// wanted, and new files. The first takes precedence, since it returns before "equations file =" is
// looked for.
bool equationsFromCommandFile(OpenRun& r) {
    RunSwitches& sw = r.run.switches;
    RunFileNames& names = r.run.names;
    ModelIdentification& m = r.run.model;
    // Start values, so that the record holds nothing from before when the function returns without
    // reading the model statements.
    m.Name.clear();
    m.Version = 1;
    m.Identifier.clear();

    FixedString name(kRunFileNameLength);
    int found = 0;
    if (!r.word("use equations file", 4, found, name)) return false;
    if (found == 1) return useExistingFiles(r, name);

    if (!r.word("equations file =", 4, found, name)) return false;
    // The switch follows the statement alone: it is set to false here when the statement is
    // missing, even if a simulation or Newton run goes on without an Equations file.
    sw.NewEquationsFile = found == 1;
    if (!sw.NewEquationsFile && !sw.Simulation && !sw.Newton) {
        // No Equations file is wanted, and so no BCV file.
        sw.Equations = false;
        return true;
    }
    if (sw.NewEquationsFile) {
        const int eqUnit = runFileUnit(unit::kEquations);
        bool opened = false;
        if (!r.given(name, r.eq)) return false;
        const bool done = r.openWithSuffix(eqUnit, "new", name, r.eq, names.Equations, opened);
        // Known from its opening, also when the echo of its name fails.
        runFileFlag(flag::kEquationsOpen) = opened;
        // An error and a file that simply did not open are told apart: the first already has its
        // error text, the second gets one on the next line.
        if (!done) return false;
        if (!opened) return r.fail("E-Could not open Equations file");
        r.newEquations = true;
        if (!r.echo(0, eqUnit, "New Equations file is") || !r.report("equations file", eqUnit) ||
            !r.length(names.Equations, names.EquationsLength))
            return false;
    }

    if (sw.CanSimulate) {
        FixedString bcvName(kRunFileNameLength);
        if (!r.word("BCV file =", 4, found, bcvName)) return false;
        // Without a "BCV file =" statement the file is still made, because a program that can
        // simulate needs it, but it is marked as temporary.
        sw.TemporaryBcvFile = found == 0;
        if (!sw.TemporaryBcvFile) {
            if (!r.given(bcvName, r.bcv)) return false;
        } else if (r.stemUsable) {
            // The temporary file takes the Command file's stem when that can be used.
            bcvName.assign(r.stem);
        } else {
            FixedString temporary(kRunFileNameLength);
            services::qvtmpn(".bcv", temporary, r.err);
            if (!r.traced()) return false;
            const std::string_view t = temporary.trimmed();
            // qvtmpn was asked for a name ending in ".bcv". The last 4 characters are cut because
            // openWithSuffix appends the suffix itself; "abc.bcv" has 7 characters and leaves
            // "abc".
            bcvName.assign(t.substr(0, t.size() - 4));
        }
        const int bcvUnit = runFileUnit(unit::kBcv);
        bool opened = false;
        const bool done = r.openWithSuffix(bcvUnit, "new", bcvName, r.bcv, names.Bcv, opened);
        runFileFlag(flag::kBcvOpen) = opened;
        if (!done) return false;
        if (!opened) return r.fail("E-Could not open BCV file");
        // A temporary BCV file is neither echoed nor reported, as the user did not ask for it; its
        // length is still recorded below.
        if (!sw.TemporaryBcvFile &&
            (!r.echo(0, bcvUnit, "New Base Coefficient Values file is") || !r.report("bcv file", bcvUnit)))
            return false;
        if (!r.length(names.Bcv, names.BcvLength)) return false;
    }
    return modelStatements(r);
}

// ---- The Equations and BCV files from the terminal

bool equationsFromTerminal(OpenRun& r) {
    // Terminal counterpart of equationsFromCommandFile. It has three outcomes: existing files, a
    // new Equations file with a BCV file named after it, or no Equations file, with the model's
    // identification typed in and just a BCV file made.
    RunSwitches& sw = r.run.switches;
    RunFileNames& names = r.run.names;
    ModelIdentification& m = r.run.model;
    const int eqUnit = runFileUnit(unit::kEquations);
    const int bcvUnit = runFileUnit(unit::kBcv);
    bool opened = false;

    // The loop is there for the existing files. An Equations file that was not opened brings the
    // question back, so the user can try another name or answer no; every other path leaves by
    // break or return.
    for (;;) {
        // Reset on each pass. A program that cannot simulate is not asked and goes on as if the
        // answer were no; a blank answer also counts as no, because only 'y' is tested for.
        char existing = 'n';
        if (sw.CanSimulate) {
            if (!r.say(R"(\n Do you want to use existing Equations and \n%s)",
                       "  BCV (Base Coefficient Values) files ? [y/N]") ||
                !r.answer("yn ", existing))
                return false;
        }
        if (existing != 'y') break;

        if (!r.say(R"(\n Existing Equations file\n%s)", " -----------------------")) return false;
        services::opapps(eqUnit, "old", "unformatted", r.eq.view(), names.Equations, opened, r.err);
        if (!r.traced()) return false;
        if (!opened) continue;
        if (!r.length(names.Equations, names.EquationsLength)) return false;
        runFileFlag(flag::kEquationsOpen) = true;
        closure::rmodel(eqUnit, false, "  ", m.Name, m.Version, m.Identifier, r.err);
        if (!r.traced()) return false;
        // For a name of 12 characters and a suffix of 4 the stem is 8. A result below 1 means that
        // the name is no more than its suffix, and substr below must not be given a negative
        // count.
        const int stem = names.EquationsLength - r.eq.length;
        if (stem < 1) return r.fail("E-EQS file name problem");
        if (!r.say(R"(\n Existing Base Coefficient Values file\n%s)", " -------------------------------------"))
            return false;
        // The BCV file is looked for under the stem of the Equations file just opened. Unlike that
        // file, a BCV file that is not opened ends the run set-up instead of repeating the
        // question.
        services::opsfod(bcvUnit, names.Equations.view().substr(0, static_cast<std::size_t>(stem)), "old",
                         "unformatted", true, r.bcv.view(), names.Bcv, opened, r.err);
        if (!r.traced()) return false;
        if (!opened) return r.fail("E-BCV file not opened");
        runFileFlag(flag::kBcvOpen) = true;
        // Tells the later steps that both files already exist and carry their headers.
        zgpf1.FromEquationsAndBcv = true;
        return r.length(names.Bcv, names.BcvLength);
    }

    if (sw.NewEquationsFile) {
        // zmopeq returns the length as an int, so it is taken here and copied to the record after
        // the error test.
        int length = 0;
        {
            // The file is opened before the model's identification is
            // asked for: it is known from then on, also when a failure or
            // a signal ends the questions, so that the error end deletes it.
            const platform::interrupts::TakeBack known([eqUnit] {
                // zmopeq has no argument that tells whether the file was opened, so the unit
                // itself is asked. The flag is only ever raised here: if the unit is not connected
                // it keeps its value.
                if (platform::unitConnected(eqUnit)) runFileFlag(flag::kEquationsOpen) = true;
            });
            zmopeq(eqUnit, r.eq.view(), names.Equations, length, m.Name, m.Version, m.Identifier, r.err);
        }
        if (!r.traced()) return false;
        names.EquationsLength = length;
        r.newEquations = true;
        if (!r.report("equations file", eqUnit)) return false;
        const int stem = names.EquationsLength - r.eq.length;
        if (stem < 1) return r.fail("E-File length problem", true);
        // Without the ability to simulate there is no BCV file, and the new Equations file is the
        // whole result.
        if (!sw.CanSimulate) return true;
        // The BCV name is not asked for: it is the Equations stem with the BCV suffix, so the two
        // files stay a pair.
        names.Bcv.assign(std::string(names.Equations.view().substr(0, static_cast<std::size_t>(stem))) +
                         std::string(r.bcv.view()));
        const bool done = r.open(bcvUnit, names.Bcv, "new", "header", opened);
        // Recorded before the error is tested, so that a file opened just before a failure is
        // known to the closing.
        runFileFlag(flag::kBcvOpen) = opened;
        if (!done) return false;
        if (!opened) return r.fail("E-Unable to open BCV file");
        return r.echo(0, bcvUnit, "Base Coefficient Values file is") && r.report("bcv file", bcvUnit) &&
               r.length(names.Bcv, names.BcvLength);
    }

    // No Equations file is made, so the name is blank, with a recorded length of 1 and not 0, and
    // the model's identification has to be typed in.
    names.Equations.clear();
    names.EquationsLength = 1;
    if (!r.say(R"(\n Type in the name of the model.)")) return false;
    services::qvincs(m.Name, r.err);
    if (!r.traced() || !r.say(R"(\n Type in the VERSION number for the model.)")) return false;
    int version = 0;
    services::qvinnt(version, r.err);
    if (!r.traced()) return false;
    m.Version = version;
    if (!r.say(R"(\n Type in the MODEL IDENTIFIER for this version of the model.)")) return false;
    services::qvincs(m.Identifier, r.err);
    if (!r.traced() || !r.say(R"(\n New BCV file\n%s)", " ------------")) return false;
    services::opapps(bcvUnit, "new", "unformatted", r.bcv.view(), names.Bcv, opened, r.err);
    runFileFlag(flag::kBcvOpen) = opened;
    if (!r.traced()) return false;
    if (!opened) return r.fail("E-Unable to open BCV file");
    return r.length(names.Bcv, names.BcvLength);
}

// ---- The EWK name and the first headers of the Equations and BCV files

bool equationsFiles(OpenRun& r) {
    // Both ways of naming leave the same records behind, so the steps below do not depend on where
    // the names came from.
    if (!(r.cmfin ? equationsFromCommandFile(r) : equationsFromTerminal(r))) return false;
    // Tested again because equationsFromCommandFile clears the switch when neither file is needed;
    // the headers below would otherwise be attempted.
    if (!r.run.switches.Equations) return true;
    RunFileNames& names = r.run.names;
    if (r.newEquations) {
        const int stem = names.EquationsLength - r.eq.length;
        if (stem < 1) return r.fail("E-EWK length error", true);
        // A name for a run without a simulation. When there is a simulation, zgondf replaces it
        // later with one from the Solution file's stem.
        names.Ewk.assign(std::string(names.Equations.view().substr(0, static_cast<std::size_t>(stem))) +
                         std::string(r.ewk.view()));
    }
    // Existing files are input and already have their headers, so nothing may be written to them.
    if (zgpf1.FromEquationsAndBcv) return true;
    if (r.newEquations) {
        // Tested with succeeded and not traced, since the preamble routine adds the trace line
        // itself.
        writeEquationsPreamble(runFileUnit(unit::kEquations), r.run.Identity, r.err);
        if (!r.succeeded()) return false;
    }
    // The flag is tested as well as the switch, so the Creation Information goes only to a BCV
    // file that was really opened.
    if (r.run.switches.CanSimulate && runFileFlag(flag::kBcvOpen)) {
        headerarray::wrcref(runFileUnit(unit::kBcv), r.run.Identity, "unformatted", r.err);
        if (!r.traced()) return false;
    }
    return true;
}

// ---- The Solution file

// The messages before a missing name of FILE ("Solution", "Display") is
// refused: the statement to add, and the Command-file suffix that gives
// the name by itself (LATER, with SAME naming the Command file).
bool nameNotSpecified(OpenRun& r, std::string_view file, std::string_view statement, std::string_view later,
                      std::string_view same) {
    // The doubled backslash forms in these raw strings reach the formatter unchanged and are
    // interpreted there, not by the compiler.
    const std::string head = R"(\n \%\% )" + std::string(file) + " file name has not been specified.";
    const std::string form = R"(\n  ")" + std::string(statement) + R"( = <file_name> ;"\n%s)";
    // One template of three pieces: its lines follow one another without
    // the empty line that a message of its own would start with.
    services::qvtog('t', 0, head, R"(\n (Put a statement of the form)", form, " in your Command file.)", " ", " ", 0,
                    0, 0.0f, 0.0f, r.err);
    // A true result means that the messages were shown, not that a name was found: the callers
    // still fail with their own error afterwards.
    return r.traced() &&
           r.say2(R"((Alternatively, change Command file name suffix to ".CMF".)", later, same);
}

// Opens the Solution file and leaves two things for later steps: the stem from which the
// coefficient, work and Extrapolation Accuracy files are named, and the time stamp they share. It
// must therefore run before coefficientFiles and xacFile.
bool solutionFile(OpenRun& r) {
    RunFileNames& names = r.run.names;
    const int unit = runFileUnit(unit::kSolution);
    bool opened = false;
    if (r.cmfin) {
        FixedString name(kRunFileNameLength);
        int found = 0;
        if (!r.word("solution file =", 4, found, name)) return false;
        // The name comes from the statement if there is one, else from the Command file's stem if
        // usable; otherwise the run stops with advice on how to supply it.
        if (found == 1) {
            if (!r.given(name, r.sln)) return false;
        } else if (r.stemUsable) {
            name.assign(r.stem);
        } else {
            if (!nameNotSpecified(r, "Solution", "solution file",
                                  R"(\n Then Solution file will be given same name as %s.))", "Command file"))
                return false;
            return r.fail("E-Solution file name not specified");
        }
        const bool done = r.openWithSuffix(unit, "new", name, r.sln, names.Solution, opened);
        // Known from its opening, before the echoes of its name, at which a
        // full LOG may fail the run or a signal end it.
        runFileFlag(flag::kSolutionOpen) = opened;
        if (!done) return false;
        if (!opened) return r.fail("E-Unable to open Solution file");
        if (!r.echo(0, unit, "Solution file is")) return false;
    } else {
        if (!r.say(R"(\n Solution file\n%s)", " -------------")) return false;
        services::opapps(unit, "new", "unformatted", r.sln.view(), names.Solution, opened, r.err);
        runFileFlag(flag::kSolutionOpen) = opened;
        if (!r.traced()) return false;
        if (!opened) return r.fail("E-Unable to open Solution file");
    }
    if (!r.length(names.Solution, names.SolutionLength)) return false;
    // Computed from the name as opened, so it is right for a name typed at the terminal too.
    r.solutionStem = names.SolutionLength - r.sln.length;

    // The time is taken once and kept. The SLC, UDC and AVC files are stamped with this same value
    // and not with the moment each was opened, so their stamps agree with the Solution file's.
    services::qvtdc(r.tmdate, r.err);
    if (!r.traced()) return false;
    writeSolutionPreamble(unit, r.run.Identity, r.tmdate, r.err);
    return r.succeeded();
}

// ---- The coefficient-value files

bool chooseCoefficientFiles(OpenRun& r) {
    // Settles which files are wanted, without opening one, so that contradictory requests fail
    // before coefficientFiles creates anything.
    RunSwitches& sw = r.run.switches;
    // A simulation produces an SLC file unless a "slc file" statement says no; from the terminal
    // there is no such question.
    r.doSlc = sw.Simulation;
    if (r.cmfin && r.doSlc && !r.yesNo("slc file", r.doSlc, "Will produce SLC file", "Will not produce SLC file"))
        return false;
    if (sw.Simulation && r.cmfin) {
        // The command-line request wins: the "udc file" statement is not read when it was given.
        if (r.run.options.UdcGiven) {
            if (!r.say("[Will produce UDC file (command line).]")) return false;
            r.doUdc = true;
        } else if (!r.yesNo("udc file", r.doUdc, "Will produce UDC file", "Will not produce UDC file")) {
            return false;
        }
        if (!r.yesNo("avc file", r.doAvc, "Will produce AVC file", "Will not produce AVC file")) return false;
        // The AVC file needs both others. With "avc file" answered yes and "slc file" no, the run
        // ends here even if the UDC file is wanted.
        if (r.doAvc && !(r.doSlc && r.doUdc)) {
            if (!r.say(R"(\n \%\% Can only write AVC file if producing both %t.\n)", "SLC and UDC files")) return false;
            return r.fail("E-AVC/SLC/UDC problem");
        }
    }
    // From the terminal the choice ends here: no CVL file is made, and WriteSystemCoefficients
    // keeps the value it came with.
    if (!r.cmfin) return true;

    FixedString& cvl = r.run.names.Cvl;
    int found = 0;
    if (!r.word("CVL file =", 4, found, cvl)) return false;
    r.doCvl = found == 1;
    // "CVL file = yes" gives no name, so it is turned into "<cmf>", which coefficientFiles
    // replaces by the Command file's stem. "yes" is accepted in any case, but a longer name such
    // as "yes1" is taken as a file name.
    if (r.doCvl && services::trimmedLength(cvl) == 3 && services::equalIgnoringCase(cvl.trimmed(), "yes"))
        cvl.assign("<cmf>");
    if (r.doCvl && sw.Simulation) {
        if (!r.say(R"(\n Ignoring request to write CVL file since %t.\n)", "are doing simulation")) return false;
        // The request is dropped with a message and is not an error, so the simulation goes on
        // with its SLC file.
        r.doCvl = false;
    }
    if (!r.doSlc && !r.doCvl) return true;
    // Keeps an invariant: an SLC file requires a simulation, and a CVL request was cleared above
    // for one. coefficientFiles relies on it, as the two files share one unit.
    if (r.doSlc && r.doCvl) return r.fail("E-DOSLC/WRCVL problem", true);
    const std::string code = r.doSlc ? "SLC" : "CVL";
    const std::string phrase = (r.doSlc ? "slc" : "cvl") + std::string(" system_coefficients");
    return r.yesNo(phrase, sw.WriteSystemCoefficients, "Will write system-initiated coefficients to " + code + " file",
                   "Will not write system-initiated coefficients to " + code + " file");
}

// Opens the coefficient-value file NAME on UNIT, new; not opened fails
// with FAILURE.
bool openCoefficientFile(OpenRun& r, int unit, std::string_view name, std::string_view type,
                         std::string_view failure) {
    // Here a file that did not open is an error in itself, so callers have a single result to
    // test.
    bool opened = false;
    if (!r.open(unit, name, "new", type, opened)) return false;
    return opened || r.fail(failure);
}

// The Creation Information and the stamp of the UDC or AVC file.
bool udcOrAvc(OpenRun& r, std::int32_t& unit, std::string_view description, std::string_view suffix,
              FixedString& name, std::string_view failure, std::string_view longName) {
    // The order matters: the name needs the Solution file's stem, the headers need an open file,
    // and the Creation Information goes on before the stamp.
    if (!r.takeUnit(unit, description)) return false;
    name.assign(r.fromSolutionStem(suffix));
    if (!openCoefficientFile(r, unit, name, "unformatted", failure)) return false;
    headerarray::wrcref(unit, r.run.Identity, "header", r.err);
    if (!r.traced()) return false;
    writeCoefficientStamp(unit, r.tmdate, longName, r.err);
    return r.succeeded();
}

// Runs with or without a simulation, because the CVL file belongs to a run without one. Where
// there is a simulation it relies on solutionFile having set the stem and the stamp.
bool coefficientFiles(OpenRun& r) {
    if (!chooseCoefficientFiles(r)) return false;
    RunSwitches& sw = r.run.switches;
    // The choices are copied to the shared switches before a file is opened, so they are known
    // there even if an opening below fails.
    sw.SlcWanted = r.doSlc;
    sw.UdcWanted = r.doUdc;
    sw.AvcWanted = r.doAvc;
    sw.CvlWanted = r.doCvl;
    RunFileNames& names = r.run.names;
    // One unit serves both files, which is possible because chooseCoefficientFiles lets at most
    // one of them through; only the description differs.
    if ((r.doSlc || r.doCvl) && !r.takeUnit(zgslc1.Unit, r.doSlc ? "SLCUN " : "CVLUN ")) return false;
    if (r.doCvl) {
        if (!r.say(R"(\n (Will write CVL file))") || !r.replaceStem(names.Cvl)) return false;
        services::qvomsf(names.Cvl, ".cvl", r.err);
        if (!r.traced()) return false;
        // The suffix was stripped just above and is put back here, so names with and without it
        // end alike: "<cmf>" with the stem "sj", "sj" and "sj.cvl" all give "sj.cvl".
        names.Cvl.assign(std::string(names.Cvl.trimmed()) + ".cvl");
        if (!openCoefficientFile(r, zgslc1.Unit, names.Cvl, "header", "E-Unable to open CVL file")) return false;
        // The CVL file has a time of its own: r.tmdate is set by solutionFile, which does not run
        // without a simulation.
        FixedString now(headerarray::kStampLength);
        services::qvtdc(now, r.err);
        if (!r.traced()) return false;
        writeCoefficientStamp(zgslc1.Unit, now, "when CVL file created", r.err);
        if (!r.succeeded()) return false;
    }
    if (r.doSlc) {
        names.Slc.assign(r.fromSolutionStem(".slc"));
        bool opened = false;
        const bool done = r.open(zgslc1.Unit, names.Slc, "new", "unformatted", opened);
        // Known from its opening, also when the echo of its name fails.
        zgslc1.Open = opened;
        if (!done) return false;
        if (!opened) return r.fail("E-Unable to open SLC file");
    }
    if (r.doSlc || r.doCvl) {
        // Shared by both kinds of file. The CVL file already has its stamp at this point, while
        // the SLC file gets its stamp just after.
        headerarray::wrcref(zgslc1.Unit, r.run.Identity, "header", r.err);
        if (!r.traced()) return false;
    }
    if (r.doSlc) {
        writeCoefficientStamp(zgslc1.Unit, r.tmdate, "when SL4 and SLC files created", r.err);
        if (!r.succeeded()) return false;
    }
    RunFileUnits& units = r.run.units;
    if (r.doUdc && !udcOrAvc(r, units.Udc, "UDCUN ", ".udc", names.Udc, "E-Unable to open UDC file",
                             "when SL4 and UDC files created"))
        return false;
    if (r.doAvc && !udcOrAvc(r, units.Avc, "AVCUN ", ".avc", names.Avc, "E-Unable to open AVC file",
                             "when SL4 and AVC files created"))
        return false;

    // The headers from the model files and the Command file go to the
    // Solution file in a simulation, else to the CVL file.
    const bool simulation = r.run.switches.Simulation;
    // Without a simulation and without a CVL file there is nothing to stamp. This return also
    // guarantees that the list below is not empty when front() is called.
    if (!simulation && !r.doCvl) return true;
    // The first unit is the file that receives the headers, so the order of the pushes matters. A
    // simulation with SLC and UDC files gives Solution, SLC, UDC, with the Solution file in front;
    // a CVL run gives the CVL unit alone.
    std::vector<int> stamped;
    if (simulation) stamped.push_back(runFileUnit(unit::kSolution));
    if (r.doSlc || r.doCvl) stamped.push_back(zgslc1.Unit);
    if (r.doUdc) stamped.push_back(units.Udc);
    if (r.doAvc) stamped.push_back(units.Avc);
    writeModelFileHeaders(runFileUnit(unit::kAuxTable), stamped.front(), simulation, stamped, r.cmfin, r.err);
    return r.succeeded();
}

// ---- The Extrapolation Accuracy file

bool xacHeading(OpenRun& r, int unit) {
    // The heading lines are collected first and written together. xacFile comes here only with
    // extrapolation or debug flag 1 on, so there is at least one line.
    const SolutionSettings& s = r.run.settings;
    std::vector<std::string> heading;
    if (s.Extrapolate) {
        heading.push_back(" Results shown in the extrapolation part of this file are");
        std::string counts = "  ";
        // Bounded both by the number of step counts in use and by the size of the array, so that
        // the index stays inside it. Counts of 2, 4 and 6 give "  2-step,  4-step,  6-step  and
        // extrapolated results."
        for (int i = 0; i < zgpf1.StepCounts && i < kMostStepCounts; ++i) {
            if (i > 0) counts += ",  ";
            counts += services::digitsOf(s.StepCounts[static_cast<std::size_t>(i)], r.err) + "-step";
            if (!r.traced()) return false;
        }
        heading.push_back(counts + "  and extrapolated results.");
    }
    if (services::debugFlag(1) != 0) {
        if (s.Extrapolate) {
            heading.push_back(" (Partial results from each step are also shown here.)");
        } else {
            // Without extrapolation there is one solution, so the first step count is the one to
            // show.
            const std::string count = services::digitsOf(s.StepCounts[0], r.err);
            if (!r.traced()) return false;
            heading.push_back(" (Partial results from each of the " + count + " steps are shown here.)");
        }
    }
    for (const std::string& line : heading) {
        services::qvtow('u', unit, 'a', line, r.err);
        if (!r.traced()) return false;
    }
    // This line goes into the file itself; the echo at the end of the function goes to the run's
    // output.
    if (!r.echo(unit, unit, "This Extrapolation Accuracy file is")) return false;
    headerarray::wrcref(unit, r.run.Identity, "print", r.err);
    return r.traced() && r.echo(0, unit, "Extrapolation Accuracy file is");
}

bool xacFile(OpenRun& r) {
    // With neither extrapolation nor the partial results of debug flag 1 the file would have no
    // content, so the user is not asked.
    if (!r.run.settings.Extrapolate && services::debugFlag(1) == 0) return true;
    // The value that stands if no statement is found, so the file is made only on request.
    char wanted = 'n';
    if (r.cmfin) {
        int found = 0;
        if (!r.choice("extrapolation accuracy file =", 5, "yn", found, wanted)) return false;
    } else if (!r.say(R"(\n Do you want an Extrapolation Accuracy file?  [y/N]  )") || !r.answer("yn ", wanted)) {
        return false;
    }
    if (wanted != 'y') return true;
    const int unit = runFileUnit(unit::kXac);
    bool opened = false;
    const bool done = r.open(unit, r.fromSolutionStem(r.xac.view()), "new", "formatted", opened);
    // Known from its opening, also when the echo of its name fails.
    runFileFlag(flag::kXacOpen) = opened;
    // The error is tested before opened: after an error the text is already set and must not be
    // replaced by the message below.
    if (!done) return false;
    if (opened) return xacHeading(r, unit);
    // A Command-file run stops, because the file was asked for in writing. At the terminal the run
    // continues without it after a message.
    if (r.cmfin) return r.fail("E-Could not open XAC file");
    return r.say(" (Not creating an Extrapolation Accuracy file)");
}

// ---- The Display file

bool displayFile(OpenRun& r) {
    RunFileNames& names = r.run.names;
    const int unit = runFileUnit(unit::kDisplay);
    // Used twice: for opening the file, and further down for telling the unit services the width.
    const int width = program::zgdspi.PageWidth;
    bool opened = false;
    int reclus = 0;
    if (r.cmfin) {
        FixedString& name = names.Display;
        int found = 0;
        if (!r.word("display file =", 4, found, name)) return false;
        if (found == 1) {
            if (!r.replaceStem(name)) return false;
        } else if (r.stemUsable) {
            // The suffix is fixed here and not taken from the suffix table. A name given in a
            // statement is used as it stands, with "<cmf>" replaced but no suffix added or
            // stripped.
            name.assign(std::string(r.stem.trimmed()) + ".dis");
        } else {
            if (!nameNotSpecified(r, "Display", "display file",
                                  R"(\n Then Display file will be given same root name as %s.))", "the Command file"))
                return false;
            return r.fail("E-Display file name not specified");
        }
        services::opsfpn(unit, name.trimmed(), "new", "formatted", width, reclus, opened, r.err);
        // Known from its opening, also when the echo of its name fails.
        runFileFlag(flag::kDisplayOpen) = opened;
        if (!r.traced()) return false;
        if (!opened) return r.fail("E-Display file not opened");
        if (!r.length(name, names.DisplayLength) || !r.echo(0, unit, "Display file is")) return false;
    } else {
        if (!r.say(R"( Name of the Display file \n%s)", " ------------------------")) return false;
        int length = 0;
        services::opsfl(unit, false, " ", "new", "formatted", false, " ", false, " ", width, reclus, names.Display,
                        length, false, opened, r.err);
        runFileFlag(flag::kDisplayOpen) = opened;
        if (!r.traced()) return false;
        if (!opened) return r.fail("E-Display file not opened");
        names.DisplayLength = length;
    }
    if (!r.echo(unit, unit, "This Display file is")) return false;
    headerarray::wrcref(unit, r.run.Identity, "print", r.err);
    if (!r.traced()) return false;
    // The width becomes part of the action word for qvuni2: a page width of 80 gives "w80".
    const std::string action = "w" + services::digitsOf(width, r.err);
    if (!r.traced()) return false;
    // qvuni2 takes the unit by reference, so it gets a copy and the constant stays as it is.
    int u = unit;
    FixedString unused(6);
    services::qvuni2(action, u, unused, r.err);
    if (!r.traced() || !r.report("display file", unit)) return false;
    // Reached after the last step that can fail, so the count, set to 0 by zgondf, includes the
    // Display file only when it is open with its headings written.
    ++niouf;
    return true;
}

}  // namespace

// Runs the steps in a fixed order, since later names depend on earlier files. The first failure
// ends the routine with the reason in errtxt; files opened by then stay open, with their flags set
// for zgcmf to deal with.
void zgondf(std::string_view caller, RunFileArguments& run, StatementStore& store, CharField errtxt) {
    // Checked before anything is taken or cleared, so a wrong caller leaves the shared records as
    // they were.
    if (!isKnownCaller(caller)) {
        services::failHere(errtxt, "E-Unexpected CALLER", kOpeningTrace, true);
        return;
    }
    OpenRun r(run, store, errtxt);
    RunSwitches& sw = run.switches;
    RunFileNames& names = run.names;

    // The modes, the record limits, the units, the suffixes, the
    // Command-file stem and the start values.
    services::qvrec(r.recovery, errtxt);
    if (!r.traced()) return;
    services::qvcmdf(r.cmfin, errtxt);
    if (!r.traced()) return;
    niouf = 0;
    fetchRecordLimits(run.settings, errtxt);
    // The three are evaluated from left to right, so no unit is taken after a failure on the
    // record limits, and no suffix is fetched after a failure on the units.
    if (services::isError(errtxt) || !takeUnits(r) || !fetchSuffixes(r)) return;
    // Needs cmfin from above. The stem and stemUsable that it leaves are used wherever a statement
    // gives no name.
    r.findStem(r.cmfin);
    // The defaults come before takeSolutionStatements, so that a statement found there overrides
    // them and not the other way round.
    setSolutionDefaults(run.settings);
    // These three are blanked so that a file the run does not open leaves no old name behind.
    names.Equations.clear();
    names.Display.clear();
    names.Solution.clear();

    // The solution settings, then the range test of initial values.
    if (sw.Simulation) {
        takeSolutionStatements(r, {r.cmfin, r.recovery, run.options, sw.Newton}, run.settings);
        if (services::isError(errtxt)) return;
    }
    rangeTestInitialValues(r);
    if (services::isError(errtxt)) return;

    // The Equations and BCV files and the model identification.
    if (sw.Equations && !equationsFiles(r)) return;

    // The Solution file, the coefficient-value files, the work
    // file names from the Solution file's stem and the XAC file.
    if (sw.Simulation && !solutionFile(r)) return;
    // Called after solutionFile, whose stem and stamp it uses, and outside the simulation test
    // because of the CVL file.
    if (!coefficientFiles(r)) return;
    // Built at this point because the stem and newEquations have their final values only now.
    // Without a simulation the stem passed is empty.
    WorkFileRun work{r, caller, run, r.fromSolutionStem(""), r.swk.view(), r.pwk.view(), r.dwk.view(), r.iwk.view(),
                     r.newEquations};
    if (sw.Simulation) {
        // Replaces the EWK name that equationsFiles may have made from the Equations file, so in a
        // simulation the work files share the Solution file's stem.
        names.Ewk.assign(r.fromSolutionStem(r.ewk.view()));
        names.Uwk.assign(r.fromSolutionStem(r.uwk.view()));
        if (!xacFile(r) || !openSimulationWorkFiles(work)) return;
    }

    // The Display file, the work files and the final checks.
    if (sw.DoingDisplays && !zgpf1.FromEquationsAndBcv && !displayFile(r)) return;
    // Runs with or without a simulation. Its result needs no test here, as it is the last step and
    // a failure stays in errtxt for the caller.
    openRemainingWorkFiles(work);
}

}  // namespace command
