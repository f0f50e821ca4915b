/*
 * Frames a payload between two marks. Each mark holds a number times 4, with the count of its
 * further bytes in the two low bits, which is why one byte reaches only 63.
 */
#include "tests/common/other_layout.h"

namespace testing_support {

int otherLayoutExtraBytes(std::int64_t v) { return v <= 63 ? 0 : v <= 16383 ? 1 : v <= 4194303 ? 2 : 3; }

std::string otherLayoutRecord(const std::string& payload) {
    const auto length = static_cast<std::int64_t>(payload.size());
    const int lead = otherLayoutExtraBytes(length);
    // 100 bytes give lead 1 and value 401, stored low byte first as 0x91 0x01. Then back is 102
    // and its mark 409, stored high byte first as 0x01 0x99.
    const auto leadValue = static_cast<std::uint32_t>(4 * length + lead);
    std::string out;
    for (int i = 0; i <= lead; ++i) out.push_back(static_cast<char>(leadValue >> (8 * i)));
    out += payload;
    const std::int64_t back = length + lead + 1;
    const int trail = otherLayoutExtraBytes(back);
    const auto trailValue = static_cast<std::uint32_t>(4 * back + trail);
    for (int i = trail; i >= 0; --i) out.push_back(static_cast<char>(trailValue >> (8 * i)));
    return out;
}

}  // namespace testing_support
