// The index of element names: letter case and trailing blanks ignored, the
// first position of a name kept, blank names never found, the part of the
// list indexed, and a list large enough that names share slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/fixed_text.h"
#include "tables/set_support.h"

namespace {

using tables::detail::NameIndex;

// A list of fields of WIDTH characters, blank-padded.
struct List {
    List(std::size_t width, const std::vector<std::string>& names) : width(width) {
        for (const std::string& n : names) text += n + std::string(width - n.size(), ' ');
    }
    services::CharArrayView view() const { return {text.data(), width, text.size() / width}; }
    std::size_t width;
    std::string text;
};

TEST(NameIndexTest, FindsTheFirstPositionOfANameWhateverItsCase) {
    const List list(12, {"agr", "MFG", "", "Agr", "svc", "mfg", "a_very_long1"});
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 7, 1, 7, "TEST", err));
    struct Case {
        const char* name;
        int position;
    };
    const Case cases[] = {
        {"AGR", 1}, {"agr   ", 1}, {"Mfg", 2}, {"SVC", 5}, {"A_VERY_LONG1", 7},
        {"", 0},    {"   ", 0},    {"ag", 0},  {"agrx", 0}, {" agr", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(index.find(c.name), c.position) << "'" << c.name << "'";
}

TEST(NameIndexTest, IndexesOnlyThePartAskedFor) {
    const List list(4, {"a", "b", "c", "d", "b"});
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 5, 2, 3, "TEST", err));
    EXPECT_EQ(index.find("a"), 0);
    EXPECT_EQ(index.find("b"), 2);
    EXPECT_EQ(index.find("d"), 4);
    // Built again over another part, it forgets the first.
    ASSERT_TRUE(index.build(list.view(), 5, 5, 1, "TEST", err));
    EXPECT_EQ(index.find("b"), 5);
    EXPECT_EQ(index.find("c"), 0);
}

TEST(NameIndexTest, ManyNamesAreAllFound) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("e" + std::to_string(i));
    names.push_back("E17");  // a later copy of element 18
    const List list(12, names);
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 5001, 1, 5001, "TEST", err));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(index.find("E" + std::to_string(i)), i + 1) << i;
    EXPECT_EQ(index.find("e5000"), 0);
}

TEST(NameIndexTest, AnEmptyOrUnbuiltIndexFindsNothing) {
    NameIndex unbuilt;
    EXPECT_EQ(unbuilt.find("a"), 0);
    const List list(4, {"a"});
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 1, 1, 0, "TEST", err));
    EXPECT_EQ(index.find("a"), 0);
}

}  // namespace
