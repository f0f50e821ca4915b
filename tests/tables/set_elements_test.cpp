// The element names of the fixed sets through the EL2 file: the small
// test model read back, the file's name and life, a model without fixed
// sets and one without sets, a fixed set with upper bound 0, the checks of
// the set tables, the second way of reading the names back; the known
// sets.
#include "tables/set_elements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/file_contents.h"
#include "stores/value_stores.h"
#include "tables/table_file.h"
#include "tests/common/loop_signal.h"
#include "tests/tables/aux_fixture.h"
#include "tests/tables/set_fixture.h"

namespace {

using set_testing::decoded;
using tables::rvinc5;

// With the model's files.
class ElementFile : public aux_testing::AuxiliaryTest {
protected:
    void SetUp() override {
        AuxiliaryTest::SetUp();
        program::setRecordStartValues();
    }
    void TearDown() override {
        program::setRecordStartValues();
        AuxiliaryTest::TearDown();
    }
    std::string readElements() {
        err.clear();
        cap.clear();
        const tables::RunTables& r = rvinc5;
        tables::zgrfe(axtUnit(), r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
        return std::string(err.trimmed());
    }
    std::string elementTable() {
        err.clear();
        const tables::RunTables& r = rvinc5;
        tables::zgtem(r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
        return std::string(err.trimmed());
    }
    std::vector<std::string> stel() const {
        std::vector<std::string> names;
        for (int i = 1; i <= tables::rvinc3.MMEL; ++i) names.emplace_back(tables::rvinc3.stel(i).trimmed());
        return names;
    }
    int el2 = 0;
};

TEST_F(ElementFile, TheModelsNamesPassThroughTheFile) {
    write(test_models::smallDataModel());
    ASSERT_TRUE(openAndReadHead()) << err.trimmed();
    services::FixedString stamp(40);
    int nucs = 0;
    tables::zgrxt1(axtUnit(), "zg", stamp, program::auxiliaryHead.NUMRIG, program::auxiliaryHead.NUMFL, nucs, err);
    ASSERT_EQ(err.trimmed(), "");
    services::qvbas1.CmfName.assign("run.CMF");
    rvinc5.elad.fill(-1);

    ASSERT_EQ(readElements(), "");
    EXPECT_EQ(program::zgtpei.TPSTEL, 12);
    EXPECT_EQ(rvinc5.elad(5), 6);
    EXPECT_EQ(platform::unitFileName(el2), (scratch.path() / "run.el2").string());
    EXPECT_EQ(description(el2), "EL2UN ");
    EXPECT_EQ(std::filesystem::file_size("run.el2"), 12u * 12u);
    // No element table until the file is read back.
    EXPECT_FALSE(tables::rvinc3.stel.allocated());

    ASSERT_EQ(elementTable(), "");
    EXPECT_EQ(stel(), (std::vector<std::string>{"c1", "c2", "c3", "c1", "c3", "t0", "t1", "t2", "t3", "t1", "t2",
                                                "t3"}));
    EXPECT_FALSE(std::filesystem::exists("run.el2"));
    EXPECT_FALSE(platform::unitConnected(el2));
}

TEST_F(ElementFile, ATemporaryNameOtherwise) {
    for (const std::string cmf : {"run.txt", "", ".cmf"}) {
        SCOPED_TRACE(cmf);
        write(test_models::smallDataModel());
        ASSERT_TRUE(openAndReadHead()) << err.trimmed();
        services::FixedString stamp(40);
        int nucs = 0;
        tables::zgrxt1(axtUnit(), "zg", stamp, program::auxiliaryHead.NUMRIG, program::auxiliaryHead.NUMFL, nucs,
                       err);
        services::qvbas1.CmfName.assign(cmf);
        ASSERT_EQ(readElements(), "");
        const std::string name = std::filesystem::path(platform::unitFileName(el2)).filename().string();
        EXPECT_TRUE(name.starts_with("qv") && name.ends_with(".el2")) << name;
        ASSERT_EQ(elementTable(), "");
        EXPECT_FALSE(std::filesystem::exists(name));
        testing_support::closeAllUnits();
        test_models::freeModelTables();
        tables::rvinc3 = tables::ElementNames{};
    }
}

TEST_F(ElementFile, TheFileMustOpen) {
    write(test_models::smallDataModel());
    ASSERT_TRUE(openAndReadHead()) << err.trimmed();
    services::qvbas1.CmfName.assign("run.cmf");
    std::filesystem::create_directory("run.el2");
    EXPECT_EQ(readElements(), "E-EL2UN not open");
    EXPECT_TRUE(traced("ZGRFE"));
    EXPECT_FALSE(advised());
}

// With the set tables set directly and a Table file of "ELAD" and "STEL".
class ElementTables : public ElementFile {
protected:
    // Sets with the element status LETTERS, upper bounds SZUB and first
    // positions ELAD (the last on the file); the file's names STEL.
    void tables(const std::string& letters, const std::vector<int>& szub, const std::vector<int>& elad,
                const std::vector<std::string>& names) {
        const int n = static_cast<int>(letters.size());
        rvinc5 = tables::RunTables{};
        err.clear();
        tables::allst("p", std::max(n, 1), err);
        ASSERT_EQ(err.trimmed(), "");
        rvinc5.NUMST = n;
        for (int i = 1; i <= n; ++i) {
            rvinc5.stelst(i)[0] = letters[static_cast<std::size_t>(i - 1)];
            rvinc5.szub(i) = szub[static_cast<std::size_t>(i - 1)];
        }
        auxwrite::ArrayList arrays{auxwrite::integers("ELAD", "first elements", n, 1, elad),
                                   auxwrite::strings("STEL", "element names", 12, names)};
        auxwrite::writeTableFile(arrays, "sets.axt", err);
        ASSERT_EQ(err.trimmed(), "");
        axtUnit() = openUnit("sets.axt", platform::OpenStatus::Old);
    }
};

TEST_F(ElementTables, SmallCases) {
    struct Case {
        std::string name, letters;
        std::vector<int> szub, elad;
        std::vector<std::string> names;
        int fixed;
        std::vector<std::string> stel;
    };
    const std::vector<Case> cases{
        {"no fixed sets", "uu", {3, 2}, {0, 0}, {}, 0, {""}},
        {"no sets", "", {}, {}, {}, 0, {""}},
        {"upper bound 0", "fff", {2, 0, 1}, {1, 0, 3}, {"a", "b", "c"}, 3, {"a", "b", "c"}},
        {"upper bound 0, placed", "ff", {0, 2}, {1, 1}, {"a", "b"}, 2, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables(c.letters, c.szub, c.elad, c.names);
        services::qvbas1.CmfName.assign("case.cmf");
        ASSERT_EQ(readElements(), "");
        EXPECT_EQ(program::zgtpei.TPSTEL, c.fixed);
        EXPECT_EQ(std::filesystem::file_size("case.el2"), 12u * c.names.size());
        ASSERT_EQ(elementTable(), "");
        EXPECT_EQ(tables::rvinc3.MMEL, std::max(c.fixed, 1));
        EXPECT_EQ(stel(), c.stel);
        testing_support::closeAllUnits();
        tables::rvinc3 = tables::ElementNames{};
        rvinc5 = tables::RunTables{};
    }
}

// The names of the fixed elements hold only the characters of names.
TEST_F(ElementTables, ElementNamesAreChecked) {
    for (const std::string name : {"a\"", "b\xC3\xA9", "c d"}) {
        SCOPED_TRACE(name);
        tables("ff", {1, 1}, {1, 2}, {"x1", name});
        services::qvbas1.CmfName.assign("case.cmf");
        EXPECT_EQ(readElements(), "E-Illegal element name");
        EXPECT_TRUE(hasLine("  %% The element name '" + services::printable(name) + "' is not allowed:")) << cap.out();
        EXPECT_TRUE(hasLine("   are not as expected (header 'STEL').")) << cap.out();
        EXPECT_FALSE(advised());
        EXPECT_EQ(std::filesystem::file_size("case.el2"), 0u);
        testing_support::closeAllUnits();
        rvinc5 = tables::RunTables{};
    }
}

TEST_F(ElementTables, TheSetTablesAreChecked) {
    struct Case {
        std::string name, letters;
        std::vector<int> szub, elad;
        std::vector<std::string> names;
        std::string error;
    };
    for (const Case& c :
         std::vector<Case>{{"negative bound", "ff", {2, -1}, {1, 0}, {"a"}, decoded("E 3 110")},
                           {"beyond the fixed", "fu", {2, 2}, {1, 2}, {"a", "b"}, decoded("E 3 120")},
                           // A fixed set placed apart from the others (the
                           // run's check of the layout would blame the
                           // Statement file).
                           {"fixed beyond", "ff", {1, 2}, {1, 3}, {"a", "b", "c"}, decoded("E 3 130")},
                           {"fixed out of place", "fuf", {1, 2, 1}, {1, 0, 1}, {"a", "b"}, decoded("E 3 130")}}) {
        SCOPED_TRACE(c.name);
        tables(c.letters, c.szub, c.elad, c.names);
        services::qvbas1.CmfName.assign("case.cmf");
        readElements();
        EXPECT_TRUE(contentsFailure(c.error, "sets.axt"));
        EXPECT_FALSE(advised());
        EXPECT_TRUE(traced("ZGRFE"));
        EXPECT_EQ(std::filesystem::file_size("case.el2"), 0u);
        testing_support::closeAllUnits();
        rvinc5 = tables::RunTables{};
    }
}

TEST_F(ElementTables, ReadingBackSetBySet) {
    program::zgtpei.Scheme = false;
    tables("fuf", {2, 4, 1}, {1, 0, 3}, {"a", "b", "c"});
    services::qvbas1.CmfName.assign("case.cmf");
    ASSERT_EQ(readElements(), "");
    ASSERT_EQ(elementTable(), "");
    EXPECT_EQ(stel(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(std::filesystem::exists("case.el2"));

    // A fixed set that ends beyond the element table.
    tables::rvinc3 = tables::ElementNames{};
    testing_support::closeAllUnits();
    tables("fuf", {2, 4, 1}, {1, 0, 3}, {"a", "b", "c"});
    ASSERT_EQ(readElements(), "");
    rvinc5.szub(3) = 2;
    EXPECT_EQ(elementTable(), "E-Parameter value problem");
    EXPECT_TRUE(hasLine("  (Parameter problem with 'MMEL'.)"));
    EXPECT_TRUE(traced("ZGTEM"));
}

// The names are read back a block of 4,096 at a time, each after a check
// point, in one run of records or set by set: a signal acted on at the
// third leaves the blocks read before it in the table, the rest blank, and
// the element file for the end of the run to delete.
TEST_F(ElementTables, ReadingBackActsOnASignal) {
    struct Case {
        std::string name;
        bool scheme;
        std::vector<int> szub, elad;
        int read;
    };
    const std::vector<Case> cases{{"one run", true, {10000}, {1}, 2 * 4096},
                                  // Two blocks of the first set, then the second's first.
                                  {"set by set", false, {5000, 5000}, {1, 5001}, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program::zgtpei.Scheme = c.scheme;
        std::vector<std::string> names;
        for (std::size_t k = 1; k <= 10000; ++k) names.push_back("e" + std::to_string(k));
        tables(std::string(c.szub.size(), 'f'), c.szub, c.elad, names);
        services::qvbas1.CmfName.assign("case.cmf");
        ASSERT_EQ(readElements(), "");
        EXPECT_TRUE(testing_support::stoppedInLoop([&] { elementTable(); }, 3));
        std::vector<std::string> expected(names.begin(), names.begin() + c.read);
        expected.resize(names.size());
        EXPECT_EQ(stel(), expected);
        EXPECT_TRUE(std::filesystem::exists("case.el2"));
        testing_support::closeAllUnits();
        tables::rvinc3 = tables::ElementNames{};
        rvinc5 = tables::RunTables{};
    }
}

TEST(KnownSets, EveryStatusButUBecomesK) {
    store_testing::resetStores();
    services::FixedString err = services::newErrorText();
    tables::allst("p", 6, err);
    const tables::TextArray<1>& s = rvinc5.stelst;
    const std::string letters = "fukx u";
    for (int i = 1; i <= 6; ++i) s(i)[0] = letters[static_cast<std::size_t>(i - 1)];
    tables::zgmels(6, 5, s, err);
    std::string after;
    for (int i = 1; i <= 6; ++i) after += s(i)[0];
    EXPECT_EQ(after, "kukkku");
    store_testing::resetStores();
}

}  // namespace
