/*
 * Gives tests objects that change the file system or the state of the process and undo the change
 * in their destructors. The current folder, the environment and the write-failure hook belong to
 * the whole process, so nested objects must go in reverse order of their making. A ScratchDir
 * therefore comes first, before the files and mounts made inside it.
 */
#include "tests/common/scratch.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace testing_support {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (previous_ / "scratch-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, which
    // afterwards holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    // The locks of the files written here go with the folder.
    platform::forgetWrittenFiles();
    // The error_code overloads keep the destructor from throwing. Going back first avoids leaving
    // the process in a removed folder.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::writeFile(const std::string& name, const std::string& text) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << text;
    return (path_ / name).string();
}

// NAME is taken from the current folder, not from path_ as in writeFile. A missing file gives
// empty text.
std::string ScratchDir::readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::set<std::string> fileNamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A file that exists keeps its content. The hook gets the bare file name, without folders.
FullFile::FullFile(std::string name, std::int64_t bytes) : name_(std::move(name)) {
    if (!std::filesystem::exists(name_)) std::ofstream(name_, std::ios::binary);
    platform::failWritesAfter(std::filesystem::path(name_).filename().string(), bytes);
}

FullFile::~FullFile() { platform::failWritesAfter("", 0); }

SmallTmpfs::SmallTmpfs(const std::string& name, const std::string& size, bool readOnly)
    : path_(std::filesystem::current_path() / name) {
    std::filesystem::create_directory(path_);
    // The folder already exists here, and the destructor removes it whether or not the mount
    // succeeds.
    if (::geteuid() != 0) {
        why_ = "mounting a small tmpfs needs root";
        return;
    }
    const std::string options = "size=" + size + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) != 0) {
        why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    // MNT_DETACH takes the mount away even while files in it are open. It has to precede
    // remove_all, which cannot remove a mount point.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool SmallTmpfs::makeReadOnly() const {
    return mounted_ && ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Call this only when mounted() is true, since the filler grows on whatever file system holds
// path_.
void SmallTmpfs::fill(std::int64_t free) const {
    const std::string filler = (path_ / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot make the filler file");
    static const char block[4096] = {};
    std::int64_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n <= 0) break;
        size += n;
    }
    // A FREE larger than the filler empties it. The value -1 carries a failure past close, so that
    // the descriptor is not leaked by the throw.
    if (::ftruncate(fd, std::max<std::int64_t>(0, size - free)) != 0) size = -1;
    ::close(fd);
    if (size < 0) throw std::runtime_error("cannot shorten the filler file");
}

FileLock::FileLock(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

// An flock belongs to the open file description, so this one conflicts with a lock taken through
// another open, even in the same process. A file that could not be opened also gives false.
bool FileLock::take() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

void closeAllUnits() {
    for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit)
        platform::closeUnit(unit);
    platform::forgetWrittenFiles();
}

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // The old value is copied before setenv may invalidate the pointer. An empty old_ means the
    // variable was unset, which differs from set to an empty text.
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
