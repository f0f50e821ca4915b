// The value fields of Display tables, written without printf, set beside
// the printf form they had (kept here), for every width and number of
// decimals a table can take, on reals chosen to stress the rounding and the
// change between the fixed and the exponent form, and on random reals.
#include "textdata/display_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "services/formatter.h"
#include "tests/common/float_cases.h"

namespace {

// The value field as it was made with printf.
std::string printfDisplayReal(float v, int d, int w) {
    const float up = static_cast<float>(std::pow(10.0, w - d - 1)) - 1.0f;
    const float low = -(up * 0.1f);
    std::string text;
    char buf[64];
    if (std::isgreater(v, low) && std::isless(v, up)) {
        std::snprintf(buf, sizeof buf, "%#.*f", d, v == 0.0f ? 0.0 : static_cast<double>(v));
        text = buf;
    } else if (std::isnan(v) || std::isinf(v)) {
        text = services::formatReal(v);
    } else {
        std::snprintf(buf, sizeof buf, "%.*E", std::max(d - 1, 0), std::fabs(static_cast<double>(v)));
        const std::string plain = buf;
        const std::size_t e = plain.find('E');
        std::string digits = plain.substr(0, e);
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        if (d == 0) digits.clear();
        const int exponent = std::atoi(plain.c_str() + e + 1) + 1;
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text = std::string(v < 0 ? "-" : "") + "0." + digits + buf;
        if (text.size() == static_cast<std::size_t>(w) + 1) text.erase(text.find("0."), 1);
    }
    if (text.size() > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

std::string displayReal(float v, int d, int w) {
    std::string field(static_cast<std::size_t>(w), '?');
    textdata::putDisplayReal(field.data(), v, d, w);
    return field;
}

// Every (decimals, width) a table takes: the width is the larger of the
// least width asked for (3 or more), 6 and the decimals plus 6, and a
// value with its blank fits 40 columns.
std::vector<std::pair<int, int>> everySetting() {
    std::vector<std::pair<int, int>> settings;
    for (int d = 0; d + 6 <= 39; ++d)
        for (int w = std::max(6, d + 6); w <= 39; ++w) settings.emplace_back(d, w);
    return settings;
}

TEST(DisplayFields, AsTheirPrintfFormForEverySettingOnTheHardCases) {
    const std::vector<float> hard = float_cases::hardCases();
    for (const auto& [d, w] : everySetting()) {
        std::vector<float> cases = hard;
        // The bounds of the fixed form of this field, and where a value
        // rounded to the field's decimals no longer fits it.
        const double top = std::pow(10.0, w - d - 1);
        for (const double edge : {top, top - 1.0, top / 10.0, top - 0.5 * std::pow(10.0, -d)}) {
            float_cases::withNeighbours(cases, static_cast<float>(edge), 2);
            float_cases::withNeighbours(cases, static_cast<float>(-edge), 2);
        }
        for (const float v : cases)
            ASSERT_EQ(displayReal(v, d, w), printfDisplayReal(v, d, w)) << v << " with " << d << " decimals in " << w;
    }
}

TEST(DisplayFields, AsTheirPrintfFormOnRandomReals) {
    const std::vector<std::pair<int, int>> settings = everySetting();
    float_cases::RandomReals random(78);
    int differ = 0;
    std::string first;
    for (int i = 0; i < float_cases::kRandomCount; ++i) {
        const float v = random.next();
        // Mostly the settings of the example's tables, every other one too.
        const std::uint64_t pick = random.raw();
        const auto& [d, w] = pick % 4 == 0 ? settings[(pick >> 8) % settings.size()] : std::pair<int, int>{6, 12};
        char field[40];
        textdata::putDisplayReal(field, v, d, w);
        if (std::string_view(field, static_cast<std::size_t>(w)) != printfDisplayReal(v, d, w) && differ++ == 0) {
            char shown[64];
            std::snprintf(shown, sizeof shown, "%a with %d decimals in %d", static_cast<double>(v), d, w);
            first = shown;
        }
    }
    EXPECT_EQ(differ, 0) << "first: " << first;
}

}  // namespace
