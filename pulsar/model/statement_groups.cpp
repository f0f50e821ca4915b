// The model pulsar's statement groups: its statements in the order the
// model was written, each handed to the executor of its kind, which reads
// the statement's records from the Auxiliary Statement file. What the
// groups fix themselves: the order, the coefficient and set numbers, the
// allocation of each coefficient once its sets are known, the places of
// the subsets in the subset-mapping store and the passes on which a
// statement is skipped.
//
// An executor may grow a store and so move it: every call is given the
// tables themselves, read afresh at the call, never a location or a size
// kept from an earlier call.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "pulsar/model/formulas.h"
#include "pulsar/model/pulsar_c1.h"
#include "run_records/shared_records.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "statements/model_interface.h"
#include "statements/range_tests.h"
#include "statements/read_write_executor.h"
#include "statements/set_executor.h"
#include "statements/set_mapping_store.h"
#include "statements/store_growth.h"
#include "tables/set_mappings.h"
#include "tables/set_records.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace statements {

namespace {

// The model's two set mappings: name, header, domain and codomain (set
// numbers and names, as texts of 12) and the integer coefficient that
// holds the values.
struct SetMapping {
    std::string_view name;
    std::string_view header;
    int domain;
    std::string_view domainName;
    int codomain;
    std::string_view codomainName;
    int coefficient;
};
constexpr SetMapping kDisaComm{"DISA_COMM   ", "DAGG", 11, "DAGG_COMM   ", 2, "TRAD_COMM   ", 1};
constexpr SetMapping kMpspComm{"MPSP_COMM   ", "MPSP", 12, "SSECT_COMM  ", 14, "SPLT_COMM   ", 2};

// The two FORMULA statements: their actions in the action list and names.
constexpr int kTmskLAction = 84;
constexpr int kTmskHatAction = 86;

bool preliminaryPass() { return program::zgprei.PreliminaryPass; }

// One call of a statement group: the run context, the error text and the
// group's name for its trace line. Every step answers whether the group
// goes on: after an "E" text the step writes the trace line and the group
// returns at once; a "W-" text is left in place.
class Group {
public:
    Group(GroupContext& context, services::CharField errmes, std::string_view name)
        : c_(context), err_(errmes), name_(name) {}

    // A SET statement.
    bool set() {
        tables::RunTables& r = tables::rvinc5;
        const tables::ModelTables& m = tables::rvinc1;
        const tables::SubsetMappings& s = tables::rvinc6;
        int setno = 0;
        zgst("zg", c_.AXSUN, setno, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm, r.stelst, r.sttp,
             r.MMNFL, r.afn, r.afs, c_.LFNORD, c_.RDFSNO, c_.RDUN, c_.FSTPAS, m.MMNCS, m.cswkst, m.cspostsim, m.MMNVC,
             m.vcwkst, s.DSSMP, s.ssmp, r.MMNSS, r.ssmpst, c_.SERTAB, err_);
        return goOn();
    }

    // On the preliminary pass, the coefficients COEFFICIENTS allocated with
    // the set sizes of this moment.
    bool allocate(std::initializer_list<int> coefficients) {
        if (!preliminaryPass()) return true;
        for (const int csno : coefficients) {
            ssal1c(csno, tables::rvinc5.MMNST, tables::rvinc5.ssz, err_);
            if (!goOn()) return false;
        }
        return true;
    }

    // SUBSET statement SSNO, whose own (smaller) set is LITSN: its place in
    // the subset-mapping store reserved on the pass that forms it, then its
    // record read and its map made.
    bool subset(int ssno, int litsn) {
        if (!reserve(ssno, litsn)) return false;
        tables::RunTables& r = tables::rvinc5;
        const tables::SubsetMappings& s = tables::rvinc6;
        const tables::ElementNames& e = tables::rvinc3;
        tables::zgniss("zg", c_.AXSUN, ssno, s.DSSMP, s.ssmp, r.MMNST, r.stnm, r.ssz, r.szub, r.elad, e.MMEL, e.stel,
                       r.MMNFL, r.afn, r.afs, c_.LFNORD, c_.RDFSNO, c_.RDUN, c_.FSTPAS, r.MMNSS, r.ssmpst, err_);
        return goOn();
    }

    // A READ, WRITE or DISPLAY statement.
    bool readWrite() {
        ReadWriteContext x = readWriteContext(c_, c_.AXSUN);
        {
            // Taken back also when a signal ends the statement, so that
            // the error end closes the files the executor opened.
            const platform::interrupts::TakeBack takeBack([&] {
                c_.LFNORD = x.readFile;
                c_.LFNOWR = x.writeFile;
                c_.LFFOWR = x.writeKind;
                c_.DisplayMember4 = x.displayMember4;
                c_.DisplayMember5 = x.displayMember5;
            });
            zgscrs(x, err_);
        }
        return goOn();
    }

    // The values of mapping MAP read from logical file 1 into its
    // coefficient, the whole mapping from position 1.
    bool readMapping(const SetMapping& map) {
        const tables::RunTables& r = tables::rvinc5;
        const tables::ElementNames& e = tables::rvinc3;
        const tables::SubsetMappings& s = tables::rvinc6;
        constexpr std::array<std::int32_t, 6> kNoChain{};
        const int domainSize = r.ssz(map.domain);
        tables::zgrmpe(1, map.header, domainSize, r.ssz(map.codomain), domainSize, map.name, map.domainName,
                       map.codomainName, r.MMNST, pulsar::pulsar_c1().integers(map.coefficient), 1, e.MMEL, e.stel,
                       r.elad(map.codomain), r.elad(map.domain), 0, kNoChain, "            ", " ", "            ",
                       r.MMNSS, s.ssmp, s.DSSMP, r.ssmpst, r.ssios, c_.RDUN, c_.LFNORD, c_.RDFSNO, r.MMNFL, r.afn,
                       r.afs, err_);
        return goOn();
    }

    // Mapping MAP checked (every value within its codomain, every codomain
    // element hit), then its values stored in the set-mapping store.
    bool checkAndStoreMapping(const SetMapping& map) {
        const tables::RunTables& r = tables::rvinc5;
        const tables::ElementNames& e = tables::rvinc3;
        tables::zgchmr(true, map.name, map.domain, map.codomain, r.MMNST, r.ssz, r.ssz(map.domain),
                       pulsar::pulsar_c1().integers(map.coefficient), 1, "o", map.domainName, map.codomainName,
                       e.MMEL, e.stel, r.elad(map.codomain), err_);
        if (!goOn()) return false;
        const tables::NumberArray<std::int32_t>& starts = tables::smvlst0.smvlst;
        ssrsmv(map.coefficient, map.domain, r.MMNST, r.ssz, static_cast<int>(starts.size()), starts, err_);
        return goOn();
    }

    // Except on post-simulation passes 2 and 3, both zero-divide defaults
    // set to 0.
    void zeroDivideDefaultsZero() {
        if (program::zgpostsim1.Pass2 || program::zgpostsim1.Pass3) return;
        program::rvzdi.ZeroByZero = 0.0f;
        program::rvzdi.NonzeroByZero = 0.0f;
    }

    // A FORMULA statement, action ACTION, named NAME: announced when the
    // plan marks it "y" and the echo is on; computed by COMPUTE unless the
    // plan marks it "n".
    template <class Compute>
    bool formula(int action, std::string_view name, Compute compute) {
        const char plan = tables::rvinc5.doig(action).view()[0];
        if (plan == 'y' && c_.ECHORD) {
            services::qvto1(" Formula for '%t'", name, 0, err_);
            if (!goOn()) return false;
        }
        if (plan == 'n') return true;
        compute(plan);
        return goOn();
    }

    // The range test of coefficient CSNO's values.
    bool rangeTest(int csno) {
        const tables::RunTables& r = tables::rvinc5;
        const tables::ModelTables& m = tables::rvinc1;
        const RangeTestSettings settings{c_.InitialRangeTests,
                                         c_.UpdatedRangeTests,
                                         program::zgrcw1,
                                         c_.SubintervalLength,
                                         c_.MinimumSubintervalLength,
                                         c_.AccuracyLetter,
                                         std::span<const std::int32_t>(services::zgdebg),
                                         c_.AllValuesInRange,
                                         c_.SubintervalAccepted};
        zgpcuv("zg", c_.SHOWNPASS, c_.Solution, c_.ATTEMPT, c_.AXSUN, pulsar::pulsar_c1().reals(csno), m.NUMCS,
               m.csnam, m.cspostsim, r.NUMST, r.ssz, program::zgpostsim1.Pass3, settings, err_);
        return goOn();
    }

private:
    // After a call: false, with the trace line written, when the error
    // text is an error. A signal that has come is acted on here, after
    // each statement.
    bool goOn() const {
        platform::interrupts::check();
        return !services::failedWithTrace(err_.view(), name_);
    }

    // Subset SSNO's place in the subset-mapping store reserved on the pass
    // that forms it; a store too large is reported as an allocation failure.
    bool reserve(int ssno, int litsn) {
        if (!reserveSubsetPlace(ssno, litsn, err_)) {
            services::qvaerr(platform::kStatusAllocFailed, err_);
            services::peretm(name_, err_.view());
            return false;
        }
        return goOn();
    }

    GroupContext& c_;
    services::CharField err_;
    std::string_view name_;
};

// N statements of one kind in a row.
template <class Step>
bool repeat(int n, Step step) {
    for (int k = 0; k < n; ++k) {
        if (!step()) return false;
    }
    return true;
}

}  // namespace

void m00001(GroupContext& context, services::CharField errmes) {
    Group g(context, errmes, "M00001");
    const bool ok = g.set() && g.set() && g.allocate({7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22}) &&
                    g.set() && g.allocate({3}) &&
                    g.set() && g.set() && g.set() && g.allocate({4, 5, 6, 13, 14, 15}) &&
                    g.subset(1, 2) && g.subset(2, 4) &&
                    g.set() && g.subset(3, 3) && g.subset(4, 2) &&
                    g.set() && g.subset(5, 7) && g.subset(6, 4) && g.subset(7, 6) && g.subset(8, 5) &&
                    g.set() && g.allocate({12}) && g.subset(9, 9) &&
                    g.set() && g.subset(10, 10) &&
                    g.set() && g.allocate({1}) &&
                    g.set() && g.allocate({2, 23, 24, 25, 26}) && g.subset(11, 12) &&
                    g.set() && g.subset(12, 13) && g.subset(13, 13) &&
                    g.set() && g.subset(14, 14);
    if (!ok) return;
    if (context.FSTPAS || preliminaryPass()) {
        if (!g.readMapping(kDisaComm) || !g.readMapping(kMpspComm)) return;
    }
    if (!repeat(20, [&] { return g.readWrite(); })) return;
    g.zeroDivideDefaultsZero();
    repeat(2, [&] { return g.readWrite(); });
}

void m00002(GroupContext& context, services::CharField errmes) {
    Group g(context, errmes, "M00002");
    const tables::RunTables& r = tables::rvinc5;
    const tables::ElementNames& e = tables::rvinc3;
    const statements::CoefficientArrays& c = pulsar::pulsar_c1();
    const program::ZeroDivideSettings& z = program::rvzdi;
    const bool ok = g.formula(kTmskLAction, "TMSK_L", [&](char plan) {
        pulsar::s00001(r.MMNST, r.stelst, context.ECHORD, r.MMNST, r.ssz, r.szub, r.elad, r.stist, r.stnm, e.MMEL,
                       e.stel, r.ssmpst, plan, c.realArray(23), c.realArray(24), c.realArray(25), z.ZeroByZero,
                       z.NonzeroByZero, errmes);
    }) && g.formula(kTmskHatAction, "TMSK_HAT", [&](char plan) {
        pulsar::s00002(r.MMNST, r.stelst, context.ECHORD, r.MMNST, r.ssz, r.szub, r.elad, r.stist, r.stnm, e.MMEL,
                       e.stel, r.ssmpst, plan, c.realArray(25), c.realArray(26), z.ZeroByZero, z.NonzeroByZero,
                       errmes);
    });
    if (!ok || !repeat(2, [&] { return g.readWrite(); })) return;
    if (g.rangeTest(23)) g.rangeTest(24);
}

void m00003(GroupContext& context, services::CharField errmes) {
    if (!context.FSTPAS && !preliminaryPass()) return;
    Group g(context, errmes, "M00003");
    if (g.checkAndStoreMapping(kDisaComm)) g.checkAndStoreMapping(kMpspComm);
}

}  // namespace statements
