// Test support for real arrays of up to seven dimensions: the records of
// FULL and sparse data built by hand, and short forms of the writers and
// readers with the labelling left out.
#pragma once

#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "headerarray/real_read.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "tests/headerarray/ha_files.h"

namespace ha_testing {

using Seven = std::array<int, 7>;
inline constexpr Seven kOnes{1, 1, 1, 1, 1, 1, 1};

// Seven dimensions from the leading ones given, the rest 1.
inline Seven dims7(std::initializer_list<int> leading) {
    Seven d = kOnes;
    std::copy(leading.begin(), leading.end(), d.begin());
    return d;
}

inline std::size_t product(const Seven& d) {
    std::size_t n = 1;
    for (int v : d) n *= static_cast<std::size_t>(v);
    return n;
}

// 1, 2, 3, ... : every element distinct.
inline std::vector<float> counting(std::size_t n) {
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), 1.0f);
    return v;
}

// The bytes of a list of 4-byte integers or reals.
inline std::string ints(const std::vector<int>& v) {
    std::string r;
    for (int x : v) r += i4(x);
    return r;
}
inline std::string reals(const std::vector<float>& v) {
    std::string r;
    for (float x : v) r += r4(x);
    return r;
}

// FULL data records: the first record, a range record and a values record.
inline std::string fullFirst(int nrec, const Seven& c, int ndim = 7) {
    std::string r = "    " + i4(nrec) + i4(ndim);
    for (int k = 0; k < ndim && k < 7; ++k) r += i4(c[static_cast<std::size_t>(k)]);
    return r;
}
inline std::string rangeRecord(int left, const std::vector<int>& ranges) {
    return "    " + i4(left) + ints(ranges);
}
inline std::string valuesRecord(int left, const std::vector<float>& values) {
    return "    " + i4(left) + reals(values);
}

// Sparse data records: the head record and an index-and-value record.
inline std::string sparseHead(int count, int kindInt = 4, int kindReal = 4) {
    return "    " + i4(count) + i4(kindInt) + i4(kindReal) + std::string(80, ' ');
}
inline std::string pairRecord(int left, int total, const std::vector<int>& positions,
                              const std::vector<float>& values) {
    return "    " + i4(left) + i4(total) + i4(static_cast<int>(positions.size())) + ints(positions) +
           reals(values);
}

// Ranges (first, last) of the seven dimensions of a FULL block record.
struct BlockShape {
    int left;
    std::vector<int> ranges;  // 14 numbers
};

// The reader's labelling arguments, for calls that do not read it.
struct LabellingTables {
    static constexpr std::size_t kEntries = 7;
    bool argCountCheck = true;
    int acdim = -1;
    services::FixedString coefName{12};
    bool labelsPresent = true;
    std::string setNames = std::string(kEntries * 12, ' ');
    std::string codes = std::string(kEntries, ' ');
    std::array<int, kEntries> firstSameSet{}, setSizes{}, elad{};
    std::string table = std::string(20 * 12, ' ');

    headerarray::CharArrayRef setNameRef() { return {setNames.data(), 12, kEntries}; }
    headerarray::CharArrayRef codeRef() { return {codes.data(), 1, kEntries}; }
    headerarray::CharArrayRef tableRef() { return {table.data(), 12, 20}; }
    std::string tableEntry(int position) const {
        return table.substr(static_cast<std::size_t>(position - 1) * 12, 12);
    }
};

// fgr7ce with the labelling tables of TABLES and a work vector WORK (from
// position 1); READLABELLING as given.
inline void readReal(int unit, std::string_view header, std::vector<float>& array, const Seven& d,
                     const Seven& s, Seven& c, std::vector<float>& work, bool readLabelling,
                     LabellingTables& tables, services::CharField longName,
                     services::CharField err, bool echo = false) {
    headerarray::fgr7ce(unit, header, array, d, s, c, echo, longName, readLabelling,
                        tables.argCountCheck, tables.acdim, tables.coefName, tables.labelsPresent,
                        static_cast<int>(LabellingTables::kEntries), tables.setNameRef(),
                        tables.firstSameSet, tables.codeRef(), tables.setSizes, tables.elad, 20,
                        "MMEL", tables.tableRef(), static_cast<int>(work.size()), work, 1, err);
}

// A fixture for real arrays: sparse writing and its echo off during each
// test and after it.
class RealArrayTest : public HeaderArrayTest {
protected:
    void SetUp() override {
        HeaderArrayTest::SetUp();
        switchesOff();
    }
    void TearDown() override {
        switchesOff();
        HeaderArrayTest::TearDown();
    }
    static void switchesOff() {
        services::qvbas1.WriteSparse = false;
        services::qvbas1.EchoSparse = false;
    }
};

// put7r of the section (S, C) of ARRAY (declared sizes D), MMRECL 8000.
inline void writeReal(int unit, std::string_view header, const std::vector<float>& array,
                      const Seven& d, const Seven& s, const Seven& c, services::CharField err,
                      bool echo = false, int mmrecl = 8000) {
    headerarray::put7r(unit, header, array, d, s, c, "long name", mmrecl, echo, err);
}

}  // namespace ha_testing
