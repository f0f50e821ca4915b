// Blocks of files read ahead in batches through the system's submission
// ring (io_uring), driven by its raw system calls.
#include "platform/read_ahead.h"

#include <linux/io_uring.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <span>

namespace platform::detail {

namespace {

// The submission ring: its shared queues, mapped once, and the storage the
// reads fill. Made at the first batch; kept to the end of the process.
class Ring {
public:
    // The ring, or none when the system offers none (or after a fork, whose
    // child must not share the parent's queues).
    static Ring* get() {
        // A static object with nothing to destroy: its storage lasts as
        // long as the process.
        static Ring ring;
        static const bool opened = [] {
            if (!ring.open()) return false;
            ::pthread_atfork(nullptr, nullptr, [] { inChild().store(true); });
            return true;
        }();
        return opened && !inChild().load() ? &ring : nullptr;
    }

    // Reads the blocks of BYTES at OFFSETS of FD into the storage; RESULTS
    // receives each one's byte count or -errno. False when the ring failed
    // (it is then not used again).
    bool read(int fd, std::span<const std::int64_t> offsets, std::size_t bytes,
              std::array<long, ReadAhead::kMostBlocks>& results);

    char* block(std::size_t k) { return storage_.data() + k * ReadAhead::kBlockBytes; }

private:
    static std::atomic<bool>& inChild() {
        static std::atomic<bool> flag{false};
        return flag;
    }
    bool open();
    static int enter(unsigned submit, unsigned complete, unsigned flags, int fd) {
        return static_cast<int>(::syscall(__NR_io_uring_enter, fd, submit, complete, flags, nullptr, 0));
    }

    int fd_ = -1;
    bool broken_ = false;
    io_uring_sqe* sqes_ = nullptr;
    std::atomic<unsigned>* sqTail_ = nullptr;
    unsigned sqMask_ = 0;
    unsigned* sqArray_ = nullptr;
    std::atomic<unsigned>* cqHead_ = nullptr;
    std::atomic<unsigned>* cqTail_ = nullptr;
    unsigned cqMask_ = 0;
    io_uring_cqe* cqes_ = nullptr;
    std::array<char, ReadAhead::kMostBlocks * ReadAhead::kBlockBytes> storage_{};
};

bool Ring::open() {
    io_uring_params params{};
    const long made = ::syscall(__NR_io_uring_setup, static_cast<unsigned>(ReadAhead::kMostBlocks), &params);
    if (made < 0) return false;
    fd_ = static_cast<int>(made);
    const std::size_t sqBytes = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    const std::size_t cqBytes = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    auto map = [&](std::size_t n, off_t what) -> char* {
        void* at = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, what);
        return at == MAP_FAILED ? nullptr : static_cast<char*>(at);
    };
    char* sq = map(single ? std::max(sqBytes, cqBytes) : sqBytes, IORING_OFF_SQ_RING);
    char* cq = single ? sq : map(cqBytes, IORING_OFF_CQ_RING);
    auto* sqes = map(params.sq_entries * sizeof(io_uring_sqe), IORING_OFF_SQES);
    if (!sq || !cq || !sqes) {
        ::close(fd_);  // the mappings that were made stay, unused
        return false;
    }
    sqes_ = reinterpret_cast<io_uring_sqe*>(sqes);
    sqTail_ = reinterpret_cast<std::atomic<unsigned>*>(sq + params.sq_off.tail);
    sqMask_ = *reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
    sqArray_ = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
    cqHead_ = reinterpret_cast<std::atomic<unsigned>*>(cq + params.cq_off.head);
    cqTail_ = reinterpret_cast<std::atomic<unsigned>*>(cq + params.cq_off.tail);
    cqMask_ = *reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
    cqes_ = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes);
    return true;
}

bool Ring::read(int fd, std::span<const std::int64_t> offsets, std::size_t bytes,
                std::array<long, ReadAhead::kMostBlocks>& results) {
    if (broken_) return false;
    const std::size_t count = offsets.size();
    const unsigned tail = sqTail_->load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned slot = (tail + static_cast<unsigned>(k)) & sqMask_;
        io_uring_sqe& e = sqes_[slot];
        std::memset(&e, 0, sizeof e);
        e.opcode = IORING_OP_READ;
        e.fd = fd;
        e.addr = reinterpret_cast<std::uintptr_t>(block(k));
        e.len = static_cast<unsigned>(bytes);
        e.off = static_cast<std::uint64_t>(offsets[k]);
        e.user_data = k;
        sqArray_[slot] = slot;
        results[k] = -EIO;
    }
    sqTail_->store(tail + static_cast<unsigned>(count), std::memory_order_release);

    unsigned submitted = 0;
    while (submitted < count) {
        const unsigned left = static_cast<unsigned>(count) - submitted;
        const int r = enter(left, left, IORING_ENTER_GETEVENTS, fd_);
        if (r > 0) {
            submitted += static_cast<unsigned>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (submitted < count) {
        // The entries the system did not take are taken back, so that no
        // later call submits them.
        sqTail_->store(tail + submitted, std::memory_order_release);
    }

    unsigned done = 0;
    while (done < submitted) {
        unsigned head = cqHead_->load(std::memory_order_relaxed);
        const unsigned end = cqTail_->load(std::memory_order_acquire);
        for (; head != end; ++head, ++done) {
            const io_uring_cqe& c = cqes_[head & cqMask_];
            if (c.user_data < count) results[c.user_data] = c.res;
        }
        cqHead_->store(head, std::memory_order_release);
        if (done == submitted) break;
        const int r = enter(0, submitted - done, IORING_ENTER_GETEVENTS, fd_);
        if (r < 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY) {
            // Reads may still be under way: the storage is left to them.
            broken_ = true;
            return false;
        }
    }
    if (submitted < count) broken_ = true;
    return submitted > 0;
}

// The blocks held: whose, where each one starts, what each read brought.
struct Held {
    const void* owner = nullptr;
    std::array<std::int64_t, ReadAhead::kMostBlocks> offsets{};
    std::size_t count = 0;
    std::size_t next = 0;  // the next block to hand out
    const char* storage = nullptr;
    std::array<long, ReadAhead::kMostBlocks> results{};
};

struct State {
    std::mutex lock;
    Held held;
    bool allowed = true;
    std::uint64_t batches = 0;
};

// Never destroyed: files closed while the program's static objects are
// destroyed at its exit still tell it to forget their blocks.
State& state() {
    alignas(State) static unsigned char storage[sizeof(State)];
    static State* const made = ::new (storage) State;
    return *made;
}

}  // namespace

void SpacedPlaces::note(std::int64_t offset) {
    if (noted_ > 0) steps_[(noted_ - 1) % kKept] = offset - last_;
    last_ = offset;
    ++noted_;
}

std::int64_t SpacedPlaces::step(std::size_t back) const { return steps_[(noted_ - 2 - back) % kKept]; }

bool SpacedPlaces::repeats(std::size_t period) const {
    const std::size_t known = noted_ > 0 ? std::min(noted_ - 1, kKept) : 0;
    if (period == 0 || known < 2 * period) return false;
    for (std::size_t k = 0; k < period; ++k) {
        // Steps too short to hold a block of their own are no pattern to
        // read ahead by.
        if (step(k) <= static_cast<std::int64_t>(ReadAhead::kBlockBytes) || step(k) != step(k + period))
            return false;
    }
    return true;
}

std::size_t SpacedPlaces::foretell(std::span<std::int64_t> offsets, std::int64_t end) {
    if (!repeats(period_)) {
        period_ = 0;
        for (std::size_t p = 1; p <= kMostPeriod && period_ == 0; ++p)
            if (repeats(p)) period_ = p;
    }
    if (period_ == 0 || offsets.empty() || last_ >= end) return 0;
    std::size_t n = 0;
    std::int64_t at = last_;
    offsets[n++] = at;
    while (n < offsets.size()) {
        // The step after the N - 1 foretold ones is the one a period
        // before it.
        at += step(period_ - 1 - (n - 1) % period_);
        if (at >= end) break;
        offsets[n++] = at;
    }
    return n;
}

ReadAhead& readAhead() {
    static ReadAhead r;
    return r;
}

bool ReadAhead::fill(const void* owner, int fd, std::span<const std::int64_t> offsets, std::size_t bytes,
                     std::size_t& bytesRead) {
    bytesRead = 0;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.held = Held{};
    if (!s.allowed || offsets.empty() || offsets.size() > kMostBlocks || bytes > kBlockBytes) return false;
    Ring* ring = Ring::get();
    if (!ring || !ring->read(fd, offsets, bytes, s.held.results)) return false;
    s.held.owner = owner;
    std::copy(offsets.begin(), offsets.end(), s.held.offsets.begin());
    s.held.count = offsets.size();
    s.held.storage = ring->block(0);
    for (std::size_t k = 0; k < offsets.size(); ++k)
        if (s.held.results[k] > 0) bytesRead += static_cast<std::size_t>(s.held.results[k]);
    ++s.batches;
    return true;
}

ReadAhead::Taken ReadAhead::take(const void* owner, std::int64_t offset, char* dst, std::size_t& got) {
    got = 0;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Held& h = s.held;
    if (h.owner != owner) return Taken::None;
    const std::size_t k = h.next;
    if (k >= h.count || offset != h.offsets[k] || h.results[k] < 0) {
        h = Held{};
        return Taken::Missed;
    }
    got = static_cast<std::size_t>(h.results[k]);
    std::memcpy(dst, h.storage + k * kBlockBytes, got);
    if (++h.next < h.count) return Taken::Block;
    h = Held{};
    return Taken::LastBlock;
}

void ReadAhead::forget(const void* owner) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.held.owner == owner) s.held = Held{};
}

void allowReadAhead(bool allow) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.allowed = allow;
    s.held = Held{};
}

bool readAheadOffered() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.allowed && Ring::get() != nullptr;
}

std::uint64_t readAheadBatches() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.batches;
}

}  // namespace platform::detail
