// The coefficient arrays of a model, one per coefficient number, each
// integer or single-precision real with up to three dimensions (first index
// fastest), unallocated until allocated: what a model's code behind the
// model interface keeps. A model describes its coefficients once and
// forwards the interface's routines to these members.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

#include "command/option_records.h"
#include "platform/io_status.h"
#include "services/array_copies.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/io_reports.h"
#include "statements/model_interface.h"
#include "stores/store_array.h"

namespace statements {

// One coefficient: integer or real, and its argument sets in index order
// (at most three).
struct CoefficientShape {
    bool integer = false;
    std::vector<int> sets;
};

// The initial value of an integer coefficient: VALUE truncated toward zero,
// held within the 4-byte range, 0 for a value that is not a number; no
// floating-point flag is raised.
inline std::int32_t truncatedInitialValue(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

class CoefficientArrays {
public:
    // The model's coefficients, numbered from 1; every array unallocated.
    void describe(std::vector<CoefficientShape> shapes) {
        slots_.clear();
        slots_.resize(shapes.size());
        for (std::size_t n = 0; n < shapes.size(); ++n) slots_[n].shape = std::move(shapes[n]);
    }
    int count() const { return static_cast<int>(slots_.size()); }
    bool known(int csno) const { return csno >= 1 && csno <= count(); }
    bool allocated(int csno) const { return known(csno) && slot(csno).array().allocated(); }
    bool integer(int csno) const { return slot(csno).shape.integer; }
    std::span<float> reals(int csno) const { return slot(csno).reals.values(); }
    std::span<std::int32_t> integers(int csno) const { return slot(csno).integers.values(); }
    // The arrays themselves, element (i, j, k) from 1.
    const tables::NumberArray<float, 3>& realArray(int csno) const { return slot(csno).reals; }
    const tables::NumberArray<std::int32_t, 3>& integerArray(int csno) const { return slot(csno).integers; }

    // ssal1c.
    void allocate(int csno, const tables::NumberArray<std::int32_t>& ssz, services::CharField errmes) {
        if (!known(csno)) return;
        Slot& s = slot(csno);
        const Extents7 e = extents(s.shape, ssz);
        std::int64_t values = 1;
        for (int d : e) values *= d;
        int status = platform::kStatusAllocFailed;
        if (values <= std::numeric_limits<std::int32_t>::max()) {
            const tables::Extents x{e[0], e[1], e[2]};
            status = s.shape.integer ? s.integers.allocate(x) : s.reals.allocate(x);
        }
        if (status != platform::kStatusOk) {
            services::qvaerr(status, errmes);
            services::peretm("SSAL1C", errmes);
            return;
        }
        if (!command::zgincf.Initialise) return;
        // The array comes zeroed: a start value whose bytes are all zero
        // (an integer 0, a real +0, not -0) is there already, and filling
        // it would only touch every page.
        if (s.shape.integer) {
            const std::int32_t value = truncatedInitialValue(command::zgincf.Value);
            if (value != 0) s.integers.fill(value);
        } else {
            const float value = command::zgincf.Value;
            if (value != 0.0f || std::signbit(value)) s.reals.fill(value);
        }
    }

    // ssalac.
    void allocateAll(int numcs, const tables::TextArray<1>& cspostsim, const tables::NumberArray<std::int32_t>& ssz,
                     services::CharField errmes) {
        for (int n = 1; n <= numcs; ++n) {
            if (cspostsim(n).view() != "n") continue;
            allocate(n, ssz, errmes);
            if (services::failedWithTrace(errmes, "SSALAC")) return;
        }
    }

    // ssdaac.
    void freeAll(services::CharField errmes) {
        for (Slot& s : slots_) {
            if (!s.array().allocated()) continue;
            const int status = s.shape.integer ? s.integers.release() : s.reals.release();
            if (status != platform::kStatusOk) {
                services::qvderr(status, errmes);
                services::peretm("SSDAAC", errmes);
                return;
            }
        }
    }

    // coefficientArray.
    bool array(int csno, CoefficientArray& a) const {
        if (!allocated(csno)) return false;
        const Slot& s = slot(csno);
        a = CoefficientArray{};
        a.integer = s.shape.integer;
        const tables::StoreArray& held = s.array();
        for (int d = 1; d <= 3; ++d) a.extents[static_cast<std::size_t>(d - 1)] = held.extent(d);
        if (a.integer) {
            a.integers = s.integers.values();
        } else {
            a.reals = s.reals.values();
        }
        return true;
    }

    // ssctri (OUT true) and ssritc: the copy between coefficient CSNO and
    // the work array of its type, after checking that both hold the number
    // of values its argument sets give.
    void copy(bool out, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
              std::span<float> rcmem, std::int64_t dicmem, std::span<std::int32_t> icmem,
              services::CharField errmes) const {
        const std::string_view trace = out ? "SSCTRI" : "SSRITC";
        if (!known(csno)) {
            services::failHere(errmes, "E-Unexpected CSNO", trace, false);
            return;
        }
        const Slot& s = slot(csno);
        const Extents7 e = extents(s.shape, ssz);
        std::int64_t values = 1;
        for (int d : e) values *= d;
        if (values == 0) return;
        if (s.shape.integer) {
            copyValues(out, e, values, dicmem, icmem, s.integers.values(), trace, errmes);
        } else {
            copyValues(out, e, values, drcmem, rcmem, s.reals.values(), trace, errmes);
        }
    }

private:
    using Extents7 = std::array<int, 7>;
    struct Slot {
        CoefficientShape shape;
        tables::NumberArray<float, 3> reals;
        tables::NumberArray<std::int32_t, 3> integers;
        const tables::StoreArray& array() const {
            if (shape.integer) return integers;
            return reals;
        }
    };

    Slot& slot(int csno) { return slots_[static_cast<std::size_t>(csno - 1)]; }
    const Slot& slot(int csno) const { return slots_[static_cast<std::size_t>(csno - 1)]; }

    // The seven extents: the sizes of the argument sets (below 0, or a set
    // the table lacks, as 0), then 1 for each missing dimension.
    static Extents7 extents(const CoefficientShape& shape, const tables::NumberArray<std::int32_t>& ssz) {
        Extents7 e{1, 1, 1, 1, 1, 1, 1};
        for (std::size_t d = 0; d < shape.sets.size() && d < e.size(); ++d) {
            const int set = shape.sets[d];
            const bool held = set >= 1 && static_cast<std::size_t>(set) <= ssz.size();
            e[d] = held ? std::max(ssz(set), 0) : 0;
        }
        return e;
    }

    // The work array (LENGTH values of WORK) and the coefficient's array
    // must each hold VALUES; then the copy routine of the shared services,
    // given spans that end where the arrays end.
    template <class T>
    static void copyValues(bool out, const Extents7& e, std::int64_t values, std::int64_t length, std::span<T> work,
                           std::span<T> coefficient, std::string_view trace, services::CharField errmes) {
        const std::int64_t held = std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(work.size()));
        if (!checkHolds(values, held, "E 1 910", trace, errmes) ||
            !checkHolds(values, static_cast<std::int64_t>(coefficient.size()), "E 1 920", trace, errmes)) {
            return;
        }
        const std::span<T> w = work.first(static_cast<std::size_t>(held));
        if constexpr (std::is_same_v<T, float>) {
            if (out) {
                services::qveqr7(e, coefficient, w, errmes);
            } else {
                services::qveqr7(e, w, coefficient, errmes);
            }
        } else {
            if (out) {
                services::qveqi7(e, coefficient, w, errmes);
            } else {
                services::qveqi7(e, w, coefficient, errmes);
            }
        }
        services::failedWithTrace(errmes, trace);
    }

    static bool checkHolds(std::int64_t values, std::int64_t held, std::string_view label, std::string_view trace,
                           services::CharField errmes) {
        services::tstleiWide(values, held, label, errmes);
        return !services::failedWithAdvice(errmes, trace);
    }

    std::vector<Slot> slots_;
};

}  // namespace statements
