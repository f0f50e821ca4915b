// Status values and their texts.
#include <cerrno>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/io_status.h"

namespace {

using namespace platform;

TEST(IoStatus, SuccessHasNoText) { EXPECT_EQ(statusText(kStatusOk), ""); }

// The number 80 is tested beside the constant, so both must count as end of file even if they
// differ. Its neighbours 79 and 81 must not, nor may the status for a record beyond the end.
TEST(IoStatus, EndOfFileIncludesTheValueEighty) {
    EXPECT_TRUE(isEndOfFile(kStatusEndOfFile));
    EXPECT_TRUE(isEndOfFile(80));
    for (int other : {0, 1, 5, ENOSPC, 79, 81, kStatusRecordBeyondEnd}) EXPECT_FALSE(isEndOfFile(other)) << other;
    EXPECT_NE(statusText(kStatusEndOfFile), "");
    EXPECT_EQ(statusText(80), statusText(kStatusEndOfFile));
}

TEST(IoStatus, SystemValuesHaveTheSystemsText) {
    EXPECT_EQ(statusText(ENOSPC), "No space left on device");
    EXPECT_EQ(statusText(EISDIR), "Is a directory");
    EXPECT_EQ(statusText(ENOENT), "No such file or directory");
}

TEST(IoStatus, OwnValuesHaveDistinctTexts) {
    // A status added later is covered only once it is listed here.
    const int own[] = {kStatusNotConnected,   kStatusBadUnit,         kStatusFileConnected,
                       kStatusReadOnlyFile,   kStatusWrongAccess,     kStatusRecordTooShort,
                       kStatusRecordTooLong,  kStatusBadFraming,      kStatusRecordBeyondEnd,
                       kStatusBadRecordNumber, kStatusBadRecordLength, kStatusAllocFailed,
                       kStatusFreeFailed,     kStatusAlreadyAllocated, kStatusNotAllocated};
    std::set<std::string> texts;
    for (int status : own) {
        std::string text = statusText(status);
        EXPECT_NE(text, "") << status;
        EXPECT_LE(text.size(), 256u);
        EXPECT_FALSE(isEndOfFile(status));
        texts.insert(text);
    }
    // The set drops repeats, so if two of the 15 statuses shared a text it would hold 14 and this
    // would fail.
    EXPECT_EQ(texts.size(), std::size(own));
    EXPECT_NE(kStatusAllocFailed, 0);
    EXPECT_NE(kStatusFreeFailed, 0);
}

TEST(IoStatus, UnknownValuesHaveNoText) {
    // The C library's strerror typically words such numbers as an unknown error; statusText must
    // give an empty text instead, for negative values too.
    for (int unknown : {-7, 4000, 123456}) EXPECT_EQ(statusText(unknown), "") << unknown;
}

}  // namespace
