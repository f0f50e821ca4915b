// What a process has done so far, as /proc shows it: the bytes it has read
// and written and its peak resident memory. Header only, without
// GoogleTest, so that the benchmarks take it too.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace testing_support {

// The bytes a process has read and written by system calls (rchar and
// wchar of /proc/PID/io) and its peak resident memory in bytes (VmHWM of
// /proc/PID/status); -1 each when unknown.
struct ProcessProgress {
    std::int64_t bytesRead = -1;
    std::int64_t bytesWritten = -1;
    std::int64_t peakResidentBytes = -1;
};

// The value of KEY in the "key: value" lines of the file PATH, times UNIT;
// -1 when there is none.
inline std::int64_t procValue(const std::string& path, const std::string& key, std::int64_t unit) {
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word != key) continue;
        std::int64_t value = -1;
        return in >> value ? value * unit : -1;
    }
    return -1;
}

// What process PID has done so far (of a process that has ended but is not
// yet reaped, what it read and wrote, without its memory).
inline ProcessProgress progressOf(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    return {procValue(proc + "/io", "rchar:", 1), procValue(proc + "/io", "wchar:", 1),
            procValue(proc + "/status", "VmHWM:", 1024)};
}

// Process PID is stopped (state "T" in /proc/PID/stat).
inline bool isStopped(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The state follows the program's name, which is in parentheses.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

}  // namespace testing_support
