// Decimal texts of numbers by integer arithmetic.
//
// A finite 4-byte real is M times 2 to the E, M an integer below 2^24.
// The digits of a text are the integer nearest to M 2^E 10^P for the P
// that puts the wanted figures before the point: in 128-bit integers that
// product, or the quotient with its remainder, is exact while 10^P and
// 2^E stay within the bounds below, and the remainder against half the
// divisor decides the rounding (a half rounds to the even neighbour, as
// the C library's conversions round the exact value). Whatever falls
// outside goes through std::to_chars.
#include "services/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "services/fixed_text.h"

namespace services {

namespace {

using Wide = unsigned __int128;

// 10^0 to 10^38, every power of ten below 2^128.
constexpr std::array<Wide, 39> kTens = [] {
    std::array<Wide, 39> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
    return t;
}();

// 10^0 to 10^19, every power of ten below 2^64.
constexpr std::array<std::uint64_t, 20> kTens64 = [] {
    std::array<std::uint64_t, 20> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
    return t;
}();

// The most figures and decimals the integer path takes: the rounded
// digits must fit 64 bits.
constexpr int kFastFigures = 18;
constexpr std::uint64_t kFastLimit = 10'000'000'000'000'000'000ULL;  // 10^19
// The largest power of ten the product M 10^P may take (M 10^30 < 2^124).
constexpr int kLargestScale = 30;

// Where the rest of a floor lies against half a unit of its last digit.
enum class Rest { None, BelowHalf, Half, AboveHalf };

// The rest R of a division by D, against half of D (in 64 or 128 bits).
template <class U>
Rest restOf(U r, U d) {
    if (r == 0) return Rest::None;
    const Wide other = d - r;
    return r < other ? Rest::BelowHalf : r == other ? Rest::Half : Rest::AboveHalf;
}

// Q rounded by its rest, a half to even.
Wide rounded(Wide q, Rest rest) {
    return q + ((rest == Rest::AboveHalf || (rest == Rest::Half && (q & 1) != 0)) ? 1 : 0);
}

int bitWidth(Wide v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// The magnitude of a finite real as M 2^E.
struct Parts {
    std::uint32_t m;
    int e;
};

Parts partsOf(float magnitude) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    const int biased = static_cast<int>((bits >> 23) & 0xFFu);
    if (biased == 0) return {fraction, -149};
    return {fraction | 0x800000u, biased - 150};
}

// Q := the floor of M 2^E 10^P, with where its rest lies; false when the
// product is out of the integer path's reach.
bool scaledFloor(Parts x, int p, Wide& q, Rest& rest) {
    rest = Rest::None;
    if (p >= 0) {
        if (p > kLargestScale) return false;
        const Wide product = Wide{x.m} * kTens[static_cast<std::size_t>(p)];  // below 2^124
        if (x.e >= 0) {
            if (x.e > 0 && bitWidth(product) + x.e > 128) return false;
            q = product << x.e;
            return true;
        }
        const int s = -x.e;
        if (s >= 125) {
            // Below half of 2^S, which is at least 2^124.
            q = 0;
            rest = product == 0 ? Rest::None : Rest::BelowHalf;
            return true;
        }
        q = product >> s;
        rest = restOf(product & ((Wide{1} << s) - 1), Wide{1} << s);
        return true;
    }
    const int k = -p;
    if (k >= static_cast<int>(kTens.size())) {
        // Every real is below 3.5 10^38, so below half of 10^39 and more.
        q = 0;
        rest = x.m == 0 ? Rest::None : Rest::BelowHalf;
        return true;
    }
    const Wide tens = kTens[static_cast<std::size_t>(k)];
    if (x.e >= 0) {
        const Wide value = Wide{x.m} << x.e;  // below 2^128 for every finite real
        q = value / tens;
        rest = restOf(value - q * tens, tens);
        return true;
    }
    const int s = -x.e;
    if (bitWidth(tens) + s > 127) {
        // The divisor is at least 2^127, the dividend below 2^24.
        q = 0;
        rest = x.m == 0 ? Rest::None : Rest::BelowHalf;
        return true;
    }
    const Wide divisor = tens << s;
    q = Wide{x.m} / divisor;
    rest = restOf(Wide{x.m} - q * divisor, divisor);
    return true;
}

// The eight digits of N (below 10^8), leading zeros included, as eight
// bytes, the first one lowest: N split into two halves of four digits, each
// half into two pairs, each pair into two digits, all lanes of a split at
// once in one register (a multiplication by a reciprocal and a shift gives
// the quotient exactly in the lanes' ranges: by 10486 / 2^20 below 43699,
// by 103 / 2^10 below 179), without a table.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint32_t n) {
    const std::uint64_t halves = n / 10000 | std::uint64_t{n % 10000} << 32;
    const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007FULL;
    const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
    const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000FULL;
    return (tens | (pairs - tens * 10) << 8) | 0x3030303030303030ULL;
}

// Writes the last COUNT (at most 8) of the eight digits of N (below 10^8)
// at OUT, and after them zero bytes up to 8 bytes in all.
void writeLastOfEight(char* out, std::uint32_t n, int count) {
    const std::uint64_t last = count == 0 ? 0 : eightDigits(n) >> (8 * (8 - count));
    std::memcpy(out, &last, 8);
}

// Writes N as exactly COUNT (at most 20) digits, leading zeros included,
// at OUT; the 8 bytes after them may be overwritten.
void writeDigits(char* out, std::uint64_t n, int count) {
    constexpr std::uint64_t kEight = 100'000'000;
    if (count > 8) {
        // The lower eight digits first, so that the zero bytes written
        // after the higher ones fall on them and are overwritten.
        char lower[16];
        int rest = count;
        while (rest > 8) {
            rest -= 8;
            writeLastOfEight(lower, static_cast<std::uint32_t>(n % kEight), 8);
            std::memcpy(out + rest, lower, 8);
            n /= kEight;
        }
        writeLastOfEight(lower, static_cast<std::uint32_t>(n), rest);
        std::memcpy(out, lower, static_cast<std::size_t>(rest));
        return;
    }
    writeLastOfEight(out, static_cast<std::uint32_t>(n), count);
}

// The number of digits of N (1 for 0).
int digitCount(std::uint64_t n) {
    const int guess = (std::bit_width(n | 1) * 1233) >> 12;  // floor(log10(2^width)): the count or one less
    return guess + ((n | 1) >= static_cast<std::uint64_t>(kTens[static_cast<std::size_t>(guess)]) ? 1 : 0);
}

// 10^-46 to 10^39 to the precision of 8-byte reals, for the first guess
// of a decimal exponent.
constexpr int kLowestTen = -46;
const std::array<double, 86> kTensAsReals = [] {
    std::array<double, 86> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::pow(10.0, static_cast<int>(i) + kLowestTen);
    return t;
}();

// The decimal exponent of MAGNITUDE (above 0), or one next to it.
[[gnu::always_inline]] inline int decimalExponentGuess(float magnitude, Parts x) {
    const int top = x.e + std::bit_width(x.m) - 1;
    const int k = (top * 78913) >> 18;  // the floor of top log10(2): the exponent or the one below
    return static_cast<double>(magnitude) >= kTensAsReals[static_cast<std::size_t>(k + 1 - kLowestTen)] ? k + 1 : k;
}

// Q := the floor of M 2^E 10^P in 64-bit integers, with where its rest
// lies; false when P or the result is beyond them (P above 11 or below 0).
bool scaledFloorNarrow(Parts x, int p, std::uint64_t& q, Rest& rest) {
    constexpr int kNarrowScale = 11;  // M 10^11 < 2^61
    rest = Rest::None;
    if (p < 0 || p > kNarrowScale) return false;
    const std::uint64_t product = x.m * static_cast<std::uint64_t>(kTens[static_cast<std::size_t>(p)]);
    if (x.e >= 0) {
        if (std::bit_width(product) + x.e > 64) return false;
        q = product << x.e;
        return true;
    }
    const int s = -x.e;
    if (s >= 63) {
        q = 0;
        rest = product == 0 ? Rest::None : Rest::BelowHalf;  // below 2^61, half is 2^62 or more
        return true;
    }
    q = product >> s;
    const std::uint64_t divisor = std::uint64_t{1} << s;
    rest = restOf(product & (divisor - 1), divisor);
    return true;
}

// PRODUCT / 2^S (S from 0 to 63, PRODUCT below 2^62) rounded to the
// nearest integer, a half to the even neighbour: adding half a unit less
// one, and one more when the floor is odd, carries exactly when the rest is
// above half, or half and the floor odd.
[[gnu::always_inline]] inline std::uint64_t roundedShift(std::uint64_t product, int s) {
    if (s == 0) return product;
    return (product + (std::uint64_t{1} << (s - 1)) - 1 + (product >> s & 1)) >> s;
}

// The exponent of a text of std::to_chars in its exponent form ("e-05"
// from E to END).
int exponentAfter(const char* e, const char* end) {
    int value = 0;
    std::from_chars(e + (e[1] == '+' || e[1] == '-' ? 2 : 1), end, value);
    return e[1] == '-' ? -value : value;
}

// The text of std::to_chars in the exponent form with upper-case letters
// ("E", "NAN", "INF"), as the "%E" conversion writes them.
std::size_t scientificByLibrary(char* out, double value, int precision) {
    const std::to_chars_result r = std::to_chars(out, out + kNumberTextRoom, value, std::chars_format::scientific,
                                                 precision);
    for (char* c = out; c != r.ptr; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    return static_cast<std::size_t>(r.ptr - out);
}

}  // namespace

int significantFigures(float magnitude, int figures, char* digits) {
    figures = std::clamp(figures, 1, kMostFigures);
    if (figures <= kFastFigures) {
        const Parts x = partsOf(magnitude);
        int k = decimalExponentGuess(magnitude, x);
        for (int tries = 0; tries < 3; ++tries) {
            const int p = figures - 1 - k;
            Wide q = 0;
            Rest rest = Rest::None;
            std::uint64_t narrow = 0;
            if (scaledFloorNarrow(x, p, narrow, rest))
                q = narrow;
            else if (!scaledFloor(x, p, q, rest))
                break;
            if (q >= kTens[static_cast<std::size_t>(figures)]) {
                ++k;
                continue;
            }
            if (q < kTens[static_cast<std::size_t>(figures - 1)]) {
                --k;
                continue;
            }
            Wide n = rounded(q, rest);
            if (n == kTens[static_cast<std::size_t>(figures)]) {
                n = kTens[static_cast<std::size_t>(figures - 1)];
                ++k;
            }
            writeDigits(digits, static_cast<std::uint64_t>(n), figures);
            return k;
        }
    }
    char text[kNumberTextRoom];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                                                 std::chars_format::scientific, figures - 1);
    const char* e = std::find(text, r.ptr, 'e');
    digits[0] = text[0];
    if (figures > 1) std::memcpy(digits + 1, text + 2, static_cast<std::size_t>(figures - 1));
    return exponentAfter(e, r.ptr);
}

namespace {

// WHOLE, FRACTION := the integer part and the DECIMALS (at most 11)
// decimals, as an integer, of the finite VALUE's magnitude rounded to
// DECIMALS decimals: the integer part by a shift, the decimals from the
// fraction bits scaled by 10^DECIMALS; false when the integer part does not
// fit 64 bits.
bool fixedNumbers(float value, int decimals, std::uint64_t& whole, std::uint64_t& fraction) {
    const Parts x = partsOf(std::fabs(value));
    whole = 0;
    fraction = 0;
    Rest rest = Rest::None;
    if (x.e >= 0) {
        if (std::bit_width(x.m) + x.e > 64) return false;
        whole = std::uint64_t{x.m} << x.e;
    } else {
        const int s = -x.e;
        const std::uint64_t bits = s < 32 ? x.m & ((std::uint64_t{1} << s) - 1) : x.m;
        whole = s < 32 ? x.m >> s : 0;
        if (!scaledFloorNarrow({static_cast<std::uint32_t>(bits), x.e}, decimals, fraction, rest)) return false;
    }
    // A half rounds to even: the parity of the last digit shown.
    const bool odd = ((decimals > 0 ? fraction : whole) & 1) != 0;
    if (rest == Rest::AboveHalf || (rest == Rest::Half && odd)) ++fraction;
    const auto unit = static_cast<std::uint64_t>(kTens[static_cast<std::size_t>(decimals)]);
    if (fraction == unit) {
        fraction = 0;
        ++whole;
    }
    return true;
}

// Writes at OUT a minus sign when NEGATIVE, the digits of WHOLE and, when
// DECIMALS is above 0, the point and FRACTION in DECIMALS digits; gives the
// number of characters.
std::size_t writeFixedText(char* out, bool negative, std::uint64_t whole, std::uint64_t fraction, int decimals) {
    char* at = out;
    if (negative) *at++ = '-';
    const int wholeDigits = digitCount(whole);
    writeDigits(at, whole, wholeDigits);
    at += wholeDigits;
    if (decimals > 0) {
        *at++ = '.';
        writeDigits(at, fraction, decimals);
        at += decimals;
    }
    return static_cast<std::size_t>(at - out);
}

}  // namespace

std::size_t writeFixed(char* out, float value, int decimals) {
    decimals = std::clamp(decimals, 0, kMostDecimals);
    const bool negative = std::signbit(value);
    std::uint64_t whole = 0, fraction = 0;
    if (std::isfinite(value) && decimals <= 11 && fixedNumbers(value, decimals, whole, fraction))
        return writeFixedText(out, negative, whole, fraction, decimals);
    if (std::isfinite(value) && decimals <= kFastFigures) {
        Wide q = 0;
        Rest rest = Rest::None;
        if (scaledFloor(partsOf(std::fabs(value)), decimals, q, rest) && q < kFastLimit) {
            const auto n = static_cast<std::uint64_t>(rounded(q, rest));
            const auto unit = static_cast<std::uint64_t>(kTens[static_cast<std::size_t>(decimals)]);
            return writeFixedText(out, negative, n / unit, n % unit, decimals);
        }
    }
    const std::to_chars_result r = std::to_chars(out, out + kNumberTextRoom, static_cast<double>(value),
                                                 std::chars_format::fixed, decimals);
    return static_cast<std::size_t>(r.ptr - out);
}

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;

// Writes the field of WIDTH (8 or more) characters at OUT whose last 16
// characters are the bytes of LOW and then HIGH (the first character in the
// lowest byte), blanks in front of them in a wider field; in a narrower
// field the first characters of LOW are left out. A text put together in
// registers leaves them in two stores, and is never read back from memory
// byte by byte.
[[gnu::always_inline]] inline void putLastSixteen(char* out, int width, std::uint64_t low, std::uint64_t high) {
    char* const end = out + width;
    if (width >= 16) {
        if (width > 16) std::memset(out, ' ', static_cast<std::size_t>(width - 16));
        std::memcpy(end - 16, &low, 8);
    } else if (width > 8) {
        const std::uint64_t first = low >> (8 * (16 - width)) | high << (8 * (width - 8));
        std::memcpy(out, &first, 8);
    }
    std::memcpy(end - 8, &high, 8);
}

}  // namespace

bool putFixedField(char* field, int width, float value, int decimals) {
    if (decimals < 1 || decimals > 8 || width < 8) return false;
    // The magnitude is M 2^-S. Magnitudes from 2^23 on (the infinities and
    // NaN among them) have no fraction bits and do not fit; subnormals have
    // S = 149. A shift of 63 makes the same text as any larger one: the
    // rounded decimals of M 10^8 2^-63, below 2^51 2^-63, are 0.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased = bits >> 23 & 0xFFu;
    if (biased >= 150) return false;
    const std::uint64_t m = (bits & 0x7FFFFFu) | (biased != 0 ? 0x800000u : 0u);
    const int s = std::min(150 - static_cast<int>(std::max(biased, 1u)), 63);
    // The integer part by a shift; the decimals are the fraction bits
    // times 10^DECIMALS, shifted and rounded to the nearest, a half to
    // even.
    std::uint64_t whole = m >> s;
    const std::uint64_t unit = kTens64[static_cast<std::size_t>(decimals)];
    const std::uint64_t product = (m & ((std::uint64_t{1} << s) - 1)) * unit;  // below 2^51
    std::uint64_t fraction = roundedShift(product, s);
    if (fraction == unit) {
        fraction = 0;
        ++whole;
    }
    if (whole >= 100) return false;
    // The head, right-aligned in 8 bytes, the last in the highest byte:
    // the sign, the integer part and the point; its empty bytes become
    // blanks below.
    const std::uint64_t tens = (whole * 103) >> 10;
    const bool twoFigures = whole >= 10;
    std::uint64_t head = std::uint64_t{'.'} << 56 | ('0' + whole - 10 * tens) << 48;
    int headLength = 2;
    if (twoFigures) {
        head |= ('0' + tens) << 40;
        ++headLength;
    }
    if (std::signbit(value)) {
        head |= std::uint64_t{'-'} << (8 * (7 - headLength));
        ++headLength;
    }
    if (headLength + decimals > width) return false;
    // The last 16 characters are LOW and HIGH. The decimals end HIGH: the
    // last of the eight digits of the number, where they stand already; the
    // head ends just before them. Every character of the text has the
    // blank's bit set, so the blanks are laid under all of it.
    const std::uint64_t digits = eightDigits(static_cast<std::uint32_t>(fraction));
    const std::uint64_t high =
        kEightBlanks | (digits & ~std::uint64_t{0} << (8 * (8 - decimals))) | (head >> (8 * (decimals - 1)) >> 8);
    const std::uint64_t low = kEightBlanks | head << (8 * (8 - decimals));
    putLastSixteen(field, width, low, high);
    return true;
}

namespace {

// The magnitudes putEightFigureFixed may take (from 0.1 to below 10^7) have
// the biased binary exponents from kFirstFixedBinary (2^-4 to 2^-3, which
// holds 0.1) to kLastFixedBinary (2^23 to 2^24). For each of them, M (from
// 2^23 to below 2^24) at or above THRESHOLD puts the magnitude at or above
// the next power of ten, 10^(BELOW + 1); below it, the decimal exponent is
// BELOW. A threshold of 2^24 is never reached.
constexpr std::uint32_t kFirstFixedBinary = 123;
constexpr std::uint32_t kLastFixedBinary = 150;
struct FixedScale {
    std::uint32_t threshold;
    int below;
};
constexpr std::array<FixedScale, kLastFixedBinary - kFirstFixedBinary + 1> kFixedScales = [] {
    std::array<FixedScale, kLastFixedBinary - kFirstFixedBinary + 1> t{};
    constexpr std::uint64_t kTop = std::uint64_t{1} << 24;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The magnitudes are M 2^-S: is 10^J at most M 2^-S?
        const int s = static_cast<int>(kLastFixedBinary - kFirstFixedBinary) - static_cast<int>(i);
        auto atMost = [&](int j, std::uint64_t m) {
            return j >= 0 ? (kTens64[static_cast<std::size_t>(j)] << s) <= m
                          : (std::uint64_t{1} << s) <= m * kTens64[static_cast<std::size_t>(-j)];
        };
        int below = -2;
        while (atMost(below + 1, kTop / 2)) ++below;
        // The least M with 10^(BELOW + 1) at most M 2^-S.
        const int j = below + 1;
        std::uint64_t threshold = j >= 0 ? kTens64[static_cast<std::size_t>(j)] << s
                                         : ((std::uint64_t{1} << s) + kTens64[static_cast<std::size_t>(-j)] - 1) /
                                               kTens64[static_cast<std::size_t>(-j)];
        t[i] = {static_cast<std::uint32_t>(std::min(threshold, kTop)), below};
    }
    return t;
}();

// The text of putEightFigureFixed for VALUE as the bytes of LOW and HIGH
// (the last 16 characters of the field, the first character in the lowest
// byte); false for the values it refuses.
[[gnu::always_inline]] inline bool eightFigureText(float value, std::uint64_t& low, std::uint64_t& high) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Zero, the subnormals, the infinities and NaN fall outside the table.
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    if (biased - kFirstFixedBinary > kLastFixedBinary - kFirstFixedBinary) return false;
    const FixedScale scale = kFixedScales[biased - kFirstFixedBinary];
    const std::uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
    int exponent = scale.below + (m >= scale.threshold ? 1 : 0);
    if (exponent < -1 || exponent > 6) return false;
    // The figures: M 10^(7 - EXPONENT) 2^-S, from 10^7 to below 10^8,
    // rounded to an integer, a half to even.
    const int s = static_cast<int>(kLastFixedBinary - biased);
    const std::uint64_t product = m * kTens64[static_cast<std::size_t>(7 - exponent)];  // below 2^51
    std::uint64_t n = roundedShift(product, s);
    if (n == kTens64[8]) {
        if (exponent == 6) return false;
        n = kTens64[7];
        ++exponent;
    }
    // With W = EXPONENT + 1 figures before the point, the first figure is
    // the last character of LOW, the sign (or a blank) the one before; the
    // other W - 1 figures, the point and the remaining figures fill HIGH.
    // Without figures before the point, "0." ends LOW and the figures fill
    // HIGH.
    const std::uint64_t digits = eightDigits(static_cast<std::uint32_t>(n));
    const std::uint64_t sign = (bits >> 31) != 0 ? '-' : ' ';
    if (exponent < 0) {
        high = digits;
        low = (kEightBlanks >> 24) | sign << 40 | std::uint64_t{'0'} << 48 | std::uint64_t{'.'} << 56;
    } else {
        const int w = exponent + 1;
        const std::uint64_t before = (std::uint64_t{1} << (8 * w)) - 1;
        high = (digits & before) >> 8 | std::uint64_t{'.'} << (8 * (w - 1)) | (digits & ~before);
        low = (kEightBlanks >> 16) | sign << 48 | digits << 56;
    }
    return true;
}

}  // namespace

bool putEightFigureFixed(char* out, int width, float value) {
    std::uint64_t low = 0, high = 0;
    if (!eightFigureText(value, low, high)) return false;
    putLastSixteen(out, width, low, high);
    return true;
}

bool putEightFigureField(char* out, float value) {
    std::uint64_t low = 0, high = 0;
    if (!eightFigureText(value, low, high)) return false;
    // Columns 1 to 11 the figures (LOW's last three characters and HIGH),
    // 12 to 15 blank.
    const std::uint64_t first = low >> 40 | high << 24;
    std::memcpy(out, &first, 8);
    std::memcpy(out + 3, &high, 8);
    std::memcpy(out + 11, &kEightBlanks, 4);
    return true;
}

std::size_t writeScientific(char* out, float value, int precision) {
    precision = std::clamp(precision, 0, kMostFigures - 1);
    if (!std::isfinite(value)) return scientificByLibrary(out, static_cast<double>(value), precision);
    char* at = out;
    if (std::signbit(value)) *at++ = '-';
    char digits[kMostFigures];
    int exponent = 0;
    if (value == 0.0f) {
        std::fill_n(digits, precision + 1, '0');
    } else {
        exponent = significantFigures(std::fabs(value), precision + 1, digits);
    }
    *at++ = digits[0];
    if (precision > 0) {
        *at++ = '.';
        std::memcpy(at, digits + 1, static_cast<std::size_t>(precision));
        at += precision;
    }
    at += writeExponent(at, exponent);
    return static_cast<std::size_t>(at - out);
}

std::size_t writeScientific(char* out, double value, int precision) {
    return scientificByLibrary(out, value, std::clamp(precision, 0, kMostFigures - 1));
}

std::size_t writeInteger(char* out, long long value) {
    return static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - out);
}

void putIntegerField(char* out, int width, long long value) {
    const auto columns = static_cast<std::size_t>(std::max(width, 0));
    char text[20];
    const std::size_t length = writeInteger(text, value);
    if (length > columns) {
        std::fill_n(out, columns, '*');
        return;
    }
    std::fill_n(out, columns - length, ' ');
    copyText(out + columns - length, text, length);
}

std::size_t writeExponent(char* out, int exponent) {
    out[0] = 'E';
    out[1] = exponent < 0 ? '-' : '+';
    const int size = exponent < 0 ? -exponent : exponent;
    const int count = size >= 100 ? 3 : 2;
    writeDigits(out + 2, static_cast<std::uint64_t>(size), count);
    return 2 + static_cast<std::size_t>(count);
}

}  // namespace services
