// The printable names of components of coefficients and of variables of
// the model, of the backsolved-variable list and of the condensed
// variables, from the tables of the stores: by positions, by component
// number and as the list of argument sets, with the failures.
#include "statements/component_names.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "stores/model_tables.h"
#include "tests/common/capture.h"
#include "tests/common/naming_tables.h"

namespace {

using testing_support::NamedObject;

// Sets REG (2, known), COM (3, not known) and SEC (4, known); the
// coefficients SCALAR, SHARE(REG), COUNT(COM), FLOW(REG,COM); the
// variables x(REG,COM) and y(SEC); the backsolved-variable list p(REG),
// q(COM,SEC); the condensed variable z(SEC,REG).
class ComponentNames : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        testing_support::clearNamingTables();
        testing_support::setThreeSets();
        tables::ModelTables& m = tables::rvinc1;
        const std::vector<NamedObject> coefficients = {{"SCALAR", {}}, {"SHARE", {1}}, {"COUNT", {2}}, {"FLOW", {1, 2}}};
        tables::allcs(4, err);
        tables::allcss(4, err);
        m.NUMCS = 4;
        fill(coefficients, m.csnam, m.csnind, m.csstn, &m.csstnp);
        const std::vector<NamedObject> variables = {{"x", {1, 2}}, {"y", {3}}};
        tables::allvc(2, err);
        tables::allvcs(3, err);
        m.NUMVC = 2;
        fill(variables, m.vcnam, m.vcnind, m.vcstn, &m.vcstnp);
        tables::allcvc(1, err);
        tables::allcvs(2, err);
        m.CondensedCount = 1;
        fill({{"z", {3, 1}}}, m.cvcnam, m.cvcnin, m.cvcstn, nullptr);
        testing_support::setBacksolved({{"p", {1}}, {"q", {2, 3}}});
        ASSERT_EQ(err.trimmed(), "");
    }
    void TearDown() override { testing_support::clearNamingTables(); }
    template <std::size_t Length>
    static void fill(const std::vector<NamedObject>& objects, const tables::TextArray<Length>& names,
                     const tables::NumberArray<std::int32_t>& nind, const tables::NumberArray<std::int32_t>& stn,
                     const tables::NumberArray<std::int32_t>* first) {
        std::int64_t at = 1;
        for (std::size_t k = 0; k < objects.size(); ++k) {
            const auto n = static_cast<std::int64_t>(k + 1);
            names(n).assign(objects[k].name);
            nind(n) = static_cast<std::int32_t>(objects[k].sets.size());
            if (first) (*first)(n) = static_cast<std::int32_t>(at);
            for (std::int32_t s : objects[k].sets) stn(at++) = s;
        }
    }
    // zgcvac with the component number COMPONENT (or, below -100, the
    // positions) into a name of LENGTH characters: the name, or the error.
    std::string name(const std::string& kind, int number, std::int32_t component,
                     std::array<std::int32_t, 7> positions = {}, bool quote = true, std::size_t length = 128) {
        services::FixedString text(length, "old text");
        int used = -1;
        cap.clear();
        err.clear();
        const bool given = component > -100;
        statements::zgcvac(kind, number, given, component, positions, ",", quote, text, used, err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        EXPECT_EQ(services::trimRight(text.view()).size(), static_cast<std::size_t>(used));
        return std::string(text.view().substr(0, static_cast<std::size_t>(used)));
    }
    static constexpr std::int32_t kByPositions = -1000;
};

TEST_F(ComponentNames, NamesOfEachKind) {
    struct Case {
        std::string kind;
        int number;
        std::int32_t component;
        std::array<std::int32_t, 7> positions;
        bool quote;
        std::string shown;
    };
    const Case cases[] = {
        {"cs", 1, 1, {}, true, "SCALAR"},
        {"cs", 1, kByPositions, {}, true, "SCALAR"},
        {"cs", 2, kByPositions, {2}, true, "SHARE(\"south\")"},
        {"cs", 2, kByPositions, {2}, false, "SHARE(south)"},
        {"cs", 3, 2, {}, true, "COUNT(2)"},
        {"cs", 2, 0, {}, true, "SHARE(REG)"},
        {"cs", 4, 0, {}, true, "FLOW(REG,COM)"},
        {"cs", 4, 6, {}, false, "FLOW(south,3)"},
        {"va", 1, 0, {}, true, "x(REG,COM)"},
        {"va", 1, 5, {}, true, "x(\"north\",3)"},
        {"va", 2, 3, {}, true, "y(\"services\")"},
        {"vb", 1, 2, {}, true, "p(\"south\")"},
        {"vb", 2, 4, {}, true, "q(1,\"mining\")"},
        {"vb", 2, 0, {}, true, "q(COM,SEC)"},
        {"vc", 1, kByPositions, {4, 1}, true, "z(\"trade\",\"north\")"},
        {"vc", 1, 4, {}, false, "z(trade,north)"},
        {"vc", 1, 8, {}, false, "z(trade,south)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + std::to_string(c.number) + " " + std::to_string(c.component));
        EXPECT_EQ(name(c.kind, c.number, c.component, c.positions, c.quote), c.shown);
        EXPECT_EQ(cap.out(), "");
    }
}

// Each piece is cut to fit the caller's text.
TEST_F(ComponentNames, CutToTheText) {
    EXPECT_EQ(name("va", 1, 5, {}, true, 6), "x(\"nor");
    EXPECT_EQ(name("cs", 4, 0, {}, true, 4), "FLOW");
    EXPECT_EQ(name("cs", 2, 1, {}, true, 7), "SHARE(\"");
}

// A component beyond the object explains itself; a negative one and an
// unknown kind are internal errors; so are numbers outside the tables.
TEST_F(ComponentNames, Failures) {
    EXPECT_EQ(name("va", 1, 7), "E-CMPNO out of range");
    EXPECT_TRUE(printed(" ThisName=x, cmpno=7, ThisSize=6")) << cap.out();
    EXPECT_TRUE(printed(" CSVCNO=1, CSVCTP=va")) << cap.out();
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(testing_support::traceLine("ZGCVAC")));
    EXPECT_EQ(name("cs", 1, 2), "E-CMPNO out of range");
    EXPECT_EQ(name("va", 1, -1), "E-Unexpected Cmpno");
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(name("xx", 1, 1), "E-Unexpected CSVCTP:xx");
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(name("cs", 5, 1), decoded("E 1 120"));
    EXPECT_EQ(name("vb", 0, 1), decoded("E 1 110"));
    // Given positions are used as they stand.
    EXPECT_EQ(name("va", 1, kByPositions, {1, 5}), "x(\"north\",5)");
    // The argument list of an object reaching past the list in use.
    tables::rvinc1.csstnp(4) = 4;
    EXPECT_EQ(name("cs", 4, 1), decoded("E 1 140"));
    EXPECT_TRUE(printed(testing_support::traceLine("ZGCVAC")));
    // A set number outside the set tables.
    tables::rvinc1.csstn(1) = 9;
    EXPECT_EQ(name("cs", 2, 1), decoded("E 1 160"));
}

}  // namespace
