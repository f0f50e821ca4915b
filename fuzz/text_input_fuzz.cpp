// Fuzz target of the text readers: the number readers and the line reader
// of prompted input.
//
// Each input is written to a file in a private folder, opened once, and
// read from its start again and again (twice over, once with recovery mode
// on and once with it off):
//  - as a text data file (a unit other than 0): lists of integers (qvini2)
//    and of reals (qvinra), call after call until one is not OK or fails;
//  - as a Stored-input file with the setting "u" (its end is an error, so
//    nothing waits for the terminal): answer lines (qvincs) until the end;
//    from the start again, lists of integers (qvinia); and from the start
//    once more, checked answers in turn: a one-letter choice (ansck), an
//    integer within bounds (qvbet) and one with a least value (qvinim).
// N, START and STRIDE come from the first byte of the input and always lie
// within the array; every place of the array that is not one of the N
// places read must keep its mark. An input passes when every call ends in
// success or in an "E-" or "W-" error text; anything else (a crash, a
// hang, a leak, a sanitizer report, a value stored out of place, another
// error text) fails. The terminal is silenced and has no input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/console.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/prompted_input.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/stored_input.h"
#include "services/text_numbers.h"
#include "services/unit_pool.h"

namespace {

using fuzz_harness::inputPath;
using fuzz_harness::privateFolder;
using fuzz_harness::silence;

using services::FixedString;
using services::isError;

// The arrays read into.
constexpr int kDim = 32;
// Calls per pass; every call takes at least one line, so only inputs of
// more lines than this are cut short.
constexpr int kMostCalls = 20000;
constexpr int kMark = -7777;

// The shape of the lists read: N values from START in steps of STRIDE,
// the last place within kDim.
struct Shape {
    int start, n, stride;
};

Shape shapeOf(const std::uint8_t* data, std::size_t size) {
    const int p = size > 0 ? data[0] : 0;
    Shape s{};
    s.n = p % 9;                      // 0 to 8 values
    s.stride = 1 + (p / 9) % 3;       // 1 to 3
    s.start = 1 + (p / 27) % 10;      // at most 10 + 7 * 3 = 31
    return s;
}

// Ends the run of the harness when a call gave anything but success or an
// "E-"/"W-" text.
void check(std::string_view what, const FixedString& err) {
    const std::string_view text = err.view();
    if (services::trimmedLength(text) == 0 || text.starts_with("E-") || text.starts_with("W-")) return;
    std::fprintf(stderr, "%.*s: unexpected error text: %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

// Ends the run of the harness when a place outside the list was written.
template <class T>
void checkPlaces(const std::vector<T>& values, const Shape& s, T mark) {
    for (int i = 1; i <= kDim; ++i) {
        const int offset = i - s.start;
        const bool inList = offset >= 0 && offset % s.stride == 0 && offset / s.stride < s.n;
        if (!inList && values[static_cast<std::size_t>(i - 1)] != mark) {
            std::fprintf(stderr, "value stored outside the list at %d\n", i);
            std::abort();
        }
    }
}

// Opens the input on a new unit; 0 when it does not open.
int openInput(FixedString& err) {
    int unit = 0;
    services::qvunit("new", unit, err);
    if (isError(err)) std::abort();
    if (platform::openFile(unit, inputPath(), platform::FileKind::Formatted, platform::OpenStatus::Old) != 0)
        std::abort();
    return unit;
}

void closeInput(int unit) {
    platform::closeUnit(unit);
    FixedString ending = services::newErrorText();
    services::qvunit("end", unit, ending);
}

// The input, opened once for all its readings, from its start again.
void fromTheStart(int unit) {
    if (platform::rewindUnit(unit) != 0) std::abort();
}

// The input (open on UNIT) as a text data file: lists until one is not OK
// or fails.
void asDataFile(int unit, const Shape& s) {
    FixedString err = services::newErrorText();
    fromTheStart(unit);
    std::vector<int> ivalues(kDim, kMark);
    for (int call = 0; call < kMostCalls; ++call) {
        bool ok = false;
        services::qvini2(unit, "qv", kDim, ivalues, s.start, s.n, s.stride, ok, err);
        check("qvini2", err);
        checkPlaces(ivalues, s, kMark);
        if (!ok || isError(err) || s.n == 0) break;
    }

    err = services::newErrorText();
    fromTheStart(unit);
    const float mark = -7777.5f;
    std::vector<float> rvalues(kDim, mark);
    for (int call = 0; call < kMostCalls; ++call) {
        bool ok = false;
        services::qvinra(unit, "qv", kDim, rvalues, s.start, s.n, s.stride, ok, err);
        check("qvinra", err);
        checkPlaces(rvalues, s, mark);
        if (!ok || isError(err) || s.n == 0) break;
    }
}

// The input (open on UNIT) as a Stored-input file with the setting "u".
void asStoredInput(int unit, const Shape& s) {
    char ch = ' ';
    int lineno = 0, pos = 0, count = 0;
    for (int pass = 0; pass < 3; ++pass) {
        FixedString err = services::newErrorText();
        services::qvstil('b', 'n', ch, lineno, pos, count, err);
        fromTheStart(unit);
        services::qvssti('u', unit, err);
        check("qvssti", err);
        std::vector<int> ivalues(kDim, kMark);
        FixedString line(512);
        for (int call = 0; call < kMostCalls && !isError(err); ++call) {
            if (pass == 0) {
                services::qvincs(line, err);
                check("qvincs", err);
            } else if (pass == 2) {
                int value = 0;
                switch (call % 3) {
                    case 0: {
                        FixedString answer(1);
                        services::ansck(answer, "ynb ", err);
                        check("ansck", err);
                        break;
                    }
                    case 1:
                        services::qvbet(1, 9, value, err);
                        check("qvbet", err);
                        if (!isError(err) && (value < 1 || value > 9)) {
                            std::fprintf(stderr, "qvbet gave %d, not within 1 to 9\n", value);
                            std::abort();
                        }
                        break;
                    default:
                        services::qvinim(value, -5, err);
                        check("qvinim", err);
                        if (!isError(err) && value < -5) {
                            std::fprintf(stderr, "qvinim gave %d, below -5\n", value);
                            std::abort();
                        }
                }
            } else {
                services::qvinia(kDim, ivalues, s.start, s.n, s.stride, err);
                check("qvinia", err);
                checkPlaces(ivalues, s, kMark);
                if (s.n == 0) break;
            }
        }
        FixedString reset = services::newErrorText();
        services::qvssti('n', 0, reset);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("text-input-fuzz", "input.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_harness::startInput(data, size);
    silence().setInput("");  // the terminal is at its end

    const Shape shape = shapeOf(data, size);
    FixedString err = services::newErrorText();
    const int unit = openInput(err);
    for (bool recovery : {true, false}) {
        services::qvsrec(recovery);
        asDataFile(unit, shape);
        asStoredInput(unit, shape);
        silence().clear();
    }
    closeInput(unit);
    return 0;
}
