#include "tests/common/capture.h"

#include "services/run_control.h"

namespace testing_support {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        out.emplace_back(text, pos, end - pos);
        pos = end + 1;
    }
    return out;
}

void startRunControl() {
    services::resetRunControl();
    services::setRunControlDefaults(34000);
}

}  // namespace testing_support
