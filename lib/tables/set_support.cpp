// What the readers of sets, subsets and set mappings share.
#include "tables/set_support.h"

#include <algorithm>
#include <span>

#include "headerarray/record_io.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "stores/store_array.h"

namespace tables::detail {

using services::CharField;
using services::failedWithTrace;

namespace {

// Field reading starts at this offset, and a record length asked for must include these bytes:
// readTag asks for 4 + 2 = 6.
constexpr std::size_t kLeadLength = 4;

// Only the letters a to z change, whatever the locale; other bytes pass through as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// KEY := NAME without trailing blanks, letters in upper case, in BUFFER
// (resized as needed); its hash (services::nameHash).
std::uint64_t keyOf(std::string_view name, std::string& buffer, std::string_view& key) {
    const std::size_t length = services::trimmedLength(name);
    buffer.resize(length);
    std::uint64_t hash = services::kNameHashStart;
    for (std::size_t k = 0; k < length; ++k) {
        const char c = upper(name[k]);
        buffer[k] = c;
        // The hash runs over the upper-case letters, so names that differ only in case start their
        // probe at the same slot.
        hash = services::nameHashStep(hash, c);
    }
    // KEY is a view into BUFFER and holds only until BUFFER changes or goes, so a caller keeps
    // BUFFER as long as it uses KEY.
    key = buffer;
    return hash;
}

}  // namespace

bool within(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
            std::string_view highLabel, std::string_view trace, CharField errtxt) {
    services::tstleiWide(low, value, lowLabel, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::tstleiWide(value, high, highLabel, errtxt);
    return !failedWithTrace(errtxt, trace);
}

bool RecordFields::read(int unit, std::size_t length, std::string_view trace, CharField errtxt) {
    bytes_.assign(length, ' ');
    at_ = kLeadLength;
    const int status = platform::readRecord(unit, std::span<char>(bytes_.data(), bytes_.size()));
    if (status == 0) return true;
    headerarray::detail::reportStoppedRead(unit, status, errtxt);
    services::peretm(trace, errtxt);
    return false;
}

// The bytes are copied because a field need not lie on a 4-byte boundary, for instance after
// text(2) has taken bytes 4 and 5. Neither this nor text checks for the end of the record, so the
// length given to read must cover every field taken.
std::int32_t RecordFields::integer() {
    std::int32_t v = 0;
    std::copy_n(bytes_.data() + at_, sizeof v, reinterpret_cast<char*>(&v));
    at_ += sizeof v;
    return v;
}

bool RecordFields::logical() { return integer() != 0; }

// The view points into the record's own buffer, which the next read refills; text needed longer
// must be copied.
std::string_view RecordFields::text(std::size_t length) {
    const std::string_view t(bytes_.data() + at_, length);
    at_ += length;
    return t;
}

bool readTag(int unit, std::string_view code, std::string_view missing, std::string_view trace, CharField errtxt) {
    RecordFields tag;
    if (!tag.read(unit, kLeadLength + 2, trace, errtxt)) return false;
    if (tag.text(2) == code) return true;
    services::failHere(errtxt, missing, trace, true);
    return false;
}

bool decidePass(char letter, bool fstpas, bool& processed, std::string_view trace, CharField errtxt) {
    const program::PreliminaryPass& pass = program::zgprei;
    if (letter == 'n') {
        // FSTPAS counts only without the scheme: with it in force, a first pass that is not the
        // preliminary one leaves an "n" record alone.
        processed = (!pass.SchemeInForce && fstpas) || (pass.SchemeInForce && pass.PreliminaryPass);
        return true;
    }
    if (letter == 'y') {
        processed = program::zgpostsim1.Pass2;
        return true;
    }
    processed = false;
    services::failHere(errtxt, std::string("E-Unexpected STPOSTSIM: ") + letter, trace, true);
    return false;
}

bool reportSubset(std::string_view subset, std::string_view superset, std::string_view trace, CharField errtxt) {
    services::qvto2("'%t' as a subset of '%t'", R"(\x)", subset, superset, 0, 0, errtxt);
    return !failedWithTrace(errtxt, trace);
}

std::string upperKey(std::string_view name) {
    std::string key;
    std::string_view view;
    keyOf(name, key, view);
    return key;
}

std::size_t NameIndex::slotOf(std::string_view key, std::uint64_t hash) const {
    // The mask replaces a remainder because the table size is a power of two. The table must not
    // be empty: callers go no further when slots_ has no entries.
    const std::size_t mask = slots_.size() - 1;
    // Linear probing with wrap-around: in a table of 16, hash 31 starts at slot 15 and goes on at
    // slot 0. The loop ends because at least half the slots are empty.
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const std::int32_t e = slots_[slot];
        if (e < 0) return slot;
        const Entry& entry = entries_[static_cast<std::size_t>(e)];
        if (std::string_view(keys_).substr(entry.at, entry.length) == key) return slot;
    }
}

bool NameIndex::build(services::CharArrayView list, int dim, int first, int count, std::string_view trace,
                      CharField errtxt) {
    keys_.clear();
    entries_.clear();
    slots_.clear();
    services::tstlei(1, first, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    // Worked out in 64 bits, so that a large FIRST plus COUNT cannot overflow before the check
    // against DIM.
    const std::int64_t last = static_cast<std::int64_t>(first) + count - 1;
    services::tstleiWide(last, std::min<std::int64_t>(dim, static_cast<std::int64_t>(list.count)), "E 1 120",
                         errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    // An empty part is valid and leaves slots_ empty, which find answers with 0.
    if (count < 1) return true;
    // The size doubles until it is at least twice COUNT: 8 names fit in 16 slots, 9 names need 32.
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
    slots_.assign(size, -1);
    entries_.reserve(static_cast<std::size_t>(count));
    keys_.reserve(static_cast<std::size_t>(count) * std::min<std::size_t>(list.length, 16));
    std::string buffer;
    for (std::int64_t i = first; i <= last; ++i) {
        platform::interrupts::checkEvery(i - first + 1);
        std::string_view key;
        const std::uint64_t hash = keyOf(list.element(services::zeroBased(i)), buffer, key);
        // Blank names take no slot, but the positions of the names after them still count them.
        if (key.empty()) continue;
        const std::size_t slot = slotOf(key, hash);
        // The first position of a name is kept.
        if (slots_[slot] >= 0) continue;
        slots_[slot] = static_cast<std::int32_t>(entries_.size());
        // The key is recorded by its offset, taken before the append, because keys_ may move in
        // memory as it grows.
        entries_.push_back({keys_.size(), key.size(), static_cast<int>(i)});
        keys_ += key;
    }
    return true;
}

int NameIndex::find(std::string_view name) const {
    if (slots_.empty()) return 0;
    std::string buffer;  // no allocation for a name of up to 15 characters
    std::string_view key;
    const std::uint64_t hash = keyOf(name, buffer, key);
    if (key.empty()) return 0;
    const std::int32_t e = slots_[slotOf(key, hash)];
    return e < 0 ? 0 : entries_[static_cast<std::size_t>(e)].position;
}

bool firstRepeat(services::CharArrayView list, std::int64_t count, std::int64_t& repeat, std::string_view trace,
                 CharField errtxt) {
    repeat = 0;
    // A COUNT beyond the list is cut to the list's length, not reported.
    const std::int64_t n = std::min(count, static_cast<std::int64_t>(list.count));
    if (n < 2) return true;
    // Slots of the names' numbers (from 1), at most half full; 0 where
    // empty, so that the table needs no fill: its pages come zeroed as the
    // names first touch them.
    std::int64_t size = 16;
    while (size < 2 * n) size *= 2;
    NumberArray<std::int32_t> slots;
    if (const int status = slots.allocate({size})) {
        services::qvaerr(status, errtxt);
        services::peretm(trace, errtxt);
        return false;
    }
    const std::span<std::int32_t> slot = slots.values();
    const std::size_t mask = static_cast<std::size_t>(size) - 1;
    std::string buffer;  // no allocation for a name of up to 15 characters
    std::string_view key;
    for (std::int64_t m = 1; m <= n; ++m) {
        platform::interrupts::checkEvery(m);
        const std::string_view name = list.element(services::zeroBased(m));
        // The hash is computed once per name, when the probe starts. Blank names are not skipped
        // here, unlike in NameIndex: a second blank name counts as a repeat.
        for (std::size_t s = static_cast<std::size_t>(keyOf(name, buffer, key)) & mask;; s = (s + 1) & mask) {
            const std::int32_t e = slot[s];
            if (e == 0) {
                slot[s] = static_cast<std::int32_t>(m);
                break;
            }
            // The names are of one width: their trailing blanks agree when
            // the rest does.
            if (services::equalIgnoringCase(list.element(services::zeroBased(e)), name)) {
                // The later of the two equal names is returned: for "A", "b", "B" the result is 3.
                // Since names are taken in order, the first hit is the lowest such number.
                repeat = m;
                return true;
            }
        }
    }
    return true;
}

bool partWithin(std::int64_t first, std::int64_t count, std::int64_t dim, std::string_view lowLabel,
                std::string_view highLabel, std::string_view trace, CharField errtxt) {
    // FIRST may be out of range when there is nothing to read or write.
    if (count < 1) return true;
    services::tstleiWide(1, first, lowLabel, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    // With FIRST 5 and COUNT 3 the last element is 7, so a DIM of 7 passes and 6 fails.
    services::tstleiWide(first + count - 1, dim, highLabel, errtxt);
    return !failedWithTrace(errtxt, trace);
}

}  // namespace tables::detail
