// Memory status: the system's available memory, and the trial allocations
// measured against one reading of it or against a fixed size.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A value in kB from /proc/meminfo, in bytes; -1 when absent.
std::int64_t meminfo(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::int64_t kb = -1;
        fields >> kb;
        return kb * 1024;
    }
    return -1;
}

TEST(Memory, TheSystemsAvailableMemoryIsMemAvailable) {
    const std::int64_t total = meminfo("MemTotal");
    const std::int64_t before = meminfo("MemAvailable");
    const std::int64_t available = platform::availableMemory();
    const std::int64_t after = meminfo("MemAvailable");
    EXPECT_GT(available, 0);
    if (total > 0) {
        EXPECT_LE(available, total);
    }
    if (before > 0) {
        // It moves while the machine runs: within what it moved by, plus 64 MB.
        const std::int64_t low = std::min(before, after) - 64 * 1048576;
        const std::int64_t high = std::max(before, after) + 64 * 1048576;
        EXPECT_GE(available, low);
        EXPECT_LE(available, high);
    }
}

TEST(Memory, TrialsFitTheAvailableMemoryReadWhenTheyBegin) {
    platform::MemoryOverride fixed(1000);
    platform::MemoryTrial trial;
    EXPECT_EQ(trial.available(), 1000);
    EXPECT_TRUE(trial.allocate(0));
    EXPECT_TRUE(trial.release());
    EXPECT_TRUE(trial.allocate(1000));
    EXPECT_TRUE(trial.release());
    EXPECT_FALSE(trial.allocate(1001));
    EXPECT_FALSE(trial.allocate(-1));
    EXPECT_TRUE(trial.release());  // nothing held
    EXPECT_FALSE(trial.allocate(INT64_MAX));

    // A change of the available memory reaches the next set of trials only.
    platform::setMemoryOverride(10);
    EXPECT_TRUE(trial.allocate(1000));
    EXPECT_TRUE(trial.release());
    platform::MemoryTrial later;
    EXPECT_FALSE(later.allocate(1000));
    EXPECT_TRUE(later.allocate(10));
    EXPECT_TRUE(later.release());

    // Nothing fits a negative size but the empty trial.
    platform::setMemoryOverride(-5);
    platform::MemoryTrial none;
    EXPECT_EQ(none.available(), 0);
    EXPECT_TRUE(none.allocate(0));
    EXPECT_FALSE(none.allocate(1));
}

TEST(Memory, AReleaseCanBeMadeToFail) {
    {
        platform::MemoryOverride fixed(1000, /*releaseFails=*/true);
        platform::MemoryTrial trial;
        EXPECT_TRUE(trial.release());  // nothing held, nothing to fail
        EXPECT_FALSE(trial.allocate(2000));
        EXPECT_TRUE(trial.release());
        EXPECT_TRUE(trial.allocate(500));
        EXPECT_FALSE(trial.release());
        EXPECT_TRUE(trial.release());  // freed all the same: nothing held now
    }
    // The override has gone with its scope: the system answers again.
    platform::MemoryTrial system;
    EXPECT_GT(system.available(), 0);
}

}  // namespace
