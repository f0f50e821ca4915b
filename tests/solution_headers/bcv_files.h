// BCV files for the tests and the fuzz seeds, written with our Header Array
// writers: the set and subset headers, the element status letters and the
// element addresses and names of the sets, in write style "ha", or in
// style "4b" with ELST (and the per-set headers "E001", ...) as blocked
// records after their header records.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/fixed_text.h"

namespace bcv_testing {

// What a BCV file holds.
struct BcvFile {
    std::string style = "ha";
    // The release at VRNO; none: no VRNO header.
    std::optional<int> release = 2;
    std::vector<std::string> names;
    std::vector<int> sizes, bounds, starts;
    std::string types, status;
    // The subsets: small and big sets, offsets, starts of their maps (one
    // more than the subsets) and the maps.
    std::vector<int> small, big, offsets, mapStarts, maps;
    // The element names of the sets with known elements, set after set.
    std::vector<std::string> elements;
    // The element addresses; written at ELAD when WRITEELAD.
    std::vector<int> elad;
    bool writeElad = true;
    bool writeStel = true;
    // Style "4b": one header per set with known elements ("E001", ...).
    bool perSet = false;
    // Leaves out these headers.
    std::vector<std::string> without;
};

// Three sets: COM (3 elements, known), REG (2, not known), IND (2, known);
// one subset, IND within COM.
inline BcvFile smallBcv() {
    BcvFile f;
    f.names = {"COM", "REG", "IND"};
    f.sizes = {3, 2, 2};
    f.bounds = {3, 5, 2};
    f.starts = {0, 0, 0};
    f.types = "nnn";
    f.status = "kuk";
    f.small = {3};
    f.big = {1};
    f.offsets = {0};
    f.mapStarts = {1, 3};
    f.maps = {1, 3};
    f.elements = {"c1", "c2", "c3", "i1", "i2"};
    f.elad = {1, 0, 4};
    return f;
}

namespace detail {

inline bool leftOut(const BcvFile& f, const std::string& header) {
    for (const std::string& h : f.without)
        if (h == header) return true;
    return false;
}

inline std::string padded(const std::vector<std::string>& texts, std::size_t length) {
    std::string all;
    for (std::string t : texts) {
        t.resize(length, ' ');
        all += t;
    }
    return all;
}

inline std::vector<std::string> letters(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) out.emplace_back(1, c);
    return out;
}

}  // namespace detail

// Writes F to the file open on UNIT; false after a writer failed (ERR).
inline bool writeBcv(int unit, const BcvFile& f, services::CharField err) {
    using detail::leftOut;
    services::FixedString style(2, f.style);
    headerarray::qvflwt("wr", unit, style, err);
    const auto ints = [&](const std::string& header, const std::vector<int>& v, const std::string& longName) {
        if (services::isError(err) || leftOut(f, header)) return;
        const int n = static_cast<int>(v.size());
        headerarray::putiv(unit, header, v, std::max(n, 1), 1, n, 1, longName, err);
    };
    const auto texts = [&](const std::string& header, const std::vector<std::string>& v, std::size_t length,
                           const std::string& longName) {
        if (services::isError(err) || leftOut(f, header)) return;
        std::string all = detail::padded(v, length);
        if (all.empty()) all.assign(length, ' ');
        const int n = static_cast<int>(v.size());
        headerarray::putcv(unit, header, {all.data(), length, std::max<std::size_t>(v.size(), 1)}, std::max(n, 1), 1,
                           n, static_cast<int>(length), longName, err);
    };
    // A header record and the block of texts after it.
    const auto blocked = [&](const std::string& header, const std::vector<std::string>& v, std::size_t length) {
        if (services::isError(err) || leftOut(f, header)) return;
        if (platform::writeRecord(unit, std::span<const char>(header.data(), header.size())) != 0)
            err.assign("E-write failed");
        const std::string all = detail::padded(v, length);
        const int n = static_cast<int>(v.size());
        headerarray::wr1c1b(unit, std::max(n, 1), {all.data(), length, v.size()}, 1, n, 30000, "    ", err);
    };
    if (f.release) ints("VRNO", {*f.release}, "release of the set tables");
    texts("STNM", f.names, 12, "STNAM(NUMST) - names of the sets");
    ints("SSZ ", f.sizes, "SSZ(NUMST) - sizes of the sets");
    ints("SZUB", f.bounds, "upper bounds of the set sizes");
    ints("SIST", f.starts, "intertemporal start positions");
    texts("STTP", detail::letters(f.types), 1, "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)");
    ints("SSLS", f.small, "SSLTSN(NUMSS) - Subsets. Small set numbers");
    ints("SSBS", f.big, "SSBGSN(NUMSS) - Subsets. Big set numbers");
    ints("SSIO", f.offsets, "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal");
    ints("SSMS", f.mapStarts, "SSMPST(NUMSS) - Start position in SSMP of subset mappings");
    ints("SSMP", f.maps, "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS");
    if (f.style == "4b") {
        blocked("ELST", detail::letters(f.status), 1);
        if (f.perSet) {
            std::size_t at = 0;
            for (std::size_t i = 0; i < f.sizes.size(); ++i) {
                if (f.sizes[i] < 0 || f.status[i] != 'k') continue;
                const std::size_t n = static_cast<std::size_t>(f.sizes[i]);
                std::string header = "E" + std::to_string(1000 + i + 1).substr(1);
                const std::vector<std::string> names(f.elements.begin() + static_cast<std::ptrdiff_t>(at),
                                                     f.elements.begin() + static_cast<std::ptrdiff_t>(at + n));
                blocked(header, names, 12);
                at += n;
            }
        }
    } else {
        texts("ELST", detail::letters(f.status), 1, "STELST(NUMST) - whether sets have known elements (k means known)");
    }
    if (f.writeStel) texts("STEL", f.elements, 12, "STEL array");
    if (f.writeElad) ints("ELAD", f.elad, "ELAD array");
    if (services::isError(err)) return false;
    return platform::rewindUnit(unit) == 0;
}

}  // namespace bcv_testing
