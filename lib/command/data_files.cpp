// Naming and opening the model's data files, their updated and
// intermediate versions, and the Display-file name check.
#include "command/data_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "command/run_files.h"
#include "command/statement_accessors.h"
#include "command/statement_steps.h"
#include "headerarray/creation_info.h"
#include "headerarray/duplicate_headers.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/open_files.h"
#include "services/prompted_input.h"
#include "services/prompted_open.h"
#include "services/run_end.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "logical_files/logical_files.h"
#include "textdata/small_writers.h"

namespace command {

using services::CharField;
using services::FixedString;

namespace {

constexpr std::string_view kDataFilesTrace = "ZGOADF";
// The stem of intermediate names when nothing else gives one.
constexpr std::string_view kDefaultStem = "QVXXX";
// The columns of the intermediate files and their suffix codewords.
constexpr int kFirstIntermediate = 3;
constexpr int kLastIntermediate = 9;
constexpr std::array<std::string_view, 7> kIntermediateCodewords = {"ud3", "ud4", "ud5", "ud6",
                                                                     "ud7", "ud8", "ud9"};
// The texts of the report file's first line of a file.
constexpr std::string_view kHeaderArrayKind = "HA  ";
constexpr std::string_view kTextKind = "text";

// Hashes a file identity for the table of new files' identities.
struct IdentityHash {
    std::size_t operator()(const platform::FileIdentity& id) const {
        return std::hash<std::uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ULL));
    }
};

// One call of zgoadf: the arguments, the run's modes, the suffixes, the
// names of the originals as the user gave them and the new files made.
struct DataRun : StatementSteps {
    DataRun(int mmnfl, int numfl, const tables::RunTables& t, DataFileArguments& a, StatementStore& store,
            CharField err)
        : StatementSteps(kDataFilesTrace, store, err), mmnfl(mmnfl), numfl(numfl), t(t), a(a) {}

    int mmnfl;
    int numfl;
    const tables::RunTables& t;
    DataFileArguments& a;
    bool cmfin = false;
    bool recovery = false;
    bool caseSensitive = false;
    bool report = false;
    int reportUnit = 0;
    // The suffixes ".ud3" to ".ud9", all of one length.
    std::array<FixedString, 7> suffix{FixedString(20), FixedString(20), FixedString(20), FixedString(20),
                                      FixedString(20), FixedString(20), FixedString(20)};
    int suffixLength = 0;
    // The name of each original file as the user gave it, before any
    // conversion (rows from 1).
    std::vector<std::string> given;
    // A blank followed by 74 "-".
    const std::string underline = " " + std::string(74, '-');
    // The new files made so far (status "d" in column 1), each name (as
    // nameKey gives it) and each identity with the first row that has it,
    // so that each later new file is compared with all of them at once.
    std::unordered_map<std::string, int> newNames;
    std::unordered_map<platform::FileIdentity, int, IdentityHash> newIdentities;

    int rdun() const { return runFileUnit(unit::kDataRead); }
    int wrun() const { return runFileUnit(unit::kDataWrite); }
    std::string_view logical(int row) const { return t.fllnam(row).view(); }
    char form(int row) const { return t.flfm(row)[0]; }
    bool isType(int row, std::string_view type) const { return t.fltyp(row).trimmed() == type; }
    bool updated(int row) const { return t.fludst(row)[0] == 'y'; }

    // Names compare without regard to case unless names are case-sensitive.
    bool sameName(std::string_view x, std::string_view y) const {
        const std::string_view tx = services::trimRight(x);
        const std::string_view ty = services::trimRight(y);
        return caseSensitive ? tx == ty : services::equalIgnoringCase(tx, ty);
    }
    // X as sameName compares it: without its trailing blanks and, unless
    // names are case-sensitive, its letters in lower case; two names are
    // the same name exactly when their keys are equal.
    std::string nameKey(std::string_view x) const {
        std::string key(services::trimRight(x));
        if (!caseSensitive)
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    // A message template of three pieces with up to three strings.
    bool say3(std::string_view f1, std::string_view f2, std::string_view f3, std::string_view s1,
              std::string_view s2 = " ", std::string_view s3 = " ") {
        services::qvtog('t', 0, f1, f2, f3, s1, s2, s3, 0, 0, 0.0f, 0.0f, err);
        return traced();
    }
    // The heading TEXT with the logical name of ROW, underlined by the
    // first WIDTH + n characters of the underline (n the name's length).
    bool heading(std::string_view text, int row, std::size_t width) {
        const std::size_t n = services::trimmedLength(logical(row));
        const std::string_view line = std::string_view(underline).substr(0, std::min(width + n, underline.size()));
        return say(text, logical(row)) && say("%t", line);
    }
    // Shows statement NSTAT with the marker under its second character.
    bool excerpt(int nstat) {
        StatementStore& q = store();
        const auto first = std::llabs(static_cast<long long>(q.cmst[services::zeroBased(nstat)]));
        cmsep("sm", q.MMCM, nstat, q.cmst, q.cmen, q.MMCMCH, services::clampToInt(first + 1), q.cmch, err);
        return traced();
    }
    // ROW := the logical file named WORD (0 when there is none).
    bool lookUp(std::string_view word, int& row) {
        bool found = false;
        row = 0;
        if (numfl < 1) return true;
        services::gicfd(word, numfl, t.fllnam.view(), 1, numfl, found, row, err);
        if (!found) row = 0;
        return traced();
    }
    // The template that tells the user which statement to add.
    bool putStatement(std::string_view form, std::string_view name = " ") {
        return say3(" (Put a statement of the form", form, R"(\n in your Command file.))", name);
    }
    bool open(int unit, std::string_view name, std::string_view status, std::string_view type, bool& opened) {
        services::opflpn(unit, services::trimRight(name), status, type, opened, err);
        return traced();
    }
    bool close(int unit, std::string_view status) {
        services::clseq(unit, status, err);
        return traced();
    }
    bool reportLine(const std::string& line) {
        services::qvtowe('f', reportUnit, 'a', services::trimRight(line));
        return true;
    }
    // The first report line of file N: "Lfile N =", the kind, the direction
    // and the logical name in their columns.
    bool reportHead(int n, std::string_view kind, std::string_view direction, std::string_view name) {
        std::string line = "Lfile " + services::digitsOf(n, err) + " =";
        if (!traced()) return false;
        line.resize(std::max<std::size_t>(line.size(), 14), ' ');
        line += std::string(kind) + " " + std::string(direction) + " " + std::string(name);
        return reportLine(line);
    }
    // The "File N" label of the second report line.
    bool fileLabel(int n, std::string& label) {
        label = "File " + services::digitsOf(n, err);
        return traced();
    }
    // Asks whether to try another name; AGAIN false is "E-File not opened".
    bool tryAgain(bool& again) {
        services::qvdfnm(again, err);
        if (!traced()) return false;
        return again || fail("E-File not opened");
    }
    // The answer in recovery mode is asked for again; otherwise the run
    // stops with FAILURE.
    bool conflict(std::string_view failure, bool& again) {
        if (recovery) {
            again = true;
            return say(" Please enter your answer again.");
        }
        return say(" Please re-run the program and choose %s", "different names for one of these.") &&
               fail(failure);
    }
};

// ---- Preparation

bool prepare(DataRun& r) {
    DataFileArguments& a = r.a;
    const tables::RunTables& t = r.t;
    if (!a.Flag12) {
        a.SuiInForce = false;
        a.SuiAsked = false;
    }
    for (const auto& [member, description] : {std::pair{unit::kDataRead, "RDUN  "}, {unit::kDataWrite, "WRUN  "}}) {
        int u = 0;
        FixedString d(6, description);
        services::qvuni2("new", u, d, r.err);
        if (!r.traced()) return false;
        runFileUnit(member) = u;
    }
    for (std::size_t k = 0; k < kIntermediateCodewords.size(); ++k) {
        int length = 0;
        services::qvsuf(kIntermediateCodewords[k], r.suffix[k], length, r.err);
        if (!r.traced()) return false;
        if (k == 0) r.suffixLength = length;
        if (length != r.suffixLength) return r.fail("E-Suffix lengths not equal");
    }
    services::qvcmdf(r.cmfin, r.err);
    if (!r.traced()) return false;
    services::qvrec(r.recovery, r.err);
    if (!r.traced()) return false;
    int caseSensitive = 0;
    services::qvbnf1("case-sensitive file names", caseSensitive, r.err);
    if (!r.traced()) return false;
    r.caseSensitive = caseSensitive != 0;
    r.findStem(r.cmfin);
    if (r.stemUsable && services::trimmedLength(r.stem) > kDataFileNameLength)
        return r.fail("E-CMROOT not long enough", true);

    a.LFNORD = 0;
    a.LFNOWR = 0;
    a.LFFOWR.clear();
    if (a.Flag11) {
        services::tstlei(r.numfl + 1, r.mmnfl, "E 1 110", r.err);
        if (!r.traced()) return false;
    }
    for (std::size_t n = 0; n < t.afn.size(); ++n) t.afn[n].fill(' ');
    for (int row = 1; row <= r.mmnfl; ++row) t.flntru(row) = 0;
    services::qvrpt(r.report, r.reportUnit, r.err);
    if (!r.traced()) return false;
    try {
        r.given.assign(static_cast<std::size_t>(r.mmnfl) + 1, std::string());
    } catch (const std::bad_alloc&) {
        services::qvaerr(1, r.err);
        return r.traced();
    }
    return true;
}

// The next untaken statement beginning with PHRASE (NSTAT, 0 when none is
// left) and the logical file ROW that its word NAMEWORD (counted from 0)
// names; a name that is no logical file of the model is refused. The
// entry of the row in COLUMN must still be blank: a second statement for a
// version (VERSION, "original" ...) of a file is refused with TWICE.
bool namingStatement(DataRun& r, std::string_view phrase, int nameWord, int column, std::string_view version,
                     std::string_view twice, int& nstat, int& row) {
    row = 0;
    if (!r.next(phrase, nstat) || nstat == 0) return r.traced();
    FixedString word(kStatementNameLength);
    if (!r.wordOf(nstat, nameWord, word) || !r.lookUp(word.trimmed(), row)) return false;
    if (row == 0) {
        if (!r.excerpt(nstat) || !r.say(R"(\n \%\% Unknown logical file name '%t'.)", word)) return false;
        return r.fail("E-Unknown logical file name");
    }
    if (services::trimmedLength(r.t.afn(row, column)) == 0) return true;
    const std::string head = R"(\n \%\% Name of )" + std::string(version) + " version of file '%t'";
    if (!r.excerpt(nstat) ||
        !r.say2(head, R"(\n  has been specified twice on the Command file.)", r.logical(row)))
        return false;
    return r.fail(twice);
}

// NAME := the file name that is word WORD (counted from 0) of statement
// NSTAT, which begins with PHRASE. A statement whose name is missing (its
// ";" stands in the name's place) names no file and is refused.
bool fileNameOf(DataRun& r, int nstat, int word, std::string_view phrase, CharField name) {
    if (!r.wordOf(nstat, word, name)) return false;
    if (name.trimmed() != ";") return true;
    name.fill(' ');
    if (!r.excerpt(nstat) || !r.say(R"(\n \%\% No file name is given in this "%t" statement.)", phrase)) return false;
    return r.fail("E-No file name in \"" + std::string(phrase) + "\" statement");
}

// ---- Names from "file" statements

bool fileStatements(DataRun& r) {
    for (;;) {
        int nstat = 0, row = 0;
        if (!namingStatement(r, "file", 1, 1, "original", "E-Original file name specified twice", nstat, row))
            return false;
        if (nstat == 0) return true;
        const CharField name = r.t.afn(row, 1);
        if (!fileNameOf(r, nstat, 3, "file", name) || !r.replaceStem(name)) return false;
        if (r.isType(row, "wuv")) {
            if (!r.say2(R"(\n \%\% For information only. Logical file '%t')", " is only to hold updated",
                        r.logical(row)) ||
                !r.say2(" values.  Thus a statement of the form", R"(\n  "file %t = ... ;"\n is not needed %s.)",
                        r.logical(row), "in your Command file"))
                return false;
            name.fill(' ');
        }
    }
}

// ---- Original and new files

// The line length asked of the opener for the line-length figure FIGURE:
// 16 times it plus 1, held at the largest 4-byte integer.
int askedLength(std::int32_t figure) {
    const std::int64_t asked = 16 * static_cast<std::int64_t>(figure) + 1;
    return static_cast<int>(std::min<std::int64_t>(asked, std::numeric_limits<std::int32_t>::max()));
}

// The messages of an original and a new file with one name (rows L and J).
bool nameConflict(DataRun& r, int l, int j) {
    if (!r.say2(R"(\n \%\% The same name has been given for files with)", R"(\n  logical names '%t' and '%t'.)",
                r.logical(l), r.logical(j)) ||
        !r.say(R"( You must change one of these since one is for\n%s)",
               "  an existing file and the other for a new file."))
        return false;
    return r.fail("E-File name conflict");
}

// Before the new file of row L is created, no new file of the run made
// before it (whose data the run writes later) may be the same file, by
// name or, once it exists, by identity: the second would replace the first
// and the two outputs then write over each other. The first such row is
// named. The name and the identity are each looked up once among those of
// the new files made, so the check costs the same however many there are.
bool newFilesDiffer(DataRun& r, int l) {
    const std::string_view name = r.t.afn(l, 1).trimmed();
    int j = 0;
    if (const auto named = r.newNames.find(r.nameKey(name)); named != r.newNames.end()) j = named->second;
    platform::FileIdentity id;
    if (platform::identityOf(name, id)) {
        const auto same = r.newIdentities.find(id);
        if (same != r.newIdentities.end() && (j == 0 || same->second < j)) j = same->second;
    }
    if (j != 0) {
        if (!r.say3(R"(\n \%\% The same file '%t' has been given for the new files)",
                    R"(\n  with logical names '%t' and '%t'.)", R"(\x)", name, r.logical(j), r.logical(l)) ||
            !r.say(R"( You must change one of these since both are\n%s)", "  written by this run."))
            return false;
        return r.fail("E-File name conflict");
    }
    return true;
}

// Row L's new file has been made (its status is "d"): its name and, when
// it can be found, its identity are entered for the check of later new
// files, unless an earlier row has them.
void newFileMade(DataRun& r, int l) {
    const std::string_view name = r.t.afn(l, 1).trimmed();
    r.newNames.try_emplace(r.nameKey(name), l);
    platform::FileIdentity id;
    if (platform::identityOf(name, id)) r.newIdentities.try_emplace(id, l);
}

// The name of row ROW in column 1: for an original, the name the user
// gave (before any conversion).
std::string_view givenName(const DataRun& r, int row) {
    if (row < static_cast<int>(r.given.size()) && !r.given[static_cast<std::size_t>(row)].empty())
        return r.given[static_cast<std::size_t>(row)];
    return r.t.afn(row, 1).view();
}

// The name row ROW will have, as far as it is known before it is opened.
std::string_view knownName(const DataRun& r, int row) {
    if (r.t.flstat(row)[0] == 'a') return r.t.flanam(row).view();
    return givenName(r, row);
}

// Before the new file of row L is created (which replaces a file of its
// name), no original file may bear that name. This check comes before the
// file is opened, not only with the name checks made after each row is
// opened: creating the new file would destroy the original data before
// those later checks could refuse the name.
bool originalsDiffer(DataRun& r, int l) {
    for (int j = 1; j <= r.numfl; ++j) {
        if (j == l || !r.t.flsm(j) || !r.isType(j, "old")) continue;
        const std::string_view other = knownName(r, j);
        if (services::trimmedLength(other) > 0 && r.sameName(other, r.t.afn(l, 1).view())) return nameConflict(r, l, j);
    }
    return true;
}

// Opens the file of row L, whose name is known, on UNIT as STATUS.
bool openNamed(DataRun& r, int l, int unit, std::string_view status, int asked, int& used, bool& opened) {
    const tables::RunTables& t = r.t;
    if (!r.say(R"(\n (Data file with logical name '%t'))", r.logical(l))) return false;
    statements::zgcfn(r.mmnfl, t.afn, l, 1, r.err);
    if (!r.traced()) return false;
    if (status == "new" && (!originalsDiffer(r, l) || !newFilesDiffer(r, l))) return false;
    const std::string name(t.afn(l, 1).trimmed());
    if (status == "old") r.given[static_cast<std::size_t>(l)] = name;
    if (r.form(l) == 'h') return r.open(unit, name, status, "header", opened);
    if (r.form(l) == 't' && t.flrls(l) > 0) {
        FixedString usedName(kDataFileNameLength);
        int length = 0;
        services::opsfl(unit, true, name, status, "formatted", false, " ", false, " ", asked, used, usedName, length,
                        false, opened, r.err);
        return r.traced();
    }
    return r.open(unit, name, status, "formatted", opened);
}

// The file of a row was not opened. One the opener found but refused (an
// original file whose Creation Information could not be read) is still
// connected to UNIT: the failure is put down to its contents, naming it.
bool notOpened(DataRun& r, int unit) {
    r.fail("E-File not opened");
    if (platform::unitConnected(unit)) services::reportFileContents(unit, "", r.err);
    return false;
}

// Asks for the name of the file of row L and opens it on UNIT as STATUS;
// TERMINAL is set when a text file is to be the terminal.
bool openAsked(DataRun& r, int l, int unit, std::string_view status, int asked, int& used, bool& opened,
               bool& terminal) {
    const tables::RunTables& t = r.t;
    const bool old = status == "old";
    const std::string_view heading =
        old ? R"(\n ORIGINAL DATA FILE WITH LOGICAL NAME '%t')" : R"(\n NEW DATA FILE WITH LOGICAL NAME '%t')";
    if (!r.heading(heading, l, old ? 40 : 35))
        return false;
    const CharField name = t.afn(l, 1);
    if (r.form(l) == 'h') {
        services::opfile(unit, status, "header", name, opened, r.err);
        if (!r.traced()) return false;
        return opened || r.fail("E-Unable to open original data file");
    }
    if (r.form(l) == 't' && t.flrls(l) > 0) {
        int length = 0;
        services::opsfl(unit, false, " ", status, "formatted", false, " ", false, " ", asked, used, name, length, false,
                        opened, r.err);
        if (!r.traced()) return false;
        return opened || r.fail("E-File not opened");
    }
    if (r.form(l) != 't' && r.form(l) != 'g') {
        terminal = true;  // a file of another form is not opened
        return true;
    }
    for (;;) {
        if (!r.say2(" Please input the full name %s", "  enter a carriage-return to make this the terminal.",
                    "(including suffix) of this file, or"))
            return false;
        services::qvincs(name, r.err);
        if (!r.traced()) return false;
        if (services::trimmedLength(name) == 0) {
            terminal = true;
            return true;
        }
        if (!r.open(unit, name.view(), status, "formatted", opened)) return false;
        if (opened) return true;
        bool again = false;
        if (!r.say(R"(\n Unable to open this.)") || !r.tryAgain(again)) return false;
    }
}

bool originalAndNewFiles(DataRun& r) {
    const tables::RunTables& t = r.t;
    DataFileArguments& a = r.a;
    for (int l = 1; l <= r.numfl; ++l) {
        if (!t.flsm(l) || (r.isType(l, "new") && !a.DoingWrites) || r.isType(l, "wuv")) continue;
        // The name.
        bool known = false;
        if (t.flstat(l)[0] == 'a') {
            t.afn(l, 1).assign(t.flanam(l).view());
            known = true;
        } else if (r.cmfin) {
            if (services::trimmedLength(t.afn(l, 1)) == 0) {
                if (!r.say2(R"(\n \%\% No name has been given to )", "data file with logical name '%t'.",
                            r.logical(l)) ||
                    !r.putStatement(R"(\n  "file %t = <file_name> ;")", r.logical(l)))
                    return false;
                return r.fail("E-One data file not named");
            }
            known = true;
        }
        // The unit.
        const bool old = r.isType(l, "old");
        if (!old && !r.isType(l, "new")) return r.fail("E-Unexpected FLTYP", true);
        if (old && a.LFNORD != 0 && a.LFNORD != l) {
            if (!r.close(r.rdun(), "keep")) return false;
            t.afs(a.LFNORD, 1).assign("k");
            // Nothing is open on the unit now, also when this file turns
            // out to be the terminal.
            a.LFNORD = 0;
        }
        const int unit = old ? r.rdun() : r.wrun();
        const std::string_view status = old ? "old" : "new";
        // The line length asked of a text file's opener.
        const bool lineLength = r.form(l) == 't' && t.flrls(l) > 0;
        const int asked = lineLength ? askedLength(t.flrls(l)) : 0;
        int used = 0;
        bool opened = false;
        bool terminal = false;
        bool done = false;
        {
            // The file is known from its opening, before the echo of its
            // name (which a full LOG may fail) and before any line or
            // record that a signal may end the run at, those of the
            // opening's error return included: the error end then closes
            // it, and keeps a new one with the line that names it.
            const platform::interrupts::TakeBack recorded([&] {
                if (!platform::unitConnected(unit)) return;
                t.afs(l, 1).assign(old ? "r" : "w");
                if (old) {
                    a.LFNORD = l;
                } else {
                    const char form = r.form(l);
                    a.LFNOWR = l;
                    a.LFFOWR.assign(std::string_view(&form, 1));
                }
            });
            done = known ? openNamed(r, l, unit, status, asked, used, opened)
                         : openAsked(r, l, unit, status, asked, used, opened, terminal);
        }
        if (!done) return false;
        if (terminal) continue;
        if (known && !opened) return notOpened(r, unit);
        if (!known && old) r.given[static_cast<std::size_t>(l)] = std::string(t.afn(l, 1).trimmed());
        // A converted copy stays until the end of the run.
        if (old && services::qvcvnm.converted == 'y') {
            if (t.afn(l, 1).size() < services::qvcvnm.opened.size()) return r.fail("E-AFN not long enough", true);
            t.afn(l, 1).assign(services::qvcvnm.opened.view());
            t.fltempcopy(l).assign("y");
            int u = unit;
            FixedString unused(6);
            services::qvuni2("nottempc", u, unused, r.err);
            if (!r.traced()) return false;
        }
        // An original and a new file may not share a name. The names are
        // compared as the user gave them, not as the files stand in the
        // table once opened: an original converted into a temporary copy
        // holds the copy's name there, which no new file's name would equal.
        for (int j = 1; j < l; ++j) {
            if (t.fltyp(j).view() == t.fltyp(l).view()) continue;
            if (r.sameName(givenName(r, j), givenName(r, l)) && services::trimmedLength(givenName(r, l)) > 0)
                return nameConflict(r, l, j);
        }
        if (lineLength) t.flrls(l) = used;
        // The report file.
        if (r.report) {
            ++niouf;
            if (!r.reportHead(niouf, r.form(l) == 'h' ? kHeaderArrayKind : kTextKind, old ? "input  " : "output ",
                              r.logical(l)))
                return false;
            std::string label;
            if (!r.fileLabel(niouf, label)) return false;
            if (old && r.cmfin) {
                const std::string& given = r.given[static_cast<std::size_t>(l)];
                if (given.empty()) return r.fail("E-AFNOrig1 is blank", true);
                r.reportLine(label + " = " + given);
            } else {
                services::qvfnrp(label, unit, r.err);
                if (!r.traced()) return false;
            }
        }
        // Originals stay open until the next is opened; new files get their
        // Creation Information and are closed.
        if (old) continue;
        if (r.form(l) == 'g') {
            textdata::txtbgf("top", unit, r.err);
            if (!r.traced()) return false;
        }
        headerarray::wrcref(unit, a.Identity.view(), r.form(l) == 'h' ? "header" : "print", r.err);
        if (!r.traced()) return false;
        if (r.form(l) == 'h') {
            headerarray::clnwhf(unit, "keep", r.err);
            if (!r.traced()) return false;
        } else if (!r.close(unit, "keep")) {
            return false;
        }
        t.afs(l, 1).assign("d");
        a.LFNOWR = 0;
        a.LFFOWR.clear();
        newFileMade(r, l);
    }
    if (a.LFNORD > 0) {
        if (!r.close(r.rdun(), "keep")) return false;
        t.afs(a.LFNORD, 1).assign("k");
        a.LFNORD = 0;
    }
    return true;
}

// ---- Final updated files

bool updatedFileStatements(DataRun& r) {
    StatementStore& q = r.store();
    for (;;) {
        int nstat = 0, row = 0;
        if (!namingStatement(r, "updated file", 2, 2, "updated", "E-Updated file name specified twice", nstat, row))
            return false;
        if (nstat == 0) return true;
        if (r.isType(row, "new")) {
            if (!r.excerpt(nstat) || !r.say2(R"(\n \%\% Logical file '%t' is a NEW file so must not)",
                                             R"(\n  produce updated version of it.)", r.logical(row)))
                return false;
            return r.fail("E-Do not update NEW file");
        }
        const CharField name = r.t.afn(row, 2);
        int kafter = 0;
        cmexwd("=", 1, kafter, 3, q.MMCM, nstat, q.cmst, q.cmen, q.MMCMCH, q.cmch, r.err);
        if (!r.traced() || !fileNameOf(r, nstat, 4, "updated file", name)) return false;
        cmexwd(";", 1, kafter, 5, q.MMCM, nstat, q.cmst, q.cmen, q.MMCMCH, q.cmch, r.err);
        if (!r.traced() || !r.replaceStem(name)) return false;
        if (!r.updated(row) && !r.isType(row, "wuv")) {
            if (!r.say2(R"(\n \%\% For information only. Nothing read from logical file)",
                        R"( '%t' is\n  updated so an updated version of %s.)", r.logical(row),
                        "this file will not be produced") ||
                !r.say2(" [Thus a statement of the form", R"(\n  "updated file %t = ... ;"\n is not needed %s.])",
                        r.logical(row), "in your Command file"))
                return false;
            name.fill(' ');
        }
    }
}

// What row L of the updated-files step is.
enum class UpdatedRow { Logical, Terminal, FormulaInitial };

// Names row L of the updated-files step (the terminal-data and
// formula-initial rows from their statements); SKIP when it has no file.
bool nameUpdated(DataRun& r, int l, UpdatedRow kind, bool& skip) {
    const tables::RunTables& t = r.t;
    DataFileArguments& a = r.a;
    skip = false;
    if (kind == UpdatedRow::Logical) {
        if (!r.heading(R"(\n UPDATED VERSION OF DATA FILE WITH LOGICAL NAME '%t')", l, 50)) return false;
        if (r.cmfin && services::trimmedLength(t.afn(l, 2)) == 0) {
            if (!r.say2(R"(\n \%\% No name has been given to )", "updated data file with logical name '%t'.",
                        r.logical(l)) ||
                !r.putStatement(R"(\n  "updated file %t = <file_name> ;")", r.logical(l)))
                return false;
            return r.fail("E-One updated data file not named");
        }
        return true;
    }
    constexpr std::string_view versions = R"(\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\n%s)";
    if (kind == UpdatedRow::Terminal) {
        const bool isUpdated = r.updated(l);
        if (isUpdated && !r.say(versions, "  READ INITIALLY FROM THE TERMINAL")) return false;
        int found = 0;
        if (r.cmfin) {
            if (!r.word("updated terminal data =", 5, found, t.afn(l, 2)) || !r.replaceStem(t.afn(l, 2))) return false;
            if (isUpdated && found == 0) {
                if (!r.say2(R"(\n \%\% No name has been given to the )", R"(file to hold updated versions of\n%s.)",
                            "   data read initially from the terminal.") ||
                    !r.putStatement(R"(\n  "updated terminal data = <file_name> ;")"))
                    return false;
                return r.fail("E-Updated terminal data file not named");
            }
            if (!isUpdated && found == 1) {
                if (!r.say2(R"(\n \%\% For information only. Nothing read from the terminal)",
                            R"( is updated\n  so an updated version of %s.)", "terminal data will not be produced") ||
                    !r.say2(" [Thus a statement of the form", R"(\n  "updated terminal data = <file_name> ;"\n %s.])",
                            "is not needed in your Command file"))
                    return false;
                t.afn(l, 2).fill(' ');
            }
        }
        skip = !isUpdated;
        return true;
    }
    if (!r.say(versions, "  SET INITIALLY VIA FORMULA(INITIAL)s")) return false;
    FixedString& name = a.FormulaInitialName;
    int found = 0;
    if (r.cmfin && (!r.word("updated formula initial data =", 6, found, name) || !r.replaceStem(name))) return false;
    if (program::psimmod1.PostSimulationWork && found == 0)
        name.assign(r.cmfin && r.stemUsable ? std::string(r.stem.trimmed()) + "-suifil.ud0"
                                            : std::string(kDefaultStem) + ".ud0");
    if (r.cmfin && services::trimmedLength(name) == 0) {
        if (!r.say2(R"(\n \%\% No name has been given to the )", R"(file to hold updated versions of\n%s.)",
                    "   data set initially via FORMULA(INITIAL)s.") ||
            !r.putStatement(R"(\n  "updated formula initial data = <file_name> ;")"))
            return false;
        return r.fail("E-Updated formula initial data file not named");
    }
    return true;
}

// Creates, reports and closes the updated file of row L.
bool createUpdated(DataRun& r, int l, UpdatedRow kind) {
    const tables::RunTables& t = r.t;
    DataFileArguments& a = r.a;
    const bool formulaInitial = kind == UpdatedRow::FormulaInitial;
    if (r.cmfin && !formulaInitial) {
        statements::zgcfn(r.mmnfl, t.afn, l, 2, r.err);
        if (!r.traced()) return false;
    }
    const bool header = formulaInitial || (kind == UpdatedRow::Logical && r.form(l) == 'h');
    const bool text = kind == UpdatedRow::Terminal || (kind == UpdatedRow::Logical && r.form(l) == 't');
    if (!header && !text) return true;  // a logical file of another form
    const CharField name = formulaInitial ? a.FormulaInitialName.field() : t.afn(l, 2);
    const std::string_view type = header ? "header" : "formatted";
    const int unit = r.wrun();
    bool opened = false;
    if (r.cmfin) {
        if (!r.open(unit, name.view(), "new", type, opened)) return false;
    } else {
        services::opfile(unit, "new", type, name, opened, r.err);
        if (!r.traced()) return false;
    }
    if (!opened) return r.fail("E-Unable to open updated data file");

    if (r.report && (!formulaInitial || a.SuiAsked)) {
        ++niouf;
        const std::string_view form = kind == UpdatedRow::Terminal ? kTextKind
                                      : formulaInitial             ? kHeaderArrayKind
                                      : r.form(l) == 'h'           ? kHeaderArrayKind
                                                                   : kTextKind;
        std::string label;
        if (!r.reportHead(niouf, form, "updated", kind == UpdatedRow::Logical ? r.logical(l) : " ") ||
            !r.fileLabel(niouf, label))
            return false;
        services::qvfnrp(label, unit, r.err);
        if (!r.traced()) return false;
    }
    if (!formulaInitial) t.afs(l, 2).assign("w");
    if (kind != UpdatedRow::Logical) {
        if (!r.close(unit, "delete")) return false;
    } else if (r.form(l) == 'h' && !r.close(unit, "keep")) {
        return false;
    }
    // A text file stays open on the unit until its next opening replaces it.
    if (!formulaInitial) t.afs(l, 2).assign("n");
    return true;
}

bool finalUpdatedFiles(DataRun& r) {
    const tables::RunTables& t = r.t;
    DataFileArguments& a = r.a;
    if (r.cmfin && !updatedFileStatements(r)) return false;
    const int n2 = r.numfl + (a.Flag10 ? 1 : 0) + (a.SuiInForce ? 1 : 0);
    if (n2 > r.numfl) {
        services::tstlei(n2, r.mmnfl, "E 1 110", r.err);
        if (!r.traced()) return false;
    }
    for (int l = 1; l <= n2; ++l) {
        UpdatedRow kind = UpdatedRow::Logical;
        if (l == n2 && a.SuiInForce) {
            kind = UpdatedRow::FormulaInitial;
        } else if (l == r.numfl + 1) {
            kind = UpdatedRow::Terminal;
        } else if (!t.flsm(l) || !(r.isType(l, "old") || r.isType(l, "wuv")) ||
                   (!r.updated(l) && !r.isType(l, "wuv"))) {
            continue;
        }
        for (bool again = true; again;) {
            again = false;
            bool skip = false;
            if (!nameUpdated(r, l, kind, skip)) return false;
            if (skip) break;
            if (!createUpdated(r, l, kind)) return false;
            if (kind == UpdatedRow::FormulaInitial) break;
            for (int j = 1; j < l && !again; ++j) {
                if (services::trimmedLength(t.afn(j, 2)) == 0 || !r.sameName(t.afn(j, 2).view(), t.afn(l, 2).view()))
                    continue;
                if (!r.say2(R"(\n \%\% Names for %s)", R"(\n  be different for different logical files.)",
                            "updated data files must") ||
                    !r.say3(" But you have used the same name ", R"('%t'\n  for logical files '%t')", " and '%t'.",
                            t.afn(l, 2).view(), r.logical(j), r.logical(l)) ||
                    !r.conflict("E-Update file name problem", again))
                    return false;
            }
        }
    }
    return true;
}

// ---- Intermediate files

bool intermediateStatements(DataRun& r) {
    for (;;) {
        int nstat = 0, row = 0;
        if (!namingStatement(r, "intermediate file", 2, 3, "intermediate", "E-Intermediate file name specified twice",
                             nstat, row))
            return false;
        if (nstat == 0) return true;
        const CharField name = r.t.afn(row, 3);
        if (!fileNameOf(r, nstat, 4, "intermediate file", name) || !r.replaceStem(name)) return false;
    }
}

// The intermediate step's view of the run.
struct Intermediate {
    int extraRow = 0;   // NUMFL+1 when the extra data need files, else 0
    int textRow = 0;    // T: the first updated text file, 0 when none
};

// The stem of intermediate names that a blank answer or a missing
// statement takes for row L (empty when there is none).
std::string defaultStem(DataRun& r, const Intermediate& im, int l) {
    const DataFileArguments& a = r.a;
    if (!a.FinalUpdates) return {};
    int source = l;
    if (l == im.extraRow) {
        const bool elevenAlone = !a.Flag10 && !a.SuiInForce && im.textRow == 0;
        if (elevenAlone) return {};
        if (!a.Flag10 && !a.SuiInForce) source = im.textRow;
    }
    const std::string_view name = r.t.afn(source, 2).trimmed();
    if (static_cast<int>(name.size()) <= r.suffixLength) return {};
    return std::string(name.substr(0, name.size() - static_cast<std::size_t>(r.suffixLength)));
}

// The stem of row L's intermediate names into afn(L,3).
bool intermediateStem(DataRun& r, const Intermediate& im, int l) {
    const tables::RunTables& t = r.t;
    const CharField stem = t.afn(l, 3);
    const std::string fallback = defaultStem(r, im, l);
    const bool extra = l == im.extraRow;
    if (!r.cmfin) {
        for (;;) {
            if (!r.say2(R"(\n Name of file to use for intermediate updated versions)",
                        extra ? "   of extra data. (No suffix is necessary.)"
                              : "   of data file with logical name '%t'.",
                        r.logical(l)))
                return false;
            if (!fallback.empty() && !r.say2(" Enter carriage-return to use the name:", "   '%t'", fallback))
                return false;
            services::qvincs(stem, r.err);
            if (!r.traced()) return false;
            if (services::trimmedLength(stem) == 0 && !fallback.empty()) stem.assign(fallback);
            if (stem[0] != ' ') return true;
            if (!r.say(R"(\n The first character of your answer cannot %s)", "be part of a file name.")) return false;
            if (!r.recovery) return r.fail("E-Unexpected input in non-recovery mode");
            if (!r.say(" Please enter your answer again.")) return false;
        }
    }
    int found = 0;
    if (extra && (!r.word("intermediate extra data =", 5, found, stem) || !r.replaceStem(stem))) return false;
    if (services::trimmedLength(stem) == 0) {
        if (!fallback.empty()) {
            stem.assign(fallback);
        } else if (extra) {
            stem.assign(kDefaultStem);
        } else {
            if (l > 9999) return r.fail("E-LCHINT too large", true);
            FixedString digits(4);
            int length = 0;
            services::qvpitc(l, digits, length, r.err);
            if (!r.traced()) return false;
            stem.assign(kDefaultStem);
            stem.sub(kDefaultStem.size(), digits.size()).assign(digits.view());
        }
    }
    if (stem[0] == ' ') return r.fail("E-first character cannot be part of file name");
    return true;
}

// Whether the run needs column K of row L.
bool columnNeeded(const DataRun& r, const Intermediate& im, int l, int k) {
    const DataFileArguments& a = r.a;
    const bool extra = l == im.extraRow;
    if ((k == 3 || k == 4) && !a.Flag13) return false;
    if ((k == 6 || k == 7) && a.StepCounts == 1) return false;
    if (k == 5 && a.StepCounts == 1 && !extra) return false;
    if (k == 7 && a.StepCounts == 2) return false;
    if (a.AutomaticAccuracy == 0) {
        if (extra && program::psimmod1.PostSimulationWork) {
            if (k == 9 && a.Subintervals == 1) return false;
        } else if (((k == 8 || k == 9) && a.Subintervals == 1) || (k == 9 && a.Subintervals == 2)) {
            return false;
        }
    }
    return true;
}

// Names row L's intermediate files and tries each that is needed; AGAIN
// when the row is to be named again.
bool intermediateRow(DataRun& r, const Intermediate& im, int l, bool& again) {
    const tables::RunTables& t = r.t;
    const bool extra = l == im.extraRow;
    if (!intermediateStem(r, im, l)) return false;
    const std::string stem(t.afn(l, 3).trimmed());
    for (int k = kFirstIntermediate; k <= kLastIntermediate; ++k)
        t.afn(l, k).assign(stem + std::string(r.suffix[static_cast<std::size_t>(k - kFirstIntermediate)].trimmed()));
    for (int j = 1; j < l; ++j) {
        if (!r.sameName(t.afn(j, 3).view(), t.afn(l, 3).view()) || services::trimmedLength(t.afn(j, 3)) == 0) continue;
        const std::string shown = stem.empty() ? std::string(" ") : stem;
        if (!r.say2(R"(\n \%\% Names excluding suffix for %s)", R"(\n  be different for different logical files.)",
                    "updated data files must") ||
            !r.say3(" But you have used the same name excluding ", R"(suffix '%t'\n  for logical files '%t')",
                    " and '%t'.", shown, r.logical(j), r.logical(l)) ||
            !r.conflict("E-Intermediate file name problem", again))
            return false;
        return true;
    }
    for (int k = kFirstIntermediate; k <= kLastIntermediate; ++k) {
        if (!columnNeeded(r, im, l, k)) continue;
        statements::zgcfn(r.mmnfl, t.afn, l, k, r.err);
        if (!r.traced()) return false;
        bool opened = false;
        if (!r.open(r.wrun(), t.afn(l, k).view(), "new", "unformatted", opened)) return false;
        if (!opened) {
            if (!r.say(R"(\n Unable to open one of the intermediate %s)", "update files.") || !r.tryAgain(again))
                return false;
            return true;
        }
        if (services::debugFlag(174) != 0) {
            const bool ok = extra ? r.say(R"(Will be using extra temp update file\n   %t)", t.afn(l, k).view())
                                  : r.say2(R"(Associated with logical file "%t",)",
                                           R"(  will be using temp update file\n   %t)", r.logical(l),
                                           t.afn(l, k).view());
            if (!ok) return false;
        }
        t.afs(l, k).assign("w");
        if (!r.close(r.wrun(), "delete")) return false;
        t.afs(l, k).assign("n");
    }
    return true;
}

bool intermediateFiles(DataRun& r) {
    const tables::RunTables& t = r.t;
    const DataFileArguments& a = r.a;
    Intermediate im;
    for (int l = 1; l <= r.numfl && im.textRow == 0; ++l)
        if (t.flsm(l) && r.form(l) == 't' && (r.isType(l, "old") || r.isType(l, "wuv"))) im.textRow = l;
    if (a.Flag11 || im.textRow != 0) {
        const bool gragg = services::equalIgnoringCase(a.Method.trimmed(), "gragg");
        if (a.StepCounts > 1 || a.Flag10 || a.SuiInForce || im.textRow != 0 || (a.Flag13 && gragg) ||
            a.FirstStepCount > 1) {
            services::tstlei(r.numfl + 1, r.mmnfl, "E 1 430", r.err);
            if (!r.traced()) return false;
            im.extraRow = r.numfl + 1;
        }
    }
    if (r.cmfin && !intermediateStatements(r)) return false;
    const int last = im.extraRow != 0 ? im.extraRow : r.numfl;
    const bool oneStep = a.StepCounts == 1 && a.FirstStepCount == 1;
    for (int l = 1; l <= last; ++l) {
        if (l != im.extraRow) {
            if (!t.flsm(l) || !(r.isType(l, "old") || r.isType(l, "wuv")) || r.form(l) != 'h' || oneStep) continue;
            if (!r.updated(l) && !r.isType(l, "wuv")) {
                if (a.FromEquationsAndBcv && (a.AutomaticAccuracy != 0 || a.Subintervals > 1)) {
                    if (!r.say2(R"(\n \%\% Nothing on data file with logical name '%t' is %s.)",
                                R"(\n Consequently, at present you cannot carry out this)", r.logical(l), "updated") ||
                        !r.say2("  simulation starting from existing Equations and BCV files.",
                                R"(\n Please re-run this starting from the original data\n%s)",
                                "  files (rather than from the Equations/BCV files).") ||
                        !r.fail("E-Must start from original data"))
                        return false;
                }
                t.afn(l, 8).assign(t.afn(l, 1).view());
                t.afn(l, 9).assign(t.afn(l, 1).view());
                continue;
            }
        }
        // A stem from an "intermediate file" statement is kept for the
        // first naming of the row.
        const std::string stated(t.afn(l, 3).trimmed());
        for (bool again = true; again;) {
            again = false;
            t.afn(l, 3).assign(stated);
            if (!intermediateRow(r, im, l, again)) return false;
        }
    }
    return true;
}

}  // namespace

void zgoadf(int mmnfl, int numfl, const tables::RunTables& files, DataFileArguments& args, StatementStore& store,
            CharField errtxt) {
    DataRun r(mmnfl, numfl, files, args, store, errtxt);
    if (!prepare(r)) return;
    if (numfl > 0 || args.Flag11) {
        if (!args.FromEquationsAndBcv &&
            ((r.cmfin && !fileStatements(r)) || !originalAndNewFiles(r)))
            return;
        r.given.clear();
        r.given.shrink_to_fit();
        if (args.Updates && args.FinalUpdates && !finalUpdatedFiles(r)) return;
        if (args.Updates && args.Flag5) {
            // The opening of each file tried is not echoed.
            services::qvsefo(false);
            const bool named = intermediateFiles(r);
            services::qvsefo(true);
            if (!named) return;
        }
    }
    services::qvseci(false);
    if (r.report) {
        const std::string count = services::digitsOf(niouf, errtxt);
        if (!r.traced()) return;
        r.reportLine("Number of IOU files = " + count);
    }
}

void zgntds(int mmnfl, int numfl, const tables::TextArray<512, 2>& afn, const tables::TextArray<20>& fllnam,
            const tables::TextArray<3>& fltyp, bool dspopen, std::string_view dspname, int ldspf, CharField errtxt) {
    constexpr std::string_view trace = "ZGNTDS";
    if (!dspopen) return;
    const auto say2 = [&](std::string_view f1, std::string_view f2, std::string_view s1, std::string_view s2) {
        services::qvto2(f1, f2, s1, s2, 0, 0, errtxt);
        return !services::failedWithTrace(errtxt, trace);
    };
    int caseSensitive = 0;
    services::qvbnf1("case-sensitive file names", caseSensitive, errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    for (int i = 1; i <= mmnfl; ++i) {
        for (int j = 1; j <= statements::kAfnColumns; ++j) {
            const std::string_view entry = afn(i, j).view();
            if (services::trimmedLength(entry) == 0) continue;
            const int n = services::nlfnam(entry, 0, errtxt);
            if (services::failedWithTrace(errtxt, trace)) return;
            if (n <= 0 || ldspf <= 0 || static_cast<std::size_t>(ldspf) > dspname.size()) {
                services::failHere(errtxt, "E-FLEN/LDSPF problem", trace, true);
                return;
            }
            const std::string_view name = entry.substr(0, static_cast<std::size_t>(n));
            const std::string_view display = dspname.substr(0, static_cast<std::size_t>(ldspf));
            if (caseSensitive != 0 ? name != display : !services::equalIgnoringCase(name, display)) continue;

            bool described = false;
            if (i <= numfl) {
                const std::string_view kind = j == 1   ? (fltyp(i).trimmed() == "new" ? "output" : "original")
                                              : j == 2 ? "updated"
                                                       : "intermediate";
                described = say2(R"(\n \%\% The name of the %t file with logical name '%t')", R"(\x)", kind,
                                 fllnam(i).view());
            } else if (i <= numfl + 2) {
                if (j == 1) {
                    services::failHere(errtxt, "E-Unexpected FSNO", trace, true);
                    return;
                }
                described = say2(R"(\n \%\% The name of the %t file)", R"(\x)",
                                 j == 2 ? "updated terminal or formula initial" : "intermediate extra", " ");
            } else {
                services::failHere(errtxt, "E-Unexpected LFNO", trace, true);
                return;
            }
            if (!described ||
                !say2(R"(  must be different from the name \b'%t')", R"(\b of the Display file.)", display, " "))
                return;
            services::qvto(" You must change one of these names and rerun this.", errtxt);
            if (services::failedWithTrace(errtxt, trace)) return;
            services::failHere(errtxt, "E-Display file is same as for another file", trace, false);
            return;
        }
    }
}

void handOverDataUnits(const DataFileArguments& args, bool leftOpen, DataFileUnits& units) {
    units.RDUN = runFileUnit(unit::kDataRead);
    units.WRUN = runFileUnit(unit::kDataWrite);
    units.LFNORD = args.LFNORD;
    units.LFNOWR = args.LFNOWR;
    units.LFFOWR.assign(args.LFFOWR.view());
    if (leftOpen) {
        units.RDFSNO = 1;
        units.WRFSNO = 1;
    }
}

}  // namespace command
