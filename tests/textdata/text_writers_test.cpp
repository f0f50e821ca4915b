// The preamble of a new text data file, its refused position and a failed
// write; the stand-in of the "how much data" line.
#include "textdata/small_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "textdata/amount_line.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"

namespace {

class TextWriters : public ha_testing::HeaderArrayTest {};

TEST_F(TextWriters, ThePreambleIsNineLines) {
    const int unit = openText("new.txt");
    textdata::txtbgf("top", unit, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("new.txt"),
              "*\n"
              "* In what follows, any part of a line beginning with !\n"
              "* is treated as a comment.\n"
              "* [This is the QOLVENT comment style.]\n"
              "*\n"
              " \n"
              "$offeolcom\n"
              "$eolcom !\n"
              " \n");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(TextWriters, AnotherPositionIsRefused) {
    const int unit = openText("new.txt");
    textdata::txtbgf("end", unit, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("TXTBGF"));
    closeFile(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("new.txt"), "");
}

TEST_F(TextWriters, AFailedWriteIsReported) {
    scratch.writeFile("old.txt", "");
    const int unit = openText("old.txt", platform::OpenStatus::Old);
    textdata::txtbgf("top", unit, err);
    EXPECT_TRUE(err.trimmed().starts_with("E-WRITE ERROR")) << err.trimmed();
    EXPECT_TRUE(traced("TXTBGF"));
}

TEST_F(TextWriters, TheHowMuchDataLineIsNotYetRead) {
    const int unit = openText("data.txt");
    std::array<int, 7> sizes{}, sets{};
    int nsizes = -1;
    services::FixedString type(1, "c"), order(3), header(4, "XXXX"), longName(70), coefficient(12), names(84);
    bool nothing = false, accepted = false, headerGiven = true, longGiven = true, coefficientGiven = true;
    textdata::txhmdf(unit, sizes, nsizes, true, type, order, nothing, accepted, headerGiven, header, longGiven, longName,
                     false, coefficientGiven, services::CharArrayView{" ", 1, 0}, 0, 0, coefficient, sets, names, err);
    EXPECT_EQ(err.trimmed(), "E-Text data files not yet available");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("TXHMDF"));
    EXPECT_EQ(nsizes, 0);
    EXPECT_EQ(sizes[6], 1);
    EXPECT_EQ(header.trimmed(), "");
    EXPECT_TRUE(nothing);
}

}  // namespace
