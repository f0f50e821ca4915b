/*
 * Reads the headers and arrays of one file through the project's unit-based readers and hands them
 * over as standard strings and vectors. The constructor saves and silences the echo, takes a unit
 * and opens the file; the destructor undoes these steps. Each reader call reports through an error
 * text, and a failure is copied to error_. Once error_ is set, headers() and read() return empty
 * at once, so a failed read, even for a missing header, also ends later reads on that object.
 */
#include "tests/pulsar/har_contents.h"

#include <array>
#include <functional>
#include <numeric>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "headerarray/real_read.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace pulsar_testing {

namespace {

using services::FixedString;

// The width in characters of each coefficient, set and element name in the blank-filled buffers
// handed to the labelled reader.
constexpr std::size_t kName = 12;

std::string trimmed(std::string_view text) { return std::string(services::trimRight(text)); }

}  // namespace

HarFile::HarFile(const std::string& path) {
    FixedString err = services::newErrorText();
    // The reads are not echoed meanwhile.
    services::qveha(echo_, err);
    // The old setting must be in echo_ before this call, since the destructor puts it back from
    // there.
    services::qvseha("off", err);
    services::qvunit("new", unit_, err);
    if (services::isError(err)) {
        error_ = std::string(err.trimmed());
        // Zero means that no unit is held, so the destructor neither closes nor returns one.
        unit_ = 0;
    } else if (platform::openFile(unit_, path, platform::FileKind::Unformatted, platform::OpenStatus::Old) != 0) {
        // Here unit_ stays set, so the destructor still gives the unit back.
        error_ = "cannot open " + path;
    }
}

HarFile::~HarFile() {
    FixedString err = services::newErrorText();
    if (unit_ != 0) {
        platform::closeUnit(unit_);
        services::qvunit("end", unit_, err);
    }
    // Runs even when no unit was obtained, because the echo was switched off before the unit was
    // asked for.
    services::qvseha(echo_.view(), err);
}

std::vector<std::string> HarFile::headers() {
    if (!error_.empty()) return {};
    FixedString err = services::newErrorText();
    int count = 0;
    std::string none(4, ' ');
    // The first call only obtains the count, with room for a single header; the second fills a
    // buffer sized from it.
    headerarray::lsthd2(unit_, true, 0, "MXHEAD", {none.data(), 4, 1}, count, err);
    std::string all(static_cast<std::size_t>(std::max(count, 1)) * 4, ' ');
    if (!services::isError(err))
        headerarray::lsthd2(unit_, false, count, "MXHEAD", {all.data(), 4, static_cast<std::size_t>(count)}, count,
                            err);
    if (services::isError(err)) {
        error_ = std::string(err.trimmed());
        return {};
    }
    std::vector<std::string> out;
    // Headers lie end to end in slots of 4 characters: with 3 headers the buffer has 12, and the
    // last starts at offset 8.
    for (int i = 0; i < count; ++i) out.push_back(trimmed(std::string_view(all).substr(static_cast<std::size_t>(i) * 4, 4)));
    return out;
}

std::optional<HarArray> HarFile::read(const std::string& name) {
    if (!error_.empty()) return std::nullopt;
    std::string header = name;
    // Pads a short name with blanks and cuts a longer one to 4 characters.
    header.resize(4, ' ');
    FixedString err = services::newErrorText();
    bool found = false;
    headerarray::ps4bfs(unit_, header, found, err);
    if (!found || services::isError(err)) {
        error_ = found ? std::string(err.trimmed()) : "no header " + name;
        return std::nullopt;
    }
    HarArray a;
    a.header = name;
    FixedString type(2), storage(4), longName(70);
    std::array<int, 7> dims{};
    int ndim = 0;
    // This call names no header, so it relies on the search just made on the same unit.
    headerarray::rdr2ha(unit_, type, storage, 7, ndim, dims, longName, err);
    if (!services::isError(err)) {
        a.type = std::string(type.view());
        a.longName = trimmed(longName.view());
        a.dims.assign(dims.begin(), dims.begin() + std::clamp(ndim, 0, 7));
        // A type or rank that no branch takes is not an error: the array comes back with its type,
        // long name and dimensions but no values.
        if (a.type == "1C" && ndim == 2) {
            int ns = dims[0], length = dims[1];
            std::string all(static_cast<std::size_t>(std::max(ns, 1) * std::max(length, 1)), ' ');
            // Both the slot width given to the reader and the step for cutting the buffer: 3
            // strings of length 12 start at 0, 12 and 24.
            const auto each = static_cast<std::size_t>(std::max(length, 1));
            headerarray::getcvn(unit_, header, {all.data(), each, static_cast<std::size_t>(std::max(ns, 1))},
                                std::max(ns, 1), 1, ns, length, longName, err);
            for (int i = 0; i < ns && !services::isError(err); ++i)
                a.strings.push_back(trimmed(std::string_view(all).substr(static_cast<std::size_t>(i) * each, each)));
        } else if (a.type == "2I" && ndim == 2) {
            const int n = std::max(dims[0] * dims[1], 1);
            std::vector<int> values(static_cast<std::size_t>(n));
            int nr = 0, nc = 0;
            headerarray::getivn(unit_, header, values, n, 1, nr, nc, longName, err);
            a.integers.assign(values.begin(), values.begin() + std::max(nr * nc, 0));
        } else if (a.type == "RE" || a.type == "RL" || a.type == "2R") {
            std::array<int, 7> d{1, 1, 1, 1, 1, 1, 1};
            // Unused dimensions stay 1 and leave the product alone: 3 by 4 gives a count of 12.
            std::copy(a.dims.begin(), a.dims.end(), d.begin());
            static constexpr std::array<int, 7> kOnes{1, 1, 1, 1, 1, 1, 1};
            std::array<int, 7> c = d;
            const int count = std::accumulate(d.begin(), d.end(), 1, std::multiplies<>());
            a.reals.assign(static_cast<std::size_t>(std::max(count, 1)), 0.0f);
            std::vector<float> work(1);
            if (a.type == "RE") {
                bool argCountCheck = false, labelsPresent = false;
                int acdim = 0;
                FixedString coefficient(kName);
                std::string setNames(7 * kName, ' '), codes(7, ' ');
                std::array<int, 7> firstSameSet{}, sizes{}, elad{};
                // The sum of the seven sizes plus 7 spare: 3 by 4 gives 3 + 4 + 5 + 7 = 19 names.
                const int entries = std::accumulate(d.begin(), d.end(), 7);
                std::string table(static_cast<std::size_t>(entries) * kName, ' ');
                headerarray::fgr7ce(unit_, header, a.reals, d, kOnes, c, false, longName, true, argCountCheck, acdim,
                                    coefficient, labelsPresent, 7, {setNames.data(), kName, 7}, firstSameSet,
                                    {codes.data(), 1, 7}, sizes, elad, entries, "MMEL",
                                    {table.data(), kName, static_cast<std::size_t>(entries)}, 1, work, 1, err);
                a.coefficient = trimmed(coefficient.view());
                for (int i = 0; i < std::clamp(acdim, 0, 7) && !services::isError(err); ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    a.setNames.push_back(trimmed(std::string_view(setNames).substr(k * kName, kName)));
                    std::vector<std::string> elements;
                    // elad counts table entries from 1, so a set starting at entry 4 begins at
                    // offset 36; the second test stops at the table's end.
                    for (int e = 0; e < sizes[k] && elad[k] + e <= entries; ++e)
                        elements.push_back(
                            trimmed(std::string_view(table).substr(static_cast<std::size_t>(elad[k] - 1 + e) * kName, kName)));
                    a.setElements.push_back(std::move(elements));
                }
            } else {
                headerarray::fgtr7c(unit_, header, a.reals, d, kOnes, c, false, longName, 1, work, 1, err);
            }
            // Drops the one-element minimum used for the read, so a zero dimension yields no
            // values.
            a.reals.resize(static_cast<std::size_t>(count));
        }
    }
    // Catches a failure from whichever reader ran; the partly filled array is then discarded.
    if (services::isError(err)) {
        error_ = name + ": " + std::string(err.trimmed());
        return std::nullopt;
    }
    return a;
}

}  // namespace pulsar_testing
