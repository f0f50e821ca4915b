// Test support for the stores: a fixture that starts and ends every test
// with all stores unallocated, and the lines the memory reports leave on
// the terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io_status.h"
#include "stores/accuracy_summaries.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/store_array.h"
#include "stores/value_stores.h"
#include "stores/work_arrays.h"
#include "tests/common/capture.h"
#include "tests/headerarray/ha_files.h"

namespace store_testing {

// Every store as the program starts: nothing allocated, every size 0.
inline void resetStores() {
    tables::rvinc5 = tables::RunTables{};
    tables::rvinc1 = tables::ModelTables{};
    tables::rvinc3 = tables::ElementNames{};
    tables::rvinc4 = tables::CoefficientValues{};
    tables::psimmod2 = tables::PostSimulationValues{};
    tables::rvinc7 = tables::UpdateValues{};
    tables::rvinc6 = tables::SubsetMappings{};
    tables::zgsmvl = tables::SetMappingValues{};
    tables::smvlst0 = tables::SetMappingStarts{};
    tables::simres0 = tables::SimulationResults{};
    tables::rvcomp = tables::Complementarities{};
    tables::rvinc8 = tables::UpdatedCoefficientWork{};
    tables::rvinc5b = tables::ComponentWork{};
    tables::qviwk = tables::IntegerWorkStore{};
    tables::qvrwk = tables::RealWorkStore{};
    tables::qvaccsum = tables::AccuracySummaryStore{};
}

// The non-blank terminal lines of a failed allocation (ALLOCATION true) or
// freeing with STATUS in routine NAME, as textLines gives them.
inline std::vector<std::string> memoryReport(bool allocation, int status, const std::string& name) {
    const std::string text = allocation ? "E-Insufficient memory" : "E-Deallocation error";
    return {allocation ? "  %% Unable to allocate sufficient memory." : "  %% Error deallocating memory.",
            "  (IOSTAT value is " + std::to_string(status) + ".)",
            " %% Lahey error message is:",
            " " + platform::statusText(status),
            testing_support::traceLine(name),
            "   (" + text + ")"};
}

class StoreTest : public ha_testing::HeaderArrayTest {
protected:
    void SetUp() override {
        resetStores();
        HeaderArrayTest::SetUp();
    }
    void TearDown() override {
        resetStores();
        HeaderArrayTest::TearDown();
    }
    // Clears the error text and the captured terminal before the next call.
    void fresh() {
        err.clear();
        cap.clear();
    }
};

}  // namespace store_testing
