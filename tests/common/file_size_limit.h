// The limit on the size of the files a process writes (RLIMIT_FSIZE), as a
// shared build machine may set it: a test that writes, or has a program it
// starts write, a file larger than the limit cannot run there. Header only.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <string>

namespace testing_support {

// Why this process, and the programs it starts (which inherit its limits),
// cannot write a file of BYTES bytes, or "" when they can: a write past
// the limit ends the process with SIGXFSZ, or, where that signal is
// ignored, writes short.
inline std::string whyNoFileOf(std::int64_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return "";
    if (static_cast<std::uint64_t>(bytes) <= static_cast<std::uint64_t>(limit.rlim_cur)) return "";
    return "files may take at most " + std::to_string(limit.rlim_cur) +
           " bytes here (the file-size limit, RLIMIT_FSIZE), and the test writes one of up to " +
           std::to_string(bytes) + " bytes";
}

}  // namespace testing_support
