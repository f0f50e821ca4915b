// File names, suffixes and temporary names.
#include "services/file_names.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/files.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace services {

namespace {

struct SuffixEntry {
    std::string_view codeword;
    std::string_view suffix;
};

// The suite's file suffixes by codeword.
constexpr std::array<SuffixEntry, 46> kSuffixes = {{
    {"sln", ".sl4"}, {"eq", ".eq4"},  {"env", ".en4"}, {"lu", ".lu4"},  {"rhs", ".rh4"},
    {"lhs", ".lh4"}, {"sbt", ".sbt"}, {"stp", ".st4"}, {"smd", ".d4t"}, {"viskor_print", ".pi5"},
    {"for", ".for"}, {"cdc", ".zmc"}, {"cds", ".zm7"}, {"csw", ".zm8"}, {"cmw", ".zmm"},
    {"axs", ".axs"}, {"axt", ".axt"}, {"rvs", ".rvs"}, {"rvt", ".rvt"}, {"exs", ".exs"},
    {"log", ".log"}, {"tab", ".tab"}, {"inf", ".inf"}, {"rec", ".zmr"}, {"inr", ".zm0"},
    {"zml", ".zmt"}, {"elt", ".zme"}, {"cve", ".zm5"}, {"cnw", ".zm3"}, {"bcv", ".bcv"},
    {"cwk", ".cwk"}, {"swk", ".swk"}, {"pwk", ".pwk"}, {"ewk", ".ewk"}, {"uwk", ".uwk"},
    {"dwk", ".dwk"}, {"iwk", ".iwk"}, {"xac", ".xac"}, {"ud3", ".ud3"}, {"ud4", ".ud4"},
    {"ud5", ".ud5"}, {"ud6", ".ud6"}, {"ud7", ".ud7"}, {"ud8", ".ud8"}, {"ud9", ".ud9"},
    {"inx", ".inx"},
}};

// The digits of the number overwrite the end of the five-character stem,
// so the numbers run up to five digits.
constexpr int kTemporaryTries = 99999;
constexpr std::string_view kTemporaryStem = "qvxxx";

}  // namespace

// Suffix of a codeword; the codeword must match exactly once its trailing
// blanks are dropped.
void qvsuf(std::string_view codeword, CharField suffix, int& lsuf, CharField errstr) {
    lsuf = 4;
    const std::string_view word = trimRight(codeword);
    for (const SuffixEntry& e : kSuffixes) {
        if (word == e.codeword) {
            suffix.assign(e.suffix);
            return;
        }
    }
    failHere(errstr, "E-Unknown codeword", "QVSUF", false);
}

// Temporary name with SUFFIX that no file has.
void qvtmpn(std::string_view suffix, CharField name, CharField errstr) {
    qvtmn2(suffix, " ", name, errstr);
    failedWithTrace(errstr, "QVTMPN");
}

// Tries the stems qvxx1, ..., qvx99, qv100, ..., q1000, ..., 99999. When
// every one is taken, or the question whether a name is taken cannot be
// answered, the call fails: handing back a taken name would let the
// caller's "new" open delete that file.
void qvtmn2(std::string_view suffix, std::string_view avoid, CharField name, CharField errstr) {
    const std::string_view ending = trimRight(suffix);
    for (int k = 1; k <= kTemporaryTries; ++k) {
        const std::string digits = std::to_string(k);
        std::string candidate(kTemporaryStem);
        candidate.replace(candidate.size() - digits.size(), digits.size(), digits);
        candidate.append(ending);
        name.assign(candidate);
        bool same = false;
        icceq2(name.view(), avoid, same, errstr);
        if (failedWithTrace(errstr, "QVTMN2")) return;
        if (same) continue;
        bool taken = true;
        if (platform::queryFileExists(name.trimmed(), taken) != 0) break;
        if (!taken) return;
    }
    std::string fallback(kTemporaryStem);
    fallback.append(ending);
    name.assign(fallback);
    failHere(errstr, "E-No free temporary file name", "QVTMN2", false);
}

// Replaces "<KEY>" by NEWSTR. The result must fit both the work buffer and
// TEXT itself: a name cut short would name another file.
void qvreps(std::string_view key, bool repok, std::string_view newstr, CharField text,
            CharField errstr) {
    qvomq(text, errstr);
    if (failedWithTrace(errstr, "QVREPS")) return;
    if (text.view().find('<') == std::string_view::npos) return;
    if (text.size() > static_cast<std::size_t>(kNameBufferLength)) {
        failHere(errstr, "E-NEWSTR not long enough", "QVREPS", true);
        return;
    }
    const int limit = static_cast<int>(text.size());
    const std::string_view k = trimRight(key);
    const std::string_view replacement = trimRight(newstr);
    const std::string_view source = text.trimmed();
    std::string buffer;
    // Adds C to the buffer after checking its position against the limit.
    auto put = [&](char c) {
        const std::int64_t position = static_cast<std::int64_t>(buffer.size()) + 1;
        if (position > limit) {
            incpar(static_cast<int>(position), limit, "SIZE OF NEWSTR IN QVREPS", errstr);
            if (failedWithTrace(errstr, "QVREPS")) return false;
        }
        buffer.push_back(c);
        return true;
    };
    std::size_t i = 0;
    while (i < source.size()) {
        const bool atKey = source[i] == '<' && i + 1 + k.size() < source.size() &&
                           source[i + 1 + k.size()] == '>' &&
                           equalIgnoringCase(source.substr(i + 1, k.size()), k);
        if (!atKey) {
            if (!put(source[i])) return;
            ++i;
            continue;
        }
        if (!repok) {
            if (equalPadded(key, "cmf")) {
                qvto2(R"(\n \%\% You are not allowed to use "<cmf>" as a %s)",
                      R"(\n  Command file since its name does not end with ".cmf"\n)",
                      "replacement string in your", " ", 0, 0, errstr);
                if (failedWithTrace(errstr, "QVREPS")) return;
                failHere(errstr, "E-<cmf> replacement not allowed here", "QVREPS", false);
            } else {
                failHere(errstr, "E-REPOK is false", "QVREPS", false);
            }
            return;
        }
        for (char c : replacement)
            if (!put(c)) return;
        i += k.size() + 2;
    }
    text.assign(buffer);
}

// Removes SUFFIX from the end of NAME.
void qvomsf(CharField name, std::string_view suffix, CharField errstr) {
    qvomq(name, errstr);
    if (failedWithTrace(errstr, "QVOMSF")) return;
    const std::size_t ls = trimmedLength(suffix);
    const std::size_t ln = trimmedLength(name.view());
    if (ln > static_cast<std::size_t>(kNameBufferLength)) {
        failHere(errstr, "E-STR2 too short", "QVOMSF", true);
        return;
    }
    if (ls >= ln) return;
    if (equalIgnoringCase(name.view().substr(ln - ls, ls), suffix.substr(0, ls))) {
        const std::string kept(name.view().substr(0, ln - ls));
        name.assign(kept);
    }
}

// Removes enclosing double quotes; an empty quoted name, or text after the
// closing quote, leaves NAME as it is.
void qvomq(CharField name, CharField errstr) {
    if (name.size() > static_cast<std::size_t>(kNameBufferLength)) {
        failHere(errstr, "E-NEWSTR not long enough", "QVOMQ", true);
        return;
    }
    if (name.size() <= 2 || name[0] != '"') return;
    const std::string_view rest = name.view().substr(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos || close == 0) return;
    if (trimmedLength(rest.substr(close + 1)) != 0) return;
    const std::string inner(rest.substr(0, close));
    name.assign(inner);
}

// Replaces the extension of the last part of NAME (after the last "/");
// a point in a folder name is never taken for the extension. Taking the
// last point anywhere in the name would cut a name without an extension
// inside its folder part: "../run" would become "..log" with ".log",
// naming a file in another folder; "../run.log" is meant.
void qvcfe(std::string_view name, std::string_view ext, CharField newname, CharField errstr) {
    bool dotFound = false, slashFound = false;
    int dot = 0, slash = 0;
    qvfplc(name, '.', dotFound, dot, errstr);
    if (failedWithTrace(errstr, "QVCFE")) return;
    qvfplc(name, '/', slashFound, slash, errstr);
    if (failedWithTrace(errstr, "QVCFE")) return;
    int length = 0;
    zmsll(name, length, errstr);
    if (failedWithTrace(errstr, "QVCFE")) return;
    const std::int64_t p = dotFound && dot > slash ? dot : static_cast<std::int64_t>(length) + 1;
    if (static_cast<std::int64_t>(newname.size()) < p + static_cast<std::int64_t>(ext.size()) - 1) {
        failHere(errstr, "E-NEWFN not long enough", "QVCFE", true);
        return;
    }
    std::string text(name.substr(0, static_cast<std::size_t>(p - 1)));
    text.append(ext);
    newname.assign(text);
}

// Last position of CH in STR.
void qvfplc(std::string_view str, char ch, bool& found, int& pos, CharField) {
    const std::size_t at = str.rfind(ch);
    found = at != std::string_view::npos;
    pos = found ? static_cast<int>(oneBased(at)) : 0;
}

// Length of a name without trailing blanks.
int nlfnam(std::string_view name, int, CharField errstr) {
    int length = 0;
    zmsll(name, length, errstr);
    return length;
}

}  // namespace services
