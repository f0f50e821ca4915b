// Opening files by name: the general opener, the sequential open protocol
// with its reason codes, the direct-access opens, the echo of a unit's full
// name and the advice when file handles run out.
#include "services/open_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/layout_conversion.h"
#include "services/line_writer.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace services {

namespace {

// The routine that reads an existing file's Creation Information.
CreationInfoReader creationInfoReader = nullptr;
// The routine that lists the files the run reads.
InputFileLister inputFileLister = nullptr;
OpenFileNamer openFileNamer = nullptr;

// The full name of a unit's file is taken in this many characters.
constexpr std::size_t kFullNameLength = 522;
// A one-line echo is written when the text, the name (and the comment
// prefix) come to less than this.
constexpr std::size_t kOneLineEcho = 72;
// Widest record width the unit pool keeps.
constexpr int kWidestPoolWidth = 999;
// Shortest record length of a formatted file with a record length.
constexpr int kShortestRecordLength = 80;

enum class StatusWord { Old, ReadWrite, New, Unknown };

// "nwk" is treated exactly like "new".
StatusWord statusWord(std::string_view status) {
    if (equalIgnoringCase(status, "old")) return StatusWord::Old;
    if (equalIgnoringCase(status, "wro")) return StatusWord::ReadWrite;
    if (equalIgnoringCase(status, "new") || equalIgnoringCase(status, "nwk")) return StatusWord::New;
    return StatusWord::Unknown;
}

enum class FormWord { Formatted, Unformatted, Unknown };

FormWord formWord(std::string_view form) {
    if (equalIgnoringCase(form, "formatted")) return FormWord::Formatted;
    if (equalIgnoringCase(form, "unformatted")) return FormWord::Unformatted;
    return FormWord::Unknown;
}

enum class TypeWord { Header, Formatted, Unformatted, Print, Unknown };

TypeWord typeWord(std::string_view type) {
    if (equalIgnoringCase(type, "header")) return TypeWord::Header;
    if (equalIgnoringCase(type, "formatted")) return TypeWord::Formatted;
    if (equalIgnoringCase(type, "unformatted")) return TypeWord::Unformatted;
    if (equalIgnoringCase(type, "print")) return TypeWord::Print;
    return TypeWord::Unknown;
}

// True when the file NAME is connected to UNIT.
bool connectedHere(std::string_view name, int unit) {
    std::optional<int> holder = platform::connectedUnit(name);
    return holder && *holder == unit;
}

// The report of a failed OPEN, CLOSE, REWIND or (INQUIRE) existence query
// of the sequential open: the file-handle advice, then (unless QUIET) the
// status, marked as an inquire error for a failed query, and its text.
void openFailureReport(std::string_view name, int status, bool quiet, CharField errstr,
                       bool inquire = false) {
    oseq.status = status;
    opnofh(name, static_cast<int>(name.size()), status, errstr);
    if (failedWithTrace(errstr, "OPSEQ2")) return;
    if (quiet) return;
    qvto1(inquire ? "     (IOSTAT value is %i, an Inquire error.)" : "     (IOSTAT value is %i.)", " ",
          status, errstr);
    if (failedWithTrace(errstr, "OPSEQ2")) return;
    qvtios(status);
}

// Asks whether NAME exists. A question that cannot be answered (a loop of
// symbolic links, a folder that may not be searched) is not taken for "no
// such file": it is reported as an inquire error, and false is returned
// with ASKED false.
bool existsForOpen(std::string_view name, bool quiet, bool& asked, CharField errstr) {
    bool exists = false;
    const int status = platform::queryExists(name, exists);
    asked = status == 0;
    if (!asked) openFailureReport(name, status, quiet, errstr, true);
    return exists;
}

// How a name is opened as a new file.
enum class NewTarget {
    Create,      // nothing there, or a regular file, which is replaced
    Device,      // a character device, written in place
    Refused,     // nothing is touched; the reason has been written
    Unwritable,  // a file that may not be written; nothing is touched
};

// NAME as an absolute name without "." and ".." steps, for comparing names;
// a relative NAME is taken in the folder FOLDER (the current one), NAME
// itself when FOLDER is empty (the current folder was not to be had).
std::string comparableName(std::string_view name, const std::filesystem::path& folder) {
    const std::filesystem::path given{std::string(name)};
    if (given.is_absolute()) return given.lexically_normal().string();
    return folder.empty() ? std::string(name) : (folder / given).lexically_normal().string();
}

// The current folder; empty when the system cannot tell it.
std::filesystem::path currentFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : folder;
}

std::string comparableName(std::string_view name) { return comparableName(name, currentFolder()); }

// What the run reads under NAME, named as the same name or as the same
// file: its description, or empty when it reads nothing there. The current
// folder and the identity of NAME are found once for all the files.
std::string inputFileAt(std::string_view name) {
    if (inputFileLister == nullptr) return {};
    std::vector<InputFile> files;
    inputFileLister(files);
    const std::filesystem::path folder = currentFolder();
    const std::string full = comparableName(name, folder);
    platform::FileIdentity own;
    const bool exists = platform::identityOf(name, own);
    for (const InputFile& f : files) {
        if (f.name.empty()) continue;
        if (comparableName(f.name, folder) == full) return f.what;
        platform::FileIdentity other;
        if (exists && platform::identityOf(f.name, other) && other == own) return f.what;
    }
    return {};
}

// What the run reads as the existing file NAME: the Stored-input or
// Command file of the command line, or a file that inputFileAt finds;
// empty when it reads nothing there.
std::string existingInputAt(std::string_view name) {
    const BasicSettings& b = qvbas1;
    if (b.StiGiven && platform::sameFile(name, b.StiName.trimmed()))
        return "the Stored-input file '" + std::string(b.StiName.trimmed()) + "' named on the command line";
    if (b.CmfGiven && platform::sameFile(name, b.CmfName.trimmed()))
        return "the Command file '" + std::string(b.CmfName.trimmed()) + "' named on the command line";
    return inputFileAt(name);
}

// Decides, before anything is deleted, how NAME may be opened as a new file
// on IUNIT. Only a regular file is replaced: a folder, FIFO, socket or other
// special file is refused, and so is a file that this run has open on
// another unit, that the command line named as the Stored-input or Command
// file, or that the run reads (whatever name reaches it). A regular file
// that another run holds locked, or that the user may not write, is
// Unwritable, STATUS then the system's status that says why.
NewTarget newTarget(int iunit, std::string_view name, int& status, CharField errstr) {
    status = 0;
    platform::NameKind what = platform::NameKind::Missing;
    // A name that cannot be asked about is left to the open itself.
    if (platform::queryNameKind(name, what) != 0) return NewTarget::Create;

    std::string_view special;
    switch (what) {
        case platform::NameKind::Directory: special = "a folder"; break;
        case platform::NameKind::BlockDevice: special = "a block device"; break;
        case platform::NameKind::Fifo: special = "a FIFO (named pipe)"; break;
        case platform::NameKind::Socket: special = "a socket"; break;
        case platform::NameKind::Other: special = "a special file"; break;
        default: break;
    }
    if (!special.empty()) {
        qvto2(R"(\n \%\% Cannot open '%t' as a new file: it is %t,)", " not a file that can be replaced.",
              name, special, 0, 0, errstr);
        return NewTarget::Refused;
    }

    std::string other;
    if (what == platform::NameKind::Missing) {
        // Only the name as given can be an input's: a data file the run is
        // to read that does not exist yet.
        other = inputFileAt(name);
    } else if (std::optional<int> holder = platform::connectedUnit(name); holder && *holder != iunit) {
        const std::string what = openFileNamer != nullptr ? openFileNamer(*holder) : std::string();
        const std::string held = "'" + platform::unitFileName(*holder) + "'";
        if (what.empty()) {
            other = held + ", which this run has open";
        } else {
            // The file the run writes, named by what it is, then by its name.
            qvtog('t', 0, R"(\n \%\% Cannot open '%t' as a new file: it is the same file as)", R"(\n %t,)",
                  R"(\n %t, which this run writes.)", name, what, held, 0, 0, 0.0f, 0.0f, errstr);
            return NewTarget::Refused;
        }
    } else {
        other = existingInputAt(name);
    }
    if (!other.empty()) {
        qvto2(R"(\n \%\% Cannot open '%t' as a new file: it is the same file as)", R"(\n %t.)", name, other,
              0, 0, errstr);
        return NewTarget::Refused;
    }
    if (what == platform::NameKind::Missing) return NewTarget::Create;
    if (what == platform::NameKind::CharacterDevice) return NewTarget::Device;
    if (platform::lockedByAnotherProcess(name)) {
        status = EWOULDBLOCK;
        return NewTarget::Unwritable;
    }
    if (!platform::writePermitted(name)) {
        status = EACCES;
        return NewTarget::Unwritable;
    }
    return NewTarget::Create;
}

// What the file about to be opened on IUNIT is to be, by the run's file
// its unit was taken for: "log file" or "report file" for the run's LOG
// and report file, empty for any other file.
std::string_view runFileOn(int iunit) {
    switch (runFileOf(iunit)) {
        case RunFile::StatementLog:
        case RunFile::StartLog: return "log file";
        case RunFile::Report: return "report file";
        case RunFile::None: break;
    }
    return {};
}

// A new file NAME just opened on IUNIT that proves to be a terminal (a
// device opened in place) is closed again with a message saying so: a
// terminal takes no positioning, and the file's writes would all fail. The
// run's LOG and report file are refused in their own words, by their full
// name ("%% Cannot use '/dev/tty' as the log file: ..."), REASON then
// kOpenReasonRefusedRunFile; any other file as a new file, REASON then
// kOpenReasonRefusedName. True when it was refused; a failure of the
// message is left in ERRSTR.
bool refusedAsTerminal(int iunit, std::string_view name, int& reason, CharField errstr) {
    if (!platform::unitIsTerminal(iunit)) return false;
    const std::string_view what = runFileOn(iunit);
    const std::string fullName = platform::unitFileName(iunit);
    platform::closeUnit(iunit);
    if (what.empty()) {
        reason = kOpenReasonRefusedName;
        qvto2(R"(\n \%\% Cannot open '%t' as a new file: it is a terminal,)", " not a file.", name, " ", 0, 0,
              errstr);
    } else {
        reason = kOpenReasonRefusedRunFile;
        qvto2(R"(\n \%\% Cannot use '%t' as the %t: it is a terminal,)", " not a file.", fullName, what, 0, 0,
              errstr);
    }
    return true;
}

// Says, from the status word and the reason code, why FILNAM could not be
// opened.
//
// Linux, unlike the platform these texts were written for, lets a program
// open, replace and delete a file that another program has open, so a file
// "in use in another application" is rarely the reason there; the texts
// are kept for the other causes they also name.
void explainNotOpened(StatusWord status, std::string_view filnam, CharField errstr) {
    const int reason = oseq.reason;
    if (status == StatusWord::New) {
        // The LOG or report file refused in its own words needs no more:
        // its caller says what the run does without it.
        if (reason == kOpenReasonRefusedRunFile) return;
        qvto1(R"(\n **UNABLE TO OPEN NEW FILE \b'%t'.)", filnam, 0, errstr);
        if (isError(errstr)) return;
        if (reason == kOpenReasonRefusedName) {
            // The opener has said why already.
        } else if (reason == kOpenReasonCannotReplace) {
            qvto1(R"( It seems that the existing version of this file\n%s)",
                  "  may be in use in another application.", 0, errstr);
            if (isError(errstr)) return;
            qvto1(R"( [If so, you will need to close the file in \n%s.])",
                  "  that application before proceeding here", 0, errstr);
            if (isError(errstr)) return;
            qvto1(R"( Alternatively, perhaps the file is owned by another \n%s.)",
                  "  user and you are not able to delete it", 0, errstr);
        } else if (reason == kOpenReasonTestWriteFailed) {
            qvto1(R"( Unable to write to new file \n%s)", filnam, 0, errstr);
            if (isError(errstr)) return;
            qvto1(R"( Is this file open in another application or\n%s)",
                  " is writing not permitted in this directory?", 0, errstr);
        } else {
            qvto2(R"(\n This may be because this is not a legal file name, or)",
                  R"(\n an existing version of this file may be in use\n%s\n%s)",
                  " in another application. If so, you will need to close the",
                  " file in that application before proceeding here.", 0, 0, errstr);
        }
        return;
    }
    if (reason == kOpenReasonInUse || reason == kOpenReasonFujitsuLayout ||
        reason == kOpenReasonLaheyLayout) {
        qvto1(R"(\n **UNABLE TO OPEN EXISTING FILE \b'%t'.)", filnam, 0, errstr);
        if (isError(errstr)) return;
    }
    if (reason == kOpenReasonInUse) {
        qvto1(R"( It seems that the file may be in use in %s.)", "another application", 0, errstr);
        if (isError(errstr)) return;
        qvto1(R"( If so, you will need to close the file in \n%s.)",
              "  that application before proceeding here", 0, errstr);
    } else if (reason == kOpenReasonFujitsuLayout) {
        qvto2("This file is a Fujitsu binary file. You need to %t",
              R"(\n to a Lahey binary file before this program %t.)", "convert it", "read it", 0, 0,
              errstr);
    } else if (reason == kOpenReasonLaheyLayout) {
        qvto2("This file is a Lahey binary file. You need to %t",
              R"(\n to a Fujitsu binary file before this program %t.)", "convert it", "read it", 0,
              0, errstr);
    } else {
        qvto1(R"(\n **UNABLE TO OPEN FILE \b'%t'.)", filnam, 0, errstr);
        if (isError(errstr)) return;
        qvto2(R"(\n This may be because this file does not exist, or)",
              R"(\n  because this is not a legal file name,\n%s\n%s)",
              "  or an existing version of this file may be in use",
              "  in another application. If so, you will need to", 0, 0, errstr);
        if (isError(errstr)) return;
        qvto1(R"(  close the file in that application before\n%s)", "  proceeding here.", 0, errstr);
        if (isError(errstr)) return;
        // Names are taken from the current folder: the full name tried
        // shows which folder that was.
        qvto1(R"(  (The full name tried is \b'%t'.))", comparableName(filnam), 0, errstr);
    }
}

// Opens an existing direct-access file for reading and writing, or for
// reading only when the system does not allow writing to it.
int openOldDirect(int unit, std::string_view name, int recl) {
    int status = platform::openFile(unit, name, platform::FileKind::Direct,
                                    platform::OpenStatus::OldReadWrite, recl);
    if (status == EACCES || status == EPERM || status == EROFS)
        status = platform::openFile(unit, name, platform::FileKind::Direct,
                                    platform::OpenStatus::Old, recl);
    return status;
}

}  // namespace

// The general opener for the suite's file types.
// Installs the Creation Information reader.
CreationInfoReader setCreationInfoReader(CreationInfoReader reader) {
    return std::exchange(creationInfoReader, reader);
}

InputFileLister setInputFileLister(InputFileLister lister) { return std::exchange(inputFileLister, lister); }

bool isRunInput(std::string_view name) { return !trimRight(name).empty() && !existingInputAt(trimRight(name)).empty(); }

OpenFileNamer setOpenFileNamer(OpenFileNamer namer) { return std::exchange(openFileNamer, namer); }

void opsfpn(int iunit, std::string_view filnam, std::string_view status, std::string_view type,
            int recl, int& reclus, bool& opened, CharField errstr) {
    // The opening runs whole: a signal that comes meanwhile is acted on at
    // the caller's first check point after it, once the caller knows of the
    // file. Acted on in between, it would leave a file made here (a new
    // file, a converted copy) that the error end does not know of.
    const platform::interrupts::Deferred whole;
    oseq.reason = kOpenReasonUnknown;
    opened = false;
    const StatusWord st = statusWord(status);
    const TypeWord ty = typeWord(type);
    if (st == StatusWord::Unknown || ty == TypeWord::Unknown) {
        failHere(errstr, "E-UNEXPECTED STATUS OR TYPE", "OPSFPN", false);
        return;
    }
    if (ty == TypeWord::Print && (st == StatusWord::Old || st == StatusWord::ReadWrite)) {
        failHere(errstr, "E--PRINT FILES CANNOT BE OLD FILES", "OPSFPN", false);
        return;
    }
    // An existing file's Creation Information is read by the routine the
    // program installed at start-up; a program without one cannot open it.
    if (st == StatusWord::Old && creationInfoReader == nullptr) {
        failHere(errstr, "E-No Creation Information reader installed", "OPSFPN", true);
        return;
    }
    const bool unformatted = ty == TypeWord::Header || ty == TypeWord::Unformatted;
    if (filnam.size() > kMaxFileNameLength) {
        failHere(errstr, "E-CONVNM not long enough", "OPSFPN", true);
        return;
    }

    // An old unformatted file in the other record layout may be served by
    // a converted copy.
    FixedString toOpen(kMaxFileNameLength, filnam);
    bool converted = false;
    if (unformatted && st == StatusWord::Old) {
        qvcvbf(filnam, converted, toOpen, errstr);
        if (failedWithTrace(errstr, "OPSFPN")) return;
    }
    qvcvnm.converted = converted ? 'y' : 'n';
    qvcvnm.opened.assign(toOpen.view());
    qvcvnm.given.assign(filnam);

    opseq(iunit, toOpen.view(), status, unformatted ? "unformatted" : "formatted", recl, reclus,
          opened, errstr);
    if (failedWithTrace(errstr, "OPSFPN")) return;
    if (!opened) {
        explainNotOpened(st, filnam, errstr);
        failedWithTrace(errstr, "OPSFPN");
        return;
    }

    if (converted) {
        // The copy is deleted when the unit is closed.
        int unit = iunit;
        FixedString answer(6);
        qvuni2("tempcopy", unit, answer, errstr);
        if (failedWithTrace(errstr, "OPSFPN")) return;
        qvuni2("tempc?", unit, answer, errstr);
        if (failedWithTrace(errstr, "OPSFPN")) return;
        if (answer[0] != 'y') {
            std::string text = "E-Expect UNDESC=y but found UNDESC=";
            text.push_back(answer[0]);
            failHere(errstr, text, "OPSFPN", true);
            return;
        }
    }

    bool echo = false;
    bool check = false;
    qvefo(echo, errstr);
    if (failedWithTrace(errstr, "OPSFPN")) return;
    qveci(check, errstr);
    if (failedWithTrace(errstr, "OPSFPN")) return;

    if (st == StatusWord::New) {
        if (echo) qviefn(0, iunit, "Opened new file", errstr);
        failedWithTrace(errstr, "OPSFPN");
        return;
    }
    if (st == StatusWord::ReadWrite) {
        if (echo) {
            qviefn(0, iunit, "Opened, for writing, file", errstr);
            if (failedWithTrace(errstr, "OPSFPN")) return;
        }
        if (ty == TypeWord::Header) {
            qvrew(iunit, errstr);
            failedWithTrace(errstr, "OPSFPN");
        }
        return;
    }

    // An old file: its Creation Information is read and, when asked for,
    // reported. A file whose Creation Information cannot be read stays
    // connected but comes back as not opened, with a warning.
    if (echo) {
        qviefn(0, iunit, "Opened existing file", errstr);
        if (failedWithTrace(errstr, "OPSFPN")) return;
    }
    creationInfoReader(iunit, type, echo && check, 0, errstr);
    // A failed write of the Creation Information's echo (the LOG on a full
    // disk) is the failure of the file written to, not of this one: it is
    // passed up as it is, not put down to what this file holds.
    if (isWriteError(errstr.view())) {
        peret("OPSFPN");
        return;
    }
    if (isError(errstr)) {
        errstr.assign("W-Problem reading Creation Information");
        int one = 1;
        qvwrn("in", one);
        opened = false;
        qvto1(R"(\n  \%\% WARNING. Problem in reading the %s.)", "Creation Information from this file.",
              0, errstr);
        if (failedWithTrace(errstr, "OPSFPN")) return;
        if (ty == TypeWord::Header) {
            qvto("    (Is this file really a Header Array file?)", errstr);
            if (failedWithTrace(errstr, "OPSFPN")) return;
        }
        qvto(" Despite that, continue executing the program.", errstr);
        if (failedWithTrace(errstr, "OPSFPN")) return;
    }
    if (ty == TypeWord::Header) {
        qvrew(iunit, errstr);
        failedWithTrace(errstr, "OPSFPN");
    }
}

// opsfpn without a record length.
void opflpn(int iunit, std::string_view filnam, std::string_view status, std::string_view type,
            bool& opened, CharField errstr) {
    int reclus = 0;
    opsfpn(iunit, filnam, status, type, 0, reclus, opened, errstr);
    failedWithTrace(errstr, "OPFLPN");
}

void reportUnopened(std::string_view name, int status) {
    reportFileName(platform::fullFileName(trimRight(name)));
    qvtowe('t', 0, 'x', "     (IOSTAT value is " + std::to_string(status) + ".)");
    qvtios(status);
}

// The sequential open with its IOSTAT lines.
void opseq(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
           int recl, int& reclus, bool& opened, CharField errstr) {
    opseq2(iunit, filnam, status, form, recl, reclus, opened, false, errstr);
    failedWithTrace(errstr, "OPSEQ");
}

// The sequential open protocol. An old file is opened once and rewound; a
// "wro" file is opened, closed, opened again and rewound; a new file is
// created, written, deleted and created again, and is left empty and
// connected.
void opseq2(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
            int recl, int& reclus, bool& opened, bool quiet, CharField errstr) {
    // Runs whole, as opsfpn does: a new file is made, written, deleted and
    // made again here.
    const platform::interrupts::Deferred whole;
    oseq.reason = kOpenReasonUnknown;
    oseq.status = 0;
    opened = false;
    reclus = 0;
    const StatusWord st = statusWord(status);
    const FormWord fm = formWord(form);
    if (st == StatusWord::Unknown || fm == FormWord::Unknown) {
        failHere(errstr, "E-Unexpected STATUS or FORM", "OPSEQ2", false);
        return;
    }
    const bool formatted = fm == FormWord::Formatted;
    const platform::FileKind kind =
        formatted ? platform::FileKind::Formatted : platform::FileKind::Unformatted;
    const platform::FileKind otherKind =
        formatted ? platform::FileKind::Unformatted : platform::FileKind::Formatted;
    const int tries = st == StatusWord::Old ? 1 : 2;

    const std::string_view name = trimRight(filnam);
    if (name.empty()) return;

    // An output that this run wrote and closed, opened again to add to it,
    // must still be the file it wrote: under a name removed meanwhile, or
    // taken by another file, what the run wrote is lost.
    if (st == StatusWord::ReadWrite && platform::writtenFileLost(name)) {
        reportLostOutput(comparableName(name), "OPSEQ2", errstr);
        return;
    }

    if (formatted && recl > 0) {
        int mxrecl = 0;
        qvbnf1("mxrecl", mxrecl, errstr);
        if (failedWithTrace(errstr, "OPSEQ2")) return;
        reclus = std::max(kShortestRecordLength, std::min(recl, mxrecl));
        int unit = iunit;
        qvunit("w" + std::to_string(std::min(reclus, kWidestPoolWidth)), unit, errstr);
        if (failedWithTrace(errstr, "OPSEQ2")) return;
    }

    for (int attempt = 1; attempt <= tries; ++attempt) {
        const bool lastTry = attempt == tries;
        if (st == StatusWord::Old || st == StatusWord::ReadWrite) {
            bool asked = true;
            if (!existsForOpen(name, quiet, asked, errstr)) return;
            if (st == StatusWord::Old && !formatted) {
                int reason = oseq.reason;
                qvlahtbf(name, reason, errstr);
                if (failedWithTrace(errstr, "OPSEQ2")) return;
                oseq.reason = reason;
                if (reason == kOpenReasonFujitsuLayout || reason == kOpenReasonLaheyLayout) return;
            }
            const platform::OpenStatus how = st == StatusWord::Old
                                                 ? platform::OpenStatus::Old
                                                 : platform::OpenStatus::OldReadWrite;
            if (int failed = platform::openFile(iunit, name, kind, how)) {
                openFailureReport(name, failed, quiet, errstr);
                return;
            }
            if (!connectedHere(name, iunit)) {
                oseq.reason = kOpenReasonInUse;
                return;
            }
            if (lastTry) {
                if (int failed = platform::rewindUnit(iunit)) {
                    oseq.reason = kOpenReasonInUse;
                    openFailureReport(name, failed, quiet, errstr);
                    return;
                }
            }
            if (st == StatusWord::ReadWrite && attempt == 1) {
                if (int failed = platform::closeUnit(iunit)) {
                    oseq.reason = kOpenReasonInUse;
                    openFailureReport(name, failed, quiet, errstr);
                    return;
                }
            }
            continue;
        }

        // "new" and "nwk": an existing regular file of that name is deleted
        // first; a character device (a null device, a terminal) is written
        // in place, never deleted; anything else is refused.
        int refusal = 0;
        const NewTarget target = newTarget(iunit, name, refusal, errstr);
        if (failedWithTrace(errstr, "OPSEQ2")) return;
        if (target == NewTarget::Refused) {
            oseq.reason = kOpenReasonRefusedName;
            return;
        }
        if (target == NewTarget::Unwritable) {
            oseq.reason = kOpenReasonTestWriteFailed;
            openFailureReport(name, refusal, quiet, errstr);
            return;
        }
        if (target == NewTarget::Device) {
            if (int failed = platform::openFile(iunit, name, kind, platform::OpenStatus::OldReadWrite)) {
                openFailureReport(name, failed, quiet, errstr);
                return;
            }
            if (refusedAsTerminal(iunit, name, oseq.reason, errstr)) {
                failedWithTrace(errstr, "OPSEQ2");
                return;
            }
            break;
        }
        bool asked = true;
        const bool existing = existsForOpen(name, quiet, asked, errstr);
        if (!asked) return;
        if (existing) {
            platform::openFile(iunit, name, kind, platform::OpenStatus::Old);
            if (!connectedHere(name, iunit)) {
                platform::openFile(iunit, name, otherKind, platform::OpenStatus::Old);
                if (!connectedHere(name, iunit)) {
                    oseq.reason = kOpenReasonCannotReplace;
                    return;
                }
            }
            if (platform::closeUnit(iunit, platform::CloseMode::Delete) != 0) {
                oseq.reason = kOpenReasonCannotReplace;
                return;
            }
            const bool stillThere = existsForOpen(name, quiet, asked, errstr);
            if (!asked) return;
            if (stillThere) {
                oseq.reason = kOpenReasonCannotReplace;
                return;
            }
            qvto1(R"(\n  (Existing file \b'%s'\b has been deleted.))", name, 0, errstr);
            if (failedWithTrace(errstr, "OPSEQ2")) return;
        }
        if (int failed = platform::openFile(iunit, name, kind, platform::OpenStatus::New)) {
            openFailureReport(name, failed, quiet, errstr);
            return;
        }
        if (!existsForOpen(name, quiet, asked, errstr) || !connectedHere(name, iunit)) return;
        if (attempt == 1) {
            // The test record is flushed at once, so that a file that takes
            // no data fails here and not on some later write.
            static const char kNoItems = 0;  // an empty record, with a non-null address
            int written = formatted ? platform::writeLine(iunit, "")
                                    : platform::writeRecord(iunit, std::span<const char>(&kNoItems, 0));
            if (written == 0) written = platform::flushUnit(iunit);
            // Closed and deleted whatever failed: a failed open leaves no
            // file behind.
            const int deleted = platform::closeUnit(iunit, platform::CloseMode::Delete);
            if (written != 0 || deleted != 0) {
                oseq.reason = kOpenReasonTestWriteFailed;
                openFailureReport(name, written != 0 ? written : deleted, quiet, errstr);
                return;
            }
            const bool taken = existsForOpen(name, quiet, asked, errstr);
            if (!asked) return;
            if (taken) {
                // Another file has taken the name meanwhile.
                oseq.reason = kOpenReasonTestWriteFailed;
                oseq.status = EEXIST;
                return;
            }
        }
    }
    opened = true;
}

// The direct-access open with the checks and the echo.
void opdpfn(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
            int nchar, int nint, int nreal, bool& opened, CharField errstr) {
    // Runs whole with its echo, as opsfpn does.
    const platform::interrupts::Deferred whole;
    opened = false;
    const bool isNew = equalIgnoringCase(status, "new");
    if ((!isNew && !equalIgnoringCase(status, "old")) || formWord(form) == FormWord::Unknown) {
        failHere(errstr, "E-UNEXPECTED STATUS OR TYPE", "OPDPFN", false);
        return;
    }
    opdir(iunit, filnam, status, form, nchar, nint, nreal, opened, errstr);
    if (failedWithTrace(errstr, "OPDPFN")) return;
    if (opened) {
        bool echo = false;
        qvefo(echo, errstr);
        if (failedWithTrace(errstr, "OPDPFN")) return;
        if (echo) qviefn(0, iunit, isNew ? "Opened new file" : "Opened existing file", errstr);
        failedWithTrace(errstr, "OPDPFN");
        return;
    }
    qvto1(R"(\n **UNABLE TO OPEN FILE \b'%t'.)", filnam, 0, errstr);
    if (failedWithTrace(errstr, "OPDPFN")) return;
    qvto2(R"(\n This may be because this file does not exist, or)",
          R"(\n  because this is not a legal file name, or\n%s)", "   for one of several other reasons.",
          " ", 0, 0, errstr);
    failedWithTrace(errstr, "OPDPFN");
}

// The direct-access open itself.
void opdir(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
           int nchar, int nint, int nreal, bool& opened, CharField errstr) {
    // Runs whole, as opsfpn does.
    const platform::interrupts::Deferred whole;
    opened = false;
    oseq.status = 0;
    const bool isNew = equalIgnoringCase(status, "new");
    const FormWord fm = formWord(form);
    if ((!isNew && !equalIgnoringCase(status, "old")) || fm == FormWord::Unknown) {
        failHere(errstr, "E-Unexpected STATUS or FORM", "OPDIR", false);
        return;
    }
    // A record of NCHAR characters, NINT 4-byte integers and NREAL 4-byte
    // reals; a length beyond the 4-byte range is refused like any other
    // impossible length.
    const std::int64_t length =
        fm == FormWord::Formatted
            ? std::int64_t{nchar}
            : std::int64_t{nchar} + 4 * (std::int64_t{nint} + std::int64_t{nreal});
    const std::string_view name = trimRight(filnam);

    int failed = platform::kStatusBadRecordLength;
    if (length >= 1 && length <= INT_MAX) {
        const int recl = static_cast<int>(length);
        int refusal = 0;
        const NewTarget target = isNew ? newTarget(iunit, name, refusal, errstr) : NewTarget::Create;
        if (failedWithTrace(errstr, "OPDIR")) return;
        if (target == NewTarget::Refused) return;
        if (target == NewTarget::Unwritable) {
            failed = refusal;
        } else if (target == NewTarget::Device) {
            failed = platform::openFile(iunit, name, platform::FileKind::Direct,
                                        platform::OpenStatus::OldReadWrite, recl);
            int reason = kOpenReasonUnknown;
            if (failed == 0 && refusedAsTerminal(iunit, name, reason, errstr)) {
                failedWithTrace(errstr, "OPDIR");
                return;
            }
        } else if (isNew) {
            if (platform::openFile(iunit, name, platform::FileKind::Direct, platform::OpenStatus::Old,
                                   recl) == 0) {
                if (platform::closeUnit(iunit, platform::CloseMode::Delete) == 0) {
                    qvto1(R"(\n  (Existing file \b'%s'\b has been deleted.))", name, 0, errstr);
                    if (failedWithTrace(errstr, "OPDIR")) return;
                }
            }
            failed = platform::openFile(iunit, name, platform::FileKind::Direct,
                                        platform::OpenStatus::New, recl);
        } else {
            failed = openOldDirect(iunit, name, recl);
        }
    }
    if (failed == 0) {
        opened = true;
        return;
    }
    oseq.status = failed;
    opnofh(name, static_cast<int>(name.size()), failed, errstr);
    if (failedWithTrace(errstr, "OPDIR")) return;
    qvto1("     (IOSTAT value is %i.)", " ", failed, errstr);
    if (failedWithTrace(errstr, "OPDIR")) return;
    qvtios(failed);
}

// The echo of the full name of the file on IUNIT.
void qviefn(int dest, int iunit, std::string_view text, CharField errstr) {
    std::string name = platform::unitFileName(iunit);
    if (name == "UNDEFINED") name.clear();
    if (trimmedLength(name) == 0) {
        if (isError(errstr)) return;
        const int status = platform::kStatusNotConnected;
        qvtowe('t', 0, 'x', "");
        qvtowe('t', 0, 'x', "   ** INQUIRE ERROR on unit number " + rightJustified(iunit, 6) + ".");
        qvtowe('t', 0, 'x', "      (IOSTAT value is " + rightJustified(status, 6) + ".)");
        qvtios(status);
        failHere(errstr, "E-INQUIRE ERROR", "QVIEFN", false);
        return;
    }
    echoFullName(dest, name, text, errstr);
}

// The echo of a full name.
void echoFullName(int dest, std::string_view fullName, std::string_view text, CharField errstr) {
    const bool handling = isError(errstr);
    std::string name(fullName.substr(0, kFullNameLength));
    name.resize(trimmedLength(name));

    const std::string prefix = dest != 0 ? "! " : "";
    const char mode = dest != 0 ? 'a' : 'x';
    // The echo on one line, or, when the text and the name are too long
    // for one, on two: the opening with the text, and the name.
    const bool oneLine = text.size() + name.size() + prefix.size() < kOneLineEcho;
    const std::string opening = prefix + "(" + std::string(text);
    const std::string closing = (dest != 0 ? prefix : std::string(" ")) + "'" + name + "'.)";
    const std::string whole = opening + " '" + name + "'.)";
    // While an error is being handled the echo to the terminal goes out as
    // one piece: shown whole there when the LOG cannot take all of it.
    if (handling && dest == 0) {
        if (oneLine) {
            toTerminalWhole(std::array{whole});
        } else {
            toTerminalWhole(std::array{opening, closing});
        }
        return;
    }
    // Writes LINE to DEST through the line writer (never failing while an
    // error is being handled); false after a failure.
    auto toDest = [&](const std::string& line) {
        if (handling) {
            qvtowe('u', dest, mode, line);
            return true;
        }
        qvtow('u', dest, mode, line, errstr);
        return !failedWithTrace(errstr, "QVIEFN");
    };

    if (oneLine) {
        toDest(whole);
        return;
    }
    if (!toDest(opening)) return;
    if (handling) {
        qvtowe('u', dest, mode, closing);
        return;
    }
    // The name may be longer than a line: the formatter wraps it. It goes
    // to the same destination as the first line, so that a file that asked
    // for the echo gets the whole of it.
    qvtog('u', dest, "%s", R"(\x)", R"(\x)", closing, " ", " ", 0, 0, 0.0f, 0.0f, errstr);
    failedWithTrace(errstr, "QVIEFN");
}

// Advice when the system has run out of file handles.
void opnofh(std::string_view filnam, int l, int iostat, CharField errstr) {
    FixedString compiler(8);
    qvccmp(compiler, errstr);
    if (failedWithTrace(errstr, "OPNOFH")) return;
    // The status that means "too many open files" for the compilers that
    // have one.
    int tooManyFiles = 0;
    if (compiler.trimmed() == "LF90")
        tooManyFiles = 141;
    else if (compiler.trimmed() == "F77L3")
        tooManyFiles = 62;
    else
        return;
    if (iostat != tooManyFiles) return;

    const std::size_t length = static_cast<std::size_t>(std::clamp<int>(l, 0, static_cast<int>(filnam.size())));
    qvto1(R"(\%\% Unable to open file %s)", filnam.substr(0, length), 0, errstr);
    if (failedWithTrace(errstr, "OPNOFH")) return;
    qvtog('t', 0, " Not enough file handles (IOSTAT = %i, %t)", R"(\x)", R"(\x)", compiler.view(), " ",
          " ", iostat, 0, 0.0f, 0.0f, errstr);
    if (failedWithTrace(errstr, "OPNOFH")) return;
    static constexpr std::string_view kAdvice[] = {
        R"(\n\%\% You need to add the statement)",
        " FILES=70",
        "    (no spaces) in a CONFIG file.",
        " If running Windows NT or 2000, put this",
        "    statement in the file CONFIG.NT (usually found in",
        R"(    C:\\WINNT\\SYSTEM32), reboot and try running again.)",
        " If running Windows 3.1, 95 or 98, put the FILES",
        R"(   statement in CONFIG.SYS (usually found in C:\\),)",
        "   reboot and try running again.",
    };
    for (std::string_view line : kAdvice) {
        qvto(line, errstr);
        if (failedWithTrace(errstr, "OPNOFH")) return;
    }
    failHere(errstr, "E - Not enough file handles", "OPNOFH", false);
}

}  // namespace services
