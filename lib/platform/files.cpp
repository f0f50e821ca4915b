// The unit table and the file operations on units.
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/buffered_file.h"
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/text_units.h"

namespace platform {

std::array<detail::LineTarget, kLastFileUnit - kFirstFileUnit + 1> detail::lineTargets{};

namespace {

using detail::BufferedFile;

static_assert(BufferedFile::kBufferSize == kDirectTransferSize);
static_assert(BufferedFile::kLongestLine == kLongestLine);

constexpr std::size_t kUnitCount = kLastFileUnit - kFirstFileUnit + 1;
// Bytes of a record's leading (and trailing) length.
constexpr std::int64_t kMarkerSize = 4;

struct Unit {
    std::unique_ptr<BufferedFile> file;
    FileKind kind = FileKind::Formatted;
    bool writable = false;
    std::int64_t recordLength = 0;  // direct access only
    std::string fullName;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    FileVersion version;  // as the open found it
    bool atEnd = false;  // a read found the end of the file
    bool failureReported = false;
    bool failClosing = false;  // the test hook of failClosingOf
    bool failSyncing = false;  // and whether syncing fails with it
    std::int64_t syncRoom = -1;  // the hook of failSyncsPast; -1: none
    bool writeThrough = false;  // each line is handed to the system at once
    // What unitFacts tells (see there).
    std::uint64_t connection = 0;
    bool created = false;
    bool rewritten = false;
    std::uint64_t writes = 0;
    std::uint64_t recordsWritten = 0;
};

// True for a unit whose regular file this run writes.
bool isOutput(const Unit& u) { return u.writable && S_ISREG(u.mode); }

// The test hooks: the last name component of the files whose writing is
// limited (failWritesAfter) and their room, of the files whose syncing and
// closing fail (failClosingOf), and of the files whose syncing fails past
// a length (failSyncsPast).
struct TestFaults {
    std::string limitedName;
    std::int64_t bytes = 0;
    std::string closingName;
    bool closingSyncs = false;
    std::string syncName;
    std::int64_t syncBytes = 0;
};

TestFaults& testFaults() {
    static TestFaults faults;
    return faults;
}

// A file that this run wrote and has closed: its full name, its identity,
// and a descriptor of it that keeps its lock for the rest of the run (and
// keeps the identity from being given to another file).
struct WrittenFile {
    std::string fullName;
    dev_t device = 0;
    ino_t inode = 0;
    int lockFd = -1;
};

// The most written files whose locks are kept; beyond them the oldest is
// let go, so that a long run (or a test process) holds few descriptors.
constexpr std::size_t kMostWrittenFiles = 64;

std::vector<WrittenFile>& writtenFiles() {
    static std::vector<WrittenFile> files;
    return files;
}

// Lets go of the written files that ERASE picks, releasing their locks.
template <class Pick>
void forgetWritten(Pick erase) {
    std::vector<WrittenFile>& files = writtenFiles();
    for (auto it = files.begin(); it != files.end();) {
        if (erase(*it)) {
            ::close(it->lockFd);
            it = files.erase(it);
        } else {
            ++it;
        }
    }
}

void forgetWrittenIdentity(dev_t device, ino_t inode) {
    forgetWritten([&](const WrittenFile& w) { return w.device == device && w.inode == inode; });
}

// Keeps the lock and identity of the output U, about to be closed, among
// the written files.
void rememberWritten(const Unit& u) {
    const int fd = ::fcntl(u.file->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    forgetWritten([&](const WrittenFile& w) {
        return w.fullName == u.fullName || (w.device == u.device && w.inode == u.inode);
    });
    std::vector<WrittenFile>& files = writtenFiles();
    if (files.size() >= kMostWrittenFiles) {
        ::close(files.front().lockFd);
        files.erase(files.begin());
    }
    files.push_back({u.fullName, u.device, u.inode, fd});
}

// The absolute name of PATH, as the unit table keeps it.
std::string fullNameOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// Files still open when the process ends are flushed and closed as the
// table goes (BufferedFile's destructor); failures can no longer be
// reported then, which is why the end of a run calls flushAllUnits first.
struct UnitTable {
    std::array<std::unique_ptr<Unit>, kUnitCount> slots;
    // The full name of the last file each unit held, kept after its close.
    std::array<std::string, kUnitCount> lastHeld;
    // The line targets point into the units: they go with them.
    ~UnitTable() { detail::lineTargets = {}; }
};

// Inlined everywhere, as slotOf: the check that the table has been made is
// then one test in each caller, and the line writer's path calls nothing
// for it.
[[gnu::always_inline]] inline UnitTable& table() {
    static UnitTable units;
    return units;
}

bool isFileUnit(int unit) { return unit >= kFirstFileUnit && unit <= kLastFileUnit; }

[[gnu::always_inline]] inline std::unique_ptr<Unit>& slotOf(int unit) {
    return table().slots[static_cast<std::size_t>(unit - kFirstFileUnit)];
}

// The line target of UNIT (a file unit), kept with its slot.
detail::LineTarget& lineTargetOf(int unit) {
    return detail::lineTargets[static_cast<std::size_t>(unit - kFirstFileUnit)];
}

// True while the name the unit's file was opened under refers to that file.
bool unitNamesItsFile(const Unit& u) {
    struct stat info;
    return ::stat(u.fullName.c_str(), &info) == 0 && info.st_dev == u.device && info.st_ino == u.inode;
}

// U := the unit's entry when a file of one of KINDS is connected to UNIT
// and has no sticky failure; otherwise the status that says why not.
// Inlined: each caller's list of kinds is then a few comparisons.
[[gnu::always_inline]] inline int connectedAs(int unit, std::initializer_list<FileKind> kinds, Unit*& u) {
    u = nullptr;
    if (unit == 0) return kStatusWrongAccess;
    if (!isFileUnit(unit)) return kStatusBadUnit;
    u = slotOf(unit).get();
    if (!u) return kStatusNotConnected;
    if (int sticky = u->file->sticky()) return sticky;
    if (std::find(kinds.begin(), kinds.end(), u->kind) == kinds.end()) return kStatusWrongAccess;
    return 0;
}

// As connectedAs, for a file of any kind.
int connectedAnyKind(int unit, Unit*& u) {
    return connectedAs(unit, {FileKind::Formatted, FileKind::Unformatted, FileKind::Direct, FileKind::Stream}, u);
}

// As connectedAs, for an operation that writes.
int writableAs(int unit, std::initializer_list<FileKind> kinds, Unit*& u) {
    if (int status = connectedAs(unit, kinds, u)) return status;
    return u->writable ? 0 : kStatusReadOnlyFile;
}

std::int32_t int32From(const char* bytes) {
    std::int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// startWriting for a file that is not being written yet.
int beginWriting(Unit& u) {
    BufferedFile& f = *u.file;
    if (f.position() < f.size()) u.rewritten = true;
    bool endOpenLine = false;
    std::int64_t here = f.position();
    if (u.kind == FileKind::Formatted && here > 0) {
        char before = '\n';
        std::size_t got = 0;
        if (int status = f.readAt(here - 1, &before, 1, got)) return status;
        endOpenLine = got == 1 && before != '\n';
    }
    if (int status = f.beginWrite(u.kind != FileKind::Stream)) return status;
    return endOpenLine ? f.write("\n", 1) : 0;
}

// Starts writing at the position of a sequential file or byte stream. A
// sequential file is cut there, and a text line left without its new line
// (the last line of a file) is ended first. Inline: a file already being
// written, as most writes find it, needs only the counts.
inline int startWriting(Unit& u) {
    u.atEnd = false;
    ++u.writes;
    return u.file->writing() ? 0 : beginWriting(u);
}

// Opens PATH with FLAGS without waiting (a FIFO would wait for its other
// end), then makes it wait in reads and writes as any other file; INFO is
// what fstat tells of it. An errno status, and nothing left open, when it
// cannot be opened.
int openWithoutWaiting(const std::string& path, int flags, int& fd, struct stat& info) {
    fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) return detail::errnoStatus();
    if (::fstat(fd, &info) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int failed = detail::errnoStatus();
        ::close(fd);
        fd = -1;
        return failed;
    }
    return 0;
}

}  // namespace

// ---- Connecting and disconnecting ------------------------------------------

int openFile(int unit, std::string_view name, FileKind kind, OpenStatus status, int recordLength) {
    if (!isFileUnit(unit)) return kStatusBadUnit;
    if (kind == FileKind::Direct && recordLength < 1) return kStatusBadRecordLength;
    // Refuse a file held by another unit before anything could empty it.
    if (auto holder = connectedUnit(name); holder && *holder != unit) return kStatusFileConnected;
    if (int closed = closeUnit(unit)) return closed;

    std::string path(name);
    // A terminal opened here never becomes the process's controlling
    // terminal, which a run that leads its own session (started by a
    // service manager, or setsid) would otherwise take on at its first
    // opening of one: it would then be ended by SIGHUP when the terminal
    // goes.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (status) {
    case OpenStatus::Old: flags |= O_RDONLY; break;
    case OpenStatus::OldReadWrite: flags |= O_RDWR; break;
    case OpenStatus::New: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    // Emptied only once it is locked (below).
    case OpenStatus::Replace: flags |= O_RDWR | O_CREAT; break;
    }
    int fd = -1;
    struct stat info;
    if (int failed = openWithoutWaiting(path, flags, fd, info)) return failed;
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    // A regular file opened for writing is locked while the run writes it,
    // so that another run neither replaces it nor writes it meanwhile; one
    // that another process holds locked is not written. The lock this run
    // kept for it since an earlier close passes to the new descriptor.
    if (status != OpenStatus::Old && S_ISREG(info.st_mode)) {
        forgetWrittenIdentity(info.st_dev, info.st_ino);
        int failed = 0;
        // A file system without locks (ENOLCK, EOPNOTSUPP) is written
        // unlocked.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            failed = EWOULDBLOCK;
        } else if (status == OpenStatus::Replace && info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
            failed = detail::errnoStatus();
        }
        if (failed) {
            ::close(fd);
            return failed;
        }
        if (status == OpenStatus::Replace) info.st_size = 0;
    }

    auto u = std::make_unique<Unit>();
    u->file = std::make_unique<BufferedFile>(fd, static_cast<std::int64_t>(info.st_size));
    u->kind = kind;
    u->writable = status != OpenStatus::Old;
    u->recordLength = kind == FileKind::Direct ? recordLength : 0;
    u->fullName = fullNameOf(path);
    u->device = info.st_dev;
    u->inode = info.st_ino;
    u->mode = info.st_mode;
    auto nanoseconds = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
    };
    if (S_ISREG(info.st_mode))
        u->version = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
    static std::uint64_t connections = 0;
    u->connection = ++connections;
    u->created = status == OpenStatus::New || status == OpenStatus::Replace;
    const TestFaults& faults = testFaults();
    const std::filesystem::path last = std::filesystem::path(path).filename();
    if (!faults.limitedName.empty() && last == faults.limitedName) u->file->limitWrites(faults.bytes);
    u->failClosing = !faults.closingName.empty() && last == faults.closingName;
    u->failSyncing = u->failClosing && !faults.closingSyncs;
    if (!faults.syncName.empty() && last == faults.syncName) u->syncRoom = faults.syncBytes;
    // A text file to be written takes its lines straight into its buffer.
    lineTargetOf(unit) = u->kind == FileKind::Formatted && u->writable
                             ? detail::LineTarget{u->file.get(), &u->writes, &u->atEnd}
                             : detail::LineTarget{};
    table().lastHeld[static_cast<std::size_t>(unit - kFirstFileUnit)] = u->fullName;
    slotOf(unit) = std::move(u);
    return 0;
}

int closeUnit(int unit, CloseMode mode) {
    if (unit == 0) return 0;
    if (!isFileUnit(unit)) return kStatusBadUnit;
    std::unique_ptr<Unit> u = std::move(slotOf(unit));
    lineTargetOf(unit) = {};
    if (!u) return 0;
    int status = u->file->sticky();
    if (mode == CloseMode::Keep) {
        int flushed = u->file->flush();
        if (!status) status = flushed;
    } else {
        u->file->discardPending();
    }
    // The name is deleted only while it still refers to this file, which
    // the open descriptor keeps from being reused until the close.
    if (mode == CloseMode::Delete && S_ISREG(u->mode) && unitNamesItsFile(*u) &&
        ::unlink(u->fullName.c_str()) != 0 && errno != ENOENT && !status)
        status = detail::errnoStatus();
    if (mode == CloseMode::Keep && isOutput(*u) && unitNamesItsFile(*u))
        rememberWritten(*u);
    else
        forgetWrittenIdentity(u->device, u->inode);
    int closed = u->file->close();
    // The hook fails a close that keeps what was written.
    if (!closed && u->failClosing && mode == CloseMode::Keep) closed = EIO;
    if (!status) status = closed;
    return status;
}

int flushUnit(int unit) {
    if (unit == 0) {
        console::flush();
        return 0;
    }
    Unit* u = nullptr;
    if (int status = connectedAnyKind(unit, u)) return status;
    return u->file->flush();
}

void writeThrough(int unit) {
    if (!isFileUnit(unit) || !slotOf(unit)) return;
    slotOf(unit)->writeThrough = true;
    // Its lines then go through writeLine, which hands each to the system.
    lineTargetOf(unit) = {};
}

int syncUnit(int unit) {
    Unit* u = nullptr;
    if (int status = connectedAnyKind(unit, u)) return status;
    if (u->failSyncing || (u->syncRoom >= 0 && u->file->size() > u->syncRoom)) {
        const int flushed = u->file->flush();
        return flushed ? flushed : EIO;
    }
    return u->file->sync();
}

int flushAllUnits() {
    int first = 0;
    for (auto& u : table().slots) {
        if (!u) continue;
        int status = u->file->flush();
        if (status && !first) first = status;
    }
    return first;
}

// ---- Inquiries -------------------------------------------------------------

bool fileExists(std::string_view name) {
    bool exists = false;
    return queryExists(name, exists) == 0 && exists;
}

int queryExists(std::string_view name, bool& exists) {
    NameKind kind = NameKind::Missing;
    const int status = queryNameKind(name, kind);
    exists = kind != NameKind::Missing;
    return status;
}

int queryFileExists(std::string_view name, bool& exists) {
    exists = false;
    if (name.empty()) return 0;
    struct stat info;
    if (::lstat(std::string(name).c_str(), &info) == 0) {
        exists = true;
        return 0;
    }
    if (errno == ENOENT || errno == ENOTDIR) return 0;
    return errno != 0 ? errno : EIO;
}

int queryNameKind(std::string_view name, NameKind& kind) {
    kind = NameKind::Missing;
    if (name.empty()) return 0;
    struct stat info;
    if (::stat(std::string(name).c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        return errno != 0 ? errno : EIO;
    }
    if (S_ISREG(info.st_mode))
        kind = NameKind::Regular;
    else if (S_ISDIR(info.st_mode))
        kind = NameKind::Directory;
    else if (S_ISCHR(info.st_mode))
        kind = NameKind::CharacterDevice;
    else if (S_ISBLK(info.st_mode))
        kind = NameKind::BlockDevice;
    else if (S_ISFIFO(info.st_mode))
        kind = NameKind::Fifo;
    else if (S_ISSOCK(info.st_mode))
        kind = NameKind::Socket;
    else
        kind = NameKind::Other;
    return 0;
}

namespace {
// The names identityOf has asked the system about (identityLookUps).
std::uint64_t identityLookUpCount = 0;
}  // namespace

bool identityOf(std::string_view name, FileIdentity& id) {
    if (name.empty()) return false;
    ++identityLookUpCount;
    struct stat info;
    if (::stat(std::string(name).c_str(), &info) != 0) return false;
    id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

std::uint64_t identityLookUps() { return identityLookUpCount; }

bool sameFile(std::string_view a, std::string_view b) {
    FileIdentity first, second;
    return !a.empty() && !b.empty() && identityOf(a, first) && identityOf(b, second) && first == second;
}

bool unitStillNamed(int unit) {
    if (!isFileUnit(unit) || !slotOf(unit)) return false;
    return unitNamesItsFile(*slotOf(unit));
}

bool failureReported(int unit) { return isFileUnit(unit) && slotOf(unit) && slotOf(unit)->failureReported; }

void markFailureReported(int unit) {
    if (isFileUnit(unit) && slotOf(unit)) slotOf(unit)->failureReported = true;
}

void failWritesAfter(std::string_view fileName, std::int64_t bytes) {
    testFaults().limitedName = fileName;
    testFaults().bytes = bytes;
}

void failClosingOf(std::string_view fileName, bool syncs) {
    testFaults().closingName = fileName;
    testFaults().closingSyncs = syncs;
}

void failSyncsPast(std::string_view fileName, std::int64_t bytes) {
    testFaults().syncName = fileName;
    testFaults().syncBytes = bytes;
}

int checkCloseUnit(int unit) {
    Unit* u = nullptr;
    if (int status = connectedAnyKind(unit, u)) return status;
    if (int status = u->file->flush()) return status;
    // Closing a second descriptor of the file has the file system do what
    // a close does (a network or user-space file system writes then).
    const int copy = ::dup(u->file->fd());
    if (copy < 0) return detail::errnoStatus();
    if (::close(copy) != 0) return detail::errnoStatus();
    return u->failClosing ? EIO : 0;
}

bool unitIsOutput(int unit) { return isFileUnit(unit) && slotOf(unit) && isOutput(*slotOf(unit)); }

bool unitIsTerminal(int unit) {
    return isFileUnit(unit) && slotOf(unit) && ::isatty(slotOf(unit)->file->fd()) == 1;
}

bool lockedByAnotherProcess(std::string_view name) {
    const std::string path(name);
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // The locks of this run's own files.
    for (const auto& u : table().slots)
        if (u && u->device == info.st_dev && u->inode == info.st_ino) return false;
    for (const WrittenFile& w : writtenFiles())
        if (w.device == info.st_dev && w.inode == info.st_ino) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

bool writePermitted(std::string_view name) {
    const std::string path(name);
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return true;
    // The superuser may write anything; the mode bits say whether the file
    // is meant to be written at all.
    if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool writtenFileLost(std::string_view name) {
    const std::string full = fullNameOf(std::string(name));
    for (const WrittenFile& w : writtenFiles()) {
        if (w.fullName != full) continue;
        struct stat info;
        return ::stat(full.c_str(), &info) != 0 || info.st_dev != w.device || info.st_ino != w.inode;
    }
    return false;
}

void forgetWrittenFiles() {
    forgetWritten([](const WrittenFile&) { return true; });
}

void failWritesPastSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

std::string runningProgramPath() {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

bool unitConnected(int unit) {
    if (unit == 0) return true;
    return isFileUnit(unit) && slotOf(unit) != nullptr;
}

std::string unitFileName(int unit) {
    if (unit == 0) return "/dev/stderr";
    if (!unitConnected(unit)) return "UNDEFINED";
    return slotOf(unit)->fullName;
}

std::string fullFileName(std::string_view name) { return fullNameOf(std::string(name)); }

bool unitHeldFile(int unit, std::string_view name) {
    if (!isFileUnit(unit) || name.empty()) return false;
    const std::string& held = table().lastHeld[static_cast<std::size_t>(unit - kFirstFileUnit)];
    return !held.empty() && held == fullNameOf(std::string(name));
}

std::optional<int> connectedUnit(std::string_view name) {
    if (name.empty()) return std::nullopt;
    struct stat info;
    if (::stat(std::string(name).c_str(), &info) != 0) return std::nullopt;
    for (std::size_t i = 0; i < kUnitCount; ++i) {
        const Unit* u = table().slots[i].get();
        if (u && u->device == info.st_dev && u->inode == info.st_ino)
            return kFirstFileUnit + static_cast<int>(i);
    }
    return std::nullopt;
}

int bytesLeft(int unit, std::int64_t& left) {
    left = 0;
    Unit* u = nullptr;
    if (int status =
            connectedAs(unit, {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}, u))
        return status;
    if (int status = u->file->refreshSize()) return status;
    left = std::max<std::int64_t>(0, u->file->size() - u->file->position());
    return 0;
}

// ---- Formatted sequential files ---------------------------------------------

namespace {

int readLineInto(int unit, std::span<char> field, bool& longer, char* beyond) {
    longer = false;
    interrupts::check();
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Formatted}, u)) return status;
    if (u->atEnd) return kStatusEndOfFile;
    std::int64_t length = 0;
    char last = 0;
    bool any = false;
    if (int status = u->file->readLine(field.data(), field.size(), length, last, any, beyond)) return status;
    if (!any) {
        u->atEnd = true;
        return kStatusEndOfFile;
    }
    if (length > 0 && last == '\r') --length;
    auto room = static_cast<std::int64_t>(field.size());
    std::fill(field.begin() + std::min(length, room), field.end(), ' ');
    longer = length > room;
    return 0;
}

}  // namespace

int readLine(int unit, std::span<char> field, bool& longer) { return readLineInto(unit, field, longer, nullptr); }

int readLine(int unit, std::span<char> field, bool& longer, char (&beyond)[2]) {
    return readLineInto(unit, field, longer, beyond);
}

namespace {

// Reads the next line of FILE whole into LINE, as readWholeLine; AT_END
// tells, and is set when, no line is left.
int nextWholeLine(BufferedFile& file, bool& atEnd, std::string& line) {
    line.clear();
    if (atEnd) return kStatusEndOfFile;
    bool any = false;
    if (int status = file.readLine(line, any)) {
        line.clear();
        return status;
    }
    if (!any) {
        atEnd = true;
        return kStatusEndOfFile;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return 0;
}

}  // namespace

int readWholeLine(int unit, std::string& line) {
    line.clear();
    interrupts::check();
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Formatted}, u)) return status;
    return nextWholeLine(*u->file, u->atEnd, line);
}

TextFileLines::TextFileLines(std::string_view name) {
    // A FIFO is refused below rather than waited for.
    int fd = -1;
    struct stat info;
    if (openWithoutWaiting(std::string(name), O_RDONLY | O_CLOEXEC | O_NOCTTY, fd, info) != 0) return;
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    file_ = std::make_unique<BufferedFile>(fd, static_cast<std::int64_t>(info.st_size));
}

TextFileLines::~TextFileLines() = default;

int TextFileLines::next(std::string& line) {
    line.clear();
    if (!file_) return kStatusNotConnected;
    return nextWholeLine(*file_, atEnd_, line);
}

int TextFileLines::rewind() {
    if (!file_) return kStatusNotConnected;
    atEnd_ = false;
    return file_->seek(0);
}

int writeLine(int unit, std::string_view line) {
    // Most lines go straight into the buffer of their file being written.
    if (writeLineAtOnce(unit, line)) [[likely]]
        return 0;
    if (unit == 0) {
        console::writeErrorLine(line);
        return 0;
    }
    Unit* u = nullptr;
    if (int status = writableAs(unit, {FileKind::Formatted}, u)) return status;
    if (int status = startWriting(*u)) return status;
    if (int status = u->file->writeLine(line.data(), line.size())) return status;
    return u->writeThrough ? u->file->flush() : 0;
}

// ---- Unformatted sequential files -------------------------------------------

int writeRecord(int unit, std::span<const char> data) { return writeRecordParts(unit, {data}); }

int writeRecordParts(int unit, std::initializer_list<std::span<const char>> parts) {
    interrupts::check();
    Unit* u = nullptr;
    if (int status = writableAs(unit, {FileKind::Unformatted}, u)) return status;
    std::int64_t total = 0;
    for (auto part : parts) total += static_cast<std::int64_t>(part.size());
    if (total > INT32_MAX) return kStatusRecordTooLong;
    if (int status = startWriting(*u)) return status;
    BufferedFile& f = *u->file;
    auto length = static_cast<std::int32_t>(total);
    if (int status = f.write(itemBytes(length).data(), kMarkerSize)) return status;
    for (auto part : parts)
        if (int status = f.write(part.data(), part.size())) return status;
    if (int status = f.write(itemBytes(length).data(), kMarkerSize)) return status;
    ++u->recordsWritten;
    return 0;
}

void RecordBatch::roomToCopy(std::size_t n) {
    if (copiedRoom_ - copiedUsed_ >= n) return;
    const std::size_t room = std::max(2 * copiedRoom_, copiedUsed_ + n);
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    if (copiedUsed_ > 0) std::memcpy(grown.get(), copied_.get(), copiedUsed_);
    copied_ = std::move(grown);
    copiedRoom_ = room;
}

int RecordBatch::add(std::initializer_list<std::span<const char>> parts) {
    interrupts::check();
    // Records sent together: bounded by the pieces of one system call.
    constexpr std::size_t kMostPieces = 1000;
    std::int64_t total = 0;
    std::size_t small = 2 * kMarkerSize;  // the bytes this record copies
    for (auto part : parts) {
        total += static_cast<std::int64_t>(part.size());
        if (part.size() < kReferencedPart) small += part.size();
    }
    if (total > INT32_MAX) return kStatusRecordTooLong;
    const auto length = static_cast<std::int32_t>(total);
    roomToCopy(small);
    // Copied bytes that follow copied bytes join their piece.
    auto copy = [&](const char* from, std::size_t n) {
        if (n == 0) return;
        if (!pieces_.empty() && pieces_.back().at == nullptr)
            pieces_.back().length += n;
        else
            pieces_.push_back({nullptr, copiedUsed_, n});
        std::memcpy(copied_.get() + copiedUsed_, from, n);
        copiedUsed_ += n;
    };
    copy(itemBytes(length).data(), kMarkerSize);
    for (auto part : parts) {
        if (part.size() >= kReferencedPart)
            pieces_.push_back({part.data(), 0, part.size()});
        else
            copy(part.data(), part.size());
    }
    copy(itemBytes(length).data(), kMarkerSize);
    ++records_;
    return pieces_.size() >= kMostPieces ? send() : 0;
}

int RecordBatch::send() {
    if (pieces_.empty()) return 0;
    Unit* u = nullptr;
    int status = writableAs(unit_, {FileKind::Unformatted}, u);
    if (!status) status = startWriting(*u);
    if (!status) {
        std::vector<iovec> parts;
        parts.reserve(pieces_.size());
        for (const Piece& p : pieces_) {
            const char* at = p.at ? p.at : copied_.get() + p.offset;
            parts.push_back({const_cast<char*>(at), p.length});
        }
        status = u->file->writeGathered(parts.data(), static_cast<int>(parts.size()));
        if (!status) u->recordsWritten += records_;
    }
    pieces_.clear();
    copiedUsed_ = 0;
    records_ = 0;
    return status;
}

int readRecord(int unit, std::span<char> data) { return readRecordParts(unit, {data}); }

int readRecordParts(int unit, std::initializer_list<std::span<char>> parts) {
    interrupts::check();
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Unformatted}, u)) return status;
    if (u->atEnd) return kStatusEndOfFile;
    BufferedFile& f = *u->file;
    const std::int64_t start = f.position();
    // A damaged record leaves the file at its start.
    auto refuse = [&](int status) {
        f.seek(start);
        return status;
    };

    char marker[kMarkerSize];
    std::size_t got = 0;
    if (int status = f.read(marker, kMarkerSize, got)) return status;
    if (got == 0) {
        u->atEnd = true;
        return kStatusEndOfFile;
    }
    if (got < kMarkerSize) return refuse(kStatusRecordBeyondEnd);
    const std::int32_t length = int32From(marker);
    if (length < 0) return refuse(kStatusBadFraming);
    // The stated length is checked against the file before anything of the
    // record is read.
    const std::int64_t end = start + 2 * kMarkerSize + length;
    if (end > f.size()) {
        if (int status = f.refreshSize()) return refuse(status);
        if (end > f.size()) return refuse(kStatusRecordBeyondEnd);
    }

    std::int64_t wanted = 0;
    for (auto part : parts) wanted += static_cast<std::int64_t>(part.size());
    std::int64_t left = std::min<std::int64_t>(wanted, length);
    const std::int64_t taken = left;
    for (auto part : parts) {
        if (left == 0) break;
        auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(part.size())));
        if (int status = f.read(part.data(), n, got)) return refuse(status);
        if (got < n) return refuse(kStatusRecordBeyondEnd);
        left -= static_cast<std::int64_t>(n);
    }
    if (int status = f.skip(length - taken)) return refuse(status);
    if (int status = f.read(marker, kMarkerSize, got)) return refuse(status);
    if (got < kMarkerSize) return refuse(kStatusRecordBeyondEnd);
    if (int32From(marker) != length) return refuse(kStatusBadFraming);
    return wanted > length ? kStatusRecordTooShort : 0;
}

int skipRecord(int unit) { return readRecordParts(unit, {}); }

std::size_t readExpectedRecords(int unit, std::span<const ExpectedRecord> records) {
    interrupts::check();
    Unit* u = nullptr;
    if (connectedAs(unit, {FileKind::Unformatted}, u) != 0 || u->atEnd) return 0;
    BufferedFile& f = *u->file;

    // The length words and heads go, in file order, into one scratch area,
    // each stretch of them between two bodies as one piece of the read.
    std::size_t framing = 0;
    for (const ExpectedRecord& r : records) framing += 2 * kMarkerSize + r.head.size();
    std::vector<char> scratch(framing);
    std::vector<iovec> parts;
    parts.reserve(2 * records.size() + 1);
    char* next = scratch.data();
    bool framingLast = false;  // the last piece is a stretch of the scratch area
    auto framingPiece = [&](std::size_t n) {
        if (framingLast)
            parts.back().iov_len += n;
        else
            parts.push_back({next, n});
        framingLast = true;
        next += n;
    };
    for (const ExpectedRecord& r : records) {
        framingPiece(kMarkerSize + r.head.size());
        if (!r.body.empty()) {
            parts.push_back({r.body.data(), r.body.size()});
            framingLast = false;
        }
        framingPiece(kMarkerSize);
    }

    const std::int64_t start = f.position();
    std::size_t got = 0;
    if (f.readGatheredAt(start, parts.data(), parts.size(), got) != 0) return 0;

    // Each record in turn: there whole, its length words and its head as
    // expected.
    std::size_t done = 0;
    std::size_t consumed = 0;
    const char* at = scratch.data();
    for (const ExpectedRecord& r : records) {
        const std::size_t length = r.head.size() + r.body.size();
        if (length > INT32_MAX || consumed + 2 * kMarkerSize + length > got) break;
        const auto stated = static_cast<std::int32_t>(length);
        if (int32From(at) != stated || !std::equal(r.head.begin(), r.head.end(), at + kMarkerSize) ||
            int32From(at + kMarkerSize + r.head.size()) != stated)
            break;
        at += 2 * kMarkerSize + r.head.size();
        consumed += 2 * kMarkerSize + length;
        ++done;
    }
    f.seek(start + static_cast<std::int64_t>(consumed));
    return done;
}

// ---- Positioning --------------------------------------------------------------

int rewindUnit(int unit) {
    Unit* u = nullptr;
    if (int status =
            connectedAs(unit, {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}, u))
        return status;
    u->atEnd = false;
    return u->file->seek(0);
}

int backspaceUnit(int unit) {
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Formatted, FileKind::Unformatted}, u)) return status;
    if (u->atEnd) {
        // The end-of-file condition is all that a backspace undoes then.
        u->atEnd = false;
        return 0;
    }
    BufferedFile& f = *u->file;
    if (int status = f.flush()) return status;
    const std::int64_t here = f.position();
    if (here == 0) return 0;
    std::size_t got = 0;

    if (u->kind == FileKind::Formatted) {
        // The previous line ends with the new line just before the position,
        // except a last line without one.
        char before = 0;
        if (int status = f.readAt(here - 1, &before, 1, got)) return status;
        std::int64_t searchEnd = before == '\n' ? here - 1 : here;
        std::int64_t newLine = -1;
        if (int status = f.findNewLineBefore(searchEnd, newLine)) return status;
        return f.seek(newLine + 1);
    }

    // The trailing length of the previous record leads back to its start,
    // where the leading length must agree.
    if (here < 2 * kMarkerSize) return kStatusBadFraming;
    char marker[kMarkerSize];
    if (int status = f.readAt(here - kMarkerSize, marker, kMarkerSize, got)) return status;
    const std::int32_t length = int32From(marker);
    const std::int64_t start = here - 2 * kMarkerSize - length;
    if (got < kMarkerSize || length < 0 || start < 0) return kStatusBadFraming;
    if (int status = f.readAt(start, marker, kMarkerSize, got)) return status;
    if (got < kMarkerSize || int32From(marker) != length) return kStatusBadFraming;
    return f.seek(start);
}

int endFileUnit(int unit) {
    Unit* u = nullptr;
    if (int status =
            writableAs(unit, {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}, u))
        return status;
    u->atEnd = false;
    ++u->writes;
    if (u->file->position() < u->file->size()) u->rewritten = true;
    return u->file->truncateHere();
}

int cutUnit(int unit, std::int64_t size) {
    if (!isFileUnit(unit)) return unit == 0 ? kStatusWrongAccess : kStatusBadUnit;
    Unit* u = slotOf(unit).get();
    if (!u) return kStatusNotConnected;
    // Not through connectedAs: a failed write kept on the unit is what a
    // cut may have to clear.
    if (u->kind == FileKind::Direct) return kStatusWrongAccess;
    if (!u->writable) return kStatusReadOnlyFile;
    if (size < 0) return kStatusBadRecordNumber;
    const bool shorter = size < u->file->size();
    if (int status = u->file->cutAt(size)) return status;
    u->atEnd = false;
    ++u->writes;
    if (shorter) u->rewritten = true;
    return 0;
}

// ---- Direct-access files ----------------------------------------------------

int readDirect(int unit, int record, std::span<char> data) {
    interrupts::check();
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Direct}, u)) return status;
    if (record < 1) return kStatusBadRecordNumber;
    if (static_cast<std::int64_t>(data.size()) > u->recordLength) return kStatusRecordTooShort;
    BufferedFile& f = *u->file;
    const std::int64_t offset = (static_cast<std::int64_t>(record) - 1) * u->recordLength;
    if (offset + u->recordLength > f.size()) {
        if (int status = f.refreshSize()) return status;
        if (offset + u->recordLength > f.size()) return kStatusRecordBeyondEnd;
    }
    // Through the buffer: records read one after another (a scratch file
    // read back) take one system call for many.
    std::size_t got = 0;
    if (int status = f.seek(offset)) return status;
    if (int status = f.read(data.data(), data.size(), got)) return status;
    return got < data.size() ? kStatusRecordBeyondEnd : 0;
}

int writeDirect(int unit, int record, std::span<const char> data) {
    interrupts::check();
    Unit* u = nullptr;
    if (int status = writableAs(unit, {FileKind::Direct}, u)) return status;
    if (record < 1) return kStatusBadRecordNumber;
    if (static_cast<std::int64_t>(data.size()) > u->recordLength) return kStatusRecordTooLong;
    BufferedFile& f = *u->file;
    std::int64_t offset = (static_cast<std::int64_t>(record) - 1) * u->recordLength;
    ++u->writes;
    if (offset < f.size()) u->rewritten = true;
    if (int status = f.writeAt(offset, data.data(), data.size())) return status;
    // The rest of the record is zero bytes.
    static const char zeros[4096] = {};
    std::int64_t pad = u->recordLength - static_cast<std::int64_t>(data.size());
    offset += static_cast<std::int64_t>(data.size());
    while (pad > 0) {
        auto n = static_cast<std::size_t>(std::min<std::int64_t>(pad, sizeof zeros));
        if (int status = f.writeAt(offset, zeros, n)) return status;
        offset += static_cast<std::int64_t>(n);
        pad -= static_cast<std::int64_t>(n);
    }
    return 0;
}

int readDirectRecords(int unit, int record, int count, std::span<char> data) {
    interrupts::check();
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Direct}, u)) return status;
    if (record < 1 || count < 0) return kStatusBadRecordNumber;
    if (static_cast<std::int64_t>(data.size()) != count * u->recordLength) return kStatusRecordTooShort;
    BufferedFile& f = *u->file;
    const std::int64_t offset = (static_cast<std::int64_t>(record) - 1) * u->recordLength;
    const auto end = offset + static_cast<std::int64_t>(data.size());
    if (end > f.size()) {
        if (int status = f.refreshSize()) return status;
        if (end > f.size()) return kStatusRecordBeyondEnd;
    }
    std::size_t got = 0;
    if (int status = f.readAt(offset, data.data(), data.size(), got)) return status;
    return got < data.size() ? kStatusRecordBeyondEnd : 0;
}

int writeDirectRecords(int unit, int record, int count, std::span<const char> data) {
    interrupts::check();
    Unit* u = nullptr;
    if (int status = writableAs(unit, {FileKind::Direct}, u)) return status;
    if (record < 1 || count < 0) return kStatusBadRecordNumber;
    if (static_cast<std::int64_t>(data.size()) != count * u->recordLength) return kStatusRecordTooLong;
    BufferedFile& f = *u->file;
    const std::int64_t offset = (static_cast<std::int64_t>(record) - 1) * u->recordLength;
    u->writes += count;
    if (offset < f.size()) u->rewritten = true;
    return f.writeAt(offset, data.data(), data.size());
}

// ---- Byte streams -----------------------------------------------------------

int readBytes(int unit, std::span<char> data) {
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Stream}, u)) return status;
    std::size_t got = 0;
    if (int status = u->file->read(data.data(), data.size(), got)) return status;
    return got < data.size() ? kStatusEndOfFile : 0;
}

int readByte(int unit, unsigned char& value) {
    char byte = 0;
    int status = readBytes(unit, itemBytes(byte));
    value = static_cast<unsigned char>(byte);
    return status;
}

int readInt4(int unit, std::int32_t& value) {
    char bytes[4] = {};
    int status = readBytes(unit, bytes);
    value = int32From(bytes);
    return status;
}

int writeBytes(int unit, std::span<const char> data) {
    Unit* u = nullptr;
    if (int status = writableAs(unit, {FileKind::Stream}, u)) return status;
    if (int status = startWriting(*u)) return status;
    return u->file->write(data.data(), data.size());
}

int writeByte(int unit, unsigned char value) {
    char byte = static_cast<char>(value);
    return writeBytes(unit, itemBytes(byte));
}

int writeInt4(int unit, std::int32_t value) { return writeBytes(unit, itemBytes(value)); }

// ---- What the layers above keep about a file ---------------------------------

int unitFacts(int unit, UnitFacts& facts) {
    Unit* u = nullptr;
    if (int status = connectedAnyKind(unit, u)) return status;
    facts.connection = u->connection;
    facts.created = u->created;
    facts.rewritten = u->rewritten;
    facts.writes = u->writes;
    facts.recordsWritten = u->recordsWritten;
    facts.readCalls = u->file->readCalls();
    facts.bytesRead = u->file->bytesRead();
    facts.readOnly = !u->writable;
    facts.version = u->version;
    return 0;
}

int unitConnection(int unit, std::uint64_t& connection) {
    Unit* u = nullptr;
    if (int status = connectedAnyKind(unit, u)) return status;
    connection = u->connection;
    return 0;
}

int unitPosition(int unit, std::int64_t& offset) {
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}, u))
        return status;
    offset = u->file->position();
    return 0;
}

int positionUnit(int unit, std::int64_t offset) {
    Unit* u = nullptr;
    if (int status = connectedAs(unit, {FileKind::Formatted, FileKind::Unformatted, FileKind::Stream}, u))
        return status;
    if (offset < 0) return kStatusBadRecordNumber;
    u->atEnd = false;
    return u->file->seek(offset);
}

}  // namespace platform
