// Shared pieces of the file-layer tests: a scratch folder per test with
// every unit closed afterwards, and records framed by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/common/scratch.h"

namespace testing_support {

class UnitTest : public ::testing::Test {
protected:
    void TearDown() override { closeAllUnits(); }
    ScratchDir scratch;
};

// The 4 bytes of VALUE, little-endian.
inline std::string int32Bytes(std::int32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// One record in this program's layout: length, bytes, length.
inline std::string framed(std::string_view payload) {
    auto length = static_cast<std::int32_t>(payload.size());
    return int32Bytes(length) + std::string(payload) + int32Bytes(length);
}

// Compares two byte strings, naming the first difference rather than
// printing them whole.
inline ::testing::AssertionResult sameBytes(std::string_view got, std::string_view wanted) {
    if (got == wanted) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << wanted.size()
                                         << ", first difference at byte " << at;
}

// The text held in a field.
inline std::string text(std::span<const char> field) { return {field.begin(), field.end()}; }

}  // namespace testing_support
