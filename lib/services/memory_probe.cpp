// The memory probe: growth, then bisection, of trial allocation sizes.
#include "services/memory_probe.h"

#include <cstdint>

#include "platform/memory.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/real_text.h"
#include "services/numbering.h"

namespace services {

namespace {

constexpr std::int64_t kTwoTo30 = 1073741824;

// One trial of N reals of BYTESPERREAL bytes (four arrays of N/4 reals,
// measured as N reals in all). Anything still held from an earlier trial
// is freed first, and a success is freed at once. False when a freeing
// fails; FITS tells whether the allocation succeeded.
bool trialOf(platform::MemoryTrial& trial, std::int64_t n, std::int64_t bytesPerReal, bool& fits) {
    fits = false;
    if (!trial.release()) return false;
    fits = trial.allocate(n * bytesPerReal);
    return trial.release();
}

}  // namespace

void qvhmem(std::string_view when, float& mb, CharField err) {
    const bool blankOnEntry = trimmedLength(err) == 0;
    mb = 0.0f;

    int chprl = 4;
    FixedString local = newErrorText();
    qvbnf1("chprl", chprl, local);
    if (isError(local)) {
        err.assign(local.view());
        peret("QVHMEM");
        return;
    }
    const std::int64_t bytesPerReal = chprl;

    platform::MemoryTrial trial;  // the available memory, read once
    // A failed freeing sets the error text only when it was blank.
    auto freeingFailed = [&] {
        if (blankOnEntry) {
            qvpger(0);
            err.assign("E-Error deallocating");
        }
        peretm("QVHMEM", err);
    };

    // Growth from one megabyte: doubling after successes until a failure,
    // halving after failures until a success (a trial of 0 always fits).
    // The sizes are 64-bit, so the sum of the bisection cannot wrap.
    std::int64_t n = 1048576 / bytesPerReal;
    std::int64_t maxsucc = 0;
    std::int64_t minfail = 0;
    for (;;) {
        bool fits = false;
        if (!trialOf(trial, n, bytesPerReal, fits)) return freeingFailed();
        if (fits) {
            maxsucc = n;
            if (minfail > 0) break;
            if (n < kTwoTo30)
                n *= 2;
            else if (n < kLargest4ByteInteger)
                n = kLargest4ByteInteger;
            else
                minfail = kLargest4ByteInteger;
        } else {
            minfail = n;
            if (maxsucc > 0) break;
            n /= 2;
        }
    }

    if (maxsucc > minfail) {
        failHere(err, "E-MAXSUCC,MINFAIL problem", "QVHMEM", true);
        return;
    }
    if (maxsucc < minfail) {
        // Bisection down to ten megabytes, with at least one trial.
        const std::int64_t step = 10485760 / bytesPerReal;
        do {
            const std::int64_t mid = (minfail + maxsucc) / 2;
            bool fits = false;
            if (!trialOf(trial, mid, bytesPerReal, fits)) return freeingFailed();
            if (fits)
                maxsucc = mid;
            else
                minfail = mid;
        } while (minfail - maxsucc > step);
    }

    mb = static_cast<float>(static_cast<double>(bytesPerReal * maxsucc) / 1048576.0);

    // The report: a failure of the conversion or of the lines is passed
    // over, so the probe never fails the run for it.
    FixedString number(9);
    FixedString convertErr = newErrorText();
    rtoch(mb, 1, number, convertErr);
    if (isError(convertErr)) return;
    FixedString writeErr = newErrorText();
    qvto2(R"(\n (Are approx %t Mb of allocatable memory available)", R"x(\n %t.))x", number, when, 0,
          0, writeErr);
}

}  // namespace services
