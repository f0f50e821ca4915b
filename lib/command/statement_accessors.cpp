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

// Finds the first unused statement that begins with the words of the phrase and marks it as used,
// so that a further call with the same phrase goes on to the next match. The comparison goes word
// by word: the phrase "method =" has two words, and a statement matches when its words 1 and 2
// equal them, whatever follows. Without a match nstat is 0 and errtxt is not set; callers must
// test nstat themselves. A phrase without words would match the first unused statement.
void cmgnck(std::string_view phrase, int& nstat, int mmcmch, std::span<const char> cmch, int mmcm,
            std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen, int ncm,
            CharField errtxt) {
    nstat = 0;
    // The statements to search must all lie in the tables.
    services::tstlei(ncm, mmcm, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "CMGNCK")) return;
    // Together with the test before, this gives ncm <= mmcm <= cmst.size(), so the search below
    // reads and writes cmst inside its span.
    services::tstleiWide(mmcm, static_cast<std::int64_t>(cmst.size()), "E 1 120", errtxt);
    if (failedWithTrace(errtxt, "CMGNCK")) return;

    // The phrase's words, as the word scanner counts them.
    int nwords = 0;
    for (int pos = 1;;) {
        bool found = false;
        int start = 0, end = 0;
        services::qvgnwl(phrase, pos, found, start, end, errtxt);
        if (failedWithTrace(errtxt, "CMGNCK")) return;
        if (!found) break;
        ++nwords;
        // The scan goes on just past the word found; the loop ends when the scanner finds no
        // further word.
        pos = end + 1;
    }

    for (int n = 1; n <= ncm; ++n) {
        if (cmst[services::zeroBased(n)] <= 0) continue;  // used already
        const std::string_view text = detail::statementText(n, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
        if (failedWithTrace(errtxt, "CMGNCK")) return;
        bool matches = true;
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
            // The word's bounds are 1-based and inclusive, hence the zero-based start and the + 1
            // in the length.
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
            // The sign is the "used" mark: a start of 41 becomes -41, which the test at the top of
            // the loop skips. The position itself is kept, and later readers such as cmsep and
            // firstPosition take the absolute value. This is why cmst is writable here while cmen
            // is not.
            cmst[services::zeroBased(n)] = -cmst[services::zeroBased(n)];
            nstat = n;
            return;
        }
    }
}

// Takes the word that follows after skipping s words, counted from the k-th character of statement
// nstat, and sets kafter to the character just past it, so that the next call can go on from
// there. In "method = gragg ;" k = 1 and s = 2 give "gragg", which ends at character 14, and
// kafter = 15; then k = 15 and s = 0 give ";". A negative s is refused, and too few words are an
// error. On failure word and kafter are left as they were.
void cmgnwc(CharField word, int nstat, int k, int& kafter, int s, int mmcmch,
            std::span<const char> cmch, int mmcm, std::span<const std::int32_t> cmst,
            std::span<const std::int32_t> cmen, CharField errtxt) {
    services::tstlei(0, s, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "CMGNWC")) return;
    // The statement must lie in the store before a piece of it is taken.
    detail::statementText(nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, "CMGNWC")) return;
    // The rest of the statement from its K-th character, read where it
    // lies: a copy of it for each word would make a pass over a long
    // statement's words cost the square of its length.
    const std::string_view piece = detail::statementPiece(nstat, k, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, "CMGNWC")) return;

    bool found = false;
    int start = 0, end = 0;
    // The loop runs s + 1 times: s words are passed over and the last one found is the result.
    // Running out of words leaves found false, which the test after the loop turns into the error.
    for (int pos = 1, i = 0; i <= s; ++i) {
        services::qvgnw3(piece, pos, false, " ", true, found, start, end, errtxt);
        if (failedWithTrace(errtxt, "CMGNWC")) return;
        if (!found) break;
        pos = end + 1;
    }
    if (!found) {
        services::failHere(errtxt, "E-Word not found", "CMGNWC", true);
        return;
    }
    word.assign(piece.substr(services::zeroBased(start), end - start + 1));
    // end counts from the start of the piece, whose first character is character k of the
    // statement, so k + end is one past the word in the statement's own count.
    kafter = k + end;
}

// Shows where in a statement an error lies: an excerpt, a line with "?" under the position, and a
// sentence with the statement and character number. The position counts in cmch, not in the
// statement. Showing the message does not set an error by itself, so callers such as cmpsc and
// cmexwd call failHere afterwards; errtxt is set here only when the position, the kind or a called
// routine fails.
void cmsep(std::string_view kind, int mmcm, int nstat, std::span<const std::int32_t> cmst,
           std::span<const std::int32_t> cmen, int mmcmch, int position, std::span<const char> cmch,
           CharField errtxt) {
    const std::string_view text = detail::statementText(nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, "CMSEP")) return;
    // The statement has often been marked as used by cmgnck by now, which makes its start
    // negative; the absolute value gives the position back.
    const std::int64_t s = std::llabs(static_cast<std::int64_t>(cmst[services::zeroBased(nstat)]));
    const std::int64_t e = cmen[services::zeroBased(nstat)];
    std::int64_t p = position;
    // A marker computed from the phrase's length can land just past a short statement. With an end
    // of 300, positions 301 to 303 become 300, while 304 is refused below.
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
    if (length <= kExcerptWidth) {
        column = p - s + 1;
    } else if (e - p <= 38) {
        // Near the end the window is the statement's last 76 characters. For a statement at 101 to
        // 300 and p = 290, from = 200 - 76 = 124 and column = 76 - 10 = 66, which is offset 189,
        // the place of p.
        from = length - kExcerptWidth;
        column = kExcerptWidth - (e - p);
    } else if (p - s > 38) {
        // In the middle the position is put in column 38. For the same statement and p = 200, from
        // = 62, and offset 99 falls in column 99 - 62 + 1 = 38. More than 38 characters follow p
        // here, so the window is full.
        from = p - 37 - s;
        column = 38;
    } else {
        // Near the start the window begins with the statement, so from stays 0 and the column is
        // the character number, at most 39.
        column = p - s + 1;
    }
    std::string excerpt(text.substr(static_cast<std::size_t>(from),
                                    static_cast<std::size_t>(std::min(length - from, kExcerptWidth))));
    excerpt.resize(static_cast<std::size_t>(kExcerptWidth), ' ');
    // Must come before the marker is written, since column is used as an index into its 76
    // characters.
    if (column < 1 || column > kExcerptWidth) {
        services::failHere(errtxt, "E-Unexpected LNPOS", "CMSEP", true);
        return;
    }
    std::string marker(static_cast<std::size_t>(kExcerptWidth), ' ');
    marker[services::zeroBased(column)] = '?';
    services::qvto2(R"(\n %t\n %t)", R"(\x)", excerpt, marker, 0, 0, errtxt);
    if (failedWithTrace(errtxt, "CMSEP")) return;

    std::string_view what;
    if (services::equalPadded(kind, "sy")) {
        what = "Syntax";
    } else if (services::equalPadded(kind, "sm")) {
        what = "Semantic";
    } else {
        services::failHere(errtxt, "E-Unexpected TYPE", "CMSEP", true);
        return;
    }
    // The character number is counted from the statement's start, after the position has been
    // pulled back to the end where needed, so it agrees with the marker and not with the raw
    // position in cmch.
    services::qvto2(R"( \%\% %t error in Command file statement number %i near )",
                    R"(\n      character number %i.)", what, " ", nstat, static_cast<int>(p - s + 1),
                    errtxt);
    failedWithTrace(errtxt, "CMSEP");
}

namespace {

// Words of a statement are taken whole in a field of this length.
constexpr std::size_t kValueLength = 512;
// The "Not ..." confirmation of cmpyn is cut to this many characters.
constexpr std::size_t kConfirmationLength = 256;

// The kinds of value cmpsc reads, with what it says when the value is not
// of the kind.
struct ValueKind {
    std::string_view kind, expected, failure;
};
// cmpsc looks a row up by its kind letter. The phrase is put in place of %t in the expected text,
// and the failure becomes the error text.
constexpr ValueKind kValueKinds[] = {
    {"c", R"(Expected word after \b"%t".)", "E-Expected word in Command file statement"},
    {"i", R"(Expected integer after \b"%t".)", "E-Expected integer in Command file statement"},
    {"r", R"(Expected real number after \b"%t".)", "E-Expected real number in Command file statement"},
};

// The statement's first position in cmch, whether it has been used or not.
std::int64_t firstPosition(int nstat, std::span<const std::int32_t> cmst) {
    // The value is widened to 64 bits before the sign is dropped, so that no 32-bit entry can
    // overflow.
    return std::llabs(static_cast<std::int64_t>(cmst[services::zeroBased(nstat)]));
}

}  // namespace

// Reads word w of the one statement that begins with the phrase, as a word ("c"), an integer ("i")
// or a real ("r"), and requires a ";" right after it. Only the output of the asked kind is set;
// the others keep a blank word or -1. No such statement is not an error: found stays 0. For
// "method = gragg ;" the phrase is "method =" and w is 3. After a failure found can be 1, so
// errtxt must be tested first.
void cmpsc(std::string_view phrase, std::string_view kind, int w, int& found, CharField word, int& ivalue,
           float& rvalue, int mmcmch, std::span<const char> cmch, int mmcm, std::span<std::int32_t> cmst,
           std::span<const std::int32_t> cmen, int ncm, CharField errtxt) {
    const std::string_view name = "CMPSC";
    word.fill(' ');
    ivalue = -1;
    rvalue = -1.0f;
    found = 0;
    const std::string_view key = services::trimRight(phrase);
    const std::string_view what = services::trimRight(kind);
    FixedString value(kValueLength);
    // The loop goes on after a good value only to look for a second statement with the same
    // phrase. The normal way out is the return when cmgnck finds no more, by which time the match
    // has been marked as used.
    for (;;) {
        int nstat = 0;
        cmgnck(phrase, nstat, mmcmch, cmch, mmcm, cmst, cmen, ncm, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (nstat == 0) return;
        const std::int64_t first = firstPosition(nstat, cmst);

        // A second match is refused rather than taken in place of the first, whose value is still
        // in the outputs when the error is returned.
        if (found == 1) {
            showRepeatedStatement(phrase, nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
            if (failedWithTrace(errtxt, name)) return;
            services::failHere(errtxt, "E-Repeated command not allowed here", name, false);
            return;
        }
        found = 1;

        int kafter = 0;
        // cmgnwc takes the number of words to skip, so word w needs w - 1. It also leaves in
        // kafter the place where the check for ";" starts.
        cmgnwc(value, nstat, 1, kafter, w - 1, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        const std::string_view v = value.trimmed();
        const ValueKind* k = std::find_if(std::begin(kValueKinds), std::end(kValueKinds),
                                          [&](const ValueKind& x) { return x.kind == what; });
        if (k == std::end(kValueKinds)) {
            services::failHere(errtxt, "E-Unexpected EXVAL", name, true);
            return;
        }
        bool ok = false;
        if (what == "c") {
            // A ";" in the value's place means that the value was left out, as in "method = ;".
            ok = v != ";";
            if (ok) word.assign(v);
        } else if (what == "i") {
            int number = 0;
            services::qvctip(v, ok, number, errtxt);
            if (ok) ivalue = number;
        } else {
            float number = 0.0f;
            services::qvchtr(v, ok, number, errtxt);
            if (ok) rvalue = number;
        }
        if (failedWithTrace(errtxt, name)) return;
        if (!ok) {
            // The marker goes under the first word after the phrase.
            const std::int64_t position = first + static_cast<std::int64_t>(key.size()) + 1;
            cmsep("sm", mmcm, nstat, cmst, cmen, mmcmch, services::clampToInt(position), cmch, errtxt);
            if (failedWithTrace(errtxt, name)) return;
            services::qvto1(k->expected, key, 0, errtxt);
            if (failedWithTrace(errtxt, name)) return;
            services::failHere(errtxt, k->failure, name, false);
            return;
        }

        int kend = 0;
        // Skipping no words makes the very next word count, so "method = gragg fast ;" fails at
        // "fast". The end position returned in kend is not needed.
        cmexwd(";", kafter, kend, 0, mmcm, nstat, cmst, cmen, mmcmch, cmch, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
}

// Shows the repeated statement with the marker at its first character. It leaves errtxt unset when
// the output succeeds; the caller must raise the error, as cmpsc does.
void showRepeatedStatement(std::string_view phrase, int nstat, int mmcmch, std::span<const char> cmch, int mmcm,
                           std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen,
                           CharField errtxt) {
    const std::string_view name = "SHOWREPEATED";
    cmsep("sm", mmcm, nstat, cmst, cmen, mmcmch, services::clampToInt(firstPosition(nstat, cmst)), cmch,
          errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto2(R"(\%\% Found more than one command beginning with \n '%t' )", R"(\n This should not happen.)",
                    services::trimRight(phrase), " ", 0, 0, errtxt);
    failedWithTrace(errtxt, name);
}

// Requires that the word after skipping s words from character k equals the expected one. On a
// mismatch it shows the statement with a marker, names both words and fails. kafter is set as soon
// as a word was found, even if it is the wrong one. A statement with no word left there fails in
// cmgnwc, without a marker.
void cmexwd(std::string_view expected, int k, int& kafter, int s, int mmcm, int nstat,
            std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen, int mmcmch,
            std::span<const char> cmch, CharField errtxt) {
    const std::string_view name = "CMEXWD";
    FixedString found(kValueLength);
    cmgnwc(found, nstat, k, kafter, s, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    bool eq = false;
    services::icceq2(found, expected, eq, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (eq) return;

    // The marker: from the K-th character past a blank, then up to S
    // further steps over a blank each. It stays before the word found.
    const std::string_view text = detail::statementText(nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // Positions outside the statement count as not blank, so the steps below can run past its end
    // without reading there.
    const auto blankAt = [&](std::int64_t p) {
        return p >= 1 && p <= static_cast<std::int64_t>(text.size()) && text[services::zeroBased(p)] == ' ';
    };
    std::int64_t p = k;
    if (blankAt(p)) ++p;
    for (int i = 0; i < s; ++i) {
        ++p;
        if (!blankAt(p)) break;
        ++p;
    }
    // p counts from 1 in the statement while cmsep wants a position in cmch. For "method = gragg
    // fast ;" starting at 101, k = 15 is the blank, p becomes 16, and the position is 116, the "f"
    // of "fast".
    const std::int64_t position = firstPosition(nstat, cmst) + p - 1;
    cmsep("sm", mmcm, nstat, cmst, cmen, mmcmch, services::clampToInt(position), cmch, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto2(R"( Expected '%t' but found '%t'.)", R"(\x)", expected, found, 0, 0, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::failHere(errtxt, "E-Error in Command file statement", name, false);
}

// Reads a yes-or-no statement into value and confirms the choice. The phrase is given without its
// "=". Without the statement value is left alone, so the caller's start value stands, and nothing
// is confirmed. For "no" with a blank text in the parameter no, the confirmation is built from
// "Not " and the yes text.
void cmpyn(std::string_view phrase, bool& value, std::string_view yes, std::string_view no, int mmcmch,
           std::span<const char> cmch, int mmcm, std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen,
           int ncm, CharField errtxt) {
    const std::string_view name = "CMPYN";
    const std::string_view key = services::trimRight(phrase);
    // The word after the phrase and its "=".
    const int w = 1 + static_cast<int>(std::count(key.begin(), key.end(), ' ')) + 2;
    int found = 0;
    char choice = ' ';
    cmpsoc(phrase, w, "yn", found, choice, mmcmch, cmch, mmcm, cmst, cmen, ncm, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (found == 0) return;

    const std::string_view confirm = R"(\n (%t.))";
    if (choice == 'y') {
        value = true;
        services::qvto1(confirm, yes, 0, errtxt);
    } else if (choice == 'n') {
        value = false;
        if (services::trimmedLength(no) > 0) {
            services::qvto1(confirm, no, 0, errtxt);
        } else {
            std::string text = "Not ";
            if (!yes.empty()) {
                char changed = ' ';
                // The yes text now stands behind "Not ", so its first letter goes through chcs1
                // and the rest is taken over as it is.
                services::chcs1(yes[0], changed, errtxt);
                if (failedWithTrace(errtxt, name)) return;
                text += changed;
                text += yes.substr(1);
            }
            if (text.size() > kConfirmationLength) text.resize(kConfirmationLength);
            services::qvto1(confirm, text, 0, errtxt);
        }
    } else {
        // cmpsoc hands back only letters from the list it was given, here "yn", so this branch
        // guards against the two getting out of step.
        services::failHere(errtxt, "E-Unexpected CH", name, true);
        return;
    }
    failedWithTrace(errtxt, name);
}

// Reads word w of the phrase's statement through cmpsc and reduces it to one of the letters in
// choices. Only the word's first character decides, so "y" and "yes" are the same choice. Without
// the statement, or with a word that fits no letter, choice is left unchanged; the second case is
// an error, with found already 1.
void cmpsoc(std::string_view phrase, int w, std::string_view choices, int& found, char& choice, int mmcmch,
            std::span<const char> cmch, int mmcm, std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen,
            int ncm, CharField errtxt) {
    const std::string_view name = "CMPSOC";
    FixedString word(kValueLength);
    int ivalue = 0;
    float rvalue = 0.0f;
    // Only the word is wanted; ivalue and rvalue are there because cmpsc sets all three outputs.
    cmpsc(phrase, "c", w, found, word, ivalue, rvalue, mmcmch, cmch, mmcm, cmst, cmen, ncm, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (found == 0) return;

    for (const char letter : services::trimRight(choices)) {
        char other = letter;
        services::chcs1(letter, other, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // Both the listed letter and its chcs1 counterpart are accepted, but the listed one is
        // returned, so callers such as cmpyn need to compare with one form only.
        if (word[0] == letter || word[0] == other) {
            choice = letter;
            return;
        }
    }
    services::qvto2(R"(\n \%\% Unexpected word number %i "%t" in Command file )",
                    R"(\n    statement beginning "%t".)", word, phrase, w, 0, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto1(R"( [Please check the allowed options for this %t.])", "statement in QVD-3", 0, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const std::string text =
        "E-Unexpected option " + std::string(word.trimmed()) + " in Command file statement";
    services::failHere(errtxt, text, name, false);
}

}  // namespace command
