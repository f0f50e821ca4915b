// The model tables allocated from a head.
#include "tests/models/table_setup.h"

#include <algorithm>
#include <cstdint>

#include "headerarray/matrices.h"
#include "services/error_return.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace test_models {

// Sizes the model and run tables from counts already held in the stores and the head, and later
// resets those stores. Errors travel in errtxt: an allocation runs only while it holds no error,
// so the first failure skips the rest. The value ranges are sized apart, because their number is
// read from a file and not taken from the counts.
void allocateModelTables(const program::AuxiliaryHead& head, services::CharField errtxt) {
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const auto atLeast1 = [](std::int32_t n) { return std::max<std::int32_t>(n, 1); };
    const bool simulation = head.flag(2);
    // Without a simulation part the size is 1 whatever the count says. With one, a count of 7
    // gives 7 and a count of 0 still gives 1.
    const auto simulated = [&](std::int32_t n) { return simulation ? atLeast1(n) : 1; };
    // m and r refer to the live stores, so these counts are copied before the first allocation;
    // m.NUMCS or r.NUMIG below are read only when their own line runs.
    const std::int32_t numvc = m.NUMVC, nvcstn = m.NVCSTN, numeq = m.NUMEQ, neqstn = m.NEQSTN;
    const std::int32_t condensed = m.CondensedCount, backsolved = m.NUMBVC;
    const std::int32_t numcp = tables::rvcomp.NUMCP;
    tables::allcmv(atLeast1(head.NUMCMV), errtxt);
    if (services::isError(errtxt)) return;
    // The margin is added before the lower bound applies, so a count of 0 gives 100 here.
    tables::allig(atLeast1(r.NUMIG + 100), errtxt);
    if (!services::isError(errtxt)) tables::allrig(atLeast1(head.NUMRIG), errtxt);
    if (!services::isError(errtxt)) tables::allst("p", atLeast1(r.NUMST + 50), errtxt);
    if (!services::isError(errtxt)) tables::allss("p", atLeast1(r.NUMSS + 50), errtxt);
    if (!services::isError(errtxt)) tables::allcs(atLeast1(m.NUMCS), errtxt);
    if (!services::isError(errtxt)) tables::allcss(atLeast1(m.NCSSTN), errtxt);
    if (!services::isError(errtxt)) tables::allwr(atLeast1(r.NUMWR), errtxt);
    if (!services::isError(errtxt)) tables::alltr(atLeast1(r.NUMTR), errtxt);
    if (!services::isError(errtxt)) tables::allrd(atLeast1(m.NUMRD), errtxt);
    if (!services::isError(errtxt)) tables::allfl(atLeast1(head.NUMFL + 3), errtxt);
    if (!services::isError(errtxt)) tables::allvc(simulated(numvc), errtxt);
    if (!services::isError(errtxt)) tables::allvcs(simulated(nvcstn), errtxt);
    if (!services::isError(errtxt)) tables::alleq(simulated(numeq), errtxt);
    if (!services::isError(errtxt)) tables::alleqs(simulated(neqstn), errtxt);
    if (!services::isError(errtxt)) tables::allcvc(simulated(condensed), errtxt);
    if (!services::isError(errtxt)) tables::allbvc(simulated(backsolved), errtxt);
    if (!services::isError(errtxt)) tables::allcvs(simulated(head.CondensedArguments), errtxt);
    if (!services::isError(errtxt)) tables::allbvs(simulated(head.BacksolvedArguments), errtxt);
    if (!services::isError(errtxt)) tables::zgalcp("p", atLeast1(numcp), errtxt);
}

void allocateValueRanges(int unit, services::CharField errtxt) {
    std::int32_t ranges = 0;
    if (tables::rvinc1.NUMCS > 0) {
        services::FixedString longName(70);
        headerarray::getimc(unit, "TPCR", std::span<int>(&ranges, 1), 1, 1, 1, 1, longName, errtxt);
        if (services::isError(errtxt)) return;
    }
    // Without coefficients nothing was read and ranges is still 0, which becomes a size of 1.
    tables::alcsvr(std::max<std::int32_t>(ranges, 1), errtxt);
}

void freeModelTables() {
    // The counts go back to their defaults too, so they must be filled again before another
    // allocateModelTables.
    tables::rvinc1 = tables::ModelTables{};
    tables::rvinc5 = tables::RunTables{};
    tables::rvcomp = tables::Complementarities{};
}

}  // namespace test_models
