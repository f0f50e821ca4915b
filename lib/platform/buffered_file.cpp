// Buffered transfers between a file descriptor and the caller's memory.
#include "platform/buffered_file.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/io_status.h"
#include "platform/memory.h"
#include "platform/read_ahead.h"

namespace platform::detail {

namespace {

// After a piece read straight into the caller's memory, only this many
// bytes are read ahead: a record's trailing length and the next leading
// one, so that a run of large records is read without a second copy.
constexpr std::size_t kReadAheadAfterDirect = 8;
// The bytes of the first refill after a large piece was read straight, or
// after the position moved far.
constexpr std::size_t kShortRefill = 512;
// A move of the position this far past the buffer is far: a full buffer
// read there would hold only a few records of that size.
constexpr auto kFarSkip = static_cast<std::int64_t>(BufferedFile::kBufferSize / 4);

// The errno value that readers of byte streams take for the end of a file.
constexpr int kErrnoTakenForEndOfFile = 80;

// The least piece read straight into the caller's memory whose pages are
// populated before the read.
constexpr std::size_t kPopulatedPiece = 64 * 1024;

// Has the system give the pages of the N bytes at DST, which a read is
// about to fill, in one call, where they lie in a large block that has not
// had them yet (a piece of a few pages takes them as the read touches
// them). Memory that has its pages is left alone: a read into an array
// read before would pay for a walk over all of them.
void populateForReading(void* dst, std::size_t n) {
    if (n >= kPopulatedPiece) populateUntouched(dst, n);
}

}  // namespace

int errnoStatus() {
    int e = errno;
    if (e == 0 || e == kErrnoTakenForEndOfFile) return EIO;
    return e;
}

namespace {

// Writes the COUNT pieces PARTS at OFFSET, going on after a partial write
// (PARTS then moves past the bytes written); at most IOV_MAX pieces go to
// one system call.
int writeAllAt(int fd, iovec* parts, std::size_t count, std::int64_t offset) {
    std::size_t first = 0;
    while (first < count) {
        const int n = static_cast<int>(std::min<std::size_t>(count - first, IOV_MAX));
        ssize_t r = ::pwritev(fd, parts + first, n, offset);
        if (r < 0) {
            if (errno == EINTR) continue;
            return errnoStatus();
        }
        if (r == 0) return EIO;
        offset += r;
        auto done = static_cast<std::size_t>(r);
        while (first < count && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (first < count) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
    return 0;
}

// populateForReading for the COUNT pieces PARTS of one gathered read:
// pieces that follow one another in memory (the records of one array,
// with their small heads read elsewhere between them) are taken as one.
void populateForReading(const iovec* parts, std::size_t count) {
    constexpr std::size_t kSmallPart = 4096;
    char* from = nullptr;
    char* to = nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        if (parts[k].iov_len < kSmallPart) continue;
        char* base = static_cast<char*>(parts[k].iov_base);
        if (base != to) {
            if (from) populateForReading(from, static_cast<std::size_t>(to - from));
            from = base;
        }
        to = base + parts[k].iov_len;
    }
    if (from) populateForReading(from, static_cast<std::size_t>(to - from));
}

// A buffer of BYTES bytes; throws std::bad_alloc when none can be had.
char* takeBuffer(std::size_t bytes) {
    void* buffer = allocateBuffer(bytes);
    if (buffer == nullptr) throw std::bad_alloc();
    return static_cast<char*>(buffer);
}

}  // namespace

BufferedFile::BufferedFile(int fd, std::int64_t size)
    : fd_(fd), size_(size), buffer_(takeBuffer(kBufferSize)) {}

BufferedFile::~BufferedFile() {
    readAhead().forget(this);
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
}

std::int64_t BufferedFile::position() const {
    switch (mode_) {
    case Mode::Reading: return start_ + static_cast<std::int64_t>(next_);
    case Mode::Writing: return start_ + static_cast<std::int64_t>(length_);
    case Mode::Idle: break;
    }
    return start_;
}

int BufferedFile::refreshSize() {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return errnoStatus();
    std::int64_t known = info.st_size;
    if (mode_ == Mode::Writing) known = std::max(known, position());
    size_ = known;
    return 0;
}

// ---- Reading ----------------------------------------------------------------

int BufferedFile::endWriting() {
    if (mode_ != Mode::Writing) return sticky_;
    int status = flush();
    mode_ = Mode::Idle;
    length_ = next_ = 0;
    return status;
}

int BufferedFile::beginReading() {
    if (sticky_) return sticky_;
    if (mode_ == Mode::Writing) {
        if (int status = endWriting()) return status;
    }
    if (mode_ == Mode::Idle) {
        mode_ = Mode::Reading;
        length_ = next_ = 0;
    }
    return 0;
}

void BufferedFile::countRead(ssize_t bytes) {
    ++readCalls_;
    if (bytes > 0) bytesRead_ += static_cast<std::uint64_t>(bytes);
}

// Replaces the consumed buffer by the bytes that follow it.
int BufferedFile::refill() {
    start_ += static_cast<std::int64_t>(length_);
    length_ = next_ = 0;
    if (shortRefill_) {
        shortRefill_ = false;
        return shortRefill();
    }
    return readBuffer(kBufferSize);
}

// Fills the buffer with up to WANT bytes read at START_.
int BufferedFile::readBuffer(std::size_t want) {
    for (;;) {
        ssize_t got = ::pread(fd_, buffer_.get(), want, start_);
        countRead(got);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errnoStatus();
        }
        tookBuffer(static_cast<std::size_t>(got));
        return 0;
    }
}

void BufferedFile::tookBuffer(std::size_t got) {
    length_ = got;
    size_ = std::max(size_, start_ + static_cast<std::int64_t>(got));
}

// A refill of a few bytes at START_. Searches and readers that pass over
// large records come back at distances that repeat (records of one size,
// or a run of them and one of another size): once they show a pattern, the
// blocks where it foretells the next refills are read with this one in one
// batch, and the refills that come there are served from them. Each batch
// used up whole lets the next one be twice as long; a refill elsewhere
// starts again with short ones, so that few blocks are read in vain where a
// run of records ends.
int BufferedFile::shortRefill() {
    static_assert(kShortRefill <= ReadAhead::kBlockBytes);
    refillPlaces_.note(start_);
    ReadAhead& ahead = readAhead();
    std::size_t got = 0;
    switch (ahead.take(this, start_, buffer_.get(), got)) {
    case ReadAhead::Taken::LastBlock:
        readAheadBlocks_ = std::min(2 * readAheadBlocks_, ReadAhead::kMostBlocks);
        [[fallthrough]];
    case ReadAhead::Taken::Block:
        tookBuffer(got);
        return 0;
    case ReadAhead::Taken::Missed:
        readAheadBlocks_ = kFirstReadAhead;
        break;
    case ReadAhead::Taken::None:
        break;
    }
    std::array<std::int64_t, ReadAhead::kMostBlocks> places;
    const std::size_t count = refillPlaces_.foretell(std::span(places.data(), readAheadBlocks_), size_);
    std::size_t bytes = 0;
    if (count >= 2 && ahead.fill(this, fd_, std::span(places.data(), count), kShortRefill, bytes)) {
        countRead(static_cast<ssize_t>(bytes));
        if (ahead.take(this, start_, buffer_.get(), got) == ReadAhead::Taken::Block) {
            tookBuffer(got);
            return 0;
        }
    }
    return readBuffer(kShortRefill);
}

int BufferedFile::readApart(char* dst, std::size_t n, std::size_t& got) {
    got = 0;
    if (int status = beginReading()) return status;
    while (n > 0) {
        std::size_t avail = length_ - next_;
        if (avail > 0) {
            std::size_t take = std::min(avail, n);
            std::memcpy(dst, buffer_.get() + next_, take);
            next_ += take;
            dst += take;
            n -= take;
            got += take;
            continue;
        }
        if (n < kBufferSize) {
            if (int status = refill()) return status;
            if (length_ == 0) return 0;  // end of file
            continue;
        }
        // A large piece: straight into DST, with a few bytes read ahead.
        std::int64_t offset = start_ + static_cast<std::int64_t>(length_);
        start_ = offset;
        length_ = next_ = 0;
        iovec parts[2] = {{dst, n}, {buffer_.get(), kReadAheadAfterDirect}};
        populateForReading(dst, n);
        ssize_t r = ::preadv(fd_, parts, 2, offset);
        countRead(r);
        if (r < 0) {
            if (errno == EINTR) continue;
            return errnoStatus();
        }
        if (r == 0) return 0;  // end of file
        auto count = static_cast<std::size_t>(r);
        size_ = std::max(size_, offset + r);
        shortRefill_ = true;
        if (count <= n) {
            start_ = offset + r;
            dst += count;
            n -= count;
            got += count;
        } else {
            start_ = offset + static_cast<std::int64_t>(n);
            length_ = count - n;
            got += n;
            n = 0;
        }
    }
    return 0;
}

template <class Piece>
int BufferedFile::scanLine(bool& any, Piece&& piece) {
    any = false;
    if (int status = beginReading()) return status;
    for (std::int64_t taken = 0; taken < kLongestLine;) {
        if (next_ == length_) {
            if (int status = refill()) return status;
            if (length_ == 0) return 0;  // end of file: the line (if any) ends here
        }
        any = true;
        const char* from = buffer_.get() + next_;
        std::size_t avail = std::min<std::size_t>(length_ - next_, static_cast<std::size_t>(kLongestLine - taken));
        const char* newLine = static_cast<const char*>(std::memchr(from, '\n', avail));
        std::size_t chunk = newLine ? static_cast<std::size_t>(newLine - from) : avail;
        if (chunk > 0) piece(from, chunk);
        next_ += chunk;
        taken += static_cast<std::int64_t>(chunk);
        if (newLine) {
            ++next_;
            return 0;
        }
    }
    return 0;
}

int BufferedFile::readLine(char* dst, std::size_t room, std::int64_t& length, char& last,
                           bool& any, char* beyond) {
    length = 0;
    last = 0;
    std::size_t copied = 0;
    // 0: no byte past ROOM looked at yet; 1: the first one found, its
    // follower wanted; 2: both known.
    int found = 0;
    if (beyond) beyond[0] = beyond[1] = 0;
    return scanLine(any, [&](const char* from, std::size_t chunk) {
        std::size_t take = std::min(chunk, room - copied);
        std::memcpy(dst + copied, from, take);
        copied += take;
        length += static_cast<std::int64_t>(chunk);
        last = from[chunk - 1];
        for (std::size_t i = take; beyond && found < 2 && i < chunk; ++i) {
            if (found == 1) {
                beyond[1] = from[i];
                found = 2;
            } else if (from[i] != ' ' && from[i] != '\r') {
                beyond[0] = from[i];
                found = 1;
            }
        }
    });
}

int BufferedFile::readLine(std::string& dst, bool& any) {
    return scanLine(any, [&](const char* from, std::size_t chunk) { dst.append(from, chunk); });
}

int BufferedFile::skip(std::int64_t n) {
    if (int status = beginReading()) return status;
    const auto avail = static_cast<std::int64_t>(length_ - next_);
    if (n <= avail) {
        next_ += static_cast<std::size_t>(n);
        return 0;
    }
    start_ = position() + n;
    length_ = next_ = 0;
    mode_ = Mode::Idle;
    // Passing over much of a large record: only its trailing length and the
    // head of the next record are wanted next, as when a search passes over
    // records (a full buffer would hold less than a few such records).
    if (n - avail >= kFarSkip) shortRefill_ = true;
    return 0;
}

int BufferedFile::seek(std::int64_t offset) {
    if (int status = beginReading()) return status;
    if (offset >= start_ && offset <= start_ + static_cast<std::int64_t>(length_)) {
        next_ = static_cast<std::size_t>(offset - start_);
        return 0;
    }
    // A jump back, or far ahead (to a record found by an index, or past
    // records read straight), reads only a few bytes at first.
    const std::int64_t from = start_ + static_cast<std::int64_t>(length_);
    if (offset < start_ || offset - from >= kFarSkip) shortRefill_ = true;
    start_ = offset;
    length_ = next_ = 0;
    mode_ = Mode::Idle;
    return 0;
}

int BufferedFile::readAt(std::int64_t offset, char* dst, std::size_t n, std::size_t& got) {
    got = 0;
    if (int status = endWriting()) return status;
    // Bytes the buffer holds (a record's length just passed, read again to
    // go back over the record) come from it.
    if (mode_ == Mode::Reading && offset >= start_ &&
        offset + static_cast<std::int64_t>(n) <= start_ + static_cast<std::int64_t>(length_)) {
        std::memcpy(dst, buffer_.get() + (offset - start_), n);
        got = n;
        return 0;
    }
    while (got < n) {
        ssize_t r = ::pread(fd_, dst + got, n - got, offset + static_cast<std::int64_t>(got));
        countRead(r);
        if (r < 0) {
            if (errno == EINTR) continue;
            return errnoStatus();
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

int BufferedFile::readGatheredAt(std::int64_t offset, const iovec* parts, std::size_t count,
                                 std::size_t& got) {
    got = 0;
    if (int status = endWriting()) return status;
    // The pieces not yet filled; the first one may be filled in part.
    std::size_t first = 0;
    iovec head = count > 0 ? parts[0] : iovec{};
    std::vector<iovec> batch;
    populateForReading(parts, count);
    while (first < count) {
        const std::size_t n = std::min<std::size_t>(count - first, IOV_MAX);
        batch.assign(parts + first, parts + first + n);
        batch[0] = head;
        ssize_t r = ::preadv(fd_, batch.data(), static_cast<int>(n),
                             offset + static_cast<std::int64_t>(got));
        countRead(r);
        if (r < 0) {
            if (errno == EINTR) continue;
            return errnoStatus();
        }
        if (r == 0) break;  // end of file
        got += static_cast<std::size_t>(r);
        auto done = static_cast<std::size_t>(r);
        while (first < count && done >= head.iov_len) {
            done -= head.iov_len;
            if (++first < count) head = parts[first];
        }
        if (first < count) {
            head.iov_base = static_cast<char*>(head.iov_base) + done;
            head.iov_len -= done;
        }
    }
    size_ = std::max(size_, offset + static_cast<std::int64_t>(got));
    return 0;
}

int BufferedFile::findNewLineBefore(std::int64_t offset, std::int64_t& found) {
    found = -1;
    std::int64_t keep = position();
    if (int status = endWriting()) return status;
    // The buffer serves as scratch space; the position is set again below.
    mode_ = Mode::Idle;
    length_ = next_ = 0;
    start_ = keep;
    std::int64_t end = offset;
    while (end > 0 && found < 0) {
        std::int64_t begin = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(kBufferSize));
        auto want = static_cast<std::size_t>(end - begin);
        std::size_t got = 0;
        while (got < want) {
            ssize_t r = ::pread(fd_, buffer_.get() + got, want - got, begin + static_cast<std::int64_t>(got));
            countRead(r);
            if (r < 0) {
                if (errno == EINTR) continue;
                return errnoStatus();
            }
            if (r == 0) return EIO;  // the file shrank under us
            got += static_cast<std::size_t>(r);
        }
        for (std::size_t i = want; i > 0; --i) {
            if (buffer_[i - 1] == '\n') {
                found = begin + static_cast<std::int64_t>(i - 1);
                break;
            }
        }
        end = begin;
    }
    return 0;
}

// ---- Writing ----------------------------------------------------------------

int BufferedFile::beginWrite(bool cut) {
    if (sticky_) return sticky_;
    if (mode_ == Mode::Writing) return 0;
    readAhead().forget(this);  // the blocks read ahead may be written over
    const std::int64_t here = position();
    if (cut) {
        // Asks the system for the size: another program may have made the
        // file longer since it was opened.
        struct stat info;
        if (::fstat(fd_, &info) != 0) return errnoStatus();
        if (here < info.st_size && ::ftruncate(fd_, here) != 0) return errnoStatus();
        size_ = here;  // the file now ends where the writing starts
    }
    mode_ = Mode::Writing;
    start_ = here;
    length_ = next_ = 0;
    return 0;
}

int BufferedFile::write(const char* src, std::size_t n) {
    assert(mode_ == Mode::Writing);
    if (sticky_) return sticky_;
    if (n == 0) return 0;  // an empty record's items: nothing to copy
    // A grown buffer takes more small pieces, never a large one.
    const bool small = n < kBufferSize;
    if (length_ + n <= (small ? capacity_ : kBufferSize)) {
        std::memcpy(buffer_.get() + length_, src, n);
        length_ += n;
    } else if (!small) {
        // The pending bytes and the large piece go out in one system call.
        int status = writeVector(start_, buffer_.get(), length_, src, n);
        start_ += static_cast<std::int64_t>(length_ + n);
        length_ = 0;
        if (status) {
            sticky_ = status;
            return status;
        }
    } else {
        if (int status = flush()) return status;
        if (capacity_ < kLargestWriteBuffer) {
            // The buffer filled with small pieces: a larger one takes more
            // of them to a system call. Its pages are given already (the
            // lines that fill it would otherwise take them one fault at a
            // time); without one, the buffer stays as it is.
            const std::size_t larger = std::min(capacity_ * 4, kLargestWriteBuffer);
            if (void* buffer = allocateBuffer(larger)) {
                buffer_.reset(static_cast<char*>(buffer));
                capacity_ = larger;
            }
        }
        std::memcpy(buffer_.get(), src, n);
        length_ = n;
    }
    size_ = std::max(size_, position());
    return 0;
}

int BufferedFile::writeLineApart(const char* src, std::size_t n) {
    if (int status = write(src, n)) return status;
    return write("\n", 1);
}

int BufferedFile::writeGathered(const iovec* parts, int count) {
    assert(mode_ == Mode::Writing);
    if (sticky_) return sticky_;
    std::vector<iovec> all;
    all.reserve(static_cast<std::size_t>(count) + 1);
    std::size_t total = length_;
    if (length_ > 0) all.push_back({buffer_.get(), length_});
    for (int k = 0; k < count; ++k) {
        if (parts[k].iov_len == 0) continue;
        all.push_back(parts[k]);
        total += parts[k].iov_len;
    }
    sticky_ = send(all.data(), all.size(), start_);
    // The position moves past everything, as after a failed buffered write.
    start_ += static_cast<std::int64_t>(total);
    length_ = 0;
    size_ = std::max(size_, start_);
    return sticky_;
}

int BufferedFile::writeAt(std::int64_t offset, const char* src, std::size_t n) {
    readAhead().forget(this);
    if (int status = writeVector(offset, src, n, nullptr, 0)) return status;
    size_ = std::max(size_, offset + static_cast<std::int64_t>(n));
    // The bytes the read buffer holds of what was written change with it.
    if (mode_ == Mode::Reading) {
        const std::int64_t end = offset + static_cast<std::int64_t>(n);
        const std::int64_t from = std::max(offset, start_);
        const std::int64_t to = std::min(end, start_ + static_cast<std::int64_t>(length_));
        if (from < to)
            std::memcpy(buffer_.get() + (from - start_), src + (from - offset), static_cast<std::size_t>(to - from));
    }
    return 0;
}

int BufferedFile::writeVector(std::int64_t offset, const char* a, std::size_t na, const char* b,
                              std::size_t nb) {
    iovec parts[2] = {{const_cast<char*>(a), na}, {const_cast<char*>(b), nb}};
    const std::size_t first = na > 0 ? 0 : 1;
    const std::size_t count = nb > 0 ? 2 : 1;
    return send(parts + first, count - first, offset);
}

int BufferedFile::send(iovec* parts, std::size_t count, std::int64_t offset) {
    if (writeRoom_ >= 0) {
        std::int64_t total = 0;
        for (std::size_t k = 0; k < count; ++k) total += static_cast<std::int64_t>(parts[k].iov_len);
        // A write that does not fit is refused whole: the file keeps the
        // room it had, which a cut back adds to.
        if (total > writeRoom_) return ENOSPC;
        writeRoom_ -= total;
    }
    return writeAllAt(fd_, parts, count, offset);
}

int BufferedFile::flush() {
    if (sticky_) return sticky_;
    if (mode_ != Mode::Writing || length_ == 0) return 0;
    int status = writeVector(start_, buffer_.get(), length_, nullptr, 0);
    // The bytes are gone either way: written, or lost with the failure.
    start_ += static_cast<std::int64_t>(length_);
    length_ = 0;
    if (status) sticky_ = status;
    return status;
}

int BufferedFile::truncateHere() {
    if (int status = endWriting()) return status;
    readAhead().forget(this);
    std::int64_t here = position();
    if (::ftruncate(fd_, here) != 0) return errnoStatus();
    size_ = here;
    mode_ = Mode::Idle;
    start_ = here;
    length_ = next_ = 0;
    return 0;
}

int BufferedFile::cutAt(std::int64_t size) {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return errnoStatus();
    if (size > info.st_size) return kStatusBadRecordNumber;
    readAhead().forget(this);
    if (::ftruncate(fd_, size) != 0) return errnoStatus();
    if (writeRoom_ >= 0) writeRoom_ += info.st_size - size;
    // The pending bytes lie past what the file holds, and the failure kept
    // concerned bytes past it too: both go with the cut.
    sticky_ = 0;
    size_ = size;
    mode_ = Mode::Idle;
    start_ = size;
    length_ = next_ = 0;
    return 0;
}

void BufferedFile::discardPending() {
    if (mode_ == Mode::Writing) length_ = 0;
}

int BufferedFile::sync() {
    if (int status = flush()) return status;
    // The file's own data written out and waited for: a failure to write it
    // shows here. Not a commit of the file system's journal, which would
    // wait for every other file's data written before it as well.
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    while (::sync_file_range(fd_, 0, 0, kWriteAndWait) != 0) {
        // A device or pipe that cannot be synced holds nothing to lose.
        if (errno == EINVAL || errno == EROFS || errno == ESPIPE) return 0;
        if (errno != EINTR) return errnoStatus();
    }
    return 0;
}

int BufferedFile::close() {
    readAhead().forget(this);
    int status = 0;
    if (::close(fd_) != 0) status = errnoStatus();
    fd_ = -1;
    return status;
}

}  // namespace platform::detail
