// The duplicate-name hash table.
#include "services/name_hash.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace services {

namespace {

// A slot that holds no name.
constexpr std::int32_t kEmptySlot = -1;
// Slots per name in qvcda's table: a load factor of at most one third.
constexpr std::int64_t kSlotsPerName = 3;
// The debug flag that reports the probe count.
constexpr int kProbeCountFlag = 185;

// C in upper case when it is a small letter a-z. Without a branch: in a
// list of names, letters and digits come in no order a branch could learn.
char upperCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    const unsigned isSmall = static_cast<unsigned char>(u - 'a') < 26u ? 1u : 0u;
    return static_cast<char>(u - (isSmall << 5));
}

// KEY(1..LEN) := NAME cut or padded with blanks to LEN characters, in upper
// case when UPPER (as zmtrcs "upper" changes it).
void formKey(std::string_view name, std::size_t len, bool upper, char* key) {
    const std::size_t given = std::min(name.size(), len);
    if (upper) {
        for (std::size_t i = 0; i < given; ++i) key[i] = upperCase(name[i]);
    } else {
        std::copy_n(name.begin(), given, key);
    }
    std::fill(key + given, key + len, ' ');
}

// The ELF hash of the first L characters of TEXT, taken from the last to
// the first.
std::uint32_t elfHash(std::string_view text, int l) {
    std::uint32_t h = 0;
    for (int i = l; i >= 1; --i) {
        h = (h << 4) + static_cast<unsigned char>(text[zeroBased(i)]);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// The slot number 1 to NSLOT where qvcda starts the probe for KEY: the
// name hash of its characters up to the last non-blank one, modulo NSLOT.
// Not qvelfhsh's slot: the ELF hash folds the characters of a name longer
// than seven into few values (10,000 names "c0001_r0001"... share a few
// hundred), and linear probing joins their slots into one long run. Where
// the probe starts changes no answer of qvcda, only its probe count.
int spreadSlot(std::string_view key, int nslot) {
    const std::uint64_t h = nameHash(key.substr(0, trimmedLength(key)));
    return static_cast<int>(h % static_cast<std::uint64_t>(nslot)) + 1;
}

// How many names ahead qvcda asks for the start slot of a probe, and the
// table size from which it does: a smaller table stays in the cache, where
// working out the slot twice costs more than it saves.
constexpr int kFetchAhead = 8;
constexpr std::int64_t kFetchAheadFromSlots = std::int64_t{1} << 20;
// Longest key whose start slot qvcda works out ahead of the probe.
constexpr int kLongestAheadKey = 64;

// The table slot where qvcda's probe for NAME will start (the key formed
// as qvhashpr forms it), or null for a key longer than the work area.
// qvcda asks for it a few names ahead, so that the slot is on its way from
// memory while the names before it are probed.
const std::int32_t* startSlot(std::string_view name, int len, bool upper,
                              const std::vector<std::int32_t>& table, int nslot) {
    if (len < 1 || len > kLongestAheadKey || nslot < 1) return nullptr;
    char key[kLongestAheadKey];
    const auto length = static_cast<std::size_t>(len);
    formKey(name, length, upper, key);
    return table.data() + zeroBased(spreadSlot(std::string_view(key, length), nslot));
}

// Probes TABLE (NSLOT slots) for KEY from slot START on, with linear
// steps: FOUND true and POS the list index of the equal name of NAMES
// (compared in upper case when UPPER), or FOUND false and POS the empty
// slot where KEY belongs. Adds one to SKIPS for each occupied slot passed
// over. Its errors are qvhashpr's, with its trace.
void probe(std::string_view key, CharArrayView names, bool upper, std::span<const std::int32_t> table,
           int nslot, int start, int& pos, bool& found, std::int64_t& skips, CharField errtxt) {
    found = false;
    int s = start;
    // Indices beyond the caller's list cannot be read.
    const std::int64_t highestIndex = std::min<std::int64_t>(nslot, static_cast<std::int64_t>(names.count));
    for (;;) {
        if (s < 1 || s > nslot) {
            failHere(errtxt, "E-Inx out of range", "QVHASHPR", true);
            return;
        }
        const std::int32_t v = table[zeroBased(s)];
        if (v == kEmptySlot) {
            pos = s;
            return;
        }
        if (v < 1 || v > highestIndex) {
            failHere(errtxt, "E-Q out of range", "QVHASHPR", true);
            return;
        }
        const std::string_view other = names.element(zeroBased(v));
        bool equal = true;
        for (std::size_t i = 0; i < key.size() && equal; ++i) {
            char c = i < other.size() ? other[i] : ' ';
            if (upper) c = upperCase(c);
            equal = c == key[i];
        }
        if (equal) {
            found = true;
            pos = v;
            return;
        }
        s = s < nslot ? s + 1 : 1;
        if (s == start) {
            failHere(errtxt, "E-Hash table full", "QVHASHPR", true);
            return;
        }
        ++skips;
    }
}

// Frees the table, when it is allocated.
void freeTable() {
    std::vector<std::int32_t>().swap(qvdup1.HashTable);
    qvdup1.hashTableAllocated = false;
    qvdup1.tableSize = 0;
}

}  // namespace

void allhst(std::string_view action, int nslot, CharField errtxt) {
    const std::string_view act = trimRight(action);
    if (act != "p" && act != "d") {
        failHere(errtxt, "E-Unexpected ACTION", "ALLHST", true);
        return;
    }
    // A table still allocated is freed first, whichever the action.
    freeTable();
    const int slots = std::max(nslot, 1);
    try {
        // Filled a few MB from one check point to the next: the system gives
        // the table's pages as the fill first touches them, which on a
        // loaded machine takes seconds for the table of a hundred million
        // names.
        std::vector<std::int32_t> fresh;
        fresh.reserve(static_cast<std::size_t>(slots));
        const std::size_t bytes = static_cast<std::size_t>(slots) * sizeof(std::int32_t);
        platform::interrupts::inFreshParts(fresh.data(), bytes, [&fresh](void*, std::size_t length) {
            fresh.insert(fresh.end(), length / sizeof(std::int32_t), kEmptySlot);
        });
        qvdup1.HashTable.swap(fresh);
    } catch (const std::bad_alloc&) {
        qvaerr(platform::kStatusAllocFailed, errtxt);
        peretm("ALLHST", errtxt);
        return;
    }
    qvdup1.hashTableAllocated = true;
    qvdup1.tableSize = slots;
}

void dallhst(CharField /*errtxt*/) { freeTable(); }

void qvelfhsh(std::string_view name, int nslot, int& hash, CharField errtxt) {
    tstlei(1, nslot, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "QVELFHSH")) return;
    int l = 0;
    zmsll(name, l, errtxt);
    if (failedWithTrace(errtxt, "QVELFHSH")) return;
    const std::uint32_t h = elfHash(name, l);
    hash = static_cast<int>(h % static_cast<std::uint32_t>(nslot)) + 1;
}

void qvhashpr(std::string_view name, CharArrayView names, int /*n*/, int len, bool upper,
              std::span<const std::int32_t> table, int nslot, int& pos, bool& found, std::int64_t& skips,
              CharField errtxt) {
    found = false;
    // The table must have the slots it is said to have.
    tstleiWide(nslot, static_cast<std::int64_t>(table.size()), "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "QVHASHPR")) return;

    // The key, kept between calls as the routine's work area.
    static std::string key;
    key.resize(static_cast<std::size_t>(std::max(len, 0)));
    formKey(name, key.size(), upper, key.data());

    int start = 0;
    qvelfhsh(key, nslot, start, errtxt);
    if (failedWithTrace(errtxt, "QVHASHPR")) return;
    probe(key, names, upper, table, nslot, start, pos, found, skips, errtxt);
}

void qvcda(std::string_view action, int n, CharArrayView names, bool upper, bool& found, int& ifirst,
           int& isecond, CharField errtxt) {
    const std::string_view act = trimRight(action);
    const bool firstCall = act == "first" || act == "allfirst";
    const bool continuing = act == "allcontinue";
    if (!firstCall && !continuing) {
        std::string text = "E-Unexpected Action: ";
        text.append(action);
        failHere(errtxt, text, "QVCDA", true);
        return;
    }
    const std::string_view previous = qvdup1.previousAction.trimmed();
    if (continuing && previous != "allfirst" && previous != "allcontinue") {
        failHere(errtxt, "E-PreviousAction problem", "QVCDA", true);
        return;
    }

    found = false;
    ifirst = 0;
    isecond = 0;
    // The probe count: a list of many names can pass over more than a
    // 4-byte count holds.
    std::int64_t skips = 0;
    if (n > 0) {
        // The list must hold the N names to be checked.
        tstleiWide(n, static_cast<std::int64_t>(names.count), "E 1 110", errtxt);
        if (failedWithTrace(errtxt, "QVCDA")) return;
        int startIndex = 1;
        if (firstCall) {
            const std::int64_t slots = kSlotsPerName * n;
            if (slots > std::numeric_limits<std::int32_t>::max()) {
                // More slots than a 4-byte slot number can count.
                qvaerr(platform::kStatusAllocFailed, errtxt);
                peretm("QVCDA", errtxt);
                return;
            }
            allhst("p", static_cast<int>(slots), errtxt);
            if (failedWithTrace(errtxt, "QVCDA")) return;
        } else {
            // Only a call that found a duplicate other than the last name
            // leaves the table to go on with.
            if (!qvdup1.hashTableAllocated) {
                failHere(errtxt, "E-PreviousAction problem", "QVCDA", true);
                return;
            }
            skips = qvdup1.keptSkips;
            startIndex = qvdup1.keptSecond + 1;
        }

        std::vector<std::int32_t>& table = qvdup1.HashTable;
        const int nslot = qvdup1.tableSize;
        const int width = static_cast<int>(names.length);
        const bool fetchAhead = nslot >= kFetchAheadFromSlots;
        // The key of the name being probed, formed as qvhashpr forms it.
        std::string key(names.length, ' ');
        for (int m = startIndex; m <= n; ++m) {
            platform::interrupts::checkEvery(m);
            if (fetchAhead && m + kFetchAhead <= n) {
                const std::int32_t* ahead =
                    startSlot(names.element(zeroBased(m + kFetchAhead)), width, upper, table, nslot);
                if (ahead != nullptr) __builtin_prefetch(ahead);
            }
            formKey(names.element(zeroBased(m)), key.size(), upper, key.data());
            int pos = 0;
            bool duplicate = false;
            probe(key, names, upper, table, nslot, spreadSlot(key, nslot), pos, duplicate, skips, errtxt);
            if (failedWithTrace(errtxt, "QVCDA")) return;
            if (duplicate) {
                found = true;
                ifirst = pos;
                isecond = m;
                break;
            }
            table[zeroBased(pos)] = m;
        }

        if (debugOn(kProbeCountFlag)) {
            qvto1(withFigures(R"( [%t. SKIPS=%i])", {skips}), "QVCDA", 0, errtxt);
            if (failedWithTrace(errtxt, "QVCDA")) return;
        }
        if (act == "first" || !found || isecond == n) {
            dallhst(errtxt);
            if (failedWithTrace(errtxt, "QVCDA")) return;
        }
    }

    qvdup1.previousAction.assign(action);
    if (act != "first") {
        qvdup1.keptSkips = found ? skips : 0;
        qvdup1.keptSecond = found ? isecond : 0;
    }
}

void alldup1(std::string_view action, int n, CharField errtxt) {
    const std::string_view act = trimRight(action);
    if (act != "p" && act != "d") {
        failHere(errtxt, "E-Unexpected ACTION", "ALLDUP1", true);
        return;
    }
    const bool keep = act == "d";
    if (keep) {
        // The kept names must fit the new list.
        tstlei(qvdup1.listLength, n, "E 1 110", errtxt);
        if (failedWithTrace(errtxt, "ALLDUP1")) return;
    }
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    std::array<char, kDupNameLength> blank;
    blank.fill(' ');
    // The new list is made before the old one is given up, so that a
    // failed allocation loses no names.
    try {
        std::vector<std::array<char, kDupNameLength>> fresh(size, blank);
        if (keep && qvdup1.dupTestStringsAllocated) {
            const auto kept = qvdup1.DupTestStrings.begin() + qvdup1.listLength;
            qvdup1.DupTestStrings2.assign(qvdup1.DupTestStrings.begin(), kept);
            std::copy(qvdup1.DupTestStrings2.begin(), qvdup1.DupTestStrings2.end(), fresh.begin());
            std::vector<std::array<char, kDupNameLength>>().swap(qvdup1.DupTestStrings2);
        }
        qvdup1.DupTestStrings.swap(fresh);
    } catch (const std::bad_alloc&) {
        std::vector<std::array<char, kDupNameLength>>().swap(qvdup1.DupTestStrings2);
        qvaerr(platform::kStatusAllocFailed, errtxt);
        peretm("ALLDUP1", errtxt);
        return;
    }
    qvdup1.dupTestStringsAllocated = true;
    qvdup1.listLength = static_cast<std::int32_t>(size);
}

void dalldup1(CharField /*errtxt*/) {
    std::vector<std::array<char, kDupNameLength>>().swap(qvdup1.DupTestStrings);
    qvdup1.dupTestStringsAllocated = false;
    qvdup1.listLength = 0;
}

void qvedp1(CharField errtxt) {
    dallhst(errtxt);
    if (failedWithTrace(errtxt, "QVEDP1")) return;
    dalldup1(errtxt);
    failedWithTrace(errtxt, "QVEDP1");
}

}  // namespace services
