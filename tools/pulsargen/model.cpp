// The model's description at another scale and in the variants, and the
// elements its sets have at run time.
#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <unordered_set>

#include "tools/pulsargen/pulsargen.h"
#include "services/numbering.h"

namespace pulsargen {

namespace {

using auxwrite::Description;
using auxwrite::Field;
using auxwrite::Record;
using auxwrite::SetRecord;

// NAME followed by the numbers FIRST to LAST.
void numbered(std::vector<std::string>& out, const std::string& name, std::int64_t first, std::int64_t last) {
    for (std::int64_t k = first; k <= last; ++k) out.push_back(name + std::to_string(k));
}

// The elements of the fixed sets at SCALE, by set name.
std::map<std::string, std::vector<std::string>, std::less<>> fixedElements(const Scale& s) {
    std::map<std::string, std::vector<std::string>, std::less<>> sets;
    numbered(sets["RGN"], "R", 1, s.regions);
    numbered(sets["TRAD_COMM"], "C", 1, s.commodities);
    sets["FCT"] = {"LAB", "CAP"};
    numbered(sets["FCT"], "F", 3, s.factors);
    sets["INVG"] = {"INV"};
    sets["MRG"] = {"C3"};
    numbered(sets["DAGG_COMM"], "D", 1, s.disaggregated);
    numbered(sets["SSECT_COMM"], "D", s.disaggregated - s.split + 1, s.disaggregated);
    sets["TOPS"] = {"D" + std::to_string(s.disaggregated)};
    sets["SPLT_COMM"] = {"C3"};
    return sets;
}

// The sizes of the fixed sets at SCALE, by set name (computed before any
// name is made).
std::map<std::string, std::int64_t, std::less<>> fixedSizes(const Scale& s) {
    return {{"RGN", s.regions}, {"TRAD_COMM", s.commodities}, {"FCT", s.factors}, {"INVG", 1},
            {"MRG", 1},         {"DAGG_COMM", s.disaggregated}, {"SSECT_COMM", s.split}, {"TOPS", 1},
            {"SPLT_COMM", 1}};
}

// The maximum sizes of the sets formed at run time, by set name: the
// unions of their operands, MOB at most all factors, STK the factors but
// LAB.
std::map<std::string, std::int64_t, std::less<>> runSetBounds(const Scale& s) {
    return {{"PRD", s.commodities + 1},
            {"USE_C", s.factors + s.commodities},
            {"ALL_C", s.factors + s.commodities + 1},
            {"MOB", s.factors},
            {"STK", s.factors - 1}};
}

std::string lowered(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The names the data file holds at the header of a set read from it (MOB).
std::vector<std::string> readSetNames(Variant variant) {
    switch (variant) {
        case Variant::NameDigit: return {"1AB"};
        case Variant::NameDup: return {"LAB", "lab"};
        default: return {"LAB"};
    }
}

// The argument record that follows the code record of action CODE whose
// object is OBNO; nullptr when there is none.
Record* argumentRecord(Description& d, std::string_view code, std::int32_t obno) {
    for (std::size_t i = 0; i + 1 < d.records.size(); ++i) {
        const auto* head = std::get_if<Record>(&d.records[i].record);
        auto* args = std::get_if<Record>(&d.records[i + 1].record);
        if (!head || !args || head->size() != 2 || args->size() < 3) continue;
        if (head->front().kind == Field::Kind::Text && head->front().text == code && (*args)[1].value == obno)
            return args;
    }
    return nullptr;
}

// The fields of an argument record after its argument sets.
enum ArgumentField : std::size_t { kFLNO = 0, kNWFLNO, kFLKIND, kHEADER };

Field& argumentField(Record& args, ArgumentField which) {
    return args[3 + static_cast<std::size_t>(args[2].value) + which];
}

// Sets the file form, the file and the header of the argument record of
// action CODE of object OBNO.
void redirect(Description& d, std::string_view code, std::int32_t obno, std::optional<std::int32_t> file, char kind,
              std::string_view header) {
    Record* args = argumentRecord(d, code, obno);
    if (!args) return;
    if (file) argumentField(*args, kFLNO).value = *file;
    argumentField(*args, kFLKIND).text = std::string(1, kind);
    argumentField(*args, kHEADER).text = std::string(header);
}

// The position (from 0) of NAME in VALUES; the size when absent.
std::size_t indexOf(const std::vector<std::string>& values, std::string_view name) {
    return static_cast<std::size_t>(std::find(values.begin(), values.end(), name) - values.begin());
}

}  // namespace

bool scaleModel(Description& d, const Scale& s, std::string& why) {
    std::int64_t total = 0;
    for (const auto& [name, size] : fixedSizes(s)) total += size;
    if (total > services::kLargest4ByteInteger) {
        why = "the " + std::to_string(total) + " element names of the fixed sets do not fit in 4 bytes";
        return false;
    }
    const auto fixed = fixedElements(s);
    const auto bounds = runSetBounds(s);
    auxwrite::Tables& t = d.tables;
    t.stel.clear();
    std::int64_t next = 1;
    for (std::size_t i = 0; i < t.stnm.size(); ++i) {
        const std::string& name = t.stnm[i];
        std::int64_t size = 0;
        if (const auto f = fixed.find(name); f != fixed.end() && t.stelst[i] == "f") {
            size = static_cast<std::int64_t>(f->second.size());
            t.elad[i] = static_cast<std::int32_t>(next);
            t.stel.insert(t.stel.end(), f->second.begin(), f->second.end());
            d.elementCounts[i] = static_cast<std::int32_t>(size);
            next += size;
        } else if (const auto b = bounds.find(name); b != bounds.end()) {
            size = b->second;
        } else {
            why = "set " + name + " has no size at a scale";
            return false;
        }
        if (size > services::kLargest4ByteInteger) {
            why = "set " + name + " would have " + std::to_string(size) + " elements, more than " +
                  std::to_string(services::kLargest4ByteInteger);
            return false;
        }
        t.szub[i] = static_cast<std::int32_t>(size);
    }
    for (auxwrite::StatementRecord& r : d.records)
        if (auto* set = std::get_if<SetRecord>(&r.record))
            if (set->number >= 1 && static_cast<std::size_t>(set->number) <= t.szub.size())
                set->size = t.szub[static_cast<std::size_t>(set->number - 1)];
    return true;
}

void applyVariant(Description& d, Variant variant) {
    auxwrite::Tables& t = d.tables;
    const std::size_t out = indexOf(t.fllnam, "POUT");
    switch (variant) {
        case Variant::TextRead:
        case Variant::TextReadBad: {
            // A third logical file, PTXT, an old text file; READ 3 (V03)
            // from it instead of the data file.
            t.fllnam.push_back("PTXT");
            t.flsm.push_back("y");
            t.fltyp.push_back("old");
            t.flstat.push_back("n");
            t.flfm.push_back("t");
            t.flanam.push_back("");
            t.fltoo.push_back("");
            t.flspsp.push_back("n");
            d.lines.files.push_back(0);
            const auto file = static_cast<std::int32_t>(t.fllnam.size());
            const std::size_t read = indexOf(t.rdhd, "V003");
            if (read < t.rdfln.size()) {
                t.rdfln[read] = file;
                t.rdhd[read] = "";
            }
            redirect(d, "rd", 3, file, 't', "");
            break;
        }
        case Variant::Gams:
            if (out < t.flfm.size()) t.flfm[out] = "g";
            redirect(d, "wr", 26, std::nullopt, 'g', "");
            break;
        case Variant::HarWrite:
            if (out < t.flfm.size()) t.flfm[out] = "h";
            if (!t.wrhd.empty()) t.wrhd.front() = "THAT";
            redirect(d, "wr", 26, std::nullopt, 'h', "THAT");
            break;
        case Variant::SystemCoefficients:
            // The model's main part: the set mappings and READs 1 to 8.
            t.nucs = 10;
            break;
        default:
            break;
    }
}

std::vector<std::vector<std::string>> runElements(const Description& d, Variant variant) {
    const auxwrite::Tables& t = d.tables;
    std::vector<const SetRecord*> records(t.stnm.size(), nullptr);
    for (const auxwrite::StatementRecord& r : d.records)
        if (const auto* set = std::get_if<SetRecord>(&r.record))
            if (set->number >= 1 && static_cast<std::size_t>(set->number) <= records.size())
                records[static_cast<std::size_t>(set->number - 1)] = set;
    std::vector<std::vector<std::string>> sets(t.stnm.size());
    // The elements of operand NUMBER (1-based) of a set formed before it.
    auto operand = [&](std::int32_t number) -> const std::vector<std::string>& {
        static const std::vector<std::string> none;
        return number >= 1 && static_cast<std::size_t>(number) <= sets.size()
                   ? sets[static_cast<std::size_t>(number - 1)]
                   : none;
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string& status = t.stelst[i];
        const SetRecord* r = records[i];
        if (status == "f") {
            const auto first = static_cast<std::size_t>(std::max(t.elad[i], 1) - 1);
            const auto count = static_cast<std::size_t>(std::max(t.szub[i], 0));
            if (first + count <= t.stel.size())
                sets[i].assign(t.stel.begin() + static_cast<std::ptrdiff_t>(first),
                               t.stel.begin() + static_cast<std::ptrdiff_t>(first + count));
        } else if (status == "r") {
            sets[i] = readSetNames(variant);
        } else if (r && (status == "U" || status == "C")) {
            const std::vector<std::string>& a = operand(r->firstCompared);
            const std::vector<std::string>& b = operand(r->secondCompared);
            std::unordered_set<std::string> known;
            for (const std::string& name : status == "U" ? a : b) known.insert(lowered(name));
            if (status == "U") {
                sets[i] = a;
                for (const std::string& name : b)
                    if (known.insert(lowered(name)).second) sets[i].push_back(name);
            } else {
                for (const std::string& name : a)
                    if (!known.count(lowered(name))) sets[i].push_back(name);
            }
        }
    }
    return sets;
}

}  // namespace pulsargen
