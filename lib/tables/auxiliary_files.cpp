// Naming and opening the Auxiliary files, the head of the Statement file
// and the status letters of the actual-file-name table.
#include "tables/auxiliary_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "command/statement_accessors.h"
#include "headerarray/header_search.h"
#include "platform/files.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/close_files.h"
#include "services/io_reports.h"
#include "services/prompted_open.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "stores/interpreter_sizes.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace tables {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

// The length of a suffix field and of a name with its suffix.
constexpr std::size_t kSuffixLength = 4;
constexpr std::size_t kAuxiliaryNameLength = 512;

// True when NAME ends in SUFFIX, letter case ignored.
bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    // The sizes are unsigned, so the length test must come before the subtraction. A name equal to
    // the suffix also matches, so a caller that strips the suffix must expect an empty rest.
    return name.size() >= suffix.size() &&
           services::equalIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

// Opens the file NAME plus SUFFIX "old", "unformatted" on UNIT; not opening
// it is an error.
bool openEssential(int unit, std::string_view name, std::string_view suffix, bool& opened, CharField errtxt) {
    // What opsfl hands back in these is dropped; the result shows only in OPENED and the error
    // text.
    int reclus = 0, lname = 0;
    FixedString used(kAuxiliaryNameLength);
    services::opsfl(unit, true, name, "old", "unformatted", true, suffix, false, " ", 0, reclus, used, lname, true,
                    opened, errtxt);
    return !failedWithTrace(errtxt, "ZGOAXF");
}

// The interpreter's dialogue without a Command file: asks for the Statement
// file's name, opens it on UNIT and gives NAME := the name less its suffix.
bool askStatementFile(int unit, std::string_view suffix, int suffixLength, CharField name, bool& opened,
                      CharField errtxt) {
    constexpr std::string_view kTrace = "ZGOAXF";
    services::qvto1(R"(\n RUNVEK STATEMENT FILE\n%s)", " ---------------------", 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return false;
    int reclus = 0, lname = 0;
    FixedString used(kAuxiliaryNameLength);
    // No name is passed, and the last flag is false where openEssential passes true. A file that
    // was not opened can therefore come back without an error, which is why OPENED is tested
    // separately below.
    services::opsfl(unit, false, " ", "old", "unformatted", true, suffix, false, " ", 0, reclus, used, lname, false,
                    opened, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return false;
    if (!opened) {
        services::failHere(errtxt, "E-RUNVEK Statement file not opened", kTrace, false);
        return false;
    }
    // At least one character must remain before the suffix. This also keeps the difference below
    // positive before it is made unsigned: with a suffix of 4, a length of 9 keeps 5 characters,
    // and a length of 4 is refused.
    if (lname <= suffixLength) {
        services::failHere(errtxt, "E-Auxiliary file name problem", kTrace, false);
        return false;
    }
    name.assign(used.view().substr(0, static_cast<std::size_t>(lname - suffixLength)));
    return true;
}

}  // namespace

// Takes both units, then the suffixes, then settles the names and opens the two files. The names
// come from the program's path, the Command file or the dialogue. When none of these applies to
// caller "zg", the names passed in are used as they stand.
void zgoaxf(std::string_view caller, CharField axsName, CharField axtName, int& axsUnit, int& axtUnit, bool& axsOpen,
            bool& axtOpen, bool cmfin, command::StatementStore& store, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGOAXF";
    // Any caller other than "zg" is treated as the interpreter, which takes the "rvs" and "rvt"
    // suffixes and cannot go on without a name from the Command file or the dialogue.
    const bool zg = services::trimRight(caller) == "zg";

    bool recovery = false;
    services::qvrec(recovery, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    // Both units are taken before any name is known, because the dialogue already opens the
    // Statement file on axsUnit.
    FixedString description(6, "AXSUN ");
    services::qvuni2("new", axsUnit, description, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    description.assign("AXTUN ");
    services::qvuni2("new", axtUnit, description, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    // The fields have a fixed width, so the used length is kept beside each. Only that many
    // characters are passed on when opening, which keeps padding blanks out of the suffix.
    FixedString axsSuffix(kSuffixLength), axtSuffix(kSuffixLength);
    int axsSuffixLength = 0, axtSuffixLength = 0;
    services::qvsuf(zg ? "axs" : "rvs", axsSuffix, axsSuffixLength, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::qvsuf(zg ? "axt" : "rvt", axtSuffix, axtSuffixLength, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    services::qvseci(false);

    const services::BasicSettings& basic = services::qvbas1;
    bool statementOpened = false;
    if (zg && basic.ExePathKnown) {
        // The files lie beside the program under its own name, less a
        // final ".exe".
        const std::string_view path = basic.ExePath.trimmed();
        constexpr std::string_view exe = ".exe";
        std::string_view root = path;
        if (endsWithIgnoringCase(path, exe)) {
            // A path that is nothing but ".exe" would leave an empty root and is refused.
            // Otherwise the last 4 characters go: "dir/prog.exe" gives "dir/prog". A path without
            // that ending is used whole.
            if (path.size() == exe.size()) {
                services::qvto(R"(Name of this program does not end in ".exe".)", errtxt);
                if (failedWithTrace(errtxt, kTrace)) return;
                services::failHere(errtxt, "E-Problem with program name", kTrace, true);
                return;
            }
            root = path.substr(0, path.size() - exe.size());
        }
        // Both files share one root; only the suffix added on opening tells them apart.
        axsName.assign(root);
        axtName.assign(root);
    } else if (cmfin) {
        int found = 0, ivalue = 0;
        float rvalue = 0.0f;
        FixedString value(kAuxiliaryNameLength);
        command::cmpsc("Auxiliary files =", "c", 4, found, value, ivalue, rvalue, store.MMCMCH, store.cmch,
                       store.MMCM, store.cmst, store.cmen, store.ncm, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        if (found == 1) {
            const std::string_view cmf = basic.CmfName.trimmed();
            constexpr std::string_view suffix = ".cmf";
            // The comparison is strict, so a Command file named just ".cmf" has no stem.
            // "run1.cmf" gives "run1"; in the other cases a blank stem goes to qvreps with the
            // flag false.
            const bool stemUsable = cmf.size() > suffix.size() && endsWithIgnoringCase(cmf, suffix);
            const std::string_view stem = stemUsable ? cmf.substr(0, cmf.size() - suffix.size()) : " ";
            services::qvreps("cmf", stemUsable, stem, value, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            axsName.assign(value.view());
            axtName.assign(value.view());
        } else if (!zg) {
            // Only the interpreter fails here. For "zg" a missing statement is no error, and the
            // names passed in stay in force.
            services::qvto(R"(\n \%\% Auxiliary file names not specified\n)", errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            services::failHere(errtxt, "E-Auxiliary file names not specified", kTrace, false);
            return;
        }
    } else if (!zg) {
        // The dialogue opens the Statement file itself and sets statementOpened, so the common
        // opening step below must not open it again on the same unit.
        if (!askStatementFile(axsUnit, axsSuffix.view().substr(0, static_cast<std::size_t>(axsSuffixLength)),
                              axsSuffixLength, axsName, statementOpened, errtxt))
            return;
        axtName.assign(axsName.view());
    }

    if (!statementOpened &&
        !openEssential(axsUnit, axsName, axsSuffix.view().substr(0, static_cast<std::size_t>(axsSuffixLength)),
                       statementOpened, errtxt))
        return;
    // Set before the second file is tried, so that when that one fails the caller can still see
    // that the Statement file is open and its unit in use.
    axsOpen = statementOpened;
    bool tableOpened = false;
    if (!openEssential(axtUnit, axtName, axtSuffix.view().substr(0, static_cast<std::size_t>(axtSuffixLength)),
                       tableOpened, errtxt))
        return;
    axtOpen = tableOpened;

    services::qvseci(true);
}

namespace {

constexpr std::string_view kHeadTrace = "ZGRAXS";

// Reads the next record of the Statement file: its 4 leading characters,
// then FIELDS. A record shorter than its fields is a read error; the rest
// of a longer one is passed over.
bool readHeadRecord(int unit, std::span<char> fields, CharField errtxt) {
    // The parts of a record are filled in order, so these 4 characters have to be read to reach
    // the fields, though their content is not looked at.
    std::array<char, 4> lead{};
    const int status = platform::readRecordParts(unit, {lead, fields});
    if (status == 0) return true;
    services::reportReadFailure(unit, status, errtxt);
    services::peretm(kHeadTrace, errtxt);
    return false;
}

// Reads the record after the 4 leading characters into the integers VALUES.
template <std::size_t N>
bool readIntegers(int unit, std::array<std::int32_t, N>& values, CharField errtxt) {
    // The record's bytes go straight into the integers without conversion, so the file must hold
    // them as 4-byte values in this machine's byte order. The size of the array decides how many
    // are taken.
    return readHeadRecord(unit, platform::asWritableBytes(std::span(values)), errtxt);
}

// Positions the file just after the marker record MARKER.
bool findMarker(int unit, std::string_view marker, CharField errtxt) {
    // There is no separate answer for a marker that is not found, unlike the "XSVN" search in
    // zgraxs; the error text alone decides.
    FixedString work(marker.size());
    services::posfil(unit, marker, work, errtxt);
    return !failedWithTrace(errtxt, kHeadTrace);
}

}  // namespace

// Within each group the reads must follow the order of the records. The integers of "BENF" and
// "GSEN" go to local arrays first, so a failed read leaves that group's stores unchanged, while
// groups already read stay set.
void zgraxs(int unit, int version, program::AuxiliaryHead& head, bool& runSwitch, CharField errtxt) {
    // This object must be named: it then lives until zgraxs returns and covers all the reads
    // below, where a temporary would end with this statement.
    services::FileBeingRead blame(unit, "the head of the file", errtxt);
    // The version.
    bool found = false;
    FixedString buffer(4);
    headerarray::psfils(unit, "XSVN", buffer, found, errtxt);
    if (failedWithTrace(errtxt, kHeadTrace)) return;
    std::array<std::int32_t, 1> fileVersion{};
    if (found && !readIntegers(unit, fileVersion, errtxt)) return;
    // A file without a version record is handled like one with a different version. A version
    // record that cannot be read has already returned with its own read error.
    if (!found || fileVersion[0] != version) {
        services::qvto2(R"(\n \%\% This AXS/RVS file must have been written by %s.)",
                        R"(\n   It is not compatible with the program you are %s.)", "a different version of ZEMLO",
                        "running", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kHeadTrace)) return;
        services::qvto(R"(\n You need to rerun the current version of ZEMLO first.)", errtxt);
        if (failedWithTrace(errtxt, kHeadTrace)) return;
        services::failHere(errtxt, "E-Incompatible Auxiliary files", kHeadTrace, false);
        return;
    }

    // "BENF": the condensation counts and the action-list counts.
    std::array<std::int32_t, 4> condensation{};
    std::array<std::int32_t, 3> actions{};
    // The operands run from left to right and stop at the first failure, so the four condensation
    // counts are read from the first record after the marker and the three action counts from the
    // next.
    if (!findMarker(unit, "BENF", errtxt) || !readIntegers(unit, condensation, errtxt) ||
        !readIntegers(unit, actions, errtxt))
        return;
    ModelTables& model = rvinc1;
    RunTables& run = rvinc5;
    model.CondensedCount = condensation[0];
    head.CondensedArguments = condensation[1];
    model.NUMBVC = condensation[2];
    head.BacksolvedArguments = condensation[3];
    run.NUMIG = actions[0];
    head.NUMRIG = actions[1];
    head.NUMCMV = actions[2];

    // "GSEN": the interpreter's sizes, members 5, 6, 7, 1, 2, 3, 4, 8.
    std::array<std::int32_t, kInterpreterSizes> sizes{};
    if (!findMarker(unit, "GSEN", errtxt) || !readIntegers(unit, sizes, errtxt)) return;
    constexpr std::array<int, kInterpreterSizes> kMembers{5, 6, 7, 1, 2, 3, 4, 8};
    // The file order differs from the member order: sizes[0] goes to member 5, sizes[3] to member
    // 1 and sizes[7] to member 8. Each member occurs once in the list, so all eight are set.
    for (std::size_t i = 0; i < sizes.size(); ++i) interpreterSize(kMembers[i]) = sizes[i];

    // "BPNF": the program flags, the object counts, the capability counts,
    // the Information file's name and the creation stamp.
    std::array<std::int32_t, program::kProgramFlags> flags{};
    std::array<std::int32_t, program::kObjectCounts> counts{};
    // Capabilities is read directly into HEAD, so it may already be changed when a later read of
    // this group fails; the flags and counts are still local at that point.
    if (!findMarker(unit, "BPNF", errtxt) || !readIntegers(unit, flags, errtxt) ||
        !readIntegers(unit, counts, errtxt) || !readIntegers(unit, head.Capabilities, errtxt))
        return;
    CharField information = head.InformationFile.field();
    CharField stamp = head.CreationStamp.field();
    // The two fields refer to the storage inside HEAD, so the reads fill it directly, and each
    // record must supply the full width of its field.
    if (!readHeadRecord(unit, {information.data(), information.size()}, errtxt) ||
        !readHeadRecord(unit, {stamp.data(), stamp.size()}, errtxt))
        return;
    // Any nonzero integer counts as true, not only 1.
    for (std::size_t i = 0; i < flags.size(); ++i) head.Flags[i] = flags[i] != 0;
    // Numbers the counts from 1: count(1) is counts[0] and count(15) is counts[14].
    const auto count = [&counts](int n) { return counts[services::zeroBased(n)]; };
    model.NUMCS = count(1);
    model.NUMVC = count(2);
    model.NUMEQ = count(3);
    head.NUMFL = count(4);
    run.NUMST = count(5);
    run.NUMSS = count(6);
    model.NUMRD = count(7);
    run.NUMWR = count(8);
    head.Count9 = count(9);
    model.NVCSTN = count(10);
    model.NEQSTN = count(11);
    model.NCSSTN = count(12);
    head.Assertions = count(13);
    run.NUMTR = count(14);
    rvcomp.NUMCP = count(15);

    // The switch is only ever cleared here. With one or more complementarities it keeps the value
    // the caller gave it.
    if (rvcomp.NUMCP == 0) runSwitch = false;

    // The copies have to follow the assignments above, since they take the values just read; NUMIG
    // comes from the "BENF" group, the others from "BPNF".
    head.Count9Copy = head.Count9;
    head.NUMWRCopy = run.NUMWR;
    head.NUMTRCopy = run.NUMTR;
    head.AssertionsCopy = head.Assertions;
    head.AssertionsCopy2 = head.Assertions;
    head.NUMIGCopy = run.NUMIG;
    head.NUMFLCopy = head.NUMFL;
    head.Flag1Copy = head.flag(1);
    head.Flag8Copy = head.flag(8);
    head.Flag16Copy = head.flag(16);
}

// The tables are const yet written to, because an array is a handle to its memory. The error text
// is not used, as nothing here can fail.
void zgiafs(int mmnfl, const TextArray<1, 2>& afs, const TextArray<1>& fltempcopy, CharField) {
    // The tables hold MMNFL files once allocated; nothing is set beyond
    // what they hold.
    const std::int64_t files = std::min<std::int64_t>(mmnfl, afs.extent(1));
    // An unallocated table has extent 0, so its loop does not run; a table with more than 9
    // columns keeps the rest as they were.
    const std::int64_t columns = std::min<std::int64_t>(9, afs.extent(2));
    // The file index runs in the inner loop because the first index is the fastest in storage, so
    // the letters are written in storage order.
    for (std::int64_t j = 1; j <= columns; ++j)
        for (std::int64_t i = 1; i <= files; ++i) afs(i, j)[0] = 'n';
    // This table is limited by its own extent, since it may be unallocated or differ in size from
    // the other one.
    const std::int64_t copies = std::min<std::int64_t>(mmnfl, fltempcopy.extent(1));
    for (std::int64_t i = 1; i <= copies; ++i) fltempcopy(i)[0] = 'n';
}

}  // namespace tables
