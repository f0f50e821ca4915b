// Test support for arrays written as text: model set tables, and writing
// and reading real arrays through files of the scratch folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/fixed_text.h"
#include "tests/common/capture.h"
#include "tests/headerarray/ha_files.h"
#include "textdata/array_text.h"

namespace text_testing {

// The set tables: 1 SSECT_COMM (D3, D4), 2 RGN (R1, R2), 3 REG (3, names
// not known), 4 IND (4 named), 5 S7 (7 named), 6 N7 (7, names not known).
struct Tables {
    std::vector<std::int32_t> sizes{2, 2, 3, 4, 7, 7};
    std::string names = ha_testing::namesOf({"SSECT_COMM", "RGN", "REG", "IND", "S7", "N7"});
    std::string codes = "kknkkn";
    std::vector<std::int32_t> first{1, 3, 0, 5, 9, 0};
    std::string elements = ha_testing::namesOf(
        {"D3", "D4", "R1", "R2", "agric", "mining", "manuf", "serv", "e1", "e2", "e3", "e4", "e5", "e6", "e7"});
    textdata::SetTables view() const {
        return {sizes, {names.data(), 12, 6}, {codes.data(), 1, 6}, first, {elements.data(), 12, 15}};
    }
};

// The file's lines, trailing blanks dropped, blank lines left out.
inline std::vector<std::string> nonBlankLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : testing_support::lines(text))
        if (services::trimmedLength(l) > 0) out.emplace_back(services::trimRight(l));
    return out;
}

// A fixture that writes and reads real arrays as text.
class ArrayTextTest : public ha_testing::HeaderArrayTest {
protected:
    // How one array is written or read.
    struct Shape {
        std::vector<int> sizes;
        std::array<int, 7> sets{};
        std::string order = "row";
        bool noLabels = false;
        bool names = false;
        int recordLength = 0;
        char separator = ',';
        std::string name = "X";
        bool keepAll = false;
    };

    textdata::ArrayLabels labels(const Shape& s) const {
        textdata::ArrayLabels l;
        l.name = s.name;
        l.argSets = s.sets;
        l.sets = tables.view();
        l.recordLength = s.recordLength;
        return l;
    }
    static std::array<int, 7> sevenOf(const std::vector<int>& sizes) {
        std::array<int, 7> d{1, 1, 1, 1, 1, 1, 1};
        for (std::size_t k = 0; k < sizes.size(); ++k) d[k] = sizes[k];
        return d;
    }

    // Writes VALUES (mode "v") as the text file FILE; the file's text.
    std::string writeFile(const std::string& file, const Shape& s, std::vector<float> values,
                          bool headerLine = false) {
        err.clear();
        const int unit = openText(file);
        call("w", unit, s, values, headerLine);
        closeFile(unit);
        return testing_support::ScratchDir::readFile(file);
    }
    // Calls rwr7tx in mode "v" with the work vector VALUES.
    void call(const std::string& action, int unit, const Shape& s, std::vector<float>& values, bool headerLine = false,
              bool sizeKnown = true) {
        std::array<int, 7> sizes = sevenOf(s.sizes);
        services::FixedString order(3, s.order);
        std::vector<float> none(1);
        textdata::rwr7tx(action, unit, 'v', sizeKnown, s.keepAll, static_cast<int>(s.sizes.size()), sizes, none,
                         kOnes, static_cast<int>(values.size()), "MWORK", values, 1, sizes, order, s.separator, false,
                         s.noLabels, s.names, labels(s), false, accepted, headerLine, "ABCD", "Some values", err);
        foundSizes = sizes;
        foundOrder = std::string(order.view());
    }
    // Reads the file FILE with the shape S into a vector of N values.
    std::vector<float> readFile(const std::string& file, const Shape& s, std::size_t n, bool sizeKnown = true) {
        err.clear();
        std::vector<float> values(n, -999.0f);
        const int unit = openText(file, platform::OpenStatus::Old);
        call("r", unit, s, values, false, sizeKnown);
        closeFile(unit);
        return values;
    }

    static constexpr std::array<int, 7> kOnes{1, 1, 1, 1, 1, 1, 1};
    Tables tables;
    bool accepted = false;
    std::array<int, 7> foundSizes{};
    std::string foundOrder;
};

}  // namespace text_testing
