// The options of pulsargen, the Command files and the writing of every
// file into the folder.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>

#include "services/error_return.h"
#include "tools/pulsargen/pulsargen.h"

namespace pulsargen {

namespace {

struct NamedVariant {
    std::string_view name;
    Variant variant;
};

// Variant::None has no row, so no word on the command line selects it and variantName answers an
// empty name for it. The size is written out: a new variant needs a row and a higher count.
constexpr std::array<NamedVariant, 13> kVariants{{
    {"range-fatal", Variant::RangeFatal},
    {"range-warn", Variant::RangeWarn},
    {"name-digit", Variant::NameDigit},
    {"name-dup", Variant::NameDup},
    {"not-onto", Variant::NotOnto},
    {"not-codomain", Variant::NotCodomain},
    {"cor-fatal", Variant::CorFatal},
    {"cor-warn", Variant::CorWarn},
    {"text-read", Variant::TextRead},
    {"text-read-bad", Variant::TextReadBad},
    {"gams", Variant::Gams},
    {"har-write", Variant::HarWrite},
    {"system-coefficients", Variant::SystemCoefficients},
}};

// Writes TEXT as the file PATH; false when it cannot be written.
bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a failure such as a full disk may show only here; the
    // stream is therefore tested afterwards. A failed open also leaves it in the failed state.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::optional<Variant> variantNamed(std::string_view name) {
    for (const NamedVariant& v : kVariants)
        if (v.name == name) return v.variant;
    return std::nullopt;
}

std::string_view variantName(Variant variant) {
    for (const NamedVariant& v : kVariants)
        if (v.variant == variant) return v.name;
    return {};
}

// Must stay in step with applyVariant: the five variants named here are the ones that have a case
// there.
bool changesAuxiliaryFiles(Variant variant) {
    return variant == Variant::TextRead || variant == Variant::TextReadBad || variant == Variant::Gams ||
           variant == Variant::HarWrite || variant == Variant::SystemCoefficients;
}

bool parseScale(std::string_view text, Scale& scale, std::string& why) {
    std::array<std::int64_t, 5> sizes{};
    std::size_t n = 0;
    bool numbers = true;
    // The last item ends at text.size(), so from becomes size + 1 and the loop stops. After a
    // trailing comma from equals the size, so one more, empty item is read and refused, as in
    // "2,3,2,4,2,".
    for (std::size_t from = 0; numbers && from <= text.size(); ++n) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string_view item = text.substr(from, comma - from);
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The test of n makes a sixth item fail before sizes could be written past its end.
        // from_chars must use up the whole item, so "3x" and " 3" fail, as does a number too large
        // for 64 bits.
        numbers = n < sizes.size() && !item.empty() && ec == std::errc() && end == item.data() + item.size();
        if (numbers) sizes[n] = value;
        from = comma + 1;
    }
    if (!numbers || n != sizes.size()) {
        why = "--scale takes five whole numbers r,t,f,d,s";
        return false;
    }
    const Scale s{sizes[0], sizes[1], sizes[2], sizes[3], sizes[4]};
    // fixedElements uses C3 as the element of MRG and SPLT_COMM and starts FCT with LAB and CAP,
    // hence the minimums 3 and 2. Upper limits are left to scaleModel.
    if (s.regions < 1 || s.commodities < 3 || s.factors < 2 || s.disaggregated < s.commodities || s.split < 1 ||
        s.split > s.disaggregated) {
        why = "--scale needs r at least 1, t at least 3, f at least 2, d at least t and s from 1 to d";
        return false;
    }
    // Assigned only after every test, so a failed call leaves the caller's scale unchanged.
    scale = s;
    return true;
}

std::string commandFile(Variant variant) {
    const bool harWrite = variant == Variant::HarWrite;
    std::string text = "! pulsar example\n";
    text += "log file = pulsar.log ;\n";
    text += "file PDATA = pulsar_in.har ;\n";
    text += harWrite ? "file POUT = pulsar_out.har ;\n" : "file POUT = pulsar_out.txt ;\n";
    text += "display file = pulsar.dis ;\n";
    text += "CVL file = pulsar.cvl ;\n";
    // The file names here must match those generate writes. Variants without a case, such as
    // RangeWarn, add no line.
    switch (variant) {
        case Variant::RangeFatal: text += "range test initial values = yes ;\n"; break;
        case Variant::CorFatal: text += "check-on-read coefficients = yes ;\n"; break;
        case Variant::CorWarn: text += "check-on-read coefficients = warn ;\n"; break;
        case Variant::TextRead:
        case Variant::TextReadBad: text += "file PTXT = v03.txt ;\n"; break;
        case Variant::SystemCoefficients: text += "CVL system_coefficients = yes ;\n"; break;
        default: break;
    }
    return text;
}

int generate(const std::string& model, const std::string& folder, const Options& options, std::ostream& err) {
    auxwrite::Breaches breaches;
    auxwrite::Description d = auxwrite::loadDescription(model, breaches);
    std::string why;
    // A breach found while loading skips scaling, variant and check, and is reported below.
    if (breaches.empty() && options.scale && !scaleModel(d, *options.scale, why)) {
        err << "pulsargen: " << why << '\n';
        return 1;
    }
    if (breaches.empty()) {
        applyVariant(d, options.variant);
        // Runs after scaling and variant, so that derivation and check work on the changed tables.
        auxwrite::derive(d);
        breaches = auxwrite::check(d);
    }
    for (const auxwrite::Breach& b : breaches) err << auxwrite::formatBreach(model, b) << '\n';
    if (!breaches.empty()) return 1;
    std::vector<DataArray> arrays;
    // Done before any writing, so arrays that are too large leave the folder untouched.
    if (!dataArrays(d, options.variant, options.values, arrays, why)) {
        err << "pulsargen: " << why << '\n';
        return 1;
    }
    const std::filesystem::path dir(folder);
    services::FixedString errtxt = services::newErrorText();
    auxwrite::writeFiles(d, (dir / "pulsar").string(), errtxt);
    // Skipped after an error, so the first message is the one reported.
    if (!services::isError(errtxt)) writeDataFile(arrays, (dir / "pulsar_in.har").string(), errtxt);
    if (services::isError(errtxt)) {
        err << "pulsargen: " << folder << ": " << errtxt.trimmed() << '\n';
        return 1;
    }
    const std::string text = textDataFile(d, options.variant);
    if (!writeText(dir / "pulsar.cmf", commandFile(options.variant)) ||
        (!text.empty() && !writeText(dir / "v03.txt", text))) {
        err << "pulsargen: " << folder << ": a text file cannot be written\n";
        return 1;
    }
    return 0;
}

int run(const std::vector<std::string>& words, std::ostream& err) {
    Options options;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // An option as the last word has no value; it falls through to the "--" branch and gives
        // the usage text.
        const bool last = i + 1 == words.size();
        if (w == "--variant" && !last) {
            const std::optional<Variant> v = variantNamed(words[++i]);
            if (!v) {
                err << "pulsargen: unknown variant " << words[i] << '\n';
                return 2;
            }
            options.variant = *v;
        } else if (w == "--scale" && !last) {
            Scale s;
            std::string why;
            if (!parseScale(words[++i], s, why)) {
                err << "pulsargen: " << why << '\n';
                return 2;
            }
            options.scale = s;
        } else if (w == "--values" && !last) {
            Values values;
            const std::string& kind = words[++i];
            bool valid = kind == "repeated";
            // Without a seed after it, "distinct" leaves valid false.
            if (kind == "distinct" && i + 1 < words.size()) {
                const std::string& seed = words[++i];
                // The seed is unsigned, so "-1" is refused, as is a number beyond 64 bits.
                const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), values.seed);
                values.distinct = true;
                valid = ec == std::errc() && end == seed.data() + seed.size();
            }
            if (!valid) {
                err << "pulsargen: --values takes repeated, or distinct and a seed (a whole number from 0 to "
                    << std::numeric_limits<std::uint64_t>::max() << ")\n";
                return 2;
            }
            options.values = values;
        } else if (w.rfind("--", 0) == 0) {
            // Emptying the paths makes the count test below fail, even when two were already
            // given.
            paths.clear();
            break;
        } else {
            paths.push_back(w);
        }
    }
    if (paths.size() != 2) {
        err << "usage: pulsargen MODEL FOLDER [--variant NAME] [--scale r,t,f,d,s] [--values repeated|distinct SEED]\n";
        return 2;
    }
    return generate(paths[0], paths[1], options, err);
}

}  // namespace pulsargen
