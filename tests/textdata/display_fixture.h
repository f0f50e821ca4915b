// Test support for displays: Display files on pool units of a chosen
// width, their lines read back, the set tables of small test arrays and
// settings of a display in a known state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/fixed_text.h"
#include "services/unit_pool.h"
#include "tests/headerarray/ha_files.h"
#include "textdata/display_records.h"
#include "textdata/small_writers.h"

namespace display_testing {

using Lines = std::vector<std::string>;

// Sets of the tests, numbered from 1: each with a name and its element
// names (none: the names are not known, the set has SIZE elements).
struct TestSet {
    std::string name;
    std::vector<std::string> elements;
    int size = 0;
};

// The set tables of SETS.
class SetTablesOf {
public:
    explicit SetTablesOf(const std::vector<TestSet>& sets) {
        std::vector<std::string> names, elements;
        for (const TestSet& s : sets) {
            names.push_back(s.name);
            codes_ += s.elements.empty() ? 'n' : 'k';
            sizes_.push_back(s.elements.empty() ? s.size : static_cast<std::int32_t>(s.elements.size()));
            first_.push_back(static_cast<std::int32_t>(elements.size()) + 1);
            elements.insert(elements.end(), s.elements.begin(), s.elements.end());
        }
        if (elements.empty()) elements.push_back(" ");
        names_ = ha_testing::namesOf(names);
        elements_ = ha_testing::namesOf(elements);
        count_ = elements.size();
    }
    textdata::SetTables view() const {
        return {sizes_, {names_.data(), 12, sizes_.size()}, {codes_.data(), 1, codes_.size()}, first_,
                {elements_.data(), 12, count_}};
    }

private:
    std::vector<std::int32_t> sizes_, first_;
    std::string names_, codes_, elements_;
    std::size_t count_ = 0;
};

// Splits TEXT into lines, each without its trailing blanks.
inline Lines trimmedLines(const std::string& text) {
    Lines out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.emplace_back(services::trimRight(std::string_view(text).substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

// A fixture: a scratch folder, the terminal captured, Display files on
// pool units.
class DisplayTest : public ha_testing::HeaderArrayTest {
public:
    // The lines of the file NAME, without trailing blanks.
    static Lines fileLines(const std::string& name) { return trimmedLines(ha_testing::fileBytes(name)); }

protected:
    // A new text file NAME on a pool unit of record width WIDTH.
    int openDisplay(const std::string& name, int width = 80) {
        int unit = openText(name);
        services::FixedString e = services::newErrorText();
        services::qvunit("w" + std::to_string(width), unit, e);
        EXPECT_EQ(e.trimmed(), "");
        return unit;
    }
    // The terminal lines, without the terminal's leading blank and
    // trailing blanks.
    Lines terminalLines() const {
        Lines out;
        for (const std::string& l : trimmedLines(cap.out())) out.push_back(l.empty() ? l : l.substr(1));
        return out;
    }
};

// A display with settings in a known state: page length 58, width 80, page
// 1 with no lines used, mode 1, 6 decimals, identical rows compressed, no
// line groups.
inline void plainDisplay(textdata::Display& d, int unit) {
    d.unit = unit;
    d.dsppag = textdata::DisplayPage{58, 80, 1, 0, 0, 9};
    d.dsptab = textdata::DisplayTable{1, 1, 1, 1};
    d.dspfmt = textdata::DisplayFormat{9, 6, 1, 1, 1};
}

}  // namespace display_testing
