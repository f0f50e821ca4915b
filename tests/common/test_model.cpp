// The test model's routines of the model interface; its hooks do nothing.
#include "tests/common/test_model.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "program/main_records.h"
#include "statements/model_interface.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace testing_support {

// The arrays are built on the first call and shared by the whole test program, so a shape set by
// one test stays until it is described again.
statements::CoefficientArrays& testModel() {
    static statements::CoefficientArrays arrays;
    return arrays;
}

void setTestModel(std::vector<statements::CoefficientShape> shapes) { testModel().describe(std::move(shapes)); }

// The model tables must be filled before this call, as the shapes are read from them here and
// later changes do not reach the arrays.
void setTestModelFromTables() {
    const tables::ModelTables& t = tables::rvinc1;
    std::vector<statements::CoefficientShape> shapes;
    for (int c = 1; c <= t.NUMCS; ++c) {
        statements::CoefficientShape shape{t.cstp(c).trimmed() == "i", {}};
        // The argument sets of a coefficient lie in a row in csstn: with csstnp 4 and csnind 2,
        // entries 4 and 5 are taken. With csnind 0 the shape has no sets.
        for (int k = 0; k < t.csnind(c); ++k) shape.sets.push_back(t.csstn(t.csstnp(c) + k));
        shapes.push_back(std::move(shape));
    }
    testModel().describe(std::move(shapes));
}

// Nothing here empties this list, so a test that counts calls clears it through the reference
// first. The same holds for allocationCalls().
std::vector<GroupCall>& groupCalls() {
    static std::vector<GroupCall> calls;
    return calls;
}

std::vector<std::string>& testEquationNames() {
    static std::vector<std::string> names;
    return names;
}

std::vector<AllocationCall>& allocationCalls() {
    static std::vector<AllocationCall> calls;
    return calls;
}

namespace {

// The first N letters of a table of one-letter texts.
std::string letters(const tables::TextArray<1>& table, int n) {
    // A negative N is raised to 0 before the cast, which would otherwise make it huge. The table's
    // size is the upper limit, so the read stays inside its characters.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), table.size());
    return std::string(table.chars().data(), count);
}

void record(int group, statements::GroupContext& context) {
    // The values are matched to the members of GroupCall by position, so their order must follow
    // the struct.
    groupCalls().push_back({group, context, program::zgprei.PreliminaryPass, program::rvzdi, tables::zgsmvl.U,
                            program::rvkzc, letters(tables::rvinc5.doig, tables::rvinc5.NUMIG),
                            letters(tables::rvinc1.cscalc, tables::rvinc1.NUMCS)});
    // Groups are numbered from 1, so the default 0 matches none. The context is a reference, so
    // the caller sees the cleared verdict.
    if (failRangeTestsIn == group) context.AllValuesInRange = false;
}

}  // namespace

}  // namespace testing_support

namespace statements {

using testing_support::allocationCalls;
using testing_support::testModel;

// The call is noted before the arrays are touched, so an allocation that reports an error is still
// listed. The two routines below do the same.
void ssal1c(int csno, int, const tables::NumberArray<std::int32_t>& ssz, services::CharField errmes) {
    allocationCalls().push_back({"ssal1c", csno});
    testModel().allocate(csno, ssz, errmes);
}

void ssalac(int numcs, const tables::TextArray<1>& cspostsim, int, const tables::NumberArray<std::int32_t>& ssz,
            services::CharField errmes) {
    allocationCalls().push_back({"ssalac", numcs});
    testModel().allocateAll(numcs, cspostsim, ssz, errmes);
}

void ssdaac(services::CharField errmes) {
    allocationCalls().push_back({"ssdaac", 0});
    testModel().freeAll(errmes);
}

// This and ssritc differ only in the first flag given to copy, and neither is entered in
// allocationCalls().
void ssctri(int, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem, std::span<float> rcmem,
            std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes) {
    testModel().copy(true, ssz, csno, drcmem, rcmem, dicmem, icmem, errmes);
}

void ssritc(int, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem, std::span<float> rcmem,
            std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes) {
    testModel().copy(false, ssz, csno, drcmem, rcmem, dicmem, icmem, errmes);
}

bool coefficientArray(int csno, CoefficientArray& array) { return testModel().array(csno, array); }

// Leaves the error text as the caller passed it, as do the other empty routines here.
void ssdauc(services::CharField) {}

void ssctu(int, const tables::NumberArray<std::int32_t>&, int, std::int64_t, std::span<float>, services::CharField) {}

void qveqn1(int equation, services::CharField name, int& length, services::CharField) {
    const std::vector<std::string>& names = testing_support::testEquationNames();
    // Equations count from 1: with two names, equation 2 reads names[1], while 0 and 3 leave name
    // and length as they were. The test for less than 1 keeps 0 from indexing before the start.
    if (equation < 1 || static_cast<std::size_t>(equation) > names.size()) return;
    const std::string& given = names[static_cast<std::size_t>(equation - 1)];
    name.assign(given);
    length = static_cast<int>(given.size());
}

void ssvfts(std::string_view, int, services::CharArrayView, std::int64_t, std::span<float>, services::CharField) {}

void m00001(GroupContext& context, services::CharField) { testing_support::record(1, context); }

void m00002(GroupContext& context, services::CharField) { testing_support::record(2, context); }

void m00003(GroupContext& context, services::CharField) { testing_support::record(3, context); }

}  // namespace statements
