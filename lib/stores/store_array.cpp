// The arrays of the stores.
#include "stores/store_array.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "platform/memory.h"

namespace tables {

namespace {

// The product A x B, false when it exceeds what 64 bits hold.
bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
    return !__builtin_mul_overflow(a, b, &product);
}

std::uint64_t atLeastZero(std::int64_t extent) {
    return extent > 0 ? static_cast<std::uint64_t>(extent) : 0;
}

// Fills the BYTES bytes at BLOCK with FILL, a few MB from one check point
// to the next: the system gives a large array's pages as the fill first
// touches them, which on a loaded machine can take a second for a few
// tens of MB.
void fillChecked(std::byte* block, char fill, std::uint64_t bytes) {
    platform::interrupts::inFreshParts(block, static_cast<std::size_t>(bytes),
                                       [fill](void* part, std::size_t length) { std::memset(part, fill, length); });
}

}  // namespace

void StoreArray::Free::operator()(std::byte* block) const { platform::releaseBlock(block); }

StoreArray::StoreArray(StoreArray&& other) noexcept
    : block_(std::move(other.block_)),
      extents_(std::exchange(other.extents_, Extents{0, 0, 0})),
      count_(std::exchange(other.count_, 0)),
      elementBytes_(other.elementBytes_),
      fill_(other.fill_) {}

StoreArray& StoreArray::operator=(StoreArray&& other) noexcept {
    if (this != &other) {
        block_ = std::move(other.block_);
        extents_ = std::exchange(other.extents_, Extents{0, 0, 0});
        count_ = std::exchange(other.count_, 0);
        elementBytes_ = other.elementBytes_;
        fill_ = other.fill_;
    }
    return *this;
}

std::int64_t StoreArray::extent(int dim) const {
    if (!allocated()) return 0;
    switch (dim) {
    case 1: return extents_.first;
    case 2: return extents_.second;
    case 3: return extents_.third;
    default: return 0;
    }
}

int StoreArray::allocate(const Extents& extents) {
    if (allocated()) return platform::kStatusAlreadyAllocated;
    const Extents wanted{static_cast<std::int64_t>(atLeastZero(extents.first)),
                         static_cast<std::int64_t>(atLeastZero(extents.second)),
                         static_cast<std::int64_t>(atLeastZero(extents.third))};
    std::uint64_t count = 0, bytes = 0;
    if (!multiply(atLeastZero(wanted.first), atLeastZero(wanted.second), count) ||
        !multiply(count, atLeastZero(wanted.third), count) || !multiply(count, elementBytes_, bytes))
        return platform::kStatusAllocFailed;
    void* block = nullptr;
    if (const int status = platform::allocateZeroed(bytes, block); status != platform::kStatusOk)
        return status;
    // The array is allocated once it is filled: a signal acted on during
    // the fill leaves it as it was.
    std::unique_ptr<std::byte, Free> filled(static_cast<std::byte*>(block));
    if (fill_ != 0) fillChecked(filled.get(), fill_, bytes);
    block_ = std::move(filled);
    extents_ = wanted;
    count_ = static_cast<std::size_t>(count);
    return platform::kStatusOk;
}

int StoreArray::release() {
    if (!allocated()) return platform::kStatusNotAllocated;
    block_.reset();
    extents_ = Extents{0, 0, 0};
    count_ = 0;
    return platform::kStatusOk;
}

int allocateGroup(ArrayGroup group) {
    for (const ArrayRequest& r : group)
        if (r.array.allocated()) return platform::kStatusAlreadyAllocated;
    for (auto r = group.begin(); r != group.end(); ++r) {
        if (const int status = r->array.allocate(r->extents); status != platform::kStatusOk) {
            for (auto done = group.begin(); done != r; ++done) done->array.release();
            return status;
        }
    }
    return platform::kStatusOk;
}

int releaseGroup(ArrayGroup group) {
    int status = platform::kStatusOk;
    for (const ArrayRequest& r : group)
        if (r.array.release() != platform::kStatusOk) status = platform::kStatusNotAllocated;
    return status;
}

}  // namespace tables
