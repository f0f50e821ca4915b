// Cross-check of the record layout against a Fortran compiler's own
// unformatted sequential files. "write FILE" writes the cross-check file
// with our writers (a Fortran program then reads it with plain reads);
// "read FILE" reads a file that a Fortran program wrote, with our readers,
// and checks every value. The exit status is 0 only when all is well.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/headerarray/crosscheck_values.h"

namespace {

using namespace crosscheck;
using services::FixedString;

// Both directions work from the same value formulas: write() lays the arrays out in memory and
// hands them to the library writers, while read() fetches them back and compares element by
// element. Wrong values are counted here and reading goes on, whereas a library error ends read()
// at once with status 1. main() opens the unit first and closes it after either outcome.
int failures = 0;

// Each mismatch is counted but only the first 20 are printed, so a shifted record cannot flood the
// terminal with thousands of lines.
void expect(bool ok, const std::string& what) {
    if (ok) return;
    if (++failures <= 20) std::fprintf(stderr, "mismatch: %s\n", what.c_str());
}

bool failed(const FixedString& err, const char* step) {
    if (!services::isError(err)) return false;
    std::fprintf(stderr, "%s failed: %s\n", step, std::string(err.trimmed()).c_str());
    return true;
}

// One error text is passed through all the calls and tested once at the end, so the message says
// "writing" without naming the array.
int write(int unit) {
    FixedString err = services::newErrorText();
    FixedString style(2, "ha");
    headerarray::qvflwt("wr", unit, style, err);
    std::string strings;
    // The strings lie end to end with no terminators, 60 * 1024 = 61440 characters, so the length
    // travels separately in the view.
    for (int k = 1; k <= kStrings; ++k)
        for (int p = 1; p <= kStringLength; ++p) strings.push_back(stringChar(k, p));
    headerarray::putcv(unit, "STRS", services::CharArrayView{strings.data(), kStringLength, kStrings}, kStrings, 1,
                       kStrings, kStringLength, "strings", err);
    std::vector<int> ints;
    // The row index runs fastest, which is Fortran's column order; read() depends on the same
    // layout.
    for (int j = 1; j <= kIntColumns; ++j)
        for (int i = 1; i <= kIntRows; ++i) ints.push_back(intValue(i, j));
    headerarray::putim(unit, "INTS", ints, kIntRows, kIntColumns, kIntRows, kIntColumns, "integers", err);
    std::vector<float> reals;
    for (int j = 1; j <= kRealColumns; ++j)
        for (int i = 1; i <= kRealRows; ++i) reals.push_back(realValue(i, j));
    headerarray::putrm(unit, "REAL", reals, kRealRows, kRealColumns, kRealRows, kRealColumns, "reals", err);
    return failed(err, "writing") ? 1 : 0;
}

int read(int unit) {
    FixedString err = services::newErrorText();
    FixedString style(2), longName(70);
    headerarray::qvflwt("rd", unit, style, err);
    if (failed(err, "reading XXWT")) return 1;
    expect(style.view() == "ha", "write style");

    // Blanks are never produced by stringChar, so a character left unfilled shows up as a
    // mismatch.
    std::string strings(static_cast<std::size_t>(kStrings) * kStringLength, ' ');
    headerarray::getcvc(unit, "STRS", headerarray::CharArrayRef{strings.data(), kStringLength, kStrings}, kStrings,
                        1, kStrings, kStringLength, longName, err);
    if (failed(err, "reading STRS")) return 1;
    // String 2, character 1 is at index 1024 and must be 'p', since (2 * 7 + 1) % 26 = 15.
    for (int k = 1; k <= kStrings; ++k)
        for (int p = 1; p <= kStringLength; ++p)
            expect(strings[static_cast<std::size_t>((k - 1) * kStringLength + p - 1)] == stringChar(k, p),
                   "string " + std::to_string(k) + " character " + std::to_string(p));

    // The smallest expected integer is 1001, so -1 marks an element that was not filled.
    std::vector<int> ints(static_cast<std::size_t>(kIntRows) * kIntColumns, -1);
    headerarray::getimc(unit, "INTS", ints, kIntRows, kIntColumns, kIntRows, kIntColumns, longName, err);
    if (failed(err, "reading INTS")) return 1;
    // INTS(2,3), for example, is at index (3 - 1) * 3 + 2 - 1 = 7 and must hold 3002.
    for (int j = 1; j <= kIntColumns; ++j)
        for (int i = 1; i <= kIntRows; ++i)
            expect(ints[static_cast<std::size_t>((j - 1) * kIntRows + i - 1)] == intValue(i, j),
                   "INTS(" + std::to_string(i) + "," + std::to_string(j) + ")");

    // REAL is read in separate steps: find the header, read the descriptor, then read the data.
    // The order matters because each call continues from where the unit stands.
    bool found = false;
    headerarray::ps4bfs(unit, "REAL", found, err);
    if (failed(err, "finding REAL")) return 1;
    expect(found, "header REAL");
    FixedString type(2), storage(4), work(4);
    int ndim = 0, nr = 0, nc = 0;
    std::array<int, 7> dims{};
    headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, err);
    if (failed(err, "reading the size of REAL")) return 1;
    expect(type.view() == "2R" && ndim == 2 && dims[0] == kRealRows && dims[1] == kRealColumns, "REAL descriptor");
    // Expected reals start at 0.75, so -1 cannot pass for a value read.
    std::vector<float> reals(static_cast<std::size_t>(kRealRows) * kRealColumns, -1.0f);
    headerarray::xr2r2b(unit, kRealRows, kRealColumns, reals, 1, 1, nr, nc, "    ", work, err);
    if (failed(err, "reading REAL")) return 1;
    expect(nr == kRealRows && nc == kRealColumns, "REAL size");
    // Comparing with == is sound because the values are multiples of a quarter; REAL(10000,2) is
    // exactly 5000.5.
    for (int j = 1; j <= kRealColumns; ++j)
        for (int i = 1; i <= kRealRows; ++i)
            expect(reals[static_cast<std::size_t>((j - 1) * kRealRows + i - 1)] == realValue(i, j),
                   "REAL(" + std::to_string(i) + "," + std::to_string(j) + ")");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is not examined unless it was given.
    if (argc != 3 || (std::string_view(argv[1]) != "write" && std::string_view(argv[1]) != "read")) {
        std::fprintf(stderr, "usage: %s write|read FILE\n", argv[0]);
        return 2;
    }
    const bool writing = std::string_view(argv[1]) == "write";
    services::resetRunControl();
    FixedString err = services::newErrorText();
    services::startRunDefaults(err);
    int unit = 0;
    services::qvunit("new", unit, err);
    if (failed(err, "starting")) return 1;
    // Writing replaces an existing file, while reading requires one to be there already.
    const int status = platform::openFile(unit, argv[2], platform::FileKind::Unformatted,
                                          writing ? platform::OpenStatus::Replace : platform::OpenStatus::Old);
    if (status != 0) {
        std::fprintf(stderr, "cannot open %s (status %d)\n", argv[2], status);
        return 1;
    }
    int result = writing ? write(unit) : read(unit);
    // A failed close counts as failure even after good writes, since output may still be pending
    // until then.
    if (platform::closeUnit(unit) != 0) result = 1;
    if (result == 0 && failures > 0) result = 1;
    std::fprintf(stderr, "%s %s: %s\n", argv[1], argv[2], result == 0 ? "ok" : "FAILED");
    return result;
}
