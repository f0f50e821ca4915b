// The generator of everything a run of pulsar needs besides the program:
// from the model's description (pulsar/pulsar.model) it writes into
// a folder the Auxiliary files (pulsar.axs, pulsar.axt, through the
// Auxiliary-file writer), the data file pulsar_in.har, the text data file
// of the text-read variants (v03.txt) and the Command file pulsar.cmf.
//
// Three options change what it writes: a variant (a change for one test,
// see Variant), a scale (the sizes of the sets, for the benchmark) and the
// values of the two arrays of the formulas (see Values). Without them the
// Auxiliary files are those of the description itself.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"
#include "tools/auxwrite/description.h"

namespace pulsargen {

// ---- The options ----------------------------------------------------------

// The sizes of "--scale r,t,f,d,s": regions (RGN = R1..Rr), traded
// commodities (TRAD_COMM = C1..Ct, t at least 3), factors (FCT = LAB, CAP,
// F3..Ff, f at least 2), disaggregated commodities (DAGG_COMM = D1..Dd, d
// at least t) and split sectors (SSECT_COMM = the last s elements of
// DAGG_COMM, s from 1 to d). The example is 2,3,2,4,2.
struct Scale {
    std::int64_t regions = 2;
    std::int64_t commodities = 3;
    std::int64_t factors = 2;
    std::int64_t disaggregated = 4;
    std::int64_t split = 2;
};

enum class Variant {
    None,
    RangeFatal,   // "TMNM" element 3 is -1; range tests of initial values fatal
    RangeWarn,    // "TMNM" element 3 is -1 (range tests warn by default)
    NameDigit,    // "MOBL" holds 1AB
    NameDup,      // "MOBL" holds LAB, lab
    NotOnto,      // "DAGG" maps element 2 to the first commodity
    NotCodomain,  // "DAGG" maps element 3 to a commodity outside TRAD_COMM
    CorFatal,     // "V003" labelled with the coefficient name WRONG; check-on-read
    CorWarn,      // the same with check-on-read warnings
    TextRead,     // V03 read from the text file v03.txt (logical file PTXT)
    TextReadBad,  // the same, v03.txt declaring 5 values of a 2 x 2 array
    Gams,         // POUT written in GAMS form
    HarWrite,     // POUT a new Header Array file, the WRITE at header THAT
    SystemCoefficients,  // "NUCS" 10: coefficients 11 to 26 are system-initiated;
                         // the Command file writes them to the CVL file
};

// The variant of NAME ("range-fatal", ...); nullopt for an unknown name.
std::optional<Variant> variantNamed(std::string_view name);
// The name of VARIANT ("" for none).
std::string_view variantName(Variant variant);
// True when VARIANT changes the Auxiliary files (a run of it needs the
// program copied beside them).
bool changesAuxiliaryFiles(Variant variant);

// The values of TMSK_DEN and TMSK_NUM: "--values repeated", the
// example's eight values of each repeated over the array (the default), or
// "--values distinct SEED", a spread of distinct values drawn from SEED
// (see dataArrays).
struct Values {
    bool distinct = false;
    std::uint64_t seed = 0;
};

struct Options {
    Variant variant = Variant::None;
    std::optional<Scale> scale;
    Values values;
};

// Reads "r,t,f,d,s" into SCALE; false with WHY when the text or the sizes
// are not acceptable.
bool parseScale(std::string_view text, Scale& scale, std::string& why);

// ---- The model --------------------------------------------------------------

// Gives the sets of DESCRIPTION the sizes of SCALE: the fixed sets their
// elements, every set its maximum size ("SZUB") and, for a fixed set, its
// first element position ("ELAD"); the element names ("STEL") and the SET
// records follow. False with WHY when a size does not fit in 4 bytes.
bool scaleModel(auxwrite::Description& description, const Scale& scale, std::string& why);

// Makes VARIANT's changes to the tables and records of DESCRIPTION.
void applyVariant(auxwrite::Description& description, Variant variant);

// The elements each set has at run time, by set number (from 0): the fixed
// sets' names, the unions and complements formed from their operands (names
// compared ignoring case), and the names the data file holds for a set
// read from it.
std::vector<std::vector<std::string>> runElements(const auxwrite::Description& description, Variant variant);

// ---- The data ----------------------------------------------------------------

// One array of the data file: strings of 12 characters, or reals of up to
// seven dimensions (first index fastest), labelled when COEFFICIENT is not
// empty (with the names of the sets and their elements).
struct DataArray {
    std::string header;
    std::string longName;
    bool isText = false;
    std::vector<std::string> strings;
    std::array<int, 7> dims{1, 1, 1, 1, 1, 1, 1};
    std::vector<float> values;
    std::string coefficient;
    std::vector<std::string> setNames;
    std::vector<std::vector<std::string>> setElements;
};

// The arrays of pulsar_in.har, in file order: the set mappings, the element
// names of the sets read from the file, then one real array per READ from
// the file, TMSK_DEN and TMSK_NUM with VALUES. False with WHY when an array
// would hold more than 2^31 - 1 values.
//
// Distinct values are shares as data hold them: in each run of eight
// denominators one, at a place drawn from the seed, is 0; each other is a
// number of five significant figures from 0.01 to 999,990 (its figures and
// its power of ten drawn), and its numerator is it times a share from
// 0.000001 to 0.999999 (drawn in steps of 0.000001), so TMSK_L is that
// share in single precision, or 0 by the model's default for 0 / 0. Each
// value is drawn from the seed and its place alone, so the arrays are the
// same for one seed on every machine.
bool dataArrays(const auxwrite::Description& description, Variant variant, const Values& values,
                std::vector<DataArray>& arrays, std::string& why);

// Writes ARRAYS as the Header Array file PATH (replacing it).
void writeDataFile(const std::vector<DataArray>& arrays, const std::string& path, services::CharField errtxt);

// The text of v03.txt for the text-read variants ("" for the others).
std::string textDataFile(const auxwrite::Description& description, Variant variant);

// The Command file of VARIANT (the example's pulsar.cmf for none).
std::string commandFile(Variant variant);

// ---- The whole -----------------------------------------------------------------

// Reads the description MODEL, makes the changes of OPTIONS and writes
// every file into FOLDER. Errors go to ERR, one a line; answers the exit
// status: 0, or 1 after an error.
int generate(const std::string& model, const std::string& folder, const Options& options, std::ostream& err);

// The program: "pulsargen MODEL FOLDER [--variant NAME] [--scale r,t,f,d,s]
// [--values repeated|distinct SEED]"; answers the exit status (2 for a
// wrong command line).
int run(const std::vector<std::string>& words, std::ostream& err);

}  // namespace pulsargen
