/*
 * Turns captured terminal text into lines that tests can compare, and builds the texts and records
 * they compare against. The output checks here split the capture with lines() and then look for
 * whole lines, so blanks inside a line count. The set-up helpers change run-control and unit state
 * shared by the whole process, so startRunControl comes before connectLog, whose LOG settings it
 * would otherwise reset.
 */
#include "tests/common/capture.h"

#include <algorithm>
#include <cstdint>

#include "platform/io_status.h"
#include "platform/text_units.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/common/units.h"

namespace testing_support {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a new line still counts, and a final new line adds no empty line:
        // "a\nb" and "a\nb\n" both give "a", "b", while "a\n\nb" keeps the empty line between.
        if (end == std::string::npos) end = text.size();
        out.emplace_back(text, pos, end - pos);
        pos = end + 1;
    }
    return out;
}

std::vector<std::string> joinedLines(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const std::vector<std::string>& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::string> statusTextBlock(int status) {
    return {kBlankLine, " %% Lahey error message is:", " " + platform::statusText(status), kBlankLine};
}

std::string framedRecord(const std::string& payload) {
    const auto length = static_cast<std::int32_t>(payload.size());
    // The marker is the length in the machine's own byte order; a payload of 5 bytes makes a
    // record of 4 + 5 + 4 = 13.
    const std::string marker(reinterpret_cast<const char*>(&length), 4);
    return marker + payload + marker;
}

std::string joinedFrom(const std::vector<std::string>& l, std::size_t from) {
    std::string out;
    // Each line from FROM on needs at least one character, since substr(1) throws on an empty one.
    for (std::size_t i = from; i < l.size(); ++i) out += l[i].substr(1);
    return out;
}

bool containsRun(const std::vector<std::string>& got, const std::vector<std::string>& wanted) {
    return std::search(got.begin(), got.end(), wanted.begin(), wanted.end()) != got.end();
}

std::string traceLine(const std::string& routine) {
    std::string field = routine;
    // Only short names are padded: "ABC" gets three blanks before the parenthesis, and a name
    // longer than 6 stays whole.
    if (field.size() < 6) field.resize(6, ' ');
    return "   (ERROR RETURN FROM ROUTINE: " + field + ")";
}

bool adviceWritten(const std::string& output) {
    const std::vector<std::string> all = lines(output);
    return std::find(all.begin(), all.end(), "   " + std::string(56, '%')) != all.end();
}

void startRunControl() {
    services::resetRunControl();
    services::setRunControlDefaults(34000);
    freshUnitPool();
}

bool connectLog(int unit, const std::string& name, int width, char setting) {
    // On this failure the run-control settings are still untouched.
    if (platform::createTextFile(unit, name) != 0) return false;
    platform::writeThrough(unit);
    services::FixedString err = services::newErrorText();
    int u = unit;
    services::qvunit("w" + std::to_string(width), u, err);
    services::runLetter(19) = setting;
    services::runInt(3) = unit;
    return !services::isError(err.view());
}

bool CapturedRunTest::printed(const std::string& line) const {
    // Compared exactly, leading and trailing blanks included, unlike in contentsFailure, which
    // trims the end of each captured line.
    for (const std::string& l : lines(cap.out()))
        if (l == line) return true;
    return false;
}

std::string CapturedRunTest::decoded(std::string_view label) {
    // A separate error text, so that the fixture's err keeps what the routine under test left in
    // it.
    services::FixedString e = services::newErrorText();
    services::dcdev(label, e);
    return std::string(e.trimmed());
}

::testing::AssertionResult contentsFailure(std::string_view err, const std::string& output, const std::string& check,
                                           const std::string& file) {
    const std::string text = "E-Unexpected contents of " + file;
    const std::vector<std::string> got = lines(output);
    const auto shown = [&got](const std::string& line) {
        for (const std::string& l : got)
            if (services::trimRight(l) == line) return true;
        return false;
    };
    if (services::trimRight(err) != text) return ::testing::AssertionFailure() << "error text " << err;
    if (!shown("   (" + check + ")")) return ::testing::AssertionFailure() << "no line (" << check << ")\n" << output;
    // The pieces are searched for in the whole text, not line by line, so they may stand on
    // different lines. The slash and quote around the name make it the full last part of a path:
    // "b.dat" is not found in "/tmp/ab.dat'".
    if (output.find(" %% The contents of the file '") == std::string::npos ||
        output.find("/" + file + "'") == std::string::npos || output.find("  are not as expected") == std::string::npos)
        return ::testing::AssertionFailure() << "the file is not named:\n" << output;
    if (!shown("   (" + text + ")")) return ::testing::AssertionFailure() << "no line (" << text << ")\n" << output;
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
