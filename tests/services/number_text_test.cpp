// The number texts written without printf, set beside printf itself: the
// conversions "%.*f", "%.*E" and "%*lld" for every precision the writers
// use, on reals chosen to stress the rounding and on random ones; and the
// "%r" edit of the formatter with the real field of text files, against
// their former printf forms kept here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "services/formatter.h"
#include "services/number_text.h"
#include "services/strings.h"
#include "tests/common/float_cases.h"

namespace {

using services::kNumberTextRoom;

std::string printed(const char* format, int precision, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

std::string fixedText(float v, int decimals) {
    char text[kNumberTextRoom];
    return std::string(text, services::writeFixed(text, v, decimals));
}

template <class Real>
std::string scientificText(Real v, int precision) {
    char text[kNumberTextRoom];
    return std::string(text, services::writeScientific(text, v, precision));
}

// The "%r" edit as the formatter made it with printf.
std::string printfRealEdit(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const double v = value;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7E", std::fabs(v));
    const std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 7);
    const int exponent = std::atoi(buf + 10);
    std::string out = std::signbit(value) && v != 0.0 ? "-" : "";
    if (v == 0.0) return "0.0000000";
    if (exponent >= -1 && exponent <= 7) {
        if (exponent == -1) {
            out += "0." + digits;
        } else {
            out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        }
        return out;
    }
    std::snprintf(buf, sizeof buf, "%.8E", std::fabs(v));
    std::string text = buf;
    std::size_t e = text.find('E');
    int exp = std::atoi(text.c_str() + e + 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    return out + text.substr(0, e) + tail;
}

// The real field of text files made from the "%r" edit TEXT.
std::string realFieldOf(const std::string& text) {
    const bool fixed = text.find('E') == std::string::npos && std::isdigit(static_cast<unsigned char>(text.back()));
    const std::size_t body = fixed ? 11 : 15;
    std::string out;
    if (text.size() < body) out.assign(body - text.size(), ' ');
    out += text;
    if (fixed) out.append(4, ' ');
    return out;
}

// The real field of text files as it was made from printfRealEdit.
std::string printfRealField(float value) { return realFieldOf(printfRealEdit(value)); }

// An integer field as it was made with printf.
std::string printfIntegerField(long long n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*lld", width, n);
    std::string text = buf;
    if (text.size() > static_cast<std::size_t>(std::max(width, 0))) text.assign(static_cast<std::size_t>(width), '*');
    return text;
}

TEST(NumberText, FixedAndExponentFormsAsPrintfOnTheHardCases) {
    for (const float v : float_cases::hardCases()) {
        for (int p = 0; p <= 20; ++p) {
            ASSERT_EQ(fixedText(v, p), printed("%.*f", p, v)) << v << " with " << p << " decimals";
            ASSERT_EQ(scientificText(v, p), printed("%.*E", p, v)) << v << " with precision " << p;
        }
        // Many figures leave the integer path.
        for (const int p : {25, 31, 40, services::kMostDecimals}) {
            ASSERT_EQ(fixedText(v, p), printed("%.*f", p, v)) << v << " with " << p << " decimals";
            ASSERT_EQ(scientificText(v, std::min(p, services::kMostFigures - 1)),
                      printed("%.*E", std::min(p, services::kMostFigures - 1), v))
                << v;
        }
        const double wide = static_cast<double>(v) * (1.0 + 1e-12);
        ASSERT_EQ(scientificText(wide, 11), printed("%.*E", 11, wide)) << wide;
    }
}

TEST(NumberText, FixedAndExponentFormsAsPrintfOnRandomReals) {
    float_cases::RandomReals random(75);
    int differ = 0;
    std::string first;
    for (int i = 0; i < float_cases::kRandomCount / 10; ++i) {
        const float v = random.next();
        const int p = static_cast<int>(random.raw() % 19);
        const bool fixedSame = fixedText(v, p) == printed("%.*f", p, v);
        const bool exponentSame = scientificText(v, p) == printed("%.*E", p, v);
        if ((!fixedSame || !exponentSame) && differ++ == 0)
            first = printed("%.*a", 8, v) + " with precision " + std::to_string(p);
    }
    EXPECT_EQ(differ, 0) << "first: " << first;
}

TEST(NumberText, SignificantFiguresCarryIntoTheNextExponent) {
    char digits[services::kMostFigures];
    EXPECT_EQ(services::significantFigures(9.99999f, 3, digits), 1);
    EXPECT_EQ(std::string_view(digits, 3), "100");
    EXPECT_EQ(services::significantFigures(0.0125f, 2, digits), -2);
    EXPECT_EQ(std::string_view(digits, 2), "13");  // the real nearest 0.0125 lies a little above it
    EXPECT_EQ(services::significantFigures(0.35f, 1, digits), -1);
    EXPECT_EQ(std::string_view(digits, 1), "3");  // the real nearest 0.35 lies a little below it
    EXPECT_EQ(services::significantFigures(2.5f, 1, digits), 0);
    EXPECT_EQ(std::string_view(digits, 1), "2");  // an exact tie goes to the even figure
}

// The fields written in place change nothing outside their columns, at
// every width they take, and nothing at all for a value they refuse.
// putEightFigureFixed takes the values whose eight figures have the point
// among them or after "0."; putFixedField those below 100 in magnitude.
TEST(NumberText, FixedFieldsStayInTheirColumns) {
    constexpr std::size_t kBefore = 8;
    auto check = [](const std::string& buffer, int width, const std::string& field) {
        const auto columns = static_cast<std::size_t>(width);
        EXPECT_EQ(buffer.substr(0, kBefore), std::string(kBefore, '#'));
        EXPECT_EQ(buffer.substr(kBefore + columns), std::string(buffer.size() - kBefore - columns, '#'));
        if (field.empty()) {
            EXPECT_EQ(buffer.substr(kBefore, columns), std::string(columns, '#'));
        } else {
            ASSERT_LE(field.size(), columns);
            EXPECT_EQ(buffer.substr(kBefore, columns), std::string(columns - field.size(), ' ') + field);
        }
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Figures {
        float v;
        const char* text;  // empty: refused
    };
    const Figures figures[] = {
        {0.1f, "0.10000000"},      {-0.12345678f, "-0.12345678"}, {1.0f, "1.0000000"},
        {-2.5f, "-2.5000000"},     {9999999.0f, "9999999.0"},     {1234.5677f, "1234.5677"},
        {0.099999994f, ""},        {12345678.0f, ""},             {-99999999.0f, ""},
        {0.0f, ""},                {-0.0f, ""},                   {1e-20f, ""},
        {3e38f, ""},               {nan, ""},                     {inf, ""},
    };
    for (const Figures& f : figures) {
        for (int width = 11; width <= 16; ++width) {
            SCOPED_TRACE(std::to_string(f.v) + " in " + std::to_string(width));
            std::string buffer(40, '#');
            EXPECT_EQ(services::putEightFigureFixed(buffer.data() + kBefore, width, f.v), *f.text != '\0');
            check(buffer, width, f.text);
        }
    }
    for (const float v : {0.5f, -0.25f, 99.99f, -9.875f, 0.0f, -0.0f, 1e-30f, 5.0e-7f, 99.9999999f, 100.0f, -250.0f,
                          nan, inf}) {
        for (int decimals = 1; decimals <= 8; ++decimals) {
            for (int width = 8; width <= 40; ++width) {
                SCOPED_TRACE(std::to_string(v) + " with " + std::to_string(decimals) + " in " + std::to_string(width));
                std::string buffer(56, '#');
                const bool put = services::putFixedField(buffer.data() + kBefore, width, v, decimals);
                check(buffer, width, put ? fixedText(v, decimals) : "");
                if (put) {
                    EXPECT_LT(std::fabs(v), 100.0f);
                }
            }
        }
    }
}

// putFixedField against writeFixed, the path of every other value: the
// same text right-justified when its integer part has at most two figures
// and it fits the field, a refusal otherwise, and nothing written outside
// the field. The hard cases and their tenfold and hundredfold multiples
// (ties and near-ties at every decimal the field takes), and random
// magnitudes below 128 (every bit pattern there, subnormals included),
// for every number of decimals.
TEST(NumberText, FixedFieldAsWriteFixed) {
    constexpr std::size_t kBefore = 8;
    constexpr int kWidths[] = {8, 9, 11, 12, 14, 15, 16, 17, 24};
    // The first difference, or an empty text.
    auto differs = [](float v, int decimals, int width) -> std::string {
        std::string buffer(48, '#');
        const bool put = services::putFixedField(buffer.data() + kBefore, width, v, decimals);
        char text[kNumberTextRoom];
        const std::string_view fixed(text, services::writeFixed(text, v, decimals));
        const std::size_t point = fixed.find('.');
        const bool wanted = point - (std::signbit(v) ? 1 : 0) <= 2 && fixed.size() <= static_cast<std::size_t>(width);
        const auto columns = static_cast<std::size_t>(width);
        std::string want(buffer.size(), '#');
        if (wanted) want.replace(kBefore, columns, std::string(columns - fixed.size(), ' ') + std::string(fixed));
        if (put == wanted && buffer == want) return "";
        char shown[96];
        std::snprintf(shown, sizeof shown, "%a with %d decimals in %d: ", static_cast<double>(v), decimals, width);
        return shown + buffer;
    };
    std::vector<float> hard = float_cases::hardCases();
    for (const float v : float_cases::hardCases()) {
        hard.push_back(v * 10.0f);
        hard.push_back(v * 100.0f);
    }
    for (const float v : hard)
        for (int decimals = 1; decimals <= 8; ++decimals)
            for (const int width : kWidths) ASSERT_EQ(differs(v, decimals, width), "");
    std::mt19937_64 engine(79);
    constexpr std::uint32_t kBelow128 = 0x43000000u;  // the bits of 128.0f
    for (int decimals = 1; decimals <= 8; ++decimals) {
        int differ = 0;
        std::string first;
        for (int i = 0; i < float_cases::kRandomCount / 5; ++i) {
            const std::uint64_t r = engine();
            const auto bits = static_cast<std::uint32_t>(r % kBelow128) | static_cast<std::uint32_t>(r >> 63) << 31;
            const std::string d = differs(std::bit_cast<float>(bits), decimals, kWidths[(r >> 40) % std::size(kWidths)]);
            if (!d.empty() && differ++ == 0) first = d;
        }
        EXPECT_EQ(differ, 0) << "first: " << first;
    }
}

// The eight-figure fixed form written in place, set beside the general
// "%r" edit (significant figures, then the point placed) densely where it
// is hardest: every binary exponent of the form's range and the two next
// to it at both ends of their mantissas, the neighbours of every power of
// ten and of the values that round up to one, and random bit patterns of
// the range.
TEST(NumberText, EightFigureFixedAsTheGeneralEdit) {
    std::vector<float> values;
    for (std::uint32_t biased = 122; biased <= 151; ++biased) {
        for (std::uint32_t m = 0; m < 2048; ++m) {
            values.push_back(std::bit_cast<float>(biased << 23 | m));
            values.push_back(std::bit_cast<float>(biased << 23 | (0x7FFFFFu - m)));
        }
    }
    for (int k = -2; k <= 8; ++k) {
        float_cases::withNeighbours(values, static_cast<float>(std::pow(10.0, k)), 2048);
        float_cases::withNeighbours(values, static_cast<float>(std::pow(10.0, k) * (1.0 - 0.5e-8)), 2048);
    }
    float_cases::RandomReals random(78);
    for (int i = 0; i < float_cases::kRandomCount / 4; ++i) {
        const auto bits = static_cast<std::uint32_t>(random.raw());
        values.push_back(std::bit_cast<float>((122 + (bits >> 23) % 30) << 23 | (bits & 0x7FFFFFu)));
    }
    int differ = 0;
    std::string first;
    for (const float magnitude : values) {
        for (const float v : {magnitude, -magnitude}) {
            char edit[kNumberTextRoom], field[kNumberTextRoom];
            const std::string expected = realFieldOf(std::string(edit, services::writeRealEdit(edit, v)));
            const std::string_view got(field, services::writeRealField(field, v));
            std::string placed(11, '#');
            const bool put = services::putEightFigureFixed(placed.data(), 11, v);
            const bool fits = expected.ends_with("    ") && std::fabs(v) < 1.0e7f;
            if ((got != expected || put != fits || (put && placed + "    " != expected)) && differ++ == 0)
                first = printed("%.*a", 8, v);
        }
    }
    EXPECT_EQ(differ, 0) << "first: " << first;
}

TEST(NumberText, IntegerFieldsAsPrintf) {
    constexpr long long kLowest = std::numeric_limits<long long>::min();
    constexpr long long kHighest = std::numeric_limits<long long>::max();
    for (const long long n : {0LL, 1LL, -1LL, 9LL, 10LL, -10LL, 99999LL, 100000LL, 2147483647LL, -2147483648LL,
                              9999999999LL, -999999999LL, kLowest, kHighest}) {
        char digits[24];
        EXPECT_EQ(std::string(digits, services::writeInteger(digits, n)), std::to_string(n));
        for (int width : {1, 3, 4, 5, 10, 11, 12, 20, 25}) {
            std::string field(static_cast<std::size_t>(width), '?');
            services::putIntegerField(field.data(), width, n);
            EXPECT_EQ(field, printfIntegerField(n, width)) << n << " in " << width;
        }
    }
    float_cases::RandomReals random(76);
    for (int i = 0; i < float_cases::kRandomCount / 10; ++i) {
        const auto n = static_cast<long long>(random.raw()) >> (random.raw() % 63);
        char field[12];
        services::putIntegerField(field, 11, n);
        ASSERT_EQ(std::string_view(field, 11), printfIntegerField(n, 11)) << n;
    }
    EXPECT_EQ(services::rightJustified(42, 5), "   42");
    EXPECT_EQ(services::rightJustified(42, -5), "42   ");
    EXPECT_EQ(services::rightJustified(-123456, 3), "-123456");
}

TEST(NumberText, RealEditAndRealFieldAsTheirPrintfFormsOnTheHardCases) {
    for (const float v : float_cases::hardCases()) {
        ASSERT_EQ(services::formatReal(v), printfRealEdit(v)) << v;
        ASSERT_EQ(services::formatRealField(v), printfRealField(v)) << v;
    }
    // The edges of the fixed form: 0.1 and 10^8 once rounded to 8 figures.
    EXPECT_EQ(services::formatReal(0.1f), "0.10000000");
    EXPECT_EQ(services::formatReal(0.099999994f), "9.99999940E-02");
    EXPECT_EQ(services::formatReal(12345678.0f), "12345678.");
    EXPECT_EQ(services::formatRealField(12345678.0f), "      12345678.");
    EXPECT_EQ(services::formatReal(99999999.0f), "1.00000000E+08");
    EXPECT_EQ(services::formatReal(-0.0f), "0.0000000");
}

TEST(NumberText, RealEditAndRealFieldAsTheirPrintfFormsOnRandomReals) {
    float_cases::RandomReals random(77);
    int differ = 0;
    std::string first;
    for (int i = 0; i < float_cases::kRandomCount; ++i) {
        const float v = random.next();
        char edit[kNumberTextRoom], field[kNumberTextRoom];
        const std::string_view newEdit(edit, services::writeRealEdit(edit, v));
        const std::string_view newField(field, services::writeRealField(field, v));
        if ((newEdit != printfRealEdit(v) || newField != printfRealField(v)) && differ++ == 0)
            first = printed("%.*a", 8, v);
    }
    EXPECT_EQ(differ, 0) << "first: " << first;
}

}  // namespace
