// The file layer: files connected to unit numbers.
//
// Every file the program reads or writes is connected to a unit number from
// 51 to 290 by openFile and stays connected until closeUnit. Unit 0 is the
// second console stream (standard error, see platform/console.h): it is
// always connected, takes text lines, and does nothing else.
//
// A file is opened as one of four kinds:
//  - Formatted: sequential text lines, each ended by a new line.
//  - Unformatted: sequential records in this program's own layout: a 4-byte
//    little-endian length L, the L bytes, and L again. Each write makes one
//    record; each read takes the next record, and may take fewer bytes than
//    the record holds (the rest is passed over).
//  - Direct: records of a fixed length; record n lies at (n-1)*length.
//  - Stream: a plain byte stream, read and written a byte, a 4-byte integer
//    or a run of bytes at a time.
//
// Sequential files (formatted and unformatted) are positioned as a record
// run time positions them:
//  - a write after reading, or after positioning, in the middle of the file
//    makes the record written the last one: the rest of the file is cut off;
//  - reading after writing, and writing after reading, are allowed at any
//    time (so a file just written can be rewound and read back);
//  - a read that finds the end of the file sets an end-of-file condition;
//    backspace then only clears the condition, and a write goes after the
//    last record;
//  - a write after a last text line that has no new line first ends that
//    line;
//  - a file opened Old is read-only: writes fail with kStatusReadOnlyFile.
// Byte streams are not cut by a write; direct-access files never are.
//
// Sequential files and byte streams are buffered: reading or writing small
// records makes no system call per record. Pieces of kDirectTransferSize
// bytes or more go straight between the file and the caller's memory. A
// write failure that shows only when the buffer is flushed (a full disk) is
// kept on the unit as a sticky status: every later operation on the unit
// (read, write, rewind, backspace, end-file, flush, close) returns it, and
// so does flushAllUnits, which the end of the process calls. A failed write
// is never reported as success.
//
// Every line and record written or read (the text lines, the unformatted
// and direct-access records) is a check point for the interrupt signals
// (platform/interrupts.h): one that has come is acted on before the
// operation begins, so that no line or record is left half done. An
// operation on several records at once (the records expected next, a run
// of direct-access records) is one check point.
//
// Every operation returns a status (platform/io_status.h): 0 for success.
// File names are used exactly as given (callers cut trailing blanks first).
// Integers and reals are written in the machine's byte order, which must be
// little-endian for the records to have the layout above.
// The layer is single-threaded.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/io_status.h"

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "record lengths and numbers are stored little-endian");

// The lowest and highest unit number a file can be connected to.
inline constexpr int kFirstFileUnit = 51;
inline constexpr int kLastFileUnit = 290;
// The size of the buffer of a sequential file or byte stream; a piece of
// at least this many bytes bypasses it.
inline constexpr std::size_t kDirectTransferSize = 16 * 1024;
// The longest line a line read takes (see readLine).
inline constexpr std::int64_t kLongestLine = 16 * 1024 * 1024;

enum class FileKind { Formatted, Unformatted, Direct, Stream };

enum class OpenStatus {
    Old,           // existing file, read only
    OldReadWrite,  // existing file, read and write; never emptied by the open
    New,           // new file, created; fails with EEXIST when one exists
    Replace,       // created, or emptied when it exists
};

enum class CloseMode { Keep, Delete };

// ---- Connecting and disconnecting ------------------------------------------

// Connects the file NAME to UNIT as a file of KIND, positioned at its start.
// The open never waits (a FIFO without a writer opens at once). A regular
// file opened for writing (any status but Old) is locked (an exclusive
// advisory lock) before anything in it changes, and stays locked until it
// is closed for good: a file closed with keep keeps its lock, held by the
// layer, until the process ends, it is deleted or opened again by this
// run, or many later files have been closed (see forgetWrittenFiles).
// Opening for writing a file that another process holds locked fails with
// EWOULDBLOCK, and leaves the file as it was.
// RECORD_LENGTH is the record length in bytes of a Direct file (at least 1)
// and is not used for the other kinds. A file already connected to UNIT is
// closed (kept) first; if that close fails its status is returned and UNIT
// stays unconnected. Fails with kStatusFileConnected when the file is
// connected to another unit, with EISDIR for a directory, and with the
// system's status when the file cannot be opened.
int openFile(int unit, std::string_view name, FileKind kind, OpenStatus status,
             int recordLength = 0);

// Flushes and closes the file on UNIT, deleting it with CloseMode::Delete
// (its buffered output is then dropped). The unit is free afterwards even
// when the status is not 0. Closing an unconnected unit, or unit 0, is 0.
// Only a regular file is deleted, and only while its name still refers to
// the file that was open (the same device and inode): a name removed
// meanwhile, or since taken by another file, is left alone, and neither is
// a failure.
int closeUnit(int unit, CloseMode mode = CloseMode::Keep);

// Writes the buffered output of UNIT to its file.
int flushUnit(int unit);
// From now on every line written to the text file on UNIT is handed to the
// system as it is written (one write system call a line), so that a process
// killed at any moment leaves the file whole up to its last line: for the
// LOG file. Holds until the unit is closed.
void writeThrough(int unit);
// Writes the buffered output of UNIT and has the system write the file's
// data to its disk and wait for it, so that a failure that the system would
// report only at the close (a full disk under delayed allocation, a network
// file system) shows now.
int syncUnit(int unit);

// Whether a failure of the file now on UNIT has been reported to the user:
// set by markFailureReported, cleared when the unit is connected anew, so
// that a failure that shows again on every later operation (a full disk)
// is reported once.
bool failureReported(int unit);
void markFailureReported(int unit);

// For tests: every file opened from now on whose name ends in the
// component FILE_NAME takes BYTES bytes of writing; a write that would go
// beyond them writes nothing and fails with ENOSPC, and a later, shorter
// one may still fit (a real full disk writes the part that fits first,
// then fails). An empty FILE_NAME ends this.
void failWritesAfter(std::string_view fileName, std::int64_t bytes);
// For tests: every file opened from now on whose name ends in the component
// FILE_NAME takes its writes, but syncing it (syncUnit; not with SYNCS),
// checking its close (checkCloseUnit) and closing it with keep fail with
// EIO, as on a file system that reports a lost write only then. An empty
// FILE_NAME ends this.
void failClosingOf(std::string_view fileName, bool syncs = false);

// For tests: every file opened from now on whose name ends in the component
// FILE_NAME takes its writes, and its close works, but syncing it (syncUnit)
// fails with EIO once it is longer than BYTES bytes, as when the system took
// writes that it then could not put on its disk. An empty FILE_NAME ends
// this.
void failSyncsPast(std::string_view fileName, std::int64_t bytes);

// Writes the buffered output of UNIT and has the file system do what a
// close of the file would, keeping it open, so that a failure the close
// would report shows now.
int checkCloseUnit(int unit);

// Flushes every unit; returns the first failure (sticky ones included), or
// 0. For the end of the process.
int flushAllUnits();

// ---- Inquiries -------------------------------------------------------------

// True when a file (or folder) of this name exists (see queryExists); false
// also when the question cannot be answered.
bool fileExists(std::string_view name);
// Asks whether a file (or folder) of this name exists, following symbolic
// links (a link to nothing does not exist). Returns a status: 0 with EXISTS
// set, or the system's status when the question itself failed (a loop of
// symbolic links, no permission to search a folder, a name too long).
int queryExists(std::string_view name, bool& exists);
// Asks whether NAME exists (a dangling link counts as existing). Returns a
// status: 0 with EXISTS set, or the system's status when the question
// itself failed (no permission to search a folder, a name too long).
int queryFileExists(std::string_view name, bool& exists);

// What a name refers to, following symbolic links.
enum class NameKind {
    Missing,
    Regular,
    Directory,
    CharacterDevice,
    BlockDevice,
    Fifo,
    Socket,
    Other,
};
// KIND := what NAME refers to (Missing also for a dangling link). Returns 0,
// or the system's status when the question itself failed.
int queryNameKind(std::string_view name, NameKind& kind);

// True when the names A and B refer to the same existing file (the same
// device and inode), so "x", "./x" and a link to x all count.
bool sameFile(std::string_view a, std::string_view b);

// The device and inode of an existing file: names with equal identities
// refer to the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// ID := the identity of the file NAME refers to; false when it refers to
// none (ID is then left as it was).
bool identityOf(std::string_view name, FileIdentity& id);
// For tests: how many times identityOf (sameFile twice) has asked the
// system about a name so far in this process.
std::uint64_t identityLookUps();

// True while the name under which the file on UNIT was opened still refers
// to that file (it has been neither removed nor replaced).
bool unitStillNamed(int unit);

// True when UNIT holds a regular file opened for writing (an output).
bool unitIsOutput(int unit);

// True when UNIT holds a terminal (a terminal device such as /dev/tty).
bool unitIsTerminal(int unit);

// True when NAME is a regular file that another process holds locked (a
// file that another run is writing); the locks of this run's own files do
// not count.
bool lockedByAnotherProcess(std::string_view name);

// False when NAME is an existing file that the run's user may not write: a
// file without write permission for the user, or, for the superuser, who
// may write anything, a file whose mode gives no one write permission.
bool writePermitted(std::string_view name);

// True when this run wrote a file under NAME, closed it with keep, and NAME
// no longer refers to that file (it was removed or replaced meanwhile), so
// that what the run wrote there is lost.
bool writtenFileLost(std::string_view name);

// Lets go of the files this run wrote and closed: their locks are released
// and writtenFileLost no longer knows them. For tests, between runs made in
// one process.
void forgetWrittenFiles();

// From now on a write that would take a file past the process's file-size
// limit (ulimit -f, or a batch system's limit) fails with EFBIG, reported
// as any failed write, instead of ending the process by SIGXFSZ.
void failWritesPastSizeLimit();

// The full path of the running program; empty when it cannot be known.
std::string runningProgramPath();

// True when a file is connected to UNIT; always true for unit 0.
bool unitConnected(int unit);

// The absolute name, fixed when it was opened, of the file on UNIT;
// "UNDEFINED" when none is connected; "/dev/stderr" for unit 0.
std::string unitFileName(int unit);
// The absolute name that a file opened under NAME is known by, as
// unitFileName gives it: for naming a file no longer connected.
std::string fullFileName(std::string_view name);
// True when the file NAME is the last one this process connected to UNIT,
// whether the unit holds it still or has let it go since.
bool unitHeldFile(int unit, std::string_view name);

// The unit that the file NAME is connected to, if any. Files are compared
// by identity (device and inode), so "in.har" and "./in.har" match.
std::optional<int> connectedUnit(std::string_view name);

// LEFT := the bytes from the current position to the end of the file on
// UNIT (a sequential file or byte stream), for checking a length read from
// the file before a buffer of that size is allocated.
int bytesLeft(int unit, std::int64_t& left);

// ---- Formatted sequential files ---------------------------------------------

// Reads the next line into FIELD, cut to FIELD's length or padded with
// blanks; LONGER tells whether the line had more characters than FIELD
// (they are passed over). A trailing carriage return is dropped. A last
// line without a new line is read like any other. kStatusEndOfFile when no
// line is left. No line read is longer than kLongestLine bytes: a longer
// one (an endless stream without a new line, such as a device of zeros)
// ends there, so that a read always ends; the rest is read as the next
// line.
int readLine(int unit, std::span<char> field, bool& longer);
// readLine telling also what lies past FIELD: BEYOND receives the first
// byte other than a blank or carriage return that was passed over and the
// byte after it (0 where there is none), so that a reader can tell text
// that runs on from trailing blanks or a comment.
int readLine(int unit, std::span<char> field, bool& longer, char (&beyond)[2]);

// Reads the next line whole into LINE, without its new line, up to
// kLongestLine bytes (as readLine); a trailing carriage return is dropped.
// A last line without a new line is read like any other. kStatusEndOfFile
// when no line is left (LINE is then empty).
int readWholeLine(int unit, std::string& line);

namespace detail {
class BufferedFile;
}  // namespace detail

// The lines of a regular text file read apart from the units, each as
// readWholeLine gives a unit's: no unit is taken and no check point passed,
// for a reading that must leave the run's files and signals alone.
class TextFileLines {
public:
    // Opens NAME for reading when it is a regular file (a device or a FIFO
    // might never end); opened() tells whether it did.
    explicit TextFileLines(std::string_view name);
    ~TextFileLines();
    TextFileLines(const TextFileLines&) = delete;
    TextFileLines& operator=(const TextFileLines&) = delete;

    bool opened() const { return file_ != nullptr; }
    // Reads the next line into LINE, as readWholeLine; kStatusEndOfFile when
    // no line is left.
    int next(std::string& line);
    // Goes back to the first line.
    int rewind();

private:
    std::unique_ptr<detail::BufferedFile> file_;
    bool atEnd_ = false;
};

// Writes LINE and a new line. On unit 0 the line goes to standard error.
int writeLine(int unit, std::string_view line);

// ---- Unformatted sequential files -------------------------------------------

// Writes one record made of DATA.
int writeRecord(int unit, std::span<const char> data);
// Writes one record made of PARTS, one after another.
int writeRecordParts(int unit, std::initializer_list<std::span<const char>> parts);

// Collects whole records for one unformatted sequential unit and writes
// them together, in few system calls. Small parts are copied; parts of at
// least kReferencedPart bytes are only referenced and must stay unchanged
// until the records have been sent. Records not sent are dropped when the
// object goes.
class RecordBatch {
public:
    static constexpr std::size_t kReferencedPart = 4096;

    explicit RecordBatch(int unit) : unit_(unit) {}
    // Adds one record made of PARTS; sends the records collected when there
    // are many. Returns a status (that of the sending).
    int add(std::initializer_list<std::span<const char>> parts);
    // Writes the records collected. Returns a status.
    int send();

private:
    struct Piece {
        const char* at;        // referenced bytes, or nullptr for copied ones
        std::size_t offset;    // copied bytes: where they begin in copied_
        std::size_t length;
    };
    // Room for N more copied bytes after the COPIEDUSED_ held (those kept).
    void roomToCopy(std::size_t n);

    int unit_;
    std::unique_ptr<char[]> copied_;  // the small parts, one after another
    std::size_t copiedUsed_ = 0;
    std::size_t copiedRoom_ = 0;
    std::vector<Piece> pieces_;
    std::uint64_t records_ = 0;  // records collected and not yet sent
};

// Reads the next record into DATA, which may be shorter than the record.
// kStatusRecordTooShort when DATA is longer than the record (the file is
// then positioned after it); kStatusEndOfFile when no record is left;
// kStatusBadFraming or kStatusRecordBeyondEnd for a damaged record (the
// file then stays positioned at its start). The stated length of a record
// is checked against the file before any of it is read; nothing is
// allocated for it.
int readRecord(int unit, std::span<char> data);
// Reads the next record into PARTS, one after another; as readRecord.
int readRecordParts(int unit, std::initializer_list<std::span<char>> parts);

// Passes over the next record.
int skipRecord(int unit);

// A record expected next on an unformatted file: it begins with the bytes
// HEAD, and BODY.size() bytes follow, which go to BODY; its length is
// exactly their sum.
struct ExpectedRecord {
    std::span<const char> head;
    std::span<char> body;
};
// Reads the records that follow on UNIT for as long as each is exactly as
// RECORDS expects, in few system calls, each body going straight to its
// place; returns how many records (from the first) were as expected, and
// the file stands after them. The first record that is not as expected
// (other bytes, another length, not there, a failed read) is left to be
// read: the ordinary reads then meet what is wrong with it. The bodies of
// that record and of those after it may have taken bytes of the file all
// the same.
std::size_t readExpectedRecords(int unit, std::span<const ExpectedRecord> records);

// ---- Positioning of sequential files (and, for rewind and end-file, streams)

// Goes back to the start of the file and clears the end-of-file condition.
int rewindUnit(int unit);

// Goes back one record (line or record). After an end-of-file condition it
// only clears the condition; at the start of the file it does nothing.
int backspaceUnit(int unit);

// Ends the file at the current position: whatever follows is cut off.
int endFileUnit(int unit);

// Cuts the text file, unformatted file or byte stream on UNIT, being
// written, back to its first SIZE bytes, which must end a line or record,
// and positions it there: the output still held is dropped, and so is a
// failed write kept on the unit (whatever it concerned is cut off), so that
// the file takes writes again. SIZE may not pass the bytes the file holds
// (kStatusBadRecordNumber, nothing done). A shrink needs
// no disk space: it works on a full disk and under a file-size limit. The
// room that failWritesAfter gives a file grows by the bytes cut off, as a
// disk's would.
int cutUnit(int unit, std::int64_t size);

// ---- Direct-access files ----------------------------------------------------

// Reads the first DATA.size() bytes of record RECORD (from 1).
// kStatusRecordBeyondEnd when the record does not lie wholly within the
// file; kStatusRecordTooShort when DATA is longer than a record.
int readDirect(int unit, int record, std::span<char> data);

// Writes DATA as record RECORD, padded with zero bytes to the record length.
// kStatusRecordTooLong when DATA is longer than a record.
int writeDirect(int unit, int record, std::span<const char> data);

// Reads COUNT whole records, from record RECORD on, into DATA (COUNT times
// the record length) at once: many records without a system call each.
// kStatusRecordBeyondEnd when they do not all lie within the file.
int readDirectRecords(int unit, int record, int count, std::span<char> data);
// Writes DATA (COUNT times the record length) as COUNT whole records from
// record RECORD on, at once.
int writeDirectRecords(int unit, int record, int count, std::span<const char> data);

// ---- Byte streams -----------------------------------------------------------

// Reads one byte; kStatusEndOfFile at the end.
int readByte(int unit, unsigned char& value);
// Reads a 4-byte little-endian integer; kStatusEndOfFile when fewer than
// 4 bytes are left.
int readInt4(int unit, std::int32_t& value);
// Reads DATA.size() bytes; kStatusEndOfFile when fewer are left.
int readBytes(int unit, std::span<char> data);

int writeByte(int unit, unsigned char value);
int writeInt4(int unit, std::int32_t value);
int writeBytes(int unit, std::span<const char> data);

// ---- Views of items as bytes, for records -----------------------------------

// The bytes of one item (an integer, a real, a character array).
template <class T>
std::span<const char> itemBytes(const T& item) {
    static_assert(std::is_trivially_copyable_v<T>);
    return {reinterpret_cast<const char*>(&item), sizeof(T)};
}
template <class T>
std::span<char> itemBytes(T& item) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_const_v<T>);
    return {reinterpret_cast<char*>(&item), sizeof(T)};
}
// The bytes of an array of items: asBytes(std::span(values)).
template <class T, std::size_t N>
std::span<const char> asBytes(std::span<T, N> items) {
    static_assert(std::is_trivially_copyable_v<std::remove_const_t<T>>);
    return {reinterpret_cast<const char*>(items.data()), items.size_bytes()};
}
template <class T, std::size_t N>
std::span<char> asWritableBytes(std::span<T, N> items) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_const_v<T>);
    return {reinterpret_cast<char*>(items.data()), items.size_bytes()};
}

// ---- What the layers above keep about a file ---------------------------------
// (the header indexes of Header Array files, and tests of reading)

// A file as an open found it: its device and inode, its size and the
// times of the last change of its bytes and of its status, to the
// nanosecond. A file opened again that shows the same version is, as far
// as the system tells, the same file, unchanged.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool operator==(const FileVersion&) const = default;
};

// What the layer knows of the file on a unit.
struct UnitFacts {
    // The open that connected the file: a number that no other open in
    // this process has (from 1).
    std::uint64_t connection = 0;
    // The open created the file or emptied it (New, Replace).
    bool created = false;
    // Since the open, a write began before the end of the file (so that it
    // replaced or cut off what was there).
    bool rewritten = false;
    // The writes (of records, lines or bytes, and cuts) made since the open.
    std::uint64_t writes = 0;
    // Unformatted records written since the open.
    std::uint64_t recordsWritten = 0;
    // The read system calls made on the file since the open, and the bytes
    // they brought in.
    std::uint64_t readCalls = 0;
    std::uint64_t bytesRead = 0;
    // The file was opened to be read only (OpenStatus::Old), and its
    // version then (a size of -1 for what is not a regular file).
    bool readOnly = false;
    FileVersion version;
};

// FACTS := what the layer knows of the file on UNIT. Returns a status.
int unitFacts(int unit, UnitFacts& facts);
// CONNECTION := the connection of UnitFacts alone, for a caller that asks
// it once a record. Returns a status.
int unitConnection(int unit, std::uint64_t& connection);

// OFFSET := the position of the sequential file or byte stream on UNIT
// (the byte offset of the next record, line or byte). Returns a status.
int unitPosition(int unit, std::int64_t& offset);

// Positions the sequential file or byte stream on UNIT at the byte OFFSET,
// which must be the start of a record or line (a position unitPosition
// gave), and clears the end-of-file condition. Returns a status.
int positionUnit(int unit, std::int64_t offset);

}  // namespace platform
