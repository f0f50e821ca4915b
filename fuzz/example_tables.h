// What the fuzz targets that run the extra-statement phase share: the
// example's tables, loaded once at start-up from its Auxiliary files
// (written from the model's description) with its element names on the EL2
// scratch file, which stays open; what an input may change of them, kept
// at start-up and put back before every input; and the phase itself run
// over the loaded Command file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/statement_store.h"
#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "extra/token_stream.h"
#include "fuzz/harness.h"
#include "fuzz/model_loading.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "program/tables_phase.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/unit_pool.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tools/auxwrite/description.h"

namespace fuzz_harness {

// The bytes of tables and the counts kept as they are at start-up and put
// back before every input.
class KeptTables {
public:
    // Keeps the bytes of ARRAY as they are now.
    template <class Array>
    void keep(Array& array) {
        const std::span<char> bytes = bytesOf(array);
        arrays_.push_back({bytes, std::vector<char>(bytes.begin(), bytes.end()), [&array] { return bytesOf(array); }});
    }
    void keep(std::int32_t& count) { counts_.push_back({&count, count}); }
    // Puts every array and count back.
    void putBack() const {
        for (const Array& a : arrays_) {
            const std::span<char> now = a.current();
            if (now.data() != a.bytes.data() || now.size() != a.bytes.size()) fail("tables", "a table was reallocated");
            std::copy(a.saved.begin(), a.saved.end(), a.bytes.begin());
        }
        for (const Count& c : counts_) *c.count = c.value;
    }

private:
    template <class T, int R>
    static std::span<char> bytesOf(tables::NumberArray<T, R>& a) {
        return {reinterpret_cast<char*>(a.data()), a.size() * sizeof(T)};
    }
    template <std::size_t L, int R>
    static std::span<char> bytesOf(tables::TextArray<L, R>& a) {
        return a.chars();
    }
    struct Array {
        std::span<char> bytes;
        std::vector<char> saved;
        std::function<std::span<char>()> current;
    };
    struct Count {
        std::int32_t* count;
        std::int32_t value;
    };
    std::vector<Array> arrays_;
    std::vector<Count> counts_;
};

inline KeptTables& keptExampleTables() {
    static KeptTables kept;
    return kept;
}

// Keeps every table the extra statements extend, with its count.
inline void keepExampleTables() {
    tables::RunTables& r = tables::rvinc5;
    program::AuxiliaryHead& h = program::auxiliaryHead;
    KeptTables& k = keptExampleTables();
    // Sets.
    k.keep(r.NUMST);
    k.keep(r.ssz), k.keep(r.szub), k.keep(r.stist), k.keep(r.elad), k.keep(r.stiscn), k.keep(r.stiecn);
    k.keep(r.stisin), k.keep(r.stiein), k.keep(r.sttp), k.keep(r.stelst), k.keep(r.stnm), k.keep(r.stlb);
    k.keep(r.stistm), k.keep(r.stelhd), k.keep(r.stelfn), k.keep(r.stpostsim);
    // Logical files.
    k.keep(h.NUMFL);
    k.keep(r.afn), k.keep(r.afs), k.keep(r.fltyp), k.keep(r.flfm), k.keep(r.fludst), k.keep(r.flstat);
    k.keep(r.flspsp), k.keep(r.fllnam), k.keep(r.flanam), k.keep(r.fltoo), k.keep(r.flrls), k.keep(r.flsm);
    k.keep(r.fludh1), k.keep(r.flntru), k.keep(r.fltempcopy);
    // Subset declarations.
    k.keep(r.NUMSS);
    k.keep(r.ssios), k.keep(r.ssltsn), k.keep(r.ssbgsn), k.keep(r.ssmpst), k.keep(r.ssenfn), k.keep(r.ssenhd);
    k.keep(r.sspostsim);
    // The capacities, as allocated with room for the extra statements.
    k.keep(r.MMNST), k.keep(r.MMNSS), k.keep(r.MMNFL), k.keep(r.MMNWR), k.keep(r.MMNTR), k.keep(r.MMNIG);
    k.keep(r.DCSRIG);
    // Writes, displays and transfers.
    k.keep(r.NUMWR), k.keep(r.NUMTR), k.keep(h.Count9);
    k.keep(r.wrfln), k.keep(r.wrhd), k.keep(r.wrvltp), k.keep(r.trfln1), k.keep(r.trfln2), k.keep(r.trhd);
    // Actions and their coefficient references.
    k.keep(r.NUMIG), k.keep(h.NUMRIG);
    k.keep(r.ncsrig), k.keep(r.igtp), k.keep(r.doig), k.keep(r.igpostsim), k.keep(r.csrig);
    k.keep(program::zgtpei.TPSTEL);
}

// The EL2 file: its unit and the names it held at start-up.
struct ElementFile {
    int unit = 0;
    std::vector<std::array<char, 12>> names;
};

inline ElementFile& exampleElementFile() {
    static ElementFile file;
    return file;
}

inline void keepElementFile(int unit) {
    ElementFile& f = exampleElementFile();
    f.unit = unit;
    f.names.resize(static_cast<std::size_t>(std::max(program::zgtpei.TPSTEL, 0)));
    for (std::size_t i = 0; i < f.names.size(); ++i) {
        if (platform::readDirect(unit, static_cast<int>(i + 1), f.names[i]) != 0) fail("EL2", "cannot read a name");
    }
}

inline void putElementFileBack() {
    const ElementFile& f = exampleElementFile();
    for (std::size_t i = 0; i < f.names.size(); ++i) {
        if (platform::writeDirect(f.unit, static_cast<int>(i + 1), f.names[i]) != 0) fail("EL2", "cannot write a name");
    }
}

// The unit of the example's EL2 file.
inline int exampleElementUnit() { return exampleElementFile().unit; }

// The shared records of the extra-statement parsers as before a run.
inline void resetParserRecords() {
    extra::units1 = extra::ParserUnits{};
    extra::pflgl = extra::PhaseFlags{};
    extra::zmsdl = extra::StatementFlags{};
    extra::zmsdi = extra::ReadingPosition{};
    extra::zmsdc2 = extra::PostsimLetters{};
    extra::nssbfi = 0;
    extra::rvl1 = extra::ReaderSwitches{};
    extra::zmsdl3 = false;
}

// The unit pool after an input's fresh start: the EL2 file's unit taken
// again (the units below it are taken on the way and given back).
inline void takeElementUnitAgain() {
    services::FixedString err = services::newErrorText();
    std::vector<int> below;
    for (;;) {
        int unit = 0;
        services::FixedString description(6, "EL2UN ");
        services::qvuni2("new", unit, description, err);
        if (services::isError(err) || unit > exampleElementUnit()) fail("units", "the EL2 unit is not free");
        if (unit == exampleElementUnit()) break;
        below.push_back(unit);
    }
    for (int unit : below) services::qvunit("end", unit, err);
}

// The lowest free unit of the pool (left free).
inline int lowestFreeUnit() {
    services::FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    services::qvunit("end", unit, err);
    return unit;
}

// The room for extra statements the example's tables are allocated with:
// as many of each kind (and as many actions).
constexpr std::int32_t kExtraStatementRoom = 256;

// At start-up, after the first fresh start (startInput): the example's
// Auxiliary files written in the private folder from the model's
// description MODEL, its tables loaded, as the main program allocates them
// with kExtraStatementRoom extra statements of each kind, with the EL2
// file left open, and what an input may change of them kept.
inline void loadExampleTables(const char* model) {
    const std::string stem = privateFolder() + "/example";
    std::ostringstream why;
    if (auxwrite::describeAndWrite(model, stem, why) != 0) fail("the example's files", why.str());
    constexpr std::int32_t n = kExtraStatementRoom;
    const program::ExtraStatementCounts room{n, n, n, n, n, n, n};
    keepElementFile(loadModelTables(stem, false, &room));
    keepExampleTables();
}

// Whether the capacities of the tables sized by the Command file's counts
// alone (writes, transfers, logical files, coefficient references) are the
// main program's, not cut to the room the tables were allocated with.
inline bool& capacitiesAsCounted() {
    static bool asCounted = false;
    return asCounted;
}

// Gives the tables that the extra statements extend the capacities the
// main program gives them for a Command file with COUNTS extra statements
// (as zgcexs counts them), within the room they were allocated with.
inline void sizeTablesFor(const program::ExtraStatementCounts& counts) {
    program::zgmain.extra = counts;
    const program::TableSizes sizes = program::tableSizes();
    program::zgmain.extra = program::ExtraStatementCounts{};
    tables::RunTables& r = tables::rvinc5;
    capacitiesAsCounted() = true;
    const auto narrow = [&sizes](std::int32_t& capacity, int k) {
        const std::int64_t size = sizes[static_cast<std::size_t>(k)];
        if (capacity < size && k != program::size::kActions && k != program::size::kSets &&
            k != program::size::kSubsets)
            capacitiesAsCounted() = false;
        capacity = static_cast<std::int32_t>(std::min<std::int64_t>(capacity, size));
    };
    narrow(r.MMNIG, program::size::kActions);
    narrow(r.DCSRIG, program::size::kActionCoefficients);
    narrow(r.MMNST, program::size::kSets);
    narrow(r.MMNSS, program::size::kSubsets);
    narrow(r.MMNWR, program::size::kWrites);
    narrow(r.MMNTR, program::size::kTransfers);
    narrow(r.MMNFL, program::size::kFiles);
}

// The example's tables and EL2 file as they were at start-up, and the
// parsers' records cleared.
inline void restoreExampleTables() {
    keptExampleTables().putBack();
    putElementFileBack();
    resetParserRecords();
}

// The start of an input whose text is DATA: a fresh start of the run, the
// terminal at its end, the EL2 file's unit taken again, the example's
// tables restored, the Command file the input file.
inline void startExampleInput(const std::uint8_t* data, std::size_t size) {
    startInput(data, size);
    silence().setInput("");
    capacitiesAsCounted() = false;
    takeElementUnitAgain();
    restoreExampleTables();
    services::qvbas1.CmfName.assign(inputPath());
}

// The token store of the phase's writes and displays.
inline extra::TokenStore& phaseTokens() {
    static extra::TokenStore tokens;
    return tokens;
}

// The tables the extra-statement phase reads and extends: the example's,
// with the displays counted in its head.
inline extra::ExtraTables exampleExtraTables(command::StatementStore& store) {
    program::AuxiliaryHead& head = program::auxiliaryHead;
    return extra::ExtraTables{tables::rvinc5, tables::rvinc1, store, head.NUMFL, head.NUMRIG, head.Count9,
                              phaseTokens()};
}

// The largest block of memory a table of the phase may take: a larger one
// is refused with "E-Insufficient memory".
constexpr std::uint64_t kPhaseMemoryLimit = 64u << 20;

// The extra-statement phase over the statements of STORE on the example's
// tables, its scratch files named after the input (in the private folder).
// CHECK judges its error text. When the phase ends without an error and
// wrote action records, AFTER is handed the EXS file's unit (the file
// ended with "dn" and rewound). The scratch files are then closed and
// removed.
inline void runExtraPhase(command::StatementStore& store, const std::function<void(std::string_view)>& check,
                          const std::function<void(int)>& after) {
    program::AuxiliaryHead& head = program::auxiliaryHead;
    services::FixedString err = services::newErrorText();
    std::int32_t exs = 0;
    bool exsOpen = false, exsActs = false;
    extra::ExtraTables t = exampleExtraTables(store);
    const std::size_t reportsBefore = silence().out().size();
    {
        platform::AllocationOverride cap({.byteLimit = kPhaseMemoryLimit});
        extra::zgpeac(exs, exsOpen, exsActs, head.flag(program::headFlag::kExtraStatements), t, true,
                      exampleElementUnit(), err);
    }
    check(err.trimmed());
    // The tables that only the counted statements extend must have room for
    // them: a failed check of one of them means that the counting and the
    // phase disagree. (Sets, subsets and actions have a margin that implied
    // subsets and run-time sets may exceed.)
    if (services::isError(err) && capacitiesAsCounted()) {
        const tables::RunTables& r = tables::rvinc5;
        const std::string_view reports = std::string_view(silence().out()).substr(reportsBefore);
        const std::array<std::pair<std::string_view, std::int32_t>, 4> counted{
            {{"MMNWR", r.MMNWR}, {"MMNTR", r.MMNTR}, {"MMNFL", r.MMNFL}, {"DCSRIG", r.DCSRIG}}};
        for (const auto& [name, capacity] : counted) {
            const std::string report = "  (Parameter problem with '" + std::string(name) +
                                       "'.)\n  (Current value is " + std::to_string(capacity) + " but";
            if (reports.find(report) != std::string_view::npos)
                fail("zgpeac", "a table sized from the extra statements' counts is too small: " + std::string(name));
        }
    }
    if (!services::isError(err) && exsActs) {
        if (!exsOpen) fail("zgpeac", "action records written but the EXS file closed");
        after(exs);
    }
    if (exsOpen) closeAndGiveBack(exs);
    std::error_code ec;
    const std::filesystem::path input(inputPath());
    for (const char* suffix : {".exs", ".inx"})
        std::filesystem::remove(std::filesystem::path(input).replace_extension(suffix), ec);
}

}  // namespace fuzz_harness
