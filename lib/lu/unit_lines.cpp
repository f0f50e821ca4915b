// Lines on the units of the LU solves' control arrays.
#include "lu/unit_lines.h"

#include <algorithm>
#include <cstdio>

#include "services/line_writer.h"
#include "services/strings.h"

namespace solve::unit_lines {

namespace {

// Beside the 8 title columns a line has 72 left: seven integers of 10 (78 in all), six reals of 12
// (exactly 80) or three pairs of 20 (68).
constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kTitleWidth = 8;

// Writes TITLE with the FIELDS after it: on the title's line when the title
// fits in kTitleWidth columns, else from the next line; further lines begin
// with kTitleWidth blanks.
template <class Fields>
void writeList(int unit, std::string_view title, std::size_t count, Fields field) {
    if (unit <= 0) return;
    std::string line(title);
    // A title of exactly 8 characters still shares its line with the values; one of 9 is written
    // alone and the values start on an indented line.
    if (line.size() > kTitleWidth) {
        writeLine(unit, line);
        line.clear();
    }
    line.resize(kTitleWidth, ' ');
    bool pending = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string text = field(i);
        // A line breaks only once it holds a field, so a field too wide for 80 columns is written
        // overlong rather than after an empty line.
        if (pending && line.size() + text.size() > kLineWidth) {
            writeLine(unit, line);
            line.assign(kTitleWidth, ' ');
        }
        line += text;
        pending = true;
    }
    // With no values a short title is still written, padded to 8 columns; a long one is already
    // out, so no blank line follows it.
    if (pending || title.size() <= kTitleWidth) writeLine(unit, line);
}

}  // namespace

int shownCount(int count, int level) { return level >= 4 ? count : std::min(count, 10); }

std::string intField(std::int64_t value, int width) { return services::rightJustifiedOrStars(value, width); }

std::string realField(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%12.4E", static_cast<double>(value));
    return text;
}

std::string logicalField(bool value) { return value ? " T" : " F"; }

void writeLine(int unit, std::string_view line) {
    if (unit > 0) services::qvtowe('f', unit, 'a', line);
}

void writeInts(int unit, std::string_view title, std::span<const std::int32_t> values) {
    writeList(unit, title, values.size(), [&](std::size_t i) { return intField(values[i]); });
}

void writeReals(int unit, std::string_view title, std::span<const float> values) {
    writeList(unit, title, values.size(), [&](std::size_t i) { return realField(values[i]); });
}

void writePairs(int unit, std::string_view title, std::span<const std::int32_t> rows,
                std::span<const float> values) {
    // The shorter span sets the count, so neither is read past its end.
    const std::size_t count = std::min(rows.size(), values.size());
    writeList(unit, title, count, [&](std::size_t i) {
        return intField(rows[i], 8) + realField(values[i]);
    });
}

}  // namespace solve::unit_lines
