// The element addresses and names of the sets read from BCV files made
// with our writers: both write styles, with and without ELAD and STEL, the
// per-set headers of style "4b", the missing headers that leave the done
// flag false, and the failures, among them addresses that a damaged file
// puts outside the element table. (Status letters that are not one
// character long are refused by the string-array reader itself.)
#include "solution_headers/element_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/assertions.h"
#include "tests/solution_headers/bcv_files.h"
#include "tests/headerarray/ha_files.h"

namespace {

using bcv_testing::BcvFile;
using bcv_testing::smallBcv;
using services::FixedString;

// The label's error text.
std::string decoded(std::string_view label) {
    FixedString e = services::newErrorText();
    // Decoding the label here ties the expected texts to the label and not to its wording, so the
    // cases need no edit when a message is reworded.
    services::dcdev(label, e);
    return std::string(e.trimmed());
}

// Each test goes through read(), which writes a file, runs the reader on it and leaves what the
// reader returned in the members. A further read() overwrites these members and the captured
// output, so checks have to follow the call they are about.
class ElementHeaders : public ha_testing::HeaderArrayTest {
protected:
    // Writes F as the file NAME and reads it with rdste2 for the model's
    // SIZES (the file's when empty), with room for MMNST sets and MMEL
    // names.
    std::string read(const BcvFile& f, std::vector<int> sizes = {}, int mmel = 10, int mmnst = 5,
                     int numst = -1) {
        // The counter gives each call a file name of its own, f1.bcv, then f2.bcv and so on, since
        // one test may read several files.
        const int unit = openUnit("f" + std::to_string(++files) + ".bcv");
        err.clear();
        EXPECT_TRUE(bcv_testing::writeBcv(unit, f, err)) << err.trimmed();
        // Sizes that differ from the file's let a failure case play a model that disagrees with
        // the file it reads.
        if (sizes.empty()) sizes = f.sizes;
        ssz = sizes;
        // The arrays have MMNST entries though only the first NUMST belong to sets; the rest of
        // the sizes are 0. The outputs start as -7 and '?', which no expected result contains, so
        // an entry the reader left unfilled shows up in a comparison.
        ssz.resize(static_cast<std::size_t>(mmnst), 0);
        elad.assign(static_cast<std::size_t>(mmnst), -7);
        stelst.assign(static_cast<std::size_t>(mmnst), '?');
        stel.assign(static_cast<std::size_t>(mmel) * 12, '?');
        // A negative count stands for the number of names in the file. The ELST count cases pass 2
        // instead, against three status letters in the file.
        if (numst < 0) numst = static_cast<int>(f.names.size());
        // What the writers put out is dropped here, so that the output checked later comes from
        // the reader.
        cap.clear();
        err.clear();
        // Both flags start true, so a false one after the call was set by the reader.
        eladFound = found = true;
        nelt = -1;
        closure::rdste2(unit, false, "  ", mmnst, "MMNST", numst, ssz, elad, eladFound, found,
                        {stelst.data(), 1, stelst.size()}, mmel, "MMEL", {stel.data(), 12, stel.size() / 12}, nelt,
                        err);
        return std::string(err.trimmed());
    }
    // K counts from 1, as the element addresses do: name 4 is the 12 characters from offset 36,
    // without trailing blanks.
    std::string name(int k) const { return std::string(services::trimRight(stel.substr((k - 1) * 12u, 12))); }

    int files = 0;
    std::vector<int> ssz, elad;
    std::string stelst, stel;
    bool eladFound = false, found = false;
    int nelt = 0;
};

TEST_F(ElementHeaders, BothStylesWithAndWithoutAddressesAndNameList) {
    struct Case {
        const char* style;
        bool elad, stel, perSet;
    };
    // The per-set headers are written just where STEL is not, so each case has a single source for
    // the names.
    const Case cases[] = {{"ha", true, true, false},  {"ha", false, true, false}, {"4b", true, true, false},
                          {"4b", false, true, false}, {"4b", true, false, true},  {"4b", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " ELAD " << c.elad << " STEL " << c.stel);
        BcvFile f = smallBcv();
        f.style = c.style;
        f.writeElad = c.elad;
        f.writeStel = c.stel;
        f.perSet = c.perSet;
        ASSERT_EQ(read(f), "") << cap.out();
        EXPECT_TRUE(found);
        EXPECT_EQ(eladFound, c.elad);
        EXPECT_EQ(stelst.substr(0, 3), "kuk");
        // The same addresses are expected when ELAD is absent and they have to be worked out from
        // sizes and status: COM starts at 1, REG is not known and gets 0, and IND follows COM's
        // three names at 1 + 3 = 4. The known sets give 3 + 2 = 5 names.
        EXPECT_EQ(std::vector<int>(elad.begin(), elad.begin() + 3), (std::vector<int>{1, 0, 4}));
        EXPECT_EQ(nelt, 5);
        const std::vector<std::string> names{"c1", "c2", "c3", "i1", "i2"};
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(name(k), names[static_cast<std::size_t>(k - 1)]);
    }
    // The addresses read from the file place the names of the per-set
    // headers: here IND's names first.
    BcvFile f = smallBcv();
    f.style = "4b";
    f.writeStel = false;
    f.perSet = true;
    // IND's two names go to places 1 and 2 and COM's three to 3 to 5, although COM's header comes
    // first in the file.
    f.elad = {3, 0, 1};
    ASSERT_EQ(read(f), "") << cap.out();
    EXPECT_EQ(name(1) + name(2) + name(3) + name(4) + name(5), "i1i2c1c2c3");
}

TEST_F(ElementHeaders, MissingHeadersOfStyle4bLeaveTheDoneFlagFalse) {
    BcvFile noStatus = smallBcv();
    noStatus.style = "4b";
    noStatus.without = {"ELST"};
    BcvFile noSetHeader = smallBcv();
    noSetHeader.style = "4b";
    noSetHeader.writeStel = false;
    noSetHeader.perSet = true;
    noSetHeader.without = {"E003"};
    for (const BcvFile* f : {&noStatus, &noSetHeader}) {
        // A missing header is no error: the text stays empty, and only the flag tells the caller
        // that nothing usable was read.
        EXPECT_EQ(read(*f), "");
        EXPECT_FALSE(found);
    }
}

TEST_F(ElementHeaders, Failures) {
    struct Case {
        const char* what;
        BcvFile file;
        std::vector<int> sizes;
        int mmel, mmnst, numst;
        std::string error;
    };
    const auto with = [](auto change) {
        BcvFile f = smallBcv();
        change(f);
        return f;
    };
    // 1000 sets, only the last with known elements.
    BcvFile many = smallBcv();
    // Per-set headers have three digits, so set 999 is the last with a header of its own; for set
    // 1000 the test writer's digits wrap round to E000. Leaving the other 999 sets unknown makes
    // set 1000 the first one to need a header.
    many.style = "4b";
    many.writeStel = false;
    many.perSet = true;
    many.names.assign(1000, "S");
    many.sizes.assign(1000, 1);
    many.status.assign(999, 'u');
    many.status += 'k';
    many.elements = {"e"};
    many.elad.assign(1000, 0);
    many.elad.back() = 1;
    // The address cases turn on where a set's last name falls: IND with 2 names at address 5 needs
    // places 5 and 6, one more than a table of 5. In the per-set block count case the model gives
    // COM 2 elements while its header E001 holds 3.
    const Case cases[] = {
        {"negative size", with([](BcvFile& f) { f.writeElad = false; }), {3, -1, 2}, 10, 5, -1,
         "E-Expect STSZ at least zero"},
        {"status letter", with([](BcvFile& f) { f.writeElad = false, f.status = "kxk"; }), {}, 10, 5, -1,
         "E-Unexpected STELST:x"},
        {"names missing from STEL", with([](BcvFile& f) { f.elements.pop_back(); }), {}, 10, 5, -1,
         "E-NEltExpect too large"},
        {"element table too small", smallBcv(), {}, 4, 5, -1, "E-MMEL not large enough"},
        {"set 1000", many, {}, 10, 1000, -1, "E - too many sets"},
        {"ELST count, ha", smallBcv(), {}, 10, 5, 2, decoded("E 1 110")},
        {"ELST count, 4b", with([](BcvFile& f) { f.style = "4b"; }), {}, 10, 5, 2, decoded("E 1 110")},
        {"per-set block count",
         with([](BcvFile& f) { f.style = "4b", f.writeStel = false, f.perSet = true; }),
         {2, 2, 2},
         10,
         5,
         -1,
         decoded("E 1 210")},
        {"address 0 of a known set", with([](BcvFile& f) { f.elad = {0, 0, 4}; }), {}, 10, 5, -1,
         decoded("E 1 130")},
        {"address past the table", with([](BcvFile& f) { f.elad = {1, 0, 5}; }), {}, 5, 5, -1, decoded("E 1 140")},
        {"per-set address past the table",
         with([](BcvFile& f) { f.style = "4b", f.writeStel = false, f.perSet = true, f.elad = {1, 0, 5}; }),
         {},
         5,
         5,
         -1,
         "E-Parameter value problem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.file, c.sizes, c.mmel, c.mmnst, c.numst), c.error) << cap.out();
        EXPECT_FALSE(found);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("RDSTE2"));
    }
    // The table above compares only the error text. These repeated reads check the line with the
    // numbers behind it, each straight after its own read because the next one clears the output.
    EXPECT_EQ(read(smallBcv(), {}, 4), "E-MMEL not large enough");
    EXPECT_TRUE(hasLine(" MMEL=4, NEltFound=5"));
    BcvFile short1 = smallBcv();
    short1.elements.pop_back();
    EXPECT_EQ(read(short1), "E-NEltExpect too large");
    EXPECT_TRUE(hasLine(" NEltExpect=5, NEltFound=4"));
    EXPECT_EQ(read(many, {}, 10, 1000), "E - too many sets");
    EXPECT_TRUE(hasLine(" Unable to write header Eddd for set 1000"));
}

}  // namespace
