// Test support for the writers of Solution-type files: a fixture that
// writes a file in the scratch folder and reads it back, record by record
// (the header-name records and blocks of write type "4b") or header by
// header with the Header Array readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headerarray/file_style.h"
#include "platform/files.h"
#include "services/assertions.h"
#include "services/fixed_text.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/har_contents.h"

namespace solution_testing {

// TEXTS, each padded to LENGTH characters, as one run of characters with
// its view (at least one element, so that an empty list has an address).
struct TextTable {
    TextTable(const std::vector<std::string>& texts, std::size_t length)
        : chars(ha_testing::namesOf(texts, length)), length(length), count(texts.size()) {
        if (chars.empty()) chars.assign(length, ' ');
    }
    // One-letter texts, one per character of LETTERS.
    static TextTable letters(const std::string& letters) {
        std::vector<std::string> texts;
        for (char c : letters) texts.emplace_back(1, c);
        return TextTable(texts, 1);
    }
    services::CharArrayView view() const { return {chars.data(), length, count}; }
    std::string chars;
    std::size_t length;
    std::size_t count;
};

// One block of "4b" records: the values of its records joined, with the
// number of records it took.
struct Block {
    std::vector<std::int32_t> integers;
    std::vector<std::string> texts;
    int records = 0;
};

// The label's error text.
inline std::string decodedLabel(std::string_view label) {
    services::FixedString e = services::newErrorText();
    services::dcdev(label, e);
    return std::string(e.trimmed());
}

class SolutionFileTest : public ha_testing::HeaderArrayTest {
protected:
    // A new file NAME of write type STYLE (its XXWT written unless WRITETYPE
    // is false).
    int newFile(const std::string& name, const std::string& style, bool writeType = true) {
        const int unit = openUnit(name);
        if (writeType) {
            services::FixedString s(2, style);
            headerarray::qvflwt("wr", unit, s, err);
            EXPECT_EQ(err.trimmed(), "");
        }
        return unit;
    }
    // Rewinds UNIT for reading back.
    void rewind(int unit) { ASSERT_EQ(platform::rewindUnit(unit), 0); }

    // The records of the file NAME.
    static std::vector<std::string> records(const std::string& name) { return ha_testing::recordsOf(name); }
    // The records of NAME that do not begin with blanks: its headers.
    static std::vector<std::string> heads(const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& r : records(name))
            if (r.size() >= 4 && r.substr(0, 4) != "    ") out.push_back(r.substr(0, 4));
        return out;
    }
    // The headers of the Header Array file NAME, in order.
    static std::vector<std::string> harHeaders(const std::string& name) {
        pulsar_testing::HarFile f(name);
        EXPECT_EQ(f.error(), "");
        return f.headers();
    }
    // The array at HEADER of NAME.
    static pulsar_testing::HarArray harArray(const std::string& name, const std::string& header) {
        pulsar_testing::HarFile f(name);
        auto a = f.read(header);
        EXPECT_TRUE(a.has_value()) << header << ": " << f.error();
        return a.value_or(pulsar_testing::HarArray{});
    }

    // The block that begins at record AT of RECORDS (AT is moved past it):
    // integers, or texts of LENGTH characters when LENGTH is above 0.
    static Block blockAt(const std::vector<std::string>& records, std::size_t& at, std::size_t length = 0) {
        Block b;
        for (;;) {
            if (at >= records.size()) {
                ADD_FAILURE() << "the block runs past the file";
                return b;
            }
            const std::string& r = records[at++];
            ++b.records;
            EXPECT_EQ(r.substr(0, 4), "    ");
            const int left = ha_testing::intAt(r, 4);
            const int here = ha_testing::intAt(r, 12);
            for (int k = 0; k < here; ++k) {
                if (length == 0)
                    b.integers.push_back(ha_testing::intAt(r, 16 + 4 * static_cast<std::size_t>(k)));
                else
                    b.texts.emplace_back(services::trimRight(r.substr(16 + length * static_cast<std::size_t>(k), length)));
            }
            if (left <= 1) return b;
        }
    }
    // The index of the record after the header-name record HEADER.
    static std::size_t after(const std::vector<std::string>& records, const std::string& header) {
        for (std::size_t k = 0; k < records.size(); ++k)
            if (records[k] == header) return k + 1;
        ADD_FAILURE() << "no record " << header;
        return records.size();
    }
};

}  // namespace solution_testing
