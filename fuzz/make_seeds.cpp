// Writes the seed files of the fuzz targets with our own writers:
//   make_seeds FOLDER [AUXFOLDER]
// With AUXFOLDER it also writes there the seeds of the Auxiliary-file
// target from the two test models' descriptions: their Statement files
// (after the byte "a"), their Table files (after "b"), and their Table
// files after "c" and the counts derived from the description (18 two-byte
// counts and a byte of flags); and for the small model the records after
// "BCBC" of its Statement file (after "d"), its SET records without their
// tags (after "f"), two range tests (after "d") and a data file of
// subset numbers, set mappings and the names of a set (after "e", twice:
// the names as 12 and as 8 characters); and READ, WRITE and DISPLAY
// groups of the small model's coefficients (after "d" and after "f"); and
// projection mappings over the example's sets (after "d" with their code
// records, after "f" without).
// The files are small Header Array files of both write styles, holding
// every kind of array the readers know, some of them in several records,
// record blocks of every kind, an Equations file in each style, a file
// with Creation Information and a time-and-date stamp, BCV files of both
// write styles (ELST as a string array, and as blocked records with the
// per-set headers), and copies of some of them in the other compiler's
// record layout, written by the layout converter (so that opening them
// converts them back).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/creation_info.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "headerarray/record_blocks.h"
#include "headerarray/standalone_run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/layout_conversion.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/solution_headers/bcv_files.h"
#include "tests/models/test_models.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/description.h"
#include "tools/auxwrite/records.h"

namespace {

using services::CharArrayView;
using services::FixedString;

bool check(const FixedString& err, const std::string& file) {
    if (!services::isError(err)) return true;
    std::fprintf(stderr, "%s: %s\n", file.c_str(), std::string(err.trimmed()).c_str());
    return false;
}

// Opens FILE on a unit of the pool, lets WRITE fill it, closes it.
template <class Write>
bool makeFile(const std::string& file, Write&& write) {
    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    if (!check(err, file)) return false;
    if (platform::openFile(unit, file, platform::FileKind::Unformatted, platform::OpenStatus::Replace) != 0) {
        std::fprintf(stderr, "%s: cannot open\n", file.c_str());
        return false;
    }
    write(unit, err);
    const bool ok = check(err, file) && platform::closeUnit(unit) == 0;
    services::qvunit("end", unit, err);
    return ok;
}

// The housekeeping headers of a file of style STYLE.
void frame(int unit, const char* style, services::CharField err) {
    FixedString s(2, style);
    headerarray::qvflwt("wr", unit, s, err);
    int blanks = 4;
    if (!services::isError(err)) headerarray::qvflnb("wr", unit, blanks, err);
    if (!services::isError(err)) headerarray::qvwpri(unit, err);
}

// One "4b" array: records of 4 blanks, records left, total, count, values.
void fourB(int unit, const char* header, const std::vector<int>& values, int perRecord) {
    platform::writeRecord(unit, {header, 4});
    const int total = static_cast<int>(values.size());
    int left = total == 0 ? 1 : (total - 1) / perRecord + 1;
    int done = 0;
    do {
        const int count = std::min(perRecord, total - done);
        std::vector<int> record{left, total, count};
        record.insert(record.end(), values.begin() + done, values.begin() + done + count);
        platform::writeRecordParts(unit, {std::span<const char>("    ", 4),
                                          platform::asBytes(std::span<const int>(record))});
        done += count;
        --left;
    } while (done < total);
}

// VALUES, each padded with blanks to LENGTH characters, one after another.
std::string padded(const std::vector<std::string>& values, std::size_t length) {
    std::string all;
    for (std::string v : values) {
        v.resize(length, ' ');
        all += v;
    }
    return all;
}

// A header record followed by a block of integers, reals or strings.
void intBlock(int unit, const char* header, const std::vector<int>& values, int limit,
              services::CharField err) {
    platform::writeRecord(unit, {header, 4});
    const int n = static_cast<int>(values.size());
    headerarray::wr1i1b(unit, std::max(n, 1), values, 1, n, limit, "    ", err);
}
void stringBlock(int unit, const char* header, const std::vector<std::string>& values, std::size_t length,
                 int limit, services::CharField err) {
    platform::writeRecord(unit, {header, 4});
    std::string all = padded(values, length);
    const int n = static_cast<int>(values.size());
    headerarray::wr1c1b(unit, n, CharArrayView{all.data(), length, values.size()}, 1, n, limit, "    ", err);
}

// An Equations file of style STYLE: three variables, three sets coded
// "k", "e", "k", and the headers of the equation system.
void equations(int unit, const char* style, services::CharField e) {
    frame(unit, style, e);
    const bool ha = style[0] == 'h';
    auto ints = [&](const char* header, std::vector<int> v) {
        const int n = static_cast<int>(v.size());
        v.push_back(0);
        if (ha)
            headerarray::putiv(unit, header, v, n + 1, 1, n, 1, "integers", e);
        else
            intBlock(unit, header, std::vector<int>(v.begin(), v.begin() + n), 8000, e);
    };
    auto strings = [&](const char* header, const std::vector<std::string>& v, std::size_t length) {
        if (!ha) return stringBlock(unit, header, v, length, 30000, e);
        std::string all = padded(v, length);
        const int n = static_cast<int>(v.size());
        headerarray::putcv(unit, header, CharArrayView{all.data(), length, v.size()}, n, 1, n,
                           static_cast<int>(length), "strings", e);
    };
    strings("VARS", {"p", "q", "xtot"}, 15);
    if (ha) {
        ints("VNCP", {2, 6, 1});
    } else {
        const std::vector<int> counts{2, 6, 1};
        headerarray::wr1i1b(unit, 3, counts, 1, 3, 8000, "    ", e);
    }
    strings("STNM", {"REG", "COM", "IND"}, 12);
    stringBlock(unit, "ELST", {"k", "e", "k"}, 1, 30000, e);
    ints(ha ? "SSZ " : "STSZ", {3, 4, 5});
    strings("STLB", {"regions", "commodities", "industries"}, 80);
    ints("VCAR", {1, 2, 3, 4, 5});
    strings("VCLB", {"a", "b"}, 20);
    ints(ha ? "SSLS" : "SSI1", {1, 1, 2, 2});
    ints("SSMP", {1, 2, 3, 4, 5, 6});
    if (ha) {
        ints("NROW", {17});
    } else {
        platform::writeRecord(unit, {"NROW", 4});
        const std::array<int, 1> value{17};
        platform::writeRecordParts(unit, {std::span<const char>("    ", 4), platform::asBytes(std::span<const int>(value))});
    }
    ints("NONZ", std::vector<int>(9, 1));
    ints("CPTR", std::vector<int>(11, 2));
    strings("EQNM", {"e1", "e2", "e3"}, 12);
    ints("EQAR", std::vector<int>(13, 3));
    strings("EQLB", {"label"}, 30);
}


// The whole file NAME.
std::string bytesOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Two bytes of a count, little-endian.
std::string count2(int n) {
    const auto v = static_cast<std::int16_t>(n);
    return std::string(reinterpret_cast<const char*>(&v), 2);
}

// The counts of a derived description D in the order of a "c" input, and
// its byte of flags (the simulation part, the condensation types).
std::string countsLead(const auxwrite::Description& d) {
    const auxwrite::Head& h = d.head;
    // Actions, their coefficient entries, coefficients, their argument
    // entries, sets, subsets, logical files, READs, TRANSFERs, WRITEs,
    // variables, their argument entries, coefficient-to-variable links,
    // equations, their argument entries, complementarities, condensed and
    // backsolved variables.
    const std::array<std::int32_t, 18> counts = {
        h.actions[0], h.actions[1], h.counts[0], h.counts[11], h.counts[4],  h.counts[5],
        h.counts[3],  h.counts[6],  h.counts[13], h.counts[7], h.counts[1],  h.counts[9],
        h.actions[2], h.counts[2],  h.counts[10], h.counts[14], h.condensation[0], h.condensation[2]};
    std::string lead = "c";
    for (std::int32_t n : counts) lead += count2(n);
    lead.push_back(static_cast<char>((h.flags[1] ? 1 : 0) | (h.flags[4] ? 2 : 0)));
    return lead;
}

// The seeds of the Auxiliary-file target for the test model described in
// DESCRIPTION, named after STEM in FOLDER: its Statement file after "a",
// its Table file after "b", and its Table file after its counts.
bool auxiliarySeeds(const std::string& description, const std::string& folder, const std::string& stem) {
    const std::string files = folder + "/" + stem + ".tmp";
    FixedString err = services::newErrorText();
    const auxwrite::Description d = test_models::modelDescription(description);
    auxwrite::writeFiles(d, files, err);
    if (!check(err, stem)) return false;
    const std::string statement = bytesOf(files + ".axs");
    const std::string table = bytesOf(files + ".axt");
    std::remove((files + ".axs").c_str());
    std::remove((files + ".axt").c_str());
    writeBytes(folder + "/" + stem + "_statement", "a" + statement);
    writeBytes(folder + "/" + stem + "_table", "b" + table);
    writeBytes(folder + "/" + stem + "_counted_table", countsLead(d) + table);
    return true;
}

// Writes RECORDS as a Statement file and answers its bytes after LEAD as
// the seed NAME in FOLDER.
bool recordSeed(const auxwrite::RecordList& records, const std::string& folder, const std::string& name,
                char lead) {
    const std::string file = folder + "/" + name + ".tmp";
    FixedString err = services::newErrorText();
    auxwrite::writeStatementFile(records, file, err);
    if (!check(err, file)) return false;
    writeBytes(folder + "/" + name, std::string(1, lead) + bytesOf(file));
    std::remove(file.c_str());
    return true;
}

// The seeds of the set and subset readers, from the small model: its
// Statement file's records after "BCBC" (after the byte "d"), its SET
// records alone, without the tags before them (after "f"), and Header
// Array files with the subset numbers "SRNO", the mappings "MAPS" and
// "MAPN" and the names "NAMS" of a set, stored as 12 and as 8 characters
// (after "e").
bool setSeeds(const std::string& folder) {
    const test_models::AuxiliaryModel model = test_models::smallDataModel();
    auxwrite::RecordList records, sets;
    bool after = false, setNext = false;
    for (const auxwrite::Record& r : model.statements) {
        if (after) records.push_back(r);
        if (setNext) sets.push_back(r);
        setNext = after && r.size() == 2 && r[1].text == "st";
        if (r.size() == 1 && r[0].text == "BCBC") after = true;
    }
    if (sets.empty()) {
        std::fprintf(stderr, "small model: no SET records\n");
        return false;
    }
    if (!recordSeed(records, folder, "small_set_records", 'd')) return false;
    if (!recordSeed(sets, folder, "small_set_records_rv", 'f')) return false;
    // Two range tests of VAL(COM, REG) (after "d"): of initial values, and
    // of updated values with the exclusion flag set.
    using auxwrite::integer, auxwrite::logical, auxwrite::text;
    auxwrite::RecordList ranges;
    for (const char moment : {'s', 'u'}) {
        ranges.push_back(auxwrite::tag("cv"));
        ranges.push_back(auxwrite::dataRecord(
            {text(std::string(1, moment), 1), text(moment == 's' ? "GE" : "LT", 2), text("0.5", 20), integer(2),
             integer(2)}));
        ranges.push_back(auxwrite::dataRecord({integer(1), integer(3), text("VAL", 12), logical(moment == 'u')}));
    }
    if (!recordSeed(ranges, folder, "small_range_tests", 'd')) return false;
    // Projection mappings of the example: DAGG_COMM (4), the product of
    // RGN (2) and FCT (2), onto either factor into its integer coefficient
    // 1; SSECT_COMM (2), the product of RGN and INVG (1), into coefficient 2.
    auxwrite::RecordList coded, plain;
    for (const std::array<std::int32_t, 5>& p : {std::array<std::int32_t, 5>{1, 11, 1, 3, 1},
                                                 std::array<std::int32_t, 5>{1, 11, 1, 3, 3},
                                                 std::array<std::int32_t, 5>{2, 12, 1, 4, 1}}) {
        const auxwrite::Record record =
            auxwrite::dataRecord({integer(p[0]), integer(p[1]), integer(p[2]), integer(p[3]), integer(p[4])});
        coded.push_back(auxwrite::tag("pm"));
        coded.push_back(record);
        plain.push_back(record);
    }
    if (!recordSeed(coded, folder, "example_projections", 'd')) return false;
    if (!recordSeed(plain, folder, "example_projections_rv", 'f')) return false;
    for (const int length : {12, 8}) {
        const std::string name = length == 12 ? "small_set_data" : "small_set_data_short_names";
        const std::string data = folder + "/" + name + ".tmp";
        const bool written = makeFile(data, [length](int unit, services::CharField e) {
            frame(unit, "ha", e);
            const std::array<int, 2> numbers{2, 4};
            headerarray::putiv(unit, "SRNO", numbers, 2, 1, 2, 1, "subset numbers", e);
            const std::string whole = padded({"t0", "T2", "t3"}, 12);
            headerarray::putcv(unit, "MAPS", CharArrayView{whole.data(), 12, 3}, 3, 1, 3, 12, "mapping", e);
            const std::string part = padded({"t1", "t1"}, 12);
            headerarray::putcv(unit, "MAPN", CharArrayView{part.data(), 12, 2}, 2, 1, 2, 12, "mapping of a subset",
                               e);
            const std::string names = padded({"c2", "Non_mrg@1"}, static_cast<std::size_t>(length));
            headerarray::putcv(unit, "NAMS", CharArrayView{names.data(), static_cast<std::size_t>(length), 2}, 2, 1,
                               2, length, "names of a set", e);
        });
        if (!written) return false;
        writeBytes(folder + "/" + name, "e" + bytesOf(data));
        std::remove(data.c_str());
    }
    return true;
}

// One READ, WRITE or DISPLAY group: the code record, the argument record
// (ACTP, OBNO, the argument sets, FLNO, FLKIND, HEADER, CSTP, PRELIM,
// EVERY; the other fields as the translator writes a plain read), the
// long name of a write and the records of ACTP "c" and "S".
auxwrite::RecordList actionGroup(std::string_view igtype, int igno, char actp, int obno,
                                 const std::vector<int>& sets, int flno, char flkind, std::string_view header,
                                 char cstp, char prelim, char every) {
    using auxwrite::integer;
    using auxwrite::logical;
    using auxwrite::text;
    auxwrite::RecordList out{auxwrite::dataRecord({text(igtype, 2), integer(igno)})};
    if (igtype == "wm") {
        out.push_back(auxwrite::dataRecord({text("c", 1), integer(1), text("MAP", 12), integer(1), integer(3)}));
    }
    auxwrite::Record arg{text(std::string(1, actp), 1), integer(obno), integer(static_cast<int>(sets.size()))};
    for (int set : sets) arg.push_back(integer(set));
    for (const auxwrite::Field& f :
         {integer(flno), integer(0), text(std::string(1, flkind), 1), text(header, 4), text(header, 4), integer(0),
          text(std::string(1, cstp), 1), logical(false), text("VAL", 15), logical(false),
          text(std::string(1, prelim), 1), text("row", 3), text(" ", 1), integer(1), text(std::string(1, every), 1),
          text("", 80), text("", 1), logical(false), text("n", 1)}) {
        arg.push_back(f);
    }
    out.push_back(auxwrite::dataRecord(arg));
    if (igtype == "wr" || igtype == "wm") out.push_back(auxwrite::dataRecord({}));
    if (actp == 'c') {
        out.push_back(auxwrite::dataRecord({integer(0), integer(2), logical(false)}));
    } else if (actp == 'S') {
        out.push_back(auxwrite::dataRecord({integer(0), integer(0), integer(2), integer(3), integer(1), integer(0),
                                            integer(1), integer(1), logical(false)}));
    }
    return out;
}

// The READ, WRITE and DISPLAY seeds of the small model (coefficients MAP
// and VAL over COM and REG, logical files 1 and 2; its READs are actions
// 12 and 13, its WRITE action 14).
bool actionSeeds(const std::string& folder) {
    auxwrite::RecordList records;
    for (const auxwrite::RecordList& group :
         {actionGroup("rd", 12, 's', 2, {1, 3}, 1, 'h', "VAL", 'r', 'y', 'n'),
          actionGroup("rd", 12, 'c', 2, {1, 3}, 1, 'h', "V002", 'r', 'y', 'y'),
          actionGroup("rd", 12, 'S', 2, {1, 3}, 1, 'h', "V003", 'r', 'y', 'n'),
          actionGroup("rd", 13, 's', 1, {1}, -1, 't', "", 'i', 'y', 'n'),
          actionGroup("rd", 12, 's', 2, {1, 3}, 2, 't', "", 'r', 'y', 'n'),
          actionGroup("wm", 14, 's', 1, {1}, 2, 't', "", 'i', 'n', 'n'),
          actionGroup("ds", 14, 's', 2, {1, 3}, 0, ' ', "", 'r', 'n', 'n'),
          actionGroup("wr", 14, 's', 2, {1, 3}, -1, 't', "", 'r', 'n', 'n')}) {
        records.insert(records.end(), group.begin(), group.end());
    }
    return recordSeed(records, folder, "small_action_records", 'd') &&
           recordSeed(records, folder, "small_action_records_rv", 'f');
}

// The WRITE and DISPLAY seeds: a display, writes to the terminal and to
// logical file 2 as text and in GAMS form (whole, over a fixed element,
// through a subset mapping), a set mapping, a set's elements, then all
// sets.
bool writeSeeds(const std::string& folder) {
    auxwrite::RecordList records;
    for (const auxwrite::RecordList& group :
         {actionGroup("ds", 14, 's', 2, {1, 3}, 0, ' ', "", 'r', 'n', 'n'),
          actionGroup("ds", 14, 'c', 2, {1, 3}, 0, ' ', "", 'r', 'n', 'n'),
          actionGroup("wr", 14, 's', 2, {1, 3}, -1, 't', "", 'r', 'n', 'n'),
          actionGroup("wr", 14, 's', 2, {1, 3}, 2, 't', "", 'r', 'n', 'n'),
          actionGroup("wr", 14, 'c', 2, {1, 3}, 2, 't', "", 'r', 'n', 'n'),
          actionGroup("wr", 14, 'S', 2, {1, 3}, 2, 't', "", 'r', 'n', 'n'),
          actionGroup("wr", 14, 's', 2, {1, 3}, 2, 'g', "", 'r', 'n', 'n'),
          actionGroup("wm", 14, 's', 1, {1}, 2, 't', "", 'i', 'n', 'n'),
          actionGroup("wr", 14, 's', -1, {}, 2, 't', "", 's', 'n', 'n'),
          actionGroup("wr", 14, 's', -1, {}, 2, 'h', "SET1", 'S', 'n', 'n')}) {
        records.insert(records.end(), group.begin(), group.end());
    }
    return recordSeed(records, folder, "small_write_records", 'd') &&
           recordSeed(records, folder, "small_write_records_rv", 'f');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [AUXFOLDER]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    platform::console::Capture quiet;
    FixedString err = services::newErrorText();
    headerarray::startStandaloneRun(err);
    services::qvspvi(34000);
    if (!check(err, "start")) return 1;

    bool ok = true;
    ok &= makeFile(folder + "/arrays.har", [](int unit, services::CharField e) {
        frame(unit, "ha", e);
        // Five strings of 3 characters from elements declared 10000 long:
        // two a record.
        std::string wide(5 * 10000, ' ');
        for (int k = 0; k < 5; ++k) wide.replace(static_cast<std::size_t>(k) * 10000, 3, "s" + std::to_string(k) + "x");
        headerarray::putcv(unit, "STRS", CharArrayView{wide.data(), 10000, 5}, 5, 1, 5, 3, "strings", e);
        headerarray::putcv(unit, "NONE", CharArrayView{wide.data(), 10000, 5}, 5, 1, 0, 3, "no strings", e);
        const std::array<int, 12> ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        headerarray::putiv(unit, "INTS", ints, 12, 1, 3, 4, "integers", e);
        headerarray::putiv(unit, "EMPT", ints, 12, 1, 0, 5, "no integers", e);
        const std::array<float, 6> reals{0.5f, 1.5f, -2.0f, 1e10f, 3.25f, 0.0f};
        headerarray::putrv(unit, "REAL", reals, 6, 1, 2, 3, "reals", e);
        headerarray::putcsha("a longer text kept as pieces of twenty characters", unit, "TEXT", "text", 20, e);
    });
    ok &= makeFile(folder + "/split_column.har", [](int unit, services::CharField e) {
        frame(unit, "ha", e);
        std::vector<float> column(7992);
        for (std::size_t i = 0; i < column.size(); ++i) column[i] = static_cast<float>(i);
        headerarray::putrm(unit, "COLM", column, 7992, 1, 7992, 1, "a column split into two records", e);
    });
    ok &= makeFile(folder + "/style_4b.har", [](int unit, services::CharField e) {
        frame(unit, "4b", e);
        fourB(unit, "ONE ", {1, 2, 3}, 10);
        fourB(unit, "CHN ", {1, 2, 3, 4, 5, 6, 7}, 3);
        fourB(unit, "NIL ", {}, 3);
    });
    ok &= makeFile(folder + "/no_style.har", [](int unit, services::CharField e) {
        const std::array<int, 1> one{1};
        headerarray::putiv(unit, "ABCD", one, 1, 1, 1, 1, "without XXWT", e);
    });
    ok &= makeFile(folder + "/real_arrays.har", [](int unit, services::CharField e) {
        frame(unit, "ha", e);
        const std::array<int, 7> ones{1, 1, 1, 1, 1, 1, 1};
        // A 3 x 1 x 2 array labelled over REG (k), one element of COM (e)
        // and REG again in other letter case.
        std::vector<float> values{1.0f, 0.0f, 2.5f, -1.0f, 0.0f, 4.0f};
        const std::array<int, 7> c{3, 1, 2, 1, 1, 1, 1};
        std::string setNames = "REG         COM         reg         ";
        const std::array<int, 3> sizes{3, 2, 3};
        const std::array<int, 3> elad{1, 5, 1};
        std::string table = "r1          r2          r3          c1          c2          ";
        headerarray::put7re(unit, "LABL", values, c, ones, c, true, true, 3, "COEF        ", true,
                            CharArrayView{setNames.data(), 12, 3}, CharArrayView{"kek", 1, 3}, sizes, elad, 5,
                            CharArrayView{table.data(), 12, 5}, "labelled", 8000, false, e);
        // Unlabelled, full and sparse.
        headerarray::put7r(unit, "FULL", values, c, ones, c, "full", 8000, false, e);
        std::vector<float> sparse(50, 0.0f);
        sparse[7] = 3.0f;
        sparse[41] = -2.0f;
        const std::array<int, 7> c2{5, 1, 10, 1, 1, 1, 1};
        services::qvbas1.WriteSparse = true;
        headerarray::put7r(unit, "SPSE", sparse, c2, ones, c2, "sparse", 8000, false, e);
        services::qvbas1.WriteSparse = false;
    });
    ok &= makeFile(folder + "/equations_4b.har", [](int unit, services::CharField e) { equations(unit, "4b", e); });
    ok &= makeFile(folder + "/equations_ha.har", [](int unit, services::CharField e) { equations(unit, "ha", e); });
    ok &= makeFile(folder + "/blocks_4b.har", [](int unit, services::CharField e) {
        frame(unit, "4b", e);
        // Integers in three records of a small limit, reals, strings of 12
        // characters in two records, and an empty block.
        std::vector<int> ints(25);
        for (std::size_t k = 0; k < ints.size(); ++k) ints[k] = static_cast<int>(k) - 3;
        intBlock(unit, "INTB", ints, 14, e);
        platform::writeRecord(unit, {"REAL", 4});
        const std::array<float, 4> reals{0.5f, -1.0f, 2.5e8f, 0.0f};
        headerarray::wr1r1b(unit, 4, reals, 1, 4, 8000, "    ", e);
        stringBlock(unit, "STRB", {"alpha", "beta", "gamma"}, 12, 30, e);
        intBlock(unit, "NONE", {}, 8000, e);
    });
    ok &= makeFile(folder + "/creation.har", [](int unit, services::CharField e) {
        const FixedString program(70, "<pulsar 01-APR-2008 (a ZEMLO-generated program)>");
        headerarray::wrcref(unit, program.view(), "header", e);
        frame(unit, "ha", e);
        const FixedString stamp(40, "at 12:00:00 on 01-APR-2008");
        headerarray::wrtmdt(unit, "unformatted", stamp.view(), "XXTD", "Time and date of creation", e);
        const std::array<int, 3> ints{4, 5, 6};
        headerarray::putiv(unit, "INTS", ints, 3, 1, 3, 1, "integers", e);
        headerarray::putcsha("some text after the stamp", unit, "TEXT", "text", 20, e);
    });
    // BCV files: "ha" with the element addresses; "4b" with the status
    // letters and one header per set as blocked records, without STEL and
    // ELAD; "4b" with STEL and ELAD.
    const auto bcv = [](const std::string& style, bool perSet) {
        return [style, perSet](int unit, services::CharField e) {
            bcv_testing::BcvFile f = bcv_testing::smallBcv();
            f.style = style;
            f.perSet = perSet;
            f.writeStel = f.writeElad = !perSet;
            bcv_testing::writeBcv(unit, f, e);
        };
    };
    ok &= makeFile(folder + "/bcv_ha.har", bcv("ha", false));
    ok &= makeFile(folder + "/bcv_4b.har", bcv("4b", true));
    ok &= makeFile(folder + "/bcv_4b_stel.har", bcv("4b", false));

    // Copies in the Lahey layout, made by the converter.
    for (const char* name : {"arrays", "creation", "equations_ha", "blocks_4b"}) {
        const std::string from = folder + "/" + name + ".har";
        const std::string to = folder + "/" + name + "_lahey.har";
        bool finished = false, result = false;
        FixedString e = services::newErrorText();
        services::qvtclf("fuj", from, "lah", to, true, finished, result, e);
        if (!check(e, to)) ok = false;
        if (!finished || !result) {
            std::fprintf(stderr, "%s: not converted\n", to.c_str());
            ok = false;
        }
    }
    if (argc == 3) {
        const std::string aux = argv[2];
        ok &= auxiliarySeeds("small_data.model", aux, "small");
        ok &= auxiliarySeeds("simulation.model", aux, "simulation");
        ok &= setSeeds(aux);
        ok &= actionSeeds(aux);
        ok &= writeSeeds(aux);
    }
    return ok ? 0 : 1;
}
