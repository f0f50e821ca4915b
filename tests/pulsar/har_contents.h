// Reading a Header Array file back with the project's readers, for the
// tests of pulsar's files: its headers in file order, and each array with
// its type, dimensions, long name, values and (for labelled real arrays)
// its coefficient name, sets and elements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/fixed_text.h"

namespace pulsar_testing {

struct HarArray {
    std::string header;  // without trailing blanks
    std::string type;      // "1C", "2I", "2R", "RE" or "RL"
    std::string longName;  // without trailing blanks
    std::vector<int> dims;
    std::vector<std::string> strings;  // "1C": without trailing blanks
    std::vector<std::int32_t> integers;
    std::vector<float> reals;  // first index fastest
    // Labelled real arrays: the coefficient's name, and per argument its
    // set's name and elements.
    std::string coefficient;
    std::vector<std::string> setNames;
    std::vector<std::vector<std::string>> setElements;
};

// One Header Array file open for reading on a unit of the pool, closed and
// the unit given back when the object goes; the echo of Header Array reads
// is off meanwhile. The run-control record must be set up (its start
// defaults).
class HarFile {
public:
    explicit HarFile(const std::string& path);
    ~HarFile();
    HarFile(const HarFile&) = delete;
    HarFile& operator=(const HarFile&) = delete;

    // Empty when the file is open; else what went wrong.
    const std::string& error() const { return error_; }
    // The headers in file order, without trailing blanks.
    std::vector<std::string> headers();
    // The array at HEADER (blank-padded to 4 characters); nullopt (with error() telling why) when it is
    // missing or cannot be read.
    std::optional<HarArray> read(const std::string& header);

private:
    int unit_ = 0;
    std::string error_;
    services::FixedString echo_{5};
};

}  // namespace pulsar_testing
