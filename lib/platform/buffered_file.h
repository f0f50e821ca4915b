// A file descriptor with one buffer and a position of its own: the layer
// under platform/files.h (not for use elsewhere).
//
// The buffer is either a window of file bytes being read or bytes waiting
// to be written, never both. All transfers name their file offset
// explicitly (pread/pwrite), so switching between reading and writing only
// needs the pending bytes written first. A piece of at least kBufferSize
// bytes goes straight between the file and the caller's memory, in the same
// system call as the bytes it follows (writing) or the few bytes after it
// (reading, so that the next record's length comes along). Small pieces
// written one after another (the lines of a text file) fill the buffer; each
// time it fills, it grows, up to kLargestWriteBuffer bytes, so that a long
// file goes out in few system calls while a short one keeps a small buffer.
#pragma once

#include <sys/uio.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/memory.h"
#include "platform/read_ahead.h"

namespace platform::detail {

class BufferedFile {
public:
    static constexpr std::size_t kBufferSize = 16 * 1024;
    // The most the buffer grows to for writing.
    static constexpr std::size_t kLargestWriteBuffer = 256 * 1024;
    // The most bytes one line read takes: a longer line (an endless stream
    // without a new line, such as a device of zeros) ends there, and the
    // rest is read as the next line.
    static constexpr std::int64_t kLongestLine = 16 * 1024 * 1024;

    // Takes over the open descriptor FD of a file of SIZE bytes.
    BufferedFile(int fd, std::int64_t size);
    ~BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    int fd() const { return fd_; }
    // The current position.
    std::int64_t position() const;
    // The end of the file as known: the larger of the size found by the
    // system and the end of what this object wrote.
    std::int64_t size() const { return size_; }
    // Asks the system for the size again (another program may have
    // extended the file). Returns a status.
    int refreshSize();

    // ---- Reading (pending output is written first; its failure is returned)
    // Copies up to N bytes from the position into DST; GOT is how many
    // (fewer only at the end of the file). Inline: the small pieces of
    // records (length words, heads) come here one by one, and most lie in
    // the buffer already.
    int read(char* dst, std::size_t n, std::size_t& got) {
        if (mode_ == Mode::Reading && sticky_ == 0 && length_ - next_ >= n) [[likely]] {
            std::memcpy(dst, buffer_.get() + next_, n);
            next_ += n;
            got = n;
            return 0;
        }
        return readApart(dst, n, got);
    }
    // Moves the position N bytes on.
    int skip(std::int64_t n);
    // Moves the position to OFFSET.
    int seek(std::int64_t offset);
    // Reads N bytes at OFFSET without moving the position: from the buffer
    // when it holds them, else from the file without filling the buffer.
    // GOT as for read.
    int readAt(std::int64_t offset, char* dst, std::size_t n, std::size_t& got);
    // Reads into the COUNT pieces PARTS, one after another, the bytes from
    // OFFSET on, in as few system calls as it takes, without moving the
    // position or using the buffer. GOT is how many bytes came (fewer only
    // at the end of the file).
    int readGatheredAt(std::int64_t offset, const iovec* parts, std::size_t count,
                       std::size_t& got);
    // Finds the last new line before OFFSET; FOUND is its offset, or -1.
    int findNewLineBefore(std::int64_t offset, std::int64_t& found);
    // Reads one line: copies its first ROOM bytes (without the new line) to
    // DST; LENGTH is its whole length and LAST its last byte. ANY is false
    // when the file had already ended. BEYOND, when given, receives the
    // first byte other than a blank or carriage return past the first ROOM
    // bytes and the byte after it (0 where there is none).
    int readLine(char* dst, std::size_t room, std::int64_t& length, char& last, bool& any,
                 char* beyond = nullptr);
    // Reads one line whole: appends its bytes (without the new line) to
    // DST. ANY as for readLine.
    int readLine(std::string& dst, bool& any);

    // ---- Writing
    // Starts writing at the position; with CUT, whatever follows the
    // position is cut off first.
    int beginWrite(bool cut);
    // True between beginWrite and the next read or positioning.
    bool writing() const { return mode_ == Mode::Writing; }
    // Appends N bytes at the position (after beginWrite).
    int write(const char* src, std::size_t n);
    // Appends N bytes and a new line (after beginWrite). Inline: a text
    // file's lines come here one by one.
    int writeLine(const char* src, std::size_t n) {
        assert(mode_ == Mode::Writing);
        if (putLine(src, n)) [[likely]]
            return 0;
        return writeLineApart(src, n);
    }
    // The usual case of writeLine: a small line that fits the buffer, with
    // no failure before, goes in with its new line at once (true). False,
    // with nothing done, otherwise.
    bool putLine(const char* src, std::size_t n) {
        if (sticky_ != 0 || n >= kBufferSize || length_ + n >= capacity_) return false;
        char* at = buffer_.get() + length_;
        std::memcpy(at, src, n);
        at[n] = '\n';
        length_ += n + 1;
        size_ = std::max(size_, start_ + static_cast<std::int64_t>(length_));
        return true;
    }
    // Appends the pending bytes and then the COUNT pieces PARTS at the
    // position, in as few system calls as it takes (after beginWrite).
    int writeGathered(const iovec* parts, int count);
    // Writes N bytes at OFFSET, unbuffered, without moving the position
    // (what the read buffer holds of them changes too).
    int writeAt(std::int64_t offset, const char* src, std::size_t n);
    // Writes the pending bytes.
    int flush();
    // Cuts the file at the position (pending bytes written first).
    int truncateHere();
    // Cuts the file back to its first SIZE bytes (at most the bytes it
    // holds; kStatusBadRecordNumber, nothing done, past them) and moves the
    // position there, dropping the pending bytes and the failure kept; the
    // room of limitWrites grows by the bytes cut off.
    int cutAt(std::int64_t size);

    // The read system calls made on the file so far, and the bytes they
    // brought in.
    std::uint64_t readCalls() const { return readCalls_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

    // For tests: BYTES more bytes may be written. A write that would go
    // beyond them (the pending bytes flushed, or a piece written straight)
    // writes none of its bytes and fails with ENOSPC; the room stays as it
    // was, so a later, shorter write may still fit, and a cut back adds the
    // bytes it cuts off. A real full disk or file-size limit differs: it
    // writes the part that fits (part of a line) and then fails (ENOSPC, or
    // EFBIG for a size limit), with no room left.
    void limitWrites(std::int64_t bytes) { writeRoom_ = bytes; }
    // Writes the pending bytes and has the system write the file's data to
    // its disk and wait for it, so that a failure it would report only at
    // the close shows now.
    int sync();

    // The status of the first failed write, kept until the file is closed.
    int sticky() const { return sticky_; }
    // Drops the pending bytes (for a file about to be deleted).
    void discardPending();
    // Closes the descriptor; returns a status.
    int close();

private:
    enum class Mode { Idle, Reading, Writing };
    // writeLine for a line that does not fit the buffer as it stands.
    int writeLineApart(const char* src, std::size_t n);
    // read for a piece that the buffer does not hold whole as it stands.
    int readApart(char* dst, std::size_t n, std::size_t& got);
    int writeVector(std::int64_t offset, const char* a, std::size_t na, const char* b,
                    std::size_t nb);
    // Writes the COUNT pieces PARTS at OFFSET (every write goes through here).
    int send(iovec* parts, std::size_t count, std::int64_t offset);
    int endWriting();
    int beginReading();
    int refill();
    int shortRefill();
    int readBuffer(std::size_t want);
    // The buffer now holds the GOT bytes at START_.
    void tookBuffer(std::size_t got);
    // Reads up to the next new line (or the end of the file), handing each
    // piece of the line to PIECE(bytes, count); ANY is false when the file
    // had already ended.
    template <class Piece>
    int scanLine(bool& any, Piece&& piece);

    int fd_;
    std::int64_t size_;
    // Buffers come from allocateBuffer: a grown one then shares huge pages
    // with the run's middle-sized blocks.
    struct ReleaseBuffer {
        void operator()(char* buffer) const { releaseBlock(buffer); }
    };
    std::unique_ptr<char[], ReleaseBuffer> buffer_;
    std::size_t capacity_ = kBufferSize;  // the buffer's size
    Mode mode_ = Mode::Idle;
    std::int64_t start_ = 0;  // file offset of buffer_[0]
    std::size_t length_ = 0;  // valid (Reading) or pending (Writing) bytes
    std::size_t next_ = 0;    // Reading: the next byte to hand out
    // True after a large piece went straight to the caller, or after the
    // position moved far (a skip or a seek of a quarter of a buffer or
    // more past it, or a seek back): the next refill reads only a few bytes,
    // since large records tend to follow one another with small ones
    // between them (the short record and the head of the next large one
    // then come in without a second copy of the large one's values), and a
    // search that passes over records wants only their heads.
    bool shortRefill_ = false;
    // Where the short refills came; the blocks the next batch read ahead
    // for them is to have.
    SpacedPlaces refillPlaces_;
    static constexpr std::size_t kFirstReadAhead = 4;
    std::size_t readAheadBlocks_ = kFirstReadAhead;
    int sticky_ = 0;
    std::int64_t writeRoom_ = -1;  // bytes left before writes fail; -1: no limit
    std::uint64_t readCalls_ = 0;
    std::uint64_t bytesRead_ = 0;
    // Counts one read system call that answered BYTES (below 0: failed).
    void countRead(ssize_t bytes);
};

// The status for the errno of a failed system call (never 0, never a value
// that readers could take for the end of the file).
int errnoStatus();

}  // namespace platform::detail
