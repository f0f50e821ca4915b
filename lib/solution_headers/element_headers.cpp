// The element addresses and element names of the sets on a BCV file.
#include "solution_headers/element_headers.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"

namespace closure {

using services::CharField;
using services::FixedString;

namespace {

// Reads three things about a group of sets in a fixed order: status letters, element addresses,
// element names. The order matters because addresses can be worked out from the letters, and names
// stored by set are placed at the addresses. rdste2 runs the stages; a stage that returns false
// ends the routine, either with an error in the error text or, for a missing header, without one.
// A last range check comes before rdste2 reports success.
constexpr std::string_view kElementHeadersTrace = "RDSTE2";
constexpr std::string_view kBlanks = "    ";

bool failed(CharField err) { return services::failedWithTrace(err, kElementHeadersTrace); }

// A failure found here: the internal-error advice, then TEXT.
void fail(CharField err, std::string_view text) { services::failHere(err, text, kElementHeadersTrace, true); }

// A check with LABEL that failed: the internal-error advice and the trace.
bool checkFailed(CharField err) {
    if (!services::isError(err)) return false;
    services::qvpger(0);
    services::peret(kElementHeadersTrace);
    return true;
}

// Two figures in a one-piece line.
bool figures(std::string_view text, std::int64_t a, std::int64_t b, CharField err) {
    // The figures are 64-bit and already stand in the text, so the integer arguments of qvto2 are
    // left 0.
    services::qvto2(services::withFigures(text, {a, b}), R"(\x)", " ", " ", 0, 0, err);
    return !failed(err);
}

// Set numbers run from 1, table places from 0. A set counts as known only with the letter 'k'.
bool known(headerarray::CharArrayRef stelst, int i) { return stelst.element(services::zeroBased(i))[0] == 'k'; }

// The status letters at ELST; false when the routine ends (MISSING: a "4b"
// header that is not there).
bool readStatus(int unit, bool ha, int mmnst, std::string_view mmnstName, int numst,
                headerarray::CharArrayRef stelst, bool& missing, CharField err) {
    int n = 0;
    if (ha) {
        int length = 0;
        FixedString longName(70);
        headerarray::getcvn(unit, "ELST", stelst, mmnst, 1, n, length, longName, err);
        if (failed(err)) return false;
        // Each status is a single letter, so strings of another length cannot be status letters.
        if (length != 1) {
            fail(err, "E-NCRead problem");
            return false;
        }
    } else {
        // Presence is tested before reading, so that a missing header ends the routine with
        // MISSING set and no error.
        bool present = false;
        headerarray::ps4bfs(unit, "ELST", present, err);
        if (failed(err)) return false;
        if (!present) {
            missing = true;
            return false;
        }
        FixedString buffer(kBlanks.size());
        headerarray::r1c1bd(unit, mmnst, mmnstName, stelst, 1, n, kBlanks, buffer, err);
        if (failed(err)) return false;
    }
    // The later loops take a letter for each of the NUMST sets, so the number read has to match.
    services::tsteqi(n, numst, "E 1 110", err);
    return !checkFailed(err);
}

// The addresses at ELAD, or worked out from the sizes and status letters.
bool readAddresses(int unit, int mmnst, int numst, std::span<const int> ssz, std::span<int> elad, bool& eladFound,
                   headerarray::CharArrayRef stelst, CharField err) {
    headerarray::ps4bfs(unit, "ELAD", eladFound, err);
    if (failed(err)) return false;
    // Addresses from the file are taken as they stand here; addressesWithin tests their range at
    // the end of rdste2.
    if (eladFound) {
        FixedString longName(70);
        headerarray::getimc(unit, "ELAD", elad, mmnst, 1, numst, 1, longName, err);
        return !failed(err);
    }
    // Known sets are laid end to end from place 1. Sizes 3, 2, 4 with letters k, u, k give
    // addresses 1, 0, 4: the unknown set takes no room.
    std::int64_t position = 1;
    for (int i = 1; i <= numst; ++i) {
        const std::size_t k = services::zeroBased(i);
        // This comes before the letter is looked at, so a negative size fails for an unknown set
        // too.
        if (ssz[k] < 0) {
            fail(err, "E-Expect STSZ at least zero");
            return false;
        }
        const char status = stelst.element(k)[0];
        if (status == 'k') {
            elad[k] = services::clampToInt(position);
            position += ssz[k];
        } else if (status == 'u') {
            elad[k] = 0;
        } else {
            fail(err, "E-Unexpected STELST:" + std::string(1, status));
            return false;
        }
    }
    return true;
}

// The names at STEL.
bool readNameList(int unit, int numst, std::span<const int> ssz, headerarray::CharArrayRef stelst, int mmel,
                  headerarray::CharArrayRef stel, int& nelt, CharField err) {
    headerarray::hahmd1(unit, "STEL", nelt, err);
    if (failed(err)) return false;
    std::int64_t expected = 0;
    for (int i = 1; i <= numst; ++i) {
        const int size = ssz[services::zeroBased(i)];
        if (size >= 0 && known(stelst, i)) expected += size;
    }
    // Fewer names than the known sets need is an error, but more are accepted. Sizes 3, 2, 4 with
    // letters k, u, k need 7: a header of 9 names passes, one of 6 fails. The second message is
    // set only if printing the figures did not itself fail, so an earlier error is kept.
    if (expected > nelt) {
        if (figures("NEltExpect=%i, NEltFound=%i", expected, nelt, err)) fail(err, "E-NEltExpect too large");
        return false;
    }
    // Tested before the read, because all NELT names go into STEL, which holds MMEL.
    if (mmel < nelt) {
        if (figures("MMEL=%i, NEltFound=%i", mmel, nelt, err)) fail(err, "E-MMEL not large enough");
        return false;
    }
    FixedString longName(70);
    headerarray::getcvc(unit, "STEL", stel, mmel, 1, nelt, 12, longName, err);
    return !failed(err);
}

// The names at the headers "E001" to "E999", one per set with known
// elements; MISSING: one of them is not there.
bool readNamesBySet(int unit, int numst, std::span<const int> ssz, std::span<const int> elad,
                    headerarray::CharArrayRef stelst, int mmel, std::string_view mmelName,
                    headerarray::CharArrayRef stel, int& nelt, bool& missing, CharField err) {
    std::int64_t total = 0;
    for (int i = 1; i <= numst; ++i) {
        const std::size_t k = services::zeroBased(i);
        // A known set of size 0 is not skipped, so its header must be there as well.
        if (ssz[k] < 0 || !known(stelst, i)) continue;
        // The header has room for three digits. The limit is on the set's own number, not on how
        // many sets are known.
        if (i > 999) {
            services::qvto2("Unable to write header Eddd for set %i", R"(\x)", " ", " ", i, 0, err);
            if (!failed(err)) fail(err, "E - too many sets ");
            return false;
        }
        char header[16];
        // Set 7 gives "E007". Unknown sets leave gaps in the numbering.
        std::snprintf(header, sizeof header, "E%03d", i);
        bool present = false;
        headerarray::ps4bfs(unit, header, present, err);
        if (failed(err)) return false;
        // Names of earlier sets may already be in STEL and counted in NELT at this point.
        if (!present) {
            missing = true;
            return false;
        }
        // The last place the set fills is compared with the room in STEL before its names are
        // read: address 4 and size 4 give 7. The sum is formed in 64 bits so that it cannot wrap.
        services::incpar(services::clampToInt(static_cast<std::int64_t>(elad[k]) + ssz[k] - 1), mmel, mmelName, err);
        if (failed(err)) return false;
        int n = 0;
        FixedString buffer(kBlanks.size());
        headerarray::r1c1bd(unit, mmel, mmelName, stel, elad[k], n, kBlanks, buffer, err);
        if (failed(err)) return false;
        // The record must hold as many names as the set has elements, or part of the set's range
        // would not match its size.
        services::tsteqi(n, ssz[k], "E 1 210", err);
        if (checkFailed(err)) return false;
        total += ssz[k];
        // The 64-bit total is tested before it is narrowed to NELT.
        if (total > services::kLargest4ByteInteger) {
            if (figures("MMEL=%i, NEltFound=%i", mmel, total, err)) fail(err, "E-MMEL not large enough");
            return false;
        }
        nelt = static_cast<int>(total);
    }
    return true;
}

// Every set with known elements lies within the element table.
bool addressesWithin(int numst, std::span<const int> ssz, std::span<const int> elad,
                     headerarray::CharArrayRef stelst, int mmel, CharField err) {
    for (int i = 1; i <= numst; ++i) {
        const std::size_t k = services::zeroBased(i);
        // An empty set occupies no places, so its address is not tested.
        if (ssz[k] < 1 || !known(stelst, i)) continue;
        services::tstlei(1, elad[k], "E 1 130", err);
        if (checkFailed(err)) return false;
        services::tstleiWide(static_cast<std::int64_t>(elad[k]) + ssz[k] - 1, mmel, "E 1 140", err);
        if (checkFailed(err)) return false;
    }
    return true;
}

}  // namespace

void rdste2(int unit, bool styleSet, std::string_view style, int mmnst, std::string_view mmnstName, int numst,
            std::span<const int> ssz, std::span<int> elad, bool& eladFound, bool& found,
            headerarray::CharArrayRef stelst, int mmel, std::string_view mmelName, headerarray::CharArrayRef stel,
            int& nelt, CharField errtxt) {
    // The results are cleared first, so that an early return leaves FOUND false.
    found = false;
    eladFound = false;
    nelt = 0;
    FixedString type(2, styleSet ? style : std::string_view());
    if (!styleSet) {
        headerarray::qvflwt("rd", unit, type, errtxt);
        if (failed(errtxt)) return;
    }
    const bool ha = services::equalPadded(type.view(), "ha");
    // Any other write type ends here without an error, FOUND still false.
    if (!ha && !services::equalPadded(type.view(), "4b")) return;

    bool missing = false;
    if (!readStatus(unit, ha, mmnst, mmnstName, numst, stelst, missing, errtxt)) return;
    if (!readAddresses(unit, mmnst, numst, ssz, elad, eladFound, stelst, errtxt)) return;
    // In "ha" the names are read from STEL without a test for it; in "4b" its presence decides
    // between the one list and the headers by set.
    bool names = ha;
    if (!ha) {
        headerarray::ps4bfs(unit, "STEL", names, errtxt);
        if (failed(errtxt)) return;
    }
    if (names) {
        if (!readNameList(unit, numst, ssz, stelst, mmel, stel, nelt, errtxt)) return;
    } else if (!readNamesBySet(unit, numst, ssz, elad, stelst, mmel, mmelName, stel, nelt, missing, errtxt)) {
        return;
    }
    if (!addressesWithin(numst, ssz, elad, stelst, mmel, errtxt)) return;
    found = true;
}

}  // namespace closure
