// The model pulsar's statement groups on the example's tables and
// Statement file: the preliminary pass (sets, subsets and their places,
// the coefficients allocated as their sets become known, the mappings
// read), pass 1 (nothing allocated or reserved again), the formulas as the
// pass plan and the echo ask, the mappings checked and stored by group 3,
// and the end of a group at an executor's error or at a subset store too
// large to number.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pulsar/model/pulsar_c1.h"
#include "run_records/shared_records.h"
#include "statements/model_interface.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/pulsar/example_sets.h"
#include "tools/pulsargen/pulsargen.h"

namespace {

using testing_support::ExampleSets;

const std::vector<std::int32_t> kGroupSubsetStarts{1, 4, 5, 7, 10, 15, 16, 20, 21, 22, 23, 25, 26, 27};
// The actions of the two formulas.
constexpr int kTmskLCoefficient = 84;
constexpr int kTmskHatCoefficient = 86;

class StatementGroups : public ExampleSets {
protected:
    // The example's tables (or a variant's data file), every coefficient
    // unallocated, no subset placed, nothing stored, the plan "n".
    void prepare(const std::string& data = "pulsar_in.har") {
        load(data);
        statements::ssdaac(err);
        program::zgtpsi.NSSMP = 0;
        for (int s = 1; s <= 14; ++s) tables::rvinc5.ssmpst(s) = 0;
        tables::smvlst0 = tables::SetMappingStarts{};
        tables::all_smvlst(tables::rvinc1.NUMCS, err);
        tables::zgsmvl.U = 0;
        plan('n');
        ASSERT_EQ(err.trimmed(), "");
    }
    static void plan(char letter) {
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMIG; ++i) r.doig(i)[0] = letter;
    }
    // The run context of pass PASS (0 the preliminary pass, 1 the first
    // full pass, 2 a later pass) of solution 1.
    statements::GroupContext context(int pass) {
        program::zgprei.PreliminaryPass = pass == 0;
        program::zgprei.StartPositionsGiven = pass > 0;
        statements::GroupContext c;
        c.AXSUN = axs();
        c.RDUN = rdun_;
        c.LFNORD = lfnord_;
        c.RDFSNO = 1;
        c.WRFSNO = pass == 1 ? 1 : 0;
        c.Files = program::auxiliaryHead.NUMFL;
        c.SHOWNPASS = pass;
        c.SHOWNPASSES = 2;
        c.Solution = 1;
        c.ATTEMPT = 1;
        c.Subinterval = 1;
        c.Subintervals = 1;
        c.FSTPAS = pass == 1;
        c.FIRSTOFSOL1 = pass == 1;
        c.LATERPASS = pass > 1;
        c.ECHORD = true;
        c.SERTAB = true;
        c.InitialRangeTests = 'y';
        return c;
    }
    // Statement group 1 from the Statement file's first statement; the
    // error text.
    std::string group1(statements::GroupContext& c) {
        afterHead();
        err.clear();
        statements::m00001(c, err);
        lfnord_ = c.LFNORD;
        return std::string(err.trimmed());
    }
    std::string group1(int pass) {
        statements::GroupContext c = context(pass);
        return group1(c);
    }
    // Groups 1 and 2 of pass 1 (after the preliminary pass), the echo as
    // ECHORD; the error text.
    std::string groups12(bool echord) {
        statements::GroupContext c = context(1);
        c.ECHORD = echord;
        std::string e = group1(c);
        if (!e.empty()) return e;
        statements::m00002(c, err);
        return std::string(err.trimmed());
    }

    static const statements::CoefficientArrays& coefficients() { return pulsar::pulsar_c1(); }
    // The number of values coefficient CSNO has with the current set sizes.
    static std::int64_t valuesOf(int csno) {
        const tables::ModelTables& t = tables::rvinc1;
        std::int64_t n = 1;
        for (int k = 0; k < t.csnind(csno); ++k) n *= tables::rvinc5.ssz(t.csstn(t.csstnp(csno) + k));
        return n;
    }
    static std::vector<float> reals(int csno) {
        const auto v = coefficients().reals(csno);
        return {v.begin(), v.end()};
    }
    static std::vector<std::int32_t> integers(int csno) {
        const auto v = coefficients().integers(csno);
        return {v.begin(), v.end()};
    }
    static void fill(int csno, float value) {
        for (float& v : coefficients().reals(csno)) v = value;
    }
    // The numbers of the allocated coefficients.
    static std::set<int> allocated() {
        std::set<int> out;
        for (int c = 1; c <= coefficients().count(); ++c) {
            if (coefficients().allocated(c)) out.insert(c);
        }
        return out;
    }
};

TEST_F(StatementGroups, ThePreliminaryPassAllocatesAndReservesAndPass1Neither) {
    prepare();
    ASSERT_EQ(group1(0), "") << cap.out();
    // Every coefficient, each with the sizes of its sets.
    EXPECT_EQ(allocated().size(), 26u);
    for (int c = 1; c <= 26; ++c) {
        SCOPED_TRACE(c);
        const std::size_t held = coefficients().integer(c) ? integers(c).size() : reals(c).size();
        EXPECT_EQ(static_cast<std::int64_t>(held), valuesOf(c));
    }
    EXPECT_EQ(column(tables::rvinc5.ssmpst, 14), kGroupSubsetStarts);
    EXPECT_EQ(program::zgtpsi.NSSMP, 27);
    EXPECT_GE(tables::rvinc6.DSSMP, 27);
    // The two mappings read: D1 to D4 onto C1, C2, C3, C3; D3, D4 onto C3.
    EXPECT_EQ(integers(1), (std::vector<std::int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(integers(2), (std::vector<std::int32_t>{1, 1}));
    EXPECT_TRUE(shows("Reading the values of set mapping 'DISA_COMM'"));
    EXPECT_TRUE(shows("Reading the values of set mapping 'MPSP_COMM'"));

    // Pass 1: an allocation would fail on an allocated array, and no
    // subset gets a second place.
    cap.clear();
    program::rvzdi = program::ZeroDivideSettings{1, 0, 5.0f, 6.0f};
    ASSERT_EQ(group1(1), "") << cap.out();
    EXPECT_EQ(column(tables::rvinc5.ssmpst, 14), kGroupSubsetStarts);
    EXPECT_EQ(program::zgtpsi.NSSMP, 27);
    EXPECT_TRUE(shows("Reading the values of set mapping 'DISA_COMM'"));
    // The zero-divide defaults are 0 from the group on.
    EXPECT_EQ(program::rvzdi.ZeroByZero, 0.0f);
    EXPECT_EQ(program::rvzdi.NonzeroByZero, 0.0f);
    // The Statement file stands at group 2's first records: the formulas
    // have none, so those of the WRITE of TMSK_HAT.
    std::array<char, 8> next{};
    ASSERT_EQ(platform::readRecord(axs(), next), 0);
    EXPECT_EQ(std::string_view(next.data() + 4, 2), "wr");
}

TEST_F(StatementGroups, ASubsetPlacedBeforeKeepsItsPlace) {
    prepare();
    // Subset 14 (of SPLT_COMM, 1 element) placed at 50 in a store of 60.
    tables::rvinc5.ssmpst(14) = 50;
    statements::zgincp(60, tables::rvinc6.DSSMP, "DSSMP", err);
    ASSERT_EQ(group1(0), "") << cap.out();
    std::vector<std::int32_t> starts = kGroupSubsetStarts;
    starts.back() = 50;
    EXPECT_EQ(column(tables::rvinc5.ssmpst, 14), starts);
    EXPECT_EQ(program::zgtpsi.NSSMP, 26);
}

TEST_F(StatementGroups, LaterPassesSkipTheMappings) {
    prepare();
    ASSERT_EQ(group1(0), "");
    for (std::int32_t& v : coefficients().integers(1)) v = 0;
    cap.clear();
    ASSERT_EQ(group1(2), "") << cap.out();
    EXPECT_EQ(integers(1), (std::vector<std::int32_t>(4, 0)));
    EXPECT_FALSE(shows("Reading the values of set mapping"));
    // Group 3 too leaves them on a later pass.
    statements::GroupContext c = context(2);
    statements::m00003(c, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::zgsmvl.U, 0);
}

TEST_F(StatementGroups, AFailingSetStatementEndsTheGroupWithItsCoefficientsAllocatedSoFar) {
    // The variant whose element names of MOB (set 9) break the rules.
    const std::filesystem::path folder = scratch.path() / "name-digit";
    std::filesystem::create_directories(folder);
    pulsargen::Options options;
    options.variant = *pulsargen::variantNamed("name-digit");
    std::ostringstream why;
    ASSERT_EQ(pulsargen::generate(testing_support::pulsarModel(), folder.string(), options, why), 0) << why.str();
    prepare("name-digit/pulsar_in.har");
    EXPECT_EQ(group1(0), "E-Illegal element name (ZEMLO style)");
    EXPECT_TRUE(shows("  (ERROR RETURN FROM ROUTINE: ZGST  )"));
    EXPECT_TRUE(shows("  (ERROR RETURN FROM ROUTINE: M00001)"));
    // Those allocated after SET statements 1 to 6, with their sizes; not
    // 12 (after set 9) nor those of the later sets.
    EXPECT_EQ(allocated(), (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
    for (const int c : allocated()) EXPECT_EQ(static_cast<std::int64_t>(reals(c).size()), valuesOf(c)) << c;
    // Subsets 1 to 8 were placed; 9 on is not reached.
    EXPECT_EQ(tables::rvinc5.ssmpst(8), 20);
    EXPECT_EQ(tables::rvinc5.ssmpst(9), 0);
}

TEST_F(StatementGroups, ASubsetStoreBeyondTheLargestIntegerIsAnAllocationFailure) {
    prepare();
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    // Subset 1 (of TRAD_COMM, 3 elements) would end beyond it.
    program::zgtpsi.NSSMP = kLargest - 2;
    EXPECT_EQ(group1(0), "E-Insufficient memory");
    EXPECT_TRUE(shows("  (ERROR RETURN FROM ROUTINE: M00001)"));
    EXPECT_EQ(program::zgtpsi.NSSMP, kLargest - 2);
    EXPECT_EQ(tables::rvinc5.ssmpst(1), 0);
    // The sets before it were formed and their coefficients allocated.
    EXPECT_TRUE(coefficients().allocated(15));
    EXPECT_FALSE(coefficients().allocated(12));
}

TEST_F(StatementGroups, ThePlanChoosesTheFormulasAndTheEchoTheirAnnouncement) {
    prepare();
    ASSERT_EQ(group1(0), "");
    const tables::RunTables& r = tables::rvinc5;
    for (const bool echord : {true, false}) {
        SCOPED_TRACE(echord);
        fill(23, 2.0f);
        fill(24, 1.0f);
        fill(25, 0.25f);
        fill(26, -7.0f);
        r.doig(kTmskLCoefficient)[0] = 'n';
        r.doig(kTmskHatCoefficient)[0] = 'y';
        cap.clear();
        ASSERT_EQ(groups12(echord), "") << cap.out();
        // TMSK_L is left; TMSK_HAT = 100 (1 - 0.25) / 0.25.
        EXPECT_EQ(reals(25), std::vector<float>(8, 0.25f));
        EXPECT_EQ(reals(26), std::vector<float>(8, 300.0f));
        EXPECT_FALSE(shows(" Formula for 'TMSK_L'"));
        EXPECT_EQ(shows(" Formula for 'TMSK_HAT'"), echord);
    }
    // A letter other than "y" and "n" computes without the announcement.
    r.doig(kTmskLCoefficient)[0] = 'c';
    cap.clear();
    ASSERT_EQ(groups12(true), "") << cap.out();
    EXPECT_EQ(reals(25), std::vector<float>(8, 0.5f));
    EXPECT_FALSE(shows(" Formula for 'TMSK_L'"));
}

TEST_F(StatementGroups, ARangeTestWarningIsLeftInPlaceAndTheGroupGoesOn) {
    prepare();
    ASSERT_EQ(group1(0), "");
    // Every value of TMSK_DEN and TMSK_NUM below 0, failures only warned.
    fill(23, -1.0f);
    fill(24, -1.0f);
    program::zgrcw1 = program::RangeTestCounts{};
    program::zgrcw1.InitialLimit = 3;
    statements::GroupContext c = context(1);
    c.InitialRangeTests = 'w';
    ASSERT_EQ(group1(c), "");
    statements::m00002(c, err);
    EXPECT_EQ(err.trimmed(), "W-Initial value out of range");
    // Both tests ran, each counting its 8 values; the verdict stands.
    EXPECT_EQ(program::zgrcw1.InitialCount, 16);
    EXPECT_TRUE(c.AllValuesInRange);
    EXPECT_TRUE(shows(" (Checking that values of 'TMSK_NUM' are in the required range.)")) << cap.out();
    program::zgrcw1 = program::RangeTestCounts{};
}

TEST_F(StatementGroups, Group3ChecksAndStoresTheMappingsLeavingAWarningInPlace) {
    prepare();
    ASSERT_EQ(group1(0), "");
    statements::GroupContext c = context(0);
    err.assign("W-An earlier warning");
    statements::m00003(c, err);
    EXPECT_EQ(err.trimmed(), "W-An earlier warning");
    // DISA_COMM's 4 values from 1, MPSP_COMM's 2 from 5.
    EXPECT_EQ(tables::smvlst0.smvlst(1), 1);
    EXPECT_EQ(tables::smvlst0.smvlst(2), 5);
    EXPECT_EQ(tables::zgsmvl.U, 6);
    std::vector<std::int32_t> stored;
    for (int i = 1; i <= 6; ++i) stored.push_back(tables::zgsmvl.stmval(i));
    EXPECT_EQ(stored, (std::vector<std::int32_t>{1, 2, 3, 3, 1, 1}));
}

TEST_F(StatementGroups, Group3EndsAtAMappingThatIsNotOnto) {
    prepare();
    ASSERT_EQ(group1(0), "");
    // Nothing maps onto C2.
    coefficients().integers(1)[1] = 1;
    statements::GroupContext c = context(1);
    cap.clear();
    err.clear();
    statements::m00003(c, err);
    EXPECT_EQ(err.trimmed(), "E-Mapping DISA_COMM    is not onto");
    EXPECT_TRUE(shows(" %% Set mapping \"DISA_COMM\" is not onto since nothing from")) << cap.out();
    EXPECT_TRUE(shows("  set \"DAGG_COMM\" maps onto element \"C2\" of set \"TRAD_COMM\"."));
    EXPECT_TRUE(shows("  (ERROR RETURN FROM ROUTINE: ZGCHMR)"));
    EXPECT_TRUE(shows("  (ERROR RETURN FROM ROUTINE: M00003)"));
    // Nothing stored.
    EXPECT_EQ(tables::zgsmvl.U, 0);
    EXPECT_EQ(tables::smvlst0.smvlst(1), -1);
}

}  // namespace
