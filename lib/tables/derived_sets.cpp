// Ranked sets and product sets.
#include "tables/derived_sets.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/sorting.h"
#include "services/strings.h"
#include "stores/direct_records.h"
#include "tables/set_elements.h"
#include "tables/set_support.h"

namespace tables {

using services::CharField;
using services::failedWithTrace;

namespace {

// Of the 12 characters of a product name, one is the separator.
constexpr std::size_t kParts = kNameLength - 1;
constexpr std::size_t kCodedLimit = 5;

using Name = std::string;

std::size_t longest(const std::vector<Name>& names) {
    std::size_t n = 0;
    for (const Name& name : names) n = std::max(n, services::trimmedLength(name));
    return n;
}

// The part of element NUMBER named NAME of a set named SETNAME: with
// CODED, the code (the set's initial in upper case and the number) before
// the name, or in place of the name's first characters when the name
// begins with it; then without trailing blanks, cut to LIMIT.
std::string part(std::string_view name, std::string_view setName, int number, bool coded, std::size_t limit) {
    std::string text(name);
    if (coded) {
        const char initial = setName.empty() ? ' ' : setName[0];
        std::string code(1, initial >= 'a' && initial <= 'z' ? static_cast<char>(initial - 'a' + 'A') : initial);
        code += std::to_string(number);
        if (text.size() >= code.size() && services::equalIgnoringCase(text.substr(0, code.size()), code)) {
            text.replace(0, code.size(), code);
        } else {
            text = code + text;
        }
        text.resize(std::min(text.size(), kNameLength));
    }
    text.resize(std::min(services::trimmedLength(text), limit));
    return text;
}

// The product name of the parts SPART and TPART at OUT (12 characters):
// the S part, "_" when there is room, as much of the T part as fits, then
// blanks.
void productName(std::string_view sPart, std::string_view tPart, char* out) {
    std::size_t at = std::min(sPart.size(), kNameLength);
    std::copy_n(sPart.data(), at, out);
    if (at < kNameLength) out[at++] = '_';
    const std::size_t tLength = std::min(tPart.size(), kNameLength - at);
    std::copy_n(tPart.data(), tLength, out + at);
    std::fill(out + at + tLength, out + kNameLength, ' ');
}

// MADE given room for COUNT names, not filled; false when the memory is
// not there.
bool room(std::int64_t count, std::unique_ptr<char[]>& made) {
    try {
        made = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(count) * kNameLength);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

void zgstrnk(int n, bool descending, int baseElad, int rankedElad, int, const TextArray<12>& stel,
             std::span<const float> values, CharField errtxt, int) {
    constexpr std::string_view kTrace = "ZGSTRNK";
    const int count = std::max(n, 0);
    NumberArray<float> sorted;
    NumberArray<std::int32_t> order;
    if (const int status = allocateGroup({{sorted, {count}}, {order, {count}}})) {
        services::qvaerr(status, errtxt);
        services::peretm(kTrace, errtxt);
        return;
    }
    services::qvrank(count, descending, values, sorted.values(), order.values());
    // Through a copy of the names, so that the two sets may share them.
    std::vector<Name> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        platform::interrupts::checkEvery(k);
        names.emplace_back(stel(baseElad + order(k) - 1).view());
    }
    for (int k = 1; k <= count; ++k) {
        platform::interrupts::checkEvery(k);
        stel(rankedElad + k - 1).assign(names[static_cast<std::size_t>(k - 1)]);
    }
    if (const int status = releaseGroup({{sorted}, {order}})) {
        services::qvderr(status, errtxt);
        services::peretm(kTrace, errtxt);
    }
}

void zgelpr(int unit, int, const TextArray<12>& stel, std::string_view sName, std::string_view tName,
            std::string_view, int sFirst, int tFirst, int pFirst, int sSize, int tSize, bool& distinct,
            CharField sElement, CharField tElement, int& i, int& j, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGELPR";
    distinct = true;
    std::vector<Name> s, t;
    // The names of S and T: from STEL, or from the records of the file on UNIT.
    readElementNames(unit, stel, sFirst, sSize, s, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    readElementNames(unit, stel, tFirst, tSize, t, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    if (s.empty() || t.empty()) return;

    // The part limits and which sets are coded.
    const std::size_t maxS = longest(s), maxT = longest(t);
    std::size_t limitS = maxS, limitT = maxT;
    bool codeS = false, codeT = false;
    if (maxS + maxT <= kParts) {
    } else if (maxS <= kCodedLimit) {
        limitT = kParts - maxS;
        codeT = true;
    } else if (maxT > kCodedLimit) {
        limitS = kCodedLimit + 1;
        limitT = kCodedLimit;
        codeS = codeT = true;
    } else {
        limitS = kParts - maxT;
        codeS = true;
    }

    // The S parts do not change with T.
    std::vector<std::string> sParts;
    sParts.reserve(s.size());
    for (std::size_t a = 0; a < s.size(); ++a)
        sParts.push_back(part(s[a], sName, static_cast<int>(a + 1), codeS, limitS));

    // The names, one after another in one block: in STEL itself, or made
    // here and written to the file a run of records at a time. Neither the
    // names nor the search for a repeat below take a block of memory for
    // each name, so that a run stopped in their middle gives back their
    // memory at once.
    const std::int64_t count = static_cast<std::int64_t>(s.size()) * static_cast<std::int64_t>(t.size());
    std::unique_ptr<char[]> made;
    std::span<char> names;
    if (count > std::numeric_limits<int>::max() - std::max(pFirst - 1, 0) || (unit != 0 && !room(count, made))) {
        services::qvaerr(platform::kStatusAllocFailed, errtxt);
        services::peretm(kTrace, errtxt);
        return;
    }
    if (unit == 0) {
        if (!detail::partWithin(pFirst, count, static_cast<std::int64_t>(stel.size()), "E 1 110", "E 1 120", kTrace,
                                errtxt))
            return;
        names = stel.chars().subspan(static_cast<std::size_t>(pFirst - 1) * kNameLength,
                                     static_cast<std::size_t>(count) * kNameLength);
    } else {
        names = std::span<char>(made.get(), static_cast<std::size_t>(count) * kNameLength);
    }
    constexpr std::int64_t kBlockNames = 4096;
    std::int64_t k = 0, written = 0;
    for (std::size_t b = 0; b < t.size(); ++b) {
        const std::string tPart = part(t[b], tName, static_cast<int>(b + 1), codeT, limitT);
        for (std::size_t a = 0; a < s.size(); ++a) {
            platform::interrupts::checkEvery(++k);
            productName(sParts[a], tPart, names.data() + (k - 1) * static_cast<std::int64_t>(kNameLength));
            if (unit == 0 || (k - written < kBlockNames && k < count)) continue;
            const std::span<const char> block = names.subspan(static_cast<std::size_t>(written) * kNameLength,
                                                              static_cast<std::size_t>(k - written) * kNameLength);
            zmptrcRun(unit, pFirst + static_cast<int>(written), static_cast<int>(k - written), block, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            written = k;
        }
    }

    // The first name equal to an earlier one, letter case ignored.
    std::int64_t repeat = 0;
    if (!detail::firstRepeat(services::CharArrayView{names.data(), kNameLength, static_cast<std::size_t>(count)},
                             count, repeat, kTrace, errtxt) ||
        repeat == 0)
        return;
    const std::size_t a = static_cast<std::size_t>(repeat - 1) % s.size();
    const std::size_t b = static_cast<std::size_t>(repeat - 1) / s.size();
    distinct = false;
    sElement.assign(s[a]);
    tElement.assign(t[b]);
    i = static_cast<int>(a + 1);
    j = static_cast<int>(b + 1);
}

}  // namespace tables
