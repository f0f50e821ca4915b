// Words, strings and number conversions.
//
// Only the 52 letters a-z and A-Z have a case; only 0-9 are digits. Nothing
// here depends on the locale. Sizes and positions are computed in 64 bits and
// handed back as 4-byte integers at the routine boundary.

#include "services/strings.h"

#include <algorithm>
#include <cassert>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/number_text.h"
#include "services/numbering.h"

namespace services {

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char swapCase(char c) { return isLower(c) ? toUpper(c) : isUpper(c) ? toLower(c) : c; }

// The zmsll length: without trailing blanks, at least 1 unless TEXT is empty.
// One backwards scan over the trailing blanks, so long blank tails cost
// linear time.
std::int64_t significantLength(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t n = trimmedLength(text);
    return n == 0 ? 1 : static_cast<std::int64_t>(n);
}

enum class Digits { kOk, kNotDigit, kTooLarge };

// The decimal value of TEXT, every character a digit; values above
// 2147483647 are reported, however many leading zeros come first.
Digits digitsValue(std::string_view text, std::int64_t& value) {
    std::int64_t v = 0;
    bool tooLarge = false;
    for (char c : text) {
        if (!isDigit(c)) return Digits::kNotDigit;
        if (!tooLarge) {
            v = v * 10 + (c - '0');
            if (v > kLargest4ByteInteger) tooLarge = true;
        }
    }
    if (tooLarge) return Digits::kTooLarge;
    value = v;
    return Digits::kOk;
}

// Writes the decimal digits of MAGNITUDE (>= 0) after PREFIX to the start
// of TEXT, blank-padded; false, with TEXT untouched, when they do not fit.
bool writeNumber(std::string_view prefix, std::int64_t magnitude, CharField text, int& len) {
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, magnitude);
    const std::size_t ndigits = static_cast<std::size_t>(res.ptr - digits);
    const std::size_t total = prefix.size() + ndigits;
    if (total > text.size()) return false;
    std::string out(prefix);
    out.append(digits, ndigits);
    text.assign(out);
    len = static_cast<int>(total);
    return true;
}

// Saves the floating-point exception flags and puts them back on
// destruction, so that a conversion leaves no flag raised behind it.
class PreserveFpFlags {
public:
    PreserveFpFlags() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
    ~PreserveFpFlags() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
    PreserveFpFlags(const PreserveFpFlags&) = delete;
    PreserveFpFlags& operator=(const PreserveFpFlags&) = delete;

private:
    std::fexcept_t saved_;
};

// The decimal exponent of the first non-zero digit of MANTISSA (digits and
// at most one point) times ten to EXPONENT; only its sign is used, to tell
// overflow from underflow.
std::int64_t decimalMagnitude(std::string_view mantissa, std::int64_t exponent) {
    const std::size_t point = mantissa.find('.');
    const std::int64_t intDigits = static_cast<std::int64_t>(
        point == std::string_view::npos ? mantissa.size() : point);
    std::int64_t index = 0;  // position among the digits, point skipped
    for (char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') return exponent + (intDigits - 1 - index);
        ++index;
    }
    return 0;
}

// The exponent digits with their sign, held at +-10^12 (far beyond any real).
std::int64_t exponentValue(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::int64_t v = 0;
    for (char c : text) {
        if (v < 1'000'000'000'000) v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

}  // namespace

// Equal lengths and equal letters, letter case ignored.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && a[i] != swapCase(b[i])) return false;
    }
    return true;
}

// Length of TEXT without trailing blanks, 1 for a blank text, 0 for an empty one.
void zmsll(std::string_view text, int& l, CharField /*err*/) {
    const std::int64_t n = significantLength(text);
    assert(n <= kLargest4ByteInteger);
    l = clampToInt(n);
}

// Next word of LINE from POS: separator characters, quoted texts or runs of
// characters up to a blank, tab or separator.
void qvgnw3(std::string_view line, int pos, bool useseps, std::string_view seps, bool quotes,
            bool& found, int& start, int& end, CharField err) {
    found = false;
    start = 0;
    end = 0;
    const std::int64_t size = static_cast<std::int64_t>(line.size());
    assert(size <= kLargest4ByteInteger);
    const std::int64_t first = pos < 1 ? 1 : pos;  // a position before the line starts at 1
    if (first > size) return;

    int tabCode = 0;
    qvbnf1("tab", tabCode, err);
    if (failedWithTrace(err, "QVGNW3")) return;
    const char tab = static_cast<char>(tabCode);

    auto at = [&](std::int64_t k) { return line[zeroBased(k)]; };
    auto isSpace = [&](char c) { return c == ' ' || c == tab; };
    // A blank in SEPS is padding of the field, never a separator.
    auto isSep = [&](char c) {
        return useseps && c != ' ' && seps.find(c) != std::string_view::npos;
    };

    for (std::int64_t k = first; k <= size; ++k) {
        const char c = at(k);
        if (isSep(c)) {  // a separator is a word of its own
            found = true;
            start = end = static_cast<int>(k);
            return;
        }
        if (quotes && c == '"') {  // a quoted word runs to the next double quote
            const std::size_t close = line.find('"', zeroBased(k) + 1);
            if (close == std::string_view::npos) {
                std::string marker(zeroBased(k), ' ');
                marker += '?';
                qvto2(R"(\n%t)", R"(\n%t)", line, marker, 0, 0, err);
                if (failedWithTrace(err, "QVGNW3")) return;
                qvto1(R"(\n \%\% No matching quote for quote in position %i.)", "",
                      static_cast<int>(k), err);
                if (failedWithTrace(err, "QVGNW3")) return;
                return;
            }
            found = true;
            start = static_cast<int>(k);
            end = static_cast<int>(oneBased(close));
            return;
        }
        if (!isSpace(c)) {  // an ordinary word runs to a blank, tab or separator
            std::int64_t last = k;
            while (last < size && !isSpace(at(last + 1)) && !isSep(at(last + 1))) ++last;
            found = true;
            start = static_cast<int>(k);
            end = static_cast<int>(last);
            return;
        }
    }
}

// Next word of LINE from POS, double quotes being ordinary characters.
void qvgnw2(std::string_view line, int pos, bool useseps, std::string_view seps, bool& found,
            int& start, int& end, CharField err) {
    qvgnw3(line, pos, useseps, seps, false, found, start, end, err);
    failedWithTrace(err, "QVGNW2");
}

// Next word of LINE from POS, words separated by blanks and tabs only.
void qvgnwl(std::string_view line, int pos, bool& found, int& start, int& end, CharField err) {
    qvgnw2(line, pos, false, " ", found, start, end, err);
    failedWithTrace(err, "QVGNWL");
}

// CH with the case of a letter changed.
void chcs1(char ch, char& out, CharField /*err*/) { out = swapCase(ch); }

// TEXT with the case of each letter changed, into the same positions of OUT.
void chcs(std::string_view text, CharField out, CharField err) {
    if (out.size() < text.size()) {
        // Writing past the end of OUT would corrupt the caller's storage.
        failHere(err, "E-OUT shorter than TEXT", "CHCS", true);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = swapCase(text[i]);
}

// TEXT changed in place to upper or lower case as TYPE says.
void zmtrcs(CharField text, std::string_view type, CharField err) {
    if (text.empty()) return;
    if (type.empty()) {
        failHere(err, "E - Empty TYPE", "ZMTRCS", false);
        return;
    }
    char (*convert)(char) = nullptr;
    if (equalPadded(type, "UPPER") || equalPadded(type, "upper")) {
        convert = toUpper;
    } else if (equalPadded(type, "LOWER") || equalPadded(type, "lower")) {
        convert = toLower;
    } else {
        failHere(err, "E - Invalid TYPE of case translation", "ZMTRCS", false);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = convert(text[i]);
}

// S1 and S2 equal, of the same length, letter case ignored.
void iccheq(std::string_view s1, std::string_view s2, bool& eq, CharField /*err*/) {
    eq = equalIgnoringCase(s1, s2);
}

// S1 and S2 equal without their trailing blanks, letter case ignored.
void icceq2(std::string_view s1, std::string_view s2, bool& eq, CharField err) {
    const auto l1 = static_cast<std::size_t>(significantLength(s1));
    const auto l2 = static_cast<std::size_t>(significantLength(s2));
    iccheq(s1.substr(0, l1), s2.substr(0, l2), eq, err);
}

// The first element of LIST(START..START+N-1) equal to NAME, case ignored.
void gicfd(std::string_view name, int dim, CharArrayView list, int start, int n, bool& found,
           int& pos, CharField err) {
    found = false;
    pos = 0;
    tstlei(1, start, "E 1 110", err);
    if (failedWithTrace(err, "GICFD")) return;
    const std::int64_t last = static_cast<std::int64_t>(start) + n - 1;
    tstleiWide(last, dim, "E 1 120", err);
    if (failedWithTrace(err, "GICFD")) return;
    if (n < 1) return;
    assert(static_cast<std::size_t>(dim) <= list.count);

    const std::int64_t l = significantLength(name);
    const std::int64_t w = static_cast<std::int64_t>(list.length);
    if (w < l) return;  // no element can hold NAME

    if (l == 0) {  // an empty NAME finds the first blank element
        for (std::int64_t i = start; i <= last; ++i) {
            if (trimmedLength(list.element(zeroBased(i))) == 0) {
                found = true;
                pos = static_cast<int>(i);
                return;
            }
        }
        return;
    }

    if (l > kGicfdMaxNameLength) {
        qvto2(R"(\n Must increase parameter MMLEN)", "declared locally in subroutine '%t'.",
              "GICFD", " ", 0, 0, err);
        if (failedWithTrace(err, "GICFD")) return;
        incpar(clampToInt(l), kGicfdMaxNameLength, "MMLEN", err);
        failedWithTrace(err, "GICFD");
        return;
    }

    const std::string_view key = name.substr(0, static_cast<std::size_t>(l));
    const std::size_t lk = key.size();
    for (std::int64_t i = start; i <= last; ++i) {
        const std::string_view e = list.element(zeroBased(i));
        // Position L must hold a character and the rest of the element blanks,
        // so that a longer word beginning with NAME does not match.
        if (e[lk - 1] == ' ') continue;
        if (trimmedLength(e.substr(lk)) != 0) continue;
        if (equalIgnoringCase(e.substr(0, lk), key)) {
            found = true;
            pos = static_cast<int>(i);
            return;
        }
    }
}

// The first I of START..START+N-1 with IARR(I) = IVAL.
void iarfd(int ival, int dim, std::span<const int> iarr, int start, int n, bool& found, int& pos,
           CharField err) {
    found = false;
    pos = 0;
    const std::int64_t last = static_cast<std::int64_t>(start) + n - 1;
    if (last > dim) {
        failHere(err, "E-END too large", "IARFD", true);
        return;
    }
    if (n < 1) return;
    if (start < 1) {
        // Element 0 and below do not exist: reading them would overrun IARR.
        failHere(err, "E-START too small", "IARFD", true);
        return;
    }
    assert(static_cast<std::size_t>(dim) <= iarr.size());
    for (std::int64_t i = start; i <= last; ++i) {
        if (iarr[zeroBased(i)] == ival) {
            found = true;
            pos = static_cast<int>(i);
            return;
        }
    }
}

// The comma-separated non-negative integers of TEXT, at most MAXN of them.
void qvpli(std::string_view text, int maxn, int& n, std::span<int> ivalues, bool& ok,
           CharField err) {
    n = 0;
    ok = false;
    if (significantLength(text) > kQvpliMaxTextLength) {
        failHere(err, "E-TempString is not long enough", "QVPLI", true);
        return;
    }
    // The work copy: the text in a field of the limit's length, so that the
    // item after a final comma is blank (and so not valid).
    FixedString work(kQvpliMaxTextLength, trimRight(text));
    std::string_view rest = work.view();
    for (;;) {
        const std::size_t comma = rest.find(',');
        if (comma == 0) return;  // an empty item
        const std::string_view item =
            comma == std::string_view::npos ? rest : rest.substr(0, comma);
        ++n;
        if (n > maxn) {
            failHere(err, "E-MaxNumValues is not large enough", "QVPLI", true);
            return;
        }
        assert(static_cast<std::size_t>(maxn) <= ivalues.size());
        bool valid = false;
        qvctip(item, valid, ivalues[zeroBased(n)], err);
        if (failedWithTrace(err, "QVPLI")) return;
        if (!valid) return;
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    ok = true;
}

// A real-number text converted to a 4-byte real.
void qvchtr(std::string_view text, bool& valid, float& value, CharField err) {
    valid = false;
    const std::int64_t l = significantLength(text);
    if (l == 0) return;
    const std::string_view t = text.substr(0, static_cast<std::size_t>(l));

    // The syntax: an optional sign, digits with at most one point, then
    // optionally one exponent letter, an optional sign and digits.
    std::int64_t points = 0, pointPos = 0, letters = 0;
    std::int64_t expPos = l + 1;
    for (std::int64_t k = 1; k <= l; ++k) {
        const char c = t[zeroBased(k)];
        if (k == 1 && (c == '+' || c == '-')) {
            if (l == 1) return;  // only a sign
        } else if (c == '.') {
            ++points;
            pointPos = k;
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++letters;
            expPos = k;
        } else if ((c == '+' || c == '-') && letters > 0 && expPos == k - 1) {
            // the exponent's sign
        } else if (!isDigit(c)) {
            return;
        }
    }
    if (points > 1 || letters > 1) return;
    if (points == 1 && pointPos > expPos) return;
    if (letters == 1 && expPos == l) return;

    // The mantissa and the exponent each need at least one digit; a text such
    // as ".", "E5" or "1E+" has the form but no value.
    const std::size_t signLen = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    const std::string_view mantissa = t.substr(signLen, zeroBased(expPos) - signLen);
    const std::string_view exponent =
        letters == 1 ? t.substr(static_cast<std::size_t>(expPos)) : std::string_view{};
    bool mantissaDigits = false;
    for (char c : mantissa) mantissaDigits = mantissaDigits || isDigit(c);
    bool exponentDigits = letters == 0;
    for (char c : exponent) exponentDigits = exponentDigits || isDigit(c);
    if (!mantissaDigits || !exponentDigits) {
        failHere(err, "E-Conversion error", "QVCHTR", true);
        return;
    }

    // The cleaned copy: no "+" in front, "e" for the exponent letter.
    std::string clean;
    clean.reserve(t.size());
    if (t[0] == '-') clean += '-';
    clean.append(mantissa);
    if (letters == 1) {
        clean += 'e';
        clean.append(exponent);
    }

    float v = 0.0f;
    std::from_chars_result res;
    {
        PreserveFpFlags keep;  // the conversion may raise inexact, overflow, underflow
        res = std::from_chars(clean.data(), clean.data() + clean.size(), v,
                              std::chars_format::general);
    }
    if (res.ec == std::errc::result_out_of_range &&
        decimalMagnitude(mantissa, exponentValue(exponent)) < 0) {
        // Too small for a 4-byte real: it reads as zero.
        v = t[0] == '-' ? -0.0f : 0.0f;
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        failHere(err, "E-Conversion error", "QVCHTR", true);  // beyond the 4-byte real range
        return;
    }
    valid = true;
    value = v;
}

// A text of decimal digits with trailing blanks to a non-negative integer.
void qvctip(std::string_view text, bool& valid, int& value, CharField err) {
    valid = false;
    const std::int64_t l = significantLength(text);
    const std::string_view digits = text.substr(0, static_cast<std::size_t>(l));
    std::int64_t v = 0;
    if (digitsValue(digits, v) != Digits::kOk) return;  // not digits, or above 2147483647
    qvchti(digits, value, err);
    if (failedWithTrace(err, "QVCTIP")) return;
    valid = true;
}

// The value of the decimal digits of TEXT.
void qvchti(std::string_view text, int& value, CharField err) {
    std::int64_t v = 0;
    switch (digitsValue(text, v)) {
        case Digits::kNotDigit:
            failHere(err, "E-Character is not a digit", "QVCHTI", true);
            return;
        case Digits::kTooLarge:
            failHere(err, "E-Integer out of range", "QVCHTI", true);
            return;
        case Digits::kOk:
            value = static_cast<int>(v);
            return;
    }
}

// The digits of a non-negative IVAL at the start of TEXT, and their count.
void qvpitc(int ival, CharField text, int& len, CharField err) {
    if (ival < 0) {
        failHere(err, "E-Negative integer not allowed here", "QVPITC", true);
        return;
    }
    if (!writeNumber("", ival, text, len)) {
        failHere(err, "E-CHAR not long enough", "QVPITC", true);
    }
}

std::string digitsOf(int ival, CharField err) {
    // Room for the digits of the largest 4-byte integer.
    FixedString text(20);
    int len = 0;
    qvpitc(ival, text, len, err);
    if (isError(err)) return {};
    return std::string(text.view().substr(0, static_cast<std::size_t>(len)));
}

// IVAL as text with a leading "-" when negative, and its length.
void qvaitc(int ival, CharField text, int& len, CharField err) {
    // The magnitude in 64 bits, so that -2147483648 has one.
    const std::int64_t v = ival;
    const bool ok = v < 0 ? writeNumber("-", -v, text, len) : writeNumber("", v, text, len);
    if (!ok) failHere(err, "E-CHAR not long enough", "QVAITC", true);
}

// CH is a letter a-z or A-Z.
void qvislt(char ch, bool& yes) { yes = isLower(ch) || isUpper(ch); }

// CH is a digit 0-9.
void qvisdg(char ch, bool& yes) { yes = isDigit(ch); }

// Every position of TEXT set to the one character CH.
void initch(CharField text, std::string_view ch, CharField err) {
    if (ch.size() != 1) {
        failHere(err, "E-LEN(CH) not 1", "INITCH", false);
        return;
    }
    text.fill(ch[0]);
}

// The sum of IVEC(1..N).
void inttot(int /*dim*/, int n, std::span<const int> ivec, int& total, CharField err) {
    tstlei(0, n, "E 1 110", err);
    if (failedWithTrace(err, "INTTOT")) return;
    assert(static_cast<std::size_t>(n) <= ivec.size());
    std::int64_t sum = 0;  // at most 2^31 terms of 2^31: no 64-bit overflow
    for (std::int64_t i = 1; i <= n; ++i) sum += ivec[zeroBased(i)];
    if (sum > kLargest4ByteInteger || sum < kIntMin) {
        failHere(err, "E-Integer out of range", "INTTOT", false);
        return;
    }
    total = static_cast<int>(sum);
}

// Right-justifies N in WIDTH columns.
std::string rightJustified(long long n, int width) {
    char digits[24];
    const std::size_t length = writeInteger(digits, n);
    const auto columns = static_cast<std::size_t>(width < 0 ? -static_cast<long long>(width) : width);
    const std::size_t padding = length < columns ? columns - length : 0;
    // A negative width puts the blanks after the digits, as printf does.
    std::string text(width < 0 ? 0 : padding, ' ');
    text.append(digits, length);
    if (width < 0) text.append(padding, ' ');
    return text;
}

std::string rightJustifiedOrStars(long long n, int width) {
    std::string text(static_cast<std::size_t>(std::max(width, 0)), ' ');
    putIntegerField(text.data(), width, n);
    return text;
}

}  // namespace services
