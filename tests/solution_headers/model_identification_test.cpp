// The model identification read from Solution-type files in both write
// types, from files made with the Header Array writers.
#include "solution_headers/model_identification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "platform/files.h"
#include "tests/headerarray/ha_files.h"

namespace {

using services::FixedString;

// The members are the reader's outputs. They outlive a single call, so a test that calls the
// reader more than once has to reset whatever it wants to see filled again.
class ModelIdentification : public ha_testing::HeaderArrayTest {
protected:
    // A new file NAME of write type STYLE (written at XXWT unless blank)
    // with MODL holding NAME, VERSION (as digits in "ha") and IDENT; MODL
    // comes after another header so that the reader has to look for it.
    int writeFile(const std::string& file, const std::string& style, const std::string& model,
                  const std::string& version, const std::string& ident) {
        const int unit = openUnit(file);
        if (!style.empty()) {
            FixedString s(2, style);
            headerarray::qvflwt("wr", unit, s, err);
        }
        const std::string other = std::string(60, 'x');
        headerarray::putcv(unit, "OTHR", {other.data(), 60, 1}, 1, 1, 1, 60, "Another header", err);
        // The two write types store MODL differently. In "4b" a header record is followed by one
        // data record of 4 blanks, the 8-character name, a 4-byte integer and the 60-character
        // identifier, 76 bytes in all. In "ha" it is one array of three 60-character strings, so
        // the version is text there. A version that is no number can therefore be written only in
        // "ha"; std::stoi would throw on "two".
        if (style == "4b") {
            std::int32_t value = std::stoi(version);
            FixedString name(8, model);
            FixedString identifier(60, ident);
            EXPECT_EQ(platform::writeRecord(unit, std::string_view("MODL")), 0);
            EXPECT_EQ(platform::writeRecordParts(unit, {std::string_view("    "), name.view(),
                                                        platform::itemBytes(value), identifier.view()}),
                      0);
        } else {
            const std::string strings = ha_testing::namesOf({model, version, ident}, 60);
            headerarray::putcv(unit, "MODL", {strings.data(), 60, 3}, 3, 1, 3, 60,
                               "Model name, version number and model identifier", err);
        }
        EXPECT_EQ(err.trimmed(), "");
        // The unit is handed over open and at its start, because the reader searches forward from
        // the current position.
        EXPECT_EQ(platform::rewindUnit(unit), 0);
        return unit;
    }

    FixedString model{8};
    FixedString ident{60};
    // No file here has version -7, so finding it after a call means the reader did not set the
    // version.
    int version = -7;
};

TEST_F(ModelIdentification, BothWriteTypesGiveTheNameVersionAndIdentifier) {
    const struct {
        std::string style;
        bool known;
    } cases[] = {{"ha", false}, {"ha", true}, {"4b", false}, {"4b", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style + (c.known ? " given" : " read from XXWT"));
        const int unit = writeFile("m_" + c.style + (c.known ? "k" : "") + ".sl4", c.style, "M1", "12",
                                   "the model's identifier");
        // Without this reset a pass that read nothing would still succeed on the values of the
        // pass before.
        model.assign("old");
        ident.assign("old");
        version = -7;
        closure::rmodel(unit, c.known, c.known ? c.style : "??", model, version, ident, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(model.view(), "M1      ");
        EXPECT_EQ(version, 12);
        EXPECT_EQ(ident.trimmed(), "the model's identifier");
    }
}

TEST_F(ModelIdentification, AVersionThatIsNotAnIntegerIsAnInternalError) {
    // The texts cover letters, a blank field, a decimal point and a blank between digits.
    for (const std::string bad : {"two", "", "1.5", "3 4"}) {
        SCOPED_TRACE("version '" + bad + "'");
        cap.clear();
        err.clear();
        const int unit = writeFile("bad.sl4", "ha", "M1", bad, "id");
        closure::rmodel(unit, false, "  ", model, version, ident, err);
        EXPECT_EQ(err.trimmed(), "E-Problem getting model version number");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("RMODEL"));
        // A failed conversion leaves the caller's version alone, so the -7 lasts through all four
        // passes.
        EXPECT_EQ(version, -7);
        // Each pass writes bad.sl4 again, so the unit is closed before the next pass opens that
        // name.
        closeFile(unit);
    }
}

TEST_F(ModelIdentification, AnotherWriteTypeReadsNothing) {
    const int unit = writeFile("m.sl4", "ha", "M1", "2", "id");
    model.assign("kept");
    // The type given by the caller wins over the "ha" stored in the file. With a type that is
    // neither "ha" nor "4b" the call returns without an error and without touching its outputs, so
    // a caller can't tell this from the error text.
    closure::rmodel(unit, true, "xx", model, version, ident, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(model.trimmed(), "kept");
    EXPECT_EQ(version, -7);
}

TEST_F(ModelIdentification, A4bFileWithoutItsRecordOrWithAShortOneFails) {
    // Without XXWT the file is taken as "4b"; MODL is the last record.
    const int unit = openRecords("short.sl4", {"MODL", "    M1"});
    // The record after MODL has 6 characters, far fewer than the 76 the reader needs, which gives
    // a read error and not an end of file.
    closure::rmodel(unit, false, "  ", model, version, ident, err);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    EXPECT_TRUE(traced("RMODEL"));

    cap.clear();
    err.clear();
    // Here MODL is found but no data record follows it, so the end of the file is met during the
    // read.
    const int end = openRecords("end.sl4", {"XXXX", "MODL"});
    closure::rmodel(end, false, "  ", model, version, ident, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");

    cap.clear();
    err.clear();
    const int none = openRecords("none.sl4", {"XXXX"});
    // With no MODL at all the test asks only for some error and the trace, not for a particular
    // text.
    closure::rmodel(none, true, "4b", model, version, ident, err);
    EXPECT_TRUE(services::isError(err));
    EXPECT_TRUE(traced("RMODEL"));
}

TEST_F(ModelIdentification, AHaFileWithoutModlFails) {
    const int unit = openUnit("none.sl4");
    FixedString s(2, "ha");
    headerarray::qvflwt("wr", unit, s, err);
    ASSERT_EQ(platform::rewindUnit(unit), 0);
    closure::rmodel(unit, false, "  ", model, version, ident, err);
    EXPECT_EQ(err.trimmed(), "E-HEADER NOT FOUND");
    EXPECT_TRUE(traced("RMODEL"));
}

}  // namespace
