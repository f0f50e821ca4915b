// pulsar's description and pulsargen: the description passes the check,
// the generator reproduces the build's Auxiliary files and, at the
// example's scale, its own files; every variant and a larger scale pass
// the check; the data file read back holds every array with its values;
// the variants' changes; distinct values and a run on them; the Command
// files; refused options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/har_contents.h"
#include "tools/pulsargen/pulsargen.h"

namespace {

namespace fs = std::filesystem;
using pulsar_testing::HarArray;
using pulsar_testing::HarFile;
using pulsargen::Variant;
using Strings = std::vector<std::string>;

std::string bytesOf(const fs::path& path) { return testing_support::ScratchDir::readFile(path.string()); }

// The names as given on the command line. Two tests go through this list, so a variant that is not
// in it is neither checked nor asked whether it changes the Auxiliary files.
const Strings kVariants{"range-fatal", "range-warn",   "name-digit", "name-dup",  "not-onto", "not-codomain",
                        "cor-fatal",   "cor-warn",     "text-read",  "text-read-bad", "gams", "har-write",
                        "system-coefficients"};

// Two ways into the generator: checked() works on the description in memory and keeps the result
// in the member for closer looks, while generated() writes real files, which arraysOf() and
// bytesOf() read back. Each test picks the side on which its property can be seen, and some
// compare both.
class Pulsargen : public ha_testing::HeaderArrayTest {
protected:
    // pulsar.model read, changed by CHANGE, derived; the breaches of the
    // check.
    auxwrite::Breaches checked(const std::function<void(auxwrite::Description&)>& change = {}) {
        auxwrite::Breaches errors;
        // Loaded afresh on each call, so the change of one call never builds on that of the one
        // before.
        description = auxwrite::loadDescription(testing_support::pulsarModel(), errors);
        // A model that did not load is returned with its breaches at once: changing or deriving
        // from it would only hide the first cause.
        if (!errors.empty()) return errors;
        if (change) change(description);
        // Must follow the change, since the tables are worked out from the description as it then
        // stands.
        auxwrite::derive(description);
        return auxwrite::check(description);
    }

    // pulsargen's files with OPTIONS in the new folder NAME.
    fs::path generated(const std::string& name, const Strings& options = {}) {
        // Each call needs a name of its own within a test, or files of an earlier call would lie
        // among the new ones.
        const fs::path folder = scratch.path() / name;
        fs::create_directory(folder);
        testing_support::writeGenerated(folder, options);
        return folder;
    }

    // The arrays of the Header Array file PATH, by header, in file order.
    std::vector<HarArray> arraysOf(const fs::path& path) {
        HarFile file(path.string());
        std::vector<HarArray> out;
        for (const std::string& h : file.headers()) {
            // An array that cannot be read is left out of the result, and the error check after it
            // records the failure under its header. The remaining headers are still read.
            if (std::optional<HarArray> a = file.read(h)) out.push_back(*a);
            EXPECT_EQ(file.error(), "") << h;
        }
        return out;
    }
    static const HarArray& at(const std::vector<HarArray>& arrays, const std::string& header) {
        const auto it = std::find_if(arrays.begin(), arrays.end(), [&](const HarArray& a) { return a.header == header; });
        // An exception ends the test as failed, where a returned reference would have nothing to
        // refer to. The reference that is returned points into ARRAYS, so a caller that passes a
        // temporary must copy or use the value within the same statement.
        if (it == arrays.end()) throw std::runtime_error("no header " + header);
        return *it;
    }
    static Strings headersOf(const std::vector<HarArray>& arrays) {
        Strings out;
        for (const HarArray& a : arrays) out.push_back(a.header);
        return out;
    }

    // Holds what the last call of checked() produced.
    auxwrite::Description description;
};

// The headers of the data file after the write style's.
Strings dataHeaders() {
    Strings h{"XXWT", "DAGG", "MPSP", "MOBL"};
    // Headers are four characters wide, hence the two spellings: 3 gives V003 and 22 gives V022.
    for (int n = 3; n <= 22; ++n) h.push_back(n < 10 ? "V00" + std::to_string(n) : "V0" + std::to_string(n));
    h.insert(h.end(), {"TMDN", "TMNM"});
    return h;
}

// 100 nn + k for k = 1 .. COUNT.
std::vector<float> counting(int nn, int count) {
    std::vector<float> v;
    // For example nn = 3 with four values gives 301, 302, 303, 304. Whole numbers of this size are
    // exact in a float, so they can be compared with ==.
    for (int k = 1; k <= count; ++k) v.push_back(static_cast<float>(100 * nn + k));
    return v;
}

TEST_F(Pulsargen, TheDescriptionPassesTheCheck) {
    const auxwrite::Breaches breaches = checked();
    // One failure for each breach, so that a faulty description shows all of them in one run.
    for (const auxwrite::Breach& b : breaches) ADD_FAILURE() << auxwrite::formatBreach("pulsar.model", b);
}

TEST_F(Pulsargen, EveryVariantAndALargerScalePassTheCheck) {
    for (const std::string& name : kVariants) {
        SCOPED_TRACE(name);
        const std::optional<Variant> v = pulsargen::variantNamed(name);
        ASSERT_TRUE(v);
        // The name has to survive the way to the enumerator and back, as the command line and the
        // messages use the one and the code the other.
        EXPECT_EQ(pulsargen::variantName(*v), name);
        EXPECT_TRUE(checked([&](auxwrite::Description& d) { pulsargen::applyVariant(d, *v); }).empty());
        // Goes the whole way through the options and the writing of the files, which the check in
        // memory does not touch.
        EXPECT_NO_THROW(generated(name, {"--variant", name}));
    }
    pulsargen::Scale scale;
    std::string why;
    // The five numbers are the sizes of RGN, TRAD_COMM, FCT, DAGG_COMM and SSECT_COMM, in that
    // order.
    ASSERT_TRUE(pulsargen::parseScale("3,5,3,6,3", scale, why)) << why;
    // The ASSERT_TRUE inside the lambda leaves only the lambda: the check still runs after a
    // failed scaling, but the test is already marked as failed.
    EXPECT_TRUE(checked([&](auxwrite::Description& d) { ASSERT_TRUE(pulsargen::scaleModel(d, scale, why)) << why; })
                    .empty());
    EXPECT_NO_THROW(generated("scaled", {"--scale", "3,5,3,6,3"}));
}

TEST_F(Pulsargen, WithoutOptionsTheAuxiliaryFilesAreThoseOfTheBuild) {
    const fs::path folder = generated("plain");
    // The build's own Auxiliary files lie next to the pulsar program, and that is where the
    // expected bytes come from.
    const fs::path beside = fs::path(testing_support::pulsarProgram()).parent_path();
    for (const char* name : {"pulsar.axs", "pulsar.axt"}) EXPECT_EQ(bytesOf(folder / name), bytesOf(beside / name)) << name;
    EXPECT_EQ(bytesOf(folder / "pulsar.cmf"), bytesOf(testing_support::exampleSource() / "pulsar.cmf"));
    // The text data file belongs to the text-read variants and must not appear without them.
    EXPECT_FALSE(fs::exists(folder / "v03.txt"));
}

TEST_F(Pulsargen, TheExampleScaleReproducesTheExample) {
    const fs::path plain = generated("plain");
    // These are the sizes the model has already. Scaling to them must change nothing, down to the
    // byte, so the scaling code cannot drift from the unscaled description unnoticed.
    const fs::path scaled = generated("scaled", {"--scale", "2,3,2,4,2"});
    for (const char* name : {"pulsar.axs", "pulsar.axt", "pulsar_in.har"})
        EXPECT_EQ(bytesOf(scaled / name), bytesOf(plain / name)) << name;
}

TEST_F(Pulsargen, TheDataFileHoldsEveryArray) {
    const std::vector<HarArray> arrays = arraysOf(generated("plain") / "pulsar_in.har");
    // Compares the order as well as the names; the ASSERT keeps the lookups below from running on
    // a wrong file.
    ASSERT_EQ(headersOf(arrays), dataHeaders());
    // A mapping is stored as the names of its images: D1 goes to C1, D2 to C2, and both D3 and D4
    // to C3.
    EXPECT_EQ(at(arrays, "DAGG").strings, (Strings{"C1", "C2", "C3", "C3"}));
    EXPECT_EQ(at(arrays, "MPSP").strings, (Strings{"C3", "C3"}));
    EXPECT_EQ(at(arrays, "MOBL").strings, Strings{"LAB"});
    // Each real array over its coefficient's sets (sizes RGN 2, TRAD_COMM 3,
    // FCT 2, PRD 4, MOB 1, SSECT_COMM 2), element k of "V0nn" 100 nn + k.
    const std::vector<std::pair<int, std::vector<int>>> shapes{
        {3, {2, 2}},    {4, {2, 4, 2}},  {5, {3, 4, 2}},  {6, {3, 4, 2}},  {7, {3, 2}},     {8, {3, 2}},
        {9, {3, 2}},    {10, {3, 2}},    {11, {3, 2, 2}}, {12, {1, 2}},    {13, {2, 4, 2}}, {14, {3, 4, 2}},
        {15, {3, 4, 2}}, {16, {3, 2}},   {17, {3, 2}},    {18, {3, 2}},    {19, {3, 2}},    {20, {3, 2, 2}},
        {21, {3, 2, 2}}, {22, {3, 2, 2}}};
    for (const auto& [nn, dims] : shapes) {
        const HarArray& a = at(arrays, nn < 10 ? "V00" + std::to_string(nn) : "V0" + std::to_string(nn));
        SCOPED_TRACE(a.header);
        EXPECT_EQ(a.type, "RL");
        std::vector<int> seven = dims;
        // The file gives seven dimensions whatever the coefficient has, the rest being 1: {3, 4,
        // 2} is read as {3, 4, 2, 1, 1, 1, 1}.
        seven.resize(7, 1);
        EXPECT_EQ(a.dims, seven);
        // The count is taken from the array itself, so this line compares values only; the sizes
        // are the business of the dims above it.
        EXPECT_EQ(a.reals, counting(nn, static_cast<int>(a.reals.size())));
        EXPECT_FALSE(a.longName.empty());
    }
    EXPECT_EQ(at(arrays, "V003").reals, (std::vector<float>{301, 302, 303, 304}));
    // Read with TMNM below, place by place: the first element is 0 over 0 and the second 5 over 0,
    // so the example has both kinds of division by zero. The denominators after these two are not
    // zero.
    EXPECT_EQ(at(arrays, "TMDN").reals, (std::vector<float>{0, 0, 2, 4, 1, 1, 1, 1}));
    EXPECT_EQ(at(arrays, "TMNM").reals, (std::vector<float>{0, 5, 1, 1, 1, 2, 0.5f, 4}));
    EXPECT_EQ(at(arrays, "TMNM").dims, (std::vector<int>{2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(at(arrays, "V003").longName, "Values of V03");
    EXPECT_EQ(at(arrays, "TMNM").longName, "Values of TMSK_NUM");
}

TEST_F(Pulsargen, AScaledDataFileHoldsTheSizesAsked) {
    const fs::path folder = generated("scaled", {"--scale", "3,5,3,6,3"});
    const std::vector<HarArray> arrays = arraysOf(folder / "pulsar_in.har");
    ASSERT_EQ(headersOf(arrays), dataHeaders());
    // DAGG_COMM D1..D6 onto C1..C5; SSECT_COMM D4..D6 onto C3.
    EXPECT_EQ(at(arrays, "DAGG").strings, (Strings{"C1", "C2", "C3", "C4", "C5", "C5"}));
    EXPECT_EQ(at(arrays, "MPSP").strings, (Strings{"C3", "C3", "C3"}));
    EXPECT_EQ(at(arrays, "V003").dims, (std::vector<int>{3, 3, 1, 1, 1, 1, 1}));          // FCT, RGN
    EXPECT_EQ(at(arrays, "V004").dims, (std::vector<int>{3, 6, 3, 1, 1, 1, 1}));          // FCT, PRD, RGN
    EXPECT_EQ(at(arrays, "V012").dims, (std::vector<int>{1, 3, 1, 1, 1, 1, 1}));          // MOB, RGN
    // 5 x 3 x 3 = 45 values, 2001 to 2045.
    EXPECT_EQ(at(arrays, "V020").reals, counting(20, 45));                                  // TRAD_COMM, RGN, RGN
    const std::vector<float> tmdn = at(arrays, "TMDN").reals;
    ASSERT_EQ(tmdn.size(), 27u);
    // The example's eight values are repeated to fill 3 x 3 x 3 = 27 places, so element 9 equals
    // element 1. For the first eight the comparison is with themselves; it is the later ones that
    // are tested.
    for (std::size_t k = 0; k < tmdn.size(); ++k) EXPECT_EQ(tmdn[k], tmdn[k % 8]) << k;

    // The sets of the description at that scale.
    pulsargen::Scale scale;
    std::string why;
    ASSERT_TRUE(pulsargen::parseScale("3,5,3,6,3", scale, why));
    ASSERT_TRUE(checked([&](auxwrite::Description& d) { ASSERT_TRUE(pulsargen::scaleModel(d, scale, why)); }).empty());
    const auxwrite::Tables& t = description.tables;
    // Sizes by set number. The fourth, fifth and later sets are not asked for but follow: number
    // 6, for instance, has the five of TRAD_COMM and one more.
    EXPECT_EQ(t.szub, (std::vector<std::int32_t>{3, 5, 3, 1, 1, 6, 8, 9, 3, 2, 6, 3, 1, 1}));
    // Where each set's names begin in STEL, counted from 1: set 2 begins at 4, with C1, and takes
    // five names. Sets 6 to 10 have 0, as no names are stored for them; the sizes of the others
    // add up to the 24 names below.
    EXPECT_EQ(t.elad, (std::vector<std::int32_t>{1, 4, 9, 12, 13, 0, 0, 0, 0, 0, 14, 20, 23, 24}));
    EXPECT_EQ(t.stel, (Strings{"R1", "R2", "R3", "C1", "C2", "C3", "C4", "C5", "LAB", "CAP", "F3", "INV", "C3", "D1",
                               "D2", "D3", "D4", "D5", "D6", "D4", "D5", "D6", "D6", "C3"}));
    // The vector counts from 0 and the sets from 1, so run[7] is set 8. Its nine names and the two
    // of run[9] agree with the sizes 9 and 2 in SZUB.
    const std::vector<std::vector<std::string>> run = pulsargen::runElements(description, Variant::None);
    EXPECT_EQ(run[7], (Strings{"LAB", "CAP", "F3", "C1", "C2", "C3", "C4", "C5", "INV"}));  // ALL_C
    EXPECT_EQ(run[9], (Strings{"CAP", "F3"}));                                             // STK
    for (const auxwrite::StatementRecord& r : description.records) {
        if (const auto* set = std::get_if<auxwrite::SetRecord>(&r.record)) {
            // The size stands in two places, the set's record and the table, and a scaling that
            // changed only one of them would fail here.
            EXPECT_EQ(set->size, t.szub[static_cast<std::size_t>(set->number - 1)]) << set->name;
        }
    }
}

// Distinct values of TMSK_DEN and TMSK_NUM: the same seed gives the same
// file, another seed other values, and every other array is as without
// them. In each run of eight denominators one is 0, at a place that
// changes from run to run, and so is its numerator; the others are many
// different numbers of five significant figures, from below 0.1 to above
// 100,000, each numerator a share of its denominator. "--values repeated"
// is the default.
TEST_F(Pulsargen, DistinctValuesAreSeededSharesWithOneZeroDenominatorInEight) {
    // TMSK_DEN and TMSK_NUM over SSECT_COMM x RGN x RGN: 40 x 10 x 10 values.
    const Strings scale{"--scale", "10,5,3,40,40"};
    auto with = [&](const std::string& name, const Strings& values) {
        // The scale stays the same for all the files and only the value options differ, so any
        // difference in bytes comes from those.
        Strings options = scale;
        options.insert(options.end(), values.begin(), values.end());
        return generated(name, options) / "pulsar_in.har";
    };
    const fs::path plain = with("plain", {});
    EXPECT_EQ(bytesOf(with("repeated", {"--values", "repeated"})), bytesOf(plain));
    const fs::path seeded = with("seeded", {"--values", "distinct", "87"});
    EXPECT_EQ(bytesOf(with("again", {"--values", "distinct", "87"})), bytesOf(seeded));

    const std::vector<HarArray> arrays = arraysOf(seeded);
    const std::vector<HarArray> before = arraysOf(plain);
    ASSERT_EQ(headersOf(arrays), headersOf(before));
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        // These two are the ones the option changes. The generator must leave all the others
        // alone, their text included.
        if (arrays[i].header == "TMDN" || arrays[i].header == "TMNM") continue;
        EXPECT_EQ(arrays[i].reals, before[i].reals) << arrays[i].header;
        EXPECT_EQ(arrays[i].strings, before[i].strings) << arrays[i].header;
    }
    const std::vector<float>& den = at(arrays, "TMDN").reals;
    const std::vector<float>& num = at(arrays, "TMNM").reals;
    ASSERT_EQ(den.size(), 4000u);
    ASSERT_EQ(num.size(), den.size());
    EXPECT_NE(at(arraysOf(with("other", {"--values", "distinct", "88"})), "TMDN").reals, den);

    // 4000 values make 500 runs of eight. Collecting the place of the zero in each shows that it
    // moves: all eight places must turn up.
    std::set<std::size_t> zeroPlaces;
    for (std::size_t first = 0; first < den.size(); first += 8) {
        const auto run = den.begin() + static_cast<long>(first);
        EXPECT_EQ(std::count(run, run + 8, 0.0f), 1) << first;
        for (std::size_t k = first; k < first + 8; ++k)
            if (den[k] == 0.0f) zeroPlaces.insert(k - first);
    }
    EXPECT_EQ(zeroPlaces.size(), 8u);
    std::set<float> denominators, shares;
    int fourFigures = 0;
    for (std::size_t k = 0; k < den.size(); ++k) {
        if (den[k] == 0.0f) {
            // A numerator other than 0 here would turn this division from zero over zero into
            // nonzero over zero, and the counts in the LOG would no longer match.
            EXPECT_EQ(num[k], 0.0f) << k;
            continue;
        }
        ASSERT_GT(den[k], 0.0f) << k;
        const float share = num[k] / den[k];
        EXPECT_GT(share, 0.0f) << k;
        EXPECT_LT(share, 1.0f) << k;
        denominators.insert(den[k]);
        shares.insert(share);
        // Five significant figures give the value back; four seldom do.
        char text[32];
        // "%.4e" writes one figure before the point and four after it, five in all: 12.345 comes
        // back from 1.2345e+01, but the four figures of "%.3e" lose its last one.
        std::snprintf(text, sizeof text, "%.4e", static_cast<double>(den[k]));
        EXPECT_EQ(std::strtof(text, nullptr), den[k]) << k;
        std::snprintf(text, sizeof text, "%.3e", static_cast<double>(den[k]));
        if (std::strtof(text, nullptr) == den[k]) ++fourFigures;
    }
    // 500 of the 4000 denominators are zero, which leaves 3500. The bound allows for a few values
    // that happen to be equal.
    EXPECT_GT(denominators.size(), 3450u);
    EXPECT_GT(shares.size(), 3450u);
    // About one five-figure number in ten ends in 0 and so needs only four, some 350 of the 3500;
    // the bound leaves room for chance.
    EXPECT_LT(fourFigures, 700);
    // The set is sorted, so its first element is the smallest denominator and its last the
    // largest.
    EXPECT_LT(*denominators.begin(), 0.1f);
    EXPECT_GT(*denominators.rbegin(), 1e5f);
}

// A run on distinct values completes: the model's default, 0, stands for
// each division by zero, which the LOG counts: TMSK_L's 0 / 0 for each zero
// denominator, then TMSK_HAT's 1 / 0 for each TMSK_L of 0.
TEST_F(Pulsargen, ARunOnDistinctValuesTakesTheDefaultForEachZeroDenominator) {
    const std::string program =
        testing_support::writeGenerated(scratch.path(), {"--scale", "3,5,3,6,3", "--values", "distinct", "87"});
    // The values are copied out here, before the temporary vector of arrays is gone at the end of
    // the statement.
    const std::vector<float> den = at(arraysOf(scratch.path() / "pulsar_in.har"), "TMDN").reals;
    const auto zeros = std::count(den.begin(), den.end(), 0.0f);
    // There are 27 denominators, three full runs of eight and three more values. With no zero
    // among them the search of the LOG below would prove nothing.
    ASSERT_GT(zeros, 0);
    const testing_support::Outcome r = testing_support::runPulsar(program, "pulsar.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string log = bytesOf(scratch.path() / "pulsar.log");
    // Both kinds have the same count, as each zero denominator leads to one division of either
    // kind. The full stop after the number belongs to the search: it keeps 3 from matching the
    // beginning of 30.
    for (const char* kind : {"(Number of ZERO", "< Number of NONZERO"})
        EXPECT_NE(log.find(std::string(kind) + " DIVIDED BY ZERO operations was " + std::to_string(zeros) + "."),
                  std::string::npos)
            << kind << "\n" << log;
}

TEST_F(Pulsargen, TheVariantsChangeTheDataAndTheCommandFile) {
    struct Case {
        std::string variant;
        // Empty when the row has no array to look at. EXPECT is then an empty function, which must
        // not be called, so the loop tests the header first.
        std::string header;
        std::function<void(const HarArray&)> expect;
        // The line that the variant puts at the end of the example's Command file; empty when it
        // adds none.
        std::string addedLine;
    };
    const std::vector<Case> cases{
        {"range-fatal", "TMNM",
         [](const HarArray& a) { EXPECT_EQ(a.reals, (std::vector<float>{0, 5, -1, 1, 1, 2, 0.5f, 4})); },
         "range test initial values = yes ;"},
        {"range-warn", "TMNM",
         [](const HarArray& a) { EXPECT_EQ(a.reals, (std::vector<float>{0, 5, -1, 1, 1, 2, 0.5f, 4})); }, ""},
        {"name-digit", "MOBL", [](const HarArray& a) { EXPECT_EQ(a.strings, Strings{"1AB"}); }, ""},
        {"name-dup", "MOBL", [](const HarArray& a) { EXPECT_EQ(a.strings, (Strings{"LAB", "lab"})); }, ""},
        {"not-onto", "DAGG", [](const HarArray& a) { EXPECT_EQ(a.strings, (Strings{"C1", "C1", "C3", "C3"})); }, ""},
        {"not-codomain", "DAGG",
         [](const HarArray& a) { EXPECT_EQ(a.strings, (Strings{"C1", "C2", "C9", "C3"})); }, ""},
        {"cor-fatal", "V003",
         [](const HarArray& a) {
             // Type RE carries the coefficient's name, its sets and their elements, which the
             // plain RL does not. The name is the one thing made wrong: the sets, elements and
             // values stay right, so only a check of the name can object.
             EXPECT_EQ(a.type, "RE");
             EXPECT_EQ(a.coefficient, "WRONG");
             EXPECT_EQ(a.setNames, (Strings{"FCT", "RGN"}));
             EXPECT_EQ(a.setElements, (std::vector<Strings>{{"LAB", "CAP"}, {"R1", "R2"}}));
             EXPECT_EQ(a.reals, (std::vector<float>{301, 302, 303, 304}));
         },
         "check-on-read coefficients = yes ;"},
        {"cor-warn", "V003", [](const HarArray& a) { EXPECT_EQ(a.coefficient, "WRONG"); },
         "check-on-read coefficients = warn ;"},
        {"text-read", "", {}, "file PTXT = v03.txt ;"},
        {"text-read-bad", "", {}, "file PTXT = v03.txt ;"},
        {"gams", "", {}, ""},
        {"har-write", "", {}, ""},
    };
    const std::string example = bytesOf(testing_support::exampleSource() / "pulsar.cmf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const fs::path folder = generated(c.variant, {"--variant", c.variant});
        if (!c.header.empty()) c.expect(at(arraysOf(folder / "pulsar_in.har"), c.header));
        // Built from the example's own file, so the comparison also shows that nothing but the
        // added line has changed.
        std::string expected = example + (c.addedLine.empty() ? "" : c.addedLine + "\n");
        // 14 is the length of "pulsar_out.txt", which this variant replaces in place instead of
        // adding a line.
        if (c.variant == "har-write") expected.replace(expected.find("pulsar_out.txt"), 14, "pulsar_out.har");
        EXPECT_EQ(bytesOf(folder / "pulsar.cmf"), expected);
    }
    EXPECT_EQ(bytesOf(scratch.path() / "text-read" / "v03.txt"), " 2 2 real row_order;\n1 2\n3 4\n");
    EXPECT_EQ(bytesOf(scratch.path() / "text-read-bad" / "v03.txt"), "2 2 real 5 ;\n");
    // V03 comes from the text file: the data file has no V003.
    const Strings headers = headersOf(arraysOf(scratch.path() / "text-read" / "pulsar_in.har"));
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "V003"), 0);
}

// The argument record of the action CODE of object OBNO in DESCRIPTION:
// FLNO, FLKIND and HEADER.
std::tuple<std::int32_t, std::string, std::string> argumentsOf(const auxwrite::Description& d, const std::string& code,
                                                                std::int32_t obno) {
    // An action takes two neighbouring records, a head of two items with the code and then its
    // arguments. Writing the bound as i + 1 < size keeps the pair inside the vector and also holds
    // for an empty one, where size - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < d.records.size(); ++i) {
        const auto* head = std::get_if<auxwrite::Record>(&d.records[i].record);
        const auto* args = std::get_if<auxwrite::Record>(&d.records[i + 1].record);
        if (head && args && head->size() == 2 && head->front().text == code && (*args)[1].value == obno) {
            // Item 2 says how many items stand before the file's fields, so their place varies:
            // with a count of 2, base is 5, and FLNO, FLKIND and HEADER are items 5, 7 and 8.
            const auto base = 3 + static_cast<std::size_t>((*args)[2].value);
            return {(*args)[base].value, (*args)[base + 2].text, (*args)[base + 3].text};
        }
    }
    // Values that no expectation uses, so an action that is not found shows as a plain mismatch.
    return {-99, "?", "?"};
}

TEST_F(Pulsargen, TheVariantsChangeTheAuxiliaryFiles) {
    using Args = std::tuple<std::int32_t, std::string, std::string>;
    // The state without a variant comes first: the cases below are read against these three
    // actions.
    ASSERT_TRUE(checked().empty());
    EXPECT_EQ(argumentsOf(description, "rd", 3), (Args{1, "h", "V003"}));
    EXPECT_EQ(argumentsOf(description, "wr", 26), (Args{2, "t", ""}));
    EXPECT_EQ(argumentsOf(description, "ds", 25), (Args{0, "", ""}));

    // Each call loads the model again, so the variants are looked at one by one and not on top of
    // each other.
    auto with = [&](Variant v) { EXPECT_TRUE(checked([&](auxwrite::Description& d) { pulsargen::applyVariant(d, v); }).empty()); };
    with(Variant::TextRead);
    // A reference to the member's tables, not a copy: after each later call of with() it shows the
    // tables of the new variant.
    const auxwrite::Tables& t = description.tables;
    // The new text file becomes file 3, after the two the model has. The read of V03 has to move
    // to it in both the table and the action record.
    EXPECT_EQ(t.fllnam, (Strings{"PDATA", "POUT", "PTXT"}));
    EXPECT_EQ(t.fltyp, (Strings{"old", "new", "old"}));
    EXPECT_EQ(t.flfm, (Strings{"h", "t", "t"}));
    EXPECT_EQ(t.fludst, (Strings{"n", "n", "n", "n"}));
    EXPECT_EQ(t.rdfln[2], 3);
    EXPECT_EQ(argumentsOf(description, "rd", 3), (Args{3, "t", ""}));
    EXPECT_EQ(description.head.counts[3], 3);  // NUMFL

    with(Variant::Gams);
    // Two entries again: PTXT of the variant before has gone with the fresh load.
    EXPECT_EQ(t.flfm, (Strings{"h", "g"}));
    EXPECT_EQ(argumentsOf(description, "wr", 26), (Args{2, "g", ""}));

    with(Variant::HarWrite);
    EXPECT_EQ(t.flfm, (Strings{"h", "h"}));
    // Written to a Header Array file, the result needs a header, which the text output above does
    // without. It must be the same in the table and in the action.
    EXPECT_EQ(t.wrhd, Strings{"THAT"});
    EXPECT_EQ(argumentsOf(description, "wr", 26), (Args{2, "h", "THAT"}));

    // Still the description of HarWrite, so 26 is the number of coefficients without the next
    // variant's change.
    EXPECT_EQ(t.nucs, 26);
    with(Variant::SystemCoefficients);
    EXPECT_EQ(t.nucs, 10);

    // The variants not named here change the data or the Command file only, so they can run with
    // the Auxiliary files of the plain model.
    for (const std::string& name : kVariants)
        EXPECT_EQ(pulsargen::changesAuxiliaryFiles(*pulsargen::variantNamed(name)),
                  name == "text-read" || name == "text-read-bad" || name == "gams" || name == "har-write" ||
                      name == "system-coefficients")
            << name;
}

TEST_F(Pulsargen, TheExampleFoldersCommandFiles) {
    const std::string full = bytesOf(testing_support::exampleSource() / "pulsar.cmf");
    // The file kept in the example folder must be the generator's output, so a change to either
    // has to be made in both.
    EXPECT_EQ(full, pulsargen::commandFile(Variant::None));
    // start.cmf is pulsar.cmf without its "CVL file" line.
    std::string start = full;
    // The newline is part of what is erased, so no blank line is left. Should the line ever be
    // missing, find gives npos and erase throws, which fails the test.
    start.erase(start.find("CVL file = pulsar.cvl ;\n"), std::string("CVL file = pulsar.cvl ;\n").size());
    EXPECT_EQ(bytesOf(testing_support::exampleSource() / "start.cmf"), start);
}

TEST_F(Pulsargen, WrongOptionsAreRefused) {
    // The accepted rows include the edges: 1,3,2,3,1 has small sizes throughout and 3,5,3,6,6 has
    // SSECT_COMM as large as DAGG_COMM. Among the refused, 2,3,2,4,5 has it one larger, 2,3,2,2,2
    // has fewer DAGG_COMM than TRAD_COMM, and the last ones have a wrong number of fields or one
    // that is not a number.
    const std::vector<std::pair<std::string, bool>> scales{
        {"2,3,2,4,2", true}, {"1,3,2,3,1", true}, {"3,5,3,6,6", true}, {"2,3,2,4", false}, {"2,3,2,4,2,1", false},
        {"2,2,2,4,2", false}, {"2,3,1,4,2", false}, {"2,3,2,2,2", false}, {"2,3,2,4,5", false}, {"2,3,2,4,0", false},
        {"0,3,2,4,2", false}, {"2,3,x,4,2", false}, {"2,3,,4,2", false}, {"", false}, {"2,3,2,4,2,", false}};
    for (const auto& [text, ok] : scales) {
        pulsargen::Scale s;
        std::string why;
        EXPECT_EQ(pulsargen::parseScale(text, s, why), ok) << text;
        // The reason is filled in exactly when the scale is refused.
        EXPECT_EQ(why.empty(), ok) << text;
    }
    // The beginning of a name, here of range-fatal and range-warn, is not enough.
    EXPECT_FALSE(pulsargen::variantNamed("range"));

    const std::string model = testing_support::pulsarModel();
    // The largest seed is 2^64 - 1; a case below asks for one more, which must be refused and not
    // wrap round to 0.
    const std::string kValuesTake =
        "--values takes repeated, or distinct and a seed (a whole number from 0 to 18446744073709551615)";
    struct Case {
        Strings words;
        // 2 when the words themselves are wrong, 1 when they can be read but the work fails, as
        // with a missing model or sizes too large for the file.
        int status;
        std::string message;
    };
    const std::vector<Case> cases{
        {{model}, 2, "usage: pulsargen"},
        {{model, "out", "--variant", "other"}, 2, "unknown variant other"},
        {{model, "out", "--scale", "2,3"}, 2, "--scale takes five whole numbers"},
        {{model, "out", "--colour"}, 2, "usage: pulsargen"},
        {{model, "out", "--values"}, 2, "usage: pulsargen"},
        {{model, "out", "--values", "many"}, 2, kValuesTake},
        {{model, "out", "--values", "distinct"}, 2, kValuesTake},
        {{model, "out", "--values", "distinct", "-1"}, 2, kValuesTake},
        {{model, "out", "--values", "distinct", "12x"}, 2, kValuesTake},
        {{model, "out", "--values", "distinct", ""}, 2, kValuesTake},
        {{model, "out", "--values", "distinct", "18446744073709551616"}, 2, kValuesTake},
        {{model, "out", "--values", "repeated", "87"}, 2, "usage: pulsargen"},
        {{"missing.model", "out"}, 1, "missing.model: file: cannot be read"},
        // A shape of 3 x 100000 x 100000 values is more than 2^31 - 1.
        {{model, "out", "--scale", "100000,3,2,4,2"}, 1, "the array at header V011 would hold more than 2147483647"},
        {{model, "out", "--scale", "2,3,2,2147483647,2"}, 1, "do not fit in 4 bytes"},
    };
    // The folder exists, so no case can fail merely for want of a place to write to.
    fs::create_directory(scratch.path() / "out");
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(pulsargen::run(c.words, err), c.status) << err.str();
        // Looks for a part of the message only, so the wording around it may change.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // All cases share the one folder, so a single look at the end covers them, including the
    // scales that are refused only for the size of an array.
    EXPECT_FALSE(fs::exists(scratch.path() / "out" / "pulsar_in.har"));
}

}  // namespace
