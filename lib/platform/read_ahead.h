// Small blocks of a file read ahead, all in one system call, at the places
// the earlier reads foretell: the layer under platform/buffered_file.h (not
// for use elsewhere).
//
// A search that passes over the records of a file reads only the few bytes
// between two large records (a record's trailing length, a small record,
// the next record's head). When the large records follow a pattern of sizes
// (one size, or a run of one size and one of another), the distances
// between those places repeat, and the blocks there can be read before
// they are asked for. One read system call a block costs about as much as
// the bytes it brings; the system's submission ring reads a batch of them
// in one call. Without the ring (an older system, or one that forbids it)
// nothing is read ahead and every block is read when it is asked for.
//
// The blocks are kept in storage of the read-ahead's own, which is never
// given back, so that no read the system might still be doing can land in
// memory used for anything else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::detail {

class ReadAhead {
public:
    // The most bytes of a block, and the most blocks of one batch.
    static constexpr std::size_t kBlockBytes = 512;
    static constexpr std::size_t kMostBlocks = 64;

    // Reads the blocks of BYTES bytes (at most kBlockBytes) of the file FD
    // at OFFSETS (at most kMostBlocks of them) for OWNER, in place of any
    // blocks held before; BYTESREAD is the sum of what came. False when
    // nothing could be read ahead (no ring); a block whose read failed is
    // simply not held.
    bool fill(const void* owner, int fd, std::span<const std::int64_t> offsets, std::size_t bytes,
              std::size_t& bytesRead);
    // What take found.
    enum class Taken {
        None,       // no blocks held for the owner
        Missed,     // its next block starts elsewhere: its blocks are dropped
        Block,      // the block was handed out
        LastBlock,  // the block was handed out, and it was the batch's last
    };
    // When OWNER's next block starts at OFFSET: copies it to DST (room for
    // kBlockBytes), GOT its length (short only at the end of the file).
    Taken take(const void* owner, std::int64_t offset, char* dst, std::size_t& got);
    // Drops the blocks held for OWNER (its file is written, or closed).
    void forget(const void* owner);
};

// The places of a file's short refills, from which the next ones are
// foretold: when the distances between the last refills repeat those
// before them with some period (one distance for records of one size, or a
// longer pattern, such as a run of records of one size and one of another),
// they are taken to go on so.
class SpacedPlaces {
public:
    // The distances kept, and the longest period looked for.
    static constexpr std::size_t kKept = 64;
    static constexpr std::size_t kMostPeriod = kKept / 2;

    // Notes a refill at OFFSET.
    void note(std::int64_t offset);
    // OFFSETS := the last place noted and the places foretold after it, as
    // many as OFFSETS holds, all before END; returns how many (0 when the
    // distances show no period). A period that has held goes on being
    // used while it holds.
    std::size_t foretell(std::span<std::int64_t> offsets, std::int64_t end);

private:
    // The distance BACK places before the last one (0: the last).
    std::int64_t step(std::size_t back) const;
    // True when the last PERIOD distances repeat the PERIOD before them.
    bool repeats(std::size_t period) const;

    std::array<std::int64_t, kKept> steps_{};
    std::size_t noted_ = 0;
    std::int64_t last_ = 0;
    std::size_t period_ = 0;
};

// The process's read-ahead.
ReadAhead& readAhead();

// For tests: whether blocks may be read ahead at all (they may unless
// forbidden).
void allowReadAhead(bool allow);
// Whether the system offers the ring, and reading ahead is allowed.
bool readAheadOffered();
// The batches read ahead since the program started.
std::uint64_t readAheadBatches();

}  // namespace platform::detail
