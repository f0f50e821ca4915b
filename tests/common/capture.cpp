#include "tests/common/capture.h"

#include "services/assertions.h"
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

bool CapturedRunTest::printed(const std::string& line) const {
    for (const std::string& l : lines(cap.out()))
        if (l == line) return true;
    return false;
}

std::string CapturedRunTest::decoded(std::string_view label) {
    services::FixedString e = services::newErrorText();
    services::dcdev(label, e);
    return std::string(e.trimmed());
}

}  // namespace testing_support
