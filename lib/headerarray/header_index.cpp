// The indexes of header records and the headers written.
#include "headerarray/header_index.h"

#include <algorithm>
#include <cstring>

#include "services/strings.h"

namespace headerarray::detail {

namespace {

bool blankLed(const RecordKey& key) {
    return std::memcmp(key.data(), "    ", key.size()) == 0;
}

// The index of the file on one unit, for one open of it and as long as
// it has not been written since; with whether that open was to read only,
// and the file's version then.
struct KeptIndex {
    std::uint64_t connection = 0;
    std::uint64_t writes = 0;
    bool readOnly = false;
    platform::FileVersion version;
    HeaderIndex index;
};

// The headers written to one unit since one open.
struct Written {
    std::uint64_t connection = 0;
    std::uint64_t records = 0;
    bool complete = true;  // no record too short to have a header's four bytes
    std::vector<RecordKey> headers;
};

std::map<int, Written>& writtenByUnit() {
    static std::map<int, Written> written;
    return written;
}

}  // namespace

bool HeaderIndex::covers(std::int64_t offset, std::int64_t& end) const {
    auto next = known_.upper_bound(offset);
    if (next == known_.begin()) return false;
    const std::int64_t stop = std::prev(next)->second;
    if (offset >= stop) return false;
    end = stop;
    return true;
}

std::optional<std::int64_t> HeaderIndex::firstMatch(std::int64_t from, std::int64_t to, std::string_view key,
                                                    bool ignoreCase) const {
    for (auto h = headers_.lower_bound(from); h != headers_.end() && h->first < to; ++h) {
        const std::string_view bytes(h->second.data(), h->second.size());
        if (ignoreCase ? services::equalIgnoringCase(bytes, key) : bytes == key) return h->first;
    }
    return std::nullopt;
}

void HeaderIndex::passed(std::int64_t offset, std::int64_t end, const RecordKey& key) {
    if (end <= offset) return;
    if (!blankLed(key)) headers_[offset] = key;
    // A search that passes over the file record by record grows the last
    // stretch: no stretch lies beyond it to be joined.
    if (!known_.empty()) {
        const auto last = std::prev(known_.end());
        if (last->first <= offset && offset <= last->second) {
            last->second = std::max(last->second, end);
            return;
        }
    }
    // The stretch that reaches OFFSET grows, or a new one begins there; the
    // stretches it then reaches are joined to it.
    const auto after = known_.upper_bound(offset);
    auto stretch = known_.end();
    if (after != known_.begin() && std::prev(after)->second >= offset) {
        stretch = std::prev(after);
        stretch->second = std::max(stretch->second, end);
    } else {
        stretch = known_.emplace_hint(after, offset, end);
    }
    for (auto next = std::next(stretch); next != known_.end() && next->first <= stretch->second;
         next = known_.erase(next)) {
        stretch->second = std::max(stretch->second, next->second);
    }
}

void HeaderIndex::clear() {
    known_.clear();
    headers_.clear();
}

HeaderIndex& headerIndex(int unit, const platform::UnitFacts& facts) {
    static std::map<int, KeptIndex> indexes;
    KeptIndex& kept = indexes[unit];
    if (kept.connection == facts.connection && kept.writes == facts.writes) return kept.index;
    // A file opened again to be read, and unchanged since an earlier open
    // that read it only (on this unit or another), keeps what that open
    // learnt: a data file that the run opens more than once is searched
    // through once.
    KeptIndex* earlier = nullptr;
    if (kept.connection != facts.connection && facts.readOnly && facts.writes == 0 && facts.version.size >= 0) {
        for (auto& [other, known] : indexes) {
            if (known.connection != 0 && known.connection != facts.connection && known.readOnly &&
                known.writes == 0 && known.version == facts.version)
                earlier = &known;
        }
    }
    if (earlier == nullptr) {
        kept.index.clear();
    } else if (earlier != &kept) {
        kept.index = std::move(earlier->index);
        earlier->index.clear();
        earlier->connection = 0;
    }
    kept.connection = facts.connection;
    kept.writes = facts.writes;
    kept.readOnly = facts.readOnly;
    kept.version = facts.version;
    return kept.index;
}

void noteWrittenRecord(int unit, std::initializer_list<std::span<const char>> parts) {
    std::uint64_t connection = 0;
    if (platform::unitConnection(unit, connection) != 0) return;
    Written& w = writtenByUnit()[unit];
    if (w.connection != connection) {
        w = Written{};
        w.connection = connection;
    }
    ++w.records;
    RecordKey key{};
    std::size_t have = 0;
    for (std::span<const char> part : parts) {
        const std::size_t n = std::min(part.size(), key.size() - have);
        std::copy_n(part.begin(), n, key.begin() + static_cast<std::ptrdiff_t>(have));
        have += n;
        if (have == key.size()) break;
    }
    if (have < key.size()) {
        w.complete = false;
        return;
    }
    if (!blankLed(key)) w.headers.push_back(key);
}

bool writtenHeaders(int unit, std::vector<RecordKey>& headers) {
    platform::UnitFacts facts;
    if (platform::unitFacts(unit, facts) != 0 || !facts.created || facts.rewritten) return false;
    std::map<int, Written>& all = writtenByUnit();
    const auto w = all.find(unit);
    const bool noted = w != all.end() && w->second.connection == facts.connection;
    const std::uint64_t records = noted ? w->second.records : 0;
    if (records != facts.recordsWritten || (noted && !w->second.complete)) return false;
    headers = noted ? w->second.headers : std::vector<RecordKey>{};
    return true;
}

}  // namespace headerarray::detail
