// Test helper: the action-record writers on the extended small model's
// tables: EXS files in the scratch folder, their records, the typed
// records of the Auxiliary-file writer as bytes, and token streams laid
// out by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/token_stream.h"
#include "platform/files.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "tests/extra/model_statement_fixture.h"
#include "tests/headerarray/ha_files.h"
#include "tools/auxwrite/records.h"

namespace extra_testing {

class ActionWriterTest : public ModelStatementTest {
protected:
    void TearDown() override {
        closeExs();
        ModelStatementTest::TearDown();
    }

    // A new EXS file of the scratch folder on a unit of its own; the one
    // before is closed.
    int newExsFile() {
        closeExs();
        exsPath_ = "exs" + std::to_string(++exsFiles_) + ".exs";
        services::qvunit("new", exsUnit_, err);
        bool opened = false;
        services::opflpn(exsUnit_, exsPath_, "new", "unformatted", opened, err);
        EXPECT_TRUE(opened) << err.trimmed();
        cap.clear();
        return exsUnit_;
    }
    // The records written so far on the EXS file of UNIT.
    std::vector<std::string> exsRecords(int unit) {
        EXPECT_EQ(unit, exsUnit_);
        platform::flushAllUnits();
        return ha_testing::recordsOf((scratch.path() / exsPath_).string());
    }
    // The bytes of each record of RECORDS.
    static std::vector<std::string> bytesOf(const auxwrite::RecordList& records) {
        std::vector<std::string> out;
        for (const auxwrite::Record& r : records) out.push_back(auxwrite::recordBytes(r));
        return out;
    }

    // Appends the token KIND with INTEGER or TEXT to the token store.
    void token(const std::string& kind, int integer, const std::string& text = "") {
        int records = 0;
        extra::zmttk1(tokens.records, extra::kTokenStoreSizeName, tokens.last + 1, kind, integer, text,
                      static_cast<int>(text.size()), records, err);
        ASSERT_EQ(err.trimmed(), "");
        tokens.last += records;
    }
    void op(const std::string& text) { token("op", 0, text); }
    // A stream laid out by hand: each entry "kind integer" or "kind:text".
    void stream(const std::vector<std::string>& items) {
        tokens.clear();
        for (const std::string& item : items) {
            const std::size_t colon = item.find(':');
            if (colon != std::string::npos) {
                token(item.substr(0, colon), 0, item.substr(colon + 1));
            } else {
                const std::size_t blank = item.find(' ');
                token(item.substr(0, blank), std::stoi(item.substr(blank + 1)));
            }
        }
    }

private:
    void closeExs() {
        if (exsUnit_ == 0) return;
        platform::closeUnit(exsUnit_);
        services::FixedString ignored = services::newErrorText();
        services::qvunit("end", exsUnit_, ignored);
        exsUnit_ = 0;
    }
    int exsUnit_ = 0;
    int exsFiles_ = 0;
    std::string exsPath_;
};

}  // namespace extra_testing
