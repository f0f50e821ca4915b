// Component choices and the component-status array: a choice laid into an
// array and read back, whole and partly chosen variables, counts checked,
// the list's capacity; copies, the empty choice and the macro choice.
#include "closure/component_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/capture.h"

namespace {

using Numbers = std::vector<std::int32_t>;

// Four variables of 3, 0, 6 and 1 components: 10 in all.
class ComponentStatus : public testing_support::CapturedRunTest {
protected:
    Numbers ncomp = {3, 0, 6, 1};
    static constexpr int kAll = 10;

    // The array that ssltc2 makes of a choice, from START of an array of
    // LENGTH characters that held "." before.
    std::string laid(const Numbers& cnt, const Numbers& list, int keep = 0, int start = 1, int length = kAll,
                     std::string before = {}) {
        cap.clear();
        err.clear();
        std::string array = before.empty() ? std::string(static_cast<std::size_t>(length), '.') : before;
        closure::ssltc2(keep, 'y', 'n', cnt, list, ncomp, kAll, 4, length, start, services::CharField(array), err);
        return err.trimmed().empty() ? array : std::string(err.trimmed());
    }
    // The list ssctl builds of CH in ARRAY from START, with the counts
    // EXPECT; the error text when it fails.
    std::string listed(char ch, const std::string& array, const Numbers& expect, int start = 1, int max = 20,
                       int lbase = 0) {
        cap.clear();
        err.clear();
        Numbers list(20, 0);
        int len = -1;
        closure::ssctl(ch, start, array, 4, ncomp, 0, expect, max, "MMLIST", lbase, list, len, err);
        std::string out = std::to_string(len) + ":";
        for (int i = 0; i < len; ++i) out += " " + std::to_string(list[static_cast<std::size_t>(lbase + i)]);
        return err.trimmed().empty() ? out : std::string(err.trimmed()) + " after " + out;
    }
};

TEST_F(ComponentStatus, ChoicesLaidIntoArrays) {
    // Variable 1 chosen whole, variable 3 at components 2 and 5.
    EXPECT_EQ(laid({3, 0, 2, 0}, {2, 5}), "yyynynnynn");
    // The empty choice leaves the default everywhere.
    EXPECT_EQ(laid({0, 0, 0, 0}, {}), "nnnnnnnnnn");
    // Every variable whole.
    EXPECT_EQ(laid({3, 0, 6, 1}, {}), "yyyyyyyyyy");
    // Several variables chosen in part, the list read variable by variable.
    EXPECT_EQ(laid({1, 0, 3, 0}, {3, 1, 4, 6}), "nnyynnynyn");
    // KEEP lays the choice over what the array holds.
    EXPECT_EQ(laid({0, 0, 1, 1}, {6}, 1), "........yy");
    // From START 3 of a longer array.
    EXPECT_EQ(laid({3, 0, 2, 0}, {2, 5}, 0, 3, 12), "..yyynynnynn");
    // An array too short for the components from START.
    EXPECT_EQ(laid({0, 0, 0, 0}, {}, 0, 2, 10), decoded("E 1 110"));
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(testing_support::traceLine("SSLTC2")));
    // ssltc is the fill and the choice, with its own trace line.
    cap.clear();
    err.clear();
    std::string array(9, '.');
    closure::ssltc('x', 'n', Numbers{3, 0, 6, 1}, Numbers{}, ncomp, kAll, 4, 9, 1, services::CharField(array), err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 110"));
    EXPECT_TRUE(printed(testing_support::traceLine("SSLTC")));
    err.clear();
    array.assign(10, '.');
    closure::ssltc('x', 'n', Numbers{3, 0, 6, 1}, Numbers{}, ncomp, kAll, 4, 10, 1, services::CharField(array), err);
    EXPECT_EQ(array, "xxxxxxxxxx");
}

TEST_F(ComponentStatus, ChoicesReadFromArrays) {
    // Variable 1 all "y", variable 3 with "y" at 2 and 5 of 6.
    EXPECT_EQ(listed('y', "yyynynnynn", {3, 0, 2, 0}), "2: 2 5");
    // All "x": the whole count for "x", none for "n", no entries either way.
    EXPECT_EQ(listed('x', "xxxxxxxxxx", {3, 0, 6, 1}), "0:");
    EXPECT_EQ(listed('n', "xxxxxxxxxx", {0, 0, 0, 0}), "0:");
    // Several variables in part, from START and after LBASE entries.
    EXPECT_EQ(listed('y', "..nynnynynyy", {1, 0, 3, 1}, 3, 20, 5), "4: 2 2 4 6");
    // A count that disagrees, found after the variable's entries.
    EXPECT_EQ(listed('y', "yyynynnynn", {3, 0, 3, 0}), "E-Count mismatch after 2: 2 5");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(testing_support::traceLine("SSCTL")));
    EXPECT_EQ(listed('y', "yyynynnynn", {2, 0, 2, 0}), "E-Count mismatch after 0:");
    // The list's capacity.
    EXPECT_EQ(listed('y', "nnnyynnynn", {0, 0, 3, 0}, 1, 3, 1), "E-Parameter value problem after 3: 1 2 0");
    EXPECT_TRUE(printed("  (Parameter problem with 'MMLIST'.)")) << cap.out();
    EXPECT_TRUE(printed("  (Current value is 3 but should be at least 4.)")) << cap.out();
    EXPECT_TRUE(printed(testing_support::traceLine("SSCTL")));
    // An array too short for the variables.
    EXPECT_EQ(listed('y', "yyynynnyn", {3, 0, 2, 0}), decoded("E 1 160") + " after 2: 2 5");
}

// A choice laid into an array and read back is the same choice.
TEST_F(ComponentStatus, RoundTrip) {
    const Numbers cnt = {2, 0, 5, 0};
    const Numbers list = {1, 3, 1, 2, 3, 4, 6};
    const std::string array = laid(cnt, list);
    EXPECT_EQ(listed('y', array, cnt), "7: 1 3 1 2 3 4 6");
}

TEST_F(ComponentStatus, CopiesEmptyAndMacroChoices) {
    Numbers cnt = {2, 0, 5, 1};
    Numbers out(4, -1), listOut(5, -1);
    int len = -1;
    closure::eqptr(4, cnt, 3, Numbers{4, 5, 6, 7}, out, len, listOut);
    EXPECT_EQ(out, cnt);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(listOut, (Numbers{4, 5, 6, -1, -1}));
    closure::zroptr(3, out, len);
    EXPECT_EQ(out, (Numbers{0, 0, 0, 1}));
    EXPECT_EQ(len, 0);
    // Macro variables: one component, and that one available.
    int nchosen = -1;
    len = 5;
    closure::mcptr(4, Numbers{1, 1, 3, 1}, Numbers{1, 0, 1, 1}, out, len, nchosen);
    EXPECT_EQ(out, (Numbers{1, 0, 0, 1}));
    EXPECT_EQ(len, 0);
    EXPECT_EQ(nchosen, 2);
}

}  // namespace
