// Test support for Header Array files: a fixture with a fresh run-control
// record, a captured terminal and a scratch folder; files of each kind on
// pool units; and building and taking apart the records of unformatted
// files by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/creation_info.h"
#include "platform/console.h"
#include "platform/files.h"
#include "services/arithmetic.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

namespace ha_testing {

// The bytes of a 4-byte integer or real, as records hold them.
inline std::string i4(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string r4(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// The 4-byte integer at byte OFFSET of a record.
inline std::int32_t intAt(const std::string& record, std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, record.data() + offset, 4);
    return v;
}
inline float realAt(const std::string& record, std::size_t offset) {
    float v = 0;
    std::memcpy(&v, record.data() + offset, 4);
    return v;
}

// The contents of a file, with what the open units hold in their buffers
// written out first.
inline std::string fileBytes(const std::string& path) {
    platform::flushAllUnits();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The records of an unformatted file in this program's layout (length,
// bytes, length); empty when the framing is broken.
inline std::vector<std::string> recordsOf(const std::string& path) {
    const std::string bytes = fileBytes(path);
    std::vector<std::string> records;
    std::size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        const std::int32_t n = intAt(bytes, pos);
        if (n < 0 || pos + 8 + static_cast<std::size_t>(n) > bytes.size()) return {};
        records.push_back(bytes.substr(pos + 4, static_cast<std::size_t>(n)));
        if (intAt(bytes, pos + 4 + static_cast<std::size_t>(n)) != n) return {};
        pos += 8 + static_cast<std::size_t>(n);
    }
    return records;
}

// The first LENGTH bytes of the next record on UNIT; "<none>" when they
// cannot be read.
inline std::string nextRecord(int unit, std::size_t length) {
    std::string record(length, ' ');
    if (platform::readRecord(unit, record) != 0) return "<none>";
    return record;
}
// The first 4 characters of the next record: a header where one stands.
inline std::string nextHead(int unit) { return nextRecord(unit, 4); }

// NAMES, each padded with blanks to LENGTH characters, one after another.
inline std::string namesOf(const std::vector<std::string>& names, std::size_t length = 12) {
    std::string all;
    for (std::string n : names) {
        n.resize(length, ' ');
        all += n;
    }
    return all;
}

// N integers counting up from FROM.
inline std::vector<int> countingInts(int n, int from = 1) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Writes RECORDS as an unformatted file.
inline void writeRecordsFile(const std::string& path, const std::vector<std::string>& records) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& r : records)
        out << i4(static_cast<std::int32_t>(r.size())) << r << i4(static_cast<std::int32_t>(r.size()));
}

// The amount-of-data record of an array.
inline std::string amountRecord(std::string_view type, std::string_view storage,
                                std::string_view longName, const std::vector<int>& dims) {
    std::string r = "    ";
    r.append(type);
    r.append(storage);
    std::string name(longName);
    name.resize(70, ' ');
    r += name;
    r += i4(static_cast<std::int32_t>(dims.size()));
    for (int d : dims) r += i4(d);
    return r;
}

// A matrix data record: 4 blanks, records left, NR, NC, I1, I2, J1, J2, values.
inline std::string matrixRecord(int left, int nr, int nc, int i1, int i2, int j1, int j2,
                                const std::vector<int>& values = {}) {
    std::string r = "    " + i4(left) + i4(nr) + i4(nc) + i4(i1) + i4(i2) + i4(j1) + i4(j2);
    for (int v : values) r += i4(v);
    return r;
}

// A fixture: the start settings of a run, the terminal captured (LOG
// setting "n", so terminal lines reach the capture), in a scratch folder.
class HeaderArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        services::resetRunControl();
        services::setCreationInfoReader(headerarray::rcrepw);
        services::FixedString err = services::newErrorText();
        services::startRunDefaults(err);
        ASSERT_EQ(err.trimmed(), "");
        // A run starts in a process of its own, no arithmetic problem raised
        // yet: one that an earlier test raised is no problem of this run.
        services::readExceptionFlags(1);
    }
    void TearDown() override {
        for (int unit : units_) {
            platform::closeUnit(unit);
            services::FixedString err = services::newErrorText();
            services::qvunit("end", unit, err);
        }
    }

    // A unit of the pool with the file NAME connected as an unformatted
    // file, as a text file, or as a direct-access file of records of LENGTH
    // characters.
    int openUnit(const std::string& name,
                 platform::OpenStatus status = platform::OpenStatus::Replace) {
        return openOn(name, platform::FileKind::Unformatted, status);
    }
    int openText(const std::string& name, platform::OpenStatus status = platform::OpenStatus::Replace) {
        return openOn(name, platform::FileKind::Formatted, status);
    }
    int openDirect(const std::string& name, int length,
                   platform::OpenStatus status = platform::OpenStatus::Replace) {
        return openOn(name, platform::FileKind::Direct, status, length);
    }
    // Writes RECORDS as the file NAME and opens it for reading.
    int openRecords(const std::string& name, const std::vector<std::string>& records) {
        writeRecordsFile(name, records);
        return openUnit(name, platform::OpenStatus::Old);
    }
    // Closes the file on UNIT (the unit stays taken until the test ends).
    void closeFile(int unit) { ASSERT_EQ(platform::closeUnit(unit), 0); }

    std::vector<std::string> outLines() const { return testing_support::lines(cap.out()); }
    // The captured terminal lines that are not blank, without trailing blanks.
    std::vector<std::string> textLines() const {
        std::vector<std::string> out;
        for (const std::string& l : outLines())
            if (services::trimmedLength(l) > 0) out.emplace_back(services::trimRight(l));
        return out;
    }
    // True when a captured terminal line equals LINE (trailing blanks ignored).
    bool hasLine(std::string_view line) const {
        for (const std::string& l : outLines())
            if (services::trimRight(l) == services::trimRight(line)) return true;
        return false;
    }
    // True when the trace line of routine NAME was written.
    bool traced(const std::string& name) const { return hasLine(testing_support::traceLine(name)); }
    bool outContains(std::string_view text) const { return cap.out().find(text) != std::string::npos; }
    // True when the internal-error advice was written.
    bool advised() const { return testing_support::adviceWritten(cap.out()); }
    // A check of a value read from the file FILE stopped a reader
    // (testing_support::contentsFailure).
    ::testing::AssertionResult contentsFailure(const std::string& check, const std::string& file) const {
        return testing_support::contentsFailure(err.view(), cap.out(), check, file);
    }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    services::FixedString err = services::newErrorText();

private:
    int openOn(const std::string& name, platform::FileKind kind, platform::OpenStatus status,
               int length = 0) {
        services::FixedString err = services::newErrorText();
        int unit = 0;
        services::qvunit("new", unit, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(platform::openFile(unit, name, kind, status, length), 0);
        units_.push_back(unit);
        return unit;
    }

    std::vector<int> units_;
};

}  // namespace ha_testing
