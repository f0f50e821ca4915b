// What the fuzz targets share: a private folder in the build folder that
// holds the input file (and is TEMP, for converted copies), the silenced
// terminal, and the fresh start of a run for every input.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "headerarray/creation_info.h"
#include "platform/console.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"

namespace fuzz_harness {

// Ends the run on a failed input: WHAT went wrong, with DETAIL.
[[noreturn]] inline void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(what.size()), what.data(), static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline std::string& privateFolder() {
    static std::string folder;
    return folder;
}

// The file each input is written to.
inline std::string& inputPath() {
    static std::string path;
    return path;
}

// The terminal: everything written to it is caught here.
inline platform::console::Capture& silence() {
    static platform::console::Capture capture;
    return capture;
}

inline void removePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder(), ignored);
}

// Limits the size of any file the target writes to MEGABYTES, with the
// signal of a write past it ignored, so that the write fails and the code
// under test reports it instead of the run being killed. (libFuzzer sets
// its own handler of that signal after this: the fuzz runs pass it
// -handle_xfsz=0.)
inline void limitFileSize(std::size_t megabytes) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t bytes = static_cast<rlim_t>(megabytes) * 1024 * 1024;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > bytes ? bytes : limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Makes the private folder PREFIX-PID in the fuzz program's own build
// folder (removed at exit), sets TEMP to it, names the input file FILENAME
// inside it, silences the terminal. A run that ends on a crash leaves its
// folder (the clean-up at exit does not run then): the folders of earlier
// runs of the same target whose process has ended are removed first.
inline void initialise(const std::string& prefix, const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path home = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec || home.empty()) {
        std::fprintf(stderr, "cannot find the fuzz program's folder\n");
        std::abort();
    }
    const std::string lead = prefix + "-";
    for (const fs::directory_entry& entry : fs::directory_iterator(home, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(lead) || !entry.is_directory()) continue;
        const std::string digits = name.substr(lead.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (::kill(pid, 0) == 0 || errno == EPERM) continue;  // still running
        fs::remove_all(entry.path(), ec);
    }
    const fs::path folder = home / (lead + std::to_string(::getpid()));
    fs::remove_all(folder, ec);
    if (!fs::create_directory(folder, ec)) {
        std::fprintf(stderr, "cannot make the private folder %s\n", folder.c_str());
        std::abort();
    }
    privateFolder() = folder.string();
    std::atexit(removePrivateFolder);
    setenv("TEMP", privateFolder().c_str(), 1);
    inputPath() = privateFolder() + "/" + fileName;
    services::setCreationInfoReader(headerarray::rcrepw);
    silence();
}

// The number of bytes of the input being read.
inline std::size_t& inputSize() {
    static std::size_t size = 0;
    return size;
}

// Writes the input over the input file: no stream to set up, and no
// truncation to an empty file before the write, which some file systems
// follow with a flush to disk when the file is closed.
inline void writeInputFile(const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(inputPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::close(fd) != 0) std::abort();
}

// Writes the input to the input file and starts a run afresh: the
// run-control defaults, the unit pool and the compiler code.
inline void startInput(const std::uint8_t* data, std::size_t size) {
    inputSize() = size;
    silence().clear();
    writeInputFile(data, size);
    services::resetRunControl();
    services::FixedString err = services::newErrorText();
    services::startRunDefaults(err);
    if (services::isError(err)) std::abort();
}

}  // namespace fuzz_harness
