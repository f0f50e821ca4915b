// Test helpers: a fresh scratch folder per test, every file unit closed,
// and environment variables restored when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace testing_support {

// Creates an empty folder, makes it the current folder, and on destruction
// goes back and removes it (letting go of the locks the file layer keeps
// for the files written and closed meanwhile).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes TEXT to the file NAME inside the folder; returns its path.
    std::string writeFile(const std::string& name, const std::string& text) const;
    // Reads the whole file NAME.
    static std::string readFile(const std::string& name);

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The names of the files in FOLDER.
std::set<std::string> fileNamesIn(const std::filesystem::path& folder);

// A file in the current folder that takes BYTES bytes of writing: a write
// that would go beyond them writes nothing and fails with ENOSPC (the file
// layer's write-failure hook, for files opened while this object lives; a
// real full disk would write the part that fits first). The file is made,
// empty, unless it exists.
class FullFile {
public:
    explicit FullFile(std::string name, std::int64_t bytes = 0);
    ~FullFile();
    FullFile(const FullFile&) = delete;
    FullFile& operator=(const FullFile&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// A small tmpfs mounted on the new folder NAME in the current folder, of
// SIZE (a mount option such as "64k"), read-only with READ_ONLY; unmounted
// and the folder removed on destruction. Only root may mount: mounted()
// tells whether it worked and why() why not, for the test to skip.
class SmallTmpfs {
public:
    SmallTmpfs(const std::string& name, const std::string& size, bool readOnly = false);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }
    // Fills the file system with the file "filler" until a write fails,
    // then gives FREE bytes of it back.
    void fill(std::int64_t free) const;
    // Mounts the file system again read-only, with the files written so
    // far; false when that fails.
    bool makeReadOnly() const;

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

// A lock on the file NAME through a descriptor of its own, as another run
// writing the file would hold it; released when the object goes.
class FileLock {
public:
    explicit FileLock(const std::string& name);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Takes the lock (exclusive, without waiting); false when another
    // holds it.
    bool take();

private:
    int fd_;
};

// Closes every file unit, whatever is connected to it, and lets go of the
// locks the file layer keeps for the files written and closed.
void closeAllUnits();

// Sets (or, with nullopt, unsets) an environment variable until destruction.
class EnvVar {
public:
    EnvVar(std::string name, std::optional<std::string> value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace testing_support
