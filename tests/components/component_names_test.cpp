// Component names for messages: component numbers turned into positions
// (products of large sets included), the argument text of known and
// unknown elements, the list of argument sets, and the whole name of a
// variable's component, with the failures of each.
#include "components/component_names.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "services/formatter.h"
#include "tests/common/capture.h"

namespace {

using Lines = std::vector<std::string>;

// Tables of three sets: REG (2 elements, known), COM (3, not known) and
// SECTOR (4, known, the first name 12 characters long).
class ComponentNames : public testing_support::CapturedRunTest {
protected:
    std::vector<std::int32_t> sizes = {2, 3, 4};
    std::string status = "kuk";
    std::vector<std::int32_t> elad = {1, 0, 3};
    std::string elements = padded({"north", "south", "agriculture1", "mining", "services", "trade"}, 12);
    std::string setNames = padded({"REG", "COM", "SECTOR"}, 12);
    closure::SetTables sets{sizes, {setNames.data(), 12, 3}, {status.data(), 1, status.size()}, elad,
                            {elements.data(), 12, 6}};

    static std::string padded(const std::vector<std::string>& names, std::size_t length) {
        std::string all;
        for (const std::string& n : names) all += n + std::string(length - n.size(), ' ');
        return all;
    }
    std::string error() const { return std::string(err.trimmed()); }
    // The end of a routine that failed by itself.
    bool failedIn(const std::string& routine) const {
        return testing_support::containsRun(testing_support::lines(cap.out()),
                                            {testing_support::traceLine(routine), "   (" + error() + ")"});
    }
    // qvatc2 into a text of LENGTH characters: the text, or the error.
    std::string argumentText(std::vector<std::int32_t> positions, std::vector<std::int32_t> argsets, bool quote,
                             std::size_t length = 40, int mmarg = 7) {
        services::FixedString text(length);
        int used = -1;
        cap.clear();
        err.clear();
        closure::qvatc2(static_cast<int>(positions.size()), mmarg, positions, argsets, sets, ",", quote, text, used,
                        err);
        if (!error().empty()) return error();
        EXPECT_EQ(services::trimRight(text.view()).size(), static_cast<std::size_t>(used));
        return std::string(text.view().substr(0, static_cast<std::size_t>(used)));
    }
};

// Component numbers, first argument fastest, over sets of sizes 3 and 4;
// each failure is internal.
TEST_F(ComponentNames, ComponentNumbersToPositions) {
    struct Case {
        std::int32_t cmpno;
        std::vector<std::int32_t> sizes;
        std::vector<std::int32_t> positions;
        std::string error;
    };
    const Case cases[] = {
        {1, {3, 4}, {1, 1}, ""},
        {8, {3, 4}, {2, 3}, ""},
        {12, {3, 4}, {3, 4}, ""},
        {13, {3, 4}, {}, "E-CMPNO too big"},
        {0, {3, 4}, {}, "E-Argument out of range"},
        {5, {0, 4}, {}, "E-Cannot divide by DIV here"},
        {5, {2, 3}, {1, 3}, ""},
        {1, {}, {}, ""},
        {1, {1, 1, 1, 1, 1, 1, 1, 1}, {}, "E-NARG too big"},
        // The divisor of the third argument is 2^32: 4-byte products wrap.
        {2147483647, {65536, 65536, 2}, {65535, 32768, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmpno);
        cap.clear();
        err.clear();
        std::array<std::int32_t, 8> positions{};
        closure::qvcnta(c.cmpno, static_cast<int>(c.sizes.size()), c.sizes, positions, err);
        EXPECT_EQ(error(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(std::vector<std::int32_t>(positions.begin(), positions.begin() + c.positions.size()),
                      c.positions);
            EXPECT_EQ(cap.out(), "");
            continue;
        }
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(failedIn("QVCNTA")) << cap.out();
    }
    // The number too large is explained first.
    cap.clear();
    err.clear();
    std::array<std::int32_t, 2> positions{};
    closure::qvcnta(13, 2, std::array<std::int32_t, 2>{3, 4}, positions, err);
    EXPECT_TRUE(printed(" CMPNO=13, NARG=2, N1=" + services::formatReal(4.0f) + ", SETSZ(NARG)=" +
                        services::formatReal(4.0f)))
        << cap.out();
}

// Element names where the set's elements are known (quoted on request),
// positions where not; brackets only for two arguments or more.
TEST_F(ComponentNames, ArgumentText) {
    EXPECT_EQ(argumentText({1}, {3}, false), "agriculture1");
    EXPECT_EQ(argumentText({1}, {3}, true), "\"agriculture1\"");
    EXPECT_EQ(argumentText({2, 2}, {2, 1}, false), "(2,south)");
    EXPECT_EQ(argumentText({2, 4, 3}, {1, 3, 2}, true), "(\"south\",\"trade\",3)");
    EXPECT_EQ(argumentText({}, {}, true), "1");
    // Every piece must fit.
    EXPECT_EQ(argumentText({1}, {3}, true, 13), "E-CHAR too short");
    EXPECT_TRUE(failedIn("QVATC2"));
    EXPECT_EQ(argumentText({2, 2}, {2, 1}, false, 8), "E-CHAR too short");
    EXPECT_EQ(argumentText({1}, {3}, true, 14), "\"agriculture1\"");
    // More arguments than the caller has room for; a set number or an
    // element outside the tables.
    EXPECT_EQ(argumentText({1, 1}, {1, 1}, false, 40, 1), decoded("E 1 110"));
    EXPECT_TRUE(failedIn("QVATC2"));
    EXPECT_EQ(argumentText({1}, {4}, false), decoded("E 1 140"));
    EXPECT_EQ(argumentText({1}, {0}, false), decoded("E 1 130"));
    EXPECT_EQ(argumentText({5}, {3}, false), decoded("E 1 160"));
    // Element names shorter than 12 characters.
    std::string shortNames(8 * 6, ' ');
    sets.elementNames = {shortNames.data(), 8, 6};
    EXPECT_EQ(argumentText({1}, {3}, false), decoded("E 1 120"));
}

// The argument sets' names in brackets, from a position of a longer list.
TEST_F(ComponentNames, ArgumentSetList) {
    const std::vector<std::int32_t> list = {3, 1, 2};
    auto setList = [&](int narg, int start, std::size_t length) {
        services::FixedString text(length, "old");
        int used = -1;
        err.clear();
        closure::qvagst(narg, list, start, sets.names, ",", text, used, err);
        if (!error().empty()) return error();
        EXPECT_EQ(services::trimRight(text.view()).size(), static_cast<std::size_t>(used));
        return std::string(text.view().substr(0, static_cast<std::size_t>(used)));
    };
    EXPECT_EQ(setList(2, 2, 20), "(REG,COM)");
    EXPECT_EQ(setList(3, 1, 20), "(SECTOR,REG,COM)");
    EXPECT_EQ(setList(1, 3, 20), "(COM)");
    EXPECT_EQ(setList(0, 1, 20), "");
    EXPECT_EQ(setList(2, 2, 9), "(REG,COM)");
    EXPECT_EQ(setList(2, 2, 8), decoded("E 3 110"));
    EXPECT_TRUE(failedIn("QVAGST"));
    EXPECT_EQ(setList(2, 3, 20), decoded("E 3 130"));
    // Sets named A and B give "(A,B)", length 5.
    setNames = padded({"A", "B"}, 12);
    sets.names = {setNames.data(), 12, 2};
    const std::vector<std::int32_t> ab = {1, 2};
    services::FixedString text(12);
    int used = 0;
    err.clear();
    closure::qvagst(2, ab, 1, sets.names, ",", text, used, err);
    EXPECT_EQ(text.trimmed(), "(A,B)");
    EXPECT_EQ(used, 5);
}

// A variable's component named whole: its name alone, with one argument
// in brackets, with two the argument text (which has them).
TEST_F(ComponentNames, VariableComponentName) {
    const std::string names = padded({"scalar", "xreg", "xcomsec"}, 15);
    const std::vector<std::int32_t> nind = {0, 1, 2};
    const std::vector<std::int32_t> stn = {1, 2, 3};
    auto name = [&](int vcno, std::int32_t cmpno, std::size_t length = 40) {
        services::FixedString text(length);
        int used = -1;
        cap.clear();
        err.clear();
        closure::qvcta2(vcno, cmpno, 3, {names.data(), 15, 3}, nind, stn, sets, ",", true, text, used, err);
        if (!error().empty()) return error();
        EXPECT_EQ(services::trimRight(text.view()).size(), static_cast<std::size_t>(used));
        return std::string(text.view().substr(0, static_cast<std::size_t>(used)));
    };
    EXPECT_EQ(name(1, 1), "scalar");
    EXPECT_EQ(name(2, 2), "xreg(\"south\")");
    EXPECT_EQ(name(3, 5), "xcomsec(2,\"mining\")");
    EXPECT_EQ(name(3, 12), "xcomsec(3,\"trade\")");
    EXPECT_EQ(name(3, 5, 9), "xcomsec(2");
    EXPECT_EQ(name(3, 13), "E-CMPNO too big");
    EXPECT_TRUE(failedIn("QVCNTA"));
    EXPECT_TRUE(printed(testing_support::traceLine("QVCTA2")));
    for (int vcno : {0, 4}) {
        EXPECT_EQ(name(vcno, 1), "E-VCNO out of range");
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(failedIn("QVCTA2"));
    }
}

// The size of an object over large sets is held beyond every component
// number instead of wrapping.
TEST_F(ComponentNames, SizeProductsDoNotWrap) {
    EXPECT_EQ(closure::sizeProduct({}), 1);
    EXPECT_EQ(closure::sizeProduct(std::vector<std::int32_t>{3, 4}), 12);
    EXPECT_EQ(closure::sizeProduct(std::vector<std::int32_t>{65536, 65536}), std::int64_t{1} << 32);
    EXPECT_GT(closure::sizeProduct(std::vector<std::int32_t>{100000, 100000, 100000, 100000}),
              std::int64_t{2147483647});
    EXPECT_EQ(closure::sizeProduct(std::vector<std::int32_t>{100000, 0, 100000}), 0);
}

}  // namespace
