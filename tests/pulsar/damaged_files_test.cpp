// Whole runs of pulsar on damaged copies of the example's files: the
// Auxiliary files the build writes beside the program and the data file it
// writes for the example. Each copy is patched (or cut) where the test
// finds the record by its contents (never at a fixed place in the file),
// then run, on the example's pulsar.cmf or extras.cmf, in a scratch folder
// beside a copy of the program (which opens the Auxiliary files beside
// itself). Every run must stop with exit status 1, its LOG naming the
// damaged file and ending with an "E-" text, and leave the damaged file as
// it was: damage that left the run to finish with wrong results or
// without a word, failures that ended with a check's label alone or named
// another file, are what these cases catch. Then whole runs of Command
// files that ask what the run cannot give: each ends with exit status 1,
// its "E-" text and the statements at fault named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"
#include "tests/pulsar/golden.h"

namespace {

namespace fs = std::filesystem;
using pulsar_testing::Lines;
using pulsar_testing::linesText;

std::string packed(const std::vector<std::int32_t>& values) {
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

std::int32_t integerAt(const std::string& bytes, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A copy of one of the example's files, taken apart into the records of an
// unformatted sequential file (each framed by its length before and after):
// records are found by what they hold, and patched in place.
class Damaged {
public:
    explicit Damaged(std::string bytes) : bytes_(std::move(bytes)) {
        for (std::size_t at = 0; at + 4 <= bytes_.size();) {
            const std::int32_t n = integerAt(bytes_, at);
            if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes_.size()) break;
            bodies_.emplace_back(at + 4, static_cast<std::size_t>(n));
            at += 8 + static_cast<std::size_t>(n);
        }
    }
    std::size_t records() const { return bodies_.size(); }
    std::string_view body(std::size_t k) const { return std::string_view(bytes_).substr(bodies_[k].first, bodies_[k].second); }
    // The first record, from FROM on, for which MATCH holds.
    std::optional<std::size_t> find(const std::function<bool(std::string_view)>& match, std::size_t from = 0) const {
        for (std::size_t k = from; k < bodies_.size(); ++k)
            if (match(body(k))) return k;
        return std::nullopt;
    }
    // The record after the Header Array header record HEADER that holds the
    // array's data (the header record, the amount-of-data record, then the
    // data).
    std::optional<std::size_t> dataOf(std::string_view header) const {
        const std::optional<std::size_t> k = find([&](std::string_view b) { return b == header; });
        if (!k || *k + 2 >= bodies_.size()) return std::nullopt;
        return *k + 2;
    }
    // Bytes AT (within record K) replaced by TEXT.
    void put(std::size_t k, std::size_t at, std::string_view text) {
        ASSERT_LE(at + text.size(), bodies_[k].second);
        bytes_.replace(bodies_[k].first + at, text.size(), text);
    }
    void putInteger(std::size_t k, std::size_t at, std::int32_t value) { put(k, at, packed({value})); }
    // The file cut AT bytes into the body of record K (0: before the
    // record, its framing included).
    void cut(std::size_t k, std::size_t at) {
        ASSERT_LE(at, bodies_[k].second);
        bytes_.resize(at == 0 ? bodies_[k].first - 4 : bodies_[k].first + at);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::vector<std::pair<std::size_t, std::size_t>> bodies_;
};

// The 4-byte integer fields of a record body after its 4 leading blanks.
std::size_t field(std::size_t n) { return 4 + 4 * n; }

struct Case {
    std::string name;
    std::string file;  // the damaged file
    // Patches the copy (fails the test when the record is not found).
    std::function<void(Damaged&)> damage;
    std::string error;     // the final error text
    std::string detail;    // a line of the LOG that says what is wrong
    std::string cmf = "pulsar.cmf";
    std::string also{};    // another line the LOG holds
};

class DamagedFiles : public ::testing::TestWithParam<Case> {
protected:
    // The example run in the scratch folder with its file NAME damaged by
    // DAMAGE; the LOG's lines.
    Lines runDamaged(const Case& c, int& status) {
        const fs::path beside = fs::path(testing_support::pulsarProgram()).parent_path();
        testing_support::copyExample(scratch.path());
        fs::copy_file(testing_support::exampleSource() / "extras.cmf", scratch.path() / "extras.cmf");
        const fs::path program = scratch.path() / fs::path(testing_support::pulsarProgram()).filename();
        fs::copy_file(testing_support::pulsarProgram(), program);
        for (const char* name : {"pulsar.axs", "pulsar.axt"})
            fs::copy_file(beside / name, scratch.path() / name, fs::copy_options::overwrite_existing);
        Damaged copy(testing_support::ScratchDir::readFile((scratch.path() / c.file).string()));
        EXPECT_GT(copy.records(), 0u);
        c.damage(copy);
        if (::testing::Test::HasFatalFailure()) return {};
        std::ofstream(scratch.path() / c.file, std::ios::binary) << copy.bytes();
        damaged = copy.bytes();
        const testing_support::Outcome r = testing_support::runPulsar(program.string(), c.cmf);
        status = r.status;
        const std::string log = fs::path(c.cmf).replace_extension(".log").string();
        return pulsar_testing::textLines(testing_support::ScratchDir::readFile(log));
    }

    // The damaged file as the test wrote it.
    std::string damaged;

    testing_support::ScratchDir scratch;
};

// The last line in LOG that holds an error text in parentheses.
std::string lastErrorText(const Lines& log) {
    std::string last;
    for (const std::string& line : log) {
        const std::size_t open = line.find("(E");
        if (open == std::string::npos || line.find("(ERROR RETURN") != std::string::npos) continue;
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close > open) last = line.substr(open + 1, close - open - 1);
    }
    while (!last.empty() && last.back() == ' ') last.pop_back();
    return last;
}

bool holds(const Lines& log, const std::string& text) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_P(DamagedFiles, StopTheRunNamingTheFile) {
    const Case& c = GetParam();
    int status = -1;
    const Lines log = runDamaged(c, status);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(lastErrorText(log), c.error) << linesText(log);
    // The damaged file named as the one whose contents are not as expected
    // (on the line that says so, or the next, which names the second of
    // two files that disagree).
    const auto says = std::find_if(log.begin(), log.end(), [](const std::string& l) {
        return l.find("%% The contents of the file") != std::string::npos;
    });
    const bool named = says != log.end() && (says->find("/" + c.file + "'") != std::string::npos ||
                                             (says + 1 != log.end() && (says + 1)->find("/" + c.file + "'") != std::string::npos));
    EXPECT_TRUE(named) << linesText(log);
    // Put down to the file once.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("%% The contents of the file") != std::string::npos; }),
              1)
        << linesText(log);
    EXPECT_TRUE(holds(log, c.detail)) << linesText(log);
    if (!c.also.empty()) {
        EXPECT_TRUE(holds(log, c.also)) << linesText(log);
    }
    EXPECT_TRUE(holds(log, "(The program terminated with an error.)"));
    // The damaged input stays as it was.
    EXPECT_EQ(testing_support::ScratchDir::readFile(c.file), damaged);
}

// ---- The patches

// The argument record of the READ of V07: ACTP "s", OBNO, NARG, ... with
// the coefficient's name further on.
std::size_t readOfV07(const Damaged& d) {
    const std::optional<std::size_t> k = d.find([](std::string_view b) {
        return b.size() > 9 && b[4] == 's' && b.find("V07            ") != std::string_view::npos;
    });
    EXPECT_TRUE(k.has_value());
    return k.value_or(0);
}
// The byte after ACTP: OBNO, then NARG.
constexpr std::size_t kObno = 5;
constexpr std::size_t kNarg = 9;
// The action number in the code record before it, after "rd".
constexpr std::size_t kIgno = 6;

// The N-record of subset 12, TOPS as a subset of SSECT_COMM: subset
// number, small set, big set.
std::size_t topsRecord(const Damaged& d) {
    const std::optional<std::size_t> k = d.find([](std::string_view b) {
        return b.find("TOPS        SSECT_COMM  ") != std::string_view::npos;
    });
    EXPECT_TRUE(k.has_value());
    return k.value_or(0);
}

// The values of the 2I array at HEADER on the Table file or the data file:
// the record and the place within it where the run of VALUES (which the
// test knows from the model's description) begins.
std::pair<std::size_t, std::size_t> valuesAt(const Damaged& d, std::string_view header,
                                             const std::vector<std::int32_t>& values) {
    const std::optional<std::size_t> k = d.dataOf(header);
    EXPECT_TRUE(k.has_value()) << header;
    if (!k) return {0, 0};
    const std::size_t at = d.body(*k).find(packed(values));
    EXPECT_NE(at, std::string_view::npos) << header;
    return {*k, at};
}

std::vector<Case> cases() {
    std::vector<Case> c;
    // ---- Damage that gave wrong results without a word.
    // The READ of V07 with its coefficient number made -16777209: V07 was
    // never read and written as zeros.
    c.push_back({"read_of_V07_negative_coefficient", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = readOfV07(d);
                     ASSERT_EQ(integerAt(std::string(d.body(k)), kObno), 7);
                     d.putInteger(k, kObno, -16777209);
                 },
                 "E-Unexpected contents of pulsar.axs", "(E--TYPE: 3  POSITION: 130)"});
    // A subset record of TOPS with its set 13 made 26: a set beyond those
    // of the model, whose map came out wrong.
    c.push_back({"subset_of_a_set_beyond_the_model", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = topsRecord(d);
                     ASSERT_EQ(integerAt(std::string(d.body(k)), field(1)), 13);
                     d.putInteger(k, field(1), 26);
                 },
                 "E-Unexpected contents of pulsar.axs", "(the subset record of subset 12)"});
    // The same record naming SSECT_COMM (12) as its own set: a set of the
    // model, but not the one it names.
    c.push_back({"subset_of_another_set", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = topsRecord(d);
                     d.putInteger(k, field(1), 12);
                 },
                 "E-pulsar.axs and pulsar.axt disagree",
                 "%% Subset 12 names \"TOPS\" and \"SSECT_COMM\" as its sets,"});
    // V22's first argument set in the Table file (TRAD_COMM, 2) made RGN
    // (1): V22 became 2x2x2 while its READ takes the data file's 3x2x2.
    c.push_back({"coefficient_sets_differ_from_the_read", "pulsar.axt",
                 [](Damaged& d) {
                     // V22's arguments, then those of TMSK_DEN to TMSK_HAT.
                     const auto [k, at] = valuesAt(d, "CSTN", {2, 1, 1, 12, 1, 1, 12, 1, 1, 12, 1, 1, 12, 1, 1});
                     d.putInteger(k, at, 1);
                 },
                 "E-pulsar.axs and pulsar.axt disagree", "%% The READ of \"V22\" takes data of size 3x2x2,"});
    // The code record of the READ of V07 with its action number made that
    // of a SET (action 1), then that of the next READ: the run took that
    // action's pass plan, and skipped the read.
    c.push_back({"read_action_number_of_a_set", "pulsar.axs",
                 [](Damaged& d) { d.putInteger(readOfV07(d) - 1, kIgno, 1); },
                 "E-pulsar.axs and pulsar.axt disagree", "%% Action 1 is a \"st\" action in the tables,"});
    c.push_back({"read_action_number_of_another_read", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = readOfV07(d) - 1;
                     d.putInteger(k, kIgno, integerAt(std::string(d.body(k)), kIgno) + 1);
                 },
                 "E-pulsar.axs and pulsar.axt disagree", "but its records make it READ 7 of \"V07\"."});
    // The READ of V07 with its letter PRELIM (just before its text order
    // "row") made a byte 0: the read was passed over on every pass.
    c.push_back({"read_prelim_letter", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = readOfV07(d);
                     const std::size_t row = d.body(k).find("row");
                     ASSERT_NE(row, std::string_view::npos);
                     ASSERT_EQ(d.body(k)[row - 1], 'y');
                     d.put(k, row - 1, std::string(1, '\0'));
                 },
                 "E-Unexpected PRELIM", "(the records of action 35)."});
    // ---- Checks of values read that ended with their label alone.
    // The head's number of sets made -1.
    c.push_back({"statement_head_count", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> marker = d.find([](std::string_view b) { return b == "BPNF"; });
                     ASSERT_TRUE(marker.has_value());
                     // The flags, then the object counts: NUMST is the fifth.
                     d.putInteger(*marker + 2, field(4), -1);
                 },
                 "E-Unexpected contents of pulsar.axs", "(the head of the file)."});
    // The Table file: the small set of the last subset made 99.
    c.push_back({"table_file_subset_set", "pulsar.axt",
                 [](Damaged& d) {
                     const auto [k, at] = valuesAt(d, "SSLS", {2, 4, 3, 2, 7, 4, 6, 5, 9, 10, 12, 13, 13, 14});
                     d.putInteger(k, at + 13 * 4, 99);
                 },
                 "E-Unexpected contents of pulsar.axt", "(header 'SSLS')."});
    // The first coefficient that the first formula of TMSK_L references
    // made 99: the pass planner's check of the references.
    c.push_back({"table_file_action_reference", "pulsar.axt",
                 [](Damaged& d) {
                     // The references of the last actions: two formulas, the
                     // WRITE and the DISPLAY.
                     const auto [k, at] = valuesAt(d, "CSRI", {25, 23, 24, 26, 25, 26, 25});
                     d.putInteger(k, at, 99);
                 },
                 "E-Unexpected contents of pulsar.axt", "(the tables of the actions)."});
    // The program flag of the Statement file's head that asks for low
    // memory, set.
    c.push_back({"statement_head_flag", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> marker = d.find([](std::string_view b) { return b == "BPNF"; });
                     ASSERT_TRUE(marker.has_value());
                     ASSERT_EQ(integerAt(std::string(d.body(*marker + 1)), field(6)), 0);
                     d.putInteger(*marker + 1, field(6), 1);
                 },
                 "E-LOWMEM and RUNTSS incompatible", "(the program flags of its head)."});
    // The READ of V07 over 8 arguments.
    c.push_back({"read_record_arguments", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = readOfV07(d);
                     ASSERT_EQ(integerAt(std::string(d.body(k)), kNarg), 2);
                     d.putInteger(k, kNarg, 8);
                 },
                 "E-Unexpected contents of pulsar.axs", "(the records of action 35)."});
    // The range test of TMSK_DEN over set 99.
    c.push_back({"range_test_record", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.find([](std::string_view b) {
                         return b.find(packed({12, 1, 1}) + "TMSK_DEN    ") != std::string_view::npos;
                     });
                     ASSERT_TRUE(k.has_value());
                     d.putInteger(*k, field(0), 99);
                 },
                 "E-Unexpected contents of pulsar.axs", "(the records of a range test)."});
    // V011 on the data file said to be an integer matrix: the reader's
    // check of its number of dimensions.
    c.push_back({"data_file_array_type", "pulsar_in.har",
                 [](Damaged& d) {
                     const std::optional<std::size_t> h = d.find([](std::string_view b) { return b == "V011"; });
                     ASSERT_TRUE(h.has_value());
                     ASSERT_EQ(d.body(*h + 1).substr(5, 5), "LFULL");  // a real array, "RL"
                     d.put(*h + 1, 4, "2I");
                 },
                 "E-Unexpected contents of pulsar_in.har", "(header 'V011')."});
    // ---- Names with characters a name may not hold.
    c.push_back({"set_record_name", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.find([](std::string_view b) {
                         return b.size() > 20 && b.substr(8, 12) == "TOPS        ";
                     });
                     ASSERT_TRUE(k.has_value());
                     d.put(*k, 9, "\xE9");
                 },
                 "E-Illegal set name", "%% The set name 'T?PS' is not allowed:"});
    c.push_back({"read_record_name", "pulsar.axs",
                 [](Damaged& d) {
                     const std::size_t k = readOfV07(d);
                     d.put(k, d.body(k).find("V07            ") + 1, "\"");
                 },
                 "E-Illegal coefficient name", "%% The coefficient name 'V\"7' is not allowed:"});
    // A name among the strings of the Table file's array HEADER with its
    // character AT made BYTE.
    const auto tableName = [](std::string header, std::string name, std::size_t at, std::string byte) {
        return [=](Damaged& d) {
            const std::optional<std::size_t> k = d.dataOf(header);
            ASSERT_TRUE(k.has_value());
            const std::size_t found = d.body(*k).find(name);
            ASSERT_NE(found, std::string_view::npos);
            d.put(*k, found + at, byte);
        };
    };
    c.push_back({"table_file_set_name", "pulsar.axt", tableName("STNM", "RGN         ", 1, "\""), "E-Illegal set name",
                 "%% The set name 'R\"N' is not allowed:"});
    // A Postsim letter of a coefficient neither "y" nor "n": its READ was
    // passed over as that of a post-simulation coefficient.
    c.push_back({"table_file_postsim_letter", "pulsar.axt", tableName("CSPI", "nnnnnnnn", 4, "\x1a"),
                 "E-Unexpected CSPI", "(header 'CSPI')."});
    c.push_back({"table_file_coefficient_name", "pulsar.axt", tableName("CSNM", "V07         ", 2, "\xFF"),
                 "E-Illegal coefficient name", "%% The coefficient name 'V0?' is not allowed:"});
    // ---- Counts, transfers, openings and blame.
    // The head's count of the WRITEs the program can carry out (1) made
    // negative (the write was passed over and the run ended as a success)
    // or higher.
    for (const auto& named : {std::pair<std::int32_t, std::string>{-1, "minus_one"},
                              {std::numeric_limits<std::int32_t>::min(), "lowest"},
                              {2, "two"}}) {
        const std::int32_t count = named.first;
        c.push_back({"write_count_" + named.second, "pulsar.axs",
                     [count](Damaged& d) {
                         const std::optional<std::size_t> marker =
                             d.find([](std::string_view b) { return b == "BPNF"; });
                         ASSERT_TRUE(marker.has_value());
                         // The flags, the object counts, then the capability counts.
                         ASSERT_EQ(integerAt(std::string(d.body(*marker + 3)), field(2)), 1);
                         d.putInteger(*marker + 3, field(2), count);
                     },
                     "E-pulsar.axs and pulsar.axt disagree",
                     "  " + std::to_string(count) + " WRITEs; the Table file lists 1 WRITE actions."});
    }
    // V003's amount-of-data record says 2x2x1x1x7 where its data are 2x2:
    // extras.cmf transferred it as 28 values, 24 of them zeros.
    c.push_back({"transfer_of_a_reshaped_array", "pulsar_in.har",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.dataOf("V003");
                     ASSERT_TRUE(k.has_value());
                     const std::string amount(d.body(*k - 1));
                     // Type, storage, long name, then the number of dimensions.
                     ASSERT_EQ(integerAt(amount, 80), 7);
                     ASSERT_EQ(amount.substr(84, 28), packed({2, 2, 1, 1, 1, 1, 1}));
                     d.putInteger(*k - 1, 100, 7);
                 },
                 "E-Size mismatch", " Amount of data at header 'V003' is not as expected.", "extras.cmf",
                 "(%%Information. Retained (possibly incomplete) file"});
    // The range record of V003's data with the last index of its first
    // dimension 2 made 1: the transfer ended with a check's label alone.
    c.push_back({"transfer_of_a_damaged_record", "pulsar_in.har",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.dataOf("V003");
                     ASSERT_TRUE(k.has_value());
                     // The counter, then first and last of each dimension.
                     ASSERT_EQ(integerAt(std::string(d.body(*k + 1)), field(2)), 2);
                     d.putInteger(*k + 1, field(2), 1);
                 },
                 "E-Unexpected contents of pulsar_in.har", "(E--TYPE: 4  POSITION: 460)", "extras.cmf"});
    // Files cut short, found so when they are opened: the data file in
    // V003's data, the Statement file before the mark of its statements.
    c.push_back({"data_file_cut", "pulsar_in.har",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.dataOf("V003");
                     ASSERT_TRUE(k.has_value());
                     d.cut(*k + 1, 10);
                 },
                 "E-File not opened", "Problem in reading the Creation Information from this file"});
    c.push_back({"statement_file_cut", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.find([](std::string_view b) { return b == "BCBC"; });
                     ASSERT_TRUE(k.has_value());
                     d.cut(*k, 0);
                 },
                 "E-Unexpected contents of pulsar.axs", "(E--TYPE: 5)"});
    // The READ of V016 from logical file 2, the text file the run writes:
    // the Statement file was taken for the output's contents.
    c.push_back({"read_from_the_output", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.find([](std::string_view b) {
                         return b.size() > 9 && b[4] == 's' && b.find("hV016") != std::string_view::npos;
                     });
                     ASSERT_TRUE(k.has_value());
                     const std::string body(d.body(*k));
                     const std::size_t flno = 13 + 4 * static_cast<std::size_t>(integerAt(body, kNarg));
                     ASSERT_EQ(integerAt(body, flno), 1);
                     d.putInteger(*k, flno, 2);
                 },
                 "E-pulsar.axs and pulsar.axt disagree",
                 "%% Logical file 2 is of kind \"t\" in the tables,"});
    // The READ of V006 taking the Header Array file as of kind "l": the
    // data file was blamed.
    c.push_back({"read_file_kind", "pulsar.axs",
                 [](Damaged& d) {
                     const std::optional<std::size_t> k = d.find([](std::string_view b) {
                         return b.size() > 9 && b[4] == 's' && b.find("hV006") != std::string_view::npos;
                     });
                     ASSERT_TRUE(k.has_value());
                     d.put(*k, d.body(*k).find("hV006"), "l");
                 },
                 "E-pulsar.axs and pulsar.axt disagree",
                 "%% Logical file 1 is of kind \"h\" in the tables,"});
    // The first element of TOPS (16) made 15 in the Table file: the
    // Statement file was blamed, under the internal-error advice.
    c.push_back({"table_file_set_layout", "pulsar.axt",
                 [](Damaged& d) {
                     const auto [k, at] = valuesAt(d, "ELAD", {10, 14, 16, 17});
                     d.putInteger(k, at + 8, 15);
                 },
                 "E-Unexpected contents of pulsar.axt", "(header 'ELAD')."});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Example, DamagedFiles, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- Command files that ask what the run cannot give

struct CommandCase {
    std::string name;
    std::string text;            // the statements, before those of the data files
    std::string error;           // the final error text
    std::vector<std::string> lines;  // lines of the LOG, one after another
};

class CommandFiles : public ::testing::TestWithParam<CommandCase> {
protected:
    testing_support::ScratchDir scratch;
};

TEST_P(CommandFiles, StopTheRunNamingTheStatements) {
    const CommandCase& c = GetParam();
    testing_support::writeRunnableCommandFile(scratch.path(), "run.cmf", "log file = run.log ;\n" + c.text);
    const std::string input = testing_support::ScratchDir::readFile("pulsar_in.har");
    const testing_support::Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "run.cmf");
    EXPECT_EQ(r.status, 1);
    const Lines log = pulsar_testing::textLines(testing_support::ScratchDir::readFile("run.log"));
    EXPECT_EQ(lastErrorText(log), c.error) << linesText(log);
    const auto holding = [](const std::string& l, const std::string& w) { return l.find(w) != std::string::npos; };
    const auto at = std::search(log.begin(), log.end(), c.lines.begin(), c.lines.end(), holding);
    EXPECT_NE(at, log.end()) << linesText(log);
    EXPECT_TRUE(holds(log, "(The program terminated with an error.)"));
    EXPECT_EQ(testing_support::ScratchDir::readFile("pulsar_in.har"), input);
}

std::vector<CommandCase> commandCases() {
    return {
        // A product of two sets of 50,000 elements: more names than an
        // element table holds, refused at its statement.
        {"product_beyond_the_element_table",
         "xset A (a1 - a50000) ;\nxset B (b1 - b50000) ;\nxset P = A x B ;\n", "E-Insufficient memory",
         {"xset P = A x B ;", "?", "%% Semantic error in Command file statement number",
          "", " The element names of the sets would need 28612 MB of memory",
          "(and as much in the scratch file of element names),",
          "more than an element table can hold (2147483647 names)."}},
        // Two new files of one run on one file: the text file of POUT and
        // the Header Array file of XOUT, or two Header Array files.
        {"text_and_header_array_file_on_one_file",
         "xfile (new) XOUT \"pulsar_out.txt\" ;\nxwrite TMSK_HAT to file XOUT header \"THAT\" ;\n",
         "E-File name conflict",
         {"%% The same file 'pulsar_out.txt' has been given for the new files",
          "with logical names 'POUT' and 'XOUT'."}},
        {"two_header_array_files_on_one_file",
         "xfile (new) XOUT \"x.har\" ;\nxfile (new) YOUT \"./x.har\" ;\nxwrite TMSK_HAT to file XOUT header "
         "\"THAT\" ;\nxwrite TMSK_HAT to file YOUT header \"THAT\" ;\n",
         "E-File name conflict",
         {"%% The same file './x.har' has been given for the new files", "with logical names 'XOUT' and 'YOUT'."}},
        // The Display file and a data file on one file.
        {"display_and_data_file_on_one_file", "display file = pulsar_out.txt ;\n", "E-File not opened",
         {"(Data file with logical name 'POUT')", "",
          "%% Cannot open 'pulsar_out.txt' as a new file: it is the same file as",
          "the Display file of the \"display file\" statement,"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Example, CommandFiles, ::testing::ValuesIn(commandCases()),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

}  // namespace
