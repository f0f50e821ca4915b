#include "tests/common/scratch.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/files.h"

namespace testing_support {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (previous_ / "scratch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::writeFile(const std::string& name, const std::string& text) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << text;
    return (path_ / name).string();
}

std::string ScratchDir::readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

FullFile::FullFile(std::string name, std::int64_t bytes) : name_(std::move(name)) {
    if (!std::filesystem::exists(name_)) std::ofstream(name_, std::ios::binary);
    platform::failWritesAfter(std::filesystem::path(name_).filename().string(), bytes);
}

FullFile::~FullFile() { platform::failWritesAfter("", 0); }

void closeAllUnits() {
    for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit)
        platform::closeUnit(unit);
}

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value)
        setenv(name_.c_str(), value->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

EnvVar::~EnvVar() {
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

}  // namespace testing_support
