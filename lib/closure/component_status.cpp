// Component choices and the component-status array: conversions, copies
// and the empty and macro choices.
#include "closure/component_status.h"

#include <algorithm>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/numbering.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

// The variables a routine walks: NV, held to the length of the vectors it
// reads per variable.
std::int64_t statusVariablesWalked(int nv, std::span<const std::int32_t> a, std::span<const std::int32_t> b) {
    // A negative NV gives 0 here, so a loop from 1 to the result does not run at all.
    return std::clamp<std::int64_t>(nv, 0, static_cast<std::int64_t>(std::min(a.size(), b.size())));
}

}  // namespace

// The variables' components lie end to end from START, so a running end position replaces a table
// of offsets. With NCOMP 3, 4, 2, CNT 3, 2, 0, LIST 1, 4 and START 1, positions 1 to 3 are marked
// whole, then 4 and 7 from the list, and the other four keep DEFCH.
void ssltc2(int keep, char ch, char defch, std::span<const std::int32_t> cnt, std::span<const std::int32_t> list,
            std::span<const std::int32_t> ncomp, int ntot, int nv, int max, int start, CharField array,
            CharField errtxt) {
    constexpr std::string_view kTrace = "SSLTC2";
    // MAX is the caller's word for the length; the real length of the field limits it, and both
    // the check of the range and the marking use the smaller one.
    const std::int64_t length = std::min(static_cast<std::int64_t>(max), static_cast<std::int64_t>(array.size()));
    services::tstlei(1, start, "E 1 105", errtxt);
    // Tested only if START passed, so that an earlier error text stands. The sum is taken in 64
    // bits, since START + NTOT may exceed an int.
    if (!services::isError(errtxt)) services::tstleiWide(std::int64_t{start} + ntot - 1, length, "E 1 110", errtxt);
    if (services::failedWithAdvice(errtxt, kTrace)) return;
    // The fill must come before the marking, which it would otherwise wipe out. The test of NTOT
    // keeps a negative count from becoming a huge unsigned length.
    if (keep == 0 && ntot > 0) array.sub(zeroBased(start), static_cast<std::size_t>(ntot)).fill(defch);
    // The list is trusted; a position outside the array is never written.
    auto mark = [&](std::int64_t position) {
        if (position >= 1 && position <= length) array[zeroBased(position)] = ch;
    };
    // LAST is the end of the variable before; it starts one position short of START so that the
    // first variable begins at START.
    std::int64_t last = std::int64_t{start} - 1;
    std::size_t j = 0;
    const std::int64_t walked = statusVariablesWalked(nv, cnt, ncomp);
    for (std::int64_t v = 1; v <= walked; ++v) {
        const std::int64_t first = last + 1;
        const std::int32_t n = ncomp[zeroBased(v)];
        const std::int32_t chosen = cnt[zeroBased(v)];
        last += n;
        // A variable chosen whole takes no list entries, so J must stay where it is for the next
        // variable chosen in part. A variable without components and with CNT 0 also comes here
        // and marks nothing.
        if (chosen == n) {
            for (std::int64_t position = first; position <= last; ++position) mark(position);
        } else if (chosen > 0) {
            // J runs on through the whole list across the variables, while a list entry counts
            // from its own variable: entry 4 of a variable starting at position 4 is position 7.
            for (std::int32_t i = 0; i < chosen && j < list.size(); ++i, ++j) mark(first + list[j] - 1);
        }
    }
}

void ssltc(char ch, char defch, std::span<const std::int32_t> cnt, std::span<const std::int32_t> list,
           std::span<const std::int32_t> ncomp, int ntot, int nv, int max, int start, CharField array,
           CharField errtxt) {
    ssltc2(0, ch, defch, cnt, list, ncomp, ntot, nv, max, start, array, errtxt);
    services::failedWithTrace(errtxt, "SSLTC");
}

// The reverse of ssltc: from "CCCCDDC" with CH "C" and NCOMP 3, 4, the first variable counts 3 and
// lists nothing, the second counts 2 and lists 1 and 4, so LEN is 2 and EXPECT must hold 3 and 2.
void ssctl(char ch, int start, std::string_view array, int nv, std::span<const std::int32_t> ncomp, int coff,
           std::span<const std::int32_t> expect, int max, std::string_view maxName, int lbase,
           std::span<std::int32_t> list, int& len, CharField errtxt) {
    constexpr std::string_view kTrace = "SSCTL";
    // Cleared before the checks, so a call refused by them returns an empty list length.
    len = 0;
    // The caller's vectors must hold every variable.
    if (!services::tstleiAdvised(std::max(nv, 0), static_cast<std::int64_t>(ncomp.size()), "E 1 110", kTrace, errtxt))
        return;
    if (!services::tstleiAdvised(std::int64_t{coff} + std::max(nv, 0), static_cast<std::int64_t>(expect.size()),
                                 "E 1 120", kTrace, errtxt))
        return;
    if (!services::tstleiAdvised(0, coff, "E 1 130", kTrace, errtxt)) return;
    if (!services::tstleiAdvised(0, lbase, "E 1 140", kTrace, errtxt)) return;
    if (!services::tstleiAdvised(1, start, "E 1 150", kTrace, errtxt)) return;
    const int capacity =
        static_cast<int>(std::min(static_cast<std::int64_t>(max), static_cast<std::int64_t>(list.size())));
    std::int64_t p = start;
    for (int v = 1; v <= nv; ++v) {
        const std::int32_t n = ncomp[zeroBased(v)];
        // Tested before the letters are taken, because substr throws when its start is beyond the
        // end.
        if (!services::tstleiAdvised(p + n - 1, static_cast<std::int64_t>(array.size()), "E 1 160", kTrace, errtxt))
            return;
        const std::string_view letters = n > 0 ? array.substr(zeroBased(p), static_cast<std::size_t>(n)) : "";
        std::int32_t count = 0;
        // A variable without components also passes this test, as an empty view has no differing
        // letter, and gets count 0.
        if (letters.find_first_not_of(letters.empty() ? ' ' : letters[0]) == std::string_view::npos) {
            // One letter throughout: chosen whole or not at all.
            count = !letters.empty() && letters[0] == ch ? n : 0;
        } else {
            for (std::int32_t k = 1; k <= n; ++k) {
                if (letters[zeroBased(k)] != ch) continue;
                ++count;
                ++len;
                // LEN already includes the new number, so the capacity is tested for the entry
                // about to be written; on failure the return comes before the store.
                services::incpar(services::clampToInt(std::int64_t{lbase} + len), capacity, maxName, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                list[zeroBased(std::int64_t{lbase} + len)] = k;
            }
        }
        if (count != expect[zeroBased(std::int64_t{coff} + v)]) {
            services::failHere(errtxt, "E-Count mismatch", kTrace, true);
            return;
        }
        p += n;
    }
}

void eqptr(int nv, std::span<const std::int32_t> cntIn, int lenIn, std::span<const std::int32_t> listIn,
           std::span<std::int32_t> cntOut, int& lenOut, std::span<std::int32_t> listOut) {
    const std::size_t counts = static_cast<std::size_t>(
        std::clamp<std::int64_t>(nv, 0, static_cast<std::int64_t>(std::min(cntIn.size(), cntOut.size()))));
    std::copy_n(cntIn.begin(), counts, cntOut.begin());
    lenOut = lenIn;
    // The copy is limited by the shorter of the two lists, and a negative LENIN copies nothing.
    const std::size_t entries = static_cast<std::size_t>(
        std::clamp<std::int64_t>(lenIn, 0, static_cast<std::int64_t>(std::min(listIn.size(), listOut.size()))));
    std::copy_n(listIn.begin(), entries, listOut.begin());
}

void zroptr(int nv, std::span<std::int32_t> cnt, int& len) {
    std::fill_n(cnt.begin(), std::clamp<std::int64_t>(nv, 0, static_cast<std::int64_t>(cnt.size())), 0);
    len = 0;
}

void mcptr(int nv, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> avcnt,
           std::span<std::int32_t> cnt, int& len, int& nchosen) {
    nchosen = 0;
    const std::int64_t walked =
        std::min(statusVariablesWalked(nv, ncomp, avcnt), static_cast<std::int64_t>(cnt.size()));
    for (std::int64_t v = 1; v <= walked; ++v) {
        // Both tests are needed: a variable with three components of which one is available has
        // AVCNT 1 too, but is no macro.
        const bool macro = ncomp[zeroBased(v)] == 1 && avcnt[zeroBased(v)] == 1;
        cnt[zeroBased(v)] = macro ? 1 : 0;
        if (macro) ++nchosen;
    }
    // A chosen macro has CNT equal to its single component, so it is chosen whole and needs no
    // list entry.
    len = 0;
}

}  // namespace closure
