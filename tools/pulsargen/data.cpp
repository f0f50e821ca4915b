// The data of a run of pulsar: the arrays of pulsar_in.har, written with
// the project's Header Array writers, and the text data file of the
// text-read variants.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/real_write.h"
#include "platform/files.h"
#include "platform/random.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tools/pulsargen/pulsargen.h"
#include "services/numbering.h"

namespace pulsargen {

namespace {

using auxwrite::Description;
using services::CharField;
using services::FixedString;

constexpr std::size_t kNameLength = 12;

// The eight values of TMSK_DEN and TMSK_NUM, repeated over larger arrays.
constexpr std::array<float, 8> kDenominators{0, 0, 2, 4, 1, 1, 1, 1};
constexpr std::array<float, 8> kNumerators{0, 5, 1, 1, 1, 2, 0.5f, 4};

// The distinct values: one denominator in each run of kZeroRun is 0.
constexpr std::uint64_t kZeroRun = 8;
// The draws of value V are 4 V to 4 V + 3: its figures, its power of ten,
// its share, and (for the first of a run) the place of the run's zero.
enum Draw : std::uint64_t { kFigures, kPower, kShare, kZeroPlace, kDraws };
// The powers of ten a denominator's five figures are divided or multiplied
// by: from 10^-6 (0.010000 to 0.099999) to 10^1 (100,000 to 999,990).
constexpr std::array<double, 7> kTens{1, 10, 100, 1e3, 1e4, 1e5, 1e6};
constexpr int kLowestPower = -6;
constexpr int kPowers = 8;

// Draw N from SEED: the run time's generator, the same on every machine.
std::uint64_t drawn(std::uint64_t seed, std::uint64_t n) { return platform::drawOfSequence(seed, n); }

// Denominator V (from 0) of the distinct values of SEED and its numerator.
std::pair<float, float> distinctPair(std::uint64_t seed, std::uint64_t v) {
    const std::uint64_t first = v - v % kZeroRun;
    if (drawn(seed, first * kDraws + kZeroPlace) % kZeroRun == v % kZeroRun) return {0.0f, 0.0f};
    const auto figures = static_cast<double>(10000 + drawn(seed, v * kDraws + kFigures) % 90000);
    const int power = kLowestPower + static_cast<int>(drawn(seed, v * kDraws + kPower) % kPowers);
    const double denominator = power < 0 ? figures / kTens[static_cast<std::size_t>(-power)]
                                         : figures * kTens[static_cast<std::size_t>(power)];
    const double share = static_cast<double>(1 + drawn(seed, v * kDraws + kShare) % 999999) / 1e6;
    return {static_cast<float>(denominator), static_cast<float>(denominator * share)};
}

// The coefficient each READ fills: the first reference of its "rd" action.
std::vector<std::int32_t> readCoefficients(const auxwrite::Tables& t) {
    std::vector<std::int32_t> out;
    std::size_t p = 0;
    for (std::size_t i = 0; i < t.igtp.size(); ++i) {
        if (t.igtp[i] == "rd" && t.ncsrig[i] > 0) out.push_back(t.csrig[p]);
        p += static_cast<std::size_t>(std::max(t.ncsrig[i], 0));
    }
    return out;
}

// The set numbers of RDAG (its nonzero entries).
std::vector<std::int32_t> argumentSets(const std::array<std::int32_t, 7>& rdag) {
    std::vector<std::int32_t> sets;
    for (std::int32_t s : rdag)
        if (s > 0) sets.push_back(s);
    return sets;
}

// The Header Array file that the data of the READs come from: the first
// old Header Array file (PDATA).
std::int32_t dataFile(const auxwrite::Tables& t) {
    for (std::size_t i = 0; i < t.fllnam.size(); ++i)
        if (t.fltyp[i] == "old" && t.flfm[i] == "h") return static_cast<std::int32_t>(i + 1);
    return 0;
}

// A set mapping's values: element k of the domain maps to element
// min(k, size of the codomain) of the codomain (Dk to C(min(k, t)), and
// every split sector to C3), with the variant's faults.
DataArray mappingArray(const std::string& header, const std::string& name, const std::vector<std::string>& domain,
                       const std::string& domainName, const std::vector<std::string>& codomain,
                       const std::string& codomainName, Variant variant) {
    DataArray a;
    a.header = header;
    a.longName = "Set mapping " + name + " from " + domainName + " to " + codomainName;
    a.isText = true;
    for (std::size_t k = 0; k < domain.size() && !codomain.empty(); ++k)
        a.strings.push_back(codomain[std::min(k, codomain.size() - 1)]);
    if (header == "DAGG") {
        // Element 2 to the first commodity, so that the second is missed;
        // element 3 to a commodity six beyond the last (C9 in the example).
        if (variant == Variant::NotOnto && a.strings.size() > 1) a.strings[1] = a.strings[0];
        if (variant == Variant::NotCodomain && a.strings.size() > 2)
            a.strings[2] = "C" + std::to_string(codomain.size() + 6);
    }
    return a;
}

// Writes one array on UNIT.
void writeArray(int unit, const DataArray& a, int recordLimit, CharField errtxt) {
    if (a.isText) {
        std::string all;
        for (const std::string& s : a.strings) {
            std::string name = s.substr(0, kNameLength);
            name.resize(kNameLength, ' ');
            all += name;
        }
        const auto n = static_cast<int>(a.strings.size());
        if (all.empty()) all.assign(kNameLength, ' ');
        headerarray::putcv(unit, a.header, {all.data(), kNameLength, std::max<std::size_t>(a.strings.size(), 1)},
                           std::max(n, 1), 1, n, static_cast<int>(kNameLength), a.longName, errtxt);
        return;
    }
    static constexpr std::array<int, 7> kOnes{1, 1, 1, 1, 1, 1, 1};
    if (a.coefficient.empty()) {
        headerarray::put7r(unit, a.header, a.values, a.dims, kOnes, a.dims, a.longName, recordLimit, false, errtxt);
        return;
    }
    // Labelled: each argument's set name, code "k" and size, its names in
    // the element table one set after another.
    std::string setNames, codes, table;
    std::vector<int> sizes, elad;
    int entries = 0;
    for (std::size_t i = 0; i < a.setNames.size(); ++i) {
        std::string name = a.setNames[i];
        name.resize(kNameLength, ' ');
        setNames += name;
        codes += 'k';
        sizes.push_back(static_cast<int>(a.setElements[i].size()));
        elad.push_back(entries + 1);
        for (std::string element : a.setElements[i]) {
            element.resize(kNameLength, ' ');
            table += element;
            ++entries;
        }
    }
    std::string coefficient = a.coefficient;
    coefficient.resize(kNameLength, ' ');
    const auto acdim = static_cast<int>(a.setNames.size());
    headerarray::put7re(unit, a.header, a.values, a.dims, kOnes, a.dims, true, true, acdim, coefficient, true,
                        {setNames.data(), kNameLength, a.setNames.size()}, {codes.data(), 1, codes.size()}, sizes,
                        elad, entries, {table.data(), kNameLength, static_cast<std::size_t>(entries)}, a.longName,
                        recordLimit, false, errtxt);
}

}  // namespace

bool dataArrays(const Description& d, Variant variant, const Values& values, std::vector<DataArray>& arrays,
                std::string& why) {
    const auxwrite::Tables& t = d.tables;
    const std::vector<std::vector<std::string>> elements = runElements(d, variant);
    auto setElements = [&](std::int32_t set) -> const std::vector<std::string>& {
        static const std::vector<std::string> none;
        return set >= 1 && static_cast<std::size_t>(set) <= elements.size() ? elements[static_cast<std::size_t>(set - 1)]
                                                                             : none;
    };
    auto setName = [&](std::int32_t set) {
        return set >= 1 && static_cast<std::size_t>(set) <= t.stnm.size() ? t.stnm[static_cast<std::size_t>(set - 1)]
                                                                           : std::string();
    };
    const std::vector<std::int32_t> coefficients = readCoefficients(t);
    const std::int32_t file = dataFile(t);
    std::vector<DataArray> mappings, reals;
    for (std::size_t k = 0; k < t.rdfln.size() && k < coefficients.size(); ++k) {
        if (t.rdfln[k] != file) continue;
        const std::int32_t c = coefficients[k];
        const auto ci = static_cast<std::size_t>(c - 1);
        if (c < 1 || ci >= t.csnam.size()) continue;
        if (t.csmpdm[ci] > 0 && t.csmpcd[ci] > 0) {
            mappings.push_back(mappingArray(t.rdhd[k], t.csnam[ci], setElements(t.csmpdm[ci]), setName(t.csmpdm[ci]),
                                            setElements(t.csmpcd[ci]), setName(t.csmpcd[ci]), variant));
            continue;
        }
        DataArray a;
        a.header = t.rdhd[k];
        a.longName = "Values of " + t.csnam[ci];
        const std::vector<std::int32_t> sets = argumentSets(t.rdarg[k]);
        std::int64_t count = 1;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const auto size = static_cast<std::int64_t>(setElements(sets[i]).size());
            count *= size;
            if (count > services::kLargest4ByteInteger) {
                why = "the array at header " + a.header + " would hold more than " + std::to_string(services::kLargest4ByteInteger) +
                      " values";
                return false;
            }
            a.dims[i] = static_cast<int>(size);
        }
        a.values.resize(static_cast<std::size_t>(count));
        if (a.header == "TMDN" || a.header == "TMNM") {
            const bool denominators = a.header == "TMDN";
            const auto& eight = denominators ? kDenominators : kNumerators;
            for (std::size_t v = 0; v < a.values.size(); ++v) {
                if (!values.distinct) {
                    a.values[v] = eight[v % eight.size()];
                    continue;
                }
                const auto [denominator, numerator] = distinctPair(values.seed, v);
                a.values[v] = denominators ? denominator : numerator;
            }
            const bool outOfRange = variant == Variant::RangeFatal || variant == Variant::RangeWarn;
            if (a.header == "TMNM" && outOfRange && a.values.size() > 2) a.values[2] = -1.0f;
        } else {
            // Element k (from 1) of the coefficient numbered nn is
            // 100 nn + ((k - 1) mod 100000) + 1, never 0.
            for (std::size_t v = 0; v < a.values.size(); ++v)
                a.values[v] = static_cast<float>(100 * c + static_cast<std::int64_t>(v % 100000) + 1);
        }
        if (a.header == "V003" && (variant == Variant::CorFatal || variant == Variant::CorWarn)) {
            a.coefficient = "WRONG";
            for (std::int32_t s : sets) {
                a.setNames.push_back(setName(s));
                a.setElements.push_back(setElements(s));
            }
        }
        reals.push_back(std::move(a));
    }
    arrays = std::move(mappings);
    // The element names of the sets read from the data file.
    for (std::size_t i = 0; i < t.stnm.size(); ++i) {
        if (t.stelst[i] != "r" || t.stelfn[i] != file) continue;
        DataArray a;
        a.header = t.stelhd[i];
        a.longName = "Elements of set " + t.stnm[i];
        a.isText = true;
        a.strings = elements[i];
        arrays.push_back(std::move(a));
    }
    arrays.insert(arrays.end(), std::make_move_iterator(reals.begin()), std::make_move_iterator(reals.end()));
    return true;
}

void writeDataFile(const std::vector<DataArray>& arrays, const std::string& path, CharField errtxt) {
    constexpr std::string_view kTrace = "WRDATA";
    int recordLimit = 0;
    services::qvbnf1("mmrlr", recordLimit, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // The echo of Header Array writes is off while the file is written.
    FixedString echo(5);
    services::qveha(echo, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::qvseha("off", errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    int unit = 0;
    services::qvunit("new", unit, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (platform::openFile(unit, path, platform::FileKind::Unformatted, platform::OpenStatus::Replace) != 0) {
        services::failHere(errtxt, "E-Unable to open the file to write", kTrace, false);
    } else {
        FixedString style(2, "ha");
        headerarray::qvflwt("wr", unit, style, errtxt);
        for (std::size_t i = 0; !services::failedWithTrace(errtxt, kTrace) && i < arrays.size(); ++i)
            writeArray(unit, arrays[i], recordLimit, errtxt);
        if (platform::closeUnit(unit) != 0 && !services::isError(errtxt))
            services::failHere(errtxt, "E-WRITE ERROR", kTrace, false);
    }
    FixedString ending = services::newErrorText();
    services::qvunit("end", unit, ending);
    if (services::isError(errtxt)) return;
    services::qvseha(echo.view(), errtxt);
    services::failedWithTrace(errtxt, kTrace);
}

std::string textDataFile(const Description& d, Variant variant) {
    if (variant != Variant::TextRead && variant != Variant::TextReadBad) return {};
    // V03's shape: the sizes of its argument sets (FCT and RGN).
    const auxwrite::Tables& t = d.tables;
    const std::vector<std::vector<std::string>> elements = runElements(d, variant);
    const std::vector<std::int32_t> coefficients = readCoefficients(t);
    std::vector<std::size_t> shape;
    for (std::size_t k = 0; k < coefficients.size() && k < t.rdarg.size(); ++k) {
        if (coefficients[k] != 3) continue;
        for (std::int32_t s : argumentSets(t.rdarg[k]))
            if (static_cast<std::size_t>(s) <= elements.size()) shape.push_back(elements[static_cast<std::size_t>(s - 1)].size());
    }
    if (shape.size() != 2) return {};
    const std::string dims = std::to_string(shape[0]) + " " + std::to_string(shape[1]) + " real";
    if (variant == Variant::TextReadBad) return dims + " 5 ;\n";
    // Row i holds the values (i - 1) * columns + j.
    std::string text = " " + dims + " row_order;\n";
    for (std::size_t i = 0; i < shape[0]; ++i) {
        for (std::size_t j = 0; j < shape[1]; ++j) text += (j ? " " : "") + std::to_string(i * shape[1] + j + 1);
        text += "\n";
    }
    return text;
}

}  // namespace pulsargen
