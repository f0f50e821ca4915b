// Statement accessors.
#include "command/statement_accessors.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "command/statement_store.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

// Width of the excerpt of a statement that cmsep shows.
constexpr std::int64_t kExcerptWidth = 76;
// Positions up to this far beyond a statement's ";" are taken as the ";".
constexpr std::int64_t kSlackAfterEnd = 3;

}  // namespace

// The sign of a cmst entry carries the used mark, so the search needs no table of its own: a
// positive start is still open, and a match turns it negative. Because of that mark, repeated
// calls with the same phrase step through the matching statements one by one.
void cmgnck(std::string_view phrase, int& nstat, int mmcmch, std::span<const char> cmch, int mmcm,
            std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen, int ncm,
            CharField errtxt) {
    // Cleared before the first test, so each error return below leaves 0 here, as does a search
    // without a match.
    nstat = 0;
    // The statements to search must all lie in the tables.
    services::tstlei(ncm, mmcm, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "CMGNCK")) return;
    // With the test above this gives ncm <= mmcm <= cmst.size(), which keeps the search loop's
    // index inside cmst.
    services::tstleiWide(mmcm, static_cast<std::int64_t>(cmst.size()), "E 1 120", errtxt);
    if (failedWithTrace(errtxt, "CMGNCK")) return;

    // The phrase's words, as the word scanner counts them.
    int nwords = 0;
    // Each scan resumes just past the word found: after a word at positions 1 to 4 the next scan
    // starts at 5.
    for (int pos = 1;;) {
        bool found = false;
        int start = 0, end = 0;
        services::qvgnwl(phrase, pos, found, start, end, errtxt);
        if (failedWithTrace(errtxt, "CMGNCK")) return;
        if (!found) break;
        ++nwords;
        pos = end + 1;
    }

    for (int n = 1; n <= ncm; ++n) {
        if (cmst[services::zeroBased(n)] <= 0) continue;  // used already
        const std::string_view text = detail::statementText(n, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
        if (failedWithTrace(errtxt, "CMGNCK")) return;
        bool matches = true;
        // Only the phrase's own words are compared, so further words in the statement do not
        // prevent a match. With no words the loop is skipped and matches stays true.
        for (int i = 1; i <= nwords && matches; ++i) {
            int found = 0, first = 0, last = 0;
            cmsubw(phrase, i, found, first, last, errtxt);
            if (failedWithTrace(errtxt, "CMGNCK")) return;
            if (found == 0) {
                // The scanner counted a word that the blank-only split does
                // not see: a tab in the phrase.
                services::failHere(errtxt, "E-Word not found in KEYWRD", "CMGNCK", true);
                return;
            }
            const std::string_view key = phrase.substr(services::zeroBased(first), last - first + 1);
            int sfound = 0, sfirst = 0, slast = 0;
            cmsubw(text, i, sfound, sfirst, slast, errtxt);
            if (failedWithTrace(errtxt, "CMGNCK")) return;
            if (sfound == 0) {
                matches = false;  // fewer words than the phrase
                break;
            }
            bool eq = false;
            services::iccheq(key, text.substr(services::zeroBased(sfirst), slast - sfirst + 1), eq, errtxt);
            if (failedWithTrace(errtxt, "CMGNCK")) return;
            matches = eq;
        }
        if (matches) {
            // Negating keeps the start position recoverable: 41 becomes -41, and cmsep takes the
            // absolute value to get 41 back.
            cmst[services::zeroBased(n)] = -cmst[services::zeroBased(n)];
            nstat = n;
            return;
        }
    }
}

void cmgnwc(CharField word, int nstat, int k, int& kafter, int s, int mmcmch,
            std::span<const char> cmch, int mmcm, std::span<const std::int32_t> cmst,
            std::span<const std::int32_t> cmen, CharField errtxt) {
    services::tstlei(0, s, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "CMGNWC")) return;
    const std::string_view text = detail::statementText(nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, "CMGNWC")) return;
    // The rest of the statement from its K-th character, however long.
    const std::int64_t rest = static_cast<std::int64_t>(text.size()) - (static_cast<std::int64_t>(k) - 1);
    // With 10 characters and k = 4, rest is 7. The lower bound of 1 keeps the length positive when
    // k lies beyond the end of the statement.
    FixedString piece(static_cast<std::size_t>(std::max<std::int64_t>(rest, 1)));
    cmrfpc(nstat, k, piece, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, "CMGNWC")) return;

    bool found = false;
    int start = 0, end = 0;
    // The bound is inclusive, so s words are passed over and the next one is kept: s = 2 makes
    // three scans.
    for (int pos = 1, i = 0; i <= s; ++i) {
        services::qvgnw3(piece, pos, false, " ", true, found, start, end, errtxt);
        if (failedWithTrace(errtxt, "CMGNWC")) return;
        if (!found) break;
        pos = end + 1;
    }
    // Holds the outcome of the last scan. Since s is at least 0, at least one scan was made.
    if (!found) {
        services::failHere(errtxt, "E-Word not found", "CMGNWC", true);
        return;
    }
    word.assign(piece.view().substr(services::zeroBased(start), end - start + 1));
    // Position p of the piece is position k + p - 1 of the statement. With k = 4 and a word ending
    // at 2 in the piece, the word ends at 5 and kafter is 6.
    kafter = k + end;
}

void cmsep(std::string_view kind, int mmcm, int nstat, std::span<const std::int32_t> cmst,
           std::span<const std::int32_t> cmen, int mmcmch, int position, std::span<const char> cmch,
           CharField errtxt) {
    const std::string_view text = detail::statementText(nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, "CMSEP")) return;
    // The start is negative once cmgnck has taken the statement, and errors must be shown for
    // those statements too.
    const std::int64_t s = std::llabs(static_cast<std::int64_t>(cmst[services::zeroBased(nstat)]));
    const std::int64_t e = cmen[services::zeroBased(nstat)];
    std::int64_t p = position;
    // With e = 120, positions 121 to 123 become 120, while 124 stays as it is and is refused by
    // the next test.
    if (p > e && p <= e + kSlackAfterEnd) p = e;
    if (p < s || p > e) {
        services::qvto2(R"(\n \%\% START=%i, END=%i)", R"(\x)", " ", " ", static_cast<int>(s),
                        static_cast<int>(e), errtxt);
        if (failedWithTrace(errtxt, "CMSEP")) return;
        services::qvto1(" but CMCHPS=%i", " ", position, errtxt);
        if (failedWithTrace(errtxt, "CMSEP")) return;
        services::failHere(errtxt, "E-CMCHPS is out of range", "CMSEP", true);
        return;
    }

    // The excerpt: the whole statement when it fits, else a window of 76
    // characters that shows the position.
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t from = 0;  // offset of the excerpt in the statement
    std::int64_t column = 0;
    // A short statement is shown from its first character, so the column is simply the position
    // within it.
    if (length <= kExcerptWidth) {
        column = p - s + 1;
    } else if (e - p <= 38) {
        // Near the end the window is the last 76 characters. With s = 1, e = 100 and p = 70, from
        // is 24 and the column is 46.
        from = length - kExcerptWidth;
        column = kExcerptWidth - (e - p);
    } else if (p - s > 38) {
        // Far from both ends the position is held at column 38. With s = 1, e = 100 and p = 50,
        // from is 12, so the window covers 13 to 88. More than 38 characters follow p here, so the
        // window is always full.
        from = p - 37 - s;
        column = 38;
    } else {
        // Near the start of a long statement the window begins at its first character, so from
        // stays 0.
        column = p - s + 1;
    }
    std::string excerpt(text.substr(static_cast<std::size_t>(from),
                                    static_cast<std::size_t>(std::min(length - from, kExcerptWidth))));
    excerpt.resize(static_cast<std::size_t>(kExcerptWidth), ' ');
    // Must come before the marker is written, since column indexes it.
    if (column < 1 || column > kExcerptWidth) {
        services::failHere(errtxt, "E-Unexpected LNPOS", "CMSEP", true);
        return;
    }
    std::string marker(static_cast<std::size_t>(kExcerptWidth), ' ');
    // Excerpt and marker both have 76 characters and use the same column count, which puts the "?"
    // under the character at p.
    marker[services::zeroBased(column)] = '?';
    services::qvto2(R"(\n %t\n %t)", R"(\x)", excerpt, marker, 0, 0, errtxt);
    if (failedWithTrace(errtxt, "CMSEP")) return;

    std::string_view what;
    if (services::equalPadded(kind, "sy")) {
        what = "Syntax";
    } else if (services::equalPadded(kind, "sm")) {
        what = "Semantic";
    } else {
        // The excerpt has already been written by now, so an unknown kind still shows it before
        // this error is set.
        services::failHere(errtxt, "E-Unexpected TYPE", "CMSEP", true);
        return;
    }
    // The number counts from the statement's start, not from the excerpt's: in the example with p
    // = 70 it is 70, although the marker stands in column 46.
    services::qvto2(R"( \%\% %t error in Command file statement number %i near )",
                    R"(\n      character number %i.)", what, " ", nstat, static_cast<int>(p - s + 1),
                    errtxt);
    failedWithTrace(errtxt, "CMSEP");
}

}  // namespace command
