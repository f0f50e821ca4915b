// Sections of real arrays of up to seven dimensions.
#include "headerarray/real_sections.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/error_return.h"

namespace headerarray::detail {

std::int64_t elementCount(std::span<const int, 7> n) {
    std::int64_t product = 1;
    for (int v : n) {
        if (v < 0) return -1;
        if (v == 0) product = 0;
    }
    for (int v : n) {
        if (product == 0) break;
        product = product > kHugeCount / v ? kHugeCount : product * v;
    }
    return product;
}

std::int64_t storageIndex(std::span<const int, 7> d, std::span<const int, 7> i) {
    std::int64_t index = 0;
    std::int64_t stride = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        index += (static_cast<std::int64_t>(i[k]) - 1) * stride;
        stride *= d[k];
    }
    return index;
}

BlockPlace placeBlock(std::span<const int, 7> d, std::span<const int, 7> first,
                      std::span<const int, 7> last) {
    BlockPlace place;
    place.values = 1;
    int top = -1;  // the last dimension along which the block has more than one index
    for (std::size_t k = 0; k < 7; ++k) {
        const std::int64_t extent = static_cast<std::int64_t>(last[k]) - first[k] + 1;
        if (extent <= 0) {
            place.values = 0;
            place.contiguous = true;
            return place;
        }
        place.values *= extent;
        if (extent > 1) top = static_cast<int>(k);
    }
    // One piece when every dimension below the top one is taken whole.
    place.contiguous = true;
    for (int k = 0; k < top; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (first[kk] != 1 || last[kk] != d[kk]) place.contiguous = false;
    }
    place.start = storageIndex(d, first);
    return place;
}

std::string sevenFields(std::span<const int, 7> n) {
    std::string text;
    char field[16];
    for (int v : n) {
        std::snprintf(field, sizeof field, "%7d", v);
        text += field;
    }
    return text;
}

namespace {

bool checkFailed(services::CharField errtxt, std::string_view name) {
    return services::failedWithTrace(errtxt, name);
}

}  // namespace

bool startsWithinArray(std::span<const int, 7> d, std::span<const int, 7> s,
                       std::size_t arraySize, std::string_view name, services::CharField errtxt) {
    for (std::size_t k = 0; k < 7; ++k) {
        services::tstlei(1, s[k], "E 1 101", errtxt);
        if (checkFailed(errtxt, name)) return false;
        services::tstlei(0, d[k], "E 1 104", errtxt);
        if (checkFailed(errtxt, name)) return false;
    }
    services::tstleiWide(elementCount(d), static_cast<std::int64_t>(arraySize), "E 1 104", errtxt);
    return !checkFailed(errtxt, name);
}

bool sectionWithinArray(std::span<const int, 7> d, std::span<const int, 7> s,
                        std::span<const int, 7> c, std::size_t arraySize, std::string_view name,
                        services::CharField errtxt) {
    // An empty section lies within any array: only its counts and start
    // indices are checked, not the declared sizes against the base array.
    if (elementCount(c) == 0) {
        for (std::size_t k = 0; k < 7; ++k) {
            services::tstlei(1, s[k], "E 1 101", errtxt);
            if (checkFailed(errtxt, name)) return false;
            services::tstlei(0, c[k], "E 1 102", errtxt);
            if (checkFailed(errtxt, name)) return false;
        }
        return true;
    }
    if (!startsWithinArray(d, s, arraySize, name, errtxt)) return false;
    for (std::size_t k = 0; k < 7; ++k) {
        services::tstlei(0, c[k], "E 1 102", errtxt);
        if (checkFailed(errtxt, name)) return false;
        services::tstleiWide(static_cast<std::int64_t>(s[k]) + c[k] - 1, d[k], "E 1 103", errtxt);
        if (checkFailed(errtxt, name)) return false;
    }
    return true;
}

void reportDataOutside(std::string_view name, services::CharField errtxt) {
    Messages(name, errtxt)
        .line(R"(\n The data on the file lie outside the dimensions of the array.)")
        .fail("E-Data outside array on file");
}

bool placeFileBlock(std::span<const int, 14> ranges, std::span<const int, 7> dims,
                    std::span<const int, 7> s, Seven& first, Seven& last, std::string_view name,
                    services::CharField errtxt) {
    for (std::size_t i = 0; i < 7; ++i) {
        const int lo = ranges[2 * i];
        const int hi = ranges[2 * i + 1];
        if (lo < 1 || hi < lo - 1 || hi > dims[i]) {
            reportDataOutside(name, errtxt);
            return false;
        }
        first[i] = s[i] + lo - 1;
        last[i] = s[i] + hi - 1;
    }
    return true;
}

bool sectionFitsArray(std::span<const int, 7> d, std::span<const int, 7> s,
                      std::span<const int, 7> c, std::string_view name,
                      services::CharField errtxt) {
    for (std::size_t k = 0; k < 7; ++k) {
        if (static_cast<std::int64_t>(s[k]) + c[k] - 1 > d[k]) {
            Messages(name, errtxt)
                .line(R"(\n Not enough room in array to read data.)")
                .line1(" Start at positions: %t.", sevenFields(s))
                .line1(" Data size is: %t.", sevenFields(c))
                .line1(" Array size is: %t.", sevenFields(d))
                .fail("E-Not enough room in array");
            return false;
        }
    }
    return true;
}

bool readFullFirstRecord(int unit, std::string_view blanks, int& nrec, int& ndim, Seven& dims,
                         std::string_view name, services::CharField errtxt) {
    std::string lead(blanks.size(), ' ');
    nrec = 0;
    ndim = 0;
    dims.fill(1);
    int status = peekRecord(unit, {std::span<char>(lead), platform::itemBytes(nrec),
                                   platform::itemBytes(ndim)});
    if (status == 0) {
        const auto n = static_cast<std::size_t>(std::clamp(ndim, 0, 7));
        status = platform::readRecordParts(
            unit, {std::span<char>(lead), platform::itemBytes(nrec), platform::itemBytes(ndim),
                   platform::asWritableBytes(std::span<int>(dims.data(), n))});
    }
    if (status != 0) {
        reportStoppedRead(unit, status, errtxt);
        services::peretm(name, errtxt);
        return false;
    }
    if (lead != blanks) {
        services::failHere(errtxt, "E-Expected blanks not found", name, false);
        return false;
    }
    if (ndim < 1 || ndim > 7) {
        services::failHere(errtxt, "E-DIM out of range", name, true);
        return false;
    }
    return true;
}

namespace {

// The most blocks of FULL data read together in one batched read, and the
// number read in the first batch of an array (each batch after a batch
// read as guessed takes twice as many, up to the most).
constexpr std::size_t kMostBlocksPerBatch = 256;
constexpr std::size_t kFirstBatch = 8;

// The items of a range record after its blanks: the counter and the
// fourteen indices.
constexpr std::size_t kRangeItems = 15;

// Guesses the block that follows the block FIRST..LAST of FULL data whose
// array on the file has dimensions DIMS, as the writers cut an array: the
// dimensions below the lowest one that the block does not take whole stay
// whole, that one goes on in runs of RUN indices (RUN is taken from a
// block whose run starts at index 1), and the dimensions above it take
// single indices, the lowest fastest. FIRST..LAST become the guess; false
// when the block is not of that form or when no block would follow it.
bool guessNextBlock(std::span<const int, 7> dims, Seven& first, Seven& last, int& run) {
    std::size_t j = 0;
    while (j < 7 && first[j] == 1 && last[j] == dims[j]) ++j;
    if (j == 7) return false;
    for (std::size_t k = j + 1; k < 7; ++k)
        if (first[k] != last[k]) return false;
    if (first[j] == 1) run = last[j] - first[j] + 1;
    if (run < 1 || last[j] < first[j]) return false;
    if (last[j] < dims[j]) {
        first[j] = last[j] + 1;
        last[j] = static_cast<int>(std::min<std::int64_t>(std::int64_t{last[j]} + run, dims[j]));
        return true;
    }
    first[j] = 1;
    last[j] = std::min(run, dims[j]);
    for (std::size_t k = j + 1; k < 7; ++k) {
        if (first[k] < dims[k]) {
            first[k] = last[k] = first[k] + 1;
            return true;
        }
        first[k] = last[k] = 1;
    }
    return false;
}

// The blocks of FULL data that follow a block already read, read in
// batches: the records of the blocks guessed to come next (guessNextBlock)
// are read together, the values straight into their places in TARGET, and
// taken as far as they are exactly as guessed, blanks and counters
// included; the rest is left to the reading of one record at a time.
class GuessedBlocks {
public:
    GuessedBlocks(int unit, std::string_view blanks, std::span<const int, 7> dims,
                  std::span<const int, 7> d, std::span<const int, 7> s, std::span<float> target)
        : unit_(unit), blanks_(blanks), dims_(dims), d_(d), s_(s), target_(target) {}

    // Takes FIRST..LAST, the block just read, as the start of the guesses.
    void follow(const Seven& first, const Seven& last) {
        first_ = first;
        last_ = last;
        following_ = true;
    }

    // Reads the blocks guessed to follow, at most as many as the counter K
    // of the last record read leaves. TAKEN is the number of blocks found
    // as guessed; K goes down by 2 and STORED up by the values of each.
    // After a batch that took none no more are guessed. Returns a status:
    // not 0 only when going back to the start of a block failed.
    int read(int& k, std::int64_t& stored, std::int64_t& taken) {
        taken = 0;
        if (!guessing_ || !following_ || k <= 1) return 0;
        const std::size_t most =
            std::min<std::size_t>(batch_, static_cast<std::size_t>((k - 1) / 2));
        const std::size_t rangeHead = blanks_.size() + kRangeItems * sizeof(int);
        const std::size_t valuesHead = blanks_.size() + sizeof(int);
        heads_.resize(most * (rangeHead + valuesHead));
        records_.clear();
        guesses_.clear();

        Guess g{first_, last_, run_, 0};
        int counter = k;
        char* head = heads_.data();
        while (guesses_.size() < most && guessNextBlock(dims_, g.first, g.last, g.run)) {
            Seven from{}, to{};
            for (std::size_t i = 0; i < 7; ++i) {
                from[i] = s_[i] + g.first[i] - 1;
                to[i] = s_[i] + g.last[i] - 1;
            }
            const BlockPlace place = placeBlock(d_, from, to);
            if (!place.contiguous || place.values == 0) break;
            g.values = place.values;
            std::array<int, kRangeItems> items{};
            items[0] = counter - 1;
            for (std::size_t i = 0; i < 7; ++i) {
                items[1 + 2 * i] = g.first[i];
                items[2 + 2 * i] = g.last[i];
            }
            const int valuesCounter = counter - 2;
            char* range = head;
            head = std::copy(blanks_.begin(), blanks_.end(), head);
            head = std::copy_n(reinterpret_cast<const char*>(items.data()), sizeof items, head);
            char* values = head;
            head = std::copy(blanks_.begin(), blanks_.end(), head);
            head = std::copy_n(reinterpret_cast<const char*>(&valuesCounter), sizeof valuesCounter,
                               head);
            records_.push_back({{range, rangeHead}, {}});
            records_.push_back(
                {{values, valuesHead},
                 platform::asWritableBytes(target_.subspan(static_cast<std::size_t>(place.start),
                                                           static_cast<std::size_t>(place.values)))});
            guesses_.push_back(g);
            counter -= 2;
        }
        if (guesses_.empty()) {
            guessing_ = false;
            return 0;
        }

        const std::size_t done = platform::readExpectedRecords(unit_, records_);
        // A range record taken without its values record is read again.
        if (done % 2 == 1) {
            if (const int status = platform::backspaceUnit(unit_)) return status;
        }
        const std::size_t blocks = done / 2;
        if (blocks == 0) {
            guessing_ = false;
            return 0;
        }
        for (std::size_t b = 0; b < blocks; ++b) stored += guesses_[b].values;
        const Guess& lastTaken = guesses_[blocks - 1];
        first_ = lastTaken.first;
        last_ = lastTaken.last;
        run_ = lastTaken.run;
        k -= 2 * static_cast<int>(blocks);
        taken = static_cast<std::int64_t>(blocks);
        if (blocks == guesses_.size()) batch_ = std::min(2 * batch_, kMostBlocksPerBatch);
        return 0;
    }

private:
    struct Guess {
        Seven first, last;
        int run;
        std::int64_t values;
    };

    int unit_;
    std::string_view blanks_;
    std::span<const int, 7> dims_, d_, s_;
    std::span<float> target_;
    bool guessing_ = true;
    bool following_ = false;  // a block has been read
    std::size_t batch_ = kFirstBatch;
    Seven first_{}, last_{};
    int run_ = 0;
    std::vector<char> heads_;
    std::vector<platform::ExpectedRecord> records_;
    std::vector<Guess> guesses_;
};

}  // namespace

bool readFullBlocks(int unit, std::string_view blanks, int nrec, std::span<const int, 7> dims,
                    std::span<const int, 7> d, std::span<const int, 7> s, std::span<float> target,
                    std::string_view name, services::CharField errtxt) {
    auto readFailed = [&](int status) {
        if (status == 0) return false;
        reportStoppedRead(unit, status, errtxt);
        services::peretm(name, errtxt);
        return true;
    };
    // The counter of a record and the blanks that begin it, as the reading
    // of the records goes on.
    auto recordAgrees = [&](int counter, int expected, const std::string& lead) {
        if (counter != expected) {
            services::failHere(errtxt, "E-NREC not as expected", name, true);
            return false;
        }
        if (lead != blanks) {
            services::failHere(errtxt, "E-Expected blanks not found", name, false);
            return false;
        }
        return true;
    };
    // Values of blocks that are not one piece of TARGET pass through here
    // (kept between calls).
    static std::vector<float> work;

    GuessedBlocks guessed(unit, blanks, dims, d, s, target);
    // The values stored so far: in the end they must be as many as the
    // array on the file has elements.
    std::int64_t stored = 0;
    std::string lead(blanks.size(), ' ');
    int k = nrec;
    while (k > 1) {
        std::int64_t taken = 0;
        if (readFailed(guessed.read(k, stored, taken))) return false;
        if (taken > 0) continue;

        int counter = 0;
        std::array<int, 14> ranges{};
        if (readFailed(platform::readRecordParts(
                unit, {std::span<char>(lead), itemBytes(counter),
                       platform::asWritableBytes(std::span<int>(ranges))})))
            return false;
        if (!recordAgrees(counter, k - 1, lead)) return false;
        k = counter;

        Seven first{}, last{};
        if (!placeFileBlock(ranges, dims, s, first, last, name, errtxt)) return false;
        const BlockPlace place = placeBlock(d, first, last);
        int status = 0;
        if (place.values == 0) {
            status = platform::readRecordParts(unit, {std::span<char>(lead), itemBytes(counter)});
        } else if (place.contiguous) {
            status = platform::readRecordParts(
                unit, {std::span<char>(lead), itemBytes(counter),
                       platform::asWritableBytes(target.subspan(static_cast<std::size_t>(place.start),
                                                                static_cast<std::size_t>(place.values)))});
        } else {
            work.resize(static_cast<std::size_t>(place.values));
            status = platform::readRecordParts(
                unit, {std::span<char>(lead), itemBytes(counter),
                       platform::asWritableBytes(std::span<float>(work))});
            if (status == 0) {
                auto from = work.begin();
                forEachBlockRun(d, first, last, [&](std::int64_t at, std::int64_t length) {
                    std::copy(from, from + length, target.begin() + at);
                    from += length;
                });
            }
        }
        if (readFailed(status)) return false;
        if (!recordAgrees(counter, k - 1, lead)) return false;
        k = counter;
        stored += place.values;
        // The ranges relative to the array on the file.
        Seven fileFirst{}, fileLast{};
        for (std::size_t i = 0; i < 7; ++i) {
            fileFirst[i] = ranges[2 * i];
            fileLast[i] = ranges[2 * i + 1];
        }
        guessed.follow(fileFirst, fileLast);
    }
    // Every element of the array once: fewer values (blocks missing, or
    // empty ranges) would leave elements as they were.
    services::tsteqiWide(stored, elementCount(dims), "E 4 460", errtxt);
    return !services::failedWithTrace(errtxt, name);
}

}  // namespace headerarray::detail
