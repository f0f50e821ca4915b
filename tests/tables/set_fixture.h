// Test support for the readers of sets, subsets and set mappings: the set
// and subset tables set directly (sets by their element names, placed one
// after another in the element table), Statement files written from
// record lists, Header Array data files named in the actual-file-name
// table, and the preliminary pass of the preliminary-pass scheme.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/common/units.h"
#include "tests/stores/store_fixture.h"
#include "tools/auxwrite/builders.h"

namespace set_testing {

using services::FixedString;
using Lines = std::vector<std::string>;

// The error text of a failed check with LABEL.
inline std::string decoded(std::string_view label) {
    FixedString text = services::newErrorText();
    services::dcdev(label, text);
    return std::string(text.trimmed());
}

// The expected end of a case that a check of a value read from the last
// Statement file stops: its check label after this mark (see
// SetTest::endedWith).
inline const std::string kChecked = "checked:";
inline std::string checked(const std::string& label) { return kChecked + label; }

class SetTest : public store_testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        program::zgprei = program::PreliminaryPass{};
        program::zgprei.SchemeInForce = true;
        program::zgprei.PreliminaryPass = true;
        program::zgpostsim1 = program::PostSimulationPasses{};
        tables::allst("p", 10, err);
        tables::allss("p", 6, err);
        tables::allssm("p", 40, err);
        tables::allel("p", 60, err);
        tables::allfl(2, err);
        ASSERT_EQ(err.trimmed(), "");
    }
    void TearDown() override {
        pooled_.release();
        program::zgprei = program::PreliminaryPass{};
        StoreTest::TearDown();
    }

    // Set NUMBER named NAME with ELEMENTS, placed after the elements of
    // the sets defined before it (no place when it has none).
    void set(int number, const std::string& name, const std::vector<std::string>& elements) {
        tables::RunTables& r = tables::rvinc5;
        r.stnm(number).assign(name);
        r.ssz(number) = static_cast<std::int32_t>(elements.size());
        r.szub(number) = r.ssz(number);
        r.elad(number) = elements.empty() ? 0 : next_;
        for (const std::string& e : elements) tables::rvinc3.stel(next_++).assign(e);
        r.NUMST = std::max(r.NUMST, number);
    }
    // Entries FROM to FROM+N-1 of ssmp.
    static std::vector<std::int32_t> map(int from, int n) {
        std::vector<std::int32_t> v;
        for (int k = 0; k < n; ++k) v.push_back(tables::rvinc6.ssmp(from + k));
        return v;
    }

    // A unit of the pool, closed and given back when the test ends.
    int poolUnit() { return pooled_.take(); }
    // The routine ended with the error text EXPECTED, or, for checked(LABEL),
    // with the failed check's text shown and the last Statement file named.
    ::testing::AssertionResult endedWith(const std::string& expected) const {
        if (expected.starts_with(kChecked))
            return contentsFailure(decoded(expected.substr(kChecked.size())), lastStatementFile());
        if (err.trimmed() == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "error text " << err.trimmed() << ", expected " << expected;
    }
    // The name of the Statement file written last.
    std::string lastStatementFile() const { return "statement" + std::to_string(files_) + ".axs"; }
    // RECORDS as a new Statement file, opened for reading.
    int statementFile(const auxwrite::RecordList& records) {
        const std::string name = "statement" + std::to_string(++files_) + ".axs";
        FixedString e = services::newErrorText();
        auxwrite::writeStatementFile(records, name, e);
        EXPECT_EQ(e.trimmed(), "");
        const int unit = poolUnit();
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
        return unit;
    }
    // A Header Array file NAME with integer matrices (header, rows,
    // columns, values) and string lists (header, length, strings), named
    // as logical file 1 in column 1.
    struct Ints {
        std::string header;
        int rows, columns;
        std::vector<int> values;
    };
    struct Strings {
        std::string header;
        int length;
        std::vector<std::string> values;
    };
    void dataFile(const std::string& name, const std::vector<Ints>& ints, const std::vector<Strings>& strings = {}) {
        const int unit = openUnit(name);
        FixedString e = services::newErrorText();
        for (const Ints& a : ints) {
            headerarray::putiv(unit, a.header, a.values, static_cast<int>(a.values.size()), 1, a.rows, a.columns,
                               "integers", e);
        }
        for (const Strings& s : strings) {
            std::string all;
            for (std::string v : s.values) {
                v.resize(static_cast<std::size_t>(s.length), ' ');
                all += v;
            }
            const int n = static_cast<int>(s.values.size());
            headerarray::putcv(unit, s.header, services::CharArrayView{all.data(), static_cast<std::size_t>(s.length),
                                                                       static_cast<std::size_t>(n)},
                               n, 1, n, s.length, "strings", e);
        }
        EXPECT_EQ(e.trimmed(), "");
        closeFile(unit);
        tables::rvinc5.afn(1, 1).assign(name);
    }

    testing_support::PooledUnits pooled_;
    int next_ = 1;
    int files_ = 0;
};

}  // namespace set_testing
